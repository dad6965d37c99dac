// The State department's pages played by the real program in the X server
// (tests/screens/scripts/window_state_pages.txt): the leader's name on the government page, our
// DEFCON and a branch's initiative set from the forces pop-up and the advisers' own builds
// switched on the policies page (read back at once and a day later), the nation picker and the
// chosen nation's allies and enemies, our ties' view of its forces' initiative and its deals
// refused, and a satellite ordered on the operations page.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownText;
using sim_tool::ShownTexts;

class StatePagesTest : public PlayedScriptTest<StatePagesTest> {
public:
    static constexpr const char* kScript = "window_state_pages.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// A player who never chose a name is led under the head of state's name, not the default word.
TEST_F(StatePagesTest, TheGovernmentPageNamesTheLeader) {
    const ShownTexts government = Texts("gov.txt");
    EXPECT_EQ(Text(government, "STALEADERL"), "Leader");
    const std::string leader = Text(government, "STALEADER");
    EXPECT_FALSE(leader.empty());
    EXPECT_EQ(leader.find("PLAYER"), std::string::npos) << leader;
    EXPECT_NE(leader.find(' '), std::string::npos) << "a first and a last name: " << leader;
}

// The forces pop-up's readiness: the DEFCON button posts its level (the figures follow at once)
// and a branch's initiative is lit where it was clicked, then and a day later.
TEST_F(StatePagesTest, ReadinessSetFromTheForcesPopUpShowsAtOnceAndTheInitiativeHolds) {
    const ShownTexts before = Texts("forces.txt");
    const ShownTexts set = Texts("forces-set.txt");
    EXPECT_NE(Text(before, "STAWARR1"), "Mobilised") << "the test needs another level to start from";
    EXPECT_EQ(Text(set, "STAWARR1"), "Mobilised");
    EXPECT_EQ(Text(set, "STAWARR0"), "2") << "DEFCON by its number";
    const PixelRect navalHalf{524, 667, 612, 685};
    EXPECT_LT(LitPixels(Shot("forces.png"), navalHalf), 100) << "the naval forces' Half lit before the click";
    EXPECT_GT(LitPixels(Shot("forces-set.png"), navalHalf), 100) << "the naval forces' Half not lit by the click";
    EXPECT_GT(LitPixels(Shot("forces-day.png"), navalHalf), 100) << "the naval forces' initiative not kept a day";
    // One level of each branch lit.
    for (int row : {620, 644, 668}) {
        EXPECT_GT(LitPixels(Shot("forces-day.png"), {324, row, 814, row + 16}), 100) << "no level lit at y " << row;
        EXPECT_LT(LitPixels(Shot("forces-day.png"), {324, row, 814, row + 16}), 2200) << "two levels lit at y " << row;
    }
}

// The advisers' own builds of land units: off, switched on, still on a day later.
TEST_F(StatePagesTest, TheAdvisersBuildSwitchHoldsADayLater) {
    const PixelRect land{716, 326, 786, 348};
    EXPECT_LT(LitPixels(Shot("policies.png"), land), 100) << "the land switch on before the click";
    EXPECT_GT(LitPixels(Shot("policies-set.png"), land), 100);
    EXPECT_GT(LitPixels(Shot("policies-day.png"), land), 100) << "the switch did not hold for a day";
}

// The picker lists the nations under their theatres and a row picked is the nation the pages speak
// of; its blocs show the nation at war with it (our own) and no allies.
TEST_F(StatePagesTest, ANationPickedFromTheListShowsItsEnemies) {
    EXPECT_GT(InkPixels(Shot("picker.png"), {310, 256, 700, 352}), 500) << "the picker's rows are blank";
    EXPECT_EQ(Text(Texts("relations.txt"), "STARELNAME"), "Quessaly");
    const ShownTexts blocs = Texts("blocs.txt");
    EXPECT_EQ(Text(blocs, "STABLOCNAME"), "Quessaly");
    const RgbaImage shot = Shot("blocs.png");
    EXPECT_GT(InkPixels(shot, {522, 270, 934, 290}), 200) << "no nation at war with Quessaly";
    EXPECT_LT(InkPixels(shot, {90, 270, 502, 290}), 50) << "Quessaly has no allies in the demo";
}

// Our ties show the chosen nation's initiative by branch (a level lit, its word as the tip), and
// its deals refused light their button as soon as the command is posted (the button shows the
// setting itself: its caption is the switch).
TEST_F(StatePagesTest, OurTiesShowItsForcesInitiativeAndRefuseItsDeals) {
    const ShownTexts ties = Texts("ties.txt");
    for (int branch = 0; branch < 3; ++branch) {
        const ShownText& group = Shown(ties, "STATIEAI" + std::to_string(branch), "ties");
        EXPECT_FALSE(group.toolTip.empty()) << "branch " << branch << " has no word";
        const int y = 344 + 16 * branch;
        EXPECT_GT(LitPixels(Shot("ties.png"), {696, y, 932, y + 12}), 40) << "no level lit for branch " << branch;
    }
    const PixelRect deals{668, 443, 920, 465};
    EXPECT_LT(LitPixels(Shot("ties.png"), deals), 100) << "its deals refused before the click";
    EXPECT_GT(LitPixels(Shot("ties-deals.png"), deals), 1000) << "its deals not refused by the click";
}

// A satellite of the chosen programme ordered: the order shows at once.
TEST_F(StatePagesTest, ASatelliteOrderedShowsOnTheOperationsPage) {
    EXPECT_EQ(Text(Texts("operations-before.txt"), "OPSSATF0"), "0");
    EXPECT_EQ(Text(Texts("operations.txt"), "OPSSATF0"), "1");
    EXPECT_FALSE(Text(Texts("operations.txt"), "OPSSATN").empty()) << "the programme has no name";
}

}  // namespace
}  // namespace vt::test
