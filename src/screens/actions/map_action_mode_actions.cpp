// The buttons that arm a map action mode (the anchor line, the order that the nearest
// construction unit carries out, builds at every clicked base, a placement), choose what the mode
// will do or cancel it; and those that act at once on the hex operand: the capital moved, a
// facility held, and the facility selection pop-up of a hex panel. What a map click then does in
// each mode is ApplyMapActionAtHex's. Commands are the local region's, posted through the event
// services.
#include <cstdint>
#include <initializer_list>

#include "gui/hap_object.h"
#include "gui/rect.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/actions/unit_action_support.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "sim/game_command.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

// CMD_SET_FACILITY_HOLD's last word: the hold goes on.
constexpr std::uint32_t kHoldOn = 1;

// The packed position of the event's hex operand; 0 without one (or for the hex at 0, 0, which
// names no hex in a command).
std::uint32_t HexOperandPacked(const ActionContext& c) {
    return c.hex ? HexCoordOf(TheWorld(), *c.hex).Packed() : 0;
}

// ---- The modes ----

// 0x880: the order mode 7 gives the unit it sends: the object's value (a list box's selected row),
// taken only when it names an order-table row.
void ChooseActionOrder(ActionContext& c) {
    const std::int32_t order = c.object->GetValue();
    if (IsOrderIndex(order)) TheGameUi().chosenOrder = order;
}

// 0x88D: the measuring panel shown and the anchor line armed from the selected hex.
void ArmAnchorLine(ActionContext&) {
    TheEventServices().ShowLayout("MM_MEA", kKeepCurrent, nullptr, 0, 0);
    TheGameUi().actionOriginHex = TheWorld().simulation.selectedHex.Packed();
    SetMapActionMode(kActionAnchorHex);
}

// 0x8DD and 0xA0F (which shows its panel first): the construction unit's order armed while the
// toggle is on; off cancels whatever mode is armed.
void ArmConstructionOrder(ActionContext& c) {
    if (c.ObjectSelected()) SetMapActionMode(kActionConstructionUnit);
    else CancelMapActionMode();
}
void ArmOrderWithItsPanel(ActionContext& c) {
    if (!c.ObjectSelected()) {
        CancelMapActionMode();
        return;
    }
    TheEventServices().ShowLayout("MM_ESP", kKeepCurrent, nullptr, 0, 0);
    SetMapActionMode(kActionConstructionUnit);
}

void CancelMode(ActionContext&) { CancelMapActionMode(); }

// Whether the event names a class to build or place: a value and a class operand.
bool NamesClass(const ActionContext& c) { return c.value != 0 && c.unitClass != nullptr; }

// 0x9A7: the class's placement while the toggle is on. On without a class leaves the mode.
void TogglePlacement(ActionContext& c) {
    if (!c.ObjectSelected()) CancelMapActionMode();
    else if (NamesClass(c)) TheInterface().StartPlacement(std::uint32_t(c.value));
}

// Units of the class ordered at each base clicked from now on (mode 8).
void ArmBuildAtBases(std::int32_t classId) {
    TheMapEditorBrush().placementClass = std::uint32_t(classId);
    SetMapActionMode(kActionBuildAtBase);
}

// 0xA33: builds at the clicked bases while the toggle is on.
void ToggleBuildAtBases(ActionContext& c) {
    if (!c.ObjectSelected()) CancelMapActionMode();
    else if (NamesClass(c)) ArmBuildAtBases(c.value);
}

// 0x9DD: with SHIFT, builds at the clicked bases; without, obUdef units of the class ordered now
// (RequestUnitBuild bounds the count).
void OrderOrArmBuild(ActionContext& c) {
    if (c.value == 0) return;
    if (c.shiftDown) ArmBuildAtBases(c.value);
    else TheMapActionServices().RequestUnitBuild(std::uint32_t(c.value), c.object->obUdef);
}

// ---- At the hex operand ----

// 0xA57: the capital moved to the hex.
void MoveCapitalHere(ActionContext& c) {
    const std::uint32_t hex = HexOperandPacked(c);
    if (hex != 0) PostLocalCommandAtHex(CMD_MOVE_CAPITAL, hex, {});
}

// 0xA5B: the facility in slot `value` of the hex held.
void HoldFacility(ActionContext& c) {
    const std::uint32_t hex = HexOperandPacked(c);
    if (hex != 0) PostLocalCommandAtHex(CMD_SET_FACILITY_HOLD, hex, {std::uint32_t(c.value), kHoldOn});
}

// 0xA30: facility slot obUdef (bounded to 0..6) of the hex remembered; a live facility there is
// picked (on the selected hex, as the pick always is), and when the hex is the region operand's
// the facility selection pop-up opens at the clicked object's corner, with the object as its mode.
void OpenFacilitySelection(ActionContext& c) {
    if (!c.hex) return;
    const World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    const std::int32_t udef = c.object->obUdef;
    const auto slot = std::uint8_t(udef < 0 ? 0 : udef > kComplexSlot ? kComplexSlot : udef);
    ui.pickedSlot = slot;
    const Unit* facility = LiveFacilityInSlot(world, *c.hex, slot);
    if (!facility || !UnitClassOf(*facility)) return;
    ui.PickFacilityOfKind(slot);
    if (!c.region || c.hex->ownerSlot != c.region->slotIndex) return;
    Rect r{};
    c.object->GetScreenRect(r);
    const auto objectWord = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kHapObject, c.object));
    TheEventServices().OpenLayoutAt("SEL_FAC", objectWord, r.x0, r.y0, 0, 0);
}

}  // namespace

void RegisterMapActionModeActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x880, ChooseActionOrder);
    click.Register(0x88D, ArmAnchorLine);
    click.Register(0x8DD, ArmConstructionOrder);
    click.Register(0x9A7, TogglePlacement);
    click.Register(0x9DD, OrderOrArmBuild);
    click.Register(0xA0F, ArmOrderWithItsPanel);
    click.Register(0xA19, CancelMode);
    click.Register(0xA30, OpenFacilitySelection);
    click.Register(0xA33, ToggleBuildAtBases);
    click.Register(0xA57, MoveCapitalHere);
    click.Register(0xA5B, HoldFacility);
}

}  // namespace vt
