#include "sim/world_statistics.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/game_date.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

// Records the services the statistics call, in order. The influence ranking may name a leader,
// as the real ranking would.
class RecordingStatisticsServices final : public WorldStatisticsServices, public AreaNews {
public:
    void UpdateInfluenceRanking() override {
        calls.push_back("ranking");
        if (leaderAfterRanking >= 0) TheWorld().influenceLeader = leaderAfterRanking;
    }
    void Posted(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1, std::uint32_t,
                std::uint32_t, std::uint32_t) override {
        calls.push_back("news " + std::to_string(templateId) + " to " + std::to_string(recipient.slotIndex) +
                        " about " + std::to_string(subjectSlot) + " p1 " + std::to_string(p1));
    }
    void PostedToAll(Region& subject, std::uint32_t templateId, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) override {
        calls.push_back("news " + std::to_string(templateId) + " to all from " + std::to_string(subject.slotIndex) +
                        " p " + std::to_string(p1) + " " + std::to_string(p2) + " " + std::to_string(p3) + " " +
                        std::to_string(p4));
    }
    void SurrenderTo(Region& region, std::uint32_t winnerSlot) override {
        calls.push_back("surrender " + std::to_string(region.slotIndex) + " to " + std::to_string(winnerSlot));
    }
    void PostGameEvent(std::uint32_t code) override { calls.push_back("game event " + std::to_string(code)); }
    bool IsNetworkGame() override { return networkGame; }

    // The calls other than the daily ranking.
    std::vector<std::string> Effects() const {
        std::vector<std::string> effects;
        for (const std::string& call : calls)
            if (call != "ranking") effects.push_back(call);
        return effects;
    }

    std::vector<std::string> calls;
    int leaderAfterRanking = -1;
    bool networkGame = false;
};

using Calls = std::vector<std::string>;

// A World with `kSlots` live computer regions in slots 1..kSlots beside the world organisation's
// record at slot 0; the sphere rule is off unless a test turns it on, so that the spheres the
// tests set stay put.
class WorldStatisticsTest : public ::testing::Test {
protected:
    static constexpr int kSlots = 4;

    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= kSlots; ++slot) {
            Region* region = NewRecord<Region>();
            region->regionType = kRegionComputer;
            region->slotIndex = std::uint8_t(slot);
            region->regionId = std::uint16_t(100 + slot);
            region->refpopulation = 1000.0f;
            world_->regionsByIndex[slot] = region;
            world_->regionsBySlot[slot] = region;
        }
        sim().regionCount = kSlots;
        sim().localSlot = 1;
        sim().currentDate = DayNumber(2001, 6, 1);
        setup().ruleFlags2 = GameSetup::RuleFlag2::nosphere;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    static std::uint32_t DayNumber(int year, int month, int day) {
        GameDate date{};
        date.year = std::int16_t(year);
        date.month = std::uint8_t(month);
        date.day = std::uint8_t(day);
        date.ComputeDayNumber();
        return date.dayNumber;
    }

    void Run() {
        ScopedWorldStatisticsServices scoped(services);
        ScopedNewsServices scopedNews(services);
        sim().UpdateWorldStatistics();
    }

    World& world() { return *world_; }
    Simulation& sim() { return world_->simulation; }
    GameSetup& setup() { return world_->gameSetup; }
    WorldMarket& market() { return *world_->worldMarket; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }
    bool InWinnerSet(int slot) { return (sim().winnerSet[slot >> 5] >> (slot & 31) & 1u) != 0; }

    RecordingStatisticsServices services;

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

// ---- Totals, titles, ranks, migration ----

// Population 1000 + 3000 + 4000 + 192 (the defunct region of slot 4 still counts) = 8192;
// output 1024 + 2048 + 1024 = 4096, so 0.5 per head. Inflation sum 1 x 1024 + 1.0625 x 2048 +
// 0.9375 x 1024 = 4160, so world inflation 4160 / 4096 - 1 = 0.015625.
// Immigration 730 (slot 1) against emigration 1460 (slot 2): only 730 people move, so slot 2's
// emigration halves to 730; each side moves 730 / 365 = 2 people today.
TEST_F(WorldStatisticsTest, WorldTotalsTitlesRanksAndMigration) {
    ScopedGameFloatingPointMode mode;
    R(0).refpopulation = 1000.0f;
    R(0).gdp = 1024.0f;
    R(1).refpopulation = 3000.0f;
    R(1).population = 500.0f;
    R(1).gdp = 2048.0f;
    R(1).inflation = 0.0625f;
    R(1).taxBase9 = 730.0f;
    R(2).refpopulation = 4000.0f;
    R(2).population = 600.0f;
    R(2).gdp = 1024.0f;
    R(2).inflation = -0.0625f;
    R(2).emigration = 1460.0f;
    R(3).refpopulation = 0.0f;
    R(4).refpopulation = 192.0f;
    R(4).regionType = kRegionDefunct;

    // Titles: slots 1 and 2 field the same army (the lower slot keeps the title); slot 3 has the
    // most facilities. Ranks: slot 2 leads technology; the defunct slot 4 is not ranked against.
    R(1).activeUnitCounts[0] = 5;
    R(2).activeUnitCounts[0] = 5;
    R(3).activeUnitCounts[4] = 3;
    R(1).techlevel = 40.0f;
    R(2).techlevel = 50.0f;
    R(3).techlevel = 40.0f;
    R(4).techlevel = 90.0f;

    // A tech slot 1 knows: the statistics recompute the tech effects.
    Tech& tech = world().techs[1];
    tech.defined = 1;
    tech.effectKinds[0] = 13;
    tech.effectValues[0] = 0.5f;
    tech.knownBy.Clear();
    tech.knownBy.Add(1);
    sim().techCount = 2;

    Run();

    EXPECT_EQ(market().worldPopulation, 8192.0f);
    EXPECT_EQ(market().worldGdp, 4096.0f);
    EXPECT_EQ(market().referenceGdpc, 0.5f);
    EXPECT_EQ(market().worldIndex, 0.015625f);

    EXPECT_EQ(sim().largestArmyCount, 5);
    EXPECT_EQ(sim().largestArmySlot, 1);
    EXPECT_EQ(sim().mostFacilitiesCount, 3);
    EXPECT_EQ(sim().mostFacilitiesSlot, 3);

    EXPECT_EQ(R(2).techRank, 1);
    EXPECT_EQ(R(1).techRank, 2);
    EXPECT_EQ(R(3).techRank, 2);
    EXPECT_EQ(R(0).techRank, 4);

    EXPECT_EQ(R(1).taxBase9, 730.0f);
    EXPECT_EQ(R(2).emigration, 730.0f);
    EXPECT_NEAR(R(1).refpopulation, 3002.0f, 1e-3f);
    EXPECT_NEAR(R(1).population, 502.0f, 1e-4f);
    EXPECT_NEAR(R(2).refpopulation, 3998.0f, 1e-3f);
    EXPECT_NEAR(R(2).population, 598.0f, 1e-4f);
    EXPECT_EQ(R(3).refpopulation, 1.0f) << "an empty population is raised to the floor";
    EXPECT_EQ(R(3).population, 1.0f);

    EXPECT_EQ(world().techEffects[1][13], 1.5f);
    EXPECT_EQ(services.calls, Calls{"ranking"});
}

// Slot 1 loses 2 people from a reference population of 1.5: it keeps 1 and the shortfall
// (1 - (1.5 - 2) = 1.5) comes out of the rest of its population: 10 - 2 + 1.5 = 9.5.
TEST_F(WorldStatisticsTest, ReferencePopulationKeepsItsFloorOfOne) {
    ScopedGameFloatingPointMode mode;
    R(1).refpopulation = 1.5f;
    R(1).population = 10.0f;
    R(1).emigration = 730.0f;
    R(2).taxBase9 = 730.0f;
    Run();
    EXPECT_EQ(R(1).refpopulation, 1.0f);
    EXPECT_NEAR(R(1).population, 9.5f, 1e-5f);
    EXPECT_NEAR(R(2).refpopulation, 1002.0f, 1e-3f);
}

// Without any immigration nobody moves, whatever the emigration.
TEST_F(WorldStatisticsTest, NoImmigrationMeansNoMigration) {
    ScopedGameFloatingPointMode mode;
    R(1).emigration = 730.0f;
    Run();
    EXPECT_EQ(R(1).emigration, 0.0f);
    EXPECT_EQ(R(1).refpopulation, 1000.0f);
}

// The first statistics of a world without population or output (a game being started) leave no
// infinity or NaN behind: the reference output per head stays as the load set it, and the world
// has no inflation.
TEST_F(WorldStatisticsTest, AnEmptyWorldLeavesFiniteTotals) {
    ScopedGameFloatingPointMode mode;
    for (int slot = 0; slot <= kSlots; ++slot) R(slot).refpopulation = 0.0f;
    market().gdpcbase = 4.0f;
    market().referenceGdpc = 4.0f;
    Run();
    EXPECT_EQ(market().worldPopulation, 0.0f);
    EXPECT_EQ(market().referenceGdpc, 4.0f);
    EXPECT_EQ(market().worldIndex, 0.0f);
    EXPECT_EQ(market().gdpcbase, 4.0f);
    for (int slot = 1; slot <= kSlots; ++slot) EXPECT_EQ(R(slot).refpopulation, 1.0f);
}

// ---- Spheres ----

TEST(SphereLevel, IsTwoMinusTheTruncatedTripleKeptWithinZeroToFour) {
    ScopedGameFloatingPointMode mode;
    struct Case {
        float sphere;
        int level;
    } cases[] = {{0.0f, 2}, {0.5f, 3}, {-0.34f, 1}, {0.4f, 3}, {0.3f, 2}, {0.7f, 4}, {1.0f, 4}, {-1.0f, 0}, {-0.7f, 0}};
    for (const Case& c : cases) EXPECT_EQ(SphereLevel(c.sphere), c.level) << c.sphere;
}

// Allies lead slot 1, the axis slot 2. The axis holds both titles (largest army, most
// facilities): two steps down. The allies' military approval is higher (one up), their civil
// approval lower (two down), world integrity equal (one down): -0.0004 in all.
TEST_F(WorldStatisticsTest, SphereDriftsWithTitlesAndLeadersFigures) {
    ScopedGameFloatingPointMode mode;
    setup().ruleFlags2 = 0;
    sim().alliesLeaderSlot = 1;
    sim().axisLeaderSlot = 2;
    R(1).sphere = 1.0f;
    R(2).sphere = -1.0f;
    R(1).milapproval = 0.8f;
    R(2).milapproval = 0.5f;
    R(1).civapproval = 0.3f;
    R(2).civapproval = 0.6f;
    R(1).worldintegrity = 0.5f;
    R(2).worldintegrity = 0.5f;
    R(2).activeUnitCounts[0] = 9;
    R(2).activeUnitCounts[4] = 9;
    R(3).sphere = 0.0f;
    R(4).sphere = -1.0f;
    Run();
    EXPECT_NEAR(R(3).sphere, -0.0004f, 1e-7f);
    EXPECT_EQ(R(4).sphere, -1.0f) << "kept within -1..1";
    EXPECT_EQ(R(1).sphere, 1.0f) << "the leaders do not drift";
    EXPECT_EQ(R(2).sphere, -1.0f);
}

TEST_F(WorldStatisticsTest, SphereStaysForSphereLeadersAndUnderTheNoSphereRule) {
    ScopedGameFloatingPointMode mode;
    sim().alliesLeaderSlot = 1;
    sim().axisLeaderSlot = 2;
    R(2).activeUnitCounts[0] = 9;
    R(3).sphere = 0.25f;
    R(4).sphere = 0.25f;
    R(4).regionFlags = kRegionSphereLeader;
    Run();
    EXPECT_EQ(R(3).sphere, 0.25f) << "nosphere: is set";
    setup().ruleFlags2 = 0;
    Run();
    EXPECT_LT(R(3).sphere, 0.25f);
    EXPECT_EQ(R(4).sphere, 0.25f) << "flag 0x200";
}

// Today's counts from the spheres of the independent live regions (slot 4 is a colony and slot
// 0 never counts): levels 0, 3, 4 once each. Yesterday: one region at level 1 and two at 4.
// sphereShift = (0 - 1) + (1 - 0) + (1 - 0) + (1 - 2) = 0 with y = {0,1,0,0,2}, t = {1,0,0,1,1}.
TEST_F(WorldStatisticsTest, SphereLevelCountsShiftAndLevelNews) {
    ScopedGameFloatingPointMode mode;
    setup().svictorycond = kVictorySpheres;
    sim().daysElapsed = 2;
    const std::uint8_t yesterday[8] = {0, 1, 0, 0, 2};
    std::copy(std::begin(yesterday), std::end(yesterday), std::begin(sim().sphereLevelCounts));
    R(1).sphere = -1.0f;  // level 0
    R(1).sphereYesterday = -0.5f;  // level 1: news
    R(2).sphere = 0.5f;   // level 3
    R(2).sphereYesterday = 0.4f;  // level 3: no news
    R(3).sphere = 1.0f;   // level 4
    R(3).sphereYesterday = 0.0f;  // level 2, but a sphere leader: no news
    R(3).regionFlags = kRegionSphereLeader;
    R(4).sphere = 1.0f;
    R(4).parentregion = 101;
    Run();
    const std::uint8_t today[8] = {1, 0, 0, 1, 1};
    for (int level = 0; level < 8; ++level) {
        EXPECT_EQ(sim().sphereLevelCounts[level], today[level]) << level;
        EXPECT_EQ(sim().sphereLevelCountsYesterday[level], yesterday[level]) << level;
    }
    EXPECT_EQ(sim().sphereShift, 0);
    EXPECT_EQ(R(1).sphereYesterday, -1.0f);
    EXPECT_EQ(R(4).sphereYesterday, 0.0f) << "colonies keep theirs";
    const Calls effects = services.Effects();
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back(), "news 574 to all from 1 p 1 0 1 0");
    const auto isLevelNews = [](const std::string& call) { return call.rfind("news 574", 0) == 0; };
    EXPECT_EQ(std::count_if(effects.begin(), effects.end(), isLevelNews), 1);
}

TEST_F(WorldStatisticsTest, SphereShiftCountsMovesTowardEitherSide) {
    ScopedGameFloatingPointMode mode;
    // Yesterday all four at level 2; today one at level 0, two at 4 and one at 3:
    // (0 - 1) + (0 - 0) + (1 - 0) + (2 - 0) = 2.
    sim().sphereLevelCounts[2] = 4;
    R(1).sphere = -1.0f;
    R(2).sphere = 1.0f;
    R(3).sphere = 1.0f;
    R(4).sphere = 0.5f;
    Run();
    EXPECT_EQ(sim().sphereShift, 2);
    EXPECT_TRUE(services.Effects().empty()) << "no level news outside victory condition 10";
}

// ---- Score points ----

// techlevel 100 and research 1 + 1 + 1: sqrt(4) = 2. Balance 3 against income 0: 3 / (3 + 0 + 1)
// x 20 = 15, plus 2 x 1.5 and 5: 23. World 0.5 x 10, domestic 0.25 x 10, military 0.75 x 10,
// total (0.25 + 0.5) x 10.
TEST_F(WorldStatisticsTest, ScorePointsOfTheDay) {
    ScopedGameFloatingPointMode mode;
    Region& region = R(2);
    region.techlevel = 100.0f;
    region.confirmedState.researchSpending[0] = 1.0f;
    region.confirmedState.researchSpending[1] = 1.0f;
    region.confirmedState.researchSpending[2] = 1.0f;
    region.worldintegrity = 0.5f;
    region.civapproval = 0.25f;
    region.milapproval = 0.75f;
    region.creditrating = 1.5f;
    region.confirmedState.budgetBalance = 3.0f;
    region.scoreTotal = 100.0f;
    Run();
    EXPECT_NEAR(region.scoreTechTerm, 2.0f, 1e-5f);
    EXPECT_EQ(region.scoreWorld, 5.0f);
    EXPECT_EQ(region.scoreDomestic, 2.5f);
    EXPECT_EQ(region.scoreMilitary, 7.5f);
    EXPECT_EQ(region.scoreCreditTerm, 23.0f);
    EXPECT_EQ(region.scoreTotal, 107.5f);
}

// A balance of 1 against an income of -2 makes the denominator 1 + (-2) + 1 = 0: the day adds
// only 2 x creditrating + 5 instead of an infinity; a negative research sum adds no root.
TEST_F(WorldStatisticsTest, ScorePointsStayFiniteOnDegenerateBudgets) {
    ScopedGameFloatingPointMode mode;
    Region& region = R(2);
    region.creditrating = 1.0f;
    region.confirmedState.budgetBalance = 1.0f;
    region.confirmedState.budgetIncome = -2.0f;
    region.confirmedState.researchSpending[0] = -1.0f;
    Run();
    EXPECT_EQ(region.scoreCreditTerm, 7.0f);
    EXPECT_EQ(region.scoreTechTerm, 0.0f);
}

// ---- Relations ----

// Region 1's views of region 2 (world integrity 0.5, civil approval 0.4) after one day, with L
// the third byte of the effective difficulty.
TEST_F(WorldStatisticsTest, RelationDriftFollowsTheOpinionLevel) {
    ScopedGameFloatingPointMode mode;
    struct Case {
        const char* what;
        int level;
        bool selfHuman, otherHuman, allied, atWar, member;
        float grievance, civilianRelation, relation;
        float grievanceAfter, civilianRelationAfter, relationAfter;
    } cases[] = {
        // Above (1 + 1) x 0.1 a member's integrity eases the grievance: 0.5 - 0.5 x 0.001.
        {"member eases", 1, false, false, false, false, true, 0.5f, 0.f, 0.f, 0.4995f, 0.f, 0.f},
        {"member below threshold", 1, false, false, false, false, true, 0.2f, 0.f, 0.f, 0.2f, 0.f, 0.f},
        // Human at level 0: grievance grows by (1 - 0.5) x 0.001.
        {"human at level 0", 0, true, false, false, false, false, 0.1f, 0.f, 0.f, 0.1005f, 0.f, 0.f},
        // Allies: + 0.4 x 0.0025 and + 0.0005, each only below 0.9.
        {"allied", 1, false, false, true, false, false, 0.f, 0.5f, 0.5f, 0.f, 0.501f, 0.5005f},
        {"allied near the top", 1, false, false, true, false, false, 0.f, 0.95f, 0.9f, 0.f, 0.95f, 0.9f},
        // Allied and at war: neither branch.
        {"allied at war", 4, false, true, true, true, false, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f},
        // Neutral, L 3, computer toward computer: d = 0.002: + 0.4 x 0.002 x 2, + 0.5 x 0.002 x 2.
        {"neutral warming", 3, false, false, false, false, false, 0.f, 0.f, 0.f, 0.f, 0.0016f, 0.002f},
        // Neutral, L 4, toward a human: d = -0.003: (1.5 - 0.4) x d, (2 - 0.5) x d, grievance
        // - (1 - 0.5) x d.
        {"neutral cooling", 4, false, true, false, false, false, 0.f, 0.f, 0.f, 0.0015f, -0.0033f, -0.0045f},
        {"cooling floor", 4, false, true, false, false, false, 0.9f, -0.9f, -0.95f, 0.9f, -0.9f, -0.95f},
        {"L 3 toward a human", 3, false, true, false, false, false, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f},
        {"L 2 toward a computer", 2, false, false, false, false, false, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f},
        {"human-led regions do not drift", 4, true, false, false, false, false, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region& self = R(1);
        Region& other = R(2);
        setup().effectiveDifficulty[2] = std::uint8_t(c.level);
        self.regionType = c.selfHuman ? kRegionHuman : kRegionComputer;
        other.regionType = c.otherHuman ? kRegionHuman : kRegionComputer;
        self.confirmedState.alliedSet.Set(2, c.allied);
        self.confirmedState.atWarSet.Set(2, c.atWar);
        other.confirmedState.stateFlags = c.member ? kStateWorldOrgMember : 0;
        other.worldintegrity = 0.5f;
        other.civapproval = 0.4f;
        self.grievance[2] = c.grievance;
        self.civilianRelation[2] = c.civilianRelation;
        self.relation[2] = c.relation;
        Run();
        EXPECT_NEAR(self.grievance[2], c.grievanceAfter, 1e-6f);
        EXPECT_NEAR(self.civilianRelation[2], c.civilianRelationAfter, 1e-6f);
        EXPECT_NEAR(self.relation[2], c.relationAfter, 1e-6f);
    }
}

// ---- Victory ----

TEST_F(WorldStatisticsTest, InfluenceVictoryCountsDownAndHandsTheWorldToTheLeader) {
    ScopedGameFloatingPointMode mode;
    setup().svictorycond = kVictoryInfluenceAtDate;
    const std::uint32_t today = sim().currentDate;

    sim().victoryDate = today + 100;
    Run();
    EXPECT_TRUE(services.Effects().empty()) << "100 days ahead: nothing";

    services.calls.clear();
    sim().victoryDate = today + 99;
    Run();
    EXPECT_EQ(services.Effects(), (Calls{"news 268 to 1 about 1 p1 99", "news 327 to 1 about 1 p1 99"}));

    services.calls.clear();
    sim().victoryDate = today;
    Run();
    EXPECT_EQ(services.Effects(), Calls{"news 272 to 1 about 1 p1 0"});

    // Past the date, the leader the day's ranking names wins; slot 3 is empty and does not
    // surrender, slot 4 is outside the scenario but the rule limiting to it is off.
    services.calls.clear();
    sim().victoryDate = today - 1;
    services.leaderAfterRanking = 1;
    R(3).regionType = kRegionEmpty;
    Run();
    EXPECT_EQ(services.calls, (Calls{"ranking", "surrender 2 to 1", "surrender 4 to 1", "game event 99"}));
    EXPECT_EQ(sim().victoryCode, kVictoryCodeInfluenceWon);
    EXPECT_EQ(sim().winnerSlot, 1);
    EXPECT_TRUE(InWinnerSet(1));
}

TEST_F(WorldStatisticsTest, InfluenceVictoryOfAnotherRegionSparesTheLocalOne) {
    ScopedGameFloatingPointMode mode;
    setup().svictorycond = kVictoryInfluenceAtDate;
    setup().ruleFlags |= GameSetup::RuleFlag::limitinscenario;
    for (int slot = 1; slot <= 3; ++slot) R(slot).regionFlags = kRegionInScenario;
    sim().victoryDate = sim().currentDate - 1;
    services.leaderAfterRanking = 2;
    Run();
    EXPECT_EQ(services.Effects(), (Calls{"surrender 3 to 2", "game event 98"}));
    EXPECT_EQ(sim().victoryCode, kVictoryCodeInfluenceLost);
    EXPECT_EQ(sim().winnerSlot, 2);

    // No leader: nobody wins.
    services.calls.clear();
    sim().victoryCode = 0;
    services.leaderAfterRanking = 0;
    Run();
    EXPECT_TRUE(services.Effects().empty());
    EXPECT_EQ(sim().victoryCode, 0);
}

TEST_F(WorldStatisticsTest, SphereVictoryGoesToTheSideWithoutOpponents) {
    ScopedGameFloatingPointMode mode;
    setup().svictorycond = kVictorySpheres;
    sim().alliesLeaderSlot = 3;
    sim().axisLeaderSlot = 2;
    // Two regions at levels 0..1 and two at 3..4: nobody wins.
    R(1).sphere = -1.0f;
    R(2).sphere = -1.0f;
    R(3).sphere = 1.0f;
    R(4).sphere = 1.0f;
    Run();
    EXPECT_EQ(sim().victoryCode, 0);
    // One region left at level 3..4: the axis leader (not the local region) wins.
    R(4).sphere = 0.0f;
    Run();
    EXPECT_EQ(sim().victoryCode, kVictoryCodeSpheresLost);
    EXPECT_EQ(sim().winnerSlot, 2);
    EXPECT_TRUE(InWinnerSet(2));
    // One region left at level 0..1: the allies leader wins, checked first.
    R(1).sphere = 0.0f;
    sim().alliesLeaderSlot = 1;
    services.calls.clear();
    Run();
    EXPECT_EQ(sim().victoryCode, kVictoryCodeSpheresWon);
    EXPECT_EQ(sim().winnerSlot, 1);
    EXPECT_EQ(services.Effects(), Calls{"game event 99"});
}

TEST_F(WorldStatisticsTest, ScoreVictoryAtTheDateGoesToTheHighestFigure) {
    ScopedGameFloatingPointMode mode;
    // Condition 6: the third figure. Slots 2 and 3 tie (the lower wins); slot 4 higher but defunct.
    setup().svictorycond = 6;
    sim().victoryDate = sim().currentDate - 1;
    R(1).scoreCreditTerm = 10.0f;
    R(2).scoreCreditTerm = 30.0f;
    R(3).scoreCreditTerm = 30.0f;
    R(4).scoreCreditTerm = 50.0f;
    R(4).regionType = kRegionDefunct;
    Run();
    EXPECT_EQ(sim().victoryCode, kVictoryCodeScore);
    // Today's points added 5 to every live region alike, so the order stands.
    EXPECT_TRUE(InWinnerSet(2));
    EXPECT_FALSE(InWinnerSet(3));
    EXPECT_EQ(services.Effects(), Calls{"game event 98"});
}

TEST_F(WorldStatisticsTest, TimeoutVictoryAndOtherConditionsAtTheDate) {
    ScopedGameFloatingPointMode mode;
    setup().svictorycond = 1;
    sim().victoryDate = sim().currentDate - 1;
    R(1).regionFlags = kRegionTimeoutVictory;
    Run();
    EXPECT_EQ(sim().victoryCode, kVictoryCodeTimeout);
    EXPECT_TRUE(InWinnerSet(1));
    EXPECT_EQ(services.Effects(), Calls{"game event 99"});

    services.calls.clear();
    R(1).regionFlags = 0;
    Run();
    EXPECT_EQ(sim().victoryCode, kVictoryCodeLost);
    EXPECT_EQ(services.Effects(), Calls{"game event 98"});

    // A network game does not end at the date; the news counts the last days down to 0.
    services.calls.clear();
    sim().victoryCode = 0;
    services.networkGame = true;
    Run();
    EXPECT_EQ(sim().victoryCode, 0);
    EXPECT_TRUE(services.Effects().empty());
    sim().victoryDate = sim().currentDate;
    Run();
    EXPECT_EQ(services.Effects(), Calls{"news 982 to 1 about 1 p1 0"});
    services.calls.clear();
    sim().victoryDate = sim().currentDate + 100;
    Run();
    EXPECT_TRUE(services.Effects().empty());
}

TEST_F(WorldStatisticsTest, AlliedVictoryNeedsEveryLiveRegionAllied) {
    ScopedGameFloatingPointMode mode;
    setup().ruleFlags |= GameSetup::RuleFlag::alliedvictory;
    R(4).regionType = kRegionDefunct;  // does not count
    R(1).confirmedState.alliedSet.Add(2);
    Run();
    EXPECT_EQ(sim().victoryCode, 0) << "slot 3 is outside the alliance";

    R(1).confirmedState.alliedSet.Add(3);
    Run();
    EXPECT_EQ(sim().victoryCode, kVictoryCodeAllied);
    EXPECT_EQ(sim().winnerSet[0], 0xEu);  // slots 1, 2, 3
    EXPECT_EQ(services.Effects(), Calls{"game event 99"});
}

// ---- World-wide state ----

TEST_F(WorldStatisticsTest, TheatreAreaDayMarksAreCarriedOver) {
    ScopedGameFloatingPointMode mode;
    sim().theatreCount = 1;
    TheatreArea& area = world().theatreAreas[5];
    area.slotStates[3] = 0x11;  // today's mark 0x10: becomes yesterday's 0x40 as well
    area.slotStates[4] = 0xC2;  // only yesterday's marks: cleared
    area.slotStates[5] = 0x03;  // no marks: untouched
    area.slotStates[6] = 0x60;  // today's 0x20 becomes yesterday's 0x80; yesterday's 0x40 goes
    world().theatreAreas[kAreasPerTheatre + 5].slotStates[3] = 0x11;  // theatre 1 is not in play
    Run();
    EXPECT_EQ(area.slotStates[3], 0x51);
    EXPECT_EQ(area.slotStates[4], 0x02);
    EXPECT_EQ(area.slotStates[5], 0x03);
    EXPECT_EQ(area.slotStates[6], 0xA0);
    EXPECT_EQ(world().theatreAreas[kAreasPerTheatre + 5].slotStates[3], 0x11);
}

// World inflation 0.05 (one region at 100%, cut to the limit): every price grows by
// 1 + 0.05 / 365 today.
TEST_F(WorldStatisticsTest, WorldPricesGrowWithTheWorldInflation) {
    ScopedGameFloatingPointMode mode;
    R(1).gdp = 100.0f;
    R(1).inflation = 1.0f;
    market().gdpcbase = 1000.0f;
    market().wmrelrate = 1.0f;
    market().socadj = 0.36f;
    market().socialdefaults[0] = 0.1f;
    market().socialdefaults[1] = 0.2f;
    for (int p = 0; p < kWorldMarketProducts; ++p) {
        market().products[p].wmbasecost = 365.0f;
        market().products[p].wmfullcost = 730.0f;
    }
    Run();
    EXPECT_EQ(market().worldIndex, 0.05f);
    const double growth = 1.0 + 0.05 / 365.0;
    EXPECT_NEAR(market().gdpcbase, 1000.0 * growth, 1e-3);
    for (int p = 0; p < kProductsUsed; ++p) {
        EXPECT_NEAR(market().products[p].wmbasecost, 365.0 * growth, 1e-3) << p;
        EXPECT_NEAR(market().products[p].wmfullcost, 730.0 * growth, 1e-3) << p;
        EXPECT_EQ(R(0).productRecords[p].price, market().products[p].wmbasecost) << p;
        EXPECT_EQ(R(0).productRecords[p].unitCost, market().products[p].wmfullcost) << p;
    }
    EXPECT_EQ(market().products[11].wmbasecost, 365.0f) << "the twelfth entry is not used";
    EXPECT_NEAR(market().wmrelrate, 1.0 + 1.0 / 36500.0, 1e-6);
    EXPECT_NEAR(market().socadj, 0.36 + 1.0 / 36500.0, 1e-6);
    EXPECT_NEAR(market().socialdefaults[0], 0.1 + 1.0 / 365000.0, 3e-8);
    EXPECT_EQ(market().socialdefaults[1], 0.2f);
}

TEST_F(WorldStatisticsTest, WorldStateLevelFollowsTheLocalRegionsBattles) {
    ScopedGameFloatingPointMode mode;
    struct Case {
        int chosen, lost, killed, level;
    } cases[] = {
        {2, 10, 21, 4},  // 21 > 2 x 10
        {2, 10, 20, 3},  // 20 > 3 x 10 / 2
        {2, 10, 15, 2},
        {3, 10, 21, 4},  // 5, at most 4
        {2, 3, 5, 3},    // 5 > 3 x 3 / 2 = 4 (integer division)
        {1, 0, 50, 1},   // levels 0 and 1 do not move
    };
    for (const Case& c : cases) {
        setup().difficulty[0] = std::uint8_t(c.chosen);
        R(1).unitsLost[2] = c.lost;
        R(1).unitsKilled[2] = c.killed;
        Run();
        EXPECT_EQ(setup().effectiveDifficulty[0], c.level) << c.chosen << " " << c.lost << " " << c.killed;
    }
    services.networkGame = true;
    setup().effectiveDifficulty[0] = 7;
    Run();
    EXPECT_EQ(setup().effectiveDifficulty[0], 7) << "single player only";
}

// With the generator at (0, 0) every draw is 0, so every factor steps down by 0.25. A factor
// pushed below 0.5 takes its square root; one pushed below 0 (fronts not placed yet) becomes 0.
TEST_F(WorldStatisticsTest, FrontFactorsStepAndAreDrawnBackByTheirRoot) {
    ScopedGameFloatingPointMode mode;
    const float before[8] = {1.0f, 0.6f, 0.1f, 1.75f, 0.0f, 0.75f, 1.25f, 0.5f};
    const float after[8] = {0.75f, std::sqrt(0.35f), 0.0f, 1.5f, 0.0f, 0.5f, 1.0f, 0.5f};
    std::copy(std::begin(before), std::end(before), std::begin(sim().frontIntensity));
    sim().xorshiftState[0] = 0;
    sim().xorshiftState[1] = 0;
    Run();
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(sim().frontIntensity[i], after[i], 1e-6f) << i;

    // x = 0, y = 2^31: t = 0, the draw is 2^31 ^ 2^21 = 0x80200000, whose half over 2^32 is
    // 0.25 + 2^-12: +2^-12 takes 1.5 above the range, to its root.
    sim().frontIntensity[0] = 1.5f;
    sim().xorshiftState[0] = 0;
    sim().xorshiftState[1] = 0x80000000u;
    Run();
    EXPECT_NEAR(sim().frontIntensity[0], std::sqrt(1.5 + 1.0 / 4096.0), 1e-6);
}

TEST(SeasonDistance, CountsDaysFromTheThirtyFirstOfJanuary) {
    ScopedGameFloatingPointMode mode;
    auto dayOf = [](int year, int month, int day) {
        GameDate date{};
        date.year = std::int16_t(year);
        date.month = std::uint8_t(month);
        date.day = std::uint8_t(day);
        date.ComputeDayNumber();
        return date.dayNumber;
    };
    const std::uint32_t first2001 = dayOf(2001, 1, 1);
    struct Case {
        std::uint32_t day;
        int distance;
    } cases[] = {
        {first2001, 30},
        {dayOf(2001, 1, 31), 0},
        {first2001 + 200, 170},
        {first2001 + 210, 180},   // 180 is not above 180
        {first2001 + 211, 184},   // 181 - 365
        {first2001 + 220, 175},   // 190 - 365
        {dayOf(2001, 12, 31), 31},  // 334 - 365
        {dayOf(2004, 12, 31), 30},  // leap year: 335 - 365
    };
    for (const Case& c : cases) EXPECT_EQ(SeasonDistance(c.day), c.distance) << c.day - first2001;
}

TEST_F(WorldStatisticsTest, TheDailyPassStoresTheSeasonDistance) {
    ScopedGameFloatingPointMode mode;
    sim().currentDate = DayNumber(2001, 1, 1);
    Run();
    EXPECT_EQ(sim().seasonDistance, 30);
}

}  // namespace
}  // namespace vt
