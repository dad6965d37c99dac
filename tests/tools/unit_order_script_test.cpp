// A unit ordered from the units department, played on the demo through the window procedure: the
// lone army unit on the Harl road picked on the map, the department's "Hold ground" button
// clicked, a day run, the unit picked again. The test checks the selection, the command posted,
// the unit's mission in the World after the day and a few pixels of the shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/text.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

constexpr std::uint32_t kHoldGround = 46;
// The "Hold ground" button of the units department's first page, and the mission line of the
// selection's summary above it.
constexpr const char* kButton = "UNIHOLD";
constexpr const char* kMissionLine = "UNIV3";

std::uint32_t At(int x, int y) { return std::uint32_t(x) | (std::uint32_t(y) << 16); }

std::vector<std::uint32_t> SelectedIds() {
    std::vector<std::uint32_t> ids;
    for (const SortItem* n = TheInterface().selectedUnits.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (const Unit* u = ResolveUnitWord(n->item)) ids.push_back(u->unitId);
    return ids;
}

HapObject* PageObject(const char* name) {
    const HapScreen* page = FindInRegistry("UNI2_1");
    return page && page->root ? page->root->FindByName(name, -1) : nullptr;
}

TEST(UnitOrderScriptTest, AUnitOrderedFromTheUnitsDepartmentHoldsItsGround) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(RunWholeDays(1), 0);
    TheOptions().SetDefaults();
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner([](std::int32_t days, std::string& error) {
        if (RunWholeDays(days) == 0) return true;
        error = "the days did not run";
        return false;
    });
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    World& world = TheWorld();
    ASSERT_EQ(world.simulation.localSlot, 1);

    // The lone active army unit of the local region on the Harl road.
    Unit* lancers = nullptr;
    for (Unit* u : world.units)
        if (u->ownerSlot == 1 && !IsDestroyed(*u) && !(u->unitFlags & kUnitFacility) && u->classId != 0 &&
            !(u->pendingOrder.orderState & kOrderStateInactive) && u->PackedPosition() == At(20, 19))
            lancers = u;
    ASSERT_NE(lancers, nullptr);
    ASSERT_NE(lancers->pendingOrder.missionWord, kHoldGround);

    std::vector<ScriptStep> steps = Script("unit_order_buttons.txt");
    const auto clicked = std::find_if(steps.begin(), steps.end(),
                                      [](const ScriptStep& s) { return s.action == ScriptAction::kClick && s.x == 900; });
    const auto day = std::find_if(steps.begin(), steps.end(), [](const ScriptStep& s) { return s.action == ScriptAction::kDays; });
    ASSERT_TRUE(clicked != steps.end() && day != steps.end() && clicked < day);
    std::string error;

    // Picked on the map: the unit alone is the selection, and the order button shows.
    ASSERT_TRUE(run.PlayScript({steps.begin(), clicked}, folder.path(), error)) << error;
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{lancers->unitId});
    HapObject* button = PageObject(kButton);
    ASSERT_NE(button, nullptr) << "the units department's first page is shown";
    EXPECT_FALSE(button->IsHidden());

    // The button: the unit's mission command in its owner's name, the selection emptied.
    const std::int32_t queued = world.commandQueue.Count();
    ASSERT_TRUE(run.PlayScript({clicked, day}, folder.path(), error)) << error;
    EXPECT_TRUE(SelectedIds().empty());
    bool sent = false;
    for (CommandNode* n = world.commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
        const GameCommand& c = *n->command;
        if (c.code == CMD_SET_UNIT_MISSION && c.args[0] == lancers->unitId) {
            EXPECT_EQ(c.args[1], kHoldGround);
            EXPECT_EQ(c.regionSlot, 1);
            sent = true;
        }
    }
    EXPECT_TRUE(sent);
    EXPECT_GT(world.commandQueue.Count(), queued);
    EXPECT_EQ(lancers->pendingOrder.missionWord, kHoldGround);

    // A day on, the World's unit holds the mission, and the summary of the unit picked again names it.
    ASSERT_TRUE(run.PlayScript({day, steps.end()}, folder.path(), error)) << error;
    EXPECT_EQ(lancers->confirmedOrder.missionWord, kHoldGround);
    EXPECT_EQ(lancers->PackedPosition(), At(20, 19)) << "it held its ground";
    EXPECT_EQ(SelectedIds(), std::vector<std::uint32_t>{lancers->unitId});
    HapObject* mission = PageObject(kMissionLine);
    ASSERT_NE(mission, nullptr);
    EXPECT_STREQ(StrGet(mission->text.teText), StrGet(world.orderRows[kHoldGround].name));

    const RgbaImage selected = Shot(folder.path() / "unit-order-selected.png");
    const RgbaImage given = Shot(folder.path() / "unit-order-given.png");
    const RgbaImage after = Shot(folder.path() / "unit-order-after-day.png");
    // The unit drawn selected, then not once the order emptied the selection.
    std::int32_t px[2];
    ProjectHexCentre(At(20, 19), 0, 0, px);
    EXPECT_GT(Differing(selected, given, px[0], px[1], 12), 0) << "the unit's selection mark went";
    // The mission line changed from the unit's first mission to "Hold ground".
    Rect line{};
    mission->GetScreenRect(line);
    std::int32_t changed = 0;
    for (std::int32_t y = line.y0; y < line.y1; y += 2)
        for (std::int32_t x = line.x0; x < line.x1; x += 2) changed += Differing(selected, after, x, y, 0);
    EXPECT_GT(changed, 10) << "the mission line shows the new mission";

    TheGameUi().ClosePopupMenus(0);
    TheInterface().ClearSelection();
    TheInterface().selectionCandidates.FreeAll();
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
