// How far the demo's layouts are from being served by the code: the action codes that no action
// table handles, the display codes that no body of the refresh dispatch serves, and the layout
// names the code opens or shows by name that the demo data lacks. The counts are printed; the test
// fails only on a layout name the screens need and on an action code whose case no open issue
// builds. The layouts that name objects the code searches for hold them where it searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/styles.h"
#include "screens/display/display_refresh.h"
#include "screens/events/action_context.h"
#include "shell/application.h"
#include "world/text_reader.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// The action codes the demo's layouts carry whose cases the open action issues build, by issue
// (the ACTIONS table of tools/demo_layouts/game_screens.py names each code's issue). A code that
// lacks a case and is not listed here fails the report; a listed code that gained a case is
// reported, so that its line can go.
struct PendingCode {
    std::int32_t code;
    int issue;
};
// Every action issue has landed: no code is pending (a new one is listed here until its issue lands).
const std::vector<PendingCode> kPendingActionCodes{};

// The layouts the screen actions open or show by name: each must load from the demo data.
constexpr const char* kNamedLayouts[] = {
    "POPUPMENU", "POPUPMENUMAP", "POPUPMENUMAPB", "POPUPMENUMAPF", "POPUPMENUMAPH", "POPUPMENUMAPT",
    "POP_DIP", "POP_UNIT", "POP_MIS", "POP_RES", "POP_SCO", "POP_SCO_H1", "POP_SCO_H2", "POP_SCO_H3",
    "POP_SCO_H4", "POP_SCO_H5", "POP_SCO_LB1", "POP_SCO_LB2", "POP_SCO_LB3", "POP_SCO_LB4", "POP_SCO_LB5",
    "POP_HOTKEY", "POP_QUIT", "POP_CHAT", "ALERT", "POP_BZ", "POP_TH", "POP_SETTINGS", "GAMEFILE", "SEL_FAC",
    // The escape menu's pages live in its file: they are found once the menu has been read.
    "MM_MEA", "MM_ESP", "ESCMENU", "ESC_B1", "ESC_B2", "ESC_B3", "ESC_B4", "CAB3", "LOB_CAM", "GAM_ROOT", "TITLEBAR",
    "ME_MAIN", "CHAT", "TOOLTIP", "POP_TUT",
    // The departments' panels and their pages.
    "LAN1", "PRO1", "RES1", "TRE1", "STA1", "OPS1", "DEF1", "UNI1",
};

// The pages, row and header layouts the display codes place by name, grouped by the codes that
// name them: each must load from the demo data (tools/demo_layouts/code_pages.py writes them).
constexpr const char* kCodePages[] = {
    // 157, 158, 196, 52, 2300
    "GAM_P3_RES1", "GAM_P3_RES2", "GAM_P3_RES3", "GAM_P3_RES4", "GAM_P3_RES5", "MMAP", "GAM_P3_MAIL",
    "GAM_P3_MAILOPT", "FAC2_B1", "FAC2_B2", "FAC2_B3", "FAC2_B4", "STA2_5A", "STA2_5B", "STA2_5C", "STA_S1", "STA_UN",
    // 134, 137, 156
    "POP_SCO_LB1", "POP_SCO_LB2", "POP_SCO_LB3", "POP_SCO_LB4", "POP_SCO_LB5", "POP_SCO_LB6", "POP_SCO_H1",
    "POP_SCO_H2", "POP_SCO_H3", "POP_SCO_H4", "POP_SCO_H5", "POP_SCO_H6",
    // 308, 742, 312, 353, 498
    "LAN2_1_LB_ETTA", "LAN2_1_LB_ETTB", "LAN2_2_ETTA", "LAN2_2_ETTB", "PRO2_4A1", "PRO2_4A2", "LAN2_1B1", "USTAT3A",
    "USTAT3B", "USTAT3C",
    // 600, 601, 755, 596, 760, 762, 531, 505, 535
    "LAN2_2C1", "LAN2_2C1A", "LAN2_2C1B", "LAN2_2C1C", "LAN2_2C1D", "LAN2_2C1E", "LAN2_2C1F", "LAN2_2C1G",
    "LAN2_2C1H", "LAN2_2C1I", "LAN2_2C1J", "LAN2_2C1K", "LAN2_2C1L", "LAN2_2C1M", "LAN2_2C1N", "LAN2_2C1O",
    "LAN2_2B1", "LAN2_2B2", "LAN2_2B3", "LAN2_6A", "LAN2_6B", "LAN2_6C", "BOX_CLASS_LAND", "BOX_CLASS_AIR",
    "BOX_CLASS_NAVY", "DEF2_5A", "DEF2_5B", "DEF2_5C", "DEF2_7B", "DEF2_7D", "PRO_ETT7_LB", "TRE_F1_LB", "STA_ETT4A",
    "STA_ETT4B", "STA_ETT4C", "STA_ETT4D", "DEF2_5_LB0",
    // 585, 929, 930, 1120 (no page 7)
    "CAB3_B0", "CAB3_B1", "CAB3_B2", "CAB3_B3", "CAB3_B4", "CAB3_B5", "CAB3_B6", "TRE2_1B", "TRE2_1B1", "TRE2_2B",
    "TRE2_2B1", "POP_DIP_A0", "POP_DIP_A1", "POP_DIP_A2", "POP_DIP_A3", "POP_DIP_A4", "POP_DIP_A5", "POP_DIP_A6",
    "POP_DIP_A8", "POP_DIP_A9",
    // 1750, 1891, 1579, 2020, 2071
    "POP_UNIT5", "POP_UNIT2", "POP_UNIT3", "POP_MIS5", "POP_MIS2", "POP_MIS3", "PRO_F3A", "PRO_F3B", "LAN1_Q1",
    "LAN1_Q2", "LAN1_Q3", "LAN1_Q4", "PRO1_Q1", "RES1_Q1", "RES1_Q2", "RES1_Q3", "STA1_Q1", "STA1_Q2", "OPS1_Q1",
    "OPS1_Q2", "OPS1_Q3", "OPS1_Q4", "DEF1_Q1", "DEF1_Q2", "DEF1_Q3", "UNI1_Q1", "UNI1_Q2", "UNI1_Q3", "UNI1_Q4",
    "OPS2_3B1", "OPS2_3B2", "OPS2_3B3", "OPS2_3B4", "box_class", "box_class1", "box_class2", "box_class3", "RES_S1A",
    "RES_S1B", "RES_S1C", "RES_S1D", "RES_S1E",
    // 2185, 2459, 2320, 2643, 2662, 2458, 2683, 23, 815
    "DEF_S3_QU", "DEF_S3_QM", "DEF_S4_QU", "DEF_S4_QM", "LAN_F20", "LAN_F21", "LAN_F22", "LAN_F23", "LAN_F24",
    "LAN_F25", "DEF_S5_F2_F", "DEF_S5_F2_G", "POP_SPACE", "POP_ATOM", "POP_INTERNET", "POP_MARS", "ME_P3_1_LB1",
    "STA1_LB_REGIONS", "STA1_LB_CON", "STA1_LB_BLOCKS",
};

// Names the panel fillers show by name that later content fills in: reported only.
constexpr const char* kShownByName[] = {
    "LAN1_LB0", "LAN1_LB1", "LAN1_LB2", "LAN1_LB3", "PRO1_LB1", "RES1_LB0", "RES1_LB1",
};

// Objects the code searches by name, in the layout where it searches them.
struct NamedObject {
    const char* layout;
    const char* object;
};
constexpr NamedObject kNamedObjects[] = {
    {"GAM_ROOT", "MAINDEPT"}, {"GAM_ROOT", "GAM_B3"}, {"GAM_ROOT", "ALERTBOX"}, {"TITLEBAR", "GAMEDEPT"},
    {"GAM_ROOT", "GAMSIDE"}, {"LOB_CAM", "YEARBOX"}, {"ME_MAIN", "COMPONENTLIST"}, {"LAN1", "SUBDEPTX"}, {"LAN1", "SUBDEPT"},
    {"PRO1", "SUBDEPTX"}, {"RES1", "SUBDEPTX"}, {"TRE1", "SUBDEPTX"}, {"STA1", "SUBDEPTX"},
    {"OPS1", "SUBDEPTX"}, {"DEF1", "SUBDEPTX"}, {"UNI1", "SUBDEPTX"}, {"UNI1", "SUBDEPT"},
};
constexpr int kDepartments = 8;

// The button with obUdef `id` in a selector, found as the departments find it: the selector's
// children from the last, each through its whole subtree, the child itself first.
HapObject* ButtonIn(HapObject* selector, std::int32_t id) {
    for (HapObject* child = selector->lastChild; child; child = child->prev)
        if (HapObject* found = child->FindById(id, -2, 0, 0)) return found;
    return nullptr;
}

void DeleteScreens(std::vector<HapScreen*>& screens) {
    for (HapScreen* screen : screens) {
        if (screen->root) screen->root->Unlink();
        delete screen->root;
        delete screen;
    }
    screens.clear();
}

class GameLayoutsReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application& app = TheApplication();
        app = Application{};
        app.styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
        app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
        factory_ = SetHapScreenFactory(nullptr);
        ClearLayoutRegistry();
    }
    void TearDown() override {
        // The screens FindHap read are the loader's to free; those read apart are this test's.
        DestroyLayoutScreens();
        DeleteScreens(apart_);
        SetHapScreenFactory(factory_);
        TheApplication() = Application{};
    }
    // Every layout of data/HAPS, read apart from the registry.
    const std::vector<HapScreen*>& AllLayouts() {
        if (apart_.empty())
            for (const fs::directory_entry& entry : fs::directory_iterator(data_ / "HAPS"))
                if (entry.path().extension() == ".HAPX")
                    for (HapScreen* s : ReadLayoutApart(entry.path().stem().string().c_str(), data_, "HAPS\\"))
                        apart_.push_back(s);
        return apart_;
    }
    const fs::path data_ = VT_DATA_DIR;
    HapScreenFactory factory_ = nullptr;
    std::vector<HapScreen*> apart_;
};

// The codes the frame's tables must handle: those of every layout the frame serves (the layout
// editor's panel has its own handler and commands), on objects the frame clicks (an owner-drawn
// object's code is its draw hook's).
std::vector<std::int32_t> FrameCodesWithoutACase(const std::vector<HapScreen*>& layouts) {
    std::set<std::int32_t> codes;
    for (HapScreen* screen : layouts) {
        if (!screen->root || StrGet(screen->hapname) == std::string("BUILDERX")) continue;
        screen->root->ForEach(-1, 0, [&](HapObject* o) {
            if (o->obAction != 0 && !(o->obFlags & ObFlag::OBF_OWNER_DRAW) && !TheActionTables().Handles(o->obAction))
                codes.insert(o->obAction);
        });
    }
    return {codes.begin(), codes.end()};
}

TEST_F(GameLayoutsReportTest, ActionCodesWithoutACaseBelongToOpenIssues) {
    ScopedDataRoot demo(data_);
    const std::vector<std::int32_t> unhandled = FrameCodesWithoutACase(AllLayouts());
    std::map<std::int32_t, int> pending;
    for (const PendingCode& p : kPendingActionCodes) pending[p.code] = p.issue;
    std::map<int, int> perIssue;
    for (std::int32_t code : unhandled) {
        const auto it = pending.find(code);
        if (it == pending.end()) {
            ADD_FAILURE() << "action code 0x" << std::hex << code << " of the demo layouts has no case, and no open "
                          << "issue builds it";
            continue;
        }
        ++perIssue[it->second];
    }
    std::cout << "action codes of the demo layouts without a case: " << unhandled.size() << " (";
    for (const auto& [issue, count] : perIssue) std::cout << " #" << issue << ": " << count;
    std::cout << " )\n";
    const std::set<std::int32_t> stillOpen(unhandled.begin(), unhandled.end());
    for (const PendingCode& p : kPendingActionCodes)
        if (!stillOpen.count(p.code))
            std::cout << "  0x" << std::hex << p.code << std::dec << " (#" << p.issue
                      << ") has its case or left the layouts: its line can go\n";
}

TEST_F(GameLayoutsReportTest, DisplayCodesWithoutABodyAreCounted) {
    ScopedDataRoot demo(data_);
    std::set<std::int32_t> codes, unserved;
    for (HapScreen* screen : AllLayouts())
        if (screen->root && StrGet(screen->hapname) != std::string("BUILDERX"))  // fields of the editor's own
            screen->root->ForEach(-1, 0, [&](HapObject* o) {
                if (o->obData == 0) return;
                codes.insert(o->obData);
                if (!TheDisplayCodeTable().Find(o->obData)) unserved.insert(o->obData);
            });
    std::cout << "display codes of the demo layouts: " << codes.size() << ", without a body: " << unserved.size()
              << ":";
    for (std::int32_t code : unserved) std::cout << ' ' << code;
    std::cout << "\n";
    EXPECT_FALSE(codes.empty());
    // Codes outside the dispatch's table never reach a body: the generator refuses them.
    for (std::int32_t code : codes) EXPECT_TRUE(code > 0 && code < kDisplayCodeCount) << code;
}

TEST_F(GameLayoutsReportTest, NamedLayoutsLoadAndTheirObjectsAreWhereTheCodeSearches) {
    ScopedDataRoot demo(data_);
    for (const char* name : kNamedLayouts) {
        HapScreen* screen = FindHap(name);
        ASSERT_NE(screen, nullptr) << name << " is missing from the demo data";
        EXPECT_NE(screen->root, nullptr) << name;
    }
    for (const char* name : kCodePages) {
        HapScreen* screen = FindHap(name);
        EXPECT_TRUE(screen && screen->root) << name << ", which a display code places, is missing from the demo data";
    }
    int missing = 0;
    for (const char* name : kShownByName) missing += FindHap(name) == nullptr;
    std::cout << "layouts the display codes show by name that the demo data lacks: " << missing << " of "
              << std::size(kShownByName) << "\n";
    for (const NamedObject& n : kNamedObjects) {
        HapScreen* screen = FindHap(n.layout);
        ASSERT_TRUE(screen && screen->root) << n.layout;
        EXPECT_NE(screen->root->FindByName(n.object, -1), nullptr) << n.object << " in " << n.layout;
    }
}

// A box that names a layout shows it inside itself as soon as it is set up: a button that opens a
// layout when clicked must be some other object (a text), or the panels and pop-ups it opens stand
// over the map from the start.
TEST_F(GameLayoutsReportTest, NoClickedBoxNamesTheLayoutItOpens) {
    ScopedDataRoot demo(data_);
    constexpr std::uint32_t kClicked = ObFlag::OBF_TOGGLE | ObFlag::OBF_CLICK_NOTIFY;
    for (HapScreen* screen : AllLayouts())
        if (screen->root)
            screen->root->ForEach(-1, 0, [&](HapObject* o) {
                if (o->Type() != kHapTypeBox || StrEmpty(o->obUdefxp)) return;
                EXPECT_FALSE(o->obAction != 0 || (o->obFlags & kClicked))
                    << StrGet(screen->hapname) << "/" << StrGet(o->obName) << " names " << StrGet(o->obUdefxp);
            });
}

TEST_F(GameLayoutsReportTest, DepartmentButtonsOpenTheirPanelsAndSubTabsTheirPages) {
    ScopedDataRoot demo(data_);
    HapScreen* game = FindHap("GAM_ROOT");
    ASSERT_TRUE(game && game->root);
    HapObject* selector = game->root->FindByName("MAINDEPT", -1);
    HapObject* area = game->root->FindByName("GAM_B3", -1);
    ASSERT_TRUE(selector && area);
    for (int department = 0; department < kDepartments; ++department) {
        HapObject* button = ButtonIn(selector, department);
        ASSERT_NE(button, nullptr) << department;
        EXPECT_EQ(button->parent, selector) << "department " << department << " finds a button, not a part of one";
        const std::string panelName = StrGet(button->obUdefxp);
        HapScreen* panel = FindHap(panelName.c_str());
        ASSERT_TRUE(panel && panel->root) << panelName;
        // The panel shows in the game screen's panel area; each sub-tab opens a page of its own in
        // the panel's page area.
        EXPECT_EQ(panel->ResolveDefaultParent(), area) << panelName;
        HapObject* subTabs = panel->root->FindByName("SUBDEPTX", -1);
        HapObject* group = panel->root->FindByName("SUBDEPT", -1);
        ASSERT_TRUE(subTabs && group) << panelName;
        std::set<std::string> pages;
        for (int tab = 0; HapObject* tabButton = ButtonIn(subTabs, tab); ++tab) {
            EXPECT_EQ(tabButton->parent, group) << panelName << " sub-tab " << tab;
            const std::string pageName = StrGet(tabButton->obUdefxp);
            HapScreen* page = FindHap(pageName.c_str());
            ASSERT_TRUE(page && page->root) << pageName;
            HapObject* pageArea = page->ResolveDefaultParent();
            ASSERT_NE(pageArea, nullptr) << pageName;
            EXPECT_EQ(panel->root->FindByName(StrGet(pageArea->obName), -1), pageArea) << pageName;
            pages.insert(pageName);
        }
        EXPECT_GE(pages.size(), 2u) << panelName;
    }
}

}  // namespace
}  // namespace vt::test
