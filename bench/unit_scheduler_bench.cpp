// One minute of the unit scheduler (World::RunUnitScheduler) over 20,000 queued units of 220
// regions: army, air and navy units, facilities, reserve units and missiles in stock. Each unit's
// minute update is a stand-in that only leaves the unit's next delay (1 to 60 minutes, fixed per
// unit: up to 60 or up to 600 minutes), so most units wait in any minute and the figure is mostly
// the scheduler's own walk.
//
// Each iteration is one game minute, the day's minutes counting down as on the simulation thread.
// Counters: us_per_minute; due_per_minute (updates called); allocs_per_minute (malloc, calloc and
// realloc calls while the minutes run; not counted in sanitizer builds).
//
// FullSizeUnitMinute runs the real minute updates on the full-size world of make-big-world (about
// 20,000 units and bases: two blocs at war, the rest of the world at peace with units of every
// category; facilities with sensors, missile batteries with stores, missile cruisers with their
// missiles loaded from stock before the first day, reserve units and missile stocks) after its
// first day has run: the scheduler's minute with the simulation's minute counter moving on, the
// hex pass and the daily sequence left out. Counters as above, with us_per_update (the minute's
// time over the updates called) and peak_rss_MiB; then, for each routine (main, and the special
// queues' facility, carried, reserve and stock), <routine>_us_per_minute, _due_per_minute and
// _allocs_per_minute (the timing of each call adds a little to the total); and what the special
// queues hold (facilities, sensor_sites, launchers, carried_units, carried_missiles,
// missiles_loaded_at_start, reserve_units, missile_stocks).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench_support.h"
#include "regions/region.h"
#include "sim_runner.h"
#include "sim/simulation_thread.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "units/unit_class.h"
#include "units/unit_rows.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {
namespace {

using bench::g_allocations;

constexpr int kRegions = 220;
constexpr int kUnits = 20000;

class DelayOnlyUpdates final : public UnitUpdateServices {
public:
    explicit DelayOnlyUpdates(std::uint16_t longest) : longest_(longest) {}
    std::uint64_t calls = 0;
    void MinuteUpdate(Unit& u, std::int32_t) override { Rest(u); }
    void MinuteUpdateCarried(Unit& u, std::int32_t) override { Rest(u); }
    void MinuteUpdateFacility(Unit& u, std::int32_t) override { Rest(u); }
    void MinuteUpdateReserve(Unit& u, std::int32_t) override { Rest(u); }
    void MinuteUpdateReserveMissile(Unit& u, std::int32_t) override { Rest(u); }

private:
    std::uint16_t longest_;
    void Rest(Unit& u) {
        ++calls;
        if (UnitQueueEntry* entry = QueueEntryOf(TheWorld(), u)) {
            entry->delay = std::uint16_t(1 + (u.unitId * 7919u) % longest_);
            entry->elapsed = 0;
        }
    }
};

void BuildQueuedWorld(World& world) {
    world.Reset();
    for (int slot = 1; slot <= kRegions; ++slot) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        world.regionsByIndex[slot] = region;
        world.regionsBySlot[slot] = region;
    }
    world.simulation.regionCount = kRegions;
    for (int i = 0; i < kUnits; ++i) {
        Unit* unit = NewRecord<Unit>();
        unit->unitId = 0x800000u | std::uint32_t(i + 1);
        unit->ownerSlot = std::uint8_t(1 + i % kRegions);
        unit->classId = 1;
        switch (i % 10) {
        case 7: unit->unitFlags |= kUnitFacility; break;
        case 8: unit->confirmedOrder.orderState = kOrderStateInactive; break;
        case 9:
            unit->unitFlags |= kUnitMissile;
            unit->confirmedOrder.orderState = kOrderStateInactive;
            break;
        default: unit->queueIndex = std::uint8_t(i % 3); break;
        }
        world.units.PushBack(unit);
        QueueUnitByState(world, *unit);
    }
}

// state.range(0): the longest delay a unit leaves.
void BM_UnitSchedulerMinute(benchmark::State& state) {
    World& world = TheWorld();
    BuildQueuedWorld(world);
    DelayOnlyUpdates updates(std::uint16_t(state.range(0)));
    ScopedUnitUpdateServices use(updates);
    // A first pass leaves every unit its delay; the minutes measured are the steady state.
    std::int32_t left = kMinutesPerDay;
    world.RunUnitScheduler(left--);
    updates.calls = 0;
    std::chrono::steady_clock::duration elapsed{};
#if VT_COUNT_ALLOCATIONS
    g_allocations.store(0);
#endif
    for (auto _ : state) {
        if (left <= 0) left = kMinutesPerDay;
        {
            const bench::MeasuredStretch stretch(elapsed);
            world.RunUnitScheduler(left);
        }
        --left;
    }
    const double minutes = double(state.iterations());
    state.counters["us_per_minute"] = std::chrono::duration<double, std::micro>(elapsed).count() / minutes;
    state.counters["due_per_minute"] = double(updates.calls) / minutes;
#if VT_COUNT_ALLOCATIONS
    state.counters["allocs_per_minute"] = double(g_allocations.load()) / minutes;
#endif
    world.Reset();
}
BENCHMARK(BM_UnitSchedulerMinute)->Unit(benchmark::kMicrosecond)->Iterations(5000)->Arg(60)->Arg(600);

// The real updates, counted and timed by routine: the main update and the four routines of the
// special queues.
enum Routine { kMainUpdate, kFacilityUpdate, kCarriedUpdate, kReserveUpdate, kStockUpdate, kRoutines };
constexpr const char* kRoutineNames[kRoutines] = {"main", "facility", "carried", "reserve", "stock"};

class CountedUpdates final : public UnitUpdateServices {
public:
    std::uint64_t calls[kRoutines] = {};
    std::chrono::steady_clock::duration time[kRoutines] = {};
    std::uint64_t allocations[kRoutines] = {};

    std::uint64_t TotalCalls() const {
        std::uint64_t total = 0;
        for (const std::uint64_t n : calls) total += n;
        return total;
    }

    void MinuteUpdate(Unit& u, std::int32_t m) override {
        Timed(kMainUpdate, [&] { UnitUpdateServices::MinuteUpdate(u, m); });
    }
    void MinuteUpdateCarried(Unit& u, std::int32_t m) override {
        Timed(kCarriedUpdate, [&] { UnitUpdateServices::MinuteUpdateCarried(u, m); });
    }
    void MinuteUpdateFacility(Unit& u, std::int32_t m) override {
        Timed(kFacilityUpdate, [&] { UnitUpdateServices::MinuteUpdateFacility(u, m); });
    }
    void MinuteUpdateReserve(Unit& u, std::int32_t m) override {
        Timed(kReserveUpdate, [&] { UnitUpdateServices::MinuteUpdateReserve(u, m); });
    }
    void MinuteUpdateReserveMissile(Unit& u, std::int32_t m) override {
        Timed(kStockUpdate, [&] { UnitUpdateServices::MinuteUpdateReserveMissile(u, m); });
    }

private:
    template <class Update>
    void Timed(Routine routine, Update update) {
        const std::uint64_t allocationsBefore = g_allocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        update();
        time[routine] += std::chrono::steady_clock::now() - start;
        allocations[routine] += g_allocations.load(std::memory_order_relaxed) - allocationsBefore;
        ++calls[routine];
    }
};

// What the special queues of the world hold: live facilities, units and missiles aboard a
// carrier, reserve units and missile stocks.
struct SpecialUnits {
    std::int32_t facilities = 0, withSensors = 0, launchers = 0;
    std::int32_t carried = 0, carriedMissiles = 0;
    std::int32_t reserveUnits = 0, stocks = 0;
};

SpecialUnits CountSpecialUnits(World& world) {
    SpecialUnits n;
    for (const Unit* unit : world.units) {
        if (IsDestroyed(*unit) || unit->classId == 0 || !QueueEntryOf(world, *unit)) continue;
        const UnitClass* unitClass = UnitClassOf(*unit);
        const bool missile = (unit->unitFlags & kUnitMissile) != 0;
        if (unit->unitFlags & kUnitFacility) {
            ++n.facilities;
            n.withSensors += unitClass && unitClass->sensors[0] != 0;
            n.launchers += unitClass && unitClass->cargoCapacity != 0;
        } else if (IsCarried(*unit)) {
            ++n.carried;
            n.carriedMissiles += missile;
        } else if (!IsActive(*unit)) {
            ++(missile ? n.stocks : n.reserveUnits);
        }
    }
    return n;
}

void BM_FullSizeUnitMinute(benchmark::State& state) {
    static std::int32_t missilesLoaded = 0;
    if (!bench::FullSizeWorldReady(state, [] {
            sim_tool::PlayBuiltWorld();
            missilesLoaded = big_world::LoadMissileCarriers(TheWorld());
            sim_tool::RunWholeDays(1);  // every unit has had its first update and left a delay
        }))
        return;
    World& world = TheWorld();
    CountedUpdates updates;
    ScopedUnitUpdateServices use(updates);
    std::int32_t left = kMinutesPerDay;
    std::chrono::steady_clock::duration elapsed{};
#if VT_COUNT_ALLOCATIONS
    g_allocations.store(0);
#endif
    for (auto _ : state) {
        if (left <= 0) left = kMinutesPerDay;
        {
            const bench::MeasuredStretch stretch(elapsed);
            world.RunUnitScheduler(left);
        }
        ++world.simulation.minute;
        --left;
    }
    const double minutes = double(state.iterations());
    const double us = std::chrono::duration<double, std::micro>(elapsed).count();
    const std::uint64_t calls = updates.TotalCalls();
    state.counters["us_per_minute"] = us / minutes;
    state.counters["due_per_minute"] = double(calls) / minutes;
    state.counters["us_per_update"] = calls ? us / double(calls) : 0.0;
    for (int r = 0; r < kRoutines; ++r) {
        const std::string name = kRoutineNames[r];
        state.counters[name + "_us_per_minute"] =
            std::chrono::duration<double, std::micro>(updates.time[r]).count() / minutes;
        state.counters[name + "_due_per_minute"] = double(updates.calls[r]) / minutes;
#if VT_COUNT_ALLOCATIONS
        state.counters[name + "_allocs_per_minute"] = double(updates.allocations[r]) / minutes;
#endif
    }
    state.counters["units"] = double(world.units.Count());
    const SpecialUnits special = CountSpecialUnits(world);
    state.counters["facilities"] = special.facilities;
    state.counters["sensor_sites"] = special.withSensors;
    state.counters["launchers"] = special.launchers;
    state.counters["carried_units"] = special.carried;
    state.counters["carried_missiles"] = special.carriedMissiles;
    state.counters["missiles_loaded_at_start"] = missilesLoaded;
    state.counters["reserve_units"] = special.reserveUnits;
    state.counters["missile_stocks"] = special.stocks;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
#if VT_COUNT_ALLOCATIONS
    state.counters["allocs_per_minute"] = double(g_allocations.load()) / minutes;
#endif
}
BENCHMARK(BM_FullSizeUnitMinute)->Unit(benchmark::kMicrosecond)->Iterations(1440);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
