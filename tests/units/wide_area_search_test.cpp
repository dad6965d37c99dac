// The wide-area search: when it runs, which regions and queue entries it looks at, how it values
// single units and bombarded hexes, and what it records or drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "regions/region_state.h"
#include "support/combat_fixture.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "units/update/engagement.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt::test {
namespace {

using Flag = UnitClass::ClassFlag;

class WideAreaSearchTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        SetAtWar(*regions[1], *regions[2]);
        // Reach 3 hexes in every category (an army range of 40 is not widened, the others are 44).
        for (int id : {kTankClass, kArtilleryClass, kFighterClass, kShipClass})
            std::fill(std::begin(world().unitClasses[id].ranges), std::end(world().unitClasses[id].ranges), 40.0f);
    }

    // The searching unit of region 1, ready to search (its minutes at the cap), engaging every
    // category, with an attack of 10 against every type.
    Unit* Searcher(int classId = kTankClass, int x = 5, int y = 5) {
        Unit* unit = Fighting(1, classId, x, y, 1);
        Enqueue(*unit);
        unit->confirmedOrder.targetCategories = 0x0F;
        CombatContext& context = CurrentCombatContext(*unit);
        std::fill(std::begin(context.attack), std::end(context.attack), 10.0f);
        context.assaultAttack = 10.0f;
        return unit;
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

    // Runs the search for `unit` as its engagement phase would (its interval elapsed unless
    // `keepMinutes`); returns the recorded target.
    Unit* Search(Unit& unit, bool keepMinutes = false) {
        if (!keepMinutes) unit.scanMinutes = 255;
        MinuteUpdateContext context;
        context.unit = &unit;
        context.unitClass = UnitClassOf(unit);
        context.ownHex = HexAtPacked(world(), unit.PackedPosition());
        context.baseHex = context.ownHex;
        context.owner = world().RegionAtSlot(unit.ownerSlot);
        context.movementType = unit.movementType;
        EngagementState state;
        for (int k = 0; k < 4; ++k) {
            state.reaches[k] = WeaponReach(world(), unit.ownerSlot, *context.unitClass, k);
            state.reach = std::max(state.reach, state.reaches[k]);
        }
        RunWideAreaSearch(context, state);
        return unit.confirmedOrder.missionParameter.get();
    }

    void OwnHex(int x, int y, int owner) { HexAtXY(x, y).ownerSlot = std::uint8_t(owner); }
};

TEST_F(WideAreaSearchTest, TheIntervalGrowsWithASlowClassAQuietRegionAndAnAttack) {
    struct Case {
        int reaction;
        float alert;
        bool attacked;
        int interval;
    };
    const Case cases[] = {
        {5, 1.0f, false, 60},   // (60 - 20) x 1.5 x 1.0
        {15, 1.0f, false, 12},  // nothing left: the shortest interval
        {5, 2.0f, false, 12},
        {5, 1.0f, true, 300},   // beyond the capped count: runs only at 255
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reaction);
        world().unitClasses[kTankClass].reaction = std::uint8_t(c.reaction);
        regions[1]->alertlevel = c.alert;
        Unit* unit = Searcher();
        unit->condition = 0.5f;
        if (c.attacked) unit->confirmedOrder.orderWord |= 0x8000;
        const int last = std::min(c.interval, 254);
        unit->scanMinutes = std::uint8_t(last);
        Search(*unit, true);
        EXPECT_EQ(unit->scanMinutes, last) << "not yet due";
        unit->scanMinutes = std::uint8_t(c.attacked ? 255 : c.interval + 1);
        Search(*unit, true);
        EXPECT_EQ(unit->scanMinutes, 0) << "due: the search ran";
        TearDown();
        SetUp();
    }
}

TEST_F(WideAreaSearchTest, UnitsThatNeverSearch) {
    Target(10, kTankClass, 6, 5);
    // Largest reach below one hex.
    Unit* shortSighted = Searcher();
    std::fill(std::begin(world().unitClasses[kTankClass].ranges), std::end(world().unitClasses[kTankClass].ranges),
              0.0f);
    world().unitClasses[kTankClass].ranges[0] = 15.0f;
    EXPECT_EQ(Search(*shortSighted), nullptr);
    EXPECT_EQ(shortSighted->scanMinutes, 255);
    std::fill(std::begin(world().unitClasses[kTankClass].ranges), std::end(world().unitClasses[kTankClass].ranges),
              40.0f);
    // Orders to attack the mission target hex, or to engage on the own hex only.
    for (const std::uint32_t engage : {0x400u, 0x800u, 0x4000u}) {
        shortSighted->confirmedOrder.orderWord = engage;
        EXPECT_EQ(Search(*shortSighted), nullptr) << engage;
    }
    shortSighted->confirmedOrder.orderWord = 0;
    shortSighted->confirmedOrder.optionBits = 0x800;
    EXPECT_EQ(Search(*shortSighted), nullptr);
    EXPECT_EQ(shortSighted->scanMinutes, 255);
    shortSighted->confirmedOrder.optionBits = 0;
    EXPECT_NE(Search(*shortSighted), nullptr) << "the same unit searches without them";
}

TEST_F(WideAreaSearchTest, ACategoryReachingASingleHexIsNotSearched) {
    Unit* unit = Searcher();
    Target(10, kTankClass, 6, 5);  // an army unit next to it
    world().unitClasses[kTankClass].ranges[0] = 15.0f;  // not widened: 15 / 16 + 1 = 1 hex
    EXPECT_EQ(Search(*unit), nullptr);
    world().unitClasses[kTankClass].ranges[0] = 16.0f;  // 2 hexes
    EXPECT_NE(Search(*unit), nullptr);
    EXPECT_EQ(world().unitActivity.wideAreaTargetsFound, 1);
}

TEST_F(WideAreaSearchTest, WhichRegionsAndUnitsAreCandidates) {
    Unit* unit = Searcher();
    SetAllied(*regions[1], *regions[4]);
    regions[1]->unitEntrySetToday.Add(4);
    Target(11, kTankClass, 6, 5, 1);  // its own region's
    Target(12, kTankClass, 6, 5, 4);  // an ally's, even recorded as an intruder
    Unit* neutral = Target(13, kTankClass, 6, 5, 3);
    regions[1]->confirmedState.policyFlags |= kPolicyHostileToTrespassers;  // the neutral trespasses
    EXPECT_EQ(Search(*unit), nullptr) << "a region neither at war nor intruding is not looked at";

    regions[1]->unitEntrySetYesterday.Add(3);
    EXPECT_EQ(Search(*unit), neutral) << "an intruder's unit counts where it is hostile (trespass)";
    regions[1]->confirmedState.policyFlags &= ~kPolicyHostileToTrespassers;
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    EXPECT_EQ(Search(*unit), nullptr) << "an intruder's unit that is not hostile is passed over";

    // Every unit of a region at war is a candidate, wherever it stands.
    Unit* enemy = Target(14, kTankClass, 4, 4, 2);
    OwnHex(4, 4, 2);
    EXPECT_EQ(Search(*unit), enemy);
}

TEST_F(WideAreaSearchTest, TheWarsOfAFriendWhoseGroundTheUnitStandsOnAreItsOwn) {
    regions[1]->confirmedState.treatySets[kTreatyFriend].Add(4);
    SetAtWar(*regions[4], *regions[3]);
    OwnHex(5, 5, 4);
    Unit* unit = Searcher();
    Unit* enemyOfFriend = Target(10, kTankClass, 6, 5, 3);
    EXPECT_EQ(Search(*unit), enemyOfFriend);
    const SlotSet hostile = regions[1]->SlotsHostileAt(unit->PackedPosition());
    EXPECT_TRUE(hostile.Has(2) && hostile.Has(3));
    EXPECT_FALSE(hostile.Has(0) || hostile.Has(1) || hostile.Has(4));
    OwnHex(5, 5, 1);
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    EXPECT_EQ(Search(*unit), nullptr) << "on its own ground the friend's war is not the unit's";
}

TEST_F(WideAreaSearchTest, EntriesWithoutAHexAndAircraftOnTheirShipAreNotCandidates) {
    Unit* unit = Searcher();
    Unit* loaded = Target(10, kTankClass, 6, 5);
    SetQueueEntryHex(world(), *loaded, 0, 0);
    Unit* ship = Target(11, kShipClass, 7, 5);
    SetDefence(*ship, 1000.0f);  // worth little
    Unit* parked = Target(12, kFighterClass, 7, 5);
    parked->unitFlags |= kUnitHomeIsCarrier | kUnitLanded;
    parked->confirmedOrder.targetUnit = ship->Handle();
    EXPECT_EQ(Search(*unit), ship);
}

TEST_F(WideAreaSearchTest, ThreeHexesAcrossTheSeamOfAWrappingMap) {
    Unit* unit = Searcher(kTankClass, 1, 5);
    Unit* enemy = Target(10, kTankClass, 18, 5);
    EXPECT_EQ(Search(*unit), nullptr) << "17 columns apart on a map that does not wrap";
    world().mapHeader.flags |= kMapWrapsEastWest;
    EXPECT_EQ(Search(*unit), enemy);
    EXPECT_EQ(HexDistanceBetween(world(), unit->PackedPosition(), enemy->PackedPosition()), 3);
}

// The search reads the entries near the searcher by map cell: an entry is found where it stands
// now, a freed place filled again names the newcomer's hex, and the queues built again are read.
TEST_F(WideAreaSearchTest, EntriesAreFoundWhereTheyStandAfterMovesRefillsAndRebuilds) {
    Unit* unit = Searcher();
    Unit* enemy = Target(10, kTankClass, 15, 5);
    EXPECT_EQ(Search(*unit), nullptr) << "out of reach";
    enemy->x = 8;
    SetQueueEntryHex(world(), *enemy, 8, 5);  // into reach, in the next cell
    EXPECT_EQ(Search(*unit), enemy);

    unit->confirmedOrder.missionParameter = UnitHandle::None();
    enemy->x = 15;
    SetQueueEntryHex(world(), *enemy, 15, 5);
    const UnitQueueEntry* place = QueueEntryOf(world(), *enemy);
    DetachUnitQueueEntry(*enemy);
    Unit* newcomer = Target(11, kTankClass, 4, 6);
    ASSERT_EQ(QueueEntryOf(world(), *newcomer), place) << "the freed place is taken again";
    EXPECT_EQ(Search(*unit), newcomer);

    unit->confirmedOrder.missionParameter = UnitHandle::None();
    enemy->x = 7;
    newcomer->x = 15;
    world().BuildUnitQueues();
    EXPECT_EQ(Search(*unit), enemy) << "both queued again where they stand";
}

TEST_F(WideAreaSearchTest, UnderFogATargetIsSeenThroughItsQueueEntry) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    Unit* unit = Searcher();
    Unit* enemy = Target(10, kTankClass, 6, 5);
    UnitQueueEntry* entry = QueueEntryOf(world(), *enemy);
    entry->spottedBy.Clear();
    EXPECT_EQ(Search(*unit), nullptr);
    entry->spottedBy.Add(3);
    regions[1]->SharedSightings().Add(3);  // a region that shares its sight has spotted it
    EXPECT_EQ(Search(*unit), enemy);
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    entry->spottedBy.Clear();
    regions[1]->SharedSightings().Add(2);  // the target's own region shares its sight
    EXPECT_EQ(Search(*unit), enemy);
    EXPECT_TRUE(enemy->spottedBy.Has(1)) << "only the entry's copy was cleared";
}

TEST_F(WideAreaSearchTest, TiesGoToTheLowerSlotThenCategoryThenEntry) {
    SetAtWar(*regions[1], *regions[3]);
    Unit* unit = Searcher();
    Unit* third = Target(10, kTankClass, 6, 5, 3);
    Unit* ship = Target(11, kShipClass, 6, 5, 2);
    EXPECT_EQ(Search(*unit), ship) << "region 2 before region 3";
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    Unit* later = Target(12, kTankClass, 6, 5, 2);
    EXPECT_EQ(Search(*unit), later) << "the army queue before the navy queue";
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    Target(9, kTankClass, 6, 5, 2);  // a smaller id, later in the queue
    EXPECT_EQ(Search(*unit), later) << "the earlier entry";
    (void)third;
}

TEST_F(WideAreaSearchTest, TheScoreFallsWithTheSquareOfTheDistance) {
    struct Case {
        float farDefence;
        bool farWins;
    };
    // Near (own hex): 10 / 5 = 2 over 1. Two hexes away: 10 / defence over 5.
    const Case cases[] = {{1.0f, false}, {0.99f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.farDefence);
        Unit* unit = Searcher();
        Unit* near = Target(10, kTankClass, 5, 5, 2, 5.0f);
        Unit* far = Target(11, kTankClass, 5, 7, 2, c.farDefence);
        EXPECT_EQ(Search(*unit), c.farWins ? far : near);
        TearDown();
        SetUp();
    }
}

TEST_F(WideAreaSearchTest, ADefenceOfZeroIsNeverChosen) {
    Unit* unit = Searcher();
    Target(10, kTankClass, 6, 5, 2, 0.0f);
    EXPECT_EQ(Search(*unit), nullptr);
}

TEST_F(WideAreaSearchTest, TheCategoryMaskAndTheReachAgainstGroundedAircraft) {
    world().unitClasses[kTankClass].ranges[0] = 20.0f;  // 2 hexes against army targets, 3 against air
    Unit* unit = Searcher();
    Unit* grounded = Target(10, kFighterClass, 8, 5);
    EXPECT_EQ(Search(*unit), nullptr) << "an aircraft on the ground is only reached as an army target";
    grounded->confirmedOrder.orderWord |= 0x8000;  // in the air
    EXPECT_EQ(Search(*unit), grounded);
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    unit->confirmedOrder.targetCategories = 0x0D;  // no air targets
    EXPECT_EQ(Search(*unit), nullptr);
}

TEST_F(WideAreaSearchTest, TheRecordedTargetCountsDoubleAndIsNotRewritten) {
    Unit* unit = Searcher();
    Target(10, kTankClass, 6, 5, 2, 5.0f);            // 2
    Unit* recorded = Target(11, kTankClass, 6, 5, 2, 6.0f);  // 10 / 6 x 2
    unit->confirmedOrder.missionParameter = recorded->Handle();
    unit->confirmedOrder.missionTarget = 0x00030003;  // where it was when chosen
    EXPECT_EQ(Search(*unit), recorded);
    EXPECT_EQ(unit->confirmedOrder.missionTarget, 0x00030003u);
    EXPECT_EQ(world().unitActivity.wideAreaTargetsFound, 0);

    SetDefence(*recorded, 11.0f);  // 10 / 11 x 2 < 2
    Unit* other = Search(*unit);
    EXPECT_NE(other, recorded);
    EXPECT_EQ(unit->confirmedOrder.missionTarget, other->PackedPosition());
    EXPECT_EQ(world().unitActivity.wideAreaTargetsFound, 1);
}

TEST_F(WideAreaSearchTest, NothingFoundDropsTheTargetUnlessTheOrderKeepsIt) {
    Unit* unit = Searcher();
    Unit* gone = Fighting(20, kTankClass, 15, 5, 2);  // out of reach
    unit->confirmedOrder.missionParameter = gone->Handle();
    unit->confirmedOrder.missionTarget = gone->PackedPosition();
    unit->pendingOrder.missionParameter = gone->Handle();
    unit->confirmedOrder.orderWord = 0x100;
    EXPECT_EQ(Search(*unit), gone) << "engage flags in 0x2FF00 keep the target";
    unit->confirmedOrder.orderWord = 0x1;
    unit->engagedHex = gone->PackedPosition();
    EXPECT_EQ(Search(*unit), nullptr);
    EXPECT_EQ(unit->confirmedOrder.missionTarget, 0u);
    EXPECT_EQ(unit->engagedHex, 0u);
    EXPECT_EQ(unit->pendingOrder.missionParameter, UnitHandle::None()) << "the copies are brought together";

    // A unit without a recorded target is left as it was.
    unit->engagedHex = 0x00050005;
    Search(*unit);
    EXPECT_EQ(unit->engagedHex, 0x00050005u);
}

TEST_F(WideAreaSearchTest, TheOrderFlagFollowsAnAttackOnTheMissionHex) {
    Unit* unit = Searcher();
    unit->confirmedOrder.orderWord = 0x400 | 0x8000;
    Search(*unit);
    EXPECT_TRUE(unit->confirmedOrder.orderFlags & 0x20);
    unit->confirmedOrder.orderWord = 0x8000;
    Search(*unit);
    EXPECT_FALSE(unit->confirmedOrder.orderFlags & 0x20);
}

// ---- Bombardment of a whole hex ----

TEST_F(WideAreaSearchTest, OnlyHexesOfHostileRegionsAreBombarded) {
    SetAtWar(*regions[1], *regions[3]);
    struct Case {
        int hexOwner;
        bool bombarded;
    };
    const Case cases[] = {{1, false}, {0, false}, {4, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hexOwner);
        Unit* unit = Searcher(kArtilleryClass);
        OwnHex(6, 5, c.hexOwner);
        Unit* enemy = Target(10, kTankClass, 6, 5, 3);
        EXPECT_EQ(Search(*unit), c.bombarded ? enemy : nullptr);
        TearDown();
        SetUp();
        SetAtWar(*regions[1], *regions[3]);
    }
}

TEST_F(WideAreaSearchTest, AHexCountsTheCandidatesCategoryAndItsBestThreatStandsForIt) {
    Unit* unit = Searcher(kArtilleryClass);
    OwnHex(6, 5, 2);
    Unit* armyA = Target(10, kTankClass, 6, 5, 2, 5.0f);    // 2
    Unit* parked = Target(11, kFighterClass, 6, 5, 2, 2.0f);  // 5, on the ground
    EXPECT_EQ(Search(*unit), parked) << "air units 5 against army units 2";

    Unit* armyB = Target(12, kTankClass, 6, 5, 2, 2.5f);  // 4: the army units now total 6
    EXPECT_EQ(Search(*unit), parked) << "the recorded aircraft counts double: 10";
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    EXPECT_EQ(Search(*unit), armyB);

    // A harmless unit of the searcher's movement type adds to the sum but stands for the hex only
    // when no threat has a value.
    Unit* minor = Target(13, kTankClass, 6, 5, 2, 1.0f);  // 10
    minor->supply = 0.0f;
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    EXPECT_EQ(Search(*unit), armyB);
    SetDefence(*armyA, 0.0f);
    SetDefence(*armyB, 0.0f);
    unit->confirmedOrder.missionParameter = UnitHandle::None();
    EXPECT_EQ(Search(*unit), minor) << "the army units' 10 against the air units' 5, and no threat among them";
}

TEST_F(WideAreaSearchTest, EqualValuesOnABombardedHexGoToTheSmallerId) {
    Unit* unit = Searcher(kArtilleryClass);
    OwnHex(6, 5, 2);
    Target(12, kTankClass, 6, 5, 2);
    Unit* smaller = Target(11, kTankClass, 6, 5, 2);
    EXPECT_EQ(Search(*unit), smaller);
}

}  // namespace
}  // namespace vt::test
