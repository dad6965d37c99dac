// The department panels' list boxes: every code of the family in the game's table, the open
// group each list publishes, the pending sort column taken once, the land list emptied without a
// selected hex, the research list always on its first group, the defence list's chosen facility
// resolved as a unit, the state list's region chosen and its continent opened, the units panel's
// tabs and facility test, the region lists' filter word, the empty order list's phrase and the
// lists hidden by the defence category or a placement.
#include <initializer_list>
#include <string>

#include "display_harness.h"
#include "gui/layout_files.h"
#include "gui/scroller.h"
#include "platform/tick_clock.h"
#include "shell/chat_line.h"
#include "sim/chat.h"
#include "gui/text.h"
#include "screens/map_editor_brush.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"

namespace vt::test {
namespace {

constexpr std::int32_t kPanel = 7;
constexpr int kBaseClass = 30;
constexpr int kTankClass = 31;

// Every code of the family, in code order.
constexpr std::int32_t kDepartmentListCodes[] = {808, 810, 811, 813, 815, 816, 818, 821, 828,
                                                 867, 873, 877, 883, 937, 940, 976, 1015, 1045,
                                                 1050, 1056, 1057, 1094, 1191, 1298, 1299, 1358};

class DepartmentListCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterDepartmentListCodes(Table());
        world().simulation.unitClassCount = 100;
        rowLayout_.root = CreateHapObject(kBoxType);
        rowLayout_.root->obRect = Rect{0, 0, 90, 10};
        summary_.root = CreateHapObject(kBoxType);
        summary_.root->obRect = Rect{0, 0, 90, 12};
        StrSet(summary_.hapname, "DEF1_LB2_ALL");
        LinkIntoLayoutRegistry(&summary_);
        brush_ = TheMapEditorBrush().placementClass;
    }
    void TearDown() override {
        for (OBLISTBOX* list : lists_) list->Clear(false);
        UnlinkFromLayoutRegistry(&summary_);
        for (HapScreen* s : {&rowLayout_, &summary_}) {
            delete s->root;
            s->root = nullptr;
        }
        GameUi& game = TheGameUi();
        game.placementActive = game.selectionActive = game.targetOrderPending = 0;
        TheMapEditorBrush().placementClass = brush_;
        world().simulation.selectedHex = HexCoord();
        SetLocalizedList("localphrases", {});
        DisplayHarness::TearDown();
    }

    // A list box of the code on panel kPanel, with the row layout, sorted by `column`.
    OBLISTBOX* List(std::int32_t code, std::uint8_t column = 0, ObjectFields fields = {}) {
        fields.type = kHapTypeListBox;
        fields.data = code;
        fields.xc[3] = kPanel;
        auto* list = static_cast<OBLISTBOX*>(Add(fields));
        list->rowScreen = &rowLayout_;
        list->sortColumn[0] = column;
        list->sortFlags[0] = column != 0 ? 1 : 0;
        lists_.push_back(list);
        return list;
    }
    void SelectHex(int x, int y) {
        world().simulation.selectedHex = HexCoord(std::int16_t(x), std::int16_t(y));
        TheInterface().selectedHex = x == 0 && y == 0 ? nullptr : &HexAtXY(x, y);
    }
    // A live unit-building base of the local region on (x, y), in facility slot 2.
    Unit* Base(int x, int y) {
        UnitClass& base = AddFacilityClass(kBaseClass);
        base.classFlags2 |= UnitClass::ClassFlag2::base;
        base.aircraftCapacity = 4;
        base.complexKinds = 0x4;  // a defence site
        HexAtXY(x, y).ownerSlot = 1;
        return AddFacilityUnit(900, kBaseClass, x, y, 2);
    }

    HapScreen rowLayout_, summary_;
    std::vector<OBLISTBOX*> lists_;
    std::uint32_t brush_ = 0;
};

TEST_F(DepartmentListCodesTest, EveryCodeOfTheFamilyIsInTheGamesTable) {
    DisplayCodeTable table;
    RegisterDisplayFamilies(table);
    std::string problem;
    EXPECT_TRUE(DisplayCodeTableIsSound(table, &problem)) << problem;
    for (std::int32_t code : kDepartmentListCodes) EXPECT_NE(table.Find(code), nullptr) << code;
}

// Lists refreshed without a list box, and the state codes: nothing filled, the state as given.
TEST_F(DepartmentListCodesTest, StateCodesAndListCodesOnOtherObjects) {
    InterfaceState& ui = TheInterface();
    for (std::int32_t code : kDepartmentListCodes) {
        const OutputRecord out = RefreshNew({kHapTypeString, code, 0, 0, {0, 0, 0, kPanel}});
        EXPECT_FALSE(out.valueWritten) << code;
    }
    struct Case {
        std::int32_t code;
        std::uint8_t hadSelection;
        std::int32_t category;
        bool visible, bit3;
    };
    for (const Case& k : {Case{867, 1, 0, true, false}, Case{867, 0, 0, false, false}, Case{1045, 0, 3, true, true},
                          Case{1045, 0, 2, true, false}}) {
        ui.panelHasSelection[kPanel] = k.hadSelection;
        ui.defenceCategory = k.category;
        const OutputRecord out = RefreshNew({kBoxType, k.code, 0, 0, {0, 0, 0, kPanel}});
        EXPECT_EQ(out.visible, k.visible) << k.code;
        EXPECT_EQ(out.stateBit3, k.bit3) << k.code;
    }
}

TEST_F(DepartmentListCodesTest, ResearchListAlwaysComesBackOnItsFirstGroup) {
    for (std::uint8_t clicked : {0, 1, 3, 5}) {
        OBLISTBOX* list = List(813, clicked);
        list->sortFlags[0] = 0;
        Refresh(list);
        EXPECT_EQ(list->sortColumn[0], 1) << int(clicked);
        EXPECT_EQ(list->sortFlags[0] & 1, 1);
        EXPECT_EQ(TheInterface().shownListTab, 0);
    }
}

TEST_F(DepartmentListCodesTest, LandListIsEmptiedWithoutASelectedHexAndPendingSortIsTakenOnce) {
    InterfaceState& ui = TheInterface();
    for (const bool atOrigin : {false, true}) {
        SelectHex(3, 4);
        if (atOrigin) {
            world().simulation.selectedHex = HexCoord();  // the hex at (0, 0) stands for none
            ui.selectedHex = &HexAtXY(0, 0);
        } else {
            ui.selectedHex = nullptr;
        }
        OBLISTBOX* list = List(811, 2);
        list->AddTextRow("old", 5, 0, 0, false, true, true, nullptr);
        Refresh(list);
        EXPECT_TRUE(list->IsEmpty()) << atOrigin;
    }
    // A sort column a click asked for: this list takes it, the next refresh leaves the player's.
    SelectHex(5, 5);
    ui.pendingSortColumn = 3;
    OBLISTBOX* list = List(811, 1);
    Refresh(list);
    EXPECT_EQ(list->sortColumn[0], 3);
    EXPECT_EQ(ui.pendingSortColumn, 0);
    EXPECT_EQ(ui.shownListTab, 2);
    list->sortColumn[0] = 2;
    Refresh(list);
    EXPECT_EQ(list->sortColumn[0], 2);
    EXPECT_EQ(ui.shownListTab, 1);
}

// The defence list's chosen facility is the first selected row that names a unit; the summary row
// (a small id) and no row choose nothing and publish no tab.
TEST_F(DepartmentListCodesTest, DefenceListChoosesTheSelectedFacilityAsAUnit) {
    InterfaceState& ui = TheInterface();
    SelectHex(5, 5);
    OBLISTBOX* list = List(810, 2);  // the group of the bases open
    Refresh(list);
    ASSERT_NE(list->FirstRow(), nullptr);
    EXPECT_EQ(list->FirstRow()->obUdef, 1) << "the summary row";
    EXPECT_EQ(ui.panelSelection[kPanel], 0);
    EXPECT_EQ(ui.shownListTab, -1);

    Unit* base = Base(5, 5);
    ui.pickedSlot = 0;
    Refresh(list);
    const std::int32_t word = std::int32_t(UnitInterfaceWord(base));
    EXPECT_EQ(ui.panelSelection[kPanel], word);
    EXPECT_EQ(ui.pickedSlot, 2);
    EXPECT_EQ(ui.pickedUnit, std::uint32_t(word));
    EXPECT_EQ(ui.shownListTab, 1);
    EXPECT_EQ(ui.panelHasSelection[kPanel], 1);
}

TEST_F(DepartmentListCodesTest, StateListChoosesTheLocalRegionWithoutAHexRegionAndOpensAnothersContinent) {
    InterfaceState& ui = TheInterface();
    ui.selectedRegionSlot = 0;
    OBLISTBOX* list = List(815, 1);
    Refresh(list);
    EXPECT_EQ(ui.selectedRegionSlot, 1);
    EXPECT_EQ(list->GetValue(), 1) << "the local region's pinned row";
    EXPECT_EQ(ui.shownListTab, 0);

    world().RegionAtSlot(2)->continentnum = 3;
    ui.selectedRegionSlot = 2;
    Refresh(list);
    EXPECT_EQ(list->sortColumn[0], 4);
    EXPECT_EQ(ui.shownListTab, 1);
    EXPECT_NE(list->NextSelectedRow(nullptr), nullptr) << "the first row when the region has none";
}

TEST_F(DepartmentListCodesTest, UnitsPanelTabsRememberTheirListsAndTestTheHexForABase) {
    InterfaceState& ui = TheInterface();
    struct Case {
        std::uint8_t column;
        bool descending;
        bool units, build, groupsFlag, hexTakes;
    };
    Base(6, 6);
    const ObjectFields onSelectedHex{kHapTypeListBox, 818, 0, 0, {0, 0, 0, kPanel}};
    SelectHex(6, 6);
    for (const Case& k : {Case{1, true, true, false, false, false}, Case{2, true, true, false, false, false},
                          Case{3, true, false, true, false, true}, Case{3, false, false, true, false, false},
                          Case{4, true, false, false, true, false}}) {
        OBLISTBOX* list = List(818, k.column, onSelectedHex);
        list->sortFlags[0] = k.descending ? 1 : 0;
        ui.stateWord |= kInterfaceHexTakesClass;
        ui.panelSelection[kPanel] = 5;  // a row chosen before: kept
        ui.panelUnit = 77;
        Refresh(list);
        const std::uint32_t word = InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(list));
        const int at = k.column;
        EXPECT_EQ(ui.unitsPanelList == word, k.units) << at;
        EXPECT_EQ(ui.buildPanelList == word, k.build) << at;
        EXPECT_EQ((list->obFlags & 0x10) != 0, k.groupsFlag) << at;
        EXPECT_EQ((ui.stateWord & kInterfaceHexTakesClass) != 0, k.hexTakes) << at;
        EXPECT_EQ(list->listFilter, k.hexTakes ? 0xF6u : 0xF4u) << at;
        EXPECT_EQ(ui.panelUnit, k.groupsFlag ? 0u : 77u) << at;
        EXPECT_EQ(ui.shownListTab, at - 1);
    }
    // A pending tab starts with nothing chosen; with a selection the first tab opens.
    ui.panelSelection[kPanel] = 55;
    ui.pendingSortColumn = 2;
    TheGameUi().selectionActive = 1;
    OBLISTBOX* list = List(818, 0, onSelectedHex);
    Refresh(list);
    EXPECT_EQ(list->sortColumn[0], 2);
    EXPECT_EQ(ui.panelSelection[kPanel], 0);
    list->sortColumn[0] = 0;
    Refresh(list);
    EXPECT_EQ(list->sortColumn[0], 1);
}

TEST_F(DepartmentListCodesTest, NamedRegionListsBuildTheirFilterWordFromTheInterfaceOptions) {
    InterfaceState& ui = TheInterface();
    struct Case {
        std::uint32_t stateWord;
        std::int32_t column;
        std::uint32_t filter;
    };
    for (const Case& k : {Case{0, 0, 0x80000000u}, Case{kInterfaceSkipEmptyRegions, 0, 0x80000008u},
                          Case{kInterfaceRegionsWithoutMaster, 0, 0x80000004u},
                          Case{kInterfaceRegionsWithoutMaster, 8, 0x80000000u},
                          Case{kInterfaceRegionsWithoutMaster | kInterfaceSkipEmptyRegions, 3, 0x8000000Cu}}) {
        ui.stateWord = k.stateWord;
        ui.regionListFilter = k.column;
        OBLISTBOX* list = List(821);
        Refresh(list);
        EXPECT_EQ(list->listFilter, k.filter) << k.stateWord << " " << k.column;
    }
    ui.stateWord = 0;
}

// The production panel's list tells of every change of its row, and the game then makes that row
// the panel's product: a product chosen by another control (the product chain's buttons) must
// survive the list's refill, which puts back the row that was selected before.
TEST_F(DepartmentListCodesTest, ProductionListKeepsTheProductChosenElsewhere) {
    struct ProductFollower : HapScreen {
        void OnChange(HapObject* object) override { TheInterface().selectedProductionItem = object->GetValue(); }
    } follower;
    HapScreen rows;
    rows.root = CreateHapObject(kBoxType);
    rows.root->obRect = Rect{0, 0, 90, 10};
    StrSet(rows.hapname, "PRO1_LB1");
    LinkIntoLayoutRegistry(&rows);
    InterfaceState& ui = TheInterface();
    OBLISTBOX* list = List(873);
    list->owner = &follower;
    ui.selectedProductionItem = 0;
    Refresh(list);
    EXPECT_EQ(list->GetValue(), 0);
    for (std::int32_t chosen : {3, 10, 0}) {
        ui.selectedProductionItem = chosen;
        Refresh(list);
        EXPECT_EQ(ui.selectedProductionItem, chosen) << "the refill put the old row back as the product";
        EXPECT_EQ(list->GetValue(), chosen);
        EXPECT_EQ(ui.panelSelection[0], chosen);
    }
    list->Clear(false);
    list->owner = &Screen();
    UnlinkFromLayoutRegistry(&rows);
    delete rows.root;
    rows.root = nullptr;
}

// With nothing selected there is nothing to order: one row that cannot be chosen says so.
TEST_F(DepartmentListCodesTest, OrderListWithNothingToOrderShowsOneUnselectableRow) {
    std::vector<std::string> phrases(100);
    phrases[53] = "No orders";
    SetLocalizedList("localphrases", phrases);
    TheInterface().selectedUnits.FreeAll();
    TheInterface().orderListSelection = 0;
    OBLISTBOX* list = List(1050);
    Refresh(list);
    ASSERT_EQ(list->GetRowCount(), 1);
    HapObject* row = list->FirstRow();
    EXPECT_EQ(row->obUdef, -1);
    ASSERT_NE(row->firstChild, nullptr);
    EXPECT_STREQ(StrGet(row->firstChild->text.teText), "No orders");
    EXPECT_EQ(row->obFlags & ObFlag::OBF_TOGGLE, 0u) << "a click cannot choose it";
    EXPECT_EQ(list->NextSelectedRow(nullptr), nullptr);
}

TEST_F(DepartmentListCodesTest, ListsHiddenByTheDefenceCategoryOrAPlacementFillNothing) {
    InterfaceState& ui = TheInterface();
    ui.defenceCategory = 3;
    OBLISTBOX* missiles = List(1056);
    missiles->AddTextRow("kept", 5, 0, 0, false, true, true, nullptr);
    const OutputRecord hidden = Refresh(missiles);
    EXPECT_FALSE(hidden.visible);
    EXPECT_EQ(missiles->GetRowCount(), 1);

    ui.defenceCategory = 1;
    OBLISTBOX* air = List(1056, 4);
    EXPECT_TRUE(Refresh(air).visible);
    EXPECT_EQ(ui.branchClass[1], 3);

    // An industrial site that is neither complex nor city being placed takes the pop-up's list away.
    UnitClass& mill = AddFacilityClass(40);
    mill.classFlags2 = UnitClass::ClassFlag2::industrial;
    TheGameUi().placementActive = 1;
    TheMapEditorBrush().placementClass = 40;
    EXPECT_FALSE(Refresh(List(1298)).visible);
    mill.classFlags2 |= UnitClass::ClassFlag2::complex;
    OBLISTBOX* popup = List(1298, 0, ObjectFields{kHapTypeListBox, 1298, 0, 0, {}, nullptr, 0, 0, ObState::OBS_HIDDEN});
    EXPECT_TRUE(Refresh(popup).visible);
}

// The transport list reads the class of the unit chosen in the remembered list; the category
// list the context unit's category, and it always shows.
TEST_F(DepartmentListCodesTest, UnitListsTakeTheirFiltersFromTheChosenUnits) {
    InterfaceState& ui = TheInterface();
    AddClass(kTankClass).cargoWeight = 6;
    Unit* tank = AddUnit(901, kTankClass, 4, 4, 1);
    tank->unitClass = kTankClass;
    tank->queueIndex = 2;
    OBLISTBOX* source = List(0, 3);
    source->AddTextRow("tank", std::int32_t(UnitInterfaceWord(tank)), 0, 0, false, true, true, nullptr);
    source->SelectFirstRow();
    ui.sourceUnitList = InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(source));
    Refresh(List(1015));
    EXPECT_EQ(ui.pickedTransportClass, 6);
    EXPECT_EQ(ui.chosenPlatformType, 2);
    ui.sourceUnitList = 0;
    Refresh(List(1015));
    EXPECT_EQ(ui.pickedTransportClass, 1);
    EXPECT_EQ(ui.chosenPlatformType, -1);

    ui.panelUnit = UnitInterfaceWord(tank);
    ObjectFields ofPanelUnit{kHapTypeListBox, 937, 0, 0, {0, 8, 0, kPanel}, nullptr, 0, 0, ObState::OBS_HIDDEN};
    OBLISTBOX* byCategory = List(937, 3, ofPanelUnit);
    EXPECT_TRUE(Refresh(byCategory).visible);
    EXPECT_EQ(byCategory->listFilter, 4u);
    ui.panelUnit = 0;
    Refresh(byCategory);
    EXPECT_EQ(byCategory->listFilter, 0xFu);
    EXPECT_EQ(ui.chosenPlatformType, 2);
}

// The in-game chat: the recent lines only, scrolled to the newest; without one the list is empty.
TEST_F(DepartmentListCodesTest, ChatListShowsTheRecentLinesScrolledToTheNewest) {
    FakeTickClock clock{100000};
    ScopedTickClockOverride useClock{clock};
    const Options saved = TheOptions();
    TheOptions().opdelaysms[5] = 10000;
    AppendChatLine(NewRecord<ChatLine>(0u, 0u, "old words"));
    clock.Advance(12000);
    OBLISTBOX* list = List(828);
    list->AddTextRow("stale", 9, 0, 0, false, true, true, nullptr);
    Refresh(list);
    EXPECT_TRUE(list->IsEmpty());
    AppendChatLine(NewRecord<ChatLine>(0u, 0u, "fresh words"));
    Refresh(list);
    ASSERT_EQ(list->GetRowCount(), 1);
    EXPECT_STREQ(StrGet(list->FirstRow()->firstChild->text.teText), "fresh words");  // no sender, no ": "
    ASSERT_NE(list->scroller, nullptr);
    EXPECT_FLOAT_EQ(list->scroller->GetFloat(), 1.0f);
    ClearChatLines(ChatLines());
    TheOptions() = saved;
}

}  // namespace
}  // namespace vt::test
