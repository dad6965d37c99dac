// The deferred-call queue: polling passes, removal a pass after a task finishes, and emptying.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "gui/hap_screen.h"
#include "screens/deferred_call.h"
#include "screens/interface_state.h"

namespace vt {
namespace {

// Answers its deferred task from a script (then 0), counting the calls.
class ScriptedScreen : public HapScreen {
public:
    // The front entry answers the next poll. In these tests 1 means the task is done and 0 means
    // it wants to be asked again.
    std::deque<std::int32_t> answers;
    int calls = 0;
    std::int32_t lastCode = 0;

    // The call is counted and its code kept before the script is read, so a poll made after the
    // script has run out still shows in calls.
    std::int32_t OnDeferredTask(std::int32_t code) override {
        ++calls;
        lastCode = code;
        if (answers.empty()) return 0;
        const std::int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class DeferredCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static lists may already exist when a test starts. The fixture creates them only
        // when they are absent and remembers that it did, so TearDown destroys only lists made
        // here.
        ownsStatics_ = TheInterface().staticLists == nullptr;
        if (ownsStatics_) InterfaceState::StaticInit();
        TheInterface().ClearDeferredCalls();
    }
    void TearDown() override {
        // Clearing works on the lists, so it has to come before StaticDestroy.
        TheInterface().ClearDeferredCalls();
        if (ownsStatics_) InterfaceState::StaticDestroy();
    }
    // Reads static list 0, so it may be called only once SetUp has made sure the lists exist.
    std::int32_t Queued() const { return TheInterface().staticLists[0].Count(); }

    InterfaceState& state = TheInterface();

private:
    bool ownsStatics_ = false;
};

TEST_F(DeferredCallsTest, TaskDoneAtOnceIsCalledOnceAndLeavesOnTheNextPass) {
    ScriptedScreen screen;
    screen.answers = {1};
    state.QueueDeferredCall(&screen);
    state.RunDeferredCalls();
    EXPECT_EQ(screen.calls, 1);
    EXPECT_EQ(screen.lastCode, kAutoHideTask);
    EXPECT_EQ(Queued(), 1);  // finished, but still queued until the next pass
    // This pass drops the finished entry without polling it. One more poll would raise calls to 2.
    state.RunDeferredCalls();
    EXPECT_EQ(Queued(), 0);
    state.RunDeferredCalls();
    EXPECT_EQ(screen.calls, 1);
}

TEST_F(DeferredCallsTest, TwoCallsOfOneScreenArePolledApart) {
    ScriptedScreen screen;
    // Both entries draw on this one script in queue order: the first pass takes 1 and 0, the
    // second 0, the third 1. That makes 2 + 1 + 1 = 4 calls.
    screen.answers = {1, 0, 0, 1};
    state.QueueDeferredCall(&screen);
    state.QueueDeferredCall(&screen);
    state.RunDeferredCalls();  // first: done; second: again
    state.RunDeferredCalls();  // first leaves; second: again
    EXPECT_EQ(screen.calls, 3);
    EXPECT_EQ(Queued(), 1);
    state.RunDeferredCalls();  // second: done
    state.RunDeferredCalls();
    EXPECT_EQ(screen.calls, 4);
    EXPECT_EQ(Queued(), 0);
}

TEST_F(DeferredCallsTest, ClearingEmptiesTheQueueAndZeroesEachScreensTaskWord) {
    ScriptedScreen a;
    ScriptedScreen b;
    // Nonzero start values make the zeroes checked below the work of the clear.
    a.deferredTaskWord = 7;
    b.deferredTaskWord = 9;
    state.QueueDeferredCall(&a);
    state.QueueDeferredCall(&b);
    state.QueueDeferredCall(&a);
    state.ClearDeferredCalls();
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(a.deferredTaskWord, 0u);
    EXPECT_EQ(b.deferredTaskWord, 0u);
    state.RunDeferredCalls();
    EXPECT_EQ(a.calls + b.calls, 0);
}

TEST_F(DeferredCallsTest, ScreenFreedWhileItsCallWaitsIsNeverCalled) {
    ScriptedScreen kept;
    // Held on the heap so that the screen can be destroyed in the middle of the test while its
    // call is still queued.
    auto freed = std::make_unique<ScriptedScreen>();
    state.QueueDeferredCall(freed.get());
    state.QueueDeferredCall(&kept);
    freed.reset();
    state.RunDeferredCalls();
    EXPECT_EQ(kept.calls, 1);
    // The one entry left is that of kept, whose empty script answers 0 and so keeps it waiting.
    EXPECT_EQ(Queued(), 1);
    state.ClearDeferredCalls();
}

}  // namespace
}  // namespace vt
