// The headless runner: loads a scenario of a data folder, or a saved game, into the World without a
// window and, when asked, prints what it loaded; with a number of days it begins play and runs
// that many game days at full speed, then prints the date reached and the regions' figures, or a
// hash of the shared world state; it can save the game reached. Used by tests, benchmarks and for
// trying the game's data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
    std::filesystem::path cacheFolder; // the prepared games' folder; empty: one of the run's own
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
    // --mission DAY CLASS ORDER FROM TO: before day DAY of the run, the first unit of class CLASS on
    // hex FROM gets order ORDER of the orders table toward hex TO, as its owner's screens post it
    // (an order that no part of the game gives on its own yet, such as a covert operation).
    bool mission = false;
    // --ai: the computer regions' AI workers step every `aiStepMinutes` game minutes (--ai-step N),
    // in slot order, on a fake clock that moves 50 ms a step, so that runs repeat.
    bool ai = false;
    std::int32_t aiStepMinutes = 100;
    // --ai-threads: the workers run on threads of their own on the real clock instead (implies --ai).
    bool aiThreads = false;
    std::int32_t missionDay = 0;
    std::uint32_t missionClass = 0;
    std::uint32_t missionOrder = 0;
    std::int32_t missionFrom[2] = {};
    std::int32_t missionTo[2] = {};
    // A network game: --host PORT (0: any free port, printed as "session-port: N") waits for
    // --players N in all; --join ADDRESS:PORT joins it. Both need the scenario's prepared game in
    // --cache. --listen ADDRESS is where the host listens (default: every address).
    bool hosting = false;
    bool joining = false;
    std::uint32_t hostPort = 0;
    std::uint32_t players = 2;
    std::string joinAddress;
    std::string listenAddress = "0.0.0.0";
    // --render FILE [--view WxH] [--layout NAME]...: the layouts drawn offscreen into a PNG, in
    // place of a game. With a game (--scenario or --load), the map view after the run instead, the
    // layouts opened as windows over the game's screens (with --input too, before the script):
    // [--at X,Y] centres it on a hex (default the selected hex), [--zoom Z] zooms it (default 1),
    // [--options FILE] switches its layers as the options file does, [--select X,Y] selects a hex
    // as a map click selects it (and centres on it without --at), [--minimap] shows the minimap's
    // panel with its view rectangle over the map.
    std::filesystem::path render;
    std::int32_t viewWidth = 1024;
    std::int32_t viewHeight = 768;
    bool viewGiven = false;
    std::vector<std::string> layouts;
    bool atGiven = false;
    std::int32_t at[2] = {};
    bool zoomGiven = false;
    float zoom = 1.0f;
    std::filesystem::path optionsFile;
    bool selectGiven = false;
    std::int32_t select[2] = {};
    bool minimap = false;
    // --menu: no game; the main menu entered as start-up enters it (with --render, --input or both).
    bool menu = false;
    bool mapEdit = false;  // --mapedit: the map editor, as -mapedit starts it
    // --input FILE: a script of input steps (input_script.h) played through
    // the window procedure at the main menu, or in the game after the launch and the days; with
    // --render the last frame is written too. --shots DIR: where the script's shots of relative
    // names go (default: the current folder).
    std::filesystem::path input;
    std::filesystem::path shotFolder;
    // --texts FILE: with a game, the texts of the layouts opened (--layout, a script's open) written
    // after the script and the render (ScreenRun::WriteTexts, screen_run.h).
    std::filesystem::path texts;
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

// What a launch of the runner did: whether the game runs, why not, the launch's branch ('B' a
// new game, 'C' a saved game), whether the scenario's prepared game was built by this launch, and
// the steps the launch took in order (loads, saves, the threads it started, the lobby choices).
struct LaunchOutcome {
    bool ok = false;
    std::string error;
    char branch = 0;
    bool preparedBuilt = false;
    std::vector<std::string> trace;

    LaunchOutcome& Fail(std::string why) {
        ok = false;
        error = std::move(why);
        return *this;
    }
};

// The name a continued saved game is launched under, in the run's own save folder.
inline constexpr const char* kContinuedGameName = "Continued";

// Launches the scenario as the game does from its lobby: the scenario chosen with `seed` as the
// lobby's seed, then the game's launch; a scenario without a prepared game in `cacheFolder` (empty:
// a new folder of the call's own) is built and saved there first, and launched again from it. The
// game's threads are recorded, not started; the game waits for RunWholeDays.
LaunchOutcome LaunchScenario(const std::string& scenario, std::uint32_t seed, const std::filesystem::path& cacheFolder);
// Launches what the lobby chose (the World's lobby record, its scenario loaded by the lobby) as
// LaunchScenario launches a scenario, the prepared game built first where `cacheFolder` has none.
LaunchOutcome LaunchLobbyChoice(const std::filesystem::path& cacheFolder);
// Launches the saved game in `file` through the launch's saved-game branch.
LaunchOutcome LaunchSavedGame(const std::filesystem::path& file);
// A world that a tool built in memory and finished as a first build plays on (the full-size
// world of the benchmarks).
void PlayBuiltWorld();
// "launch: branch B, local slot 1, prepared game built", one "launch-step: ..." line per step, then
// the units launched (PrintLaunchedUnits).
void PrintLaunchSummary(const LaunchOutcome& launch, std::ostream& out);
// "launched_units: N" and "units_by_owner: <slot>=<n> ...": every record of the World's unit list
// (facilities and missiles in stock included) and how many each owner slot holds, so that a world
// read twice or a unit under the wrong owner shows at once.
void PrintLaunchedUnits(std::ostream& out);
// The end of a run: the game's threads are told to quit.
void EndRun();
// Runs whole game days through the simulation thread's own steps, without sleeping. Returns 0,
// or the simulation thread's exit code. With `tallyMapChanges` the run looks at every hex and
// facility after each day for the summary's counts of owner, facility and link changes (a look
// over the whole map, which a run without a summary does without).
std::int32_t RunWholeDays(std::int32_t days, bool tallyMapChanges = false);
// A script's `days N` (ScreenRun::SetDayRunner): RunWholeDays, false with the simulation's stop
// code as the reason.
bool RunScriptDays(std::int32_t days, std::string& error);
// A script's `launch` at the menus and the lobby's Start (ScreenRun::SetLauncher): the lobby's
// choice launched as the runner launches a scenario, false with the reason.
bool LaunchScriptGame(std::string& error);
// A load button of the screens in a script's run (ScreenRun::SetSavedGameLauncher): the saved game
// `name` of the save folder launched as the runner launches one (the days stay the script's),
// false with the reason; a name that is not a plain file name is refused.
bool LaunchScriptSavedGame(const std::string& name, std::string& error);
// The map editor as the runner's --mapedit plays it, for as long as the scope lives: the editor
// has no threads of its own (the script's frames play it on this thread, and its writes into the
// World find the simulation-step lock free). The game's threads are put back when it goes.
class MapEditorRunScope {
public:
    MapEditorRunScope();
    ~MapEditorRunScope();
    MapEditorRunScope(const MapEditorRunScope&) = delete;
    MapEditorRunScope& operator=(const MapEditorRunScope&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
// The minute updates of main-category units (Unit::MinuteUpdate) that the last day RunWholeDays
// ran made.
std::int64_t UnitUpdatesOfLastDay();
// The AI workers the launch asked for, in slot order (the runner records them instead of starting
// threads).
const std::vector<std::uint32_t>& RecordedWorkerSlots();
// With `aiStepMinutes` above 0 the recorded workers step every so many minutes of the days that
// RunWholeDays runs (0: they do not step, and each day's region events go back to the pool).
void SetAiStepMinutes(std::int32_t minutes);
// With `threaded` the recorded workers run on threads of their own and the real clock for the days
// that RunWholeDays runs, started before the first and joined after the last (in place of stepping).
void SetAiThreads(bool threaded);
// One line per computer region: "ai <slot>: cycles=<n> events_taken=<n> answered=<n> missions=<n>
// followups=<n> struck=<n> builds=<n> missiles=<n> designs=<n> techs=<n>" (builds: units ordered
// at facilities; missiles: missiles ordered for the stock; designs and techs: research started),
// then what its build planner posted: "facilities=<n> resumed=<n> levels=+<raised>/-<lowered>
// garrison_events=<n> renewals=<n> retired=<n> transport_duty=<n> missile_rides=<n> operations=<n>
// claimants=<n>", and what its strategy and diplomacy passes did: "offers_made=<n>
// offers_answered=<accepted>/<refused>/<countered> wars=<n> treaty_offers=<n> gifts=<n> deals=<n> sales=<n>
// hotspots=<n> target_events=<n> surrendered=<0|1>"; after days with threaded workers also "ai_threads: workers=<n> cpu_ms=<processor
// time of all workers>".
void PrintAiSummary(std::ostream& out);
// "queued_active: N", "queued_reserve: N" and "queued_incomplete: N": the units in each queue set.
void PrintQueueSummary(std::ostream& out);
// "date: YYYY-MM-DD" and one line per human or computer region:
// "region <slot> <name>: treasury=<t> gdp=<g> population=<p> tax=<overall rate> defcon=<level>
// approval=<civil approval> allies=<slots> war=<slots> treaties=<n> units_active=<n> units_reserve=<n>
// units_in_production=<n>" (units of the branches and missile stocks; facilities are not counted);
// at the end "events_fired: <n> of <events>: <ids>", the scenario events that have fired.
void PrintRunSummary(std::ostream& out);
// "day_cpu_s: 1=<s> 2=<s> ...": the processor seconds of each whole day the run played (the
// process's, with any AI threads), or "-" for none. Not part of the summary, which repeats.
void PrintDayCpuSeconds(std::ostream& out);

// What --path prints for the loaded world: the route the path finder finds from `from` to `to`
// (x, y) for a unit of class `unitClass` owned by the region that holds `from` and free to enter
// every region ("path: ...", "path-hexes: ..."), then the base that unit's nearest base search
// finds from `from` ("nearest-base: ..."). False, with the reason on `err`, for a hex off the map
// or a class the data does not define.
bool PrintPathQuery(const std::int32_t (&from)[2], const std::int32_t (&to)[2], std::uint32_t unitClass,
                    std::ostream& out, std::ostream& err);

// The network game's meeting before the launch (tools/vantorel_sim/network_run.cpp): the host
// hosts, waits for the players, gives the human slots their regions and starts; a joiner joins
// and waits for the start, taking the host's seed. Then both wait for every player's lobby
// choices, and at the end the host waits for the others to reach its minute before it leaves.
bool MeetAsHost(const RunnerArguments& a, std::ostream& out, std::ostream& err);
bool MeetAsJoiner(const RunnerArguments& a, std::uint32_t& seed, std::ostream& out, std::ostream& err);
bool WaitForNetworkPlay(std::ostream& err);
void FinishNetworkRun();
// Why the lockstep gate gave up on the other players (kSimExitPeersGone), on `err`.
void ReportPeersGone(std::ostream& err);

// What a network run holds for its whole length: the gate's bound on the wait for the other
// players (a headless run has nobody to quit it), and the session, which it closes when the run
// ends however it ends, so that the session's threads are joined before the program's statics go.
class NetworkRunScope {
public:
    NetworkRunScope();
    ~NetworkRunScope();
    NetworkRunScope(const NetworkRunScope&) = delete;
    NetworkRunScope& operator=(const NetworkRunScope&) = delete;

private:
    std::uint32_t previousLimitMs_;
};

// The whole run: launches the scenario (building its prepared game first when there is none) or
// the saved game; with days, runs them; with a save file, saves the game reached; with a path
// query, prints it. Returns the process exit code.
int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vt::sim_tool
