// The frame of the 3D map: the passes in their fixed order with the flushes, stage setups and
// depth switches between them, and the layers drawn with world quads: terrain sprites, region
// borders and the hex grid, the selection marks, the timed overlay sprites and the weather
// overlay. The layers of later work are called at their places through their declarations.
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "gui/hap_object.h"
#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "platform/fp_mode.h"
#include "platform/paths.h"
#include "platform/png_image.h"
#include "platform/result_codes.h"
#include "platform/window_codes.h"
#include "platform/window_system.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "sim/visibility.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/terrain.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

namespace {

// Columns lie 18 units apart and rows 22, while a hex sprite is 30 square, so neighbouring sprites
// overlap by 12 across and 8 down.
constexpr float kColumnWidth = 18.0f;
constexpr float kRowHeight = 22.0f;
constexpr float kHexSprite = 30.0f;
constexpr float kBorderSprite = 32.0f;
constexpr float kNoDecalsZoom = 1.6f;
constexpr const char* kHexMaskFile = "GRAPHICS\\MESHES\\HexMask.dds";
// The selected-hex marker's cell on UGBITS0 and the grid's.
constexpr IntRect kMarkerCell{576, 640, 640, 704};
constexpr IntRect kGridCell{640, 640, 704, 704};
// Colours hold alpha in the top byte, then red, green and blue; this one is opaque blue.
constexpr std::uint32_t kMarkerColour = 0xFF0000FFu;
constexpr std::uint32_t kRectShadow = 0xAF000000u;
constexpr std::uint32_t kRectColour = 0xAF00FF00u;
constexpr int kEffectsCellsPerRow = 8;
constexpr int kEffectsCell = 64;

// Border sprites: for each edge mask 1..63 the cell and its mirrors (bit 0 across, bit 1 up and down).
struct BorderCell {
    std::uint8_t cell;
    std::uint8_t mirror;
};
constexpr std::uint8_t X = 1, Y = 2;
// Indexed by the edge mask of DrawHexBorder, where bit d stands for direction d. Mirroring lets
// one picture serve several masks: masks 1, 4, 8 and 32 all use cell 0, plain, mirrored across, up
// and down, and both ways. Entry 0 is not drawn, since a hex without border edges returns earlier.
constexpr BorderCell kBorderTable[64] = {
    {0, 0},      {0, 0},      {1, 0},     {2, 0},      {0, X},      {10, 0},     {2, X},      {4, 0},
    {0, Y},      {3, 0},      {19, 0},    {5, 0},      {11, X},     {13, 0},     {12, X},     {6, 0},
    {1, Y},      {19, Y},     {16, 0},    {17, 0},     {19, X | Y}, {20, Y},     {17, X},     {14, 0},
    {2, Y},      {5, Y},      {17, Y},    {7, 0},      {12, Y},     {15, Y},     {21, 0},     {8, 0},
    {0, X | Y},  {11, 0},     {19, X},    {12, 0},     {3, X},      {13, X},     {5, X},      {6, X},
    {10, Y},     {13, Y},     {20, 0},    {15, 0},     {13, X | Y}, {22, Y},     {15, X},     {9, 0},
    {2, X | Y},  {12, X | Y}, {17, X | Y}, {21, X},    {5, X | Y},  {15, X | Y}, {7, X},      {8, X},
    {4, Y},      {6, Y},      {14, Y},    {8, Y},      {6, X | Y},  {9, Y},      {8, X | Y},  {18, 0},
};

// Replaces the colour's own alpha. The clamp keeps a fade that went below 0 from spilling into a
// nearly opaque byte.
std::uint32_t WithAlpha(std::uint32_t colour, std::int32_t alpha) {
    return (colour & 0x00FFFFFFu) | (std::uint32_t(std::clamp(alpha, 0, 255)) << 24);
}

// Full alpha up to the zoom `full`, then a straight line down to 0 at `none`. With alpha 200, full
// 2 and none 4, zoom 3 gives 100. Past `none` the result turns negative, so callers must test the
// zoom or clamp.
std::int32_t RoundedFade(float alpha, float zoom, float full, float none) {
    if (zoom <= full) return std::int32_t(alpha);
    ScopedRoundToNearest nearest;
    return std::int32_t(std::nearbyint(alpha * (1.0f - (zoom - full) / (none - full))));
}

}  // namespace

// Gives the alpha to draw with, or -1 for not at all. Zoom value 11 is where fading begins and
// value 10 where it ends. If they were 4 and 8, alpha 255 at zoom 6 would be 127.5: 127 when
// truncated, 128 when rounded. A faded alpha below 4 counts as hidden.
std::int32_t FadeAbove11(std::int32_t alpha, float zoom, const Options& options, bool round) {
    const float z10 = options.zoomvalues[10], z11 = options.zoomvalues[11];
    if (zoom > z10) return -1;
    if (zoom > z11) {
        const float f = float(alpha) * (1.0f - (zoom - z11) / (z10 - z11));
        if (round) {
            ScopedRoundToNearest nearest;
            alpha = std::int32_t(std::nearbyint(f));
        } else {
            alpha = TruncateToInt32(f);
        }
        if (alpha < 4) return -1;
    }
    return alpha;
}

// On a wrapping map the range may run past the width, so a column also counts when its copy one
// map further east is in range. With width 100 and columns 90 to 110, column 95 passes directly,
// column 5 as 105, and column 50 fails. Both ends are inclusive here, while the drawing loops stop
// before the last column and row.
bool HexInVisibleRange(std::int32_t column, std::int32_t row, std::int32_t mapWidth) {
    const std::int32_t col0 = MapView::VisibleCol0(), col1 = MapView::VisibleCol1();
    return row >= MapView::VisibleRow0() && row <= MapView::VisibleRow1() && column <= col1 &&
           (column >= col0 || column <= col1 - mapWidth);
}

void AddHexSprite(const MapView& view, std::uint32_t packedHex, float dx, float dy, std::uint32_t colour,
                  const IntRect& cell) {
    const HexSpriteRect corner = HexSpriteCorner(view, packedHex);
    const float left = corner.left + dx, top = corner.top + dy;
    // Sprite corners are measured downward from the top of the map but the world plane grows
    // upward, hence the subtraction from worldHeight. The vertical mirror turns the picture
    // upright again.
    AddPlaneQuad(TheGameUi().unitSheet0, left, view.worldHeight - top - kHexSprite, left + kHexSprite,
                 view.worldHeight - top, false, true, colour, &cell);
}

bool MapImageDrawn() {
    const World& world = TheWorld();
    // A map whose header names an image that did not load is drawn as one without.
    return (world.mapHeader.flags & kMapDrawnFromImage) && TheDisplay().imageryWidth > 0 &&
           TheDisplay().imageryHeight > 0;
}

bool TerrainDecalsDrawn(const MapView&) { return MapImageDrawn() && MapView::Zoom() < kNoDecalsZoom; }

bool TerrainObjectsDrawn(const MapView& view) {
    const Options& options = TheOptions();
    // At tilt 0 no terrain objects are drawn, whatever the zoom and the options say.
    return MapImageDrawn() && MapView::Zoom() < options.zoomvalues[12] &&
           !(options.cheatFlags & Options::CheatFlag::noTerrainMeshes) && view.tilt > 0.0f &&
           !(options.overlayFlags & Options::OverlayFlag::ovhideallterrain);
}

// Lays out an upright rectangle from its four sides. The corners go to the batch as bottom left,
// top right, top left, bottom right, and this order must match what AddWorldQuad expects.
void AddPlaneQuad(Texture* texture, float left, float bottom, float right, float top, bool mirrorH, bool mirrorV,
                  std::uint32_t colour, const IntRect* source) {
    TheQuadBatch().AddWorldQuad(texture, left, bottom, right, top, left, top, right, bottom, mirrorH, mirrorV, colour,
                                source);
}

HexSpriteRect HexSpriteCorner(const MapView& view, std::uint32_t packedHex) {
    // The halves are signed 16-bit values, so a column west of 0 comes out negative and not as a
    // number near 65535.
    const std::int32_t x = std::int16_t(packedHex & 0xFFFF);
    const std::int32_t y = std::int16_t(packedHex >> 16);
    float left = float(x) * kColumnWidth - 3.0f;
    // Even columns sit half a row, 11 units, higher than odd ones. Hex (3, 2) gets left 51 and top
    // 40, while hex (2, 2) gets left 33 and top 29.
    float top = float(y) * kRowHeight - 4.0f - ((x & 1) ? 0.0f : 11.0f);
    // A column before the visible range is taken to be seen in the next copy of the map to the
    // east, so it moves over by one world width. This pairs with the wrapped columns the drawing
    // loops hand in.
    if (x < MapView::VisibleCol0()) left += view.worldWidth;
    return HexSpriteRect{left, top};
}

// ---- The frame ----

std::int32_t MapView::RenderFrame() {
    GameUi& ui = TheGameUi();
    const Options& options = TheOptions();
    QuadBatch& batch = TheQuadBatch();
    Display& display = TheDisplay();
    DisplayDevice* device = display.Device();
    // Without a live device nothing has been changed yet: the zoom does not step and the hovered
    // marker is kept.
    if (device == nullptr || !device->Exists()) return 0;

    // CTRL inverts the point zoom of the zoom step.
    const WindowSystem* window = TheApplication().window;
    ctrlHeld = window != nullptr && window->KeyDown(kVkControl);
    // A marker layout under the mouse lends the map area its tip for one frame; the map's own
    // tip layout comes back first.
    ui.hoveredHudScreen = nullptr;
    ui.hoveredHudHex = 0;
    if (ui.mapAreaBox) ui.mapAreaBox->tipScreens[0] = ui.mapTooltipLayout;
    // Comes after ctrlHeld is set, which the zoom step uses, and before any pass reads the zoom or
    // the visible range, so that the whole frame sees one view.
    StepZoom();
    display.SetViewportRect(viewRect[0], viewRect[1], viewRect[2], viewRect[3]);
    const bool image = MapImageDrawn();
    const std::uint32_t clearColour = options.optioncolors[GameUiMode() == kGameUiMapEditor ? 12 : 11];
    batch.BeginWorldFrame(lookX, lookY, cameraHeight, tiltRadians, image ? 1 : 0, clearColour);

    if (!image) DrawTerrainSprites();
    else DrawMapImageAndImagery(*this);
    // Asked for again on each frame for as long as the texture is null.
    if (hexMaskTexture == nullptr) hexMaskTexture = display.FindOrLoadTexture(kHexMaskFile);

    // The mesh state: texture x texture factor over the common states.
    const auto meshStates = [&] {
        batch.Apply(StageSetup::kCommon);
        batch.Apply(StageSetup::kTextureFactor);
        // The stages were set behind the batch's back, so its record of them is dropped and the
        // next quad sets up its own stages again.
        batch.ForgetStageCache();
    };
    // Quads collected so far must reach the device before the states change, or they would be
    // drawn with the mesh setup. The same holds for each flush ahead of a state change below.
    if (batch.worldPending) batch.FlushWorldTriangles();
    meshStates();
    // The decals and the flat layers after them share the map plane, so drawing order decides what
    // lies on top, not depth.
    device->SetDepthTest(false);
    if (TerrainDecalsDrawn(*this)) DrawTerrainDecalsAndLinks(*this);

    batch.FlushWorldTriangles();
    // Puts the world transform back to the top of the stack, so the quads do not depend on what
    // the mesh pass left set.
    device->SetTransform(TransformKind::kWorld, batch.matrixStack.Top());
    DrawRegionBorders();
    DrawUnitOrderLines();
    DrawHexOverlays(*this);
    DrawSelectedHexMarker();
    DrawSelectionRect();

    batch.FlushWorldTriangles();
    meshStates();
    // Terrain objects and units are drawn with the depth test on, so that nearer parts cover
    // farther ones whatever the order of drawing.
    device->SetDepthTest(true);
    if (TerrainObjectsDrawn(*this)) DrawTerrainObjects(*this);

    batch.FlushWorldTriangles();
    device->SetTransform(TransformKind::kWorld, batch.matrixStack.Top());
    meshStates();
    device->SetDepthTest(true);
    DrawUnits();

    // World quads again: texture x vertex colour, stage 1 off, set by the next quad.
    batch.FlushWorldTriangles();
    device->SetDepthTest(false);
    batch.Apply(StageSetup::kCommon);
    batch.ForgetStageCache();
    device->SetTransform(TransformKind::kWorld, batch.matrixStack.Top());
    DrawOverlaySprites();
    DrawActionModeMarkers();

    batch.FlushWorldTriangles();
    // Screen quads gathered so far go out before the marker layouts, and the layouts' own go out
    // before the weather, which keeps the layers in this order.
    if (batch.screenPending) batch.FlushScreenQuads();
    DrawMarkerLayouts(*this);
    if (batch.screenPending) batch.FlushScreenQuads();
    if (options.overlayFlags & Options::OverlayFlag::ovshowweather) DrawWeatherOverlay();

    // The last world quads must be drawn while the map's viewport is still set; the reset below
    // gives the device back the whole window.
    batch.FlushWorldTriangles();
    display.ResetViewport();
    // Marked on each frame, so the minimap is drawn again along with the map.
    if (minimapObject) minimapObject->obState |= ObState::OBS_DIRTY;
    return 0;
}

// ---- Terrain sprites ----

std::int32_t MapView::DrawTerrainSprites() {
    const World& world = TheWorld();
    Texture::Restore(TheGameUi().terrainSheet);
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    if (width <= 0 || height <= 0) return 0;
    const bool wraps = world.mapHeader.WrapsEastWest();
    const std::int32_t col0 = VisibleCol0(), col1 = VisibleCol1(), row0 = VisibleRow0(), row1 = VisibleRow1();
    // Fills the visible range hex by hex; the last column and row are exclusive. Positions outside
    // the map become the packed value 0, which DrawHexSprite skips.
    for (std::int32_t row = row0; row < row1; ++row) {
        for (std::int32_t column = col0; column < col1; ++column) {
            // A column past the width is folded back: on a map 100 wide, column 105 shows hex
            // column 5. HexSpriteCorner later moves that hex to its eastern copy.
            std::int32_t x = column >= width ? column % width : column;
            std::uint32_t packed;
            if (!wraps) {
                packed = x < 0 || row < 0 || x >= width || row >= height ? 0u
                                                                          : std::uint32_t(x) | std::uint32_t(row) << 16;
            } else if (row < 0 || row >= height) {
                packed = 0;
            } else {
                if (x < 0) x = WrapHexColumn(x, width);
                packed = std::uint32_t(x) | std::uint32_t(row) << 16;
            }
            DrawHexSprite(packed, row);
        }
    }
    return 0;
}

void MapView::DrawHexSprite(std::uint32_t packedHex, std::int32_t) {
    if (packedHex == 0) return;
    const World& world = TheWorld();
    const std::int32_t x = std::int16_t(packedHex & 0xFFFF);
    const std::int32_t y = std::int16_t(packedHex >> 16);
    const std::int32_t width = world.mapHeader.width;
    if (width <= 0 || y < 0 || y >= world.mapHeader.height) return;
    // The index is computed in 64 bits, so the product of row and width cannot overflow, and the
    // column is wrapped into the row.
    const Hex& hex = world.hexes[std::int64_t(y) * width + WrapHexColumn(x, width)];
    const TerrainType& terrain = world.terrainTypes[hex.TerrainIndex()];
    const IntRect source{terrain.atlasRect[0], terrain.atlasRect[1], terrain.atlasRect[2], terrain.atlasRect[3]};
    const HexSpriteRect corner = HexSpriteCorner(*this, packedHex);
    // White as vertex colour leaves the sheet's own colours unchanged when the two are multiplied.
    AddPlaneQuad(TheGameUi().terrainSheet, corner.left, worldHeight - corner.top - kHexSprite, corner.left + kHexSprite,
                 worldHeight - corner.top, false, true, 0xFFFFFFFFu, &source);
}

// ---- Selection marks ----

void MapView::DrawSelectedHexMarker() {
    const World& world = TheWorld();
    const std::uint32_t selected = world.simulation.selectedHex.Packed();
    if (selected == 0) return;
    // The marker is opaque at close zoom and fades with the shared rule; a negative result means
    // it is hidden.
    const std::int32_t alpha = FadeAbove11(255, Zoom(), TheOptions(), false);
    if (alpha < 0) return;
    const std::uint32_t colour = alpha == 255 ? kMarkerColour : WithAlpha(kMarkerColour, alpha);
    AddHexSprite(*this, selected, 0.0f, 0.0f, colour, kMarkerCell);
}

void MapView::DrawSelectionRect() {
    if (!rectSelecting || rectWidth == 0.0f || rectHeight == 0.0f) return;
    // Width and height are signed, depending on which way the mouse was dragged. A start of 100
    // with width -40 gives a left edge of 60 and a width of 40.
    const float l = rectStartX + std::min(rectWidth, 0.0f);
    const float t0 = rectStartY + std::min(rectHeight, 0.0f);
    const float w = std::fabs(rectWidth), h = std::fabs(rectHeight);
    const float z = Zoom();
    // The bars' thickness grows with the zoom, and so does the shadow's offset below: at zoom 3
    // the bars are 6 units thick and the shadow lies 3 units away.
    const float t = 2.0f * z;
    const auto bar = [&](float x0, float y0, float x1, float y1, std::uint32_t colour) {
        AddPlaneQuad(nullptr, x0, worldHeight - y1, x1, worldHeight - y0, false, false, colour, nullptr);
    };
    // The shadow goes first, shifted by one zoom unit right and down, so the green frame is drawn
    // over it.
    for (const auto& [o, colour] : {std::pair{z, kRectShadow}, std::pair{0.0f, kRectColour}}) {
        bar(l + o, t0 + o, l + o + w, t0 + o + t, colour);
        bar(l + o, t0 + o, l + o + t, t0 + o + h, colour);
        bar(l + w + o, t0 + o, l + w + o + t, t0 + o + h, colour);
        bar(l + o, t0 + h + o, l + o + w, t0 + h + o + t, colour);
    }
}

// ---- Region borders and the hex grid ----

void MapView::DrawRegionBorders() {
    const World& world = TheWorld();
    const Options& options = TheOptions();
    const std::uint32_t flags = options.overlayFlags;
    const bool grid = flags & Options::OverlayFlag::ovshowgrid;
    const bool borders = flags & Options::OverlayFlag::ovshowborders;
    const float z = Zoom();
    const float* zv = options.zoomvalues;
    // Nothing is drawn past the farther of the two end zooms. Between them one layer may still
    // show, so each is tested again inside the loop.
    if (!(grid || borders) || z > std::max(zv[2], zv[4])) return;
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    if (width <= 0 || height <= 0) return;
    const std::uint32_t gridColour = options.optioncolors[18];
    // The grid starts from the alpha in its own option colour, whereas borders start from 255 and
    // ignore the alpha of the region's colour.
    const std::int32_t gridAlpha = RoundedFade(float(gridColour >> 24), z, zv[3], zv[2]);
    const std::int32_t borderAlpha = RoundedFade(255.0f, z, zv[5], zv[4]);
    // The grid's second fade, between zoom values 11 and 10 (the same at every hex of the frame).
    const std::int32_t gridFaded = gridAlpha != 0 ? FadeAbove11(gridAlpha, z, options, true) : -1;
    // With fog of war the grid appears only on hexes the local region has sight of, unless the
    // option to show it everywhere is set. Borders are not held back by fog here.
    const bool fog = !(flags & Options::OverlayFlag::ovshowgridnolos) &&
                     (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) && world.visibilityMap;
    const Region* local = world.RegionAtSlot(world.simulation.localSlot);
    const bool wraps = world.mapHeader.WrapsEastWest();
    const std::int32_t col0 = VisibleCol0(), col1 = VisibleCol1(), row0 = VisibleRow0(), row1 = VisibleRow1();
    for (std::int32_t row = row0; row < row1; ++row) {
        for (std::int32_t column = col0; column < col1; ++column) {
            // The range starts at column 0 and row 0; only a wrapping map's range passes the width.
            const std::int32_t x = column >= width ? column % width : column;
            if (row >= height || (!wraps && x >= width)) continue;
            const std::uint32_t packed = std::uint32_t(x) | std::uint32_t(row) << 16;
            // Column 0 of row 0 packs to 0, the value for no hex, so it gets neither grid nor
            // border.
            if (packed == 0) continue;
            const std::int64_t index = std::int64_t(row) * width + x;
            const Hex& hex = world.hexes[index];
            if (grid && z < zv[2] && gridFaded >= 0) {
                if (!fog || SharedSightOfHex(world, local, index) != 0) {
                    AddHexSprite(*this, packed, 0.0f, 0.0f, WithAlpha(gridColour, gridFaded), kGridCell);
                }
            }
            if (borders && z < zv[4]) {
                const Region* owner = world.RegionAtSlot(hex.ownerSlot);
                // An owner slot without a region, or a region whose colour is 0, falls back to the
                // player colour of that slot.
                const std::uint32_t colour =
                    owner && owner->regioncolor != 0 ? owner->regioncolor : options.playercolor[hex.ownerSlot];
                DrawHexBorder(packed, WithAlpha(colour, borderAlpha));
            }
        }
    }
}

// Draws all border edges of one hex as a single sprite: it collects the edges that need a line in
// a six-bit mask and looks up the picture and its mirroring in kBorderTable.
void MapView::DrawHexBorder(std::uint32_t packedHex, std::uint32_t colour) {
    if (packedHex == 0 || (colour >> 24) == 0) return;
    const World& world = TheWorld();
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    const std::int32_t x = std::int16_t(packedHex & 0xFFFF);
    const std::int32_t y = std::int16_t(packedHex >> 16);
    if (width <= 0 || y < 0 || y >= height) return;
    const bool wraps = world.mapHeader.WrapsEastWest();
    const Hex& hex = world.hexes[std::int64_t(y) * width + WrapHexColumn(x, width)];
    const bool editor = GameUiMode() == kGameUiMapEditor;
    std::uint32_t mask = 0;
    for (int d = 0; d < kHexDirectionCount; ++d) {
        // The step depends on the column because even and odd columns are shifted against each
        // other.
        const HexStep step = HexNeighbourStep(x, d);
        const std::int32_t nx = x + step.dx, ny = y + step.dy;
        // A neighbour outside the map compares as hex (0, 0).
        std::int64_t index = 0;
        if (ny >= 0 && ny < height) {
            // Only the columns wrap. A neighbour above the first row or below the last keeps index
            // 0 and is compared with the corner hex.
            if (wraps) index = std::int64_t(ny) * width + WrapHexColumn(nx, width);
            else if (nx >= 0 && nx < width) index = std::int64_t(ny) * width + nx;
        }
        const Hex& other = world.hexes[index];
        // In the map editor a change of presence bits also draws a line, so blocks painted within
        // one owner's land can be seen.
        if (other.ownerSlot != hex.ownerSlot || (editor && other.presenceBits != hex.presenceBits)) mask |= 1u << d;
    }
    if (mask == 0) return;
    const BorderCell cell = kBorderTable[mask];
    // The sheet holds 16 cells to a row, each 64 pixels wide. Mask 10 picks cell 19, which lies at
    // left 192, top 576.
    const std::int32_t left = (cell.cell % 16) * 64;
    const std::int32_t top = cell.cell < 16 ? 512 : 576;
    const IntRect source{left, top, left + 64, top + 64};
    const HexSpriteRect c = HexSpriteCorner(*this, packedHex);
    // The table's mirror across is relative to the sheet; the plane quad is already mirrored up
    // and down to stand upright, so a mirror up and down in the table undoes that.
    AddPlaneQuad(TheGameUi().unitSheet0, c.left, worldHeight - c.top - kBorderSprite, c.left + kBorderSprite,
                 worldHeight - c.top, (cell.mirror & X) != 0, (cell.mirror & Y) == 0, colour, &source);
}

// ---- Overlay sprites ----

void MapView::AddOverlaySprite(std::uint32_t packedHex, float dx, float dy, std::uint32_t firstFrame,
                               std::uint32_t frameCount, std::uint32_t period, std::uint32_t colour, float scale) {
    // Sprites leave the list as DrawOverlaySprites plays them out, so ones added while no frames
    // are drawn would pile up.
    if (!TheApplication().active.load()) return;
    const std::int32_t col = std::int16_t(packedHex & 0xFFFF);
    const std::int32_t row = std::int16_t(packedHex >> 16);
    const float size = scale * 64.0f;
    auto* sprite = new OverlaySprite;
    // Centres the sprite on the hex, whose middle lies 12 units right of the column's start and 11
    // below the row's. At scale 1 on hex (3, 2) without offsets the size is 64, x is 34 and y is
    // 23.
    sprite->x = float(col) * kColumnWidth + 12.0f - size / 2.0f + dx;
    sprite->y = float(row) * kRowHeight + 11.0f - size / 2.0f + dy - ((col & 1) ? 0.0f : 11.0f);
    sprite->w = sprite->h = size;
    sprite->frame = std::int32_t(firstFrame);
    // The last frame is inclusive: first frame 8 with a count of 4 plays 8 to 11.
    sprite->lastFrame = std::int32_t(firstFrame + frameCount) - 1;
    // A period of 0 would never let the frame advance.
    sprite->period = std::max<std::uint32_t>(period, 1);
    sprite->colour = colour;
    const std::uint32_t now = TheGameUi().frameTick.load(std::memory_order_relaxed);
    sprite->frameStart = now;
    sprite->createdAt = now;
    sprite->lifetime = 2 * frameCount * sprite->period;
    MapView& view = TheMapView();
    // The sprite is filled in completely before the lock is taken, so the lock covers just the
    // linking and the drawing thread cannot meet a half-made sprite.
    std::lock_guard<std::recursive_mutex> hold(TheWorld().Lock(WorldLock::MapOverlaySprites));
    sprite->prev = view.spritesTail;
    if (view.spritesTail) view.spritesTail->next = sprite;
    else view.spritesHead = sprite;
    view.spritesTail = sprite;
    ++view.spriteCount;
}

void MapView::DrawOverlaySprites() {
    const World& world = TheWorld();
    const std::uint32_t now = TheGameUi().frameTick.load(std::memory_order_relaxed);
    // With unit effects switched off the walk still advances and removes sprites, so the list does
    // not grow and old effects do not appear when the option comes back.
    const bool shown = TheOptions().interfaceFlags & Options::InterfaceFlag::buniteffecton;
    const bool wraps = world.mapHeader.WrapsEastWest();
    Texture* sheet = TheGameUi().effectsSheet;
    // The walk holds the overlay lock: other threads append while it runs.
    std::lock_guard<std::recursive_mutex> hold(TheWorld().Lock(WorldLock::MapOverlaySprites));
    for (OverlaySprite* s = spritesHead; s;) {
        // Saved first, because the sprite may be deleted before the loop moves on.
        OverlaySprite* following = s->next;
        // The tick was read before the lock, so a sprite added in between can start later than it.
        // Pulling the start back also keeps a sprite from standing still if the tick counter has
        // gone backwards.
        if (s->frameStart > now) s->frameStart = now;
        // Catches up on missed pictures after a slow frame. With period 3, start 100 and tick 110,
        // the start moves to 103, 106 and 109 and the frame goes up by 3. The comparison is
        // strict, which is why the next frame is asked for one tick after the period.
        while (s->frameStart + s->period < now) {
            s->frameStart += s->period;
            s->frame += 1;
        }
        if (s->frame > s->lastFrame) {
            TheDisplay().AskForNextFrame();  // the frame without it
            (s->prev ? s->prev->next : spritesHead) = s->next;
            (s->next ? s->next->prev : spritesTail) = s->prev;
            --spriteCount;
            delete s;
            s = following;
            continue;
        }
        TheDisplay().AskForFrameAt(s->frameStart + s->period + 1);  // its next picture
        if (shown) {
            float x = s->x;
            const float w = std::fabs(s->w), h = std::fabs(s->h);
            // On a wrapping map whose view reaches past the eastern edge, a sprite wholly left of
            // the view is moved to the next copy of the map.
            if (wraps && worldWidth < visibleMaxX && x + s->w < visibleMinX) x += worldWidth;
            if (x + s->w >= visibleMinX && s->y + s->h >= std::max(visibleMinY, 0.0f) && x <= visibleMaxX &&
                s->y <= visibleMaxY) {
                // Picks the picture from a sheet of eight cells a row: frame 13 lies at left 320,
                // top 64.
                const std::int32_t left = (s->frame % kEffectsCellsPerRow) * kEffectsCell;
                const std::int32_t top = (s->frame / kEffectsCellsPerRow) * kEffectsCell;
                const IntRect cell{left, top, left + kEffectsCell, top + kEffectsCell};
                const float y = worldHeight - s->y - h;
                // A negative width mirrors the picture across. The height test gives a sprite of
                // positive height the usual flip that stands it upright on the plane.
                AddPlaneQuad(sheet, x, y, x + w, y + h, s->w < 0.0f, s->h > 0.0f, s->colour, &cell);
            }
        }
        s = following;
    }
}

// Frees all sprites under the same lock that adding and drawing take. Tail and count are reset
// with the head, since AddOverlaySprite would otherwise link the next sprite to a freed one.
void MapView::ClearOverlaySprites() {
    std::lock_guard<std::recursive_mutex> hold(TheWorld().Lock(WorldLock::MapOverlaySprites));
    while (spritesHead) {
        OverlaySprite* s = spritesHead;
        spritesHead = s->next;
        delete s;
    }
    spritesTail = nullptr;
    spriteCount = 0;
}

std::int32_t MapView::OverlaySpriteCount() {
    // Other threads change the count while adding sprites, so even this read takes the lock.
    std::lock_guard<std::recursive_mutex> hold(TheWorld().Lock(WorldLock::MapOverlaySprites));
    return spriteCount;
}

// ---- The weather overlay ----

void MapView::DrawWeatherOverlay() {
    const World& world = TheWorld();
    GameUi& ui = TheGameUi();
    // Sends out the quads waiting so far before the texture's texels are replaced.
    TheQuadBatch().FlushWorldTriangles();
    Texture* texture = ui.mapWorkTextures[1];
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    HexTexelWriter writer;
    // Work textures made before the device was there have nothing to draw with.
    if (width <= 0 || height <= 0 || !writer.Begin(texture, ui.mapWorkTexels[1])) return;
    // The overlay grows stronger as the zoom value rises: half strength at zoom 2, full from zoom
    // 8 on.
    const float a = std::min(1.0f, std::sqrt(Zoom() * 0.125f));
    const std::int32_t col0 = VisibleCol0(), col1 = VisibleCol1(), row0 = VisibleRow0(), row1 = VisibleRow1();
    // Rows are cut to the map, while columns are wrapped into it.
    for (std::int32_t row = std::max(row0, 0); row < std::min(row1, height); ++row) {
        for (std::int32_t column = col0; column < col1; ++column) {
            const std::int32_t x = WrapHexColumn(column, width);
            if (x == 0 && row == 0) continue;
            hudHexX = std::int16_t(x);
            hudHexY = std::int16_t(row);
            const std::uint32_t b = world.hexes[std::int64_t(row) * width + x].weatherFlags & 7u;
            std::uint32_t k = 0, rgb = 0;
            // Bits 0 and 1 choose the strength and bit 2 changes just the tint. With bits 0 and 1
            // set, strength is 220 in a pale blue; bit 1 alone gives 150 in grey; bit 2 alone
            // draws nothing.
            if (b & 1) {
                k = (b & 2) ? 220 : 200;
                rgb = (b & 2) ? ((b & 4) ? 0xC8C8C8u : 0xB4B4FFu) : ((b & 4) ? 0x969696u : 0x9696C8u);
            } else if (b & 2) {
                k = 150;
                rgb = 0x646464u;
            }
            // The strength is scaled and put in the alpha byte: 200 at half strength becomes 100.
            // A clear hex gets 0, which is still written so that weather drawn there earlier
            // disappears.
            const std::uint32_t colour = k ? (std::uint32_t(TruncateToInt32(a * float(k))) << 24) | rgb : 0u;
            // A texture of four bits a channel cannot hold the full colour, so the lower half of
            // each channel is dropped first.
            if (writer.Writable()) writer.WriteHex(x, row, writer.FourBits() ? KeepTopNibbles(colour) : colour);
        }
    }
    writer.Finish(weatherRowsFrom, weatherRowsTo);
    DrawHexTextureQuad(*this, texture);
}

// ---- The per-hex textures ----

bool HexTexelWriter::Begin(Texture* texture, std::vector<std::uint8_t>& texels) {
    *this = HexTexelWriter{};
    if (texture == nullptr || !texture->texture) return false;
    const std::uint32_t pitch = texture->levelDesc.width, rows = texture->levelDesc.height;
    // The buffer needs four bytes a texel even when the texture's format is smaller, because
    // Finish hands over rows at that stride.
    if (pitch == 0 || rows == 0 || texels.size() < std::size_t(pitch) * rows * 4) return false;
    texture_ = texture;
    data_ = texels.data();
    pitch_ = pitch;
    rows_ = rows;
    // Starts with an empty range, first row past the end and end row 0, so Finish can tell that
    // nothing was written.
    firstRow_ = rows;
    endRow_ = 0;
    fourBits_ = texture->format == kFormatA4R4G4B4;
    eightBits_ = texture->format == kFormatA8R8G8B8;
    return true;
}

// Uploads just the rows from the first to the last one written and reports that range to the
// caller. If nothing was written it reports 0 to 0 and leaves the texture as it is.
void HexTexelWriter::Finish(std::uint32_t& firstRow, std::uint32_t& endRow) {
    if (firstRow_ >= endRow_) {
        firstRow = endRow = 0;
        return;
    }
    firstRow = firstRow_;
    endRow = endRow_;
    DisplayDevice* device = TheDisplay().Device();
    if (device && texture_->texture)
        device->UpdateTextureRows(texture_->texture, firstRow_, endRow_ - firstRow_, pitch_,
                                  data_ + std::size_t(firstRow_) * pitch_ * 4);
}

void DrawHexTextureQuad(const MapView& view, Texture* texture) {
    const MapHeader& map = TheWorld().mapHeader;
    // The texture gives each hex one texel across and two down, so a map of 100 by 80 hexes uses
    // 100 by 160 texels.
    const IntRect source{0, 0, map.width, 2 * map.height};
    const float w = view.worldWidth, h = view.worldHeight;
    AddPlaneQuad(texture, 3.0f, 11.0f, 3.0f + w, 11.0f + h, false, true, 0xFFFFFFFFu, &source);
    // When the view reaches past the eastern edge of a wrapping map, the same texels are drawn
    // once more, one world width further on.
    if (map.WrapsEastWest() && w < view.visibleMaxX)
        AddPlaneQuad(texture, 3.0f + w, 11.0f, 3.0f + 2.0f * w, 11.0f + h, false, true, 0xFFFFFFFFu, &source);
}

// ---- The imagery display's textures ----

namespace {
constexpr std::uint32_t kMinimapSide = 256;
constexpr std::uint32_t kWorkTextureSide = 2048;
}  // namespace

namespace {

// A terrain without a cell of the sheet to take its colour from, and open water.
constexpr std::array<std::uint8_t, 4> kPlainLand{120, 150, 90, 255};
constexpr std::array<std::uint8_t, 4> kOpenWater{40, 70, 120, 255};

// The mean colour of the opaque pixels of a terrain type's atlas cell.
std::array<std::uint8_t, 4> TerrainColour(const TerrainType& terrain, const RgbaImage* sheet) {
    // Without a usable sheet, or with a cell that has no opaque pixel, the colour is one of the
    // two fixed ones, chosen by the terrain's water flag.
    const bool water = terrain.terrainFlags & TerrainType::TerrainFlag::water;
    if (!sheet || sheet->width == 0 || sheet->height == 0) return water ? kOpenWater : kPlainLand;
    const auto clampTo = [](std::int32_t v, std::uint32_t most) {
        // Negative edges become 0 and edges past the sheet stop at its size, so the loops below
        // stay inside the picture. An inverted rectangle just gives no pixels.
        return std::uint32_t(std::clamp<std::int64_t>(v, 0, std::int64_t(most)));
    };
    const std::uint32_t x0 = clampTo(terrain.atlasRect[TerrainType::kAtlasLeft], sheet->width);
    const std::uint32_t x1 = clampTo(terrain.atlasRect[TerrainType::kAtlasRight], sheet->width);
    const std::uint32_t y0 = clampTo(terrain.atlasRect[TerrainType::kAtlasTop], sheet->height);
    const std::uint32_t y1 = clampTo(terrain.atlasRect[TerrainType::kAtlasBottom], sheet->height);
    std::uint64_t sum[3] = {}, count = 0;
    for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = x0; x < x1; ++x) {
            const std::uint8_t* p = sheet->PixelAt(x, y);
            // Pixels less than half opaque are left out, so the transparent surround of a cell
            // does not tint the mean.
            if (p[3] < 128) continue;
            for (int k = 0; k < 3; ++k) sum[k] += p[k];
            ++count;
        }
    // Also guards the divisions below against a count of 0.
    if (count == 0) return water ? kOpenWater : kPlainLand;
    return {std::uint8_t(sum[0] / count), std::uint8_t(sum[1] / count), std::uint8_t(sum[2] / count), 255};
}

}  // namespace

// Makes a square picture of the map, four bytes a texel, by taking for each texel the one hex that
// lies under it. The colours are worked out once per terrain type, not once per texel.
std::vector<std::uint8_t> TerrainMinimapTexels(const World& world, const RgbaImage* sheet, std::uint32_t side) {
    // Allocated before the checks, so the caller gets a full-sized buffer of zeros even when there
    // is no map to show.
    std::vector<std::uint8_t> texels(std::size_t(side) * side * 4, 0);
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    const std::int32_t terrains = world.simulation.terrainCount;
    if (!world.hexes || width <= 0 || height <= 0 || side == 0) return texels;
    std::vector<std::array<std::uint8_t, 4>> colours;
    for (std::int32_t t = 0; t < terrains && world.terrainTypes; ++t)
        colours.push_back(TerrainColour(world.terrainTypes[t], sheet));
    for (std::uint32_t y = 0; y < side; ++y) {
        const std::int64_t row = std::int64_t(y) * height / side;
        for (std::uint32_t x = 0; x < side; ++x) {
            // Scales down to a column: with side 256 and a map 100 wide, texel 200 gives 20000 /
            // 256 = 78. As x stays below side, the column stays below the width.
            const std::int64_t col = std::int64_t(x) * width / side;
            const std::size_t t = std::size_t(world.hexes[row * width + col].TerrainIndex());
            // A terrain index with no entry in the table, or a World without terrain types, shows
            // as plain land.
            const std::array<std::uint8_t, 4>& c = t < colours.size() ? colours[t] : kPlainLand;
            std::copy_n(c.data(), 4, texels.data() + (std::size_t(y) * side + x) * 4);
        }
    }
    return texels;
}

std::int32_t CreateMinimapTexture() {
    GameUi& ui = TheGameUi();
    Display& display = TheDisplay();
    // A slot may still name a texture the display freed with all the others.
    if (display.HoldsTexture(ui.minimapTexture)) delete ui.minimapTexture;
    ui.minimapTexture = new Texture(0, kMinimapSide, kMinimapSide, 0);
    // On failure the slot keeps the new Texture object, which has no device texture behind it; the
    // caller learns of it from the result code.
    if (!ui.minimapTexture->texture) return kResultFail;
    const Surface* surface = display.imagerySurface.get();
    std::vector<std::uint8_t> scaled;
    if (surface == nullptr || surface->image.width == 0 || surface->image.height == 0) {
        // A map without a picture: its hexes in the colours of their terrain, as the terrain
        // sheet draws them.
        RgbaImage sheet;
        const PathResult where = ResolveGamePath(DataRoot(), kTerrainSheetFile);
        const bool haveSheet = where && LoadPngFile(where.path(), sheet);
        // If the terrain sheet cannot be found or read, a null sheet is passed and the minimap
        // shows just the fixed land and water colours.
        scaled = TerrainMinimapTexels(TheWorld(), haveSheet ? &sheet : nullptr, kMinimapSide);
    } else {
        // The whole picture scaled down, one source pixel for each minimap pixel.
        const RgbaImage& picture = surface->image;
        scaled.resize(std::size_t(kMinimapSide) * kMinimapSide * 4);
        for (std::uint32_t y = 0; y < kMinimapSide; ++y) {
            // The product is taken in 64 bits so that a very tall picture cannot overflow it. For
            // a picture 1024 high, minimap row 255 reads source row 1020.
            const std::uint32_t sy = std::uint32_t(std::uint64_t(y) * picture.height / kMinimapSide);
            for (std::uint32_t x = 0; x < kMinimapSide; ++x) {
                const std::uint32_t sx = std::uint32_t(std::uint64_t(x) * picture.width / kMinimapSide);
                std::copy_n(picture.PixelAt(sx, sy), 4, scaled.data() + (std::size_t(y) * kMinimapSide + x) * 4);
            }
        }
    }
    // Uploads all 256 rows at once from the scaled copy, which may be freed as soon as this
    // function returns.
    if (DisplayDevice* device = display.Device())
        device->UpdateTextureRows(ui.minimapTexture->texture, 0, kMinimapSide, kMinimapSide, scaled.data());
    return 0;
}

// Makes the two work textures and their texel buffers anew. The weather overlay uses the second
// pair.
void CreateMapWorkTextures() {
    GameUi& ui = TheGameUi();
    for (int i = 0; i < 2; ++i) {
        if (TheDisplay().HoldsTexture(ui.mapWorkTextures[i])) delete ui.mapWorkTextures[i];
        ui.mapWorkTextures[i] = new Texture(0, kWorkTextureSide, kWorkTextureSide, 0);
        const TextureLevelDesc& level = ui.mapWorkTextures[i]->levelDesc;
        // The buffer follows the size in the texture's level description, not the size asked for,
        // because HexTexelWriter::Begin checks it against that description. Zeros make it start
        // out fully transparent.
        ui.mapWorkTexels[i].assign(std::size_t(level.width) * level.height * 4, 0);
    }
}

}  // namespace vt
