// The production and land panels' buttons: units and facilities ordered, facilities stood down,
// the capital moved, the placement of a unit class started and cancelled, the facility of a hex
// picked and the facilities of one kind stepped through, the map centred and zoomed, the next map
// marker's priority set, and the link-slot byte of the map editor's brush stepped.
//
// Orders are game commands of the local region; the picks, the placement and the camera are the
// interface's own. The link-slot byte is a direct edit of the selected hex (a map editor tool), so
// it follows the screens' hex-edit rule (RunMapEdit).
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "ai/hotspot.h"
#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/offer_texts.h"
#include "regions/region.h"
#include "screens/actions/map_edit_write.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_files.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "screens/unit_builds.h"
#include "sim/game_command.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

// The marker setting the priority button writes: the fifth (index 4).
constexpr int kMarkerPrioritySetting = 4;
// A link-slot byte as the brush steps it: 0..15, wrapping.
constexpr std::uint8_t kLinkStepMask = 0x0F;
// The confirmed link-state bits of an end present in either slot: a built link.
constexpr std::uint8_t kLinkEndsPresent = 0x33;

std::uint32_t SelectedHexPacked() { return TheWorld().simulation.selectedHex.Packed(); }

std::int32_t FacilitySlotOf(std::int32_t udef) { return std::clamp<std::int32_t>(udef, 0, kComplexSlot); }

// 0x1BA: n units of the class the context value names (RequestUnitBuild bounds n to 1..99).
void OrderUnits(ActionContext& c) {
    if (c.context0 != 0) RequestUnitBuild(std::uint32_t(c.context0), c.object->obUdef);
}

// 0x359: a whole facility of the context value's class at the selected hex.
void BuildFacilityAtSelectedHex(ActionContext& c) {
    const std::uint32_t at = SelectedHexPacked();
    if (at == 0 || c.context0 <= 0) return;
    PostWholeFacilityBuild(at, std::uint32_t(c.context0));
}

void PostStandDown(std::uint32_t at, std::uint32_t slot, std::uint32_t flag) {
    PostLocalCommandAtHex(CMD_STAND_DOWN_FACILITY, at, {slot, flag});
}

// 0x2D7: the facility in the value's slot stood down (second flag set while the object's value is
// 0); the complex takes the six edge slots down with it, in slot order, each with the same flag.
void StandDownFacility(ActionContext& c) {
    if (!c.hex || c.value < 0 || c.value > kComplexSlot) return;
    const std::uint32_t at = HexCoordOf(TheWorld(), *c.hex).Packed();
    const std::uint32_t flag = c.object->GetValue() == 0 ? 1u : 0u;
    PostStandDown(at, std::uint32_t(c.value), flag);
    if (c.value != kComplexSlot) return;
    for (std::uint32_t slot = 0; slot < kComplexSlot; ++slot) PostStandDown(at, slot, flag);
}

// 0x28E: the capital moved to the selected hex.
void MoveCapitalToSelectedHex(ActionContext&) {
    const std::uint32_t at = SelectedHexPacked();
    if (at == 0) return;
    PostLocalCommandAtHex(CMD_MOVE_CAPITAL, at, {});
}

// 0x135: a facility slot chosen, nothing picked in it yet.
void ChooseFacilitySlot(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    ui.pickedSlot = FacilitySlotOf(c.object->obUdef);
    ui.pickedClass = nullptr;
    ui.pickedUnit = 0;
}

// 0x240: a facility slot chosen on the hex, and its facility picked when one stands there.
void PickFacilityInSlot(ActionContext& c) {
    if (!c.hex) return;
    InterfaceState& ui = TheInterface();
    ui.pickedSlot = FacilitySlotOf(c.object->obUdef);
    if (LiveFacilityInSlot(TheWorld(), *c.hex, std::uint8_t(ui.pickedSlot)))
        ui.PickFacilityOfKind(std::uint8_t(ui.pickedSlot));
}

// 0x257: the next (obUdef non-zero) or previous unit of the picked unit's class.
void StepPickedUnit(ActionContext& c) {
    if (Unit* unit = ResolveUnitWord(TheInterface().pickedUnit)) SelectNextUnitOfType(unit, c.object->obUdef);
}

// 0x25A: the next or previous complex from the selected hex's.
void StepComplex(ActionContext& c) {
    World& world = TheWorld();
    const Hex* hex = HexAtPacked(world, SelectedHexPacked());
    if (!hex || SelectedHexPacked() == 0) return;
    if (Unit* complex = LiveFacilityInSlot(world, *hex, kComplexSlot)) SelectNextUnitOfType(complex, c.object->obUdef);
}

// 0x2BA: the map on the unit (its pending destination with obUdef non-zero).
void CentreOnUnit(ActionContext& c) {
    if (Unit* unit = c.UnitOperand()) CentreMapOnUnit(*unit, c.object->obUdef != 0);
}

// 0x2E4: the placement of the value's class while the button is down; up, the mode is cancelled.
void TogglePlacement(ActionContext& c) {
    if (c.ObjectSelected())
        TheInterface().StartPlacement(std::uint32_t(c.value));
    else
        CancelMapActionMode();
}

// OnChange 0x328: the chosen row's class placed (its id kept as the first context value); no row
// cancels the mode.
void ChoosePlacementRow(ActionContext& c) {
    c.context0 = c.listObject ? c.listObject->GetValue() : 0;
    if (c.context0 != 0)
        TheInterface().StartPlacement(std::uint32_t(c.context0));
    else
        CancelMapActionMode();
}

// 0x293: the map centred on the hex the first context value names.
void CentreOnContextHex(ActionContext& c) {
    if (c.context0 == 0) return;
    if (const Hex* hex = ResolveHexWord(std::uint32_t(c.context0)))
        MapView::CenterOnHex(HexCoordOf(TheWorld(), *hex).Packed());
}

// OnChange 0x102: zoom = the closest zoom + v⁴, so most of the bar's travel lies near it;
// SetZoom holds it within the limits.
void SlideZoom(ActionContext& c) {
    float v = 0.0f;
    if (!SliderValue(c, v)) return;
    MapView::SetZoom(TheMapView().zoomMin + v * v * v * v, false);
}

// 0x297: the next marker's priority setting, and that of the region's marker at the selected hex.
void SetMarkerPriority(ActionContext& c) {
    const std::int32_t v = c.object->GetValue();
    TheInterface().hotspotDefaults[kMarkerPrioritySetting] = std::uint32_t(v);
    const std::uint32_t at = SelectedHexPacked();
    // A switched-off marker keeps hex (0, 0): without a selected hex no marker is meant.
    if (at == 0 || !c.region) return;
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    if (Hotspot* marker = FindHotspotByPosition(c.region->slotIndex, at))
        marker->settings[kMarkerPrioritySetting] = std::uint8_t(v);
}

// 0x2B1: the first link-slot byte of the selected hex stepped up (value non-zero) or down, 0..15
// wrapping, while no link of the hex has an end; the brush keeps the new byte.
void StepLinkSlotByte(ActionContext& c) {
    const std::uint32_t at = SelectedHexPacked();
    if (at == 0 || !HexAtPacked(TheWorld(), at)) return;
    const bool up = c.value != 0;
    RunMapEdit([at, up] {
        Hex* hex = HexAtPacked(TheWorld(), at);
        if (!hex || (hex->linkStateConfirmed & kLinkEndsPresent)) return;
        const std::uint8_t b = hex->linkSlots[0];
        hex->linkSlots[0] = std::uint8_t((up ? b + 1 : b - 1) & kLinkStepMask);
        TheMapEditorBrush().linkValue = hex->linkSlots[0];
    });
}

}  // namespace

void RegisterProductionFacilityActions(ActionTables& tables) {
    tables.click.Register(0x135, ChooseFacilitySlot);
    tables.click.Register(0x1BA, OrderUnits);
    tables.click.Register(0x240, PickFacilityInSlot);
    tables.click.Register(0x257, StepPickedUnit);
    tables.click.Register(0x25A, StepComplex);
    tables.click.Register(0x28E, MoveCapitalToSelectedHex);
    tables.click.Register(0x293, CentreOnContextHex);
    tables.click.Register(0x297, SetMarkerPriority);
    tables.click.Register(0x2B1, StepLinkSlotByte);
    tables.click.Register(0x2BA, CentreOnUnit);
    tables.click.Register(0x2D7, StandDownFacility);
    tables.click.Register(0x2E4, TogglePlacement);
    tables.click.Register(0x359, BuildFacilityAtSelectedHex);
    tables.change.Register(0x102, SlideZoom);
    tables.change.Register(0x328, ChoosePlacementRow);
}

}  // namespace vt
