// The minute update of missile stocks: disbanding, the launcher test of the deploy order, the
// automatic deploy order of computer regions, the transport mission to the holding unit, and the
// stock's next delay.
#include <gtest/gtest.h>

#include <memory>

#include "regions/region.h"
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

// Builds missile stocks in the reserve queue and launchers on a small map, runs the stocks' minute
// update and checks strength, orders and queue delay afterwards. The fixture sets up classes,
// hexes and a fixed minute; its helpers create both sides, tie them with an order and read back
// the result. The first tests call the update directly, so the delay in the queue entry does not
// hold it back. The transport tests go through the world's scheduler instead, and so clear that
// delay before the first minute.
constexpr int kCruise = 10;    // a missile that fits facilities, ships and aircraft
constexpr int kSite = 11;      // a launcher facility of four missile places
constexpr int kBomber = 12;    // an aircraft of four missile places
constexpr int kBoat = 13;      // a ship of four missile places
constexpr int kHolder = 14;    // the class of the holding unit in these tests
constexpr std::uint8_t kSlot = test::ReserveFixture::kReserveSlot;
constexpr std::uint8_t kForeign = 3;

// The field matters as much as the bit: this one is read from orderWord, the next from orderFlags
// and the third from missionFlags. The value 0x10000000 in missionFlags is a different request,
// the disbanding that pays back the stock's value.
constexpr std::uint32_t kDeployOrder = 0x10000000;
constexpr std::uint32_t kStandingOffer = 0x4000000;
constexpr std::uint32_t kToHoldingUnit = 0x80000000u;

class ReserveMissilesTest : public test::ReserveFixture {
protected:
    void SetUp() override {
        ReserveFixture::SetUp();
        AddRegion(103, kForeign, "Osterland");
        // Level 2 lets a launcher on any of these hexes be loaded; the deploy test lowers single
        // hexes to 1 to see the refusal.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) HexAtXY(x, y).spreadLevel = 2;
        UnitClass& cruise = AddClass(kCruise, 0, 1);
        cruise.classFlags = F::missile;
        // The mask must cover all the launcher kinds used below, or a refusal could come from the
        // missile's class instead of the condition under test. With weight 1, a launcher of four
        // places still has three free after one load.
        cruise.carrierMask = 0x10 | 0x4 | 0x2;
        cruise.cargoWeight = 1;
        AddFacilityClass(kSite).cargoCapacity = 4;
        AddClass(kBomber, 0, 1).cargoCapacity = 4;
        AddClass(kBoat, 0, 2).cargoCapacity = 4;
        // No capacity is set here, which lets the deploy test use the same class as a launcher
        // without missile places.
        AddClass(kHolder, 0, 0);
        world().simulation.unitClassCount = 30;
        // A fixed minute gives the automatic order a known time stamp to compare with.
        world().simulation.minute = 5000;
    }

    // A stock of `strength` missiles in the reserve queue of missiles, its supply countdown at 10.
    Unit* Stock(float strength, std::uint32_t id = 100) { return HeldInReserve(id, kCruise, 0, 0, strength, kUnitMissile); }
    // The stock is to hand missiles to `launcher` (up to `count`).
    static void Deploy(Unit& stock, Unit& launcher, std::uint8_t count = 255) {
        // Only the confirmed order is written; the pending one stays as it was. With a count of
        // 255 the order outlives a load, while a count of 1 is used up by the first missile.
        stock.confirmedOrder.orderWord = kDeployOrder;
        stock.confirmedOrder.targetUnit = launcher.Handle();
        stock.confirmedOrder.missionCount = count;
    }
    // An active launcher standing at (x, y), of the given slot (a facility: the site class).
    Unit* Launcher(std::uint32_t id, int classId, int x, int y, std::uint8_t slot = kSlot) {
        Unit* unit = classId == kSite ? AddFacilityUnit(id, kSite, x, y, 2, 1.0f, slot)
                                      : PlaceUnit(id, classId, x, y, slot, 1.0f);
        // Queued before a test changes flags or order state, so the launcher's queue is chosen
        // from its state at creation.
        QueueUnitByState(world(), *unit);
        return unit;
    }
    Unit* Holder() { return HoldingUnit(kHolder); }
    // Adds up strength, not units, by following firstCarried from one unit to the next. Missiles
    // merged into a group therefore count the same as separate ones.
    static float Aboard(const Unit& carrier) {
        float n = 0.0f;
        for (const Unit* u = carrier.firstCarried.get(); u; u = u->firstCarried.get()) n += u->strength;
        return n;
    }
    // Reads the delay from the stock's queue entry after the update, so the stock must still be
    // queued then. A test that disbands its stock has to call the update itself.
    std::uint16_t Update(Unit& stock, std::int32_t minutes = 1) {
        stock.MinuteUpdateReserveMissile(minutes);
        return EntryOf(stock).delay;
    }
    // Keeps the automatic offer for computer regions from writing a deploy order into the stock
    // under test.
    void MakeHuman() { owner->regionType = kRegionHuman; }
    std::int64_t HandedOut() { return Counts().stockMissilesHandedOut; }
};

TEST_F(ReserveMissilesTest, DisbandingEndsTheStockWithoutADelayUnlessTheStockIsEmpty) {
    for (const std::uint32_t mission : {0x10000000u, 0x8000000u}) {
        SCOPED_TRACE(mission);
        // Dividing the mission by 0x8000000 gives 2 and 1, hence the ids 102 and 101: the two
        // rounds never share one.
        Unit* stock = Stock(5.0f, 100 + mission / 0x8000000);
        const float treasury = owner->treasury;
        stock->confirmedOrder.missionFlags = mission;
        stock->MinuteUpdateReserveMissile(1);
        EXPECT_TRUE(IsDestroyed(*stock));
        EXPECT_EQ(QueueEntryOf(world(), *stock), nullptr);
        // Compares two truth values: the treasury has to change for the first mission and has to
        // stay the same for the second.
        EXPECT_EQ(owner->treasury != treasury, mission == 0x10000000u) << "the value paid back only when asked";
    }
    // An empty stock only sets its next delay, whatever its orders.
    Holder();
    // Both a disband mission and a deploy order are given, so that the early exit for an empty
    // stock is seen to come before either.
    Unit* empty = Stock(0.0f, 200);
    empty->confirmedOrder.missionFlags = 0x10000000 | kToHoldingUnit;
    empty->confirmedOrder.orderWord = kDeployOrder;
    // Cleared first, so the 8 must come from this update. It matches the countdown of 10 less the
    // minute passed, less one more.
    EntryOf(*empty).delay = 0;
    EXPECT_EQ(Update(*empty), 8);
    EXPECT_FALSE(IsDestroyed(*empty));
    EXPECT_EQ(empty->confirmedOrder.orderFlags, 0u) << "no automatic deploy order either";
}

TEST_F(ReserveMissilesTest, TheDeployOrderLoadsOneMissileOnlyIntoALauncherThatCanTakeIt) {
    MakeHuman();
    struct Case {
        const char* name;
        int classId;
        std::uint8_t hexOwner;
        std::uint8_t spread;
        std::uint8_t movementType;  // 255: the class's
        std::uint32_t unitFlags;
        std::uint32_t orderWord;
        std::uint32_t orderState;
        bool granted;  // the owner uses the foreign region's granted access
        bool loads;
    };
    // Each row that refuses differs in a single condition from a row that loads, such as the site
    // on level 1 from the site on level 2. When adding a row, keep that pairing, or a failure will
    // not tell which condition caused it.
    const Case cases[] = {
        {"launcher site", kSite, kSlot, 2, 255, 0, 0, 0, false, true},
        {"hex of level 1", kSite, kSlot, 1, 255, 0, 0, 0, false, false},
        {"in the reserve", kSite, kSlot, 2, 255, 0, 0, kOrderStateInactive, false, false},
        {"destroyed", kSite, kSlot, 2, 255, kUnitDestroyed, 0, 0, false, false},
        {"ship on a foreign hex", kBoat, kForeign, 2, 255, 0, 0, 0, false, false},
        {"ship on a foreign hex with access", kBoat, kForeign, 2, 255, 0, 0, 0, true, true},
        {"movement type 3 on a foreign hex", kBoat, kForeign, 2, 3, 0, 0, 0, false, true},
        {"aircraft on the ground", kBomber, kSlot, 2, 255, 0, 0, 0, false, true},
        {"aircraft that fired", kBomber, kSlot, 2, 255, 0, 0x8000, 0, false, false},
        {"aircraft in the air", kBomber, kSlot, 2, 255, kUnitInMotion, 0, 0, false, false},
        {"no missile places", kHolder, kSlot, 2, 255, 0, 0, 0, false, false},
    };
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Id 100 gives (4, 4) and each later case moves one hex on, so no case inherits the owner
        // or level another has set.
        const int x = int(id % 8), y = int(id / 8 % 8);
        HexAtXY(x, y).ownerSlot = c.hexOwner;
        HexAtXY(x, y).spreadLevel = c.spread;
        // Access needs the policy bit and the entry in the access set together. Both are rewritten
        // for each case because the owner is shared by all of them.
        owner->confirmedState.policyFlags = c.granted ? kPolicyUseGrantedAccess : 0u;
        owner->confirmedState.accessSets[kSeaMovement].Set(kForeign, c.granted);
        Unit* launcher = Launcher(++id, c.classId, x, y);
        if (c.movementType != 255) launcher->movementType = c.movementType;
        // Added after the launcher was queued, so a destroyed or moving one still sits where an
        // active one would, and the refusal has to come from the deploy order's own test.
        launcher->unitFlags |= c.unitFlags;
        launcher->confirmedOrder.orderWord = c.orderWord;
        launcher->confirmedOrder.orderState = c.orderState;
        Unit* stock = Stock(10.0f, 1000 + id);
        Deploy(*stock, *launcher);
        const std::int64_t handed = HandedOut();
        EXPECT_EQ(Update(*stock), 8) << "task flags set: the supply countdown's delay";
        EXPECT_FLOAT_EQ(stock->strength, c.loads ? 9.0f : 10.0f);
        EXPECT_FLOAT_EQ(Aboard(*launcher), c.loads ? 1.0f : 0.0f);
        EXPECT_EQ(HandedOut(), handed + (c.loads ? 1 : 0));
        // A load clears the flag and a refusal leaves it set, though the delay is 8 in both cases.
        EXPECT_EQ(stock->unitFlags & kUnitUpdatedThisMinute, c.loads ? 0u : kUnitUpdatedThisMinute);
        EXPECT_NE(stock->confirmedOrder.orderWord & kDeployOrder, 0u) << "room for more: the order stays";
    }
}

TEST_F(ReserveMissilesTest, AComputerRegionsStockWithoutOrdersIsOfferedToItsLaunchers) {
    struct Case {
        const char* name;
        bool human;
        std::uint32_t classFlags2;
        bool offered;
    };
    const Case cases[] = {
        {"computer", false, 0, true},
        {"human", true, 0, false},
        {"kind 0x10000", false, F2::missileKind10000, false},
        {"kind 0x20000", false, F2::missileKind20000, false},
        {"kind 0x40000", false, F2::missileKind40000, false},
    };
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->regionType = c.human ? kRegionHuman : kRegionComputer;
        // The three kind bits belong to the class, which the stocks of all rounds share, so they
        // are set anew each time.
        world().unitClasses[kCruise].classFlags2 = c.classFlags2;
        Unit* stock = Stock(10.0f, ++id);
        // These four values are there to be overwritten. The 7 also dates the copy: it can reach
        // the pending order only if the confirmed order is copied before its count becomes 255.
        stock->confirmedOrder.missionCount = 7;
        // One change outstanding means that the offer counts it down to 0, and reaching 0 is what
        // triggers the copy.
        stock->pendingOrderChanges = 1;
        stock->dispersalCount = 3;
        // Marks the stock as idle from the minute before; without it a refused stock would not get
        // the long delay of 253.
        stock->unitFlags |= kUnitUpdatedThisMinute;
        const std::uint16_t delay = Update(*stock);
        const UnitOrder& o = stock->confirmedOrder;
        if (!c.offered) {
            EXPECT_EQ(o.orderWord, 0u);
            EXPECT_EQ(delay, 253) << "idle twice with the countdown running";
            continue;
        }
        EXPECT_EQ(o.orderWord, kDeployOrder);
        EXPECT_EQ(o.optionBits, kLaunchOption);
        EXPECT_EQ(o.orderFlags, kStandingOffer);
        EXPECT_EQ(o.missionCount, 255);
        EXPECT_TRUE(o.targetUnit.IsNone());
        EXPECT_EQ(stock->orderMinute, 5000u);
        EXPECT_EQ(stock->dispersalCount, 0);
        EXPECT_EQ(stock->pendingOrderChanges, 0);
        EXPECT_EQ(stock->pendingOrder.orderWord, kDeployOrder) << "copied when the last change was counted";
        EXPECT_EQ(stock->pendingOrder.missionCount, 7) << "the count and target come after the copy";
        EXPECT_EQ(delay, 8) << "woken: the supply countdown less one";
    }
}

TEST_F(ReserveMissilesTest, AHumanPlayersStockSleepsLongOnlyAfterAnEarlyIdleUpdate) {
    MakeHuman();
    Unit* stock = Stock(10.0f);
    // Six minutes use up a countdown of 6, and that keeps the delay at 5. The later calls pass a
    // single minute, so the countdown is still running and the long delay applies.
    stock->mediumCountdown = 6;
    EXPECT_EQ(Update(*stock, 6), 5) << "the countdown ran out";
    EXPECT_EQ(Update(*stock, 6), 5) << "idle, but the countdown ran out again";
    stock->mediumCountdown = 6;
    EXPECT_EQ(Update(*stock, 1), 253) << "early and idle: 254 - 1";
    // Only the speed flag differs from the check before, so the longer sleep comes from it alone.
    world().simulation.flags = kSimFastestSpeed;
    stock->mediumCountdown = 6;
    EXPECT_EQ(Update(*stock, 1), 3133);
}

TEST_F(ReserveMissilesTest, AnOrderEndingOnAGroupUnitKeepsTheOfferAndOneEndingOnANewUnitIsOfferedAgain) {
    for (const bool group : {true, false}) {
        SCOPED_TRACE(group ? "group unit" : "new carried unit");
        Unit* bomber = Launcher(group ? 10 : 20, kBomber, 2, 2);
        if (group) {
            // The bomber already holds one missile of the stock's class with the same launch
            // option. The links are set in both directions, since the update and the test's count
            // reach the unit from different ends.
            Unit* carried = AddUnit(11, kCruise, 0, 0, kSlot, 1.0f);
            carried->unitClass = kCruise;
            carried->unitFlags = kUnitMissile;
            carried->queueIndex = 1;
            carried->confirmedOrder.optionBits = kLaunchOption;
            carried->carrier = bomber->Handle();
            bomber->firstCarried = carried->Handle();
            QueueUnitByState(world(), *carried);
        }
        Unit* stock = Stock(10.0f, group ? 12 : 22);
        // A count of 1 makes the first load finish the order, which is the moment this test is
        // about.
        Deploy(*stock, *bomber, 1);
        stock->confirmedOrder.orderFlags = kStandingOffer;
        stock->confirmedOrder.optionBits = kLaunchOption;
        Update(*stock);
        EXPECT_FLOAT_EQ(stock->strength, 9.0f);
        // One missile comes from the stock in both rounds; the group round had one aboard
        // beforehand, hence 1 + 1 = 2.
        EXPECT_FLOAT_EQ(Aboard(*bomber), group ? 2.0f : 1.0f);
        const UnitOrder& o = stock->confirmedOrder;
        EXPECT_EQ(o.orderFlags & kStandingOffer, kStandingOffer);
        // Joining a group clears the order and its count but keeps the offer bit. A new carried
        // unit leads to a fresh offer, with the count back at 255.
        EXPECT_EQ(o.orderWord, group ? 0u : kDeployOrder);
        EXPECT_EQ(o.missionCount, group ? 0 : 255);
    }
}

TEST_F(ReserveMissilesTest, TheTransportMissionSendsOneMissileAMinuteToTheHoldingUnit) {
    struct Case {
        float strength;
        std::uint8_t count;
        int minutes;
        float left;
    };
    // The first mission ends by its count, 10 - 4 = 6 left, and the second by an empty stock, 3 -
    // 3 = 0, while its count of 255 is not the limit.
    const Case cases[] = {{10.0f, 4, 4, 6.0f}, {3.0f, 255, 3, 0.0f}};
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The holding unit must start each round empty, as the sum aboard is compared with the
        // minute number.
        Unit* holder = Holder();
        Unit* stock = Stock(c.strength, ++id);
        stock->confirmedOrder.missionFlags = kToHoldingUnit;
        stock->confirmedOrder.missionCount = c.count;
        // Copied so that the end of the mission can be checked in both orders; otherwise the
        // pending flags would be 0 from the start.
        stock->pendingOrder = stock->confirmedOrder;
        EntryOf(*stock).delay = 0;
        const std::int64_t handed = HandedOut();
        for (int minute = 1; minute <= c.minutes; ++minute) {
            SCOPED_TRACE(minute);
            world().RunUnitScheduler(1000);
            EXPECT_FLOAT_EQ(Aboard(*holder), float(minute));
            EXPECT_EQ(EntryOf(*stock).delay, 0) << "no delay while the mission runs";
        }
        EXPECT_FLOAT_EQ(stock->strength, c.left);
        EXPECT_EQ(HandedOut(), handed + c.minutes);
        EXPECT_EQ(stock->confirmedOrder.missionFlags, 0u);
        EXPECT_EQ(stock->pendingOrder.missionFlags, 0u);

        // The next minute the computer region's stock is offered to its launchers again (an empty
        // one only waits).
        world().RunUnitScheduler(1000);
        EXPECT_FLOAT_EQ(Aboard(*holder), float(c.minutes));
        // Six missiles left bring the deploy order back, none left bring no order. The delay is
        // set again in both cases, as the mission no longer holds it at 0.
        EXPECT_EQ(stock->confirmedOrder.orderWord, c.left > 0.0f ? kDeployOrder : 0u);
        EXPECT_NE(EntryOf(*stock).delay, 0);
    }
}

// A stock sent to a holding area that does not exist, or to a carrier that was destroyed, keeps
// every missile and is looked at again each minute until its mission is taken away.
TEST_F(ReserveMissilesTest, ATransportMissionWithoutACarrierKeepsItsMissiles) {
    // Destroyed only after it was placed and queued, so its handle still names a unit and the
    // update has to look at the flag.
    Unit* wreck = Launcher(50, kBoat, 4, 4);
    wreck->unitFlags |= kUnitDestroyed;
    for (const bool toWreck : {true, false}) {
        SCOPED_TRACE(toWreck ? "destroyed target unit" : "no target unit");
        Unit* stock = Stock(5.0f, toWreck ? 101 : 102);
        stock->confirmedOrder.missionFlags = kToHoldingUnit;
        // Given next to the mission to show that the mission takes precedence: the order word is
        // cleared although no missile can leave.
        stock->confirmedOrder.orderWord = kDeployOrder;
        stock->confirmedOrder.missionCount = 255;
        if (toWreck) stock->confirmedOrder.targetUnit = wreck->Handle();
        EntryOf(*stock).delay = 0;
        // Three minutes rather than one, because a stock that lost a missile on each failed try
        // would show it here.
        for (int minute = 0; minute < 3; ++minute) world().RunUnitScheduler(1000);
        EXPECT_FLOAT_EQ(stock->strength, 5.0f);
        EXPECT_FLOAT_EQ(Aboard(*wreck), 0.0f);
        EXPECT_EQ(stock->confirmedOrder.missionFlags, kToHoldingUnit);
        EXPECT_EQ(stock->confirmedOrder.orderWord, 0u) << "the deploy order is dropped";
        EXPECT_EQ(EntryOf(*stock).delay, 0);
        EXPECT_EQ(HandedOut(), 0);
    }
}

}  // namespace
}  // namespace vt
