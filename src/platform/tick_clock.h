// The game's millisecond clock: a 32-bit tick count that wraps about every 49.7 days (measure
// intervals by unsigned subtraction, `now - then`, which stays right across the wrap) and a
// sleep. The game reads both through the current clock, which tests replace with a fake.
#pragma once

#include <atomic>
#include <cstdint>

namespace vt {

class TickClock {
public:
    virtual ~TickClock() = default;
    virtual std::uint32_t NowMs() = 0;
    // Sleep(0) gives up the rest of the thread's time slice.
    virtual void SleepMs(std::uint32_t ms) = 0;
};

// Milliseconds of the system's monotonic clock, cut to 32 bits.
class SystemTickClock final : public TickClock {
public:
    std::uint32_t NowMs() override;
    void SleepMs(std::uint32_t ms) override;
};

// A clock that moves only when told to; a sleep advances it at once instead of waiting.
// Safe to share between threads.
class FakeTickClock final : public TickClock {
public:
    explicit FakeTickClock(std::uint32_t startMs = 0) : now_(startMs) {}
    std::uint32_t NowMs() override { return now_.load(); }
    void SleepMs(std::uint32_t ms) override {
        now_.fetch_add(ms);
        sleeps_.fetch_add(1);
    }
    void Set(std::uint32_t ms) { now_.store(ms); }
    void Advance(std::uint32_t ms) { now_.fetch_add(ms); }
    // How many times SleepMs was called.
    std::uint32_t SleepCount() const { return sleeps_.load(); }

private:
    std::atomic<std::uint32_t> now_;
    std::atomic<std::uint32_t> sleeps_{0};
};

// The clock the game uses: a SystemTickClock unless a ScopedTickClockOverride is alive.
TickClock& CurrentTickClock();
inline std::uint32_t TickCountMs() { return CurrentTickClock().NowMs(); }
inline void SleepMs(std::uint32_t ms) { CurrentTickClock().SleepMs(ms); }

// Makes `clock` the current clock for the life of the object; the previous one returns after.
// Overrides nest; `clock` must outlive the override.
class ScopedTickClockOverride {
public:
    explicit ScopedTickClockOverride(TickClock& clock);
    ~ScopedTickClockOverride();
    ScopedTickClockOverride(const ScopedTickClockOverride&) = delete;
    ScopedTickClockOverride& operator=(const ScopedTickClockOverride&) = delete;

private:
    TickClock* previous_;
};

}  // namespace vt
