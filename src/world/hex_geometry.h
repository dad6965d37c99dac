// The geometry of the hex map, in one place: directions and neighbours, hex distance, and the two
// rules for columns that leave the map.
//
// Hexes are addressed by column x and row y; odd columns sit half a hex lower than even ones.
// Directions: 0 north-west, 1 north, 2 north-east, 3 south-west, 4 south, 5 south-east, so that
// 5 - d is the opposite of d. The hex (0, 0) stands for "no hex" throughout the game: a neighbour
// off the map is (0, 0), and so is every neighbour of (0, 0) itself.
//
// Columns wrap in two ways. Neighbours and distances wrap east-west only on a map whose flags ask
// for it; a hex that a player or a command names (selection, hover, command arguments) always has
// its x wrapped onto the map, whatever the flags say.
#pragma once

#include <cstdint>

#include "world/containers.h"
#include "world/hex.h"  // WrapHexColumn

namespace vt {

struct MapHeader;

inline constexpr int kHexDirectionCount = 6;
// A direction that leads nowhere (a link end without a neighbour).
inline constexpr int kNoHexDirection = 6;

constexpr int OppositeHexDirection(int direction) { return 5 - direction; }

struct HexStep {
    std::int8_t dx;
    std::int8_t dy;
};

// The step from a hex in column x to its neighbour in direction 0..5.
constexpr HexStep HexNeighbourStep(std::int32_t x, int direction) {
    constexpr HexStep kEvenColumn[kHexDirectionCount] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 1}, {1, 0}};
    constexpr HexStep kOddColumn[kHexDirectionCount] = {{-1, 0}, {0, -1}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    return (x & 1) ? kOddColumn[direction] : kEvenColumn[direction];
}

// What the geometry needs of a map: its size and whether it wraps east-west.
struct HexMapShape {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool wrapsEastWest = false;

    static HexMapShape Of(const MapHeader& header);

    bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= 0 && x < width && y >= 0 && y < height;
    }
    // Index into the hex arrays of a hex on the map.
    std::int32_t IndexOf(HexCoord at) const { return std::int32_t(at.y) * width + at.x; }
};

// The neighbour of `at` in direction 0..5: (0, 0) when it lies off the map, when `at` is (0, 0)
// or when the direction is not 0..5. On a wrapping map only y can leave it and x is wrapped.
// Inline: the minute update's step and target rules ask for neighbours by the million.
inline HexCoord HexNeighbour(const HexMapShape& map, HexCoord at, int direction) {
    if (at == HexCoord() || direction < 0 || direction >= kHexDirectionCount || map.width <= 0) return HexCoord();
    const HexStep step = HexNeighbourStep(at.x, direction);
    std::int32_t x = std::int32_t(at.x) + step.dx;
    const std::int32_t y = std::int32_t(at.y) + step.dy;
    if (map.wrapsEastWest) x = WrapHexColumn(x, map.width);
    if (!map.Contains(x, y)) return HexCoord();
    return HexCoord(std::uint16_t(x), std::uint16_t(y));
}

// The same neighbours by index into the hex arrays, for passes that visit many hexes: index 0 (the
// hex (0, 0)) wherever HexNeighbour gives (0, 0). Hexes away from the map's edges take a fixed
// step per direction; only edge hexes go through HexNeighbour.
class HexNeighbourIndices {
public:
    explicit HexNeighbourIndices(const HexMapShape& map) : map_(map) {
        for (int parity = 0; parity < 2; ++parity) {
            for (int d = 0; d < kHexDirectionCount; ++d) {
                const HexStep step = HexNeighbourStep(parity, d);
                innerSteps_[parity][d] = std::int32_t(step.dy) * map.width + step.dx;
            }
        }
    }

    // The six neighbours, in direction order, of the hex at (x, y) on the map, whose index is
    // y x width + x.
    void Of(std::int32_t x, std::int32_t y, std::int32_t index, std::int32_t (&out)[kHexDirectionCount]) const {
        if (x > 0 && x < map_.width - 1 && y > 0 && y < map_.height - 1) {
            const std::int32_t* steps = innerSteps_[x & 1];
            for (int d = 0; d < kHexDirectionCount; ++d) out[d] = index + steps[d];
            return;
        }
        OfEdgeHex(x, y, out);
    }

private:
    void OfEdgeHex(std::int32_t x, std::int32_t y, std::int32_t (&out)[kHexDirectionCount]) const;

    HexMapShape map_;
    std::int32_t innerSteps_[2][kHexDirectionCount] = {};
};

// The direction 0..5 in which `to` is a neighbour of `from` (under the neighbour rule above), or
// kNoHexDirection when it is none.
int HexDirectionTo(const HexMapShape& map, HexCoord from, HexCoord to);

// The number of hex steps between two hexes, going round the east-west seam on a wrapping map.
// Rows are counted in half hexes between columns of different parity, because odd columns sit half
// a hex lower; every column step then covers half a row for free. The count is kept in half rows
// as an integer: every intermediate value is a whole number of half rows, so this is exactly the
// distance worked out in fractions of a row and truncated.
inline std::int32_t HexDistance(const HexMapShape& map, HexCoord a, HexCoord b) {
    const std::int32_t x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    std::int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    if (map.wrapsEastWest && dx > map.width / 2) dx = map.width - dx;
    std::int32_t halfRows = 2 * (y1 > y0 ? y1 - y0 : y0 - y1);
    if ((x0 + x1) & 1) {
        halfRows = halfRows > 0 ? halfRows - 1 : 1;
        const bool x0Odd = (x0 & 1) != 0;
        if ((x0Odd && y1 < y0) || (!x0Odd && y1 > y0)) halfRows += 2;
    }
    const std::int32_t beyondDiagonal = halfRows > dx ? halfRows - dx : 0;  // in half rows
    return (2 * dx + beyondDiagonal) / 2;  // toward zero, as the truncation was (a column off the map)
}

// The rule for a hex a player or a command names: x (read as a signed 16-bit column) is wrapped
// onto the map whatever its flags say; false when there is no map or y lies off it. (0, 0) stays
// (0, 0) and is accepted.
bool WrapHexArgument(const HexMapShape& map, HexCoord& at);

}  // namespace vt
