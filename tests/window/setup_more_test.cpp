// The options' captions and the map's menus played by the real program in the X server, one run
// of tests/screens/scripts/window_setup_more.txt: the options pages show their captions in the
// language's words (the volume channels, the chat switches, the delay rows, the autosave choices),
// the display page's hover delay and chat switch take a click; in the demo's game the game menu
// tells the week's length and the map's menu closes by its Close entry.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

// The display page's chat switch "Chat lines name the player" (the page at 212,100; the switch at
// 300,220).
constexpr PixelRect kChatNameSwitch{514, 322, 790, 340};

class SetupMoreTest : public PlayedScriptTest<SetupMoreTest> {
public:
    static constexpr const char* kScript = "window_setup_more.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// Each caption shows its word of the language's lists: an empty one means the list is missing
// from the data.
TEST_F(SetupMoreTest, TheOptionsPagesShowTheirCaptions) {
    struct Case {
        const char* texts;
        const char* object;
        const char* word;
    };
    for (const Case& c : {Case{"setmore-general.txt", "OPTVOLLABEL1", "Effects"},
                          Case{"setmore-general.txt", "OPTVOLLABEL2", "Music"},
                          Case{"setmore-display.txt", "ODISCHATL", "Chat"},
                          Case{"setmore-display.txt", "ODISCHATNAMET", "Chat lines name the player"},
                          Case{"setmore-display.txt", "ODISCHATCOLT", "Lines in the player's colour"},
                          Case{"setmore-display.txt", "ODISHOVERL0", "Hover panels show after"},
                          Case{"setmore-display.txt", "ODISHOVERL1", "Hover panels hide after"},
                          Case{"setmore-display.txt", "ODISHOVER03T", "Two seconds"},
                          Case{"setmore-display.txt", "ODISDEPTH2", "32-bit colour"},
                          Case{"setmore-display.txt", "ODISNOTE",
                               "The graphics card's settings take effect at the next start."},
                          Case{"setmore-files.txt", "OFILAUTO0T", "Never"},
                          Case{"setmore-files.txt", "OFILAUTO4T", "Monthly"},
                          Case{"setmore-files.txt", "OFILTIPL", "Tool-tips show after"},
                          Case{"setmore-files.txt", "OFILSYNCT", "Pause when the players fall out of step"}})
        EXPECT_EQ(ShownTextOf(Texts(c.texts), c.object, c.texts), c.word);
}

// The hover panels' delay chosen shows its seconds; the chat switch lights once clicked.
TEST_F(SetupMoreTest, TheHoverDelayAndTheChatSwitchTakeAClick) {
    EXPECT_NE(ShownTextOf(Texts("setmore-display-before.txt"), "ODISHOVERV0", "the display page"), "2");
    EXPECT_EQ(ShownTextOf(Texts("setmore-display.txt"), "ODISHOVERV0", "the display page after the click"), "2");
    EXPECT_LT(LitPixels(Shot("setmore-display-before.png"), kChatNameSwitch), 20) << "the chat switch starts on";
    EXPECT_GT(LitPixels(Shot("setmore-display.png"), kChatNameSwitch), 100) << "the click left the chat switch off";
}

// The game menu tells the week's length; the map's menu opened from the view panel shows its
// Close entry, and the entry closes it.
TEST_F(SetupMoreTest, TheGameMenuAndTheMapsMenu) {
    EXPECT_EQ(ShownTextOf(Texts("setmore-menu.txt"), "ESCWEEK", "the game menu"), "7");
    Shown(Texts("setmore-hexmenu.txt"), "POPUPMENUMAPCLOSE", "the map's menu");
    const sim_tool::ShownTexts closed = Texts("setmore-closed.txt");
    const sim_tool::ShownText* close = closed.Find("POPUPMENUMAPCLOSE");
    EXPECT_TRUE(close == nullptr || !close->shown) << "the menu stayed open after Close";
    Shot("setmore-closed.png");
}

}  // namespace
}  // namespace vt::test
