// The treasury codes: figures by the figure scale (and the three that ignore it), the day's
// deficit and surplus, the world organisation's opinion words, the bond button and bond rows
// (a row's line resolved only while it is still a bond of the World), the tax sliders' ceilings
// and tips, and the arrays a layout id indexes.
#include "display_harness.h"
#include "gui/slider.h"
#include "platform/fp_mode.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "sim/world_market.h"
#include "units/interface_handle.h"
#include "world/game_date.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Exercises the display codes for a region's treasury by setting fields on the local region and
// the market, then refreshing a display object that carries one code and reading back what it
// shows. The fixture registers the codes, fills the word lists and makes the region fit to issue
// bonds, so each test alters just the condition it is about. Figures, text, visibility and slider
// positions come back in an output record, or are read from the slider itself. Bond rows differ in
// that their id is an interface word made from a record, which has to be resolved again at each
// refresh.
const std::int32_t kTreasuryCodes[] = {888, 889, 893, 898, 899, 900, 902, 903, 904, 905, 906, 907, 908, 910, 912,
                                       913, 915, 916, 917, 918, 919, 920, 921, 923, 924, 925, 926, 927, 928, 929,
                                       930, 931, 932, 933, 938, 939, 941, 942, 943, 947, 948, 949, 950, 960, 961,
                                       963, 966, 968, 969, 970, 972, 973, 974, 981, 984, 985, 986, 992, 993, 994,
                                       995, 996, 2293};

class TreasuryCodesTest : public DisplayHarness {
protected:
    // The base set-up runs first because the table, the world and the local region used below
    // belong to the harness. The values set here are a baseline: tests that lower one of them
    // count on the others still allowing bonds.
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterTreasuryCodes(Table());
        SetLocalizedList("wmopinion", {"hostile", "cold", "wary", "neutral", "warm", "friendly", "devoted"});
        SetLocalizedList("taxest", {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7"});
        world().worldMarket->primerate = 0.05f;
        // A region that may issue bonds: rich, trusted, without debt.
        Region& r = region();
        r.gdp = 1e10f;
        r.creditrating = 1.0f;
        r.worldintegrity = 1.0f;
        r.worldRelations = 1.0f;
        r.treasury = 1000.0f;
        world().gameSetup.initialfunds = 1;
    }
    void TearDown() override {
        // An empty list replaces the words, so they do not carry over into later tests.
        for (const char* list : {"wmopinion", "taxest"}) SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    Region& region() { return *world().localRegion; }
    // Changes one bit of the panel flags and leaves the rest. The setting lasts until the next
    // call, so a figure read later in the same test is still under the last scale chosen.
    void DayAnnual(bool on) {
        if (on) TheOptions().panelFlags |= Options::PanelFlag::dayannual;
        else TheOptions().panelFlags &= ~Options::PanelFlag::dayannual;
    }
    // Makes a new object for each call, so no visibility or text is left from an earlier refresh.
    // The id travels in udef, which a code may read as an array index or as an interface word.
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
    // The world's list holds the pointer itself. A test that unlinks the line takes over the
    // record and has to delete it.
    TradeItem* AddLine(std::uint8_t kind, float amount) {
        TradeItem* item = NewRecord<TradeItem>();
        item->kind = kind;
        item->payerSlot = 1;
        item->amount = amount;
        world().tradeItems.PushBack(item);
        return item;
    }
    static std::int32_t Word(const TradeItem* item) {
        return std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kTradeItem, item));
    }
};

TEST_F(TreasuryCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    for (std::int32_t code : kTreasuryCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
}

TEST_F(TreasuryCodesTest, ScaledFiguresShowTheDayAndTheUnscaledOnesStay) {
    Region& r = region();
    r.militaryPersonnelCost = 3650.0f;
    r.interestExpense = 2.0f;  // daily
    r.overdraftInterest = 730.0f;
    r.pendingState.taxYields[0] = 365.0f;
    r.pendingState.taxYields[7] = 365.0f;
    // The huge value is a sentinel: if index 8 entered a total, a figure of 365 + 365 = 730 would
    // be swamped.
    r.pendingState.taxYields[8] = 1e9f;  // not one of the eight tax lines
    TheInterface().editedAmount = 365.0f;
    struct Case {
        std::int32_t code;
        float yearly;
        float daily;
    };
    // The scale divides yearly amounts by 365 and multiplies daily ones: 3650 a year is 10 a day,
    // and interest of 2 a day is 730 a year. Code 924 expects 365 both times because the edited
    // amount is shown as typed.
    for (const Case& c : {Case{888, 3650.0f, 10.0f}, Case{972, 730.0f, 2.0f}, Case{986, 730.0f, 2.0f},
                          Case{910, 730.0f, 2.0f}, Case{916, 365.0f, 1.0f}, Case{924, 365.0f, 365.0f}}) {
        DayAnnual(false);
        EXPECT_FLOAT_EQ(Show(c.code).floatValue, c.yearly) << c.code;
        DayAnnual(true);
        EXPECT_FLOAT_EQ(Show(c.code).floatValue, c.daily) << c.code;
    }
    // The bond limit and the dues as a member ignore the scale.
    r.worldintegrity = 0.5f;
    // The daily scale is still on from the loop's last pass, so equality with the unscaled results
    // shows that these codes ignore it. Both values are taken after the integrity changes, since
    // the codes read the region as it is now.
    const float limit = GetBondLimit(r), dues = GetWorldOrganisationDues(r, true);
    // A limit of 0 would match with or without scaling and prove nothing.
    ASSERT_GT(limit, 0.0f);
    EXPECT_FLOAT_EQ(Show(948).floatValue, limit);
    EXPECT_FLOAT_EQ(Show(2293).floatValue, limit);
    EXPECT_FLOAT_EQ(Show(994).floatValue, dues);
    EXPECT_FLOAT_EQ(Show(966).floatValue, 0.0f) << "no dues outside the organisation";
}

TEST_F(TreasuryCodesTest, TheDaysDeficitAndSurplusAreNeverNegative) {
    Region& r = region();
    r.dayRevenue = 10.0f;
    r.dayExpense = 4.0f;
    // The day's balance is 10 - 4 = 6, shown for a year as 2190. The opposite code stays at 0
    // instead of showing -2190.
    EXPECT_FLOAT_EQ(Show(985).floatValue, 6.0f * 365.0f);
    EXPECT_FLOAT_EQ(Show(973).floatValue, 0.0f);
    r.dayExpense = 16.0f;
    EXPECT_FLOAT_EQ(Show(973).floatValue, 6.0f * 365.0f);
    EXPECT_FLOAT_EQ(Show(985).floatValue, 0.0f);
}

TEST_F(TreasuryCodesTest, OpinionWordsByIntegrity) {
    struct Case {
        float integrity;
        const char* word;
    };
    // The expected words fit integrity times 8, truncated and held to 0..6: 0.125 gives 1, 0.5
    // gives 4 and 0.75 gives 6, while 1.0 and 40 stop at the last word and -2 at the first.
    for (const Case& c : {Case{0.75f, "devoted"}, Case{1.0f, "devoted"}, Case{40.0f, "devoted"}, Case{0.124f, "hostile"},
                          Case{-2.0f, "hostile"}, Case{0.125f, "cold"}, Case{0.5f, "warm"}}) {
        region().worldintegrity = c.integrity;
        EXPECT_EQ(Show(992).text, c.word) << c.integrity;
    }
}

TEST_F(TreasuryCodesTest, TheBondButtonHidesWhileABondCommandIsPending) {
    EXPECT_TRUE(Show(938).visible);
    for (std::uint32_t pending : {kStateBondRepayRequest, kStateBondIssued}) {
        region().pendingState.stateFlags = pending;
        EXPECT_FALSE(Show(938).visible) << pending;
    }
    // Each blocking condition is undone before the next is set, so every hidden result has a
    // single cause.
    region().pendingState.stateFlags = 0;
    region().creditrating = 0.1f;
    EXPECT_FALSE(Show(938).visible) << "a rating of 0.1 is too low";
    region().creditrating = 1.0f;
    world().gameSetup.initialfunds = 0;
    EXPECT_FALSE(Show(938).visible);
}

TEST_F(TreasuryCodesTest, BondRowsShowOnlyBondsStillInTheWorld) {
    TradeItem* bond = AddLine(TradeItem::kBond, 600.0f);
    bond->arrears = 100.0f;
    bond->rate = -0.01f;  // relative to the prime rate
    GameDate due;
    due.year = 2031;
    due.month = 3;
    due.day = 4;
    due.ComputeDayNumber();
    bond->maturityDate = due.dayNumber;
    const std::int32_t word = Word(bond);
    EXPECT_FLOAT_EQ(Show(942, word).floatValue, 600.0f);
    // The stored rate is taken from the prime rate: 0.05 - (-0.01) = 0.06, so a negative value
    // here means more than prime.
    EXPECT_FLOAT_EQ(Show(941, word).floatValue, 0.06f);
    EXPECT_EQ(Show(943, word).text, "3/4/2031");
    EXPECT_TRUE(Show(939, word).visible) << "700 owed, 1000 in the treasury";
    // Arrears count towards the debt, 600 + 100 = 700, and a treasury of exactly that sum is not
    // enough: it must be larger.
    region().treasury = 700.0f;
    EXPECT_FALSE(Show(939, word).visible);
    region().treasury = 1000.0f;
    region().pendingState.stateFlags = kStateBondRepayRequest;
    EXPECT_FALSE(Show(939, word).visible);
    region().pendingState.stateFlags = 0;

    // A contract line, a plain number and a bond the simulation removed name no bond.
    const std::int32_t contract = Word(AddLine(TradeItem::kContract, 10.0f));
    for (std::int32_t id : {contract, 5, 0}) {
        EXPECT_EQ(Show(942, id).floatValue, kDisplayNoFloat) << id;
        EXPECT_FALSE(Show(939, id).visible) << id;
    }
    // The record is unlinked but not yet freed, so the word still refers to existing memory. The
    // code must therefore reject it because it has left the world's list.
    world().tradeItems.Unlink(bond);
    EXPECT_EQ(Show(942, word).floatValue, kDisplayNoFloat);
    EXPECT_FALSE(Show(943, word).hasText);
    DeleteRecord(bond);
}

TEST_F(TreasuryCodesTest, TaxSlidersTakeTheCeilingsAndShowTheirTip) {
    for (int category = 0; category < 8; ++category) {
        // Half the cap must put the slider at 0.5 whatever the category, since the position is the
        // rate divided by that category's own ceiling.
        region().pendingState.taxRates[category] = kTaxRateCaps[category] / 2.0f;
        auto* slider = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = 913, .udef = category}));
        OutputRecord out = Refresh(slider);
        EXPECT_FLOAT_EQ(slider->MaxValue(), kTaxRateCaps[category]) << category;
        EXPECT_FLOAT_EQ(slider->position, 0.5f) << category;
        EXPECT_FALSE(out.toolTip.empty());
    }
    region().pendingState.taxRates[4] = 0.126f;
    {
        // The game's threads truncate; the tip still rounds to the nearest.
        ScopedGameFloatingPointMode gameMode;
        // 0.126 is 12.6 percent: plain truncation would give 12, rounding gives 13.
        EXPECT_EQ(Refresh(Add({.type = kHapTypeSlideBar, .data = 913, .udef = 4})).toolTip, " 13 %");
    }
    EXPECT_EQ(Refresh(Add({.type = kHapTypeSlideBar, .data = 926, .udef = 4})).toolTip, "") << "926 has no tip";
    // A category past the eight leaves the slider as it stands.
    auto* outside = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = 913, .udef = 8}));
    // An arbitrary position that a refresh would visibly overwrite if it wrote to the slider at
    // all.
    outside->position = 0.7f;
    Refresh(outside);
    EXPECT_FLOAT_EQ(outside->position, 0.7f);
}

TEST_F(TreasuryCodesTest, LayoutIndexesOutsideTheArraysShowNothing) {
    Region& r = region();
    r.socialCosts[7] = 10.0f;
    r.pendingState.socialSpending[7] = 1.0f;
    for (int k = 0; k < 8; ++k) r.pendingState.socialSpending[k] = 1.0f;
    r.indFacilityUpkeep = 1.0f;
    r.pendingState.taxRates[7] = 0.05f;
    EXPECT_FLOAT_EQ(Show(919, 7).floatValue, 10.0f);
    EXPECT_FLOAT_EQ(Show(907, 7).floatValue, 365.0f) << "line 7 is the industrial upkeep";
    EXPECT_FLOAT_EQ(Show(925, 7).floatValue, 0.05f);
    for (std::int32_t code : {907, 915, 917, 919, 925, 928, 932, 974}) {
        // The ids lie just below the array, just past its eight entries and far beyond it.
        for (std::int32_t id : {-1, 8, 70000}) EXPECT_EQ(Show(code, id).floatValue, kDisplayNoFloat) << code << " " << id;
    }
    EXPECT_EQ(Show(921, 9, kHapTypeBitmap).frame, 0);
    // The id serves twice, as the picture's frame and as the index of the tip in the taxest list.
    EXPECT_EQ(Show(927, 3, kHapTypeBitmap).frame, 3);
    EXPECT_EQ(Show(927, 3, kHapTypeBitmap).toolTip, "T3");
}

TEST_F(TreasuryCodesTest, TheSocialShareOfNothingSpentShowsNothing) {
    Region& r = region();
    // No expenses are set yet, so there is nothing to divide by and the figure is left out.
    // Afterwards the share is 100 x 1 / 400 = 0.25.
    EXPECT_EQ(Show(903).floatValue, kDisplayNoFloat);
    r.socialCosts[0] = 100.0f;
    r.pendingState.socialSpending[0] = 1.0f;
    r.pendingState.budgetExpenses = 400.0f;
    EXPECT_FLOAT_EQ(Show(903).floatValue, 0.25f);
}

TEST_F(TreasuryCodesTest, TheDateInAYearKeepsTheDayOrTheMonthsLast) {
    GameDate today;
    today.year = 2012;
    today.month = 2;
    today.day = 29;
    today.ComputeDayNumber();
    world().simulation.currentDate = today.dayNumber;
    GameDate expected;
    expected.year = 2013;
    expected.month = 2;
    expected.day = 28;
    expected.ComputeDayNumber();
    // 29 February 2012 has no counterpart in 2013, so the day drops to the 28th.
    EXPECT_EQ(Show(950).intValue, std::int32_t(expected.dayNumber));
    today.month = 6;
    today.day = 1;
    today.ComputeDayNumber();
    world().simulation.currentDate = today.dayNumber;
    // From 1 June 2012 to 1 June 2013 no leap day intervenes, so the same date lies exactly 365
    // days on.
    EXPECT_EQ(Show(950).intValue, std::int32_t(today.dayNumber + 365));
}

TEST_F(TreasuryCodesTest, MembersAreCountedOverLiveRegions) {
    world().RegionAtSlot(1)->pendingState.stateFlags = kStateWorldOrgMember;
    world().RegionAtSlot(2)->pendingState.stateFlags = kStateWorldOrgMember;
    world().RegionAtSlot(2)->regionType = kRegionDefunct;
    world().RegionAtSlot(3)->pendingState.stateFlags = kStateWorldOrgMember;
    // Three regions carry the member flag, but the one in slot 2 is defunct, which leaves two.
    EXPECT_EQ(Show(995).intValue, 2);
    world().RegionAtSlot(0)->treasury = 1234.0f;
    EXPECT_FLOAT_EQ(Show(996).floatValue, 1234.0f);
}

}  // namespace
}  // namespace vt::test
