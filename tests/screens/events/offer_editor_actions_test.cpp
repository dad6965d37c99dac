// The diplomacy offer editor's actions: items added to the halves of the offer for the selected
// region, the trade line and unit quantity composed for each side, the offer's validity, region
// stepping and rows, money and cash balancing by the partner's predicted answer, and every tie
// with a region broken by four commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "regions/auto_accept.h"
#include "regions/diplomacy_offer.h"
#include "regions/offer_items.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/offer_editor.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The codes of each family, as the layouts carry them (click, change, double-click).
struct FamilyCodes {
    // The three lists stand for the three tables an action can be registered in. One code may
    // appear in two of them: 0x447 is both a change code, for choosing a trade item, and a
    // double-click code, for adding the chosen line to a half.
    std::vector<std::int32_t> click, change, doubleClick;
};
const FamilyCodes kOfferEditorCodes = {{0x469, 0x46B, 0x46C, 0x4FD},
                                       {0x447, 0x467, 0x46D, 0x470},
                                       {0x445, 0x447, 0x448, 0x449, 0x44A, 0x462, 0x463, 0x4DE, 0x4FB}};
// An empty list means the family has no code of that kind; the table test then simply looks
// nothing up for it.
const FamilyCodes kOfferEditingCodes = {{0x501, 0x502, 0x5A0, 0x5D3}, {}, {0x6D8}};
const FamilyCodes kDiplomacyEditorCodes = {{0x76C, 0x79A, 0x7A1, 0x7AC, 0x7AE, 0x7CB}, {0x7AF}, {0x7AB}};
const FamilyCodes kRelationCodes = {{0x912, 0x913, 0x914, 0x92D, 0x9E7, 0xA0A, 0xA12, 0xA1B, 0xA1C, 0xA25},
                                    {0x911, 0x915, 0x916},
                                    {}};

// The slot every test starts with as the selected region. Slot 1 is the local region, so 2 is the
// nearest slot an offer can be made to.
constexpr std::int32_t kPartner = 2;

// Side 0 is the offered half and side 1 the requested half throughout. A control takes its side
// from the mode of its screen: without a screen argument it edits side 0, on the screen from
// Requesting() it edits side 1.
class OfferEditorActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterOfferEditorActions(Tables());
        RegisterOfferEditingActions(Tables());
        RegisterDiplomacyEditorActions(Tables());
        RegisterRelationActions(Tables());
        // The selected region, the composed lines and the quantities are global state the actions
        // read, so each test begins with the same partner, empty lines and zero quantities.
        TheInterface().selectedRegionSlot = kPartner;
        for (TradeItem& line : world().scratchTradeItems) line = TradeItem{};
        TheInterface().offerQuantity[0] = TheInterface().offerQuantity[1] = 0;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the offer is emptied first, then the harness takes
        // down its own part.
        world().offers[kPartner].Clear();
        EventHarness::TearDown();
    }

    DiplomacyOffer& Offer() { return world().offers[kPartner]; }
    // The line being composed for a side, which is separate from the lines already in the offer:
    // adding copies it, and editing it afterwards is not an edit of the offer.
    TradeItem& Line(int side) { return world().scratchTradeItems[side]; }

    // The second entry of xc selects where the action reads its slot operand, as with selector 6
    // for pickedSlot; the fourth is the context slot, an index into panelSelection.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, GameScreen* screen = nullptr,
                      std::int32_t valueSelector = 0, std::int32_t slot = 0) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {0, valueSelector, 0, slot}, .action = action}, screen);
    }
    HapObject* Toggle(std::int32_t action, bool selected, std::int32_t udef = 0, GameScreen* screen = nullptr,
                      std::int32_t valueSelector = 0) {
        HapObject* o = Button(action, udef, screen, valueSelector);
        // The whole state word is replaced, so the box carries no other state bit and the action
        // sees exactly the on or off state the test asks for.
        o->obState = selected ? std::uint32_t(ObState::OBS_SELECTED) : 0u;
        return o;
    }
    // A choice whose chosen member is `value`.
    HapObject* Choice(std::int32_t action, std::int32_t value, GameScreen* screen = nullptr,
                      std::int32_t valueSelector = 0, std::int32_t slot = 0) {
        HapObject* o = AddObject({.type = kBoxType, .xc = {0, valueSelector, 0, slot}, .action = action,
                                  .flags = ObFlag::OBF_GROUP},
                                 screen);
        // The value is set directly because the group has no member buttons here; the radio button
        // test builds a real member instead.
        o->value = value;
        return o;
    }
    // A list of one row of id `row`, selected (none for 0).
    OBLISTBOX* Row(std::int32_t action, std::int32_t row, GameScreen* screen = nullptr, std::int32_t udef = 0) {
        auto* list = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox, .udef = udef, .action = action}, screen));
        // The list has a row even when row is 0. That row gets id 1 and stays unselected, so the
        // case tested is a list with nothing chosen, not an empty list.
        list->AddTextRow("row", row ? row : 1, 0, 0, false, false, true, nullptr);
        if (row) list->SelectRowById(row, false, false, false);
        return list;
    }
    OBSTRING* Typed(std::int32_t action, const char* text, GameScreen* screen = nullptr) {
        auto* entry = static_cast<OBSTRING*>(AddObject({.type = kHapTypeEdit, .action = action}, screen));
        entry->SetOwnedText(text);
        return entry;
    }
    GameScreen& Requesting() {
        // Created on first use and then shared, so all the requesting controls of one test sit on
        // the same screen. The fixture is built anew for each test, which makes the pointer null
        // again.
        if (!requesting_) requesting_ = &NewScreen(1);
        return *requesting_;
    }

    // The half stores record words, which RecordAddress turns back into the line. An empty half
    // counts as 0 cash, so the answer functions below can also judge an offer to which no cash
    // line has been added yet.
    static float LastCash(const OfferHalf& half) {
        const std::int32_t n = half.tradeItems.Count();
        return n ? static_cast<const TradeItem*>(RecordAddress(half.tradeItems.At(n - 1)))->payment : 0.0f;
    }

    GameScreen* requesting_ = nullptr;
};

TEST_F(OfferEditorActionsTest, EveryCodeIsInTheGameTablesOnce) {
    ActionTables game;
    // Fills fresh tables through the common registration rather than the four calls in SetUp, so a
    // family missing from the common one fails here although every other test would still pass.
    RegisterActionFamilies(game);
    std::string problem;
    EXPECT_TRUE(ActionTablesAreSound(game, &problem)) << problem;
    for (const FamilyCodes* family : {&kOfferEditorCodes, &kOfferEditingCodes, &kDiplomacyEditorCodes, &kRelationCodes}) {
        for (std::int32_t code : family->click) EXPECT_TRUE(game.click.Find(code)) << std::hex << code;
        for (std::int32_t code : family->change) EXPECT_TRUE(game.change.Find(code)) << std::hex << code;
        for (std::int32_t code : family->doubleClick) EXPECT_TRUE(game.doubleClick.Find(code)) << std::hex << code;
    }
}

// ---- The composed trade line and the unit quantity ----

TEST_F(OfferEditorActionsTest, SteppersHoldTheirCountsWithin1To999) {
    struct Case {
        std::int32_t code;
        bool shift;
        std::int32_t udef, from, to;
    };
    // With shift held, 995 goes up to 999 and 5 goes down to 1, so the shifted step is at least 4
    // and the limits cut off the rest. Without shift the step is one, as 3 to 2 and 7 to 8 show.
    const Case cases[] = {{0x469, true, 1, 995, 999}, {0x469, false, 1, 999, 999}, {0x469, true, 0, 5, 1},
                          {0x469, false, 0, 3, 2},    {0x7AE, true, 1, 999, 999},  {0x7AE, true, 0, 5, 1},
                          {0x7AE, false, 1, 7, 8}};
    for (const Case& k : cases) {
        Services().shift = k.shift;
        // Both counters start from the same number, since the code decides which one is stepped:
        // 0x469 the count of the composed line, 0x7AE the unit quantity.
        Line(0).count = std::int16_t(k.from);
        TheInterface().offerQuantity[0] = k.from;
        EXPECT_TRUE(Click(Button(k.code, k.udef)).refreshed);
        const std::int32_t got = k.code == 0x469 ? Line(0).count : TheInterface().offerQuantity[0];
        EXPECT_EQ(got, k.to) << std::hex << k.code << std::dec << " from " << k.from << " udef " << k.udef;
    }
}

TEST_F(OfferEditorActionsTest, TypedCountsAreHeldWithin1To999) {
    // 40000 does not fit the 16-bit count: narrowed first it would become -25536 and end at 1, so
    // the limit has to be applied before the value is stored. Empty text reads as a number below
    // the range and gives 1.
    const std::pair<const char*, std::int32_t> cases[] = {{"0", 1}, {"-4", 1}, {"", 1}, {"40000", 999}, {"12", 12}};
    for (const auto& [text, expected] : cases) {
        // 50 is none of the expected results, so a change that never reached the line cannot pass.
        Line(1).count = 50;
        Change(Typed(0x467, text, &Requesting()));
        EXPECT_EQ(Line(1).count, expected) << text;
        EXPECT_EQ(Line(0).count, 0) << "the other side's line";
        Change(Typed(0x7AF, text));
        EXPECT_EQ(TheInterface().offerQuantity[0], expected) << text;
    }
}

TEST_F(OfferEditorActionsTest, SchedulesProposeTheirCountsAndTheNoLimitBoxClearsIt) {
    // Each schedule brings a proposed count with it; schedule 5 proposes 3.
    Change(Choice(0x470, 5));
    EXPECT_EQ(Line(0).frequency, 5);
    EXPECT_EQ(Line(0).count, 3);
    Change(Choice(0x470, 6));  // past the table: nothing read, nothing changed
    EXPECT_EQ(Line(0).frequency, 5);

    // A count of 0 is how a line without limit is stored. Clearing the box brings back the
    // proposal of the current schedule, which is 30 for the schedule 2 set below.
    Click(Toggle(0x46B, true));
    EXPECT_EQ(Line(0).count, 0);
    Line(0).frequency = 2;
    Click(Toggle(0x46B, false));
    EXPECT_EQ(Line(0).count, 30);

    // From a pop-up menu: the side of the screen that opened it.
    TheInterface().popupOpenerMode = 1;
    Click(Choice(0x5D3, 3));
    EXPECT_EQ(Line(1).frequency, 3);
    EXPECT_EQ(Line(1).count, 60);
    // Through this menu choice 5 leaves the 60 of schedule 3 in place, whereas the same value
    // through 0x470 proposed 3.
    Click(Choice(0x5D3, 5));
    EXPECT_EQ(Line(1).count, 60);

    // 0x9E7: a single payment, or a daily line.
    Click(Choice(0x9E7, 0));
    EXPECT_EQ(Line(1).count, 1);
    EXPECT_EQ(Line(1).frequency, 0);
    // The menu value picks the count while the schedule becomes daily: 3 gives 60 payments at
    // frequency 1.
    Click(Choice(0x9E7, 3));
    EXPECT_EQ(Line(1).count, 60);
    EXPECT_EQ(Line(1).frequency, 1);
    // Mode 7 belongs to neither half, so both clicks must leave the two lines alone: side 1 keeps
    // its 60 and side 0 the 30 from the cleared box.
    TheInterface().popupOpenerMode = 7;
    Click(Choice(0x9E7, 1));
    Click(Choice(0x5D3, 1));
    EXPECT_EQ(Line(1).count, 60);
    EXPECT_EQ(Line(0).count, 30);
}

// The payments menu makes a daily line of 30 payments; the schedule group then shows "daily" and
// hands that value back to its own action, which must leave the 30 alone. Another schedule still
// brings its own count, and a line not yet counted takes its schedule's proposal.
TEST_F(OfferEditorActionsTest, TheScheduleTheLineAlreadyHasKeepsItsCount) {
    Line(0) = TradeItem{};
    // The empty line already has frequency 0, but its count of 0 means that it was not counted
    // yet, so the proposal of 1 is still taken.
    Change(Choice(0x470, 0));
    EXPECT_EQ(Line(0).count, 1);
    TheInterface().popupOpenerMode = 0;
    Click(Choice(0x9E7, 2));
    ASSERT_EQ(Line(0).frequency, 1);
    ASSERT_EQ(Line(0).count, 30);
    Change(Choice(0x470, 1));
    EXPECT_EQ(Line(0).count, 30);
    Change(Choice(0x470, 3));
    EXPECT_EQ(Line(0).frequency, 3);
    EXPECT_EQ(Line(0).count, 60);
}

TEST_F(OfferEditorActionsTest, ChoosingAnotherTradeItemStartsItsLineAfresh) {
    Line(0) = TradeItem{};
    Line(0).count = 30;
    Line(0).frequency = 2;
    Line(0).payment = 50.0f;
    // The choice is remembered in the control's context slot, here 4, and comparing with it tells
    // a new item from the same one reported again. Choosing 7 again therefore keeps the 30
    // payments of 50, and choosing 9 drops them.
    TheInterface().panelSelection[4] = 7;
    Change(Choice(0x447, 7, nullptr, 0, 4));
    EXPECT_EQ(Line(0).count, 30);
    EXPECT_EQ(Line(0).payment, 50.0f);
    Change(Choice(0x447, 9, nullptr, 0, 4));
    EXPECT_EQ(TheInterface().panelSelection[4], 9);
    // A line started afresh has a count of 1, not the 0 of an empty TradeItem, so it stands for
    // one single payment.
    EXPECT_EQ(Line(0).count, 1);
    EXPECT_EQ(Line(0).frequency, 0);
    EXPECT_EQ(Line(0).payment, 0.0f);
}

TEST_F(OfferEditorActionsTest, SliderSetsThePaymentAndTheFlagBoxItsSidesLineOnly) {
    auto* slider = static_cast<OBSLIDEBAR*>(AddObject({.type = kHapTypeSlideBar, .action = 0x46D}));
    slider->SetExpNum(0.0f);
    slider->SetMaxValue(1000.0f);
    // The position is a fraction of the maximum: 0.25 of 1000 gives a payment of 250.
    slider->SetPosition(0.25f);
    Change(slider);
    EXPECT_FLOAT_EQ(Line(0).payment, 250.0f);

    Click(Toggle(0xA0A, true, 0, &Requesting()));
    EXPECT_EQ(Line(1).itemFlags, TradeItem::editorLineFlag);
    EXPECT_EQ(Line(0).itemFlags, 0u);
    Click(Toggle(0xA0A, false, 0, &Requesting()));
    EXPECT_EQ(Line(1).itemFlags, 0u);
}

TEST_F(OfferEditorActionsTest, ScreensOfAnotherModeEditNoLineOrQuantity) {
    // Mode 2 is neither half. The values of 40 are put on side 1 because treating each nonzero
    // mode as the requesting side would show up there.
    GameScreen& other = NewScreen(2);
    Line(1).count = 40;
    TheInterface().offerQuantity[1] = 40;
    Services().shift = true;
    Click(Button(0x469, 1, &other));
    Click(Toggle(0x46B, true, 0, &other));
    Change(Choice(0x470, 1, &other));
    Change(Typed(0x467, "3", &other));
    Click(Toggle(0x7AC, true, 0, &other));
    Click(Button(0x7AE, 1, &other));
    Change(Typed(0x7AF, "3", &other));
    // The requested half is 500 short here, which 0x5A0 would make up on a requesting screen.
    // Finding no line afterwards proves that the mode stopped it, not the lack of a shortfall.
    Offer().requested.value = 0.0f;
    Offer().offered.value = 500.0f;
    Click(Button(0x5A0, 0, &other));
    EXPECT_EQ(Line(1).count, 40);
    EXPECT_EQ(TheInterface().offerQuantity[1], 40);
    EXPECT_EQ(Offer().requested.tradeItems.Count(), 0);
}

// ---- Items added to the halves ----

TEST_F(OfferEditorActionsTest, TreatiesAreAddedToBothHalves) {
    // The row sits on the offering side, yet both halves take the treaty, since a treaty binds
    // both partners.
    DoubleClick(Row(0x445, 12));
    EXPECT_EQ(Offer().offered.treaties[12], 1);
    EXPECT_EQ(Offer().requested.treaties[12], 1);

    // The add button: the remembered entry of the slot, the kind of context slot 15.
    TheInterface().panelSelection[15] = OfferHalf::kItemTreaty;
    TheInterface().panelSelection[6] = 14;
    Click(Button(0x46C, 0, &Requesting(), 0, 6));
    EXPECT_EQ(Offer().offered.treaties[14], 1);
    EXPECT_EQ(Offer().requested.treaties[14], 1);
    // The kind in context slot 15 decides how the remembered entry is read. As a hex list, entry 3
    // sets bit 2, which is 0x4, and only in the half of the screen that was clicked.
    TheInterface().panelSelection[15] = OfferHalf::kItemHexList;
    TheInterface().panelSelection[6] = 3;
    Click(Button(0x46C, 0, &Requesting(), 0, 6));
    EXPECT_EQ(Offer().requested.hexListMask, 0x4u);
    EXPECT_EQ(Offer().offered.hexListMask, 0u);
}

// The add button puts on the table the unit chosen in the list that shares its context slot: the
// list's choice is the unit's interface word, the offer keeps the unit.
TEST_F(OfferEditorActionsTest, TheAddButtonAddsTheUnitChosenInItsList) {
    const Unit* unit = ListedUnit(1);
    // The quantity of the offering side is stored next to the unit when it is added; units and
    // quantities share their index.
    TheInterface().offerQuantity[0] = 3;
    TheInterface().panelSelection[15] = OfferHalf::kItemUnit;
    TheInterface().panelSelection[33] = std::int32_t(UnitInterfaceWord(unit));
    Click(Button(0x46C, 0, nullptr, 0, 33));
    ASSERT_EQ(Offer().offered.units.Count(), 1);
    EXPECT_EQ(OfferUnit(Offer().offered, 0), unit);
    EXPECT_EQ(Offer().offered.quantities.At(0), 3u);
    EXPECT_EQ(Offer().requested.units.Count(), 0);
}

TEST_F(OfferEditorActionsTest, TreatyRowsAbove128AddOthersOnlyRecompute) {
    // A value no empty half could have, so the 0 found afterwards can only come from a new
    // valuation.
    Offer().offered.value = 77.0f;
    DoubleClick(Row(0x4FB, 120));
    for (std::uint8_t byte : Offer().offered.treaties) ASSERT_EQ(byte, 0);
    EXPECT_EQ(Offer().offered.value, 0.0f) << "recomputed";
    DoubleClick(Row(0x4FB, 1003));
    // Row 1003 lands at index 3 with 0x81, which has the high bit on top of the 1 an ordinary
    // treaty stores, and only in the half it was clicked for.
    EXPECT_EQ(Offer().offered.treaties[3], 0x81);
    EXPECT_EQ(Offer().requested.treaties[3], 0);
}

TEST_F(OfferEditorActionsTest, UnitsJoinOnceWithTheirSidesQuantity) {
    // A unit list's row names its unit by the unit's interface word; the offer keeps the unit
    // itself, which its worth and its lines read back.
    const Unit* unit = ListedUnit(1);
    const std::int32_t row = std::int32_t(UnitInterfaceWord(unit));
    TheInterface().offerQuantity[0] = 5;
    // Both codes add units, and a unit already in the half is passed over. The quantity stays 5
    // and is not summed to 10 or 15.
    for (std::int32_t code : {0x44A, 0x7AB, 0x44A}) DoubleClick(Row(code, row));
    ASSERT_EQ(Offer().offered.units.Count(), 1);
    EXPECT_EQ(OfferUnit(Offer().offered, 0), unit);
    EXPECT_EQ(Offer().offered.quantities.At(0), 5u);
    // A row that names no unit adds nothing.
    DoubleClick(Row(0x44A, 4242));
    EXPECT_EQ(Offer().offered.units.Count(), 1);

    // The box being on is stored as a quantity of 0, and a unit added meanwhile keeps that 0 in
    // the offer. Clearing the box sets the quantity to 1, not to what it was before.
    Click(Toggle(0x7AC, true, 0, &Requesting()));
    EXPECT_EQ(TheInterface().offerQuantity[1], 0);
    DoubleClick(Row(0x7AB, std::int32_t(UnitInterfaceWord(ListedUnit(2))), &Requesting()));
    EXPECT_EQ(Offer().requested.quantities.At(0), 0u);
    Click(Toggle(0x7AC, false, 0, &Requesting()));
    EXPECT_EQ(TheInterface().offerQuantity[1], 1);
}

TEST_F(OfferEditorActionsTest, HexListsOutside1To4AddNothing) {
    // Row n sets bit n - 1, so row 2 gives 0x2. Row 0 makes a list with nothing selected, and 5
    // lies past the four lists; neither may leave a bit behind.
    for (std::int32_t row : {0, 5, 2}) DoubleClick(Row(0x462, row));
    EXPECT_EQ(Offer().offered.hexListMask, 0x2u);
}

TEST_F(OfferEditorActionsTest, TradeRowsCopyTheirSidesComposedLine) {
    Line(1).payment = 40.0f;
    Line(1).count = 7;
    // The row alone does not carry the terms: payment and count come from the line composed for
    // side 1, so that line must be filled before the double-click.
    DoubleClick(Row(0x447, 3, &Requesting()));
    ASSERT_EQ(Offer().requested.tradeItems.Count(), 1);
    EXPECT_EQ(LastCash(Offer().requested), 40.0f);
    EXPECT_EQ(Offer().offered.tradeItems.Count(), 0);
}

TEST_F(OfferEditorActionsTest, ValidityChoiceIsAtMost2) {
    // The choice is held within 0 to 2 at both ends: 4 becomes 2 and -3 becomes 0.
    for (const auto& [value, stored] : std::vector<std::pair<int, int>>{{4, 2}, {1, 1}, {-3, 0}}) {
        Click(Choice(0x4FD, value));
        EXPECT_EQ(Offer().expiryChoice, stored) << value;
    }
}

// ---- Regions, balancing and ties ----

TEST_F(OfferEditorActionsTest, RegionStepPassesOverTheLocalAndDeadRegions) {
    AddRegion(104, 4);
    // With slot 3 defunct, one direction from slot 2 passes over 3 to reach 4, and the other
    // passes over the local slot 1 and wraps round to 4. Both values of udef must therefore give
    // the same slot.
    world().RegionAtSlot(3)->regionType = kRegionDefunct;
    InterfaceState& ui = TheInterface();
    for (std::int32_t udef : {0, 1}) {
        ui.selectedRegionSlot = 2;
        Click(Button(0x501, udef));
        EXPECT_EQ(ui.selectedRegionSlot, 4) << udef;
    }
    // Nobody but the local region: the search ends and the choice stays, whatever the step.
    world().RegionAtSlot(2)->regionType = kRegionDefunct;
    world().RegionAtSlot(4)->regionType = kRegionEmpty;
    // With no other region left, a search that only stops at a valid slot would never end. The
    // steps 2 and -7 check this for values that are neither of the two directions.
    for (std::int32_t udef : {0, 1, 2, -7}) {
        ui.selectedRegionSlot = 2;
        Click(Button(0x501, udef));
        EXPECT_EQ(ui.selectedRegionSlot, 2) << udef;
    }
}

TEST_F(OfferEditorActionsTest, HalfFlagFollowsTheBox) {
    Click(Toggle(0x502, true, 0, &Requesting()));
    EXPECT_EQ(Offer().requested.halfFlags & 1u, 1u);
    EXPECT_EQ(Offer().offered.halfFlags & 1u, 0u);
    Click(Toggle(0x502, false, 0, &Requesting()));
    EXPECT_EQ(Offer().requested.halfFlags & 1u, 0u);
}

TEST_F(OfferEditorActionsTest, MoneyLineMakesUpTheShortfallAndKeepsTheComposedLine) {
    Line(0).count = 30;
    Line(0).frequency = 2;
    Line(0).payment = 50.0f;
    Line(0).itemId = 77;
    // The offered half is worth 300 against 500 requested, so it is short by 200, and that is the
    // payment of the line added to it.
    Offer().requested.value = 500.0f;
    Offer().offered.value = 300.0f;
    Click(Button(0x5A0, 0, &Requesting()));  // the requested half is not short
    EXPECT_EQ(Offer().requested.tradeItems.Count(), 0);
    Click(Button(0x5A0));
    ASSERT_EQ(Offer().offered.tradeItems.Count(), 1);
    const auto* added = static_cast<const TradeItem*>(RecordAddress(Offer().offered.tradeItems.At(0)));
    EXPECT_EQ(added->payment, 200.0f);
    // The new line is a single payment without an item, so none of the 30, 2 and 77 of the
    // composed line may show through.
    EXPECT_EQ(added->count, 1);
    EXPECT_EQ(added->frequency, 0);
    EXPECT_EQ(added->itemId, 0u);
    EXPECT_EQ(Line(0).count, 30);
    EXPECT_EQ(Line(0).frequency, 2);
    EXPECT_EQ(Line(0).payment, 50.0f);
    EXPECT_EQ(Line(0).itemId, 77u);
}

TEST_F(OfferEditorActionsTest, RegionRowCentresTheMapAndMayOpenTheDiplomacyPopup) {
    // A packed hex has x in the low and y in the high 16 bits, so the region's capital is at 5, 6.
    world().RegionAtSlot(3)->State(StateCopy::kConfirmed).SetPackedCapital(5u | 6u << 16);
    TheOptions().miscFlags &= ~Options::MiscFlag::bdippopdclick;
    // With udef 1 the pop-up depends on the option bit, which is clear here; with udef 2 it opens
    // whatever the option says.
    EventRecord r = DoubleClick(Row(0x6D8, 3, nullptr, 1));
    EXPECT_TRUE(r.opened.empty());
    EXPECT_EQ(TheInterface().selectedRegionSlot, 3);
    EXPECT_EQ(world().simulation.selectedHex.Packed(), 5u | 6u << 16);
    EXPECT_EQ(DoubleClick(Row(0x6D8, 3, nullptr, 2)).opened, std::vector<std::string>{"POP_DIP"});
    TheOptions().miscFlags |= Options::MiscFlag::bdippopdclick;
    EXPECT_EQ(DoubleClick(Row(0x6D8, 2, nullptr, 1)).opened, std::vector<std::string>{"POP_DIP"});
    EXPECT_TRUE(DoubleClick(Row(0x6D8, 1, nullptr, 2)).opened.empty()) << "the local region";
    EXPECT_TRUE(DoubleClick(Row(0x6D8, 300, nullptr, 2)).opened.empty()) << "no region slot";
    // The local region's row was still selected although it opened nothing, while row 300 was
    // refused before it could change the selection.
    EXPECT_EQ(TheInterface().selectedRegionSlot, 1);
}

TEST_F(OfferEditorActionsTest, DiplomacyPopupOpensOnlyForAnotherRegion) {
    EventRecord r = Click(Button(0x76C));
    EXPECT_EQ(r.opened, std::vector<std::string>{"POP_DIP"});
    EXPECT_EQ(TheInterface().currentDepartment, 4);
    // This button takes the mode of the pop-up from its context slot, so the 1 remembered in slot
    // 8 arrives as the mode of the opened screen.
    TheInterface().panelSelection[8] = 1;
    Click(Button(0x7A1, 0, nullptr, 0, 8));
    ASSERT_EQ(Services().opened.size(), 1u);
    EXPECT_EQ(Services().opened[0].mode, 1);
    TheInterface().selectedRegionSlot = 1;
    EXPECT_TRUE(Click(Button(0x76C)).opened.empty());
    EXPECT_TRUE(Click(Button(0x7A1)).opened.empty());
    // Slot 0 holds no region to negotiate with, so it is refused like the local one.
    TheInterface().selectedRegionSlot = 0;
    EXPECT_TRUE(Click(Button(0x76C)).opened.empty());
}

TEST_F(OfferEditorActionsTest, BreakingTiesPostsFourCommandsInBothNames) {
    const EventRecord r = Click(Button(0x79A));
    ASSERT_EQ(r.posted.size(), 4u);
    // Each row holds the code, the acting region and the three arguments. Every command is posted
    // once for the local region and once for the partner with the two slots exchanged; the second
    // argument is 0 for the first and 1 for the second.
    const std::uint32_t expected[4][5] = {{CMD_CANCEL_ALL_TREATIES, 1, 2, 0, 246},
                                          {CMD_CANCEL_ALL_TREATIES, 2, 1, 1, 246},
                                          {CMD_CANCEL_TRADE_WITH, 1, 2, 0, 0},
                                          {CMD_CANCEL_TRADE_WITH, 2, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const GameCommand& c = r.posted[std::size_t(i)];
        EXPECT_EQ(c.code, expected[i][0]) << i;
        EXPECT_EQ(c.regionSlot, expected[i][1]) << i;
        EXPECT_EQ(c.args[0], expected[i][2]) << i;
        EXPECT_EQ(c.args[1], expected[i][3]) << i;
        EXPECT_EQ(c.args[2], expected[i][4]) << i;
    }
    TheInterface().selectedRegionSlot = 1;
    EXPECT_TRUE(Click(Button(0x79A)).posted.empty());
}

// ---- Cash balancing by the predicted answer ----

TEST_F(OfferEditorActionsTest, OfferedCashStopsAtTheFirstAcceptedStep) {
    // Far above the amount needed, so that only the partner's answer can end the search.
    world().localRegion->treasury = 1e9f;
    // The partner accepts from 6,000,000 on.
    Services().predictReply = [](const DiplomacyOffer& o, std::uint8_t partner) {
        EXPECT_EQ(partner, kPartner);
        // An answer of 2 accepts the offer, and 1 neither accepts nor refuses it, which is the
        // only answer that makes the search offer cash or go on raising it.
        return LastCash(o.offered) >= 6e6f ? 2 : 1;
    };
    Click(Button(0x7CB));
    ASSERT_EQ(Offer().offered.tradeItems.Count(), 1);
    EXPECT_EQ(LastCash(Offer().offered), 6e6f);
    EXPECT_EQ(Line(0).payment, 0.0f) << "the composed line is as it was";

    // An offer accepted or refused as it stands gets nothing.
    for (std::int32_t answer : {0, 2}) {
        Offer().Clear();
        Services().predictReply = [answer](const DiplomacyOffer&, std::uint8_t) { return answer; };
        Click(Button(0x7CB));
        EXPECT_EQ(Offer().offered.tradeItems.Count(), 0) << answer;
    }
}

TEST_F(OfferEditorActionsTest, OfferedCashStopsAtTheTreasuryAndIsWithdrawnPastTheCeiling) {
    Services().predictReply = [](const DiplomacyOffer&, std::uint8_t) { return 1; };
    // The line is compared with the treasury before it is raised, not after, so the last raise may
    // carry it past the 5,000,000.
    world().localRegion->treasury = 5e6f;
    Click(Button(0x7CB));
    EXPECT_EQ(LastCash(Offer().offered), 6e6f) << "raised while the treasury was above the line";

    Offer().Clear();
    // Above the ceiling of 1e12, so here the ceiling ends the search and not the treasury. The
    // line is then taken out again because no amount was accepted.
    world().localRegion->treasury = 1e13f;
    Services().predictions = 0;
    Click(Button(0x7CB));
    EXPECT_EQ(Offer().offered.tradeItems.Count(), 0);
    // Reaching 1e12 in steps of 2,000,000 takes 500,000 predictions; the bound leaves two more, so
    // the search cannot run on past the ceiling.
    EXPECT_LE(Services().predictions, 500002);
}

TEST_F(OfferEditorActionsTest, RequestedCashIsTheLargestStillAccepted) {
    Services().predictReply = [](const DiplomacyOffer& o, std::uint8_t) {
        // The limit of 7,000,000 lies between two steps, so the search has to fall back to the
        // last accepted amount, 6,000,000. With no cash asked the offer is accepted, which is what
        // starts the search.
        return LastCash(o.requested) <= 7e6f ? 2 : 1;
    };
    Click(Button(0x7CB, 0, &Requesting()));
    EXPECT_EQ(LastCash(Offer().requested), 6e6f);

    // Accepted whatever is asked: the loop ends at the ceiling.
    Offer().Clear();
    Services().predictReply = [](const DiplomacyOffer&, std::uint8_t) { return 2; };
    Click(Button(0x7CB, 0, &Requesting()));
    const float asked = LastCash(Offer().requested);
    // Checked as a range because a float near 1e12 can only hold multiples of 65536, so the
    // repeated additions are rounded and need not meet the ceiling exactly.
    EXPECT_LE(asked, 1e12f);
    EXPECT_GT(asked, 1e12f - 4e6f);

    // The first step already refused: no line is left.
    Offer().Clear();
    int calls = 0;
    // The first call judges the offer as it stands and accepts it; the second refuses it with the
    // first cash step, so there is no accepted amount to go back to.
    Services().predictReply = [&calls](const DiplomacyOffer&, std::uint8_t) { return ++calls == 1 ? 2 : 1; };
    Click(Button(0x7CB, 0, &Requesting()));
    EXPECT_EQ(Offer().requested.tradeItems.Count(), 0);
}

// ---- Relation switches and bytes, automatic acceptance ----

TEST_F(OfferEditorActionsTest, RelationSwitchesPostTheirMaskForTheRegion) {
    TheInterface().pickedSlot = 3;  // value selector 6
    struct Case {
        std::int32_t code, udef;
        bool selected;
        std::uint32_t mask, slot, set;
    };
    // For the codes with two masks udef picks one of them: 0x913 posts 0x200000 for 1 and 0x100000
    // for 0, and 0x914 posts 0x800000 for 1 but 0x400000 for 3. Only 0xA25 addresses the slot
    // found through the value selector, 3; the others use the selected region, 2, although their
    // controls carry the same selector.
    const Case cases[] = {{0x912, 0, true, 0x20, 2, 1},       {0x913, 1, true, 0x200000, 2, 1},
                          {0x913, 0, false, 0x100000, 2, 0},  {0x914, 1, false, 0x800000, 2, 0},
                          {0x914, 3, true, 0x400000, 2, 1},   {0xA25, 0, true, 0x80, 3, 1},
                          {0xA25, 2, false, 0x40, 3, 0}};
    for (const Case& k : cases) {
        const EventRecord r = Click(Toggle(k.code, k.selected, k.udef, nullptr, 6));
        ASSERT_EQ(r.posted.size(), 1u) << std::hex << k.code;
        const GameCommand& c = r.posted[0];
        EXPECT_EQ(c.code, std::uint32_t{CMD_SET_INDEX_MASK});
        EXPECT_EQ(c.regionSlot, 1);
        EXPECT_EQ(c.args[0], k.mask) << std::hex << k.code << " udef " << k.udef;
        EXPECT_EQ(c.args[1], k.slot) << std::hex << k.code;
        EXPECT_EQ(c.args[2], k.set) << std::hex << k.code;
    }
}

TEST_F(OfferEditorActionsTest, RelationBytesPostTheChosenValue) {
    TheInterface().pickedSlot = 3;
    struct Case {
        std::int32_t code;
        bool change;
        std::uint32_t command, slot;
    };
    // The three change codes address the picked slot 3, the three click codes the selected region
    // 2. 0xA12 and 0xA1B are separate controls that post the same command.
    const Case cases[] = {{0x911, true, CMD_SET_INDEX_BYTE_7, 3},   {0x915, true, CMD_SET_INDEX_BYTE_8, 3},
                          {0x916, true, CMD_SET_INDEX_BYTE_9, 3},   {0xA12, false, CMD_SET_INDEX_BYTE_18, 2},
                          {0xA1B, false, CMD_SET_INDEX_BYTE_18, 2}, {0xA1C, false, CMD_SET_INDEX_BYTE_19, 2}};
    for (const Case& k : cases) {
        HapObject* o = Choice(k.code, 4, nullptr, 6);
        const EventRecord r = k.change ? Change(o) : Click(o);
        ASSERT_EQ(r.posted.size(), 1u) << std::hex << k.code;
        EXPECT_EQ(r.posted[0].code, k.command) << std::hex << k.code;
        EXPECT_EQ(r.posted[0].regionSlot, 1);
        EXPECT_EQ(r.posted[0].args[0], 4u);
        EXPECT_EQ(r.posted[0].args[1], k.slot) << std::hex << k.code;
    }
}

// The standing operation's choices are radio buttons of a group: the one clicked posts its own
// order (the value its group takes from it), not its on-off state.
TEST_F(OfferEditorActionsTest, AnOperationsRadioButtonPostsItsOrder) {
    TheInterface().pickedSlot = 3;
    // The group has no action of its own, so the one command expected below can only come from its
    // button.
    HapObject* group = Choice(0, 0, nullptr, 6);
    HapObject* sabotage = CreateHapObject(kBoxType);
    sabotage->obFlags = ObFlag::OBF_RADIO;
    sabotage->obUdef = 61;
    sabotage->obAction = 0xA12;
    sabotage->obUdefxc[1] = 6;
    // The button becomes a child of the group and is not added through AddObject, so its screen
    // has to be set by hand.
    sabotage->owner = group->owner;
    group->AddChild(sabotage);
    const EventRecord r = Run([&] {
        sabotage->SetState(sabotage->obState | ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1);
    });
    ASSERT_EQ(r.posted.size(), 1u);
    EXPECT_EQ(r.posted[0].code, std::uint32_t{CMD_SET_INDEX_BYTE_18});
    EXPECT_EQ(r.posted[0].args[0], 61u) << "the button's state was posted, not its order";
    EXPECT_EQ(r.posted[0].args[1], 2u);
    EXPECT_EQ(group->GetValue(), 61);
}

TEST_F(OfferEditorActionsTest, AutomaticAcceptanceFollowsTheBoxForSlotsInRange) {
    Region& local = *world().localRegion;
    InterfaceState& ui = TheInterface();
    ui.pickedSlot = 3;
    // Nothing is posted: the box changes the local region's own set directly, so the result can be
    // read at once.
    EXPECT_TRUE(Click(Toggle(0x92D, true, 0, nullptr, 6)).posted.empty());
    EXPECT_TRUE(AutoAcceptsOffersFrom(local, 3));
    EXPECT_TRUE(local.autoAcceptSet.Has(3));
    Click(Toggle(0x92D, false, 0, nullptr, 6));
    EXPECT_FALSE(AutoAcceptsOffersFrom(local, 3));
    // 256 is one past the last slot, and cut to a byte it would become slot 0. The set must be
    // wholly empty at the end, which also shows that slot 3 was really taken out.
    ui.pickedSlot = 256;
    Click(Toggle(0x92D, true, 0, nullptr, 6));
    EXPECT_TRUE(local.autoAcceptSet.IsEmpty());
}

}  // namespace
}  // namespace vt::test
