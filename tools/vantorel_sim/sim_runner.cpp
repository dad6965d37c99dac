#include "sim_runner.h"

#include <cstdio>
#include <ostream>
#include <system_error>

#include "platform/fp_mode.h"
#include "platform/paths.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "units/unit_class.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/person.h"
#include "world/record_handlers.h"
#include "world/scenario_loader.h"
#include "world/tech.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDataOption = "--data";
constexpr std::string_view kScenarioOption = "--scenario";
constexpr std::string_view kSummaryOption = "--summary";

ParsedRunnerArguments Refuse(std::string error) {
    ParsedRunnerArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

// The value of "--name VALUE" or "--name=VALUE"; false when it is missing.
bool TakeValue(std::span<const std::string_view> args, std::size_t& i, std::string_view option,
               std::string_view& value) {
    const std::string_view arg = args[i];
    if (arg == option) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
    } else {
        value = arg.substr(option.size() + 1);
    }
    return !value.empty();
}

bool IsOption(std::string_view arg, std::string_view option) {
    return arg == option || (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=');
}

fs::path DefaultDataFolder() { return fs::path(VT_DEFAULT_DATA_DIR); }

// A game path as the host system writes folders.
std::string DisplayPath(const fs::path& root, std::string gamePath) {
    for (char& c : gamePath)
        if (c == '\\') c = '/';
    return (root / gamePath).string();
}

std::string FormatDate(std::uint32_t dayNumber) {
    if (dayNumber == 0) return "none";
    const GameDate date(dayNumber);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year), unsigned(date.month), unsigned(date.day));
    return text;
}

}  // namespace

ParsedRunnerArguments ParseArguments(std::span<const std::string_view> args) {
    ParsedRunnerArguments parsed;
    RunnerArguments& a = parsed.arguments;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        std::string_view value;
        if (arg == "--help" || arg == "-h") {
            a.helpRequested = true;
        } else if (IsOption(arg, kDataOption)) {
            if (!TakeValue(args, i, kDataOption, value)) return Refuse("option --data needs a folder");
            a.dataFolder = fs::path(value);
        } else if (IsOption(arg, kScenarioOption)) {
            if (!TakeValue(args, i, kScenarioOption, value)) return Refuse("option --scenario needs a name");
            a.scenario = std::string(value);
        } else if (arg == kSummaryOption) {
            a.summary = true;
        } else if (arg.starts_with("-")) {
            return Refuse("unknown option: " + std::string(arg));
        } else {
            return Refuse("unexpected argument: " + std::string(arg));
        }
    }
    if (!a.helpRequested && a.scenario.empty()) return Refuse("option --scenario is required");
    parsed.ok = true;
    return parsed;
}

void PrintUsage(std::ostream& out) {
    out << "Usage: vantorel-sim [--data DIR] --scenario NAME [--summary]\n"
           "  --data DIR       the data folder (default: " << DefaultDataFolder().string() << ")\n"
           "  --scenario NAME  the scenario file NAME.Scenario of the scenario folder\n"
           "  --summary        print what the scenario loaded, one \"key: value\" line each\n"
           "  --help           show this help and exit\n";
}

LoadSummary SummarizeLoad() {
    const World& world = TheWorld();
    LoadSummary summary;
    for (std::uint8_t present : world.gameSetup.regionPresentById) summary.regions += present != 0;
    if (world.unitClasses)
        for (int id = 1; id < kUnitClassCount; ++id) summary.unitClasses += world.unitClasses[id].InUse();
    // Without a TERRAIN section the count is the table's size, not a number of terrain types.
    if (LoadCounts().terrainRows > 0) summary.terrainTypes = world.simulation.terrainCount;
    if (world.techs)
        for (int id = 0; id < world.simulation.techCount && id < kTechCount; ++id)
            summary.techs += world.techs[id].defined != 0;
    if (world.persons)
        for (int id = 1; id < world.simulation.personCount && id < kPersonCount; ++id)
            summary.persons += world.persons[id].personId != 0;
    summary.units = world.units.Count();
    summary.startDate = FormatDate(world.gameSetup.startymd.dayNumber);
    if (world.hexes) {
        summary.mapWidth = world.mapHeader.width;
        summary.mapHeight = world.mapHeader.height;
        for (std::int32_t i = 0; i < world.HexCount(); ++i) summary.ownedHexes += world.hexes[i].ownerSlot != 0;
    }
    return summary;
}

void PrintSummary(const LoadSummary& summary, std::string_view scenario, std::ostream& out) {
    out << "scenario: " << scenario << "\n"
        << "regions: " << summary.regions << "\n"
        << "unit_classes: " << summary.unitClasses << "\n"
        << "terrain_types: " << summary.terrainTypes << "\n"
        << "techs: " << summary.techs << "\n"
        << "persons: " << summary.persons << "\n"
        << "units: " << summary.units << "\n"
        << "start_date: " << summary.startDate << "\n"
        << "map: " << summary.mapWidth << " x " << summary.mapHeight << "\n"
        << "owned_hexes: " << summary.ownedHexes << "\n";
}

int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    const ParsedRunnerArguments parsed = ParseArguments(args);
    if (!parsed.ok) {
        err << "vantorel-sim: " << parsed.error << "\n";
        PrintUsage(err);
        return kExitUsage;
    }
    const RunnerArguments& a = parsed.arguments;
    if (a.helpRequested) {
        PrintUsage(out);
        return kExitSuccess;
    }

    const fs::path data = a.dataFolder.empty() ? DefaultDataFolder() : a.dataFolder;
    std::error_code ec;
    if (!fs::is_directory(data, ec)) {
        err << "vantorel-sim: the data folder does not exist: " << data.string() << "\n";
        return kExitFailure;
    }
    if (!IsPlainFileName(a.scenario)) {
        err << "vantorel-sim: the scenario must be a plain file name: " << a.scenario << "\n";
        return kExitUsage;
    }
    const InterfaceState& ui = TheInterface();
    const char* folder = ScenarioFolder(ui.gameMode, ui.scenarioFamily);
    const std::string gamePath = std::string(folder) + a.scenario + ".Scenario";
    if (!ResolveGamePath(data, gamePath)) {
        err << "vantorel-sim: no scenario \"" << a.scenario << "\" in " << DisplayPath(data, folder) << "\n";
        return kExitFailure;
    }

    SetGameFloatingPointMode();
    ScopedDataRoot root(data);
    InitDataFiles();
    TheOptions().SetDefaults();
    World& world = TheWorld();
    world.Reset();
    if (world.LoadScenario(a.scenario.c_str(), 0, kScenarioFlagsLobby, 1) != kResultOk) {
        err << "vantorel-sim: the scenario \"" << a.scenario << "\" could not be read\n";
        return kExitFailure;
    }
    // The game launcher merges region groups before it gives out slots; the runner has no
    // launcher and starts the scenario as a new game as it stands.
    world.AssignRegionSlots();
    world.FinishLoad(1);
    if (a.summary) PrintSummary(SummarizeLoad(), a.scenario, out);
    else out << "vantorel-sim: loaded scenario " << a.scenario << "\n";
    return kExitSuccess;
}

}  // namespace vt::sim_tool
