// The population spread of a new game on small hand-made maps: which hexes take people, the
// weights with their jitter from the shift register, the population word's encoding (also for
// values the word cannot hold) and what the regions are left with.
#include "sim/population_spread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr int kWidth = 4;

// A 4 x 2 map of land nobody owns.
class PopulationSpreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, 2), 0);
        for (int i = 0; i < 2 * kWidth; ++i) world_->hexes[i].SetTerrainIndex(kLand);
        world_->terrainTypes[kWater].terrainFlags = TerrainType::TerrainFlag::water;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    // A region as the launch prepares it: `left` people still to place, `reference` in all.
    Region& AddRegion(int slot, float left, float reference) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        region->population = left;
        region->refpopulation = reference;
        region->mapPopulation = reference - left;
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        if (slot > world_->simulation.regionCount) world_->simulation.regionCount = slot;
        return *region;
    }

    Hex& Own(int index, int owner, std::uint8_t level, int terrain = kLand) {
        Hex& hex = world_->hexes[index];
        hex.ownerSlot = std::uint8_t(owner);
        hex.spreadLevel = level;
        hex.SetTerrainIndex(terrain);
        return hex;
    }
    HexWord& Word(int index) { return world_->hexPopulation[index]; }

    ScopedGameFloatingPointMode fpMode_;
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

// One eligible hex takes the whole share: the word 0x1115 (69,952) and 30,000 more give 99,952,
// shifted once to 6,247, cut to 6,244 and stored with exponent 1.
TEST_F(PopulationSpreadTest, ShareIsAddedToTheMapsPeopleAndEncoded) {
    Region& region = AddRegion(1, 30000.0f, 200000.0f);
    Own(5, 1, 40);
    Word(5).population = 0x1115;

    DistributePopulationToHexes();

    EXPECT_EQ(Word(5).population, 0x1865);
    EXPECT_EQ(Word(5).Population(), 99904u);
    EXPECT_EQ(region.population, 0.0f);
    EXPECT_EQ(region.mapPopulation, 200000.0f);
}

// Values of 2^28 and more do not fit even after three shifts: they are stored as the largest word
// (268,419,072 people), also past 2^32, where the low 32 bits alone would look like a small value.
TEST_F(PopulationSpreadTest, TooManyPeopleForTheWordSaturate) {
    struct Case {
        float share;
        std::uint16_t word;
    } cases[] = {
        {2.6e8f, 0xF7F7},          // still fits: 260,000,000 >> 12 = 63,476, exponent 3
        {268435456.0f, 0xFFFF},    // 2^28
        {3.0e8f, 0xFFFF},
        {4.5e9f, 0xFFFF},          // past 2^32
        {1.0e30f, 0xFFFF},
    };
    Region& region = AddRegion(1, 0.0f, 0.0f);
    Own(2, 1, 10);
    for (const Case& c : cases) {
        Word(2).population = 0;
        region.population = c.share;
        region.hexWeightSum = 0.0f;
        DistributePopulationToHexes();
        EXPECT_EQ(Word(2).population, c.word) << c.share;
    }
}

// Region 1 owns a developed hex of each kind that takes no people (water, level 0) and two that
// do; region 2 has too few people left to spread; region 3 has people but no hex to put them on.
// Shift register 0xFFF: jitter k = ((0xFFF >> i) + i) mod 20 is 15 for hex 0, 14 for hex 3, 19 for
// hex 4 and 12 for hex 5, so the weights are 10.15, 10.14, 10.19 and 10.12.
TEST_F(PopulationSpreadTest, TwoRegionsShareByTheirSquaredWeights) {
    world_->simulation.lfsrState = 0xFFF;
    Region& one = AddRegion(1, 1.0e6f, 3.0e6f);
    Region& two = AddRegion(2, 800.0f, 9000.0f);
    Region& three = AddRegion(3, 5000.0f, 7000.0f);
    Own(0, 1, 10);
    Own(1, 1, 10, kWater);
    Own(2, 1, 0);
    Own(3, 1, 10);
    Own(4, 2, 10);
    Own(5, 2, 10);
    Own(6, 3, 10, kWater);
    Own(7, 0, 10);
    for (int i : {1, 2, 4, 5, 6, 7}) Word(i).SetPopulation(1000);

    DistributePopulationToHexes();

    // 103.0225 + 102.8196: shares of 500,492.8 and 499,507.2 people, kept to 16 people.
    EXPECT_FLOAT_EQ(one.hexWeightSum, 205.8421f);
    EXPECT_EQ(Word(0).Population(), 500480u);
    EXPECT_EQ(Word(3).Population(), 499456u);
    for (int i : {1, 2}) EXPECT_EQ(Word(i).Population(), 1000u) << "hex " << i;
    EXPECT_EQ(one.population, 0.0f);
    EXPECT_EQ(one.mapPopulation, 3.0e6f);

    // Region 2's weights are summed, but it keeps its people and its hexes their words.
    EXPECT_FLOAT_EQ(two.hexWeightSum, 103.8361f + 102.4144f);
    for (int i : {4, 5}) EXPECT_EQ(Word(i).Population(), 1000u) << "hex " << i;
    EXPECT_EQ(two.population, 800.0f);
    EXPECT_EQ(two.mapPopulation, 8200.0f);

    EXPECT_EQ(three.hexWeightSum, 0.0f);
    EXPECT_EQ(Word(6).Population(), 1000u);
    EXPECT_EQ(three.population, 0.0f);
    EXPECT_EQ(three.mapPopulation, 7000.0f);
    EXPECT_EQ(Word(7).Population(), 1000u);  // nobody's hex
}

}  // namespace
}  // namespace vt
