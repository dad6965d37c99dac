// The 3D map view: the one camera over the hex map (map size, zoom limits and animation, tilt,
// view and projection, east-west wrap, the visible hex range), the frame renderer with its layers
// (terrain sprites, borders and grid, selection marks, unit meshes, overlay sprites, weather),
// and the three screens through which map and minimap input arrive. Everything runs on the window
// thread, except AddOverlaySprite (any thread, under the overlay lock) and the reads of the
// visible range and the zoom by the simulation and the sound front end (relaxed atomics: display
// values, off the world-hash).
#pragma once

#include <atomic>
#include <cstdint>

#include "gui/hap_screen.h"
#include "platform/display_device.h"
#include "platform/matrix.h"

namespace vt {

class HapObject;
class Texture;
class World;
struct Unit;
struct UnitClass;
struct PicNum;
struct MovePath;

// The terrain sheet's file under the data root. Loaded as the game starts, the leading '-' defers
// it to the first frame that draws; the map's own reads take it from the second character.
inline constexpr char kDeferredTerrainSheetFile[] = "-GRAPHICS\\TBITS.PNG";
inline constexpr const char* kTerrainSheetFile = kDeferredTerrainSheetFile + 1;

// A timed animation of effects-sheet cells over the map (combat flashes, order marks, news).
struct OverlaySprite {
    OverlaySprite* next = nullptr;
    OverlaySprite* prev = nullptr;
    float x = 0.0f, y = 0.0f;  // top-left corner, world units (y southward)
    float w = 0.0f, h = 0.0f;  // a negative width mirrors the sprite across
    std::int32_t frame = 0;
    std::int32_t lastFrame = 0;
    std::uint32_t frameStart = 0;
    std::uint32_t period = 1;
    std::uint32_t createdAt = 0;
    std::uint32_t lifetime = 0;
    std::uint32_t colour = 0;
};

// The three screens through which input reaches the map view: the map area box, the minimap and
// the minimap's view rectangle name them as their owners. They own no layout; each hands the
// message, its wParam and the cursor position in window pixels to the one MapView.
class MapViewScreen final : public HapScreen {
public:
    MapViewScreen();
    void OnInput(std::uint32_t state, std::uint32_t state2, std::int32_t id, std::uint32_t msg, std::uint32_t wParam,
                 std::int32_t x, std::int32_t y, HapObject* object, std::int32_t zero) override;
};
class MinimapScreen final : public HapScreen {
public:
    MinimapScreen();
    void OnInput(std::uint32_t state, std::uint32_t state2, std::int32_t id, std::uint32_t msg, std::uint32_t wParam,
                 std::int32_t x, std::int32_t y, HapObject* object, std::int32_t zero) override;
};
class MinimapDragScreen final : public HapScreen {
public:
    MinimapDragScreen();
    void OnInput(std::uint32_t state, std::uint32_t state2, std::int32_t id, std::uint32_t msg, std::uint32_t wParam,
                 std::int32_t x, std::int32_t y, HapObject* object, std::int32_t zero) override;
};

// The point-to-hex rule of the camera and the map input: the hex (column, row) under a world
// point; a point in the slanted strip west of column 0 gives column -1.
struct HexPoint {
    std::int32_t col = 0;
    std::int32_t row = 0;
};
HexPoint HexAtWorldPoint(float px, float py);

class MapView {
public:
    // The visible hex range: first column and row, and one past the last (the end column may
    // exceed the width on a wrapping map): visibleCol0, visibleRow0, visibleCol1, visibleRow1.
    // Written by the camera; read with relaxed loads by any thread (display values).
    static inline std::atomic<std::int32_t> visibleHexRange[4] = {0, 0, 0, 0};
    // World units per screen pixel (1.0 one unit a pixel); written by the camera.
    static inline std::atomic<float> zoom{1.0f};

    MapView();
    ~MapView();
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    // ---- The routines the rest of the game calls (on the one MapView) ----
    // Clamps to the zoom limits (zoomMin wins when they cross); with `immediate` ends any glide
    // and pending wheel zoom; with "bautomappitch:" the tilt follows the zoom.
    static void SetZoom(float zoom, bool immediate);
    // Centres the camera on a packed hex (x | y << 16).
    static void CenterOnHex(std::uint32_t packedHex);
    // After a map is read or created: world size, imagery scales, origin, zoom 1 and its limits.
    static void SetMapSize();
    // Creates the minimap on first use and places it in `panel`, letterboxed to the map's shape;
    // with a null panel it is only taken out of the panel that held it. A panel or a map of no
    // size leaves it unplaced, its input ignored.
    static void AttachMinimap(HapObject* panel);
    // Cuts the loaded imagery surface into the 256 x 256 imagery textures; negative on failure.
    static std::int32_t SplitMapImage();
    // The view rectangle from the map area box, the projection, the zoom limits and the camera;
    // loads the HUD, flat and flat-hex meshes once. Nothing in the menus or while inactive.
    static void SetupViewAndProjection();
    // After a layout change: the full-screen box stretched to the window, the title box centred
    // at the top with its first child's size, then SetupViewAndProjection.
    static void LayoutTitleLayers();
    // A timed sprite over a packed hex, moved by (dx, dy) world units: cells firstFrame ..
    // firstFrame + frameCount - 1 of the effects sheet, `period` ms each (0 counts as 1), tinted
    // `colour`, scale x 64 units across. Any thread; nothing while the window is inactive.
    static void AddOverlaySprite(std::uint32_t packedHex, float dx, float dy, std::uint32_t firstFrame,
                                 std::uint32_t frameCount, std::uint32_t period, std::uint32_t colour, float scale);

    // ---- Camera ----
    void UpdateZoomLimits();
    void UpdateCamera();
    void StepZoom();
    // A world point (z ignored) to window pixels, through the current viewport.
    void ProjectToScreen(std::int32_t (&out)[2], float x, float y, float z) const;
    // The world transform of the frame for the camera as it stands.
    Matrix4 WorldMatrix() const;
    // A window pixel to the map plane's world point (y southward); false when the ray misses it.
    bool UnprojectToWorld(float px, float py, float& worldX, float& worldY) const;
    // ---- Input (map_input.cpp, minimap.cpp) ----
    // The map's input: picking, keys, pan drags, the selection rectangle and the clicks.
    void OnMapInput(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y);
    // Confines the cursor to the view while a button is down on the map, or frees it.
    void ClipCursorToView(bool on);
    void OnMinimapInput(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y);
    void OnMinimapDragInput(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y);
    // The minimap's place on the screen and its view rectangle from the camera; nothing while the
    // minimap is unplaced.
    void LayoutMinimap();
    // The minimap's objects went with the panel that held them.
    void ForgetMinimap();
    // Deletes the minimap's objects, taking them out of their panel (the MapView goes).
    void ReleaseMinimap();

    // The view rectangle and the projection for a map view of these window pixels; an empty
    // rectangle leaves the projection as it was.
    void SetViewRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void CentreOn(std::uint32_t packedHex);
    void ApplyZoom(float value, bool immediate);
    void ApplyMapSize();

    // ---- The frame and its layers ----
    std::int32_t RenderFrame();
    std::int32_t DrawTerrainSprites();
    void DrawHexSprite(std::uint32_t packedHex, std::int32_t row);
    void DrawRegionBorders();
    void DrawHexBorder(std::uint32_t packedHex, std::uint32_t colour);
    void DrawSelectedHexMarker();
    void DrawSelectionRect();
    void DrawUnits();
    void DrawOverlaySprites();
    void DrawWeatherOverlay();
    // Frees every overlay sprite (under the overlay lock).
    void ClearOverlaySprites();
    // Lets go of every texture the layers keep from frame to frame (the hex mask, the marker
    // textures, the terrain mesh caches): whoever deletes the display's textures while the view
    // lives calls it first.
    void ForgetTextures();
    std::int32_t OverlaySpriteCount();
    // ---- Order lines, move paths and the action-mode marker (order_lines.cpp, action_marker.cpp) ----
    void DrawUnitOrderLines();
    void DrawPlacementPath();
    // The remaining steps of `path`, a copy taken once of a unit's path record (the simulation may
    // re-aim the record meanwhile), from its cursor hex in `colour`, with style 2.
    void DrawMovePath(const MovePath& path, std::uint32_t colour);
    // One path piece on the hex's sprite square: `entry` and `exit` are directions 0..5, 6 none.
    void DrawPathSegment(std::uint32_t packedHex, std::uint32_t colour, std::int32_t style, std::int32_t entry,
                         std::int32_t exit);
    void DrawActionModeMarkers();

    // ---- The record ----
    float originX = 0.0f, originY = 0.0f;
    float visibleMinX = 0.0f, visibleMaxX = 0.0f;
    float visibleMinY = 0.0f, visibleMaxY = 0.0f;
    float worldWidth = 0.0f, worldHeight = 0.0f;
    float imageScaleX = 0.0f, imageScaleY = 0.0f;
    std::int32_t viewRect[4] = {0, 0, 0, 0};
    float lookX = 0.0f, lookY = 0.0f;
    float tilt = 0.0f;
    float tiltRadians = 0.0f;
    float cameraHeight = 0.0f;
    float cameraDistance = 0.0f;
    float fieldOfView = 0.7853982f;
    Matrix4 viewMatrix;
    Matrix4 projectionMatrix;
    std::uint32_t dragPanning = 0;
    std::uint32_t cursorClipped = 0;
    std::int32_t dragLastX = 0, dragLastY = 0;
    std::uint32_t dragMoved = 0;
    std::uint32_t rectSelecting = 0;
    std::uint32_t placementActive = 0;
    float rectStartX = 0.0f, rectStartY = 0.0f;
    float rectWidth = 0.0f, rectHeight = 0.0f;
    float keyScrollX = 0.0f, keyScrollY = 0.0f;
    // visibleCol0 .. visibleRow1 are the four words of `visibleHexRange`.
    static std::int32_t VisibleCol0() { return visibleHexRange[0].load(std::memory_order_relaxed); }
    static std::int32_t VisibleRow0() { return visibleHexRange[1].load(std::memory_order_relaxed); }
    static std::int32_t VisibleCol1() { return visibleHexRange[2].load(std::memory_order_relaxed); }
    static std::int32_t VisibleRow1() { return visibleHexRange[3].load(std::memory_order_relaxed); }
    static float Zoom() { return zoom.load(std::memory_order_relaxed); }
    std::int16_t hudHexX = 0, hudHexY = 0;
    float zoomMin = 0.0f, zoomMax = 0.0f;
    float zoomImpulse = 0.0f;
    float zoomTarget = 0.0f;
    std::int32_t minimapRect[4] = {0, 0, 0, 0};
    std::uint32_t minimapRedraw = 0;
    std::int32_t minimapCellWidth = 0, minimapCellHeight = 0;
    float minimapColWidth = 0.0f, minimapRowHeight = 0.0f;
    std::uint32_t resourceOverlayField = 0;
    std::uint32_t placementProduct = 0;
    std::uint32_t placementClass = 0;
    std::uint32_t baseHighlightMovement = 0;
    std::uint32_t placementScope = 0;
    std::uint32_t highlightTheatre = 0;
    float facilityAlpha = 1.0f;
    // The minimap picture, marked for redrawing every frame, and its view rectangle (a child of
    // the picture); made at the first attachment, kept until the MapView goes or the panel that
    // holds them is deleted.
    HapObject* minimapObject = nullptr;
    HapObject* minimapViewRect = nullptr;
    MapViewScreen mapScreen;
    MinimapScreen minimapScreen;
    MinimapDragScreen minimapDragScreen;

    // The timed sprites, guarded by the overlay lock (WorldLock::MapOverlaySprites).
    OverlaySprite* spritesHead = nullptr;
    OverlaySprite* spritesTail = nullptr;
    std::int32_t spriteCount = 0;

    // Frame state kept from frame to frame.
    float prevZoom = 0.0f;
    bool prevZoomSet = false;
    std::uint32_t lastFrameTime = 0;
    bool lastFrameTimeSet = false;
    bool ctrlHeld = false;
    Texture* hexMaskTexture = nullptr;
    Texture* starTexture = nullptr;
    Texture* colourTexture = nullptr;
    // The weather texels of the last frame's rows: the first and one past the last row written.
    std::uint32_t weatherRowsFrom = 0, weatherRowsTo = 0;
    // The same for the hex overlay texture.
    std::uint32_t hexOverlayRowsFrom = 0, hexOverlayRowsTo = 0;

private:
    void DrawModel(const Unit& unit, const UnitClass& unitClass, const PicNum& picture, std::int32_t pictureNumber,
                   float x, float y, float size, float yaw, float slotYaw, bool useSlotYaw, float offsetZ,
                   std::uint32_t colour);
};

// The one MapView of the run (static-object row 5 builds it; null before and after).
MapView& TheMapView();
void BuildMapView();
void DestroyMapView();

// Hex sprite geometry: the 30 x 30 map-plane square of hex x | y << 16 (y southward), moved a
// world width east when the column lies west of `visibleCol0`.
struct HexSpriteRect {
    float left, top;
};
HexSpriteRect HexSpriteCorner(const MapView& view, std::uint32_t packedHex);

// The imagery display's texture half: the minimap texture from the imagery surface scaled down
// (the hexes in their terrain's colours without a picture) and the two map work textures (hex and
// weather overlays).
std::int32_t CreateMinimapTexture();
// A map without a picture: `side` x `side` RGBA texels of its hexes, each in the mean colour of
// its terrain's cell of the terrain sheet (open water blue and other land green without the sheet).
std::vector<std::uint8_t> TerrainMinimapTexels(const World& world, const RgbaImage* sheet, std::uint32_t side);
void CreateMapWorkTextures();

// The imagery loader thread: loads map imagery in the background until its quit event is set.
std::int32_t ImageryLoaderThread(void* unused);

}  // namespace vt
