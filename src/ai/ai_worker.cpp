// The AI worker loop and its daily phase cycle.
//
// The phase word of a region is written by its worker (bit sets, and the completed word) and by
// the simulation thread at the end of each day (the completion bit cleared): both change it with
// atomic operations, so neither loses the other's write.
#include <atomic>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "platform/event.h"
#include "platform/fp_mode.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "sim/simulation_thread.h"
#include "sim/speed.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kBuildSwitchesForNewUnits = 0x100 | 0x200 | 0x400;  // land, air, sea
constexpr std::uint32_t kBuildSwitchMissiles = 0x800;

std::atomic<AiPhaseRoutines*>& CurrentRoutinesSlot() {
    static std::atomic<AiPhaseRoutines*> slot{nullptr};
    return slot;
}

AiPhaseRoutines& DefaultRoutines() {
    static AiPhaseRoutines routines;
    return routines;
}

std::atomic_ref<std::uint32_t> PhaseWord(Region& region) { return std::atomic_ref<std::uint32_t>(region.aiPhase); }

// The phase's bit goes in before its routines run, so a phase runs once per cycle even when a
// routine gives up early.
void EnterPhase(Region& region, std::uint32_t bit) { PhaseWord(region).fetch_or(bit, std::memory_order_acq_rel); }

// The region's build switches: the player's automation for a human region, the strategy's for a
// computer region; the pending copy holds the latest choice. Read without a lock (the simulation
// settles the pending copy each day), as the AI reads every world figure.
std::uint32_t BuildSwitches(const Region& region) { return region.pendingState.stateFlags; }

// Whether the slot's start period has come today and the region runs phases at all (the day
// period is the simulation's, read without a lock).
bool PhaseDue(const Region& region) {
    return AiPlayer::StartPeriod(region.slotIndex) <= TheWorld().simulation.dayPeriod &&
           region.regionType != kRegionWorldOrganisation;
}

// Runs the first phase whose bit is clear. True when the phase changed what the player may see
// (a builder ran, or research was chosen).
bool RunNextPhase(Region& region, AiPhaseRoutines& routines) {
    const std::uint32_t word = PhaseWord(region).load(std::memory_order_acquire);
    if (!(word & kAiPhaseStrategyDone)) {
        EnterPhase(region, kAiPhaseStrategyDone);
        if (region.regionType == kRegionComputer) {
            if (region.parentregion == 0)
                routines.PlanStrategy(region);
            else
                routines.PlanStrategyAsColony(region);
            routines.ConductDiplomacy(region);
        } else if (region.regionType != kRegionHuman) {
            routines.ConductDiplomacy(region);  // a defunct region still answers offers
        }
        return false;
    }
    if (!(word & kAiPhaseForcesDone)) {
        EnterPhase(region, kAiPhaseForcesDone);
        routines.RefreshUnitLists(region);
        routines.PlanBuildAndReplace(region);
        routines.RespondToRegionEvents(region);
        return false;
    }
    if (!(word & kAiPhaseBuildsDone)) {
        EnterPhase(region, kAiPhaseBuildsDone);
        const std::uint32_t switches = BuildSwitches(region);
        bool built = false;
        if (switches & kBuildSwitchesForNewUnits) {
            routines.BuildNewUnits(region);
            built = true;
        }
        if (switches & kBuildSwitchMissiles) {
            routines.BuildUnitQuota(region);
            built = true;
        }
        return built;
    }
    if (!(word & kAiPhaseResearchDone)) {
        EnterPhase(region, kAiPhaseResearchDone);
        routines.ChooseResearch(region);
        return true;
    }
    // Every other bit goes: the day-end clear of the completion bit then leaves 0, and the next
    // day starts from the strategy phase. The simulation thread only ever clears the completion
    // bit, which is not set here, so the store loses none of its writes.
    PhaseWord(region).store(kAiPhaseCycleComplete, std::memory_order_release);
    TheWorld().aiActivity[region.slotIndex].cycles += 1;
    return false;
}

}  // namespace

AiPhaseRoutines& TheAiPhaseRoutines() {
    AiPhaseRoutines* routines = CurrentRoutinesSlot().load(std::memory_order_acquire);
    return routines ? *routines : DefaultRoutines();
}

ScopedAiPhaseRoutines::ScopedAiPhaseRoutines(AiPhaseRoutines& routines)
    : previous_(CurrentRoutinesSlot().exchange(&routines, std::memory_order_acq_rel)) {}

ScopedAiPhaseRoutines::~ScopedAiPhaseRoutines() { CurrentRoutinesSlot().store(previous_, std::memory_order_release); }

void AiPlayer::Think(Region& region) {
    AiPhaseRoutines& routines = TheAiPhaseRoutines();
    const bool phaseDue = PhaseDue(region) && !(PhaseWord(region).load(std::memory_order_acquire) & kAiPhaseCycleComplete);
    if (phaseDue && RunNextPhase(region, routines) && RegionRunsHere(region.slotIndex)) RequestScreenRefresh();
    routines.TakeInbox(region);
}

namespace {

// The slot's region when it holds one the AI may think for.
Region* ThinkingRegion(std::uint32_t slot) {
    Region* region = TheWorld().RegionAtSlot(int(slot));
    return region && region->regionType != kRegionEmpty ? region : nullptr;
}

}  // namespace

void AiPlayer::WorkerStep(std::uint32_t slot) {
    if (Region* region = ThinkingRegion(slot)) Think(*region);
    SleepMs(kAiStepSleepMs);
    // The run event is shared: the first worker to see the pause stops every worker at its next
    // wait, and the speed's next change sets it again.
    if (MinutesPerSecond(TheWorld().simulation) == 0) TheAiWorkerEvents().run.Reset();
}

std::int32_t AiPlayer::ThreadProc(std::uint32_t slot) {
    // Every machine rounds alike, and the AI's figures are the game's figures.
    SetGameFloatingPointMode();
    if (Region* region = ThinkingRegion(slot)) TheAiPhaseRoutines().RefreshUnitLists(*region);
    AiWorkerEvents& events = TheAiWorkerEvents();
    while (ManualResetEvent::WaitAny(events.quit, events.run) == WaitOutcome::kSecond) WorkerStep(slot);
    return std::int32_t(slot) + kAiWorkerExitBase;
}

}  // namespace vt
