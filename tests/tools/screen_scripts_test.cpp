// The screens as a player sees them, without a display: the main menu entered as start-up enters
// it, drawn by the main loop's whole frame on the offscreen driver, and the input scripts under
// tests/screens/scripts/ played through the window procedure. Each test sets up its screens once
// and plays its scripts in order, checking the state reached and a few pixels of the shots, which
// stay in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "input_script.h"
#include "platform/fp_mode.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "world/record_handlers.h"
#include "world/record_heap.h"
#include "world/text_reader.h"

#include "map_pixels.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

std::vector<ScriptStep> Script(const char* name) {
    const fs::path file = fs::path(VT_FIXTURES_DIR).parent_path() / "screens" / "scripts" / name;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const ParsedInputScript parsed = ParseInputScript(text.str());
    EXPECT_TRUE(parsed.ok) << name << ": " << parsed.error;
    return parsed.steps;
}

RgbaImage Shot(const fs::path& file) {
    RgbaImage image;
    EXPECT_TRUE(LoadPngFile(file, image)) << file.string();
    KeepInBuildFolder(file);
    return image;
}

void Play(ScreenRun& run, const char* script, const fs::path& folder) {
    std::string error;
    EXPECT_TRUE(run.PlayScript(Script(script), folder, error)) << script << ": " << error;
}

TEST(ScreenScriptsTest, TheMenuShowsItsPageAndAButtonsHoverAndToolTip) {
    test::TempFolder folder;
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    ReadLanguageWordLists();
    TheOptions().SetDefaults();
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.EnterMainMenu();
    GameUi& ui = TheGameUi();
    ASSERT_NE(ui.activeRoot, nullptr);
    // The first frame, as --menu --render writes it: the page's first button is drawn, its cell
    // not the backdrop left of the page.
    run.DrawFrame();
    std::string error;
    ASSERT_TRUE(run.WriteShot(folder.path() / "menu.png", error)) << error;
    const RgbaImage page = Shot(folder.path() / "menu.png");
    const std::uint8_t* button = page.PixelAt(400, 222);
    const std::uint8_t* backdrop = page.PixelAt(200, 222);
    EXPECT_GT(std::abs(button[0] - backdrop[0]) + std::abs(button[1] - backdrop[1]) + std::abs(button[2] - backdrop[2]),
              24);
    Play(run, "menu_tooltip.txt", folder.path());

    // The pointer rests on FRAMENEW (392, 216 to 632, 252 on the screen).
    const HapObject* hovered = TheApplication().hoverObject;
    ASSERT_NE(hovered, nullptr);
    EXPECT_STREQ(StrGet(hovered->obName), "FRAMENEW");
    EXPECT_EQ(ui.tooltipShowing, 1);
    EXPECT_STREQ(ui.tooltipText, "Start the Solvane scenario.");

    const RgbaImage pointed = Shot(folder.path() / "menu-pointed.png");
    const RgbaImage tipped = Shot(folder.path() / "menu-tooltip.png");
    // The hovered button's cell is highlighted: it differs from the same cell of the next button.
    int highlighted = 0;
    for (std::uint32_t x = 396; x < 630; x += 8) {
        const std::uint8_t* a = tipped.PixelAt(x, 244);
        const std::uint8_t* b = tipped.PixelAt(x, 244 + 52);
        highlighted += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 8;
    }
    EXPECT_GT(highlighted, 10) << "the hover highlight";
    // The tool-tip box stands on the pointer, its left edge there: it shows only after the delay.
    EXPECT_GT(Differing(pointed, tipped, 520, 226, 4), 20) << "the tool-tip box";
    EXPECT_EQ(Differing(pointed, tipped, 400, 500, 6), 0) << "nothing else changed";
}

}  // namespace
}  // namespace vt::sim_tool
