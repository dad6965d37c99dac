// A whole game of the demo world played through the window alone, as a player plays it: from the
// main menu into the scenario lobby, the one-week scenario and a nation chosen and started, a unit
// ordered from the units department and units ordered on the map, the game saved under a typed
// name and loaded again from the game menu, then played on until the Concord's term ends it, and
// left for the main menu from the victory pop-up. The script (tests/screens/scripts/whole_game.txt)
// holds clicks, keys, typed characters, frames and days only; it plays in stretches, each ending
// with its shot, and the game is checked after each. The shots are kept in the build folder, with
// a contact sheet of them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "input_script.h"
#include "map_pixels.h"
#include "platform/fp_mode.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_life.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/record_handlers.h"
#include "world/saved_game.h"
#include "world/text_reader.h"
#include "world/world.h"
#include "shell/startup.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kHoldGround = 46;
constexpr std::uint32_t kMove = 1;
constexpr std::uint16_t kVelmora = 101;

std::uint32_t At(int x, int y) { return std::uint32_t(x) | (std::uint32_t(y) << 16); }

bool Shown(const char* layout) {
    const HapScreen* screen = FindInRegistry(layout);
    return screen && screen->root && screen->root->parent && !screen->root->IsHidden();
}

// The missions the queue holds for units of the region slot: (unit id, mission).
std::vector<std::pair<std::uint32_t, std::uint32_t>> MissionsPosted(std::int32_t slot) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> posted;
    for (CommandNode* n = TheWorld().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
        const GameCommand& c = *n->command;
        if (c.code == CMD_SET_UNIT_MISSION && c.regionSlot == slot) posted.emplace_back(c.args[0], c.args[1]);
    }
    return posted;
}

TEST(WholeGameScriptTest, TheDemoIsPlayedFromTheMainMenuToTheEndThroughTheWindow) {
    const auto started = std::chrono::steady_clock::now();
    test::TempFolder folder;
    const fs::path saves = folder.path() / "saves";
    const fs::path shots = folder.path() / "shots";
    fs::create_directories(saves);
    fs::create_directories(shots);

    // The program's start, as the runner's --menu makes it; the saves go to the test's folder.
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    SetSaveFolder(saves);
    Application& app = TheApplication();
    const std::string appSaveFolder = app.saveFolder;
    std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s/", saves.string().c_str());

    std::vector<RgbaImage> sheet;
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        // The runner's launches, as --menu plays them; each gives the save folder back to the
        // default, and the test keeps its own.
        run.SetLauncher([&](std::string& error) {
            const bool launched = LaunchScriptGame(error);
            SetSaveFolder(saves);
            return launched;
        });
        run.SetSavedGameLauncher([&](const std::string& name, std::string& error) {
            const bool launched = LaunchScriptSavedGame(name, error);
            SetSaveFolder(saves);
            return launched;
        });
        run.SetDayRunner(RunScriptDays);
        run.EnterMainMenu();
        run.DrawFrame();

        std::vector<ScriptStep> steps = Script("whole_game.txt");
        for (const ScriptStep& s : steps) {
            const bool playerInput = s.action == ScriptAction::kClick || s.action == ScriptAction::kKey ||
                                     s.action == ScriptAction::kChar || s.action == ScriptAction::kDrag ||
                                     s.action == ScriptAction::kMove || s.action == ScriptAction::kFrames ||
                                     s.action == ScriptAction::kDays || s.action == ScriptAction::kShot;
            EXPECT_TRUE(playerInput) << "line " << s.line << " calls the game directly";
        }
        auto play = [&](const char* shot) {
            std::string error;
            EXPECT_TRUE(run.PlayScript(Until(steps, shot), shots, error)) << shot << ": " << error;
            RgbaImage image = Shot(shots / shot);
            sheet.push_back(image);
            return image;
        };
        World& world = TheWorld();
        Simulation& sim = world.simulation;

        // ---- The lobby, the scenario and the nation ----
        play("whole-lobby.png");
        EXPECT_EQ(GameUiMode(), kGameUiMenus);
        EXPECT_TRUE(Shown("LOB_SCN"));
        play("whole-chosen.png");
        EXPECT_STREQ(world.lobbySettings.scenarioName, "SolvaneSprint");
        play("whole-launched.png");
        ASSERT_EQ(GameUiMode(), kGameUiRunning);
        const Region* local = world.RegionAtSlot(sim.localSlot);
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(local->regionId, kVelmora) << "the nation chosen in the lobby";
        EXPECT_NE(sim.victoryDate, 0u) << "the scenario's term ends";
        EXPECT_TRUE(Shown("GAM_ROOT"));
        const std::uint32_t startDate = sim.currentDate;

        // ---- Orders: from the units department, then on the map ----
        play("whole-unit-selected.png");
        std::vector<std::uint32_t> picked;
        for (const SortItem* n = TheInterface().selectedUnits.Head(); n; n = IntrusiveList<SortItem>::Next(n))
            if (const Unit* u = ResolveUnitWord(n->item)) picked.push_back(u->unitId);
        EXPECT_FALSE(picked.empty()) << "units picked on the map";
        play("whole-unit-ordered.png");
        const auto afterButton = MissionsPosted(sim.localSlot);
        for (const std::uint32_t id : picked)
            EXPECT_NE(std::find(afterButton.begin(), afterButton.end(), std::make_pair(id, kHoldGround)), afterButton.end())
                << "the department's button ordered unit " << id << " to hold its ground";
        play("whole-map-order.png");
        std::vector<std::uint32_t> moved;
        for (const auto& [id, mission] : MissionsPosted(sim.localSlot))
            if (mission == kMove) moved.push_back(id);
        EXPECT_GE(moved.size(), 3u) << "the banded units sent to (24, 19)";
        EXPECT_TRUE(TheInterface().selectedUnits.IsEmpty());
        play("whole-day-one.png");
        EXPECT_EQ(sim.currentDate, startDate + 1);
        for (const std::uint32_t id : moved) {
            const Unit* unit = world.FindUnitById(id);
            ASSERT_NE(unit, nullptr);
            EXPECT_TRUE(unit->confirmedOrder.missionWord == kMove || unit->PackedPosition() == At(24, 19))
                << "unit " << id << " is under way to (24, 19) or there";
        }

        // ---- Saved under a typed name, loaded again two days later ----
        play("whole-saved.png");
        const fs::path saved = saves / (std::string("WHOLEGAME") + kSavedGameExtension);
        EXPECT_TRUE(fs::exists(saved)) << saved;
        const std::uint32_t savedDate = sim.currentDate;
        play("whole-loaded.png");
        ASSERT_EQ(GameUiMode(), kGameUiRunning);
        EXPECT_EQ(sim.currentDate, savedDate) << "the game loaded at the date it was saved";
        ASSERT_NE(world.RegionAtSlot(sim.localSlot), nullptr);
        EXPECT_EQ(world.RegionAtSlot(sim.localSlot)->regionId, kVelmora);

        // ---- Played to the end of the Concord's term ----
        play("whole-ended.png");
        EXPECT_GT(sim.currentDate, sim.victoryDate) << "played past the end of the term";
        EXPECT_NE(sim.victoryCode, 0) << "the game ended";
        EXPECT_TRUE(Shown(kVictoryPopup));
        play("whole-menu.png");
        EXPECT_EQ(GameUiMode(), kGameUiMenus);
        EXPECT_TRUE(Shown("FRAME"));
        EXPECT_TRUE(steps.empty()) << "every step played";
    }

    const RgbaImage contact = ContactSheet(sheet);
    std::string error;
    EXPECT_TRUE(WritePngFile(folder.path() / "whole-game-sheet.png", contact, &error)) << error;
    KeepInBuildFolder(folder.path() / "whole-game-sheet.png");
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("seconds", std::to_string(seconds));
    std::printf("the whole game through the window: %.1f s\n", seconds);

    std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s", appSaveFolder.c_str());
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
