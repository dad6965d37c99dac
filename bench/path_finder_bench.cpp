// Path searches and a land unit's base search on the full-size world (1850 x 760 hexes, 220
// regions, built in memory from a seed): routes of 5, 20 and 100 hexes for a foot unit of the demo
// data, free to enter every region; a search of 160 hexes toward a goal inside a region it may not
// enter, which spends its whole budget; and the nearest base search of such a unit from the start
// of the 20-hex route.
//
// Counters: us_per_search; steps, nodes (pool nodes taken), goal_reached (1 or 0); allocations
// (heap allocations during the measured searches, which must stay 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench_support.h"
#include "regions/region.h"
#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

// A foot unit of the demo data (movement class 0).
constexpr std::uint32_t kFootClass = 1001;

struct Route {
    HexCoord from;
    HexCoord to;
    bool found = false;
};

bool IsOwnedLand(const World& world, HexCoord at) {
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    if (!shape.Contains(at.x, at.y)) return false;
    const Hex& hex = world.hexes[shape.IndexOf(at)];
    return hex.ownerSlot != 0 && world.terrainTypes[hex.TerrainIndex()].StepValue(0) != 0;
}

// The first owned land hex, scanning rows from the middle of the map, from which the hex
// `distance` columns east is owned land as well and exactly that far.
Route FindRoute(std::int32_t distance) {
    const World& world = TheWorld();
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    Route route;
    for (std::int32_t row = 0; row < shape.height && !route.found; ++row) {
        const std::int32_t y = (shape.height / 2 + row) % shape.height;
        for (std::int32_t x = 1; x + distance < shape.width; x += 7) {
            const HexCoord from{std::uint16_t(x), std::uint16_t(y)};
            const HexCoord to{std::uint16_t(x + distance), std::uint16_t(y)};
            if (IsOwnedLand(world, from) && IsOwnedLand(world, to) && HexDistance(shape, from, to) == distance) {
                route = {from, to, true};
                break;
            }
        }
    }
    return route;
}

void SetUpFinder(HexPathFinder& finder, std::uint8_t ownerSlot) {
    const UnitClass* foot = UnitClassAt(kFootClass);
    finder.moveClass = foot ? foot->group : 0;
    finder.useAltClass = 0;
    finder.accessSet = nullptr;
    finder.heuristicWeight = 2;
    finder.ownershipWeight = 1;
    finder.ownerSlot = ownerSlot;
}

std::uint8_t OwnerOf(HexCoord at) {
    const World& world = TheWorld();
    return world.hexes[HexMapShape::Of(world.mapHeader).IndexOf(at)].ownerSlot;
}

// The world as a launch leaves it for the searches: every unit in its region's queues, the bases
// among them.
bool WorldReady(benchmark::State& state) {
    return bench::FullSizeWorldReady(state, [] { TheWorld().BuildUnitQueues(); });
}

// Searches the route once an iteration and reports the time a search took and the last result.
void TimeSearches(benchmark::State& state, HexPathFinder& finder, const Route& route) {
    std::chrono::steady_clock::duration elapsed{};
    std::int32_t result = 0;
    bench::g_allocations = 0;
    bench::g_countAllocations = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        result = finder.FindPath(route.from.Packed(), route.to.Packed());
        elapsed += std::chrono::steady_clock::now() - start;
    }
    bench::g_countAllocations = false;
    state.counters["us_per_search"] =
        std::chrono::duration<double, std::micro>(elapsed).count() / double(state.iterations());
    state.counters["steps"] = result ? double(finder.stepCount) : 0.0;
    state.counters["nodes"] = double(finder.NodesUsed());
    state.counters["goal_reached"] = result && finder.reached == route.to.Packed() ? 1.0 : 0.0;
    state.counters["allocations"] = double(bench::g_allocations.load());
}

void BM_FindPath(benchmark::State& state) {
    if (!WorldReady(state)) return;
    const Route route = FindRoute(std::int32_t(state.range(0)));
    if (!route.found) {
        state.SkipWithError("no route of that length over owned land");
        return;
    }
    HexPathFinder& finder = TheHexPathFinder();
    SetUpFinder(finder, OwnerOf(route.from));
    TimeSearches(state, finder, route);
}

// A hex of owned land whose six neighbours are land of the same owner, `distance` columns east
// of owned land of another owner.
Route FindEnclosedGoal(std::int32_t distance) {
    const World& world = TheWorld();
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    Route route;
    for (std::int32_t row = 1; row + 1 < shape.height && !route.found; ++row) {
        const std::int32_t y = (shape.height / 2 + row) % shape.height;
        for (std::int32_t x = 1; x + distance + 1 < shape.width && !route.found; x += 7) {
            const HexCoord from{std::uint16_t(x), std::uint16_t(y)};
            const HexCoord to{std::uint16_t(x + distance), std::uint16_t(y)};
            if (!IsOwnedLand(world, from) || !IsOwnedLand(world, to) || HexDistance(shape, from, to) != distance)
                continue;
            const std::uint8_t owner = world.hexes[shape.IndexOf(to)].ownerSlot;
            if (world.hexes[shape.IndexOf(from)].ownerSlot == owner) continue;
            bool enclosed = true;
            for (int d = 0; d < kHexDirectionCount && enclosed; ++d) {
                const HexCoord around = HexNeighbour(shape, to, d);
                enclosed = IsOwnedLand(world, around) && world.hexes[shape.IndexOf(around)].ownerSlot == owner;
            }
            if (enclosed) route = {from, to, true};
        }
    }
    return route;
}

// The costly search of a war: a goal inside a region the mover may not enter. Every other region
// is open to it, so the search spends its whole budget on the way and ends at the hex that came
// closest.
void BM_FindPathOutOfReach(benchmark::State& state) {
    if (!WorldReady(state)) return;
    const Route route = FindEnclosedGoal(std::int32_t(state.range(0)));
    if (!route.found) {
        state.SkipWithError("no enclosed goal at that distance");
        return;
    }
    SlotSet access{};
    for (int slot = 1; slot < kSlotSetSlots; ++slot) access.Add(slot);
    access.Remove(OwnerOf(route.to));
    HexPathFinder& finder = TheHexPathFinder();
    SetUpFinder(finder, OwnerOf(route.from));
    finder.accessSet = &access;
    TimeSearches(state, finder, route);
    finder.accessSet = nullptr;
}

void BM_FindNearestBase(benchmark::State& state) {
    if (!WorldReady(state)) return;
    const Route route = FindRoute(20);
    const UnitClass* foot = UnitClassAt(kFootClass);
    if (!route.found || !foot) {
        state.SkipWithError("no land start or no foot class");
        return;
    }
    Unit* unit = NewRecord<Unit>();
    unit->classId = std::uint16_t(kFootClass);
    unit->unitClass = kFootClass;
    unit->ownerSlot = OwnerOf(route.from);
    unit->movementType = MovementTypeOfClass(*foot);
    std::uint32_t base = 0;
    std::chrono::steady_clock::duration elapsed{};
    bench::g_allocations = 0;
    bench::g_countAllocations = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        unit->FindNearestBase(&base, route.from.Packed(), 0, 0, -1, 1, 0xF, 0, 0, 0, 0, nullptr);
        elapsed += std::chrono::steady_clock::now() - start;
    }
    bench::g_countAllocations = false;
    state.counters["us_per_search"] =
        std::chrono::duration<double, std::micro>(elapsed).count() / double(state.iterations());
    state.counters["base_found"] = base != 0 ? 1.0 : 0.0;
    state.counters["base_distance"] =
        base != 0 ? double(HexDistance(HexMapShape::Of(TheWorld().mapHeader), route.from, HexCoord::FromPacked(base)))
                  : 0.0;
    state.counters["allocations"] = double(bench::g_allocations.load());
    DeleteRecord(unit);
}

BENCHMARK(BM_FindPath)->ArgName("distance")->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathOutOfReach)->ArgName("distance")->Arg(160)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindNearestBase)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
