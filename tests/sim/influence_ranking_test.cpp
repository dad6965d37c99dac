#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

// A World with `kSlots` live computer regions in slots 1..kSlots beside the world organisation's
// record at slot 0. Every figure starts at 0, so a region's standing is 0, its weight toward any
// other region is 0 and its own weight is (0 + 1) x (0 + 1) + 3 = 4: left alone, each region keeps
// its whole population.
class InfluenceRankingTest : public ::testing::Test {
protected:
    static constexpr int kSlots = 4;

    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= kSlots; ++slot) {
            Region* region = PlaceRegion(*world_, slot);
            region->regionType = kRegionComputer;
            region->regionId = std::uint16_t(100 + slot);
            region->refpopulation = 1000.0f;
        }
        world_->simulation.regionCount = kSlots;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    void Run() {
        ScopedGameFloatingPointMode mode;
        world_->simulation.UpdateInfluenceRanking();
    }

    World& world() { return *world_; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }
    float Total(int slot) { return world_->influenceTotal[slot]; }
    std::int32_t Rank(int slot) { return world_->influenceRank[slot]; }
    void MakeColonyOf(int colony, int master) { R(colony).parentregion = std::int16_t(R(master).regionId); }

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

// Two regions with every term of the weights in play, worked out by hand.
//   standing(1) = 0.5 + 0.5 + 5 x 0.25 + 0.5 + 2 x 0.5 + 1 + 0.25 + 0.25 + 1 = 6.25
//   standing(2) = 0 + 0.25 + 5 x 0.5 + 0 + 2 x 0.25 + 0.5 + 0 + 0 + 0.5       = 4.25
// Region 1 gives: own (6.25 + 1) x (4 x 0.25 + 1) + 3 = 17.5; toward 2
//   2 x 0.25 + 0.5 + max(0, 4.25 - 0) + 8 x clamp(2) + 2 x clamp(1.5) + 2 x clamp(1) + clamp(0.25)
//   = 1 + 4.25 + 8 + 2 + 2 + 0.25 = 17.5, so each gets half of 1000.
// Region 2 gives: own (4.25 + 1) x (4 x 0.5 + 1) + 3 = 18.75; toward 1
//   2 x 0.5 + 1 + max(0, 6.25 - 5 x 1) + 8 x clamp(1.5) + 2 x clamp(2) + 2 x clamp(0.25) + clamp(1)
//   = 2 + 1.25 + 8 + 2 + 0.5 + 1 = 14.75; W = 33.5.
TEST_F(InfluenceRankingTest, TwoRegionsShareTheirPopulationsByHandComputedWeights) {
    world().simulation.regionCount = 2;
    Region& a = R(1);
    a.integrityRatingA = 0.5f;
    a.worldRelations = 0.5f;
    a.civapproval = 0.25f;
    a.milapproval = 0.5f;
    a.worldintegrity = 0.5f;
    a.creditrating = 1.0f;
    a.tourismrating = 0.25f;
    a.socialRatings[6] = 0.25f;
    a.loyalty = 1.0f;
    a.refpopulation = 1000.0f;
    a.civilianRelation[2] = 2.0f;
    a.relation[2] = 1.0f;
    Region& b = R(2);
    b.worldRelations = 0.25f;
    b.civapproval = 0.5f;
    b.worldintegrity = 0.25f;
    b.creditrating = 0.5f;
    b.loyalty = 0.5f;
    b.refpopulation = 3000.0f;
    b.civilianRelation[1] = 1.5f;
    b.relation[1] = 0.25f;
    b.grievance[1] = 1.0f;

    Run();

    const float toOneFromTwo = 14.75f / 33.5f * 3000.0f;   // 1320.8955
    const float toTwoFromTwo = 18.75f / 33.5f * 3000.0f;   // 1679.1045
    EXPECT_FLOAT_EQ(Total(1), 500.0f + toOneFromTwo);
    EXPECT_FLOAT_EQ(Total(2), 500.0f + toTwoFromTwo);
    EXPECT_FLOAT_EQ(world().influenceShare[1], (500.0f + toOneFromTwo) / 4000.0f);
    EXPECT_FLOAT_EQ(world().influenceShare[2], (500.0f + toTwoFromTwo) / 4000.0f);
    EXPECT_EQ(Rank(2), 1);
    EXPECT_EQ(Rank(1), 2);
    EXPECT_EQ(world().influenceLeader, 2);
}

// A colony spreads its population over the ranked regions only (its own weight is never taken,
// else its masters would get less than half each) and nobody gives to it. Region 1's weight toward
// 2 is 8 x clamp(-1) = -8, raised to 0, so region 1 keeps its whole population.
TEST_F(InfluenceRankingTest, ColonyGivesButIsNeverRanked) {
    world().simulation.regionCount = 3;
    MakeColonyOf(3, 1);
    R(3).refpopulation = 600.0f;
    R(3).civilianRelation[1] = 1.0f;  // 8, and 2 from region 1's side below
    R(3).civilianRelation[2] = 1.0f;  // 8, and 2 from region 2's side below
    R(3).civapproval = 1.0f;          // an own weight would be (0 + 5 + 1) x 5 + 3 = 33
    R(1).civilianRelation[3] = 1.0f;  // would be 8 toward a ranked region
    R(2).civilianRelation[3] = 1.0f;
    R(1).civilianRelation[2] = -1.0f;
    R(2).refpopulation = 2000.0f;

    Run();

    EXPECT_EQ(Total(1), 1300.0f);
    EXPECT_EQ(Total(2), 2300.0f);
    EXPECT_EQ(Total(3), 0.0f);
    EXPECT_EQ(world().influenceShare[3], 0.0f);
    EXPECT_EQ(Rank(3), 0);
    EXPECT_EQ(Rank(2), 1);
    EXPECT_EQ(Rank(1), 2);
    EXPECT_EQ(world().influenceLeader, 2);
}

// Equal totals: the later slot ranks ahead, the earlier one leads; a larger total ranks ahead of
// every equal one.
TEST_F(InfluenceRankingTest, EqualTotalsRankTheLaterSlotAheadAndLeaveTheLeadToTheEarlier) {
    Run();
    EXPECT_EQ(Rank(4), 1);
    EXPECT_EQ(Rank(3), 2);
    EXPECT_EQ(Rank(2), 3);
    EXPECT_EQ(Rank(1), 4);
    EXPECT_EQ(world().influenceLeader, 1);
    EXPECT_EQ(world().influenceShare[2], 0.25f);

    R(3).refpopulation = 2000.0f;
    Run();
    EXPECT_EQ(Rank(3), 1);
    EXPECT_EQ(Rank(4), 2);
    EXPECT_EQ(Rank(2), 3);
    EXPECT_EQ(Rank(1), 4);
    EXPECT_EQ(world().influenceLeader, 3);
    EXPECT_FLOAT_EQ(world().influenceShare[3], 0.4f);
}

TEST_F(InfluenceRankingTest, OutsideTheScenarioNeitherGivesNorReceivesUnderLimitInScenario) {
    for (int slot = 1; slot <= 3; ++slot) R(slot).regionFlags |= kRegionInScenario;
    R(4).refpopulation = 3000.0f;
    R(4).civilianRelation[1] = 1.0f;  // 4's weight toward 1: 8; 1's toward 4: 2 x clamp(1) = 2

    // Without the rule region 4 takes part: 1 gives it 2/6 of 1000, it gives 1 8/12 of 3000.
    Run();
    EXPECT_FLOAT_EQ(Total(1), 4.0f / 6.0f * 1000.0f + 8.0f / 12.0f * 3000.0f);
    EXPECT_FLOAT_EQ(Total(4), 2.0f / 6.0f * 1000.0f + 4.0f / 12.0f * 3000.0f);

    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::limitinscenario;
    Run();
    EXPECT_EQ(Total(1), 1000.0f);
    EXPECT_EQ(Total(4), 0.0f);
    EXPECT_EQ(Rank(4), 0);
    EXPECT_FLOAT_EQ(world().influenceShare[1], 1.0f / 3.0f);
    EXPECT_EQ(world().influenceLeader, 1);
}

// Yesterday's tables hold the previous run's figures, also for a region that dropped out today.
TEST_F(InfluenceRankingTest, KeepsYesterdaysFiguresForTheTrends) {
    R(2).refpopulation = 3000.0f;
    Run();
    R(2).regionType = kRegionDefunct;
    R(1).refpopulation = 2000.0f;
    Run();

    EXPECT_EQ(world().influenceTotalYesterday[2], 3000.0f);
    EXPECT_EQ(world().influenceShareYesterday[2], 0.5f);
    EXPECT_EQ(world().influenceRankYesterday[2], 1);
    EXPECT_EQ(world().influenceTotalYesterday[1], 1000.0f);
    EXPECT_EQ(world().influenceRankYesterday[1], 4);
    EXPECT_EQ(Total(2), 0.0f);
    EXPECT_EQ(world().influenceShare[2], 0.0f);
    EXPECT_EQ(Rank(2), 0);
    EXPECT_EQ(Total(1), 2000.0f);
    EXPECT_EQ(world().influenceShare[1], 0.5f);
    EXPECT_EQ(Rank(1), 1);
    EXPECT_EQ(world().influenceLeader, 1);
}

// Bad figures stay with the region that holds them. Region 2's NaN standing leaves it no weight
// from anyone, itself included, so it gives its whole population to region 1 (weight 2 x clamp(1));
// region 3's NaN population gives nothing; an empty world shares out 0.
TEST_F(InfluenceRankingTest, BadFiguresDoNotSpreadIntoOtherTotals) {
    R(2).worldRelations = std::numeric_limits<float>::quiet_NaN();
    R(1).civilianRelation[2] = 1.0f;
    R(3).refpopulation = std::numeric_limits<float>::quiet_NaN();

    Run();

    EXPECT_EQ(Total(1), 2000.0f);
    EXPECT_EQ(Total(2), 0.0f);
    EXPECT_EQ(Total(3), 0.0f);
    EXPECT_EQ(Total(4), 1000.0f);
    EXPECT_FLOAT_EQ(world().influenceShare[1], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(world().influenceShare[4], 1.0f / 3.0f);
    EXPECT_EQ(world().influenceLeader, 1);

    for (int slot = 1; slot <= kSlots; ++slot) R(slot).refpopulation = 0.0f;
    Run();
    for (int slot = 1; slot <= kSlots; ++slot) {
        EXPECT_EQ(world().influenceShare[slot], 0.0f) << slot;
        EXPECT_EQ(Total(slot), 0.0f) << slot;
    }
    EXPECT_EQ(world().influenceLeader, 0);
}

}  // namespace
}  // namespace vt
