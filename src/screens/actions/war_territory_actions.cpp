// The player's decisions about war and about other regions' territory: war declared, the war
// footing and the region it aims at, claimed hexes handed back, a defeated region made a colony or
// conquered outright, colonies handed on and released, and the capital of a region's master shown.
//
// Every decision that changes the World travels as a game command, so every machine makes it at
// the same minute with the same checks; here only the interface acts at once (the pop-up menus
// close, the speed is applied again). The one direct write, the war-footing target cleared from
// the list's header, goes to the pending copy under the simulation-step lock.
#include <cstdint>
#include <mutex>

#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kFootingSwitchA = 0x10000;  // stateFlags: the war footing's first switch
constexpr std::uint32_t kFootingSwitchB = 0x8000;   // and its second

std::uint32_t SlotOf(const Region* region) { return region ? std::uint32_t(region->slotIndex) : 0; }

// The speed applied again, unless the player paused the game himself.
void ApplySpeedAgain() {
    if (TheInterface().stateWord & kInterfacePausedByPlayer) return;
    TheEventServices().SetSpeed(TheWorld().simulation.SpeedLevel(), false);
}

void ClosePopupMenus() { TheEventServices().ClosePopupMenus(0); }

// ---- War ----

void DeclareWar(ActionContext& c) { PostLocalCommand(CMD_DECLARE_WAR, {SlotOf(c.region)}); }

void MobilizeForWar(ActionContext&) {
    PostLocalCommand(CMD_MOBILIZE_FOR_WAR, {0});
    ClosePopupMenus();
}

// The region operand's war footing as the panels show it: its pending target and switches.
struct Footing {
    std::uint32_t target = 0;
    std::uint32_t switchA = 0;
    std::uint32_t switchB = 0;
};
Footing PendingFooting(const Region& region) {
    const RegionState& state = region.pendingState;
    return {state.warTarget, (state.stateFlags & kFootingSwitchA) ? 1u : 0u, (state.stateFlags & kFootingSwitchB) ? 1u : 0u};
}

// The check boxes of the war footing: obUdef 0 sets the second switch, any other the first; the
// target and the other switch are sent as they stand.
void SetFootingSwitch(ActionContext& c) {
    if (!c.region || !c.object) return;
    Footing f = PendingFooting(*c.region);
    const std::uint32_t selected = c.ObjectSelectedWord();
    if (c.object->obUdef == 0) f.switchB = selected;
    else f.switchA = selected;
    PostLocalCommand(CMD_SET_MOBILISATION, {f.target, f.switchA, f.switchB});
}

// The region the war footing aims at, chosen in a list: sent when it is a new one.
void ChooseFootingTarget(ActionContext& c) {
    if (!c.region) return;
    const Footing f = PendingFooting(*c.region);
    const std::uint32_t chosen = c.listObject ? std::uint32_t(c.listObject->GetValue()) : 0;
    if (chosen == 0 || chosen == f.target) return;
    PostLocalCommand(CMD_SET_MOBILISATION, {chosen, f.switchA, f.switchB});
}

// A click on the list's header clears the target of the pending copy and keeps the pop-up open;
// any other click does nothing (the header byte is the column a header click chose, cleared by a
// click on a row). The next refresh may bring the confirmed target back.
void ClearFootingTargetFromHeader(ActionContext& c) {
    if (!c.region || !c.listObject || c.listObject->clickedColumn == 0) return;
    std::lock_guard<std::recursive_mutex> step(TheWorld().Lock(WorldLock::SimulationStep));
    c.region->pendingState.warTarget = 0;
    c.keepOpen = true;
}

// ---- Territory and colonies ----

// Claimed hexes handed back to the hex region (reviving it when it had ceased to exist).
void ReturnHexRegionsClaims(ActionContext&) {
    PostLocalCommand(CMD_RETURN_CLAIMED_HEXES, {SelectedRegionSlotOrNone()});
    ClosePopupMenus();
    ApplySpeedAgain();
}

void ReturnRegionsClaims(ActionContext& c) {
    PostLocalCommand(CMD_RETURN_CLAIMED_HEXES, {SlotOf(c.region)});
    ClosePopupMenus();
}

void MakeColony(ActionContext&) {
    PostLocalCommand(CMD_MAKE_COLONY, {SelectedRegionSlotOrNone()});
    ClosePopupMenus();
    ApplySpeedAgain();
}

void TakeOverColonies(ActionContext&) {
    PostLocalCommand(CMD_TAKE_OVER_COLONIES, {SelectedRegionSlotOrNone()});
    ClosePopupMenus();
    ApplySpeedAgain();
}

void ReleaseColony(ActionContext&) {
    PostLocalCommand(CMD_RELEASE_COLONY, {SelectedRegionSlotOrNone()});
    ClosePopupMenus();
}

void ConquerHexRegion(ActionContext&) {
    PostLocalCommand(CMD_CONQUER_REGION, {SelectedRegionSlotOrNone()});
    ClosePopupMenus();
}

// The capital of the region operand's master, selected and centred on; nothing for a region
// without a master or a master whose capital is not placed.
void ShowMastersCapital(ActionContext& c) {
    const Region* master = c.region ? c.region->FindMaster() : nullptr;
    const std::uint32_t packed = master ? master->pendingState.PackedCapital() : 0;
    if (packed == 0) return;
    TheInterface().SelectHexPacked(packed);
    MapView::CenterOnHex(packed);
}

}  // namespace

void RegisterWarTerritoryActions(ActionTables& tables) {
    tables.click.Register(0x92C, ShowMastersCapital);
    tables.click.Register(0x96A, ReturnHexRegionsClaims);
    tables.click.Register(0x96B, MakeColony);
    tables.click.Register(0x96C, TakeOverColonies);
    tables.click.Register(0x985, MobilizeForWar);
    tables.click.Register(0x987, DeclareWar);
    tables.click.Register(0x9B9, ReleaseColony);
    tables.click.Register(0xA75, ConquerHexRegion);
    tables.click.Register(0xA76, SetFootingSwitch);
    tables.change.Register(0xA77, ChooseFootingTarget);
    tables.click.Register(0xA77, ClearFootingTargetFromHeader);
    tables.click.Register(0xA7C, ReturnRegionsClaims);
}

}  // namespace vt
