// The code sheet of the switch, stack and inspector codes opened over the demo game after 30 days,
// with a hex selected: the date, the selected hex's owner, people, terrain, position, level and
// theatre, the priority word, a score column's word and the saved-game version compared with the
// World; then a script that shows the terrain picture's tool-tip and runs a day, the texts compared
// again with the World after it. The shots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/text.h"
#include "input_script.h"
#include "map_render.h"
#include "platform/fp_mode.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/display/code_sheet.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/lists/value_format.h"
#include "sheet_over_demo.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shown_texts.h"
#include "sim_runner.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr int kHexX = 18, kHexY = 28;  // Asterhold, the capital of the local nation

TEST(SwitchEditorSheetOverGame, TheSheetShowsTheWorldAndFollowsADay) {
    const std::vector<test::SheetCase> cases = {
        test::Case("date", 2498, 0, 0),
        test::Case("owner of the selected hex", 109, 0, 0),
        test::Case("people of the selected hex", 108, 0, 0),
        test::Case("terrain", 77, 0, 0),
        test::Case("position", 44, 0, 0),
        test::Case("level", 111, 0, 12),
        test::Case("theatre", 65, 0, 0),
        test::Case("terrain picture", 115, 0, 0, kHapTypeBitmap),
        test::Case("priority level 0", 2492, 0, 0),
        test::Case("score column 5", 2540, 5, 0),
        test::Case("saved-game version", 2508, 0, 0),
    };
    SheetOverDemo sheet(cases, 30);
    ASSERT_TRUE(sheet.Launched());
    World& world = TheWorld();
    TheOptions().SetDefaults();
    {
        MapRenderRequest view;
        view.selectGiven = true;
        view.select[0] = kHexX;
        view.select[1] = kHexY;
        ScreenRun& run = sheet.Enter(view);
        ASSERT_TRUE(run) << run.Error();
        ASSERT_TRUE(sheet.OpenAndShoot("switch-editor-sheet.png"));
        std::string error;
        const fs::path folder = sheet.data.Path();

        const Hex& hex = *HexAt(world, kHexX, kHexY);
        const auto expectWorld = [&](const ShownTexts& shown, const char* when) {
            EXPECT_EQ(shown.Find("CASE0")->text, test::Formatted(0, std::int32_t(world.simulation.currentDate))) << when;
            EXPECT_EQ(shown.Find("CASE1")->text, test::Formatted(0, hex.ownerSlot)) << when;
            const Region* owner = world.RegionAtSlot(hex.ownerSlot);
            ASSERT_NE(owner, nullptr);
            const float people = float(world.hexPopulation[kHexY * world.mapHeader.width + kHexX].Population());
            const float shownPeople =
                owner->mapPopulation != 0.0f && owner->population != 0.0f
                    ? people + people / owner->mapPopulation * owner->population
                    : people;
            EXPECT_EQ(shown.Find("CASE2")->text, test::Formatted(0, kDisplayNoInt, shownPeople)) << when;
            EXPECT_EQ(shown.Find("CASE4")->text, "  18,   28") << when;
            EXPECT_EQ(shown.Find("CASE5")->text, test::Formatted(12, kDisplayNoInt, hex.LoyaltyLevel())) << when;
            EXPECT_EQ(shown.Find("CASE6")->text, test::Formatted(0, hex.Theatre())) << when;
        };
        ASSERT_TRUE(run.WriteTexts(folder / "before.txt", error)) << error;
        const ShownTexts before = ReadShownTexts(folder / "before.txt");
        ASSERT_EQ(before.order.size(), cases.size());
        expectWorld(before, "after 30 days");
        EXPECT_NE(before.Find("CASE3")->text, "(kept)");
        EXPECT_EQ(before.Find("CASE3")->text, StrGet(world.terrainTypes[hex.TerrainIndex()].name));
        EXPECT_EQ(before.Find("CASE7")->toolTip, before.Find("CASE3")->text) << "the terrain picture's tip";
        std::int32_t level = TheOptions().showlevels[0];
        level = level <= 0 ? 4 : std::min(level / 11, 3);
        EXPECT_EQ(before.Find("CASE8")->text, LocalizedTextOrEmpty("levelword", level));
        EXPECT_EQ(before.Find("CASE9")->text, LocalizedTextOrEmpty("scorelistsort", 5));
        const SavedGameHeader& header = world.savedGameHeader;
        EXPECT_EQ(before.Find("CASE10")->text, std::to_string(header.programVersion[0]) + "." +
                                                   std::to_string(header.programVersion[1]) + "." +
                                                   std::to_string(header.programVersion[2]));

        // The pointer on the terrain picture shows its tool-tip; a day later the date moved on.
        const std::string toPicture = sheet.MoveTo("CASE7");
        ASSERT_FALSE(toPicture.empty());
        const std::uint32_t dateBefore = world.simulation.currentDate;
        ASSERT_TRUE(sheet.Play(toPicture + "frames 15\nshot switch-editor-tip.png\ndays 1\nframes 15\n"
                                           "shot switch-editor-day.png\ntexts after.txt\n",
                               error))
            << error;
        Shot(folder / "switch-editor-tip.png");
        Shot(folder / "switch-editor-day.png");
        EXPECT_EQ(world.simulation.currentDate, dateBefore + 1);
        const ShownTexts after = ReadShownTexts(folder / "after.txt");
        expectWorld(after, "a day later");
        EXPECT_NE(after.Find("CASE0")->text, before.Find("CASE0")->text);
    }
}

}  // namespace
}  // namespace vt::sim_tool
