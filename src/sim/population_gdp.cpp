// The daily headline figures of one region. Most figures are smoothed: each day moves them a small
// share of the way toward a target built from the region's other figures, so the order of the
// steps matters and follows the day's order (population, treasury, GDP).
#include "sim/population_gdp.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "regions/budget.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/production.h"
#include "sim/world_market.h"
#include "world/game_math.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kSocialCategories = 8;
constexpr int kTechSocialRating = 100;  // + social category
constexpr float kMaxSocialRating = 2.0f;
constexpr float kMinCrime = 1.0f;
constexpr float kMaxCrime = 1000.0f;
constexpr float kReserveSoftCap = 25000.0f;
constexpr std::uint32_t kNewsLowUnemployment = 292;

// The price level divides GDP per capita in several formulas. Game start sets it to the loaded
// GDP per capita and it stays positive from then on; a data row that gave a GDP per capita of 0
// would leave it at 0, so it restarts from the current figure (or 1) instead.
void RepairPriceLevel(Region& r) {
    if (!(r.priceLevel > 0.0f)) r.priceLevel = r.gdpc > 0.0f ? r.gdpc : 1.0f;
}

float Gov(const Region& region, int column) { return GovernmentFactor(region.govtype, column); }
float Defcon(const Region& region) { return static_cast<float>(region.confirmedState.defcon); }
bool Conscription(const Region& region) { return (region.confirmedState.stateFlags & kStateConscription) != 0; }

// ---- Population ----

void UpdateLiteracy(Region& r) {
    const float* s = r.socialRatings;
    const float mood = RootOrZero((r.civapproval + 0.5f + s[0] + s[6] + s[5]) * 0.25f);
    const float literacy = (10.0f * RootOrZero(s[1]) + 483.0f * r.literacy + r.wealthFactor +
                            2.0f * r.researchRating + 4.0f * mood) *
                           0.002f;
    r.literacy = std::min(literacy, 1.0f);
}

// Crime falls with development and policing (social category 5). Without either there is nothing
// to hold it down: it goes to its ceiling rather than through a division by zero.
void UpdateCrime(Region& r) {
    const float policing = r.socialRatings[5];
    if (!(policing > 0.0f) || !(r.wealthFactor > 0.0f)) {
        r.crimerate = kMaxCrime;
        return;
    }
    const float crime = (76.0f * r.crimerate + 42.0f / r.wealthFactor + 2.0f * 42.0f / policing +
                         r.crimerate / std::sqrt(policing)) *
                        0.0125f;
    r.crimerate = std::clamp(crime, kMinCrime, kMaxCrime);
}

// Illiteracy raises both the birth and the death rate.
float IlliteracyTerm(const Region& r) { return (1.0f - r.literacy) * 4.0f + 1.0f; }

void UpdateBirthsAndDeaths(Region& r) {
    const float* s = r.socialRatings;
    const float illiteracy = IlliteracyTerm(r);
    const float g = r.gdpc * 4.347826e-05f;
    const float wealthTerm = r.gdpc <= 23000.0f ? 1.0f - g : g - 1.0f;
    const float b = std::max((wealthTerm + Defcon(r) / 6.0f + std::max(0.0f, 1.0f - s[1]) + illiteracy +
                              (s[4] - 0.5f)) *
                                 10.0f,
                             2.0f);
    r.birthsPerYear = b * r.economicPopulation * 0.001f;

    float x = std::max(0.0f, 1.0f - s[1]) + 4.0f * std::max(0.0f, 1.0f - s[0]) + illiteracy;
    if (r.gdpc < 20000.0f) x += 1.0f - r.gdpc * 0.00005f;
    const float d = std::max(r.crimerate / 30.0f - 1.0f + x, 0.1f);
    r.deathsPerYear = std::sqrt(d) * 10.0f * r.economicPopulation * 0.001f;
}

float RegionArea(const Region& r) { return static_cast<float>(GetLandArea(r)) + 1.0f; }

// How attractive the region is to live in: around 0 for an average region, positive draws
// immigrants, negative drives emigrants.
float MoodScore(const Region& r, float area) {
    const RegionState& cs = r.confirmedState;
    float score = 0.0f;
    for (float rating : r.socialRatings) score += (rating - 0.5f) * 2.0f;
    score += 1.0f - (cs.taxRates[0] + cs.taxRates[1]) * 0.5f * 2.857143f;
    score += (1.0f - GetOverallTaxRate(r, true) * 2.5f) * 2.0f;
    score += r.milapproval - 0.5f;
    score += (0.08f - r.unemployment) * 6.0f;
    score += RootOrZero(r.wealthFactor) - 1.0f;
    score += (RootOrZero(r.gdpc / r.priceLevel) - 1.0f) * 4.0f;
    score += (1.0f - r.crimerate / 30.0f) * 0.5f;
    score += (r.tourismrating - 0.65f) * 0.5f;
    score += (r.economyFigure1 - 0.65f) * 2.0f;
    score += r.worldRelations - 0.65f;
    score += 1.0f - Root4(r.economicPopulation / area / 85.0f);
    score += r.integrityRatingA - 0.65f;
    score += (r.treatyintegrity - 0.65f) / 3.0f;
    score += (r.envrating - 0.65f) * 0.5f;
    score += (r.literacy - 0.9f) / 3.0f;
    score -= (Defcon(r) - 1.0f) * 0.5f;
    score += (r.worldintegrity - 0.5f) * 2.0f;
    score += Gov(r, kGovFactorMood);
    return score;
}

float FourthPower(float x) {
    const float square = x * x;
    return square * square;
}

void UpdateMigration(Region& r, float area, float mood) {
    const float pull = std::max(mood + 20.0f, 0.0f);
    float immigration = area * 0.01f + FourthPower(pull) * 3.125e-08f * r.economicPopulation;
    const float fee = r.confirmedState.immigrationFee;
    if (fee > 500.0f) immigration = immigration * std::sqrt(500.0f / fee);
    r.taxBase9 = immigration;
    const float push = std::min(mood - 20.0f, 0.0f);
    r.emigration = area * 0.002f + FourthPower(push) * 3.125e-08f * r.economicPopulation;
}

// The population never falls below 1: what a loss would take below it comes from nothing.
void ApplyNaturalChange(Region& r) {
    const float change = r.birthsPerYear / 365.0f - (r.deathsPerYear / 365.0f + r.militaryCasualtiesToday);
    r.economicPopulation += change;
    r.population += change;
    if (r.economicPopulation < 1.0f) {
        r.population += 1.0f - r.economicPopulation;
        r.economicPopulation = 1.0f;
    }
}

// A large reserve recruits more slowly.
float ReserveSizeFactor(const Region& r) {
    if (!(r.popminreserve > kReserveSoftCap)) return 1.0f;
    const float k = kReserveSoftCap / r.popminreserve;
    return k * k;
}

void UpdateReserve(Region& r) {
    const RegionState& cs = r.confirmedState;
    const float population = r.economicPopulation;
    const float army = r.personnelInService;
    r.conscripts = 0.0f;
    r.volunteers = 0.0f;
    const float room = population * 0.1f - (r.popminreserve + army);
    if (!(room > 0.0f)) {
        const float sustainable = std::max(0.0f, (population - army) * 0.5f - 17.0f);
        r.popminreserve = 0.99f * std::min(r.popminreserve, sustainable);
        return;
    }
    const float m = std::min(room * 0.1f, population * 0.1f);
    const float k = ReserveSizeFactor(r);
    const float defconFactor = Defcon(r) + 1.0f;
    const float salary = cs.milspendsalary;
    const float s = salary > 1.0f ? std::sqrt(salary) : salary;
    r.volunteers = r.unemployment * 16.666668f * defconFactor * k * m * r.civapproval * r.milapproval * s * 0.1f *
                   Gov(r, kGovFactorRecruitment);
    r.popminreserve += r.volunteers / 365.0f;
    if (Conscription(r)) {
        const float s2 = salary <= 1.0f ? salary + 0.1f : std::sqrt(salary);
        r.conscripts = RootOrZero(r.unemployment * 12.5f) * defconFactor *
                       RootOrZero(r.milapproval * r.civapproval * s2) * k * m * Gov(r, kGovFactorRecruitment);
        r.popminreserve += r.conscripts / 365.0f;
    }
}

void UpdateApprovalFromPopulation(Region& r, float mood) {
    float q = 0.0f;
    for (float rating : r.socialRatings) q += rating;
    if (r.treasury > 1e10f)
        q -= 3.2f;
    else if (r.treasury > 2e9f)
        q -= 1.6f;
    const float bonus = q > 0.0f ? q * 0.125f : 0.0f;
    const float f = Conscription(r) ? 0.95f : 1.0f;
    const float a = r.economyFigure1;
    r.economyFigure1 = (36.0f * a + f * a + (mood * 0.01f + 1.0f) * a * 2.0f + bonus) * 0.025f;
}

// ---- Treasury ----

void UpdateSocialRatings(Region& r) {
    const float* effects = TheWorld().techEffects[r.slotIndex];
    for (int i = 0; i < kSocialCategories; ++i) {
        const float level = r.confirmedState.socialSpending[i];
        const float e = effects[kTechSocialRating + i];
        float& rating = r.socialRatings[i];
        if (level > 1.0f)
            rating = (59.0f * rating + Root8(level) * e) * 0.016666668f;
        else if (level > 0.25f)
            rating = (59.0f * rating + e * level) * 0.016666668f;
        else
            rating = (58.0f * rating + e * std::max(RootOrZero(level) * 0.5f, 0.05f + level)) * 0.016666668f;
        rating = std::min(rating, kMaxSocialRating);
    }
    r.levelBase = r.socialRatings[kLevelSocialCategory];
}

bool AtWarWithActiveRegion(const Region& r) {
    return TheWorld().activeRegions.Intersects(r.confirmedState.atWarSet);
}

// War keeps a region at DEFCON 2 or higher, peace at 3 or lower; a sphere leader follows the world.
void KeepDefconWithinLimits(Region& r) {
    std::int32_t& defcon = r.confirmedState.defcon;
    if (AtWarWithActiveRegion(r)) {
        if (defcon < 2) defcon = 2;
    } else if (defcon > 3) {
        defcon = 3;
    }
    if (r.regionFlags & kRegionSphereLeader) defcon = TheWorld().simulation.worldDefcon[0];
    r.pendingState.defcon = defcon;
}

// A negative treasury pays overdraft interest at twice the prime rate.
void BookTheDay(Region& r) {
    RegionState& cs = r.confirmedState;
    r.treasury += cs.budgetBalance / 365.0f + (r.interestIncomeToday - r.interestExpenseToday) + r.otherIncomeToday;
    if (r.treasury < 0.0f) {
        const float interest = -r.treasury * TheWorld().worldMarket->primerate * 2.0f;
        r.overdraftInterest = interest;
        cs.budgetBalance -= interest;
        r.treasury -= interest / 365.0f;
    } else {
        r.overdraftInterest = 0.0f;
    }
}

void UpdateTourism(Region& r) {
    const float t = r.tourismrating;
    r.tourismrating = (10.0f * t + (4.0f - Defcon(r)) * 0.25f * t * 3.0f + 2.0f * r.envrating + r.worldintegrity +
                       r.worldRelations + r.socialRatings[6]) *
                      0.05f;
}

float DampedLevel(float level) { return level > 1.0f ? std::sqrt(level) : level; }

// The alert the military budget can sustain; the alert level rises toward it slowly and falls
// faster. Returns that level.
float UpdateAlertLevel(Region& r) {
    const RegionState& cs = r.confirmedState;
    const float a = RootOrZero(DampedLevel(cs.milspendsalary) + 0.01f) * RootOrZero(DampedLevel(cs.milspendmaint) + 0.01f) *
                    (Defcon(r) * 0.2f + 0.1f);
    if (!(a > r.alertlevel))
        r.alertlevel = (9.0f * r.alertlevel + a) * 0.1f;
    else
        r.alertlevel = (29.0f * r.alertlevel + a) / 30.0f;
    return a;
}

void UpdateMilitaryApproval(Region& r, float alert) {
    const RegionState& cs = r.confirmedState;
    const float m = std::min(RootOrZero(cs.milspendmaint), 2.0f) + alert + std::min(RootOrZero(cs.milspendsalary), 2.0f);
    float& approval = r.economyFigure2;
    if (m > 2.0f || approval > 0.2f) approval = (198.0f * approval + m) * 0.005f;
    approval = std::min(approval, 1.0f);
}

// ---- GDP ----

// How productive the economy is today, before the government's own factor.
float ProductivityScore(const Region& r) {
    const float c = std::min(Root4(r.crimerate / 42.0f), 1.9f);
    const float q = Root4(r.economyFigure1 + 0.25f) * (1.08f - 0.04f * Defcon(r)) * Root4(r.techlevel * 0.01f) *
                    RootOrZero(2.0f - RootOrZero(GetOverallTaxRate(r, true) * 2.857143f)) * (1.0f - r.unemployment) *
                    RootOrZero(r.tourismrating + 0.3f) * Root4(r.envrating + 0.4f) * Root4(r.worldRelations + 0.4f) *
                    Root4(r.integrityRatingA + 0.1f) * r.literacy * Root4(r.socialRatings[6] + 0.4f) *
                    RootOrZero(2.0f - c);
    return q < 0.0f ? 0.0f : q;
}

float DailySpending(const Region& r) {
    return r.facilitySpendingA + r.facilitySpendingB + r.facilitySpendingC + r.unitSpendingA + r.unitSpendingB +
           r.programmeSpendingToday + r.researchSpendingToday;
}

// What each person's share of the economy's spending and production points GDP per capita toward.
// A region without population has no share: its target is 0 (it is eliminated the next day).
float GdpcTarget(const Region& r, float growth) {
    const float population = r.economicPopulation;
    if (!(population > 0.0f)) return 0.0f;
    const float dues = GetWorldOrganisationDues(r, false);
    const RegionState& cs = r.confirmedState;
    // Dues that outweigh the spending and production give a negative target; it pulls GDP per
    // capita down like any other (UpdateUnemployment keeps its root defined).
    float t = (growth + 0.3f) * (365.0f * DailySpending(r) + cs.budgetExpenses - dues + cs.productionValue) / population;

    const float level = r.priceLevel;
    if (t > 2.0f * level) {
        t = ((4.0f * level + t) / 3.0f * population + level * 1e6f) / (population + 1e6f);
        const WorldMarket& market = *TheWorld().worldMarket;
        if (2.0f * r.refpopulation < market.worldPopulation)
            t = std::min(t, 30.0f * (market.worldGdp - r.gdp) / (market.worldPopulation - r.refpopulation));
    }
    return t;
}

void UpdateUnemployment(Region& r, float ratio) {
    float& u = r.unemployment;
    // The lower the target against the price level, the faster unemployment grows; a target a
    // tenth of the price level or more below nothing has no root, and unemployment goes straight
    // to the cap below, where the formula heads as the target falls toward that point.
    const float root = RootOrZero(ratio + 0.1f);
    u = root > 0.0f ? (58.0f * u + (u + 0.05f) / root) / 60.0f : std::numeric_limits<float>::infinity();
    const float development = r.wealthFactor;
    if (development < 0.7f && u > 1.0f - development) {
        u = 1.0f - development;
        return;
    }
    if (u < 0.05f) {
        // Too few people looking for work holds production back.
        r.prodefficiency = r.prodefficiency * (u * 0.18f + 0.99f);
        if (u < 0.03f)
            TheNewsServices().Post(r, r.slotIndex, kNewsLowUnemployment, std::bit_cast<std::uint32_t>(u), 0, 0, 0);
    } else if (u > 0.3f) {
        u = std::min(u, ratio >= 0.7f ? 0.9f : 1.0f - ratio);
    }
}

void UpdateInflation(Region& r) {
    float x = (Root4(r.gdpc / r.priceLevel) - 1.0f) - (r.unemployment - 0.08f);
    if (x < 0.05f) x = (std::sqrt(1.05f - x) - 1.0f) + x;
    r.inflation = x;
    r.priceLevel = r.priceLevel * (1.0f + r.inflation / 365.0f);
}

// The part of the debt that holds a weak rating down; debt with no GDP to carry it counts fully.
float DebtPenalty(const Region& r) {
    constexpr float kCap = 0.0025f;
    const float debt = r.loanDebt + r.bondDebt;
    if (!(r.gdp > 0.0f)) return debt > 0.0f ? kCap : 0.0f;
    return std::min(0.005f * debt / r.gdp, kCap);
}

float CreditFactor(const Region& r, float target) {
    const RegionState& cs = r.confirmedState;
    float f = r.inflation > 0.2f ? 0.99995f : (r.inflation > 0.1f ? 0.9999f : 1.0f);
    if (target > r.gdpc)
        f += 0.001f;
    else if (r.gdpc * 0.65f <= target)
        f -= 0.0001f;
    else
        f -= 0.001f;
    if (r.surplusValue > r.shortfallValue)
        f += 0.0005f;
    else if (r.shortfallValue > 2.0f * r.surplusValue && r.shortfallValue > r.gdp * 0.1f)
        f -= 0.001f;
    const float defcon = Defcon(r);
    f -= defcon * defcon * 0.0001f;
    if (r.treasury < r.gdp / 6000.0f)
        f -= 0.0001f;
    else if (r.treasury > r.gdp * 0.01f)
        f += 0.001f;
    else if (r.treasury > r.gdp * 0.002f)
        f += 0.0001f;
    if (cs.budgetBalance > 0.0f)
        f += 0.001f;
    else if (cs.budgetExpenses < cs.budgetIncome)
        f += 0.0005f;
    if (r.creditrating < 1.1f) f -= DebtPenalty(r) - 0.001f;
    return f;
}

void UpdateCreditRating(Region& r, float f) {
    float& rating = r.creditrating;
    if (rating > 1.0f && f > 1.0f)
        rating = rating < 1.5f ? std::sqrt(f) * rating : 1.5f;
    else
        rating = f * rating + 0.00005f;
}

}  // namespace

void UpdatePopulation(Region& region) {
    if (!(region.economicPopulation > 0.0f)) return;
    RepairPriceLevel(region);
    UpdateLiteracy(region);
    UpdateCrime(region);
    UpdateBirthsAndDeaths(region);
    const float area = RegionArea(region);
    const float mood = MoodScore(region, area);
    UpdateMigration(region, area, mood);
    ApplyNaturalChange(region);
    UpdateReserve(region);
    UpdateApprovalFromPopulation(region, mood);
}

void UpdateTreasury(Region& region) {
    region.ComputeSocialCosts();
    UpdateSocialRatings(region);
    KeepDefconWithinLimits(region);
    ComputeMilitaryPreparedness(region, true);
    region.ComputeBudget(true);
    BookTheDay(region);
    UpdateTourism(region);
    const float alert = UpdateAlertLevel(region);
    UpdateMilitaryApproval(region, alert);
    if (region.treasury < 0.0f) {
        region.economyFigure2 *= 0.999f;
        region.economyFigure1 *= 0.999f;
    }
}

void UpdateGdp(Region& region) {
    RepairPriceLevel(region);
    const float growth = RootOrZero(ProductivityScore(region)) * Gov(region, kGovFactorGdpGrowth);
    const float target = GdpcTarget(region, growth);
    const float level = region.priceLevel;
    region.gdpc = (88.0f * region.gdpc + region.generalServicesRate * level + target + level) * 0.011111111f;
    region.gdp = region.gdpc * region.economicPopulation;
    // The world statistics set the reference before the first day; until they have, the
    // development index keeps its value.
    const float reference = TheWorld().worldMarket->referenceGdpc;
    if (reference > 0.0f) region.wealthFactor = RootOrZero(region.gdpc / reference + 0.1f);
    UpdateUnemployment(region, target / level);
    UpdateInflation(region);
    UpdateCreditRating(region, CreditFactor(region, target));
    region.economyFigure1 =
        (48.0f * region.economyFigure1 + growth * growth + RootOrZero(region.gdpc / region.priceLevel)) * 0.02f;
}

}  // namespace vt
