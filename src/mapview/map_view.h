// The 3D map view's services used by the world and the simulation.
#pragma once

#include <cstdint>

namespace vt {

class HapObject;

class MapView {
public:
    // The hexes in view, {left, top, right, bottom} inclusive, and the current zoom (1 nearest).
    // Kept by the map view's camera; until it runs nothing is in view.
    static inline std::int32_t visibleHexRange[4] = {0, 0, -1, -1};
    static inline float zoom = 1.0f;

    // Sets the target zoom, clamped to the zoom limits; with `immediate` the current zoom too.
    static void SetZoom(float zoom, bool immediate);
    // Centres the main camera on a packed hex (x | y << 16).
    static void CenterOnHex(std::uint32_t packedHex);
    // After a map is read or created: world size, imagery scales, camera and zoom limits.
    static void SetMapSize();
    // Creates the minimap on first use; places it in `panel`, or only creates it when null.
    static void AttachMinimap(HapObject* panel);
    // Cuts the loaded imagery surface into the 256 x 256 imagery textures; negative on failure.
    static std::int32_t SplitMapImage();
    // The camera's view and projection for the window's current size (after a device reset).
    static void SetupViewAndProjection();
    // A floating sprite over a packed hex: `kind` and `style` pick the picture, it lives `ticks`
    // ticks, tinted `colour` (ARGB), `size` map units across.
    static void AddOverlaySprite(std::uint32_t kind, std::uint32_t style, std::uint32_t ticks, std::uint32_t colour,
                                 float size, std::uint32_t packedHex);
    // A timed flash over a packed hex, shifted by a unit marker's offset (map pixels): `a`, `b`
    // and `c` pick the picture and its timing (it lives b x c x 2 ticks), tinted `colour` (ARGB),
    // `scale` x 64 pixels across. Shown only while the game window is active.
    static void AddOverlaySprite(std::uint32_t packedHex, float offsetX, float offsetY, std::uint32_t a,
                                 std::uint32_t b, std::uint32_t c, std::uint32_t colour, float scale);
};

// The imagery loader thread: loads map imagery in the background until its quit event is set.
std::int32_t ImageryLoaderThread(void* unused);

}  // namespace vt
