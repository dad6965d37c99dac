// What the minute updates of the reserve (reserve units and missile stocks) share: the orders that
// ask for disbanding, the transport mission that sends a unit or missiles to the region's holding
// unit, and the holding unit itself.
#pragma once

#include <cstdint>

namespace vt {

struct Unit;
class World;

// UnitOrder::missionFlags: disband (with the unit's value paid back, or without), and the
// transport mission to the holding unit.
inline constexpr std::uint32_t kMissionDisbandPaid = 0x10000000;
inline constexpr std::uint32_t kMissionDisband = 0x8000000;
inline constexpr std::uint32_t kMissionToHoldingUnit = 0x80000000u;

// The unit of class 0 that collects what a region sends to its holding area, or null.
Unit* HoldingUnitOf(const World& world, std::uint8_t slot);

// A disbanding was asked for: the unit is disbanded (its value paid back when asked) and true is
// returned; the update ends there without a next delay.
bool DisbandIfAsked(Unit& unit);

}  // namespace vt
