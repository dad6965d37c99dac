// The long-range search of facilities (RunFacilityTargetSearch) on the full-size world (1850 x 760
// hexes, 220 regions), whose two western blocs of 16 regions are at war with 5,000 army units
// each, half of them along the borders between the blocs. The world is loaded as the headless
// runner loads it and play is begun; fog of war is off, so that every entry within reach is valued
// (the dearest case). Every facility of a region at war searches as a battery reaching at least
// five hexes in every category, whatever its class reaches (the world's complexes and works are
// mostly unarmed); a facility reaching further keeps its own ranges.
//
//   FacilitySearchEach  one search of every facility of the warring blocs in turn, its interval
//                       elapsed (each iteration is one search)
//
// Counters: us_per_search; searchers; held (facilities holding a target after the run); allocs
// (malloc, calloc and realloc calls while measured, per search; not counted in sanitizer builds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "big_world.h"
#include "regions/region.h"
#include "sim_runner.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/auxiliary/facility_sections.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/game_setup.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr float kBatteryReachInHexes = 5.0f;

std::vector<FacilityUpdateContext>& Searchers() {
    static std::vector<FacilityUpdateContext> searchers;
    return searchers;
}

// Every facility of a region at war, with the ranges its engagement section hands to the search.
void PrepareSearchers() {
    sim_tool::PlayBuiltWorld();
    World& world = TheWorld();
    world.gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    const float battery = kBatteryReachInHexes * float(world.mapHeader.hexScale);
    std::vector<FacilityUpdateContext>& searchers = Searchers();
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount && slot < kRegionSlots; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || region->confirmedState.atWarSet.IsEmpty()) continue;
        UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, slot, 4);
        if (!block) continue;
        for (std::uint32_t i = 1; i < QueueBlockCount(block); ++i) {
            Unit* unit = block[i].unit.get();
            if (!unit || !(unit->unitFlags & kUnitFacility) || (unit->unitFlags & kUnitDestroyed)) continue;
            FacilityUpdateContext context;
            context.unit = unit;
            context.unitClass = UnitClassOf(*unit);
            context.owner = region;
            context.hex = HexAtPacked(world, unit->PackedPosition());
            if (!context.unitClass || !context.hex) continue;
            unit->confirmedOrder.targetCategories = 0x0F;
            for (int q = 0; q < 4; ++q) {
                context.ranges[q] = std::max(unit->EffectiveRange(q), battery);
                context.longestRange = std::max(context.longestRange, context.ranges[q]);
            }
            searchers.push_back(context);
        }
    }
}

void BM_FacilitySearchEach(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state, PrepareSearchers)) return;
    std::vector<FacilityUpdateContext>& searchers = Searchers();
    if (searchers.empty()) {
        state.SkipWithError("no facilities of regions at war in the world");
        return;
    }
    World& world = TheWorld();
    std::size_t next = 0;
    std::chrono::steady_clock::duration elapsed{};
#if VT_COUNT_ALLOCATIONS
    bench::g_allocations.store(0);
#endif
    for (auto _ : state) {
        FacilityUpdateContext& context = searchers[next];
        next = (next + 1) % searchers.size();
        context.unit->scanMinutes = 255;
        const bench::MeasuredStretch stretch(elapsed);
        RunFacilityTargetSearch(world, context);
    }
    std::int64_t held = 0;
    for (const FacilityUpdateContext& context : searchers)
        held += !context.unit->confirmedOrder.missionParameter.IsNone();
    const double searches = double(state.iterations());
    state.counters["us_per_search"] = std::chrono::duration<double, std::micro>(elapsed).count() / searches;
    state.counters["searchers"] = double(searchers.size());
    state.counters["held"] = double(held);
#if VT_COUNT_ALLOCATIONS
    state.counters["allocs"] = double(bench::g_allocations.load()) / searches;
#endif
}
BENCHMARK(BM_FacilitySearchEach)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
