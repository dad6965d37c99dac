// The display codes of the theatre and battle-zone pages and of the defence department's build
// panels: the chosen theatre and its list, the local region's four settings per theatre and two per
// theatre area, the local player's unit counters per theatre and per area against the region's
// totals, the hexes whose facilities build in a category, and the region's build capacity and load.
//
// A code that reads the context hex shows nothing and hides without one. A movement type, build
// category, theatre or setting that a layout value names is bounded before it indexes a table:
// outside it nothing is shown. The unit counters change on the simulation thread while the screens
// show them, so each is read whole (`LoadUnitCount`).
#include <atomic>
#include <cstdint>
#include <mutex>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/facility_code_support.h"
#include "screens/display/list_code_support.h"
#include "screens/hex_name_text.h"
#include "screens/interface_state.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_placement.h"
#include "world/checked_table.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

constexpr int kMovementTypes = 4;
// The counters of "all forces": groups 1 and 2 (active and reserve) of movement types 0 to 2.
constexpr int kAllForcesTypes = 3;
// The word of the counters while the preview copy is shown.
constexpr int kPreviewWord = 6;
// The bit of an area's state byte that code 2242 shows (carried over from the day before).
constexpr std::uint8_t kAreaBit6 = TheatreArea::kAreaUnitsPresentBefore;
// The state flag that code 2573 shows for id 1.
constexpr std::uint32_t kStateFlag2573 = 0x10000000;
// The build load indicator's frames.
constexpr std::int32_t kLoadFull = 2;

Theatre* TheatreOfHex(const Hex* hex) { return hex ? &W().theatres[hex->Theatre()] : nullptr; }
TheatreArea* AreaOfHex(const Hex* hex) { return hex ? &W().theatreAreas[hex->TheatreAreaIndex()] : nullptr; }

std::uint8_t SlotOf(std::int32_t slot) { return std::uint8_t(slot >= 0 && slot <= 0xFF ? slot : 0); }
std::uint8_t LocalSlot() { return SlotOf(W().simulation.localSlot); }

// The category of the defence panels, or -1 outside 0..3.
int Category() {
    const std::int32_t k = TheInterface().defenceCategory;
    return k >= 0 && k < 4 ? k : -1;
}

// ---- Unit counters ----

// The unit counts of theatres and areas change on the simulation thread while the screens show
// them: each counter is read whole.
std::uint32_t LoadUnitCount(const std::uint32_t& counter) {
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(counter)).load(std::memory_order_relaxed);
}

using Counts = std::uint32_t[4][kMovementTypes];

std::uint32_t CountAt(const Counts& counts, int group, int type) { return LoadUnitCount(counts[group][type]); }

// The counters chosen by obUdef u: u >= 1 groups 1 and 2 of movement type u - 1; u <= 0 the same
// over movement types 0 to 2. False for a type outside the four.
bool ForcesBy(const Counts& counts, std::int32_t u, std::int64_t& value) {
    value = 0;
    if (u >= 1) {
        if (u > kMovementTypes) return false;
        value = std::int64_t(CountAt(counts, kUnitCountActive, u - 1)) + CountAt(counts, kUnitCountReserve, u - 1);
        return true;
    }
    for (int type = 0; type < kAllForcesTypes; ++type)
        value += std::int64_t(CountAt(counts, kUnitCountActive, type)) + CountAt(counts, kUnitCountReserve, type);
    return true;
}

std::int32_t ShownCount(std::int64_t value) { return value > 0x7FFFFFFE ? 0x7FFFFFFE : std::int32_t(value); }

// ---- Facilities that build ----

// Calls visit(unit) for each unit of the hex's chain until it returns true; under the chain lock,
// so no unit leaves the chain while it is walked.
template <class Visit>
const Unit* FindOnHex(const Hex& hex, Visit&& visit) {
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    for (const Unit* unit = FirstUnitOnHex(W(), hex); unit; unit = NextUnitOnHex(*unit))
        if (visit(*unit)) return unit;
    return nullptr;
}

std::int64_t CapacityBuildingOn(const Hex& hex, int k) {
    std::int64_t sum = 0;
    FindOnHex(hex, [&](const Unit& unit) {
        if (FacilityBuildsInCategory(unit, k)) sum += UnitClassAt(W(), unit.classId)->garrisonSize;
        return false;
    });
    return sum;
}

// Entry k of the load of the hex's complex, 0 without one.
std::int32_t ComplexLoad(const Hex& hex, int k) {
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    const Unit* complex = LiveFacilityInSlot(W(), hex, kComplexSlot);
    return complex ? complex->garrisonCount[k] : 0;
}

// The pending copy's flag word is changed in atomic steps (RegionState::SetStateFlags).
std::uint32_t LoadStateFlags(const RegionState& state) {
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(state.stateFlags)).load(std::memory_order_relaxed);
}

bool IsLocalHex(const Hex* hex) { return hex && hex->ownerSlot == W().simulation.localSlot; }

// A hex of the local player with a facility building in category k.
bool IsBuildingHex(const Hex* hex, int k) {
    return IsLocalHex(hex) && FindOnHex(*hex, [k](const Unit& unit) { return FacilityBuildsInCategory(unit, k); });
}

// ---- Theatres ----

void FillTheatres(RefreshContext& c) {
    c.StateOnly();
    c.visible = true;
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    const std::int32_t before = ui.selectedTheatre;
    ui.FillTheatreList(c.list);
    FitPopupMenuList(c);
    if (ui.selectedTheatre != before) c.list->SelectRowById(before, false, true, true);
}

void ShowChosenTheatreFrame(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t theatre = TheInterface().selectedTheatre;
    c.SetBitmapFrame(theatre);
    c.object->obUdef = theatre;
}

void ShowTheatreName(RefreshContext& c) {
    const Theatre* theatre = TheatreOfHex(c.hex);
    if (!theatre) return c.Hide();
    c.ShowText(StrGet(theatre->name));
}

// The hex of the region's capital (confirmed copy), its column wrapped onto the map; null for none.
const Hex* CapitalHex(const Region& region) {
    const RegionState& state = region.confirmedState;
    const std::int32_t width = W().hexes ? std::int32_t(W().mapHeader.width) : 0;
    if (width <= 0 || (state.capitalx == 0 && state.capitaly == 0)) return nullptr;
    return HexAt(W(), WrapHexColumn(state.capitalx, width), state.capitaly);
}

void ShowIfCapitalInChosenTheatre(RefreshContext& c) {
    c.StateOnly();
    const Hex* capital = c.region ? CapitalHex(*c.region) : nullptr;
    c.visible = capital && capital->Theatre() == TheInterface().selectedTheatre;
}

void ShowAreaForces(RefreshContext& c) {
    const TheatreArea* area = AreaOfHex(c.hex);
    std::int64_t value = 0;
    if (!area || PreviewShown() || !ForcesBy(area->unitCounts, c.object->obUdef, value)) return c.Hide();
    c.ShowInt(ShownCount(value));
}

void ShowNamedAreas(RefreshContext& c) {
    if (!c.hex) return c.Hide();
    const TheatreArea* areas = &W().theatreAreas[c.hex->Theatre() * kAreasPerTheatre];
    std::int32_t named = 0;
    for (int a = 0; a < kAreasPerTheatre; ++a)
        if (!(areas[a].largestCityHex == HexCoord())) ++named;
    c.ShowInt(named);
}

// The facility-hex names of 2164 and 2165: the context hex when one of its facilities matches,
// else entry `fallback` of `focusdefname`.
template <class Matches>
void ShowBuildingHexName(RefreshContext& c, int fallback, Matches&& matches) {
    if (IsLocalHex(c.hex) && FindOnHex(*c.hex, matches)) return c.ShowOwnedText(FormatHexNameText(W(), *c.hex));
    c.ShowText(LocalizedTextOrEmpty("focusdefname", fallback));
}

void ShowHexBuildingInCategory(RefreshContext& c) {
    const int k = Category();
    if (k < 0) return ShowBuildingHexName(c, 0, [](const Unit&) { return false; });
    ShowBuildingHexName(c, 0, [k](const Unit& unit) { return FacilityBuildsInCategory(unit, k); });
}

// The kind of base a facility is for the movement filter: the movement type it hosts plus one
// (3 naval, 2 air, 1 land); 0 when it builds no units for the panels.
int BaseKind(const Unit& unit, bool anyBase) {
    if ((unit.unitFlags & (kUnitFacility | kUnitDestroyed)) != kUnitFacility || unit.classId == 0) return 0;
    if (unit.pendingOrder.orderState & kOrderStateInactive) return 0;
    const UnitClass* cls = UnitClassAt(W(), unit.classId);
    if (!cls || !(cls->classFlags2 & UnitClass::ClassFlag2::base) || cls->aircraftCapacity == 0) return 0;
    if (anyBase) return 1;
    if (IsCarried(unit) || cls->facilityRole != 0) return 0;
    return HostedMovementType(*cls) + 1;
}

// The movement filter holds 0 for none (any base matches) and k + 1 for movement type k, which is
// the base kind that serves it.
void ShowHexBuildingForFilter(RefreshContext& c) {
    const std::int32_t filter = TheInterface().movementClassFilter;
    if (filter <= 0) return ShowBuildingHexName(c, 1, [](const Unit& unit) { return BaseKind(unit, true) != 0; });
    ShowBuildingHexName(c, 1, [filter](const Unit& unit) { return BaseKind(unit, false) == filter; });
}

constexpr const char* kQueuePanelsS3[4] = {"DEF_S3_QU", "DEF_S3_QU", "DEF_S3_QU", "DEF_S3_QM"};
constexpr const char* kQueuePanelsS4[4] = {"DEF_S4_QU", "DEF_S4_QU", "DEF_S4_QU", "DEF_S4_QM"};

template <const char* const (&Panels)[4]>
void ShowQueuePanel(RefreshContext& c) {
    c.StateOnly();
    if (const char* const* name = CheckedEntry(Panels, TheInterface().defenceCategory))
        ShowHap(*name, 0, c.object, kKeepCurrent, 0);
}

bool IsHex(const Hex* hex, TheatreRefHex at) {
    if (!hex || (at.x == 0 && at.y == 0)) return false;
    const HexCoord coord = HexCoordOf(W(), *hex);
    return std::int16_t(coord.x) == at.x && std::int16_t(coord.y) == at.y;
}

void ShowIfAreaReferenceHex(RefreshContext& c) {
    c.StateOnly();
    const TheatreArea* area = AreaOfHex(c.hex);
    c.visible = area && !(area->largestCityHex == HexCoord()) && HexCoordOf(W(), *c.hex) == area->largestCityHex;
}

void ShowIfTheatreReferenceHex(RefreshContext& c) {
    c.StateOnly();
    const Theatre* theatre = TheatreOfHex(c.hex);
    c.visible = theatre && IsHex(c.hex, theatre->refHex);
}

// 2215: on a local hex with a facility building in the category, that hex's figure; else the
// region's. A facility that builds has a capacity above 0, so the hex's capacity tells both.
void ShowBuildFigure(RefreshContext& c) {
    const int k = Category();
    if (k < 0 || !c.region) return c.ShowNothing();
    if (c.object->obUdef != 0) return c.ShowInt(ShownBuildCapacity(c.hex, *c.region, k, true));
    if (IsBuildingHex(c.hex, k)) c.ShowInt(ComplexLoad(*c.hex, k));
    else c.ShowInt(c.region->garrisonCount[k]);
}

// 2216: the hex's figure alone, 0 without a hex.
void ShowHexBuildFigure(RefreshContext& c) {
    const int k = Category();
    if (k < 0) return c.ShowNothing();
    if (!c.hex) return c.ShowInt(0);
    c.ShowInt(c.object->obUdef != 0 ? ShownCount(CapacityBuildingOn(*c.hex, k)) : ComplexLoad(*c.hex, k));
}

// ---- The local region's settings ----

template <int K>
void ShowAreaSettingValue(RefreshContext& c) {
    c.StateOnly();
    const TheatreArea* area = AreaOfHex(c.hex);
    if (!area) {
        c.visible = false;
        return;
    }
    c.object->SetValue(area->RegionState(SlotOf(c.regionSlot), K), 0);
}

template <int K>
void ShowTheatreSettingValue(RefreshContext& c) {
    c.StateOnly();
    const Theatre* theatre = TheatreOfHex(c.hex);
    if (!theatre) {
        c.visible = false;
        return;
    }
    c.object->SetValue(theatre->RegionState(SlotOf(c.regionSlot), K), 0);
}

// A setting as the picture's frame with its `levelword` as the tool-tip.
void ShowSettingFrame(RefreshContext& c, int setting) {
    c.StateOnly();
    c.visible = true;
    c.SetBitmapFrame(setting);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("levelword", setting), 0);
}

template <int K>
void ShowAreaSettingFrame(RefreshContext& c) {
    const TheatreArea* area = AreaOfHex(c.hex);
    if (!area) return c.Hide();
    ShowSettingFrame(c, area->RegionState(SlotOf(c.regionSlot), K));
}

template <int K>
void ShowTheatreSettingFrame(RefreshContext& c) {
    const Theatre* theatre = TheatreOfHex(c.hex);
    if (!theatre) return c.Hide();
    ShowSettingFrame(c, theatre->RegionState(SlotOf(c.regionSlot), K));
}

// 2652 (setting 0) and 2373 (setting obUdef) of the theatre the context id names.
template <bool SettingByUdef>
void ShowNamedTheatreSettingFrame(RefreshContext& c) {
    const std::int32_t k = SettingByUdef ? c.object->obUdef : 0;
    const Theatre* theatre = CheckedEntry(W().theatres, c.id);
    if (!theatre || k < 0 || k > 3) return c.Hide();
    ShowSettingFrame(c, theatre->RegionState(SlotOf(c.regionSlot), k));
}

void ShowTheatrePriority(RefreshContext& c) {
    const Theatre* theatre = TheatreOfHex(c.hex);
    if (!theatre) return c.Hide();
    c.ShowText(LocalizedTextOrEmpty("thpriority", theatre->RegionState(SlotOf(c.regionSlot), 0)));
}

void ShowTheatreFlags(RefreshContext& c) {
    c.StateOnly();
    const Region* local = W().localRegion;
    switch (c.id) {
        case 0: {
            const Hex* capital = c.region ? CapitalHex(*c.region) : nullptr;
            c.visible = capital && W().theatres[capital->Theatre()].RegionState(LocalSlot(), 3) > 0;
            break;
        }
        case 1: c.visible = local && (LoadStateFlags(local->pendingState) & kStateFlag2573); break;
        case 2:  // otherwise the object keeps the visibility of its own state
            if (c.region && c.region->intelligenceCount == 0) c.visible = true;
            break;
        default: c.visible = false; break;
    }
}

// ---- Unit counters ----

void ShowIfAreaForces(RefreshContext& c) {
    c.StateOnly();
    const TheatreArea* area = AreaOfHex(c.hex);
    const std::int32_t u = c.object->obUdef;
    if (!area) {
        c.visible = false;
    } else if (u <= 0) {
        c.visible = (LoadSlotState(area->slotStates[LocalSlot()]) & kAreaBit6) != 0;
    } else {
        std::int64_t value = 0;
        c.visible = ForcesBy(area->unitCounts, u, value) && value > 0;
    }
}

void ShowIfTheatreForces(RefreshContext& c) {
    c.StateOnly();
    const Theatre* theatre = TheatreOfHex(c.hex);
    std::int64_t value = 0;
    c.visible = theatre && ForcesBy(theatre->unitCounts, c.object->obUdef, value) && value > 0;
}

// One counter of group G by the 0-based movement type obUdef; the preview shows a word instead.
template <bool OfArea, int G>
void ShowGroupCounter(RefreshContext& c) {
    if (!c.hex) return c.Hide();
    c.visible = true;
    if (PreviewShown()) return c.ShowText(LocalizedTextOrEmpty("cwwords", kPreviewWord));
    const std::int32_t type = c.object->obUdef;
    if (type < 0 || type >= kMovementTypes) return c.ShowNothing();
    const Counts& counts = OfArea ? AreaOfHex(c.hex)->unitCounts : TheatreOfHex(c.hex)->unitCounts;
    c.ShowInt(ShownCount(CountAt(counts, G, type)));
}

// The region's forces of the types obUdef names: both totals of type u - 1 (and of type 3 with
// the sea), or of every type for u <= 0.
float RegionForces(const Region& region, std::int32_t u) {
    auto both = [&](int type) { return float(region.activeUnitCounts[type]) + float(region.reserveUnitCounts[type]); };
    if (u <= 0) return both(0) + both(1) + both(2) + both(3);
    return both(u - 1) + (u == 3 ? both(3) : 0.0f);
}

void ShowTheatreForcesBar(RefreshContext& c) {
    c.StateOnly();
    const Theatre* theatre = TheatreOfHex(c.hex);
    std::int64_t value = 0;
    const std::int32_t u = c.object->obUdef;
    if (!theatre || !c.region || PreviewShown() || !ForcesBy(theatre->unitCounts, u, value)) {
        c.visible = false;
        return;
    }
    c.visible = true;
    float maximum = RegionForces(*c.region, u);
    if (maximum <= 0.0f) maximum = 1.0f;
    c.SetSliderRange(maximum, float(value));
}

void ShowAreaForcesBar(RefreshContext& c) {
    c.StateOnly();
    const TheatreArea* area = AreaOfHex(c.hex);
    std::int64_t value = 0, total = 0;
    const std::int32_t u = c.object->obUdef;
    if (!area || PreviewShown() || !ForcesBy(area->unitCounts, u, value) ||
        !ForcesBy(TheatreOfHex(c.hex)->unitCounts, u, total)) {
        c.visible = false;
        return;
    }
    c.visible = true;
    c.SetSliderRange(total > 0 ? float(total) : 1.0f, float(value));
}

void ShowTheatreFrame(RefreshContext& c) {
    c.StateOnly();
    if (!c.hex) {
        c.visible = false;
        return;
    }
    c.SetBitmapFrame(c.hex->Theatre());
}

// ---- Research places, build load and programme counters ----

void ShowFreeResearchPlaces(RefreshContext& c) {
    const std::int32_t d = std::int32_t(c.region->researchFacilityCount) - c.region->activeResearchCount;
    c.ShowInt(d > 0 ? d : 0);
}

void ShowResearchPlacesFrame(RefreshContext& c) {
    c.StateOnly();
    const Region& r = *c.region;
    const std::int32_t d = std::int32_t(r.researchFacilityCount) - r.activeResearchCount;
    c.visible = true;
    if (r.activeResearchCount == 0) c.SetBitmapFrame(0);
    else if (d >= 2) c.SetBitmapFrame(1);
    else if (d == 1) c.SetBitmapFrame(3);
    else if (r.figureD > 0.0f) c.SetBitmapFrame(4);
    else c.visible = false;
}

// The load against the capacity as a float division: a load above 0 with no capacity is full, and
// 0 of 0 is no load.
void ShowBuildLoadFrame(RefreshContext& c) {
    c.StateOnly();
    const int k = Category();
    if (k < 0) {
        c.visible = false;
        return;
    }
    const float ratio = float(c.region->garrisonCount[k]) / float(c.region->garrisonCapacity[k]);
    const std::int32_t frame = ratio > 0.99f ? kLoadFull : ratio > 0.5f ? 1 : 0;
    c.SetBitmapFrame(frame);
    c.visible = frame != kLoadFull;
}

void ShowIfProgrammeItems(RefreshContext& c) {
    c.StateOnly();
    std::int32_t sum = 0;
    for (int i = 0; i < 3; ++i) sum += c.region->programmeStock[i] + c.region->programmeLaunched[i];
    c.visible = sum > 0;
}

void ShowIfCounterE(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region->counterE != 0;
}

}  // namespace

std::int32_t ShownBuildCapacity(const Hex* hex, const Region& region, int category, bool missilesOnHex) {
    if (category < 0 || category >= kMovementTypes) return 0;
    const bool onHex = (missilesOnHex || category < kMovementTypes - 1) && IsBuildingHex(hex, category);
    return onHex ? ShownCount(CapacityBuildingOn(*hex, category)) : region.garrisonCapacity[category];
}

void RegisterTheatreCodes(DisplayCodeTable& table) {
    table.Register(2150, FillTheatres);
    table.Register(2151, ShowChosenTheatreFrame);
    table.Register(2155, ShowTheatreName);
    table.Register(2159, ShowIfCapitalInChosenTheatre);
    table.Register(2164, ShowHexBuildingInCategory);
    table.Register(2165, ShowHexBuildingForFilter);
    table.Register(2166, ShowTheatreName);
    table.Register(2168, ShowAreaForces);
    table.Register(2169, ShowNamedAreas);
    table.Register(2185, ShowQueuePanel<kQueuePanelsS3>);
    table.Register(2195, ShowIfAreaReferenceHex);
    table.Register(2196, ShowIfTheatreReferenceHex);
    table.Register(2215, ShowBuildFigure);
    table.Register(2216, ShowHexBuildFigure);
    table.Register(2230, ShowAreaSettingValue<0>);
    table.Register(2231, ShowAreaSettingValue<1>);
    table.Register(2232, ShowTheatreSettingValue<0>);
    table.Register(2233, ShowTheatreSettingValue<1>);
    table.Register(2234, ShowTheatreSettingValue<2>);
    table.Register(2235, ShowTheatreSettingValue<3>);
    table.Register(2236, ShowAreaSettingFrame<0>);
    table.Register(2237, ShowAreaSettingFrame<1>);
    table.Register(2238, ShowTheatreSettingFrame<0>);
    table.Register(2239, ShowTheatreSettingFrame<1>);
    table.Register(2240, ShowTheatreSettingFrame<2>);
    table.Register(2241, ShowTheatreSettingFrame<3>);
    table.Register(2242, ShowIfAreaForces);
    table.Register(2243, ShowIfTheatreForces);
    table.Register(2244, ShowGroupCounter<false, 0>);
    table.Register(2245, ShowGroupCounter<false, 1>);
    table.Register(2246, ShowGroupCounter<false, 2>);
    table.Register(2247, ShowGroupCounter<false, 3>);
    table.Register(2248, ShowGroupCounter<true, 0>);
    table.Register(2249, ShowGroupCounter<true, 1>);
    table.Register(2250, ShowGroupCounter<true, 2>);
    table.Register(2251, ShowGroupCounter<true, 3>);
    table.Register(2252, ShowTheatreForcesBar);
    table.Register(2253, ShowAreaForcesBar);
    table.Register(2339, ShowTheatreFrame);
    table.Register(2373, ShowNamedTheatreSettingFrame<true>);
    table.Register(2459, ShowQueuePanel<kQueuePanelsS4>);
    table.Register(2510, ShowTheatrePriority);
    table.Register(2520, NeedsRegion<ShowResearchPlacesFrame>);
    table.Register(2534, NeedsRegion<ShowFreeResearchPlaces>);
    table.Register(2562, NeedsRegion<ShowBuildLoadFrame>);
    table.Register(2573, ShowTheatreFlags);
    table.Register(2652, ShowNamedTheatreSettingFrame<false>);
    table.Register(2685, NeedsRegion<ShowIfProgrammeItems>);
    table.Register(2686, NeedsRegion<ShowIfCounterE>);
}

}  // namespace vt
