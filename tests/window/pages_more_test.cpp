// The department pages' choices played by the real program in the X server
// (tests/screens/scripts/window_pages_more.txt): the research page's choice of page, the
// technology tree's view switched over its list, the scale under the approval gauges, the offer
// editor's kind kept and its missile page, our industries, our goods by page, the product clicked
// in a hex's output table and the reporting department of a news item.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownTexts;

class PagesMoreTest : public PlayedScriptTest<PagesMoreTest> {
public:
    static constexpr const char* kScript = "window_pages_more.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The hidden object `name` of a texts file (a missing one fails).
bool Hidden(const ShownTexts& texts, const std::string& name) {
    const sim_tool::ShownText* o = texts.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o && !o->shown;
}

// The research page opens on its technologies (their member lit); Levels chosen lights Levels
// alone and shows the technology level's page.
TEST_F(PagesMoreTest, TheResearchPageOpensOnItsTechnologiesAndTurnsToTheChosenPage) {
    constexpr PixelRect kTechnologies{848, 314, 916, 328};
    constexpr PixelRect kLevels{606, 314, 678, 328};
    const RgbaImage opened = Shot("pm-research.png");
    EXPECT_GT(LitPixels(opened, kTechnologies), 0) << "the page choice does not stand on the technologies";
    EXPECT_EQ(LitPixels(opened, kLevels), 0);
    const RgbaImage levels = Shot("pm-research-levels.png");
    EXPECT_GT(LitPixels(levels, kLevels), 0) << "Levels is not lit once chosen";
    EXPECT_EQ(LitPixels(levels, kTechnologies), 0) << "two pages lit";
    // The research panel's page follows: the technologies' page first, the level's after.
    EXPECT_EQ(Text(Texts("pm-research.txt"), "RES_S1ET"), "Technologies");
    const ShownTexts after = Texts("pm-research-levels.txt");
    EXPECT_EQ(Text(after, "RES_S1BT"), "Technology level");
    EXPECT_EQ(after.Find("RES_S1ET"), nullptr) << "the technologies' page still shown";
}

// The switch over the needs list turns the tree to what follows: the view at the foot follows it,
// the list says what it lists and the design's list goes.
TEST_F(PagesMoreTest, TheTreesNeedsSwitchShowsWhatFollows) {
    const RgbaImage shot = Shot("pm-tree.png");
    EXPECT_GT(LitPixels(shot, {642, 386, 728, 398}), 0) << "What follows is not lit over the list";
    EXPECT_EQ(LitPixels(shot, {544, 386, 632, 398}), 0) << "Needs still lit";
    EXPECT_GT(LitPixels(shot, {440, 606, 530, 620}), 0) << "the view at the foot does not follow";
    const ShownTexts tree = Texts("pm-tree.txt");
    Shown(tree, "TTFOLLOW", "the tree");
    EXPECT_TRUE(Hidden(tree, "TTDESIGN")) << "the design's needs listed in the view of what follows";
    EXPECT_EQ(Shown(tree, "TTNVIEW1", "the tree").toolTip, "List what the chosen technology leads to");
}

// Under the approval gauges, a leader's standing from weak to commanding.
TEST_F(PagesMoreTest, TheApprovalGaugesHaveTheScaleOfALeadersStanding) {
    const ShownTexts figures = Texts("pm-figures.txt");
    const char* const words[] = {"Weak", "Uncertain", "Steady", "Strong", "Commanding"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(figures, "STAFIGLW" + std::to_string(i)), words[i]) << i;
}

// Our goods open on their stock; Prices turns the page (the cost and world price of each
// product) and stays chosen when the pop-up opens again.
TEST_F(PagesMoreTest, OurGoodsTurnToThePageChosen) {
    constexpr PixelRect kStock{304, 242, 400, 256};
    constexpr PixelRect kPrices{514, 242, 610, 256};
    constexpr PixelRect kPage{304, 270, 720, 510};
    const RgbaImage stock = Shot("pm-goods.png");
    EXPECT_GT(LitPixels(stock, kStock), 0) << "the stock is not the page first shown";
    EXPECT_GE(InkPixels(stock, {304, 306, 720, 320}), 20) << "no product's stock";
    const RgbaImage prices = Shot("pm-goods-prices.png");
    EXPECT_GT(LitPixels(prices, kPrices), 0) << "Prices not lit once chosen";
    EXPECT_EQ(LitPixels(prices, kStock), 0);
    EXPECT_GT(Changed(stock, prices, kPage), 500) << "the page did not turn to the prices";
    const RgbaImage again = Shot("pm-goods-again.png");
    EXPECT_GT(LitPixels(again, kPrices), 0) << "the page chosen is not kept";
    EXPECT_EQ(Changed(prices, again, kPage), 0) << "the prices' page not shown again";
}

// The offer editor's kind buttons are named in their tips; the missile page lists the designs
// and the missiles held (the missiles the forces chosen), and it stays chosen when the window
// opens again.
TEST_F(PagesMoreTest, TheOfferKeepsItsKindAndItsMissilePageListsTheMissilesHeld) {
    const ShownTexts offer = Texts("pm-offer.txt");
    EXPECT_EQ(Shown(offer, "DIPKIND2", "the offer").toolTip, "Technologies");
    EXPECT_EQ(Shown(offer, "DIPKIND4", "the offer").toolTip, "Missiles");
    Shown(offer, "POP_DIP_A4L", "the missile page");
    Shown(offer, "POP_DIP_A4S", "the missile page");
    EXPECT_EQ(Text(offer, "POP_DIP_A4SL"), "Missiles we hold");
    const RgbaImage again = Shot("pm-offer-again.png");
    EXPECT_GT(LitPixels(again, {298, 540, 332, 554}), 0) << "the missile kind is not lit when the window opens again";
    EXPECT_EQ(LitPixels(again, {130, 540, 164, 554}), 0) << "the money kind lit";
    Shown(Texts("pm-offer-again.txt"), "POP_DIP_A4S", "the window opened again");
}

// Coal mining chosen shows coal's figures, and two days later the pop-up opens on it again.
TEST_F(PagesMoreTest, TheIndustryChosenShowsWhatItMakes) {
    for (const char* file : {"pm-industry.txt", "pm-industry-day.txt"}) {
        const ShownTexts industry = Texts(file);
        EXPECT_EQ(Text(industry, "INDUSTRY4T"), "Coal mining") << file;
        EXPECT_EQ(Text(industry, "INDUSTRYF0"), "Coal") << file;
        EXPECT_GT(FigureNumber(Text(industry, "INDUSTRYF2")), 0) << file << ": no coal produced";
        EXPECT_NE(Text(industry, "INDUSTRYF7").find('$'), std::string::npos) << file << ": the world price";
    }
    const RgbaImage day = Shot("pm-industry-day.png");
    EXPECT_GT(LitPixels(day, {290, 306, 394, 320}), 0) << "coal mining not lit when the pop-up opens again";
    EXPECT_EQ(LitPixels(day, {290, 282, 394, 296}), 0) << "farming lit";
}

// The hex's window holds its output table (the last row inside it); a row clicked names its
// product, our stock of it and its price.
TEST_F(PagesMoreTest, AProductClickedInTheHexOutputShowsOurStockAndItsPrice) {
    const ShownTexts before = Texts("pm-hex.txt");
    const ShownTexts coal = Texts("pm-hex-coal.txt");
    EXPECT_EQ(Text(before, "HXPICK"), "Grain");
    EXPECT_EQ(Text(coal, "HXPICK"), "Coal");
    EXPECT_GT(FigureNumber(Text(coal, "HXPICKS")), 0) << "no stock of coal";
    EXPECT_NE(Text(coal, "HXPICKS"), Text(before, "HXPICKS"));
    EXPECT_NE(Text(coal, "HXPICKP").find('$'), std::string::npos);
    EXPECT_GE(InkPixels(Shot("pm-hex.png"), {308, 652, 716, 666}), 20) << "the table's last row is missing";
}

// An item from our production minister carries the production department's picture and name;
// one from the nation's own service, that service's.
TEST_F(PagesMoreTest, ANewsItemShowsTheDepartmentThatReportsIt) {
    const ShownTexts minister = Texts("pm-news.txt");
    EXPECT_NE(Text(minister, "NEWSFROM").find("Production minister"), std::string::npos);
    EXPECT_EQ(Shown(minister, "NEWSREPORTER", "the minister's item").toolTip, "Production");
    const ShownTexts other = Texts("pm-news-other.txt");
    EXPECT_EQ(Text(other, "NEWSFROM"), "Concord");
    EXPECT_NE(Shown(other, "NEWSREPORTER", "the other item").toolTip, "Production");
}

}  // namespace
}  // namespace vt::test
