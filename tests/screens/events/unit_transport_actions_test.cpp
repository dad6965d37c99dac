// One unit's flags, hold, disbanding and reserve call from the unit panels, the list view's unit
// button, the transport missions of a list's rows, the command unit, and the map brought to a
// list's unit or hex.
#include <gtest/gtest.h>

#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "unit_action_fixture.h"

namespace vt::test {
namespace {

// 0xA15 and 0xA68 stand in both arrays because they have separate bodies for a click and a double
// click, while 0xA67 is looked up only as a double click.
constexpr std::int32_t kClickCodes[] = {0x950, 0x951, 0x952, 0x953, 0x954, 0x955, 0x956, 0x957,
                                        0x9DE, 0x9DF, 0x9E0, 0xA48, 0xA15, 0xA68};
constexpr std::int32_t kDoubleClickCodes[] = {0xA15, 0xA67, 0xA68};

// Registers the transport actions on top of the base fixture, so a test builds a button or list,
// clicks it and compares the commands sent, the selection or the selected hex.
class UnitTransportActionsTest : public UnitActionTest {
protected:
    void SetUp() override {
        UnitActionTest::SetUp();
        RegisterUnitTransportActions(Tables());
    }
    // The UI mode and region 1's transport are set by single tests and live outside the fixture,
    // so both are put back here. A handle left in regionTransports would make a later test see a
    // transport it never placed.
    void TearDown() override {
        SetGameUiMode(kGameUiMenus);
        world().regionTransports[1] = UnitHandle::None();
        UnitActionTest::TearDown();
    }
    // The slot list of context slot 5 sorted by `column`, and a button of slot 5 whose first
    // context value is `contextValue` (its unit operand too, value selector 15).
    HapObject* ListViewButton(std::int32_t udef, std::int32_t column, std::int32_t contextValue) {
        // The list carries no rows, because these cases turn on its sort column and on the slot's
        // context value alone. List and button must share slot 5, or the button would not find the
        // column.
        OBLISTBOX* list = List(0x45A, {}, {}, 0, 5);
        list->sortColumn[0] = std::uint8_t(column);
        RegisterSlotList(list, 5);
        TheInterface().panelSelection[5] = contextValue;
        return Button(0xA48, udef, 15, 5);
    }
};

// A plain TEST on TheActionTables(), not on the fixture's Tables(), so it shows that the game's
// own tables hold the codes. It checks that a body is present and leaves behaviour to the tests
// below.
TEST(UnitTransportActionCodes, EveryCodeHasItsBodyInTheGamesTables) {
    const ActionTables& tables = TheActionTables();
    for (std::int32_t code : kClickCodes) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kDoubleClickCodes) EXPECT_NE(tables.doubleClick.Find(code), nullptr) << std::hex << code;
}

TEST_F(UnitTransportActionsTest, TheCheckBoxesSetTheirOrderFlag) {
    Unit* unit = Place(3, kLandClass);
    // The button's udef is the index into this array: udef 2 with the box on must send 0x20000000
    // with a last operand of 1, and with the box off the same flag with 0.
    const std::uint32_t flags[] = {0x4000000, 0x8000000, 0x20000000, 0x40000000};
    for (std::int32_t udef = 0; udef < 4; ++udef)
        for (bool on : {true, false})
            EXPECT_EQ(Commands(Click(UnitButton(0x9DE, unit, udef, on))),
                      std::vector<Sent>{OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, flags[udef], on ? 1 : 0)})
                << udef << " " << on;
    // -1 and 4 lie just outside the four flags on either side and must send nothing.
    for (std::int32_t udef : {-1, 4}) EXPECT_TRUE(Commands(Click(UnitButton(0x9DE, unit, udef, true))).empty()) << udef;
    EXPECT_TRUE(Commands(Click(Button(0x9DE, 2))).empty());
}

TEST_F(UnitTransportActionsTest, TheHoldGoesOnWithTwoCommandsAndOffWithOne) {
    Unit* unit = Place(3, kLandClass);
    // Setting the hold also clears 0x80000000, so two commands go out in this order; releasing it
    // touches 0x40000000 alone and does not bring the other flag back.
    EXPECT_EQ(Commands(Click(UnitButton(0x9DF, unit))),
              (std::vector<Sent>{OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x40000000, 1),
                                 OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x80000000, 0)}));
    // The flag is written by hand so that the next click finds the hold already on and takes the
    // releasing branch.
    unit->pendingOrder.orderFlags |= 0x40000000;
    EXPECT_EQ(Commands(Click(UnitButton(0x9DF, unit))),
              std::vector<Sent>{OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x40000000, 0)});
    EXPECT_TRUE(Commands(Click(Button(0x9DF))).empty());

    const std::vector<Sent> disband = Commands(Click(UnitButton(0x9E0, unit)));
    ASSERT_FALSE(disband.empty());
    // Only the last command is pinned, so the action may send others before the disbanding itself.
    EXPECT_EQ(disband.back(), OnUnit(CMD_DISBAND_UNIT, 3));
    EXPECT_TRUE(Commands(Click(Button(0x9E0))).empty());
}

// 0xA48: k = 10 × obUdef − 1 + the slot list's sort column chooses the action.
TEST_F(UnitTransportActionsTest, TheListViewsUnitButtonActsByItsColumn) {
    SetGameUiMode(kGameUiRunning);
    world().RegionAtSlot(1)->popminreserve = 1.0e9f;
    Unit* unit = Place(3, kLandClass);
    Unit* other = Place(4, kLandClass, 6, 6);
    Unit* grouped = Place(5, kLandClass, 7, 7);
    // Matches the context value 6 of the "selects the group" case; in column 4 the context value
    // is a group number, not a unit's word.
    grouped->group = 6;
    const std::int32_t word = Row(unit);
    struct Case {
        const char* name;
        std::int32_t udef, column, context;
        std::vector<Sent> sent;
        std::vector<std::uint32_t> selected;  // after the click, from a selection of `other`
    };
    // Worked through the formula: obUdef 0 with column 1 gives k = 0 (mission 250), obUdef 1 with
    // column 1 gives 10 (mission 39) and with column 3 gives 12 (leaves the reserve). Column 0
    // gives -1, obUdef 1 with column 5 gives 14 and obUdef 2 with column 1 gives 20, and these do
    // nothing. 77 is a context value that names no unit.
    const Case cases[] = {
        {"mission 250", 0, 1, word, {{CMD_SET_UNIT_MISSION, 1, 0, 3, 250, 0, 255}}, {4}},
        {"joins the selection", 0, 2, word, {}, {4, 3}},
        {"joins the selection (3)", 0, 3, word, {}, {4, 3}},
        {"selects the group", 0, 4, 6, {}, {5}},
        {"no group", 0, 4, 0, {}, {4}},
        {"mission 39", 1, 1, word, {{CMD_SET_UNIT_MISSION, 1, 0, 3, 39, 0, 255}}, {4}},
        {"mission 39 (2)", 1, 2, word, {{CMD_SET_UNIT_MISSION, 1, 0, 3, 39, 0, 255}}, {4}},
        {"leaves the reserve", 1, 3, word, {{CMD_ACTIVATE_UNIT, 1, 0, 3, 0, 0, 0}}, {4}},
        {"column 5", 1, 5, word, {}, {4}},
        {"no sort column", 0, 0, word, {}, {4}},
        {"obUdef 2", 2, 1, word, {}, {4}},
        {"no unit", 0, 1, 77, {}, {4}},
    };
    for (const Case& c : cases) {
        // Each case starts from unit 4 alone, since earlier ones change the selection. That start
        // tells joining, which yields {4, 3}, from selecting a group, which replaces it with {5}.
        TheInterface().ClearSelection();
        SelectUnits({other});
        EXPECT_EQ(Commands(Click(ListViewButton(c.udef, c.column, c.context))), c.sent) << c.name;
        EXPECT_EQ(SelectedIds(), c.selected) << c.name;
    }
    // The group's column of obUdef 1 dissolves the group; the context values stay.
    Click(ListViewButton(1, 4, 6));
    // This has to follow the table, whose group case still needs unit 5 in group 6.
    EXPECT_EQ(grouped->group, 0);
    EXPECT_EQ(TheInterface().panelSelection[5], 6);
    // Missions go out in the unit owner's name.
    Unit* foreign = Place(8, kLandClass, 2, 2, 2);
    // The second field is the owner, 2 here, where the same command in the table carried 1.
    EXPECT_EQ(Commands(Click(ListViewButton(0, 1, Row(foreign)))),
              (std::vector<Sent>{{CMD_SET_UNIT_MISSION, 2, 0, 8, 250, 0, 255}}));
}

TEST_F(UnitTransportActionsTest, TheCommandUnitIsTheFirstOneFitToLead) {
    Unit* other = Place(1, kLandClass);
    Unit* weak = Place(2, kCommandClass, 3, 3);
    // Units 2, 3 and 4 each fail for one reason: too little strength, inactive in the reserve, or
    // owned by another region. Unit 1 is no command unit at all, so the first click finds nobody.
    weak->strength = 0.5f;
    Unit* reserve = Place(3, kCommandClass, 4, 4);
    reserve->pendingOrder.orderState |= kOrderStateInactive;
    Place(4, kCommandClass, 5, 5, 2);  // another region's
    SelectUnits({other});
    Click(Button(0xA15));
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{1});
    // A known hex, so that a double click without a fit unit can be seen to leave the map where it
    // was.
    world().simulation.selectedHex = HexCoord(1, 1);
    DoubleClick(Button(0xA15));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(1, 1));

    // The first unit that passes every condition, although it comes after the unfit ones; its hex
    // (8, 2) is what the double click must select.
    Place(5, kCommandClass, 8, 2);
    Click(Button(0xA15));
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{5});
    EXPECT_EQ(selection.calls, std::vector<std::string>{"department 7 2"});
    DoubleClick(Button(0xA15));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(8, 2));
}

// Each code's commands for a free unit of the rows on (the region's transport is unit 50), and
// for a unit waiting to board and one aboard another carrier.
TEST_F(UnitTransportActionsTest, TransportMissionsOfTheSlotListsRows) {
    Unit* free = Place(1, kLandClass);
    Unit* unlisted = Place(2, kLandClass);
    Unit* transport = Place(50, kLandClass);
    world().regionTransports[1] = transport->Handle();
    const std::uint32_t duty = 0x80000000u;
    struct Case {
        std::int32_t code;
        std::vector<Sent> sent;
        bool everyRow;
    };
    // With a transport in the region, 0x950 to 0x953 target unit 50, clear 0x4000000 and add the
    // duty bit; 0x954 to 0x957 name no target and set 0x4000000 instead. 0x952 and 0x956 add 1 to
    // the mission count where the others set it to 255.
    const Case cases[] = {
        {0x950, {OnUnit(CMD_SET_UNIT_TARGET, 1, 50), OnUnit(CMD_SET_UNIT_MISSION_COUNT, 1, 255),
                 OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 1, 0x4000000, 0), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0, duty)}, false},
        {0x953, {OnUnit(CMD_SET_UNIT_TARGET, 1, 50), OnUnit(CMD_SET_UNIT_MISSION_COUNT, 1, 255),
                 OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 1, 0x4000000, 0), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0, duty)}, false},
        {0x951, {OnUnit(CMD_SET_UNIT_TARGET, 1, 50), OnUnit(CMD_SET_UNIT_MISSION_COUNT, 1, 255),
                 OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 1, 0x4000000, 0), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0, duty)}, true},
        {0x952, {OnUnit(CMD_SET_UNIT_TARGET, 1, 50), OnUnit(CMD_ADD_UNIT_MISSION_COUNT, 1, 1),
                 OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 1, 0x4000000, 0), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0, duty)}, false},
        {0x954, {OnUnit(CMD_SET_UNIT_MISSION_COUNT, 1, 255), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0x4000000, 0)}, false},
        {0x955, {OnUnit(CMD_SET_UNIT_MISSION_COUNT, 1, 255), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0x4000000, 0)}, true},
        {0x956, {OnUnit(CMD_ADD_UNIT_MISSION_COUNT, 1, 1), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0x4000000, 0)}, false},
        {0x957, {OnUnit(CMD_SET_UNIT_MISSION_COUNT, 1, 255), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0x4000000, 0)}, false},
    };
    for (const Case& c : cases) {
        // The codes of the rows on see a second row that is off; those of every checkable row
        // see the one row, off.
        OBLISTBOX* list = List(0x45A, c.everyRow ? std::vector<std::int32_t>{Row(free)}
                                                 : std::vector<std::int32_t>{Row(free), Row(unlisted)},
                               c.everyRow ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{Row(free)}, 0, 5);
        // The button finds its rows through the slot, so this round's list must be registered
        // before the click. Unit 2 is in no expected command: a row that is off is passed over.
        RegisterSlotList(list, 5);
        EXPECT_EQ(Commands(Click(Button(c.code, 0, 0, 5))), c.sent) << std::hex << c.code;
    }
    EXPECT_TRUE(Commands(Click(Button(0x950, 0, 0, 9))).empty());  // no list for the slot
}

TEST_F(UnitTransportActionsTest, WithoutATransportOnlyFreeUnitsReadyToBoardAreSent) {
    Unit* free = Place(1, kLandClass);
    Unit* waiting = Place(2, kLandClass);
    // This bit marks the unit as already waiting to board, and no command is expected for unit 2.
    waiting->pendingOrder.orderWord |= 0x10000000;
    Unit* ship = Place(3, kLandClass);
    Unit* aboard = Place(4, kLandClass);
    Load(*ship, {aboard});
    OBLISTBOX* list = List(0x45A, {Row(free), Row(waiting), Row(aboard)}, {Row(free), Row(waiting), Row(aboard)}, 0, 5);
    RegisterSlotList(list, 5);
    const std::vector<Sent> sent = Commands(Click(Button(0x950, 0, 0, 5)));
    // Unit 1 gets no target, and 0x4000000 is switched on, where with a transport it was switched
    // off. Unit 4, aboard the ship, gets the pair that 0x954 sends.
    EXPECT_EQ(sent, (std::vector<Sent>{OnUnit(CMD_SET_UNIT_MISSION_COUNT, 1, 255),
                                       OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 1, 0x4000000, 1),
                                       OnUnit(CMD_ADD_UNIT_ORDER_BITS, 1, 0, 0x80000000u),
                                       OnUnit(CMD_SET_UNIT_MISSION_COUNT, 4, 255),
                                       OnUnit(CMD_ADD_UNIT_ORDER_BITS, 4, 0x4000000, 0)}));
    for (const Sent& s : sent) EXPECT_NE(s.code, std::uint32_t{CMD_SET_UNIT_TARGET});
}

TEST_F(UnitTransportActionsTest, AListsUnitOrHexBringsTheMapToIt) {
    AddFacilityClass(30);
    Unit* facility = AddFacilityUnit(9, 30, 6, 7, 3);
    InterfaceState& ui = TheInterface();
    DoubleClick(List(0xA67, {Row(facility)}, {}, Row(facility)));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(6, 7));
    // 3 is the last argument given to AddFacilityUnit above; the double click records it along
    // with the unit's word.
    EXPECT_EQ(ui.pickedSlot, 3);
    EXPECT_EQ(ui.pickedUnit, Word(facility));

    const std::int32_t hexRow = std::int32_t(HexInterfaceWord(4, 9));
    // 0xA68 answers both kinds of click, and each gets its own hex so that neither check can pass
    // on the other's move.
    Click(List(0xA68, {hexRow}, {}, hexRow));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(4, 9));
    const std::int32_t otherHex = std::int32_t(HexInterfaceWord(11, 2));
    DoubleClick(List(0xA68, {otherHex}, {}, otherHex));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(11, 2));
    // A row that names no hex, and no row: nothing.
    Click(List(0xA68, {Row(facility)}, {}, Row(facility)));
    DoubleClick(List(0xA68, {hexRow}));
    DoubleClick(List(0xA67, {77}, {}, 77));
    // Still the hex of the last successful double click, so none of the three calls moved the map.
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(11, 2));
}

}  // namespace
}  // namespace vt::test
