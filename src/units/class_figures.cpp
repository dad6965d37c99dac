/*
 * Answers by number what a unit class shows, from the class's own data and, for ranges, the
 * world's hex size, spotting table and rules. ShownStatisticOfKind gives the statistic id that a
 * military class shows in one of its places, and ClassStatisticValue turns such an id into a
 * figure for one class and strength. BaseFacilityClassIndex and LocalClassCounter stand apart from
 * that path: one maps complex-kind bits to a fixed class, the other reads live counters. Ids,
 * kinds and places outside the tables get 0 or -1 instead of a read past an array.
 */
#include "units/class_figures.h"

#include <atomic>
#include <initializer_list>

#include "regions/region.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/game_setup.h"
#include "world/spotting_range.h"
#include "world/world.h"

namespace vt {

namespace {

// The statistic ids each military class shows, by kind 0..21.
constexpr std::int8_t kShownStatisticIds[kUnitClassKinds][kShownStatistics] = {
    {8, 9, 16, 20}, {5, 9, 3, 2},   {8, 9, 17, 19}, {9, 17, 3, 2},  {8, 9, 14, 34}, {5, 11, 12, 13},
    {5, 29, 3, 2},  {8, 9, 15, 29}, {10, 8, 9, 14}, {5, 11, 12, 34}, {8, 9, 12, 34}, {8, 9, 12, 34},
    {8, 9, 3, 34},  {5, 34, 3, 2},  {5, 29, 3, 2},  {5, 14, 15, 34}, {5, 32, 3, 2},  {5, 14, 15, 34},
    {5, 14, 15, 34}, {5, 28, 3, 2}, {5, 29, 3, 2},  {0, 0, 0, 0},
};

// The base facility classes, by complex-kind bit from the highest.
constexpr std::uint32_t kBaseFacilityClasses[4] = {21002, 21003, 21006, 21004};

// The entries are not checked here, so a caller's list must stay within 0..8.
int SumOf(const std::uint16_t (&values)[9], std::initializer_list<int> entries) {
    int sum = 0;
    for (int e : entries) sum += values[e];
    return sum;
}

}  // namespace

float ClassStatisticValue(const World& world, int s, const UnitClass& c, float strength) {
    const std::uint16_t(&a)[9] = c.attackValues;
    const std::uint32_t rules = world.gameSetup.ruleFlags;
    switch (s) {
        case 2: return float(c.speed);
        case 3: {
            float v = c.range;
            if ((c.classFlags & UnitClass::ClassFlag::missile) && !(rules & GameSetup::RuleFlag::nomisrangemult) &&
                v < 1000.0f) {
                // The factor falls in a straight line from h at range 0 to 1 at range 1000, where
                // it meets the unscaled longer ranges. With h = 2 a range of 100 becomes 100 * (2
                // - 0.1) = 190.
                const float h = world.simulation.hexSize[0];
                v = v * (h - (h - 1.0f) * v * 0.001f);
            }
            return v;
        }
        case 5: {
            // The class's first sensor names a row of the spotting table, a value of the data.
            const float v = c.sensors[0] < kSpottingRecords ? world.spottingRecords[c.sensors[0]].range : 0.0f;
            return ScaledSpottingRange(v, world.simulation, rules);
        }
        case 28: return float(c.cargoCapacity) * strength;
        case 29: return c.liftCapacity * strength;
        case 32: return float(c.aircraftCapacity);
        case 34: return float(CargoPlacesPerUnit(c));
        // The total picks the attack values that count for the military class; {1, 0, 8} adds the
        // figures of ids 9, 8 and 16. Kinds 6, 14 and 20 give their lift instead, as id 29 does.
        case 35:
            switch (c.kind) {
                case 0: case 1: case 2: case 3: case 4: case 7: return float(SumOf(a, {1, 0, 8}));
                case 5: case 9: case 21: return float(SumOf(a, {4, 3, 5}));
                case 8: case 10: case 12: return float(SumOf(a, {1, 0, 8, 2, 6}));
                case 11: return float(SumOf(a, {1, 0, 8, 2, 6, 3, 4}));
                case 13: case 15: case 16: case 17: case 18: case 19: return float(SumOf(a, {6, 3, 7}));
                case 6: case 14: case 20: return c.liftCapacity * strength;
                default: return 0.0f;
            }
        case 36: return float(SumOf(a, {1, 0, 8}));
        case 37: return float(SumOf(a, {4, 3, 5}));
        case 38: return float(SumOf(a, {7, 6}));
        default:
            if (s >= 8 && s <= 16) return float(a[s - 8]);
            if (s >= 17 && s <= 20) return float(c.defenceValues[s - 17]);
            return 0.0f;
    }
}

int ShownStatisticOfKind(int kind, int place) {
    // -1 stays distinct from id 0, which kind 21 holds in its four places and which has the value
    // 0.
    if (kind < 0 || kind >= kUnitClassKinds || place < 0 || place >= kShownStatistics) return -1;
    return kShownStatisticIds[kind][place];
}

std::uint32_t BaseFacilityClassIndex(const UnitClass& c) {
    // The highest set bit wins: complexKinds 0x6 has bits 2 and 1 and gives 21006, not 21003.
    for (int bit = 3; bit >= 0; --bit)
        if (c.complexKinds & (1u << bit)) return kBaseFacilityClasses[bit];
    return 0;
}

std::uint16_t LocalClassCounter(const UnitClass& c, int k) {
    const std::uint16_t* counters[4] = {&c.localInProduction, &c.localOrdered, &c.localActive, &c.localReserve};
    if (k < 0 || k >= 4) return 0;
    // atomic_ref needs a non-const object, hence the cast; nothing is written. Relaxed order keeps
    // one counter whole but promises no consistency between two counters read in turn.
    return std::atomic_ref<std::uint16_t>(const_cast<std::uint16_t&>(*counters[k])).load(std::memory_order_relaxed);
}

}  // namespace vt
