// What the map's marker, home-base and navigation buttons do to a hex: the player's map markers
// made and switched off, a hex made the region's home base for a kind of unit, the complex at the
// selected hex stood down or its link building resumed, the map brought to the scenario's event
// hex or a theatre, and the two switches of the map editor's brush that clear a clicked hex.
//
// Markers are this machine's own and change the hotspot lists directly, in one hold of the
// hotspot lock each (screens/map_markers.h); the home base and the complex orders are game
// commands of the local region.
#include <cstdint>

#include "gui/hap_object.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "screens/map_markers.h"
#include "sim/game_command.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

std::uint32_t HomeBaseKindOfClass(const UnitClass& c) {
    using Flag2 = UnitClass::ClassFlag2;
    // Unit types a base hosts: sea, then air, then missiles.
    constexpr std::uint32_t kSeaTypes = 0x1F8000;
    constexpr std::uint32_t kAirTypes = 0x7E80;
    constexpr std::uint32_t kMissileTypes = 0x100;
    if (!(c.classFlags2 & Flag2::base) || c.facilityRole != 0) return kHomeBaseLand;
    if (c.aircraftCapacity != 0) {
        if (c.classFlags2 & Flag2::navalBase) return kHomeBaseNaval;
        if (c.classFlags & UnitClass::ClassFlag::airBaseOrCarrier) return kHomeBaseAir;
        return kHomeBaseLand;
    }
    if (c.garrisonSize == 0) return kHomeBaseLand;
    if (c.hostedTypes & kSeaTypes) return kHomeBaseNaval;
    if (c.hostedTypes & kAirTypes) return kHomeBaseAir;
    if (c.hostedTypes & kMissileTypes) return kHomeBaseMissile;
    return kHomeBaseLand;
}

namespace {

World& W() { return TheWorld(); }

// The selected hex of the map as the simulation keeps it; 0 while none is selected.
std::uint32_t SelectedPacked() { return W().simulation.selectedHex.Packed(); }


// The hex selected and the camera centred on it; a position off the map (or (0, 0)) does nothing.
void SelectAndCentre(std::uint32_t packedHex) {
    if (packedHex == 0 || !HexAtPacked(W(), packedHex)) return;
    TheInterface().SelectHexPacked(packedHex);
    MapView::CenterOnHex(packedHex);
}

// ---- Markers ----

// 0x783: a marker of the local region at the selected hex, unless it has one there. Its event
// kind (setting 4) is the interface's fourth setting from a button with an obUdef, else the
// object's value (a list row chosen).
void AddMarkerAtSelectedHex(ActionContext& c) {
    World& world = W();
    const Hex* hex = TheInterface().selectedHex;
    if (!hex || SelectedPacked() == 0) return;
    const InterfaceState& ui = TheInterface();
    std::uint8_t settings[InterfaceState::kHotspotDefaults];
    for (int k = 0; k < InterfaceState::kHotspotDefaults; ++k) settings[k] = std::uint8_t(ui.hotspotDefaults[k]);
    constexpr int kEventKindSetting = 3;
    if (c.object->obUdef == 0) settings[kEventKindSetting] = std::uint8_t(c.object->GetValue());
    AddMapMarker(world, world.simulation.localSlot, *hex, settings);
}

// 0x73D: the region operand's marker at the hex the value names is switched off; it stays in its
// list, so a later marker on that hex is a new record.
void SwitchOffMarker(ActionContext& c) {
    if (!c.region) return;
    const Hex* hex = ResolveHexWord(std::uint32_t(c.value));
    if (!hex) return;
    World& world = W();
    SwitchOffMapMarker(world, c.region->slotIndex, HexCoordOf(world, *hex).Packed());
}

// ---- Home base and the selected hex's complex ----

// 0x7B2: the hex operand becomes the home base of the kind the unit-class operand hosts.
void SetHomeBase(ActionContext& c) {
    if (!c.hex || !c.unitClass) return;
    const std::uint32_t at = HexCoordOf(W(), *c.hex).Packed();
    if (at == 0) return;
    PostLocalCommandAtHex(CMD_SET_POSITION_WORD, at, {HomeBaseKindOfClass(*c.unitClass)});
}

// 0x75C, 0x75D: the complex at the selected hex stood down, or its link building resumed. Without
// a selected hex there is no position to send.
void StandDownSelectedComplex(ActionContext&) {
    if (const std::uint32_t at = SelectedPacked()) PostLocalCommandAtHex(CMD_STAND_DOWN_COMPLEX, at, {});
}

void ResumeLinkAtSelectedHex(ActionContext&) {
    if (const std::uint32_t at = SelectedPacked()) PostLocalCommandAtHex(CMD_RESUME_LINK_CONSTRUCTION, at, {});
}

// ---- Navigation ----

// 0x7CD: the scenario's event hex, when an event has set one.
void JumpToEventHex(ActionContext&) { SelectAndCentre(W().simulation.eventHighlightHex); }

// 0x866: theatre t (the object's value) chosen and its reference hex selected and centred. A value
// that names no theatre, or a theatre whose reference hex is not on the map, does nothing (the
// value indexes the theatre table).
void JumpToTheatre(ActionContext& c) {
    const std::int32_t t = c.object->GetValue();
    if (t < 0 || t >= kTheatreCount) return;
    World& world = W();
    const TheatreRefHex ref = world.theatres[t].refHex;
    if ((ref.x == 0 && ref.y == 0) || !HexAt(world, ref.x, ref.y)) return;
    c.context0 = t;
    // Selecting a hex chooses its own theatre; the theatre the player picked is the one chosen.
    SelectAndCentre(HexCoord(std::uint16_t(ref.x), std::uint16_t(ref.y)).Packed());
    TheInterface().selectedTheatre = t;
}

// ---- The editor brush's clearing switches ----

template <std::uint32_t Bit>
void SetBrushSwitch(ActionContext& c) {
    MapEditorBrush& brush = TheMapEditorBrush();
    brush.flags = c.ObjectSelected() ? (brush.flags | Bit) : (brush.flags & ~Bit);
}

}  // namespace

void RegisterMapMarkerActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x73D, SwitchOffMarker);
    click.Register(0x75C, StandDownSelectedComplex);
    click.Register(0x75D, ResumeLinkAtSelectedHex);
    click.Register(0x783, AddMarkerAtSelectedHex);
    click.Register(0x7B2, SetHomeBase);
    click.Register(0x7CD, JumpToEventHex);
    click.Register(0x866, JumpToTheatre);
    click.Register(0x871, SetBrushSwitch<kBrushRemoveLinks>);
    click.Register(0x872, SetBrushSwitch<kBrushRemoveUnits>);
}

}  // namespace vt
