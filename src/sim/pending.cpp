// Services of the simulation whose own issues come later, and the default simulation services
// whose real declarations are not in place yet (their owners are named in each log line). Each
// stand-in does nothing the game relies on, returns the neutral value and logs "not built yet"
// once.
#include "platform/pending_log.h"
#include "regions/region.h"
#include "sim/command_executor.h"
#include "sim/daily_sequence.h"
#include "sim/daily_services.h"
#include "sim/game_start.h"
#include "sim/hex_scan.h"
#include "sim/simulation_services.h"
#include "sim/transport.h"
#include "world/simulation.h"

namespace vt {

// The later steps of the daily sequence.
void ResetUnitClassDailyCounters() { LogPendingOnce("ResetUnitClassDailyCounters"); }
void Simulation::UpdateWorldDefcon(std::int32_t) { LogPendingOnce("Simulation::UpdateWorldDefcon"); }
void Simulation::WriteEconomyReport() { LogPendingOnce("Simulation::WriteEconomyReport"); }
void Region::CheckSurvival(bool, std::int32_t, std::int32_t) { LogPendingOnce("Region::CheckSurvival"); }
void Region::TryRevive() { LogPendingOnce("Region::TryRevive"); }
void Region::UpdateResearch() { LogPendingOnce("Region::UpdateResearch"); }
void Region::RunWorldOrganisationDay() { LogPendingOnce("Region::RunWorldOrganisationDay"); }
bool DailyServices::EconomyReportSwitchedOn() {
    LogPendingOnce("the console's economy-log switch");
    return false;
}

// What beginning play asks of the game screens.
void GameStartServices::ShowTitleBar() { LogPendingOnce("GameUi::ShowTitleBar"); }
void GameStartServices::OpenTipOfTheDay() { LogPendingOnce("OpenHapAt"); }
void GameStartServices::ShowNewsPanel() { LogPendingOnce("InterfaceState::SetPanelToggle"); }
void Simulation::UpdateInfluenceRanking() { LogPendingOnce("Simulation::UpdateInfluenceRanking"); }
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

// The facility and link steps of the daily hex scan.
FacilityStepResult RunDailyFacilityStep(const HexScanSite&, Unit&) {
    LogPendingOnce("RunDailyFacilityStep");
    return {};
}
void RunDailyLinkStep(const HexScanSite&, int) { LogPendingOnce("RunDailyLinkStep"); }

}  // namespace vt
