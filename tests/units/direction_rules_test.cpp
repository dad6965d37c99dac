#include "units/direction_rules.h"

#include <gtest/gtest.h>

#include "world/hex_geometry.h"

namespace vt {
namespace {

TEST(DirectionRules, FacingSectorsAndTheirBounds) {
    struct Case {
        float facing;
        int direction;
    };
    const Case cases[] = {
        {0.0f, 1},    {0.52f, 1},  {0.53f, 2},  {-0.1f, 1},  {1.5707960f, 5}, {1.57f, 2},
        {2.6f, 5},    {3.0f, 4},   {4.0f, 3},   {4.7123890f, 0}, {5.7f, 0},   {5.7595868f, 1},
        {-3.0f, 4},   {kFacingSectorBounds[0], 2},
    };
    for (const Case& c : cases) EXPECT_EQ(FacingDirection(c.facing), c.direction) << c.facing;
}

TEST(DirectionRules, DirectionsAroundMatchTheRetreatTable) {
    const int expected[6][6] = {
        {0, 1, 3, 2, 4, 5}, {1, 2, 0, 5, 3, 4}, {2, 5, 1, 4, 0, 3},
        {3, 4, 0, 5, 1, 2}, {4, 5, 3, 2, 0, 1}, {5, 2, 4, 1, 3, 0},
    };
    for (int r = 0; r < 6; ++r) {
        int order[6];
        DirectionsAround(r, order);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(order[i], expected[r][i]) << "r " << r << " i " << i;
    }
}

TEST(DirectionRules, DirectionTowardAUnitByOffsets) {
    HexMapShape flat{100, 50, false};
    HexMapShape round{100, 50, true};
    struct Case {
        const HexMapShape* map;
        int x0, y0, x1, y1, direction;
    };
    const Case cases[] = {
        {&flat, 10, 10, 10, 10, 4},  // same hex
        {&flat, 10, 10, 10, 5, 1},   // straight up
        {&flat, 10, 10, 10, 14, 4},  // straight down
        {&flat, 10, 10, 5, 8, 0},    // upper left
        {&flat, 10, 10, 15, 8, 2},   // upper right
        {&flat, 10, 10, 5, 12, 3},   // lower left
        {&flat, 10, 10, 15, 12, 5},  // lower right
        {&flat, 11, 10, 11, 11, 4},  // odd column: the row below counts as level (e = 0)
        {&flat, 2, 10, 97, 8, 2},    // no seam: far to the right
        {&round, 2, 10, 97, 8, 0},   // across the seam: just to the left
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectionTowardUnit(*c.map, c.x0, c.y0, c.x1, c.y1), c.direction)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

}  // namespace
}  // namespace vt
