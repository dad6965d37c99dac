// One frame of the program's main loop (RunLoopFrame) at 1024 x 768 on Mesa's software renderer
// (the GL device on SDL's offscreen driver), as the runner's screen runs draw it: the main menu,
// and the game screen (the demo launched and a day played, the game's screens shown over the map
// as game start shows them, the pointer resting on the map). 60 frames a second leave 16.7 ms a
// frame; the "fps" counter is the rate one core of this machine would draw them at.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_support.h"
#include "map_render.h"
#include "platform/fp_mode.h"
#include "screen_run.h"
#include "shell/game_options.h"
#include "shell/startup.h"
#include "sim_runner.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"

namespace vt::bench {
namespace {

using sim_tool::EndRun;
using sim_tool::kDefaultGameSeed;
using sim_tool::LaunchOutcome;
using sim_tool::LaunchScenario;
using sim_tool::RunWholeDays;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The program's start without its display, as the runner's screen modes make it.
void StartAsTheProgram() {
    InitDataFiles();
    TheOptions().SetDefaults();
    ReadLocalizedTables();
}

// Frames of `run` timed one by one, the clock a frame's time on between them.
void TimeFrames(benchmark::State& state, ScreenRun& run) {
    for (int warm = 0; warm < 8; ++warm) {
        run.Clock().Advance(16);
        run.DrawFrame();
    }
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        run.Clock().Advance(16);
        MeasuredStretch measured(elapsed);
        run.DrawFrame();
    }
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters["fps"] = seconds > 0 ? double(state.iterations()) / seconds : 0.0;
}

void BM_MainMenuFrame(benchmark::State& state) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    StartAsTheProgram();
    ScreenRun run(kWidth, kHeight);
    if (!run) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    run.EnterMainMenu();
    run.Input().SetScriptedPointer(10, 10);
    TimeFrames(state, run);
    TheOptions().SetDefaults();
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameScreenFrame(benchmark::State& state) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    StartAsTheProgram();
    TheWorld().Reset();
    const LaunchOutcome launch = LaunchScenario("Solvane", kDefaultGameSeed, {});
    if (!launch.ok) {
        state.SkipWithError(launch.error.c_str());
        return;
    }
    if (RunWholeDays(1) != 0) {
        state.SkipWithError("the demo's first day did not run");
        EndRun();
        return;
    }
    {
        ScreenRun run(kWidth, kHeight);
        if (!run) {
            state.SkipWithError(run.Error().c_str());
            EndRun();
            return;
        }
        run.EnterGame(MapRenderRequest{});
        run.Input().SetScriptedPointer(300, 400);  // on the map, away from its edges
        TimeFrames(state, run);
    }
    EndRun();
    TheOptions().SetDefaults();
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vt::bench

BENCHMARK_MAIN();
