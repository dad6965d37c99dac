// The interface's further controls played by the real program in the X server, one run of
// tests/screens/scripts/window_periphery_third.txt: the tutorial page's Start shows once a
// tutorial is chosen; a unit picked in our forces' list is renamed from beside its name and keeps
// the name a day later; the news panel's chosen item opens the department that reported it; the
// social categories are captioned from their word list; the land page's links frame follows the
// road placement's steps; a line typed in the game screen's chat line is sent; and the nations
// window lists every nation or only those at war with us.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

// The department buttons of the game screen: Land and Units.
constexpr PixelRect kLandButton{12, 44, 132, 66};
constexpr PixelRect kUnitsButton{12, 226, 132, 248};
// The chat lines under the game screen's buttons.
constexpr PixelRect kChatLines{8, 704, 364, 764};
// The nations window's list and its "At war" choice (the window centred).
constexpr PixelRect kNationsList{308, 238, 716, 496};
constexpr PixelRect kAtWarChoice{468, 532, 544, 556};
// The strokes of a line of text.
constexpr std::int32_t kLineInk = 60;

class PeripheryThirdTest : public PlayedScriptTest<PeripheryThirdTest> {
public:
    static constexpr const char* kScript = "window_periphery_third.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

bool ShownIn(const sim_tool::ShownTexts& texts, const std::string& name) {
    const sim_tool::ShownText* found = texts.Find(name);
    return found != nullptr && found->shown;
}

TEST_F(PeripheryThirdTest, TheTutorialsStartShowsOnceOneIsChosen) {
    EXPECT_FALSE(ShownIn(Texts("third-tutorials.txt"), "TUTSTART")) << "Start shown with no tutorial chosen";
    EXPECT_TRUE(ShownIn(Texts("third-tutorial-chosen.txt"), "TUTSTART")) << "Start hidden with a tutorial chosen";
}

// The rename pop-up opens on the picked unit's name; the name typed there is the unit's from then
// on, in the picked unit's figures and a day later.
TEST_F(PeripheryThirdTest, AUnitPickedInOurForcesIsRenamedFromBesideItsName) {
    const std::string before = ShownTextOf(Texts("third-picked.txt"), "UNIPNAME", "the picked unit");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(ShownTextOf(Texts("third-rename.txt"), "POP_RENAMEE", "the rename pop-up"), before)
        << "the pop-up does not open on the picked unit's name";
    for (const char* file : {"third-renamed.txt", "third-renamed-day.txt"}) {
        const std::string after = ShownTextOf(Texts(file), "UNIPNAME", file);
        EXPECT_NE(after.find("Kestrel Guard"), std::string::npos) << file << ": " << after;
        EXPECT_EQ(after.find("Asterhold"), std::string::npos) << file << ": the old name stayed: " << after;
    }
    Shot("third-renamed.png");
}

// Opened on the units department, the item's "Source" opens the land department that reported it:
// the panels' title names a sub-tab of the land department, and its button is lit.
TEST_F(PeripheryThirdTest, TheChosenNewsItemOpensTheDepartmentThatReportedIt) {
    EXPECT_EQ(ShownTextOf(Texts("third-news.txt"), "UNI1SUBT", "the units department"), "Selection");
    EXPECT_EQ(ShownTextOf(Texts("third-source.txt"), "LAN1SUBT", "the land department"), "Facilities");
    const RgbaImage before = Shot("third-news.png");
    const RgbaImage after = Shot("third-source.png");
    EXPECT_GT(LitPixels(before, kUnitsButton), 100) << "the units department was not open";
    EXPECT_GT(LitPixels(after, kLandButton), 100) << "the land department did not open";
    EXPECT_LT(LitPixels(after, kUnitsButton), 20) << "the units department stayed lit";
}

TEST_F(PeripheryThirdTest, TheSocialCategoriesAreCaptionedFromTheirWordList) {
    const sim_tool::ShownTexts social = Texts("third-social.txt");
    EXPECT_EQ(ShownTextOf(social, "TRESOCC4T", "the spending page"), "Family support");
    EXPECT_EQ(ShownTextOf(social, "TRESOCC7T", "the spending page"), "Social assistance");
    Shot("third-social.png");
}

// Before the road's first hex the frame says how to start; once it is clicked, how to end.
TEST_F(PeripheryThirdTest, TheLinksFrameFollowsTheRoadPlacement) {
    const sim_tool::ShownTexts before = Texts("third-links.txt");
    EXPECT_TRUE(ShownIn(before, "LANF24PATH1"));
    EXPECT_FALSE(ShownIn(before, "LANF24PATH0"));
    const sim_tool::ShownTexts laying = Texts("third-laying.txt");
    EXPECT_TRUE(ShownIn(laying, "LANF24PATH0")) << "the frame missed the road's first hex";
    EXPECT_FALSE(ShownIn(laying, "LANF24PATH1"));
    Shot("third-laying.png");
}

TEST_F(PeripheryThirdTest, ALineTypedInTheChatLineIsSent) {
    Shown(Texts("third-chat.txt"), "CHATENTRY", "the game screen");
    EXPECT_GT(InkPixels(Shot("third-chat.png"), kChatLines), InkPixels(Shot("third-laying.png"), kChatLines) + kLineInk)
        << "the line typed did not show in the chat lines";
}

// The demo's six nations, of which two are at war with us: the list keeps about a third of its
// rows, and the choice is lit.
TEST_F(PeripheryThirdTest, TheNationsWindowListsOnlyTheNationsChosen) {
    Shown(Texts("third-nations-all.txt"), "NATSHOW", "the nations window");
    const RgbaImage all = Shot("third-nations-all.png");
    const RgbaImage war = Shot("third-nations-war.png");
    const std::int32_t allInk = InkPixels(all, kNationsList);
    const std::int32_t warInk = InkPixels(war, kNationsList);
    EXPECT_GT(warInk, kLineInk) << "no nation at war listed";
    EXPECT_LT(warInk * 2, allInk) << "the list kept the nations not at war";
    EXPECT_GT(LitPixels(war, kAtWarChoice), 100) << "the choice is not lit";
}

}  // namespace
}  // namespace vt::test
