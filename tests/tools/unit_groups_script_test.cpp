// The unit groups and a standing order setting played on the demo through the window procedure
// (tests/screens/scripts/unit_groups.txt): the head row of a map stack's unit list makes the
// stack's units the selection, the groups page makes them group 1, the key 1 calls the group back after the selection
// was dropped, and "Keep formation" reaches every unit of the group by a day's commands. The test
// checks the selection, the groups and the units' orders after each step, and a few pixels of the
// shots (kept in the build folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/rect.h"
#include "input_script.h"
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
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// The standing order flag "Keep formation" sets.
constexpr std::uint32_t kKeepFormationFlag = 0x800;

std::set<std::uint32_t> Ids(const IntrusiveList<SortItem>& list) {
    std::set<std::uint32_t> ids;
    for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (const Unit* u = ResolveUnitWord(n->item)) ids.insert(u->unitId);
    return ids;
}

std::set<std::uint32_t> GroupIds(std::uint8_t group) {
    std::set<std::uint32_t> ids;
    for (const Unit* u : TheWorld().units)
        if (u->ownerSlot == TheWorld().simulation.localSlot && u->group == group) ids.insert(u->unitId);
    return ids;
}

// The script's steps cut after each shot: part k ends with the k-th shot.
std::vector<std::vector<ScriptStep>> CutAtShots(const std::vector<ScriptStep>& steps) {
    std::vector<std::vector<ScriptStep>> parts(1);
    for (const ScriptStep& step : steps) {
        parts.back().push_back(step);
        if (step.action == ScriptAction::kShot) parts.emplace_back();
    }
    if (parts.back().empty()) parts.pop_back();
    return parts;
}

// The list row under a point of the screen, or null; `rows` lists them all for a failure's message.
HapObject* RowAt(OBLISTBOX& list, std::int32_t x, std::int32_t y, std::string& rows) {
    HapObject* found = nullptr;
    std::ostringstream out;
    // The rows' client area on the screen: the list's screen rectangle moved as the client area
    // lies inside the list.
    Rect screen{};
    list.GetScreenRect(screen);
    const Rect client = list.GetClientRect();
    const std::int32_t x0 = screen.x0 + client.x0 - list.obRect.x0;
    const std::int32_t y0 = screen.y0 + client.y0 - list.obRect.y0 - list.scrollOffset;
    out << " list " << screen.x0 << "," << screen.y0 << " client " << client.x0 << "," << client.y0;
    for (HapObject* row = list.FirstRow(); row; row = row->next) {
        const Rect r{x0 + row->obRect.x0, y0 + row->obRect.y0, x0 + row->obRect.x1, y0 + row->obRect.y1};
        out << " [" << r.x0 << "," << r.y0 << "-" << r.x1 << "," << r.y1 << " " << row->obUdef << "]";
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) found = row;
    }
    rows = out.str();
    return found;
}

// What the next test of the process must not find, however the test ends: the selection, the
// groups, the options and the running game's mode.
struct LeaveNoSelection {
    ~LeaveNoSelection() {
        TheInterface().ClearSelection();
        TheInterface().selectionCandidates.FreeAll();
        for (Unit* u : TheWorld().units) u->group = 0;
        TheGameUi().ClosePopupMenus(0);
        TheOptions().SetDefaults();
        SetGameUiMode(kGameUiMenus);
    }
};

TEST(UnitGroupsScriptTest, ListRowsBecomeAGroupThatItsKeyRecallsAndASettingReachesItsUnits) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    TheOptions().SetDefaults();
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    const LeaveNoSelection leave;
    run.SetDayRunner(RunScriptDays);
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    ASSERT_EQ(world.simulation.localSlot, 1);
    std::map<std::uint32_t, std::uint32_t> bitsBefore;
    for (const Unit* u : world.units) {
        ASSERT_EQ(u->group, 0) << "the demo starts without groups";
        bitsBefore[u->unitId] = u->confirmedOrder.optionBits;
    }

    const std::vector<ScriptStep> steps = Script("unit_groups.txt");
    const std::vector<std::vector<ScriptStep>> parts = CutAtShots(steps);
    ASSERT_EQ(parts.size(), 7u);
    std::string error;
    auto play = [&](std::size_t part) {
        ASSERT_TRUE(run.PlayScript(parts[part], folder.path(), error)) << error;
    };

    // The stack's list: its head row under the script's click, its unit rows what it picks.
    play(0);
    HapScreen* stack = FindInRegistry("POPUPMENUMAPU");
    ASSERT_TRUE(stack && stack->root && stack->root->parent) << "the stack's list is open";
    auto* list = static_cast<OBLISTBOX*>(stack->root->FindByName("LB1", -1));
    ASSERT_TRUE(list && IsListBox(list));
    std::set<std::uint32_t> ticked;
    for (HapObject* row = list->FirstRow(); row; row = row->next)
        if (const Unit* unit = ResolveUnitWord(std::uint32_t(row->obUdef)); unit && (row->obFlags & ObFlag::OBF_TOGGLE))
            ticked.insert(unit->unitId);
    ASSERT_GE(ticked.size(), 2u);
    const ScriptStep& pick = parts[1].front();
    std::string rows;
    HapObject* head = RowAt(*list, pick.x, pick.y, rows);
    ASSERT_TRUE(head && head->obUdef == -1) << "the head row at " << pick.x << "," << pick.y << ":" << rows;

    play(1);
    EXPECT_EQ(Ids(ui.selectedUnits), ticked);
    EXPECT_EQ(TheGameUi().selectionActive, 1);
    EXPECT_FALSE(stack->root->parent) << "the list closed";
    for (const Unit* u : world.units)
        EXPECT_EQ((u->unitFlags3 & kUnitSelected) != 0, ticked.count(u->unitId) != 0) << u->unitId;

    play(2);
    EXPECT_EQ(GroupIds(1), ticked) << "the selection is group 1";

    play(3);
    EXPECT_TRUE(ui.selectedUnits.IsEmpty());
    play(4);
    EXPECT_EQ(Ids(ui.selectedUnits), ticked) << "the key calls the group back";

    const std::int32_t queued = world.commandQueue.Count();
    play(5);
    EXPECT_EQ(ui.orderFlags & kKeepFormationFlag, kKeepFormationFlag);
    EXPECT_GT(world.commandQueue.Count(), queued);
    for (const Unit* u : world.units) {
        if (ticked.count(u->unitId)) { EXPECT_EQ(u->confirmedOrder.optionBits & kKeepFormationFlag, 0u) << u->unitId; }
    }

    play(6);
    for (const Unit* u : world.units) {
        if (ticked.count(u->unitId)) {
            EXPECT_NE(u->confirmedOrder.optionBits & kKeepFormationFlag, 0u) << u->unitId;
        } else if (const auto it = bitsBefore.find(u->unitId); it != bitsBefore.end()) {
            EXPECT_EQ(u->confirmedOrder.optionBits & kKeepFormationFlag, it->second & kKeepFormationFlag)
                << u->unitId << " is not in the group";
        }
    }

    // The shots: the list drawn over the map, then gone; the check box drawn ticked.
    const RgbaImage opened = Shot(folder.path() / "groups-stack.png");
    const RgbaImage picked = Shot(folder.path() / "groups-ticked.png");
    EXPECT_GT(Differing(opened, picked, pick.x, pick.y, 6), 0) << "the list closed over the map";
    const RgbaImage recalled = Shot(folder.path() / "groups-recalled.png");
    const RgbaImage setting = Shot(folder.path() / "groups-setting.png");
    EXPECT_GT(Differing(recalled, setting, 612, 160, 6), 0) << "the check box ticked";
    for (const char* other : {"groups-formed.png", "groups-dropped.png", "groups-day.png"}) Shot(folder.path() / other);
}

}  // namespace
}  // namespace vt::sim_tool
