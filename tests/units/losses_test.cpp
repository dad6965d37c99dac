// Losses and destruction: what a hit takes off a unit, its cargo, and the units and facilities at a
// complex's hex; and what destroying a unit does to its owner's counters, its hex, its queue entry,
// its orders and its cargo.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/fp_mode.h"
#include "support/finish_load_support.h"
#include "screens/interface_state.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Class numbers are indexes into world().unitClasses, and SetUp fills in each of these seven
// entries before a test runs.
constexpr int kTank = 40;
constexpr int kMissile = 41;
constexpr int kHelicopter = 42;  // movement class 13
constexpr int kShip = 43;
constexpr int kPlant = 50;
constexpr int kComplex = 51;
constexpr int kCovert = 52;
// Crew is counted per point of strength, so a tank that loses 2.0 costs its owner 200 people.
constexpr std::uint16_t kTankCrew = 100;
constexpr std::uint16_t kPlantCrew = 200;

// One region owns the units under test, so every change to the army, the reserve pool and the unit
// counts can be read from owner_. Tests build on an 8 by 8 map of land and add their own water
// where they need it.
class LossesTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(8, 8);
        SetTerrain(test::kLandTerrain, {{0, 10}});
        // Only movement class 2, the ship's, gets a step cost on water. The tank's class 0 has
        // none, which makes water the hex that marching troops cannot enter in the complex test.
        SetTerrain(test::kWaterTerrain, {{2, 10}}, true);
        FillMap(test::kLandTerrain, 1);
        owner_ = AddRegion(101, 1, "Velmora");
        // Large enough that the losses in these tests never use it up, so each expected figure is
        // a plain subtraction.
        owner_->poptotalarmy = 10000.0f;
        AddMoverClass(kTank, 0, 0).personnel = kTankCrew;
        UnitClass& missile = AddMoverClass(kMissile, 1, 1);
        missile.classFlags |= F::missile | F::wholeUnits;
        AddMoverClass(kHelicopter, 1, 13);
        AddMoverClass(kShip, 2, 2);
        AddMoverClass(kCovert, 0, 0);
        UnitClass& plant = AddFacilityClass(kPlant);
        plant.personnel = kPlantCrew;
        AddFacilityClass(kComplex).classFlags2 |= F2::complex;
    }

    // An active unit on (x, y), in its hex's chain and its owner's queue.
    Unit* Active(std::uint32_t id, int classId, float strength, int x = 3, int y = 3) {
        Unit* unit = PlaceUnit(id, classId, x, y, 1, strength);
        // The missile mark stands on the class and on the unit. It is copied here so that the two
        // agree, as Carried does for cargo.
        if (world().unitClasses[classId].classFlags & F::missile) unit->unitFlags |= kUnitMissile;
        Enqueue(*unit);
        return unit;
    }
    // A unit off the map, carried by `carrier` at the end of its chain.
    Unit* Carried(Unit& carrier, std::uint32_t id, int classId, float strength) {
        Unit* unit = AddUnit(id, classId, 0, 0, 1, strength);
        unit->unitClass = std::uint32_t(classId);
        unit->queueIndex = world().unitClasses[classId].category;
        if (world().unitClasses[classId].classFlags & F::missile) unit->unitFlags |= kUnitMissile;
        // Each piece of cargo names the carrier itself, even when it hangs behind another piece in
        // the chain.
        unit->carrier = carrier.Handle();
        // Cargo is one chain through firstCarried: the carrier points to the first piece, and each
        // piece points to the next. A carried unit's firstCarried is therefore its neighbour in
        // the hold, not cargo of its own, and code that walks the chain has to tell the two apart.
        Unit* last = &carrier;
        while (Unit* next = last->firstCarried.get()) last = next;
        last->firstCarried = unit->Handle();
        return unit;
    }

    Region* owner_ = nullptr;
};

// ---- Losses ----

TEST_F(LossesTest, ALossScalesStocksByItsShareOfStrengthAndCountsTheCrew) {
    // The share is loss / strength, held at 1: 1 of 4 gives 0.25, while 3 of 2 would give 1.5 and
    // counts as 1, so stocks stop at 0. Crew and strength follow the full loss instead: the third
    // case costs 300 people and leaves a strength of -1.
    struct Case {
        float strength, loss, share;
    } cases[] = {{4.0f, 1.0f, 0.25f}, {2.0f, 2.0f, 1.0f}, {2.0f, 3.0f, 1.0f}};
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        Unit* unit = Active(id++, kTank, c.strength);
        unit->supply = 8.0f;
        unit->fuel = 4.0f;
        unit->reserveSupplies = 2.0f;
        unit->quality = unit->equipment = unit->readiness = unit->condition = 0.5f;
        // Both flags are raised first so that the checks below can see the hit clear them.
        unit->unitFlags |= kUnitFullySupplied;
        unit->unitFlags3 |= kUnitCombatContextValid;
        // Read afresh for each case, because the army total runs on from one case to the next.
        const float army = owner_->poptotalarmy;

        EXPECT_FLOAT_EQ(unit->ApplyLosses(c.loss), kTankCrew * c.loss);
        EXPECT_FLOAT_EQ(unit->supply, 8.0f - 8.0f * c.share);
        EXPECT_FLOAT_EQ(unit->fuel, 4.0f - 4.0f * c.share);
        EXPECT_FLOAT_EQ(unit->reserveSupplies, 2.0f - 2.0f * c.share);
        EXPECT_FLOAT_EQ(unit->strength, c.strength - c.loss) << "losses alone never destroy";
        EXPECT_FLOAT_EQ(owner_->poptotalarmy, army - kTankCrew * c.loss);
        EXPECT_FALSE(unit->unitFlags & kUnitFullySupplied);
        EXPECT_FALSE(unit->unitFlags3 & kUnitCombatContextValid);
        // Working the combat values out again on a copy must change nothing. This shows that the
        // hit already refreshed them from the reduced strength and stocks.
        Unit expected = *unit;
        ComputeCombatValues(expected);
        EXPECT_EQ(unit->combatValue, expected.combatValue);
    }

    // With a strength of 0 there is nothing to take a share of. The hit returns no crew and leaves
    // the stocks as they were.
    Unit* spent = Active(id, kTank, 0.0f);
    spent->supply = 8.0f;
    EXPECT_EQ(spent->ApplyLosses(1.0f), 0.0f);
    EXPECT_EQ(spent->supply, 8.0f);
    EXPECT_EQ(spent->strength, 0.0f);
}

TEST_F(LossesTest, CargoSharesTheHitOnceAndCarriedMissilesKeepOne) {
    // A loss of 1 from a strength of 2 is a share of 0.5, and the cargo loses that share of its
    // own strength: the tanks lose 1 and 2.
    Unit* ship = Active(1, kShip, 2.0f);
    Unit* first = Carried(*ship, 2, kTank, 2.0f);
    Unit* second = Carried(*ship, 3, kTank, 4.0f);
    Unit* stock = Carried(*ship, 4, kMissile, 1.5f);
    Unit* low = Carried(*ship, 5, kMissile, 0.8f);
    Unit* empty = Carried(*ship, 6, kMissile, 0.0f);

    // The ship has no crew of its own here: what comes back is the tanks'.
    EXPECT_FLOAT_EQ(ship->ApplyLosses(1.0f), kTankCrew * (1.0f + 2.0f));
    EXPECT_FLOAT_EQ(ship->strength, 1.0f);
    EXPECT_FLOAT_EQ(first->strength, 1.0f);
    // A hit passed on from the first tank would halve this one again, to 1.
    EXPECT_FLOAT_EQ(second->strength, 2.0f) << "a carried unit passes nothing on to the rest of the chain";
    // Half of 1.5 is 0.75, which is raised to 1. The next stock goes from 0.8 to 0.4 and also ends
    // at 1, more than it began with, while an empty stock stays at 0.
    EXPECT_FLOAT_EQ(stock->strength, 1.0f);
    EXPECT_FLOAT_EQ(low->strength, 1.0f);
    EXPECT_EQ(empty->strength, 0.0f);
}

TEST_F(LossesTest, AFacilitysLostCrewMostlyGoesBackToTheReservePool) {
    Unit* plant = AddFacilityUnit(1, kPlant, 2, 2, 0, 2.0f);
    plant->quality = 0.8f;
    // Starting from 0, the pool afterwards holds just what the hit returned: of 200 crew, 180 go
    // back and 20 are reported as lost.
    owner_->popminreserve = 0.0f;
    EXPECT_FLOAT_EQ(plant->ApplyLosses(1.0f), kPlantCrew * 0.1f);
    EXPECT_FLOAT_EQ(owner_->popminreserve, kPlantCrew * 0.9f);
    // Half the strength is gone, so half the quality goes too.
    EXPECT_FLOAT_EQ(plant->quality, 0.4f);
}

TEST_F(LossesTest, AComplexHitBoundsTheFacilitiesAndUnitsWaitingAtItsHex) {
    Unit* complex = AddFacilityUnit(1, kComplex, 2, 2, kComplexSlot, 5.0f);
    complex->storedGarrison = 2.0f;
    // Facilities at the hex are cut down to the complex's new strength, not by its share: 5
    // becomes 3, while 2 already lies below 3 and stays. A facility on another hex is not touched.
    Unit* strong = AddFacilityUnit(2, kPlant, 2, 2, 0, 5.0f);
    Unit* weak = AddFacilityUnit(3, kPlant, 2, 2, 1, 2.0f);
    Unit* elsewhere = AddFacilityUnit(4, kPlant, 4, 4, 0, 5.0f);

    Unit* reserve = PlaceUnit(5, kTank, 2, 2, 1, 4.0f);
    // Inactive alone means a reserve unit, which loses the share of its strength: 4 x 0.6 = 2.4.
    // With the incomplete bit added, as on the next unit, it is still in production.
    reserve->confirmedOrder.orderState = kOrderStateInactive;
    Enqueue(*reserve);
    UnitClass& tank = world().unitClasses[kTank];
    tank.classFlags |= F::wholeUnits;  // a default size of 1.0
    tank.buildTime = 10.0f;
    // It has no strength to lose yet; its progress lies in the remaining cost. Of 10 in all, 6 are
    // done, and losing 0.4 of those raises the remainder from 4 to 6.4.
    Unit* building = PlaceUnit(6, kTank, 2, 2, 1, 0.0f);
    building->confirmedOrder.orderState = kOrderStateInactive | kOrderStateIncomplete;
    building->targetSize = 1.0f;
    building->remainingCost = 4.0f;
    Enqueue(*building);

    complex->ApplyLosses(2.0f);  // down to 3: the share is 0.4
    EXPECT_FLOAT_EQ(complex->strength, 3.0f);
    EXPECT_FLOAT_EQ(strong->strength, 3.0f);
    EXPECT_FLOAT_EQ(weak->strength, 2.0f);
    EXPECT_FLOAT_EQ(elsewhere->strength, 5.0f);
    EXPECT_FLOAT_EQ(complex->storedGarrison, 1.2f);
    EXPECT_FLOAT_EQ(reserve->strength, 2.4f);
    EXPECT_FLOAT_EQ(building->remainingCost, 4.0f + (10.0f - 4.0f) * 0.4f);

    // On a hex marching troops cannot enter, the links the complex carries shrink with it.
    Hex& water = HexAtXY(5, 5);
    water.SetTerrainIndex(test::kWaterTerrain);
    // The links share this field with the weather bits. The hit may lower the links, here to 0x30,
    // but has to leave the low 0x3 alone.
    water.weatherFlags = Hex::kLinkComplete | 0x3;
    Unit* pier = AddFacilityUnit(7, kComplex, 5, 5, kComplexSlot, 0.5f);
    pier->ApplyLosses(0.25f);
    EXPECT_EQ(water.weatherFlags, 0x30 | 0x3);
}

// A unit below its class's default size is dearer per unit of size; what a hit takes back from its
// construction counts the whole cost as (size x build time) x the factor, in that order.
TEST_F(LossesTest, TheConstructionTakenBackCountsTheWholeCostSizeFirst) {
    // The last check is exact, so the products worked out in this test and in ApplyLosses have to
    // round in the same mode.
    ScopedGameFloatingPointMode fp;
    Unit* complex = AddFacilityUnit(1, kComplex, 2, 2, kComplexSlot, 5.0f);
    UnitClass& tank = world().unitClasses[kTank];
    tank.classFlags |= F::wholeUnits;  // a default size of 1.0
    tank.buildTime = 10.0f;
    Unit* building = PlaceUnit(6, kTank, 2, 2, 1, 0.0f);
    building->confirmedOrder.orderState = kOrderStateInactive | kOrderStateIncomplete;
    // Size 0.3 against a default of 1 gives a factor of about 1.826 and a whole cost of about
    // 5.48. Nothing remains to be paid, so 0.4 of it, about 2.19, comes back.
    building->targetSize = 0.3f;
    building->remainingCost = 0.0f;
    Enqueue(*building);
    complex->ApplyLosses(2.0f);  // the share is 0.4
    const float k = std::sqrt(1.0f / 0.3f);
    const float sizeFirst = 0.3f * 10.0f * k;
    const float factorFirst = k * 0.3f * 10.0f;
    const float share = 2.0f / 5.0f;
    // Guards the test itself: if both orders of multiplication rounded to the same value, the
    // check below could not tell them apart.
    ASSERT_NE(sizeFirst * share, factorFirst * share);
    EXPECT_EQ(building->remainingCost, 0.0f + (sizeFirst - 0.0f) * share);
}

// ---- Destruction ----

TEST_F(LossesTest, DestroyingAUnitTakesItOutOfPlayAndCountsItOnce) {
    Unit* tank = Active(1, kTank, 2.0f);
    tank->paths[0] = NewMovePath();
    tank->paths[1] = NewMovePath();
    tank->SetCustomName("Ironside");
    owner_->activeUnitCounts[0] = 3;
    TheInterface().refreshFlag = 0;
    Hex& hex = HexAtXY(3, 3);

    EXPECT_EQ(tank->Destroy(0), 1);
    EXPECT_EQ(owner_->activeUnitCounts[0], 2);
    // Every tally in the array goes up by one, not just the first.
    for (std::int32_t tally : owner_->unitsLost) EXPECT_EQ(tally, 1);
    EXPECT_FLOAT_EQ(owner_->poptotalarmy, 10000.0f - 2.0f * kTankCrew);
    // The tank was alone on its hex, so both the chain and the unit bits of the presence mask have
    // to end up empty.
    EXPECT_EQ(FirstUnitOnHex(world(), hex), nullptr);
    EXPECT_EQ(hex.presenceBits & Hex::kPresenceUnitMask, 0);
    EXPECT_EQ(tank->queueEntry, 0u);
    EXPECT_EQ(CountQueuedUnits(world(), UnitQueueSet::kActive), 0);
    EXPECT_EQ(tank->paths[0], 0u);
    EXPECT_EQ(tank->paths[1], 0u);
    EXPECT_FALSE(tank->name);
    EXPECT_EQ(tank->combatContext, 0u);
    // The confirmed and the pending order are both made inactive, so neither still shows the unit
    // in action.
    EXPECT_TRUE(tank->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_TRUE(tank->pendingOrder.orderState & kOrderStateInactive);
    EXPECT_EQ(tank->strength, 0.0f);
    EXPECT_EQ(tank->combatValue, 0.0f);
    EXPECT_TRUE(IsDestroyed(*tank));
    EXPECT_TRUE(tank->unitFlags2 & kUnitPurged);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);

    // Again: nothing more is counted.
    EXPECT_EQ(tank->Destroy(0), 0);
    // Destroying a unit twice must be harmless, since a second call returns 0 and leaves the
    // counts, the tallies and the army alone.
    EXPECT_EQ(owner_->activeUnitCounts[0], 2);
    EXPECT_EQ(owner_->unitsLost[0], 1);
    EXPECT_FLOAT_EQ(owner_->poptotalarmy, 10000.0f - 2.0f * kTankCrew);
}

TEST_F(LossesTest, OnlyOrdinaryUnitsCountAsLostAndEachLeavesTheCountItIsIn) {
    owner_->reserveUnitCounts[0] = 5;
    owner_->activeUnitCounts[1] = 5;
    owner_->popminreserve = 0.0f;
    struct Case {
        const char* what;
        Unit* unit;
        std::int32_t lost;
        // A running figure, not one per case: the reserve unit takes the count from 5 to 4 and the
        // later cases must leave it there, so the order of the table matters.
        std::uint16_t reserve;
    };
    Unit* reserve = Active(1, kTank, 1.0f);
    reserve->confirmedOrder.orderState = kOrderStateInactive;
    Unit* building = Active(2, kTank, 1.0f);
    building->confirmedOrder.orderState = kOrderStateInactive | kOrderStateIncomplete;
    Unit* missile = Active(3, kMissile, 4.0f);
    Unit* covert = Active(4, kCovert, 1.0f);
    covert->unitFlags |= kUnitCovert;
    Unit* plant = AddFacilityUnit(5, kPlant, 2, 2, 0, 1.0f);
    const Case cases[] = {{"a reserve unit", reserve, 1, 4},
                          {"a unit in production", building, 1, 4},
                          {"a missile", missile, 0, 4},
                          {"a covert unit", covert, 0, 4},
                          {"a facility", plant, 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The return value counts ordinary units taken out of play, even for a removal that adds
        // nothing to the loss tallies.
        EXPECT_EQ(c.unit->Destroy(1), c.lost);
        EXPECT_EQ(owner_->reserveUnitCounts[0], c.reserve);
        EXPECT_EQ(owner_->activeUnitCounts[1], 5) << "missiles are counted in their own stock";
        EXPECT_EQ(owner_->unitsLost[0], 0) << "a removal is no loss";
    }
    // A removed facility still sends nine tenths of its crew to the pool: 180 of 200.
    EXPECT_FLOAT_EQ(owner_->popminreserve, kPlantCrew * 0.9f);
}

TEST_F(LossesTest, ACarrierTakesItsCargoWithItCountedOnlyInAction) {
    for (std::int32_t noLosses : {1, 0}) {
        SCOPED_TRACE(noLosses);
        // Separate id ranges keep the units of the second pass apart from the destroyed ones of
        // the first.
        const std::uint32_t base = noLosses ? 10 : 20;
        Unit* ship = Active(base, kShip, 1.0f);
        Unit* tank = Carried(*ship, base + 1, kTank, 2.0f);
        Unit* missile = Carried(*ship, base + 2, kMissile, 3.0f);
        Unit* second = Carried(*ship, base + 3, kTank, 1.0f);
        const float army = owner_->poptotalarmy;
        const std::int32_t lostBefore = owner_->unitsLost[0];

        // The ship and its two tanks make 3; the missile is destroyed with them but not counted.
        // The army falls only when losses count, by 100 x (2 + 1), since the ship has no crew.
        EXPECT_EQ(ship->Destroy(noLosses), 3);
        EXPECT_TRUE(IsDestroyed(*tank) && IsDestroyed(*missile) && IsDestroyed(*second));
        EXPECT_EQ(owner_->unitsLost[0] - lostBefore, noLosses ? 0 : 3);
        EXPECT_FLOAT_EQ(army - owner_->poptotalarmy, noLosses ? 0.0f : 3.0f * kTankCrew);
    }
}

TEST_F(LossesTest, AHoveringAircraftStillFlyingKeepsItsStationBits) {
    constexpr std::uint32_t kStation = 0x800000 | 0x40000;
    struct Case {
        int classId;
        std::uint32_t landed;
        std::uint32_t kept;
    } cases[] = {{kHelicopter, 0, kStation}, {kHelicopter, kUnitLanded, 0}, {kTank, 0, 0}};
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        Unit* unit = Active(id++, c.classId, 1.0f);
        unit->unitFlags |= c.landed;
        // Every bit is set beforehand, so a bit wrongly kept or wrongly cleared shows in the
        // comparison.
        unit->confirmedOrder.orderWord = 0xFFFFFFFFu;
        unit->Destroy(0);
        EXPECT_EQ(unit->confirmedOrder.orderWord, c.kept) << c.classId << " landed " << c.landed;
    }
}

TEST_F(LossesTest, LosingTheCommandUnitEndsItsRegion) {
    AddMoverClass(kCommandUnitClass, 0, 0);
    Unit* command = Active(1, kCommandUnitClass, 1.0f);
    Unit* escort = Active(2, kTank, 1.0f);
    owner_->regionFlags |= kRegionOwnsCommandUnit;
    owner_->activeUnitCounts[0] = 2;
    owner_->population = 1000.0f;
    owner_->hexCount = 64;
    world().simulation.localSlot = 1;

    // The return value covers the command unit alone, although the escort is destroyed during the
    // same call.
    EXPECT_EQ(command->Destroy(0), 1);
    EXPECT_FALSE(owner_->regionFlags & kRegionOwnsCommandUnit);
    EXPECT_EQ(owner_->regionType, kRegionDefunct);
    EXPECT_TRUE(IsDestroyed(*escort)) << "the fallen region's units went with it";
    EXPECT_EQ(owner_->activeUnitCounts[0], 0) << "each unit counted out once";
    // The escort leaves the active count when the region falls but adds nothing to the tally of
    // losses.
    EXPECT_EQ(owner_->unitsLost[0], 1);
}

}  // namespace
}  // namespace vt
