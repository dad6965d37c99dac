// A computer nation's proposal accepted through the real program's window: one run plays
// tests/screens/scripts/window_offer.txt from the main menu through the demo's Solvane scenario.
// On the fourth day Ostrel proposes an exchange of embassies with 1,000 M from its treasury; the
// script chooses the news panel's rows and presses the chosen item's first answer, which only the
// offer shows: the offer is answered once and leaves the list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_run.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using sim_tool::ReadShownTexts;
using sim_tool::ShownText;
using sim_tool::ShownTexts;

constexpr std::chrono::seconds kScriptLimit{600};

const ShownText& Find(const ShownTexts& texts, const std::string& name) {
    static const ShownText none;
    const ShownText* found = texts.Find(name);
    EXPECT_NE(found, nullptr) << "no object " << name;
    return found ? *found : none;
}

TEST(OfferWindowTest, AComputerNationsOfferReachesTheNewsPanelAndIsAccepted) {
    ASSERT_FALSE(XDisplay().empty()) << XServerError();
    WindowRun run;
    const std::string script =
        ReadFile(fs::path(VT_FIXTURES_DIR).parent_path() / "screens" / "scripts" / "window_offer.txt");
    const ChildResult game = run.PlayScript(run.WriteScript("offer.txt", script), kScriptLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script offer");
    for (const char* shot : {"offer-inbox.png", "offer-answered.png", "offer-carried-out.png"}) run.Shot(shot, shot);

    // The offer is among the rows chosen, from Ostrel, with its answers; no other item offers one.
    int offers = 0;
    for (const char* pass : {"a", "b"}) {
        for (int row = 0; row < 6; ++row) {
            const std::string name = std::string("offer-") + pass + std::to_string(row) + ".txt";
            const ShownTexts chosen = ReadShownTexts(run.Shots() / name);
            const ShownText& accept = Find(chosen, "NEWSANSL0");
            if (!accept.shown) continue;
            ++offers;
            EXPECT_EQ(accept.text, "Accept") << name;
            EXPECT_EQ(Find(chosen, "NEWSFROM").text.rfind("Ostrel", 0), 0u) << name;  // with its envoy
            EXPECT_EQ(Find(chosen, "NEWSBODY").text, "Offer from Ostrel") << name;
        }
    }
    EXPECT_EQ(offers, 1) << "the offer was not among the rows, or stayed after it was accepted";

    // The diplomacy window is read on Ostrel before and after the two days, treasuries included;
    // the agreement's money does not show in them yet, so they are not compared.
    EXPECT_EQ(Find(ReadShownTexts(run.Shots() / "offer-before.txt"), "DIPNAME").text, "Ostrel");
    EXPECT_EQ(Find(ReadShownTexts(run.Shots() / "offer-after.txt"), "DIPNAME").text, "Ostrel");
}

}  // namespace
}  // namespace vt::test
