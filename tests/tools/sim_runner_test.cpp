#include "sim_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_folder.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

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

TEST(SimRunner, TheDemoScenarioSummaryCountsWhatItsFilesDefine) {
    const RunResult r = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--summary"});
    ASSERT_EQ(r.exitCode, kExitSuccess) << r.err;
    // The numbers of rows (and of REGIONINCL ids) in the demo's UNITS, TERRAIN, TTR and PEOPLE
    // sections, as the lobby reads the scenario; the 75 OOB and OOF rows give 79 units (four rows
    // give two each); the map is the demo's MAPS\Solvane.MAPX, whose owners are the six regions.
    EXPECT_EQ(r.out.substr(0, r.out.find("launch:")),
              "scenario: Solvane\n"
              "regions: 6\n"
              "unit_classes: 98\n"  // with the unit screens' six designs and four facilities
              "terrain_types: 19\n"
              "techs: 22\n"  // the satellite technologies and the programmes' four
              "persons: 44\n"
              "units: 122\n"  // with the border battery, Drunmark's covert team and its muster of eight,
                               // Velmora's missile cruiser and its cruise missile stock, the landing
                               // company, the supply depot at Orrin Gate, the reserves of Drunmark and
                               // Ostrel, Ostrel's Sound magazine,
                               // Drunmark's battery at Harl and its magazine, the signals stations of
                               // Quessaly, Ostrel and Yarrowind, three companies of pioneers and
                               // the lorry column at Velmora's capital
              "start_date: 2031-04-01\n"
              "map: 96 x 64\n"
              "owned_hexes: 1827\n");
}

// The runner starts its game as the lobby does: the launch builds the world from its files, saves
// the prepared game and, without going back to the menu, starts a new game from it; the threads are recorded,
// the local region's worker last, and the lobby choices come after the start.
TEST(SimRunner, TheLaunchBuildsThePreparedGameThenStartsFromIt) {
    const test::TempFolder cache;
    const std::string folder = cache.path().string();
    const std::vector<std::string_view> args = {"--data", VT_DATA_DIR, "--scenario", "Solvane", "--summary",
                                                "--cache", folder};
    const RunResult first = RunWith(args);
    ASSERT_EQ(first.exitCode, kExitSuccess) << first.err;
    const std::string workers = "launch-step: thread simulation\nlaunch-step: thread imagery\n"
                                "launch-step: thread worker 0\nlaunch-step: thread worker 2\n"
                                "launch-step: thread worker 3\nlaunch-step: thread worker 4\n"
                                "launch-step: thread worker 5\nlaunch-step: thread worker 6\n"
                                "launch-step: thread worker 1\n";
    EXPECT_EQ(first.out.substr(first.out.find("launch:")),
              "launch: branch B, local slot 1, prepared game built\n"
              "launch-step: load scenario Solvane\n"
              "launch-step: assign region control\n"
              "launch-step: start game A\n" + workers +
              "launch-step: save CACHED - Solvane\n"
              "launch-step: load scenario Solvane\n"
              "launch-step: assign region control\n"
              "launch-step: start game B\n" + workers +
              "launch-step: apply lobby choices\n"
              // with the garrison team each of the five signals stations keeps from the start
              "launched_units: 135\n"
              "units_by_owner: 0=1 1=30 2=37 3=18 4=31 5=13 6=5\n");
    EXPECT_TRUE(fs::exists(cache.path() / "CACHED - Solvane.SAV"));

    // The prepared game is found the next time, and a new game from it is the same game.
    const RunResult second = RunWith(args);
    ASSERT_EQ(second.exitCode, kExitSuccess) << second.err;
    EXPECT_NE(second.out.find("launch: branch B, local slot 1, prepared game found\n"), std::string::npos);
    EXPECT_EQ(second.out.find("start game A"), std::string::npos);
    const RunResult builtHash = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "2", "--hash"});
    const RunResult foundHash = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "2", "--hash",
                                         "--cache", folder});
    EXPECT_EQ(builtHash.out.substr(builtHash.out.find("world-hash")), foundHash.out.substr(foundHash.out.find("world-hash")));

    // A prepared game older than its scenario was built from earlier data (other events, other
    // regions): it is not played but built again, and replaced.
    const fs::path prepared = cache.path() / "CACHED - Solvane.SAV";
    const fs::path scenario = fs::path(VT_DATA_DIR) / "SCENARIO" / "VESKAR" / "Solvane.Scenario";
    ASSERT_TRUE(fs::exists(scenario));
    fs::last_write_time(prepared, fs::last_write_time(scenario) - std::chrono::hours(1));
    const RunResult outdated = RunWith(args);
    ASSERT_EQ(outdated.exitCode, kExitSuccess) << outdated.err;
    EXPECT_NE(outdated.out.find("launch: branch B, local slot 1, prepared game built\n"), std::string::npos);
    EXPECT_GT(fs::last_write_time(prepared), fs::last_write_time(scenario)) << "the old prepared game was kept";
    const RunResult rebuilt = RunWith(args);
    EXPECT_NE(rebuilt.out.find("prepared game found\n"), std::string::npos);
}

TEST(SimRunner, BadCommandLinesAndMissingScenariosFailClearly) {
    const test::TempFolder empty;
    const std::string emptyData = empty.path().string();
    const std::string missingData = emptyData + "/missing";
    struct Case {
        std::vector<std::string_view> args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"--scenario", "Solvane", "--fast"}, kExitUsage, "unknown option: --fast"},
        {{"--summary"}, kExitUsage, "option --scenario is required"},
        {{"--scenario"}, kExitUsage, "option --scenario needs a name"},
        {{"--data=", "--scenario", "Solvane"}, kExitUsage, "option --data needs a folder"},
        {{"Solvane"}, kExitUsage, "unexpected argument: Solvane"},
        {{"--scenario", "../Solvane"}, kExitUsage, "plain file name"},
        {{"--data", VT_DATA_DIR, "--scenario", "Nowhere"}, kExitFailure, "no scenario \"Nowhere\""},
        {{"--data", emptyData, "--scenario=Solvane"}, kExitFailure, "no scenario \"Solvane\""},
        {{"--data", missingData, "--scenario", "Solvane"}, kExitFailure, "data folder does not exist"},
        {{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--render", "x.png", "--options", "no-such-options.txt"},
         kExitFailure, "no options file at "},
    };
    // A relative options file is the current folder's, as a saved game or a script is.
    const std::vector<std::string_view> relative = {"--scenario", "Solvane", "--render", "x.png", "--options", "opts.txt"};
    const ParsedRunnerArguments parsed = ParseArguments(relative);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.arguments.optionsFile, std::filesystem::current_path() / "opts.txt");
    for (const Case& c : cases) {
        const RunResult r = RunWith(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(SimRunner, PathFindsALandRouteBetweenCapitalsAndASeaRouteAcrossTheSound) {
    struct Case {
        const char* from;
        const char* to;
        const char* unitClass;
        const char* rules;
        const char* base;
    };
    const Case cases[] = {
        // Asterhold (Velmora) to Brannoch (Drunmark), both on the main continent, for infantry.
        {"18,28", "30,12", "1001", "path-rules: class 1001 movement-class 0 region-slot 1\n", "nearest-base: 18,28"},
        // Quessaly's yard on the sound to Marrowport's (Ostrel) for a frigate.
        {"41,41", "58,26", "3001", "path-rules: class 3001 movement-class 10 region-slot 3\n", "nearest-base: 41,41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitClass);
        const RunResult r =
            RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--path", c.from, c.to, "--class", c.unitClass});
        ASSERT_EQ(r.exitCode, kExitSuccess) << r.err;
        EXPECT_NE(r.out.find(c.rules), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("reached=") + c.to + " goal-reached=yes\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("path-hexes: ") + c.from + " "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.base), std::string::npos) << r.out;
    }
}

TEST(SimRunner, PathRefusesHexesOffTheMapAndUnknownClasses) {
    struct Case {
        std::vector<std::string_view> args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"--scenario", "Solvane", "--path", "3,4"}, kExitUsage, "option --path needs two hexes"},
        {{"--scenario", "Solvane", "--path", "3,4", "5;6"}, kExitUsage, "option --path needs two hexes"},
        {{"--scenario", "Solvane", "--path", "3,4", "-5,6"}, kExitUsage, "option --path needs two hexes"},
        {{"--scenario", "Solvane", "--class", "1001"}, kExitUsage, "option --class applies to --path"},
        {{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--path", "3,4", "96,6"}, kExitFailure,
         "the hex 96,6 of --path is not on the map (96 x 64)"},
        {{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--path", "3,4", "5,6", "--class", "999"}, kExitFailure,
         "the data defines no unit class 999"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunWith(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos);
    }
}

TEST(SimRunner, HelpPrintsTheUsage) {
    const RunResult r = RunWith({"--help"});
    EXPECT_EQ(r.exitCode, kExitSuccess);
    EXPECT_NE(r.out.find("Usage: vantorel-sim [--data DIR] --scenario NAME [--summary]"), std::string::npos);
}

}  // namespace
}  // namespace vt::sim_tool
