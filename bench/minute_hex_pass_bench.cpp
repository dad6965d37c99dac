// The minute hex and weather pass (Simulation::RunMinuteHexPass) on the full-size world (1850 x
// 760 hexes, 220 regions, built in memory from a seed), loaded as the headless runner loads it
// and begun as it begins play: 1,953 hexes a minute in shift-register order.
//
//   MinuteHexPass          the pass without fog of war: fronts, levels, contacts and weather
//   MinuteHexPassWithFog   the same with fog of war and the local player's visibility map, so that
//                          every visited hex also fades its visibility
//
// Each iteration is one game minute, the clock moving on as the simulation thread moves it.
// Counters: us_per_minute; hexes_per_minute; allocs_per_minute (malloc, calloc and realloc calls
// while the minutes run; not counted in sanitizer builds, which bring their own allocator).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_support.h"
#include "big_world.h"
#include "sim/simulation_thread.h"
#include "sim_runner.h"
#include "world/game_setup.h"
#include "world/text_reader.h"
#include "world/world.h"


namespace vt {
namespace {

using bench::g_allocations;

constexpr std::int64_t kMinutes = 20000;  // about two weeks of game time

// Loads the full-size world once and begins play; false (with the benchmark skipped) when it
// cannot be built.
bool LoadFullSizeWorld(benchmark::State& state) {
    return bench::FullSizeWorldReady(state, [] { sim_tool::PlayBuiltWorld(); });
}

void TurnOnFog(World& world) {
    world.gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    if (world.visibilityMap) return;
    const std::size_t count = std::size_t(world.HexCount());
    world.visibilityMap = static_cast<std::uint8_t*>(std::malloc(count));
    std::memset(world.visibilityMap, 200, count);
}

void RunMinutes(benchmark::State& state) {
    Simulation& sim = TheWorld().simulation;
    std::chrono::steady_clock::duration elapsed{};
#if VT_COUNT_ALLOCATIONS
    g_allocations.store(0);
#endif
    for (auto _ : state) {
        if (sim.minutesLeftInDay <= 0) sim.minutesLeftInDay = kMinutesPerDay;
        {
            const bench::MeasuredStretch stretch(elapsed);
            sim.RunMinuteHexPass(sim.minutesLeftInDay);
        }
        sim.minute += 1;
        sim.minutesLeftInDay -= 1;
    }
    const double minutes = double(state.iterations());
    state.counters["us_per_minute"] = std::chrono::duration<double, std::micro>(elapsed).count() / minutes;
    state.counters["hexes_per_minute"] = double(sim.relaxHexesPerMinute);
#if VT_COUNT_ALLOCATIONS
    state.counters["allocs_per_minute"] = double(g_allocations.load()) / minutes;
#endif
}

void BM_MinuteHexPass(benchmark::State& state) {
    if (!LoadFullSizeWorld(state)) return;
    TheWorld().gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    RunMinutes(state);
}

void BM_MinuteHexPassWithFog(benchmark::State& state) {
    if (!LoadFullSizeWorld(state)) return;
    TurnOnFog(TheWorld());
    RunMinutes(state);
}

BENCHMARK(BM_MinuteHexPass)->Iterations(kMinutes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinuteHexPassWithFog)->Iterations(kMinutes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
