// A unit acting on its own on the small coast: the weak threshold by the retreat option, the
// defection to the enemy it fights, the supply events by difficulty, air units and automatic
// missions, units that never act on their own, the home-port gathering and the idleness clock
// (warned, then disbanded; never a human-led unit; never before the idle time has passed).
#include <gtest/gtest.h>

#include <vector>

#include "support/area_news.h"
#include "support/coast_map.h"
#include "support/minute_update_context.h"
#include "units/hex_path_finder.h"
#include "units/region_event.h"
#include "units/unit_queue.h"
#include "units/unit_activity.h"
#include "units/update/minute_update.h"
#include "world/game_setup.h"
#include "world/simulation.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;

constexpr std::uint32_t kInfantry = 40;  // a land class that acts on its own (movement class 1)
constexpr std::uint32_t kFighter = 41;
constexpr std::uint32_t kTransport = 42;
constexpr std::uint32_t kPort = 43;

constexpr std::uint32_t kGoHomeFlags = 0x800001;
constexpr std::uint32_t kIdleWarned = 0x8000;
constexpr std::uint32_t kNoInitiative = 0x40000000;
constexpr int kDay = 1440;

class InitiativeTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        W().simulation.localSlot = 1;
        UnitClass& inf = ClassAt(kInfantry);
        inf.group = 1;
        inf.attackValues[0] = 1;
        inf.missileFuel = 10.0f;
        inf.speed = 10;
        inf.materialB = 1.0f;  // weight per strength point
        UnitClass& fighter = ClassAt(kFighter);
        fighter.category = 1;
        fighter.group = 12;
        fighter.attackValues[0] = 1;
        UnitClass& ship = ClassAt(kTransport);
        ship.category = 2;
        ship.group = 10;
        ship.liftCapacity = 150.0f;
        ship.attackValues[0] = 1;  // fit, so not sent home as an empty transport
        ClassAt(kPort).classFlags2 = UnitClass::ClassFlag2::navalBase | UnitClass::ClassFlag2::base;
    }

    Unit* Soldier(int x = 4, int y = 4, int owner = 1) {
        Unit* u = Make(x, y, kInfantry, 0, owner);
        u->targetSize = 1.0f;
        u->fuel = 10.0f;
        u->supply = 1.0f;
        return u;
    }

    // One run of the phase with an initiative score above 50 (`score` false: 0) on a hex of
    // supply level 4.
    MinuteUpdateContext Run(Unit& u, bool score = true, int supplyLevel = 4) {
        MinuteUpdateContext c = test::PhaseContext(W(), u);
        c.withdrawSetting = score ? 60 : 0;
        c.supplyLevel = supplyLevel;
        RunInitiative(c);
        return c;
    }

    std::vector<RegionEvent> Events(int slot) {
        std::vector<RegionEvent> out;
        RegionEvent* chain = W().TakeRegionEvents(slot);
        for (RegionEvent* e = chain; e; e = e->next.get()) out.push_back(*e);
        W().RecycleRegionEvents(chain);
        return out;
    }

    // Day 91 of a game that started at minute 0, unless a test sets its own clock.
    void Clock(std::uint32_t minute) {
        W().simulation.minute = minute;
        W().simulation.daysElapsed = std::int32_t(minute / kDay);
    }
};

TEST_F(InitiativeTest, RetreatOptionSetsTheWeakThreshold) {
    struct Case {
        std::uint32_t option8;
        float strength;
        bool weak;
    };
    for (const Case& k : {Case{3, 0.19f, true}, Case{3, 0.21f, false}, Case{0, 0.79f, true}, Case{0, 0.81f, false}}) {
        SetUp();
        Unit* u = Soldier();
        u->strength = k.strength;
        u->confirmedOrder.SetOption(8, k.option8);
        Run(*u);
        SCOPED_TRACE(k.strength);
        EXPECT_EQ((u->unitFlags & kGoHomeFlags) == kGoHomeFlags, k.weak);
        EXPECT_EQ((u->confirmedOrder.orderWord & 0x2000006) == 0x2000006, k.weak);
    }
}

TEST_F(InitiativeTest, DemoralisedUnitGoesOverToTheEnemyItFights) {
    NewsLineRecorder news;
    ScopedNewsServices scoped(news);
    RegionOf(1).civapproval = 0.0f;
    RegionOf(1).milapproval = 0.0f;
    Unit* u = Soldier();
    u->readiness = 0.5f;
    u->quality = 0.5f;
    u->confirmedOrder.orderWord = 0x8000;
    u->confirmedOrder.optionBits = kNoInitiative;
    Unit* enemy = Soldier(5, 4, 2);
    u->linkedUnit = enemy->Handle();

    // Still enough approval at home: nothing happens.
    RegionOf(1).milapproval = 0.2f;
    Run(*u);
    EXPECT_EQ(u->ownerSlot, 1);

    RegionOf(1).milapproval = 0.0f;
    const MinuteUpdateContext c = Run(*u);
    ASSERT_EQ(u->ownerSlot, 2);
    EXPECT_EQ(c.owner, &RegionOf(2));
    // News 486 to every live region: the region left, the unit, the region joined.
    ASSERT_EQ(news.lines.size(), 3u);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(news.lines[r - 1], (NewsLine{r, 1, 486, 1, u->unitId, 2, 0}));
    EXPECT_EQ(u->confirmedOrder.optionBits & kNoInitiative, 0u);
    EXPECT_EQ(u->confirmedOrder.orderWord & 0x2000006, 0x2000006u);
    EXPECT_EQ(u->supply, 0.0f);
    EXPECT_EQ(W().unitActivity.unitsDefected, 1);
}

TEST_F(InitiativeTest, LandUnitShortOfSuppliesPostsTheNeighboursOnlyFromDifficultyTwo) {
    for (int difficulty : {0, 2}) {
        SetUp();
        W().gameSetup.effectiveDifficulty[0] = std::uint8_t(difficulty);
        Unit* u = Soldier();
        ClassAt(kInfantry).supplyPerStrength = 2.0f;  // one attack needs more than it holds
        Run(*u, true, 2);
        int supplyHex = 0, supplies = 0;
        for (const RegionEvent& e : Events(1)) {
            supplyHex += e.kind == 2;
            supplies += e.kind == 3;
        }
        EXPECT_EQ(supplyHex, difficulty < 2 ? 1 : 7);
        EXPECT_EQ(supplies, 1);
        EXPECT_TRUE(u->unitFlags2 & 0x8);
        // The request stands until the resupply clears it.
        Run(*u, true, 2);
        EXPECT_TRUE(Events(1).empty());
    }
}

TEST_F(InitiativeTest, LandUnitWithdrawingHomeKeepsItsWithdrawalAtLaterCountdowns) {
    // Short of supplies on ground of supply level 0, a land unit withdraws, and the return request
    // of its next minute sends it to its depot on its return path. At the long countdowns of the
    // next hours (one every 18 minutes) it keeps that withdrawal rather than being stopped and
    // sent along the same way again, a search each time.
    constexpr std::uint32_t kDepot = 44;
    UnitClass& depot = ClassAt(kDepot);
    depot.classFlags2 = UnitClass::ClassFlag2::base;
    depot.facilityRole = UnitClass::kRoleMilitaryBase;
    W().terrainTypes[kLand].classValues[1] = 10;  // the soldiers' movement class crosses the land
    W().QueueUnit(UnitQueueSet::kActive, 1, kFacilityQueue, *Make(1, 1, kDepot, 0, 1, 1.0f, kUnitFacility));
    Unit* u = Soldier(8, 6);
    ClassAt(kInfantry).supplyPerStrength = 2.0f;
    u->confirmedOrder.homeHex = Packed(1, 1);
    const std::uint64_t before = TheRouteWorkCounts().searches;
    std::uint64_t afterFirst = 0;
    for (int countdown = 0; countdown < 12; ++countdown) {
        Run(*u, true, 0);
        // A new return request (bit 0x2) only at the first countdown.
        EXPECT_EQ((u->confirmedOrder.orderWord & 0x2) != 0, countdown == 0) << countdown;
        u->hexStepMinutes = 10;  // as the frame prices the unit's own hex
        MinuteUpdateContext c = test::PhaseContext(W(), *u);
        RunEarlyChecks(c);
        if (countdown == 0) afterFirst = TheRouteWorkCounts().searches;
        SCOPED_TRACE(countdown);
        ASSERT_EQ(u->confirmedOrder.destination.Packed(), Packed(1, 1));
        ASSERT_TRUE(u->confirmedOrder.missionFlags & 0x400000);
    }
    EXPECT_EQ(TheRouteWorkCounts().searches - before, afterFirst - before);
}

TEST_F(InitiativeTest, CutOffLandUnitSearchesForABaseOnceADay) {
    // Short of supplies on ground of supply level 0, a land unit withdraws, but its depot lies
    // beyond ground it can cross: the search finds no base. Through the rest of the day it holds
    // where it stands (no new request, no search at the long countdowns); a day after its
    // withdrawal it asks again, and once the way is open it heads for the depot.
    constexpr std::uint32_t kDepot = 44;
    UnitClass& depot = ClassAt(kDepot);
    depot.classFlags2 = UnitClass::ClassFlag2::base;
    depot.facilityRole = UnitClass::kRoleMilitaryBase;
    W().QueueUnit(UnitQueueSet::kActive, 1, kFacilityQueue, *Make(1, 1, kDepot, 0, 1, 1.0f, kUnitFacility));
    Unit* u = Soldier(8, 6);
    ClassAt(kInfantry).supplyPerStrength = 2.0f;
    const std::uint32_t start = 10 * kDay + 7;
    const std::uint64_t before = TheRouteWorkCounts().floods;
    std::vector<std::uint32_t> floodMinutes;
    for (std::uint32_t minute = start; minute < start + kDay + 100; minute += 18) {
        Clock(minute);
        // The soldiers' movement class may cross the land only from the second day on.
        if (minute >= start + kDay) W().terrainTypes[kLand].classValues[1] = 10;
        const std::uint64_t floods = TheRouteWorkCounts().floods;
        Run(*u, true, 0);
        u->hexStepMinutes = 10;  // as the frame prices the unit's own hex
        MinuteUpdateContext c = test::PhaseContext(W(), *u);
        RunEarlyChecks(c);
        if (TheRouteWorkCounts().floods != floods) floodMinutes.push_back(minute - start);
        if (minute < start + kDay) {
            SCOPED_TRACE(minute - start);
            ASSERT_EQ(u->confirmedOrder.destination.Packed(), 0u);
            ASSERT_TRUE(u->confirmedOrder.missionFlags & kMissionWithdrawal);
            ASSERT_TRUE(u->unitFlags2 & kUnitNoBaseFound);
        }
    }
    // The first withdrawal's search, and the one a day later (the first countdown at or past it).
    EXPECT_EQ(floodMinutes, (std::vector<std::uint32_t>{0, 1440}));
    EXPECT_EQ(TheRouteWorkCounts().floods - before, 2u);
    EXPECT_EQ(u->confirmedOrder.homeHex, Packed(1, 1));
    EXPECT_EQ(u->confirmedOrder.destination.Packed(), Packed(1, 1));
}

TEST_F(InitiativeTest, NoInitiativeOptionStillPostsTheSupplyRequest) {
    Unit* u = Soldier();
    u->strength = 0.1f;  // weak
    u->fuel = 0.0f;
    u->confirmedOrder.optionBits = kNoInitiative;
    Run(*u, true, 1);
    EXPECT_FALSE(u->unitFlags & kGoHomeFlags);
    const std::vector<RegionEvent> events = Events(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 3);
    EXPECT_EQ(events[0].hex, Packed(4, 4));
}

TEST_F(InitiativeTest, AirUnitsNeverSeekAMissionTargetHere) {
    // An idle, fit fighter with the initiative option set: no order comes of it.
    Unit* f = Make(4, 4, kFighter, 1);
    f->targetSize = 1.0f;
    f->confirmedOrder.SetOption(3, 1);
    Run(*f);
    EXPECT_EQ(f->confirmedOrder.destination.Packed(), 0u);
    EXPECT_EQ(W().unitActivity.automaticMoves, 0);
    EXPECT_FALSE(f->unitFlags & kGoHomeFlags);
}

TEST_F(InitiativeTest, TransportGathersArmyUnitsAtTheHomePortWithinItsHold) {
    RegionOf(1).confirmedState.policyFlags |= 0x4000;
    Make(9, 4, kPort, 0, 1, 1.0f, kUnitFacility);
    RegionOf(1).confirmedState.homeBases[2] = Packed(9, 4);
    Unit* ship = Make(10, 4, kTransport, 2);
    ship->targetSize = 1.0f;
    ship->confirmedOrder.SetOption(3, 1);
    ship->fuel = 100.0f;
    ClassAt(kTransport).missileFuel = 10.0f;
    ClassAt(kInfantry).classFlags |= Flag::coastalMovement;  // boards from the beach
    Unit* first = Soldier(9, 4);
    first->strength = 100.0f;
    Unit* second = Soldier(9, 4);
    second->strength = 100.0f;  // the hold of 150 takes one of the two
    first->confirmedOrder.missionWord = 0;
    Run(*ship);
    EXPECT_EQ(first->carrier, ship->Handle());
    EXPECT_TRUE(second->carrier.IsNone());
}

TEST_F(InitiativeTest, RegionWithoutNavalHomeBaseLosesItsGatheringPolicy) {
    RegionOf(1).confirmedState.policyFlags |= 0x4000;
    Unit* ship = Make(12, 4, kTransport, 2);
    ship->targetSize = 1.0f;
    ship->confirmedOrder.SetOption(3, 1);
    Run(*ship);
    EXPECT_FALSE(RegionOf(1).confirmedState.policyFlags & 0x4000);
}

TEST_F(InitiativeTest, IdleComputerUnitIsWarnedThenDisbandedAPeriodLater) {
    RegionOf(1).confirmedState.defcon = 5;
    Unit* u = Soldier();
    ClassAt(kInfantry).group = 0;  // never acts on its own: only the idleness clock runs
    const std::uint32_t start = 100 * kDay;
    u->orderMinute = start;

    Clock(start + 144000);
    Run(*u, false);
    EXPECT_FALSE(u->unitFlags2 & kIdleWarned);

    Clock(start + 144001);
    Run(*u, false);
    EXPECT_TRUE(u->unitFlags2 & kIdleWarned);
    EXPECT_EQ(u->confirmedOrder.orderWord & 0x6, 0x6u);
    EXPECT_EQ(u->orderMinute, start + 144001);

    Clock(start + 144001 + 144000);
    EXPECT_FALSE(Run(*u, false).updateEnded);
    Clock(start + 144001 + 144001);
    EXPECT_TRUE(Run(*u, false).updateEnded);
    EXPECT_TRUE(IsDestroyed(*u));
    EXPECT_EQ(W().unitActivity.unitsDisbandedIdle, 1);
}

TEST_F(InitiativeTest, IdlenessNeverDisbandsHumanUnitsNorWarnsBeforeTheIdleTimeHasPassed) {
    struct Case {
        const char* what;
        bool human;
        std::uint32_t orderMinute;
        std::uint32_t now;
    };
    const Case cases[] = {
        // A game started at minute 0: day 91 is past the gate, but only 131,040 minutes have
        // passed, fewer than the 144,000 of the idle time.
        {"new game", false, 0, 91 * kDay},
        // A last order stamped ahead of the clock is no idleness.
        {"clock behind", false, 200 * kDay, 150 * kDay},
        {"human", true, 0, 400 * kDay},
    };
    for (const Case& k : cases) {
        SetUp();
        RegionOf(1).confirmedState.defcon = 5;
        RegionOf(1).regionType = k.human ? kRegionHuman : kRegionComputer;
        ClassAt(kInfantry).group = 0;
        Unit* u = Soldier();
        u->orderMinute = k.orderMinute;
        u->unitFlags2 |= kIdleWarned;  // a second period would disband it
        Clock(k.now);
        Run(*u, false);
        EXPECT_FALSE(IsDestroyed(*u)) << k.what;
        EXPECT_EQ(u->confirmedOrder.orderWord & 0x6, 0u) << k.what;
    }
}

}  // namespace
}  // namespace vt
