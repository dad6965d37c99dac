#include "sim_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_folder.h"

namespace vt::sim_tool {
namespace {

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
    // sections; the 68 OOB and OOF rows give 72 units (four rows give two each), and finishing the
    // load adds the six regions' anchor units and a transport for a land unit at sea; the map is the
    // demo's MAPS\Solvane.MAPX, whose owners are the six regions.
    EXPECT_EQ(r.out,
              "scenario: Solvane\n"
              "regions: 6\n"
              "unit_classes: 72\n"
              "terrain_types: 19\n"
              "techs: 15\n"
              "persons: 19\n"
              "units: 79\n"
              "start_date: 2031-04-01\n"
              "map: 96 x 64\n"
              "owned_hexes: 1827\n");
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
    };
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
