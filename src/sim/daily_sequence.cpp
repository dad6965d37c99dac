#include "sim/daily_sequence.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "regions/region.h"
#include "sim/daily_services.h"
#include "sim/world_market.h"
#include "world/world.h"

namespace vt {

namespace {

// Regions are visited by slot, 0 to the highest slot in use. A slot without a record (only a
// damaged game gets one) is passed over.
template <class Visit>
void ForEachRegionSlot(World& world, Visit visit) {
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 0; slot <= last; ++slot) visit(world.RegionAtSlot(slot));
}

bool KeepsDayTotals(const Region& region) {
    return region.regionType == kRegionHuman || region.regionType == kRegionComputer ||
           region.regionType == kRegionDefunct;
}

bool IsLedRegion(const Region& region) {
    return region.regionType == kRegionHuman || region.regionType == kRegionComputer;
}

// A copy of a region record but for the bytes its AI worker writes while the day ends (chosenEnemy
// up to the day totals, threatLevel apart, which every machine writes on this thread): reading them
// here would race the worker, and no reader of a copy looks at them.
void CopyRegionBesideItsAi(Region& to, const Region& from) {
    constexpr std::size_t kAiBegin = offsetof(Region, chosenEnemy);
    constexpr std::size_t kAiEnd = offsetof(Region, marketSalesToday);
    auto* out = reinterpret_cast<unsigned char*>(&to);
    const auto* in = reinterpret_cast<const unsigned char*>(&from);
    std::memcpy(out, in, kAiBegin);
    std::memcpy(out + kAiEnd, in + kAiEnd, sizeof(Region) - kAiEnd);
    to.threatLevel = from.threatLevel;
}


// A region that leads its sphere feeds the world DEFCON's range for the day.
void FeedWorldDefcon(Simulation& sim, const Region& region) {
    if (!(region.regionFlags & kRegionSphereLeader)) return;
    const std::int32_t defcon = std::clamp<std::int32_t>(region.confirmedState.defcon, 0, 255);
    sim.worldDefcon[kWorldDefconLowest] = static_cast<std::uint8_t>(
        std::min<std::int32_t>(sim.worldDefcon[kWorldDefconLowest], defcon));
    sim.worldDefcon[kWorldDefconHighest] = static_cast<std::uint8_t>(
        std::max<std::int32_t>(sim.worldDefcon[kWorldDefconHighest], defcon));
}

// The hex scan and the unit upkeep counted the day's hexes, people and soldiers; they become the
// region's figures, the survival check may change them, and what it changed goes back into the
// day's counts.
void PublishScanCounts(Region& region) {
    region.hexCount = region.dayHexCount;
    region.landHexCount = region.dayLandHexCount;
    region.economicPopulation = region.mapPopulationToday + region.population + region.personnelInService;
    region.refpopulation = region.economicPopulation;
    region.mapPopulation = region.mapPopulationToday;
    region.ruralPopulation = region.ruralPopulationToday;
    region.poptotalarmy = region.personnelInService;
}

void CopyBackSurvivalChanges(Region& region) {
    region.economicPopulation = region.refpopulation;
    region.mapPopulationToday = region.mapPopulation;
    region.dayHexCount = region.hexCount;
    region.ruralPopulationToday = region.ruralPopulation;
    region.dayLandHexCount = region.landHexCount;
    region.personnelInService = region.poptotalarmy;
}

void RunRegionEconomyStart(World& world, Region& region) {
    Simulation& sim = world.simulation;
    DailyServices& services = TheDailyServices();
    sim.lastDraw = sim.Draw();
    // The scenario's army beyond what stands on the map is held in reserve from the first day.
    if (sim.daysElapsed == 0 && region.personnelInService < region.poptotalarmy)
        region.popminreserve += region.poptotalarmy - region.personnelInService;
    PublishScanCounts(region);
    services.CheckSurvival(region);
    CopyBackSurvivalChanges(region);

    if (IsLedRegion(region)) {
        FeedWorldDefcon(sim, region);
        region.gdp = region.gdpc * region.economicPopulation;
        region.wealthFactor = std::sqrt(region.gdpc / world.worldMarket->referenceGdpc + 0.1f);
        services.UpdateProduction(region);
        services.UpdateDemand(region);
        services.UpdateStocksAndTrade(region);
    } else if (region.regionType == kRegionDefunct) {
        region.economicPopulation = region.mapPopulation + region.population + region.poptotalarmy;
        region.gdp = region.economicPopulation * region.gdpc;
    }
}

void RunRegionEconomyEnd(Region& region) {
    DailyServices& services = TheDailyServices();
    if (region.regionType == kRegionWorldOrganisation) {
        services.RunWorldOrganisationDay(region);
    } else if (IsLedRegion(region)) {
        services.ConsumeStocks(region);
        services.UpdatePopulation(region);
        services.UpdateTreasury(region);
        services.UpdateResearch(region);
        services.UpdateGdp(region);
        services.PublishDailyValues(region);
        services.CheckDailyThresholds(region);
    } else if (region.regionType == kRegionDefunct) {
        services.PublishDailyValues(region);
    }
}

// Both state copies get their preparedness cost from their own DEFCON before their budget.
void CloseRegionDay(Region& region) {
    DailyServices& services = TheDailyServices();
    services.CommitDayTotals(region);
    services.ComputeSocialCosts(region);
    for (const bool confirmed : {true, false}) {
        services.ComputeMilitaryPreparedness(region, confirmed);
        services.ComputeBudget(region, confirmed);
    }
}

void ClearRegionDayTotals(Region& region) {
    region.marketSalesToday = 0.0f;
    region.marketPurchasesToday = 0.0f;
    region.exportValueToday = 0.0f;
    region.importValueToday = 0.0f;
    for (ProductRecord& product : region.productRecords) {
        product.netExportToday = 0.0f;
        product.netExportValueToday = 0.0f;
    }
    region.facilitySpendingB = 0.0f;
    region.facilitySpendingA = 0.0f;
    region.facilitySpendingC = 0.0f;
    region.unitSpendingA = 0.0f;
    region.unitSpendingB = 0.0f;
    region.unitSpendingC = 0.0f;
    region.unitSpendingD = 0.0f;
    region.unitSpendingE = 0.0f;
    region.intelligenceFixedToday = 0.0f;
    region.unpaidConstructionToday = 0.0f;
    region.unpaidUnitCostToday = 0.0f;
    region.unpaidSpareToday = 0.0f;
    region.missedPaymentsToday = 0.0f;
    region.researchUnfundedToday = 0.0f;
    region.largestCityHexToday = 0;
    region.largestCityPopToday = 0.0f;
    region.programmeSpendingToday = 0.0f;
    region.researchSpendingToday = 0.0f;
}

}  // namespace

// The screens compare today's figures with this copy of the local region.
void TakeLocalSnapshot(World& world) {
    if (!world.localRegion || !world.scratchRegion || world.scratchRegion == world.localRegion) return;
    CopyRegionBesideItsAi(*world.scratchRegion, *world.localRegion);
    world.localRegionSnapshot = world.scratchRegion;
}

void Simulation::ClearDayTotals() {
    ForEachRegionSlot(TheWorld(), [](Region* region) {
        if (region && KeepsDayTotals(*region)) ClearRegionDayTotals(*region);
    });
}

void Simulation::DailyUpdate() {
    World& world = TheWorld();
    DailyServices& services = TheDailyServices();

    TakeLocalSnapshot(world);
    flags |= kSimDailySequenceRunning;
    lastDraw = Draw();
    services.ResetUnitClassDailyCounters();
    worldDefcon[kWorldDefconLowest] = kWorldDefconDayMinimum;
    worldDefcon[kWorldDefconHighest] = kWorldDefconDayMaximum;

    ForEachRegionSlot(world, [&](Region* region) {
        if (!region || !KeepsDayTotals(*region)) return;
        services.PostChangeNews(*region);
        region->CopyDayStartFigures();
        services.ResetDailyAccumulators(*region);
    });
    services.DailyHexScan();
    services.DailyUnitUpkeep();

    // Every slot draws once, whatever it holds, so that the generator stays in step on every
    // machine.
    ForEachRegionSlot(world, [&](Region* region) {
        if (region) RunRegionEconomyStart(world, *region);
        else lastDraw = Draw();
    });

    services.RunDailyTradeItems();
    services.UpdateWorldMarket();
    services.UpdateWorldDefcon(-1);

    ForEachRegionSlot(world, [](Region* region) {
        if (region) RunRegionEconomyEnd(*region);
    });
    services.UpdateWorldStatistics();
    flags &= ~kSimDailySequenceRunning;

    // The AI workers set the bit from their own threads.
    ForEachRegionSlot(world, [](Region* region) {
        if (region) std::atomic_ref<std::uint32_t>(region->aiPhase).fetch_and(~kAiDailyCycleDone);
    });
}

void Simulation::EndOfDay(std::int32_t) {
    World& world = TheWorld();
    DailyServices& services = TheDailyServices();
    ForEachRegionSlot(world, [&](Region* region) {
        if (!region || !KeepsDayTotals(*region)) return;
        if (region->regionType != kRegionHuman) services.TryRevive(*region);
        CloseRegionDay(*region);
    });
    if (services.EconomyReportSwitchedOn()) services.WriteEconomyReport();
    // A saved game's counter is checked when it is read; the count still stops at its limit.
    if (daysElapsed < std::numeric_limits<std::int32_t>::max()) daysElapsed += 1;
}

}  // namespace vt
