// Our units, the missile designs, the mark-up's steps and the map panel's mail played by the real
// program in the X server, in one run of tests/screens/scripts/window_research_units.txt: the
// chosen product's mark-up a hundredth down, the designs window turned to the missiles with one
// shown in the missile window, our units window with units double-clicked on its lists (a covert
// team's design kept hidden), and the map panel turned to its mail with an item read there. The
// texts and shots are read.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

// The strokes of a few words in a list's row.
constexpr std::int32_t kRowInk = 40;

class ResearchUnitsTest : public PlayedScriptTest<ResearchUnitsTest> {
public:
    static constexpr const char* kScript = "window_research_units.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

bool ShownIn(const ShownTexts& texts, const std::string& name) {
    const sim_tool::ShownText* found = texts.Find(name);
    return found && found->shown;
}

// The "-" beside the mark-up's slider posts the mark-up a hundredth lower: a day later the figure
// beside its label reads less than before.
TEST_F(ResearchUnitsTest, MarkUpStepsDown) {
    const double before = FigureNumber(Text(Texts("runits-markup.txt"), "PROSLV2"));
    const double after = FigureNumber(Text(Texts("runits-markup-down.txt"), "PROSLV2"));
    ASSERT_GT(before, 0.0) << "no mark-up shown";
    EXPECT_LT(after, before) << "the step left the mark-up where it was";
    Shot("runits-markup-down.png");
}

// With the missiles chosen the designs window lists the missile designs in place of the others,
// and a double click on one opens the missile window.
TEST_F(ResearchUnitsTest, MissileDesignsOpenTheMissileWindow) {
    const ShownTexts missiles = Texts("runits-missiles.txt");
    EXPECT_TRUE(ShownIn(missiles, "DESRESMIS")) << "the missile designs are not listed";
    EXPECT_FALSE(ShownIn(missiles, "DESRESLIST")) << "the other designs still show";
    EXPECT_GE(InkPixels(Shot("runits-missiles.png"), {312, 234, 700, 250}), kRowInk) << "no missile design listed";
    EXPECT_TRUE(ShownIn(Texts("runits-missile.txt"), "POP_MISTITLE")) << "the double click opened no missile window";
    Shot("runits-missile.png");
}

// Our units window lists the land forces' active units by kind; the first unit of the first kind
// double-clicked shows its design in the unit window.
TEST_F(ResearchUnitsTest, OurUnitsShowTheirDesign) {
    const ShownTexts units = Texts("runits-units.txt");
    for (const char* list : {"OURALL", "OURRES", "OURCARRIED", "OURHEX"})
        EXPECT_TRUE(ShownIn(units, list)) << list << " is not shown";
    EXPECT_GE(InkPixels(Shot("runits-kind.png"), {300, 180, 720, 196}), kRowInk) << "the opened kind lists no unit";
    EXPECT_FALSE(Text(Texts("runits-unit.txt"), "UNITCLASS").empty()) << "the unit window names no design";
    for (const char* shot : {"runits-units.png", "runits-unit.png", "runits-refreshed.png"}) Shot(shot);
}

// On the list of every unit on the selected hex a double click on our covert team opens no unit
// window (its design stays hidden), while one on an infantry unit shows its design: the unit
// window covers the left panel's lower buttons, which stay as they were after the first.
TEST_F(ResearchUnitsTest, CovertTeamKeepsItsDesignHidden) {
    constexpr PixelRect kLeftButtons{80, 270, 134, 400};
    const RgbaImage before = Shot("runits-refreshed.png");
    EXPECT_LT(Changed(before, Shot("runits-covert.png"), kLeftButtons), 50) << "the covert team's design was shown";
    EXPECT_GT(Changed(before, Shot("runits-hexunit.png"), kLeftButtons), 2000) << "the infantry unit's design is not shown";
}

// The map panel's switch turns it from the map to the mail, lit at "Mail"; an item clicked there is
// read in full below the list.
TEST_F(ResearchUnitsTest, MapPanelReadsItsMail) {
    const ShownTexts mail = Texts("runits-mail.txt");
    EXPECT_TRUE(ShownIn(mail, "GMAILLIST")) << "the switch did not turn the panel to the mail";
    EXPECT_TRUE(ShownIn(mail, "GMAILHINTT")) << "the mail's hint is not shown";
    EXPECT_GT(LitPixels(Shot("runits-mail.png"), {712, 310, 792, 324}), 100) << "the switch does not light its mail";
    EXPECT_EQ(LitPixels(Shot("runits-mappanel.png"), {712, 310, 792, 324}), 0) << "the mail is lit on the map";
    EXPECT_FALSE(Text(Texts("runits-mail-read.txt"), "GMAILTEXT").empty()) << "the item clicked is not read";
    Shot("runits-mail-read.png");
}

}  // namespace
}  // namespace vt::test
