// The resupply phase on the small coast: what a unit draws from its region's stocks at each supply
// level, the reinforcement rate with and without a depot, the host region's stock as the second
// source, the sharing of a reserve and the tanker's refuelling.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/fp_mode.h"
#include "support/coast_map.h"
#include "units/update/minute_update.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kDepot = 41;
constexpr std::uint32_t kFighter = 42;
constexpr std::uint32_t kBomber = 43;   // not refuelled in flight
constexpr std::uint32_t kTanker = 44;
constexpr std::uint32_t kTruck = 45;    // carries a reserve to share
constexpr std::uint32_t kShip = 46;

class ResupplyTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        for (std::uint32_t id : {kInfantry, kFighter, kBomber, kShip}) {
            UnitClass& c = ClassAt(id);
            c.missileFuel = 10.0f;
            c.missileSupplies = 10.0f;
            c.materialB = 2.0f;
            c.buildTime = 1.0f;
        }
        ClassAt(kFighter).category = 1;
        ClassAt(kFighter).classFlags = Flag::refuelsFromTanker;
        ClassAt(kBomber).category = 1;
        ClassAt(kShip).category = 2;
        ClassAt(kShip).group = 10;
        ClassAt(kDepot).classFlags2 = Flag2::base;
        UnitClass& tanker = ClassAt(kTanker);
        tanker.category = 1;
        tanker.classFlags = Flag::tanker;
        tanker.missileFuel = 100.0f;
        ClassAt(kTruck).liftCapacity = 10.0f;
        for (int slot = 1; slot <= 2; ++slot) {
            RegionOf(slot).productRecords[3].stock = 1000.0f;
            RegionOf(slot).productRecords[10].stock = 1000.0f;
        }
    }

    Unit* Soldier(int x, int y, float strength = 1.0f, int owner = 1) {
        Unit* u = Make(x, y, kInfantry, 0, owner, strength);
        u->targetSize = 1.0f;
        u->quality = 1.0f;
        return u;
    }
    Unit* Full(Unit* u) {
        const UnitClass& c = ClassAt(u->classId);
        u->fuel = c.missileFuel * u->strength;
        u->supply = c.missileSupplies * u->strength;
        return u;
    }
    void Depot(int x, int y) { Make(x, y, kDepot, 0, 1, 1.0f, kUnitFacility); }

    // One run of the phase six minutes after the last, at supply level `level` (the hex's
    // development less one).
    void Run(Unit& u, std::int32_t level, bool passable = true) {
        MinuteUpdateContext c;
        c.unit = &u;
        c.unitClass = &ClassAt(u.classId);
        c.ownHex = &At(u.x, u.y);
        c.owner = &RegionOf(u.ownerSlot);
        c.movementType = u.movementType;
        c.ownHexPassable = passable;
        c.supplyLevel = level;
        c.minutes = 6;
        RunResupply(c);
    }
    float Stock(int slot, int product) { return RegionOf(slot).productRecords[product].stock; }
};

// Rate = training 1 x level x 0.5 x 6 minutes. Fuel: 2.5 x 4 / 240 x rate; supplies: rate / 240;
// reserve: 8 x rate / 240; strength: 0.8 x rate / 240 x 0.004 x weight / cost of weight.
TEST_F(ResupplyTest, LevelOneDeliversFuelOnlyAndTheRestNeedsLevelTwo) {
    struct Case {
        std::int32_t level;
        float fuel, supplies, reserve, strength;
    } const cases[] = {
        {0, 0.125f, 0.0f, 0.0f, 0.5f},  // level 0 counts as 1
        {1, 0.125f, 0.0f, 0.0f, 0.5f},
        {2, 0.25f, 0.025f, 0.2f, 0.5f + 0.00008f},
    };
    int x = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        Unit* u = Soldier(x, 2, 0.5f);
        Unit* truck = Make(x, 5, kTruck);  // only a reserve to fill
        truck->quality = 1.0f;
        x += 3;
        Run(*u, k.level);
        Run(*truck, k.level);
        EXPECT_NEAR(u->fuel, k.fuel, 1e-6f);
        EXPECT_NEAR(u->supply, k.supplies, 1e-6f);
        EXPECT_NEAR(u->strength, k.strength, 1e-7f);
        EXPECT_NEAR(truck->reserveSupplies, k.reserve, 1e-6f);
        EXPECT_FALSE(u->unitFlags & kUnitFullySupplied);
    }
    EXPECT_NEAR(RegionOf(1).productRecords[3].usedToday, 0.5f, 1e-5f);
    EXPECT_NEAR(RegionOf(1).productRecords[10].usedToday, 0.025f + 0.2f + 0.00016f, 1e-5f);
}

// Supplies and the reserve take the rate divided by 240 (fuel takes it times 1/240): in the game's
// arithmetic the two differ in the last bit.
TEST_F(ResupplyTest, SuppliesAndTheReserveAreTheRateDividedByTwoHundredForty) {
    ScopedGameFloatingPointMode fp;
    Unit* u = Soldier(1, 2, 0.5f);
    Unit* truck = Make(1, 5, kTruck);
    truck->quality = 1.0f;
    Run(*u, 2);
    Run(*truck, 2);
    const float rate = 1.0f * 2.0f * 0.5f * 6.0f;
    ASSERT_NE(rate / 240.0f, rate * 0.004166667f);
    EXPECT_EQ(u->supply, rate / 240.0f);
    EXPECT_EQ(truck->reserveSupplies, 8.0f * rate / 240.0f);
}

TEST_F(ResupplyTest, AnAircraftInTheAirAndAUnitOffItsGroundGetNothing) {
    Unit* flying = Make(2, 2, kFighter, 1, 1, 1.0f, kUnitInMotion);
    Run(*flying, 3);
    EXPECT_EQ(flying->fuel, 0.0f);
    Unit* grounded = Make(2, 3, kFighter, 1);
    grounded->quality = 1.0f;
    Run(*grounded, 3);
    EXPECT_GT(grounded->fuel, 0.0f);
    Unit* trespasser = Soldier(2, 4);
    Run(*trespasser, 3, false);
    EXPECT_EQ(trespasser->fuel, 0.0f);
    Unit* atSea = Make(12, 2, kShip, 2);
    atSea->quality = 1.0f;
    Run(*atSea, 0);
    EXPECT_EQ(atSea->fuel, 0.0f) << "a ship on unowned water of level 0 gets nothing";
}

TEST_F(ResupplyTest, ATinyStrengthGapSnapsToFullStrengthAtNoCost) {
    Unit* u = Full(Soldier(2, 2, 0.9995f));
    u->confirmedOrder.orderWord = 0x80000000u;
    Run(*u, 2);
    EXPECT_EQ(u->strength, 1.0f);
    EXPECT_TRUE(u->unitFlags & kUnitFullySupplied);
    EXPECT_EQ(u->confirmedOrder.orderWord, 0u) << "a computer-led unit's request ends";
    EXPECT_EQ(Stock(1, 10), 1000.0f);
    EXPECT_GT(u->combatValue, 0.0f);
}

TEST_F(ResupplyTest, ReinforcementFollowsTheDepotAndTheUnitsKind) {
    struct Case {
        const char* name;
        std::uint32_t unitClass;
        std::uint8_t branch;
        bool depot;
        float buildTime;
        float gain;  // strength gained
    } const cases[] = {
        {"land unit far from a depot", kInfantry, 0, false, 1.0f, 0.00008f},
        {"land unit at a depot", kInfantry, 0, true, 1.0f, 0.00032f},
        {"no cost counts as 1", kInfantry, 0, false, 0.0f, 0.00008f},
        {"a negative cost counts as 1", kInfantry, 0, false, -3.0f, 0.00008f},
        {"cost 2 halves it", kInfantry, 0, false, 2.0f, 0.00004f},
        {"aircraft without an air base", kFighter, 1, false, 1.0f, 0.0f},
        {"ship without a port", kShip, 2, false, 1.0f, 0.0f},
    };
    int row = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClassAt(k.unitClass).buildTime = k.buildTime;
        const int x = 1 + row, y = 1 + (row++ % 2) * 3;
        if (k.depot) Depot(x, y);
        Unit* u = Full(Make(x, y, k.unitClass, k.branch));
        u->strength = 0.5f;
        u->targetSize = 1.0f;
        u->quality = 1.0f;
        Run(*u, 2);
        EXPECT_NEAR(u->strength - 0.5f, k.gain, 2e-7f);
        ClassAt(k.unitClass).buildTime = 1.0f;
    }
}

TEST_F(ResupplyTest, AStockThatCannotCoverARequestGivesNothingAndTheHostIsAskedSecond) {
    RegionOf(1).productRecords[3].stock = 0.1f;
    RegionOf(2).productRecords[3].stock = 0.0f;
    Unit* u = Soldier(3, 3);  // region 1's ground: no host to ask
    Run(*u, 2);
    EXPECT_EQ(u->fuel, 0.0f);
    EXPECT_FLOAT_EQ(RegionOf(1).productRecords[3].stock, 0.1f);
    EXPECT_NEAR(RegionOf(1).productRecords[3].industryUseToday, 0.25f, 1e-6f) << "asked for all the same";
    EXPECT_EQ(RegionOf(1).productRecords[3].usedToday, 0.0f);

    At(4, 4).ownerSlot = 2;
    RegionOf(2).productRecords[3].stock = 10.0f;
    Unit* guest = Soldier(4, 4);
    Run(*guest, 2);
    EXPECT_NEAR(guest->fuel, 0.25f, 1e-6f);
    EXPECT_NEAR(Stock(2, 3), 9.75f, 1e-5f);
    EXPECT_NEAR(RegionOf(2).productRecords[3].industryUseToday, 0.25f, 1e-6f);
    EXPECT_NEAR(RegionOf(2).productRecords[3].usedToday, 0.25f, 1e-6f);
    EXPECT_NEAR(RegionOf(1).productRecords[3].usedToday, 0.25f, 1e-6f) << "the owner counts what it got";
}

TEST_F(ResupplyTest, RequestsEndOnceTheUnitIsFull) {
    ClassAt(kInfantry).liftCapacity = 1.0f;
    struct Case {
        std::uint32_t orderWord;
        std::uint32_t orderWordAfter;
    } const cases[] = {{0x2000000, 0}, {0x2000004, 0x2000004}};
    for (const Case& k : cases) {
        Unit* u = Full(Soldier(2, 2));
        u->reserveSupplies = 0.95f;
        u->unitFlags |= kUnitFullySupplied;
        u->confirmedOrder.orderFlags = 0x2 | 0x4 | 0x100;
        u->confirmedOrder.orderWord = k.orderWord;
        Run(*u, 2);
        EXPECT_EQ(u->confirmedOrder.orderFlags, 0x100u);
        EXPECT_EQ(u->confirmedOrder.orderWord, k.orderWordAfter);
    }
    Unit* hungry = Soldier(8, 6);
    hungry->fuel = 2.5f;  // a quarter of its tanks: enough to stop asking to go home, not to end the resupply
    hungry->supply = 10.0f;
    hungry->confirmedOrder.orderFlags = 0x2 | 0x4;
    RegionOf(1).productRecords[3].stock = 0.0f;
    Run(*hungry, 2);
    EXPECT_EQ(hungry->confirmedOrder.orderFlags, 0x4u);
}

// The truck's reserve of 0.2 meets a demand of 2 (1 each): each gets a tenth of its need.
TEST_F(ResupplyTest, AScarceReserveIsSharedEquallyWithFriendsAround) {
    RegionOf(1).confirmedState.alliedSet.Add(2);
    Unit* truck = Make(5, 3, kTruck);
    truck->reserveSupplies = 0.2f;
    Unit* ally = Full(Soldier(4, 3, 1.0f, 2));  // direction 0 of (5, 3)
    ally->supply = 9.0f;
    Unit* own = Full(Soldier(5, 3));
    own->supply = 9.0f;
    Unit* enemy = Soldier(5, 4, 1.0f, 3);
    Unit* flying = Make(5, 2, kFighter, 1, 1, 1.0f, kUnitInMotion);
    Unit* full = Soldier(6, 3);
    full->unitFlags |= kUnitFullySupplied;
    Run(*truck, 2, false);
    EXPECT_NEAR(ally->supply, 9.1f, 1e-5f);
    EXPECT_NEAR(own->supply, 9.1f, 1e-5f);
    // What each asked for stays with it after the sharing.
    EXPECT_EQ(ally->supplyDemand, 1.0f);
    EXPECT_EQ(own->supplyDemand, 1.0f);
    EXPECT_EQ(truck->reserveSupplies, 0.0f) << "what is left below 0.1 is gone";
    EXPECT_EQ(enemy->supply, 0.0f);
    EXPECT_EQ(flying->fuel, 0.0f);
    EXPECT_EQ(full->supply, 0.0f);
    EXPECT_FALSE(truck->unitFlags & kUnitFullySupplied);

    // Plenty: each takes its need up to the cap of 1 (fuel counted an eighth).
    Unit* truck2 = Make(2, 5, kTruck);
    truck2->reserveSupplies = 50.0f;
    Unit* thirsty = Soldier(2, 5);
    Run(*truck2, 2, false);
    EXPECT_FLOAT_EQ(thirsty->fuel, 1.0f);
    EXPECT_FLOAT_EQ(thirsty->supply, 1.0f);
    EXPECT_FLOAT_EQ(truck2->reserveSupplies, 50.0f - (0.125f + 1.0f));
}

TEST_F(ResupplyTest, ATankerRefuelsOnlyAircraftThatMayTakeFuelInFlight) {
    Unit* tanker = Make(3, 3, kTanker, 1, 1, 1.0f, kUnitInMotion);
    tanker->fuel = 100.0f;
    Unit* fighter = Make(3, 3, kFighter, 1, 1, 1.0f, kUnitInMotion | kUnitHomeIsTanker);
    fighter->confirmedOrder.homeHex = Packed(1, 1);
    Unit* bomber = Make(3, 3, kBomber, 1, 1, 1.0f, kUnitInMotion);
    Run(*tanker, 2);
    EXPECT_FLOAT_EQ(fighter->fuel, 10.0f);
    EXPECT_FLOAT_EQ(tanker->fuel, 90.0f);
    EXPECT_EQ(bomber->fuel, 0.0f);
    EXPECT_FALSE(fighter->unitFlags & kUnitHomeIsTanker);
    EXPECT_EQ(fighter->confirmedOrder.homeHex, 0u);
    EXPECT_EQ(fighter->supplyDemand, 10.0f);

    // Short of fuel: it keeps a quarter of its tanks in proportion. 40 / (25 + 10 + 10).
    ClassAt(kBomber).classFlags = Flag::refuelsFromTanker;
    fighter->fuel = 0.0f;
    tanker->fuel = 40.0f;
    Run(*tanker, 2);
    EXPECT_NEAR(fighter->fuel, 10.0f * 40.0f / 45.0f, 1e-5f);
    EXPECT_NEAR(bomber->fuel, fighter->fuel, 1e-6f);
    EXPECT_NEAR(tanker->fuel, 40.0f - 2.0f * fighter->fuel, 1e-5f);
}

}  // namespace
}  // namespace vt
