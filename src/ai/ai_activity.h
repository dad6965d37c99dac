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
    std::int64_t builds = 0;        // units ordered at producing facilities (CMD_CREATE_UNIT)
    std::int64_t missiles = 0;      // missiles ordered for the stock (units of CMD_CREATE_UNITS)
    std::int64_t designs = 0;       // unit designs whose research was started
    std::int64_t techs = 0;         // techs whose research was started
};

}  // namespace vt
