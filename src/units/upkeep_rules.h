// What the daily upkeep of active and reserve units has in common: the day's cost of a unit, the
// drift of its ratings toward its region's targets and the counts the screens and the computer
// players read (units/active_upkeep.cpp, units/reserve_upkeep.cpp).
#pragma once

#include <cstdint>

#include "world/theatre.h"

namespace vt {

struct Hex;
struct Region;
struct TrainingProgramme;
struct UnitOrder;
struct Unit;
struct UnitClass;
class World;

// Bits of UnitOrder::missionFlags.
inline constexpr std::uint32_t kMissionTraining = 0x1000000;   // a reserve unit in training
inline constexpr std::uint32_t kMissionTransport = 0x80000000u;

// The special mission a covert unit's order runs: the mission words 50 to 69 name the first twenty
// rows of the training table, whose cost per strength is what the mission costs a day and what the
// unit holds of its region's special points; any other word reads row 0.
const TrainingProgramme& SpecialMissionOf(const World& world, const UnitOrder& order);

// The unit's class, whose counters of the local region's units the upkeep raises; null for a unit
// without one.
UnitClass* CountedClassOf(World& world, const Unit& unit);

// The unit's upkeep for the day (the weighted cost of its class at its owner's prices, by its
// strength and repair).
float UnitDayUpkeep(const World& world, const Region& owner, const Unit& unit, const UnitClass& unitClass);

// A day's drift of morale and efficiency toward the region's targets: morale goes 15 % of the way
// (to a target raised by the owner's morale technology), efficiency a sixth.
void DriftTowardTargets(const World& world, const Region& owner, Unit& unit);

// The statistics of an active or reserve unit: its branch's free cargo places and its kind's
// class statistics.
void RecordUnitStatistics(World& world, Region& region, const Unit& unit);

// Whether `region` is the one this machine's player leads; its units alone fill the class and
// theatre counters of the screens.
bool IsLocalRegion(const World& world, const Region& region);

// The local region's unit counted in its theatre and theatre area, in `group` at movement type
// `type`.
void CountInTheatre(World& world, const Hex& hex, UnitCountGroup group, int type);

// The hex's owner has units in the hex's theatre area today (shared by every machine).
void MarkAreaUnitsPresent(World& world, const Hex& hex);

}  // namespace vt
