// The minute updates of the special queues: facilities, carried units, missile stocks and reserve
// units. They share one frame (units/auxiliary/auxiliary_frame.cpp): the idle flag, the countdowns,
// the next delay handed back to the queue entry and the order-copy synchronisation. The facility's
// update runs its sections in order; this header gives the values they share and the sections'
// entries.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Region;
struct Unit;
struct UnitClass;
class World;

// What the facility's update works out once and its sections read.
struct FacilityUpdateContext {
    Unit* unit = nullptr;
    const UnitClass* unitClass = nullptr;
    Region* owner = nullptr;
    Hex* hex = nullptr;                 // the facility's hex
    std::int32_t minutes = 0;           // minutes since the last update (1..255)
    std::int32_t supplyLevel = 0;       // the hex's spread level less one (supply, cargo, sensors)
    bool wasIdle = false;               // the idle flag was set on entry
    // The engagement section's ranges (against army, air, navy, submarines) and the longest.
    float ranges[4] = {};
    float longestRange = 0.0f;
};

// ---- The engagement section (units/auxiliary/battery_guns.cpp) ----
// Runs when the engagement countdown is 0: the gates, the attack on an enemy on the own or a
// neighbouring hex, the held-target step, then, for a facility reaching a hex or more, the
// long-range search; every path ends with the section's end or the recovery of disorder.
void RunFacilityEngagement(World& world, FacilityUpdateContext& context);

// ---- The long-range search and its result (units/auxiliary/facility_targets.cpp) ----
// The search over the regions at war and the intruding regions, the choice of the best target and
// what the facility keeps of it (its held target, or the drop of an old one).
void RunFacilityTargetSearch(World& world, FacilityUpdateContext& context);
// The end of the engagement section: the idle flag cleared when the facility fired or holds a
// target, then the recovery of disorder.
void FinishFacilityEngagement(World& world, FacilityUpdateContext& context);
// The recovery of disorder that closes every engagement section: the disorder falls, the combat
// values are worked out again and the combat context is to be rebuilt.
void RecoverFacilityDisorder(Unit& facility);

}  // namespace vt
