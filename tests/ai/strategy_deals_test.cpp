// Money gifts and product deals of the strategy planners.
#include <gtest/gtest.h>

#include "ai/ai_activity.h"
#include "ai/strategy_pass.h"
#include "sim/world_market.h"
#include "strategy_offers.h"

namespace vt::test {
namespace {

constexpr int kP = 3;  // the product R = 3 draws (3 % 11)

class DealsTest : public StrategyOffersTest {
protected:
    void SetUp() override {
        StrategyOffersTest::SetUp();
        for (WorldMarketProduct& m : world().worldMarket->products) m.wmmargin = 1.0f;
        R(1).relation[2] = 0.5f;
    }

    void Product(int slot, int p, float capacity, float demand, float production, float stock, float price) {
        ProductRecord& r = R(slot).productRecords[p];
        r.capacity = capacity;
        r.totalDemand = demand;
        r.production = production;
        r.stock = stock;
        r.price = price;
    }
    // Region 1 has a surplus of p to sell (its capacity given) and region 2 lacks it.
    void SurplusTo2(int p, float capacity, float price = 100.0f) {
        Product(1, p, capacity, 100000.0f, 0.0f, 1000000.0f, price);
        Product(2, p, 0.0f, 1000.0f, 0.0f, 0.0f, price);
    }
    bool Deal(std::uint32_t r, std::uint32_t r2, int diff2 = 2) {
        auto pass = Pass(1, r, r2, diff2);
        StrategyPartner partner = Partner(2);
        return MakeProductDeals(*pass, partner);
    }
};

TEST_F(DealsTest, SellerMustProduceMoreThanATenthAboveDemandAndTrend) {
    struct Case {
        float capacity;
        float trend;
        bool offer;
    };
    const Case cases[] = {
        {100000.0f * 1.1f, 0.0f, false},           // exactly 1.1 x demand: the test is strict
        {100000.0f * 1.1f * 1.001f, 0.0f, true},
        {200000.0f, 1000.0f, false},               // a year of the trend raises the bar
        {200000.0f, -1000.0f, true},                // a falling trend does not lower it
    };
    for (const Case& c : cases) {
        recorded.sent.clear();
        SurplusTo2(kP, c.capacity);
        R(1).productRecords[kP].netExport = c.trend;
        EXPECT_FALSE(Deal(3, 0));
        ASSERT_EQ(recorded.sent.size(), c.offer ? 1u : 0u) << c.capacity << " trend " << c.trend;
        if (!c.offer) continue;
        const SentOffer& o = recorded.sent[0];
        EXPECT_EQ(o.to, 2);
        EXPECT_EQ(o.templateId, 400);
        EXPECT_EQ(o.newsFlag, 0);
        EXPECT_EQ(o.firstParam, 1);
        ASSERT_TRUE(o.Goods(true));
        EXPECT_EQ(o.Goods(true)->product, kP);
        EXPECT_GT(o.MoneyAsked(), 0.0f);
    }
}

TEST_F(DealsTest, SameProductTwiceMakesNoBarter) {
    // R2 = 16 draws q = p; R2 = 20 draws q = 5.
    Product(1, 5, 0.0f, 1000.0f, 0.0f, 0.0f, 100.0f);       // region 1 lacks 5
    Product(2, 5, 0.0f, 1000.0f, 5000.0f, 1000000.0f, 100.0f);  // region 2 has it to spare
    R(2).treasury = 50000000.0f;                             // too poor for a money deal
    SurplusTo2(kP, 200000.0f);
    Deal(3, 20);
    ASSERT_EQ(recorded.sent.size(), 1u);
    ASSERT_TRUE(recorded.sent[0].Goods(false));
    EXPECT_EQ(recorded.sent[0].Goods(false)->product, 5);

    // q = p: the sale falls through to the gift test, a neutral partner gets nothing...
    recorded.sent.clear();
    Deal(3, 16);
    EXPECT_TRUE(recorded.sent.empty());
    // ...and an ally the product for nothing.
    Ally(1, 2);
    Deal(3, 16);
    ASSERT_EQ(recorded.sent.size(), 1u);
    EXPECT_TRUE(recorded.sent[0].asked.empty());
    EXPECT_EQ(recorded.sent[0].Goods(true)->product, kP);
    EXPECT_EQ(world().aiActivity[1].gifts, 1);

    // The purchase with q = p makes no offer at all.
    recorded.sent.clear();
    R(1).treasury = 50000000.0f;
    Product(1, kP, 0.0f, 100000.0f, 0.0f, 0.0f, 100.0f);
    Product(2, kP, 0.0f, 1000.0f, 100000.0f, 10000000.0f, 100.0f);
    Deal(3, 16);
    EXPECT_TRUE(recorded.sent.empty());
}

TEST_F(DealsTest, HumanPartnerOfHighDifficultyGetsNoProductGift) {
    R(2).regionType = kRegionHuman;
    R(2).treasury = 50000000.0f;
    R(2).confirmedState.cabinetSeats[kForeignAffairsPost].postRequests = 0x800000;  // passes gate G
    Ally(1, 2);
    SurplusTo2(kP, 200000.0f);
    for (int diff2 : {4, 5, 3}) {
        recorded.sent.clear();
        Deal(3, 16, diff2);
        EXPECT_EQ(recorded.sent.size(), diff2 < 4 ? 1u : 0u) << "diff2 " << diff2;
    }
}

TEST_F(DealsTest, MoneySaleToASmallTreasurySpreadsOverAWeekAtMost) {
    SurplusTo2(kP, 200000.0f, 10000.0f);
    for (std::uint32_t r = 0; r < 400; ++r) {
        if (r % 11 != kP || r % 5 < 2 || (r >> 2) % 5 >= 4) continue;  // durations 30, 60, 90
        const int drawn = r % 5 == 2 ? 30 : r % 5 == 3 ? 60 : 90;
        for (float treasury : {200000000.0f, 5000000000.0f}) {
            recorded.sent.clear();
            R(2).treasury = treasury;
            Deal(r, 0);
            ASSERT_EQ(recorded.sent.size(), 1u);
            const SentOffer& o = recorded.sent[0];
            ASSERT_EQ(o.asked.size(), 1u);
            const bool small = o.MoneyAsked() > treasury * 0.5f;
            EXPECT_EQ(o.asked[0].periods, small ? 7 : drawn) << r << " " << treasury;
            EXPECT_EQ(small, treasury < 1e9f);
        }
    }
}

TEST_F(DealsTest, MoneyGiftRowsFireEachOnItsOwnCondition) {
    Ally(1, 2);
    R(2).parentregion = 0;
    struct Case {
        const char* row;
        std::uint32_t draw;
        float rel;
        float receiverTreasury;
        float amount;  // 0: no gift
    };
    const Case cases[] = {
        {"ally", 2, 0.5f, 1000000.0f, 5e9f * 0.05f * 1.5f},
        {"ally", 32, 1.5f, 1000000.0f, 5e9f * 0.05f * 2.0f},
        {"ally", 3, 0.5f, 1000000.0f, 0.0f},
        {"ally", 2, 0.0f, 1000000.0f, 0.0f},
        {"ally", 2, 0.5f, 6000000.0f, 0.0f},    // not below 0.5 % of its spending
        {"colony", 12, -0.8f, 1000000.0f, 100000000.0f},
        {"colony", 2, 0.5f, 6000000.0f, 0.0f},
        {"colony", 13, 0.5f, 1000000.0f, 0.0f},
        {"master", 22, -0.4f, 1000000.0f, 5e9f * 0.05f * 0.6f},
        {"master", 22, -0.5f, 1000000.0f, 0.0f},
        {"master", 23, 0.5f, 1000000.0f, 0.0f},
    };
    for (const Case& c : cases) {
        recorded.sent.clear();
        R(2).treasury = c.receiverTreasury;
        auto pass = Pass(1, c.draw, 0);
        pass->rm = c.draw;
        StrategyPartner partner = Partner(2);
        partner.rel = c.rel;
        const std::string row = c.row;
        if (row == "ally") GiveAllyMoney(*pass, partner);
        else if (row == "colony") GiveColonyMoney(*pass, partner);
        else GiveMasterMoney(*pass, partner);
        ASSERT_EQ(recorded.sent.size(), c.amount > 0.0f ? 1u : 0u) << c.row << " " << c.draw << " " << c.rel;
        if (c.amount == 0.0f) continue;
        EXPECT_FLOAT_EQ(recorded.sent[0].MoneyOffered(), c.amount) << c.row;
        EXPECT_TRUE(recorded.sent[0].asked.empty());
        EXPECT_EQ(recorded.sent[0].offered[0].periods, 1);
    }
    // The giver must itself hold more than 5 % of its yearly spending.
    recorded.sent.clear();
    R(1).treasury = 40000000.0f;
    auto pass = Pass(1, 2, 0);
    GiveAllyMoney(*pass, Partner(2));
    EXPECT_TRUE(recorded.sent.empty());
}

TEST_F(DealsTest, WillingnessDecidesWhetherThePartnerIsDone) {
    struct Case {
        bool allied;
        bool human;
        int diff2;
        float rel;
        int ts;
        std::uint32_t seat;
        std::uint32_t toward;
        float w;
        bool done;
    };
    const Case cases[] = {
        {false, false, 2, 0.5f, 0, 0, 0, 1.4f, false},
        {true, false, 2, 0.0f, 0, 0, 0, 1.1f, false},
        {false, false, 0, -0.1f, 0, 0, 0, 0.6f, true},       // d = 0.2, taken from a computer's f
        {false, true, 4, 0.0f, 0, 0, 0, 0.7f, true},         // ... and added to a human's
        {false, false, 2, -0.3f, 2, 0x800000, 0, 0.9f, false},  // ts 2 and the welcome bit
        {false, false, 2, 0.5f, 0, 0x4, 0, 1.4f, true},      // no deals, says its minister
        {false, false, 2, 0.5f, 0, 0, 0x40, 1.4f, true},     // no deals toward this region
    };
    R(2).confirmedState.SetPackedCapital(HexCoord(20, 4).Packed());  // theatre 1
    for (const Case& c : cases) {
        R(1).pendingState.alliedSet.Set(2, c.allied);
        R(2).regionType = c.human ? kRegionHuman : kRegionComputer;
        R(1).relation[2] = c.rel;
        world().theatres[1].SetRegionState(2, 2, c.ts);
        R(2).confirmedState.cabinetSeats[kForeignAffairsPost].postRequests = c.seat;
        R(2).pendingState.regionSettings[1].flags = c.toward;
        auto pass = Pass(1, 3, 0, c.diff2);
        StrategyPartner partner = Partner(2);
        EXPECT_EQ(MakeProductDeals(*pass, partner), c.done) << c.w;
        EXPECT_NEAR(partner.willingness, c.w, 1e-5f);
        EXPECT_EQ(partner.theatreState, c.ts);
        EXPECT_EQ(partner.m, c.done ? 0u : 3u);  // the draws follow only a willing partner
    }
    // A capital off the map gives ts 0.
    R(2).confirmedState.SetPackedCapital(HexCoord(5, 40).Packed());
    EXPECT_EQ(PartnerTheatreState(world(), R(2)), 0);
}

TEST_F(DealsTest, ColonyTradesLargerAmountsAtItsOwnPrice) {
    // Region 2 is the colony, selling to its master, region 1; the master lacks the product.
    R(2).parentregion = 101;
    Product(2, kP, 0.0f, 100000.0f, 200000.0f, 1000000.0f, 10000.0f);
    Product(1, kP, 0.0f, 1000.0f, 0.0f, 0.0f, 10000.0f);
    auto colony = Pass(2, 0, 0);
    colony->rm = kP;  // p = 3, money test (3 >> 2) % 6 = 0, one period
    StrategyPartner master = Partner(1, 2);
    MakeColonyProductDeals(*colony, master);
    ASSERT_EQ(recorded.sent.size(), 1u);
    EXPECT_FLOAT_EQ(recorded.sent[0].Goods(true)->total, 80000.0f);  // C / price = 800,000,000 / 10,000
    EXPECT_FLOAT_EQ(recorded.sent[0].MoneyAsked(), 800000000.0f);   // at its own price

    // The independent region caps the amount at 400,000,000 and asks the market price over W.
    recorded.sent.clear();
    R(2).parentregion = 0;
    Product(1, kP, 200000.0f, 100000.0f, 200000.0f, 1000000.0f, 10000.0f);
    Product(2, kP, 0.0f, 1000.0f, 0.0f, 0.0f, 10000.0f);
    world().worldMarket->products[kP].wmmargin = 1.2f;
    Deal(3, 0);
    ASSERT_EQ(recorded.sent.size(), 1u);
    EXPECT_FLOAT_EQ(recorded.sent[0].Goods(true)->total, 40000.0f);
    EXPECT_NEAR(recorded.sent[0].MoneyAsked(), 40000.0f * (1.2f * 10000.0f / 1.4f), 100.0f);
    EXPECT_EQ(world().aiActivity[1].deals, 1);
    EXPECT_EQ(world().aiActivity[1].offersMade, 1);
}

}  // namespace
}  // namespace vt::test
