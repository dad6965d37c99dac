// A unit's movement figures: how far it moves a minute (Unit::moveRate and its ratio to the class's
// base rate), its fuel use factor (Unit::speedFactor) and its range in hexes (Unit::stepMinutes).
// They follow from the unit's class, its confirmed speed percent, the map's scale and its region's
// technology. Every machine must compute them alike: call under the game's floating-point mode.
#pragma once

namespace vt {

struct Unit;
struct UnitClass;
class World;

// The figures for the speed percent the unit's confirmed order holds. A class of speed 0 gives a
// move rate and speed factor of 0 and leaves the range as it is.
void ComputeMovementFigures(const World& world, Unit& unit, const UnitClass& unitClass);

// A new destination's recomputation: the confirmed speed percent is first taken from the unit's
// speed option (50, 100, 150 or 200; at most 100 for class kind 20), then the figures follow. A unit
// whose class index names no class is left alone.
void RecomputeMovementRate(const World& world, Unit& unit);

}  // namespace vt
