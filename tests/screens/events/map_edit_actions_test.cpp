// The map editor's tool panel (the brush's switches and lists) and hex panel (the selected hex's
// bytes, name, population, links, facilities and units), in the editor and in a single-player
// game, through the event frame.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "mapview/map_view.h"
#include "screens/actions/interface_actions.h"
#include "screens/game_ui.h"
#include "screens/map_editor_brush.h"
#include "shell/game_options.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"

namespace vt::test {
namespace {

// Every code of the two panels, by handler, as the game's tables must hold them.
constexpr std::int32_t kBrushClicks[] = {0x040, 0x042, 0x048, 0x049, 0x04A, 0x04B, 0x04C, 0x04E, 0x050, 0x054};
// These codes are looked up in the change table, not the click table. 0x038 belongs here although
// its test fires it from a plain box, since a box can raise a change as well as a list.
constexpr std::int32_t kBrushChanges[] = {0x017, 0x019, 0x038, 0x046, 0x047};
constexpr std::int32_t kHexClicks[] = {0x01C, 0x01E, 0x039, 0x03D, 0x055, 0x05A};
// 0x072 is fired from a slide bar, the other five from edit boxes.
constexpr std::int32_t kHexChanges[] = {0x01A, 0x041, 0x072, 0x083, 0x084, 0x085};

// Neither coordinate is zero, because position (0, 0) counts as no selected hex. The two also
// differ, so a handler that swapped x and y would reach another hex.
constexpr int kHexX = 5, kHexY = 7;

// Each test builds an object with the helpers below, fires a click or change on it and then reads
// the brush, the view or the World. The brush, the map view and the game mode are globals that
// outlive a test, so the fixture resets or restores them around each one.
class MapEditActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterBrushActions(Tables());
        RegisterHexEditActions(Tables());
        // The mode is read before it is overwritten so that TearDown can put it back. The editor
        // is the default here; a test of a running game switches the mode itself.
        mode_ = GameUiMode();
        SetGameUiMode(kGameUiMapEditor);
        TheMapEditorBrush() = MapEditorBrush{};
        view_[0] = TheMapView().placementClass;
        view_[1] = TheMapView().resourceOverlayField;
        // Terrains 0 to 11 exist, so list row 13, which stands for terrain 12, is the first one
        // refused.
        world().simulation.terrainCount = 12;
    }
    void TearDown() override {
        TheMapEditorBrush() = MapEditorBrush{};
        TheMapView().placementClass = view_[0];
        TheMapView().resourceOverlayField = view_[1];
        SetGameUiMode(mode_);
        EventHarness::TearDown();
    }

    Hex& Selected() { return HexAtXY(kHexX, kHexY); }
    // Sets both halves of a selection, the interface's pointer and the simulation's position. The
    // hex codes want both: with the pointer set but the position at (0, 0) they do nothing.
    void SelectHex() {
        TheInterface().selectedHex = &Selected();
        world().simulation.selectedHex = HexCoord(kHexX, kHexY);
    }
    // Population words lie row by row, so this hex's index is 7 * width + 5. The reference leads
    // straight into the World: tests write the starting figure through it and read the handler's
    // result from it.
    HexWord& Population() { return world().hexPopulation[kHexY * world().mapHeader.width + kHexX]; }

    // The state given here is the one the handler reads, so `on` means the button as it stands
    // after the click, not before it.
    HapObject* Toggle(std::int32_t code, bool on, std::int32_t udef = 0) {
        return AddObject({.type = kBoxType, .udef = udef, .action = code, .state = on ? ObState::OBS_SELECTED : 0u});
    }
    // A list of rows with these obUdefs, the row of `selected` chosen (none when it is not a row).
    OBLISTBOX* List(std::int32_t code, std::vector<std::int32_t> rows, std::int32_t selected) {
        // The rows' ids are what the handlers receive as the list's value. Passing a `selected`
        // that is not among `rows`, as the tests do with 0, is how they get a list with nothing
        // chosen.
        auto* list = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox, .action = code}));
        for (std::int32_t id : rows) list->AddTextRow("row", id, 0, 8, false, false, true, nullptr);
        list->SelectRowById(selected, false, false, false);
        return list;
    }
    OBSTRING* Entry(std::int32_t code, const char* text, std::int32_t udef = 0) {
        auto* entry = static_cast<OBSTRING*>(AddObject({.type = kHapTypeEdit, .udef = udef, .action = code}));
        entry->SetOwnedText(text);
        return entry;
    }
    // A slide bar whose value is `value` (position 1 of a linear curve up to it).
    OBSLIDEBAR* Slider(std::int32_t code, float value) {
        // The bar's maximum is an integer field holding the bits of a float, hence the bit_cast; a
        // plain conversion would give another number. With the exponent at 0 and the position at
        // 1, the bar's value is the maximum itself, so NaN and infinity can be sent too.
        auto* s = static_cast<OBSLIDEBAR*>(AddObject({.type = kHapTypeSlideBar, .action = code}));
        s->slideBar.imax = std::bit_cast<std::int32_t>(value);
        s->slideBar.expnum = 0.0f;
        s->position = 1.0f;
        return s;
    }
    // Three units of region 1 standing on the selected hex, each in its region's queue.
    std::vector<Unit*> ThreeUnits() {
        // Class 30 is set up before the units that use it. The units are queued as well as placed,
        // so that a test can tell a unit merely marked destroyed from one that has also left its
        // region's queue.
        AddMoverClass(30, 0, 1);
        std::vector<Unit*> units;
        for (std::uint32_t id = 1; id <= 3; ++id) {
            units.push_back(PlaceUnit(id, 30, kHexX, kHexY, 1));
            Enqueue(*units.back());
        }
        return units;
    }
    // The hex's owner region with the figures of a running game.
    Region& OwnerWithFigures(float distributed, float undistributed) {
        // The reference population is fixed at 50,000, the figure the tests subtract to see what
        // was booked. `distributed` is the part lying on the map's hexes, `undistributed` the part
        // that is shown on them by share.
        Region& r = *world().RegionAtSlot(1);
        Selected().ownerSlot = 1;
        r.refpopulation = 50000.0f;
        r.mapPopulation = distributed;
        r.population = undistributed;
        return r;
    }

    std::uint32_t mode_ = 0;
    // Holds the placement class first and the resource overlay field second, as they were before
    // the test.
    std::uint32_t view_[2] = {};
};

TEST_F(MapEditActionsTest, EveryCodeOfBothPanelsIsInTheGameTables) {
    // These are the game's own tables rather than the ones the fixture filled, so a family left
    // out of the game's registration fails here even though the other tests pass.
    const ActionTables& game = TheActionTables();
    for (std::int32_t code : kBrushClicks) EXPECT_NE(game.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kHexClicks) EXPECT_NE(game.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kBrushChanges) EXPECT_NE(game.change.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kHexChanges) EXPECT_NE(game.change.Find(code), nullptr) << std::hex << code;
    EXPECT_TRUE(ActionTablesAreSound(game, nullptr));
}

// ---- The brush ----

TEST_F(MapEditActionsTest, ToggleButtonsSetTheirFlagFromTheStateAfterTheClick) {
    struct Case {
        std::int32_t code;
        std::int32_t value;  // value operand (obUdef)
        bool on;
        std::uint32_t before, after;
    };
    // 0x042 serves two buttons: operand 1 selects the area bit and operand 0 the theatre bit, and
    // switching one off leaves the other set. Rows with other bits in `before` show that a handler
    // changes its own bit and not the whole word.
    const Case cases[] = {
        {0x040, 0, true, 0, kBrushFillRequest},
        {0x042, 1, true, 0, kBrushArea},
        {0x042, 0, true, 0, kBrushTheatre},
        {0x042, 1, false, kBrushArea | kBrushTheatre, kBrushTheatre},
        {0x048, 0, true, kBrushFieldAtLeastOne, 0},  // inverted: on clears
        {0x048, 0, false, 0, kBrushFieldAtLeastOne},
        {0x049, 0, true, 0, kBrushFieldRaise},
        {0x04A, 0, true, kBrushFieldRaise, 0},  // inverted
        {0x04A, 0, false, 0, kBrushFieldRaise},
        {0x04B, 0, true, kBrushActive, kBrushActive | kBrushTerrain},
        {0x04C, 0, false, kBrushLarge | kBrushOwner, kBrushOwner},
        {0x050, 0, true, 0, kBrushActive},
        {0x054, 0, true, 0, kBrushOwner},
    };
    for (const Case& k : cases) {
        TheMapEditorBrush().flags = k.before;
        const EventRecord r = Click(Toggle(k.code, k.on, k.value));
        EXPECT_EQ(TheMapEditorBrush().flags, k.after) << std::hex << k.code << " on " << k.on;
        EXPECT_TRUE(r.refreshed);
        // The brush belongs to the local interface, so a switch refreshes the screen but sends no
        // command.
        EXPECT_TRUE(r.posted.empty());
    }
    // Of the two buttons of one bit with opposite senses, the last clicked decides.
    HapObject* raise = Toggle(0x049, true);
    // Both buttons stay on throughout. 0x049 on sets the bit and 0x04A on clears it, so the order
    // of the clicks alone decides the outcome.
    HapObject* lower = Toggle(0x04A, true);
    Click(raise);
    Click(lower);
    EXPECT_EQ(TheMapEditorBrush().flags & kBrushFieldRaise, 0u);
    Click(raise);
    EXPECT_NE(TheMapEditorBrush().flags & kBrushFieldRaise, 0u);
}

TEST_F(MapEditActionsTest, TheResourceBrushSwitchShowsAndHidesTheResourcesOverlay) {
    constexpr std::uint32_t kResources = Options::OverlayFlag::ovshowresources;
    // The grid bit starts set beside the resources bit, to show that hiding the resources leaves
    // the other overlays alone.
    TheOptions().overlayFlags = kResources | Options::OverlayFlag::ovshowgrid;
    Click(Toggle(0x04E, false));
    EXPECT_EQ(TheOptions().overlayFlags, std::uint32_t(Options::OverlayFlag::ovshowgrid)) << "hidden whatever it was";
    Click(Toggle(0x04E, true));
    EXPECT_NE(TheMapEditorBrush().flags & kBrushField, 0u);
    EXPECT_NE(TheOptions().overlayFlags & kResources, 0u);
}

TEST_F(MapEditActionsTest, TerrainAndFieldListsTakeOnlyWhatTheMapHolds) {
    MapEditorBrush& brush = TheMapEditorBrush();
    // Brush and simulation both start at 4, a value that none of the lists below offers, so an
    // unwanted write would show.
    brush.terrainType = 4;
    world().simulation.editorTerrain = 4;
    Change(List(0x046, {1, 2, 3}, 0));  // no row chosen
    EXPECT_EQ(brush.terrainType, 4u);
    // Row ids are one above the terrain number: row 3 gives terrain 2, in the brush and in the
    // simulation's copy alike. Id 0 is thereby free to mean that nothing is chosen.
    Change(List(0x046, {1, 2, 3}, 3));
    EXPECT_EQ(brush.terrainType, 2u);
    EXPECT_EQ(world().simulation.editorTerrain, 2);
    Change(List(0x046, {13, 40}, 13));  // terrain 12: beyond the 12 loaded
    Change(List(0x046, {0}, 0));        // a row of terrain -1
    EXPECT_EQ(brush.terrainType, 2u);

    // The brush counts fields from 0 while the view's overlay field counts from 1, with 0 for
    // none. Row 3 therefore becomes 2 in the brush and stays 3 in the view.
    TheMapView().resourceOverlayField = 0;
    Change(List(0x047, {3}, 3));
    EXPECT_EQ(brush.resourceField, 2u);
    EXPECT_EQ(TheMapView().resourceOverlayField, 3u);
    Change(List(0x047, {9}, 9));  // there is no ninth field
    Change(List(0x047, {1}, 0));
    EXPECT_EQ(brush.resourceField, 2u);
    EXPECT_EQ(TheMapView().resourceOverlayField, 3u);
}

TEST_F(MapEditActionsTest, TheClassListSwitchesAPlacementUnderWayOnly) {
    AddFacilityClass(21);
    // Class ids stop below 40, which puts row 45 further down outside the table. Class 21 lies
    // inside it.
    world().simulation.unitClassCount = 40;
    MapEditorBrush& brush = TheMapEditorBrush();
    brush.placementClass = 9;
    // A zero class in the view means no placement is under way. The list then changes the brush
    // and leaves the view alone.
    TheMapView().placementClass = 0;
    Change(List(0x017, {21}, 0));  // no row
    EXPECT_EQ(brush.placementClass, 0u);
    EXPECT_EQ(TheMapView().placementClass, 0u);
    Change(List(0x017, {21}, 21));
    EXPECT_EQ(brush.placementClass, 21u);
    EXPECT_EQ(TheMapView().placementClass, 0u) << "no placement was under way";

    // Any class other than zero means a placement is under way, so the view now follows the list:
    // 9 becomes 21, and a list without a chosen row ends the placement.
    TheMapView().placementClass = 9;
    Change(List(0x017, {21}, 21));
    EXPECT_EQ(TheMapView().placementClass, 21u);
    Change(List(0x017, {}, 0));
    EXPECT_EQ(brush.placementClass, 0u);
    EXPECT_EQ(TheMapView().placementClass, 0u);
    Change(List(0x017, {45}, 45));  // a row beyond the class table places nothing
    EXPECT_EQ(brush.placementClass, 0u);

    // 0x038 starts and stops the placement itself. Selected, it copies the brush's class into the
    // view; not selected, it sets the view's class back to 0.
    brush.placementClass = 21;
    Change(AddObject({.type = kBoxType, .action = 0x038, .state = ObState::OBS_SELECTED}));
    EXPECT_EQ(TheMapView().placementClass, 21u);
    Change(AddObject({.type = kBoxType, .action = 0x038}));
    EXPECT_EQ(TheMapView().placementClass, 0u);
}

TEST_F(MapEditActionsTest, TheUnitListPicksOnlyALiveUnit) {
    Unit* unit = ThreeUnits()[0];
    // A unit travels through the interface as a word made by UnitInterfaceWord, not as its plain
    // id. That is why row 7 below clears the pick instead of looking up unit 7.
    const std::int32_t word = std::int32_t(UnitInterfaceWord(unit));
    Change(List(0x019, {word}, word));
    EXPECT_EQ(TheMapEditorBrush().pickedUnit, std::uint32_t(word));
    Change(List(0x019, {7}, 7));  // a plain number names no unit
    EXPECT_EQ(TheMapEditorBrush().pickedUnit, 0u);
}

// ---- The hex panel ----

TEST_F(MapEditActionsTest, ClearingAHexInTheEditorEmptiesItAndMarksItsUnits) {
    SelectHex();
    const std::vector<Unit*> units = ThreeUnits();
    Hex& hex = Selected();
    hex.linkSlots[0] = hex.linkSlots[1] = Hex::kLinkNewRoad;
    hex.SetName("Old Ford");
    Population().SetPopulation(5000);
    // Makes sure a name was really stored; otherwise the later check for 0 would pass without the
    // clearing having done anything.
    ASSERT_NE(hex.customName, 0);

    Click(AddObject({.type = kBoxType, .action = 0x01C}));
    EXPECT_EQ(FirstUnitOnHex(world(), hex), nullptr);
    EXPECT_EQ(hex.linkSlots[0], 0);
    EXPECT_EQ(hex.linkSlots[1], 0);
    EXPECT_EQ(hex.customName, 0);
    EXPECT_EQ(Population().population, 0);
    for (Unit* u : units) {
        EXPECT_TRUE(IsDestroyed(*u));
        // The editor's way of removing a unit: it leaves the hex's chain, counts as destroyed and
        // has its confirmed order flagged inactive, yet keeps its queue entry. In a running game,
        // as the next test shows, the queue entry goes too.
        EXPECT_NE(u->confirmedOrder.orderState & kOrderStateInactive, 0u);
        EXPECT_NE(QueueEntryOf(world(), *u), nullptr) << "the editor only marks its units";
    }
}

TEST_F(MapEditActionsTest, ClearingAHexInAGameDestroysItsUnitsThroughTheirOwner) {
    SetGameUiMode(kGameUiRunning);
    SelectHex();
    const std::vector<Unit*> units = ThreeUnits();
    Click(AddObject({.type = kBoxType, .action = 0x01C}));
    EXPECT_EQ(FirstUnitOnHex(world(), Selected()), nullptr);
    for (Unit* u : units) {
        EXPECT_TRUE(IsDestroyed(*u));
        EXPECT_EQ(QueueEntryOf(world(), *u), nullptr) << "out of its region's queue";
    }
}

TEST_F(MapEditActionsTest, HexCodesNeedTheirHexAndTheirOperands) {
    Hex& hex = Selected();
    hex.linkSlots[0] = hex.linkSlots[1] = Hex::kLinkNewRoad;
    AddFacilityClass(21);
    TheMapEditorBrush().placementClass = 21;
    // Taken before any facility is placed; the slot checks below compare against this count.
    const std::size_t units = world().units.Count();

    Click(AddObject({.type = kBoxType, .udef = 1, .action = 0x055}));  // no hex selected
    EXPECT_EQ(hex.linkSlots[1], Hex::kLinkNewRoad);
    SelectHex();
    // The interface's pointer still names the hex here. The zero position alone is enough to make
    // the click do nothing.
    world().simulation.selectedHex = HexCoord();  // the position is (0, 0)
    Click(AddObject({.type = kBoxType, .udef = 1, .action = 0x055}));
    EXPECT_EQ(hex.linkSlots[1], Hex::kLinkNewRoad);
    SelectHex();
    // A hex has two link slots, 0 and 1. Operand 2 must touch neither of them, and operand 1 below
    // clears its own slot and keeps the road in slot 0.
    Click(AddObject({.type = kBoxType, .udef = 2, .action = 0x055}));  // no slot 2
    EXPECT_EQ(hex.linkSlots[0], Hex::kLinkNewRoad);
    EXPECT_EQ(hex.linkSlots[1], Hex::kLinkNewRoad);
    Click(AddObject({.type = kBoxType, .udef = 1, .action = 0x055}));
    EXPECT_EQ(hex.linkSlots[0], Hex::kLinkNewRoad);
    EXPECT_EQ(hex.linkSlots[1], 0);

    for (std::int32_t slot : {-1, 7, 1000})
        Click(AddObject({.type = kBoxType, .udef = slot, .action = 0x039}));
    EXPECT_EQ(world().units.Count(), units) << "no facility slot outside 0..6";
    Unit* standing = AddFacilityUnit(50, 21, kHexX, kHexY, 2);
    // The brush records which unit stands in each facility slot. Entering the unit under slot 2 is
    // what makes that slot taken.
    TheMapEditorBrush().slotUnits[2] = UnitInterfaceWord(standing);
    Click(AddObject({.type = kBoxType, .udef = 2, .action = 0x039}));
    // The one extra unit is the facility added by the test; the click itself added none.
    EXPECT_EQ(world().units.Count(), units + 1) << "a taken slot gets nothing";

    // The picked unit is removed only from the hex it stands on.
    AddMoverClass(30, 0, 1);
    Unit* elsewhere = PlaceUnit(60, 30, 2, 2, 1);
    TheMapEditorBrush().pickedUnit = UnitInterfaceWord(elsewhere);
    Click(AddObject({.type = kBoxType, .action = 0x01E}));
    EXPECT_FALSE(IsDestroyed(*elsewhere));
    // The step flag is raised by a removal that took place, so a refused one leaves it clear.
    // After the second click, where the picked unit does stand on the hex, it is set.
    EXPECT_EQ(TheMapEditorBrush().flags & kBrushStepFacilityList, 0u);
    TheMapEditorBrush().pickedUnit = UnitInterfaceWord(standing);
    Click(AddObject({.type = kBoxType, .action = 0x01E}));
    EXPECT_TRUE(IsDestroyed(*standing));
    EXPECT_EQ(FirstUnitOnHex(world(), hex), nullptr);
    EXPECT_NE(TheMapEditorBrush().flags & kBrushStepFacilityList, 0u);
}

TEST_F(MapEditActionsTest, TypedBytesKeepTheOtherBitsAndGoIntoTheBrush) {
    SelectHex();
    Hex& hex = Selected();
    MapEditorBrush& brush = TheMapEditorBrush();
    // The area takes the low six bits and the theatre the low five of their bytes. The high bits
    // are filled here so that an edit overwriting the whole byte would be noticed.
    hex.theatreArea = 0xC0 | 5;
    hex.theatreByte = 0xE0 | 3;
    Change(Entry(0x041, "300", 1));
    // 300 is cut to a byte, 300 - 256 = 44, which fits the six bits; the top two stay, giving 0xC0
    // | 44. The brush receives the full byte, high bits included.
    EXPECT_EQ(hex.theatreArea, 0xC0 | 44);
    EXPECT_EQ(brush.areaValue, std::uint32_t(0xC0 | 44));
    EXPECT_EQ(hex.theatreByte, 0xE0 | 3);
    Change(Entry(0x041, "37", 0));
    // 37 is beyond five bits and leaves 37 - 32 = 5, while the top three bits of the byte stay.
    // Unlike the area, the brush gets the bare 5.
    EXPECT_EQ(hex.theatreByte, 0xE0 | 5);
    EXPECT_EQ(brush.theatreValue, 5u);

    // The three slot and block bytes are replaced whole, with a typed number cut to its low byte:
    // 258 becomes 2.
    Change(Entry(0x083, "258"));
    Change(Entry(0x084, "7"));
    Change(Entry(0x085, "3"));
    EXPECT_EQ(hex.ownerSlot, 2);
    EXPECT_EQ(hex.presenceBits, 7);
    EXPECT_EQ(hex.claimSlot, 3);
    EXPECT_EQ(brush.ownerValue, 2u);
    EXPECT_EQ(brush.blockValue, 7u);
    EXPECT_EQ(brush.claimValue, 3u);

    Change(Entry(0x01A, "Harbour Gate"));
    char name[32];
    ASSERT_TRUE(hex.CopyName(name, sizeof name));
    EXPECT_STREQ(name, "Harbour Gate");
    // An empty entry removes the custom name instead of storing an empty one.
    Change(Entry(0x01A, ""));
    EXPECT_EQ(hex.customName, 0);
    // An object that is no edit box changes nothing.
    Change(AddObject({.type = kBoxType, .action = 0x083}));
    EXPECT_EQ(hex.ownerSlot, 2);
}

TEST_F(MapEditActionsTest, PopulationEditInAGameBooksTheChangeIntoTheOwner) {
    SetGameUiMode(kGameUiRunning);
    SelectHex();
    struct Case {
        const char* what;
        float undistributed, target;
        std::uint16_t stored;
        float refChange, distributed, undistributedAfter;
    };
    // The change is the target less the shown figure. First row: 550 - 1100 = -550, so 1000 - 550
    // = 450 remain, which the word keeps as 448, and the distributed total falls to 9450. Second
    // row: -1100 takes the hex's 1000 off the distributed total, and the missing 100 come out of
    // the undistributed, leaving 900. Third row: the shown figure equals the stored one, so the
    // change is +1000.
    const Case cases[] = {
        {"a target below the shown 1,100", 1000.0f, 550.0f, 448, -550.0f, 9450.0f, 1000.0f},
        {"a target far below: the shortfall leaves the undistributed", 1000.0f, 0.0f, 0, -1100.0f, 9000.0f, 900.0f},
        {"no undistributed change: shown is stored", 0.0f, 2000.0f, 2000, 1000.0f, 11000.0f, 0.0f},
    };
    for (const Case& k : cases) {
        // The figures are set afresh in each round, because the edit before has already changed
        // the region.
        Region& owner = OwnerWithFigures(10000.0f, k.undistributed);
        Population().SetPopulation(1000);
        if (k.undistributed == 1000.0f) {
            // The shown figure adds the hex's share of the undistributed people: 1000 + 1000 *
            // 1000 / 10000 = 1100. With false as the second argument the stored 1000 comes back
            // alone.
            EXPECT_DOUBLE_EQ(ShownHexPopulation(Selected(), true), 1100.0);
        }
        EXPECT_DOUBLE_EQ(ShownHexPopulation(Selected(), false), 1000.0);
        Change(Slider(0x072, k.target));
        EXPECT_EQ(Population().population, k.stored) << k.what;
        EXPECT_FLOAT_EQ(owner.refpopulation - 50000.0f, k.refChange) << k.what;
        EXPECT_FLOAT_EQ(owner.mapPopulation, k.distributed) << k.what;
        EXPECT_FLOAT_EQ(owner.population, k.undistributedAfter) << k.what;
    }
}

TEST_F(MapEditActionsTest, PopulationEditInTheEditorStoresTheTargetWithinTheWord) {
    SelectHex();
    Region& owner = OwnerWithFigures(10000.0f, 1000.0f);
    // A finite target too large for the word gives its highest value, but infinity gives 0, as NaN
    // and negative numbers do. 70,000 does not fit sixteen bits as a plain count, so the expected
    // word comes from the population encoding.
    const struct {
        float target;
        std::uint16_t stored;
    } cases[] = {
        {3e8f, 0xFFFF},  // beyond the largest word
        {-5.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {70000.0f, HexWord::EncodePopulation(70000)},
    };
    for (const auto& k : cases) {
        // Starts each round from a figure other than 0, so that a stored 0 can come only from the
        // edit.
        Population().SetPopulation(1000);
        Change(Slider(0x072, k.target));
        EXPECT_EQ(Population().population, k.stored) << k.target;
    }
    EXPECT_FLOAT_EQ(owner.refpopulation, 50000.0f) << "the editor books nothing";
}

TEST_F(MapEditActionsTest, TheatresFromHomeTheatresTakeTheLaterRegion) {
    Region& first = *world().RegionAtSlot(1);  // id 101, index 1
    first.blocknum = 7;
    first.theatrehome = 4;
    // The owner is matched by id modulo 100 together with the block number. 101 and 201 both leave
    // 1 and share block 7, so both fit hexes of slot 1, and the later region's home theatre 9 wins
    // over 4.
    Region* later = AddRegion(201, 4);  // id 201: the same id modulo 100, a later index
    later->blocknum = 7;
    later->theatrehome = 9;
    Region& other = *world().RegionAtSlot(2);  // id 102
    other.blocknum = 7;
    other.theatrehome = 12;

    Hex& matched = HexAtXY(1, 1);
    matched.ownerSlot = 1;
    matched.presenceBits = 7;
    Hex& second = HexAtXY(2, 1);
    second.ownerSlot = 2;
    second.presenceBits = 7;
    Hex& noBlock = HexAtXY(3, 1);
    noBlock.ownerSlot = 1;
    // This hex has an owner but no block set. Its theatre byte begins at a value that is no
    // region's home theatre, so any write would show.
    noBlock.theatreByte = 0x21;
    Hex& otherBlock = HexAtXY(4, 1);
    otherBlock.ownerSlot = 1;
    // Block 8 belongs to none of the three regions, so the owner's match alone must not be enough.
    otherBlock.presenceBits = 8;
    otherBlock.theatreByte = 0x22;

    SetGameUiMode(kGameUiRunning);
    // The same click is sent first in a running game, where it must leave the hexes untouched, and
    // then in the editor.
    Click(AddObject({.type = kBoxType, .action = 0x03D}));
    EXPECT_EQ(matched.theatreByte, 0) << "the editor's code only";
    SetGameUiMode(kGameUiMapEditor);
    Click(AddObject({.type = kBoxType, .action = 0x03D}));
    EXPECT_EQ(matched.theatreByte, 9);
    EXPECT_EQ(second.theatreByte, 12);
    EXPECT_EQ(noBlock.theatreByte, 0x21);
    EXPECT_EQ(otherBlock.theatreByte, 0x22);
}

}  // namespace
}  // namespace vt::test
