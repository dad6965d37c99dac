#include "sim/region_day_totals.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/two_copy.h"
#include "shell/window_messages.h"
#include "sim/transport.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

namespace {

// Product 7 perishes: a region keeps at most a day's production of it beyond what it imported.
constexpr int kPerishableProduct = 7;
constexpr float kDayOfYear = 0.002739726f;  // 1 / 365
constexpr std::uint32_t kStateBondIssuedToday = kStateBondIssued;
constexpr std::uint32_t kMissileOverloadBit = 0x1;  // of Region::productionHoldFlags
constexpr float kMissilesPerLaunchPlace = 500.0f;

// News templates.
enum : std::uint32_t {
    kNewsUnpaidUnits = 9,
    kNewsShortOfProduct10 = 10,
    kNewsLandGained = 55,
    kNewsDefconChanged = 59,
    kNewsHighApproval = 86,
    kNewsMilitaryCasualties = 103,
    kNewsCivilianCasualties = 104,
    kNewsLandLost = 105,
    kNewsElectionLeadUp = 270,
    kNewsElectionCountdown = 279,
    kNewsShortOfProduct9 = 295,
    kNewsUnpaidConstruction = 296,
    kNewsReelectedNarrowly = 330,
    kNewsReelected = 331,
    kNewsElectionLost = 332,
    kNewsReelectedAbroad = 338,
    kNewsElectionDay = 339,
    kNewsShortOfProduct3 = 340,
    kNewsUpheaval = 484,
    kNewsUpheavalAtHome = 485,
};

constexpr float kNewsCasualties = 1000.0f;
constexpr std::int32_t kNewsHexChange = 4;        // hexes won or lost in a day before it is news
constexpr float kNewsApproval = 0.8f;
constexpr std::uint8_t kGovElections = 1;         // the government type that holds elections
constexpr std::uint8_t kGovUpheaval = 4;
constexpr std::uint16_t kRegionWithoutElections = 2989;  // unless a human leads it
constexpr std::int64_t kElectionNoticeDays = 60;
constexpr std::int64_t kElectionLeadUpDays = 100;
constexpr std::int64_t kElectionCountdownStep = 14;
constexpr int kTermYears = 4;
constexpr float kNarrowMajority = 0.4f;

std::atomic<DayTotalsServices*>& CurrentServicesSlot() {
    static std::atomic<DayTotalsServices*> slot{nullptr};
    return slot;
}

DayTotalsServices& DefaultServices() {
    static DayTotalsServices* services = new DayTotalsServices;  // used until the very end
    return *services;
}

std::uint32_t Bits(std::int64_t value) { return static_cast<std::uint32_t>(value); }

void NewsToRegion(Region& region, std::uint32_t templateId, std::uint32_t p1 = 0, std::uint32_t p2 = 0,
                  std::uint32_t p3 = 0, std::uint32_t p4 = 0) {
    TheNewsServices().Post(region, region.slotIndex, templateId, p1, p2, p3, p4);
}

void NewsToAll(Region& region, std::uint32_t templateId, std::uint32_t p1 = 0, std::uint32_t p2 = 0,
               std::uint32_t p3 = 0, std::uint32_t p4 = 0) {
    TheNewsServices().PostAlikeToAll(region, templateId, p1, p2, p3, p4);
}

template <class T, std::size_t N>
void Zero(T (&values)[N]) {
    std::fill(std::begin(values), std::end(values), T{});
}

template <class T, std::size_t N>
void CopyInto(T (&to)[N], const T (&from)[N]) {
    std::copy(std::begin(from), std::end(from), to);
}

// The material of `product` runs short when stock and upkeep use together fall below the
// industry's use.
bool IsShortOf(const Region& region, int product) {
    const ProductRecord& record = region.productRecords[product];
    return record.upkeepUse + record.stock < record.industryUse;
}

}  // namespace

std::uint32_t DayNumberYearsLater(std::uint32_t dayNumber, int years) {
    GameDate date(dayNumber);
    date.ComputeCalendar();
    date.year = std::int16_t(date.year + years);
    date.ComputeDayNumber();
    return date.dayNumber;
}

namespace {

void HoldElection(Region& region, std::uint32_t leadingParty) {
    const World& world = TheWorld();
    DayTotalsServices& services = TheDayTotalsServices();
    const std::uint8_t slot = region.slotIndex;
    region.termEndDate = DayNumberYearsLater(region.termEndDate, kTermYears);
    if (leadingParty == region.rulingParty) {
        const float share = region.rulingParty < 4 ? region.partyShares[region.rulingParty] : 0.0f;
        NewsToRegion(region, share <= kNarrowMajority ? kNewsReelectedNarrowly : kNewsReelected);
        TheNewsServices().PostToAll(region, 0, kNewsReelectedAbroad, kNewsReelectedAbroad, kNewsReelectedAbroad, slot, 0,
                               0, 0);
        return;
    }
    NewsToAll(region, kNewsElectionLost, slot);
    if (!region.IsHuman()) return;
    if (services.IsNetworkGame()) {
        services.ChangeGovernment(region, kGovUpheaval, 0, true, false, false, false, true);
        NewsToAll(region, kNewsUpheaval, slot);
        NewsToRegion(region, kNewsUpheavalAtHome);
    } else if (slot == world.simulation.localSlot) {
        services.PostWindowMessage(kWmGameEvent, kGameEventElectionLost, 0);
    }
}

void RunElectionCycle(Region& region, std::uint32_t leadingParty) {
    const World& world = TheWorld();
    if (region.govtype != kGovElections || region.termEndDate == 0) return;
    if (region.regionId == kRegionWithoutElections && !region.IsHuman()) return;
    const std::int64_t today = world.simulation.currentDate;
    const std::int64_t election = region.termEndDate;
    const bool local = region.slotIndex == world.simulation.localSlot;
    if (today > election) {
        HoldElection(region, leadingParty);
    } else if (today == election) {
        NewsToRegion(region, kNewsElectionDay);
    } else if (today == election - kElectionNoticeDays && !local) {
        NewsToAll(region, kNewsElectionCountdown, Bits(kElectionNoticeDays), region.slotIndex);
    } else if (today > election - kElectionLeadUpDays && local) {
        const std::int64_t daysLeft = election - today;
        NewsToRegion(region, kNewsElectionLeadUp, Bits(daysLeft));
        if (daysLeft % kElectionCountdownStep == 0)
            NewsToAll(region, kNewsElectionCountdown, Bits(daysLeft), region.slotIndex);
    }
}

void SetMissileOverload(Region& region) {
    const World& world = TheWorld();
    std::int64_t reserve = 0;
    for (int k = 4; k < 8; ++k) reserve += std::int64_t(region.MissileCountsA()[k]) + region.MissileCountsB()[k];
    const std::int64_t places = std::int64_t(kMissilesPerLaunchPlace) * region.missileCapacity;
    const bool overloaded = reserve > places && !(world.gameSetup.ruleFlags & GameSetup::RuleFlag::missilenolimit);
    region.productionHoldFlags = overloaded ? region.productionHoldFlags | kMissileOverloadBit
                                            : region.productionHoldFlags & ~kMissileOverloadBit;
    const float ratio = float(reserve) / float(places + 1) + 1.0f;
    region.missileOverloadFactor = std::sqrt(std::max(0.0f, ratio));
}

}  // namespace

void ResetDailyAccumulators(Region& region) {
    region.baseCapacityToday = 0;
    region.dayHexCount = 0;
    region.dayLandHexCount = 0;
    region.economyFigure1 = region.civapproval + region.civapproval;
    region.economyFigure2 = region.milapproval;

    region.infrastructureCostToday = 0.0f;
    region.personnelCost = 0.0f;
    region.unitUpkeepCost = 0.0f;
    region.intelligenceBaseToday = 0.0f;
    region.economicPopulation = 0.0f;
    region.mapPopulationToday = 0.0f;
    region.personnelInService = 0.0f;
    region.ruralPopulationToday = 0.0f;
    region.roadUpkeepToday = 0.0f;
    region.railUpkeepToday = 0.0f;
    region.scanCountA = 0;
    region.scanCountB = 0;
    Zero(region.activeUnitsByBranch);
    Zero(region.reserveUnitsByBranchToday);
    region.researchSlots = 0;
    region.role2FacilityCountToday = 0;
    region.launchFacilitiesToday = 0;
    region.intelligenceFacilitiesToday = 0;
    region.researchCapacity = 0.0f;
    region.techLevelCostPerYear = 0.0f;
    region.projectCostPerYear = 0.0f;
    region.facilityResearchCostPerYear = 0.0f;
    Zero(region.foreignCostBases);
    region.interestIncomeToday = 0.0f;
    region.interestExpenseToday = 0.0f;
    Zero(region.activeMissileStrength);
    Zero(region.reserveMissileStrength);
    Zero(region.activeMissileStrengthB);
    Zero(region.reserveMissileStrengthB);
    region.contractAmountsToday = 0.0f;
    region.claimsToday = 0.0f;
    region.bondDebtToday = 0.0f;
    region.otherIncomeToday = 0.0f;
    // The unit code's own day figures in the same block: production, training and mission money.
    region.productionMoney = 0.0f;
    Zero(region.productionMoneyByType);
    region.productionMoneyShort = 0.0f;
    region.trainingCost = 0.0f;
    region.specialMissionCost = 0.0f;

    // Day fields without a published copy.
    Zero(region.garrisonCapacity);
    Zero(region.totalBaseCapacity);
    Zero(region.garrisonCount);
    Zero(region.baseCountsFlagged);
    Zero(region.baseCounts);
    region.role2Count = 0;
    region.role2InactiveCount = 0;
    region.facilitiesUnderConstruction = 0;
    region.theatresPresent = 0;
    Zero(region.cargoCapacityMax);
    Zero(region.cargoCapacityMin);
    Zero(region.unitsByBranch);
    Zero(region.operationHits);
    region.contactSet = region.contactSetToday;
    region.contactSetToday.Clear();
    region.unitEntrySetToday.Clear();
    region.dailySetB.Clear();
    region.incidentsYesterday = region.incidentsToday;
    region.incidentsToday.Clear();
    region.offerAcceptedFrom.Clear();

    for (ProductRecord& product : region.productRecords) {
        Zero(product.inputNeed);
        Zero(product.inputUse);
        product.outputBase = 0.0f;
        product.capacityBase = 0.0f;
        product.outputBaseB = 0.0f;
        product.outputBaseA = 0.0f;
        product.extraDemandToday = 0.0f;
        product.extraUseToday = 0.0f;
        product.flags &= ~0x3u;
    }

    World& world = TheWorld();
    std::memset(world.unitKindStats, 0, sizeof world.unitKindStats);
}

void PublishDailyValues(Region& region) {
    if (region.regionType != kRegionWorldOrganisation) {
        ProductRecord& perishable = region.productRecords[kPerishableProduct];
        const float imported = std::max(0.0f, -perishable.netExport);
        perishable.stock = std::min(perishable.stock, perishable.production * kDayOfYear + imported);
        perishable.exportOffer = 0.0f;
        region.pendingState.productSettings[kPerishableProduct].exportTransfer = 0.0f;
        region.confirmedState.productSettings[kPerishableProduct].exportTransfer = 0.0f;
    }
    region.civapproval = std::max(0.01f, std::min(1.0f, region.economyFigure1 * 0.5f));

    region.hexCount = region.dayHexCount;
    region.landHexCount = region.dayLandHexCount;
    region.baseCapacity = std::uint16_t(region.baseCapacityToday);
    region.milapproval = region.economyFigure2;
    region.refpopulation = region.economicPopulation;
    region.mapPopulation = region.mapPopulationToday;
    region.ruralPopulation = region.ruralPopulationToday;
    region.researchFacilityCount = region.researchSlots;
    region.role2FacilityCount = region.role2FacilityCountToday;
    region.launchFacilities = region.launchFacilitiesToday;
    region.intelligenceCount = region.intelligenceFacilitiesToday;
    region.lastResearchCapacity = region.researchCapacity;
    region.infrastructureCost = region.infrastructureCostToday;
    region.roadUpkeep = region.roadUpkeepToday;
    region.railUpkeep = region.railUpkeepToday;
    region.roadCount = region.scanCountA;
    region.railCount = region.scanCountB;
    region.militaryPersonnelCost = region.personnelCost;
    region.militaryOperationsCost = region.unitUpkeepCost;
    region.intelligenceCost = region.intelligenceBaseToday;
    region.researchCostBases[0] = region.techLevelCostPerYear;
    region.researchCostBases[1] = region.projectCostPerYear;
    region.researchCostBases[2] = region.facilityResearchCostPerYear;
    CopyInto(region.extraCostBases, region.foreignCostBases);
    std::copy(std::begin(region.activeUnitsByBranch), std::end(region.activeUnitsByBranch), region.activeUnitCounts);
    CopyInto(region.reserveUnitCounts, region.reserveUnitsByBranchToday);
    CopyInto(region.stockedUnits, region.activeMissileStrength);
    CopyInto(region.missilesInReserve, region.reserveMissileStrength);
    CopyInto(region.siloMissilesDeployed, region.activeMissileStrengthB);
    CopyInto(region.siloMissilesInReserve, region.reserveMissileStrengthB);
    region.poptotalarmy = region.personnelInService;

    region.missileCapacity = region.MissileProductionLimit();
    region.missileTallyYesterday = region.missileTally;
    SetMissileOverload(region);

    region.confirmedState.ClearStateFlags(kStateBondIssuedToday);
    region.pendingState.ClearStateFlags(kStateBondIssuedToday);

    region.interestIncome = region.interestIncomeToday;
    region.interestExpense = region.interestExpenseToday;
    region.otherIncome = region.otherIncomeToday;
    region.bondDebt = region.contractAmountsToday;
    region.claims = region.claimsToday;
    region.loanDebt = region.bondDebtToday;

    for (ProductRecord& product : region.productRecords) {
        product.usedToday = 0.0f;
        product.industryUseToday = 0.0f;
    }
    region.militaryCasualtiesToday = 0.0f;
    region.civilianCasualtiesToday = 0.0f;
    region.reserveTransferToday = 0.0f;

    RefreshPendingStateIfSettled(region);
}

void CommitDayTotals(Region& region) {
    region.marketSales = region.marketSalesToday;
    region.marketPurchases = region.marketPurchasesToday;
    region.constructionSpending = region.facilitySpendingB;
    region.unitSpending[0] = region.unitSpendingA;
    region.unitSpending[1] = region.unitSpendingB;
    region.unitSpending[2] = region.unitSpendingC;
    region.unitSpending[3] = region.unitSpendingD;
    region.unitSpending[4] = region.unitSpendingE;
    region.unpaidConstruction = region.unpaidConstructionToday;
    region.unpaidUnitCost = region.unpaidUnitCostToday;
    region.missedPayments = region.missedPaymentsToday;
    region.largestCityHex = region.largestCityHexToday;
    region.exportValue = region.exportValueToday;
    region.importValue = region.importValueToday;
    region.milFacilityUpkeep = region.facilitySpendingA;
    region.indFacilityUpkeep = region.facilitySpendingC;
    region.unitUpkeep = region.unitSpendingB;
    region.researchUnfunded = region.researchUnfundedToday;
    region.intelligenceFixedCost = region.intelligenceFixedToday;
    region.programmeSpending = region.programmeSpendingToday;
    region.researchSpending = region.researchSpendingToday;
    for (ProductRecord& product : region.productRecords) {
        product.netExport = product.netExportToday;
        product.netExportValue = product.netExportValueToday;
    }
}

void PostChangeNews(Region& region) {
    const World& world = TheWorld();
    const std::uint8_t slot = region.slotIndex;
    const std::int32_t defcon = region.confirmedState.defcon;
    if (world.simulation.daysElapsed > 0 && defcon != region.yesterdayDefcon)
        NewsToAll(region, kNewsDefconChanged, slot, Bits(5 - std::int64_t(defcon)), Bits(defcon),
                  Bits(5 - std::int64_t(region.yesterdayDefcon)));
    if (region.militaryCasualtiesToday > kNewsCasualties)
        NewsToAll(region, kNewsMilitaryCasualties, slot, Bits(TruncateToInt32(region.militaryCasualtiesToday)));
    if (region.civilianCasualtiesToday > kNewsCasualties)
        NewsToAll(region, kNewsCivilianCasualties, slot, Bits(TruncateToInt32(region.civilianCasualtiesToday)));
}

void CheckDailyThresholds(Region& region) {
    const World& world = TheWorld();
    const std::uint8_t slot = region.slotIndex;
    if (region.unpaidUnitCost > 1.0f) NewsToRegion(region, kNewsUnpaidUnits);
    if (region.unpaidConstruction > 1.0f) NewsToRegion(region, kNewsUnpaidConstruction);
    if (IsShortOf(region, 10)) NewsToRegion(region, kNewsShortOfProduct10);
    if (IsShortOf(region, 9)) NewsToRegion(region, kNewsShortOfProduct9);
    if (IsShortOf(region, 3)) NewsToRegion(region, kNewsShortOfProduct3);

    const std::int64_t change = std::int64_t(region.hexCount) - region.yesterdayHexCount;
    const std::int64_t hexArea = std::int64_t(world.mapHeader.hexScale) * world.mapHeader.hexScale;
    if (change > kNewsHexChange) NewsToAll(region, kNewsLandGained, slot, Bits(change * hexArea));
    if (-change > kNewsHexChange) NewsToAll(region, kNewsLandLost, slot, Bits(-change * hexArea));

    if (region.civapproval > kNewsApproval) NewsToAll(region, kNewsHighApproval, slot, slot);

    // The poll runs every day, elections or not.
    const std::uint32_t leadingParty = TheDayTotalsServices().UpdatePartyPoll(region);
    RunElectionCycle(region, leadingParty);
}

// ---- The services ----

std::uint32_t DayTotalsServices::UpdatePartyPoll(Region& region) { return region.UpdatePartyPoll(); }

void DayTotalsServices::ChangeGovernment(Region& region, std::uint8_t newType, std::uint16_t leader, bool opinion,
                                         bool revolution, bool silent, bool breakFromMaster, bool takeHexes) {
    region.ChangeGovernment(newType, leader, opinion, revolution, silent, breakFromMaster, takeHexes);
}

void DayTotalsServices::PostWindowMessage(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    vt::PostWindowMessage(message, wParam, lParam);
}

bool DayTotalsServices::IsNetworkGame() { return vt::IsNetworkGame(); }

DayTotalsServices& TheDayTotalsServices() {
    DayTotalsServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedDayTotalsServices::ScopedDayTotalsServices(DayTotalsServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedDayTotalsServices::~ScopedDayTotalsServices() {
    CurrentServicesSlot().store(previous_, std::memory_order_release);
}

}  // namespace vt
