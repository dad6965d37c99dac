// The daily clearing of the world market: fill ratios, the trade with the bank record, price steps,
// the reserve, colony transfers and the rule that keeps product 7 off the market. Every expected
// figure follows the market's formulas, evaluated in the game's floating-point mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "sim/world_market_day.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {
namespace {

// The helpers below fall back on this product. It must not be 7, which one test takes off the
// market by rule.
constexpr int kProduct = 2;

// Gives each test a fresh world with a seller in slot 1 and a buyer in slot 2, trading through the
// bank record. Orders start empty, so a test states only the offers, wishes and money it needs.
class WorldMarketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the world exists, so that TearDown can compare like with like.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        market().gdpcbase = 1.0f;
        market().referenceGdpc = 1.0f;
        // With these figures the price may move between half the full cost, 2.5, and 4 x 5 x 1 / 1
        // = 20. A starting price of 10 lets the ordinary steps show without either bound cutting
        // in.
        for (int p = 0; p < kProductsUsed; ++p) {
            WorldMarketProduct& product = market().products[p];
            product.wmmargin = 1.0f;
            product.wmfullcost = 5.0f;
            product.worldPrice = 10.0f;
        }
        seller_ = AddRegion(1);
        buyer_ = AddRegion(2);
    }
    void TearDown() override {
        // Destroying the world must also release the regions made by AddRegion, since the fixture
        // never frees them itself. The heap is therefore measured only after this.
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    // Enters a new computer region in both region tables and in the id map. The returned pointer
    // is only borrowed: the region goes away with the world. Ids start at 100 plus the slot, so an
    // id mistaken for a slot would not pass unnoticed.
    Region* AddRegion(int slot) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = std::uint16_t(100 + slot);
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        world_->gameSetup.regionIndexById[region->regionId] = std::uint16_t(slot);
        // Holds the highest slot in use, so adding a lower slot later does not shrink it.
        world_->simulation.regionCount = std::max(world_->simulation.regionCount, slot);
        return region;
    }

    WorldMarket& market() { return *world_->worldMarket; }
    WorldMarketProduct& product(int p = kProduct) { return market().products[p]; }
    Region& bank() { return *world_->defaultRegion; }
    Region& seller() { return *seller_; }
    Region& buyer() { return *buyer_; }
    World& world() { return *world_; }

    void Offer(Region& region, float quantity, float stock, float minPrice, int p = kProduct) {
        ProductRecord& record = region.productRecords[p];
        record.exportOffer = quantity;
        record.stock = stock;
        record.minExportPrice = minPrice;
    }
    // The quantity sits in the product record but the price limit in the confirmed settings. A
    // wish also needs money: a test that expects a purchase must fill the treasury too.
    void Wish(Region& region, float quantity, float maxPrice, int p = kProduct) {
        region.productRecords[p].importRequest = quantity;
        region.confirmedState.productSettings[p].maxImportPrice = maxPrice;
    }
    // Unlike a wish, a standing order keeps its unfilled part: what is bought is taken off
    // standingImport.
    void Standing(Region& region, float quantity, float maxPrice, int p = kProduct) {
        region.confirmedState.productSettings[p].standingImport = quantity;
        region.confirmedState.productSettings[p].standingImportPrice = maxPrice;
    }

    // Set up before SetUp and undone after TearDown, so the market and the expected figures worked
    // out in a test body share one rounding mode. The exact EXPECT_EQ comparisons on floats depend
    // on it.
    ScopedGameFloatingPointMode fpMode_;

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
    Region* seller_ = nullptr;
    Region* buyer_ = nullptr;
};

// With supply S, demand D and bank stock K, the sale ratio is (7D + 0.01S) / (K + S) and the
// purchase ratio (K + S) / D, both held to at most 1. For S 100, D 7, K 0 the sale ratio is 50 /
// 100 = 0.5; for S 10, D 1000 the purchase ratio is 0.01. With no trade at all both are 1.
TEST_F(WorldMarketTest, FillRatiosShareWhatTheMarketCanTake) {
    struct Case {
        float supply, demand, stock;
        float sale, purchase;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 50.0f, 1.0f, 1.0f},
        {0.5f, 0.5f, 0.0f, 1.0f, 1.0f},
        {100.0f, 7.0f, 0.0f, (7.0f * 7.0f + 0.01f * 100.0f) / (0.0f + 100.0f), 1.0f},
        {100.0f, 2.0f, 300.0f, (7.0f * 2.0f + 0.01f * 100.0f) / (300.0f + 100.0f), 1.0f},
        {10.0f, 1000.0f, 0.0f, 1.0f, (0.0f + 10.0f) / 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "S " << c.supply << " D " << c.demand << " K " << c.stock);
        Offer(seller(), c.supply, 1000000.0f, 0.0f);
        Wish(buyer(), c.demand, 100.0f);
        buyer().treasury = 1000000.0f;
        // Each update changes the bank's stock and the price, so both are put back before every
        // case; otherwise one case would leak into the next.
        bank().productRecords[kProduct].stock = c.stock;
        product().worldPrice = 10.0f;

        UpdateWorldMarket();
        EXPECT_EQ(product().worldSupply, c.supply);
        EXPECT_EQ(product().worldDemand, c.demand);
        EXPECT_EQ(product().saleFillRatio, c.sale);
        EXPECT_EQ(product().purchaseFillRatio, c.purchase);
    }
}

// Supply 100 against wishes of 300 and a standing order of 100: every offer is sold, a quarter of
// each wish is filled, the price rises, and the reserve refills the bank's emptied stock.
TEST_F(WorldMarketTest, ScarceProductSettlesAgainstTheBankAndRises) {
    Offer(seller(), 100.0f, 300.0f, 8.0f);
    Wish(buyer(), 300.0f, 12.0f);
    Standing(buyer(), 100.0f, 11.0f);
    buyer().treasury = 1000000.0f;
    product().worldReserve = 1000.0f;

    UpdateWorldMarket();
    EXPECT_EQ(product().worldSupply, 100.0f);
    EXPECT_EQ(product().worldDemand, 400.0f);
    EXPECT_EQ(product().saleFillRatio, 1.0f);
    // (0 + 100) / 400, the bank's empty stock plus the supply over the whole demand.
    EXPECT_EQ(product().purchaseFillRatio, 0.25f);

    const ProductRecord& sold = seller().productRecords[kProduct];
    EXPECT_EQ(seller().treasury, 1000.0f);
    EXPECT_EQ(seller().marketSalesToday, 1000.0f);
    EXPECT_EQ(sold.exportOffer, 0.0f);
    EXPECT_EQ(sold.stock, 200.0f);
    EXPECT_EQ(sold.netExportToday, 100.0f);
    EXPECT_EQ(sold.netExportValueToday, 1000.0f);

    // 75 of the wish, then 25 of the standing order.
    const ProductRecord& bought = buyer().productRecords[kProduct];
    EXPECT_EQ(buyer().treasury, 999000.0f);
    EXPECT_EQ(buyer().marketPurchasesToday, 1000.0f);
    EXPECT_EQ(buyer().confirmedState.productSettings[kProduct].standingImport, 75.0f);
    EXPECT_EQ(bought.stock, 100.0f);
    EXPECT_EQ(bought.netExportToday, -100.0f);
    EXPECT_EQ(bought.netExportValueToday, -1000.0f);

    const ProductRecord& held = bank().productRecords[kProduct];
    // The bank pays the seller 1000 and takes 1000 from the buyer, so its treasury and net exports
    // end at zero while both turnover figures keep the full sum.
    EXPECT_EQ(bank().treasury, 0.0f);
    EXPECT_EQ(bank().marketPurchasesToday, 1000.0f);
    EXPECT_EQ(bank().marketSalesToday, 1000.0f);
    EXPECT_EQ(held.netExportToday, 0.0f);
    EXPECT_EQ(held.netExportValueToday, 0.0f);

    // K = 0 is short of the demand, and the demand exceeds the supply.
    EXPECT_EQ(product().previousPrice, 10.0f);
    EXPECT_EQ(product().worldPrice, 10.0f * 1.02f * 1.01f);
    // The trade leaves the bank with 0 + 100 - 100 = 0 units, and one hundredth of the reserve, 10
    // units, is then added.
    EXPECT_EQ(held.stock, 0.0f + 0.01f * 1000.0f);
    EXPECT_EQ(product().worldReserve, 1000.0f * 0.99f);
}

// Supply 1000 against a demand of 10 and an empty bank: a small share of each offer is sold, the
// price falls by the three steps of a glutted market, and a tenth of the bank's stock goes into
// the reserve.
TEST_F(WorldMarketTest, GluttedProductFallsAndFeedsTheReserve) {
    Offer(seller(), 1000.0f, 5000.0f, 0.0f);
    Wish(buyer(), 10.0f, 100.0f);
    buyer().treasury = 1000000.0f;

    UpdateWorldMarket();
    // (70 + 10) / 1000 = 0.08, so about 80 of the 1000 offered units are sold.
    const float fill = (7.0f * 10.0f + 0.01f * 1000.0f) / (0.0f + 1000.0f);
    EXPECT_EQ(product().saleFillRatio, fill);
    const float sold = 1000.0f * fill;
    // Trade settles at the day's opening price of 10; the price steps come afterwards.
    EXPECT_EQ(seller().treasury, sold * 10.0f);
    EXPECT_EQ(seller().productRecords[kProduct].stock, 5000.0f - sold);
    EXPECT_EQ(buyer().productRecords[kProduct].stock, 10.0f);

    // About 80 bought less 10 sold leaves 70. Both checks below start from this figure: 7 go to
    // the reserve and 63 stay.
    const float stock = (0.0f + sold) - 10.0f;
    EXPECT_EQ(product().worldPrice, 10.0f * 0.99f * 0.995f * 0.995f);
    EXPECT_EQ(product().worldReserve, 0.0f + 0.1f * stock);
    EXPECT_EQ(bank().productRecords[kProduct].stock, stock * 0.9f);
}

// Purchases stop where the treasury does; prices outside a region's limits keep it out.
TEST_F(WorldMarketTest, LimitsKeepRegionsOutOfTheMarket) {
    Region& picky = *AddRegion(3);
    Offer(seller(), 500.0f, 1000.0f, 0.0f);
    // The price of 10 is under this minimum of 11 and over the limits of 9 below. The ample
    // treasury leaves price as the one reason for staying out.
    Offer(picky, 500.0f, 1000.0f, 11.0f);
    Wish(picky, 50.0f, 9.0f);
    Standing(picky, 50.0f, 9.0f);
    picky.treasury = 1000000.0f;
    // A limit equal to the price still lets the buyer in.
    Wish(buyer(), 100.0f, 10.0f);
    Standing(buyer(), 100.0f, 10.0f);
    buyer().treasury = 30.0f;

    UpdateWorldMarket();
    EXPECT_EQ(product().worldSupply, 500.0f);
    // One of the buyer's two orders counts in full, and 3 more units are what a treasury of 30
    // pays for at 10.
    EXPECT_EQ(product().worldDemand, 100.0f + 3.0f);
    EXPECT_EQ(picky.treasury, 1000000.0f);
    EXPECT_EQ(picky.productRecords[kProduct].stock, 1000.0f);
    EXPECT_EQ(buyer().treasury, 0.0f);
    EXPECT_EQ(buyer().productRecords[kProduct].stock, 3.0f);
    // The wish is served first and uses up the money, so the standing order is untouched.
    EXPECT_EQ(buyer().confirmedState.productSettings[kProduct].standingImport, 100.0f);
}

TEST_F(WorldMarketTest, PriceStepsKeepWithinTheCostBounds) {
    struct Case {
        const char* name;
        float price, fullCost, margin, referenceGdpc;
        float expected;
    };
    // No trade: K (100) holds D (0) and D holds S (0).
    const Case cases[] = {
        {"plain", 10.0f, 5.0f, 1.0f, 1.0f, 10.0f * 0.99f * 1.01f},
        {"below the margin", 4.0f, 5.0f, 1.0f, 1.0f, 4.0f * 0.99f * 1.01f * 1.015f},
        {"below half the cost", 1.0f, 5.0f, 1.0f, 1.0f, 0.5f * 5.0f},
        {"above the ceiling", 100.0f, 5.0f, 1.0f, 2.0f, 4.0f * 5.0f * 2.0f / 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        product().worldPrice = c.price;
        product().wmfullcost = c.fullCost;
        product().wmmargin = c.margin;
        market().referenceGdpc = c.referenceGdpc;
        bank().productRecords[kProduct].stock = 100.0f;

        UpdateWorldMarket();
        EXPECT_EQ(product().previousPrice, c.price);
        EXPECT_EQ(product().worldPrice, c.expected);
        // No tenth moves to the reserve here, in contrast to the glutted day.
        EXPECT_EQ(bank().productRecords[kProduct].stock, 100.0f);
    }
}

TEST_F(WorldMarketTest, BankStockBelowTwoIsCleared) {
    bank().productRecords[kProduct].stock = 1.5f;
    UpdateWorldMarket();
    EXPECT_EQ(bank().productRecords[kProduct].stock, 0.0f);
}

TEST_F(WorldMarketTest, ProductSevenStaysOffTheMarketUnderTheRule) {
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::noelecsale;
    // Both products get the same orders, so any difference in outcome comes from the rule.
    for (int p : {7, kProduct}) {
        Offer(seller(), 100.0f, 300.0f, 0.0f, p);
        Wish(buyer(), 50.0f, 100.0f, p);
    }
    buyer().treasury = 1000000.0f;
    // Differs from the current price of 10 on purpose: an ordinary update copies the current price
    // here, so a 9 that survives shows the product was skipped altogether.
    product(7).previousPrice = 9.0f;

    UpdateWorldMarket();
    EXPECT_EQ(product(7).worldSupply, 0.0f);
    EXPECT_EQ(product(7).worldDemand, 0.0f);
    EXPECT_EQ(product(7).worldPrice, 10.0f);
    EXPECT_EQ(product(7).previousPrice, 9.0f);
    EXPECT_EQ(seller().productRecords[7].stock, 300.0f);
    EXPECT_EQ(buyer().productRecords[7].stock, 0.0f);
    // Other products trade as usual.
    EXPECT_EQ(product().worldSupply, 100.0f);
    EXPECT_GT(buyer().productRecords[kProduct].stock, 0.0f);
}

// A colony making more than it needs passes all beyond a week's needs (demand / 52) to its master.
TEST_F(WorldMarketTest, ColonyPassesItsSurplusToItsMaster) {
    Region& colony = buyer();
    // Holds the master's region id, 101, not its slot.
    colony.parentregion = std::int16_t(seller().regionId);
    ProductRecord& made = colony.productRecords[4];
    made.production = 100.0f;
    made.totalDemand = 52.0f;
    made.stock = 10.0f;
    ProductRecord& short_ = colony.productRecords[5];
    // Production of 10 is under the demand of 52, so nothing is passed on, although the stock of
    // 10 exceeds a week's need of 1.
    short_.production = 10.0f;
    short_.totalDemand = 52.0f;
    short_.stock = 10.0f;

    UpdateWorldMarket();
    // A week's need is 52 / 52 = 1, so 9 of the 10 units leave and 1 stays.
    EXPECT_EQ(made.stock, 10.0f - (10.0f - 52.0f / 52.0f));
    EXPECT_EQ(made.netExportToday, 9.0f);
    EXPECT_EQ(seller().productRecords[4].stock, 9.0f);
    // The transfer is booked as an export of the colony and an equal import of the master.
    EXPECT_EQ(seller().productRecords[4].netExportToday, -9.0f);
    EXPECT_EQ(short_.stock, 10.0f);
    EXPECT_EQ(seller().productRecords[5].stock, 0.0f);
}

}  // namespace
}  // namespace vt
