// The direction rules every piece of unit code shares: which hex direction a facing points into,
// the order in which a unit tries the six directions around a chosen one, and the direction from
// one hex toward a unit. Directions are those of the hex neighbour rule (world/hex_geometry.h):
// 0 north-west, 1 north, 2 north-east, 3 south-west, 4 south, 5 south-east; 5 - d is opposite d.
#pragma once

#include <cstdint>

namespace vt {

struct HexMapShape;

// The sector bounds of a facing, radians clockwise from north. The stored bounds sit a little off
// the exact multiples of pi / 6 (the first is slightly above), and every machine must land on the
// same side of them: compare 32-bit floats against exactly these values.
inline constexpr float kFacingFullTurn = 6.2831855f;
inline constexpr float kFacingSectorBounds[5] = {0.5235990f, 1.5707960f, 2.6179941f, 3.6651909f, 4.7123890f};
inline constexpr float kFacingNorthUpperBound = 5.7595868f;
// The bearing of each hex direction 0..5, radians clockwise from north.
inline constexpr float kHexDirectionBearings[6] = {5.2359872f, 0.0f, 1.0471970f, 4.1887898f, 3.1415927f, 2.0943949f};

// A ship or aircraft set down at a facility in slot `slot` faces along that side of the hex: true
// and `facing` set for an edge slot 0..5; the complex (6), no slot (0xFF) or any other value
// leaves `facing` as it was and gives false.
inline bool FaceAlongFacilitySlot(std::uint8_t slot, float& facing) {
    if (slot >= 6) return false;
    facing = kHexDirectionBearings[slot];
    return true;
}

// The hex direction a facing points into (a negative facing counts from a full turn): 1 from
// 330 to 30 degrees, then 2, 5, 4, 3 and 0 clockwise, sixty degrees each.
int FacingDirection(float facing);

// The hexes a unit looks at for an enemy beside it: its own hex (0), then the six neighbours by
// their turn from the facing in sixty-degree steps: ahead, right, left, right and left again,
// behind (1..6).
inline constexpr int kNeighbourSearchHexes = 7;
// The direction of neighbour search hex i (1..6) of a unit facing `facing`.
int NeighbourSearchDirection(float facing, int i);

// The six directions in the order a unit tries them around `direction` (0..5): that direction,
// the two sixty degrees to either side, the two a hundred and twenty degrees away, the opposite.
void DirectionsAround(int direction, int (&order)[6]);

// The direction from the hex (fromX, fromY) toward a unit standing at (toX, toY), by their column
// and row offsets (not the bearing): 0 or 2 to the upper left or right, 3 or 5 to the lower left
// or right, 1 straight up, 4 straight down or on the same hex. The column offset is taken round
// the seam on a wrapping map.
int DirectionTowardUnit(const HexMapShape& map, std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                        std::int32_t toY);

}  // namespace vt
