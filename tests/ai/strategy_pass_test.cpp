// The strategy pass of an independent computer region: the surrender test, the walk's partners,
// the bias, which partners go on to trade, and what ends the pass.
#include <gtest/gtest.h>

#include <vector>

#include "strategy_fixture.h"

namespace vt::test {
namespace {

using StrategyPassTest = StrategyTest;

struct SurrenderCase {
    const char* name;
    float civapproval;
    std::int32_t hexesLost;
    std::uint8_t pressure;
    std::uint16_t landUnits;
    std::int32_t unitsLost;
    bool independent;  // the independent region's test (with the land-unit condition)
    bool colony;       // the colony's
};

TEST_F(StrategyPassTest, SurrenderTestTakesItsThreeConditions) {
    // Approvals 4 x civ + 0.5 < 1 need civ below 0.125; 10 hexes held, so more than 30 lost.
    const SurrenderCase cases[] = {
        {"crushed whatever the approvals", 0.5f, 0, 201, 100, 0, true, true},
        {"pressure of exactly 200 is not crushed", 0.5f, 0, 200, 100, 0, false, false},
        {"beaten: low approval, lost land, pressure", 0.1f, 31, 61, 100, 0, true, true},
        {"beaten needs pressure above 60", 0.1f, 31, 60, 100, 0, false, false},
        {"beaten needs more than three times its hexes lost", 0.1f, 30, 61, 100, 0, false, false},
        {"routed: few land units, many lost", 0.5f, 0, 81, 9, 21, true, false},
        {"routed needs fewer than 10 land units", 0.5f, 0, 81, 10, 21, false, false},
    };
    for (const SurrenderCase& c : cases) {
        Region& r = R(1);
        r.civapproval = c.civapproval;
        r.milapproval = 0.5f;
        r.hexesLost[1] = c.hexesLost;
        r.threatLevel = c.pressure;
        r.activeUnitCounts[0] = c.landUnits;
        r.unitsLost[1] = c.unitsLost;
        EXPECT_EQ(StrategySurrenderDue(r, true), c.independent) << c.name;
        EXPECT_EQ(StrategySurrenderDue(r, false), c.colony) << c.name;
    }
}

TEST_F(StrategyPassTest, CrushedRegionSurrendersAfterItsWarDecisions) {
    // Slot 3 is slot 1's colony and at war with slot 2: the master joins that war in its walk.
    R(3).parentregion = std::int16_t(R(1).regionId);
    R(3).confirmedState.atWarSet.Add(2);
    R(1).threatLevel = 201;
    R(1).civapproval = 1.0f;
    R(1).milapproval = 1.0f;

    AiPlayer::PlanStrategy(R(1));

    const std::vector<PostedCommand> posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].code, std::uint32_t{CMD_DECLARE_WAR});
    EXPECT_EQ(posted[0].a0, 2u);
    EXPECT_EQ(posted[1].code, std::uint32_t{CMD_SURRENDER});
    EXPECT_EQ(posted[1].slot, 1);
    EXPECT_EQ(posted[1].a0, 0u) << "a surrender naming nobody";
    EXPECT_EQ(R(1).AiFlags() & kAiStrategyPassRan, 0u);
    EXPECT_EQ(world().aiActivity[1].surrendered, 1);
    EXPECT_EQ(world().aiActivity[1].wars, 1);
}

TEST_F(StrategyPassTest, PassWithoutSurrenderEndsWithThePosture) {
    AiPlayer::PlanStrategy(R(1));
    EXPECT_TRUE(Posted(CMD_SURRENDER).empty());
    EXPECT_NE(R(1).AiFlags() & kAiStrategyPassRan, 0u);
    EXPECT_EQ(world().aiActivity[1].surrendered, 0);
}

TEST_F(StrategyPassTest, OwnSlotAndDefunctRegionsAreNeverPartners) {
    // Slot 1 at war with slot 2 (and, in a damaged record, with itself): the eventnow switch
    // opens the peace gate, and a weaker region at low tension offers peace to a live enemy.
    TheOptions().cheatFlags = Options::CheatFlag::eventnow;
    R(1).pendingState.atWarSet.Add(2);
    R(1).pendingState.atWarSet.Add(1);
    R(2).activeUnitCounts[0] = 50;
    R(1).activeUnitCounts[0] = 20;
    for (const std::uint32_t kind : {kRegionComputer, kRegionDefunct}) {
        offers.sent.clear();
        ClearCommands();
        R(2).regionType = kind;
        AiPlayer::PlanStrategy(R(1));
        const bool live = kind == kRegionComputer;
        ASSERT_EQ(offers.sent.size(), live ? 1u : 0u) << "partner of kind " << kind;
        if (live) {
            EXPECT_EQ(offers.sent[0].receiver, 2);
        }
        EXPECT_TRUE(Posted(CMD_DECLARE_WAR).empty());
    }
}

TEST_F(StrategyPassTest, BiasByDifficultyAndGovernment) {
    R(1).govtype = 1;
    struct Case {
        std::uint32_t kind;
        std::uint8_t govtype;
        std::uint8_t diff2;
        float bias;
    };
    const Case cases[] = {
        {kRegionHuman, 1, 0, 0.0f},
        {kRegionHuman, 2, 0, -0.05f},
        {kRegionHuman, 1, 3, 0.0f},  // a human partner has no difficulty term
        {kRegionComputer, 1, 2, 0.1f},
        {kRegionComputer, 2, 2, 0.1f - 0.05f},
    };
    for (const Case& c : cases) {
        R(2).regionType = c.kind;
        R(2).govtype = c.govtype;
        world().gameSetup.effectiveDifficulty[2] = c.diff2;
        const StrategyPass pass(world(), R(1));
        EXPECT_FLOAT_EQ(StrategyBias(pass, R(2)), c.bias) << c.kind << " " << int(c.govtype) << " " << int(c.diff2);
    }
}

TEST_F(StrategyPassTest, OnlyPartnersAtPeaceWithoutAForeignMasterTrade) {
    StrategyPass pass = Pass(1, 0);
    EXPECT_TRUE(PartnerTrades(pass, Partner(pass, 2, kPartnerNeutral)));
    EXPECT_TRUE(PartnerTrades(pass, Partner(pass, 2, kPartnerAllied)));
    EXPECT_FALSE(PartnerTrades(pass, Partner(pass, 2, kPartnerAtWar)));

    R(2).parentregion = std::int16_t(R(3).regionId);
    EXPECT_FALSE(PartnerTrades(pass, Partner(pass, 2, kPartnerNeutral))) << "another region's colony";
    R(2).parentregion = std::int16_t(R(1).regionId);
    EXPECT_TRUE(PartnerTrades(pass, Partner(pass, 2, kPartnerNeutral))) << "its own colony";

    R(2).parentregion = 0;
    R(1).pendingState.atWarSet.Add(2);
    EXPECT_FALSE(PartnerTrades(pass, Partner(pass, 2, kPartnerNeutral))) << "war declared earlier in the pass";
}

TEST_F(StrategyPassTest, DrawsMixTreasuryClockAndDate) {
    R(1).treasury = 4294967296.0f + 1048576.0f;  // beyond 32 bits: its low 32 bits count
    tick.Set(4000);
    world().simulation.currentDate = 2'450'000;
    const StrategyPass pass(world(), R(1));
    EXPECT_EQ(pass.r, 1048576u + 1000u + 2'450'000u);
    EXPECT_EQ(pass.r2, 500u);
    R(1).treasury = 1e30f;  // beyond 64 bits: the conversion's defined result, whose low bits are 0
    EXPECT_EQ(StrategyPass(world(), R(1)).r, 1000u + 2'450'000u);
}

}  // namespace
}  // namespace vt::test
