// The facility panels' buttons: a facility on a hex into or out of reserve, held or released,
// stood down (the units there resupplied first), activated, given a destination on the map or
// placed once more; a hex's complex raised or lowered level by level; the facility summary of a
// unit class acting on the facility its survey picked; and the map editor's link joined at the
// brush.
//
// Every change to a game is a command of the local region; the executor decides what the hex and
// the slot allow. Survey picks are unit words resolved at the click: a pick gone since the survey
// only refreshes. The link join is a direct edit of the hex (a map editor tool) and follows the
// screens' hex-edit rule (RunMapEdit).
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "mapview/map_view.h"
#include "screens/actions/map_edit_write.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/display/shared_read.h"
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
#include "world/world.h"

namespace vt {

namespace {

// The highest level a complex's level byte holds: a target beyond it is taken as it.
constexpr std::int64_t kTopLevelByte = 255;
// Hex::linkStateConfirmed: an end present in either slot. Hex::linkStatePending: an end of slot 1.
constexpr std::uint8_t kLinkEndsPresent = 0x33;
constexpr std::uint8_t kSlotOneEnds = 0x30;

// The hex operand's packed position and the value operand as a facility slot; false without a
// hex or for a value that names no slot (nothing is posted then).
bool FacilityOperands(const ActionContext& c, std::uint32_t& at, std::uint32_t& slot) {
    if (!c.hex || c.value < 0 || c.value > kComplexSlot) return false;
    at = HexCoordOf(TheWorld(), *c.hex).Packed();
    slot = std::uint32_t(c.value);
    return at != 0;
}

// ---- A facility in a slot of the hex operand ----

template <std::uint32_t kCode, std::uint32_t kFlag>
void FacilityCommand(ActionContext& c) {
    std::uint32_t at = 0, slot = 0;
    if (FacilityOperands(c, at, slot)) PostLocalCommandAtHex(kCode, at, {slot, kFlag});
}

void ActivateFacility(ActionContext& c) {
    std::uint32_t at = 0, slot = 0;
    if (FacilityOperands(c, at, slot)) PostLocalCommandAtHex(CMD_ACTIVATE_FACILITY, at, {slot});
}

// 0x4C0 / 0x4C1: the player's units at the selected hex asked to fill up, then the stand-down.
template <std::uint32_t kFlag>
void ResupplyAndStandDown(ActionContext& c) {
    std::uint32_t at = 0, slot = 0;
    if (!FacilityOperands(c, at, slot)) return;
    const HexCoord selected = TheWorld().simulation.selectedHex;
    if (selected.Packed() != 0) ResupplyUnitsAtHex(selected.x, selected.y);
    PostLocalCommandAtHex(CMD_STAND_DOWN_FACILITY, at, {slot, kFlag});
}

// 0x3BE: the next map click names the facility's destination (mode 1 posts the command).
void ChooseFacilityDestination(ActionContext& c) {
    std::uint32_t at = 0, slot = 0;
    if (!FacilityOperands(c, at, slot)) return;
    GameUi& ui = TheGameUi();
    ui.actionOriginHex = at;
    ui.actionArgument = slot;
    SetMapActionMode(kActionFacilityDestination);
}

// 0x4C2: one more facility of the picked facility's class placed on the map.
void PlaceAnotherFacility(ActionContext&) {
    InterfaceState& ui = TheInterface();
    if (const Unit* unit = ResolveUnitWord(ui.pickedUnit)) ui.StartPlacement(unit->classId);
}

// ---- The complex's level ----

// The ordered level of the hex's complex (its pending level byte); 0 without hex or complex.
std::int64_t ComplexLevelAt(const Hex* hex) {
    if (!hex) return 0;
    const Unit* complex = LiveFacilityInSlot(TheWorld(), *hex, kComplexSlot);
    return complex ? SharedRead(complex->pendingOrder.missionCount) : 0;
}

// `count` level commands (up or down) addressed to the selected hex; the count is fixed before
// posting, and the executor caps what the raises reach.
void PostLevelSteps(std::int64_t count, bool up) {
    const std::uint32_t at = TheWorld().simulation.selectedHex.Packed();
    if (at == 0) return;
    for (std::int64_t i = 0; i < count; ++i) PostLocalCommandAtHex(CMD_CHANGE_COMPLEX_LEVEL, at, {up ? 1u : 0u});
}

// 0x3D1: the complex set to level obUdef + 1 (held to the level byte's 0..255).
void SetComplexLevel(ActionContext& c) {
    const std::int64_t target = std::clamp<std::int64_t>(std::int64_t(c.object->obUdef) + 1, 0, kTopLevelByte);
    const std::int64_t level = ComplexLevelAt(c.hex);
    if (target > level)
        PostLevelSteps(target - level, true);
    else
        PostLevelSteps(level - target, false);
}

// 0x3D2: obUdef 0 one level up, 2 every level down, any other one level down.
void StepComplexLevel(ActionContext& c) {
    switch (c.object->obUdef) {
    case 0: PostLevelSteps(1, true); break;
    case 2: PostLevelSteps(ComplexLevelAt(c.hex), false); break;
    default: PostLevelSteps(1, false); break;
    }
}

// ---- The facility summary of a unit class (the class is the first context value) ----

// The survey run again, so that its picks follow the pending change.
void SurveyAgain(const ActionContext& c) {
    if (c.context0 > 0)
        TheInterface().SurveyFacilityClass(std::uint8_t(TheWorld().simulation.localSlot), std::uint32_t(c.context0));
}

// The command of the pick on its hex and slot, then the map on the pick and the survey again.
template <std::uint32_t InterfaceState::*kPick, std::uint32_t kCode, std::uint32_t kFlag>
void ActOnSurveyPick(ActionContext& c) {
    Unit* pick = ResolveUnitWord(TheInterface().*kPick);
    if (!pick || IsDestroyed(*pick)) return;
    const std::uint32_t at = pick->PackedPosition();
    if (at == 0) return;
    PostLocalCommandAtHex(kCode, at, {pick->facilitySlot, kFlag});
    CentreMapOnUnit(*pick, false);
    SurveyAgain(c);
}

// 0x4E8: the site selected and centred, then a whole facility of the class ordered there.
void BuildAtSurveySite(ActionContext& c) {
    const std::uint32_t site = TheInterface().surveySiteHex;
    if (site == 0 || c.context0 <= 0) return;
    TheInterface().SelectHexPacked(site);
    MapView::CenterOnHex(site);
    PostWholeFacilityBuild(site, std::uint32_t(c.context0));
    SurveyAgain(c);
}

// ---- The map editor ----

// 0x49F: the link of the selected hex joined to its neighbours (slot 1 when its ends are still
// pending and the hex's links are partly built, else slot 0); the placement tool stops placing.
void ConnectLinkAtBrush(ActionContext&) {
    World& world = TheWorld();
    const std::int32_t index = world.simulation.cursorHex;
    MapEditorBrush& brush = TheMapEditorBrush();
    if (index <= 0 || index >= world.HexCount() || !(brush.flags & kBrushActive)) return;
    if (!RunMapEdit([index] {
            World& now = TheWorld();  // a queued write runs on a later frame
            if (index >= now.HexCount()) return;
            Hex& hex = now.hexes[index];
            if (!(hex.linkStateConfirmed & kLinkEndsPresent)) return;
            hex.ConnectLink((hex.linkStatePending & kSlotOneEnds) && hex.LinkCondition() != 0 ? 1 : 0);
        }))
        return;
    brush.placementClass = 0;
}

}  // namespace

void RegisterFacilityComplexActions(ActionTables& tables) {
    tables.click.Register(0x3BE, ChooseFacilityDestination);
    tables.click.Register(0x3D1, SetComplexLevel);
    tables.click.Register(0x3D2, StepComplexLevel);
    tables.click.Register(0x49F, ConnectLinkAtBrush);
    tables.click.Register(0x4BA, FacilityCommand<CMD_SET_FACILITY_INACTIVE, 0>);
    tables.click.Register(0x4BB, FacilityCommand<CMD_SET_FACILITY_INACTIVE, 1>);
    tables.click.Register(0x4BC, FacilityCommand<CMD_SET_FACILITY_HOLD, 1>);
    tables.click.Register(0x4BD, FacilityCommand<CMD_SET_FACILITY_HOLD, 0>);
    tables.click.Register(0x4BE, FacilityCommand<CMD_STAND_DOWN_FACILITY, 0>);
    tables.click.Register(0x4BF, ActivateFacility);
    tables.click.Register(0x4C0, ResupplyAndStandDown<0>);
    tables.click.Register(0x4C1, ResupplyAndStandDown<1>);
    tables.click.Register(0x4C2, PlaceAnotherFacility);
    tables.click.Register(0x4E6, ActOnSurveyPick<&InterfaceState::surveyBestInactive, CMD_SET_FACILITY_INACTIVE, 0>);
    tables.click.Register(0x4E7, ActOnSurveyPick<&InterfaceState::surveyWeakestActive, CMD_SET_FACILITY_INACTIVE, 1>);
    tables.click.Register(0x4E8, BuildAtSurveySite);
    tables.click.Register(0x4E9, ActOnSurveyPick<&InterfaceState::surveyWeakestInstance, CMD_STAND_DOWN_FACILITY, 0>);
    tables.click.Register(0x4EA,
                          ActOnSurveyPick<&InterfaceState::surveyWeakestConstruction, CMD_STAND_DOWN_FACILITY, 0>);
}

}  // namespace vt
