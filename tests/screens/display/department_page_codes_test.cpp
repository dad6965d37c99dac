// The department page codes: quick panels and page sets placed from their tables (and nothing
// outside them), the defence lists' pending sort and the facility their selection picks, the
// panel list filter words, the words by category and movement filter, the toggle bytes, the
// saved game's day, the MENUMAP names and the offer quantity controls by the screen's mode.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "display_harness.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "screens/game_files.h"
#include "shell/texture.h"
#include "support/fake_display.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The codes this family gives a body, kept here to be compared with the table.
constexpr std::int32_t kDepartmentPageCodes[] = {
    1403, 1424, 1426, 1544, 1546, 1571, 1578, 1579, 1581, 1607, 1769, 1824, 1847, 1848, 1849, 1850, 1891,
    1911, 1923, 1935, 1964, 1965, 1967, 1968, 1969, 2005, 2020, 2066, 2070, 2071, 2074, 2075, 2084, 2127,
    2128, 2133, 2134, 2614};

// Fixture for the family's tests. It registers this family into the harness's table and stands up
// bare layouts under the names the codes look up, so a test can read which layout a container took
// in.
class DepartmentPageCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterDepartmentPageCodes(Table());
    }
    // Undoes what the tests put into state that outlives them. The layouts go before the harness's
    // own tear-down.
    void TearDown() override {
        for (std::unique_ptr<HapScreen>& layout : layouts_) {
            // A placed root still hangs in its container's child list, so it must be unlinked
            // before it is deleted, or the container would keep a pointer to freed memory.
            if (layout->root->parent) layout->root->Unlink();
            delete layout->root;
            layout->root = nullptr;
            // The registry holds the bare pointer, so the entry has to leave it before clear()
            // frees the screen.
            UnlinkFromLayoutRegistry(layout.get());
        }
        layouts_.clear();
        for (const char* list : {"defdesigns", "deffab", "defres", "defdep", "departments"}) SetLocalizedList(list, {});
        ChosenFileName()[0] = '\0';
        Screen().mode = 0;
        DisplayHarness::TearDown();
    }
    // Makes a layout of the given name with an empty box as root and links it into the registry,
    // where the refresh of a placing code finds it by name. A name that was not passed here has no
    // layout.
    void Layout(const char* name) {
        layouts_.push_back(std::make_unique<HapScreen>());
        HapScreen* layout = layouts_.back().get();
        layout->hapname = StrDup(name);
        layout->root = CreateHapObject(kBoxType);
        layout->root->obRect = Rect{0, 0, 100, 10};
        LinkIntoLayoutRegistry(layout);
    }
    void Layouts(std::initializer_list<const char*> names) {
        for (const char* name : names) Layout(name);
    }
    struct Placement {
        std::string layout;  // "" none
        bool visible;
    };
    // The layout a new container of the code shows, and whether the container shows.
    Placement Placed(std::int32_t code, std::int32_t id = 0) {
        // The id travels as the object's obUdef. A fresh container per call keeps one placement
        // from being mistaken for another.
        HapObject* container = Add({.type = kBoxType, .data = code, .udef = id});
        const OutputRecord out = Refresh(container);
        // The placed layout is recognised by its root's parent. The test is against this call's
        // container, so a root left in an earlier container does not count.
        for (const std::unique_ptr<HapScreen>& layout : layouts_)
            if (layout->root->parent == container) return {StrGet(layout->hapname), out.visible};
        return {"", out.visible};
    }
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
    // Adds a list box whose xc[3] names its panel. The same number indexes panelSelection, so
    // List(2133, 5) works on panelSelection[5].
    OBLISTBOX* List(std::int32_t code, std::int32_t panel = 0) {
        ObjectFields fields{.type = kHapTypeListBox, .data = code};
        fields.xc[3] = panel;
        return static_cast<OBLISTBOX*>(Add(fields));
    }

private:
    // Owns the screens but not their roots, which TearDown deletes by hand.
    std::vector<std::unique_ptr<HapScreen>> layouts_;
};

// Proves equality in two steps: each listed code is found, and a table holding just this family
// has as many bodies as the list has entries. An extra code would raise the count and a missing
// one would fail the lookup.
TEST_F(DepartmentPageCodesTest, TheTableHoldsExactlyTheFamilysCodes) {
    for (std::int32_t code : kDepartmentPageCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    DisplayCodeTable alone;
    RegisterDepartmentPageCodes(alone);
    EXPECT_EQ(alone.BodyCount(), std::int32_t(std::size(kDepartmentPageCodes)));
    EXPECT_TRUE(alone.Clashes().empty());
    // Registers the whole game's families together, since a clash between two families cannot
    // appear in a table that holds one of them.
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    std::string problem;
    EXPECT_TRUE(DisplayCodeTableIsSound(game, &problem)) << problem;
}

// For 1891 the obUdef is the row and shownListTab the column. The layout's last digit is the tab
// plus one: tab 3 in row 0 gives LAN1_Q4, and tab 1 in row 4 gives STA1_Q2.
TEST_F(DepartmentPageCodesTest, QuickPanelsComeFromTheirRowAndTabAndHideWithoutALayout) {
    Layouts({"LAN1_Q1", "LAN1_Q4", "PRO1_Q1", "STA1_Q2", "UNI1_Q4"});
    InterfaceState& ui = TheInterface();
    struct Case {
        std::int32_t tab, row;
        const char* layout;  // "" hidden
    };
    // The cases with an empty name mix a cell whose layout is not among the five above, such as
    // tab 2 in row 1, with rows and tabs outside the table (row 8, row -1, tab -1). The outcome is
    // the same for both: nothing placed and the container hidden.
    for (const Case& k : {Case{0, 0, "LAN1_Q1"}, Case{3, 0, "LAN1_Q4"}, Case{0, 1, "PRO1_Q1"}, Case{1, 4, "STA1_Q2"},
                          Case{3, 7, "UNI1_Q4"}, Case{2, 1, ""}, Case{0, 3, ""}, Case{0, 8, ""}, Case{0, -1, ""},
                          Case{-1, 1, ""}}) {
        // The tab has to be set before Placed, because the refresh inside it reads the tab.
        ui.shownListTab = k.tab;
        const Placement p = Placed(1891, k.row);
        EXPECT_EQ(p.layout, k.layout) << k.tab << " " << k.row;
        EXPECT_EQ(p.visible, *k.layout != '\0') << k.tab << " " << k.row;
    }
    // Page 4 (after the department's fourth column) lies past every row.
    ui.shownListTab = 4;
    // A column past the row's end must not run on into the next row. Row 0 read that way would
    // reach PRO1_Q1, which exists here and would show.
    for (std::int32_t row = 0; row < 8; ++row) EXPECT_FALSE(Placed(1891, row).visible) << row;
}

// Checks three tables with different keys: 1579 goes by the object's id, 2020 by the defence
// category and 2071 by the research page.
TEST_F(DepartmentPageCodesTest, PageSetsComeFromTheirTablesAndPlaceNothingOutside) {
    Layouts({"OPS2_3B1", "OPS2_3B4", "box_class", "box_class3", "RES_S1A", "RES_S1B", "RES_S1E"});
    EXPECT_EQ(Placed(1579, 0).layout, "OPS2_3B1");
    EXPECT_EQ(Placed(1579, 7).layout, "OPS2_3B4");
    const Placement below = Placed(1579, -1);
    EXPECT_EQ(below.layout, "");
    EXPECT_FALSE(below.visible);

    InterfaceState& ui = TheInterface();
    struct Case {
        std::int32_t code, value;
        const char* layout;
    };
    // Different values may share a layout: pages 0 and 2 both give RES_S1B, so the name cannot be
    // computed from the page. Values 4 and 7 lie just past the last entries tested, and -1 lies
    // before the first.
    for (const Case& k : {Case{2020, 0, "box_class"}, Case{2020, 3, "box_class3"}, Case{2020, 4, ""},
                          Case{2020, -1, ""}, Case{2071, 0, "RES_S1B"}, Case{2071, 2, "RES_S1B"},
                          Case{2071, 5, "RES_S1E"}, Case{2071, 6, "RES_S1A"}, Case{2071, 7, ""}, Case{2071, -1, ""}}) {
        (k.code == 2020 ? ui.defenceCategory : ui.researchPage) = k.value;
        EXPECT_EQ(Placed(k.code).layout, k.layout) << k.code << " " << k.value;
    }
}

// A pending sort is a request left for the list: the refresh copies it to the list's first sort
// column and sets it back to 0, which means none.
TEST_F(DepartmentPageCodesTest, DefenceListsApplyAPendingSortOnceAndKeepOnlyAFacilitySelection) {
    InterfaceState& ui = TheInterface();
    OBLISTBOX* list = List(2133, 5);
    ui.pendingSortColumn = 3;
    Refresh(list);
    EXPECT_EQ(list->sortColumn[0], 3);
    EXPECT_EQ(ui.pendingSortColumn, 0);
    EXPECT_EQ(list->listFilter, 0x101u);
    // With the request used up, the second refresh must leave column 2 alone. If the pending value
    // stayed at 3, each refresh would overwrite the click.
    list->SetSortColumn(2);  // the player's own click
    Refresh(list);
    EXPECT_EQ(list->sortColumn[0], 2);

    // The panel selection: a facility's word picks the facility of its slot on the selected hex;
    // a summary row id, a unit that is no facility and a plain number are no selection.
    AddClass(40);
    // The last argument, 2, is the slot that pickedSlot must report below.
    Unit* works = AddFacilityUnit(900, 40, 4, 4, 2);
    Unit* soldier = AddUnit(901, 40, 4, 4, 1);
    ui.selectedHex = &HexAtXY(4, 4);
    ui.panelSelection[5] = std::int32_t(UnitInterfaceWord(works));
    Refresh(list);
    EXPECT_EQ(ui.panelSelection[5], std::int32_t(UnitInterfaceWord(works)));
    EXPECT_EQ(ui.pickedSlot, 2);
    EXPECT_EQ(ui.pickedUnit, UnitInterfaceWord(works));
    // An id that names no facility is cleared to 0 and not just ignored, so later readers of the
    // panel's selection do not meet a stale value.
    for (std::int32_t id : {10, 1, std::int32_t(UnitInterfaceWord(soldier)), 0x20000}) {
        ui.panelSelection[5] = id;
        Refresh(list);
        EXPECT_EQ(ui.panelSelection[5], 0) << id;
    }
    // The second list uses panel 6, so its clearing is checked on its own entry. Its filter word
    // shares 0x100 with 2133 and differs in the low bits, 0x2 against 0x1.
    OBLISTBOX* byMovement = List(2134, 6);
    ui.panelSelection[6] = 7;
    Refresh(byMovement);
    EXPECT_EQ(byMovement->listFilter, 0x102u);
    EXPECT_EQ(ui.panelSelection[6], 0);
}

// Refreshes each list once and reads the filter word it leaves behind.
TEST_F(DepartmentPageCodesTest, ListsSetTheirFilterWordsBeforeTheFill) {
    InterfaceState& ui = TheInterface();
    world().simulation.viewHex = HexCoord(7, 3);
    OBLISTBOX* news = List(1403);
    Refresh(news);
    EXPECT_EQ(news->listFilter, 0x22Fu);
    // The location packs the view hex into one word, x in the low half and y in the high half: (7,
    // 3) gives 0x30007.
    EXPECT_EQ(ui.newsLocation, 7u | 3u << 16);

    OBLISTBOX* hexUnits = List(1581);
    Refresh(hexUnits);
    EXPECT_EQ(hexUnits->listFilter, 0x41u);

    OBLISTBOX* techs = List(1769);
    Refresh(techs);
    EXPECT_EQ(techs->listFilter, 8u);

    // The build classes' bit moves up by the screen's mode; a mode that moves it out of the word
    // fills nothing.
    OBLISTBOX* classes = List(1607);
    // Mode 0 gives 0x100, mode 3 gives 0x800 and mode 23 gives 0x80000000, the top bit and so the
    // last shift that fits.
    for (std::int32_t mode : {0, 3, 23}) {
        Screen().mode = mode;
        Refresh(classes);
        EXPECT_EQ(classes->listFilter, 0x100u << mode) << mode;
    }
    // Mode 24 would move bit 8 to bit 32, and -1 is no valid shift count at all.
    for (std::int32_t mode : {24, 40, -1}) {
        // A marker value shows that the refresh left the word alone. Without it the 0x80000000
        // from the loop above would still stand there and hide a write of the same value.
        classes->listFilter = 0xABC;
        Screen().mode = mode;
        Refresh(classes);
        EXPECT_EQ(classes->listFilter, 0xABCu) << mode;
    }
}

// The lists are set to short known words, so an index just past the end is easy to reach. The
// result there is an empty text.
TEST_F(DepartmentPageCodesTest, WordsByCategoryDepartmentAndMovementFilterAreEmptyOutsideTheirLists) {
    SetLocalizedList("defdesigns", {"Land designs", "Air designs", "Sea designs", "Missile designs"});
    SetLocalizedList("defdep", {"All forces", "Army", "Air force", "Navy"});
    SetLocalizedList("departments", {"Land", "Production", "Research"});
    InterfaceState& ui = TheInterface();
    // Category 3 is the last of the four design words and 4 the first index beyond them.
    ui.defenceCategory = 3;
    EXPECT_EQ(Show(1847).text, "Missile designs");
    ui.defenceCategory = 4;
    EXPECT_EQ(Show(1847).text, "");
    // The filter is 0 for none and k + 1 for movement type k: type 3 (4) has no word.
    struct Case {
        std::int32_t filter;
        const char* word;
    };
    // Filter 3 is movement type 2 and gives "Navy", the last of the four words, so filter 4
    // already falls outside.
    for (const Case& k : {Case{0, "All forces"}, Case{1, "Army"}, Case{3, "Navy"}, Case{4, ""}, Case{-1, ""}}) {
        ui.movementClassFilter = k.filter;
        EXPECT_EQ(Show(1850).text, k.word) << k.filter;
    }
    ui.currentDepartment = 2;
    EXPECT_EQ(Show(2084).text, "Research");
    ui.currentDepartment = 9;
    EXPECT_EQ(Show(2084).text, "");
}

// Gathers codes that read a single value from the interface or world state, each with its bound
// where an id picks the value.
TEST_F(DepartmentPageCodesTest, TogglesFileNameSavedDayAndMenuNames) {
    InterfaceState& ui = TheInterface();
    // Byte 99 is set and byte 5 cleared, so id 150 can come out selected only if it is brought
    // down to 99. 2074 reports the byte as selected and 2075 as visible.
    ui.toggleStates[99] = 1;
    ui.toggleStates[5] = 0;
    EXPECT_TRUE(Show(2074, 150).selected);  // ids above 99 share the last byte
    EXPECT_FALSE(Show(2074, 5).selected);
    EXPECT_TRUE(Show(2075, 99).visible);
    EXPECT_FALSE(Show(2075, 5).visible);

    std::snprintf(ChosenFileName(), kFileDialogNameChars, "%s", "Winter campaign");
    for (std::int32_t code : {1424, 1426, 1544}) EXPECT_EQ(Show(code).text, "Winter campaign") << code;

    world().savedGameHeader.secondSaveStamp = GameDate(2451600);
    ObjectFields day{.data = 1546};
    // xc[3] names the panel, and the day shows only while panelHasSelection for that panel is set.
    // The day itself is passed on as its plain day number.
    day.xc[3] = 7;
    ui.panelHasSelection[7] = 1;
    OutputRecord shown = RefreshNew(day);
    EXPECT_EQ(shown.intValue, 2451600);
    EXPECT_TRUE(shown.visible);
    ui.panelHasSelection[7] = 0;
    EXPECT_FALSE(RefreshNew(day).visible);

    StrSet(world().interfaceTables.menuMap[3].name, "Build a road");
    EXPECT_EQ(Show(1578, 3).text, "Build a road");
    EXPECT_EQ(Show(1578, 256).text, "");
    EXPECT_EQ(Show(1578, -1).text, "");
}

// Two quantities are kept, offerQuantity[0] for mode 0 and offerQuantity[1] for other modes. They
// hold 0 and 12 here, so a control that reads the wrong half gives a different result.
TEST_F(DepartmentPageCodesTest, OfferQuantityControlsFollowTheCategoryAndTheScreensHalf) {
    InterfaceState& ui = TheInterface();
    ui.offerQuantity[0] = 0;
    ui.offerQuantity[1] = 12;
    // Outside the missiles category the toggle hides but still shows whether the quantity is 0.
    ui.defenceCategory = 1;
    OutputRecord toggle = Show(1964);
    EXPECT_FALSE(toggle.visible);
    EXPECT_TRUE(toggle.selected);
    ui.defenceCategory = 3;
    toggle = Show(1964);
    EXPECT_TRUE(toggle.visible);
    EXPECT_TRUE(toggle.selected);
    // 1965 and 1968 are never shown together: mode 0 shows 1968, and the modes tested below show
    // 1965.
    EXPECT_FALSE(Show(1965).visible);
    EXPECT_TRUE(Show(1968).visible);
    EXPECT_EQ(Show(1967).intValue, 0);
    // Any mode but 0 edits the requested half.
    for (std::int32_t mode : {1, 7, -3}) {
        Screen().mode = mode;
        EXPECT_FALSE(Show(1964).selected) << mode;
        EXPECT_TRUE(Show(1965).visible) << mode;
        EXPECT_FALSE(Show(1968).visible) << mode;
        EXPECT_EQ(Show(1967).intValue, 12) << mode;
    }
}

// 2127 and 2614 show for the categories below 3, and 2128 takes their place at category 3.
TEST_F(DepartmentPageCodesTest, SwitchesOfTheCategorySearchAndUnitsPanel) {
    InterfaceState& ui = TheInterface();
    for (std::int32_t category : {0, 2, 3}) {
        ui.defenceCategory = category;
        EXPECT_EQ(Show(2127).visible, category < 3);
        EXPECT_EQ(Show(2614).visible, category < 3);
        EXPECT_EQ(Show(2128).visible, category == 3);
    }
    ui.hostSearchMode = 1;
    EXPECT_TRUE(Show(1911).visible);
    ui.hostSearchMode = 0;
    EXPECT_FALSE(Show(1911).visible);

    ObjectFields units{.data = 1969};
    // Visibility of 1969 needs two things at once, a selection in panel 4 and a units panel list
    // that its handle resolves to. The three checks take away one at a time.
    units.xc[3] = 4;
    ui.panelHasSelection[4] = 1;
    EXPECT_FALSE(RefreshNew(units).visible);  // no units panel list
    HapObject* panelList = List(0);
    ui.unitsPanelList = InterfaceObjectWord(InterfaceHandleKind::kHapObject, panelList);
    EXPECT_TRUE(RefreshNew(units).visible);
    ui.panelHasSelection[4] = 0;
    EXPECT_FALSE(RefreshNew(units).visible);

    HapObject* group = Add({.type = kBoxType, .data = 1824});
    // A value other than -1 is put in first, so the check proves that the refresh of 1824 resets
    // it.
    group->value = 5;
    Refresh(group);
    EXPECT_EQ(group->value, -1);
}

// The pictures share one texture. The test compares texture pointers, so a second load of the same
// file would fail it even though it looks the same on screen.
TEST_F(DepartmentPageCodesTest, ThePortraitIsMadeOnceAndEveryPictureShowsIt) {
    FakeDisplayScope display;
    auto* first = static_cast<OBDDBITMAP*>(Add({.type = kHapTypeBitmap, .data = 1571}));
    Refresh(first);
    // textures[0] points to the place that holds the Texture pointer, not to the texture, so both
    // levels are checked before the name is read.
    ASSERT_NE(first->textures[0], nullptr);
    Texture* portrait = *first->textures[0];
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->name, "Graphics\\People\\pic20000.png");
    auto* second = static_cast<OBDDBITMAP*>(Add({.type = kHapTypeBitmap, .data = 1571}));
    Refresh(second);
    // The first picture is refreshed again after the second, to catch a refresh that would replace
    // the shared texture.
    Refresh(first);
    ASSERT_NE(second->textures[0], nullptr);
    EXPECT_EQ(*second->textures[0], portrait);
    EXPECT_EQ(*first->textures[0], portrait);
}

}  // namespace
}  // namespace vt::test
