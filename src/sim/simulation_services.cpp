/*
 * Forwards the calls of a simulated minute and day to the World, the game UI and the network code,
 * and decides which service table receives them. One atomic pointer holds the installed table, and
 * null stands for the defaults. Callers fetch the table first and then make virtual calls on it,
 * so an override takes effect without any change to them. Scopes put back the pointer they
 * replaced, so nested ones must end in reverse order.
 */
#include "sim/simulation_services.h"

#include <atomic>

#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

std::atomic<SimulationServices*>& CurrentServicesSlot() {
    static std::atomic<SimulationServices*> slot{nullptr};
    return slot;
}

SimulationServices& DefaultServices() {
    static SimulationServices* services = new SimulationServices;  // used until the very end
    return *services;
}

}  // namespace

// Services whose own declarations are not in place yet have their default in sim/pending.cpp.

void SimulationServices::ExecuteCommand(GameCommand& command) { GameCommand::Execute(&command, true); }
void SimulationServices::RunUnitScheduler(std::int32_t minutesLeft) { TheWorld().RunUnitScheduler(minutesLeft); }
// The simulation thread's interface sounds (the turn end, news) go to the controller's sound front end.
void SimulationServices::PlayUiSound(std::int32_t sound, float volume) { TheGameUi().PlayUiSound(sound, volume); }
void SimulationServices::PlayMilitarySound(std::int32_t sound, std::int32_t regionA, std::int32_t regionB,
                                           std::uint32_t location) {
    TheGameUi().PlayMilitarySound(sound, regionA, regionB, location);
}
bool SimulationServices::IsGameRunning() { return GameUiMode() == kGameUiRunning; }
void SimulationServices::RunMinuteHexPass(std::int32_t minutesLeft) { TheWorld().simulation.RunMinuteHexPass(minutesLeft); }
void SimulationServices::RunScenarioEvents(std::uint32_t catchUp) { TheWorld().simulation.RunScenarioEvents(catchUp); }
// The minute cycle passes the day period as `pass` and its review counter as `first`: 120 minutes
// with a review every 5 give 0 to 23 in a full period.
void SimulationServices::RunCabinetReviews(std::int32_t pass, std::int32_t first) {
    TheWorld().simulation.RunCabinetReviews(pass, first);
}
// The vt:: matters: the bare name would find this member and recurse without end.
void SimulationServices::SendHeartbeat(std::uint32_t minute) { vt::SendHeartbeat(minute); }
bool SimulationServices::PeersAcknowledged() { return TheWorld().simulation.PeersAcknowledged(); }

void SimulationServices::ClearDayTotals() { TheWorld().simulation.ClearDayTotals(); }
void SimulationServices::DailyUpdate() { TheWorld().simulation.DailyUpdate(); }
void SimulationServices::EndOfDay() { TheWorld().simulation.EndOfDay(0); }
std::int32_t SimulationServices::SaveGame(bool compact) { return TheWorld().SaveGame(0, compact ? 1 : 0); }

bool SimulationServices::IsNetworkGame() { return vt::IsNetworkGame(); }
bool SimulationServices::IsHost() { return TheNetStage().isHost != 0; }

// The rate does not change here; it travels as a command.
void SimulationServices::PostSpeedCommand(std::int32_t minutesPerSecond) {
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_SPEED});
    command->args[0] = static_cast<std::uint32_t>(minutesPerSecond);
    GameCommand::Post(command);
}

void SimulationServices::AfterMinute(std::uint32_t) {}

SimulationServices& TheSimulationServices() {
    // Acquire pairs with the release in the scope's exchange, so a thread that sees the pointer
    // also sees the finished object behind it.
    SimulationServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedSimulationServices::ScopedSimulationServices(SimulationServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

// RunDays and RunMinuteBody hold on to the reference they fetched, so a table must outlive any run
// still using it.
ScopedSimulationServices::~ScopedSimulationServices() {
    CurrentServicesSlot().store(previous_, std::memory_order_release);
}

}  // namespace vt
