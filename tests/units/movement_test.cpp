// The movement phase: turning, contact ahead, fuel, wear, the marker's hex, the path's stretches,
// backing up, and a unit gliding into its next hex.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "support/finish_load_support.h"
#include "support/minute_update_context.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/update/minute_update.h"

namespace vt {
namespace {

// Puts units on a small map and checks what the movement phase leaves in the unit and in its
// minute context. Most tests place a unit, give it a next hex with Stepping, build a context and
// call RunMovement; the others call one helper directly, such as AimAtNextHex, AdvanceMovePath,
// HexUnderMarker or ReadOwnHex. Progress lives in the unit (facing, marker offset, fuel,
// position), so the loops over several minutes build a new context for each one. Results such as
// contact and supply level are read from the context after the call.
constexpr int kTank = 10;
constexpr int kPlane = 11;
constexpr int kShip = 12;
constexpr int kSubmarine = 13;
constexpr int kTruck = 14;
constexpr int kDepot = 20;
constexpr float kHalfPi = 1.5707964f;

// A 10 x 8 land map of Velmora (slot 1); Drunmark (slot 2) is at war with it.
class MovementTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        v_ = AddRegion(101, 1, "Velmora");
        d_ = AddRegion(102, 2, "Drunmark");
        MakeMap(10, 8);
        // Terrain 0 costs 10 in each of these columns; the 10 step minutes expected of a tank
        // further down come from here.
        SetTerrain(0, {{0, 10}, {1, 10}, {2, 10}});
        FillMap(0, 1);
        SetAtWar(*v_, *d_);
        world().mapHeader.hexScale = 16;
        AddMoverClass(kTank, 0, 0, 0).attackValues[0] = 5;
        AddMoverClass(kPlane, 1, 1, 6);
        AddMoverClass(kShip, 2, 2, 6).attackValues[6] = 5;
        AddMoverClass(kSubmarine, 3, 2, 7).attackValues[6] = 5;
        AddMoverClass(kTruck, 0, 0, 0);
        AddFacilityClass(kDepot).classFlags2 |= UnitClass::ClassFlag2::base;
    }
    MinuteUpdateContext Context(Unit& u, int minutes = 1) { return test::PhaseContext(world(), u, minutes); }
    // A unit stepping toward (nx, ny), its marker still on its hex centre.
    void Stepping(Unit& u, int nx, int ny) {
        // Only the order and the next hex are set. The facing direction is 4 whatever the target,
        // and the marker offset is untouched, so a test that wants the marker off centre sets it
        // after this call.
        u.nextHex = HexCoord(std::uint16_t(nx), std::uint16_t(ny));
        u.confirmedOrder.orderWord |= kOrderWordMoveUnderWay;
        u.facingDirection = 4;
        u.confirmedOrder.speedPercent = 100;
    }
    Region* v_ = nullptr;
    Region* d_ = nullptr;
};

TEST_F(MovementTest, TurningRateByMovementTypeAndNoTurnWithoutFuel) {
    struct Case {
        int classId;
        int minutesFor90;
    };
    // A quarter turn in 15 minutes is 6 degrees a minute for the plane; 30 minutes make 3 degrees
    // for the tank and the ship.
    for (const Case& c : {Case{kPlane, 15}, Case{kTank, 30}, Case{kShip, 30}}) {
        Unit* u = PlaceUnit(std::uint32_t(c.classId), c.classId, 2, 2, 1);
        u->aimAngle = kHalfPi;
        int minutes = 0;
        // The exact comparison needs the last turn to land on the aim angle and not swing past it;
        // the limit of 100 ends the loop if it never does.
        while (u->facing != u->aimAngle && minutes < 100) {
            MinuteUpdateContext ctx = Context(*u);
            RunMovement(ctx);
            ++minutes;
        }
        EXPECT_EQ(minutes, c.minutesFor90) << "class " << c.classId;
        // Turning on the spot already counts as motion, though no next hex was given.
        EXPECT_TRUE(u->unitFlags & kUnitInMotion);
    }
    // The class now has missile fuel, while the unit gets none here, so it must keep its facing of
    // 0 with an aim of 1 radian.
    world().unitClasses[kTruck].missileFuel = 10.0f;
    Unit* dry = PlaceUnit(20, kTruck, 3, 3, 1);
    dry->aimAngle = 1.0f;
    MinuteUpdateContext ctx = Context(*dry);
    RunMovement(ctx);
    EXPECT_EQ(dry->facing, 0.0f);
}

TEST_F(MovementTest, VisibleEnemyOfTheSameCategoryThatCanFightStopsTheMover) {
    struct Case {
        int mover;
        int enemy;
        bool enemyAttacks;
        bool stops;
    };
    int row = 0;
    // The submarine has an attack value too, so the third case shows that being able to fight is
    // not enough to stop a ship.
    for (const Case& c : {Case{kTank, kTank, true, true}, Case{kTank, kTank, false, false},
                          Case{kShip, kSubmarine, true, false}, Case{kShip, kShip, true, true}}) {
        // The value belongs to the class, so it changes for the mover as well as for the enemy.
        // Each case has its own row, which keeps units of earlier cases off the next hex.
        world().unitClasses[kTank].attackValues[0] = c.enemyAttacks ? 5 : 0;
        Unit* u = PlaceUnit(std::uint32_t(100 + row), c.mover, 1, row, 1);
        PlaceUnit(std::uint32_t(200 + row), c.enemy, 2, row, 2);
        Stepping(*u, 2, row);
        MinuteUpdateContext ctx = Context(*u);
        RunMovement(ctx);
        EXPECT_EQ(ctx.contactOnNextHex, c.stops) << "case " << row;
        ++row;
    }
}

TEST_F(MovementTest, RunningDryStopsAtASupplyPointOrOutOfFuel) {
    UnitClass& tank = world().unitClasses[kTank];
    tank.consumption = 100.0f;
    tank.range = 100.0f;
    world().techEffects[1][13] = 1.0f;
    for (const bool depot : {true, false}) {
        const int y = depot ? 1 : 4;
        if (depot) AddFacilityUnit(900, kDepot, 2, y, 0);
        Unit* u = PlaceUnit(std::uint32_t(10 + y), kTank, 2, y, 1);
        u->speedFactor = 1.0f;
        u->moveRateRatio = 1.0f;
        // So little fuel is left that one minute uses it up; the result must be exactly 0, not
        // below it.
        u->fuel = 0.1f;
        Stepping(*u, 2, y + 1);
        MinuteUpdateContext ctx = Context(*u);
        // Both cases get the same supply level, so only the depot on the unit's hex can make the
        // difference.
        ctx.supplyLevel = 1;
        RunMovement(ctx);
        EXPECT_EQ(u->fuel, 0.0f);
        // The two bits exclude each other: 0x4 for a stop at the depot, 0x2 for a unit stranded
        // without fuel.
        EXPECT_EQ(u->confirmedOrder.orderFlags & 0x6, depot ? 0x4u : 0x2u);
    }
}

TEST_F(MovementTest, WearWhileMovingFollowsSpeedAndExperience) {
    struct Case {
        std::uint8_t percent;
        float experience;
        float factor;
    };
    int y = 0;
    // In one minute the unit at 200 percent without experience loses 0.00016, and the one at 100
    // percent with experience 0.5 loses 0.00005.
    for (const Case& c : {Case{200, 0.0f, 0.99984f}, Case{100, 0.5f, 0.99995f}}) {
        Unit* u = PlaceUnit(std::uint32_t(50 + y), kTank, 4, y, 1);
        Stepping(*u, 4, y + 1);
        u->confirmedOrder.speedPercent = c.percent;
        // The experience of the case is stored in equipment. Quality and readiness start at 1, so
        // after the minute each equals the wear factor itself.
        u->equipment = c.experience;
        u->quality = 1.0f;
        u->readiness = 1.0f;
        MinuteUpdateContext ctx = Context(*u);
        RunMovement(ctx);
        EXPECT_FLOAT_EQ(u->quality, c.factor);
        EXPECT_FLOAT_EQ(u->readiness, c.factor);
        EXPECT_GT(u->combatValue, 0.0f);
        y += 2;
    }
}

TEST_F(MovementTest, MarkerPixelsFallInTheirHex) {
    struct Case {
        float px;
        float py;
        int x;
        int y;
    };
    // Centres of even and odd columns; in the slanted band (remainder below 6 pixels) the 6/11
    // slope decides: on the middle row of (1, 1) the band belongs to column 1, one pixel below
    // the top of (2, 1) to column 2; off the map is (0, 0).
    for (const Case& c : {Case{12, 0, 0, 0}, Case{30, 11, 1, 0}, Case{48, 22, 2, 1}, Case{30, 33, 1, 1},
                          Case{36, 33, 1, 1}, Case{41, 33, 1, 1}, Case{37, 23, 2, 1}, Case{-5, 10, 0, 0},
                          Case{12, 500, 0, 0}}) {
        // Centres lie at 12 + 18x across and 22y down, plus 11 in odd columns: (2, 1) is at (48,
        // 22) and (1, 1) at (30, 33). A marker off the map gives the same answer as one on hex (0,
        // 0), so the result alone cannot tell them apart.
        const HexCoord at = HexUnderMarker(world(), c.px, c.py);
        EXPECT_EQ(at.x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(at.y, c.y) << c.px << "," << c.py;
    }
}

TEST_F(MovementTest, PathsTurnBackRestartOrStopAtTheirEnd) {
    const std::uint32_t a = HexCoord(1, 1).Packed();
    const std::uint32_t b = HexCoord(3, 1).Packed();
    struct Case {
        std::uint32_t flags;
        bool stops;
        int waypointIndex;
    };
    for (const Case& c : {Case{MovePath::kPatrol, false, 0}, Case{MovePath::kLoop, false, 0}, Case{0, true, 1}}) {
        const std::uint32_t waypoints[kMovePathWaypoints] = {a, b, 0, 0, 0, 0, 0};
        const std::uint32_t handle = NewMovePath(b, waypoints);
        MovePath* p = MovePathOf(handle);
        p->waypointIndex = 1;
        // Standing on waypoint 1, with zeros after it, the path has finished its last stretch, and
        // the flags decide what follows.
        p->position = b;
        p->pathFlags |= c.flags;
        AdvanceMovePath(world(), *p);
        EXPECT_EQ((p->pathFlags & MovePath::kNoMoveLeft) != 0, c.stops) << c.flags;
        EXPECT_EQ(p->waypointIndex, c.waypointIndex) << c.flags;
        if (!c.stops) {
            EXPECT_GT(p->length, 0) << "the next stretch is searched";
        }
        // Patrol and loop both go to waypoint 0 here; kReturning is what sets the patrol apart.
        if (c.flags == MovePath::kPatrol) {
            EXPECT_TRUE(p->pathFlags & MovePath::kReturning);
        }
        ReleaseMovePath(handle);
    }
    // A path whose next waypoint would lie past the seventh stops.
    std::uint32_t full[kMovePathWaypoints] = {a, b, a, b, a, b, b};
    const std::uint32_t handle = NewMovePath(a, full);
    MovePath* p = MovePathOf(handle);
    // Index 6 is the last of the seven places, so a step to 7 would leave the array. The
    // destination is a while the position is b, so the path does not stop for having reached its
    // destination.
    p->waypointIndex = 6;
    p->position = b;
    AdvanceMovePath(world(), *p);
    EXPECT_TRUE(p->pathFlags & MovePath::kNoMoveLeft);
    ReleaseMovePath(handle);
}

TEST_F(MovementTest, ArmyUnitFacingAwayOneHexShortBacksUp) {
    world().unitClasses[kTank].speed = 10;
    Unit* u = PlaceUnit(1, kTank, 2, 2, 1);
    // The destination is the next hex itself, which makes this the last hex of the move.
    u->confirmedOrder.destination = HexCoord(2, 3);
    u->nextHex = HexCoord(2, 3);  // south, facing north
    u->facing = 0.0f;
    u->SetHexStepMinutes(10);
    u->moveRate = 1.0f;
    MinuteUpdateContext ctx = Context(*u);
    AimAtNextHex(world(), ctx);
    // North: 0, or a hair below a full turn under the game's rounding toward zero.
    EXPECT_NEAR(std::remainder(u->aimAngle, 6.2831853f), 0.0f, 0.001f);
    // Backing up costs speed: the order drops to 35 percent while the aim stays north.
    EXPECT_EQ(u->confirmedOrder.speedPercent, 35);
    EXPECT_GT(u->markerVelocity[1], 0.0f);  // the marker still goes south
}

TEST_F(MovementTest, StepIsPricedTowardTheHexUnderTheMarker) {
    // The marker has run two hexes south of (x, 2), past its next hex (x, 3): the step is priced
    // into the neighbour on the way, (x, 3), whatever (x, 4) would cost, and the move ends there.
    SetTerrain(1, {});
    struct Case {
        bool wayBlocked;
        bool farBlocked;
        bool blocked;
    };
    int x = 1;
    for (const Case& c : {Case{true, false, true}, Case{false, true, false}}) {
        if (c.wayBlocked) HexAtXY(x, 3).SetTerrainIndex(1);
        if (c.farBlocked) HexAtXY(x, 4).SetTerrainIndex(1);
        Unit* u = PlaceUnit(std::uint32_t(x), kTank, x, 2, 1);
        Stepping(*u, x, 3);
        // A hex is 22 pixels high, so 44 puts the marker over (x, 4).
        u->markerOffset[1] = 44.0f;
        MinuteUpdateContext ctx = Context(*u);
        RunMovement(ctx);
        // A blocked step sets the top flag bit, returns the marker to the centre and leaves 0 step
        // minutes. An open one keeps the offset and takes the 10 minutes of terrain 0.
        EXPECT_EQ((u->unitFlags & 0x80000000u) != 0, c.blocked) << "column " << x;
        EXPECT_EQ(u->markerOffset[1], c.blocked ? 0.0f : 44.0f) << "column " << x;
        EXPECT_EQ(u->hexStepMinutes, c.blocked ? 0 : 10) << "column " << x;
        EXPECT_EQ(u->PackedPosition(), HexCoord(std::uint16_t(x), 2).Packed());
        // Columns 1 and 3 are both odd, so the two cases have the same hex geometry.
        x += 2;
    }
}

TEST_F(MovementTest, NavalStepIsPricedByTheSeaColumnOfBothTerrains) {
    // Open sea: 5 minutes for the ships' own class, 30 by the sea column; a shore hex the ships'
    // class could cross but the sea column cannot, which a ship enters only from a harbour.
    SetTerrain(2, {{2, 5}, {10, 30}}, true);
    SetTerrain(3, {{2, 7}});
    constexpr int kHarbour = 21;
    AddFacilityClass(kHarbour).classFlags2 |= UnitClass::ClassFlag2::navalBase;
    struct Case {
        int toTerrain;
        bool harbour;
        int minutes;  // 0: blocked
    };
    int x = 1;
    // The third case costs 30, not the 7 of the shore's own column: the harbour opens the hex but
    // does not make it cheaper.
    for (const Case& c : {Case{2, false, 30}, Case{3, false, 0}, Case{3, true, 30}}) {
        HexAtXY(x, 1).SetTerrainIndex(2);
        HexAtXY(x, 2).SetTerrainIndex(c.toTerrain);
        // The harbour stands on the hex the ship leaves, not on the shore hex it enters.
        if (c.harbour) AddFacilityUnit(std::uint32_t(500 + x), kHarbour, x, 1, 0);
        Unit* u = PlaceUnit(std::uint32_t(x), kShip, x, 1, 1);
        Stepping(*u, x, 0);
        // The next hex is (x, 0), but the marker lies 22 pixels south, over (x, 2). The terrain
        // there sets the price, so the 10 of terrain 0 never appears in the results.
        u->markerOffset[1] = 22.0f;
        MinuteUpdateContext ctx = Context(*u);
        RunMovement(ctx);
        EXPECT_EQ(u->hexStepMinutes, c.minutes) << "column " << x;
        EXPECT_EQ((u->unitFlags & 0x80000000u) != 0, c.minutes == 0) << "column " << x;
        x += 2;
    }
}

TEST_F(MovementTest, UnitGlidesIntoItsNextHexAndArrives) {
    SetGameUiMode(kGameUiMenus);
    Unit* u = PlaceUnit(1, kTank, 2, 2, 1);
    Stepping(*u, 2, 3);
    u->SetHexStepMinutes(10);
    u->moveRate = 40.0f;
    MinuteUpdateContext ctx = Context(*u);
    // The aim must come first, since it sets the marker velocity that RunMovement then applies:
    // rate 40 over 10 step minutes gives 4 pixels a minute.
    AimAtNextHex(world(), ctx);
    int minutes = 0;
    while (u->PackedPosition() == HexCoord(2, 2).Packed() && minutes < 20) {
        MinuteUpdateContext step = Context(*u);
        RunMovement(step);
        ++minutes;
    }
    EXPECT_EQ(u->PackedPosition(), HexCoord(2, 3).Packed());
    EXPECT_EQ(minutes, 3);  // 4 pixels a minute: past the hexes' border (11 pixels) in the third
    // The offset is now measured from the new centre: 12 pixels travelled less 22 between the
    // centres is -10.
    EXPECT_LT(u->markerOffset[1], 0.0f);
    // The unit must leave the old hex's chain as well as join the new one.
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(2, 2)), nullptr);
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(2, 3)), u);
    EXPECT_TRUE(u->confirmedOrder.orderFlags & kOrderFlagMoveHeld);
}

TEST_F(MovementTest, ArrivalReadsSupplyLandingAndPassageOffTheNewHex) {
    // Development 3 (supply level 2) on water without a complex, where a rotary-wing aircraft
    // could not land; the unit left a hex its owner might not stand on.
    SetGameUiMode(kGameUiMenus);
    SetTerrain(4, {{0, 10}}, true);
    HexAtXY(2, 3).SetTerrainIndex(4);
    HexAtXY(2, 3).spreadLevel = 3;
    Unit* u = PlaceUnit(1, kTank, 2, 2, 1);
    Stepping(*u, 2, 3);
    // The marker is already over the centre of (2, 3), so a single minute brings the arrival.
    u->markerOffset[1] = 22.0f;
    MinuteUpdateContext ctx = Context(*u);
    // Starting from false shows that the arrival reads the value again for the new hex.
    ctx.ownHexPassable = false;
    RunMovement(ctx);
    ASSERT_EQ(u->PackedPosition(), HexCoord(2, 3).Packed());
    EXPECT_EQ(ctx.ownHex, &HexAtXY(2, 3));
    EXPECT_EQ(ctx.supplyLevel, 2);
    EXPECT_TRUE(ctx.rotaryNoLanding);
    EXPECT_TRUE(ctx.ownHexPassable);
}

TEST_F(MovementTest, OwnHexValuesBySpreadWaterAndComplex) {
    SetTerrain(4, {{0, 10}}, true);
    struct Case {
        std::uint8_t spread;
        bool water;
        bool complex;
        int supplyLevel;
        bool noLanding;
    };
    int x = 1;
    // The supply level is the spread less one, but not below 0: 0 and 1 both give 0, 3 gives 2 and
    // 255 gives 254. Landing is refused on water unless a complex stands there.
    for (const Case& c : {Case{0, false, false, 0, false}, Case{1, true, false, 0, true},
                          Case{3, true, true, 2, false}, Case{255, false, false, 254, false}}) {
        Hex& hex = HexAtXY(x, 1);
        hex.spreadLevel = c.spread;
        if (c.water) hex.SetTerrainIndex(4);
        if (c.complex) AddFacilityUnit(std::uint32_t(600 + x), kDepot, x, 1, kComplexSlot);
        Unit* u = PlaceUnit(std::uint32_t(x), kTank, x, 1, 1);
        MinuteUpdateContext ctx = Context(*u);
        // No case expects -1, so a level of 0 can only pass if ReadOwnHex wrote it.
        ctx.supplyLevel = -1;
        ReadOwnHex(world(), ctx);
        EXPECT_EQ(ctx.supplyLevel, c.supplyLevel) << "column " << x;
        EXPECT_EQ(ctx.rotaryNoLanding, c.noLanding) << "column " << x;
        x += 2;
    }
}

}  // namespace
}  // namespace vt
