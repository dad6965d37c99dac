// The department lists seen without a display: a month of the demo game, then the news and
// e-mail panel (its rows the player's e-mails as the runner's --news lists the inbox, newest
// first), the map's pop-up menu of a clicked hex, and a code sheet of the department list boxes
// (the land list of the clicked hex's region, the research list and the units list) opened over
// the running game. The test checks the rows' ids and a few pixels of the shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "regions/news.h"
#include "regions/research.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/display/code_sheet.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/mail_items.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/data_schema.h"
#include "world/localized_text.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/world.h"
#include "world/tech.h"
#include "shell/startup.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// The sheet's three lists: their display codes, panels and row layouts.
struct SheetList {
    const char* title;
    std::int32_t code;
    std::int32_t panel;
    const char* rowLayout;  // null: the filler's own rows
};
constexpr SheetList kSheetLists[] = {
    {"Land: sites of the hex's region", 811, 11, nullptr},
    {"Research: open projects", 813, 12, nullptr},
    {"Units: active units", 818, 13, "DEPT_UNIT_R"},
};
constexpr std::int32_t kSheetListWidth = 320;
constexpr std::int32_t kListStyle = 19, kRowStyle = 24, kRowBoxStyle = 2;

HapObject* Text(const char* text, Rect rect, std::int32_t style) {
    return test::SheetText(text, rect, style);
}

// The code sheet: the three list boxes side by side under their titles.
std::unique_ptr<HapScreen> DepartmentSheet() {
    auto screen = std::make_unique<HapScreen>();
    StrSet(screen->hapname, test::kCodeSheetName);
    HapObject* root = CreateHapObject(test::kBoxType);
    root->obStyle = test::kSheetPanelStyle;
    root->obRect = Rect{0, 0, 3 * (kSheetListWidth + 8) + 8, 440};
    screen->root = root;
    int i = 0;
    for (const SheetList& s : kSheetLists) {
        const std::int32_t x = 8 + i * (kSheetListWidth + 8);
        root->AddChild(Text(s.title, Rect{x, 6, x + kSheetListWidth, 24}, test::kSheetLabelStyle));
        HapObject* list = CreateHapObject(kHapTypeListBox);
        StrSet(list->obName, ("DEPTLIST" + std::to_string(i)).c_str());
        list->obRect = Rect{x, 30, x + kSheetListWidth, 430};
        list->obStyle = kListStyle;
        list->listBox.defaultstyle = kRowStyle;
        list->obData = s.code;
        list->obUdefxc[3] = std::uint8_t(s.panel);
        if (s.rowLayout) StrSet(list->obUdefxp, s.rowLayout);
        root->AddChild(list);
        ++i;
    }
    root->ForEach(-1, 0, [&](HapObject* o) { o->owner = screen.get(); });
    return screen;
}

// A small layout of one box with a title, written beside the game's layouts.
bool WriteBoxLayout(const fs::path& data, const char* name, const char* title, std::int32_t height) {
    HapScreen layout;
    StrSet(layout.hapname, name);
    layout.root = CreateHapObject(test::kBoxType);
    layout.root->obStyle = kRowBoxStyle;
    layout.root->obRect = Rect{0, 0, kSheetListWidth - 20, height};
    layout.root->AddChild(Text(title, Rect{4, 1, kSheetListWidth - 24, height - 1}, test::kSheetTextStyle));
    layout.root->ForEach(-1, 0, [&](HapObject* o) { o->owner = &layout; });
    const bool written = WriteHapUnder(&layout, name, data, "HAPS\\") == kResultOk;
    delete layout.root;
    layout.root = nullptr;
    return written;
}

// What showing a layout does for its list boxes: each takes the row layout its layout names.
void GiveListsTheirRowLayouts(HapObject* root) {
    root->ForEach(-1, 0, [](HapObject* o) {
        if (!IsListBox(o)) return;
        auto* list = static_cast<OBLISTBOX*>(o);
        if (!list->rowScreen && !StrEmpty(o->obUdefxp)) list->rowScreen = FindHap(StrGet(o->obUdefxp));
    });
}

void Refreshed(ScreenRun& run) {
    RequestScreenRefresh();
    run.DrawFrame();
    run.DrawFrame();
}

// The ordinary rows (those a player can choose) of a list, by id.
std::vector<std::int32_t> RowIds(const OBLISTBOX& list) {
    std::vector<std::int32_t> ids;
    for (const HapObject* row = list.FirstRow(); row; row = row->next)
        if (row->obSysuse == 0 && row->obUdef != -1) ids.push_back(row->obUdef);
    return ids;
}

// Points of a 8-pixel grid inside the object where two shots differ.
int ChangedInside(HapObject* object, const RgbaImage& before, const RgbaImage& after) {
    Rect r{};
    object->GetScreenRect(r);
    int changed = 0;
    for (std::int32_t y = r.y0 + 4; y < r.y1 - 4; y += 8)
        for (std::int32_t x = r.x0 + 4; x < r.x1 - 4; x += 8) changed += Differing(before, after, x, y, 0);
    return changed;
}

// An item as --news prints it, less its date: " template text\n".
std::string NewsLine(const NewsItem& item) {
    std::ostringstream line;
    line << " " << item.templateId << " " << StrGet(item.shortText) << "\n";
    return line.str();
}

TEST(DepartmentListsScriptTest, AMonthOfTheDemoShowsTheNewsTheMapMenuAndTheDepartmentLists) {
    test::TempFolder folder;
    std::unique_ptr<HapScreen> sheet = DepartmentSheet();
    test::SheetDataFolder data(VT_DATA_DIR, *sheet);
    delete sheet->root;
    sheet->root = nullptr;
    ASSERT_TRUE(data.Written());
    // The research list's header and rows and the units list's rows: small boxes of their own.
    ASSERT_TRUE(WriteBoxLayout(data.Path(), "RES1_LB0", "Projects under way", 18));
    ASSERT_TRUE(WriteBoxLayout(data.Path(), "RES1_LB1", "research project", 16));
    ASSERT_TRUE(WriteBoxLayout(data.Path(), "DEPT_UNIT_R", "unit", 16));

    DemoLaunch demo(data.Path(), "Solvane", false, 0);
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner(RunScriptDays);
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    GameUi& game = TheGameUi();
    // The language's word lists and the map menu's entries, which start-up reads and the launch
    // leaves alone.
    const std::string language = "Localize\\" + LanguageFolder() + "\\";
    const bool wordsRead = LocalizedListSize("localphrases") > 0;
    if (!wordsRead) ReadLocalizedTables();
    const bool menusRead = !StrEmpty(world.interfaceTables.menuMap[0].name);
    if (!menusRead) SectionFile gui("LocalText-GUI", language.c_str(), ".CSV", 0, 0);
    // The player starts researching the first technologies the region lacks, as the research
    // panel's buttons would.
    const std::int32_t local = world.simulation.localSlot;
    int queued = 0;
    for (std::int32_t t = 1; t < world.simulation.techCount && queued < 4; ++t) {
        const Tech& tech = world.techs[t];
        if (!tech.defined || tech.knownBy.Has(local)) continue;
        world.localRegion->QueueResearch(std::uint32_t(t), ResearchProject::kTech);
        ++queued;
    }
    ASSERT_GT(queued, 0);
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    std::string error;
    ASSERT_TRUE(run.WriteShot(folder.path() / "department-start.png", error)) << error;

    // ---- The news and e-mail panel after a month ----
    ASSERT_TRUE(run.PlayScript(Script("department_news.txt"), folder.path(), error)) << error;
    const HapScreen* news = FindInRegistry("NEWSPANEL");
    ASSERT_TRUE(news && news->root && news->root->parent) << "the panel is open";
    auto* newsList = static_cast<OBLISTBOX*>(news->root->FindByName("NEWSLIST", -1));
    ASSERT_TRUE(IsListBox(newsList));
    GiveListsTheirRowLayouts(news->root);
    Refreshed(run);
    ASSERT_TRUE(run.WriteShot(folder.path() / "department-news.png", error)) << error;
    // The rows are the inbox's e-mails at or above the e-mail show level, in the order --news
    // prints the inbox (newest first).
    std::ostringstream printed;
    PrintNews({}, printed);
    std::vector<std::string> expected;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
        for (const NewsItem* item : world.regionNews[world.simulation.localSlot]) {
            const NewsTemplate* tmpl = world.NewsTemplateById(item->templateId);
            if (!(item->newsFlags & NewsItem::emailFlag) || (item->newsFlags & NewsItem::removedFlag)) continue;
            if ((tmpl && (tmpl->flags & NewsTemplate::objectiveFlag)) ||
                std::int32_t(item->priority) < TheOptions().showlevels[1])
                continue;
            expected.push_back(NewsLine(*item));
        }
    }
    ASSERT_FALSE(expected.empty()) << "a month brings mail";
    std::vector<std::string> rows;
    for (const std::int32_t id : RowIds(*newsList)) {
        const NewsItem* item = ResolveNewsItemWord(std::uint32_t(id));
        ASSERT_NE(item, nullptr) << "a row names an item of the inbox";
        rows.push_back(NewsLine(*item));
    }
    EXPECT_EQ(rows, expected);
    std::size_t at = 0;
    for (const std::string& row : rows) {
        at = printed.str().find(row, at);
        ASSERT_NE(at, std::string::npos) << row << " in the order --news prints";
    }
    const RgbaImage start = Shot(folder.path() / "department-start.png");
    const RgbaImage newsShot = Shot(folder.path() / "department-news.png");
    EXPECT_GT(ChangedInside(newsList, start, newsShot), 40) << "the rows drawn over the map";

    // ---- The map's pop-up menu of a clicked hex ----
    game.ClosePopupMenus(0);
    Refreshed(run);
    ASSERT_TRUE(run.WriteShot(folder.path() / "department-month.png", error)) << error;
    ASSERT_TRUE(run.PlayScript(Script("department_map_menu.txt"), folder.path(), error)) << error;
    const HapScreen* menu = FindInRegistry("POPUPMENUMAP");
    ASSERT_TRUE(menu && menu->root && menu->root->parent) << "the menu is open";
    OBLISTBOX* entries = nullptr;
    menu->root->ForEach(-1, 0, [&](HapObject* o) {
        if (!entries && IsListBox(o)) entries = static_cast<OBLISTBOX*>(o);
    });
    ASSERT_NE(entries, nullptr);
    EXPECT_GT(entries->GetRowCount(), 0) << "the entries the hex offers";
    const RgbaImage month = Shot(folder.path() / "department-month.png");
    const RgbaImage menuShot = Shot(folder.path() / "department-map-menu.png");
    EXPECT_GT(ChangedInside(menu->root, month, menuShot), 10) << "the menu drawn over the map";
    Hex* clicked = ui.selectedHex;
    ASSERT_NE(clicked, nullptr);

    // ---- The department lists' code sheet over the game ----
    game.ClosePopupMenus(0);
    ui.selectedHex = clicked;
    ASSERT_TRUE(run.PlayScript(Script("department_sheet.txt"), folder.path(), error)) << error;
    const HapScreen* shown = FindInRegistry(test::kCodeSheetName);
    ASSERT_TRUE(shown && shown->root && shown->root->parent) << "the sheet is open";
    GiveListsTheirRowLayouts(shown->root);
    OBLISTBOX* lists[3] = {};
    for (int i = 0; i < 3; ++i) {
        lists[i] = static_cast<OBLISTBOX*>(shown->root->FindByName(("DEPTLIST" + std::to_string(i)).c_str(), -1));
        ASSERT_TRUE(IsListBox(lists[i])) << i;
    }
    // The player's tabs: the land list's first site group with sites, the active units.
    Refreshed(run);
    const std::uint32_t* landCounts = ui.panelGroupCounts[kSheetLists[0].panel];
    int landGroup = 0;
    while (landGroup < 3 && landCounts[landGroup] == 0) ++landGroup;
    ASSERT_LT(landGroup, 3) << "the clicked hex's region has sites";
    lists[0]->SetSortColumn(std::uint8_t(landGroup + 1));
    lists[2]->SetSortColumn(2);
    Refreshed(run);
    ASSERT_TRUE(run.WriteShot(folder.path() / "department-sheet.png", error)) << error;

    const std::vector<std::int32_t> sites = RowIds(*lists[0]);
    EXPECT_EQ(sites.size(), landCounts[landGroup]);
    for (const std::int32_t id : sites) EXPECT_NE(ResolveHexWord(std::uint32_t(id)), nullptr) << "a site's hex";
    const std::vector<std::int32_t> projects = RowIds(*lists[1]);
    EXPECT_FALSE(projects.empty()) << "the local region researches";
    for (const std::int32_t id : projects)
        EXPECT_NE(ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, std::uint32_t(id)), nullptr);
    EXPECT_EQ(ui.shownListTab, 1) << "the units list refreshed last, on its active units";
    const std::vector<std::int32_t> units = RowIds(*lists[2]);
    EXPECT_FALSE(units.empty()) << "the player's active units";
    for (const std::int32_t id : units) {
        const Unit* unit = ResolveUnitWord(std::uint32_t(id));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->ownerSlot, world.simulation.localSlot);
    }
    // Each list's first row stands out from the empty part of the list below its rows.
    const RgbaImage sheetShot = Shot(folder.path() / "department-sheet.png");
    for (OBLISTBOX* list : lists) {
        Rect area{}, row{};
        list->GetScreenRect(area);
        HapObject* first = list->FirstRow();
        ASSERT_NE(first, nullptr);
        first->GetScreenRect(row);
        const std::uint8_t* empty = sheetShot.PixelAt(std::uint32_t(area.x0 + 8), std::uint32_t(area.y1 - 8));
        int inked = 0;
        for (std::int32_t y = row.y0; y < row.y1; ++y)
            for (std::int32_t x = row.x0; x < row.x1; ++x) {
                const std::uint8_t* p = sheetShot.PixelAt(std::uint32_t(x), std::uint32_t(y));
                inked += std::abs(p[0] - empty[0]) + std::abs(p[1] - empty[1]) + std::abs(p[2] - empty[2]) > 60;
            }
        EXPECT_GT(inked, 20) << list->obData << ": its first row drawn";
    }

    // What the next run of the process must not find: the sheet open, the words and menus read.
    game.ClosePopupMenus(0);
    ui.ClearSelection();
    if (!wordsRead) ClearLocalizedLists();
    if (!menusRead) world.interfaceTables.Clear();
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
