// The missile branch of the carried unit's update: a stock of cruise missiles of region 1 aboard a
// ship at (5, 5) of the combat world, region 1 at war with region 2, whose units stand east of it.
// The gates, the readiness interval and the search from the carrier's hex, the launch through the
// real sortie (new units placed and moved by a recorder), and the way back to stock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/diplomacy.h"
#include "sim/simulation_services.h"
#include "support/combat_fixture.h"
#include "units/combat_context.h"
#include "units/unit.h"
#include "units/unit_movement_services.h"
#include "units/unit_queue.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt::test {
namespace {

using Flag2 = UnitClass::ClassFlag2;

// Puts missile stocks aboard a carrier and runs the carried missile's update on them, checking
// strength, held target, readiness counter and the delay proposed to the caller. A test picks a
// carrier, adds a stock and usually an enemy, then calls the helper that imitates the caller by
// setting the idle flag and a starting delay. Launches go through to the movement services, where
// a recorder notes the move orders. The carrier has to exist before the stock, since the stock
// takes its handle.
constexpr int kCruiseMissile = 72;   // reaches every category, launched from ships and aircraft
constexpr int kSpecialMissile = 73;  // a single-shot kind
constexpr int kKind10000Missile = 74;

// An orderWord bit, as is the next one. A launch order stays set after an ordinary launch but is
// dropped by the single-shot kind.
constexpr std::uint32_t kLaunchNow = 0x200;
constexpr std::uint32_t kBackToStock = 0x4000000;
// The unit flag doubles as the idle mark: it is set before the update, and an update that launches
// or handles a return to stock clears it.
constexpr std::uint32_t kIdle = kUnitUpdatedThisMinute;

// Stands behind three service interfaces at once, so a launch can run without the real movement,
// sound or diplomacy code.
struct Recorder : UnitMovementServices, SimulationServices, DiplomacyServices {
    World* world = nullptr;
    std::vector<std::string> moves;
    void SetMoveOrder(Unit&, std::uint32_t target) override {
        // The target word holds x in its low 16 bits and y in its high 16 bits: 9 + 5 x 65536 is
        // noted as "9,5".
        moves.push_back(std::to_string(target & 0xFFFF) + "," + std::to_string(target >> 16));
    }
    Hex* PlaceAtHex(Unit&, std::uint32_t hexWord) override {
        // Unpacks the same word into a row-by-row index, y x width + x. There is no range check,
        // so the word must name a hex on the map.
        return &world->hexes[(hexWord >> 16) * world->mapHeader.width + (hexWord & 0xFFFF)];
    }
    void PlayMilitarySound(std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override {}
    void PostDeclareWar(std::uint8_t, std::uint8_t) override {}
};

class CarriedMissileTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        recorder_.world = &world();
        SetAtWar(*regions[1], *regions[2]);
        for (int id : {kCruiseMissile, kSpecialMissile, kKind10000Missile}) {
            UnitClass& c = Armed(AddMoverClass(id, 0, 0, 0));
            c.classFlags |= UnitClass::ClassFlag::missile;
            c.carrierMask = 0x4 | 0x2 | UnitClass::kCarrierFacility;  // ships, aircraft and launchers
            // Set far above the search's limit of nine hexes, so that the flight range and that
            // limit decide what is found.
            std::fill(std::begin(c.ranges), std::end(c.ranges), 40.0f);
        }
        // One special kind per class; the cruise missile gets neither, which leaves it free to
        // search by itself.
        world().unitClasses[kSpecialMissile].classFlags2 = Flag2::missileKind20000;
        world().unitClasses[kKind10000Missile].classFlags2 = Flag2::missileKind10000;
        // A reaction of 5 takes 4 x 5 = 20 minutes off the base interval, which the interval table
        // below relies on.
        world().unitClasses[kShipClass].reaction = 5;
        world().unitClasses[kBomberClass].reaction = 5;
        regions[1]->alertlevel = 1.0f;
        // Each bit permits one special kind: 0x2 the single-shot class and 0x4 the other. Without
        // its bit a missile of that kind does nothing, even under a launch order.
        regions[1]->confirmedState.policyFlags |= 0x2 | 0x4;

        NewCarrier(kShipClass);
    }

    // A stock of `pieces` missiles of the class aboard the carrier, with the launch option, a flight
    // range of 6 hexes and ratings that give it an attack value.
    Unit* Aboard(int classId = kCruiseMissile, float pieces = 10.0f) {
        // The id grows with the number of units, so several stocks in one test stay apart, and the
        // start at 50 leaves room for the low ids of carriers and enemies.
        Unit* m = AddUnit(50 + std::uint32_t(world().units.Count()), classId, 0, 0, 1, pieces);
        m->unitClass = std::uint32_t(classId);
        m->unitFlags |= kUnitMissile;
        // Only the link from missile to carrier is made. That is enough here, as the update is
        // handed both units and never has to find the stock from the carrier.
        m->carrier = carrier_->Handle();
        m->quality = m->readiness = m->condition = 0.8f;
        // For a missile this field is read as the flight range in hexes, not as minutes per step.
        m->stepMinutes = 6;
        m->confirmedOrder.optionBits = kLaunchOption;
        m->confirmedOrder.targetCategories = 0x0F;
        m->confirmedOrder.missionCount = kUnlimitedMissions;
        m->pendingOrder = m->confirmedOrder;
        // Comes after the ratings, because the attack value is worked out from them.
        ComputeCombatValues(*m);
        return m;
    }

    // An enemy of region 2 at (x, 5), in its queue.
    Unit* Enemy(std::uint32_t id, int x, int y = 5) {
        Unit* unit = Fighting(id, kTankClass, x, y, 2);
        Enqueue(*unit);
        return unit;
    }

    // One update of the branch as the carried update runs it: the idle flag set on entry, the
    // delay it leaves for a missile still idle.
    struct Outcome {
        bool aboard;
        std::int32_t idleDelay;
        bool idle;
    };
    Outcome Update(Unit& missile, std::int32_t minutes = 1) {
        missile.unitFlags |= kIdle;
        // The value is passed by reference, so a 254 that comes back means the update left the
        // caller's delay alone.
        std::int32_t delay = 254;
        const bool aboard = missile.UpdateCarriedMissile(*carrier_, minutes, delay);
        return {aboard, delay, (missile.unitFlags & kIdle) != 0};
    }
    std::int64_t Launched() { return world().unitActivity.specialQueues[1].carriedMissilesLaunched; }

    // Moves a queued unit along the row, its queue entry with it.
    void MoveTo(Unit& unit, int x) {
        // The unit and its queue entry each hold a position; changing one without the other would
        // leave them in disagreement.
        unit.x = std::int16_t(x);
        SetQueueEntryHex(world(), unit, std::int16_t(x), unit.y);
    }
    // A new carrier of the class at (5, 5), of strength 4 and condition 0.5.
    Unit* NewCarrier(int classId) {
        // The carrier before it is not removed, it merely stops being the one that Aboard and
        // Update use. Strength 4 gives a salvo of two, and condition 0.5 gives the factor 1.5 in
        // the readiness interval.
        carrier_ = Fighting(nextCarrierId_++, classId, 5, 5, 1, 4.0f);
        carrier_->condition = 0.5f;
        return carrier_;
    }

    // Must stay above the three scoped services: members are built in order of declaration and
    // destroyed in reverse, so the recorder outlives the objects that refer to it.
    Recorder recorder_;
    ScopedUnitMovementServices movement_{recorder_};
    ScopedSimulationServices simulation_{recorder_};
    ScopedDiplomacyServices diplomacy_{recorder_};
    Unit* carrier_ = nullptr;
    std::uint32_t nextCarrierId_ = 5;
};

// ---- Gates and readiness ----

TEST_F(CarriedMissileTest, AMissileThatMayNotActNeverSearchesNorLaunches) {
    Enemy(10, 8);
    struct Case {
        const char* what;
        int classId;
        std::uint32_t options;
        std::uint32_t policy;
    };
    const Case cases[] = {
        {"without the launch option", kCruiseMissile, 0, 0x6},
        {"a special kind its owner does not allow", kSpecialMissile, kLaunchOption, 0x4},
        {"kind 0x10000 its owner does not allow", kKind10000Missile, kLaunchOption, 0x2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        regions[1]->confirmedState.policyFlags = c.policy;
        Unit* m = Aboard(c.classId);
        m->confirmedOrder.optionBits = c.options;
        // The order and the full counter would each be enough to make a permitted missile act on
        // the enemy three hexes away, so doing nothing can only come from the gate.
        m->confirmedOrder.orderWord = kLaunchNow;
        m->scanMinutes = 255;
        const Outcome out = Update(*m, 7);
        EXPECT_TRUE(out.aboard);
        EXPECT_EQ(out.idleDelay, 254);
        EXPECT_TRUE(out.idle);
        EXPECT_FLOAT_EQ(m->strength, 10.0f);
        EXPECT_EQ(m->scanMinutes, 255) << "the counter is not even raised";
        EXPECT_TRUE(m->confirmedOrder.missionParameter.IsNone());
    }
    EXPECT_EQ(Launched(), 0);
}

TEST_F(CarriedMissileTest, TheReadinessIntervalFollowsTheCarrier) {
    // Reaction 5, condition 0.5, alert 1.0.
    struct Case {
        const char* what;
        int carrierClass;
        std::uint32_t carrierFlags;
        std::int32_t interval;
    };
    const Case cases[] = {
        {"an aircraft at rest", kBomberClass, 0, 195},        // (150 - 20) x 1.5 x 1.0
        {"an aircraft in the air", kBomberClass, 0x100, 12},  // (20 - 20) x 1.5 = 0, raised to 12
        {"a ship", kShipClass, 0, 60},                        // (60 - 20) x 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewCarrier(c.carrierClass)->unitFlags |= c.carrierFlags;
        Unit* m = Aboard();
        m->scanMinutes = 0;
        Outcome out = Update(*m, 10);
        // The ship has 60 - 10 = 50 minutes left and the resting aircraft 185. The flying one has
        // 12 - 10 = 2, which is raised to 3.
        EXPECT_EQ(out.idleDelay, std::max(c.interval - 10, 3)) << "the minutes left, at least 3";
        EXPECT_EQ(m->scanMinutes, 10);

        // One minute brings the counter exactly to the interval. Readiness needs more than that,
        // so the search comes only with the update after it, which also sets the counter back to
        // 0.
        m->scanMinutes = std::uint8_t(c.interval - 1);
        out = Update(*m, 1);
        EXPECT_EQ(out.idleDelay, 3) << "a counter equal to the interval is not ready";
        EXPECT_EQ(m->scanMinutes, c.interval);

        out = Update(*m, 1);
        EXPECT_EQ(out.idleDelay, 240) << "ready: searched and found nothing";
        EXPECT_EQ(m->scanMinutes, 0);
    }
}

TEST_F(CarriedMissileTest, ACounterAtItsCapIsAlwaysReady) {
    world().unitClasses[kBomberClass].reaction = 0;
    regions[1]->alertlevel = 0.0f;
    NewCarrier(kBomberClass)->condition = 0.0f;  // an aircraft at rest: 150 x 2 x 2 = 600 minutes
    Unit* m = Aboard();
    // The counter is a byte: 254 + 5 stops at 255 and could never pass 600. Reaching the cap
    // therefore counts as ready, or such a missile would not search at all.
    m->scanMinutes = 254;
    EXPECT_EQ(Update(*m, 5).idleDelay, 240);
    EXPECT_EQ(m->scanMinutes, 0);
}

TEST_F(CarriedMissileTest, TheCarriersOptionStopsEverySearchAndResetsTheCounter) {
    Unit* enemy = Enemy(10, 8);
    Unit* m = Aboard();
    // The bit belongs to the carrier's order, not the missile's. The missile is ready and the
    // enemy in reach, yet the turn is used up: the counter restarts and the delay is that of a
    // search without a launch.
    carrier_->confirmedOrder.optionBits |= 0x800;
    m->confirmedOrder.missionParameter = enemy->Handle();  // a held target stays held
    m->scanMinutes = 255;
    const Outcome out = Update(*m);
    EXPECT_EQ(out.idleDelay, 240);
    EXPECT_TRUE(out.idle);
    EXPECT_EQ(m->scanMinutes, 0);
    EXPECT_EQ(m->confirmedOrder.missionParameter, enemy->Handle());
    EXPECT_FLOAT_EQ(m->strength, 10.0f);
}

TEST_F(CarriedMissileTest, TheFlightRangeSetsHowFarTheSearchLooks) {
    struct Case {
        std::int32_t flightRange;
        int enemyX;
        bool found;
    };
    // From (5, 5) along the row: one hex more than the flight range, never more than nine.
    const Case cases[] = {{0, 6, true}, {0, 7, false}, {8, 14, true}, {8, 15, false}, {20, 15, false}};
    // One enemy is moved along the row for all cases. At range 0 the reach is one hex, so x = 6 is
    // found and x = 7 is not; range 20 would reach 21 hexes but is cut to nine, so x = 15, ten
    // hexes away, stays unseen.
    Unit* enemy = Enemy(10, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flightRange * 100 + c.enemyX);
        MoveTo(*enemy, c.enemyX);
        // A new stock for each case, so that a target held from the case before cannot pass for
        // one just found.
        Unit* m = Aboard();
        m->stepMinutes = c.flightRange;
        m->scanMinutes = 255;
        Update(*m);
        EXPECT_EQ(m->confirmedOrder.missionParameter.get(), c.found ? enemy : nullptr);
    }
}

// ---- Launches ----

TEST_F(CarriedMissileTest, ALaunchOrderSendsTheCarriersSalvo) {
    Unit* enemy = Enemy(10, 8);
    struct Case {
        float carrierStrength;
        float launched;
    };
    // The results fit one missile plus one more for each full 4 points of carrier strength: 3.99
    // gives 1, 4.0 gives 1 + 1 and 11.5 gives 1 + 2.
    for (const Case& c : {Case{3.99f, 1.0f}, Case{4.0f, 2.0f}, Case{11.5f, 3.0f}}) {
        SCOPED_TRACE(c.carrierStrength);
        carrier_->strength = c.carrierStrength;
        // The same carrier fires in each round, so what the last launch left in these two fields
        // is cleared before the next.
        carrier_->launchesLeft = 0;
        carrier_->cooldown = 0;
        Unit* m = Aboard();
        m->confirmedOrder.orderWord = kLaunchNow;
        m->confirmedOrder.missionParameter = enemy->Handle();
        const Outcome out = Update(*m);
        EXPECT_FLOAT_EQ(m->strength, 10.0f - c.launched);
        EXPECT_FALSE(out.idle) << "a launch wakes the missile: 35 minutes";
        EXPECT_EQ(m->confirmedOrder.orderWord & kLaunchNow, kLaunchNow) << "the order stands";
        EXPECT_EQ(m->confirmedOrder.missionParameter, enemy->Handle());
    }
    EXPECT_EQ(Launched(), 6);
}

TEST_F(CarriedMissileTest, SpecialKindsLaunchOnlyOnOrderAndASingleShotDropsItsTarget) {
    // Enough for a salvo of three, so the one missile of the single-shot kind shows a limit of the
    // kind and not of the carrier.
    carrier_->strength = 11.5f;
    Unit* enemy = Enemy(10, 8);
    struct Case {
        int classId;
        float launched;
        bool targetKept;
    };
    for (const Case& c : {Case{kSpecialMissile, 1.0f, false}, Case{kKind10000Missile, 3.0f, true}}) {
        SCOPED_TRACE(c.classId);
        carrier_->launchesLeft = 0;
        carrier_->cooldown = 0;
        Unit* m = Aboard(c.classId);
        // A full counter would send an ordinary missile searching at once. Here it stays at 255,
        // since these kinds do not enter the search and so do not reset it.
        m->scanMinutes = 255;
        Outcome out = Update(*m);
        EXPECT_EQ(out.idleDelay, 240) << "never searches";
        EXPECT_EQ(m->scanMinutes, 255);
        EXPECT_TRUE(m->confirmedOrder.missionParameter.IsNone());

        m->confirmedOrder.orderWord = kLaunchNow;
        m->confirmedOrder.missionParameter = enemy->Handle();
        out = Update(*m);
        EXPECT_FLOAT_EQ(m->strength, 10.0f - c.launched);
        EXPECT_FALSE(out.idle);
        EXPECT_EQ(!m->confirmedOrder.missionParameter.IsNone(), c.targetKept);
        EXPECT_EQ((m->confirmedOrder.orderWord & kLaunchNow) != 0, c.targetKept);

        // Refused (out of range): the update ends without a search.
        MoveTo(*enemy, 15);
        // Order and target are given again because the single-shot kind dropped both with its
        // launch.
        m->confirmedOrder.orderWord = kLaunchNow;
        m->confirmedOrder.missionParameter = enemy->Handle();
        const float before = m->strength;
        out = Update(*m);
        EXPECT_FLOAT_EQ(m->strength, before);
        EXPECT_EQ(out.idleDelay, 240);
        EXPECT_EQ(m->scanMinutes, 255);
        // Brings the enemy back within range for the next class, whose first launch must succeed.
        MoveTo(*enemy, 8);
    }
}

TEST_F(CarriedMissileTest, ARefusedLaunchOrderSearchesAtOnce) {
    // Nine hexes away, it is also beyond the search's reach of 6 + 1 = 7, so the search that
    // follows can only pick the nearer enemy.
    Unit* far = Enemy(10, 14);   // beyond the flight range of 6: refused
    Unit* near = Enemy(11, 9);
    Unit* m = Aboard();
    m->confirmedOrder.orderWord = kLaunchNow;
    m->confirmedOrder.missionParameter = far->Handle();
    m->confirmedOrder.missionTarget = far->PackedPosition();
    // With four minutes added the counter is far below the ship's 60, so only the refused order
    // can explain a search in this update.
    m->scanMinutes = 0;  // the interval has not run
    const Outcome out = Update(*m, 4);
    EXPECT_EQ(m->scanMinutes, 0) << "searched";
    EXPECT_EQ(m->confirmedOrder.missionParameter, near->Handle());
    EXPECT_FLOAT_EQ(m->strength, 8.0f) << "and launched the salvo at what it found";
    EXPECT_FALSE(out.idle);
    // Exactly one move order is noted although two missiles left the stock, and it leads to the
    // enemy found, not the one ordered.
    EXPECT_EQ(recorder_.moves, std::vector<std::string>{"9,5"});
}

TEST_F(CarriedMissileTest, ASearchHoldsItsBestAndLaunchesWhenItCan) {
    Unit* m = Aboard();
    // Just beyond what the sortie accepts: chosen and held, the launch refused.
    Unit* edge = Enemy(10, 12);
    // The enemy is seven hexes away: the search looks one hex past the flight range of 6, the
    // launch does not.
    m->scanMinutes = 255;
    Outcome out = Update(*m);
    EXPECT_EQ(m->confirmedOrder.missionParameter, edge->Handle());
    EXPECT_EQ(m->confirmedOrder.missionTarget, edge->PackedPosition());
    EXPECT_FLOAT_EQ(m->strength, 10.0f);
    EXPECT_EQ(out.idleDelay, 240);
    EXPECT_TRUE(out.idle) << "a held target does not wake a missile";

    // Found again, now within range: held as it was, and launched at.
    MoveTo(*edge, 11);
    // Six hexes now, which the launch accepts: 10 - 2 = 8 missiles remain. The counter has to be
    // filled again because the search before set it to 0.
    m->scanMinutes = 255;
    out = Update(*m);
    EXPECT_EQ(m->confirmedOrder.missionParameter, edge->Handle());
    EXPECT_FLOAT_EQ(m->strength, 8.0f);
    EXPECT_FALSE(out.idle);
    EXPECT_EQ(Launched(), 2);
}

TEST_F(CarriedMissileTest, ASearchThatFindsNothingDropsOnlyATargetNoOrderGave) {
    Unit* gone = Enemy(10, 8);
    Unit* m = Aboard();
    // Used twice, because each search empties the counter and the second one starts from the same
    // held target.
    auto holdGone = [&] {
        m->confirmedOrder.missionParameter = gone->Handle();
        m->confirmedOrder.missionTarget = gone->PackedPosition();
        m->scanMinutes = 255;
    };
    MoveTo(*gone, 19);  // out of reach

    holdGone();
    // Marks the target as given by an order, so a search without a result must leave it in place.
    m->confirmedOrder.orderWord = 0x100;  // an ordered-target bit
    EXPECT_EQ(Update(*m).idleDelay, 240);
    EXPECT_EQ(m->confirmedOrder.missionParameter, gone->Handle());

    // Two order changes on their way: one is counted off, the pending order is left alone.
    m->confirmedOrder.orderWord = 0;
    // Dropping the target counts one change off, 2 - 1 = 1. The 7 in the pending order would be
    // lost if the confirmed order were copied over it while a change is still on its way.
    m->pendingOrderChanges = 2;
    m->pendingOrder.missionCount = 7;
    holdGone();
    const Outcome out = Update(*m);
    EXPECT_EQ(out.idleDelay, 240);
    EXPECT_TRUE(m->confirmedOrder.missionParameter.IsNone());
    EXPECT_EQ(m->confirmedOrder.missionTarget, 0u);
    EXPECT_EQ(m->pendingOrderChanges, 1);
    EXPECT_EQ(m->pendingOrder.missionCount, 7);
}

TEST_F(CarriedMissileTest, ALaunchersMissilesSearchFromItsHexAndLaunch) {
    UnitClass& launcher = world().unitClasses[kDepotClass];
    launcher.facilityRole = UnitClass::kRoleLaunch;
    // Made without NewCarrier, so its condition is not lowered to 0.5; that is why the interval
    // below uses the factor 1.2 and not 1.5.
    carrier_ = Fighting(7, kDepotClass, 5, 5, 1, 4.0f);
    carrier_->unitFlags |= kUnitFacility;
    Unit* enemy = Enemy(10, 9);
    Unit* m = Aboard();
    // The interval is 60 x 1.2 = 72. The first update reaches 60 + 12 = 72, which is not yet
    // enough, and one minute more makes 73.
    m->scanMinutes = 60;  // a launcher stands on the ground: 60 - 4 x reaction 0, times 1.2 x 1.0
    EXPECT_EQ(Update(*m, 12).idleDelay, 3) << "72 minutes: not ready";
    const Outcome out = Update(*m, 1);
    EXPECT_EQ(m->confirmedOrder.missionParameter, enemy->Handle());
    EXPECT_FLOAT_EQ(m->strength, 8.0f);
    EXPECT_FALSE(out.idle);
    EXPECT_EQ(Launched(), 2);
}

// ---- Back to stock ----

TEST_F(CarriedMissileTest, BackToStockWaitsForAPlaceTheStockCanTakeItFrom) {
    struct Case {
        const char* what;
        int carrierClass;
        int x, y;
        std::uint8_t hexOwner;
        std::uint8_t spreadLevel;
        std::uint32_t carrierFlags;
        std::uint8_t movementType;
        bool returned;
    };
    // A flying carrier is refused before its position matters, while one at rest at (0, 0) counts
    // as off the map and is accepted. On the map the hex must be developed, unless the carrier's
    // flag is set, and must be the owner's, unless movement type 3 applies.
    const Case cases[] = {
        {"an aircraft in the air, even off the map", kBomberClass, 0, 0, 1, 1, 0x100, 1, false},
        {"an aircraft at rest off the map", kBomberClass, 0, 0, 1, 1, 0, 1, true},
        {"its own hex, undeveloped", kShipClass, 5, 5, 1, 0, 0, 2, false},
        {"its own hex, undeveloped, the carrier's flag", kShipClass, 5, 5, 1, 0, 0x1000000, 2, true},
        {"its own developed hex", kShipClass, 5, 5, 1, 2, 0, 2, true},
        {"a foreign developed hex", kShipClass, 5, 5, 2, 2, 0, 2, false},
        {"a foreign developed hex, a carrier going anywhere", kShipClass, 5, 5, 2, 2, 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewCarrier(c.carrierClass);
        carrier_->x = std::int16_t(c.x);
        carrier_->y = std::int16_t(c.y);
        // Set beforehand so that its removal can be seen: a return takes the flag off the carrier,
        // a refused one leaves it.
        carrier_->unitFlags |= c.carrierFlags | kUnitFullySupplied;
        carrier_->movementType = c.movementType;
        HexAtXY(5, 5).ownerSlot = c.hexOwner;
        HexAtXY(5, 5).spreadLevel = c.spreadLevel;
        Unit* m = Aboard();
        // Without the launch option this missile could neither search nor launch, yet the return
        // to stock is still carried out.
        m->confirmedOrder.optionBits = 0;  // no gate applies
        m->confirmedOrder.orderWord = kBackToStock;
        const Outcome out = Update(*m);
        EXPECT_TRUE(out.aboard);
        EXPECT_FALSE(out.idle) << "35 minutes either way";
        EXPECT_EQ((m->confirmedOrder.orderWord & kBackToStock) == 0, c.returned);
        // Returned missiles leave a stock of strength 0, and the update still reports the unit as
        // aboard.
        EXPECT_EQ(m->strength == 0.0f, c.returned);
        EXPECT_EQ((carrier_->unitFlags & kUnitFullySupplied) == 0, c.returned);
    }
}

TEST_F(CarriedMissileTest, AForeignHexCountsAsOwnWhereTheOwnerUsesGrantedAccess) {
    // The level is 1 and the region is foreign, so ownership is the only thing that can hold the
    // return back.
    HexAtXY(5, 5).ownerSlot = 3;
    HexAtXY(5, 5).spreadLevel = 1;
    regions[1]->confirmedState.accessSets[2].Add(3);  // sea access from region 3
    Unit* m = Aboard();
    m->confirmedOrder.orderWord = kBackToStock;
    Update(*m);
    EXPECT_NE(m->confirmedOrder.orderWord & kBackToStock, 0u) << "access granted but not used";
    // The grant was in place from the start; adding the policy bit is the only change. The refused
    // order still stands, so a second update is enough to carry it out.
    regions[1]->confirmedState.policyFlags |= 0x20;
    Update(*m);
    EXPECT_EQ(m->confirmedOrder.orderWord & kBackToStock, 0u);
}

}  // namespace
}  // namespace vt::test
