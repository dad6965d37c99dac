// The land test and the open-water test on a small map: a sea of 5 x 5 hexes with one island.
#include "world/hex_terrain.h"

#include <gtest/gtest.h>

#include <memory>

#include "world/hex.h"
#include "world/map_file.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kSea = 1;
constexpr int kLand = 2;
constexpr int kWidth = 5;

class HexTerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->terrainTypes[kSea].classValues[10] = 20;
        world_->terrainTypes[kLand].classValues[0] = 20;
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kWidth), 0);
        for (int i = 0; i < kWidth * kWidth; ++i) world_->hexes[i].SetTerrainIndex(kSea);
        At(2, 2).SetTerrainIndex(kLand);
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }
    Hex& At(int x, int y) { return world_->hexes[y * kWidth + x]; }
    bool OpenWater(int x, int y) { return IsOpenWaterHex(*world_, y * kWidth + x); }

    std::unique_ptr<World> world_;
};

TEST_F(HexTerrainTest, LandIsTerrainOfTheFirstMovementClassOrACityHex) {
    EXPECT_TRUE(IsLandHex(*world_, At(2, 2)));
    EXPECT_FALSE(IsLandHex(*world_, At(0, 0)));
    At(0, 0).hexFlags |= Hex::kUrban;
    EXPECT_TRUE(IsLandHex(*world_, At(0, 0)));
}

TEST_F(HexTerrainTest, OpenWaterHasNoLandAroundIt) {
    EXPECT_FALSE(OpenWater(2, 2));  // the island itself
    EXPECT_FALSE(OpenWater(2, 1));  // its northern neighbour is coast
    EXPECT_FALSE(OpenWater(3, 2));  // and so is its south-eastern one
    EXPECT_TRUE(OpenWater(4, 4));
    EXPECT_FALSE(IsOpenWaterHex(*world_, -1));
    EXPECT_FALSE(IsOpenWaterHex(*world_, kWidth * kWidth));
}

// A neighbour off the map is absent: the hex (0, 0), which stands for it, is not looked at, land
// or not.
TEST_F(HexTerrainTest, AnEdgeHexDoesNotTestTheCornerHexForItsMissingNeighbours) {
    At(0, 0).SetTerrainIndex(kLand);
    EXPECT_TRUE(OpenWater(4, 4));  // the corner hex is none of its neighbours
    EXPECT_TRUE(OpenWater(3, 0));  // neither is it of a top-row hex, whose northern ones are off the map
    EXPECT_TRUE(OpenWater(0, 4));
}

}  // namespace
}  // namespace vt
