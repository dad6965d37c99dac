// The full-size world's files (1850 x 760 hexes, 220 regions, built in memory from a seed, then
// begun as the headless runner begins play): saving it, loading the saved game as the runner
// loads one, and reading its map file.
//
//   SaveFullSizeGame   WriteSavedGameFile of the world to a file in a temporary folder
//   LoadFullSizeGame   LoadSavedGameFile of that file and the load finished (FinishLoad)
//   ReadFullSizeMap    World::ReadMapFile of the map file, MAPS\BigWorld.MAPX of a temporary data
//                      folder (run last: it replaces the map under the loaded world)
//
// The first save and the first load of a process touch buffers for the first time, so each
// benchmark reports its first iteration apart. Counters: first_ms (the first iteration in this
// process: run one benchmark alone with --benchmark_filter for a process's very first),
// later_ms (the mean of the others), the same as first_cpu_ms and later_cpu_ms in the process's
// processor time (on a busy machine the wall clock also counts the time others ran),
// peak_rss_MiB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "bench_support.h"
#include "big_world.h"
#include "platform/result_codes.h"
#include "sim_runner.h"
#include "world/map_file.h"
#include "world/saved_game.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kRepetitions = 6;

// The folder the benchmarks write to, with the map file under MAPS; removed at exit.
struct Scratch {
    fs::path folder;
    big_world::BigWorld made;
    bool ready = false;

    ~Scratch() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
    fs::path SavedGame() const { return folder / "BigWorld.SAV"; }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

// Builds the full-size world once, begins play and writes its map file; false, with the benchmark
// skipped, when it cannot.
bool FullSizeWorldWithFiles(benchmark::State& state) {
    Scratch& s = TheScratch();
    if (s.ready) return true;
    ScopedDataRoot root(big_world::DemoDataFolder());
    std::string error;
    if (!big_world::BuildBigWorld(TheWorld(), big_world::BigWorldOptions{}, &s.made, &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    sim_tool::PlayBuiltWorld();
    s.folder = fs::temp_directory_path() / ("vantorel-files-bench-" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(s.folder / "MAPS", ec);
    std::ofstream map(s.folder / "MAPS" / "BigWorld.MAPX", std::ios::binary | std::ios::trunc);
    map.write(reinterpret_cast<const char*>(s.made.mapImage.data()), std::streamsize(s.made.mapImage.size()));
    map.close();
    if (ec || !map) {
        state.SkipWithError("cannot write the map file to the temporary folder");
        return false;
    }
    s.ready = true;
    return true;
}

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times each iteration of `run` (which returns false to stop with an error) apart: the first and
// the mean of the others.
template <class Run, class Prepare>
void TimeEach(benchmark::State& state, Prepare prepare, Run run) {
    double firstMs = 0.0;
    double laterMs = 0.0;
    double firstCpuMs = 0.0;
    double laterCpuMs = 0.0;
    std::int64_t done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ProcessorMs();
        const bool ok = run();
        const double cpuMs = ProcessorMs() - startCpu;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("the file could not be written or read");
            return;
        }
        (done == 0 ? firstMs : laterMs) += ms;
        (done == 0 ? firstCpuMs : laterCpuMs) += cpuMs;
        ++done;
    }
    state.counters["first_ms"] = firstMs;
    state.counters["first_cpu_ms"] = firstCpuMs;
    if (done > 1) {
        state.counters["later_ms"] = laterMs / double(done - 1);
        state.counters["later_cpu_ms"] = laterCpuMs / double(done - 1);
    }
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

void BM_SaveFullSizeGame(benchmark::State& state) {
    if (!FullSizeWorldWithFiles(state)) return;
    const fs::path file = TheScratch().SavedGame();
    TimeEach(state, [] {}, [&] { return WriteSavedGameFile(TheWorld(), file, 0) == kResultOk; });
}

void BM_LoadFullSizeGame(benchmark::State& state) {
    if (!FullSizeWorldWithFiles(state)) return;
    const fs::path file = TheScratch().SavedGame();
    std::error_code ec;
    if (!fs::exists(file, ec) && WriteSavedGameFile(TheWorld(), file, 0) != kResultOk) {
        state.SkipWithError("the saved game could not be written");
        return;
    }
    ScopedDataRoot root(big_world::DemoDataFolder());
    World& world = TheWorld();
    TimeEach(state, [&] { world.Reset(); },
             [&] {
                 if (LoadSavedGameFile(world, file, nullptr, 0) != kResultOk) return false;
                 world.FinishLoad(0);
                 return true;
             });
}

void BM_ReadFullSizeMap(benchmark::State& state) {
    if (!FullSizeWorldWithFiles(state)) return;
    ScopedDataRoot root(TheScratch().folder);
    TimeEach(state, [] {}, [] { return TheWorld().ReadMapFile("BigWorld", nullptr) == kResultOk; });
}

BENCHMARK(BM_SaveFullSizeGame)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFullSizeGame)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFullSizeMap)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
