// Missions from the orders table on a small map: land of region 1 on the left, sea from column 10
// on. Each mission runs its pending pass and then its confirmed pass, as a command does.
#include <gtest/gtest.h>

#include <cstring>

#include "support/coast_map.h"
#include "units/move_path.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"
#include "world/hex_geometry.h"

namespace vt {
namespace {

using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kShip = 42;
constexpr std::uint32_t kPort = 44;

// Rows of the orders table.
constexpr std::uint32_t kMove = 1;
constexpr std::uint32_t kHold = 2;       // mission fields only
constexpr std::uint32_t kPatrol = 3;
constexpr std::uint32_t kAttack = 4;
constexpr std::uint32_t kMeet = 5;

class MissionsTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        ClassAt(kInfantry).speed = 10;
        UnitClass& ship = ClassAt(kShip);
        ship.group = 10;
        ship.category = 2;
        ship.speed = 20;
        ClassAt(kPort).classFlags2 = Flag2::navalBase | Flag2::base;
        W().orderRows[kMove].missionFlags = 0x10000;
        W().orderRows[kHold].missionFlags = 0x100;
        W().orderRows[kPatrol].missionFlags = 0x100000;
        W().orderRows[kAttack].missionFlags = 0x80000 | 0x10000;
        W().orderRows[kMeet].missionFlags = 0x10000000;
        Region& owner = RegionOf(1);
        owner.confirmedState.orderDefaults[1] = owner.pendingState.orderDefaults[1] = 0x2000;  // option 6 = 2
    }

    // Both passes of one mission command.
    void Order(Unit& unit, std::uint32_t row, std::uint32_t hex, Unit* partner = nullptr, std::uint8_t option6 = 255,
               std::uint8_t count = 0) {
        unit.LoadMeet(false, row, partner, option6, count, hex, partner);
        unit.LoadMeet(true, row, partner, option6, count, hex, partner);
    }
};

TEST_F(MissionsTest, ARowWithoutMovementSetsTheMissionFieldsWithoutMoving) {
    Unit* unit = Make(3, 3, kInfantry);
    Order(*unit, kHold, Packed(6, 3));
    const UnitOrder& o = unit->confirmedOrder;
    EXPECT_EQ(o.missionWord, kHold);
    EXPECT_EQ(o.missionTarget, Packed(6, 3));
    EXPECT_EQ(o.orderWord & 0x100, 0x100u);
    EXPECT_EQ(o.destination, HexCoord());
    EXPECT_EQ(unit->paths[0], 0u);
}

// Both copies agree and the count is where it was, for every kind of mission.
TEST_F(MissionsTest, AMissionLeavesTheCountWhereItWasAndBothCopiesEqual) {
    Unit* ship = Make(12, 3, kShip, 2);
    Unit* unit = Make(3, 3, kInfantry);
    for (const std::uint32_t row : {kMove, kHold, kPatrol, kAttack}) {
        SCOPED_TRACE(row);
        for (const std::int16_t before : {0, 2}) {
            unit->pendingOrderChanges = before;
            Order(*unit, row, Packed(6, 3), ship, 1, 3);
            EXPECT_EQ(unit->pendingOrderChanges, before);
            if (before == 0) {
                EXPECT_EQ(std::memcmp(&unit->pendingOrder, &unit->confirmedOrder, sizeof(UnitOrder)), 0);
            }
        }
    }
    EXPECT_EQ(unit->confirmedOrder.targetUnit, ship->Handle());  // the attack's partner
}

TEST_F(MissionsTest, MovementBitsAreMergedOnlyWithATargetHex) {
    Unit* unit = Make(3, 3, kInfantry);
    Order(*unit, kMove, 0);
    EXPECT_EQ(unit->confirmedOrder.orderWord & 0xFF0000, 0u);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord());

    Order(*unit, kMove, Packed(6, 3));
    EXPECT_EQ(unit->confirmedOrder.orderWord & 0xFF0000, 0x10000u);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(6, 3));
    const MovePath* path = MovePathOf(unit->paths[0]);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->to, Packed(6, 3));
    // The route heads for the target from the first waypoint on, so its first stretch is found:
    // without it the unit would stop on its own hex and an operation sent this way end at home.
    EXPECT_EQ(path->waypoints[0], Packed(3, 3));
    EXPECT_EQ(path->waypoints[1], Packed(6, 3));
    MovePath searched = *path;
    searched.steps = 0;
    AdvanceMovePath(W(), searched);
    EXPECT_FALSE(searched.pathFlags & MovePath::kNoMoveLeft);
    EXPECT_EQ(searched.length, 3);
    searched.ReleaseSteps();
}

TEST_F(MissionsTest, OptionSixAndTheMissionCount) {
    Unit* unit = Make(3, 3, kInfantry);
    unit->confirmedOrder.options = unit->pendingOrder.options = 0x3000;
    Order(*unit, kHold, 0, nullptr, 255, 255);
    EXPECT_EQ(unit->confirmedOrder.Option(6), 2u);  // the region's default
    EXPECT_EQ(unit->confirmedOrder.missionCount, 255);
    Order(*unit, kHold, 0, nullptr, 1, 0);
    EXPECT_EQ(unit->confirmedOrder.Option(6), 1u);
}

// A carried unit sends its own region's carrier to the hex with the move row.
TEST_F(MissionsTest, ACarriedUnitSendsItsCarrierAndMarksTheCarrierKind) {
    struct Case {
        std::uint8_t carrierMovement;
        int carrierOwner;
        std::uint32_t bit;
        bool carrierSent;
    } const cases[] = {{1, 1, 0x10, true}, {2, 1, 0x8, true}, {2, 2, 0x8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        Unit* carrier = Make(12, 3, kShip, c.carrierMovement, c.carrierOwner);
        Unit* unit = Make(0, 0, kInfantry);
        unit->carrier = carrier->Handle();
        Order(*unit, kMove, Packed(14, 3));
        EXPECT_EQ(unit->confirmedOrder.orderWord & 0x18, c.bit);
        EXPECT_EQ(carrier->confirmedOrder.missionWord, c.carrierSent ? kMove : 0u);
        EXPECT_EQ(carrier->confirmedOrder.destination == HexCoord(14, 3), c.carrierSent);
        EXPECT_EQ(carrier->pendingOrderChanges, 0);
    }
}

// The ship lies at (10, 3); the coast is column 9.
TEST_F(MissionsTest, ANavalUnitSentToLandGoesToTheWaterBesideIt) {
    Unit* ship = Make(10, 3, kShip, 2);
    Order(*ship, kMove, Packed(9, 3));  // next to it: it stays
    EXPECT_EQ(ship->confirmedOrder.destination, HexCoord(10, 3));

    // A port on (9, 5) in slot 2 faces the water of its direction 2.
    Unit* port = Make(9, 5, kPort, 0);
    port->unitFlags = kUnitFacility;
    port->facilitySlot = 2;
    const HexCoord facing = HexNeighbour(HexMapShape::Of(W().mapHeader), HexCoord(9, 5), 2);
    ASSERT_TRUE(W().terrainTypes[At(facing.x, facing.y).TerrainIndex()].IsWater());
    Unit* far = Make(14, 1, kShip, 2);
    Order(*far, kMove, Packed(9, 5));
    EXPECT_EQ(far->confirmedOrder.destination, facing);
}

// A land unit sent out to sea walks back to the coast, unless it goes anywhere.
TEST_F(MissionsTest, TheWalkBackEndsOnAnEnterableHexUnlessTheUnitGoesAnywhere) {
    Unit* unit = Make(5, 3, kInfantry);
    Order(*unit, kMove, Packed(13, 3));
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(9, 3));
    Unit* anywhere = Make(5, 4, kInfantry);
    anywhere->unitFlags = 0x20;
    Order(*anywhere, kMove, Packed(13, 4));
    EXPECT_EQ(anywhere->confirmedOrder.destination, HexCoord(13, 4));
}

// A unit meets a ship of its own region at the ship's nearest port (9, 5), which the ship is sent to;
// a ship of another region is never given the order.
TEST_F(MissionsTest, APartnerToMeetIsSentToItsNearestBaseOnlyWhenItIsTheUnitsRegions) {
    Unit* port = Make(9, 5, kPort, 0);
    port->unitFlags = kUnitFacility;
    port->facilitySlot = kComplexSlot;
    W().QueueUnit(UnitQueueSet::kActive, 1, kFacilityQueue, *port);
    Unit* ship = Make(13, 5, kShip, 2);
    Unit* unit = Make(3, 5, kInfantry);
    Order(*unit, kMeet, 0, ship);
    EXPECT_EQ(unit->confirmedOrder.targetUnit, ship->Handle());
    EXPECT_EQ(ship->confirmedOrder.missionWord, kMove);
    EXPECT_FALSE(ship->confirmedOrder.destination == HexCoord());
    EXPECT_EQ(unit->confirmedOrder.orderWord & 0x40000, 0x40000u);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(9, 5));
    EXPECT_EQ(ship->pendingOrderChanges, 0);
    EXPECT_EQ(unit->pendingOrderChanges, 0);

    Unit* foreign = Make(13, 6, kShip, 2, 2);
    Unit* other = Make(3, 6, kInfantry);
    Order(*other, kMeet, 0, foreign);
    EXPECT_EQ(foreign->confirmedOrder.missionWord, 0u);
    EXPECT_EQ(foreign->confirmedOrder.destination, HexCoord());
    EXPECT_EQ(other->confirmedOrder.orderWord & 0x40000, 0u);
}

}  // namespace
}  // namespace vt
