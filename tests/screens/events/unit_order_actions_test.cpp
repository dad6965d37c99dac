// Orders to single units, to the rows of the unit lists and to the selection from the unit panels
// and the map's target list, and the unit-class pop-up of a unit or a design project.
#include <gtest/gtest.h>

#include "regions/research.h"
#include "screens/actions/interface_actions.h"
#include "unit_action_fixture.h"

namespace vt::test {
namespace {

// The codes of these actions by handler.
constexpr std::int32_t kClickCodes[] = {0x740, 0x745, 0x774, 0x73B, 0x73F, 0x762, 0x80C, 0x80D,
                                        0x787, 0x78C, 0x7B9, 0x7D2, 0x7D3, 0x78D, 0x78E, 0x7BB};
constexpr std::int32_t kDoubleClickCodes[] = {0x7DA, 0xA0C};

class UnitOrderActionsTest : public UnitActionTest {
protected:
    void SetUp() override {
        UnitActionTest::SetUp();
        RegisterUnitOrderActions(Tables());
    }
};

TEST(UnitOrderActionCodes, EveryCodeHasItsBodyInTheGamesTables) {
    const ActionTables& tables = TheActionTables();
    for (std::int32_t code : kClickCodes) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kDoubleClickCodes) EXPECT_NE(tables.doubleClick.Find(code), nullptr) << std::hex << code;
}

// The map's target list: its screen mode is the order, its rows the targets.
TEST_F(UnitOrderActionsTest, TheTargetListOrdersTheSelectionAndAlwaysEmptiesIt) {
    Unit* own = Place(1, kLandClass);
    Unit* enemy = Place(2, kLandClass, 6, 5, 3);
    world().simulation.selectedHex = HexCoord(6, 5);
    const std::uint32_t at = HexCoord(6, 5).Packed();
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t chosen;  // the row chosen, 0 none
        std::vector<Sent> sent;
    };
    const Case cases[] = {
        {"no target row", 9, -1, {{CMD_SET_UNIT_MISSION, 1, at, 1, 9, 0, 255}}},
        {"a target", 9, Row(enemy), {{CMD_SET_UNIT_MISSION, 1, at, 1, 9, 2, 255}}},
        {"no row chosen", 9, 0, {}},
        {"a mode outside the orders", 0x10009, -1, {}},
    };
    for (const Case& c : cases) {
        SelectUnits({own});
        GameScreen& popup = NewScreen(c.mode);
        OBLISTBOX* list = List(0x787, {-1, Row(enemy)}, {}, c.chosen, 0, &popup);
        EXPECT_EQ(Commands(Click(list)), c.sent) << c.name;
        EXPECT_TRUE(SelectedIds().empty()) << c.name;
        EXPECT_FALSE(own->unitFlags3 & kUnitSelected) << c.name;
    }
    // On an object that is no list box the code does nothing.
    SelectUnits({own});
    EXPECT_TRUE(Commands(Click(Button(0x787))).empty());
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{1});
}

// Orders a list row or a value names go to the selection at the selected hex (0x762, 0x80C) or
// the hex under the mouse (0x80D), in formation; 0 and words outside the orders table give nothing.
TEST_F(UnitOrderActionsTest, OrdersFromARowOrAValueReachTheSelectionOnlyInsideTheTable) {
    Unit* own = Place(1, kLandClass);
    world().simulation.selectedHex = HexCoord(4, 4);
    world().simulation.viewHex = HexCoord(7, 2);
    const std::string selected = std::to_string(HexCoord(4, 4).Packed());
    const std::string view = std::to_string(HexCoord(7, 2).Packed());
    struct Case {
        std::int32_t code, value;
        std::string call;  // empty: none, and the selection stays
    };
    const Case cases[] = {
        {0x762, 40, "order 40 hex " + selected + " formation 1 target 0"},
        {0x762, 0, ""},
        {0x762, 256, ""},
        {0x762, -1, ""},
        {0x80C, 39, "order 39 hex " + selected + " formation 1 target 0"},
        {0x80C, 0x1000028, ""},
        {0x80D, 39, "order 39 hex " + view + " formation 1 target 0"},
        {0x80D, 300, ""},
    };
    for (const Case& c : cases) {
        SelectUnits({own});
        if (c.code == 0x762) Click(List(0x762, {c.value}, {}, c.value));
        else Click(Button(c.code, c.value));
        EXPECT_EQ(selection.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << std::hex << c.code << std::dec << " " << c.value;
        EXPECT_EQ(SelectedIds().empty(), !c.call.empty()) << std::hex << c.code << std::dec << " " << c.value;
        TheInterface().ClearSelection();
    }
}

TEST_F(UnitOrderActionsTest, TheCategoryCheckBoxSendsOnlyAChangedMask) {
    Unit* unit = Place(1, kLandClass);
    struct Case {
        std::uint8_t mask;
        bool on;
        std::vector<Sent> sent;
    };
    const Case cases[] = {
        {0x81, true, {}},
        {0x01, false, {}},
        {0x01, true, {OnUnit(CMD_SET_UNIT_TARGET_CATEGORIES, 1, 0xC1)}},
        {0x83, false, {OnUnit(CMD_SET_UNIT_TARGET_CATEGORIES, 1, 0x43)}},
    };
    for (const Case& c : cases) {
        unit->pendingOrder.targetCategories = c.mask;
        EXPECT_EQ(Commands(Click(UnitButton(0x78D, unit, 0, c.on))), c.sent) << int(c.mask) << " " << c.on;
    }
}

TEST_F(UnitOrderActionsTest, SingleUnitCommandsNeedALiveUnit) {
    Unit* unit = Place(7, kLandClass);
    EXPECT_EQ(Commands(Click(UnitButton(0x78E, unit, 0, true))), (std::vector<Sent>{OnUnit(CMD_SET_UNIT_OPTION_BITS, 7, 0x10000, 1)}));
    EXPECT_EQ(Commands(Click(UnitButton(0x78E, unit, 0, false))), (std::vector<Sent>{OnUnit(CMD_SET_UNIT_OPTION_BITS, 7, 0x10000, 0)}));

    // 0x740 takes the unit from the context slot's first value.
    TheInterface().panelSelection[4] = Row(unit);
    EXPECT_EQ(Commands(Click(Button(0x740, 0, 0, 4))), (std::vector<Sent>{OnUnit(CMD_CANCEL_UNIT_ORDERS, 7)}));
    TheInterface().panelSelection[4] = 7;  // a plain number names no unit
    EXPECT_TRUE(Commands(Click(Button(0x740, 0, 0, 4))).empty());

    unit->unitFlags |= kUnitDestroyed;
    EXPECT_TRUE(Commands(Click(UnitButton(0x78E, unit, 0, true))).empty());
    TheInterface().panelSelection[4] = Row(unit);
    EXPECT_TRUE(Commands(Click(Button(0x740, 0, 0, 4))).empty());
    EXPECT_TRUE(Click(Button(0x78D)).refreshed);  // no unit: only the refresh
}

TEST_F(UnitOrderActionsTest, TheCarriedMissilesWithStrengthAreReadied) {
    Unit* carrier = Place(1, kLandClass);
    Unit* missile = Place(2, kMissileClass);
    Unit* spent = Place(3, kMissileClass);
    Unit* cargo = Place(4, kLandClass);
    missile->unitFlags |= kUnitMissile;
    spent->unitFlags |= kUnitMissile;
    spent->strength = 0.0f;
    Load(*carrier, {missile, spent, cargo});
    EXPECT_EQ(Commands(Click(UnitButton(0x7BB, carrier))),
              (std::vector<Sent>{OnUnit(CMD_SET_UNIT_MISSION_COUNT, 2, 255), OnUnit(CMD_ADD_UNIT_ORDER_BITS, 2, 0x4000000, 0)}));
    EXPECT_TRUE(Commands(Click(Button(0x7BB))).empty());
}

// The buttons of the remembered unit lists: the rows on receive the commands, then the list's
// choice moves on to the row after the first one on.
TEST_F(UnitOrderActionsTest, ListButtonsActOnTheRowsOnOfTheirRememberedList) {
    Unit* a = Place(1, kLandClass);
    Unit* b = Place(2, kAirClass);
    Unit* c = Place(3, kLandClass);
    Unit* d = Place(4, kLandClass);
    const std::vector<std::int32_t> rows = {Row(a), Row(b), Row(c), Row(d)};
    InterfaceState& ui = TheInterface();

    // No list remembered: nothing.
    for (std::int32_t code : {0x78C, 0x7B9, 0x7D2, 0x7D3}) EXPECT_TRUE(Commands(Click(Button(code))).empty()) << code;

    OBLISTBOX* panel = List(0x45A, rows, {rows[1], rows[2], rows[3]});
    ui.unitsPanelList = ObjectWord(panel);
    EXPECT_EQ(Commands(Click(Button(0x7D2, 0, 0, 0, true))),
              (std::vector<Sent>{OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 2, 0x4000000, 1), OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x4000000, 1),
                                 OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 4, 0x4000000, 1)}));
    EXPECT_EQ(panel->GetValue(), rows[2]);
    EXPECT_EQ(Commands(Click(Button(0x7D3))), (std::vector<Sent>{OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x8000000, 0)}));
    EXPECT_EQ(Commands(Click(Button(0x7B9))), (std::vector<Sent>{{CMD_SET_UNIT_MISSION, 1, 0, 4, 250, 0, 255}}));

    OBLISTBOX* source = List(0x45A, rows, {rows[0], rows[1]});
    ui.sourceUnitList = ObjectWord(source);
    EXPECT_EQ(Commands(Click(Button(0x78C))),
              (std::vector<Sent>{{CMD_SET_UNIT_MISSION, 1, 0, 1, 46, 0, 255}, {CMD_SET_UNIT_MISSION, 1, 0, 2, 48, 0, 255}}));
}

// The unit-class pop-up learns its class through context slot 8; an event of slot 8 itself
// writes its own first value back over it at the exit.
TEST_F(UnitOrderActionsTest, TheClassPopUpTakesAUnitsOrADesignsClass) {
    Unit* unit = Place(1, kAirClass);
    auto* design = NewRecord<ResearchProject>();
    design->kind = ResearchProject::kUnitDesign;
    design->item = kLandClass;
    auto* tech = NewRecord<ResearchProject>();
    tech->kind = ResearchProject::kTech;
    tech->item = 3;
    const auto projectWord = [](const ResearchProject* p) {
        return std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kResearchProject, p));
    };
    InterfaceState& ui = TheInterface();

    EventRecord r = Click(UnitButton(0x745, unit));
    EXPECT_EQ(r.opened, std::vector<std::string>{"POP_UNIT"});
    EXPECT_EQ(Services().opened.back().mode, kKeepCurrent);
    EXPECT_EQ(Services().opened.back().udef, kKeepCurrent);
    EXPECT_EQ(ui.panelSelection[8], kAirClass);

    EXPECT_EQ(Click(Button(0x774, projectWord(design))).opened, std::vector<std::string>{"POP_UNIT"});
    EXPECT_EQ(ui.panelSelection[8], kLandClass);

    ui.panelSelection[8] = 5;
    EXPECT_TRUE(Click(Button(0x774, projectWord(tech))).opened.empty());
    EXPECT_EQ(ui.panelSelection[8], 5);

    // Objects of context slot 8: the pop-up opens, the slot keeps its value.
    ui.panelSelection[8] = Row(unit);
    EXPECT_EQ(Click(Button(0x745, 0, 15, 8)).opened, std::vector<std::string>{"POP_UNIT"});
    EXPECT_EQ(ui.panelSelection[8], Row(unit));
    ui.panelSelection[8] = 5;
    EXPECT_EQ(Click(Button(0x774, projectWord(design), 0, 8)).opened, std::vector<std::string>{"POP_UNIT"});
    EXPECT_EQ(ui.panelSelection[8], 5);
    DeleteRecord(design);
    DeleteRecord(tech);
}

TEST_F(UnitOrderActionsTest, ADoubleClickCentresTheMapOnTheRowsUnit) {
    Unit* unit = Place(1, kLandClass, 8, 3);
    for (std::int32_t code : kDoubleClickCodes) {
        world().simulation.selectedHex = HexCoord(1, 1);
        DoubleClick(List(code, {Row(unit)}, {}, Row(unit)));
        EXPECT_EQ(world().simulation.selectedHex, HexCoord(8, 3)) << code;
        world().simulation.selectedHex = HexCoord(1, 1);
        EXPECT_TRUE(DoubleClick(List(code, {Row(unit)})).refreshed) << code;  // no row chosen
        DoubleClick(Button(code));  // no list box
        EXPECT_EQ(world().simulation.selectedHex, HexCoord(1, 1)) << code;
    }
}

}  // namespace
}  // namespace vt::test
