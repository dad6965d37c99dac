// The department pages' further controls played by the real program in the X server
// (tests/screens/scripts/window_pages.txt): the selected hex's garrison on its switch, its products
// as numbered rows and the units on it; moving the capital asked in a window that must be answered;
// the facility classes by site group and one group alone; the defence words of the forces chosen;
// a queued technology's research held from its pop-up (held a day later); and the product chain
// of a product chosen in it, which the production panel's list no longer takes back.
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

class PagesTest : public PlayedScriptTest<PagesTest> {
public:
    static constexpr const char* kScript = "window_pages.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The garrison shows once its switch is on, and stays on when the pop-up is opened a day later;
// the output table lists the products and the units list names the capital's units.
TEST_F(PagesTest, TheHexShowsItsGarrisonOnItsSwitchItsProductsAndItsUnits) {
    const ShownTexts hex = Texts("pages-hex.txt");
    EXPECT_TRUE(Shown(hex, "HXGARSWITCH", "the hex").shown);
    EXPECT_FALSE(Text(hex, "HXGAR1").empty()) << "the garrison's price";
    Shown(Texts("pages-hex-day.txt"), "HXGAR4", "the hex a day later");
    const RgbaImage shot = Shot("pages-hex.png");
    EXPECT_GT(LitPixels(shot, {616, 219, 716, 239}), 0) << "the garrison switch is not lit";
    EXPECT_GE(InkPixels(shot, {308, 492, 716, 506}), kRowInk) << "no product in the output table";
    EXPECT_GE(InkPixels(shot, {308, 652, 716, 666}), kRowInk) << "the output table stops short of its 11 rows";
    EXPECT_GE(InkPixels(shot, {310, 327, 506, 341}), kRowInk) << "no unit listed on the capital's hex";
}

// The capital's move is asked in a window of its own before anything else is done.
TEST_F(PagesTest, MovingTheCapitalIsAsked) {
    EXPECT_EQ(Text(Texts("pages-capital.txt"), "CAPQTEXT"), "Move the capital to the selected hex?");
    EXPECT_GE(InkPixels(Shot("pages-capital.png"), {348, 419, 492, 437}), kRowInk / 4) << "no Move button";
}

// The classes to build come by site group (four group headings), and the base sites alone list
// their classes with a price in a window fitted to them.
TEST_F(PagesTest, FacilitiesToBuildComeBySiteGroupAndOneGroupAlone) {
    Shown(Texts("pages-build.txt"), "FBLIST", "the facilities to build");
    const RgbaImage groups = Shot("pages-build.png");
    for (int row = 0; row < 4; ++row)
        EXPECT_GE(InkPixels(groups, {310, 224 + 20 * row, 714, 236 + 20 * row}), kRowInk / 2) << "group " << row;
    Shown(Texts("pages-build-group.txt"), "FGLIST", "the base sites' classes");
    const RgbaImage one = Shot("pages-build-group.png");
    EXPECT_GE(InkPixels(one, {316, 290, 708, 304}), kRowInk) << "no class of the base sites listed";
    EXPECT_GT(LitPixels(Shot("pages-build-closed.png"), {410, 504, 508, 524}), 0) << "the base sites are not lit";
}

// The defence facilities by theatre are titled with the chosen forces' words; the movement
// filter's list stands only outside the missile category.
TEST_F(PagesTest, DefenceWordsFollowTheForcesChosen) {
    const ShownTexts land = Texts("pages-defence-land.txt");
    EXPECT_EQ(Text(land, "DEFFACWF"), "Land factories");
    EXPECT_EQ(Text(land, "DEFFACWR"), "Land reserves");
    EXPECT_TRUE(Shown(land, "DEFFACMBOX", "the land forces").shown);
    const ShownTexts missiles = Texts("pages-defence-missiles.txt");
    EXPECT_EQ(Text(missiles, "DEFFACWF"), "Missile plants");
    EXPECT_EQ(Text(missiles, "DEFFACWR"), "Missile stocks");
    const sim_tool::ShownText* box = missiles.Find("DEFFACMBOX");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->shown) << "the movement filter's list shown for missiles";
}

// Hold posts the flag change of the chosen technology's project: a day later the spending page
// shows the project held.
TEST_F(PagesTest, TheChosenTechnologysResearchIsHeld) {
    Shown(Texts("pages-research-held.txt"), "RESPOPHOLD", "the technology pop-up");
    const ShownTexts day = Texts("pages-research-day.txt");
    EXPECT_EQ(Text(day, "RESCHN"), "Atomic energy");
    EXPECT_EQ(Text(day, "RESCHH"), "held");
}

// A product chosen in the chain is the production panel's product, named above its lists.
TEST_F(PagesTest, TheProductChainShowsTheProductChosenInIt) {
    EXPECT_EQ(Text(Texts("pages-chain.txt"), "PCHNAME"), "Electricity");
    EXPECT_GT(LitPixels(Shot("pages-chain.png"), {614, 232, 712, 254}), 0) << "Electricity is not lit";
}

// The nations open from the intelligence page, every nation a row with its standing.
TEST_F(PagesTest, TheNationsAreListed) {
    Shown(Texts("pages-nations.txt"), "NATLIST", "the nations");
    const RgbaImage shot = Shot("pages-nations.png");
    for (int row = 0; row < 6; ++row)
        EXPECT_GE(InkPixels(shot, {336, 240 + 20 * row, 512, 254 + 20 * row}), kRowInk / 2) << "nation " << row;
}

}  // namespace
}  // namespace vt::test
