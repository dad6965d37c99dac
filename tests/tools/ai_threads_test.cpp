// The AI workers on threads of their own beside the real simulation thread, on the demo at the top
// speed: they step, pause with the game, resume with it, and end with slot + 100 at the stop. The
// clock is a fake one that every sleep moves on, so nothing waits on the wall clock.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "ai/ai_player.h"
#include "demo_launch.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/window_messages.h"
#include "sim/command_executor.h"
#include "sim/simulation_thread.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

constexpr int kFastestSpeedLevel = 6;

// Spins (yielding) until `done` holds.
template <class Done>
void AwaitWithoutSleeping(Done done) {
    while (!done()) std::this_thread::yield();
}

// Spins until the simulation thread has told the window of `days` more ends of day: the window
// messages are its one channel to other threads (the date itself is its own to read).
void AwaitDaysEnded(int days) {
    int ended = 0;
    AwaitWithoutSleeping([&] {
        WindowMessage message;
        while (TheWindowMessages().TryTake(message))
            ended += message.message == kWmGameEvent && message.wParam == kGameEventDayEnded;
        return ended >= days;
    });
}

// The default routines, counting each region's research phases (the last phase of a cycle) where
// the test may read them while the workers run.
class CountingRoutines : public AiPhaseRoutines {
public:
    void ChooseResearch(Region& region) override {
        AiPhaseRoutines::ChooseResearch(region);
        researchPhases[region.slotIndex].fetch_add(1, std::memory_order_relaxed);
    }
    std::array<std::atomic<int>, kRegionSlots> researchPhases{};
};

TEST(AiThreads, WorkersPlayBesideTheSimulationPauseResumeAndStop) {
    FakeTickClock clock;
    ScopedTickClockOverride useClock(clock);
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    World& world = TheWorld();
    Options& options = TheOptions();
    world.simulation.turnMode = 0;
    TheSimulationThreadSettings().sleepTurnprocMs = 0;
    options.autosaveturns = 0;
    options.miscFlags &= ~(Options::MiscFlag::bpauseonevent | Options::MiscFlag::bpauseonobjective);

    const std::vector<std::uint32_t> slots = RecordedWorkerSlots();
    ASSERT_FALSE(slots.empty());
    std::vector<std::uint32_t> computerSlots;
    for (std::uint32_t slot : slots) {
        const Region* region = world.RegionAtSlot(int(slot));
        if (region && region->regionType == kRegionComputer) computerSlots.push_back(slot);
    }
    CountingRoutines counting;
    ScopedAiPhaseRoutines useCounting(counting);
    std::vector<std::int32_t> exitCodes(slots.size(), 0);
    std::vector<std::thread> workers;
    SimulationThread simulation;
    simulation.Start();
    for (std::size_t i = 0; i < slots.size(); ++i)
        workers.emplace_back([&exitCodes, i, slot = slots[i]] { exitCodes[i] = AiPlayer::ThreadProc(slot); });

    TheWindowMessages().Clear();
    SetSimulationSpeed(false, options.speedrateslices[kFastestSpeedLevel]);
    AwaitDaysEnded(3);

    // Paused: the workers finish their step and block, as does the simulation. (Their tallies are
    // read after the stop: a worker may still be in its last step when the run event goes.)
    SetSimulationSpeed(false, 0);
    AwaitWithoutSleeping([] { return !TheAiWorkerEvents().run.IsSet(); });

    // Resumed: the game goes on for two days and until every computer region has begun its fourth
    // research phase, so that three cycles have ended. How many days that takes depends on how the
    // threads are scheduled (a late worker skips no phase, it ends its cycle later).
    SetSimulationSpeed(false, options.speedrateslices[kFastestSpeedLevel]);
    AwaitDaysEnded(2);
    AwaitWithoutSleeping([&] {
        WindowMessage message;
        while (TheWindowMessages().TryTake(message)) {
        }
        for (std::uint32_t slot : computerSlots)
            if (counting.researchPhases[slot].load(std::memory_order_relaxed) < 4) return false;
        return true;
    });

    // The game's stop: quit and run set, the simulation thread and the workers joined.
    TheAiWorkerEvents().quit.Set();
    TheAiWorkerEvents().run.Set();
    simulation.Stop();
    for (std::thread& worker : workers) worker.join();
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(exitCodes[i], std::int32_t(slots[i]) + 100) << slots[i];
    for (std::uint32_t slot : computerSlots) EXPECT_GE(world.aiActivity[slot].cycles, 3) << slot;
    EndRun();
}

}  // namespace
}  // namespace vt::sim_tool
