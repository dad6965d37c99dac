// Relation, tension and standing figures between two regions and of one region in the world.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "support/region_fixture.h"
#include "world/world.h"

namespace vt {
namespace {

// The regions start alike except for slot and id; ids 201 to 203 differ from the slots, so mixing
// up the two would show.
class RegionFiguresTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 3; ++slot) {
            Region* region = PlaceRegion(*world_, slot);
            region->regionType = kRegionComputer;
            region->regionId = std::uint16_t(200 + slot);
            region->govtype = 2;
        }
        world_->simulation.regionCount = 3;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }
    Simulation& sim() { return world_->simulation; }

    ScopedGameFloatingPointMode mode_;
    std::unique_ptr<World> world_;
};

// Tension is a sum floored at 0 and divided by 10: relation -2 adds 3 x 1, giving 0.3, and the
// last case adds 1 + 2 + 1, giving 0.4. The score is 0.5 when all is neutral and loses a quarter
// of the tension: 0.5 - 0.0315 / 4 = 0.492125.
TEST_F(RegionFiguresTest, TensionAndRelationOfTwoRegions) {
    struct Case {
        float relation;
        float civilian;
        float grievance;
        float otherSphere;
        std::uint8_t otherGovernment;
        float tension;
        float score;
        std::int32_t level;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 2, 0.0f, 0.5f, 2},          // alike in every way
        {-2.0f, 0.0f, 0.0f, 0.0f, 2, 0.3f, 0.0f, 0},         // min(1, 2) counts 3 x 1
        {2.0f, 0.0f, 0.0f, 0.0f, 2, 0.0f, 1.0f, 4},          // 3 x -2 takes the sum below 0
        {2.0f, 0.0f, 1.0f, 0.0f, 2, 0.0f, 1.0f, 4},          // -6 + 4 still below 0
        {0.0f, 0.0f, 0.0f, 0.0f, 5, 0.0315f, 0.492125f, 2},  // another government type
        {0.0f, -1.0f, 0.5f, 1.0f, 2, 0.4f, 0.275f, 1},       // civilians 1, grievance 4 x 0.5, sphere 1
    };
    for (const Case& c : cases) {
        // The feelings are region 1's towards slot 2, while sphere and government are region 2's
        // own. Each case writes all five, so none carries over.
        R(1).relation[2] = c.relation;
        R(1).civilianRelation[2] = c.civilian;
        R(1).grievance[2] = c.grievance;
        R(2).sphere = c.otherSphere;
        R(2).govtype = c.otherGovernment;
        EXPECT_NEAR(R(1).GetTensionWith(2), c.tension, 1e-6f) << "relation " << c.relation;
        EXPECT_NEAR(R(1).GetRelationScore(2), c.score, 1e-6f) << "relation " << c.relation;
        EXPECT_EQ(R(1).GetRelationLevel(2), c.level) << "relation " << c.relation;
    }
}

// Each input is the wanted standing divided by its factor: 1.5 for civapproval, 0.44 for
// wealthFactor and worldintegrity. The army is measured against 0.9 of the largest, so 180 / 90 =
// 2 is clamped.
TEST_F(RegionFiguresTest, StandingsAndTheirLevels) {
    Region& r = R(1);
    r.civapproval = 0.5f / 1.5f;
    r.wealthFactor = 0.7f / 0.44f;
    r.worldintegrity = 0.3f / 0.44f;  // kind 2: 2 x worldintegrity x 0.22
    sim().largestArmyCount = 100;
    r.activeUnitCounts[0] = 180;      // 180 / 90 clamps to 1
    EXPECT_NEAR(r.GetStanding(3), 0.5f, 1e-6f);
    EXPECT_EQ(r.GetStandingLevel(3), 1);
    EXPECT_NEAR(r.GetStanding(1), 0.7f, 1e-6f);
    EXPECT_EQ(r.GetStandingLevel(1), 2);
    EXPECT_NEAR(r.GetStanding(2), 0.3f, 1e-6f);
    EXPECT_EQ(r.GetStandingLevel(2), 0);
    EXPECT_EQ(r.GetStanding(0), 1.0f);
    EXPECT_EQ(r.GetStandingLevel(0), 2);
    // An unknown kind gets the middle value, and so does kind 0 when the largest army is 0, where
    // a division would fail.
    EXPECT_EQ(r.GetStanding(7), 0.5f);
    sim().largestArmyCount = 0;
    EXPECT_EQ(r.GetStanding(0), 0.5f);
}

// Both sides' confirmed sets are counted, so treaty 4, held by each, counts twice and treaty 9
// once: 3 from either end.
TEST_F(RegionFiguresTest, TreatiesCountOnBothSidesAndDependentsCountDefunctColonies) {
    R(1).confirmedState.treatySets[4].Add(2);
    R(2).confirmedState.treatySets[4].Add(1);
    R(2).confirmedState.treatySets[9].Add(1);
    R(1).pendingState.treatySets[10].Add(2);  // not yet confirmed
    EXPECT_EQ(R(1).CountTreatiesWith(2), 3);
    EXPECT_EQ(R(2).CountTreatiesWith(1), 3);
    EXPECT_EQ(R(1).CountTreatiesWith(3), 0);

    // parentregion holds the master's id, not its slot. A defunct region still counts as a
    // dependent, an empty one does not.
    R(2).parentregion = std::int16_t(R(1).regionId);
    R(3).parentregion = std::int16_t(R(1).regionId);
    R(3).regionType = kRegionDefunct;
    EXPECT_EQ(R(1).CountDependents(), 2);
    R(3).regionType = kRegionEmpty;
    EXPECT_EQ(R(1).CountDependents(), 1);
}

}  // namespace
}  // namespace vt
