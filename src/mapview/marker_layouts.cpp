// The marker layouts over the map's hexes, after the world layers of the frame: for each visible
// hex the complex marker, the unit marker with the hex's unit tally, the news marker and the
// theatre markers, each the layout of its kind at the zoom level, shown with the hex's interface
// word as its mode so that its screen knows the hex, drawn at the projected hex centre and
// hit-tested against the pointer. The hex chains are walked under the hex-chain lock, held once
// for the pass, so no frame waits on the simulation step.
#include "mapview/marker_layouts.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_placement.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kLevelThresholds[GameUi::kMarkerLevels] = {
    0.06f, 0.08f, 0.11f, 0.16f, 0.22f, 0.27f, 0.36f, 0.49f, 0.65f, 0.89f, 1.19f, 1.55f, 1.96f, 2.43f, 2.95f, 3.52f,
    4.15f, 4.85f, 5.6f,  6.4f,  7.25f, 8.17f, 9.15f, 10.18f, 11.26f, 12.39f, 13.58f, 14.82f, 16.07f, 17.4f, 9999.9f};

// Options::mapLayerBits: a set bit hides its kind of marker.
constexpr std::uint8_t kHideUnits = 0x1, kHideComplexes = 0x2, kHideNews = 0x4, kHideAreas = 0x8,
                       kHideTheatres = 0x10;
// Map action modes that pick targets on the map: no unit marker covers them.
constexpr std::int32_t kTargetActionModes[] = {8, 9};
// The class of the unit tally's own kind 3.
constexpr std::uint16_t kTallyKindClass = 6001;
// A complex whose class stands for a site: classFlags2 complex with complexKinds bit 2.
constexpr std::uint8_t kSiteComplexKind = 0x2;
// The local region's day marks of a theatre area that show its marker.
constexpr std::uint8_t kAreaShownMarks = TheatreArea::kAreaUnitsPresentBefore | TheatreArea::kAreaLocalAccessBefore;
// Unit tally kinds and conditions.
constexpr std::int32_t kKindAir = 1, kKindCovert = 2, kKindTallyClass = 3;
constexpr std::int32_t kConditionLowReadiness = 3, kConditionLowStrength = 4;
constexpr float kLowRatio = 0.4f;
// The markers' anchor: 16 pixels up and left of the hex centre.
constexpr std::int32_t kAnchor = 16;
// The centring of a layout whose root has an obUdef: that many pixels a missing unit of 14.
constexpr std::int32_t kCentredUnits = 14;

enum class MarkerKind { kComplex, kUnit, kNews, kArea, kTheatre };

std::uint32_t Packed(std::int32_t x, std::int32_t y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

// Readiness R and strength ratio Q of a listed unit.
struct UnitFigures {
    float readiness;
    float ratio;
};

UnitFigures FiguresOf(const Unit& u, const UnitClass* c) {
    const float r = ShownReadiness(u, c);
    // A unit without a full strength counts as full: no division by zero reaches the bars.
    const float q = u.targetSize > 0.0f ? std::min(u.strength / u.targetSize, 1.0f) : 1.0f;
    return UnitFigures{r, q};
}

void ClearTally(InterfaceState& s) {
    s.mapStackCount = 0;
    s.mapStackRelation = 0;
    s.mapStackOwner = 0;
    s.mapStackGradeA = 0;
    s.mapStackGradeB = 0;
    std::fill(std::begin(s.mapStackUnits), std::end(s.mapStackUnits), 0u);
    std::fill(std::begin(s.mapStackBars), std::end(s.mapStackBars), 0.0f);
    std::fill(std::begin(s.mapStackRatios), std::end(s.mapStackRatios), 0.0f);
    s.tallyOverflowMean = 0.0f;
}

std::int32_t RelationTo(const Region* local, std::uint8_t slot) {
    if (local == nullptr) return 2;
    if (slot == local->slotIndex) return 0;
    if (local->pendingState.alliedSet.Has(slot)) return 1;
    if (local->pendingState.atWarSet.Has(slot)) return 3;
    return 2;
}

// What one pass of the markers reads once.
struct MarkerPass {
    MapView* view = nullptr;
    GameUi* ui = nullptr;
    const Options* options = nullptr;
    std::int32_t tallyCount = 0;  // the last tally's count, for the centring of later markers
};

void DrawMarker(MarkerPass& pass, HapScreen* (&cache)[31], const char* prefix, std::int32_t level, MarkerKind kind,
                std::int32_t x, std::int32_t row, float east) {
    HapScreen* screen = CachedMarkerLayout(cache, prefix, level);
    if (screen == nullptr) return;
    if (screen->Show(std::int32_t(HexInterfaceWord(x, row)), nullptr) == nullptr || screen->root == nullptr) return;
    HapObject* root = screen->root;
    const MapView& view = *pass.view;
    // The complex marker stays on the hex itself; the others follow the east copy of the seam.
    const float shift = kind == MarkerKind::kComplex ? 0.0f : east;
    const float cx = float(x) * 18.0f + 12.0f + shift;
    const float cy = float(row) * 22.0f + 11.0f - ((x & 1) ? 0.0f : 11.0f);
    std::int32_t p[2];
    view.ProjectToScreen(p, cx, cy, 0.0f);
    std::int32_t dx = p[0] - kAnchor;
    if (kind != MarkerKind::kUnit || (pass.options->interfaceFlags & Options::InterfaceFlag::bunithudcenter)) {
        dx = p[0] - root->obRect.Width() / 2;
        if (root->obUdef != 0) dx += ((kCentredUnits - std::min(kCentredUnits, pass.tallyCount)) * root->obUdef) / 2;
    }
    const std::int32_t dy = p[1] - kAnchor;

    root->obRect.Offset(dx, dy);
    root->DrawTree(-1, 0, nullptr, 0);
    root->obRect.Offset(-dx, -dy);

    GameUi& ui = *pass.ui;
    Rect area;
    root->GetScreenRect(area);
    area.Offset(dx, dy);
    if (!area.Contains(ui.mouseX, ui.mouseY)) return;
    HapObject* hit = root->HitTest(ui.mouseX - dx, ui.mouseY - dy, -1, 0);
    if (hit == nullptr) return;
    // A later marker of the frame overrides an earlier one.
    ui.hoveredHudScreen = screen;
    ui.hoveredHudHex = Packed(x, row);
    if ((hit->obFlags & ObFlag::OBF_TIP_HAPS) && StrGet(hit->ToolTip)[0] != '\0' && ui.mapAreaBox)
        ui.mapAreaBox->tipScreens[0] = hit->tipScreens[0];
}

}  // namespace

std::int32_t MarkerLevelOfZoom(float zoom) {
    for (std::int32_t i = 0; i < GameUi::kMarkerLevels; ++i)
        if (zoom <= kLevelThresholds[i]) return i;
    return -1;
}

HapScreen* MissingMarkerLayout() {
    static char mark;
    return reinterpret_cast<HapScreen*>(&mark);
}

HapScreen* CachedMarkerLayout(HapScreen* (&cache)[31], const char* prefix, std::int32_t level) {
    if (level < 0 || level >= GameUi::kMarkerLevels) return nullptr;
    HapScreen*& entry = cache[level];
    if (entry == nullptr) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%d", prefix, level);
        HapScreen* found = FindHap(name);
        entry = found ? found : MissingMarkerLayout();
    }
    return entry == MissingMarkerLayout() ? nullptr : entry;
}

void ForgetMarkerLayouts() {
    GameUi& ui = TheGameUi();
    for (HapScreen** cache : {ui.hudComplexScreens, ui.hudUnitScreens, ui.hudNewsScreens, ui.hudAreaScreens,
                              ui.hudTheatreScreens})
        std::fill(cache, cache + GameUi::kMarkerLevels, nullptr);
    ui.hoveredHudScreen = nullptr;
}

bool TallyHexUnits(const World& world, const Hex& hex, bool mine, InterfaceState& state) {
    ClearTally(state);
    const std::int32_t localSlot = world.simulation.localSlot;
    const Region* local = world.RegionAtSlot(localSlot);
    const bool fog = (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) && local != nullptr;
    const StateCopy copy = mine ? StateCopy::kPending : StateCopy::kConfirmed;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if ((u->unitFlags & (kUnitDestroyed | kUnitFacility)) || u->classId == 0 || IsCarried(*u)) continue;
        if (u->Order(copy).orderState & kOrderStateInactive) continue;
        if (fog && !local->CanSeeUnit(*u)) continue;
        if (u->unitFlags & kUnitMissile) continue;
        if (state.mapStackOwner == 0) state.mapStackOwner = u->ownerSlot;
        else if (state.mapStackOwner != std::int32_t(u->ownerSlot)) state.mapStackOwner = -1;
        state.mapStackRelation = std::max(state.mapStackRelation, RelationTo(local, u->ownerSlot));
        // Covert units make the marker without being listed or counted.
        if (u->unitFlags & kUnitCovert) {
            state.mapStackGradeB = std::max(state.mapStackGradeB, kKindCovert);
            continue;
        }
        const UnitFigures f = FiguresOf(*u, UnitClassAt(world, u->classId));
        if (f.readiness < kLowRatio) state.mapStackGradeA = std::max(state.mapStackGradeA, kConditionLowReadiness);
        if (f.ratio < kLowRatio) state.mapStackGradeA = std::max(state.mapStackGradeA, kConditionLowStrength);
        if (u->movementType == kAirMovement) state.mapStackGradeB = std::max(state.mapStackGradeB, kKindAir);
        if (u->classId == kTallyKindClass) state.mapStackGradeB = std::max(state.mapStackGradeB, kKindTallyClass);
        const std::int32_t n = state.mapStackCount;
        if (n < InterfaceState::kTallyUnits) {
            state.mapStackRatios[n] = f.ratio;
            state.mapStackBars[n] = f.readiness * f.ratio;
            state.mapStackUnits[n] = UnitInterfaceWord(u);
        } else {
            state.tallyOverflowMean = (float(n - 41) * state.tallyOverflowMean + f.readiness) / float(n - 40);
        }
        state.mapStackCount = n + 1;
    }
    return state.mapStackCount > 0 || state.mapStackGradeB == kKindCovert;
}

void DrawMarkerLayouts(MapView& view) {
    World& world = TheWorld();
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    if (width <= 0 || height <= 0 || world.hexes == nullptr) return;
    const std::int32_t level = MarkerLevelOfZoom(MapView::Zoom());
    if (level < 0) return;
    GameUi& ui = TheGameUi();
    const Options& options = TheOptions();
    InterfaceState& state = TheInterface();
    const std::uint32_t mode = GameUiMode();
    const bool editor = mode == kGameUiMapEditor;
    const std::uint8_t hide = options.mapLayerBits;
    const bool complexes = (options.overlayFlags & Options::OverlayFlag::ovshowcitynames) && !(hide & kHideComplexes);
    const bool unitMarkers = (options.interfaceFlags & Options::InterfaceFlag::bunithudon) && mode == kGameUiRunning &&
                             std::find(std::begin(kTargetActionModes), std::end(kTargetActionModes),
                                       ui.mapActionMode) == std::end(kTargetActionModes);
    const std::uint8_t* news = !(hide & kHideNews) ? world.newsHexMarkers : nullptr;
    const std::int32_t localSlot = world.simulation.localSlot;
    const Region* local = world.RegionAtSlot(localSlot);
    const bool localValid = localSlot >= 0 && localSlot < 256;

    MarkerPass pass;
    pass.view = &view;
    pass.ui = &ui;
    pass.options = &options;
    pass.tallyCount = state.mapStackCount;

    // One hold of the chain lock for the pass: the simulation links and unlinks between frames.
    std::lock_guard<std::recursive_mutex> chains(world.Lock(WorldLock::HexChains));
    const std::int32_t col0 = MapView::VisibleCol0(), col1 = MapView::VisibleCol1();
    const std::int32_t row0 = MapView::VisibleRow0(), row1 = MapView::VisibleRow1();
    for (std::int32_t row = std::max(row0, 0); row < std::min(row1, height); ++row) {
        for (std::int32_t column = col0; column < col1; ++column) {
            const std::int32_t x = WrapHexColumn(column, width);
            if (x == 0 && row == 0) continue;
            view.hudHexX = std::int16_t(x);
            view.hudHexY = std::int16_t(row);
            const float east = x < col0 ? view.worldWidth : 0.0f;
            const std::int64_t index = std::int64_t(row) * width + x;
            const Hex& hex = world.hexes[index];
            const Region* ownerRegion = world.RegionAtSlot(hex.ownerSlot);
            const bool mine = !editor && ownerRegion &&
                              (hex.ownerSlot == localSlot || (local && ownerRegion->parentregion == local->regionId));
            const bool urban = (hex.hexFlags & Hex::kUrban) != 0;

            // 1. The complex marker.
            if (complexes) {
                // A standing complex of the hex (one excluded from counting only on the player's
                // own ground), and whether its class stands for a site.
                bool complex = false, site = false;
                const bool walk = editor ? urban : !(hex.presenceBits & Hex::kPresenceFacility);
                for (const Unit* u = walk ? FirstUnitOnHex(world, hex) : nullptr; u && !site; u = NextUnitOnHex(*u)) {
                    if ((u->unitFlags & (kUnitFacility | kUnitDestroyed)) != kUnitFacility || u->classId == 0 ||
                        u->facilitySlot != kComplexSlot || (!mine && (u->unitFlags & kUnitUnregistered)))
                        continue;
                    complex = true;
                    const UnitClass* c = UnitClassAt(world, u->classId);
                    site = c && (c->classFlags2 & UnitClass::ClassFlag2::complex) && (c->complexKinds & kSiteComplexKind);
                    if (editor || urban) break;
                }
                bool wanted;
                if (editor) wanted = complex && urban;
                else if (hex.presenceBits & Hex::kPresenceFacility) wanted = urban;
                else wanted = complex && (urban || site);
                if (wanted)
                    DrawMarker(pass, ui.hudComplexScreens, "HUD_COMPLEX", level, MarkerKind::kComplex, x, row, east);
            }

            // 2. The unit marker with the hex's tally.
            if (unitMarkers && FirstUnitOnHex(world, hex) != nullptr) {
                const bool marked = TallyHexUnits(world, hex, mine, state);
                pass.tallyCount = state.mapStackCount;
                if (marked && !(hide & kHideUnits))
                    DrawMarker(pass, ui.hudUnitScreens, "HUD_UNIT", level, MarkerKind::kUnit, x, row, east);
            }

            // 3. The news marker (level 0 only).
            if (news && (news[index] & 0x0F))
                DrawMarker(pass, ui.hudNewsScreens, "HUD_OMN", 0, MarkerKind::kNews, x, row, east);

            // 4 and 5. The theatre-area marker at the area's centre, and at the theatre's centre the
            // area marker of an area without one, then the theatre marker.
            if (!localValid) continue;
            const std::int32_t theatreIndex = hex.Theatre();
            const TheatreArea& area = world.theatreAreas[hex.Area() + kAreasPerTheatre * theatreIndex];
            const Theatre& theatre = world.theatres[theatreIndex];
            const bool areaShown = theatreIndex == state.selectedTheatre &&
                                   (LoadSlotState(area.slotStates[localSlot]) & kAreaShownMarks) && !(hide & kHideAreas);
            const std::uint32_t here = Packed(x, row);
            if (areaShown && area.largestCityHex.Packed() == here)
                DrawMarker(pass, ui.hudAreaScreens, "HUD_BZ", level, MarkerKind::kArea, x, row, east);
            if (theatre.refHex.x == x && theatre.refHex.y == row) {
                if (areaShown && area.largestCityHex.Packed() == 0)
                    DrawMarker(pass, ui.hudAreaScreens, "HUD_BZ", level, MarkerKind::kArea, x, row, east);
                if (!(hide & kHideTheatres))
                    DrawMarker(pass, ui.hudTheatreScreens, "HUD_TH", level, MarkerKind::kTheatre, x, row, east);
            }
        }
    }
}

}  // namespace vt
