#include "world/hex_geometry.h"

#include <cstdlib>

#include "world/float_convert.h"
#include "world/hex.h"
#include "world/map_header.h"

namespace vt {

HexMapShape HexMapShape::Of(const MapHeader& header) {
    return HexMapShape{header.width, header.height, header.WrapsEastWest()};
}

HexCoord HexNeighbour(const HexMapShape& map, HexCoord at, int direction) {
    if (at == HexCoord() || direction < 0 || direction >= kHexDirectionCount || map.width <= 0) return HexCoord();
    const HexStep step = HexNeighbourStep(at.x, direction);
    std::int32_t x = std::int32_t(at.x) + step.dx;
    const std::int32_t y = std::int32_t(at.y) + step.dy;
    if (map.wrapsEastWest) x = WrapHexColumn(x, map.width);
    if (!map.Contains(x, y)) return HexCoord();
    return HexCoord(std::uint16_t(x), std::uint16_t(y));
}

void HexNeighbourIndices::OfEdgeHex(std::int32_t x, std::int32_t y, std::int32_t (&out)[kHexDirectionCount]) const {
    const HexCoord at{std::uint16_t(x), std::uint16_t(y)};
    for (int d = 0; d < kHexDirectionCount; ++d) out[d] = map_.IndexOf(HexNeighbour(map_, at, d));
}

int HexDirectionTo(const HexMapShape& map, HexCoord from, HexCoord to) {
    if (to == HexCoord()) return kNoHexDirection;
    for (int d = 0; d < kHexDirectionCount; ++d)
        if (HexNeighbour(map, from, d) == to) return d;
    return kNoHexDirection;
}

// Rows are counted in half hexes between columns of different parity, because odd columns sit half
// a hex lower; every column step then covers half a row for free.
std::int32_t HexDistance(const HexMapShape& map, HexCoord a, HexCoord b) {
    const std::int32_t x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    std::int32_t dx = std::abs(x1 - x0);
    if (map.wrapsEastWest && dx > map.width / 2) dx = map.width - dx;
    float dy = float(std::abs(y1 - y0));
    if ((x0 + x1) & 1) {
        dy = dy - 0.5f;
        if (dy < 0.0f) dy = -dy;
        const bool x0Odd = (x0 & 1) != 0;
        if ((x0Odd && y1 < y0) || (!x0Odd && y1 > y0)) dy += 1.0f;
    }
    float beyondDiagonal = dy - 0.5f * float(dx);
    if (beyondDiagonal < 0.0f) beyondDiagonal = 0.0f;
    return TruncateToInt32(float(dx) + beyondDiagonal);
}

bool WrapHexArgument(const HexMapShape& map, HexCoord& at) {
    if (at == HexCoord()) return true;
    if (map.width <= 0 || at.y >= map.height) return false;
    at.x = std::uint16_t(WrapHexColumn(std::int16_t(at.x), map.width));
    return true;
}

}  // namespace vt
