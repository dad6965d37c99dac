// Boarding transports on a small map: land of region 1 on the left, sea from column 10 on.
// Moves, returns to the reserve and destructions are recorded rather than carried out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/coast_map.h"
#include "units/hex_chain.h"
#include "units/unit_movement_services.h"
#include "units/unit_queue.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kMarines = 41;   // boards from the coast
constexpr std::uint32_t kShip = 42;
constexpr std::uint32_t kMissile = 43;
constexpr std::uint32_t kPort = 44;
// A bit in orderWord. Loadinto is expected to clear it whether the unit boards or is refused, and
// to leave the other bits alone.
constexpr std::uint32_t kWaitingToBoard = 0x10000000;

// Stands in for the movement code and writes each call down as text, so a test can check which
// calls came and in what order. As nothing is carried out, a unit told to move stays where it is
// and a destroyed one still exists.
struct RecordingMovement : UnitMovementServices {
    std::vector<std::string> calls;
    void SetMoveOrder(Unit& unit, std::uint32_t target) override {
        // The target is packed with x in the low and y in the high 16 bits, and is written out as
        // "x,y".
        calls.push_back("move " + std::to_string(unit.unitId) + " " + std::to_string(target & 0xFFFF) + "," +
                        std::to_string(target >> 16));
    }
    Hex* PlaceAtHex(Unit&, std::uint32_t) override { return nullptr; }
    void ReturnToReserve(Unit& holder, Unit& unit) override {
        // The mission count is noted at the moment of the call, because the same field may change
        // afterwards.
        calls.push_back("reserve " + std::to_string(unit.unitId) + " count " +
                        std::to_string(unit.confirmedOrder.missionCount) + " from " + std::to_string(holder.unitId));
    }
    void Destroy(Unit& unit) override { calls.push_back("destroy " + std::to_string(unit.unitId)); }
};

class LoadingTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        ClassAt(kInfantry).materialB = 2.0f;   // weight per strength
        ClassAt(kMarines).materialB = 2.0f;
        ClassAt(kMarines).classFlags = Flag::coastalMovement;
        UnitClass& ship = ClassAt(kShip);
        ship.group = 10;
        ship.category = 2;
        // A ship of strength 1 has room for 5: two infantry units of strength 1 weigh 4 and leave
        // 1 for supplies.
        ship.liftCapacity = 5.0f;    // cargo per strength
        ship.cargoCapacity = 4;      // missile places per strength
        UnitClass& missile = ClassAt(kMissile);
        missile.category = 1;
        missile.carrierMask = 0x4;   // ships
        missile.cargoWeight = 1;
        missile.classFlags = Flag::missile;
        ClassAt(kPort).classFlags2 = Flag2::navalBase | Flag2::base;
        owner_ = &RegionOf(1);
    }

    // Units are numbered in the order they are made, and the expected call texts contain those
    // numbers, so adding or moving a Make, Ship or Aboard call in a test changes them.
    Unit* Ship(int x, int y, float strength = 1.0f) { return Make(x, y, kShip, 2, 1, strength); }
    // A unit carried by `transport` (not on the map).
    Unit* Aboard(Unit& transport, std::uint32_t unitClass, float strength, std::uint32_t flags = 0) {
        Unit* unit = Make(0, 0, unitClass, 0, 1, strength, flags);
        unit->carrier = transport.Handle();
        // Puts the unit at the head of the list. firstCarried is also the link to the next unit
        // aboard, so the old head must be saved before the transport is changed; in the other
        // order the unit would point to itself.
        unit->firstCarried = transport.firstCarried;
        transport.firstCarried = unit->Handle();
        return unit;
    }
    // Lists the units aboard from the newest to the oldest, following the same link that Aboard
    // sets.
    std::vector<Unit*> Chain(const Unit& transport) {
        std::vector<Unit*> out;
        for (Unit* u = transport.firstCarried.get(); u; u = u->firstCarried.get()) out.push_back(u);
        return out;
    }

    Region* owner_ = nullptr;
    RecordingMovement movement_;
    // Must be declared after movement_, which it refers to: members are built in order of
    // declaration and destroyed in reverse, so the recorder outlives its use.
    ScopedUnitMovementServices scope_{movement_};
};

TEST_F(LoadingTest, AUnitToldToLoadIntoItselfOnlyStopsWaiting) {
    Unit* ship = Ship(10, 3);
    // The extra bit 0x4 shows that just the waiting bit is removed and the rest of the order word
    // survives.
    ship->confirmedOrder.orderWord = kWaitingToBoard | 0x4;
    ship->Loadinto(ship, 0);
    EXPECT_EQ(ship->confirmedOrder.orderWord, 0x4u);
    EXPECT_TRUE(ship->carrier.IsNone());
    EXPECT_TRUE(movement_.calls.empty());
}

// The ship carries 5 per strength; the infantry weighs 2 per strength plus its supplies.
TEST_F(LoadingTest, CargoThatExactlyFillsTheRoomBoardsAndAnyMoreOnlyWhenForced) {
    struct Case {
        float supplies;
        int force;
        // The room left is 5 - 2 = 3. Supplies of 1 make 2 + 1 = 3, which just fits; 1.001 makes
        // 3.001 and is refused unless force is set.
        bool boards;
    } const cases[] = {{1.0f, 0, true}, {1.001f, 0, false}, {1.001f, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supplies);
        Unit* ship = Ship(10, 3);
        Aboard(*ship, kInfantry, 1.0f);      // 2 of the 5 taken
        Unit* troops = Make(10, 3, kInfantry);
        troops->supply = c.supplies;         // 2 + supplies of the 3 left
        troops->confirmedOrder.orderWord = kWaitingToBoard;
        troops->Loadinto(ship, c.force);
        EXPECT_EQ(troops->carrier == ship->Handle(), c.boards);
        // A boarder has to leave the map and a refused unit has to stay on it; being in both
        // places or in neither would be an error.
        EXPECT_EQ(troops->IsPlaced(), !c.boards);
        EXPECT_EQ(troops->confirmedOrder.orderWord & kWaitingToBoard, 0u);
        if (c.boards) {
            EXPECT_EQ(Chain(*ship).front(), troops);
            EXPECT_NE(FirstUnitOnHex(W(), At(10, 3)), troops);
        }
    }
}

TEST_F(LoadingTest, ABoarderCarryingMissilesReturnsThemAndBringsItsOtherCargoAlong) {
    // Strength 10 gives room for 50, so weight plays no part here. The numbers run: ship 1,
    // earlier 2, troops 3, missile 4, vehicle 5, missile 6.
    Unit* ship = Ship(10, 3, 10.0f);
    Unit* earlier = Aboard(*ship, kInfantry, 1.0f);
    Unit* troops = Make(10, 3, kInfantry);
    Aboard(*troops, kMissile, 1.0f, kUnitMissile);
    Unit* vehicle = Aboard(*troops, kInfantry, 1.0f);
    Aboard(*troops, kMissile, 1.0f, kUnitMissile);
    troops->Loadinto(ship, 0);

    // The vehicle comes right behind its former carrier and ahead of the cargo that was aboard
    // before. The chain is flat: what the troops carried now belongs to the ship.
    EXPECT_EQ(Chain(*ship), (std::vector<Unit*>{troops, vehicle, earlier}));
    EXPECT_EQ(vehicle->carrier, ship->Handle());
    // Missile 6 goes before 4 because the newest heads the list. Each is sent to the reserve
    // before it is destroyed, with the troops (3) as holder.
    EXPECT_EQ(movement_.calls, (std::vector<std::string>{"reserve 6 count 255 from 3", "destroy 6",
                                                          "reserve 4 count 255 from 3", "destroy 4"}));
}

TEST_F(LoadingTest, AMissileJoiningAStackAboardMakesItOneStrongerAndKeepsTheRest) {
    Unit* ship = Ship(10, 3, 4.0f);
    Unit* stack = Aboard(*ship, kMissile, 1.0f, kUnitMissile);
    stack->queueIndex = 1;
    // The stack aboard has to be queued as an active unit of its region, as a real one would be.
    W().QueueUnit(UnitQueueSet::kActive, 1, 1, *stack);
    Unit* missile = Make(10, 3, kMissile, 1, 1, 3.0f, kUnitMissile);
    missile->confirmedOrder.missionCount = 5;
    missile->confirmedOrder.missionFlags = 0x80000000u;  // boarding on a transport mission
    // One point goes aboard per call: the stack rises from 1 to 2, the missile falls from 3 to 2,
    // and its mission count goes from 5 to 4. The missile itself stays off the chain.
    missile->Loadinto(ship, 0);

    EXPECT_FLOAT_EQ(stack->strength, 2.0f);
    EXPECT_FLOAT_EQ(missile->strength, 2.0f);
    EXPECT_EQ(missile->confirmedOrder.missionCount, 4);
    EXPECT_EQ(Chain(*ship), (std::vector<Unit*>{stack}));
    // Both counters start at 0, so the point moved shows as +1 at index 3 and -1 at index 7, four
    // places higher.
    EXPECT_EQ(owner_->MissileCountsA()[3], 1);
    EXPECT_EQ(owner_->MissileCountsA()[7], -1);
}

// A ship lies off the coast at (10, 3); the land units stand beside it at (9, 3).
TEST_F(LoadingTest, ALandUnitBesideAShipBoardsFromTheCoastOnlyAsACoastalMoverOrFromAHarbour) {
    Unit* ship = Ship(10, 3, 10.0f);
    Unit* troops = Make(9, 3, kInfantry);
    troops->Loadinto(ship, 0);
    EXPECT_TRUE(troops->carrier.IsNone());
    // Instead of boarding, the infantry is ordered onto the ship's own hex.
    EXPECT_EQ(movement_.calls, (std::vector<std::string>{"move 2 10,3"}));

    Unit* marines = Make(9, 3, kMarines);
    marines->Loadinto(ship, 0);
    EXPECT_EQ(marines->carrier, ship->Handle());

    Unit* harbour = Make(9, 3, kPort, 0, 1, 1.0f, kUnitFacility);
    // The facility also has to be entered in its hex's slot; standing on the hex is not enough for
    // it to be found there.
    SetFacilitySlot(W(), *harbour, kComplexSlot);
    troops->Loadinto(ship, 0);
    EXPECT_EQ(troops->carrier, ship->Handle());
    // Still the one call from the first attempt: boarding through the harbour needs no move.
    EXPECT_EQ(movement_.calls.size(), 1u);
}

// Troops on a delivery to (14, 3) board; the ship sets off and takes the others waiting for the
// same delivery, each of which leaves the hex's chain as it boards.
TEST_F(LoadingTest, ATransportSettingOffTakesEveryWaitingBoarderOfTheDelivery) {
    Unit* ship = Ship(10, 3, 10.0f);
    std::vector<Unit*> troops;
    for (int i = 0; i < 3; ++i) {
        Unit* t = Make(10, 3, kInfantry);
        // All three share the waiting bit, the mission flag and the target, which together mark
        // them as boarders of the same delivery; the stranger has none of these.
        t->confirmedOrder.orderWord = 0x10 | kWaitingToBoard;
        t->confirmedOrder.missionFlags = 0x80000000u;
        t->confirmedOrder.targetHex = Packed(14, 3);
        troops.push_back(t);
    }
    Unit* stranger = Make(10, 3, kInfantry);  // not on the delivery
    // Loadinto is called for the first unit alone; the other two must be fetched by the ship as it
    // leaves.
    troops[0]->Loadinto(ship, 0);

    for (Unit* t : troops) EXPECT_EQ(t->carrier, ship->Handle());
    EXPECT_TRUE(stranger->carrier.IsNone());
    EXPECT_EQ(FirstUnitOnHex(W(), At(10, 3)), ship);
    // Stops the test here if nothing was recorded, since front() on an empty vector is undefined.
    ASSERT_FALSE(movement_.calls.empty());
    EXPECT_EQ(movement_.calls.front(), "move 1 14,3");
}

// A delivery to a hex beside the transport is made at once: the boarder is marked delivered and
// the transport's mission ends.
TEST_F(LoadingTest, ADeliveryBesideTheTransportEndsItsMissionAtOnce) {
    Unit* ship = Ship(10, 3, 10.0f);
    ship->confirmedOrder.missionWord = 22;
    // (11, 3) is next to the ship at (10, 3), so it needn't sail at all, which is why no move may
    // be recorded.
    ship->confirmedOrder.targetHex = Packed(11, 3);
    Unit* troops = Make(10, 3, kInfantry);
    troops->confirmedOrder.orderWord = 0x10 | kWaitingToBoard;
    troops->confirmedOrder.missionFlags = 0x80000000u;
    troops->confirmedOrder.targetHex = Packed(11, 3);
    troops->Loadinto(ship, 0);
    EXPECT_EQ(troops->carrier, ship->Handle());
    EXPECT_TRUE(troops->unitFlags2 & 0x10);
    // Mission and target are both cleared, so the ship doesn't go on with a delivery already made.
    EXPECT_EQ(ship->confirmedOrder.missionWord, 0u);
    EXPECT_EQ(ship->confirmedOrder.targetHex, 0u);
    EXPECT_TRUE(movement_.calls.empty());
}

}  // namespace
}  // namespace vt
