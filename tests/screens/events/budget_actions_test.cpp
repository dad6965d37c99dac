// The economy and government panels' actions: trade settings, budget steppers and sliders,
// policies, bonds, spending levels, research queued and facility programmes. Each posts its
// command in the local region's name, steps from the region operand's pending copy and reads no
// table past its end for an index a layout gives.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "event_harness.h"
#include "gui/slider.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/actions/interface_actions.h"
#include "shell/options.h"
#include "sim/world_market.h"
#include "units/interface_handle.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Every code of the four families, by handler.
struct Codes {
    // The kind picks the table in which the row's codes are looked up. Several rows may share a
    // kind, so the rows follow the panels and not the tables.
    EventKind kind;
    std::vector<std::int32_t> codes;
};
const Codes kFamilyCodes[] = {
    // Trade, production and budget panels.
    {EventKind::kClick, {0x10D, 0x119, 0x151}},
    {EventKind::kChange, {0x139, 0x16D, 0x17A, 0x17B, 0x181, 0x182, 0x186, 0x187, 0x188, 0x189, 0x1CA, 0x28C, 0x37D}},
    // Budget steppers.
    {EventKind::kClick, {0x7EA, 0x7EB, 0x7EC, 0x7ED, 0x7EE, 0x7EF, 0x7F0, 0x7F1, 0x825, 0x826, 0x82B, 0x82D, 0x820}},
    // Budget sliders and government buttons.
    {EventKind::kChange, {0x384, 0x396, 0x39E, 0x388, 0x390, 0x385, 0x38D}},
    {EventKind::kClick, {0x392, 0x39A, 0x3AA, 0x3AB, 0x417, 0x418}},
    // Spending levels, research and facility programmes.
    {EventKind::kClick, {0x939, 0x93A, 0x9DC, 0xA27, 0xA61, 0xA62}},
    {EventKind::kChange, {0x933, 0x969, 0x959, 0x8DC}},
    {EventKind::kDoubleClick, {0x8DA, 0x8DB, 0x9C9, 0x9C8, 0x98E}},
};

class BudgetActionsTest : public EventHarness {
protected:
    // The base set-up runs first, because the registrations need the harness's tables and the
    // tests its world. The market is asserted here since later tests write to its products without
    // checking the pointer.
    void SetUp() override {
        EventHarness::SetUp();
        RegisterEconomyActions(Tables());
        RegisterBudgetStepperActions(Tables());
        RegisterPolicyActions(Tables());
        RegisterProgrammeActions(Tables());
        ASSERT_NE(world().worldMarket, nullptr);
    }

    Region& Local() { return *world().localRegion; }
    // Handlers step from this copy, so tests write their starting values here. The confirmed state
    // is a separate copy that a posted command does not change at once.
    RegionState& Pending() { return Local().pendingState; }

    // A button: value operand obUdef (selector 0) unless `xc` says otherwise; selected or not.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, bool selected = false,
                      std::array<std::int32_t, 4> xc = {0, 0, 0, 0}) {
        // In the tests below, xc[0] selects the region (1 takes selectedRegionSlot) and xc[1] the
        // value (1 takes the context). xc[3] is the index into panelSelection where the context
        // value lies. For example {0, 1, 0, 4} reads the value from panelSelection[4], which
        // leaves obUdef free to carry the direction.
        return AddObject({.type = kBoxType,
                          .udef = udef,
                          .xc = {xc[0], xc[1], xc[2], xc[3]},
                          .action = action,
                          .state = selected ? std::uint32_t(ObState::OBS_SELECTED) : 0u});
    }
    // A radio group whose chosen member is `value`.
    HapObject* Group(std::int32_t action, std::int32_t value, std::int32_t udef = 0) {
        // The chosen member goes into value while obUdef stays separate, because some codes read
        // both: 0x39A takes its index from obUdef and its level from value.
        HapObject* o = AddObject({.type = kBoxType, .udef = udef, .action = action, .flags = ObFlag::OBF_GROUP});
        o->value = value;
        return o;
    }
    // A linear slide bar over 0..1 at `position`; value operand obUdef.
    OBSLIDEBAR* Slider(std::int32_t action, float position, std::int32_t udef = 0) {
        // The cast relies on the slide bar type passed to AddObject. imax is an integer field that
        // holds the bits of a float, hence the bit_cast; a plain 1 would be read as a tiny
        // fraction. With a maximum of 1.0 the value sent equals the position.
        auto* s = static_cast<OBSLIDEBAR*>(AddObject({.type = kHapTypeSlideBar, .udef = udef, .action = action}));
        s->slideBar.imax = std::bit_cast<std::int32_t>(1.0f);
        s->slideBar.expnum = 0.0f;
        s->position = position;
        return s;
    }
    // The single command an event posted, as (code, arg0, arg1 as a float).
    static std::tuple<std::uint32_t, std::uint32_t, float> Only(const EventRecord& r) {
        // A function that returns a value cannot use ASSERT, so a wrong count is recorded and the
        // code goes on. The NAN in the fallback equals nothing, so a caller's comparison fails as
        // well instead of matching by chance.
        EXPECT_EQ(r.posted.size(), 1u);
        if (r.posted.empty()) return {0, 0, NAN};
        return {r.posted[0].code, r.posted[0].args[0], r.posted[0].ArgFloat(1)};
    }
    // A refused event must still have refreshed the interface, so this checks for a missing
    // command and budget run together with a refresh that did take place.
    static void ExpectNothingPosted(const EventRecord& r, const char* what) {
        EXPECT_TRUE(r.posted.empty()) << what;
        EXPECT_TRUE(r.budgets.empty()) << what;
        EXPECT_TRUE(r.refreshed) << what;
    }
};

TEST_F(BudgetActionsTest, EveryCodeHasOneBodyInTheGamesTables) {
    // Fresh tables are filled through RegisterActionFamilies, not taken from the fixture, so the
    // test covers the registration the game uses and not the four calls in SetUp.
    ActionTables game;
    RegisterActionFamilies(game);
    std::string problem;
    ASSERT_TRUE(ActionTablesAreSound(game, &problem)) << problem;
    for (const Codes& family : kFamilyCodes) {
        // Any kind other than click and change falls through to the double-click table, so a row
        // of a further kind in kFamilyCodes would need its own branch here.
        const ActionTable& table = family.kind == EventKind::kClick    ? game.click
                                   : family.kind == EventKind::kChange ? game.change
                                                                       : game.doubleClick;
        for (std::int32_t code : family.codes) EXPECT_NE(table.Find(code), nullptr) << std::hex << code;
    }
}

// ---- Trade, production and budget panels ----

TEST_F(BudgetActionsTest, TradeStepsStayWithinTheirBounds) {
    WorldMarketProduct& market = world().worldMarket->products[2];
    market.wmfullcost = 10.0f;
    market.worldPrice = 5.0f;  // the price limit: twice the dearer, 20
    ProductTradeSettings& trade = Pending().productSettings[2];
    struct Row {
        std::int32_t code;
        std::int32_t up;
        float start;
        std::uint32_t command;
        float sent;
    };
    // Expected values are written as the same float arithmetic the handler does, because the
    // comparison is exact. A share moves by 0.01 and stops at 0 and 1. The import price moves in
    // proportion, so a raise from 0 stays at 0, while one from 19.9 is cut to the limit of 20.
    const Row rows[] = {
        {0x28C, 1, 1.0f, CMD_SET_PRODUCT_EXPORT_SHARE, 1.0f},
        {0x28C, 0, 0.0f, CMD_SET_PRODUCT_EXPORT_SHARE, 0.0f},
        {0x28C, 1, 0.5f, CMD_SET_PRODUCT_EXPORT_SHARE, 0.5f + 0.01f},
        {0x187, 1, 0.0f, CMD_SET_PRODUCT_MAX_IMPORT_PRICE, 0.0f},
        {0x187, 0, 0.0f, CMD_SET_PRODUCT_MAX_IMPORT_PRICE, 0.0f},
        {0x187, 1, 19.9f, CMD_SET_PRODUCT_MAX_IMPORT_PRICE, 20.0f},
        {0x187, 0, 10.0f, CMD_SET_PRODUCT_MAX_IMPORT_PRICE, 10.0f * 0.99f},
    };
    for (const Row& row : rows) {
        // Both fields get the start value, so a row need not say which of them its code steps.
        trade.exportShare = trade.maxImportPrice = row.start;
        // Product from the slot's first context value (selector 1), direction from obUdef.
        TheInterface().panelSelection[4] = 2;
        const EventRecord r = Change(Button(row.code, row.up, false, {0, 1, 0, 4}));
        EXPECT_EQ(Only(r), std::make_tuple(row.command, 2u, row.sent)) << std::hex << row.code << " " << row.start;
        // Only records a wrong count without ending the test, so the list may still be empty here.
        if (!r.posted.empty()) {
            EXPECT_EQ(r.posted[0].regionSlot, 1u);
        }
    }
}

TEST_F(BudgetActionsTest, SlideBarsSendTheirFloorsAndTheStockDifference) {
    // The full cost of 40 puts the lowest export price at 0.01 * 40 = 0.4. A bar at 0 is therefore
    // raised to 0.4, while 0.75 lies above the floor and goes out unchanged.
    world().worldMarket->products[3].wmfullcost = 40.0f;
    Local().productRecords[3].stock = 250.0f;
    struct Row {
        std::int32_t code;
        float position;
        std::uint32_t command;
        float sent;
    };
    const Row rows[] = {
        {0x188, 0.0f, CMD_SET_PRODUCT_PRICE_FACTOR, 0.01f},        // never below 0.01
        {0x188, 0.5f, CMD_SET_PRODUCT_PRICE_FACTOR, 0.5f},
        {0x182, 0.0f, CMD_SET_PRODUCT_MIN_EXPORT_PRICE, 0.01f * 40.0f},  // a hundredth of the full cost
        {0x182, 0.75f, CMD_SET_PRODUCT_MIN_EXPORT_PRICE, 0.75f},
        {0x16D, 0.25f, CMD_SET_PRODUCT_EXPORT_SHARE, 0.25f},
        {0x186, 0.25f, CMD_SET_PRODUCT_MAX_IMPORT_PRICE, 0.25f},
        {0x189, 0.25f, CMD_SET_PRODUCT_VALUE_4, 0.25f},
        {0x139, 0.25f, CMD_SET_PRODUCT_VALUE_8, 0.25f},
        {0x17A, 0.25f, CMD_SET_PRODUCT_VALUE_28, 0.25f},
        {0x17B, 0.25f, CMD_SET_PRODUCT_VALUE_32, 0.25f},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Only(Change(Slider(row.code, row.position, 3))), std::make_tuple(row.command, 3u, row.sent))
            << std::hex << row.code;

    // The stock slide bar shows the stock wanted: at the current stock the change is 0.
    OBSLIDEBAR* stock = Slider(0x181, 1.0f, 3);
    // The bar now runs to 250, the stock set above. At position 1.0 it asks for 250, a change of
    // 0; at 0.5 it asks for 125, and 125 - 250 gives the -125 sent.
    stock->slideBar.imax = std::bit_cast<std::int32_t>(250.0f);
    EXPECT_EQ(Only(Change(stock)), std::make_tuple(std::uint32_t{CMD_SET_PRODUCT_EXPORT_TRANSFER}, 3u, 0.0f));
    stock->position = 0.5f;
    EXPECT_EQ(std::get<2>(Only(Change(stock))), -125.0f);
}

TEST_F(BudgetActionsTest, ProductIndexesPastTheTablesPostNothing) {
    // The values are one below the first product, the first index refused at the upper end, and
    // one far beyond it. The buttons leave their selector at 0, so here the product comes from
    // obUdef.
    for (std::int32_t product : {-1, 11, 255}) {
        ExpectNothingPosted(Change(Slider(0x181, 0.5f, product)), "stock");
        ExpectNothingPosted(Change(Slider(0x182, 0.5f, product)), "minimum export price");
        ExpectNothingPosted(Change(Button(0x187, product)), "buy level");
        ExpectNothingPosted(Change(Button(0x28C, product)), "sale share");
    }
    // A slider code on an object that is no slide bar.
    ExpectNothingPosted(Change(Button(0x16D, 1)), "no slide bar");
}

TEST_F(BudgetActionsTest, SecondStepBeforeExecutionStepsFromThePendingValue) {
    // Forwarding lets a posted command reach the pending copy. Without it both clicks would start
    // from 0.5 and the second would send 0.51 again.
    Services().forwardPosts = true;
    Region& local = Local();
    // Both copies start at 0.5, so the checks at the end can tell which of them moved.
    local.pendingState.productSettings[1].exportShare = local.confirmedState.productSettings[1].exportShare = 0.5f;
    TheInterface().panelSelection[4] = 1;
    HapObject* raise = Button(0x28C, 1, false, {0, 1, 0, 4});
    Change(raise);
    const EventRecord second = Change(raise);
    // The sum is written as two additions because adding 0.02 once may round to a different float.
    EXPECT_EQ(std::get<2>(Only(second)), 0.5f + 0.01f + 0.01f);
    EXPECT_EQ(local.pendingState.productSettings[1].exportShare, 0.5f + 0.01f + 0.01f);
    EXPECT_EQ(local.confirmedState.productSettings[1].exportShare, 0.5f);  // executes at its minute
}

TEST_F(BudgetActionsTest, DailyFiguresSwitchTwiceRestoresTheOptionAndTheDivisor) {
    Options& options = TheOptions();
    // An unrelated flag is set beforehand, so the test also shows that the switch flips its own
    // bit and leaves the others alone.
    options.panelFlags = Options::PanelFlag::b24hformat;
    HapObject* daily = Button(0x10D);
    EXPECT_TRUE(Click(daily).posted.empty());
    EXPECT_EQ(options.panelFlags, Options::PanelFlag::b24hformat | Options::PanelFlag::dayannual);
    // The flag and the scale must change together: 365 while the daily option is on, and 1 again
    // once the second click clears it.
    EXPECT_EQ(TheInterface().figureScale, 365.0f);
    Click(daily);
    EXPECT_EQ(options.panelFlags, std::uint32_t(Options::PanelFlag::b24hformat));
    EXPECT_EQ(TheInterface().figureScale, 1.0f);
}

TEST_F(BudgetActionsTest, SwitchesFollowTheObjectAndSalariesRecomputeTheBudget) {
    auto words = [](const EventRecord& r) {
        EXPECT_EQ(r.posted.size(), 1u);
        return r.posted.empty() ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{r.posted[0].code, r.posted[0].args[0], r.posted[0].args[1]};
    };
    EXPECT_EQ(words(Click(Button(0x119, 2, true))), (std::vector<std::uint32_t>{CMD_SET_BUILD_SWITCH, 2, 1}));
    EXPECT_EQ(words(Click(Button(0x119, 3, false))), (std::vector<std::uint32_t>{CMD_SET_BUILD_SWITCH, 3, 0}));
    // The value selector stays at 0 here and obUdef is 0, yet product 7 is sent: this code goes to
    // panelSelection[6] through xc[3] directly.
    TheInterface().panelSelection[6] = 7;  // the product of the slot's first context value
    EXPECT_EQ(words(Click(Button(0x151, 0, true, {0, 0, 0, 6}))), (std::vector<std::uint32_t>{CMD_SET_PRODUCT_FLAG_4, 7, 1}));

    // A research rate is posted without a budget run, while the salaries below cause one. The
    // salary command has no index, so its rate travels in argument 0 and Only, which reads the
    // float from argument 1, does not fit.
    const EventRecord r = Change(Slider(0x1CA, 0.5f, 2));
    EXPECT_EQ(Only(r), std::make_tuple(std::uint32_t{CMD_SET_RESEARCH_SPENDING}, 2u, 0.5f));
    EXPECT_TRUE(r.budgets.empty());

    const EventRecord salaries = Change(Slider(0x37D, 0.75f));
    ASSERT_EQ(salaries.posted.size(), 1u);
    EXPECT_EQ(salaries.posted[0].code, std::uint32_t{CMD_SET_MILITARY_SALARIES});
    EXPECT_EQ(salaries.posted[0].ArgFloat(0), 0.75f);
    EXPECT_EQ(salaries.budgets, std::vector<std::int32_t>{1});
}

// ---- Budget steppers ----

TEST_F(BudgetActionsTest, RateStepsAreExactInFloatsAndStopAtTheirBounds) {
    struct Row {
        std::int32_t code;
        std::int32_t index;
        float start;
        bool shift;
        std::uint32_t command;
        float sent;
    };
    // A step is 0.01 for taxes and social spending, or 0.1 with SHIFT, and 0.02 for research in
    // either case. The bound applies after the step: category 6 goes from 0.075 to 0.085 and is
    // cut to 0.08, and 0.005 - 0.01 falls below zero and becomes 0. A step at the ceiling still
    // posts the ceiling.
    const Row rows[] = {
        {0x7EA, 6, 0.075f, false, CMD_SET_TAX_RATE, 0.08f},  // the category's ceiling
        {0x7EA, 6, 0.08f, false, CMD_SET_TAX_RATE, 0.08f},   // and again
        {0x7EA, 0, 0.6f, true, CMD_SET_TAX_RATE, 0.65f},     // SHIFT: 0.1, capped
        {0x7EA, 1, 0.3f, false, CMD_SET_TAX_RATE, 0.3f + 0.01f},
        {0x7EA, 2, 0.3f, true, CMD_SET_TAX_RATE, 0.3f + 0.1f},
        {0x7EB, 3, 0.005f, false, CMD_SET_TAX_RATE, 0.0f},
        {0x7EB, 3, 0.3f, false, CMD_SET_TAX_RATE, 0.3f - 0.01f},
        {0x7EE, 4, 1.995f, false, CMD_SET_SOCIAL_SPENDING, 2.0f},
        {0x7EE, 4, 1.0f, true, CMD_SET_SOCIAL_SPENDING, 1.0f + 0.1f},
        {0x7EF, 7, 0.005f, false, CMD_SET_SOCIAL_SPENDING, 0.0f},
        {0x825, 2, 1.99f, false, CMD_SET_RESEARCH_SPENDING, 2.0f},  // rate 2 rises to 2.0
        {0x825, 2, 2.0f, false, CMD_SET_RESEARCH_SPENDING, 2.0f},   // at the ceiling: the ceiling again
        {0x825, 0, 0.99f, false, CMD_SET_RESEARCH_SPENDING, 1.0f},  // rates 0 and 1 stop at 1.0
        {0x825, 1, 1.0f, false, CMD_SET_RESEARCH_SPENDING, 1.0f},
        {0x825, 1, 0.5f, true, CMD_SET_RESEARCH_SPENDING, 0.5f + 0.02f},  // SHIFT keeps 0.02
        {0x826, 0, 0.01f, false, CMD_SET_RESEARCH_SPENDING, 0.0f},
    };
    for (const Row& row : rows) {
        RegionState& s = Pending();
        s.taxRates[row.index] = row.start;
        s.socialSpending[row.index] = row.start;
        // The category tables reach index 7, but there are just three research rates, so the start
        // value is written there for the low indexes alone.
        if (row.index < 3) s.researchSpending[row.index] = row.start;
        // Set for every row, so that SHIFT from one row does not carry over into the next.
        Services().shift = row.shift;
        const EventRecord r = Click(Button(row.code, row.index));
        EXPECT_EQ(Only(r), std::make_tuple(row.command, std::uint32_t(row.index), row.sent))
            << std::hex << row.code << std::dec << " " << row.index << " " << row.start;
        // Research rates leave the budget alone; the others recompute it.
        EXPECT_EQ(r.budgets.size(), row.command == CMD_SET_RESEARCH_SPENDING ? 0u : 1u) << std::hex << row.code;
    }
}

TEST_F(BudgetActionsTest, CategoriesOutsideTheirTablesPostNothing) {
    // Categories run from 0 to 7 and research rates from 0 to 2, so 8 and 3 are the first indexes
    // past the end. Both directions are tried, since each code has to check its index.
    for (std::int32_t index : {-1, 8, 1000})
        for (std::int32_t code : {0x7EA, 0x7EB, 0x7EE, 0x7EF})
            ExpectNothingPosted(Click(Button(code, index)), "category");
    for (std::int32_t index : {-1, 3})
        for (std::int32_t code : {0x825, 0x826}) ExpectNothingPosted(Click(Button(code, index)), "research rate");
}

TEST_F(BudgetActionsTest, MilitaryRatesNeverLeaveZeroToTwo) {
    Services().forwardPosts = true;  // each click steps from what the last one posted
    // The member pointer names the pending rate that the code steps, so one body serves both. The
    // button's value gives the direction: 1 raises, 0 lowers.
    for (auto [code, rate] : {std::pair{0x82B, &RegionState::milspendsalary}, std::pair{0x82D, &RegionState::milspendmaint}}) {
        Pending().*rate = 1.9f;
        HapObject* up = Button(code, 1);
        HapObject* down = Button(code, 0);
        // Eight clicks are more than the 0.1 up to the ceiling needs, so the later ones press
        // against it. The 120 clicks down likewise go on after zero is reached.
        for (int i = 0; i < 8; ++i) {
            // at() throws when nothing was posted, which fails the test instead of reading an
            // empty list.
            const float sent = Click(up).posted.at(0).ArgFloat(0);
            EXPECT_LE(sent, 2.0f);
            EXPECT_GT(sent, 1.9f);
        }
        EXPECT_EQ(Pending().*rate, 2.0f);
        float last = 2.0f;
        for (int i = 0; i < 120; ++i) {
            const EventRecord r = Click(down);
            last = r.posted.at(0).ArgFloat(0);
            EXPECT_GE(last, 0.0f);
            EXPECT_EQ(r.budgets.size(), 1u);
        }
        EXPECT_EQ(last, 0.0f);
        EXPECT_EQ(Pending().*rate, 0.0f);
    }
}

TEST_F(BudgetActionsTest, OverallStepsScaleEveryCategoryThroughTheBudgetsRoutines) {
    RegionState& s = Pending();
    // All rates start equal and well below the lowest category ceiling tested above, 0.08, so no
    // cap disturbs the overall step of 0.01 and the rates must still be equal afterwards.
    for (float& rate : s.taxRates) rate = 0.04f;
    s.extraTaxRate = 0.0f;
    for (float& level : s.socialSpending) level = 1.0f;
    // The overall rate is measured and not taken as 0.04, so the check below depends on the change
    // alone. It allows a small tolerance, as the figure comes out of scaling and averaging.
    const float before = GetOverallTaxRate(Local(), false);

    const EventRecord raise = Click(Button(0x7EC));
    EXPECT_EQ(raise.budgets, std::vector<std::int32_t>{1});
    // SetOverallTaxRate posts the category commands itself; posting changed the pending copy.
    EXPECT_NEAR(GetOverallTaxRate(Local(), false), before + 0.01f, 1e-5f);
    EXPECT_EQ(s.taxRates[0], s.taxRates[3]);

    // Lowering takes the average from 1.0 to 0.99, and every category must have been scaled by the
    // same amount.
    Click(Button(0x7F1));
    EXPECT_NEAR(GetAverageSocialSpending(Local()), 0.99f, 1e-6f);
    for (float level : s.socialSpending) EXPECT_EQ(level, s.socialSpending[0]);
}

TEST_F(BudgetActionsTest, SeatRequestBitFollowsTheBoxInTheRegionOperandsName) {
    Region& other = *world().RegionAtSlot(2);
    // Bit 0 is set beforehand, so the command must carry the whole word with the new bit added and
    // not the new bit alone.
    other.pendingState.cabinetSeats[3].postRequests = 0x1;
    TheInterface().selectedRegionSlot = 2;  // region selector 1
    // The value packs seat and bit as seat * 100 + bit: 305 is seat 3, bit 5. Bit 5 is 0x20, and
    // together with the 0x1 already there the word sent is 0x21.
    const EventRecord on = Click(Button(0x820, 305, true, {1, 0, 0, 0}));
    ASSERT_EQ(on.posted.size(), 1u);
    EXPECT_EQ(on.posted[0].code, std::uint32_t{CMD_SET_RECORD_FLAGS});
    EXPECT_EQ(on.posted[0].regionSlot, 2u);
    EXPECT_EQ(on.posted[0].args[0], 3u);
    EXPECT_EQ(on.posted[0].args[1], 0x21u);

    // Bit 31 is the highest a seat's word has. Clearing it with value 31 (seat 0, bit 31) must
    // leave 0x1.
    other.pendingState.cabinetSeats[0].postRequests = 0x80000001u;
    const EventRecord off = Click(Button(0x820, 31, false, {1, 0, 0, 0}));
    ASSERT_EQ(off.posted.size(), 1u);
    EXPECT_EQ(off.posted[0].args[0], 0u);
    EXPECT_EQ(off.posted[0].args[1], 0x1u);

    // Seat 6, bit 32 and a negative value name no seat bit.
    for (std::int32_t v : {600, 332, 99, -5}) ExpectNothingPosted(Click(Button(0x820, v, true)), "seat bit");
}

// ---- Budget sliders and government buttons ----

TEST_F(BudgetActionsTest, SlidersPostOnceAndRecomputeOnce) {
    struct Row {
        std::int32_t code;
        std::int32_t udef;
        std::uint32_t command;
    };
    // obUdef is the category and goes out as argument 0, with the slider's position as argument 1.
    // The operations slider below has no category and sends its rate as argument 0.
    for (const Row& row : {Row{0x396, 5, CMD_SET_SOCIAL_SPENDING}, Row{0x39E, 2, CMD_SET_TAX_RATE}}) {
        const EventRecord r = Change(Slider(row.code, 0.25f, row.udef));
        EXPECT_EQ(Only(r), std::make_tuple(row.command, std::uint32_t(row.udef), 0.25f)) << std::hex << row.code;
        EXPECT_EQ(r.budgets, std::vector<std::int32_t>{1});
    }
    const EventRecord ops = Change(Slider(0x384, 0.625f));
    ASSERT_EQ(ops.posted.size(), 1u);
    EXPECT_EQ(ops.posted[0].code, std::uint32_t{CMD_SET_MILITARY_OPERATIONS});
    EXPECT_EQ(ops.posted[0].ArgFloat(0), 0.625f);
    EXPECT_EQ(ops.budgets, std::vector<std::int32_t>{1});

    // The overall sliders go through the budget's scaling routines.
    for (float& level : Pending().socialSpending) level = 1.0f;
    // All levels start at 1.0, so scaling them to an average of 0.5 is exact in floats and the
    // next check needs no tolerance.
    EXPECT_EQ(Change(Slider(0x388, 0.5f)).budgets, std::vector<std::int32_t>{1});
    EXPECT_EQ(GetAverageSocialSpending(Local()), 0.5f);
}

TEST_F(BudgetActionsTest, PreviewsChangeOnlyThePreviewFigure) {
    Region& local = Local();
    local.socialCosts[2] = 1000.0f;
    local.pendingState.socialSpending[2] = 1.5f;
    local.pendingState.taxRates[4] = 0.25f;
    // A full copy is kept because a preview must leave the whole pending state alone, not just the
    // two values it reads.
    const RegionState before = local.pendingState;
    InterfaceState& ui = TheInterface();

    EXPECT_TRUE(Change(Group(0x385, 2)).posted.empty());
    // The social preview is the cost times the level, 1000 * 1.5 = 1500. The tax preview further
    // down is the rate itself, 0.25.
    EXPECT_EQ(ui.editedAmount, 1500.0f);
    EXPECT_TRUE(Change(Group(0x38D, 4)).posted.empty());
    EXPECT_EQ(ui.editedAmount, 0.25f);
    EXPECT_EQ(std::memcmp(&before, &local.pendingState, sizeof before), 0);

    for (std::int32_t category : {-1, 8}) {
        // The 7 is a marker: if it is still there afterwards, the category outside the table wrote
        // nothing. Both previews run against the same marker.
        ui.editedAmount = 7.0f;
        Change(Group(0x385, category));
        Change(Group(0x38D, category));
        EXPECT_EQ(ui.editedAmount, 7.0f) << category;
    }
}

TEST_F(BudgetActionsTest, GovernmentButtonsPostTheirWords) {
    AddRegion(112, 12);
    // The selected region's slot is 12, away from the local region's 1, so the words below show
    // which of the two a button sends.
    TheInterface().selectedRegionSlot = 12;
    auto words = [](const EventRecord& r) {
        std::vector<std::uint32_t> out;
        for (const GameCommand& c : r.posted) out.insert(out.end(), {c.code, c.args[0], c.args[1], c.args[2]});
        return out;
    };
    using W = std::vector<std::uint32_t>;
    // The level sent is the chosen member times 25, so member 3 gives 75 and member 0 gives 0.
    // obUdef goes out as the first word.
    EXPECT_EQ(words(Click(Group(0x39A, 3, 1))), (W{CMD_SET_AI_LEVEL, 1, 75, 0}));
    EXPECT_EQ(words(Click(Group(0x39A, 0, 2))), (W{CMD_SET_AI_LEVEL, 2, 0, 0}));
    // A value no five-step choice gives is still a defined word (the receiver keeps the level's byte).
    EXPECT_EQ(words(Click(Group(0x39A, 0x7FFFFFFF, 0))), (W{CMD_SET_AI_LEVEL, 0, 0x7FFFFFFFu * 25u, 0}));
    // The button's own 7 appears nowhere. The word sent is 12, the selected region's slot,
    // although the region selector is 0.
    EXPECT_EQ(words(Click(Button(0x3AA, 7, true))), (W{CMD_ISSUE_BOND, 12, 0, 0}));
    EXPECT_EQ(words(Click(Button(0x417, 5, true))), (W{CMD_SET_POLICY_BIT, 5, 1, 0}));
    EXPECT_EQ(words(Click(Button(0x417, 5, false))), (W{CMD_SET_POLICY_BIT, 5, 0, 0}));
    // The mask comes from obUdef and the 12 from region selector 1. The last word follows the
    // button's selected state, so the same mask is switched on and off.
    EXPECT_EQ(words(Click(Button(0x418, 0x30, true, {1, 0, 0, 0}))), (W{CMD_SET_INDEX_MASK, 0x30, 12, 1}));
    EXPECT_EQ(words(Click(Button(0x418, 0x30, false, {1, 0, 0, 0}))), (W{CMD_SET_INDEX_MASK, 0x30, 12, 0}));

    const EventRecord defcon = Click(Group(0x392, 3));
    EXPECT_EQ(words(defcon), (W{CMD_SET_DEFCON, 3, 0, 0}));
    EXPECT_EQ(defcon.budgets, std::vector<std::int32_t>{1});
}

TEST_F(BudgetActionsTest, RepayingTakesOnlyABondStillInTheList) {
    // The bond and the contract both go into the world's list, so the refusal of the contract
    // below depends on its kind and not on its absence.
    TradeItem* bond = NewRecord<TradeItem>();
    bond->kind = TradeItem::kBond;
    bond->payerSlot = 1;
    bond->itemId = 4711;
    world().tradeItems.PushBack(bond);
    TradeItem* contract = NewRecord<TradeItem>();
    contract->itemId = 99;
    world().tradeItems.PushBack(contract);
    // This makes the handle word that a list in the interface stores for an item, which is not the
    // item's id.
    const auto word = [](const TradeItem* item) {
        return std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kTradeItem, item));
    };
    InterfaceState& ui = TheInterface();
    HapObject* repay = Button(0x3AB, 0, false, {0, 0, 0, 9});

    ui.panelSelection[9] = 0;
    ExpectNothingPosted(Click(repay), "no bond chosen");
    ui.panelSelection[9] = word(contract);
    ExpectNothingPosted(Click(repay), "a contract");
    // This is the bond's own itemId, so a handler that searched by id would accept it. The
    // selection has to be a handle word.
    ui.panelSelection[9] = 4711;  // a plain number is no bond
    ExpectNothingPosted(Click(repay), "a plain number");

    ui.panelSelection[9] = word(bond);
    const EventRecord r = Click(repay);
    ASSERT_EQ(r.posted.size(), 1u);
    EXPECT_EQ(r.posted[0].code, std::uint32_t{CMD_REPAY_BOND});
    EXPECT_EQ(r.posted[0].args[0], 4711u);

    // Repaid and removed by the simulation since the list was filled.
    world().tradeItems.Unlink(bond);
    DeleteRecord(bond);
    ExpectNothingPosted(Click(repay), "a bond gone");
}

// ---- Spending levels, research and facility programmes ----

TEST_F(BudgetActionsTest, SpendingLevelAndPriceFactorStepsStayInBounds) {
    RegionState& s = Pending();
    struct Row {
        std::int32_t code;
        std::int32_t index;
        float start;
        float sent;
    };
    // The step is 0.02 between 0 and 2: 1.99 would become 2.01 and is cut to 2.0, and 0.01 would
    // fall below zero and becomes 0.
    for (const Row& row : {Row{0x939, 1, 1.99f, 2.0f}, Row{0x939, 3, 2.0f, 2.0f}, Row{0x939, 0, 1.0f, 1.0f + 0.02f},
                           Row{0x93A, 2, 0.01f, 0.0f}, Row{0x93A, 2, 1.0f, 1.0f - 0.02f}}) {
        s.spendingRates[row.index] = row.start;
        EXPECT_EQ(Only(Click(Button(row.code, row.index))),
                  std::make_tuple(std::uint32_t{CMD_SET_FLOAT_SETTING}, std::uint32_t(row.index), row.sent))
            << std::hex << row.code << std::dec << " " << row.start;
    }
    // Spending levels have four entries, 0 to 3, so 4 is the first index past the end.
    for (std::int32_t index : {-1, 4}) ExpectNothingPosted(Click(Button(0x939, index)), "spending level");

    // Product from the context (selector 1), direction from obUdef; without a cost of its own the
    // region's highest factor for a product is 3.0.
    Local().productRecords[5].unitCost = 0.0f;
    const float limit = GetProductPriceFactor(Local(), 5);
    // The rows below use 3.0 as their ceiling, so the test stops here if the region gives another
    // limit.
    ASSERT_EQ(limit, 3.0f);
    TheInterface().panelSelection[4] = 5;
    // Lowering stops at 0.01 and raising at the limit. The last row starts above the limit:
    // lowering 4.5 sends 3.0, so the bound also pulls in a value that was already too high.
    for (const Row& row : {Row{0x969, 0, 0.01f, 0.01f}, Row{0x969, 1, 3.0f, 3.0f}, Row{0x969, 1, 1.0f, 1.0f + 0.01f},
                           Row{0x969, 0, 4.5f, 3.0f}}) {
        s.productSettings[5].priceFactor = row.start;
        EXPECT_EQ(Only(Change(Button(0x969, row.index, false, {0, 1, 0, 4}))),
                  std::make_tuple(std::uint32_t{CMD_SET_PRODUCT_PRICE_FACTOR}, 5u, row.sent))
            << row.start;
    }
    TheInterface().panelSelection[4] = 11;
    ExpectNothingPosted(Change(Button(0x969, 1, false, {0, 1, 0, 4})), "product 11");

    EXPECT_EQ(Only(Change(Slider(0x933, 0.5f, 2))), std::make_tuple(std::uint32_t{CMD_SET_FLOAT_SETTING}, 2u, 0.5f));
    // The group's obUdef is 0 and its chosen member 2, so the 2 in the command shows that the
    // member is what is sent.
    const EventRecord choice = Change(Group(0x959, 2));
    ASSERT_EQ(choice.posted.size(), 1u);
    EXPECT_EQ(choice.posted[0].code, std::uint32_t{CMD_SET_SETTING_BYTE_B});
    EXPECT_EQ(choice.posted[0].args[0], 2u);
}

TEST_F(BudgetActionsTest, ResearchIsQueuedAsTheTabShowsIt) {
    InterfaceState& ui = TheInterface();
    // The last number in the record depends on the page for 0x9DC: 1 on page 5 and 2 on page 2.
    // 0xA27 gives 1 even while page 2 is open.
    ui.researchPage = 5;
    EXPECT_EQ(Click(Button(0x9DC, 7)).research, std::vector<std::string>{"1 7 1"});
    ui.researchPage = 2;
    EXPECT_EQ(Click(Button(0x9DC, 7)).research, std::vector<std::string>{"1 7 2"});
    EXPECT_EQ(Click(Button(0xA27, 9)).research, std::vector<std::string>{"1 9 1"});
    // Zero and negative ids name no research, so nothing is queued.
    for (std::int32_t id : {0, -3}) {
        EXPECT_TRUE(Click(Button(0x9DC, id)).research.empty()) << id;
        EXPECT_TRUE(Click(Button(0xA27, id)).research.empty()) << id;
    }
}

TEST_F(BudgetActionsTest, TechChoicesStoreTheChosenTechAndOpenThePopupAtTheMouse) {
    InterfaceState& ui = TheInterface();
    HapObject* icon = Button(0x98E, 17);
    const EventRecord popup = DoubleClick(icon);
    EXPECT_EQ(ui.panelTech, 17);
    ASSERT_EQ(Services().opened.size(), 1u);
    const auto& opened = Services().opened[0];
    EXPECT_EQ(opened.name, "POP_RES");
    EXPECT_EQ(opened.mode, kKeepCurrent);
    EXPECT_EQ(opened.arg, -1);  // x: the mouse
    EXPECT_EQ(opened.y, -1);
    EXPECT_EQ(opened.anchorBottom, 0);
    EXPECT_TRUE(popup.refreshed);

    for (std::int32_t code : {0x8DA, 0x8DB, 0x9C9}) {
        DoubleClick(Group(code, 23));
        EXPECT_EQ(ui.panelTech, 23) << std::hex << code;
        // Cleared after each code, so that the next one has to store the tech itself and cannot
        // pass on what the last one left.
        ui.panelTech = 0;
    }
    HapObject* row = Button(0x9C8, 4);
    // obUdef is 4 and value 31, so the check tells which of them the list row's code reads.
    row->value = 31;  // the row value a list row keeps
    DoubleClick(row);
    EXPECT_EQ(ui.panelTech, 31);
    Change(Button(0x8DC, 12));
    EXPECT_EQ(ui.panelTech, 12);
}

TEST_F(BudgetActionsTest, FacilityProgrammesTakeTheirAreaAndOperationFromTheValue) {
    InterfaceState& ui = TheInterface();
    ui.selectedHex = HexAt(world(), 5, 6);  // hex selector 0
    // The expected text holds the hex as one number, x in the low 16 bits and y in the high 16: 5
    // + 6 * 65536 = 393221.
    const std::string at = std::to_string(5u | (6u << 16));
    struct Row {
        std::int32_t code;
        std::int32_t value;
        std::string programme;
    };
    // The last two numbers are the area, value / 10 + 1, and the operation. The operation is value
    // % 10 for 0xA62 and value % 10 + 2 for 0xA61. So 11 under 0xA61 gives area 2, operation 3,
    // and 20 under 0xA62 gives area 3, operation 0. A value of -1 under 0xA61 would come out as
    // area 1, operation 1, as C++ division truncates toward zero.
    const Row rows[] = {
        {0xA61, 11, "1 " + at + " 2 3"},  // the theatre's facilities switched off
        {0xA61, 0, "1 " + at + " 1 2"},   // the theatre area's switched on
        {0xA62, 20, "1 " + at + " 3 0"},  // every complex of the region raised
        {0xA62, 1, "1 " + at + " 1 1"},
        {0xA62, 13, "1 " + at + " 2 3"},
        {0xA62, 7, "1 " + at + " 1 7"},   // no programme: ManageFacilitiesInArea does nothing
    };
    for (const Row& row : rows) {
        const EventRecord r = Click(Button(row.code, row.value));
        EXPECT_EQ(r.programmes, std::vector<std::string>{row.programme}) << std::hex << row.code << std::dec << " " << row.value;
        EXPECT_TRUE(r.posted.empty());
    }
    // A negative value would name the complexes' programmes through its remainder.
    EXPECT_TRUE(Click(Button(0xA61, -1)).programmes.empty());
    // Without a selected hex there is no place for the programme, so even a valid value starts
    // nothing.
    ui.selectedHex = nullptr;
    EXPECT_TRUE(Click(Button(0xA62, 20)).programmes.empty());
}

}  // namespace
}  // namespace vt::test
