// The map view's camera: map size, zoom limits, zoom animation, tilt, view and projection,
// clamping and east-west wrap, the visible hex range and world-to-screen projection. The camera
// is interface, not lockstep: the C library's trigonometry serves, but the thresholds it compares
// keep their single-precision constants and conversions truncate as the game does.
#include <algorithm>
#include <cmath>

#include "gui/hap_object.h"
#include "mapview/map_input.h"
#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "mapview/terrain_meshes.h"
#include "platform/window_system.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/mesh.h"
#include "shell/options.h"
#include "shell/quad_batch.h"
#include "world/float_convert.h"
#include "world/world.h"

namespace vt {

namespace {

// Keeps the map camera: where the view lies on the map, how far it is zoomed out, how it tilts,
// and which hexes it can see. SetViewRect and ApplyMapSize set the sizes; StepZoom then moves the
// zoom by elapsed time, shifts the origin round an anchor and ends in UpdateCamera. UpdateCamera
// clamps or wraps the origin and derives the look point, the visible bounds and the hex range.
// WorldMatrix, ProjectToScreen and UnprojectToWorld work from those results, so a change to the
// origin or tilt shows there only after UpdateCamera has run.
constexpr float kColumnWidth = 18.0f;
constexpr float kRowHeight = 22.0f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kFieldOfView = 0.7853982f;
constexpr float kSlantRatio = 0.54545456f;  // 6 / 11
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 50000.0f;
constexpr float kMostTilt = 89.0f;
// The zoom anchor without the mouse: the middle of the view less the bottom panel's height.
constexpr float kBottomPanelHeight = 190.0f;

// Built on first use by TheMapView and owned here; the static entry points such as SetZoom and
// CenterOnHex reach the camera through it.
MapView* theMapView = nullptr;

// The tilt as used: the options and the screens may set anything; the camera never looks past
// straight down to the horizon.
float UsableTilt(float tilt) {
    // Written as a negated test so that a NaN tilt also becomes 0. The upper cap keeps the cosine
    // in UpdateCamera away from 0, as it divides by it: at 89 degrees 1 / cos is about 57.
    if (!(tilt > 0.0f)) return 0.0f;
    return std::min(tilt, kMostTilt);
}

}  // namespace

// The registry gets the address of the screen itself, so the screen must be unlinked before it
// goes; ~MapView does that for all three.
MapViewScreen::MapViewScreen() { LinkIntoLayoutRegistry(this); }
MinimapScreen::MinimapScreen() { LinkIntoLayoutRegistry(this); }
MinimapDragScreen::MinimapDragScreen() { LinkIntoLayoutRegistry(this); }

void MapViewScreen::OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t msg, std::uint32_t wParam,
                            std::int32_t x, std::int32_t y, HapObject*, std::int32_t) {
    TheMapView().OnMapInput(msg, wParam, x, y);
}
void MinimapScreen::OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t msg, std::uint32_t wParam,
                            std::int32_t x, std::int32_t y, HapObject*, std::int32_t) {
    TheMapView().OnMinimapInput(msg, wParam, x, y);
}
void MinimapDragScreen::OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t msg, std::uint32_t wParam,
                                std::int32_t x, std::int32_t y, HapObject*, std::int32_t) {
    TheMapView().OnMinimapDragInput(msg, wParam, x, y);
}

// Columns step by 18 and rows by 22, with odd columns lying 11 lower, so the point is first placed
// in an 18 x 11 cell. Only the cell's leftmost 6 units are shared with the column to the west,
// along a slanted edge. Example: (20, 5) gives col 1, rx 2, half 0, ry 5; 2 / (11 - 5) = 0.33 is
// below 6 / 11, so the point belongs to hex (0, 0).
HexPoint HexAtWorldPoint(float px, float py) {
    const std::int32_t x = TruncateToInt32(px + 0.5f);
    const std::int32_t y = TruncateToInt32(py + 0.5f);
    std::int32_t col = x / 18;
    const std::int32_t rx = x - 18 * col;
    const std::int32_t half = y / 11;
    const std::int32_t ry = y - 11 * half;
    std::int32_t adj = (col & 1) ? -1 : 0;
    if (rx < 6) {
        // Tells which way the edge slants in this cell: 1 is the lower half of a hex, where the
        // edge moves right going down, 0 the upper half. The added 2 keeps the result at 0 or 1
        // for a negative half.
        const std::int32_t p = ((half + 1 + adj) % 2 + 2) % 2;
        if (p == 1) {
            if (ry > 0 && float(rx) / float(ry) < kSlantRatio) {
                col -= 1;
                // The row below must now be that of the western column, whose parity differs. half
                // + adj has a fixed parity in each branch, so 0 here and -1 in the other give the
                // right row for both odd and even columns.
                adj = 0;
            }
        } else if (ry == 0 || float(rx) / float(11 - ry) < kSlantRatio) {
            col -= 1;
            adj = -1;
        }
    }
    return HexPoint{col, (half + 1 + adj) / 2};
}

MapView::MapView() {
    for (auto& word : visibleHexRange) word.store(0, std::memory_order_relaxed);
}

MapView::~MapView() {
    ReleaseMinimap();
    ForgetTextures();
    ClearOverlaySprites();
    UnlinkFromLayoutRegistry(&minimapDragScreen);
    UnlinkFromLayoutRegistry(&minimapScreen);
    UnlinkFromLayoutRegistry(&mapScreen);
}

// Only drops the pointers, without deleting the textures, so nothing here uses them afterwards.
void MapView::ForgetTextures() {
    hexMaskTexture = starTexture = colourTexture = nullptr;
    ForgetTerrainMeshTextures();
}

MapView& TheMapView() {
    if (theMapView == nullptr) BuildMapView();
    return *theMapView;
}

void BuildMapView() {
    if (theMapView == nullptr) theMapView = new MapView;
}

void DestroyMapView() {
    // The pointer is cleared only after the destructor has run, so a TheMapView call from within
    // it still gets this object and builds no second one. A later call builds a new view.
    delete theMapView;
    theMapView = nullptr;
}

// ---- Map size and zoom ----

void MapView::SetMapSize() { TheMapView().ApplyMapSize(); }

void MapView::ApplyMapSize() {
    const World& world = TheWorld();
    worldWidth = float(world.mapHeader.width) * kColumnWidth;
    worldHeight = float(world.mapHeader.height) * kRowHeight;
    // A map without a loaded picture has no image scale (nothing divides by a size of 0).
    const Display& display = TheDisplay();
    imageScaleX = display.imageryWidth > 0 ? worldWidth / float(display.imageryWidth) : 0.0f;
    imageScaleY = display.imageryHeight > 0 ? worldHeight / float(display.imageryHeight) : 0.0f;
    const float vw = float(viewRect[2] - viewRect[0]);
    const float vh = float(viewRect[3] - viewRect[1]);
    // Centres the view for a zoom of 1, which is why the zoom is set to 1 next. The visible range
    // stays as it was until UpdateCamera runs.
    originX = (worldWidth - vw) * 0.5f;
    originY = (worldHeight - vh) * 0.5f;
    zoom.store(1.0f, std::memory_order_relaxed);
    UpdateZoomLimits();
}

// Zoom is map units per screen pixel, so a larger value shows more of the map. The upper limit
// leaves a margin of two columns and two rows in total: a world 1,800 wide in a 1,000-pixel view
// allows at most 1,764 / 1,000 = 1.764.
void MapView::UpdateZoomLimits() {
    const Options& options = TheOptions();
    zoomMin = options.zoomvalues[0];
    zoomMax = options.zoomvalues[1];
    const float vw = float(viewRect[2] - viewRect[0]);
    const float vh = float(viewRect[3] - viewRect[1]);
    if (vw > 0.0f && vh > 0.0f) {
        zoomMax = std::min(zoomMax, (worldWidth - 36.0f) / vw);
        zoomMax = std::min(zoomMax, (worldHeight - 44.0f) / vh);
    }
    // The upper limit is applied last and wins when a small map pushes it below zoomMin.
    zoom.store(std::min(std::max(zoomMin, Zoom()), zoomMax), std::memory_order_relaxed);
}

void MapView::SetZoom(float value, bool immediate) { TheMapView().ApplyZoom(value, immediate); }

// Changes the zoom but not the camera: StepZoom finds the zoom different from prevZoom and then
// moves the origin to match.
void MapView::ApplyZoom(float value, bool immediate) {
    const float z = std::max(zoomMin, std::min(value, zoomMax));
    zoom.store(z, std::memory_order_relaxed);
    if (immediate) {
        // Ends a running animation: StepZoom finds no distance left to the target and clears it.
        zoomTarget = z;
        zoomImpulse = 0.0f;
    }
    const Options& options = TheOptions();
    if (options.overlayFlags & Options::OverlayFlag::bautomappitch) {
        const float z12 = options.zoomvalues[12];
        // The tilt grows evenly from 0 at z12 to mappitchmax at zoom 0. With z12 = 1 and a maximum
        // of 40, zoom 0.25 gives 30 degrees.
        tilt = z > z12 ? 0.0f : (1.0f - z / z12) * options.mappitchmax;
    }
}

void MapView::StepZoom() {
    GameUi& ui = TheGameUi();
    const Options& options = TheOptions();
    if (!prevZoomSet) {
        prevZoom = Zoom();
        prevZoomSet = true;
    }
    const std::uint32_t now = ui.frameTick.load(std::memory_order_relaxed);
    // The first call counts as no time passed. Unsigned subtraction stays right when the tick
    // wraps, and the cap below keeps a long pause from becoming one huge step.
    std::uint32_t dt = lastFrameTimeSet ? now - lastFrameTime : 0;
    lastFrameTime = now;
    lastFrameTimeSet = true;
    dt = std::min<std::uint32_t>(dt, 1000);
    const float fdt = float(dt);

    // A target of 0 means there is none. Each millisecond covers 0.004 of the remaining distance,
    // so 16 ms covers 6.4 percent; from 250 ms on the whole distance is taken, as the formula
    // would overshoot.
    if (zoomTarget != 0.0f) {
        const float diff = zoomTarget - Zoom();
        const float step = dt >= 250 ? diff : fdt * 0.004f * diff;
        if (std::fabs(Zoom() - zoomTarget) < 0.001f) zoomTarget = 0.0f;
        ApplyZoom(Zoom() + step, false);
    }
    if (zoomImpulse != 0.0f) {
        const float factor = options.zoommultfactor;
        float s = fdt * factor;
        if (zoomImpulse < 0.0f) s = -s;
        const float magnitude = std::fabs(zoomImpulse);
        // Large impulses are worked off faster, and the last remainder slowly. With factor 0.5 and
        // 16 ms the step is 8: an impulse of 120 exceeds 50, so it gives up 8 * 120 / 50 = 19.2,
        // while an impulse of 5 gives up only 0.5.
        if (magnitude > factor * 100.0f) s *= magnitude / (factor * 100.0f);
        else if (magnitude < std::fabs(s)) s *= 0.0625f;
        // Never takes more than is left, so the impulse ends at exactly 0 and the animation stops.
        const float taken = std::fabs(zoomImpulse) < std::fabs(s) ? zoomImpulse : s;
        zoomImpulse -= taken;
        const float z = Zoom();
        const float f = z > 1.0f ? std::sqrt(z) : z;
        // A positive impulse lowers the zoom, bringing the map closer. The change scales with the
        // zoom, but only with its square root above 1, which tempers it when far out.
        ApplyZoom(z - f * taken / options.zoomwheelfactor, false);
        // An impulse overrides a target that was still being approached.
        zoomTarget = 0.0f;
    }
    // A zoom under way goes on in the next frames.
    if (zoomTarget != 0.0f || zoomImpulse != 0.0f) TheDisplay().AskForNextFrame();
    const float z = Zoom();
    if (z != prevZoom) {
        float anchorX = float(viewRect[2] - viewRect[0]);
        float anchorY = float(viewRect[3] - viewRect[1]) - kBottomPanelHeight;
        const HapObject* hover = TheApplication().hoverObject;
        bool pointZoom = (options.overlayFlags & Options::OverlayFlag::bmouseptzoom) != 0;
        // CTRL inverts it while no unit selection waits for its target.
        if (ctrlHeld && !TheMapInputServices().SelectionActive()) pointZoom = !pointZoom;
        if (pointZoom && hover && hover->Owner() == &mapScreen) {
            // Anchors are held doubled, since the shift below halves them; the default, the full
            // view width, thus stands for its middle.
            anchorX = 2.0f * float(ui.mouseX);
            anchorY = 2.0f * float(ui.mouseY);
        }
        // Keeps originX + zoom * anchorX / 2 unchanged, so the anchor point stays put. Going from
        // 1.0 to 1.2 with anchorX 1,000 moves the origin 100 to the west.
        originX -= (z - prevZoom) * anchorX * 0.5f;
        originY -= (z - prevZoom) * anchorY * 0.5f;
        prevZoom = z;
        UpdateCamera();
        LayoutMinimap();
    } else {
        UpdateCamera();
    }
}

// ---- The camera ----

void MapView::UpdateCamera() {
    const World& world = TheWorld();
    const bool wraps = world.mapHeader.WrapsEastWest();
    const float vw = float(viewRect[2] - viewRect[0]);
    const float vh = float(viewRect[3] - viewRect[1]);
    const float z = Zoom();
    const float spanX = vw * z + 6.0f;
    const float spanY = vh * z + 11.0f;
    lookX = originX + vw * 0.5f * z;
    // Map y runs downwards while the drawn plane's y runs upwards, hence the subtraction from
    // worldHeight.
    const float depth = worldHeight - (originY + vh * 0.5f * z);
    lookY = depth;
    tilt = UsableTilt(tilt);
    tiltRadians = tilt * kDegreesToRadians;
    float lift = 0.0f, widen = 0.0f, extraY = 0.0f;
    if (tilt > 0.0f) {
        // At 60 degrees a depth of 1,000 gives lookY 500 and lift 866, and widen is 1 / 0.5 - 1 =
        // 1, so the visible height doubles.
        lookY = std::cos(tiltRadians) * depth;
        lift = std::sin(tiltRadians) * depth;
        widen = 1.0f / std::cos(tiltRadians) - 1.0f;
        extraY = widen * spanY;
    }
    cameraHeight = cameraDistance * z - lift;

    float dx = 0.0f;
    if (!wraps) {
        const float limit = float(world.mapHeader.width) * kColumnWidth - spanX - 18.0f;
        if (originX < 18.0f) dx = 18.0f - originX;
        // Tested second, so the far limit wins when the span does not fit between both margins.
        if (originX > limit) dx = limit - originX;
    } else if (originX < 0.0f) {
        // A wrapping map has no side limits; the origin moves by a whole world width, which shows
        // the same place.
        dx = worldWidth;
    } else if (originX > worldWidth) {
        dx = -worldWidth;
    }
    float dy = 0.0f;
    const float limitY = float(world.mapHeader.height) * kRowHeight - spanY - extraY - 11.0f;
    if (originY < 22.0f) dy = 22.0f - originY;
    if (originY > limitY) dy = limitY - originY;
    originX += dx;
    originY += dy;
    lookX += dx;
    // The sign flips because lookY runs against originY.
    lookY -= dy;

    const float half = widen * spanX * 0.5f;
    visibleMinX = originX - half;
    visibleMaxX = originX + spanX + half;
    if (visibleMinX < 0.0f) {
        if (!wraps) {
            visibleMinX = 0.0f;
            visibleMaxX = std::min(visibleMaxX, worldWidth);
        } else {
            // Widening by the tilt can reach west of 0 although the origin does not. The whole
            // view then moves east by one world: bounds of -15 and up become 1,785 and up in a
            // world 1,800 wide. visibleMaxX may thus pass worldWidth, which ProjectToScreen allows
            // for.
            visibleMinX += worldWidth;
            visibleMaxX += worldWidth;
            originX += worldWidth;
            lookX += worldWidth;
        }
    }
    // The tilt adds depth only towards the top of the map, so only the upper bound is extended.
    visibleMinY = std::max(0.0f, originY - extraY);
    visibleMaxY = originY + spanY;

    const HexPoint first = HexAtWorldPoint(std::max(0.0f, visibleMinX - 6.0f), std::max(0.0f, visibleMinY - 11.0f));
    const HexPoint last = HexAtWorldPoint(visibleMaxX, visibleMaxY);
    std::int32_t col0 = std::max(0, first.col - 1);
    std::int32_t row0 = first.row > 0 ? first.row - 1 : first.row;
    std::int32_t col1 = last.col + 1;
    // On a wrapping map the end column may pass the map's width; columns there stand for the
    // western ones again.
    if (!wraps) col1 = std::min(col1, world.mapHeader.width);
    std::int32_t row1 = std::min(last.row + 1, world.mapHeader.height);
    // Hex coordinates are 16-bit words; a range beyond them is no range the map can have.
    col1 = std::min(col1, 2 * 32767);
    row0 = std::max(row0, 0);
    // A camera held at the horizon sees no hex rather than a range that runs backwards.
    col1 = std::max(col1, col0);
    row1 = std::max(row1, row0);
    // Stored only after every clamp, so no unclamped bound is published. The first pair is
    // inclusive, the second one past the end.
    visibleHexRange[0].store(col0, std::memory_order_relaxed);
    visibleHexRange[1].store(row0, std::memory_order_relaxed);
    visibleHexRange[2].store(col1, std::memory_order_relaxed);
    visibleHexRange[3].store(row1, std::memory_order_relaxed);
}

void MapView::CenterOnHex(std::uint32_t packedHex) { TheMapView().CentreOn(packedHex); }

void MapView::CentreOn(std::uint32_t packedHex) {
    // The column is the low word and the row the high word, both signed. 0x00020003 is column 3,
    // row 2, with its centre at (66, 55); column 4 in that row has its centre at y 44, as even
    // columns lie 11 higher.
    const std::int32_t col = std::int16_t(packedHex & 0xFFFF);
    const std::int32_t row = std::int16_t(packedHex >> 16);
    const float cx = float(col) * kColumnWidth + 12.0f;
    const float cy = float(row) * kRowHeight + 11.0f - ((col & 1) ? 0.0f : 11.0f);
    const float z = Zoom();
    originX = cx - float(viewRect[2] - viewRect[0]) * z * 0.5f;
    originY = cy - float(viewRect[3] - viewRect[1]) * z * 0.5f;
    // May clamp the origin again, so a hex near the map's edge need not end up in the middle.
    UpdateCamera();
    minimapRedraw = 1;
}

// ---- View and projection ----

void MapView::SetViewRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    // An empty map area leaves the projection as it was (its aspect would divide by zero).
    if (right <= left || bottom <= top) return;
    viewRect[0] = left;
    viewRect[1] = top;
    viewRect[2] = right;
    viewRect[3] = bottom;
    fieldOfView = kFieldOfView;
    // The distance before the camera moves: UpdateCamera places the eye by it.
    const float vw = float(right - left);
    const float vh = float(bottom - top);
    // The distance at which the field of view spans the view's width at zoom 1, plus 30. A width
    // of 1,000 gives 500 / 0.4142 + 30, about 1,237.
    cameraDistance = vw * 0.5f / std::tan(fieldOfView * 0.5f) + 30.0f;
    UpdateZoomLimits();
    UpdateCamera();
    LayoutMinimap();
    minimapRedraw = 1;
    viewMatrix = Matrix4{};
    const float aspect = vw / vh;
    // The vertical angle is the field of view divided by the aspect, 22.5 degrees for a 2:1 view.
    // Neither matrix depends on the camera's position, which enters through WorldMatrix.
    projectionMatrix = PerspectiveFovLH(fieldOfView / aspect, aspect, kNearPlane, kFarPlane);
}

void MapView::SetupViewAndProjection() {
    GameUi& ui = TheGameUi();
    if (GameUiMode() == kGameUiMenus || !TheApplication().active.load()) return;
    MapView& view = TheMapView();
    // Must come before the transforms are handed to the device, since SetViewRect rebuilds both
    // matrices. Without a map area box the last view rectangle stays in force.
    if (ui.mapAreaBox) {
        Rect r{};
        ui.mapAreaBox->GetScreenRect(r);
        view.SetViewRect(r.x0, r.y0, r.x1, r.y1);
    }
    if (DisplayDevice* device = TheDisplay().Device(); device && device->Exists()) {
        device->SetTransform(TransformKind::kView, view.viewMatrix);
        device->SetTransform(TransformKind::kProjection, view.projectionMatrix);
    }
    TheDisplay().LoadMapMeshes();
    if (ui.activeRoot) ui.activeRoot->obState |= ObState::OBS_DIRTY;
}

void MapView::LayoutTitleLayers() {
    GameUi& ui = TheGameUi();
    const Application& app = TheApplication();
    const std::int32_t width = app.clientWidth();
    if (ui.fullScreenBox) ui.fullScreenBox->obRect = Rect{0, 0, width, app.clientHeight()};
    if (ui.titleBox && ui.titleBox->firstChild) {
        const Rect& bar = ui.titleBox->firstChild->obRect;
        const std::int32_t w = bar.x1 - bar.x0;
        // Centres the title box at the size of its first child: a bar 800 wide in a 1,920 window
        // runs from 560 to 1,360.
        const std::int32_t left = (width - w) / 2;
        ui.titleBox->obRect = Rect{left, 0, left + w, bar.y1 - bar.y0};
    }
    SetupViewAndProjection();
}

Matrix4 MapView::WorldMatrix() const {
    return QuadBatch::WorldFrameMatrix(lookX, lookY, cameraHeight, tiltRadians);
}

void MapView::ProjectToScreen(std::int32_t (&out)[2], float x, float y, float) const {
    float px = x;
    // When the view crosses the east edge, a point in the repeated western part is drawn one world
    // further east. With a world of 1,800 and a view from 1,500 to 2,100, x = 100 becomes 1,900,
    // while x = 400 is out of view and stays.
    if (TheWorld().mapHeader.WrapsEastWest() && visibleMaxX > worldWidth && x < visibleMinX &&
        x < visibleMaxX - worldWidth)
        px = x + worldWidth;
    DisplayViewport viewport{viewRect[0], viewRect[1], viewRect[2] - viewRect[0], viewRect[3] - viewRect[1], 0.0f, 1.0f};
    const Vec3 p = Vec3Project(Vec3{px, worldHeight - y, 0.0f}, viewport, projectionMatrix, viewMatrix, WorldMatrix());
    // The viewport is the view rectangle, so the projection already gives window pixels.
    out[0] = TruncateToInt32(p.x);
    out[1] = TruncateToInt32(p.y);
}

// Casts a line through the pixel from the near to the far depth and takes its crossing with the
// map plane z = 0. On failure it returns false and leaves both outputs unwritten. worldX is not
// wrapped, so it can pass worldWidth when the view crosses the east edge.
bool MapView::UnprojectToWorld(float px, float py, float& worldX, float& worldY) const {
    DisplayViewport viewport{viewRect[0], viewRect[1], viewRect[2] - viewRect[0], viewRect[3] - viewRect[1], 0.0f, 1.0f};
    const Matrix4 world = WorldMatrix();
    Vec3 nearPoint, farPoint;
    if (!Vec3Unproject(Vec3{px, py, 0.0f}, viewport, projectionMatrix, viewMatrix, world, nearPoint) ||
        !Vec3Unproject(Vec3{px, py, 1.0f}, viewport, projectionMatrix, viewMatrix, world, farPoint))
        return false;
    Vec3 hit;
    if (!PlaneIntersectLine(PlaneFromPointNormal(Vec3{}, Vec3{0.0f, 0.0f, 1.0f}), nearPoint, farPoint, hit)) return false;
    worldX = hit.x;
    worldY = worldHeight - hit.y;
    return true;
}

}  // namespace vt
