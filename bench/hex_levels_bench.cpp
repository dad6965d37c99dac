// The hex levels a launch computes, on the full-size world (1850 x 760 hexes, 220 regions, built
// in memory from a seed and loaded as the headless runner loads it): once with the road mode on,
// once with it off, as the launch runs them.
//
// Counters: ms_per_run; levelled_hexes (hexes with a level above 0 after the run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench_support.h"
#include "big_world.h"
#include "world/hex.h"
#include "world/hex_levels.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

bool LoadFullSizeWorld(benchmark::State& state) { return bench::FullSizeWorldReady(state); }

void BM_ComputeHexLevels(benchmark::State& state) {
    if (!LoadFullSizeWorld(state)) return;
    const std::int32_t roadMode = std::int32_t(state.range(0));
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ComputeHexLevels(roadMode);
        elapsed += std::chrono::steady_clock::now() - start;
    }
    const World& world = TheWorld();
    std::int64_t levelled = 0;
    for (std::int32_t i = 0; i < world.HexCount(); ++i) levelled += world.hexes[i].spreadLevel > 0;
    state.counters["ms_per_run"] =
        std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
    state.counters["levelled_hexes"] = double(levelled);
}

BENCHMARK(BM_ComputeHexLevels)->ArgName("road_mode")->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
