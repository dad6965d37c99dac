// The drop-down list played on the demo through the window procedure: a month into the game the
// window with the speed opener is opened and the opener clicked. The test checks the rows the
// list took (ids and order), where the list stands, and a few pixels of the shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "input_script.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

TEST(DropDownScriptTest, TheOpenersClickDropsItsNumberedRowsOverIt) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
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
    const std::int32_t dayBefore = TheWorld().simulation.daysElapsed;

    std::string error;
    ASSERT_TRUE(run.PlayScript(Script("drop_down.txt"), folder.path(), error)) << error;
    EXPECT_EQ(TheWorld().simulation.daysElapsed, dayBefore + 30);

    HapScreen* window = FindInRegistry("DROPDEMO");
    HapScreen* popup = FindInRegistry("POPUPMENU");
    HapScreen* rows = FindInRegistry("DROP_SPEED_R");
    ASSERT_TRUE(window && window->root && popup && popup->root && rows && rows->root);
    HapObject* opener = window->root->FindByName("DROPOPENER", -1);
    ASSERT_NE(opener, nullptr);
    Rect openerAt{};
    opener->GetScreenRect(openerAt);
    ASSERT_TRUE(openerAt.x0 <= 450 && 450 < openerAt.x1 && openerAt.y0 <= 384 && 384 < openerAt.y1)
        << "the script clicks the opener";

    // The pop-up opened from the opener, its list holding the row layout's numbers from the
    // highest down, the opener's value (0) chosen, and the opener's action taken over.
    ASSERT_NE(popup->root->parent, nullptr) << "the drop-down is open";
    EXPECT_EQ(popup->mode, std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kHapObject, opener)));
    auto* list = static_cast<OBLISTBOX*>(popup->root->FindByName("LB1", -1));
    ASSERT_NE(list, nullptr);
    std::vector<std::int32_t> ids;
    for (HapObject* row = list->FirstRow(); row; row = row->next) ids.push_back(row->obUdef);
    std::vector<std::int32_t> expected;
    for (std::int32_t i = rows->root->obUdef - 1; i >= 0; --i) expected.push_back(i);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ids, expected);
    ASSERT_NE(list->NextSelectedRow(nullptr), nullptr);
    EXPECT_EQ(list->NextSelectedRow(nullptr)->obUdef, 0);
    EXPECT_EQ(list->obAction, opener->obData);
    EXPECT_EQ(list->obRect.Width(), rows->root->obRect.Width());

    // The rows stand at the opener, where the closed shot shows the window.
    Rect listAt{};
    list->GetScreenRect(listAt);
    EXPECT_LE(std::abs(listAt.x0 - openerAt.x0), 4);
    EXPECT_TRUE(listAt.y0 <= openerAt.y1 && listAt.y1 >= openerAt.y0) << "the list meets its opener";
    EXPECT_GE(listAt.Height(), 20 * std::int32_t(expected.size()) - 4) << "sized to its rows";
    const RgbaImage closed = Shot(folder.path() / "drop-closed.png");
    const RgbaImage open = Shot(folder.path() / "drop-open.png");
    int changed = 0;
    for (std::int32_t y = listAt.y0 + 4; y < listAt.y1 - 4; y += 6)
        for (std::int32_t x = listAt.x0 + 4; x < listAt.x1 - 4; x += 6) changed += Differing(closed, open, x, y, 0);
    EXPECT_GT(changed, 40) << "the rows drawn over the window and the map";

    // What the next test of the process must not find: the window and the list open.
    TheGameUi().ClosePopupMenus(0);
    window->Close(0);
    TheApplication().ReleaseFocus();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
