// The tests of the map action modes at a hex, which the mode's click and the map's action-mode
// marker share.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Region;

// Whether the hex holds a live, active facility, not carried, whose class is a base that hosts
// units of the movement class of `classId`.
bool HexHasFacilityForClass(const Hex& hex, std::uint32_t classId);
// Whether ORDERS entry `order` may be given at the hex for the region (by the relation of the
// hex's owner, of its complex, or of the units it shows). No side effect.
bool IsOrderAvailableAtHex(const Region& region, const Hex& hex, std::int32_t order);

}  // namespace vt
