// The game screen's periphery played by the real program in the X server: the console (a line
// typed and run with Enter, and the script's console step, which types its line the same way),
// the view panel (the camera, the markers, the pin and the panel hiding itself), the demo's
// tutorial started from the main menu, and the layout editor opened by -layouteditor. One run per
// script (tests/screens/scripts/window_<name>.txt); its texts and shots are read back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/shown_texts.h"
#include "window/window_run.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using sim_tool::ReadShownTexts;
using sim_tool::ShownText;
using sim_tool::ShownTexts;

// A script from the main menu, with a game launched and a day in it, under the sanitizers.
constexpr std::chrono::seconds kScriptLimit{600};
// The strokes of a word or two, and of a panel's worth of labels.
constexpr std::int32_t kWordInk = 40;
constexpr std::int32_t kPanelInk = 400;

// Where the view panel shows on the game screen, and its pin and unit-marker toggle.
constexpr PixelRect kViewPanel{144, 248, 444, 632};
constexpr PixelRect kUnitMarkers{152, 446, 242, 468};
// The display window's terrain switch (the window centred).
constexpr PixelRect kPlainTerrain{348, 342, 676, 364};
// The map beside the panels: what the camera shows.
constexpr PixelRect kMap{460, 120, 580, 600};

std::string Script(const std::string& name) {
    return ReadFile(fs::path(VT_FIXTURES_DIR).parent_path() / "screens" / "scripts" / ("window_" + name + ".txt"));
}

// The object `name` of a texts file; a missing one fails the test.
const ShownText& Find(const ShownTexts& texts, const std::string& name, const std::string& where) {
    static const ShownText none;
    const ShownText* found = texts.Find(name);
    EXPECT_NE(found, nullptr) << where << ": no object " << name;
    return found ? *found : none;
}

// The pixels whose colour differs between the two pictures inside the rectangle.
std::int64_t ChangedPixels(const RgbaImage& a, const RgbaImage& b, PixelRect rect) {
    return Compare(Cut(a, rect), Cut(b, rect)).pixels;
}

class PeripheryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(XDisplay().empty()) << XServerError(); }

    // The script played to its end (the program started with `more` before it); false, with the
    // test failed, when it was not.
    bool Play(const std::string& name, std::vector<std::string> more = {}) {
        more.insert(more.end(), {"-script", run_.WriteScript(name + ".txt", Script(name)).string(), "-shots",
                                 run_.Shots().string()});
        const ChildResult game = run_.RunGame(more, kScriptLimit);
        EXPECT_EQ(game.exitCode, 0) << game.Describe("vantorel -script " + name);
        return game.exitCode == 0;
    }
    ShownTexts Texts(const std::string& name) const { return ReadShownTexts(run_.Shots() / name); }
    RgbaImage Shot(const std::string& name) const { return run_.Shot(name, "periphery-" + name); }

    WindowRun run_;
};

// The console opens from its button; the line typed shows in it, Enter runs it and empties it (the
// cheats allowed), and the console step's line, typed the same way, wins the game.
TEST_F(PeripheryTest, ConsoleRunsALineTypedAndEnteredInItsWindow) {
    if (!Play("console")) return;
    const ShownTexts typed = Texts("console-typed.txt");
    EXPECT_TRUE(Find(typed, "CONSOLELINE", "the console before Enter").shown);
    EXPECT_EQ(Find(typed, "CONSOLELINE", "the console before Enter").text, "semqi fzakhuuzovn");
    const ShownTexts run = Texts("console-run.txt");
    EXPECT_TRUE(Find(run, "CONSOLELINE", "the console after Enter").shown) << "the console closed after its line";
    EXPECT_EQ(Find(run, "CONSOLELINE", "the console after Enter").text, "") << "the line stays after it ran";
    // Only a line run with the cheats allowed wins: the first line was run.
    EXPECT_TRUE(Find(Texts("console-win.txt"), "POP_VICTITLE", "the console's win").shown)
        << "no victory pop-up after \"cheat instantwin\"";
    for (const char* shot : {"console-typed.png", "console-run.png", "console-win.png"}) Shot(shot);
}

// The view panel: its zoom moves the camera, the unit markers' toggle goes out with the layer, it
// opens the display window, the pin keeps it open with the pointer elsewhere, and unpinned it
// hides once the pointer has left.
TEST_F(PeripheryTest, ViewPanelMovesTheCameraAndHidesItselfUnlessPinned) {
    if (!Play("view")) return;
    const ShownTexts open = Texts("view-open.txt");
    for (const char* name : {"VIEWZOOM0", "VIEWLAYER0", "VIEWOV0", "VIEWPIN"})
        EXPECT_TRUE(Find(open, name, "the view panel").shown) << name;
    const RgbaImage opened = Shot("view-open.png");
    const RgbaImage changed = Shot("view-changed.png");
    EXPECT_GE(InkPixels(opened, kViewPanel), kPanelInk) << "the view panel is not drawn";
    EXPECT_GT(ChangedPixels(opened, changed, kMap), 1000) << "the zoom left the map as it was";
    EXPECT_GT(ChangedPixels(opened, changed, kUnitMarkers), 20) << "the unit markers' toggle did not go out";
    // The display window opened from the panel; its terrain switch lights when clicked.
    EXPECT_TRUE(Find(Texts("view-display.txt"), "DISPMESH", "the display window").shown);
    EXPECT_GT(ChangedPixels(Shot("view-display.png"), Shot("view-plain.png"), kPlainTerrain), 100)
        << "the terrain switch did not light";
    EXPECT_GE(InkPixels(Shot("view-pinned.png"), kViewPanel), kPanelInk) << "the pinned panel hid itself";
    EXPECT_FALSE(Find(Texts("view-unpinned.txt"), "VIEWPIN", "the unpinned panel").shown)
        << "the unpinned panel stayed open with the pointer away";
    Shot("view-unpinned.png");
}

// The main menu's tutorial page lists the demo's tutorials; the first started, its world opens
// with the tutorial pop-up on its first step, and ending it from the pop-up leaves for the menu.
TEST_F(PeripheryTest, TutorialStartsFromTheMainMenu) {
    if (!Play("tutorial")) return;
    EXPECT_GE(InkPixels(Shot("tutorial-page.png"), {290, 196, 730, 208}), kWordInk) << "no tutorial listed";
    const ShownTexts started = Texts("tutorial-started.txt");
    EXPECT_TRUE(Find(started, "TUTTITLE", "the tutorial pop-up").shown) << "no tutorial pop-up";
    EXPECT_EQ(Find(started, "TUTTITLE", "the tutorial pop-up").text, "Finding your way");
    EXPECT_GE(InkPixels(Shot("tutorial-started.png"), {320, 296, 704, 330}), kPanelInk / 4) << "the step has no text";
    // Ended from its pop-up: the main menu again.
    const ShownTexts ended = Texts("tutorial-ended.txt");
    EXPECT_TRUE(Find(ended, "FRAMENEW", "the main menu after the tutorial").shown);
    EXPECT_EQ(ended.Find("TUTTITLE"), nullptr) << "the tutorial pop-up stayed";
}

// -layouteditor opens the layout editor's panel over the menu; its buttons add objects to the
// new layout in its edit area.
TEST_F(PeripheryTest, LayoutEditorOpensWithTheCommandLineSwitch) {
    if (!Play("layout_editor", {"-layouteditor"})) return;
    const RgbaImage open = Shot("editor-open.png");
    EXPECT_GE(InkPixels(open, {400, 0, 600, 24}), kWordInk) << "no layout editor's title";
    // The new layout's root selected; then the box and the text added, the text selected.
    const ShownTexts before = Texts("editor-open.txt");
    EXPECT_EQ(Find(before, "BXTYPE", "the new layout").text, "OBBOX");
    EXPECT_EQ(Find(before, "BXNUM42", "the new layout").text, "224");
    const ShownTexts after = Texts("editor-added.txt");
    EXPECT_EQ(Find(after, "BXTYPE", "the objects added").text, "OBSTRING") << "the buttons added nothing";
    EXPECT_EQ(Find(after, "BXNUM42", "the objects added").text, "32");
    const PixelRect area{8, 360, 992, 692};
    EXPECT_GT(ChangedPixels(open, Shot("editor-added.png"), area), 40) << "the edit area shows nothing added";
}

}  // namespace
}  // namespace vt::test
