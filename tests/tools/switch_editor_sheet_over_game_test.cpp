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

test::SheetCase Case(const char* label, std::int32_t code, std::int32_t id, std::int32_t datafmt,
                     std::int32_t type = kHapTypeString) {
    test::SheetCase c{label, {}};
    c.fields.type = type;
    c.fields.data = code;
    c.fields.udef = id;
    c.fields.datafmt = datafmt;
    return c;
}

// The text an object of format `datafmt` shows for the value, as the display's output writes it.
std::string Formatted(std::int32_t datafmt, std::int32_t intValue, float floatValue = kDisplayNoFloat) {
    auto* scratch = static_cast<OBSTRING*>(CreateHapObject(kHapTypeString));
    scratch->obDatafmt = datafmt;
    scratch->ResizeTextBuffer(63);
    ShowValueByDatafmt(scratch, intValue, floatValue, nullptr, true);
    std::string shown = StrGet(scratch->text.teText);
    delete scratch;
    return shown;
}

constexpr int kHexX = 18, kHexY = 28;  // Asterhold, the capital of the local nation

TEST(SwitchEditorSheetOverGame, TheSheetShowsTheWorldAndFollowsADay) {
    const std::vector<test::SheetCase> cases = {
        Case("date", 2498, 0, 0),
        Case("owner of the selected hex", 109, 0, 0),
        Case("people of the selected hex", 108, 0, 0),
        Case("terrain", 77, 0, 0),
        Case("position", 44, 0, 0),
        Case("level", 111, 0, 12),
        Case("theatre", 65, 0, 0),
        Case("terrain picture", 115, 0, 0, kHapTypeBitmap),
        Case("priority level 0", 2492, 0, 0),
        Case("score column 5", 2540, 5, 0),
        Case("saved-game version", 2508, 0, 0),
    };
    std::unique_ptr<HapScreen> sheet = test::BuildCodeSheet(cases);
    test::SheetDataFolder data(VT_DATA_DIR, *sheet);
    delete sheet->root;
    sheet->root = nullptr;
    ASSERT_TRUE(data.Written());

    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(data.Path());
    InitDataFiles();
    ReadLanguageWordLists();
    TheOptions().SetDefaults();
    World& world = TheWorld();
    world.Reset();
    const LaunchOutcome launched = LaunchScenario("Solvane", kDefaultGameSeed, {});
    ASSERT_TRUE(launched.ok) << launched.error;
    ASSERT_EQ(RunWholeDays(30), 0);
    TheOptions().SetDefaults();
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetDayRunner([](std::int32_t days, std::string& error) {
            if (RunWholeDays(days) == 0) return true;
            error = "the days did not run";
            return false;
        });
        MapRenderRequest view;
        view.selectGiven = true;
        view.select[0] = kHexX;
        view.select[1] = kHexY;
        run.EnterGame(view);
        std::string error;
        ASSERT_TRUE(run.OpenLayouts({test::kCodeSheetName}, error)) << error;
        RequestScreenRefresh();
        run.DrawFrame();
        const fs::path folder = data.Path();
        ASSERT_TRUE(run.WriteShot(folder / "switch-editor-sheet.png", error)) << error;
        Shot(folder / "switch-editor-sheet.png");

        const Hex& hex = *HexAt(world, kHexX, kHexY);
        const auto expectWorld = [&](const ShownTexts& shown, const char* when) {
            EXPECT_EQ(shown.Find("CASE0")->text, Formatted(0, std::int32_t(world.simulation.currentDate))) << when;
            EXPECT_EQ(shown.Find("CASE1")->text, Formatted(0, hex.ownerSlot)) << when;
            const Region* owner = world.RegionAtSlot(hex.ownerSlot);
            ASSERT_NE(owner, nullptr);
            const float people = float(world.hexPopulation[kHexY * world.mapHeader.width + kHexX].Population());
            const float shownPeople =
                owner->mapPopulation != 0.0f && owner->population != 0.0f
                    ? people + people / owner->mapPopulation * owner->population
                    : people;
            EXPECT_EQ(shown.Find("CASE2")->text, Formatted(0, kDisplayNoInt, shownPeople)) << when;
            EXPECT_EQ(shown.Find("CASE4")->text, "  18,   28") << when;
            EXPECT_EQ(shown.Find("CASE5")->text, Formatted(12, kDisplayNoInt, hex.LoyaltyLevel())) << when;
            EXPECT_EQ(shown.Find("CASE6")->text, Formatted(0, hex.Theatre())) << when;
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
        const HapScreen* opened = FindInRegistry(test::kCodeSheetName);
        ASSERT_TRUE(opened && opened->root);
        HapObject* picture = opened->root->FindByName("CASE7", -1);
        ASSERT_NE(picture, nullptr);
        Rect at{};
        picture->GetScreenRect(at);
        const std::uint32_t dateBefore = world.simulation.currentDate;
        const std::string script = "move " + std::to_string((at.x0 + at.x1) / 2) + " " +
                                   std::to_string((at.y0 + at.y1) / 2) +
                                   "\nframes 15\nshot switch-editor-tip.png\ndays 1\nframes 15\n"
                                   "shot switch-editor-day.png\ntexts after.txt\n";
        const ParsedInputScript parsed = ParseInputScript(script);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ASSERT_TRUE(run.PlayScript(parsed.steps, folder, error)) << error;
        Shot(folder / "switch-editor-tip.png");
        Shot(folder / "switch-editor-day.png");
        EXPECT_EQ(world.simulation.currentDate, dateBefore + 1);
        const ShownTexts after = ReadShownTexts(folder / "after.txt");
        expectWorld(after, "a day later");
        EXPECT_NE(after.Find("CASE0")->text, before.Find("CASE0")->text);
    }
    TheOptions().SetDefaults();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
