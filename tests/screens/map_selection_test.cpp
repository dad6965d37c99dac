// The map's side of the selection: the hex under a point of the selection rectangle, the selection
// summary, and the commands that send the selected units to a hex (formation, speed matching,
// cancelling, the changed order settings). Commands are read back from the world's queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "sim/game_command.h"
#include "support/finish_load_support.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex_geometry.h"
#include "world/game_setup.h"
#include "world/world.h"
#include "map_selection_fixture.h"

namespace vt::test {
namespace {

// ---- The hex under a point ----

// The cells are 18 map units wide and 11 high; the west six units of a cell are split by a
// slanted edge of slope 6 / 11, whose side depends on the parity of the half row.
TEST(MapSelectionHexTest, PointsGiveTheHexOfTheCellRule) {
    struct Case {
        float x, y;
        bool wraps;
        HexCoord hex;
    };
    const Case cases[] = {
        {25.0f, 12.0f, false, {1, 0}},   // inside column 1, east of the slant
        {39.0f, 16.0f, false, {1, 0}},   // even half row: 3 / (11 - 5) = 0.5 lies west of the edge
        {40.0f, 16.0f, false, {2, 1}},   // 4 / 6 lies east of it
        {38.0f, 26.0f, false, {1, 1}},   // odd half row: 2 / 4 lies west of the edge
        {39.0f, 26.0f, false, {2, 1}},   // 3 / 4 lies east of it
        {38.6f, 25.6f, false, {2, 1}},   // rounded to (39, 26) first
        {37.0f, 11.0f, false, {1, 0}},   // even half row, first line of the cell: always west
        {37.0f, 22.0f, false, {2, 1}},   // odd half row, first line: never
        {-3.0f, 5.0f, false, {0, 0}},    // west of column 0: off the map
        {-3.0f, 5.0f, true, {39, 0}},    // ... and across the seam on a wrapping map
        {747.0f, 16.0f, false, {0, 0}},  // column 41 of a 40-column map
        {747.0f, 16.0f, true, {1, 0}},
        {20.0f, 450.0f, true, {0, 0}},   // row 20 of 20 rows: off even when wrapping
    };
    for (const Case& c : cases) {
        const HexMapShape map{40, 20, c.wraps};
        const HexCoord got = HexOnMapAtPoint(map, c.x, c.y);
        EXPECT_EQ(got, c.hex) << c.x << "," << c.y << (c.wraps ? " wrapping" : "") << " gave " << got.x << ","
                              << got.y;
    }
}

TEST(MapSelectionHexTest, TheRectangleCornersAreTopLeftAndBottomRightWhicheverWayItWasDrawn) {
    const HexMapShape map{40, 20, false};
    MapView& view = TheMapView();
    const float saved[4] = {view.rectStartX, view.rectStartY, view.rectWidth, view.rectHeight};
    struct Case {
        float x, y, w, h;
    };
    // The same rectangle from (39, 16) to (40, 26), drawn from each of its corners.
    for (const Case& c : {Case{39, 16, 1, 10}, Case{40, 26, -1, -10}, Case{40, 16, -1, 10}, Case{39, 26, 1, -10}}) {
        view.rectStartX = c.x;
        view.rectStartY = c.y;
        view.rectWidth = c.w;
        view.rectHeight = c.h;
        HexCoord first, second;
        GetDragRectangleHexes(view, map, first, second);
        EXPECT_EQ(first, HexCoord(1, 0)) << c.x << "," << c.y;
        EXPECT_EQ(second, HexCoord(2, 1)) << c.x << "," << c.y;
    }
    view.rectStartX = saved[0];
    view.rectStartY = saved[1];
    view.rectWidth = saved[2];
    view.rectHeight = saved[3];
}

// ---- SummarizeSelection ----

TEST_F(MapSelectionTest, TheSummaryWeighsStrengthAndAveragesTheFillsOfLiveUnits) {
    UnitClass& infantry = world().unitClasses[kInfantry];
    infantry.personnel = 10;
    infantry.missileSupplies = 2.0f;  // supplies per strength point
    infantry.missileFuel = 4.0f;      // fuel per strength point
    Unit* a = NewUnit(1, kInfantry, 5, 5, 1, 3.0f);
    a->supply = 3.0f;  // of 6
    a->fuel = 6.0f;    // of 12
    // No supply or fuel room at all: both read as full.
    Unit* b = NewUnit(2, kTank, 6, 5, 1, 2.0f);
    Unit* dead = NewUnit(3, kFighter, 6, 5, 1, 5.0f);
    dead->unitFlags |= kUnitDestroyed;
    Select({a, b, dead});

    InterfaceState& s = TheInterface();
    s.SummarizeSelection(&s.selectedUnits);
    EXPECT_FLOAT_EQ(s.weightedStrength, 30.0f);
    EXPECT_FLOAT_EQ(s.totalStrength, 5.0f);
    EXPECT_FLOAT_EQ(s.supplyFillSum, 1.5f);
    EXPECT_FLOAT_EQ(s.stockFillSum, 1.5f);
    EXPECT_FLOAT_EQ(s.readiness, 0.75f);
    EXPECT_EQ(s.commonClass, InterfaceState::kSummaryMixed);
    EXPECT_EQ(s.commonClassKind, 1);  // both kind 1; the destroyed fighter does not count
    EXPECT_EQ(s.commonMovementType, 0);

    s.SummarizeSelection(nullptr);
    EXPECT_EQ(s.totalStrength, 0.0f);
    EXPECT_EQ(s.readiness, 0.0f);
    EXPECT_EQ(s.commonClass, InterfaceState::kSummaryUnset);
    EXPECT_EQ(s.commonMovementType, InterfaceState::kSummaryUnset);
}

// An order that keeps the selection changes the units' missions: the summary taken at each refresh
// shows the mission they have now, not the one of the moment they were selected.
TEST_F(MapSelectionTest, TheSummaryTakesTheUnitsMissionAsItIsNow) {
    Unit* a = NewUnit(1, kInfantry, 5, 5, 1, 3.0f);
    Unit* b = NewUnit(2, kInfantry, 6, 5, 1, 3.0f);
    a->pendingOrder.missionWord = 46;
    b->pendingOrder.missionWord = 46;
    Select({a, b});
    InterfaceState& s = TheInterface();
    s.SummarizeSelectionOrders(s.selectedUnits);
    EXPECT_EQ(s.orderValues[0], 46);

    a->pendingOrder.missionWord = 39;
    b->pendingOrder.missionWord = 39;
    s.SummarizeSelection(&s.selectedUnits);
    EXPECT_EQ(s.orderValues[0], 39);
    b->pendingOrder.missionWord = 40;
    s.SummarizeSelection(&s.selectedUnits);
    EXPECT_EQ(s.orderValues[0], InterfaceState::kSummaryMixed);
}

// ---- OrderSelectionToHex ----

TEST_F(MapSelectionTest, AFormationKeepsEachUnitsOffsetAndAircraftGoToTheClickedHex) {
    Unit* lead = NewUnit(1, kInfantry, 5, 5);
    Unit* flank = NewUnit(2, kTank, 7, 6);
    Unit* plane = NewUnit(3, kFighter, 9, 9);
    Select({lead, flank, plane});
    TheInterface().OrderSelectionToHex(kMove, At(10, 8), 1, 0, 0, 0);
    EXPECT_EQ(Commands(), (std::vector<Posted>{Mission(1, At(10, 8), kMove), Mission(2, At(12, 9), kMove),
                                               Mission(3, At(10, 8), kMove)}));

    ClearCommandList(world().commandQueue);
    TheInterface().OrderSelectionToHex(kMove, At(10, 8), 0, 0, 0, 0);
    EXPECT_EQ(Commands(), (std::vector<Posted>{Mission(1, At(10, 8), kMove), Mission(2, At(10, 8), kMove),
                                               Mission(3, At(10, 8), kMove)}));
}

TEST_F(MapSelectionTest, AFormationPlaceOffTheMapWrapsOrFallsBackToTheClickedHex) {
    struct Case {
        bool wraps;
        int x, y;            // the second unit; the first stands on (5, 5)
        int clickX, clickY;
        std::uint32_t destination;
    };
    const Case cases[] = {
        {false, 38, 5, 10, 5, At(10, 5)},  // 43 is off a 40-column map
        {true, 38, 5, 10, 5, At(3, 5)},    // across the seam
        {true, 8, 5, 0, 5, At(3, 5)},      // west of column 0
        {true, 5, 17, 10, 8, At(10, 8)},   // row 20 of 20: rows never wrap
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        world().mapHeader.flags = c.wraps ? std::uint32_t(kMapWrapsEastWest) : 0u;
        Unit* lead = NewUnit(id++, kInfantry, 5, 5);
        Unit* other = NewUnit(id++, kTank, c.x, c.y);
        Select({lead, other});
        TheInterface().OrderSelectionToHex(kMove, At(c.clickX, c.clickY), 1, 0, 0, 0);
        const std::vector<Posted> got = Commands();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1], Mission(other->unitId, c.destination, kMove)) << "unit at " << c.x << "," << c.y;
        ClearCommandList(world().commandQueue);
    }
}

TEST_F(MapSelectionTest, MatchedSpeedsAndTargetsGoWithTheMission) {
    Unit* slow = NewUnit(1, kInfantry, 5, 5);
    Unit* fast = NewUnit(2, kTank, 5, 5);
    Unit* foe = NewUnit(7, kInfantry, 6, 5, 3);
    Select({slow, fast});
    TheInterface().OrderSelectionToHex(kAttack, At(6, 5), 0, UnitInterfaceWord(foe), 0, 20);
    EXPECT_EQ(Commands(), (std::vector<Posted>{Mission(1, At(6, 5), kAttack, 7), OfUnit(CMD_SET_UNIT_SPEED, 1, 100),
                                               Mission(2, At(6, 5), kAttack, 7), OfUnit(CMD_SET_UNIT_SPEED, 2, 50)}));
}

TEST_F(MapSelectionTest, CancellingPostsNoMissionAndSendsActiveFreeAircraftHome) {
    Unit* soldier = NewUnit(1, kInfantry, 5, 5);
    Unit* plane = NewUnit(2, kFighter, 5, 5);
    Unit* parked = NewUnit(3, kFighter, 5, 5);
    parked->pendingOrder.orderState |= kOrderStateInactive;
    Select({soldier, plane, parked});
    TheInterface().OrderSelectionToHex(250, At(8, 8), 0, 0, 0, 20);
    EXPECT_EQ(Commands(),
              (std::vector<Posted>{OfUnit(CMD_CANCEL_UNIT_ORDERS, 1), OfUnit(CMD_CANCEL_UNIT_ORDERS, 2),
                                   OfUnit(CMD_ADD_UNIT_ORDER_BITS, 2, 2, 0), OfUnit(CMD_CANCEL_UNIT_ORDERS, 3)}));
}

TEST_F(MapSelectionTest, ChangedSettingsGoFirstAndAnOrderOutsideTheTablePostsNoMission) {
    Unit* unit = NewUnit(1, kInfantry, 5, 5);
    Select({unit});
    InterfaceState& s = TheInterface();
    for (int i = 0; i < InterfaceState::kOrderOptions; ++i) s.orderOptions[i] = InterfaceState::kSummaryMixed;
    s.orderOptions[2] = 3;  // differs
    s.orderOptions[4] = 0;  // the unit's own value already
    s.orderFlags = 0x04;
    s.orderFlagsChanged = 0x14;  // 0x10 off, 0x04 on
    s.targetCategories = 0x40 | 0x04;
    s.targetCategoriesChanged = 0x40 | 0x04;

    struct Case {
        std::int32_t order;
        std::int32_t resetSpeed;
        bool mission;
    };
    for (const Case& c : {Case{kMove, 0, true}, Case{0, 0, false}, Case{300, 0, false}, Case{5, 0, false},
                          Case{kMove, 1, false}}) {
        // Posting applies the commands to the unit's pending order: each case starts afresh.
        unit->pendingOrder.optionBits = 0x10;
        unit->pendingOrder.targetCategories = 0x03;
        unit->pendingOrder.options = 0;
        unit->pendingOrder.SetOption(2, 1);
        s.ordersChanged = 1;
        TheInterface().OrderSelectionToHex(c.order, At(6, 6), 0, 0, c.resetSpeed, 0);
        std::vector<Posted> expected = {OfUnit(CMD_SET_UNIT_OPTION_WORD, 1, 0x04),
                                        OfUnit(CMD_SET_UNIT_TARGET_CATEGORIES, 1, 0x47),
                                        OfUnit(CMD_SET_UNIT_OPTION, 1, 2, 3)};
        if (c.mission) expected.push_back(Mission(1, At(6, 6), kMove));
        if (c.resetSpeed) expected.push_back(OfUnit(CMD_RESET_UNIT_SPEED, 1));
        EXPECT_EQ(Commands(), expected) << "order " << c.order << " reset " << c.resetSpeed;
        ClearCommandList(world().commandQueue);
    }
}

// ---- SelectUnitsAtHex ----


TEST_F(MapSelectionTest, AClickPicksOnlyTheOwnSeenUnitsAndCtrlAddsThem) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    TheOptions().panelFlags |= Options::PanelFlag::bautoselstack;
    OnHex(1, kInfantry, 6, 5);
    OnHex(2, kFighter, 6, 5);
    Unit* foe = OnHex(3, kInfantry, 6, 5, 3);
    foe->spottedBy.Add(1);
    OnHex(4, kInfantry, 6, 5, 3);  // hidden
    Unit* missile = OnHex(5, kInfantry, 6, 5);
    missile->unitFlags |= kUnitMissile;
    missile->pendingOrder.orderState |= kOrderStateInactive;  // a missile in stock
    Unit* reserve = OnHex(6, kTank, 6, 5);
    reserve->pendingOrder.orderState |= kOrderStateInactive;
    OnHex(7, kTank, 8, 5);

    ClickHex(6, 5);
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{2, 1}));  // aircraft sort first
    world().simulation.selectedHex = HexCoord();
    TheInterface().SelectUnitsAtHex();  // no hex selected: the selection stays
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{2, 1}));
    services.ctrl = true;
    ClickHex(8, 5);
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{2, 1, 7}));
    services.ctrl = false;
    ClickHex(8, 5);
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{7}));
}

TEST_F(MapSelectionTest, WithoutAutomaticSelectionAStackOpensItsListAndALoneUnitMayBeTakenAtOnce) {
    OnHex(1, kInfantry, 6, 5);
    OnHex(2, kTank, 6, 5);
    OnHex(3, kTank, 9, 5);
    TheOptions().panelFlags &= ~(Options::PanelFlag::bautoselstack | Options::PanelFlag::bautoselsingle);
    ClickHex(6, 5);
    EXPECT_EQ(services.calls, std::vector<std::string>{"POPUPMENUMAPU 0"});
    EXPECT_TRUE(TheInterface().selectedUnits.IsEmpty());
    EXPECT_EQ(Ids(TheInterface().selectionCandidates), (IdList{1, 2}));
    services.shift = true;  // SHIFT takes the stack
    ClickHex(6, 5);
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{1, 2}));
    services.shift = false;
    TheOptions().panelFlags |= Options::PanelFlag::bautoselsingle;
    ClickHex(9, 5);
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{3}));
}

TEST_F(MapSelectionTest, ARubberBandAcrossTheSeamPicksBothSidesOnlyOnAWrappingMap) {
    TheOptions().panelFlags |= Options::PanelFlag::bautoselstack;
    OnHex(1, kInfantry, 39, 2);
    OnHex(2, kInfantry, 0, 2);
    OnHex(3, kFighter, 1, 2);
    OnHex(4, kInfantry, 5, 2);
    MapView& view = TheMapView();
    view.rectSelecting = 1;
    view.rectStartX = 711.0f;  // column 39, row 2
    view.rectStartY = 49.0f;
    view.rectWidth = 36.0f;    // to column 41: column 1 across the seam
    view.rectHeight = 0.0f;
    for (bool wraps : {false, true}) {
        world().mapHeader.flags = wraps ? std::uint32_t(kMapWrapsEastWest) : 0u;
        ClickHex(39, 2);
        // Kept in key order: the aircraft, then the army west to east across the seam.
        EXPECT_EQ(Ids(TheInterface().selectedUnits), wraps ? (IdList{3, 1, 2}) : IdList{}) << (wraps ? "wrapping" : "flat");
    }
}

TEST_F(MapSelectionTest, TheTargetListTakesTheSeenUnitsOfEveryOwner) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    OnHex(1, kInfantry, 6, 5);
    Unit* foe = OnHex(2, kTank, 6, 5, 3);
    foe->spottedBy.Add(1);
    OnHex(3, kTank, 6, 5, 3);  // hidden
    world().simulation.selectedHex = HexCoord(6, 5);
    TheInterface().hoveredHex = &HexAtXY(6, 5);
    TheInterface().targetList.FreeAll();
    TheInterface().PickUnitsAtHoveredHex();
    EXPECT_EQ(Ids(TheInterface().targetList), (IdList{1, 2}));
    TheInterface().targetList.FreeAll();
}

// ---- OrderSelectionAtHoveredHex ----

TEST_F(MapSelectionTest, TheDefaultOrderFollowsTheVisibleEnemiesOnTheHex) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    world().simulation.selectedHex = HexCoord(6, 5);
    Unit* mine = NewUnit(1, kInfantry, 5, 5);
    const std::uint32_t hex = At(6, 5);
    const std::string order1 = "order 1 hex " + std::to_string(hex) + " formation 1 target 0 reset 0 speed 0";
    auto rightClick = [&] {
        services.calls.clear();
        Select({mine});
        TheInterface().OrderSelectionAtHoveredHex(-1, hex);
        EXPECT_TRUE(TheInterface().selectedUnits.IsEmpty());
        return services.calls;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(rightClick(), Calls{order1});  // an empty hex
    // A seen enemy complex is no unit to attack: the default order moves there (an order that
    // acts on complexes takes it as a candidate of its own).
    Unit* works = PlaceUnit(19, kInfantry, 6, 5, 3);
    works->unitFlags |= kUnitFacility;
    works->facilitySlot = kComplexSlot;
    works->spottedBy.Add(1);
    EXPECT_EQ(rightClick(), Calls{order1});
    Unit* hidden = PlaceUnit(20, kInfantry, 6, 5, 3);
    EXPECT_EQ(rightClick(), Calls{order1});  // unseen under fog of war
    Unit* foe = PlaceUnit(21, kInfantry, 6, 5, 3);
    foe->spottedBy.Add(1);
    EXPECT_EQ(rightClick(), Calls{"order 9 hex " + std::to_string(hex) + " formation 1 target " +
                                  std::to_string(UnitInterfaceWord(foe)) + " reset 0 speed 0"});
    hidden->spottedBy.Add(1);
    EXPECT_EQ(rightClick(), Calls{"order 11 hex " + std::to_string(hex) + " formation 1 target 0 reset 0 speed 0"});
}

TEST_F(MapSelectionTest, OrderZeroDropsTheSelectionAndTheOrderLineOnlyArmsItself) {
    Unit* mine = NewUnit(1, kInfantry, 5, 5);
    Select({mine});
    TheInterface().OrderSelectionAtHoveredHex(251, At(6, 5));
    EXPECT_EQ(TheGameUi().targetOrderPending, 1u);
    EXPECT_FALSE(TheInterface().selectedUnits.IsEmpty());
    TheInterface().OrderSelectionAtHoveredHex(0, At(6, 5));
    EXPECT_TRUE(TheInterface().selectedUnits.IsEmpty());
    TheInterface().OrderSelectionAtHoveredHex(1, At(6, 5));  // nothing selected
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(MapSelectionTest, AnOrderThatTakesATargetAsksForItWhenTheHexOffersSeveral) {
    constexpr std::int32_t kPatrol = 5, kEscort = 6, kStrike = 7, kUnnamed = 8;
    for (std::int32_t order : {kPatrol, kEscort, kStrike}) StrSet(world().orderRows[order].name, "Order");
    world().orderRows[kEscort].flags20 = 0x80000000u;  // not against enemies: units 3 = 0
    world().orderRows[kStrike].flags20 = 0x80000000u;
    world().orderRows[kStrike].bytes28[8 + 3] = 1;  // against units at war
    world().orderRows[kUnnamed].flags20 = 0x80000000u;
    world().simulation.selectedHex = HexCoord(6, 5);
    Unit* mine = NewUnit(1, kInfantry, 5, 5);
    const std::uint32_t hex = At(6, 5);
    auto rightClick = [&](std::int32_t order) {
        services.calls.clear();
        Select({mine});
        TheInterface().OrderSelectionAtHoveredHex(order, hex);
        return services.calls;
    };
    auto sent = [&](std::int32_t order, std::uint32_t target) {
        return "order " + std::to_string(order) + " hex " + std::to_string(hex) + " formation 1 target " +
               std::to_string(target) + " reset 0 speed 0";
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(rightClick(kEscort), Calls{sent(kMove, 0)});  // nobody else there: a plain move
    EXPECT_EQ(rightClick(kStrike), Calls{sent(kStrike, 0)});
    EXPECT_EQ(rightClick(kUnnamed), Calls{});               // no such order
    EXPECT_EQ(rightClick(300), Calls{});
    PlaceUnit(30, kInfantry, 6, 5, 1);                       // a unit of our own
    EXPECT_EQ(rightClick(kPatrol), Calls{sent(kPatrol, 0)});
    EXPECT_EQ(rightClick(kEscort), Calls{"POPUPMENUMAPT 6"});
    Unit* foe = PlaceUnit(31, kInfantry, 6, 5, 3);
    EXPECT_EQ(rightClick(kStrike), Calls{sent(kStrike, UnitInterfaceWord(foe))});
    PlaceUnit(32, kInfantry, 6, 5, 3);
    EXPECT_EQ(rightClick(kStrike), Calls{"POPUPMENUMAPT 7"});
    EXPECT_FALSE(TheInterface().selectedUnits.IsEmpty());  // the pop-up completes the order
}

TEST_F(MapSelectionTest, ShiftAndItsOptionDecideTheFormationAndItsSpeed) {
    Unit* slow = NewUnit(1, kInfantry, 5, 5);
    Unit* fast = NewUnit(2, kTank, 5, 5);
    struct Case {
        bool shift, inverted, speed;
        std::uint32_t hex;
        std::string formationAndSpeed;
    };
    const Case cases[] = {
        {false, false, false, At(8, 8), "formation 1 target 0 reset 0 speed 0"},
        {true, false, true, At(8, 8), "formation 0 target 0 reset 0 speed 0"},
        {true, true, true, At(8, 8), "formation 1 target 0 reset 0 speed 20"},
        {false, true, false, At(8, 8), "formation 0 target 0 reset 0 speed 0"},
        {false, false, true, 0, "formation 0 target 0 reset 0 speed 0"},  // no hex: no formation
    };
    for (const Case& c : cases) {
        services.calls.clear();
        services.shift = c.shift;
        std::uint32_t& flags = TheOptions().miscFlags;
        flags &= ~(Options::MiscFlag::bformationmoveshift | Options::MiscFlag::bformationmovespeed);
        if (c.inverted) flags |= Options::MiscFlag::bformationmoveshift;
        if (c.speed) flags |= Options::MiscFlag::bformationmovespeed;
        Select({slow, fast});
        TheInterface().OrderSelectionAtHoveredHex(-1, c.hex);
        ASSERT_EQ(services.calls.size(), 1u);
        EXPECT_EQ(services.calls[0], "order 1 hex " + std::to_string(c.hex) + " " + c.formationAndSpeed)
            << "shift " << c.shift << " inverted " << c.inverted << " speed " << c.speed;
    }
}

}  // namespace
}  // namespace vt::test
