/*
 * Binds each step of the daily sequence and the end of day to the routine that does the work,
 * whether a free function or a method of the region, simulation or world. The order of the steps
 * is set by the callers in Simulation::DailyUpdate and Simulation::EndOfDay, not here. They fetch
 * the table through TheDailyServices several times in a day, so a ScopedDailyServices should span
 * the whole run, or one day would mix steps from two tables.
 */
#include "sim/daily_services.h"

#include <atomic>

#include "regions/budget.h"
#include "regions/region.h"
#include "sim/daily_sequence.h"
#include "sim/economy_report.h"
#include "sim/population_gdp.h"
#include "sim/production.h"
#include "sim/programmes.h"
#include "sim/region_day_totals.h"
#include "sim/trade_items.h"
#include "sim/world_market_day.h"
#include "world/world.h"

namespace vt {

namespace {

std::atomic<DailyServices*>& CurrentServicesSlot() {
    static std::atomic<DailyServices*> slot{nullptr};
    return slot;
}

DailyServices& DefaultServices() {
    static DailyServices* services = new DailyServices;  // used until the very end
    return *services;
}

// Looks the world up at each call and keeps no reference between steps.
Simulation& TheSimulation() { return TheWorld().simulation; }

}  // namespace

// The vt:: prefix is needed wherever the free function shares the method's name. Without it the
// name would find the method itself, which would call itself without end.
void DailyServices::ResetUnitClassDailyCounters() { vt::ResetUnitClassDailyCounters(); }
void DailyServices::PostChangeNews(Region& region) { vt::PostChangeNews(region); }
void DailyServices::ResetDailyAccumulators(Region& region) { vt::ResetDailyAccumulators(region); }
void DailyServices::DailyHexScan() { TheSimulation().DailyHexScan(); }
void DailyServices::DailyUnitUpkeep() { TheWorld().DailyUnitUpkeep(); }
void DailyServices::CheckSurvival(Region& region) {
    // Runs between the publishing of the day's scan counts and their copying back, so what the
    // check changes in the region's figures also reaches the day's counts.
    region.CheckSurvival(false, kSurvivalCodeWin, kSurvivalCodeLose);
}
void DailyServices::UpdateProduction(Region& region) { vt::UpdateProduction(region); }
void DailyServices::UpdateDemand(Region& region) { vt::UpdateDemand(region); }
void DailyServices::UpdateStocksAndTrade(Region& region) { vt::UpdateStocksAndTrade(region); }

void DailyServices::RunDailyTradeItems() { vt::RunDailyTradeItems(); }
void DailyServices::UpdateWorldMarket() { vt::UpdateWorldMarket(); }
// The daily sequence passes -1, after the sphere leaders have fed the day's lowest and highest
// levels.
void DailyServices::UpdateWorldDefcon(std::int32_t proposedLevel) { TheSimulation().UpdateWorldDefcon(proposedLevel); }

void DailyServices::RunWorldOrganisationDay(Region& region) { region.RunWorldOrganisationDay(); }
void DailyServices::ConsumeStocks(Region& region) { vt::ConsumeStocks(region); }
void DailyServices::UpdatePopulation(Region& region) { vt::UpdatePopulation(region); }
void DailyServices::UpdateTreasury(Region& region) { vt::UpdateTreasury(region); }
// The special programmes and foreign operations close the region's research day.
void DailyServices::UpdateResearch(Region& region) {
    // Both calls form one step of the day, so an override of UpdateResearch replaces the
    // programmes and operations too.
    region.UpdateResearch();
    RunProgrammesAndOperations(region);
}
void DailyServices::UpdateGdp(Region& region) { vt::UpdateGdp(region); }
void DailyServices::PublishDailyValues(Region& region) { vt::PublishDailyValues(region); }
void DailyServices::CheckDailyThresholds(Region& region) { vt::CheckDailyThresholds(region); }
void DailyServices::UpdateWorldStatistics() { TheSimulation().UpdateWorldStatistics(); }

// Called at the end of the day for computer and defunct regions, before their totals are
// committed.
void DailyServices::TryRevive(Region& region) { region.TryRevive(); }
void DailyServices::CommitDayTotals(Region& region) { vt::CommitDayTotals(region); }
void DailyServices::ComputeSocialCosts(Region& region) { region.ComputeSocialCosts(); }
// Called for the confirmed state and then the other, each time just before ComputeBudget for the
// same state.
void DailyServices::ComputeMilitaryPreparedness(Region& region, bool confirmed) {
    vt::ComputeMilitaryPreparedness(region, confirmed);
}
void DailyServices::ComputeBudget(Region& region, bool confirmed) { region.ComputeBudget(confirmed); }
// Set by the console's "log on" and by the runner's --economy-report.
bool DailyServices::EconomyReportSwitchedOn() { return EconomyReportSwitch(); }
// Runs before the day counter moves on: at the end of day 9 the report still finds 9 in
// daysElapsed.
void DailyServices::WriteEconomyReport() { TheSimulation().WriteEconomyReport(); }

DailyServices& TheDailyServices() {
    DailyServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedDailyServices::ScopedDailyServices(DailyServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

// Restores the earlier pointer, which may be null and then means the defaults again.
ScopedDailyServices::~ScopedDailyServices() { CurrentServicesSlot().store(previous_, std::memory_order_release); }

}  // namespace vt
