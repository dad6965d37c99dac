#include "sim/unit_cost.h"

#include <cmath>
#include <iterator>

#include "sim/world_market.h"
#include "units/unit_class.h"

namespace vt {

namespace {

constexpr std::uint8_t kDoubledDefaultGroup = 12;
constexpr std::uint8_t kDoubledDefaultKind = 14;
constexpr float kLeastBuildCost = 2.0f;

}  // namespace

float DefaultUnitSize(const UnitClass& c, const WorldMarket* market) {
    if (c.classFlags & UnitClass::ClassFlag::wholeUnits) return 1.0f;
    if (!market || c.kind >= std::size(market->battstrdefault)) return 1.0f;
    if (c.group == kDoubledDefaultGroup && c.kind == kDoubledDefaultKind)
        return 2.0f * market->battstrdefault[kDoubledDefaultKind];
    return market->battstrdefault[c.kind];
}

float UnitBuildCost(const UnitClass& c, float size, const WorldMarket* market) {
    const float defaultSize = DefaultUnitSize(c, market);
    const float s = size != 0.0f ? size : defaultSize;
    const float f = s < defaultSize ? std::sqrt(defaultSize / s) : 1.0f;
    const float cost = f * s * c.buildTime;
    return cost >= kLeastBuildCost ? cost : kLeastBuildCost;
}

}  // namespace vt
