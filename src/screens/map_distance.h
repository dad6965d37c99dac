// The map distance the screens show between two hexes (the order distance of the units panel, the
// hex inspector's distance, the nearest construction unit of a map action, the link estimate).
//
// Every distance the screens show is the map's hex distance (HexDistance): columns apart, the
// seam crossed the short way on a wrapping map, rows counted in half rows between columns of
// different parity, the column parity of the first hex deciding on which side the extra half row
// lies, and the whole truncated toward zero. A routine that measures from a unit to a hex passes
// the unit's hex first; one that measures from the selected hex to the pointer passes the selected
// hex first. The result is scaled by `scale`: 1 for hex steps, MapHeader::hexScale for the map's
// distance units.
#pragma once

#include <cstdint>

#include "world/hex_geometry.h"

namespace vt {

// False, leaving `distance` alone, when either hex is (0, 0) (no hex: nothing to measure) or the
// map has no width; else the distance in steps times `scale`.
inline bool ShownHexDistance(const HexMapShape& map, HexCoord from, HexCoord to, std::int32_t scale,
                             std::int32_t& distance) {
    if (from == HexCoord() || to == HexCoord() || map.width <= 0) return false;
    distance = HexDistance(map, from, to) * scale;
    return true;
}

}  // namespace vt
