// A road placed from the land department of the demo game, played through the window procedure:
// the road toggle of the Land panel's third page arms the road's placement, two clicks on own
// hexes lay it, and a day later the hexes hold the road's links. The test checks the armed mode,
// the commands posted, the World after the day and a few pixels of the shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim_runner.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

std::uint32_t At(int x, int y) { return std::uint32_t(x) | (std::uint32_t(y) << 16); }

// The road toggle on the Land panel's third page, and the two hexes the script clicks.
constexpr std::int32_t kToggleX = 700, kToggleY = 160;
const std::uint32_t kFrom = At(20, 26);
const std::uint32_t kTo = At(22, 26);

// The hexes the queued road commands name.
std::vector<std::uint32_t> QueuedRoadHexes(const World& world) {
    std::vector<std::uint32_t> hexes;
    for (CommandNode* n = world.commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
        const GameCommand& c = *n->command;
        if (c.code == CMD_BUILD_LINK && c.args[0] == kRoadClass && c.regionSlot == 1) hexes.push_back(c.position);
    }
    return hexes;
}

bool Contains(const std::vector<std::uint32_t>& hexes, std::uint32_t hex) {
    return std::find(hexes.begin(), hexes.end(), hex) != hexes.end();
}

TEST(PlacementScriptTest, ARoadPlacedFromTheLandDepartmentIsLaidBetweenTwoOwnHexes) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(RunWholeDays(1), 0);
    TheOptions().SetDefaults();
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner(RunScriptDays);
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    World& world = TheWorld();
    ASSERT_EQ(world.simulation.localSlot, 1);
    Hex* from = HexAtPacked(world, kFrom);
    Hex* to = HexAtPacked(world, kTo);
    ASSERT_TRUE(from && to);
    ASSERT_EQ(from->ownerSlot, 1);
    ASSERT_EQ(to->ownerSlot, 1);
    ASSERT_EQ(from->linkStateConfirmed, 0) << "no road there yet";
    ASSERT_EQ(to->linkStateConfirmed, 0) << "no road there yet";
    // The script's clicks land on the two hexes.
    std::int32_t px[2];
    ProjectHexCentre(kFrom, 0, 0, px);
    EXPECT_LE(std::abs(px[0] - 354) + std::abs(px[1] - 360), 2);
    ProjectHexCentre(kTo, 0, 0, px);
    EXPECT_LE(std::abs(px[0] - 390) + std::abs(px[1] - 360), 2);

    const std::vector<ScriptStep> steps = Script("placement_road.txt");
    const auto firstHex = std::find_if(steps.begin(), steps.end(),
                                       [](const ScriptStep& s) { return s.action == ScriptAction::kClick && s.x == 354; });
    const auto secondHex = firstHex + 1;
    const auto day = std::find_if(steps.begin(), steps.end(), [](const ScriptStep& s) { return s.action == ScriptAction::kDays; });
    ASSERT_TRUE(firstHex != steps.end() && secondHex < day && day != steps.end());
    std::string error;

    // The toggle arms the road's placement: map action mode 9 with the road class.
    ASSERT_TRUE(run.PlayScript({steps.begin(), firstHex}, folder.path(), error)) << error;
    GameUi& ui = TheGameUi();
    EXPECT_EQ(ui.mapActionMode, kActionPlacement);
    EXPECT_EQ(ui.placementActive, 1);
    EXPECT_EQ(TheMapEditorBrush().placementClass, kRoadClass);
    EXPECT_EQ(ui.linkPathActive, 0);

    // The first own hex starts the path; the second lays it, as the local region's road commands.
    ASSERT_TRUE(run.PlayScript({firstHex, secondHex}, folder.path(), error)) << error;
    EXPECT_EQ(ui.linkPathActive, 1);
    EXPECT_TRUE(QueuedRoadHexes(world).empty());
    ASSERT_TRUE(run.PlayScript({secondHex, day}, folder.path(), error)) << error;
    const std::vector<std::uint32_t> roads = QueuedRoadHexes(world);
    EXPECT_TRUE(Contains(roads, kFrom) && Contains(roads, kTo)) << roads.size() << " road commands";
    EXPECT_EQ(ui.linkPathActive, 0) << "the path is laid";

    // A day on, the commands have run: both hexes hold a road link in their confirmed state.
    ASSERT_TRUE(run.PlayScript({day, steps.end()}, folder.path(), error)) << error;
    EXPECT_TRUE(QueuedRoadHexes(world).empty());
    EXPECT_NE(from->linkStateConfirmed, 0);
    EXPECT_NE(to->linkStateConfirmed, 0);

    const RgbaImage links = Shot(folder.path() / "placement-links.png");
    const RgbaImage armed = Shot(folder.path() / "placement-road-armed.png");
    const RgbaImage ordered = Shot(folder.path() / "placement-road-ordered.png");
    const RgbaImage laid = Shot(folder.path() / "placement-road-day.png");
    EXPECT_GT(Differing(links, armed, kToggleX, kToggleY, 6), 0) << "the toggle is drawn on";
    EXPECT_GT(Differing(armed, ordered, 390, 360, 10), 0) << "the last hex clicked is drawn selected";
    EXPECT_GT(Differing(ordered, laid, (354 + 390) / 2, 360, 12), 0) << "the road's hexes are drawn anew a day on";

    CancelMapActionMode();
    TheInterface().ClearSelection();
    SetGameUiMode(kGameUiMenus);
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
