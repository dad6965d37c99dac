// The cabinet's day: every fifth minute of periods 1..11 the minute cycle runs one pass over a
// 24th of the region slots, and the period decides which post is reviewed. This file holds the
// schedule, the two short reviews (military morale, foreign affairs) and what every review shares.
#include <bit>
#include <cmath>

#include "platform/log.h"
#include "regions/cabinet_review.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/person.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kRareAdvisorCycle = 500;
constexpr float kDaysPerYear = 365.0f;

float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// Which regions have a cabinet at work: regions in play with people and an economy, never the
// world organisation.
bool HasWorkingCabinet(const Region* region) {
    if (!region || !region->IsLive() || region->regionType == kRegionWorldOrganisation) return false;
    return region->refpopulation != 0.0f && region->gdp != 0.0f;
}

void RunReviewOfPeriod(Region& region, std::int32_t period) {
    switch (period) {
    case kFinanceReviewPeriod: region.ReviewFinancePost(); break;
    case kDefenceReviewPeriod: region.ReviewDefencePost(); break;
    case kMoraleReviewPeriod: region.ReviewMilitaryMorale(); break;
    case kResearchReviewPeriod: region.ReviewCabinetPost1(); break;
    case kTradeReviewPeriod: region.ReviewTradePost(); break;
    case kForeignAffairsReviewPeriod: region.ReviewForeignAffairsPost(); break;
    default: break;  // periods 1..3, 10 and 11 review nothing
    }
}

bool PostUnderReview(const CabinetSeat& seat) { return seat.postFilled != 0 && seat.postStatus != 0; }

}  // namespace

bool FindMinister(const Region& region, int post, Minister& out) {
    const CabinetSeat& seat = region.confirmedState.cabinetSeats[post];
    if (!PostUnderReview(seat)) return false;
    const Person* person = SeatHolder(seat);
    if (!person) {
        LogLine("Region %d: cabinet post %d names person %u outside the person table; not reviewed\n",
                int(region.regionId), post, seat.postPerson);
        return false;
    }
    const Person& holder = *person;
    out.p = FiniteOrZero(holder.politic) * 0.1f;
    out.q = FiniteOrZero(holder.cabinetTrait) + 0.1f;
    return true;
}

const Person* SeatHolder(const CabinetSeat& seat) {
    const Person* persons = TheWorld().persons;
    if (!persons || seat.postPerson >= std::uint32_t(kPersonCount)) return nullptr;
    return &persons[seat.postPerson];
}

float HolderPolitic(const CabinetSeat& seat) {
    const Person* holder = SeatHolder(seat);
    return holder ? FiniteOrZero(holder->politic) : 0.0f;
}

BudgetOutlook ReadBudgetOutlook(const Region& r, StateCopy copy) {
    const RegionState& cs = r.State(copy);
    // The links' and lines' upkeep is kept as a year's total (the day's scan prices each link for
    // a year), while the other figures here are the day's: the ministers take a day of it, or a
    // year of upkeep would count 365 times over.
    const float infrastructurePerDay = r.infrastructureCost / kDaysPerYear;
    const float dailyCosts = r.unitUpkeep + r.researchSpending + r.milFacilityUpkeep + r.indFacilityUpkeep +
                             r.programmeSpending + r.dailyCostB;
    BudgetOutlook o;
    o.balanceBase = cs.budgetBalance - r.overdraftInterest - kDaysPerYear * dailyCosts +
                    kDaysPerYear * (r.interestIncome + r.otherIncome - r.interestExpense - infrastructurePerDay);
    o.balance = o.balanceBase + r.marketSales - 0.5f * r.marketPurchases -
                kDaysPerYear * (r.unpaidConstruction + r.unpaidUnitCost + r.missedPayments);
    o.yearlyExpenses = cs.productionValue + cs.budgetExpenses + r.overdraftInterest + kDaysPerYear * dailyCosts +
                       kDaysPerYear * (r.interestExpense + infrastructurePerDay);
    o.dailyExpenses = (kDaysPerYear * dailyCosts + cs.productionValue + cs.budgetExpenses + r.overdraftInterest +
                       kDaysPerYear * (r.interestExpense + infrastructurePerDay) + r.marketPurchases) /
                      kDaysPerYear;
    o.daysOfMoney = (o.balance / kDaysPerYear + r.treasury) / o.dailyExpenses;
    return o;
}

void PostAdvisorNews(Region& region, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2) {
    TheNewsServices().Post(region, region.slotIndex, templateId, p1, p2);
}

bool RareAdvisorDay(const Region& region, std::uint32_t dayOfCycle) {
    if (TheOptions().cheatFlags & Options::CheatFlag::eventnow) return true;
    const World& world = TheWorld();
    const std::uint32_t sum = std::uint32_t(region.hexCount) + world.gameSetup.gameSeed + world.simulation.currentDate;
    return sum % kRareAdvisorCycle == dayOfCycle;
}

float SpendingMultiplier(float treasury) {
    if (treasury > 1e10f) return 4.0f;
    if (treasury > 1e9f) return 2.0f;
    return 1.0f;
}

void Simulation::RunCabinetReviews(std::int32_t period, std::int32_t firstSlot) {
    if (firstSlot < 0) return;
    World& world = TheWorld();
    for (std::int32_t slot = firstSlot; slot <= regionCount && slot < kRegionSlots; slot += kCabinetPassesPerPeriod) {
        Region* region = world.RegionAtSlot(slot);
        if (!HasWorkingCabinet(region)) continue;
        RunReviewOfPeriod(*region, period);
        if (slot == localSlot) RequestScreenRefresh();
    }
}

// Morale is judged every day, whoever holds the post.
void Region::ReviewMilitaryMorale() {
    reviewRatingB[4] = (49.0f * reviewRatingB[4] + milapproval) * 0.02f;
    reviewRatingA[4] = (48.0f * reviewRatingA[4] + alertlevel + milapproval) * 0.02f;
}

// The foreign-affairs ratings move only while the finance post is at work.
void Region::ReviewForeignAffairsPost() {
    if (!PostUnderReview(confirmedState.cabinetSeats[kFinancePost])) return;
    reviewRatingB[3] =
        std::fmin((47.0f * reviewRatingB[3] + worldRelations + worldintegrity + treatyintegrity) * 0.02f, 1.0f);
    const SlotSet& active = TheWorld().activeRegions;
    const float allied = active.Intersects(confirmedState.alliedSet) ? 1.0f : 0.0f;
    const float peace = active.Intersects(confirmedState.atWarSet) ? 0.0f : 1.0f;
    reviewRatingA[3] = std::fmin(
        (45.0f * reviewRatingA[3] + allied + peace + worldRelations + worldintegrity + treatyintegrity) * 0.02f, 1.0f);
}

}  // namespace vt
