// The unit panels' and order menus' unit actions: orders cancelled, unit options and order
// settings of the selection, missions to the units of a list or to the selection, a unit put into
// the selection, the order chosen for the map's order mode, unit designs marked favourite or
// excluded, and the unit-class and missile pop-ups opened from a list. Orders are game commands;
// the selection, the order choice and the pop-ups are interface state.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/unit_action_support.h"
#include "screens/departments.h"
#include "screens/display/list_code_support.h"
#include "screens/events/action_context.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_actions.h"
#include "sim/game_command.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"

namespace vt {

namespace {

// Missions the list buttons send (rows of the orders table), and the mission of the selection's
// button when its object names none.
constexpr std::int32_t kListMissionA = 40;
constexpr std::int32_t kListMissionB = 39;
constexpr std::int32_t kReturnMission = 250;
// The order fields and flag of the order panel.
constexpr std::int32_t kOrderFieldA = 3;
constexpr std::int32_t kOrderFieldB = 8;
constexpr std::int32_t kOrderPanelFlag = 0x40000000;
// The context slot whose first value is the order 0x551 makes the choice.
constexpr std::int32_t kOrderChoiceSlot = 47;
// The value of the design marks' choice: favourite, excluded (any other clears both).
constexpr std::int32_t kChooseFavourite = 0;
constexpr std::int32_t kChooseExcluded = 2;

void CancelUnitOrders(ActionContext& c) {
    if (const Unit* unit = LiveUnitOperand(c)) PostUnitCommand(CMD_CANCEL_UNIT_ORDERS, unit->unitId);
}

void SetLaunchOption(ActionContext& c) {
    if (const Unit* unit = LiveUnitOperand(c))
        PostUnitCommand(CMD_SET_UNIT_OPTION_BITS, unit->unitId, kLaunchOption, c.ObjectSelected() ? 1u : 0u);
}

// 0x50B: every checkable row of the slot's list leaves its carrier's loading (no carrier, not
// attached): a unit waiting to board has its orders cancelled.
void UnloadSlotListRows(ActionContext& c) {
    if (c.slotList) PostRowTransportOrders(*c.slotList, 1, nullptr, 0, 0, 0);
}

void PostMissionToPanelRows(std::int32_t mission) {
    if (OBLISTBOX* list = ListBoxOfWord(TheInterface().unitsPanelList)) OrderRowUnitsToHex(*list, mission, 0);
}
void PostMissionAToPanelRows(ActionContext&) { PostMissionToPanelRows(kListMissionA); }
void PostMissionBToPanelRows(ActionContext&) { PostMissionToPanelRows(kListMissionB); }
void PostReturnMissionToPanelRows(ActionContext&) { PostMissionToPanelRows(kReturnMission); }

// 0x672: the selection given the object's mission (250 when it names none) where it stands; the
// selection is emptied either way. An obUdef outside the orders table gives no order.
void OrderSelectionInPlace(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    const std::int32_t mission = c.object->obUdef != 0 ? c.object->obUdef : kReturnMission;
    if (IsOrderIndex(mission)) ui.OrderSelectionToHex(mission, 0, 0, 0, 0, 0);
    ui.ClearSelection();
}

// 0x5C7: the selection ordered with the value's order, by way of the target pop-up when the
// order needs a target.
void OrderSelectionWithValue(ActionContext& c) {
    if (c.value != 0 && IsOrderIndex(c.value)) TheInterface().OrderSelectionAtHoveredHex(c.value, 0);
}

void SetOrderFieldA(ActionContext& c) { TheInterface().SetSelectionOrderField(1, kOrderFieldA, c.object->GetValue()); }
void SetOrderFieldB(ActionContext& c) { TheInterface().SetSelectionOrderField(1, kOrderFieldB, c.object->GetValue()); }
void SetOrderPanelFlag(ActionContext& c) {
    TheInterface().SetSelectionOrderField(0, kOrderPanelFlag, c.ObjectSelected() ? 1 : 0);
}

// 0x551: the unit alone becomes the selection (the units panel stays as it is), and the order
// of context slot 47 the choice.
void SelectUnitWithSlotOrder(ActionContext& c) {
    CancelMapActionAndTextEntry();
    InterfaceState& ui = TheInterface();
    if (Unit* unit = LiveUnitOperand(c)) ui.AddUnitToSelection(*unit, 1, 0);
    const std::int32_t order = ui.panelSelection[kOrderChoiceSlot];
    if (IsOrderIndex(order)) TheGameUi().chosenOrder = order;
}

void AddUnitAndOpenPanel(ActionContext& c) {
    if (Unit* unit = LiveUnitOperand(c)) TheInterface().AddUnitToSelection(*unit, 0, 1);
}

// OnChange 0x54E (and 0xA12): the chosen row's order is the choice; no row, or a row that names
// no order of the table, chooses none.
void ChooseOrderRow(ActionContext& c) {
    const std::int32_t row = c.listObject ? c.listObject->GetValue() : 0;
    const std::int32_t order = IsOrderIndex(row) ? row : 0;
    TheGameUi().chosenOrder = order;
    c.context0 = order;
}

// OnChange 0x648: the chosen row's unit is the panels' unit, and its facility slot the pick.
void ChooseRowUnitAndItsFacility(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    const Unit* unit = SelectedRowUnit(c.listObject);
    ui.panelUnit = unit ? UnitInterfaceWord(unit) : 0;
    if (!unit) return;
    ui.PickFacilityOfKind(unit->facilitySlot);
    ui.pickedSlot = unit->facilitySlot;
}

// OnChange 0x6E5: the player's marks of the class that the opener's context slot holds. The
// screen's mode names the object that opened it; a mode that names no object, or a class
// outside the classes in use, changes nothing.
void MarkOpenerClass(ActionContext& c) {
    const auto* opener = static_cast<const HapObject*>(
        ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, std::uint32_t(c.screenMode)));
    if (!opener) return;
    const std::int32_t byte3 = opener->obUdefxc[3];
    const std::int32_t slot = byte3 < kContextSlots ? byte3 : kContextSlots - 1;
    const std::int32_t choice = c.object->GetValue();
    const std::uint8_t marks = choice == kChooseFavourite  ? UnitClass::kMarkFavourite
                               : choice == kChooseExcluded ? UnitClass::kMarkExcluded
                                                           : 0;
    SetUnitClassUserMarks(TheInterface().panelSelection[slot], marks);
}

// ---- Double-clicks on unit lists ----

void CentreAndShowRowClass(ActionContext& c) {
    if (Unit* unit = SelectedRowUnit(c.listObject)) {
        CentreMapOnUnit(*unit, false);
        OpenClassPopup("POP_UNIT", unit->classId);
    }
}

void ShowRowIdClass(ActionContext& c) {
    const std::int32_t id = c.listObject ? c.listObject->GetValue() : 0;
    if (id != 0) OpenClassPopup("POP_UNIT", id);
}

// 0x69D: a covert unit's class stays unshown.
void CentreAndShowRowClassUnlessCovert(ActionContext& c) {
    if (Unit* unit = SelectedRowUnit(c.listObject)) {
        CentreMapOnUnit(*unit, false);
        if (!(unit->unitFlags & kUnitCovert)) OpenClassPopup("POP_UNIT", unit->classId);
    }
}

void CentreAndSelectRowUnit(ActionContext& c) {
    if (Unit* unit = SelectedRowUnit(c.listObject)) {
        CentreMapOnUnit(*unit, false);
        TheInterface().AddUnitToSelection(*unit, 1, 1);
    }
}

void ShowRowIdMissile(ActionContext& c) {
    const std::int32_t id = c.listObject ? c.listObject->GetValue() : 0;
    if (id != 0) OpenClassPopup("POP_MIS", id);
}

void ShowRowUnitMissile(ActionContext& c) {
    if (const Unit* unit = SelectedRowUnit(c.listObject)) OpenClassPopup("POP_MIS", unit->classId);
}

}  // namespace

void RegisterUnitPopupActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x50B, UnloadSlotListRows);
    click.Register(0x551, SelectUnitWithSlotOrder);
    click.Register(0x5C7, OrderSelectionWithValue);
    click.Register(0x5CB, SetOrderFieldA);
    click.Register(0x5CD, SetLaunchOption);
    click.Register(0x5D7, SetOrderFieldB);
    click.Register(0x650, CancelUnitOrders);
    click.Register(0x652, PostMissionAToPanelRows);
    click.Register(0x653, PostMissionBToPanelRows);
    click.Register(0x65B, AddUnitAndOpenPanel);
    click.Register(0x672, OrderSelectionInPlace);
    click.Register(0x68A, SetOrderPanelFlag);
    click.Register(0x6CA, PostReturnMissionToPanelRows);
    click.Register(0x6CB, PostMissionBToPanelRows);
    click.Register(0x6CC, PostMissionAToPanelRows);

    ActionTable& change = tables.change;
    change.Register(0x54E, ChooseOrderRow);
    change.Register(0x648, ChooseRowUnitAndItsFacility);
    change.Register(0x6E5, MarkOpenerClass);
    change.Register(0xA12, ChooseOrderRow);

    ActionTable& doubleClick = tables.doubleClick;
    doubleClick.Register(0x62D, CentreAndShowRowClass);
    doubleClick.Register(0x69C, ShowRowIdClass);
    doubleClick.Register(0x69D, CentreAndShowRowClassUnlessCovert);
    doubleClick.Register(0x6DC, CentreAndSelectRowUnit);
    doubleClick.Register(0x6F2, ShowRowIdMissile);
    doubleClick.Register(0x6F3, ShowRowUnitMissile);
}

}  // namespace vt
