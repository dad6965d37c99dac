#include "world/hex_geometry.h"

#include <gtest/gtest.h>

#include "world/map_header.h"

namespace vt {
namespace {

constexpr HexMapShape kFlat{96, 64, false};
constexpr HexMapShape kWrapping{96, 64, true};

TEST(HexGeometryTest, NeighboursFollowColumnParity) {
    // Odd columns sit half a hex lower: from (10, 10) south-east is (11, 10); from (11, 10) it is (12, 11).
    const HexCoord even(10, 10), odd(11, 10);
    const HexCoord fromEven[6] = {{9, 9}, {10, 9}, {11, 9}, {9, 10}, {10, 11}, {11, 10}};
    const HexCoord fromOdd[6] = {{10, 10}, {11, 9}, {12, 10}, {10, 11}, {11, 11}, {12, 11}};
    for (int d = 0; d < kHexDirectionCount; ++d) {
        EXPECT_EQ(HexNeighbour(kFlat, even, d), fromEven[d]) << "direction " << d;
        EXPECT_EQ(HexNeighbour(kFlat, odd, d), fromOdd[d]) << "direction " << d;
    }
}

TEST(HexGeometryTest, OppositeDirectionLeadsBack) {
    for (const HexCoord start : {HexCoord(10, 10), HexCoord(11, 10), HexCoord(0, 5), HexCoord(95, 5)}) {
        for (int d = 0; d < kHexDirectionCount; ++d) {
            const HexCoord there = HexNeighbour(kWrapping, start, d);
            ASSERT_NE(there, HexCoord());
            EXPECT_EQ(HexNeighbour(kWrapping, there, OppositeHexDirection(d)), start) << "direction " << d;
            EXPECT_EQ(HexDirectionTo(kWrapping, start, there), d);
        }
    }
    EXPECT_EQ(HexDirectionTo(kFlat, HexCoord(10, 10), HexCoord(12, 10)), kNoHexDirection);
}

TEST(HexGeometryTest, OffTheMapAndTheNoHexGiveNoHex) {
    // Off the north edge, off the west edge of a flat map, and every neighbour of (0, 0).
    EXPECT_EQ(HexNeighbour(kFlat, HexCoord(10, 0), 1), HexCoord());
    EXPECT_EQ(HexNeighbour(kFlat, HexCoord(0, 10), 3), HexCoord());
    EXPECT_EQ(HexNeighbour(kFlat, HexCoord(95, 63), 5), HexCoord());
    for (int d = 0; d < kHexDirectionCount; ++d) {
        EXPECT_EQ(HexNeighbour(kFlat, HexCoord(), d), HexCoord());
        EXPECT_EQ(HexNeighbour(kWrapping, HexCoord(), d), HexCoord());
    }
    EXPECT_EQ(HexNeighbour(kFlat, HexCoord(10, 10), 6), HexCoord());
    EXPECT_EQ(HexNeighbour(kFlat, HexCoord(10, 10), -1), HexCoord());
}

TEST(HexGeometryTest, NeighboursWrapOnlyOnWrappingMaps) {
    EXPECT_EQ(HexNeighbour(kWrapping, HexCoord(0, 10), 3), HexCoord(95, 10));
    EXPECT_EQ(HexNeighbour(kWrapping, HexCoord(95, 10), 5), HexCoord(0, 11));
    EXPECT_EQ(HexNeighbour(kFlat, HexCoord(95, 10), 5), HexCoord());
    // Only y leaves a wrapping map.
    EXPECT_EQ(HexNeighbour(kWrapping, HexCoord(0, 63), 4), HexCoord());
}

TEST(HexGeometryTest, DistanceCountsSteps) {
    struct Case {
        HexCoord a, b;
        HexMapShape map;
        std::int32_t distance;
    };
    const Case cases[] = {
        {{10, 10}, {10, 10}, kFlat, 0},
        {{10, 10}, {11, 10}, kFlat, 1},  // south-east of an even column
        {{10, 10}, {11, 9}, kFlat, 1},   // north-east
        {{10, 10}, {11, 11}, kFlat, 2},
        {{11, 10}, {10, 10}, kFlat, 1},  // north-west of an odd column
        {{11, 11}, {10, 10}, kFlat, 2},
        {{10, 10}, {10, 13}, kFlat, 3},
        {{10, 10}, {12, 12}, kFlat, 3},
        {{10, 10}, {20, 10}, kFlat, 10},
        {{10, 10}, {16, 7}, kFlat, 6},   // within the diagonal: columns alone decide
        // Beyond the diagonal between columns of different parity: the half row down an odd
        // column counts toward the rows that remain or against them.
        {{10, 10}, {11, 13}, kFlat, 4},
        {{11, 10}, {12, 12}, kFlat, 2},
        {{11, 12}, {12, 10}, kFlat, 3},
        {{1, 60}, {94, 2}, kWrapping, 60},
        {{2, 10}, {93, 10}, kFlat, 91},
        {{2, 10}, {93, 10}, kWrapping, 5},  // the short way round the seam
        {{0, 0}, {48, 0}, kWrapping, 48},   // half the width is not shortened
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexDistance(c.map, c.a, c.b), c.distance)
            << "(" << c.a.x << ", " << c.a.y << ") to (" << c.b.x << ", " << c.b.y << ")";
        EXPECT_EQ(HexDistance(c.map, c.b, c.a), c.distance) << "reversed";
    }
}

TEST(HexGeometryTest, DistanceOfANeighbourIsOne) {
    for (const HexCoord start : {HexCoord(10, 10), HexCoord(11, 10)})
        for (int d = 0; d < kHexDirectionCount; ++d)
            EXPECT_EQ(HexDistance(kFlat, start, HexNeighbour(kFlat, start, d)), 1) << "direction " << d;
}

TEST(HexGeometryTest, NamedHexesAlwaysWrapColumns) {
    // A flat map too: the rule for hexes a player or command names ignores the wrap flag.
    HexCoord west(std::uint16_t(-1), 5);
    ASSERT_TRUE(WrapHexArgument(kFlat, west));
    EXPECT_EQ(west, HexCoord(95, 5));
    HexCoord east(100, 5);
    ASSERT_TRUE(WrapHexArgument(kFlat, east));
    EXPECT_EQ(east, HexCoord(4, 5));
    HexCoord none;
    EXPECT_TRUE(WrapHexArgument(kFlat, none));
    EXPECT_EQ(none, HexCoord());

    HexCoord below(5, 64);
    EXPECT_FALSE(WrapHexArgument(kFlat, below));
    HexCoord anywhere(5, 5);
    EXPECT_FALSE(WrapHexArgument(HexMapShape{}, anywhere));
}

TEST(HexGeometryTest, ShapeComesFromTheHeader) {
    MapHeader header{};
    header.width = 96;
    header.height = 64;
    header.flags = kMapDrawnFromImage;
    EXPECT_FALSE(HexMapShape::Of(header).wrapsEastWest);
    header.flags |= kMapWrapsEastWest;
    const HexMapShape shape = HexMapShape::Of(header);
    EXPECT_TRUE(shape.wrapsEastWest);
    EXPECT_EQ(shape.IndexOf(HexCoord(3, 2)), 2 * 96 + 3);
}

}  // namespace
}  // namespace vt
