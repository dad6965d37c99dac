// The options' captions and the map's menus played by the real program in the X server, one run
// of tests/screens/scripts/window_setup_more.txt: the options pages show their captions in the
// language's words (the volume channels, the chat switches, the delay rows, the autosave choices),
// the display page's hover delay and chat switch take a click; in the demo's game the game menu
// tells the week's length and the map's menu closes by its Close entry; the departments' new
// choices (the land's map panel, the production page's frame, the satellite programme) take their
// clicks; the map editor's units panel keeps its buttons inside it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

// The display page's chat switch "Chat lines name the player" (the page at 212,100; the switch at
// 300,220).
constexpr PixelRect kChatNameSwitch{514, 322, 790, 340};
// The operations page's Relay programme button (the page's satellite row at 604,271).
constexpr PixelRect kRelayButton{872, 274, 934, 288};
// The map editor's units panel (at 816,40, 200 wide) right of its "Remove unit" button (at 100,158,
// 92 wide): the panel's own dark face, where the button ran on to the screen's edge.
constexpr PixelRect kRightOfRemoveUnit{1010, 202, 1015, 216};
// The blue of a button's face; the panel's face is far darker.
constexpr std::uint8_t kButtonFaceBlue = 100;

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

// Each choice shows its page: the land's map panel the mail instead of the minimap, the production
// page's frame the picked missile class, the operations page the relay programme (lit, and named).
TEST_F(SetupMoreTest, TheDepartmentsChoicesShowTheirPages) {
    Shown(Texts("setmore-land-before.txt"), "MMAP", "the land's markers page");
    Shown(Texts("setmore-land.txt"), "GAM_P3_MAIL", "the land's markers page after Mail");
    Shown(Texts("setmore-production-before.txt"), "PRO_F3AT", "the production page");
    EXPECT_EQ(ShownTextOf(Texts("setmore-production.txt"), "PRO_F3BT", "the production page after Missile"),
              "Picked missile class");
    EXPECT_EQ(ShownTextOf(Texts("setmore-operations.txt"), "OPSSATN", "the operations page after Relay"),
              "Relay satellite");
    EXPECT_LT(LitPixels(Shot("setmore-operations-before.png"), kRelayButton), 20) << "Relay starts chosen";
    EXPECT_GT(LitPixels(Shot("setmore-operations.png"), kRelayButton), 100) << "Relay is not lit once chosen";
    Shot("setmore-land.png");
    Shot("setmore-production.png");
}

// The editor's "Remove unit" ends where it is laid out, inside the units panel.
TEST_F(SetupMoreTest, TheEditorsRemoveUnitStaysInsideItsPanel) {
    Shown(Texts("setmore-editor.txt"), "MEREMOVEUNIT", "the map editor");
    const RgbaImage editor = Shot("setmore-editor.png");
    std::int32_t buttonFace = 0;
    for (std::int32_t y = kRightOfRemoveUnit.top; y < kRightOfRemoveUnit.bottom; ++y)
        for (std::int32_t x = kRightOfRemoveUnit.left; x < kRightOfRemoveUnit.right; ++x)
            buttonFace += editor.PixelAt(std::uint32_t(x), std::uint32_t(y))[2] > kButtonFaceBlue;
    EXPECT_EQ(buttonFace, 0) << "the button runs on past its right edge";
}

}  // namespace
}  // namespace vt::test
