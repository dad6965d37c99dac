// One game day's daily sequence as the simulation thread runs it (the day totals cleared, the date
// moved on, Simulation::DailyUpdate, Simulation::EndOfDay), on the demo world and on the full-size
// world (1850 x 760 hexes, 220 regions, built in memory from a seed). Both are loaded as the
// headless runner loads them and begin play as it begins play; the days then run through the
// runner's own day loop.
//
//   DailySequence         the day without its 1,440 minutes: what a day costs on top of them
//   DailySequencePasses   the same with every pass of the sequence timed on its own
//   DailySequenceOwnScan  the same with the hex scan's facility and link steps left out: what the
//                         scan costs by itself, and by difference what the two steps cost
//   WholeDay              the runner's whole day, minutes included
//
// Counters: ms_per_day; peak_rss_MiB (getrusage ru_maxrss: the process's peak so far, the load of
// the world included, so run one benchmark alone with --benchmark_filter for its own); rss_MiB
// (resident after the days); allocs_per_day (malloc, calloc and realloc calls while the days run;
// not counted in sanitizer builds, which bring their own allocator).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "big_world.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/window_messages.h"
#include "sim/daily_services.h"
#include "sim/hex_scan.h"
#include "sim_runner.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"


namespace vt {
namespace {

using bench::g_allocations;

enum class WhichWorld { kDemo, kFullSize };

constexpr std::int64_t kDemoDays = 365;  // a game year
constexpr std::int64_t kFullSizeDays = 60;

// Loads the world and begins play; false (with the benchmark skipped) when it cannot be loaded.
bool LoadAndBeginPlay(benchmark::State& state, WhichWorld which) {
    World& world = TheWorld();
    ScopedDataRoot root(big_world::DemoDataFolder());
    std::string error;
    if (which == WhichWorld::kDemo) {
        InitDataFiles();
        TheOptions().SetDefaults();
        world.Reset();
        const sim_tool::LaunchOutcome launch =
            sim_tool::LaunchScenario(big_world::kDemoScenarioName, sim_tool::kDefaultGameSeed, {});
        if (!launch.ok) state.SkipWithError(launch.error.c_str());
        return launch.ok;
    }
    if (!big_world::BuildBigWorld(world, big_world::BigWorldOptions{}, nullptr, &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    sim_tool::PlayBuiltWorld();
    return true;
}

void SetDayMinutes(bool withMinutes) {
    std::uint32_t& cheats = TheOptions().cheatFlags;
    cheats = withMinutes ? cheats & ~Options::CheatFlag::endday : cheats | Options::CheatFlag::endday;
}

// One day through the runner's loop; nobody drains the window's messages, so they are dropped.
void RunOneDay(benchmark::State& state) {
    if (const std::int32_t code = sim_tool::RunWholeDays(1))
        state.SkipWithError(("the simulation stopped with code " + std::to_string(code)).c_str());
    TheWindowMessages().Clear();
}

std::uint64_t AllocationsSoFar() {
#if VT_COUNT_ALLOCATIONS
    return g_allocations.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return MiB(double(usage.ru_maxrss) * 1024.0);
}

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return MiB(double(resident) * double(sysconf(_SC_PAGESIZE)));
}

// Runs the benchmark's days and sets the counters every benchmark here reports.
template <class Day>
void RunDays(benchmark::State& state, Day runDay) {
    std::chrono::steady_clock::duration elapsed{};
#if VT_COUNT_ALLOCATIONS
    g_allocations.store(0);
#endif
    for (auto _ : state) {
        const bench::MeasuredStretch stretch(elapsed);
        runDay();
    }
    const double days = double(state.iterations());
    state.counters["ms_per_day"] = std::chrono::duration<double, std::milli>(elapsed).count() / days;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
    state.counters["rss_MiB"] = ResidentMiB();
#if VT_COUNT_ALLOCATIONS
    state.counters["allocs_per_day"] = double(g_allocations.load()) / days;
#endif
}

void BM_DailySequence(benchmark::State& state, WhichWorld which) {
    if (!LoadAndBeginPlay(state, which)) return;
    SetDayMinutes(false);
    RunDays(state, [&] { RunOneDay(state); });
    SetDayMinutes(true);
}

// The facility and link steps do nothing.
class ScanWithoutSteps final : public HexScanServices {
public:
    FacilityStepResult RunFacilityStep(const HexScanSite&, Unit&) override { return {}; }
    void RunLinkStep(const HexScanSite&, int) override {}
};

void BM_DailySequenceOwnScan(benchmark::State& state, WhichWorld which) {
    if (!LoadAndBeginPlay(state, which)) return;
    ScanWithoutSteps services;
    ScopedHexScanServices scoped(services);
    SetDayMinutes(false);
    RunDays(state, [&] { RunOneDay(state); });
    SetDayMinutes(true);
}

void BM_WholeDay(benchmark::State& state, WhichWorld which) {
    if (!LoadAndBeginPlay(state, which)) return;
    SetDayMinutes(true);
    RunDays(state, [&] { RunOneDay(state); });
}

// ---- The sequence pass by pass ----

enum Pass : int {
    kResetCounters, kChangeNews, kResetAccumulators, kHexScan, kUnitUpkeep, kSurvival, kProduction, kDemand,
    kStocksAndTrade, kTradeItems, kWorldMarket, kWorldDefcon, kWorldOrganisation, kConsumeStocks, kPopulation,
    kTreasury, kResearch, kGdp, kPublish, kThresholds, kWorldStatistics, kRevive, kCommitTotals, kSocialCosts,
    kPreparedness, kBudget, kEconomyReport, kPassCount
};

constexpr std::array<const char*, kPassCount> kPassNames = {
    "ResetUnitClassDailyCounters", "PostChangeNews", "ResetDailyAccumulators", "DailyHexScan", "DailyUnitUpkeep",
    "CheckSurvival", "UpdateProduction", "UpdateDemand", "UpdateStocksAndTrade", "RunDailyTradeItems",
    "UpdateWorldMarket", "UpdateWorldDefcon", "RunWorldOrganisationDay", "ConsumeStocks", "UpdatePopulation",
    "UpdateTreasury", "UpdateResearch", "UpdateGdp", "PublishDailyValues", "CheckDailyThresholds",
    "UpdateWorldStatistics", "TryRevive", "CommitDayTotals", "ComputeSocialCosts", "ComputeMilitaryPreparedness",
    "ComputeBudget", "EconomyReport"};

// The game's passes, each timed; a pass that another calls counts toward its caller only.
class TimedDailyServices final : public DailyServices {
public:
    std::array<std::chrono::steady_clock::duration, kPassCount> spent{};
    std::array<std::uint64_t, kPassCount> allocations{};

    void ResetUnitClassDailyCounters() override {
        Time(kResetCounters, [&] { DailyServices::ResetUnitClassDailyCounters(); });
    }
    void PostChangeNews(Region& r) override { Time(kChangeNews, [&] { DailyServices::PostChangeNews(r); }); }
    void ResetDailyAccumulators(Region& r) override {
        Time(kResetAccumulators, [&] { DailyServices::ResetDailyAccumulators(r); });
    }
    void DailyHexScan() override { Time(kHexScan, [&] { DailyServices::DailyHexScan(); }); }
    void DailyUnitUpkeep() override { Time(kUnitUpkeep, [&] { DailyServices::DailyUnitUpkeep(); }); }
    void CheckSurvival(Region& r) override { Time(kSurvival, [&] { DailyServices::CheckSurvival(r); }); }
    void UpdateProduction(Region& r) override { Time(kProduction, [&] { DailyServices::UpdateProduction(r); }); }
    void UpdateDemand(Region& r) override { Time(kDemand, [&] { DailyServices::UpdateDemand(r); }); }
    void UpdateStocksAndTrade(Region& r) override {
        Time(kStocksAndTrade, [&] { DailyServices::UpdateStocksAndTrade(r); });
    }
    void RunDailyTradeItems() override { Time(kTradeItems, [&] { DailyServices::RunDailyTradeItems(); }); }
    void UpdateWorldMarket() override { Time(kWorldMarket, [&] { DailyServices::UpdateWorldMarket(); }); }
    void UpdateWorldDefcon(std::int32_t level) override {
        Time(kWorldDefcon, [&] { DailyServices::UpdateWorldDefcon(level); });
    }
    void RunWorldOrganisationDay(Region& r) override {
        Time(kWorldOrganisation, [&] { DailyServices::RunWorldOrganisationDay(r); });
    }
    void ConsumeStocks(Region& r) override { Time(kConsumeStocks, [&] { DailyServices::ConsumeStocks(r); }); }
    void UpdatePopulation(Region& r) override { Time(kPopulation, [&] { DailyServices::UpdatePopulation(r); }); }
    void UpdateTreasury(Region& r) override { Time(kTreasury, [&] { DailyServices::UpdateTreasury(r); }); }
    void UpdateResearch(Region& r) override { Time(kResearch, [&] { DailyServices::UpdateResearch(r); }); }
    void UpdateGdp(Region& r) override { Time(kGdp, [&] { DailyServices::UpdateGdp(r); }); }
    void PublishDailyValues(Region& r) override { Time(kPublish, [&] { DailyServices::PublishDailyValues(r); }); }
    void CheckDailyThresholds(Region& r) override {
        Time(kThresholds, [&] { DailyServices::CheckDailyThresholds(r); });
    }
    void UpdateWorldStatistics() override { Time(kWorldStatistics, [&] { DailyServices::UpdateWorldStatistics(); }); }
    void TryRevive(Region& r) override { Time(kRevive, [&] { DailyServices::TryRevive(r); }); }
    void CommitDayTotals(Region& r) override { Time(kCommitTotals, [&] { DailyServices::CommitDayTotals(r); }); }
    void ComputeSocialCosts(Region& r) override { Time(kSocialCosts, [&] { DailyServices::ComputeSocialCosts(r); }); }
    void ComputeMilitaryPreparedness(Region& r, bool confirmed) override {
        Time(kPreparedness, [&] { DailyServices::ComputeMilitaryPreparedness(r, confirmed); });
    }
    void ComputeBudget(Region& r, bool confirmed) override {
        Time(kBudget, [&] { DailyServices::ComputeBudget(r, confirmed); });
    }
    void WriteEconomyReport() override { Time(kEconomyReport, [&] { DailyServices::WriteEconomyReport(); }); }

private:
    template <class Call>
    void Time(Pass pass, Call call) {
        if (depth_++ > 0) {
            call();
        } else {
            const std::uint64_t allocated = AllocationsSoFar();
            const auto start = std::chrono::steady_clock::now();
            call();
            spent[pass] += std::chrono::steady_clock::now() - start;
            allocations[pass] += AllocationsSoFar() - allocated;
        }
        --depth_;
    }

    int depth_ = 0;
};

void BM_DailySequencePasses(benchmark::State& state, WhichWorld which) {
    if (!LoadAndBeginPlay(state, which)) return;
    TimedDailyServices timed;
    ScopedDailyServices scoped(timed);
    SetDayMinutes(false);
    RunDays(state, [&] { RunOneDay(state); });
    SetDayMinutes(true);
    const double days = double(state.iterations());
    double passes = 0.0;
    for (int pass = 0; pass < kPassCount; ++pass) {
        const double ms = std::chrono::duration<double, std::milli>(timed.spent[pass]).count() / days;
        passes += ms;
        // Passes that take next to nothing would only crowd the report.
        if (ms >= 0.005) state.counters[std::string("ms_") + kPassNames[pass]] = ms;
        if (timed.allocations[pass] > 0)
            state.counters[std::string("allocs_") + kPassNames[pass]] = double(timed.allocations[pass]) / days;
    }
    state.counters["ms_outside_passes"] = state.counters["ms_per_day"] - passes;
}

BENCHMARK_CAPTURE(BM_DailySequence, demo, WhichWorld::kDemo)->Iterations(kDemoDays)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DailySequencePasses, demo, WhichWorld::kDemo)
    ->Iterations(kDemoDays)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DailySequenceOwnScan, demo, WhichWorld::kDemo)
    ->Iterations(kDemoDays)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeDay, demo, WhichWorld::kDemo)->Iterations(kDemoDays)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DailySequence, full_size, WhichWorld::kFullSize)
    ->Iterations(kFullSizeDays)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DailySequencePasses, full_size, WhichWorld::kFullSize)
    ->Iterations(kFullSizeDays)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DailySequenceOwnScan, full_size, WhichWorld::kFullSize)
    ->Iterations(kFullSizeDays)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeDay, full_size, WhichWorld::kFullSize)
    ->Iterations(kFullSizeDays)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
