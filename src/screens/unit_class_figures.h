// The figures the screens show of a unit class: the values and ranges of its statistics (the stat
// ids of the design panels are ShownStatisticOfKind), its prices and cost terms, its weapon ranges,
// whether a region can build it or one of its upgrades, and the day's figures of a unit of it.
// The price and upkeep terms are those the game charges with (sim/unit_cost.h, sim/facility_step.h);
// nothing here prices a unit another way. Window thread; the run-time counters of a class and the
// figures of a unit, which the simulation thread rewrites, are read whole (`LocalClassCounter`,
// `SharedRead`).
#pragma once

#include "screens/display/shared_read.h"

#include <atomic>
#include <cstdint>

namespace vt {

class World;
struct Region;
struct SpottingRecord;
struct Unit;
struct UnitClass;


// The class factor: the default size of a unit of the class (1 for classes counted in whole units).
float ClassFactor(const UnitClass& unitClass);

// ---- Statistics by military class ----
// The stat ids a design panel shows for a class are ShownStatisticOfKind (units/class_figures.h).

// The value of stat `stat` of the class, for `unit` (of the class) or, without one, for a unit of
// the default size: ClassStatisticValue, but for a sensor row outside the table (0); 0 for a stat
// without a value.
float ClassStatValue(const World& world, const UnitClass& unitClass, std::int32_t stat, const Unit* unit);
// The suffix the stat's value is shown with (" km/h", " km"), "" for none.
const char* ClassStatSuffix(std::int32_t stat);
// The range that goes with stat `stat`: the weapon range of column 36 that the stat's attack values
// reach (stretched by the map's hex size, raised by the local region's range technology), a missile
// class's own range; 0 for a stat without one.
float ClassStatRange(const World& world, const UnitClass& unitClass, std::int32_t stat);

// A missile class's range (column 29), shortened on large hexes below 1000 unless the rule
// nomisrangemult is on: the class statistics' figure (ClassStatisticValue), so a class's shown range
// is the one its statistics row compares (the fuel rule's stretch, MissileRangeStretch, groups the
// same curve apart and may differ in the last place).
float MissileRangeShown(const World& world, const UnitClass& unitClass);

// The sensor or weapon row that entry `which` (0, 1) of the class's column 20 names, or null for a
// row outside the table.
const SpottingRecord* ClassWeaponRow(const World& world, const UnitClass& unitClass, std::int64_t which);
// The weapon figure of code `mode`: 0 the longer of the two weapons' ranges; any other mode the
// larger of the two weapons' reach figures 1 + R x (v - 200) / v (0 for a weapon of value 200 or
// less, or of no range).
float ClassWeaponFigure(const World& world, const UnitClass& unitClass, std::int32_t mode);

// ---- Prices ----

// What a unit of the class costs the region in `slot` to buy (its money term + 0.9).
float ClassPurchasePrice(const UnitClass& unitClass, std::uint32_t slot);
// Cost figure `which` of the class for the region in `slot`: 0 the money term, 1 product 6, 2
// product 9, 3 product 10 per unit of the default size; 0 outside 0..3.
float ClassCostFigure(const UnitClass& unitClass, std::int64_t which, std::uint32_t slot);
// The daily upkeep rate of a facility of the class at the prices of the region in `slot`
// (FacilityCostsOf): 0 for a class that needs none.
float ClassDailyUpkeep(const UnitClass& unitClass, std::uint32_t slot);
// The yearly upkeep of a facility of the class and `strength`, at the prices of the region in
// `slot` (what the day's facility walk charges an active one, for a year).
float ClassYearlyUpkeep(const UnitClass& unitClass, std::uint32_t slot, float strength);

// ---- Availability ----

// Whether the region in `slot` can build class `index` (a design it knows; class 0 always).
bool RegionCanBuildClass(const World& world, std::int64_t index, std::int32_t slot);
// The last class of the upgrade chain that starts at the class's successor which the region in
// `slot` can build, or -1 for none. A chain that loops ends after as many steps as there are classes.
std::int64_t BuildableUpgradeOf(const World& world, const UnitClass& unitClass, std::int32_t slot);

}  // namespace vt
