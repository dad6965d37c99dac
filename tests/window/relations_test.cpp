// Nations and relations played by the real program in the X server
// (tests/screens/scripts/window_relations.txt): the treasury minister's priorities, then the
// relations page's diplomacy window (a technology put on the table) and its list of the nations;
// another nation picked in the list, its relation figures read, our agents' operation against it
// and our units' deployment changed, and a day later the window read again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownText;
using sim_tool::ShownTexts;

class RelationsWindowTest : public PlayedScriptTest<RelationsWindowTest> {
public:
    static constexpr const char* kScript = "window_relations.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

bool IsNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

// The list chooses another nation than the one the window opened on, never our own, and its
// figures are filled: stances both ways in words, the sphere, the counts as numbers.
TEST_F(RelationsWindowTest, ANationPickedInTheListShowsItsRelations) {
    const ShownTexts opened = Texts("rel-own.txt");
    const ShownTexts chosen = Texts("rel-chosen.txt");
    const std::string first = Text(opened, "DIPRNAME");
    const std::string name = Text(chosen, "DIPRNAME");
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name, first) << "the click in the list chose no other nation";
    EXPECT_NE(name, "Velmora") << "our own nation was chosen";
    for (const char* stance : {"DIPRUS", "DIPRTHEM"}) {
        const std::string word = Text(chosen, stance);
        EXPECT_TRUE(word == "Allied" || word == "Neutral" || word == "At war") << stance << " shows \"" << word << "\"";
    }
    EXPECT_FALSE(Text(chosen, "DIPRSPH").empty()) << "no sphere";
    EXPECT_FALSE(Text(chosen, "DIPRORIG").empty()) << "no origin of its units";
    for (const char* count : {"DIPRCNT0", "DIPRCNT1", "DIPRCNT2", "DIPRRES", "DIPRINT", "DIPRAGT"})
        EXPECT_TRUE(IsNumber(Text(chosen, count))) << count << " shows \"" << Text(chosen, count) << "\"";
    // The nation list's rows are drawn (flags and names) down the left column.
    EXPECT_GE(InkPixels(Shot("rel-chosen.png"), {50, 128, 300, 244}), 600) << "the nation list is blank";
}

// A technology double-clicked in the offer's technologies page goes on the table: the side is no
// longer empty and what we give is worth something.
TEST_F(RelationsWindowTest, ATechnologyDoubleClickedGoesOnTheTable) {
    const ShownTexts before = Texts("rel-techs.txt");
    const ShownTexts after = Texts("rel-offer.txt");
    ASSERT_TRUE(before.Find("DIPEMPTY") && after.Find("DIPEMPTY"));
    EXPECT_TRUE(before.Find("DIPEMPTY")->shown);
    EXPECT_EQ(Text(before, "DIPGIVEN"), "$ 0");
    EXPECT_FALSE(after.Find("DIPEMPTY")->shown) << "nothing went on the table";
    EXPECT_NE(Text(after, "DIPGIVEN"), "$ 0") << "the technology given is worth nothing";
    // The line on the table is drawn.
    EXPECT_GE(InkPixels(Shot("rel-offer.png"), {140, 458, 496, 476}), 40) << "the line on the table is blank";
}

// Our agents' operation and our deployment: the choice shows before the day, and the executed
// setting after it.
TEST_F(RelationsWindowTest, TheOperationAndTheDeploymentTakeEffectADayLater) {
    const PixelRect sabotage{398, 606, 462, 624};
    EXPECT_LT(LitPixels(Shot("rel-chosen.png"), sabotage), 100) << "sabotage on before the click";
    EXPECT_GT(LitPixels(Shot("rel-day.png"), sabotage), 100) << "sabotage not kept a day after the click";
    EXPECT_EQ(Text(Texts("rel-chosen.txt"), "DIPRDEPN"), "25 %");
    EXPECT_EQ(Text(Texts("rel-day.txt"), "DIPRDEPN"), "50 %") << "half of our units not deployed a day later";
    EXPECT_EQ(Text(Texts("rel-day.txt"), "DIPRNAME"), Text(Texts("rel-chosen.txt"), "DIPRNAME"));
    EXPECT_EQ(Text(Texts("rel-chosen.txt"), "DIPROPN"), "");
    EXPECT_EQ(Text(Texts("rel-day.txt"), "DIPROPN"), "Sabotage operation") << "the operation kept is not named";
}

// The treasury minister's priority switched: before the day it is not pursued and the minister
// has no concerns yet; a day later the priority is pursued, its row lit, and the day's review has
// made concerns of the priorities and the treasury's figures.
TEST_F(RelationsWindowTest, TheCabinetsPrioritySwitchedIsPursuedADayLater) {
    const ShownTexts before = Texts("rel-cabinet.txt");
    const ShownTexts after = Texts("rel-cabinet-day.txt");
    for (const ShownTexts* texts : {&before, &after}) {
        EXPECT_EQ(Text(*texts, "CPRMIN"), "Tobin Hale");
        ASSERT_TRUE(texts->Find("CPRISON") && texts->Find("CPRISOFF"));
    }
    EXPECT_TRUE(before.Find("CPRISOFF")->shown);
    EXPECT_FALSE(before.Find("CPRISON")->shown);
    EXPECT_TRUE(after.Find("CPRISON")->shown) << "the priority switched is not pursued a day later";
    EXPECT_FALSE(after.Find("CPRISOFF")->shown);
    // The priority's row mark.
    const PixelRect mark{290, 240, 314, 256};
    EXPECT_LT(LitPixels(Shot("rel-cabinet.png"), mark), 50);
    EXPECT_GT(LitPixels(Shot("rel-cabinet-day.png"), mark), 100) << "the priority's row is not lit a day later";
    // The finance post's concerns on the cabinet page behind the pop-up: a count, before and a day
    // later (how many the minister raises by then rests on the day's world, which the computer
    // nations move).
    EXPECT_EQ(Text(before, "CAB3_B3F4"), "0");
    const std::string concerns = Text(after, "CAB3_B3F4");
    EXPECT_TRUE(IsNumber(concerns)) << "no count of concerns a day later: \"" << concerns << "\"";
}

}  // namespace
}  // namespace vt::test
