// The engagement phase of the minute update: the search of the own and neighbouring hexes, the
// choice of a target, the gates and holds, the contact hex, the common end, and the attack on the
// mission target hex.
#include <gtest/gtest.h>

#include "support/combat_fixture.h"
#include "support/minute_update_context.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/update/engagement.h"
#include "units/update/minute_update.h"
#include "world/float_convert.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Regions 1 and 2 are at war and region 3 is left out of it, so a unit of region 3 can serve as a
// bystander. Tests put their units on separate hexes or take them out after use, because one world
// serves all the cases of a test.
class EngagementPhaseTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        SetAtWar(*regions[1], *regions[2]);
        for (int id : {kTankClass, kArtilleryClass, kFighterClass, kBomberClass, kShipClass, kSubClass, kHelicopterClass})
            for (float& r : world().unitClasses[id].ranges) r = 1.0f;
        // With this flag the ranges count as written. The reach test clears it to get the widened
        // figure.
        world().gameSetup.ruleFlags = GameSetup::RuleFlag::norangemult;
    }

    // A unit of region 1 that may engage every category.
    Unit* Attacker(std::uint32_t id, int classId, int x, int y, float facing = 0.0f) {
        Unit* u = Fighting(id, classId, x, y, 1);
        // One bit for each target category, so 0xF lets all four through. The choice test narrows
        // it to show the mask at work.
        u->confirmedOrder.targetCategories = 0xF;
        u->facing = facing;
        return u;
    }
    Unit* Enemy(std::uint32_t id, int classId, int x, int y, float strength = 10.0f) {
        return Fighting(id, classId, x, y, 2, strength);
    }

    MinuteUpdateContext Context(Unit& u) { return PhaseContext(world(), u); }

    // Runs the engagement phase now (its countdown and reload run out) and returns the unit it
    // attacked, null for none.
    Unit* Engage(Unit& u, bool contact = false) {
        // Both counters would otherwise keep a second call in the same test from attacking, since
        // an earlier attack may have started them again.
        u.shortCountdown = 0;
        u.cooldown = 0;
        // Cleared first, so the handle read at the end can only come from this run and null means
        // that no unit was attacked.
        u.linkedUnit = UnitHandle::None();
        MinuteUpdateContext c = Context(u);
        c.contactOnNextHex = contact;
        RunEngagement(c);
        return u.linkedUnit.get();
    }

    // Only sets the flag. The unit's record stays where it is, so pointers the test holds remain
    // usable and later searches pass the unit over.
    static void TakeOut(Unit& u) { u.unitFlags |= kUnitDestroyed; }
    static std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }
};

// An enemy stands on the own hex and on each of the six around it. Each one found is taken out
// before the next run, so the sequence of results shows the search order.
TEST_F(EngagementPhaseTest, TheSearchTakesTheOwnHexThenTheNeighboursAheadRightLeftAndBehindLast) {
    struct Case {
        float facing;
        int x;
        // Numbers as HexNeighbour takes them. They run ahead, right, left, right behind, left
        // behind, behind. Facing 1.0 shifts the whole pattern one hex side clockwise, so ahead
        // moves from 1 (north) to 2 (north-east).
        int directions[6];  // after the own hex
    };
    const Case cases[] = {
        {0.0f, 5, {1, 2, 0, 5, 3, 4}},  // north, north-east, north-west, south-east, south-west, south
        {1.0f, 13, {2, 5, 1, 4, 0, 3}},  // north-east, south-east, north, south, north-west, south-west
        {0.0f, 8, {1, 2, 0, 5, 3, 4}},  // an even column
    };
    const HexMapShape shape = HexMapShape::Of(world().mapHeader);
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        Unit* attacker = Attacker(id++, kTankClass, c.x, 5, c.facing);
        Unit* own = Enemy(id++, kTankClass, c.x, 5);
        Unit* around[6] = {};
        for (int d = 0; d < 6; ++d) {
            const HexCoord at = HexNeighbour(shape, HexCoord(std::uint16_t(c.x), 5), d);
            around[d] = Enemy(id++, kTankClass, at.x, at.y);
        }
        Unit* got = Engage(*attacker);
        EXPECT_EQ(got, own) << "facing " << c.facing;
        if (got) TakeOut(*got);
        for (int k = 0; k < 6; ++k) {
            got = Engage(*attacker);
            EXPECT_EQ(got, around[c.directions[k]]) << "facing " << c.facing << " step " << k;
            if (got) TakeOut(*got);
        }
        // The counter runs on through the cases. Each adds one attack on the own hex and six on
        // the neighbours, so 7, 14 and 21 are expected.
        EXPECT_EQ(world().unitActivity.attacksNearby, 7 * (&c - cases + 1));
        TakeOut(*attacker);
    }
}

TEST_F(EngagementPhaseTest, MapEdgeSeamAndOwnHexOnly) {
    // West of column 0 lies the seam: searched only on a map that wraps.
    Unit* attacker = Attacker(1, kTankClass, 0, 5);
    // Column 19 is the last one, so this enemy is next to column 0 only across the seam.
    Unit* across = Enemy(2, kTankClass, 19, 5);
    EXPECT_EQ(Engage(*attacker), nullptr);
    world().mapHeader.flags |= kMapWrapsEastWest;
    EXPECT_EQ(Engage(*attacker), across);

    // With option bit 0x800 only the own hex is searched.
    Unit* near = Attacker(3, kTankClass, 10, 8);
    Unit* north = Enemy(4, kTankClass, 10, 7);
    near->confirmedOrder.optionBits |= 0x800;
    EXPECT_EQ(Engage(*near), nullptr);
    near->confirmedOrder.optionBits &= ~0x800u;
    EXPECT_EQ(Engage(*near), north);
}

TEST_F(EngagementPhaseTest, TheChoiceOnAHex) {
    // Each case stands on its own hex: the attacker, then the enemies by id, strength, class and
    // whether each is short of supplies; `expected` is the index of the one attacked (-1 none).
    struct Foe {
        std::uint32_t id;
        int classId;
        float strength;
        bool unsupplied;
    };
    // One choice on one hex. A foe with id 0 is an empty place, and both orderedFoe and expected
    // are indexes into foes, not unit ids.
    struct Case {
        const char* name;
        Foe foes[2];
        int orderedFoe;  // -1 none
        std::uint8_t mask;
        int expected;
    };
    const Case cases[] = {
        {"equal scores go to the smaller id", {{31, kTankClass, 10, false}, {30, kTankClass, 10, false}}, -1, 0xF, 1},
        {"a threat before a stronger-scoring minor target",
         {{40, kTankClass, 5, true}, {41, kTankClass, 10, false}}, -1, 0xF, 1},
        {"a minor target when there is no threat", {{50, kTankClass, 5, true}, {0, 0, 0, false}}, -1, 0xF, 0},
        {"an aircraft is always a threat", {{60, kFighterClass, 5, true}, {61, kTankClass, 20, false}}, -1, 0xF, 0},
        {"the ordered target counts double", {{70, kTankClass, 10, false}, {71, kTankClass, 15, false}}, 1, 0xF, 1},
        {"a minor ordered target still loses to a threat",
         {{80, kTankClass, 10, false}, {81, kTankClass, 5, true}}, 1, 0xF, 0},
        {"a category outside the mask", {{90, kShipClass, 10, false}, {0, 0, 0, false}}, -1, 0x1, -1},
        {"a defence value of 0 never scores", {{95, kTankClass, 0, false}, {0, 0, 0, false}}, -1, 0xF, -1},
    };
    // Steps of two columns keep the cases apart: the enemies left at column 1 are two hexes from
    // the attacker at column 3, outside its search of the own and neighbouring hexes.
    int x = 1;
    for (const Case& c : cases) {
        Unit* attacker = Attacker(std::uint32_t(1000 + x), kTankClass, x, 9);
        attacker->confirmedOrder.targetCategories = c.mask;
        Unit* foes[2] = {};
        for (int i = 0; i < 2; ++i) {
            if (c.foes[i].id == 0) continue;
            foes[i] = Enemy(c.foes[i].id, c.foes[i].classId, x, 9, c.foes[i].strength);
            // Being without supplies is what makes a ground unit a minor target here. The aircraft
            // case shows that it does not do so for aircraft.
            if (c.foes[i].unsupplied) foes[i]->supply = 0.0f;
        }
        // Only the handle is set, not order bit 0x200, so the ordered unit weighs in the normal
        // choice. With that bit the search would not run at all.
        if (c.orderedFoe >= 0) attacker->confirmedOrder.missionParameter = foes[c.orderedFoe]->Handle();
        Unit* got = Engage(*attacker);
        EXPECT_EQ(got, c.expected < 0 ? nullptr : foes[c.expected]) << c.name;
        x += 2;
    }
}

TEST_F(EngagementPhaseTest, UnitsThatNeverSearch) {
    struct Case {
        const char* name;
        void (*prepare)(Unit&, UnitClass&);
    };
    const Case cases[] = {
        {"all ranges 0", [](Unit&, UnitClass& c) { for (float& r : c.ranges) r = 0.0f; }},
        {"short of supplies for one attack", [](Unit& u, UnitClass&) { u.supply = 0.98f; }},
        {"holding fire", [](Unit& u, UnitClass&) { u.confirmedOrder.orderWord |= 0x4; }},
        {"a standing attack order", [](Unit& u, UnitClass&) { u.confirmedOrder.orderWord |= 0x200; }},
        {"a reload still running", [](Unit& u, UnitClass&) { u.cooldown = 2; }},
    };
    int x = 1;
    for (const Case& c : cases) {
        // A case may change the class, which every tank shares. Without the copy put back below,
        // the zero ranges of the first case would stop all the later ones too and hide their own
        // reasons.
        UnitClass saved = world().unitClasses[kTankClass];
        Unit* attacker = Attacker(std::uint32_t(10 + x), kTankClass, x, 3);
        Enemy(std::uint32_t(50 + x), kTankClass, x, 3);
        c.prepare(*attacker, world().unitClasses[kTankClass]);
        const std::uint8_t cooldown = attacker->cooldown;
        // The phase is run by hand because Engage would also clear the cooldown and so undo the
        // reload case.
        attacker->shortCountdown = 0;
        MinuteUpdateContext ctx = Context(*attacker);
        RunEngagement(ctx);
        EXPECT_EQ(attacker->linkedUnit.get(), nullptr) << c.name;
        if (cooldown != 0) {
            // The reload counts down even though the unit does not attack: 2 becomes 1 after one
            // minute.
            EXPECT_EQ(attacker->cooldown, cooldown - 1) << c.name;
        }
        world().unitClasses[kTankClass] = saved;
        x += 2;
    }
    // The minutes toward the wide-area search add up on every update, capped at 255.
    Unit* u = Attacker(99, kTankClass, 15, 10);
    u->scanMinutes = 250;
    u->shortCountdown = 2;
    MinuteUpdateContext ctx = Context(*u);
    ctx.minutes = 3;
    RunEngagement(ctx);
    // 250 + 3 = 253. The next update would make 256, which is held at 255.
    EXPECT_EQ(u->scanMinutes, 253);
    RunEngagement(ctx);
    EXPECT_EQ(u->scanMinutes, 255);
}

TEST_F(EngagementPhaseTest, AHoveringAircraftThatFiredHoldsWhereItIsUnlessItsMissionMovesIt) {
    struct Case {
        std::uint32_t missionBits;
        bool holds;
    };
    // The phase is held back by its countdown in both cases, yet the flag is noted in the context
    // and the landed state is cleared. This part therefore runs before the countdown is tested.
    // Only the hold, a pending destination equal to the own hex, depends on the mission bit.
    int x = 3;
    for (const Case& c : {Case{0, true}, Case{0x10000, false}}) {
        Unit* helicopter = Attacker(std::uint32_t(x), kHelicopterClass, x, 2);
        helicopter->unitFlags |= kUnitLanded;
        helicopter->confirmedOrder.orderWord |= 0x8000 | c.missionBits;
        helicopter->shortCountdown = 2;  // the phase itself does not run
        MinuteUpdateContext ctx = Context(*helicopter);
        RunEngagement(ctx);
        EXPECT_TRUE(ctx.engageFlag8000AtStart);
        EXPECT_EQ(helicopter->unitFlags & kUnitLanded, 0u);
        EXPECT_EQ(helicopter->pendingOrder.destination == HexCoord(std::uint16_t(x), 2), c.holds) << c.missionBits;
        x += 2;
    }
}

TEST_F(EngagementPhaseTest, ContactHexFightsOnlyTheOwnCategoryWithAWeaponThatReachesIt) {
    struct Case {
        const char* name;
        int foeClass;
        float ownCategoryRange;
        bool fights;
    };
    const Case cases[] = {
        {"an enemy tank ahead", kTankClass, 1.0f, true},
        {"an enemy ship ahead is not fought by a tank", kShipClass, 1.0f, false},
        {"no range against the own category", kTankClass, 0.0f, false},
    };
    int x = 1;
    for (const Case& c : cases) {
        // Written anew for each case, so the 0 of the last one needs no restoring within the test.
        // Index 0 is the tank's own category.
        world().unitClasses[kTankClass].ranges[0] = c.ownCategoryRange;
        Unit* tank = Attacker(std::uint32_t(10 + x), kTankClass, x, 4);
        // In contact the phase looks at this hex, not at the own one.
        tank->nextHex = HexCoord(std::uint16_t(x), 5);
        Unit* foe = Enemy(std::uint32_t(50 + x), c.foeClass, x, 5);
        // A foe on the own hex is not looked at while in contact.
        Enemy(std::uint32_t(80 + x), kTankClass, x, 4);
        // The counter keeps its total from earlier cases, so only the difference tells whether
        // this one attacked.
        const std::int64_t before = world().unitActivity.attacksContactHex;
        EXPECT_EQ(Engage(*tank, true), c.fights ? foe : nullptr) << c.name;
        EXPECT_EQ(world().unitActivity.attacksContactHex - before, c.fights ? 1 : 0) << c.name;
        x += 2;
    }
}

TEST_F(EngagementPhaseTest, CommonEndTurnsBackShortOfSuppliesAndWearsDisruptionOff) {
    // Disruption 0.05 with training, experience and morale 0.5 falls by 0.01.
    Unit* tank = Attacker(1, kTankClass, 2, 2);
    tank->quality = tank->equipment = tank->readiness = 0.5f;
    tank->damage = 0.05f;
    tank->confirmedOrder.orderWord |= 0x4;  // holding fire: straight to the common end
    Engage(*tank);
    // 0.05 less the 0.01 worn off.
    EXPECT_NEAR(tank->damage, 0.04f, 1e-7f);
    EXPECT_EQ(tank->unitFlags & kUnitUpdatedThisMinute, 0u);

    // Short of supplies: an aircraft in the air and a ship head for a base (none is found here),
    // unless they carry missiles or the ship's mission binds it; a land unit ordered at its
    // mission target hex asks for supplies.
    world().unitClasses[kDepotClass].cargoWeight = 1;
    struct Case {
        const char* name;
        int classId;
        bool carriesMissile;
        std::uint32_t orderWord;
        bool turnsBack;
    };
    const Case cases[] = {
        {"an aircraft", kFighterClass, false, 0, true},
        {"an aircraft carrying missiles", kFighterClass, true, 0, false},
        {"a ship", kShipClass, false, 0, true},
        {"a ship bound to its mission", kShipClass, false, 0x10000, false},
    };
    int x = 5;
    for (const Case& c : cases) {
        Unit* u = Attacker(std::uint32_t(10 + x), c.classId, x, 6);
        u->supply = 0.0f;
        u->confirmedOrder.orderWord |= 0x4 | c.orderWord;
        if (c.carriesMissile) {
            Unit* missile = AddUnit(std::uint32_t(60 + x), kDepotClass, 0, 0, 1, 1.0f);
            missile->unitClass = kDepotClass;
            missile->carrier = u->Handle();
            // The load is linked both ways, the missile to its carrier and the carrier to its
            // first load, since a chain can be walked from either end.
            u->firstCarried = missile->Handle();
        }
        Engage(*u);
        // No base exists in this world, so the flag for a failed search is the visible sign that
        // the unit tried to turn back.
        EXPECT_EQ((u->unitFlags2 & kUnitNoBaseFound) != 0, c.turnsBack) << c.name;
        x += 2;
    }
    Unit* holding = Attacker(40, kTankClass, 15, 8);
    holding->supply = 0.0f;
    holding->confirmedOrder.orderWord |= 0x4 | 0x400;
    Engage(*holding);
    // Bit 0x20 is the request for supplies.
    EXPECT_NE(holding->confirmedOrder.orderFlags & 0x20, 0u);
}

TEST_F(EngagementPhaseTest, ReachTowardTheMissionTargetHex) {
    world().mapHeader.hexScale = 16;
    struct Case {
        float reach;
        int distance;
        float fraction;
    };
    // For reach 20.5, n is 21 and each hex after the first takes 16 from it. Two hexes away (21 -
    // 16) / 21 = 5/21 is left, and three hexes away 32 exceeds 21, so nothing is. The own hex and
    // its neighbours get the full 1 even with reach 0.
    const Case cases[] = {
        {20.5f, 0, 1.0f}, {20.5f, 1, 1.0f}, {20.5f, 2, 5.0f / 21.0f}, {20.5f, 3, 0.0f},
        {0.0f, 0, 1.0f},  {0.0f, 1, 1.0f},  {0.0f, 2, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RangeFraction(world(), c.reach, c.distance), c.fraction) << c.reach << " at " << c.distance;

    // The widening gives the reach: 4.125 x (4 - 0.0025 x 4.125 x 3) + 4 = 20.37..., n = 21.
    world().gameSetup.ruleFlags = 0;
    world().simulation.hexSize[0] = 4.0f;
    UnitClass& artillery = world().unitClasses[kArtilleryClass];
    artillery.ranges[0] = 4.125f;
    EXPECT_EQ(TruncateToInt32(WeaponReach(world(), 1, artillery, 0)) + 1, 21);
}

TEST_F(EngagementPhaseTest, BombardmentOfTheMissionTargetHexWaitsForBystanders) {
    world().unitClasses[kArtilleryClass].ranges[0] = 40.0f;
    HexAtXY(5, 7).ownerSlot = 2;
    Unit* gun = Attacker(1, kArtilleryClass, 5, 5);
    gun->confirmedOrder.orderWord |= 0x400;
    gun->confirmedOrder.missionTarget = Packed(5, 7);
    Unit* foe = Enemy(2, kTankClass, 5, 7);
    // Region 3 is not at war with the gun's owner, so this unit is the bystander that holds the
    // fire back.
    Unit* neutral = Fighting(3, kTankClass, 5, 7, 3);

    EXPECT_EQ(Engage(*gun), nullptr);
    EXPECT_EQ(world().unitActivity.attacksMissionHex, 0);
    EXPECT_EQ(gun->confirmedOrder.missionTarget, Packed(5, 7));  // the mission stays

    TakeOut(*neutral);
    Engage(*gun);
    EXPECT_EQ(world().unitActivity.attacksMissionHex, 1);
    // The attack is aimed at the hex, so it shows in engagedHex and in the foe's losses. The unit
    // returned by Engage is not checked here.
    EXPECT_EQ(gun->engagedHex, Packed(5, 7));
    EXPECT_LT(foe->strength, 10.0f);
}

TEST_F(EngagementPhaseTest, AUnitThatCannotAttackTheHexInReachIsDisengaged) {
    struct Case {
        const char* name;
        std::uint8_t hexOwner;
        std::uint32_t orderWord;
    };
    // Bit 0x400 is the order at the mission target hex and 0x800 the one against the complex. The
    // first case fails on the weapon, the other two on the owner: region 3 is not an enemy and
    // region 1 is the tank's own.
    const Case cases[] = {
        {"no area fire and no order to attack the complex", 2, 0x400},
        {"the hex is not hostile", 3, 0x800},
        {"the hex is the owner's", 1, 0x800},
    };
    int x = 1;
    for (const Case& c : cases) {
        HexAtXY(x, 6).ownerSlot = c.hexOwner;
        Unit* tank = Attacker(std::uint32_t(10 + x), kTankClass, x, 5);
        tank->confirmedOrder.orderWord |= c.orderWord;
        tank->confirmedOrder.missionTarget = Packed(x, 6);
        Engage(*tank);
        EXPECT_EQ(tank->confirmedOrder.missionTarget, 0u) << c.name;
        // The mask takes in both order bits used above, so the whole mission is gone and not just
        // its target.
        EXPECT_EQ(tank->confirmedOrder.orderWord & 0xFF00, 0u) << c.name;
        x += 2;
    }
}

TEST_F(EngagementPhaseTest, ApproachTowardTheMissionTargetHex) {
    // The target lies out of reach, so the phase sets one step toward it as the pending
    // destination. Across the seam the tank at column 0 heads for column 18 by way of 19, two
    // columns west instead of 18 east.
    struct Case {
        const char* name;
        int fromX, fromY;
        int targetX, targetY;  // a negative x stands for a target beyond the west edge
        bool wraps;
        int friendsOnNextHex;
        int stepX, stepY;  // -1: disengaged; 0: no step, the mission stays
    };
    const Case cases[] = {
        {"south-east, far across", 5, 5, 9, 7, false, 0, 6, 6},
        {"south-east, mostly down", 5, 5, 6, 10, false, 0, 5, 6},
        {"seven units of its kind ahead", 5, 5, 5, 10, false, 7, 5, 6},
        {"eight units of its kind ahead", 5, 5, 5, 10, false, 8, 0, 0},
        {"off the west edge", 0, 5, -3, 5, false, 0, -1, -1},
        {"across the seam", 0, 5, 18, 5, true, 0, 19, 5},
    };
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        // The flags are replaced as a whole, so the wrap of one case cannot reach the next.
        world().mapHeader.flags = c.wraps ? std::uint32_t(kMapWrapsEastWest) : 0u;
        Unit* tank = Attacker(id++, kTankClass, c.fromX, c.fromY);
        tank->confirmedOrder.orderWord |= 0x400;
        // Packed by hand so that a negative column keeps its 16-bit pattern: -3 becomes 0xFFFD in
        // the low half without spilling into the row above it.
        tank->confirmedOrder.missionTarget =
            std::uint32_t(std::uint16_t(std::int16_t(c.targetX))) | std::uint32_t(c.targetY) << 16;
        Unit* friends[8] = {};
        // The fixed hex (5, 6) is the next step of the two cases that ask for friends. Seven there
        // still let the tank in. With eight it stays, but keeps its mission.
        for (int i = 0; i < c.friendsOnNextHex; ++i) friends[i] = Fighting(id++, kTankClass, 5, 6, 1);
        Engage(*tank);
        if (c.stepX < 0) {
            EXPECT_EQ(tank->confirmedOrder.missionTarget, 0u) << c.name;
        } else {
            // The destination (0, 0) stands for no step, so the mission target is checked as well
            // to tell waiting from being disengaged.
            EXPECT_NE(tank->confirmedOrder.missionTarget, 0u) << c.name;
            EXPECT_EQ(tank->pendingOrder.destination, HexCoord(std::uint16_t(c.stepX), std::uint16_t(c.stepY)))
                << c.name;
        }
        TakeOut(*tank);
        // Friends left on (5, 6) would count against a later case that steps there.
        for (Unit* f : friends)
            if (f) TakeOut(*f);
    }
}

}  // namespace
}  // namespace vt::test
