// The facility page, defence list and hex box codes: the free facility slots with the picked one
// lit, the facility page chosen by the picked facility's class and the defence category it sets,
// the row layouts of the product pages (none outside the six), the Tech lists by view mode, the
// hex's population word in the editor and in a game, the link readout, names, the capital switch
// and the lost-game switch. Codes that read a hex hide without one.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display_harness.h"
#include "screens/display/facility_code_support.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/map_editor_brush.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
constexpr std::int32_t kFacilityPageCodes[] = {304, 305, 309, 311, 397, 489, 499, 501, 502, 505, 530, 531, 532,
                                               534, 535, 537, 565, 566, 588, 589, 596, 599, 600, 601, 602, 603,
                                               604, 605, 606, 607, 608, 611, 648, 649, 650, 651, 654, 688, 689,
                                               698, 709, 710, 711, 727, 736, 755, 760, 761, 762, 784};

constexpr int kHexX = 4;
constexpr int kHexY = 6;
constexpr int kFacilityClass = 500;

// The fixture gives the tests one selected hex on a map owned by slot 1, and helpers that put
// facilities on it. Pages are checked through small named layouts: a refresh hangs a layout's root
// under the container, and the parent link tells which page was chosen.
class FacilityPageCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterFacilityPageCodes(Table());
        // The position in a list is the number that picks the word, so defence category 1 reads
        // "Air force". TearDown empties both lists again.
        SetLocalizedList("cwwords", {"Site", "Works"});
        SetLocalizedList("buildmilbranch", {"Army", "Air force", "Navy", "Missiles"});
        // Slot 1 owns every hex, so a check that needs a foreign hex only has to change the owner
        // of that one.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) HexAtXY(x, y).ownerSlot = 1;
        TheInterface().selectedHex = &hex();
        TheInterface().defenceCategory = 0;
        SetGameUiMode(kGameUiRunning);
    }
    void TearDown() override {
        for (std::unique_ptr<HapScreen>& layout : layouts_) {
            // A shown root is still a child of some container. It has to be unlinked before it is
            // deleted, or the container would keep a pointer to freed memory when the harness
            // takes the objects down.
            if (layout->root->parent) layout->root->Unlink();
            delete layout->root;
            layout->root = nullptr;
            // The registry was handed a plain pointer to this screen, so the entry must go before
            // layouts_ is cleared and the screen is freed.
            UnlinkFromLayoutRegistry(layout.get());
        }
        layouts_.clear();
        for (const char* list : {"cwwords", "buildmilbranch"}) SetLocalizedList(list, {});
        // Brush, interface mode and placement state are shared between tests, so they go back to
        // their idle values here.
        TheMapEditorBrush().placementClass = 0;
        TheGameUi().placementActive = 0;
        TheGameUi().mapActionMode = 0;
        SetGameUiMode(kGameUiMenus);
        DisplayHarness::TearDown();
    }
    Hex& hex() { return HexAtXY(kHexX, kHexY); }

    // Makes a named layout with an empty box as its root and registers it, so that a code can find
    // it by name. The screens are held by unique_ptr because the registry and the callers keep
    // their addresses, which must not move when the vector grows.
    HapScreen* Layout(const char* name) {
        layouts_.push_back(std::make_unique<HapScreen>());
        HapScreen* layout = layouts_.back().get();
        layout->hapname = StrDup(name);
        layout->root = CreateHapObject(kBoxType);
        layout->root->obRect = Rect{0, 0, 100, 10};
        LinkIntoLayoutRegistry(layout);
        return layout;
    }
    // The layout a container shows after its refresh, "" none.
    std::string PlacedIn(HapObject* container) {
        // Only layouts made with Layout() are searched. A page the test did not register therefore
        // comes back as "", just like no page at all.
        Refresh(container);
        for (const std::unique_ptr<HapScreen>& layout : layouts_)
            if (layout->root->parent == container) return StrGet(layout->hapname);
        return "";
    }
    // Every call adds a new container, so a layout shown by an earlier one must move to the new
    // parent to be found.
    std::string Placed(std::int32_t code) { return PlacedIn(Add({.type = kBoxType, .data = code})); }

    UnitClass& FacilityClass(int id = kFacilityClass) {
        UnitClass& cls = AddFacilityClass(id);
        // The count must exceed the id for the class to be in use: id 500 needs at least 501.
        // Taking the larger value keeps a later, lower id such as 2 from shrinking it.
        world().simulation.unitClassCount = std::max(world().simulation.unitClassCount, id + 1);
        return cls;
    }
    // The facility goes on the selected hex, so a test that needs an empty one has to select
    // another.
    Unit* Facility(std::uint32_t id, std::uint8_t slot, int classId = kFacilityClass) {
        return AddFacilityUnit(id, classId, kHexX, kHexY, slot);
    }
    // The interface keeps a handle word and not a pointer; 0 means that nothing is picked.
    void Pick(const Unit* unit) { TheInterface().pickedUnit = unit ? UnitInterfaceWord(unit) : 0; }

private:
    std::vector<std::unique_ptr<HapScreen>> layouts_;
};

TEST_F(FacilityPageCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    std::set<std::int32_t> registered;
    DisplayCodeTable alone;
    RegisterFacilityPageCodes(alone);
    // Scanning the whole code range finds extra codes as well as missing ones, and the sets make
    // the order of the list irrelevant.
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (alone.Find(code)) registered.insert(code);
    EXPECT_EQ(registered, std::set<std::int32_t>(std::begin(kFacilityPageCodes), std::end(kFacilityPageCodes)));
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : kFacilityPageCodes) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(FacilityPageCodesTest, SlotButtonsShowExactlyTheFreeSlotsAndLightThePickedOne) {
    FacilityClass();
    Facility(0x1000001, 1);
    Unit* gone = Facility(0x1000002, 3);
    gone->unitFlags |= kUnitDestroyed;  // a destroyed facility frees its slot
    TheInterface().pickedSlot = 4;
    // Slots 0 to 6 are tried. Only slot 1 is hidden, since the facility in slot 3 is destroyed,
    // and only slot 4 is lit, since that is the picked one.
    for (std::int32_t slot = 0; slot < 7; ++slot) {
        const OutputRecord out = RefreshNew({.data = 309, .udef = slot});
        EXPECT_EQ(out.visible, slot != 1) << slot;
        EXPECT_EQ(out.selected, slot == 4) << slot;
    }
    EXPECT_FALSE(RefreshNew({.data = 309, .udef = 9}).visible);
    TheInterface().selectedHex = nullptr;
    // Slot 0 was visible in the loop with the same facilities, so only the missing hex can hide it
    // now.
    EXPECT_FALSE(RefreshNew({.data = 309, .udef = 0}).visible);
}

TEST_F(FacilityPageCodesTest, TheComplexButtonHidesOnceAnEdgeSlotIsTakenAndCitiesHaveNone) {
    // The slot buttons speak of the class of their id (id := obUdef, a class number).
    FacilityClass();
    UnitClass& complexClass = FacilityClass(6);
    UnitClass& edgeClass = FacilityClass(2);
    (void)edgeClass;
    HapObject* complexButton = Add({.data = 727, .udef = 6});
    HapObject* edgeButton = Add({.data = 727, .udef = 2});
    EXPECT_TRUE(Refresh(complexButton).visible);
    // The slot decides here, not the class: the facility is of class 500, but it stands in edge
    // slot 2.
    Facility(0x1000001, 2);
    EXPECT_FALSE(Refresh(complexButton).visible) << "an edge slot is taken";
    EXPECT_TRUE(Refresh(edgeButton).visible) << "an edge slot's button is not hidden by it";
    complexClass.classFlags2 |= UnitClass::ClassFlag2::city;
    // The new hex has no facility, so the button can only be hidden by the city flag.
    TheInterface().selectedHex = &HexAtXY(1, 1);
    EXPECT_FALSE(Refresh(complexButton).visible) << "a city class has no slot button";
    EXPECT_FALSE(RefreshNew({.data = 727, .udef = 900}).visible) << "a class not in use";
}

TEST_F(FacilityPageCodesTest, TheFacilityPageFollowsTheClassAndSetsTheDefenceCategory) {
    // All the pages exist before the first check, so a wrong choice shows up by name in the
    // failure and not as an empty string.
    for (const char* name : {"LAN2_2C1", "LAN2_2C1N", "LAN2_2C1A", "LAN2_2C1B", "LAN2_2C1C", "LAN2_2C1D", "LAN2_2C1E",
                             "LAN2_2C1F", "LAN2_2C1G", "LAN2_2C1H", "LAN2_2C1I", "LAN2_2C1J", "LAN2_2C1K",
                             "LAN2_2C1L", "LAN2_2C1M", "LAN2_2C1O"})
        Layout(name);
    EXPECT_EQ(Placed(600), "LAN2_2C1") << "no picked facility";

    UnitClass& cls = FacilityClass();
    Unit* unit = Facility(0x1000001, 0);
    Pick(unit);
    // One row describes a class completely, followed by the page and the defence category expected
    // from it.
    struct Case {
        std::uint32_t flags, flags2;
        std::uint8_t kinds, role, garrison, capacity;
        std::uint32_t hosted;
        std::uint16_t sensor;
        const char* page;
        std::int32_t category;  // -1: left as it was (9)
    };
    using F2 = UnitClass::ClassFlag2;
    // A role of 1 to 4 settles the page of a base by itself. With role 0, a garrison gives the D
    // page, otherwise a capacity gives E, otherwise a sensor gives I, and F is left. The hosted
    // types set the category from separate bits: 0 to 6 give 0, 7 and 9 to 14 give 1, 15 to 20
    // give 2, and 8 gives 3.
    const Case cases[] = {
        {0, F2::complex, 0x4, 0, 0, 0, 0, 0, "LAN2_2C1A", -1},
        {0, F2::complex, 0x2, 0, 0, 0, 0, 0, "LAN2_2C1C", -1},
        {0, F2::complex, 0x1, 0, 0, 0, 0, 0, "LAN2_2C1B", -1},
        {0, F2::complex, 0x0, 0, 0, 0, 0, 0, "LAN2_2C1B", -1},
        {0, F2::city, 0, 0, 0, 0, 0, 0, "LAN2_2C1B", -1},
        {0, F2::industrial, 0, 0, 0, 0, 0, 0, "LAN2_2C1G", -1},
        // Bases by role: a base that builds by its hosted types, one that hosts units by its flags.
        {0, F2::base, 0, 0, 5, 0, 0x7E80, 0, "LAN2_2C1D", 1},
        {0, F2::base, 0, 0, 5, 0, 0x1F8000, 0, "LAN2_2C1D", 2},
        {0, F2::base, 0, 0, 5, 0, 0x100, 0, "LAN2_2C1D", 3},
        {0, F2::base, 0, 0, 5, 0, 0x7F, 0, "LAN2_2C1D", 0},
        {0, F2::base | F2::navalBase, 0, 0, 0, 4, 0, 0, "LAN2_2C1E", 2},
        {UnitClass::ClassFlag::airBaseOrCarrier, F2::base, 0, 0, 0, 4, 0, 0, "LAN2_2C1E", 1},
        {0, F2::base, 0, 0, 0, 0, 0, 0, "LAN2_2C1F", 0},
        {0, F2::base, 0, 0, 0, 0, 0, 7, "LAN2_2C1I", 0},
        {0, F2::base, 0, 1, 0, 0, 0, 0, "LAN2_2C1L", -1},
        {0, F2::base, 0, 2, 0, 0, 0, 0, "LAN2_2C1J", -1},
        {0, F2::base, 0, 3, 0, 0, 0, 0, "LAN2_2C1K", -1},
        {0, F2::base, 0, 4, 0, 0, 0, 0, "LAN2_2C1H", -1},
        {0, F2::base, 0, 9, 0, 0, 0, 7, "LAN2_2C1I", -1},
        {0, F2::linear100, 0, 0, 0, 0, 0, 0, "LAN2_2C1O", -1},
        {0, 0, 0x1, 0, 0, 0, 0, 0, "LAN2_2C1M", -1},
        {0, 0, 0x0, 0, 0, 0, 0, 0, "LAN2_2C1F", -1},
        {0, 0, 0x2, 0, 0, 0, 0, 0, "LAN2_2C1B", -1},
    };
    for (const Case& k : cases) {
        // Every field a case uses is assigned anew, so nothing carries over from the row before.
        cls.classFlags = UnitClass::ClassFlag::facility | k.flags;
        cls.classFlags2 = k.flags2;
        cls.complexKinds = k.kinds;
        cls.facilityRole = k.role;
        cls.garrisonSize = k.garrison;
        cls.aircraftCapacity = k.capacity;
        cls.hostedTypes = k.hosted;
        cls.sensors[0] = k.sensor;
        // 9 is no category the page can set, so finding it afterwards proves that the refresh left
        // the field alone.
        TheInterface().defenceCategory = 9;
        EXPECT_EQ(Placed(600), k.page) << k.page << " " << k.flags2;
        EXPECT_EQ(TheInterface().defenceCategory, k.category < 0 ? 9 : k.category) << k.page << " " << k.flags2;
    }
    // Being built and running, or standing down: the page of a facility not working yet.
    unit->pendingOrder.orderState = kOrderStateIncomplete;
    // The class still has the values of the last case, which would give LAN2_2C1B, so the N page
    // must come from the order. Either this state with bit 31, or bit 29 alone, is enough.
    unit->pendingOrder.orderFlags = 1u << 31;
    EXPECT_EQ(Placed(600), "LAN2_2C1N");
    unit->pendingOrder.orderState = 0;
    unit->pendingOrder.orderFlags = 1u << 29;
    EXPECT_EQ(Placed(600), "LAN2_2C1N");
    unit->unitFlags |= kUnitDestroyed;
    // The handle is still picked and bit 29 still set, but a destroyed unit counts as no facility
    // and goes ahead of both.
    EXPECT_EQ(Placed(600), "LAN2_2C1");
}

TEST_F(FacilityPageCodesTest, TheProductRowsComeOnlyFromTheSixRowLayouts) {
    HapScreen* first = Layout("PRO_ETT7_LB");
    HapScreen* last = Layout("STA_ETT4D");
    OBLISTBOX* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 505}));
    TheInterface().chosenIdD = 0;
    Refresh(list);
    EXPECT_EQ(list->rowScreen, first);
    EXPECT_EQ(list->listFilter, 2u);
    EXPECT_EQ(list->listMode, 1u);
    // 5 is the last index of the six layouts, so 0 and 5 test both ends of the table.
    TheInterface().chosenIdD = 5;
    Refresh(list);
    EXPECT_EQ(list->rowScreen, last);
    // The set-up's remembered 56 names no row layout: the list stays empty.
    list->AddTextRow("old", 1, 0, 0, false, true, true, nullptr);
    TheInterface().chosenIdD = 56;
    Refresh(list);
    // The row added above has to disappear: a choice outside the table empties the list and does
    // not merely skip the filling.
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(list->rowScreen, last) << "no row layout is taken from outside the table";
}

TEST_F(FacilityPageCodesTest, TheTechListsFollowTheViewMode) {
    struct Case {
        std::int32_t code, mode;
        bool shown;
        std::uint32_t filter;
    };
    // Code 649 changes its filter with the mode, 4 in mode 0 and 16 in mode 1, and hides in mode
    // 2. Where a list is hidden, its filter is expected to stay 0.
    for (const Case& k : {Case{648, 0, true, 8}, Case{648, 1, false, 0}, Case{649, 0, true, 4},
                          Case{649, 1, true, 16}, Case{649, 2, false, 0}, Case{604, 2, true, 1},
                          Case{605, 0, true, 2}}) {
        TheInterface().listViewMode = k.mode;
        HapObject* list = Add({.type = kHapTypeListBox, .data = k.code});
        EXPECT_EQ(Refresh(list).visible, k.shown) << k.code << " " << k.mode;
        EXPECT_EQ(static_cast<OBLISTBOX*>(list)->listFilter, k.filter) << k.code << " " << k.mode;
    }
    // Mode 0 hides both, mode 1 shows only 651 and mode 2 shows both.
    for (std::int32_t mode : {0, 1, 2}) {
        TheInterface().listViewMode = mode;
        EXPECT_EQ(RefreshNew({.data = 650}).visible, mode == 2);
        EXPECT_EQ(RefreshNew({.data = 651}).visible, mode > 0);
    }
}

TEST_F(FacilityPageCodesTest, ThePopulationWordIsShownAsTheEditorAndTheGameCountIt) {
    // The map is 20 hexes wide, so 4,6 is word 6 x 20 + 4 = 124.
    HexWord& word = world().hexPopulation[kHexY * 20 + kHexX];
    // The stored number is a code and not a count: 6 stands for 4, and 4 x 256 gives the 1,024
    // expected below.
    word.population = 6;  // 4, times 256
    SetGameUiMode(kGameUiMapEditor);
    OutputRecord out = RefreshNew({.data = 711});
    EXPECT_TRUE(out.visible);
    EXPECT_FLOAT_EQ(out.floatValue, 1024.0f);
    // In a game the owner's people outside the words are spread over it: p + p / 2,048 x 1,024.
    Region& owner = *world().RegionAtSlot(1);
    owner.population = 1024.0f;
    owner.mapPopulation = 2048.0f;
    SetGameUiMode(kGameUiRunning);
    // The hex has half of the 2,048 on the map, so it gets half of the other 1,024: 1,024 + 512.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 711}).floatValue, 1536.0f);
    // A negative share can bring it to nothing: hidden.
    owner.population = -4096.0f;
    // Half of -4,096 is -2,048, which would leave -1,024; the value stops at 0 and the field
    // hides.
    out = RefreshNew({.data = 711});
    EXPECT_FALSE(out.visible);
    EXPECT_FLOAT_EQ(out.floatValue, 0.0f);
    word.population = 0;
    EXPECT_FALSE(RefreshNew({.data = 711}).visible);
    TheInterface().selectedHex = nullptr;
    EXPECT_FALSE(RefreshNew({.data = 711}).visible);
}

TEST_F(FacilityPageCodesTest, TheDefencePanelFollowsItsCategory) {
    for (const char* name : {"DEF2_7B", "DEF2_7D", "DEF2_5A", "DEF2_5C", "DEF2_5B", "BOX_CLASS_AIR"}) Layout(name);
    InterfaceState& ui = TheInterface();
    ui.defenceCategory = 1;
    // Codes 760 and 762 each take their own layout from the same category: B and A for category 1,
    // D and C for category 3.
    EXPECT_EQ(Placed(760), "DEF2_7B");
    EXPECT_EQ(Placed(762), "DEF2_5A");
    EXPECT_EQ(RefreshNew({.data = 534}).text, "Air force");
    EXPECT_FALSE(RefreshNew({.type = kHapTypeListBox, .data = 397}).visible);
    EXPECT_TRUE(RefreshNew({.type = kHapTypeListBox, .data = 535}).visible);
    ui.defenceCategory = 3;
    EXPECT_EQ(Placed(760), "DEF2_7D");
    EXPECT_EQ(Placed(762), "DEF2_5C");
    EXPECT_TRUE(RefreshNew({.type = kHapTypeListBox, .data = 397}).visible);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeListBox, .data = 502}).visible);
    // The list holds four words, so 7 lies past its end and must give an empty text, not a read
    // outside the list.
    ui.defenceCategory = 7;
    EXPECT_EQ(RefreshNew({.data = 534}).text, "") << "no word outside the list";
    // The movement box raises the category to at least 1 and hides outside the three filters.
    ui.defenceCategory = 0;
    ui.movementClassFilter = 2;
    EXPECT_EQ(Placed(596), "BOX_CLASS_AIR");
    // Refreshing the box writes to the interface state: category 0 became 1, which the other
    // defence codes then see.
    EXPECT_EQ(ui.defenceCategory, 1);
    ui.movementClassFilter = 4;
    EXPECT_FALSE(RefreshNew({.type = kBoxType, .data = 596}).visible);
    // The class box shows only with a context class.
    EXPECT_EQ(Placed(531), "");
    FacilityClass();
    // The object's udef names the context class. The same layout was registered for the check
    // above, so the empty answer there was not for want of a page.
    EXPECT_EQ(PlacedIn(Add({.type = kBoxType, .data = 531, .udef = kFacilityClass})), "DEF2_5B");
}

TEST_F(FacilityPageCodesTest, TheHexUnitListSaysWhetherTheHexBuildsInTheCategory) {
    UnitClass& cls = FacilityClass();
    cls.classFlags2 = UnitClass::ClassFlag2::base;
    // A garrison together with hosted air types makes this a base that builds in category 1 and in
    // no other.
    cls.garrisonSize = 4;
    cls.hostedTypes = 0x7E80;  // air
    Unit* base = Facility(0x1000001, 0);
    OBLISTBOX* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 565}));
    TheInterface().defenceCategory = 0;
    Refresh(list);
    // Filter 1 stands for a hex that builds nothing in the category and 2 for one that does. Codes
    // 305 and 304 below give the same answer as visibility and selection.
    EXPECT_EQ(list->listFilter, 1u);
    EXPECT_FALSE(RefreshNew({.data = 305}).visible);
    TheInterface().defenceCategory = 1;
    Refresh(list);
    EXPECT_EQ(list->listFilter, 2u);
    EXPECT_TRUE(RefreshNew({.data = 305}).visible);
    EXPECT_TRUE(RefreshNew({.data = 304}).selected);
    // In reserve, or on another region's hex, it builds nothing.
    base->pendingOrder.orderState = kOrderStateInactive;
    Refresh(list);
    EXPECT_EQ(list->listFilter, 1u);
    // The order is put right before the owner changes, so that each check has a single reason to
    // fail.
    base->pendingOrder.orderState = 0;
    hex().ownerSlot = 2;
    Refresh(list);
    EXPECT_EQ(list->listFilter, 1u);
    TheInterface().defenceCategory = 12;
    hex().ownerSlot = 1;
    Refresh(list);
    EXPECT_EQ(list->listFilter, 1u) << "a category outside the four builds nothing";
}

TEST_F(FacilityPageCodesTest, TheLinkReadoutAndTheNamesOfTheHex) {
    // While no confirmed state is set, the first link slot is shown as it is, 0x53 or 83.
    hex().linkSlots[0] = 0x53;
    OutputRecord out = RefreshNew({.data = 688});
    EXPECT_EQ(out.intValue, 0x53);
    EXPECT_TRUE(RefreshNew({.data = 689}).visible);
    hex().linkStateConfirmed = 0x14;
    // Once a confirmed state is set, the slot no longer counts and the terrain's looks decide;
    // none is set yet, so the readout is 0.
    EXPECT_EQ(RefreshNew({.data = 688}).intValue, 0);
    EXPECT_FALSE(RefreshNew({.data = 689}).visible);
    TerrainType& terrain = world().terrainTypes[hex().TerrainIndex()];
    terrain.looks[27].layerFlags = 0x4;
    // Look 27 reads as 14. Look 28 reads as 15 and wins over it, but only while the hex has a
    // facility, as the next steps show.
    EXPECT_EQ(RefreshNew({.data = 688}).intValue, 14);
    terrain.looks[28].objectAlpha = 0.5f;
    EXPECT_EQ(RefreshNew({.data = 688}).intValue, 14) << "the facility looks need a facility";
    hex().presenceBits |= Hex::kPresenceFacility;
    EXPECT_EQ(RefreshNew({.data = 688}).intValue, 15);
    TheInterface().selectedHex = nullptr;
    EXPECT_FALSE(RefreshNew({.data = 688}).visible);
    EXPECT_FALSE(RefreshNew({.data = 689}).visible);

    TheInterface().selectedHex = &hex();
    // Without a name, code 709 falls back to the coordinates, padded to three digits, while 710
    // stays empty.
    EXPECT_EQ(RefreshNew({.data = 709}).text, "X:004 Y:006");
    EXPECT_EQ(RefreshNew({.data = 710}).text, "");
    hex().SetName(std::string(60, 'n').c_str());
    // The name has 60 letters and both codes cut it at 47.
    EXPECT_EQ(RefreshNew({.data = 709}).text, std::string(47, 'n'));
    EXPECT_EQ(RefreshNew({.data = 710}).text, std::string(47, 'n'));
    TheInterface().selectedHex = nullptr;
    EXPECT_EQ(RefreshNew({.data = 709}).text, "");
    EXPECT_EQ(RefreshNew({.data = 710}).text, "");
}

TEST_F(FacilityPageCodesTest, TheCapitalSwitchAndManpowerOfTheHex) {
    Region& local = *world().RegionAtSlot(1);
    EXPECT_FALSE(RefreshNew({.data = 654}).visible) << "not a city hex";
    hex().hexFlags |= Hex::kUrban;
    OutputRecord out = RefreshNew({.data = 654});
    EXPECT_TRUE(out.visible);
    EXPECT_FALSE(out.stateBit6);
    // The capital is stored as a packed coordinate, so it is compared with the hex's position and
    // not with a pointer.
    local.pendingState.SetPackedCapital(HexCoord(kHexX, kHexY).Packed());
    EXPECT_TRUE(RefreshNew({.data = 654}).stateBit6);
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::nocapitalmove;
    // The rule hides the switch even though this hex is the capital.
    EXPECT_FALSE(RefreshNew({.data = 654}).visible);

    UnitClass& cls = FacilityClass();
    cls.personnel = 200;
    Facility(0x1000001, 0)->strength = 0.5f;
    Facility(0x1000002, 1)->pendingOrder.orderState = kOrderStateInactive;  // not counted
    // 200 people at half strength give 100. The second facility is of the same class, so counting
    // it would raise the sum.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 611}).floatValue, 100.0f);
    TheInterface().selectedHex = nullptr;
    EXPECT_FLOAT_EQ(RefreshNew({.data = 611}).floatValue, 0.0f);
}

TEST_F(FacilityPageCodesTest, TheLostGameSwitchAndTheSaveNameButtons) {
    Simulation& sim = world().simulation;
    sim.victoryCode = 11;
    // Each bit of the winner set is a region slot. Bit 1 is the local region, so the game is not
    // lost; bit 2 alone means that another region won.
    sim.winnerSet[0] = 1u << 1;
    EXPECT_FALSE(RefreshNew({.data = 784}).selected);
    sim.winnerSet[0] = 1u << 2;
    EXPECT_TRUE(RefreshNew({.data = 784}).selected);
    sim.winnerSet[0] = 1u << 1;
    sim.victoryCode = 96;
    // Code 96 counts as lost even though the local region is in the winner set.
    EXPECT_TRUE(RefreshNew({.data = 784}).selected);

    EXPECT_FALSE(RefreshNew({.data = 588}).visible);
    std::snprintf(world().saveNameBuffer, sizeof world().saveNameBuffer, "%s", "Spring");
    // The button is kept in a variable because the last check reads its own state word after the
    // refresh, not the returned record.
    HapObject* button = Add({.data = 589});
    EXPECT_TRUE(Refresh(button).visible);
    EXPECT_TRUE(button->obState & 0x2);
}

}  // namespace
}  // namespace vt::test
