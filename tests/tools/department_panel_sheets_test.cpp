// The department page and panel list codes over the demo game after 30 days: a code sheet opened
// as a window over the game's screens (as the runner's --layout opens it), its texts written by
// the screens' own refresh and compared with the World and the interface state (the department's
// title, the defence words of the category, the movement filter's word, the offer quantity, the
// sort marker's column word shown as a tool-tip), and the region list of the sheet holding the
// regions in play; after `days 1` the texts and the list follow the World again. The shots of
// the tool-tip and of the day after are kept in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "input_script.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/fp_mode.h"
#include "platform/png_image.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sheet_over_demo.h"
#include "shell/game_options.h"
#include "shown_texts.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "world/localized_text.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

test::SheetCase Case(const char* label, std::int32_t code, std::int32_t id, std::int32_t type = kHapTypeString,
                     std::int32_t panel = 0, const char* rowLayout = nullptr) {
    test::SheetCase c{label, {}};
    c.fields.xp = rowLayout;
    c.fields.type = type;
    c.fields.data = code;
    c.fields.udef = id;
    c.fields.xc[3] = panel;
    return c;
}

// The sheet's list and its sort marker share panel 40.
constexpr std::int32_t kSheetPanel = 40;

std::vector<test::SheetCase> Cases() {
    return {
        Case("department", 2084, 0),
        Case("designs of the category", 1847, 0),
        Case("factories of the category", 1848, 0),
        Case("reserves of the category", 1849, 0),
        Case("movement filter", 1850, 0),
        Case("offer quantity", 1967, 0),
        Case("regions by name", 2228, 1, kHapTypeListBox, kSheetPanel, "NEWS_R"),
        Case("sort marker", 2632, 0, kHapTypeBitmap, kSheetPanel),
    };
}

// What each text case shows of the World and the interface now.
std::vector<std::string> Expected() {
    const InterfaceState& ui = TheInterface();
    return {LocalizedTextOrEmpty("departments", ui.currentDepartment),
            LocalizedTextOrEmpty("defdesigns", ui.defenceCategory),
            LocalizedTextOrEmpty("deffab", ui.defenceCategory),
            LocalizedTextOrEmpty("defres", ui.defenceCategory),
            ui.movementClassFilter >= 0 && ui.movementClassFilter < 4
                ? LocalizedTextOrEmpty("defdep", ui.movementClassFilter)
                : "",
            std::to_string(ui.offerQuantity[0])};
}

void ExpectTextsShowTheWorld(const fs::path& file, const char* when) {
    SCOPED_TRACE(when);
    const ShownTexts shown = ReadShownTexts(file);
    const std::vector<std::string> expected = Expected();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ShownText* text = shown.Find("CASE" + std::to_string(i));
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(text->text, expected[i]) << "case " << i;
    }
    // The sort marker: the word of the list's sort column as its tool-tip.
    const ShownText* marker = shown.Find("CASE7");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->shown);
    EXPECT_EQ(marker->toolTip, LocalizedTextOrEmpty("qlineord", 1));
}

// The region list holds one row per region in play but the local one (the list of the local
// region's view leaves its own region out).
void ExpectListHoldsTheOtherRegions(const OBLISTBOX& list, const char* when) {
    SCOPED_TRACE(when);
    const World& world = TheWorld();
    std::set<std::int32_t> rows, regions;
    for (const HapObject* row = list.FirstRow(); row; row = row->next) rows.insert(row->obUdef);
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount && slot < kRegionSlots; ++slot) {
        const Region* r = world.RegionAtSlot(slot);
        if (r && r->regionType != kRegionEmpty && slot != world.simulation.localSlot) regions.insert(slot);
    }
    EXPECT_FALSE(regions.empty());
    EXPECT_EQ(rows, regions);
}

TEST(DepartmentPanelSheets, TheSheetOverTheDemoShowsTheInterfaceAndFollowsADay) {
    SheetOverDemo sheetOverDemo(Cases(), 30);
    ASSERT_TRUE(sheetOverDemo.Launched());
    TheOptions().SetDefaults();

    {
        ScreenRun& run = sheetOverDemo.Enter(MapRenderRequest{});
        ASSERT_TRUE(run) << run.Error();
        // What the panels' clicks would have chosen: the sea branch, land units, seven units offered.
        InterfaceState& ui = TheInterface();
        ui.defenceCategory = 2;
        ui.movementClassFilter = 1;
        ui.offerQuantity[0] = ui.offerQuantity[1] = 7;
        std::string error;
        // The player sorted the sheet's list by its second column: the marker shows that column's word.
        HapScreen* sheet = FindHap(test::kCodeSheetName);
        ASSERT_TRUE(sheet && sheet->root);
        auto* list = static_cast<OBLISTBOX*>(sheet->root->FindByName("CASE6", -1));
        HapObject* marker = sheet->root->FindByName("CASE7", -1);
        ASSERT_TRUE(IsListBox(list) && marker);
        list->sortColumn[0] = 2;
        ASSERT_TRUE(sheetOverDemo.Open(error)) << error;
        run.DrawFrame();
        run.DrawFrame();
        ExpectListHoldsTheOtherRegions(*list, "day 30");

        const fs::path folder = sheetOverDemo.data.Path();
        ASSERT_TRUE(sheetOverDemo.Play(sheetOverDemo.MoveTo("CASE7") +
                                           "frames 20\nshot panel-sheet-tooltip.png\ntexts before.txt\n"
                                           "days 1\nframes 15\nshot panel-sheet-day.png\ntexts after.txt\n",
                                       error))
            << error;
        EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(folder / "before.txt", "day 30"));
        EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(folder / "after.txt", "day 31"));
        ExpectListHoldsTheOtherRegions(*list, "day 31");
        for (const char* shot : {"panel-sheet-tooltip.png", "panel-sheet-day.png"}) Shot(folder / shot);
        // The sheet's window closed and the choices forgotten, as leaving the game does.
        TheGameUi().ClosePopupMenus(0);
        ui.Clear();
    }
}

}  // namespace
}  // namespace vt::sim_tool
