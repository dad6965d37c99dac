// A unit's life outside combat: it changes hands (defection, deal, a base changing hands), gives
// strength to another region's reserve, is disbanded for goods or money, and is built in numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "world/game_date.h"
#include "world/game_setup.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Class ids double as indexes into world().unitClasses, so each must stay distinct; SetUp gives
// every one of them its settings.
constexpr int kInfantry = 10;
constexpr int kMissile = 11;
constexpr int kSiloMissile = 12;
constexpr int kLandBase = 20;
constexpr int kPlain = 13;  // no goods, no price: a class valued only by its design year

// Packs x into the low and y into the high 16 bits: P(6, 6) is 6 + 6 * 65536 = 393222. P(0, 0) is
// 0, the value these tests use for no capital and no hex, so (0, 0) can't serve as a real place. A
// negative x would spill into the y half.
constexpr std::uint32_t P(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

// Aldmoor (slot 1) and Brennic (slot 2) on an 8 x 8 land map that Aldmoor owns but for Brennic's
// corner (5..7, 5..7) with its capital at (6, 6); (0..1, 7) is nobody's. Every class default
// strength is 4.
class LifeCycleTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        aldmoor_ = AddRegion(101, 1, "Aldmoor");
        brennic_ = AddRegion(102, 2, "Brennic");
        MakeMap(8, 8);
        // The count has to reach past kCommandUnitClass, because the last test adds that class
        // after SetUp has run.
        world().simulation.unitClassCount = kCommandUnitClass + 1;
        // The fill comes first and the exceptions after it; the other way round it would overwrite
        // Brennic's corner and the two unowned hexes.
        FillMap(test::kLandTerrain, 1);
        for (int y = 5; y < 8; ++y)
            for (int x = 5; x < 8; ++x) HexAtXY(x, y).ownerSlot = 2;
        HexAtXY(0, 7).ownerSlot = 0;
        HexAtXY(1, 7).ownerSlot = 0;
        brennic_->confirmedState.SetPackedCapital(P(6, 6));
        WorldMarket& market = *world().worldMarket;
        // A world rate of 1 leaves prices unscaled; the test of the sales price sets its own rate.
        market.wmrelrate = 1.0f;
        for (float& size : market.battstrdefault) size = 4.0f;

        UnitClass& infantry = AddClass(kInfantry, 0, 0);
        infantry.personnel = 100;
        // The three equal amounts make products 6, 9 and 10 come back in the same quantity, so one
        // expected number serves for all three: at strength 2 it is 0.9 * (1 * 2 + 0.09) = 1.881.
        infantry.product6Cost = 1.0f;
        infantry.materialA = 1.0f;
        infantry.materialB = 1.0f;
        UnitClass& missile = AddClass(kMissile, 3, 0);
        missile.classFlags |= F::missile;
        // The kind picks the missile counter: MissileCountsA is read at 4 + kind, so this class is
        // counted at index 6.
        missile.classFlags2 |= F2::missileKind10000;  // kind 2
        UnitClass& silo = AddClass(kSiloMissile, 3, 0);
        silo.classFlags |= F::missile;
        silo.carrierMask = UnitClass::kCarrierFacility;  // kind 3, the second counts
        AddClass(kPlain, 1, 0);
        UnitClass& base = AddFacilityClass(kLandBase);
        base.classFlags2 |= F2::base;
        base.aircraftCapacity = 4;
    }

    // A unit of `owner` standing on (x, y): active and linked, or in reserve; counted and queued as
    // its region keeps it.
    Unit* Make(std::uint32_t id, int classId, int x, int y, int owner, float strength, bool reserve = false) {
        // AddUnit alone isn't enough here: the class, kind, queue, movement type and flags are
        // copied from the class by hand, before the unit is counted and queued according to them.
        Unit* unit = AddUnit(id, classId, x, y, owner, strength);
        const UnitClass& c = world().unitClasses[classId];
        unit->unitClass = std::uint32_t(classId);
        unit->classKind = c.kind;
        unit->queueIndex = c.category;
        unit->movementType = MovementTypeOfClass(c);
        unit->unitFlags |= UnitFlagsOfClass(c);
        // The order state must be set before the count and the queue are chosen below, since a
        // reserve unit belongs in other ones than an active unit. Both orders get it, so they
        // don't disagree from the start.
        if (reserve) {
            unit->confirmedOrder.orderState = kOrderStateInactive;
            unit->pendingOrder.orderState = kOrderStateInactive;
        } else if (x != 0 || y != 0) {
            // A reserve unit keeps its coordinates but is not linked into the hex's chain. A unit
            // at (0, 0) counts as standing nowhere and isn't linked either.
            HexAtXY(x, y).LinkUnit(unit);
        }
        // A unit that has no counter gives null and is then only queued.
        if (std::uint16_t* count = UnitCountOf(*world().RegionAtSlot(owner), *unit)) *count += 1;
        Enqueue(*unit);
        return unit;
    }
    UnitQueueEntry* QueueOf(UnitQueueSet set, int slot, int queue) { return QueueBlock(world(), set, slot, queue); }
    // Tells by address whether the unit's entry lies inside the block of that set, slot and queue.
    // A unit without an entry, or a queue without a block, gives false, so EXPECT_TRUE on it also
    // proves that the unit is still queued.
    bool QueuedIn(const Unit& unit, UnitQueueSet set, int slot, int queue) {
        const UnitQueueEntry* entry = QueueEntryOf(world(), unit);
        const UnitQueueEntry* block = QueueOf(set, slot, queue);
        return entry && block && entry >= block && entry < block + QueueBlockCapacity(block);
    }
    float Stock(const Region* region, int product) { return region->productRecords[product].stock; }
    // The simulation keeps its date as a day number, so the calendar date, 1 January of the year,
    // has to be converted before it is stored.
    void SetYear(int year) {
        GameDate date{};
        date.year = std::int16_t(year);
        date.month = 1;
        date.day = 1;
        date.ComputeDayNumber();
        world().simulation.currentDate = date.dayNumber;
    }

    Region* aldmoor_ = nullptr;
    Region* brennic_ = nullptr;
};

// ---- Change of owner ----

TEST_F(LifeCycleTest, AUnitChangingHandsMovesItsCountsAndQueueOnceAndEndsWithOneOrder) {
    Unit* unit = Make(1, kInfantry, 2, 2, 1, 2.0f);
    // The two orders get different targets, so the comparison at the end can't succeed just
    // because they were equal from the start.
    unit->confirmedOrder.missionTarget = P(3, 3);
    unit->pendingOrder.missionTarget = P(4, 4);
    unit->pendingOrderChanges = 3;  // posted by Aldmoor, to be refused for Brennic

    // The arguments are the new owner's slot, whether the unit keeps its condition, and whether
    // the change is a deal. Zero for the last two makes this a plain defection.
    unit->ChangeOwner(2, 0, 0);

    EXPECT_EQ(unit->ownerSlot, 2);
    EXPECT_EQ(aldmoor_->activeUnitCounts[0], 0);
    EXPECT_EQ(brennic_->activeUnitCounts[0], 1);
    EXPECT_TRUE(QueuedIn(*unit, UnitQueueSet::kActive, 2, 0));
    EXPECT_EQ(CountQueuedUnits(world(), UnitQueueSet::kActive), 1) << "Aldmoor's entry is released";
    EXPECT_EQ(unit->pendingOrderChanges, 0);
    EXPECT_EQ(unit->confirmedOrder.missionTarget, 0u);
    // Comparing bytes covers the whole order, padding included, so a field that differs anywhere
    // fails the test, not just the mission target.
    EXPECT_EQ(std::memcmp(&unit->pendingOrder, &unit->confirmedOrder, sizeof(UnitOrder)), 0);
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(2, 2)), unit) << "not a deal: it stays where it stood";
    EXPECT_TRUE(unit->unitFlags3 & kUnitCombatContextValid);
    EXPECT_EQ(world().unitActivity.ownerChanges, 1);
}

TEST_F(LifeCycleTest, AUnitWithNowhereToGoIsDestroyedAndOnlyTheOldOwnersCountFalls) {
    brennic_->confirmedState.SetPackedCapital(0);  // no home base for land units
    // Both states are run because active and reserve units are counted in different arrays, and
    // each must fall by one on Aldmoor's side alone.
    for (const bool reserve : {false, true}) {
        SCOPED_TRACE(reserve ? "in reserve" : "active");
        // Position (0, 0) leaves the unit without a hex of its own, so with the capital gone as
        // well there is nowhere left to put it.
        Unit* unit = Make(reserve ? 2 : 1, kInfantry, 0, 0, 1, 1.0f, reserve);
        unit->ChangeOwner(2, 0, 0);
        EXPECT_TRUE(IsDestroyed(*unit));
        // The counters are 16-bit and unsigned. One taken down twice would read 65535, and as the
        // sum is made in int it can't wrap back to 0.
        EXPECT_EQ(aldmoor_->activeUnitCounts[0] + aldmoor_->reserveUnitCounts[0], 0);
        EXPECT_EQ(brennic_->activeUnitCounts[0], 0) << "never wraps below 0";
        EXPECT_EQ(brennic_->reserveUnitCounts[0], 0);
        EXPECT_EQ(unit->queueEntry, 0u);
    }
}

TEST_F(LifeCycleTest, AReserveUnitIsCalledUpOnGroundItsNewOwnerMayNotEnterButStaysAtItsOwnBase) {
    // Infantry stands for 100 people per point of strength, so 1000 in reserve keeps a lack of
    // manpower from deciding the outcome.
    brennic_->popminreserve = 1000.0f;
    Unit* stranded = Make(1, kInfantry, 1, 7, 1, 1.0f, true);  // nobody's land
    stranded->ChangeOwner(2, 0, 0);
    EXPECT_TRUE(IsActive(*stranded));
    EXPECT_TRUE(stranded->unitFlags & kUnitIgnoresAccess) << "sent home across any border";
    EXPECT_EQ(aldmoor_->reserveUnitCounts[0], 0);
    EXPECT_EQ(brennic_->reserveUnitCounts[0], 0);
    EXPECT_EQ(brennic_->activeUnitCounts[0], 1) << "counted once, as active";
    EXPECT_TRUE(QueuedIn(*stranded, UnitQueueSet::kActive, 2, 0));

    // The base has to stand on (6, 6) before the second unit changes hands: it is what lets that
    // unit stay in reserve, while the first one on unowned ground is called up.
    Unit* base = AddFacilityUnit(50, kLandBase, 6, 6, 0, 1.0f, 2);
    Enqueue(*base);
    Unit* based = Make(2, kInfantry, 6, 6, 1, 1.0f, true);
    based->ChangeOwner(2, 0, 0);
    EXPECT_FALSE(IsActive(*based));
    EXPECT_EQ(brennic_->reserveUnitCounts[0], 1);
    // Still 1, from the stranded unit: the based one adds to the reserve count alone.
    EXPECT_EQ(brennic_->activeUnitCounts[0], 1);
    EXPECT_TRUE(QueuedIn(*based, UnitQueueSet::kReserve, 2, 0));
}

TEST_F(LifeCycleTest, ADefectorsConditionFollowsHowItsOldOwnerStoodWithTheNewOne) {
    struct Case {
        const char* name;
        int relation;  // 0 neutral, 1 at war, 2 allied
        std::uint8_t keep;
        float training, morale;
    };
    // Each unit starts with training 1.0 and morale 0.8. Going to an ally multiplies both by 0.9
    // (0.8 * 0.9 = 0.72). Going to an enemy or a neutral halves morale to 0.4, and training falls
    // to 0.1 or 0.6. A keep value other than 0 leaves both alone, even between enemies.
    const Case cases[] = {
        {"to an enemy", 1, 0, 0.1f, 0.4f},
        {"to an ally", 2, 0, 0.9f, 0.72f},
        {"to a neutral", 0, 0, 0.6f, 0.4f},
        {"keeping its condition", 1, 2, 1.0f, 0.8f},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The regions are shared by all cases, so the relation left by the previous one has to be
        // cleared. Only the old owner's sets are filled, as its view of the new owner is what is
        // tested.
        aldmoor_->confirmedState.atWarSet.Clear();
        aldmoor_->confirmedState.alliedSet.Clear();
        if (c.relation == 1) aldmoor_->confirmedState.atWarSet.Add(2);
        if (c.relation == 2) aldmoor_->confirmedState.alliedSet.Add(2);
        Unit* unit = Make(id++, kInfantry, 2, 2, 1, 1.0f);
        unit->quality = 1.0f;
        unit->readiness = 0.8f;
        unit->equipment = 2.0f;
        unit->condition = 0.5f;
        unit->kills = 5;
        // Sets bits 1 to 4 of the flags; they are expected to go together with kills and
        // equipment, or to stay with them when keep is set.
        unit->unitFlags |= 0x1E;
        unit->ChangeOwner(2, c.keep, 0);
        EXPECT_FLOAT_EQ(unit->quality, c.training);
        EXPECT_FLOAT_EQ(unit->readiness, c.morale);
        EXPECT_EQ(unit->kills, c.keep ? 5 : 0);
        EXPECT_FLOAT_EQ(unit->equipment, c.keep ? 2.0f : 0.0f);
        EXPECT_EQ(unit->unitFlags & 0x1E, c.keep ? 0x1Eu : 0u);
    }
}

TEST_F(LifeCycleTest, ADealtUnitKeepsItsShareByLevelAndGoesToItsNewOwnersHomeBase) {
    struct Case {
        const char* name;
        std::uint8_t difficulty;
        bool human;
        float kept;
    };
    // The kept share is 1 between computer regions at level 4, but 0.25 as soon as a human takes
    // part; at level 1 even two computer regions keep just 0.35.
    const Case cases[] = {
        {"two computer regions at level 4", 4, false, 1.0f},
        {"a human party at level 4", 4, true, 0.25f},
        {"a stored difficulty out of range counts as 4", 200, true, 0.25f},
        {"two computer regions at level 1", 1, false, 0.35f},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stocks are emptied for each case, so what is read at the end comes from this deal alone.
        for (ProductRecord& p : aldmoor_->productRecords) p.stock = 0.0f;
        for (ProductRecord& p : brennic_->productRecords) p.stock = 0.0f;
        world().gameSetup.effectiveDifficulty[0] = c.difficulty;
        brennic_->regionType = c.human ? kRegionHuman : kRegionComputer;
        Unit* unit = Make(id++, kInfantry, 2, 2, 1, 2.0f);
        unit->supply = 4.0f;
        unit->reserveSupplies = 2.0f;
        unit->fuel = 8.0f;
        // The 1 at the end marks a deal, which splits the unit and moves it, unlike the plain
        // change of owner in the tests above.
        unit->ChangeOwner(2, 0, 1);

        const float given = 1.0f - c.kept;
        // The goods are reckoned from the full strength of 2, before it is cut: 0.9 * 2.09 =
        // 1.881. With a kept share of 0.25 the unit ends with strength 0.5, supply 1 and fuel 2,
        // while Brennic gets 1.881 * 0.75 = 1.41075 of products 6 and 9, and 8 * 0.75 = 6 of
        // product 3.
        const float goods = 0.9f * (1.0f * 2.0f + 0.09f);
        EXPECT_FLOAT_EQ(unit->strength, 2.0f * c.kept);
        EXPECT_FLOAT_EQ(unit->supply, 4.0f * c.kept);
        EXPECT_FLOAT_EQ(unit->fuel, 8.0f * c.kept);
        EXPECT_FLOAT_EQ(unit->reserveSupplies, 0.0f);
        EXPECT_FLOAT_EQ(Stock(brennic_, 10), (goods + 4.0f + 2.0f) * given);
        EXPECT_FLOAT_EQ(Stock(brennic_, 9), goods * given);
        EXPECT_FLOAT_EQ(Stock(brennic_, 6), goods * given);
        EXPECT_FLOAT_EQ(Stock(brennic_, 3), 8.0f * given);
        EXPECT_FLOAT_EQ(Stock(aldmoor_, 10), 2.0f) << "the fuel reserve goes to the old owner";
        EXPECT_EQ(unit->PackedPosition(), P(6, 6)) << "Brennic's home base for land units is its capital";
        // Takes the unit off Brennic's capital, so that the next case again delivers to an empty
        // hex.
        HexAtXY(6, 6).UnlinkUnit(unit);
    }
}

TEST_F(LifeCycleTest, AUnitBeingBuiltIsDisbandedInTheNewOwnersFavourAndCovertUnitsAreDestroyed) {
    Unit* yard = Make(1, kInfantry, 0, 0, 1, 2.0f, true);
    // The incomplete bit is added to the state that Make has set, so the unit is both in reserve
    // and unfinished.
    yard->confirmedOrder.orderState |= kOrderStateIncomplete;
    yard->remainingCost = 1.0f;
    yard->supply = 5.0f;
    yard->ChangeOwner(2, 0, 0);
    EXPECT_TRUE(IsDestroyed(*yard));
    EXPECT_EQ(yard->ownerSlot, 1) << "the new owner gets no unit";
    // At least 5, the supply it held: the goods of the part already built may come on top, and the
    // test leaves their amount open.
    EXPECT_GE(Stock(brennic_, 10), 5.0f) << "its stocks go to the new owner";
    EXPECT_EQ(Stock(aldmoor_, 10), 0.0f);

    Unit* covert = Make(2, kInfantry, 2, 2, 1, 1.0f);
    // The covert flag alone changes the outcome: without it an active infantry unit at (2, 2)
    // would go over to Brennic as in the first test.
    covert->unitFlags |= kUnitCovert;
    covert->ChangeOwner(2, 0, 0);
    EXPECT_TRUE(IsDestroyed(*covert));
    EXPECT_EQ(covert->ownerSlot, 1);
    EXPECT_EQ(brennic_->activeUnitCounts[0], 0);
}

TEST_F(LifeCycleTest, MissileCountersMoveByTheTruncatedStrength) {
    Unit* stock = Make(1, kMissile, 0, 0, 1, 3.7f, true);
    Unit* silo = Make(2, kSiloMissile, 0, 0, 1, 2.2f);
    // Make doesn't fill the missile counters, so they are set by hand to the whole part of each
    // strength: 3.7 counts as 3 and 2.2 as 2. Rounding 3.7 up would take 4 from 3 and leave
    // Aldmoor at -1.
    aldmoor_->MissileCountsA()[4 + 2] = 3;
    aldmoor_->MissileCountsB()[3] = 2;
    stock->ChangeOwner(2, 0, 0);
    silo->ChangeOwner(2, 0, 0);
    EXPECT_EQ(aldmoor_->MissileCountsA()[6], 0);
    EXPECT_EQ(brennic_->MissileCountsA()[6], 3);
    EXPECT_EQ(aldmoor_->MissileCountsB()[3], 0);
    EXPECT_EQ(brennic_->MissileCountsB()[3], 2);
    EXPECT_TRUE(QueuedIn(*stock, UnitQueueSet::kReserve, 2, kMissileStockQueue));
}

TEST_F(LifeCycleTest, AStrengthTransferMovesWholePointsIntoTheOtherRegionsStock) {
    Unit* giver = Make(1, kMissile, 0, 0, 1, 3.7f, true);
    // Asks for 5 points where 3.7 are there: the request is cut to the 3 whole points. Brennic has
    // no stock of this class yet, so a unit is made to hold them.
    giver->GiveStrengthToRegion(2, 5);
    EXPECT_EQ(giver->strength, 0.0f) << "0.7 left is no whole point";
    Unit* made = brennic_->FindQueuedUnit(kMissile, 0, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->strength, 3.0f);

    Unit* second = Make(2, kMissile, 0, 0, 1, 6.0f, true);
    // Both values are worked out before the transfer, so that a value the transfer fails to renew
    // would be visibly out of date.
    ComputeCombatValues(*second);
    ComputeCombatValues(*made);
    const float before = second->combatValue;
    // Two points move: the giver goes from 6 to 4 and Brennic's stock from 3 to 5.
    second->GiveStrengthToRegion(2, 2);
    EXPECT_EQ(second->strength, 4.0f);
    EXPECT_EQ(made->strength, 5.0f) << "added to the stock it has";
    EXPECT_EQ(brennic_->FindQueuedUnit(kMissile, 0, nullptr), made);

    // Both combat values follow the strengths moved: left as they were, the giver would fight
    // with strength it no longer has and the stock without what it gained.
    for (Unit* u : {second, made}) {
        // Working on a copy leaves the unit's own value untouched for the comparison. Equality can
        // be exact, since the same function is run on the same inputs.
        Unit fresh = *u;
        ComputeCombatValues(fresh);
        EXPECT_EQ(u->combatValue, fresh.combatValue);
    }
    // Guards against both sides agreeing merely because the value doesn't depend on strength.
    EXPECT_LT(second->combatValue, before);
}

// ---- Disbanding ----

TEST_F(LifeCycleTest, DisbandingReturnsManpowerOnlyForActiveUnits) {
    struct Case {
        const char* name;
        bool reserve;
        float army, army2, reserve2;
    };
    // Strength 2 at 100 people a point makes 200. An active unit takes them out of the army (1000
    // to 800) and adds them to the reserve. An army of 150 stops at 0 rather than -50, yet the
    // reserve still gets the full 200. A unit in reserve changes neither number.
    const Case cases[] = {
        {"active", false, 1000.0f, 800.0f, 200.0f},
        {"active, a small army", false, 150.0f, 0.0f, 200.0f},
        {"in reserve", true, 1000.0f, 1000.0f, 0.0f},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aldmoor_->poptotalarmy = c.army;
        aldmoor_->popminreserve = 0.0f;
        Unit* unit = Make(id++, kInfantry, 2, 2, 1, 2.0f, c.reserve);
        unit->Disband(0);
        EXPECT_TRUE(IsDestroyed(*unit));
        EXPECT_FLOAT_EQ(aldmoor_->poptotalarmy, c.army2);
        EXPECT_FLOAT_EQ(aldmoor_->popminreserve, c.reserve2);
    }
    EXPECT_EQ(aldmoor_->activeUnitCounts[0] + aldmoor_->reserveUnitCounts[0], 0);
    EXPECT_EQ(world().unitActivity.unitsDisbanded, 3);
}

TEST_F(LifeCycleTest, ADisbandedUnitGivesBackItsStocksAndTheGoodsOfItsStrengthOrTheDefault) {
    // Strength 0 is the edge case: the goods are then reckoned from the class default of 4, so 0.9
    // * 4.09 = 3.681 instead of 1.881. Product 10 ends at 10.681 against 8.881, as the supplies
    // are added to it.
    for (const float strength : {2.0f, 0.0f}) {
        SCOPED_TRACE(strength);
        for (ProductRecord& p : aldmoor_->productRecords) p.stock = 0.0f;
        Unit* unit = Make(strength == 0.0f ? 2 : 1, kInfantry, 2, 2, 1, strength);
        unit->supply = 5.0f;
        unit->reserveSupplies = 2.0f;
        unit->fuel = 7.0f;
        unit->Disband(0);
        const float s = strength != 0.0f ? strength : 4.0f;
        const float goods = 0.9f * (1.0f * s + 0.09f);
        EXPECT_FLOAT_EQ(Stock(aldmoor_, 10), 2.0f + 5.0f + goods);
        EXPECT_FLOAT_EQ(Stock(aldmoor_, 3), 7.0f);
        EXPECT_FLOAT_EQ(Stock(aldmoor_, 9), goods);
        EXPECT_FLOAT_EQ(Stock(aldmoor_, 6), goods);
        // The unit must be left empty once its stocks are credited, or they would exist twice.
        EXPECT_EQ(unit->supply + unit->fuel + unit->reserveSupplies + unit->strength, 0.0f);
    }
}

TEST_F(LifeCycleTest, ASoldUnitBringsItsDesignsWorthAndItsGoodsAtTheLowerPrice) {
    SetYear(2020);
    UnitClass& plain = world().unitClasses[kPlain];
    plain.introYear = 60;
    Unit* unit = Make(1, kPlain, 2, 2, 1, 1.0f);
    unit->Disband(1);
    // The class has no price, so the design year alone counts: 0.9 * (2 * 60 + 20) * 0.005 = 0.63.
    EXPECT_FLOAT_EQ(aldmoor_->treasury, 0.63f);

    // With every availability bit set the design is worth 0.8 times as much: 0.63 * 0.8 = 0.504.
    plain.availabilityMask = 0xFFFFFFFFu;
    aldmoor_->treasury = 0.0f;
    Make(2, kPlain, 2, 2, 1, 1.0f)->Disband(1);
    EXPECT_FLOAT_EQ(aldmoor_->treasury, 0.504f);

    // The infantry's goods at the lower of the region's and the world's prices.
    UnitClass& infantry = world().unitClasses[kInfantry];
    infantry.introYear = 60;
    aldmoor_->treasury = 0.0f;
    // The lower price comes from a different side each time: product 10 sells at the region's 2
    // rather than 3, product 9 at the world's 1 rather than 5. Product 6 has a price of 0 in the
    // region and so adds nothing.
    aldmoor_->productRecords[10].price = 2.0f;
    world().worldMarket->products[10].wmfullcost = 3.0f;
    aldmoor_->productRecords[9].price = 5.0f;
    world().worldMarket->products[9].wmfullcost = 1.0f;
    aldmoor_->productRecords[6].price = 0.0f;
    Make(3, kInfantry, 2, 2, 1, 2.0f)->Disband(1);
    const float g = 2.0f + 0.09f;
    // With g = 2.09 this is 0.63 + 3.762 + 1.881 = 6.273.
    EXPECT_FLOAT_EQ(aldmoor_->treasury, 0.63f + 0.9f * g * 2.0f + 0.9f * g * 1.0f);
    EXPECT_FLOAT_EQ(Stock(aldmoor_, 9), 0.0f) << "sold, not given back as goods";
}

TEST_F(LifeCycleTest, ASalesPriceRisesTenPercentAYearOfServiceAtTheRegionsPriceLevel) {
    struct Case {
        const char* name;
        int year;
        std::uint8_t designYear;
        bool facility;
        int slot;
        float years;
    };
    // Years of service run from the design year, for a facility from 1995 at the earliest, and
    // never fall below 0. The first case gives 0.1 * 25 + 1 = 3.5 times the cost; a date before
    // the design gives the plain cost.
    const Case cases[] = {
        {"a design of 1995 in 2020", 2020, 95, false, 1, 25.0f},
        {"a facility of 1980 counts from 1995", 2020, 80, true, 1, 25.0f},
        {"a design of 1980 counts from 1980", 2020, 80, false, 1, 40.0f},
        {"a date before the design", 1990, 95, false, 1, 0.0f},
        {"the world organisation pays at the world price twice", 2020, 95, false, 0, 25.0f},
    };
    // The world rate differs from the regions' price level of 2, so the result shows which of them
    // was used.
    world().worldMarket->wmrelrate = 1.5f;
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetYear(c.year);
        UnitClass& plain = world().unitClasses[kPlain];
        plain.introYear = c.designYear;
        plain.baseCost = 1.0f;
        plain.classFlags = c.facility ? std::uint32_t(F::facility) : 0u;
        Region* region = world().RegionAtSlot(c.slot);
        region->priceLevel = 2.0f;
        region->treasury = 0.0f;
        Unit* unit = Make(id++, kPlain, 2, 2, c.slot, 4.0f);  // the default strength
        unit->Disband(1);
        const float price = c.slot == 0 ? 1.5f : 2.0f;
        // First case: 3.5 * 2 * 1.5 * 4.09 = 42.945. With 0.9 added and the design factor (190 +
        // 20) * 0.005 = 1.05, the sale brings 46.03725. For slot 0 the world rate of 1.5 also
        // replaces the price level, although that is set to 2 there too.
        const float cost = ((0.1f * c.years + 1.0f) * price) * 1.5f * (1.0f * 4.0f + 0.09f);
        const float v = (cost + 0.9f) * (float(2 * c.designYear) + 20.0f) * 0.005f;
        EXPECT_FLOAT_EQ(region->treasury, v);
    }
}

// ---- Building ----

TEST_F(LifeCycleTest, UnitsBuiltWithoutAHexStandAtTheCapitalOrGoIntoTheReserve) {
    aldmoor_->confirmedState.SetPackedCapital(P(3, 3));
    // Starting above 0 lets a change in either direction show: units finished at once must neither
    // raise nor lower it.
    aldmoor_->unitsInProduction = 4;
    Unit* out[3] = {};
    // A hex of 0 means that none was chosen, so the capital is used. The return value is the last
    // unit built, the same pointer as in the last place of out.
    Unit* last = aldmoor_->BuildAndPlaceUnits(kInfantry, 3, 0, 0, 1, out, 0);
    EXPECT_EQ(last, out[2]);
    for (Unit* unit : out) {
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->PackedPosition(), P(3, 3));
        EXPECT_TRUE(IsActive(*unit));
        EXPECT_FALSE(unit->confirmedOrder.orderState & kOrderStateIncomplete);
        EXPECT_EQ(unit->strength, 4.0f) << "the default strength";
        EXPECT_FLOAT_EQ(unit->quality, 1.2f);
        EXPECT_FLOAT_EQ(unit->equipment, 5.0f);
        EXPECT_TRUE(QueuedIn(*unit, UnitQueueSet::kActive, 1, 0));
        EXPECT_EQ(std::memcmp(&unit->pendingOrder, &unit->confirmedOrder, sizeof(UnitOrder)), 0);
    }
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(3, 3)) != nullptr, true);
    EXPECT_EQ(aldmoor_->activeUnitCounts[0], 3);
    EXPECT_EQ(aldmoor_->unitsInProduction, 4) << "finished at once, never counted in production";

    // Without a capital there is no hex to fall back on, so the same call puts its units into the
    // reserve.
    brennic_->confirmedState.SetPackedCapital(0);
    Unit* held[3] = {};
    brennic_->BuildAndPlaceUnits(kInfantry, 3, 0, 0, 0, held, 0);
    for (Unit* unit : held) {
        ASSERT_NE(unit, nullptr);
        EXPECT_FALSE(IsActive(*unit));
        EXPECT_TRUE(QueuedIn(*unit, UnitQueueSet::kReserve, 2, 0));
    }
    EXPECT_EQ(brennic_->reserveUnitCounts[0], 3);
    EXPECT_EQ(brennic_->activeUnitCounts[0], 0);
    EXPECT_EQ(world().unitActivity.unitsBuilt, 6);
}

TEST_F(LifeCycleTest, AMissileClassIsBuiltAsOneStockAndTheCommandUnitMarksItsRegion) {
    Unit* sentinel = reinterpret_cast<Unit*>(0x1);
    // The sentinels show whether an entry was written at all, which null couldn't. They are
    // compared but must not be dereferenced.
    Unit* out[4] = {nullptr, sentinel, sentinel, sentinel};
    // Four missiles become one unit of strength 4, so a single entry of out is filled. It stays in
    // reserve although a hex is given.
    aldmoor_->BuildAndPlaceUnits(kMissile, 4, P(2, 2), 0, 0, out, 0);
    ASSERT_NE(out[0], nullptr);
    EXPECT_EQ(out[0]->strength, 4.0f);
    EXPECT_FALSE(IsActive(*out[0]));
    EXPECT_EQ(out[1], sentinel);
    EXPECT_EQ(out[3], sentinel);

    AddClass(kCommandUnitClass, 0, 0);
    // Passing null for out is allowed; the unit is then reached through the return value.
    Unit* command = aldmoor_->BuildAndPlaceUnits(kCommandUnitClass, 1, P(2, 2), 1, 0, nullptr, 0);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(aldmoor_->regionFlags & kRegionOwnsCommandUnit);
    // Just the command unit is counted here; the missile stock built above doesn't add to this
    // counter.
    EXPECT_EQ(aldmoor_->reserveUnitCounts[0], 1);
}

}  // namespace
}  // namespace vt
