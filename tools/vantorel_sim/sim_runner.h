// The headless runner: loads a scenario of a data folder, or a saved game, into the World without a
// window and, when asked, prints what it loaded; with a number of days it begins play and runs
// that many game days at full speed, then prints the date reached and the regions' figures, or a
// hash of the shared world state; it can save the game reached. Used by tests, benchmarks and for
// trying the game's data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <set>
#include <string>
#include <string_view>

namespace vt::sim_tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs repeat: the game seed is fixed unless the command line gives another.
inline constexpr std::uint32_t kDefaultGameSeed = 1;
inline constexpr std::int32_t kMostDays = 100000;

struct RunnerArguments {
    std::filesystem::path dataFolder;  // empty: the repository's data folder
    std::string scenario;
    std::filesystem::path load;        // a saved game to continue, in place of a scenario
    std::filesystem::path save;        // where the game reached is saved after the run
    bool summary = false;
    bool helpRequested = false;
    bool runDays = false;              // --days given: play begins and the days run
    std::int32_t days = 0;             // 0..kMostDays
    bool hash = false;
    bool news = false;                 // print the local inbox and the missing templates after the run
    bool economyReport = false;        // the daily economy report, with the game log, on standard output
    std::uint32_t seed = kDefaultGameSeed;
    bool seedGiven = false;
    bool path = false;                 // --path FROM TO: a route and the nearest base
    std::int32_t pathFrom[2] = {};     // x, y
    std::int32_t pathTo[2] = {};
    bool pathClassGiven = false;       // --class ID: the rules of that unit class
    std::uint32_t pathClass = 0;
};

struct ParsedRunnerArguments {
    bool ok = false;
    RunnerArguments arguments;
    std::string error;  // why the command line was refused, when !ok
};

// `args` are the words after the program name.
ParsedRunnerArguments ParseArguments(std::span<const std::string_view> args);
void PrintUsage(std::ostream& out);
// The local region's inbox, newest first ("news: date id text"), then the template ids the run
// raised that the data set lacks ("missing-news-templates: ..."), as --news prints them.
void PrintNews(const std::set<std::uint32_t>& missingTemplates, std::ostream& out);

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

// The world-side steps of launching a loaded scenario as a new game, in the launch's order, up to
// and including the beginning of play. The shell's launch will take its place.
void BeginPlayAsLaunched(std::uint32_t gameSeed);
// The same for a loaded saved game: the generators reseeded from its game seed, the setup's
// clock words taken over, play begun; its calendar and world stay as saved.
void BeginPlayOfLoadedGame();
// Runs whole game days through the simulation thread's own steps, without sleeping. Returns 0,
// or the simulation thread's exit code.
std::int32_t RunWholeDays(std::int32_t days);
// "queued_active: N", "queued_reserve: N" and "queued_incomplete: N": the units in each queue set.
void PrintQueueSummary(std::ostream& out);
// "date: YYYY-MM-DD" and one line per human or computer region:
// "region <slot> <name>: treasury=<t> gdp=<g> population=<p>".
void PrintRunSummary(std::ostream& out);

// What --path prints for the loaded world: the route the path finder finds from `from` to `to`
// (x, y) for a unit of class `unitClass` owned by the region that holds `from` and free to enter
// every region ("path: ...", "path-hexes: ..."), then the base that unit's nearest base search
// finds from `from` ("nearest-base: ..."). False, with the reason on `err`, for a hex off the map
// or a class the data does not define.
bool PrintPathQuery(const std::int32_t (&from)[2], const std::int32_t (&to)[2], std::uint32_t unitClass,
                    std::ostream& out, std::ostream& err);

// The whole run: loads the scenario, gives its regions their slots and finishes the load as a new
// game, or loads the saved game and finishes the load as a continued one; with days, begins play
// and runs them; with a save file, saves the game reached. Returns the process exit code.
int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vt::sim_tool
