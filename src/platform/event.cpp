#include "platform/event.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace vt {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<Clock::time_point> DeadlineAfter(std::uint32_t timeoutMs) {
    if (timeoutMs == kWaitForever) return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

// Keeps a waiter on an event's list for the length of one WaitAny call.
class ManualResetEvent::Registration {
public:
    Registration(ManualResetEvent& event, Waiter& waiter) : event_(event), waiter_(waiter) {
        std::lock_guard lock(event_.mutex_);
        event_.waiters_.push_back(&waiter_);
    }
    ~Registration() {
        std::lock_guard lock(event_.mutex_);
        auto& list = event_.waiters_;
        list.erase(std::find(list.begin(), list.end(), &waiter_));
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    ManualResetEvent& event_;
    Waiter& waiter_;
};

void ManualResetEvent::Set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    changed_.notify_all();
    // Poked under the event's lock: a waiter unregisters under it too, so none is destroyed
    // while it is being poked.
    for (Waiter* waiter : waiters_) {
        {
            std::lock_guard waiterLock(waiter->mutex);
            waiter->poked = true;
        }
        waiter->wake.notify_all();
    }
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

bool ManualResetEvent::Wait(std::uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto deadline = DeadlineAfter(timeoutMs);
    if (!deadline) {
        changed_.wait(lock, [this] { return set_; });
        return true;
    }
    return changed_.wait_until(lock, *deadline, [this] { return set_; });
}

WaitOutcome ManualResetEvent::WaitAny(ManualResetEvent& first, ManualResetEvent& second, std::uint32_t timeoutMs) {
    if (&first == &second) return first.Wait(timeoutMs) ? WaitOutcome::kFirst : WaitOutcome::kTimeout;

    const auto deadline = DeadlineAfter(timeoutMs);
    Waiter waiter;
    // Registered before the states are looked at: a Set that comes after the look pokes the
    // waiter, and one that came before it is seen by the look. No wake-up is lost.
    Registration onFirst(first, waiter);
    Registration onSecond(second, waiter);
    for (;;) {
        if (first.IsSet()) return WaitOutcome::kFirst;
        if (second.IsSet()) return WaitOutcome::kSecond;
        std::unique_lock lock(waiter.mutex);
        if (!deadline) {
            waiter.wake.wait(lock, [&] { return waiter.poked; });
        } else if (!waiter.wake.wait_until(lock, *deadline, [&] { return waiter.poked; })) {
            lock.unlock();
            if (first.IsSet()) return WaitOutcome::kFirst;
            if (second.IsSet()) return WaitOutcome::kSecond;
            return WaitOutcome::kTimeout;
        }
        // A poke says something was set; it may have been reset since, so look again.
        waiter.poked = false;
    }
}

}  // namespace vt
