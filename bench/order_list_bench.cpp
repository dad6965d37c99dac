// One refill of the selection's order list with the target test on, over the demo world (launched
// as the runner launches it): 1,000 selected units (the local region's live units that are no
// facility, missile or covert team, repeated to make up the count), the local capital as the
// selected hex, and the 256 entries of the order table each tested against every unit and the
// capital's unit chain.
//
//   BM_SelectionOrderList/0  the demo's own order table
//   BM_SelectionOrderList/1  every entry named, offered and passing: each walks the whole selection
//
// Counters: us_per_refill; rows (rows of the list after a refill); units (selection entries);
// allocs (malloc, calloc and realloc calls while measured, per refill; not counted in sanitizer
// builds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "big_world.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kSelectedUnits = 1000;

bool LaunchDemo(benchmark::State& state) {
    ScopedDataRoot root(big_world::DemoDataFolder());
    InitDataFiles();
    TheOptions().SetDefaults();
    TheWorld().Reset();
    const sim_tool::LaunchOutcome launch =
        sim_tool::LaunchScenario(big_world::kDemoScenarioName, sim_tool::kDefaultGameSeed, {});
    if (!launch.ok) state.SkipWithError(launch.error.c_str());
    return launch.ok;
}

// Every entry offered in both lists to every category, at any hex, asking nothing of the units.
void OpenEveryOrder(World& world) {
    for (int i = 0; i < kOrderRows; ++i) {
        OrderRow& row = world.orderRows[i];
        if (StrEmpty(row.name)) StrSet(row.name, "Order");
        row.hexValue = 0x3;
        for (std::uint8_t& b : row.bytes16) b = 1;
        row.flags20 = 0;
        for (std::uint8_t& b : row.bytes28) b = 1;
    }
}

void BM_SelectionOrderList(benchmark::State& state) {
    if (!LaunchDemo(state)) return;
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    if (!world.localRegion) return state.SkipWithError("no local region");
    ui.selectedHex =
        HexAt(world, world.localRegion->pendingState.capitalx, world.localRegion->pendingState.capitaly);
    std::vector<std::uint32_t> words;
    for (Unit* unit : world.units)
        if (unit->ownerSlot == world.simulation.localSlot && !IsDestroyed(*unit) && unit->classId != 0 &&
            !(unit->unitFlags & (kUnitFacility | kUnitMissile | kUnitCovert)))
            words.push_back(UnitInterfaceWord(unit));
    if (words.empty()) return state.SkipWithError("no units of the local region");
    ui.selectedUnits.FreeAll();
    for (int i = 0; i < kSelectedUnits; ++i) {
        SortItem* node = NewRecord<SortItem>();
        node->item = words[std::size_t(i) % words.size()];
        ui.selectedUnits.PushBack(node);
    }
    if (state.range(0) == 1) OpenEveryOrder(world);

    OBLISTBOX list;
    list.obRect = Rect{0, 0, 300, 600};
    list.Build(300, 600);
    ui.FillSelectionOrderList(&list, 0, 1);
    std::chrono::steady_clock::duration elapsed{};
    std::uint64_t refills = 0;
    bench::g_allocations = 0;
    for (auto _ : state) {
        bench::MeasuredStretch stretch(elapsed);
        ui.FillSelectionOrderList(&list, 0, 1);
        ++refills;
    }
    state.counters["us_per_refill"] =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1000.0 / double(refills);
    state.counters["rows"] = double(list.GetRowCount());
    state.counters["units"] = kSelectedUnits;
    state.counters["allocs"] = double(bench::g_allocations.load()) / double(refills);
    list.Clear(true);
    ui.selectedUnits.FreeAll();
    ui.Clear();
    ClearInterfaceHandles();
}
BENCHMARK(BM_SelectionOrderList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
