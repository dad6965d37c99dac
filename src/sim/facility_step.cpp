#include "sim/facility_step.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "regions/news_services.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/cheat_gate.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/city_class.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_rows.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/game_math.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using ClassFlag = UnitClass::ClassFlag;
using ClassFlag2 = UnitClass::ClassFlag2;

constexpr int kProducts = kHexScanProducts;
constexpr int kMaterialA = 9;  // what a facility is built of
constexpr int kMaterialB = 10;

// Order flags and unit flags the step reads.
constexpr std::uint32_t kOrderStandDown = 0x20000000;
constexpr std::uint32_t kOrderHold = 0x40000000;
constexpr std::uint32_t kOrderQueuedAtComplex = 0x80000000u;
constexpr std::uint32_t kOrderGarrisonTaken = 0x4000000;
constexpr std::uint32_t kOrderWordBusy = 0xFFFF00;  // an engineer with a mission helps nobody
constexpr std::uint32_t kUnitNotEngineering = kUnitFacility | 0x100;
constexpr std::uint8_t kPresenceAnyUnit = Hex::kPresenceUnitMask | Hex::kPresenceFacility;
constexpr std::uint8_t kPresenceArmy = 0x1;

// Technology effects.
constexpr int kTechMaterialUse = 3;
constexpr int kTechTraining = 8;
constexpr int kTechConstruction = 16;
constexpr int kTechInputUse = 24;  // + input product

// Hosted-type groups of a base: the kinds of land, air, sea and missile units it takes.
constexpr std::uint32_t kHostedGroups[4] = {0x7F, 0x7E80, 0x1F8000, 0x100};
constexpr std::uint32_t kHostsMissiles = 0x100;
constexpr std::uint32_t kBaseCapacityWithoutSurcharge = 19;

constexpr float kDaysPerYear = 365.0f;
constexpr float kDayOfYear = 0.002739726f;
constexpr float kHeldDecayStep = 0.005f;
constexpr float kStoredGarrisonStep = 0.201f;

std::atomic<FacilityStepServices*>& CurrentServicesSlot() {
    static std::atomic<FacilityStepServices*> slot{nullptr};
    return slot;
}

FacilityStepServices& DefaultServices() {
    static FacilityStepServices* services = new FacilityStepServices;  // used until the very end
    return *services;
}

bool Has(std::uint32_t word, std::uint32_t bits) { return (word & bits) != 0; }

bool IsLive(const Unit& unit) {
    return (unit.unitFlags & (kUnitFacility | kUnitDestroyed | kUnitUnregistered)) == kUnitFacility &&
           unit.classId != 0;
}
// The unit's class while it has one: the step may change it or take it away.
const UnitClass* ClassNow(const Unit& unit) { return unit.classId != 0 ? UnitClassOf(unit) : nullptr; }

float TechEffectOf(const World& world, std::uint8_t slot, int effect) { return world.techEffects[slot][effect]; }

// Counters of one byte or word wrap as their width does.
template <class T>
void CountOne(T& counter) {
    counter = T(counter + 1);
}
template <class T>
void CountUp(T& counter, std::uint32_t amount) {
    counter = T(counter + amount);
}

// ---- Construction ----

struct Facility {
    World& world;
    FacilityStepServices& services;
    const HexScanSite& site;
    Hex& hex;
    Region& region;        // R: the hex owner's record
    Region* owner;         // Ro: the unit owner's record, null when its slot has none
    Unit& unit;
    std::uint8_t slot;     // s: the unit's owner slot
    bool incomplete = false;
    bool counted = false;       // in reserve and queued at its complex
    bool reserveBuild = false;  // counted and still being built
};

// The level the facility builds at: the hex's, or 2 for a complex that strong engineers build on a
// hex that has none yet.
std::uint32_t BuildLevel(const Facility& f, float support) {
    if (support > 1.0f && f.site.level == 0 && f.unit.facilitySlot == kComplexSlot) return 2;
    return f.site.level;
}

// The hex's complex holds its sub-facilities to its own size: while it is smaller than they would
// grow, it is let off hold and they wait.
bool HeldBackByComplex(Facility& f, float gain) {
    if (f.unit.facilitySlot >= kComplexSlot) return false;
    Unit* complex = LiveFacilityInSlot(f.world, f.hex, kComplexSlot);
    if (!complex || complex->strength >= std::min(1.0f, f.unit.strength + gain)) return false;
    f.services.SetHoldFlag(*complex, false, false);
    f.services.SetHoldFlag(*complex, true, false);
    return true;
}

void AnnounceCompletion(Facility& f, const UnitClass& c) {
    const std::uint32_t classId = f.unit.classId;
    const std::uint32_t position = f.unit.PackedPosition();
    if (Has(c.classFlags2, ClassFlag2::industrial)) {
        TheNewsServices().Post(f.region, f.region.slotIndex, kNewsIndustryCompleted, classId, position);
    } else if (Has(c.classFlags2, ClassFlag2::base)) {
        const std::uint32_t news = IsActive(f.unit) ? kNewsBaseCompletedActive : kNewsBaseCompletedInactive;
        TheNewsServices().Post(f.region, f.region.slotIndex, news, classId, position);
        TheNewsServices().PostToAll(f.region, 0, kNewsForeignBaseCompleted, kNewsForeignBaseCompleted, kNewsForeignBaseCompleted, f.region.slotIndex, classId);
    }
}

void Complete(Facility& f, const UnitClass& c) {
    Unit& u = f.unit;
    u.strength = u.targetSize;
    const bool wasIdle = Has(u.unitFlags, kUnitDestroyed) || u.classId == 0 || !IsActive(u);
    f.services.CancelOrders(u, false);
    f.services.CancelOrders(u, true);
    f.services.SetInactive(u, false, false);
    f.services.SetInactive(u, true, false);
    u.remainingCost = 0.0f;
    u.pendingOrder.orderState &= ~kOrderStateIncomplete;
    u.confirmedOrder.orderState &= ~kOrderStateIncomplete;
    if (wasIdle) AnnounceCompletion(f, c);
}

void Build(Facility& f, const UnitClass& c) {
    Unit& u = f.unit;
    if (!f.incomplete || Has(u.confirmedOrder.orderFlags, kOrderHold)) return;
    const float support = EngineeringSupport(f.site.position, f.site.ownerSlot);
    const std::uint32_t level = BuildLevel(f, support);
    if (level == 0) return;

    const FacilityCosts costs = FacilityCostsOf(c, f.slot);
    float rate = HexOutputFactor(f.hex, level) * support * TechEffectOf(f.world, f.region.slotIndex, kTechConstruction);
    if (!f.reserveBuild) rate = rate * 2.0f;
    const float gain = rate / costs.buildTime;
    if (HeldBackByComplex(f, gain)) return;
    // Without engineers no work is done today, and none is paid for: the first day's charge
    // waits for the first day of work.
    if (!(gain > 0.0f)) return;

    const float areaFactor = f.world.mapHeader.areaFactor;
    ProductRecord& a = f.region.productRecords[kMaterialA];
    ProductRecord& b = f.region.productRecords[kMaterialB];
    const float materialUse = TechEffectOf(f.world, f.region.slotIndex, kTechMaterialUse);
    const float materialA = c.materialA * gain * areaFactor * materialUse;
    const float materialB = c.materialB * gain * areaFactor;
    a.industryUseToday += materialA;
    b.industryUseToday += materialB;

    if (f.region.treasury < 0.0f) {
        f.region.unpaidConstructionToday += costs.running / costs.buildTime * costs.priceFactor * rate;
        return;
    }
    if (materialA > a.stock || materialB > b.stock) return;

    const float cost = u.strength == 0.0f ? 0.2f * costs.start * costs.priceFactor
                                          : costs.running / costs.buildTime * costs.priceFactor * rate;
    f.region.treasury -= cost;
    f.region.facilitySpendingB += cost;
    a.stock -= materialA;
    a.usedToday += materialA;
    b.stock -= materialB;
    b.usedToday += materialB;

    u.strength = std::min(u.strength + gain, std::max(u.targetSize, 1.0f));
    if (SimulationCheatOn(Options::CheatFlag::breakground) && f.counted) u.strength = u.targetSize;

    if (u.strength >= u.targetSize) {
        Complete(f, c);
    } else {
        u.remainingCost = (u.targetSize - u.strength) * costs.buildTime;
    }
    ComputeCombatValues(u);
}

// ---- City classes ----

// The daily step grades a city by the people its hex scan counted.
void GrowCity(Facility& f, const UnitClass& c) {
    if (IsCityClass(c)) GradeCity(f.world, f.unit, f.owner, f.hex, f.site.population);
}

// A computer region with money and building materials to spare lets a finished, held facility run
// again, each on its own day of a forty-day round.
void ReleaseFromHold(Facility& f) {
    const Region& r = f.region;
    const Unit& u = f.unit;
    if (r.regionType == kRegionHuman || f.incomplete) return;
    if ((u.unitId + std::uint32_t(f.world.simulation.daysElapsed)) % 40u != 0) return;
    const ProductRecord& material = r.productRecords[kMaterialA];
    if (!(material.totalDemand < material.production) || !(r.treasury > 100000000.0f)) return;
    if (!Has(u.confirmedOrder.orderFlags, kOrderHold)) return;
    f.unit.pendingOrder.orderFlags &= ~kOrderHold;
    CountPendingOrderChange(f.unit);
    f.services.SetHoldFlag(f.unit, true, false);
}

// ---- Upkeep ----

void PayUpkeep(Facility& f, const UnitClass& c) {
    if (f.region.regionType == kRegionWorldOrganisation) return;
    if (!Has(c.classFlags2, ClassFlag2::base | ClassFlag2::industrial)) return;
    Unit& u = f.unit;
    const float upkeep = FacilityCostsOf(c, f.slot).dailyUpkeep;
    float charge = 0.0f;
    if (IsActive(u)) {
        charge = ActiveFacilityDayUpkeep(upkeep, u.strength);
    } else if (f.reserveBuild) {
        return;
    } else if (Has(u.confirmedOrder.orderFlags, kOrderHold)) {
        // A held facility costs nothing and falls into disrepair, a little every other day; one
        // with nothing left standing is pulled down, whatever the day.
        if ((f.world.simulation.currentDate & 1u) != 0 && u.strength > 0.0f) u.strength -= kHeldDecayStep;
        if (u.strength <= 0.0f) f.services.DestroyFacility(u);
        return;
    } else {
        charge = upkeep * u.strength * 0.125f;
    }
    (Has(c.classFlags2, ClassFlag2::base) ? f.region.facilitySpendingA : f.region.facilitySpendingC) += charge;
    f.region.treasury -= charge;
}

// ---- Counts ----

int BaseType(const UnitClass& c) {
    if (Has(c.classFlags2, ClassFlag2::navalBase)) return 2;
    return Has(c.classFlags, ClassFlag::airBaseOrCarrier) ? 1 : 0;
}

// The capacity group an inactive base is counted in.
int InactiveCapacityGroup(const UnitClass& c) {
    if (c.aircraftCapacity != 0) return BaseType(c);
    if (Has(c.hostedTypes, kHostedGroups[2])) return 2;
    if (Has(c.hostedTypes, kHostedGroups[1])) return 1;
    if (Has(c.hostedTypes, kHostedGroups[3])) return 3;
    return 0;
}

void CountMilitaryBase(Facility& f, const UnitClass& c, float upkeep) {
    Region& o = *f.owner;
    const std::uint32_t size = c.garrisonSize;
    if (size == 0 || !Has(c.hostedTypes, kHostsMissiles)) o.baseCapacityToday += size;
    for (int i = 0; i < 4; ++i) {
        if (size == 0 || !Has(c.hostedTypes, kHostedGroups[i])) continue;
        CountUp(o.totalBaseCapacity[i], size);
        CountUp(o.garrisonCapacity[i], size);
    }
    const int t = BaseType(c);
    CountOne(o.baseCounts[t]);
    if (c.aircraftCapacity != 0) CountOne(o.baseCountsFlagged[t]);
    if (Has(c.classFlags2, ClassFlag2::complex)) {
        for (int i = 0; i < 4; ++i) CountUp(o.garrisonCount[i], f.unit.garrisonCount[i]);
    }
    // Every base beyond eighteen garrisons costs more to run than the one before.
    const std::uint32_t capacity = o.baseCapacityToday & 0xFFFFu;
    const float surcharge = capacity < kBaseCapacityWithoutSurcharge ? 1.0f : float(capacity) * 0.055555556f;
    o.unitUpkeepCost += upkeep * f.unit.strength * kDaysPerYear * surcharge;
}

// An intelligence facility keeps a garrison team of its size on its hex.
void TopUpGarrison(Facility& f, const UnitClass& c) {
    Unit& u = f.unit;
    if (u.garrisonCount[0] >= c.garrisonSize) return;
    const std::uint8_t n = std::uint8_t(c.garrisonSize - u.garrisonCount[0]);
    Unit* team = nullptr;
    for (Unit* at = FirstUnitOnHex(f.world, f.hex); at; at = NextUnitOnHex(*at)) {
        if (Has(at->unitFlags, kUnitCovert) && at->facilitySlot == u.facilitySlot &&
            at->ownerSlot == f.site.ownerSlot && !Has(at->confirmedOrder.orderFlags, kOrderGarrisonTaken)) {
            team = at;
            break;
        }
    }
    if (team) {
        team->strength += float(n);
        team->targetSize += float(n);
    } else {
        team = f.services.BuildUnitAt(*f.owner, kGarrisonTeamClass, f.site.position);
        // Nothing was made: the garrison is not counted, so that tomorrow tries again.
        if (!team) return;
        team->strength = float(n);
        team->targetSize = float(n);
        SetFacilitySlot(f.world, *team, u.facilitySlot);
    }
    u.garrisonCount[0] = std::uint8_t(u.garrisonCount[0] + n);
}

void CountRoleFacility(Facility& f, const UnitClass& c, float upkeep) {
    Region& o = *f.owner;
    Unit& u = f.unit;
    switch (c.facilityRole) {
    case UnitClass::kRoleResearch:
        CountUp(o.researchSlots, c.garrisonSize);
        o.researchCapacity += u.strength;
        break;
    case UnitClass::kRoleCounted:
        CountUp(o.role2FacilityCountToday, c.garrisonSize);
        CountOne(o.role2Count);
        o.unitUpkeepCost += upkeep * u.strength * kDaysPerYear;
        break;
    case UnitClass::kRoleLaunch:
        CountUp(o.launchFacilitiesToday, c.garrisonSize);
        break;
    case UnitClass::kRoleIntelligence:
        CountUp(o.intelligenceFacilitiesToday, c.garrisonSize);
        TopUpGarrison(f, c);
        o.foreignCostBases[2] += upkeep * u.strength * kDaysPerYear + float(c.garrisonSize) * o.gdpc * 2000.0f;
        break;
    default:
        break;
    }
}

// The people a complex keeps in store move toward its level, a fifth of a unit a day, from and to
// the owner's reserve; they train toward the owner's standards.
void KeepStoredGarrison(Facility& f, const UnitClass& c) {
    Unit& u = f.unit;
    if (!Has(c.classFlags2, ClassFlag2::complex)) return;
    if (u.confirmedOrder.missionCount == 0 && u.storedGarrison == 0.0f) return;
    World& world = f.world;
    Region& o = *f.owner;
    float k = 0.0f;
    if (kComplexStockClass < std::uint32_t(std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount))) {
        const UnitClass& stock = world.unitClasses[kComplexStockClass];
        k = DefaultUnitSize(stock, world.worldMarket) * float(stock.personnel);
    }
    const float target = float(u.confirmedOrder.missionCount);
    if (u.storedGarrison > target) {
        o.popminreserve += (u.storedGarrison - target) * k;
        u.storedGarrison = target;
    } else if (u.storedGarrison < target && !Has(f.hex.presenceBits, Hex::kPresenceContested)) {
        const float step = std::min(target - u.storedGarrison, kStoredGarrisonStep);
        if (step * k < o.popminreserve) {
            u.quality = u.storedGarrison * u.quality / (step + u.storedGarrison);
            o.popminreserve -= step * k;
            u.storedGarrison += step;
        }
    }
    o.personnelInService += k * u.storedGarrison;
    u.quality = (u.quality * 34.0f + TechEffectOf(world, f.slot, kTechTraining) * o.trainingBase * 6.0f) * 0.025f;
    u.readiness = (u.readiness * 25.0f + o.readinessBase * 5.0f) * 0.033333335f;
}

void CountActive(Facility& f, const UnitClass& c) {
    Region& o = *f.owner;
    Unit& u = f.unit;
    const float upkeep = FacilityCostsOf(c, f.slot).dailyUpkeep;
    if (!Has(c.classFlags2, ClassFlag2::base)) {
        if (Has(c.classFlags2, ClassFlag2::linear80)) o.infrastructureCostToday += upkeep * u.strength * kDaysPerYear;
    } else {
        if (c.facilityRole == UnitClass::kRoleMilitaryBase) {
            CountMilitaryBase(f, c, upkeep);
        } else {
            CountRoleFacility(f, c, upkeep);
        }
        o.personnelInService += float(c.personnel) * u.strength;
    }
    KeepStoredGarrison(f, c);
    if (f.slot == f.world.simulation.localSlot) CountOne(f.world.unitClasses[u.unitClass].localActive);
}

void CountInactive(Facility& f, const UnitClass& c) {
    Region& o = *f.owner;
    Unit& u = f.unit;
    if (Has(c.classFlags2, ClassFlag2::base)) {
        if (c.facilityRole == UnitClass::kRoleMilitaryBase) {
            CountUp(o.totalBaseCapacity[InactiveCapacityGroup(c)], c.garrisonSize);
        } else if (c.facilityRole == UnitClass::kRoleCounted) {
            CountOne(o.role2InactiveCount);
        }
    }
    u.storedGarrison = 0.0f;
    if (f.slot == f.world.simulation.localSlot) CountOne(f.world.unitClasses[u.unitClass].localReserve);
    if (!Has(u.unitFlags, kUnitDestroyed) && Has(u.confirmedOrder.orderState, kOrderStateIncomplete))
        CountOne(o.facilitiesUnderConstruction);
}

void Count(Facility& f) {
    const UnitClass* c = ClassNow(f.unit);
    if (!c || !f.owner) return;
    if (IsActive(f.unit)) {
        CountActive(f, *c);
    } else {
        CountInactive(f, *c);
    }
}

// ---- Output ----

float OutputEffect(const World& world, const UnitClass& c, std::uint8_t hexOwner) {
    // The effect index is a byte of the data; the table has fewer entries than a byte counts.
    if (c.outputEffect == 0 || c.outputEffect >= kTechEffects) return 1.0f;
    return world.techEffects[hexOwner][c.outputEffect];
}

// A producing facility makes its class's goods from the day's inputs, within what the hex still
// yields unless its class is independent of the hex. A missing input stops all its output and
// marks the shortage.
void Produce(const Facility& f, const UnitClass& c) {
    const Unit& u = f.unit;
    if (!Has(u.unitFlags, kUnitProducingFacility) || f.site.level == 0 || !IsLive(u) || !IsActive(u)) return;
    if (!u.carrier.IsNone()) return;
    const UnitOutputTable* table = c.outputTable.get();
    const WorldMarket* market = f.world.worldMarket;
    if (!table || !market) return;

    const World& world = f.world;
    const std::uint8_t hexOwner = f.site.ownerSlot;
    const float eff = OutputEffect(world, c, hexOwner);
    const float factor = f.site.outputFactor;
    const float* out = table->values;
    ProductRecord* products = f.region.productRecords;
    float level[kProducts];
    for (int p = 0; p < kProducts; ++p) level[p] = f.region.confirmedState.productSettings[p].productionLevel;

    // need[p][q]: what making product p takes of input q today.
    float need[kProducts][kProducts] = {};
    float needOfInput[kProducts] = {};
    bool shortOfInput = false;
    for (int q = 0; q < kProducts && c.inputMask != 0; ++q) {
        if (!((c.inputMask >> q) & 1u)) continue;
        for (int p = 0; p < kProducts; ++p) {
            if (out[p] == 0.0f) continue;
            const WorldMarketProduct& made = market->products[p];
            float n = made.wmnodeproduction * out[p] * factor * level[p] * eff * made.producefrom[q] * kDayOfYear;
            if (p >= 8) n = n * world.techEffects[hexOwner][kTechInputUse + q];
            products[p].inputNeed[q] += n;
            products[q].extraDemandToday += n;
            need[p][q] = n;
            needOfInput[q] += n;
            if (products[q].stock < needOfInput[q]) {
                shortOfInput = true;
                products[p].flags |= 0x1u;
                products[q].flags |= 0x2u;
                break;
            }
        }
    }

    // Each product draws its own inputs: the facility as a whole takes each input's need once.
    auto drawInputs = [&](int p, float share) {
        for (int q = 0; q < kProducts; ++q) {
            if (need[p][q] == 0.0f) continue;
            const float used = share * need[p][q];
            products[p].inputUse[q] += used;
            products[q].extraUseToday += used;
            products[q].stock -= used;
        }
    };
    if (Has(c.classFlags2, ClassFlag2::listed400)) {
        for (int p = 0; p < kProducts; ++p) {
            if (!(out[p] > 0.0f)) continue;
            const float o = out[p] * factor * eff;
            products[p].capacityBase += o;
            if (shortOfInput) continue;
            products[p].outputBase += o * level[p];
            drawInputs(p, 1.0f);
        }
        return;
    }
    float* remaining = f.site.remaining;
    if (!remaining) return;
    for (int p = 0; p < kProducts; ++p) {
        const float full = out[p] * eff;
        const float o = std::min(full, remaining[p]);
        if (!(o > 0.0f)) continue;
        products[p].capacityBase += o * factor;
        if (shortOfInput) continue;
        remaining[p] -= o;
        products[p].outputBase += o * factor * level[p];
        drawInputs(p, o / full);
    }
}

// ---- What the facility gives its hex ----

FacilityStepResult LevelAndHexBits(const Unit& unit) {
    FacilityStepResult result;
    const UnitClass* c = ClassNow(unit);
    if (!c || !IsLive(unit) || !IsActive(unit)) return result;
    result.sheltered = Has(c->classFlags2, ClassFlag2::sheltering);
    result.levelWeight = unit.strength * c->levelWeight;
    result.connectsWater = Has(c->classFlags2, ClassFlag2::navalBase);
    return result;
}

}  // namespace

// ---- Shared with the link step ----

FacilityCosts FacilityCostsOf(const UnitClass& c, std::uint8_t ownerSlot) {
    const World& world = TheWorld();
    FacilityCosts costs;
    costs.buildTime = BuildTimeOf(c);
    const bool infrastructure = Has(c.classFlags2, ClassFlag2::linear80);
    const bool noUpkeep = Has(c.classFlags2, ClassFlag2::city);
    const float hexScale = float(world.mapHeader.hexScale);
    const float areaFactor = world.mapHeader.areaFactor;
    costs.priceFactor = infrastructure && !noUpkeep ? hexScale : areaFactor;
    const WorldMarket* market = world.worldMarket;
    if (!market || c.baseCost == 0.0f) return costs;

    const Region* owner = world.RegionAtSlot(ownerSlot);
    const float w = market->wmrelrate;
    const float m = DefaultUnitSize(c, market);
    costs.start = UnitMoneyTerm(c, 0.0f, ownerSlot);
    costs.running = UnitPriceFactor(c, ownerSlot) * (c.baseCost + 0.09f) * (m > 1.0f ? std::sqrt(m) : 1.0f);
    if (noUpkeep) return costs;
    const float gdpc = owner ? owner->gdpc : 0.0f;
    const float k = infrastructure ? 12.0f : 32.0f;
    const float scale = infrastructure ? hexScale : areaFactor;
    costs.dailyUpkeep = costs.running / costs.buildTime * scale * 5.580357e-06f * RootOrZero(gdpc) * w * k;
    return costs;
}

EngineeringWork EngineersAround(HexCoord at, std::uint8_t owner) {
    const World& world = TheWorld();
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    EngineeringWork result;
    if (!world.hexes || !world.hexUnitHeads || !map.Contains(at.x, at.y)) return result;
    HexCoord around[1 + kHexDirectionCount];
    int count = 0;
    around[count++] = at;
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord n = HexNeighbour(map, at, d);
        // Off the map a neighbour is the hex (0, 0), which is no hex: its engineers help nobody.
        if (n.x != 0 || n.y != 0) around[count++] = n;
    }
    float work = 0.0f;
    for (int i = 0; i < count; ++i) {
        const std::int32_t index = map.IndexOf(around[i]);
        const Hex& hex = world.hexes[index];
        if (!(hex.presenceBits & kPresenceAnyUnit) || hex.ownerSlot != owner) continue;
        if (hex.hexFlags & Hex::kPassageMarked) result.marked = true;
        if (!(hex.hexFlags & Hex::kPassageEngineer) || !(hex.presenceBits & kPresenceArmy)) continue;
        for (const Unit* v = FirstUnitAtHexIndex(world.hexUnitHeads, index); v; v = NextUnitOnHex(*v)) {
            if (Has(v->unitFlags, kUnitNotEngineering) || v->ownerSlot != owner) continue;
            if (Has(v->confirmedOrder.orderWord, kOrderWordBusy)) continue;
            const UnitClass* c = UnitClassOf(*v);
            if (!c || !Has(c->classFlags, ClassFlag::engineer)) continue;
            work += v->quality * v->strength * v->readiness * std::max(0.0f, 1.0f - v->damage) * 0.02f;
        }
    }
    result.work = work;
    return result;
}

float EngineeringSupport(HexCoord at, std::uint8_t owner) {
    const float work = EngineersAround(at, owner).work;
    return work > 1.0f ? std::sqrt(work) : work;
}

float EngineeringFactor(float work) {
    const float factor = 1.0f + work;
    return factor > 1.0f ? std::sqrt(factor) : factor;
}

// ---- The step ----

FacilityStepResult RunDailyFacilityStep(const HexScanSite& site, Unit& unit) {
    World& world = TheWorld();
    const UnitClass* c = ClassNow(unit);
    if (!c || !site.hex || !site.region || !IsLive(unit)) return {};
    Facility f{world, TheFacilityStepServices(), site, *site.hex, *site.region, world.RegionAtSlot(unit.ownerSlot),
               unit, unit.ownerSlot};
    if (Has(unit.confirmedOrder.orderFlags, kOrderStandDown)) {
        // Taking a facility down is the unit code's work; what is left of it still produces.
        f.services.AdvanceDismantling(unit);
    } else {
        f.incomplete = unit.targetSize > unit.strength;
        f.counted = Has(unit.confirmedOrder.orderState, kOrderStateInactive) &&
                    Has(unit.confirmedOrder.orderFlags, kOrderQueuedAtComplex);
        f.reserveBuild = f.incomplete && f.counted;
        // Each stage reads the class the facility has by then: it may grow into a bigger city
        // class, and a held facility may fall apart (a destroyed facility has none).
        GrowCity(f, *c);
        ReleaseFromHold(f);
        if ((c = ClassNow(unit))) Build(f, *c);
        if ((c = ClassNow(unit))) PayUpkeep(f, *c);
        Count(f);
    }
    if ((c = ClassNow(unit))) Produce(f, *c);
    return LevelAndHexBits(unit);
}

// ---- The services ----

void FacilityStepServices::AdvanceDismantling(Unit& facility) { facility.AdvanceDismantling(); }
void FacilityStepServices::SetHoldFlag(Unit& unit, bool confirmed, bool on) { unit.SetHoldFlag(confirmed, on ? 1 : 0); }
void FacilityStepServices::CancelOrders(Unit& unit, bool confirmed) { unit.CancelOrders(confirmed); }
void FacilityStepServices::SetInactive(Unit& unit, bool confirmed, bool inactive) {
    unit.SetInactive(confirmed, inactive ? 1 : 0, 0);
}
void FacilityStepServices::DestroyFacility(Unit& facility) { facility.DestroyFacility(1); }

Unit* FacilityStepServices::BuildUnitAt(Region& owner, std::uint32_t classId, HexCoord at) {
    Unit* made = nullptr;
    owner.BuildAndPlaceUnits(classId, 1, at.Packed(), 0, 0, &made, 1);
    return made;
}

FacilityStepServices& TheFacilityStepServices() {
    FacilityStepServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedFacilityStepServices::ScopedFacilityStepServices(FacilityStepServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedFacilityStepServices::~ScopedFacilityStepServices() {
    CurrentServicesSlot().store(previous_, std::memory_order_release);
}

}  // namespace vt
