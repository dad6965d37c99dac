// The daily world statistics. Every figure is single precision in the simulation thread's rounding
// mode, taken in slot order, so that every machine of a network game gets the same bits.
#include "sim/world_statistics.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "regions/news_services.h"
#include "regions/region.h"
#include "shell/window_messages.h"
#include "sim/game_end.h"
#include "sim/transport.h"
#include "sim/world_market.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr float kOneDayOfYear = 0.002739726f;       // one 365th
constexpr float kSphereStep = 0.0001f;
constexpr float kWorldRateGrowth = 0.000027397260f;  // wmrelrate and socadj, per day
constexpr float kSocialDefaultGrowth = 0.0000027397261f;
constexpr float kSocialDefaultCeiling = 0.2f;
constexpr float kWorldInflationLimit = 0.05f;
constexpr float kLowestScore = -1e9f;
constexpr int kSphereLevels = 5;
constexpr int kDaysOfJanuaryBeforeTheThirtyFirst = 30;
constexpr int kHalfYear = 180;
constexpr int kDaysPerYear = 365;

WorldStatisticsServices g_defaultServices;
WorldStatisticsServices* g_services = &g_defaultServices;

// The highest slot the loops visit: the region count, kept inside the slot table (it may come
// from a saved game).

Region* LiveRegionAt(const World& world, int slot) {
    Region* region = world.RegionAtSlot(slot);
    return region && region->IsLive() ? region : nullptr;
}

bool InScenario(const World& world, const Region& region) {
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::limitinscenario)) return true;
    return (region.regionFlags & kRegionInScenario) != 0;
}

// ---- Totals and rankings ----

struct WorldTotals {
    float population = 0.0f;
    float output = 0.0f;
    float inflationSum = 0.0f;
    float immigration = 0.0f;
    float emigration = 0.0f;
};

std::int32_t TechRank(const World& world, float techlevel) {
    std::int32_t rank = 1;
    for (int slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot) {
        const Region* other = LiveRegionAt(world, slot);
        if (other && other->techlevel > techlevel) ++rank;
    }
    return rank;
}

void TakeTitleWhenHigher(std::int32_t count, int slot, std::int32_t& bestCount, std::int32_t& bestSlot) {
    if (count > bestCount) {
        bestCount = count;
        bestSlot = slot;
    }
}

// Every record of a type other than empty counts, the world organisation's at slot 0 and defunct
// regions included.
WorldTotals SumWorldTotals(World& world) {
    Simulation& simulation = world.simulation;
    simulation.largestArmyCount = -1;
    simulation.largestArmySlot = 0;
    simulation.mostFacilitiesCount = -1;
    simulation.mostFacilitiesSlot = 0;
    WorldTotals totals;
    for (int slot = 0; slot <= simulation.LastRegionSlot(); ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || region->regionType == kRegionEmpty) continue;
        totals.population += region->refpopulation;
        totals.output += region->gdp;
        totals.inflationSum += (region->inflation + 1.0f) * region->gdp;
        totals.immigration += region->taxBase9;
        totals.emigration += region->emigration;
        TakeTitleWhenHigher(region->activeUnitCounts[0], slot, simulation.largestArmyCount,
                            simulation.largestArmySlot);
        TakeTitleWhenHigher(region->activeUnitCounts[4], slot, simulation.mostFacilitiesCount,
                            simulation.mostFacilitiesSlot);
        region->techRank = TechRank(world, region->techlevel);
    }
    return totals;
}

// A world without population or output (nothing loaded yet, or every region gone) keeps its
// reference output per head and has no inflation: a quotient of zeros would carry a NaN or an
// infinity into every region's economy the next day.
void PublishWorldTotals(WorldMarket& market, const WorldTotals& totals) {
    market.worldPopulation = totals.population;
    market.worldGdp = totals.output;
    if (totals.population > 0.0f) market.referenceGdpc = totals.output / totals.population;
    float inflation = 0.0f;
    if (totals.output != 0.0f) inflation = totals.inflationSum / totals.output - 1.0f;
    market.worldIndex = std::clamp(inflation, -kWorldInflationLimit, kWorldInflationLimit);
}

// The share of each flow that really moves: the world's immigrants and emigrants are the same
// people, so the larger flow is cut down to the smaller.
float FlowShare(float smaller, float flow) { return flow > 0.0f ? smaller / flow : 0.0f; }

// ---- Per region ----

void ApplyMigration(Region& region, float immigrationShare, float emigrationShare) {
    region.taxBase9 *= immigrationShare;
    region.emigration *= emigrationShare;
    const float net = (region.taxBase9 - region.emigration) * kOneDayOfYear;
    region.refpopulation += net;
    region.population += net;
    if (region.refpopulation < 1.0f) {
        region.population += 1.0f - region.refpopulation;
        region.refpopulation = 1.0f;
    }
}

void StepTowardAllies(float& sphere, bool towardAllies) { sphere += towardAllies ? kSphereStep : -kSphereStep; }

// The title holders pull the region toward their side; then every figure in which one leader
// outshines the other pulls it a step toward that leader.
void DriftSphere(const World& world, Region& region) {
    const Simulation& simulation = world.simulation;
    const int slot = region.slotIndex;
    if (slot == simulation.axisLeaderSlot || slot == simulation.alliesLeaderSlot) return;
    if (region.regionFlags & kRegionSphereLeader) return;
    if (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::nosphere) return;

    float& sphere = region.sphere;
    for (const std::int32_t titleSlot : {simulation.largestArmySlot, simulation.mostFacilitiesSlot}) {
        if (titleSlot == simulation.axisLeaderSlot && sphere < 0.5f) sphere -= kSphereStep;
        if (titleSlot == simulation.alliesLeaderSlot && sphere > -0.5f) sphere += kSphereStep;
    }
    const Region* allies = world.RegionAtSlot(simulation.alliesLeaderSlot);
    const Region* axis = world.RegionAtSlot(simulation.axisLeaderSlot);
    if (allies && axis) {
        StepTowardAllies(sphere, allies->milapproval > axis->milapproval);
        StepTowardAllies(sphere, allies->civapproval > axis->civapproval);
        StepTowardAllies(sphere, allies->civapproval > axis->civapproval);
        StepTowardAllies(sphere, allies->worldintegrity > axis->worldintegrity);
    }
    sphere = std::clamp(sphere, -1.0f, 1.0f);
}

// A root of a negative sum, or a balance term over a zero denominator, would leave a NaN in the
// score for the rest of the game (and in every victory comparison): such a day adds nothing.
void AddScorePoints(Region& region) {
    const RegionState& state = region.confirmedState;
    const float research = region.techlevel * 0.01f + state.researchSpending[0] + state.researchSpending[1] +
                           state.researchSpending[2];
    region.scoreTechTerm += std::sqrt(std::max(research, 0.0f));
    region.scoreWorld += region.worldintegrity * 10.0f;
    region.scoreDomestic += region.civapproval * 10.0f;
    region.scoreMilitary += region.milapproval * 10.0f;
    const float balance = state.budgetBalance;
    const float denominator = std::fabs(balance) + state.budgetIncome + 1.0f;
    const float balanceTerm = denominator != 0.0f ? balance / denominator : 0.0f;
    region.scoreCreditTerm += region.creditrating * 2.0f + balanceTerm * 20.0f + 5.0f;
    region.scoreTotal += (region.civapproval + region.worldintegrity) * 10.0f;
}

// The daily drift of a computer region's views of a region outside its alliances and wars: at the
// higher world opinion levels toward other computer regions, at the highest away from human ones.
float NeutralDrift(int level, const Region& other) {
    const float step = float(level - 1) * 0.001f;
    if (!other.IsHuman() && level > 2) return step;
    if (other.IsHuman() && level > 3) return -step;
    return 0.0f;
}

void DriftRelationToward(Region& region, const Region& other, int otherSlot, int level) {
    float& grievance = region.grievance[otherSlot];
    float& civilianRelation = region.civilianRelation[otherSlot];
    float& relation = region.relation[otherSlot];
    if ((other.confirmedState.stateFlags & kStateWorldOrgMember) && grievance > float(level + 1) * 0.1f)
        grievance -= other.worldintegrity * 0.001f;
    if (region.IsHuman() && level == 0 && grievance < 0.6f) grievance += (1.0f - other.worldintegrity) * 0.001f;

    const bool allied = region.confirmedState.alliedSet.Has(otherSlot);
    const bool atWar = region.confirmedState.atWarSet.Has(otherSlot);
    if (allied && !atWar) {
        if (civilianRelation < 0.9f) civilianRelation += other.civapproval * 0.0025f;
        if (relation < 0.9f) relation += 0.0005f;
        return;
    }
    if (allied || atWar || region.IsHuman()) return;
    const float d = NeutralDrift(level, other);
    if (d > 0.0f) {
        if (civilianRelation < 0.9f) civilianRelation += other.civapproval * d * 2.0f;
        if (relation < 0.9f) relation += other.worldintegrity * d * 2.0f;
    } else if (d < 0.0f) {
        if (civilianRelation > -0.9f) civilianRelation += (1.5f - other.civapproval) * d;
        if (relation > -0.9f) relation += (2.0f - other.worldintegrity) * d;
        if (grievance < 0.9f) grievance -= (1.0f - other.worldintegrity) * d;
    }
}

void DriftRelations(const World& world, Region& region) {
    const int level = world.gameSetup.effectiveDifficulty[2];
    for (int slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot) {
        const Region* other = world.RegionAtSlot(slot);
        if (!other || slot == region.slotIndex) continue;
        DriftRelationToward(region, *other, slot, level);
    }
}

void UpdateRegions(World& world, float immigrationShare, float emigrationShare) {
    for (int slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot) {
        Region* region = LiveRegionAt(world, slot);
        if (!region) continue;
        ApplyMigration(*region, immigrationShare, emigrationShare);
        DriftSphere(world, *region);
        AddScorePoints(*region);
        DriftRelations(world, *region);
    }
}

// ---- Victory ----

bool IsIndependentLiveRegion(const Region* region) { return region && region->IsLive() && region->parentregion == 0; }

void PostNewsToLocal(World& world, std::uint32_t templateId, std::uint32_t p1) {
    Region* local = world.RegionAtSlot(world.simulation.localSlot);
    if (local) TheNewsServices().Post(*local, local->slotIndex, templateId, p1);
}

// The game ends with one winner, who is also the game's named winner.
void DeclareWinner(Simulation& simulation, int slot, std::int32_t victoryCode) {
    simulation.winnerSlot = slot;
    EndTheGameWithWinner(simulation, victoryCode, slot, PostStatisticsGameEvent);
}

// Days from today to the victory date (negative once it has passed).
std::int64_t DaysToVictoryDate(const Simulation& simulation) {
    return std::int64_t(simulation.victoryDate) - std::int64_t(simulation.currentDate);
}

// Past the victory date the influence leader wins and every other region surrenders to it, except
// a local region that lost: its player is shown the end instead. Without a leader nobody wins.
void CheckInfluenceVictory(World& world) {
    Simulation& simulation = world.simulation;
    if (simulation.victoryDate == 0) return;
    const std::int64_t daysLeft = DaysToVictoryDate(simulation);
    if (daysLeft == 0) PostNewsToLocal(world, kNewsVictoryDateToday, 0);
    if (daysLeft >= 1 && daysLeft <= 99) {
        PostNewsToLocal(world, kNewsVictoryDateIn, std::uint32_t(daysLeft));
        PostNewsToLocal(world, kNewsVictoryDateReminder, std::uint32_t(daysLeft));
    }
    if (daysLeft >= 0) return;

    const int winner = world.influenceLeader;
    if (winner <= 0 || !world.RegionAtSlot(winner)) return;
    // Named first: the surrenders below must not end the game a second time.
    simulation.winnerSlot = winner;
    const bool localWins = winner == simulation.localSlot;
    for (int slot = 1; slot <= simulation.LastRegionSlot(); ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || region->regionType == kRegionEmpty || slot == winner) continue;
        if (!localWins && slot == simulation.localSlot) continue;
        if (!InScenario(world, *region)) continue;
        TheWorldStatisticsServices().SurrenderTo(*region, std::uint32_t(winner));
    }
    DeclareWinner(simulation, winner, localWins ? kVictoryCodeInfluenceWon : kVictoryCodeInfluenceLost);
}

// A side wins once at most one region (levels 0 and 1: below two) leans to the other.
void CheckSphereVictory(World& world) {
    Simulation& simulation = world.simulation;
    int winner = 0;
    if (CountRegionsAtSphereLevels(world, 0, 1) < 2) winner = simulation.alliesLeaderSlot;
    else if (CountRegionsAtSphereLevels(world, 3, 4) <= 1) winner = simulation.axisLeaderSlot;
    if (winner == 0) return;
    const bool localWins = winner == simulation.localSlot;
    DeclareWinner(simulation, winner, localWins ? kVictoryCodeSpheresWon : kVictoryCodeSpheresLost);
}

int HighestScoringSlot(const World& world, int figure) {
    int best = world.simulation.localSlot;
    float bestScore = kLowestScore;
    for (int slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot) {
        const Region* region = LiveRegionAt(world, slot);
        if (region && ScoreFigure(*region, figure) > bestScore) {
            bestScore = ScoreFigure(*region, figure);
            best = slot;
        }
    }
    return best;
}

// The game's end at the victory date, in a single-player game only.
void EndGameAtVictoryDate(World& world, int condition) {
    Simulation& simulation = world.simulation;
    const Region* local = world.RegionAtSlot(simulation.localSlot);
    if (local && (local->regionFlags & kRegionTimeoutVictory)) {
        EndTheGameWithWinner(simulation, kVictoryCodeTimeout, simulation.localSlot, PostStatisticsGameEvent);
    } else if (condition >= kVictoryFirstScore && condition <= kVictoryLastScore) {
        const int winner = HighestScoringSlot(world, condition - kVictoryFirstScore);
        EndTheGameWithWinner(simulation, kVictoryCodeScore, winner, PostStatisticsGameEvent);
    } else {
        EndTheGame(simulation, kVictoryCodeLost, SlotSet{}, WinnerSetChange::kAdd, PostStatisticsGameEvent);
    }
}

void CheckVictoryDate(World& world, int condition) {
    Simulation& simulation = world.simulation;
    if (simulation.victoryDate == 0) return;
    const std::int64_t daysLeft = DaysToVictoryDate(simulation);
    if (daysLeft < 0 && !TheWorldStatisticsServices().IsNetworkGame()) EndGameAtVictoryDate(world, condition);
    if (daysLeft >= 0 && daysLeft <= 99) PostNewsToLocal(world, kNewsGameEndsIn, std::uint32_t(daysLeft));
}

// Every live region (of the scenario) allied with the local region: they win together.
void CheckAlliedVictory(World& world) {
    Simulation& simulation = world.simulation;
    if (simulation.victoryCode != 0) return;
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::alliedvictory)) return;
    const Region* local = world.RegionAtSlot(simulation.localSlot);
    if (!local) return;
    SlotSet winners{};
    for (int slot = 1; slot <= simulation.LastRegionSlot(); ++slot) {
        const Region* region = LiveRegionAt(world, slot);
        if (!region || !InScenario(world, *region)) continue;
        if (slot != simulation.localSlot && !local->confirmedState.alliedSet.Has(slot)) return;
        winners.Add(slot);
    }
    EndTheGame(simulation, kVictoryCodeAllied, winners, WinnerSetChange::kReplace, PostStatisticsGameEvent);
}

void CheckVictory(World& world) {
    const int condition = world.gameSetup.svictorycond;
    if (condition == kVictoryInfluenceAtDate) CheckInfluenceVictory(world);
    else if (condition == kVictorySpheres) CheckSphereVictory(world);
    else CheckVictoryDate(world, condition);
    CheckAlliedVictory(world);
}

// ---- World-wide state ----

// Yesterday's day marks of a slot in an area are today's, once the slot has any marks at all.
void AgeTheatreAreaStates(World& world) {
    const int theatres = std::clamp(world.simulation.theatreCount, 0, kTheatreCount);
    for (int area = 0; area < theatres * kAreasPerTheatre; ++area) {
        for (std::uint8_t& state : world.theatreAreas[area].slotStates) {
            ChangeSlotState(state, [](std::uint8_t old) {
                return (old & 0xF0) ? std::uint8_t((old & 0x3F) | ((old & 0x30) << 2)) : old;
            });
        }
    }
}

void CountSphereLevels(World& world) {
    Simulation& simulation = world.simulation;
    std::copy(std::begin(simulation.sphereLevelCounts), std::end(simulation.sphereLevelCounts),
              std::begin(simulation.sphereLevelCountsYesterday));
    std::fill(std::begin(simulation.sphereLevelCounts), std::end(simulation.sphereLevelCounts), 0);
    const bool newsOfLevels = world.gameSetup.svictorycond == kVictorySpheres && simulation.daysElapsed > 1;
    for (int slot = 1; slot <= simulation.LastRegionSlot(); ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!IsIndependentLiveRegion(region)) continue;
        const int level = SphereLevel(region->sphere);
        ++simulation.sphereLevelCounts[level];
        const int levelYesterday = SphereLevel(region->sphereYesterday);
        if (newsOfLevels && !(region->regionFlags & kRegionSphereLeader) && level != levelYesterday) {
            TheNewsServices().PostAlikeToAll(*region, kNewsSphereLevelChanged, std::uint32_t(slot),
                                                       std::uint32_t(level), std::uint32_t(levelYesterday), 0);
        }
        region->sphereYesterday = region->sphere;
    }
    const std::uint8_t* today = simulation.sphereLevelCounts;
    const std::uint8_t* yesterday = simulation.sphereLevelCountsYesterday;
    simulation.sphereShift = std::int16_t((yesterday[0] - today[0]) + (yesterday[1] - today[1]) +
                                          (today[3] - yesterday[3]) + (today[4] - yesterday[4]));
}

// The world's prices follow the world inflation; the bank record (slot 0) carries them as its own.
void GrowWorldEconomy(World& world) {
    WorldMarket& market = *world.worldMarket;
    market.wmrelrate += kWorldRateGrowth;
    market.socadj += kWorldRateGrowth;
    const float growth = 1.0f + market.worldIndex * kOneDayOfYear;
    market.gdpcbase *= growth;
    Region* bank = world.RegionAtSlot(0);
    for (int p = 0; p < kProductsUsed; ++p) {
        WorldMarketProduct& product = market.products[p];
        product.wmbasecost *= growth;
        product.wmfullcost *= growth;
        if (bank) {
            bank->productRecords[p].price = product.wmbasecost;
            bank->productRecords[p].unitCost = product.wmfullcost;
        }
    }
    for (float& social : market.socialdefaults) {
        if (social < kSocialDefaultCeiling) social += kSocialDefaultGrowth;
    }
}

// A player who wins his battles far more often than he loses them meets a harder world.
void SetWorldStateLevel(World& world) {
    if (TheWorldStatisticsServices().IsNetworkGame()) return;
    const int chosen = world.gameSetup.difficulty[0];
    int level = chosen;
    const Region* local = world.RegionAtSlot(world.simulation.localSlot);
    if (chosen > 1 && local) {
        const std::int64_t lost = local->unitsLost[2];
        const std::int64_t killed = local->unitsKilled[2];
        if (killed > 2 * lost) level = chosen + 2;
        else if (killed > (3 * lost) / 2) level = chosen + 1;
    }
    world.gameSetup.effectiveDifficulty[0] = std::uint8_t(std::min(level, 4));
}

// A factor pushed out of 0.5..1.5 is drawn back by its square root. A factor below zero (the
// fronts not yet placed) has no root: it is taken as 0.
void StepFrontFactors(Simulation& simulation) {
    for (float& factor : simulation.frontIntensity) {
        factor += simulation.DrawFraction() * 0.5f - 0.25f;
        if (factor < 0.5f || factor > 1.5f) factor = std::sqrt(std::max(factor, 0.0f));
    }
}

}  // namespace

// ---- Services ----

void WorldStatisticsServices::UpdateInfluenceRanking() { TheWorld().simulation.UpdateInfluenceRanking(); }

void WorldStatisticsServices::SurrenderTo(Region& region, std::uint32_t winnerSlot) {
    region.SurrenderTo(true, winnerSlot, 1, 1, 1, 0);
}

void WorldStatisticsServices::PostGameEvent(std::uint32_t code) { PostWindowMessage(kWmGameEvent, code, 0); }
void PostStatisticsGameEvent(std::uint32_t code) { TheWorldStatisticsServices().PostGameEvent(code); }

bool WorldStatisticsServices::IsNetworkGame() { return vt::IsNetworkGame(); }

WorldStatisticsServices& TheWorldStatisticsServices() { return *g_services; }

ScopedWorldStatisticsServices::ScopedWorldStatisticsServices(WorldStatisticsServices& services)
    : previous_(g_services) {
    g_services = &services;
}

ScopedWorldStatisticsServices::~ScopedWorldStatisticsServices() { g_services = previous_; }

// ---- Free functions ----

int CountRegionsAtSphereLevels(const World& world, int lowest, int highest) {
    int count = 0;
    for (int slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!IsIndependentLiveRegion(region)) continue;
        const int level = SphereLevel(region->sphere);
        if (level >= lowest && level <= highest) ++count;
    }
    return count;
}

float ScoreFigure(const Region& region, int index) {
    switch (index) {
        case 0: return region.scoreTotal;
        case 1: return region.scoreWorld;
        case 2: return region.scoreCreditTerm;
        case 3: return region.scoreTechTerm;
        case 4: return region.scoreDomestic;
        default: return region.scoreMilitary;
    }
}

int SphereLevel(float sphere) { return std::clamp(2 - TruncateToInt32(sphere * -3.0f), 0, kSphereLevels - 1); }

std::int32_t GetSphereLevel(const Region& region, bool useSecond) {
    return SphereLevel(useSecond ? region.civiliansphere : region.sphere);
}

std::int16_t SeasonDistance(std::uint32_t dayNumber) {
    GameDate firstOfJanuary(dayNumber);
    firstOfJanuary.month = 1;
    firstOfJanuary.day = 1;
    firstOfJanuary.ComputeDayNumber();
    std::int64_t d = std::int64_t(dayNumber) - std::int64_t(firstOfJanuary.dayNumber) -
                     kDaysOfJanuaryBeforeTheThirtyFirst;
    if (d > kHalfYear) d -= kDaysPerYear;
    return std::int16_t(d < 0 ? -d : d);
}

// ---- The daily pass ----

void Simulation::UpdateWorldStatistics() {
    World& world = TheWorld();
    if (!world.worldMarket) return;  // no game loaded
    WorldMarket& market = *world.worldMarket;

    const WorldTotals totals = SumWorldTotals(world);
    PublishWorldTotals(market, totals);
    const float movingPeople = std::min(totals.immigration, totals.emigration);
    const float immigrationShare = FlowShare(movingPeople, totals.immigration);
    const float emigrationShare = FlowShare(movingPeople, totals.emigration);
    world.ComputeTechEffects();

    UpdateRegions(world, immigrationShare, emigrationShare);
    TheWorldStatisticsServices().UpdateInfluenceRanking();
    CheckVictory(world);
    AgeTheatreAreaStates(world);
    CountSphereLevels(world);
    GrowWorldEconomy(world);
    SetWorldStateLevel(world);
    StepFrontFactors(world.simulation);
    world.simulation.seasonDistance = SeasonDistance(world.simulation.currentDate);
}

}  // namespace vt
