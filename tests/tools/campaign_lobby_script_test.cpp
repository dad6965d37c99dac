// The campaign lobby played with clicks only, without a display: from the main menu's scenario
// lobby to the campaigns, a campaign chosen (its first start year with a scenario taken and
// loaded), a nation chosen and the campaign's scenario started. The script lives in
// tests/screens/scripts/; its shots stay in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "shell/startup.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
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
#include "sim/transport.h"
#include "sim_runner.h"
#include "world/interface_tables.h"
#include "world/record_heap.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/world.h"

#include "map_pixels.h"
#include "screen_script_files.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

bool Shown(const char* name) {
    const HapScreen* screen = FindInRegistry(name);
    return screen && screen->root && screen->root->parent;
}

TEST(CampaignLobbyScriptTest, ACampaignsFirstYearIsLoadedAndItsNationStarted) {
    test::TempFolder folder;
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    ReadLocalizedTables();
    // The campaign list, which the program reads with its interface tables at start-up.
    { SectionFile campaigns("campaigns", "INI\\", ".CSV", 0, 0); }
    ASSERT_STREQ(StrGet(TheWorld().interfaceTables.campaigns[2].texts[2]), "VESKAR");
    TheOptions().SetDefaults();
    TheLobbyChoices() = LobbyChoices{};
    World& world = TheWorld();
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetLauncher([](std::string& error) {
            const LaunchOutcome launched = LaunchLobbyChoice({});
            if (!launched.ok) error = launched.error;
            return launched.ok;
        });
        run.EnterMainMenu();
        std::string error;
        EXPECT_TRUE(run.PlayScript(Script("campaign_start.txt"), folder.path(), error)) << error;

        const RgbaImage lobby = Shot(folder.path() / "campaign-lobby.png");
        const RgbaImage chosen = Shot(folder.path() / "campaign-chosen.png");
        const RgbaImage started = Shot(folder.path() / "campaign-started.png");
        // The campaign's second record begins at its third year: "VESKAR" of the campaign folder.
        EXPECT_GT(Differing(lobby, chosen, 212 + 340 + 160 + 4, 100 + 168, 0), 0) << "the third year shown chosen";
        EXPECT_EQ(Differing(lobby, chosen, 212 + 340 + 80 + 4, 100 + 168, 0), 0) << "the second year left alone";
        EXPECT_GT(Differing(chosen, started, 512, 400, 40), 0) << "the game in place of the lobby";

        // The game runs the chosen campaign scenario, on the nation chosen.
        EXPECT_EQ(GameUiMode(), kGameUiRunning);
        EXPECT_STREQ(world.lobbySettings.scenarioName, "VESKAR");
        EXPECT_STREQ(StrGet(world.scenarioTexts.name), "VESKAR");
        EXPECT_EQ(TheInterface().gameMode, kLobbyCampaign);
        const std::int32_t nation = TheInterface().selectedRegionSlot;
        ASSERT_NE(world.RegionAtSlot(nation), nullptr) << nation;
        EXPECT_EQ(world.simulation.localSlot, nation);
        EXPECT_TRUE(Shown("GAM_ROOT"));
    }
    for (CampaignEntry& entry : world.interfaceTables.campaigns)
        for (StrRef& text : entry.texts) StrFree(text);
    Application& app = TheApplication();
    app.quitPending = false;
    app.quitRequested = false;
    InterfaceState& ui = TheInterface();
    ui.scenarioFamily = 0;
    ui.gameMode = kLobbyScenario;
    ui.panelSelection[50] = 0;
    SetGameUiMode(kGameUiMenus);
    TheLobbyChoices() = LobbyChoices{};
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
