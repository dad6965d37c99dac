#include "shell/startup.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

#include "gui/font.h"
#include "gui/hap_screen.h"
#include "platform/achievements.h"
#include "platform/display_device.h"
#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/settings_store.h"
#include "platform/tick_clock.h"
#include "platform/user_folders.h"
#include "platform/window_system.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/frame_pacing.h"
#include "shell/game_launch.h"
#include "shell/game_options.h"
#include "shell/interface_files.h"
#include "shell/shell_services.h"
#include "shell/steam_stats.h"
#include "shell/window_messages.h"
#include "shell/window_script.h"
#include "sim/daily_sequence.h"
#include "sim/random.h"
#include "sim/transport.h"
#include "world/data_schema.h"
#include "world/record_handlers.h"
#include "world/saved_game.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace fs = std::filesystem;

namespace {

using F = AppSettings::SettingFlag;

constexpr std::string_view kDataOption = "--data";
constexpr std::uint32_t kSplashFadeMs = 1500;
constexpr std::uint32_t kSplashHoldMs = 1000;
constexpr std::uint32_t kFullColourFormat = 21;
constexpr const char* kMapEditorScenario = "MapEditor";
constexpr std::uint32_t kMapEditorFamily = 2;
constexpr std::uint32_t kScenarioDirectiveFlags = 3;

// The script options of the game's command line: -script FILE (an input script played through
// the window, the program quitting at its end) and -shots DIR (the folder of its shots).
struct ScriptOptions {
    bool scriptGiven = false;
    std::string script;  // empty when -script came without a file
    bool shotsGiven = false;
    std::string shots;
};

std::vector<std::string>* g_trace = nullptr;
std::function<void(std::uint64_t)> g_onLoopPass;
std::uint64_t g_loopPasses = 0;
// Why start-up stopped when an interface file it needs is missing (empty otherwise).
std::string g_startRefusal;
ScriptOptions g_scriptOptions;
WindowScript* g_script = nullptr;  // the script the main loop plays, when one was given

ParsedArguments Refuse(std::string error) {
    ParsedArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

// The data folder as an absolute path, so that the settings name it whatever the next run's
// current folder is.
fs::path AbsoluteDataFolder(const fs::path& given) {
    std::error_code ec;
    fs::path folder = fs::absolute(given.empty() ? fs::path(".") : given, ec);
    if (ec) return given;
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();  // "data/"
    return folder;
}

// A folder as the game keeps it: with its closing separator, cut to fit.
void CopyFolder(char (&field)[kFolderChars], const fs::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') text += '/';
    std::snprintf(field, sizeof field, "%s", text.c_str());
}

void CreateFolder(const char* folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);  // a folder that cannot be made shows when it is used
}

// The game's own options from the words left: a word with a blank goes in double quotes.
std::string JoinCommandLine(const std::vector<std::string_view>& words) {
    std::string line;
    for (std::string_view word : words) {
        if (!line.empty()) line += ' ';
        // The reader's values end at these ('/' at a value's start reads as a comment), so such a
        // word goes whole in its quotes: a path stays one value.
        const bool quote = word.find_first_of(" \t,;=/") != std::string_view::npos && word.find('"') == std::string_view::npos;
        if (quote) line += '"';
        line += word;
        if (quote) line += '"';
    }
    return line;
}

// A value after an option; another option where the value would stand counts as none.
std::optional<std::string> ReadOptionValue(TextReader& reader) {
    if (reader.cursor && *reader.cursor == '-') return std::nullopt;
    std::optional<std::string> value = reader.ReadString(nullptr, true);
    if (value && value->empty()) return std::nullopt;
    return value;
}

template <std::size_t N>
void CopyCut(char (&field)[N], const std::string& text, std::size_t maxChars) {
    const std::size_t length = std::min(text.size(), std::min(maxChars, N - 1));
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace

void ReadLocalizedTables() {
    InitDataFiles();
    const std::string language = "Localize\\" + LanguageFolder() + "\\";
    struct Table {
        const char* folder;
        const char* name;
        const char* extension;
        int startSection;
        bool optional;  // a language may have no start texts
    };
    // The word lists' file has no header line: its reading starts in their section.
    const Table tables[] = {
        {language.c_str(), "Variables", ".INI", kSectionLocalize, false},
        {"INI\\", "Styles", ".CSV", 0, false},
        {"INI\\", "Hotkeys", ".CSV", 0, false},
        {"INI\\", "campaigns", ".CSV", 0, false},
        {language.c_str(), "LocalText-GUI", ".CSV", 0, false},
        {language.c_str(), "Tipofday", ".CSV", 0, false},
        {language.c_str(), "LocalText-START", ".CSV", 0, true},
    };
    for (const Table& t : tables) {
        TraceStartupStep(std::string("ReadTable ") + t.name + t.extension);
        // A missing file stops nothing here: it is named, and the screens go without its texts.
        SectionFile file(t.name, t.folder, t.extension, t.startSection, 0);
        const char* why = file.reader->openFailure;
        const bool absent = why && std::string_view(why) == PathErrorText(PathError::kNotFound);
        if (why && !(t.optional && absent)) ReportFileOnce(std::string(t.folder) + t.name + t.extension, why);
    }
}

namespace {

void PrepareTranslationCheck() {
    Application& app = TheApplication();
    char logName[kFolderChars];
    std::snprintf(logName, sizeof logName, "%s", (std::string(app.saveFolder) + "LOG-TRANS-CHECK.log").c_str());
    SetLogOn(true);
    SetLogName(logName);
    SetLogTruncateNext(true);
    if (TheWorld().interfaceTables.guiTranslations.Count() == 0) return;
    // Every layout file is loaded once; its load checks the GUI texts against the table.
    const PathResult folder = ResolveGamePath(DataRoot(), TheAppSettings().hapsDirectory);
    if (!folder) return;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path(), ec)) {
        if (entry.is_directory(ec)) continue;
        const std::string name = entry.path().filename().string();
        constexpr std::string_view kLayoutExtension = ".HAPX";
        if (name.size() <= kLayoutExtension.size()) continue;
        std::string extension = name.substr(name.size() - kLayoutExtension.size());
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (extension != kLayoutExtension) continue;
        TheShellServices().LoadHap(name.substr(0, name.size() - kLayoutExtension.size()).c_str());
    }
}

void HandGuiTablesToTheLoader() {
    Application& app = TheApplication();
    static GuiRecordTables tables;
    tables.styles = app.styleTable.get();
    tables.bitmaps = app.bitmapTable.get();
    tables.fontSlots = app.fontSlots;
    tables.layoutRegistry = &LayoutRegistryHead();
    SetGuiRecordTables(&tables);
}

// The window layer and the display device the run uses.
struct Platform {
    std::unique_ptr<WindowSystem> window;
    std::unique_ptr<DisplayDevice> device;
};

// Other threads post to the window's queue and wake the window thread through this.
std::atomic<WindowSystem*> g_wakeWindow{nullptr};
void WakeWindowThread() {
    if (WindowSystem* window = g_wakeWindow.load()) window->WakeFromOtherThread();
}

// One process runs one game, but tests run several: every run starts from the zero state.
void ResetRunState() {
    TheApplication() = Application{};
    GameUi& ui = TheGameUi();
    ui.commandLineSession = 0;
    ui.commandLineMapEdit = 0;
    ui.commandLineLayoutEditor = 0;
    ui.translationCheck = 0;
    ui.logOnRequested = 0;
    ui.activeRoot = nullptr;
    ui.timerRefreshDone = 0;
    Display& display = TheDisplay();
    display.fullScreen = 0;
    display.adapter = 0;
    display.presentParams = PresentParameters{};
    display.cursorRunEvent.Reset();
    display.cursorQuitEvent.Reset();
    TheSteamStats().Clear();
    ForgetReportedFiles();  // each run names what its data folder lacks
}

void LeaveRun() {
    // Fonts the GUI has not freed go with the run.
    Application& app = TheApplication();
    for (Font*& slot : app.fontSlots) {
        Font* font = slot;
        if (font == nullptr) continue;
        for (Font*& other : app.fontSlots) {
            if (other == font) other = nullptr;
        }
        delete font;
    }
    SetGuiRecordTables(nullptr);
    TheWindowMessages().SetWakeFunction(nullptr);
    g_wakeWindow.store(nullptr);
    TheDisplay().UseDevice(nullptr);
    TheApplication().window = nullptr;
}

// The script of -script read and checked, with the folder of its shots made; null with the reason.
std::unique_ptr<WindowScript> LoadScript(const ScriptOptions& options, std::string& error) {
    if (options.script.empty()) {
        error = options.scriptGiven ? "option -script needs a file" : "option -shots needs -script FILE";
        return nullptr;
    }
    if (options.shotsGiven && options.shots.empty()) {
        error = "option -shots needs a folder";
        return nullptr;
    }
    std::vector<ScriptStep> steps;
    std::string why;
    if (!ReadInputScriptFile(options.script, steps, why)) {
        error = options.script + ": " + why;
        return nullptr;
    }
    const fs::path folder = options.shotsGiven ? fs::path(options.shots) : fs::path(".");
    for (const ScriptStep& step : steps) {
        fs::path file;
        if ((step.action == ScriptAction::kShot || step.action == ScriptAction::kTexts) &&
            !ScriptOutputPath(folder, step.text, file, why)) {
            error = options.script + ": line " + std::to_string(step.line) + ": " + why;
            return nullptr;
        }
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "cannot make the shots folder " + folder.string();
        return nullptr;
    }
    return std::make_unique<WindowScript>(std::move(steps), folder);
}

}  // namespace

void SetSaveFolderFromOptions() {
    Application& app = TheApplication();
    const AppSettings& settings = TheAppSettings();
    switch (TheOptions().savegameloc) {
        case 1:
            // The player's own path, used as it is.
            std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s", settings.saveGamePath);
            break;
        case 2:
            std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s", (std::string(app.documentsFolder) + "SteamCloud/").c_str());
            CreateFolder(app.saveFolder);
            break;
        default:
            std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s", (std::string(app.documentsFolder) + "Savegame/").c_str());
            CreateFolder(app.saveFolder);
            break;
    }
    std::string folder = app.saveFolder;
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    SetSaveFolder(folder);
}

void TraceStartupStep(std::string_view step) {
    if (g_trace) g_trace->emplace_back(step);
}

ParsedArguments ParseProgramArguments(std::span<const std::string_view> args) {
    ParsedArguments parsed;
    std::vector<std::string_view> gameWords;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.arguments.helpRequested = true;
        } else if (arg == kDataOption || arg.starts_with("--data=")) {
            std::string_view value;
            if (arg == kDataOption) {
                if (i + 1 >= args.size()) return Refuse("option --data needs a folder");
                value = args[++i];
            } else {
                value = arg.substr(kDataOption.size() + 1);
            }
            if (value.empty()) return Refuse("option --data needs a folder");
            parsed.arguments.dataFolder = fs::path(value);
        } else if (arg.starts_with("--")) {
            return Refuse("unknown option: " + std::string(arg));
        } else {
            gameWords.push_back(arg);
        }
    }
    parsed.arguments.commandLine = JoinCommandLine(gameWords);
    parsed.ok = true;
    return parsed;
}

void PrintUsage(std::ostream& out) {
    out << "Usage: vantorel [--data DIR] [game options]\n"
           "  --data DIR          the game's data folder (default: the current folder)\n"
           "  --help              show this help and exit\n"
           "Game options:\n"
           "  -window             a 1024 x 768 window      -fullscreen   the whole screen\n"
           "  -mapedit            the map editor           -tcheck       check the GUI translations\n"
           "  -logon              the detailed game log\n"
           "  -script FILE        play the input script FILE through the window, then quit\n"
           "                      (exit 0; 1 with \"vantorel: FILE: line N: why\" when a step fails)\n"
           "  -shots DIR          the folder of the script's shots (default: the current folder)\n"
           "  -host NAME          host a network game      -client ADDRESS  join one\n"
           "  -player NAME        the player's name        -pw PASSWORD  the session password\n";
}

void ParseCommandLine(const char* commandLine) {
    TraceStartupStep("ParseCommandLine");
    g_scriptOptions = ScriptOptions{};
    if (commandLine == nullptr || commandLine[0] == '\0') return;
    TextReader reader;
    reader.OpenString(commandLine);
    NetStage& stage = TheNetStage();
    GameUi& ui = TheGameUi();
    AppSettings& settings = TheAppSettings();
    Application& app = TheApplication();

    if (reader.FindKey("-host", false, false, false)) {
        if (auto value = ReadOptionValue(reader)) CopyCut(stage.sessionName, *value, NetStage::kAddressChars);
        ui.commandLineSession = 1;
    }
    if (reader.FindKey("-client", false, false, false)) {
        if (auto value = ReadOptionValue(reader)) {
            CopyCut(stage.lastHostAddress, *value, NetStage::kAddressChars);
            CopyCut(stage.enumTarget, *value, NetStage::kAddressChars);
        }
        ui.commandLineSession = 2;
    }
    if (reader.FindKey("-player", false, false, false)) {
        if (auto value = ReadOptionValue(reader)) stage.SetPlayerName(value->c_str());
    }
    if (reader.FindKey("-port", false, false, false)) reader.ReadInt(0);        // no effect
    if (reader.FindKey("-maxplayers", false, false, false)) reader.ReadInt(0);  // no effect
    if (reader.FindKey("-pw", false, false, false)) {
        // Kept for the join's password check; never logged.
        const auto value = ReadOptionValue(reader);
        CopyCut(stage.password, value ? *value : std::string(), NetStage::kAddressChars);
    }
    std::snprintf(app.layoutFolder, sizeof app.layoutFolder, "%s", settings.hapsDirectory);
    if (reader.FindKey("-haps", false, false, false)) {
        const auto value = ReadOptionValue(reader);
        std::snprintf(app.layoutFolder, sizeof app.layoutFolder, "%s\\", value ? value->c_str() : "HAPS\\");
        app.layoutFolderGiven = true;
    }
    if (reader.FindKey("-layouteditor", false, false, false)) ui.commandLineLayoutEditor = 1;
    if (reader.FindKey("-mapedit", false, false, false)) ui.commandLineMapEdit = 1;
    if (reader.FindKey("-tcheck", false, false, false)) ui.translationCheck = 1;
    if (reader.FindKey("-logon", false, false, false)) ui.logOnRequested = 1;
    if (reader.FindKey("-script", false, false, false)) {
        g_scriptOptions.scriptGiven = true;
        if (auto value = ReadOptionValue(reader)) g_scriptOptions.script = *value;
    }
    if (reader.FindKey("-shots", false, false, false)) {
        g_scriptOptions.shotsGiven = true;
        if (auto value = ReadOptionValue(reader)) g_scriptOptions.shots = *value;
    }
    if (reader.FindKey("-window", false, false, false)) {
        settings.SetFlag(F::UseWindowed, true);
        settings.Gamerezx = 1024;
        settings.Gamerezy = 768;
    }
    // Looked up last, so it wins over -window.
    if (reader.FindKey("-fullscreen", false, false, false)) {
        settings.SetFlag(F::UseWindowed, false);
        settings.Gamerezx = 0;
        settings.Gamerezy = 0;
    }
}

void LoadFontList() {
    TraceStartupStep("LoadFontList");
    InitDataFiles();
    Application& app = TheApplication();
    for (Font*& slot : app.fontSlots) slot = nullptr;
    const std::string folder = "Localize\\" + LanguageFolder() + "\\FONTS\\";
    { SectionFile fonts("FONTINFO", folder.c_str(), ".FONT", 0, 0); }  // a missing file leaves every slot empty
    TheShellServices().RecreateFontBuffers();
}

std::int32_t StartApplication() {
    TraceStartupStep("StartApplication");
    Application& app = TheApplication();
    AppSettings& settings = TheAppSettings();
    ShellServices& services = TheShellServices();

    app.phase = 0;
    TraceStartupStep("1 phase 0");
    SetGameFloatingPointMode();
    TraceStartupStep("2 floating-point mode");
    TraceStartupStep("3 timer period");       // our sleeps need no finer timer
    ProcessRandom().Seed(TickCountMs());
    TraceStartupStep("4 runtime random seeded");
    TraceStartupStep("5 system version");     // a constant above 50 on Linux
    TraceStartupStep("6 accessibility keys"); // nothing to switch off
    SetLanguageFolder(settings.languageFile);
    TraceStartupStep("7 data root");
    if (std::optional<fs::path> documents = EnsureUserFolder(UserFolder::kDocuments)) {
        CopyFolder(app.documentsFolder, *documents);
    }
    TraceStartupStep("8 documents folder");
    TraceStartupStep("9 Display::Create");
    if (Failed(TheDisplay().Create(settings.Has(F::UseWindowed) ? 0 : 1))) return kResultFail;
    app.deviceCursor = settings.Has(F::UseHWCursor) ? 0 : 1;
    TraceStartupStep("10 device cursor");
    if (!settings.Has(F::Nosoundinit)) services.InitSound();
    TraceStartupStep("11 sound");
    HandGuiTablesToTheLoader();
    LoadFontList();
    // Without its fonts or its main menu the game would show empty boxes: it stops, naming the file.
    if (g_startRefusal = CheckInterfaceFiles(); !g_startRefusal.empty()) return kResultFail;
    TraceStartupStep("12 fonts");
    TheWorld().InitLocks();
    TraceStartupStep("13 World::InitLocks");
    services.InitNetStage(true);
    TraceStartupStep("14 NetStage::Init");
    TheSteamStats().Init();
    TraceStartupStep("15 SteamStats::Init");
    if (settings.Has(F::resetoptions)) {
        TheOptions().SetDefaults();
    } else {
        TheOptions().Load(settings.optionsFile);
    }
    TraceStartupStep("16 options");
    ReadLocalizedTables();
    TraceStartupStep("17 tables");
    SetSaveFolderFromOptions();
    TraceStartupStep("18 save folder");
    ApplySoundSettings();
    TraceStartupStep("19 sound settings");
    TraceStartupStep("20 session notification");  // session switches arrive as messages of their own
    if (TheGameUi().logOnRequested) {
        TheOptions().miscFlags |= Options::MiscFlag::outlogdef;
        TheOptions().cheatFlags |= Options::CheatFlag::detailedLog;
    }
    TraceStartupStep("21 log requested");
    if (TheGameUi().translationCheck) PrepareTranslationCheck();
    TraceStartupStep("22 translation check");
    TraceStartupStep("23 started");
    return kResultOk;
}

std::int32_t ShowSplashScreens() {
    TraceStartupStep("ShowSplashScreens");
    Application& app = TheApplication();
    ShellServices& services = TheShellServices();
    TheDisplay().ClearToBlack();
    TheDisplay().Present();
    const bool fullColour = TheAppSettings().Has(F::Loadingbitshires);
    Texture* first = services.LoadSplashImage("GRAPHICS\\PUBSPLASH.PNG", fullColour);
    if (first) {
        services.RunFade(1, first, nullptr, kSplashFadeMs);
        app.quitRequested = 0;  // a key during the first picture does not skip the rest
    }
    Texture* second = services.LoadSplashImage("GRAPHICS\\SPLASH.PNG", fullColour);
    services.RunFade(first ? 2 : 1, second, first, kSplashFadeMs);  // runs its time even without a picture
    app.PumpMessagesFor(kSplashHoldMs);
    services.DestroyImage(first);
    Texture* third = services.LoadSplashImage("GRAPHICS\\SPLASHBOX.PNG", fullColour);
    if (third) services.RunFade(2, third, second, kSplashFadeMs);
    services.DestroyImage(third);
    services.DestroyImage(second);
    return kResultOk;
}

std::int32_t PlayIntroMusic() {
    TraceStartupStep("PlayIntroMusic");
    TheShellServices().PlayIntroStream();
    return kResultOk;
}

void EnterMainMenu() {
    TraceStartupStep("EnterMainMenu");
    Application& app = TheApplication();
    GameUi& ui = TheGameUi();
    ShellServices& services = TheShellServices();
    SetGameUiMode(kGameUiMenus);
    services.LoadHapCache();
    services.ShowMainMenu();
    if (app.window) app.window->SetTimer(kInterfaceTimerId, kInterfaceTimerMs);
    ui.activeRoot = nullptr;
    app.DrainMessages();
    ui.activeRoot = ui.backdropLayer1;
    app.phase = 3;
    if (ui.commandLineSession) services.JoinOrHostFromCommandLine();
}

void StartMapEditor() {
    TraceStartupStep("StartMapEditor");
    Application& app = TheApplication();
    GameUi& ui = TheGameUi();
    ShellServices& services = TheShellServices();
    World& world = TheWorld();
    SetGameUiMode(kGameUiMapEditor);
    services.LoadHapCache();
    world.Reset();
    world.NewMap();
    TheInterface().scenarioFamily = kMapEditorFamily;
    std::snprintf(world.lobbySettings.scenarioName, sizeof world.lobbySettings.scenarioName, "%s", kMapEditorScenario);
    world.Reset();
    const std::int32_t loaded = world.LoadScenarioFile(kMapEditorScenario, kScenarioDirectiveFlags, 1);
    TraceStartupStep(loaded >= 0 ? "MapEditor scenario loaded" : "MapEditor scenario missing");
    if (loaded >= 0 && GameUiMode() == kGameUiRunning) services.RefreshOpenScreen();
    world.simulation.localSlot = 0;
    world.localRegion = world.RegionAtSlot(0);
    TakeLocalSnapshot(world);
    services.StartGame(0, 0);
    ui.activeRoot = ui.rootLayer;
    app.phase = 1;
    services.ShowMapEditorScreens();
}

void ShowIntroAndStart() {
    TraceStartupStep("ShowIntroAndStart");
    Application& app = TheApplication();
    GameUi& ui = TheGameUi();
    ShellServices& services = TheShellServices();
    if (app.deviceCursor) {
        app.HideDeviceCursor();
    } else if (app.window) {
        app.window->SetCursor(CursorShape::kNone);
    }
    if (!ui.commandLineSession && !ui.commandLineMapEdit) ShowSplashScreens();
    services.LoadInterfaceGraphics();
    if (!ui.commandLineMapEdit) PlayIntroMusic();
    app.RestoreArrowCursor();
    if (app.quitPending) return;  // the window was closed during the splash
    if (ui.commandLineMapEdit) {
        StartMapEditor();
    } else {
        EnterMainMenu();
    }
}

void ShutDownApplication() {
    TraceStartupStep("ShutDownApplication");
    // The game's threads (a game's or the map editor's) are joined before anything they use goes;
    // a stop that already ran leaves nothing to join.
    TheGameThreadStarter().StopAll();
    TraceStartupStep("game threads joined");
    const bool soundStarted = !TheAppSettings().Has(F::Nosoundinit);
    ShellServices& services = TheShellServices();
    if (soundStarted) services.StopSoundThread();
    services.ReleaseMedia();
    if (soundStarted) services.ShutdownSound();
    TheSteamStats().Shutdown();
    services.CloseNetStage();
    TheDisplay().Shutdown();
    services.DeleteAllTextures();
    TheWorld().DeleteLocks();
    TraceStartupStep("shut down");
}

void CloseApplication() {
    TheShellServices().CloseIntroStream();
    PostWindowMessage(kWmClose, 0, 0);
}

void RunLoopFrame() {
    // Pictures the background loader decoded get their device textures before the frame.
    TheDisplay().CreatePreparedTextures();
    TheShellServices().RunFrame();
    TheFramePacing().FrameDrawn(TickCountMs());
    TheGameUi().timerRefreshDone = 0;
    TheShellServices().RunDeferredCalls();
    TheSteamStats().RunCallbacks();
}

bool RunMainLoopPass() {
    // Between two looks at what other threads change without a message (pictures decoded, a
    // refresh asked for, the game set running), when nothing else wakes the loop.
    constexpr std::int64_t kIdleLookMs = 100;
    Application& app = TheApplication();
    FramePacing& pacing = TheFramePacing();
    if (g_loopPasses == 0) pacing = FramePacing{};  // a run's first frame is drawn at once
    if (g_onLoopPass) g_onLoopPass(g_loopPasses);
    ++g_loopPasses;
    if (g_script) g_script->OnLoopPass();
    if (app.quitPending) return false;
    WindowMessage message;
    if (app.PeekMessage(message)) {
        DispatchWindowMessage(message);
        // A message may change what is shown. The interface timer's refresh changed something
        // only when it changed a screen, which the screens tell.
        if (message.message != kWmTimer || message.wParam != kInterfaceTimerId) pacing.MarkChanged();
        return !app.quitPending;
    }
    if (app.quitPending) return false;
    if (app.active) {
        const std::uint32_t now = TickCountMs();
        // A script plays frame after frame: its steps wait for frames drawn.
        if (g_script) pacing.MarkChanged();
        const std::int64_t screensWant = TheShellServices().MsUntilFrameWanted(now);
        const std::int64_t wait = pacing.MsUntilFrame(now, screensWant);
        if (wait == 0) {
            RunLoopFrame();
            if (g_script) g_script->OnFrame();
            return true;
        }
        // With no change waiting for its frame the timer's refresh may run at its next tick;
        // otherwise once before that frame.
        if (!pacing.Changed() && screensWant != 0) TheGameUi().timerRefreshDone = 0;
        // Sleep until a message (input, a timer, another thread's post) or the frame's time.
        if (app.window) app.window->WaitMessage(std::uint32_t(wait < 0 ? kIdleLookMs : std::min(wait, kIdleLookMs)));
        return true;
    }
    // Inactive: nothing is drawn; sleep until a message (or a timer) comes.
    if (app.window) app.window->WaitMessage(250);
    return true;
}

int WinMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
            const StartupOptions& options) {
    const ParsedArguments parsed = ParseProgramArguments(args);
    if (!parsed.ok) {
        err << "vantorel: " << parsed.error << "\n";
        PrintUsage(err);
        return kExitUsage;
    }
    if (parsed.arguments.helpRequested) {
        PrintUsage(out);
        return kExitSuccess;
    }
    g_trace = options.trace;
    g_onLoopPass = options.onLoopPass;
    g_loopPasses = 0;
    struct ClearHooks {
        ~ClearHooks() {
            g_trace = nullptr;
            g_onLoopPass = nullptr;
        }
    } clearHooks;

    // The window layer first: with no display the program ends at once.
    Platform platform;
    WindowSystem* window = options.window;
    if (window == nullptr) {
        std::string error;
        platform.window = CreateSdlWindowSystem(options.videoDriver, &error);
        if (!platform.window) {
            err << "vantorel: cannot start the display: " << error << "\n"
                << "vantorel: the game needs a display; the headless demo runs with vantorel-sim (see README)\n";
            return kExitFailure;
        }
        const bool askedFor = options.videoDriver != nullptr && platform.window->DriverName() == options.videoDriver;
        if (IsInvisibleVideoDriver(platform.window->DriverName()) && !askedFor) {
            err << "vantorel: no display found (the video driver would be \"" << platform.window->DriverName()
                << "\", a window nobody could see or close)\n"
                << "vantorel: the game needs a display; the headless demo runs with vantorel-sim (see README)\n";
            return kExitFailure;
        }
        window = platform.window.get();
    }
    DisplayDevice* device = options.device;
    if (device == nullptr) {
        platform.device = CreateGlDisplayDevice(*window);
        device = platform.device.get();
    }

    const std::optional<fs::path> settingsFolder = EnsureUserFolder(UserFolder::kSettings);
    if (!EnsureUserFolder(UserFolder::kDocuments) || !settingsFolder) {
        err << "vantorel: cannot find or create the user folders (check HOME, XDG_DATA_HOME and "
               "XDG_CONFIG_HOME)\n";
        return kExitFailure;
    }
    const fs::path dataFolder = AbsoluteDataFolder(parsed.arguments.dataFolder);
    std::error_code ec;
    if (!fs::is_directory(dataFolder, ec)) {
        err << "vantorel: warning: the data folder does not exist: " << dataFolder.string() << "\n";
    }
    SetDataRoot(dataFolder);
    // The player's achievements are kept in the documents folder, beside the saved games.
    LocalFileAchievementStore achievementStore(*UserFolderPath(UserFolder::kDocuments) / kAchievementsFileName);
    TheSteamStats().UseStore(&achievementStore);
    struct DetachAchievements {
        ~DetachAchievements() { TheSteamStats().UseStore(nullptr); }
    } detachAchievements;
    SettingsStore store(*settingsFolder / kUserSettingsFileName, dataFolder / kMachineSettingsFileName);
    AppSettings& settings = TheAppSettings();
    settings.UseStore(&store);
    struct DetachStore {
        ~DetachStore() { TheAppSettings().UseStore(nullptr); }
    } detachStore;

    ResetRunState();
    Application& app = TheApplication();
    app.window = window;
    g_wakeWindow.store(window);
    TheWindowMessages().SetWakeFunction(&WakeWindowThread);
    TheDisplay().UseDevice(device);

    app.Init();
    TraceStartupStep("Application::Init");
    settings.Load();
    std::snprintf(settings.dataFolder, sizeof settings.dataFolder, "%s", dataFolder.c_str());
    TraceStartupStep("AppSettings::Load");
    TraceStartupStep("CoInitialize");
    ParseCommandLine(parsed.arguments.commandLine.c_str());
    // A script is read before anything starts: a missing or bad one ends the run at once.
    std::unique_ptr<WindowScript> script;
    if (g_scriptOptions.scriptGiven || g_scriptOptions.shotsGiven) {
        std::string error;
        script = LoadScript(g_scriptOptions, error);
        if (!script) {
            err << "vantorel: " << error << "\n";
            LeaveRun();
            return kExitFailure;
        }
    }
    struct ForgetScript {
        ~ForgetScript() { g_script = nullptr; }
    } forgetScript;
    g_startRefusal.clear();
    if (Failed(StartApplication())) {
        if (g_startRefusal.empty()) err << "vantorel: the display could not be created\n";
        else err << "vantorel: cannot start: " << g_startRefusal << "\n";
        LeaveRun();
        return kExitFailure;
    }
    ShowIntroAndStart();
    TraceStartupStep("MainLoop");
    g_script = script.get();
    while (RunMainLoopPass()) {
    }
    g_script = nullptr;
    bool scriptFailed = false;
    if (script) {
        script->OnLoopEnded();
        scriptFailed = script->Failed();
        if (scriptFailed) err << "vantorel: " << g_scriptOptions.script << ": " << script->Error() << "\n";
        script.reset();
    }
    TraceStartupStep("WM_QUIT");
    ShutDownApplication();
    TraceStartupStep("CoUninitialize");
    settings.Save();
    TraceStartupStep("AppSettings::Save");
    // No updater is ever downloaded, so none is run.
    LeaveRun();
    (void)out;
    if (scriptFailed) return kExitFailure;
    return static_cast<int>(app.quitCode);
}

int RunProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    return WinMain(args, out, err, StartupOptions{});
}

}  // namespace vt
