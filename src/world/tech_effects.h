// Technology effects. Each tech carries two effect codes with a value each: codes 1..127 scale the
// region's World::techEffects entry of that code by (1 + value), codes 200..231 set bit
// (code - 200) of Region::techFlags; other codes do nothing.
#pragma once

#include <cstdint>

#include "regions/slot_set.h"
#include "world/tech.h"

namespace vt {

inline constexpr int kFirstScaledEffect = 1;
inline constexpr int kFirstFlagEffect = 200;
inline constexpr int kFlagEffectCount = 32;

// Whether the region of `slot` knows the tech; a slot outside 0..255 knows nothing.
inline bool TechKnownBySlot(const Tech& tech, int slot) {
    return tech.knownBy.Has(slot);
}

}  // namespace vt
