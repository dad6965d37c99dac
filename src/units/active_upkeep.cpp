// The day of an active unit: it costs its upkeep and drifts toward its region's targets; crowded
// hexes wear morale down, army units dig in, garrisons with no enemy in sight are absorbed into
// the complex of their hex, and a sphere leader's troops abroad slowly pull their host its way.
#include <algorithm>

#include "regions/region.h"
#include "sim/unit_cost.h"
#include "units/combat_value.h"
#include "units/daily_upkeep.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/update/minute_update.h"
#include "units/unit_class.h"
#include "units/upkeep_rules.h"
#include "world/data_tables.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using ClassFlag = UnitClass::ClassFlag;
using ClassFlag2 = UnitClass::ClassFlag2;

constexpr std::uint16_t kGarrisonClass = 352;
constexpr std::uint32_t kOrderKeepsGarrison = 0x8000;     // UnitOrder::orderWord: stay a unit
constexpr std::uint32_t kOrderEngineerBusy = 0xFFFF00;    // UnitOrder::orderWord: engineer at other work
constexpr std::uint32_t kUnitWeatherProof = 0x8;
constexpr std::uint32_t kUnitNeverCrowded = 0x1000100;    // aircraft that are never thinned out
constexpr std::uint32_t kUnitNoEngineerWork = 0x2100;
constexpr std::uint8_t kBadWeather = 0x4;                 // Hex::weatherFlags
constexpr float kTransportUpkeepShare = 0.4f;
constexpr float kWeatherWear = 0.98f;
constexpr int kCrowdLimit = 7;
constexpr int kFortificationMax = 100;
constexpr float kSpherePull = 0.000001f;

// A fighting unit of the chain: no facility, not destroyed, not covert, of a class and active.
bool IsActiveTrooper(const Unit& unit) {
    return !(unit.unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) && unit.classId != 0 && IsActive(unit);
}

// An enemy army unit on the garrison's hex that the garrison's region sees.
bool EnemyArmyInSight(const World& world, const Region& owner, const Hex& hex) {
    if (!hex.HasUnitOfCategory(0)) return false;
    const SlotSet& atWar = owner.confirmedState.atWarSet;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (!IsActiveTrooper(*u) || u->queueIndex != 0 || !atWar.Has(u->ownerSlot)) continue;
        if (owner.CanSeeUnit(*u)) return true;
    }
    return false;
}

// The complex that takes the hex's garrison in: the hex's live complex, a complex class, active
// and not carried; null when there is none.
Unit* GarrisonComplex(const World& world, const Hex& hex) {
    Unit* complex = LiveFacilityInSlot(world, hex, kComplexSlot);
    if (!complex || !IsActive(*complex) || !complex->carrier.IsNone()) return nullptr;
    const UnitClass* c = UnitClassOf(*complex);
    return c && (c->classFlags2 & ClassFlag2::complex) ? complex : nullptr;
}

// A garrison with no enemy in sight leaves the field: into the hex's complex, up to the level the
// hex allows, or simply disbanded where no complex of its own region can take it. Returns whether
// the unit went.
bool AbsorbGarrison(World& world, Unit& unit, const Hex& hex, float defaultSize) {
    Region* owner = world.RegionAtSlot(unit.ownerSlot);
    if (!owner || EnemyArmyInSight(world, *owner, hex)) return false;
    Unit* complex = hex.ownerSlot == unit.ownerSlot ? GarrisonComplex(world, hex) : nullptr;
    if (complex) {
        const std::int32_t level = ComplexLevelCap(hex, true);
        for (UnitOrder* order : {&complex->confirmedOrder, &complex->pendingOrder})
            order->missionCount = std::uint8_t(std::min<std::int32_t>(level, order->missionCount + 1));
        complex->storedGarrison =
            std::min(complex->storedGarrison + unit.strength / defaultSize, float(level) + 0.2f);
    }
    unit.Destroy(1);
    return true;
}

// Units of the branch on the hex, for the crowding rule: aircraft at an active air base count half.
int CrowdOnHex(const World& world, const Hex& hex, int branch) {
    if (!hex.HasUnitOfCategory(branch)) return 0;
    int count = 0;
    bool airBase = false;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (IsActiveTrooper(*u) && u->queueIndex == branch) ++count;
        if (branch == 1 && IsLiveFacility(*u) && IsActive(*u)) {
            const UnitClass* c = UnitClassOf(*u);
            airBase = airBase || (c && (c->classFlags & ClassFlag::airBaseOrCarrier) && c->aircraftCapacity != 0);
        }
    }
    return airBase ? count / 2 : count;
}

// The highest fortification the hex gives: its terrain's, raised by what its owner's units there
// can build.
int FortificationTop(const World& world, const Hex& hex) {
    int top = world.terrainTypes ? world.terrainTypes[hex.TerrainIndex()].baseFortification : 0;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (IsDestroyed(*u) || !IsActive(*u) || !u->carrier.IsNone() || u->ownerSlot != hex.ownerSlot) continue;
        if (const UnitClass* c = UnitClassOf(*u)) top = std::max<int>(top, c->fortificationLevel);
    }
    return top;
}

// The engineers' help in digging in on one hex of the neighbourhood: free engineers of the owner
// on a hex of the same owner that has army units and engineers marked.
float EngineerHelp(const World& world, const Hex& hex, std::uint8_t owner) {
    if (hex.presenceBits == 0 || hex.ownerSlot != owner || !(hex.hexFlags & Hex::kPassageEngineer) ||
        !hex.HasUnitOfCategory(0))
        return 0.0f;
    float help = 0.0f;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if ((u->unitFlags & kUnitNoEngineerWork) || u->ownerSlot != owner) continue;
        const UnitClass* c = UnitClassOf(*u);
        if (!c || !(c->classFlags & ClassFlag::engineer) || (u->confirmedOrder.orderWord & kOrderEngineerBusy)) continue;
        help += std::max(0.0f, 1.0f - u->damage) * u->quality * u->strength * u->readiness * 0.02f;
    }
    return help;
}

// A day of digging in: at least one step, more with engineers about, up to the hex's top plus the
// day's step.
void DigIn(World& world, Unit& unit, const Hex& hex) {
    const int top = FortificationTop(world, hex);
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    const HexCoord at(std::uint16_t(unit.x), std::uint16_t(unit.y));
    float f = 1.0f;
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord n = HexNeighbour(shape, at, d);
        if (const Hex* neighbour = HexAt(world, n.x, n.y))
            f += EngineerHelp(world, *neighbour, hex.ownerSlot);
    }
    f += EngineerHelp(world, hex, hex.ownerSlot);
    if (f > 1.0f) f = RootOrZero(f);
    const int gain = std::max(1, TruncateToInt32(f + 0.8f));
    unit.fortification = std::uint8_t(std::min({int(unit.fortification) + gain, top + gain, kFortificationMax}));
}

// A sphere leader's troops on another region's soil pull that region toward the leader's camp.
void PullHostRegion(World& world, const Region& leader, const Hex& hex) {
    if (!(leader.regionFlags & kRegionSphereLeader) || hex.ownerSlot == leader.slotIndex || hex.ownerSlot == 0) return;
    Region* host = world.RegionAtSlot(hex.ownerSlot);
    if (!host || (host->regionFlags & kRegionSphereLeader)) return;
    if (!(world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::nosphere))
        host->sphere += leader.slotIndex == world.simulation.alliesLeaderSlot ? kSpherePull : -kSpherePull;
    host->milapproval *= 1.000005f;
    host->civapproval *= 0.999995f;
    host->relation[leader.slotIndex] *= 0.999995f;
    host->civilianRelation[leader.slotIndex] *= 0.999995f;
}

void MissileDay(UnitUpkeepDay& day, Unit& unit, UnitClass& c) {
    Region& region = day.region;
    region.unitUpkeepCost += UnitDayUpkeep(day.world, region, unit, c);
    const std::int32_t strength = TruncateToInt32(unit.strength);
    DayMissileStrength(region, c, false) += strength;
    if (IsLocalRegion(day.world, region)) c.localActive = std::uint16_t(c.localActive + strength);
    if (!IsDestroyed(unit)) RecordUnitStatistics(day.world, region, unit);
}

}  // namespace

void ActiveUnitDailyUpkeep(UnitUpkeepDay& day, Unit& unit) {
    World& world = day.world;
    Region& region = day.region;
    UnitClass* c = CountedClassOf(world, unit);
    if (!c) return;
    if (c->IsMissile()) {
        MissileDay(day, unit, *c);
        return;
    }
    const float share = (unit.confirmedOrder.missionFlags & kMissionTransport) ? kTransportUpkeepShare : 1.0f;
    region.unitUpkeepCost += UnitDayUpkeep(world, region, unit, *c) * share;
    region.personnelInService += float(c->personnel) * unit.strength;

    Hex* hex = HexAt(world, unit.x, unit.y);
    if (unit.classId == kGarrisonClass && unit.cooldown == 0 && !(unit.confirmedOrder.orderWord & kOrderKeepsGarrison)) {
        // A garrison off the map has no complex to go to and is disbanded.
        if (!hex) {
            unit.Destroy(1);
            return;
        }
        if (AbsorbGarrison(world, unit, *hex, DefaultUnitSize(*c, world.worldMarket))) return;
    }

    DriftTowardTargets(world, region, unit);
    if ((world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) && !(unit.unitFlags & kUnitWeatherProof) &&
        hex && (hex->weatherFlags & kBadWeather)) {
        unit.quality *= kWeatherWear;
        unit.readiness *= kWeatherWear;
    }
    unit.condition = (region.alertlevel + unit.condition) * 0.5f;

    const bool local = IsLocalRegion(world, region);
    if (unit.unitFlags & kUnitCovert) {
        if (unit.confirmedOrder.missionFlags & 0xFF) {
            region.specialMissionCost += SpecialMissionOf(world, unit.confirmedOrder).costPerStrength * unit.strength;
        }
    } else {
        const int branch = unit.queueIndex & 3;
        if (hex) {
            const bool neverCrowded = branch == 1 && (unit.unitFlags & kUnitNeverCrowded);
            const int crowd = neverCrowded ? 0 : CrowdOnHex(world, *hex, branch);
            if (crowd > kCrowdLimit) {
                unit.quality = (Root4(float(kCrowdLimit) / float(crowd)) + 9.0f) * unit.quality * 0.1f;
                unit.unitFlags |= kUnitDisperses;
            }
            if (branch == 0) DigIn(world, unit, *hex);
        }
        region.activeUnitsByBranch[branch] += 1;
        region.unitsByBranch[branch] += 1;
        if (hex) {
            PullHostRegion(world, region, *hex);
            if (local) CountInTheatre(world, *hex, kUnitCountActive, MovementTypeOfClass(*c));
            MarkAreaUnitsPresent(world, *hex);
        }
    }
    ComputeCombatValues(unit);
    if (local) c->localActive += 1;
    RecordUnitStatistics(world, region, unit);
}

}  // namespace vt
