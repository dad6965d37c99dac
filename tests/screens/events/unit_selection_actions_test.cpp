// The selection's order settings and defaults, the group buttons, orders to a list's units, the
// order list's choice and the unit-class pop-up; the selection from unit list rows, its movement
// filter and the unit groups. Commands come back from the world's queue; what the selection asks
// of the other screens is recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/box.h"
#include "gui/list_box.h"
#include "screens/actions/interface_actions.h"
#include "screens/game_ui.h"
#include "screens/unit_selection.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/world.h"

namespace vt::test {
namespace {

using SF = HapScreenFields::ScreenFlag;

// What the selection asks of the other screens: the orders re-issued, one line each.
class SelectionRecorder : public SelectionServices {
public:
    // Only the order and the hex reach the recorded line; formation, target and the other
    // arguments are dropped, so a test that compares these lines proves nothing about them.
    void OrderSelectionToHex(std::int32_t order, std::uint32_t hex, std::int32_t, std::uint32_t, std::int32_t,
                             std::int32_t) override {
        orders.push_back("order " + std::to_string(order) + " hex " + std::to_string(hex));
    }
    // The empty overrides let the selection code run without the other screens. A call to one of
    // them leaves no trace, so no test here can notice it.
    void SummarizeSelection(IntrusiveList<SortItem>*) override {}
    void BeginLinkPathPlacement(std::int32_t) override {}
    // Keeps the department number alone; the second argument is dropped.
    void OpenDepartment(std::int32_t department, std::int32_t) override { departments.push_back(department); }
    void EndTextEntry() override {}
    void CancelMapActionMode() override {}
    void HideAutoHidePanels(std::int32_t) override {}
    std::vector<std::string> orders;
    std::vector<std::int32_t> departments;
};

// Both class ids lie below the unitClassCount of 20 that SetUp sets.
constexpr std::uint16_t kLandClass = 7;
constexpr std::uint16_t kAirClass = 8;

class UnitSelectionActionsTest : public EventHarness {
protected:
    // The base harness goes first, because the registrations below write into its tables. The
    // selection state is cleared last, so each test starts with no selection, no registered lists
    // and unset options.
    void SetUp() override {
        EventHarness::SetUp();
        RegisterUnitOrderSettingActions(Tables());
        RegisterUnitSelectionActions(Tables());
        scopedSelection_ = std::make_unique<ScopedSelectionServices>(recorder);
        NamedClass(kLandClass, "Rifles", 1, 0);
        NamedClass(kAirClass, "Hawks", 7, 1);
        world().simulation.unitClassCount = 20;
        // SelectedHexOrder() builds its expected line from this same hex, so the two must change
        // together.
        world().simulation.selectedHex = HexCoord(3, 5);
        // Rows 9 and 12 are the orders the order-list tests choose from: 9 as a list row, 12 as
        // the default order.
        StrSet(world().orderRows[9].name, "Attack");
        StrSet(world().orderRows[12].name, "Patrol");
        ClearSelectionState();
    }
    // Undoes SetUp in roughly reverse order, with the base harness last. The order rows belong to
    // the world, so their names are freed here, and hexValue goes back to 0 because the
    // double-click test sets it on row 9.
    void TearDown() override {
        ClearSelectionState();
        ClearCommandList(world().commandQueue);
        for (OrderRow& row : world().orderRows) {
            StrFree(row.name);
            row.hexValue = 0;
        }
        scopedSelection_.reset();
        EventHarness::TearDown();
    }
    // Also called inside a test's case loop, so it must bring the state back from any earlier case
    // and not just from a fresh start. Zero in a list word means that no list is registered, which
    // several tests rely on for their first click.
    static void ClearSelectionState() {
        InterfaceState& ui = TheInterface();
        ui.selectedUnits.FreeAll();
        ui.selectionCandidates.FreeAll();
        ui.unitsPanelList = ui.buildPanelList = ui.sourceUnitList = 0;
        ui.orderFlags = ui.orderFlagsChanged = ui.targetCategories = ui.targetCategoriesChanged = 0;
        ui.ordersChanged = 0;
        // Unset is a value of its own: the options are two bits wide, so 0 could be a real choice.
        for (std::int32_t& option : ui.orderOptions) option = InterfaceState::kSummaryUnset;
        ui.orderFlagsShown = 0;
        for (UnitGroup& group : ui.unitGroups) StrFree(group.name);
        GameUi& gameUi = TheGameUi();
        gameUi.selectionActive = gameUi.selectionMade = gameUi.showSelectionOrders = 0;
        gameUi.chosenOrder = gameUi.targetOrderPending = 0;
    }

    // A unit of the local region (or of `slot`); air units move as type 1, the others as 0.
    Unit* NewUnit(std::uint16_t classId = kLandClass, std::uint8_t slot = 1) {
        Unit* u = ListedUnit(classId);
        u->ownerSlot = slot;
        // The movement filter test depends on this split: filter value 2 keeps the type 0 units
        // and value 3 the type 1 units.
        u->movementType = classId == kAirClass ? 1 : 0;
        return u;
    }
    // A list box of action `action` in context slot `slot` with these rows; the rows on are
    // ticked in order, so the last of them is the list's value.
    struct Row {
        // A unit's interface word, an order number, or a plain number that names no unit, such as
        // -1 for the all row.
        std::int32_t id;
        bool on;
        bool checkable = true;
    };
    // The slot goes into the fourth context entry, the one that picks the element of
    // panelSelection or panelList. Making the list does not register it: a test that needs that
    // stores ListWord(list) in the interface itself.
    OBLISTBOX* UnitList(std::int32_t action, const std::vector<Row>& rows, std::int32_t slot = 0,
                        GameScreen* screen = nullptr) {
        // The cast is unchecked and holds only because the type asked for is kHapTypeListBox.
        auto* list = static_cast<OBLISTBOX*>(
            AddObject({.type = kHapTypeListBox, .xc = {0, 0, 0, slot}, .action = action}, screen));
        for (const Row& r : rows) {
            auto* row = new OBBOX;
            row->runFlags |= RunFlag::dynamic;
            row->obRect = Rect{0, 0, 100, 20};
            list->InsertRow(row, r.id, false, false);
            // The toggle flag is set before the row is ticked, so a checkable row already counts
            // as one when SelectRow runs.
            if (r.checkable) row->obFlags |= ObFlag::OBF_TOGGLE;
            if (r.on) list->SelectRow(row, true, false);
        }
        return list;
    }
    // Row ids are signed while unit words are unsigned; the cast lets a unit's word serve as a row
    // id.
    static std::int32_t Word(const Unit* u) { return std::int32_t(UnitInterfaceWord(u)); }
    // The form in which unitsPanelList, buildPanelList, sourceUnitList and panelList refer to a
    // list box.
    static std::uint32_t ListWord(OBLISTBOX* list) { return InterfaceObjectWord(InterfaceHandleKind::kHapObject, list); }
    // Doubles as a plain button: most tests pass false for `on` and care only about the action
    // code and udef.
    HapObject* Toggle(std::int32_t action, bool on, std::int32_t udef = 0) {
        return AddObject({.type = kBoxType, .udef = udef, .action = action,
                          .state = on ? std::uint32_t(ObState::OBS_SELECTED) : 0u});
    }
    // A radio group whose chosen member is `value`.
    HapObject* Group(std::int32_t action, std::int32_t value) {
        // The value is written straight into the object with no member boxes behind it, so a test
        // can also give a value that no real choice would have, such as -1 or 4.
        HapObject* o = AddObject({.type = kBoxType, .action = action, .flags = ObFlag::OBF_GROUP});
        o->value = value;
        return o;
    }
    // Fills the list directly and replaces what was there. It sets neither the units'
    // kUnitSelected flag nor selectionActive, so whatever a test sees in those comes from the
    // action it clicked.
    void Select(const std::vector<Unit*>& units) {
        IntrusiveList<SortItem>& list = TheInterface().selectedUnits;
        list.FreeAll();
        for (Unit* u : units) {
            SortItem* node = NewRecord<SortItem>();
            node->item = UnitInterfaceWord(u);
            list.PushBack(node);
        }
    }
    // Keeps the list's order. A node whose word names no unit is skipped, so the result can be
    // shorter than the list.
    static std::vector<std::uint32_t> Ids(const IntrusiveList<SortItem>& list) {
        std::vector<std::uint32_t> ids;
        for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
            if (const Unit* u = ResolveUnitWord(n->item)) ids.push_back(u->unitId);
        return ids;
    }
    // Follows the order of the world's units, not that of the selection. The tests compare it with
    // lists written in creation order.
    std::vector<std::uint32_t> SelectedFlagIds() {
        std::vector<std::uint32_t> ids;
        for (const Unit* u : world().units)
            if (u->unitFlags3 & kUnitSelected) ids.push_back(u->unitId);
        return ids;
    }
    // Reads the queue without emptying it, so codes pile up over several clicks unless the test
    // calls ClearCommandList between them. Operands are not returned.
    std::vector<std::uint32_t> QueuedCodes() {
        std::vector<std::uint32_t> codes;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n))
            codes.push_back(n->command->code);
        return codes;
    }
    // Order 0 is the default because a changed order setting re-issues the selection's orders with
    // order number 0 to the selected hex.
    std::string SelectedHexOrder(std::int32_t order = 0) {
        return "order " + std::to_string(order) + " hex " + std::to_string(HexCoord(3, 5).Packed());
    }

    // Declared before scopedSelection_, so it is destroyed after it and the scoped services never
    // outlive the recorder they refer to.
    SelectionRecorder recorder;

private:
    std::unique_ptr<ScopedSelectionServices> scopedSelection_;
};

// ---- Order settings of the selection ----

TEST_F(UnitSelectionActionsTest, OrderFlagBoxesSetAndClearTheirFlagAndReissueTheOrders) {
    const std::pair<std::int32_t, std::uint32_t> rows[] = {
        {0x41B, 0x800}, {0x41C, 0x4000}, {0x41D, 0x20000000}, {0x4DD, 0x10000}};
    InterfaceState& ui = TheInterface();
    for (const auto& [code, flag] : rows) {
        // The extra bit 0x1 shows that a box touches its own flag alone: for 0x41B the flags go
        // from 0x1 to 0x801 and back to 0x1.
        ui.orderFlags = 0x1;
        // Cleared for each row, since the changed mask would otherwise still hold the flag of the
        // row before.
        ui.orderFlagsChanged = 0;
        recorder.orders.clear();
        EXPECT_TRUE(Click(Toggle(code, true)).refreshed) << code;
        EXPECT_EQ(ui.orderFlags, 0x1 | flag) << code;
        EXPECT_EQ(ui.orderFlagsChanged, flag) << code;
        EXPECT_EQ(ui.ordersChanged, 1) << code;
        Click(Toggle(code, false));
        EXPECT_EQ(ui.orderFlags, 0x1u) << code;
        EXPECT_EQ(ui.orderFlagsChanged, flag) << code;  // cleared is a change too
        // Two lines, one for setting and one for clearing: both directions re-issue the orders.
        EXPECT_EQ(recorder.orders, (std::vector<std::string>{SelectedHexOrder(), SelectedHexOrder()})) << code;
    }
}

TEST_F(UnitSelectionActionsTest, OptionChoicesSetTheirTwoBitOptionAndIgnoreValuesItCannotHold) {
    const std::pair<std::int32_t, int> rows[] = {{0x424, 0}, {0x429, 1}, {0x41E, 7}, {0x5D5, 7}};
    InterfaceState& ui = TheInterface();
    for (const auto& [code, option] : rows) {
        // Codes 0x41E and 0x5D5 share option 7. Without this reset the second of them would find
        // the 2 left by the first and pass without writing anything.
        ui.orderOptions[option] = InterfaceState::kSummaryUnset;
        recorder.orders.clear();
        Click(Group(code, 2));
        EXPECT_EQ(ui.orderOptions[option], 2) << code;
        // Two bits hold 0 to 3, so -1 and 4 are the nearest values outside. The single recorded
        // order below shows that a stray value re-issues nothing either.
        for (std::int32_t stray : {-1, 4}) Click(Group(code, stray));
        EXPECT_EQ(ui.orderOptions[option], 2) << code;
        EXPECT_EQ(recorder.orders.size(), 1u) << code;
    }
}

TEST_F(UnitSelectionActionsTest, OptionBitSetsItsTargetCategoryWithTheEditedBit) {
    InterfaceState& ui = TheInterface();
    // The udef is a bit number: 3 gives 1 << 3 = 0x8, and the edited bit 0x40 comes with it, which
    // makes 0x48. Switching the box off removes 0x8 and leaves 0x40.
    Click(Toggle(0x41F, true, 3));
    EXPECT_EQ(ui.targetCategories, 0x48u);
    EXPECT_EQ(ui.targetCategoriesChanged, 0x48u);
    Click(Toggle(0x41F, false, 3));
    EXPECT_EQ(ui.targetCategories, 0x40u);
    EXPECT_EQ(recorder.orders.size(), 2u);
    Click(Toggle(0x41F, true, 40));  // no such bit
    EXPECT_EQ(ui.targetCategories, 0x40u);
}

TEST_F(UnitSelectionActionsTest, KeepingDefaultsAppliesThemToEveryUnitOnlyWithUdefZero) {
    // Gives the command for existing units something to act on; with udef 0 its code appears once,
    // ahead of the one for the defaults.
    NewUnit();
    InterfaceState& ui = TheInterface();
    ui.orderFlags = 0x800;
    Click(Toggle(0x423, false, 1));
    EXPECT_EQ(QueuedCodes(), (std::vector<std::uint32_t>{CMD_SET_DEFAULT_UNIT_OPTIONS}));
    ClearCommandList(world().commandQueue);
    // Set again so that the second click starts from the same setting, whatever the first one left
    // behind.
    ui.orderFlags = 0x800;
    Click(Toggle(0x423, false, 0));
    EXPECT_EQ(QueuedCodes(), (std::vector<std::uint32_t>{CMD_SET_UNIT_OPTION_WORD, CMD_SET_DEFAULT_UNIT_OPTIONS}));
}

TEST_F(UnitSelectionActionsTest, RevealToggleFlips) {
    // The field starts at 0 from SetUp, so two clicks on the same box must read 1 and then 0.
    HapObject* o = Toggle(0x422, false);
    Click(o);
    EXPECT_EQ(TheInterface().orderFlagsShown, 1);
    Click(o);
    EXPECT_EQ(TheInterface().orderFlagsShown, 0);
}

// ---- Group buttons ----

TEST_F(UnitSelectionActionsTest, GroupButtonsMakeJoinAndRecallGroups) {
    Unit* a = NewUnit();
    Unit* b = NewUnit();
    Unit* old = NewUnit();
    Unit* air = NewUnit(kAirClass);
    // Put into group 4 by hand, so that the first click has a member to push out. That is the
    // difference between 0x484, which replaces the group, and 0x485, which adds to it.
    old->group = 4;
    Select({a, b});
    Click(Toggle(0x484, false, 4));  // the selection becomes group 4: the old member leaves
    EXPECT_EQ(a->group, 4);
    EXPECT_EQ(b->group, 4);
    EXPECT_EQ(old->group, 0);
    Select({air});
    Click(Toggle(0x485, false, 4));  // joins, the group keeps the others
    EXPECT_EQ(a->group, 4);
    EXPECT_EQ(air->group, 4);

    Click(Toggle(0x482, false, 4));
    // The selection was the air unit alone, so this shows that 0x482 replaces it with all three
    // members of group 4.
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (std::vector<std::uint32_t>{a->unitId, b->unitId, air->unitId}));
    EXPECT_EQ(TheGameUi().selectionActive, 1);
    old->group = 5;
    Click(Toggle(0x483, false, 5));  // added while a selection is active
    // Group 5 has one member, which joins the three already selected: 3 + 1 = 4.
    EXPECT_EQ(Ids(TheInterface().selectedUnits).size(), 4u);
}

// ---- Orders to a list's units ----

TEST_F(UnitSelectionActionsTest, ListOrdersNeedTheirListAndTheirCarrier) {
    Unit* a = NewUnit();
    Unit* carrier = NewUnit();
    InterfaceState& ui = TheInterface();
    // The list exists and has a ticked row, but the buttons look for it through sourceUnitList, so
    // nothing may be queued until its word is stored there.
    OBLISTBOX* defence = UnitList(0x4A8, {{Word(a), true}});
    for (std::int32_t code : {0x4A8, 0x4A9, 0x4AA, 0x402}) {
        Click(Toggle(code, false));
        EXPECT_TRUE(QueuedCodes().empty()) << code << ": no defence list registered";
    }
    ui.sourceUnitList = ListWord(defence);
    Click(Toggle(0x4A8, false));
    // One ticked unit yields these three commands, and their order in the queue is part of what is
    // checked.
    EXPECT_EQ(QueuedCodes(), (std::vector<std::uint32_t>{CMD_ADD_UNIT_MISSION_COUNT, CMD_SET_UNIT_ORDER_FLAGS,
                                                         CMD_ADD_UNIT_ORDER_BITS}));
    ClearCommandList(world().commandQueue);

    // Boarding a carrier: none without the unit operand; with it, the target first.
    Click(Toggle(0x4AB, false));
    EXPECT_TRUE(QueuedCodes().empty());
    ui.panelUnit = UnitInterfaceWord(carrier);
    // The 8 in the second context entry goes with panelUnit, set just above: together they supply
    // the carrier as the unit operand.
    HapObject* board = AddObject({.type = kBoxType, .xc = {0, 8, 0, 0}, .action = 0x4AC});
    Click(board);
    // An ASSERT and not an EXPECT, because front() on an empty vector below would be undefined
    // behaviour.
    ASSERT_FALSE(QueuedCodes().empty());
    EXPECT_EQ(QueuedCodes().front(), std::uint32_t(CMD_SET_UNIT_TARGET));
    ClearCommandList(world().commandQueue);

    // The slot's list: a unit that waits for no transport is told to leave its carrier; one
    // marked for a transport by the orders above has them cancelled.
    Unit* b = NewUnit();
    OBLISTBOX* slotList = UnitList(0x4AD, {{Word(b), true}, {Word(a), false}}, 12);
    Click(AddObject({.type = kBoxType, .xc = {0, 0, 0, 12}, .action = 0x4AD}));
    EXPECT_TRUE(QueuedCodes().empty()) << "no list registered for the slot";
    // The index 12 is the slot in the fourth context entry of both the list and the buttons.
    ui.panelList[12] = ListWord(slotList);
    Click(AddObject({.type = kBoxType, .xc = {0, 0, 0, 12}, .action = 0x4B9}));
    EXPECT_EQ(QueuedCodes(), (std::vector<std::uint32_t>{CMD_ADD_UNIT_MISSION_COUNT, CMD_ADD_UNIT_ORDER_BITS}));
    ClearCommandList(world().commandQueue);
    // Moves the tick from b to a. The queue was emptied since a was given its transport orders, so
    // the cancel expected below rests on the mark left on the unit itself and not on a queued
    // command.
    slotList->ClearSelection();
    slotList->SelectRowById(Word(a), false, false, false);
    Click(AddObject({.type = kBoxType, .xc = {0, 0, 0, 12}, .action = 0x4AD}));
    EXPECT_EQ(QueuedCodes(), (std::vector<std::uint32_t>{CMD_CANCEL_UNIT_ORDERS}));
}

// ---- The order list's choice ----

TEST_F(UnitSelectionActionsTest, ChangingTheOrderListSetsTheChoiceOrTheDefault) {
    TheOptions().unitorderdefault = 12;
    // Three kinds of row: 9 and 12 are orders, 300 lies outside the order table. Slot 20 is where
    // the choice is noted in panelSelection.
    OBLISTBOX* list = UnitList(0x41A, {{9, true}, {12, false}, {300, false}}, 20);
    GameUi& gameUi = TheGameUi();
    Change(list);
    EXPECT_EQ(gameUi.chosenOrder, 9);
    EXPECT_EQ(TheInterface().panelSelection[20], 9);

    list->ClearSelection();
    Change(list);
    EXPECT_EQ(gameUi.chosenOrder, 12);
    // The default becomes the chosen order, but the slot records only what was picked in the list,
    // hence 0 here against 12 above.
    EXPECT_EQ(TheInterface().panelSelection[20], 0);

    TheOptions().unitorderdefault = 1000;  // a default outside the table is none
    Change(list);
    EXPECT_EQ(gameUi.chosenOrder, 0);

    // The step before left 0, so a value other than 0 is needed to show that the choice stays.
    // This differs from the lists of 0x54E and 0xA12, where a row outside the table sets the
    // choice to 0.
    gameUi.chosenOrder = 9;
    list->SelectRowById(300, false, false, false);  // a row outside the order table changes nothing
    Change(list);
    EXPECT_EQ(gameUi.chosenOrder, 9);
    // The same action code on a plain box: the body must check the object's type before it reads
    // rows.
    Change(Toggle(0x41A, true));  // no list box
    EXPECT_EQ(gameUi.chosenOrder, 9);
}

TEST_F(UnitSelectionActionsTest, DoubleClickedOrderIsGivenOnlyWhenItAsksOrTheOrderLineWaits) {
    Unit* a = NewUnit();
    OBLISTBOX* list = UnitList(0x41A, {{9, true}, {0, false}});
    GameUi& gameUi = TheGameUi();
    Select({a});
    // With hexValue 0 and no order waiting for its target, the double-click only chooses order 9:
    // nothing is sent and the selection stays.
    DoubleClick(list);
    EXPECT_EQ(gameUi.chosenOrder, 9);
    EXPECT_TRUE(recorder.orders.empty());
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (std::vector<std::uint32_t>{a->unitId}));

    // The bit 0x4 in the order's row is enough to have the order given at once, with hex 0, after
    // which the selection is empty.
    world().orderRows[9].hexValue = 0x4;
    DoubleClick(list);
    EXPECT_EQ(recorder.orders, (std::vector<std::string>{"order 9 hex 0"}));
    EXPECT_TRUE(TheInterface().selectedUnits.IsEmpty());

    world().orderRows[9].hexValue = 0;
    recorder.orders.clear();
    // The selection has to be filled again because giving the order emptied it. With hexValue back
    // at 0, only targetOrderPending can cause the next order.
    Select({a});
    gameUi.targetOrderPending = 1;
    DoubleClick(list);
    EXPECT_EQ(recorder.orders.size(), 1u);

    // An arbitrary earlier choice, there to show that row 0 does not overwrite it.
    gameUi.chosenOrder = 5;
    list->SelectRowById(0, false, false, true);
    DoubleClick(list);
    EXPECT_EQ(gameUi.chosenOrder, 5) << "order 0 gives nothing";
}

// ---- The unit-class pop-up from a unit list ----

TEST_F(UnitSelectionActionsTest, DoubleClickedUnitRowOpensItsClassInSlotEight) {
    Unit* a = NewUnit(kAirClass);
    InterfaceState& ui = TheInterface();
    for (std::int32_t code : {0x3A6, 0x3A7, 0x446, 0x664}) {
        // A marker that is no class used here. It is set anew for each code because the last
        // double-click of the round overwrites it with the unit's class.
        ui.panelSelection[8] = 77;
        // No row is on at first, so the first double-click covers a list without a choice: it
        // opens nothing yet still refreshes.
        OBLISTBOX* list = UnitList(code, {{Word(a), false}, {5, false}});
        EventRecord none = DoubleClick(list);
        EXPECT_TRUE(none.opened.empty()) << code;
        EXPECT_TRUE(none.refreshed) << code;
        list->SelectRowById(5, false, false, false);  // a row that names no unit
        EXPECT_TRUE(DoubleClick(list).opened.empty()) << code;
        EXPECT_EQ(ui.panelSelection[8], 77) << code;
        list->SelectRowById(Word(a), false, false, false);
        EXPECT_EQ(DoubleClick(list).opened, (std::vector<std::string>{"POP_UNIT"})) << code;
        EXPECT_EQ(ui.panelSelection[8], kAirClass) << code;
        // The screen is opened with its mode and udef left at kKeepCurrent, so slot 8 of
        // panelSelection is what carries the class to the pop-up.
        EXPECT_EQ(Services().opened.back().mode, kKeepCurrent) << code;
        EXPECT_EQ(Services().opened.back().udef, kKeepCurrent) << code;
    }
}

// ---- The selection from list rows ----

TEST_F(UnitSelectionActionsTest, TickedRowsBecomeTheSelectionAndCtrlKeepsThePopupOpenForOneRow) {
    Unit* a = NewUnit();
    Unit* b = NewUnit();
    Unit* c = NewUnit();
    struct Case {
        const char* what;
        bool allRow;
        bool ctrl;
        std::vector<std::uint32_t> selected;
        bool closes;
    };
    // CTRL keeps the pop-up open only when a single row was picked; the all row closes it even
    // with CTRL held.
    const Case cases[] = {
        {"one row", false, false, {b->unitId}, true},
        {"one row with CTRL", false, true, {b->unitId}, false},
        {"the all row with CTRL", true, true, {a->unitId, b->unitId, c->unitId}, true},
    };
    for (const Case& k : cases) {
        ClearSelectionState();
        GameScreen& popup = NewScreen(0, 0, SF::bpopupmenu);
        // Exactly one row is on in each case: the all row, which is not checkable, or the row of
        // b.
        OBLISTBOX* list = UnitList(0x786, {{-1, k.allRow, false}, {Word(a), false}, {Word(b), !k.allRow}, {Word(c), false}},
                                   0, &popup);
        Services().ctrl = k.ctrl;
        EventRecord r = Click(list);
        EXPECT_EQ(Ids(TheInterface().selectedUnits), k.selected) << k.what;
        EXPECT_EQ(SelectedFlagIds(), k.selected) << k.what;
        EXPECT_EQ(r.closed.size(), k.closes ? 1u : 0u) << k.what;
    }
    Services().ctrl = false;
}

TEST_F(UnitSelectionActionsTest, AddButtonsAddTheRegisteredListsRows) {
    Unit* a = NewUnit();
    Unit* b = NewUnit();
    InterfaceState& ui = TheInterface();
    OBLISTBOX* panel = UnitList(0x7B8, {{Word(a), true}, {Word(b), false}});
    Click(Toggle(0x7B8, false));
    EXPECT_TRUE(ui.selectedUnits.IsEmpty()) << "no units panel list registered";
    ui.unitsPanelList = ListWord(panel);
    Click(Toggle(0x7B8, false));
    EXPECT_EQ(Ids(ui.selectedUnits), (std::vector<std::uint32_t>{a->unitId}));
    // Adding a moved the tick to b, which is why the 0x7BA click below can add b without the test
    // ticking it.
    EXPECT_EQ(panel->GetValue(), Word(b)) << "the list moves on to the next row";
    // The same list is registered a second time, as the build panel's, since 0x7BA reads that word
    // and not unitsPanelList.
    ui.buildPanelList = ListWord(panel);
    Click(Toggle(0x7BA, false));
    EXPECT_EQ(Ids(ui.selectedUnits), (std::vector<std::uint32_t>{a->unitId, b->unitId}));
}

TEST_F(UnitSelectionActionsTest, ChangedListSelectsItsRowsWithItsCheckableRowsAsThePool) {
    Unit* a = NewUnit();
    Unit* b = NewUnit();
    Unit* c = NewUnit();
    InterfaceState& ui = TheInterface();
    // Row 3 names no unit and is not checkable. It is ticked last, so it is the list's value,
    // while the selection comes from the ticked rows of b and c and the pool from all three
    // checkable rows.
    OBLISTBOX* list = UnitList(0x7DA, {{Word(a), false}, {Word(b), true}, {Word(c), true}, {3, true, false}}, 30);
    Change(list);
    EXPECT_EQ(Ids(ui.selectedUnits), (std::vector<std::uint32_t>{b->unitId, c->unitId}));
    EXPECT_EQ(Ids(ui.selectionCandidates), (std::vector<std::uint32_t>{a->unitId, b->unitId, c->unitId}));
    EXPECT_EQ(SelectedFlagIds(), (std::vector<std::uint32_t>{b->unitId, c->unitId}));
    EXPECT_EQ(TheGameUi().selectionActive, 1);
    EXPECT_EQ(recorder.departments, (std::vector<std::int32_t>{InterfaceState::kUnitsDepartment}));
    // The selected value is a group row: the panels show the selection's first unit.
    EXPECT_EQ(ui.panelUnit, UnitInterfaceWord(b));
    EXPECT_EQ(ui.panelSelection[30], 3);

    // Emptied while the pool is empty: the selection ends.
    list->ClearSelection();
    ui.selectionCandidates.FreeAll();
    Change(list);
    EXPECT_EQ(TheGameUi().selectionActive, 0);
    EXPECT_EQ(ui.panelUnit, 0u);
}

TEST_F(UnitSelectionActionsTest, MovementFilterRebuildsTheSelectionFromThePanelList) {
    Unit* land = NewUnit();
    Unit* air = NewUnit(kAirClass);
    Unit* foreign = NewUnit(kLandClass, 2);
    Unit* dead = NewUnit();
    dead->classId = 0;
    InterfaceState& ui = TheInterface();
    // No row is ticked: the filter goes through all the list's rows, not just the chosen ones.
    OBLISTBOX* panel = UnitList(0, {{Word(land), false}, {Word(air), false}, {Word(foreign), false}, {Word(dead), false}});
    ui.unitsPanelList = ListWord(panel);
    struct Case {
        std::int32_t value;
        std::vector<std::uint32_t> kept;
    };
    // Value 1 keeps both movement types, 2 the land unit, 3 the air unit; 0 and 4 keep none. The
    // foreign unit and the one with class 0 drop out under each value.
    const Case cases[] = {{0, {}}, {1, {land->unitId, air->unitId}}, {2, {land->unitId}}, {3, {air->unitId}}, {4, {}}};
    for (const Case& k : cases) {
        Change(Group(0x852, k.value));
        EXPECT_EQ(Ids(ui.selectedUnits), k.kept) << k.value;
        EXPECT_EQ(SelectedFlagIds(), k.kept) << k.value;
        // The pool holds all four units whatever the filter keeps, the foreign and the dead one
        // included, so a later filter value can start from the full list.
        EXPECT_EQ(Ids(ui.selectionCandidates).size(), 4u) << k.value;
    }
    // A click on a plain button runs the same filter with its obUdef.
    Click(Toggle(0x852, false, 3));
    EXPECT_EQ(Ids(ui.selectedUnits), (std::vector<std::uint32_t>{air->unitId}));
}

// ---- Unit groups ----

TEST_F(UnitSelectionActionsTest, ContextGroupIsSelectedOrDissolved) {
    Unit* a = NewUnit();
    Unit* b = NewUnit();
    a->group = b->group = 6;
    InterfaceState& ui = TheInterface();
    HapObject* select = AddObject({.type = kBoxType, .xc = {0, 0, 0, 40}, .action = 0x764});
    Click(select);
    // Units without a group carry group number 0, so treating 0 as a group would select every
    // ungrouped unit.
    EXPECT_TRUE(ui.selectedUnits.IsEmpty()) << "group 0 selects nothing";
    ui.panelSelection[40] = 6;
    Click(select);
    EXPECT_EQ(Ids(ui.selectedUnits), (std::vector<std::uint32_t>{a->unitId, b->unitId}));
    // Selecting leaves the slot alone, and the 0x765 click below needs it to find the group it
    // dissolves.
    EXPECT_EQ(ui.panelSelection[40], 6);
    Click(AddObject({.type = kBoxType, .xc = {0, 0, 0, 40}, .action = 0x765}));
    EXPECT_EQ(a->group, 0);
    EXPECT_EQ(b->group, 0);
}

TEST_F(UnitSelectionActionsTest, FormedGroupTakesTheFirstFreeNumber) {
    struct Case {
        const char* what;
        bool keepTen;
        std::vector<int> inUse;
        int expected;
    };
    std::vector<int> allUpTo97;
    for (int g = 1; g <= 97; ++g) allUpTo97.push_back(g);
    // With the ten kept, 1 to 10 are passed over and 11 and 12 are taken, so 13 is next. Without
    // that option the search starts at 1, and with 1 to 97 taken it ends at 98.
    const Case cases[] = {
        {"ten kept, 11 and 12 in use", true, {11, 12}, 13},
        {"none in use", false, {}, 1},
        {"every number to 97 in use", false, allUpTo97, 98},
    };
    for (const Case& k : cases) {
        // Units of earlier cases stay in the world, so their group numbers are cleared or they
        // would count as in use.
        for (Unit* u : world().units) u->group = 0;
        for (int g : k.inUse) NewUnit()->group = std::uint8_t(g);
        // Set or cleared explicitly for each case, because the option outlives the loop round that
        // set it.
        if (k.keepTen) TheOptions().miscFlags |= Options::MiscFlag::bbattlegroupten;
        else TheOptions().miscFlags &= ~Options::MiscFlag::bbattlegroupten;
        Unit* a = NewUnit();
        Unit* b = NewUnit();
        Select({a, b});
        Click(Toggle(0x767, false));
        EXPECT_EQ(a->group, k.expected) << k.what;
        EXPECT_EQ(b->group, k.expected) << k.what;
        // The selection still holds a and b, and this click takes the selected units out of their
        // group.
        Click(Toggle(0x768, false));
        EXPECT_EQ(a->group, 0) << k.what;
    }
}

TEST_F(UnitSelectionActionsTest, RenamePopupNamesItsGroupOrOnlyClosesWithoutOne) {
    InterfaceState& ui = TheInterface();
    ui.SetRenameText("Northern army");
    struct Case {
        std::int32_t mode;
        std::int32_t code;
        std::int32_t udef;
        const char* name;  // of group 5 afterwards; null the default label
    };
    // The order of the rows matters. The second removes the name, so the third must write it anew,
    // and the last three, whose modes name no group, must leave that name as it is.
    const Case cases[] = {
        {5, 0x76A, 0, "Northern army"}, {5, 0x76B, 1, nullptr}, {5, 0x76B, 0, "Northern army"},
        {0, 0x76A, 0, "Northern army"}, {300, 0x76A, 1, "Northern army"}, {-4, 0x76A, 1, "Northern army"},
    };
    for (const Case& k : cases) {
        GameScreen& popup = NewScreen(k.mode, 0, SF::bpopupmenu);
        EventRecord r = Click(AddObject({.type = kBoxType, .udef = k.udef, .action = k.code}, &popup));
        // Comparing the whole list catches a pop-up that is closed twice as well as one that stays
        // open.
        EXPECT_EQ(r.closed, (std::vector<HapScreen*>{&popup})) << k.mode << " closes once";
        const char* name = StrGet(ui.unitGroups[5].name);
        if (k.name) EXPECT_STREQ(name, k.name) << k.mode;
        else EXPECT_FALSE(bool(ui.unitGroups[5].name)) << k.mode;
    }
    // The case with mode 0 must not have named group 0 either.
    EXPECT_FALSE(bool(ui.unitGroups[0].name));
}

// ---- The codes are the game's ----

TEST_F(UnitSelectionActionsTest, EveryCodeHasItsBodyInTheGamesTables) {
    // Built by the game's own registration and not taken from the fixture, whose tables are filled
    // by two families in SetUp. This way a family left out of RegisterActionFamilies is noticed.
    ActionTables game;
    RegisterActionFamilies(game);
    ASSERT_TRUE(ActionTablesAreSound(game, nullptr));
    const std::vector<std::int32_t> clicks = {0x402, 0x41B, 0x41C, 0x41D, 0x41E, 0x41F, 0x422, 0x423, 0x424, 0x429,
                                              0x482, 0x483, 0x484, 0x485, 0x4A8, 0x4A9, 0x4AA, 0x4AB, 0x4AC, 0x4AD,
                                              0x4B9, 0x4DD, 0x5D5, 0x764, 0x765, 0x767, 0x768, 0x76A, 0x76B, 0x786,
                                              0x7B8, 0x7BA, 0x852};
    for (std::int32_t code : clicks) EXPECT_TRUE(game.click.Find(code)) << std::hex << code;
    // Codes 0x852 and 0x76A are also among the clicks above: the same code may have a body in more
    // than one table.
    for (std::int32_t code : {0x41A, 0x7DA, 0x852, 0x76A}) EXPECT_TRUE(game.change.Find(code)) << std::hex << code;
    for (std::int32_t code : {0x3A6, 0x3A7, 0x41A, 0x446, 0x664}) EXPECT_TRUE(game.doubleClick.Find(code)) << std::hex << code;
}

}  // namespace
}  // namespace vt::test
