// Whole days of the full-size world at war, as a player gets them: the world of make-big-world
// (1850 x 760 hexes, 220 regions, two blocs of 5,000 army units at war, the rest at peace) written
// as its data folder, launched as the headless runner launches it (the prepared game built once,
// then every launch a new game from it), and its first days run through the simulation thread's
// own steps at full speed.
//
//   BM_WarDay/full_size        days 1 to 3 of a fresh launch
//   BM_WarDay/full_size_week   days 1 to 7 (longer; for the figures of each day)
//
// One iteration is one launch and its days; the launch is not timed. Counters, per game day:
// cpu_s_per_day (the process's processor time), unit_updates_per_day (Unit::MinuteUpdate calls),
// route_searches_per_day (path finder searches), floods_per_day (base-search floods),
// allocs_per_day (malloc, calloc and realloc calls; not counted in sanitizer builds); then
// cpu_s_day<N> for each day. Run with --benchmark_repetitions=N for a minimum and a median.
// The world folder goes to a temporary folder of the process's own, removed at exit.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "big_world.h"
#include "sim_runner.h"
#include "units/hex_path_finder.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using bench::g_allocations;

struct WarWorldFolder {
    fs::path folder;
    bool ready = false;
    bool failed = false;
    std::string error;

    ~WarWorldFolder() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
    fs::path Data() const { return folder / "data"; }
    fs::path Cache() const { return folder / "cache"; }
};

WarWorldFolder& TheWarWorldFolder() {
    static WarWorldFolder w;
    return w;
}

// Generates the world and writes its folder, once; false, with the benchmark skipped, when it
// cannot.
bool WarWorldReady(benchmark::State& state) {
    WarWorldFolder& w = TheWarWorldFolder();
    if (!w.ready && !w.failed) {
        w.folder = fs::temp_directory_path() / ("vantorel-war-day-bench-" + std::to_string(getpid()));
        std::error_code ec;
        fs::create_directories(w.Cache(), ec);
        big_world::BigWorld made;
        {
            ScopedDataRoot root(big_world::DemoDataFolder());
            w.failed = !big_world::BuildBigWorld(TheWorld(), big_world::BigWorldOptions{}, &made, &w.error);
        }
        if (!w.failed) w.failed = !big_world::WriteBigWorldFolder(big_world::DemoDataFolder(), w.Data(), made, &w.error);
        w.ready = !w.failed;
    }
    if (w.failed) state.SkipWithError(w.error.c_str());
    return w.ready;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void WarDays(benchmark::State& state, int days) {
    if (!WarWorldReady(state)) return;
    const WarWorldFolder& w = TheWarWorldFolder();
    ScopedDataRoot root(w.Data());
    std::vector<double> dayCpu(std::size_t(days), 0.0);
    std::int64_t updates = 0;
    std::uint64_t searches = 0, floods = 0, allocations = 0;
    std::int64_t launches = 0;
    std::chrono::steady_clock::duration wallTime{};  // not reported: a day's figure is its processor time
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        if (!big_world::LaunchAsRunner(TheWorld(), big_world::kScenarioName, w.Cache(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        ++launches;
        for (int day = 0; day < days; ++day) {
            const RouteWorkCounts before = TheRouteWorkCounts();
            const std::uint64_t allocationsBefore = g_allocations.load();
            const double cpuBefore = ProcessCpuSeconds();
            std::int32_t code = 0;
            {
                const bench::MeasuredStretch counted(wallTime);
                code = sim_tool::RunWholeDays(1);
            }
            dayCpu[std::size_t(day)] += ProcessCpuSeconds() - cpuBefore;
            allocations += g_allocations.load() - allocationsBefore;
            updates += sim_tool::UnitUpdatesOfLastDay();
            searches += TheRouteWorkCounts().searches - before.searches;
            floods += TheRouteWorkCounts().floods - before.floods;
            if (code != 0) {
                state.SkipWithError("the simulation stopped");
                break;
            }
        }
        state.PauseTiming();
        sim_tool::EndRun();
        state.ResumeTiming();
    }
    if (launches == 0) return;
    const double dayRuns = double(launches) * days;
    double cpu = 0.0;
    for (const double d : dayCpu) cpu += d;
    state.counters["cpu_s_per_day"] = cpu / dayRuns;
    state.counters["unit_updates_per_day"] = double(updates) / dayRuns;
    state.counters["route_searches_per_day"] = double(searches) / dayRuns;
    state.counters["floods_per_day"] = double(floods) / dayRuns;
    state.counters["allocs_per_day"] = double(allocations) / dayRuns;
    for (int day = 0; day < days; ++day)
        state.counters["cpu_s_day" + std::to_string(day + 1)] = dayCpu[std::size_t(day)] / double(launches);
}

double Smallest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

const bool kRegistered = [] {
    for (const auto& [name, days] : {std::pair{"BM_WarDay/full_size", 3}, std::pair{"BM_WarDay/full_size_week", 7}}) {
        const int n = days;
        // One launch and its days take seconds: the library's first iteration is the only one.
        benchmark::RegisterBenchmark(name, [n](benchmark::State& state) { WarDays(state, n); })
            ->Unit(benchmark::kSecond)
            ->ComputeStatistics("min", Smallest);
    }
    return true;
}();

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
