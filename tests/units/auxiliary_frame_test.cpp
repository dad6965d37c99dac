// The frame of the special-queue minute updates: the facility's entry, countdowns, heading turn,
// sections and next delay, the order-copy synchronisation, the endings of the carried, stock and
// reserve routines, and a due facility left due for the scheduler's next minute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regions/region.h"
#include "support/finish_load_support.h"
#include "units/auxiliary/auxiliary_frame.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/simulation.h"

namespace vt::test {
namespace {

// Drives the minute update of a facility and the ending routines of carried, stock and reserve
// units, and checks the delay left in the unit's queue entry. For a facility in working order the
// update lowers the countdowns by the elapsed minutes, reloads those that ran out and writes a
// delay one less than the wait it chose. That wait depends on the idle flag
// kUnitUpdatedThisMinute, both as it stood before the update and as it stands afterwards, and on
// kUnitFullySupplied, without which a facility's delay is capped at 127. Only the first test goes
// through the scheduler; the others call the routines directly.
constexpr int kLand = 0;
constexpr int kBattery = 50;   // a facility with nothing to watch, supply, carry or lift
constexpr int kInfantry = 51;

// Hands every facility update to the real one and notes the minutes it was given.
class NotingUpdates : public UnitUpdateServices {
public:
    // One element per call, so the list shows both how often the facility was called and how many
    // minutes each call covered.
    std::vector<std::int32_t> facilityMinutes;
    void MinuteUpdateFacility(Unit& u, std::int32_t m) override {
        facilityMinutes.push_back(m);
        UnitUpdateServices::MinuteUpdateFacility(u, m);
    }
};

class SpecialFrameTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(12, 10);
        world().mapHeader.hexScale = 16;
        SetTerrain(kLand, {{0, 6}});
        FillMap(kLand, 1);
        region = AddRegion(101, 1);
        region->confirmedState.defcon = 5;
        UnitClass& battery = AddFacilityClass(kBattery);
        battery.reaction = 2;
        AddMoverClass(kInfantry, 0, 0);
        // The count takes in the class numbers used here, 50 and 51.
        world().simulation.unitClassCount = 100;
        HexAtXY(4, 4).spreadLevel = 3;
        facility = AddFacilityUnit(1, kBattery, 4, 4, 1, 10.0f);
        // The tests read the delay through this entry, so the fixture stops at once if the
        // facility could not be queued.
        entry = Enqueue(*facility);
        ASSERT_NE(entry, nullptr);
        // Countdowns far from running out unless a test says so.
        facility->shortCountdown = 3;
        facility->mediumCountdown = 6;
        facility->longCountdown = 100;
        facility->spotCountdown = 1000;
    }

    UnitClass& Battery() { return world().unitClasses[kBattery]; }

    // One facility update; the delay it wrote.
    std::uint16_t Update(std::int32_t minutes = 1) {
        // Bypasses the scheduler, so any number of minutes can be passed and an earlier delay need
        // not be waited out.
        facility->MinuteUpdateFacility(minutes);
        return entry->delay;
    }
    // An update of a facility that ended its previous update idle.
    std::uint16_t UpdateIdle(std::int32_t minutes = 1) {
        // The update reads the flag as the state its predecessor left. Setting it first makes this
        // the second idle update in a row, unless something wakes the facility.
        facility->unitFlags |= kUnitUpdatedThisMinute;
        return Update(minutes);
    }

    Region* region = nullptr;
    Unit* facility = nullptr;
    UnitQueueEntry* entry = nullptr;
};

TEST_F(SpecialFrameTest, AFacilityWithoutStrengthStaysDueAndIsCalledEveryMinute) {
    facility->strength = 0.0f;
    entry->delay = 0;
    entry->elapsed = 0;
    NotingUpdates updates;
    ScopedUnitUpdateServices scope(updates);
    // The number passed falls by one for each minute. The delay stays 0, so the facility is due
    // every time and is handed a single elapsed minute.
    for (int minute = 0; minute < 3; ++minute) world().RunUnitScheduler(1000 - minute);
    EXPECT_EQ(updates.facilityMinutes, (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(entry->delay, 0);
    EXPECT_EQ(facility->shortCountdown, 3) << "nothing beyond the idle flag is touched";
    EXPECT_NE(facility->unitFlags & kUnitUpdatedThisMinute, 0u);

    // Built up and woken, it writes its delay and the scheduler waits it out.
    facility->strength = 5.0f;
    // The idle flag left by the calls above has to go, or the update would count as following an
    // idle one.
    facility->unitFlags &= ~kUnitUpdatedThisMinute;
    world().RunUnitScheduler(997);
    ASSERT_EQ(updates.facilityMinutes.size(), 4u);
    EXPECT_EQ(entry->delay, 1);  // woken: the engagement countdown, 3 - 1 - 1
    // The delay of 1 makes the scheduler pass over the facility here. At 995 it is handed both
    // minutes together, which is the 2 at the end of the list.
    world().RunUnitScheduler(996);
    EXPECT_EQ(updates.facilityMinutes.size(), 4u);
    world().RunUnitScheduler(995);
    EXPECT_EQ(updates.facilityMinutes, (std::vector<std::int32_t>{1, 1, 1, 1, 2}));
}

TEST_F(SpecialFrameTest, AnUnusableFacilitySleepsLongWithoutItsSections) {
    struct Case {
        const char* name;
        std::uint32_t unitFlags;
        std::uint16_t classId;
        std::uint32_t orderState;
        int x;
    };
    // Each case has one reason that is enough by itself. The map is 12 columns wide, so x = 40
    // lies outside it.
    const Case cases[] = {
        {"inactive", 0, kBattery, kOrderStateInactive, 4},
        {"destroyed", kUnitDestroyed, kBattery, 0, 4},
        {"classless", 0, 0, 0, 4},
        {"off the map", 0, kBattery, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags are assigned whole, which also drops the supplied flag left by the case
        // before.
        facility->unitFlags = kUnitFacility | c.unitFlags;
        facility->classId = c.classId;
        facility->confirmedOrder.orderState = c.orderState;
        facility->x = std::int16_t(c.x);
        facility->shortCountdown = 3;
        // Undoes the top speed set at the end of the previous case.
        world().simulation.flags = 0;
        EXPECT_EQ(Update(), 127) << "255, capped while not replenished";
        EXPECT_EQ(facility->shortCountdown, 3) << "no countdown is lowered";
        EXPECT_EQ(Update(), 127);
        facility->unitFlags |= kUnitFullySupplied;
        world().simulation.flags = kSimFastestSpeed;
        // Supplied, idle twice and at top speed, the facility gets two days of minutes on top: 255
        // + 2880 = 3135.
        EXPECT_EQ(UpdateIdle(), 3135);
        facility->unitFlags &= ~kUnitUpdatedThisMinute;
        EXPECT_EQ(Update(), 255) << "not idle twice: no two days on top";
    }
}

TEST_F(SpecialFrameTest, CountdownsFallByTheElapsedMinutesInTheirOwnWidths) {
    // Taking 200 minutes off brings the first two countdowns to zero or below, so they restart at
    // 3 and 6, while 250 is left at 50. The spot values exceed 255 and need a wider type than a
    // byte.
    facility->shortCountdown = 10;
    facility->mediumCountdown = 200;
    facility->longCountdown = 250;
    facility->spotTimer = 600;
    facility->spotCountdown = 1000;
    // This one counts up: 100 + 200 = 300 has to stop at 255, where a wrapping byte would show 44.
    facility->scanMinutes = 100;
    Update(200);
    EXPECT_EQ(facility->shortCountdown, 3) << "ran out and was reloaded";
    EXPECT_EQ(facility->mediumCountdown, 6);
    EXPECT_EQ(facility->longCountdown, 50);
    EXPECT_EQ(facility->spotTimer, 400);
    EXPECT_EQ(facility->spotCountdown, 800);
    EXPECT_EQ(facility->scanMinutes, 255) << "stops at 255";
    EXPECT_EQ(entry->elapsed, 0);
}

TEST_F(SpecialFrameTest, TheHeadingTurnsTheShortWayAcrossNorthAndWakesTheFacility) {
    // Straight across the gap is 6.2, but over north it is only about 0.083, so the heading falls.
    // One step of 0.1047 takes 0.05 to -0.0547, and adding a full turn gives 6.2285.
    facility->heading = 0.05f;
    facility->targetHeading = 6.25f;
    EXPECT_EQ(UpdateIdle(), 1) << "woken: back after the engagement countdown (3 - 1), less one";
    EXPECT_FLOAT_EQ(facility->heading, 0.05f - 0.10471976f + 6.2831855f);
    EXPECT_NEAR(facility->heading, 6.2285f, 0.0001f);
    EXPECT_EQ(facility->unitFlags & kUnitUpdatedThisMinute, 0u);
    // The gap left is 6.25 - 6.2285 = 0.0215, less than one step.
    Update();
    EXPECT_EQ(facility->heading, 6.25f) << "within one step: it snaps to the aim";

    // Two minutes turn two steps; a gap below a thousandth is closed without a turn.
    facility->heading = 1.0f;
    facility->targetHeading = 2.0f;
    Update(2);
    EXPECT_FLOAT_EQ(facility->heading, 1.0f + 2.0f * 0.10471976f);
    facility->heading = 1.0f;
    // The gap is 0.0005. It is closed by moving the aim back to the heading, so the heading itself
    // keeps its value.
    facility->targetHeading = 1.0005f;
    facility->unitFlags |= kUnitUpdatedThisMinute;
    Update();
    EXPECT_EQ(facility->targetHeading, 1.0f);
    EXPECT_NE(facility->unitFlags & kUnitUpdatedThisMinute, 0u) << "no turn: still idle";
}

TEST_F(SpecialFrameTest, TheNextDelayOfAnIdleFacility) {
    struct Case {
        const char* name;
        std::int32_t defcon;
        // With sensor, lift and supplies all 0 the facility has nothing to tend and may sleep the
        // full 255 minutes, less one.
        std::uint16_t sensor;
        float lift;
        float supplies;
        // Goes into longCountdown. A start of 21 falls to 20, but at DEFCON 1 the wait is at least
        // 40, giving 39; a start of 61 falls to 60, which is longer and gives 59.
        std::uint8_t cargoCountdown;  // before the update's minute
        // Goes into spotTimer. A start of 11 falls to 10, which is sooner than the cargo countdown
        // of 100, so the delay is 9.
        std::uint16_t sensorCountdown;
        bool replenished;
        // Adds 2880 minutes to the long idle of a replenished facility, 254 + 2880 = 3134. Without
        // full supplies the cap of 127 still holds.
        bool fastest;
        std::uint16_t delay;
        std::uint8_t cargoAfter;
    };
    const Case cases[] = {
        {"nothing to tend, replenished", 5, 0, 0.0f, 0.0f, 100, 0, true, false, 254, 99},
        {"nothing to tend, capped", 5, 0, 0.0f, 0.0f, 100, 0, false, false, 127, 99},
        {"DEFCON 1, reaction 2: 40 over a short cargo countdown", 1, 0, 1.0f, 0.0f, 21, 0, true, false, 39, 20},
        {"DEFCON 1: a longer cargo countdown decides", 1, 0, 1.0f, 0.0f, 61, 0, true, false, 59, 60},
        {"DEFCON 5: reloaded to 144 without supplies", 5, 0, 1.0f, 0.0f, 1, 0, true, false, 143, 144},
        {"DEFCON 5: reloaded to 72 with supplies", 5, 0, 0.0f, 2.0f, 1, 0, true, false, 71, 72},
        {"a sensor alone keeps it from the deep sleep", 5, 1, 0.0f, 0.0f, 101, 0, true, false, 99, 100},
        {"a sensor countdown of 10 bounds the delay", 5, 1, 0.0f, 0.0f, 101, 11, true, false, 9, 100},
        {"top speed, replenished", 5, 0, 0.0f, 0.0f, 100, 0, true, true, 254 + 2880, 99},
        {"top speed, capped", 5, 0, 0.0f, 0.0f, 100, 0, false, true, 127, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Region, class and facility are shared by all cases, so each value a case depends on is
        // written again here.
        region->confirmedState.defcon = c.defcon;
        Battery().sensors[0] = c.sensor;
        Battery().liftCapacity = c.lift;
        Battery().missileSupplies = c.supplies;
        world().simulation.flags = c.fastest ? kSimFastestSpeed : 0u;
        facility->unitFlags = kUnitFacility | (c.replenished ? kUnitFullySupplied : 0u);
        facility->shortCountdown = 3;
        facility->mediumCountdown = 6;
        facility->longCountdown = c.cargoCountdown;
        facility->spotTimer = c.sensorCountdown;
        EXPECT_EQ(UpdateIdle(), c.delay);
        EXPECT_EQ(facility->longCountdown, c.cargoAfter);
    }
}

TEST_F(SpecialFrameTest, ActivityAndASupplyStepEndTheLongIdle) {
    Battery().liftCapacity = 1.0f;
    facility->unitFlags |= kUnitFullySupplied;

    // The supply countdown runs out this minute: the long idle ends.
    facility->mediumCountdown = 1;
    // The engagement countdown falls from 3 to 2, and one less gives the delay of 1 in place of a
    // long sleep.
    EXPECT_EQ(UpdateIdle(), 1);
    EXPECT_EQ(facility->mediumCountdown, 6);

    // A minute of activity: the cargo countdown is reloaded with 18 and the order copies agree.
    facility->longCountdown = 1;
    facility->heading = 0.0f;
    facility->targetHeading = 1.0f;
    facility->confirmedOrder.orderWord = 0x40;
    facility->pendingOrder.orderWord = 0;
    // The same countdown now falls from 2 to 1, so the delay is 0. The turn towards 1.0 is what
    // makes this minute active.
    EXPECT_EQ(UpdateIdle(), 0);
    EXPECT_EQ(facility->longCountdown, 18);
    EXPECT_EQ(facility->pendingOrder.orderWord, 0x40u);

    // An order change on its way keeps the pending copy; an idle update never copies.
    facility->targetHeading = 2.0f;
    facility->confirmedOrder.orderWord = 0x80;
    facility->pendingOrderChanges = 1;
    Update();
    EXPECT_EQ(facility->pendingOrder.orderWord, 0x40u);
    facility->pendingOrderChanges = 0;
    // With the heading on its aim and no change pending, idleness is the only thing left that can
    // prevent the copy.
    facility->heading = facility->targetHeading;
    UpdateIdle();
    EXPECT_EQ(facility->pendingOrder.orderWord, 0x40u);
}

TEST_F(SpecialFrameTest, AFacilityWithoutAQueueEntryGetsNoDelay) {
    // Never queued, so there is no entry to write a delay into. The countdowns must still run,
    // here from 2 to 1.
    Unit* loose = AddFacilityUnit(2, kBattery, 5, 5, 1, 10.0f);
    loose->shortCountdown = 2;
    loose->MinuteUpdateFacility(1);
    EXPECT_EQ(loose->shortCountdown, 1);
    EXPECT_EQ(loose->queueEntry, 0u);
}

TEST_F(SpecialFrameTest, TheEndingsOfTheCarriedStockAndReserveRoutines) {
    Unit* unit = PlaceUnit(3, kInfantry, 6, 6, 1);
    ASSERT_NE(Enqueue(*unit), nullptr);
    // Picks the ending to call and with it the countdown that ending owns: short for both carried
    // kinds, medium for the stock and long for the reserve.
    enum Routine { kCarried, kCarriedMissile, kStock, kReserve };
    struct Case {
        const char* name;
        Routine routine;
        // The idle state before the update, passed as an argument; `idle` below is the state at
        // its end, carried by the unit's flag.
        bool wasIdle;
        bool idle;
        std::uint8_t countdown;  // the routine's own countdown after the lowering
        // Not used by the stock cases, where the routine's own countdown overwrites it.
        std::uint8_t supply;     // the supply countdown (the carried unit only reads it)
        std::uint32_t taskFlags;
        bool replenished;
        bool fastest;
        std::int32_t delay;
        std::uint8_t reloaded;
    };
    // The delays are again one less than the wait: a reload of 18 gives 17, a long idle of 72
    // gives 71, and two days at top speed make that 71 + 2880 = 2951. The cap of 127 shows in the
    // reserve routine, while the carried and stock routines go past it without full supplies.
    const Case cases[] = {
        {"reserve unit, its cargo countdown ran out", kReserve, true, false, 0, 6, 0, false, false, 17, 18},
        {"reserve unit, long idle", kReserve, true, true, 5, 6, 0, false, false, 71, 5},
        {"reserve unit, long idle at top speed, replenished", kReserve, true, true, 5, 6, 0, true, true, 2951, 5},
        {"reserve unit, long idle at top speed, not replenished", kReserve, true, true, 5, 6, 0, false, true, 127, 5},
        {"reserve unit with a task", kReserve, true, true, 5, 6, 0x8, true, true, 4, 5},
        {"carried unit, long idle with a task", kCarried, true, true, 2, 4, 0x8, false, false, 17, 2},
        {"carried unit, long idle", kCarried, true, true, 2, 4, 0, false, false, 71, 2},
        {"carried unit, no supply countdown", kCarried, true, true, 2, 0, 0, false, false, 1, 2},
        {"carried unit, active", kCarried, true, false, 0, 4, 0, false, false, 2, 3},
        {"carried unit at top speed, uncapped", kCarried, true, true, 2, 4, 0, false, true, 2951, 2},
        {"carried missile, idle", kCarriedMissile, false, true, 0, 0, 0, false, false, 253, 3},
        {"carried missile, woken", kCarriedMissile, true, false, 2, 0, 0, false, false, 34, 2},
        {"carried missile, idle twice at top speed", kCarriedMissile, true, true, 2, 0, 0, false, true, 3133, 2},
        {"missile stock, long idle", kStock, true, true, 4, 4, 0, false, false, 253, 4},
        {"missile stock, its supply countdown ran out", kStock, true, true, 0, 0, 0, false, false, 5, 6},
        {"missile stock at top speed, uncapped", kStock, true, true, 4, 4, 0, false, true, 3133, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().simulation.flags = c.fastest ? kSimFastestSpeed : 0u;
        unit->unitFlags = (c.idle ? kUnitUpdatedThisMinute : 0u) | (c.replenished ? kUnitFullySupplied : 0u);
        unit->confirmedOrder.orderWord = c.taskFlags;
        // Countdowns the routine does not own start at 9, a value no case expects, so a mix-up
        // between them would show.
        unit->shortCountdown = 9;
        unit->mediumCountdown = c.supply;
        unit->longCountdown = 9;
        std::int32_t delay = 0;
        // Points at the countdown the routine owns, so one check after the switch covers the
        // reload for all four.
        std::uint8_t* own = nullptr;
        switch (c.routine) {
        case kCarried:
            unit->shortCountdown = c.countdown;
            own = &unit->shortCountdown;
            delay = EndCarriedUnitUpdate(world(), *unit, c.wasIdle);
            break;
        case kCarriedMissile:
            unit->shortCountdown = c.countdown;
            own = &unit->shortCountdown;
            delay = EndCarriedMissileUpdate(world(), *unit, c.wasIdle);
            break;
        case kStock:
            unit->mediumCountdown = c.countdown;
            own = &unit->mediumCountdown;
            delay = EndReserveMissileUpdate(world(), *unit, c.wasIdle);
            break;
        case kReserve:
            unit->longCountdown = c.countdown;
            own = &unit->longCountdown;
            delay = EndReserveUpdate(world(), *unit, c.wasIdle);
            break;
        }
        EXPECT_EQ(delay, c.delay);
        // The delay is both returned and written to the queue entry, and the two must agree.
        EXPECT_EQ(QueueEntryOf(world(), *unit)->delay, c.delay);
        EXPECT_EQ(*own, c.reloaded);
    }

    // A carried unit, missile or not, copies its confirmed order when it was active and its
    // engagement countdown ran out (a launch at a new target shows the new target).
    for (const bool missile : {false, true}) {
        SCOPED_TRACE(missile);
        auto end = [&] {
            if (missile) EndCarriedMissileUpdate(world(), *unit, false);
            else EndCarriedUnitUpdate(world(), *unit, false);
        };
        unit->unitFlags = 0;
        unit->confirmedOrder.orderWord = 0x10;
        unit->pendingOrder.orderWord = 0;
        unit->shortCountdown = 1;
        end();
        EXPECT_EQ(unit->pendingOrder.orderWord, 0u);
        unit->unitFlags = kUnitUpdatedThisMinute;  // idle: nothing to show
        unit->shortCountdown = 0;
        end();
        EXPECT_EQ(unit->pendingOrder.orderWord, 0u);
        unit->unitFlags = 0;
        // Set again because an ending reloads a countdown it finds at 0.
        unit->shortCountdown = 0;
        end();
        EXPECT_EQ(unit->pendingOrder.orderWord, 0x10u);
    }
}

}  // namespace
}  // namespace vt::test
