// A new game's rules and the player's options played by the real program in the X server: the
// scenario lobby's rules window changes the rules and the game started from it runs under them;
// an option set in the main menu's options is still set when the program starts again; the
// campaign lobby loads a classic campaign. The
// scripts are tests/screens/scripts/window_setup_rules.txt, window_options_set.txt,
// window_options_kept.txt and window_classic_campaign.txt; the texts they write and their shots
// are read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

constexpr std::chrono::seconds kGameLimit{600};
constexpr std::chrono::seconds kMenuLimit{180};


class SetupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(XDisplay().empty()) << XServerError(); }

    bool Play(const std::string& name, std::chrono::seconds limit) {
        const ChildResult game =
            run_.PlayScript(run_.WriteScript(name + ".txt", WindowScript("window_" + name + ".txt")), limit);
        EXPECT_EQ(game.exitCode, 0) << game.Describe("vantorel -script " + name);
        return game.exitCode == 0;
    }
    ShownTexts Texts(const std::string& name) const { return ReadShownTexts(run_.Shots() / name); }
    RgbaImage Shot(const std::string& name) const { return run_.Shot(name, name); }

    WindowRun run_;
};

// The pop-ups a texts file shows, to tell what lay over a switch that did not light.
std::string PopupsShown(const ShownTexts& texts) {
    std::string shown, root;
    for (const std::string& name : texts.order) {
        if (name.rfind("POP_", 0) != 0 || !texts.byName.at(name).shown) continue;
        if (!root.empty() && name.rfind(root, 0) == 0) continue;  // an object of the pop-up listed
        root = name;
        shown += name + " ";
    }
    return shown.empty() ? "none" : shown;
}

// Fog of war turned off and the length set to two years in the lobby's rules window: the window
// shows both at once, and the game started from the lobby runs under them (its settings pop-up
// shows the length and the fog switch off); fog turned on in play lights the switch.
TEST_F(SetupTest, LobbyRulesTakeEffectInTheGame) {
    if (!Play("setup_rules", kGameLimit)) return;
    const std::string before = ShownTextOf(Texts("rules-before.txt"), "VALW5", "the rules window");
    EXPECT_EQ(ShownTextOf(Texts("rules-after.txt"), "VALW5", "the rules window after the click"), "2 years");
    EXPECT_NE(before, "2 years");
    // The fog switch (rules window at 122,104; the switch at 16,54) lit before its click only.
    const PixelRect lobbyFog{140, 160, 316, 178};
    EXPECT_GT(LitPixels(Shot("rules-before.png"), lobbyFog), 100) << "fog of war is not shown on in the scenario";
    EXPECT_LT(LitPixels(Shot("rules-after.png"), lobbyFog), 20) << "the click left fog of war on";

    EXPECT_EQ(ShownTextOf(Texts("rules-game.txt"), "SETFACT3", "the game's settings"), "2 years")
        << "the game did not keep the length chosen in the lobby";
    // The settings pop-up (at 232,184) and its fog switch (at 360,200).
    const PixelRect gameFog{596, 386, 776, 404};
    EXPECT_LT(LitPixels(Shot("rules-game.png"), gameFog), 20) << "the game runs with fog of war";
    EXPECT_GT(LitPixels(Shot("rules-fog-on.png"), gameFog), 100)
        << "fog of war turned on in play is not shown; pop-ups shown: " << PopupsShown(Texts("rules-fog-on.txt"));
    Shot("rules-lobby.png");
}

// The autosave set to monthly on the options' files page is shown at once, and again when the
// program starts anew: the way back to the main menu kept it in the options file.
TEST_F(SetupTest, AnOptionSetInTheOptionsIsKept) {
    if (!Play("options_set", kMenuLimit)) return;
    EXPECT_NE(ShownTextOf(Texts("options-files-before.txt"), "OFILAUTOV", "the files page"), "30");
    EXPECT_EQ(ShownTextOf(Texts("options-files.txt"), "OFILAUTOV", "the files page after the click"), "30");
    if (!Play("options_kept", kMenuLimit)) return;
    EXPECT_EQ(ShownTextOf(Texts("options-kept.txt"), "OFILAUTOV", "the files page after a new start"), "30")
        << "the autosave chosen was not kept";
    for (const char* shot : {"options-general.png", "options-files.png", "options-back.png", "options-map.png",
                             "options-units.png", "options-display.png"})
        Shot(shot);
}

// A classic campaign chosen in the campaign lobby's window: the lobby loads its scenario.
TEST_F(SetupTest, TheCampaignLobbyLoadsAClassicCampaign) {
    if (!Play("classic_campaign", kMenuLimit)) return;
    EXPECT_NE(ShownTextOf(Texts("campaign-before.txt"), "LOB_CAMCHOSEN", "the campaign lobby"), "HALVERN");
    EXPECT_EQ(ShownTextOf(Texts("campaign-chosen.txt"), "LOB_CAMCHOSEN", "the campaign lobby after the choice"), "HALVERN");
    for (const char* shot : {"campaign-classic.png", "campaign-chosen.png"}) Shot(shot);
}

}  // namespace
}  // namespace vt::test
