// The controls beside the unit lists, played by the real program in the X server in one run of
// tests/screens/scripts/window_units_lists.txt: the buttons under our forces' list act on its
// chosen unit by the open tab, the selection box follows the selected unit's mission after an
// order that keeps the selection and stands clear of the Units panel, the unit's pop-up sends the
// unit chosen in the list back to our own bases, a design is marked a favourite from the design
// pop-up's drop-down, and the map tools list what stands on the capital's hex.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

constexpr const char* kUnit = "1st Asterhold Rifles";
// The strokes of a few words.
constexpr std::int32_t kRowInk = 40;

// Window pixels: the Units panel's bottom frame line and the map rows under it, above the selection
// box; the selection box's title bar; the stack window's first rows (the window opens centred).
constexpr PixelRect kPanelFoot{760, 599, 1000, 604};
constexpr PixelRect kSelectionTitle{760, 606, 1000, 628};
constexpr PixelRect kStackRows{416, 364, 600, 400};

class UnitsListsTest : public PlayedScriptTest<UnitsListsTest> {
public:
    static constexpr const char* kScript = "window_units_lists.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// On the active units' tab the first button adds the chosen unit to the selection and the second
// sends it back to base; the selection box names the new mission at once, though the selection
// stays the same.
TEST_F(UnitsListsTest, TheButtonsUnderTheForcesListActOnTheChosenUnitByTab) {
    const ShownTexts chosen = Texts("lists-chosen.txt");
    EXPECT_NE(ShownTextOf(chosen, "UNIPNAME", "the chosen unit").find(kUnit), std::string::npos);

    EXPECT_EQ(ShownTextOf(Texts("lists-added.txt"), "SELV1475", "the selection box"), "1");
    const ShownTexts back = Texts("lists-back.txt");
    EXPECT_EQ(ShownTextOf(back, "UNIPMIS", "the chosen unit"), "Return to base");
    EXPECT_EQ(ShownTextOf(back, "SELV1475", "the selection box"), "1");
    EXPECT_EQ(ShownTextOf(back, "SELV1480", "the selection box"), "Return to base")
        << "the selection box kept the mission of the moment the unit was selected";
}

// The selection box shows below the Units panel: the panel's bottom line and the rows under it read
// the same with and without it, and the box's title is whole.
TEST_F(UnitsListsTest, TheSelectionBoxStandsClearOfTheUnitsPanel) {
    const RgbaImage none = Shot("lists-none.png");
    const RgbaImage selected = Shot("lists-back.png");
    EXPECT_EQ(Changed(none, selected, kPanelFoot), 0) << "the selection box covers the panel's foot";
    EXPECT_GE(InkPixels(selected, kSelectionTitle), kRowInk) << "the selection box's title is missing";
}

// "To our bases" of the unit's pop-up sends the unit chosen in the forces' list, which is the
// selection's one unit: the selection box names the order.
TEST_F(UnitsListsTest, TheUnitsPopupSendsTheChosenUnitToOurBases) {
    Shot("lists-info.png");
    EXPECT_EQ(ShownTextOf(Texts("lists-own.txt"), "SELV1480", "the selection box"), "Return to our bases");
}

// The drop-down of the design pop-up starts on the design's mark; the favourite chosen, the opener
// reports the favourite.
TEST_F(UnitsListsTest, TheDesignIsMarkedAFavouriteFromTheDropDown) {
    const ShownTexts design = Texts("lists-design.txt");
    EXPECT_FALSE(ShownTextOf(design, "UNITCLASS", "the design pop-up").empty());
    EXPECT_EQ(Shown(design, "UNITMARK", "the design pop-up").toolTip, "Unmarked design");
    Shot("lists-mark-open.png");
    EXPECT_EQ(Shown(Texts("lists-marked.txt"), "UNITMARK", "the design pop-up").toolTip, "Favourite design");
}

// "Who is here" of the map tools lists the capital's units under its heading.
TEST_F(UnitsListsTest, TheMapToolsListWhatStandsOnTheSelectedHex) {
    Shot("lists-maptools.png");
    const RgbaImage stack = Shot("lists-stack.png");
    EXPECT_TRUE(Shown(Texts("lists-stack.txt"), "STACKTITLE", "the stack window").shown);
    EXPECT_GE(InkPixels(stack, kStackRows), 2 * kRowInk) << "the stack window lists nothing";
}

}  // namespace
}  // namespace vt::test
