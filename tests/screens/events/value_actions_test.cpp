// The map's display options, departments and score pages, the values the panels read, the unit
// rename, and the choices recorded into the context slots and the interface state's words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "mapview/map_view.h"
#include "regions/news.h"
#include "screens/actions/interface_actions.h"
#include "screens/game_ui.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/map_header.h"
#include "world/world.h"

namespace vt::test {
namespace {

using OF = Options::OverlayFlag;
using CF = Options::CheatFlag;
using SF = HapScreenFields::ScreenFlag;

// Registers the display and value actions, then lets each test build an object, click or change
// it, and read the option, interface or map word it should have written.
class ValueActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterDisplayOptionActions(Tables());
        RegisterInterfaceValueActions(Tables());
        mapFlags_ = world().mapHeader.flags;
    }
    // These words belong to global objects and would carry over into the next test. The map flags
    // return to the value saved in SetUp, because the terrain test overwrites them whole.
    void TearDown() override {
        world().mapHeader.flags = mapFlags_;
        TheGameUi().panelListMode = 0;
        TheMapView().minimapRedraw = 0;
        EventHarness::TearDown();
    }

    // The value selector is the second context entry and the slot the fourth, so a button made
    // here is always in slot 0; Group and List take the slot as an argument.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, std::int32_t valueSelector = 0,
                      GameScreen* screen = nullptr) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {0, valueSelector, 0, 0}, .action = action}, screen);
    }
    // A radio group whose chosen member is `value`, in context slot `slot`.
    HapObject* Group(std::int32_t action, std::int32_t value, std::int32_t slot = 0) {
        // With OBF_GROUP set the action reads the object's value field; without it the value is
        // just the selected bit, as the panel value test shows.
        HapObject* o = AddObject({.type = kBoxType, .xc = {0, 0, 0, slot}, .action = action, .flags = ObFlag::OBF_GROUP});
        o->value = value;
        return o;
    }
    // A list box with rows of these ids, the one of `selected` chosen (none for 0).
    OBLISTBOX* List(std::int32_t action, std::vector<std::int32_t> ids, std::int32_t selected, std::int32_t slot = 0) {
        auto* list = static_cast<OBLISTBOX*>(
            AddObject({.type = kHapTypeListBox, .xc = {0, 0, 0, slot}, .action = action}));
        for (std::int32_t id : ids) list->AddTextRow("row", id, 0, 0, false, false, true, nullptr);
        // Rows must be in the list before one can be chosen by its id. As 0 means no choice, a row
        // with id 0 cannot be selected through this helper.
        if (selected) list->SelectRowById(selected, false, false, false);
        return list;
    }

    std::uint32_t mapFlags_ = 0;
};

// ---- The map's drawing ----

TEST_F(ValueActionsTest, OverlayButtonsFlipTheirOwnBitOnly) {
    const std::pair<std::int32_t, std::uint32_t> rows[] = {{0x051, OF::ovshowownership}, {0x053, OF::ovshowborders},
                                                           {0x057, OF::ovshowloyalty},   {0x05B, OF::ovshowunits},
                                                           {0x05C, OF::ovshowupgrades}};
    Options& options = TheOptions();
    for (const auto& [action, bit] : rows) {
        // The two bits set beforehand show that the button leaves its neighbours alone: the first
        // click adds the action's bit to 0x5, the second takes it away again.
        options.overlayFlags = 0x5;
        HapObject* o = Button(action);
        Click(o);
        EXPECT_EQ(options.overlayFlags, 0x5 | bit) << action;
        EXPECT_TRUE(Click(o).refreshed);
        EXPECT_EQ(options.overlayFlags, 0x5u) << action;
    }
}

TEST_F(ValueActionsTest, ClearingTheOverlaysKeepsTheMapsOwnMarksAndOtherSwitches) {
    Options& options = TheOptions();
    // Every bit starts set, so anything the action clears shows up as a missing bit.
    options.overlayFlags = 0xFFFFFFFF;
    options.cheatFlags = 0xFFFFFFFF;
    Click(Button(0x0BD));
    const std::uint32_t kept = OF::ovshowgrid | OF::ovshowborders | OF::ovshowlos | OF::ovshowrangecircle |
                               OF::ovshowrangeline | OF::ovshowcitynames | OF::ovshowupgrades | OF::ovshowunits |
                               OF::ovshowgridnolos | OF::ovshowtagsset | OF::ovshowcurrbord | OF::ovshowhotspots;
    const std::uint32_t notOverlays = 0x1F | OF::mapnoedgerot | OF::bautomappitch | OF::bmouseptzoom |
                                      OF::bmapshowugsmall;
    EXPECT_EQ(options.overlayFlags, kept | notOverlays);
    // The same result as a literal, which also catches a change in the named constants. The bits
    // cleared are 0x2003F780.
    EXPECT_EQ(options.overlayFlags, 0xDFFC087Fu);
    // Six cheat bits go as well, 0x66C000 together; the terrain mesh switch is not among them and
    // stays set.
    EXPECT_EQ(options.cheatFlags, ~std::uint32_t(0x4000 | 0x8000 | 0x20000 | 0x40000 | 0x200000 | 0x400000));
    EXPECT_TRUE(options.cheatFlags & CF::noTerrainMeshes);
}

TEST_F(ValueActionsTest, TerrainSwitchTakesTheMeshesOrTheMapsDrawing) {
    Options& options = TheOptions();
    options.cheatFlags = 0;
    // The wrapping flag is there to show that only the drawing flag changes in this word.
    world().mapHeader.flags = kMapWrapsEastWest;
    HapObject* meshes = Button(0x00F, 1);  // value operand 1 (obUdef)
    Click(meshes);
    EXPECT_EQ(options.cheatFlags, std::uint32_t(CF::noTerrainMeshes));
    EXPECT_EQ(world().mapHeader.flags, std::uint32_t(kMapWrapsEastWest));
    // Switching the meshes asks for no minimap redraw, whereas changing the map's drawing does.
    EXPECT_EQ(TheMapView().minimapRedraw, 0u);

    Click(Button(0x00F, 0));
    EXPECT_EQ(world().mapHeader.flags, std::uint32_t(kMapWrapsEastWest | kMapDrawnFromImage));
    EXPECT_EQ(TheMapView().minimapRedraw, 1u);
    // Operand 2 flips the same drawing flag as operand 0, so this click undoes the one before;
    // only operand 1 means the meshes, whose switch is still on from the first click.
    Click(Button(0x00F, 2));
    EXPECT_EQ(world().mapHeader.flags, std::uint32_t(kMapWrapsEastWest));
    EXPECT_EQ(options.cheatFlags, std::uint32_t(CF::noTerrainMeshes));
}

// The bit is copied from the button's state, not flipped: for 0x0C6 a selected button turns 0x40
// into 0x48 and an unselected one gives 0x40 again. The test sets the selected state itself before
// each click.
TEST_F(ValueActionsTest, ToggleButtonsCopyTheirSelectedBitIntoTheStateWord) {
    for (const auto& [action, bit] : {std::pair{0x0C6, 0x8u}, std::pair{0x130, 0x1u}}) {
        TheInterface().stateWord = 0x40;
        HapObject* o = Button(action);
        o->obState |= ObState::OBS_SELECTED;
        Click(o);
        EXPECT_EQ(TheInterface().stateWord, 0x40 | bit) << action;
        o->obState &= ~ObState::OBS_SELECTED;
        Click(o);
        EXPECT_EQ(TheInterface().stateWord, 0x40u) << action;
    }
}

// ---- Departments and pop-up pages ----

TEST_F(ValueActionsTest, ScorePagesStepRoundTheFivePages) {
    struct Row {
        std::int32_t page, udef, expected;
    };
    // Operand 0 steps back and any other tried here steps forward, as 9 takes page 3 to 4. Pages
    // run from 0 to 4 and wrap at both ends. A page already out of range comes back in: 9 stepped
    // forward gives 0, and -3 stepped back gives 4.
    const Row rows[] = {{0, 0, 4}, {4, 1, 0}, {2, 1, 3}, {2, 0, 1}, {3, 9, 4}, {9, 1, 0}, {-3, 0, 4}};
    for (const Row& row : rows) {
        TheInterface().scoreTab = row.page;
        Click(Button(0x087, row.udef));
        EXPECT_EQ(TheInterface().scoreTab, row.expected) << row.page << " " << row.udef;
    }
    // The radio group sets the page directly, without stepping.
    Change(Group(0x088, 3));
    EXPECT_EQ(TheInterface().scoreTab, 3);
}

TEST_F(ValueActionsTest, DepartmentTabsAndTheReportingDepartment) {
    InterfaceState& ui = TheInterface();
    struct Row {
        std::int32_t udef, department, tab;
    };
    // The operand packs two digits, tens for the department and units for its tab: 53 opens
    // department 5 on tab 3. 95 would be department 9, which falls back to department 0 but keeps
    // tab 5.
    for (const Row& row : {Row{53, 5, 3}, Row{7, 0, 7}, Row{81, 8, 1}, Row{95, 0, 5}}) {
        ui.currentDepartment = 4;
        Click(Button(0x0D2, row.udef));
        EXPECT_EQ(ui.currentDepartment, row.department) << row.udef;
        EXPECT_EQ(ui.departmentSubTabs[row.department], row.tab) << row.udef;
    }

    // The reporter byte counts departments from 1; the department opens on its remembered tab.
    NewsItem* item = MakeItem(0);
    ui.popupItem = item;
    ui.departmentSubTabs[2] = 4;
    // Reporter 3 means department 2. Both 0, which has no department before it, and 200, far past
    // the last, open department 0.
    for (const auto& [reporter, department] : {std::pair{3, 2}, std::pair{0, 0}, std::pair{200, 0}}) {
        item->reporterSeat = std::uint8_t(reporter);
        ui.currentDepartment = 6;
        Click(Button(0x0CA, 0, 13));  // value selector 13: the news panel's item
        EXPECT_EQ(ui.currentDepartment, department) << reporter;
    }
    // Opening a department through a news item must not overwrite the tab remembered for it.
    EXPECT_EQ(ui.departmentSubTabs[2], 4);
    // Without an item nothing opens.
    ui.popupItem = nullptr;
    // Set to a value the action would have to change, so that doing nothing can be told from
    // opening department 0.
    ui.currentDepartment = 6;
    Click(Button(0x0CA, 0, 13));
    EXPECT_EQ(ui.currentDepartment, 6);
}

// ---- Panel values ----

TEST_F(ValueActionsTest, PanelValuesTakeTheObjectsValue) {
    Change(Group(0x033, 2));
    EXPECT_EQ(TheGameUi().panelListMode, 2);
    Change(Group(0x067, 3));
    EXPECT_EQ(TheInterface().mapPanelMode, 3);
    // The technology list's view selectors set the view the list's codes read (650, 651 show
    // while it is 2 and above 0).
    for (std::int32_t code : {0x0E1, 0x287}) {
        // Cleared for each code, so the second cannot pass on what the first wrote.
        TheInterface().listViewMode = 0;
        Change(Group(code, 2));
        EXPECT_EQ(TheInterface().listViewMode, 2) << code;
    }
    // A plain object's value is its selected bit.
    HapObject* plain = Button(0x067);
    plain->obState |= ObState::OBS_SELECTED;
    Change(plain);
    EXPECT_EQ(TheInterface().mapPanelMode, 1);
}

TEST_F(ValueActionsTest, ListRowsNameTheNewsItemAndTheUnitOnlyByTheirOwnKind) {
    InterfaceState& ui = TheInterface();
    NewsItem* first = MakeItem(0);
    NewsItem* second = MakeItem(0);
    // Row ids are interface words that carry the kind of object they name, which lets an action
    // refuse a row of the wrong kind.
    const auto firstWord = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kNewsItem, first));
    const auto secondWord = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kNewsItem, second));
    Change(List(0x09F, {firstWord, secondWord}, secondWord));
    EXPECT_EQ(ui.popupItem, second);
    // The news list keeps its item when no row is chosen; the unit lists below empty theirs
    // instead.
    Change(List(0x09F, {firstWord}, 0));  // no row: the item stays
    EXPECT_EQ(ui.popupItem, second);
    Change(List(0x09F, {std::int32_t(HexInterfaceWord(3, 3))}, std::int32_t(HexInterfaceWord(3, 3))));
    EXPECT_EQ(ui.popupItem, second) << "a hex is no news item";

    Unit* unit = AddUnit(900, 3, 4, 4, 1);
    const auto unitWord = std::int32_t(UnitInterfaceWord(unit));
    for (std::int32_t code : {0x0B1, 0x62D}) {
        ui.panelUnit = 0;
        // The list mixes both kinds, and the selected row alone decides which word is taken.
        Change(List(code, {firstWord, unitWord}, unitWord));
        EXPECT_EQ(ui.panelUnit, std::uint32_t(unitWord)) << code;
        Change(List(code, {unitWord}, 0));
        EXPECT_EQ(ui.panelUnit, 0u) << "no selected row: no unit";
        Change(List(code, {firstWord}, firstWord));
        EXPECT_EQ(ui.panelUnit, 0u) << "a news item is no unit";
    }
}

// ---- The unit rename pop-up ----

TEST_F(ValueActionsTest, TypedNamesAreCutTo259Characters) {
    InterfaceState& ui = TheInterface();
    for (std::int32_t code : {0x0AA, 0x76A}) {
        auto* entry = static_cast<OBSTRING*>(AddObject({.type = kHapTypeEdit, .action = code}));
        // The object's own buffer is made large enough for all 300 characters, so the cut to 259
        // happens when the action copies the text into the interface state.
        entry->ResizeTextBuffer(400);
        entry->SetText(std::string(300, 'n').c_str(), 0);
        Change(entry);
        EXPECT_EQ(std::string(ui.renameText), std::string(259, 'n')) << code;
        // A shorter name must replace the long one completely, with nothing of the old text left
        // behind it.
        entry->SetText("Fleet", 0);
        Change(entry);
        EXPECT_STREQ(ui.renameText, "Fleet");
    }
    // An object without text leaves an empty name.
    Change(AddObject({.type = kBoxType, .action = 0x0AA}));
    EXPECT_STREQ(ui.renameText, "");
}

TEST_F(ValueActionsTest, RenameNamesTheScreensUnitOrGivesBackItsOwnNameAndCloses) {
    Unit* unit = AddUnit(901, 3, 4, 4, 1);
    // Filled in directly in place of typing: a change event on 0x0AA stores the text, and a click
    // on the same code gives it to the unit.
    std::snprintf(TheInterface().renameText, sizeof TheInterface().renameText, "%s", "Home Guard");
    // The screen's mode is the unit's interface word, and this is how the buttons on it know which
    // unit to rename.
    GameScreen& rename = NewScreen(std::int32_t(UnitInterfaceWord(unit)), 0, SF::bpopupmenu);

    EventRecord r = Click(Button(0x0AA, 0, 0, &rename));
    EXPECT_STREQ(StrGet(unit->name), "Home Guard");
    EXPECT_EQ(r.closed, std::vector<HapScreen*>{&rename}) << "closed once, not again by the exit";
    // 0x0BC drops the custom name instead of writing one, and closes the same screen once.
    r = Click(Button(0x0BC, 1, 0, &rename));
    EXPECT_TRUE(StrEmpty(unit->name)) << "back to the generated name";
    EXPECT_EQ(r.closed.size(), 1u);

    // A screen without a unit (mode 0, or a word that names no unit) changes no unit but closes.
    for (std::int32_t mode : {0, 0x80, std::int32_t(HexInterfaceWord(4, 4))}) {
        GameScreen& empty = NewScreen(mode);
        // Named anew for each mode, so a click that wrongly reached the unit would show as a lost
        // name.
        unit->SetCustomName("Kept");
        r = Click(Button(0x0BC, 0, 0, &empty));
        EXPECT_STREQ(StrGet(unit->name), "Kept") << mode;
        EXPECT_EQ(r.closed, std::vector<HapScreen*>{&empty}) << mode;
    }
}

// ---- Choices kept in the context slot and the interface state ----

TEST_F(ValueActionsTest, ListChoicesTakeTheSelectedRowAndValueChoicesTheValue) {
    InterfaceState& ui = TheInterface();
    for (std::int32_t code : {0x18D, 0x217, 0x244, 0x645, 0x69B, 0x69C, 0x69D, 0x6EA, 0x6F2, 0x6F3, 0x94C, 0x94D,
                              0x94E, 0x94F}) {
        // Starting values that no row has: the first must be overwritten, the second must survive.
        ui.panelSelection[4] = 99;
        ui.panelAuxValue[4] = 5;
        Change(List(code, {21, 22}, 22, 4));
        EXPECT_EQ(ui.panelSelection[4], 22) << code;
        EXPECT_EQ(ui.panelAuxValue[4], 5) << "the second value stays";
        // With no row selected the slot is set to 0 and does not keep the earlier choice of 22.
        Change(List(code, {21, 22}, 0, 4));
        EXPECT_EQ(ui.panelSelection[4], 0) << code << ": no selected row";
    }
    // These codes store the object's value itself, so a radio group is enough and no list row is
    // involved.
    for (std::int32_t code : {0x203, 0x3DF, 0x445, 0x446, 0x448, 0x449, 0x44A, 0x462, 0x463, 0x4DE, 0x62C, 0x7AB}) {
        ui.panelSelection[6] = 0;
        Change(Group(code, 17, 6));
        EXPECT_EQ(ui.panelSelection[6], 17) << code;
    }
}

TEST_F(ValueActionsTest, ChoosingAValueEmptiesSlotsNineAndEleven) {
    InterfaceState& ui = TheInterface();
    // Slots 9 and 11 are emptied before the choice is stored; the other way round, a choice made
    // in slot 9 or 11 would wipe itself. Slot 9 therefore ends as 40 with slot 11 at 0, and a
    // choice in slot 3 leaves both at 0.
    for (const auto& [slot, nine, eleven] : {std::tuple{9, 40, 0}, std::tuple{11, 0, 40}, std::tuple{3, 0, 0}}) {
        ui.panelSelection[9] = ui.panelSelection[11] = 8;
        Change(Group(0x35B, 40, slot));
        EXPECT_EQ(ui.panelSelection[slot], 40) << slot;
        EXPECT_EQ(ui.panelSelection[9], nine) << slot;
        EXPECT_EQ(ui.panelSelection[11], eleven) << slot;
    }
}

TEST_F(ValueActionsTest, BranchChoicesAreKeptPerMovementTypeAndOnlyForTheFour) {
    InterfaceState& ui = TheInterface();
    // Order matters: 0x214 picks the movement type and 0x25F then writes the branch into that
    // type's entry. So 13 lands in entry 2 and 6 in entry 1, and going to the second type leaves
    // the first one's branch in place.
    Change(Group(0x214, 2));
    Change(Group(0x25F, 13));
    Change(Group(0x214, 1));
    Change(Group(0x25F, 6));
    EXPECT_EQ(ui.branchClass[2], 13);
    EXPECT_EQ(ui.branchClass[1], 6);
    EXPECT_EQ(ui.defenceCategory, 1);

    // Valid types are 0 to 3. 0x1000000 has a low byte of 0, so a value cut to a byte before the
    // range check would slip through as type 0.
    for (std::int32_t outside : {4, -1, 0x1000000}) {
        Change(Group(0x214, outside));
        EXPECT_EQ(ui.defenceCategory, 1) << outside;
    }
    // A movement type written elsewhere outside the table indexes nothing.
    ui.defenceCategory = 4;
    // The whole table is copied and compared, so a write to any entry would be noticed.
    const std::vector<std::int32_t> before(std::begin(ui.branchClass), std::end(ui.branchClass));
    Change(Group(0x25F, 9));
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(ui.branchClass), std::end(ui.branchClass)), before);
}

TEST_F(ValueActionsTest, PanelWordsTakeTheirValues) {
    InterfaceState& ui = TheInterface();
    Change(Group(0x25E, 2));
    // A negative value is stored as it stands, without being clamped or refused.
    Change(Group(0x260, -1));
    // The sort column comes from the button's udef on a click, while the two words above take a
    // group's value on a change.
    Click(Button(0x190, 12));
    EXPECT_EQ(ui.shownListTab3, 2);
    EXPECT_EQ(ui.chosenPlatformType, -1);
    EXPECT_EQ(ui.scoreSortColumn, 12);
}

}  // namespace
}  // namespace vt::test
