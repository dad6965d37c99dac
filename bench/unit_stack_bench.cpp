// One game day of the demo with a stack of N units on one hex, against the same N units spread
// over as many hexes. Players stack units and the computer will: a stack's cost must grow no
// faster than the stack itself. The units are order-of-battle rows of the first region's first
// infantry row (class 1001 at 18,28): one row of count N for the stack, N rows of count 1 on the
// region's land hexes nearest to it (one unit a hex while there are hexes enough) for the spread.
//
// A stack does more in its day than the spread units: a hex holds at most seven units of one
// category, so the stack's surplus spends the day moving off it to the neighbours. Its day still
// costs a fixed amount a unit, whatever the stack's size.
//
// Each benchmark launches its own copy of the demo (not timed) and its time is one day through the
// runner's loop. Counters: units (N), hexes (the hexes the N units stand on at the start),
// largest_stack (units on the most crowded of them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "big_world.h"
#include "regions/region.h"
#include "shell/window_messages.h"
#include "sim_runner.h"
#include "world/hex.h"
#include "world/terrain.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScenarioFile = "SCENARIO/VESKAR/Solvane.Scenario";
constexpr const char* kStackRow = "1001, 18, 28, , 2.0,";
constexpr std::int32_t kStackX = 18;
constexpr std::int32_t kStackY = 28;
constexpr std::uint16_t kStackRegionId = 101;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A copy of the demo's data in a folder of the program's own, removed at its end.
class DataCopy {
public:
    DataCopy() {
        std::string pattern = (fs::temp_directory_path() / "unit-stack-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        fs::copy(big_world::DemoDataFolder(), root_ / "data", fs::copy_options::recursive);
        scenario_ = ReadText(root_ / "data" / kScenarioFile);
    }
    ~DataCopy() {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    bool Ready() const { return !root_.empty() && scenario_.find(kStackRow) != std::string::npos; }
    fs::path Data() const { return root_ / "data"; }
    fs::path Cache(const std::string& name) const { return root_ / ("cache-" + name); }
    // The scenario with the stack row replaced by `rows`.
    void WriteScenario(const std::string& rows) const {
        const std::size_t at = scenario_.find(kStackRow);
        const std::size_t end = scenario_.find('\n', at);
        WriteText(root_ / "data" / kScenarioFile, scenario_.substr(0, at) + rows + scenario_.substr(end));
    }

private:
    fs::path root_;
    std::string scenario_;
};

DataCopy& TheDataCopy() {
    static DataCopy copy;
    return copy;
}

std::string Row(std::int32_t x, std::int32_t y, std::int64_t count) {
    return "1001, " + std::to_string(x) + ", " + std::to_string(y) + ", , " + std::to_string(count) +
           ".0, 0, 0, , 0, 0.6, 0.85, 0, 0.0, 0.0, 0.0, 0.0";
}

bool Launch(benchmark::State& state, const std::string& cacheName) {
    DataCopy& data = TheDataCopy();
    ScopedDataRoot root(data.Data());
    std::string error;
    const bool launched =
        big_world::LaunchAsRunner(TheWorld(), big_world::kDemoScenarioName, data.Cache(cacheName), &error);
    if (!launched) state.SkipWithError(error.c_str());
    return launched;
}

// The land hexes of the stack's region, nearest to the stack's hex first (read from the demo as
// it launches unchanged).
std::vector<std::pair<std::int32_t, std::int32_t>> SpreadHexes(benchmark::State& state) {
    static std::vector<std::pair<std::int32_t, std::int32_t>> hexes;
    if (!hexes.empty()) return hexes;
    TheDataCopy().WriteScenario(Row(kStackX, kStackY, 2));
    if (!Launch(state, "unchanged")) return hexes;
    const World& world = TheWorld();
    const Region* region = world.FindRegionById(kStackRegionId);
    const std::int32_t width = world.mapHeader.width;
    for (std::int32_t i = 0; region && i < world.HexCount(); ++i) {
        const Hex& hex = world.hexes[i];
        if (hex.ownerSlot != region->slotIndex || world.terrainTypes[hex.TerrainIndex()].IsWater()) continue;
        hexes.emplace_back(i % width, i / width);
    }
    const auto distance = [](const std::pair<std::int32_t, std::int32_t>& h) {
        return (h.first - kStackX) * (h.first - kStackX) + (h.second - kStackY) * (h.second - kStackY);
    };
    std::stable_sort(hexes.begin(), hexes.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    sim_tool::EndRun();
    return hexes;
}

// Arguments: the number of units, and 1 for a stack or 0 for the units spread out.
void BM_UnitStackDay(benchmark::State& state) {
    const std::int64_t units = state.range(0);
    const bool stacked = state.range(1) != 0;
    if (!TheDataCopy().Ready()) {
        state.SkipWithError("the demo's data could not be copied, or its stack row is gone");
        return;
    }
    std::string rows;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> onHex;
    if (stacked) {
        rows = Row(kStackX, kStackY, units);
        onHex[{kStackX, kStackY}] = units;
    } else {
        const auto hexes = SpreadHexes(state);
        if (hexes.empty()) return;
        for (std::int64_t i = 0; i < units; ++i) {
            const auto& [x, y] = hexes[std::size_t(i) % hexes.size()];
            rows += (i ? "\n" : "") + Row(x, y, 1);
            ++onHex[{x, y}];
        }
    }
    TheDataCopy().WriteScenario(rows);
    const std::string name = std::to_string(units) + (stacked ? "-stacked" : "-spread");
    if (!Launch(state, name)) return;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::int32_t code = sim_tool::RunWholeDays(1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (code) state.SkipWithError(("the simulation stopped with code " + std::to_string(code)).c_str());
        TheWindowMessages().Clear();
    }
    sim_tool::EndRun();
    std::int64_t largest = 0;
    for (const auto& [hex, count] : onHex) largest = std::max(largest, count);
    state.counters["units"] = double(units);
    state.counters["hexes"] = double(onHex.size());
    state.counters["largest_stack"] = double(largest);
}

BENCHMARK(BM_UnitStackDay)
    ->ArgsProduct({{50, 100, 250, 500, 1000}, {1, 0}})
    ->ArgNames({"units", "stacked"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
