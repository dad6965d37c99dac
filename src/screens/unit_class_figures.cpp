/*
 * Turns a unit class record into the numbers and suffixes the screens print, mostly by forwarding
 * to the shared class, cost and range formulas. A stat id steers ClassStatValue, ClassStatSuffix
 * and ClassStatRange, while sensor lookups pass through ClassWeaponRow, whose null result the
 * callers turn into a zero or a skipped entry. The code changes neither World nor a class.
 * ClassFactor and ClassCostFigure take the market from TheWorld() rather than from a parameter.
 */
#include "screens/unit_class_figures.h"

#include <algorithm>
#include <iterator>

#include "sim/facility_step.h"
#include "sim/unit_cost.h"
#include "units/class_figures.h"
#include "units/combat_context.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/checked_table.h"
#include "world/data_tables.h"
#include "world/lookups.h"
#include "world/spotting_range.h"
#include "world/world.h"

namespace vt {

namespace {

// Stat ids: the speed and the two ranges shown with a unit, and the attack stats.
constexpr std::int32_t kStatSpeed = 2;
constexpr std::int32_t kStatMissileRange = 3;
constexpr std::int32_t kStatSensorRange = 5;
constexpr std::int32_t kFirstAttackStat = 8;
constexpr std::int32_t kLastAttackStat = 16;
// Stat 15 reads the fourth weapon range; the other attack stats one range for each three.
constexpr std::int32_t kStatFourthRange = 15;
constexpr std::int32_t kFourthRange = 3;

// A weapon's reach figure counts what its value has above this.
constexpr float kWeaponValueBase = 200.0f;
constexpr float kPriceBase = 0.9f;

}  // namespace

float ClassFactor(const UnitClass& c) { return DefaultUnitSize(c, TheWorld().worldMarket); }

float ClassStatValue(const World& world, const UnitClass& c, std::int32_t stat, const Unit* unit) {
    // A sensor row outside the table has no range (the record counts the map's stretch of none).
    if (stat == kStatSensorRange && !ClassWeaponRow(world, c, 0)) return 0.0f;
    return ClassStatisticValue(world, stat, c, unit ? SharedRead(unit->strength) : ClassFactor(c));
}

const char* ClassStatSuffix(std::int32_t stat) {
    if (stat == kStatSpeed) return " km/h";
    if (stat == kStatMissileRange || stat == kStatSensorRange) return " km";
    return "";
}

float ClassStatRange(const World& world, const UnitClass& c, std::int32_t stat) {
    // Tested before the stat id, so a missile class gives its own range for every stat, even one
    // outside the attack stats.
    if (c.IsMissile()) return MissileRangeShown(world, c);
    if (stat < kFirstAttackStat || stat > kLastAttackStat) return 0.0f;
    // Integer division groups the stats: 8 to 10 read range 0, 11 to 13 range 1, 14 and 16 range
    // 2. Stat 12 gives (12 - 8) / 3 = 1.
    const int index = stat == kStatFourthRange ? kFourthRange : (stat - kFirstAttackStat) / 3;
    const std::int32_t local = world.simulation.localSlot;
    // The local player's range technology raises what its area-fire weapons reach.
    return WeaponReach(world, std::uint8_t(local > 0 && local < kRegionSlots ? local : 0), c, index);
}

float MissileRangeShown(const World& world, const UnitClass& c) {
    return ClassStatisticValue(world, kStatMissileRange, c, 0.0f);
}

const SpottingRecord* ClassWeaponRow(const World& world, const UnitClass& c, std::int64_t which) {
    // Two checked steps: `which` must fall inside the class's sensors, and the value stored there
    // must fall inside the spotting table.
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
            // A range of 50 with value 400 gives 1 + 50 * 200 / 400 = 26. The value test also
            // keeps the divisor above zero.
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
    // The range check comes before the narrowing to eight bits; otherwise a large slot could wrap
    // onto another region. A slot out of range is priced as slot 0.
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
        // Each buildable class overwrites the last, and one that cannot be built does not stop the
        // walk: if only the first and third successors are buildable, the third is returned.
        if (RegionCanBuildClass(world, next, slot)) found = next;
        next = row->successor;
    }
    return found;
}

}  // namespace vt
