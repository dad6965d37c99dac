// Services of the simulation whose own issues come later, and the default simulation services
// whose real declarations are not in place yet (their owners are named in each log line). Each
// stand-in does nothing the game relies on, returns the neutral value and logs "not built yet"
// once.
#include "platform/pending_log.h"
#include "sim/command_executor.h"
#include "sim/simulation_services.h"
#include "sim/transport.h"
#include "world/simulation.h"

namespace vt {

void Simulation::ClearDayTotals() { LogPendingOnce("Simulation::ClearDayTotals"); }
void Simulation::DailyUpdate() { LogPendingOnce("Simulation::DailyUpdate"); }
void Simulation::EndOfDay(std::int32_t) { LogPendingOnce("Simulation::EndOfDay"); }
void Simulation::RunMinuteHexPass(std::int32_t) { LogPendingOnce("Simulation::RunMinuteHexPass"); }
void Simulation::RunScenarioEvents(std::uint32_t) { LogPendingOnce("Simulation::RunScenarioEvents"); }

void SimulationServices::RunUnitScheduler(std::int32_t) { LogPendingOnce("World::RunUnitScheduler"); }
std::int32_t SimulationServices::SaveGame(bool) {
    LogPendingOnce("World::SaveGame");
    return kResultFail;
}
void SimulationServices::PlayUiSound(std::int32_t, float) { LogPendingOnce("GameUi::PlayUiSound"); }
bool SimulationServices::IsGameRunning() {
    LogPendingOnce("GameUi::mode");
    return false;
}
void SimulationServices::SendChatToAll(const char*) { LogPendingOnce("ChatLine::Send"); }

// The work the command executor does itself for the region setting, unit order and scenario
// event commands.
void ApplyRegionSetting(CommandContext&) { LogPendingOnce("region setting commands"); }
void ApplyUnitOrderCommand(CommandContext&, Unit&) { LogPendingOnce("unit order commands"); }
void SetScenarioEventFlag(CommandContext&) { LogPendingOnce("CMD_SET_SCENARIO_EVENT_FLAG"); }

}  // namespace vt
