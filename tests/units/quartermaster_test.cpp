// The facility's supply section on the small coast: what a depot draws for itself at each spread
// level, whose stock pays, when it counts as full, and how its stores are shared with the units
// around it.
#include <gtest/gtest.h>

#include "support/coast_map.h"
#include "units/stock_draw.h"
#include "units/unit_activity.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;

constexpr std::uint32_t kDepot = 50;      // fuel, supplies and stores to hold
constexpr std::uint32_t kBunker = 51;     // holds nothing
constexpr std::uint32_t kInfantry = 52;
constexpr std::uint32_t kFighter = 53;
constexpr std::uint32_t kComputerRequest = 0x80000000u;

// Region 1 owns the depots unless a test says otherwise. A depot of strength 1 holds 10 each of
// fuel, supplies and stores. ResupplyFacility fills it from the regions' stocks, and ShareStores
// passes its stores on to units in its own and the adjoining hexes, so the tests can drive the two
// halves apart or one after the other.
class FacilitySupplyTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        UnitClass& depot = ClassAt(kDepot);
        depot.missileFuel = 10.0f;
        depot.missileSupplies = 10.0f;
        depot.liftCapacity = 10.0f;
        for (std::uint32_t id : {kInfantry, kFighter}) {
            ClassAt(id).missileFuel = 50.0f;
            ClassAt(id).missileSupplies = 10.0f;
        }
        // Needy hands the class's category to Make, so it has to be set before a fighter is
        // placed.
        ClassAt(kFighter).category = 1;
        // Ample stock in all three regions means that a draw fails only where a test lowers the
        // stock itself.
        for (int slot = 1; slot <= 3; ++slot)
            for (int p : {kFuelProduct, kSupplyProduct}) RegionOf(slot).productRecords[p].stock = 1000.0f;
    }

    Unit* Depot(int x, int y, std::uint32_t cls = kDepot, int owner = 1) {
        Unit* f = Make(x, y, cls, 0, owner, 1.0f, kUnitFacility);
        // Strength grows toward this size, so a depot at strength 1.0 has no growth outstanding.
        f->targetSize = 1.0f;
        return f;
    }
    // A unit lacking `fuelLack` fuel and `supplyLack` supplies.
    Unit* Needy(int x, int y, float fuelLack, float supplyLack, std::uint32_t cls = kInfantry, int owner = 1) {
        Unit* u = Make(x, y, cls, std::uint8_t(ClassAt(cls).category), owner);
        u->fuel = ClassAt(cls).missileFuel - fuelLack;
        u->supply = ClassAt(cls).missileSupplies - supplyLack;
        return u;
    }
    ProductRecord& Stock(int slot, int product) { return RegionOf(slot).productRecords[product]; }
};

// Rate = 2 x d x 6 minutes: fuel rate x 4 / 240 (x capacity / 4 above 4), supplies rate / 240,
// stores rate x 8 / 240, the last two only from d = 2.
TEST_F(FacilitySupplyTest, TheSpreadLevelSetsWhatIsDrawn) {
    struct Case {
        std::int32_t d;
        float fuelCapacity;
        float fuel, supplies, stores;
    } const cases[] = {
        {0, 10.0f, 0.0f, 0.0f, 0.0f},  // spread level 1: nothing
        {-1, 10.0f, 0.0f, 0.0f, 0.0f},
        {1, 10.0f, 0.5f, 0.0f, 0.0f},  // fuel only: 12 x 4 / 240 x 2.5
        {1, 2.0f, 0.2f, 0.0f, 0.0f},   // rate x 4 / 240
        {1, 8.0f, 0.4f, 0.0f, 0.0f},   // rate x 8 / 240
        {2, 10.0f, 1.0f, 0.1f, 0.8f},
    };
    // The last row traced: the rate is 2 x 2 x 6 = 24, so fuel is 24 x 4 / 240 x 10 / 4 = 1.0,
    // supplies 24 / 240 = 0.1 and stores 24 x 8 / 240 = 0.8.
    int x = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "d " << k.d << " fuel capacity " << k.fuelCapacity);
        // The capacity belongs to the class and so changes for the depots of earlier rows too.
        // Each row therefore places a new, empty depot and checks it before the next change.
        ClassAt(kDepot).missileFuel = k.fuelCapacity;
        Unit* f = Depot(x++, 2);
        f->ResupplyFacility(6, k.d);
        EXPECT_NEAR(f->fuel, k.fuel, 1e-6f);
        EXPECT_NEAR(f->supply, k.supplies, 1e-6f);
        EXPECT_NEAR(f->reserveSupplies, k.stores, 1e-6f);
        EXPECT_FALSE(f->unitFlags & kUnitFullySupplied);
    }
}

TEST_F(FacilitySupplyTest, ALevelWithoutSupplyStillSharesTheStores) {
    Unit* f = Depot(3, 3);
    // With its own tanks and supplies full the depot takes nothing from its stores, so the 0.5
    // that leaves them is the unit's alone. That lack is below the gift cap and is met whole: 5 -
    // 0.5 = 4.5.
    f->fuel = f->supply = 10.0f;
    f->reserveSupplies = 5.0f;
    Unit* u = Needy(3, 4, 0.0f, 0.5f);
    f->ResupplyFacility(6, 0);
    f->ShareStores();
    EXPECT_FLOAT_EQ(u->supply, 10.0f);
    EXPECT_FLOAT_EQ(f->reserveSupplies, 4.5f);
    EXPECT_DOUBLE_EQ(W().unitActivity.specialQueues[1].storesHandedOut, 0.5);
}

TEST_F(FacilitySupplyTest, TheHexOwnerPaysWhenTheOwnerFallsShortAndNobodyPaysWhenBothDo) {
    At(4, 4).ownerSlot = 2;
    // Less than the 0.5 asked for, so region 1 pays nothing at all and the hex's owner pays the
    // full amount; the bill is not split.
    Stock(1, kFuelProduct).stock = 0.1f;
    Unit* f = Depot(4, 4);
    f->ResupplyFacility(6, 1);  // asks for 0.5 fuel
    EXPECT_NEAR(f->fuel, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(Stock(1, kFuelProduct).stock, 0.1f);
    EXPECT_NEAR(Stock(2, kFuelProduct).stock, 999.5f, 1e-4f);
    // Both regions book the request and the use, although only region 2's stock went down.
    for (int slot : {1, 2}) {
        EXPECT_NEAR(Stock(slot, kFuelProduct).industryUseToday, 0.5f, 1e-6f) << slot;
        EXPECT_NEAR(Stock(slot, kFuelProduct).usedToday, 0.5f, 1e-6f) << slot;
    }

    // Now neither 0.1 nor 0.2 covers the 0.5. The request is booked again, 0.5 + 0.5 = 1.0, while
    // usedToday stays at 0.5 because nothing was delivered.
    Stock(2, kFuelProduct).stock = 0.2f;
    f->ResupplyFacility(6, 1);
    EXPECT_NEAR(f->fuel, 0.5f, 1e-6f) << "no partial draw";
    EXPECT_NEAR(Stock(1, kFuelProduct).industryUseToday, 1.0f, 1e-6f) << "the request still counts";
    EXPECT_NEAR(Stock(1, kFuelProduct).usedToday, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(Stock(2, kFuelProduct).stock, 0.2f);
}

// Bit 31 goes only for a computer region, and only when a step finds nothing missing before it
// draws or the class holds nothing at all.
TEST_F(FacilitySupplyTest, FullFacilitiesAndTheComputerRequest) {
    struct Case {
        const char* name;
        std::uint32_t cls;
        std::uint32_t regionType;
        float strength, fuel;
        bool requestKept;
        float strengthAfter;
    } const cases[] = {
        {"growth lack of 0.0005 closed at once", kDepot, kRegionComputer, 0.9995f, 10.0f, false, 1.0f},
        {"a human player's keeps the request", kDepot, kRegionHuman, 0.9995f, 10.0f, true, 1.0f},
        {"no capacities: full at once", kBunker, kRegionComputer, 1.0f, 0.0f, false, 1.0f},
        {"no capacities, human", kBunker, kRegionHuman, 1.0f, 0.0f, true, 1.0f},
        {"draws that complete it keep the request", kDepot, kRegionComputer, 1.0f, 9.9f, true, 1.0f},
    };
    int x = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RegionOf(1).regionType = k.regionType;
        Unit* f = Depot(x++, 5, k.cls);
        f->strength = k.strength;
        f->quality = 1.0f;
        // Supplies and stores are full for the present strength, so a row lacks only its growth or
        // the fuel it names. The bunker has no capacities to fill.
        if (k.cls == kDepot) {
            f->fuel = k.fuel;
            f->supply = 10.0f * k.strength;
            f->reserveSupplies = 10.0f * k.strength;
        }
        f->confirmedOrder.orderWord = kComputerRequest;
        f->unitFlags2 = kUnitSupplyRequestPosted;
        const float supplyStock = Stock(1, kSupplyProduct).stock;
        f->ResupplyFacility(6, 2);
        EXPECT_TRUE(f->unitFlags & kUnitFullySupplied);
        EXPECT_EQ(f->unitFlags2 & kUnitSupplyRequestPosted, 0u);
        // The last row ends full as well, but it lacked 0.1 fuel when the step began, and that is
        // enough to keep the request.
        EXPECT_EQ((f->confirmedOrder.orderWord & kComputerRequest) != 0, k.requestKept);
        EXPECT_EQ(f->strength, k.strengthAfter);
        // Growing from 0.9995 to 1.0 raises what the depot can hold, yet this step draws no
        // supplies for it.
        EXPECT_FLOAT_EQ(Stock(1, kSupplyProduct).stock, supplyStock);
        if (k.strength < 1.0f) {
            EXPECT_GT(f->combatValue, 0.0f);
        }
    }
    const float fuelStock = Stock(1, kFuelProduct).stock;
    Unit* bunker = Depot(8, 5, kBunker);
    bunker->ResupplyFacility(6, 3);
    // Clearing the flag makes the second step find the bunker full anew instead of resting on the
    // first step's result.
    bunker->unitFlags &= ~kUnitFullySupplied;
    bunker->ResupplyFacility(6, 3);
    EXPECT_EQ(Stock(1, kFuelProduct).stock, fuelStock);
    // Level 2 would allow a draw of 1.0 fuel, but the request is cut to what is missing, 10 - 9.9
    // = 0.1.
    EXPECT_NEAR(Stock(1, kFuelProduct).industryUseToday, 0.1f, 1e-5f) << "only the completing draw asked";
}

// 10 stores, lacks (fuel 40, supplies 0), (0, 3) and (0, 5): total 40 / 8 + 3 + 5 = 13, ratio
// 10 / 13, each gift capped at 1 (a land depot) before scaling.
TEST_F(FacilitySupplyTest, StoresAreSharedInProportionWithCappedGifts) {
    Unit* f = Depot(3, 3);
    f->fuel = f->supply = 10.0f;
    f->reserveSupplies = 10.0f;
    Unit* a = Needy(2, 3, 40.0f, 0.0f);
    Unit* b = Needy(3, 4, 0.0f, 3.0f);
    Unit* c = Needy(3, 3, 0.0f, 5.0f);
    f->unitFlags |= kUnitFullySupplied | kUnitUpdatedThisMinute;
    f->ShareStores();
    const float ratio = 10.0f / 13.0f;
    // The demand is noted in stores, before cap and scaling: eight fuel count as one store, so a
    // lack of 40 fuel is 5.
    EXPECT_FLOAT_EQ(a->supplyDemand, 5.0f);
    EXPECT_FLOAT_EQ(b->supplyDemand, 3.0f);
    EXPECT_FLOAT_EQ(c->supplyDemand, 5.0f);
    EXPECT_FLOAT_EQ(a->fuel, 10.0f + ratio);
    EXPECT_FLOAT_EQ(b->supply, 7.0f + ratio);
    EXPECT_FLOAT_EQ(c->supply, 5.0f + ratio);
    // The cap of 1 applies to the fuel itself, and 1 fuel costs 0.125 stores. The three gifts
    // therefore cost 0.125 + 1 + 1 = 2.125, times the ratio.
    EXPECT_NEAR(f->reserveSupplies, 10.0f - 2.125f * ratio, 1e-5f);
    EXPECT_FALSE(f->unitFlags & kUnitFullySupplied) << "it resupplies at its next step";
    EXPECT_FALSE(f->unitFlags & kUnitUpdatedThisMinute);

    // A depot that is not a land unit gives up to 4 of each.
    Unit* g = Depot(6, 3);
    g->movementType = 2;
    g->fuel = g->supply = 10.0f;
    g->reserveSupplies = 100.0f;
    // The lack of 6 is well within the 100 stores, so nothing is scaled and the cap alone decides:
    // 4 + 4 = 8, and 100 - 4 = 96.
    Unit* d = Needy(6, 4, 0.0f, 6.0f);
    g->ShareStores();
    EXPECT_FLOAT_EQ(d->supply, 8.0f);
    EXPECT_FLOAT_EQ(g->reserveSupplies, 96.0f);
}

TEST_F(FacilitySupplyTest, OnlyFriendlyFreeUnitsThatLackSomethingAreServed) {
    RegionOf(1).confirmedState.alliedSet.Set(2, true);
    RegionOf(1).confirmedState.alliedSet.Set(3, true);
    // Region 3 is both ally and enemy; being at war outweighs the alliance.
    RegionOf(1).confirmedState.atWarSet.Set(3, true);
    Unit* f = Depot(3, 3);
    f->fuel = f->supply = 10.0f;
    // The units under test lack exactly 1, the most a land depot gives at once, so with ample
    // stores a single call fills each one that is served.
    f->reserveSupplies = 100.0f;
    struct Case {
        const char* name;
        Unit* unit;
        bool served;
    };
    // These units stand next to the depot, so distance cannot be what refuses them; their state
    // has to.
    Unit* carrier = Make(3, 4, kInfantry);
    Unit* carried = Needy(3, 4, 0.0f, 1.0f);  // still in the hex chain
    carried->carrier = carrier->Handle();
    Unit* reserve = Needy(3, 4, 0.0f, 1.0f);
    reserve->confirmedOrder.orderState |= kOrderStateInactive;
    Unit* full = Needy(3, 4, 0.0f, 1.0f);
    full->unitFlags |= kUnitFullySupplied;
    Unit* dead = Needy(3, 4, 0.0f, 1.0f);
    dead->unitFlags |= kUnitDestroyed;
    Unit* flying = Needy(4, 3, 0.0f, 1.0f, kFighter);
    // Another fighter waits on the ground in the same hex with the same lack, so only this flag
    // separates the two.
    flying->unitFlags |= kUnitInMotion;
    const Case cases[] = {
        {"own unit", Needy(2, 3, 0.0f, 1.0f), true},
        {"ally", Needy(2, 3, 0.0f, 1.0f, kInfantry, 2), true},
        {"ally at war", Needy(2, 3, 0.0f, 1.0f, kInfantry, 3), false},
        {"carried", carried, false},
        {"in reserve", reserve, false},
        {"replenished", full, false},
        {"destroyed", dead, false},
        {"aircraft on the ground", Needy(4, 3, 0.0f, 1.0f, kFighter), true},
        {"aircraft in the air", flying, false},
        {"two hexes away", Needy(5, 3, 0.0f, 1.0f), false},
    };
    f->ShareStores();
    for (const Case& k : cases) EXPECT_EQ(k.unit->supply == 10.0f, k.served) << k.name;
}

TEST_F(FacilitySupplyTest, NeighboursOffTheMapAndEveryNeighbourOfTheOriginAreSkipped) {
    // Row 0 has neighbours beyond the map edge. Skipping them must not end the search before the
    // unit below is reached.
    Unit* top = Depot(3, 0);
    top->fuel = top->supply = 10.0f;
    top->reserveSupplies = 10.0f;
    Unit* below = Needy(3, 1, 0.0f, 1.0f);
    top->ShareStores();
    EXPECT_FLOAT_EQ(below->supply, 10.0f);

    Unit* origin = Depot(0, 0);  // stands nowhere: linked into no chain
    origin->reserveSupplies = 10.0f;
    Unit* beside = Needy(1, 0, 0.0f, 1.0f);
    // The depot lacks fuel and supplies itself, but being in no chain it is not served either, so
    // all 10 stores remain.
    origin->ShareStores();
    EXPECT_FLOAT_EQ(beside->supply, 9.0f);
    EXPECT_FLOAT_EQ(origin->reserveSupplies, 10.0f);
}

// The depot serves itself; its stores give it no fuel while its tanks are over 60 % full.
TEST_F(FacilitySupplyTest, TheDepotServesItselfButKeepsItsFuelLine) {
    // 6.0 of 10 is exactly 60 % and still gets fuel; only more than that is refused. From 2.0 the
    // whole lack of 8 comes in one call, far above the cap of 1 for other units.
    struct Case {
        float fuel;
        float fuelAfter;
    } const cases[] = {{7.0f, 7.0f}, {6.0f, 10.0f}, {2.0f, 10.0f}};
    int x = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fuel);
        Unit* f = Depot(x, 3);
        // Three columns apart, the depots are not neighbours and cannot draw on each other's
        // stores.
        x += 3;
        f->fuel = k.fuel;
        f->supply = 9.0f;
        f->reserveSupplies = 50.0f;
        f->ShareStores();
        EXPECT_FLOAT_EQ(f->fuel, k.fuelAfter) << "its own fuel gift is not capped";
        EXPECT_FLOAT_EQ(f->supply, 10.0f);
    }
}

}  // namespace
}  // namespace vt
