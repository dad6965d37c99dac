// The weapon ranges of a unit as the special-queue updates read them.
#include <algorithm>

#include "units/combat_context.h"
#include "units/unit.h"
#include "world/lookups.h"
#include "world/float_convert.h"
#include "world/world.h"

namespace vt {

float Unit::EffectiveRange(int category) const {
    const UnitClass* c = UnitClassOf(*this);
    if (!c) return 0.0f;
    return WeaponReach(TheWorld(), ownerSlot, *c, category);
}

// Takes the greatest reach over categories 0 to 3, starting from 0, so a unit without a class gets
// 0.
float Unit::LongestEffectiveRange() const {
    float longest = 0.0f;
    for (int q = 0; q < 4; ++q) longest = std::max(longest, EffectiveRange(q));
    return longest;
}

// Drops the fraction, then adds one: a reach of 25 at a hexScale of 10 gives 3, and a reach of 0
// still gives 1.
std::int32_t Unit::RangeInHexes(int category) const {
    const World& world = TheWorld();
    return TruncateToInt32(EffectiveRange(category) / float(world.mapHeader.hexScale)) + 1;
}

}  // namespace vt
