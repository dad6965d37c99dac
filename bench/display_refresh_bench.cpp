// One full refresh of a layout of 2,000 objects over the demo world (launched as the runner
// launches it), through the screens' display refresh: the context each object's bytes choose,
// the dispatch and the output step, with recording bodies in place of the code families.
//
// The objects cycle through the kinds (texts, entries, pictures, boxes and, one in fifty, a list
// box of a panel), through every value of context bytes 0 to 2 that the refresh knows, and
// through panel indexes 0..99; half of the codes have a body (which records its call and leaves
// an int value), the others take the default.
//
// Counters: us_per_refresh; objects; bodies (body calls per refresh); allocs (malloc, calloc and
// realloc calls while measured, per refresh; not counted in sanitizer builds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "big_world.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "world/hex.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kObjects = 2000;

std::uint64_t g_bodyCalls = 0;

void RecordingBody(RefreshContext& c) {
    ++g_bodyCalls;
    c.ShowInt(c.id);
}

// The formatter's double: it only counts.
class CountingServices final : public DisplayServices {
public:
    std::uint64_t shown = 0;
    void ShowValueByDatafmt(HapObject*, std::int32_t, float, const char*, bool) override { ++shown; }
    bool ShiftDown() override { return false; }
};

constexpr std::uint8_t kByte0[] = {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 20, 98, 99};
constexpr std::uint8_t kByte1[] = {0,  1,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                   21, 22, 23, 24, 25, 26, 27, 28, 88, 89, 95, 96, 97, 98, 99};
constexpr std::uint8_t kByte2[] = {0, 1, 2, 98, 99};
constexpr std::int32_t kTypes[] = {kHapTypeString, kHapTypeEdit, kHapTypeBitmap, 1, kHapTypeString};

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

void BM_DisplayRefresh(benchmark::State& state) {
    if (!LaunchDemo(state)) return;
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    // A selected hex of the local region with units, the picks and the current mail item as a
    // player would have them.
    if (world.localRegion) {
        const std::int16_t x = world.localRegion->pendingState.capitalx;
        const std::int16_t y = world.localRegion->pendingState.capitaly;
        ui.selectedHex = ui.hoveredHex = HexAt(world, x, y);
        ui.selectedRegionSlot = world.simulation.localSlot;
        if (!world.regionNews[world.simulation.localSlot].IsEmpty())
            ui.currentMailItem = world.regionNews[world.simulation.localSlot].Head();
    }
    ui.panelTech = 5;

    DisplayCodeTable table;
    RegisterKeepCodes(table);
    for (std::int32_t code = 2; code < kDisplayCodeCount; code += 2)
        if (!table.Find(code)) table.Register(code, RecordingBody);
    ScopedDisplayCodeTable scopedTable(table);
    CountingServices services;
    ScopedDisplayServices scopedServices(services);

    HapScreen screen;
    screen.root = CreateHapObject(1);
    screen.root->owner = &screen;
    screen.root->obRect = Rect{0, 0, 1024, 768};
    screen.root->obUdef = world.simulation.localSlot;
    screen.subLayoutArg = 12;
    for (int i = 0; i < kObjects; ++i) {
        const std::int32_t type = i % 50 == 49 ? kHapTypeListBox : kTypes[i % 5];
        HapObject* o = CreateHapObject(type);
        o->owner = &screen;
        o->obRect = Rect{0, 0, 100, 20};
        o->obData = (i * 7) % kDisplayCodeCount;
        o->obUdef = i % 40;
        o->obUdefxc[0] = kByte0[i % std::size(kByte0)];
        o->obUdefxc[1] = kByte1[(i / 3) % std::size(kByte1)];
        o->obUdefxc[2] = kByte2[(i / 7) % std::size(kByte2)];
        o->obUdefxc[3] = std::uint8_t(i % 100);
        screen.root->AddChild(o);
        if (type == kHapTypeListBox) {
            auto* list = static_cast<OBLISTBOX*>(o);
            list->Build(100, 100);
            list->AddTextRow("row", 1, 0, 8, false, true, true, nullptr);
        }
    }

    screen.Refresh();  // warm: the handle table holds every word the refresh asks for
    std::chrono::steady_clock::duration elapsed{};
    std::uint64_t refreshes = 0;
    g_bodyCalls = 0;
    bench::g_allocations = 0;
    for (auto _ : state) {
        BeginDisplayRefreshPass();
        bench::MeasuredStretch stretch(elapsed);
        screen.Refresh();
        ++refreshes;
    }
    state.counters["us_per_refresh"] =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1000.0 / double(refreshes);
    state.counters["objects"] = kObjects;
    state.counters["bodies"] = double(g_bodyCalls) / double(refreshes);
    state.counters["allocs"] = double(bench::g_allocations.load()) / double(refreshes);
    delete screen.root;
    screen.root = nullptr;
    ui.Clear();
    ui.currentMailItem = nullptr;
    ClearInterfaceHandles();
}
BENCHMARK(BM_DisplayRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
