// War, peace and treaty decisions of the strategy pass, one partner at a time with a chosen draw.
#include <gtest/gtest.h>

#include <vector>

#include "strategy_fixture.h"

namespace vt::test {
namespace {

class StrategyWarTest : public StrategyTest {
protected:
    void SetUp() override {
        StrategyTest::SetUp();
        R(1).treasury = 2e9f;
        R(2).treasury = 1e9f;
    }

    // Slot 1 hates slot 2, its neighbour: tension 0.82 against a bias of 0 (difficulty 0).
    void MakeHostileNeighbours() {
        R(1).relation[2] = -1.0f;
        R(1).civilianRelation[2] = -1.0f;
        R(1).grievance[2] = 1.0f;
        R(2).sphere = 0.2f;
        R(1).contactSet.Add(2);
    }
    // Slot 1 likes slot 2 well enough for the ladder, not for an alliance.
    void MakeFriends() {
        R(1).relation[2] = 1.0f;
        R(1).civilianRelation[2] = 1.0f;
    }

    void Decide(std::uint32_t r, int relationClass, StrategyPass* out = nullptr) {
        StrategyPass pass = Pass(1, r);
        StrategyPartner partner = Partner(pass, 2, relationClass);
        DecideWarAndTreaties(pass, partner);
        if (out) out->engaged = pass.engaged;
    }
};

struct NeutralWarCase {
    const char* name;
    std::uint16_t ownLand;
    std::uint16_t theirLand;
    std::uint32_t defenceBits;
    bool declares;
};

TEST_F(StrategyWarTest, NeutralWarNeedsLandForceAndTheDefenceSeat) {
    const NeutralWarCase cases[] = {
        {"stronger and above 150", 151, 100, 0x8, true},
        {"the seat's other bit", 151, 100, 0x10, true},
        {"150 land units are too few", 150, 100, 0x18, false},
        {"half the enemy's force and above 150", 200, 300, 0x8, true},
        {"neither seat bit", 200, 100, 0, false},
    };
    MakeHostileNeighbours();
    for (const NeutralWarCase& c : cases) {
        ClearCommands();
        R(1).ClearAiFlags(~0u);
        for (int k = 1; k <= 3; ++k) R(k).SetChosenEnemy(0);
        R(1).SetWarTarget(0);
        R(1).activeUnitCounts[0] = c.ownLand;
        R(2).activeUnitCounts[0] = c.theirLand;
        R(1).pendingState.cabinetSeats[kDefencePost].postRequests = c.defenceBits;
        StrategyPass result = Pass(1, 0);
        Decide(3, kPartnerNeutral, &result);

        const std::vector<PostedCommand> wars = Posted(CMD_DECLARE_WAR);
        ASSERT_EQ(wars.size(), c.declares ? 1u : 0u) << c.name;
        if (c.declares) {
            EXPECT_EQ(wars[0].a0, 2u) << c.name;
        }
        EXPECT_EQ((R(1).AiFlags() & kAiDeclaredWar) != 0, c.declares) << c.name;
        EXPECT_EQ(R(1).WarTarget(), c.declares ? 2 : 0) << c.name;
        EXPECT_TRUE(result.engaged) << c.name;
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(R(k).ChosenEnemy(), 2) << c.name << ": every region's common enemy";
    }
}

TEST_F(StrategyWarTest, NeutralBranchOnlyOnTheDrawOfThree) {
    MakeHostileNeighbours();
    R(1).activeUnitCounts[0] = 200;
    R(1).pendingState.cabinetSeats[kDefencePost].postRequests = 0x8;
    StrategyPass result = Pass(1, 0);
    Decide(4, kPartnerNeutral, &result);
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(result.engaged);
    EXPECT_EQ(R(2).ChosenEnemy(), 0);
}

TEST_F(StrategyWarTest, BlocMemberIsNotAttacked) {
    MakeHostileNeighbours();
    R(1).activeUnitCounts[0] = 200;
    R(1).pendingState.cabinetSeats[kDefencePost].postRequests = 0x8;
    StrategyPass pass = Pass(1, 3);
    StrategyPartner partner = Partner(pass, 2, kPartnerNeutral);
    partner.blocMember = true;
    DecideWarAndTreaties(pass, partner);
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(pass.engaged);
}

struct PeaceCase {
    const char* name;
    std::uint32_t kind;
    std::uint32_t r;
    float ownTreasury;
    std::int32_t unitsLost;
    float moneyOffered;
    float moneyAsked;
};

TEST_F(StrategyWarTest, PeaceOfferPricesTheWarByTheDrawAndTheScore) {
    // Score: -3, +2 without heavy losses, +1 or -1 by the treasuries, then +2 for a computer
    // enemy or diff2 (2 here) for a human one; V = (R % 1000) x 1,000,000 + score x 100,000,000.
    world().gameSetup.effectiveDifficulty[2] = 2;
    R(1).activeUnitCounts[0] = 10;
    R(2).activeUnitCounts[0] = 20;
    const PeaceCase cases[] = {
        {"score 0, R % 1000 = 0: V = 0, no money", kRegionHuman, 191'000, 2e9f, 0, 0.0f, 0.0f},
        {"score 0, V > 0: money asked", kRegionHuman, 191, 2e9f, 0, 0.0f, 191e6f},
        {"score 2 against a richer enemy", kRegionHuman, 191'000, 5e8f, 0, 0.0f, 2e8f},
        {"score -2: V < 0, money offered", kRegionComputer, 191, 2e9f, 10, 9e6f, 0.0f},
    };
    for (const PeaceCase& c : cases) {
        offers.sent.clear();
        R(1).ClearAiFlags(~0u);
        R(2).regionType = c.kind;
        R(1).treasury = c.ownTreasury;
        R(1).unitsLost[1] = c.unitsLost;
        Decide(c.r, kPartnerAtWar);
        ASSERT_EQ(offers.sent.size(), 1u) << c.name;
        const SentStrategyOffer& o = offers.sent[0];
        EXPECT_EQ(o.offeredTreaty, 4) << c.name;
        EXPECT_EQ(o.requestedTreaty, 4) << c.name;
        EXPECT_EQ(o.templateId, 400) << c.name;
        EXPECT_EQ(o.firstParam, 1) << c.name;
        EXPECT_FLOAT_EQ(o.moneyAsked, c.moneyAsked) << c.name;
        EXPECT_FLOAT_EQ(o.moneyOffered, c.moneyOffered) << c.name;
        EXPECT_EQ((R(1).AiFlags() & kAiOfferedToHuman) != 0, c.kind == kRegionHuman) << c.name;
    }
    // After one offer to a human region, no more peace offers to human regions.
    R(2).regionType = kRegionHuman;
    R(1).SetAiFlags(kAiOfferedToHuman);
    offers.sent.clear();
    Decide(191'000, kPartnerAtWar);
    EXPECT_TRUE(offers.sent.empty());
}

TEST_F(StrategyWarTest, AtWarWithoutPeaceTheRegionIsEngagedAndPointsItsTargets) {
    R(1).contactSet.Add(2);
    world().gameSetup.effectiveDifficulty[2] = 2;
    StrategyPass result = Pass(1, 0);
    // R = 36: R % 31 = 5 chooses the common enemy; R % 733 < 5 fails for the war target.
    Decide(36, kPartnerAtWar, &result);
    EXPECT_TRUE(result.engaged);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(R(k).ChosenEnemy(), 2);
    EXPECT_EQ(R(1).WarTarget(), 0);
    // R = 733 x 2 + 3: the war target of a computer partner on the same continent.
    Decide(733 * 2 + 3, kPartnerAtWar);
    EXPECT_EQ(R(1).WarTarget(), 2);
    EXPECT_TRUE(Posted().empty()) << "targets are the AI's own marks, not commands";
}

TEST_F(StrategyWarTest, CallToArmsPointsAlliesAtTheEnemy) {
    // Slot 3, an ally of slot 1 bordering slot 2 and at war with it, takes the war target when a
    // computer region or a human one that handed its land forces to the AI (level above 94).
    R(1).contactSet.Add(2);
    R(1).activeUnitCounts[0] = 50;  // stronger than the enemy: no peace offer
    R(1).pendingState.alliedSet.Add(3);
    R(3).contactSet.Add(2);
    R(3).pendingState.atWarSet.Add(2);
    struct Case {
        std::uint32_t kind;
        std::uint8_t landLevel;
        bool joins;
    };
    const Case cases[] = {{kRegionComputer, 0, true}, {kRegionHuman, 94, false}, {kRegionHuman, 95, true}};
    for (const Case& c : cases) {
        R(1).SetWarTarget(0);
        R(3).SetWarTarget(0);
        R(3).regionType = c.kind;
        R(3).confirmedState.aiLevels[0] = c.landLevel;
        Decide(733 * 3 + 1, kPartnerAtWar);  // R % 733 = 1 and (minute + R) % 3 = 0
        EXPECT_EQ(R(1).WarTarget(), 2);
        EXPECT_EQ(R(3).WarTarget(), c.joins ? 2 : 0) << c.kind << " " << int(c.landLevel);
    }
    R(3).regionType = kRegionComputer;
    R(3).SetWarTarget(0);
    R(3).pendingState.alliedSet.Add(2);  // allied with the enemy as well: stays out
    Decide(733 * 3 + 1, kPartnerAtWar);
    EXPECT_EQ(R(3).WarTarget(), 0);
}

TEST_F(StrategyWarTest, NavalTargetWhileThePostureRests) {
    // Not bordering slot 2; diff0 2 gives n = 28: R % 30 = 0, and (minute + R) % 3 = 0 calls the
    // computer allies, by sea where they do not border the enemy.
    world().gameSetup.effectiveDifficulty[0] = 2;
    world().simulation.minute = 20001;
    R(1).activeUnitCounts[0] = 50;
    R(2).activeUnitCounts[2] = 1;
    R(1).pendingState.alliedSet.Add(3);
    R(3).pendingState.atWarSet.Add(2);
    Decide(60, kPartnerAtWar);
    EXPECT_EQ(R(1).NavalTarget(), 0) << "only while policy bit 14 rests";
    R(1).SetAiFlags(kAiPostureResting);
    Decide(60, kPartnerAtWar);
    EXPECT_EQ(R(1).NavalTarget(), 2);
    EXPECT_EQ(R(3).NavalTarget(), 2);
    EXPECT_EQ(R(3).WarTarget(), 0);
    R(3).SetNavalTarget(0);
    R(3).contactSet.Add(2);
    Decide(60, kPartnerAtWar);
    EXPECT_EQ(R(3).WarTarget(), 2) << "a bordering ally marches";

    R(1).SetNavalTarget(0);
    R(2).activeUnitCounts[2] = 0;
    Decide(60, kPartnerAtWar);
    EXPECT_EQ(R(1).NavalTarget(), 0) << "an enemy without ships is no naval target";
}

TEST_F(StrategyWarTest, PartnerWithAMasterIsNeverOfferedATreaty) {
    MakeFriends();
    Decide(23, kPartnerNeutral);  // R % 10 = 3 and R % 23 = 0
    ASSERT_EQ(offers.sent.size(), 1u);
    EXPECT_EQ(offers.sent[0].offeredTreaty, 30);

    offers.sent.clear();
    R(2).parentregion = std::int16_t(R(3).regionId);
    Decide(23, kPartnerNeutral);
    EXPECT_TRUE(offers.sent.empty());
}

TEST_F(StrategyWarTest, LadderOffersEachTreatyOnceToAHumanRegion) {
    MakeFriends();
    R(2).regionType = kRegionHuman;
    auto offered = [&] {
        offers.sent.clear();
        Decide(23, kPartnerNeutral);
        return offers.sent.empty() ? 0 : offers.sent[0].offeredTreaty;
    };
    EXPECT_EQ(offered(), 30);
    EXPECT_EQ(R(1).AiFlags() & 0xE0, kAiOfferedTreaty30);
    EXPECT_EQ(offered(), 0) << "treaty 30 refused: not offered again";
    R(1).pendingState.treatySets[30].Add(2);
    EXPECT_EQ(offered(), 12);
    EXPECT_EQ(offered(), 0);
    R(1).pendingState.treatySets[12].Add(2);
    EXPECT_EQ(offered(), 10);
    R(1).pendingState.treatySets[10].Add(2);
    EXPECT_EQ(offered(), 0);
    EXPECT_EQ(R(1).AiFlags() & 0xE0, kAiOfferedTreaty30 | kAiOfferedTreaty12 | kAiOfferedTreaty10);
    EXPECT_EQ(R(1).AiFlags() & kAiOfferedToHuman, 0u) << "the ladder leaves the peace and alliance mark alone";

    // A computer region is offered the treaty every time the draw allows.
    R(2).regionType = kRegionComputer;
    R(1).pendingState.treatySets[10].Remove(2);
    EXPECT_EQ(offered(), 10);
    EXPECT_EQ(offered(), 10);
}

TEST_F(StrategyWarTest, StrongFriendshipOffersTheAlliance) {
    MakeFriends();
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::nosphere;
    Decide(23, kPartnerNeutral);
    ASSERT_EQ(offers.sent.size(), 1u);
    EXPECT_EQ(offers.sent[0].offeredTreaty, 1);
    EXPECT_EQ(offers.sent[0].requestedTreaty, 1);
    EXPECT_FLOAT_EQ(offers.sent[0].moneyAsked, 0.0f);
    EXPECT_EQ(world().aiActivity[1].treatyOffers, 1);
}

TEST_F(StrategyWarTest, BreakWithAnAllyThatBecameTheCommonEnemy) {
    world().gameSetup.effectiveDifficulty[2] = 2;
    R(1).relation[2] = -0.95f;
    R(1).civilianRelation[2] = -0.95f;
    R(1).grievance[2] = 0.95f;
    R(1).SetChosenEnemy(2);

    Decide(20 * 7 + 3, kPartnerAllied);  // R % 20 = 3: both cancellations
    const std::vector<PostedCommand> cancels = Posted(CMD_CANCEL_TREATY);
    ASSERT_EQ(cancels.size(), 2u);
    EXPECT_EQ(cancels[0].slot, 1);
    EXPECT_EQ(cancels[0].a0, 2u);
    EXPECT_EQ(cancels[0].a1, 1u);
    EXPECT_EQ(cancels[0].a2, 0u);
    EXPECT_EQ(cancels[1].slot, 2) << "the second in the partner's name";
    EXPECT_EQ(cancels[1].a0, 1u);
    EXPECT_EQ(cancels[1].a2, 1u);
    EXPECT_TRUE(newsLines.lines.empty());

    ClearCommands();
    Decide(20 * 7 + 7, kPartnerAllied);  // R % 20 = 7: the news alone
    EXPECT_TRUE(Posted().empty());
    ASSERT_EQ(newsLines.lines.size(), 1u);
    EXPECT_EQ(newsLines.lines[0], (NewsLine{2, 1, 200, 0, 0, 0, 0}));

    newsLines.lines.clear();
    Decide(20 * 7 + 8, kPartnerAllied);  // R % 20 = 8: nothing
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(newsLines.lines.empty());

    world().gameSetup.effectiveDifficulty[2] = 1;  // only above difficulty 1
    Decide(20 * 7 + 3, kPartnerAllied);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(StrategyWarTest, MasterJoinsItsColonysWarsEvenWithoutTheDefenceSeat) {
    // Slot 2 is slot 1's colony, at war with slot 3; the defence seat allows no war of its own.
    R(2).parentregion = std::int16_t(R(1).regionId);
    R(2).confirmedState.atWarSet.Add(3);
    Decide(0, kPartnerNeutral);
    const std::vector<PostedCommand> wars = Posted(CMD_DECLARE_WAR);
    ASSERT_EQ(wars.size(), 1u);
    EXPECT_EQ(wars[0].a0, 3u);

    // Not against a region with a master, nor one it is at war with already.
    ClearCommands();
    R(3).parentregion = std::int16_t(R(2).regionId);
    Decide(0, kPartnerNeutral);
    EXPECT_TRUE(Posted().empty());
    R(3).parentregion = 0;
    R(1).confirmedState.atWarSet.Add(3);
    Decide(0, kPartnerNeutral);
    EXPECT_TRUE(Posted().empty());
}

}  // namespace
}  // namespace vt::test
