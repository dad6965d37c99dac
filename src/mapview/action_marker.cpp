// The action-mode marker: while the player places a unit class or applies a map action mode, the
// hex under the pointer gets a square whose colour says whether the action is possible there
// (green or white when it is, red when not). In the map editor the terrain sheet is kept loaded
// and, while SHIFT is held, the selected hex's terrain sprite is drawn again above the layers.
#include <mutex>

#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "platform/window_codes.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr IntRect kMarkerCell{576, 640, 640, 704};
constexpr std::uint32_t kGreen = 0x00FF00u;
constexpr std::uint32_t kRed = 0xFF0000u;
constexpr std::uint32_t kWhite = 0xFFFFFFu;
// The map action modes with a test of their own: the nearest construction unit's order, and a
// build at a hex whose base hosts the class.
constexpr std::int32_t kOrderMode = 7;
constexpr std::int32_t kHostedBuildMode = 8;

MapLayerServices g_defaultServices;
MapLayerServices* g_services = &g_defaultServices;

// The marker's colour for the hovered hex; 0 when the state asks for no marker.
std::uint32_t MarkerColour(Hex& hovered) {
    const GameUi& ui = TheGameUi();
    const World& world = TheWorld();
    MapLayerServices& services = TheMapLayerServices();
    const std::int32_t localSlot = world.simulation.localSlot;
    const std::uint32_t placementClass = TheMapEditorBrush().placementClass;
    // A placement's own test comes first: while a class is placed the mode is not asked.
    if (ui.placementActive) {
        const bool buildable = localSlot >= 0 && localSlot < 256 &&
                               services.FacilityBuildableAt(hovered, std::uint8_t(localSlot), placementClass);
        return buildable ? kGreen : kRed;
    }
    const Region* local = world.RegionAtSlot(localSlot);
    switch (ui.mapActionMode) {
        case 0: return 0;
        case kOrderMode:
            return local && services.IsOrderAvailableAtHex(*local, hovered, ui.chosenOrder) ? kWhite : kRed;
        case kHostedBuildMode:
            return hovered.ownerSlot == localSlot && services.HexHasFacilityForClass(hovered, placementClass) ? kWhite
                                                                                                              : kRed;
        default: return kWhite;
    }
}

}  // namespace

bool MapLayerServices::FacilityBuildableAt(Hex& hex, std::uint8_t regionSlot, std::uint32_t classId) {
    // The check walks the hex's chain and its neighbours': one hold of the chain lock.
    std::lock_guard<std::recursive_mutex> hold(TheWorld().Lock(WorldLock::HexChains));
    return hex.BuildFacility(false, 0, regionSlot, classId, 1.0f, 1, 0.0f, 0) != 0;
}
bool MapLayerServices::IsOrderAvailableAtHex(const Region& region, const Hex& hex, std::int32_t order) {
    return vt::IsOrderAvailableAtHex(region, hex, order);
}
bool MapLayerServices::HexHasFacilityForClass(const Hex& hex, std::uint32_t classId) {
    return vt::HexHasFacilityForClass(hex, classId);
}

MapLayerServices& TheMapLayerServices() { return *g_services; }
ScopedMapLayerServices::ScopedMapLayerServices(MapLayerServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedMapLayerServices::~ScopedMapLayerServices() { g_services = previous_; }

void MapView::DrawActionModeMarkers() {
    const World& world = TheWorld();
    GameUi& ui = TheGameUi();
    if (GameUiMode() == kGameUiMapEditor) {
        Texture::Restore(ui.terrainSheet);
        if (TheApplication().KeyHeld(kVkShift)) DrawHexSprite(world.simulation.selectedHex.Packed(), 0);
    }
    Hex* hovered = TheInterface().hoveredHex;
    if (hovered == nullptr) return;
    const std::uint32_t rgb = MarkerColour(*hovered);
    if (rgb == 0) return;
    const std::int32_t alpha = FadeAbove11(255, Zoom(), TheOptions(), true);
    const std::uint32_t viewHex = world.simulation.viewHex.Packed();
    if (alpha < 0 || viewHex == 0) return;
    AddHexSprite(*this, viewHex, 0.0f, 0.0f, std::uint32_t(alpha) << 24 | rgb, kMarkerCell);
}

}  // namespace vt
