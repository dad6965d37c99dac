// The unit queues, the minute scheduler, the order setters and a region's units coming and going,
// on the small world of the load tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/fp_mode.h"
#include "sim/command_executor.h"
#include "sim/command_services.h"
#include "sim/visibility.h"
#include "sim/game_command.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/move_path.h"
#include "units/unit_queue.h"

namespace vt {
namespace {

constexpr int kTank = 10;      // army, kind 3
constexpr int kFighter = 11;   // air force
constexpr int kRocket = 12;    // missile
constexpr int kDepot = 13;     // facility
constexpr int kCity = 14;      // facility of a complex class
constexpr int kFastKind = 20;  // class kind held to normal speed

// Records every minute update it is handed and leaves the delay it is told per unit id.
class RecordingUpdates : public UnitUpdateServices {
public:
    // Each call is kept as the routine's name, the unit id and the minutes handed over, so one
    // comparison covers the routing, the order and the timing.
    std::vector<std::string> calls;
    // One value for whichever unit is updated next, with 0 making it due again at the following
    // minute. Tests change it between scheduler runs.
    std::uint16_t delay = 0;

    void MinuteUpdate(Unit& u, std::int32_t m) override { Record("unit", u, m); }
    void MinuteUpdateCarried(Unit& u, std::int32_t m) override { Record("carried", u, m); }
    void MinuteUpdateFacility(Unit& u, std::int32_t m) override { Record("facility", u, m); }
    void MinuteUpdateReserve(Unit& u, std::int32_t m) override { Record("reserve", u, m); }
    void MinuteUpdateReserveMissile(Unit& u, std::int32_t m) override { Record("missile", u, m); }

private:
    void Record(const char* routine, Unit& u, std::int32_t minutes) {
        calls.push_back(std::string(routine) + " " + std::to_string(u.unitId) + " " + std::to_string(minutes));
        // The entry is looked up at the time of the call, and a unit without one is just recorded.
        // Setting elapsed to 0 makes the next update receive only the minutes since this one.
        if (UnitQueueEntry* entry = QueueEntryOf(TheWorld(), u)) {
            entry->delay = delay;
            entry->elapsed = 0;
        }
    }
};

// Supplies five regions, one class for each kind of queue and Unit_ to make units by hand. Nothing
// is queued until a test does so, which leaves the entry positions predictable.
class UnitQueueTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        world().simulation.unitClassCount = 100;
        MakeMap(8, 6);
        for (int slot = 1; slot <= 5; ++slot) AddRegion(100 + slot, slot);
        AddRegion(0, 0);
        AddClass(kTank, 3, 0).speed = 30;
        AddClass(kFighter, 4, 1).speed = 300;
        // The rocket has category 0 like the tank. Once active it therefore shares the army queue,
        // while in reserve the missile flag sends it to the stock queue.
        UnitClass& rocket = AddClass(kRocket, 6, 0);
        rocket.classFlags |= UnitClass::ClassFlag::missile;
        AddFacilityClass(kDepot);
        AddFacilityClass(kCity).classFlags2 |= UnitClass::ClassFlag2::complex;
        // With this build time a unit of size 1 and no default size costs 4, the figure the
        // facility test expects.
        for (int id : {kTank, kFighter, kRocket, kDepot, kCity}) world().unitClasses[id].buildTime = 4.0f;
    }

    // A unit of the class in play for `slot` (state bits as given), entered in the unit list.
    Unit* Unit_(std::uint32_t id, int classId, int slot, std::uint32_t state = 0) {
        // AddUnit makes the record, and the lines below copy from the class what the queue code
        // reads from the unit. The state goes into the confirmed order alone, so the pending copy
        // keeps its initial one.
        Unit* unit = AddUnit(id, classId, 1, 1, slot);
        const UnitClass& c = world().unitClasses[classId];
        unit->unitClass = std::uint32_t(classId);
        unit->classKind = c.kind;
        // The category picks the queue of an ordinary unit, while the facility and missile flags
        // set below can send it elsewhere.
        unit->queueIndex = c.category;
        if (c.classFlags & UnitClass::ClassFlag::facility) unit->unitFlags |= kUnitFacility;
        if (c.classFlags & UnitClass::ClassFlag::missile) unit->unitFlags |= kUnitMissile;
        unit->confirmedOrder.orderState = state;
        return unit;
    }
    UnitQueueEntry* Block(UnitQueueSet set, int slot, int queue) { return QueueBlock(world(), set, slot, queue); }
};

// ---- Queues ----

TEST_F(UnitQueueTest, BlocksStartAt64AndDoubleKeepingEveryLocator) {
    // The header takes entry 0, so a block of 64 has room for 63 units. Unit 63 brings the count
    // to 64, and unit 64 forces the doubling to 128 and a count of 65.
    std::vector<Unit*> units;
    for (std::uint32_t id = 1; id <= 64; ++id) {
        units.push_back(Unit_(id, kTank, 1));
        world().QueueUnit(UnitQueueSet::kActive, 1, 0, *units.back());
        // The block is fetched again after each entry, because growing may have moved it.
        UnitQueueEntry* block = Block(UnitQueueSet::kActive, 1, 0);
        if (id == 1) {
            EXPECT_EQ(QueueBlockCapacity(block), 64u);
            EXPECT_EQ(QueueBlockCount(block), 2u);
        }
        if (id == 63) {
            EXPECT_EQ(QueueBlockCount(block), 64u);
        }
    }
    UnitQueueEntry* block = Block(UnitQueueSet::kActive, 1, 0);
    EXPECT_EQ(QueueBlockCapacity(block), 128u);
    EXPECT_EQ(QueueBlockCount(block), 65u);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const UnitQueueEntry* entry = QueueEntryOf(world(), *units[i]);
        // Unit i stands at entry i + 1. This holds for the units entered before the block grew
        // too, so their locators still lead to the right place.
        ASSERT_EQ(entry, &block[i + 1]);
        EXPECT_EQ(entry->unit, units[i]->Handle());
    }

    // Re-entering frees the old entry, which is then the first free one and taken again.
    const UnitQueueEntry* before = QueueEntryOf(world(), *units[5]);
    // The count stays at 65 because the freed entry is reused instead of a new one being added at
    // the end.
    world().QueueUnit(UnitQueueSet::kActive, 1, 0, *units[5]);
    EXPECT_EQ(QueueEntryOf(world(), *units[5]), before);
    EXPECT_EQ(QueueBlockCount(block), 65u);
}

// Follows a tank, a rocket and a complex as the order state changes. The state chooses between the
// reserve and the active set, and queueing a unit again clears the entry it leaves behind.
TEST_F(UnitQueueTest, AUnitLeavingTheReserveFreesItsEntryAndMissilesMoveFromStock) {
    Unit* tank = Unit_(1, kTank, 2, kOrderStateInactive);
    Unit* rocket = Unit_(2, kRocket, 2, kOrderStateInactive);
    Unit* city = Unit_(3, kCity, 2, kOrderStateInactive | kOrderStateIncomplete);
    for (Unit* u : {tank, rocket, city}) QueueUnitByState(world(), *u);
    EXPECT_EQ(QueueEntryOf(world(), *tank), &Block(UnitQueueSet::kReserve, 2, 0)[1]);
    EXPECT_EQ(QueueEntryOf(world(), *rocket), &Block(UnitQueueSet::kReserve, 2, kMissileStockQueue)[1]);
    // Facilities stand in the active set whatever their state; complexes in queue 5.
    EXPECT_EQ(QueueEntryOf(world(), *city), &Block(UnitQueueSet::kActive, 2, kComplexQueue)[1]);

    // State 0 has neither the inactive nor the incomplete bit, so the next queueing moves both
    // units to the active set.
    tank->confirmedOrder.orderState = 0;
    rocket->confirmedOrder.orderState = 0;
    QueueUnitByState(world(), *tank);
    QueueUnitByState(world(), *rocket);
    EXPECT_TRUE(Block(UnitQueueSet::kReserve, 2, 0)[1].unit.IsNone());
    EXPECT_EQ(QueueBlockCount(Block(UnitQueueSet::kReserve, 2, 0)), 2u);  // counts never fall
    EXPECT_EQ(QueueEntryOf(world(), *tank), &Block(UnitQueueSet::kActive, 2, 0)[1]);
    // Entry 2, because the tank was queued first and both classes have category 0.
    EXPECT_EQ(QueueEntryOf(world(), *rocket), &Block(UnitQueueSet::kActive, 2, 0)[2]);  // its branch
}

// Of the five units made first, the destroyed one, the unregistered one and the one of class 0 are
// passed over, which leaves the tank and the fighter.
TEST_F(UnitQueueTest, BuildingTheQueuesEntersOnlyUnitsInPlayAndEmptiesEverySlot) {
    Unit* live = Unit_(1, kTank, 1);
    Unit_(2, kTank, 1)->unitFlags |= kUnitDestroyed;
    Unit_(3, kTank, 1)->unitFlags |= kUnitUnregistered;
    Unit_(4, 0, 1);
    Unit* fighter = Unit_(5, kFighter, 1);
    // A block of a slot above the region count, left from an earlier game: emptied without reading
    // the unit its entry names.
    Unit* gone = Unit_(6, kTank, 1);
    world().QueueUnit(UnitQueueSet::kActive, 200, 3, *gone);
    // The record is deleted while the entry still names it, so a build that followed the handle
    // would read freed memory.
    world().units.Unlink(gone);
    DeleteRecord(gone);

    EXPECT_EQ(world().BuildUnitQueues(), 2);
    // A count of 1 is the header alone, meaning the block was emptied but not released.
    EXPECT_EQ(QueueBlockCount(Block(UnitQueueSet::kActive, 200, 3)), 1u);
    EXPECT_EQ(CountQueuedUnits(world(), UnitQueueSet::kActive), 2);
    ASSERT_NE(QueueEntryOf(world(), *live), nullptr);
    ASSERT_NE(QueueEntryOf(world(), *fighter), nullptr);
    // The active set's movement figures were computed: the percent 0 of a new record is 100.
    EXPECT_EQ(live->confirmedOrder.speedPercent, 100);

    // A rebuild leaves no unit pointing at an entry that names another.
    live->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(world().BuildUnitQueues(), 1);
    // The destroyed unit had an entry from the first build. Its locator must be cleared as well,
    // or it would lead to whatever unit takes that place next.
    EXPECT_EQ(QueueEntryOf(world(), *live), nullptr);
    EXPECT_EQ(live->queueEntry, 0u);
    // The fighter's category of 1 puts it in queue 1, where it is again the first entry.
    EXPECT_EQ(QueueEntryOf(world(), *fighter), &Block(UnitQueueSet::kActive, 1, 1)[1]);
}

// An entry holds its own copy of the hex and of the regions that see the unit. It is filled on
// queueing, and a later change of sight is brought over by CopySpottedByToQueueEntry.
TEST_F(UnitQueueTest, EntriesTakeTheUnitsSightAndHexAndANewOrderMakesThemDue) {
    Unit* unit = Unit_(1, kTank, 1);
    unit->x = 3;
    unit->y = 4;
    unit->spottedBy.Add(7);
    QueueUnitByState(world(), *unit);
    UnitQueueEntry* entry = QueueEntryOf(world(), *unit);
    ASSERT_NE(entry, nullptr);
    // y = 4 goes in the high half and x = 3 in the low half.
    EXPECT_EQ(entry->PackedHex(), 0x40003u);
    EXPECT_TRUE(entry->spottedBy.Has(7));
    unit->spottedBy.Add(9);
    CopySpottedByToQueueEntry(*unit);
    EXPECT_TRUE(entry->spottedBy.Has(9));
    entry->delay = 40;
    MakeUnitQueueEntryDue(*unit);
    EXPECT_EQ(entry->delay, 0);
    DetachUnitQueueEntry(*unit);
    // Detaching clears the handle but leaves the entry in its block, so the pointer taken earlier
    // can still be read.
    EXPECT_TRUE(entry->unit.IsNone());
}

// ---- Scheduler ----

TEST_F(UnitQueueTest, TheWalkStartsOneSlotEarlierEachMinute) {
    RecordingUpdates updates;
    ScopedUnitUpdateServices use(updates);
    for (int slot = 1; slot <= 5; ++slot) QueueUnitByState(world(), *Unit_(std::uint32_t(slot), kTank, slot));
    // With no delay the units are due in both minutes, so the two lists differ in order alone.
    updates.delay = 0;
    world().RunUnitScheduler(1440);
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"unit 1 1", "unit 2 1", "unit 3 1", "unit 4 1", "unit 5 1"}));
    updates.calls.clear();
    world().RunUnitScheduler(1439);
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"unit 5 1", "unit 1 1", "unit 2 1", "unit 3 1", "unit 4 1"}));

    // With one region the remainder is 0 for whatever minute is given, so slot 1 is walked, and
    // the units of slots 2 to 5 stay still.
    world().simulation.regionCount = 1;
    updates.calls.clear();
    world().RunUnitScheduler(977);
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"unit 1 1"}));
    // Without regions there is nothing to walk (and no division by zero).
    world().simulation.regionCount = 0;
    updates.calls.clear();
    world().RunUnitScheduler(977);
    EXPECT_TRUE(updates.calls.empty());
}

// A delay of 3 means three minutes passed over and a run in the fourth. The minutes handed over
// are the elapsed ones plus the current one, here 3 + 1 = 4.
TEST_F(UnitQueueTest, DelaysCountDownAndTheElapsedMinutesStopAt254) {
    RecordingUpdates updates;
    ScopedUnitUpdateServices use(updates);
    world().simulation.regionCount = 1;
    Unit* waiting = Unit_(1, kTank, 1);
    Unit* long_ = Unit_(2, kTank, 1);
    QueueUnitByState(world(), *waiting);
    QueueUnitByState(world(), *long_);
    QueueEntryOf(world(), *waiting)->delay = 3;
    UnitQueueEntry* longEntry = QueueEntryOf(world(), *long_);
    longEntry->delay = 5;
    // Started at the limit, so the four minutes that follow must leave it at 254 while the delay
    // still falls from 5 to 1.
    longEntry->elapsed = 254;
    // Long enough that the waiting unit runs just once within these minutes.
    updates.delay = 100;
    for (int minute = 0; minute < 4; ++minute) world().RunUnitScheduler(1000 - minute);
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"unit 1 4"}));
    EXPECT_EQ(longEntry->elapsed, 254);
    EXPECT_EQ(longEntry->delay, 1);
    QueueEntryOf(world(), *long_)->delay = 0;
    world().RunUnitScheduler(900);
    // The capped 254 plus the current minute gives 255, the largest number of minutes an update is
    // handed.
    EXPECT_EQ(updates.calls.back(), "unit 2 255");
}

// One unit is placed in each kind of queue. The complex, the unit under construction and the one
// in reserve queue 4 get no call, and their elapsed minutes stay at 0, so their queues are not
// even counted down.
TEST_F(UnitQueueTest, EachQueueGoesToItsRoutineAndSomeAreNeverWalked) {
    RecordingUpdates updates;
    ScopedUnitUpdateServices use(updates);
    world().simulation.regionCount = 1;
    Unit* carrier = Unit_(1, kTank, 1);
    Unit* carried = Unit_(2, kFighter, 1);
    // Having a carrier is what sends the fighter to the routine for carried units. It still stands
    // in the ordinary active queue.
    carried->carrier = carrier->Handle();
    Unit* depot = Unit_(3, kDepot, 1);
    Unit* city = Unit_(4, kCity, 1);
    Unit* reserve = Unit_(5, kTank, 1, kOrderStateInactive);
    Unit* stock = Unit_(6, kRocket, 1, kOrderStateInactive);
    Unit* building = Unit_(7, kTank, 1, kOrderStateInactive | kOrderStateIncomplete);
    Unit* parked = Unit_(8, kTank, 1);
    // The parked unit is left out here because its state would put it in the active set. It is
    // entered in the reserve by hand below.
    for (Unit* u : {carrier, carried, depot, city, reserve, stock, building}) QueueUnitByState(world(), *u);
    world().QueueUnit(UnitQueueSet::kReserve, 1, kFacilityQueue, *parked);  // reserve queue 4 is not walked
    world().RunUnitScheduler(1440);
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"unit 1 1", "carried 2 1", "facility 3 1", "reserve 5 1",
                                                        "missile 6 1"}));
    for (Unit* u : {city, building, parked}) EXPECT_EQ(QueueEntryOf(world(), *u)->elapsed, 0);
}

// Leaves every unit it updates the same delay, as the minute updates write it.
class SleepingUpdates : public UnitUpdateServices {
public:
    std::vector<std::string> calls;
    std::int32_t delay = 5;
    void MinuteUpdate(Unit& u, std::int32_t m) override {
        calls.push_back(std::to_string(u.unitId) + ":" + std::to_string(m));
        // Writes the delay through the world's own helper, where RecordingUpdates sets the entry's
        // fields directly.
        WriteUnitQueueDelay(TheWorld(), u, delay);
    }
};

// A queue whose units all wait is passed over while they do, yet each unit runs when a walk every
// minute would run it, with the same minutes, and its entry reads the same when looked at.
TEST_F(UnitQueueTest, AQueueOfWaitingUnitsRunsAsIfWalkedEveryMinute) {
    // Counting minutes from 1, both units run in minute 1 and are due again in minute 7. Unit 1 is
    // woken early and runs in minutes 5 and 11, unit 2 in 7 and 13, and unit 3 joins in minute 9.
    // The expected lists follow from this timetable.
    SleepingUpdates updates;
    ScopedUnitUpdateServices use(updates);
    world().simulation.regionCount = 1;
    Unit* a = Unit_(1, kTank, 1);
    Unit* b = Unit_(2, kTank, 1);
    for (Unit* u : {a, b}) QueueUnitByState(world(), *u);
    std::vector<std::string> byMinute;
    std::int32_t left = 1440;
    // Runs n minutes and keeps one line for each, empty when nothing ran, so quiet minutes are
    // checked as well. The minutes left go on falling from one call to the next.
    const auto minutes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            updates.calls.clear();
            world().RunUnitScheduler(left--);
            std::string line;
            for (const std::string& call : updates.calls) line += call + " ";
            byMinute.push_back(line);
        }
    };
    minutes(4);  // both run, then wait 5 minutes
    EXPECT_EQ(byMinute, (std::vector<std::string>{"1:1 2:1 ", "", "", ""}));
    const UnitQueueEntry* entry = QueueEntryOf(world(), *b);
    // Three of the five waiting minutes have passed. The entry must show this even if the
    // scheduler skipped the queue and did not touch it.
    EXPECT_EQ(entry->delay, 2);
    EXPECT_EQ(entry->elapsed, 3);

    MakeUnitQueueEntryDue(*a);  // woken while its queue waits
    minutes(4);
    // Unit 1 gets the 3 minutes it waited plus the current one. Unit 2 keeps its own timetable and
    // runs two minutes later with 5 + 1 = 6.
    EXPECT_EQ(std::vector<std::string>(byMinute.begin() + 4, byMinute.end()),
              (std::vector<std::string>{"1:4 ", "", "2:6 ", ""}));

    QueueUnitByState(world(), *Unit_(3, kTank, 1));  // a newcomer runs at the next minute
    updates.delay = 400;  // longer than the elapsed minutes count
    minutes(1);
    EXPECT_EQ(byMinute.back(), "3:1 ");
    // Unit 3 ran in minute 9 with a delay of 400, so it is due in minute 410, the last of these
    // 401.
    minutes(401);
    std::vector<std::string> ran;
    std::copy_if(byMinute.end() - 401, byMinute.end(), std::back_inserter(ran),
                 [](const std::string& line) { return !line.empty(); });
    // Units 1 and 2 run once more at the end of their old delay of 5. They then take the new delay
    // of 400 and are not due again within this span.
    EXPECT_EQ(ran, (std::vector<std::string>{"1:6 ", "2:6 ", "3:255 "}));
    EXPECT_EQ(byMinute.back(), "3:255 ");
    // Unit 1 has waited 399 minutes since minute 11, but its count stops at the limit.
    EXPECT_EQ(QueueEntryOf(world(), *a)->elapsed, 254);
}

// A unit entered during its queue's walk runs at the next minute at the earliest.
class EnteringUpdates : public RecordingUpdates {
public:
    Unit* newcomer = nullptr;
    void MinuteUpdate(Unit& u, std::int32_t m) override {
        RecordingUpdates::MinuteUpdate(u, m);
        // The update of unit 1 enters the newcomer behind it in the very queue being walked. The
        // exchange clears the pointer, so it is entered once.
        if (newcomer && u.unitId == 1) QueueUnitByState(TheWorld(), *std::exchange(newcomer, nullptr));
    }
};

TEST_F(UnitQueueTest, AUnitEnteredDuringTheWalkWaitsForTheNextMinute) {
    EnteringUpdates updates;
    ScopedUnitUpdateServices use(updates);
    world().simulation.regionCount = 1;
    QueueUnitByState(world(), *Unit_(1, kTank, 1));
    updates.newcomer = Unit_(2, kTank, 1);
    // Keeps unit 1 quiet in the second minute, so the new call there can come from the newcomer
    // alone.
    updates.delay = 10;
    world().RunUnitScheduler(1440);
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"unit 1 1"}));
    world().RunUnitScheduler(1439);
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"unit 1 1", "unit 2 1"}));
}

// ---- Order setters, through the executor's table ----

class UnitOrderTest : public UnitQueueTest {
protected:
    void SetUp() override {
        UnitQueueTest::SetUp();
        world().simulation.localSlot = 1;
        world().mapHeader.hexScale = 16;
        world().mapHeader.lengthFactor = 1.0f;
        unit_ = Unit_(0x01000001, kTank, 1);
    }
    // One command's pass on the unit, as the executor runs it.
    void Pass(std::uint32_t code, bool confirmed, std::uint32_t a1 = 0, std::uint32_t a2 = 0) {
        // The command comes from region slot 1, and its first argument names the unit. Tests can
        // point unit_ at another unit to have it receive the commands.
        GameCommand command(code, std::uint8_t{1});
        command.args[0] = unit_->unitId;
        command.args[1] = a1;
        command.args[2] = a2;
        GameCommand::Execute(&command, confirmed);
    }
    Unit* unit_ = nullptr;
};

// The unpaired changes are counted. While the count is above 0 the pending copy is left alone, and
// when it reaches 0 the whole confirmed order is copied over it.
TEST_F(UnitOrderTest, APendingChangeShowsAtOnceAndTheConfirmedCopyFollowsAtItsMinute) {
    Pass(CMD_SET_UNIT_MISSION_COUNT, false, 5);
    EXPECT_EQ(unit_->pendingOrder.missionCount, 5);
    EXPECT_EQ(unit_->confirmedOrder.missionCount, 0);
    Pass(CMD_SET_UNIT_MISSION_COUNT, true, 5);
    EXPECT_EQ(unit_->confirmedOrder.missionCount, 5);
    EXPECT_EQ(PendingOrderChangeCount(*unit_), 0);

    // Two changes: the pending copy keeps both until the second confirmation copies over it.
    Pass(CMD_SET_UNIT_MISSION_WORD, false, 7);
    Pass(CMD_SET_UNIT_TARGET_CATEGORIES, false, 0x13);
    Pass(CMD_SET_UNIT_MISSION_WORD, true, 7);
    // One change is still outstanding, so the first confirmation must not wipe the target
    // categories from the pending copy.
    EXPECT_EQ(unit_->pendingOrder.targetCategories, 0x13);
    EXPECT_EQ(unit_->confirmedOrder.targetCategories, 0);
    unit_->confirmedOrder.missionTarget = 0x50005;  // the simulation's own write reaches the copy at 0
    Pass(CMD_SET_UNIT_TARGET_CATEGORIES, true, 0x13);
    // This value was written to the confirmed order alone, so finding it here shows that the whole
    // order was copied and not just the field of the command.
    EXPECT_EQ(unit_->pendingOrder.missionTarget, 0x50005u);
    EXPECT_EQ(unit_->pendingOrder.missionWord, 7u);
}

TEST_F(UnitOrderTest, MissionTargetsAndOptionBitsReachTheirCopies) {
    GameCommand target(CMD_SET_UNIT_MISSION_TARGET, std::uint8_t{1});
    target.args[0] = unit_->unitId;
    target.SetHex(6, 2);
    GameCommand::Execute(&target, false);
    // x = 6 is in the low half and y = 2 in the high half of the packed hex.
    EXPECT_EQ(unit_->pendingOrder.missionTarget, 0x20006u);
    EXPECT_EQ(unit_->confirmedOrder.missionTarget, 0u);
    GameCommand::Execute(&target, true);
    EXPECT_EQ(unit_->confirmedOrder.missionTarget, 0x20006u);

    unit_->confirmedOrder.optionBits = 0x1;
    // The last argument chooses between setting and clearing. Setting 0x2010 on top of 0x1 gives
    // 0x2011, and clearing 0x11 from that leaves 0x2000.
    Pass(CMD_SET_UNIT_OPTION_BITS, true, 0x2010, 1);
    EXPECT_EQ(unit_->confirmedOrder.optionBits, 0x2011u);
    Pass(CMD_SET_UNIT_OPTION_BITS, true, 0x11, 0);
    EXPECT_EQ(unit_->confirmedOrder.optionBits, 0x2000u);
    // No pending pass came before these confirmations, and the pending copy is brought up to date
    // all the same.
    EXPECT_EQ(unit_->pendingOrder.optionBits, 0x2000u);
}

// The amount is signed although it travels as an unsigned argument. 3 - 10 stops at 0, 250 + 10
// stops at 255 rather than wrapping to 4, and 7 + 2 gives 9.
TEST_F(UnitOrderTest, MissionCountsStayWithin0And255AndOptionsWithinTheirBits) {
    struct Case {
        std::uint8_t count;
        std::int32_t amount;
        std::uint8_t expected;
    } const cases[] = {{3, -10, 0}, {250, 10, 255}, {7, 2, 9}};
    for (const Case& c : cases) {
        unit_->confirmedOrder.missionCount = c.count;
        Pass(CMD_ADD_UNIT_MISSION_COUNT, true, std::uint32_t(c.amount));
        EXPECT_EQ(unit_->confirmedOrder.missionCount, c.expected) << int(c.count) << " " << c.amount;
    }
    unit_->confirmedOrder.options = 0;
    // Each option takes two bits, so option 2 lies at bits 4 and 5, and 0xFF is cut down to 3.
    Pass(CMD_SET_UNIT_OPTION, true, 2, 0xFF);  // a value above 3 keeps to its two bits
    EXPECT_EQ(unit_->confirmedOrder.options, 3u << 4);
    // Option 16 would need bits 32 and 33 of a 32-bit word. The pair of passes leaves both copies
    // as they were and the change count balanced.
    Pass(CMD_SET_UNIT_OPTION, false, 16, 1);   // an index past 15 only counts
    Pass(CMD_SET_UNIT_OPTION, true, 16, 1);
    EXPECT_EQ(unit_->confirmedOrder.options, 3u << 4);
    EXPECT_EQ(unit_->pendingOrder.options, 3u << 4);
}

TEST_F(UnitOrderTest, OrderFlagsOfWorkInProgressAndLeavingProduction) {
    // The hold bit applies to units still being built only; the count moves all the same.
    Pass(CMD_SET_UNIT_ORDER_FLAGS, false, 0x40000000, 1);
    EXPECT_EQ(unit_->pendingOrder.orderFlags, 0u);
    EXPECT_EQ(PendingOrderChangeCount(*unit_), 1);
    Pass(CMD_SET_UNIT_ORDER_FLAGS, true, 0x40000000, 1);
    EXPECT_EQ(unit_->confirmedOrder.orderFlags, 0u);
    EXPECT_EQ(PendingOrderChangeCount(*unit_), 0);

    // A missile leaving production lowers its region's missile count only, never below 0.
    Region& region = *world().RegionAtSlot(1);
    Unit* rocket = Unit_(0x01000002, kRocket, 1, kOrderStateInactive | kOrderStateIncomplete);
    rocket->confirmedOrder.orderFlags = 0x80000000u;
    region.missilesInProduction = 1;
    region.unitsInProduction = 4;
    UnitClass& rocketClass = world().unitClasses[kRocket];
    rocketClass.localInProduction = 1;
    // Pass sends its commands to unit_, so the rocket takes the tank's place from here on.
    unit_ = rocket;
    Pass(CMD_SET_UNIT_ORDER_FLAGS, true, 0x80000000u, 0);
    EXPECT_EQ(region.missilesInProduction, 0);
    EXPECT_EQ(region.unitsInProduction, 4);
    EXPECT_EQ(rocketClass.localInProduction, 0);
    // Still incomplete, the rocket goes from the class's units in production back to those on
    // order, 1 to 0 and 0 to 1.
    EXPECT_EQ(rocketClass.localOrdered, 1);
    EXPECT_EQ(rocket->confirmedOrder.orderFlags, 0u);
}

// A percent of -1 asks for the speed that belongs to the unit's speed option, and option 3 gives
// 200. The later steps change the class and then the strength to test the limits on that figure.
TEST_F(UnitOrderTest, SpeedFollowsTheOptionAndTheClassLimits) {
    unit_->strength = 1.0f;
    unit_->confirmedOrder.options = 3;
    Pass(CMD_SET_UNIT_SPEED, false, std::uint32_t(-1));
    EXPECT_EQ(unit_->confirmedOrder.speedPercent, 0);  // the pending pass writes no speed
    Pass(CMD_SET_UNIT_SPEED, true, std::uint32_t(-1));
    EXPECT_EQ(unit_->confirmedOrder.speedPercent, 200);
    EXPECT_GT(unit_->moveRate, 0.0f);

    world().unitClasses[kTank].kind = kFastKind;
    // The unit has its own copy of the class kind, so both are changed to keep them in agreement.
    unit_->classKind = kFastKind;
    Pass(CMD_SET_UNIT_SPEED, true, std::uint32_t(-1));
    EXPECT_EQ(unit_->confirmedOrder.speedPercent, 100);
    // A percent of 0 stands for normal speed, not for standing still, so the result is 100 again.
    Pass(CMD_SET_UNIT_SPEED, true, 0);
    EXPECT_EQ(unit_->confirmedOrder.speedPercent, 100);

    // A class that does not move: no movement and no fuel use, whatever the percent.
    world().unitClasses[kTank].speed = 0;
    Pass(CMD_SET_UNIT_SPEED, true, 150);
    EXPECT_EQ(unit_->moveRate, 0.0f);
    EXPECT_EQ(unit_->speedFactor, 0.0f);

    // Without strength a unit that is no missile has no range.
    world().unitClasses[kTank].speed = 30;
    world().unitClasses[kTank].consumption = 0.5f;
    unit_->strength = 0.0f;
    // Set to a nonzero value so that the 0 afterwards must come from the speed command working the
    // figure out again.
    unit_->stepMinutes = 9;
    Pass(CMD_SET_UNIT_SPEED, true, 100);
    EXPECT_EQ(unit_->stepMinutes, 0);

    // Resetting from the option needs a route.
    unit_->confirmedOrder.speedPercent = 50;
    Pass(CMD_RESET_UNIT_SPEED, true);
    EXPECT_EQ(unit_->confirmedOrder.speedPercent, 50);
    // A path in slot 0 counts as a route, and with it the same command now replaces the 50.
    unit_->paths[0] = NewMovePath();
    Pass(CMD_RESET_UNIT_SPEED, true);
    EXPECT_EQ(unit_->confirmedOrder.speedPercent, 100);  // option 3, held to 100 for kind 20
}

TEST_F(UnitOrderTest, TargetsResolveByIdAndANewTargetEndsAHomeAtSea) {
    Unit* ship = Unit_(0x01000009, kTank, 1);
    // The three flags are set beforehand, so that finding them gone shows the new target cleared
    // them.
    unit_->unitFlags |= 0x1000000 | 0x100000 | 0x20000000;
    Pass(CMD_SET_UNIT_TARGET, true, ship->unitId);
    EXPECT_EQ(unit_->confirmedOrder.targetUnit, ship->Handle());
    EXPECT_EQ(unit_->unitFlags & (0x1000000 | 0x100000 | 0x20000000), 0u);
    Pass(CMD_SET_UNIT_MISSION_PARAMETER, true, ship->unitId);
    EXPECT_EQ(unit_->confirmedOrder.missionParameter, ship->Handle());
    // No unit has this id, and the parameter becomes an empty handle instead of keeping the
    // previous unit.
    Pass(CMD_SET_UNIT_MISSION_PARAMETER, true, 0x7777);
    EXPECT_TRUE(unit_->confirmedOrder.missionParameter.IsNone());
}

// The first three commands carry a flag word and a 1 or 0: 0x80000000 goes off before 0x40000000
// and 0x20000000 go on. The last names the unit alone. The whole list is compared, so a change in
// the sequence fails too.
TEST_F(UnitOrderTest, DisbandingPostsItsFourCommandsInOrder) {
    world().simulation.commandDelay = 5;
    unit_->PostDisband();
    std::vector<std::vector<std::uint32_t>> queued;
    for (CommandNode* node : world().commandQueue) {
        const GameCommand& c = *node->command;
        queued.push_back({c.code, c.args[0], c.args[1], c.args[2]});
    }
    const std::uint32_t id = unit_->unitId;
    EXPECT_EQ(queued, (std::vector<std::vector<std::uint32_t>>{{0x152, id, 0x80000000u, 0},
                                                               {0x152, id, 0x40000000, 1},
                                                               {0x152, id, 0x20000000, 1},
                                                               {0x111, id, 0, 0}}));
}

// ---- A region's units ----

class RegionUnitsTest : public UnitOrderTest {
protected:
    void SetUp() override {
        UnitOrderTest::SetUp();
        // The default size for kind 3, the tank's kind. It is used for an order of size 0 and
        // enters the cost of the other sizes.
        world().worldMarket->battstrdefault[3] = 4.0f;
        region_ = world().RegionAtSlot(1);
    }
    Region* region_ = nullptr;
};

// CreateUnit runs twice for one command. The posting pass makes a record that is displayed but not
// counted, queued or found by id. The confirmed pass with the same id takes that record over and
// registers it instead of making a second one.
TEST_F(RegionUnitsTest, ACommandsUnitIsShownAtPostingAndRegisteredOnceAtItsMinute) {
    Unit* posted = region_->CreateUnit(false, 0x01000020, kTank, 2.0f, 0x30002, 0);
    ASSERT_NE(posted, nullptr);
    EXPECT_TRUE(posted->unitFlags & kUnitUnregistered);
    EXPECT_TRUE(posted->IsPostedHere());
    EXPECT_EQ(posted->queueEntry, 0u);
    EXPECT_EQ(world().FindUnitById(0x01000020), nullptr);  // not for commands run everywhere
    EXPECT_EQ(region_->unitOrdinalByKind[3], 0);
    // One more than the region's counter, which is still 0. The counter itself moves at
    // registration.
    EXPECT_EQ(posted->ordinal, 1);  // provisional

    // Another unit of the kind is made in between: it takes the number, the command's unit the next.
    Unit* between = region_->CreateUnit(true, 0, kTank, 1.0f, 0, 0);
    EXPECT_EQ(between->ordinal, 1);
    Unit* registered = region_->CreateUnit(true, 0x01000020, kTank, 2.0f, 0x30002, 0);
    EXPECT_EQ(registered, posted);
    EXPECT_FALSE(posted->unitFlags & kUnitUnregistered);
    EXPECT_FALSE(posted->IsPostedHere());
    EXPECT_EQ(posted->ordinal, 2);
    EXPECT_EQ(region_->unitOrdinalByKind[3], 2);
    EXPECT_EQ(region_->unitsInProduction, 2);
    // Entry 2, because the unit made in between was registered, and so queued, first.
    EXPECT_EQ(QueueEntryOf(world(), *posted), &Block(UnitQueueSet::kIncomplete, 1, 0)[2]);
    // The fixture's own tank, the posted unit and the one made in between. A second record for the
    // command would make it 4.
    EXPECT_EQ(world().units.Count(), 3);
}

// The posting pass does not yet reject the taken id. The confirmed pass does, and it must also
// undo the posting: the record goes and the class's count on order returns to 0.
TEST_F(RegionUnitsTest, ATakenIdCreatesNothingAndDropsThePostedRecord) {
    Unit* existing = Unit_(0x01000030, kTank, 2);
    existing->unitFlags |= kUnitDestroyed;  // destroyed, but its id stays taken
    const std::int32_t before = world().units.Count();
    region_->CreateUnit(false, 0x01000030, kTank, 1.0f, 0, 0);
    EXPECT_EQ(world().units.Count(), before + 1);
    EXPECT_EQ(world().unitClasses[kTank].localOrdered, 1);
    EXPECT_EQ(region_->CreateUnit(true, 0x01000030, kTank, 1.0f, 0, 0), nullptr);
    EXPECT_EQ(world().units.Count(), before);
    EXPECT_EQ(world().unitClasses[kTank].localOrdered, 0);
    EXPECT_EQ(region_->unitsInProduction, 0);

    // A unit removed from play does not take its id: the new unit goes after it.
    Unit* removed = Unit_(0x01000040, kTank, 2);
    // The unregistered flag is what frees the id here, whereas the destroyed unit above still
    // blocked its own.
    removed->unitFlags |= kUnitUnregistered;
    Unit* made = region_->CreateUnit(true, 0x01000040, kTank, 1.0f, 0, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(IntrusiveList<Unit>::Next(removed), made);
}

// The check walks from the tail down to the id in a list kept in id order, and the whole of a list
// that is not (one read from an image whose units were out of order).
TEST_F(RegionUnitsTest, ATakenIdIsFoundBehindLargerIdsInAListOutOfIdOrder) {
    Unit_(0x01000050, kTank, 2);
    Unit_(0x01000090, kTank, 2);
    EXPECT_EQ(region_->CreateUnit(true, 0x01000050, kTank, 1.0f, 0, 0), nullptr);
    Unit* made = region_->CreateUnit(true, 0x01000070, kTank, 1.0f, 0, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(IntrusiveList<Unit>::Next(made), world().units.Tail());  // before 0x01000090

    Unit* late = Unit_(0x01000060, kTank, 2);
    world().units.Unlink(late);
    world().units.PushBack(late);  // behind larger ids, as an image may list it
    // The tail is now 0x01000060, smaller than the id looked for. A walk that stopped at the first
    // smaller id would miss 0x01000070 and create it twice, so the flag calls for a search of the
    // whole list.
    world().unitsInIdOrder = false;
    EXPECT_EQ(region_->CreateUnit(true, 0x01000070, kTank, 1.0f, 0, 0), nullptr);
}

// A unit of class 0 is registered like others but has no class to be counted under, so it gets no
// number, no queue entry and no place in the production count.
TEST_F(RegionUnitsTest, AnAnchorUnitIsNeitherCountedNorQueued) {
    Unit* anchor = region_->CreateUnit(true, 0x00800077, 0, 0.0f, 0, 0);
    ASSERT_NE(anchor, nullptr);
    EXPECT_FALSE(anchor->unitFlags & kUnitUnregistered);
    EXPECT_EQ(anchor->queueEntry, 0u);
    EXPECT_EQ(anchor->ordinal, 0);
    EXPECT_EQ(region_->unitsInProduction, 0);
    EXPECT_EQ(region_->unitOrdinalByKind[0], 0);
}

TEST_F(RegionUnitsTest, BuildCostsAndFacilities) {
    // The costs below are compared exactly, so they are worked out in the game's own floating
    // point mode.
    ScopedGameFloatingPointMode mode;
    const UnitClass& tank = world().unitClasses[kTank];
    // Size 0 stands for the default size of the kind, so the cost is sqrt(4 / 4) x 4 x 4 = 16.
    Unit* unit = region_->CreateUnit(true, 0, kTank, 0.0f, 0, 0);
    EXPECT_EQ(unit->remainingCost, 16.0f);  // the default size 4 at 4 each
    EXPECT_EQ(UnitBuildCost(tank, 1.0f, world().worldMarket), 8.0f);  // sqrt(4 / 1) x 1 x 4
    EXPECT_EQ(UnitBuildCost(tank, 0.01f, world().worldMarket), 2.0f);  // 0.8, never below 2
    // Comparisons with a NaN come out false, so the lower limit has to be written in a way that
    // still catches it.
    EXPECT_EQ(UnitBuildCost(tank, std::nanf(""), world().worldMarket), 2.0f);

    Unit* depot = region_->CreateUnit(true, 0, kDepot, 1.0f, 0x20002, 0);
    EXPECT_EQ(depot->facilitySlot, kComplexSlot);
    // A facility starts out with the bits of all regions set in its sight mask.
    for (std::uint32_t word : depot->spottedBy.words) EXPECT_EQ(word, ~0u);
    EXPECT_EQ(region_->facilitiesUnderConstruction, 1);
    // Although still under construction, a facility stands in the active set and not among the
    // incomplete units.
    EXPECT_EQ(QueueEntryOf(world(), *depot), &Block(UnitQueueSet::kActive, 1, kFacilityQueue)[1]);
}

// Material B comes back as product 10 and material A as product 9. The share depends on how far
// the unit was built, or on its strength once it is finished.
TEST_F(RegionUnitsTest, DisbandingRefundsWhatWasBuilt) {
    ScopedGameFloatingPointMode mode;
    UnitClass& tank = world().unitClasses[kTank];
    tank.materialB = 1.0f;
    tank.materialA = 2.0f;
    Region& r = *region_;
    auto stock = [&](int product) { return r.productRecords[product].stock; };

    // Nothing built yet: nothing back.
    Unit* fresh = r.CreateUnit(true, 0, kTank, 4.0f, 0, 0);
    r.DisbandUnit(fresh->unitId, -1);
    EXPECT_EQ(stock(10), 0.0f);
    EXPECT_EQ(stock(9), 0.0f);
    EXPECT_EQ(r.unitsInProduction, 0);

    // Half built: half of the material terms of the ordered size.
    Unit* half = r.CreateUnit(true, 0, kTank, 4.0f, 0, 0);
    // The order costs 16 at size 4, so 8 left means half was built: 2.045 of product 10 and 4.045
    // of product 9.
    half->remainingCost = 8.0f;
    r.DisbandUnit(half->unitId, -1);
    EXPECT_FLOAT_EQ(stock(10), (4.0f + 0.09f) * 0.5f);
    EXPECT_FLOAT_EQ(stock(9), (8.0f + 0.09f) * 0.5f);

    // A finished reserve unit: 90 % at its strength; a submarine's product-10 term halved.
    r.productRecords[10].stock = 0.0f;
    // Both stocks are emptied, so the next figures hold the refund of this unit alone.
    r.productRecords[9].stock = 0.0f;
    tank.category = 3;
    Unit* reserve = Unit_(0x01000050, kTank, 1, kOrderStateInactive);
    reserve->strength = 2.0f;
    reserve->targetSize = 4.0f;
    r.reserveUnitCounts[3] = 2;
    reserve->queueIndex = 3;
    r.DisbandUnit(reserve->unitId, -1);
    // The strength of 2 counts, not the target size of 4. This gives 0.9 x 2.09 x 0.5 = 0.9405,
    // and for product 9, which is not halved, 0.9 x 4.09 = 3.681.
    EXPECT_FLOAT_EQ(stock(10), 0.9f * (2.0f + 0.09f) * 0.5f);
    EXPECT_FLOAT_EQ(stock(9), 0.9f * (4.0f + 0.09f));
    EXPECT_EQ(r.reserveUnitCounts[3], 1) << "the unit leaves the reserve count once";
    EXPECT_TRUE(IsDestroyed(*reserve));

    // An active unit is disbanded otherwise.
    r.productRecords[10].stock = 0.0f;
    Unit* active = Unit_(0x01000051, kTank, 1);
    active->supply = 5.0f;
    r.DisbandUnit(active->unitId, -1);
    // No refund is made for an active unit, even though it has supply aboard.
    EXPECT_EQ(stock(10), 0.0f);
}

// The command comes from slot 1, the local region, while the unit belongs to slot 2. Neither
// region's stock may change, and the unit keeps its supply.
TEST_F(RegionUnitsTest, APeersDisbandingOfAnotherRegionsUnitRefundsNothing) {
    Region& other = *world().RegionAtSlot(2);
    Unit* reserve = Unit_(0x02000060, kTank, 2, kOrderStateInactive);
    reserve->supply = 5.0f;
    reserve->strength = 4.0f;
    GameCommand command(CMD_DISBAND_UNIT, std::uint8_t{1});
    command.args[0] = reserve->unitId;
    GameCommand::Execute(&command, true);
    EXPECT_EQ(region_->productRecords[10].stock, 0.0f);
    EXPECT_EQ(other.productRecords[10].stock, 0.0f);
    EXPECT_EQ(reserve->supply, 5.0f);
}

// The unit starts out as a queued tank with values of its own, so that each reset can be seen. The
// pending pass must leave the confirmed order and the queue alone, and the confirmed pass then
// does the whole change.
TEST_F(RegionUnitsTest, AUnitReMadeAsAFacilityClassStartsItsBuildInTheFacilityQueue) {
    Unit* unit = Unit_(0x01000080, kTank, 1);
    unit->strength = 3.0f;
    unit->quality = 1.1f;
    unit->confirmedOrder.missionWord = 4;
    QueueUnitByState(world(), *unit);
    const UnitQueueEntry* old = QueueEntryOf(world(), *unit);

    unit->InitAsClass(false, kDepot, 2);  // the pending copy only; not entered anywhere
    EXPECT_TRUE(unit->unitFlags & kUnitUnregistered);
    EXPECT_EQ(unit->pendingOrder.orderState, kOrderStateInactive | kOrderStateIncomplete);
    EXPECT_EQ(unit->confirmedOrder.missionWord, 4u);
    EXPECT_EQ(QueueEntryOf(world(), *unit), old);

    unit->InitAsClass(true, kDepot, 2);
    EXPECT_EQ(unit->classId, kDepot);
    // An exact comparison: the unregistered flag left by the pending pass has to be gone as well.
    EXPECT_EQ(unit->unitFlags, kUnitFacility);
    EXPECT_EQ(unit->facilitySlot, 2);
    EXPECT_EQ(unit->strength, 0.0f);
    EXPECT_EQ(unit->targetSize, 1.0f);
    // The build time of 4 at the target size of 1.
    EXPECT_EQ(unit->remainingCost, 4.0f);
    EXPECT_EQ(unit->quality, 0.8f);
    EXPECT_EQ(unit->confirmedOrder.targetCategories, 0x1F);
    EXPECT_EQ(unit->confirmedOrder.missionWord, 0u);
    EXPECT_EQ(std::memcmp(&unit->pendingOrder, &unit->confirmedOrder, sizeof(UnitOrder)), 0);  // refreshed
    for (std::uint32_t word : unit->spottedBy.words) EXPECT_EQ(word, ~0u);
    // The entry in the tank queue was given up, otherwise the unit would stand in two queues at
    // once.
    EXPECT_TRUE(old->unit.IsNone());
    const UnitQueueEntry* entry = QueueEntryOf(world(), *unit);
    ASSERT_EQ(entry, &Block(UnitQueueSet::kActive, 1, kFacilityQueue)[1]);
    // The entry has its own copy of the sight mask, so it must have been filled after the unit's
    // mask was set.
    EXPECT_EQ(entry->spottedBy.words[7], ~0u);
}

// Two unsuitable fighters are queued ahead of the free one, the first aboard another carrier and
// the second with a target. A search that took the first match of the class would return the wrong
// unit.
TEST_F(RegionUnitsTest, StockUnitsAreFoundOnlyWhereTheyAreFree) {
    Unit* carrier = Unit_(0x01000070, kTank, 1);
    Unit* elsewhere = Unit_(0x01000071, kFighter, 1);
    elsewhere->carrier = Unit_(0x01000072, kTank, 1)->Handle();
    Unit* targeted = Unit_(0x01000073, kFighter, 1);
    targeted->carrier = carrier->Handle();
    targeted->confirmedOrder.targetUnit = carrier->Handle();
    Unit* free_ = Unit_(0x01000074, kFighter, 1);
    free_->carrier = carrier->Handle();
    for (Unit* u : {elsewhere, targeted, free_}) QueueUnitByState(world(), *u);
    EXPECT_EQ(region_->FindQueuedUnit(kFighter, 0, carrier), free_);
    // This option bit keeps the fighter out of an ordinary search, and passing 4 as the flags lets
    // it be found again.
    free_->confirmedOrder.optionBits |= 0x2000;
    EXPECT_EQ(region_->FindQueuedUnit(kFighter, 0, carrier), nullptr);
    EXPECT_EQ(region_->FindQueuedUnit(kFighter, 4, carrier), free_);

    Unit* stock = Unit_(0x01000075, kRocket, 1, kOrderStateInactive);
    QueueUnitByState(world(), *stock);
    // Without a carrier the search reaches the region's missile stock in the reserve.
    EXPECT_EQ(region_->FindQueuedUnit(kRocket, 0, nullptr), stock);
}

}  // namespace
}  // namespace vt
