// The code sheet of the unit, design, research and training codes opened over the demo game after
// 30 days, with one of the local player's units shown by the units panel: the unit's strength and
// status word, its design's name, money term, build effort and military class, the rating icon of
// its first statistic, a training programme's figures and a Tech's category picture, compared with
// the World; then a script that shows the picture's tool-tip and runs a day, the texts compared again
// with the World after it. The shots stay in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/hap_screen.h"
#include "gui/text.h"
#include "map_render.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/lists/value_format.h"
#include "sheet_over_demo.h"
#include "shell/options.h"
#include "shown_texts.h"
#include "sim/unit_cost.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr int kHexX = 18, kHexY = 28;  // Asterhold, the capital of the local nation
// Context byte 1 of 8: the unit the units panel shows.
constexpr std::int32_t kPanelUnit = 8;
// The training programme the sheet shows (context id 50 + row).
constexpr std::int32_t kProgrammeRow = 6;

test::SheetCase Case(const char* label, std::int32_t code, std::int32_t udef, std::int32_t datafmt,
                     std::int32_t type = kHapTypeString, std::int32_t byte1 = kPanelUnit) {
    test::SheetCase c{label, {}};
    c.fields.type = type;
    c.fields.data = code;
    c.fields.udef = udef;
    c.fields.datafmt = datafmt;
    c.fields.xc[1] = byte1;
    return c;
}

// The text an object of format `datafmt` shows for the value, as the display's output writes it.
std::string Formatted(std::int32_t datafmt, std::int32_t intValue, float floatValue = kDisplayNoFloat) {
    auto* scratch = static_cast<OBSTRING*>(CreateHapObject(kHapTypeString));
    scratch->obDatafmt = datafmt;
    scratch->ResizeTextBuffer(63);
    ShowValueByDatafmt(scratch, intValue, floatValue, nullptr, true);
    std::string shown = StrGet(scratch->text.teText);
    delete scratch;
    return shown;
}

// One of the local player's active units of a design that costs money: what the units panel shows.
Unit* LocalArmyUnit(World& world) {
    for (Unit* unit : world.units) {
        const UnitClass* c = UnitClassOf(*unit);
        if (unit->ownerSlot != world.simulation.localSlot || !c || IsDestroyed(*unit) || c->IsFacility()) continue;
        if (IsActive(*unit) && !IsCarried(*unit) && c->baseCost > 0.0f) return unit;
    }
    return nullptr;
}

// The first Tech of the data with a category.
std::int32_t FirstDefinedTech(const World& world) {
    for (std::int32_t t = 1; t < world.simulation.techCount; ++t)
        if (DefinedTechAt(world, t)) return t;
    return 0;
}

TEST(UnitDesignSheetOverGame, TheSheetShowsTheUnitAndItsDesignAndFollowsADay) {
    const std::int32_t programmeId = 50 + kProgrammeRow;
    std::vector<test::SheetCase> cases = {
        Case("strength", 123, 0, 14),
        Case("status", 126, 0, 0),
        Case("design", 33, 0, 0),
        Case("money term", 128, 0, 14),
        Case("build effort", 127, 0, 14),
        Case("military class", 285, 0, 0),
        Case("rating", 2493, -1, 0, kHapTypeBitmap),
        Case("programme gain", 2178, programmeId, 10, kHapTypeString, 0),
        Case("programme days", 2179, programmeId, 10, kHapTypeString, 0),
        Case("tech category", 206, 0, 0, test::kBoxType, 0),
    };
    // The Tech the category picture shows is the data's first; the sheet is written before the game
    // starts, so it is read from the data as loaded then.
    SheetOverDemo sheet(cases, 30);
    ASSERT_TRUE(sheet.Launched());
    World& world = TheWorld();
    TheOptions().SetDefaults();
    Unit* unit = LocalArmyUnit(world);
    ASSERT_NE(unit, nullptr) << "the local player has an army after 30 days";
    const std::int32_t tech = FirstDefinedTech(world);
    ASSERT_NE(tech, 0) << "the demo data has technologies";
    const TrainingProgramme& programme = world.trainingProgrammes[kProgrammeRow];
    ASSERT_NE(programme.days, 0.0f) << "the demo data has training programme 6";
    {
        MapRenderRequest view;
        view.selectGiven = true;
        view.select[0] = kHexX;
        view.select[1] = kHexY;
        ScreenRun& run = sheet.Enter(view);
        ASSERT_TRUE(run) << run.Error();
        TheInterface().panelUnit = UnitInterfaceWord(unit);
        std::string error;
        ASSERT_TRUE(sheet.Open(error)) << error;
        const HapScreen* opened = FindInRegistry(test::kCodeSheetName);
        ASSERT_TRUE(opened && opened->root);
        HapObject* picture = opened->root->FindByName("CASE9", -1);
        ASSERT_NE(picture, nullptr);
        picture->obUdef = tech;
        ASSERT_TRUE(sheet.Shoot("unit-design-sheet.png"));
        const fs::path folder = sheet.data.Path();

        const auto expectWorld = [&](const ShownTexts& shown, const char* when) {
            SCOPED_TRACE(when);
            const UnitClass& c = *UnitClassOf(*unit);
            for (int k = 0; k < 10; ++k) ASSERT_NE(shown.Find("CASE" + std::to_string(k)), nullptr) << k;
            EXPECT_EQ(shown.Find("CASE0")->text, Formatted(14, kDisplayNoInt, unit->strength));
            // An active unit standing on its own: active, or active with its work held (bit 30).
            const bool held = (unit->pendingOrder.orderFlags & (1u << 30)) != 0;
            EXPECT_EQ(shown.Find("CASE1")->text, LocalizedTextOrEmpty("ugstatshort", held ? 4 : 0));
            EXPECT_EQ(shown.Find("CASE2")->text, StrGet(c.name));
            EXPECT_EQ(shown.Find("CASE3")->text,
                      Formatted(14, kDisplayNoInt, UnitLinkLabourTerm(c, std::uint32_t(world.simulation.localSlot))));
            EXPECT_EQ(shown.Find("CASE4")->text, Formatted(14, kDisplayNoInt, c.buildTime));
            EXPECT_EQ(shown.Find("CASE5")->text, LocalizedTextOrEmpty("milclass", c.kind));
            EXPECT_TRUE(shown.Find("CASE6")->shown) << "the rating icon outside the preview";
            EXPECT_EQ(shown.Find("CASE7")->text, Formatted(10, kDisplayNoInt, programme.experienceGain));
            EXPECT_EQ(shown.Find("CASE8")->text, Formatted(10, kDisplayNoInt, programme.days));
            EXPECT_EQ(shown.Find("CASE9")->toolTip, LocalizedTextOrEmpty("techcategory", world.techs[tech].defined));
        };
        ASSERT_TRUE(run.WriteTexts(folder / "before.txt", error)) << error;
        const ShownTexts before = ReadShownTexts(folder / "before.txt");
        expectWorld(before, "after 30 days");
        EXPECT_NE(before.Find("CASE2")->text, "(kept)");

        // The pointer on the Tech's picture shows its tool-tip; a day later the figures are the day's.
        const std::string toPicture = sheet.MoveTo("CASE9");
        ASSERT_FALSE(toPicture.empty());
        const std::uint32_t dateBefore = world.simulation.currentDate;
        ASSERT_TRUE(sheet.Play(toPicture + "frames 15\nshot unit-design-tip.png\ndays 1\nframes 15\n"
                                           "shot unit-design-day.png\ntexts after.txt\nmove 1 1\nframes 15\n",
                               error))
            << error;
        Shot(folder / "unit-design-tip.png");
        Shot(folder / "unit-design-day.png");
        EXPECT_EQ(world.simulation.currentDate, dateBefore + 1);
        expectWorld(ReadShownTexts(folder / "after.txt"), "a day later");
        TheGameUi().ClosePopupMenus(0);
        TheInterface().ClearSelection();
    }
    TheInterface().panelUnit = 0;
}

}  // namespace
}  // namespace vt::sim_tool
