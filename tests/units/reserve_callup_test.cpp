// The minute update of reserve units: disbanding and retirement, the transport mission to the
// holding unit, the ready report and the standing readiness rules, replenishment while not whole,
// and the reserve unit's next delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "regions/region.h"
#include "support/area_news.h"
#include "support/reserve_fixture.h"
#include "units/hex_chain.h"
#include "units/reserve_activation.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"
#include "world/simulation.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr int kInfantry = 10;
constexpr int kTransportable = 11;  // a class with transport places of its own
constexpr int kHolder = 12;         // the class of the holding unit in these tests
constexpr int kLandBase = 20;
constexpr std::uint8_t kSlot = test::ReserveFixture::kReserveSlot;

// The masks belong to different fields: the ready report to orderWord, the activation request to
// orderFlags, the mission to missionFlags and the exemption from the rules to optionBits.
constexpr std::uint32_t kReadyReport = 0x2000000;
constexpr std::uint32_t kActivationRequest = 0x4000000;
constexpr std::uint32_t kToHoldingUnit = 0x80000000u;
constexpr std::uint32_t kNoReadinessRules = 0x40000000;
constexpr std::uint32_t kNewsReady = 220;

// Region slot 2 keeps its reserve at a land base at (3, 3) with manpower to spare.
class ReserveUpdateTest : public test::ReserveFixture {
protected:
    void SetUp() override {
        ReserveFixture::SetUp();
        // Enough that manpower refuses nobody by default. Tests that want a refusal lower it below
        // the crew of 100.
        owner->popminreserve = 10000.0f;
        AddClass(kInfantry, 0, 0).personnel = 100;
        AddClass(kTransportable, 0, 0).cargoCapacity = 4;
        AddClass(kHolder, 0, 0).liftCapacity = 1000.0f;
        UnitClass& base = AddFacilityClass(kLandBase);
        base.classFlags2 |= F2::base;
        base.aircraftCapacity = 4;
        world().simulation.unitClassCount = 30;
        world().simulation.minute = 1000;
        // The readiness rules start after this delay plus 5 minutes. With the minute at 1000 they
        // are in force unless a test turns the clock back to 30 or earlier.
        world().simulation.commandDelay = 25;
        Unit* baseUnit = AddFacilityUnit(1, kLandBase, 3, 3, 0, 1.0f, kSlot);
        QueueUnitByState(world(), *baseUnit);
        // News lines go to the recorder for as long as this object lives. The recorder is declared
        // before it and therefore outlives it.
        news_ = std::make_unique<ScopedNewsServices>(newsLines);
    }
    void TearDown() override {
        news_.reset();
        ReserveFixture::TearDown();
    }

    // By default the unit stands on the base's hex, where it can be replenished. It is not marked
    // fully supplied; a test that needs this sets the flag itself.
    Unit* Reserve(std::uint32_t id, int classId = kInfantry, int x = 3, int y = 3) {
        return HeldInReserve(id, classId, x, y, 1.0f);
    }
    Unit* Holder() { return HoldingUnit(kHolder); }
    static bool InReserve(const Unit& unit) { return !IsActive(unit); }
    // One update; the entry's delay afterwards (after an early end, the delay the test left there).
    std::uint16_t Update(Unit& unit, std::int32_t minutes = 1) {
        unit.MinuteUpdateReserve(minutes);
        // 0xFFFF stands for a unit that has no queue entry any more. For a unit activated during
        // the update, the delay read is that of its new active entry.
        return QueueEntryOf(world(), unit) ? EntryOf(unit).delay : 0xFFFF;
    }

    NewsLineRecorder newsLines;

private:
    std::unique_ptr<ScopedNewsServices> news_;
};

TEST_F(ReserveUpdateTest, DisbandingAndRetirementEndTheUnitWithoutADelay) {
    struct Case {
        const char* name;
        std::uint32_t missionFlags;
        std::uint16_t classId;
        bool paid;
    };
    // 0x10000000 disbands with payment and 0x8000000 without. 0x18000000 has both bits, and the
    // payment wins. The last two rows carry no mission at all and end because of their class
    // number.
    const Case cases[] = {
        {"paid back", 0x10000000, kInfantry, true},
        {"both bits: paid back", 0x18000000, kInfantry, true},
        {"without", 0x8000000, kInfantry, false},
        {"retired class A", 0, 20301, false},
        {"retired class B", 0, 20305, false},
    };
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* unit = Reserve(++id);
        // Written after the unit was built as infantry, so a retired number needs no class of its
        // own in the test world.
        unit->classId = c.classId;
        unit->confirmedOrder.missionFlags = c.missionFlags;
        unit->unitFlags |= kUnitFullySupplied;
        // Supplied and with the report pending, the unit would post its news if the update got
        // that far. The empty news list after the loop shows that the end of the unit comes first.
        unit->confirmedOrder.orderWord = kReadyReport;
        const float treasury = owner->treasury;
        unit->MinuteUpdateReserve(1);
        EXPECT_TRUE(IsDestroyed(*unit));
        EXPECT_EQ(QueueEntryOf(world(), *unit), nullptr);
        EXPECT_EQ(owner->treasury != treasury, c.paid);
    }
    EXPECT_TRUE(newsLines.lines.empty()) << "no ready report";
    EXPECT_EQ(Counts().reserveReportedReady, 0);
}

TEST_F(ReserveUpdateTest, TheTransportMissionNeedsFourPlacesAfterTheQuartering) {
    struct Case {
        const char* name;
        std::uint16_t places;
        bool wholeUnits;
        std::uint8_t category;
        std::uint8_t kind;
        bool carried;
    };
    // Whole-unit classes have their places divided by 4 if they are air (category 1) or army kind
    // 8: 16 / 4 = 4 is enough, while 15 / 4 gives 3 and fails. Other army units keep their 15, and
    // a class without the flag is compared as it stands.
    const Case cases[] = {
        {"4 places", 4, false, 0, 0, true},
        {"3 places", 3, false, 0, 0, false},
        {"whole units, air, 16", 16, true, 1, 0, true},
        {"whole units, air, 15", 15, true, 1, 0, false},
        {"whole units, army kind 8, 15", 15, true, 0, 8, false},
        {"whole units, army, 15", 15, true, 0, 0, true},
    };
    Unit* holder = Holder();
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitClass& cls = world().unitClasses[kTransportable];
        // The one class is rewritten for each row. Units of earlier rows share it, but they are
        // not updated again.
        cls.cargoCapacity = c.places;
        cls.classFlags = c.wholeUnits ? std::uint32_t(F::wholeUnits) : 0u;
        cls.category = c.category;
        cls.kind = c.kind;
        Unit* unit = Reserve(++id, kTransportable);
        // Set in both order copies, because the update has to clear the mission from both.
        unit->confirmedOrder.missionFlags = kToHoldingUnit;
        unit->pendingOrder.missionFlags = kToHoldingUnit;
        // Set so that its loss can be seen: a failed mission drops the orders, and the flag goes
        // with them.
        unit->unitFlags |= kUnitFullySupplied;
        // Zero marks an untouched entry. If it is still 0 afterwards the update ended early; the 8
        // of the other rows was written by the part that follows the mission.
        EntryOf(*unit).delay = 0;
        const std::int64_t activated = Counts().reserveActivated;
        const std::uint16_t delay = Update(*unit);
        EXPECT_EQ(unit->confirmedOrder.missionFlags, 0u) << "the mission is over either way";
        EXPECT_EQ(unit->pendingOrder.missionFlags, 0u);
        if (c.carried) {
            EXPECT_FALSE(InReserve(*unit));
            EXPECT_EQ(unit->carrier.get(), holder);
            EXPECT_EQ(Counts().reserveActivated, activated + 1);
            EXPECT_EQ(delay, 0) << "ended early: the active entry is left due";
        } else {
            EXPECT_TRUE(InReserve(*unit));
            EXPECT_TRUE(unit->carrier.IsNone());
            EXPECT_EQ(unit->unitFlags & kUnitFullySupplied, 0u) << "dropping the orders clears the flag";
            EXPECT_EQ(delay, 8) << "goes on as a reserve unit and writes its delay";
        }
    }
}

TEST_F(ReserveUpdateTest, WithoutAHoldingUnitTheTargetUnitCarriesAndWithoutEitherNothingIsLoaded) {
    // Of the holding unit's class, but placed as an ordinary unit: no Holder() call is made here,
    // so the region has no holding unit and the target gets its turn.
    Unit* ship = PlaceUnit(50, kHolder, 5, 5, kSlot, 1.0f);
    QueueUnitByState(world(), *ship);
    for (const bool withTarget : {true, false}) {
        SCOPED_TRACE(withTarget);
        Unit* unit = Reserve(withTarget ? 101 : 102, kTransportable);
        unit->confirmedOrder.missionFlags = kToHoldingUnit;
        unit->confirmedOrder.orderWord = 0x10000000;
        // For the round without a carrier the unit is its own target. It can't carry itself, so it
        // is activated and left without a carrier.
        unit->confirmedOrder.targetUnit = withTarget ? ship->Handle() : unit->Handle();
        unit->MinuteUpdateReserve(1);
        EXPECT_FALSE(InReserve(*unit)) << "activated either way";
        EXPECT_EQ(unit->carrier.get(), withTarget ? ship : nullptr);
        // The mission uses up the order word and the target even when nothing was loaded.
        EXPECT_EQ(unit->confirmedOrder.orderWord, 0u);
        EXPECT_TRUE(unit->confirmedOrder.targetUnit.IsNone());
    }
}

TEST_F(ReserveUpdateTest, ARefusedActivationKeepsTheMissionAndGoesOnAsAReserveUnit) {
    Holder();
    owner->popminreserve = 10.0f;  // less than the unit's crew
    // The class has 100 personnel against 10 free, so activation is refused before any loading.
    world().unitClasses[kTransportable].personnel = 100;
    Unit* unit = Reserve(101, kTransportable);
    unit->confirmedOrder.missionFlags = kToHoldingUnit;
    unit->unitFlags |= kUnitFullySupplied;
    // A refusal doesn't end the update: it runs on to the end and writes the ordinary delay of 8.
    EXPECT_EQ(Update(*unit), 8);
    EXPECT_TRUE(InReserve(*unit));
    EXPECT_NE(unit->confirmedOrder.missionFlags & kToHoldingUnit, 0u);
    EXPECT_NE(unit->confirmedOrder.orderFlags & kActivationRequest, 0u) << "the refusal leaves the request";
    EXPECT_NE(unit->unitFlags & kUnitIgnoresAccess, 0u) << "the readiness step tried the request in the same call";

    // The mission was kept, so with enough manpower the next update activates the unit and loads
    // it without a new order.
    owner->popminreserve = 10000.0f;
    Update(*unit);
    EXPECT_FALSE(InReserve(*unit));
    // The anchor unit of the slot is the one that Holder() created at the start of the test.
    EXPECT_EQ(unit->carrier.get(), world().anchorUnits[kSlot]);
}

TEST_F(ReserveUpdateTest, TheReadyReportPostsNewsAndActivatesAtOnceOrAtEveryUpdateWhileRefused) {
    owner->popminreserve = 10.0f;
    Unit* unit = Reserve(101);
    unit->unitFlags |= kUnitFullySupplied;
    // The report is set in the confirmed order alone, yet the request that follows from it is
    // expected in both copies.
    unit->confirmedOrder.orderWord = kReadyReport;
    Update(*unit);
    ASSERT_EQ(newsLines.lines.size(), 1u);
    // The line carries the region slot twice, then the news number and the id of the unit.
    EXPECT_EQ(newsLines.lines[0], (NewsLine{kSlot, kSlot, kNewsReady, 101, 0, 0, 0}));
    EXPECT_EQ(Counts().reserveReportedReady, 1);
    EXPECT_TRUE(InReserve(*unit));
    EXPECT_NE(unit->pendingOrder.orderFlags & kActivationRequest, 0u) << "the request is in both copies";
    EXPECT_NE(unit->confirmedOrder.orderFlags & kActivationRequest, 0u);

    Update(*unit);
    EXPECT_TRUE(InReserve(*unit));
    // The refused activation cleared the ready report, as every activation does: the news came
    // once, not at every update.
    EXPECT_EQ(newsLines.lines.size(), 1u);
    EXPECT_EQ(unit->confirmedOrder.orderWord & kReadyReport, 0u);
    // The waiting request remains after the report is gone, so raising the manpower is all it
    // takes for the next update to succeed.
    owner->popminreserve = 10000.0f;
    Update(*unit);
    EXPECT_FALSE(InReserve(*unit)) << "the request is tried at every update";
    // Refused attempts are not counted; after three updates the counter stands at 1.
    EXPECT_EQ(Counts().reserveActivated, 1);
}

TEST_F(ReserveUpdateTest, ANotReplenishedUnitIsNotMadeReadyAndAnyOtherTaskActivatesIt) {
    // Reserve() leaves the supplied flag off and the test doesn't set it, so both the report and
    // the request have to wait.
    Unit* waiting = Reserve(101);
    waiting->confirmedOrder.orderWord = kReadyReport;
    waiting->confirmedOrder.orderFlags = kActivationRequest;
    Update(*waiting);
    EXPECT_TRUE(InReserve(*waiting)) << "a request is carried out only when replenished";
    EXPECT_TRUE(newsLines.lines.empty());

    Unit* tasked = Reserve(102);
    // This unit isn't supplied either. A task bit other than the ready report activates it all the
    // same, without a request.
    tasked->confirmedOrder.orderWord = 0x8;
    Update(*tasked);
    EXPECT_FALSE(InReserve(*tasked));
}

TEST_F(ReserveUpdateTest, TheReadinessRulesWaitForTheFirstCommandsAndPickUnitsByDay) {
    // Level 100 is the base of the stance, and option 3 set to 1 on the unit adds the 30 mentioned
    // below.
    owner->confirmedState.aiLevels[0] = 100;
    owner->confirmedState.defcon = 5;
    UnitClass& mobile = world().unitClasses[kInfantry];
    mobile.group = 0;
    // Rule 1 with a stance of 100 + 30 (option 3 at 1): h = id + date.
    struct Case {
        const char* name;
        std::uint32_t minute;
        std::int32_t defcon;
        std::uint32_t h;
        bool requested;
    };
    // The first two rows bracket the start: 25 + 5 = 30 is still too early and 31 is not. The
    // others vary the defcon and the remainder: at defcon 5 a remainder of 5 passes and 6 doesn't,
    // at defcon 1 even 0 fails, and at defcon 2 a remainder of 2 passes.
    const Case cases[] = {
        {"at command delay + 5", 30, 5, 0, false},
        {"one minute later", 31, 5, 0, true},
        {"defcon 5, h mod 20 = 5", 31, 5, 25, true},
        {"defcon 5, h mod 20 = 6", 31, 5, 26, false},
        {"defcon 1, h mod 20 = 0", 31, 1, 40, false},
        {"defcon 2, h mod 20 = 2", 31, 2, 22, true},
    };
    world().simulation.currentDate = 7;
    std::uint32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().simulation.minute = c.minute;
        owner->confirmedState.defcon = c.defcon;
        // The date 7 is subtracted here and added back by the rule, so id + date = h + 20n. In the
        // third row h = 25 gives id 25 + 60 - 7 = 78, and 78 + 7 = 85 leaves 5, as 25 does.
        Unit* unit = Reserve(c.h + 20 * ++n - 7);  // h mod 20 kept, ids apart
        unit->confirmedOrder.SetOption(3, 1);
        unit->unitFlags |= kUnitFullySupplied;
        Update(*unit);
        EXPECT_EQ((unit->confirmedOrder.orderFlags & kActivationRequest) != 0, c.requested);
        // The rule writes the request to both copies, so the pending order doesn't lag behind the
        // confirmed one.
        EXPECT_EQ((unit->pendingOrder.orderFlags & kActivationRequest) != 0, c.requested);
        EXPECT_TRUE(InReserve(*unit)) << "activation follows at a later update";
    }

    // The option bit keeps the unit out of the rules.
    world().simulation.minute = 31;
    // 993 plus the date 7 makes 1000, hence the remainder 0. The region still has the defcon 2 of
    // the last row.
    Unit* kept = Reserve(993);  // h mod 20 = 0
    kept->confirmedOrder.SetOption(3, 1);
    kept->confirmedOrder.optionBits = kNoReadinessRules;
    kept->unitFlags |= kUnitFullySupplied;
    Update(*kept);
    EXPECT_EQ(kept->confirmedOrder.orderFlags & kActivationRequest, 0u);
}

TEST_F(ReserveUpdateTest, RulesTwoAndThreeAndTheStanceOfMovementTypeThree) {
    // With date 0 the value h is simply the unit's id.
    world().simulation.currentDate = 0;
    struct Case {
        const char* name;
        std::uint8_t stance[4];
        float quality;
        std::uint8_t group;
        std::uint8_t movementType;
        std::uint32_t policy;
        std::uint32_t classFlags;
        std::uint32_t h;
        bool requested;
    };
    // The rule 2 rows start from one that passes and change one condition at a time: quality 0.5,
    // movement group 0, then remainder 2 in place of 1. The rule 3 rows use group 0, which rule 2
    // refuses, so a request there comes from policy 0x4000; it needs a sea unit or a class with
    // coastal movement. The last two rows show that movement type 3 looks at the fourth stance
    // entry and ignores the other three.
    const Case cases[] = {
        {"rule 2", {81, 0, 0, 0}, 0.4f, 5, 0, 0, 0, 101, true},
        {"rule 2, seasoned", {81, 0, 0, 0}, 0.5f, 5, 0, 0, 0, 101, false},
        {"rule 2, movement class 0", {81, 0, 0, 0}, 0.4f, 0, 0, 0, 0, 101, false},
        {"rule 2, wrong day", {81, 0, 0, 0}, 0.4f, 5, 0, 0, 0, 102, false},
        {"rule 3, sea", {0, 0, 0, 0}, 1.0f, 0, 2, 0x4000, 0, 3, true},
        {"rule 3, coastal land", {0, 0, 0, 0}, 1.0f, 0, 0, 0x4000, F::coastalMovement, 3, true},
        {"rule 3, land", {0, 0, 0, 0}, 1.0f, 0, 0, 0x4000, 0, 3, false},
        {"movement type 3 reads its own entry", {0, 0, 0, 81}, 0.4f, 5, 3, 0, 0, 101, true},
        {"movement type 3, land entry high", {81, 81, 81, 0}, 0.4f, 5, 3, 0, 0, 101, false},
    };
    std::uint32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four stance entries are overwritten, so nothing is carried over from the row before.
        std::copy(std::begin(c.stance), std::end(c.stance), owner->confirmedState.aiLevels);
        owner->confirmedState.policyFlags = c.policy;
        UnitClass& cls = world().unitClasses[kInfantry];
        cls.group = c.group;
        cls.classFlags = c.classFlags;
        // Adding 100 per row keeps the remainder: the fourth row has id 102 + 400 = 502, which
        // still leaves 2.
        Unit* unit = Reserve(c.h + 100 * ++n);  // h mod 100 kept, ids apart
        unit->quality = c.quality;
        // Set on the unit and not derived from the class, so a row can combine any movement type
        // with any class flags.
        unit->movementType = c.movementType;
        unit->unitFlags |= kUnitFullySupplied;
        Update(*unit);
        EXPECT_EQ((unit->confirmedOrder.orderFlags & kActivationRequest) != 0, c.requested);
    }
}

TEST_F(ReserveUpdateTest, TheNextDelayOfAReserveUnit) {
    struct Case {
        const char* name;
        bool replenished;  // a unit that is not stands off the map, where nothing replenishes it
        bool idle;
        bool topSpeed;
        std::uint8_t countdown;
        std::uint32_t task;
        std::uint16_t delay;
    };
    // An idle, supplied unit waits 71, or 2951 at top speed; without supplies top speed gives just
    // 127. A woken unit gets 8, and 17 if its countdown ended in this update. A pending ready
    // report keeps even an idle unit at 8.
    const Case cases[] = {
        {"idle, replenished, top speed", true, true, true, 10, 0, 2951},
        {"idle, not replenished, top speed", false, true, true, 10, 0, 127},
        {"idle, replenished", true, true, false, 10, 0, 71},
        {"woken", true, false, false, 10, 0, 8},
        {"countdown ran out", true, false, false, 1, 0, 17},
        {"idle with only the ready report, not replenished", false, true, false, 10, kReadyReport, 8},
    };
    owner->popminreserve = 0.0f;  // nothing leaves the reserve
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags are replaced as a whole, so top speed from an earlier row doesn't last into
        // the next.
        world().simulation.flags = c.topSpeed ? kSimFastestSpeed : 0u;
        // Minute 10 lies before 25 + 5 = 30, so no rule can add a request and change the path to
        // the delay.
        world().simulation.minute = 10;  // the readiness rules are not tested yet
        Unit* unit = Reserve(++id, kInfantry, c.replenished ? 3 : 40);
        // Update passes one minute, so a countdown of 1 runs out during the call while 10 does
        // not.
        unit->longCountdown = c.countdown;
        unit->confirmedOrder.orderWord = c.task;
        if (c.replenished) unit->unitFlags |= kUnitFullySupplied;
        // Set before the update, this flag separates the idle rows from the woken ones.
        if (c.idle) unit->unitFlags |= kUnitUpdatedThisMinute;
        EXPECT_EQ(Update(*unit), c.delay);
        // The time counted so far starts again from 0 along with the new delay.
        EXPECT_EQ(EntryOf(*unit).elapsed, 0);
    }
}

TEST_F(ReserveUpdateTest, TheScheduleCallsTheReserveUpdateAndAnActivatedUnitGetsItsActiveEntry) {
    Unit* unit = Reserve(101);
    unit->unitFlags |= kUnitFullySupplied;
    unit->confirmedOrder.orderFlags = kActivationRequest;
    // Makes the entry due, so that the scheduler picks the unit up in this run.
    EntryOf(*unit).delay = 0;
    world().RunUnitScheduler(1000);
    EXPECT_FALSE(InReserve(*unit));
    UnitQueueEntry* active = QueueEntryOf(world(), *unit);
    ASSERT_NE(active, nullptr);
    // The activation moved the unit to the active block in the middle of the scheduler's run, and
    // it took the first entry there, index 1.
    EXPECT_EQ(active, &QueueBlock(world(), UnitQueueSet::kActive, kSlot, 0)[1]);
    // A carried transport mission ends the update early and leaves 0. An activation by request
    // runs on to the delay, which is then written through the unit's current entry, no longer its
    // reserve entry.
    EXPECT_EQ(active->delay, 8) << "the reserve update's delay went to the new entry";
    // This flag is the trace of the readiness step and shows that the request brought the unit
    // out.
    EXPECT_NE(unit->unitFlags & kUnitIgnoresAccess, 0u);
}

}  // namespace
}  // namespace vt
