// The headless runner: loads a scenario of a data folder into the World without a window and,
// when asked, prints what it loaded. Used by tests, benchmarks and for trying the game's data.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace vt::sim_tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct RunnerArguments {
    std::filesystem::path dataFolder;  // empty: the repository's data folder
    std::string scenario;
    bool summary = false;
    bool helpRequested = false;
};

struct ParsedRunnerArguments {
    bool ok = false;
    RunnerArguments arguments;
    std::string error;  // why the command line was refused, when !ok
};

// `args` are the words after the program name.
ParsedRunnerArguments ParseArguments(std::span<const std::string_view> args);
void PrintUsage(std::ostream& out);

// What a finished load put into the World: present region ids, unit classes, terrain types, techs
// and persons defined, the units in the World's unit list, the scenario's start date ("none"
// without one), the map's size (0 x 0 without a map) and the hexes a region owns.
struct LoadSummary {
    int regions = 0;
    int unitClasses = 0;
    int terrainTypes = 0;
    int techs = 0;
    int persons = 0;
    int units = 0;
    std::string startDate;
    int mapWidth = 0;
    int mapHeight = 0;
    int ownedHexes = 0;
};
LoadSummary SummarizeLoad();
void PrintSummary(const LoadSummary& summary, std::string_view scenario, std::ostream& out);

// The whole run: loads the scenario, gives its regions their slots and finishes the load as a new
// game. Returns the process exit code.
int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vt::sim_tool
