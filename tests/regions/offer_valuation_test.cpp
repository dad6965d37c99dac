// How a region judges an offer: treaty refusals, war, money, territory and the balance of the two
// halves, on the pending sets for the players and on the confirmed ones for an executed offer.
#include <gtest/gtest.h>

#include <memory>

#include "regions/diplomacy_offer.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

constexpr int kReceiver = 1;
constexpr int kProposer = 2;

class OfferValuationTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->simulation.regionCount = 2;
        for (int slot = 0; slot <= 2; ++slot) PlaceRegion(*world_, slot)->regionType = slot == 0 ? 1 : 3;
        for (int t : {3, 4}) {
            world_->treatyTypes[t].name = StrDup(t == 3 ? "Ceasefire" : "Peace");
            world_->treatyTypes[t].weight = 1.0f;
        }
        receiver().treasury = 100.0f;
        receiver().relation[kProposer] = 1.0f;
        offer_.receiverSlot = kReceiver;
        offer_.proposerSlot = kProposer;
    }
    void TearDown() override {
        offer_.Clear();
        world_.reset();
        SetCurrentWorld(nullptr);
    }
    Region& receiver() { return *world_->regionsBySlot[kReceiver]; }

    static void AddMoneyLine(OfferHalf& half, float payment, std::uint8_t frequency = 0, std::int16_t count = 0) {
        TradeItem* line = NewRecord<TradeItem>();
        line->payment = payment;
        line->frequency = frequency;
        line->count = count;
        half.tradeItems.Push(RecordOffset(line));
    }
    float Evaluate(bool forExecution = false) { return receiver().EvaluateOffer(offer_, verdict_, forExecution); }

    std::unique_ptr<World> world_;
    DiplomacyOffer offer_;
    OfferEvaluation verdict_;
};

TEST_F(OfferValuationTest, PeaceOfferedAloneIsRefusedButAMutualPeaceIsJudgedOnItsTreatyScore) {
    offer_.offered.treaties[4] = 1;
    EXPECT_EQ(Evaluate(), -2.0f);
    EXPECT_EQ(verdict_.reason, 1);

    offer_.requested.treaties[4] = 1;
    // Relation 1, weight 1: S = 2 x 1 x 1.5 = 3, so the treaty adds its ceiling of 0.001.
    EXPECT_FLOAT_EQ(Evaluate(), 0.001f);
    EXPECT_EQ(verdict_.reason, 0);
    EXPECT_TRUE(verdict_.hasTreaty);
    EXPECT_FLOAT_EQ(verdict_.mutualTreatyWeight, 1.0f);
}

// A treaty type of negative weight (the data allows it) adds nothing: its root counts as 0, not
// as the NaN that would make every judgement false.
TEST_F(OfferValuationTest, ATreatyOfNegativeWeightAddsNothingToTheScore) {
    offer_.offered.treaties[4] = 1;
    offer_.requested.treaties[4] = 1;
    world_->treatyTypes[4].weight = -1.0f;
    const float score = Evaluate();
    EXPECT_EQ(score, score);  // a number
    EXPECT_EQ(verdict_.mutualTreatyWeight, 0.0f);
}

TEST_F(OfferValuationTest, TreatyRefusals) {
    offer_.requested.treaties[3] = 1;  // asked, not given back, not held
    EXPECT_EQ(Evaluate(), -2.0f);
    EXPECT_EQ(verdict_.reason, 1);
    receiver().confirmedState.treatySets[3].Add(kProposer);  // already held: no refusal
    EXPECT_NE(Evaluate(), -2.0f);

    offer_.offered.treaties[3] = 0x81;  // a cancellation offered
    offer_.requested.treaties[3] = 0x81;
    EXPECT_EQ(Evaluate(), -2.0f);
    EXPECT_EQ(verdict_.reason, 2);
}

TEST_F(OfferValuationTest, AtWarOnlyACeasefireOrPeaceIsHeard) {
    receiver().pendingState.atWarSet.Add(kProposer);
    AddMoneyLine(offer_.offered, 50.0f);
    EXPECT_EQ(Evaluate(), -2.0f);
    EXPECT_EQ(verdict_.reason, 3);

    // An executed offer is judged on the confirmed sets, which every machine shares: the war
    // that so far exists only in this machine's pending copy does not count there.
    EXPECT_NE(Evaluate(true), -2.0f);

    receiver().confirmedState.atWarSet.Add(kProposer);
    EXPECT_EQ(Evaluate(true), -2.0f);
    EXPECT_EQ(verdict_.reason, 3);
}

TEST_F(OfferValuationTest, Money) {
    AddMoneyLine(offer_.offered, 100.0f);
    AddMoneyLine(offer_.requested, 150.0f);
    EXPECT_EQ(Evaluate(), -2.0f);
    EXPECT_EQ(verdict_.reason, 5);
    EXPECT_FLOAT_EQ(verdict_.moneyReceived, 100.0f);
    EXPECT_FLOAT_EQ(verdict_.moneyGiven, 150.0f);

    offer_.Clear();
    AddMoneyLine(offer_.requested, 150.0f);  // more than the treasury of 100
    EXPECT_EQ(Evaluate(), -1.0f);
    EXPECT_EQ(verdict_.reason, 0);
}

TEST_F(OfferValuationTest, AnyHexInEitherHalfVetoes) {
    for (OfferHalf* half : {&offer_.offered, &offer_.requested}) {
        offer_.Clear();
        half->hexListMask = 0x4;
        half->hexLists[2].Push(0x00050003);
        EXPECT_EQ(Evaluate(), -2.0f);
        EXPECT_EQ(verdict_.reason, 5);
    }
    // A list included but empty holds no territory.
    offer_.Clear();
    offer_.offered.hexListMask = 0x1;
    EXPECT_EQ(Evaluate(), 0.0f);
}

TEST_F(OfferValuationTest, BalancedHalvesScoreNothingAndTheWorldOrganisationGainsItsBonus) {
    EXPECT_EQ(Evaluate(), 0.0f);
    offer_.proposerSlot = 0;
    EXPECT_FLOAT_EQ(Evaluate(), 0.4f);
}

TEST_F(OfferValuationTest, ThePopupPredictsTheOtherSidesAnswer) {
    // The proposer (slot 2) asks what the region in slot 1 would say.
    Region& proposer = *world_->regionsBySlot[kProposer];
    DiplomacyOffer offer;
    EXPECT_EQ(proposer.PredictOfferReply(offer, kReceiver), 1);  // nothing either way: undecided
    EXPECT_EQ(offer.proposerSlot, kProposer);
    EXPECT_EQ(offer.receiverSlot, kReceiver);
    AddMoneyLine(offer.offered, 50.0f);
    EXPECT_EQ(proposer.PredictOfferReply(offer, kReceiver), 2);
    offer.Clear();
    AddMoneyLine(offer.requested, 5.0f);  // money asked of the other side
    EXPECT_EQ(proposer.PredictOfferReply(offer, kReceiver), 0);
}

TEST_F(OfferValuationTest, TheInboxNeverAcceptsATextThatIsNoOfferToItsRegion) {
    NewsServices services;
    EXPECT_FALSE(services.WouldAcceptOffer(receiver(), "no offer here"));
    EXPECT_FALSE(services.WouldAcceptOffer(receiver(), ""));
}

TEST_F(OfferValuationTest, TheGiverCountsAnOpenEndedLineWithTheSquaredPayments) {
    OfferHalf half;
    AddMoneyLine(half, 10.0f, 3, 0);  // monthly, open-ended: 6 x 6 payments
    float money = 0.0f;
    EXPECT_FLOAT_EQ(receiver().ValueOfferHalf(half, false, &money, false, false, nullptr, nullptr), 360.0f);
    EXPECT_FLOAT_EQ(money, 360.0f);
    // The receiver counts at most the payments of its own horizon, twice as many when allied.
    money = 0.0f;
    EXPECT_FLOAT_EQ(receiver().ValueOfferHalf(half, true, &money, false, false, nullptr, nullptr), 60.0f);
    EXPECT_FLOAT_EQ(receiver().ValueOfferHalf(half, true, nullptr, true, false, nullptr, nullptr), 120.0f);
}

TEST_F(OfferValuationTest, AProductTheGiverLacksVetoes) {
    OfferHalf half;
    TradeItem* line = NewRecord<TradeItem>();
    line->itemFlags = TradeItem::productLineFlag;
    line->product = 3;
    line->payment = 5.0f;
    half.tradeItems.Push(RecordOffset(line));
    receiver().productRecords[3].totalDemand = 520.0f;
    receiver().productRecords[3].stock = 9.0f;  // below a week's demand of 10
    std::int32_t veto = 0;
    receiver().ValueOfferHalf(half, false, nullptr, false, false, &veto, nullptr);
    EXPECT_EQ(veto, 7);
    veto = 0;
    receiver().ValueOfferHalf(half, true, nullptr, false, false, &veto, nullptr);
    EXPECT_EQ(veto, 0);
}

}  // namespace
}  // namespace vt
