// The AI's event work on the full-size world of make-big-world (about 20,000 units of 220 regions):
//
// AiRefreshUnitLists: one refresh of the lists of the region with the most units; the walk holds
//   the unit-list lock for its whole length, so us_per_refresh is also the lock's hold.
//   Counters: us_per_refresh, listed (units listed), allocs_per_refresh.
// AiRespondToEvent: one answer of a combat event by that region with full lists, the commands
//   posted and dropped afterwards. Counters: us_per_answer, missions_per_answer, allocs_per_answer.
// AiTakeInbox100: the intake of an inbox of 100 events (merge and answer of each).
//   Counters: us_per_intake, allocs_per_intake.
// AiForcesPhaseAllRegions: every region's forces phase of one day (list refresh, the planner's
//   placeholder, the daily review). Counters: ms_per_day, longest_refresh_us (the longest hold of
//   the unit-list lock by one region's refresh), allocs_per_day.
//
// AiBuildsAndResearchAllRegions/0 and /1: every region's builds phase (new units at its producing
//   facilities, the missile quota) and research phase of one day, with all build switches on,
//   /1 with the class choice's per-kind class index, /0 scanning the whole class table. Counters:
//   ms_per_day, builds_per_day and research_per_day (commands posted), allocs_per_day,
//   longest_region_ms (the longest of one region's two phases), unit_list_hold_us (the longest
//   hold of the unit-list lock by one walk of these routines: a whole-list walk, as the facility
//   collection and the count of units in production at a facility make) and hex_chain_hold_us
//   (the longest walk of one hex chain under its lock, over the hexes of the producing facilities).
//
// AiPlannerDayAllRegions: one game day of every region's build and replace planner on its own
//   (each complex is examined in full once per period, so the iterations walk on through the
//   dates of a period). Counters: ms_per_day, allocs_per_day, commands_per_day,
//   longest_unit_list_us and longest_hex_chain_us (the longest holds of the two locks by the
//   planner's own walks), unit_list_holds_per_day and unit_list_holds_over_0_5ms (the holds of
//   the unit-list lock, which the walks take for kUnitsPerListHold units at a time, and of all the
//   iterations those longer than a game minute at the top speed: on a busy machine the longest
//   hold is mostly time the holder was not running).
//
// AiStrategyDayAllRegions: one game day of every region's strategy phase (the strategy pass of an
//   independent computer region or a colony, then the diplomacy pass over its inbox) and of the
//   planner's hotspot and target step (the iterations walk on through the dates; the offers of one
//   day are answered the next). Counters: ms_per_day, allocs_per_day, commands_per_day,
//   offers_per_day (offers made), answers_per_day (offers accepted, refused or countered),
//   hotspots (made or re-armed over the run), longest_news_us and longest_hotspots_us (the longest
//   holds of the news lock by one diplomacy pass and of the hotspot-list lock by the hotspot step).
//
// The simulation thread takes the unit-list lock too: at the top speed a game minute lasts 0.5 ms
// of real time, which a hold of the lock by the AI should stay well below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/ai_unit_list.h"
#include "ai/build_planner.h"
#include "bench_support.h"
#include "regions/region.h"
#include "sim/command_services.h"
#include "sim/game_command.h"
#include "units/region_event.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_class_index.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {
namespace {

using bench::g_allocations;

// Orders change nothing, so every iteration meets the same world.
class QuietCommands final : public CommandServices {
public:
    void LoadMeet(Unit&, bool, std::uint32_t, Unit*, std::uint8_t, std::uint8_t, std::uint32_t, Unit*) override {}
    void ActivateFromReserve(Unit&, bool) override {}
};

Region* RegionWithMostUnits(World& world) {
    std::int32_t counts[kRegionSlots] = {};
    for (Unit* u : world.units) counts[u->ownerSlot] += 1;
    std::int32_t best = 1;
    for (std::int32_t slot = 1; slot < kRegionSlots; ++slot)
        if (world.RegionAtSlot(slot) && counts[slot] > counts[best]) best = slot;
    return world.RegionAtSlot(best);
}

void ClearCommandsAndMarks(World& world) {
    ClearCommandList(world.commandQueue);
    for (Unit* u : world.units) u->ClearFlags3(kUnitAiAssigned);
}

// A combat near the first listed land unit of the region, far enough to call units from around.
std::uint32_t EventHexFor(World& world, const Region& region) {
    std::uint32_t packed = region.confirmedState.PackedCapital();
    ForEachAiListWord(AiUnitList(world, region.slotIndex, 0), [&](UnitHandle& word) {
        if (const Unit* u = word.get(); u && packed == region.confirmedState.PackedCapital())
            packed = HexCoord(std::uint16_t(u->x + 3), std::uint16_t(u->y)).Packed();
    });
    return packed;
}

void BM_AiRefreshUnitLists(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    World& world = TheWorld();
    Region* region = RegionWithMostUnits(world);
    std::chrono::steady_clock::duration elapsed{};
    g_allocations.store(0);
    for (auto _ : state) {
        const bench::MeasuredStretch stretch(elapsed);
        AiPlayer::RefreshUnitLists(*region);
    }
    const double n = double(state.iterations());
    state.counters["us_per_refresh"] = std::chrono::duration<double, std::micro>(elapsed).count() / n;
    state.counters["listed"] = region->aiUnitCounts[0] + region->aiUnitCounts[1] + region->aiUnitCounts[2] +
                               region->aiUnitCounts[3];
    state.counters["allocs_per_refresh"] = double(g_allocations.load()) / n;
}
BENCHMARK(BM_AiRefreshUnitLists)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_AiRespondToEvent(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    World& world = TheWorld();
    QuietCommands quiet;
    ScopedCommandServices useQuiet(quiet);
    Region* region = RegionWithMostUnits(world);
    std::chrono::steady_clock::duration elapsed{};
    std::int64_t missions = 0;
    g_allocations.store(0);
    for (auto _ : state) {
        AiPlayer::RefreshUnitLists(*region);
        RegionEvent* event = world.TakeSpareRegionEvent();
        event->minute = world.simulation.minute;
        event->kind = 2;
        event->amount = 6000;
        event->value = 4;
        event->hex = EventHexFor(world, *region);
        const std::int64_t before = world.aiActivity[region->slotIndex].missions;
        {
            const bench::MeasuredStretch stretch(elapsed);
            AiPlayer::MergeRegionEvents(*region, event, true);
        }
        missions += world.aiActivity[region->slotIndex].missions - before;
        FreeRegionEventChain(world.regionEventLists[region->slotIndex]);
        ClearCommandsAndMarks(world);
    }
    const double n = double(state.iterations());
    state.counters["us_per_answer"] = std::chrono::duration<double, std::micro>(elapsed).count() / n;
    state.counters["missions_per_answer"] = double(missions) / n;
    state.counters["allocs_per_answer"] = double(g_allocations.load()) / n;
}
BENCHMARK(BM_AiRespondToEvent)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_AiTakeInbox100(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    World& world = TheWorld();
    QuietCommands quiet;
    ScopedCommandServices useQuiet(quiet);
    Region* region = RegionWithMostUnits(world);
    std::chrono::steady_clock::duration elapsed{};
    g_allocations.store(0);
    for (auto _ : state) {
        AiPlayer::RefreshUnitLists(*region);
        const std::uint32_t hex = EventHexFor(world, *region);
        for (int i = 0; i < 100; ++i) world.PostRegionEvent(region->slotIndex, 2 + i % 3, 1500 + 50 * i, hex, 4, nullptr);
        {
            const bench::MeasuredStretch stretch(elapsed);
            AiPlayer::TakeInbox(*region);
        }
        RegionEvent* list = world.regionEventLists[region->slotIndex].get();
        world.regionEventLists[region->slotIndex] = Ref<RegionEvent>();
        world.RecycleRegionEvents(list);
        ClearCommandsAndMarks(world);
    }
    const double n = double(state.iterations());
    state.counters["us_per_intake"] = std::chrono::duration<double, std::micro>(elapsed).count() / n;
    state.counters["allocs_per_intake"] = double(g_allocations.load()) / n;
}
BENCHMARK(BM_AiTakeInbox100)->Unit(benchmark::kMicrosecond)->Iterations(50);

double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_AiForcesPhaseAllRegions(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    World& world = TheWorld();
    QuietCommands quiet;
    ScopedCommandServices useQuiet(quiet);
    std::chrono::steady_clock::duration elapsed{};
    double longestRefreshUs = 0.0;
    g_allocations.store(0);
    for (auto _ : state) {
        const bench::MeasuredStretch stretch(elapsed);
        for (std::int32_t slot = 1; slot <= world.simulation.regionCount; ++slot) {
            Region* region = world.RegionAtSlot(slot);
            if (!region || region->regionType == kRegionEmpty) continue;
            const auto start = std::chrono::steady_clock::now();
            AiPlayer::RefreshUnitLists(*region);
            longestRefreshUs = std::max(longestRefreshUs, MicrosecondsSince(start));
            AiPlayer::PlanBuildAndReplace(*region);
            AiPlayer::RespondToRegionEvents(*region);
        }
    }
    ClearCommandsAndMarks(world);
    const double n = double(state.iterations());
    state.counters["ms_per_day"] = std::chrono::duration<double, std::milli>(elapsed).count() / n;
    state.counters["longest_refresh_us"] = longestRefreshUs;
    state.counters["allocs_per_day"] = double(g_allocations.load()) / n;
}
BENCHMARK(BM_AiForcesPhaseAllRegions)->Unit(benchmark::kMillisecond)->Iterations(5);

// The builds and research change nothing: the commands are taken off the queue afterwards.
class NoCreation final : public CommandServices {
public:
    void CreateUnit(Region&, bool, std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t) override {}
    void CreateUnitWithCount(Region&, bool, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override {}
    void AddResearchProject(Region&, bool, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, float) override {}
    void SetResearchProjectFlags(ResearchProject&, bool, std::uint32_t, std::uint32_t) override {}
};

// The longest hex-chain walk under the chain lock over the hexes of the world's bases.
double LongestChainHoldUs(World& world) {
    double longest = 0.0;
    for (Unit* u : world.units) {
        const UnitClass* c = UnitClassAt(world, u->classId);
        if (!c || !(c->classFlags2 & UnitClass::ClassFlag2::base) || !(u->unitFlags & kUnitFacility)) continue;
        const Hex* hex = HexAt(world, u->x, u->y);
        if (!hex) continue;
        const auto start = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
            std::int32_t n = 0;
            for (const Unit* v = FirstUnitOnHex(world, *hex); v; v = NextUnitOnHex(*v)) n += v->classId != 0;
            benchmark::DoNotOptimize(n);
        }
        longest = std::max(longest, MicrosecondsSince(start));
    }
    return longest;
}

void BM_AiBuildsAndResearchAllRegions(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    World& world = TheWorld();
    NoCreation quiet;
    ScopedCommandServices useQuiet(quiet);
    const bool indexed = state.range(0) != 0;
    if (indexed)
        RebuildUnitClassKindIndex(world);
    else
        world.unitClassKindIndex.Clear();
    // Every build switch on, and room for one research project with none under way (a launched
    // world has had no research day yet to count its research places).
    constexpr std::uint32_t kAllBuildSwitches = 0xF00;
    struct Kept {
        std::uint32_t switches;
        std::uint16_t places, underWay;
    };
    Kept kept[kRegionSlots] = {};
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount; ++slot)
        if (Region* r = world.RegionAtSlot(slot)) {
            kept[slot] = {r->pendingState.stateFlags, r->researchFacilityCount, r->activeResearchCount};
            r->pendingState.stateFlags |= kAllBuildSwitches;
            r->researchFacilityCount = 1;
            r->activeResearchCount = 0;
        }
    std::chrono::steady_clock::duration elapsed{};
    double longestRegionMs = 0.0;
    double unitListHoldUs = 0.0;
    std::int64_t builds = 0;
    std::int64_t research = 0;
    g_allocations.store(0);
    for (auto _ : state) {
        {
            const bench::MeasuredStretch stretch(elapsed);
            for (std::int32_t slot = 1; slot <= world.simulation.regionCount; ++slot) {
                Region* region = world.RegionAtSlot(slot);
                if (!region || region->regionType == kRegionEmpty) continue;
                const auto start = std::chrono::steady_clock::now();
                AiPlayer::BuildNewUnits(*region);
                AiPlayer::BuildUnitQuota(*region);
                AiPlayer::ChooseResearch(*region);
                longestRegionMs = std::max(longestRegionMs, MicrosecondsSince(start) / 1000.0);
            }
        }
        for (CommandNode* n = world.commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const std::uint32_t code = n->command->code;
            builds += code == CMD_CREATE_UNIT || code == CMD_CREATE_UNITS;
            research += code == CMD_ADD_RESEARCH_PROJECT;
        }
        ClearCommandList(world.commandQueue);
    }
    // One whole-list walk under the lock, as these routines make it.
    for (Unit* u : world.units) {
        if (!(u->unitFlags & kUnitFacility)) continue;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(u->CountSimilarOnHex(true, false));
        unitListHoldUs = MicrosecondsSince(start);
        break;
    }
    const double chainHoldUs = LongestChainHoldUs(world);
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount; ++slot)
        if (Region* r = world.RegionAtSlot(slot)) {
            r->pendingState.stateFlags = kept[slot].switches;
            r->researchFacilityCount = kept[slot].places;
            r->activeResearchCount = kept[slot].underWay;
        }
    RebuildUnitClassKindIndex(world);
    const double n = double(state.iterations());
    state.counters["ms_per_day"] = std::chrono::duration<double, std::milli>(elapsed).count() / n;
    state.counters["builds_per_day"] = double(builds) / n;
    state.counters["research_per_day"] = double(research) / n;
    state.counters["allocs_per_day"] = double(g_allocations.load()) / n;
    state.counters["longest_region_ms"] = longestRegionMs;
    state.counters["unit_list_hold_us"] = unitListHoldUs;
    state.counters["hex_chain_hold_us"] = chainHoldUs;
}
BENCHMARK(BM_AiBuildsAndResearchAllRegions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// What one timed AI day leaves for the counters.
struct AiDayTotals {
    std::chrono::steady_clock::duration elapsed{};
    std::int64_t commands = 0;
};

// Runs `perRegion` on every live region once per iteration, one game day each: the posted
// commands, their marks and the events are dropped after each day, `afterDay` runs, and the date
// moves on (put back at the end). Sets the per-day time, allocation and command counters.
template <class PerRegion, class AfterDay>
AiDayTotals TimeAiDays(benchmark::State& state, World& world, PerRegion perRegion, AfterDay afterDay) {
    const std::uint32_t firstDate = world.simulation.currentDate;
    AiDayTotals totals;
    g_allocations.store(0);
    for (auto _ : state) {
        {
            const bench::MeasuredStretch stretch(totals.elapsed);
            for (std::int32_t slot = 1; slot <= world.simulation.regionCount; ++slot) {
                Region* region = world.RegionAtSlot(slot);
                if (!region || region->regionType == kRegionEmpty || region->regionType == kRegionWorldOrganisation)
                    continue;
                perRegion(*region);
            }
        }
        totals.commands += std::int64_t(world.commandQueue.Count());
        ClearCommandsAndMarks(world);
        for (Ref<RegionEvent>& list : world.regionEventLists) FreeRegionEventChain(list);
        afterDay();
        world.simulation.currentDate += 1;
    }
    world.simulation.currentDate = firstDate;
    const double n = double(state.iterations());
    state.counters["ms_per_day"] = std::chrono::duration<double, std::milli>(totals.elapsed).count() / n;
    state.counters["allocs_per_day"] = double(g_allocations.load()) / n;
    state.counters["commands_per_day"] = double(totals.commands) / n;
    return totals;
}

void BM_AiPlannerDayAllRegions(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    World& world = TheWorld();
    QuietCommands quiet;
    ScopedCommandServices useQuiet(quiet);
    PlannerLockHolds holds;
    SetPlannerLockHolds(&holds);
    TimeAiDays(state, world, [](Region& region) { AiPlayer::PlanBuildAndReplace(region); }, [] {});
    SetPlannerLockHolds(nullptr);
    const double n = double(state.iterations());
    state.counters["longest_unit_list_us"] = double(holds.longestUnitListNs) / 1000.0;
    state.counters["longest_hex_chain_us"] = double(holds.longestHexChainNs) / 1000.0;
    state.counters["unit_list_holds_per_day"] = double(holds.unitListHolds) / n;
    state.counters["unit_list_holds_over_0_5ms"] = double(holds.unitListHoldsOverMinute);
}
BENCHMARK(BM_AiPlannerDayAllRegions)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_AiStrategyDayAllRegions(benchmark::State& state) {
    if (!bench::FullSizeWorldReady(state)) return;
    World& world = TheWorld();
    QuietCommands quiet;
    ScopedCommandServices useQuiet(quiet);
    PlannerLockHolds holds;
    SetPlannerLockHolds(&holds);
    AiActivityCounts before[kRegionSlots];
    std::copy(std::begin(world.aiActivity), std::end(world.aiActivity), before);
    const auto strategyAndDiplomacy = [](Region& region) {
        if (region.regionType == kRegionComputer) {
            if (region.parentregion == 0)
                AiPlayer::PlanStrategy(region);
            else
                AiPlayer::PlanStrategyAsColony(region);
        }
        if (region.regionType != kRegionHuman) AiPlayer::ConductDiplomacy(region);
        AiPlayer::PlanHotspotsAndTargets(region);
    };
    const auto forgetAcceptances = [&world] {
        for (std::int32_t slot = 1; slot <= world.simulation.regionCount; ++slot)
            if (Region* r = world.RegionAtSlot(slot)) r->offerAcceptedFrom = SlotSet{};
    };
    TimeAiDays(state, world, strategyAndDiplomacy, forgetAcceptances);
    SetPlannerLockHolds(nullptr);
    std::int64_t offers = 0, answers = 0, hotspots = 0;
    for (int slot = 0; slot < kRegionSlots; ++slot) {
        const AiActivityCounts& now = world.aiActivity[slot];
        offers += now.offersMade - before[slot].offersMade;
        answers += now.offersAccepted + now.offersRefused + now.offersCountered - before[slot].offersAccepted -
                   before[slot].offersRefused - before[slot].offersCountered;
        hotspots += now.hotspots - before[slot].hotspots;
    }
    const double n = double(state.iterations());
    state.counters["offers_per_day"] = double(offers) / n;
    state.counters["answers_per_day"] = double(answers) / n;
    state.counters["hotspots"] = double(hotspots);
    state.counters["longest_news_us"] = double(holds.longestNewsNs) / 1000.0;
    state.counters["longest_hotspots_us"] = double(holds.longestHotspotsNs) / 1000.0;
}
BENCHMARK(BM_AiStrategyDayAllRegions)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
