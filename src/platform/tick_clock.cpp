/*
 * Picks the clock behind the game's tick count and sleep. One atomic pointer names the override,
 * and null selects the built-in steady clock. The pointer is loaded on each call, so a swap takes
 * effect at the next read.
 */
#include "platform/tick_clock.h"

#include <chrono>
#include <thread>

namespace vt {

namespace {

SystemTickClock& SystemClock() {
    static SystemTickClock clock;
    return clock;
}

std::atomic<TickClock*>& CurrentClockSlot() {
    static std::atomic<TickClock*> slot{nullptr};
    return slot;
}

}  // namespace

std::uint32_t SystemTickClock::NowMs() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // Keeps the count modulo 2^32: 4294967301 ms becomes 5.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void SystemTickClock::SleepMs(std::uint32_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

TickClock& CurrentTickClock() {
    TickClock* clock = CurrentClockSlot().load(std::memory_order_acquire);
    return clock != nullptr ? *clock : SystemClock();
}

// One exchange saves the old pointer and installs the new; nested overrides must end in reverse
// order.
ScopedTickClockOverride::ScopedTickClockOverride(TickClock& clock)
    : previous_(CurrentClockSlot().exchange(&clock, std::memory_order_acq_rel)) {}

ScopedTickClockOverride::~ScopedTickClockOverride() { CurrentClockSlot().store(previous_, std::memory_order_release); }

}  // namespace vt
