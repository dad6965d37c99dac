#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cfenv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/achievements.h"
#include "platform/display_device.h"
#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/temp_folder.h"
#include "platform/tick_clock.h"
#include "platform/user_folders.h"
#include "platform/window_system.h"
#include "recording_shell_services.h"
#include "screens/game_ui.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/frame_pacing.h"
#include "shell/game_launch.h"
#include "shell/game_options.h"
#include "shell/shell_services.h"
#include "shell/steam_stats.h"
#include "shell/tutorials.h"
#include "shell/window_messages.h"
#include "sim/transport.h"
#include "world/world.h"
#include "support/stepping_clock.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using F = AppSettings::SettingFlag;

using test::SteppingClock;

class FloatingPointEnvironmentGuard {
public:
    FloatingPointEnvironmentGuard() { std::fegetenv(&saved_); }
    ~FloatingPointEnvironmentGuard() { std::fesetenv(&saved_); }

private:
    std::fenv_t saved_;
};

// The listed steps appear in the trace in this order (others may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& trace, const std::vector<std::string>& steps) {
    std::size_t at = 0;
    for (const std::string& step : steps) {
        while (at < trace.size() && trace[at] != step) ++at;
        if (at == trace.size()) {
            std::string all;
            for (const std::string& t : trace) all += "  " + t + "\n";
            return ::testing::AssertionFailure() << "step \"" << step << "\" missing or out of order in:\n" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

class StartupTest : public ::testing::Test {
protected:
    ~StartupTest() override {
        TheNetStage().SetPlayerName("PLAYER");
        std::snprintf(TheNetStage().sessionName, sizeof TheNetStage().sessionName, "%s", "New Game");
        std::snprintf(TheNetStage().lastHostAddress, sizeof TheNetStage().lastHostAddress, "%s", "255.255.255.255");
        TheOptions() = Options{};
        TheAppSettings() = AppSettings{};
        CloseLog();
    }

    // Runs the program headless; the window is closed at loop pass `closeAtPass`.
    int Run(std::vector<std::string_view> args, std::uint64_t closeAtPass = 3) {
        out_.str("");
        err_.str("");
        trace_.clear();
        StartupOptions options;
        options.window = &window_;
        options.device = &device_;
        options.trace = &trace_;
        options.onLoopPass = [this, closeAtPass](std::uint64_t pass) {
            if (pass == closeAtPass) window_.Inject(WindowMessage{kWmClose, 0, 0});
        };
        return WinMain(args, out_, err_, options);
    }
    std::vector<std::string_view> WithData(std::vector<std::string_view> more = {}) {
        std::vector<std::string_view> args{"--data", data_};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // A data folder of its own with only what start-up cannot go without: the fonts and the main
    // menu's layouts.
    fs::path InterfaceOnlyData(const std::string& name) {
        const fs::path from = data_, to = folder_.path() / name;
        fs::remove_all(to);
        fs::create_directories(to / "HAPS");
        fs::create_directories(to / "Localize" / "LOCALEN");
        fs::copy(from / "Localize" / "LOCALEN" / "FONTS", to / "Localize" / "LOCALEN" / "FONTS", fs::copy_options::recursive);
        for (const char* layout : {"FRAME.HAPX", "HAPCACHE.HAPX"}) fs::copy_file(from / "HAPS" / layout, to / "HAPS" / layout);
        return to;
    }
    fs::path Documents() const { return folder_.path() / "documents"; }
    fs::path Settings() const { return folder_.path() / "settings"; }

    test::TempFolder folder_;
    ScopedUserFolderOverride folders_{Documents(), Settings()};
    FloatingPointEnvironmentGuard floatingPointGuard_;
    SteppingClock clock_;
    ScopedTickClockOverride clockOverride_{clock_};
    test::RecordingShellServices services_;
    ScopedShellServices servicesOverride_{services_};
    HeadlessWindowSystem window_;
    FakeDisplayDevice device_;
    std::vector<std::string> trace_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::string data_ = VT_DATA_DIR;
};

TEST_F(StartupTest, AHeadlessRunStartsInOrderAndShutsDownInOrderWhenTheWindowCloses) {
    ASSERT_FALSE(IsGameFloatingPointMode());
    ASSERT_EQ(Run(WithData()), kExitSuccess) << err_.str();
    EXPECT_TRUE(IsGameFloatingPointMode());
    EXPECT_TRUE(InOrder(trace_, {
        "Application::Init", "AppSettings::Load", "CoInitialize", "ParseCommandLine", "StartApplication",
        "1 phase 0", "2 floating-point mode", "3 timer period", "4 runtime random seeded", "5 system version",
        "6 accessibility keys", "7 data root", "8 documents folder", "9 Display::Create", "QuadBatch::Init",
        "10 device cursor", "SoundManager::Init", "11 sound", "LoadFontList", "RecreateFontBuffers", "12 fonts",
        "13 World::InitLocks", "NetStage::Init", "14 NetStage::Init", "15 SteamStats::Init", "16 options",
        "ReadTable Variables.INI", "ReadTable Styles.CSV", "ReadTable Hotkeys.CSV", "ReadTable campaigns.CSV",
        "ReadTable LocalText-GUI.CSV", "ReadTable Tipofday.CSV", "ReadTable LocalText-START.CSV", "17 tables",
        "18 save folder", "SetSoundEffects 0", "SetMenuMusic 0", "19 sound settings", "20 session notification",
        "21 log requested", "22 translation check", "23 started",
        "ShowIntroAndStart", "ShowSplashScreens", "GameUi::LoadInterfaceGraphics", "PlayIntroMusic", "PlayIntroStream",
        "SetDeviceCursorImage 0", "EnterMainMenu", "GameUi::LoadHapCache", "GameUi::ShowMainMenu", "MainLoop",
        // The close: WM_CLOSE, WM_DESTROY, then the quit.
        "SetSpeed 0 1", "GameUi::StopGame", "Options::Save", "WM_QUIT",
        "ShutDownApplication", "SoundManager::StopThread", "GameUi::ReleaseMedia", "SoundManager::Shutdown",
        "NetStage::Close", "ReleaseFontBuffers", "FreeAllFonts", "Display::DeleteAllTextures", "shut down",
        "CoUninitialize", "AppSettings::Save"}));
    EXPECT_EQ(TheApplication().phase, 1u);  // set by WM_DESTROY
    EXPECT_TRUE(services_.Called("RunFrame"));  // the shown window was active: frames were drawn
    EXPECT_EQ(window_.cursorImages, 4u);        // the cursors and the icon of the data
    EXPECT_EQ(window_.iconWidth, 32u);
    EXPECT_TRUE(window_.popup);                 // the default: borderless, the screen's size
    EXPECT_EQ(window_.windowRect, (IntRect{0, 0, 1024, 768}));

    SettingsStore saved(Settings() / kUserSettingsFileName, {});
    ASSERT_TRUE(saved.Load().userFileFound);
    EXPECT_EQ(saved.ReadNumber(SettingsScope::kUser, "UseWindowed", 9), 1u);
    EXPECT_EQ(saved.ReadNumber(SettingsScope::kUser, "Gamerezx", 9), 1024u);  // the screen size, written back
    EXPECT_EQ(saved.ReadString(SettingsScope::kUser, kDataFolderSetting, ""), data_);
    EXPECT_TRUE(fs::is_directory(Documents() / "Savegame"));
}

TEST_F(StartupTest, AchievementsAreKeptInTheDocumentsFolderAndTheNameStays) {
    fs::create_directories(Documents());
    std::FILE* file = std::fopen((Documents() / kAchievementsFileName).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("ACH003\n", file);
    std::fclose(file);
    bool setDuringRun = false;
    std::uint64_t closeAt = 40;  // in case the statistics never arrive
    StartupOptions options;
    options.window = &window_;
    options.device = &device_;
    options.onLoopPass = [&](std::uint64_t pass) {
        // A win once the store's statistics arrived (the main loop delivers its callbacks).
        if (!setDuringRun && TheSteamStats().statsReady) {
            setDuringRun = TheSteamStats().SetAchievement(12);
            closeAt = pass + 1;
        }
        if (pass == closeAt) window_.Inject(WindowMessage{kWmClose, 0, 0});
    };
    ASSERT_EQ(WinMain(WithData(), out_, err_, options), kExitSuccess) << err_.str();
    EXPECT_EQ(TheSteamStats().steamAvailable, 1u);
    EXPECT_TRUE(setDuringRun);
    EXPECT_STREQ(TheNetStage().playerName, "PLAYER");  // the file store has no persona to give
    std::ifstream kept(Documents() / kAchievementsFileName);
    const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "ACH003\nACH012\n");
}

TEST_F(StartupTest, TheDemoTutorialsAreReadAtStartAndNamedByTheirFirstStep) {
    ASSERT_EQ(Run(WithData()), kExitSuccess) << err_.str();
    const World& world = TheWorld();
    EXPECT_STREQ(TutorialName(world, 1), "Finding your way");
    EXPECT_STREQ(TutorialName(world, 2), "Running the treasury");
    EXPECT_FALSE(TutorialEnabled(world, 3));
}

TEST_F(StartupTest, TheDemoMapMenusAreReadAtStartWithTheirShownNames) {
    ASSERT_EQ(Run(WithData()), kExitSuccess) << err_.str();
    const MenuMapEntry* menu = TheWorld().interfaceTables.menuMap;
    EXPECT_STREQ(menu[1].name.get(), "Hex details") << "the shown name replaces the key";
    EXPECT_EQ(menu[1].menuId, 1);
    EXPECT_EQ(menu[1].flags, 0xF00000u);
    EXPECT_STREQ(menu[5].name.get(), "POPUPMENUMAP_RF") << "an entry with its own row keeps the layout's name";
    EXPECT_EQ(menu[5].flags & 0x1, 0x1u);
    EXPECT_EQ(menu[18].menuId, 0);
    EXPECT_EQ(menu[18].flags, 0x80000000u);
    // An entry that fires an action code carries it and its value after the menu id.
    EXPECT_STREQ(menu[8].name.get(), "Score of the nations");
    EXPECT_EQ(menu[8].values[0], 0x56E);
    EXPECT_EQ(menu[2].values[0], 0x67B);
    EXPECT_EQ(menu[2].values[1], 4);
}

TEST_F(StartupTest, TheCommandLineTable) {
    struct Case {
        std::string line;
        std::uint32_t windowed;  // UseWindowed after the parse
        std::uint32_t width;
        std::uint32_t height;
        std::int32_t session;
        const char* sessionName;
        const char* hostAddress;
        const char* player;
    };
    const Case cases[] = {
        {"", 1, 0, 0, 0, "New Game", "255.255.255.255", "PLAYER"},
        {"-window -fullscreen", 0, 0, 0, 0, "New Game", "255.255.255.255", "PLAYER"},
        {"-fullscreen -window", 0, 0, 0, 0, "New Game", "255.255.255.255", "PLAYER"},
        {"-window", 1, 1024, 768, 0, "New Game", "255.255.255.255", "PLAYER"},
        {"-host", 1, 0, 0, 1, "New Game", "255.255.255.255", "PLAYER"},
        {"-host \"Friday Game\" -player Ann", 1, 0, 0, 1, "Friday Game", "255.255.255.255", "Ann"},
        {"-host -player Ann", 1, 0, 0, 1, "New Game", "255.255.255.255", "Ann"},
        {"-client", 1, 0, 0, 2, "New Game", "255.255.255.255", "PLAYER"},
        {"-client 10.0.0.7", 1, 0, 0, 2, "New Game", "10.0.0.7", "PLAYER"},
        {"-player ABCDEFGHIJKLMNOPQRST", 1, 0, 0, 0, "New Game", "255.255.255.255", "ABCDEFGHIJKLMNO"},
        {"-Window -HOST x", 1, 0, 0, 0, "New Game", "255.255.255.255", "PLAYER"},  // case-sensitive
    };
    for (const Case& c : cases) {
        NetStage stage;
        SetCurrentNetStage(&stage);
        GameUi& ui = TheGameUi();
        ui.commandLineSession = 0;
        AppSettings& settings = TheAppSettings();
        settings = AppSettings{};
        settings.Load();
        ParseCommandLine(c.line.c_str());
        EXPECT_EQ(settings.Has(F::UseWindowed) ? 1u : 0u, c.windowed) << c.line;
        EXPECT_EQ(settings.Gamerezx, c.width) << c.line;
        EXPECT_EQ(settings.Gamerezy, c.height) << c.line;
        EXPECT_EQ(ui.commandLineSession, c.session) << c.line;
        EXPECT_STREQ(stage.sessionName, c.sessionName) << c.line;
        EXPECT_STREQ(stage.lastHostAddress, c.hostAddress) << c.line;
        EXPECT_STREQ(stage.playerName, c.player) << c.line;
        SetCurrentNetStage(nullptr);
    }
    TheGameUi().commandLineSession = 0;
}

TEST_F(StartupTest, WindowAloneIsSavedAtExitAndThePasswordIsKeptButNeverLogged) {
    window_.metrics.screenWidth = window_.metrics.virtualWidth = 1280;
    window_.metrics.screenHeight = window_.metrics.virtualHeight = 1024;
    ASSERT_EQ(Run(WithData({"-window", "-logon", "-pw", "s3cret"})), kExitSuccess) << err_.str();
    EXPECT_FALSE(window_.popup);  // a captioned window
    EXPECT_STREQ(TheNetStage().password, "s3cret");
    EXPECT_TRUE(TheOptions().cheatFlags & Options::CheatFlag::detailedLog);
    SettingsStore saved(Settings() / kUserSettingsFileName, {});
    saved.Load();
    EXPECT_EQ(saved.ReadNumber(SettingsScope::kUser, "UseWindowed", 9), 1u);
    EXPECT_EQ(saved.ReadNumber(SettingsScope::kUser, "Gamerezx", 9), 1024u);
    EXPECT_EQ(saved.ReadNumber(SettingsScope::kUser, "Gamerezy", 9), 768u);
    for (const std::string& step : trace_) EXPECT_EQ(step.find("s3cret"), std::string::npos) << step;
    std::memset(TheNetStage().password, 0, sizeof TheNetStage().password);
}

TEST_F(StartupTest, TheSplashShowsItsPicturesInTheirOrder) {
    services_.images = {{"GRAPHICS\\PUBSPLASH.PNG", true}, {"GRAPHICS\\SPLASH.PNG", true}, {"GRAPHICS\\SPLASHBOX.PNG", true}};
    ASSERT_EQ(Run(WithData()), kExitSuccess);
    EXPECT_TRUE(InOrder(trace_, {"ShowSplashScreens", "RunFade 1 PUBSPLASH.PNG none 1500",
                                 "RunFade 2 SPLASH.PNG PUBSPLASH.PNG 1500", "RunFade 2 SPLASHBOX.PNG SPLASH.PNG 1500",
                                 "GameUi::LoadInterfaceGraphics"}));

    // Without the first picture the second fades in from black, and runs even when missing; a
    // missing third picture is skipped.
    services_.images = {};
    services_.calls.clear();
    ASSERT_EQ(Run(WithData()), kExitSuccess);
    EXPECT_EQ(services_.Count("RunFade"), 1u);
    EXPECT_TRUE(services_.Called("RunFade 1 none none 1500"));
}

// Counts the stops of the game's threads.
class CountingStarter final : public GameThreadStarter {
public:
    void StopAll() override { ++stops; }
    int stops = 0;
};

TEST_F(StartupTest, TheMapEditorAndTheNetworkOptionsSkipTheSplash) {
    CountingStarter starter;
    ScopedGameThreadStarter useStarter(starter);
    ASSERT_EQ(Run(WithData({"-mapedit"})), kExitSuccess) << err_.str();
    // The map editor's game threads are joined on the way out.
    EXPECT_TRUE(InOrder(trace_, {"GameUi::StartGame 0 0", "ShutDownApplication", "game threads joined"}));
    EXPECT_EQ(starter.stops, 1);
    ShellServices defaults;
    defaults.StopGame();  // the window's destruction stops them too
    EXPECT_EQ(starter.stops, 2);
    EXPECT_FALSE(services_.Called("LoadSplashImage"));
    EXPECT_FALSE(services_.Called("PlayIntroStream"));
    EXPECT_TRUE(InOrder(trace_, {"StartMapEditor", "GameUi::LoadHapCache", "MapEditor scenario loaded",
                                 "GameUi::StartGame 0 0", "GameUi::ShowMapEditorScreens", "MainLoop"}));
    EXPECT_FALSE(services_.Called("Options::Save"));  // not saved from the editor

    services_.calls.clear();
    ASSERT_EQ(Run(WithData({"-host"})), kExitSuccess);
    EXPECT_FALSE(services_.Called("LoadSplashImage"));
    EXPECT_TRUE(services_.Called("PlayIntroStream"));
    EXPECT_TRUE(services_.Called("GameUi::JoinOrHostFromCommandLine"));
}

TEST_F(StartupTest, TheTranslationCheckSetsUpItsLogAndLoadsTheLayoutsOnlyWithATable) {
    // Data without GUI translations: the log is set up, no layout is loaded.
    TheWorld().interfaceTables.Clear();
    const fs::path bare = InterfaceOnlyData("bare-data");
    folder_.Write("bare-data/HAPS/MENU.HAPX", "&&HAPSCREEN\n");
    const std::string bareArg = bare.string();
    ASSERT_EQ(Run({"--data", bareArg, "-tcheck"}), kExitSuccess);
    EXPECT_TRUE(IsLogOn());
    EXPECT_EQ(LogName(), (Documents() / "Savegame" / "LOG-TRANS-CHECK.log").string());
    EXPECT_FALSE(services_.Called("LoadHap"));

    // The demo data has its translations: every layout file is loaded once.
    std::size_t layoutFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(data_) / "HAPS"))
        if (entry.path().extension() == ".HAPX") ++layoutFiles;
    ASSERT_EQ(Run(WithData({"-tcheck"})), kExitSuccess);
    EXPECT_EQ(services_.Count("LoadHap"), layoutFiles);
    EXPECT_TRUE(services_.Called("LoadHap HUD_UNIT10"));
    EXPECT_TRUE(services_.Called("LoadHap BUILDERX"));
    EXPECT_TRUE(services_.Called("LoadHap HAPCACHE"));
    EXPECT_TRUE(services_.Called("LoadHap DEMOPANEL"));
    EXPECT_TRUE(services_.Called("LoadHap WIDGETS"));
    EXPECT_TRUE(services_.Called("LoadHap VICTORY"));
    TheWorld().interfaceTables.Clear();
}

TEST_F(StartupTest, ThePlayersOwnSavePathIsUsedAsItIsAndNotCreated) {
    fs::create_directories(Documents());
    folder_.Write("documents/Options.INI", "&&OPTIONS\nsavegameloc: 1\n&&END\n");
    folder_.Write("settings/settings.txt", "\"SaveGame Path\" = string:\"" + (folder_.path() / "mine/").string() + "\"\n");
    ASSERT_EQ(Run(WithData()), kExitSuccess) << err_.str();
    EXPECT_EQ(TheOptions().savegameloc, 1);
    EXPECT_STREQ(TheApplication().saveFolder, (folder_.path() / "mine/").c_str());
    EXPECT_FALSE(fs::exists(folder_.path() / "mine"));
}

TEST_F(StartupTest, ADisplayThatCannotBeMadeEndsTheRunWithAMessage) {
    window_.failCreate = true;
    EXPECT_EQ(Run(WithData()), kExitFailure);
    EXPECT_NE(err_.str().find("display could not be created"), std::string::npos) << err_.str();

    window_.failCreate = false;
    device_.createAttemptsToFail = 3;
    EXPECT_EQ(Run(WithData()), kExitFailure);
    EXPECT_FALSE(services_.Called("ShowSplashScreens"));
}

// Without its fonts no text would be drawn, and without its main menu there is nothing to click:
// start-up stops before the splash with a message that names the file and why.
TEST_F(StartupTest, AMissingOrDamagedFontPictureOrMainMenuLayoutStopsTheStartNamingTheFile) {
    struct Case {
        const char* file;
        const char* content;  // null: removed
        const char* message;
    };
    const Case cases[] = {
        {"Localize/LOCALEN/FONTS/FONTBODY.PNG", nullptr,
         "Localize\\LOCALEN\\FONTS\\FONTBODY.PNG: no such file or folder"},
        {"Localize/LOCALEN/FONTS/FONTTITLE.PNG", "not a picture", "Localize\\LOCALEN\\FONTS\\FONTTITLE.PNG: "},
        {"Localize/LOCALEN/FONTS/FONTINFO.FONT", nullptr,
         "Localize\\LOCALEN\\FONTS\\FONTINFO.FONT: no such file or folder"},
        {"Localize/LOCALEN/FONTS/FONTINFO.FONT", "// no fonts\n", "Localize\\LOCALEN\\FONTS\\FONTINFO.FONT: describes no font"},
        {"HAPS/FRAME.HAPX", nullptr, "HAPS\\FRAME.HAPX: no such file or folder"},
        {"HAPS/HAPCACHE.HAPX", "&&HAPS 0\nhapname\t\"OTHER\"\n&&END\n",
         "HAPS\\HAPCACHE.HAPX: holds no layout named TOOLTIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string data = InterfaceOnlyData("fixture").string();
        if (c.content) folder_.Write(std::string("fixture/") + c.file, c.content);
        else fs::remove(fs::path(data) / c.file);
        services_.calls.clear();
        EXPECT_EQ(Run({"--data", data}), kExitFailure);
        EXPECT_NE(err_.str().find(std::string("vantorel: cannot start: ") + c.message), std::string::npos) << err_.str();
        EXPECT_TRUE(InOrder(trace_, {"LoadFontList"}));
        EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "12 fonts"), 0);
        EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "ShowSplashScreens"), 0);
    }
    // The fixture whole starts.
    const std::string data = InterfaceOnlyData("fixture").string();
    EXPECT_EQ(Run({"--data", data}), kExitSuccess) << err_.str();
    EXPECT_EQ(err_.str().find("cannot start"), std::string::npos) << err_.str();
}

TEST_F(StartupTest, AWindowClosedDuringTheSplashStillEndsTheProgram) {
    // The close arrives while the splash's timed pump runs: its quit must reach the main loop.
    window_.Inject(WindowMessage{kWmClose, 0, 0});
    ASSERT_EQ(Run(WithData(), ~0ull), kExitSuccess);
    EXPECT_TRUE(InOrder(trace_, {"ShowSplashScreens", "GameUi::StopGame", "MainLoop", "WM_QUIT", "ShutDownApplication"}));
    EXPECT_FALSE(services_.Called("GameUi::ShowMainMenu"));
}

// The whole program on SDL's offscreen driver: a real hidden window with its GL device.
TEST_F(StartupTest, TheGameRunsOnARealWindowAndEndsWhenItIsClosed) {
    trace_.clear();
    StartupOptions options;
    options.videoDriver = "offscreen";
    options.trace = &trace_;
    options.onLoopPass = [](std::uint64_t pass) {
        if (pass == 5) PostWindowMessage(kWmClose, 0, 0);
    };
    const std::vector<std::string_view> args = WithData({"-window"});
    ASSERT_EQ(WinMain(args, out_, err_, options), kExitSuccess) << err_.str();
    EXPECT_TRUE(InOrder(trace_, {"9 Display::Create", "10 device cursor", "23 started", "MainLoop",
                                 "GameUi::StopGame", "WM_QUIT", "shut down", "AppSettings::Save"}));
}

// The pace between frames: a run's first frame at once; after a change a frame no sooner than
// 16 or 17 ms after the last, three in 50 ms; the screens' wish (now, in N ms, never) otherwise.
TEST(FramePacingTest, AFrameFollowsAChangeOrTheScreensWishAtTheFramePace) {
    FramePacing pacing;
    EXPECT_EQ(pacing.MsUntilFrame(5000, -1), 0);  // the first frame, whatever the screens say
    pacing.FrameDrawn(5000);
    struct Case {
        std::uint32_t now;
        bool changed;
        std::int64_t screensWant;
        std::int64_t expected;
    };
    const Case cases[] = {
        {5001, false, -1, -1},   // nothing changed: no frame, however long
        {9000, false, -1, -1},
        {5001, true, -1, 16},    // a change waits out the pace
        {5017, true, -1, 0},
        {5001, false, 0, 16},    // so does the screens' "now"
        {5001, false, 300, 300}, // a timed effect's frame at its time
        {5310, false, 0, 0},
        {4990, true, -1, 0},     // a clock that went back holds nothing up
    };
    for (const Case& c : cases) {
        FramePacing copy = pacing;
        if (c.changed) copy.MarkChanged();
        EXPECT_EQ(copy.MsUntilFrame(c.now, c.screensWant), c.expected) << c.now << " " << c.changed << " " << c.screensWant;
    }
    // Sixty a second: frames drawn as soon as allowed, three every 50 ms.
    std::uint32_t now = 5000;
    for (int frame = 0; frame < 60; ++frame) {
        pacing.MarkChanged();
        now += std::uint32_t(pacing.MsUntilFrame(now, -1));
        pacing.FrameDrawn(now);
    }
    EXPECT_EQ(now, 6000u);
    EXPECT_FALSE(pacing.Changed());
}

// The main loop draws only after a change: passes with nothing changed draw nothing (the interface
// timer's refresh still runs at every tick); a key, the screens' "now" and a timed effect's time
// each lead to a frame.
TEST_F(StartupTest, TheMainLoopDrawsAFrameOnlyAfterAChange) {
    // The screens' wish as the test sets it: -1 none, else a frame N ms after they first tell it;
    // the frame drawn at or after that time settles it.
    struct WishingServices final : test::RecordingShellServices {
        std::int64_t wish = -1;
        std::optional<std::uint32_t> dueAt;
        std::int64_t MsUntilFrameWanted(std::uint32_t now) override {
            if (wish < 0) return -1;
            if (!dueAt) dueAt = now + std::uint32_t(wish);
            return std::max<std::int32_t>(std::int32_t(*dueAt - now), 0);
        }
        void RunFrame() override {
            RecordingShellServices::RunFrame();
            if (dueAt && std::int32_t(*dueAt - TickCountMs()) <= 0) {
                wish = -1;
                dueAt.reset();
            }
        }
    } services;
    ScopedShellServices scoped(services);
    std::vector<std::size_t> frames;  // the frames drawn at the end of each stage
    std::size_t refreshesIdle = 0;
    StartupOptions options;
    options.window = &window_;
    options.device = &device_;
    options.onLoopPass = [&](std::uint64_t pass) {
        // Every stage lasts 400 passes (more than the clock's 250 ms of a timer tick).
        if (pass % 400 != 399) return;
        frames.push_back(services.Count("RunFrame"));
        switch (pass / 400) {
            case 0:  // idle since start-up: then a key
                refreshesIdle = services.Count("RefreshScreenObjects");
                window_.Inject(WindowMessage{kWmKeyDown, 'A', 0});
                break;
            case 1: services.wish = 0; break;   // a screen changed
            case 2: services.wish = 30; break;  // a tool-tip is due in 30 ms
            case 3: services.wish = -1; break;
            case 4: window_.Inject(WindowMessage{kWmClose, 0, 0}); break;
        }
    };
    ASSERT_EQ(WinMain(WithData(), out_, err_, options), kExitSuccess) << err_.str();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0], 1u);  // the first frame only
    EXPECT_GE(refreshesIdle, 2u);  // the timer kept refreshing the screens without frames
    EXPECT_EQ(frames[1], 2u);  // the key's frame
    EXPECT_EQ(frames[2], 3u);  // the changed screen's
    EXPECT_EQ(frames[3], 4u);  // the tool-tip's, at its time
    EXPECT_EQ(frames[4], frames[3]);  // nothing more asked: nothing more drawn
}

// Where SDL would fall back on a driver that shows nothing, the program refuses to start.
TEST_F(StartupTest, WithoutADisplayTheProgramEndsAtOnceWithAMessage) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    StartupOptions options;
    const std::vector<std::string_view> args = WithData();
    const int status = WinMain(args, out_, err_, options);
    ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(status, kExitFailure);
    EXPECT_NE(err_.str().find("no display found"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(Settings() / kUserSettingsFileName));  // nothing was started or saved
}

TEST_F(StartupTest, BadCommandLinesExitWithUsageErrorAndHelpPrintsUsage) {
    EXPECT_EQ(Run({"--data"}), kExitUsage);
    EXPECT_EQ(Run({"--data="}), kExitUsage);
    EXPECT_EQ(Run({"--bogus"}), kExitUsage);
    EXPECT_NE(err_.str().find("Usage: vantorel"), std::string::npos);
    EXPECT_EQ(Run({"--help"}), kExitSuccess);
    EXPECT_NE(out_.str().find("--data DIR"), std::string::npos);
    EXPECT_TRUE(trace_.empty());
}

}  // namespace
}  // namespace vt
