// The code sheet of the facility page and facility status codes opened over the demo game after
// 30 days, with the local capital selected and one of its facilities picked: the hex's name,
// people and manpower, its complex's garrison value, store and repair, the hex's grain estimate,
// the picked facility's status and tool-tip, the victory hex, the place name and the defence
// category's word, compared with the World; then a script that shows the complex's tool-tip and
// runs a day, the texts compared again with the World after it. The shots stay in the build
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "gui/hap_screen.h"
#include "map_render.h"
#include "regions/region.h"
#include "regions/region_names.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/display/facility_code_support.h"
#include "screens/game_ui.h"
#include "screens/hex_name_text.h"
#include "screens/hex_production.h"
#include "screens/interface_state.h"
#include "sheet_over_demo.h"
#include "shell/options.h"
#include "shown_texts.h"
#include "sim/hex_scan.h"
#include "sim/unit_cost.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// The class behind the garrison figures: its personnel and default size, read through UnitClassAt,
// go into the value and unit price expected below.
constexpr std::uint32_t kGarrisonClass = 352;

// Builds a case like the others but with xc[1] set to 7, so the code reads the facility held in
// the interface state.
test::SheetCase Picked(const char* label, std::int32_t code, std::int32_t type) {
    test::SheetCase c = test::Case(label, code, 0, 0, type);
    c.fields.xc[1] = 7;  // the picked facility
    return c;
}

// The facility the sheet picks: the first live facility of the hex by slot, edge slots first.
Unit* FirstFacility(const Hex& hex) {
    std::lock_guard<std::recursive_mutex> chains(TheWorld().Lock(WorldLock::HexChains));
    // The bound is inclusive, so the complex is returned only when no lower slot holds a live
    // facility. A hex without one gives null, which the caller asserts against.
    for (std::uint8_t slot = 0; slot <= kComplexSlot; ++slot)
        if (Unit* f = LiveFacilityInSlot(TheWorld(), hex, slot)) return f;
    return nullptr;
}

TEST(FacilityCodesSheetOverGame, TheSheetShowsTheHexAndItsFacilitiesAndFollowsADay) {
    // The position in this list names the object on the sheet: the fourth entry, the garrison
    // value, is read back as CASE3. A case inserted in the middle shifts every later number used
    // below, including the CASE8 the pointer moves to.
    const std::vector<test::SheetCase> cases = {
        test::Case("hex name", 709, 0, 0),
        test::Case("people", 711, 0, 0),
        test::Case("manpower", 611, 0, 0),
        test::Case("garrison value", 1610, 0, 0),
        test::Case("garrison unit price", 1611, 0, 0),
        test::Case("garrison stored", 1873, 1, 0),
        test::Case("complex repair", 1612, 0, 10),
        test::Case("grain made here", 1941, 0, 0),
        test::Case("complex", 602, 0, 0, kHapTypeBitmap),
        Picked("picked facility", 599, kHapTypeBitmap),
        Picked("its status", 1524, kHapTypeBitmap),
        test::Case("victory hex", 1996, 0, 0),
        test::Case("place name", 2129, 0, 0),
        test::Case("build branch", 534, 0, 0),
        test::Case("slot 5 free", 309, 5, 0, kHapTypeBitmap),
    };
    SheetOverDemo sheet(cases, 30);
    ASSERT_TRUE(sheet.Launched());
    World& world = TheWorld();
    TheOptions().SetDefaults();
    const Region* local = world.localRegion;
    ASSERT_NE(local, nullptr);
    const std::int32_t x = local->confirmedState.capitalx, y = local->confirmedState.capitaly;
    Hex* hex = HexAt(world, x, y);
    ASSERT_NE(hex, nullptr);

    // Entering the game with this hex preselected stands in for a click on the map; the check of
    // selectedHex below proves it took effect.
    MapRenderRequest view;
    view.selectGiven = true;
    view.select[0] = x;
    view.select[1] = y;
    ScreenRun& run = sheet.Enter(view);
    ASSERT_TRUE(run) << run.Error();
    InterfaceState& ui = TheInterface();
    ASSERT_EQ(ui.selectedHex, hex);
    Unit* picked = FirstFacility(*hex);
    ASSERT_NE(picked, nullptr) << "the capital holds a facility";
    // The pick is written straight into the interface state, as a handle word plus its slot,
    // before the sheet opens, so that its first refresh already finds the facility.
    ui.pickedUnit = UnitInterfaceWord(picked);
    ui.pickedSlot = picked->facilitySlot;
    ASSERT_TRUE(sheet.OpenAndShoot("facility-sheet.png"));
    std::string error;
    const fs::path folder = sheet.data.Path();

    // Works out each expected value from the World and the interface at the moment of the call, so
    // the same checks serve before and after the day.
    const auto expectWorld = [&](const ShownTexts& shown, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(shown.Find("CASE0")->text, FormatHexNameText(world, *hex));
        EXPECT_EQ(shown.Find("CASE1")->text,
                  test::Formatted(0, kDisplayNoInt, ShownHexPopulation(*hex, PopulationGrouping::kDivideFirst)));
        float manpower = 0.0f;
        const UnitClass* garrison = UnitClassAt(world, kGarrisonClass);
        ASSERT_NE(garrison, nullptr);
        const float size = DefaultUnitSize(*garrison, world.worldMarket);
        // These stay zero when the hex has no live complex, and the sheet is then expected to show
        // zeros.
        float value = 0.0f, stored = 0.0f, repair = 0.0f;
        {
            // Held for both the walk along the hex's units and the complex lookup, so the chain
            // cannot change between them; the text comparisons come after its release.
            std::lock_guard<std::recursive_mutex> chains(world.Lock(WorldLock::HexChains));
            for (const Unit* u = FirstUnitOnHex(world, *hex); u; u = NextUnitOnHex(*u))
                if (IsLiveFacility(*u) && !(u->pendingOrder.orderState & kOrderStateInactive))
                    manpower += float(UnitClassAt(world, u->classId)->personnel) * u->strength;
            if (const Unit* complex = LiveFacilityInSlot(world, *hex, kComplexSlot)) {
                stored = complex->storedGarrison;
                repair = complex->quality;
                value = size * stored * float(garrison->personnel) * local->gdpc;
            }
        }
        EXPECT_EQ(shown.Find("CASE2")->text, test::Formatted(0, kDisplayNoInt, manpower));
        EXPECT_EQ(shown.Find("CASE3")->text, test::Formatted(0, kDisplayNoInt, value));
        // The product is cut to a whole number, not rounded: 3 people times a size of 33.5 gives
        // 100.
        EXPECT_EQ(shown.Find("CASE4")->text, test::Formatted(0, std::int32_t(float(garrison->personnel) * size)));
        // Adding 0.8 before the cut rounds up from a fraction of about 0.2: 2.1 stored shows 2,
        // while 2.3 shows 3.
        EXPECT_EQ(shown.Find("CASE5")->text, test::Formatted(0, std::int32_t(stored + 0.8f)));
        EXPECT_EQ(shown.Find("CASE6")->text, test::Formatted(10, kDisplayNoInt, repair));
        EXPECT_EQ(shown.Find("CASE7")->text,
                  test::Formatted(0, kDisplayNoInt, ComputeHexProduction(*hex, 0, 0) / ui.figureScale));
        const UnitClass* pickedClass = UnitClassAt(world, picked->classId);
        EXPECT_EQ(shown.Find("CASE9")->toolTip,
                  std::string(LocalizedTextOrEmpty("cwwords", 0)) + " " + StrGet(pickedClass->name));
        EXPECT_TRUE(shown.Find("CASE9")->shown);
        // A default coordinate means no victory hex is set. It is tested first, so HexAt is
        // dereferenced only for a real one, and the text must be empty.
        const HexCoord victory = world.simulation.victoryHex;
        EXPECT_EQ(shown.Find("CASE11")->text,
                  victory == HexCoord() ? "" : FormatHexNameText(world, *HexAt(world, victory.x, victory.y)));
        EXPECT_EQ(shown.Find("CASE12")->text, FormatHexPlaceName(world.theatreAreas[hex->TheatreAreaIndex()]));
        EXPECT_EQ(shown.Find("CASE13")->text, LocalizedTextOrEmpty("buildmilbranch", ui.defenceCategory));
        std::lock_guard<std::recursive_mutex> chains(world.Lock(WorldLock::HexChains));
        // The sense is inverted: the bitmap shows only while slot 5 has no live facility.
        EXPECT_EQ(shown.Find("CASE14")->shown, LiveFacilityInSlot(world, *hex, 5) == nullptr);
    };
    ASSERT_TRUE(run.WriteTexts(folder / "before.txt", error)) << error;
    const ShownTexts before = ReadShownTexts(folder / "before.txt");
    // One entry per case must exist before the lambda dereferences what Find returns.
    ASSERT_EQ(before.order.size(), cases.size());
    expectWorld(before, "after 30 days");

    // The pointer on the complex shows its tool-tip; a day later the sheet follows the World.
    const std::string toComplex = sheet.MoveTo("CASE8");
    ASSERT_FALSE(toComplex.empty());
    const std::uint32_t dateBefore = world.simulation.currentDate;
    // The first 15 frames give the tool-tip time to appear before its shot; those after the day
    // let the sheet refresh before its texts are written.
    ASSERT_TRUE(sheet.Play(toComplex + "frames 15\nshot facility-tip.png\ndays 1\nframes 15\n"
                                       "shot facility-day.png\ntexts after.txt\n",
                           error))
        << error;
    Shot(folder / "facility-tip.png");
    Shot(folder / "facility-day.png");
    // Shows that exactly one day ran; otherwise the second comparison could pass against an
    // unchanged World.
    EXPECT_EQ(world.simulation.currentDate, dateBefore + 1);
    const ShownTexts after = ReadShownTexts(folder / "after.txt");
    expectWorld(after, "a day later");
}

}  // namespace
}  // namespace vt::sim_tool
