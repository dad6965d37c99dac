// What a unit class shows and records by number: its statistic of a statistic id (the figures the
// design panels compare within a military class and the day's unit walk records per kind), the
// statistic ids each military class shows first, the base facility a facility class needs, and the
// local region's run-time counters of the class.
#pragma once

#include <cstdint>

namespace vt {

class World;
struct UnitClass;

// Statistic ids 0..39; World::unitKindStats holds one record per (statistic, military class).
inline constexpr int kClassStatistics = 40;
// The statistic ids a military class shows in its four places.
inline constexpr int kShownStatistics = 4;

// Statistic `stat` of the class for a unit of `strength` (a unit's own strength, or the class's
// default size when no unit is meant: DefaultUnitSize): speed, ranges, attack and defence values,
// carrying room and the sums of attack values by kind. 0 for an id without a figure.
float ClassStatisticValue(const World& world, int stat, const UnitClass& unitClass, float strength);

// Statistic id `place` (0..3) of military class `kind`, or -1 for a kind or place outside the table.
int ShownStatisticOfKind(int kind, int place);

// The index of the fixed class whose facility a facility class needs (its complex-kind bits, d92):
// bit 3 class 21004, bit 2 class 21006, bit 1 class 21003, bit 0 class 21002; 0 for none.
std::uint32_t BaseFacilityClassIndex(const UnitClass& unitClass);

// Run-time counter k (0 in production, 1 ordered, 2 active, 3 in reserve) of the local region's
// units of the class; the simulation thread changes them while the screens show them, so each is
// read whole. 0 for k outside 0..3.
std::uint16_t LocalClassCounter(const UnitClass& unitClass, int k);

}  // namespace vt
