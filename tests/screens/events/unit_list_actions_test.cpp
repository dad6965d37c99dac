// The unit lists' buttons, the selection's similar units and movement filter, and the tabbed
// department lists: what each posts, selects, centres and records for the refresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "mapview/map_view.h"
#include "screens/actions/interface_actions.h"
#include "screens/map_markers.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "unit_action_fixture.h"
#include "units/unit_order.h"

namespace vt::test {
namespace {

// The codes of these actions by handler.
constexpr std::int32_t kClickCodes[] = {0x212, 0x26C, 0x26D, 0x26E, 0x26F, 0x270, 0x271,
                                        0x274, 0x2A5, 0x2E0, 0x32A, 0x32F, 0x330, 0x656};
// Codes 0x212, 0x32A, 0x32F and 0x330 stand here and among the click codes, so a click and a
// change on one object are looked up in separate tables and may do different things.
constexpr std::int32_t kChangeCodes[] = {0x212, 0x32A, 0x32B, 0x32D, 0x32F, 0x330, 0x332, 0x369};
constexpr std::int32_t kDoubleClickCodes[] = {0x32A, 0x32F, 0x330, 0x332};

// Adds this family's bodies to the harness's tables and builds tabbed lists for them. The tests
// write straight into the shared interface state, world and options, so whatever they set there
// has to be undone in TearDown or it leaks into the next test.
class UnitListActionsTest : public UnitActionTest {
protected:
    void SetUp() override {
        UnitActionTest::SetUp();
        // Runs after the base SetUp, which prepares the harness whose tables receive the bodies.
        RegisterUnitListActions(Tables());
    }
    void TearDown() override {
        InterfaceState& ui = TheInterface();
        // These words name list boxes made by the finished test; left set, the buttons of a later
        // test would look for rows in them.
        ui.unitsPanelList = ui.buildPanelList = 0;
        ui.movementClassFilter = 0;
        ui.shownListTab = 0;
        ui.tutorialOpen = ui.tutorialHover = 0;
        ui.selectedHex = nullptr;
        ui.panelUnit = 0;
        ui.selectedProductionItem = 0;
        ui.operationsSelection = 0;
        for (std::uint32_t& d : ui.hotspotDefaults) d = 0;
        for (auto& list : world().hotspotLists) list.FreeAll();
        // Clears the one bit that the region list test sets and leaves the other option flags as
        // they were.
        TheOptions().miscFlags &= ~std::uint32_t(Options::MiscFlag::bdippopdclick);
        UnitActionTest::TearDown();
    }

    // A tabbed list of `action` on tab `tab` (sort column, direction bit on unless told), rows
    // `ids`, row `chosen` selected.
    OBLISTBOX* Tabbed(std::int32_t action, std::uint8_t tab, const std::vector<std::int32_t>& ids,
                      std::int32_t chosen = 0, bool direction = true, std::uint8_t header = 0) {
        OBLISTBOX* list = List(action, ids, {}, chosen);
        // Tabs count from 1 here, while shownListTab counts from 0: the defence list on tab 2 is
        // expected to record 1, the land list on tab 3 to record 2. The region list differs, see
        // its test.
        list->sortColumn[0] = tab;
        list->sortFlags[0] = direction ? 1 : 0;
        // A header of 0 means the event came from a row; a non-zero column makes the bodies treat
        // it as a click on a column header.
        list->clickedColumn = header;
        return list;
    }
    // Counts the commands of one code and, if `ids` is given, appends their first argument, which
    // is the unit id in these commands, in the order sent. The vector is not emptied first, so
    // pass a fresh one for each check.
    static std::uint32_t CommandsOfCode(const std::vector<Sent>& sent, std::uint32_t code, std::vector<std::uint32_t>* ids) {
        std::uint32_t n = 0;
        for (const Sent& s : sent)
            if (s.code == code) {
                ++n;
                if (ids) ids->push_back(s.a0);
            }
        return n;
    }
    std::uint32_t HexWord(int x, int y) { return HexInterfaceWord(&HexAtXY(x, y)); }
};

// Builds its own tables from the complete registration instead of using the fixture's, which hold
// this family by an explicit call. A family left out of RegisterActionFamilies would therefore
// show here and not in the tests below.
TEST(UnitListActionCodes, EveryCodeHasItsBodyInTheGamesTables) {
    ActionTables tables;
    RegisterActionFamilies(tables);
    ASSERT_TRUE(ActionTablesAreSound(tables, nullptr));
    for (std::int32_t code : kClickCodes) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kChangeCodes) EXPECT_NE(tables.change.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kDoubleClickCodes) EXPECT_NE(tables.doubleClick.Find(code), nullptr) << std::hex << code;
}

// ---- The unit lists' buttons ----

TEST_F(UnitListActionsTest, ListButtonsActOnlyOnARegisteredListsSelectedRows) {
    Unit* a = Place(1, kLandClass);
    Unit* b = Place(2, kLandClass);
    const std::int32_t buttons[] = {0x26C, 0x26D, 0x26E, 0x26F, 0x270, 0x271, 0x274, 0x656, 0x2A5};
    // No list registered: nothing, whatever its rows.
    OBLISTBOX* list = List(0, {Row(a), Row(b)}, {Row(a), Row(b)});
    // Both rows are ticked, so the empty result can come only from the list not being remembered
    // in unitsPanelList or buildPanelList.
    for (std::int32_t code : buttons) EXPECT_TRUE(Commands(Click(Button(code))).empty()) << std::hex << code;
    // Registered with no row on: nothing, but 0x271 takes every checkable row.
    OBLISTBOX* idle = List(0, {Row(a), Row(b)});
    // Both words name the same list, so a button finds it whichever of the two it reads.
    TheInterface().unitsPanelList = TheInterface().buildPanelList = ObjectWord(idle);
    for (std::int32_t code : buttons) {
        std::vector<std::uint32_t> disbanded;
        const std::vector<Sent> sent = Commands(Click(Button(code)));
        CommandsOfCode(sent, CMD_DISBAND_UNIT, &disbanded);
        // With nothing ticked 0x271 falls back to the two toggle rows that List made and disbands
        // units 1 and 2 in row order; the other codes must send no command of any kind.
        if (code == 0x271) EXPECT_EQ(disbanded, (std::vector<std::uint32_t>{1, 2}));
        else EXPECT_TRUE(sent.empty()) << std::hex << code;
    }
    (void)list;
}

TEST_F(UnitListActionsTest, FlagButtonsPostOneCommandPerSelectedUnitInRowOrder) {
    Unit* a = Place(1, kLandClass);
    Unit* b = Place(2, kLandClass);
    Unit* c = Place(3, kLandClass);
    struct Case {
        std::int32_t code;
        std::uint32_t bits, set;
        bool movesOn;
    };
    // 0x26F and 0x270 send the same bit, 0x40000000, with 1 to set and 0 to clear it. 0x26D clears
    // 0x80000000 and is the one that leaves the list's choice alone.
    const Case cases[] = {{0x26D, 0x80000000u, 0, false}, {0x26F, 0x40000000u, 1, true}, {0x270, 0x40000000u, 0, true}};
    for (const Case& k : cases) {
        // Rows in the order c, a, b; c and b on. Moving on makes the row after the first one on
        // the list's only choice.
        OBLISTBOX* list = List(0, {Row(c), Row(a), Row(b)}, {Row(c), Row(b)});
        // A new list is registered for each case, because moving on changes which rows are on and
        // would spoil the input of the next case.
        TheInterface().unitsPanelList = ObjectWord(list);
        EXPECT_EQ(Commands(Click(Button(k.code))),
                  (std::vector<Sent>{OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, k.bits, k.set),
                                     OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 2, k.bits, k.set)}))
            << std::hex << k.code;
        // The first row on is c, so the choice moves to a, the row below it, although a was not
        // ticked. Without moving on the list has no chosen row and GetValue gives 0.
        EXPECT_EQ(list->GetValue(), k.movesOn ? Row(a) : 0) << std::hex << k.code;
    }
}

// 0x274 and 0x656 are one body: the standard mission of the build panel list's selected rows.
TEST_F(UnitListActionsTest, TheStandardMissionGoesToTheBuildListsRowsInTheOwnersName) {
    Unit* land = Place(1, kLandClass);
    Unit* air = Place(2, kAirClass);
    for (std::int32_t code : {0x274, 0x656}) {
        OBLISTBOX* list = List(0, {Row(land), Row(air)}, {Row(land), Row(air)});
        TheInterface().buildPanelList = ObjectWord(list);
        // Emptied so that the commands can come only from the build panel's list.
        TheInterface().unitsPanelList = 0;
        const std::vector<Sent> sent = Commands(Click(Button(code)));
        ASSERT_EQ(sent.size(), 2u) << std::hex << code;
        // The fields after the code are slot, position and arguments: region 1, no position, unit
        // 1, order 46. The air unit in the next line gets order 48 from the same click, so the
        // order is picked per unit and not per list.
        EXPECT_EQ(sent[0], (Sent{CMD_SET_UNIT_MISSION, 1, 0, 1, 46, 0, 255})) << std::hex << code;
        EXPECT_EQ(sent[1], (Sent{CMD_SET_UNIT_MISSION, 1, 0, 2, 48, 0, 255})) << std::hex << code;
    }
}

// ---- The selection ----

TEST_F(UnitListActionsTest, TheMovementFilterKeepsTheSelectionItWasMadeFrom) {
    Unit* land = Place(1, kLandClass);
    Unit* air = Place(2, kAirClass);
    SelectUnits({land, air});
    // Sends a change from a new button whose udef is the filter number and returns the ids left in
    // the selection. The calls build on each other, since the filter and the kept selection
    // persist between them.
    auto filter = [&](std::int32_t g) {
        Change(AddObject({.type = kBoxType, .udef = g, .action = 0x212}));
        return SelectedIds();
    };
    EXPECT_EQ(filter(2), std::vector<std::uint32_t>{2});  // air units (movement type 1)
    EXPECT_EQ(TheInterface().movementClassFilter, 2);
    EXPECT_FALSE(land->unitFlags3 & kUnitSelected);
    // The selection held just the air unit at this point, so the land unit can come back only from
    // the copy kept in selectionCandidates.
    EXPECT_EQ(filter(1), std::vector<std::uint32_t>{1});  // from the kept selection: land units
    EXPECT_EQ(filter(0), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_TRUE(land->unitFlags3 & kUnitSelected);
    // The same filter again changes nothing, even with the kept selection gone since.
    filter(2);
    // Emptying the kept copy shows whether a repeated filter really stops early: if it filtered
    // again it would find no units. The change to 0 that follows does read the copy and so ends
    // with an empty selection.
    TheInterface().selectionCandidates.FreeAll();
    EXPECT_EQ(filter(2), std::vector<std::uint32_t>{2});
    EXPECT_EQ(filter(0), std::vector<std::uint32_t>{});
    // Values that name no filter leave everything.
    SelectUnits({land, air});
    // The filter stands at 0 from the last step, and neither it nor the fresh selection may change
    // for these values.
    for (std::int32_t g : {5, -1, 0x10000}) {
        EXPECT_EQ(filter(g), (std::vector<std::uint32_t>{1, 2})) << g;
        EXPECT_EQ(TheInterface().movementClassFilter, 0) << g;
    }
}

TEST_F(UnitListActionsTest, TheFilterClickActsOnlyOnTheHotkeyScreen) {
    Unit* land = Place(1, kLandClass);
    Unit* air = Place(2, kAirClass);
    SelectUnits({land, air});
    HapObject* button = AddObject({.type = kBoxType, .udef = 1, .action = 0x212});
    // The event still ends with its refresh, but the filter stays 0 because plainScreen is not the
    // screen the button is on.
    EXPECT_TRUE(Click(button).refreshed);
    EXPECT_EQ(TheInterface().movementClassFilter, 0);
    HapScreen* plain = TheInterface().plainScreen;
    TheInterface().plainScreen = &EventScreen();
    Click(button);
    // Put back straight after the click, before the checks, so the shared pointer does not outlive
    // its use here.
    TheInterface().plainScreen = plain;
    EXPECT_EQ(TheInterface().movementClassFilter, 1);
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{1});
}

// ---- Tabbed lists ----

TEST_F(UnitListActionsTest, HeaderClicksKeepAPopupMenuOpenAndBringTheLocalRegionBack) {
    GameScreen& popup = NewScreen(0, 0, HapScreenFields::ScreenFlag::bpopupmenu);
    for (std::int32_t code : {0x32A, 0x32F}) {
        // Slot 3 is a foreign region; the local one is 1. A header click on 0x32F must go back to
        // 1, while 0x32A must leave 3 alone.
        TheInterface().selectedRegionSlot = 3;
        OBLISTBOX* list = static_cast<OBLISTBOX*>(
            AddObject({.type = kHapTypeListBox, .action = code}, &popup));
        list->clickedColumn = 2;
        EXPECT_TRUE(Click(list).closed.empty()) << std::hex << code;
        EXPECT_EQ(TheInterface().selectedRegionSlot, code == 0x32F ? 1 : 3) << std::hex << code;
        // With no header clicked the same list counts as a row click, and that closes one screen.
        list->clickedColumn = 0;
        EXPECT_EQ(Click(list).closed.size(), 1u) << std::hex << code;
    }
}

TEST_F(UnitListActionsTest, TheDefenceListPicksARowsFacilityAndDropsTheHexForASummaryRow) {
    UnitClass& base = AddClass(30);
    base.classFlags |= UnitClass::ClassFlag::facility;
    Unit* facility = AddFacilityUnit(9, 30, 4, 6, 2);
    // Row 5 is a plain number and not a unit's interface word, which is what makes it a summary
    // row with no facility behind it.
    OBLISTBOX* list = Tabbed(0x32A, 2, {5, Row(facility)}, Row(facility));
    Click(list);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(4, 6));
    EXPECT_EQ(TheInterface().pickedSlot, 2);
    EXPECT_EQ(TheInterface().pickedUnit, Word(facility));
    EXPECT_EQ(TheInterface().panelSelection[0], Row(facility));
    list->SelectRowById(5, false, false, false);
    Click(list);
    // A default HexCoord stands for no hex: the summary row clears the hex (4, 6) picked by the
    // click before, and slot 0 with it.
    EXPECT_EQ(world().simulation.selectedHex, HexCoord());
    EXPECT_EQ(TheInterface().panelSelection[0], 0);
    // The change only records the tab, leaving the slot.
    TheInterface().panelSelection[0] = 77;
    Change(list);
    EXPECT_EQ(TheInterface().shownListTab, 1);
    EXPECT_EQ(TheInterface().panelSelection[0], 77);
}

TEST_F(UnitListActionsTest, TheLandListSelectsANewRowsHex) {
    // The row's id is the hex's interface word, so the body can recover (7, 2) from the chosen row
    // alone.
    OBLISTBOX* list = Tabbed(0x32B, 3, {std::int32_t(HexWord(7, 2))}, std::int32_t(HexWord(7, 2)));
    Change(list);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(7, 2));
    EXPECT_EQ(TheInterface().shownListTab, 2);
    EXPECT_EQ(TheInterface().panelSelection[0], std::int32_t(HexWord(7, 2)));
}

TEST_F(UnitListActionsTest, TheRegionListChoosesARegionAndItsDoubleClickCentresOnTheCapital) {
    const std::int32_t local = 1;
    struct Case {
        std::int32_t row;
        std::int32_t slotAfter, tab;
    };
    // The cases run in order and share the chosen slot. Row 3 selects region 3, row 0 leaves it at
    // 3, the local row returns to 1, and 300, which is no region slot, leaves it at 1. The
    // recorded tab follows the resulting slot: 1 while it is foreign, 0 while it is local.
    for (const Case& k : {Case{3, 3, 1}, Case{0, 3, 1}, Case{local, local, 0}, Case{300, local, 0}}) {
        Change(Tabbed(0x32F, 1, {k.row}, k.row));
        EXPECT_EQ(TheInterface().selectedRegionSlot, k.slotAfter) << k.row;
        EXPECT_EQ(TheInterface().shownListTab, k.tab) << k.row;
    }
    Region& other = *world().RegionAtSlot(2);
    // Set in both the pending and the confirmed state, so the expected hex does not depend on
    // which of them the body reads.
    other.pendingState.capitalx = other.confirmedState.capitalx = 8;
    other.pendingState.capitaly = other.confirmedState.capitaly = 9;
    TheOptions().miscFlags |= Options::MiscFlag::bdippopdclick;
    EventRecord r = DoubleClick(Tabbed(0x32F, 1, {2}, 2));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(8, 9));
    EXPECT_EQ(TheInterface().selectedRegionSlot, 2);
    EXPECT_EQ(r.opened, std::vector<std::string>{"POP_DIP"});
    // No row: slot 0, which has no capital here, and no pop-up.
    r = DoubleClick(Tabbed(0x32F, 1, {2}));
    EXPECT_EQ(TheInterface().selectedRegionSlot, 0);
    // Still the hex of the previous double click: with no capital to go to, the map's selected hex
    // is not touched. The pop-up option is still on, so it is the missing row that keeps POP_DIP
    // shut.
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(8, 9));
    EXPECT_TRUE(r.opened.empty());
}

TEST_F(UnitListActionsTest, ATutorialDoesNotCountAClickThatKeepsTheLocalRegion) {
    TheInterface().tutorialOpen = 1;
    struct Case {
        std::int32_t chosenBefore, row;
        std::uint8_t header;
        std::uint32_t hoverAfter;
    };
    // tutorialHover survives in the first case alone: region 3 was already chosen, its row is
    // clicked and no header is involved. A header click, a local region chosen before, the local
    // region's row, or no chosen row each reset it to 0.
    for (const Case& k : {Case{3, 3, 0, 1}, Case{3, 3, 2, 0}, Case{1, 3, 0, 0}, Case{3, 1, 0, 0}, Case{3, 0, 0, 0}}) {
        TheInterface().selectedRegionSlot = k.chosenBefore;
        // Set again for each case, since the click before may have cleared it.
        TheInterface().tutorialHover = 1;
        OBLISTBOX* list = Tabbed(0x32F, 1, {3, 1}, k.row);
        list->clickedColumn = k.header;
        Click(list);
        EXPECT_EQ(TheInterface().tutorialHover, k.hoverAfter) << k.chosenBefore << " " << k.row << " " << int(k.header);
    }
}

TEST_F(UnitListActionsTest, TheOperationsListCopiesAMarkersSettingsAndOpensItsPages) {
    std::uint8_t settings[5] = {3, 1, 2, 9, 4};
    ASSERT_TRUE(AddMapMarker(world(), 1, HexAtXY(6, 6), settings));
    const std::int32_t marked = std::int32_t(HexWord(6, 6));
    Change(Tabbed(0x330, 1, {marked}, marked));
    // The five bytes of the marker arrive in the same order, widened to 32 bits.
    EXPECT_EQ(std::vector<std::uint32_t>(std::begin(TheInterface().hotspotDefaults), std::end(TheInterface().hotspotDefaults)),
              (std::vector<std::uint32_t>{3, 1, 2, 9, 4}));
    // Another region's marker is not the player's.
    std::uint8_t theirs[5] = {7, 7, 7, 7, 7};
    ASSERT_TRUE(AddMapMarker(world(), 2, HexAtXY(8, 8), theirs));
    const std::int32_t foreign = std::int32_t(HexWord(8, 8));
    Change(Tabbed(0x330, 1, {foreign}, foreign));
    // Still the 3 of the local marker and not a 7, so the lookup goes by the region as well as the
    // hex.
    EXPECT_EQ(TheInterface().hotspotDefaults[0], 3u);

    Unit* unit = Place(4, kLandClass, 3, 3);
    Change(Tabbed(0x330, 3, {Row(unit)}, Row(unit)));
    EXPECT_EQ(TheInterface().panelUnit, Word(unit));

    // Clicks act only with the direction bit set.
    Click(Tabbed(0x330, 1, {marked}, marked, false));
    // Same row and tab as the next click; the cleared direction bit alone keeps the hex from being
    // selected.
    EXPECT_EQ(world().simulation.selectedHex, HexCoord());
    Click(Tabbed(0x330, 1, {marked}, marked));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(6, 6));
    Click(Tabbed(0x330, 4, {10, 11, 12}, 12));
    // The choice is stored counted from the first row: 10 would be 0, so 12 gives 2.
    EXPECT_EQ(TheInterface().operationsSelection, 2);
    Click(Tabbed(0x330, 4, {10, 11, 12}));
    // With no row chosen the click opens department 5 instead, on a page that depends on the tab:
    // tab 4 gives sub-tab 5, and tab 3 below gives 4.
    EXPECT_EQ(TheInterface().currentDepartment, 5);
    EXPECT_EQ(TheInterface().departmentSubTabs[5], 5);
    Click(Tabbed(0x330, 3, {Row(unit)}));
    EXPECT_EQ(TheInterface().departmentSubTabs[5], 4);
}

TEST_F(UnitListActionsTest, AnOperationsUnitRowsDoubleClickSelectsItAndArmsTheChosenOrder) {
    Unit* unit = Place(4, kLandClass, 3, 3);
    // Context slot 47 holds the order that the double click arms; 40 lies inside the orders table.
    TheInterface().panelSelection[47] = 40;
    DoubleClick(Tabbed(0x330, 3, {Row(unit)}, Row(unit)));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(3, 3));
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{4});
    EXPECT_EQ(TheGameUi().chosenOrder, 40);
    // An order outside the table is not armed: the new selection's default order stands.
    TheInterface().panelSelection[47] = 400;
    DoubleClick(Tabbed(0x330, 3, {Row(unit)}, Row(unit)));
    EXPECT_EQ(TheGameUi().chosenOrder, TheOptions().unitorderdefault);
}

TEST_F(UnitListActionsTest, TheUnitsListsFirstTabTakesItsSelectedRowsAsTheSelection) {
    Unit* a = Place(1, kLandClass);
    Unit* b = Place(2, kLandClass);
    // Row a and row b are ticked but none is chosen, so the selection must come from the ticks.
    // Tabbed cannot tick rows, which is why the tab and direction are set by hand below.
    OBLISTBOX* list = List(0x332, {Row(a), Row(b), 5}, {Row(a), Row(b)});
    list->sortColumn[0] = 1;
    list->sortFlags[0] = 1;
    Change(list);
    EXPECT_EQ(SelectedIds(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(TheInterface().panelUnit, Word(a));
    // A header click or another tab leaves the selection.
    TheInterface().ClearSelection();
    list->clickedColumn = 1;
    Change(list);
    EXPECT_TRUE(SelectedIds().empty());
    // Back to a row event, so that the tab is the one thing that differs from the first change.
    list->clickedColumn = 0;
    list->sortColumn[0] = 4;
    TheInterface().panelUnit = 0;
    Change(list);
    EXPECT_TRUE(SelectedIds().empty());
    EXPECT_EQ(TheInterface().shownListTab, 3);
}

TEST_F(UnitListActionsTest, TheProductListKeepsAProductChosenElsewhereForTheSameRow) {
    OBLISTBOX* list = List(0x369, {0, 3, 4}, {}, 3);
    Change(list);
    EXPECT_EQ(TheInterface().selectedProductionItem, 3);
    // Stands for a choice made outside the list. The next change still has row 3, the row already
    // recorded, so 7 must survive; moving to row 4 is a new row and replaces it.
    TheInterface().selectedProductionItem = 7;
    Change(list);
    EXPECT_EQ(TheInterface().selectedProductionItem, 7);
    list->SelectRowById(4, false, false, false);
    Change(list);
    EXPECT_EQ(TheInterface().selectedProductionItem, 4);
    // A row that names no product is recorded in the slot but chosen as none.
    OBLISTBOX* odd = List(0x369, {99}, {}, 99);
    Change(odd);
    // The product taken from row 4 stays chosen.
    EXPECT_EQ(TheInterface().selectedProductionItem, 4);
}

}  // namespace
}  // namespace vt::test
