// What each region's AI did, counted on the machine that runs it for the headless runner's
// summary. Machine-local and off the world hash; each slot's counts are written by its own worker
// only (the runner reads them after the workers have stepped).
#pragma once

#include <cstdint>

namespace vt {

struct AiActivityCounts {
    std::int64_t cycles = 0;        // daily cycles completed
    std::int64_t eventsTaken = 0;   // events taken from the inbox
    std::int64_t answered = 0;      // responses that passed the bars and looked for units
    std::int64_t missions = 0;      // unit missions posted (transport deliveries included)
    std::int64_t followups = 0;     // follow-up events made by a first long-range order
    std::int64_t struck = 0;        // units struck out of the unit lists
};

}  // namespace vt
