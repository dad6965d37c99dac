// The hex layers a new game's launch lays down, on the full-size world (1850 x 760 hexes, 220
// regions, built in memory from a seed and loaded as the headless runner loads it).
//
//   UpdateHexWeather              the weather bits of every hex from the fronts (ten draws a hex)
//   DistributePopulationToHexes   the regions' people spread onto their hexes
//   LaunchLayers                  the launch's hex steps in its order: levels in road mode, the
//                                 hex scan, the spread, levels, fronts, the local visibility map
//                                 and the weather
//
// Counters: ms_per_run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "bench_support.h"
#include "big_world.h"
#include "regions/region.h"
#include "sim/population_spread.h"
#include "sim/visibility.h"
#include "world/hex_levels.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

bool LoadFullSizeWorld(benchmark::State& state) {
    return bench::FullSizeWorldReady(state, [] { TheWorld().simulation.SeedGenerators(1); });
}

// The regions as the launch hands them to the spread: what the hexes hold is counted, the rest of
// the scenario's people is still to place.
void PrepareRegionsForSpread(World& world) {
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 0; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || !region->IsLive()) continue;
        region->mapPopulation = region->mapPopulationToday;
        region->population = region->refpopulation - region->mapPopulationToday;
        region->hexWeightSum = 0.0f;
    }
}

template <class Run>
void TimeRuns(benchmark::State& state, Run run) {
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run();
        elapsed += std::chrono::steady_clock::now() - start;
    }
    state.counters["ms_per_run"] =
        std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
}

void BM_UpdateHexWeather(benchmark::State& state) {
    if (!LoadFullSizeWorld(state)) return;
    Simulation& sim = TheWorld().simulation;
    sim.InitWeatherFronts();
    TimeRuns(state, [&] { sim.UpdateHexWeather(); });
}

void BM_DistributePopulationToHexes(benchmark::State& state) {
    if (!LoadFullSizeWorld(state)) return;
    World& world = TheWorld();
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        state.PauseTiming();
        PrepareRegionsForSpread(world);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        DistributePopulationToHexes();
        elapsed += std::chrono::steady_clock::now() - start;
    }
    state.counters["ms_per_run"] =
        std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
}

void BM_LaunchLayers(benchmark::State& state) {
    if (!LoadFullSizeWorld(state)) return;
    World& world = TheWorld();
    Simulation& sim = world.simulation;
    TimeRuns(state, [&] {
        ComputeHexLevels(1);
        sim.DailyHexScan();
        PrepareRegionsForSpread(world);
        DistributePopulationToHexes();
        ComputeHexLevels(0);
        sim.InitWeatherFronts();
        BuildLocalVisibilityMap();
        sim.UpdateHexWeather();
    });
}

BENCHMARK(BM_UpdateHexWeather)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistributePopulationToHexes)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchLayers)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
