/*
 * Drives the achievement code against a fake store and then a file-backed one. Init takes the
 * persona name into the current net stage and asks for the statistics, RunCallbacks handles the
 * store's answers, and only after that does SetAchievement reach the store. A net stage must
 * therefore be current, and a store attached, before Init is called. The last tests cover the
 * lookup from scenario code to achievement number and the achievements kept between two stores on
 * one file.
 */
#include "shell/steam_stats.h"

#include <gtest/gtest.h>

#include "platform/achievements.h"
#include "platform/temp_folder.h"
#include "sim/transport.h"

namespace vt {
namespace {

class SteamStatsTest : public ::testing::Test {
protected:
    SteamStatsTest() {
        SetCurrentNetStage(&stage_);
        stats_.UseStore(&store_);
    }
    // The body runs before the members are destroyed, so the current stage never points at a dead
    // object.
    ~SteamStatsTest() override { SetCurrentNetStage(nullptr); }

    NetStage stage_;
    FakeAchievementStore store_;
    // Declared last and so destroyed first, while the store it uses still exists.
    SteamStats stats_;
};

TEST_F(SteamStatsTest, NothingIsSetBeforeTheStatisticsArrive) {
    stats_.Init();
    EXPECT_EQ(stats_.steamAvailable, 1u);
    EXPECT_EQ(store_.statsRequests, 1);
    EXPECT_FALSE(stats_.SetAchievement(7));
    EXPECT_EQ(stats_.achievements[7].achieved, 0);  // so that a later call can still set it

    store_.Queue(kCallbackStatsStored, kStoreResultOk);  // changes nothing
    stats_.RunCallbacks();
    EXPECT_EQ(stats_.statsReady, 0);
    store_.Queue(kCallbackStatsReceived, kStoreResultOk);
    stats_.RunCallbacks();
    EXPECT_EQ(stats_.statsReady, 1);

    EXPECT_TRUE(stats_.SetAchievement(7));
    EXPECT_TRUE(stats_.SetAchievement(7));  // once per run: the store is not asked again
    // The number is padded to three digits: 7 becomes ACH007. One entry after two calls shows that
    // the second was answered from the local record.
    EXPECT_EQ(store_.set, (std::vector<std::string>{"ACH007"}));
    EXPECT_EQ(store_.stores, 1);
    store_.storeResult = false;
    // The achievement stays marked although the store refused it, so the next call returns true
    // without asking; the store has seen two names, for 7 and 12.
    EXPECT_FALSE(stats_.SetAchievement(12));  // refused, and not retried
    EXPECT_TRUE(stats_.SetAchievement(12));
    EXPECT_EQ(store_.set.size(), 2u);
    EXPECT_FALSE(stats_.SetAchievement(kAchievementCount));  // no such entry
}

TEST_F(SteamStatsTest, RevertedValuesAlsoMakeTheStatisticsKnownButOtherGamesDoNot) {
    stats_.Init();
    StoreCallback other{kCallbackStatsReceived, store_.appId + 1, kStoreResultOk};
    // Pushed directly because Queue takes no application id, and this answer must carry a foreign
    // one.
    store_.queued.push_back(other);
    stats_.RunCallbacks();
    EXPECT_EQ(stats_.statsReady, 0);
    store_.Queue(kCallbackStatsStored, kStoreResultInvalidParam);
    stats_.RunCallbacks();
    EXPECT_EQ(stats_.statsReady, 1);
}

TEST_F(SteamStatsTest, ThePersonaNameStandsInForADefaultPlayerName) {
    const struct {
        const char* stored;
        const char* persona;
        // The persona is cut to 15 characters: "Marguerite" is 10, the space makes 11 and "Dela"
        // 15. An empty name counts as a default just as "PLAYER" does.
        const char* after;
    } cases[] = {{"PLAYER", "Marguerite Delacroix-Smith", "Marguerite Dela"},
                 {"", "Ann", "Ann"},
                 {"Rowan", "Ann", "Rowan"}};
    for (const auto& c : cases) {
        stage_.SetPlayerName(c.stored);
        store_.persona = c.persona;
        stats_.Init();
        EXPECT_STREQ(stage_.playerName, c.after) << c.stored;
    }
    // Not logged on: no statistics are asked for.
    store_.loggedOn = false;
    store_.statsRequests = 0;
    stats_.Init();
    EXPECT_EQ(store_.statsRequests, 0);
}

TEST_F(SteamStatsTest, WithoutAStoreEverythingStaysSilent) {
    SteamStats bare;
    stage_.SetPlayerName("PLAYER");
    bare.Init();
    EXPECT_EQ(bare.steamAvailable, 0u);
    bare.RunCallbacks();
    EXPECT_FALSE(bare.SetAchievement(3));
    bare.Shutdown();
    EXPECT_STREQ(stage_.playerName, "PLAYER");
}

TEST(ScenarioAchievementTest, CodesFindTheirAchievement) {
    EXPECT_EQ(FindScenarioAchievement("XXXXX"), 0);
    EXPECT_EQ(FindScenarioAchievement(""), 0);
    EXPECT_EQ(FindScenarioAchievement("NOPE!"), 0);
    EXPECT_EQ(FindScenarioAchievement(nullptr), 0);
    EXPECT_EQ(FindScenarioAchievement("SOLV1"), 1);
    EXPECT_EQ(FindScenarioAchievement("solv1"), 0);  // case-sensitive
    // The table index is the achievement number, so looking up entry 163 gives 163; 0 is the
    // answer for no match.
    EXPECT_EQ(FindScenarioAchievement(kScenarioAchievementCodeTable[163]), 163);
}

TEST(LocalAchievementStoreTest, AchievementsPersistInTheirFile) {
    test::TempFolder folder;
    const auto file = folder.path() / "achievements.txt";
    // The malformed line and the blank one are skipped, and a carriage return at a line's end is
    // not part of the name.
    folder.Write("achievements.txt", "ACH001\nnot a name!\n\nACH002\r\n");
    {
        LocalFileAchievementStore store(file, "Ann");
        ASSERT_TRUE(store.Init());
        EXPECT_EQ(store.Achieved(), (std::set<std::string>{"ACH001", "ACH002"}));
        SteamStats stats;
        stats.UseStore(&store);
        NetStage stage;
        SetCurrentNetStage(&stage);
        stats.Init();
        stats.RunCallbacks();  // the statistics "arrive" at once
        EXPECT_TRUE(stats.SetAchievement(9));
        EXPECT_STREQ(stage.playerName, "Ann");
        SetCurrentNetStage(nullptr);
        // Refused for its form, and the reopened file below shows that nothing was written for it.
        EXPECT_FALSE(store.SetAchievement("../escape"));
    }
    // The first store is gone by now, so ACH009 can only come from the file.
    LocalFileAchievementStore again(file);
    again.Init();
    EXPECT_EQ(again.Achieved(), (std::set<std::string>{"ACH001", "ACH002", "ACH009"}));
}

}  // namespace
}  // namespace vt
