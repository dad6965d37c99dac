// The units department's list (four groups, unit-group tallies and labels, the mirrored and the
// kept selection) and the units of a hex or of the selection (fog of war, kind bits, order
// targets, movement order, unit groups first).
#include <gtest/gtest.h>

#include "screens/panel_list_units.h"
#include "unit_panel_list_fixture.h"
#include "world/data_tables.h"
#include "world/game_setup.h"

namespace vt::test {
namespace {

// Fixture for the units department's list, whose groups are the picked units (0), the active units
// (1), the reserve (2) and the unit groups (3). Tests make units, open a group by its number plus
// one, and call FillGroups, which returns the rows as header ids, unit words or group numbers. A
// fill also recounts the interface's unitGroups table and may replace the list's selection, so
// several tests fill twice and compare what was kept.
class UnitGroupListTest : public UnitPanelListTest {
protected:
    // Changes the filter but not the mode or the open group, and returns the rows only; selection
    // and counts are read separately.
    Ids FillGroups(std::uint32_t filter, std::int32_t grouped = 1) {
        list_.listFilter = filter;
        TheInterface().FillUnitGroupList(&list_, grouped);
        return Rows();
    }
    UnitGroup& Group(int g) { return TheInterface().unitGroups[g]; }
};

TEST_F(UnitGroupListTest, FourHeadersAlwaysAndTheRowsOfTheOpenGroup) {
    Class(20, 2);
    Unit* active = MakeUnit(20, 1, 5, 5);
    Unit* reserve = MakeUnit(20, 1, 5, 5);
    PutInReserve(reserve);
    list_.SetSortColumn(2 + 1);
    EXPECT_EQ(FillGroups(0xF4), (Ids{H(0), H(1), H(2), Word(reserve), H(3)}));
    // The active group is closed but still counted.
    EXPECT_EQ(Counts()[1], 1u);
    EXPECT_EQ(Counts()[2], 1u);
    // Without headers the open group no longer matters: active units come first, then the reserve.
    EXPECT_EQ(FillGroups(0xF4, 0), (Ids{Word(active), Word(reserve)})) << "flat: no headers";
}

TEST_F(UnitGroupListTest, GroupsAreRecountedWithTheirSharedMovementType) {
    Class(20, 2, 0);   // land
    Class(21, 12, 2);  // sea
    Class(22, 4, 1);   // air
    MakeUnit(20, 1, 5, 5)->group = 3;
    MakeUnit(21, 1, 6, 5)->group = 3;
    Unit* air = MakeUnit(22, 1, 5, 5);
    air->group = 5;
    Unit* carrier = MakeUnit(21, 1, 0, 0);
    Unit* stored = MakeUnit(22, 1, 0, 0);
    // The stored unit is at (0,0), off the map, and is tied to its carrier only by this handle.
    stored->carrier = carrier->Handle();
    stored->group = 5;
    // Nobody is in group 4, so the fill has to reset this to 0 instead of merely adding to it.
    Group(4).memberCount = 7;  // a stale count
    TheInterface().defenceCategory = kSeaMovement;
    list_.SetSortColumn(3 + 1);
    // Bit 0x1 keeps only sea units in groups 1 and 2, but the tallies count every member.
    EXPECT_EQ(FillGroups(0xF5), (Ids{H(0), H(1), H(2), H(3), 3, 5}));
    EXPECT_EQ(Group(3).memberCount, 2);
    // The members are a land and a sea unit; with no type in common the group gets 4, one past the
    // four movement types 0 to 3.
    EXPECT_EQ(Group(3).movementType, 4);
    EXPECT_EQ(Group(5).memberCount, 1) << "the unit stored off the map is not counted";
    EXPECT_EQ(Group(5).movementType, std::int32_t(kAirMovement));
    EXPECT_EQ(Group(4).memberCount, 0);
    // A group without members has no movement type, which is -1 and not 0, since 0 means land.
    EXPECT_EQ(Group(4).movementType, -1);
    // Numbers are filled in for groups without units too.
    EXPECT_EQ(Group(200).number, 200);
    EXPECT_EQ(Counts()[3], 2u);
    EXPECT_EQ(Counts()[1], 2u) << "the sea units: the grouped one and the carrier";
}

TEST_F(UnitGroupListTest, ByNameUnitGroupsRunByTheirLabels) {
    Class(20, 2);
    // Group 100 is left without a name on purpose, so that its label comes from the default text.
    for (int g : {12, 100, 2}) MakeUnit(20, 1, 5, 5)->group = std::uint8_t(g);
    StrSet(Group(12).name, "Alpha");
    StrSet(Group(2).name, "Zulu");
    list_.listMode = kUnitsByName;
    list_.SetSortColumn(3 + 1);
    // "[ 2] Zulu" < "[100] Unnamed group" < "[12] Alpha": the padding space sorts before digits.
    EXPECT_EQ(FillGroups(0x80), (Ids{H(0), H(1), H(2), H(3), 2, 100, 12}));
    // Any order by label would put 100 before 12, so this shows that mode 0 compares the numbers.
    list_.listMode = 0;
    EXPECT_EQ(FillGroups(0x80), (Ids{H(0), H(1), H(2), H(3), 2, 12, 100}));
}

TEST_F(UnitGroupListTest, WithThePickedUnitsOpenTheRowsMirrorTheSelection) {
    Class(20, 2);
    Unit* a = MakeUnit(20, 1, 5, 5);
    Unit* b = MakeUnit(20, 1, 5, 5);
    Unit* c = MakeUnit(20, 1, 5, 5);
    Unit* destroyed = MakeUnit(20, 1, 5, 5);
    Unit* gone = MakeUnit(20, 1, 5, 5);
    InterfaceState& ui = TheInterface();
    Fill(ui.selectionCandidates, {a, b, c, destroyed, gone});
    Fill(ui.selectedUnits, {a, c, destroyed, gone});
    // Unlinked before it is deleted, so the world's list never holds a freed record. The interface
    // lists still carry its word.
    world_->units.Unlink(gone);
    DeleteRecord<Unit>(gone);  // its word now names no unit
    destroyed->unitFlags |= kUnitDestroyed;
    TheGameUi().selectionActive = 1;
    list_.SetSortColumn(0 + 1);
    FillGroups(0xF4);
    // Row b is picked by hand although b isn't among the selected units; the next fill must undo
    // this.
    SelectRows({Word(b)});
    // Drops the calls made so far, so the count below covers the second fill alone.
    screen_.calls.clear();
    EXPECT_EQ(FillGroups(0xF4), (Ids{H(0), Word(a), Word(b), Word(c), H(1), H(2), H(3)}));
    // The selected units win over the rows picked before: b is dropped, a and c are set.
    EXPECT_EQ(Selected(), (Ids{Word(a), Word(c)}));
    // Setting several rows is reported to the screen once, not row by row.
    EXPECT_EQ(screen_.Count("Change -"), 1);
    // Five candidates were given; the destroyed unit and the word that names no unit are skipped.
    EXPECT_EQ(Counts()[0], 3u);
}

TEST_F(UnitGroupListTest, ListsThatDoNotMirrorKeepTheRowsSelectedBefore) {
    Class(20, 2);
    Unit* r1 = MakeUnit(20, 1, 5, 5);
    Unit* r2 = MakeUnit(20, 1, 5, 5);
    for (Unit* u : {r1, r2}) PutInReserve(u);
    list_.SetSortColumn(2 + 1);
    FillGroups(0x70);
    // The second row is chosen, so that a fill that fell back to the first row would fail.
    SelectRows({Word(r2)});
    FillGroups(0x70);
    EXPECT_EQ(Selected(), (Ids{Word(r2)}));

    // A flat list whose first sort column is 1 restores the rows of this fill, not of an earlier one.
    list_.sortColumn[0] = 1;
    FillGroups(0x40, 0);
    EXPECT_EQ(Selected(), (Ids{Word(r2)}));
    // The selection moves to the other unit, so a fill that remembered r2 from an earlier round
    // would show it here.
    list_.ClearSelection();
    SelectRows({Word(r1)});
    FillGroups(0x40, 0);
    EXPECT_EQ(Selected(), (Ids{Word(r1)}));
}

// ---- The units of a hex or of the selection ----

class HexUnitListTest : public UnitPanelListTest {
protected:
    void SetUp() override {
        UnitPanelListTest::SetUp();
        TheInterface().contextRegionSlot = -1;
        Class(20, 2, 0);  // land
        Class(21, 4, 1);  // air
        Class(22, 12, 2); // sea
        Class(23, 8, 0);  // kind 8: movement type 3
        Class(24, 0, 0).classFlags = UnitClass::ClassFlag::facility;
    }
    // MakeUnit only creates the unit at these coordinates; StandOnHex is the extra step that makes
    // it stand on the hex.
    Unit* OnHex(std::uint16_t cls, std::uint8_t owner) {
        Unit* u = MakeUnit(cls, owner, 5, 5);
        StandOnHex(u);
        return u;
    }
    Ids FillHex(std::uint32_t filter) {
        list_.listFilter = filter;
        TheInterface().FillUnitPanelList(&list_, &HexOf(5, 5));
        return Rows();
    }
    // Slot 1 is the local player's region, so owner 1 means own units in these tests.
    Region& Local() { return *world_->RegionAtSlot(1); }
};

TEST_F(HexUnitListTest, FogOfWarHidesUnitsNobodySharingSightHasSpotted) {
    Unit* own = OnHex(20, 1);
    Unit* enemy = OnHex(20, 3);
    world_->gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    EXPECT_EQ(FillHex(0x1), (Ids{Word(own)}));
    // Being spotted is not enough by itself; the spotter must also share its sight with the local
    // region, which is added two lines on.
    enemy->spottedBy.Add(2);
    EXPECT_EQ(FillHex(0x1), (Ids{Word(own)})) << "slot 2 shares no sight yet";
    Local().confirmedState.SharedSightSet().Add(2);
    EXPECT_EQ(FillHex(0x1), (Ids{Word(own), Word(enemy)}));
    // Removes the sighting, so the enemy's return below is due to the rule being off and nothing
    // else.
    enemy->spottedBy.Clear();
    world_->gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    EXPECT_EQ(FillHex(0x1), (Ids{Word(own), Word(enemy)}));
}

TEST_F(HexUnitListTest, TheKindBitsChooseUnitsOrFacilities) {
    Unit* facility = OnHex(24, 1);
    // Bit 0x1 asks for units, so the facility alone gives an empty list.
    EXPECT_EQ(FillHex(0x1), Ids{});
    // 0x8000 adds a placeholder row of -1 to an empty list; the next check shows that it can't be
    // ticked.
    EXPECT_EQ(FillHex(0x8001), (Ids{-1}));
    EXPECT_EQ(list_.NextCheckableRow(nullptr), nullptr);
    Unit* unit = OnHex(20, 1);
    EXPECT_EQ(FillHex(0x8001), (Ids{Word(unit)}));
    EXPECT_EQ(FillHex(0x2), (Ids{Word(facility)}));
    // With neither kind bit set both kinds are listed.
    EXPECT_EQ(FillHex(0), (Ids{Word(unit), Word(facility)}));
}

TEST_F(HexUnitListTest, Filter48ListsTheTargetsOfTheOwnersOrder) {
    Unit* own = OnHex(20, 1);
    OnHex(20, 2);  // allied
    Unit* enemy = OnHex(20, 3);
    Unit* special = OnHex(20, 3);
    special->unitFlags |= kUnitCovert;
    OnHex(24, 3);  // an enemy facility: targets are units unless bit 0x2 is given
    Local().pendingState.alliedSet.Add(2);
    Local().pendingState.atWarSet.Add(3);
    OrderRow& order = world_->orderRows[7];
    order.bytes28[8 + 3] = 1;  // applies to units at war
    // The screen's mode is the number of the order being given, so this selects row 7.
    screen_.mode = 7;
    // Of the five on the hex only the plain enemy is left: own and allied units have no target
    // byte set, the covert unit is skipped and the facility isn't a unit.
    EXPECT_EQ(FillHex(0x48), (Ids{Word(enemy)}));

    order.flags20 |= 0x2000000;  // only targets whose class has an order value
    // Class 20 has no lift capacity yet, so the enemy fails the new condition until the next line
    // gives it 2.
    EXPECT_EQ(FillHex(0x48), Ids{});
    world_->unitClasses[20].liftCapacity = 2.0f;
    EXPECT_EQ(FillHex(0x48), (Ids{Word(enemy)}));

    // The target bytes start at 8 and are indexed by relation: 0 is own, 3 is at war.
    order.bytes28[8 + 0] = 1;  // and to own units
    EXPECT_EQ(FillHex(0x48), (Ids{Word(own), Word(enemy)}));
    for (const std::int32_t mode : {256, -1, 0x01000005}) {
        screen_.mode = mode;  // not an order: no target bit
        // 256 and 0x01000005 would turn into orders 0 and 5 if they were cut to a byte.
        EXPECT_EQ(FillHex(0x48), Ids{}) << mode;
    }
}

TEST_F(HexUnitListTest, AirUnitsComeFirstThenLandSeaAndTypeThree) {
    // Created in the reverse of the expected order, so the result can't come from the order of the
    // units.
    Unit* type3 = OnHex(23, 1);
    Unit* sea = OnHex(22, 1);
    Unit* land = OnHex(20, 1);
    Unit* air = OnHex(21, 1);
    EXPECT_EQ(FillHex(0x1), (Ids{Word(air), Word(land), Word(sea), Word(type3)}));
    EXPECT_EQ(Counts()[0], 1u);
    EXPECT_EQ(Counts()[3], 1u);
}

TEST_F(HexUnitListTest, AHexListKeepsTheRowsSelectedBefore) {
    Unit* a = OnHex(20, 1);
    Unit* b = OnHex(20, 1);
    FillHex(0x1);
    SelectRows({Word(b)});
    // The air unit goes to the top and moves b from the second row to the third, so the selection
    // has to follow the word and not the position.
    OnHex(21, 1);
    FillHex(0x1);
    EXPECT_EQ(Selected(), (Ids{Word(b)}));
    (void)a;
}

TEST_F(HexUnitListTest, TheSelectionListsItsGroupsFirstAndMirrorsTheSelectedUnits) {
    Unit* a = MakeUnit(20, 1, 5, 5);
    Unit* b = MakeUnit(21, 1, 5, 5);
    Unit* c = MakeUnit(20, 1, 6, 6);
    Unit* d = MakeUnit(20, 1, 7, 7);
    Unit* foreign = MakeUnit(20, 2, 7, 7);
    Unit* gone = MakeUnit(20, 1, 7, 7);
    a->group = 3;
    b->group = 99;  // listed, but above the last group with a row
    c->group = 1;
    InterfaceState& ui = TheInterface();
    // Undoes the -1 from SetUp; with region 1 viewed, the unit of owner 2 is left out.
    ui.contextRegionSlot = 1;
    Fill(ui.selectionCandidates, {a, b, c, d, foreign, gone});
    Fill(ui.selectedUnits, {b, d, gone});
    world_->units.Unlink(gone);
    DeleteRecord<Unit>(gone);
    list_.listFilter = 0x40C1;
    ui.FillUnitPanelList(&list_, nullptr);
    // Groups 1 and 3 come first by number, though a in group 3 was picked before c in group 1. The
    // air unit b is last here, unlike in a hex list.
    EXPECT_EQ(Rows(), (Ids{1, 3, Word(a), Word(c), Word(d), Word(b)}));
    // Only b and d are left of the selected units, because the third word names no unit any more;
    // they appear in row order.
    EXPECT_EQ(Selected(), (Ids{Word(d), Word(b)}));
    // Group 99 is flagged because b belongs to it, even though it got no row; group 5 has no unit
    // here and stays unflagged.
    EXPECT_TRUE(ui.unitGroups[99].flags & UnitGroup::kListed);
    EXPECT_FALSE(ui.unitGroups[5].flags & UnitGroup::kListed);
}

}  // namespace
}  // namespace vt::test
