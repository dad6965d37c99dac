// The department and sub-tab choices, the cabinet view, the departments opened for the picked
// facility, and the requests, locks and panel flag of the seat that advises the open department.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/game_ui.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/world.h"

namespace vt::test {
namespace {

using F2 = UnitClass::ClassFlag2;

// Fixture for the cabinet handlers. Simulated events return an EventRecord listing what the
// handler posted, played and showed. Posted commands are only recorded, so the region's pending
// copy stays as seeded until a test passes the record to ApplyPending.
class CabinetActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterCabinetActions(Tables());
        // The highest class id the tests add is 12, the last row of the facility view test, so a
        // count of 20 covers them all.
        world().simulation.unitClassCount = 20;
    }
    void TearDown() override {
        // The cabinet view test points this global at the root of its own screen; clearing it
        // keeps that pointer from outlasting the test.
        TheGameUi().activeRoot = nullptr;
        EventHarness::TearDown();
    }

    Region& Local() { return *world().localRegion; }
    // Returned by reference so that a test can both seed and read the word. It is the pending
    // copy, which the handlers build their new value on.
    std::uint32_t& Requests(int seat) { return Local().pendingState.cabinetSeats[seat].postRequests; }

    // The slot goes into the fourth xc element and tells the handler which panelSelection entry to
    // read; ClickWithContext relies on this with slot 4.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, std::int32_t slot = 0) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {0, 0, 0, slot}, .action = action});
    }
    // The first context value of slot 4 is `c`; the button reads it.
    EventRecord ClickWithContext(std::int32_t action, std::int32_t c) {
        TheInterface().panelSelection[4] = c;
        return Click(Button(action, 0, 4));
    }
    // Applies the recorded commands' pending pass, as posting does in the game.
    void ApplyPending(const EventRecord& r) {
        // Each command is copied because Execute takes a mutable pointer and the record is const.
        // The false argument picks the pending pass.
        for (GameCommand command : r.posted) GameCommand::Execute(&command, false);
    }
    // Flattens the code and first three arguments so one comparison checks them together. The
    // region slot is not included and needs its own check.
    static std::vector<std::uint32_t> Args(const GameCommand& c) { return {c.code, c.args[0], c.args[1], c.args[2]}; }
};

// The command carries the whole new request word, not just the changed bit, so a handler that
// started from a stale copy would drop an earlier click. Departments outside 0..8, here 12 and -3,
// count as department 0 and so reach seat 0.
TEST_F(CabinetActionsTest, RequestsOfTheAdvisingSeatBuildOnThePendingCopy) {
    // Departments 0 and 1 both answer to seat 0, 2 to seat 1, 5 to seat 5 (no department has seat 4).
    for (const auto& [department, seat] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}, std::pair{5, 5},
                                           std::pair{8, 5}, std::pair{12, 0}, std::pair{-3, 0}}) {
        TheInterface().currentDepartment = department;
        // Bit 8 is seeded to show that other requests survive: 0x100 with bit 3 set gives the
        // expected 0x108.
        Requests(seat) = 0x100;
        auto r = ClickWithContext(0x245, 3);
        ASSERT_EQ(r.posted.size(), 1u) << department;
        EXPECT_EQ(Args(r.posted[0]), (std::vector<std::uint32_t>{CMD_SET_RECORD_FLAGS, std::uint32_t(seat), 0x108, 0}))
            << department;
        EXPECT_EQ(r.posted[0].regionSlot, 1);
    }
    // Two clicks before execution: the second reads what the first left in the pending copy.
    TheInterface().currentDepartment = 3;  // seat 2
    // From 0, the first click sets bit 1 (0x02) and is applied, so the second, setting bit 4,
    // posts 0x12.
    Requests(2) = 0;
    auto first = ClickWithContext(0x245, 1);
    ApplyPending(first);
    auto second = ClickWithContext(0x245, 4);
    EXPECT_EQ(second.posted[0].args[1], 0x12u);
    ApplyPending(second);
    // Clearing bit 1 of 0x12 posts 0x10, but this record is not applied. The pending copy
    // therefore still holds 0x12 for the click with 33, which maps to bit 1, already set.
    auto cleared = ClickWithContext(0x246, 1);
    EXPECT_EQ(cleared.posted[0].args[1], 0x10u);
    // Bit numbers of 32 or more act on bit (n mod 32).
    EXPECT_EQ(ClickWithContext(0x245, 33).posted[0].args[1], 0x12u);
}

// For the set and clear buttons, zero and negative numbers mean no bit. The switch 0x284 differs:
// 0 does nothing, yet a negative operand is masked to a bit, as the next test shows with -27.
TEST_F(CabinetActionsTest, NoBitNumberPostsNothing) {
    for (std::int32_t c : {0, -1, -40}) {
        EXPECT_TRUE(ClickWithContext(0x245, c).posted.empty()) << c;
        EXPECT_TRUE(ClickWithContext(0x246, c).posted.empty()) << c;
    }
    auto r = Click(Button(0x284, 0));  // value operand 0 (obUdef)
    EXPECT_TRUE(r.posted.empty());
    EXPECT_TRUE(r.refreshed);
}

// No command is applied here, so each click toggles the same seeded 0x21 (bits 0 and 5): bit 5
// goes off for 0x01, bit 2 comes on for 0x25.
TEST_F(CabinetActionsTest, SwitchesToggleABitOfTheRequests) {
    TheInterface().currentDepartment = 4;  // seat 3
    Requests(3) = 0x21;
    EXPECT_EQ(Click(Button(0x284, 5)).posted[0].args[1], 0x01u);
    EXPECT_EQ(Click(Button(0x284, 2)).posted[0].args[1], 0x25u);
    EXPECT_EQ(Click(Button(0x284, -27)).posted[0].args[1], 0x01u) << "-27 & 31 is bit 5";

    auto* list = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox, .action = 0x244}));
    list->AddTextRow("row", 6, 0, 0, false, false, true, nullptr);
    list->AddTextRow("row", 9, 0, 0, false, false, true, nullptr);
    EXPECT_TRUE(DoubleClick(list).posted.empty()) << "no row selected";
    // The id of the selected row is the bit number, not its position: row 9 toggles 0x200, turning
    // 0x21 into 0x221.
    list->SelectRowById(9, false, false, false);
    auto r = DoubleClick(list);
    ASSERT_EQ(r.posted.size(), 1u);
    EXPECT_EQ(Args(r.posted[0]), (std::vector<std::uint32_t>{CMD_SET_RECORD_FLAGS, 3, 0x221, 0}));

    auto* empty = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox, .action = 0x244}));
    r = DoubleClick(empty);
    EXPECT_TRUE(r.posted.empty());
    EXPECT_TRUE(r.refreshed);
}

// Departments 9 and -1 behave like department 0: the lock neither posts nor plays its sound.
TEST_F(CabinetActionsTest, SeatLockActsOnlyOutsideTheFirstTab) {
    HapObject* lock = Button(0x248, 3);
    // The button's selected state becomes the last command argument, 1 when selected and 0 when
    // not. The operand 3 becomes the mask 1 << 3 = 0x8.
    lock->obState |= ObState::OBS_SELECTED;
    for (std::int32_t department : {0, 9, -1}) {
        TheInterface().currentDepartment = department;
        auto r = Click(lock);
        EXPECT_TRUE(r.posted.empty()) << department;
        EXPECT_TRUE(r.sounds.empty()) << department;
    }
    TheInterface().currentDepartment = 6;  // seat 5
    auto r = Click(lock);
    EXPECT_EQ(r.sounds, (std::vector<std::int32_t>{9}));
    ASSERT_EQ(r.posted.size(), 1u);
    EXPECT_EQ(Args(r.posted[0]), (std::vector<std::uint32_t>{CMD_CHANGE_RECORD_MASK, 5, 0x8, 1}));
    lock->obState &= ~ObState::OBS_SELECTED;
    lock->obUdef = 35;  // bit 35 & 31 = 3
    EXPECT_EQ(Args(Click(lock).posted[0]), (std::vector<std::uint32_t>{CMD_CHANGE_RECORD_MASK, 5, 0x8, 0}));
}

// The handler writes the flag byte directly and posts no command. The bit number is the seat, not
// the department: department 3 is advised by seat 2, so 0x04 joins 0x01 to give 0x05.
TEST_F(CabinetActionsTest, PanelFlagIsInterfaceStateOfTheLocalRegion) {
    HapObject* toggle = Button(0x24A);
    Local().seatFlagsByte = 0;
    TheInterface().currentDepartment = 0;
    auto r = Click(toggle);  // not selected: the seat's bit set
    EXPECT_EQ(Local().seatFlagsByte, 0x01);
    EXPECT_TRUE(r.posted.empty());
    TheInterface().currentDepartment = 3;  // seat 2
    Click(toggle);
    EXPECT_EQ(Local().seatFlagsByte, 0x05);
    // A selected toggle clears its seat's bit and leaves the others, so 0x05 falls back to 0x01.
    toggle->obState |= ObState::OBS_SELECTED;
    Click(toggle);
    EXPECT_EQ(Local().seatFlagsByte, 0x01);
}

TEST_F(CabinetActionsTest, DepartmentTabStoresItsValueAndKeepsTheSelectionOnlyForUnits) {
    InterfaceState& ui = TheInterface();
    Unit* unit = ListedUnit(2);
    // Rebuilds a selection of exactly one unit before each tab change, since a change may have
    // emptied the list.
    auto selectUnit = [&] {
        ui.selectedUnits.FreeAll();
        SortItem* node = NewRecord<SortItem>();
        node->item = UnitInterfaceWord(unit);
        ui.selectedUnits.PushBack(node);
    };
    HapObject* tabs = AddObject({.type = kBoxType, .action = 0x2A8, .flags = ObFlag::OBF_GROUP});
    for (const auto& [department, keeps] : {std::pair{7, true}, std::pair{3, false}, std::pair{0, false}}) {
        selectUnit();
        // Both fields are set to 1 each round so that the zeros expected below must come from the
        // handler.
        ui.titleSwitch = 1;
        ui.panelToggles[0] = 1;
        tabs->value = department;
        auto r = Change(tabs);
        EXPECT_EQ(ui.currentDepartment, department);
        EXPECT_EQ(ui.titleSwitch, 0);
        EXPECT_EQ(ui.panelToggles[0], 0) << "the department panel comes out";
        EXPECT_EQ(r.sounds, (std::vector<std::int32_t>{21}));
        EXPECT_EQ(!ui.selectedUnits.IsEmpty(), keeps) << department;
    }
    // A value outside 0..8 is stored as given; the seat it advises from reads it as department 0.
    tabs->value = 14;
    Change(tabs);
    EXPECT_EQ(ui.currentDepartment, 14);
    Requests(0) = 0;
    EXPECT_EQ(ClickWithContext(0x245, 2).posted[0].args[0], 0u);
    ui.selectedUnits.FreeAll();
}

// The bar's operand is the department whose entry is written and its value is the sub-tab stored
// there; both action codes must act alike.
TEST_F(CabinetActionsTest, SubTabBarsRememberTheirDepartmentsSubTab) {
    InterfaceState& ui = TheInterface();
    for (std::int32_t code : {0x2A9, 0x2AF}) {
        HapObject* bar = AddObject({.type = kBoxType, .udef = 6, .action = code, .flags = ObFlag::OBF_GROUP});
        bar->value = 2;
        ui.titleSwitch = 1;
        ui.departmentSubTabs[6] = 0;
        auto r = Change(bar);
        EXPECT_EQ(ui.departmentSubTabs[6], 2) << code;
        EXPECT_EQ(ui.titleSwitch, 0) << code;
        EXPECT_EQ(r.sounds, (std::vector<std::int32_t>{22})) << code;
    }
    // An obUdef that names no department writes nothing past the table.
    std::int32_t before[InterfaceState::kDepartments];
    // A snapshot of the whole table, so a write to the wrong department's entry would show too.
    // Operand 9 is the first value past the last department.
    std::copy(std::begin(ui.departmentSubTabs), std::end(ui.departmentSubTabs), before);
    for (std::int32_t d : {9, -1, 1000}) {
        HapObject* bar = AddObject({.type = kBoxType, .udef = d, .action = 0x2A9, .flags = ObFlag::OBF_GROUP});
        bar->value = 3;
        auto r = Change(bar);
        EXPECT_TRUE(r.sounds.empty()) << d;
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(ui.departmentSubTabs))) << d;
    }
}

// The operand packs two decimal digits, department then sub-tab: 12 opens department 1 on sub-tab
// 2, and 53 opens department 5 on sub-tab 3. The product chosen is the index of the largest output
// of the picked unit's class.
TEST_F(CabinetActionsTest, FacilityButtonsOpenTheDepartmentWithOrWithoutAPickedUnit) {
    InterfaceState& ui = TheInterface();
    UnitClass& mine = AddFacilityClass(3);
    mine.classFlags2 = F2::outputFacility;
    mine.outputTable = NewRecord<UnitOutputTable>();
    mine.outputTable->values[2] = 4.0f;
    mine.outputTable->values[7] = 9.0f;
    mine.outputTable->values[9] = 9.0f;  // equal maxima: the first wins
    UnitClass& idle = AddFacilityClass(4);
    idle.classFlags2 = F2::outputFacility;
    idle.outputTable = NewRecord<UnitOutputTable>();  // all zeros

    // Without a picked unit the department still opens, the product stays.
    ui.selectedProductionItem = 5;
    // Zero means no unit is picked.
    ui.pickedUnit = 0;
    Click(Button(0x2D2, 12));
    EXPECT_EQ(ui.selectedProductionItem, 5);
    EXPECT_EQ(ui.currentDepartment, 1);
    EXPECT_EQ(ui.departmentSubTabs[1], 2);

    ui.pickedUnit = UnitInterfaceWord(ListedUnit(3));
    Click(Button(0x2D2, 53));
    EXPECT_EQ(ui.selectedProductionItem, 7);
    EXPECT_EQ(ui.currentDepartment, 5);
    EXPECT_EQ(ui.departmentSubTabs[5], 3);

    // The selection is 7 from the click before, so the expected 0 proves that an all-zero table
    // resets it rather than leaving it.
    ui.pickedUnit = UnitInterfaceWord(ListedUnit(4));
    Click(Button(0x2D2, 10));
    EXPECT_EQ(ui.selectedProductionItem, 0) << "a table without a positive value selects product 0";
}

// The mode changes only for a plain base without aircraft: a garrison gives 1, role 2 gives 2. The
// complex, industrial or city flag, or a class that is no base, leaves it alone. The department
// opens in every case.
TEST_F(CabinetActionsTest, FacilityViewFollowsThePickedBasesClass) {
    InterfaceState& ui = TheInterface();
    struct Row {
        std::uint32_t flags2;
        std::uint8_t aircraft, garrison, role;
        std::uint32_t mode;  // 0: kept
    };
    const Row rows[] = {
        {F2::base, 0, 4, 0, 1},
        {F2::base, 0, 0, 2, 2},
        {F2::base, 3, 4, 0, 0},             // hosts aircraft: kept
        {F2::base, 0, 0, 0, 0},             // nothing to tell: kept
        {F2::base | F2::complex, 0, 4, 0, 0},
        {F2::base | F2::industrial, 0, 4, 0, 0},
        {F2::base | F2::city, 0, 0, 2, 0},
        {0, 0, 4, 0, 0},                    // no base
    };
    int id = 5;
    for (const Row& row : rows) {
        UnitClass& c = AddFacilityClass(id);
        c.classFlags2 = row.flags2;
        c.aircraftCapacity = row.aircraft;
        c.garrisonSize = row.garrison;
        c.facilityRole = row.role;
        // No row expects 9, so finding it afterwards means the handler did not write the mode.
        ui.facilityPanelMode = 9;
        ui.pickedUnit = UnitInterfaceWord(ListedUnit(std::uint16_t(id)));
        Click(Button(0x2D3, 20));
        EXPECT_EQ(ui.facilityPanelMode, row.mode ? row.mode : 9u) << id;
        EXPECT_EQ(ui.currentDepartment, 2) << id;
        ++id;
    }
    ui.pickedUnit = 0;
    ui.facilityPanelMode = 9;
    Click(Button(0x2D3, 31));
    EXPECT_EQ(ui.facilityPanelMode, 9u);
    EXPECT_EQ(ui.currentDepartment, 3);
}

TEST_F(CabinetActionsTest, CabinetViewShowsInThePanelAreaWithNoSubTabPressed) {
    GameScreen& game = NewScreen();
    HapObject* area = AddObject({.type = kBoxType, .name = "GAM_B3"}, &game);
    HapObject* group = AddObject({.type = kBoxType, .flags = ObFlag::OBF_GROUP, .name = "SUBDEPT"}, &game);
    HapObject* tab = CreateHapObject(kBoxType);
    tab->obFlags = ObFlag::OBF_RADIO;
    // The tab starts out pressed so that its release by the handler can be seen.
    tab->obState = ObState::OBS_SELECTED;
    tab->owner = &game;
    group->AddChild(tab);
    // Set before the click, because the panel area and the sub-tab bar that the handler must reach
    // both sit under this root.
    TheGameUi().activeRoot = game.root;

    auto r = Click(Button(0x243));
    EXPECT_EQ(r.shown, (std::vector<std::string>{"CAB3"}));
    ASSERT_EQ(Services().shown.size(), 1u);
    EXPECT_EQ(Services().shown[0].mode, 0);
    EXPECT_EQ(Services().shown[0].udef, kKeepCurrent);
    EXPECT_EQ(Services().showContainers[0], area);
    // The opposite of the tab handlers, which set this switch back to 0.
    EXPECT_EQ(TheInterface().titleSwitch, 1);
    EXPECT_FALSE(tab->IsSelected()) << "the sub-tab bar shows no tab while the cabinet is open";
}

// Every code of the family has its body in the game's own tables, in its handler.
TEST(ActionFamilyCodes, CabinetAndDepartments) {
    // The tests above use tables that the fixture fills itself, so they would pass even if the
    // game never registered this family. Each code is looked up under its own event kind, since
    // click, change and double-click have separate tables.
    const ActionTables& game = TheActionTables();
    for (std::int32_t code : {0x243, 0x245, 0x246, 0x248, 0x24A, 0x284, 0x2D2, 0x2D3})
        EXPECT_NE(game.click.Find(code), nullptr) << code;
    for (std::int32_t code : {0x2A8, 0x2A9, 0x2AF})
        EXPECT_NE(game.change.Find(code), nullptr) << code;
    for (std::int32_t code : {0x244})
        EXPECT_NE(game.doubleClick.Find(code), nullptr) << code;
}

}  // namespace
}  // namespace vt::test
