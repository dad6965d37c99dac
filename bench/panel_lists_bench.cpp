// One refresh of the department panel lists on the full-size world (1850 x 760 hexes, 220
// regions), as a screen with autorefresh does every frame:
//
//   region list (0)  the state panel's region list: every region by name, grouped by continent,
//                    the continent with the most regions open and the local region pinned
//   facility list (1)  the facility list of the region that owns the most facilities, grouped by
//                      product with product 0 open
//   unit class list, buildable (2)  the defence panel's land classes the local region can build
//                      next (filter 2), grouped by kind with kind 0 open, by score
//   unit class list, usable (3)  the same list of the classes it can use (filter 1)
//   facility class list (4)  the facility classes by site group (filter 0xf00) with group 0
//                      open, by name, in a running game
//
// and one refresh of the general unit list over every unit of the world (active and in reserve,
// every region), grouped by class kind:
//
//   BM_UnitListRefresh/<mode>/<open>  list mode 0 by class index, 4 by map position, 1 by display
//                                     name; open 0: the largest kind open, 1: every kind open
//                                     (first sort column 0xFF, a row per unit)
//
// Counters: us_per_refresh; rows (rows of the list after a refresh); allocs (malloc, calloc and
// realloc calls while measured, per refresh; not counted in sanitizer builds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "gui/box.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_list_services.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt {
namespace {

// Every facility class counts for the production department's list.
class AllFacilities final : public PanelListServices {
public:
    bool ClassServesDepartment(const UnitClass&, std::int32_t, std::int32_t) override { return true; }
};

// The slot that owns the most live facilities.
std::int32_t RegionWithMostFacilities() {
    std::vector<int> counts(kRegionSlots, 0);
    for (const Unit* unit : TheWorld().units)
        if ((unit->unitFlags & kUnitFacility) && !IsDestroyed(*unit)) ++counts[unit->ownerSlot];
    std::int32_t best = 1;
    for (std::int32_t slot = 1; slot < kRegionSlots; ++slot)
        if (counts[slot] > counts[best]) best = slot;
    return best;
}

// The continent with the most regions, whose group the region list opens.
int LargestContinent() {
    std::vector<int> counts(256, 0);
    const World& world = TheWorld();
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount && slot < kRegionSlots; ++slot)
        if (const Region* r = world.RegionAtSlot(slot)) ++counts[r->continentnum];
    int best = 0;
    for (int c = 1; c < 256; ++c)
        if (counts[c] > counts[best]) best = c;
    return best;
}

// A 400 x 600 list box with a 20-pixel row layout and a 16-pixel header layout, as the panels
// have them; the layouts' roots are freed with it.
struct BenchList {
    HapScreen rowLayout, headerLayout;
    OBLISTBOX list;
    BenchList() {
        rowLayout.root = new OBBOX;
        rowLayout.root->obRect = Rect{0, 0, 400, 20};
        headerLayout.root = new OBBOX;
        headerLayout.root->obRect = Rect{0, 0, 400, 16};
        list.obRect = Rect{0, 0, 400, 600};
        list.Build(400, 600);
        list.rowScreen = &rowLayout;
        list.headerScreen = &headerLayout;
    }
    ~BenchList() {
        delete rowLayout.root;
        delete headerLayout.root;
    }
    BenchList(const BenchList&) = delete;
    BenchList& operator=(const BenchList&) = delete;
};

enum Lists : int {
    kRegionList = 0,
    kFacilityList = 1,
    kBuildableClassList = 2,
    kUsableClassList = 3,
    kFacilityClassList = 4,
};

void BM_PanelListRefresh(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    AllFacilities services;
    ScopedPanelListServices scope(services);
    BenchList panel;
    OBLISTBOX& list = panel.list;
    const std::int64_t which = state.range(0);
    list.SetSortColumn(std::uint8_t(which == kRegionList ? LargestContinent() + 1 : 1));
    InterfaceState& ui = TheInterface();
    ui.lastPanelIndex = 7;
    const std::int32_t local = TheWorld().simulation.localSlot > 0 ? TheWorld().simulation.localSlot : 1;
    const std::int32_t owner = RegionWithMostFacilities();
    ui.contextRegionSlot = local;
    ui.defenceCategory = 0;
    const std::uint32_t previousMode = GameUiMode();
    if (which >= kBuildableClassList) {
        SetGameUiMode(kGameUiRunning);
        list.listFilter = which == kBuildableClassList ? 2u : which == kUsableClassList ? 1u : 0xf00u;
    }
    const auto refresh = [&] {
        switch (which) {
            case kRegionList: ui.FillStatePanelLists(&list, nullptr, local, 0, 1, 1, 0, 1); break;
            case kFacilityList: ui.FillFacilityStatusList(&list, owner, 1); break;
            case kBuildableClassList:
            case kUsableClassList: ui.FillUnitClassList(&list); break;
            default: ui.FillFacilityClassList(&list, 1); break;
        }
    };
    refresh();
    std::chrono::steady_clock::duration elapsed{};
    std::uint64_t refreshes = 0;
    bench::g_allocations = 0;
    for (auto _ : state) {
        bench::MeasuredStretch stretch(elapsed);
        refresh();
        ++refreshes;
    }
    state.counters["us_per_refresh"] =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1000.0 / double(refreshes);
    state.counters["rows"] = double(list.GetRowCount());
    state.counters["allocs"] = double(bench::g_allocations.load()) / double(refreshes);
    list.Clear(true);
    SetGameUiMode(previousMode);
}
BENCHMARK(BM_PanelListRefresh)
    ->Arg(kRegionList)
    ->Arg(kFacilityList)
    ->Arg(kBuildableClassList)
    ->Arg(kUsableClassList)
    ->Arg(kFacilityClassList)
    ->Unit(benchmark::kMicrosecond);

// The class kind with the most units, whose group the unit list opens.
int LargestUnitKind() {
    std::vector<int> counts(32, 0);
    for (const Unit* unit : TheWorld().units)
        if (unit->classKind < 32) ++counts[unit->classKind];
    int best = 0;
    for (int k = 1; k < 22; ++k)
        if (counts[k] > counts[best]) best = k;
    return best;
}

void BM_UnitListRefresh(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    BenchList panel;
    OBLISTBOX& list = panel.list;
    list.listMode = std::uint32_t(state.range(0));
    list.listFilter = 0x60;  // active and reserve units
    if (state.range(1)) list.sortColumn[0] = 0xFF;
    else list.SetSortColumn(std::uint8_t(LargestUnitKind() + 1));
    InterfaceState& ui = TheInterface();
    ui.lastPanelIndex = 7;
    const std::int32_t previousSlot = ui.contextRegionSlot;
    ui.contextRegionSlot = -1;
    ui.FillUnitList(&list, 1);
    std::chrono::steady_clock::duration elapsed{};
    std::uint64_t refreshes = 0;
    bench::g_allocations = 0;
    for (auto _ : state) {
        bench::MeasuredStretch stretch(elapsed);
        ui.FillUnitList(&list, 1);
        ++refreshes;
    }
    state.counters["us_per_refresh"] =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1000.0 / double(refreshes);
    state.counters["rows"] = double(list.GetRowCount());
    state.counters["units"] = double(TheWorld().units.Count());
    state.counters["allocs"] = double(bench::g_allocations.load()) / double(refreshes);
    ui.contextRegionSlot = previousSlot;
    list.Clear(true);
    delete list.savedIds;
    list.savedIds = nullptr;
}
BENCHMARK(BM_UnitListRefresh)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({4, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
