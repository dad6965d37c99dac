// The daily unit upkeep: the frame that walks every region's units once a day, the two targets the
// region's units drift toward, and the statistics every step records for its unit.
#include "units/daily_upkeep.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <xmmintrin.h>

#include "regions/budget.h"
#include "regions/region.h"
#include "units/class_figures.h"
#include "units/hex_chain.h"
#include "units/unit_queue.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kStatistics = kClassStatistics;
static_assert(kStatistics % 4 == 0 && kStatistics * kUnitClassKinds <= kUnitKindStats);  // recorded four at a time
static_assert(kClassStatRecords == kUnitKindStats);
constexpr std::int32_t kCargoByteMax = 255;
constexpr int kProductionEffect = 15;      // tech effect on how fast units are built
constexpr std::uint32_t kWorldOrgBonus = 0x1;  // Region::worldOrgFlags
// Queue 5 of the incomplete set holds the missiles in production, of the reserve set the stocks.
constexpr int kProducedQueues[] = {0, 1, 2, 3, 5};
constexpr int kActiveQueues[] = {0, 1, 2, 3};
constexpr int kReserveQueues[] = {0, 1, 2, 3, 5};

// What a transport's carried units take of its cargo places. A chain is at most as long as there
// are units, which also ends a chain that a damaged file has closed into a loop.
float CarriedCargoLoad(const Unit& transport) {
    float load = 0.0f;
    std::uint32_t visited = 0;
    for (const Unit* carried = transport.firstCarried.get(); carried && visited < kMaxUnitHandleSlots;
         carried = carried->firstCarried.get(), ++visited) {
        if (const UnitClass* c = UnitClassOf(*carried)) load += float(c->cargoWeight) * carried->strength;
    }
    return load;
}

// What the region spends on its forces, softened above 1 so that spending far past the norm buys
// little more.
float SoftenedSpending(float level) { return level > 1.0f ? RootOrZero(level) : level; }

// The morale and efficiency the region's units drift toward: their alert, training and what the
// region spends on them; a human player's units on a harder setting settle lower.
void ComputeUnitTargets(const World& world, Region& region) {
    const RegionState& state = region.confirmedState;
    const float m = SoftenedSpending(state.milspendmaint);
    const float p = SoftenedSpending(state.milspendsalary);
    const float k = region.regionType == kRegionHuman ? 0.3f * float(world.gameSetup.effectiveDifficulty[0]) : 0.6f;
    const bool bonus = region.worldOrgFlags & kWorldOrgBonus;
    const float rootM = RootOrZero(m + 0.01f);
    const float rootP = RootOrZero(p + 0.01f);
    region.unitMoraleTarget =
        (region.alertlevel * 0.5f * GovernmentFactor(region.govtype, kGovFactorAlert) + 0.6f +
         region.moraleResearchTerm * 0.1f + (2.2f - k) + rootM * 1.6f + rootP) *
        0.16666667f;
    if (bonus) region.unitMoraleTarget += 0.12f;
    region.unitEfficiencyTarget = (rootM * 0.8f + rootP * 1.6f + RootOrZero(region.economyFigure1) +
                                   RootOrZero(region.economyFigure2)) *
                                  0.2f;
    if (bonus) region.unitEfficiencyTarget += 0.1f;
}

// A queue's units lie anywhere in the record heap and stand anywhere on the map, so a step would
// wait on memory for its unit, its hex, the rows above and below it (digging in looks at the
// neighbours) and the first unit of the hex's chain (crowding walks it). The walk asks for them
// ahead of the steps: the records and hexes of the units some entries on, and, once the chain heads
// of those have arrived, the first units of the chains of the nearer ones. The hex is the one the
// entry keeps from the unit's last placement, which is where the unit almost always still stands.
constexpr std::uint32_t kReadAheadFar = 8;
constexpr std::uint32_t kReadAheadNear = 4;

// The index of the hex an entry keeps, -1 for none on the map.
std::int64_t EntryHexIndex(const World& world, const UnitQueueEntry& entry) {
    const Hex* hex = world.hexUnitHeads ? HexAt(world, entry.hexX, entry.hexY) : nullptr;
    return hex ? hex - world.hexes : -1;
}

void ReadAhead(const World& world, const UnitQueueEntry* block, std::uint32_t i) {
    const std::uint32_t count = QueueBlockCount(block);
    if (i + kReadAheadFar < count) {
        const UnitQueueEntry& entry = block[i + kReadAheadFar];
        if (const Unit* unit = entry.unit.get()) PrefetchUnitRecord(unit);
        const std::int64_t index = EntryHexIndex(world, entry);
        if (index >= 0) {
            const std::int64_t row = world.mapHeader.width;
            __builtin_prefetch(world.hexes + index);
            if (index >= row) __builtin_prefetch(world.hexes + index - row);
            if (index + row < world.HexCount()) __builtin_prefetch(world.hexes + index + row);
            __builtin_prefetch(world.hexUnitHeads + index);
        }
    }
    if (i + kReadAheadNear < count) {
        const std::int64_t index = EntryHexIndex(world, block[i + kReadAheadNear]);
        if (index >= 0)
            if (const Unit* first = FirstUnitAtHexIndex(world.hexUnitHeads, index)) PrefetchUnitRecord(first);
    }
}

// Walks one queue of the region: the count is read once, the block again for every entry, since a
// step may move units into this queue (and so replace its block) or out of it.
template <class Step>
void WalkQueue(World& world, UnitQueueSet set, int slot, int queue, Step step) {
    const std::uint32_t count = QueueBlockCount(QueueBlock(world, set, slot, queue));
    for (std::uint32_t i = 1; i < count; ++i) {
        UnitQueueEntry* block = QueueBlock(world, set, slot, queue);
        if (block) ReadAhead(world, block, i);
        Unit* unit = block ? block[i].unit.get() : nullptr;
        if (unit) step(*unit);
    }
}

}  // namespace

float UnitProductionFactor(const World& world, const Region& region) {
    float f = 1.0f;
    const std::int32_t defcon = region.confirmedState.defcon;
    if (defcon > 2) f = 1.0f + 0.125f * float(defcon - 2) * GovernmentFactor(region.govtype, kGovFactorUnitProduction);
    return f * world.techEffects[region.slotIndex][kProductionEffect];
}

void World::DailyUnitUpkeep() {
    const int regions = std::min(simulation.regionCount, kRegionSlots - 1);
    for (int r = 1; r <= regions; ++r) {
        Region* region = regionsBySlot[r];
        if (region && region->regionType != kRegionEmpty && region->regionType != kRegionDefunct)
            ComputeUnitTargets(*this, *region);
    }
    // A defunct region's units are still looked after: they may yet pass to another region.
    for (int r = 1; r <= regions; ++r) {
        Region* region = regionsBySlot[r];
        if (!region || region->regionType == kRegionEmpty) continue;
        UnitUpkeepDay day{*this, *region, UnitProductionFactor(*this, *region)};
        for (int queue : kProducedQueues)
            WalkQueue(*this, UnitQueueSet::kIncomplete, r, queue, [&](Unit& unit) { ProduceUnitForDay(day, unit); });
        for (int queue : kActiveQueues)
            WalkQueue(*this, UnitQueueSet::kActive, r, queue, [&](Unit& unit) { ActiveUnitDailyUpkeep(day, unit); });
        for (int queue : kReserveQueues)
            WalkQueue(*this, UnitQueueSet::kReserve, r, queue, [&](Unit& unit) { ReserveUnitDailyUpkeep(day, unit); });
        region->personnelCost = (region->popminreserve * 0.04f + region->personnelInService) * region->gdpc * 2.0f;
    }
    PublishUnitClassStatistics(*this);
}

std::int32_t CargoPlacesFree(const Unit& transport, const UnitClass& c) {
    const float load = transport.carrier.IsNone() ? CarriedCargoLoad(transport) : 0.0f;
    const std::int32_t free = TruncateToInt32(float(c.cargoCapacity) * transport.strength - load);
    return std::min(CargoPlacesPerUnit(c), free);
}

void RecordUnitCargoCapacity(Region& region, const Unit& unit) {
    const UnitClass* c = UnitClassOf(unit);
    if (!c || c->cargoCapacity == 0) return;
    // An overloaded transport has no place free (the byte cannot hold less).
    const auto v = std::uint8_t(std::clamp(CargoPlacesFree(unit, *c), 0, kCargoByteMax));
    const int branch = unit.queueIndex & 3;
    region.cargoCapacityMax[branch] = std::max(region.cargoCapacityMax[branch], v);
    region.cargoCapacityMin[branch] =
        region.cargoCapacityMin[branch] == 0 ? v : std::min(region.cargoCapacityMin[branch], v);
}

namespace {

// What the screens read of the class statistics: the last whole walk's.
float g_publishedStats[kUnitKindStats][4] = {};

}  // namespace

void PublishUnitClassStatistics(World& world) {
    std::lock_guard<std::recursive_mutex> step(world.Lock(WorldLock::SimulationStep));
    std::memcpy(g_publishedStats, world.unitKindStats, sizeof g_publishedStats);
}

void CopyPublishedUnitClassStatistics(World& world, float (&out)[kClassStatRecords][4]) {
    static_assert(sizeof out == sizeof g_publishedStats);
    std::lock_guard<std::recursive_mutex> step(world.Lock(WorldLock::SimulationStep));
    std::memcpy(out, g_publishedStats, sizeof out);
}

void RecordUnitClassStatistics(World& world, const Unit& unit) {
    const UnitClass* c = UnitClassAt(world, unit.classId);
    if (!c || c->kind >= kUnitClassKinds) return;
    alignas(16) float values[kStatistics];
    for (int s = 0; s < kStatistics; ++s) values[s] = ClassStatisticValue(world, s, *c, unit.strength);
    // Four statistics at a time, each lane with the same operations, in the same order, as its
    // statistic on its own: the first unit of a kind sets count 1 and its value as mean, maximum and
    // minimum; a later one raises the count and moves the mean, maximum and minimum.
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    for (int s = 0; s < kStatistics; s += 4) {
        float* entries[4];  // count, mean, max, min
        for (int k = 0; k < 4; ++k) entries[k] = world.unitKindStats[(s + k) * kUnitClassKinds + c->kind];
        __m128 count = _mm_loadu_ps(entries[0]);
        __m128 mean = _mm_loadu_ps(entries[1]);
        __m128 top = _mm_loadu_ps(entries[2]);
        __m128 bottom = _mm_loadu_ps(entries[3]);
        _MM_TRANSPOSE4_PS(count, mean, top, bottom);
        const __m128 v = _mm_load_ps(values + s);
        const __m128 first = _mm_cmpeq_ps(count, zero);
        const auto firstOr = [&](__m128 later) { return _mm_or_ps(_mm_and_ps(first, v), _mm_andnot_ps(first, later)); };
        const __m128 counted = _mm_add_ps(count, one);  // 1 for the first
        mean = firstOr(_mm_div_ps(_mm_add_ps(_mm_mul_ps(mean, count), v), counted));
        top = firstOr(_mm_max_ps(v, top));           // std::max(top, v): top unless v is greater
        bottom = firstOr(_mm_min_ps(v, bottom));     // std::min(bottom, v): v only when it is less
        count = counted;
        _MM_TRANSPOSE4_PS(count, mean, top, bottom);
        _mm_storeu_ps(entries[0], count);
        _mm_storeu_ps(entries[1], mean);
        _mm_storeu_ps(entries[2], top);
        _mm_storeu_ps(entries[3], bottom);
    }
}

}  // namespace vt
