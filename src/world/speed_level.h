// The level a pause resumes (Simulation::speedLevel). The simulation thread writes it at a turn's
// end, the speed command and the network game's speed change write it, and the speed button's
// refresh on the window thread raises a level of 0 to 1: every access goes through these two, as
// one atomic byte, so that none is a data race and the record stays a plain one.
#pragma once

#include <atomic>
#include <cstdint>

#include "world/simulation.h"

namespace vt {

inline std::uint8_t ResumeSpeedLevel(const Simulation& sim) {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(sim.speedLevel)).load(std::memory_order_relaxed);
}

inline void SetResumeSpeedLevel(Simulation& sim, std::uint8_t level) {
    std::atomic_ref<std::uint8_t>(sim.speedLevel).store(level, std::memory_order_relaxed);
}

}  // namespace vt
