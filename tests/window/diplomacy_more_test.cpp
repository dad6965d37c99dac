// The marker's initiative, the forces pop-up's buttons, the defence forces' words, the offer's
// units page and the way from the nations window to the State department, played by the real
// program in the X server (tests/screens/scripts/window_diplomacy_more.txt, one run shared by the
// tests).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

class DiplomacyMoreWindowTest : public PlayedScriptTest<DiplomacyMoreWindowTest> {
public:
    static constexpr const char* kScript = "window_diplomacy_more.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// Whether the object is in the texts and shown; a missing one fails the test.
bool IsShown(const ShownTexts& texts, const std::string& name) {
    const sim_tool::ShownText* found = texts.Find(name);
    EXPECT_NE(found, nullptr) << name;
    return found && found->shown;
}

// Lit pixels enough for a member of a radio group that is on.
constexpr std::int32_t kMemberLit = 100;

// The hex page's initiative: each choice captioned by its word, the choice kept lit and named in
// the group's tip; the most cautious chosen, it is the one lit.
TEST_F(DiplomacyMoreWindowTest, TheMarkersInitiativeIsChosenByItsWords) {
    const ShownTexts before = Texts("dmore-hex-before.txt");
    const ShownTexts after = Texts("dmore-hex-after.txt");
    EXPECT_EQ(Text(before, "LANF25PRIL"), "Initiative there");
    const char* const words[] = {"Defensive", "Engage", "Aggressive"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(before, "LANF25PRI" + std::to_string(i) + "T"), words[i]);
    EXPECT_EQ(Shown(before, "LANF25PRI", "before").toolTip, "Aggressive");
    EXPECT_EQ(Shown(after, "LANF25PRI", "after").toolTip, "Defensive");
    const PixelRect cautious{726, 362, 806, 378}, boldest{910, 362, 994, 378};
    EXPECT_LT(LitPixels(Shot("dmore-hex-before.png"), cautious), kMemberLit);
    EXPECT_GT(LitPixels(Shot("dmore-hex-before.png"), boldest), kMemberLit);
    EXPECT_GT(LitPixels(Shot("dmore-hex-after.png"), cautious), kMemberLit) << "the choice is not kept";
    EXPECT_LT(LitPixels(Shot("dmore-hex-after.png"), boldest), kMemberLit);
}

// With our forces' list on its active units, the forces pop-up offers what acts on them (their
// disbanding, every active unit disbanded) and not what acts on the picked units.
TEST_F(DiplomacyMoreWindowTest, TheForcesButtonsFollowTheListsOpenTab) {
    const ShownTexts forces = Texts("dmore-forces.txt");
    EXPECT_TRUE(IsShown(forces, "FORDISACTIVE"));
    EXPECT_TRUE(IsShown(forces, "FORDISALL"));
    EXPECT_FALSE(IsShown(forces, "FORDISBAND")) << "the picked units' disbanding on the active tab";
    EXPECT_FALSE(IsShown(forces, "FORKEEP"));
}

// The defence designs' choice of forces is captioned by the forces' words.
TEST_F(DiplomacyMoreWindowTest, TheDefenceForcesAreNamedByTheirWords) {
    const ShownTexts defence = Texts("dmore-defence.txt");
    const char* const words[] = {"Land units", "Air units", "Sea units", "Missiles"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(defence, "DEFFORCES" + std::to_string(i) + "T"), words[i]);
}

// The units page lists the units the ally may take; its Add button shows once one is chosen and
// puts that unit on the table: the table is no longer empty, and what we give is worth something.
TEST_F(DiplomacyMoreWindowTest, TheUnitChosenIsPutOnTheTableByAdd) {
    const ShownTexts page = Texts("dmore-units.txt");
    ASSERT_EQ(Text(page, "DIPNAME"), "Ostrel");
    EXPECT_FALSE(IsShown(page, "POP_DIP_A3ADD")) << "Add before a unit is chosen";
    EXPECT_TRUE(IsShown(page, "POP_DIP_A3ADDL"));
    const ShownTexts chosen = Texts("dmore-unit-chosen.txt");
    EXPECT_TRUE(IsShown(chosen, "POP_DIP_A3ADD")) << "no Add with a unit chosen";
    EXPECT_TRUE(IsShown(chosen, "DIPEMPTY"));
    EXPECT_EQ(FigureNumber(Text(chosen, "DIPGIVEN")), 0.0);
    const ShownTexts added = Texts("dmore-unit-added.txt");
    EXPECT_FALSE(IsShown(added, "DIPEMPTY")) << "the table stayed empty";
    EXPECT_GT(FigureNumber(Text(added, "DIPGIVEN")), 1.0) << "the unit on the table is worth nothing";
    EXPECT_TRUE(IsShown(added, "DIPREMOVE"));
}

// The nations window's page bar and Open: the State department on its Relations page, lit.
TEST_F(DiplomacyMoreWindowTest, TheNationsWindowOpensTheStateDepartmentOnAPage) {
    const RgbaImage shot = Shot("dmore-state.png");
    const PixelRect stateButton{14, 150, 130, 166}, relationsTab{708, 113, 798, 129}, governmentTab{606, 113, 698, 129};
    EXPECT_GT(LitPixels(shot, stateButton), kMemberLit) << "the State department is not open";
    EXPECT_GT(LitPixels(shot, relationsTab), kMemberLit) << "not on its Relations page";
    EXPECT_LT(LitPixels(shot, governmentTab), kMemberLit);
}

}  // namespace
}  // namespace vt::test
