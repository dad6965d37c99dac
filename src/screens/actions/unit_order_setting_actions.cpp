// The standing order settings of the unit selection (check boxes and choices that become the
// selected units' order flags and two-bit options, kept as the region's defaults), the unit group
// buttons, orders given to every unit of a unit list, the reserve activation of a list, the order
// chosen from an order list and the unit-class pop-up opened from a unit list.
//
// Every change of the game goes out as game commands through the selection and list routines of
// the interface (screens/unit_selection.cpp, unit_actions.cpp, unit_group.cpp); what the bodies
// change directly is interface state: the summary, the groups, the chosen order, the context slots.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/unit_action_support.h"
#include "screens/display/list_code_support.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_actions.h"
#include "screens/unit_group.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt {

namespace {

// Bit of an order row's menu mask: a double-click in an order list gives that order at once.
constexpr std::uint32_t kOrderGivenOnDoubleClick = 0x4;
// The context slot whose first value names the class the unit-class pop-up shows.

// v: the object's value (a group's chosen member).
std::int32_t ObjectValue(const ActionContext& c) { return c.object->GetValue(); }

// An order-table index as a list row, a value or an option gives it: 0..255, else none (-1).
std::int32_t OrderIndexOrNone(std::int32_t value) { return value >= 0 && value < kOrderRows ? value : -1; }

// The order a list shows when it has no choice: the option's, when it names an entry of the table.
std::int32_t DefaultOrder() {
    const std::int32_t order = OrderIndexOrNone(TheOptions().unitorderdefault);
    return order < 0 ? 0 : order;
}

// ---- Order settings of the selection ----

template <std::uint32_t kFlag>
void SetSelectionOrderFlag(ActionContext& c) {
    TheInterface().SetSelectionOrderField(0, std::int32_t(kFlag), std::int32_t(c.ObjectSelectedWord()));
}

// A two-bit option takes 0..3; a group with no member chosen (or a layout's stray value) leaves
// the summary as it is, so no unit is sent a value it cannot hold.
template <std::int32_t kOption>
void SetSelectionOrderOption(ActionContext& c) {
    const std::int32_t value = ObjectValue(c);
    if (value < 0 || value > 3) return;
    TheInterface().SetSelectionOrderField(1, kOption, value);
}

// The option bit obUdef of the second flag word (the target categories).
void SetSelectionOptionBit(ActionContext& c) { TheInterface().SetSelectionTargetCategory(c.object->obUdef, std::int32_t(c.ObjectSelectedWord())); }

// obUdef 0 first gives every unit of the player the summarized settings; then, for every obUdef,
// the settings become the region's defaults.
void KeepOrderSettingsAsDefaults(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    if (c.object->obUdef == 0) ui.ApplyOrderSettingsToAllUnits();
    ui.SaveRegionOrderDefaults();
}

void FlipOrderFlagsShown(ActionContext&) {
    std::uint8_t& shown = TheInterface().orderFlagsShown;
    shown = shown == 0 ? 1 : 0;
}

// ---- Unit groups (obUdef the group number) ----

template <std::int32_t kAdd>
void SelectGroupByNumber(ActionContext& c) {
    TheInterface().SelectGroup(c.object->obUdef, kAdd);
}

template <std::int32_t kKeep>
void MakeSelectionGroup(ActionContext& c) {
    AssignSelectionToGroup(c.object->obUdef, kKeep);
}

// ---- Orders to the units of a list ----

// How the transport codes treat their list's rows.
struct TransportMission {
    bool slotList;      // the list of the event's context slot, else the defence department's
    bool allCheckable;  // every checkable row, else the selected rows
    bool toCarrier;     // board the unit operand
    bool attach;
    bool addOne;
};

template <TransportMission kMission>
void GiveListTransportMission(ActionContext& c) {
    OBLISTBOX* list = kMission.slotList ? c.slotList : ListBoxOfWord(TheInterface().sourceUnitList);
    if (!list) return;
    const Unit* carrier = nullptr;
    if (kMission.toCarrier) {
        // Boarding a carrier that is gone would send the units to wait for any transport instead:
        // without the carrier nothing is ordered.
        carrier = c.UnitOperand();
        if (!carrier) return;
    }
    PostRowTransportOrders(*list, kMission.allCheckable ? 1 : 0, carrier, kMission.attach ? 1 : 0,
                           kMission.addOne ? 1 : 0, 0);
}

void ActivateListedReserveUnits(ActionContext&) {
    if (OBLISTBOX* list = ListBoxOfWord(TheInterface().buildPanelList)) ActivateRowUnits(*list, 1);
}

// ---- The order chosen in an order list ----

// The list's selected order: its row id, 0 without a row (or on an object that is no list), -1
// for an id outside the order table.
std::int32_t ChosenListOrder(const ActionContext& c) {
    if (!c.listObject) return 0;
    const std::int32_t id = c.listObject->GetValue();
    return id == 0 ? 0 : OrderIndexOrNone(id);
}

void ChooseOrder(ActionContext& c) {
    if (!c.listObject) return;
    const std::int32_t order = ChosenListOrder(c);
    if (order < 0) return;
    if (order != 0) {
        TheGameUi().chosenOrder = order;
        c.context0 = order;
    } else {
        c.context0 = 0;
        TheGameUi().chosenOrder = DefaultOrder();
    }
}

// A double-click chooses the order and gives it at once when the order asks for that or the
// target-order line is waiting for one.
void ChooseAndGiveOrder(ActionContext& c) {
    const std::int32_t order = ChosenListOrder(c);
    if (order <= 0) return;
    GameUi& gameUi = TheGameUi();
    gameUi.chosenOrder = order;
    const bool immediate = (TheWorld().orderRows[order].MenuMask() & kOrderGivenOnDoubleClick) != 0;
    if (gameUi.targetOrderPending || immediate) TheInterface().OrderSelectionAtHoveredHex(order, 0);
}

// ---- The unit-class pop-up from a unit list ----

void OpenUnitClassOfRowUnit(ActionContext& c) {
    if (!c.listObject) return;
    const HapObject* row = c.listObject->NextSelectedRow(nullptr);
    if (!row) return;
    const Unit* unit = ResolveUnitWord(std::uint32_t(row->obUdef));
    if (!unit) return;
    OpenClassPopup("POP_UNIT", std::int32_t(unit->classId));
}

}  // namespace

void RegisterUnitOrderSettingActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x402, ActivateListedReserveUnits);
    click.Register(0x41B, SetSelectionOrderFlag<0x800>);
    click.Register(0x41C, SetSelectionOrderFlag<0x4000>);
    click.Register(0x41D, SetSelectionOrderFlag<0x20000000>);
    click.Register(0x41E, SetSelectionOrderOption<7>);
    click.Register(0x41F, SetSelectionOptionBit);
    click.Register(0x422, FlipOrderFlagsShown);
    click.Register(0x423, KeepOrderSettingsAsDefaults);
    click.Register(0x424, SetSelectionOrderOption<0>);
    click.Register(0x429, SetSelectionOrderOption<1>);
    click.Register(0x482, SelectGroupByNumber<0>);
    click.Register(0x483, SelectGroupByNumber<1>);
    click.Register(0x484, MakeSelectionGroup<0>);
    click.Register(0x485, MakeSelectionGroup<1>);
    click.Register(0x4A8, GiveListTransportMission<TransportMission{false, false, false, true, true}>);
    click.Register(0x4A9, GiveListTransportMission<TransportMission{false, false, false, true, false}>);
    click.Register(0x4AA, GiveListTransportMission<TransportMission{false, true, false, true, false}>);
    click.Register(0x4AB, GiveListTransportMission<TransportMission{false, false, true, true, true}>);
    click.Register(0x4AC, GiveListTransportMission<TransportMission{false, false, true, true, false}>);
    click.Register(0x4AD, GiveListTransportMission<TransportMission{true, false, false, false, false}>);
    click.Register(0x4B9, GiveListTransportMission<TransportMission{true, false, false, false, true}>);
    click.Register(0x4DD, SetSelectionOrderFlag<0x10000>);
    click.Register(0x5D5, SetSelectionOrderOption<7>);

    tables.change.Register(0x41A, ChooseOrder);

    ActionTable& doubleClick = tables.doubleClick;
    doubleClick.Register(0x3A6, OpenUnitClassOfRowUnit);
    doubleClick.Register(0x3A7, OpenUnitClassOfRowUnit);
    doubleClick.Register(0x41A, ChooseAndGiveOrder);
    doubleClick.Register(0x446, OpenUnitClassOfRowUnit);
    doubleClick.Register(0x664, OpenUnitClassOfRowUnit);
}

}  // namespace vt
