#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/result_codes.h"
#include "platform/tick_clock.h"
#include "platform/temp_folder.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "sim_runner.h"
#include "support/saved_game_support.h"
#include "units/unit.h"
#include "world/map_header.h"
#include "world/record_handlers.h"
#include "world/saved_game.h"
#include "world/scenario_loader.h"
#include "world/speed_level.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;

struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

RunResult RunWith(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = Run(args, out, err);
    return {code, out.str(), err.str()};
}

std::string HashLine(const RunResult& r) {
    const std::size_t at = r.out.find("world-hash: ");
    return at == std::string::npos ? std::string() : r.out.substr(at, r.out.find('\n', at) - at);
}

// The demo scenario played for some days, with a record of every kind the game image stores.
class DemoGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScopedGameFloatingPointMode fpMode;
        ScopedDataRoot root(VT_DATA_DIR);
        InitDataFiles();
        TheOptions().SetDefaults();
        World& world = TheWorld();
        world.Reset();
        const LaunchOutcome launch = LaunchScenario("Solvane", 11, {});
        ASSERT_TRUE(launch.ok) << launch.error;
        ASSERT_EQ(RunWholeDays(4), 0);
        ASSERT_TRUE(testing::AddRecordsOfEveryKind(world));
        ASSERT_GT(world.units.Count(), 0);
    }
    void TearDown() override {
        TheWorld().Reset();
        SetGameUiMode(kGameUiMenus);
    }

    fs::path File(const char* name) const { return folder_.path() / name; }

    TempFolder folder_;
};

// Saves the current game to `file` with the clock fixed at `day`; the file's bytes.
std::string SaveAt(const fs::path& file, std::uint32_t day) {
    ScopedLocalTimeOverride clock{GameDate(day)};
    EXPECT_EQ(WriteSavedGameFile(TheWorld(), file, 0), kResultOk);
    return ReadFile(file);
}

std::string Part(const std::string& bytes, std::size_t from, std::size_t size) { return bytes.substr(from, size); }

TEST_F(DemoGameTest, SaveLoadSaveGivesTheSameFileApartFromItsStamps) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    World& world = TheWorld();
    // Paused at the level a load resumes at, as a player saves.
    world.simulation.SetSpeed(0, true);
    SetResumeSpeedLevel(world.simulation, 3);
    const std::uint32_t today = world.simulation.currentDate;
    // A save leaves out the records the days have spent (a missile run merged into its stock).
    std::int32_t units = 0;
    for (const Unit* unit : world.units) units += !(unit->unitFlags & kUnitDestroyed);
    const std::int32_t tradeItems = world.tradeItems.Count();

    const std::string first = SaveAt(File("first.SAV"), today);
    // Saved games are loaded from the menus, not into a running game.
    SetGameUiMode(kGameUiMenus);
    ASSERT_EQ(LoadSavedGameFile(world, File("first.SAV"), nullptr, 0), kResultOk);
    EXPECT_EQ(world.units.Count(), units);
    EXPECT_EQ(world.tradeItems.Count(), tradeItems);
    const std::string second = SaveAt(File("second.SAV"), today + 1);
    ASSERT_EQ(LoadSavedGameFile(world, File("second.SAV"), nullptr, 0), kResultOk);
    const std::string third = SaveAt(File("third.SAV"), today + 2);

    // A loaded game saved again is the game that was saved, whether it was played or loaded.
    for (const auto& [before, after] : {std::pair{&first, &second}, std::pair{&second, &third}}) {
        const std::vector<std::size_t> differences = testing::DifferencesOutsideStamps(*before, *after);
        EXPECT_TRUE(differences.empty()) << differences.size() << " bytes differ, the first at "
                                         << (differences.empty() ? 0 : differences.front()) << " of " << before->size();
    }

    // The saved game's own parts of the first save come back unchanged: the header but for its
    // stamps and offsets, the setup block and the map image but for its stamp.
    const SavedGameHeader a = testing::HeaderOf(first);
    const SavedGameHeader b = testing::HeaderOf(second);
    // The program version 9.0.19 in the header, and as 0x90013 in the setup block.
    EXPECT_EQ(a.programVersion[0], 9u);
    EXPECT_EQ(a.programVersion[1], 0u);
    EXPECT_EQ(a.programVersion[2], 19u);
    std::uint32_t setupVersion = 0;
    std::memcpy(&setupVersion, first.data() + kSavedGameSetupOffset + offsetof(GameSetup, programVersion),
                sizeof setupVersion);
    EXPECT_EQ(setupVersion, 0x90013u);
    EXPECT_EQ(a.gameImageOffset, b.gameImageOffset);
    EXPECT_EQ(a.regionBlockOffset, b.regionBlockOffset);
    EXPECT_EQ(0, std::memcmp(a.programVersion, b.programVersion, sizeof a.programVersion));
    EXPECT_EQ(Part(first, kSavedGameSetupOffset, kSavedGameAreaSize - kSavedGameSetupOffset),
              Part(second, kSavedGameSetupOffset, kSavedGameAreaSize - kSavedGameSetupOffset));
    const std::string firstMap = first.substr(a.mapImageOffset);
    const std::string secondMap = second.substr(b.mapImageOffset);
    ASSERT_EQ(firstMap.size(), secondMap.size());
    const std::size_t stampAt = offsetof(MapHeader, savedStamp);
    EXPECT_EQ(Part(firstMap, 0, stampAt), Part(secondMap, 0, stampAt));
    EXPECT_EQ(firstMap.substr(stampAt + sizeof(GameDate)), secondMap.substr(stampAt + sizeof(GameDate)));
}

TEST_F(DemoGameTest, TwoLoadsOfOneSaveContinuedGiveTheSameWorld) {
    ASSERT_EQ(WriteSavedGameFile(TheWorld(), File("game.SAV"), 0), kResultOk);
    const std::string file = File("game.SAV").string();
    const std::string after = File("after.SAV").string();

    const RunResult first = RunWith({"--data", VT_DATA_DIR, "--load", file, "--days", "3", "--hash"});
    const RunResult second =
        RunWith({"--data", VT_DATA_DIR, "--load", file, "--days=3", "--hash", "--save", after});
    const RunResult still = RunWith({"--data", VT_DATA_DIR, "--load", file, "--days", "0", "--hash"});
    for (const RunResult* r : {&first, &second, &still}) {
        ASSERT_EQ(r->exitCode, kExitSuccess) << r->err;
        EXPECT_FALSE(HashLine(*r).empty()) << r->out;
    }
    EXPECT_EQ(HashLine(first), HashLine(second));
    EXPECT_NE(HashLine(first), HashLine(still));

    // The game saved after the run loads again.
    const RunResult resumed = RunWith({"--data", VT_DATA_DIR, "--load", after, "--summary", "--days", "1"});
    ASSERT_EQ(resumed.exitCode, kExitSuccess) << resumed.err;
    EXPECT_NE(resumed.out.find("scenario: Solvane\n"), std::string::npos) << resumed.out;
    EXPECT_NE(resumed.out.find("\ndate: 2031-04-09\n"), std::string::npos) << resumed.out;
}

// Two machines launch one prepared game: whatever seed each drew for itself while reading the
// scenario, the game's id counts the seed they agreed, so neither tells the other it plays with
// another saved game.
TEST(SimRunnerSavedGames, MachinesLaunchingOnePreparedGameGiveItOneId) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    TheOptions().SetDefaults();
    TempFolder cache;
    std::uint32_t ids[2] = {};
    for (int machine = 0; machine < 2; ++machine) {
        FakeTickClock clock(1000u + 7777u * std::uint32_t(machine));
        ScopedTickClockOverride useClock(clock);
        TheWorld().Reset();
        const LaunchOutcome launch = LaunchScenario("Solvane", 11, cache.path());
        ASSERT_TRUE(launch.ok) << launch.error;
        ids[machine] = TheWorld().savedGameHeader.saveId;
    }
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(ids[0], ids[1]);
    TheWorld().Reset();
    SetGameUiMode(kGameUiMenus);
}

TEST(SimRunnerSavedGames, BadLoadAndSaveArgumentsAreRefused) {
    TempFolder folder;
    const std::string missing = (folder.path() / "missing.SAV").string();
    const std::string junk = folder.Write("junk.SAV", std::string(3000, 'x')).string();
    const std::string noFolder = (folder.path() / "no" / "such" / "x.SAV").string();
    struct Case {
        std::vector<std::string_view> args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"--load"}, kExitUsage, "option --load needs a saved game file"},
        {{"--scenario", "Solvane", "--save"}, kExitUsage, "option --save needs a file"},
        {{"--scenario", "Solvane", "--load", missing}, kExitUsage, "exclude each other"},
        {{"--load", missing, "--seed", "3"}, kExitUsage, "a saved game keeps its seed"},
        {{}, kExitUsage, "option --scenario is required, or --load"},
        {{"--data", VT_DATA_DIR, "--load", missing}, kExitFailure, "no saved game at"},
        {{"--data", VT_DATA_DIR, "--load", junk}, kExitFailure, "could not be loaded"},
        {{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--save", noFolder}, kExitFailure, "could not be saved"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunWith(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos);
    }
    TheWorld().Reset();
}

}  // namespace
}  // namespace vt::sim_tool
