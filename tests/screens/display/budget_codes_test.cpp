// The budget page codes: income and expense lines by the figure scale, the preview arrows against
// the preview record, the debt picture's bounds, the ranks over live regions, the trade potential
// by obUdef, the extra spending lines' bounds and the world leader that needs a figure above 0.
#include "display_harness.h"
#include "gui/slider.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Index into a region's productRecords, used wherever a test needs one valid product.
constexpr int kGrain = 0;

// Written out apart from the registration, so a code that is no longer registered fails the test
// below. A newly registered code that is not listed here goes unnoticed.
const std::int32_t kBudgetCodes[] = {2217, 2220, 2221, 2222, 2260, 2261, 2292, 2294, 2301, 2302, 2303, 2304,
                                     2329, 2330, 2345, 2346, 2347, 2355, 2357, 2358, 2361, 2362, 2372, 2409,
                                     2426, 2430, 2432, 2455, 2477, 2478, 2522, 2546, 2548, 2557, 2558, 2559,
                                     2560, 2561, 2564, 2624, 2627};

class BudgetCodesTest : public DisplayHarness {
protected:
    // The base fixture must run first, since the table and the world used here come from it. Slots
    // 1 to 3 get names so that the world leader tests can tell which region won.
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterBudgetCodes(Table());
        for (int slot = 1; slot <= 3; ++slot) StrSet(world().RegionAtSlot(slot)->regionname, kNames[slot]);
    }
    Region& region(int slot = 1) { return *world().RegionAtSlot(slot); }
    // With the flag set, the income and expense lines show the yearly figure divided by 365.
    void DayAnnual(bool on) {
        if (on) TheOptions().panelFlags |= Options::PanelFlag::dayannual;
        else TheOptions().panelFlags &= ~Options::PanelFlag::dayannual;
    }
    // Each call overwrites the selected production item and leaves it set, so a test that
    // refreshes an object directly afterwards has to choose its own product first.
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t udef = 0, std::int32_t type = kHapTypeString) {
        // Context byte 1 = 16: the id is the production panel's product, so obUdef is free.
        TheInterface().selectedProductionItem = id;
        ObjectFields fields{.type = type, .data = code, .udef = udef};
        fields.xc[1] = 16;
        return RefreshNew(fields);
    }

    // Indexed by region slot, with entry 0 only filling the place below slot 1.
    static constexpr const char* kNames[] = {"", "Aldmark", "Brennholt", "Cassory"};
};

TEST_F(BudgetCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    for (std::int32_t code : kBudgetCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
}

TEST_F(BudgetCodesTest, IncomeAndExpenseLinesShowTheDayWithTheOption) {
    Region& r = region();
    r.otherIncome = 1.0f;  // daily
    // Daily figures are scaled up for the yearly view: 2.0 a day counts as 730 a year. Figures
    // such as tradeIncome are yearly already.
    r.interestIncome = 2.0f;
    r.pendingState.taxYields[3] = 365.0f;
    r.pendingState.tradeIncome = 730.0f;
    r.pendingState.productionValue = 1095.0f;
    // The cost is base times rate, so 100 and 3.65 give 365 a year.
    r.researchCostBases[1] = 100.0f;
    r.pendingState.researchSpending[1] = 3.65f;
    r.dailyCostB = 1.0f;
    r.pendingState.preparednessCost = 365.0f;
    struct Case {
        std::int32_t code, id;
        float yearly;
    };
    // With the option on, the 1095 of production value reads as 3.
    for (const Case& c : {Case{2477, 1, 365.0f}, Case{2477, 2, 365.0f + 730.0f}, Case{2477, 3, 730.0f},
                          Case{2477, 4, 0.0f}, Case{2478, 3, 1095.0f}, Case{2478, 4, 365.0f},
                          Case{2478, 5, 730.0f}}) {
        DayAnnual(false);
        EXPECT_FLOAT_EQ(Show(c.code, c.id).floatValue, c.yearly) << c.code << " " << c.id;
        DayAnnual(true);
        EXPECT_NEAR(Show(c.code, c.id).floatValue, c.yearly / 365.0f, 1e-5f) << c.code << " " << c.id;
    }
    // An id without a line gives the no-figure marker and not 0, because 0 is a real amount, as id
    // 4 of code 2477 shows above.
    for (std::int32_t id : {0, 6, -1}) {
        EXPECT_EQ(Show(2477, id).floatValue, kDisplayNoFloat) << id;
        EXPECT_EQ(Show(2478, id).floatValue, kDisplayNoFloat) << id;
    }
}

TEST_F(BudgetCodesTest, PreviewArrowsHideWhenEqualAndLightWhenThePreviewIsLarger) {
    // The scratch region holds the previewed figures that the arrows compare with the region's
    // own.
    Region& preview = *world().scratchRegion;
    // One figure of each sum; the balance falls with the interest paid.
    struct Case {
        std::int32_t code;
        float* own;
        float* previewed;
        // Tells which way the field must move for the shown figure to rise. Interest paid lowers
        // the balance, so its preview goes from 3 to 2 to light the arrow.
        float sign;
    };
    // The pointers reach into live regions, and each round ends by zeroing both fields so that one
    // case cannot tip the balance of the next.
    for (const Case& c : {Case{2345, &region().pendingState.budgetIncome, &preview.pendingState.budgetIncome, 1.0f},
                          Case{2346, &region().pendingState.productionValue, &preview.pendingState.productionValue, 1.0f},
                          Case{2347, &region().interestExpense, &preview.interestExpense, -1.0f},
                          Case{2357, &region().dayRevenue, &preview.dayRevenue, 1.0f}}) {
        *c.own = *c.previewed = 3.0f;
        EXPECT_FALSE(Show(c.code).visible) << c.code;
        *c.previewed = 3.0f + c.sign;
        OutputRecord out = Show(c.code);
        EXPECT_TRUE(out.visible) << c.code;
        EXPECT_TRUE(out.selected) << c.code;
        *c.previewed = 3.0f - c.sign;
        out = Show(c.code);
        EXPECT_TRUE(out.visible) << c.code;
        EXPECT_FALSE(out.selected) << c.code;
        *c.own = *c.previewed = 0.0f;
    }
}

TEST_F(BudgetCodesTest, TheDebtPictureAtItsBounds) {
    struct Case {
        float debt;
        std::int32_t frame;
    };
    // A debt of exactly 1000 still belongs to frame 2 and one of exactly 1e9 to frame 0. Frame 1
    // appears only beyond that.
    for (const Case& c : {Case{1000.0f, 2}, Case{0.0f, 2}, Case{1001.0f, 0}, Case{1e9f, 0}, Case{2e9f, 1}}) {
        region().loanDebt = c.debt;
        EXPECT_EQ(Show(2548, 0, 0, kHapTypeBitmap).frame, c.frame) << c.debt;
    }
}

TEST_F(BudgetCodesTest, RanksCountLiveRegionsByTheirProductFigures) {
    region(1).productRecords[kGrain].production = 5.0f;
    region(2).productRecords[kGrain].production = 9.0f;
    region(3).productRecords[kGrain].production = 1.0f;
    // The rank is one more than the number of live regions with a larger figure. Region 2's 9
    // beats region 1's 5, giving 2, and once region 2 is defunct the rank is 1.
    EXPECT_EQ(Show(2303, kGrain).intValue, 2);
    region(2).regionType = kRegionDefunct;
    EXPECT_EQ(Show(2303, kGrain).intValue, 1);
    region(1).productRecords[kGrain].netExport = -3.0f;
    region(3).productRecords[kGrain].netExport = -5.0f;
    // Region 3's -5 lies below region 1's -3, so 2301 gives rank 2. Code 2302 counts the larger
    // balances and finds none among the live regions, which gives 1.
    EXPECT_EQ(Show(2301, kGrain).intValue, 2) << "2301 counts the smaller balances";
    EXPECT_EQ(Show(2302, kGrain).intValue, 1);
    EXPECT_FALSE(Show(2303, 11).visible);
    EXPECT_FALSE(Show(2220, -1).visible);
}

TEST_F(BudgetCodesTest, TradePotentialByObUdef) {
    region(1).refpopulation = 1000.0f;
    region(1).gdpc = 3.0f;
    region(2).refpopulation = 2000.0f;
    region(2).gdpc = 2.0f;
    // The smaller market: population 1000, output per head 2.
    const float pg365 = 1000.0f * 2.0f * 365.0f;
    struct Case {
        std::int32_t code, udef;
        float value;
    };
    for (const Case& c : {Case{2426, 0, pg365 * 0.002f}, Case{2426, 1, pg365 * 0.001f}, Case{2426, 3, pg365 * 0.0005f},
                          Case{2426, 4, 0.0f}, Case{2430, 0, pg365 * 0.01f}, Case{2430, 1, pg365 * 0.04f},
                          Case{2432, 0, 2000.0f * 3.0f * 0.001f * 365.0f}}) {
        // The tolerance scales with the expected value, so the case that expects 0 must match
        // exactly.
        EXPECT_NEAR(Show(c.code, 2, c.udef).floatValue, c.value, c.value * 1e-5f) << c.code << " " << c.udef;
    }
    EXPECT_EQ(Show(2430, 2, 2).floatValue, kDisplayNoFloat);
    EXPECT_EQ(Show(2426, 200).floatValue, kDisplayNoFloat) << "no region in that slot";
    // The bloc's potential needs an ally in play.
    EXPECT_FLOAT_EQ(Show(2372, 2).floatValue, 0.0f);
    // The ally must be in the allied set and also be an active region. With both set the potential
    // is 730000 * 0.0001 = 73.
    region(1).confirmedState.alliedSet.Set(3, true);
    world().activeRegions.Set(3, true);
    EXPECT_NEAR(Show(2372, 2).floatValue, pg365 * 0.0001f, 1e-3f);
}

TEST_F(BudgetCodesTest, ExtraSpendingLinesStayInsideTheirFourEntries) {
    region().extraCostBases[3] = 730.0f;
    region().pendingState.spendingRates[3] = 2.0f;
    // Entry 3 is the last of the four: 730 * 2 = 1460. Entry 4 is the first one past the end and
    // must give the marker, or an unlit state for 2361.
    EXPECT_FLOAT_EQ(Show(2329, 3).floatValue, 1460.0f);
    EXPECT_TRUE(Show(2361, 3).stateBit6);
    EXPECT_FALSE(Show(2362, 3).stateBit6);
    for (std::int32_t code : {2329, 2330, 2358}) EXPECT_EQ(Show(code, 4).floatValue, kDisplayNoFloat) << code;
    EXPECT_FALSE(Show(2361, 4).stateBit6);
}

TEST_F(BudgetCodesTest, TheWorldLeaderNeedsAFigureAboveZero) {
    // Slot 1 has the largest treasury at -1, but a leader needs more than 0, so nobody is named.
    for (int slot = 1; slot <= 3; ++slot) region(slot).treasury = -float(slot);
    EXPECT_FALSE(Show(2546, 22).visible);
    region(3).treasury = 5.0f;
    // Slot 2 wins the tie although slot 3 was given its figure first, because the regions are
    // compared in slot order.
    region(2).treasury = 5.0f;  // a tie keeps the first
    OutputRecord out = Show(2546, 22);
    EXPECT_TRUE(out.visible);
    EXPECT_EQ(out.text, "Brennholt");
    // The import ranking by the production panel's product; a product past the records names nobody.
    region(1).productRecords[kGrain].netExport = -4.0f;
    // These refreshes bypass Show, so obUdef names the ranking and the product has to be set by
    // hand. Until now it still held the 22 from the last Show call.
    TheInterface().selectedProductionItem = kGrain;
    EXPECT_EQ(RefreshNew({.data = 2546, .udef = 10}).text, "Aldmark");
    TheInterface().selectedProductionItem = 12;
    EXPECT_FALSE(RefreshNew({.data = 2546, .udef = 10}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2546, .udef = 19}).visible) << "no such ranking";
}

TEST_F(BudgetCodesTest, SlidersAndTheirTips) {
    // The tip rounds to whole percent, 45.6 to 46, while the slider keeps the exact fraction.
    region().creditrating = 0.456f;
    auto* credit = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = 2560}));
    EXPECT_EQ(Refresh(credit).toolTip, " 46 %");
    EXPECT_FLOAT_EQ(credit->position, 0.456f);
    // The position depends on the region's figure and on the market's reference, so both are set
    // before the refresh. A figure of 15 against a reference of 10 lands at 0.5.
    world().worldMarket->referenceGdpc = 10.0f;
    region().gdpc = 15.0f;
    auto* gdpc = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = 2561}));
    Refresh(gdpc);
    EXPECT_FLOAT_EQ(gdpc->position, 0.5f);
}

}  // namespace
}  // namespace vt::test
