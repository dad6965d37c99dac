// The State department's remaining controls played by the real program in the X server
// (tests/screens/scripts/window_state_more.txt): the government page's picture and cabinet button,
// the cabinet's seats and the treasury minister in the priorities pop-up, the state panel brought
// back from the cabinet view, the missile targets of the automatic builds, the chosen nation at a
// glance, the nation list's war mark, and a product's shortage kept from the trade minister from
// the product pop-up. A day later the settings hold.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

class StateMoreTest : public PlayedScriptTest<StateMoreTest> {
public:
    static constexpr const char* kScript = "window_state_more.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The cabinet view names the seats in their order, and the treasury's minister is the finance
// minister of the data, a man.
TEST_F(StateMoreTest, TheCabinetNamesItsSeatsAndTheTreasurysMinister) {
    const ShownTexts cabinet = Texts("cabinet.txt");
    const char* seats[] = {"Trade", "Research", "Finance", "Foreign affairs", "Home affairs", "Defence"};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(Text(cabinet, "CABSEAT" + std::to_string(s)), seats[s]) << s;
    const ShownTexts priorities = Texts("cabpri.txt");
    EXPECT_EQ(Text(priorities, "CPRMIN"), "Tobin Hale");
    EXPECT_EQ(Text(priorities, "CPRGENDER"), "Male");
}

// Brought back from the cabinet view, the department's title is its page's again.
TEST_F(StateMoreTest, TheStatePanelComesBackFromTheCabinetOnItsPage) {
    EXPECT_EQ(Text(Texts("back.txt"), "STA1SUBT"), Text(Texts("gov.txt"), "STA1SUBT"));
    EXPECT_FALSE(Text(Texts("gov.txt"), "STA1SUBT").empty());
}

// A missile target of the automatic builds switched on stays on a day later.
TEST_F(StateMoreTest, AMissileTargetOfTheAutomaticBuildsHoldsADayLater) {
    const PixelRect airfields{790, 300, 860, 322};
    EXPECT_LT(LitPixels(Shot("policies.png"), airfields), 100) << "airfields on before the click";
    EXPECT_GT(LitPixels(Shot("policies-set.png"), airfields), 100);
    EXPECT_GT(LitPixels(Shot("policies-day.png"), airfields), 100) << "the target did not hold for a day";
}

// The chosen nation's region page: "<name> at a glance" as its heading, its people in millions;
// the nation list marks the nations at war with us.
TEST_F(StateMoreTest, TheChosenNationAtAGlance) {
    const ShownTexts relations = Texts("relations.txt");
    const std::string name = Text(relations, "STARELNAME");
    EXPECT_EQ(Text(relations, "STAS1T"), name + " at a glance");
    EXPECT_NE(Text(relations, "STAS1F0").find(" M"), std::string::npos) << Text(relations, "STAS1F0");
    EXPECT_GT(LitPixels(Shot("nations.png"), {634, 190, 648, 224}), 40) << "no nation marked at war";
}

// A product's shortage kept from the trade minister: lit at once and a day later (the lock is the
// trade seat's, read back from the nation's state).
TEST_F(StateMoreTest, AShortageKeptFromTheTradeMinisterHoldsADayLater) {
    const PixelRect lock{228, 632, 528, 654};
    EXPECT_LT(LitPixels(Shot("product.png"), lock), 100) << "kept from the minister before the click";
    EXPECT_GT(LitPixels(Shot("product-set.png"), lock), 100);
    EXPECT_GT(LitPixels(Shot("product-day.png"), lock), 100) << "the lock did not hold for a day";
}

}  // namespace
}  // namespace vt::test
