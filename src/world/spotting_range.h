// The reach of a SPOTTING row in map distance units. Short sensors are stretched by the map's hex
// size so that they keep a useful reach on maps of any scale; the game rule norangemult: turns the
// stretch off. Every reader of a spotting row (class statistics, visibility, sighting and sensor
// sweeps) takes its range through here.
#pragma once

#include <cstdint>

#include "world/game_setup.h"
#include "world/simulation.h"

namespace vt {

// Rows at or beyond this reach are taken as they stand.
inline constexpr float kLongestStretchedSpotRange = 200.0f;

// `range` as the game uses it under the rule flags of the setup (GameSetup::ruleFlags): below 200
// it becomes (k - (k - 1) x range x 0.005) x range + c, with k the hex size (the second hex-size
// float of the Simulation) and c its third float.
inline float ScaledSpottingRange(float range, const Simulation& sim, std::uint32_t ruleFlags) {
    if ((ruleFlags & GameSetup::RuleFlag::norangemult) || !(range < kLongestStretchedSpotRange)) return range;
    const float k = sim.hexSize[1];
    return (k - (k - 1.0f) * range * 0.005f) * range + sim.hexSize[2];
}

}  // namespace vt
