// The treasury, production and the cabinet played by the real program in the X server: one run
// plays tests/screens/scripts/window_economy.txt from the main menu through the demo's Solvane
// scenario. The texts the script writes are read back: the figures the pages show, a tax looked up
// and slid in the whole budget, the chosen product in full, an automatic build switched on and a
// minister's priority switched, each carried out a day later.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

// The whole number a figure starts with ("32 %" -> 32, " 16 %" -> 16); -1 for none.
int Leading(const std::string& text) {
    const std::size_t digit = text.find_first_of("0123456789");
    return digit == std::string::npos ? -1 : std::stoi(text.substr(digit));
}

class EconomyWindowTest : public PlayedScriptTest<EconomyWindowTest> {
public:
    static constexpr const char* kScript = "window_economy.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The overall rate and the salaries show their figures; the whole budget lists its lines, looks up
// the middle incomes' rate, and its low-income slider sets that tax alone (the middle incomes keep
// theirs), as the taxes page shows a day later.
TEST_F(EconomyWindowTest, TreasuryShowsItsFiguresAndTheWholeBudgetSetsOneTax) {
    const ShownTexts taxes = Texts("eco-taxes.txt");
    const std::string overall = Shown(taxes, "TRETAXALLV", "the taxes page").text;
    EXPECT_NE(overall.find('%'), std::string::npos) << "overall tax rate: " << overall;
    EXPECT_NE(Shown(Texts("eco-spending.txt"), "TRESALV", "the spending page").text.find('$'), std::string::npos)
        << "the salaries show no money";

    const ShownTexts budget = Texts("eco-budget.txt");
    for (const char* line : {"BUDINV0", "BUDOUTV0", "BUDOUTV2", "BUDTAXV0", "BUDSOCV0"})
        EXPECT_NE(Shown(budget, line, "the whole budget").text.find('$'), std::string::npos) << line;
    EXPECT_EQ(Shown(budget, "BUDTAXW0", "the whole budget").text, "Low incomes");
    EXPECT_FALSE(Shown(budget, "BUDWOV0", "the whole budget").text.empty()) << "the world organisation's view";
    EXPECT_EQ(Shown(budget, "BUDDEBTV0", "the whole budget").text, "$ 0") << "debt since the start on the first day";
    EXPECT_GT(Leading(Shown(budget, "BUDFAITHV0", "the whole budget").text), 0) << "the first faith has no share";
    for (const char* rank : {"BUDNATV0", "BUDNATV1"})
        EXPECT_GT(Leading(Shown(budget, rank, "the whole budget").text), 0) << rank << ": no rank among the nations";

    const int middle = Leading(Shown(taxes, "TRETAX1V", "the taxes page").text);
    EXPECT_EQ(Leading(Shown(Texts("eco-budget-lookup.txt"), "BUDLOOKT", "the looked-up tax").text), middle);

    const int low = Leading(Shown(taxes, "TRETAX0V", "the taxes page").text);
    const int slid = Leading(Shown(Texts("eco-budget-slid.txt"), "BUDTAXS0", "the low-income slider").toolTip);
    EXPECT_GT(slid, 0);
    EXPECT_LT(slid, low) << "the slider at a quarter of its range did not lower the rate";
    const ShownTexts day = Texts("eco-taxes-day.txt");
    // The low incomes keep the rate slid to and the middle incomes theirs, each give or take the
    // day's own adjustment.
    EXPECT_NEAR(Leading(Shown(day, "TRETAX0V", "the taxes page a day later").text), slid, 2);
    EXPECT_NEAR(Leading(Shown(day, "TRETAX1V", "the taxes page a day later").text), middle, 2)
        << "the low-income slider changed another tax";
}

// The chosen product in full names it and prices it, and the trade page under it shows the net
// trade as an amount; the first automatic build, switched on, shows as on at once and a day later;
// the orders list the classes of the forces chosen.
TEST_F(EconomyWindowTest, ProductionShowsTheProductInFullAndTakesAnAutomaticBuild) {
    const ShownTexts product = Texts("eco-product.txt");
    EXPECT_FALSE(Shown(product, "PPNAME", "the product in full").text.empty());
    EXPECT_NE(Shown(product, "PPPRICEV3", "the product in full").text.find('$'), std::string::npos)
        << "the world price";
    EXPECT_FALSE(Shown(product, "PPMAKEV0", "the product in full").text.empty()) << "the capacity";
    EXPECT_GT(Leading(Shown(product, "PPRANKV2", "the product in full").text), 0) << "no rank by production";
    // The net trade is an amount of the product, not money.
    const std::string traded = Shown(product, "PROBAL", "the trade page").text;
    EXPECT_GT(Leading(traded), 0);
    EXPECT_EQ(traded.find('$'), std::string::npos) << "net trade shown as money: " << traded;
    Shown(Texts("eco-automation-on.txt"), "PROAUTOON0", "the switch just clicked");
    Shown(Texts("eco-automation-day.txt"), "PROAUTOON0", "the switch a day later");
    // The orders list the land forces' classes (their button lit) and show the class picked.
    const RgbaImage orders = run_->Shot("eco-orders.png", "eco-orders.png");
    EXPECT_GT(LitPixels(orders, {370, 118, 455, 142}), 100) << "the land forces are not the ones listed";
    EXPECT_GE(InkPixels(orders, {298, 186, 690, 204}), 40) << "the class picked shows no name or figures";
    // Kept for a person to look at.
    for (const char* shot : {"eco-taxes.png", "eco-spending.png", "eco-budget.png", "eco-product.png",
                             "eco-automation-on.png", "eco-cabinet.png", "eco-cabinet-day.png"})
        run_->Shot(shot, shot);
}

// The cabinet's priorities name the minister; a priority picked in the list says whether the
// minister pursues it.
TEST_F(EconomyWindowTest, CabinetPrioritiesNameTheMinisterAndThePickedPriority) {
    EXPECT_FALSE(Shown(Texts("eco-cabinet.txt"), "CPRMIN", "the priorities").text.empty());
    const ShownTexts picked = Texts("eco-cabinet-picked.txt");
    const ShownText* on = picked.Find("CPRISON");
    const ShownText* off = picked.Find("CPRISOFF");
    ASSERT_TRUE(on && off);
    EXPECT_NE(on->shown, off->shown) << "the picked priority shows both or neither of its states";
}

}  // namespace
}  // namespace vt::test
