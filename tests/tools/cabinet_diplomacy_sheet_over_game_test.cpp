// The code sheet of the cabinet, diplomacy and offer editor codes opened over the demo game after
// 30 days: the minister of the open post, the seat's concern count, the intelligence and research
// counters, the stance toward another region (as text and as a picture's tool-tip), the expiry of
// the offer held for the selected region and an item kind's word, compared with the World; then a
// script that shows the stance picture's tool-tip and runs a day, the texts compared again with
// the World after it. The shots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "map_render.h"
#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/interface_state.h"
#include "sheet_over_demo.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shown_texts.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kOtherSlot = 2;

// The minister's name as the cabinet shows it: "" for a seat whose person is outside the table or
// unnamed.
std::string MinisterName(const World& world, const CabinetSeat& seat) {
    const std::int32_t count = std::clamp(world.simulation.personCount, 0, kPersonCount);
    if (seat.postPerson >= std::uint32_t(count) || !world.persons[seat.postPerson].InUse()) return "";
    return world.persons[seat.postPerson].DisplayName(false);
}

std::string StanceWordOf(const Region& region, std::int32_t slot) {
    const RegionState& s = region.pendingState;
    const std::int32_t stance = slot == region.slotIndex ? 0 : s.alliedSet.Has(slot) ? 1 : s.atWarSet.Has(slot) ? 3 : 2;
    return LocalizedTextOrEmpty("stance", stance);
}

TEST(CabinetDiplomacySheetOverGame, TheSheetShowsTheWorldAndFollowsADay) {
    const std::vector<test::SheetCase> cases = {
        test::Case("minister", 570, 0, 0),
        test::Case("concerns", 571, 0, 0),
        test::Case("intelligence", 724, 0, 0),
        test::Case("research projects", 454, 0, 0),
        test::Case("stance toward slot 2", 545, kOtherSlot, 0),
        test::Case("stance picture", 548, kOtherSlot, 0, kHapTypeBitmap),
        test::Case("offer expiry", 1278, 0, 0),
        test::Case("item kind 3", 1121, 3, 0),
    };
    SheetOverDemo sheet(cases, 30);
    ASSERT_TRUE(sheet.Launched());
    World& world = TheWorld();
    TheOptions().SetDefaults();
    ScreenRun& run = sheet.Enter(MapRenderRequest{});
    ASSERT_TRUE(run) << run.Error();
    ASSERT_TRUE(sheet.OpenAndShoot("cabinet-diplomacy-sheet.png"));
    std::string error;
    const fs::path folder = sheet.data.Path();

    const Region& local = *world.localRegion;
    const auto expectWorld = [&](const ShownTexts& shown, const char* when) {
        const CabinetSeat& seat = local.pendingState.cabinetSeats[TheInterface().GetDepartmentCabinetSeat()];
        EXPECT_EQ(shown.Find("CASE0")->text, MinisterName(world, seat)) << when;
        EXPECT_EQ(shown.Find("CASE1")->text, test::Formatted(0, std::popcount(seat.concernFlags))) << when;
        EXPECT_EQ(shown.Find("CASE2")->text, test::Formatted(0, local.intelligenceCount)) << when;
        EXPECT_EQ(shown.Find("CASE3")->text, test::Formatted(0, local.activeResearchCount)) << when;
        EXPECT_EQ(shown.Find("CASE4")->text, StanceWordOf(local, kOtherSlot)) << when;
        EXPECT_EQ(shown.Find("CASE5")->toolTip, StanceWordOf(local, kOtherSlot)) << when;
        const std::int32_t held = TheInterface().selectedRegionSlot;
        const std::int32_t choice = std::min<std::int32_t>(world.offers[held].expiryChoice, 2);
        EXPECT_EQ(shown.Find("CASE6")->text, test::Formatted(0, choice == 0 ? 7 : choice == 1 ? 15 : 30)) << when;
        EXPECT_EQ(shown.Find("CASE7")->text, LocalizedTextOrEmpty("tradeitems", 3)) << when;
    };
    ASSERT_TRUE(run.WriteTexts(folder / "before.txt", error)) << error;
    const ShownTexts before = ReadShownTexts(folder / "before.txt");
    ASSERT_EQ(before.order.size(), cases.size());
    expectWorld(before, "after 30 days");
    EXPECT_NE(before.Find("CASE4")->text, "");

    // The pointer on the stance picture shows its tool-tip; a day later the sheet follows the World.
    const std::string toPicture = sheet.MoveTo("CASE5");
    ASSERT_FALSE(toPicture.empty());
    const std::uint32_t dateBefore = world.simulation.currentDate;
    ASSERT_TRUE(sheet.Play(toPicture + "frames 15\nshot cabinet-diplomacy-tip.png\ndays 1\nframes 15\n"
                                       "shot cabinet-diplomacy-day.png\ntexts after.txt\n",
                           error))
        << error;
    Shot(folder / "cabinet-diplomacy-tip.png");
    Shot(folder / "cabinet-diplomacy-day.png");
    EXPECT_EQ(world.simulation.currentDate, dateBefore + 1);
    expectWorld(ReadShownTexts(folder / "after.txt"), "a day later");
}

}  // namespace
}  // namespace vt::sim_tool
