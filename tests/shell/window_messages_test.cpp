/*
 * Checks the queue that carries messages from any thread to the one that drains it. Post appends
 * and calls the wake function, Drain hands the messages waiting at its start to a handler, and
 * TryTake removes a single one.
 */
#include "shell/window_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vt {
namespace {

std::atomic<int> g_wakes{0};
void CountWake() { ++g_wakes; }

TEST(WindowMessageQueueTest, MessagesFromManyThreadsArriveWholeAndInOrderPerPoster) {
    WindowMessageQueue queue;
    g_wakes = 0;
    queue.SetWakeFunction(&CountWake);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&queue, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.Post(WindowMessage{kWmGameEvent, std::uint32_t(t), i});
            }
        });
    }
    // The window thread drains while the others post.
    std::vector<std::int32_t> next(kThreads, 0);
    std::size_t received = 0;
    auto check = [&](const WindowMessage& m) {
        ASSERT_EQ(m.message, kWmGameEvent);
        ASSERT_LT(m.wParam, std::uint32_t(kThreads));
        // Each poster numbers its messages from 0, so a lost, repeated or reordered one breaks its
        // own sequence; order between posters is free.
        EXPECT_EQ(m.lParam, next[m.wParam]++);
        ++received;
    };
    while (received < std::size_t(kThreads * kPerThread)) {
        queue.Drain(check);
        std::this_thread::yield();
    }
    // Joining comes before the wake count is read, as a message may be drained before its poster
    // has finished the wake call.
    for (std::thread& poster : posters) poster.join();
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(g_wakes.load(), kThreads * kPerThread);
}

TEST(WindowMessageQueueTest, AMessagePostedWhileDrainingWaitsForTheNextDrain) {
    WindowMessageQueue queue;
    queue.Post(WindowMessage{kWmSystemMessagesQueued, 0, 0});
    int handled = 0;
    const std::size_t drained = queue.Drain([&](const WindowMessage&) {
        ++handled;
        // Posting from inside the handler must neither block nor extend the current drain, hence
        // one message handled.
        queue.Post(WindowMessage{kWmGameEvent, kGameEventRunEnded, 0});
    });
    EXPECT_EQ(drained, 1u);
    EXPECT_EQ(handled, 1);
    WindowMessage m{};
    ASSERT_TRUE(queue.TryTake(m));
    EXPECT_EQ(m.wParam, kGameEventRunEnded);
    EXPECT_FALSE(queue.TryTake(m));
}

}  // namespace
}  // namespace vt
