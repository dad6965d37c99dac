// The mission step of a unit under way: pursuit of its target unit, arrival at its destination,
// missile impacts, landing at home and the stack check.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "regions/news_services.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/simulation_services.h"
#include "support/combat_fixture.h"
#include "support/minute_update_context.h"
#include "units/combat_value.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"
#include "world/game_setup.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt::test {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// SetUp adds both classes to the fixture's table under these ids, and the tests then change their
// fields in place.
constexpr int kMissileClass = 70;
constexpr int kAirBaseClass = 71;
// Bits of UnitOrder::orderWord. All three lie within 0xFF0000, the part that must be zero once a
// mission has been ended; a move that merely finishes loses only the under-way bit and keeps
// kNewMove.
constexpr std::uint32_t kMoveUnderWay = 0x800000;
constexpr std::uint32_t kAttackParameter = 0x20000;
constexpr std::uint32_t kNewMove = 0x40000;

// One posted item, cut down to what the tests compare. For a post to everyone, recipientSlot holds
// the slot of the region the news is about, since there is no single recipient.
struct NewsRecord {
    std::uint8_t recipientSlot;
    std::uint32_t templateId;
    bool toAll;
};

// Stands in for the news service while a ScopedNewsServices holds it, and keeps the posts in order
// so that a test can search them after the step.
class RecordingNews : public NewsServices {
public:
    void PostNews(Region& recipient, std::uint8_t, std::uint32_t templateId, const char*, std::uint32_t, std::uint32_t,
                  std::uint32_t, std::uint32_t, std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
        posted.push_back({recipient.slotIndex, templateId, false});
    }
    void PostNewsToAll(Region& subject, std::uint32_t, std::uint32_t allied, std::uint32_t, std::uint32_t,
                       std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                       std::uint32_t) override {
        // A post to everyone carries several numbers; only the one passed as allied is kept, so a
        // search with toAll set compares that one alone.
        posted.push_back({subject.slotIndex, allied, true});
    }
    // True when at least one post matches on all three fields. Duplicates are not counted, so a
    // match does not prove that the news was posted only once.
    bool Has(std::uint8_t slot, std::uint32_t templateId, bool toAll) const {
        for (const NewsRecord& r : posted)
            if (r.recipientSlot == slot && r.templateId == templateId && r.toAll == toAll) return true;
        return false;
    }
    std::vector<NewsRecord> posted;
};

// Records the military sounds asked for during a step, so that a test can tell a shown impact from
// a silent one by the number of entries.
class RecordingSounds : public SimulationServices {
public:
    void PlayMilitarySound(std::int32_t sound, std::int32_t, std::int32_t, std::uint32_t) override {
        sounds.push_back(sound);
    }
    std::vector<std::int32_t> sounds;
};

// Holds the classes and helpers shared by the mission tests. Region 1 owns the units that act,
// region 2 is the enemy, and each test places its units in rows or columns of their own so that
// cases in one world do not meet.
class MissionStepTest : public CombatFixture {
protected:
    void SetUp() override {
        // The base set-up must come first: the regions, terrain and class table changed below are
        // its work.
        CombatFixture::SetUp();
        SetAtWar(*regions[1], *regions[2]);
        // Fixed-wing aircraft and helicopters fly over land in 2 minutes a hex.
        world().terrainTypes[kCombatLand].classValues[12] = 2;
        world().terrainTypes[kCombatLand].classValues[kHoveringGroup] = 2;
        UnitClass& missile = Armed(AddMoverClass(kMissileClass, 1, 12, 5));
        missile.classFlags |= F::missile;
        // The tests count the sounds played and do not compare this number.
        missile.soundNumbers[1] = 42;
        UnitClass& base = AddFacilityClass(kAirBaseClass);
        base.classFlags |= F::airBaseOrCarrier;
        base.classFlags2 |= F2::base;
        // More than the 18 landed aircraft in the largest case of the stack check, so the base
        // there is crowded without being full.
        base.aircraftCapacity = 20;
        world().simulation.unitClassCount = kUnitClassCount;
    }
    // Builds the context that the mission step receives. The supply level is set by hand because
    // the step is called here on its own, outside a whole minute update.
    MinuteUpdateContext Context(Unit& u) {
        MinuteUpdateContext c = PhaseContext(world(), u);
        c.supplyLevel = 1;
        return c;
    }
    // Runs the mission step once. The context is new on each call, so whatever carries over from
    // one step to the next must be stored in the unit or the world.
    void Step(Unit& u) {
        MinuteUpdateContext c = Context(u);
        RunMissionStep(c);
    }
    // Places a missile of region 1, strength 1, that is already at the end of its flight: its
    // destination is the hex it stands in. The first Step therefore brings the impact, with no
    // flight before it. A test that wants a flight gives it a new order afterwards.
    Unit* Missile(std::uint32_t id, int x, int y) {
        Unit* m = Fighting(id, kMissileClass, x, y, 1, 1.0f);
        m->unitFlags |= kUnitMissile;
        m->confirmedOrder.orderWord = kNewMove | kMoveUnderWay;
        m->confirmedOrder.destination = HexCoord(std::uint16_t(x), std::uint16_t(y));
        return m;
    }
};

TEST_F(MissionStepTest, PursuitFollowsAVisibleTargetAndNotesContact) {
    // Under this rule sight matters: a target that nobody has spotted must not draw the attacker
    // after it.
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    struct Case {
        bool visible;
        int targetX;  // where the target stands now; it was ordered at x = 8
        bool reroutes;
        bool contact;
    };
    int y = 1;
    // All three orders lead to column 8. A seen target now at 10 moves the destination to 10; the
    // same target unseen leaves it at 8; a target in the attacker's own column 3 gives destination
    // 3 and also sets the contact bit 0x40.
    for (const Case& c : {Case{true, 10, true, false}, Case{false, 10, false, false}, Case{true, 3, false, true}}) {
        Unit* attacker = Fighting(std::uint32_t(10 + y), kTankClass, 3, y, 1);
        Unit* target = Fighting(std::uint32_t(20 + y), kTankClass, c.targetX, y, 2);
        // Emptying the set of spotters is what makes this target unseen; the other cases keep what
        // Fighting gave them.
        if (!c.visible) target->spottedBy.Clear();
        // The order names the old position, not the target's present hex, so a destination other
        // than 8 can only come from the step itself.
        attacker->SetMoveOrder(HexCoord(8, std::uint16_t(y)).Packed(), false, true, nullptr);
        UnitOrder& o = attacker->confirmedOrder;
        o.orderFlags = 0;  // no move hold pending
        // This bit goes together with the handle on the next line: it marks the mission parameter
        // as the unit to attack.
        o.orderWord |= kAttackParameter;
        o.missionParameter = target->Handle();
        Step(*attacker);
        const int goal = c.reroutes ? c.targetX : 8;
        EXPECT_EQ(o.destination, HexCoord(std::uint16_t(goal), std::uint16_t(y))) << "row " << y;
        EXPECT_EQ((o.orderFlags & 0x40) != 0, c.contact) << "row " << y;
        y += 2;
    }
}

TEST_F(MissionStepTest, DeadTargetEndsTheMission) {
    Unit* attacker = Fighting(1, kTankClass, 3, 3, 1);
    Unit* target = Fighting(2, kTankClass, 6, 3, 2);
    attacker->SetMoveOrder(target->PackedPosition(), false, true, nullptr);
    attacker->confirmedOrder.orderWord |= kAttackParameter;
    attacker->confirmedOrder.missionParameter = target->Handle();
    // The target dies only after the order has been given, so the step meets an attack that was
    // valid at the start and now points at a destroyed unit.
    target->unitFlags |= kUnitDestroyed;
    Step(*attacker);
    // The mask covers the under-way, new-move and attack bits together, so the whole mission has
    // to go, not just the movement.
    EXPECT_EQ(attacker->confirmedOrder.orderWord & 0xFF0000, 0u);
    EXPECT_TRUE(attacker->confirmedOrder.missionParameter.IsNone());
}

TEST_F(MissionStepTest, ArrivalNeedsTheMarkerWithinThreePixelsOfTheCentre) {
    struct Case {
        float offset;
        bool arrived;
    };
    int y = 1;
    // The limit itself is outside: 3.0 on either side has not arrived, 2.9 has. The negative case
    // shows that the distance counts and not the sign.
    for (const Case& c : {Case{3.0f, false}, Case{-3.0f, false}, Case{2.9f, true}}) {
        Unit* u = Fighting(std::uint32_t(y), kTankClass, 4, y, 1);
        u->confirmedOrder.orderWord = kNewMove | kMoveUnderWay;
        // The unit is already in its destination hex, so the marker's offset alone decides whether
        // it has arrived.
        u->confirmedOrder.destination = HexCoord(4, std::uint16_t(y));
        u->markerOffset[0] = c.offset;
        u->markerOffset[1] = c.offset;
        u->moveRate = 1.0f;
        Step(*u);
        const UnitOrder& o = u->confirmedOrder;
        if (c.arrived) {
            EXPECT_EQ(o.orderWord & kMoveUnderWay, 0u);
            EXPECT_EQ(o.destination, HexCoord());
        } else {
            // Still gliding toward the centre of its own hex.
            EXPECT_TRUE(o.orderWord & kMoveUnderWay) << c.offset;
            // No neighbouring hex is being entered, so there is no direction to face although the
            // move goes on.
            EXPECT_EQ(u->facingDirection, kNoFacingDirection);
            EXPECT_EQ(o.destination, HexCoord(4, std::uint16_t(y)));
            // A negative product means that the velocity points against the offset: at +3 the
            // marker must move in the negative direction, at -3 in the positive one.
            EXPECT_LT(u->markerVelocity[0] * c.offset, 0.0f);
        }
        y += 2;
    }
}

TEST_F(MissionStepTest, PatrolRouteTurnsBackAtItsEndAndAPlainRouteEnds) {
    for (const bool patrol : {true, false}) {
        const int y = patrol ? 3 : 7;
        const std::uint32_t from = HexCoord(2, std::uint16_t(y)).Packed();
        const std::uint32_t to = HexCoord(6, std::uint16_t(y)).Packed();
        Unit* u = Fighting(std::uint32_t(y), kTankClass, 6, y, 1);
        u->moveRate = 1.0f;
        // The route uses two waypoints; the rest of the fixed-size array is filled with zeros.
        const std::uint32_t waypoints[kMovePathWaypoints] = {from, to, 0, 0, 0, 0, 0};
        u->paths[0] = NewMovePath(to, waypoints);
        MovePath* route = MovePathOf(u->paths[0]);
        // Index 1 is the second and last waypoint, and the unit stands on it, so the route has
        // been travelled to its end when the step begins.
        route->waypointIndex = 1;
        route->position = to;
        if (patrol) route->pathFlags |= MovePath::kPatrol;
        UnitOrder& o = u->confirmedOrder;
        // A patrol is marked in two places, on the path and in the order word, and the test sets
        // both.
        o.orderWord = kNewMove | kMoveUnderWay | (patrol ? 0x100000u : 0u);
        o.destination = HexCoord::FromPacked(to);
        Step(*u);
        if (patrol) {
            // Back toward the start: the next step west is under way (not a request for transport,
            // though the stretch back ends far from the route's far end).
            EXPECT_EQ(o.destination.Packed(), from);
            EXPECT_TRUE(route->pathFlags & MovePath::kReturning);
            EXPECT_LT(u->facingDirection, kNoFacingDirection);
            EXPECT_TRUE(o.orderWord & kMoveUnderWay);
            EXPECT_EQ(o.orderWord & 0x8, 0u);
        } else {
            // A plain route is closed on the path as well as in the order: no move left, an empty
            // destination and the under-way bit gone.
            EXPECT_TRUE(route->pathFlags & MovePath::kNoMoveLeft);
            EXPECT_EQ(o.destination, HexCoord());
            EXPECT_EQ(o.orderWord & kMoveUnderWay, 0u);
        }
    }
}

TEST_F(MissionStepTest, RotaryWingWithNowhereToGoCircles) {
    world().unitClasses[kHelicopterClass].speed = 200;
    Unit* h = Fighting(1, kHelicopterClass, 4, 4, 1, 1.0f);  // an odd id turns clockwise
    h->confirmedOrder.orderWord = kNewMove | kMoveUnderWay;
    // The destination is its own hex and no route is given, so the helicopter arrives with nothing
    // further to fly.
    h->confirmedOrder.destination = HexCoord(4, 4);
    h->aimAngle = 0.0f;
    Step(*h);
    // 0x400 is the mark of circling; the next test expects it to stay clear.
    EXPECT_TRUE(h->unitFlags & 0x400);
    // A radian is north-east: (5, 3) from an even column, by the return path.
    EXPECT_EQ(h->confirmedOrder.destination, HexCoord(5, 3));
    // Slot 1 holds the return path, apart from the ordered route in slot 0.
    const MovePath* ret = MovePathOf(h->paths[1]);
    // Stops the test here if there is no path, because the next line reads through the pointer.
    ASSERT_NE(ret, nullptr);
    EXPECT_TRUE(ret->pathFlags & MovePath::kValid);
}

// The loiter looks at the route as the helicopter arrived: a route that this arrival closes does
// not make it circle in the same minute.
TEST_F(MissionStepTest, RotaryWingWhoseRouteEndsOnArrivalDoesNotCircleAtOnce) {
    world().unitClasses[kHelicopterClass].speed = 200;
    // Same helicopter, id, hex and heading as in the circling test. The only difference is the
    // route added below, so the different outcome comes from that route.
    Unit* h = Fighting(1, kHelicopterClass, 4, 4, 1, 1.0f);
    const std::uint32_t from = HexCoord(2, 4).Packed();
    const std::uint32_t to = HexCoord(4, 4).Packed();
    const std::uint32_t waypoints[kMovePathWaypoints] = {from, to, 0, 0, 0, 0, 0};
    h->paths[0] = NewMovePath(to, waypoints);
    MovePath* route = MovePathOf(h->paths[0]);
    // The route stands at its last waypoint, (4, 4), which is also the helicopter's hex, so this
    // arrival uses it up.
    route->waypointIndex = 1;
    route->position = to;
    h->confirmedOrder.orderWord = kNewMove | kMoveUnderWay;
    h->confirmedOrder.destination = HexCoord(4, 4);
    h->aimAngle = 0.0f;
    Step(*h);
    EXPECT_TRUE(route->pathFlags & MovePath::kNoMoveLeft);  // closed by this arrival
    EXPECT_FALSE(h->unitFlags & 0x400);
    // Circling would have turned the heading, so an unchanged angle confirms that no turn was
    // made.
    EXPECT_EQ(h->aimAngle, 0.0f);
}

TEST_F(MissionStepTest, MissileEngagingItsTargetDoesNotAlsoStrikeTheHex) {
    // Without an engaged target a missile strikes its hex: a bombarding one every unit there, any
    // other the complex.
    struct Case {
        bool withTarget;
        bool areaFire;
        bool targetHit;
        bool bystanderHit;
        bool complexHit;
    };
    int y = 1;
    // With an engaged target only that target is hurt, not its neighbour or the complex. Without
    // one, a plain missile hurts the complex and spares both tanks, and an area-fire missile hurts
    // both tanks.
    for (const Case& c : {Case{true, false, true, false, false}, Case{false, false, false, false, true},
                          Case{false, true, true, true, false}}) {
        UnitClass& cls = world().unitClasses[kMissileClass];
        // The cases share one class entry, so the flag is set or cleared for each of them;
        // otherwise a setting would last into the next case.
        cls.classFlags = c.areaFire ? (cls.classFlags | F::areaFire) : (cls.classFlags & ~F::areaFire);
        Unit* target = Fighting(std::uint32_t(100 + y), kTankClass, 9, y, 2);
        Unit* bystander = Fighting(std::uint32_t(200 + y), kTankClass, 9, y, 2);
        Unit* complex =
            c.areaFire ? nullptr : AddFacilityUnit(std::uint32_t(400 + y), kDepotClass, 9, y, kComplexSlot, 10.0f, 2);
        // The area-fire case has no complex, so its complexHit value is not checked.
        if (complex) {
            // These three values must be in place before ComputeCombatValues, which works out the
            // complex's combat values from its state.
            complex->quality = complex->readiness = complex->condition = 0.8f;
            ComputeCombatValues(*complex);
        }
        Unit* m = Missile(std::uint32_t(300 + y), 9, y);
        if (c.withTarget) m->confirmedOrder.missionParameter = target->Handle();
        // The counter belongs to the world and grows from case to case, so each case compares with
        // the value before its own step.
        const std::int64_t spent = world().unitActivity.missilesSpent;
        Step(*m);
        EXPECT_TRUE(m->unitFlags & kUnitDestroyed) << "row " << y;
        EXPECT_EQ(world().unitActivity.missilesSpent, spent + 1);
        // The tanks start at strength 10, so anything below that counts as a hit; the size of the
        // loss is left open.
        EXPECT_EQ(target->strength < 10.0f, c.targetHit) << "row " << y;
        EXPECT_EQ(bystander->strength < 10.0f, c.bystanderHit) << "row " << y;
        if (complex) {
            EXPECT_EQ(complex->strength < 10.0f, c.complexHit) << "row " << y;
        }
        y += 3;
    }
}

TEST_F(MissionStepTest, ChemicalWarheadPostsNewsAndCostsTheOwnerWorldOpinion) {
    RecordingNews news;
    // Declared after the recorder, so it is destroyed first and the recorder outlives its use as
    // the news service.
    ScopedNewsServices scopedNews(news);
    world().gameSetup.wmdeff = 0;
    world().unitClasses[kMissileClass].classFlags2 |= F2::missileKind40000;
    world().unitClasses[kMissileClass].warheadYield = 256.0f;
    // The hex struck belongs to region 2, which makes it both the recipient of the direct news and
    // the subject of the news to everyone.
    HexAtXY(9, 4).ownerSlot = 2;
    Region& owner = *regions[1];
    owner.worldintegrity = 0.5f;
    owner.worldRelations = 0.5f;
    Unit* m = Missile(1, 9, 4);
    Step(*m);
    EXPECT_TRUE(news.Has(2, 366, false));
    EXPECT_TRUE(news.Has(2, 368, true));
    EXPECT_TRUE(m->unitFlags & kUnitDestroyed);

    // The owner's terms moved exactly as an opinion event of -0.016 (k = 0.02) moves them.
    const float integrity = owner.worldintegrity;
    const float relations = owner.worldRelations;
    // Without this check the comparison below would also pass if neither the step nor the replayed
    // event moved anything.
    EXPECT_LT(integrity, 0.5f);
    // Both terms go back to their starting values before the event is replayed, because the
    // results are compared exactly and must grow from the same numbers.
    owner.worldintegrity = 0.5f;
    owner.worldRelations = 0.5f;
    owner.SpreadWorldOpinion(-0.016f, 0.02f, 0.02f, 0.002f, 0.001f, 0.002f, -0.8f);
    EXPECT_EQ(owner.worldintegrity, integrity);
    EXPECT_EQ(owner.worldRelations, relations);
}

TEST_F(MissionStepTest, ImpactUnseenByTheLocalPlayerShowsNothingWithoutAWarhead) {
    RecordingNews news;
    ScopedNewsServices scopedNews(news);
    RecordingSounds sounds;
    ScopedSimulationServices scoped(sounds);
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    // One zero for each hex: the local player sees nothing anywhere on the map.
    std::vector<std::uint8_t> fog(std::size_t(world().HexCount()), 0);
    world().visibilityMap = fog.data();
    // Slot 3 is neither the missile's owner nor its enemy, so the local player has no part in the
    // impact.
    world().simulation.localSlot = 3;
    for (const bool warhead : {false, true}) {
        // The flags are assigned whole, not added, so the first round has no warhead kind at all
        // and the second has exactly these two.
        world().unitClasses[kMissileClass].classFlags2 =
            warhead ? std::uint32_t(F2::missileKind10000 | F2::missileKind40000) : 0u;
        // Each round counts only its own sounds: none for the unseen plain missile, one for the
        // warhead in spite of the fog.
        sounds.sounds.clear();
        Unit* m = Missile(warhead ? 2 : 1, 12, warhead ? 6 : 2);
        Step(*m);
        EXPECT_TRUE(m->unitFlags & kUnitDestroyed);
        EXPECT_EQ(sounds.sounds.size(), warhead ? 1u : 0u) << warhead;
    }
    // The world holds a bare pointer into the local vector, so it must be cleared before the
    // vector goes out of scope.
    world().visibilityMap = nullptr;
}

TEST_F(MissionStepTest, AircraftLandsOnItsHostAndSettlesItsLongFlightLoad) {
    UnitClass& fighter = world().unitClasses[kFighterClass];
    // Loads are per point of strength, so at strength 2 the aircraft holds 10 fuel and 2 supplies.
    // It carries 30 and 5, and the surplus of 20 and 3 must return to its owner's stocks.
    fighter.missileFuel = 5.0f;
    fighter.missileSupplies = 1.0f;
    UnitClass& carrier = world().unitClasses[kShipClass];
    carrier.aircraftCapacity = 4;
    Unit* host = Fighting(1, kShipClass, 6, 6, 1);
    Unit* a = Fighting(2, kFighterClass, 6, 6, 1, 2.0f);
    // Makes the home a unit: the order's target unit is then the host to land on, and the home hex
    // is where that host stands.
    a->unitFlags |= kUnitHomeIsCarrier;
    // The mark of the long-flight load. Landing must clear it as it settles the surplus.
    a->unitFlags2 |= 0x40000;
    a->fuel = 30.0f;
    a->supply = 5.0f;
    UnitOrder& o = a->confirmedOrder;
    o.targetUnit = host->Handle();
    o.homeHex = HexCoord(6, 6).Packed();
    o.destination = HexCoord(6, 6);
    o.orderWord = kNewMove | kMoveUnderWay;
    Region& owner = *regions[1];
    owner.productRecords[3].stock = 100.0f;
    owner.productRecords[10].stock = 100.0f;
    Step(*a);
    EXPECT_EQ(host->hostedAircraft, 1);
    EXPECT_TRUE(a->unitFlags & kUnitLanded);
    // The low byte is compared whole, so 0x4 must be set and no other flag of that byte may
    // remain.
    EXPECT_EQ(o.orderFlags & 0xFF, 0x4u);
    EXPECT_EQ(a->unitFlags2 & 0x40000, 0u);
    EXPECT_FLOAT_EQ(a->fuel, 10.0f);                     // a full tank: 5 x strength 2
    EXPECT_FLOAT_EQ(owner.productRecords[3].stock, 120.0f);
    EXPECT_FLOAT_EQ(a->supply, 2.0f);                    // a full load: 1 x strength 2
    EXPECT_FLOAT_EQ(owner.productRecords[10].stock, 103.0f);
    EXPECT_EQ(world().unitActivity.aircraftLanded, 1);
    EXPECT_EQ(o.orderWord & kMoveUnderWay, 0u);

    // A full host keeps the aircraft in the air.
    host->hostedAircraft = 5;
    Unit* b = Fighting(3, kFighterClass, 6, 6, 1, 2.0f);
    b->unitFlags |= kUnitHomeIsCarrier;
    b->confirmedOrder = o;
    b->confirmedOrder.orderFlags = 0;
    Step(*b);
    EXPECT_FALSE(b->unitFlags & kUnitLanded);
    // The count is unchanged, so the second aircraft was not taken aboard.
    EXPECT_EQ(host->hostedAircraft, 5);
}

TEST_F(MissionStepTest, StackCheckMarksACrowdedHex) {
    struct Case {
        int classId;
        bool airBase;
        int others;
        bool crowded;
    };
    int x = 1;
    // The counts leave out the unit itself. In the open, 10 units in all are allowed and 11 are
    // crowded, landed aircraft included; with an air base in the hex, 17 landed aircraft are
    // allowed and 18 are crowded.
    for (const Case& c : {Case{kTankClass, false, 10, true}, Case{kTankClass, false, 9, false},
                          Case{kFighterClass, true, 16, false}, Case{kFighterClass, true, 17, true},
                          Case{kFighterClass, false, 10, true}}) {
        if (c.airBase) AddFacilityUnit(std::uint32_t(900 + x), kAirBaseClass, x, 9, 0);
        for (int i = 0; i < c.others; ++i) {
            // Ids start 200 apart from one case to the next, since x grows by 2, and a case adds
            // at most 17 others, so no id is used twice.
            Unit* other = Fighting(std::uint32_t(1000 + 100 * x + i), c.classId, x, 9, 1);
            if (c.classId == kFighterClass) other->unitFlags |= kUnitLanded;
        }
        Unit* u = Fighting(std::uint32_t(x), c.classId, x, 9, 1);
        u->confirmedOrder.orderWord = kNewMove | kMoveUnderWay;
        u->confirmedOrder.destination = HexCoord(std::uint16_t(x), 9);
        if (c.classId == kFighterClass) {
            u->unitFlags |= kUnitLanded;
            // A landed aircraft has its home in this hex, whether or not an air base stands there.
            u->confirmedOrder.homeHex = HexCoord(std::uint16_t(x), 9).Packed();
        }
        Step(*u);
        EXPECT_EQ((u->unitFlags & kUnitDisperses) != 0, c.crowded) << "column " << x;
        x += 2;
    }
}

TEST_F(MissionStepTest, MissionStepWaitsForItsMinute) {
    Unit* u = Fighting(1, kTankClass, 4, 4, 1);
    u->confirmedOrder.orderWord = kNewMove | kMoveUnderWay;
    u->confirmedOrder.destination = HexCoord(4, 4);
    // Half an hour ahead of the clock, so the step must leave the order as it is.
    u->confirmedOrder.missionMinute = world().simulation.minute + 30;
    Step(*u);
    EXPECT_TRUE(u->confirmedOrder.orderWord & kMoveUnderWay);
    EXPECT_EQ(u->confirmedOrder.destination, HexCoord(4, 4));
    // With mission steps switched off for testing, the move simply ends once the minute has come.
    u->confirmedOrder.missionMinute = 0;
    TheOptions().cheatFlags |= Options::CheatFlag::nomove;
    Step(*u);
    // The options are global and outlive this test, so the flag has to be taken back or later
    // tests would run without mission steps.
    TheOptions().cheatFlags &= ~Options::CheatFlag::nomove;
    // The whole word is compared: the under-way bit is gone and the new-move bit stays.
    EXPECT_EQ(u->confirmedOrder.orderWord, kNewMove);
}

// Whole minute updates on the fixture map: an aircraft flies its route out, turns home at its end
// and lands at its base; a missile flies to its hex and explodes there.
class MissionFlightTest : public MissionStepTest {
protected:
    void SetUp() override {
        MissionStepTest::SetUp();
        world().mapHeader.lengthFactor = 1.0f;
        // About six map pixels a minute: a hex every three to four minutes.
        world().unitClasses[kFighterClass].speed = 1000;
        world().unitClasses[kFighterClass].missileFuel = 10.0f;
        world().unitClasses[kMissileClass].speed = 1000;
    }
    // Runs whole minutes until `done` or the limit; the minutes run.
    template <class Done>
    int Fly(Unit& u, int limit, Done done) {
        int minutes = 0;
        // The condition is tested before each minute and once more after the last, so it can also
        // serve to observe the unit on its way. A run that uses up the limit returns the limit,
        // which is why the callers expect fewer minutes.
        while (!done() && minutes < limit) {
            u.MinuteUpdate(1);
            // The clock must advance with the updates, because an order can wait for its mission
            // minute and would wait forever on a stopped clock.
            ++world().simulation.minute;
            ++minutes;
        }
        return minutes;
    }
};

TEST_F(MissionFlightTest, AircraftFliesItsRouteOutAndLandsAtItsBase) {
    const HexCoord base(3, 6);
    const HexCoord via(8, 3);
    const HexCoord end(12, 6);
    Unit* airBase = AddFacilityUnit(900, kAirBaseClass, base.x, base.y, 0);
    world().QueueUnit(UnitQueueSet::kActive, 1, kFacilityQueue, *airBase);
    HexAtXY(base.x, base.y).spreadLevel = 3;  // a supplied base: aircraft land there
    Unit* a = Fighting(1, kFighterClass, base.x, base.y, 1, 1.0f);
    // A full tank: 10 per point of strength at strength 1.
    a->fuel = 10.0f;
    a->confirmedOrder.homeHex = base.Packed();
    a->SetMoveOrder(end.Packed(), false, true, nullptr);
    const std::uint32_t waypoints[kMovePathWaypoints] = {base.Packed(), via.Packed(), end.Packed(), 0, 0, 0, 0};
    // Follows SetMoveOrder, which gives the aircraft the path in slot 0; its waypoints are then
    // replaced to lead through (8, 3).
    MovePathOf(a->paths[0])->Init(end.Packed(), waypoints);
    a->unitFlags2 |= 0x800;  // on a strike: home when the route is flown
    a->confirmedOrder.orderFlags = 0;

    bool passedVia = false;
    bool reachedEnd = false;
    const int minutes = Fly(*a, 2000, [&] {
        // Both flags stay set once true, since the aircraft is over each hex for only a few
        // minutes and is elsewhere when the flight ends.
        passedVia = passedVia || a->PackedPosition() == via.Packed();
        reachedEnd = reachedEnd || a->PackedPosition() == end.Packed();
        // Destruction ends the run too, so a lost aircraft fails the landing check below at once
        // instead of using up all 2000 minutes.
        return (a->unitFlags & kUnitLanded) != 0 || IsDestroyed(*a);
    });
    EXPECT_TRUE(passedVia);
    EXPECT_TRUE(reachedEnd);
    EXPECT_LT(minutes, 2000);
    EXPECT_TRUE(a->unitFlags & kUnitLanded);
    EXPECT_EQ(a->PackedPosition(), base.Packed());
    EXPECT_EQ(world().unitActivity.aircraftAttacks, 1);
    EXPECT_EQ(world().unitActivity.aircraftLanded, 1);
    EXPECT_EQ(a->confirmedOrder.orderWord & kMoveUnderWay, 0u);
}

TEST_F(MissionFlightTest, MissileFliesToItsHexAndExplodes) {
    const HexCoord target(10, 4);
    HexAtXY(target.x, target.y).ownerSlot = 2;
    Unit* complex = AddFacilityUnit(900, kDepotClass, target.x, target.y, kComplexSlot, 10.0f, 2);
    complex->quality = complex->readiness = complex->condition = 0.8f;
    ComputeCombatValues(*complex);
    Unit* m = Missile(1, 3, 4);
    // Replaces the order from Missile, whose destination was the launch hex and would have brought
    // the impact there.
    m->SetMoveOrder(target.Packed(), false, true, nullptr);
    std::uint32_t last = m->PackedPosition();
    // The target is 7 columns away, which at three to four minutes a hex takes about 21 to 28
    // minutes; the limit only stops a missile that never arrives.
    const int minutes = Fly(*m, 500, [&] {
        // The position is noted only while the missile exists, so the last value is the hex from
        // which it exploded.
        if (!IsDestroyed(*m)) last = m->PackedPosition();
        return IsDestroyed(*m);
    });
    EXPECT_LT(minutes, 500);
    EXPECT_EQ(last, target.Packed());
    EXPECT_EQ(world().unitActivity.missilesSpent, 1);
    EXPECT_LT(complex->strength, 10.0f);
}

}  // namespace
}  // namespace vt::test
