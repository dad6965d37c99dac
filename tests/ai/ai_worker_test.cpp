// The AI worker: its daily phase cycle with recording phase routines, the pause, the quit, and the
// phase word shared with the simulation thread's day-end clear.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ai/ai_player.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/daily_sequence.h"
#include "sim/simulation_thread.h"
#include "support/region_fixture.h"
#include "world/world.h"

namespace vt {
namespace {

// Records each routine with the phase word it found.
class RecordingRoutines : public AiPhaseRoutines {
public:
    std::vector<std::string> calls;
    std::vector<std::uint32_t> wordAtCall;
    int intakes = 0;

    void PlanStrategy(Region& r) override { Note("PlanStrategy", r); }
    void PlanStrategyAsColony(Region& r) override { Note("PlanStrategyAsColony", r); }
    void ConductDiplomacy(Region& r) override { Note("ConductDiplomacy", r); }
    void RefreshUnitLists(Region& r) override { Note("RefreshUnitLists", r); }
    void PlanBuildAndReplace(Region& r) override { Note("PlanBuildAndReplace", r); }
    void RespondToRegionEvents(Region& r) override { Note("RespondToRegionEvents", r); }
    void BuildNewUnits(Region& r) override { Note("BuildNewUnits", r); }
    void BuildUnitQuota(Region& r) override { Note("BuildUnitQuota", r); }
    void ChooseResearch(Region& r) override { Note("ChooseResearch", r); }
    void TakeInbox(Region&) override { ++intakes; }

private:
    void Note(const char* name, Region& r) {
        calls.emplace_back(name);
        wordAtCall.push_back(std::atomic_ref<std::uint32_t>(r.aiPhase).load());
    }
};

class AiWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        region_ = PlaceRegion(*world_, 1);
        region_->regionType = kRegionComputer;
        world_->simulation.dayPeriod = 6;
        world_->simulation.minutesPerSecond = 100;
        TheInterface().refreshFlag.value = 0;
        TheAiWorkerEvents().quit.Reset();
        TheAiWorkerEvents().run.Reset();
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }
    // Think `n` times; the refresh flag raised by any of them.
    bool Think(int n) {
        TheInterface().refreshFlag.value = 0;
        for (int i = 0; i < n; ++i) AiPlayer::Think(*region_);
        return TheInterface().refreshFlag.value != 0;
    }

    std::unique_ptr<World> world_;
    Region* region_ = nullptr;
    RecordingRoutines routines;
    ScopedAiPhaseRoutines useRoutines{routines};
    FakeTickClock clock;
    ScopedTickClockOverride useClock{clock};
};

TEST_F(AiWorkerTest, StartPeriodsSpreadTheSlotsOverSixGroups) {
    for (auto [slot, period] : {std::pair{0u, 1}, {5u, 6}, {6u, 1}, {255u, 4}}) {
        EXPECT_EQ(AiPlayer::StartPeriod(slot), period) << slot;
    }
    // Slot 1 starts in period 2: in period 1 it only takes its events.
    world_->simulation.dayPeriod = 1;
    Think(3);
    EXPECT_TRUE(routines.calls.empty());
    EXPECT_EQ(routines.intakes, 3);
    world_->simulation.dayPeriod = 0;
    Think(1);
    EXPECT_TRUE(routines.calls.empty());
    EXPECT_EQ(routines.intakes, 4);
}

TEST_F(AiWorkerTest, ComputerRegionRunsOnePhasePerStepAndCompletesItsDay) {
    region_->pendingState.stateFlags = 0x100 | 0x800;  // land builds and the missile quota
    EXPECT_FALSE(Think(1));  // the strategy phase never raises the refresh flag
    EXPECT_FALSE(Think(1));
    EXPECT_TRUE(Think(1));   // a builder ran
    EXPECT_TRUE(Think(1));   // research
    EXPECT_FALSE(Think(1));  // the completion step
    EXPECT_EQ(region_->aiPhase, kAiPhaseCycleComplete);
    EXPECT_EQ(routines.calls,
              (std::vector<std::string>{"PlanStrategy", "ConductDiplomacy", "RefreshUnitLists", "PlanBuildAndReplace",
                                        "RespondToRegionEvents", "BuildNewUnits", "BuildUnitQuota", "ChooseResearch"}));
    // Each phase's bit was in the word before its routines ran.
    EXPECT_EQ(routines.wordAtCall,
              (std::vector<std::uint32_t>{0x4000, 0x4000, 0x4002, 0x4002, 0x4002, 0x4003, 0x4003, 0x4007}));
    EXPECT_EQ(world_->aiActivity[1].cycles, 1);
    // The day is done: nothing more until the day-end clear.
    Think(3);
    EXPECT_EQ(routines.calls.size(), 8u);
    EXPECT_EQ(routines.intakes, 8);
    std::atomic_ref<std::uint32_t>(region_->aiPhase).fetch_and(~kAiDailyCycleDone);
    Think(1);
    EXPECT_EQ(routines.calls[8], "PlanStrategy");
}

TEST_F(AiWorkerTest, StrategyAndBuildsDependOnTheRegion) {
    struct Case {
        std::uint32_t type;
        std::int16_t parent;
        std::uint32_t switches;
        std::vector<std::string> calls;
        bool builderRefresh;
    };
    const Case cases[] = {
        {kRegionHuman, 0, 0, {"RefreshUnitLists", "PlanBuildAndReplace", "RespondToRegionEvents", "ChooseResearch"}, false},
        {kRegionHuman, 0, 0x200, {"RefreshUnitLists", "PlanBuildAndReplace", "RespondToRegionEvents", "BuildNewUnits", "ChooseResearch"}, true},
        {kRegionComputer, 7, 0, {"PlanStrategyAsColony", "ConductDiplomacy", "RefreshUnitLists", "PlanBuildAndReplace",
                                 "RespondToRegionEvents", "ChooseResearch"}, false},
        {kRegionDefunct, 0, 0x800, {"ConductDiplomacy", "RefreshUnitLists", "PlanBuildAndReplace", "RespondToRegionEvents",
                                    "BuildUnitQuota", "ChooseResearch"}, true},
    };
    for (const Case& c : cases) {
        routines.calls.clear();
        region_->aiPhase = 0;
        region_->regionType = c.type;
        region_->parentregion = c.parent;
        region_->pendingState.stateFlags = c.switches;
        EXPECT_FALSE(Think(2));
        EXPECT_EQ(Think(1), c.builderRefresh) << c.type;
        EXPECT_EQ(region_->aiPhase & kAiPhaseBuildsDone, kAiPhaseBuildsDone);
        EXPECT_TRUE(Think(1));
        Think(1);
        EXPECT_EQ(region_->aiPhase, kAiPhaseCycleComplete);
        EXPECT_EQ(routines.calls, c.calls) << c.type;
    }
}

TEST_F(AiWorkerTest, WorldOrganisationRunsNoPhaseButTakesItsEvents) {
    region_->regionType = kRegionWorldOrganisation;
    Think(6);
    EXPECT_TRUE(routines.calls.empty());
    EXPECT_EQ(routines.intakes, 6);
    EXPECT_EQ(region_->aiPhase, 0u);
}

TEST_F(AiWorkerTest, DayEndingBetweenPhasesContinuesAfterTheNextStartPeriod) {
    Think(2);  // strategy and forces
    std::atomic_ref<std::uint32_t>(region_->aiPhase).fetch_and(~kAiDailyCycleDone);
    world_->simulation.dayPeriod = 1;  // before slot 1's start period
    Think(2);
    EXPECT_EQ(routines.calls.size(), 5u);
    world_->simulation.dayPeriod = 2;
    Think(2);  // builds (no switch on), then research
    EXPECT_EQ(region_->aiPhase, 0x4007u);
    EXPECT_EQ(routines.calls.size(), 6u);
    EXPECT_EQ(routines.calls.back(), "ChooseResearch");
}

TEST_F(AiWorkerTest, StepsOfEmptySlotsSleepWithoutThinking) {
    AiPlayer::WorkerStep(9);  // no record
    region_->regionType = kRegionEmpty;
    AiPlayer::WorkerStep(1);
    EXPECT_EQ(routines.intakes, 0);
    EXPECT_EQ(clock.SleepCount(), 2u);
    EXPECT_EQ(clock.NowMs(), 2 * kAiStepSleepMs);
}

TEST_F(AiWorkerTest, PauseFinishesTheStepThenBlocksAndQuitEndsTheThread) {
    AiWorkerEvents& events = TheAiWorkerEvents();
    events.run.Set();
    AiPlayer::WorkerStep(1);
    EXPECT_TRUE(events.run.IsSet());  // running: the event stays
    world_->simulation.minutesPerSecond = 0;
    std::int32_t exitCode = 0;
    std::thread worker([&] { exitCode = AiPlayer::ThreadProc(1); });
    // The worker finishes the step it is in, resets the shared run event and blocks.
    while (events.run.IsSet()) std::this_thread::yield();
    const int stepsWhilePaused = routines.intakes;
    events.quit.Set();
    worker.join();
    EXPECT_EQ(exitCode, 101);
    EXPECT_EQ(stepsWhilePaused, 2);  // the step before and the one that noticed the pause
    // The lists exist before the thread's first step.
    ASSERT_EQ(routines.calls.size(), 6u);
    EXPECT_EQ(routines.calls[2], "RefreshUnitLists");
    EXPECT_EQ(routines.calls[3], "RefreshUnitLists");
    EXPECT_EQ(region_->aiPhase, 0x4002u);  // nothing lost: strategy, then forces
}

TEST_F(AiWorkerTest, QuitDuringTheWaitEndsWithSlotPlusHundred) {
    TheAiWorkerEvents().quit.Set();
    std::int32_t exitCode = 0;
    std::thread worker([&] { exitCode = AiPlayer::ThreadProc(37); });
    worker.join();
    EXPECT_EQ(exitCode, 137);
}

TEST_F(AiWorkerTest, PhaseBitsSurviveTheConcurrentDayEndClear) {
    // Another word bit stands for everything the day end must keep.
    std::atomic<bool> done{false};
    std::thread dayEnds([&] {
        while (!done.load()) std::atomic_ref<std::uint32_t>(region_->aiPhase).fetch_and(~kAiDailyCycleDone);
    });
    for (int day = 0; day < 200; ++day) {
        for (int step = 0; step < 4; ++step) AiPlayer::Think(*region_);
        ASSERT_EQ(std::atomic_ref<std::uint32_t>(region_->aiPhase).load(), 0x4007u) << day;
        AiPlayer::Think(*region_);
        // Completed; the racing clear turns it to 0 sooner or later.
        while (std::atomic_ref<std::uint32_t>(region_->aiPhase).load() != 0) std::this_thread::yield();
    }
    done = true;
    dayEnds.join();
}

}  // namespace
}  // namespace vt
