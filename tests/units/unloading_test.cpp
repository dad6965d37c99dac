// Units leaving a carrier of region 1 at sea (12, 3) off the coast of the small map, missiles going
// back to the stock, and ships entering the reserve at a naval base of the port (10, 3).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/coast_map.h"
#include "units/direction_rules.h"
#include "units/unit_queue.h"
#include "world/hex_geometry.h"
#include "world/map_header.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kMarines = 41;     // made for the coast
constexpr std::uint32_t kCarrier = 42;
constexpr std::uint32_t kFighter = 43;
constexpr std::uint32_t kMissile = 44;
constexpr std::uint32_t kSiloMissile = 45;
constexpr std::uint32_t kFrigate = 46;
constexpr std::uint32_t kNavalBase = 47;
constexpr std::uint32_t kTrainer = 48;     // nothing to fire
constexpr std::uint32_t kHarbourOffice = 49;  // a facility that is no base

// Fixture with one carrier at sea and a small set of classes. Every test puts cargo into the
// carrier's chain by hand, calls one unloading method and reads back the unit, the chain and the
// region's counters.
class UnloadingTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        // A positive missileSupplies is what sets these classes apart from kTrainer, which gets
        // none and so loses its delay after unloading. The personnel of 10 feeds the reserve
        // figures checked for the frigate.
        for (const std::uint32_t c : {kInfantry, kMarines, kFighter, kFrigate}) {
            ClassAt(c).missileSupplies = 1.0f;   // units that fire
            ClassAt(c).personnel = 10;
        }
        ClassAt(kMarines).classFlags = Flag::coastalMovement;
        ClassAt(kCarrier).category = 2;
        ClassAt(kCarrier).cargoCapacity = 10;
        ClassAt(kFrigate).category = 2;
        ClassAt(kFighter).category = 1;
        ClassAt(kFighter).group = kFlying;
        // Both terrains need a value for this movement class, since the carrier stands at sea next
        // to the coast and its aircraft must be able to take off in any direction.
        W().terrainTypes[kLand].classValues[kFlying] = 5;
        W().terrainTypes[kWater].classValues[kFlying] = 5;
        for (const std::uint32_t c : {kMissile, kSiloMissile}) {
            ClassAt(c).classFlags = Flag::missile;
            ClassAt(c).category = 1;
            ClassAt(c).carrierMask = 0x4;
        }
        // This has to follow the loop, which gave both missile classes the mask 0x4; here the silo
        // missile's mask is replaced by the facility one.
        ClassAt(kSiloMissile).carrierMask = UnitClass::kCarrierFacility;
        ClassAt(kSiloMissile).classFlags2 = Flag2::missileKind10000;   // counted under kind 2
        UnitClass& base = ClassAt(kNavalBase);
        base.classFlags = Flag::facility;
        base.classFlags2 = Flag2::base | Flag2::navalBase;
        base.aircraftCapacity = 8;
        ClassAt(kHarbourOffice).classFlags = Flag::facility;
        // The port belongs to region 1 like the ships that use it. One test hands it to region 2
        // for a moment to see the ships refused.
        At(kPortX, kPortY).ownerSlot = 1;

        carrier_ = Make(12, 3, kCarrier, 2, 1);
        carrier_->strength = 10.0f;
    }

    static constexpr int kFlying = 12;   // the movement class of aircraft: over land and sea
    static constexpr int kPortX = 10;
    static constexpr int kPortY = 3;

    // A unit aboard the carrier (at the head of its chain) with a target hex, or none.
    Unit* Aboard(std::uint32_t unitClass, std::uint8_t branch, std::uint32_t targetHex = 0, std::uint32_t flags = 0) {
        Unit* unit = Make(0, 0, unitClass, branch, 1, 2.0f, flags);
        // These start values are the base of the expected figures: quality 0.5 less a fifth is
        // 0.4, and damage 0.1 plus 0.5 is 0.6.
        unit->quality = unit->readiness = unit->equipment = 0.5f;
        unit->damage = 0.1f;
        unit->confirmedOrder.targetHex = targetHex;
        // Both orders get a home hex so that a test can see unloading clear it in each of them.
        unit->confirmedOrder.homeHex = unit->pendingOrder.homeHex = Packed(3, 3);
        // firstCarried does two jobs: on the carrier it is the head of the chain, on a unit aboard
        // it is the link to the next one. The old head must be copied here before the next line
        // overwrites it, or the units already aboard would drop out of the chain.
        unit->firstCarried = carrier_->firstCarried;
        carrier_->firstCarried = unit->Handle();
        unit->carrier = carrier_->Handle();
        return unit;
    }

    std::vector<Unit*> Chain(const Unit& carrier) {
        std::vector<Unit*> chain;
        ForEachCarried(carrier, [&](Unit& u) { chain.push_back(&u); });
        return chain;
    }

    // Checks the hex's own unit list as well as the unit's coordinates, because the two are kept
    // separately and a move that updates just one of them would leave the map inconsistent.
    bool StandsOn(const Unit& unit, int x, int y) {
        for (Unit* u = FirstUnitOnHex(W(), At(x, y)); u; u = NextUnitOnHex(*u))
            if (u == &unit) return unit.x == x && unit.y == y;
        return false;
    }

    // A stock of missiles of the class in region 1's reserve, as the stock queue holds it.
    Unit* ReserveStock(std::uint32_t unitClass, float strength) {
        Unit* stock = Make(0, 0, unitClass, 1, 1, strength, kUnitMissile);
        // The state must be inactive before the unit is queued, since the queue is chosen by
        // state. Left active, the stock would not land in the reserve where FindQueuedUnit is
        // expected to find it.
        stock->confirmedOrder.orderState = stock->pendingOrder.orderState = kOrderStateInactive;
        QueueUnitByState(W(), *stock);
        return stock;
    }

    Unit* carrier_ = nullptr;
};

TEST_F(UnloadingTest, AUnitSetDownAwayFromTheCarrierLosesAFifthOfItsEdgeUnlessItsClassIsMadeForTheCoast) {
    struct Case {
        std::uint32_t unitClass;
        std::uint32_t target;   // 0: the carrier's hex
        int x, y;
        float quality;
    } const cases[] = {
        {kInfantry, Packed(9, 3), 9, 3, 0.4f},
        {kMarines, Packed(9, 3), 9, 3, 0.5f},
        {kInfantry, 0, 12, 3, 0.5f},
        {kInfantry, Packed(12, 3), 12, 3, 0.5f},     // ordered onto the carrier's own hex
        {kInfantry, Packed(3, 40), 12, 3, 0.5f},     // a hex off the map is no landing place
    };
    // The unit under test sits between two others, the chain being later, unit, earlier. Unloading
    // it therefore has to join its neighbours, which taking off the head or the tail would not
    // show.
    for (const Case& c : cases) {
        Unit* earlier = Aboard(kInfantry, 0);
        Unit* unit = Aboard(c.unitClass, 0, c.target);
        Unit* later = Aboard(kInfantry, 0);
        const std::int64_t unloaded = W().unitActivity.unitsUnloaded;
        carrier_->UnloadCargoUnit(unit);

        EXPECT_FLOAT_EQ(unit->quality, c.quality) << c.unitClass << " to " << c.target;
        EXPECT_TRUE(StandsOn(*unit, c.x, c.y));
        EXPECT_TRUE(unit->carrier.IsNone());
        // A link left over from the chain would make the landed unit look like a carrier of the
        // units that followed it.
        EXPECT_TRUE(unit->firstCarried.IsNone());
        EXPECT_EQ(Chain(*carrier_), (std::vector<Unit*>{later, earlier}));
        EXPECT_FLOAT_EQ(unit->damage, 0.6f);
        EXPECT_EQ(unit->confirmedOrder.homeHex, 0u);
        EXPECT_EQ(unit->pendingOrder.homeHex, 0u);
        EXPECT_GT(unit->combatValue, 0.0f);
        EXPECT_EQ(W().unitActivity.unitsUnloaded, unloaded + 1);
        // Empties the carrier again, so that the next case's chain check starts from no cargo.
        for (Unit* u : {earlier, later}) carrier_->UnloadCargoUnit(u);
    }
}

TEST_F(UnloadingTest, ACarrierOffTheMapKeepsAUnitWithoutALandingPlaceAboard) {
    // Unlinking comes before the coordinates change, as the carrier would otherwise stay in the
    // list of a hex it no longer stands on.
    At(12, 3).UnlinkUnit(carrier_);
    carrier_->x = carrier_->y = 0;   // as a region's deployment carrier waits
    // Without a target the landing place falls back to the carrier's hex, here (0, 0), which is no
    // place on the map. The second unit brings its own target and can land all the same.
    Unit* stays = Aboard(kInfantry, 0);
    Unit* lands = Aboard(kInfantry, 0, Packed(9, 3));
    carrier_->UnloadCargoUnit(stays);
    carrier_->UnloadCargoUnit(lands);
    EXPECT_EQ(Chain(*carrier_), std::vector<Unit*>{stays});
    EXPECT_EQ(stays->carrier, carrier_->Handle());
    // Unchanged damage shows that the refusal comes before any effect of unloading is applied, so
    // the unit can be unloaded later without paying twice.
    EXPECT_FLOAT_EQ(stays->damage, 0.1f);
    EXPECT_EQ(FirstUnitOnHex(W(), At(0, 0)), nullptr);
    EXPECT_TRUE(StandsOn(*lands, 9, 3));
}

TEST_F(UnloadingTest, TheFirstDelayAfterUnloadingFollowsTheUnitsBranch) {
    struct Case {
        std::uint32_t unitClass;
        std::uint8_t branch;
        std::uint8_t before;
        std::uint8_t after;
    } const cases[] = {
        {kTrainer, 0, 40, 0},      // nothing to fire
        {kFighter, 1, 40, 40},     // an aircraft keeps its own
        {kFrigate, 2, 40, 42},     // a ship two minutes more
        {kFrigate, 3, 249, 250},   // at most 250
        {kInfantry, 0, 0, 13},     // half an attack's reload: (35 - 9) x 0.5
    };
    // Ships get 40 + 2 = 42, while 249 + 2 = 251 is cut to 250, which also keeps the byte from
    // coming near its wrap at 256.
    for (const Case& c : cases) {
        Unit* unit = Aboard(c.unitClass, c.branch);
        unit->cooldown = c.before;
        // Fixed values for everything that could shift the infantry's reload time, so that it
        // comes to 35 - 9 = 26 and half of it to 13.
        unit->quality = unit->readiness = 0.9f;
        unit->equipment = 0.0f;
        unit->condition = 1.0f;
        carrier_->UnloadCargoUnit(unit);
        EXPECT_EQ(unit->cooldown, c.after) << c.unitClass << " branch " << int(c.branch);
    }
}

TEST_F(UnloadingTest, EmptyingACarrierWithDestructionSetsEveryUnitDownAndDestroysItWithoutLossesAndKeepsTheMissiles) {
    Region& owner = RegionOf(1);
    Unit* missile = Aboard(kMissile, 1, 0, kUnitMissile);
    missile->strength = 3.0f;
    // A count of 1 would limit a direct ReturnToReserve to one missile. All three are expected in
    // the stock below, so emptying the carrier must not be held to the mission's count.
    missile->confirmedOrder.missionCount = 1;
    // The target hex is there to be ignored: when cargo is destroyed, the unit is expected on the
    // carrier's hex and not at (9, 3).
    Unit* infantry = Aboard(kInfantry, 0, Packed(9, 3));
    Unit* fighter = Aboard(kFighter, 1);
    // Taken before the call, because destroying cargo this way must not be booked as a loss of the
    // region.
    const std::int32_t lost = owner.unitsLost[0];

    carrier_->UnloadAllCargo(1);

    for (Unit* u : {infantry, fighter}) {
        EXPECT_TRUE(IsDestroyed(*u));
        EXPECT_TRUE(u->carrier.IsNone());
        EXPECT_EQ(u->PackedPosition(), carrier_->PackedPosition()) << "set down at the carrier's hex first";
    }
    EXPECT_EQ(owner.unitsLost[0], lost);
    // The missile record stays aboard, emptied into the reserve stock its return made.
    EXPECT_EQ(Chain(*carrier_), std::vector<Unit*>{missile});
    EXPECT_FALSE(IsDestroyed(*missile));
    EXPECT_EQ(missile->strength, 0.0f);
    const Unit* stock = owner.FindQueuedUnit(kMissile, 0, nullptr);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->strength, 3.0f);
}

TEST_F(UnloadingTest, TheAircraftBasedOnACarrierTakeOffAlongItsBowAndNoOthers) {
    const HexMapShape map = HexMapShape::Of(W().mapHeader);
    struct Case {
        float facing;
        int direction;
    } const cases[] = {{1.745f, 5}, {1.047f, 2}, {-0.17453292f, 1}, {1.5707960f, 5}};
    // The facings are radians: about 100, 60, -10 and just under 90 degrees. The first and the
    // last share direction 5, so a range of bearings maps to one neighbouring hex.
    for (const Case& c : cases) {
        carrier_->facing = c.facing;
        carrier_->hostedAircraft = 2;
        Unit* based = Make(12, 3, kFighter, 1, 1, 1.0f, kUnitLanded);
        // The target unit is what ties an aircraft to its carrier. The second fighter stands
        // landed on the same hex without it and has to stay down.
        based->confirmedOrder.targetUnit = carrier_->Handle();
        Unit* visiting = Make(12, 3, kFighter, 1, 1, 1.0f, kUnitLanded);

        carrier_->UnloadAllCargo(0);

        const HexCoord ahead = HexNeighbour(map, HexCoord(12, 3), c.direction);
        EXPECT_EQ(based->unitFlags & kUnitLanded, 0u) << "facing " << c.facing;
        EXPECT_EQ(based->pendingOrder.destination, ahead) << "facing " << c.facing;
        EXPECT_NE(visiting->unitFlags & kUnitLanded, 0u);
        // The count goes from 2 straight to 0 although one aircraft took off, so it is reset and
        // not counted down.
        EXPECT_EQ(carrier_->hostedAircraft, 0);
        // Both are removed so that the next facing finds just its own two fighters on the hex.
        for (Unit* u : {based, visiting}) u->Destroy(1);
    }
}

TEST_F(UnloadingTest, AReturnedMissileJoinsItsClassesStockOrMakesOneOfItsWholeMissilesAndMovesTheCounts) {
    Region& owner = RegionOf(1);
    struct Case {
        std::uint32_t unitClass;
        float stockBefore;    // 0: no stock yet
        std::uint8_t missionCount;
        float stockAfter;
        float missileAfter;
        int moved;
    } const cases[] = {
        {kMissile, 2.0f, kUnlimitedMissions, 5.7f, 0.0f, 3},
        {kMissile, 0.0f, kUnlimitedMissions, 3.0f, 0.0f, 3},
        {kMissile, 2.0f, 2, 4.0f, 1.7f, 2},
        {kSiloMissile, 0.0f, kUnlimitedMissions, 3.0f, 0.0f, 3},
    };
    // With 3.7 missiles and no limit, an existing stock of 2 takes all of them and becomes 5.7,
    // but a new stock gets the 3 whole ones and the 0.7 is dropped. With a count of 2, two move,
    // the stock becomes 4 and 1.7 stay aboard. The region's counters move by whole missiles in
    // each case.
    for (const Case& c : cases) {
        Unit* stock = c.stockBefore > 0.0f ? ReserveStock(c.unitClass, c.stockBefore) : nullptr;
        Unit* missile = Aboard(c.unitClass, 1, 0, kUnitMissile);
        missile->strength = 3.7f;
        missile->confirmedOrder.missionCount = c.missionCount;
        missile->confirmedOrder.missionTarget = Packed(3, 3);
        carrier_->unitFlags |= kUnitFullySupplied;
        const bool silo = c.unitClass == kSiloMissile;
        // The silo class counts under kind 2 because of its missileKind10000 flag, the plain one
        // under kind 3. Silo missiles also have counter arrays of their own, hence the two
        // references.
        const int kind = silo ? 2 : 3;
        std::int32_t& reserve = silo ? owner.siloMissilesInReserve[kind] : owner.missilesInReserve[kind];
        std::int32_t& deployed = silo ? owner.siloMissilesDeployed[kind] : owner.stockedUnits[kind];
        // Set after the stock and the missile are made, so the differences below come from
        // ReturnToReserve alone.
        reserve = 0;
        deployed = 10;

        carrier_->ReturnToReserve(missile);

        const Unit* now = owner.FindQueuedUnit(c.unitClass, 0, nullptr);
        ASSERT_NE(now, nullptr);
        if (stock) {
            EXPECT_EQ(now, stock);
        }
        EXPECT_FLOAT_EQ(now->strength, c.stockAfter) << c.unitClass << " count " << int(c.missionCount);
        EXPECT_FLOAT_EQ(missile->strength, c.missileAfter);
        EXPECT_EQ(reserve, c.moved);
        EXPECT_EQ(deployed, 10 - c.moved);
        EXPECT_EQ(missile->confirmedOrder.missionCount, 0);
        EXPECT_EQ(missile->confirmedOrder.missionTarget, 0u);
        EXPECT_EQ(carrier_->unitFlags & kUnitFullySupplied, 0u);
        // The stock must go too, or the cases that start without one would find the stock of the
        // case before.
        for (Unit* u : {const_cast<Unit*>(now), missile}) u->Destroy(1);
    }
}

TEST_F(UnloadingTest, LessThanOneMissileWithoutAStockMakesNoStockOfTheClassesFullSize) {
    // 0.5 holds no whole missile, so a new stock would have a strength of 0. The base quantity of
    // 4 would expose a stock created at its class's size instead, which would make missiles out of
    // nothing.
    ClassAt(kMissile).baseQuantity = 4;
    Unit* missile = Aboard(kMissile, 1, 0, kUnitMissile);
    missile->strength = 0.5f;
    missile->confirmedOrder.missionCount = kUnlimitedMissions;
    carrier_->ReturnToReserve(missile);
    EXPECT_EQ(RegionOf(1).FindQueuedUnit(kMissile, 0, nullptr), nullptr);
    EXPECT_EQ(missile->strength, 0.0f);
}

// ---- Entering the reserve at a base ----

class HomeBaseTest : public UnloadingTest {
protected:
    void SetUp() override {
        UnloadingTest::SetUp();
        base_ = Make(kPortX, kPortY, kNavalBase, 0, 1, 1.0f, kUnitFacility);
        // The slot is the side of the hex the port stands on. It indexes kHexDirectionBearings,
        // and an entering ship takes its facing from that bearing.
        base_->facilitySlot = 2;
        // Puts the base in the active queue, where it counts as one of the two units left there
        // after a ship has entered the reserve.
        QueueUnitByState(W(), *base_);
    }

    // A frigate of region 1 at (x, y) based at the port, in play and queued.
    Unit* Frigate(int x, int y) {
        Unit* ship = Make(x, y, kFrigate, 2, 1, 3.0f);
        ship->confirmedOrder.homeHex = Packed(kPortX, kPortY);
        ship->facing = 0.5f;
        QueueUnitByState(W(), *ship);
        // Queueing does not touch this count, so it is raised by hand; entering the reserve will
        // take one off it again.
        RegionOf(1).activeUnitCounts[2] += 1;
        return ship;
    }

    Unit* base_ = nullptr;
};

TEST_F(HomeBaseTest, AShipOneHexFromItsPortMovesInAndEntersTheReserveAndTwoHexesOutStays) {
    // The port is at (10, 3), so this ship is two hexes away and the one at (11, 3) below is one
    // hex away, the farthest that still gets in.
    Unit* far = Frigate(12, 3);
    EXPECT_EQ(far->RelocateToHomeBase(), 0);
    EXPECT_TRUE(StandsOn(*far, 12, 3));
    EXPECT_TRUE(IsActive(*far));

    Region& owner = RegionOf(1);
    // The ship's crew is 3.0 strength x 10 personnel = 30, which moves from the army total (100 to
    // 70) to the reserve (0 to 30). Its 2 supplies go back to the stock of product 10, which rises
    // from 5 to 7.
    owner.poptotalarmy = 100.0f;
    owner.productRecords[10].stock = 5.0f;
    Unit* ship = Frigate(11, 3);
    ship->reserveSupplies = 2.0f;
    ship->damage = 0.3f;
    // Bit 0 is an ordinary mission bit and has to go, while the high bits stay. The order word
    // below is treated alike: 0x10 is cleared and 0x2000000 kept.
    ship->confirmedOrder.missionFlags = 0x81000001u;
    ship->confirmedOrder.missionCount = 4;
    ship->confirmedOrder.orderWord = 0x2000000 | 0x10;
    const std::int64_t entered = W().unitActivity.unitsEnteredReserve;

    ASSERT_EQ(ship->RelocateToHomeBase(), 1);

    EXPECT_TRUE(StandsOn(*ship, kPortX, kPortY));
    EXPECT_FALSE(StandsOn(*ship, 11, 3));
    for (const UnitOrder* o : {&ship->confirmedOrder, &ship->pendingOrder}) {
        EXPECT_NE(o->orderState & kOrderStateInactive, 0u);
        EXPECT_EQ(o->missionFlags, 0x81000000u) << "the special mission bits go on from the reserve";
        EXPECT_EQ(o->missionCount, 4);
        EXPECT_EQ(o->orderWord, 0x2000000u);
    }
    EXPECT_EQ(ship->damage, 0.0f);
    EXPECT_FLOAT_EQ(owner.productRecords[10].stock, 7.0f);
    EXPECT_EQ(ship->reserveSupplies, 0.0f);
    EXPECT_FLOAT_EQ(owner.popminreserve, 30.0f);
    EXPECT_FLOAT_EQ(owner.poptotalarmy, 70.0f);
    EXPECT_EQ(owner.activeUnitCounts[2], 1);
    EXPECT_EQ(owner.reserveUnitCounts[2], 1);
    EXPECT_FLOAT_EQ(ship->facing, kHexDirectionBearings[2]) << "along the side of the hex the port stands on";
    EXPECT_FLOAT_EQ(ship->aimAngle, kHexDirectionBearings[2]);
    EXPECT_EQ(W().unitActivity.unitsEnteredReserve, entered + 1);
    const UnitQueueEntry* entry = QueueEntryOf(W(), *ship);
    ASSERT_NE(entry, nullptr);
    // Units start at index 1 of a queue block; entry 0 holds none of them.
    EXPECT_EQ(entry, &QueueBlock(W(), UnitQueueSet::kReserve, 1, 2)[1]);
    EXPECT_EQ(entry->PackedHex(), Packed(kPortX, kPortY));
    EXPECT_EQ(CountQueuedUnits(W(), UnitQueueSet::kActive), 2) << "the base and the ship still out";
}

TEST_F(HomeBaseTest, AFullReserveQueueDoublesAndEveryUnitInItStillFindsItsEntry) {
    std::vector<Unit*> waiting;
    // Starting at 1 makes one unit fewer than the capacity. Since the block's count includes entry
    // 0, that fills it exactly, and the next unit forces it to grow.
    for (std::uint32_t i = 1; i < kUnitQueueFirstCapacity; ++i) {
        Unit* u = Make(kPortX, kPortY, kFrigate, 2, 1);
        u->confirmedOrder.orderState = u->pendingOrder.orderState = kOrderStateInactive;
        QueueUnitByState(W(), *u);
        waiting.push_back(u);
    }
    const UnitQueueEntry* before = QueueBlock(W(), UnitQueueSet::kReserve, 1, 2);
    ASSERT_EQ(QueueBlockCount(before), QueueBlockCapacity(before));
    Unit* ship = Frigate(kPortX, kPortY);
    const UnitQueueEntry* activeEntry = QueueEntryOf(W(), *ship);

    ASSERT_EQ(ship->RelocateToHomeBase(), 1);

    // Fetched again, because growing may move the block and the pointer taken before the call must
    // not be used any more. For the same reason each waiting unit has to find its entry in the new
    // block.
    const UnitQueueEntry* block = QueueBlock(W(), UnitQueueSet::kReserve, 1, 2);
    EXPECT_EQ(QueueBlockCapacity(block), 2 * kUnitQueueFirstCapacity);
    EXPECT_EQ(QueueBlockCount(block), kUnitQueueFirstCapacity + 1);
    EXPECT_EQ(QueueEntryOf(W(), *ship), &block[kUnitQueueFirstCapacity]);
    for (std::uint32_t i = 0; i < waiting.size(); ++i) EXPECT_EQ(QueueEntryOf(W(), *waiting[i]), &block[i + 1]);
    EXPECT_TRUE(activeEntry->unit.IsNone()) << "its place in the active queue is free";
}

TEST_F(HomeBaseTest, OnlyAFreeUnitOfItsOwnBasesRegionEntersAndAPortOffTheSidesKeepsItsFacing) {
    {
        // One ship for each reason to refuse: being carried, the command unit class and the covert
        // flag. All three stand on the port's hex, so distance cannot be the cause.
        Unit* carried = Frigate(kPortX, kPortY);
        carried->carrier = carrier_->Handle();
        Unit* command = Frigate(kPortX, kPortY);
        command->classId = kCommandUnitClass;
        Unit* covert = Frigate(kPortX, kPortY);
        covert->unitFlags |= kUnitCovert;
        for (Unit* u : {carried, command, covert}) EXPECT_EQ(u->RelocateToHomeBase(), 0);
    }
    Unit* ship = Frigate(kPortX, kPortY);
    At(kPortX, kPortY).ownerSlot = 2;
    EXPECT_EQ(ship->RelocateToHomeBase(), 0) << "a port of another region";
    At(kPortX, kPortY).ownerSlot = 1;
    // Both class fields are switched together, here and when the naval base is put back, so that
    // the unit never shows two different classes.
    base_->classId = kHarbourOffice;   // a facility that keeps no ships
    base_->unitClass = kHarbourOffice;
    EXPECT_EQ(ship->RelocateToHomeBase(), 0);
    base_->classId = kNavalBase;
    base_->unitClass = kNavalBase;

    // A hex has six sides, slots 0 to 5. These values name none of them and so have no bearing to
    // index; the ship still enters, but keeps the 0.5 it was made with.
    for (const std::uint8_t slot : {std::uint8_t(6), std::uint8_t(7), kNoFacilitySlot}) {
        Unit* moored = Frigate(kPortX, kPortY);
        base_->facilitySlot = slot;
        ASSERT_EQ(moored->RelocateToHomeBase(), 1) << int(slot);
        EXPECT_EQ(moored->facing, 0.5f) << int(slot);
        EXPECT_EQ(moored->aimAngle, 0.0f) << int(slot);
    }
}

TEST_F(HomeBaseTest, AShipEnteringTheReserveSetsItsCargoDown) {
    Unit* ship = Frigate(kPortX, kPortY);
    // The troops are made at (0, 0), on no hex of the map, so finding them at the port proves that
    // they were set down there. Cargo left in the chain would go into the reserve with the ship.
    Unit* troops = Make(0, 0, kInfantry, 0, 1, 2.0f);
    ship->firstCarried = troops->Handle();
    troops->carrier = ship->Handle();
    ASSERT_EQ(ship->RelocateToHomeBase(), 1);
    EXPECT_TRUE(StandsOn(*troops, kPortX, kPortY));
    EXPECT_TRUE(ship->firstCarried.IsNone());
}

}  // namespace
}  // namespace vt
