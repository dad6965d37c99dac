// A unit's life outside combat: it changes hands (defection, deal, a base changing hands), gives
// strength to another region's reserve, is disbanded for goods or money, and is built in numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "world/game_date.h"
#include "world/game_setup.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr int kInfantry = 10;
constexpr int kMissile = 11;
constexpr int kSiloMissile = 12;
constexpr int kLandBase = 20;
constexpr int kPlain = 13;  // no goods, no price: a class valued only by its design year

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
        world().simulation.unitClassCount = kCommandUnitClass + 1;
        FillMap(test::kLandTerrain, 1);
        for (int y = 5; y < 8; ++y)
            for (int x = 5; x < 8; ++x) HexAtXY(x, y).ownerSlot = 2;
        HexAtXY(0, 7).ownerSlot = 0;
        HexAtXY(1, 7).ownerSlot = 0;
        brennic_->confirmedState.SetPackedCapital(P(6, 6));
        WorldMarket& market = *world().worldMarket;
        market.wmrelrate = 1.0f;
        for (float& size : market.battstrdefault) size = 4.0f;

        UnitClass& infantry = AddClass(kInfantry, 0, 0);
        infantry.personnel = 100;
        infantry.product6Cost = 1.0f;
        infantry.materialA = 1.0f;
        infantry.materialB = 1.0f;
        UnitClass& missile = AddClass(kMissile, 3, 0);
        missile.classFlags |= F::missile;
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
        Unit* unit = AddUnit(id, classId, x, y, owner, strength);
        const UnitClass& c = world().unitClasses[classId];
        unit->unitClass = std::uint32_t(classId);
        unit->classKind = c.kind;
        unit->queueIndex = c.category;
        unit->movementType = MovementTypeOfClass(c);
        unit->unitFlags |= UnitFlagsOfClass(c);
        if (reserve) {
            unit->confirmedOrder.orderState = kOrderStateInactive;
            unit->pendingOrder.orderState = kOrderStateInactive;
        } else if (x != 0 || y != 0) {
            HexAtXY(x, y).LinkUnit(unit);
        }
        if (std::uint16_t* count = UnitCountOf(*world().RegionAtSlot(owner), *unit)) *count += 1;
        Enqueue(*unit);
        return unit;
    }
    UnitQueueEntry* QueueOf(UnitQueueSet set, int slot, int queue) { return QueueBlock(world(), set, slot, queue); }
    bool QueuedIn(const Unit& unit, UnitQueueSet set, int slot, int queue) {
        const UnitQueueEntry* entry = QueueEntryOf(world(), unit);
        const UnitQueueEntry* block = QueueOf(set, slot, queue);
        return entry && block && entry >= block && entry < block + QueueBlockCapacity(block);
    }
    float Stock(const Region* region, int product) { return region->productRecords[product].stock; }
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
    unit->confirmedOrder.missionTarget = P(3, 3);
    unit->pendingOrder.missionTarget = P(4, 4);
    unit->pendingOrderChanges = 3;  // posted by Aldmoor, to be refused for Brennic

    unit->ChangeOwner(2, 0, 0);

    EXPECT_EQ(unit->ownerSlot, 2);
    EXPECT_EQ(aldmoor_->activeUnitCounts[0], 0);
    EXPECT_EQ(brennic_->activeUnitCounts[0], 1);
    EXPECT_TRUE(QueuedIn(*unit, UnitQueueSet::kActive, 2, 0));
    EXPECT_EQ(CountQueuedUnits(world(), UnitQueueSet::kActive), 1) << "Aldmoor's entry is released";
    EXPECT_EQ(unit->pendingOrderChanges, 0);
    EXPECT_EQ(unit->confirmedOrder.missionTarget, 0u);
    EXPECT_EQ(std::memcmp(&unit->pendingOrder, &unit->confirmedOrder, sizeof(UnitOrder)), 0);
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(2, 2)), unit) << "not a deal: it stays where it stood";
    EXPECT_TRUE(unit->unitFlags3 & kUnitCombatContextValid);
    EXPECT_EQ(world().unitActivity.ownerChanges, 1);
}

TEST_F(LifeCycleTest, AUnitWithNowhereToGoIsDestroyedAndOnlyTheOldOwnersCountFalls) {
    brennic_->confirmedState.SetPackedCapital(0);  // no home base for land units
    for (const bool reserve : {false, true}) {
        SCOPED_TRACE(reserve ? "in reserve" : "active");
        Unit* unit = Make(reserve ? 2 : 1, kInfantry, 0, 0, 1, 1.0f, reserve);
        unit->ChangeOwner(2, 0, 0);
        EXPECT_TRUE(IsDestroyed(*unit));
        EXPECT_EQ(aldmoor_->activeUnitCounts[0] + aldmoor_->reserveUnitCounts[0], 0);
        EXPECT_EQ(brennic_->activeUnitCounts[0], 0) << "never wraps below 0";
        EXPECT_EQ(brennic_->reserveUnitCounts[0], 0);
        EXPECT_EQ(unit->queueEntry, 0u);
    }
}

TEST_F(LifeCycleTest, AReserveUnitIsCalledUpOnGroundItsNewOwnerMayNotEnterButStaysAtItsOwnBase) {
    brennic_->popminreserve = 1000.0f;
    Unit* stranded = Make(1, kInfantry, 1, 7, 1, 1.0f, true);  // nobody's land
    stranded->ChangeOwner(2, 0, 0);
    EXPECT_TRUE(IsActive(*stranded));
    EXPECT_TRUE(stranded->unitFlags & kUnitIgnoresAccess) << "sent home across any border";
    EXPECT_EQ(aldmoor_->reserveUnitCounts[0], 0);
    EXPECT_EQ(brennic_->reserveUnitCounts[0], 0);
    EXPECT_EQ(brennic_->activeUnitCounts[0], 1) << "counted once, as active";
    EXPECT_TRUE(QueuedIn(*stranded, UnitQueueSet::kActive, 2, 0));

    Unit* base = AddFacilityUnit(50, kLandBase, 6, 6, 0, 1.0f, 2);
    Enqueue(*base);
    Unit* based = Make(2, kInfantry, 6, 6, 1, 1.0f, true);
    based->ChangeOwner(2, 0, 0);
    EXPECT_FALSE(IsActive(*based));
    EXPECT_EQ(brennic_->reserveUnitCounts[0], 1);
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
    const Case cases[] = {
        {"to an enemy", 1, 0, 0.1f, 0.4f},
        {"to an ally", 2, 0, 0.9f, 0.72f},
        {"to a neutral", 0, 0, 0.6f, 0.4f},
        {"keeping its condition", 1, 2, 1.0f, 0.8f},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
    const Case cases[] = {
        {"two computer regions at level 4", 4, false, 1.0f},
        {"a human party at level 4", 4, true, 0.25f},
        {"a stored difficulty out of range counts as 4", 200, true, 0.25f},
        {"two computer regions at level 1", 1, false, 0.35f},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ProductRecord& p : aldmoor_->productRecords) p.stock = 0.0f;
        for (ProductRecord& p : brennic_->productRecords) p.stock = 0.0f;
        world().gameSetup.effectiveDifficulty[0] = c.difficulty;
        brennic_->regionType = c.human ? kRegionHuman : kRegionComputer;
        Unit* unit = Make(id++, kInfantry, 2, 2, 1, 2.0f);
        unit->supply = 4.0f;
        unit->reserveSupplies = 2.0f;
        unit->fuel = 8.0f;
        unit->ChangeOwner(2, 0, 1);

        const float given = 1.0f - c.kept;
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
        HexAtXY(6, 6).UnlinkUnit(unit);
    }
}

TEST_F(LifeCycleTest, AUnitBeingBuiltIsDisbandedInTheNewOwnersFavourAndCovertUnitsAreDestroyed) {
    Unit* yard = Make(1, kInfantry, 0, 0, 1, 2.0f, true);
    yard->confirmedOrder.orderState |= kOrderStateIncomplete;
    yard->remainingCost = 1.0f;
    yard->supply = 5.0f;
    yard->ChangeOwner(2, 0, 0);
    EXPECT_TRUE(IsDestroyed(*yard));
    EXPECT_EQ(yard->ownerSlot, 1) << "the new owner gets no unit";
    EXPECT_GE(Stock(brennic_, 10), 5.0f) << "its stocks go to the new owner";
    EXPECT_EQ(Stock(aldmoor_, 10), 0.0f);

    Unit* covert = Make(2, kInfantry, 2, 2, 1, 1.0f);
    covert->unitFlags |= kUnitCovert;
    covert->ChangeOwner(2, 0, 0);
    EXPECT_TRUE(IsDestroyed(*covert));
    EXPECT_EQ(covert->ownerSlot, 1);
    EXPECT_EQ(brennic_->activeUnitCounts[0], 0);
}

TEST_F(LifeCycleTest, MissileCountersMoveByTheTruncatedStrength) {
    Unit* stock = Make(1, kMissile, 0, 0, 1, 3.7f, true);
    Unit* silo = Make(2, kSiloMissile, 0, 0, 1, 2.2f);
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
    giver->GiveStrengthToRegion(2, 5);
    EXPECT_EQ(giver->strength, 0.0f) << "0.7 left is no whole point";
    Unit* made = brennic_->FindQueuedUnit(kMissile, 0, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->strength, 3.0f);

    Unit* second = Make(2, kMissile, 0, 0, 1, 6.0f, true);
    second->GiveStrengthToRegion(2, 2);
    EXPECT_EQ(second->strength, 4.0f);
    EXPECT_EQ(made->strength, 5.0f) << "added to the stock it has";
    EXPECT_EQ(brennic_->FindQueuedUnit(kMissile, 0, nullptr), made);
}

}  // namespace
}  // namespace vt
