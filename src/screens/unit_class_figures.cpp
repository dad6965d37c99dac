#include "screens/unit_class_figures.h"

#include <algorithm>
#include <iterator>

#include "sim/facility_step.h"
#include "sim/unit_cost.h"
#include "units/combat_context.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/checked_table.h"
#include "world/data_tables.h"
#include "world/lookups.h"
#include "world/spotting_range.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kStatSlots = 4;
constexpr std::int32_t kKinds = 22;

// The stat ids shown for each military class, by slot.
constexpr std::int32_t kStatTable[kKinds][kStatSlots] = {
    {8, 9, 16, 20},  {5, 9, 3, 2},    {8, 9, 17, 19},  {9, 17, 3, 2},   {8, 9, 14, 34},  {5, 11, 12, 13},
    {5, 29, 3, 2},   {8, 9, 15, 29},  {10, 8, 9, 14},  {5, 11, 12, 34}, {8, 9, 12, 34},  {8, 9, 12, 34},
    {8, 9, 3, 34},   {5, 34, 3, 2},   {5, 29, 3, 2},   {5, 14, 15, 34}, {5, 32, 3, 2},   {5, 14, 15, 34},
    {5, 14, 15, 34}, {5, 28, 3, 2},   {5, 29, 3, 2},   {0, 0, 0, 0},
};

// Stat ids and their columns.
constexpr std::int32_t kStatSpeed = 2;
constexpr std::int32_t kStatMissileRange = 3;
constexpr std::int32_t kStatSensorRange = 5;
constexpr std::int32_t kFirstAttackStat = 8;
constexpr std::int32_t kLastAttackStat = 16;
constexpr std::int32_t kFirstDefenceStat = 17;
constexpr std::int32_t kLastDefenceStat = 20;
constexpr std::int32_t kStatCargo = 28;
constexpr std::int32_t kStatLift = 29;
constexpr std::int32_t kStatHosting = 32;
constexpr std::int32_t kStatPlaces = 34;
constexpr std::int32_t kStatAttackSum = 35;
constexpr std::int32_t kStatLandAttack = 36;
constexpr std::int32_t kStatAirAttack = 37;
constexpr std::int32_t kStatSeaAttack = 38;
// Stat 15 reads the fourth weapon range; the other attack stats one range for each three.
constexpr std::int32_t kStatFourthRange = 15;
constexpr std::int32_t kFourthRange = 3;

// A weapon's reach figure counts what its value has above this.
constexpr float kWeaponValueBase = 200.0f;
constexpr float kPriceBase = 0.9f;

float Attack(const UnitClass& c, int i) { return float(c.attackValues[i]); }

float AttackSum(const UnitClass& c, std::initializer_list<int> entries) {
    float sum = 0.0f;
    for (int i : entries) sum += Attack(c, i);
    return sum;
}

// Stat 35: the attack values a military class fights with.
float AttackSumOfKind(const World& world, const UnitClass& c, const Unit* unit) {
    switch (c.kind) {
        case 0: case 1: case 2: case 3: case 4: case 7: return AttackSum(c, {1, 0, 8});
        case 5: case 9: case 21: return AttackSum(c, {4, 3, 5});
        case 6: case 14: case 20: return ClassStatValue(world, c, kStatLift, unit);
        case 8: case 10: case 12: return AttackSum(c, {1, 0, 8, 2, 6});
        case 11: return AttackSum(c, {1, 0, 8, 2, 6, 3, 4});
        case 13: case 15: case 16: case 17: case 18: case 19: return AttackSum(c, {6, 3, 7});
        default: return 0.0f;
    }
}

// A figure per unit of strength: times the unit's strength, or the class factor without a unit.
float PerStrength(const UnitClass& c, float perUnit, const Unit* unit) {
    return perUnit * (unit ? SharedRead(unit->strength) : ClassFactor(c));
}

}  // namespace

float ClassFactor(const UnitClass& c) { return DefaultUnitSize(c, TheWorld().worldMarket); }

std::int32_t ClassStatId(const UnitClass& c, std::int64_t slot) {
    if (slot < 0 || slot >= kStatSlots || c.kind >= kKinds) return -1;
    return kStatTable[c.kind][slot];
}

float ClassStatValue(const World& world, const UnitClass& c, std::int32_t stat, const Unit* unit) {
    if (stat >= kFirstAttackStat && stat <= kLastAttackStat) return Attack(c, stat - kFirstAttackStat);
    if (stat >= kFirstDefenceStat && stat <= kLastDefenceStat) return float(c.defenceValues[stat - kFirstDefenceStat]);
    switch (stat) {
        case kStatSpeed: return float(c.speed);
        case kStatMissileRange: return MissileRangeShown(world, c);
        case kStatSensorRange: {
            const SpottingRecord* row = ClassWeaponRow(world, c, 0);
            return row ? ScaledSpottingRange(row->range, world.simulation, world.gameSetup.ruleFlags) : 0.0f;
        }
        case kStatCargo: return PerStrength(c, float(c.cargoCapacity), unit);
        case kStatLift: return PerStrength(c, c.liftCapacity, unit);
        case kStatHosting: return float(c.aircraftCapacity);
        case kStatPlaces: return float(CargoPlacesPerUnit(c));
        case kStatAttackSum: return AttackSumOfKind(world, c, unit);
        case kStatLandAttack: return AttackSum(c, {1, 0, 8});
        case kStatAirAttack: return AttackSum(c, {4, 3, 5});
        case kStatSeaAttack: return AttackSum(c, {6, 7});
        default: return 0.0f;
    }
}

const char* ClassStatSuffix(std::int32_t stat) {
    if (stat == kStatSpeed) return " km/h";
    if (stat == kStatMissileRange || stat == kStatSensorRange) return " km";
    return "";
}

float ClassStatRange(const World& world, const UnitClass& c, std::int32_t stat) {
    if (c.IsMissile()) return MissileRangeShown(world, c);
    if (stat < kFirstAttackStat || stat > kLastAttackStat) return 0.0f;
    const int index = stat == kStatFourthRange ? kFourthRange : (stat - kFirstAttackStat) / 3;
    const std::int32_t local = world.simulation.localSlot;
    // The local player's range technology raises what its area-fire weapons reach.
    return WeaponReach(world, std::uint8_t(local > 0 && local < kRegionSlots ? local : 0), c, index);
}

float MissileRangeShown(const World& world, const UnitClass& c) {
    return c.range * MissileRangeStretch(world, c);
}

const SpottingRecord* ClassWeaponRow(const World& world, const UnitClass& c, std::int64_t which) {
    const std::uint16_t* entry = CheckedEntry(c.sensors, which);
    return entry ? CheckedEntry(world.spottingRecords, *entry) : nullptr;
}

float ClassWeaponFigure(const World& world, const UnitClass& c, std::int32_t mode) {
    float best = 0.0f;
    for (int which = 0; which < int(std::size(c.sensors)); ++which) {
        const SpottingRecord* row = ClassWeaponRow(world, c, which);
        if (!row) continue;
        const float reach = ScaledSpottingRange(row->range, world.simulation, world.gameSetup.ruleFlags);
        float figure = reach;
        if (mode != 0) {
            const float value = float(row->strength);
            figure = reach != 0.0f && value > kWeaponValueBase ? 1.0f + reach * (value - kWeaponValueBase) / value : 0.0f;
        }
        best = std::max(best, figure);
    }
    return best;
}

float ClassPurchasePrice(const UnitClass& c, std::uint32_t slot) { return UnitMoneyTerm(c, 0.0f, slot) + kPriceBase; }

float ClassCostFigure(const UnitClass& c, std::int64_t which, std::uint32_t slot) {
    const WorldMarket* market = TheWorld().worldMarket;
    switch (which) {
        case 0: return UnitMoneyTerm(c, 0.0f, slot);
        case 1: return UnitMaterialTerm(c, 6, 0.0f, market);
        case 2: return UnitMaterialTerm(c, 9, 0.0f, market);
        case 3: return UnitMaterialTerm(c, 10, 0.0f, market);
        default: return 0.0f;
    }
}

float ClassDailyUpkeep(const UnitClass& c, std::uint32_t slot) {
    return FacilityCostsOf(c, std::uint8_t(slot < std::uint32_t(kRegionSlots) ? slot : 0)).dailyUpkeep;
}

float ClassYearlyUpkeep(const UnitClass& c, std::uint32_t slot, float strength) {
    return ActiveFacilityDayUpkeep(ClassDailyUpkeep(c, slot), strength) * 365.0f;
}

bool RegionCanBuildClass(const World& world, std::int64_t index, std::int32_t slot) {
    return RegionKnowsDesign(world, index, slot);
}

std::int64_t BuildableUpgradeOf(const World& world, const UnitClass& c, std::int32_t slot) {
    std::int64_t found = -1;
    std::int64_t next = c.successor;
    for (std::int32_t steps = 0; next != 0 && steps < kUnitClassCount; ++steps) {
        const UnitClass* row = UnitClassRowAt(world, next);
        if (!row) break;
        if (RegionCanBuildClass(world, next, slot)) found = next;
        next = row->successor;
    }
    return found;
}

}  // namespace vt
