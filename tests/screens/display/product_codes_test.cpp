// The economy panel codes: a product's figures by the figure scale, the words that stand in for a
// division by nothing, the signs of the import and export figures, the market words' truncation
// and their negative levels, product indexes without a record, the debt mark and the gauges that
// empty below a range of 1.
#include <cmath>
#include <utility>

#include "display_harness.h"
#include "gui/slider.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Index of the product under test. The helpers below default to it for the regional record, the
// trade settings and the market entry alike, so a value set through record() is the one Show(code)
// reads.
constexpr int kOil = 3;

// Kept by hand. The first test checks that each of these codes has a body, but not that the table
// holds no others, so a newly registered code must be added here to be covered.
const std::int32_t kProductCodes[] = {300, 307, 308, 312, 313, 314, 319, 320, 321, 326, 327, 328, 330, 331, 333, 334,
                                      335, 337, 340, 341, 342, 343, 344, 345, 346, 347, 348, 349, 351, 352, 353, 354,
                                      355, 356, 357, 359, 361, 363, 364, 365, 366, 368, 369, 370, 371, 372, 373, 374,
                                      376, 377, 378, 379, 380, 381, 383, 385, 386, 387, 388, 390, 391, 392, 393, 395,
                                      396, 411, 413, 414, 427, 633, 652, 742, 776, 777, 780, 875, 879, 887, 965, 982,
                                      1271};

class ProductCodesTest : public DisplayHarness {
protected:
    // The base SetUp runs first because region() needs a world with a local region. The phrase
    // list gets 100 empty entries so that 43 and 79, the two words the stock-day codes show, lie
    // inside it.
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterProductCodes(Table());
        SetLocalizedList("localphrases", std::vector<std::string>(100, ""));
        SetLocalizedEntry("localphrases", 43, "No demand");
        SetLocalizedEntry("localphrases", 79, "Covered");
        SetLocalizedList("prodimport", {"Scarce", "Available", "Plentiful"});
        SetLocalizedList("prodexport", {"Hard to sell", "Sells", "Sells readily"});
        // Later expectations rest on this sum: the stock code shows it for entries 12 and 13, and
        // the buying slider divides it by the price.
        region().treasury = 5000.0f;
    }
    // The word lists are set through free functions and not held by the fixture, so they are
    // emptied here to keep these words out of later tests.
    void TearDown() override {
        for (const char* list : {"localphrases", "prodimport", "prodexport"}) SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    // Dereferences localRegion unchecked, so neither this nor record() and settings() may be
    // called while a test has set that pointer to null.
    Region& region() { return *world().localRegion; }
    ProductRecord& record(int p = kOil) { return region().productRecords[p]; }
    // The settings are those of the pending state, while the record beside them hangs directly on
    // the region.
    ProductTradeSettings& settings(int p = kOil) { return region().pendingState.productSettings[p]; }
    WorldMarketProduct& market(int p = kOil) { return world().worldMarket->products[p]; }
    // Changes one bit and leaves the other panel flags alone. With the bit set, figures come out
    // per day: a capacity of 730 shows as 2.
    void DayAnnual(bool on) {
        if (on) TheOptions().panelFlags |= Options::PanelFlag::dayannual;
        else TheOptions().panelFlags &= ~Options::PanelFlag::dayannual;
    }
    // Refreshes a new object on each call, so one test can change a value and ask again. The id is
    // a product index for most codes, but a switch number for 356 and a religion index for 633.
    OutputRecord Show(std::int32_t code, std::int32_t id = kOil) {
        ObjectFields fields;
        fields.data = code;
        fields.udef = id;
        return RefreshNew(fields);
    }
    // Returns the slider itself and not an output record, because the tests read position, tabsize
    // and expnum, which the refresh leaves on the object.
    OBSLIDEBAR* Slider(std::int32_t code, std::int32_t id = kOil) {
        auto* slider = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = code, .udef = id}));
        Refresh(slider);
        return slider;
    }
};

TEST_F(ProductCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    for (std::int32_t code : kProductCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
    // The game's own table takes the family beside every other one without a clash.
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(game.Clashes().empty());
}

// The treasury and budget families are registered as well, since the codes from 888 on in the loop
// below are not in the product list.
TEST_F(ProductCodesTest, WithoutAnyRegionRecordTheEconomyCodesShowNothing) {
    RegisterTreasuryCodes(Table());
    RegisterBudgetCodes(Table());
    World& w = world();
    Region* local = w.localRegion;
    Region* bank = w.regionsBySlot[0];
    Region* slots[4] = {};
    // The local array starts out null, so this swap empties the world's first four slots and keeps
    // their pointers at once. The same loop run again puts them back.
    for (int slot = 0; slot < 4; ++slot) std::swap(slots[slot], w.regionsBySlot[slot]);
    w.localRegion = nullptr;
    for (std::int32_t code : {300, 343, 344, 351, 888, 907, 913, 939, 2477, 2345, 2301, 2426}) {
        // EXPECT and not ASSERT: a failure must not leave the test early, or the regions would
        // stay detached from the world when TearDown runs.
        const OutputRecord out = Show(code);
        EXPECT_EQ(out.floatValue, kDisplayNoFloat) << code;
        EXPECT_EQ(out.intValue, kDisplayNoInt) << code;
    }
    for (int slot = 0; slot < 4; ++slot) std::swap(slots[slot], w.regionsBySlot[slot]);
    w.localRegion = local;
    ASSERT_EQ(w.regionsBySlot[0], bank);
}

TEST_F(ProductCodesTest, FiguresFollowTheFigureScale) {
    record().capacity = 730.0f;
    record().production = 365.0f;
    record().totalDemand = 1095.0f;
    record().upkeepUse = 73.0f;
    // The one input here given per day: code 327 shows it as 2 x 365 = 730 on the yearly scale.
    // The other amounts are yearly and are divided by 365 for the daily one.
    region().indFacilityUpkeep = 2.0f;  // a day's industrial upkeep
    region().pendingState.tradeIncome = 3650.0f;
    settings().productionLevel = 0.5f;
    struct Case {
        std::int32_t code;
        float yearly;
        float daily;
    };
    for (const Case& c : {Case{343, 730.0f, 2.0f}, Case{345, 365.0f, 1.0f}, Case{347, 1095.0f, 3.0f},
                          Case{349, 73.0f, 0.2f}, Case{333, 365.0f, 1.0f}, Case{327, 730.0f, 2.0f},
                          Case{328, 3650.0f, 10.0f}, Case{982, 3650.0f, 10.0f}}) {
        // Cleared again for each case, because the case before it ended with the daily scale on.
        DayAnnual(false);
        EXPECT_FLOAT_EQ(Show(c.code).floatValue, c.yearly) << c.code;
        DayAnnual(true);
        EXPECT_FLOAT_EQ(Show(c.code).floatValue, c.daily) << c.code;
    }
}

TEST_F(ProductCodesTest, StockDaysShowAWordWhereTheyWouldDivideByNothing) {
    record().stock = 100.0f;
    record().totalDemand = 0.0f;
    EXPECT_EQ(Show(334).text, "No demand");
    EXPECT_EQ(Show(334).floatValue, kDisplayNoFloat);
    record().totalDemand = 365.0f;
    // A demand of 365 a year uses 1 a day, so a stock of 100 lasts 100 days.
    EXPECT_FLOAT_EQ(Show(334).floatValue, 100.0f);

    record().production = 50.0f;
    record().upkeepUse = 50.0f;
    EXPECT_EQ(Show(335).text, "Covered") << "production covers the use exactly";
    // Only the use that production does not cover drains the stock: 730 a year is 2 a day, so 100
    // lasts 50 days. With no such gap the divisor would be 0, hence the word above.
    record().upkeepUse = 50.0f + 365.0f * 2.0f;
    EXPECT_FLOAT_EQ(Show(335).floatValue, 50.0f);
}

TEST_F(ProductCodesTest, ImportAndExportFiguresNeverShowAPositiveNumber) {
    for (float balance : {250.0f, -250.0f}) {
        record().netExport = balance;
        // The two codes split netExport by sign. At 250, code 377 shows -250 and 383 shows 0; at
        // -250, 377 shows 0 and 383 shows -250. Code 330 is checked for its lit state only.
        const OutputRecord shortfall = Show(377), deficit = Show(383), signedBalance = Show(330);
        EXPECT_FLOAT_EQ(shortfall.floatValue, balance > 0 ? -balance : 0.0f) << balance;
        EXPECT_FLOAT_EQ(deficit.floatValue, balance > 0 ? 0.0f : balance) << balance;
        EXPECT_EQ(signedBalance.selected, balance < 0) << "the balance is lit below 0";
        EXPECT_EQ(Show(331).selected, balance < 0);
    }
}

TEST_F(ProductCodesTest, MarketWordsTruncateAndANegativeLevelNamesNone) {
    struct Case {
        float level;
        const char* word;
    };
    // The levels bracket the steps between the three words: 0.39 still gives the first, 0.5 the
    // second and 0.8 the third. A level of 7 stays on the last word instead of indexing past the
    // list.
    for (const Case& c : {Case{0.0f, "Scarce"}, Case{0.39f, "Scarce"}, Case{0.5f, "Available"}, Case{0.8f, "Plentiful"},
                          Case{1.0f, "Plentiful"}, Case{7.0f, "Plentiful"}}) {
        market().purchaseFillRatio = c.level;
        EXPECT_EQ(Show(340).text, c.word) << c.level;
    }
    market().saleFillRatio = 0.5f;
    EXPECT_EQ(Show(346).text, "Sells");
    // Truncation goes toward zero, so a level slightly below 0 could land on the first word, and
    // NaN has no defined integer value. Both must be turned away before the conversion, leaving
    // neither text nor number.
    for (float bad : {-0.5f, -3.0f, std::nanf("")}) {
        market().purchaseFillRatio = bad;
        const OutputRecord out = Show(340);
        EXPECT_FALSE(out.hasText) << bad;
        EXPECT_EQ(out.floatValue, kDisplayNoFloat);
    }
}

TEST_F(ProductCodesTest, ProductIndexesWithoutARecordHideTheObject) {
    for (std::int32_t code : {343, 330, 334, 340, 361, 357, 319}) {
        // Valid indexes run from 0 to 10, so these are the neighbours on both sides and one far
        // outside.
        for (std::int32_t id : {-1, 11, 12, 100000}) {
            const OutputRecord out = Show(code, id);
            EXPECT_FALSE(out.visible) << code << " " << id;
            EXPECT_EQ(out.floatValue, kDisplayNoFloat) << code << " " << id;
        }
    }
    // The stock code shows the treasury for the money entries past the products.
    record(10).stock = 42.0f;
    EXPECT_FLOAT_EQ(Show(351, 10).floatValue, 42.0f);
    // Index 11 lies between the last product record and the money entries 12 and 13 and belongs to
    // neither, so it is hidden.
    EXPECT_FALSE(Show(351, 11).visible);
    EXPECT_FLOAT_EQ(Show(351, 12).floatValue, 5000.0f);
    EXPECT_FLOAT_EQ(Show(351, 13).floatValue, 5000.0f);
}

TEST_F(ProductCodesTest, AskingMarginNeedsACostAndIsLitBelowIt) {
    settings().minExportPrice = 150.0f;
    // A cost of 0 cannot be divided by: the object stays visible but carries no number.
    record().unitCost = 0.0f;
    const OutputRecord free = Show(361);
    EXPECT_EQ(free.floatValue, kDisplayNoFloat);
    EXPECT_TRUE(free.visible);
    record().unitCost = 100.0f;
    // The margin is price over cost less 1: 150 / 100 - 1 = 0.5. At a price of 50 it would be
    // -0.5, which lights the object.
    EXPECT_FLOAT_EQ(Show(361).floatValue, 0.5f);
    settings().minExportPrice = 50.0f;
    EXPECT_TRUE(Show(361).selected);
}

TEST_F(ProductCodesTest, TheDebtMarkShowsOnlyAChangeAndLightsAFall) {
    // The mark compares loanDebt with debtAtStart. Equal values hide it, 800 against 1000 shows it
    // lit, and 1200 shows it unlit.
    region().debtAtStart = 1000.0f;
    region().loanDebt = 1000.0f;
    EXPECT_FALSE(Show(300).visible);
    region().loanDebt = 800.0f;
    OutputRecord out = Show(300);
    EXPECT_TRUE(out.visible);
    EXPECT_TRUE(out.selected);
    region().loanDebt = 1200.0f;
    out = Show(300);
    EXPECT_TRUE(out.visible);
    EXPECT_FALSE(out.selected);
}

TEST_F(ProductCodesTest, SwitchesReligionsAndTheBankStockStayInsideTheirArrays) {
    // This is bit 9, which shows switch 1 and leaves switch 0 hidden.
    region().pendingState.stateFlags = 0x200;  // switch 1
    EXPECT_FALSE(Show(356, 0).visible);
    EXPECT_TRUE(Show(356, 1).visible);
    EXPECT_FALSE(Show(356, 4).visible) << "four switches only";
    region().religionShares[11] = 0.25f;
    EXPECT_FLOAT_EQ(Show(633, 11).floatValue, 0.25f);
    EXPECT_FALSE(Show(633, 12).visible);
    // Code 319 reads the record of the region in slot 0, not that of the local region.
    world().RegionAtSlot(0)->productRecords[kOil].stock = 7.0f;
    EXPECT_FLOAT_EQ(Show(319).floatValue, 7.0f);
}

TEST_F(ProductCodesTest, GaugesEmptyBelowARangeOfOne) {
    record().capacity = 0.5f;
    record().totalDemand = 0.2f;
    record().stock = 0.9f;
    record().production = 0.4f;
    // The largest amount here is below 1, so the gauge stays at 0. Dividing by it anyway would
    // draw tiny amounts as a well-filled bar.
    OBSLIDEBAR* small = Slider(344);
    EXPECT_EQ(small->position, 0.0f);
    EXPECT_EQ(small->slideBar.tabsize, 0.0f);
    record().netExport = 0.3f;
    EXPECT_EQ(Slider(427)->position, 0.0f);

    record().capacity = 200.0f;
    record().totalDemand = 400.0f;
    record().production = 100.0f;
    // The larger of capacity and demand, 400, is the full scale: 200 / 400 gives the position and
    // 100 / 400 the second indicator.
    OBSLIDEBAR* gauge = Slider(344);
    EXPECT_FLOAT_EQ(gauge->position, 0.5f) << "capacity on the scale of the demand";
    EXPECT_FLOAT_EQ(gauge->slideBar.tabsize, 0.25f) << "production as the second indicator";
    // The stock per week with "prodgraphstock:" 2.
    TheOptions().prodgraphstock = 2;
    // Spread over 52 weeks this stock is 200 a week, half of the 400 that fills the gauge.
    record().stock = 52.0f * 200.0f;
    EXPECT_FLOAT_EQ(Slider(352)->position, 0.5f);
}

TEST_F(ProductCodesTest, PriceSlidersTakeTheirRangesFromTheMarket) {
    market().wmfullcost = 50.0f;
    market().worldPrice = 40.0f;
    settings().standingImportPrice = 25.0f;
    // The dearer of 50 and 40 is 50, so the range ends at 100 and a price of 25 stands at a
    // quarter of it.
    EXPECT_FLOAT_EQ(Slider(379)->position, 0.25f) << "twice the dearer of cost and price";
    settings().maxImportPrice = 50.0f;
    EXPECT_FLOAT_EQ(Slider(390)->position, 0.5f);
    // The buying slider runs on a square-root scale.
    market().wmnodeproduction = 0.0f;
    market().worldSupply = 40000.0f;
    record().totalDemand = 0.0f;
    settings().standingImport = 25.0f;  // the treasury buys 125 at 40, a hundredth of supply is 400
    OBSLIDEBAR* buy = Slider(378);
    EXPECT_EQ(buy->slideBar.expnum, 2.0f);
    // The smaller limit sets the range: 5000 / 40 = 125 is below 400. On the root scale 25 of 125
    // stands at 5 / sqrt(125), about 0.447.
    EXPECT_NEAR(buy->position, 5.0f / std::sqrt(125.0f), 1e-5f);
    // Without a world price the treasury is no limit.
    market().worldPrice = 0.0f;
    // Now the 400 from the supply is the range, so the position is sqrt(25) / sqrt(400) = 0.25.
    EXPECT_NEAR(Slider(378)->position, 5.0f / 20.0f, 1e-5f);
}

TEST_F(ProductCodesTest, SettingMarksAtTheEndsOfTheirRanges) {
    // Context byte 1 = 16: the product is the production panel's, so obUdef picks the end.
    TheInterface().selectedProductionItem = kOil;
    // Here end 0 asks for the mark at the low end and 1 for the one at the high end. Show() cannot
    // be used, as it sets no context byte and its id names the product.
    auto mark = [this](std::int32_t code, std::int32_t end) {
        ObjectFields fields{.data = code, .udef = end};
        fields.xc[1] = 16;
        return RefreshNew(fields).stateBit6;
    };
    settings().exportShare = 0.0f;
    EXPECT_TRUE(mark(652, 0));
    EXPECT_FALSE(mark(652, 1));
    settings().exportShare = 1.0f;
    EXPECT_FALSE(mark(652, 0));
    EXPECT_TRUE(mark(652, 1));
    market().wmfullcost = 50.0f;
    // Twice the cost of 50, the same upper end the price sliders use.
    settings().maxImportPrice = 100.0f;  // the highest limit allowed
    EXPECT_TRUE(mark(391, 1));
    EXPECT_FALSE(mark(391, 0));
    settings().tradeFlags = 0x4;
    EXPECT_TRUE(Show(337).selected);
}

}  // namespace
}  // namespace vt::test
