// The news panel's tools through the real program's window: one run plays
// tests/screens/scripts/window_news.txt from the main menu through the demo's Solvane scenario.
// On the twentieth day Ostrel's proposal is chosen in the news panel by its text; the panel's
// "Over the map" button slides it down over the map as a briefing and back up, the Delete button
// takes it away for good, and the Alert button opens the alert beside the panel. A nation
// double-clicked in the nations window is the one talks open with; in the diplomacy window the
// money page's schedule drop-down sets the schedule of the line being composed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

class NewsWindowTest : public PlayedScriptTest<NewsWindowTest> {
public:
    static constexpr const char* kScript = "window_news.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// Where the briefing panel stands while it is out, under the title bar, left of the map's tabs.
constexpr PixelRect kBriefing{144, 30, 504, 134};
// Where the alert opens: left of the news panel, level with the Alert button (the panel itself
// slides away as it opens).
constexpr PixelRect kAlertBeside{530, 292, 630, 336};
// Pixels that differ where a panel of text is drawn and where the map shows.
constexpr std::int64_t kPanelDrawn = 3000;
constexpr std::int64_t kAlertDrawn = 1500;
// The diplomacy window's title bar, the window centred on the screen.
constexpr PixelRect kDiplomacyTitle{112, 34, 912, 60};

TEST_F(NewsWindowTest, TheBriefingButtonSlidesTheChosenItemDownAndBackUp) {
    const ShownTexts chosen = Texts("news-chosen.txt");
    ASSERT_EQ(ShownTextOf(chosen, "NEWSHEAD", "the item chosen"), "Offer from Ostrel");
    const ShownTexts out = Texts("news-briefing.txt");
    EXPECT_EQ(ShownTextOf(out, "BRIEFS", "the briefing panel"), "Offer from Ostrel");
    const RgbaImage before = Shot("news-chosen.png");
    const RgbaImage brought = Shot("news-briefing.png");
    const RgbaImage back = Shot("news-briefing-back.png");
    EXPECT_GT(Changed(before, brought, kBriefing), kPanelDrawn) << "the briefing did not come down";
    EXPECT_LT(Changed(before, back, kBriefing), kPanelDrawn / 10) << "the briefing did not go back up";
}

// Deleted, the proposal is no longer the item chosen, and its row has left the list.
TEST_F(NewsWindowTest, DeleteTakesTheChosenItemAway) {
    const ShownTexts after = Texts("news-deleted.txt");
    ASSERT_NE(after.Find("NEWSHEAD"), nullptr);
    for (const auto& [name, shown] : after.byName) {
        if (name.rfind("NEWS", 0) != 0 || !shown.shown) continue;
        EXPECT_EQ(shown.text.find("Offer from Ostrel"), std::string::npos) << name << " still shows the proposal";
        EXPECT_EQ(shown.text.find("A proposal from abroad"), std::string::npos) << name << " still lists it";
    }
}

TEST_F(NewsWindowTest, TheAlertOpensBesideItsButton) {
    EXPECT_GT(Changed(Shot("news-deleted.png"), Shot("news-alert.png"), kAlertBeside), kAlertDrawn);
}

// A nation double-clicked in the nations window is the one chosen: its Talks button opens the
// diplomacy window (its title bar drawn where the map was), on that nation.
TEST_F(NewsWindowTest, TalksOpenOnTheNationDoubleClicked) {
    EXPECT_GT(Changed(Shot("news-nations.png"), Shot("news-talks.png"), kDiplomacyTitle), kPanelDrawn)
        << "Talks opened no diplomacy window";
    EXPECT_EQ(ShownTextOf(Texts("news-schedule-before.txt"), "DIPNAME", "the diplomacy window"), "Ostrel");
}

// The money page's "Paid..." drop-down lists the schedules; the one chosen becomes the schedule of
// the line being composed, which the page's "Every" figure shows.
TEST_F(NewsWindowTest, TheScheduleDropDownSetsTheLinesSchedule) {
    EXPECT_EQ(ShownTextOf(Texts("news-schedule-before.txt"), "POP_DIP_A0F4", "the line before"), "once");
    EXPECT_EQ(ShownTextOf(Texts("news-schedule.txt"), "POP_DIP_A0F4", "the line after"), "weekly");
    Shot("news-schedule-open.png");
}

}  // namespace
}  // namespace vt::test
