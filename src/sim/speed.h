// Speed levels: level 0 is the pause, levels 1..6 run the game at the option `speedrateslices:`
// game minutes per real second (twice that with `bspeeddouble:`). Simulation::SpeedLevel and
// Simulation::SetSpeed (sim/speed.cpp) work on these.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

struct Options;

inline constexpr std::int32_t kPauseSpeedLevel = 0;
inline constexpr std::int32_t kFastestSpeedLevel = 6;

// Game minutes per real second at `level` (0..6).
std::int32_t SpeedRateOfLevel(const Options& options, std::int32_t level);

// The chat line that tells the other players of a network game that the speed changed to `level`:
// the phrase "localphrases" 35 with the level's name ("gamespeed" entry `level`) in place of its
// "%s". Empty when the phrase is missing.
std::string SpeedChangeChatText(std::int32_t level);

}  // namespace vt
