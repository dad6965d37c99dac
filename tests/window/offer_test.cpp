// A computer nation's proposal accepted through the real program's window: one run plays
// tests/screens/scripts/window_offer.txt from the main menu through the demo's Solvane scenario.
// On the twentieth day Ostrel proposes an exchange of embassies with 250 M from its treasury. The
// script finds the proposal's row in the news panel by its text (the day's other items come in an
// order of their own), chooses it, reads both treasuries in the diplomacy window, accepts, lets
// the game run forty minutes, and reads them again: the agreement has been carried out within
// those minutes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

class OfferWindowTest : public PlayedScriptTest<OfferWindowTest> {
public:
    static constexpr const char* kScript = "window_offer.txt";
    static constexpr std::chrono::seconds kLimit{900};
};

// The answers of the item chosen, where the news panel shows them.
constexpr PixelRect kAnswers{644, 528, 1012, 552};
// Pixels that differ where a row of buttons is drawn and where it is not.
constexpr std::int64_t kButtonRow = 2000;

// The money a treasury figure shows, in millions: "$ 9,145 M" -> 9145, "$ 862.31 M" -> 862.31;
// -1 when it shows none.
double Millions(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.') digits += c;
        else if (c != ',' && !digits.empty()) break;
    }
    if (digits.empty()) return -1.0;
    const double value = std::stod(digits);
    if (text.find(" B") != std::string::npos) return value * 1000.0;
    return text.find(" M") != std::string::npos ? value : value / 1.0e6;
}

// The chosen row is Ostrel's proposal, with its terms and its answers; accepted, it is no longer
// chosen, and its answers are gone.
TEST_F(OfferWindowTest, TheProposalIsFoundAmongTheNewsChosenAndAnsweredOnce) {
    const ShownTexts chosen = Texts("offer-chosen.txt");
    EXPECT_EQ(ShownTextOf(chosen, "NEWSHEAD", "the item chosen"), "Offer from Ostrel");
    EXPECT_EQ(ShownTextOf(chosen, "NEWSFROM", "the item chosen").rfind("Ostrel (", 0), 0u) << "with its envoy";
    EXPECT_EQ(ShownTextOf(chosen, "NEWSANSL0", "the item chosen"), "Accept");
    EXPECT_EQ(ShownTextOf(chosen, "NEWSANSL1", "the item chosen"), "Decline");
    EXPECT_FALSE(ShownTextOf(chosen, "NEWSDATE", "the item chosen").empty()) << "the day it came";
    EXPECT_GT(Compare(Cut(Shot("offer-chosen.png"), kAnswers), Cut(Shot("offer-accepted.png"), kAnswers)).pixels,
              kButtonRow)
        << "the answers stayed after the proposal was accepted";
}

// Accepted, the agreement is carried out: Ostrel's 250 M leave its treasury for ours.
TEST_F(OfferWindowTest, AcceptingItMovesTheMoneyFromTheirTreasuryToOurs) {
    const ShownTexts before = Texts("offer-before.txt");
    const ShownTexts after = Texts("offer-after.txt");
    ASSERT_EQ(ShownTextOf(before, "DIPNAME", "the diplomacy window before"), "Ostrel");
    ASSERT_EQ(ShownTextOf(after, "DIPNAME", "the diplomacy window after"), "Ostrel");
    const double oursBefore = Millions(ShownTextOf(before, "DIPOURS", "our treasury before"));
    const double oursAfter = Millions(ShownTextOf(after, "DIPOURS", "our treasury after"));
    const double theirsBefore = Millions(ShownTextOf(before, "DIPTHEIRS", "their treasury before"));
    const double theirsAfter = Millions(ShownTextOf(after, "DIPTHEIRS", "their treasury after"));
    ASSERT_GT(oursBefore, 0.0);
    ASSERT_GT(theirsBefore, 0.0);
    // The forty minutes also bring their own spending and income (a build's costs, a sale), some
    // tens of millions, never 250 M either way.
    EXPECT_NEAR(oursAfter - oursBefore, 250.0, 100.0) << oursBefore << " M -> " << oursAfter << " M";
    EXPECT_LE(theirsAfter - theirsBefore, -150.0) << theirsBefore << " M -> " << theirsAfter << " M";
}

}  // namespace
}  // namespace vt::test
