// The daily strategy pass of a colony.
#include <gtest/gtest.h>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/strategy_pass.h"
#include "sim/game_command.h"
#include "strategy_offers.h"

namespace vt::test {
namespace {

// Runs the strategy pass of region 2, a colony, and checks what it leaves behind: commands in the
// world's queue, read through Posted(), and offers in recorded.sent. SetUp gives the colony its
// master and one neighbour, each test then adds wars, relations, stocks or flags, and RunPass
// plans once with fixed draws. RunPass empties neither the queue nor recorded.sent, so a test with
// several passes must clear whatever it counts afresh.
constexpr std::uint32_t kBuildSwitch = CMD_SET_BUILD_SWITCH;

// Region 2 is the colony of region 1 (id 101); region 3 is its neighbour.
class ColonyTest : public StrategyOffersTest {
protected:
    void SetUp() override {
        StrategyOffersTest::SetUp();
        R(2).parentregion = 101;
        R(2).contactSet.Set(3, true);
    }

    // Both draws default to 0, so the outcome depends on the world the test has set up and not on
    // the clock or date.
    void RunPass(int diff2 = 2, std::uint32_t r = 0, std::uint32_t r2 = 0) {
        auto pass = Pass(2, r, r2, diff2);
        PlanColonyStrategy(*pass);
        rm_ = pass->rm;
    }
    // Every product: the colony has plenty to sell, the master lacks it.
    void ColonySurplus() {
        // Filling every product means that whichever one the pass draws can be sold: the colony
        // makes 200,000 against a demand of 100,000, while the master wants 1,000 and has no
        // stock.
        for (int p = 0; p < kProductsUsed; ++p) {
            R(2).productRecords[p] = {};
            R(2).productRecords[p].totalDemand = 100000.0f;
            R(2).productRecords[p].production = 200000.0f;
            R(2).productRecords[p].stock = 1000000.0f;
            R(2).productRecords[p].price = 10000.0f;
            R(1).productRecords[p] = {};
            R(1).productRecords[p].totalDemand = 1000.0f;
        }
        R(1).treasury = 1000000000.0f;  // a money sale or, failing the draw, a gift
    }

    // Copied out because the pass itself is destroyed when RunPass returns.
    std::uint32_t rm_ = 0;
};

// The 0x800 flag is already set, yet the command turning switch 3 on is still expected. The 0x100
// flag brings no command, so the switching off of the next test does not happen here.
TEST_F(ColonyTest, WithoutAMasterInPlayOnlyTheMissileBuildsGoOn) {
    R(2).pendingState.stateFlags |= 0x100 | 0x800;
    ColonySurplus();
    for (std::uint32_t type : {kRegionDefunct, kRegionEmpty}) {
        ClearCommandList(world().commandQueue);
        R(1).regionType = type;
        RunPass();
        const std::vector<PostedCommand> posted = Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].code, kBuildSwitch);
        EXPECT_EQ(posted[0].slot, 2);
        EXPECT_EQ(posted[0].a0, 3u);
        EXPECT_EQ(posted[0].a1, 1u);
    }
    // A parentregion that names no region does the same.
    ClearCommandList(world().commandQueue);
    // The master is put back in play so that the unmatched parent id alone accounts for the
    // result.
    R(1).regionType = kRegionComputer;
    R(2).parentregion = 999;
    RunPass();
    EXPECT_EQ(Posted().size(), 1u);
    // The list was not cleared in this test, so this covers all three passes, despite the surplus
    // on hand.
    EXPECT_TRUE(recorded.sent.empty());
}

// Switch n belongs to flag 0x100 << n: 0x100 gives 0, 0x400 gives 2 and 0x800 gives 3. Flag 0x200
// is left clear, so no command for switch 1 is expected.
TEST_F(ColonyTest, SwitchesItsOwnBuildsOff) {
    R(2).pendingState.stateFlags |= 0x100 | 0x400 | 0x800;
    RunPass();
    const std::vector<PostedCommand> off = Posted(kBuildSwitch);
    ASSERT_EQ(off.size(), 3u);
    EXPECT_EQ(off[0].a0, 0u);
    EXPECT_EQ(off[1].a0, 2u);
    EXPECT_EQ(off[2].a0, 3u);
    for (const PostedCommand& c : off) EXPECT_EQ(c.a1, 0u);
    EXPECT_EQ(R(2).pendingState.stateFlags & 0xF00, 0u);  // applied to the pending copy at once
}

TEST_F(ColonyTest, JoinsTheMastersWarsAgainstItsNeighbours) {
    War(1, 3);
    struct Case {
        const char* what;
        int diff2;
        bool borders;
        float rel, rel2;  // the colony's relations toward its master
        bool masterAllied;
        bool war;
    };
    const Case cases[] = {
        {"neighbour", 2, true, 0.0f, 0.0f, false, true},
        {"not a neighbour", 2, false, 0.0f, 0.0f, false, false},
        {"easy game", 1, true, 0.0f, 0.0f, false, false},
        {"hates its master", 2, true, -0.95f, -0.95f, false, false},
        {"dislikes it in one way only", 2, true, -0.95f, 0.0f, false, true},
        {"master also allied with it", 2, true, 0.0f, 0.0f, true, false},
    };
    // The fixture's DeclareWar handler does nothing, so a declaration in one case does not put
    // region 2 at war and a later case can expect another.
    for (const Case& c : cases) {
        ClearCommandList(world().commandQueue);
        R(2).contactSet.Set(3, c.borders);
        R(2).relation[1] = c.rel;
        R(2).civilianRelation[1] = c.rel2;
        // The war between 1 and 3 stays set, so in the last case region 3 is both enemy and ally
        // of the master, and the alliance wins.
        R(1).confirmedState.alliedSet.Set(3, c.masterAllied);
        RunPass(c.diff2);
        const std::vector<PostedCommand> wars = Posted(CMD_DECLARE_WAR);
        ASSERT_EQ(wars.size(), c.war ? 1u : 0u) << c.what;
        if (!c.war) continue;
        EXPECT_EQ(wars[0].slot, 2);
        EXPECT_EQ(wars[0].a0, 3u);
    }
    // Already at war with the neighbour: nothing more to declare.
    ClearCommandList(world().commandQueue);
    // The last case left this alliance, which prevents a declaration by itself. With it gone, the
    // existing war is the one reason for the empty result.
    R(1).confirmedState.alliedSet.Set(3, false);
    R(2).relation[1] = 0.0f;
    R(2).civilianRelation[1] = 0.0f;
    R(2).contactSet.Set(3, true);
    War(2, 3);
    RunPass();
    EXPECT_TRUE(Posted(CMD_DECLARE_WAR).empty());
}

TEST_F(ColonyTest, ColonyThatHatesItsMasterStillTradesWithIt) {
    // With this war and the border from SetUp the colony would join in, if both relations were not
    // at -0.95.
    War(1, 3);
    ColonySurplus();
    R(2).relation[1] = -0.95f;
    R(2).civilianRelation[1] = -0.95f;
    RunPass();
    EXPECT_TRUE(Posted(CMD_DECLARE_WAR).empty());
    ASSERT_EQ(recorded.sent.size(), 1u);
    EXPECT_EQ(recorded.sent[0].to, 1);
    EXPECT_EQ(recorded.sent[0].from, 2);
    EXPECT_EQ(rm_, TreasuryDrawTerm(R(1).treasury) + 0u + 1u);
    // The master's stance toward the colony can refuse its deals.
    recorded.sent.clear();
    R(1).pendingState.regionSettings[2].flags = 0x80;
    RunPass();
    EXPECT_TRUE(recorded.sent.empty());
}

TEST_F(ColonyTest, SurrendersAfterItsDealsOfThePass) {
    War(1, 3);
    ColonySurplus();
    // One above the limit, as a level of exactly 200 does not count as crushed.
    R(2).threatLevel = 201;
    RunPass();
    ASSERT_EQ(recorded.sent.size(), 1u);
    EXPECT_FALSE(recorded.sent[0].afterSurrender);
    const std::vector<PostedCommand> posted = Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().code, CMD_SURRENDER);
    EXPECT_EQ(posted.back().a0, 0u);
    EXPECT_TRUE(Posted(CMD_DECLARE_WAR).empty());  // a surrendering colony joins no war
    EXPECT_EQ(world().aiActivity[2].surrendered, 1);
}

// Goes in through AiPlayer, where the test cannot set the draws. A defunct master keeps the
// expected result down to the single build command.
TEST_F(ColonyTest, ThePhaseRoutineRunsThePass) {
    R(1).regionType = kRegionDefunct;
    AiPlayer::PlanStrategyAsColony(R(2));
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0].code, kBuildSwitch);
}

}  // namespace
}  // namespace vt::test
