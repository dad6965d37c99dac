// The controller's whole frame in the menus (no map): the demo panel under the pointer, refreshed
// when asked, its dirty objects drawn, the tool-tip engine and the presentation, on the fake
// device without recording. Two cases: the pointer resting on the panel, and the pointer moving
// every frame (each move resets the hover and the tool-tip delay). The frame runs on the window
// thread every frame: once warm it should allocate nothing (the "allocations" counter, per frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "layout_render.h"
#include "platform/display_device.h"
#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"

namespace vt::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void ControllerFrame(benchmark::State& state) {
    ScopedDataRoot root(VT_DATA_DIR);
    FakeDisplayDevice fake;
    fake.exists = true;
    fake.params.backBufferWidth = kWidth;
    fake.params.backBufferHeight = kHeight;
    LayoutView view(fake, kWidth, kHeight);
    std::string error;
    if (!view.Show("DEMOPANEL", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    HeadlessWindowSystem window;
    FakeTickClock clock(0xFFFF0000u);
    ScopedTickClockOverride clockOverride(clock);
    Application& app = TheApplication();
    app.window = &window;
    app.windowRect = app.clientOrigin = IntRect{0, 0, kWidth, kHeight};
    GameUi& ui = TheGameUi();
    SetGameUiMode(kGameUiMenus);
    ui.activeRoot = &view.Root();
    const bool moving = state.range(0) != 0;
    std::int32_t x = 300;
    const auto frame = [&] {
        clock.Advance(16);
        if (moving) x = x == 300 ? 301 : 300;
        window.SetScriptedPointer(x, 200);
        if ((clock.NowMs() & 0x3FF) < 16) RequestScreenRefresh();  // now and then a full refresh
        ui.RunFrame();
    };
    for (int warm = 0; warm < 4; ++warm) frame();
    fake.recording = false;
    std::chrono::steady_clock::duration elapsed{};
    const std::uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        MeasuredStretch measured(elapsed);
        frame();
    }
    state.counters["allocations"] =
        benchmark::Counter(double(g_allocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
    ui.activeRoot = nullptr;
    app.window = nullptr;
}

void BM_ControllerFrameFakeDevice(benchmark::State& state) { ControllerFrame(state); }
BENCHMARK(BM_ControllerFrameFakeDevice)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt::bench

BENCHMARK_MAIN();
