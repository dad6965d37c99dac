// The game's clock, saves, settings and the view panel's camera played by the real program in the
// X server, one run of tests/screens/scripts/window_periphery_more.txt: the lobby's rules window
// turns the weather off; the game menu shows today's date and pauses the game, and the date moves
// on a day later; saving and loading are told in the chat lines; the settings pop-up shows the
// version and the time of the last save; the view panel has the zoom slider and the unit's goal,
// and its display window a notice the player dismisses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

// The weather switch of the rules window (the window at 122,104; the switch at 204,288).
constexpr PixelRect kWeatherSwitch{330, 394, 504, 412};
// The game menu's Pause (the menu at 312,160).
constexpr PixelRect kMenuPause{484, 322, 558, 338};
// The chat lines under the game screen's buttons.
constexpr PixelRect kChatLines{8, 704, 364, 764};
// The display window's notice (the window centred).
constexpr PixelRect kNotice{348, 446, 676, 476};
// The strokes of a line of text.
constexpr std::int32_t kLineInk = 60;

class PeripheryMoreTest : public PlayedScriptTest<PeripheryMoreTest> {
public:
    static constexpr const char* kScript = "window_periphery_more.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The weather box is lit while the rule is on, and a click turns the rule off.
TEST_F(PeripheryMoreTest, TheRulesWindowTurnsTheWeatherOff) {
    Shown(Texts("more-rules-before.txt"), "RULE20", "the rules window");
    EXPECT_GT(LitPixels(Shot("more-rules-before.png"), kWeatherSwitch), 100) << "the scenario's weather is not shown on";
    EXPECT_LT(LitPixels(Shot("more-rules-after.png"), kWeatherSwitch), 20) << "the click left the weather on";
}

// The game menu shows today's date (on the first day, the game's start), its speed list sets the
// speed the clock above the map shows, its Pause stops the running game, and the date has moved
// on a day later.
TEST_F(PeripheryMoreTest, TheGameMenuShowsTodayAndPauses) {
    const sim_tool::ShownTexts menu = Texts("more-menu.txt");
    const std::string today = ShownTextOf(menu, "ESCTODAY", "the game menu");
    EXPECT_FALSE(today.empty());
    EXPECT_EQ(today, ShownTextOf(menu, "ESCSTART", "the game menu")) << "the first day is not the start";
    EXPECT_LT(LitPixels(Shot("more-running.png"), kMenuPause), 20) << "Run left the game paused";
    EXPECT_EQ(Shown(Texts("more-fastest.txt"), "GAMLEVEL", "the clock's speed").toolTip, "Fastest");
    EXPECT_GT(LitPixels(Shot("more-paused.png"), kMenuPause), 100) << "Pause did not pause the game";
    const std::string next = ShownTextOf(Texts("more-next-day.txt"), "ESCTODAY", "the game menu a day later");
    EXPECT_NE(next, today) << "the date stood still";
    EXPECT_FALSE(next.empty());
}

// The quick save, the save under a typed name and the load of that game each leave a line in the
// chat; the settings then show the version of the saved game, the time it was saved and the
// length of the loaded game.
TEST_F(PeripheryMoreTest, SavingAndLoadingAreToldAndTheSettingsShowTheSave) {
    const std::int32_t before = InkPixels(Shot("more-running.png"), kChatLines);
    const std::int32_t quick = InkPixels(Shot("more-quick-save.png"), kChatLines);
    EXPECT_GT(quick, before + kLineInk) << "the quick save told nothing";
    const std::int32_t saved = InkPixels(Shot("more-saved.png"), kChatLines);
    EXPECT_GT(saved, quick + kLineInk) << "the save under a name told nothing";
    // The chat lines of the game loaded: the line that tells the load.
    EXPECT_GE(InkPixels(Shot("more-loaded.png"), kChatLines), kLineInk) << "the load told nothing";

    const sim_tool::ShownTexts settings = Texts("more-settings.txt");
    const std::string version = ShownTextOf(settings, "SETSAVEDV", "the settings");
    EXPECT_NE(version.find('.'), std::string::npos) << "no version: " << version;
    EXPECT_FALSE(ShownTextOf(settings, "SETSAVEDT", "the settings").empty()) << "no time of the last save";
    // The loaded game lasts until the scenario's end date, as the game it was saved from did.
    EXPECT_EQ(ShownTextOf(settings, "SETFACT3", "the settings"), "Apr 1, 2081");
    Shot("more-settings.png");
}

// The view panel's camera row holds the zoom slider; its jumps include the unit's destination.
TEST_F(PeripheryMoreTest, TheViewPanelHasTheZoomSliderAndTheUnitsGoal) {
    const sim_tool::ShownTexts view = Texts("more-view.txt");
    Shown(view, "VIEWZOOMS", "the view panel");
    Shown(view, "VIEWGO3", "the view panel");
    EXPECT_EQ(ShownTextOf(view, "VIEWGO3T", "the view panel"), "Unit's goal");
    Shot("more-view.png");
}

// The display window's notice shows when the window opens and hides once dismissed.
TEST_F(PeripheryMoreTest, TheDisplayWindowsNoticeIsDismissed) {
    Shown(Texts("more-display.txt"), "DISPNOTICET", "the display window");
    const sim_tool::ShownTexts after = Texts("more-notice-gone.txt");
    const sim_tool::ShownText* gone = after.Find("DISPNOTICET");
    EXPECT_TRUE(gone == nullptr || !gone->shown) << "the notice stayed after \"Got it\"";
    EXPECT_GT(InkPixels(Shot("more-display.png"), kNotice), InkPixels(Shot("more-notice-gone.png"), kNotice) + kLineInk);
}

}  // namespace
}  // namespace vt::test
