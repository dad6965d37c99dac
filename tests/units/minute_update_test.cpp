// The frame of the minute update: countdowns, the values the phases share, standing rights, the
// flight range, the step cost of the unit's hex and the next delay written for the scheduler.
#include <gtest/gtest.h>

#include "regions/region.h"
#include "support/finish_load_support.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/simulation.h"

namespace vt::test {
namespace {

constexpr int kLand = 0;
constexpr int kSteep = 2;  // a step that does not fit a byte
constexpr int kInfantry = 40;
constexpr int kMissile = 41;
constexpr int kFighter = 42;

class MinuteUpdateTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(12, 10);
        world().mapHeader.hexScale = 16;
        SetTerrain(kLand, {{0, 6}});
        SetTerrain(kSteep, {{0, 256}});
        FillMap(kLand, 1);
        for (int slot = 1; slot <= 4; ++slot) regions[slot] = AddRegion(100 + slot, slot);
        AddMoverClass(kInfantry, 0, 0).reaction = 2;
        AddMoverClass(kMissile, 0, 0);
        AddMoverClass(kFighter, 1, 12);
        world().gameSetup.effectiveDifficulty[0] = 2;
        regions[1]->confirmedState.defcon = 5;
        unit = PlaceUnit(1, kInfantry, 5, 5, 1);
        entry = Enqueue(*unit);
        ASSERT_NE(entry, nullptr);
    }

    // One update after `minutes`, with the countdowns far from running out unless a test says so.
    std::uint16_t Update(std::int32_t minutes = 1) {
        unit->MinuteUpdate(minutes);
        return entry->delay;
    }
    void Arm() {
        unit->shortCountdown = 100;
        unit->mediumCountdown = 100;
        unit->longCountdown = 100;
        unit->spotCountdown = 1000;
    }

    Region* regions[5] = {};
    Unit* unit = nullptr;
    UnitQueueEntry* entry = nullptr;
};

TEST_F(MinuteUpdateTest, CountdownsRunDownByTheElapsedMinutesAndAreReArmedAtZero) {
    unit->shortCountdown = 10;
    unit->mediumCountdown = 200;
    unit->longCountdown = 30;
    unit->spotTimer = 100;
    unit->spotCountdown = 100;
    entry->elapsed = 77;
    Update(254);
    EXPECT_EQ(unit->shortCountdown, 3);
    EXPECT_EQ(unit->mediumCountdown, 6);
    EXPECT_EQ(unit->longCountdown, 18);
    EXPECT_EQ(unit->spotTimer, 0) << "never below 0, and not re-armed here";
    EXPECT_EQ(unit->spotCountdown, 1440) << "the spotting refresh ran and re-armed it";
    EXPECT_EQ(entry->elapsed, 0);

    unit->shortCountdown = 10;
    unit->longCountdown = 30;
    Update(4);
    EXPECT_EQ(unit->shortCountdown, 6);
    EXPECT_EQ(unit->mediumCountdown, 2);
    EXPECT_EQ(unit->longCountdown, 26);
    EXPECT_EQ(unit->spotCountdown, 1436);

    const std::uint8_t periods[] = {54, 36, 18, 18};
    for (std::uint8_t difficulty = 0; difficulty < 4; ++difficulty) {
        world().gameSetup.effectiveDifficulty[0] = difficulty;
        unit->longCountdown = 1;
        Update();
        EXPECT_EQ(unit->longCountdown, periods[difficulty]) << int(difficulty);
    }
}

TEST_F(MinuteUpdateTest, TheNextDelayFollowsQuietnessDefconReactionAndMotion) {
    struct Case {
        const char* name;
        std::int32_t defcon;
        bool quietOnEntry;
        std::uint32_t unitFlags;
        std::uint32_t orderWord;
        std::uint32_t orderFlags;
        std::uint16_t visibility;
        bool fastest;
        std::uint8_t reaction;
        std::uint16_t delay;
    };
    const Case cases[] = {
        {"quiet twice, DEFCON 5, reaction 2", 5, true, 0, 0, 0, 0, false, 2, 7},
        {"quiet twice, DEFCON 1, reaction 0", 1, true, 0, 0, 0, 0, false, 0, 41},
        {"quiet at DEFCON 9 still waits 2", 9, true, 0, 0, 0, 0, false, 0, 2},
        {"busy last minute: the short countdown", 1, false, 0, 0, 0, 0, false, 0, 2},
        {"in motion", 1, true, kUnitInMotion, 0, 0, 0, false, 0, 0},
        // The reload finds nothing to load for a unit without missile places: the flag ends.
        {"loading flag of a unit that loads nothing", 1, true, kUnitLoadingGoesOn, 0, 0, 0, false, 0, 41},
        {"a move under way", 1, true, 0, kOrderWordMoveUnderWay, 0, 0, false, 0, 0},
        // The hold is released at once (no hex ahead), so the unit moves this minute.
        {"a move under way, its hold released", 1, true, 0, kOrderWordMoveUnderWay, kOrderFlagMoveHeld, 0, false, 0, 0},
        {"a return requested, not held", 1, true, 0, 0x2, 0x10, 0, false, 0, 2},
        {"visibility countdown 5", 1, true, 0, 0, 0, 5, false, 0, 4},
        {"fastest speed, uncapped", 5, true, kUnitFullySupplied, 0, 0, 0, true, 2, 2887},
        {"fastest speed, capped", 5, true, 0, 0, 0, 0, true, 2, 127},
        {"fastest speed, busy", 5, false, kUnitFullySupplied, 0, 0, 0, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        regions[1]->confirmedState.defcon = c.defcon;
        world().unitClasses[kInfantry].reaction = c.reaction;
        world().simulation.flags = c.fastest ? kSimFastestSpeed : 0u;
        unit->unitFlags = c.unitFlags | (c.quietOnEntry ? kUnitUpdatedThisMinute : 0u);
        // In motion this minute: the unit turns (the early checks clear the flag of the minute before).
        unit->facing = 0.0f;
        unit->aimAngle = (c.unitFlags & kUnitInMotion) ? 1.0f : 0.0f;
        unit->confirmedOrder.orderWord = c.orderWord;
        unit->confirmedOrder.orderFlags = c.orderFlags;
        unit->spotTimer = std::uint16_t(c.visibility + 1);
        unit->shortCountdown = 1;
        EXPECT_EQ(Update(), c.delay);
    }
}

TEST_F(MinuteUpdateTest, TheSchedulerWaitsTheDelayTheUpdateWrote) {
    world().simulation.regionCount = 4;
    unit->unitFlags = kUnitUpdatedThisMinute;
    regions[1]->confirmedState.defcon = 1;
    world().unitClasses[kInfantry].reaction = 0;
    world().RunUnitScheduler(0);
    EXPECT_EQ(QueueEntryOf(world(), *unit)->delay, 41);
    world().RunUnitScheduler(0);
    EXPECT_EQ(QueueEntryOf(world(), *unit)->delay, 40) << "read through the unit: the queue may wait";
    EXPECT_EQ(QueueEntryOf(world(), *unit)->elapsed, 1);
}

TEST_F(MinuteUpdateTest, ADestroyedOrCarriedUnitWritesNoDelay) {
    entry->delay = 99;
    entry->elapsed = 7;
    unit->unitFlags = kUnitDestroyed;
    Update();
    EXPECT_EQ(entry->delay, 99);
    EXPECT_EQ(entry->elapsed, 7);

    Unit* ship = PlaceUnit(2, kInfantry, 5, 6, 1);
    unit->unitFlags = 0;
    unit->carrier = ship->Handle();
    Update();
    EXPECT_EQ(entry->delay, 99);
}

TEST_F(MinuteUpdateTest, AMissileSkipsTheAccessRebuildButGetsADelay) {
    unit->unitFlags = kUnitMissile;
    unit->classId = kMissile;
    unit->unitClass = kMissile;
    SlotSet& mask = regions[1]->accessMasks[0];
    mask.Fill();
    EXPECT_EQ(Update(), 2) << "the short countdown, re-armed";
    EXPECT_TRUE(mask.Has(7)) << "left as it was";
    EXPECT_EQ(unit->shortCountdown, 3);

    unit->unitFlags = 0;
    unit->classId = kInfantry;
    unit->unitClass = kInfantry;
    Update();
    EXPECT_TRUE(mask.Has(1));
    EXPECT_FALSE(mask.Has(7)) << "rebuilt from the owner's sets";
}

TEST_F(MinuteUpdateTest, StandingRightsOpenTheHexOwnerAndItsMasterOrColonies) {
    // Region 2 is a colony of region 3; region 4 another colony of it.
    regions[2]->parentregion = 103;
    regions[4]->parentregion = 103;
    Arm();
    // A covert unit: the ground checks leave its region's access as the prologue made it.
    unit->unitFlags |= kUnitCovert;
    const SlotSet& mask = regions[1]->accessMasks[0];

    HexAtXY(5, 5).ownerSlot = 2;
    Update();
    EXPECT_TRUE(mask.Has(2));
    EXPECT_TRUE(mask.Has(3)) << "the master of the hex's owner";
    EXPECT_FALSE(mask.Has(4));

    HexAtXY(5, 5).ownerSlot = 3;
    Update();
    EXPECT_TRUE(mask.Has(3));
    EXPECT_TRUE(mask.Has(2)) << "a colony";
    EXPECT_TRUE(mask.Has(4)) << "a colony";

    HexAtXY(5, 5).ownerSlot = 1;
    Update();
    EXPECT_FALSE(mask.Has(2) || mask.Has(3) || mask.Has(4));
}

TEST_F(MinuteUpdateTest, AnAirUnitsAccessIsRebuiltFromItsHomeHex) {
    // Region 1 may enter its allies' enemies (policy 0x80); its ally 2 owns the home airfield's hex
    // and is at war with region 4.
    regions[1]->confirmedState.policyFlags = 0x80;
    SetAllied(*regions[1], *regions[2]);
    SetAtWar(*regions[2], *regions[4]);
    HexAtXY(2, 2).ownerSlot = 2;
    Unit* fighter = PlaceUnit(2, kFighter, 5, 5, 1);
    Arm();
    const SlotSet& mask = regions[1]->accessMasks[1];
    fighter->MinuteUpdate(1);
    EXPECT_FALSE(mask.Has(4)) << "from its own hex";
    fighter->confirmedOrder.homeHex = HexCoord(2, 2).Packed();
    fighter->MinuteUpdate(1);
    EXPECT_TRUE(mask.Has(4)) << "from its home hex";
}

TEST_F(MinuteUpdateTest, FlightRangeAndStepCostOfTheOwnHex) {
    Arm();
    UnitClass& infantry = world().unitClasses[kInfantry];
    infantry.speed = 32;
    Update();
    EXPECT_EQ(unit->stepMinutes, 12) << "no fuel use: the larger side of the map";

    infantry.consumption = 1.0f;
    world().techEffects[1][13] = 1.0f;  // the army's fuel use
    unit->fuel = 10.0f;
    unit->reserveSupplies = 1.0f;
    unit->strength = 2.0f;
    unit->speedFactor = 0.5f;
    Update();
    // (18 / (2 x 1)) x (32 / 16) / 0.5 + 0.9, cut to 36.
    EXPECT_EQ(unit->stepMinutes, 36);
    unit->strength = 0.0f;
    Update();
    EXPECT_EQ(unit->stepMinutes, 0);

    // The step cost is kept while the long countdown runs, taken again when it has run out or
    // when it was 0, and a cost of 256 is held at 255 rather than read as impassable.
    EXPECT_EQ(unit->hexStepMinutes, 6);
    HexAtXY(5, 5).SetTerrainIndex(kSteep);
    Update();
    EXPECT_EQ(unit->hexStepMinutes, 6);
    unit->longCountdown = 1;
    Update();
    EXPECT_EQ(unit->hexStepMinutes, 255);
}

TEST_F(MinuteUpdateTest, AUnitOffTheMapStillGetsADelay) {
    unit->x = 500;
    EXPECT_EQ(Update(), 2);
    EXPECT_EQ(unit->hexStepMinutes, 0);
}

}  // namespace
}  // namespace vt::test
