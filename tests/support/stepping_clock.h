// A tick clock for runs of the program's start-up in tests: every reading is a millisecond later
// and a sleep moves it on, so the splash's timed pumps and other waits end without real waiting.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/tick_clock.h"

namespace vt::test {

class SteppingClock final : public TickClock {
public:
    std::uint32_t NowMs() override { return now_.fetch_add(1) + 1; }
    void SleepMs(std::uint32_t ms) override { now_.fetch_add(ms); }

private:
    std::atomic<std::uint32_t> now_{1000};
};

}  // namespace vt::test
