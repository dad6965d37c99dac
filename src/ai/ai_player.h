// The computer players: one worker thread per region slot, which rebuilds its region's unit lists
// and then runs the region's decisions while the game runs.
#pragma once

#include <cstdint>

namespace vt {

struct AiPlayer {
    // The worker of region slot `slot`; leaves when the AI workers' quit event is set. Returns its
    // exit code.
    static std::int32_t ThreadProc(std::uint32_t slot);
};

}  // namespace vt
