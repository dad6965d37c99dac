// The transport steps of a unit's minute update on the small coast (land of region 1 west of
// column 10, sea from column 10 on): pairing with a transport aircraft, boarding it, embarking on
// a transport ship made at a port, the ship's own upkeep, delivering cargo and gathering
// passengers. Each step is run on its own with the values the update's prologue leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "support/coast_map.h"
#include "support/minute_update_context.h"
#include "units/unit_activity.h"
#include "units/unit_placement.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

// Class ids of the rows that SetUp fills. The embarkation step picks the ship's class by itself,
// so the tests can only prepare the two ship rows and compare classId afterwards.
constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kMarines = 41;      // coastal movers: their ship is of the second class
constexpr std::uint32_t kAirlifter = 42;    // movement class 12, lifts 10 per strength
constexpr std::uint32_t kAirBase = 43;
constexpr std::uint32_t kPort = 44;
constexpr std::uint32_t kShip = 20301;
constexpr std::uint32_t kCoastalShip = 20305;

// Order and flag bits the steps read and write.
constexpr std::uint32_t kAirWanted = 0x10;
// The bits belong to different words of a unit. Wanting air transport, boarding, unloading and
// gathering are bits of orderWord, and wanting sea transport is one of missionFlags. Pairing and
// reservation sit in unitFlags, and the two "sent" marks in unitFlags2. The word matters: kPaired
// and kSentHome have the same value, 0x20000, and differ only by where they are stored.
constexpr std::uint32_t kBoard = 0x10000000;
constexpr std::uint32_t kUnload = 0x4000000;
constexpr std::uint32_t kGather = 0x8000000;
constexpr std::uint32_t kSeaWanted = 0x20000000;
constexpr std::uint32_t kPaired = 0x20000;
constexpr std::uint32_t kReserved = 0x200000;
constexpr std::uint32_t kSentTowardTarget = 0x8000;
constexpr std::uint32_t kSentHome = 0x20000;

// Fixture with two kinds of passenger, one aircraft class and two ship classes on the coast map.
// Its helpers make units and queue them, since the steps search the region's queues as well as the
// map. Passengers go to queue 0, aircraft to queue 1 and ships to queue 2 of region 1.
class TransportTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        // The index 12 is the aircraft's movement group set below. Both terrains need a value
        // there, or the map would hold the aircraft to the entries made for other groups.
        for (int t : {kLand, kWater}) W().terrainTypes[t].classValues[12] = 5;  // aircraft fly anywhere
        for (std::uint32_t id : {kInfantry, kMarines}) {
            UnitClass& c = ClassAt(id);
            // Units are made with strength 1 unless a test changes it, so a passenger weighs 2.
            // That is compared with 10 for an aircraft and 20 for a ship.
            c.materialB = 2.0f;  // weight per strength
            c.speed = 10;
        }
        ClassAt(kMarines).classFlags = Flag::coastalMovement;
        UnitClass& lifter = ClassAt(kAirlifter);
        lifter.category = 1;
        lifter.group = 12;
        lifter.liftCapacity = 10.0f;
        lifter.speed = 40;
        ClassAt(kAirBase).classFlags = Flag::airBaseOrCarrier | Flag::facility;
        ClassAt(kPort).classFlags = Flag::facility;
        ClassAt(kPort).classFlags2 = Flag2::navalBase | Flag2::base;
        for (std::uint32_t id : {kShip, kCoastalShip}) {
            UnitClass& ship = ClassAt(id);
            ship.category = 2;
            ship.group = 10;
            ship.liftCapacity = 20.0f;
            ship.speed = 20;
            ship.missileSupplies = 3.0f;
            // A ship made by the embarkation step is expected to start with this 5 as its fuel.
            ship.missileFuel = 5.0f;
            // A ship class counts as present only while it has a name. Tests free the name to take
            // the class away.
            StrSet(ship.name, id == kShip ? "Transport" : "Coastal transport");
        }
    }
    // The names are freed before the base class tears down the world that holds the class rows.
    void TearDown() override {
        for (std::uint32_t id : {kShip, kCoastalShip}) StrFree(ClassAt(id).name);
        CoastMapTest::TearDown();
    }
    // A new world for the next case of a table.
    void Fresh() {
        // The framework calls SetUp once for a test, not once for each row of a table. Without
        // this the queues, counters and units of one case would leak into the next. Pointers to
        // units of an earlier case are dead after the call, and so are changes made to the
        // classes, which is why each loop calls it first.
        TearDown();
        SetUp();
    }

    // A transport aircraft of region 1 in its air queue (queued after those made before it).
    Unit* Airlifter(int x, int y) {
        Unit* v = Make(x, y, kAirlifter, 1);
        // The place in this queue settles ties between equally near aircraft, so the order in
        // which a test makes them is part of its setup.
        W().QueueUnit(UnitQueueSet::kActive, 1, 1, *v);
        return v;
    }
    Unit* Facility(int x, int y, std::uint32_t unitClass, std::uint8_t slot = kComplexSlot) {
        Unit* f = Make(x, y, unitClass, 4, 1, 1.0f, kUnitFacility);
        f->facilitySlot = slot;
        W().QueueUnit(UnitQueueSet::kActive, 1, kFacilityQueue, *f);
        return f;
    }
    Unit* Passenger(int x, int y, std::uint32_t unitClass = kInfantry) {
        Unit* u = Make(x, y, unitClass);
        W().QueueUnit(UnitQueueSet::kActive, 1, 0, *u);
        return u;
    }
    // A unit carried by `transport`, last in its chain.
    Unit* Aboard(Unit& transport, std::uint32_t target = 0) {
        // Links the unit by hand, without the boarding step: room is not checked and the counters
        // of carried units stay as they were. The place (0, 0) is only a starting value.
        Unit* u = Passenger(0, 0);
        u->carrier = transport.Handle();
        if (transport.firstCarried.IsNone()) {
            transport.firstCarried = u->Handle();
        } else {
            // The same field serves as head and as link. The transport's firstCarried names the
            // first passenger, and each passenger's firstCarried names the next one. With a and
            // then b aboard, the chain runs ship, a, b, and b's field is none.
            Unit* last = transport.firstCarried.get();
            while (!last->firstCarried.IsNone()) last = last->firstCarried.get();
            last->firstCarried = u->Handle();
        }
        u->confirmedOrder.targetHex = target;
        return u;
    }
    MinuteUpdateContext Context(Unit& u) {
        MinuteUpdateContext c = test::PhaseContext(W(), u);
        // Worked out once from the hex and movement type at the time of the call. A test therefore
        // places the unit and sets its class before asking for the context; later changes to
        // orders and countdowns are seen through the unit itself.
        c.ownHexPassable = c.owner->MayEnterHex(*c.ownHex, c.movementType);
        return c;
    }
};

// ---- Air transport ----

TEST_F(TransportTest, ThePassengerPairsWithTheNearestFreeAircraftEarlierInTheQueueOnATie) {
    struct Case {
        const char* name;
        float weight;          // the passenger's class weight per strength
        bool firstReserved;    // the nearer-in-queue aircraft is already reserved
        int chosen;            // index of the aircraft paired
    } const cases[] = {
        {"tie goes to the queue's first", 2.0f, false, 0},
        {"a reserved aircraft is passed over", 2.0f, true, 1},
        {"a passenger weighing nothing takes a reserved one", 0.0f, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        // Must follow Fresh, which sets the weight back to 2.
        ClassAt(kInfantry).materialB = k.weight;
        Unit* aircraft[] = {Airlifter(3, 1), Airlifter(3, 5)};  // both two hexes away
        Airlifter(7, 3);                                         // further off
        // Only the flag is set, with no partner behind it, so the result depends on the flag
        // alone. With a weight of 2 the search goes on to index 1; with a weight of 0 the flag is
        // ignored and index 0 wins the tie again.
        if (k.firstReserved) aircraft[0]->unitFlags |= kReserved;
        Unit* u = Passenger(3, 3);
        u->confirmedOrder.orderWord = kAirWanted;
        MinuteUpdateContext c = Context(*u);
        RunAirTransportRequest(c);

        Unit* v = aircraft[k.chosen];
        // A pairing is stored on both sides: each unit names the other as its target, the
        // passenger carries the paired flag and the boarding bit, and the aircraft the reserved
        // flag. The release and boarding tests further down check that these are taken back
        // together.
        EXPECT_EQ(u->confirmedOrder.targetUnit, v->Handle());
        EXPECT_EQ(v->confirmedOrder.targetUnit, u->Handle());
        EXPECT_TRUE(u->unitFlags & kPaired);
        EXPECT_TRUE(u->confirmedOrder.orderWord & kBoard);
        EXPECT_TRUE(v->unitFlags & kReserved);
        // The aircraft flies to the passenger, who waits where it is.
        EXPECT_EQ(v->confirmedOrder.destination.Packed(), Packed(3, 3));
        // A packed destination of 0 means that no move was ordered.
        EXPECT_EQ(u->confirmedOrder.destination.Packed(), 0u);
    }
}

TEST_F(TransportTest, AnAircraftTooSmallOrBusyIsNotChosenAndTheRequestWaits) {
    Unit* small = Airlifter(3, 1);
    // The lift is the class capacity times strength: 10 x 0.1 = 1.
    small->strength = 0.1f;                    // lifts 1, the passenger weighs 2
    Unit* busy = Airlifter(3, 2);
    busy->confirmedOrder.missionFlags = 0x1;   // on a mission of its own
    Unit* u = Passenger(3, 3);
    u->confirmedOrder.orderWord = kAirWanted;
    // The search runs only at a countdown of 0. Setting it here makes sure that the refusal comes
    // from the two aircraft and not from the waiting time.
    u->longCountdown = 0;
    MinuteUpdateContext c = Context(*u);
    RunAirTransportRequest(c);
    EXPECT_TRUE(u->confirmedOrder.targetUnit.IsNone());
    EXPECT_FALSE(u->unitFlags & kPaired);
    // Comparing the whole word also shows that no boarding bit was added to the request.
    EXPECT_EQ(u->confirmedOrder.orderWord, kAirWanted);  // tried again later

    // Not while the long countdown runs.
    Unit* free = Airlifter(4, 3);
    u->longCountdown = 5;
    RunAirTransportRequest(c);
    EXPECT_TRUE(u->confirmedOrder.targetUnit.IsNone());
    u->longCountdown = 0;
    RunAirTransportRequest(c);
    EXPECT_EQ(u->confirmedOrder.targetUnit, free->Handle());
}

TEST_F(TransportTest, APassengerWhoseAircraftHeadsElsewhereIsReleasedAndSearchesAgainLater) {
    Unit* v = Airlifter(3, 1);
    Unit* u = Passenger(3, 3);
    u->confirmedOrder.orderWord = kAirWanted;
    MinuteUpdateContext c = Context(*u);
    RunAirTransportRequest(c);
    ASSERT_EQ(u->confirmedOrder.targetUnit, v->Handle());

    // Both still meet at (3, 3): the pair holds.
    u->longCountdown = 7;
    // The countdown of 7 does not matter for an existing pair. It holds back a new search but not
    // the check that the pair still meets at one hex, and so the release below happens with the
    // countdown still running.
    RunAirTransportRequest(c);
    EXPECT_EQ(u->confirmedOrder.targetUnit, v->Handle());

    // The aircraft is sent elsewhere: released at the passenger's next update.
    v->SetMoveOrder(Packed(6, 6), false, true, nullptr);
    RunAirTransportRequest(c);
    EXPECT_TRUE(u->confirmedOrder.targetUnit.IsNone());
    EXPECT_FALSE(u->unitFlags & kPaired);
    EXPECT_FALSE(u->confirmedOrder.orderWord & kBoard);
    // The aircraft is let go as well. If its target or its reserved flag stayed behind, other
    // passengers would pass it over although nobody is coming.
    EXPECT_TRUE(v->confirmedOrder.targetUnit.IsNone());
    EXPECT_FALSE(v->unitFlags & kReserved);

    // It searches again only when its long countdown has run out.
    RunAirTransportRequest(c);
    EXPECT_TRUE(u->confirmedOrder.targetUnit.IsNone());
    u->longCountdown = 0;
    // One hex from the passenger, while the released aircraft is two hexes away, so the nearer one
    // is the expected partner.
    Unit* other = Airlifter(2, 3);
    RunAirTransportRequest(c);
    EXPECT_EQ(u->confirmedOrder.targetUnit, other->Handle());
}

TEST_F(TransportTest, APairedPassengerOnItsAircraftsHexBoardsAndItsUpdateEnds) {
    Unit* v = Airlifter(3, 3);
    Unit* u = Passenger(3, 3);
    u->confirmedOrder.orderWord = kAirWanted;
    MinuteUpdateContext c = Context(*u);
    RunAirTransportRequest(c);
    ASSERT_TRUE(u->confirmedOrder.orderWord & kBoard);
    // Pairing does not board, even on the same hex. It sets the boarding bit, and the separate
    // boarding step acts on it.
    EXPECT_FALSE(c.updateEnded);

    BoardPairedTransport(c);
    // From here on the unit is cargo, so the remaining steps of its minute, which move and fight a
    // unit on the map, must not run.
    EXPECT_TRUE(c.updateEnded);
    EXPECT_EQ(u->carrier, v->Handle());
    EXPECT_EQ(v->firstCarried, u->Handle());
    // The reservation and the pairing last only until the passenger is aboard; after that the
    // carrier links alone hold the two together.
    EXPECT_FALSE(v->unitFlags & kReserved);
    EXPECT_FALSE(u->unitFlags & kPaired);
    EXPECT_EQ(W().unitActivity.unitsCarriedByAir, 1);
}

TEST_F(TransportTest, ABoardingRequestWhoseTransportIsGoneIsDropped) {
    Unit* v = Airlifter(3, 3);
    Unit* u = Passenger(3, 3);
    // The order is written by hand, without the pairing step, so that the boarding step meets a
    // target that is already marked destroyed.
    u->confirmedOrder.orderWord = kBoard;
    u->confirmedOrder.targetUnit = v->Handle();
    v->unitFlags |= kUnitDestroyed;
    MinuteUpdateContext c = Context(*u);
    BoardPairedTransport(c);
    // The unit is still on the map, so its update goes on after the request is dropped.
    EXPECT_FALSE(c.updateEnded);
    EXPECT_FALSE(u->confirmedOrder.orderWord & kBoard);
    EXPECT_TRUE(u->carrier.IsNone());
}

// ---- Sea transport ----

TEST_F(TransportTest, AUnitAtAPortEmbarksOnAShipMadeForIt) {
    // A facing of -1 marks "unchanged" because 0 is a real result, the north facing of slot 1.
    struct Case {
        const char* name;
        std::uint32_t unitClass;
        bool coastalClassPresent;
        std::uint8_t portSlot;
        std::uint32_t shipClass;
        float facing;          // -1: the ship's own facing
    } const cases[] = {
        {"slot 4 faces south", kInfantry, true, 4, kShip, 3.1415927f},
        {"slot 1 faces north", kInfantry, true, 1, kShip, 0.0f},
        {"the complex keeps the facing", kInfantry, true, 6, kShip, -1.0f},
        {"no slot keeps the facing", kInfantry, true, kNoFacilitySlot, kShip, -1.0f},
        {"a coastal mover gets the coastal ship", kMarines, true, 4, kCoastalShip, 3.1415927f},
        {"the plain ship when the coastal one is missing", kMarines, false, 4, kShip, 3.1415927f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        // Only the coastal class loses its name, which leaves the plain ship as the fallback for
        // the coastal mover.
        if (!k.coastalClassPresent) StrFree(ClassAt(kCoastalShip).name);
        // The port stands on the passenger's own hex in the last land column, so the ship is made
        // at once and no march to a port comes first.
        Facility(9, 3, kPort, k.portSlot);
        Unit* u = Passenger(9, 3, k.unitClass);
        // Values unlike those of a new unit, so that the checks below can tell a copy from a
        // default. The ship takes over heading and quality from its passenger, while its facing
        // comes from the port's slot.
        u->heading = 1.5f;
        u->quality = 0.7f;
        u->confirmedOrder.missionFlags = kSeaWanted;
        u->confirmedOrder.targetHex = Packed(14, 6);
        MinuteUpdateContext c = Context(*u);
        RunSeaEmbarkation(c);

        EXPECT_TRUE(c.updateEnded);
        Unit* ship = u->carrier.get();
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->classId, k.shipClass);
        EXPECT_FALSE(IsDestroyed(*ship));
        EXPECT_TRUE(IsActive(*ship));
        if (k.facing >= 0.0f) EXPECT_FLOAT_EQ(ship->facing, k.facing);
        else EXPECT_FLOAT_EQ(ship->facing, 0.0f);  // as it was made
        // The aim follows the facing even where the slot leaves the facing as it was.
        EXPECT_FLOAT_EQ(ship->aimAngle, ship->facing);
        EXPECT_FLOAT_EQ(ship->heading, 1.5f);
        EXPECT_FLOAT_EQ(ship->quality, 0.7f);
        EXPECT_FLOAT_EQ(ship->fuel, 5.0f);
        // Both copies of the order get the same mission word, so confirming the pending one later
        // does not change the ship's mission.
        EXPECT_EQ(ship->confirmedOrder.missionWord, 22u);
        EXPECT_EQ(ship->pendingOrder.missionWord, 22u);
        // The wish is used up by boarding. Left set, it would ask for another ship once the unit
        // is ashore.
        EXPECT_FALSE(u->confirmedOrder.missionFlags & kSeaWanted);
        // Queued in its region's navy queue, with its entry pointing back at it.
        UnitQueueEntry* entry = QueueEntryOf(W(), *ship);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->unit, ship->Handle());
        // The ship is the sole unit in this count, because the passenger is in queue 0 and the
        // port in the facility queue.
        EXPECT_EQ(RegionOf(1).activeUnitCounts[2], 1);
        EXPECT_EQ(W().unitActivity.transportShipsMade, 1);
        EXPECT_EQ(W().unitActivity.unitsCarriedBySea, 1);
    }
}

TEST_F(TransportTest, AnEmbarkationWithoutAShipClassOrAPortFailsAndResetsTheMission) {
    struct Case {
        const char* name;
        bool port;
        bool shipClasses;
    } const cases[] = {{"no ship class", true, false}, {"no port anywhere", false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        // Both names have to go. With just the coastal class missing, the step would fall back to
        // the plain ship.
        if (!k.shipClasses)
            for (std::uint32_t id : {kShip, kCoastalShip}) StrFree(ClassAt(id).name);
        if (k.port) Facility(9, 3, kPort, 4);
        Unit* u = Passenger(9, 3);
        u->confirmedOrder.missionFlags = kSeaWanted;
        MinuteUpdateContext c = Context(*u);
        RunSeaEmbarkation(c);
        EXPECT_FALSE(c.updateEnded);
        EXPECT_TRUE(u->carrier.IsNone());
        // The failure clears the mission as a whole, so the unit does not repeat a hopeless
        // request every minute.
        EXPECT_EQ(u->confirmedOrder.missionFlags, 0u);
        // The mask covers two bits, 0x2000 and 0x80, and comparing with the mask itself requires
        // both of them to be set.
        EXPECT_EQ(u->unitFlags2 & 0x2080u, 0x2080u);
        EXPECT_EQ(W().unitActivity.transportShipsMade, 0);
    }
}

// The ship is made before the passenger's weight is tested against it. A refusal therefore leaves
// an empty ship at the port, and nothing in the embarkation step removes it; that is the task of
// the ship's own upkeep.
TEST_F(TransportTest, AUnitTooHeavyForItsNewShipStaysAshoreAndTheEmptyShipGoesAtItsNextUpdate) {
    Facility(9, 3, kPort, 4);
    Unit* u = Passenger(9, 3);
    u->strength = 11.0f;  // weighs 22, the ship lifts 20
    u->confirmedOrder.missionFlags = kSeaWanted;
    MinuteUpdateContext c = Context(*u);
    RunSeaEmbarkation(c);
    EXPECT_FALSE(c.updateEnded);
    EXPECT_TRUE(u->carrier.IsNone());
    ASSERT_EQ(W().unitActivity.transportShipsMade, 1);
    EXPECT_EQ(W().unitActivity.unitsCarriedBySea, 0);

    // The passenger has no carrier to follow, so the ship is looked up among the units on the
    // port's hex.
    Unit* ship = nullptr;
    for (Unit* x = FirstUnitOnHex(W(), At(9, 3)); x; x = NextUnitOnHex(*x))
        if (x->classId == kShip) ship = x;
    ASSERT_NE(ship, nullptr);
    MinuteUpdateContext shipContext = Context(*ship);
    RunTransportShipUpkeep(shipContext);
    EXPECT_TRUE(IsDestroyed(*ship));
    // A destroyed ship must not run the later steps of its minute.
    EXPECT_TRUE(shipContext.updateEnded);
}

TEST_F(TransportTest, AUnitAwayFromAPortHeadsForTheNearestOne) {
    Facility(9, 5, kPort, 4);
    Unit* u = Passenger(6, 5);
    u->confirmedOrder.missionFlags = kSeaWanted;
    MinuteUpdateContext c = Context(*u);
    RunSeaEmbarkation(c);
    EXPECT_EQ(u->confirmedOrder.destination.Packed(), Packed(9, 5));
    // The wish stays set during the march, so that the step asks again when the unit reaches the
    // port.
    EXPECT_EQ(u->confirmedOrder.missionFlags, kSeaWanted);
    EXPECT_EQ(W().unitActivity.transportShipsMade, 0);
}

// Follows one ship through three calls of the upkeep step. Two marks in unitFlags2 record which
// legs have been ordered, and whether the ship still has a move under way decides if anything
// happens in a call.
TEST_F(TransportTest, AComputerShipSailsOnceTowardItsCargosTargetThenUnloadsAndGoesHome) {
    Facility(9, 6, kPort, 1);                      // the port nearest the target
    Unit* ship = Make(12, 1, kShip, 2);
    W().QueueUnit(UnitQueueSet::kActive, 1, 2, *ship);
    ship->confirmedOrder.homeHex = Packed(12, 1);
    // The target (4, 6) is land, which the ship cannot reach, so it is sent to the sea hex beside
    // the port at (9, 6).
    Unit* cargo = Aboard(*ship, Packed(4, 6));  // well inland, more than a hex away
    MinuteUpdateContext c = Context(*ship);
    RunTransportShipUpkeep(c);
    EXPECT_TRUE(ship->unitFlags2 & kSentTowardTarget);
    EXPECT_EQ(ship->confirmedOrder.destination.Packed(), Packed(10, 6));  // the water off the quay
    EXPECT_FALSE(cargo->confirmedOrder.orderWord & kUnload);

    // Under way it is left alone.
    RunTransportShipUpkeep(c);
    EXPECT_EQ(ship->confirmedOrder.destination.Packed(), Packed(10, 6));

    // Idle again: the passengers are asked ashore and the ship is sent home once.
    StopMoveUnderWay(*ship);
    // The ship is still at (12, 1): the voyage is ended by hand, not sailed. The upkeep looks at
    // the mark and at the idle state, and does not ask whether the ship arrived.
    ship->confirmedOrder.orderWord = 0;
    UnitQueueEntry* entry = QueueEntryOf(W(), *cargo);
    ASSERT_NE(entry, nullptr);
    // Any value above 0 will do; it makes the clearing to 0 visible.
    entry->delay = 40;
    RunTransportShipUpkeep(c);
    EXPECT_TRUE(ship->unitFlags2 & kSentHome);
    EXPECT_TRUE(cargo->confirmedOrder.orderWord & kUnload);
    EXPECT_EQ(entry->delay, 0);
    // The unload bit survives because it is set after the reset. The passenger ends up with an
    // order to go ashore but without the target it had.
    EXPECT_EQ(cargo->confirmedOrder.targetHex, 0u);  // the mission reset comes first
    EXPECT_FALSE(c.updateEnded);
}

TEST_F(TransportTest, AnEmptyShipVanishesAndAHumanPlayersShipIsOtherwiseLeftAlone) {
    // Set before the upkeep runs, as the owner's type decides whether the ship is steered for the
    // player.
    RegionOf(1).regionType = kRegionHuman;
    Unit* ship = Make(11, 2, kShip, 2);
    Unit* cargo = Aboard(*ship, Packed(14, 6));
    MinuteUpdateContext c = Context(*ship);
    ship->unitFlags2 |= 0x80;  // a computer ship would be disbanded
    RunTransportShipUpkeep(c);
    EXPECT_FALSE(IsDestroyed(*ship));
    EXPECT_EQ(ship->confirmedOrder.destination.Packed(), 0u);
    EXPECT_EQ(ship->unitFlags2 & (kSentTowardTarget | kSentHome), 0u);
    EXPECT_FALSE(cargo->confirmedOrder.orderWord & kUnload);

    // Both ends of the link are cut, since the ship is judged empty by its own firstCarried. Being
    // empty is the one case in which the upkeep removes a human player's ship too.
    ship->firstCarried = UnitHandle::None();
    cargo->carrier = UnitHandle::None();
    RunTransportShipUpkeep(c);
    EXPECT_TRUE(IsDestroyed(*ship));
    EXPECT_TRUE(c.updateEnded);
}

// ---- Delivery and gathering ----

TEST_F(TransportTest, AShipNextToItsTargetAsksItsPassengersAshoreThere) {
    Unit* ship = Make(10, 3, kShip, 2);
    Unit* a = Aboard(*ship);
    Unit* b = Aboard(*ship);
    ship->confirmedOrder.orderWord = kUnload;
    ship->confirmedOrder.targetHex = Packed(9, 3);
    MinuteUpdateContext c = Context(*ship);
    DeliverCargo(c);
    // The order reaches the whole chain, not just the passenger named by the ship.
    for (Unit* u : {a, b}) {
        EXPECT_TRUE(u->confirmedOrder.orderWord & kUnload);
        EXPECT_EQ(u->confirmedOrder.targetHex, Packed(9, 3));
    }
    EXPECT_TRUE(ship->confirmedOrder.orderWord & kUnload);  // it stays until the cargo is ashore

    // Standing on its destination with no target: ashore where it is, and the order is done.
    ship->confirmedOrder.targetHex = 0;
    // Cleared so that the bit seen afterwards comes from the second call. The target is left alone
    // on purpose.
    a->confirmedOrder.orderWord = 0;
    DeliverCargo(c);
    EXPECT_TRUE(a->confirmedOrder.orderWord & kUnload);
    // Still the hex from the first call: without a target of its own the ship gives the unload bit
    // and does not overwrite the passenger's target.
    EXPECT_EQ(a->confirmedOrder.targetHex, Packed(9, 3));
    EXPECT_FALSE(ship->confirmedOrder.orderWord & kUnload);
}

TEST_F(TransportTest, AGatheringCarrierTakesOneUnitAHexEachMinute) {
    Unit* ship = Make(10, 3, kShip, 2);
    ship->confirmedOrder.orderWord = kGather;
    // Without this flag the infantry on the land hex could not board a ship that lies off the
    // shore, and the neighbouring hex would yield nobody.
    ClassAt(kInfantry).classFlags = Flag::coastalMovement;  // boards from the shore next to it
    Unit* first = Passenger(10, 3);
    Unit* second = Passenger(10, 3);
    Unit* ashore = Passenger(9, 3);
    Unit* busy = Passenger(9, 3);
    // A mission of its own keeps a unit from being picked up, even when it is the last one left on
    // its hex, as the second call shows.
    busy->confirmedOrder.missionWord = 5;
    MinuteUpdateContext c = Context(*ship);
    // The two on the ship's own hex in chain order.
    Unit* chainFirst = nullptr;
    Unit* chainSecond = nullptr;
    // Which of the two units comes first depends on how the hex links its units, so the test reads
    // the order instead of assuming it. The first unit found goes to chainFirst and the next to
    // chainSecond; the ship is in the same list and has to be skipped.
    for (Unit* u = FirstUnitOnHex(W(), At(10, 3)); u; u = NextUnitOnHex(*u)) {
        if (u == ship) continue;
        (chainFirst ? chainSecond : chainFirst) = u;
    }
    ASSERT_TRUE(chainFirst && chainSecond);
    ASSERT_TRUE((chainFirst == first && chainSecond == second) || (chainFirst == second && chainSecond == first));

    GatherPassengers(c);
    // One unit is taken from the ship's hex and one from the neighbouring hex in the same call, so
    // the limit holds for each hex and not for the ship. The load is then 4 of 20, and 6 after the
    // second call.
    EXPECT_EQ(chainFirst->carrier, ship->Handle());
    EXPECT_TRUE(chainSecond->carrier.IsNone());
    EXPECT_EQ(ashore->carrier, ship->Handle());
    EXPECT_TRUE(busy->carrier.IsNone());
    EXPECT_TRUE(ship->confirmedOrder.orderWord & kGather);

    GatherPassengers(c);
    EXPECT_EQ(chainSecond->carrier, ship->Handle());
    EXPECT_TRUE(busy->carrier.IsNone());
}

TEST_F(TransportTest, ACarrierWithoutRoomStopsGatheringAndAFullOneTakesNobody) {
    Unit* plane = Airlifter(3, 3);
    // No room at all ends the gathering, because waiting longer could not help.
    ClassAt(kAirlifter).liftCapacity = 0.0f;
    plane->confirmedOrder.orderWord = kGather;
    Passenger(3, 3);
    MinuteUpdateContext c = Context(*plane);
    GatherPassengers(c);
    EXPECT_FALSE(plane->confirmedOrder.orderWord & kGather);

    ClassAt(kAirlifter).liftCapacity = 1.0f;  // lifts 1, the infantry weighs 2
    // The first half dropped the order, so it is given again. Now there is room for 1 but the only
    // candidate weighs 2: nobody boards, yet the order stays, as a lighter unit could still come.
    plane->confirmedOrder.orderWord = kGather;
    GatherPassengers(c);
    EXPECT_TRUE(plane->firstCarried.IsNone());
    EXPECT_TRUE(plane->confirmedOrder.orderWord & kGather);
}

}  // namespace
}  // namespace vt
