#include "sim_runner.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <cstdio>
#include <ostream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "ai/ai_player.h"
#include "input_script.h"
#include "layout_render.h"
#include "map_render.h"
#include "screen_run.h"

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/tick_clock.h"
#include "regions/budget.h"
#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_launch.h"
#include "shell/game_options.h"
#include "shell/interface_files.h"
#include "shell/network_game.h"
#include "shell/startup.h"
#include "sim/command_executor.h"
#include "sim/random.h"
#include "sim/autosave.h"
#include "sim/daily_sequence.h"
#include "sim/economy_report.h"
#include "sim/game_command.h"
#include "sim/game_start.h"
#include "sim/hex_weather.h"
#include "sim/population_spread.h"
#include "sim/scenario_event.h"
#include "sim/simulation_services.h"
#include "sim/simulation_thread.h"
#include "sim/visibility.h"
#include "sim/world_hash.h"
#include "units/arrival.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "units/unit_queue.h"
#include "units/unit_class.h"
#include "world/data_schema.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/hex_levels.h"
#include "world/person.h"
#include "world/record_handlers.h"
#include "world/saved_game.h"
#include "world/scenario_loader.h"
#include "world/section_file.h"
#include "world/tech.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDataOption = "--data";
constexpr std::string_view kScenarioOption = "--scenario";
constexpr std::string_view kSummaryOption = "--summary";
constexpr std::string_view kDaysOption = "--days";
constexpr std::string_view kHashOption = "--hash";
constexpr std::string_view kSeedOption = "--seed";
constexpr std::string_view kLoadOption = "--load";
constexpr std::string_view kSaveOption = "--save";
constexpr std::string_view kCacheOption = "--cache";
constexpr std::string_view kNewsOption = "--news";
constexpr std::string_view kEconomyReportOption = "--economy-report";
constexpr std::string_view kPathOption = "--path";
constexpr std::string_view kClassOption = "--class";
constexpr std::string_view kMissionOption = "--mission";
constexpr std::string_view kAiOption = "--ai";
constexpr std::string_view kAiStepOption = "--ai-step";
constexpr std::string_view kAiThreadsOption = "--ai-threads";
constexpr std::int32_t kMostAiStepMinutes = 1440;
constexpr std::string_view kHostOption = "--host";
constexpr std::string_view kPlayersOption = "--players";
constexpr std::string_view kJoinOption = "--join";
constexpr std::string_view kListenOption = "--listen";
constexpr std::string_view kRenderOption = "--render";
constexpr std::string_view kViewOption = "--view";
constexpr std::string_view kLayoutOption = "--layout";
constexpr std::string_view kAtOption = "--at";
constexpr std::string_view kZoomOption = "--zoom";
constexpr std::string_view kSelectOption = "--select";
constexpr std::string_view kMinimapOption = "--minimap";
constexpr std::string_view kOptionsOption = "--options";
constexpr std::string_view kMenuOption = "--menu";
constexpr std::string_view kMapEditOption = "--mapedit";
constexpr std::string_view kInputOption = "--input";
constexpr std::string_view kShotsOption = "--shots";
constexpr std::string_view kTextsOption = "--texts";
constexpr std::int32_t kLargestView = 8192;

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

// A whole decimal number within [low, high], the whole text and nothing else.
template <class Number>
bool ParseNumber(std::string_view text, Number low, Number high, Number& number) {
    Number parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
    number = parsed;
    return true;
}

// A hex "x,y" of two whole numbers within the largest map side.
bool ParseHexArgument(std::string_view text, std::int32_t (&hex)[2]) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    constexpr std::int32_t kLargestSide = 0x7FFF;
    return ParseNumber(text.substr(0, comma), 0, kLargestSide, hex[0]) &&
           ParseNumber(text.substr(comma + 1), 0, kLargestSide, hex[1]);
}

// A view size "WxH" (or W×H) of whole pixels.
bool ParseViewSize(std::string_view text, std::int32_t& width, std::int32_t& height) {
    std::size_t split = text.find('x');
    std::size_t skip = 1;
    if (split == std::string_view::npos) {
        split = text.find("\xC3\x97");  // ×
        skip = 2;
    }
    if (split == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, split), 1, kLargestView, width) &&
           ParseNumber(text.substr(split + skip), 1, kLargestView, height);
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
    bool aiStepGiven = false;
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
        } else if (IsOption(arg, kDaysOption)) {
            if (!TakeValue(args, i, kDaysOption, value) || !ParseNumber(value, 0, kMostDays, a.days))
                return Refuse("option --days needs a whole number of days from 0 to " + std::to_string(kMostDays));
            a.runDays = true;
        } else if (arg == kHashOption) {
            a.hash = true;
        } else if (arg == kNewsOption) {
            a.news = true;
        } else if (arg == kEconomyReportOption) {
            a.economyReport = true;
        } else if (IsOption(arg, kSeedOption)) {
            if (!TakeValue(args, i, kSeedOption, value) || !ParseNumber(value, 0u, 0xFFFFFFFFu, a.seed))
                return Refuse("option --seed needs a whole number from 0 to 4294967295");
            a.seedGiven = true;
        } else if (IsOption(arg, kLoadOption)) {
            if (!TakeValue(args, i, kLoadOption, value)) return Refuse("option --load needs a saved game file");
            a.load = fs::path(value);
        } else if (IsOption(arg, kCacheOption)) {
            if (!TakeValue(args, i, kCacheOption, value)) return Refuse("option --cache needs a folder");
            a.cacheFolder = fs::path(value);
        } else if (IsOption(arg, kSaveOption)) {
            if (!TakeValue(args, i, kSaveOption, value)) return Refuse("option --save needs a file");
            a.save = fs::path(value);
        } else if (arg == kPathOption) {
            if (i + 2 >= args.size() || !ParseHexArgument(args[i + 1], a.pathFrom) ||
                !ParseHexArgument(args[i + 2], a.pathTo))
                return Refuse("option --path needs two hexes, each as x,y");
            i += 2;
            a.path = true;
        } else if (IsOption(arg, kClassOption)) {
            if (!TakeValue(args, i, kClassOption, value) || !ParseNumber(value, 0u, 0xFFFFFFFFu, a.pathClass))
                return Refuse("option --class needs a unit class number");
            a.pathClassGiven = true;
        } else if (arg == kAiOption) {
            a.ai = true;
        } else if (arg == kAiThreadsOption) {
            a.ai = true;
            a.aiThreads = true;
        } else if (IsOption(arg, kAiStepOption)) {
            if (!TakeValue(args, i, kAiStepOption, value) || !ParseNumber(value, 1, kMostAiStepMinutes, a.aiStepMinutes))
                return Refuse("option --ai-step needs a whole number of minutes from 1 to " +
                              std::to_string(kMostAiStepMinutes));
            aiStepGiven = true;
        } else if (arg == kMissionOption) {
            if (i + 5 >= args.size() || !ParseNumber(args[i + 1], 0, kMostDays, a.missionDay) ||
                !ParseNumber(args[i + 2], 0u, 0xFFFFFFFFu, a.missionClass) ||
                !ParseNumber(args[i + 3], 0u, std::uint32_t(kOrderRows - 1), a.missionOrder) ||
                !ParseHexArgument(args[i + 4], a.missionFrom) || !ParseHexArgument(args[i + 5], a.missionTo))
                return Refuse("option --mission needs a day, a unit class, an order from 0 to " +
                              std::to_string(kOrderRows - 1) + " and two hexes, each as x,y");
            i += 5;
            a.mission = true;
        } else if (IsOption(arg, kHostOption)) {
            if (!TakeValue(args, i, kHostOption, value) || !ParseNumber(value, 0u, 65535u, a.hostPort))
                return Refuse("option --host needs a port from 0 to 65535");
            a.hosting = true;
        } else if (IsOption(arg, kPlayersOption)) {
            if (!TakeValue(args, i, kPlayersOption, value) || !ParseNumber(value, 1u, 16u, a.players))
                return Refuse("option --players needs a number of players from 1 to 16");
        } else if (IsOption(arg, kJoinOption)) {
            if (!TakeValue(args, i, kJoinOption, value)) return Refuse("option --join needs ADDRESS:PORT");
            a.joinAddress = std::string(value);
            a.joining = true;
        } else if (IsOption(arg, kListenOption)) {
            if (!TakeValue(args, i, kListenOption, value)) return Refuse("option --listen needs an address");
            a.listenAddress = std::string(value);
        } else if (IsOption(arg, kRenderOption)) {
            if (!TakeValue(args, i, kRenderOption, value)) return Refuse("option --render needs a PNG file");
            a.render = fs::path(value);
        } else if (IsOption(arg, kViewOption)) {
            if (!TakeValue(args, i, kViewOption, value) || !ParseViewSize(value, a.viewWidth, a.viewHeight))
                return Refuse("option --view needs a size WxH of 1 to " + std::to_string(kLargestView) + " pixels");
            a.viewGiven = true;
        } else if (IsOption(arg, kLayoutOption)) {
            if (!TakeValue(args, i, kLayoutOption, value)) return Refuse("option --layout needs a layout name");
            a.layouts.emplace_back(value);
        } else if (IsOption(arg, kAtOption)) {
            if (!TakeValue(args, i, kAtOption, value) || !ParseHexArgument(value, a.at))
                return Refuse("option --at needs a hex X,Y");
            a.atGiven = true;
        } else if (IsOption(arg, kSelectOption)) {
            if (!TakeValue(args, i, kSelectOption, value) || !ParseHexArgument(value, a.select))
                return Refuse("option --select needs a hex X,Y");
            a.selectGiven = true;
        } else if (arg == kMinimapOption) {
            a.minimap = true;
        } else if (IsOption(arg, kZoomOption)) {
            double zoom = 0.0;
            if (!TakeValue(args, i, kZoomOption, value) || !ParseNumber(value, 0.001, 1000.0, zoom))
                return Refuse("option --zoom needs a zoom of 0.001 to 1000");
            a.zoom = float(zoom);
            a.zoomGiven = true;
        } else if (IsOption(arg, kOptionsOption)) {
            if (!TakeValue(args, i, kOptionsOption, value)) return Refuse("option --options needs an options file");
            // Made absolute here: the options reader looks for a bare name in the data folder.
            std::error_code ec;
            const fs::path absolute = fs::absolute(fs::path(value), ec);
            a.optionsFile = ec ? fs::path(value) : absolute;
        } else if (arg == kMenuOption) {
            a.menu = true;
        } else if (arg == kMapEditOption) {
            a.mapEdit = true;
        } else if (IsOption(arg, kInputOption)) {
            if (!TakeValue(args, i, kInputOption, value)) return Refuse("option --input needs a script file");
            a.input = fs::path(value);
        } else if (IsOption(arg, kTextsOption)) {
            if (!TakeValue(args, i, kTextsOption, value)) return Refuse("option --texts needs a file");
            a.texts = fs::path(value);
        } else if (IsOption(arg, kShotsOption)) {
            if (!TakeValue(args, i, kShotsOption, value)) return Refuse("option --shots needs a folder");
            a.shotFolder = fs::path(value);
        } else if (arg.starts_with("-")) {
            return Refuse("unknown option: " + std::string(arg));
        } else {
            return Refuse("unexpected argument: " + std::string(arg));
        }
    }
    const bool game = !a.scenario.empty() || !a.load.empty();
    const bool mapRender = !a.render.empty() && game;
    if (!a.helpRequested && !a.shotFolder.empty() && a.input.empty()) return Refuse("option --shots applies to --input");
    if (!a.helpRequested && !a.texts.empty() && (!game || (a.render.empty() && a.input.empty())))
        return Refuse("option --texts applies to --render or --input of a game (--scenario or --load)");
    if (!a.helpRequested && a.mapEdit) {
        if (game || a.menu) return Refuse("option --mapedit runs the map editor: no --scenario, --load or --menu");
        if (a.render.empty() && a.input.empty()) return Refuse("option --mapedit needs --render, --input or both");
        if (a.runDays || !a.layouts.empty() || !a.optionsFile.empty() || a.minimap)
            return Refuse("options --days, --layout, --options and --minimap do not apply to --mapedit");
    } else if (!a.helpRequested && a.menu) {
        if (game) return Refuse("option --menu runs no game: no --scenario or --load");
        if (a.render.empty() && a.input.empty()) return Refuse("option --menu needs --render, --input or both");
        if (a.runDays || !a.layouts.empty() || a.atGiven || a.zoomGiven || !a.optionsFile.empty() || a.selectGiven ||
            a.minimap)
            return Refuse("options --days, --layout, --at, --zoom, --options, --select and --minimap do not apply to --menu");
    } else if (!a.helpRequested && !a.input.empty() && !game) {
        return Refuse("option --input plays at the main menu (--menu) or in a game (--scenario or --load)");
    } else if (!a.helpRequested && !a.render.empty() && !mapRender) {
        if (a.runDays) return Refuse("option --render draws layouts without a game: no --days without --scenario or --load");
        if (a.atGiven || a.zoomGiven || !a.optionsFile.empty() || a.selectGiven || a.minimap)
            return Refuse("options --at, --zoom, --options, --select and --minimap apply to --render of a game");
    } else if (!a.helpRequested) {
        if (!a.layouts.empty() && a.render.empty() && a.input.empty())
            return Refuse("option --layout applies to --render, or to --input of a game");
        if (!mapRender && a.input.empty() &&
            (a.viewGiven || a.atGiven || a.zoomGiven || !a.optionsFile.empty() || a.selectGiven || a.minimap))
            return Refuse("options --view, --at, --zoom, --options, --select and --minimap apply to --render or --input");
        if (a.scenario.empty() && a.load.empty()) return Refuse("option --scenario is required, or --load");
        if (!a.scenario.empty() && !a.load.empty()) return Refuse("options --scenario and --load exclude each other");
        if (!a.load.empty() && a.seedGiven)
            return Refuse("option --seed applies to --scenario: a saved game keeps its seed");
        if (a.pathClassGiven && !a.path) return Refuse("option --class applies to --path");
        if (a.mission && (!a.runDays || a.missionDay >= a.days))
            return Refuse("option --mission needs --days beyond its day");
        if (a.hosting && a.joining) return Refuse("options --host and --join exclude each other");
        if (a.aiThreads && aiStepGiven)
            return Refuse("options --ai-step and --ai-threads exclude each other: threaded workers step on the real clock");
        if ((a.hosting || a.joining) && (a.scenario.empty() || a.cacheFolder.empty()))
            return Refuse("a network game needs --scenario and the --cache that holds its prepared game");
    }
    parsed.ok = true;
    return parsed;
}

void PrintUsage(std::ostream& out) {
    out << "Usage: vantorel-sim [--data DIR] --scenario NAME [--summary] [--days N] [--hash] [--news]\n"
           "                   [--economy-report] [--seed N] [--save FILE] [--cache DIR]\n"
           "                   [--path X,Y X,Y [--class ID]] [--mission DAY CLASS ORDER X,Y X,Y]\n"
           "                   [--ai [--ai-step N] | --ai-threads]\n"
           "       vantorel-sim ... --scenario NAME --cache DIR (--host PORT [--players N] [--listen ADDRESS]\n"
           "                   | --join ADDRESS:PORT) [--days N] [--hash]\n"
           "       vantorel-sim [--data DIR] --load FILE [--summary] [--days N] [--hash] [--news]\n"
           "                   [--economy-report] [--save FILE] [--path X,Y X,Y [--class ID]]\n"
           "       vantorel-sim [--data DIR] --render FILE [--view WxH] [--layout NAME]...\n"
           "       vantorel-sim [--data DIR] --scenario NAME [--days N] --render FILE [--view WxH] [--at X,Y]\n"
           "                    [--zoom Z] [--options FILE] [--select X,Y] [--minimap] [--layout NAME]...\n"
           "                    [--texts FILE]\n"
           "       vantorel-sim [--data DIR] --menu [--input FILE [--shots DIR]] [--render FILE] [--view WxH]\n"
           "       vantorel-sim [--data DIR] --mapedit [--input FILE [--shots DIR]] [--render FILE] [--view WxH]\n"
           "                    [--at X,Y] [--zoom Z] [--select X,Y]\n"
           "       vantorel-sim [--data DIR] --scenario NAME [--days N] --input FILE [--shots DIR] [--render FILE] ...\n"
           "  --data DIR       the data folder (default: " << DefaultDataFolder().string() << ")\n"
           "  --scenario NAME  the scenario file NAME.Scenario of the scenario folder\n"
           "  --load FILE      a saved game to continue, in place of a scenario\n"
           "  --summary        print what was loaded, one \"key: value\" line each, then the\n"
           "                   launch's steps and the units it gave each owner slot; after\n"
           "                   days, also the units in each queue set at the launch, the\n"
           "                   date reached and one line per region (its figures, allies,\n"
           "                   wars and number of treaties); each day's processor seconds\n"
           "                   go to standard error (\"day_cpu_s: 1=<s> 2=<s> ...\")\n"
           "  --days N         begin play and run N whole game days at full speed (0 to " << kMostDays << ")\n"
           "  --hash           print \"world-hash: \" and a hash of the shared world state\n"
           "  --news           after the run, print the local region's inbox (newest first) and the\n"
           "                   ids of news templates the run raised that the data lacks\n"
           "  --economy-report write the daily economy report, with the game log, to standard output\n"
           "  --ai             the computer regions' AI workers play, each stepping once every 100\n"
           "                   game minutes (--ai-step N: every N, 1 to " << kMostAiStepMinutes << ") on a clock of\n"
           "                   the run's own, so that runs repeat; with --summary one \"ai\" line per\n"
           "                   computer region tells what its AI did\n"
           "  --ai-threads     the AI workers play on threads of their own, as in the game: each\n"
           "                   steps every 50 ms of real time beside the run, so that runs with it do\n"
           "                   not repeat (for timing the AI and for the race checker)\n"
           "  --seed N         the game seed (default " << kDefaultGameSeed << "), so that runs repeat\n"
           "  --save FILE      save the game reached in FILE after the run\n"
           "  --cache DIR      the folder of the prepared games (\"CACHED - NAME.SAV\"): one is built\n"
           "                   there when missing (default: a new folder of the run's own)\n"
           "  --path FROM TO   last of all, the route from hex FROM to hex TO (each x,y) for a unit\n"
           "                   of the region that holds FROM, free to enter every region: its steps,\n"
           "                   the hex reached and whether that is the goal; then the nearest base\n"
           "                   that unit finds from FROM\n"
           "  --class ID       the unit class whose movement rules --path uses (default: class 0,\n"
           "                   movement class 0 with no class flags)\n"
           "  --mission DAY CLASS ORDER FROM TO\n"
           "                   before day DAY of the run (0 the first), the first unit of class CLASS\n"
           "                   on hex FROM gets order ORDER of the orders table toward hex TO, posted in\n"
           "                   its owner's name as the unit screens post it\n"
           "  --host PORT      host a network game of the scenario prepared in --cache on PORT (0: any\n"
           "                   free port, printed as \"session-port: N\") and start it once --players N\n"
           "                   are in, this one included (default 2, 1 to 16)\n"
           "  --listen ADDRESS the address the host listens on (default: every address)\n"
           "  --join ADDRESS:PORT\n"
           "                   join the network game hosted there and play it with the host's seed\n"
           "  --render FILE    draw the layouts offscreen (SDL's offscreen driver) into the PNG FILE\n"
           "  --view WxH       the size of the view (default 1024x768)\n"
           "  --layout NAME    a layout of the data's layout folder, shown at its own place; with a\n"
           "                   game, opened as a window over the game's screens after the run (before\n"
           "                   --input's script), its displays refreshed from the World as the game\n"
           "                   refreshes its windows (a code sheet over a running game); with a game,\n"
           "                   --render draws the game's frame (the map view and the game screens)\n"
           "                   after the run instead of layouts alone, with:\n"
           "  --at X,Y         the hex in the middle of the view (default the selected hex)\n"
           "  --zoom Z         world units per pixel (default 1)\n"
           "  --options FILE   an options file that switches the map's layers\n"
           "  --select X,Y     select the hex as a click on the map selects it (the view is centred\n"
           "                   on it unless --at is given)\n"
           "  --minimap        show the minimap's panel, with its view rectangle, over the map\n"
           "  --texts FILE     with a game, after --input and --render, write the texts of the\n"
           "                   layouts opened (--layout, a script's open) to FILE, one named object a\n"
           "                   line: NAME, display code, text, tool-tip and shown or hidden, separated\n"
           "                   by tabs (a script's texts FILE writes them at its step)\n"
           "  --menu           no game: enter the main menu as the program's start does, for\n"
           "                   --render and --input\n"
           "  --mapedit        no game: start the map editor as -mapedit does (its MapEditor\n"
           "                   scenario and screens over the map), for --render and --input\n"
           "  --input FILE     play the input script FILE through the window procedure (at the main\n"
           "                   menu, or in the game after the launch and the days), a frame drawn\n"
           "                   after each step; one step a line: click X Y [right] [double] [shift]\n"
           "                   [ctrl], move X Y, key NAME [shift] [ctrl] [alt] [hold N], char TEXT,\n"
           "                   wheel N X Y, frames N, days N, shot FILE, texts FILE, open NAME ('#'\n"
           "                   starts a comment); the clock moves 20 ms a frame; --render then\n"
           "                   writes the last frame\n"
           "  --shots DIR      the folder of the script's shots named without a folder (default:\n"
           "                   the current folder)\n"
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
            summary.persons += world.persons[id].InUse();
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

// ---- Launching and running days ----
//
// The runner launches its games as the lobby does: the scenario chosen (its setup read), then the
// game's own launch. A scenario without a prepared game is built from its files and saved as its
// prepared game; the runner then launches again from that. Its prepared games live in a folder of
// the run's own, so that no run depends on a prepared game an older build left.

namespace {

constexpr int kFastestSpeedLevel = 6;
// The process's own generator starts from the tick count in the game; a run fixes it.
constexpr std::uint32_t kProcessRandomSeed = 1;

// The threads of a game are recorded, not started: the runner drives the simulation's steps
// itself. Starting resets the events as the real threads' start does, stopping sets quit.
class RecordingThreadStarter final : public GameThreadStarter {
public:
    // Each launch records its own workers.
    explicit RecordingThreadStarter(std::vector<std::string>& trace) : trace_(trace) { WorkerSlots().clear(); }
    bool StartSimulationThread() override {
        TheSimulationEvents().quit.Reset();
        TheSimulationEvents().run.Reset();
        trace_.push_back("thread simulation");
        return true;
    }
    void StartImageryLoader() override { trace_.push_back("thread imagery"); }
    void StartRegionWorker(std::uint32_t slot) override {
        if (workers_++ == 0) {
            TheAiWorkerEvents().quit.Reset();
            TheAiWorkerEvents().run.Reset();
        }
        trace_.push_back("thread worker " + std::to_string(slot));
        WorkerSlots().push_back(slot);
    }
    void StopAll() override {
        TheSimulationEvents().quit.Set();
        TheAiWorkerEvents().quit.Set();
        workers_ = 0;
        WorkerSlots().clear();
    }
    static std::vector<std::uint32_t>& WorkerSlots() {
        static std::vector<std::uint32_t> slots;
        return slots;
    }

private:
    std::vector<std::string>& trace_;
    int workers_ = 0;
};

void PrepareLaunch();

// The game's launch services, with what the launch asks of them noted in the trace.
class TracingLaunchServices final : public LaunchServices {
public:
    explicit TracingLaunchServices(std::vector<std::string>& trace) : trace_(trace) {}
    std::int32_t LoadGameGraphics() override {
        trace_.push_back("start game " + std::string(1, LastLaunchReport().branch));
        return LaunchServices::LoadGameGraphics();
    }
    void ShowGameScreens() override {
        trace_.push_back("apply lobby choices");
        LaunchServices::ShowGameScreens();
    }
    // The game's end returns to the screens: a run that shows them (the screen run's window)
    // ends the game as the player sees it. A run without screens has no menu to return to: the
    // failed launch is reported by the run.
    void EndGame(std::int32_t how) override {
        trace_.push_back("end game");
        if (TheApplication().window) LaunchServices::EndGame(how);
    }
    void ReportLaunchFailure(const char* name, const char* why, bool savedGame) override {
        if (TheApplication().window) LaunchServices::ReportLaunchFailure(name, why, savedGame);
    }
    // The game played from a prepared game just built is the game played from one found: the
    // run's generators and counts start again as they do before every launch.
    void PreparedGameBuilt() override {
        trace_.push_back("load scenario " + std::string(TheWorld().lobbySettings.scenarioName));
        PrepareLaunch();
    }
    std::int32_t LoadSavedGame(const char* name, const char* folder) override {
        trace_.push_back(std::string("load saved game ") + name);
        return LaunchServices::LoadSavedGame(name, folder);
    }
    std::int32_t SavePreparedGame(const char* name) override {
        trace_.push_back(std::string("save ") + name);
        return LaunchServices::SavePreparedGame(name);
    }
    void ResetSlotTable(std::uint32_t playerSlot) override {
        trace_.push_back("assign region control");
        LaunchServices::ResetSlotTable(playerSlot);
    }

private:
    std::vector<std::string>& trace_;
};

// A new empty folder of the run's own, removed with the object.
class RunFolder {
public:
    bool Make() {
        std::string pattern = (fs::temp_directory_path() / "vantorel-sim-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        path_ = pattern;
        return true;
    }
    const fs::path& Path() const { return path_; }
    ~RunFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

private:
    fs::path path_;
};

// The save folder and the prepared games' folder of a run, given back at its end.
class ScopedRunFolders {
public:
    ScopedRunFolders(const fs::path& saves, const fs::path& prepared) {
        SetSaveFolder(saves);
        SetPreparedGameFolder(prepared);
    }
    ~ScopedRunFolders() {
        SetSaveFolder({});
        SetPreparedGameFolder({});
    }
};

// The lobby's choice of a scenario: its setup and its world read, the lobby's seed in the setup.
bool ChooseScenario(World& world, const std::string& scenario, std::uint32_t seed) {
    world.Reset();
    if (world.LoadScenario(scenario.c_str(), 0, kScenarioFlagsLobby, 1) != kResultOk) return false;
    world.gameSetup.gameSeed = seed;
    std::snprintf(world.lobbySettings.scenarioName, sizeof world.lobbySettings.scenarioName, "%s", scenario.c_str());
    world.lobbySettings.flags = 0;
    return true;
}

void ForgetRunTallies();

// What every launch of a run shares: the options the game starts with, the generators fixed, the
// controller in the menus and the run's counts at 0. A game is launched from the lobby, where the
// controller is in the menus (the game's stop puts it back there); a process that played a game
// before would otherwise launch the next in the running mode, which posts the load's pause into
// the new game and reads the load's hexes as a game in play, so that it no longer repeats a game
// run in a process of its own.
void PrepareLaunch() {
    TheAppSettings().settingFlags |= AppSettings::SettingFlag::resetoptions;
    ProcessRandom().Seed(kProcessRandomSeed);
    TheInterface().gameMode = 0;
    SetGameUiMode(kGameUiMenus);
    ForgetRunTallies();
}

}  // namespace

namespace {

// A launch as the launch button starts it, in the run's folders and with the game's threads
// recorded: `choose` fills the lobby, then the game is launched; a game without a prepared game
// builds and saves one first and is launched again from it.
LaunchOutcome LaunchChosenGame(const fs::path& cacheFolder, const std::function<bool(LaunchOutcome&)>& choose) {
    LaunchOutcome outcome;
    RunFolder own;
    fs::path folder = cacheFolder;
    if (folder.empty()) {
        if (!own.Make()) return outcome.Fail("no temporary folder for the prepared game");
        folder = own.Path();
    }
    ScopedRunFolders folders(folder, folder);
    RecordingThreadStarter starter(outcome.trace);
    ScopedGameThreadStarter useStarter(starter);
    TracingLaunchServices services(outcome.trace);
    ScopedLaunchServices useServices(services);
    PrepareLaunch();
    if (!choose(outcome)) return outcome;
    // The lobby mode the choice was made in names the scenario's folder (the campaigns' own).
    outcome.trace.push_back("load scenario " + std::string(TheWorld().lobbySettings.scenarioName));
    LaunchGame(nullptr);
    const LaunchReport& report = LastLaunchReport();
    if (const char* missing = report.missing) return outcome.Fail(std::string("has ") + missing);
    outcome.preparedBuilt = report.builtFromFiles;
    if (report.failure) return outcome.Fail(std::string("could not be launched: ") + report.failure);
    if (!report.started) return outcome.Fail("could not be launched");
    outcome.branch = LastLaunchReport().branch;
    outcome.ok = true;
    return outcome;
}

}  // namespace

LaunchOutcome LaunchScenario(const std::string& scenario, std::uint32_t seed, const fs::path& cacheFolder) {
    return LaunchChosenGame(cacheFolder, [&](LaunchOutcome& outcome) {
        if (ChooseScenario(TheWorld(), scenario, seed)) return true;
        outcome.Fail("could not be read");
        return false;
    });
}

LaunchOutcome LaunchLobbyChoice(const fs::path& cacheFolder) {
    const std::uint32_t lobbyMode = TheInterface().gameMode;
    return LaunchChosenGame(cacheFolder, [lobbyMode](LaunchOutcome& outcome) {
        TheInterface().gameMode = lobbyMode;
        if (TheWorld().lobbySettings.flags & LobbySettings::hostSettingsFlag) return true;
        outcome.Fail("has no scenario chosen in the lobby");
        return false;
    });
}

LaunchOutcome LaunchSavedGame(const fs::path& file) {
    LaunchOutcome outcome;
    World& world = TheWorld();
    // The launch loads saved games by plain name from the save folder: the file is given one.
    RunFolder own;
    if (!own.Make()) return outcome.Fail("no temporary folder for the saved game");
    std::error_code ec;
    fs::copy_file(file, own.Path() / (std::string(kContinuedGameName) + kSavedGameExtension), ec);
    if (ec) return outcome.Fail("could not be read");
    ScopedRunFolders folders(own.Path(), own.Path());
    RecordingThreadStarter starter(outcome.trace);
    ScopedGameThreadStarter useStarter(starter);
    TracingLaunchServices services(outcome.trace);
    ScopedLaunchServices useServices(services);
    PrepareLaunch();
    std::snprintf(world.lobbySettings.scenarioName, sizeof world.lobbySettings.scenarioName, "%s", kContinuedGameName);
    world.lobbySettings.flags = LobbySettings::savedGameFlag;
    LaunchGame(nullptr);
    if (const char* missing = LastLaunchReport().missing) return outcome.Fail(std::string("has ") + missing);
    if (!LastLaunchReport().started) return outcome.Fail("could not be loaded");
    outcome.branch = LastLaunchReport().branch;
    outcome.ok = true;
    return outcome;
}

void PlayBuiltWorld() {
    std::vector<std::string> trace;
    RecordingThreadStarter starter(trace);
    ScopedGameThreadStarter useStarter(starter);
    PrepareLaunch();
    PlayWorldBuiltInMemory();
}

namespace {

// The slots of a set, "2,5", or "-" for none.
std::string SlotList(const SlotSet& set) {
    std::string list;
    for (int slot = 0; slot < kSlotSetSlots; ++slot) {
        if (!set.Has(slot)) continue;
        if (!list.empty()) list += ",";
        list += std::to_string(slot);
    }
    return list.empty() ? "-" : list;
}

// The treaties the region holds, one for each type and other region.
int CountTreaties(const Region& region) {
    int count = 0;
    for (int type = 1; type < kTreatyTypes; ++type)
        for (const std::uint32_t word : region.confirmedState.treatySets[type].words) count += __builtin_popcount(word);
    return count;
}

std::string RegionName(const Region& region) {
    const char* name = StrGet(region.regionname);
    return *name ? std::string(name) : "id " + std::to_string(region.regionId);
}

}  // namespace

namespace {

// Every region's inbox is pruned once a day, in the place of the window thread's upkeep after each
// step of a game with screens.
void PruneInboxes(World& world) {
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 0; slot <= last; ++slot)
        if (Region* region = world.RegionAtSlot(slot)) region->PruneInbox();
}

// Hexes whose owner differs at the end of a day from its start, summed over the days of the run.
std::int64_t g_hexOwnerChanges = 0;

// Units destroyed in action during the run. Their owners' loss tallies (Region::unitsLost, entry
// 0, which only grows) count every unit lost in action once, so the run's total is what that
// entry gained over all regions. A removal (disbanding, merging, a garrison taken into its
// complex) is no loss and is not counted. The figure is the runner's own: nothing is added to the
// world, so nothing is saved or hashed for it.
std::int64_t g_unitsDestroyedInAction = 0;

std::int64_t UnitsLostInAction(const World& world) {
    std::int64_t lost = 0;
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 0; slot <= last; ++slot)
        if (const Region* region = world.RegionAtSlot(slot)) lost += region->unitsLost[0];
    return lost;
}

}  // namespace

// What the days did to the map, the facilities and the links, from one look at them after each
// day: hexes whose owner changed; facilities that finished building, were stood down or left the
// map; link slots that came into use or were taken out. The look reads each hex once and keeps its
// buffers from day to day, so that it adds little to the day it follows.
struct FacilityTally {
    struct State {
        std::uint32_t id = 0;
        std::uint32_t order = 0;  // the facility's place in the unit list, which settles equal ids
        bool live = false;
        bool incomplete = false;
        bool stoodDown = false;
        bool computers = false;  // the owner is a computer region
    };
    std::vector<State> facilities;     // by id, as of the last look
    std::vector<State> lookedAt;       // the look being made
    std::vector<std::uint16_t> hexes;  // per hex: the owner slot, and the confirmed ends of both link slots above it
    bool started = false;
    std::int64_t completed = 0, completedByComputers = 0, stoodDown = 0, removed = 0, linksBuilt = 0, linksRemoved = 0;

    // Looks at the world; with `countOwners` the hexes whose owner changed since the last look are
    // added to the run's count.
    void Look(const World& world, bool countOwners) {
        LookAtFacilities(world);
        LookAtHexes(world, countOwners);
        started = true;
    }

    // The hexes whose owner changed since the last look, which stays the last.
    std::int64_t OwnerChangesSinceLook(const World& world) const {
        const std::size_t count = std::size_t(world.hexes ? std::max(world.HexCount(), 0) : 0);
        std::int64_t changed = 0;
        for (std::size_t i = 0; i < count && i < hexes.size(); ++i) changed += world.hexes[i].ownerSlot != (hexes[i] & 0xFF);
        return changed;
    }

private:
    void LookAtFacilities(const World& world) {
        constexpr std::uint32_t kStandDown = 0x20000000;
        lookedAt.clear();
        std::uint32_t order = 0;
        for (const Unit* u : world.units) {
            if (!(u->unitFlags & kUnitFacility) || (u->unitFlags & kUnitUnregistered)) continue;
            State s;
            s.id = u->unitId;
            s.order = order++;
            s.live = IsLiveFacility(*u);
            s.incomplete = (u->confirmedOrder.orderState & kOrderStateIncomplete) != 0;
            s.stoodDown = (u->confirmedOrder.orderFlags & kStandDown) != 0;
            const Region* owner = world.RegionAtSlot(u->ownerSlot);
            s.computers = owner && owner->regionType == kRegionComputer;
            lookedAt.push_back(s);
        }
        // By id; of two units with one id the later in the list stands for it.
        std::sort(lookedAt.begin(), lookedAt.end(),
                  [](const State& a, const State& b) { return a.id != b.id ? a.id < b.id : a.order < b.order; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < lookedAt.size(); ++i) {
            if (kept > 0 && lookedAt[kept - 1].id == lookedAt[i].id) --kept;
            lookedAt[kept++] = lookedAt[i];
        }
        lookedAt.resize(kept);
        if (started) {
            auto after = lookedAt.cbegin();
            for (const State& before : facilities) {
                while (after != lookedAt.cend() && after->id < before.id) ++after;
                const bool found = after != lookedAt.cend() && after->id == before.id;
                const bool liveAfter = found && after->live;
                if (before.live && !liveAfter) ++removed;
                if (!liveAfter) continue;
                if (before.incomplete && !after->incomplete) {
                    ++completed;
                    if (after->computers) ++completedByComputers;
                }
                if (!before.stoodDown && after->stoodDown) ++stoodDown;
            }
        }
        facilities.swap(lookedAt);
    }

    void LookAtHexes(const World& world, bool countOwners) {
        const std::size_t count = std::size_t(world.hexes ? std::max(world.HexCount(), 0) : 0);
        const std::size_t compared = started ? std::min(count, hexes.size()) : 0;
        hexes.resize(count);
        std::int64_t ownerChanges = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Hex& hex = world.hexes[i];
            const std::uint16_t now = std::uint16_t(hex.ownerSlot | (hex.linkStateConfirmed & 0x33) << 8);
            const std::uint16_t was = hexes[i];
            hexes[i] = now;
            if (i >= compared || now == was) continue;
            ownerChanges += (now ^ was) & 0xFF ? 1 : 0;
            for (int slot = 0; slot < 2; ++slot) {
                const bool wasLinked = (was >> (8 + 4 * slot)) & 0x3;
                const bool isLinked = (now >> (8 + 4 * slot)) & 0x3;
                linksBuilt += !wasLinked && isLinked;
                linksRemoved += wasLinked && !isLinked;
            }
        }
        if (countOwners) g_hexOwnerChanges += ownerChanges;
    }
};

FacilityTally& TheFacilityTally() {
    static FacilityTally tally;
    return tally;
}

// Counts the minute updates of the main categories that the scheduler runs, by category, and
// passes each on to the unit's own update.
class CountingUnitUpdates final : public UnitUpdateServices {
public:
    std::int64_t byCategory[4] = {};
    void MinuteUpdate(Unit& unit, std::int32_t minutes) override {
        ++byCategory[unit.queueIndex & 3];
        UnitUpdateServices::MinuteUpdate(unit, minutes);
    }
    void Clear() {
        for (std::int64_t& count : byCategory) count = 0;
    }
};

CountingUnitUpdates& TheCountingUnitUpdates() {
    static CountingUnitUpdates updates;
    return updates;
}

// Counts the hexes units take as they arrive, passing each capture on.
class CountingArrivals final : public ArrivalServices {
public:
    std::int64_t hexesCaptured = 0;
    std::int32_t Capture(Hex& hex, std::uint8_t capturer, bool noHostileNeighbour, std::uint32_t relationMask,
                         std::uint32_t category) override {
        const std::int32_t taken = ArrivalServices::Capture(hex, capturer, noHostileNeighbour, relationMask, category);
        hexesCaptured += taken;
        return taken;
    }
};

CountingArrivals& TheCountingArrivals() {
    static CountingArrivals arrivals;
    return arrivals;
}

// The diplomacy offers of a run, per region slot, from the news that carry and answer them:
// every offer travels to its receiver attached to an item; news 402 tells each side of an
// executed offer, 403 and 404 each side of a failed one, and 165 and 166 the acceptor of one
// that lapsed or was refused for war.
struct OfferTally {
    std::map<int, std::int64_t> sent, received, executed, refused;

    void Note(const Region& recipient, std::uint32_t templateId, std::uint32_t sender, const char* text,
              std::uint32_t p1) {
        constexpr std::uint32_t kExecuted = 402, kOwnFailure = 403, kOtherFailure = 404, kLapsed = 165,
                                kRefusedForWar = 166;
        const int slot = recipient.slotIndex;
        if (templateId == kExecuted) {
            ++executed[slot];
        } else if (templateId == kOwnFailure || templateId == kOtherFailure) {
            ++refused[slot];
        } else if (templateId == kLapsed || templateId == kRefusedForWar) {
            ++refused[slot];
            if (p1 < std::uint32_t(kRegionSlots)) ++refused[int(p1)];
        } else if (text && std::string_view(text).substr(0, 8) == "DIPOFFER") {
            ++received[slot];
            if (sender < std::uint32_t(kRegionSlots)) ++sent[int(sender)];
        }
    }
};

OfferTally& TheOfferTally() {
    static OfferTally tally;
    return tally;
}

const std::vector<std::uint32_t>& RecordedWorkerSlots() { return RecordingThreadStarter::WorkerSlots(); }

namespace {

std::int32_t g_aiStepMinutes = 0;
bool g_aiThreads = false;
// The processor time the threaded workers used, over every RunWholeDays of the run.
std::atomic<std::int64_t> g_aiThreadCpuNs{0};

// The processor time of each whole day run, in the order run (the summary's "day_cpu_s").
std::vector<double> g_dayCpuSeconds;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The AI workers of a headless run: stepped from the simulation's minute in slot order, on a fake
// clock that moves 50 ms a step, so that a run with the AI repeats exactly.
class SteppedAiWorkers final : public SimulationServices {
public:
    explicit SteppedAiWorkers(std::int32_t stepMinutes) : stepMinutes_(std::uint32_t(stepMinutes)) {
        slots_ = RecordedWorkerSlots();
        std::sort(slots_.begin(), slots_.end());
        // As each worker does before its first step.
        for (std::uint32_t slot : slots_) {
            Region* region = TheWorld().RegionAtSlot(int(slot));
            if (region && region->regionType != kRegionEmpty) AiPlayer::RefreshUnitLists(*region);
        }
    }
    void AfterMinute(std::uint32_t minute) override {
        if (minute % stepMinutes_ != 0) return;
        for (std::uint32_t slot : slots_) AiPlayer::WorkerStep(slot);
    }

private:
    std::uint32_t stepMinutes_;
    std::vector<std::uint32_t> slots_;
};

// The AI workers of a headless run on threads of their own and the real clock, as the game's
// thread starter runs them: the run's speed sets their run event, and the end of the days stops
// and joins them as the game's stop does.
class ThreadedAiWorkers {
public:
    ThreadedAiWorkers() {
        AiWorkerEvents& events = TheAiWorkerEvents();
        events.quit.Reset();
        for (std::uint32_t slot : RecordedWorkerSlots())
            threads_.emplace_back([slot] {
                AiPlayer::ThreadProc(slot);
                g_aiThreadCpuNs += ThreadCpuNs();
            });
    }
    ~ThreadedAiWorkers() {
        AiWorkerEvents& events = TheAiWorkerEvents();
        events.quit.Set();
        events.run.Set();
        for (std::thread& thread : threads_) thread.join();
    }
    ThreadedAiWorkers(const ThreadedAiWorkers&) = delete;
    ThreadedAiWorkers& operator=(const ThreadedAiWorkers&) = delete;

private:
    std::vector<std::thread> threads_;
};

bool HasWorker(std::uint32_t slot) {
    const std::vector<std::uint32_t>& slots = RecordedWorkerSlots();
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

// The events no worker takes go back to the pool each day, as a worker would hand them over.
void RecycleUntakenEvents(World& world, bool workersTakeTheirs) {
    for (int slot = 0; slot < kRegionSlots; ++slot) {
        if (workersTakeTheirs && HasWorker(std::uint32_t(slot))) continue;
        if (world.HasRegionEvents(slot)) world.RecycleRegionEvents(world.TakeRegionEvents(slot));
    }
}

// The counts of what a game did start at 0 with each launch: a run counts its own game only.
void ForgetRunTallies() {
    g_hexOwnerChanges = 0;
    g_unitsDestroyedInAction = 0;
    TheFacilityTally() = FacilityTally{};
    TheCountingUnitUpdates().Clear();
    TheCountingArrivals().hexesCaptured = 0;
    TheOfferTally() = OfferTally{};
    g_aiThreadCpuNs = 0;
    g_dayCpuSeconds.clear();
}

}  // namespace

void SetAiStepMinutes(std::int32_t minutes) { g_aiStepMinutes = minutes; }
void SetAiThreads(bool threaded) { g_aiThreads = threaded; }

void PrintAiSummary(std::ostream& out) {
    const World& world = TheWorld();
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || region->regionType != kRegionComputer) continue;
        const AiActivityCounts& did = world.aiActivity[slot];
        out << "ai " << slot << ": cycles=" << did.cycles << " events_taken=" << did.eventsTaken
            << " answered=" << did.answered << " missions=" << did.missions << " followups=" << did.followups
            << " struck=" << did.struck << " builds=" << did.builds << " missiles=" << did.missiles
            << " designs=" << did.designs << " techs=" << did.techs << " facilities=" << did.facilities
            << " resumed=" << did.resumed << " levels=+" << did.levelsRaised << "/-" << did.levelsLowered
            << " garrison_events=" << did.garrisonEvents << " renewals=" << did.renewals << " retired=" << did.retired
            << " transport_duty=" << did.transportDuty << " missile_rides=" << did.missileRides
            << " operations=" << did.operations << " claimants=" << did.claimants
            << " offers_made=" << did.offersMade << " offers_answered=" << did.offersAccepted << "/" << did.offersRefused
            << "/" << did.offersCountered << " wars=" << did.wars << " treaty_offers=" << did.treatyOffers
            << " gifts=" << did.gifts << " deals=" << did.deals << " sales=" << did.sales
            << " hotspots=" << did.hotspots << " target_events=" << did.targetEvents
            << " surrendered=" << did.surrendered << "\n";
    }
    if (g_aiThreads)
        out << "ai_threads: workers=" << RecordedWorkerSlots().size() << " cpu_ms=" << g_aiThreadCpuNs / 1000000 << "\n";
}

std::int32_t RunWholeDays(std::int32_t days, bool tallyMapChanges) {
    World& world = TheWorld();
    std::unique_ptr<SteppedAiWorkers> workers;
    std::unique_ptr<ScopedSimulationServices> useWorkers;
    FakeTickClock aiClock;
    std::unique_ptr<ScopedTickClockOverride> useAiClock;
    std::unique_ptr<ThreadedAiWorkers> threads;
    if (g_aiThreads) {
        threads = std::make_unique<ThreadedAiWorkers>();
    } else if (g_aiStepMinutes > 0) {
        workers = std::make_unique<SteppedAiWorkers>(g_aiStepMinutes);
        useWorkers = std::make_unique<ScopedSimulationServices>(*workers);
        useAiClock = std::make_unique<ScopedTickClockOverride>(aiClock);
    }
    CountingUnitUpdates& updates = TheCountingUnitUpdates();
    const ScopedUnitUpdateServices counting(updates);
    const ScopedArrivalServices countingArrivals(TheCountingArrivals());
    Options& options = TheOptions();
    // The fastest level, no sleeps at the lockstep gate, and no autosaves of a headless run. Nor
    // does it pause: no player is there to resume it, so news that would pause the game for its
    // player do not, and a turn-based game plays on as one turn (a pause would wait for ever).
    const std::int32_t fastest = options.speedrateslices[kFastestSpeedLevel];
    world.simulation.turnMode = 0;
    TheSimulationThreadSettings().sleepTurnprocMs = 0;
    options.autosaveturns = 0;
    options.miscFlags &= ~(Options::MiscFlag::bpauseonevent | Options::MiscFlag::bpauseonobjective);
    ResetAutosaveCountdown();
    SetSimulationSpeed(false, fastest > 0 ? fastest : 1);
    // The hexes' owners are counted from here: each day's changes against the look before it.
    FacilityTally& tally = TheFacilityTally();
    if (tallyMapChanges) tally.Look(world, false);
    for (std::int32_t day = 0; day < days; ++day) {
        updates.Clear();  // what is left counted is the last day's
        const std::int64_t lostBefore = UnitsLostInAction(world);
        const double cpuBefore = ProcessCpuSeconds();
        const std::int32_t code = RunSimulationPass();
        g_dayCpuSeconds.push_back(ProcessCpuSeconds() - cpuBefore);
        g_unitsDestroyedInAction += UnitsLostInAction(world) - lostBefore;
        if (code) {
            if (tallyMapChanges) g_hexOwnerChanges += tally.OwnerChangesSinceLook(world);  // as far as the day ran
            return code;
        }
        PruneInboxes(world);
        RecycleUntakenEvents(world, workers || threads);
        if (tallyMapChanges) tally.Look(world, true);
    }
    return 0;
}

std::int64_t UnitUpdatesOfLastDay() {
    std::int64_t updates = 0;
    for (const std::int64_t count : TheCountingUnitUpdates().byCategory) updates += count;
    return updates;
}

void PrintLaunchSummary(const LaunchOutcome& launch, std::ostream& out) {
    const World& world = TheWorld();
    out << "launch: branch " << launch.branch << ", local slot " << world.simulation.localSlot << ", prepared game "
        << (launch.preparedBuilt ? "built" : "found") << "\n";
    for (const std::string& step : launch.trace) out << "launch-step: " << step << "\n";
    PrintLaunchedUnits(out);
}

void PrintLaunchedUnits(std::ostream& out) {
    std::map<int, std::int32_t> byOwner;
    std::int32_t units = 0;
    for (const Unit* unit : TheWorld().units) {
        ++byOwner[unit->ownerSlot];
        ++units;
    }
    out << "launched_units: " << units << "\nunits_by_owner:";
    if (byOwner.empty()) out << " -";
    for (const auto& [slot, count] : byOwner) out << " " << slot << "=" << count;
    out << "\n";
}

void EndRun() {
    // As the game's stop does: the threads' quit events are set.
    TheSimulationEvents().quit.Set();
    TheAiWorkerEvents().quit.Set();
}

void PrintQueueSummary(std::ostream& out) {
    const World& world = TheWorld();
    out << "queued_active: " << CountQueuedUnits(world, UnitQueueSet::kActive) << "\n"
        << "queued_reserve: " << CountQueuedUnits(world, UnitQueueSet::kReserve) << "\n"
        << "queued_incomplete: " << CountQueuedUnits(world, UnitQueueSet::kIncomplete) << "\n";
}

// The region's units in a queue set: its branch queues 0 to 3 and, for `withQueue5`, the missiles
// of queue 5 (facilities and spent records, such as a missile run merged into its stock, are not
// counted).
std::int32_t CountRegionUnits(World& world, UnitQueueSet set, int slot, bool withQueue5) {
    std::int32_t count = 0;
    for (int queue : {0, 1, 2, 3, 5}) {
        if (queue == 5 && !withQueue5) continue;
        const UnitQueueEntry* block = QueueBlock(world, set, slot, queue);
        const std::uint32_t entries = QueueBlockCount(block);
        for (std::uint32_t i = 1; i < entries; ++i) {
            const Unit* unit = block[i].unit.get();
            count += unit && !(unit->unitFlags & (kUnitFacility | kUnitDestroyed));
        }
    }
    return count;
}

namespace {

// "events_fired: <n> of <events>: <ids>": the scenario events whose last run took effect (or whose
// condition held), in list order; "-" for none.
void PrintScenarioEventSummary(const World& world, std::ostream& out) {
    std::string fired;
    int count = 0;
    for (const ScenarioEventNode* node : world.scenarioEvents) {
        const ScenarioEvent* event = node->event.get();
        if (!event || !event->HasFired()) continue;
        if (count++ != 0) fired += ",";
        fired += std::to_string(event->eventId);
    }
    out << "events_fired: " << count << " of " << world.scenarioEvents.Count() << ": "
        << (fired.empty() ? "-" : fired) << "\n";
}

}  // namespace

void PrintDayCpuSeconds(std::ostream& out) {
    out << "day_cpu_s:";
    for (std::size_t day = 0; day < g_dayCpuSeconds.size(); ++day) {
        char figure[32];
        std::snprintf(figure, sizeof figure, " %zu=%.3f", day + 1, g_dayCpuSeconds[day]);
        out << figure;
    }
    out << (g_dayCpuSeconds.empty() ? " -\n" : "\n");
}

void PrintRunSummary(std::ostream& out) {
    World& world = TheWorld();
    out << "date: " << FormatDate(world.simulation.currentDate) << "\n";
    out << "hexes_changed_owner: " << g_hexOwnerChanges << "\n";
    out << "units_destroyed: " << g_unitsDestroyedInAction << "\n";
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || (region->regionType != kRegionHuman && region->regionType != kRegionComputer)) continue;
        const RegionState& state = region->confirmedState;
        char figures[224];
        std::snprintf(figures, sizeof figures, "treasury=%.0f gdp=%.0f population=%.0f tax=%.4f defcon=%d approval=%.3f",
                      double(region->treasury), double(region->gdp), double(region->refpopulation),
                      double(GetOverallTaxRate(*region, true)), int(state.defcon), double(region->civapproval));
        out << "region " << slot << " " << RegionName(*region) << ": " << figures
            << " allies=" << SlotList(state.alliedSet) << " war=" << SlotList(state.atWarSet)
            << " treaties=" << CountTreaties(*region)
            << " units_active=" << CountRegionUnits(world, UnitQueueSet::kActive, slot, false)
            << " units_reserve=" << CountRegionUnits(world, UnitQueueSet::kReserve, slot, true)
            << " units_in_production=" << CountRegionUnits(world, UnitQueueSet::kIncomplete, slot, true) << "\n";
    }
    // The minute updates of the last day, and the units with somewhere to go, by category.
    std::int64_t heading[4] = {};
    for (const Unit* unit : world.units) {
        if ((unit->unitFlags & (kUnitFacility | kUnitDestroyed)) || unit->IsPostedHere()) continue;
        if (unit->queueIndex < 4 && unit->confirmedOrder.destination.Packed() != 0) ++heading[unit->queueIndex];
    }
    const auto byCategory = [&out](const char* key, const std::int64_t (&counts)[4]) {
        out << key << ": army=" << counts[0] << " air=" << counts[1] << " navy=" << counts[2]
            << " submarine=" << counts[3] << "\n";
    };
    byCategory("minute_updates_last_day", TheCountingUnitUpdates().byCategory);
    byCategory("units_with_destination", heading);
    // Each region's live units by category and its hexes (one pass over each), and the hexes units
    // captured.
    std::int64_t live[kRegionSlots][4] = {};
    for (const Unit* unit : world.units)
        if (unit->queueIndex < 4 && unit->classId != 0 && !unit->IsPostedHere() &&
            !(unit->unitFlags & (kUnitFacility | kUnitDestroyed)) && IsActive(*unit))
            ++live[unit->ownerSlot][unit->queueIndex];
    std::int64_t ownedHexes[kRegionSlots] = {};
    for (std::int32_t i = 0; i < world.HexCount(); ++i) ++ownedHexes[world.hexes[i].ownerSlot];
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || !region->IsLive()) continue;
        out << "forces " << slot << ": army=" << live[slot][0] << " air=" << live[slot][1]
            << " navy=" << live[slot][2] << " submarine=" << live[slot][3] << " owned_hexes=" << ownedHexes[slot]
            << "\n";
    }
    out << "hexes_captured: " << TheCountingArrivals().hexesCaptured << "\n";
    // What the units did over the run.
    const UnitActivityCounts& did = world.unitActivity;
    out << "units_moved_in_and_out: unloaded=" << did.unitsUnloaded << " entered_reserve=" << did.unitsEnteredReserve
        << " lost_stranded=" << did.unitsLostStranded << " trespassers_ordered_out=" << did.trespassersOrderedOut
        << "\n";
    out << "missions: missiles_spent=" << did.missilesSpent << " aircraft_attacks=" << did.aircraftAttacks
        << " aircraft_landed=" << did.aircraftLanded << "\n";
    out << "engagements: nearby=" << did.attacksNearby << " mission_hex=" << did.attacksMissionHex
        << " contact_hex=" << did.attacksContactHex << " wide_area_targets=" << did.wideAreaTargetsFound
        << " missiles_launched_on_orders=" << did.missilesLaunchedOnOrders
        << " missiles_intercepted=" << did.missilesIntercepted << " convoy_raids=" << did.convoyRaids << "\n";
    char reinforced[32];
    std::snprintf(reinforced, sizeof reinforced, "%.2f", did.strengthReinforced);
    out << "logistics: missiles_loaded=" << did.missilesLoaded << " units_resupplied=" << did.unitsResupplied
        << " strength_reinforced=" << reinforced << " automatic_moves=" << did.automaticMoves
        << " support_events=" << did.supportEventsPosted << " owner_changes=" << did.ownerChanges
        << " units_disbanded=" << did.unitsDisbanded << " units_built=" << did.unitsBuilt << "\n";
    out << "stacks: dispersed=" << did.unitsDispersed << " merged=" << did.unitsMerged << " split=" << did.unitsSplit
        << " defected=" << did.unitsDefected << " disbanded_idle=" << did.unitsDisbandedIdle << "\n";
    out << "covert: started=" << did.covertStarted << " caught=" << did.covertCaught
        << " succeeded=" << did.covertSucceeded << "\n";
    out << "transport: by_air=" << did.unitsCarriedByAir << " by_sea=" << did.unitsCarriedBySea
        << " ships_made=" << did.transportShipsMade << "\n";
    // The facilities' fighting: attacks by each region's facilities and the facilities that end
    // the run holding a target of a long-range search.
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || !region->IsLive()) continue;
        std::int64_t holding = 0;
        for (const Unit* unit : world.units)
            if (unit->ownerSlot == slot && (unit->unitFlags & kUnitFacility) && unit->classId != 0 &&
                !(unit->unitFlags & kUnitDestroyed) && !unit->IsPostedHere() &&
                !unit->confirmedOrder.missionParameter.IsNone())
                ++holding;
        out << "facilities " << slot << ": attacks_adjacent=" << did.facilityAttacksAdjacent[slot]
            << " attacks_on_held_target=" << did.facilityAttacksHeld[slot] << " holding_target=" << holding << "\n";
    }
    // The special queues: launchers filled from stocks, stores shared, cargo put ashore, missiles
    // launched from carriers, reserve units brought back and called up, missiles given out by stocks.
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || !region->IsLive()) continue;
        const UnitActivityCounts::SpecialQueues& q = did.specialQueues[slot];
        char stores[32];
        std::snprintf(stores, sizeof stores, "%.2f", q.storesHandedOut);
        out << "special_queues " << slot << ": launcher_missiles=" << q.launcherMissilesLoaded
            << " stores_handed_out=" << stores << " put_ashore=" << q.unitsPutAshore
            << " carried_missile_launches=" << q.carriedMissilesLaunched << " reserve_replenished=" << q.reserveReplenished
            << " reserve_ready=" << q.reserveReportedReady << " reserve_activated=" << q.reserveActivated
            << " stock_missiles_out=" << q.stockMissilesHandedOut << "\n";
    }
    // What each region sees of the others' units at the end: the live units of other regions whose
    // spotted-by set holds it (facilities, seen by all, left out).
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || !region->IsLive()) continue;
        std::int64_t foreign = 0;
        for (const Unit* unit : world.units)
            if (unit->ownerSlot != slot && unit->classId != 0 && !unit->IsPostedHere() &&
                !(unit->unitFlags & (kUnitFacility | kUnitDestroyed)) && unit->spottedBy.Has(slot))
                ++foreign;
        out << "spotted " << slot << ": foreign_units=" << foreign << "\n";
    }
    const OfferTally& offers = TheOfferTally();
    for (std::int32_t slot = 0; slot <= last; ++slot) {
        const auto count = [slot](const std::map<int, std::int64_t>& m) {
            const auto found = m.find(slot);
            return found == m.end() ? std::int64_t(0) : found->second;
        };
        const std::int64_t figures[4] = {count(offers.sent), count(offers.received), count(offers.executed),
                                         count(offers.refused)};
        if (!figures[0] && !figures[1] && !figures[2] && !figures[3]) continue;
        out << "offers " << slot << ": sent=" << figures[0] << " received=" << figures[1]
            << " executed=" << figures[2] << " refused=" << figures[3] << "\n";
    }
    const FacilityTally& tally = TheFacilityTally();
    out << "facilities_completed: " << tally.completed << "\n"
        << "facilities_completed_by_computers: " << tally.completedByComputers << "\n"
        << "facilities_stood_down: " << tally.stoodDown << "\n"
        << "facilities_removed: " << tally.removed << "\n"
        << "links_built: " << tally.linksBuilt << "\n"
        << "links_removed: " << tally.linksRemoved << "\n";
    PrintScenarioEventSummary(world, out);
}

void PrintNews(const std::set<std::uint32_t>& missingTemplates, std::ostream& out) {
    World& world = TheWorld();
    if (const Region* local = world.localRegion) {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
        for (const NewsItem* item : world.regionNews[local->slotIndex])
            out << "news: " << FormatDate(item->date) << " " << item->templateId << " " << StrGet(item->shortText) << "\n";
    }
    out << "missing-news-templates:";
    for (std::uint32_t id : missingTemplates) out << " " << id;
    out << "\n";
}

namespace {

// The game log of a run, written to a temporary file of our own and copied to the runner's output
// when the run ends; the file goes with the object.
class GameLogCopy {
public:
    bool Open() {
        std::string pattern = (fs::temp_directory_path() / "vantorel-sim-log-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) return false;
        close(fd);
        path_ = pattern;
        return OpenLog(path_.c_str(), LogOpenMode::kTruncate);
    }
    void CopyTo(std::ostream& out) {
        CloseLog();
        std::ifstream in(path_, std::ios::binary);
        out << in.rdbuf();
    }
    ~GameLogCopy() {
        if (path_.empty()) return;
        CloseLog();
        std::error_code ec;
        fs::remove(path_, ec);
    }

private:
    std::string path_;
};

// Posts news as the game does, and notes the template ids that the data set lacks and the offers.
class MissingTemplateRecorder final : public NewsServices {
public:
    void PostNews(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, const char* text,
                  std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint8_t extra,
                  std::uint32_t allowNonLocal, std::uint32_t eventId, std::uint32_t allowDuringSetup) override {
        Note(templateId);
        NoteOffer(recipient, templateId, subjectSlot, text, p1);
        NewsServices::PostNews(recipient, subjectSlot, templateId, text, p1, p2, p3, p4, extra, allowNonLocal, eventId,
                               allowDuringSetup);
    }
    void CreateNewsItem(Region& recipient, std::uint32_t checkLocal, std::uint32_t templateId, std::uint32_t sender,
                        const char* text, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
                        std::uint32_t bonus, std::uint8_t extra, std::uint32_t eventId) override {
        Note(templateId);
        NoteOffer(recipient, templateId, sender, text, p1);
        NewsServices::CreateNewsItem(recipient, checkLocal, templateId, sender, text, p1, p2, p3, p4, bonus, extra,
                                     eventId);
    }
    std::set<std::uint32_t> Missing() {
        std::lock_guard<std::mutex> guard(lock_);
        return missing_;
    }

private:
    void NoteOffer(const Region& recipient, std::uint32_t templateId, std::uint32_t sender, const char* text,
                   std::uint32_t p1) {
        std::lock_guard<std::mutex> guard(lock_);
        TheOfferTally().Note(recipient, templateId, sender, text, p1);
    }
    void Note(std::uint32_t templateId) {
        const World& world = TheWorld();
        if (templateId == 0) return;
        const bool present = world.newsTemplates && templateId < kNewsTemplateCount && world.newsTemplates[templateId];
        if (present) return;
        std::lock_guard<std::mutex> guard(lock_);
        missing_.insert(templateId);
    }
    std::mutex lock_;
    std::set<std::uint32_t> missing_;
};

// The scenario names a file of the scenario folder and nothing else.
int CheckScenarioName(const std::string& scenario, const fs::path& data, std::ostream& err) {
    if (!IsPlainFileName(scenario)) {
        err << "vantorel-sim: the scenario must be a plain file name: " << scenario << "\n";
        return kExitUsage;
    }
    const InterfaceState& ui = TheInterface();
    const char* folder = ScenarioFolder(ui.gameMode, ui.scenarioFamily);
    const std::string gamePath = std::string(folder) + scenario + ".Scenario";
    if (!ResolveGamePath(data, gamePath)) {
        err << "vantorel-sim: no scenario \"" << scenario << "\" in " << DisplayPath(data, folder) << "\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

// What the load refused, as ": <file>: <why>" for the end of a message; the map's refusal
// first when `mapFirst`. Empty when nothing was refused.
std::string RefusedFileDetail(bool mapFirst) {
    const std::vector<RefusedFile> refused = RefusedFiles();
    if (refused.empty()) return {};
    const RefusedFile* chosen = &refused.front();
    if (mapFirst) {
        const auto map = std::find_if(refused.begin(), refused.end(), [](const RefusedFile& file) {
            std::string extension = fs::path(file.path).extension().string();
            for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
            return extension == ".MAPX";
        });
        if (map != refused.end()) chosen = &*map;
    }
    std::string detail = ": " + chosen->path + ": " + chosen->reason;
    if (const std::size_t more = RefusedFileCount() - 1) detail += " (and " + std::to_string(more) + " more)";
    return detail;
}

// A game runs only from files loaded whole: a scenario that leaves no map, or any file of the
// load that was there but refused (a data file, an included file, the map), is refused as the
// launch refuses it.
// Posts the order of --mission for the first unit of the class on the hex, in its owner's name
// (command 0x164: no partner, option 6 unchanged, no mission count). False when the hex holds no
// such unit.
bool GiveMission(World& world, const RunnerArguments& a, std::ostream& out, std::ostream& err) {
    const std::int32_t (&from)[2] = a.missionFrom;
    const Hex* hex = HexAt(world, from[0], from[1]);
    Unit* unit = hex ? FirstUnitOnHex(world, *hex) : nullptr;
    while (unit && (unit->classId != a.missionClass || (unit->unitFlags & (kUnitFacility | kUnitDestroyed)) ||
                    !IsActive(*unit) || IsCarried(*unit)))
        unit = NextUnitOnHex(*unit);
    if (!unit) {
        err << "vantorel-sim: no unit of class " << a.missionClass << " at " << from[0] << "," << from[1]
            << " to take the mission\n";
        return false;
    }
    GameCommand* command = NewRecord<GameCommand>(CMD_SET_UNIT_MISSION, unit->ownerSlot);
    command->args[0] = unit->unitId;
    command->args[1] = a.missionOrder;
    command->args[3] = 0xFF;  // option 6 unchanged, mission count 0
    command->position = HexCoord(std::uint16_t(a.missionTo[0]), std::uint16_t(a.missionTo[1])).Packed();
    GameCommand::Post(command);
    out << "mission: order " << a.missionOrder << " for the class " << a.missionClass << " unit at " << from[0]
        << "," << from[1] << " toward " << a.missionTo[0] << "," << a.missionTo[1] << "\n";
    return true;
}

int CheckLoadedWhole(const World& world, const std::string& what, std::ostream& err) {
    if (!world.hexes) {
        const std::string detail = RefusedFileDetail(true);
        err << "vantorel-sim: " << what << " leaves no map" << (detail.empty() ? ": it names no map file" : detail)
            << "\n";
        return kExitFailure;
    }
    if (RefusedFileCount() != 0) {
        err << "vantorel-sim: " << what << " was not loaded whole" << RefusedFileDetail(false) << "\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

// ---- Screens without a display ----

bool ReadInputScript(const fs::path& file, std::vector<ScriptStep>& steps, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        err << "vantorel-sim: no input script at " << file.string() << "\n";
        return false;
    }
    std::string why;
    if (ReadInputScriptFile(file, steps, why)) return true;
    err << "vantorel-sim: " << file.string() << ": " << why << "\n";
    return false;
}

MapRenderRequest MapViewOf(const RunnerArguments& a) {
    MapRenderRequest request;
    request.width = a.viewWidth;
    request.height = a.viewHeight;
    request.atGiven = a.atGiven;
    request.at[0] = a.at[0];
    request.at[1] = a.at[1];
    request.zoom = a.zoom;
    request.options = a.optionsFile;
    request.selectGiven = a.selectGiven;
    request.select[0] = a.select[0];
    request.select[1] = a.select[1];
    request.minimap = a.minimap;
    return request;
}

// A render's frames at least: the meshes a game's first frame asks for are drawn from the second.
constexpr std::int32_t kFramesBeforeRender = 2;

// The script played on a screen run, then the last frame written when --render asks for it.
int PlayOnScreens(ScreenRun& run, const RunnerArguments& a, const std::vector<ScriptStep>& script, std::ostream& out,
                  std::ostream& err) {
    std::string error;
    if (!a.input.empty()) {
        if (!run.PlayScript(script, a.shotFolder, error)) {
            err << "vantorel-sim: " << a.input.string() << ": " << error << "\n";
            return kExitFailure;
        }
        out << "input: " << script.size() << " steps, " << run.FramesDrawn() << " frames\n";
    }
    if (!a.render.empty()) {
        // Two frames at least, so that a render without a script shows the screens entered with
        // what they draw: the first frame brings the meshes in, which the second draws.
        while (run.FramesDrawn() < kFramesBeforeRender) run.DrawFrame();
        if (!run.WriteShot(a.render, error)) {
            err << "vantorel-sim: " << error << "\n";
            return kExitFailure;
        }
        out << "render: " << a.render.string() << " " << a.viewWidth << " x " << a.viewHeight << "\n";
    }
    if (!a.texts.empty()) {
        if (!run.WriteTexts(a.texts, error)) {
            err << "vantorel-sim: " << error << "\n";
            return kExitFailure;
        }
        out << "texts: " << a.texts.string() << "\n";
    }
    return kExitSuccess;
}

// The start-up of a run that shows screens: the floating-point mode and the options' defaults (the
// runner starts as with "resetoptions"); the screen run reads the fonts and the tables with
// start-up's own steps when it takes the display.
void StartForScreens() {
    SetGameFloatingPointMode();
    TheOptions().SetDefaults();
}

// What the program's start does before its first screen, without its display: as above, and the
// language's word lists and interface tables read.
void StartAsTheProgramStarts() {
    StartForScreens();
    ReadLocalizedTables();
}

// --menu: no game; the program's start into the main menu, then the script and the render.
int RunAtMainMenu(const RunnerArguments& a, const std::vector<ScriptStep>& script, std::ostream& out,
                  std::ostream& err) {
    StartForScreens();
    ScreenRun run(a.viewWidth, a.viewHeight);
    if (!run) {
        err << "vantorel-sim: " << run.Error() << "\n";
        return kExitFailure;
    }
    run.SetLauncher(LaunchScriptGame);
    run.SetSavedGameLauncher(LaunchScriptSavedGame);
    run.SetDayRunner(RunScriptDays);
    run.EnterMainMenu();
    // The program's own refusal when a font picture or a main-menu layout cannot be used.
    if (const std::string refused = CheckInterfaceFiles(); !refused.empty()) {
        err << "vantorel-sim: cannot start: " << refused << "\n";
        return kExitFailure;
    }
    const int code = PlayOnScreens(run, a, script, out, err);
    TheOptions().SetDefaults();
    return code;
}

// --mapedit: the program's start into the map editor, then the script and the render.
int RunInMapEditor(const RunnerArguments& a, const std::vector<ScriptStep>& script, std::ostream& out,
                   std::ostream& err) {
    StartForScreens();
    const MapEditorRunScope editorRun;
    int code = kExitSuccess;
    {
        ScreenRun run(a.viewWidth, a.viewHeight);
        if (!run) {
            err << "vantorel-sim: " << run.Error() << "\n";
            return kExitFailure;
        }
        const MapRenderRequest view = MapViewOf(a);
        run.EnterMapEditor(view);
        std::string error;
        if (a.selectGiven && !SelectedHexOnMap(view, error)) {
            err << "vantorel-sim: " << error << "\n";
            return kExitFailure;
        }
        // The screens show the hex selected, as after a click on the map.
        if (a.selectGiven) RequestScreenRefresh();
        code = PlayOnScreens(run, a, script, out, err);
    }
    TheOptions().SetDefaults();
    return code;
}

// --input or --render with a game: the game's screens entered over the game launched and played
// so far.
int PlayInGame(const RunnerArguments& a, const std::vector<ScriptStep>& script, std::ostream& out, std::ostream& err) {
    const MapRenderRequest view = MapViewOf(a);
    std::string error;
    if (!SelectedHexOnMap(view, error)) {
        err << "vantorel-sim: " << error << "\n";
        return kExitFailure;
    }
    int code = kExitSuccess;
    {
        ScreenRun run(a.viewWidth, a.viewHeight);
        if (!run) {
            err << "vantorel-sim: " << run.Error() << "\n";
            return kExitFailure;
        }
        run.SetSavedGameLauncher(LaunchScriptSavedGame);
        run.SetDayRunner(RunScriptDays);
        run.EnterGame(view);
        if (a.minimap && !run.OpenMinimap(error)) {
            err << "vantorel-sim: " << error << "\n";
            code = kExitFailure;
        } else if (!run.OpenLayouts(a.layouts, error)) {
            err << "vantorel-sim: " << error << "\n";
            code = kExitFailure;
        } else {
            code = PlayOnScreens(run, a, script, out, err);
        }
    }
    TheOptions().SetDefaults();
    return code;
}

}  // namespace

bool RunScriptDays(std::int32_t days, std::string& error) {
    const std::int32_t stopped = RunWholeDays(days);
    // A closed window (a posted WM_CLOSE among them) stops the game's threads: the days cannot run.
    if (stopped == kSimExitAfterMinute) error = "the game was closed (its window asked to close) before the days ran";
    else if (stopped != 0) error = "the simulation stopped with code " + std::to_string(stopped);
    return stopped == 0;
}

bool LaunchScriptGame(std::string& error) {
    const LaunchOutcome launched = LaunchLobbyChoice({});
    if (!launched.ok) error = "the lobby's game " + launched.error;
    return launched.ok;
}

bool LaunchScriptSavedGame(const std::string& name, std::string& error) {
    const std::optional<fs::path> folder = SaveFolder();
    if (!folder || !IsPlainFileName(name.c_str())) {
        error = "the saved game \"" + name + "\" is not one of the save folder";
        return false;
    }
    const LaunchOutcome launched = LaunchSavedGame(*folder / (name + kSavedGameExtension));
    if (!launched.ok) error = "the saved game " + launched.error;
    return launched.ok;
}

namespace {

// The map editor of a runner run has no threads of its own: the script's frames play the editor
// on this thread, and the editor's writes into the World find the simulation-step lock free.
class NoEditorThreads final : public GameThreadStarter {
public:
    bool StartSimulationThread() override { return true; }
    void StartImageryLoader() override {}
    void StartRegionWorker(std::uint32_t) override {}
    void StopAll() override {}
};

}  // namespace

struct MapEditorRunScope::Parts {
    NoEditorThreads threads;
    ScopedGameThreadStarter useThreads{threads};
};

MapEditorRunScope::MapEditorRunScope() : parts_(std::make_unique<Parts>()) {}

MapEditorRunScope::~MapEditorRunScope() = default;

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
    // As a saved game or a script, the options file is taken from the current folder; one that is
    // not there stops the run before anything starts, rather than leaving the defaults in place.
    if (!a.optionsFile.empty() && !fs::is_regular_file(a.optionsFile, ec)) {
        err << "vantorel-sim: no options file at " << a.optionsFile.string() << "\n";
        return kExitFailure;
    }
    std::vector<ScriptStep> script;
    if (!a.input.empty() && !ReadInputScript(a.input, script, err)) return kExitFailure;
    if (a.menu) {
        ScopedDataRoot root(data);
        return RunAtMainMenu(a, script, out, err);
    }
    if (a.mapEdit) {
        ScopedDataRoot root(data);
        return RunInMapEditor(a, script, out, err);
    }
    if (!a.render.empty() && a.scenario.empty() && a.load.empty()) {
        ScopedDataRoot root(data);
        std::string error;
        if (!RenderLayoutsToPng(a.layouts, a.viewWidth, a.viewHeight, a.render, error)) {
            err << "vantorel-sim: " << error << "\n";
            return kExitFailure;
        }
        out << "render: " << a.render.string() << " " << a.viewWidth << " x " << a.viewHeight << "\n";
        return kExitSuccess;
    }
    const bool continuing = !a.load.empty();
    std::optional<NetworkRunScope> networkRun;  // ends after everything of the run that may use the session
    if (continuing) {
        if (!fs::is_regular_file(a.load, ec)) {
            err << "vantorel-sim: no saved game at " << a.load.string() << "\n";
            return kExitFailure;
        }
    } else if (const int code = CheckScenarioName(a.scenario, data, err); code != kExitSuccess) {
        return code;
    }

    SetGameFloatingPointMode();
    MissingTemplateRecorder newsRecorder;
    ScopedNewsServices useNewsRecorder(newsRecorder);
    GameLogCopy gameLog;
    if (a.economyReport) {
        if (!gameLog.Open()) {
            err << "vantorel-sim: no temporary file for the game log\n";
            return kExitFailure;
        }
        SetEconomyReportSwitch(true);
    }
    ClearRefusedFiles();
    ScopedDataRoot root(data);
    StartAsTheProgramStarts();
    World& world = TheWorld();
    world.Reset();
    LaunchOutcome launch;
    if (continuing) {
        const std::string what = "the saved game " + a.load.string();
        launch = LaunchSavedGame(a.load);
        if (!launch.ok) {
            err << "vantorel-sim: " << what << " " << launch.error << RefusedFileDetail(false) << "\n";
            return kExitFailure;
        }
        if (const int code = CheckLoadedWhole(world, what, err); code != kExitSuccess) return code;
        if (a.summary) PrintSummary(SummarizeLoad(), world.simulation.scenarioName, out);
        else out << "vantorel-sim: launched saved game " << a.load.string() << "\n";
    } else {
        const std::string what = "the scenario \"" + a.scenario + "\"";
        // The lobby's look at the scenario: a broken one is refused before the launch.
        {
            if (!ChooseScenario(world, a.scenario, a.seed)) {
                err << "vantorel-sim: " << what << " could not be read" << RefusedFileDetail(false) << "\n";
                return kExitFailure;
            }
            if (const int code = CheckLoadedWhole(world, what, err); code != kExitSuccess) return code;
            if (a.summary) PrintSummary(SummarizeLoad(), a.scenario, out);
        }
        std::uint32_t seed = a.seed;
        if (a.hosting || a.joining) {
            networkRun.emplace();
            const fs::path prepared = a.cacheFolder / (std::string(kPreparedGamePrefix) + a.scenario + kSavedGameExtension);
            if (!fs::is_regular_file(prepared, ec)) {
                err << "vantorel-sim: a network game needs the prepared game " << prepared.string()
                    << " (a run without --host or --join builds it)\n";
                return kExitFailure;
            }
            const bool met = a.hosting ? MeetAsHost(a, out, err) : MeetAsJoiner(a, seed, out, err);
            if (!met) return kExitFailure;
        }
        launch = LaunchScenario(a.scenario, seed, a.cacheFolder);
        if (launch.ok && (a.hosting || a.joining) && !WaitForNetworkPlay(err)) return kExitFailure;
        if (!launch.ok) {
            err << "vantorel-sim: " << what << " " << launch.error << RefusedFileDetail(false) << "\n";
            return kExitFailure;
        }
        if (const int code = CheckLoadedWhole(world, what, err); code != kExitSuccess) return code;
        if (!a.summary) out << "vantorel-sim: launched scenario " << a.scenario << "\n";
    }
    if (a.summary) PrintLaunchSummary(launch, out);
    SetAiStepMinutes(a.ai ? a.aiStepMinutes : 0);
    SetAiThreads(a.aiThreads);
    if (a.runDays) {
        if (a.summary) PrintQueueSummary(out);
        const std::int32_t before = a.mission ? a.missionDay : a.days;
        std::int32_t code = RunWholeDays(before, a.summary);
        if (code == 0 && a.mission) {
            if (!GiveMission(world, a, out, err)) {
                EndRun();
                return kExitFailure;
            }
            code = RunWholeDays(a.days - before, a.summary);
        }
        if (code == kSimExitPeersGone) {
            ReportPeersGone(err);
            return kExitFailure;
        }
        if (code) {
            err << "vantorel-sim: the simulation stopped with code " << code << "\n";
            return kExitFailure;
        }
        if (a.summary) PrintRunSummary(out);
        if (a.summary && a.ai) PrintAiSummary(out);
        // Timings differ from run to run: they go to the error stream, so that the summary of a
        // run stays the same when the run is repeated.
        if (a.summary) PrintDayCpuSeconds(err);
    }
    // The script plays on the game reached, so that the hash and the save tell what it did; a
    // render without a script is the game's whole frame (map and screens) as the player sees it.
    if (!a.input.empty() || !a.render.empty()) {
        if (const int code = PlayInGame(a, script, out, err); code != kExitSuccess) {
            EndRun();
            return code;
        }
    }
    if (a.economyReport) {
        SetEconomyReportSwitch(false);
        gameLog.CopyTo(out);
    }
    if (a.news) PrintNews(newsRecorder.Missing(), out);
    if (a.hosting || a.joining) FinishNetworkRun();
    if (a.hash) out << "world-hash: " << FormatWorldHash(HashWorldState(world)) << "\n";
    if (!a.save.empty()) {
        if (WriteSavedGameFile(world, a.save, 0) != kResultOk) {
            err << "vantorel-sim: the game could not be saved to " << a.save.string() << "\n";
            return kExitFailure;
        }
        out << "vantorel-sim: saved the game to " << a.save.string() << "\n";
    }
    if (a.path && !PrintPathQuery(a.pathFrom, a.pathTo, a.pathClass, out, err)) {
        EndRun();
        return kExitFailure;
    }
    EndRun();
    return kExitSuccess;
}

}  // namespace vt::sim_tool
