// What the frame's layers share: the map-plane quad, whether the ground is the map image, and
// the layers of later work, which the frame calls at their places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

class MapView;
class Texture;
struct Hex;
struct IntRect;
struct Options;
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

// The sprites' fade between "zoomvalues:" entries 11 and 10: `alpha` unchanged at or below entry
// 11, scaled down toward entry 10 (rounded to nearest with `round`, else truncated), -1 when the
// sprite is not drawn (above entry 10, or faded below 4).
std::int32_t FadeAbove11(std::int32_t alpha, float zoom, const Options& options, bool round);
// Whether hex (column, row) lies in the visible range, both ends counted; on a wrapping map of
// `mapWidth` columns a column left of the range is also seen beyond the seam.
bool HexInVisibleRange(std::int32_t column, std::int32_t row, std::int32_t mapWidth);
// A 30-unit hex sprite of the UGBITS0 sheet on hex x | y << 16 (moved a world width east west of
// `visibleCol0`), shifted by (dx, dy) world units, y southward.
void AddHexSprite(const MapView& view, std::uint32_t packedHex, float dx, float dy, std::uint32_t colour,
                  const IntRect& cell);

// The per-hex textures of the map (the hex overlay colours and the weather): hex (x, row) owns
// texel column x and rows 2 row + (x & 1) and the one below. Texels go into the CPU image with
// the texture's own width as row pitch and its own height; texels that fall outside it (maps
// wider than the texture, or taller than half its rows) are skipped. Finish sends the rows written
// and nothing else through the device's row upload.
class HexTexelWriter {
public:
    // False when there is nothing to write into: no texture, no device texture, an empty or short
    // CPU image.
    bool Begin(Texture* texture, std::vector<std::uint8_t>& texels);
    // Whether the format is one the layers write (A4R4G4B4 or A8R8G8B8); others stay unwritten.
    bool FourBits() const { return fourBits_; }
    bool Writable() const { return fourBits_ || eightBits_; }
    // Both texels of hex (x, row) set to the image bytes of `argb` (each channel as the 8-bit
    // image holds it: a 4-bit texture's channel n is stored n x 0x11).
    void WriteHex(std::int32_t x, std::int32_t row, std::uint32_t argb) {
        const std::uint32_t tx = std::uint32_t(x);
        const std::uint32_t ty = 2u * std::uint32_t(row) + (tx & 1u);
        if (tx >= pitch_ || ty >= rows_) return;
        const std::uint8_t bytes[4] = {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb),
                                       std::uint8_t(argb >> 24)};
        const std::uint32_t last = ty + 1 < rows_ ? ty + 1 : ty;
        for (std::uint32_t r = ty; r <= last; ++r) {
            std::uint8_t* at = data_ + (std::size_t(r) * pitch_ + tx) * 4;
            at[0] = bytes[0], at[1] = bytes[1], at[2] = bytes[2], at[3] = bytes[3];
        }
        if (ty < firstRow_) firstRow_ = ty;
        if (last + 1 > endRow_) endRow_ = last + 1;
    }
    // Sends the rows written; the first and one past the last row sent (equal when none).
    void Finish(std::uint32_t& firstRow, std::uint32_t& endRow);

private:
    Texture* texture_ = nullptr;
    std::uint8_t* data_ = nullptr;
    std::uint32_t pitch_ = 0, rows_ = 0;
    std::uint32_t firstRow_ = 0, endRow_ = 0;
    bool fourBits_ = false, eightBits_ = false;
};
// A colour with each channel cut to its top four bits, as a 4-bit texture keeps it.
inline std::uint32_t KeepTopNibbles(std::uint32_t argb) { return ((argb >> 4) & 0x0F0F0F0Fu) * 0x11u; }
// The per-hex texture stretched over the map: map width x twice its height texels from (3, 11) on
// the map plane, vertically mirrored; drawn again a world width east when a wrapping map's view
// passes its east edge.
void DrawHexTextureQuad(const MapView& view, Texture* texture);

// The hex overlays: the colour layers of the map options composed per visible hex into the hex
// overlay texture, with the hex markers and unit status icons of the same pass, the texture quad,
// then the Hotspot markers (src/mapview/hex_overlays.cpp).
void DrawHexOverlays(MapView& view);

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

void DrawMapImageAndImagery(MapView& view);       // the map image and imagery tiles (imagery.cpp)
void DrawTerrainDecalsAndLinks(MapView& view);    // terrain decals, road and rail pieces (terrain_meshes.cpp)
void DrawTerrainObjects(MapView& view);           // terrain objects (terrain_meshes.cpp)
void DrawMarkerLayouts(MapView& view);            // marker layouts and the unit tally (marker_layouts.cpp)

}  // namespace vt
