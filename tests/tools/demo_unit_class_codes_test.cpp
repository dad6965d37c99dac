// The unit class and unit codes over the demo game after 30 days, as the player sees them: a code
// sheet of a unit's name and figures, its class's names, statistics, prices, upkeep and ranges,
// opened as a window over the running game with one of the local player's units in the unit panel
// and its capital selected. The texts the runner's screens write are compared with the World, a
// tool-tip is shown, and after `days 1` the texts are compared again (the upkeep follows the day's
// economy); the shots are kept. One launch serves the whole file.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/text.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/lists/value_format.h"
#include "screens/unit_class_figures.h"
#include "sheet_over_demo.h"
#include "shown_texts.h"
#include "units/class_figures.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// Context byte 1 = 8: the unit panel's unit (and its class).
constexpr std::int32_t kByPanelUnit = 8;

test::SheetCase Case(const char* label, std::int32_t code, std::int32_t udef, std::int32_t datafmt,
                     std::int32_t type = kHapTypeString) {
    test::SheetCase c{label, {}};
    c.fields.type = type;
    c.fields.data = code;
    c.fields.udef = udef;
    c.fields.datafmt = datafmt;
    c.fields.xc[1] = kByPanelUnit;
    return c;
}

// The text the game's formatter writes for a value into an object of format `datafmt`.
std::string Formatted(std::int32_t datafmt, std::int32_t intValue, float floatValue, const char* text = nullptr) {
    std::unique_ptr<HapObject> o(CreateHapObject(kHapTypeString));
    static_cast<OBSTRING*>(o.get())->ResizeTextBuffer(63);
    o->obDatafmt = datafmt;
    ShowValueByDatafmt(o.get(), intValue, floatValue, text, true);
    return StrGet(o->text.teText);
}

std::string Number(float value, const char* suffix) {
    char text[kMoneyTextSize];
    return FormatMoney(text, false, 0, "", false, suffix, false, false, double(value));
}

// A unit of the local player with a class in use, standing and not carried.
Unit* LocalUnit(World& world) {
    for (Unit* u = world.units.Head(); u; u = IntrusiveList<Unit>::Next(u)) {
        const UnitClass* cls = UnitClassAt(world, u->classId);
        if (u->ownerSlot != world.simulation.localSlot || !cls || !cls->name || cls->IsFacility()) continue;
        if (IsDestroyed(*u) || IsCarried(*u) || !(u->strength > 0.0f) || (u->unitFlags & kUnitFacility)) continue;
        return u;
    }
    return nullptr;
}

// The sheet's texts against the World: the unit's name and figures, its class's words, figures,
// prices and upkeep at the local region's prices.
void ExpectTextsShowTheWorld(const ShownTexts& shown, Unit& unit, const char* when) {
    SCOPED_TRACE(when);
    const World& world = TheWorld();
    const UnitClass& cls = *UnitClassAt(world, unit.classId);
    const std::uint32_t slot = std::uint32_t(world.simulation.localSlot);
    const std::int32_t stat = ShownStatisticOfKind(cls.kind, 0);
    const float range = ClassStatRange(world, cls, stat);
    const std::map<std::string, std::string> expected = {
        {"CASE0", unit.FormatName(0, 1)},
        {"CASE1", Formatted(10, kDisplayNoInt, unit.strength)},
        {"CASE2", Formatted(11, kDisplayNoInt, unit.quality)},
        {"CASE3", StrGet(cls.name)},
        {"CASE4", LocalizedTextOrEmpty("milclass", cls.kind)},
        {"CASE5", Formatted(0, kDisplayNoInt, ClassPurchasePrice(cls, slot))},
        {"CASE6", Formatted(0, kDisplayNoInt, ClassYearlyUpkeep(cls, slot, unit.strength))},
        {"CASE7", Number(ClassStatValue(world, cls, stat, &unit), ClassStatSuffix(stat))},
        {"CASE8", range > 0.0f ? Number(range, " km") : LocalizedTextOrEmpty("localwords", 20)},
        {"CASE9", Formatted(10, kDisplayNoInt, float(cls.personnel) * unit.strength)},
    };
    for (const auto& [name, text] : expected) {
        const ShownText* object = shown.Find(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->shown) << name;
        EXPECT_EQ(object->text, text) << name;
    }
    const ShownText* tipped = shown.Find("CASE10");
    ASSERT_NE(tipped, nullptr);
    EXPECT_EQ(tipped->toolTip, LocalizedTextOrEmpty("milstats", ShownStatisticOfKind(cls.kind, 1)));
}

TEST(DemoUnitClassCodes, TheSheetOverTheGameShowsAUnitAndItsClassATipAndTheNextDay) {
    const std::vector<test::SheetCase> cases = {
        Case("unit", 423, 0, 0),
        Case("strength", 398, 0, 10),
        Case("quality", 491, 0, 11),
        Case("class", 424, 0, 0),
        Case("military class", 429, 0, 0),
        Case("price", 447, 0, 0),
        Case("upkeep a year", 315, 0, 0),
        Case("first statistic", 1772, 0, 0),
        Case("its range", 1773, 0, 0),
        Case("personnel", 440, 0, 10),
        Case("second statistic", 1771, 1, 0, test::kBoxType),
    };
    SheetOverDemo sheet(cases, 30);
    ASSERT_TRUE(sheet.Launched());
    World& world = TheWorld();
    Region* local = world.localRegion;
    ASSERT_NE(local, nullptr);
    const std::int32_t cx = local->confirmedState.capitalx, cy = local->confirmedState.capitaly;
    ASSERT_NE(HexAt(world, cx, cy), nullptr);
    Unit* unit = LocalUnit(world);
    ASSERT_NE(unit, nullptr) << "the local player has units after 30 days";
    const UnitHandle handle = unit->Handle();

    {
        MapRenderRequest view;
        view.selectGiven = true;
        view.select[0] = cx;
        view.select[1] = cy;
        ScreenRun& run = sheet.Enter(view);
        ASSERT_TRUE(run) << run.Error();
        std::string error;
        ASSERT_TRUE(sheet.Open(error)) << error;
        TheInterface().panelUnit = UnitInterfaceWord(unit);
        const std::string toTip = sheet.MoveTo("CASE10");
        ASSERT_FALSE(toTip.empty());

        const fs::path folder = sheet.data.Path();
        ASSERT_TRUE(sheet.Play("frames 2\nshot unit_class_sheet_day30.png\ntexts day30.txt\n" + toTip +
                                   "frames 15\nshot unit_class_sheet_tip.png\n",
                               error))
            << error;
        const ShownTexts before = ReadShownTexts(folder / "day30.txt");
        EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(before, *unit, "day 30"));
        ASSERT_TRUE(sheet.Play("days 1\nframes 15\nshot unit_class_sheet_day31.png\ntexts day31.txt\n", error))
            << error;
        unit = handle.get();
        ASSERT_NE(unit, nullptr) << "the unit is still in the game";
        const ShownTexts after = ReadShownTexts(folder / "day31.txt");
        EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(after, *unit, "day 31"));
        ASSERT_TRUE(before.Find("CASE6") && after.Find("CASE6"));
        EXPECT_NE(before.Find("CASE6")->text, after.Find("CASE6")->text) << "the upkeep followed the day's economy";
        for (const char* png : {"unit_class_sheet_day30.png", "unit_class_sheet_tip.png", "unit_class_sheet_day31.png"})
            Shot(folder / png);
        // What the next run of the process must not find: the pointer over the sheet with its
        // tool-tip, the sheet open, the hex selected, a unit in the panel.
        EXPECT_TRUE(sheet.Play("move 1 1\nframes 15\n", error)) << error;
        TheGameUi().ClosePopupMenus(0);
        TheInterface().ClearSelection();
        TheInterface().panelUnit = 0;
    }
    TheInterface().selectedHex = nullptr;
}

}  // namespace
}  // namespace vt::sim_tool
