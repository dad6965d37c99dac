// Units riding in a carrier of region 1 on the small coast (land west of column 10, sea from
// column 10 on): the arrival watch, the choice of a landing place, the put ashore, the carrier off
// the map and the carried unit's sleep.
#include <gtest/gtest.h>

#include <string>

#include "support/coast_map.h"
#include "units/move_path.h"
#include "units/auxiliary/riders.h"
#include "units/unit_activity.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"
#include "world/hex_geometry.h"
#include "world/simulation.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kJumpers = 41;      // may leave a hovering carrier in the air
constexpr std::uint32_t kShip = 42;         // puts its cargo ashore anywhere
constexpr std::uint32_t kPortShip = 43;     // only at ports
constexpr std::uint32_t kHelicopter = 44;   // movement class 13
constexpr std::uint32_t kTruck = 45;
constexpr std::uint32_t kPort = 46;
constexpr std::uint32_t kHillTroops = 47;   // movement class 5: only the hill land takes them
constexpr std::uint32_t kFrigate = 48;      // a ship carried aboard another

// The update sets this bit on cargo that has reached its drop point but has to stay aboard, and
// landing clears it. Some tests set it in advance to start from cargo already marked.
constexpr std::uint32_t kToGoAshore = kOrderWordDeliverCargo;
constexpr std::uint32_t kCargoBySea = 0x8;
constexpr std::uint32_t kReturnOrdered = 0x100;  // Unit::unitFlags2 of a unit sent back to base

// Builds a carrier with cargo and then calls MinuteUpdateCarried on the cargo directly, so nothing
// moves the carrier in between. Table cases within a test share one world: units, ports and
// counters from earlier cases stay, which is why the checks look for a particular unit and some
// case orders matter.
class CarriedUpdateTest : public test::CoastMapTest {
protected:
    static constexpr int kHill = 3;   // land that movement class 5 may enter too

    void SetUp() override {
        CoastMapTest::SetUp();
        // The hill takes movement classes 0 and 5, so infantry and hill troops can both land on
        // it. Plain land is given no value for class 5 here, and the landing search test depends
        // on that difference.
        W().terrainTypes[kHill].classValues[0] = 10;
        W().terrainTypes[kHill].classValues[5] = 10;
        W().terrainTypes[kLand].classValues[13] = 5;
        for (const std::uint32_t c : {kShip, kPortShip, kFrigate}) {
            ClassAt(c).category = 2;
            ClassAt(c).group = 10;
        }
        // In these tests this flag is what ties a ship to ports. kShip has the same category and
        // group without it, so differing results come from the flag alone.
        ClassAt(kPortShip).classFlags = Flag::d61;
        ClassAt(kHelicopter).category = 1;
        ClassAt(kHelicopter).group = 13;
        ClassAt(kJumpers).classFlags = Flag::d50;
        ClassAt(kHillTroops).group = 5;
        ClassAt(kPort).classFlags = Flag::facility;
        ClassAt(kPort).classFlags2 = Flag2::navalBase;
    }

    Unit* Carrier(int x, int y, std::uint32_t unitClass) {
        const std::uint8_t branch = ClassAt(unitClass).category;
        Unit* carrier = Make(x, y, unitClass, branch, 1, 5.0f);
        return carrier;
    }
    // A unit aboard `carrier` with a target hex and order word, queued in its owner's active set.
    Unit* Aboard(Unit* carrier, std::uint32_t unitClass, std::uint32_t targetHex, std::uint32_t orderWord) {
        // Created at (0, 0), the position that stands for no hex. The carrier handle set below is
        // what says where the unit is.
        Unit* unit = Make(0, 0, unitClass, ClassAt(unitClass).category, 1, 2.0f);
        if (unitClass == kFrigate) unit->movementType = kSeaMovement;
        // Confirmed and pending orders start out equal, so no order change is waiting when the
        // update runs.
        unit->confirmedOrder.targetHex = unit->pendingOrder.targetHex = targetHex;
        unit->confirmedOrder.orderWord = unit->pendingOrder.orderWord = orderWord;
        // A carried unit's own firstCarried links to the next unit in the same hold. Adding is at
        // the front: after A and then B, the carrier points to B, B to A, and A to nothing. The
        // old head must be read before the next line replaces it, or the unit would link to
        // itself.
        unit->firstCarried = carrier->firstCarried;
        carrier->firstCarried = unit->Handle();
        unit->carrier = carrier->Handle();
        // Queued last, once carrier and orders are set, since the queue is chosen by the unit's
        // state. Delay() needs the entry made here.
        QueueUnitByState(W(), *unit);
        return unit;
    }
    // The path holds the carrier's present hex as its one filled waypoint. With (x, y) equal to
    // that hex, the carrier counts as having reached the end of its route.
    void RouteTo(Unit* carrier, int x, int y) {
        const std::uint32_t waypoints[kMovePathWaypoints] = {carrier->PackedPosition()};
        carrier->paths[0] = NewMovePath(Packed(x, y), waypoints);
    }
    Unit* Port(int x, int y) {
        Unit* port = Make(x, y, kPort, 0, 1, 1.0f, kUnitFacility);
        port->facilitySlot = kComplexSlot;
        return port;
    }
    void LeaveMap(Unit* carrier) {
        // Unlink first: the hex is found from the carrier's coordinates, so zeroing them earlier
        // would search the list of (0, 0) and leave the carrier listed on its old hex.
        At(carrier->x, carrier->y).UnlinkUnit(carrier);
        carrier->x = carrier->y = 0;
    }
    // True only if the hex's unit list, the unit's coordinates and its carried state all agree. A
    // unit given new coordinates without being linked to the hex fails, as does one linked but
    // still aboard.
    bool StandsOn(const Unit& unit, int x, int y) {
        for (Unit* u = FirstUnitOnHex(W(), At(x, y)); u; u = NextUnitOnHex(*u))
            if (u == &unit) return unit.x == x && unit.y == y && !IsCarried(unit);
        return false;
    }
    std::int64_t PutAshore() const { return world_->unitActivity.specialQueues[1].unitsPutAshore; }
    // Dereferences the queue entry unchecked, so use it only for a unit still queued. A delay of n
    // means the next update comes n + 1 minutes later: 2 is every 3 minutes.
    std::int32_t Delay(const Unit& unit) { return QueueEntryOf(W(), unit)->delay; }
};

TEST_F(CarriedUpdateTest, ACargoBoundForItsCarriersHexLandsFromATruckButNotFromAShipStandingOnIt) {
    Unit* truck = Carrier(4, 4, kTruck);
    Unit* byRoad = Aboard(truck, kInfantry, Packed(4, 4), kCargoBySea);
    // The truck has no route; standing on the cargo's goal is enough to trigger the landing.
    byRoad->MinuteUpdateCarried(1);
    EXPECT_TRUE(StandsOn(*byRoad, 4, 4));
    EXPECT_EQ(byRoad->confirmedOrder.orderWord & (kCargoBySea | kToGoAshore), 0u);
    EXPECT_EQ(PutAshore(), 1);

    Unit* ship = Carrier(12, 3, kShip);
    Unit* bySea = Aboard(ship, kInfantry, Packed(12, 3), kCargoBySea);
    // The second round reuses the same cargo, by then already marked to go ashore, and adds a
    // finished route. Neither the mark nor the route's end may put it on the ship's own sea hex.
    for (const bool withRoute : {false, true}) {
        if (withRoute) RouteTo(ship, 12, 3);
        bySea->MinuteUpdateCarried(1);
        EXPECT_TRUE(IsCarried(*bySea)) << "the goal is under the ship, not beside it";
        EXPECT_NE(bySea->confirmedOrder.orderWord & kToGoAshore, 0u);
    }
    // Still the truck's single landing: a failed attempt must not count.
    EXPECT_EQ(PutAshore(), 1);
}

TEST_F(CarriedUpdateTest, AShipOneHexOffACoastalGoalLandsItsCargoThereOnlyIntoAPortWhenPortBound) {
    struct Case {
        std::uint32_t shipClass;
        bool port;
        bool ashore;
    } const cases[] = {{kShip, false, true}, {kPortShip, false, false}, {kPortShip, true, true}};
    // Column 10 is sea and column 9 is land, so each ship lies beside its goal. Rows 1, 3 and 5
    // keep the cases apart, so no ship is next to another case's goal.
    int y = 1;
    for (const Case& c : cases) {
        Unit* ship = Carrier(10, y, c.shipClass);
        if (c.port) Port(9, y);
        Unit* cargo = Aboard(ship, kInfantry, Packed(9, y), kCargoBySea);
        cargo->MinuteUpdateCarried(1);
        EXPECT_EQ(StandsOn(*cargo, 9, y), c.ashore) << "class " << c.shipClass << " port " << c.port;
        EXPECT_EQ(IsCarried(*cargo), !c.ashore);
        y += 2;
    }
}

TEST_F(CarriedUpdateTest, AShipAtTheEndOfARouteElsewhereLandsOnTheFirstSuitableHexAroundIt) {
    // The ship at (10, 3) has reached the end of its route; the cargo's own goal is (2, 2). Around
    // the ship, from direction 5 down: (11, 3) sea, (10, 4) sea, (9, 3) land, (11, 2) sea,
    // (10, 2) sea, (9, 2) land.
    struct Case {
        const char* what;
        std::uint32_t shipClass;
        std::uint32_t cargoClass;
        int closedSlot;    // owner of (9, 3), whose ground is closed to region 1 (0: region 1's)
        bool portAt92;
        bool ashore;
        int x, y;
    } const cases[] = {
        {"the first land hex", kShip, kInfantry, 0, false, true, 9, 3},
        {"first land the cargo cannot enter: it stays aboard", kShip, kHillTroops, 0, false, false, 0, 0},
        {"a closed owner is passed over", kShip, kInfantry, 2, false, true, 9, 2},
        {"a port-bound ship without a port in reach keeps its cargo", kPortShip, kInfantry, 0, false, false, 0, 0},
        {"a port-bound ship passes land without a port", kPortShip, kInfantry, 0, true, true, 9, 2},
    };
    // Hill troops could enter (9, 2), yet their case expects them to stay aboard. The search ends
    // at the first land hex open to the region, (9, 3), even when the cargo cannot enter it. A
    // closed owner or a missing port, by contrast, lets the search go on to (9, 2).
    At(9, 2).SetTerrainIndex(kHill);
    for (const Case& c : cases) {
        // Written in every round, because the closed owner of one case would otherwise carry over
        // to the next.
        At(9, 3).ownerSlot = std::uint8_t(c.closedSlot == 0 ? 1 : c.closedSlot);
        // The port is not removed afterwards, so the case that needs it has to be the last one.
        if (c.portAt92) Port(9, 2);
        Unit* ship = Carrier(10, 3, c.shipClass);
        RouteTo(ship, 10, 3);
        Unit* cargo = Aboard(ship, c.cargoClass, Packed(2, 2), kCargoBySea);
        cargo->MinuteUpdateCarried(1);
        if (!c.ashore) {
            EXPECT_TRUE(IsCarried(*cargo)) << c.what;
            EXPECT_EQ(cargo->confirmedOrder.targetHex, Packed(2, 2)) << c.what;
            EXPECT_EQ(cargo->unitFlags & kUnitUpdatedThisMinute, 0u) << "staying aboard is not idle";
            EXPECT_EQ(Delay(*cargo), 2) << c.what;
            continue;
        }
        EXPECT_TRUE(StandsOn(*cargo, c.x, c.y)) << c.what;
        // It sets out for its old goal and keeps the bits of that move order.
        EXPECT_EQ(cargo->confirmedOrder.destination, HexCoord(2, 2)) << c.what;
        EXPECT_EQ(cargo->confirmedOrder.orderWord & (kCargoBySea | 0x10 | kToGoAshore), 0u) << c.what;
        EXPECT_NE(cargo->confirmedOrder.orderWord, 0u) << c.what;
        EXPECT_EQ(cargo->confirmedOrder.targetHex, 0u) << c.what;
    }
}

TEST_F(CarriedUpdateTest, AHoveringCarrierInTheAirKeepsItsCargoUnlessItMayJumpAndHeadsHome) {
    struct Case {
        const char* what;
        std::uint32_t cargoClass;
        std::uint32_t carrierFlags;
        std::uint32_t destination;    // of the carrier
        bool ashore;
        bool sentHome;
    } const cases[] = {
        {"in the air, goal reached, nowhere else to go", kInfantry, 0, 0, false, true},
        {"in the air, still going elsewhere", kInfantry, 0, Packed(6, 6), false, false},
        {"in the air, the cargo may jump", kJumpers, 0, 0, true, true},
        {"landed", kInfantry, kUnitLanded, 0, true, true},
    };
    for (const Case& c : cases) {
        Unit* helicopter = Carrier(4, 4, kHelicopter);
        helicopter->unitFlags |= c.carrierFlags;
        // A packed value of 0 means the carrier has no destination. With (6, 6) it still has
        // somewhere to go, so reaching the cargo's goal does not send it home.
        helicopter->confirmedOrder.destination = HexCoord::FromPacked(c.destination);
        Unit* cargo = Aboard(helicopter, c.cargoClass, Packed(4, 4), 0x10);
        cargo->MinuteUpdateCarried(1);
        EXPECT_EQ(StandsOn(*cargo, 4, 4), c.ashore) << c.what;
        EXPECT_EQ((helicopter->unitFlags2 & kReturnOrdered) != 0, c.sentHome) << c.what;
    }

    // Marked at the end of a route elsewhere, it is sent home whatever its destination.
    Unit* helicopter = Carrier(4, 4, kHelicopter);
    helicopter->confirmedOrder.destination = HexCoord(6, 6);
    RouteTo(helicopter, 4, 4);
    Unit* cargo = Aboard(helicopter, kInfantry, Packed(2, 2), 0x10);
    cargo->MinuteUpdateCarried(1);
    EXPECT_TRUE(IsCarried(*cargo));
    EXPECT_NE(helicopter->unitFlags2 & kReturnOrdered, 0u);
}

TEST_F(CarriedUpdateTest, AUnitPutAshoreWithoutAGoalHasItsOrdersClearedWithItsOwnersSpeedOption) {
    // The expected options come from both sides. Bits 12 and 13 are taken from the owner, turning
    // the unit's 0x1000 into 0x2000; the owner's low bits 0x3 are not copied and the unit's own
    // 0x4 stays, giving 0x2004.
    RegionOf(1).confirmedState.DefaultUnitOptions() = 0x2000 | 0x3;
    Unit* truck = Carrier(4, 4, kTruck);
    Unit* cargo = Aboard(truck, kInfantry, 0, kToGoAshore);
    cargo->confirmedOrder.options = 0x1000 | 0x4;
    cargo->confirmedOrder.missionFlags = 0x80000000u;
    // Clearing the orders must leave training alone, so the remaining days are checked after the
    // landing.
    cargo->trainingDaysLeft = 5;
    cargo->MinuteUpdateCarried(1);
    EXPECT_TRUE(StandsOn(*cargo, 4, 4));
    EXPECT_EQ(cargo->confirmedOrder.orderWord, 0u);
    EXPECT_EQ(cargo->confirmedOrder.missionFlags, 0u);
    EXPECT_EQ(cargo->confirmedOrder.options, 0x2000u | 0x4u) << "option 6 only";
    EXPECT_EQ(cargo->trainingDaysLeft, 5);
}

// Landing places are tried in order: the home hex if the unit can enter it, then the capital for a
// land unit or a scattered sea hex for a ship. Infantry left with neither is destroyed, while a
// ship without a valid hex stays aboard.
TEST_F(CarriedUpdateTest, ACarrierOffTheMapPutsItsCargoHomeAtTheCapitalOrAtSea) {
    struct Case {
        const char* what;
        std::uint32_t cargoClass;
        std::uint32_t home;
        std::uint32_t capital;
        int x, y;         // where it lands; (0, 0) stays aboard
        bool destroyed;
    } const cases[] = {
        {"its home", kInfantry, Packed(3, 3), Packed(2, 6), 3, 3, false},
        {"a home it cannot enter: the capital", kInfantry, Packed(12, 3), Packed(2, 6), 2, 6, false},
        {"no home: the capital", kInfantry, 0, Packed(2, 6), 2, 6, false},
        {"no home and no capital", kInfantry, 0, 0, 0, 0, true},
        // A ship's scattered sea hex lies far off this small map: (0, 0), no landing place.
        {"a ship without a home", kFrigate, 0, Packed(2, 6), 0, 0, false},
        {"a ship with a home at sea", kFrigate, Packed(13, 5), 0, 13, 5, false},
    };
    At(0, 0).SetTerrainIndex(kWater);   // a ship could enter the hex that stands for no hex
    for (const Case& c : cases) {
        RegionOf(1).confirmedState.SetPackedCapital(c.capital);
        Unit* transport = Carrier(12, 3, kShip);
        LeaveMap(transport);
        Unit* cargo = Aboard(transport, c.cargoClass, Packed(9, 3), kToGoAshore);
        cargo->confirmedOrder.homeHex = c.home;
        cargo->confirmedOrder.missionFlags = 0x80000000u;
        // Set to 0 so that a delay written by the update can be told apart from none: a destroyed
        // unit's entry must be gone or still read 0.
        QueueEntryOf(W(), *cargo)->delay = 0;
        cargo->MinuteUpdateCarried(1);
        EXPECT_EQ(IsDestroyed(*cargo), c.destroyed) << c.what;
        if (c.destroyed) {
            const UnitQueueEntry* entry = QueueEntryOf(W(), *cargo);
            EXPECT_TRUE(!entry || entry->delay == 0) << "destroyed: no delay written";
            continue;
        }
        if (c.x == 0) {
            EXPECT_TRUE(IsCarried(*cargo)) << c.what;
            // Guards against (0, 0), the result for no landing place, being used as a real hex.
            // The water set above makes it enterable for a ship, so terrain alone would not stop
            // that.
            EXPECT_EQ(FirstUnitOnHex(W(), At(0, 0)), nullptr) << c.what;
            EXPECT_EQ(cargo->confirmedOrder.missionFlags, 0u) << "the transport mission ends";
        } else {
            EXPECT_TRUE(StandsOn(*cargo, c.x, c.y)) << c.what;
            if (c.cargoClass == kInfantry) {
                EXPECT_EQ(cargo->confirmedOrder.destination, HexCoord(9, 3)) << c.what << ": off to its old goal";
            }
        }
    }
}

TEST_F(CarriedUpdateTest, TheSeaFallbackHexScattersAroundTheFixedPointsOfTheOwner) {
    const HexMapShape world{1850, 760, true};
    const HexMapShape small{600, 300, false};
    struct Case {
        const HexMapShape* map;
        std::uint16_t regionId;
        std::int32_t seed;
        HexCoord expected;
    } const cases[] = {
        {&world, 889, 1000, HexCoord(580, 90)},
        {&world, 889, -7, HexCoord(13, 133)},
        {&world, 2989, 1000, HexCoord(680, 90)},
        {&world, 2989, 1001, HexCoord(1761, 181)},
        {&world, 77, 1001, HexCoord(1801, 181)},
        {&world, 889, -81, HexCoord(1850 - 61, 59)},   // column 20 - 81 wraps west
        {&world, 889, -118, HexCoord(0, 0)},           // row 110 - 118 - 60 is off the map
        {&small, 77, 1001, HexCoord(0, 0)},            // column 1801 off a map that does not wrap
        {&small, 889, 1000, HexCoord(580, 90)},
    };
    // Seeds keep their sign as offsets. For region 889, -7 moves (20, 140) to (13, 133), and -81
    // moves it to (-61, 59), whose column wraps to 1850 - 61 = 1789. Seed 1000 acts as an offset
    // of 40, giving row 110 + 40 - 60 = 90. Columns wrap only on a map that wraps, rows never do,
    // and a hex off the map becomes (0, 0).
    for (const Case& c : cases) {
        const HexCoord at = SeaFallbackHex(*c.map, c.regionId, c.seed);
        EXPECT_EQ(at.x, c.expected.x) << c.regionId << " " << c.seed;
        EXPECT_EQ(at.y, c.expected.y) << c.regionId << " " << c.seed;
    }
    // The seed wraps in 32 bits and reads as signed.
    EXPECT_EQ(SeaFallbackSeed(2, 3), 45);
    // The values fit second x (7 x first + 1): 3 x 15 = 45 above. Here the product part is a
    // multiple of 2^32 and drops out, leaving 0x10.
    EXPECT_EQ(SeaFallbackSeed(0x10000000u, 0x10u), 0x10);
    EXPECT_LT(SeaFallbackSeed(0, 0x80000001u), 0);
}

TEST_F(CarriedUpdateTest, ACarriedUnitRecoversAboardAndSleepsLongOnlyWhileIdle) {
    Unit* ship = Carrier(12, 3, kShip);
    Unit* cargo = Aboard(ship, kInfantry, 0, 0);
    cargo->quality = cargo->equipment = cargo->readiness = 0.5f;
    cargo->damage = 0.5f;
    cargo->mediumCountdown = 4;
    cargo->MinuteUpdateCarried(1);
    // One minute aboard removes 1.5 / 150 = 0.01 of damage, leaving 0.49.
    EXPECT_FLOAT_EQ(cargo->damage, 0.5f - 1.5f * 0.006666667f);
    EXPECT_GT(cargo->combatValueNow, 0.0f);
    EXPECT_EQ(Delay(*cargo), 2) << "recovering is not idle";

    cargo->damage = 0.0f;
    // The argument is the minutes since the last update, the previous delay plus one: 3 after a
    // delay of 2, 72 after 71, 18 after 17. This first idle update only notes the idleness; the
    // long sleep needs a second one in a row.
    cargo->MinuteUpdateCarried(3);   // idle, but not idle before
    EXPECT_EQ(Delay(*cargo), 2);
    cargo->MinuteUpdateCarried(3);
    EXPECT_EQ(Delay(*cargo), 71) << "idle twice with its supply countdown running";
    cargo->confirmedOrder.orderWord = 0x100;
    cargo->MinuteUpdateCarried(72);
    EXPECT_EQ(Delay(*cargo), 17) << "with a task";

    cargo->mediumCountdown = 0;
    cargo->MinuteUpdateCarried(18);
    EXPECT_EQ(Delay(*cargo), 2) << "without a supply countdown it wakes every 3 minutes";
}

TEST_F(CarriedUpdateTest, AUnitWhoseCarrierNoLongerResolvesOnlySleepsAboard) {
    Unit* ship = Carrier(12, 3, kShip);
    Unit* cargo = Aboard(ship, kInfantry, Packed(12, 3), kCargoBySea | kToGoAshore);
    Unit* missile = Aboard(ship, kInfantry, 0, 0);
    missile->unitFlags |= kUnitMissile;
    // Only the cargo's side of the link is broken; the ship still lists both units. The handle is
    // not zero, so they count as carried, but there is no carrier to read a position or route
    // from.
    for (Unit* u : {cargo, missile}) u->carrier = UnitHandle::FromValue(0x3FFFFE);  // names no unit
    cargo->MinuteUpdateCarried(1);
    missile->MinuteUpdateCarried(1);
    EXPECT_EQ(Delay(*cargo), 2);
    EXPECT_EQ(Delay(*missile), 253) << "the missile's idle delay";
    EXPECT_EQ(PutAshore(), 0);
}

}  // namespace
}  // namespace vt
