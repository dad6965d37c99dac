/*
 * Takes the map's shape from its header and applies the neighbour rule one direction at a time,
 * for edge hexes and direction searches.
 */
#include "world/hex_geometry.h"

#include "world/hex.h"
#include "world/map_header.h"

namespace vt {

HexMapShape HexMapShape::Of(const MapHeader& header) {
    return HexMapShape{header.width, header.height, header.WrapsEastWest()};
}

void HexNeighbourIndices::OfEdgeHex(std::int32_t x, std::int32_t y, std::int32_t (&out)[kHexDirectionCount]) const {
    const HexCoord at{std::uint16_t(x), std::uint16_t(y)};
    for (int d = 0; d < kHexDirectionCount; ++d) out[d] = map_.IndexOf(HexNeighbour(map_, at, d));
}

int HexDirectionTo(const HexMapShape& map, HexCoord from, HexCoord to) {
    // Neighbours off the map are (0, 0) too, so without this test an edge hex would report a
    // direction to no hex.
    if (to == HexCoord()) return kNoHexDirection;
    for (int d = 0; d < kHexDirectionCount; ++d)
        if (HexNeighbour(map, from, d) == to) return d;
    return kNoHexDirection;
}

bool WrapHexArgument(const HexMapShape& map, HexCoord& at) {
    if (at == HexCoord()) return true;
    if (map.width <= 0 || at.y >= map.height) return false;
    // Column 65535 reads as -1 and becomes width - 1.
    at.x = std::uint16_t(WrapHexColumn(std::int16_t(at.x), map.width));
    return true;
}

}  // namespace vt
