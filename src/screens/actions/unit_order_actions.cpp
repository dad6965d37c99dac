// Orders to single units, to the rows of a unit list and to the selection from the unit panels,
// the unit pop-ups and the map's pop-up menus: cancel, target categories, option bits, missions,
// the carried missiles readied, the map's target list, and the unit-class pop-up. Every change to
// a unit is a game command; selections, map modes and pop-ups are interface state.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "regions/research.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/actions/unit_action_support.h"
#include "screens/departments.h"
#include "screens/display/list_code_support.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "screens/map_actions.h"
#include "screens/unit_actions.h"
#include "sim/game_command.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/data_tables.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

// ---- What the unit families share ----

bool IsOrderIndex(std::int32_t order) { return order >= 0 && order < kOrderRows; }

Unit* LiveUnitOfWord(std::uint32_t word) {
    Unit* unit = ResolveUnitWord(word);
    return unit && !IsDestroyed(*unit) && unit->classId != 0 ? unit : nullptr;
}

Unit* LiveUnitOperand(const ActionContext& context) { return LiveUnitOfWord(context.unitWord); }

Unit* SelectedRowUnit(const OBLISTBOX* list) {
    return list ? LiveUnitOfWord(std::uint32_t(list->GetValue())) : nullptr;
}

void PostUnitCommand(std::uint32_t code, std::uint32_t unitId, std::uint32_t a1, std::uint32_t a2) {
    PostLocalCommand(code, {unitId, a1, a2});
}

void OpenClassPopup(const char* layout, std::int32_t classId) {
    TheInterface().panelSelection[kClassPopupSlot] = classId;
    TheEventServices().OpenLayoutAt(layout, kKeepCurrent, -1, -1, kKeepCurrent, 0);
}

namespace {

// Missions and flags these controls send by number (rows of the orders table and bits of the
// units' order words).
constexpr std::int32_t kReturnMission = 250;
constexpr std::uint32_t kKeepInReserveFlag = 0x4000000;
constexpr std::uint32_t kCheckBoxOption = 0x10000;  // the option bit of the unit panel's check box
// Target categories: bit 0x80 is the check box's, 0x40 marks a mask the player set.
constexpr std::uint32_t kCheckedCategory = 0x80;
constexpr std::uint32_t kCategoriesEdited = 0x40;
// The sub-tab a placement opens in its department.
constexpr std::int32_t kPlacementSubTab = 3;
// The target list's row of "no target".
constexpr std::int32_t kNoTargetRow = -1;

std::uint32_t SelectedHexWord() { return TheWorld().simulation.selectedHex.Packed(); }

// 0x740: the map's action and the text entry end; the unit the slot holds loses its orders.
void CancelContextUnitOrders(ActionContext& c) {
    CancelMapActionAndTextEntry();
    if (const Unit* unit = LiveUnitOfWord(std::uint32_t(c.context0)))
        PostUnitCommand(CMD_CANCEL_UNIT_ORDERS, unit->unitId);
}

// 0x745: the unit's class in the unit-class pop-up.
void ShowUnitClass(ActionContext& c) {
    if (const Unit* unit = LiveUnitOperand(c)) OpenClassPopup("POP_UNIT", unit->classId);
}

// 0x774: a design project's class in the unit-class pop-up; a technology's project shows nothing.
void ShowDesignClass(ActionContext& c) {
    const ResearchProject* project = c.ProjectOperand();
    if (project && project->kind == ResearchProject::kUnitDesign) OpenClassPopup("POP_UNIT", project->item);
}

void ArmMapMarkerMode(ActionContext&) { SetMapActionMode(kActionMapMarker); }

// 0x73F: the open department's placement page, and the object's class placed on the map.
void PlaceClassOfObject(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    ui.OpenDepartment(ui.currentDepartment, kPlacementSubTab);
    ui.StartPlacement(std::uint32_t(c.object->obUdef));
}

// The selection ordered at a hex with an order a list row or a value names; 0 and words outside
// the orders table give nothing.
void OrderSelectionAt(std::int32_t order, std::uint32_t hex) {
    if (order != 0 && IsOrderIndex(order)) TheInterface().OrderSelectionAtHoveredHex(order, hex);
}

void OrderSelectionFromList(ActionContext& c) {
    if (c.listObject) OrderSelectionAt(c.listObject->GetValue(), SelectedHexWord());
}

void OrderSelectionAtSelectedHex(ActionContext& c) { OrderSelectionAt(c.value, SelectedHexWord()); }

void OrderSelectionAtViewHex(ActionContext& c) { OrderSelectionAt(c.value, TheWorld().simulation.viewHex.Packed()); }

// 0x787: the map's target list, whose screen mode is the order: the chosen row's unit is the
// target (the "no target" row gives the order without one); the selection is emptied either way.
void OrderSelectionAtTarget(ActionContext& c) {
    if (!c.listObject) return;
    InterfaceState& ui = TheInterface();
    const std::int32_t row = c.listObject->GetValue();
    if (row != 0 && IsOrderIndex(c.screenMode)) {
        const std::uint32_t target = row == kNoTargetRow ? 0 : std::uint32_t(row);
        ui.OrderSelectionToHex(c.screenMode, SelectedHexWord(), 0, target, 0, 0);
    }
    ui.ClearSelection();
}

void PostStandardMissionToSourceRows(ActionContext&) {
    if (OBLISTBOX* list = ListBoxOfWord(TheInterface().sourceUnitList)) PostRowUnitsStandardMission(*list);
}

void PostReturnMissionToPanelRows(ActionContext&) {
    if (OBLISTBOX* list = ListBoxOfWord(TheInterface().unitsPanelList)) OrderRowUnitsToHex(*list, kReturnMission, 0);
}

void SetPanelRowsFlag(const ActionContext& c, std::uint32_t flag) {
    if (OBLISTBOX* list = ListBoxOfWord(TheInterface().unitsPanelList)) SetRowUnitsOrderFlags(*list, flag, c.ObjectSelected(), 1);
}
void SetPanelRowsKeepInReserve(ActionContext& c) { SetPanelRowsFlag(c, kKeepInReserveFlag); }
void SetPanelRowsRepeatOrder(ActionContext& c) { SetPanelRowsFlag(c, kOrderFlagRepeatOrder); }

// 0x78D: the check box's target category of the unit; a mask that already agrees sends nothing.
void SetCheckedTargetCategory(ActionContext& c) {
    const Unit* unit = LiveUnitOperand(c);
    if (!unit) return;
    const std::uint32_t mask = unit->pendingOrder.targetCategories;
    const std::uint32_t wanted = (mask & ~kCheckedCategory) | (c.ObjectSelected() ? kCheckedCategory : 0u);
    if (wanted != mask) PostUnitCommand(CMD_SET_UNIT_TARGET_CATEGORIES, unit->unitId, wanted | kCategoriesEdited);
}

void SetCheckBoxOption(ActionContext& c) {
    if (const Unit* unit = LiveUnitOperand(c))
        PostUnitCommand(CMD_SET_UNIT_OPTION_BITS, unit->unitId, kCheckBoxOption, c.ObjectSelected() ? 1u : 0u);
}

// 0x7BB: the missiles the unit carries readied to leave it.
void ReadyMissilesOfUnit(ActionContext& c) {
    if (const Unit* unit = LiveUnitOperand(c)) ReadyCarriedMissiles(*unit);
}

// Double-click 0x7DA (and 0xA0C): the map centred on the chosen row's unit.
void CentreOnRowUnit(ActionContext& c) {
    if (Unit* unit = SelectedRowUnit(c.listObject)) CentreMapOnUnit(*unit, false);
}

}  // namespace

void RegisterUnitOrderActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x73B, ArmMapMarkerMode);
    click.Register(0x73F, PlaceClassOfObject);
    click.Register(0x740, CancelContextUnitOrders);
    click.Register(0x745, ShowUnitClass);
    click.Register(0x762, OrderSelectionFromList);
    click.Register(0x774, ShowDesignClass);
    click.Register(0x787, OrderSelectionAtTarget);
    click.Register(0x78C, PostStandardMissionToSourceRows);
    click.Register(0x78D, SetCheckedTargetCategory);
    click.Register(0x78E, SetCheckBoxOption);
    click.Register(0x7B9, PostReturnMissionToPanelRows);
    click.Register(0x7BB, ReadyMissilesOfUnit);
    click.Register(0x7D2, SetPanelRowsKeepInReserve);
    click.Register(0x7D3, SetPanelRowsRepeatOrder);
    click.Register(0x80C, OrderSelectionAtSelectedHex);
    click.Register(0x80D, OrderSelectionAtViewHex);
    tables.doubleClick.Register(0x7DA, CentreOnRowUnit);
    tables.doubleClick.Register(0xA0C, CentreOnRowUnit);
}

}  // namespace vt
