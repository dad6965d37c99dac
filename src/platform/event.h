// A manual-reset event: once set it stays set, releasing every waiter, until it is reset. The
// game's threads wait on a pair of them at once (quit, run), which WaitAny provides.
// Timeouts are real time (the steady clock), not the game's tick clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vt {

inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;

enum class WaitOutcome : std::uint8_t { kFirst, kSecond, kTimeout };

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
    // Nobody may be waiting on the event when it is destroyed.
    ~ManualResetEvent() = default;
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // True when the event is set, false when `timeoutMs` passed first.
    bool Wait(std::uint32_t timeoutMs = kWaitForever);

    // Waits until `first` or `second` is set. When both are set, `first` is reported.
    static WaitOutcome WaitAny(ManualResetEvent& first, ManualResetEvent& second,
                               std::uint32_t timeoutMs = kWaitForever);

private:
    // One WaitAny call in progress; every event it waits on pokes it when set.
    struct Waiter {
        std::mutex mutex;
        std::condition_variable wake;
        bool poked = false;
    };
    class Registration;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_;
    std::vector<Waiter*> waiters_;
};

}  // namespace vt
