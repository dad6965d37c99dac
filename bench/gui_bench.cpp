// The GUI toolkit's frame: the demo panel (styled boxes, frames, skinned buttons of three sizes
// and the attention ring) drawn in a 1920 x 1080 view every frame, as "UseAlwaysdraw" draws the
// interface, with the batches flushed before every object. On the fake device the figure is the
// toolkit's own work; on the GL device under Mesa's software renderer it includes the drawing
// (the process's CPU time, llvmpipe's threads included). The map view draws beneath the interface
// every frame, so the toolkit's share of a 16.7 ms frame should stay small.
#include <benchmark/benchmark.h>

#include <string>

#include "layout_render.h"
#include "platform/display_device.h"
#include "shell/app_settings.h"
#include "world/text_reader.h"

namespace vt {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void DrawPanelEveryFrame(benchmark::State& state, DisplayDevice& device, FakeDisplayDevice* fake) {
    ScopedDataRoot root(VT_DATA_DIR);
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseAlwaysdraw, true);
    LayoutView view(device, kWidth, kHeight);
    std::string error;
    if (!view.Show("DEMOPANEL", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::uint32_t pixel = 0;
    for (auto _ : state) {
        view.Draw();
        // Waits for the frame, so that its drawing is counted.
        device.ReadPixel(0, 0, pixel);
        if (fake) fake->calls.clear();
    }
    benchmark::DoNotOptimize(pixel);
}

void BM_DemoPanelFrameFakeDevice(benchmark::State& state) {
    FakeDisplayDevice fake;
    fake.exists = true;
    fake.params.backBufferWidth = kWidth;
    fake.params.backBufferHeight = kHeight;
    DrawPanelEveryFrame(state, fake, &fake);
}
BENCHMARK(BM_DemoPanelFrameFakeDevice)->Unit(benchmark::kMicrosecond);

void BM_DemoPanelFrameGlLlvmpipe(benchmark::State& state) {
    OffscreenGl gl(kWidth, kHeight);
    if (!gl) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    DrawPanelEveryFrame(state, *gl.device, nullptr);
}
BENCHMARK(BM_DemoPanelFrameGlLlvmpipe)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
