// The display codes of the hex boxes and the land panels: a hex's name and position, the distance
// from the selected hex to the hex at the map view, weather and ground, the facilities on a hex by
// slot, its link work, the local region's marker settings there, the map editor's brush switches
// and the indicators of the map action modes. Everything is read; the one change is code 2611's,
// which ends a build-at-base mode that has no class to build.
//
// A code that reads the context hex shows nothing and hides when the object has none.
#include <cstdint>
#include <string>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/news.h"
#include "ai/hotspot.h"
#include "screens/display/brush_switch_codes.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/hex_name_text.h"
#include "screens/interface_state.h"
#include "screens/map_actions.h"
#include "screens/map_distance.h"
#include "screens/map_editor_brush.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/facility_list_state.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// The two weather bits of Hex::weatherFlags (the ground's are Hex::kSnowCover and kWetGround).
constexpr std::uint8_t kWeatherBit0 = 0x1;
constexpr std::uint8_t kWeatherBit1 = 0x2;
// The word of a weather symbol's tool-tip over snow (ground bit 2) is this many entries on.
constexpr int kSnowWeatherWords = 8;
constexpr std::int32_t kFacilitySlots = 7;
// Pending order state and order-flag bits of the facility counter of code 2603.
constexpr std::uint32_t kStateBit1 = 0x2;
constexpr int kZoomOutEntry = 10;
constexpr int kCapitalContext = 6;

World& W() { return TheWorld(); }

// The hex at a packed position, or null for (0, 0) and off the map.
Hex* HexOfPosition(HexCoord at) {
    if (at == HexCoord()) return nullptr;
    return HexAtPacked(W(), at.Packed());
}

// Entry `index` of a word list, or null.
const char* WordAt(const char* list, std::int64_t index) {
    if (index < 0 || index >= kMaxLocalizedEntries) return nullptr;
    return LocalizedText(list, int(index));
}

// ---- Names and distances ----

void ShowHexName(RefreshContext& c, const Hex* hex) {
    if (hex) c.ShowOwnedText(FormatHexNameText(W(), *hex));
    else c.ShowText("");
}

void ShowPointedHexName(RefreshContext& c) {
    const Simulation& sim = W().simulation;
    ShowHexName(c, HexOfPosition(c.id != 0 ? sim.viewHex : sim.selectedHex));
}

void ShowContextHexName(RefreshContext& c) { ShowHexName(c, c.hex); }

template <bool Scaled>
void ShowSelectedToViewDistance(RefreshContext& c) {
    const World& world = W();
    std::int32_t distance = 0;
    if (!ShownHexDistance(HexMapShape::Of(world.mapHeader), world.simulation.selectedHex, world.simulation.viewHex,
                          Scaled ? world.mapHeader.hexScale : 1, distance)) {
        c.Hide();
        return;
    }
    c.visible = true;
    c.ShowInt(distance);
}

bool IsViewHex(const Hex* hex) {
    return hex && HexCoordOf(W(), *hex) == W().simulation.viewHex && !(W().simulation.viewHex == HexCoord());
}

void ShowNewsMarker(RefreshContext& c) {
    c.StateOnly();
    const std::uint8_t* markers = W().hexes ? NewsMarkerGrid() : nullptr;
    const std::int32_t index = c.hex ? HexIndexOf(W(), *c.hex) : -1;
    c.SetBitmapFrame(markers && index >= 0 ? (markers[index] & 0xF) - 1 : -1);
    c.selected = IsViewHex(c.hex);
}

void SelectIfViewHex(RefreshContext& c) {
    c.StateOnly();
    c.selected = IsViewHex(c.hex);
}

// ---- Weather and ground ----

int WeatherIndex(const Hex& hex) {
    return ((hex.weatherFlags & kWeatherBit1) ? 1 : 0) + ((hex.weatherFlags & kWeatherBit0) ? 2 : 0);
}

int GroundIndex(const Hex& hex) {
    if (hex.weatherFlags & Hex::kSnowCover) return 2;
    return (hex.weatherFlags & Hex::kWetGround) ? 1 : 0;
}

// The ground is not shown on open water, unless a complex stands there.
bool GroundShown(const Hex& hex) {
    const World& world = W();
    const TerrainType& terrain = world.terrainTypes[hex.TerrainIndex()];
    return !(terrain.terrainFlags & TerrainType::TerrainFlag::water) ||
           LiveFacilityInSlot(world, hex, kComplexSlot) != nullptr;
}

void ShowWeatherSymbol(RefreshContext& c) {
    c.StateOnly();
    if (!c.hex) {
        c.visible = false;
        return;
    }
    const int w = WeatherIndex(*c.hex);
    const bool snow = (c.hex->weatherFlags & Hex::kSnowCover) != 0;
    const char* tip = WordAt("weather", snow ? w + kSnowWeatherWords : w);
    HapObject::SetToolTip(c.object, tip ? tip : "", 0);
    c.SetBitmapFrame(snow && (c.hex->weatherFlags & kWeatherBit0) ? w + 2 : w);
}

void ShowWeatherWord(RefreshContext& c) {
    if (!c.hex) {
        c.Hide();
        return;
    }
    const char* word = WordAt("weather", WeatherIndex(*c.hex));
    if (word) c.ShowText(word);
    else c.ShowNothing();
}

void ShowGroundSymbol(RefreshContext& c) {
    c.StateOnly();
    if (!c.hex) {
        c.visible = false;
        return;
    }
    const int g = GroundIndex(*c.hex);
    c.SetBitmapFrame(g);
    const char* tip = WordAt("weatherground", g);
    HapObject::SetToolTip(c.object, tip ? tip : "", 0);
    c.visible = GroundShown(*c.hex);
}

void ShowGroundWord(RefreshContext& c) {
    if (!c.hex) {
        c.Hide();
        return;
    }
    const char* word = WordAt("weatherground", GroundIndex(*c.hex));
    if (word) c.ShowText(word);
    else c.ShowNothing();
    c.visible = GroundShown(*c.hex);
}

// ---- Facilities, links and owners ----

void ShowIfContested(RefreshContext& c) { c.visible = c.hex && (c.hex->presenceBits & Hex::kPresenceContested); }

void ShowFacilityCounters(RefreshContext& c) {
    if (!c.hex) {
        c.Hide();
        return;
    }
    std::int32_t sum = 0;
    for (std::int32_t slot = 0; slot < kFacilitySlots; ++slot)
        if (const Unit* f = LiveFacilityInSlot(W(), *c.hex, std::uint8_t(slot))) sum += FacilityCounter(*f);
    c.ShowInt(sum);
}

void ShowIfClaimedByAnother(RefreshContext& c) {
    const bool claimed = c.hex && c.hex->ownerSlot != c.hex->claimSlot;
    c.visible = c.object->obUdef != 0 ? !claimed : claimed;
}

// Whether the slot's facility counts for code 2603: working with its work held, standing down
// while inactive, or running in its second state.
bool FacilityCounts(const Unit& f) {
    const UnitOrder& order = f.pendingOrder;
    const bool active = !(order.orderState & kOrderStateInactive) && !IsCarried(f);
    if (active && (order.orderFlags & kOrderFlagHold)) return true;
    if (!active && (order.orderFlags & kOrderFlagStandDown)) return true;
    return (order.orderState & kStateBit1) && (order.orderFlags & kOrderFlagCountedAtComplex);
}

void ShowIfAFacilityCounts(RefreshContext& c) {
    c.visible = false;
    if (!c.hex) return;
    for (std::int32_t slot = 0; slot < kFacilitySlots; ++slot) {
        const Unit* f = LiveFacilityInSlot(W(), *c.hex, std::uint8_t(slot));
        if (f && FacilityCounts(*f)) {
            c.visible = true;
            return;
        }
    }
}

void ShowIfFacilitySlot(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    const std::int32_t slot = unit ? unit->facilitySlot : TheInterface().pickedSlot;
    c.visible = slot == c.object->obUdef;
}

void ShowLinkWork(RefreshContext& c) {
    c.StateOnly();
    std::int32_t value = 0;
    // Read from the pending link states.
    if (c.hex && c.hex->LinkCondition() != 0) {
        for (int s = 0; s < 2; ++s)
            if (Hex::LinkStateCarries(Hex::LinkState(c.hex->linkStatePending, s)))
                value |= (c.hex->linkSlots[s] & Hex::kLinkRail) ? 2 : 1;
    }
    c.visible = value != 0;
    if (value != 0) c.SetBitmapFrame(value - 1);
}

void ShowIfFacilityInContextSlot(RefreshContext& c) {
    c.visible = c.hex && c.id >= 0 && c.id < kFacilitySlots &&
                LiveFacilityInSlot(W(), *c.hex, std::uint8_t(c.id)) != nullptr;
}

void ShowTerrainFrame(RefreshContext& c) {
    c.StateOnly();
    if (c.hex) c.SetBitmapFrame(c.hex->TerrainIndex());
}

void ShowIfCapitalMayMove(RefreshContext& c) {
    c.visible = c.id == kCapitalContext && c.hex && c.hex->ownerSlot == c.regionSlot &&
                (c.hex->presenceBits & Hex::kPresenceContested) &&
                !(W().gameSetup.ruleFlags & GameSetup::RuleFlag::nocapitalmove);
}

void ShowIfUnitsPanelHexHosts(RefreshContext& c) {
    const bool hosts = (TheInterface().stateWord & kInterfaceHexTakesClass) && c.hex;
    c.visible = (c.object->obUdef == 0 || c.id == 1 || c.id == 2) && hosts;
}

// ---- The action modes and the brush ----

void ShowIfActionMode(RefreshContext& c) { c.visible = TheGameUi().mapActionMode != kActionNone; }
void ShowIfContextActionMode(RefreshContext& c) { c.visible = TheGameUi().mapActionMode == c.id; }
void ShowNothingHere(RefreshContext& c) { c.ShowNothing(); }

void ShowBuildClassMark(RefreshContext& c) {
    c.StateOnly();
    const bool chosen = TheGameUi().mapActionMode == kActionBuildAtBase &&
                        TheMapEditorBrush().placementClass == std::uint32_t(c.id) && c.id != 0;
    c.SetBitmapFrame(chosen ? 1 : 0);
}

// The build-at-base button: without a class to build it is marked, and a mode left armed ends.
void ShowBuildAtBaseButton(RefreshContext& c) {
    c.StateOnly();
    if (c.id != 0 && c.unitClass) {
        c.stateBit6 = false;
    } else {
        c.stateBit6 = true;
        if (TheGameUi().mapActionMode == kActionBuildAtBase) CancelMapActionMode();
    }
    c.selected = TheGameUi().mapActionMode == kActionBuildAtBase;
}

void ShowIfBaseHostsPlacement(RefreshContext& c) {
    const Hex* hex = TheInterface().selectedHex;
    c.visible = TheGameUi().mapActionMode == kActionBuildAtBase && hex && hex->ownerSlot == c.regionSlot &&
                HexHasFacilityForClass(*hex, TheMapEditorBrush().placementClass);
}

void ShowIfZoomedOut(RefreshContext& c) { c.visible = MapZoomedOut(); }

// ---- The local region's marker at the hex ----

// The tool-tip word lists of the five marker settings; the last one's words start at entry 2.
struct MarkerSetting {
    const char* words;
    int firstWord;
};
constexpr MarkerSetting kMarkerSettings[kHotspotSettings] = {
    {"selmaxunits", 0}, {"selairsupport", 0}, {"autobuild1", 0}, {"hotspotreq", 0}, {"ordinitiative", 2},
};

template <int K>
void ShowMarkerSetting(RefreshContext& c) {
    c.StateOnly();
    const Hotspot* marker = nullptr;
    if (c.hex && c.regionSlot >= 0 && c.regionSlot <= 0xFF) {
        std::lock_guard<std::recursive_mutex> guard(W().Lock(WorldLock::Hotspots));
        marker = c.hex->FindHotspot(std::uint8_t(c.regionSlot));
        if (marker) c.SetBitmapFrame(marker->settings[K]);
    }
    const std::int32_t frame = c.bitmap ? c.bitmap->bitmap.currframe : 0;
    const char* tip = WordAt(kMarkerSettings[K].words, std::int64_t(frame) + kMarkerSettings[K].firstWord);
    HapObject::SetToolTip(c.object, tip ? tip : "", 0);
}

// ---- Lists ----

void FillLandFacilityList(RefreshContext& c) {
    InterfaceState& state = TheInterface();
    if (!c.list) return;
    if (!state.selectedHex || W().simulation.selectedHex == HexCoord()) {
        c.list->Clear(false);
        return;
    }
    state.FillFacilityStatusList(c.list, state.selectedHex->ownerSlot, state.landTab);
}

void FillMarkerList(RefreshContext& c) {
    c.visible = true;
    c.selected = true;
    if (!c.list) return;
    TheInterface().FillHotspotList(c.list, W().simulation.localSlot);
    // Rows name their hexes by interface word; the selected hex's row is chosen, the owner told.
    const HexCoord at = W().simulation.selectedHex;
    if (!(at == HexCoord())) c.list->SelectRowById(std::int32_t(HexInterfaceWord(at.x, at.y)), false, true, false);
}

}  // namespace

bool MapZoomedOut() { return TheOptions().zoomvalues[kZoomOutEntry] < MapView::Zoom(); }

std::uint8_t FacilityCounter(const Unit& facility) { return facility.trainingDaysLeft; }

void RegisterHexCodes(DisplayCodeTable& table) {
    table.Register(2161, SelectIfBrushFlag<kBrushRemoveLinks>);
    table.Register(2162, SelectIfBrushFlag<kBrushRemoveUnits>);
    table.Register(2188, ShowIfActionMode);
    table.Register(2190, ShowPointedHexName);
    table.Register(2191, ShowSelectedToViewDistance<false>);
    table.Register(2192, ShowSelectedToViewDistance<true>);
    table.Register(2193, ShowIfContextActionMode);
    table.Register(2199, ShowNewsMarker);
    table.Register(2204, ShowNothingHere);
    table.Register(2254, ShowContextHexName);
    table.Register(2258, SelectIfViewHex);
    table.Register(2525, ShowBuildClassMark);
    table.Register(2529, ShowWeatherSymbol);
    table.Register(2530, ShowWeatherWord);
    table.Register(2531, ShowGroundSymbol);
    table.Register(2532, ShowGroundWord);
    table.Register(2533, ShowIfContested);
    table.Register(2565, ShowFacilityCounters);
    table.Register(2602, ShowIfClaimedByAnother);
    table.Register(2603, ShowIfAFacilityCounts);
    table.Register(2609, ShowIfFacilitySlot);
    table.Register(2610, ShowLinkWork);
    table.Register(2611, ShowBuildAtBaseButton);
    table.Register(2612, ShowIfBaseHostsPlacement);
    table.Register(2616, ShowIfUnitsPanelHexHosts);
    table.Register(2647, ShowIfCapitalMayMove);
    table.Register(2653, ShowIfFacilityInContextSlot);
    table.Register(2660, ShowIfZoomedOut);
    table.Register(2663, FillLandFacilityList);
    table.Register(2664, FillMarkerList);
    table.Register(2665, ShowMarkerSetting<0>);
    table.Register(2666, ShowMarkerSetting<1>);
    table.Register(2667, ShowMarkerSetting<2>);
    table.Register(2668, ShowMarkerSetting<3>);
    table.Register(2669, ShowMarkerSetting<4>);
    table.Register(2672, ShowTerrainFrame);
}

}  // namespace vt
