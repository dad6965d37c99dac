// The units department played by the real program in the X server, in one run of
// tests/screens/scripts/window_units.txt: a unit picked from our forces' list shows its figures, a
// rubber band's selection shows its units in the units panel and its figures on the selection
// page and in the selection box, a day later too, and a unit's design opens from the forces
// pop-up under the design's own name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using sim_tool::ReadShownTexts;
using sim_tool::ShownText;
using sim_tool::ShownTexts;

// The strokes of a few words in a list's row.
constexpr std::int32_t kRowInk = 40;

class UnitsDepartmentTest : public PlayedScriptTest<UnitsDepartmentTest> {
public:
    static constexpr const char* kScript = "window_units.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// A unit picked from our forces' list: its name, its strength (a share of its full size, not
// zero) and its readiness slider standing part way.
TEST_F(UnitsDepartmentTest, AUnitPickedFromTheListShowsItsStrengthAndReadiness) {
    const ShownTexts picked = Texts("units-picked.txt");
    EXPECT_FALSE(Shown(picked, "UNIPNAME", "the picked unit").text.empty());
    const double strength = FigureNumber(Shown(picked, "UNIPSTR", "the picked unit").text);
    const double full = FigureNumber(Shown(picked, "UNIPFULL", "the picked unit").text);
    EXPECT_GT(strength, 0.0) << "the picked unit's strength reads zero";
    EXPECT_LE(strength, full) << "stronger than its full size";
    Shown(picked, "UNIPREADY", "the picked unit");
    const RgbaImage shot = Shot("units-picked.png");
    const double readiness = SliderFill(shot, {703, 462, 802, 474});
    EXPECT_GT(readiness, 0.2) << "the readiness slider stands at zero";
    EXPECT_LT(readiness, 1.0);
    // The active units' rows under their heading.
    EXPECT_GE(InkPixels(shot, {606, 322, 1000, 338}), kRowInk) << "the opened group lists no unit";
}

// The selection's figures: its count, strength, manpower and readiness, the same on the selection
// page and in the selection box, not zeros, and still so a day later; the units panel lists the
// units selected.
TEST_F(UnitsDepartmentTest, TheSelectionsFiguresAreItsUnitsAndFollowTheDay) {
    const ShownTexts band = Texts("units-band.txt");
    EXPECT_GE(InkPixels(Shot("units-band.png"), {606, 150, 1000, 166}), kRowInk) << "the units panel lists no unit";
    const double count = FigureNumber(Shown(band, "SELV1475", "the selection box").text);
    EXPECT_GE(count, 2.0) << "the rubber band took fewer than two units";
    EXPECT_GT(FigureNumber(Shown(band, "SELV1477", "the selection box").text), 0.0) << "the selection's strength reads zero";
    EXPECT_GT(FigureNumber(Shown(band, "SELV1476", "the selection box").text), 0.0) << "the manpower reads zero";
    EXPECT_GT(FigureNumber(Shown(band, "SELV1478", "the selection box").text), 0.0) << "the readiness reads zero";

    for (const char* name : {"units-selection.txt", "units-day.txt"}) {
        const ShownTexts page = Texts(name);
        const std::string where = std::string("the selection page in ") + name;
        EXPECT_EQ(FigureNumber(Shown(page, "UNIV0", where).text), count) << where;
        const double strength = FigureNumber(Shown(page, "UNIV1", where).text);
        EXPECT_GT(strength, 0.0) << where;
        EXPECT_EQ(strength, FigureNumber(Shown(page, "SELV1477", where).text)) << where;
        EXPECT_GT(FigureNumber(Shown(page, "UNIV2", where).text), 0.0) << where;
        EXPECT_GT(FigureNumber(Shown(page, "UNIV4", where).text), 0.0) << where;
    }
    // The selection box stands below the department panel: its title is not cut.
    EXPECT_GE(InkPixels(Shot("units-selection.png"), {820, 606, 940, 626}), kRowInk) << "the box's title is cut";
}

// A unit's design from the forces pop-up: the first line names the design, the pages and the sheet
// show its figures; and the picked unit's details.
TEST_F(UnitsDepartmentTest, AUnitsDesignOpensUnderItsOwnName) {
    const ShownTexts design = Texts("units-design.txt");
    const std::string name = Shown(design, "UNITCLASS", "the unit design pop-up").text;
    EXPECT_FALSE(name.empty()) << "the design pop-up's first line is empty";
    EXPECT_EQ(name.find("capital"), std::string::npos) << "the pop-up names another class: " << name;
    EXPECT_EQ(Shown(design, "UNSF28", "the design's figures").text, Shown(design, "UNSF00", "").text)
        << "the sheet's class word and kind disagree";
    EXPECT_GT(FigureNumber(Shown(design, "POP_UNIT5F1", "the figures page").text), 0.0) << "the design's attack";
    const ShownTexts detail = Texts("units-detail.txt");
    EXPECT_FALSE(Shown(detail, "UNIINFNAME", "the unit's details").text.empty());
    EXPECT_GT(FigureNumber(Shown(detail, "UNIINFSTR", "the unit's details").text), 0.0);
    for (const char* shot : {"units-day.png", "units-design.png", "units-detail.png"}) Shot(shot);
}

}  // namespace
}  // namespace vt::test
