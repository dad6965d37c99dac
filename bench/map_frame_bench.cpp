// One frame of the map view on the full-size world (1850 x 760 hexes) in a 1920 x 1080 view at
// zoom 1.0 and at the largest zoom, after a first warm frame, headless. Three figures:
// (a) on the fake device: the map's own work (camera, hex loops, chain walks, batching);
// (b) on the GL device over Mesa's llvmpipe with rasterisation discarded: (a) with the driver's
//     submission and vertex work;
// (c) on llvmpipe until the frame is finished: (b) with the pixels filled and blended, the work
//     a graphics card does, which llvmpipe does on the processor (reported, not judged).
// The target is 60 frames a second: (a) and (b) within 16.7 ms at zoom 1.0, with no allocation
// in a frame (the "allocations" counter, per frame).
// The EveryLayer forms draw the same frame with every information layer on: the hex overlays of
// the options and their markers, the order lines and move paths of the local region's units (all
// of them selected and under orders along paths), the selection's target preview, a link path
// being placed and the action-mode marker. BM_MapLayerFakeDevice times each of those layers alone
// on the fake device (0 order lines and paths, 1 hex overlays and markers, 2 action-mode marker,
// 3 terrain decals with the road and rail pieces, 4 terrain objects; 3 and 4 on the ground drawn
// from the map image). The Terrain forms draw the EveryLayer frame on the ground drawn from the
// map image, with the terrain decals, the road and rail pieces and the terrain objects, the map
// image's tiles and, near the ground (zoom 1.0 on this world), the imagery tiles with the
// eviction scan (every visible tile loaded, more of them than "MapHDTileshw" keeps, so the scan
// runs every frame and finds none to evict). Every form with all layers draws the marker layouts
// with their unit tallies. BM_MapLayerFakeDevice's 5 is the marker loop, 6 the map image and
// imagery step with the eviction scan (on the ground drawn from the map image).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "layout_render.h"
#include "map_render.h"
#include "mapview/imagery.h"
#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "mapview/marker_layouts.h"
#include "platform/display_device.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/world.h"

namespace vt::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum class Kind { kFake, kDiscard, kFull };

// Once per program: every live unit of the local region (slot 1 when none is set) under a move
// order eight hexes east along a path of eight steps, and selected.
void GiveTheLocalUnitsOrders() {
    World& world = TheWorld();
    if (world.simulation.localSlot < 0) world.simulation.localSlot = 1;
    const std::int32_t width = world.mapHeader.width;
    const std::uint8_t fromEven[] = {5, 2, 5, 2, 5, 2, 5, 2};
    const std::uint8_t fromOdd[] = {2, 5, 2, 5, 2, 5, 2, 5};
    for (Unit* unit : world.units) {
        if (unit->ownerSlot != world.simulation.localSlot || IsDestroyed(*unit) || unit->classId == 0 ||
            !unit->IsPlaced() || (unit->unitFlags & kUnitFacility))
            continue;
        const std::uint32_t here = unit->PackedPosition();
        const std::uint32_t there = std::uint32_t((unit->x + 8) % width) | (here & 0xFFFF0000u);
        unit->pendingOrder.orderWord |= 0x10000;
        unit->pendingOrder.orderState &= ~kOrderStateInactive;
        unit->pendingOrder.destination = HexCoord::FromPacked(there);
        const std::uint32_t waypoints[kMovePathWaypoints] = {here, there};
        if (MovePath* path = MovePathOf(unit->paths[0])) path->Init(there, waypoints);
        else unit->paths[0] = NewMovePath(there, waypoints);
        MovePathOf(unit->paths[0])->TakeSearchResult((unit->x & 1) ? fromOdd : fromEven, 8, there, false);
        SortItem* node = NewRecord<SortItem>();
        node->item = UnitInterfaceWord(unit);
        TheInterface().selectedUnits.PushBack(node);
    }
}

// Every layer of the map's information on, over the view centred on hex (x, y).
void SwitchEveryLayerOn(std::int32_t x, std::int32_t y) {
    using F = Options::OverlayFlag;
    Options& options = TheOptions();
    options.overlayFlags |= F::ovshowownership | F::ovshowloyalty |
                            F::ovshowsupply | F::ovshowresources | F::ovshowlos |
                            F::ovshowhighground | F::ovshowwater |
                            F::ovshowweather | F::ovshowgrounddef |
                            F::ovshowclosecombat | F::ovshowgarrisons |
                            F::ovshowhotspots | F::ovshowborders |
                            F::ovshowunits | F::ovshowcitynames;
    options.interfaceFlags |= Options::InterfaceFlag::bunitallpath | Options::InterfaceFlag::bunithudon;
    World& world = TheWorld();
    GameUi& ui = TheGameUi();
    ui.showSelectedRoutes = 1;
    ui.selectionActive = 1;
    ui.mapActionMode = 4;
    ui.linkPathActive = 1;
    ui.placementPath = PlacementPath{};
    ui.placementPath.waypoints[0] = std::uint32_t(x - 10) | std::uint32_t(y - 6) << 16;
    ui.placementPath.waypoints[1] = std::uint32_t(x + 10) | std::uint32_t(y + 6) << 16;
    ui.placementPath.style = 2;
    world.simulation.viewHex = HexCoord(std::uint16_t(x + 3), std::uint16_t(y + 2));
    TheInterface().hoveredHex = HexAt(world, x + 3, y + 2);
}

// The ground drawn from the map image (no picture is loaded, so only its size is set), with the
// terrain decals, the road and rail pieces and, where the zoom and tilt allow, the terrain objects.
void SwitchTerrainMeshesOn() {
    TheWorld().mapHeader.flags |= kMapDrawnFromImage;
    Display& display = TheDisplay();
    if (display.imageryWidth <= 0 || display.imageryHeight <= 0) {
        display.imageryWidth = 7400;
        display.imageryHeight = 3800;
    }
    MapView& view = TheMapView();
    view.imageScaleX = view.worldWidth / float(display.imageryWidth);
    view.imageScaleY = view.worldHeight / float(display.imageryHeight);
}

// The map image cut into its 30 x 16 tiles (one small blank texture in every slot: what is
// measured is the placing, not the pixels); the imagery grid of the world's width.
void CutBlankMapImage() {
    GameUi& ui = TheGameUi();
    Texture* blank = new Texture(0u, 4u, 4u, 0);
    ui.mapImageTilesX = MapImageTileCount(TheDisplay().imageryWidth);
    ui.mapImageTilesY = MapImageTileCount(TheDisplay().imageryHeight);
    for (int row = 0; row < ui.mapImageTilesY; ++row)
        for (int column = 0; column < ui.mapImageTilesX; ++column) ui.mapImageTiles[row][column] = blank;
    ui.imageryColumns = kImageryWorldColumns;
}

// After the warm frames: every imagery tile they asked for is in (one small blank texture), and
// "MapHDTileshw" keeps fewer, so each frame scans for a tile to evict and finds every one drawn.
std::uint32_t g_keptTileLimit = 0;
void BringRequestedImageryIn() {
    GameUi& ui = TheGameUi();
    Texture* blank = nullptr;
    std::int32_t loaded = 0;
    for (auto& row : ui.imageryTiles)
        for (GameUi::ImageryTile& tile : row) {
            if (!(tile.flags.load() & kTileDrawn)) continue;
            if (blank == nullptr) blank = new Texture(0u, 4u, 4u, 0);
            tile.texture.store(blank);
            tile.flags.fetch_and(~kTileRequested);
            tile.flags.fetch_or(kTileLoaded);
            ++loaded;
        }
    ui.loadedTileCount = loaded;
    ui.requestedTileCount = 0;
    g_keptTileLimit = TheAppSettings().MapHDTileshw;
    TheAppSettings().MapHDTileshw = std::uint32_t(std::max(0, loaded / 2));
}

void SwitchTerrainMeshesOff() {
    TheWorld().mapHeader.flags &= ~std::uint32_t(kMapDrawnFromImage);
    TheMapView().imageScaleX = TheMapView().imageScaleY = 0.0f;
    TheDisplay().imageryWidth = TheDisplay().imageryHeight = 0;
    ReleaseImageryTiles();
    ReleaseMapImageTiles();
    TheGameUi().imageryColumns = 0;
    if (g_keptTileLimit) TheAppSettings().MapHDTileshw = g_keptTileLimit;
    g_keptTileLimit = 0;
}

void SwitchEveryLayerOff() {
    GameUi& ui = TheGameUi();
    ui.showSelectedRoutes = ui.selectionActive = ui.mapActionMode = ui.linkPathActive = 0;
    TheInterface().hoveredHex = nullptr;
}

// The fake device with the view's back buffer and viewport.
void ShapeFakeDevice(FakeDisplayDevice& fake) {
    fake.exists = true;
    fake.params.backBufferWidth = kWidth;
    fake.params.backBufferHeight = kHeight;
    fake.viewport = DisplayViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
}

// The view of the whole window centred on the middle of the map, at zoom 1.0.
MapRenderRequest CentredView() {
    MapRenderRequest request;
    request.width = kWidth;
    request.height = kHeight;
    request.atGiven = true;
    request.at[0] = TheWorld().mapHeader.width / 2;
    request.at[1] = TheWorld().mapHeader.height / 2;
    return request;
}

void MapFrame(benchmark::State& state, Kind kind, bool everyLayer = false, bool terrainMeshes = false) {
    if (!FullSizeWorldReady(state, GiveTheLocalUnitsOrders)) return;
    ScopedDataRoot root(VT_DATA_DIR);
    FakeDisplayDevice fake;
    std::unique_ptr<OffscreenGl> gl;
    DisplayDevice* device = &fake;
    if (kind == Kind::kFake) {
        ShapeFakeDevice(fake);
    } else {
        gl = std::make_unique<OffscreenGl>(kWidth, kHeight);
        if (!*gl) {
            state.SkipWithError(gl->error.c_str());
            return;
        }
        device = gl->device.get();
    }
    MapRenderRequest request = CentredView();
    request.zoom = state.range(0) == 0 ? 1.0f : 1000.0f;  // clamped to the largest zoom
    MapScene scene(*device, request);
    if (everyLayer) SwitchEveryLayerOn(request.at[0], request.at[1]);
    if (terrainMeshes) {
        SwitchTerrainMeshesOn();
        CutBlankMapImage();
    }
    std::uint32_t tick = 16;
    scene.DrawFrame(tick);  // the warm frame: meshes, skins and sheets come in
    if (terrainMeshes) BringRequestedImageryIn();
    scene.DrawFrame(tick += 16);
    fake.recording = false;
    if (kind == Kind::kDiscard) device->SetRasterDiscard(true);
    std::uint32_t pixel = 0;
    std::chrono::steady_clock::duration elapsed{};
    const std::uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        {
            MeasuredStretch measured(elapsed);
            TheGameUi().frameTick = tick += 16;
            TheMapView().RenderFrame();
            // Waits for the frame, so that the driver's work is counted.
            if (kind != Kind::kFake) device->ReadPixel(0, 0, pixel);
        }
    }
    if (kind == Kind::kDiscard) device->SetRasterDiscard(false);
    const std::int32_t imageryLoaded = TheGameUi().loadedTileCount.load();
    if (everyLayer) SwitchEveryLayerOff();
    if (terrainMeshes) SwitchTerrainMeshesOff();
    benchmark::DoNotOptimize(pixel);
    state.counters["allocations"] =
        benchmark::Counter(double(g_allocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.counters["zoom"] = MapView::Zoom();
    state.counters["hexes"] = double(MapView::VisibleCol1() - MapView::VisibleCol0()) *
                              double(MapView::VisibleRow1() - MapView::VisibleRow0());
    state.counters["imagery"] = double(imageryLoaded);
}

void BM_MapFrameFakeDevice(benchmark::State& state) { MapFrame(state, Kind::kFake); }
void BM_MapFrameGlRasterDiscarded(benchmark::State& state) { MapFrame(state, Kind::kDiscard); }
void BM_MapFrameGlLlvmpipe(benchmark::State& state) { MapFrame(state, Kind::kFull); }
BENCHMARK(BM_MapFrameFakeDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameGlRasterDiscarded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFrameGlLlvmpipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapFrameEveryLayerFakeDevice(benchmark::State& state) { MapFrame(state, Kind::kFake, true); }
void BM_MapFrameEveryLayerGlRasterDiscarded(benchmark::State& state) { MapFrame(state, Kind::kDiscard, true); }
void BM_MapFrameEveryLayerGlLlvmpipe(benchmark::State& state) { MapFrame(state, Kind::kFull, true); }
BENCHMARK(BM_MapFrameEveryLayerFakeDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameEveryLayerGlRasterDiscarded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFrameEveryLayerGlLlvmpipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapFrameTerrainFakeDevice(benchmark::State& state) { MapFrame(state, Kind::kFake, true, true); }
void BM_MapFrameTerrainGlRasterDiscarded(benchmark::State& state) { MapFrame(state, Kind::kDiscard, true, true); }
void BM_MapFrameTerrainGlLlvmpipe(benchmark::State& state) { MapFrame(state, Kind::kFull, true, true); }
BENCHMARK(BM_MapFrameTerrainFakeDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameTerrainGlRasterDiscarded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFrameTerrainGlLlvmpipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One of the information layers alone on the fake device, zoom 1.0, every layer switched on.
void BM_MapLayerFakeDevice(benchmark::State& state) {
    if (!FullSizeWorldReady(state, GiveTheLocalUnitsOrders)) return;
    ScopedDataRoot root(VT_DATA_DIR);
    FakeDisplayDevice fake;
    ShapeFakeDevice(fake);
    const MapRenderRequest request = CentredView();
    MapScene scene(fake, request);
    SwitchEveryLayerOn(request.at[0], request.at[1]);
    const bool terrain = state.range(0) == 3 || state.range(0) == 4 || state.range(0) == 6;
    if (terrain) {
        SwitchTerrainMeshesOn();
        CutBlankMapImage();
    }
    std::uint32_t tick = 16;
    scene.DrawFrame(tick);
    if (terrain) BringRequestedImageryIn();
    scene.DrawFrame(tick += 16);
    fake.recording = false;
    MapView& view = TheMapView();
    void (*const layers[])(MapView&) = {[](MapView& v) { v.DrawUnitOrderLines(); }, DrawHexOverlays,
                                        [](MapView& v) { v.DrawActionModeMarkers(); }, DrawTerrainDecalsAndLinks,
                                        DrawTerrainObjects,
                                        [](MapView& v) {
                                            DrawMarkerLayouts(v);
                                            TheQuadBatch().FlushScreenQuads();
                                        },
                                        DrawMapImageAndImagery};
    void (*const layer)(MapView&) = layers[state.range(0)];
    std::chrono::steady_clock::duration elapsed{};
    const std::uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        MeasuredStretch measured(elapsed);
        TheGameUi().frameTick = tick += 16;
        layer(view);
        TheQuadBatch().FlushWorldTriangles();
    }
    SwitchEveryLayerOff();
    if (terrain) SwitchTerrainMeshesOff();
    state.counters["allocations"] =
        benchmark::Counter(double(g_allocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MapLayerFakeDevice)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt::bench

BENCHMARK_MAIN();
