// The game's selection box drawn as the runner's render draws the game: hidden over the map while
// nothing is selected, shown at the bottom right once the player's own units are selected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "units/interface_handle.h"
#include "units/unit.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// The box's place on the 1024 x 768 game screen.
constexpr std::int32_t kBoxX0 = 744, kBoxY0 = 592, kBoxX1 = 1016, kBoxY1 = 760;

RgbaImage ShotOf(ScreenRun& run, const fs::path& file) {
    std::string error;
    EXPECT_TRUE(run.WriteShot(file, error)) << error;
    RgbaImage image;
    EXPECT_TRUE(LoadPngFile(file, image)) << file.string();
    KeepInBuildFolder(file);
    return image;
}

TEST(SelectionBoxRender, TheBoxShowsOnlyWithASelection) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(RunWholeDays(1), 0);
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.EnterGame(MapRenderRequest{});
    InterfaceState& ui = TheInterface();
    ui.ClearSelection();
    RequestScreenRefresh();
    run.DrawFrame();
    const RgbaImage before = ShotOf(run, folder.path() / "selection-none.png");
    const HapScreen* game = FindInRegistry("GAM_ROOT");
    ASSERT_NE(game, nullptr);
    const HapObject* box = game->root->FindByName("SELBOX", -1);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsHidden());

    // The player's own live units, selected as a click selects them.
    World& world = TheWorld();
    std::int32_t picked = 0;
    for (Unit* u = world.units.Head(); u && picked < 3; u = IntrusiveList<Unit>::Next(u)) {
        if (u->ownerSlot != world.simulation.localSlot || IsDestroyed(*u) || u->classId == 0) continue;
        if (u->unitFlags & (kUnitFacility | kUnitMissile)) continue;
        SortItem* node = NewRecord<SortItem>();
        node->item = UnitInterfaceWord(u);
        ui.selectedUnits.PushBack(node);
        ++picked;
    }
    ASSERT_GT(picked, 0) << "the demo's player has units";
    TheGameUi().selectionActive = 1;
    SetSelectedFlags(ui.selectedUnits);
    RequestScreenRefresh();
    run.DrawFrame();
    const RgbaImage after = ShotOf(run, folder.path() / "selection-box.png");

    EXPECT_FALSE(box->IsHidden());
    // Inside the box the panel replaces the map; beside it the map stays as it was.
    int inside = 0, samples = 0;
    for (std::int32_t y = kBoxY0 + 30; y < kBoxY1 - 4; y += 12)
        for (std::int32_t x = kBoxX0 + 4; x < kBoxX1 - 4; x += 24, ++samples) inside += Differing(before, after, x, y, 0);
    EXPECT_GT(inside, samples * 3 / 4) << "the box drawn over the map";
    int beside = 0;
    for (std::int32_t y = kBoxY0; y < kBoxY1; y += 12) beside += Differing(before, after, kBoxX0 - 40, y, 0);
    EXPECT_EQ(beside, 0) << "the map left of the box unchanged";

    ui.ClearSelection();
    TheGameUi().selectionActive = 0;
}

}  // namespace
}  // namespace vt::sim_tool
