// The long-range search of facilities: when it runs, how far it looks, how it values candidates and
// bombarded hexes, what the facility keeps of the result, and the close of the engagement section.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "support/combat_fixture.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/auxiliary/facility_sections.h"
#include "units/auxiliary/gunlaying.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "units/update/target_choice.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt::test {
namespace {

constexpr int kGunClass = 70;      // a facility with direct fire
constexpr int kBatteryClass = 71;  // a facility with area fire

class FacilitySearchTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        SetAtWar(*regions[1], *regions[2]);
        SetAtWar(*regions[1], *regions[3]);
        for (int id : {kGunClass, kBatteryClass}) {
            UnitClass& c = Armed(AddMoverClass(id, 0, 0, 0));
            c.classFlags |= UnitClass::ClassFlag::facility;
            c.reaction = 5;
            // 3 hexes against every category (40 is not widened against army units, 44 otherwise).
            std::fill(std::begin(c.ranges), std::end(c.ranges), 40.0f);
        }
        world().unitClasses[kBatteryClass].classFlags |= UnitClass::ClassFlag::areaFire;
        regions[1]->alertlevel = 1.0f;
    }

    // The facility of region 1, engaging every category, with an attack of 10 against every type.
    Unit* Facility(int classId = kGunClass, int x = 5, int y = 5) {
        Unit* unit = Fighting(1, classId, x, y, 1);
        unit->unitFlags |= kUnitFacility;
        unit->confirmedOrder.targetCategories = 0x0F;
        SetAttack(*unit, 10.0f);
        return unit;
    }
    static void SetAttack(Unit& unit, float attack) {
        CombatContext& context = CurrentCombatContext(unit);
        std::fill(std::begin(context.attack), std::end(context.attack), attack);
        context.assaultAttack = attack;
    }

    // A queued unit whose defence against every attack kind is `defence`.
    Unit* Target(std::uint32_t id, int classId, int x, int y, int owner = 2, float defence = 10.0f) {
        Unit* unit = Fighting(id, classId, x, y, owner);
        Enqueue(*unit);
        SetDefence(*unit, defence);
        return unit;
    }
    static void SetDefence(Unit& unit, float defence) {
        CombatContext& context = CurrentCombatContext(unit);
        std::fill(std::begin(context.defence), std::end(context.defence), defence);
    }

    FacilityUpdateContext ContextOf(Unit& unit) {
        FacilityUpdateContext context;
        context.unit = &unit;
        context.unitClass = UnitClassOf(unit);
        context.owner = world().RegionAtSlot(unit.ownerSlot);
        context.hex = HexAtPacked(world(), unit.PackedPosition());
        for (int q = 0; q < 4; ++q) {
            context.ranges[q] = unit.EffectiveRange(q);
            context.longestRange = std::max(context.longestRange, context.ranges[q]);
        }
        return context;
    }

    // Runs the facility's search (its interval elapsed unless `keepMinutes`); returns the held target.
    Unit* Search(Unit& unit, bool keepMinutes = false) {
        if (!keepMinutes) unit.scanMinutes = 255;
        FacilityUpdateContext context = ContextOf(unit);
        RunFacilityTargetSearch(world(), context);
        return unit.confirmedOrder.missionParameter.get();
    }
    void Forget(Unit& unit) { unit.confirmedOrder.missionParameter = UnitHandle::None(); }

    void SetRanges(int classId, float army, float air, float navy, float submarine) {
        float* r = world().unitClasses[classId].ranges;
        r[0] = army;
        r[1] = air;
        r[2] = navy;
        r[3] = submarine;
    }
    void OwnHex(int x, int y, int owner) { HexAtXY(x, y).ownerSlot = std::uint8_t(owner); }
};

// ---- When the search runs and how far it looks ----

TEST_F(FacilitySearchTest, TheIntervalAndTheCounterAtItsCap) {
    struct Case {
        int reaction;
        float condition;
        float alert;
        bool fired;
        int interval;  // the search runs when the counter is above it, or at 255
    };
    const Case cases[] = {
        {5, 0.8f, 1.0f, false, 24},   // (30 - 10) x 1.2 x 1.0
        {5, 0.8f, 1.0f, true, 120},   // five times as long after firing
        {14, 0.8f, 1.0f, false, 12},  // 2.4 is raised to 12
        {5, 1.5f, 1.5f, false, 12},   // 20 x 0.5 x 0.5 = 5: raised to 12
        {0, 0.0f, 0.0f, true, 600},   // 120 x 5: only the capped counter reaches it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        world().unitClasses[kGunClass].reaction = std::uint8_t(c.reaction);
        regions[1]->alertlevel = c.alert;
        Unit* unit = Facility();
        unit->condition = c.condition;
        if (c.fired) unit->confirmedOrder.orderWord |= 0x8000;
        Target(10, kTankClass, 6, 5);
        const int notYet = std::min(c.interval, 254);
        unit->scanMinutes = std::uint8_t(notYet);
        EXPECT_EQ(Search(*unit, true), nullptr);
        EXPECT_EQ(unit->scanMinutes, notYet) << "not yet due";
        unit->scanMinutes = std::uint8_t(c.interval < 254 ? c.interval + 1 : 255);
        EXPECT_NE(Search(*unit, true), nullptr);
        EXPECT_EQ(unit->scanMinutes, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(FacilitySearchTest, TheGateOnRangeAndTheOptionThatHoldsTheSearchBack) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::norangemult;
    Target(10, kTankClass, 7, 5);  // two hexes away
    Unit* unit = Facility();

    SetRanges(kGunClass, 15.9f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Search(*unit), nullptr);
    EXPECT_EQ(unit->scanMinutes, 255) << "under one hex the search is not considered";

    SetRanges(kGunClass, 16.0f, 0.0f, 0.0f, 0.0f);  // exactly one hex: searched, 2 hexes
    EXPECT_NE(Search(*unit), nullptr);
    EXPECT_EQ(unit->scanMinutes, 0);

    Forget(*unit);
    unit->confirmedOrder.optionBits = 0x800;
    EXPECT_EQ(Search(*unit), nullptr);
    EXPECT_EQ(unit->scanMinutes, 0) << "the counter is reset although no search is made";
}

TEST_F(FacilitySearchTest, ACategoryReachingOneHexIsNotSearched) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::norangemult;
    Unit* unit = Facility();
    Target(10, kTankClass, 6, 5);  // next to it
    SetRanges(kGunClass, 15.9f, 40.0f, 0.0f, 0.0f);  // army 1 hex; the air range opens the search
    EXPECT_EQ(Search(*unit), nullptr);
    EXPECT_EQ(unit->scanMinutes, 0);
    SetRanges(kGunClass, 16.0f, 40.0f, 0.0f, 0.0f);
    EXPECT_NE(Search(*unit), nullptr);
}

TEST_F(FacilitySearchTest, AMissileSearchesItsFlightRangeFromItsCarrier) {
    Unit* carrier = Fighting(5, kShipClass, 10, 5, 1);
    Unit* missile = Facility(kGunClass, 0, 0);
    missile->unitFlags = (missile->unitFlags & ~kUnitFacility) | kUnitMissile;
    missile->carrier = carrier->Handle();
    const float ranges[4] = {40.0f, 0.0f, 40.0f, 400.0f};
    struct Case {
        std::int32_t flightRange;
        std::int32_t reach;
    };
    for (const Case& c : {Case{20, 9}, Case{8, 9}, Case{3, 4}, Case{0, 1}}) {
        missile->stepMinutes = c.flightRange;
        const LongRangeSearch search = LongRangeSearchOf(world(), *missile, *regions[1], ranges);
        EXPECT_EQ(search.reach[0], c.reach) << c.flightRange;
        EXPECT_EQ(search.reach[1], 0) << "no class range, no search";
        EXPECT_EQ(search.reach[2], c.reach);
        EXPECT_EQ(search.reach[3], c.reach);
        EXPECT_EQ(search.origin, HexCoord(10, 5));
    }
    // A missile searches a category that reaches a single hex.
    Unit* enemy = Target(10, kTankClass, 11, 5);
    EXPECT_EQ(FindLongRangeTarget(world(), LongRangeSearchOf(world(), *missile, *regions[1], ranges)), enemy);
}

TEST_F(FacilitySearchTest, HexDistancesAcrossColumnsAndTheSeam) {
    struct Case {
        int fromX, fromY, toX, toY, distance;
    };
    const Case cases[] = {
        {2, 5, 3, 4, 1}, {2, 5, 3, 5, 1}, {2, 5, 3, 6, 2}, {3, 5, 4, 5, 1},
        {3, 5, 4, 6, 1}, {3, 5, 4, 4, 2}, {2, 5, 2, 8, 3}, {2, 5, 6, 5, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexDistanceBetween(world(), HexCoord(c.fromX, c.fromY).Packed(), HexCoord(c.toX, c.toY).Packed()),
                  c.distance)
            << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY;

    Unit* unit = Facility(kGunClass, 1, 5);
    SetRanges(kGunClass, 40.0f, 0.0f, 0.0f, 0.0f);  // 3 hexes
    Unit* enemy = Target(10, kTankClass, 19, 5);
    EXPECT_EQ(Search(*unit), nullptr) << "18 columns apart on a map that does not wrap";
    world().mapHeader.flags |= kMapWrapsEastWest;
    EXPECT_EQ(Search(*unit), enemy) << "two columns across the seam";
    EXPECT_EQ(HexDistanceBetween(world(), HexCoord(1, 5).Packed(), HexCoord(19, 5).Packed()), 2);
}

// ---- Which candidates count ----

TEST_F(FacilitySearchTest, AUnitOfARegionNeitherAtWarNorIntrudingIsNeverFound) {
    regions[1]->confirmedState.atWarSet.Remove(3);
    regions[3]->confirmedState.atWarSet.Remove(1);
    regions[1]->confirmedState.policyFlags |= kPolicyHostileToTrespassers;
    Unit* unit = Facility();
    Target(10, kTankClass, 6, 5, 3);  // next to it, on the facility's region's ground
    EXPECT_EQ(Search(*unit), nullptr);
}

TEST_F(FacilitySearchTest, FacilitiesAndCategoriesOutsideTheMaskAreNotTaken) {
    Unit* unit = Facility();
    Unit* depot = Target(10, kDepotClass, 6, 5, 2, 0.1f);
    depot->unitFlags |= kUnitFacility;
    Unit* ship = Target(11, kShipClass, 6, 5, 2, 1.0f);
    Unit* tank = Target(12, kTankClass, 6, 5, 2, 10.0f);
    EXPECT_EQ(Search(*unit), ship);
    Forget(*unit);
    unit->confirmedOrder.targetCategories = 0x01;  // army only
    EXPECT_EQ(Search(*unit), tank);
}

TEST_F(FacilitySearchTest, ADefenceOfZeroScoresNothing) {
    Unit* unit = Facility();
    Target(10, kTankClass, 6, 5, 2, 0.0f);
    EXPECT_EQ(Search(*unit), nullptr);
    Unit* weak = Target(11, kTankClass, 8, 5, 2, 1000.0f);  // a tiny score still wins over nothing
    EXPECT_EQ(Search(*unit), weak);
}

// ---- Scores and the choice ----

// 12 against a defence of 3 two hexes away scores 12 / 3 / 5 = 0.8, and 1.6 when it is held. A rival
// of region 3 on the facility's own hex (divisor 1) scores 12 over its defence; region 2 is visited
// first, so on equal scores the first candidate keeps its place.
TEST_F(FacilitySearchTest, TheScoreOverTheSquareOfTheDistanceAndTheHeldTargetDoubled) {
    struct Case {
        bool held;
        float rivalDefence;
        bool rivalWins;
    };
    const Case cases[] = {
        {false, 15.1f, false}, {false, 15.0f, false}, {false, 14.9f, true},
        {true, 7.6f, false},   {true, 7.5f, false},   {true, 7.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " " << c.rivalDefence);
        Unit* unit = Facility();
        SetAttack(*unit, 12.0f);
        Unit* far = Target(10, kTankClass, 7, 5, 2, 3.0f);
        Unit* rival = Target(11, kTankClass, 5, 5, 3, c.rivalDefence);
        if (c.held) {
            unit->confirmedOrder.missionParameter = far->Handle();
            unit->confirmedOrder.missionTarget = 0x00020002;
        }
        EXPECT_EQ(Search(*unit), c.rivalWins ? rival : far);
        if (c.held && !c.rivalWins) { EXPECT_EQ(unit->confirmedOrder.missionTarget, 0x00020002u) << "not rewritten"; }
        if (c.rivalWins) { EXPECT_EQ(unit->confirmedOrder.missionTarget, rival->PackedPosition()); }
        TearDown();
        SetUp();
    }
}

TEST_F(FacilitySearchTest, AGroundedAircraftIsAnArmyTargetWithinTheArmyRange) {
    // Army 2 hexes (20 is not widened), air 3 hexes (40 widened to 44).
    SetRanges(kGunClass, 20.0f, 40.0f, 0.0f, 0.0f);
    Unit* unit = Facility();
    CombatContext& own = CurrentCombatContext(*unit);
    own.attack[0] = 10.0f;  // against type 0
    own.attack[4] = 1.0f;   // against the fighter's own type
    Unit* grounded = Target(10, kFighterClass, 8, 5, 2, 1.0f);  // 3 hexes away
    Unit* tank = Target(11, kTankClass, 7, 5, 2, 1.0f);          // 10 / 5 = 2
    EXPECT_EQ(Search(*unit), tank) << "beyond the army range the aircraft on the ground is not taken";

    grounded->confirmedOrder.orderWord |= 0x8000;  // in the air: its own type, anywhere in the air range
    SetDefence(*tank, 1000.0f);
    Forget(*unit);
    EXPECT_EQ(Search(*unit), grounded);

    grounded->confirmedOrder.orderWord &= ~0x8000u;
    grounded->unitFlags3 &= ~kUnitCombatContextValid;
    grounded->x = 7;  // two hexes away: scored against type 0, 10 / 1 / 5 = 2
    SetQueueEntryHex(world(), *grounded, 7, grounded->y);
    SetDefence(*grounded, 1.0f);
    Forget(*unit);
    EXPECT_EQ(Search(*unit), grounded);
}

TEST_F(FacilitySearchTest, AnIntrudersUnitIsFoundOnlyWhereItIsHostile) {
    regions[1]->confirmedState.atWarSet.Remove(3);
    regions[3]->confirmedState.atWarSet.Remove(1);
    regions[1]->unitEntrySetYesterday.Add(3);
    Unit* unit = Facility();
    Unit* intruder = Target(10, kTankClass, 6, 5, 3);  // on the facility's region's ground
    EXPECT_EQ(Search(*unit), nullptr) << "a neutral's unit where the region does not turn trespassers away";
    regions[1]->confirmedState.policyFlags |= kPolicyHostileToTrespassers;
    EXPECT_EQ(Search(*unit), intruder);
    SetAllied(*regions[1], *regions[3]);
    Forget(*unit);
    EXPECT_EQ(Search(*unit), nullptr) << "an ally's unit never, even recorded as an intruder";
}

// ---- Bombarded hexes ----

// The battery fires on whole hexes of region 2. Units not in a queue stand on the hex only.
TEST_F(FacilitySearchTest, AHexCountsItsCategoryAloneAndTiesGoToTheLowerId) {
    Unit* unit = Facility(kBatteryClass);
    OwnHex(7, 5, 2);
    Target(12, kTankClass, 7, 5);
    Unit* lower = Target(11, kTankClass, 7, 5);
    Unit* depot = Fighting(9, kDepotClass, 7, 5, 2);
    depot->unitFlags |= kUnitFacility;
    SetDefence(*depot, 0.01f);
    Unit* ship = Fighting(8, kShipClass, 7, 5, 2);  // another category, not in a queue
    SetDefence(*ship, 0.01f);
    EXPECT_EQ(Search(*unit), lower);
}

TEST_F(FacilitySearchTest, AHarmlessUnitStandsForTheHexOnlyWhenNoOtherScored) {
    Unit* unit = Facility(kBatteryClass);
    OwnHex(7, 5, 2);
    Unit* threat = Target(10, kTankClass, 7, 5, 2, 10.0f);  // 1
    Unit* harmless = Target(11, kTankClass, 7, 5, 2, 1.0f);  // 10, but out of supplies
    harmless->supply = 0.0f;
    EXPECT_EQ(Search(*unit), threat);
    SetDefence(*threat, 0.0f);
    Forget(*unit);
    EXPECT_EQ(Search(*unit), harmless);
}

// Hex A two hexes away holds a (score 1) and b (2/3): 1.67 / 5 = 0.33. Hex B next door holds c
// (0.7): 0.7 / 2 = 0.35. Holding a lifts hex A to 2.67 / 5, holding b to 2.33 / 5 and b beats a there.
TEST_F(FacilitySearchTest, TheHeldTargetCountsDoubleInTheSumAndOnItsHex) {
    struct Case {
        int held;  // 0 none, 1 a, 2 b
        int chosen;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.held);
        Unit* unit = Facility(kBatteryClass);
        OwnHex(7, 5, 2);
        OwnHex(6, 5, 2);
        Unit* a = Target(10, kTankClass, 7, 5, 2, 10.0f);
        Unit* b = Target(11, kTankClass, 7, 5, 2, 15.0f);
        Unit* cc = Target(12, kTankClass, 6, 5, 2, 10.0f / 0.7f);
        Unit* units[] = {nullptr, a, b, cc};
        if (c.held) unit->confirmedOrder.missionParameter = units[c.held]->Handle();
        EXPECT_EQ(Search(*unit), units[c.chosen]);
        TearDown();
        SetUp();
    }
}

// ---- What the facility keeps ----

TEST_F(FacilitySearchTest, ASearchFindingNothingDropsAnEarlierTargetUnlessItWasOrdered) {
    Unit* unit = Facility();
    Unit* gone = Fighting(20, kTankClass, 15, 5, 2);  // out of reach
    unit->confirmedOrder.missionParameter = gone->Handle();
    unit->confirmedOrder.missionTarget = gone->PackedPosition();
    unit->pendingOrder.missionParameter = gone->Handle();

    unit->confirmedOrder.orderWord = 0x200;  // given by an order
    EXPECT_EQ(Search(*unit), gone);
    EXPECT_EQ(unit->confirmedOrder.missionTarget, gone->PackedPosition());

    unit->confirmedOrder.orderWord = 0x20000 | 0x1;  // bit 17 is an ordered-target bit as well
    EXPECT_EQ(Search(*unit), gone);

    unit->confirmedOrder.orderWord = 0x1;
    unit->engagedHex = gone->PackedPosition();
    unit->linkedUnit = gone->Handle();
    unit->unitFlags |= kUnitAirEngaged | kUnitDogfighting;
    EXPECT_EQ(Search(*unit), nullptr);
    EXPECT_EQ(unit->confirmedOrder.missionTarget, 0u);
    EXPECT_EQ(unit->engagedHex, 0u);
    EXPECT_TRUE(unit->linkedUnit.IsNone());
    EXPECT_FALSE(unit->unitFlags & (kUnitAirEngaged | kUnitDogfighting));
    EXPECT_EQ(unit->pendingOrder.missionParameter, UnitHandle::None()) << "the copies are brought together";

    // Without a held target, a mission target hex left over is cleared all the same.
    unit->confirmedOrder.missionTarget = 0x00040004;
    unit->engagedHex = 0x00040004;
    Search(*unit);
    EXPECT_EQ(unit->confirmedOrder.missionTarget, 0u);
    EXPECT_EQ(unit->engagedHex, 0u);

    // Nothing held and nothing to clear: the engagement is left alone.
    unit->engagedHex = 0x00050005;
    Search(*unit);
    EXPECT_EQ(unit->engagedHex, 0x00050005u);
}

// ---- The close of the engagement section ----

TEST_F(FacilitySearchTest, TheSectionsEndClearsTheIdleFlagOfAFacilityThatFiredOrHolds) {
    struct Case {
        bool fired;
        bool holds;
        bool idleAfter;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        Unit* unit = Facility();
        Unit* enemy = Fighting(10, kTankClass, 8, 5, 2);
        unit->unitFlags |= kUnitUpdatedThisMinute;
        if (c.fired) unit->confirmedOrder.orderWord |= 0x8000;
        if (c.holds) unit->confirmedOrder.missionParameter = enemy->Handle();
        FacilityUpdateContext context = ContextOf(*unit);
        FinishFacilityEngagement(world(), context);
        EXPECT_EQ((unit->unitFlags & kUnitUpdatedThisMinute) != 0, c.idleAfter) << c.fired << c.holds;
        TearDown();
        SetUp();
    }
}

TEST_F(FacilitySearchTest, DisorderRecoversAndTheCombatValuesFollow) {
    Unit* unit = Facility();
    unit->quality = 0.5f;
    unit->equipment = 0.5f;
    unit->readiness = 0.5f;  // the three factors sum to 1.5: a hundredth per section
    unit->damage = 0.5f;
    ComputeCombatValues(*unit);
    CurrentCombatContext(*unit);
    unit->unitFlags |= kUnitUpdatedThisMinute;
    FacilityUpdateContext context = ContextOf(*unit);
    FinishFacilityEngagement(world(), context);
    EXPECT_NEAR(unit->damage, 0.49f, 1e-6f);
    const float base = unit->combatValue;
    ComputeCombatValues(*unit);  // the one formula gives the same figures
    EXPECT_EQ(unit->combatValue, base);
    EXPECT_FLOAT_EQ(unit->combatValueNow, base * (1.01f - 0.49f));
    EXPECT_FALSE(unit->unitFlags & kUnitUpdatedThisMinute);

    // Recovery stops at 0, and then the undamaged value holds.
    unit->damage = 0.004f;
    RecoverFacilityDisorder(*unit);
    EXPECT_EQ(unit->damage, 0.0f);
    EXPECT_EQ(unit->combatValueNow, unit->combatValue);

    // Without disorder nothing changes: the values, the valid context and the idle flag.
    CurrentCombatContext(*unit);
    unit->combatValueNow = 1.25f;  // whatever they were
    unit->unitFlags |= kUnitUpdatedThisMinute;
    RecoverFacilityDisorder(*unit);
    EXPECT_EQ(unit->combatValueNow, 1.25f);
    EXPECT_TRUE(unit->unitFlags3 & kUnitCombatContextValid);
    EXPECT_TRUE(unit->unitFlags & kUnitUpdatedThisMinute);
}

}  // namespace
}  // namespace vt::test
