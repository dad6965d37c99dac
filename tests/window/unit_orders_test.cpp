// Unit orders played by the real program in the X server: one run plays
// tests/screens/scripts/window_orders.txt from the main menu through the demo's Solvane scenario.
// Two units are picked on the map, the target hex picked with CTRL, Move given from the orders
// window's order list; picked again, their route shows on the map; two days later they stand at
// the target; the map's pop-up menu of a hex names its entries and the map panel shows the minimap.
// The texts the script writes and the shots are read back.
#include <gtest/gtest.h>

#include <chrono>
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

// The script from the main menu, with two days in it, under the sanitizers.
constexpr std::chrono::seconds kOrdersLimit{600};
// The strokes of a few words in a list's row.
constexpr std::int32_t kRowInk = 40;

// Where the script clicks and looks (window pixels): the orders window opens beside its button,
// kept inside the screen: the first row of its order list and the third of the status lines.
constexpr PixelRect kFirstOrderRow{152, 244, 348, 258};
constexpr PixelRect kThirdStatusLine{362, 266, 556, 280};
// Between the units' hex and the target hex, clear of both markers; and the target hex.
constexpr PixelRect kRouteStretch{372, 222, 412, 262};
constexpr PixelRect kTargetHex{410, 250, 442, 282};
// The first entry of the map's pop-up menu opened at (280, 320).
constexpr PixelRect kFirstMenuEntry{284, 343, 480, 359};
// The minimap of the land department's markers page.
constexpr PixelRect kMinimap{704, 358, 908, 522};

class UnitOrdersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(XDisplay().empty()) << XServerError(); }

    ShownTexts Texts(const std::string& name) const { return ReadShownTexts(run_.Shots() / name); }
    RgbaImage Shot(const std::string& name) const { return run_.Shot(name, name); }

    WindowRun run_;
};

TEST_F(UnitOrdersTest, AnOrderFromTheOrderListShowsItsRouteAndTheUnitsArrive) {
    const ChildResult game =
        run_.PlayScript(run_.WriteScript("orders.txt", WindowScript("window_orders.txt")), kOrdersLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script orders.txt");

    // The picked units' orders are listed and the unit in focus is named.
    const ShownTexts window = Texts("orders-window.txt");
    EXPECT_EQ(ShownTextOf(window, "SELV1475", "the selection box"), "2");
    EXPECT_FALSE(ShownTextOf(window, "ORDFOCUS", "the orders window").empty()) << "no unit in focus";
    EXPECT_GE(InkPixels(Shot("orders-window.png"), kFirstOrderRow), kRowInk) << "the order list is empty";

    // Move given: the unit heads for the target (its pending order has the destination), its
    // status lines name the order, the ground and the destination, and the selection ended.
    const ShownTexts given = Texts("orders-given.txt");
    const std::string distance = ShownTextOf(given, "ORDDIST", "the orders window after the order");
    ASSERT_FALSE(distance.empty());
    EXPECT_GT(std::stoi(distance), 0) << "the order went nowhere";
    EXPECT_GE(InkPixels(Shot("orders-given.png"), kThirdStatusLine), kRowInk) << "no destination line";

    // Picked again, their route runs from their hex toward the target.
    const RgbaImage closed = Shot("orders-closed.png");
    const RgbaImage route = Shot("orders-route.png");
    EXPECT_GE(Changed(closed, route, kRouteStretch), 20) << "no route drawn between the hex and the target";

    // Two days later they stand on the target and the focus unit has no way left to go.
    const RgbaImage arrived = Shot("orders-arrived.png");
    EXPECT_GE(Changed(route, arrived, kTargetHex), 100) << "no unit at the target hex";
    const std::string left = ShownTextOf(Texts("orders-arrived.txt"), "ORDDIST", "the orders window two days later");
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(std::stoi(left), 0) << "the unit is still on its way";
    Shot("orders-arrived-window.png");

    // The map's pop-up menu names its entries.
    EXPECT_GE(InkPixels(Shot("orders-map-menu.png"), kFirstMenuEntry), kRowInk) << "the map menu's entries are blank";

    // The minimap shows the map (the demo's map has no picture: its terrain), not a white box.
    const RgbaImage minimap = Shot("orders-minimap.png");
    EXPECT_LT(WhitePixels(minimap, kMinimap), 500) << "the minimap is blank";
    EXPECT_GE(InkPixels(minimap, kMinimap), 1000) << "the minimap shows no land";
}

}  // namespace
}  // namespace vt::test
