// Mobilisation for war: a region goes to war footing at once. It declares war on its chosen
// target, sets down the units waiting in its deployment carrier (the anchor unit of its slot),
// loads the missiles that waited with them onto its launchers, ships and bases, makes its enemies
// mobilise in turn, and sends missiles and aircraft at the enemies' most valuable cities.
//
// It runs within one command execution on the simulation thread, the same on every machine: the
// pending pass only marks the region and declares the war in the pending copy.
#include "sim/mobilisation.h"

#include <algorithm>
#include <vector>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/state_copy.h"
#include "sim/region_lifecycle.h"
#include "sim/simulation_services.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"
#include "units/auxiliary/reserve_queues.h"

namespace vt {
namespace {

using F2 = UnitClass::ClassFlag2;

constexpr float kDefaultVolume = -1.0f;

// Groups of the units a mobilisation gathers: the four branches of deployed units and the launch
// facilities.
constexpr int kArmyGroup = 0;
constexpr int kAirGroup = 1;
constexpr int kFacilityGroup = 4;
constexpr int kGroupCount = 5;
// Of every four units leaving the carrier, the first (level + 1) are deployed.
constexpr std::uint32_t kDeploymentCycle = 4;
constexpr std::uint8_t kDefaultMobilisationLevel = 3;
// A deployed unit leaves with four times its class's fuel.
constexpr float kDeployedFuelFactor = 4.0f;

// Two regions scatter their aircraft and fleets over fixed stretches of the map of their own.
constexpr std::uint16_t kWesternScatterRegion = 889;
constexpr std::uint16_t kEasternScatterRegion = 2989;
constexpr int kAirAccess = 1;
constexpr int kLandAccess = 0;

// A missile loading is a transport mission of one load.
constexpr std::uint32_t kTransportMission = 0x80000000u;
// UnitOrder::orderWord of an aircraft sent at a city, and Unit::unitFlags2 of a unit on a strike.
constexpr std::uint32_t kOrderWordStrikeRun = 0x200;
constexpr std::uint32_t kUnitOnStrike = 0x800;

constexpr float kPopulationWeight = 0.000001f;
// Weights of a strike target's hex by the kind of each facility on it: the lower, the sooner.
constexpr float kKindWeights[16] = {0.0f,  -2.0f,  -10.0f, -25.0f, 0.0f,  -1.0f,  -1.0f, -10.0f,
                                    -10.0f, -12.0f, -50.0f, -15.0f, -30.0f, -2.0f, -5.0f, -35.0f};

Unit* DeploymentCarrier(const World& world, const Region& region) { return HoldingUnitOf(world, region.slotIndex); }

bool IsMissile(const Unit& unit) { return (unit.unitFlags & kUnitMissile) != 0; }

// The next unit aboard the same carrier.
Unit* NextCarried(const Unit& unit) { return unit.firstCarried.get(); }

// A unit that may be counted on: not destroyed, of a class, not left out of play.
bool IsLiveUnit(const Unit& unit) {
    return !(unit.unitFlags & (kUnitDestroyed | kUnitUnregistered)) && unit.classId != 0;
}

std::uint32_t Pack(std::int32_t x, std::int32_t y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

// ---- The deployment hex ----

// Brings x onto a map that wraps east-west; whether (x, y) then lies on the map.
bool OnMap(const HexMapShape& map, std::int32_t& x, std::int32_t y) {
    if (map.wrapsEastWest && map.width > 0) x = WrapHexColumn(x, map.width);
    return map.Contains(x, y);
}

// Whether the unit may be set down at (x, y): on the map, a hex its class can stand on, and owned by
// a region whose ground the region's units of that access category may use.
bool MaySetDownAt(World& world, const Region& region, const Unit& unit, std::int32_t x, std::int32_t y,
                  int accessKind) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const UnitClass* c = UnitClassOf(unit);
    if (!c || !world.hexes || !OnMap(map, x, y)) return false;
    const HexCoord at{std::uint16_t(x), std::uint16_t(y)};
    if (map.IndexOf(at) >= world.HexCount() || !IsHexEnterable(world, map, *c, at)) return false;
    return region.accessMasks[accessKind].Has(world.hexes[map.IndexOf(at)].ownerSlot);
}

struct ScatterBase {
    std::int32_t x, y;
};

std::uint32_t NavalDeploymentHex(const Region& region, std::int32_t h) {
    const bool odd = h % 2 != 0;
    ScatterBase base = odd ? ScatterBase{1800, 200} : ScatterBase{670, 110};
    std::int32_t spread = 40;
    if (region.regionId == kWesternScatterRegion) {
        base = odd ? ScatterBase{20, 200} : ScatterBase{570, 110};
        spread = 90;
    } else if (region.regionId == kEasternScatterRegion) {
        base = odd ? ScatterBase{1750, 200} : ScatterBase{670, 110};
        spread = 90;
    }
    return Pack(base.x + h % spread, base.y + h % 120 - 60);
}

std::uint32_t AirDeploymentHex(World& world, const Region& region, const Unit& unit, std::int32_t h) {
    if (region.regionId == kWesternScatterRegion) return Pack(140 + h % 450, 4 + h % 7);
    if (region.regionId == kEasternScatterRegion) return Pack(980 + h % 300, 4 + h % 7);
    const std::uint32_t capital = region.confirmedState.PackedCapital();
    std::uint32_t home = unit.confirmedOrder.homeHex;
    if (home == 0) home = capital;
    const HexCoord p = HexCoord::FromPacked(home);
    std::int32_t x = std::int32_t(p.x) + h % 100 - 50;
    const std::int32_t y = std::int32_t(p.y) + h % 16 - 8;
    return MaySetDownAt(world, region, unit, x, y, kAirAccess) ? Pack(x, y) : capital;
}

std::uint32_t LandDeploymentHex(World& world, const Region& region, const Unit& unit) {
    const std::uint32_t home = unit.confirmedOrder.homeHex;
    const HexCoord p = HexCoord::FromPacked(home);
    std::int32_t x = p.x;
    if (home != 0 && MaySetDownAt(world, region, unit, x, p.y, kLandAccess)) return Pack(x, p.y);
    return region.confirmedState.PackedCapital();
}

// ---- The units gathered ----

class Groups {
public:
    void Add(int group, const Unit& unit) { units_[group].push_back(unit.Handle()); }
    std::size_t Size(int group) const { return units_[group].size(); }
    Unit* At(int group, std::size_t i) const { return units_[group][i].get(); }

private:
    std::vector<UnitHandle> units_[kGroupCount];
};

struct Walk {
    std::uint32_t counter = 0;
    std::uint32_t level = 0;

    bool Takes() const { return counter <= level; }
    void Advance() { counter = (counter + 1) % kDeploymentCycle; }
};

// Sets down the carrier's units: of every four that are not missiles the first (level + 1) leave,
// the missiles are kept aside for loading.
void Deploy(World& world, Region& region, Unit& carrier, Walk& walk, Groups& groups, std::vector<UnitHandle>& missiles) {
    MobilisationServices& services = TheMobilisationServices();
    // Unloading takes the unit out of the chain; the walk has read the next link before.
    ForEachCarried(carrier, [&](Unit& unit) {
        if (IsMissile(unit)) {
            missiles.push_back(unit.Handle());
            return;
        }
        if (walk.Takes()) {
            if (unit.queueIndex < kFacilityGroup) groups.Add(unit.queueIndex, unit);
            unit.confirmedOrder.targetHex = DeploymentHex(world, region, unit);
            services.UnloadCargoUnit(carrier, unit);
            if (const UnitClass* c = UnitClassOf(unit)) unit.fuel = c->missileFuel * unit.strength * kDeployedFuelFactor;
            services.ResetOrders(unit);
        }
        walk.Advance();
    });
}

bool IsLaunchFacility(const Unit& unit, std::uint8_t slot) {
    const UnitClass* c = UnitClassOf(unit);
    if (!c || !IsLiveFacility(unit) || !IsActive(unit) || unit.ownerSlot != slot) return false;
    return c->cargoCapacity > 0 && (c->classFlags2 & F2::base) &&
           !(c->classFlags2 & (F2::complex | F2::industrial | F2::city)) && c->facilityRole == UnitClass::kRoleLaunch;
}

// The region's launch facilities join the strike groups by the same count of four.
void GatherLaunchFacilities(World& world, const Region& region, Walk& walk, Groups& groups) {
    const UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, region.slotIndex, kFacilityQueue);
    const std::uint32_t count = block ? QueueBlockCount(block) : 0;
    for (std::uint32_t i = 1; i < count; ++i) {
        const Unit* unit = block[i].unit.get();
        if (!unit || !IsLaunchFacility(*unit, region.slotIndex) || !walk.Takes()) continue;
        groups.Add(kFacilityGroup, *unit);
        walk.Advance();
    }
}

// Each missile stack is offered, twice over, to the gathered units that may carry its class, one
// missile per offer; a stack that boards as a whole ends its offers where it boarded.
void LoadMissiles(const std::vector<UnitHandle>& missiles, const Groups& groups) {
    MobilisationServices& services = TheMobilisationServices();
    std::size_t position[kGroupCount] = {};
    for (const UnitHandle handle : missiles) {
        bool boarded = false;
        for (int sweep = 0; sweep < 2 && !boarded; ++sweep) {
            for (int k = kFacilityGroup; k >= 0 && !boarded; --k) {
                Unit* missile = handle.get();
                const UnitClass* c = missile ? UnitClassOf(*missile) : nullptr;
                if (!c || !(c->carrierMask & (1u << k))) continue;
                while (position[k] < groups.Size(k) && !boarded) {
                    Unit* g = groups.At(k, position[k]++);
                    missile = handle.get();
                    if (!missile) break;
                    if (!g) continue;
                    missile->confirmedOrder.missionFlags |= kTransportMission;
                    missile->confirmedOrder.missionCount = 1;
                    services.Loadinto(*missile, *g);
                    missile = handle.get();
                    boarded = missile && missile->carrier.get() == g;
                }
            }
            if (!boarded) std::fill(std::begin(position), std::end(position), 0);
        }
    }
}

// ---- The enemies and their cities ----

struct StrikeTarget {
    float score;
    UnitHandle city;
};

float HexScore(World& world, const Unit& city) {
    const Hex* hex = HexAt(world, city.x, city.y);
    if (!hex) return 0.0f;
    float score = 0.0f;
    for (const Unit* f = FirstUnitOnHex(world, *hex); f; f = NextUnitOnHex(*f)) {
        if (!IsLiveFacility(*f)) continue;
        if (const UnitClass* c = UnitClassOf(*f)) score += kKindWeights[StrikeTargetKind(*c)];
    }
    const std::int32_t index = std::int32_t(hex - world.hexes);
    const float people = world.hexPopulation ? float(world.hexPopulation[index].Population()) : 0.0f;
    return score - people * kPopulationWeight;
}

// Every city of the enemy becomes a target, kept in order of score (lowest first, a new target
// after those of equal score).
void RankCities(World& world, const Region& enemy, std::vector<StrikeTarget>& targets) {
    const UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, enemy.slotIndex, kComplexQueue);
    const std::uint32_t count = block ? QueueBlockCount(block) : 0;
    for (std::uint32_t i = 1; i < count; ++i) {
        const Unit* city = block[i].unit.get();
        if (!city || !IsLiveFacility(*city) || !IsActive(*city) || city->ownerSlot != enemy.slotIndex ||
            city->facilitySlot != kComplexSlot)
            continue;
        const StrikeTarget target{HexScore(world, *city), city->Handle()};
        const auto at = std::upper_bound(targets.begin(), targets.end(), target.score,
                                         [](float score, const StrikeTarget& t) { return score < t.score; });
        targets.insert(at, target);
    }
}

// Whether the region mobilises against `enemy`; a target's ally it is not yet at war with is
// declared on first.
bool CountsAsEnemy(Region& self, const Region& enemy, const Region* target) {
    const RegionState& s = self.confirmedState;
    const std::uint8_t e = enemy.slotIndex;
    if (target && &enemy == target) return true;
    if ((s.stateFlags & kStateMobiliseAgainstEnemies) && !s.alliedSet.Has(e) && s.atWarSet.Has(e)) return true;
    if ((s.stateFlags & kStateMobiliseAgainstAllies) && target && target->confirmedState.alliedSet.Has(e)) {
        if (!s.atWarSet.Has(e)) {
            MobilisationServices& services = TheMobilisationServices();
            services.DeclareWar(self, false, e);
            services.DeclareWar(self, true, e);
        }
        return true;
    }
    return false;
}

void TurnEnemies(World& world, Region& self, bool nested, std::vector<StrikeTarget>& targets) {
    Region* target = world.RegionAtSlot(self.confirmedState.warTarget);
    if (target && target == &self) target = nullptr;
    ForEachOtherRegion(self, [&](Region& enemy) {
        if (!CountsAsEnemy(self, enemy, target)) return;
        if (!nested && enemy.regionType != kRegionDefunct) {
            enemy.confirmedState.warTarget = self.slotIndex;
            enemy.pendingState.warTarget = self.slotIndex;
            enemy.MobilizeForWar(false, 1);
            enemy.MobilizeForWar(true, 1);
        }
        RankCities(world, enemy, targets);
    });
}

// ---- The strikes ----

bool IsStrikeMissile(const Unit& unit) {
    return IsMissile(unit) && IsLiveUnit(unit) && unit.strength >= 1.0f;
}

// A unit that is not itself aboard and carries a missile stack of at least one missile.
bool IsArmed(const Unit& unit) {
    if (IsCarried(unit)) return false;
    for (const Unit* c = unit.firstCarried.get(); c; c = NextCarried(*c))
        if (IsMissile(*c) && c->strength >= 1.0f) return true;
    return false;
}

class StrikeGroups {
public:
    explicit StrikeGroups(const Groups& groups) : groups_(groups) {
        for (int k = 0; k < kGroupCount; ++k) current_[k] = groups_.Size(k) > 0 ? 0 : kNone;
    }

    Unit* Current(int k) const { return current_[k] == kNone ? nullptr : groups_.At(k, current_[k]); }
    bool HasCurrent(int k) const { return current_[k] != kNone; }

    // The group's next unit becomes current; past the last the air group runs out, the others
    // start again. True when a next unit (not a restart) was reached.
    bool MoveOn(int k) {
        if (current_[k] == kNone) return false;
        if (++current_[k] < groups_.Size(k)) return true;
        current_[k] = k == kAirGroup ? kNone : 0;
        return false;
    }

private:
    static constexpr std::size_t kNone = ~std::size_t(0);
    const Groups& groups_;
    std::size_t current_[kGroupCount];
};

// The unit's missiles are tried in turn at its partner; true at the first launch.
bool LaunchAt(Unit& unit, Unit& city) {
    MobilisationServices& services = TheMobilisationServices();
    unit.confirmedOrder.missionParameter = city.Handle();
    for (Unit* m = unit.firstCarried.get(); m;) {
        Unit* next = NextCarried(*m);
        if (IsStrikeMissile(*m) && IsActive(*m)) {
            const UnitHandle handle = m->Handle();
            const std::int32_t launched = services.LaunchSortie(*m);
            if (Unit* still = handle.get()) {
                still->confirmedOrder.missionParameter = UnitHandle::None();
                still->confirmedOrder.missionTarget = 0;
            }
            if (launched > 0) return true;
        }
        m = next;
    }
    return false;
}

void SendAtCity(Unit& unit, Unit& city) {
    unit.confirmedOrder.missionParameter = city.Handle();
    unit.confirmedOrder.orderWord |= kOrderWordStrikeRun;
    TheMobilisationServices().SetMoveOrder(unit, city.PackedPosition());
    unit.unitFlags2 |= kUnitOnStrike;
}

// One city: the groups are asked from the launch facilities down to the army; the first unit that
// launches, or the first armed aircraft, takes it.
void StrikeCity(StrikeGroups& strikers, Unit& city) {
    for (int k = kFacilityGroup; k >= kArmyGroup; --k) {
        if (!strikers.HasCurrent(k)) continue;
        Unit* g = strikers.Current(k);
        if (!g) {  // gone since it was gathered
            strikers.MoveOn(k);
            continue;
        }
        if (!IsArmed(*g)) {
            if (!strikers.MoveOn(k)) continue;
            g = strikers.Current(k);
            if (!g || !IsArmed(*g)) continue;
        }
        if (LaunchAt(*g, city)) return;
        if (k == kAirGroup) {
            SendAtCity(*g, city);
            strikers.MoveOn(k);
            return;
        }
        strikers.MoveOn(k);
    }
}

void Strike(const Groups& groups, const std::vector<StrikeTarget>& targets) {
    StrikeGroups strikers(groups);
    for (const StrikeTarget& target : targets)
        if (Unit* city = target.city.get()) StrikeCity(strikers, *city);
}

// ---- The passes ----

bool HasCause(const World& world, const RegionState& s) {
    if (s.warTarget != 0) return true;
    return (s.stateFlags & kStateMobiliseAgainstEnemies) && world.activeRegions.Intersects(s.atWarSet);
}

void Announce(World& world, Region& self, bool nested) {
    NewsServices& news = TheNewsServices();
    const std::uint8_t slot = self.slotIndex;
    const std::uint32_t target = self.confirmedState.warTarget;
    Region* local = world.RegionAtSlot(world.simulation.localSlot);
    if (!local || !(local->regionFlags & kRegionSphereLeader)) {
        news.PostAlikeToAll(self, kNewsMobilisation, slot, target);
        return;
    }
    if (!nested && local != &self) news.Post(*local, local->slotIndex, kNewsMobilisationToLeader, slot);
    news.PostToAll(self, 0, kNewsMobilisation, kNewsMobilisation, kNewsMobilisation, slot, target);
}

MobilisationServices& DefaultServices() {
    static MobilisationServices services;
    return services;
}

MobilisationServices* g_services = &DefaultServices();

}  // namespace

std::int32_t DeploymentHash(std::uint32_t minute, std::uint32_t unitId) {
    return std::int32_t((minute * 7u + 1u) * unitId);
}

std::uint32_t DeploymentHex(World& world, const Region& region, const Unit& unit) {
    const std::int32_t h = DeploymentHash(world.simulation.minute, unit.unitId);
    std::uint32_t hex = 0;
    if (unit.movementType == kAirMovement) hex = AirDeploymentHex(world, region, unit, h);
    else if (unit.movementType == kSeaMovement) hex = NavalDeploymentHex(region, h);
    else hex = LandDeploymentHex(world, region, unit);
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord at = HexCoord::FromPacked(hex);
    // Coordinates are read signed: a scatter can fall west of the first column or north of the
    // first row.
    std::int32_t x = std::int16_t(at.x);
    const std::int32_t y = std::int16_t(at.y);
    return OnMap(map, x, y) ? Pack(x, y) : 0;
}

int StrikeTargetKind(const UnitClass& c) {
    const std::uint32_t f2 = c.classFlags2;
    if (f2 & F2::complex) {
        if (c.complexKinds & 0x4) return 3;
        if (c.complexKinds & 0x2) return 2;
        if (c.complexKinds & 0x1) return 1;
        return 0;
    }
    if (f2 & F2::city) return 1;
    if (f2 & F2::industrial) return 5;
    if (f2 & F2::base) {
        const bool sensor = c.sensors[0] != 0;
        switch (c.facilityRole) {
        case 1: return 9;
        case 2: return 10;
        case 3: return 11;
        case 4: return 12;
        case 0:
            if (c.garrisonSize != 0) return 8;
            if (c.aircraftCapacity != 0) return 7;
            return sensor ? 15 : 13;
        default: return sensor ? 15 : 13;
        }
    }
    if (f2 & F2::linear100) return 14;
    if (c.complexKinds & 0x1) return 6;
    return c.complexKinds == 0 ? 4 : 0;
}

void Region::MobilizeForWar(bool confirmed, std::uint32_t nested) {
    World& world = TheWorld();
    Unit* carrier = DeploymentCarrier(world, *this);
    RegionState& s = State(StateCopyFromFlag(confirmed));
    if (!carrier || !HasCause(world, s)) return;

    MobilisationServices& services = TheMobilisationServices();
    s.SetStateFlags(kStateMobilising);
    s.policyFlags |= kPolicyWarFooting;
    if (s.mobilisationLevel == 0) s.mobilisationLevel = kDefaultMobilisationLevel;
    SetAiFlags(kRegionMobilised);
    const std::uint8_t target = s.warTarget;
    if (target != 0 && !s.atWarSet.Has(target)) services.DeclareWar(*this, confirmed, target);
    if (!confirmed) return;

    if (!nested) services.PlaySound(kMobilisationSound);
    Announce(world, *this, nested != 0);

    Walk walk;
    walk.level = confirmedState.mobilisationLevel & 3u;
    Groups groups;
    std::vector<UnitHandle> missiles;
    // The carrier may have gone with the declaration of war.
    if (Unit* still = DeploymentCarrier(world, *this)) Deploy(world, *this, *still, walk, groups, missiles);
    GatherLaunchFacilities(world, *this, walk, groups);
    LoadMissiles(missiles, groups);

    std::vector<StrikeTarget> targets;
    TurnEnemies(world, *this, nested != 0, targets);
    Strike(groups, targets);

    confirmedState.ClearStateFlags(kStateMobilising);
    pendingState.ClearStateFlags(kStateMobilising);
}

// ---- The services ----

void MobilisationServices::PlaySound(std::int32_t sound) { TheSimulationServices().PlayUiSound(sound, kDefaultVolume); }

void MobilisationServices::DeclareWar(Region& region, bool confirmed, std::uint8_t targetSlot) {
    region.DeclareWar(confirmed, targetSlot, 0, 0);
}

void MobilisationServices::UnloadCargoUnit(Unit& carrier, Unit& cargo) { carrier.UnloadCargoUnit(&cargo); }

void MobilisationServices::ResetOrders(Unit& unit) { unit.CancelOrders(true); }

void MobilisationServices::Loadinto(Unit& missile, Unit& transport) { missile.Loadinto(&transport, 0); }

std::int32_t MobilisationServices::LaunchSortie(Unit& missile) { return missile.LaunchSortie(1); }

void MobilisationServices::SetMoveOrder(Unit& unit, std::uint32_t packedHex) {
    unit.SetMoveOrder(packedHex, false, true, nullptr);
}

MobilisationServices& TheMobilisationServices() { return *g_services; }

ScopedMobilisationServices::ScopedMobilisationServices(MobilisationServices& services) : previous_(g_services) {
    g_services = &services;
}

ScopedMobilisationServices::~ScopedMobilisationServices() { g_services = previous_; }

}  // namespace vt
