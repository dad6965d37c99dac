#include "units/direction_rules.h"

#include "world/hex_geometry.h"

namespace vt {

int FacingDirection(float facing) {
    const float f = facing < 0.0f ? facing + kFacingFullTurn : facing;
    if (f < kFacingSectorBounds[0] || f >= kFacingNorthUpperBound) return 1;
    if (f < kFacingSectorBounds[1]) return 2;
    if (f < kFacingSectorBounds[2]) return 5;
    if (f < kFacingSectorBounds[3]) return 4;
    if (f < kFacingSectorBounds[4]) return 3;
    return 0;
}

int NeighbourSearchDirection(float facing, int i) {
    constexpr int kTurns[kNeighbourSearchHexes] = {0, 0, 1, -1, 2, -2, 3};
    constexpr float kSixtyDegrees = 1.0471976f;
    float a = facing + float(kTurns[i]) * kSixtyDegrees;
    if (a > kFacingFullTurn) a = a - kFacingFullTurn;
    else if (a < 0.0f) a = a + kFacingFullTurn;
    // FacingDirection adds a turn once more to an angle still negative.
    return FacingDirection(a);
}

void DirectionsAround(int direction, int (&order)[6]) {
    for (int i = 0; i < 6; ++i) {
        int c = (i & 1) == 0 ? direction - i / 2 : direction + 1 + i / 2;
        if (c < 0) c += 6;
        if (c > 5) c -= 6;
        // The numbering runs 0-1-2 along the top and 3-4-5 along the bottom, so turning past the
        // east or west side mirrors the number into the other row.
        if (direction < 3 && c > 2) c = 8 - c;
        else if (direction > 2 && c < 3) c = 2 - c;
        order[i] = c;
    }
}

int DirectionTowardUnit(const HexMapShape& map, std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                        std::int32_t toY) {
    const std::int32_t e = fromY + (fromX & 1) - toY;
    std::int32_t dx = fromX - toX;
    if (map.wrapsEastWest && map.width > 0) {
        const std::int32_t half = map.width / 2;
        while (dx > half) dx -= map.width;
        while (dx < -half) dx += map.width;
    }
    const std::int32_t absDx = dx < 0 ? -dx : dx;
    const std::int32_t halfE = e / 2;
    if (absDx > (halfE < 0 ? -halfE : halfE)) {
        if (e > 0) return dx > 0 ? 0 : 2;
        return dx > 0 ? 3 : 5;
    }
    return e > 0 ? 1 : 4;
}

}  // namespace vt
