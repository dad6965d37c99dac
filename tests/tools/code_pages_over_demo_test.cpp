// The pages the display codes place by name, over the demo game after 30 days: every department
// panel and sub-tab is opened and every choice these codes read is switched (the research page by
// screen width, the land tabs, the defence categories, the cabinet posts, the offer editor's item
// kinds, the quick panels ...). After each switch the frame refreshes and draws the screens on
// SDL's offscreen driver: the object that holds the page shows the layout the choice names (none
// where the choice names none), every list of the shown screens has its row layout, and the shot
// is kept in the build folder (code-page-*.png). One launch for every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "map_pixels.h"
#include "platform/png_image.h"
#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/rect.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/options.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// The panel indexes whose selection the treasury's category pages and the offer editor's page read
// (the holders' context byte 3, as the layout generator writes them).
constexpr int kTaxPanel = 30, kSocialPanel = 31, kOfferPanel = 32;
// The context slot of the design a unit pop-up shows.
constexpr int kClassPopupSlot = 8;

struct PageCase {
    std::string name;                    // the shot's name and the trace
    std::vector<std::string> opened;     // department panels and pages shown, pop-ups opened
    std::string holderLayout, holder;    // the object that shows the page, in its layout
    std::string expected;                // the layout shown in it ("" for none)
    std::function<void(InterfaceState&)> choose = [](InterfaceState&) {};
    std::int32_t screenWidth = 0;        // the width the research page is chosen by (0: the run's)
    std::string list, rowLayout;         // a list of the case and the row layout its code gives it
    bool keep = false;                   // the shot is kept in the build folder
    bool chooseWhenShown = false;        // chosen once the pages are shown (their set-up starts the choice)
};

// The choices every case starts from.
void ResetChoices(InterfaceState& ui) {
    ui.landTab = ui.researchPage = ui.mapPanelMode = ui.shownListTab = 0;
    ui.defenceCategory = ui.currentDepartment = ui.groupChoiceC = ui.movementClassFilter = 0;
    ui.operationsSelection = ui.selectedRegionSlot = 0;
    ui.groupChoiceA = ui.chosenIdD = 0;
    ui.panelSelection[kTaxPanel] = ui.panelSelection[kSocialPanel] = ui.panelSelection[kOfferPanel] = 0;
    ui.panelSelection[kClassPopupSlot] = 0;
    ui.pickedClass = nullptr;
    ui.ClearSelection();
}

// The first design of the demo's classes that is a missile, or that is none (and no facility), by
// its place in the classes (0: none). The unit pop-ups show the design their opener put in context
// slot 8.
std::int32_t FirstClassIndex(bool missile) {
    for (std::uint32_t index = 1; index < 65536; ++index) {
        const UnitClass* c = UnitClassAt(index);
        if (!c) break;
        if (!c->IsFacility() && c->IsMissile() == missile) return std::int32_t(index);
    }
    return 0;
}

std::vector<PageCase> Cases() {
    std::vector<PageCase> cases;
    auto add = [&](PageCase c) { cases.push_back(std::move(c)); };
    // The research page by the screen's width.
    const std::int32_t widths[] = {1024, 1280, 1440, 1600, 1920};
    for (int i = 0; i < 5; ++i)
        add({"research-" + std::to_string(widths[i]), {"RES1", "RES2_2"}, "RES2_2", "RESPAGES",
             "GAM_P3_RES" + std::to_string(i + 1), [](InterfaceState&) {}, widths[i]});
    // The research panel's page and the programmes. The page's choice turns the panel to the
    // technologies whenever it is shown: a page is chosen after.
    const char* researchPages[] = {"RES_S1B", "RES_S1B", "RES_S1B", "RES_S1C", "RES_S1D", "RES_S1E", "RES_S1A"};
    for (int page = 0; page < 7; ++page) {
        PageCase research{"research-choice-" + std::to_string(page), {"RES1", "RES2_1"}, "RES2_1", "RESCHOICE",
                          researchPages[page], [page](InterfaceState& ui) { ui.researchPage = page; }};
        research.chooseWhenShown = true;
        add(research);
    }
    const std::pair<int, const char*> programmes[] = {{21, "POP_SPACE"}, {56, "POP_ATOM"}, {58, "POP_INTERNET"},
                                                      {59, "POP_MARS"}, {20, ""}};
    for (const auto& [id, layout] : programmes)
        add({"programme-" + std::to_string(id), {"@POP_PROG"}, "POP_PROG", "PROGPAGE", layout,
             [id = id](InterfaceState& ui) { ui.chosenIdD = std::uint8_t(id); }});
    // The quick panels of each department, by the shown tab.
    const char* quick[8][4] = {{"LAN1_Q1", "LAN1_Q2", "LAN1_Q3", "LAN1_Q4"}, {"PRO1_Q1", "", "", ""},
                               {"RES1_Q1", "RES1_Q2", "RES1_Q3", ""},       {"", "", "", ""},
                               {"STA1_Q1", "STA1_Q2", "", ""},              {"OPS1_Q1", "OPS1_Q2", "OPS1_Q3", "OPS1_Q4"},
                               {"DEF1_Q1", "DEF1_Q2", "DEF1_Q3", ""},       {"UNI1_Q1", "UNI1_Q2", "UNI1_Q3", "UNI1_Q4"}};
    const char* panels[8] = {"LAN1", "PRO1", "RES1", "TRE1", "STA1", "OPS1", "DEF1", "UNI1"};
    for (int d = 0; d < 8; ++d)
        for (int tab = 0; tab < 4; ++tab)
            add({std::string("quick-") + panels[d] + "-" + std::to_string(tab), {panels[d]}, panels[d],
                 std::string(panels[d]) + "QUICK", quick[d][tab], [tab](InterfaceState& ui) { ui.shownListTab = tab; }});
    // Land: the map panel's pages, the land tabs and, in them, the facility pages.
    const char* mapPages[] = {"MMAP", "GAM_P3_MAIL", "GAM_P3_MAILOPT", "LAN1_Q1"};
    for (int mode = 0; mode < 4; ++mode)
        add({"map-panel-" + std::to_string(mode), {"LAN1", "LAN2_2"}, "LAN2_2", "LANMAPPANEL", mapPages[mode],
             [mode](InterfaceState& ui) { ui.mapPanelMode = mode; }});
    for (int tab = 0; tab < 6; ++tab)
        add({"land-tab-" + std::to_string(tab), {"LAN1", "LAN2_3"}, "LAN2_3", "LANTAB", "LAN_F2" + std::to_string(tab),
             [tab](InterfaceState& ui) { ui.landTab = tab; }});
    const char* facilityPages[] = {"", "FAC2_B1", "FAC2_B2", "FAC2_B3", "", "FAC2_B4"};
    for (int dept = 0; dept < 6; ++dept)
        add({"facility-page-" + std::to_string(dept), {"LAN1", "LAN2_3"}, "LAN_F21", "LANF21FAC", facilityPages[dept],
             [dept](InterfaceState& ui) {
                 ui.landTab = 1;
                 ui.currentDepartment = dept;
             }});
    // The facility page of the facility the panel holds (the demo's selection), or LAN2_2C1.
    add({"facility-page-of-unit", {"LAN1", "LAN2_3"}, "LAN_F20", "LANF20UNIT", "LAN2_2C1*"});
    // Production: the product list's rows by the chosen line and the production frame.
    const char* productRows[] = {"PRO_ETT7_LB", "TRE_F1_LB", "STA_ETT4A", "STA_ETT4B", "STA_ETT4C", "STA_ETT4D"};
    for (int row = 0; row < 6; ++row)
        add({std::string("product-rows-") + productRows[row], {"PRO1", "PRO2_1"}, "PRO2_1", "PROTRADE",
             "PRO2_4A1|PRO2_4A2", [row](InterfaceState& ui) { ui.chosenIdD = std::uint8_t(row); }, 0, "PROLIST",
             productRows[row], row == 0});
    const char* frames[] = {"PRO_F3A", "PRO_F3B", "", "BOX_CLASS_LAND"};
    for (int choice = 0; choice < 4; ++choice)
        add({"production-frame-" + std::to_string(choice), {"PRO1", "PRO2_2"}, "PRO2_2", "PROFRAME", frames[choice],
             [choice](InterfaceState& ui) { ui.groupChoiceA = std::uint8_t(choice); }});
    // Treasury: all categories (a selection below 0) or the chosen one.
    for (int chosen : {-1, 2}) {
        const bool all = chosen < 0;
        // The tax list starts on all taxes whenever its page is shown: a category is chosen after.
        PageCase taxes{"taxes-" + std::to_string(chosen), {"TRE1", "TRE2_1"}, "TRE2_1", "TRETAXPAGE",
                       all ? "TRE2_1B" : "TRE2_1B1",
                       [chosen](InterfaceState& ui) { ui.panelSelection[kTaxPanel] = chosen; }};
        taxes.chooseWhenShown = true;
        add(taxes);
        add({"social-" + std::to_string(chosen), {"TRE1", "TRE2_2"}, "TRE2_2", "TRESOCPAGE", all ? "TRE2_2B" : "TRE2_2B1",
             [chosen](InterfaceState& ui) { ui.panelSelection[kSocialPanel] = chosen; }});
    }
    // State: the world organisation's page and a region's.
    add({"state-world", {"STA1", "STA2_2"}, "STA2_2", "STASTATEPAGE", "STA_UN"});
    add({"state-region", {"STA1", "STA2_2"}, "STA2_2", "STASTATEPAGE", "STA_S1",
         [](InterfaceState& ui) { ui.selectedRegionSlot = TheWorld().simulation.localSlot; }});
    add({"state-regions", {"STA1", "STA2_3"}, "STA2_3", "", "", [](InterfaceState&) {}, 0, "STAREGIONS",
         "STA1_LB_REGIONS"});
    add({"state-own-relation", {"STA1", "STA2_2"}, "STA2_2", "STARELPAGE", "",
         [](InterfaceState& ui) { ui.selectedRegionSlot = TheWorld().simulation.localSlot; }});
    // Another nation chosen: our relation's page with it (the page by our stance towards it).
    add({"state-other-relation", {"STA1", "STA2_2"}, "STA2_2", "STARELPAGE", "STA2_5A|STA2_5B|STA2_5C",
         [](InterfaceState& ui) {
             const World& world = TheWorld();
             for (std::int32_t slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot)
                 if (const Region* r = world.RegionAtSlot(slot);
                     slot != world.simulation.localSlot && r && r->regionType == kRegionComputer)
                     ui.selectedRegionSlot = slot;
         }});
    // Operations: the page by the chosen line. The queue panels (the category's queue on the designs
    // page, its builds on the readiness page) by the defence category.
    for (int id = 0; id < 5; ++id)
        add({"operations-" + std::to_string(id), {"OPS1", "OPS2_1"}, "OPS2_1", "OPSPAGE",
             "OPS2_3B" + std::to_string(std::min(id, 3) + 1), [id](InterfaceState& ui) { ui.operationsSelection = id; }});
    // Defence: the class box, the queue panels and the design pages by category; the movement boxes.
    const char* classBoxes[] = {"box_class", "box_class1", "box_class2", "box_class3"};
    for (int category = 0; category < 4; ++category) {
        const bool missiles = category == 3;
        auto choose = [category](InterfaceState& ui) { ui.defenceCategory = category; };
        const std::string n = std::to_string(category);
        add({"defence-class-" + n, {"DEF1", "DEF2_1"}, "DEF2_1", "DEFCLASSBOX", classBoxes[category], choose});
        add({"queue-s3-" + n, {"DEF1", "DEF2_2"}, "DEF2_2", "DEFQUEUEPANEL", missiles ? "DEF_S3_QM" : "DEF_S3_QU", choose});
        add({"queue-s4-" + n, {"DEF1", "DEF2_1"}, "DEF2_1", "DEFQUEUE", missiles ? "DEF_S4_QM" : "DEF_S4_QU", choose});
        add({"build-page-" + n, {"DEF1", "DEF2_2"}, "DEF2_2", "DEFBUILDPAGE", missiles ? "DEF2_7D" : "DEF2_7B", choose});
        add({"design-page-" + n, {"DEF1", "DEF2_2"}, "DEF2_2", "DEFDESIGNPAGE", missiles ? "DEF2_5C" : "DEF2_5A", choose});
    }
    const char* movementBoxes[] = {"", "BOX_CLASS_LAND", "BOX_CLASS_AIR", "BOX_CLASS_NAVY", ""};
    for (int filter = 0; filter < 5; ++filter)
        add({"movement-box-" + std::to_string(filter), {"UNI1", "UNI2_2"}, "UNI2_2", "UNIMOVEBOX", movementBoxes[filter],
             [filter](InterfaceState& ui) { ui.movementClassFilter = filter; }});
    add({"selection-empty", {"OPS1", "OPS2_2"}, "OPS2_2", "OPSSELFRAME", "DEF_S5_F2_G"});
    // The cabinet's posts by the open department; the posts beyond the table place nothing.
    for (int post = 0; post <= 8; ++post)
        add({"cabinet-post-" + std::to_string(post), {"CAB3"}, "CAB3", "CABPOST",
             post < 7 ? "CAB3_B" + std::to_string(post) : "", [post](InterfaceState& ui) { ui.currentDepartment = post; }});
    // The offer editor's page of each item kind (kind 7 has none).
    for (int kind = 0; kind < 10; ++kind)
        add({"offer-kind-" + std::to_string(kind), {"@POP_DIP"}, "POP_DIP", "DIPOFFER",
             kind == 7 ? "" : "POP_DIP_A" + std::to_string(kind),
             [kind](InterfaceState& ui) { ui.panelSelection[kOfferPanel] = kind; }});
    // The unit and missile pop-ups' pages of a design.
    const char* unitPages[] = {"POP_UNIT5", "POP_UNIT2", "POP_UNIT3"};
    const char* missilePages[] = {"POP_MIS5", "POP_MIS2", "POP_MIS3"};
    for (int page = 0; page < 3; ++page) {
        add({"unit-page-" + std::to_string(page), {"@POP_UNIT"}, "POP_UNIT", "UNITPG" + std::to_string(page),
             unitPages[page], [](InterfaceState& ui) { ui.panelSelection[kClassPopupSlot] = FirstClassIndex(false); }});
        add({"missile-page-" + std::to_string(page), {"@POP_MIS"}, "POP_MIS", "MISPG" + std::to_string(page),
             missilePages[page], [](InterfaceState& ui) { ui.panelSelection[kClassPopupSlot] = FirstClassIndex(true); }});
    }
    // The shots kept: the facility pages of a production facility, a base and a complex, the
    // cabinet with a minister, the treasury's sub-pages, the offer editor's pages, the unit and
    // missile pages, the research page at two widths and each department's first quick panel.
    for (PageCase& c : cases)
        c.keep = c.keep || c.name.rfind("offer-kind-", 0) == 0 || c.name.rfind("unit-page-", 0) == 0 ||
                 c.name.rfind("missile-page-", 0) == 0 || c.name.rfind("taxes-", 0) == 0 ||
                 c.name.rfind("social-", 0) == 0 ||
                 (c.name.rfind("quick-", 0) == 0 && c.name.back() == '0') ||
                 c.name == "research-1024" || c.name == "research-1920" || c.name == "facility-page-1" ||
                 c.name == "facility-page-5" || c.name == "land-tab-2" || c.name == "cabinet-post-1";
    return cases;
}

// The layout shown in the holder: the name of the screen that owns its first child.
std::string ShownIn(HapObject* holder) {
    HapObject* child = holder ? holder->firstChild : nullptr;
    return child && child->owner ? StrGet(child->owner->hapname) : std::string();
}

// The number of colours in the shot's rectangle, up to 8.
std::size_t Colours(const RgbaImage& shot, const Rect& r) {
    std::vector<std::uint32_t> seen;
    for (std::int32_t y = std::max(r.y0, 0); y < std::min<std::int32_t>(r.y1, shot.height); ++y)
        for (std::int32_t x = std::max(r.x0, 0); x < std::min<std::int32_t>(r.x1, shot.width); ++x) {
            const std::uint8_t* p = shot.PixelAt(std::uint32_t(x), std::uint32_t(y));
            const std::uint32_t colour = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            if (std::find(seen.begin(), seen.end(), colour) == seen.end()) seen.push_back(colour);
            if (seen.size() >= 8) return seen.size();
        }
    return seen.size();
}

// Whether the page shown is the one the case names: "" none, "A|B" either, "A*" any name from A.
bool Matches(const std::string& shown, const std::string& expected) {
    if (!expected.empty() && expected.back() == '*')
        return shown.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
    return ("|" + expected + "|").find("|" + shown + "|") != std::string::npos && (shown.empty() == expected.empty());
}

// Whether the list shows rows of the named layout: its row layout, or rows made of its copies.
bool HasRowsOf(HapObject* object, const std::string& layout) {
    auto* list = static_cast<OBLISTBOX*>(object);
    if (list->rowScreen && StrGet(list->rowScreen->hapname) == layout) return true;
    for (HapObject* row = list->rowContainer ? list->rowContainer->firstChild : nullptr; row; row = row->next)
        if (row->owner && StrGet(row->owner->hapname) == layout) return true;
    return false;
}

// The lists of a shown tree that name a row layout, or fill rows of one, without it.
void ExpectListsHaveRows(HapObject* root, const std::string& where) {
    root->ForEach(-1, 0, [&](HapObject* o) {
        if (o->Type() != kHapTypeListBox) return;
        auto* list = static_cast<OBLISTBOX*>(o);
        const bool namesRows = !StrEmpty(o->obUdefxp);
        const bool fillsNamedRows = o->obData == 505;
        if (namesRows || fillsNamedRows) {
            EXPECT_NE(list->rowScreen, nullptr) << where << "/" << StrGet(o->obName) << " has no row layout";
        }
        if (o->obData == 535) {
            EXPECT_NE(list->headerScreen, nullptr) << where << "/" << StrGet(o->obName) << " has no header layout";
        }
    });
}

class CodePagesOverDemoTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResetChoices(TheInterface());
        TheOptions().SetDefaults();
    }
    DemoLaunch demo_{VT_DATA_DIR, "Solvane", true, 30};
};

TEST_F(CodePagesOverDemoTest, EveryChoiceShowsItsPageWithItsRows) {
    ASSERT_TRUE(demo_.outcome.ok) << demo_.outcome.error;
    ASSERT_EQ(demo_.daysStopped, 0);
    test::TempFolder folder;
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    Application& app = TheApplication();
    const std::int32_t runWidth = app.clientRect.right;
    InterfaceState& ui = TheInterface();
    std::vector<HapScreen*> popups;
    for (const PageCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ResetChoices(ui);
        if (!c.chooseWhenShown) c.choose(ui);
        for (HapScreen* p : popups) p->Close(0);
        popups.clear();
        // The holder starts empty, so that a choice that names no page shows none.
        HapScreen* holderLayout = FindHap(c.holderLayout.c_str());
        ASSERT_TRUE(holderLayout && holderLayout->root) << c.holderLayout;
        HapObject* holder = c.holder.empty() ? nullptr : holderLayout->root->FindByName(c.holder.c_str(), -1);
        ASSERT_TRUE(holder || c.holder.empty()) << c.holder << " in " << c.holderLayout;
        for (HapObject* child = holder ? holder->firstChild : nullptr; child;) {
            HapObject* next = child->next;
            if (child->owner && child->owner->root == child) child->Unlink();
            child = next;
        }
        for (const std::string& name : c.opened) {
            const bool popup = name[0] == '@';
            HapScreen* screen = popup ? OpenHapAt(name.c_str() + 1, 0, -1, -1, kKeepCurrent, 0)
                                      : ShowHap(name.c_str(), 0, nullptr, kKeepCurrent, 0);
            ASSERT_TRUE(screen && screen->root) << name;
            if (popup) popups.push_back(screen);
        }
        if (c.chooseWhenShown) c.choose(ui);
        // The page is placed in the refresh pass; a page that holds another (the land tabs') shows
        // it on the next pass.
        if (c.screenWidth) app.clientRect.right = c.screenWidth;
        for (int pass = 0; pass < 3; ++pass) {
            RequestScreenRefresh();
            run.DrawFrame();
        }
        app.clientRect.right = runWidth;
        if (holder) {
            const std::string shown = ShownIn(holder);
            const bool hidden = (holder->obState & ObState::OBS_HIDDEN) != 0;
            EXPECT_TRUE(Matches(shown, c.expected) || (c.expected.empty() && hidden))
                << c.holder << " shows \"" << shown << "\"" << (hidden ? " (hidden)" : "");
        }
        if (!c.list.empty()) {
            HapObject* list = holderLayout->root->FindByName(c.list.c_str(), -1);
            ASSERT_TRUE(list && list->Type() == kHapTypeListBox) << c.list;
            EXPECT_TRUE(HasRowsOf(list, c.rowLayout)) << c.list << " has no rows of " << c.rowLayout;
        }
        for (const std::string& name : c.opened) {
            HapScreen* screen = FindHap(name.c_str() + (name[0] == '@'));
            if (screen && screen->root) ExpectListsHaveRows(screen->root, name);
        }
        std::string file = "code-page-" + c.name + ".png";
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        std::string error;
        ASSERT_TRUE(run.WriteShot(folder.path() / file, error)) << error;
        RgbaImage shot;
        ASSERT_TRUE(LoadPngFile(folder.path() / file, shot)) << file;
        if (c.keep) KeepInBuildFolder(folder.path() / file);
        // A page drawn in its holder: the holder's place on the screen is not of one colour.
        if (holder && !c.expected.empty()) {
            Rect at{};
            holder->GetScreenRect(at);
            EXPECT_GT(Colours(shot, at), 2u) << c.holder << " is drawn empty";
        }
    }
    for (HapScreen* p : popups) p->Close(0);
}

}  // namespace
}  // namespace vt::sim_tool
