// The hex markers, unit status icons and Hotspot markers of the overlay pass.
#include "mapview/hex_markers.h"

#include <algorithm>
#include <mutex>

#include "ai/hotspot.h"
#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "platform/window_system.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// Cells of the UGBITS0 sheet.
constexpr IntRect kMatchCell{576, 640, 640, 704};  // also the editor's marker
constexpr IntRect kIconCell{832, 640, 896, 704};   // also the pointer marker
constexpr IntRect kHotspotCell{768, 640, 832, 704};

constexpr std::uint32_t kMatchRgb = 0xCC00CCu;
constexpr std::uint32_t kPointerRgb = 0x00C800u;
constexpr std::uint32_t kEditorRgb = 0xFF0000u;
constexpr std::uint32_t kHotspotColour = 0x78FF0000u;
constexpr std::int32_t kPlacementMatch = 20;
constexpr std::int32_t kBaseMatch = 255;
constexpr std::int32_t kPointerAlpha = 128;
constexpr std::int32_t kIconAlpha = 200;
constexpr int kOperationsDepartment = 5;
// Unit types a base hosts, by movement kind: land, air, sea, missiles.
constexpr std::uint32_t kHostedKindMasks[4] = {0x7F, 0x7E80, 0x1F8000, 0x100};
// The panel's movement kinds as the base markers number them: 1 land, 2 air, 3 sea.
constexpr std::uint32_t kLandBases = 1, kAirBases = 2, kSeaBases = 3;

std::uint32_t Argb(std::int32_t alpha, std::uint32_t rgb) { return std::uint32_t(alpha) << 24 | rgb; }
std::uint32_t Packed(std::int32_t x, std::int32_t row) { return std::uint32_t(x) | std::uint32_t(row) << 16; }

// A base that keeps units at all: the base bit, never excluded by a facility role.
bool IsBaseClass(const UnitClass& c) {
    return (c.classFlags2 & UnitClass::ClassFlag2::base) && c.facilityRole == UnitClass::kRoleMilitaryBase;
}

}  // namespace

void HexMarkerFrame::Prepare(const World& world, const Options& options) {
    *this = HexMarkerFrame{};
    const MapView& view = TheMapView();
    const InterfaceState& ui = TheInterface();
    const float zoom = MapView::Zoom();
    editor_ = GameUiMode() == kGameUiMapEditor;
    placementClass_ = view.placementClass;
    placementScope_ = view.placementScope;
    // The selected hex record: null, or hex 0, stand for none; a pointer into no map is none.
    const Hex* selected = ui.selectedHex;
    selectedHex_ = selected && HexIndexOf(world, *selected) > 0 ? selected : nullptr;
    if (view.baseHighlightMovement != 0) baseKind_ = view.baseHighlightMovement;
    else if (ui.movementClassFilter != 0 && ui.currentDepartment == InterfaceState::kUnitsDepartment)
        baseKind_ = std::uint32_t(ui.movementClassFilter);
    // The operations panel's bases host the panel's category; a category outside the four hosts nothing.
    const std::int32_t category = ui.defenceCategory;
    operationsBases_ = baseKind_ == 0 && ui.currentDepartment == kOperationsDepartment && category >= 0 && category < 4;
    hostedKindMask_ = operationsBases_ ? kHostedKindMasks[category] : 0;
    statusIcons_ = (options.interfaceFlags & Options::InterfaceFlag::bunitdiscon) != 0;
    fog_ = (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) != 0;
    localSlot_ = world.simulation.localSlot;
    local_ = world.RegionAtSlot(localSlot_);
    viewHex_ = world.simulation.viewHex.Packed();

    placementAlpha_ = FadeAbove11(std::min(kPlacementMatch + 128, 255), zoom, options, true);
    baseAlpha_ = FadeAbove11(std::min(kBaseMatch + 128, 255), zoom, options, true);
    pointerAlpha_ = FadeAbove11(kPointerAlpha, zoom, options, true);
    iconAlpha_ = FadeAbove11(kIconAlpha, zoom, options, true);
    editorAlpha_ = FadeAbove11(255, zoom, options, true);
    const bool bases = baseKind_ >= kLandBases && baseKind_ <= kSeaBases;
    // A fade that drops the sprite drops every sprite of its kind this frame.
    walksUnits_ = (placementClass_ != 0 && placementAlpha_ >= 0) || ((bases || operationsBases_) && baseAlpha_ >= 0) ||
                  (statusIcons_ && (iconAlpha_ >= 0 || pointerAlpha_ >= 0));
    editorNames_ = editor_ && editorAlpha_ >= 0;
}

bool HexMarkerFrame::MatchesPlacement(const Unit& unit, const Hex& hex) const {
    if (placementClass_ == 0 || unit.classId != placementClass_) return false;
    // The editor's panel narrows the marks to hexes like the selected one.
    if (!editor_ || placementScope_ > 1 || selectedHex_ == nullptr) return true;
    return hex.presenceBits == selectedHex_->presenceBits &&
           (placementScope_ > 0 || hex.ownerSlot == selectedHex_->ownerSlot);
}

bool HexMarkerFrame::IsUsableBase(const World& world, const Unit& unit, const Hex& hex) const {
    if (baseKind_ < kLandBases || baseKind_ > kSeaBases) return false;
    const UnitClass* c = UnitClassOf(unit);
    if (c == nullptr || !IsBaseClass(*c)) return false;
    const bool naval = (c->classFlags2 & UnitClass::ClassFlag2::navalBase) != 0;
    const bool air = (c->classFlags & UnitClass::ClassFlag::airBaseOrCarrier) != 0;
    switch (baseKind_) {
        case kLandBases: if (c->aircraftCapacity == 0 || naval || air) return false; break;
        case kAirBases: if (naval || !air) return false; break;
        default: if (!naval) return false; break;
    }
    if (unit.pendingOrder.orderState & kOrderStateInactive) return false;
    // The player's own view of where the region may go: the pending copy.
    const Region* region = world.RegionAtSlot(localSlot_);
    return region && region->MayEnterHex(hex, baseKind_ - 1, StateCopy::kPending);
}

bool HexMarkerFrame::IsOperationsBase(const Unit& unit) const {
    if (!operationsBases_ || unit.ownerSlot != localSlot_ || (unit.pendingOrder.orderState & kOrderStateInactive))
        return false;
    const UnitClass* c = UnitClassOf(unit);
    return c && IsBaseClass(*c) && c->aircraftCapacity != 0 && (c->hostedTypes & hostedKindMask_);
}

bool HexMarkerFrame::SeenByLocalPlayer(const Unit& unit) const {
    if (!fog_ || localSlot_ < 0 || unit.ownerSlot == localSlot_) return true;
    if (local_ != nullptr) return local_->CanSeeUnit(unit);
    return SlotSet::IsValidSlot(localSlot_) && unit.spottedBy.Has(std::uint8_t(localSlot_));
}

void HexMarkerFrame::DrawUnitMarkers(const MapView& view, const World& world, const Hex& hex, std::int32_t x,
                                     std::int32_t row) const {
    const std::uint32_t packed = Packed(x, row);
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if ((u->unitFlags & kUnitDestroyed) || u->classId == 0) continue;
        std::int32_t match = 0, pointer = 0;
        if (MatchesPlacement(*u, hex)) match = kPlacementMatch;
        if (IsUsableBase(world, *u, hex) || IsOperationsBase(*u)) match = kBaseMatch;
        if (statusIcons_ && !(u->pendingOrder.orderState & kOrderStateInactive) && SeenByLocalPlayer(*u)) {
            if (!(u->unitFlags & (kUnitFacility | kUnitMissile | kUnitCovert)) && packed == viewHex_)
                pointer = kPointerAlpha;
            const bool selected = (u->Flags3() & kUnitSelected) != 0;
            // The red icon marks a unit whose confirmed orders carry the engaged bit.
            const bool engaged = (u->confirmedOrder.orderWord & kOrderWordCrowdedStacking) != 0;
            if ((selected || engaged) && iconAlpha_ >= 0) {
                std::uint32_t green = selected ? 255 : 0, red = 0;
                if (engaged) {
                    red = 255;
                    if (u->ownerSlot != localSlot_) green = 200;
                }
                AddHexSprite(view, packed, u->markerOffset[0], u->markerOffset[1],
                             Argb(iconAlpha_, red << 16 | green << 8), kIconCell);
            }
        }
        // Each qualifying unit draws its own marker: several units on a hex draw it several times.
        const std::int32_t matchAlpha = match == kBaseMatch ? baseAlpha_ : placementAlpha_;
        if (match != 0 && matchAlpha >= 0) AddHexSprite(view, packed, 0.0f, 0.0f, Argb(matchAlpha, kMatchRgb), kMatchCell);
        if (pointer != 0 && pointerAlpha_ >= 0)
            AddHexSprite(view, packed, 0.0f, 0.0f, Argb(pointerAlpha_, kPointerRgb), kIconCell);
    }
}

void HexMarkerFrame::DrawEditorMarker(const MapView& view, const World& world, const Hex& hex, std::int64_t index,
                                      std::int32_t x, std::int32_t row) const {
    if (!editorNames_ || !(hex.hexFlags & Hex::kUrban)) return;
    // The name pool may grow on the simulation thread: the checked copy, never the pool itself.
    char name[2];
    const bool named = hex.CopyName(name, sizeof name) && name[0] != '\0';
    const bool people = world.hexPopulation && world.hexPopulation[index].Population() != 0;
    if (named && people) return;
    AddHexSprite(view, Packed(x, row), 0.0f, 0.0f, Argb(editorAlpha_, kEditorRgb), kMatchCell);
}

void DrawHotspotMarkers(const MapView& view) {
    World& world = TheWorld();
    const Options& options = TheOptions();
    if (!(options.overlayFlags & Options::OverlayFlag::ovshowhotspots)) return;
    const std::int32_t local = world.simulation.localSlot;
    const std::int32_t width = world.mapHeader.width;
    if (local < 0 || local >= kRegionSlots || width <= 0) return;
    const std::int32_t alpha = FadeAbove11(kHotspotColour >> 24, MapView::Zoom(), options, true);
    if (alpha < 0) return;
    const std::uint32_t colour = Argb(alpha, kHotspotColour & 0xFFFFFFu);
    std::lock_guard<std::recursive_mutex> hold(world.Lock(WorldLock::Hotspots));
    for (const Hotspot* h : world.hotspotLists[local]) {
        if (h->ownerSlot == 0) continue;
        const std::int32_t x = std::int16_t(h->hex.x), y = std::int16_t(h->hex.y);
        // (0, 0) is a switched-off marker; game images and the AI may hold a position off the map.
        if ((x == 0 && y == 0) || HexAt(world, x, y) == nullptr) continue;
        if (!HexInVisibleRange(x, y, width)) continue;
        AddHexSprite(view, Packed(x, y), 0.0f, 0.0f, colour, kHotspotCell);
    }
}

}  // namespace vt
