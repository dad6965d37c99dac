// The front end played with clicks only, without a display: from the main menu into the scenario
// lobby, the demo, a nation, a government and a leaning chosen, the game launched, left for the
// main menu and the program quit; every entry of the main menu opening its page, and each page's
// way back (its Back button, ESC and F10); the map editor entered from the menu; and the map
// editor's buttons saving, reloading and quitting with their backups. The scripts live in tests/screens/scripts/; their shots stay in the build
// folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "platform/fp_mode.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/game_launch.h"
#include "shell/game_options.h"
#include "shell/lobby.h"
#include "shell/options.h"
#include "shell/tutorials.h"
#include "sim/transport.h"
#include "sim_runner.h"
#include "world/text_reader.h"
#include "world/world.h"

#include "map_pixels.h"
#include "screen_script_files.h"
#include "shell/startup.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

void Play(ScreenRun& run, const char* script, const fs::path& folder) {
    std::string error;
    EXPECT_TRUE(run.PlayScript(Script(script), folder, error)) << script << ": " << error;
}

// How many points of a grid over the rectangle differ between two shots.
int DifferingPoints(const RgbaImage& a, const RgbaImage& b, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1, std::int32_t step) {
    int differing = 0;
    for (std::int32_t y = y0; y < y1; y += step)
        for (std::int32_t x = x0; x < x1; x += step) differing += Differing(a, b, x, y, 0);
    return differing;
}

// Whether the layout is shown: in the registry, its root inside `container` (any, when null).
bool Shown(const char* name, const HapObject* container = nullptr) {
    const HapScreen* screen = FindInRegistry(name);
    if (!screen || !screen->root || !screen->root->parent) return false;
    return !container || screen->root->parent == container;
}

// The program's close leaves the application quitting, and the lobby and the editor leave their
// folder family and lobby mode; later tests start without them.
void ForgetTheRun() {
    Application& app = TheApplication();
    app.quitPending = false;
    app.quitRequested = false;
    app.quitCode = 0;
    InterfaceState& ui = TheInterface();
    ui.scenarioFamily = 0;
    ui.gameMode = kLobbyScenario;
    SetGameUiMode(kGameUiMenus);
}

TEST(FrontEndScriptsTest, ClicksCarryThePlayerFromTheMenuThroughTheLobbyIntoAGameAndOut) {
    test::TempFolder folder;
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    // The options the program saves as it closes go to the test's folder.
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    TheLobbyChoices() = LobbyChoices{};
    World& world = TheWorld();
    GameUi& ui = TheGameUi();
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetLauncher(LaunchScriptGame);
        run.EnterMainMenu();
        run.DrawFrame();
        std::string error;
        ASSERT_TRUE(run.WriteShot(folder.path() / "front-menu.png", error)) << error;
        const RgbaImage menu = Shot(folder.path() / "front-menu.png");

        // "New game": the scenario lobby, single player.
        Play(run, "front_lobby.txt", folder.path());
        EXPECT_EQ(GameUiMode(), kGameUiMenus);
        EXPECT_EQ(TheInterface().gameMode, kLobbyScenario);
        EXPECT_FALSE(IsNetworkGame());
        ASSERT_TRUE(Shown("LOB_SCN"));
        EXPECT_EQ(FindInRegistry("LOB_SCN")->mode, 0);
        const RgbaImage lobby = Shot(folder.path() / "front-lobby.png");
        EXPECT_GT(DifferingPoints(menu, lobby, 240, 150, 520, 260, 10), 20) << "the scenario list over the menu";

        // The demo, a nation, "Federation" and "Right".
        Play(run, "front_choose.txt", folder.path());
        EXPECT_STREQ(world.lobbySettings.scenarioName, "Solvane");
        const std::int32_t chosen = TheInterface().selectedRegionSlot;
        const Region* nation = world.RegionAtSlot(chosen);
        ASSERT_NE(nation, nullptr) << chosen;
        EXPECT_EQ(world.simulation.localSlot, chosen);
        EXPECT_EQ(TheLobbyChoices().govtype, 3);
        EXPECT_EQ(TheLobbyChoices().politic, 1.0f);
        const RgbaImage choice = Shot(folder.path() / "front-chosen.png");
        EXPECT_GT(DifferingPoints(lobby, choice, 560, 424, 790, 490, 6), 10) << "the nations listed";
        EXPECT_GT(Differing(lobby, choice, 540, 566, 0), 0) << "the government chosen";
        EXPECT_GT(Differing(lobby, choice, 540, 598, 0), 0) << "the leaning chosen";

        // "Start": the game runs on the chosen nation, its screens over the map.
        Play(run, "front_launch.txt", folder.path());
        EXPECT_EQ(GameUiMode(), kGameUiRunning);
        EXPECT_EQ(world.simulation.localSlot, chosen);
        EXPECT_TRUE(Shown("GAM_ROOT", ui.fullScreenBox));
        const RgbaImage game = Shot(folder.path() / "front-game.png");
        EXPECT_GT(DifferingPoints(menu, game, 100, 100, 1000, 700, 50), 100) << "the map in place of the menu";

        // "Menu": the game ends and the main menu's page is back.
        Play(run, "front_leave.txt", folder.path());
        EXPECT_EQ(GameUiMode(), kGameUiMenus);
        EXPECT_EQ(ui.activeRoot, ui.backdropLayer1);
        EXPECT_TRUE(Shown("FRAME", ui.backdropLayer1));
        const RgbaImage again = Shot(folder.path() / "front-menu-again.png");
        EXPECT_LE(DifferingPoints(menu, again, 320, 130, 700, 490, 20), 2) << "the same page as at the start";

        // "Quit": the button goes and the program closes.
        Play(run, "front_quit.txt", folder.path());
        const HapObject* quit = FindInRegistry("LOB")->root->FindByName("FRAMEQUIT", 8);
        ASSERT_NE(quit, nullptr);
        EXPECT_TRUE(quit->IsHidden());
        EXPECT_TRUE(TheApplication().quitPending);
        EXPECT_EQ(TheApplication().quitCode, 0u);
    }
    ForgetTheRun();
    TheLobbyChoices() = LobbyChoices{};
    TheOptions().SetDefaults();
}

// The editor's threads, recorded: the simulation's start and every stop.
class RecordingThreads final : public GameThreadStarter {
public:
    bool StartSimulationThread() override {
        calls.push_back("start");
        return true;
    }
    void StopAll() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

TEST(FrontEndScriptsTest, TheMapEditorsButtonsSaveReloadAndQuitWithTheirBackups) {
    test::TempFolder folder;
    // The editor writes its map among the game's data: a copy of the demo's.
    const fs::path data = folder.path() / "data";
    fs::copy(VT_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path maps = data / "MAPS";
    const fs::path backups = folder.path() / "docs" / "BACKUPS";
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(data);
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    RecordingThreads threads;
    ScopedGameThreadStarter useThreads(threads);
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    World& world = TheWorld();
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.EnterMapEditor(MapRenderRequest{});
        ASSERT_EQ(GameUiMode(), kGameUiMapEditor);
        ASSERT_STREQ(world.lobbySettings.scenarioName, "MapEditor");
        EXPECT_TRUE(Shown("ME_MAIN", TheGameUi().fullScreenBox));
        ASSERT_FALSE(fs::exists(maps / "MapEditor.MAPX"));
        threads.calls.clear();

        Play(run, "editor_files.txt", folder.path());
        EXPECT_TRUE(fs::exists(maps / "MapEditor.MAPX"));
        EXPECT_TRUE(fs::exists(maps / "MapEditor.OOF"));
        EXPECT_TRUE(fs::exists(backups / "AUTOBACKUPL.MAPX"));
        EXPECT_TRUE(fs::exists(backups / "AUTOBACKUPL.OOF"));
        EXPECT_EQ(threads.calls, (std::vector<std::string>{"stop", "start"})) << "joined before the reload";
        EXPECT_NE(world.hexes, nullptr) << "the map loaded again";
        EXPECT_EQ(GameUiMode(), kGameUiMapEditor);
        Shot(folder.path() / "editor-reloaded.png");

        Play(run, "editor_quit.txt", folder.path());
        EXPECT_TRUE(fs::exists(backups / "AUTOBACKUPQ.MAPX"));
        EXPECT_TRUE(fs::exists(backups / "AUTOBACKUPQ.OOF"));
        EXPECT_FALSE(fs::exists(maps / "BACKUPS")) << "no backup among the game's data";
        EXPECT_TRUE(TheApplication().quitPending);
    }
    ForgetTheRun();
    TheOptions().SetDefaults();
}

// The main menu's page holder in the front end's frame.
const HapObject* MenuHolder() {
    const HapScreen* frame = FindInRegistry("FRAME");
    return frame && frame->root ? frame->root->FindByName("FRAMEPAGE", 8) : nullptr;
}

// Whether the layout is on screen: its root under the active root.
bool OnScreen(const char* name) {
    const HapScreen* screen = FindInRegistry(name);
    if (!screen || !screen->root) return false;
    for (const HapObject* at = screen->root->parent; at; at = at->parent)
        if (at == TheGameUi().activeRoot) return true;
    return false;
}

// Whether the main menu shows: the frame on a backdrop layer and the menu in its holder.
bool MainMenuShown() {
    const GameUi& ui = TheGameUi();
    const HapScreen* frame = FindInRegistry("FRAME");
    if (!frame || !frame->root || !frame->root->parent || ui.activeRoot != frame->root->parent) return false;
    return MenuHolder() && Shown("LOB", MenuHolder());
}

TEST(FrontEndScriptsTest, EveryMainMenuEntryOpensItsPageAndEachPageLeadsBack) {
    test::TempFolder folder;
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.EnterMainMenu();
        run.DrawFrame();
        ASSERT_TRUE(MainMenuShown());

        // Every entry says in its tool-tip what it does.
        HapObject* menu = FindInRegistry("LOB")->root;
        for (const char* entry : {"FRAMENEW", "FRAMELOAD", "FRAMENET", "FRAMECAMP", "FRAMETUT", "FRAMEEDIT", "FRAMEOPT",
                                  "FRAMEQUIT"}) {
            const HapObject* button = menu->FindByName(entry, 8);
            ASSERT_NE(button, nullptr) << entry;
            EXPECT_FALSE(StrEmpty(button->ToolTip)) << entry;
        }
        EXPECT_STREQ(StrGet(menu->FindByName("FRAMENEW", 8)->ToolTip),
                     "Choose a scenario and a nation, and start a new game.");

        // The entry's point on the screen, the page it opens (shown in the menu's holder, or a
        // lobby on the backdrop layer in the frame's place) and the page's Back button.
        struct Page {
            const char* entry;
            std::int32_t y;
            const char* layout;
            bool inHolder;
            std::int32_t backX, backY;
        };
        const Page pages[] = {
            {"New game", 244, "LOB_SCN", false, 292, 630},   {"Load game", 290, "LOB_LOAD", true, 342, 556},
            {"Multiplayer", 336, "LOB_NET", true, 342, 556}, {"Campaign", 382, "LOB_CAM", false, 292, 630},
            {"Tutorials", 428, "LOB_TUT", true, 342, 556},   {"Options", 520, "POP_OPTIONS", true, 292, 498},
        };
        for (const Page& page : pages) {
            for (const char* leave : {"back", "ESC", "F10"}) {
                SCOPED_TRACE(std::string(page.entry) + " left with " + leave);
                char click[64];
                std::snprintf(click, sizeof click, "click 512 %d\nframes 2\n", page.y);
                std::string error;
                ASSERT_TRUE(run.PlayScript(Steps(click), folder.path(), error)) << error;
                EXPECT_EQ(GameUiMode(), kGameUiMenus);
                ASSERT_TRUE(Shown(page.layout, page.inHolder ? MenuHolder() : TheGameUi().backdropLayer1));
                EXPECT_FALSE(OnScreen("LOB")) << "the page in the menu's place";
                char back[64];
                if (std::string(leave) == "back") std::snprintf(back, sizeof back, "click %d %d\nframes 2\n", page.backX, page.backY);
                else std::snprintf(back, sizeof back, "key %s\nframes 2\n", leave);
                ASSERT_TRUE(run.PlayScript(Steps(back), folder.path(), error)) << error;
                EXPECT_TRUE(MainMenuShown());
                EXPECT_FALSE(OnScreen(page.layout)) << "the page left";
                EXPECT_FALSE(IsNetworkGame());
            }
        }

        // The tutorial page lists the demo's tutorials by name; a row chosen is the one Start starts.
        // Their names are the texts the program's start-up reads with the interface's tables, as
        // the screen run read them.
        std::string error;
        ASSERT_TRUE(run.PlayScript(Steps("click 512 428\nframes 2\nshot menu-tutorials.png\n"), folder.path(), error))
            << error;
        const auto* tutorials = static_cast<const OBLISTBOX*>(FindInRegistry("LOB_TUT")->root->FindByName("TUTLIST", 8));
        ASSERT_NE(tutorials, nullptr);
        ASSERT_EQ(tutorials->GetRowCount(), 2);
        EXPECT_EQ(tutorials->FirstRow()->obUdef, 1);
        ASSERT_TRUE(run.PlayScript(Steps("click 400 204\nframes 2\n"), folder.path(), error)) << error;
        EXPECT_EQ(TheInterface().panelSelection[52], 1) << "the chosen tutorial, for Start";
        ASSERT_TRUE(run.PlayScript(Steps("key ESC\nframes 2\n"), folder.path(), error)) << error;
        EXPECT_TRUE(MainMenuShown());
    }
    ForgetTheRun();
    TheOptions().SetDefaults();
}

TEST(FrontEndScriptsTest, TheMainMenusMapEditorEntryOpensTheEditor) {
    test::TempFolder folder;
    const fs::path data = folder.path() / "data";
    fs::copy(VT_DATA_DIR, data, fs::copy_options::recursive);
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(data);
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    RecordingThreads threads;
    ScopedGameThreadStarter useThreads(threads);
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.EnterMainMenu();
        run.DrawFrame();
        Play(run, "front_editor.txt", folder.path());
        EXPECT_EQ(GameUiMode(), kGameUiMapEditor);
        EXPECT_STREQ(TheWorld().lobbySettings.scenarioName, "MapEditor");
        EXPECT_TRUE(Shown("ME_MAIN", TheGameUi().fullScreenBox));
        EXPECT_EQ(TheGameUi().activeRoot, TheGameUi().rootLayer);
        EXPECT_EQ(threads.calls, std::vector<std::string>{"start"});
    }
    ForgetTheRun();
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
