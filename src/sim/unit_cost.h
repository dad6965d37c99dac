// What a unit of a class costs: its default size, the build cost of a size, and the terms every
// price and upkeep of a unit is made of (the three materials, the money, the weighted cost and the
// day's upkeep). Unit creation, the rows of a scenario, research, facilities, offers and the daily
// upkeep price units with these, so that every machine gets the same figures.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct Unit;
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
// The same cost multiplied in the other order, (s x UnitClass::buildTime) x f, as the construction
// that a hit complex takes back from the units being built at it is counted.
float UnitBuildCostSizeFirst(const UnitClass& unitClass, float size, const WorldMarket* market);

// The products a unit is built of besides money: 6, 9 and 10.
inline constexpr int kUnitMaterialProducts[3] = {6, 9, 10};

// A material term (T6, T9, T10) of a unit of `size` (the default size when 0): the class's cost in
// the product per unit of size times the size, + 0.09; 0 when the class uses none of it, and 0 for a
// product it is never built of. Ships and submarines take half the product 10 they would.
float UnitMaterialTerm(const UnitClass& unitClass, int product, float size, const WorldMarket* market);

// How dear money is for units of the class owned by the region in `ownerSlot`: the owner's wealth
// (the world price index for slot 0 or a slot without a region) x the world price index, + 10 % for
// every year the design has been in service (counted from 1920, or 1995 for facilities).
float UnitPriceFactor(const UnitClass& unitClass, std::uint32_t ownerSlot);
// The same factor with the owner's price given (`price` in place of the owner's wealth).
float UnitPriceFactorAt(const UnitClass& unitClass, float price);

// The money term (M) of a unit of `size` (the default size when 0) for the owner: the class's money
// cost at that size + 0.09, dearer per unit of size for a unit below the default size, at the
// owner's prices; 0 for a class that costs no money.
float UnitMoneyTerm(const UnitClass& unitClass, float size, std::uint32_t ownerSlot);
// The money term at the owner's price `price` (a sale values a unit at its region's price level).
float UnitMoneyTermAt(const UnitClass& unitClass, float size, float price);

// The labour term of a link (road or rail) class for the owner in `ownerSlot`: (the class's money
// cost + 0.09), times the root of the default size when that is above 1, at the owner's prices
// (UnitPriceFactor); 0 for a class that costs no money. The screens' estimates of link upkeep and
// link building price with it; unlike UnitMoneyTerm it does not scale the cost by the size.
float UnitLinkLabourTerm(const UnitClass& unitClass, std::uint32_t ownerSlot);
// What the material products of a unit of the class at its default size cost `owner` (products
// 10, 6 and 9 at the owner's unit costs, by UnitMaterialTerm).
float UnitMaterialCost(const UnitClass& unitClass, const Region& owner);
// The weighted cost (W) of a unit of the class at its default size, with the owner's cost factors
// of the material products; a tenth of it for a missile.
float UnitWeightedCost(const UnitClass& unitClass, const Region& owner, bool missile);

// The day's upkeep (U) of the unit whose weighted cost is `weightedCost`: a tenth of it, plus its
// share by strength over the class's default size, more for a unit in better repair.
float UnitUpkeep(const Unit& unit, float weightedCost, float defaultSize);

}  // namespace vt
