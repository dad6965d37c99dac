// The daily unit upkeep: once a game day World::DailyUnitUpkeep walks every region's units in
// production, active and in reserve, in queue order, and hands each to its step below. The steps
// share the region's figures of the day through UnitUpkeepDay.
#pragma once

#include <cstdint>

namespace vt {

class World;
struct Region;
struct Unit;
struct UnitClass;

// One region's day, as the walk hands it to the step of each of its units.
struct UnitUpkeepDay {
    World& world;
    Region& region;
    // How fast the region builds today (its DEFCON, government and technology).
    float productionFactor = 1.0f;
};

// How fast the region builds today: faster the nearer its DEFCON is to war (as far as its form of
// government lets it), times its technology's production multiplier.
float UnitProductionFactor(const World& world, const Region& region);

// A unit in production (queues 0 to 3 and 5 of the incomplete set) gets its day of building.
void ProduceUnitForDay(UnitUpkeepDay& day, Unit& unit);
// An active unit (queues 0 to 3 of the active set) costs its upkeep and drifts; garrisons are
// absorbed into their complexes and army units dig in.
void ActiveUnitDailyUpkeep(UnitUpkeepDay& day, Unit& unit);
// A reserve unit (queues 0 to 3 and 5 of the reserve set) costs its reduced upkeep, drifts and
// follows its training programme.
void ReserveUnitDailyUpkeep(UnitUpkeepDay& day, Unit& unit);

// The day's figure of missile strength that a missile of the class adds to in its region: active
// or in reserve (`reserve`), by the class's missile kind, in the second set for classes carried by
// carrier mask 0x10.
std::int32_t& DayMissileStrength(Region& region, const UnitClass& unitClass, bool reserve);

// The statistics each step records for its unit: the free cargo capacity of the unit's branch
// (every set) ...
void RecordUnitCargoCapacity(Region& region, const Unit& unit);
// The cargo places a transport of the class can still give one more unit: the places its class
// offers per unit of strength (CargoPlacesPerUnit) or, when fewer, what its strength leaves free
// of the units it carries (nothing counted aboard a transport that is itself carried). Negative
// when overloaded.
std::int32_t CargoPlacesFree(const Unit& transport, const UnitClass& transportClass);
// ... and the day's class statistics of World::unitKindStats (active and reserve units).
void RecordUnitClassStatistics(World& world, const Unit& unit);
// Hands the statistics every unit has been recorded in to the screens: copied whole under the
// simulation-step lock into the table the screens read, once the day's walk (or a load) has
// recorded every unit. The screens never read World::unitKindStats while the walk fills it.
void PublishUnitClassStatistics(World& world);
// The statistics as the last whole walk published them ({count, mean, maximum, minimum} per
// statistic and military class), copied under the simulation-step lock.
inline constexpr int kClassStatRecords = 22 * 40;  // per statistic (40) and military class (22)
void CopyPublishedUnitClassStatistics(World& world, float (&out)[kClassStatRecords][4]);

}  // namespace vt
