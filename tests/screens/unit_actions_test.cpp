// The unit filter of the lists, single units added to the selection, the map centred on a unit,
// the unit groups, the list box buttons' unit actions, the facilities of an area and the pop-up
// lists' layout. Commands are read back from the world's queue.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "screens/popup_lists.h"
#include "screens/unit_actions.h"
#include "screens/unit_group.h"
#include "units/facility_list_state.h"
#include "map_selection_fixture.h"

namespace vt::test {
namespace {

constexpr int kMissileClass = 25;
constexpr int kComplexClass = 28;

// Fixture for the actions on units picked from lists. On top of the map selection world it adds a
// missile class and a complex class, and gives each test an empty list box that Row() fills.
class UnitActionsTest : public MapSelectionTest {
protected:
    // The base set-up comes first, because the classes added and changed below live in the world
    // it prepares.
    void SetUp() override {
        MapSelectionTest::SetUp();
        UnitClass& missile = AddClass(kMissileClass, 9, 0);
        missile.classFlags |= UnitClass::ClassFlag::missile;
        // Bit 0 stands for category 0 here: the filter cases find the stocked missile with
        // category 0 and miss it with category 2.
        missile.carrierMask = 0x1;  // carried by army launchers
        AddFacilityClass(kComplexClass);
        for (int id : {kInfantry, kTank}) {
            world().unitClasses[id].group = 1;
            world().unitClasses[id].attackValues[0] = 3;
        }
        list_.Build(100, 200);
    }
    // Undoes the set-up in reverse: the rows go while the world still exists, and the interface
    // mode returns to the menus because a test may have set it to running, which would otherwise
    // carry over to the next test.
    void TearDown() override {
        list_.Clear(false);
        SetGameUiMode(kGameUiMenus);
        MapSelectionTest::TearDown();
    }
    // A row of the list for the unit, on or off.
    void Row(const Unit* unit, bool on) {
        // The row is allocated on the heap and marked dynamic. The tests keep no pointer to it and
        // do not delete it, so its release is left to the list.
        auto* row = new OBBOX;
        row->runFlags |= RunFlag::dynamic;
        row->obRect = Rect{0, 0, 100, 20};
        // The row's value is the unit's interface word. That is how a list action gets from a row
        // back to its unit, and how a test can tell which row is selected (obUdef).
        list_.InsertRow(row, std::int32_t(UnitInterfaceWord(unit)), false, false);
        row->obFlags |= ObFlag::OBF_TOGGLE | ObFlag::OBF_RADIO;  // one row on at a time once clicked
        // The state bit is set directly rather than by a click, so several rows can be on at once
        // in spite of the radio flag.
        if (on) row->obState |= ObState::OBS_SELECTED;
    }
    // Works on a copy and puts the ids in ascending order, for checks where only membership
    // matters and not the order of the list.
    static IdList Sorted(IdList ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    OBLISTBOX list_;
};

// ---- SelectUnitsByFilter ----

TEST_F(UnitActionsTest, TheFilterKeepsTheUnitsOfItsCategoryRelationStateAndPlace) {
    // Without fog of war the "seen" case could not tell the hidden unit 5 from the spotted ones.
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    AddRegion(104, 4, "Friend");
    // Region 1 counts slot 4 as a friend, while slot 3 gets no treaty here and is matched as at
    // war. Unit 6 therefore shows up under "own or friend" and units 4 and 5 under "at war".
    own->pendingState.treatySets[kTreatyFriend].Add(4);
    OnHex(1, kInfantry, 5, 5);
    OnHex(2, kFighter, 5, 5);
    // The inactive state is what makes a unit a reserve: the tank is left out of "active" and is
    // the one result of "reserve".
    OnHex(3, kTank, 6, 5)->pendingOrder.orderState |= kOrderStateInactive;
    OnHex(4, kInfantry, 5, 5, 3)->spottedBy.Add(1);
    OnHex(5, kInfantry, 5, 5, 3);  // hidden
    OnHex(6, kInfantry, 7, 5, 4)->spottedBy.Add(1);
    Unit* stock = OnHex(7, kMissileClass, 5, 5);
    // Being inactive separates a stocked missile from a launched one. Unit 7 is found only when
    // the filter asks for missiles, so it is missing from "reserve" although it is inactive too.
    stock->pendingOrder.orderState |= kOrderStateInactive;  // a missile in stock
    stock->unitFlags |= kUnitMissile;
    OnHex(8, kMissileClass, 5, 5)->unitFlags |= kUnitMissile;  // one launched: never listed
    // Units 9 to 12 each carry one mark that keeps them off the lists: standing down, still being
    // built, covert, destroyed. They share hex (5, 5) with listed units, so the mark alone makes
    // the difference.
    OnHex(9, kInfantry, 5, 5)->pendingOrder.orderFlags |= kOrderFlagStandDown;
    OnHex(10, kInfantry, 5, 5)->pendingOrder.orderState |= kOrderStateIncomplete;
    OnHex(11, kInfantry, 5, 5)->unitFlags |= kUnitCovert;
    Unit* dead = OnHex(12, kInfantry, 5, 5);
    dead->unitFlags |= kUnitDestroyed;

    // Starts from a default filter and lets the caller change it, so each case names just the
    // fields that differ from "any".
    auto filter = [](auto change) {
        UnitFilter f;
        change(f);
        return f;
    };
    struct Case {
        const char* name;
        UnitFilter filter;
        IdList ids;
    };
    // The ids are written in ascending order because the result is sorted before it is compared.
    // Category 5 is out of range and acts as no category at all: on hex (6, 5) it still finds the
    // tank, unit 3.
    const Case cases[] = {
        {"any", {}, {1, 2, 3, 4, 5, 6}},
        {"own", filter([](UnitFilter& f) { f.viewer = 1, f.relations = kFilterOwn; }), {1, 2, 3}},
        {"at war", filter([](UnitFilter& f) { f.viewer = 1, f.relations = kFilterAtWar; }), {4, 5}},
        {"own or friend", filter([](UnitFilter& f) { f.viewer = 1, f.relations = kFilterOwn | kFilterTreatyFriend; }),
         {1, 2, 3, 6}},
        {"active", filter([](UnitFilter& f) { f.viewer = 1, f.relations = kFilterOwn, f.state = kFilterActive; }), {1, 2}},
        {"reserve", filter([](UnitFilter& f) { f.state = kFilterReserve; }), {3}},
        {"on a hex", filter([](UnitFilter& f) { f.position = At(6, 5); }), {3}},
        {"air", filter([](UnitFilter& f) { f.category = 1; }), {2}},
        {"any category (5)", filter([](UnitFilter& f) { f.category = 5, f.position = At(6, 5); }), {3}},
        {"kind", filter([](UnitFilter& f) { f.classKind = 7; }), {2}},
        {"seen", filter([](UnitFilter& f) { f.fogTest = true; }), {1, 2, 3, 4, 6}},
        {"missiles", filter([](UnitFilter& f) { f.missiles = 1; }), {7}},
        {"missiles of armies", filter([](UnitFilter& f) { f.missiles = 1, f.category = 0; }), {7}},
        {"missiles of fleets", filter([](UnitFilter& f) { f.missiles = 1, f.category = 2; }), {}},
        {"a hex chain", filter([&](UnitFilter& f) { f.chain = &HexAtXY(7, 5); }), {6}},
    };
    // Each filter runs twice, once filling a list and once with a null list. The second run must
    // return the same count, so callers can count units without building items.
    for (const Case& c : cases) {
        IntrusiveList<SortItem> list;
        EXPECT_EQ(SelectUnitsByFilter(&list, c.filter, true), std::int32_t(c.ids.size())) << c.name;
        EXPECT_EQ(Sorted(Ids(list)), c.ids) << c.name;
        EXPECT_EQ(SelectUnitsByFilter(nullptr, c.filter, false), std::int32_t(c.ids.size())) << c.name << " (count)";
        // The items are freed by hand at the end of each round, so the next case starts with
        // nothing left over.
        list.FreeAll();
    }

    // The list keeps the branches apart (aircraft before armies) and takes no unit twice.
    IntrusiveList<SortItem> list;
    // This local hides the fixture's region of the same name, which was used at the top of this
    // test. From here on `own` means the filter.
    UnitFilter own;
    own.viewer = 1;
    own.relations = kFilterOwn;
    SelectUnitsByFilter(&list, own, true);
    // The second call runs on the list that the first one filled. Units 1, 2 and 3 match again but
    // are not added again, and the fighter, unit 2, stays ahead of the two army units.
    SelectUnitsByFilter(&list, own, false);
    EXPECT_EQ(Ids(list), (IdList{2, 1, 3}));
    list.FreeAll();
}

// ---- A single unit, the map's centre ----

TEST_F(UnitActionsTest, AUnitJoinsTheSelectionOnceAndOnlyIfItIsTheLivePlayersOwn) {
    Unit* a = OnHex(1, kInfantry, 5, 5);
    Unit* b = OnHex(2, kTank, 6, 5);
    Unit* foe = OnHex(3, kInfantry, 5, 5, 3);
    Unit* facility = OnHex(4, kInfantry, 5, 5);
    facility->unitFlags |= kUnitFacility;
    InterfaceState& ui = TheInterface();
    ui.AddUnitToSelection(*b, 0, 0);
    ui.AddUnitToSelection(*a, 0, 0);
    // The tank is offered a second time and must not appear twice. The two calls after it must add
    // nothing either: one unit belongs to region 3, the other is a facility.
    ui.AddUnitToSelection(*b, 0, 0);
    ui.AddUnitToSelection(*foe, 0, 0);
    ui.AddUnitToSelection(*facility, 0, 0);
    EXPECT_EQ(Ids(ui.selectedUnits), (IdList{2, 1}));  // appended, not sorted
    EXPECT_EQ(Ids(ui.selectionCandidates), (IdList{2, 1}));
    EXPECT_TRUE(a->unitFlags3 & kUnitSelected);
    EXPECT_EQ(TheGameUi().selectionActive, 1);
    // With 1 as the second argument the unit replaces the selection instead of joining it, and the
    // units dropped must also lose their selected bit.
    ui.AddUnitToSelection(*a, 1, 0);
    EXPECT_EQ(Ids(ui.selectedUnits), (IdList{1}));
    EXPECT_FALSE(b->unitFlags3 & kUnitSelected);
}

// The summary is stored in the interface state, apart from the list of units, so Clear() has to
// reset it as well or the next game would start with the old totals.
TEST_F(UnitActionsTest, AGamesEndForgetsTheSelectionSummary) {
    Unit* a = OnHex(1, kInfantry, 5, 5);
    Select({a});
    InterfaceState& ui = TheInterface();
    ui.SummarizeSelection(&ui.selectedUnits);
    // Checked before Clear() to show that the summary really held values; otherwise the unset
    // values below would prove nothing.
    EXPECT_EQ(ui.commonClass, kInfantry);
    EXPECT_FLOAT_EQ(ui.totalStrength, 1.0f);
    ui.Clear();
    EXPECT_EQ(ui.commonClass, InterfaceState::kSummaryUnset);
    EXPECT_EQ(ui.commonMovementType, InterfaceState::kSummaryUnset);
    EXPECT_FLOAT_EQ(ui.totalStrength, 0.0f);
    EXPECT_FLOAT_EQ(ui.readiness, 0.0f);
}

// CentreMapOnUnit reports its result through the simulation's selected hex. It takes the unit's
// own hex, or its destination when the flag is set; a unit without a hex falls back on its
// carrier.
TEST_F(UnitActionsTest, TheMapCentresOnTheUnitItsDestinationOrItsCarrier) {
    Unit* ship = OnHex(1, kTank, 3, 3);
    Unit* unit = OnHex(2, kInfantry, 7, 4);
    unit->pendingOrder.destination = HexCoord(9, 9);
    CentreMapOnUnit(*unit);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(7, 4));
    CentreMapOnUnit(*unit, true);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(9, 9));
    // A unit at (0, 0) is on no hex. This one has no destination either, so even with the flag set
    // the map goes to the ship at (3, 3).
    Unit* aboard = NewUnit(3, kInfantry, 0, 0);
    aboard->carrier = UnitHandle::Of(ship);
    CentreMapOnUnit(*aboard, true);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(3, 3));
    Unit* lost = NewUnit(4, kInfantry, 0, 0);
    // A known hex is put in first, so that "nothing changes" can be told apart from a move to (0,
    // 0).
    world().simulation.selectedHex = HexCoord(1, 1);
    CentreMapOnUnit(*lost);  // nowhere: nothing changes
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(1, 1));
}

// ---- Unit groups ----

TEST_F(UnitActionsTest, GroupZeroWithoutKeepTakesEveryUnitOutOfItsGroup) {
    Unit* a = OnHex(1, kInfantry, 5, 5);
    Unit* b = OnHex(2, kTank, 6, 5);
    Unit* foe = OnHex(3, kInfantry, 5, 5, 3);
    a->group = 3;
    b->group = 5;
    foe->group = 7;
    Select({a});
    // The second argument says whether the group's present members stay. With 1, a joins b in
    // group 5.
    AssignSelectionToGroup(5, 1);  // kept: b stays in 5
    EXPECT_EQ(a->group, 5);
    EXPECT_EQ(b->group, 5);
    Select({b});
    // With 0 the old members of the target group are put out first. Group 9 had none, and a stays
    // in 5 because the group that b leaves is not touched.
    AssignSelectionToGroup(9, 0);  // group 9's old members only
    EXPECT_EQ(a->group, 5);
    EXPECT_EQ(b->group, 9);
    // Only b is selected, yet a and the other region's unit lose their groups too. Group 0 without
    // keep thus reaches far beyond the selection.
    AssignSelectionToGroup(0, 0);
    for (const Unit* u : {a, b, foe}) EXPECT_EQ(u->group, 0) << u->unitId;
}

TEST_F(UnitActionsTest, NewGroupsTakeTheFirstFreeNumberKeepingOneToTenWithTheOption) {
    Unit* a = OnHex(1, kInfantry, 5, 5);
    Unit* b = OnHex(2, kTank, 6, 5);
    Unit* taken = OnHex(3, kTank, 6, 5);
    taken->group = 1;
    Select({a});
    // Group 1 is held by the tank `taken`, so 2 is the first free number.
    EXPECT_EQ(AssignUnitsToNewGroup(TheInterface().selectedUnits), 2);
    EXPECT_EQ(a->group, 2);
    // With this option numbers 1 to 10 are passed over even when free, so the search starts at 11.
    TheOptions().miscFlags |= Options::MiscFlag::bbattlegroupten;
    Select({b});
    EXPECT_EQ(AssignUnitsToNewGroup(TheInterface().selectedUnits), 11);
    // With 11 to 97 in use the overflow number is handed out.
    for (int g = 12; g <= 97; ++g) NewUnit(std::uint32_t(100 + g), kInfantry, 1, 1)->group = std::uint8_t(g);
    Select({a});
    // b holds 11 and the loop above filled 12 to 97, which leaves no free number in the range. 98
    // is given without a search, so unrelated units can end up sharing it.
    EXPECT_EQ(AssignUnitsToNewGroup(TheInterface().selectedUnits), 98);
    RemoveUnitsFromGroups(TheInterface().selectedUnits);
    EXPECT_EQ(a->group, 0);
    taken->unitFlags |= kUnitUnregistered;
    // Puts b beside `taken` by hand, so that group 1 has one member that counts and one that does
    // not.
    b->group = 1;
    DissolveGroup(1);
    EXPECT_EQ(b->group, 0);
    EXPECT_EQ(taken->group, 1);  // left out of the counts: kept
}

// A unit's label counts it within its group ("1st", "2nd"): a number left free is handed out
// again, a unit that stays keeps its number, a unit that leaves has none.
TEST_F(UnitActionsTest, GroupMembersAreNumberedFromOneAndKeepTheirNumbers) {
    Unit* a = OnHex(1, kInfantry, 5, 5);
    Unit* b = OnHex(2, kTank, 6, 5);
    Unit* c = OnHex(3, kTank, 6, 5);
    Unit* d = OnHex(4, kTank, 6, 5);
    Unit* foe = OnHex(5, kInfantry, 5, 5, 3);
    foe->group = 2;
    foe->groupMember = 1;  // another region's group 2 takes no number of ours
    Select({a, b, c});
    const std::int32_t g = AssignUnitsToNewGroup(TheInterface().selectedUnits);
    // The steps below reuse g and also use group 2 as a different group, so the test stops here if
    // the number is not 1.
    ASSERT_EQ(g, 1);
    EXPECT_EQ(std::vector<int>({a->groupMember, b->groupMember, c->groupMember}), std::vector<int>({1, 2, 3}));
    Select({b});
    // Leaving the group frees number 2, while a and c keep 1 and 3, so the numbering now has a
    // gap.
    RemoveUnitsFromGroups(TheInterface().selectedUnits);
    EXPECT_EQ(b->group, 0);
    EXPECT_EQ(b->groupMember, 0);
    Select({a, d});
    // The members are kept and a is selected again although it is already in the group: it must
    // not be renumbered. d fills the gap at 2 rather than taking 4.
    AssignSelectionToGroup(g, 1);  // a stays the 1st, d takes the free 2nd
    EXPECT_EQ(a->groupMember, 1);
    EXPECT_EQ(d->groupMember, 2);
    EXPECT_EQ(c->groupMember, 3);
    Select({c});
    AssignSelectionToGroup(2, 0);
    // c was the 3rd of group 1 and starts again at 1 in group 2. The other region's unit also has
    // number 1 there, but numbers are counted per region.
    EXPECT_EQ(c->groupMember, 1);
    DissolveGroup(g);
    for (const Unit* u : {a, d}) EXPECT_EQ(u->groupMember, 0) << u->unitId;
}

// Two calls for the same group less than a second apart count as a double click. The time comes
// from frameTick, which the test sets by hand: 50000 to 50999 is 999 and centres the map, 50999 to
// 52000 is 1001 and does not.
TEST_F(UnitActionsTest, SelectingAGroupDropsReserveUnitsAddsWhenAskedAndCentresOnASecondClick) {
    Unit* a = OnHex(1, kInfantry, 6, 5);
    Unit* reserve = OnHex(2, kTank, 6, 5);
    reserve->pendingOrder.orderState |= kOrderStateInactive;
    Unit* foe = OnHex(3, kInfantry, 8, 8, 3);
    Unit* other = OnHex(4, kTank, 9, 9);
    // All three carry number 4, but the reserve unit and the other region's unit must stay out of
    // the selection.
    for (Unit* u : {a, reserve, foe}) u->group = 4;
    GameUi& ui = TheGameUi();
    ui.frameTick = 50000;
    world().simulation.selectedHex = HexCoord(1, 1);
    TheInterface().SelectGroup(4, 0);
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{1}));
    EXPECT_FALSE(reserve->unitFlags3 & kUnitSelected);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(1, 1));  // a first click does not centre
    ui.frameTick = 50999;
    TheInterface().SelectGroup(4, 0);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(6, 5));
    // Moves the view away again, so that a wrong centring by the next call would show.
    world().simulation.selectedHex = HexCoord(1, 1);
    ui.frameTick = 52000;  // a second later: no double click
    TheInterface().SelectGroup(4, 0);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(1, 1));

    // Adding keeps the earlier selection.
    Select({other});
    TheInterface().selectionCandidates.FreeAll();
    TheInterface().SelectUnitList(TheInterface().selectedUnits, 0);
    // Far enough from the last click at 52000 that the calls below start afresh.
    ui.frameTick = 60000;
    SelectGroupAdding(4);
    // The group's unit is appended after the earlier selection, while the plain SelectGroup that
    // follows replaces it and drops unit 4.
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{4, 1}));
    TheInterface().SelectGroup(4, 0);
    EXPECT_EQ(Ids(TheInterface().selectedUnits), (IdList{1}));
}

// ---- List box actions ----

TEST_F(UnitActionsTest, ReserveActivationCallsUpPriorityZeroUnitsFirst) {
    own->popminreserve = 1.0e6f;
    Unit* late = OnHex(1, kInfantry, 5, 5);
    // This flag is the difference between the two army units: it moves `late` back to priority 1,
    // while `early` without it has 0.
    late->unitFlags |= kUnitNeverExempt;
    Unit* early = OnHex(2, kTank, 5, 5);
    Unit* kept = OnHex(3, kTank, 5, 5);
    kept->pendingOrder.orderFlags |= 0x4000000;  // stays in reserve when called up
    // The confirmed and the pending order are both put in reserve, so the two copies agree before
    // anything is posted.
    for (Unit* u : {late, early, kept}) u->confirmedOrder.orderState = u->pendingOrder.orderState = kOrderStateInactive;
    EXPECT_EQ(ReserveActivationPriority(world(), *late), 1);
    EXPECT_EQ(ReserveActivationPriority(world(), *early), 0);
    Unit* fighter = OnHex(4, kFighter, 5, 5);
    EXPECT_EQ(ReserveActivationPriority(world(), *fighter), 1);  // aircraft after armies

    Row(late, true);
    Row(early, true);
    Row(kept, true);
    SetGameUiMode(kGameUiRunning);
    // The rows are gone through by priority, not in list order. Units 2 and 3 have priority 0 and
    // come first in row order; unit 1 has priority 1 and comes last although its row is the first.
    ActivateRowUnits(list_, 0);
    const std::vector<Posted> posted = Commands();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].code, std::uint32_t{CMD_ACTIVATE_UNIT});
    EXPECT_EQ(posted[0].a0, 2u);
    EXPECT_EQ(posted[1], OfUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x4000000, 0));  // its keep bit cleared instead
    EXPECT_EQ(posted[2].a0, 1u);
}

TEST_F(UnitActionsTest, RowButtonsPostTheirCommandsForTheRowsOnAndMoveTheSelectionOn) {
    Unit* land = OnHex(1, kInfantry, 5, 5);
    Unit* air = OnHex(2, kFighter, 5, 5);
    Unit* off = OnHex(3, kTank, 5, 5);
    Row(land, true);
    Row(air, true);
    Row(off, false);
    // Each row that is on gets one command, and the mission depends on the unit: 46 for the
    // infantry, 48 for the fighter. The third row is off and gets none.
    PostRowUnitsStandardMission(list_);
    EXPECT_EQ(Commands(), (std::vector<Posted>{Mission(1, 0, 46), Mission(2, 0, 48)}));
    // The selection moved on to the row after the first one on.
    EXPECT_EQ(list_.selectedRow ? list_.selectedRow->obUdef : 0, std::int32_t(UnitInterfaceWord(air)));

    list_.ClearSelection();
    // Turns on the third row, unit 3, directly. The steps below then have a single unit to act on.
    list_.FirstRow()->next->next->obState |= ObState::OBS_SELECTED;
    ClearCommandList(world().commandQueue);
    OrderRowUnitsToHex(list_, 2, At(7, 7));  // no such order: nothing goes out
    EXPECT_TRUE(Commands().empty());
    OrderRowUnitsToHex(list_, kMove, At(7, 7));
    EXPECT_EQ(Commands(), (std::vector<Posted>{Mission(3, At(7, 7), kMove)}));

    ClearCommandList(world().commandQueue);
    // Row 3 is still on after the order above, so an action on the last row does not lose the
    // selection.
    SetRowUnitsOrderFlags(list_, 0x40000000, 1, 0);
    EXPECT_EQ(Commands(), (std::vector<Posted>{OfUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x40000000, 1)}));
}

TEST_F(UnitActionsTest, TransportOrdersBoardTheGivenTransportOrWaitForOne) {
    Unit* ship = OnHex(1, kTank, 5, 5);
    Unit* waiting = OnHex(2, kInfantry, 5, 5);
    Unit* boarding = OnHex(3, kInfantry, 5, 5);
    boarding->pendingOrder.orderWord |= 0x10000000;  // already waiting for a transport
    Row(waiting, true);
    Row(boarding, true);
    // Each unit gets the same four commands: the ship as target, a mission count of 255, one order
    // flag cleared and the waiting bit added. Unit 3 has that bit already and still gets the full
    // set.
    PostRowTransportOrders(list_, 0, ship, 1, 0, 0);
    EXPECT_EQ(Commands(), (std::vector<Posted>{
                              OfUnit(CMD_SET_UNIT_TARGET, 2, 1), OfUnit(CMD_SET_UNIT_MISSION_COUNT, 2, 255),
                              OfUnit(CMD_SET_UNIT_ORDER_FLAGS, 2, 0x4000000, 0),
                              OfUnit(CMD_ADD_UNIT_ORDER_BITS, 2, 0x10000000, 0), OfUnit(CMD_SET_UNIT_TARGET, 3, 1),
                              OfUnit(CMD_SET_UNIT_MISSION_COUNT, 3, 255), OfUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x4000000, 0),
                              OfUnit(CMD_ADD_UNIT_ORDER_BITS, 3, 0x10000000, 0)}));
    // Emptying the queue removes the commands but not their effect on the pending orders, so unit
    // 2 now counts as waiting as well.
    ClearCommandList(world().commandQueue);
    // Without a transport: units waiting for one (both, as their orders now show) drop their
    // orders; another is readied to leave with the next transport.
    Row(OnHex(4, kInfantry, 5, 5), true);
    PostRowTransportOrders(list_, 0, nullptr, 0, 1, 0);
    EXPECT_EQ(Commands(), (std::vector<Posted>{OfUnit(CMD_CANCEL_UNIT_ORDERS, 2), OfUnit(CMD_CANCEL_UNIT_ORDERS, 3),
                                               OfUnit(CMD_ADD_UNIT_MISSION_COUNT, 4, 1),
                                               OfUnit(CMD_ADD_UNIT_ORDER_BITS, 4, 0x4000000, 0)}));
}

// ---- Facilities of an area ----

TEST_F(UnitActionsTest, ACityComplexOnAClaimedHexRisesToHalfItsLevel) {
    Hex& city = HexAtXY(5, 5);
    city.hexFlags |= Hex::kUrban;
    city.ownerSlot = 1;
    // Region 1 owns the hex while region 3 claims it. The claim is what halves the level the
    // complex is raised to.
    city.claimSlot = 3;
    // The population array is indexed by row, y * 40 + x, so hex (5, 5) is entry 205.
    world().hexPopulation[5 * 40 + 5].SetPopulation(300000);
    Unit* complex = NewUnit(1, kComplexClass, 5, 5);
    complex->unitFlags |= kUnitFacility;
    complex->facilitySlot = kComplexSlot;
    Unit* elsewhere = NewUnit(2, kComplexClass, 6, 5);
    elsewhere->unitFlags |= kUnitFacility;
    elsewhere->facilitySlot = 2;
    // The expected command for one step of the complex: a raise of 1 goes up a level, 0 goes down
    // one. A change of several levels is therefore several equal commands.
    auto level = [](std::uint32_t raise) {
        return Posted{CMD_CHANGE_COMPLEX_LEVEL, 1, At(5, 5), raise, 0, 0, 0};
    };
    ManageFacilitiesInArea(1, At(5, 5), 0, 0);
    EXPECT_EQ(Commands(), (std::vector<Posted>{level(1), level(1)}));  // 5 halved: level 2

    ClearCommandList(world().commandQueue);
    // A complex keeps its level in the mission count. From level 3, action 1 takes it down to
    // nothing in three steps.
    complex->pendingOrder.missionCount = 3;
    ManageFacilitiesInArea(1, At(5, 5), 0, 1);
    EXPECT_EQ(Commands(), (std::vector<Posted>{level(0), level(0), level(0)}));

    ClearCommandList(world().commandQueue);
    ManageFacilitiesInArea(1, At(5, 5), 3, 3);  // everywhere: every facility stops
    // One command goes out per facility, naming it by hex and slot: the second carries slot 2,
    // which unit 2 was given above.
    EXPECT_EQ(Commands(), (std::vector<Posted>{{CMD_SET_FACILITY_RUNNING, 1, At(5, 5), 6, 0, 0, 0},
                                               {CMD_SET_FACILITY_RUNNING, 1, At(6, 5), 2, 0, 0, 0}}));
    ClearCommandList(world().commandQueue);
    // Region 3 has a claim on (5, 5), but a claim gives it no say over the facilities there.
    ManageFacilitiesInArea(3, At(5, 5), 3, 2);  // another region's: none
    EXPECT_TRUE(Commands().empty());
}

// ---- The pop-up lists ----

TEST(PopupListsTest, HiddenSecondListsTakeNoRoomButAHiddenFirstListDoes) {
    HapScreen screen;
    auto* root = new OBBOX;
    root->obRect = Rect{10, 50, 110, 60};
    screen.root = root;
    // Names an object, gives it a height and hangs it under the root. Child rectangles are
    // relative to the root, so the root's own y of 50 does not enter into them.
    auto add = [&](HapObject* o, const char* name, std::int32_t height) {
        StrSet(o->obName, name);
        o->obRect = Rect{0, 0, 100, height};
        root->AddChild(o);
        return o;
    };
    // Builds a list 5 high with rows of 12, so the layout has to work out the height from the
    // rows: 24 for two rows, 36 for three.
    auto list = [&](const char* name, int rows) {
        auto* l = static_cast<OBLISTBOX*>(add(new OBLISTBOX, name, 5));
        l->Build(100, 5);
        for (int i = 0; i < rows; ++i) {
            auto* row = new OBBOX;
            row->runFlags |= RunFlag::dynamic;
            row->obRect = Rect{0, 0, 100, 12};
            l->InsertRow(row, i + 1, false, false);
        }
        return l;
    };
    add(new OBBOX, "LB0", 20);
    OBLISTBOX* first = list("LB1", 2);
    OBLISTBOX* second = list("LB2", 3);
    HapObject* box = add(new OBBOX, "BOX3", 8);
    first->obState |= ObState::OBS_HIDDEN;
    second->obState |= ObState::OBS_HIDDEN;
    // The first list is hidden but keeps its place from 20 to 44. The second takes no room, so the
    // box of height 8 follows at 44 and the root ends at 52 below its top.
    LayoutPopupListBoxes(screen);
    EXPECT_EQ(first->obRect.y0, 20);
    EXPECT_EQ(first->obRect.y1, 44);
    EXPECT_EQ(box->obRect.y0, 44);
    EXPECT_EQ(root->obRect.y1, 50 + 52);
    second->obState &= ~ObState::OBS_HIDDEN;
    // Laying out again starts from the row heights, not from the last result: the second list now
    // fills 44 to 80, the box moves to 80 and the root grows to 88.
    LayoutPopupListBoxes(screen);
    EXPECT_EQ(second->obRect.y0, 44);
    EXPECT_EQ(second->obRect.y1, 80);
    EXPECT_EQ(box->obRect.y0, 80);
    EXPECT_EQ(root->obRect.y1, 50 + 88);
    EXPECT_EQ(root->obRect.x0, 10);
    // The screen lets go of the tree before it is deleted, so it is not left with a pointer to
    // freed memory.
    screen.root = nullptr;
    delete root;
}

TEST_F(UnitActionsTest, APortraitGoesOnlyIntoAPictureOfAPersonInTheTable) {
    OBDDBITMAP picture;
    // The high half is set to 3, so the checks can show that it survives a change of frame.
    picture.bitmap.currframe = 0x30000;
    SetPortraitImage(-1, &picture, 5);  // no such person
    EXPECT_EQ(picture.bitmap.currframe, 0x30000);
    OBBOX box;
    // An object that is not a picture must be passed over. There is nothing to compare; the call
    // just has to return.
    SetPortraitImage(0, &box, 5);  // no picture: nothing to do
    if (!world().persons) GTEST_SKIP() << "the test world has no person table";
    // The 1 in the high half of 0x10005 is dropped and 5 is joined to the picture's own 0x30000.
    SetPortraitImage(0, &picture, 0x10005);
    EXPECT_EQ(picture.bitmap.currframe, 0x30005);  // the frame number is the low 16 bits
}

}  // namespace
}  // namespace vt::test
