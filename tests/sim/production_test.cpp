#include "sim/production.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/world.h"

namespace vt {
namespace {

// Expected figures below are worked out by hand from the formulas; the game computes in single
// precision rounding toward zero, so they agree to a few parts in a million.
void ExpectClose(double actual, double expected) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * 2e-5 + 1e-6) << "expected " << expected;
}

struct NewsRecord {
    bool toAll;
    std::uint8_t recipientOrSubject;
    std::uint8_t subject;
    std::uint32_t ids[4];  // PostNews: ids[0] is the template
    std::uint32_t params[4];
};

class RecordingNews : public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1,
                std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) override {
        posted.push_back({false, recipient.slotIndex, subjectSlot, {templateId, 0, 0, 0}, {p1, p2, p3, p4}});
    }
    void PostedToAll(Region& subject, std::uint32_t selfId, std::uint32_t alliedId, std::uint32_t othersId,
                     std::uint32_t atWarId, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                       std::uint32_t p4) override {
        posted.push_back({true, subject.slotIndex, subject.slotIndex, {selfId, alliedId, othersId, atWarId},
                          {p1, p2, p3, p4}});
    }
    std::vector<NewsRecord> posted;
};

// One computer region in slot 1 with neutral tech effects and a world market whose products are
// all alike unless a test sets them.
class ProductEconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        region_ = NewRecord<Region>();
        region_->regionType = kRegionComputer;
        region_->slotIndex = 1;
        region_->govtype = 1;
        world_->regionsByIndex[1] = region_;
        world_->regionsBySlot[1] = region_;
        world_->simulation.regionCount = 1;
        for (float& e : world_->techEffects[1]) e = 1.0f;
        market().gdpcbase = 1000.0f;
        market().referenceGdpc = 20000.0f;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    World& world() { return *world_; }
    WorldMarket& market() { return *world_->worldMarket; }
    WorldMarketProduct& ware(int p) { return market().products[p]; }
    Region& region() { return *region_; }
    ProductRecord& product(int p) { return region_->productRecords[p]; }
    ProductTradeSettings& settings(int p) { return region_->confirmedState.productSettings[p]; }
    ProductTradeSettings& pendingSettings(int p) { return region_->pendingState.productSettings[p]; }
    float& civApprovalToday() { return region_->economyFigure1; }

    ScopedGameFloatingPointMode fpMode_;
    RecordingNews news_;
    ScopedNewsServices newsScope_{news_};

private:
    std::unique_ptr<World> world_;
    Region* region_ = nullptr;
};

// ---- UpdateProduction ----

class UpdateProductionTest : public ProductEconomyTest {
protected:
    void SetUp() override {
        ProductEconomyTest::SetUp();
        Region& r = region();
        r.prodefficiency = 1.0f;
        r.baseProdEfficiency = 1.0f;
        r.confirmedState.socialSpending[2] = 0.9f;
        civApprovalToday() = 1.0f;
        r.techlevel = 50.0f;
        r.gdpc = 16000.0f;    // 16 x gdpcbase: fourth root 2
        r.wealthFactor = 1.0f;
        r.gdp = 1e9f;
        for (int p = 0; p < kProductsUsed; ++p) {
            ware(p).wmnodeproduction = 2.0f;
            ware(p).wmbasecost = 10.0f;
            settings(p).priceFactor = 1.0f;
        }
    }
};

TEST_F(UpdateProductionTest, BasesBecomeCapacityProductionPriceAndUnitCost) {
    // Efficiency (57 + 1 + 2 x (sqrt(0.9 + 0.1) - 0.2)) / 60 = 0.993333. Government type 1 makes
    // product 0 at 1.1: base = 0.2 x (1.1 E + 1.1 + 2.2 + 0.5 + 0.5) x 2 = 2.157067.
    ProductRecord& p0 = product(0);
    p0.capacityBase = 1000.0f;
    p0.outputBase = 800.0f;
    p0.outputBaseA = 100.0f;
    p0.outputBaseB = 50.0f;
    p0.price = 2.0f;
    p0.inputUse[1] = 2.0f;  // two units of product 1 a day, at its cost of yesterday (5)
    product(1).unitCost = 5.0f;
    ware(0).worldPrice = 12.0f;

    UpdateProduction(region());

    ExpectClose(region().prodefficiency, 0.9933333);
    ExpectClose(p0.capacity, 2157.0667);
    ExpectClose(p0.production, 1725.6533);
    ExpectClose(p0.extraOutputA, 215.70667);
    ExpectClose(p0.extraOutputB, 107.85333);
    // d = sqrt(root4(16) x root4(1)) = sqrt(2): the price is 10 x sqrt(2).
    ExpectClose(p0.price, 14.142136);
    // (price x q + 2 x 5) / q with q = 1725.6533 / 365.
    ExpectClose(p0.unitCost, 16.257277);
}

TEST_F(UpdateProductionTest, CapacityAboveTheGdpScalesEverythingMadeAndHighEndProductsUseTheirTechs) {
    world().techEffects[1][18] = 2.0f;  // production of products 8..10
    world().techEffects[1][19] = 1.5f;  // their price
    ProductRecord& p8 = product(8);
    p8.capacityBase = 1000.0f;
    p8.outputBase = 500.0f;
    p8.outputBaseA = 40.0f;
    p8.price = 1e6f;  // yesterday's price values the capacity at 3.9e9, above the GDP of 1e9
    ware(8).worldPrice = 40.0f;

    UpdateProduction(region());

    // base = 3.914133 for f = 1.1 x 2; k = 1e9 / (1e6 x 3914.133): price x capacity = GDP.
    ExpectClose(p8.capacity, 1000.0);
    ExpectClose(p8.production, 500.0);
    ExpectClose(p8.extraOutputA, 40.0);
    // Price 10 x sqrt(2) x 1.5 = 21.213203 is below the world's 40: both rise by 3/4 of the gap.
    ExpectClose(p8.price, 35.303301);
    ExpectClose(p8.unitCost, 35.303301);
}

TEST_F(UpdateProductionTest, NothingMadeCostsTheDearerOfFullCostAndPrice) {
    ware(2).wmfullcost = 20.0f;  // above the price of 14.142136
    ware(3).wmfullcost = 5.0f;   // below it
    settings(4).priceFactor = 0.0f;

    UpdateProduction(region());

    EXPECT_EQ(product(2).production, 0.0f);
    ExpectClose(product(2).unitCost, 20.0);
    ExpectClose(product(3).unitCost, 14.142136);
    EXPECT_FLOAT_EQ(settings(4).priceFactor, 0.01f);
}

// ---- UpdateDemand ----

class UpdateDemandTest : public ProductEconomyTest {
protected:
    void SetUp() override {
        ProductEconomyTest::SetUp();
        Region& r = region();
        r.gdpc = 16000.0f;  // r = 16000 / (20000 + 3 x 1000) = 0.695652
        r.economicPopulation = 1e6f;
        for (int i = 0; i < 8; ++i) r.confirmedState.taxRates[i] = i == 4 ? 0.1f : 0.2f;
        civApprovalToday() = 0.8f;
        for (int p = 0; p < kProductsUsed; ++p) ware(p).wmbasecost = 10.0f;
    }
    void GiveDemand(int p) {
        ware(p).wmprodperpersonmax = 0.01f;
        ware(p).wmprodperpersonmin = 0.002f;
    }
};

TEST_F(UpdateDemandTest, DemandFallsWithPriceAndTaxesAndMovesTheDaysApproval) {
    GiveDemand(0);
    product(0).price = 14.0f;
    settings(0).priceFactor = 0.5f;
    product(0).industryUseToday = 2.0f;
    product(0).extraDemandToday = 1.0f;

    UpdateDemand(region());

    // D = (0.01 r + 0.002) x 1e6 x 1.1 (government type 1) = 9852.174; e0 = sqrt(19 / 7.7 + 0.01)
    // = 1.574018, e1 = 1.254599, e2 = 1.120089; overall tax 0.803846;
    // D' = D x e1 x root4(e2) x (1.5 - 0.803846) = 8852.282.
    ExpectClose(product(0).civilDemand, 8852.282);
    ExpectClose(product(0).consumption, 8852.282);
    ExpectClose(product(0).totalDemand, 8852.282 + 730.0 + 365.0);
    EXPECT_FLOAT_EQ(product(0).industryUse, 2.0f);
    // g = sqrt(e2) = 1.058343 is above the approval 0.8: m = (5.6 + g) / 8, then (97 x 0.8 + m) / 98.
    ExpectClose(civApprovalToday(), 0.80032952);
    EXPECT_TRUE(news_.posted.empty());
}

TEST_F(UpdateDemandTest, RoadsAndRailsAddToProductThreeAndCheapGoodsKeepTheirDemand) {
    GiveDemand(3);
    region().scanCountA = 10;
    region().scanCountB = 4;
    product(3).price = 0.0f;  // raised to 0.01: demand at that price would exceed D, so D stands

    UpdateDemand(region());

    EXPECT_FLOAT_EQ(product(3).price, 0.01f);
    // 8956.522 + (400 + 20) x 1e6 x 0.00005 x 0.695652.
    ExpectClose(product(3).totalDemand, 23565.217);
}

TEST_F(UpdateDemandTest, PricesFarAboveTheBaseCostRaiseNewsWhenThePriceFactorIsHigh) {
    GiveDemand(5);
    product(5).price = 100.0f;
    settings(5).priceFactor = 2.0f;  // e0 = sqrt(19 / 220 + 0.01) = 0.310425: D' is 16% of D

    UpdateDemand(region());

    ASSERT_EQ(news_.posted.size(), 1u);
    EXPECT_FALSE(news_.posted[0].toAll);
    EXPECT_EQ(news_.posted[0].recipientOrSubject, 1);
    EXPECT_EQ(news_.posted[0].subject, 1);
    EXPECT_EQ(news_.posted[0].ids[0], 283u);
    EXPECT_EQ(news_.posted[0].params[0], 5u);
}

TEST_F(UpdateDemandTest, NoDemandLeavesOnlyTheIndustrialUses) {
    product(6).price = 3.0f;
    product(6).industryUseToday = 4.0f;
    product(6).extraDemandToday = 2.0f;

    UpdateDemand(region());

    EXPECT_EQ(product(6).civilDemand, 0.0f);
    EXPECT_EQ(product(6).consumption, 0.0f);
    ExpectClose(product(6).totalDemand, 6.0 * 365.0);
    EXPECT_FLOAT_EQ(civApprovalToday(), 0.8f);
}

// ---- UpdateStocksAndTrade ----

TEST_F(ProductEconomyTest, StocksGrowSurplusIsOfferedAndShortagesAreRequested) {
    ProductRecord& made = product(0);
    made.production = 3650.0f;  // 10 a day
    made.totalDemand = 1825.0f;
    made.stock = 5.0f;
    settings(0).exportShare = 0.5f;
    settings(0).exportTransfer = 20.0f;
    pendingSettings(0).exportTransfer = 20.0f;
    settings(0).minExportPrice = 7.0f;
    pendingSettings(0).minExportPrice = 3.0f;
    ware(0).worldPrice = 4.0f;

    ProductRecord& bought = product(1);
    bought.production = 365.0f;
    bought.totalDemand = 3650.0f;
    bought.stock = 0.5f;        // 1.5 after the day: below the floor of 2
    bought.importRequest = 9.0f;
    settings(1).exportTransfer = 5.0f;  // below the floor of 10
    settings(1).maxImportPrice = 1.0f;
    ware(1).worldPrice = 2.0f;

    ProductRecord& power = product(7);
    power.totalDemand = 3650.0f;
    settings(7).maxImportPrice = 1.0f;

    UpdateStocksAndTrade(region());

    ExpectClose(made.stock, 15.0);
    // 20 carried over + (3650 - 1825) / 365 x 0.5 = 22.5, then clipped to the stock.
    ExpectClose(made.exportOffer, 15.0);
    ExpectClose(region().exportValueToday, 10.0);
    EXPECT_EQ(settings(0).exportTransfer, 0.0f);
    EXPECT_EQ(pendingSettings(0).exportTransfer, 0.0f);
    EXPECT_EQ(made.minExportPrice, 7.0f);
    EXPECT_EQ(pendingSettings(0).minExportPrice, 7.0f);
    EXPECT_EQ(made.importRequest, 0.0f);

    EXPECT_EQ(bought.stock, 0.0f);
    EXPECT_EQ(bought.exportOffer, 0.0f);
    ExpectClose(bought.importRequest, 109.5);  // 3% of the yearly demand less the stock
    // Power asks for the day's gap with 1% to spare.
    ExpectClose(power.importRequest, 10.1);
    ExpectClose(region().importValueToday, 219.0);  // power's world price is 0
}

TEST_F(ProductEconomyTest, PowerUnderTheNoSaleRuleStaysOffTheMarketButIsStillClippedToStock) {
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::noelecsale;
    ProductRecord& power = product(7);
    power.production = 3650.0f;
    power.totalDemand = 0.0f;
    power.stock = 20.0f;
    power.exportOffer = 50.0f;
    settings(7).exportShare = 1.0f;
    settings(7).maxImportPrice = 1.0f;

    UpdateStocksAndTrade(region());

    ExpectClose(power.stock, 30.0);
    ExpectClose(power.exportOffer, 30.0);  // nothing added from the surplus of 10 a day
    EXPECT_EQ(region().exportValueToday, 0.0f);
}

// ---- ConsumeStocks ----

// A yearly civil demand of 3,655 is 10.0137 a day.
constexpr float kYearlyDemand = 3655.0f;
constexpr double kDailyDemand = 3655.0 * 0.002739726;

struct ShortageCase {
    float stock;
    bool newsToAll110;
    bool severeNews;
};

class ConsumeStocksTest : public ProductEconomyTest, public ::testing::WithParamInterface<ShortageCase> {};

TEST_P(ConsumeStocksTest, AShortageSetsTheFlagCostsApprovalAndRaisesNewsByItsDepth) {
    const ShortageCase c = GetParam();
    ProductRecord& p4 = product(4);
    p4.consumption = kYearlyDemand;
    p4.stock = c.stock;
    p4.usedToday = 1.0f;
    p4.extraUseToday = 2.0f;
    ware(4).wmprodperpersonmax = 0.01f;
    civApprovalToday() = 1.0f;

    ConsumeStocks(region());

    EXPECT_EQ(p4.flags & 0x2u, 0x2u);
    EXPECT_EQ(p4.stock, 0.0f);
    // What was had, as a yearly figure, plus the other uses.
    ExpectClose(p4.consumption, c.stock * 365.0 + 365.0 + 730.0);
    EXPECT_EQ(p4.upkeepUse, 1.0f);
    ExpectClose(civApprovalToday(), (std::sqrt(c.stock / kDailyDemand + 0.01) + 19.0) * 0.05);

    std::vector<NewsRecord> expected;
    if (c.newsToAll110) expected.push_back({true, 1, 1, {110, 110, 110, 110}, {1, 4, 0, 0}});
    if (c.severeNews) {
        expected.push_back({true, 1, 1, {111, 111, 111, 111}, {1, 4, 0, 0}});
        expected.push_back({true, 1, 1, {0, 287, 0, 0}, {1, 4, 0, 0}});
        // The missing amount cut to a whole number (10.0137 - 3), and the share covered as a float.
        expected.push_back({false, 1, 1, {112, 0, 0, 0}, {4, 7, 4, 0}});
    }
    ASSERT_EQ(news_.posted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const NewsRecord& got = news_.posted[i];
        EXPECT_EQ(got.toAll, expected[i].toAll) << i;
        EXPECT_EQ(got.recipientOrSubject, expected[i].recipientOrSubject) << i;
        EXPECT_EQ(got.subject, expected[i].subject) << i;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got.ids[k], expected[i].ids[k]) << i;
        const bool floatLast = !got.toAll && got.ids[0] == 112;
        for (int k = 0; k < (floatLast ? 3 : 4); ++k) EXPECT_EQ(got.params[k], expected[i].params[k]) << i;
        if (floatLast) ExpectClose(std::bit_cast<float>(got.params[3]), c.stock / kDailyDemand);
    }
}

INSTANTIATE_TEST_SUITE_P(ByDepth, ConsumeStocksTest,
                         ::testing::Values(ShortageCase{9.5f, false, false},  // 95%: no news
                                           ShortageCase{7.0f, true, false},   // 70%: news 110
                                           ShortageCase{3.0f, false, true})); // 30%: 111, 287, 112

TEST_F(ProductEconomyTest, CoveredDemandComesOutOfStockAndValuesSurplusAndShortfall) {
    ProductRecord& p0 = product(0);
    p0.consumption = 3650.0f;
    p0.stock = 20.0f;
    p0.exportOffer = 50.0f;
    p0.production = 1000.0f;
    p0.totalDemand = 800.0f;
    p0.unitCost = 3.0f;

    ProductRecord& p1 = product(1);
    p1.consumption = 3650.0f;
    p1.stock = 11.0f;  // 1 left: below the floor
    p1.production = 100.0f;
    p1.totalDemand = 500.0f;
    p1.unitCost = 4.0f;
    ware(1).wmfullcost = 10.0f;
    world().regionsBySlot[0]->productRecords[1].minExportPrice = 15.0f;

    region().shortfallValue = 99.0f;
    region().surplusValue = 99.0f;
    ConsumeStocks(region());

    ExpectClose(p0.stock, 10.0);
    ExpectClose(p0.exportOffer, 10.0);
    EXPECT_EQ(p0.flags & 0x2u, 0u);
    EXPECT_EQ(p1.stock, 0.0f);
    EXPECT_TRUE(news_.posted.empty());
    // 200 surplus at cost 3; 400 short at the dearest of 1.2 x 10, the organisation's 15 and 4.
    ExpectClose(region().surplusValue, 600.0);
    ExpectClose(region().shortfallValue, 6000.0);
}

}  // namespace
}  // namespace vt
