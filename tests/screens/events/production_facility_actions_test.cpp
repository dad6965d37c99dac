// The production and land panels' buttons: units and facilities ordered, facilities stood down,
// the capital moved, a hex's facility picked and its kind stepped through, placement started and
// cancelled, the zoom bar, the next marker's priority and the brush's link-slot byte.
#include <gtest/gtest.h>

#include <bit>

#include "ai/hotspot.h"
#include "mapview/map_editor.h"
#include "mapview/map_view.h"
#include "gui/slider.h"
#include "screens/actions/interface_actions.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "sim/transport.h"
#include "unit_action_fixture.h"

namespace vt::test {
namespace {

// A code listed here is only looked up in the game's own tables. What its button does needs a
// fixture test of its own below.
constexpr std::int32_t kClickCodes[] = {0x135, 0x1BA, 0x240, 0x257, 0x25A, 0x28E, 0x293,
                                        0x297, 0x2B1, 0x2BA, 0x2D7, 0x2E4, 0x359};
constexpr std::int32_t kChangeCodes[] = {0x102, 0x328};
constexpr int kFactoryClass = 30;
// This is the higher of the two class ids, so SetUp derives the class count from it. A test class
// with a higher id would need that bound raised too.
constexpr int kComplexClass = 31;
constexpr std::uint32_t kOneFloat = 0x3F800000;  // 1.0f's bits

// Adds the production bodies and two facility classes to the unit fixture. Tests press objects
// through Click or Change, then compare either the commands sent or the shared interface, brush
// and map state. That state is global and outlives a test, so whatever a test alters must be put
// back in TearDown or by the test itself.
class ProductionFacilityActionsTest : public UnitActionTest {
protected:
    void SetUp() override {
        UnitActionTest::SetUp();
        RegisterProductionFacilityActions(Tables());
        AddFacilityClass(kFactoryClass);
        AddFacilityClass(kComplexClass);
        // The count must lie above the highest id, so class 31 needs at least 32. Taking the
        // maximum keeps a larger count the base fixture may have set.
        world().simulation.unitClassCount = std::max(world().simulation.unitClassCount, kComplexClass + 1);
        brush_ = TheMapEditorBrush();
    }
    // Undoes this fixture's changes first and leaves the base TearDown for last, because the
    // marker list is reached through world().
    void TearDown() override {
        TheMapEditorBrush() = brush_;
        // The link-slot test ends with this flag set and relies on this reset.
        TheNetStage().multiplayerGame = 0;
        DropQueuedEditorWrites();
        // The marker test pushes its own records into list 1. Freeing them here keeps them from
        // turning up in a later test.
        world().hotspotLists[1].FreeAll();
        CancelMapActionMode();
        UnitActionTest::TearDown();
    }
    static std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }
    void Select(int x, int y) { world().simulation.SelectHex(std::uint16_t(x), std::uint16_t(y)); }
    // A command of the local region on a hex.
    static Sent OnHex(std::uint32_t code, std::uint32_t at, std::uint32_t a0 = 0, std::uint32_t a1 = 0) {
        // The 1 is the local region's slot. The two trailing zeros state that the command carries
        // no further arguments.
        return {code, 1, at, a0, a1, 0, 0};
    }

    MapEditorBrush brush_{};
};

// Runs without the fixture and reads TheActionTables(), so the registration done in SetUp is not
// what it checks.
TEST(ProductionFacilityActionCodes, EveryCodeHasItsBodyInTheGamesTables) {
    const ActionTables& tables = TheActionTables();
    for (std::int32_t code : kClickCodes) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kChangeCodes) EXPECT_NE(tables.change.Find(code), nullptr) << std::hex << code;
}

// The button's last operand names the panel selection holding the class, and its value is the
// count. Counts of 0 and -5 send nothing, while 5000 goes out as 99.
TEST_F(ProductionFacilityActionsTest, UnitsAreOrderedOnlyForAClassAndACountOfOneOrMore) {
    TheInterface().panelSelection[4] = kMissileClass;
    EXPECT_EQ(Commands(Click(Button(0x1BA, 3, 0, 4))),
              (std::vector<Sent>{{CMD_CREATE_UNITS, 1, 0, kMissileClass, 3, 0, 0}}));
    EXPECT_TRUE(Commands(Click(Button(0x1BA, 0, 0, 4))).empty());
    EXPECT_TRUE(Commands(Click(Button(0x1BA, -5, 0, 4))).empty());
    // The count is bounded by the build request itself.
    EXPECT_EQ(Commands(Click(Button(0x1BA, 5000, 0, 4))),
              (std::vector<Sent>{{CMD_CREATE_UNITS, 1, 0, kMissileClass, 99, 0, 0}}));
    // Class 0 stands for no choice, so even a valid count of 3 sends nothing.
    TheInterface().panelSelection[4] = 0;
    EXPECT_TRUE(Commands(Click(Button(0x1BA, 3, 0, 4))).empty());
}

TEST_F(ProductionFacilityActionsTest, FacilityAndCapitalNeedASelectedHex) {
    TheInterface().panelSelection[4] = kFactoryClass;
    HapObject* build = Button(0x359, 0, 0, 4);
    HapObject* capital = Button(0x28E);
    EXPECT_TRUE(Commands(Click(build)).empty());
    EXPECT_TRUE(Commands(Click(capital)).empty());
    Select(4, 6);
    // The same button that sent nothing before now sends, so the hex is read at the click and not
    // when the button is made. The last argument is a float passed as its raw bits.
    EXPECT_EQ(Commands(Click(build)), std::vector<Sent>{OnHex(CMD_BUILD_FACILITY, Packed(4, 6), kFactoryClass, kOneFloat)});
    EXPECT_EQ(Commands(Click(capital)), std::vector<Sent>{OnHex(CMD_MOVE_CAPITAL, Packed(4, 6))});
}

// The last argument is the reverse of the button's state: 1 from the raised slot 2 button, 0 from
// the pressed complex button. A slot of 7 is refused, not held to 6 as 0x135 does.
TEST_F(ProductionFacilityActionsTest, AStandDownOfTheComplexTakesTheSixSlotsAfterIt) {
    HapObject* slot2 = Button(0x2D7, 2);
    EXPECT_TRUE(Commands(Click(slot2)).empty()) << "no hex operand";
    Select(4, 6);
    const std::uint32_t at = Packed(4, 6);
    EXPECT_EQ(Commands(Click(slot2)), std::vector<Sent>{OnHex(CMD_STAND_DOWN_FACILITY, at, 2, 1)});
    std::vector<Sent> complex{OnHex(CMD_STAND_DOWN_FACILITY, at, 6, 0)};
    // The vectors compare in order, so slot 6 must go out first, followed by 0 to 5.
    for (std::uint32_t s = 0; s < 6; ++s) complex.push_back(OnHex(CMD_STAND_DOWN_FACILITY, at, s, 0));
    EXPECT_EQ(Commands(Click(Button(0x2D7, 6, 0, 0, true))), complex);
    EXPECT_TRUE(Commands(Click(Button(0x2D7, 7))).empty()) << "no such slot";
}

TEST_F(ProductionFacilityActionsTest, ASlotIsChosenAndItsFacilityPicked) {
    InterfaceState& ui = TheInterface();
    Unit* factory = AddFacilityUnit(40, kFactoryClass, 4, 6, 2);
    ui.pickedSlot = 3;
    Click(Button(0x240, 2));
    EXPECT_EQ(ui.pickedSlot, 3) << "no hex operand";
    Select(4, 6);
    // Cleared so that the factory found below can only come from this click.
    ui.pickedUnit = 0;
    Click(Button(0x240, 2));
    EXPECT_EQ(ui.pickedSlot, 2);
    EXPECT_EQ(ResolveUnitWord(ui.pickedUnit), factory);
    // An empty slot is chosen, the pick stays as it was.
    Click(Button(0x240, 5));
    EXPECT_EQ(ui.pickedSlot, 5);
    EXPECT_EQ(ResolveUnitWord(ui.pickedUnit), factory);
    // 0x135 chooses a slot (held to 0..6) and forgets the pick.
    Click(Button(0x135, 40));
    EXPECT_EQ(ui.pickedSlot, 6);
    EXPECT_EQ(ui.pickedUnit, 0u);
    EXPECT_EQ(ui.pickedClass, nullptr);
    Click(Button(0x135, -3));
    EXPECT_EQ(ui.pickedSlot, 0);
}

// The step starts from the selected hex and wraps: with two complexes, (4, 6) leads to (9, 9) and
// the next click leads back.
TEST_F(ProductionFacilityActionsTest, TheComplexButtonsStepToTheNextComplexOfTheClass) {
    AddFacilityUnit(40, kComplexClass, 4, 6, 6);
    AddFacilityUnit(41, kComplexClass, 9, 9, 6);
    HapObject* next = Button(0x25A, 1);
    Click(next);
    EXPECT_EQ(world().simulation.selectedHex.Packed(), 0u) << "no selected hex";
    Select(4, 6);
    Click(next);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(9, 9));
    Click(next);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(4, 6));
}

TEST_F(ProductionFacilityActionsTest, PlacementStartsWithTheButtonDownOrARowAndEndsWithout) {
    GameUi& ui = TheGameUi();
    Click(Button(0x2E4, kFactoryClass, 0, 0, true));
    EXPECT_EQ(ui.mapActionMode, kActionPlacement);
    EXPECT_EQ(TheMapEditorBrush().placementClass, std::uint32_t(kFactoryClass));
    // This button still carries the factory class but is not pressed, so the pressed state alone
    // decides between starting and cancelling.
    Click(Button(0x2E4, kFactoryClass));
    EXPECT_EQ(ui.mapActionMode, kActionNone);

    OBLISTBOX* list = List(0x328, {kComplexClass}, {}, kComplexClass, 6);
    Change(list);
    EXPECT_EQ(ui.mapActionMode, kActionPlacement);
    EXPECT_EQ(TheMapEditorBrush().placementClass, std::uint32_t(kComplexClass));
    EXPECT_EQ(TheInterface().panelSelection[6], kComplexClass);
    list->ClearSelection();
    Change(list);
    EXPECT_EQ(ui.mapActionMode, kActionNone);
    EXPECT_EQ(TheInterface().panelSelection[6], 0);
}

TEST_F(ProductionFacilityActionsTest, TheZoomBarAddsTheFourthPowerToTheClosestZoom) {
    MapView& view = TheMapView();
    // TearDown does not restore the view's limits or the shared zoom, so the test saves them and
    // puts them back at its end.
    const float savedMin = view.zoomMin, savedMax = view.zoomMax, savedZoom = MapView::Zoom();
    view.zoomMin = 0.5f;
    view.zoomMax = 10.0f;
    auto* bar = static_cast<OBSLIDEBAR*>(AddObject({.type = kHapTypeSlideBar, .action = 0x102}));
    // The integer field holds a float's bits; a plain 2 would be read as a number close to zero.
    bar->slideBar.imax = std::bit_cast<std::int32_t>(2.0f);
    bar->slideBar.expnum = 0.0f;
    bar->position = 0.75f;  // v = 1.5
    Change(bar);
    // 1.5 to the fourth power is 5.0625, and the closest zoom of 0.5 brings it to 5.5625, still
    // below the limit of 10.
    EXPECT_FLOAT_EQ(MapView::Zoom(), 0.5f + 5.0625f);
    bar->position = 1.0f;  // v = 2: 16.5, held at the farthest zoom
    Change(bar);
    EXPECT_FLOAT_EQ(MapView::Zoom(), 10.0f);
    view.zoomMin = savedMin;
    view.zoomMax = savedMax;
    MapView::zoom.store(savedZoom);
}

// The button's pressed state is the value, 1 or 0. It is stored as the default for the next marker
// each time, and also written to a marker standing on the selected hex.
TEST_F(ProductionFacilityActionsTest, ThePriorityGoesToTheNextMarkerAndTheOneAtTheSelectedHex) {
    auto marker = [&](int x, int y) {
        Hotspot* h = NewRecord<Hotspot>();
        h->hex = HexCoord(std::uint16_t(x), std::uint16_t(y));
        h->ownerSlot = 1;
        world().hotspotLists[1].PushBack(h);
        return h;
    };
    Hotspot* here = marker(4, 6);
    Hotspot* off = marker(0, 0);  // switched off
    HapObject* button = Button(0x297, 0, 0, 0, true);
    Click(button);
    EXPECT_EQ(TheInterface().hotspotDefaults[4], 1u) << "stored without a selected hex";
    // No selected hex packs to 0, just like this marker's hex, so comparing hexes alone would
    // match the two.
    EXPECT_EQ(off->settings[4], 0) << "a switched-off marker is no marker at (0, 0)";
    Select(4, 6);
    button->obState &= ~std::uint32_t(ObState::OBS_SELECTED);
    here->settings[4] = 7;
    Click(button);
    EXPECT_EQ(TheInterface().hotspotDefaults[4], 0u);
    EXPECT_EQ(here->settings[4], 0);
    // No marker stands at (5, 5), so only the default changes and the marker at (4, 6) keeps its
    // 0.
    Select(5, 5);
    button->obState |= ObState::OBS_SELECTED;
    Click(button);
    EXPECT_EQ(TheInterface().hotspotDefaults[4], 1u);
    EXPECT_EQ(here->settings[4], 0);
}

TEST_F(ProductionFacilityActionsTest, TheLinkSlotByteStepsWithWrapWhileTheHexHasNoBuiltLink) {
    Hex& hex = HexAtXY(4, 6);
    Select(4, 6);
    struct Case {
        std::uint8_t before;
        std::int32_t up;
        std::uint8_t after;
    };
    // The byte runs from 0 to 15: up from 15 gives 0, down from 0 gives 15. The brush takes the
    // new value as well.
    for (const Case& k : {Case{3, 1, 4}, Case{15, 1, 0}, Case{0, 0, 15}, Case{7, 0, 6}}) {
        hex.linkSlots[0] = k.before;
        Click(Button(0x2B1, k.up));
        EXPECT_EQ(hex.linkSlots[0], k.after) << int(k.before) << " " << k.up;
        EXPECT_EQ(TheMapEditorBrush().linkValue, k.after);
    }
    // 99 lies outside 0 to 15, so any write to the brush by a refused click would show.
    TheMapEditorBrush().linkValue = 99;
    hex.linkSlots[0] = 5;
    // Either of these bits alone is enough to block the step.
    for (std::uint8_t built : {0x01, 0x20}) {
        hex.linkStateConfirmed = built;
        Click(Button(0x2B1, 1));
        EXPECT_EQ(hex.linkSlots[0], 5);
        EXPECT_EQ(TheMapEditorBrush().linkValue, 99u);
    }
    // A network game has no map editing.
    hex.linkStateConfirmed = 0;
    // The link state was cleared just before, so only the network flag can stop this click. It
    // plays sound 20 and leaves the byte at 5.
    TheNetStage().multiplayerGame = 1;
    const EventRecord r = Click(Button(0x2B1, 1));
    EXPECT_EQ(r.sounds, std::vector<std::int32_t>{20});
    EXPECT_EQ(hex.linkSlots[0], 5);
}

}  // namespace
}  // namespace vt::test
