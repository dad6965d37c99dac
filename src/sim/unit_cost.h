// What a unit of a class costs to build: its default size and the build cost of a size. Unit
// creation, the rows of a scenario, research and the daily upkeep price units with these two, so
// that every machine gets the same figures.
#pragma once

namespace vt {

struct UnitClass;
struct WorldMarket;

// The size a unit of the class has by default: 1.0 for classes counted in whole units, else the
// world market's default for the class's kind (twice the kind-14 default for kind 14 of group 12).
// 1.0 without a market or for a kind outside its table.
float DefaultUnitSize(const UnitClass& unitClass, const WorldMarket* market);

// The build cost of a unit of `size` (the default size when 0): f x s x UnitClass::buildTime, where
// a unit smaller than the default pays more per unit of size (f = sqrt(default / s)); never below
// 2.0, which is also the cost of anything that does not give a number.
float UnitBuildCost(const UnitClass& unitClass, float size, const WorldMarket* market);

}  // namespace vt
