// One frame of the map view on the full-size world (1850 x 760 hexes) in a 1920 x 1080 view at
// zoom 1.0 and at the largest zoom, after a first warm frame, headless. Three figures:
// (a) on the fake device: the map's own work (camera, hex loops, chain walks, batching);
// (b) on the GL device over Mesa's llvmpipe with rasterisation discarded: (a) with the driver's
//     submission and vertex work;
// (c) on llvmpipe until the frame is finished: (b) with the pixels filled and blended, the work
//     a graphics card does, which llvmpipe does on the processor (reported, not judged).
// The target is 60 frames a second: (a) and (b) within 16.7 ms at zoom 1.0, with no allocation
// in a frame (the "allocations" counter, per frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "layout_render.h"
#include "map_render.h"
#include "mapview/map_view.h"
#include "platform/display_device.h"
#include "screens/game_ui.h"
#include "sim_runner.h"

namespace vt::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum class Kind { kFake, kDiscard, kFull };

void MapFrame(benchmark::State& state, Kind kind) {
    if (!FullSizeWorldReady(state)) return;
    ScopedDataRoot root(VT_DATA_DIR);
    FakeDisplayDevice fake;
    std::unique_ptr<OffscreenGl> gl;
    DisplayDevice* device = &fake;
    if (kind == Kind::kFake) {
        fake.exists = true;
        fake.params.backBufferWidth = kWidth;
        fake.params.backBufferHeight = kHeight;
        fake.viewport = DisplayViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    } else {
        gl = std::make_unique<OffscreenGl>(kWidth, kHeight);
        if (!*gl) {
            state.SkipWithError(gl->error.c_str());
            return;
        }
        device = gl->device.get();
    }
    MapRenderRequest request;
    request.width = kWidth;
    request.height = kHeight;
    request.atGiven = true;
    request.at[0] = TheWorld().mapHeader.width / 2;
    request.at[1] = TheWorld().mapHeader.height / 2;
    request.zoom = state.range(0) == 0 ? 1.0f : 1000.0f;  // clamped to the largest zoom
    MapScene scene(*device, request);
    std::uint32_t tick = 16;
    scene.DrawFrame(tick);  // the warm frame: meshes, skins and sheets come in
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
    benchmark::DoNotOptimize(pixel);
    state.counters["allocations"] =
        benchmark::Counter(double(g_allocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.counters["zoom"] = MapView::Zoom();
    state.counters["hexes"] = double(MapView::VisibleCol1() - MapView::VisibleCol0()) *
                              double(MapView::VisibleRow1() - MapView::VisibleRow0());
}

void BM_MapFrameFakeDevice(benchmark::State& state) { MapFrame(state, Kind::kFake); }
void BM_MapFrameGlRasterDiscarded(benchmark::State& state) { MapFrame(state, Kind::kDiscard); }
void BM_MapFrameGlLlvmpipe(benchmark::State& state) { MapFrame(state, Kind::kFull); }
BENCHMARK(BM_MapFrameFakeDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameGlRasterDiscarded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFrameGlLlvmpipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vt::bench

BENCHMARK_MAIN();
