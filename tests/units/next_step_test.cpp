// The choice of the next step: an aircraft's fuel watch, landed aircraft, blocked steps, the
// request for sea transport, the glide to the hex centre, take-off on a long flight and the
// rotary-wing descent.
#include <gtest/gtest.h>

#include "regions/region.h"
#include "support/combat_fixture.h"
#include "support/minute_update_context.h"
#include "units/hex_path_finder.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"
#include "world/world.h"

namespace vt::test {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr int kAirBaseClass = 71;
constexpr std::uint32_t kMoveUnderWay = 0x800000;
constexpr std::uint32_t kNewMove = 0x40000;

class NextStepTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        world().terrainTypes[kCombatLand].classValues[12] = 2;
        world().terrainTypes[kCombatLand].classValues[kHoveringGroup] = 2;
        UnitClass& base = AddFacilityClass(kAirBaseClass);
        base.classFlags |= F::airBaseOrCarrier;
        base.classFlags2 |= F2::base;
        base.aircraftCapacity = 20;
        world().simulation.unitClassCount = kUnitClassCount;
        UnitClass& fighter = world().unitClasses[kFighterClass];
        fighter.missileFuel = 10.0f;
        fighter.speed = 400;
        // The path finder as the movement phase leaves it for a unit of region 1.
        HexPathFinder& finder = TheHexPathFinder();
        finder.accessSet = nullptr;
        finder.heuristicWeight = 2;
        finder.ownershipWeight = 1;
        finder.useAltClass = 0;
    }
    MinuteUpdateContext Context(Unit& u) {
        MinuteUpdateContext c = PhaseContext(world(), u);
        c.supplyLevel = 1;
        TheHexPathFinder().moveClass = c.movementClass;
        TheHexPathFinder().ownerSlot = u.ownerSlot;
        return c;
    }
    // An air base of region 1 in service, in its region's facility queue where base searches look.
    Unit* AirBase(std::uint32_t id, int x, int y) {
        Unit* base = AddFacilityUnit(id, kAirBaseClass, x, y, 0);
        world().QueueUnit(UnitQueueSet::kActive, 1, kFacilityQueue, *base);
        return base;
    }
    void Choose(Unit& u) {
        MinuteUpdateContext c = Context(u);
        ChooseNextStep(world(), c);
    }
    // An aircraft in flight at fuel share r, crossing from (x, y) toward (x, y + 1).
    Unit* Flying(std::uint32_t id, int x, int y, float r) {
        Unit* a = Fighting(id, kFighterClass, x, y, 1, 1.0f);
        a->fuel = 10.0f * r;
        a->nextHex = HexCoord(std::uint16_t(x), std::uint16_t(y + 1));
        a->confirmedOrder.orderWord = kNewMove | kMoveUnderWay | 0x8000;
        a->confirmedOrder.destination = HexCoord(std::uint16_t(x), 11);
        return a;
    }
};

TEST_F(NextStepTest, AircraftOverFriendlySuppliedGroundStopsToRefuelWhenLow) {
    struct Case {
        float fuel;
        bool nextHexForeign;
        bool stops;
    };
    int x = 1;
    for (const Case& c : {Case{0.4f, false, true}, Case{0.7f, false, false}, Case{0.7f, true, true},
                          Case{0.95f, true, false}}) {
        HexAtXY(x, 3).spreadLevel = 2;
        if (c.nextHexForeign) HexAtXY(x, 3).ownerSlot = 2;
        Unit* a = Flying(std::uint32_t(x), x, 2, c.fuel);
        Choose(*a);
        EXPECT_EQ((a->confirmedOrder.orderFlags & 0x4) != 0, c.stops) << "column " << x;
        x += 2;
    }
}

TEST_F(NextStepTest, AircraftOverHostileGroundGoesHomeWhenItsRangeRunsShort) {
    // Half a tank over ground it may not stand on, ten hexes from a usable home air base.
    AirBase(900, 2, 1);
    struct Case {
        std::int32_t range;
        bool sentBack;
    };
    int x = 2;
    for (const Case& c : {Case{25, false}, Case{20, true}}) {
        Unit* a = Flying(std::uint32_t(x), 2, 11, 0.5f);
        a->nextHex = HexCoord(2, 10);
        a->stepMinutes = c.range;
        a->confirmedOrder.homeHex = HexCoord(2, 1).Packed();
        a->confirmedOrder.destination = HexCoord(12, 11);
        MinuteUpdateContext ctx = Context(*a);
        ctx.ownHexPassable = false;
        ChooseNextStep(world(), ctx);
        EXPECT_EQ((a->unitFlags2 & 0x100) != 0, c.sentBack) << "range " << c.range;
        EXPECT_EQ(a->confirmedOrder.destination == HexCoord(12, 11), !c.sentBack) << "range " << c.range;
        x += 2;
    }
}

TEST_F(NextStepTest, AircraftSentStraightHomeIsNotSentAgainAtEveryWatch) {
    // Half a tank over ground it may not stand on, its home beyond its range, and already sent
    // straight home (its home refused twice): the watches of the next hours (every other minute)
    // find the same home and leave that order alone instead of searching the same route again.
    AirBase(900, 2, 1);
    world().unitClasses[kFighterClass].consumption = 40.0f;  // half a tank: 4 hexes
    Unit* a = Flying(2, 2, 11, 0.5f);
    a->confirmedOrder.homeHex = HexCoord(2, 1).Packed();
    a->unitFlags2 |= 0x10000;
    {
        MinuteUpdateContext ctx = Context(*a);
        a->SetMoveOrder(HexCoord(2, 1).Packed(), false, true, ctx.accessMask);
    }
    a->nextHex = HexCoord(2, 10);
    ASSERT_EQ(a->stepMinutes, 4);
    ASSERT_EQ(a->confirmedOrder.destination, HexCoord(2, 1));
    const std::uint64_t before = TheRouteWorkCounts().searches;
    for (int watch = 0; watch < 120; ++watch) {
        MinuteUpdateContext ctx = Context(*a);
        ctx.ownHexPassable = false;
        ChooseNextStep(world(), ctx);
    }
    EXPECT_EQ(a->confirmedOrder.destination, HexCoord(2, 1));
    EXPECT_EQ(a->confirmedOrder.homeHex, HexCoord(2, 1).Packed());
    // Without the exemption: a fresh search every other watch, 60 in the two hours.
    EXPECT_LE(TheRouteWorkCounts().searches - before, 1u);
}

TEST_F(NextStepTest, LandedAircraftWithoutRangeStaysDown) {
    Unit* a = Fighting(1, kFighterClass, 4, 4, 1, 1.0f);
    a->unitFlags |= kUnitLanded | kUnitInMotion;
    a->stepMinutes = 5;
    a->confirmedOrder.orderWord = kNewMove;
    a->confirmedOrder.destination = HexCoord(4, 9);
    Choose(*a);
    EXPECT_EQ(a->confirmedOrder.orderWord & kMoveUnderWay, 0u);
    EXPECT_EQ(a->unitFlags & kUnitInMotion, 0u);
    EXPECT_EQ(a->nextHex, HexCoord(4, 4));
}

TEST_F(NextStepTest, StepOutsideTheAccessSearchesOnceThenStops) {
    // The path runs through region 2's column, which the unit's access does not admit; the
    // second search finds the same way (the path finder is not told the access) and the unit,
    // which has just entered (4, 4), stops there.
    for (int y = 0; y < 12; ++y) HexAtXY(5, y).ownerSlot = 2;
    Unit* u = Fighting(1, kTankClass, 4, 4, 1);
    u->SetMoveOrder(HexCoord(7, 4).Packed(), false, true, nullptr);
    u->confirmedOrder.orderFlags = 0;
    u->confirmedOrder.orderWord |= 0x100000 | kMoveUnderWay;
    u->nextHex = HexCoord(4, 4);
    u->confirmedOrder.homeHex = HexCoord(1, 1).Packed();
    SlotSet access{};
    access.Add(1);
    MinuteUpdateContext c = Context(*u);
    c.accessMask = &access;
    ChooseNextStep(world(), c);
    const UnitOrder& o = u->confirmedOrder;
    EXPECT_EQ(o.destination, HexCoord(4, 4));
    EXPECT_EQ(u->nextHex, HexCoord(4, 4));
    EXPECT_EQ(u->facingDirection, kNoFacingDirection);
    EXPECT_EQ(o.orderWord & 0x100000, 0u);
    EXPECT_EQ(o.homeHex, 0u);
    EXPECT_EQ(u->hexStepMinutes, 6);  // its own hex's cost: it glides to the centre
    EXPECT_TRUE(o.orderWord & kMoveUnderWay);

    // A unit whose first step is open sets off.
    Unit* free = Fighting(2, kTankClass, 4, 8, 1);
    for (int y = 0; y < 12; ++y) HexAtXY(5, y).ownerSlot = 1;
    free->SetMoveOrder(HexCoord(7, 8).Packed(), false, true, nullptr);
    free->confirmedOrder.orderFlags = 0;
    MinuteUpdateContext fc = Context(*free);
    fc.accessMask = &access;
    ChooseNextStep(world(), fc);
    EXPECT_EQ(free->confirmedOrder.destination, HexCoord(7, 8));
    EXPECT_NE(free->facingDirection, kNoFacingDirection);
    EXPECT_TRUE(free->confirmedOrder.orderWord & kMoveUnderWay);
}

TEST_F(NextStepTest, LandUnitAcrossTheSeaAsksForTransportOnce) {
    // Water from column 6 on: the path ends at the shore, far short of (12, 5).
    for (int y = 0; y < 12; ++y)
        for (int x = 6; x < 20; ++x) HexAtXY(x, y).SetTerrainIndex(kCombatWater);
    HexAtXY(12, 5).SetTerrainIndex(kCombatLand);
    for (const bool askedBefore : {false, true}) {
        const int y = askedBefore ? 8 : 2;
        Unit* u = Fighting(std::uint32_t(y), kTankClass, 2, y, 1);
        if (askedBefore) u->unitFlags2 |= 0x20000;
        u->SetMoveOrder(HexCoord(12, 5).Packed(), false, true, nullptr);
        u->confirmedOrder.orderFlags = 0;
        if (askedBefore) u->unitFlags2 |= 0x20000;  // no mission reset since the last request
        Choose(*u);
        const UnitOrder& o = u->confirmedOrder;
        if (!askedBefore) {
            EXPECT_TRUE(o.orderWord & 0x8);
            EXPECT_EQ(o.orderWord & 0xFF0000, 0u);
            EXPECT_EQ(o.targetHex, HexCoord(12, 5).Packed());
            EXPECT_TRUE(u->unitFlags2 & 0x20000);
        } else {
            EXPECT_EQ(o.orderWord & 0x8, 0u);
            EXPECT_EQ(o.orderWord & 0xFF0000, 0u);
            EXPECT_TRUE(u->unitFlags2 & 0x10);
        }
    }
}

TEST_F(NextStepTest, UnitOnItsDestinationGlidesToTheHexCentre) {
    Unit* u = Fighting(1, kTankClass, 4, 4, 1);
    u->SetMoveOrder(HexCoord(4, 4).Packed(), false, true, nullptr);
    u->confirmedOrder.orderFlags = 0;
    u->markerOffset[0] = 8.0f;
    u->markerOffset[1] = -6.0f;
    u->moveRate = 2.0f;
    Choose(*u);
    EXPECT_EQ(u->facingDirection, kNoFacingDirection);
    EXPECT_EQ(u->nextHex, HexCoord(4, 4));
    EXPECT_TRUE(u->confirmedOrder.orderWord & kMoveUnderWay);
    EXPECT_LT(u->markerVelocity[0], 0.0f);
    EXPECT_GT(u->markerVelocity[1], 0.0f);
}

TEST_F(NextStepTest, TakeOffOnALongFlightFillsUpFromTheRegionsStock) {
    AirBase(900, 12, 4);
    Region& owner = *regions[1];
    owner.productRecords[3].stock = 100.0f;
    owner.productRecords[10].stock = 50.0f;
    Unit* a = Fighting(1, kFighterClass, 2, 4, 1, 2.0f);
    a->SetMoveOrder(HexCoord(12, 4).Packed(), false, true, nullptr);
    a->confirmedOrder.orderFlags = 0;
    a->unitFlags |= kUnitLanded;
    a->fuel = 10.0f;
    a->supply = 4.0f;
    a->stepMinutes = 12;  // ten hexes is more than 0.8 of it
    Choose(*a);
    EXPECT_TRUE(a->unitFlags2 & 0x40000);
    EXPECT_FLOAT_EQ(a->fuel, 60.0f);  // three tanks of 10 x strength 2
    EXPECT_FLOAT_EQ(owner.productRecords[3].stock, 50.0f);
    EXPECT_FLOAT_EQ(a->supply, 0.0f);
    EXPECT_FLOAT_EQ(owner.productRecords[10].stock, 54.0f);
    EXPECT_TRUE(a->confirmedOrder.orderWord & kMoveUnderWay);
    EXPECT_FALSE(a->unitFlags & kUnitLanded);  // off the ground once aimed
}

TEST_F(NextStepTest, RotaryWingSlowsOnItsLastStep) {
    world().unitClasses[kHelicopterClass].speed = 200;
    Unit* h = Fighting(1, kHelicopterClass, 4, 4, 1, 1.0f);
    h->SetMoveOrder(HexCoord(4, 5).Packed(), false, true, nullptr);
    h->confirmedOrder.orderFlags = 0;
    h->confirmedOrder.speedPercent = 100;
    Choose(*h);
    EXPECT_EQ(h->nextHex, HexCoord(4, 5));
    EXPECT_EQ(h->confirmedOrder.speedPercent, 50);
}

}  // namespace
}  // namespace vt::test
