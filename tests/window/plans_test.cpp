// The theatre and area plans played by the real program in the X server, in one run of its script
// (tests/screens/scripts/window_plans.txt): from the main menu through the demo's Solvane scenario,
// the operations department's theatre plan with each field's level and the facility programmes,
// one programme run over the theatre, then the plan's switch to the area plan and a day; the
// defence facility list's scope. The texts the script writes and its shots are read back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

class PlansTest : public PlayedScriptTest<PlansTest> {
public:
    static constexpr const char* kScript = "window_plans.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The theatre plan names the theatre, shows each of its four fields' level beside its buttons and
// offers the facility programmes; its switch opens the area plan, which stays a day later.
TEST_F(PlansTest, TheatrePlanShowsItsLevelsAndSwitchesToTheAreaPlan) {
    const ShownTexts theatre = Texts("plans-theatre.txt");
    EXPECT_FALSE(ShownTextOf(theatre, "POP_THWHERE", "the theatre plan").empty()) << "the theatre is not named";
    for (const char* level : {"POP_THP0", "POP_THP1", "POP_THP2", "POP_THP3", "POP_THPIC"})
        EXPECT_TRUE(Shown(theatre, level, "the theatre plan").shown) << level << " is hidden";
    for (const char* programme : {"POP_THPROGON", "POP_THPROGOFF", "POP_THPROGUP", "POP_THPROGDOWN"})
        EXPECT_TRUE(Shown(theatre, programme, "the theatre plan").shown) << programme;
    Shot("plans-theatre.png");

    // The area plan opened by the switch: its theatre named and its two fields' levels shown.
    for (const char* shots : {"plans-area.txt", "plans-area-day.txt"}) {
        const ShownTexts area = Texts(shots);
        EXPECT_FALSE(ShownTextOf(area, "POP_BZWHERE", shots).empty()) << "the area plan did not open";
        for (const char* level : {"POP_BZP0", "POP_BZP1"})
            EXPECT_TRUE(Shown(area, level, shots).shown) << level << " is hidden";
    }
    Shot("plans-area.png");
}

// The defence facility list's scope: its groups count every nation's facilities otherwise than
// ours alone (the counts at the right of the group headings).
TEST_F(PlansTest, TheDefenceFacilityListTakesItsScope) {
    const PixelRect counts{940, 436, 1000, 476};
    const PictureDifference changed = Compare(Cut(Shot("plans-defence-ours.png"), counts),
                                              Cut(Shot("plans-defence-all.png"), counts));
    EXPECT_GT(changed.pixels, 10) << "every nation's facilities counted as ours alone: " << changed.Describe();
}

}  // namespace
}  // namespace vt::test
