// The interface codes: sub-layouts chosen by display width, department, score tab and map page
// (and none outside their tables), sub-department titles, the department fallback, the link path
// switch, the link length and cost on wrapping maps, the placement upkeep over the hex step's
// efficiency, the version text and the list set-up around the fillers.
#include <memory>
#include <vector>

#include "display_harness.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "screens/map_editor_brush.h"
#include "sim/hex_scan.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Every number here is looked up in the table by the first test, and a miss prints the code. The
// check runs one way only: a code that is registered but absent from this list fails nothing, so a
// new code has to be added here by hand.
constexpr std::int32_t kInterfaceCodes[] = {
    19,   51,   56,   58,   81,   83,   87,   91,   92,   93,   98,   99,   100,  101,  103,  134,  136,  137,
    146,  150,  151,  153,  156,  157,  158,  159,  177,  194,  195,  196,  198,  208,  218,  219,  224,  225,
    246,  248,  250,  252,  256,  258,  262,  264,  266,  268,  269,  275,  291,  375,  442,  514,  583,  628,
    629,  647,  657,  677,  685,  715,  716,  717,  726,  856,  975,  1003, 1126, 1192, 1193, 1197, 1209, 1281,
    1294, 1323, 1390, 1391, 1394, 1419, 1454, 1455, 1504, 1536, 1538, 1548, 1549, 1569, 1574, 1609, 1617, 1620,
    1679, 1688, 1689, 1694, 1734, 1735, 1737, 1755, 1788, 1857, 1879, 1887, 1889, 1892, 1893, 1894, 1897, 1902,
    1904, 1932, 1979, 2076, 2109, 2136, 2311, 2343, 2472, 2507, 2589, 2590};

class InterfaceCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterInterfaceCodes(Table());
        // The brush and the placement switch are globals that tests overwrite, so both are copied
        // here and put back in TearDown.
        brush_ = TheMapEditorBrush();
        ui_ = TheGameUi().placementActive;
    }
    void TearDown() override {
        for (std::unique_ptr<HapScreen>& layout : layouts_) {
            // A root placed by a refresh hangs in its container's child chain. It has to leave
            // that chain before the delete, or the container would keep a pointer to freed memory.
            if (layout->root->parent) layout->root->Unlink();
            delete layout->root;
            layout->root = nullptr;
            // The registry holds the plain address of the layout, so the entry goes before clear()
            // frees the object.
            UnlinkFromLayoutRegistry(layout.get());
        }
        layouts_.clear();
        TheMapEditorBrush() = brush_;
        GameUi& ui = TheGameUi();
        ui.placementActive = ui_;
        ui.linkPathActive = 0;
        SetLocalizedList("ressubdept", {});
        DisplayHarness::TearDown();
    }
    // A layout of the registry with an empty box as its root.
    HapScreen* Layout(const char* name, std::int32_t width = 100) {
        // Each layout is allocated on its own because the registry keeps its address: growth of
        // the vector moves the unique_ptr, not the HapScreen.
        layouts_.push_back(std::make_unique<HapScreen>());
        HapScreen* layout = layouts_.back().get();
        layout->hapname = StrDup(name);
        layout->root = CreateHapObject(kBoxType);
        layout->root->obRect = Rect{0, 0, width, 10};
        LinkIntoLayoutRegistry(layout);
        return layout;
    }
    // The layout placed into a new object of the code, or "" for none.
    std::string Placed(std::int32_t code) {
        // Each call refreshes a new container and then looks for the layout whose root now has it
        // as parent. Only layouts made with Layout() can be found. Two calls may want the same
        // page, as the widths 1024 and 1279 do, so the root has to move from the old container to
        // the new one.
        HapObject* container = Add({.type = kBoxType, .data = code});
        Refresh(container);
        for (const std::unique_ptr<HapScreen>& layout : layouts_)
            if (layout->root->parent == container) return StrGet(layout->hapname);
        return "";
    }
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
    Region& Local() { return *world().RegionAtSlot(1); }

private:
    std::vector<std::unique_ptr<HapScreen>> layouts_;
    MapEditorBrush brush_{};
    std::int32_t ui_ = 0;
};

TEST_F(InterfaceCodesTest, EveryCodeOfTheFamilyIsRegisteredAndTheGameTableIsSound) {
    for (std::int32_t code : kInterfaceCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
    // A fresh table, apart from the fixture's, so that the registration done in SetUp does not mix
    // with the one under test here.
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    std::string problem;
    EXPECT_TRUE(DisplayCodeTableIsSound(game, &problem)) << problem;
}

TEST_F(InterfaceCodesTest, SubLayoutsComeFromTheirTablesAndNothingOutside) {
    for (const char* name : {"GAM_P3_RES1", "GAM_P3_RES2", "GAM_P3_RES3", "GAM_P3_RES4", "GAM_P3_RES5", "FAC2_B1",
                             "FAC2_B4", "POP_SCO_H6", "LAN1_Q1"})
        Layout(name);
    struct Width {
        std::int32_t pixels;
        const char* page;
    };
    // The pairs 1279/1280 and 1679/1680 stand on both sides of a step: one pixel more gives the
    // next page. The step from RES3 to RES4 is only known to lie above 1440 and at or below 1679.
    for (const Width& w : {Width{1024, "GAM_P3_RES1"}, Width{1279, "GAM_P3_RES1"}, Width{1280, "GAM_P3_RES2"},
                           Width{1440, "GAM_P3_RES3"}, Width{1679, "GAM_P3_RES4"}, Width{1680, "GAM_P3_RES5"}}) {
        TheApplication().clientRect.right = w.pixels;
        EXPECT_EQ(Placed(157), w.page) << w.pixels;
    }
    InterfaceState& ui = TheInterface();
    struct Department {
        std::int32_t department;
        const char* page;
    };
    // Departments 1 and 5 have a page, 4 lies between them without one, and 8 and -1 must place
    // nothing.
    for (const Department& d : {Department{0, ""}, Department{1, "FAC2_B1"}, Department{4, ""},
                                Department{5, "FAC2_B4"}, Department{8, ""}, Department{-1, ""}}) {
        ui.currentDepartment = d.department;
        EXPECT_EQ(Placed(196), d.page) << d.department;
    }
    // The tab counts from 0 and the page name from 1, so tab 5 gives H6 and is the last one with a
    // page.
    ui.scoreTab = 5;
    EXPECT_EQ(Placed(137), "POP_SCO_H6");
    ui.scoreTab = 6;  // a click handler's value past the six tabs
    EXPECT_EQ(Placed(137), "");
    ui.mapPanelMode = 3;
    EXPECT_EQ(Placed(158), "LAN1_Q1");
    ui.mapPanelMode = 4;
    EXPECT_EQ(Placed(158), "");
}

TEST_F(InterfaceCodesTest, SubDepartmentTitlesStayInsideTheEightTables) {
    // Ten words make index 9 the last valid one. Department 2 with sub-tab 3 must give R3, so the
    // sub-tab is the index into these words.
    SetLocalizedList("ressubdept", {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"});
    InterfaceState& ui = TheInterface();
    ui.currentDepartment = 2;
    ui.departmentSubTabs[2] = 3;
    EXPECT_EQ(Show(151).text, "R3");
    ui.departmentSubTabs[2] = 10;  // would read the next department's first word
    EXPECT_EQ(Show(151).text, "");
    ui.currentDepartment = 8;  // the department without panels has no table
    // Sub-tab 0 would be a valid index in a table of any length but zero, so the empty text here
    // is due to the department alone.
    ui.departmentSubTabs[8] = 0;
    EXPECT_EQ(Show(151).text, "");
}

TEST_F(InterfaceCodesTest, AForeignPageFallsBackToTheStateDepartment) {
    InterfaceState& ui = TheInterface();
    ui.currentDepartment = 1;
    ui.selectedRegionSlot = 2;
    // The returned record is ignored, because what counts is that refreshing code 146 can write
    // currentDepartment. With slot 2 selected the 1 stays; with slot 1, the slot Local() uses, it
    // becomes 4.
    Show(146);
    EXPECT_EQ(ui.currentDepartment, 1) << "a foreign region keeps its page";
    ui.selectedRegionSlot = 1;
    Show(146);
    EXPECT_EQ(ui.currentDepartment, 4);
}

TEST_F(InterfaceCodesTest, LinkPathSwitchAndLengths) {
    GameUi& gameUi = TheGameUi();
    Simulation& sim = world().simulation;
    // Id 0 follows the switch and id 1 is its inverse, so just one of the two shows in either
    // state. Other ids stay hidden in both.
    for (bool placing : {false, true}) {
        gameUi.linkPathActive = placing;
        EXPECT_EQ(Show(275, 0).visible, placing);
        EXPECT_EQ(Show(275, 1).visible, !placing);
        EXPECT_FALSE(Show(275, 2).visible);
        EXPECT_FALSE(Show(275, 77).visible);
    }
    // A default HexCoord means that no hex is hovered. The loop's last pass left linkPathActive
    // on, so this is checked while a path is being placed.
    sim.viewHex = HexCoord{};
    EXPECT_TRUE(Show(275, 0).selected) << "no hovered hex";

    // Without a path: the links built on the selected hex, slot 0 counting and slot 1 pending.
    gameUi.linkPathActive = 0;
    world().mapHeader.hexScale = 16;
    Hex& hex = HexAtXY(3, 3);
    hex.weatherFlags = 0x30;       // the construction counter runs
    hex.linkStatePending = 0x51;   // slot 0: built; slot 1: built but pending
    TheInterface().selectedHex = &hex;
    OutputRecord built = Show(264);
    // One counted link times the scale of 16 gives 16. If the pending slot counted too, the result
    // would be 32.
    EXPECT_EQ(built.intValue, 16);
    EXPECT_TRUE(built.visible);
    // This pointer in the interface state is separate from the coordinates in sim.selectedHex used
    // below. It is cleared both to test the hidden case and so that it does not outlive the map
    // MakeMap replaces.
    TheInterface().selectedHex = nullptr;
    EXPECT_FALSE(Show(264).visible);

    // A path: the shorter way round a wrapping map, and d rows in one column are d steps.
    MakeMap(20, 20, true);
    // The scale is set again after MakeMap, so the expected lengths do not depend on what the new
    // map's header starts with.
    world().mapHeader.hexScale = 16;
    gameUi.linkPathActive = 1;
    struct Path {
        HexCoord from, to;
        std::int32_t steps;
    };
    // On 20 columns, going from 1 to 19 takes 18 steps directly but 2 over the edge (1, 0, 19), so
    // the length is 2 * 16 = 32, and the same in reverse. Columns 2 to 6 are nearer directly: 4
    // steps, 64.
    for (const Path& p : {Path{{1, 5}, {19, 5}, 2}, Path{{19, 5}, {1, 5}, 2}, Path{{4, 2}, {4, 7}, 5},
                          Path{{2, 2}, {6, 2}, 4}}) {
        sim.selectedHex = p.from;
        sim.viewHex = p.to;
        EXPECT_EQ(Show(264).intValue, p.steps * 16) << p.from.x << "," << p.from.y << " " << p.to.x;
    }
    // The path mode is still on here; without a hovered hex the path has no end, so the length is
    // hidden.
    sim.viewHex = HexCoord{};
    EXPECT_FALSE(Show(264).visible);
}

TEST_F(InterfaceCodesTest, LinkCostIsTheLengthTimesGoodsAndLabour) {
    MakeMap(20, 20, true);
    world().mapHeader.hexScale = 16;
    world().mapHeader.areaFactor = 1.0f;
    // The class count has to exceed an index for that class to be in range, so it is set to cover
    // kRailClass.
    world().simulation.unitClassCount = kRailClass + 1;
    UnitClass& road = AddClass(kRoadClass);
    road.product6Cost = 2.0f;  // goods only: no money cost, so no labour
    Local().productRecords[6].unitCost = 3.0f;
    TheMapEditorBrush().placementClass = kRoadClass;
    Simulation& sim = world().simulation;
    sim.selectedHex = {1, 5};
    sim.viewHex = {19, 5};
    TheGameUi().linkPathActive = 1;
    // 2.0 goods at a unit cost of 3.0 make 6 for each step, and columns 1 and 19 are 2 steps apart
    // over the edge, so the cost is 12.
    EXPECT_FLOAT_EQ(Show(266).floatValue, 2 * 6.0f);
    TheGameUi().linkPathActive = 0;
    const OutputRecord idle = Show(266);
    EXPECT_FALSE(idle.visible);
    // Without a path no number is written at all, so the field keeps its "no value" mark, which
    // differs from a cost of 0.
    EXPECT_EQ(idle.floatValue, kDisplayNoFloat);
}

TEST_F(InterfaceCodesTest, PlacementUpkeepIsOverTheHexStepsEfficiency) {
    // A count of 41 makes 40, the class used below, the last valid index.
    world().simulation.unitClassCount = 41;
    UnitClass& depot = AddFacilityClass(40);
    depot.buildTime = 3.0f;
    TheMapEditorBrush().placementClass = 40;
    TheGameUi().placementActive = 1;
    Hex& hex = HexAtXY(2, 2);
    hex.spreadLevel = 120;
    TheInterface().hoveredHex = &hex;
    // The expected value calls HexOutputFactor itself, so this pins the division of the build time
    // 3.0 by the factor and not the factor's own formula.
    EXPECT_FLOAT_EQ(Show(268).floatValue, 3.0f / HexOutputFactor(hex, hex.spreadLevel));
    TheInterface().hoveredHex = nullptr;
    EXPECT_FALSE(Show(268).visible);
}

TEST_F(InterfaceCodesTest, ListsGetTheirFilterWordsAndTheMapMenuIsFitted) {
    // The row layout has to be registered before the refresh, since the menu finds it by the name
    // in xp. Its width of 140 differs from the default 100, so a match cannot come from the
    // default.
    Layout("ROWS", 140);
    auto* menu = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 19, .xp = "ROWS"}));
    Refresh(menu);
    EXPECT_EQ(menu->obAction, 1572);
    EXPECT_EQ(menu->obRect.Width(), 140) << "fitted to the row layout's width";
    auto* news = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 159}));
    Refresh(news);
    EXPECT_EQ(news->listFilter, 15u);
    // The filter of code 134 is built from the state word during the refresh, so the flags have to
    // be set first.
    TheInterface().stateWord = kInterfaceSkipEmptyRegions | kInterfaceRegionsWithoutMaster;
    auto* scores = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 134}));
    Refresh(scores);
    EXPECT_EQ(scores->listFilter, 0x8000000Cu);
    // TearDown does not reset the state word, so the test clears it for those that follow.
    TheInterface().stateWord = 0;
}

TEST_F(InterfaceCodesTest, VersionAndStateOnlyCodes) {
    EXPECT_EQ(Show(93).text, "9.0.19");
    EXPECT_FALSE(Show(248).visible);
    TheInterface().panelHasSelection[3] = 1;
    // The fourth xc value picks the panel. Panel 3 has a selection, so bit 6 is off; panel 4 has
    // none, so it is on.
    EXPECT_FALSE(RefreshNew({.data = 218, .xc = {0, 0, 0, 3}}).stateBit6);
    EXPECT_TRUE(RefreshNew({.data = 218, .xc = {0, 0, 0, 4}}).stateBit6);
    TheOptions().overlayFlags = Options::OverlayFlag::ovshowcurrbord;
    const OutputRecord border = Show(256);
    // Code 256 reports the border option through the selected state alone, and the object stays
    // hidden even with the option on.
    EXPECT_TRUE(border.selected);
    EXPECT_FALSE(border.visible);
}

}  // namespace
}  // namespace vt::test
