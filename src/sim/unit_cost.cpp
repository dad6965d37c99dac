/*
 * Turns a unit class, a size and an owner into build cost, material terms, money terms and upkeep.
 * A size of 0 stands for the class's default size, which comes from the market's table. Units
 * below that size pay more for each unit of strength in the build and money terms. The weighted
 * cost joins the owner's material prices with the money term, and upkeep is worked out from a
 * weighted cost that the caller passes in. Nothing is stored: the date, prices and regions are
 * read afresh from the world or handed in.
 */
#include "sim/unit_cost.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "regions/region.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_date.h"
#include "world/game_math.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint8_t kDoubledDefaultGroup = 12;
constexpr std::uint8_t kDoubledDefaultKind = 14;
constexpr float kLeastBuildCost = 2.0f;
constexpr float kTermBase = 0.09f;
constexpr float kYearlyCostRise = 0.1f;
constexpr std::int32_t kFirstCostedYear = 20;          // years after 1900
constexpr std::int32_t kFirstCostedFacilityYear = 95;
constexpr std::uint8_t kNavalCategory = 2;
constexpr std::uint8_t kSubmarineCategory = 3;
constexpr std::uint8_t kAmphibiousKind = 8;

// Only products 6, 9 and 10 have a cost in a class; any other gives 0, and with it a term of 0.
float MaterialCost(const UnitClass& c, int product) {
    switch (product) {
    case 6: return c.product6Cost;
    case 9: return c.materialA;
    case 10: return c.materialB;
    default: return 0.0f;
    }
}

float WorldPriceIndex(const WorldMarket* market) { return market ? market->wmrelrate : 1.0f; }

}  // namespace

float DefaultUnitSize(const UnitClass& c, const WorldMarket* market) {
    if (c.classFlags & UnitClass::ClassFlag::wholeUnits) return 1.0f;
    // Without a market, or with a kind beyond the table, the size is 1, so the lookups below stay
    // in range.
    if (!market || c.kind >= std::size(market->battstrdefault)) return 1.0f;
    if (c.group == kDoubledDefaultGroup && c.kind == kDoubledDefaultKind)
        return 2.0f * market->battstrdefault[kDoubledDefaultKind];
    return market->battstrdefault[c.kind];
}

namespace {

// The size a cost is counted for and the factor by which a unit below the default size pays more.
struct CostedSize {
    float s;
    float f;
};

CostedSize CostedSizeOf(const UnitClass& c, float size, const WorldMarket* market) {
    const float defaultSize = DefaultUnitSize(c, market);
    const float s = size != 0.0f ? size : defaultSize;
    // With a default of 4 and a size of 1, f is 2: a quarter of the size costs half as much as the
    // whole. A size of 0 takes the default and f 1, so nothing is divided.
    return {s, s < defaultSize ? std::sqrt(defaultSize / s) : 1.0f};
}

// Written so that a cost that isn't a number fails the comparison and becomes the least cost too.
float AtLeastLeastCost(float cost) { return cost >= kLeastBuildCost ? cost : kLeastBuildCost; }

}  // namespace

float UnitBuildCost(const UnitClass& c, float size, const WorldMarket* market) {
    const CostedSize z = CostedSizeOf(c, size, market);
    return AtLeastLeastCost(z.f * z.s * c.buildTime);
}

float UnitBuildCostSizeFirst(const UnitClass& c, float size, const WorldMarket* market) {
    const CostedSize z = CostedSizeOf(c, size, market);
    // The same product as UnitBuildCost in another order. Float rounding can make the last digits
    // differ, so the two aren't interchangeable where results must match exactly.
    return AtLeastLeastCost(z.s * c.buildTime * z.f);
}

float UnitMaterialTerm(const UnitClass& c, int product, float size, const WorldMarket* market) {
    const float cost = MaterialCost(c, product);
    // A class that uses none of the product pays nothing, not even the fixed 0.09.
    if (cost == 0.0f) return 0.0f;
    const float s = size != 0.0f ? size : DefaultUnitSize(c, market);
    float term = cost * s + kTermBase;
    const bool halved = c.category == kSubmarineCategory || (c.category == kNavalCategory && c.kind != kAmphibiousKind);
    // A cost of 2 at size 3 gives 6.09. For product 10 a submarine or a naval unit other than kind
    // 8 pays half, 3.045.
    if (product == 10 && halved) term *= 0.5f;
    return term;
}

namespace {

// The owner's wealth, or the world price index for slot 0 and a slot without a region.
float OwnerPrice(std::uint32_t ownerSlot) {
    const World& world = TheWorld();
    const Region* owner = ownerSlot != 0 ? world.RegionAtSlot(std::int32_t(ownerSlot)) : nullptr;
    return owner ? owner->wealthFactor : WorldPriceIndex(world.worldMarket);
}

}  // namespace

float UnitPriceFactor(const UnitClass& c, std::uint32_t ownerSlot) { return UnitPriceFactorAt(c, OwnerPrice(ownerSlot)); }

float UnitPriceFactorAt(const UnitClass& c, float price) {
    const World& world = TheWorld();
    const float worldPrice = WorldPriceIndex(world.worldMarket);
    const bool facility = (c.classFlags & UnitClass::ClassFlag::facility) != 0;
    const std::int32_t first = std::max<std::int32_t>(c.introYear, facility ? kFirstCostedFacilityYear : kFirstCostedYear);
    // Intro years count from 1900. In 2020 a class of year 60 has age 60 and factor 7; a facility
    // of the same year starts at 95, so its age is 25 and its factor 3.5. Before the first year
    // the age stays 0.
    const std::int32_t age = std::max(0, YearOfDay(world.simulation.currentDate) - 1900 - first);
    return price * (1.0f + kYearlyCostRise * float(age)) * worldPrice;
}

float UnitMoneyTerm(const UnitClass& c, float size, std::uint32_t ownerSlot) {
    return UnitMoneyTermAt(c, size, OwnerPrice(ownerSlot));
}

float UnitMoneyTermAt(const UnitClass& c, float size, float price) {
    if (c.baseCost == 0.0f) return 0.0f;
    const float defaultSize = DefaultUnitSize(c, TheWorld().worldMarket);
    const float s = size != 0.0f ? size : defaultSize;
    float base = c.baseCost * s + kTermBase;
    // With base cost 10, default size 4 and size 1, the base is 10.09 times 2, or 20.18, before
    // the price factor.
    if (s < defaultSize) base *= std::sqrt(defaultSize / s);
    return UnitPriceFactorAt(c, price) * base;
}

float UnitLinkLabourTerm(const UnitClass& c, std::uint32_t ownerSlot) {
    if (c.baseCost == 0.0f) return 0.0f;
    const float k = DefaultUnitSize(c, TheWorld().worldMarket);
    // This comes to the money term for a size of 1: a default size of 4 doubles it, and one of 1
    // or less leaves it unchanged.
    const float a = (c.baseCost + kTermBase) * (k > 1.0f ? std::sqrt(k) : 1.0f);
    return UnitPriceFactor(c, ownerSlot) * a;
}

float UnitMaterialCost(const UnitClass& c, const Region& owner) {
    const WorldMarket* market = TheWorld().worldMarket;
    const ProductRecord* products = owner.productRecords;
    return products[10].unitCost * UnitMaterialTerm(c, 10, 0.0f, market) +
           products[6].unitCost * UnitMaterialTerm(c, 6, 0.0f, market) +
           products[9].unitCost * UnitMaterialTerm(c, 9, 0.0f, market);
}

float UnitWeightedCost(const UnitClass& c, const Region& owner, bool missile) {
    // Materials of 3 and money of 5 give 4.45, or 0.445 for a missile.
    const float w = (UnitMaterialCost(c, owner) + UnitMoneyTerm(c, 0.0f, owner.slotIndex)) * 0.5f + 0.45f;
    return missile ? w * 0.1f : w;
}

float UnitUpkeep(const Unit& unit, float weightedCost, float defaultSize) {
    // A tenth of the weighted cost is due whatever the strength. With weighted cost 10, condition
    // 0 and half the default strength, the upkeep is 1 + 5 = 6. The default size passed in must
    // not be 0.
    return weightedCost * 0.1f + RootOrZero(unit.condition + 1.0f) * (weightedCost * unit.strength / defaultSize);
}

}  // namespace vt
