// The game screen's title bar tabs, the score pop-up's overall tab and the Manual button played by
// the real program in the X server (tests/screens/scripts/window_title_bar.txt): each tab shows
// what it says and puts away what the others showed, the hex box stays, a colony's influence
// score of 0 says whose colony it is, and a manual that cannot be opened is told in the chat lines.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

class TitleBarWindowTest : public PlayedScriptTest<TitleBarWindowTest> {
public:
    static constexpr const char* kScript = "window_title_bar.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The tabs on the screen (the title bar stands centred at the top).
constexpr PixelRect kMapTab{514, 4, 598, 22};
constexpr PixelRect kNationsTab{606, 4, 690, 22};
constexpr PixelRect kNewsTab{698, 4, 782, 22};
constexpr std::int32_t kTabLit = 300;

struct TabShot {
    const char* shot;
    const char* texts;
    const PixelRect* lit;  // the tab lit in the shot; null: dimmed under a window, not read
    bool nationsWindow;  // the nations and relations window open
    bool newsPanel;      // the news panel out
};

// Map, Nations, News and Map again: the tab clicked is lit alone and shows its page; a click on
// News while the nations window is open closes the window and lights Map; the hex box between
// the selected hex and the one pointed at stays through every click.
TEST_F(TitleBarWindowTest, EachTabShowsItsPageAndPutsTheOthersAway) {
    for (const TabShot& t : {TabShot{"map.png", "map.txt", &kMapTab, false, false},
                             TabShot{"nations.png", "nations.txt", nullptr, true, false},
                             TabShot{"nations-closed.png", "nations-closed.txt", &kMapTab, false, false},
                             TabShot{"news.png", "news.txt", &kNewsTab, false, true},
                             TabShot{"back-to-map.png", "back-to-map.txt", &kMapTab, false, false}}) {
        const RgbaImage shot = Shot(t.shot);
        for (const PixelRect* tab : {&kMapTab, &kNationsTab, &kNewsTab}) {
            if (!t.lit) break;
            if (tab == t.lit) EXPECT_GE(LitPixels(shot, *tab), kTabLit) << t.shot << ": the tab clicked is not lit";
            else EXPECT_LT(LitPixels(shot, *tab), kTabLit) << t.shot << ": another tab stays lit";
        }
        const ShownTexts texts = Texts(t.texts);
        const auto* window = texts.Find("POP_DIPREL");
        EXPECT_EQ(window && window->shown, t.nationsWindow) << t.shot << ": the nations window";
        const auto* news = texts.Find("NEWSTITLE");
        EXPECT_EQ(news && news->shown, t.newsPanel) << t.shot << ": the news panel";
        EXPECT_TRUE(Shown(texts, "HEXBOX", t.texts).shown) << t.shot << ": the hex box went";
        EXPECT_EQ(Text(texts, "HEXDIST"), "3") << t.shot;
    }
    // A day later the map is still shown alone.
    const ShownTexts day = Texts("day.txt");
    EXPECT_EQ(day.Find("NEWSTITLE"), nullptr);
    EXPECT_GE(LitPixels(Shot("day.png"), kMapTab), kTabLit);
}

// The overall tab's figure is the influence score, and its header says so; the colony's score
// of 0 (its influence counts for its master) stands beside "colony of" and its master's flag.
TEST_F(TitleBarWindowTest, TheOverallTabNamesItsFigureAndTheColonysMaster) {
    const ShownTexts score = Texts("score.txt");
    EXPECT_EQ(Text(score, "SCOH1FIGT"), "Influence score");
    const RgbaImage shot = Shot("score.png");
    // The rows of the six nations in name order (their middles): the third is the colony.
    constexpr std::int32_t kFirstRowMiddle = 266, kRowStep = 20;
    for (int row = 0; row < 6; ++row) {
        const std::int32_t y = kFirstRowMiddle + kRowStep * row;
        const std::int64_t colonyInk = InkPixels(shot, {548, y - 5, 620, y + 5});
        if (row == 2) EXPECT_GE(colonyInk, 40) << "the colony does not say whose it is";
        else EXPECT_LT(colonyInk, 10) << "row " << row << " is no colony";
    }
}

// No program opens the manual under the test's X server: the chat lines say so.
TEST_F(TitleBarWindowTest, AManualThatCannotBeOpenedIsTold) {
    EXPECT_GE(Changed(Shot("day.png"), Shot("manual.png"), {10, 706, 362, 762}), 100) << "the failure was not told";
}

}  // namespace
}  // namespace vt::test
