// Which of the two copies of changeable state a routine reads or writes. Regions and units keep
// their changeable state twice: the pending copy shows this machine's own choices at once, the
// confirmed copy changes only when a command executes, identically on every machine.
#pragma once

#include <cstdint>

namespace vt {

enum class StateCopy : std::uint8_t { kPending = 0, kConfirmed = 1 };

// The game's routines pass the copy as a flag word: 0 pending, anything else confirmed.
constexpr StateCopy StateCopyFromFlag(std::uint32_t confirmedFlag) {
    return confirmedFlag ? StateCopy::kConfirmed : StateCopy::kPending;
}

}  // namespace vt
