// The code sheet of the context hex and unit order codes opened over the demo game after 30 days,
// with the local nation's capital (a city hex with its complex) selected and one of its units
// picked: the hex's name, title and facility counts, the complex's icon, level cells and raise
// button by the level limit of ComplexLevelCap, the map tag, and the unit's distance, strength bar,
// state button and class availability compared with the World; then a script that shows the
// complex icon's tool-tip and runs a day, the texts compared again with the World after it. The
// shots stay in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map_render.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/display/code_sheet.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/hex_name_text.h"
#include "screens/interface_state.h"
#include "screens/map_distance.h"
#include "sheet_over_demo.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shown_texts.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// A case whose context unit is the picked unit (context byte 1 = 7).
test::SheetCase OfPickedUnit(test::SheetCase c) {
    c.fields.xc[1] = 7;
    return c;
}

// The first live unit of the local nation on the map that is no facility: the unit the sheet picks.
Unit* FirstOwnUnit(World& world) {
    for (Unit* u : world.units)
        if (u->ownerSlot == world.simulation.localSlot && !(u->unitFlags & (kUnitFacility | kUnitDestroyed)) &&
            u->classId != 0 && u->IsPlaced() && !IsCarried(*u))
            return u;
    return nullptr;
}

std::int32_t EdgeFacilities(const World& world, const Hex& hex) {
    std::int32_t n = 0;
    for (std::uint8_t slot = 0; slot < 6; ++slot) n += LiveFacilityInSlot(world, hex, slot) != nullptr;
    return n;
}

TEST(HexAndUnitOrderSheetOverGame, TheSheetShowsTheHexAndTheUnitAndFollowsADay) {
    const std::vector<test::SheetCase> cases = {
        test::Case("hex name", 872, 0, 0),
        test::Case("hex title", 1022, 0, 0),
        test::Case("edge facilities", 894, 0, 0),
        test::Case("any facility", 1223, 0, 0),
        test::Case("complex icon", 895, 0, 0, kHapTypeBitmap),
        test::Case("level cell 0", 977, 0, 0, kHapTypeBitmap),
        test::Case("level cell 4", 977, 4, 0, kHapTypeBitmap),
        test::Case("raise level", 978, 0, 0, kHapTypeBitmap),
        test::Case("map tag", 1297, 0, 0),
        OfPickedUnit(test::Case("distance to destination", 957, 0, 0)),
        OfPickedUnit(test::Case("strength", 1307, 0, 0, kHapTypeSlideBar)),
        OfPickedUnit(test::Case("in service", 1211, 0, 0)),
        test::Case("class of the picked unit", 1218, 0, 0),
    };
    SheetOverDemo sheet(cases, 30);
    ASSERT_TRUE(sheet.Launched());
    World& world = TheWorld();
    TheOptions().SetDefaults();
    const Region* local = world.localRegion;
    ASSERT_NE(local, nullptr);
    const std::int32_t x = local->confirmedState.capitalx, y = local->confirmedState.capitaly;
    const Hex* capital = HexAt(world, x, y);
    ASSERT_NE(capital, nullptr);
    ASSERT_NE(LiveFacilityInSlot(world, *capital, kComplexSlot), nullptr) << "the capital has its complex";
    {
        MapRenderRequest view;
        view.selectGiven = true;
        view.select[0] = x;
        view.select[1] = y;
        ScreenRun& run = sheet.Enter(view);
        ASSERT_TRUE(run) << run.Error();
        Unit* unit = FirstOwnUnit(world);
        ASSERT_NE(unit, nullptr) << "the local nation has a unit on the map";
        TheInterface().pickedUnit = UnitInterfaceWord(unit);
        ASSERT_TRUE(sheet.OpenAndShoot("hex-unit-order-sheet.png"));
        std::string error;
        const fs::path folder = sheet.data.Path();

        const auto expectWorld = [&](const ShownTexts& shown, const char* when) {
            SCOPED_TRACE(when);
            const std::string name = FormatHexNameText(world, *capital);
            const std::int32_t edges = EdgeFacilities(world, *capital);
            EXPECT_EQ(shown.Find("CASE0")->text, name);
            EXPECT_EQ(shown.Find("CASE1")->text, edges > 0 ? name + " (" + std::to_string(edges) + ")" : name);
            EXPECT_EQ(shown.Find("CASE2")->shown, edges > 0);
            if (edges > 0) {
                EXPECT_EQ(shown.Find("CASE2")->text, test::Formatted(0, edges));
            }
            EXPECT_TRUE(shown.Find("CASE3")->shown);
            const Unit* complex = LiveFacilityInSlot(world, *capital, kComplexSlot);
            ASSERT_NE(complex, nullptr);
            EXPECT_TRUE(shown.Find("CASE4")->shown);
            EXPECT_EQ(shown.Find("CASE4")->toolTip, StrGet(UnitClassOf(*complex)->name));
            const std::int32_t limit = ComplexLevelCap(*capital, false);
            EXPECT_EQ(limit, 7) << "the capital allows every level";
            EXPECT_EQ(shown.Find("CASE5")->shown, limit > 0);
            EXPECT_EQ(shown.Find("CASE6")->shown, limit > 4);
            EXPECT_TRUE(shown.Find("CASE7")->shown);
            EXPECT_TRUE(shown.Find("CASE8")->shown) << "a complex tags its hex";
            std::int32_t distance = 0;
            if (!ShownHexDistance(HexMapShape::Of(world.mapHeader), HexCoord::FromPacked(unit->PackedPosition()),
                                  unit->pendingOrder.destination, world.mapHeader.hexScale, distance))
                distance = 0;
            EXPECT_EQ(shown.Find("CASE9")->text, test::Formatted(0, distance));
            EXPECT_TRUE(shown.Find("CASE10")->shown);
            EXPECT_EQ(shown.Find("CASE11")->shown, !(unit->pendingOrder.orderState & kOrderStateInactive));
            EXPECT_TRUE(shown.Find("CASE12")->shown);
        };
        ASSERT_TRUE(run.WriteTexts(folder / "before.txt", error)) << error;
        const ShownTexts before = ReadShownTexts(folder / "before.txt");
        ASSERT_EQ(before.order.size(), cases.size());
        expectWorld(before, "after 30 days");

        // The pointer on the complex icon shows its tool-tip; a day later the sheet follows the World.
        const std::string toIcon = sheet.MoveTo("CASE4");
        ASSERT_FALSE(toIcon.empty());
        const std::uint32_t dateBefore = world.simulation.currentDate;
        ASSERT_TRUE(sheet.Play(toIcon + "frames 15\nshot hex-unit-order-tip.png\ndays 1\nframes 15\n"
                                        "shot hex-unit-order-day.png\ntexts after.txt\n",
                               error))
            << error;
        Shot(folder / "hex-unit-order-tip.png");
        Shot(folder / "hex-unit-order-day.png");
        EXPECT_EQ(world.simulation.currentDate, dateBefore + 1);
        ASSERT_NE(ResolveUnitWord(TheInterface().pickedUnit), nullptr) << "the picked unit lives on";
        expectWorld(ReadShownTexts(folder / "after.txt"), "a day later");
    }
}

}  // namespace
}  // namespace vt::sim_tool
