/*
 * Checks how the simulation moves the world defcon level from a day's range, and two operations
 * beside it: clearing daily counters and lifting the scenario's limits after a victory. The
 * fixture makes a world current, fills in three regions and writes the levels that the update
 * reads. A recorder stands in for both service interfaces while the update runs, so a test can
 * compare the level reached with the exact news sent. Table tests reuse one world, so they must
 * put back what a case changes.
 */
#include <gtest/gtest.h>

#include "support/area_news.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "regions/region.h"
#include "sim/daily_sequence.h"
#include "sim/world_statistics.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/theatre.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

using Calls = std::vector<std::string>;

// One object implements both interfaces and turns each call into text, so a test compares whole
// call lists, order and count included.
class RecordingNews final : public WorldStatisticsServices, public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1, std::uint32_t,
                std::uint32_t, std::uint32_t) override {
        calls.push_back("news " + std::to_string(templateId) + " to " + std::to_string(recipient.slotIndex) +
                        " about " + std::to_string(subjectSlot) + " p1 " + std::to_string(p1));
    }
    // The three figures between the template and p1 are dropped. A rise to 3 reads "news 575 to
    // all from 1 p 3 0 0 0": subject slot 1, new level as p1.
    void PostedToAll(Region& subject, std::uint32_t templateId, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) override {
        calls.push_back("news " + std::to_string(templateId) + " to all from " + std::to_string(subject.slotIndex) +
                        " p " + std::to_string(p1) + " " + std::to_string(p2) + " " + std::to_string(p3) + " " +
                        std::to_string(p4));
    }
    Calls calls;
};

// Three computer regions in slots 1..3; slot 1 is the local region, slot 2 leads the allies and
// slot 3 the axis.
class WorldDefconTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 3; ++slot) {
            Region* region = PlaceRegion(*world_, slot);
            region->regionType = kRegionComputer;
            region->regionId = std::uint16_t(100 + slot);
        }
        sim().regionCount = 3;
        sim().localSlot = 1;
        world_->localRegion = world_->regionsBySlot[1];
        sim().alliesLeaderSlot = 2;
        sim().axisLeaderSlot = 3;
        // Day 0 changes the level silently, so the tests that expect news need a later day.
        sim().daysElapsed = 10;
    }
    void TearDown() override {
        // The world is destroyed while still current; only then is the pointer cleared and the
        // heap measured.
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    // The day's range as the daily sequence leaves it, then the update.
    void Update(int current, int lowest, int highest, std::int32_t proposed) {
        sim().worldDefcon[kWorldDefconCurrent] = std::uint8_t(current);
        sim().worldDefcon[kWorldDefconLowest] = std::uint8_t(lowest);
        sim().worldDefcon[kWorldDefconHighest] = std::uint8_t(highest);
        Update(proposed);
    }
    // Leaves range and level as they stand, so a test can run a second update on the result of the
    // first. The recorder is installed only while this call runs.
    void Update(std::int32_t proposed) {
        ScopedWorldStatisticsServices scoped(news);
        ScopedNewsServices scopedNews(news);
        sim().UpdateWorldDefcon(proposed);
    }
    int Current() { return sim().worldDefcon[kWorldDefconCurrent]; }

    World& world() { return *world_; }
    Simulation& sim() { return world_->simulation; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    RecordingNews news;

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

TEST_F(WorldDefconTest, LevelFollowsTheDayAndTellsTheLocalPlayer) {
    struct Case {
        const char* what;
        int daysElapsed, current, lowest, highest;
        std::int32_t proposed;
        int expected;
        Calls calls;
    };
    // The level moves to the day's highest, or to a proposal above the current level, and is held
    // to 3 while the leaders are not at war. Lowest 4 with highest 0 is a range no region has fed,
    // so the level stays. With current 3, highest 2 and proposal 1 it stays at 3; without a
    // proposal it would fall to 2.
    const Case cases[] = {
        {"no region fed the level", 10, 2, 4, 0, -1, 2, {}},
        {"nothing fed, even with a proposal", 10, 2, 4, 0, 3, 2, {}},
        {"first day changes silently", 0, 0, 1, 2, -1, 2, {}},
        {"rise", 10, 1, 1, 3, -1, 3, {"news 575 to all from 1 p 3 0 0 0"}},
        {"fall", 10, 3, 1, 2, -1, 2, {"news 576 to all from 1 p 2 0 0 0"}},
        {"unchanged", 10, 2, 0, 2, -1, 2, {}},
        {"without the leaders at war at most 3", 10, 3, 1, 4, -1, 3, {}},
        {"proposal below the current level keeps it", 10, 3, 2, 2, 1, 3, {}},
        {"proposal above the current level", 10, 1, 1, 1, 2, 2, {"news 575 to all from 1 p 2 0 0 0"}},
        {"proposal replaces the day's highest", 10, 1, 1, 3, 2, 2, {"news 575 to all from 1 p 2 0 0 0"}},
        {"huge proposal still capped", 10, 1, 1, 1, 100000, 3, {"news 575 to all from 1 p 3 0 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        news.calls.clear();
        sim().daysElapsed = c.daysElapsed;
        Update(c.current, c.lowest, c.highest, c.proposed);
        EXPECT_EQ(Current(), c.expected);
        EXPECT_EQ(news.calls, c.calls);
    }
}

TEST_F(WorldDefconTest, SphereLeadersAtWarHoldTheWorldAtFourUntilPeace) {
    // The mark sits only on the allies leader's record, and that is enough for war. The day's
    // highest is 0 here, so the 4 comes from the war alone.
    R(2).confirmedState.atWarSet.Add(3);
    Update(1, 0, 0, -1);
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(news.calls, (Calls{"news 575 to all from 1 p 4 0 0 0"}));

    // Peace: the next update lets the level fall to at most 3 whatever the day's highest.
    news.calls.clear();
    R(2).confirmedState.atWarSet.Remove(3);
    // Only the range is rewritten. The current level is still the 4 from the first update, so the
    // cap of 3 shows as a fall, template 576.
    sim().worldDefcon[kWorldDefconLowest] = 2;
    sim().worldDefcon[kWorldDefconHighest] = 4;
    Update(-1);
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(news.calls, (Calls{"news 576 to all from 1 p 3 0 0 0"}));
}

TEST_F(WorldDefconTest, LeadersNotAtWarWhenAlliedTheSameOrMissing) {
    struct Case {
        const char* what;
        int alliesLeader, axisLeader;
        bool allied;
    };
    // Each case has a war mark on region 2 and spoils one condition. The day's highest is 4, so
    // the capped 3 shows that no war was seen. The fixture leaves slot 7 unfilled.
    const Case cases[] = {
        {"allied as well as at war", 2, 3, true},
        {"one region leads both spheres", 2, 2, false},
        {"allies leader has no record", 7, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R(2).confirmedState.atWarSet.Add(c.axisLeader);
        if (c.allied) R(2).confirmedState.alliedSet.Add(c.axisLeader);
        sim().alliesLeaderSlot = std::uint8_t(c.alliesLeader);
        sim().axisLeaderSlot = std::uint8_t(c.axisLeader);
        Update(1, 1, 4, -1);
        EXPECT_EQ(Current(), 3);
        // Clears both sets, so a mark from this case cannot decide the next.
        R(2).confirmedState = RegionState{};
    }
}

TEST_F(WorldDefconTest, NoLocalRegionChangesTheLevelWithoutNews) {
    // localSlot still says 1, so it is the missing pointer that silences the news.
    world().localRegion = nullptr;
    Update(1, 1, 3, -1);
    EXPECT_EQ(Current(), 3);
    EXPECT_TRUE(news.calls.empty());
}

TEST_F(WorldDefconTest, DailyResetClearsNamedClassesAndCountedTheatres) {
    UnitClass& named = world().unitClasses[5];
    named.name = StrDup("Rifles");
    UnitClass& unnamed = world().unitClasses[6];
    for (UnitClass* unitClass : {&named, &unnamed}) {
        unitClass->localActive = 7;
        unitClass->localReserve = 9;
    }
    // Two theatres in play; theatre 2 lies beyond the count and keeps its figures.
    sim().theatreCount = 2;
    for (int t = 0; t < 3; ++t) {
        world().theatres[t].unitCounts[3][3] = 11;
        world().theatres[t].slotStates[4] = 0xFF;
        TheatreArea& lastArea = world().theatreAreas[t * kAreasPerTheatre + kAreasPerTheatre - 1];
        lastArea.slotStates[255] = 0xFF;
        lastArea.localAccessCount = 12;
        lastArea.unitCounts[0][0] = 13;
        lastArea.unitCounts[3][3] = 14;
    }

    // Takes no world argument and works on the one that SetUp made current.
    ResetUnitClassDailyCounters();

    EXPECT_EQ(named.localActive, 0);
    EXPECT_EQ(named.localReserve, 0);
    EXPECT_EQ(unnamed.localActive, 7);
    EXPECT_EQ(unnamed.localReserve, 9);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        const bool counted = t < 2;
        const TheatreArea& lastArea = world().theatreAreas[t * kAreasPerTheatre + kAreasPerTheatre - 1];
        EXPECT_EQ(world().theatres[t].unitCounts[3][3], counted ? 0u : 11u);
        EXPECT_EQ(world().theatres[t].slotStates[4], 0xFF) << "theatre marks are not day marks";
        // 0xFF becomes 0xCF: the reset clears bits 4 and 5 (0x30) and leaves the other six.
        EXPECT_EQ(lastArea.slotStates[255], counted ? 0xCF : 0xFF);
        EXPECT_EQ(lastArea.localAccessCount, counted ? 0u : 12u);
        EXPECT_EQ(lastArea.unitCounts[0][0], counted ? 0u : 13u);
        EXPECT_EQ(lastArea.unitCounts[3][3], counted ? 0u : 14u);
    }
}

TEST_F(WorldDefconTest, DailyResetSurvivesATheatreCountOutOfRange) {
    for (int count : {-1, kTheatreCount + 5}) {
        sim().theatreCount = count;
        world().theatreAreas[kTheatreAreaCount - 1].localAccessCount = 3;
        ResetUnitClassDailyCounters();
        // A count of -1 clears nothing, so the 3 stays; a count five too large still clears the
        // array's last area.
        EXPECT_EQ(world().theatreAreas[kTheatreAreaCount - 1].localAccessCount, count < 0 ? 3u : 0u);
    }
}

TEST_F(WorldDefconTest, ResumeAfterVictoryEndsTheScenarioLimits) {
    GameSetup& setup = world().gameSetup;
    sim().victoryDate = 40000;
    setup.svictorycond = 3;
    setup.gamelength = 12;
    // Two flags are set so that clearing campaigngame alone can be told from wiping the whole
    // word.
    setup.ruleFlags = GameSetup::RuleFlag::campaigngame | GameSetup::RuleFlag::fogofwar;

    sim().ResumeAfterVictory();

    EXPECT_EQ(sim().victoryDate, 0u);
    EXPECT_EQ(setup.svictorycond, 0);
    EXPECT_EQ(setup.gamelength, 0);
    EXPECT_EQ(setup.ruleFlags, std::uint32_t(GameSetup::RuleFlag::fogofwar));
}

}  // namespace
}  // namespace vt
