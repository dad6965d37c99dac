// The clock, the saves and the way out played on the demo game through the window procedure: the
// speed buttons step the clock and pause it, the escape menu's quick save writes its file into the
// run's save folder and tells its name in the chat lines, a game saved under a typed name is loaded
// again from the menu's list at the date it was saved, and the menu leaves the game for the main
// menu. The script plays in stretches, each ending with its shot, so that the game is checked
// after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "input_script.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/actions/interface_actions.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/chat.h"
#include "sim/speed.h"
#include "sim_runner.h"
#include "world/saved_game.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// What the shots are sampled at: the clock's pause button, drawn pressed while the game stands,
// and the chat lines at the bottom of the map.
constexpr std::int32_t kPauseX0 = 638, kPauseY0 = 38, kPauseX1 = 698, kPauseY1 = 60;
constexpr std::int32_t kChatX0 = 12, kChatY0 = 708, kChatX1 = 360, kChatY1 = 760;

int DifferingIn(const RgbaImage& a, const RgbaImage& b, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                std::int32_t y1) {
    int n = 0;
    for (std::int32_t y = y0; y < y1; y += 3)
        for (std::int32_t x = x0; x < x1; x += 3) n += Differing(a, b, x, y, 0);
    return n;
}

std::vector<std::string> ChatTexts() {
    std::vector<std::string> texts;
    for (ChatLine* line = ChatLines().Head(); line; line = IntrusiveList<ChatLine>::Next(line))
        texts.push_back(StrGet(line->text));
    return texts;
}

TEST(SpeedAndSavesScriptTest, TheClockTheSavesAndTheWayOutPlayOnTheDemoGame) {
    test::TempFolder folder;
    const fs::path saves = folder.path() / "saves";
    fs::create_directories(saves);
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    TheOptions().SetDefaults();
    // The run's save folder, for the saves and for the menu's list of them.
    SetSaveFolder(saves);
    Application& app = TheApplication();
    const std::string appSaveFolder = app.saveFolder;
    std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s/", saves.string().c_str());

    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner(RunScriptDays);
    std::vector<std::string> loaded;
    run.SetSavedGameLauncher([&](const std::string& name, std::string& error) {
        loaded.push_back(name);
        const LaunchOutcome launched = LaunchSavedGame(saves / (name + kSavedGameExtension));
        SetSaveFolder(saves);  // the launch gives its own folder back to the default
        if (!launched.ok) error = launched.error;
        return launched.ok;
    });
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    ClearChatLines(ChatLines());
    std::vector<ScriptStep> steps = Script("speed_and_saves.txt");
    const fs::path shots = folder.path() / "shots";
    fs::create_directories(shots);
    auto play = [&](const char* shot) {
        std::string error;
        EXPECT_TRUE(run.PlayScript(Until(steps, shot), shots, error)) << shot << ": " << error;
        return Shot(shots / shot);
    };
    Simulation& sim = TheWorld().simulation;
    InterfaceState& ui = TheInterface();

    // ---- The clock ----
    play("start.png");
    const std::int32_t start = sim.SpeedLevel();
    const RgbaImage slower = play("clock-slower.png");
    EXPECT_EQ(sim.SpeedLevel(), std::max(start - 1, 0));
    const RgbaImage faster = play("clock-faster.png");
    const std::int32_t running = std::min(std::max(start - 1, 0) + 2, 6);
    EXPECT_EQ(sim.SpeedLevel(), running);
    EXPECT_GT(DifferingIn(slower, faster, kPauseX0, kPauseY0, kPauseX1, kPauseY1), 0)
        << "the pause button shows the game running";
    const RgbaImage paused = play("clock-paused.png");
    EXPECT_EQ(sim.SpeedLevel(), 0);
    EXPECT_TRUE(ui.stateWord & kInterfacePausedByPlayer);
    EXPECT_GT(DifferingIn(faster, paused, kPauseX0, kPauseY0, kPauseX1, kPauseY1), 0);
    play("clock-running.png");
    EXPECT_EQ(sim.SpeedLevel(), running) << "the pause resumes at the level it kept";
    EXPECT_FALSE(ui.stateWord & kInterfacePausedByPlayer);

    // ---- The quick save ----
    const RgbaImage menu = play("menu.png");
    const std::string quickName = QuickSaveName();
    const RgbaImage quick = play("quick-save.png");
    EXPECT_TRUE(fs::exists(saves / (quickName + kSavedGameExtension))) << quickName;
    const std::vector<std::string> chat = ChatTexts();
    ASSERT_FALSE(chat.empty());
    EXPECT_NE(chat.back().find(quickName), std::string::npos) << chat.back();
    EXPECT_GT(DifferingIn(menu, quick, kChatX0, kChatY0, kChatX1, kChatY1), 3) << "the name in the chat lines";

    // ---- The save under a typed name, and its load ----
    play("typed-save.png");
    ASSERT_TRUE(fs::exists(saves / (std::string("MYSAVE") + kSavedGameExtension)));
    const std::uint32_t savedDate = sim.currentDate;
    const std::uint32_t savedMinute = sim.minute;
    play("before-load.png");
    EXPECT_GT(TheWorld().simulation.currentDate, savedDate) << "two days on";
    const RgbaImage reloaded = play("loaded.png");
    EXPECT_EQ(loaded, std::vector<std::string>{"MYSAVE"});
    EXPECT_EQ(TheWorld().simulation.currentDate, savedDate) << "the game is back at the date it was saved";
    EXPECT_EQ(TheWorld().simulation.minute, savedMinute);
    EXPECT_EQ(GameUiMode(), kGameUiRunning);

    // ---- The way out ----
    const RgbaImage left = play("left.png");
    EXPECT_EQ(GameUiMode(), kGameUiMenus);
    EXPECT_GT(DifferingIn(reloaded, left, 100, 100, 1000, 700), 1000) << "the menu in place of the map";
    EXPECT_TRUE(steps.empty());

    ClearChatLines(ChatLines());
    TheGameUi().ClosePopupMenus(0);
    app.ReleaseFocus();
    std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s", appSaveFolder.c_str());
    SetSaveFolder({});
    SetGameUiMode(kGameUiMenus);
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
