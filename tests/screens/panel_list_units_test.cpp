// The general unit list (filter words, kind groups, the three orders, the kept selection) and the
// special unit, launch stock and in-production lists.
#include <gtest/gtest.h>

#include "screens/panel_list_units.h"
#include "unit_panel_list_fixture.h"

namespace vt::test {
namespace {

// Adds one step to the shared fixture: set the filter word, run the general unit filler, read the
// rows back. Expected rows mix H(k), the header of group k, with Word(u), the entry of unit u, so
// a comparison checks membership, grouping and order together.
class UnitListTest : public UnitPanelListTest {
protected:
    // The filter is written to the list before the fill, because the filler gets it through the
    // list and not as an argument. The open group and the interface's own criteria must be set by
    // the test beforehand. Passing 0 for grouped gives a flat list without headers.
    Ids FillUnits(std::uint32_t filter, std::int32_t grouped = 1) {
        list_.listFilter = filter;
        TheInterface().FillUnitList(&list_, grouped);
        return Rows();
    }
};

// Apart from the listed unit, each unit here fails for a reason of its own: active, land, covert,
// another region's, incomplete or a missile. A condition dropped from the filler therefore adds a
// row or raises the count.
TEST_F(UnitListTest, Filter41ListsTheReserveUnitsOfTheChosenMovementTypeOnly) {
    Class(20, 4, 1);  // an air class of kind 4
    Class(21, 2, 0);  // a land class
    Unit* reserve = MakeUnit(20, 1, 5, 5);
    PutInReserve(reserve);
    MakeUnit(20, 1, 5, 5);                         // active
    PutInReserve(MakeUnit(21, 1, 5, 5));           // land
    Unit* special = MakeUnit(20, 1, 5, 5);
    special->unitFlags |= kUnitCovert;
    PutInReserve(special);
    PutInReserve(MakeUnit(20, 2, 5, 5));           // another region's
    Unit* building = MakeUnit(20, 1, 5, 5);
    PutInReserve(building);
    // The bit is added after the unit went into reserve, so the reserve state stays and
    // incompleteness is what keeps the unit out.
    building->confirmedOrder.orderState |= kOrderStateIncomplete;
    Unit* missile = MakeUnit(20, 1, 5, 5);
    missile->unitFlags |= kUnitMissile;
    PutInReserve(missile);
    TheInterface().defenceCategory = kAirMovement;
    // A sort column is the group number plus one, so 5 opens kind 4. Units of a closed group are
    // counted but get no rows.
    list_.SetSortColumn(4 + 1);
    EXPECT_EQ(FillUnits(0x41), (Ids{H(4), Word(reserve)}));
    EXPECT_EQ(Counts()[4], 1u);
    TheInterface().contextRegionSlot = -1;
    FillUnits(0x41);
    EXPECT_EQ(Counts()[4], 2u) << "a negative region slot takes every region's units";
}

// Active and reserve units both pass; membership of group 5 decides. The unit of group 6 and the
// one given no group stay out.
TEST_F(UnitListTest, Filter470ListsTheGroupsUnitsAndColumn0xFFOpensEveryKind) {
    Class(20, 2);
    Class(21, 6);
    Unit* active = MakeUnit(20, 1, 5, 5);
    Unit* reserve = MakeUnit(21, 1, 5, 5);
    PutInReserve(reserve);
    Unit* selected = MakeUnit(20, 1, 6, 5);
    selected->SetFlags3(kUnitSelected);
    for (Unit* u : {active, reserve, selected}) u->group = 5;
    MakeUnit(20, 1, 5, 5)->group = 6;
    MakeUnit(21, 1, 5, 5);
    TheInterface().unitGroupFilter = 5;
    list_.sortColumn[0] = 0xFF;
    EXPECT_EQ(FillUnits(0x470), (Ids{H(2), Word(active), Word(selected), H(6), Word(reserve)}));
    list_.ResetSortDirection();
    EXPECT_EQ(FillUnits(0x470), (Ids{H(2), H(6)})) << "every group closed";
    // Closing the groups hides rows but leaves the counts alone. The selected unit counts once
    // here, unlike in the special unit list.
    EXPECT_EQ(Counts()[2], 2u);
}

// The quartering is a whole-number division and the minimum is inclusive: with a minimum of 4, 15
// / 4 gives 3 and fails, while 16 / 4 gives 4 and passes.
TEST_F(UnitListTest, TheAttackValueOfClassesCountedInWholeUnitsIsQuartered) {
    struct Case {
        std::uint8_t kind, category;
        bool wholeUnits;
        std::uint16_t value;
        bool listed;
    };
    const Case cases[] = {
        {4, 1, true, 15, false},   // an air class: 15 counts as 3
        {4, 1, true, 16, true},    // 4
        {3, 0, true, 15, true},    // a land class of an ordinary kind keeps 15
        {8, 0, true, 15, false},   // kind 8 is quartered too
        {4, 1, false, 15, true},   // not counted in whole units
        {3, 0, false, 3, false},
    };
    TheInterface().minAttackValue = 4;
    for (const Case& c : cases) {
        // Class 30 is set up anew for every case, so units of the previous case must go first or
        // they would be judged by the new values.
        world_->units.FreeAll();
        UnitClass& cls = Class(30, c.kind, c.category);
        cls.classFlags = c.wholeUnits ? std::uint32_t(UnitClass::ClassFlag::wholeUnits) : 0u;
        cls.combatRating9 = c.value;
        Unit* u = MakeUnit(30, 1, 5, 5);
        PutInReserve(u);
        // Matching the category to the unit's own movement type leaves the attack value as the
        // deciding test for both air and land cases.
        TheInterface().defenceCategory = u->movementType;
        list_.SetSortColumn(c.kind + 1);
        const Ids rows = FillUnits(0x245);
        // A listed unit means exactly two rows, its header and itself. The size is compared first
        // so that rows[1] is not read from a shorter list.
        EXPECT_EQ(rows.size() == 2 && rows[1] == Word(u), c.listed) << "kind " << int(c.kind) << " value " << c.value;
    }
}

// A carrier at 0,0 counts as off the map. The carriers themselves are not listed, as the absence
// of a header for kind 12 shows, nor are a reserve unit aboard, a unit aboard the carrier at 7,7
// and a unit with no carrier.
TEST_F(UnitListTest, Filter820ListsActiveUnitsInCarriersOffTheMap) {
    Class(20, 2);
    Class(40, 12, 2);  // a carrier ship
    Unit* offMap = MakeUnit(40, 1, 0, 0);
    Unit* onMap = MakeUnit(40, 1, 7, 7);
    Unit* stored = MakeUnit(20, 1, 0, 0);
    stored->carrier = offMap->Handle();
    Unit* storedInReserve = MakeUnit(20, 1, 0, 0);
    storedInReserve->carrier = offMap->Handle();
    PutInReserve(storedInReserve);
    MakeUnit(20, 1, 7, 7)->carrier = onMap->Handle();
    MakeUnit(20, 1, 8, 8);
    list_.SetSortColumn(2 + 1);
    EXPECT_EQ(FillUnits(0x820), (Ids{H(2), Word(stored)}));
}

// Kind is compared before class: class 31 of kind 1 precedes class 30 of kind 5, and within kind 1
// class 12 precedes 31. The units are created in the reverse of that order, so an unsorted list
// fails.
TEST_F(UnitListTest, AnUngroupedListRunsByKindThenClassWithoutHeaders) {
    Class(30, 5);
    Class(31, 1);
    Class(12, 1);
    Unit* a = MakeUnit(30, 1, 5, 5);
    Unit* b = MakeUnit(31, 1, 5, 5);
    Unit* c = MakeUnit(12, 1, 5, 5);
    EXPECT_EQ(FillUnits(0, 0), (Ids{Word(c), Word(b), Word(a)}));
}

// The key is column * 10,000 + row, so the column decides first: 3,900 gives 30,900 and comes
// before 4,0 with 40,000. In each case the second unit must move ahead of the first, so a list
// left in scan order fails.
TEST_F(UnitListTest, ByPositionColumnsAndRowsCompareAsIntegers) {
    Class(20, 2);
    const struct {
        int x1, y1, x2, y2;  // the first unit of the scan, then the second
    } cases[] = {
        {4, 0, 3, 900},
        {1700, 5, 1700, 4},  // past 2^24 the float keys 17,000,005 and 17,000,004 are equal
        {1849, 3, 1848, 700},
    };
    list_.listMode = kUnitsByPosition;
    for (const auto& c : cases) {
        world_->units.FreeAll();
        Unit* first = MakeUnit(20, 1, c.x1, c.y1);
        Unit* second = MakeUnit(20, 1, c.x2, c.y2);
        EXPECT_EQ(FillUnits(0, 0), (Ids{Word(second), Word(first)})) << c.x1 << "," << c.y1;
    }
}

// The units are created in the order Charlie, Alpha, Bravo, so sorting has to move each unit's
// entry together with its name.
TEST_F(UnitListTest, ByNameEachRowKeepsItsOwnName) {
    Class(20, 2);
    Unit* c = MakeUnit(20, 1, 5, 5);
    Unit* a = MakeUnit(20, 1, 5, 5);
    Unit* b = MakeUnit(20, 1, 5, 5);
    StrSet(c->name, "Charlie");
    StrSet(a->name, "Alpha");
    StrSet(b->name, "Bravo");
    list_.listMode = kUnitsByName;
    EXPECT_EQ(FillUnits(0, 0), (Ids{Word(a), Word(b), Word(c)}));
}

// The placeholder is a real row with the entry -1: it counts in GetRowCount, yet a search for a
// checkable row passes over it.
TEST_F(UnitListTest, AnEmptyResultShowsOnePlaceholderAndTheSelectionOutlivesARefill) {
    Class(20, 2);
    EXPECT_EQ(FillUnits(0x41), (Ids{-1}));
    EXPECT_EQ(list_.NextCheckableRow(nullptr), nullptr) << "the placeholder is not selectable";
    EXPECT_EQ(list_.GetRowCount(), 1);

    Unit* a = MakeUnit(20, 1, 5, 5);
    Unit* b = MakeUnit(20, 1, 5, 5);
    Unit* c = MakeUnit(20, 1, 5, 5);
    FillUnits(0, 0);
    SelectRows({Word(a), Word(c)});
    // The extra unit makes the second fill differ from the first, so the selection has to be found
    // again among changed rows. Units of equal kind and class stay in creation order.
    Unit* d = MakeUnit(20, 1, 5, 5);
    EXPECT_EQ(FillUnits(0, 0), (Ids{Word(a), Word(b), Word(c), Word(d)}));
    EXPECT_EQ(Selected(), (Ids{Word(a), Word(c)}));
}

// ---- Special units, launch stock, units in production ----

TEST_F(UnitListTest, SpecialUnitsMatchTheMissionWordAndCountTwiceWhenSelected) {
    Class(20, 2);
    Unit* a = MakeUnit(20, 1, 5, 5);
    Unit* b = MakeUnit(20, 1, 6, 5);
    for (Unit* u : {a, b}) u->unitFlags |= kUnitCovert;
    a->pendingOrder.missionWord = 55;
    b->pendingOrder.missionWord = 56;
    b->SetFlags3(kUnitSelected);
    MakeUnit(20, 1, 5, 5);                           // not special
    MakeUnit(20, 2, 5, 5)->unitFlags |= kUnitCovert;  // another region's
    list_.listFilter = 1;
    TheInterface().FillSpecialUnitList(&list_);
    EXPECT_EQ(Rows(), (Ids{Word(a), Word(b)}));
    EXPECT_EQ(Counts()[0], 3u);
    TheInterface().unitListHex = 56;
    TheInterface().FillSpecialUnitList(&list_);
    EXPECT_EQ(Rows(), (Ids{Word(b)}));
    // A word that matches nothing must give the placeholder and not fall back to the full list.
    TheInterface().unitListHex = 0x01000007;  // a word no mission has
    TheInterface().FillSpecialUnitList(&list_);
    EXPECT_EQ(Rows(), (Ids{-1}));
    EXPECT_EQ(list_.NextCheckableRow(nullptr), nullptr);
}

// Filter 2 goes by the unit's position instead of a mission word: both units are covert, and only
// the one standing on 5,5 is listed.
TEST_F(UnitListTest, SpecialUnitsOnTheSelectedHex) {
    Class(20, 2);
    Unit* here = MakeUnit(20, 1, 5, 5);
    Unit* there = MakeUnit(20, 1, 6, 5);
    for (Unit* u : {here, there}) u->unitFlags |= kUnitCovert;
    world_->simulation.selectedHex = HexCoord(5, 5);
    list_.listFilter = 2;
    TheInterface().FillSpecialUnitList(&list_);
    EXPECT_EQ(Rows(), (Ids{Word(here)}));
}

// Classes 50 and 51 differ only in the special kind bit. Their carrier mask 0x5 has bits 0 and 2
// set, which puts their units under launch groups 0 and 2.
class LaunchStockTest : public UnitListTest {
protected:
    void SetUp() override {
        UnitListTest::SetUp();
        UnitClass& special = Class(50, 15, 0);
        special.classFlags = UnitClass::ClassFlag::missile;
        special.carrierMask = 0x5;
        special.classFlags2 = UnitClass::ClassFlag2::missileKind20000;
        UnitClass& plain = Class(51, 15, 0);
        plain.classFlags = UnitClass::ClassFlag::missile;
        plain.carrierMask = 0x5;
    }
    // Gives a unit that meets the conditions for stock: missile flag set and in reserve. Tests
    // then spoil one property to see it left out.
    Unit* Stocked(std::uint16_t cls) {
        Unit* u = MakeUnit(cls, 1, 0, 0);
        u->unitFlags |= kUnitMissile;
        PutInReserve(u);
        return u;
    }
    Ids FillStock(std::uint32_t filter) {
        list_.listFilter = filter;
        TheInterface().FillLaunchStockList(&list_);
        return Rows();
    }
};

// Bits 0 to 4 of the filter choose the headers, and 0x200 keeps only classes with the special kind
// bit. The special unit is counted under groups 0 and 2 but has a row only under the open one.
TEST_F(LaunchStockTest, AStockedUnitIsListedUnderEachLaunchGroupOfItsClass) {
    Unit* special = Stocked(50);
    Unit* plain = Stocked(51);                   // no special kind bit: filter 0x200 leaves it out
    Stocked(50)->strength = 0.5f;                // below one piece
    Stocked(50)->confirmedOrder.orderState = 0;  // active, not in stock
    list_.SetSortColumn(2 + 1);
    EXPECT_EQ(FillStock(0x21F), (Ids{H(0), H(1), H(2), Word(special), H(3), H(4)}));
    EXPECT_EQ(Counts()[0], 1u);
    EXPECT_EQ(Counts()[2], 1u);
    EXPECT_EQ(Counts()[1], 0u);
    list_.SetSortColumn(0 + 1);
    EXPECT_EQ(FillStock(0x1F), (Ids{H(0), Word(plain), Word(special), H(1), H(2), H(3), H(4)}));
}

// The filter 0x4 is bit 2, hence header 2 alone, with no unit row because no group was opened. A
// filter of 0 gives no rows at all, not even the placeholder.
TEST_F(LaunchStockTest, TheFilterChoosesTheHeadersAndAFilterOf0ListsNothing) {
    Stocked(50);
    EXPECT_EQ(FillStock(0x4), (Ids{H(2)}));
    EXPECT_EQ(FillStock(0), Ids{});
    EXPECT_EQ(Counts()[0], 0u);
}

// Creation order is 50, 60, 51 and the rows run 60, 51, 50, so neither creation order nor
// ascending class would pass. Mask 0x1 puts class 60 under group 0 only.
TEST_F(LaunchStockTest, HighestClassFirstAndTheSelectionIsKept) {
    UnitClass& newer = Class(60, 15, 0);
    newer.classFlags = UnitClass::ClassFlag::missile;
    newer.carrierMask = 0x1;
    Unit* a = Stocked(50);
    Unit* b = Stocked(60);
    Unit* c = Stocked(51);
    list_.SetSortColumn(0 + 1);
    EXPECT_EQ(FillStock(0x1), (Ids{H(0), Word(b), Word(c), Word(a)}));
    SelectRows({Word(b), Word(c)});
    FillStock(0x1);
    EXPECT_EQ(Selected(), (Ids{Word(b), Word(c)}));
}

// Bit 0x80000000 of the pending order's flags puts a unit under group 0; without it the unit goes
// under group 1. Both headers appear even with nothing in production, in place of a placeholder.
TEST_F(UnitListTest, UnitsInProductionByComplexCountingWithBothHeadersAlways) {
    Class(20, 2);
    list_.listFilter = 1;
    list_.SetSortColumn(0 + 1);
    TheInterface().FillUnitsInProductionList(&list_);
    EXPECT_EQ(Rows(), (Ids{H(0), H(1)}));

    // Marks the pending order both inactive and incomplete. The reserve unit made further down is
    // complete, and is left out for that.
    const auto building = [&](int x) {
        Unit* u = MakeUnit(20, 1, x, 5);
        u->pendingOrder.orderState = kOrderStateInactive | kOrderStateIncomplete;
        return u;
    };
    Unit* counted = building(5);
    counted->pendingOrder.orderFlags |= 0x80000000u;
    Unit* plain = building(6);
    plain->SetFlags3(kUnitSelected);
    building(7)->pendingOrder.orderFlags |= 0x20000000;  // stood down
    PutInReserve(MakeUnit(20, 1, 8, 5));                 // complete, in reserve
    TheInterface().FillUnitsInProductionList(&list_);
    EXPECT_EQ(Rows(), (Ids{H(0), Word(counted), H(1)}));
    // One for the counted unit and one for the selected plain unit, which still counts once under
    // its own group 1.
    EXPECT_EQ(Counts()[0], 2u) << "the selected unit adds one to group 0";
    EXPECT_EQ(Counts()[1], 1u);
    list_.SetSortColumn(1 + 1);
    TheInterface().FillUnitsInProductionList(&list_);
    EXPECT_EQ(Rows(), (Ids{H(0), H(1), Word(plain)}));
}

}  // namespace
}  // namespace vt::test
