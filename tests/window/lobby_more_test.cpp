// The lobbies played by the real program in the X server, one run of
// tests/screens/scripts/window_lobby_more.txt and one of window_lobby_editor.txt: a hosted network
// game's players page titles its lists and offers the host no Ready before a nation is chosen, and
// once the host chose a scenario and took a nation, marks it taken and offers Ready; the
// scenario and campaign lobbies show which of the two is open and lead to each other; the campaign
// lobby's "Lead" starts the game as the campaign's nation; the tutorials page starts a practice
// game; the map editor's resource list chooses the field the map shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

// The lobby window is at 212,100. Its title bar's tabs; the scenario lobby's way to the campaigns;
// the second campaign's "Lead" (left of its flag).
constexpr PixelRect kScenariosTab{218, 103, 308, 123};
constexpr PixelRect kCampaignsTab{312, 103, 402, 123};
constexpr PixelRect kCampaignsButton{682, 180, 792, 198};
constexpr PixelRect kSecondLead{720, 134, 760, 150};
// The network lobby's first player row (the list at 192,182): its "Human" mark and where the Ready
// box stands once the player has a nation.
constexpr PixelRect kRowHuman{340, 185, 380, 199};
constexpr PixelRect kRowReady{402, 184, 450, 202};
// The nations list's first continent opened (the list at 522,182): the right ends of its first two
// nations' rows, where "Taken" marks a nation a player leads.
constexpr PixelRect kFirstNationTaken{760, 204, 818, 220};
constexpr PixelRect kSecondNationTaken{760, 226, 818, 242};
// The farmland of the island at the editor's right: tinted by the farming field, not by quarrying.
constexpr PixelRect kFarmland{560, 290, 650, 420};

// Pixels of the light text colour.
std::int32_t TextPixels(const RgbaImage& image, PixelRect rect) {
    return CountPixels(image, rect, [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; });
}

class LobbyMoreTest : public PlayedScriptTest<LobbyMoreTest> {
public:
    static constexpr const char* kScript = "window_lobby_more.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

TEST_F(LobbyMoreTest, TheHostsRowOffersNoReadyBeforeANation) {
    const sim_tool::ShownTexts network = Texts("lobby-network.txt");
    EXPECT_EQ(ShownTextOf(network, "LOBPLAYERSL", "the network lobby"), "Players");
    EXPECT_EQ(ShownTextOf(network, "LOBREGIONSL", "the network lobby"), "Nations");
    const RgbaImage shot = Shot("lobby-network.png");
    EXPECT_GT(TextPixels(shot, kRowHuman), 20) << "the host's row is missing";
    EXPECT_EQ(TextPixels(shot, kRowReady), 0) << "Ready is offered to a player without a nation";
}

// The host chooses the scenario on the set-up page; a continent's heading opens its nations, and
// the first, given to the host, is marked taken while the host's row now offers Ready.
TEST_F(LobbyMoreTest, TheHostsNationIsMarkedTakenAndReadyOffered) {
    EXPECT_EQ(ShownTextOf(Texts("lobby-network-setup.txt"), "LOBMULSCEN", "the network lobby's set-up page"),
              "Solvane");
    const RgbaImage taken = Shot("lobby-network-taken.png");
    EXPECT_GT(TextPixels(taken, kFirstNationTaken), 20) << "the nation given to the host is not marked taken";
    EXPECT_EQ(TextPixels(taken, kSecondNationTaken), 0) << "a nation nobody leads is marked taken";
    EXPECT_GT(TextPixels(taken, kRowReady), 20) << "the host with a nation is offered no Ready";
}

// Each lobby lights its own kind; the campaign lobby's Scenarios tab leads back, and its classic
// campaigns are offered there only.
TEST_F(LobbyMoreTest, EachLobbyShowsItsKindAndLeadsToTheOther) {
    const RgbaImage scenarios = Shot("lobby-scenarios.png");
    EXPECT_GT(LitPixels(scenarios, kScenariosTab), 500) << "the scenario lobby's tab is not pressed";
    EXPECT_EQ(LitPixels(scenarios, kCampaignsButton), 0) << "Campaigns is pressed in the scenario lobby";
    const RgbaImage campaign = Shot("lobby-campaign.png");
    EXPECT_GT(LitPixels(campaign, kCampaignsTab), 500) << "the campaign lobby's tab is not pressed";
    EXPECT_EQ(LitPixels(campaign, kSecondLead), 0) << "a campaign's nation is led before any Lead";
    Shown(Texts("lobby-campaign.txt"), "LOB_CAMCLASSIC", "the campaign lobby");
    const sim_tool::ShownTexts back = Texts("lobby-back.txt");
    Shown(back, "LOB_SCNLIST", "the lobby after the Scenarios tab");
    EXPECT_EQ(back.Find("LOB_CAMCLASSIC"), nullptr) << "the classic campaigns stayed after leaving the campaigns";
}

// The default campaign's game is Velmora's; "Lead" of the second campaign makes it Drunmark's.
TEST_F(LobbyMoreTest, LeadStartsTheGameAsTheCampaignsNation) {
    EXPECT_EQ(Shown(Texts("lobby-lead.txt"), "CAMPFLAG2", "the campaign lobby").toolTip, "Drunmark");
    EXPECT_GT(LitPixels(Shot("lobby-lead.png"), kSecondLead), 200) << "the Lead clicked is not lit";
    EXPECT_EQ(ShownTextOf(Texts("lobby-game.txt"), "BRIEFS", "the game started"), "Briefing: Drunmark");
    Shot("lobby-game.png");
}

// The tutorials page lists the practice game of the tutorials' folder; started by a double click,
// the game is the tutorials' world, which begins on the last day of 2019.
TEST_F(LobbyMoreTest, APracticeGameStartsFromTheTutorialsPage) {
    Shown(Texts("lobby-tutorials.txt"), "TUTGAMES", "the tutorials page");
    EXPECT_EQ(ShownTextOf(Texts("lobby-practice.txt"), "GAMDATE", "the practice game"), "Dec 31, 2019");
    Shot("lobby-practice.png");
}

class LobbyEditorTest : public PlayedScriptTest<LobbyEditorTest> {
public:
    static constexpr const char* kScript = "window_lobby_editor.txt";
    static constexpr std::chrono::seconds kLimit{300};
};

// The resource list names the industries; farming's field tints the island's farmland, and
// quarrying's leaves it.
TEST_F(LobbyEditorTest, TheResourceFieldChosenIsTheOneTheMapShows) {
    Shown(Texts("lobby-editor.txt"), "MERESOURCE", "the map editor");
    EXPECT_GT(Changed(Shot("lobby-editor-farming.png"), Shot("lobby-editor-quarrying.png"), kFarmland), 2000)
        << "the map shows the same field whichever is chosen";
}

}  // namespace
}  // namespace vt::test
