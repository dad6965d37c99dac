// The facility's engagement section: its gates, the attack on an enemy on its own or a
// neighbouring hex (the order of the hexes, the choice on a hex) and the held-target step.
#include <gtest/gtest.h>

#include "support/combat_fixture.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/auxiliary/facility_sections.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt::test {
namespace {

class FacilityEngagementTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        SetAtWar(*regions[1], *regions[2]);
        for (int id : {kTankClass, kFighterClass, kShipClass, kSubClass, kDepotClass})
            for (float& r : world().unitClasses[id].ranges) r = 1.0f;
        world().gameSetup.ruleFlags = GameSetup::RuleFlag::norangemult | GameSetup::RuleFlag::fogofwar;
    }

    // An armed land facility of region 1 that may engage every category.
    Unit* Facility(std::uint32_t id, int x, int y, float course = 0.0f) {
        Unit* f = Fighting(id, kDepotClass, x, y, 1);
        f->unitFlags |= kUnitFacility;
        f->confirmedOrder.targetCategories = 0xF;
        f->facing = course;
        return f;
    }
    Unit* Enemy(std::uint32_t id, int classId, int x, int y, float strength = 10.0f) {
        return Fighting(id, classId, x, y, 2, strength);
    }

    // Runs the engagement section now, its reload after an earlier attack run out, and returns
    // the unit the facility attacked, null for none.
    Unit* Engage(Unit& f) {
        f.cooldown = 0;
        return Run(f);
    }
    Unit* Run(Unit& f) {
        f.linkedUnit = UnitHandle::None();
        FacilityUpdateContext c;
        c.unit = &f;
        c.unitClass = &world().unitClasses[f.classId];
        c.owner = world().RegionAtSlot(f.ownerSlot);
        c.hex = HexAt(world(), f.x, f.y);
        RunFacilityEngagement(world(), c);
        return f.linkedUnit.get();
    }

    std::int64_t AdjacentAttacks() { return world().unitActivity.facilityAttacksAdjacent[1]; }
    std::int64_t HeldAttacks() { return world().unitActivity.facilityAttacksHeld[1]; }
    static void TakeOut(Unit& u) { u.unitFlags |= kUnitDestroyed; }
};

TEST_F(FacilityEngagementTest, TheOwnHexFirstThenTheNeighboursByTheCourse) {
    struct Case {
        float course;
        int x;
        int directions[6];  // after the own hex
    };
    const Case cases[] = {
        {0.0f, 5, {1, 2, 0, 5, 3, 4}},
        {1.0471976f, 13, {2, 5, 1, 4, 0, 3}},
        {0.0f, 8, {1, 2, 0, 5, 3, 4}},  // an even column
    };
    const HexMapShape shape = HexMapShape::Of(world().mapHeader);
    std::uint32_t id = 100;
    std::int64_t attacks = 0;
    for (const Case& c : cases) {
        Unit* facility = Facility(id++, c.x, 5, c.course);
        Unit* own = Enemy(id++, kTankClass, c.x, 5);
        Unit* around[6] = {};
        for (int d = 0; d < 6; ++d) {
            const HexCoord at = HexNeighbour(shape, HexCoord(std::uint16_t(c.x), 5), d);
            around[d] = Enemy(id++, kTankClass, at.x, at.y);
        }
        Unit* got = Engage(*facility);
        EXPECT_EQ(got, own) << "course " << c.course;
        if (got) TakeOut(*got);
        for (int k = 0; k < 6; ++k) {
            got = Engage(*facility);
            EXPECT_EQ(got, around[c.directions[k]]) << "course " << c.course << " step " << k;
            if (got) TakeOut(*got);
        }
        attacks += 7;
        EXPECT_EQ(AdjacentAttacks(), attacks);
        TakeOut(*facility);
    }
    EXPECT_EQ(HeldAttacks(), 0);
}

TEST_F(FacilityEngagementTest, TheSeamOfColumnZeroAndTheOwnHexOnlyOption) {
    // West of column 0 (directions 0 and 3) lies the seam: neighbours only on a map that wraps.
    Unit* facility = Facility(1, 0, 5);
    Unit* northWest = Enemy(2, kTankClass, 19, 4);
    Enemy(3, kTankClass, 19, 5);
    EXPECT_EQ(Engage(*facility), nullptr);
    world().mapHeader.flags |= kMapWrapsEastWest;
    EXPECT_EQ(Engage(*facility), northWest);

    // With option bit 0x800 only the own hex is looked at.
    Unit* near = Facility(4, 10, 8);
    Unit* north = Enemy(5, kTankClass, 10, 7);
    near->confirmedOrder.optionBits |= 0x800;
    EXPECT_EQ(Engage(*near), nullptr);
    Unit* onHex = Enemy(6, kTankClass, 10, 8);
    EXPECT_EQ(Engage(*near), onHex);
    TakeOut(*onHex);
    near->confirmedOrder.optionBits &= ~0x800u;
    EXPECT_EQ(Engage(*near), north);
}

TEST_F(FacilityEngagementTest, TheChoiceOnAHex) {
    // Each case stands on its own hex: the facility, then two enemies (id 0: none);
    // `expected` is the index of the one attacked (-1 none).
    struct Foe {
        std::uint32_t id;
        int classId;
        float strength;
        std::uint32_t flags;  // 1 short of supplies, 2 unseen, 4 covert (unit flag 0x20)
    };
    struct Case {
        const char* name;
        Foe foes[2];
        int heldFoe;  // -1 none
        std::uint8_t mask;
        int expected;
    };
    const Case cases[] = {
        {"equal scores go to the lower id", {{31, kTankClass, 10, 0}, {30, kTankClass, 10, 0}}, -1, 0xF, 1},
        {"a harmless foe of the own movement type only when alone, even with the higher score",
         {{40, kTankClass, 5, 1}, {41, kTankClass, 10, 0}}, -1, 0xF, 1},
        {"a harmless foe alone", {{50, kTankClass, 5, 1}, {0, 0, 0, 0}}, -1, 0xF, 0},
        {"a harmless ship is not of the own movement type", {{55, kShipClass, 5, 1}, {56, kTankClass, 10, 0}}, -1, 0xF, 0},
        {"the held target scores double", {{61, kTankClass, 10, 0}, {60, kTankClass, 10, 0}}, 0, 0xF, 0},
        {"a category outside the mask", {{70, kShipClass, 10, 0}, {0, 0, 0, 0}}, -1, 0x1, -1},
        {"a defence value of 0 is never chosen", {{75, kTankClass, 0, 0}, {0, 0, 0, 0}}, -1, 0xF, -1},
        {"a defence value of 0 is no tie either", {{80, kTankClass, 0, 0}, {81, kTankClass, 10, 0}}, -1, 0xF, 1},
        {"an unseen foe under fog of war", {{85, kTankClass, 10, 2}, {0, 0, 0, 0}}, -1, 0xF, -1},
        {"a covert unit alone is never engaged", {{90, kTankClass, 5, 4}, {0, 0, 0, 0}}, -1, 0xF, -1},
        {"beside another enemy a covert unit may be chosen", {{95, kTankClass, 5, 4}, {96, kTankClass, 10, 0}}, -1, 0xF, 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Two rows of cases, two columns apart: no case is beside another.
        const int x = 1 + 2 * (i % 9), y = i < 9 ? 9 : 3;
        ++i;
        Unit* facility = Facility(std::uint32_t(1000 + i), x, y);
        facility->confirmedOrder.targetCategories = c.mask;
        Unit* foes[2] = {};
        for (int k = 0; k < 2; ++k) {
            if (c.foes[k].id == 0) continue;
            foes[k] = Enemy(c.foes[k].id, c.foes[k].classId, x, y, c.foes[k].strength);
            if (c.foes[k].flags & 1) foes[k]->supply = 0.0f;
            if (c.foes[k].flags & 2) foes[k]->spottedBy.Clear();
            if (c.foes[k].flags & 4) foes[k]->unitFlags |= kUnitCovert;
        }
        if (c.heldFoe >= 0) facility->confirmedOrder.missionParameter = foes[c.heldFoe]->Handle();
        const std::int64_t before = AdjacentAttacks();
        Unit* got = Engage(*facility);
        EXPECT_EQ(got, c.expected < 0 ? nullptr : foes[c.expected]) << c.name;
        EXPECT_EQ(AdjacentAttacks() - before, c.expected < 0 ? 0 : 1) << c.name;
    }
}

TEST_F(FacilityEngagementTest, TheFirstAttackEndsTheSection) {
    // An enemy on the own hex is attacked; the one north of it is not looked at, and the held
    // target out of reach is neither attacked nor dropped in that minute.
    Unit* facility = Facility(1, 5, 5);
    Unit* own = Enemy(2, kTankClass, 5, 5);
    Unit* north = Enemy(3, kTankClass, 5, 4);
    Unit* held = Enemy(4, kTankClass, 15, 10);
    facility->confirmedOrder.missionParameter = held->Handle();
    EXPECT_EQ(Engage(*facility), own);
    EXPECT_EQ(facility->confirmedOrder.missionParameter.get(), held);
    EXPECT_EQ(north->strength, 10.0f);
    EXPECT_EQ(held->strength, 10.0f);
    EXPECT_EQ(AdjacentAttacks(), 1);
    EXPECT_EQ(HeldAttacks(), 0);
}

TEST_F(FacilityEngagementTest, AnAttackNotMadeMovesOnToTheNextHex) {
    // A unit still in the own hex's chain whose position has moved far away is chosen there, but
    // its attack is not made: the hex to the north is looked at next. The held target is let go
    // with the failed attack unless the order keeps the engagement (task flag 0x200).
    for (const std::uint32_t keep : {0u, 0x200u}) {
        const int x = keep ? 12 : 4;
        Unit* facility = Facility(std::uint32_t(10 + x), x, 6);
        facility->confirmedOrder.orderWord |= keep;
        Unit* gone = Enemy(std::uint32_t(30 + x), kTankClass, x, 6);
        gone->y = 11;
        Unit* north = Enemy(std::uint32_t(50 + x), kTankClass, x, 5);
        Unit* held = Enemy(std::uint32_t(70 + x), kTankClass, x + 3, 10);
        facility->confirmedOrder.missionParameter = held->Handle();
        EXPECT_EQ(Engage(*facility), north) << keep;
        EXPECT_EQ(facility->confirmedOrder.missionParameter.get(), keep ? held : nullptr) << keep;
    }
    EXPECT_EQ(AdjacentAttacks(), 2);
}

TEST_F(FacilityEngagementTest, SuppliesForOneShot) {
    // The cost of one engagement is 0.99 x supply use x strength: 0.99 here.
    world().unitClasses[kDepotClass].supplyPerStrength = 1.0f;
    struct Case {
        float supply;
        bool fires;
    };
    int x = 3;
    for (const Case& c : {Case{0.5f, false}, Case{0.99f, true}}) {
        Unit* facility = Facility(std::uint32_t(x), x, 3);
        facility->strength = 1.0f;
        facility->supply = c.supply;
        facility->confirmedOrder.orderWord |= 0x8000;
        Unit* foe = Enemy(std::uint32_t(50 + x), kTankClass, x, 3);
        EXPECT_EQ(Engage(*facility), c.fires ? foe : nullptr) << c.supply;
        // Short of supplies, the section still opened: the fired flag is cleared.
        if (!c.fires) {
            EXPECT_EQ(facility->confirmedOrder.orderWord & 0x8000, 0u);
        }
        x += 4;
    }
}

TEST_F(FacilityEngagementTest, TheGates) {
    struct Case {
        const char* name;
        float missileSupplies;
        std::uint16_t cargo;
        float range;
        std::uint8_t cooldown;
        std::uint8_t cooldownAfter;
        bool opens;  // the fired flag is cleared
    };
    const Case cases[] = {
        {"neither supplies nor cargo: the pause is cleared", 0.0f, 0, 1.0f, 3, 0, false},
        {"a pause is only counted down", 1.0f, 0, 1.0f, 3, 2, false},
        {"no range and no cargo", 1.0f, 0, 0.0f, 0, 0, false},
        {"cargo without a range opens and ends", 0.0f, 1, 0.0f, 0, 0, true},
    };
    int x = 1;
    for (const Case& c : cases) {
        UnitClass saved = world().unitClasses[kDepotClass];
        UnitClass& fc = world().unitClasses[kDepotClass];
        fc.missileSupplies = c.missileSupplies;
        fc.cargoCapacity = c.cargo;
        for (float& r : fc.ranges) r = c.range;
        Unit* facility = Facility(std::uint32_t(10 + x), x, 2);
        facility->cooldown = c.cooldown;
        facility->confirmedOrder.orderWord |= 0x8000;
        facility->unitFlags |= kUnitUpdatedThisMinute;
        Enemy(std::uint32_t(50 + x), kTankClass, x, 2);
        EXPECT_EQ(Run(*facility), nullptr) << c.name;
        EXPECT_EQ(facility->cooldown, c.cooldownAfter) << c.name;
        EXPECT_EQ((facility->confirmedOrder.orderWord & 0x8000) == 0, c.opens) << c.name;
        if (c.cooldown != 0 && c.cooldownAfter != 0) {
            EXPECT_EQ(facility->unitFlags & kUnitUpdatedThisMinute, 0u) << c.name;
        }
        world().unitClasses[kDepotClass] = saved;
        x += 2;
    }
    EXPECT_EQ(AdjacentAttacks(), 0);
}

TEST_F(FacilityEngagementTest, TheHeldTargetStep) {
    // With nothing beside it, a facility that reaches two hexes fires at the target it holds.
    world().unitClasses[kDepotClass].ranges[0] = 40.0f;
    Unit* facility = Facility(1, 5, 5);
    Unit* held = Enemy(2, kTankClass, 5, 7);
    facility->confirmedOrder.missionParameter = held->Handle();
    facility->confirmedOrder.missionTarget = held->PackedPosition();
    EXPECT_EQ(Engage(*facility), held);
    EXPECT_LT(held->strength, 10.0f);
    EXPECT_EQ(HeldAttacks(), 1);
    EXPECT_EQ(AdjacentAttacks(), 0);

    // A held target that has gone (destroyed, into the reserve, aboard a carrier) is let go with
    // the whole engagement, even under an order that keeps it.
    struct Case {
        const char* name;
        void (*gone)(Unit& held, Unit& carrier);
    };
    const Case cases[] = {
        {"destroyed", [](Unit& u, Unit&) { u.unitFlags |= kUnitDestroyed; }},
        {"inactive", [](Unit& u, Unit&) { u.confirmedOrder.orderState |= kOrderStateInactive; }},
        {"carried", [](Unit& u, Unit& carrier) { u.carrier = carrier.Handle(); }},
        {"classless", [](Unit& u, Unit&) { u.classId = 0; }},
    };
    world().unitClasses[kDepotClass].ranges[0] = 1.0f;  // no search after the step
    int x = 1;
    for (const Case& c : cases) {
        Unit* f = Facility(std::uint32_t(100 + x), x, 10);
        Unit* target = Enemy(std::uint32_t(200 + x), kTankClass, x + 1, 8);
        Unit* carrier = Enemy(std::uint32_t(300 + x), kShipClass, 0, 0);
        c.gone(*target, *carrier);
        UnitOrder& order = f->confirmedOrder;
        order.missionParameter = target->Handle();
        order.missionTarget = target->PackedPosition();
        order.orderWord |= 0x200 | 0x100;
        order.missionWord = 7;
        f->engagedHex = target->PackedPosition();
        f->linkedUnit = target->Handle();
        f->unitFlags |= 0x80 | 0x80000;
        f->pendingOrderChanges = 1;
        Run(*f);
        EXPECT_TRUE(order.missionParameter.IsNone()) << c.name;
        EXPECT_EQ(order.missionTarget, 0u) << c.name;
        EXPECT_EQ(order.orderWord & 0xFF00, 0u) << c.name;
        EXPECT_EQ(order.missionWord, 0u) << c.name;
        EXPECT_EQ(f->engagedHex, 0u) << c.name;
        EXPECT_TRUE(f->linkedUnit.IsNone()) << c.name;
        EXPECT_EQ(f->unitFlags & (0x80 | 0x80000), 0u) << c.name;
        EXPECT_EQ(f->pendingOrderChanges, 0) << c.name;
        x += 3;
    }
    EXPECT_EQ(HeldAttacks(), 1);
}

}  // namespace
}  // namespace vt::test
