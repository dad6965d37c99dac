// The panel list codes: the state panel's region pop-up kept on the selected region, the unit
// list's panel selection, the filter words set before the fills, the sort and selection markers
// of a panel's list (and the sort marker hidden without a column), the retractable side panels'
// slide started once, and the sub-layouts placed from their tables and nothing outside.
#include <memory>
#include <string>
#include <vector>

#include "display_harness.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "shell/display.h"
#include "units/interface_handle.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The codes this family gives a body, kept here to be compared with the table.
constexpr std::int32_t kPanelListCodes[] = {2160, 2228, 2266, 2267, 2300, 2320, 2380, 2381, 2382, 2383, 2384,
                                            2385, 2386, 2387, 2388, 2389, 2390, 2391, 2458, 2505, 2552, 2567,
                                            2572, 2578, 2593, 2615, 2632, 2634, 2643, 2656, 2662, 2675, 2679,
                                            2683};

class PanelListCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterPanelListCodes(Table());
    }
    void TearDown() override {
        for (std::unique_ptr<HapScreen>& layout : layouts_) {
            if (layout->root->parent) layout->root->Unlink();
            delete layout->root;
            layout->root = nullptr;
            UnlinkFromLayoutRegistry(layout.get());
        }
        layouts_.clear();
        SetLocalizedList("qlineord", {});
        TheInterface().selectedUnits.FreeAll();
        DisplayHarness::TearDown();
    }
    HapScreen* Layout(const char* name) {
        layouts_.push_back(std::make_unique<HapScreen>());
        HapScreen* layout = layouts_.back().get();
        layout->hapname = StrDup(name);
        layout->root = CreateHapObject(kBoxType);
        layout->root->obRect = Rect{0, 0, 100, 10};
        LinkIntoLayoutRegistry(layout);
        return layout;
    }
    // The layout a new container of the code shows, "" none.
    std::string Placed(std::int32_t code) {
        HapObject* container = Add({.type = kBoxType, .data = code});
        Refresh(container);
        for (const std::unique_ptr<HapScreen>& layout : layouts_)
            if (layout->root->parent == container) return StrGet(layout->hapname);
        return "";
    }
    OBLISTBOX* List(std::int32_t code, std::int32_t panel = 0, std::int32_t udef = 0) {
        ObjectFields fields{.type = kHapTypeListBox, .data = code, .udef = udef};
        fields.xc[3] = panel;
        return static_cast<OBLISTBOX*>(Add(fields));
    }
    // A list registered as panel `panel`'s list, with rows 1..3.
    OBLISTBOX* PanelList(std::int32_t panel) {
        OBLISTBOX* list = List(0, panel);
        for (std::int32_t id = 1; id <= 3; ++id) list->AddTextRow("row", id, 0, 0, false, true, true, nullptr);
        TheInterface().panelList[panel] = InterfaceObjectWord(InterfaceHandleKind::kHapObject, list);
        return list;
    }
    OutputRecord Marker(std::int32_t code, std::int32_t panel, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        ObjectFields fields{.type = type, .data = code, .udef = id};
        fields.xc[3] = panel;
        return RefreshNew(fields);
    }
    void SelectUnits() {
        SortItem* item = NewRecord<SortItem>();
        item->item = 0x12345;
        TheInterface().selectedUnits.PushBack(item);
    }

private:
    std::vector<std::unique_ptr<HapScreen>> layouts_;
};

TEST_F(PanelListCodesTest, TheTableHoldsExactlyTheFamilysCodes) {
    for (std::int32_t code : kPanelListCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    DisplayCodeTable alone;
    RegisterPanelListCodes(alone);
    EXPECT_EQ(alone.BodyCount(), std::int32_t(std::size(kPanelListCodes)));
    EXPECT_TRUE(alone.Clashes().empty());
}

TEST_F(PanelListCodesTest, TheRegionPopupKeepsTheSelectedRegionOrTheLocalOneOrTheFirstRow) {
    // Every region's capital stands in theatre 0, whose group the list shows open.
    StrSet(world().theatres[0].name, "North");
    for (int slot = 1; slot <= 3; ++slot) world().RegionAtSlot(slot)->confirmedState.capitalx = std::int16_t(slot);
    for (int slot = 1; slot <= 3; ++slot) world().RegionAtSlot(slot)->confirmedState.capitaly = 2;
    Layout("STA1_LB_REGIONS");
    InterfaceState& ui = TheInterface();
    OBLISTBOX* list = List(2160);
    list->sortColumn[0] = 1;
    list->sortFlags[0] = 1;

    ui.selectedRegionSlot = 0;
    Refresh(list);
    EXPECT_EQ(list->listFilter, 1u);
    EXPECT_EQ(ui.selectedRegionSlot, 1);
    EXPECT_EQ(list->GetValue(), 1);
    EXPECT_EQ(ui.shownListTab, 0);

    ui.selectedRegionSlot = 3;
    Refresh(list);
    EXPECT_EQ(list->GetValue(), 3);
    EXPECT_EQ(ui.shownListTab, 1);

    // A region the list does not hold: its first row.
    ui.selectedRegionSlot = 9;
    Refresh(list);
    EXPECT_NE(list->GetValue(), 0);
    EXPECT_EQ(list->GetValue(), list->FirstRow()->obUdef);
    EXPECT_EQ(ui.shownListTab, 1);
}

TEST_F(PanelListCodesTest, FilterWordsAndContextsAreSetBeforeTheFill) {
    InterfaceState& ui = TheInterface();
    struct Case {
        std::int32_t code, udef;
        std::uint32_t filter;
    };
    for (const Case& k : {Case{2266, 0, 0x10}, Case{2505, 0, 0x10}, Case{2267, 0, 0x4}, Case{2381, 0, 0x21F},
                          Case{2382, 0, 0x820}, Case{2383, 0, 0x20}, Case{2552, 0, 0x1027}, Case{2552, 0x3, 0x1003},
                          Case{2593, 0, 0xF7}}) {
        OBLISTBOX* list = List(k.code, 0, k.udef);
        Refresh(list);
        EXPECT_EQ(list->listFilter, k.filter) << k.code << " " << k.udef;
    }
    // The figure list leaves empty slots out except for figure 8.
    for (std::int32_t id : {8, 9}) {
        OBLISTBOX* list = List(2675, 0, id);
        Refresh(list);
        EXPECT_EQ(list->listFilter, id == 8 ? 0x80000008u : 0x8000000Cu) << id;
    }
    // The special units take every mission.
    ui.unitListHex = 0x00050004;
    OBLISTBOX* special = List(2572);
    Refresh(special);
    EXPECT_EQ(special->listFilter, 1u);
    EXPECT_EQ(special->listMode, 1u);
    EXPECT_EQ(ui.unitListHex, 0u);
}

TEST_F(PanelListCodesTest, TheUnitListKeepsASetPanelSelectionAndSortsItsRadioFlagByColumnFour) {
    InterfaceState& ui = TheInterface();
    OBLISTBOX* list = List(2380, 8);
    list->sortColumn[0] = 4;
    ui.panelSelection[8] = 77;
    Refresh(list);
    EXPECT_EQ(list->listFilter, 0x245u);
    EXPECT_EQ(ui.pickedTransportClass, 4);
    EXPECT_NE(list->obFlags & ListBoxFlag::radioList, 0u);
    EXPECT_EQ(ui.panelSelection[8], 77);
    list->sortColumn[0] = 2;
    ui.panelSelection[8] = 0;
    ui.panelUnit = 0;
    Refresh(list);
    EXPECT_EQ(list->obFlags & ListBoxFlag::radioList, 0u);
    EXPECT_EQ(ui.panelSelection[8], 0);  // no unit listed, none chosen
    EXPECT_EQ(ui.panelUnit, 0u);
}

TEST_F(PanelListCodesTest, StandingOrdersSelectTheRowOfTheRegionsOrderTowardTheContextId) {
    OBLISTBOX* list = List(2578, 0, 2);
    // The orders that stand in the order menus (bit 17 of the first bit block) are listed.
    for (std::int32_t id : {3, 5}) {
        StrSet(world().orderRows[id].name, "order");
        world().orderRows[id].flags20 |= 0x20000;
    }
    world().RegionAtSlot(1)->pendingState.regionSettings[2].operationRow = 5;
    Refresh(list);
    EXPECT_EQ(list->GetValue(), 5);
    OBLISTBOX* outside = List(2578, 0, 300);
    Refresh(outside);  // a context id past the region slots reads nothing: the filler's first row stays
    EXPECT_EQ(outside->GetValue(), 3);
}

TEST_F(PanelListCodesTest, MarkersReadThePanelsListAsItStood) {
    // No list: marked.
    for (std::int32_t code : {2384, 2386, 2387, 2388, 2390, 2391, 2385, 2389})
        EXPECT_TRUE(Marker(code, 11).stateBit6) << code;
    OBLISTBOX* list = PanelList(11);
    EXPECT_TRUE(Marker(2384, 11).stateBit6);  // nothing selected
    list->SelectRowById(2, false, false, false);
    EXPECT_FALSE(Marker(2384, 11).stateBit6);
    list->SetSortColumn(3);
    const bool backwards = (list->sortFlags[0] & 1) != 0;
    EXPECT_EQ(Marker(2385, 11).stateBit6, !backwards);
    EXPECT_EQ(Marker(2615, 11, 3).visible, backwards);
    EXPECT_FALSE(Marker(2615, 11, 2).visible);
    list->sortFlags[0] |= 1;
    EXPECT_FALSE(Marker(2389, 11).stateBit6);
    EXPECT_TRUE(Marker(2615, 11, 3).visible);
    // The order pop-up's marker: shown with a selection unless the list is sorted by the id.
    EXPECT_FALSE(Marker(2656, 11, 2).visible);  // no selection
    SelectUnits();
    EXPECT_TRUE(Marker(2656, 11, 2).visible);
    EXPECT_FALSE(Marker(2656, 11, 3).visible);
}

TEST_F(PanelListCodesTest, TheSortMarkerShowsTheColumnsWordAndHidesWithoutOne) {
    SetLocalizedList("qlineord", {"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4"});
    OBLISTBOX* list = PanelList(12);
    auto marker = [&](std::int32_t udef) { return Marker(2632, 12, udef, kHapTypeBitmap); };
    EXPECT_FALSE(marker(0).visible);  // sort column 0
    // A marker hidden before its list was sorted shows once it is.
    ObjectFields fields{.type = kHapTypeBitmap, .data = 2632};
    fields.xc[3] = 12;
    HapObject* kept = Add(fields);
    EXPECT_FALSE(Refresh(kept).visible);
    list->sortColumn[0] = 1;
    EXPECT_TRUE(Refresh(kept).visible);
    list->sortColumn[0] = 3;
    OutputRecord shown = marker(1);
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.frame, 2);
    EXPECT_EQ(shown.toolTip, "b3");
    EXPECT_FALSE(marker(2).visible);   // past the eight words
    EXPECT_FALSE(marker(-1).visible);
    list->sortColumn[0] = 9;
    EXPECT_FALSE(marker(1).visible);
    EXPECT_FALSE(Marker(2632, 13, 0, kHapTypeBitmap).visible);  // no list
}

TEST_F(PanelListCodesTest, ASidePanelRetractsOnceAndItsSlideStartsOnce) {
    InterfaceState& ui = TheInterface();
    HapObject* panel = Add({.type = kBoxType, .data = 2634, .udef = 1});
    ui.currentMailItem = nullptr;
    ASSERT_EQ(ui.panelToggles[1], 0);
    Refresh(panel);
    EXPECT_EQ(ui.panelToggles[1], 1);
    EXPECT_EQ(panel->obState & (ObState::OBS_SLID | ObState::OBS_SLIDING | ObState::OBS_SLIDE_BACK),
              ObState::OBS_SLID | ObState::OBS_SLIDING);
    EXPECT_EQ(panel->SlideDx(), -460);
    EXPECT_EQ(panel->SlideDy(), -1);
    // The slide ends (the toolkit clears bit 19); a second refresh starts nothing while bit 17 stays.
    panel->obState &= ~ObState::OBS_SLIDING;
    Refresh(panel);
    EXPECT_EQ(panel->obState & (ObState::OBS_SLID | ObState::OBS_SLIDING | ObState::OBS_SLIDE_BACK), ObState::OBS_SLID);
    // With an item the player brings it out: it slides back.
    NewsItem* item = MakeItem(0);
    ui.currentMailItem = item;
    ui.SetPanelToggle(1, 0);
    Refresh(panel);
    EXPECT_EQ(panel->SlideDx(), -422);
    EXPECT_EQ(panel->obState & (ObState::OBS_SLID | ObState::OBS_SLIDING | ObState::OBS_SLIDE_BACK),
              ObState::OBS_SLIDE_BACK | ObState::OBS_SLIDING);
    ui.currentMailItem = nullptr;

    // Panels 5 and 6 retract while the briefing panel is in; panel 3 never retracts; an id
    // outside the panels changes no toggle.
    ui.currentBriefingItem = item;
    ui.panelToggles[2] = 1;
    Refresh(Add({.type = kBoxType, .data = 2634, .udef = 5}));
    EXPECT_EQ(ui.panelToggles[5], 1);
    Refresh(Add({.type = kBoxType, .data = 2634, .udef = 3}));
    EXPECT_EQ(ui.panelToggles[3], 0);
    HapObject* outside = Add({.type = kBoxType, .data = 2634, .udef = 7});
    Refresh(outside);
    EXPECT_EQ(ui.panelToggles[7], 0);
    EXPECT_EQ(outside->obState & (ObState::OBS_SLID | ObState::OBS_SLIDE_BACK), 0u);
    ui.currentBriefingItem = nullptr;
}

TEST_F(PanelListCodesTest, SubLayoutsComeFromTheirTablesAndNothingOutside) {
    for (const char* name : {"STA_UN", "STA_S1", "STA_ETT4A", "STA_ETT4D", "PRO_F3A", "BOX_CLASS_LAND", "LAN_F20",
                             "LAN_F25", "DEF_S5_F2_G", "DEF_S5_F2_F", "POP_SPACE", "POP_ATOM", "POP_MARS"})
        Layout(name);
    InterfaceState& ui = TheInterface();
    EXPECT_EQ(Placed(2300), "STA_S1");  // the local region, slot 1
    struct Case {
        std::int32_t code, value;
        const char* layout;
    };
    for (const Case& k : {Case{2320, 0, "STA_ETT4A"}, Case{2320, 3, "STA_ETT4D"}, Case{2320, 4, ""}, Case{2320, -1, ""},
                          Case{2643, 0, "PRO_F3A"}, Case{2643, 2, ""}, Case{2643, 3, "BOX_CLASS_LAND"},
                          Case{2643, 4, ""}, Case{2662, 0, "LAN_F20"}, Case{2662, 5, "LAN_F25"}, Case{2662, 6, ""},
                          Case{2683, 21, "POP_SPACE"}, Case{2683, 56, "POP_ATOM"}, Case{2683, 57, ""},
                          Case{2683, 59, "POP_MARS"}}) {
        switch (k.code) {
            case 2320: ui.groupChoiceC = k.value; break;
            case 2643: ui.groupChoiceA = std::uint8_t(k.value); break;
            case 2662: ui.landTab = k.value; break;
            default: ui.chosenIdD = std::uint8_t(k.value); break;
        }
        EXPECT_EQ(Placed(k.code), k.layout) << k.code << " " << k.value;
    }
    EXPECT_EQ(Placed(2458), "DEF_S5_F2_G");
    SelectUnits();
    EXPECT_EQ(Placed(2458), "DEF_S5_F2_F");
}

}  // namespace
}  // namespace vt::test
