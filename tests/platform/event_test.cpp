#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vt {
namespace {

// Waits that must time out are kept to a few milliseconds; waits that must succeed use no
// timeout at all, so a slow machine cannot make them fail.
constexpr std::uint32_t kShortTimeoutMs = 5;

TEST(ManualResetEventTest, SetStaysSetUntilReset) {
    ManualResetEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait());  // a manual-reset event releases every wait until reset
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(kShortTimeoutMs));
    EXPECT_TRUE(ManualResetEvent(true).IsSet());
}

TEST(ManualResetEventTest, SetFromAnotherThreadWakesEveryWaiter) {
    ManualResetEvent event;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait()) ++woken;
        });
    }
    event.Set();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 4);
}

TEST(ManualResetEventTest, WaitAnyReportsWhichIsSetAndPrefersTheFirst) {
    ManualResetEvent quit;
    ManualResetEvent run;
    EXPECT_EQ(ManualResetEvent::WaitAny(quit, run, kShortTimeoutMs), WaitOutcome::kTimeout);
    EXPECT_EQ(ManualResetEvent::WaitAny(quit, run, 0), WaitOutcome::kTimeout);
    run.Set();
    EXPECT_EQ(ManualResetEvent::WaitAny(quit, run), WaitOutcome::kSecond);
    quit.Set();
    EXPECT_EQ(ManualResetEvent::WaitAny(quit, run), WaitOutcome::kFirst);
    run.Reset();
    EXPECT_EQ(ManualResetEvent::WaitAny(quit, run), WaitOutcome::kFirst);
    EXPECT_EQ(ManualResetEvent::WaitAny(run, run, 0), WaitOutcome::kTimeout);
}

TEST(ManualResetEventTest, WaitAnyWakesWhenAnotherThreadSetsEitherEvent) {
    for (const bool setSecond : {false, true}) {
        ManualResetEvent quit;
        ManualResetEvent run;
        std::atomic<bool> waiting{false};
        WaitOutcome outcome = WaitOutcome::kTimeout;
        std::thread waiter([&] {
            waiting = true;
            outcome = ManualResetEvent::WaitAny(quit, run);
        });
        while (!waiting) std::this_thread::yield();
        (setSecond ? run : quit).Set();
        waiter.join();
        EXPECT_EQ(outcome, setSecond ? WaitOutcome::kSecond : WaitOutcome::kFirst);
    }
}

// The game's shape: one quit event shared by many worker threads, each waiting on it and on
// its own run event. Pulses of the run events must each wake their worker, and the final quit
// must wake them all, however the wake-ups interleave.
TEST(ManualResetEventTest, SharedQuitEventWakesEveryWaitAny) {
    constexpr int kWorkers = 6;
    constexpr int kStepsEach = 200;
    ManualResetEvent quit;
    std::vector<ManualResetEvent> runs(kWorkers);
    std::vector<std::atomic<int>> steps(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            while (ManualResetEvent::WaitAny(quit, runs[w]) == WaitOutcome::kSecond) {
                runs[w].Reset();
                ++steps[w];
            }
        });
    }
    for (int s = 0; s < kStepsEach; ++s) {
        for (int w = 0; w < kWorkers; ++w) {
            runs[w].Set();
            // Each pulse is taken before the next, so every one counts as one step.
            while (steps[w].load() <= s) std::this_thread::yield();
        }
    }
    quit.Set();
    for (auto& t : workers) t.join();
    for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(steps[w].load(), kStepsEach) << "worker " << w;
}

}  // namespace
}  // namespace vt
