// Thinning out an overfull stack on the small coast: the limits of seven units and of fourteen
// aircraft at an air base, the choice of the neighbour (safe, least crowded, around the preferred
// direction), units already leaving, and the escalation to a return, a trip home and a disband.
#include <gtest/gtest.h>

#include "support/coast_map.h"
#include "support/minute_update_context.h"
#include "units/unit_activity.h"
#include "units/update/minute_update.h"
#include "world/hex_geometry.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kFighter = 41;
constexpr std::uint32_t kAirfield = 42;
constexpr int kX = 4;
constexpr int kY = 4;

class StackDispersalTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        for (std::uint32_t id : {kInfantry, kFighter}) ClassAt(id).attackValues[0] = 1;
        ClassAt(kFighter).category = 1;
        ClassAt(kFighter).group = 12;
        UnitClass& field = ClassAt(kAirfield);
        field.classFlags = Flag::airBaseOrCarrier;
        field.aircraftCapacity = 20;
        W().terrainTypes[kLand].classValues[12] = 5;
    }

    // `n` units of the class at the stack's hex; the first `own` of them region 1's, the rest
    // region 2's. Returns the first.
    Unit* Stack(int n, int own, std::uint32_t unitClass = kInfantry) {
        Unit* first = nullptr;
        const std::uint8_t branch = unitClass == kFighter ? 1 : 0;
        for (int i = 0; i < n; ++i) {
            Unit* u = Make(kX, kY, unitClass, branch, i < own ? 1 : 2);
            if (!first) first = u;
        }
        first->unitFlags |= kUnitDisperses;
        return first;
    }

    void Run(Unit& u) {
        MinuteUpdateContext c = test::PhaseContext(W(), u);
        RunStackDispersal(c);
        ended_ = c.updateEnded;
    }

    // The units of region 1 at the stack that were ordered to move.
    int Movers() {
        int n = 0;
        for (Unit* u = FirstUnitOnHex(W(), At(kX, kY)); u; u = NextUnitOnHex(*u))
            if (u->confirmedOrder.destination.Packed() != 0) ++n;
        return n;
    }

    HexCoord Neighbour(int d) { return HexNeighbour(HexMapShape::Of(W().mapHeader), HexCoord(kX, kY), d); }

    bool ended_ = false;
};

TEST_F(StackDispersalTest, SevenVisibleUnitsOfAnyOwnersStayAndTheEighthMakesOneOwnUnitLeave) {
    Unit* first = Stack(7, 4);
    Run(*first);
    EXPECT_EQ(Movers(), 0);
    EXPECT_FALSE(first->unitFlags & kUnitDisperses);  // cleared for the owner's counted units

    Make(kX, kY, kInfantry, 0, 2);
    first->unitFlags |= kUnitDisperses;
    Run(*first);
    EXPECT_EQ(Movers(), 1);
    // The first own unit of the chain goes, toward its facing (north) with nobody there.
    EXPECT_EQ(first->confirmedOrder.destination, Neighbour(1));
    EXPECT_EQ(first->dispersalCount, 1);
    EXPECT_EQ(W().unitActivity.unitsDispersed, 1);
}

TEST_F(StackDispersalTest, FourteenAircraftStayAtAnActiveAirBaseThatHostsThem) {
    Make(kX, kY, kAirfield, 0, 1, 1.0f, kUnitFacility);
    Unit* first = Stack(14, 14, kFighter);
    Run(*first);
    EXPECT_EQ(Movers(), 0);

    Make(kX, kY, kFighter, 1, 1);
    first->unitFlags |= kUnitDisperses;
    Run(*first);
    EXPECT_EQ(Movers(), 1);
}

TEST_F(StackDispersalTest, NeverChoosesANeighbourBesideAVisibleEnemy) {
    RegionOf(1).confirmedState.atWarSet.Add(2);
    // An enemy two hexes north: the northern neighbour (and those around it) are unsafe.
    Make(kX, kY - 2, kInfantry, 0, 2);
    Unit* first = Stack(8, 8);
    Run(*first);
    ASSERT_EQ(Movers(), 1);
    const HexMapShape map = HexMapShape::Of(W().mapHeader);
    const HexCoord to = first->confirmedOrder.destination;
    EXPECT_NE(to, Neighbour(1));
    EXPECT_GE(HexDistance(map, to, HexCoord(kX, kY - 2)), 2);
}

TEST_F(StackDispersalTest, WithNoUsableNeighbourTheUnitStillHeadsItsPreferredWay) {
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = Neighbour(d);
        At(n.x, n.y).ownerSlot = 3;  // foreign ground the owner has no access to
    }
    Unit* first = Stack(8, 8);
    first->facing = 3.1415927f;  // south
    Run(*first);
    EXPECT_EQ(first->confirmedOrder.destination, Neighbour(4));
}

TEST_F(StackDispersalTest, TiesGoToTheFirstNeighbourFoundAroundTheCurrentBest) {
    // North holds a unit; north-east and north-west are both empty: north-east is tried first.
    // The second mover then finds north-east as crowded as north and takes north-west.
    const HexCoord north = Neighbour(1);
    Make(north.x, north.y, kInfantry, 0, 2);
    Unit* first = Stack(9, 9);
    Run(*first);
    EXPECT_EQ(first->confirmedOrder.destination, Neighbour(2));
    EXPECT_EQ(NextUnitOnHex(*first)->confirmedOrder.destination, Neighbour(0));
    EXPECT_EQ(Movers(), 2);
}

TEST_F(StackDispersalTest, UnitsAlreadyLeavingLowerTheSurplusWithoutMoving) {
    Unit* first = Stack(9, 9);
    first->confirmedOrder.orderWord = 0x2;
    NextUnitOnHex(*first)->confirmedOrder.orderWord = 0x10000;  // engaged
    Run(*first);
    EXPECT_EQ(Movers(), 0);
    EXPECT_EQ(W().unitActivity.unitsDispersed, 0);
}

TEST_F(StackDispersalTest, DispersalCountEscalatesToAReturnAHomeTripAndADisband) {
    struct Case {
        std::uint8_t before;
        bool human;
        std::uint32_t orderWord;  // request bits expected
        std::uint8_t after;
        bool disbanded;
    };
    const Case cases[] = {
        {9, false, 0x2, 10, false},   // asked to return to a base
        {19, false, 0x6, 20, false},  // asked to go home
        {19, true, 0x6, 20, false},   // a free human-led unit too
        {101, false, 0, 0, true},     // a computer-led unit past 100 is disbanded
        {101, true, 0, 102, false},   // a human-led one only steps aside
    };
    for (const Case& k : cases) {
        SetUp();
        RegionOf(1).regionType = k.human ? kRegionHuman : kRegionComputer;
        Unit* first = Stack(8, 8);
        Unit* runner = NextUnitOnHex(*first);
        first->dispersalCount = k.before;
        Run(*runner);
        SCOPED_TRACE(int(k.before) * 2 + k.human);
        EXPECT_EQ(IsDestroyed(*first), k.disbanded);
        if (k.disbanded) continue;
        EXPECT_EQ(first->dispersalCount, k.after);
        EXPECT_EQ(first->confirmedOrder.orderWord & 0x6, k.orderWord);
        EXPECT_EQ(first->confirmedOrder.destination.Packed() != 0, k.orderWord == 0);
    }
}

TEST_F(StackDispersalTest, DisbandingTheUnitThatRunsTheUpdateEndsIt) {
    Unit* first = Stack(8, 8);
    first->dispersalCount = 101;
    Run(*first);
    EXPECT_TRUE(IsDestroyed(*first));
    EXPECT_TRUE(ended_);
}

}  // namespace
}  // namespace vt
