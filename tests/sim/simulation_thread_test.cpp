/*
 * Drives the simulation's minute, day, run and thread loops and checks what they did through a
 * recording implementation of the services they call. Most tests call the step functions directly
 * on the test thread, and the last ones on stopping start a real thread. The fixture installs a
 * small world and a fake tick clock, and its hooks let a test change the world, the clock or the
 * quit event in the middle of a run. Options, settings, events, interface state and window
 * messages are process-wide, so each test starts from reset values and must leave no records
 * behind on the heap.
 */
#include "sim/simulation_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/settings_store.h"
#include "platform/temp_folder.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/window_messages.h"
#include "sim/autosave.h"
#include "sim/command_executor.h"
#include "sim/game_command.h"
#include "sim/simulation_services.h"
#include "sim/speed.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/record_heap.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt {
namespace {

// Indexed by speed level, in simulated minutes per second, with level 0 as the pause. The speed
// tests depend on these exact numbers: a speed of 20 lies between 15 and 30, for example, and so
// counts as level 3.
constexpr std::int32_t kDefaultRates[7] = {0, 5, 15, 30, 65, 140, 2000};

// One call the simulation made, with the clock as it stood at the call.
struct Call {
    std::string what;
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::uint32_t minute = 0;
    std::int32_t left = 0;
    std::uint8_t period = 0;

    // Leaves out `left` and `period`, so an expected call can be written as name, two arguments
    // and minute. A test that cares about the other two has to read them from the recorded call
    // itself, as the test of the day periods does.
    friend bool operator==(const Call& x, const Call& y) {
        return x.what == y.what && x.a == y.a && x.b == y.b && x.minute == y.minute;
    }
};

// GoogleTest prints values through this operator, so a failed comparison shows readable calls
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.what << "(" << c.a << ", " << c.b << ") @" << c.minute;
}

// Records every service the simulation calls, in order; safe to call from the simulation thread.
// The `on...` hooks let a test act at a chosen point, on the thread that runs the simulation.
class RecordingServices : public SimulationServices {
public:
    void ExecuteCommand(GameCommand& command) override { Record("execute", command.code, command.sequence); }
    void RunUnitScheduler(std::int32_t left) override {
        // Recorded before the hook runs, and the recorder's lock is already released by then. A
        // hook may therefore query the recorded calls without blocking on the mutex, which is not
        // recursive.
        Record("scheduler", left, 0);
        if (onScheduler) onScheduler(left);
    }
    void RunMinuteHexPass(std::int32_t left) override { Record("hexpass", left, 0); }
    void RunScenarioEvents(std::uint32_t catchUp) override { Record("events", catchUp, 0); }
    void RunCabinetReviews(std::int32_t pass, std::int32_t first) override { Record("review", pass, first); }
    void SendHeartbeat(std::uint32_t minute) override { Record("heartbeat", minute, 0); }
    bool PeersAcknowledged() override {
        // Counted before the hook is asked, so a hook sees 1 on the first pass. Without a hook the
        // gate opens at once, which keeps tests about other things from waiting there.
        ++gatePasses;
        return onGate ? onGate() : true;
    }
    void PlayUiSound(std::int32_t sound, float volume) override {
        // The volume loses its fraction here, so tests can compare it as a whole number.
        Record("sound", sound, static_cast<std::int64_t>(volume));
    }
    void ClearDayTotals() override { Record("clear", 0, 0); }
    void DailyUpdate() override { Record("daily", 0, 0); }
    void EndOfDay() override { Record("endofday", 0, 0); }
    std::int32_t SaveGame(bool compact) override {
        std::lock_guard lock(mutex_);
        // The name is copied at the moment of the save, since the next autosave writes its own
        // name and the list must keep the earlier ones.
        saves.push_back(TheWorld().saveNameBuffer);
        savesCompact = compact;
        return 0;
    }
    bool IsNetworkGame() override { return networkGame; }
    bool IsHost() override { return host; }
    bool IsGameRunning() override { return gameRunning; }
    void PostSpeedCommand(std::int32_t rate) override { Record("speedcommand", rate, 0); }
    void SendChatToAll(const char* text) override {
        std::lock_guard lock(mutex_);
        chats.push_back(text);
    }

    std::vector<Call> CallsOf(const std::string& what) const {
        std::lock_guard lock(mutex_);
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.what == what) out.push_back(c);
        }
        return out;
    }
    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls;
    }

    // The hooks and switches below are read without the mutex. Set them before a simulation thread
    // starts, or from the thread that runs the simulation.
    std::function<void(std::int32_t)> onScheduler;
    std::function<bool()> onGate;
    bool networkGame = false;
    bool host = false;
    bool gameRunning = false;
    std::uint32_t gatePasses = 0;
    // Appended under the mutex but read directly by the tests, which works because those tests run
    // the days on their own thread.
    std::vector<std::string> saves;
    bool savesCompact = false;
    std::vector<std::string> chats;

private:
    void Record(const char* what, std::int64_t a, std::int64_t b) {
        // Reads the clock of the current world on the calling thread, so a world must be installed
        // before any service is called. The stamp shows whether a call came before or after the
        // minute advanced.
        const Simulation& sim = TheWorld().simulation;
        std::lock_guard lock(mutex_);
        calls.push_back(Call{what, a, b, sim.minute, sim.minutesLeftInDay, sim.dayPeriod});
    }

    // Mutable so that the const readers can lock it too. They return copies, so a test can walk a
    // result while the simulation thread goes on recording.
    mutable std::mutex mutex_;
    std::vector<Call> calls;
};

// A world of three regions (slot 1 human and local, 2 and 3 computer) at the start of a day,
// running at the fastest speed on a fake clock, with the recording services in place.
class SimulationThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The step functions set the game's rounding on the calling thread; the test thread gets
        // its own back afterwards, and starts each test in the ordinary mode.
        std::fegetenv(&savedFloatingPoint_);
        std::fesetround(FE_TONEAREST);
        // Measured before the world and its regions exist, so that the comparison in TearDown
        // covers everything the test allocates.
        heapAtStart_ = RecordHeapBytesInUse();
        savedOptions_ = TheOptions();
        savedSettings_ = TheSimulationThreadSettings();
        Options& options = TheOptions();
        // Copied after the player's options were saved above, so TearDown can put the whole
        // structure back, whatever flags a test sets on top.
        std::copy(std::begin(kDefaultRates), std::end(kDefaultRates), options.speedrateslices);
        options.autosaveturns = 7;
        options.cheatFlags = 0;
        options.interfaceFlags = 0;
        options.miscFlags = 0;
        TheSimulationThreadSettings() = SimulationThreadSettings();

        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        World& w = *world_;
        w.Reset();
        for (int slot = 1; slot <= 3; ++slot) {
            // Each region is one record entered in two tables under the same number. The fixture
            // never frees it directly; the heap check in TearDown expects it to be gone once the
            // world is.
            Region* region = NewRecord<Region>();
            region->regionType = slot == 1 ? kRegionHuman : kRegionComputer;
            region->slotIndex = static_cast<std::uint8_t>(slot);
            w.regionsByIndex[slot] = region;
            w.regionsBySlot[slot] = region;
        }
        Simulation& sim = w.simulation;
        sim.regionCount = 3;
        sim.localSlot = 1;
        sim.minute = 0;
        sim.minutesLeftInDay = kMinutesPerDay;
        sim.dayPeriod = 0;
        // At this rate a minute's share of a second is under one millisecond, so the speed sleep
        // is skipped and tests of whole days do not move the fake clock through it.
        sim.minutesPerSecond = 2000;

        TheInterface() = InterfaceState();
        TheWindowMessages().Clear();
        TheSimulationEvents().quit.Reset();
        // Set so that a test calling the thread procedure directly gets its run at once. Tests
        // that want the thread parked first reset this event themselves.
        TheSimulationEvents().run.Set();
        // The autosave tests count days from here, so a countdown partly used up by an earlier
        // test must not carry over.
        ResetAutosaveCountdown();
    }

    void TearDown() override {
        TheSimulationEvents().quit.Reset();
        TheSimulationEvents().run.Reset();
        TheWindowMessages().Clear();
        // The world and, further down, the localized lists go before the heap comparison, so that
        // what it reports is what the test itself failed to release.
        world_.reset();
        SetCurrentWorld(nullptr);
        TheOptions() = savedOptions_;
        TheSimulationThreadSettings() = savedSettings_;
        ClearLocalizedLists();
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
        // Comes last, so that the rounding mode set by the step functions does not leak into
        // whatever runs next on this thread.
        std::fesetenv(&savedFloatingPoint_);
    }

    World& world() { return *world_; }
    Simulation& sim() { return world_->simulation; }

    // Queues a command the way the queue keeps them: sorted by minute, then sequence.
    void Queue(std::uint32_t code, std::uint32_t minute, std::uint8_t slot, std::uint32_t serial) {
        GameCommand* command = NewRecord<GameCommand>();
        command->kind = kGameCommandKind;
        command->size = kGameCommandSize;
        command->code = code;
        command->executeMinute = minute;
        command->regionSlot = slot;
        // The slot fills the top byte and the serial the lower 24 bits, so within one minute the
        // slot decides before the serial. Slot 1 with serial 2 gives 0x01000002 and runs ahead of
        // slot 3 with serial 1, 0x03000001. A serial that needs more than 24 bits would corrupt
        // the slot.
        command->sequence = (std::uint32_t(slot) << 24) | serial;
        CommandNode* node = NewRecord<CommandNode>();
        node->command = command;
        // Nothing is freed here. Commands that run leave the queue on their own; a test that
        // leaves one waiting clears the list itself.
        world().commandQueue.InsertSortedFromTail(node);
    }

    std::vector<WindowMessage> DrainWindowMessages() {
        std::vector<WindowMessage> out;
        TheWindowMessages().Drain([&](const WindowMessage& m) { out.push_back(m); });
        return out;
    }

    // The order of these four members matters. They are destroyed in reverse, so each override is
    // removed while the clock or recorder it points to still exists.
    FakeTickClock clock_{1000};
    ScopedTickClockOverride useClock_{clock_};
    RecordingServices services_;
    ScopedSimulationServices useServices_{services_};

private:
    std::fenv_t savedFloatingPoint_;
    std::size_t heapAtStart_ = 0;
    Options savedOptions_{};
    SimulationThreadSettings savedSettings_;
    std::unique_ptr<World> world_;
};

// ---- The minute and the day ----

TEST_F(SimulationThreadTest, ADayRunsEveryMinuteInItsPeriodAndReviewsTheCabinetsEveryFifthMinute) {
    ASSERT_EQ(sim().RunDayTicks(), 0);
    EXPECT_EQ(sim().minute, 1440u);
    // The day's minutes end with 0 left. Setting the count back to a full day belongs to RunDays,
    // not to this call.
    EXPECT_EQ(sim().minutesLeftInDay, 0);

    const std::vector<Call> scheduler = services_.CallsOf("scheduler");
    ASSERT_EQ(scheduler.size(), 1440u);
    struct {
        std::int32_t left;
        std::uint8_t period;
    } const periods[] = {{1440, 0}, {1321, 0}, {1320, 1}, {1201, 1}, {1200, 2}, {121, 10}, {120, 11}, {1, 11}};
    for (const auto& expected : periods) {
        // Call number i was made with 1440 - i minutes left, so 1320 left is entry 120. A period
        // lasts 120 minutes: 1321 left means 119 minutes gone and period 0, 1320 left means 120
        // gone and period 1, and 1 left means 1439 gone and period 11.
        const Call& call = scheduler[std::size_t(kMinutesPerDay - expected.left)];
        EXPECT_EQ(call.a, expected.left);
        EXPECT_EQ(call.period, expected.period) << "left " << expected.left;
    }
    EXPECT_EQ(services_.CallsOf("hexpass").size(), 1440u);
    EXPECT_EQ(services_.CallsOf("events").size(), 1440u);

    // 24 reviews in each of periods 1..11, numbered from 0 in each, none in the first 120 minutes.
    std::vector<Call> expectedReviews;
    for (int pass = 1; pass <= 11; ++pass) {
        for (int first = 0; first < 24; ++first) {
            // Pass 1, review 0 falls at 1320 left, which is minute 120. Pass 11, review 23 falls
            // at 1440 - 1320 - 115 = 5 left, which is minute 1435. Comparing the whole list also
            // proves that there are no extra reviews.
            const std::int32_t left = kMinutesPerDay - 120 * pass - 5 * first;
            expectedReviews.push_back(Call{"review", pass, first, std::uint32_t(kMinutesPerDay - left)});
        }
    }
    EXPECT_EQ(services_.CallsOf("review"), expectedReviews);
}

TEST_F(SimulationThreadTest, DueCommandsRunBeforeTheSchedulerInMinuteThenSequenceOrder) {
    sim().minute = 100;
    // Queued out of order on purpose. Three commands share minute 101, and their order must come
    // from the sequence: 0x95 (slot 1, serial 1), then 0x92 (slot 1, serial 2), then 0x91 (slot 3,
    // serial 1).
    Queue(0x91, 101, 3, 1);
    Queue(0x92, 101, 1, 2);
    Queue(0x93, 100, 2, 1);
    Queue(0x94, 102, 1, 3);
    Queue(0x95, 101, 1, 1);

    MinuteCycle cycle(world());
    ASSERT_EQ(cycle.RunMinute(), 0);
    // A command for a minute already past arrives: it runs at the next minute boundary, first.
    Queue(0x96, 95, 3, 2);
    ASSERT_EQ(cycle.RunMinute(), 0);
    ASSERT_EQ(cycle.RunMinute(), 0);

    std::vector<Call> order;
    for (const Call& c : services_.Calls()) {
        // Keeps the command code but drops the sequence and the scheduler's argument, so the
        // comparison is about order and minute alone.
        if (c.what == "execute" || c.what == "scheduler") order.push_back(Call{c.what, c.what == "execute" ? c.a : 0, 0, c.minute});
    }
    const std::vector<Call> expected = {
        {"execute", 0x93, 0, 100}, {"scheduler", 0, 0, 100},
        {"execute", 0x96, 0, 101}, {"execute", 0x95, 0, 101}, {"execute", 0x92, 0, 101},
        {"execute", 0x91, 0, 101}, {"scheduler", 0, 0, 101},
        {"execute", 0x94, 0, 102}, {"scheduler", 0, 0, 102},
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(world().commandQueue.IsEmpty());
}

TEST_F(SimulationThreadTest, HeartbeatsGoOutAtMultiplesOfTheAckSlices) {
    // The check follows the minute's advance. Starting at 0, the 46 minutes reach 1 to 46, so
    // minute 0 sends nothing; starting at 14 they reach 15 to 60, so both ends send.
    struct Case {
        std::uint32_t ackSlices;
        std::uint32_t startMinute;
        std::vector<std::int64_t> heartbeats;  // over the next 46 minutes
    } const cases[] = {
        {15, 0, {15, 30, 45}},
        {15, 14, {15, 30, 45, 60}},
        {20, 0, {20, 40}},
        {0, 1000, {}},  // 0 reads as 1: every minute
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ackSlices);
        // Each case gets its own recorder, because heartbeats from an earlier case would otherwise
        // be counted again.
        RecordingServices services;
        ScopedSimulationServices useServices(services);
        TheSimulationThreadSettings().ackSlices = c.ackSlices;
        sim().minute = c.startMinute;
        sim().minutesLeftInDay = kMinutesPerDay;
        MinuteCycle cycle(world());
        for (int i = 0; i < 46; ++i) ASSERT_EQ(cycle.RunMinute(), 0);

        std::vector<std::int64_t> sent;
        for (const Call& call : services.CallsOf("heartbeat")) sent.push_back(call.a);
        if (c.ackSlices == 0) {
            ASSERT_EQ(sent.size(), 46u);
            EXPECT_EQ(sent.front(), c.startMinute + 1);
            EXPECT_EQ(sent.back(), c.startMinute + 46);
        } else {
            EXPECT_EQ(sent, c.heartbeats);
        }
    }
}

TEST_F(SimulationThreadTest, DaysAdvanceTheDateAndTellTheWindowAfterEachDailySequence) {
    sim().currentDate = 5000;
    sim().flags = 0;
    // Two days from minute 0 end at 2880. The minute counter runs on across days, while the
    // minutes left and the period start over with each day.
    ASSERT_EQ(sim().RunDays(2), 0);
    EXPECT_EQ(sim().currentDate, 5002u);
    EXPECT_EQ(sim().minute, 2880u);
    EXPECT_EQ(sim().minutesLeftInDay, kMinutesPerDay);
    EXPECT_EQ(sim().dayPeriod, 0);
    EXPECT_EQ(sim().flags & kSimDayParity, 0u);  // flipped twice
    const std::vector<Call> daily = services_.CallsOf("daily");
    ASSERT_EQ(daily.size(), 2u);
    // The daily update sees the clock at the end of its day, after the last minute has been
    // counted.
    EXPECT_EQ(daily[0].minute, 1440u);
    EXPECT_EQ(daily[1].minute, 2880u);
    const std::vector<WindowMessage> messages = DrainWindowMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, kWmGameEvent);
    EXPECT_EQ(messages[0].wParam, kGameEventDayEnded);

    // The console's "endday" switch skips the minutes: the day advances at once.
    TheOptions().cheatFlags = Options::CheatFlag::endday;
    ASSERT_EQ(sim().RunDays(1), 0);
    EXPECT_EQ(sim().currentDate, 5003u);
    EXPECT_EQ(sim().minute, 2880u);
    EXPECT_EQ(sim().flags & kSimDayParity, kSimDayParity);
}

TEST_F(SimulationThreadTest, ARunClearsTheTotalsRunsADayEndsItAndParksWhenPaused) {
    // With the day's minutes skipped, the recorder holds just the calls made around the day, and
    // their order can be compared directly.
    TheOptions().cheatFlags = Options::CheatFlag::endday;
    ASSERT_EQ(RunSimulationPass(), 0);
    std::vector<std::string> order;
    for (const Call& c : services_.Calls()) order.push_back(c.what);
    EXPECT_EQ(order, (std::vector<std::string>{"clear", "daily", "endofday"}));
    std::vector<WindowMessage> messages = DrainWindowMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].wParam, kGameEventRunEnded);
    EXPECT_TRUE(TheSimulationEvents().run.IsSet());

    // At speed 0 the pass still succeeds but resets the run event, so the thread then blocks on
    // that event instead of running day after day.
    sim().minutesPerSecond = 0;
    ASSERT_EQ(RunSimulationPass(), 0);
    EXPECT_FALSE(TheSimulationEvents().run.IsSet());
}

TEST_F(SimulationThreadTest, ADamagedMinuteCountStartsTheDayAfreshInsteadOfRunningAway) {
    sim().minutesLeftInDay = 5000;
    ASSERT_EQ(sim().RunDayTicks(), 0);
    EXPECT_EQ(services_.CallsOf("scheduler").size(), 1440u);
    // The recorder is not cleared between the two calls, so an unchanged total of 1440 means that
    // the negative count ran no minutes, whereas the count above a full day was replaced by a full
    // one.
    sim().minutesLeftInDay = -3;
    ASSERT_EQ(sim().RunDayTicks(), 0);
    EXPECT_EQ(services_.CallsOf("scheduler").size(), 1440u);
}

// ---- The lockstep gate and the speed sleep ----

TEST_F(SimulationThreadTest, MinuteHundredWaitsUntilEveryHumanSlotAcknowledgedMinuteNinetyTwo) {
    NetStage stage;
    stage.multiplayerGame = 1;
    stage.sessionActive = 1;
    SetCurrentNetStage(&stage);
    // Declared after the stage and so destroyed before it, which removes the global pointer while
    // the stage still exists. A destructor also covers the early return of a failed ASSERT.
    struct RestoreNetStage {
        ~RestoreNetStage() { SetCurrentNetStage(nullptr); }
    } restore;
    PlayerSlot* slots = world().playerSlots;
    slots[0].slotState = PlayerSlot::kSlotHuman;
    slots[0].ackMinute = 99;
    slots[1].slotState = PlayerSlot::kSlotHuman;
    slots[1].ackMinute = 91;
    slots[2].slotState = PlayerSlot::kSlotComputer;  // never acknowledges; never waited for
    // The minute needed is the current one minus the delay plus 2: 100 - 10 + 2 = 92. An
    // acknowledgement of 91 therefore holds the gate and 92 opens it.
    sim().commandDelay = 10;
    sim().minute = 99;

    std::vector<bool> verdicts;
    // Passes the question on to the real rule in the world while the recorder drives the loop.
    // Three passes are refused, and before the fourth is judged the missing acknowledgement
    // arrives.
    services_.onGate = [&] {
        if (verdicts.size() == 3) slots[1].ackMinute = 92;  // the peer's heartbeat arrives
        verdicts.push_back(TheWorld().simulation.PeersAcknowledged());
        return verdicts.back();
    };
    MinuteCycle cycle(world());
    // Does the minute's work without the gate, so the wait can be tested separately at exactly
    // minute 100.
    ASSERT_EQ(cycle.RunMinuteWork(), 0);
    ASSERT_EQ(sim().minute, 100u);
    ASSERT_EQ(cycle.WaitAtGate(), 0);
    EXPECT_EQ(verdicts, (std::vector<bool>{false, false, false, true}));
}

// With the heartbeat only every 15 minutes and a command delay of 10, two machines at minute 24
// would each wait for the other's acknowledgement of minute 16 forever; a held machine therefore
// acknowledges its own minute once.
TEST_F(SimulationThreadTest, AMachineHeldAtTheGateAcknowledgesItsMinuteOnce) {
    TheSimulationThreadSettings().ackSlices = 15;
    sim().commandDelay = 10;
    sim().minute = 23;
    int refusals = 0;
    // Refuses three times and opens on the fourth. Minute 24 is not a multiple of 15, so the one
    // heartbeat expected below comes from the wait itself, and repeated refusals must not send
    // more.
    services_.onGate = [&] { return ++refusals > 3; };
    MinuteCycle cycle(world());
    ASSERT_EQ(cycle.RunMinuteWork(), 0);
    ASSERT_EQ(cycle.WaitAtGate(), 0);
    const std::vector<Call> heartbeats = services_.CallsOf("heartbeat");
    ASSERT_EQ(heartbeats.size(), 1u);
    EXPECT_EQ(heartbeats[0].a, 24);
}

// The game waits at the gate for as long as the peers take (its player may pause or quit); a
// headless run, which nobody can quit, sets a bound: the gate gives up once the session is lost or
// the bound has passed at one minute, and acknowledgements that arrived still open it.
TEST_F(SimulationThreadTest, WithABoundTheGateGivesUpOnPeersThatAreGone) {
    NetStage stage;
    SetCurrentNetStage(&stage);
    struct RestoreNetStage {
        ~RestoreNetStage() { SetCurrentNetStage(nullptr); }
    } restore;
    struct Case {
        const char* what;
        std::uint32_t limitMs;
        bool sessionLost;
        std::uint32_t opensAtPass;  // 0: never
        std::int32_t result;
        std::uint32_t passes;
    };
    // Each refused pass costs 1000 ms. A peer answering at pass 60 follows 59 refusals, 59000 ms,
    // and is in time; without an answer the 60th refusal brings 60000 ms and the gate gives up.
    // The last row shows that the acknowledgements are asked for before the lost session counts.
    const Case cases[] = {
        {"no bound: an hour of silence, then the peer", 0, false, 3601, 0, 3601},
        {"no bound: the session lost changes nothing", 0, true, 40, 0, 40},
        {"a bound of a minute: the peer in time", 60000, false, 60, 0, 60},
        {"a bound of a minute: the peer too late", 60000, false, 0, kSimExitPeersGone, 60},
        {"a bound, the session lost: at once", 60000, true, 0, kSimExitPeersGone, 1},
        {"a bound, the session lost after the last acknowledgement", 60000, true, 1, 0, 1},
    };
    for (const Case& c : cases) {
        TheSimulationThreadSettings().peerWaitLimitMs = c.limitMs;
        stage.sessionLost = c.sessionLost ? 1 : 0;
        services_.gatePasses = 0;
        services_.onGate = [&] {
            // The pass count starts at 1 inside the hook, so an `opensAtPass` of 0 never matches.
            if (services_.gatePasses == c.opensAtPass) return true;
            clock_.Advance(1000);  // a second of the tick clock per refused pass
            return false;
        };
        MinuteCycle cycle(world());
        EXPECT_EQ(cycle.WaitAtGate(), c.result) << c.what;
        EXPECT_EQ(services_.gatePasses, c.passes) << c.what;
    }
}

TEST_F(SimulationThreadTest, TheGateSleepsOncePerPassLimitAndThenOnlyYieldsForTheRestOfTheMinute) {
    TheSimulationThreadSettings().sleepSkipPasses = 3;
    TheSimulationThreadSettings().sleepTurnprocMs = 5;
    // Pass 8 is both the second sleeping pass and the one that opens the gate. The sleep count of
    // 2 shows that the pause is taken on an opening pass too, and the 5 ms total shows that the
    // second one had no length.
    services_.onGate = [&] { return services_.gatePasses == 8; };
    MinuteCycle cycle(world());
    const std::uint32_t before = TickCountMs();
    ASSERT_EQ(cycle.WaitAtGate(), 0);
    EXPECT_EQ(clock_.SleepCount(), 2u);  // after pass 4 for 5 ms, after pass 8 a yield
    EXPECT_EQ(TickCountMs() - before, 5u);
}

TEST_F(SimulationThreadTest, TheSpeedSleepFillsTheMinutesShareOfASecond) {
    // The sleep is 1000 / rate less the time already worked. At rate 5 that is 200 ms, so 50 ms of
    // work leaves 150. A remainder of 4 ms is skipped, both after 196 ms of work and at rate 250,
    // while 5 ms is still slept. Rate 65 would leave 15 ms, but the fast turn drops it.
    struct Case {
        std::int32_t rate;
        std::uint32_t workMs;
        bool fastTurn;
        std::uint32_t expectedSleepMs;  // 0 = no sleep
    } const cases[] = {
        {5, 0, false, 200}, {5, 50, false, 150}, {5, 196, false, 0}, {5, 195, false, 5},
        {1, 0, false, 1000}, {250, 0, false, 0}, {2000, 0, false, 0}, {65, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " work " << c.workMs);
        sim().minutesPerSecond = c.rate;
        sim().flags = c.fastTurn ? std::uint32_t{kSimFastestSpeed} : 0u;
        TheOptions().miscFlags = c.fastTurn ? std::uint32_t{Options::MiscFlag::fastturn} : 0u;
        // Time on the fake clock passes here, inside the minute's work, so it counts as work done
        // before the sleep is worked out.
        services_.onScheduler = [&](std::int32_t) { clock_.Advance(c.workMs); };
        MinuteCycle cycle(world());
        const std::uint32_t sleepsBefore = clock_.SleepCount();
        ASSERT_EQ(cycle.RunMinuteWork(), 0);
        const std::uint32_t afterWork = TickCountMs();
        cycle.SleepForSpeed();
        EXPECT_EQ(clock_.SleepCount() - sleepsBefore, c.expectedSleepMs ? 1u : 0u);
        EXPECT_EQ(TickCountMs() - afterWork, c.expectedSleepMs);
    }
}

// ---- Stopping ----

TEST_F(SimulationThreadTest, TheQuitEventEndsTheThreadFromEachWaitWithItsExitCode) {
    // Waiting for a run.
    TheSimulationEvents().quit.Set();
    EXPECT_EQ(SimulationThreadProc(nullptr), kSimExitBetweenRuns);
    EXPECT_TRUE(services_.Calls().empty());

    // Set during a minute's work: the minute completes, nothing after it runs.
    TheSimulationEvents().quit.Reset();
    services_.onScheduler = [&](std::int32_t left) {
        // 1000 minutes left is minute 440. That minute still completes, so the clock stands at 441
        // when the thread ends.
        if (left == 1000) TheSimulationEvents().quit.Set();
    };
    EXPECT_EQ(SimulationThreadProc(nullptr), kSimExitAfterMinute);
    EXPECT_EQ(sim().minute, 441u);
    EXPECT_TRUE(services_.CallsOf("daily").empty());
    EXPECT_TRUE(services_.CallsOf("endofday").empty());

    // Waiting at the gate for a peer that never comes.
    TheSimulationEvents().quit.Reset();
    services_.onScheduler = nullptr;
    services_.gatePasses = 0;
    // The day goes on from minute 441. One more minute is worked, giving 442, and then the gate
    // refuses until the 50th pass sets quit.
    services_.onGate = [&] {
        if (services_.gatePasses == 50) TheSimulationEvents().quit.Set();
        return false;
    };
    EXPECT_EQ(SimulationThreadProc(nullptr), kSimExitAtGate);
    EXPECT_EQ(sim().minute, 442u);
}

TEST_F(SimulationThreadTest, TheRealThreadRunsPausesAndStops) {
    ASSERT_FALSE(IsGameFloatingPointMode()) << "the thread must set the mode itself";
    std::mutex mutex;
    std::condition_variable changed;
    std::uint32_t lastMinute = 0;
    bool gameModeOnThread = false;
    bool pauseWanted = false;
    bool pauseApplied = false;
    // Runs on the simulation thread under the test's own mutex, which guards the variables above.
    // It is set before the thread starts, so the function object itself needs no lock.
    services_.onScheduler = [&](std::int32_t) {
        std::lock_guard lock(mutex);
        // Taken while the minute is being worked and so one lower than the clock once that minute
        // ends. This is why the paused clock is expected at `pausedAt + 1`.
        lastMinute = TheWorld().simulation.minute;
        gameModeOnThread = IsGameFloatingPointMode();
        // The pause the player asks for, applied on the simulation thread as a command would be.
        if (pauseWanted && !pauseApplied) {
            TheWorld().simulation.minutesPerSecond = 0;
            pauseApplied = true;
        }
        changed.notify_all();
    };
    // A safety net only: each condition comes in a few milliseconds.
    auto waitFor = [&](auto condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), condition);
    };

    // Reset first, so the thread parks at its start and begins the run when the test sets the
    // event.
    TheSimulationEvents().run.Reset();
    SimulationThread thread;
    thread.Start();
    TheSimulationEvents().run.Set();
    ASSERT_TRUE(waitFor([&] { return lastMinute >= 2000; }));  // past the first day
    {
        std::lock_guard lock(mutex);
        pauseWanted = true;
    }
    ASSERT_TRUE(waitFor([&] { return pauseApplied; }));
    // Paused, the thread resets its run event at the gate of that minute and blocks there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The reset of the event does not signal `changed`, so it has to be polled. The world's clock
    // is read after this loop, when the thread is blocked and no longer changes it.
    while (TheSimulationEvents().run.IsSet() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_FALSE(TheSimulationEvents().run.IsSet());
    std::uint32_t pausedAt;
    {
        std::lock_guard lock(mutex);
        pausedAt = lastMinute;
    }
    EXPECT_EQ(sim().minute, pausedAt + 1);
    EXPECT_GE(services_.CallsOf("daily").size(), 1u);

    // Resumed by a speed above 0 and the run event, as the speed command does.
    sim().minutesPerSecond = 2000;
    TheSimulationEvents().run.Set();
    ASSERT_TRUE(waitFor([&] { return lastMinute >= pausedAt + 100; }));

    const std::int32_t code = thread.Stop();
    // The stop may catch the thread at any of its three waiting or checking points, so each of
    // their codes is accepted.
    EXPECT_TRUE(code == kSimExitAfterMinute || code == kSimExitAtGate || code == kSimExitBetweenRuns) << code;
    EXPECT_FALSE(thread.IsRunning());
    // Read without the mutex because the thread has ended by now.
    EXPECT_TRUE(gameModeOnThread);
}

TEST_F(SimulationThreadTest, AThreadParkedBetweenRunsStopsWithItsExitCode) {
    TheSimulationEvents().run.Reset();
    SimulationThread thread;
    thread.Start();
    EXPECT_EQ(thread.Stop(), kSimExitBetweenRuns);
    EXPECT_EQ(thread.Stop(), 0);  // nothing left to stop
}

// ---- Turns and speed ----

TEST_F(SimulationThreadTest, TheEndOfATurnPausesTheGameAndRemembersItsSpeed) {
    sim().turnMode = 1;
    sim().flags = kSimTurnRunning;
    sim().turnCountdown = 3;
    sim().minutesPerSecond = 30;
    // Starts at a level other than that of the running speed, so that the 3 found below must have
    // been stored when the turn ended: 30 is the rate of level 3.
    SetResumeSpeedLevel(sim(), 1);
    MinuteCycle cycle(world());
    ASSERT_EQ(cycle.RunMinuteWork(), 0);
    ASSERT_EQ(cycle.RunMinuteWork(), 0);
    EXPECT_EQ(sim().minutesPerSecond, 30);
    EXPECT_TRUE(services_.CallsOf("sound").empty());
    // The countdown drops by one each minute, so the third minute takes it from 1 to 0. The sound
    // is stamped with minute 3, after the advance.
    ASSERT_EQ(cycle.RunMinuteWork(), 0);

    EXPECT_EQ(sim().turnCountdown, 0);
    EXPECT_EQ(ResumeSpeedLevel(sim()), 3);
    EXPECT_EQ(sim().minutesPerSecond, 0);
    EXPECT_EQ(sim().flags & kSimTurnRunning, 0u);
    EXPECT_NE(TheInterface().stateWord & kInterfacePaused, 0u);
    EXPECT_EQ(services_.CallsOf("sound"), (std::vector<Call>{{"sound", 20, -1, 3}}));

    // Between turns the speed controls change nothing.
    sim().SetSpeed(4, true);
    EXPECT_EQ(sim().minutesPerSecond, 0);
    EXPECT_EQ(ResumeSpeedLevel(sim()), 3);
}

TEST_F(SimulationThreadTest, TheSpeedLevelIsTheFirstWhoseRateIsNotBelowTheSpeed) {
    // Doubling applies to the rates in the table. Doubled, levels 1 and 2 stand at 10 and 30, so a
    // speed of 20 is level 2. 280 is exactly twice 140 and still level 5, while 281 is already
    // level 6; halving 281 as an integer would give 140 and wrongly stay at 5. A speed above every
    // rate is level 6.
    struct Case {
        std::int32_t minutesPerSecond;
        bool doubled;
        std::int32_t level;
    } const cases[] = {
        {0, false, 0}, {1, false, 1}, {5, false, 1}, {6, false, 2}, {20, false, 3}, {140, false, 5},
        {141, false, 6}, {2000, false, 6}, {2001, false, 6}, {20, true, 2}, {280, true, 5}, {281, true, 6},
    };
    for (const Case& c : cases) {
        sim().minutesPerSecond = c.minutesPerSecond;
        TheOptions().interfaceFlags = c.doubled ? std::uint32_t{Options::InterfaceFlag::bspeeddouble} : 0u;
        EXPECT_EQ(sim().SpeedLevel(), c.level) << c.minutesPerSecond << (c.doubled ? " doubled" : "");
    }
}

TEST_F(SimulationThreadTest, SetSpeedChoosesTheRateOfTheLevel) {
    struct Case {
        std::int32_t level;
        bool networkGame;
        bool apply;
        std::int32_t minutesPerSecond;  // after the call; started at 15
        std::uint8_t speedLevel;        // started at 2
        bool fastest;
        bool paused;
    } const cases[] = {
        {4, false, false, 65, 4, false, false},
        {9, false, false, 2000, 6, true, false},    // above 6 acts as 6
        {6, true, true, 2000, 6, false, false},     // never the single-player fastest mode
        {0, false, false, 0, 2, false, true},       // the pause keeps the level to resume at
        {-4, false, false, 0, 2, false, true},      // below 0 is the pause
        {3, true, false, 15, 3, false, false},      // network: the command sets the rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        sim().minutesPerSecond = 15;
        SetResumeSpeedLevel(sim(), 2);
        // The flags start out set, so a case that expects them clear proves that the call cleared
        // them.
        sim().flags = kSimFastestSpeed;
        TheInterface().stateWord = kInterfacePaused | kInterfaceResumeAfterLoad;
        TheInterface().refreshFlag = 0;
        services_.networkGame = c.networkGame;
        sim().SetSpeed(c.level, c.apply);
        EXPECT_EQ(sim().minutesPerSecond, c.minutesPerSecond);
        EXPECT_EQ(ResumeSpeedLevel(sim()), c.speedLevel);
        EXPECT_EQ((sim().flags & kSimFastestSpeed) != 0, c.fastest);
        EXPECT_EQ((TheInterface().stateWord & kInterfacePaused) != 0, c.paused);
        // The mark for resuming after a load survives a pause and is cleared by any level above 0,
        // even when a network game leaves the rate itself unchanged.
        EXPECT_EQ((TheInterface().stateWord & kInterfaceResumeAfterLoad) != 0, c.level <= 0);
        EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);
    }
    EXPECT_TRUE(services_.CallsOf("speedcommand").empty()) << "no game is running";
}

TEST_F(SimulationThreadTest, ASpeedChangeIsPostedWhileTheGameRunsAndAnnouncedInANetworkGame) {
    SetLocalizedEntry("localphrases", 35, "Speed: %s (100%%) %d%n");
    SetLocalizedEntry("gamespeed", 3, "Normal");
    services_.gameRunning = true;
    services_.networkGame = true;
    sim().minutesPerSecond = 30;  // level 3 already: nothing to announce
    // Posts the command although the speed already fits the level. Just the chat line is held
    // back.
    sim().SetSpeed(3, false);
    EXPECT_TRUE(services_.chats.empty());
    // Speed 5 is level 1, so asking for level 3 is now a change and is announced by the name
    // stored as entry 3.
    sim().minutesPerSecond = 5;
    sim().SetSpeed(3, false);
    // The phrase is data, never a format: only its "%s" and "%%" mean anything.
    EXPECT_EQ(services_.chats, (std::vector<std::string>{"Speed: Normal (100%) %d%n"}));
    EXPECT_EQ(services_.CallsOf("speedcommand"),
              (std::vector<Call>{{"speedcommand", 30, 0, 0}, {"speedcommand", 30, 0, 0}}));
}

TEST_F(SimulationThreadTest, TheSpeedCommandIsQueuedForTheLocalRegionAndAppliedInItsPendingPass) {
    // The real posting, with only the game mode and the speed service stood in for.
    struct GameRunning : SimulationServices {
        bool IsGameRunning() override { return true; }
        bool IsNetworkGame() override { return false; }
    } running;
    ScopedSimulationServices useRunning(running);
    struct SpeedRecorder : SystemCommandServices {
        void SetSimulationSpeed(bool confirmed, std::int32_t rate) override {
            calls.push_back({confirmed, rate});
        }
        std::vector<std::pair<bool, std::int32_t>> calls;
    } speed;
    ScopedSystemCommandServices useSpeed(speed);
    sim().commandDelay = 10;
    sim().minute = 50;

    sim().SetSpeed(2, false);
    ASSERT_EQ(world().commandQueue.Count(), 1);
    const GameCommand& command = *world().commandQueue.Head()->command;
    EXPECT_EQ(command.code, std::uint32_t{CMD_SET_SPEED});
    EXPECT_EQ(command.regionSlot, 1);
    EXPECT_EQ(command.executeMinute, 60u);
    EXPECT_EQ(command.args[0], 15u);
    EXPECT_EQ(speed.calls, (std::vector<std::pair<bool, std::int32_t>>{{false, 15}}));
    // The command is still waiting for minute 60, so the test empties the list itself.
    ClearCommandList(world().commandQueue);
}

// ---- Autosave ----

TEST_F(SimulationThreadTest, SinglePlayerAutosavesEverySeventhDayUnderTwoAlternatingNames) {
    SetLocalizedEntry("localadditions", 4, "Autosave");
    TheNetStage().SetPlayerName("Ann/Lee");
    struct RestoreName {
        ~RestoreName() { TheNetStage().SetPlayerName("PLAYER"); }
    } restoreName;
    TheOptions().cheatFlags = Options::CheatFlag::endday;
    for (int day = 0; day < 21; ++day) ASSERT_EQ(sim().RunDays(1), 0);
    EXPECT_EQ(services_.saves,
              (std::vector<std::string>{"Autosave-Ann_Lee-1", "Autosave-Ann_Lee-2", "Autosave-Ann_Lee-1"}));
    EXPECT_TRUE(services_.savesCompact);

    // With the day-count switch the number is the days elapsed.
    services_.saves.clear();
    TheOptions().cheatFlags |= Options::CheatFlag::autosaveDayCount;
    // The days run here do not change this value, so the save on the seventh of them still carries
    // 40.
    sim().daysElapsed = 40;
    for (int day = 0; day < 7; ++day) ASSERT_EQ(sim().RunDays(1), 0);
    EXPECT_EQ(services_.saves, (std::vector<std::string>{"Autosave-Ann_Lee-40"}));

    // A setting of 0 turns autosaving off: 14 days would otherwise have brought two saves.
    TheOptions().autosaveturns = 0;
    services_.saves.clear();
    for (int day = 0; day < 14; ++day) ASSERT_EQ(sim().RunDays(1), 0);
    EXPECT_TRUE(services_.saves.empty());
}

TEST_F(SimulationThreadTest, NetworkAutosavesAreNamedBySeedAndMinuteAndMayBeLeftToTheHost) {
    TheOptions().cheatFlags = Options::CheatFlag::endday;
    TheOptions().autosaveturns = 2;
    TheOptions().miscFlags = Options::MiscFlag::nomplayautosave;
    world().gameSetup.gameSeed = 1000;
    // Skipped days leave the minute where it is, so the number in the name stays 1000 + 234 =
    // 1234.
    sim().minute = 234;
    services_.networkGame = true;
    services_.host = false;
    for (int day = 0; day < 5; ++day) ASSERT_EQ(sim().RunDays(1), 0);
    EXPECT_TRUE(services_.saves.empty());
    // The count stays run out: the first day this machine may save, it does.
    services_.host = true;
    ASSERT_EQ(sim().RunDays(1), 0);
    EXPECT_EQ(services_.saves, (std::vector<std::string>{"MPAUTOSAVE-1234"}));
    // The save restarted the count at 2, so the following day is the first of a new interval and
    // saves nothing.
    ASSERT_EQ(sim().RunDays(1), 0);
    EXPECT_EQ(services_.saves.size(), 1u);
}

}  // namespace
}  // namespace vt
