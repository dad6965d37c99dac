#include "sim/simulation_thread.h"

#include <atomic>
#include <mutex>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/tick_clock.h"
#include "shell/game_options.h"
#include "shell/window_messages.h"
#include "sim/autosave.h"
#include "sim/cheat_gate.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim/simulation_services.h"
#include "sim/speed.h"
#include "sim/transport.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kTurnEndSound = 20;
constexpr float kDefaultVolume = -1.0f;
constexpr std::int64_t kLongestSpeedSleepMs = 1000;
constexpr std::int64_t kShortestSpeedSleepMs = 5;
constexpr std::int32_t kMillisecondsPerSecond = 1000;

// Day period 0 covers the first 120 minutes of a day (left 1440..1321), period 11 the last 120.
std::uint8_t DayPeriodOf(std::int32_t minutesLeft) {
    const std::uint32_t left = static_cast<std::uint32_t>(minutesLeft);
    return static_cast<std::uint8_t>(11 - (left * 12 - 1) / kMinutesPerDay);
}

bool QuitRequested() { return TheSimulationEvents().quit.IsSet(); }

// The stop reached: cleared, and the game paused where it stands; true then.
bool PauseAtStop(std::atomic<std::uint32_t>& stop, std::uint32_t reached, Simulation& sim) {
    const std::uint32_t at = stop.load(std::memory_order_relaxed);
    if (at == 0 || reached < at) return false;
    stop.store(0, std::memory_order_relaxed);
    SetMinutesPerSecond(sim, 0);
    return true;
}

// Asked only while the gate is still shut: acknowledgements that came before the session ended
// have opened it already.
bool PeersGone(std::uint32_t minute, std::uint32_t heldSinceMs, std::uint32_t limitMs) {
    if (TheNetStage().sessionLost) {
        LogLine("The session ended while minute %u waited for the other players", minute);
        return true;
    }
    if (TickCountMs() - heldSinceMs < limitMs) return false;  // measured as an interval, right across the wrap
    LogLine("Minute %u waited %u ms for the other players", minute, limitMs);
    return true;
}

}  // namespace

SimulationThreadSettings& TheSimulationThreadSettings() {
    static SimulationThreadSettings settings;
    return settings;
}

SimulationEvents& TheSimulationEvents() {
    static SimulationEvents* events = new SimulationEvents;  // waited on until the very end
    return *events;
}

ClockStop& TheClockStop() {
    static ClockStop stop;
    return stop;
}

AiWorkerEvents& TheAiWorkerEvents() {
    static AiWorkerEvents* events = new AiWorkerEvents;  // waited on until the very end
    return *events;
}

// ---- The minute ----

MinuteCycle::MinuteCycle(World& world) : world_(world) {}

std::int32_t MinuteCycle::RunMinute() {
    if (const std::int32_t code = RunMinuteWork()) return code;
    PauseAtStop(TheClockStop().minute, world_.simulation.minute, world_.simulation);
    if (const std::int32_t code = WaitAtGate()) return code;
    SleepForSpeed();
    return 0;
}

std::int32_t MinuteCycle::RunMinuteWork() {
    Simulation& sim = world_.simulation;
    if (sim.minutesLeftInDay > kMinutesPerDay) {
        // Only a damaged game file gets here; a day has no more minutes than this.
        LogLine("Minutes left in the day out of range (%d); the day restarts", sim.minutesLeftInDay);
        sim.minutesLeftInDay = kMinutesPerDay;
    }
    const std::int32_t left = sim.minutesLeftInDay;
    if (left <= 0) return 0;

    const std::uint8_t period = DayPeriodOf(left);
    if (period != sim.dayPeriod) reviewCounter_ = 0;
    sim.dayPeriod = period;
    minuteStartMs_ = TickCountMs();

    ExecuteDueCommands();
    RunMinuteBody(left);
    // The session's threads read the minute to judge what peers send (sim/command_queue.cpp).
    std::atomic_ref<std::uint32_t>(sim.minute).store(sim.minute + 1, std::memory_order_relaxed);
    sim.minutesLeftInDay -= 1;
    TheSimulationServices().AfterMinute(sim.minute);
    EndTurnWhenDue();

    if (QuitRequested()) return kSimExitAfterMinute;
    if (sim.minute % TheSimulationThreadSettings().HeartbeatInterval() == 0) SendHeartbeat();
    return 0;
}

// Commands run in queue order, that is by execution minute and then sequence; one whose minute
// has passed (it arrived late) runs now. The commands lock is never held while a command runs:
// the command may post others.
void MinuteCycle::ExecuteDueCommands() {
    std::recursive_mutex& commandsLock = world_.Lock(WorldLock::Commands);
    for (;;) {
        CommandNode* node;
        {
            std::lock_guard lock(commandsLock);
            node = world_.commandQueue.Head();
        }
        if (!node) return;
        // Only this thread takes nodes off the queue, so the head stays valid after the lock.
        GameCommand* command = node->command.get();
        if (command && command->executeMinute > world_.simulation.minute) return;
        if (command) {
            std::lock_guard step(world_.Lock(WorldLock::SimulationStep));
            TheSimulationServices().ExecuteCommand(*command);
        }
        std::lock_guard lock(commandsLock);
        UnqueueCommand(world_, node);
    }
}

void MinuteCycle::RunMinuteBody(std::int32_t minutesLeft) {
    Simulation& sim = world_.simulation;
    SimulationServices& services = TheSimulationServices();
    std::lock_guard step(world_.Lock(WorldLock::SimulationStep));
    world_.movingUnitsInView = 0;  // the unit update counts its events in view afresh each minute
    services.RunUnitScheduler(minutesLeft);
    services.RunMinuteHexPass(minutesLeft);
    services.RunScenarioEvents(0);
    // Every fifth minute of periods 1..11: over the 24 reviews of a period every slot gets one.
    if (sim.dayPeriod != 0 && minutesLeft % kCabinetReviewInterval == 0) {
        services.RunCabinetReviews(sim.dayPeriod, reviewCounter_);
        ++reviewCounter_;
    }
}

// At the end of a turn the game pauses itself and remembers the level it ran at, so that the next
// turn resumes at it.
void MinuteCycle::EndTurnWhenDue() {
    Simulation& sim = world_.simulation;
    if (sim.turnMode != 1) return;
    sim.turnCountdown -= 1;
    if (sim.turnCountdown != 0) return;
    SetResumeSpeedLevel(sim, static_cast<std::uint8_t>(sim.SpeedLevel()));
    sim.SetSpeed(0, true);  // while the turn-running bit is still set, or SetSpeed ignores it
    sim.flags &= ~kSimTurnRunning;
    TheSimulationServices().PlayUiSound(kTurnEndSound, kDefaultVolume);
}

// A paused game blocks here until the run event is set again. The gate sleeps only once in so
// many passes and otherwise spins on the event wait.
std::int32_t MinuteCycle::WaitAtGate() {
    const Simulation& sim = world_.simulation;
    const SimulationThreadSettings& settings = TheSimulationThreadSettings();
    SimulationEvents& events = TheSimulationEvents();
    std::uint32_t sleepMs = settings.sleepTurnprocMs;
    const std::uint32_t heldSinceMs = TickCountMs();
    for (;;) {
        if (MinutesPerSecond(sim) == 0) events.run.Reset();
        if (++gatePasses_ > settings.GatePassesPerSleep()) {
            SleepMs(sleepMs);
            sleepMs = 0;
            gatePasses_ = 0;
        }
        if (ManualResetEvent::WaitAny(events.quit, events.run) == WaitOutcome::kFirst) return kSimExitAtGate;
        if (TheSimulationServices().PeersAcknowledged()) return 0;
        if (settings.peerWaitLimitMs != 0 && PeersGone(sim.minute, heldSinceMs, settings.peerWaitLimitMs)) return kSimExitPeersGone;
        // A machine held at the gate tells the peers where it stands. With heartbeats only at
        // multiples of the ack interval, a command delay at or below the interval + 2 would leave
        // every machine waiting for an acknowledgement none of them sends.
        if (lastHeartbeatMinute_ != sim.minute) SendHeartbeat();
    }
}

void MinuteCycle::SendHeartbeat() {
    lastHeartbeatMinute_ = world_.simulation.minute;
    TheSimulationServices().SendHeartbeat(lastHeartbeatMinute_);
}

// The minute's own work counts toward its share of the second: at 2,000 minutes a second nothing
// is left to sleep, at 5 a minute takes at least 200 ms.
void MinuteCycle::SleepForSpeed() {
    const Simulation& sim = world_.simulation;
    if ((TheOptions().miscFlags & Options::MiscFlag::fastturn) && (sim.flags & kSimFastestSpeed)) return;
    const std::int32_t rate = MinutesPerSecond(sim);
    const std::int64_t share = rate > 0 ? kMillisecondsPerSecond / rate : 0;
    const std::uint32_t elapsed = TickCountMs() - minuteStartMs_;  // right across the tick wrap
    std::int64_t wait = share - static_cast<std::int64_t>(elapsed);
    if (wait > kLongestSpeedSleepMs) wait = kLongestSpeedSleepMs;
    if (wait >= kShortestSpeedSleepMs) SleepMs(static_cast<std::uint32_t>(wait));
}

// ---- The day ----

std::int32_t Simulation::RunDayTicks() {
    MinuteCycle cycle(TheWorld());
    while (minutesLeftInDay > 0) {
        if (const std::int32_t code = cycle.RunMinute()) return code;
    }
    return 0;
}

std::int32_t Simulation::RunDays(std::int32_t n) {
    SimulationServices& services = TheSimulationServices();
    for (std::int32_t day = 0; day < n; ++day) {
        if (!SimulationCheatOn(Options::CheatFlag::endday)) {
            if (const std::int32_t code = RunDayTicks()) return code;
        }
        currentDate += 1;
        minutesLeftInDay = kMinutesPerDay;
        dayPeriod = 0;
        flags ^= kSimDayParity;
        services.DailyUpdate();
        PostWindowMessage(kWmGameEvent, kGameEventDayEnded, 0);
        if (PauseAtStop(TheClockStop().date, currentDate, *this)) break;
    }
    RunAutosaveCountdown(TheWorld());
    return 0;
}

// ---- The thread ----

std::int32_t RunSimulationPass() {
    Simulation& sim = TheWorld().simulation;
    SimulationServices& services = TheSimulationServices();
    services.ClearDayTotals();
    if (const std::int32_t code = sim.RunDays(sim.daysPerRun)) return code;
    services.EndOfDay();
    PostWindowMessage(kWmGameEvent, kGameEventRunEnded, 0);
    if (MinutesPerSecond(sim) == 0) TheSimulationEvents().run.Reset();
    return 0;
}

std::int32_t SimulationThreadProc(void*) {
    // Every machine must round alike for the worlds to stay identical.
    SetGameFloatingPointMode();
    SimulationEvents& events = TheSimulationEvents();
    for (;;) {
        if (ManualResetEvent::WaitAny(events.quit, events.run) == WaitOutcome::kFirst) return kSimExitBetweenRuns;
        if (const std::int32_t code = RunSimulationPass()) return code;
    }
}

SimulationThread::~SimulationThread() { Stop(); }

void SimulationThread::Start() {
    if (IsRunning()) return;
    SimulationEvents& events = TheSimulationEvents();
    events.quit.Reset();
    events.run.Reset();
    finished_.Reset();
    exitCode_.store(0);
    ResetAutosaveCountdown();
    thread_ = std::thread([this] {
        exitCode_.store(SimulationThreadProc(nullptr));
        finished_.Set();
    });
}

std::int32_t SimulationThread::Stop() {
    if (!IsRunning()) return 0;
    SimulationEvents& events = TheSimulationEvents();
    events.quit.Set();
    events.run.Set();
    if (!finished_.Wait(kStopWarningMs)) {
        LogLine("The simulation thread has not ended after %u ms; still waiting for it", kStopWarningMs);
    }
    thread_.join();
    return exitCode_.load();
}

}  // namespace vt
