// The land tabs' facility pages, the treasury's tax pages and budget lines, the research rates, the
// product in full, the technology tree, the orders and the map's zoom played by the real program in
// the X server: one run plays tests/screens/scripts/window_production.txt from the main menu
// through the demo's Solvane scenario, with our capital's hex selected. The texts the script
// writes are read back, and the lit choices and the map of its shots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

using sim_tool::ShownText;
using sim_tool::ShownTexts;

// The whole number a figure starts with ("32 %" -> 32); -1 for none.
int Leading(const std::string& text) {
    const std::size_t digit = text.find_first_of("0123456789");
    return digit == std::string::npos ? -1 : std::stoi(text.substr(digit));
}

// The picked facility's page is named for the facility's kind (LAN2_2C1A..O): the first shown
// object of such a page whose name ends in `suffix`.
const ShownText* OnPickedPage(const ShownTexts& texts, const std::string& suffix) {
    for (const std::string& name : texts.order) {
        const ShownText* t = texts.Find(name);
        if (name.size() == 9 + suffix.size() && name.rfind("LAN2_2C1", 0) == 0 &&
            name.compare(9, std::string::npos, suffix) == 0 && t->shown)
            return t;
    }
    return nullptr;
}

class ProductionWindowTest : public PlayedScriptTest<ProductionWindowTest> {
public:
    static constexpr const char* kScript = "window_production.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The picked facility's page says where it stands and offers its buttons; picking the facility of
// the first slot shows that one. The bases show only the free slots to build in (the one chosen
// lit) and every slot to pick in; the hex page names the place, says it is ours and takes the
// marker's priority.
TEST_F(ProductionWindowTest, TheLandTabsShowThePickedFacilityTheSlotsAndTheHex) {
    const ShownTexts site = Texts("prod-site.txt");
    const ShownTexts hex = Texts("prod-hex.txt");
    const std::string place = Shown(hex, "LANF25F0", "the hex page").text;
    ASSERT_FALSE(place.empty());
    for (const char* file : {"prod-site.txt", "prod-site-slot1.txt"}) {
        const ShownTexts texts = Texts(file);
        const ShownText* where = OnPickedPage(texts, "F4");
        ASSERT_NE(where, nullptr) << file << ": no picked facility's page";
        EXPECT_EQ(where->text, place) << file;
        EXPECT_NE(OnPickedPage(texts, "DOWN"), nullptr) << file << ": no stand-down";
    }
    EXPECT_EQ(Shown(hex, "LANF25PLACE", "the hex page").text, place);
    Shown(hex, "LANF25OURS", "the hex page");

    const ShownTexts bases = Texts("prod-bases.txt");
    int free = 0;
    for (int i = 0; i < 7; ++i) {
        const std::string slot = std::to_string(i);
        const ShownText* choose = bases.Find("LF21FREE" + slot);
        ASSERT_NE(choose, nullptr);
        free += choose->shown ? 1 : 0;
        Shown(bases, "LF21PICK" + slot, "the bases");
    }
    EXPECT_GT(free, 0) << "the capital has no free slot to build in";
    EXPECT_LT(free, 7) << "the capital's facilities take no slot";
    EXPECT_GT(LitPixels(Shot("prod-bases-free.png"), {832, 421, 866, 439}), 100) << "the free slot chosen is not lit";
    EXPECT_GT(LitPixels(Shot("prod-hex.png"), {940, 362, 990, 380}), 100) << "the marker priority chosen is not lit";
}

// The tax page starts on all taxes, turns to the category clicked and back to all taxes; the
// overall slider set to a quarter of its range lowers the overall rate a day later.
TEST_F(ProductionWindowTest, TheTaxPageComesBackToAllTaxesAndItsSliderSetsTheOverallRate) {
    const ShownTexts start = Texts("prod-taxes.txt");
    Shown(start, "T21BF0", "the tax page at first");
    EXPECT_EQ(start.Find("T21B1W"), nullptr) << "a category's page at first";
    EXPECT_EQ(Shown(Texts("prod-taxes-low.txt"), "T21B1W", "the low incomes' page").text, "Low incomes");
    const ShownTexts back = Texts("prod-taxes-all.txt");
    Shown(back, "T21BF0", "all taxes again");
    EXPECT_EQ(back.Find("T21B1W"), nullptr);

    const int before = Leading(Shown(start, "TRETAXALLV", "the taxes page").text);
    const int after = Leading(Shown(Texts("prod-taxes-day.txt"), "TRETAXALLV", "a day later").text);
    EXPECT_GT(before, 35);
    EXPECT_NEAR(after, 25, 3) << "the overall slider at a quarter of its range";
}

// The budget's lines show money; the further spending's step and slider set their levels, which
// stand a day later.
TEST_F(ProductionWindowTest, TheBudgetLinesStepAndSlideTheFurtherSpending) {
    const ShownTexts lines = Texts("prod-lines.txt");
    for (const char* line : {"TREINCV0", "TREEXPV0", "TREPOT0V"})
        EXPECT_NE(Shown(lines, line, "the budget lines").text.find('$'), std::string::npos) << line;
    const int stepped = Leading(Shown(lines, "TREFUR1V", "the budget lines").text);
    for (const char* file : {"prod-lines-set.txt", "prod-lines-day.txt"}) {
        const ShownTexts set = Texts(file);
        EXPECT_EQ(Leading(Shown(set, "TREFUR1V", file).text), stepped + 2) << "the + step of the second line";
        EXPECT_NEAR(Leading(Shown(set, "TREFUR2V", file).text), 50, 3) << "the third line slid to a quarter";
    }
}

// The research centres' rate slid to a quarter of its 200 % sets it near 50 % and the technology
// level's rate with it; the projects' rate stays.
TEST_F(ProductionWindowTest, TheResearchCentresRateSetsTheTechnologyLevelsWithIt) {
    const ShownTexts before = Texts("prod-research.txt");
    const ShownTexts day = Texts("prod-research-day.txt");
    const int centres = Leading(Shown(day, "RESSTEP2V", "the research page a day later").text);
    EXPECT_NEAR(centres, 50, 3);
    EXPECT_EQ(Leading(Shown(day, "RESSTEP0V", "the research page a day later").text), centres);
    EXPECT_EQ(Shown(day, "RESSTEP1V", "the research page a day later").text,
              Shown(before, "RESSTEP1V", "the research page").text);
    EXPECT_EQ(Shown(before, "RESSTEP2L", "the research page").text, "Research centres");
}

// The product in full names the product as its tabs list it and shows its trade as an amount and
// as money; the technology tree's tab clicked, the orders' class kind and platform clicked are
// lit; the zoom slid changes the map.
TEST_F(ProductionWindowTest, TheProductTheTechnologyTreeTheOrdersAndTheZoom) {
    const ShownTexts product = Texts("prod-product.txt");
    EXPECT_EQ(Shown(product, "PPTAB", "the product in full").text, Shown(product, "PPMOREV2", "the product").text);
    const std::string traded = Shown(product, "PPMOREV0", "the product in full").text;
    EXPECT_GT(Leading(traded), 0);
    EXPECT_EQ(traded.find('$'), std::string::npos) << traded;
    EXPECT_NE(Shown(product, "PPMOREV1", "the product in full").text.find('$'), std::string::npos);
    Shown(Texts("prod-techtree.txt"), "TTKNOWN", "the technology tree");

    EXPECT_GT(LitPixels(Shot("prod-techtree.png"), {354, 190, 410, 208}), 100) << "the Science tab";
    const RgbaImage orders = Shot("prod-orders.png");
    EXPECT_GT(LitPixels(orders, {410, 366, 436, 382}), 60) << "the class kind clicked";
    EXPECT_GT(LitPixels(orders, {452, 417, 512, 433}), 100) << "the platform clicked";

    const PixelRect map{150, 260, 590, 620};
    const PictureDifference zoomed =
        Compare(Cut(Shot("prod-zoom-before.png"), map), Cut(Shot("prod-zoom.png"), map));
    EXPECT_GT(zoomed.pixels, zoomed.compared / 3) << "the zoom slider left the map as it was: " << zoomed.Describe();
    // Kept for a person to look at.
    for (const char* shot : {"prod-site.png", "prod-lines.png", "prod-lines-day.png", "prod-product.png",
                             "prod-zoom-menu.png"})
        Shot(shot);
}

}  // namespace
}  // namespace vt::test
