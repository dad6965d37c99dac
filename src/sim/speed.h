// Speed levels: level 0 is the pause, levels 1..6 run the game at the option `speedrateslices:`
// game minutes per real second (twice that with `bspeeddouble:`). Simulation::SpeedLevel and
// Simulation::SetSpeed (sim/speed.cpp) work on these.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "world/simulation.h"

namespace vt {

struct Options;

// The rate (Simulation::minutesPerSecond) is changed on the window thread and by the speed
// commands, and read by the simulation thread and the AI workers' pause checks: all of them go
// through these two.
inline std::int32_t MinutesPerSecond(const Simulation& sim) {
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(sim.minutesPerSecond)).load(std::memory_order_relaxed);
}
inline void SetMinutesPerSecond(Simulation& sim, std::int32_t rate) {
    std::atomic_ref<std::int32_t>(sim.minutesPerSecond).store(rate, std::memory_order_relaxed);
}

inline constexpr std::int32_t kPauseSpeedLevel = 0;
inline constexpr std::int32_t kFastestSpeedLevel = 6;

// Game minutes per real second at `level` (0..6).
std::int32_t SpeedRateOfLevel(const Options& options, std::int32_t level);

// The chat line that tells the other players of a network game that the speed changed to `level`:
// the phrase "localphrases" 35 with the level's name ("gamespeed" entry `level`) in place of its
// "%s". Empty when the phrase is missing.
std::string SpeedChangeChatText(std::int32_t level);

}  // namespace vt
