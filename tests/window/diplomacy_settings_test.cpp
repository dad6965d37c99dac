// The offer's payments menu and the technology edge window played by the real program in the X
// server (tests/screens/scripts/window_diplomacy_settings.txt): a daily line of 30 payments chosen
// from the menu beside what we give, read again a day later, and the technology edge window opened
// from the list of nations.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

class DiplomacySettingsWindowTest : public PlayedScriptTest<DiplomacySettingsWindowTest> {
public:
    static constexpr const char* kScript = "window_diplomacy_settings.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The menu's "30 payments" makes the line a daily one of 30 payments: the count, the schedule's
// word and the opener's tip say so at once, and still a day later (the schedule group, which
// shows "daily" afresh, once turned the count back to 7).
TEST_F(DiplomacySettingsWindowTest, ADailyLineOf30PaymentsChosenFromTheMenuStays) {
    const ShownTexts before = Texts("pay-before.txt");
    EXPECT_EQ(Text(before, "DIPPAYV"), "1");
    EXPECT_EQ(Shown(before, "DIPPAYMENU", "pay-before").toolTip, "One payment");
    for (const char* file : {"pay-chosen.txt", "pay-day.txt"}) {
        const ShownTexts after = Texts(file);
        EXPECT_EQ(Text(after, "DIPPAYV"), "30") << file;
        EXPECT_EQ(Shown(after, "DIPPAYMENU", file).toolTip, "30 payments") << file;
    }
    // The schedule group shows the line as a daily one a day later.
    const PixelRect daily{272, 390, 318, 406};
    EXPECT_LT(LitPixels(Shot("pay-before.png"), daily), 100);
    EXPECT_GT(LitPixels(Shot("pay-day.png"), daily), 100) << "the line is not shown daily a day later";
    // The menu's rows are drawn over the opener.
    EXPECT_GE(InkPixels(Shot("pay-menu.png"), {420, 264, 540, 364}), 200) << "the payments menu is blank";
}

// The technology edge window names the nation chosen, hatches its flag unless it leads a sphere,
// and stands the sphere leaders along each gain's scale: in the demo we lead the upper spheres
// (marker 1, so our own flag stays away) and the nation chosen, Drunmark, the lower ones, far
// ahead with urban development (five pips lit, marker 2 near the scale's end).
TEST_F(DiplomacySettingsWindowTest, TheTechnologyEdgeWindowStandsTheLeadersAlongEachScale) {
    const ShownTexts edge = Texts("edge.txt");
    EXPECT_EQ(Text(edge, "DIPEDGENAME"), Text(Texts("pay-day.txt"), "DIPNAME"));
    EXPECT_TRUE(Shown(edge, "DIP_EDGE_R17M0", "edge").shown);
    EXPECT_TRUE(Shown(edge, "DIP_EDGE_R17M1", "edge").shown);
    ASSERT_TRUE(edge.Find("DIP_EDGE_R17M2") && edge.Find("DIP_EDGE_R8P1"));
    EXPECT_FALSE(edge.Find("DIP_EDGE_R17M2")->shown) << "our flag beside our own leader's marker";
    for (int pip = 0; pip < 5; ++pip) EXPECT_TRUE(Shown(edge, "DIP_EDGE_R17P" + std::to_string(pip), "edge").shown);
    EXPECT_FALSE(edge.Find("DIP_EDGE_R8P1")->shown) << "a gain the nation has not made";
    const RgbaImage shot = Shot("edge.png");
    // The end of the urban scale holds a marker; that of the training scale none.
    EXPECT_GE(InkPixels(shot, {600, 336, 692, 356}), InkPixels(shot, {600, 312, 692, 332}) + 20)
        << "no marker near the end of the urban scale";
}

// The words other departments' pages take from the localized lists: the satellite programme's
// type on the operations page, the area plan's kind, the language the language button chooses and
// the folder the texts come from.
TEST_F(DiplomacySettingsWindowTest, OtherPagesNameTheirKindsAndTheLanguage) {
    const ShownTexts plan = Texts("plan.txt");
    EXPECT_EQ(Text(plan, "OPSSATT"), "Survey satellite");
    EXPECT_EQ(Text(plan, "POP_BZSW0W"), "Area");
    EXPECT_EQ(Text(plan, "POP_BZSW1W"), "Theatre");
    const ShownTexts files = Texts("files.txt");
    EXPECT_EQ(Text(files, "OFILLANGW"), "English");
    EXPECT_EQ(Text(files, "OFILLANGF"), "LOCALEN");
    Shot("plan.png");
    Shot("files.png");
}

}  // namespace
}  // namespace vt::test
