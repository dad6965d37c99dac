// What the frame's layers share: the map-plane quad, whether the ground is the map image, and
// the layers of later work, which the frame calls at their places.
#pragma once

#include <cstdint>

namespace vt {

class MapView;
class Texture;
struct Hex;
struct IntRect;
struct Region;

// Bit 0 of the map header set and the map image loaded: only then is the ground the map image
// (and the layers that go with it drawn); otherwise the terrain sprites.
bool MapImageDrawn();
// Whether this frame draws the terrain decals with the road and rail pieces (the map image, zoomed
// in below 1.6), and the terrain objects (the map image, a tilted camera below "zoomvalues:"
// entry 12, neither the objects' cheat bit nor "ovhideallterrain:").
bool TerrainDecalsDrawn(const MapView& view);
bool TerrainObjectsDrawn(const MapView& view);
// A quad on the map plane (y northward) from (left, bottom) to (right, top); `mirrorV` stands a
// sheet's cell upright on the plane.
void AddPlaneQuad(Texture* texture, float left, float bottom, float right, float top, bool mirrorH, bool mirrorV,
                  std::uint32_t colour, const IntRect* source);

// The fade of the map's icons and markers by the zoom: nothing above "zoomvalues:" entry 10,
// faded linearly from entry 11 (rounded to nearest) and dropped below 4; -1 when not drawn.
std::int32_t IconFadeAlpha(std::int32_t alpha, float zoom);

// What the order lines and the action-mode marker ask of the units and the game screens: whether
// the action under the pointer is possible at a hex. Tests install doubles with
// ScopedMapLayerServices. Called on the window thread.
class MapLayerServices {
public:
    virtual ~MapLayerServices() = default;
    // Hex::BuildFacility in its checking form, which changes nothing: whether region `regionSlot`
    // may build class `classId` at the hex.
    virtual bool FacilityBuildableAt(Hex& hex, std::uint8_t regionSlot, std::uint32_t classId);
    // IsOrderAvailableAtHex and HexHasFacilityForClass (screens/map_actions.h).
    virtual bool IsOrderAvailableAtHex(const Region& region, const Hex& hex, std::int32_t order);
    virtual bool HexHasFacilityForClass(const Hex& hex, std::uint32_t classId);
};

MapLayerServices& TheMapLayerServices();

class ScopedMapLayerServices {
public:
    explicit ScopedMapLayerServices(MapLayerServices& services);
    ~ScopedMapLayerServices();
    ScopedMapLayerServices(const ScopedMapLayerServices&) = delete;
    ScopedMapLayerServices& operator=(const ScopedMapLayerServices&) = delete;

private:
    MapLayerServices* previous_;
};

// Layers of later work (src/mapview/pending.cpp until they are built).
void DrawMapImageAndImagery(MapView& view);       // the map image and imagery tiles
void DrawTerrainDecalsAndLinks(MapView& view);    // terrain decals, road and rail pieces
void DrawTerrainObjects(MapView& view);           // terrain meshes
void DrawUnitOrderLines(MapView& view);           // order lines and move paths
void DrawHexOverlays(MapView& view);              // the colour overlays of the map options
void DrawActionModeMarkers(MapView& view);        // the action-mode marker
void DrawMarkerLayouts(MapView& view);            // marker layouts and the unit tally

}  // namespace vt
