// The land department's facility buttons played on the demo through the window procedure: a town
// of the local region picked on the map, its facilities page shown, the factory in slot 0 stood
// down and a day run, the town's complex raised one level and a day run. The test checks the
// World after each day and a few pixels of the shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "sim_runner.h"
#include "units/facility_list_state.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

// The facilities page's buttons (LAN2_1) and where the script clicks the town.
constexpr const char* kStandDown = "LANFACDOWN";
constexpr const char* kRaise = "LANCPXUP";

HapObject* PageObject(const char* name) {
    const HapScreen* page = FindInRegistry("LAN2_1");
    return page && page->root ? page->root->FindByName(name, -1) : nullptr;
}

// The click steps of the script whose x is `x`.
std::vector<ScriptStep>::iterator ClickAt(std::vector<ScriptStep>& steps, std::int32_t x) {
    return std::find_if(steps.begin(), steps.end(),
                        [x](const ScriptStep& s) { return s.action == ScriptAction::kClick && s.x == x; });
}

// How many sampled pixels of the object's rectangle differ between two shots.
std::int32_t ChangedIn(HapObject* object, const RgbaImage& a, const RgbaImage& b) {
    Rect r{};
    object->GetScreenRect(r);
    std::int32_t changed = 0;
    for (std::int32_t y = r.y0; y < r.y1; y += 2)
        for (std::int32_t x = r.x0; x < r.x1; x += 2) changed += Differing(a, b, x, y, 0);
    return changed;
}

TEST(LandFacilityScriptTest, TheLandButtonsStandAFactoryDownAndRaiseTheTownsComplex) {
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
    World& world = TheWorld();
    ASSERT_EQ(world.simulation.localSlot, 1);

    std::vector<ScriptStep> steps = Script("land_facility_buttons.txt");
    ASSERT_FALSE(steps.empty());
    ASSERT_EQ(steps.front().action, ScriptAction::kClick);
    // The script's first click lands on Lusk Ferry, a town of the local region whose complex
    // stands in slot 6 and a factory in slot 0, with no units to select.
    const HexCoord town(12, 34);
    std::int32_t px[2];
    ProjectHexCentre(town.Packed(), 0, 0, px);
    EXPECT_LE(std::abs(px[0] - steps.front().x), 8) << px[0] << " " << px[1];
    EXPECT_LE(std::abs(px[1] - steps.front().y), 8) << px[0] << " " << px[1];
    Hex* hex = HexAtPacked(world, town.Packed());
    ASSERT_NE(hex, nullptr);
    ASSERT_EQ(hex->ownerSlot, 1);
    Unit* factory = LiveFacilityInSlot(world, *hex, 0);
    Unit* complex = LiveFacilityInSlot(world, *hex, kComplexSlot);
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(complex, nullptr);
    ASSERT_FALSE(factory->confirmedOrder.orderFlags & kOrderFlagStandDown);
    const std::int32_t level = complex->confirmedOrder.missionCount;

    const auto standDown = ClickAt(steps, 670);
    const auto raise = ClickAt(steps, 805);
    ASSERT_TRUE(standDown != steps.end() && raise != steps.end() && standDown < raise);
    std::string error;

    // The hex picked and the facilities page shown with its buttons.
    ASSERT_TRUE(run.PlayScript({steps.begin(), standDown}, folder.path(), error)) << error;
    EXPECT_EQ(world.simulation.selectedHex, town);
    const RgbaImage slots = Shot(folder.path() / "land-facility-slots.png");
    HapObject* standDownButton = PageObject(kStandDown);
    HapObject* raiseButton = PageObject(kRaise);
    ASSERT_NE(standDownButton, nullptr) << "the land department's facilities page is shown";
    ASSERT_NE(raiseButton, nullptr);
    EXPECT_FALSE(standDownButton->IsHidden());

    // The stand-down: its command posted at once, executed a day later.
    ASSERT_TRUE(run.PlayScript({standDown, raise}, folder.path(), error)) << error;
    EXPECT_TRUE(factory->confirmedOrder.orderFlags & kOrderFlagStandDown) << "the factory stands down";

    // The raise: one level more on the town's complex a day later.
    ASSERT_TRUE(run.PlayScript({raise, steps.end()}, folder.path(), error)) << error;
    EXPECT_EQ(complex->confirmedOrder.missionCount, level + 1);

    const RgbaImage stoodDown = Shot(folder.path() / "land-facility-stood-down.png");
    const RgbaImage raised = Shot(folder.path() / "land-complex-raised.png");
    // The page shows the buttons the pointer pressed: each lit once clicked (the page lists no
    // facility states or levels; the World above holds them).
    EXPECT_GT(ChangedIn(standDownButton, slots, stoodDown), 0) << "the stand-down button was pressed";
    EXPECT_GT(ChangedIn(raiseButton, stoodDown, raised), 0) << "the raise button was pressed";

    TheGameUi().ClosePopupMenus(0);
    TheInterface().ClearSelection();
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
