/*
 * Checks how World::ComputeTechEffects turns the tech table into one row of multipliers and one
 * flag word per region. The fixture builds a small world, and each test fills techs through
 * DefineTech, runs the computation and reads results through Effect and RegionAt. A multiplier row
 * starts at 1.0 and is multiplied by value + 1.0 for each effect that counts, while flag codes set
 * bits in techFlags. Rows are rebuilt on each run, but flag bits stay from run to run, so a test
 * that repeats the computation has to clear them itself.
 */
#include "world/tech_effects.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "world/world.h"

namespace vt {
namespace {

// Two live regions in slots 1 and 2; slot 3 holds an empty record.
class TechEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the world and its records exist, so that TearDown can expect the same figure
        // once the world is gone.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 3; ++slot) {
            Region* region = NewRecord<Region>();
            region->regionType = slot == 3 ? kRegionEmpty : kRegionComputer;
            region->slotIndex = std::uint8_t(slot);
            region->regionId = std::uint16_t(100 + slot);
            world_->regionsByIndex[slot] = region;
            world_->regionsBySlot[slot] = region;
        }
        world_->simulation.regionCount = 3;
    }
    void TearDown() override {
        // The world has to go before the heap is measured: the regions made in SetUp are not freed
        // by the fixture, so they count as left behind unless destroying the world releases them.
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    World& world() { return *world_; }
    Region& RegionAt(int slot) { return *world().regionsBySlot[slot]; }
    float Effect(int slot, int code) { return world().techEffects[slot][code]; }

    // Callers with one effect pass code 0 and value 0.0 as the second pair. Slots are added to
    // knownBy without clearing it, so reusing a tech number keeps its earlier slots unless the
    // record is reset first.
    Tech& DefineTech(int t, int code0, float value0, int code1, float value1,
                     std::initializer_list<int> knownBy) {
        Tech& tech = world().techs[t];
        tech.defined = 1;
        tech.effectKinds[0] = std::uint8_t(code0);
        tech.effectKinds[1] = std::uint8_t(code1);
        tech.effectValues[0] = value0;
        tech.effectValues[1] = value1;
        for (int slot : knownBy) tech.knownBy.Add(slot);
        return tech;
    }

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

// 1.0 x (0.1 + 1.0) x (0.2 + 1.0), every step rounded toward zero in single precision: 1.1 and
// 1.2 both round down a unit, and so does the product. Rounding to nearest would give 0x3FA8F5C3,
// a double-precision product 0x3FA8F5C2.
TEST_F(TechEffectsTest, EffectsMultiplyInTheGameRoundingMode) {
    // Must be alive while the effects are computed. The other tests do without it because their
    // factors, such as 1.5, 2.0 and 4.0, are exact in any rounding mode.
    ScopedGameFloatingPointMode mode;
    DefineTech(5, 13, 0.1f, 13, 0.2f, {1});
    world().ComputeTechEffects();

    // The bits are compared because EXPECT_FLOAT_EQ accepts a difference of four units: 1.32f is
    // 0x3FA8F5C3, only three units away, so the next check alone would also pass with rounding to
    // nearest.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Effect(1, 13)), 0x3FA8F5C0u);
    EXPECT_FLOAT_EQ(Effect(1, 13), 1.32f);
    for (int k = 0; k < kTechEffects; ++k) {
        if (k != 13) {
            EXPECT_EQ(Effect(1, k), 1.0f) << k;
        }
        EXPECT_EQ(Effect(2, k), 1.0f) << "slot 2 does not know the tech; entry " << k;
    }

    // The rows are rebuilt, not compounded, when knowledge is computed again.
    world().ComputeTechEffects();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Effect(1, 13)), 0x3FA8F5C0u);
}

TEST_F(TechEffectsTest, WhichTechsCountForWhichRegion) {
    DefineTech(0, 20, 0.5f, 0, 0.0f, {});          // tech 0: everybody's, known or not
    DefineTech(3, 21, 1.0f, 0, 0.0f, {2});         // slot 2 only
    DefineTech(4, 22, 1.0f, 0, 0.0f, {1, 2});
    // Both slots know this tech, so only the cleared defined field can keep entry 23 at 1.0.
    Tech& undefined = DefineTech(6, 23, 1.0f, 0, 0.0f, {1, 2});
    undefined.defined = 0;
    DefineTech(2047, 127, 1.0f, 1, 3.0f, {1});     // the last tech, the highest and lowest codes
    world().ComputeTechEffects();

    for (int slot : {1, 2}) EXPECT_EQ(Effect(slot, 20), 1.5f) << slot;
    EXPECT_EQ(Effect(1, 21), 1.0f);
    EXPECT_EQ(Effect(2, 21), 2.0f);
    EXPECT_EQ(Effect(1, 22), 2.0f);
    EXPECT_EQ(Effect(2, 22), 2.0f);
    EXPECT_EQ(Effect(1, 23), 1.0f);
    EXPECT_EQ(Effect(1, 127), 2.0f);
    EXPECT_EQ(Effect(1, 1), 4.0f);
    EXPECT_EQ(Effect(1, 0), 1.0f);
}

TEST_F(TechEffectsTest, FlagCodesSetBitsAndOtherCodesDoNothing) {
    // The expected word is 1 shifted left by code - 200: 205 gives bit 5, 0x20, and 231 gives bit
    // 31. Codes 199 and 232 lie just outside that range, and 128 just above the highest multiplier
    // code. Code 0 comes with value 0.5 here, so entry 0 would read 1.5 if it counted.
    struct Case {
        int code;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {205, 0x20u}, {200, 0x1u}, {231, 0x80000000u},
        {150, 0u}, {128, 0u}, {199, 0u}, {232, 0u}, {255, 0u}, {0, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Tech& tech = DefineTech(7, c.code, 0.5f, 0, 0.0f, {1});
        // Bits from the previous case would otherwise remain, since the computation does not clear
        // them.
        RegionAt(1).techFlags = 0;
        world().ComputeTechEffects();
        EXPECT_EQ(RegionAt(1).techFlags, c.flags);
        for (int k = 0; k < kTechEffects; ++k) ASSERT_EQ(Effect(1, k), 1.0f) << k;
        tech = Tech{};
    }
}

TEST_F(TechEffectsTest, FlagBitsAreOnlyEverAdded) {
    RegionAt(1).techFlags = 0x100;  // from a tech the region no longer counts
    DefineTech(1, 201, 0.0f, 0, 0.0f, {1});
    world().ComputeTechEffects();
    EXPECT_EQ(RegionAt(1).techFlags, 0x102u);
    EXPECT_EQ(RegionAt(2).techFlags, 0u);
}

TEST_F(TechEffectsTest, OnlyLiveSlotsUpToTheRegionCountAreRebuilt) {
    // Tech 0 counts without knownBy, so a slot that stays unchanged was skipped as a region. A
    // rebuilt slot would show 2.0 in entry 9 and bit 10 in its flags; an untouched row still holds
    // 0.0, not the 1.0 a rebuild starts from.
    DefineTech(0, 9, 1.0f, 210, 0.0f, {});
    world().simulation.regionCount = 1;
    world().ComputeTechEffects();
    EXPECT_EQ(Effect(1, 9), 2.0f);
    EXPECT_EQ(Effect(2, 9), 0.0f) << "beyond the region count";
    EXPECT_EQ(RegionAt(2).techFlags, 0u);

    world().simulation.regionCount = 3;
    world().ComputeTechEffects();
    EXPECT_EQ(Effect(2, 9), 2.0f);
    EXPECT_EQ(Effect(3, 9), 0.0f) << "an empty region";
    EXPECT_EQ(RegionAt(3).techFlags, 0u);

    world().simulation.regionCount = 0;
    // A marker no rebuild would produce here: it survives only if a count of 0 leaves slot 1
    // alone.
    world().techEffects[1][9] = 5.0f;
    world().ComputeTechEffects();
    EXPECT_EQ(Effect(1, 9), 5.0f);
}

// Both counts can come from a saved game; out of range they stay inside the tables.
TEST_F(TechEffectsTest, CountsFromAFileStayInsideTheTables) {
    DefineTech(0, 9, 1.0f, 0, 0.0f, {});
    world().simulation.regionCount = 100000;
    world().simulation.techCount = 100000;
    world().ComputeTechEffects();
    EXPECT_EQ(Effect(2, 9), 2.0f);

    // A negative count means no techs, not even tech 0, yet the row is still rebuilt and falls
    // from 2.0 back to 1.0.
    world().simulation.techCount = -5;
    world().ComputeTechEffects();
    EXPECT_EQ(Effect(2, 9), 1.0f);
}

}  // namespace
}  // namespace vt
