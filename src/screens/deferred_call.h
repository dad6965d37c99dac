// Work a screen cannot finish in the call that starts it (an auto-hide panel watching the pointer
// until it may slide away) waits in the interface's deferred-call queue and is polled on the
// window thread after every frame and on every tick of the game timer, until the screen says it
// is done (HapScreen::OnDeferredTask).
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

class HapScreen;

// The task code of an auto-hide panel, the one task screens defer.
inline constexpr std::int32_t kAutoHideTask = 10;

// One queued call; the queue owns it. The screen is held as an interface word, so a screen freed
// while its call waits is never called.
struct DeferredCall : ListNode {
    std::uint32_t target;  // interface word of the HapScreen, 0 none
    std::int32_t code;
    std::uint32_t done;    // the screen's last answer: 0 call again, else finished

    HapScreen* Target() const;
};

}  // namespace vt
