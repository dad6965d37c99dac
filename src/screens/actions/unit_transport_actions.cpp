// One unit's mission, order flags, hold, disbanding and reserve call from the unit panels and
// lists; the units of a list put on transport missions; the region's command unit found; and
// the map brought to the unit or hex a list names. Every change to a unit is a game command; the
// selection, the groups and the map's view are interface state.
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/actions/unit_action_support.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "screens/unit_actions.h"
#include "screens/unit_group.h"
#include "sim/game_command.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_handle.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

// Missions of the list view's unit button (rows of the orders table).
constexpr std::uint32_t kReturnMission = 250;
constexpr std::uint32_t kListMission = 39;
// The order flags of the unit panel's four check boxes (obUdef 0..3); the hold flag, and the
// flag the hold clears when it goes on.
constexpr std::uint32_t kFlagChoices[] = {0x4000000, 0x8000000, 0x20000000, 0x40000000};
constexpr std::uint32_t kHoldFlag = 0x40000000;
constexpr std::uint32_t kHoldClearsFlag = 0x80000000u;
// The list view's sort columns: units (1..3) and unit groups (4).
constexpr std::int32_t kGroupColumn = 4;
// The least strength of a command unit that may be chosen.
constexpr float kCommandUnitStrength = 1.0f;

// ---- Transport missions of a list's rows ----

struct TransportRows {
    std::int32_t all;       // every checkable row, else the selected rows
    bool withTransport;     // the region's transport unit is the carrier
    std::int32_t attach;
    std::int32_t addOne;
};

// The region operand's transport unit, when it has a live one.
const Unit* RegionTransport(const ActionContext& c) {
    if (!c.region) return nullptr;
    const Unit* transport = TheWorld().regionTransports[c.region->slotIndex].get();
    return transport && !IsDestroyed(*transport) && transport->classId != 0 ? transport : nullptr;
}

void GiveTransportMission(const ActionContext& c, const TransportRows& rows) {
    if (!c.slotList) return;
    const Unit* carrier = rows.withTransport ? RegionTransport(c) : nullptr;
    PostRowTransportOrders(*c.slotList, rows.all, carrier, rows.attach, rows.addOne, 1);
}

void BoardSelectedRows(ActionContext& c) { GiveTransportMission(c, {0, true, 1, 0}); }
void BoardEveryRow(ActionContext& c) { GiveTransportMission(c, {1, true, 1, 0}); }
void BoardSelectedRowsOnce(ActionContext& c) { GiveTransportMission(c, {0, true, 1, 1}); }
void CarrySelectedRows(ActionContext& c) { GiveTransportMission(c, {0, true, 0, 0}); }
void CarryEveryRow(ActionContext& c) { GiveTransportMission(c, {1, true, 0, 0}); }
void SendSelectedRowsOnce(ActionContext& c) { GiveTransportMission(c, {0, false, 0, 1}); }
void SendSelectedRows(ActionContext& c) { GiveTransportMission(c, {0, false, 0, 0}); }

// ---- One unit ----

// 0x9DE: the check box's order flag (obUdef 0..3) set or cleared.
void SetChosenOrderFlag(ActionContext& c) {
    const std::int32_t choice = c.object->obUdef;
    const Unit* unit = LiveUnitOperand(c);
    if (!unit || choice < 0 || choice > 3) return;
    PostUnitCommand(CMD_SET_UNIT_ORDER_FLAGS, unit->unitId, kFlagChoices[choice], c.ObjectSelected() ? 1u : 0u);
}

// 0x9DF: the hold goes on (and the flag it replaces off) or off.
void ToggleHold(ActionContext& c) {
    const Unit* unit = LiveUnitOperand(c);
    if (!unit) return;
    const bool held = (unit->pendingOrder.orderFlags & kHoldFlag) != 0;
    const std::uint32_t id = unit->unitId;
    PostUnitCommand(CMD_SET_UNIT_ORDER_FLAGS, id, kHoldFlag, held ? 0u : 1u);
    if (!held) PostUnitCommand(CMD_SET_UNIT_ORDER_FLAGS, id, kHoldClearsFlag, 0);
}

void DisbandUnit(ActionContext& c) {
    if (Unit* unit = LiveUnitOperand(c)) unit->PostDisband();
}

// A mission where the unit stands, in its owner's name, without a count limit.
void PostMissionInOwnersName(const Unit& unit, std::uint32_t mission) {
    PostCommandInNameOf(unit.ownerSlot, CMD_SET_UNIT_MISSION, {unit.unitId, mission, 0, kUnlimitedMissions});
}

// 0xA48: the list view's unit button, by its obUdef and the slot list's sort column (units in
// columns 1..3, groups in column 4).
void ActOnListViewUnit(ActionContext& c) {
    const std::int64_t column = c.slotList ? c.slotList->sortColumn[0] : 0;
    const std::int64_t k = 10 * std::int64_t(c.object->obUdef) - 1 + column;
    InterfaceState& ui = TheInterface();
    Unit* unit = LiveUnitOperand(c);
    switch (k) {
        case 0:
            if (unit) PostMissionInOwnersName(*unit, kReturnMission);
            break;
        case 1:
        case 2:
            if (unit) ui.AddUnitToSelection(*unit, 0, 0);
            break;
        case 3:
            if (c.context0 != 0) ui.SelectGroup(c.context0, 0);
            break;
        case 10:
        case 11:
            if (unit) PostMissionInOwnersName(*unit, kListMission);
            break;
        case 12:
            if (unit) unit->RequestActivation();
            break;
        case 10 + kGroupColumn - 1:
            if (c.context0 != 0) DissolveGroup(c.context0);
            break;
        default: break;
    }
}

// ---- The command unit ----

// The local region's first command unit that may lead: live, no facility, active with full
// strength, a missile not yet launched, and on land. Found under the unit-list lock.
Unit* FindCommandUnit() {
    World& world = TheWorld();
    const std::int32_t localSlot = world.simulation.localSlot;
    UnitHandle found = UnitHandle::None();
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        for (const Unit* unit : world.units) {
            if (IsDestroyed(*unit) || unit->classId == 0 || (unit->unitFlags & kUnitFacility)) continue;
            if (unit->ownerSlot != localSlot || unit->classId != kCommandUnitClass) continue;
            if ((unit->pendingOrder.orderState & kOrderStateInactive) || !(unit->strength >= kCommandUnitStrength)) continue;
            if ((unit->unitFlags & kUnitMissile) && (unit->confirmedOrder.orderState & kOrderStateInactive)) continue;
            if (unit->queueIndex != 0) continue;
            found = UnitHandle::Of(unit);
            break;
        }
    }
    return found.IsNone() ? nullptr : found.get();
}

void SelectCommandUnit(ActionContext&) {
    if (Unit* unit = FindCommandUnit()) TheInterface().AddUnitToSelection(*unit, 1, 1);
}

void CentreOnCommandUnit(ActionContext&) {
    if (Unit* unit = FindCommandUnit()) CentreMapOnUnit(*unit, false);
}

// ---- The map brought to a list's unit or hex ----

// Double-click 0xA67: the map centred on the row's unit and its facility slot picked.
void CentreOnRowFacility(ActionContext& c) {
    Unit* unit = SelectedRowUnit(c.listObject);
    if (!unit) return;
    CentreMapOnUnit(*unit, false);
    InterfaceState& ui = TheInterface();
    ui.pickedSlot = unit->facilitySlot;
    ui.PickFacilityOfKind(unit->facilitySlot);
}

// 0xA68: the hex the chosen row names selected; false when the row names none.
bool SelectRowHex(const ActionContext& c) {
    const Hex* hex = c.listObject ? ResolveHexWord(std::uint32_t(c.listObject->GetValue())) : nullptr;
    if (!hex) return false;
    TheInterface().SelectHexPacked(HexCoordOf(TheWorld(), *hex).Packed());
    return true;
}

void SelectListHex(ActionContext& c) { SelectRowHex(c); }

void SelectAndCentreListHex(ActionContext& c) {
    if (SelectRowHex(c)) MapView::CenterOnHex(TheWorld().simulation.selectedHex.Packed());
}

}  // namespace

void RegisterUnitTransportActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x950, BoardSelectedRows);
    click.Register(0x951, BoardEveryRow);
    click.Register(0x952, BoardSelectedRowsOnce);
    click.Register(0x953, BoardSelectedRows);
    click.Register(0x954, CarrySelectedRows);
    click.Register(0x955, CarryEveryRow);
    click.Register(0x956, SendSelectedRowsOnce);
    click.Register(0x957, SendSelectedRows);
    click.Register(0x9DE, SetChosenOrderFlag);
    click.Register(0x9DF, ToggleHold);
    click.Register(0x9E0, DisbandUnit);
    click.Register(0xA15, SelectCommandUnit);
    click.Register(0xA48, ActOnListViewUnit);
    click.Register(0xA68, SelectListHex);

    ActionTable& doubleClick = tables.doubleClick;
    doubleClick.Register(0xA15, CentreOnCommandUnit);
    doubleClick.Register(0xA67, CentreOnRowFacility);
    doubleClick.Register(0xA68, SelectAndCentreListHex);
}

}  // namespace vt
