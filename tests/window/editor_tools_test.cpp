// The map editor's tools played by the real program in the X server, in one run of its script
// (tests/screens/scripts/window_editor_tools.txt): from the main menu into the map editor, the
// placing window opened, closed, then the paint window. Each window arms its tool as it opens,
// which the field brush's switches show: the paint tool raises the field, the placing tool leaves
// the brush's bits clear. Last, the selected hex's link kind is stepped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

// The strokes of a few words in a list's row.
constexpr std::int32_t kRowInk = 40;
// The field brush's "Raise" and "Lower" switches at the foot of the editor.
constexpr PixelRect kRaise{250, 736, 318, 754};
constexpr PixelRect kLower{326, 736, 394, 754};

// The pixels of a switch's face in the warm colour of a switch that is on (the others are blue).
std::int32_t WarmPixels(const RgbaImage& image, PixelRect rect) {
    return CountPixels(image, rect, [](const std::uint8_t* p) { return p[0] > p[2] + 24; });
}

class EditorToolsTest : public PlayedScriptTest<EditorToolsTest> {
public:
    static constexpr const char* kScript = "window_editor_tools.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

TEST_F(EditorToolsTest, EachToolsWindowArmsItsToolAsItOpens) {
    const ShownTexts place = Texts("editor-place.txt");
    for (const char* name : {"MEPLACECLASSES", "MEPLACESITES", "MEPLACESLOT0"})
        EXPECT_TRUE(Shown(place, name, "the placing window").shown) << name;
    const RgbaImage placing = Shot("editor-place.png");
    // The four site groups' headings of the class list.
    EXPECT_GE(InkPixels(placing, {380, 228, 644, 304}), 4 * kRowInk) << "the class list shows no site group";

    const ShownTexts paint = Texts("editor-paint.txt");
    for (const char* name : {"MEPAINTHOV", "MEPAINTNOTE"})
        EXPECT_TRUE(Shown(paint, name, "the paint window").shown) << name;
    const RgbaImage painting = Shot("editor-paint.png");
    // The paint tool sets the brush's raise bit; the placing tool had left it clear.
    EXPECT_GT(WarmPixels(painting, kRaise), WarmPixels(placing, kRaise) + 300) << "the paint tool did not raise the field";
    EXPECT_GT(WarmPixels(placing, kLower), WarmPixels(painting, kLower) + 300) << "the placing tool left the raise bit";
}

// The steps under the hex tools turn the selected hex's link kind (an open sea hex without links)
// up twice, then down once; its readout follows.
TEST_F(EditorToolsTest, LinkKindStepsUpAndDown) {
    const double before = FigureNumber(Text(Texts("editor-link.txt"), "MELINKKIND"));
    ASSERT_GE(before, 0.0) << "no link kind shown";
    EXPECT_EQ(FigureNumber(Text(Texts("editor-link-up.txt"), "MELINKKIND")), before + 2);
    EXPECT_EQ(FigureNumber(Text(Texts("editor-link-down.txt"), "MELINKKIND")), before + 1);
    Shot("editor-link.png");
}

}  // namespace
}  // namespace vt::test
