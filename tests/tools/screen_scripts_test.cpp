// The screens as a player sees them, without a display: the main menu entered as start-up enters
// it, drawn by the main loop's whole frame on the offscreen driver, and the input scripts under
// tests/screens/scripts/ played through the window procedure. Each test sets up its screens once
// and plays its scripts in order, checking the state reached and a few pixels of the shots, which
// stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "input_script.h"
#include "platform/fp_mode.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "map_render.h"
#include "mapview/map_view.h"
#include "screen_run.h"
#include "screens/controller/input.h"
#include "screens/game_life.h"
#include "gui/layout_files.h"
#include "screens/interface_state.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "sim/simulation_services.h"
#include "sim/transport.h"
#include "regions/region.h"
#include "sim_runner.h"
#include "world/record_handlers.h"
#include "world/record_heap.h"
#include "world/text_reader.h"
#include "world/speed_level.h"
#include "world/world.h"

#include "demo_launch.h"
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

// The victory pop-up open in a window over the game's root, and its shot differing from the game
// drawn before it at more than 20 points of a 20-pixel grid.
void ExpectPopupOverGame(const RgbaImage& game, const fs::path& shotFile) {
    const HapScreen* popup = FindInRegistry(kVictoryPopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->root->parent, nullptr);
    EXPECT_EQ(popup->root->parent->parent, TheGameUi().activeRoot);
    const RgbaImage shot = Shot(shotFile);
    int differing = 0;
    for (std::int32_t y = 20; y < 760; y += 20)
        for (std::int32_t x = 20; x < 1020; x += 20) differing += Differing(game, shot, x, y, 0);
    EXPECT_GT(differing, 20) << "the pop-up drawn over the game";
}

TEST(ScreenScriptsTest, TheMenuShowsItsPageAndAButtonsHoverAndToolTip) {
    test::TempFolder folder;
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.EnterMainMenu();
    GameUi& ui = TheGameUi();
    ASSERT_NE(ui.activeRoot, nullptr);
    // The first frame, as --menu --render writes it: the page's first button is drawn, its cell
    // not the backdrop left of the page.
    run.DrawFrame();
    std::string error;
    ASSERT_TRUE(run.WriteShot(folder.path() / "menu.png", error)) << error;
    const RgbaImage page = Shot(folder.path() / "menu.png");
    const std::uint8_t* button = page.PixelAt(400, 240);
    const std::uint8_t* backdrop = page.PixelAt(200, 240);
    EXPECT_GT(std::abs(button[0] - backdrop[0]) + std::abs(button[1] - backdrop[1]) + std::abs(button[2] - backdrop[2]),
              24);
    Play(run, "menu_tooltip.txt", folder.path());

    // The pointer rested on FRAMENEW (392, 226 to 632, 262 on the screen), then left.
    EXPECT_EQ(TheApplication().hoverObject, nullptr);
    EXPECT_EQ(ui.tooltipShowing, 0);

    const RgbaImage pointed = Shot(folder.path() / "menu-pointed.png");
    const RgbaImage tipped = Shot(folder.path() / "menu-tooltip.png");
    const RgbaImage gone = Shot(folder.path() / "menu-tooltip-gone.png");
    // The hovered button's cell is highlighted: it differs from the same cell of the next button.
    int highlighted = 0;
    for (std::uint32_t x = 396; x < 630; x += 8) {
        const std::uint8_t* a = tipped.PixelAt(x, 254);
        const std::uint8_t* b = tipped.PixelAt(x, 254 + 46);
        highlighted += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
    }
    EXPECT_GT(highlighted, 10) << "the hover highlight";
    // The tool-tip box stands on the pointer, its left edge there: it shows only after the delay.
    EXPECT_GT(Differing(pointed, tipped, 520, 236, 4), 20) << "the tool-tip box";
    EXPECT_EQ(Differing(pointed, tipped, 400, 500, 6), 0) << "nothing else changed";
    // Once the pointer has gone, no piece of the box stays where it lay beside the page.
    int left = 0;
    for (std::int32_t x = 716; x < 1000; x += 4) left += Differing(page, gone, x, 238, 0);
    EXPECT_EQ(left, 0) << "a piece of the tool-tip box stayed on screen";
}


// The game's own services at the end of a game, but the options stay where they are: the test
// writes no user file.
class KeepOptions final : public GameLifeServices {
public:
    void SaveOptions() override {}
};

// A recording double of the hot-key click: the synthetic object's action, id and text.
class RecordingHotkeys final : public InputDispatchServices {
public:
    void ClickHotkeyObject(HapObject* object) override {
        clicks.push_back(std::to_string(object->obAction) + " " + std::to_string(object->obUdef) + " " +
                         StrGet(object->obUdefxp));
    }
    std::vector<std::string> clicks;
};

TEST(ScreenScriptsTest, ASecondRunInTheSameProcessFindsTheCachedLayoutsAgain) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ScreenRun run(640, 480);
        ASSERT_TRUE(run) << run.Error();
        run.EnterMainMenu();
        EXPECT_NE(FindHap("TOOLTIP"), nullptr);
        EXPECT_EQ(TheGameUi().tooltipLayout, FindHap("TOOLTIP"));
        run.DrawFrame();
    }
}

// A player's leaving pauses a network game until a player resumes it; a scripted run has no
// player to do so, so the pause is not posted (as the runner's own days never pause).
class NoPauseWithoutPlayers final : public SimulationServices {
public:
    void PostSpeedCommand(std::int32_t minutesPerSecond) override {
        if (minutesPerSecond != 0) SimulationServices::PostSpeedCommand(minutesPerSecond);
    }
};

// The player slot of the network game's player who leaves.
constexpr std::uint32_t kDepartedPlayer = 2;

// The launched demo made a network game that this machine hosts, with a second player who has
// just left: the session has freed the player's slot, which still names the player's region, a
// region other than the host's own. The host's own slot has acknowledged every minute, so the
// lockstep gate stays open without peers. Ends the network game when it goes.
class HostAGameWithADepartedPlayer {
public:
    HostAGameWithADepartedPlayer() {
        World& world = TheWorld();
        const std::int32_t local = world.simulation.localSlot;
        for (std::int32_t slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot) {
            Region* region = world.RegionAtSlot(slot);
            if (slot == local || !region || region->regionType != kRegionComputer) continue;
            region_ = region;
            break;
        }
        EXPECT_NE(region_, nullptr) << "a region of the computer to give to the player";
        if (!region_) return;
        region_->regionType = kRegionHuman;
        region_->playerSlotIndex = kDepartedPlayer;
        PlayerSlot* slots = world.playerSlots;
        for (int index = 0; index < kPlayerSlots; ++index) slots[index] = PlayerSlot{};
        slots[1].slotState = PlayerSlot::kSlotHuman;
        slots[1].regionSlot = std::uint8_t(local);
        slots[1].ackMinute = 0xFFFFFFFFu;
        slots[kDepartedPlayer] = PlayerSlot{};
        slots[kDepartedPlayer].slotState = PlayerSlot::kSlotFree;
        slots[kDepartedPlayer].regionSlot = region_->slotIndex;
        NetStage& stage = TheNetStage();
        stage.localSlot = 1;
        stage.isHost = 1;
        stage.multiplayerGame = 1;
    }
    ~HostAGameWithADepartedPlayer() { EndNetworkGame(); }
    void EndNetworkGame() {
        NetStage& stage = TheNetStage();
        stage.multiplayerGame = 0;
        stage.isHost = 0;
        stage.localSlot = 0;
        for (PlayerSlot& slot : TheWorld().playerSlots) slot = PlayerSlot{};
    }
    Region& DepartedRegion() { return *region_; }

private:
    Region* region_ = nullptr;
};

TEST(ScreenScriptsTest, TheGamePlaysItsScriptsFromScrollingToTheVictoryScreen) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(RunWholeDays(1), 0);
    TheOptions().SetDefaults();
    RecordingHotkeys hotkeys;
    ScopedInputDispatchServices scopedHotkeys(hotkeys);
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner([](std::int32_t days, std::string& error) {
        const std::int32_t code = RunWholeDays(days);
        if (code != 0) error = "the days stopped with code " + std::to_string(code);
        return code == 0;
    });
    run.EnterGame(MapRenderRequest{});
    GameUi& ui = TheGameUi();
    MapView& view = TheMapView();
    run.DrawFrame();
    const float step = MapView::Zoom() * 20.0f * TheOptions().mapscrollspeed;

    // Ten frames of the held arrow, then the pointer at the left edge: one step a frame.
    const float x0 = view.originX, y0 = view.originY;
    Play(run, "game_arrows.txt", folder.path());
    const float afterArrows = view.originX;
    EXPECT_NEAR(afterArrows, x0 + 10.0f * step, step * 0.01f);
    Play(run, "game_edge.txt", folder.path());
    EXPECT_NEAR(view.originX, afterArrows - 5.0f * step, step * 0.01f);
    EXPECT_EQ(view.originY, y0);
    const RgbaImage start = Shot(folder.path() / "game-start.png");
    const RgbaImage scrolled = Shot(folder.path() / "game-scrolled.png");
    int moved = 0;
    for (std::int32_t y = 300; y < 600; y += 50)
        for (std::int32_t x = 300; x < 1000; x += 50) moved += Differing(start, scrolled, x, y, 0);
    EXPECT_GT(moved, 30) << "the terrain moved with the camera";

    // T is the game's chat key: its click carries the row's action, id and layout text.
    Play(run, "game_hotkey.txt", folder.path());
    EXPECT_EQ(hotkeys.clicks, std::vector<std::string>{"848 0 CHAT"});

    // ESC with the orders pop-up open closes it and goes no further.
    ASSERT_NE(OpenHapAt("POP_ORDERS", 3, -1, -1, 0, 0), nullptr);
    ASSERT_EQ(ui.activeRoot->windowCount, 1);
    Play(run, "game_escape.txt", folder.path());
    EXPECT_EQ(ui.activeRoot->windowCount, 0);
    EXPECT_EQ(hotkeys.clicks.size(), 1u) << "the ESC of the hot-key table";
    const RgbaImage escaped = Shot(folder.path() / "game-escape.png");

    // A player of a network game hosted here leaves (the session's notice names the player's slot):
    // the player's region goes to the computer by the host's commands, which run within the day.
    HostAGameWithADepartedPlayer departed;
    {
        NoPauseWithoutPlayers noPause;
        ScopedSimulationServices useNoPause(noPause);
        Play(run, "host_handover.txt", folder.path());
    }
    EXPECT_EQ(departed.DepartedRegion().regionType, kRegionComputer);
    for (int setting = 0; setting < 3; ++setting)
        EXPECT_EQ(departed.DepartedRegion().confirmedState.aiLevels[setting], 100) << setting;
    EXPECT_EQ(TheWorld().playerSlots[kDepartedPlayer].slotState, PlayerSlot::kSlotComputer);
    departed.EndNetworkGame();

    // On the console the player allows the cheats and wins on the spot: the win's notice opens the
    // victory pop-up over the game as the simulation's does.
    Play(run, "console_win.txt", folder.path());
    EXPECT_EQ(TheWorld().simulation.victoryCode, 1);
    ExpectPopupOverGame(escaped, folder.path() / "console-win.png");

    // The simulation thread posts a win: its pop-up opens over the game. The game then ends on the
    // victory screen over the menu, the won world still loaded.
    KeepOptions keepOptions;
    ScopedGameLifeServices useLifeServices(keepOptions);
    Play(run, "victory_popup.txt", folder.path());
    ExpectPopupOverGame(escaped, folder.path() / "victory-popup.png");
    Play(run, "victory_end.txt", folder.path());
    EXPECT_EQ(GameUiMode(), kGameUiMenus);
    EXPECT_EQ(ui.activeRoot, ui.backdropLayer2);
    const HapScreen* victory = FindInRegistry(kVictoryScreen);
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->root->parent, ui.backdropLayer2);
    EXPECT_NE(TheWorld().RegionAtSlot(1), nullptr);
    const RgbaImage shot = Shot(folder.path() / "victory-screen.png");
    // The victory panel (262, 184 to 762, 584) is drawn: its inside differs from outside it.
    const std::uint8_t* inside = shot.PixelAt(300, 400);
    const std::uint8_t* outside = shot.PixelAt(100, 400);
    EXPECT_GT(std::abs(inside[0] - outside[0]) + std::abs(inside[1] - outside[1]) + std::abs(inside[2] - outside[2]), 8);
    TheOptions().SetDefaults();
}

// From the main menu into the scenario lobby, the demo chosen and launched as the lobby's buttons
// will do it: the game runs and its map replaces the menu.
TEST(ScreenScriptsTest, TheScenarioLobbyChoosesAndLaunchesTheDemo) {
    test::TempFolder folder;
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetLauncher(LaunchScriptGame);
        run.EnterMainMenu();
        run.DrawFrame();
        std::string error;
        ASSERT_TRUE(run.WriteShot(folder.path() / "menu.png", error)) << error;
        // The lobby lists our five folders, the first one open on the demo scenario.
        Play(run, "lobby_scenarios.txt", folder.path());
        const HapScreen* lobby = FindInRegistry("LOB_SCN");
        ASSERT_NE(lobby, nullptr);
        auto* list = static_cast<OBLISTBOX*>(lobby->root->FindByName("LOB_SCNLIST", 8));
        ASSERT_NE(list, nullptr);
        std::vector<std::string> rows;
        for (HapObject* row = list->FirstRow(); row; row = row->next)
            rows.push_back(row->obSysuse ? "folder " + std::to_string(row->obSysuse)
                                         : (row->firstChild ? StrGet(row->firstChild->text.teText) : "?"));
        ASSERT_GE(rows.size(), 6u);
        EXPECT_EQ(rows[0], "folder 1");
        EXPECT_NE(std::find(rows.begin(), rows.end(), "Solvane"), rows.end());
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("folder", 0) == 0; }),
                  5);
        const RgbaImage scenarios = Shot(folder.path() / "lobby-scenarios.png");
        const RgbaImage menu = Shot(folder.path() / "menu.png");
        int listed = 0;
        for (std::int32_t y = 150; y < 300; y += 10) listed += Differing(menu, scenarios, 300, y, 0);
        EXPECT_GT(listed, 5) << "the lobby's list over the menu";

        Play(run, "lobby_launch.txt", folder.path());
        EXPECT_EQ(GameUiMode(), kGameUiRunning);
        EXPECT_STREQ(TheWorld().lobbySettings.scenarioName, "Solvane");
        EXPECT_GT(TheWorld().simulation.regionCount, 0);
        const RgbaImage game = Shot(folder.path() / "lobby-launched.png");
        int changed = 0;
        for (std::int32_t y = 100; y < 700; y += 50)
            for (std::int32_t x = 100; x < 1000; x += 50) changed += Differing(menu, game, x, y, 0);
        EXPECT_GT(changed, 100) << "the map in place of the menu";

        // The escape menu opens on its first page, which shows the game's speed; the options page
        // shows the options.
        Play(run, "front_end_pages.txt", folder.path());
        EXPECT_EQ(TheInterface().escMenuPage, 0) << "the escape menu opens on its first page";
        const HapScreen* menuPages = FindInRegistry("ESC_B1");
        ASSERT_NE(menuPages, nullptr);
        const HapObject* pause = menuPages->root->FindByName("ESCPAUSE", 8);
        const HapObject* running = menuPages->root->FindByName("ESCRUN", 8);
        ASSERT_NE(pause, nullptr);
        ASSERT_NE(running, nullptr);
        const bool still = TheWorld().simulation.minutesPerSecond == 0 || (TheInterface().stateWord & kInterfacePaused);
        EXPECT_EQ(pause->IsSelected(), still);
        EXPECT_EQ(running->IsSelected(), !still);
        EXPECT_GE(ResumeSpeedLevel(TheWorld().simulation), 1) << "the speed button shows level 1 at least";
        const HapScreen* options = FindInRegistry("POP_OPTIONS");
        ASSERT_NE(options, nullptr);
        const auto* newsLevel = static_cast<const OBSLIDEBAR*>(options->root->FindByName("OPTLEVEL1", 8));
        ASSERT_NE(newsLevel, nullptr);
        EXPECT_FLOAT_EQ(newsLevel->position, float(TheOptions().showlevels[0]) / 50.0f);
        const HapObject* grid = options->root->FindByName("OPTBOX3", 8);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->IsSelected(), (TheOptions().overlayFlags & Options::OverlayFlag::ovshowgrid) != 0);
        const RgbaImage escape = Shot(folder.path() / "escape-menu.png");
        const RgbaImage optionsShot = Shot(folder.path() / "options-page.png");
        int drawn = 0;
        for (std::int32_t x = 330; x < 700; x += 20) drawn += Differing(game, escape, x, 300, 0);
        EXPECT_GT(drawn, 5) << "the escape menu over the game";
        int optionsDrawn = 0;
        for (std::int32_t x = 230; x < 800; x += 20) optionsDrawn += Differing(escape, optionsShot, x, 300, 0);
        EXPECT_GT(optionsDrawn, 5) << "the options page over the menu";
    }
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
