// A unit's movement figures: how far it moves a minute (Unit::moveRate and its ratio to the class's
// base rate), its fuel use factor (Unit::speedFactor) and its range in hexes (Unit::stepMinutes).
// They follow from the unit's class, its confirmed speed percent, the map's scale and its region's
// technology. Every machine must compute them alike: call under the game's floating-point mode.
#pragma once

#include <cstdint>

namespace vt {

struct Unit;
struct UnitClass;
struct UnitOrder;
class World;

// Unit::SetSpeed (units/unit.h) is the routine the game calls: it sets the percent and then runs this.
//
// The figures for the speed percent the unit's confirmed order holds, which is first brought within
// what the class allows (0 becomes 100, at most 200, at most 100 for class kind 20). A class of
// speed 0 gives a move rate and speed factor of 0 and leaves the percent and the range as they are.
void ComputeMovementFigures(const World& world, Unit& unit, const UnitClass& unitClass);

// The figures of an aircraft in an air attack: half speed (the percent becomes 50) with the attack's
// fuel use. The unit must already carry its air-engagement flag (0x80000).
void ComputeAirCombatFigures(const World& world, Unit& unit, const UnitClass& unitClass);

// The unit's range in hexes on what it carries (Unit::stepMinutes), with its current fuel use
// factor: 0 for a unit without strength that is no missile, the larger side of the map for a class
// that spends nothing. An army class spends its region's fuel effect; a short-range missile class
// (below 1000, unless the rule nomisrangemult is on) spends faster on large hexes. A new unit's
// range (`armyMissilesUseFuelEffect`) also charges the fuel effect to an army missile class that
// the short-range rule leaves alone.
std::int32_t RangeInHexes(const World& world, const Unit& unit, const UnitClass& unitClass,
                          bool armyMissilesUseFuelEffect);

// The class's fuel consumption as the unit spends it: a short-range missile class (below 1000,
// unless the rule nomisrangemult is on) spends faster on large hexes, an army class (an army
// missile class only with `armyMissilesUseFuelEffect`) by its region's fuel effect.
float AdjustedFuelConsumption(const World& world, const Unit& unit, const UnitClass& unitClass,
                              bool armyMissilesUseFuelEffect);
// The factor by which a short-range missile class's range shrinks on large hexes:
// h - range x 0.001 x (h - 1), h the simulation's hex size, for a missile class whose range is
// below 1000 while the rule nomisrangemult is off; 1 for any other class.
float MissileRangeStretch(const World& world, const UnitClass& unitClass);
// The percent the speed option (option 0) stands for: 50, 100, 150 or 200.
std::uint8_t SpeedPercentOfOption(const UnitOrder& order);

}  // namespace vt
