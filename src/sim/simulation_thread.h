// The simulation thread: the one thread that advances the game clock. It waits for its run
// event, runs a day minute by minute (due commands, unit scheduler, weather and hex pass,
// scenario events, cabinet reviews), acknowledges each minute to the peers, waits at the lockstep
// gate until they are far enough along, and sleeps so that the chosen speed holds. The window
// thread learns of its progress only through posted window messages.
//
// The thread procedure is a loop around step functions that tests call directly: the clock and
// the sleeps go through the tick clock (platform/tick_clock.h), which tests replace.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/event.h"
#include "world/simulation.h"  // the day's minutes

namespace vt {

class World;

inline constexpr std::int32_t kCabinetReviewInterval = 5;  // minutes between two reviews

// Where the quit event found the thread: its exit codes.
inline constexpr std::int32_t kSimExitAfterMinute = 11;   // at the end of a minute's work
inline constexpr std::int32_t kSimExitAtGate = 12;        // waiting at the lockstep gate
inline constexpr std::int32_t kSimExitBetweenRuns = 13;   // waiting for the next run
inline constexpr std::int32_t kSimExitPeersGone = 14;     // the gate gave up on the peers (peerWaitLimitMs)

// Settings the thread reads (the settings store's values of the same names), filled at start-up.
struct SimulationThreadSettings {
    std::uint32_t ackSlices = 15;       // "SysACKSlices": minutes between two heartbeats
    std::uint32_t sleepTurnprocMs = 5;  // "SysSleepTurnprocDef": sleep once per pass limit at the gate
    std::uint32_t sleepSkipPasses = 0;  // "SysSleepSkipDef": gate passes between two sleeps
    std::uint32_t timePeriodMs = 0;     // "SysTimePeriod": our sleeps need no finer timer, so unused
    // 0: the gate waits for the peers as long as it takes, as the game does (the window thread
    // pauses a game whose session is lost, and the player may quit). A headless run, with nobody
    // to quit it, sets a bound: the gate then gives up once the session is lost, or after this
    // many milliseconds of the tick clock held at one minute.
    std::uint32_t peerWaitLimitMs = 0;

    // 0 is read as 1.
    std::uint32_t HeartbeatInterval() const { return ackSlices ? ackSlices : 1; }
    // 0 means 120.
    std::uint32_t GatePassesPerSleep() const { return sleepSkipPasses ? sleepSkipPasses : 120; }
};

// Filled from the settings at start-up (AppSettings::Load, which owns the values' names).
SimulationThreadSettings& TheSimulationThreadSettings();

// A stop of the game's clock that a script sets while the game is paused, so that what it reads
// next does not hang on how fast the machine ran: the thread pauses the game itself (rate 0) at
// the end of the minute that brings Simulation::minute to `minute`, or at the end of the day
// that brings Simulation::currentDate to `date`, its daily update run. 0: no stop; each is
// cleared when it is reached.
struct ClockStop {
    std::atomic<std::uint32_t> minute{0};
    std::atomic<std::uint32_t> date{0};
};
ClockStop& TheClockStop();

// The pair of manual-reset events the thread waits on: quit ends it, run lets it go on. Pausing
// resets run; a speed above 0 sets it again.
struct SimulationEvents {
    ManualResetEvent quit;
    ManualResetEvent run;
};
SimulationEvents& TheSimulationEvents();

// The same pair shared by all AI workers: a speed above 0 sets run, the game's stop sets quit.
struct AiWorkerEvents {
    ManualResetEvent quit;
    ManualResetEvent run;
};
AiWorkerEvents& TheAiWorkerEvents();

// The minutes of one day as the thread runs them, one at a time. The object lives for one call of
// Simulation::RunDayTicks: the cabinet-review counter and the gate's pass count belong to it.
// A harness that runs several machines in one thread calls the parts of a minute itself.
class MinuteCycle {
public:
    explicit MinuteCycle(World& world);

    // A whole minute: its work, the gate and the speed sleep. 0, or the thread's exit code.
    std::int32_t RunMinute();

    // Steps 1 to 12: the minute's work, the clock advanced, the turn, the heartbeat. 0, or
    // kSimExitAfterMinute when the quit event is set.
    std::int32_t RunMinuteWork();
    // Waits until the peers have acknowledged far enough (and while the game is paused). 0, or
    // kSimExitAtGate when the quit event is set, or kSimExitPeersGone when a bound is set and
    // the peers are gone.
    std::int32_t WaitAtGate();
    // Sleeps what is left of the minute's share of a real second at the current speed.
    void SleepForSpeed();

private:
    void ExecuteDueCommands();
    void RunMinuteBody(std::int32_t minutesLeft);
    void EndTurnWhenDue();
    void SendHeartbeat();

    World& world_;
    std::uint32_t minuteStartMs_ = 0;
    std::int32_t reviewCounter_ = 0;
    std::uint32_t gatePasses_ = 0;
    std::uint32_t lastHeartbeatMinute_ = 0;
};

// One run of the thread loop once the run event is set: the day totals cleared, the days of a
// run, the end of day, the window told; the thread parks itself when the speed is 0. 0, or the
// thread's exit code.
std::int32_t RunSimulationPass();

// The thread procedure; its parameter is not used. Returns the exit code.
std::int32_t SimulationThreadProc(void* unused);

// Owns the running thread. Start resets both events (the thread waits until a speed above 0 sets
// run); Stop sets quit and run, so that the thread leaves at its next test, and waits for it.
class SimulationThread {
public:
    SimulationThread() = default;
    ~SimulationThread();
    SimulationThread(const SimulationThread&) = delete;
    SimulationThread& operator=(const SimulationThread&) = delete;

    void Start();
    // Returns the thread's exit code, or 0 when no thread was running.
    std::int32_t Stop();
    bool IsRunning() const { return thread_.joinable(); }

    // How long Stop waits before it logs that the thread is slow to end (it still waits: the
    // thread must not outlive the game data it works on).
    static constexpr std::uint32_t kStopWarningMs = 5000;

private:
    std::thread thread_;
    ManualResetEvent finished_;
    std::atomic<std::int32_t> exitCode_{0};
};

}  // namespace vt
