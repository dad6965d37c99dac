// The wide-area target search of the engagement phase (RunWideAreaSearch) on the full-size world
// (1850 x 760 hexes, 220 regions), whose two western blocs of 16 regions are at war with 5,000
// army units each, half of them along the borders between the blocs. The world is loaded as the
// headless runner loads it and play is begun; fog of war is off, so that every entry within a
// unit's reach is valued (the dearest case: under fog unseen entries stop at the sight test).
//
//   WideAreaSearchEachUnit  one search of every unit of the warring blocs in turn, its interval
//                           elapsed (each iteration is one unit update that searches)
//   WideAreaSearchDay       a game day at the engagement phase's cadence: each unit of the blocs
//                           takes the phase every third minute, its search minutes counting up,
//                           and searches when its interval has passed (each iteration is a minute)
//
// Counters: us_per_search or us_per_minute; searches_per_minute and us_per_update (WideAreaSearchDay);
// targets (recorded targets over the run); allocs (malloc, calloc and realloc calls while measured,
// per iteration; not counted in sanitizer builds, which bring their own allocator).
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
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "units/update/engagement.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "world/game_setup.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {
namespace {

using bench::g_allocations;
using bench::g_countAllocations;

constexpr std::int32_t kEngagementPeriod = 3;  // minutes between two engagement phases of a unit

struct Searcher {
    Unit* unit;
    MinuteUpdateContext context;
    EngagementState state;
};

std::vector<Searcher>& Searchers() {
    static std::vector<Searcher> searchers;
    return searchers;
}

// Every active unit of the four categories of a region at war, with what its engagement phase
// would have worked out before the search.
void PrepareSearchers() {
    sim_tool::PlayBuiltWorld();
    World& world = TheWorld();
    world.gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    std::vector<Searcher>& searchers = Searchers();
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount && slot < kRegionSlots; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || region->confirmedState.atWarSet.IsEmpty()) continue;
        for (int queue = 0; queue < 4; ++queue) {
            UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, slot, queue);
            if (!block) continue;
            for (std::uint32_t i = 1; i < QueueBlockCount(block); ++i) {
                Unit* unit = block[i].unit.get();
                if (!unit || (unit->unitFlags & (kUnitFacility | kUnitMissile | kUnitDestroyed))) continue;
                Searcher s{unit, {}, {}};
                s.context.unit = unit;
                s.context.unitClass = UnitClassOf(*unit);
                s.context.ownHex = HexAtPacked(world, unit->PackedPosition());
                s.context.baseHex = s.context.ownHex;
                s.context.owner = region;
                s.context.movementType = unit->movementType;
                if (!s.context.unitClass || !s.context.ownHex) continue;
                for (int k = 0; k < 4; ++k) {
                    s.state.reaches[k] = WeaponReach(world, unit->ownerSlot, *s.context.unitClass, k);
                    s.state.reach = std::max(s.state.reach, s.state.reaches[k]);
                }
                searchers.push_back(s);
            }
        }
    }
}

bool Ready(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state, PrepareSearchers)) return false;
    if (Searchers().empty()) {
        state.SkipWithError("no units of regions at war in the world");
        return false;
    }
    return true;
}

void BM_WideAreaSearchEachUnit(benchmark::State& state) {
    if (!Ready(state)) return;
    World& world = TheWorld();
    std::vector<Searcher>& searchers = Searchers();
    const std::int64_t foundBefore = world.unitActivity.wideAreaTargetsFound;
    std::size_t next = 0;
    std::chrono::steady_clock::duration elapsed{};
#if VT_COUNT_ALLOCATIONS
    g_allocations.store(0);
#endif
    for (auto _ : state) {
        Searcher& s = searchers[next];
        next = (next + 1) % searchers.size();
        s.unit->scanMinutes = 255;
#if VT_COUNT_ALLOCATIONS
        g_countAllocations.store(true);
#endif
        const auto start = std::chrono::steady_clock::now();
        RunWideAreaSearch(s.context, s.state);
        elapsed += std::chrono::steady_clock::now() - start;
#if VT_COUNT_ALLOCATIONS
        g_countAllocations.store(false);
#endif
    }
    const double searches = double(state.iterations());
    state.counters["us_per_search"] = std::chrono::duration<double, std::micro>(elapsed).count() / searches;
    state.counters["searchers"] = double(searchers.size());
    state.counters["targets"] = double(world.unitActivity.wideAreaTargetsFound - foundBefore);
#if VT_COUNT_ALLOCATIONS
    state.counters["allocs"] = double(g_allocations.load()) / searches;
#endif
}
BENCHMARK(BM_WideAreaSearchEachUnit)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_WideAreaSearchDay(benchmark::State& state) {
    if (!Ready(state)) return;
    World& world = TheWorld();
    std::vector<Searcher>& searchers = Searchers();
    const std::int64_t foundBefore = world.unitActivity.wideAreaTargetsFound;
    // Every unit starts a fresh count, so the first searches come when the intervals first pass.
    for (Searcher& s : searchers) s.unit->scanMinutes = 0;
    std::int64_t minute = 0;
    std::int64_t updates = 0;
    std::int64_t searches = 0;
    std::chrono::steady_clock::duration elapsed{};
#if VT_COUNT_ALLOCATIONS
    g_allocations.store(0);
#endif
    for (auto _ : state) {
        const bench::MeasuredStretch stretch(elapsed);
        for (Searcher& s : searchers) {
            Unit& unit = *s.unit;
            if ((unit.unitId + std::uint64_t(minute)) % kEngagementPeriod != 0) continue;
            unit.scanMinutes = std::uint8_t(std::min(unit.scanMinutes + kEngagementPeriod, 255));
            const std::uint8_t before = unit.scanMinutes;
            RunWideAreaSearch(s.context, s.state);
            ++updates;
            searches += unit.scanMinutes == 0 && before != 0;
        }
        ++minute;
    }
    const double minutes = double(state.iterations());
    const double us = std::chrono::duration<double, std::micro>(elapsed).count();
    state.counters["us_per_minute"] = us / minutes;
    state.counters["us_per_update"] = updates ? us / double(updates) : 0.0;
    state.counters["searches_per_minute"] = double(searches) / minutes;
    state.counters["targets"] = double(world.unitActivity.wideAreaTargetsFound - foundBefore);
#if VT_COUNT_ALLOCATIONS
    state.counters["allocs"] = double(g_allocations.load()) / minutes;
#endif
}
BENCHMARK(BM_WideAreaSearchDay)->Unit(benchmark::kMillisecond)->Iterations(kMinutesPerDay);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
