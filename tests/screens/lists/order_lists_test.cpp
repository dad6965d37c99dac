// The order lists: the orders every live unit of the selection may receive (by the unit rules,
// and at the selected hex by the target rules), the selection's common mission word, the order
// menus' fixed list, and what stays selected across a refill.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "screens/record_panel_list_fixture.h"
#include "screens/layout_row_lists.h"
#include "sim/world_market.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_rows.h"
#include "world/terrain.h"

namespace vt::test {
namespace {

using IdList = std::vector<std::int32_t>;
using ClassFlag = UnitClass::ClassFlag;

// Builds a small world of unit classes, order rows and units, fills an order list from it and
// compares the row ids with the orders the rules should let through. Each test writes order rows
// and units first, puts the units into the selection, then calls Fill, which runs
// FillSelectionOrderList and hands back the ids now in list_. The selection, the selected hex and
// the chosen order live in global interface objects, so they outlast a single fill. A derived
// fixture adds water and facilities for the rules that look at the selected hex.
constexpr int kArmyClass = 5;
constexpr int kAirClass = 6;
constexpr int kBaseClass = 7;

class OrderListsTest : public RecordPanelListTest {
protected:
    // The base set-up runs first because all the rest writes to its world_ and list_. Selection
    // and chosen order are reached through global accessors, so they are emptied here and again in
    // TearDown; otherwise a neighbouring test's units or choice would steer the first fill.
    void SetUp() override {
        RecordPanelListTest::SetUp();
        list_.rowScreen = nullptr;  // text rows
        World& w = *world_;
        w.simulation.unitClassCount = 10;
        ClassOf(kArmyClass, 0);
        ClassOf(kAirClass, 1);
        ClassOf(kBaseClass, 0).classFlags |= ClassFlag::facility;
        // The strength cases measure against this entry. Units from NewUnit start at 1.0, which is
        // half of full strength here unless their class counts whole units.
        w.worldMarket->battstrdefault[0] = 2.0f;
        TheInterface().selectedUnits.FreeAll();
        TheGameUi().chosenOrder = 0;
    }
    void TearDown() override {
        TheInterface().selectedUnits.FreeAll();
        TheGameUi().chosenOrder = 0;
        // The rows are destroyed while world_ is still there, so this has to stay ahead of the
        // base tear-down.
        for (OrderRow& row : world_->orderRows) row.Destroy();
        RecordPanelListTest::TearDown();
    }
    // Writes only the name and the category and returns the class by reference, so a caller can
    // add flags in the same statement, as SetUp does for the base class.
    UnitClass& ClassOf(int id, std::uint8_t category) {
        UnitClass& c = world_->unitClasses[id];
        StrSet(c.name, "Class");
        c.category = category;
        return c;
    }
    // A named order offered in both list kinds to every category, with the given flags.
    OrderRow& Order(int index, std::uint32_t flags = 0, std::uint32_t menuMask = 0x3) {
        OrderRow& row = world_->orderRows[index];
        StrSet(row.name, ("Order " + std::to_string(index)).c_str());
        // One bit per list kind: bit 0 offers the order in kind 0, bit 1 in kind 1. The default
        // 0x3 offers it in both, 0x2 in kind 1 only.
        row.hexValue = menuMask;
        // Indexed by the unit's category, so clearing entry 1 later shuts out air units and
        // clearing entry 0 shuts out the army class.
        for (std::uint8_t& b : row.bytes16) b = 1;
        row.flags20 = flags;
        for (std::uint8_t& b : row.bytes28) b = 1;  // at any hex
        return row;
    }
    // Puts a unit into the world but not into the selection; Select does that. The class must have
    // its category before this call, because queueIndex is copied from it once and does not follow
    // later changes. Ids count up from 1 within a test.
    Unit* NewUnit(int classId, float strength = 1.0f) {
        Unit* u = NewRecord<Unit>();
        u->unitId = ++lastId_;
        u->classId = std::uint16_t(classId);
        u->unitClass = std::uint32_t(classId);
        u->queueIndex = world_->unitClasses[classId].category;
        u->strength = strength;
        u->ownerSlot = 1;
        InsertUnitById(world_->units, u);
        return u;
    }
    // Replaces the whole selection and keeps the order given. A node holds the unit's interface
    // word, not a pointer to the unit.
    void Select(std::initializer_list<Unit*> units) {
        IntrusiveList<SortItem>& list = TheInterface().selectedUnits;
        list.FreeAll();
        for (Unit* u : units) {
            SortItem* node = NewRecord<SortItem>();
            node->item = UnitInterfaceWord(u);
            list.PushBack(node);
        }
    }
    // Leaves the row selection alone, so what a refill keeps is the work of the code under test.
    // The returned mission word goes to lastResult, where it stays until the next Fill. A nonzero
    // checkTarget adds the rules for the selected hex.
    IdList Fill(std::int32_t kind, std::int32_t checkTarget = 0) {
        lastResult = TheInterface().FillSelectionOrderList(&list_, kind, checkTarget);
        return Ids();
    }
    // Starts from the top of the list and gives the order id of the first selected row. The value
    // for "none" is -1 because 0 is a real id in the order menus.
    std::int32_t Selected() const {
        HapObject* row = list_.NextSelectedRow(nullptr);
        return row ? row->obUdef : -1;
    }
    // Hexes are stored row by row, so (5, 4) on a map 20 wide is hex 85. Nothing checks the range;
    // x and y must lie on the map.
    void SelectHex(int x, int y) { TheInterface().selectedHex = &world_->hexes[y * world_->mapHeader.width + x]; }

    std::uint32_t lastResult = 0;

private:
    std::uint32_t lastId_ = 0;
};

// With both units alive an order must pass for each of them: order 2 fails on the air unit's
// category, order 3 on the missing class flag, order 5 because neither unit is covert. Order 4
// turns up only in the fill of kind 1.
TEST_F(OrderListsTest, AnOrderIsListedOnlyWhenEveryLiveUnitMayReceiveIt) {
    Order(1);                                 // anyone
    Order(2).bytes16[1] = 0;                  // not for air units
    Order(3, 0x10);                           // only classes with flag 0x100 (air bases, carriers)
    Order(4).hexValue = 0x2;                  // lists of kind 1 only
    Order(5, 0x20000);                        // covert units only
    StrSet(world_->orderRows[6].name, "");    // no name: never listed
    world_->orderRows[6].hexValue = 0x3;
    Unit* army = NewUnit(kArmyClass);
    Unit* air = NewUnit(kAirClass);
    Select({army, air});
    EXPECT_EQ(Fill(0), (IdList{1}));
    EXPECT_EQ(Fill(1), (IdList{1, 4}));

    // A destroyed unit and a classless one are passed over: the army unit alone decides.
    air->unitFlags |= kUnitDestroyed;
    Unit* classless = NewUnit(kArmyClass);
    classless->classId = 0;
    Select({army, air, classless});
    EXPECT_EQ(Fill(0), (IdList{1, 2}));

    // A category byte from a game image beyond the four categories passes nothing.
    army->queueIndex = 7;
    EXPECT_EQ(Fill(0), IdList());
    // Put back into range, or the covert check below would come out empty for the wrong reason.
    army->queueIndex = 0;

    // Covert units take only the covert orders.
    army->unitFlags |= kUnitCovert;
    EXPECT_EQ(Fill(0), (IdList{5}));
}

TEST_F(OrderListsTest, ASelectionOfNoLiveUnitListsNothingButTheRestoreStillRuns) {
    Order(1);
    Unit* army = NewUnit(kArmyClass);
    Select({army});
    Fill(0);
    list_.SelectRowById(1, false, false, false);
    // Cleared after the row is selected, so that only calls made by the coming fill are counted.
    screen_.calls.clear();
    army->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(Fill(0), IdList());
    EXPECT_EQ(Selected(), -1);
    EXPECT_GT(screen_.Count("Change LIST"), 0) << "the restore tells the owner the selection went";

    // An empty selection stops before the restore: the owner hears nothing and 0 comes back.
    TheInterface().selectedUnits.FreeAll();
    screen_.calls.clear();
    // The unit is no longer selected, so its word must not reach the result, which stays 0.
    army->pendingOrder.missionWord = 9;
    EXPECT_EQ(Fill(0), IdList());
    EXPECT_EQ(lastResult, 0u);
    EXPECT_EQ(screen_.Count("Change LIST"), 0);
}

TEST_F(OrderListsTest, TheUnitRulesReadTheClassTheStrengthAndTheCargo) {
    struct Case {
        const char* what;
        std::uint32_t flag;
        // The lambdas capture nothing and so convert to plain function pointers; a case changes
        // only what it is passed.
        void (*setUp)(UnitClass&, Unit&, World&);
        bool listed;
    };
    // Strength is judged as a share of full strength: 1.8 / 2.0 = 0.9 is near full and 1.7 / 2.0 =
    // 0.85 is not, while 1.5 / 2.0 = 0.75 is worn and 1.6 / 2.0 = 0.8 is not. A unit between the
    // two limits gets neither order. For a class of whole units the divisor is 1.0, so 0.95 passes
    // where 0.95 / 2.0 would fail.
    const Case cases[] = {
        {"class flag wanted, missing", 0x4000, [](UnitClass&, Unit&, World&) {}, false},
        {"class flag wanted, present", 0x4000, [](UnitClass& c, Unit&, World&) { c.classFlags |= ClassFlag::engineer; }, true},
        {"area fire wanted", 0x200000, [](UnitClass& c, Unit&, World&) { c.classFlags |= ClassFlag::areaFire; }, true},
        {"flag 0x400 must be clear", 0x8000, [](UnitClass& c, Unit&, World&) { c.classFlags |= ClassFlag::capability400; }, false},
        {"rotary wing wanted", 0x2000, [](UnitClass& c, Unit&, World&) { c.group = kHoveringGroup; }, true},
        {"rotary wing refused", 0x10000, [](UnitClass& c, Unit&, World&) { c.group = kHoveringGroup; }, false},
        {"unarmed", 0x100000, [](UnitClass&, Unit&, World&) {}, false},
        {"armed", 0x100000, [](UnitClass& c, Unit&, World&) { c.ranges[3] = 0.5f; }, true},
        // Full strength is battstrdefault[kind]: 2.0 here.
        {"1.8 of 2.0 is near full", 0x40000, [](UnitClass&, Unit& u, World&) { u.strength = 1.8f; }, true},
        {"1.7 of 2.0 is not", 0x40000, [](UnitClass&, Unit& u, World&) { u.strength = 1.7f; }, false},
        {"1.5 of 2.0 is worn", 0x80000, [](UnitClass&, Unit& u, World&) { u.strength = 1.5f; }, true},
        {"1.6 of 2.0 is not", 0x80000, [](UnitClass&, Unit& u, World&) { u.strength = 1.6f; }, false},
        {"whole units count 1.0", 0x40000,
         [](UnitClass& c, Unit& u, World&) { c.classFlags |= ClassFlag::wholeUnits; u.strength = 0.95f; }, true},
        // A kind past the 22 market entries (a damaged class) has full strength 1.0.
        {"kind past the table", 0x80000, [](UnitClass& c, Unit& u, World&) { c.kind = 40; u.strength = 0.75f; }, true},
        {"no missile aboard", 0x4000000, [](UnitClass&, Unit&, World&) {}, false},
        {"no cargo aboard", 0x8000000, [](UnitClass&, Unit&, World&) {}, false},
    };
    for (const Case& c : cases) {
        Order(1, c.flag);
        Unit* u = NewUnit(kArmyClass);
        // All cases share one class record. The copy is taken before setUp runs and written back
        // after the check, so flags, group, ranges or kind from one case do not reach the next.
        // Order(1, c.flag) likewise overwrites the flags of the case before.
        UnitClass saved = world_->unitClasses[kArmyClass];
        c.setUp(world_->unitClasses[kArmyClass], *u, *world_);
        Select({u});
        EXPECT_EQ(Fill(1), (c.listed ? IdList{1} : IdList())) << c.what;
        world_->unitClasses[kArmyClass] = saved;
    }
}

TEST_F(OrderListsTest, MissileOrdersWantAMissileOfStrengthAboardAnUncarriedUnit) {
    Order(1, 0x4000000);
    Order(2, 0x8000000);
    Unit* carrier = NewUnit(kArmyClass);
    Unit* missile = NewUnit(kArmyClass, 0.5f);
    missile->unitFlags |= kUnitMissile;
    // The link is made from both ends: the missile names its carrier and the carrier names its
    // first carried unit. Only the carrier is selected.
    missile->carrier = carrier->Handle();
    carrier->firstCarried = missile->Handle();
    Select({carrier});
    EXPECT_EQ(Fill(1), IdList()) << "a missile below strength 1 and no other cargo";
    missile->strength = 1.0f;
    EXPECT_EQ(Fill(1), (IdList{1}));
    world_->unitClasses[kArmyClass].materialB = 1.0f;  // what one point of strength weighs
    // Without the flag the same unit stops being a missile and counts as cargo by weight, so order
    // 1 leaves the list and order 2 enters it.
    missile->unitFlags &= ~kUnitMissile;
    EXPECT_EQ(Fill(1), (IdList{2})) << "a carried unit is cargo";
}

// Each of the three flags alone keeps an order out of kind 0 when no target is checked; kind 1
// lists them all. With a target check, kind 0 can list 0x400000 and 0x800000 orders again, as the
// facility test shows.
TEST_F(OrderListsTest, ListKindZeroWithoutATargetLeavesOutTheTargetedOrders) {
    Order(11, 0x80000000u);
    Order(14, 0x800000);
    Order(18, 0x400000);
    Order(20);
    Select({NewUnit(kArmyClass)});
    EXPECT_EQ(Fill(0), (IdList{20}));
    EXPECT_EQ(Fill(1), (IdList{11, 14, 18, 20}));
}

TEST_F(OrderListsTest, TheResultIsTheCommonMissionWordOfTheLiveUnits) {
    Order(1);
    struct Case {
        std::vector<std::uint32_t> words;
        std::uint32_t common;
    };
    // The order of the words matters. A leading 0 gives way to the next word, so 0, 5, 5 yields 5,
    // but a 0 after a 5 is a disagreement and yields 0, just as 5, 7 does.
    for (const Case& c : {Case{{5, 5, 5}, 5}, Case{{0, 5, 5}, 5}, Case{{5, 0}, 0}, Case{{5, 7}, 0}}) {
        IntrusiveList<SortItem>& list = TheInterface().selectedUnits;
        list.FreeAll();
        for (std::uint32_t word : c.words) {
            Unit* u = NewUnit(kArmyClass);
            u->pendingOrder.missionWord = word;
            SortItem* node = NewRecord<SortItem>();
            node->item = UnitInterfaceWord(u);
            list.PushBack(node);
        }
        Unit* dead = NewUnit(kArmyClass);
        dead->unitFlags |= kUnitDestroyed;
        dead->pendingOrder.missionWord = 9;  // passed over wherever it stands
        SortItem* node = NewRecord<SortItem>();
        node->item = UnitInterfaceWord(dead);
        // At the front the dead unit's 9 would be the first word met, so counting it would spoil
        // the cases that expect 5.
        list.PushFront(node);
        Fill(1);
        EXPECT_EQ(lastResult, c.common) << c.words.size() << " units from " << c.words[0];
    }
}

TEST_F(OrderListsTest, ARefillKeepsTheOrderChosenElseTheChosenOrdersRowElseNone) {
    Order(3);
    Order(4);
    Unit* u = NewUnit(kArmyClass);
    Select({u});
    Fill(1);
    list_.SelectRowById(4, false, false, false);
    // The chosen order differs from the selected row on purpose: the kept row has to win over it.
    TheGameUi().chosenOrder = 3;
    Fill(1);
    EXPECT_EQ(Selected(), 4) << "still listed, still selected";

    // Category 0 may no longer receive order 4, so its row goes and the fill falls back to the
    // chosen order, 3.
    world_->orderRows[4].bytes16[0] = 0;
    EXPECT_EQ(Fill(1), (IdList{3}));
    EXPECT_EQ(Selected(), 3) << "the chosen order's row";

    world_->orderRows[4].bytes16[0] = 1;
    list_.ClearSelection();
    TheGameUi().chosenOrder = 9;  // not listed
    Fill(1);
    EXPECT_EQ(Selected(), -1) << "no row of the chosen order: none, not the first row";
    TheGameUi().chosenOrder = 300;  // past the table
    Fill(1);
    EXPECT_EQ(Selected(), -1);
}

// Here bit 0x20000, which in the selection's list limits an order to covert units, is what admits
// an order to the menu; entry 0 needs no flag. Unlike the selection's list, this one falls back to
// its first row when nothing was kept.
TEST_F(OrderListsTest, TheOrderMenusListEntryZeroAndTheUntargetedMenuOrders) {
    Order(0);
    Order(1, 0x20000);
    Order(2);                              // not a menu order
    Order(3, 0x20000 | 0x80000000u);
    Order(4, 0x20000 | 0x800000);
    Order(5, 0x20000 | 0x400000);
    Order(6, 0x20000);
    FillOrderTableList(&list_, nullptr);
    EXPECT_EQ(Ids(), (IdList{0, 1, 6}));
    EXPECT_EQ(Selected(), 0) << "nothing kept: the first selectable row";
    list_.SelectRowById(6, false, false, false);
    FillOrderTableList(&list_, nullptr);
    EXPECT_EQ(Selected(), 6);
}

// ---- The target rules ----

class OrderTargetTest : public OrderListsTest {
protected:
    void SetUp() override {
        OrderListsTest::SetUp();
        world_->terrainTypes[1].terrainFlags = TerrainType::TerrainFlag::water;
        unit_ = NewUnit(kArmyClass);
        Select({unit_});
    }
    // Position and hex link are set together, with the same index as SelectHex, so the unit stands
    // on the hex it names. The tests still have to give kBaseClass its base flags.
    Unit* Facility(int x, int y, std::uint8_t slot) {
        Unit* f = NewUnit(kBaseClass);
        f->unitFlags |= kUnitFacility;
        f->facilitySlot = slot;
        f->x = std::int16_t(x);
        f->y = std::int16_t(y);
        world_->hexes[y * world_->mapHeader.width + x].LinkUnit(f);
        return f;
    }
    Unit* unit_ = nullptr;
};

TEST_F(OrderTargetTest, WithoutASelectedHexNoOrderPassesTheTargetRules) {
    Order(1);
    // SetUp does not touch the selected hex, so the test sets it to null itself.
    TheInterface().selectedHex = nullptr;
    EXPECT_EQ(Fill(0, 1), IdList());
    SelectHex(4, 4);
    EXPECT_EQ(Fill(0, 1), (IdList{1}));
    for (std::uint8_t& b : world_->orderRows[1].bytes28) b = 0;  // nowhere, for no relation
    EXPECT_EQ(Fill(0, 1), IdList());
}

TEST_F(OrderTargetTest, FacilityOrdersWantAnActiveBaseAndAnAirBaseInASlot) {
    Order(1, 0x400000);
    Order(2, 0x800000);
    Order(3, 0x1000000);  // the unit's class must carry weight
    SelectHex(4, 4);
    EXPECT_EQ(Fill(0, 1), IdList());
    UnitClass& base = world_->unitClasses[kBaseClass];
    base.classFlags2 |= UnitClass::ClassFlag2::base;
    base.classFlags |= ClassFlag::airBaseOrCarrier;
    Unit* f = Facility(4, 4, kNoFacilitySlot);
    EXPECT_EQ(Fill(0, 1), (IdList{1})) << "an air base without a facility slot is none";
    f->facilitySlot = 2;
    EXPECT_EQ(Fill(0, 1), (IdList{1, 2}));
    // The state is read from the confirmed order. An inactive base serves neither order, and an
    // unregistered one below does no better.
    f->confirmedOrder.orderState |= kOrderStateInactive;
    EXPECT_EQ(Fill(0, 1), IdList());
    f->confirmedOrder.orderState = 0;
    f->unitFlags |= kUnitUnregistered;
    EXPECT_EQ(Fill(0, 1), IdList());
    f->unitFlags &= ~kUnitUnregistered;
    // This changes the ordered unit's own class, not the facility's, and so lets order 3 in.
    world_->unitClasses[kArmyClass].liftCapacity = 3.0f;
    EXPECT_EQ(Fill(0, 1), (IdList{1, 2, 3}));
}

TEST_F(OrderTargetTest, TheWaterTestLooksAtTheNeighboursOnTheMapAndWrapsColumns) {
    Order(1, 0x10000000);
    world_->mapHeader.flags = kMapWrapsEastWest;
    auto water = [&](int x, int y) { world_->hexes[y * world_->mapHeader.width + x].SetTerrainIndex(1); };
    auto listedAt = [&](int x, int y) {
        SelectHex(x, y);
        return Fill(0, 1) == IdList{1};
    };
    EXPECT_FALSE(listedAt(4, 4));
    water(5, 4);  // south-east of an even column
    EXPECT_TRUE(listedAt(4, 4));
    EXPECT_FALSE(listedAt(4, 6)) << "two rows away";
    EXPECT_TRUE(listedAt(5, 4)) << "the hex itself";
    // At the top row nothing lies above: an even column's three upper neighbours and an odd
    // column's one would be on the bottom row if rows wrapped.
    water(3, 19);
    water(4, 19);
    water(5, 19);
    water(9, 19);
    EXPECT_FALSE(listedAt(4, 0));
    EXPECT_FALSE(listedAt(9, 0));
    // Columns wrap: column 0's western neighbours are in the last column, and back.
    water(19, 10);
    // Column 0 is even, so its western neighbours are (-1, 10) and (-1, 9), which wrap to column
    // 19 and meet the water at (19, 10). Column 1 reaches only columns 0 and 2.
    EXPECT_TRUE(listedAt(0, 10));
    EXPECT_FALSE(listedAt(1, 10));
    world_->mapHeader.flags = 0;
    EXPECT_FALSE(listedAt(0, 10)) << "a map that does not wrap has nothing west of column 0";
}

}  // namespace
}  // namespace vt::test
