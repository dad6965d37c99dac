// The State department's pop-ups of figures played by the real program in the X server
// (tests/screens/scripts/window_state.txt): our nation in figures and its forces and war record
// from the government page, our ties with the next nation from the relations page, and the
// department's readiness panel. The texts the script writes and its shots are read back: the
// figures in their formats, the lines that tell where the nation stands, and a setting switched
// on towards it still on a day later.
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

constexpr const char* kDefconWords[] = {"Peace", "Watch", "Alert", "Mobilised", "War"};

bool IsDefconWord(const std::string& text) {
    for (const char* word : kDefconWords)
        if (text == word) return true;
    return false;
}

class StateFiguresTest : public PlayedScriptTest<StateFiguresTest> {
public:
    static constexpr const char* kScript = "window_state.txt";
    static constexpr std::chrono::seconds kLimit{600};

protected:
    static bool IsShown(const ShownTexts& texts, const std::string& name) {
        const ShownText* found = texts.Find(name);
        return found && found->shown;
    }
};

// The figures carry their units: people in millions, money in dollars, shares in per cent, the
// influence rank as an ordinal; the yearly budget lines are filled.
TEST_F(StateFiguresTest, OurNationInFiguresShowsEachFigureInItsForm) {
    const ShownTexts figures = Texts("state-figures.txt");
    struct Case {
        const char* name;
        const char* mark;  // text the figure's form puts in it
    };
    for (const Case& c : {Case{"STAFIGP0", " M"}, Case{"STAFIGP6", "%"}, Case{"STAFIGA0", "%"},
                          Case{"STAFIGE0", "$"}, Case{"STAFIGE1", "$"}, Case{"STAFIGE3", "%"},
                          Case{"STAFIGB0", "$"}, Case{"STAFIGB1", "$"}}) {
        const std::string text = Text(figures, c.name);
        EXPECT_NE(text.find(c.mark), std::string::npos) << c.name << " shows \"" << text << "\"";
    }
    const std::string rank = Text(figures, "STAFIGA4");
    ASSERT_FALSE(rank.empty());
    EXPECT_GE(std::atoi(rank.c_str()), 1) << rank;
    EXPECT_GE(InkPixels(Shot("state-figures.png"), {200, 220, 500, 360}), 400) << "the figures' column is blank";
}

// Forces and war: the footing in words, DEFCON as its number and as its word (drawn in the
// level's colour), and the readiness cost a year as money.
TEST_F(StateFiguresTest, ForcesAndWarRecordShowTheFootingAndTheReadiness) {
    const ShownTexts forces = Texts("state-forces.txt");
    const std::string footing = Text(forces, "STAWARPH");
    EXPECT_TRUE(footing == "We are at peace." || footing == "We are at war.") << footing;
    const int defcon = std::atoi(Text(forces, "STAWARR0").c_str());
    EXPECT_GE(defcon, 1);
    EXPECT_LE(defcon, 5);
    const std::string word = Text(forces, "STAWARR1");
    EXPECT_TRUE(IsDefconWord(word)) << word;
    EXPECT_EQ(word, kDefconWords[5 - defcon]) << "the number and the word tell different levels";
    EXPECT_NE(Text(forces, "STAWARR5").find('$'), std::string::npos);
    EXPECT_FALSE(Text(forces, "STAWARF0").empty()) << "no armed forces shown";
}

// Our ties with another nation: its name, one of "at war" and "at peace with us", one of
// "independent" and "a colony"; a setting switched on is still on when the pop-up opens a day
// later (its box shows the executed setting).
TEST_F(StateFiguresTest, OurTiesNameTheNationAndKeepASettingTowardsIt) {
    const ShownTexts ties = Texts("state-ties.txt");
    // A nation is called by its name (not its people's adjective); a colony's name starts with its
    // master's adjective.
    const std::string name = Text(ties, "STATIENAME");
    const bool named = name == "Drunmark" || name == "Quessaly" || name == "Ostrel" || name == "Yarrowind" ||
                       name.find("Skellan Isles") != std::string::npos;
    EXPECT_TRUE(named) << "the next nation is called \"" << name << "\"";
    EXPECT_NE(IsShown(ties, "STATIEWAR"), IsShown(ties, "STATIEPEACE")) << "at war and at peace with us at once";
    EXPECT_NE(IsShown(ties, "STATIEFREE"), IsShown(ties, "STATIECOLONY"));
    EXPECT_FALSE(Text(ties, "STATIEF0").empty()) << "no view of us";
    EXPECT_TRUE(IsShown(ties, "STATIEPASS")) << "our settings are hidden for another nation";
    const PixelRect closeLand{88, 415, 368, 437};
    EXPECT_LT(LitPixels(Shot("state-ties.png"), closeLand), 100) << "our land closed before the click";
    EXPECT_GT(LitPixels(Shot("state-ties-day.png"), closeLand), 100) << "our land not closed a day after the click";
    EXPECT_EQ(Text(Texts("state-ties-day.txt"), "STATIENAME"), name) << "another nation chosen";
}

// The spheres: both named, each of the five levels named, and the nations counted over the levels.
TEST_F(StateFiguresTest, TheSpheresAreNamedAndCountTheNationsByLevel) {
    const ShownTexts spheres = Texts("state-spheres.txt");
    EXPECT_FALSE(Text(spheres, "STASPHA0").empty());
    EXPECT_NE(Text(spheres, "STASPHA0"), Text(spheres, "STASPHA1"));
    int nations = 0;
    for (int level = 0; level < 5; ++level) {
        EXPECT_FALSE(Text(spheres, "STASPHL" + std::to_string(level)).empty()) << "level " << level << " has no name";
        nations += std::atoi(Text(spheres, "STASPHC" + std::to_string(level)).c_str());
    }
    EXPECT_GE(nations, 2) << "the nations are not counted by level";
    EXPECT_GE(InkPixels(Shot("state-spheres.png"), {328, 300, 700, 420}), 400) << "the levels' rows are blank";
}

// The readiness panel (shown with the nation list's second group open): our DEFCON's word, and
// the world's DEFCON lit on one of its five buttons.
TEST_F(StateFiguresTest, ReadinessPanelShowsOurDefconWordAndTheWorldsLevel) {
    const ShownTexts quick = Texts("state-readiness.txt");
    const std::string word = Text(quick, "STA1_Q2F0");
    EXPECT_TRUE(IsDefconWord(word)) << word;
    EXPECT_GT(LitPixels(Shot("state-readiness.png"), {862, 572, 998, 592}), 100) << "the world's DEFCON lights no button";
}

}  // namespace
}  // namespace vt::test
