// The unit panels' and order menus' actions: orders cancelled, unit options, the selection's
// orders and order settings, missions to a list's units, a unit put into the selection, the order
// choice, the design marks and the unit-class and missile pop-ups of the unit lists.
#include <gtest/gtest.h>

#include "screens/actions/interface_actions.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "unit_action_fixture.h"

namespace vt::test {
namespace {

constexpr std::int32_t kClickCodes[] = {0x650, 0x5CD, 0x50B, 0x652, 0x6CC, 0x653, 0x6CB, 0x6CA,
                                        0x672, 0x5C7, 0x5CB, 0x5D7, 0x68A, 0x551, 0x65B};
constexpr std::int32_t kChangeCodes[] = {0x54E, 0xA12, 0x648, 0x6E5};
constexpr std::int32_t kDoubleClickCodes[] = {0x62D, 0x69C, 0x69D, 0x6DC, 0x6F2, 0x6F3};
// Codes whose body another family registers (a shared body): OnClick 0x5D5 (with 0x41E) and 0x656
// (with 0x274), OnChange 0x62C, 0x62D, 0x69B .. 0x69D, 0x6F2, 0x6F3 (the list choices), and
// OnDoubleClick 0x664 (with 0x446).

class UnitPopupActionsTest : public UnitActionTest {
protected:
    void SetUp() override {
        UnitActionTest::SetUp();
        RegisterUnitPopupActions(Tables());
    }
    // A choice (radio group) of value `value`.
    HapObject* Choice(std::int32_t action, std::int32_t value, GameScreen* screen = nullptr) {
        HapObject* o = AddObject({.type = kBoxType, .action = action, .flags = ObFlag::OBF_GROUP}, screen);
        o->value = value;
        return o;
    }
};

TEST(UnitPopupActionCodes, EveryCodeHasItsBodyInTheGamesTables) {
    const ActionTables& tables = TheActionTables();
    for (std::int32_t code : kClickCodes) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kChangeCodes) EXPECT_NE(tables.change.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kDoubleClickCodes) EXPECT_NE(tables.doubleClick.Find(code), nullptr) << std::hex << code;
}

TEST_F(UnitPopupActionsTest, TheSelectionsMissionButtonOrdersThenEmptiesTheSelection) {
    Unit* a = Place(1, kLandClass);
    Unit* b = Place(2, kAirClass, 6, 6);
    struct Case {
        std::int32_t udef;
        std::vector<Sent> sent;
    };
    const Case cases[] = {
        // Order 250 cancels the units' orders (an aircraft in the air also turns for home).
        {0, {OnUnit(CMD_CANCEL_UNIT_ORDERS, 1), OnUnit(CMD_CANCEL_UNIT_ORDERS, 2), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 2, 2)}},
        {39, {{CMD_SET_UNIT_MISSION, 1, 0, 1, 39, 0, 255}, {CMD_SET_UNIT_MISSION, 1, 0, 2, 39, 0, 255}}},
        {300, {}},
    };
    for (const Case& c : cases) {
        SelectUnits({a, b});
        EXPECT_EQ(Commands(Click(Button(0x672, c.udef))), c.sent) << c.udef;
        EXPECT_TRUE(SelectedIds().empty()) << c.udef;
    }
}

TEST_F(UnitPopupActionsTest, TheValuesOrderGoesToTheSelectionOnlyWhenItIsAnOrder) {
    Unit* a = Place(1, kLandClass);
    for (std::int32_t value : {0, 256, -3}) {
        SelectUnits({a});
        Click(Button(0x5C7, value));
        EXPECT_TRUE(selection.calls.empty()) << value;
        EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{1}) << value;
    }
    Click(Button(0x5C7, 40));
    EXPECT_EQ(selection.calls, std::vector<std::string>{"order 40 hex 0 formation 0 target 0"});
}

TEST_F(UnitPopupActionsTest, PickingAUnitReplacesOrExtendsTheSelection) {
    Unit* a = Place(1, kLandClass);
    Unit* b = Place(2, kLandClass, 6, 6);
    TheOptions().unitorderdefault = 40;
    InterfaceState& ui = TheInterface();

    // 0x551: the unit alone, the units panel left as it is, the order of slot 47 chosen.
    SelectUnits({a});
    ui.panelSelection[47] = 9;
    Click(UnitButton(0x551, b));
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{2});
    EXPECT_TRUE(selection.calls.empty());
    EXPECT_EQ(TheGameUi().chosenOrder, 9);
    EXPECT_TRUE(b->unitFlags3 & kUnitSelected);
    EXPECT_FALSE(a->unitFlags3 & kUnitSelected);
    // A slot value outside the orders table is no choice: the selection's default stays.
    ui.panelSelection[47] = 0x1000;
    Click(UnitButton(0x551, a));
    EXPECT_EQ(TheGameUi().chosenOrder, 40);

    // 0x65B: the unit joins the selection and the units panel opens.
    Click(UnitButton(0x65B, b));
    EXPECT_EQ(SelectedIds(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(selection.calls, std::vector<std::string>{"department 7 2"});

    selection.calls.clear();
    Click(Button(0x65B));  // no unit
    EXPECT_EQ(SelectedIds(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_TRUE(selection.calls.empty());
}

TEST_F(UnitPopupActionsTest, TheOrderListsRowIsTheOrderChoice) {
    InterfaceState& ui = TheInterface();
    for (std::int32_t code : {0x54E, 0xA12}) {
        struct Case {
            std::int32_t chosen;  // 0: no row chosen
            std::int32_t order;
        };
        for (const Case& c : {Case{40, 40}, Case{0, 0}, Case{300, 0}, Case{-1, 0}}) {
            TheGameUi().chosenOrder = 7;
            ui.panelSelection[3] = 7;
            Change(List(code, {40, 300, -1}, {}, c.chosen, 3));
            EXPECT_EQ(TheGameUi().chosenOrder, c.order) << code << " " << c.chosen;
            EXPECT_EQ(ui.panelSelection[3], c.order) << code << " " << c.chosen;
        }
    }
}

TEST_F(UnitPopupActionsTest, AListsFacilityRowPicksItsFacilitySlot) {
    AddFacilityClass(30);
    Unit* facility = AddFacilityUnit(9, 30, 5, 5, 4);
    Unit* unit = Place(1, kLandClass);
    InterfaceState& ui = TheInterface();
    ui.selectedHex = &HexAtXY(5, 5);
    Change(List(0x648, {Row(facility), Row(unit)}, {}, Row(facility)));
    EXPECT_EQ(ui.panelUnit, Word(facility));
    EXPECT_EQ(ui.pickedSlot, 4);
    EXPECT_EQ(ui.pickedUnit, Word(facility));
    Change(List(0x648, {Row(facility), 77}, {}, 77));  // a plain row: no unit, the pick stays
    EXPECT_EQ(ui.panelUnit, 0u);
    EXPECT_EQ(ui.pickedSlot, 4);
}

// The class is the first value of the opener's context slot; the screen's mode names the opener.
TEST_F(UnitPopupActionsTest, TheDesignChoiceMarksTheOpenersClass) {
    HapObject* opener = Button(0x45A, 0, 0, 12);
    InterfaceState& ui = TheInterface();
    UnitClass& marked = world().unitClasses[kLandClass];
    struct Case {
        std::int32_t classIndex;
        std::int32_t mode;  // 1: the opener's word, else this mode
        std::int32_t value;
        std::uint8_t marks;
    };
    const Case cases[] = {
        {kLandClass, 1, 0, 0x21}, {kLandClass, 1, 2, 0x11}, {kLandClass, 1, 1, 0x01}, {kLandClass, 1, 5, 0x01},
        {-1, 1, 0, 0x31},  // a negative class
        {kCommandClass + 1, 1, 0, 0x31},  // past the classes
        {kLandClass, 12, 0, 0x31},  // a mode that names no object
    };
    for (const Case& c : cases) {
        marked.userMarks = 0x31;
        ui.panelSelection[12] = c.classIndex;
        GameScreen& popup = NewScreen(c.mode == 1 ? std::int32_t(ObjectWord(opener)) : c.mode);
        Change(Choice(0x6E5, c.value, &popup));
        EXPECT_EQ(marked.userMarks, c.marks) << c.classIndex << " " << c.mode << " " << c.value;
    }
}

// The unit lists' double-clicks: the map centred on the row's unit, then its class (or the
// row's class) in the unit-class or missile pop-up, or the unit made the selection.
TEST_F(UnitPopupActionsTest, DoubleClicksOnAUnitListCentreAndOpenThePopUps) {
    Unit* unit = Place(1, kAirClass, 8, 3);
    Unit* covert = Place(2, kLandClass, 9, 4);
    covert->unitFlags |= kUnitCovert;
    InterfaceState& ui = TheInterface();
    struct Case {
        std::int32_t code;
        std::int32_t row;
        HexCoord centred;  // (1, 1): not centred
        const char* popup;  // null: none
        std::int32_t slot8;
    };
    const Case cases[] = {
        {0x62D, Row(unit), HexCoord(8, 3), "POP_UNIT", kAirClass},
        {0x69D, Row(unit), HexCoord(8, 3), "POP_UNIT", kAirClass},
        {0x69D, Row(covert), HexCoord(9, 4), nullptr, -5},
        {0x69C, kMissileClass, HexCoord(1, 1), "POP_UNIT", kMissileClass},
        {0x6F2, kMissileClass, HexCoord(1, 1), "POP_MIS", kMissileClass},
        {0x6F3, Row(unit), HexCoord(1, 1), "POP_MIS", kAirClass},
        {0x6DC, Row(unit), HexCoord(8, 3), nullptr, -5},
        {0x62D, 0, HexCoord(1, 1), nullptr, -5},
        {0x69C, 0, HexCoord(1, 1), nullptr, -5},
        {0x6F3, kMissileClass, HexCoord(1, 1), nullptr, -5},  // a plain row names no unit
    };
    for (const Case& c : cases) {
        world().simulation.selectedHex = HexCoord(1, 1);
        ui.panelSelection[8] = -5;
        const EventRecord r = DoubleClick(List(c.code, {c.row}, {}, c.row));
        EXPECT_EQ(world().simulation.selectedHex, c.centred) << std::hex << c.code << std::dec << " " << c.row;
        EXPECT_EQ(r.opened, c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{})
            << std::hex << c.code;
        EXPECT_EQ(ui.panelSelection[8], c.slot8) << std::hex << c.code;
        EXPECT_TRUE(r.refreshed);
    }
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{1});  // 0x6DC
    EXPECT_EQ(selection.calls, std::vector<std::string>{"department 7 2"});
}

TEST_F(UnitPopupActionsTest, UnitCommandsAndTheSelectionsOrderSettings) {
    Unit* unit = Place(5, kLandClass);
    EXPECT_EQ(Commands(Click(UnitButton(0x650, unit))), std::vector<Sent>{OnUnit(CMD_CANCEL_UNIT_ORDERS, 5)});
    EXPECT_EQ(Commands(Click(UnitButton(0x5CD, unit, 0, true))),
              std::vector<Sent>{OnUnit(CMD_SET_UNIT_OPTION_BITS, 5, 0x2000, 1)});
    EXPECT_EQ(Commands(Click(UnitButton(0x5CD, unit, 0, false))),
              std::vector<Sent>{OnUnit(CMD_SET_UNIT_OPTION_BITS, 5, 0x2000, 0)});
    EXPECT_TRUE(Commands(Click(Button(0x650))).empty());

    InterfaceState& ui = TheInterface();
    world().simulation.selectedHex = HexCoord(2, 3);
    const std::string reissue = "order 0 hex " + std::to_string(HexCoord(2, 3).Packed()) + " formation 0 target 0";
    Click(Choice(0x5CB, 2));
    EXPECT_EQ(ui.orderOptions[3], 2);
    Click(Choice(0x5D7, 1));
    EXPECT_EQ(ui.orderOptions[8], 1);
    ui.orderFlags = 0;
    Click(Button(0x68A, 0, 0, 0, true));
    EXPECT_EQ(ui.orderFlags, 0x40000000u);
    EXPECT_EQ(ui.orderFlagsChanged & 0x40000000u, 0x40000000u);
    Click(Button(0x68A));
    EXPECT_EQ(ui.orderFlags, 0u);
    EXPECT_EQ(selection.calls, std::vector<std::string>(4, reissue));
}

TEST_F(UnitPopupActionsTest, ListButtonsSendTheirMissionToThePanelsRowsOn) {
    Unit* a = Place(1, kLandClass);
    Unit* b = Place(2, kLandClass);
    for (std::int32_t code : {0x652, 0x6CA}) EXPECT_TRUE(Commands(Click(Button(code))).empty()) << code;
    struct Case {
        std::int32_t code;
        std::uint32_t mission;
    };
    for (const Case& c : {Case{0x652, 40}, Case{0x6CC, 40}, Case{0x653, 39}, Case{0x6CB, 39}, Case{0x6CA, 250}}) {
        TheInterface().unitsPanelList = ObjectWord(List(0x45A, {Row(a), Row(b)}, {Row(b)}));
        EXPECT_EQ(Commands(Click(Button(c.code))), (std::vector<Sent>{{CMD_SET_UNIT_MISSION, 1, 0, 2, c.mission, 0, 255}}))
            << std::hex << c.code;
    }
}

// 0x50B: every checkable row of the slot's list leaves its loading: a unit waiting to board has
// its orders cancelled, another is readied to leave its carrier.
TEST_F(UnitPopupActionsTest, TheSlotListsRowsLeaveTheirLoading) {
    Unit* waiting = Place(1, kLandClass);
    Unit* aboard = Place(2, kLandClass);
    waiting->pendingOrder.orderWord |= 0x10000000;
    OBLISTBOX* list = List(0x45A, {Row(waiting), Row(aboard)}, {}, 0, 6);
    EXPECT_TRUE(Commands(Click(Button(0x50B, 0, 0, 6))).empty());  // no list for the slot
    RegisterSlotList(list, 6);
    EXPECT_EQ(Commands(Click(Button(0x50B, 0, 0, 6))),
              (std::vector<Sent>{OnUnit(CMD_CANCEL_UNIT_ORDERS, 1), OnUnit(CMD_SET_UNIT_MISSION_COUNT, 2, 255),
                                 OnUnit(CMD_ADD_UNIT_ORDER_BITS, 2, 0x4000000, 0)}));
}

}  // namespace
}  // namespace vt::test
