// A unit of the demo from its list to its goal, played by the real program in the X server in one
// run of tests/screens/scripts/window_units_whole.txt: the first active unit of our forces' list is
// picked and its figures read, it is ordered from the orders window's list to a hex three hexes
// away, its route shows on the map, two days later it stands on the hex; it becomes group 1, is
// dropped and called back; the arrow keys scroll the map under the hex box; "Hold" of the order
// settings' orders at the pointer holds it; chosen in the units panel, "Back to base" sends it back.
// A second run loads the Rifles onto the lorry column at the capital.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

// The strokes of a few words in a row.
constexpr std::int32_t kRowInk = 40;
constexpr const char* kUnit = "1st Asterhold Rifles";

// Where the script looks (window pixels): the picked unit's readiness slider on the units page;
// the orders window's first order; the stretch between the capital, where the unit starts, and the
// target hex, clear of both markers; the target hex; the map west of the department panel; the
// hex box at the foot of the screen.
constexpr PixelRect kReadiness{703, 462, 802, 474};
constexpr PixelRect kFirstOrderRow{152, 241, 350, 255};
constexpr PixelRect kRouteStretch{340, 346, 374, 368};
constexpr PixelRect kTargetHex{376, 322, 404, 352};
constexpr PixelRect kMap{140, 60, 590, 640};
constexpr PixelRect kHexBox{376, 668, 690, 760};

class UnitsWholeTest : public PlayedScriptTest<UnitsWholeTest> {
public:
    static constexpr const char* kScript = "window_units_whole.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

bool Hidden(const ShownTexts& texts, const std::string& name) {
    const sim_tool::ShownText* found = texts.Find(name);
    return found == nullptr || !found->shown;
}

// Picked from the list: its name, a strength that is its own (the selection's once it is the
// selection, not zero, not above its full size) and its readiness slider standing part way.
TEST_F(UnitsWholeTest, TheUnitPickedFromTheListShowsItsStrengthAndReadiness) {
    const ShownTexts picked = Texts("whole-picked.txt");
    EXPECT_NE(ShownTextOf(picked, "UNIPNAME", "the picked unit").find(kUnit), std::string::npos);
    const double strength = FigureNumber(ShownTextOf(picked, "UNIPSTR", "the picked unit"));
    EXPECT_GT(strength, 0.0) << "the picked unit's strength reads zero";
    EXPECT_LE(strength, FigureNumber(ShownTextOf(picked, "UNIPFULL", "the picked unit")));
    const double readiness = SliderFill(Shot("whole-picked.png"), kReadiness);
    EXPECT_GT(readiness, 0.2) << "the readiness slider stands at zero";
    EXPECT_LT(readiness, 1.0);

    const ShownTexts added = Texts("whole-added.txt");
    EXPECT_EQ(ShownTextOf(added, "SELV1475", "the selection box"), "1");
    EXPECT_EQ(FigureNumber(ShownTextOf(added, "SELV1477", "the selection box")), strength)
        << "the selection of the one unit is not as strong as the unit";
}

// The orders window speaks of the unit and lists its orders; Move from the list ends the
// selection, and picked again the unit's route runs toward the target.
TEST_F(UnitsWholeTest, MoveFromTheOrderListDrawsTheRoute) {
    const ShownTexts orders = Texts("whole-orders.txt");
    EXPECT_NE(ShownTextOf(orders, "ORDFOCUS", "the orders window").find(kUnit), std::string::npos)
        << "the orders window speaks of another unit";
    EXPECT_GE(InkPixels(Shot("whole-orders.png"), kFirstOrderRow), kRowInk) << "the order list is empty";
    EXPECT_TRUE(Hidden(Texts("whole-given.txt"), "SELV1475")) << "the selection stayed after the order";

    const RgbaImage closed = Shot("whole-closed.png");
    const RgbaImage route = Shot("whole-route.png");
    EXPECT_EQ(ShownTextOf(Texts("whole-route.txt"), "SELV1475", "the selection box"), "1");
    EXPECT_GE(Changed(closed, route, kRouteStretch), 20) << "no route drawn from the unit toward the target";
}

// Two days later the unit stands on the target: the hex shows it, and a click there takes it,
// the pointer on the hex naming the hex the order went to. The days drew no white rings over the
// map.
TEST_F(UnitsWholeTest, TwoDaysLaterTheUnitStandsOnTheTarget) {
    const RgbaImage route = Shot("whole-route.png");
    const RgbaImage days = Shot("whole-days.png");
    EXPECT_GE(Changed(route, days, kTargetHex), 100) << "no unit at the target hex";
    EXPECT_LT(WhitePixels(days, kMap), WhitePixels(route, kMap) + 200) << "white shapes over the map after the days";

    const std::string target = ShownTextOf(Texts("whole-given.txt"), "HEXNAME", "the hex box at the order");
    const ShownTexts arrived = Texts("whole-arrived.txt");
    EXPECT_EQ(ShownTextOf(arrived, "HEXNAME", "the hex box at the target"), target);
    EXPECT_EQ(ShownTextOf(arrived, "SELV1475", "the selection box at the target"), "1") << "no unit taken at the target";
    EXPECT_EQ(ShownTextOf(arrived, "SELV1477", "the selection box at the target"),
              ShownTextOf(Texts("whole-added.txt"), "SELV1477", "the selection box"))
        << "another unit stands at the target";
    Shot("whole-arrived.png");
}

// Group 1 formed of the unit: dropped, the group's button brings it back, and the units panel
// names it and labels it the group's first.
TEST_F(UnitsWholeTest, TheUnitsGroupIsCalledBackByItsButton) {
    EXPECT_TRUE(Hidden(Texts("whole-dropped.txt"), "SELV1475")) << "the click on an empty hex kept the selection";
    const ShownTexts group = Texts("whole-group.txt");
    EXPECT_EQ(ShownTextOf(group, "SELV1475", "the selection box"), "1");
    EXPECT_NE(ShownTextOf(group, "UNIQNAME", "the units panel's unit").find(kUnit), std::string::npos);
    // The group's only member counts as its first.
    EXPECT_EQ(ShownTextOf(group, "UNIQLABEL", "the unit's label").rfind("1st ", 0), 0u);
    Shot("whole-group.png");
}

// The held arrow scrolls the map; the hex box stays, naming a hex.
TEST_F(UnitsWholeTest, TheArrowKeysScrollTheMapUnderTheHexBox) {
    const RgbaImage before = Shot("whole-unscrolled.png");
    const RgbaImage after = Shot("whole-scrolled.png");
    EXPECT_GE(Changed(before, after, kMap), 20000) << "the map did not scroll";
    EXPECT_FALSE(ShownTextOf(Texts("whole-scrolled.txt"), "HEXNAME", "the hex box").empty());
    EXPECT_GE(InkPixels(after, kHexBox), 4 * kRowInk) << "the hex box is gone";
}

// An order given at once from the order settings: the unit holds its ground, the selection ends,
// and the order stands a day later.
TEST_F(UnitsWholeTest, HoldFromTheOrderSettingsHoldsTheUnit) {
    Shot("whole-settings.png");
    for (const char* name : {"whole-hold.txt", "whole-hold-day.txt"}) {
        const ShownTexts hold = Texts(name);
        EXPECT_TRUE(Hidden(hold, "SELV1475")) << name << ": the selection stayed after the order";
        EXPECT_NE(ShownTextOf(hold, "UNIQNAME", name).find(kUnit), std::string::npos) << name;
        EXPECT_EQ(ShownTextOf(hold, "UNIQMIS", name), "Hold ground") << name;
    }
}

// The group's unit chosen in the units panel and sent back by "Back to base": its mission reads
// the order's name at once and a day later.
TEST_F(UnitsWholeTest, BackToBaseFromThePanelSendsTheChosenUnitBack) {
    EXPECT_EQ(ShownTextOf(Texts("whole-base-chosen.txt"), "UNIQMIS", "before"), "Hold ground");
    for (const char* name : {"whole-base.txt", "whole-base-day.txt"}) {
        const ShownTexts back = Texts(name);
        EXPECT_NE(ShownTextOf(back, "UNIQNAME", name).find(kUnit), std::string::npos) << name;
        EXPECT_EQ(ShownTextOf(back, "UNIQMIS", name), "Return to base") << name;
    }
    Shot("whole-base-day.png");
}

// The Asterhold Rifles board the lorry column beside them at the capital, in a run of their own
// (tests/screens/scripts/window_units_transport.txt): Meet transport from the orders window's
// list, the lorries chosen from the targets' list.
class UnitsTransportTest : public PlayedScriptTest<UnitsTransportTest> {
public:
    static constexpr const char* kScript = "window_units_transport.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The targets' list names its units (the lorries' row, the last, carries ink); the order ends the
// selection. A day later the capital's stack is one unit and the Rifles' strength short of the
// five that stood there: the lorry column, the other brigade, the guns and the air defence (60 +
// 600 + 24 + 18) are left, the Rifles ride the lorries.
TEST_F(UnitsTransportTest, TheRiflesBoardTheLorriesChosenAsTheirTransport) {
    const ShownTexts picked = Texts("transport-picked.txt");
    EXPECT_EQ(ShownTextOf(picked, "SELV1475", "the selection box"), "1");
    EXPECT_EQ(FigureNumber(ShownTextOf(picked, "SELV1477", "the selection box")), 600.0);
    EXPECT_GE(InkPixels(Shot("transport-targets.png"), PixelRect{76, 686, 272, 698}), kRowInk)
        << "the lorries' row of the targets' list is blank";
    EXPECT_TRUE(Hidden(Texts("transport-given.txt"), "SELV1475")) << "the selection stayed after the order";
    const ShownTexts day = Texts("transport-day.txt");
    EXPECT_EQ(ShownTextOf(day, "SELV1475", "the capital's stack"), "4");
    EXPECT_EQ(FigureNumber(ShownTextOf(day, "SELV1477", "the capital's stack")), 702.0);
    Shot("transport-day.png");
}

}  // namespace
}  // namespace vt::test
