// The runner's --render: the demo's welcome pop-up and panel, and its widgets panel, drawn on SDL's
// offscreen driver into PNGs (kept in the build folder), sampled where the toolkit puts things:
// boxes, frames, the skinned buttons, the texts of both fonts and the caret of the text entry; the
// sliders' thumbs and red range, the gauges and the scroll bar, the list box and the word list, and
// the layout editor's panel at work on a small layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "map_pixels.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "sim_runner.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

int RunRunner(std::vector<std::string_view> args, std::ostream& out, std::ostream& err) { return Run(args, out, err); }

// A render of the runner shared by the tests of a suite: `Panel` names the layouts and the file.
template <class Panel>
class RenderedPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every test of the suite runs in a process of its own, at once with the others: each
        // draws into a folder of its own.
        folder_ = new test::TempFolder;
        file_ = new fs::path(folder_->path() / Panel::kFile);
        std::ostringstream out, err;
        const std::string path = file_->string();
        std::vector<std::string_view> args{"--data", VT_DATA_DIR, "--render", path};
        for (const char* layout : Panel::kLayouts) {
            args.push_back("--layout");
            args.push_back(layout);
        }
        code_ = RunRunner(args, out, err);
        error_ = new std::string(err.str());
        image_ = new RgbaImage;
        LoadPngFile(*file_, *image_);
        // The picture stays in the build folder for a person to look at.
        KeepInBuildFolder(*file_);
    }
    static void TearDownTestSuite() {
        delete file_;
        delete folder_;
        delete error_;
        delete image_;
    }
    // The pixel as 0xRRGGBB.
    static std::uint32_t Rgb(std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = image_->PixelAt(x, y);
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    static ::testing::AssertionResult Near(std::uint32_t x, std::uint32_t y, std::uint32_t want, int tolerance = 12) {
        const std::uint32_t got = Rgb(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%u, %u) is 0x%06X, expected about 0x%06X", x, y, got, want);
                return ::testing::AssertionFailure() << text;
            }
        }
        return ::testing::AssertionSuccess();
    }
    static inline test::TempFolder* folder_ = nullptr;
    static inline fs::path* file_ = nullptr;
    static inline int code_ = -1;
    static inline std::string* error_ = nullptr;
    static inline RgbaImage* image_ = nullptr;
};

struct WelcomeAndDemoPanel {
    static constexpr const char* kFile = "render-welcome-and-demo-panel.png";
    static constexpr const char* kLayouts[] = {"WELCOME", "DEMOPANEL"};
};
using LayoutRenderTest = RenderedPanelTest<WelcomeAndDemoPanel>;

TEST_F(LayoutRenderTest, TheFrameIsWrittenInTheViewsSize) {
    ASSERT_EQ(code_, kExitSuccess) << *error_;
    EXPECT_EQ(image_->width, 1024u);
    EXPECT_EQ(image_->height, 768u);
}

TEST_F(LayoutRenderTest, SkinnedButtonsShowTheButtonImage) {
    ASSERT_EQ(code_, kExitSuccess) << *error_;
    // The corner of each button is the image's edge: off, and gold when on.
    EXPECT_TRUE(Near(740, 180, 0x9AB4CC)) << "the welcome pop-up's OK button";
    EXPECT_TRUE(Near(40, 150, 0x9AB4CC)) << "64 x 16";
    EXPECT_TRUE(Near(40, 180, 0x9AB4CC)) << "100 x 20";
    EXPECT_TRUE(Near(40, 214, 0x9AB4CC)) << "200 x 30";
    EXPECT_TRUE(Near(160, 180, 0xF2B036)) << "a button that is on: gold, tinted by the selected fill";
    EXPECT_TRUE(Near(140, 230, 0x3A5A7A)) << "the stretched middle of the 200 x 30 button";
}

TEST_F(LayoutRenderTest, FramesAndTheAttentionRing) {
    ASSERT_EQ(code_, kExitSuccess) << *error_;
    EXPECT_TRUE(Near(38, 100, 0x5A7A9A)) << "a 3-pixel frame outside its box";
    EXPECT_TRUE(Near(300, 148, 0xBFCBD7)) << "a framed button's raised top edge";
    EXPECT_TRUE(Near(300, 181, 0x404C58)) << "and its darker bottom edge";
    EXPECT_TRUE(Near(316, 255, 0xF2C14E, 40)) << "the ring around the attention box";
    EXPECT_FALSE(Near(360, 255, 0xF2C14E, 40)) << "its middle is the box";
}

TEST_F(LayoutRenderTest, TextsInBothFontsTheLabelsAlignmentsAndTheCaret) {
    ASSERT_EQ(code_, kExitSuccess) << *error_;
    // The welcome title in the title font, centred: the stem of its "T" (two pixels a glyph pixel).
    EXPECT_TRUE(Near(698, 45, 0xF2C14E)) << "title font";
    EXPECT_TRUE(Near(697, 45, 0x1C2A3A)) << "beside the stem";
    // The demo panel's labels in the body font: the first column of "Left", "Centred", "Right".
    EXPECT_TRUE(Near(444, 257, 0xE8E4D8)) << "left-aligned";
    EXPECT_TRUE(Near(443, 257, 0x1C2A3A));
    EXPECT_TRUE(Near(474, 273, 0xE8E4D8)) << "centred";
    EXPECT_TRUE(Near(473, 273, 0x1C2A3A));
    EXPECT_TRUE(Near(519, 289, 0xE8E4D8)) << "right-aligned";
    EXPECT_TRUE(Near(518, 289, 0x1C2A3A));
    // The text entry, being typed into: the caret after "Reach", on the entry's ink. Once the
    // game's screens are in use (a test before this one made them), the entry is set up as the
    // game shows it: its code states no text, so it starts empty and the caret stands at its start.
    const bool typed = Near(350, 326, 0xE8E4D8) && Near(351, 326, 0x0C1218);
    bool atStart = Near(350, 326, 0x0C1218);
    bool inked = false;
    for (std::int32_t x = 316; x < 334 && !inked; ++x) inked = Near(x, 326, 0xE8E4D8);
    atStart = atStart && inked;
    EXPECT_TRUE(typed || atStart) << "the caret";
}

struct WidgetsPanel {
    static constexpr const char* kFile = "render-widgets.png";
    static constexpr const char* kLayouts[] = {"WIDGETS"};
};
using WidgetsRenderTest = RenderedPanelTest<WidgetsPanel>;

TEST_F(WidgetsRenderTest, SkinnedSlidersShowTheirThumbAndTheRedRange) {
    ASSERT_EQ(code_, kExitSuccess) << *error_;
    // The slider at 1 in its top range: the filled track all red, up to the thumb, whose left
    // edge stands at x1 - 12 + 4 (x 288 on the screen) and 2 pixels above the track.
    EXPECT_TRUE(Near(200, 74, 0xF20000)) << "the fill image, tinted red";
    EXPECT_TRUE(Near(287, 74, 0xF20000)) << "up to the thumb";
    EXPECT_TRUE(Near(290, 76, 0xE8E4D8)) << "the thumb";
    EXPECT_TRUE(Near(294, 80, 0xE8E4D8)) << "the thumb reaches below the track";
    EXPECT_TRUE(Near(285, 80, 0x1C2A3A)) << "beside the thumb, below the track: the panel";
    // The reversed slider stands at 0: its thumb at the left end, the empty track after it.
    EXPECT_TRUE(Near(44, 115, 0xE8E4D8)) << "the thumb at x0";
    EXPECT_TRUE(Near(200, 112, 0x5A7A9A)) << "the empty track in its own colour";
}

TEST_F(WidgetsRenderTest, GaugesTheVerticalSliderAndTheScrollBar) {
    ASSERT_EQ(code_, kExitSuccess) << *error_;
    EXPECT_TRUE(Near(150, 158, 0x9AD0A8)) << "the plain gauge, full";
    EXPECT_TRUE(Near(100, 194, 0xF2C14E)) << "the image gauge";
    EXPECT_TRUE(Near(335, 120, 0x8098B0)) << "the framed vertical slider's track";
    EXPECT_TRUE(Near(335, 200, 0x3A5068)) << "and its thumb at the bottom";
    EXPECT_TRUE(Near(508, 150, 0x18222E)) << "the scroll bar's track";
    EXPECT_TRUE(Near(508, 225, 0x5A7A9A)) << "its thumb at the bottom";
    EXPECT_TRUE(Near(508, 79, 0xE8E4D8)) << "the up arrow";
    EXPECT_TRUE(Near(501, 79, 0x1C2A3A)) << "beside it the panel";
}

TEST_F(WidgetsRenderTest, TheListBoxAndTheWordList) {
    ASSERT_EQ(code_, kExitSuccess) << *error_;
    // The list box: the header row, twelve rows with the third selected, the down strip showing
    // while the list stands at its top.
    EXPECT_TRUE(Near(60, 275, 0x2A4A6A)) << "the selected row";
    EXPECT_TRUE(Near(60, 267, 0x111A23)) << "the row above it";
    EXPECT_TRUE(Near(157, 348, 0xE8E4D8)) << "the tip of the down strip's arrow";
    EXPECT_TRUE(Near(152, 348, 0x111A23)) << "beside the arrow";
    // The word list, being edited: the caret marker before the first letter, and a second line
    // that the text wrapped onto.
    EXPECT_TRUE(Near(317, 236, 0xE8E4D8)) << "the caret";
    EXPECT_TRUE(Near(316, 236, 0x111A23));
    EXPECT_TRUE(Near(311, 246, 0xE8E4D8)) << "the first letter of the wrapped line";
    EXPECT_TRUE(Near(310, 248, 0x111A23));
}

struct EditorPanel {
    static constexpr const char* kFile = "render-builderx.png";
    static constexpr const char* kLayouts[] = {"BUILDERX"};
};
using EditorRenderTest = RenderedPanelTest<EditorPanel>;

TEST_F(EditorRenderTest, ThePanelShowsTheSelectedObjectAndTheEditedLayout) {
    ASSERT_EQ(code_, kExitSuccess) << *error_;
    // The list box added last is selected: its flag bit 0 is on, bit 1 off.
    EXPECT_TRUE(Near(10, 104, 0x7A5212)) << "flag bit 0 on";
    EXPECT_TRUE(Near(31, 104, 0x3A5A7A)) << "flag bit 1 off";
    EXPECT_TRUE(Near(992, 600, 0xF2C14E)) << "the edit area's frame";
    EXPECT_TRUE(Near(15, 368, 0xF2C14E)) << "the edited layout's framed box";
    EXPECT_TRUE(Near(138, 370, 0x5A7A9A)) << "and its list box";
}

TEST(LayoutRenderArguments, RenderOptionsAreCheckedAndAMissingLayoutFails) {
    std::ostringstream out, err;
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--render", "x.png", "--view", "10by10"}, out, err), kExitUsage);
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--scenario", "Solvane", "--layout", "WELCOME"}, out, err), kExitUsage);
    // The map's options without a game are refused.
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--render", "x.png", "--zoom", "2"}, out, err), kExitUsage);
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--scenario", "Solvane", "--at", "3,4"}, out, err), kExitUsage);
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--render", "x.png", "--minimap"}, out, err), kExitUsage);
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--scenario", "Solvane", "--select", "3,4"}, out, err), kExitUsage);
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--render", "x.png", "--scenario", "Solvane", "--select", "3"}, out, err),
              kExitUsage);
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--render", "x.png", "--scenario", "Solvane", "--zoom", "0"}, out, err),
              kExitUsage);
    const fs::path file = fs::current_path() / "render-missing.png";
    EXPECT_EQ(RunRunner(std::vector<std::string_view>{"--data", VT_DATA_DIR, "--render", file.string(), "--view", "64x48",
                                                "--layout", "NOSUCHLAYOUT"},
                  out, err),
              kExitFailure);
    EXPECT_NE(err.str().find("NOSUCHLAYOUT"), std::string::npos);
}

// A game's render with --minimap shows the minimap's panel over the lower right corner (it drew
// nothing there): the corner differs from the same render without it.
TEST(LayoutRenderArguments, AGamesRenderWithTheMinimapShowsItsPanelInTheCorner) {
    test::TempFolder folder;
    std::ostringstream out, err;
    const fs::path plain = folder.path() / "game.png", withMinimap = folder.path() / "game-minimap.png";
    ASSERT_EQ(RunRunner(std::vector<std::string_view>{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--render",
                                                      plain.string()},
                        out, err),
              kExitSuccess)
        << err.str();
    ASSERT_EQ(RunRunner(std::vector<std::string_view>{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--render",
                                                      withMinimap.string(), "--minimap"},
                        out, err),
              kExitSuccess)
        << err.str();
    RgbaImage a, b;
    ASSERT_TRUE(LoadPngFile(plain, a));
    ASSERT_TRUE(LoadPngFile(withMinimap, b));
    ASSERT_EQ(a.width, 1024u);
    ASSERT_EQ(b.width, 1024u);
    // The panel (216 x 130) stands 8 pixels from the corner; its minimap fills most of it.
    int changed = 0;
    for (std::int32_t y = 640; y < 752; y += 4)
        for (std::int32_t x = 808; x < 1008; x += 4) changed += Differing(a, b, x, y, 0);
    EXPECT_GT(changed, 600) << "no minimap panel in the corner";
}

}  // namespace
}  // namespace vt::sim_tool
