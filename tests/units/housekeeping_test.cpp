// The last stretch of the main block on the small coast: merges and splits with the strength cap
// of the class, the split unit's queue entry through a growing queue block, the end of a
// withdrawal, the at-base status of ships and aircraft, the presence mark, disbanding at a base,
// the local painting of the visibility map and the end of the block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/coast_map.h"
#include "support/minute_update_context.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"
#include "world/game_setup.h"
#include "world/simulation.h"
#include "sim/world_market.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

// These ids index the class table. SetUp gives the classes behind them their traits through
// ClassAt, and ids 47 and up are not touched by this fixture.
constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kTank = 41;
constexpr std::uint32_t kPort = 42;
constexpr std::uint32_t kShip = 43;
constexpr std::uint32_t kFighter = 44;
constexpr std::uint32_t kAirBase = 45;
constexpr std::uint32_t kEngineer = 46;

// Unit orders of the stretch.
constexpr std::uint32_t kMerge = 0x4000000;
// This value is a mission flag here. The same number, 0x2000000, also appears below as an order
// word bit with an unrelated effect, so the two fields must not be mixed up.
constexpr std::uint32_t kSplit = 0x2000000;
constexpr std::uint32_t kWithdraw = 0x400000;
constexpr std::uint32_t kDisbandAtBase = 0x8000000;
// Unlike the four constants above, this is a bit of orderWord, not of missionFlags.
constexpr std::uint32_t kAirborne = 0x8000;
// The strength cap of the army classes here.
constexpr float kCap = 2.0f;

// Fixture for tests that write orders straight into a unit's confirmedOrder, run one stretch of
// the update on that unit and read the result from the unit, its hex, its region or the activity
// counters. The class traits are set once in SetUp; a test that changes a trait changes it for the
// units of that class already on the map too.
class HousekeepingTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        // The merge and split tests state their strengths as multiples of kCap, so the market
        // default has to carry the same number.
        W().worldMarket->battstrdefault[0] = kCap;
        for (std::uint32_t id : {kInfantry, kTank, kEngineer}) {
            UnitClass& c = ClassAt(id);
            c.missileSupplies = 10.0f;
            // Room for the three units that one soldier carries after the cargo merge.
            c.cargoCapacity = 4;
            c.speed = 10;
        }
        ClassAt(kTank).attackValues[0] = 5;
        ClassAt(kEngineer).classFlags = Flag::marksPassageLent;
        ClassAt(kPort).classFlags = Flag::facility;
        ClassAt(kPort).classFlags2 = Flag2::navalBase;
        ClassAt(kAirBase).classFlags = Flag::facility;
        ClassAt(kAirBase).classFlags2 = Flag2::base;
        ClassAt(kShip).category = 2;
        ClassAt(kShip).group = 10;
        ClassAt(kFighter).category = 1;
        ClassAt(kFighter).unitType = 3;
    }

    // Makes a unit already at its target size, so a test that wants room to grow must raise
    // targetSize itself. Quality and readiness start at 0.5, which lets a merge with a better unit
    // show up as a changed average.
    Unit* Soldier(int x, int y, float strength, int owner = 1) {
        Unit* u = Make(x, y, kInfantry, 0, owner, strength);
        u->targetSize = strength;
        u->quality = 0.5f;
        u->readiness = 0.5f;
        return u;
    }
    Unit* Facility(int x, int y, std::uint32_t unitClass) {
        Unit* f = Make(x, y, unitClass, 0, 1, 1.0f, kUnitFacility);
        f->facilitySlot = 0;
        return f;
    }

    // Builds a fresh context on each call, so a unit moved or given new orders between two calls
    // is seen as it now stands. The context is returned because updateEnded is reported there and
    // not on the unit.
    MinuteUpdateContext Run(Unit& u) {
        MinuteUpdateContext c = test::PhaseContext(W(), u);
        RunBaseAndTransportSteps(c);
        return c;
    }
    void MoveTo(Unit& u, int x, int y) {
        // Unlinking has to come before the coordinates change, since the old hex is looked up from
        // them; otherwise the unit would stay in the list of the hex it left.
        At(u.x, u.y).UnlinkUnit(&u);
        u.x = std::int16_t(x);
        u.y = std::int16_t(y);
        At(x, y).LinkUnit(&u);
    }
    // War is entered on both sides, so the result does not depend on which region's set the code
    // asks.
    void AtWar(int a, int b) {
        RegionOf(a).confirmedState.atWarSet.Add(b);
        RegionOf(b).confirmedState.atWarSet.Add(a);
    }
};

// ---- Merge ----

TEST_F(HousekeepingTest, MergeNeedsTheSumWithinSevenQuartersOfTheCap) {
    // The limit is 1.75 * 2.0 = 3.5. Two units of 1.8 add up to 3.6 and stay apart; two of 1.6 add
    // up to 3.2 and merge.
    struct Case {
        float each;
        bool merges;
    } const cases[] = {{0.9f * kCap, false}, {0.8f * kCap, true}};
    int y = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.each);
        Unit* u = Soldier(2, y, k.each);
        Unit* t = Soldier(2, y, k.each);
        // Both units are equally strong, so the merged quality is (0.5 + 1.0) / 2 = 0.75. Supply
        // and kills are summed instead: 1 + 3 = 4 and 1 + 4 = 5.
        t->quality = 1.0f;
        t->supply = 3.0f;
        u->supply = 1.0f;
        t->kills = 4;
        u->kills = 1;
        u->confirmedOrder.missionFlags = kMerge;
        u->confirmedOrder.targetUnit = UnitHandle::Of(t);
        Run(*u);
        EXPECT_EQ(IsDestroyed(*t), k.merges);
        if (k.merges) {
            // Strength is not cut to the target size: the merged unit holds 3.2 while its target
            // stops at 1.5 * 2.0 = 3.0.
            EXPECT_FLOAT_EQ(u->strength, 2.0f * k.each);
            EXPECT_FLOAT_EQ(u->targetSize, 1.5f * kCap);  // 3.2 capped at 3.0
            EXPECT_FLOAT_EQ(u->quality, 0.75f);
            EXPECT_FLOAT_EQ(u->supply, 4.0f);
            EXPECT_EQ(u->kills, 5);
            EXPECT_EQ(u->confirmedOrder.missionFlags, 0u);
            EXPECT_GT(u->combatValue, 0.0f);
            EXPECT_EQ(t->strength, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(u->strength, k.each);
            EXPECT_EQ(u->confirmedOrder.missionFlags, kMerge);  // the order stays
        }
        // The refused pair of the first case is still standing on its hex, so the next case gets a
        // hex of its own.
        y += 2;
    }
    EXPECT_EQ(W().unitActivity.unitsMerged, 1);
}

TEST_F(HousekeepingTest, MergeWaitsForTheTargetsHexAndDropsAnInvalidTarget) {
    Unit* u = Soldier(2, 2, 0.5f);
    Unit* t = Soldier(4, 2, 0.5f);
    u->confirmedOrder.missionFlags = kMerge;
    u->confirmedOrder.targetUnit = UnitHandle::Of(t);
    Run(*u);
    EXPECT_FALSE(IsDestroyed(*t));
    EXPECT_EQ(u->confirmedOrder.missionFlags, kMerge);
    // The order is left as it was, and the second run carries it out merely because the target now
    // shares the hex.
    MoveTo(*t, 2, 2);
    Run(*u);
    EXPECT_TRUE(IsDestroyed(*t));
    EXPECT_FLOAT_EQ(u->strength, 1.0f);

    // A target of another class, or of another region, ends the order untouched.
    for (int owner : {1, 2}) {
        Unit* v = Soldier(5, 5, 0.5f);
        // The first pass differs in class alone, the second in region alone, so each condition is
        // tested by itself. Both targets share the unit's hex, which rules out distance as the
        // reason.
        Unit* w = owner == 1 ? Make(5, 5, kTank, 0, 1, 0.5f) : Soldier(5, 5, 0.5f, owner);
        v->confirmedOrder.missionFlags = kMerge;
        v->confirmedOrder.targetUnit = UnitHandle::Of(w);
        Run(*v);
        EXPECT_EQ(v->confirmedOrder.missionFlags, 0u);
        EXPECT_FALSE(IsDestroyed(*w));
        EXPECT_FLOAT_EQ(v->strength, 0.5f);
    }
}

TEST_F(HousekeepingTest, MergedUnitCarriesTheTargetsCargoFirst) {
    Unit* u = Soldier(2, 2, 0.5f);
    Unit* t = Soldier(2, 2, 0.5f);
    Unit* a = Make(0, 0, kInfantry);
    Unit* b = Make(0, 0, kInfantry);
    Unit* own = Make(0, 0, kInfantry);
    // Carried units form a chain through firstCarried: the carrier's field names the first one,
    // and each carried unit's own field names the next. Here t leads to a and a to b, while the
    // carrier field of both points to t.
    t->firstCarried = UnitHandle::Of(a);
    a->firstCarried = UnitHandle::Of(b);
    a->carrier = b->carrier = UnitHandle::Of(t);
    u->firstCarried = UnitHandle::Of(own);
    own->carrier = UnitHandle::Of(u);
    u->confirmedOrder.missionFlags = kMerge;
    u->confirmedOrder.targetUnit = UnitHandle::Of(t);
    Run(*u);
    ASSERT_TRUE(IsDestroyed(*t));
    std::vector<Unit*> chain;
    ForEachCarried(*u, [&](Unit& carried) {
        chain.push_back(&carried);
        EXPECT_EQ(carried.carrier.get(), u);
        EXPECT_FALSE(IsDestroyed(carried));
    });
    // The target's chain goes in front and the unit's former cargo is hooked on behind its last
    // member, giving a, b, own. Losing that last link would drop own from the chain.
    EXPECT_EQ(chain, (std::vector<Unit*>{a, b, own}));
    // The destroyed target must let go of the chain, or its cargo would hang on two units at once.
    EXPECT_TRUE(t->firstCarried.IsNone());
}

// ---- Split ----

TEST_F(HousekeepingTest, SplitHalvesTheUnitIntoANewActiveUnitOnItsHex) {
    // At 1.9 of a cap of 2.0 the unit is strong enough to split. Strength becomes 0.95 on both
    // sides, and the target size of 2.0 becomes 1.0.
    Unit* u = Soldier(3, 3, 0.95f * kCap);
    u->targetSize = 1.0f * kCap;
    u->supply = 8.0f;
    u->fuel = 6.0f;
    u->facing = 1.25f;
    u->confirmedOrder.missionFlags = kSplit;
    const std::uint16_t before = RegionOf(1).activeUnitCounts[0];
    Run(*u);

    Unit* n = nullptr;
    // Run does not hand back the new unit, so it is found as the other unit in the hex's list.
    for (Unit* v = FirstUnitOnHex(W(), At(3, 3)); v; v = NextUnitOnHex(*v))
        if (v != u) n = v;
    ASSERT_NE(n, nullptr);
    for (Unit* half : {u, n}) {
        EXPECT_FLOAT_EQ(half->strength, 0.475f * kCap);
        EXPECT_FLOAT_EQ(half->supply, 4.0f);
        EXPECT_FLOAT_EQ(half->fuel, 3.0f);
        EXPECT_FLOAT_EQ(half->targetSize, 0.5f * kCap);
        // Quality is a rate and not a stock, so both halves keep 0.5 where supply and fuel are
        // divided.
        EXPECT_FLOAT_EQ(half->quality, 0.5f);
        EXPECT_EQ(half->confirmedOrder.missionFlags, 0u);
    }
    // The new half is in service at once: it has no remaining cost, does not count as in
    // production and already has an entry in the active queue.
    EXPECT_TRUE(IsActive(*n));
    EXPECT_FALSE(n->confirmedOrder.orderState & kOrderStateIncomplete);
    EXPECT_EQ(n->remainingCost, 0.0f);
    EXPECT_FLOAT_EQ(n->facing, 1.25f);
    EXPECT_EQ(RegionOf(1).activeUnitCounts[0], before + 1);
    EXPECT_EQ(RegionOf(1).unitsInProduction, 0);
    const UnitQueueEntry* entry = QueueEntryOf(W(), *n);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->unit.get(), n);
    EXPECT_EQ(entry->PackedHex(), Packed(3, 3));
    EXPECT_EQ(W().unitActivity.unitsSplit, 1);
}

TEST_F(HousekeepingTest, SplitOrderBelowTheThresholdWaitsWhileTheUnitCanGrow) {
    struct Case {
        // The strength is 1.0 in these cases, too little to split, so the target size decides.
        // With 1.9 or 1.8 the order waits for the unit to grow; with 1.6 it is dropped, as the
        // unit would not grow far enough.
        float target;
        std::uint32_t left;
    } const cases[] = {{0.95f * kCap, kSplit}, {0.9f * kCap, kSplit}, {0.8f * kCap, 0u}};
    int y = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target);
        Unit* u = Soldier(2, y++, 0.5f * kCap);
        u->targetSize = k.target;
        u->confirmedOrder.missionFlags = kSplit;
        Run(*u);
        EXPECT_EQ(u->confirmedOrder.missionFlags, k.left);
        EXPECT_FLOAT_EQ(u->strength, 0.5f * kCap);
    }
    // A class counted in whole units never splits.
    ClassAt(kTank).classFlags = Flag::wholeUnits;
    // A strength of 3.0 is well above what lets a soldier split, so the class flag alone is what
    // refuses it. The order is dropped here and does not wait.
    Unit* whole = Make(5, 5, kTank, 0, 1, 3.0f);
    whole->confirmedOrder.missionFlags = kSplit;
    Run(*whole);
    EXPECT_EQ(whole->confirmedOrder.missionFlags, 0u);
    EXPECT_EQ(W().unitActivity.unitsSplit, 0);
}

TEST_F(HousekeepingTest, SplitUnitsEntrySurvivesTheQueueBlockDoubling) {
    // Fill region 1's army queue to its first capacity.
    std::vector<Unit*> queued;
    // Counting starts at 1 because slot 0 holds no unit but is included in the block's count.
    // Adding one unit fewer than the capacity therefore fills the block, as the assertion below
    // checks.
    for (std::uint32_t i = 1; i < kUnitQueueFirstCapacity; ++i) {
        Unit* q = Make(1, 6, kInfantry, 0, 1, 0.1f);
        W().QueueUnit(UnitQueueSet::kActive, 1, 0, *q);
        queued.push_back(q);
    }
    // This pointer is used only until the next unit is queued. Growth may move the block, so it is
    // fetched anew after that.
    const UnitQueueEntry* old = QueueBlock(W(), UnitQueueSet::kActive, 1, 0);
    ASSERT_EQ(QueueBlockCount(old), QueueBlockCapacity(old));
    Unit* u = Soldier(3, 3, 1.0f * kCap);
    W().QueueUnit(UnitQueueSet::kActive, 1, 0, *u);  // the doubling comes with the split's unit
    ASSERT_EQ(QueueBlockCapacity(QueueBlock(W(), UnitQueueSet::kActive, 1, 0)), kUnitQueueFirstCapacity * 2);
    // Fill the doubled block to the brim, then split.
    for (std::uint32_t i = QueueBlockCount(QueueBlock(W(), UnitQueueSet::kActive, 1, 0));
         i < kUnitQueueFirstCapacity * 2; ++i) {
        Unit* q = Make(1, 6, kInfantry, 0, 1, 0.1f);
        W().QueueUnit(UnitQueueSet::kActive, 1, 0, *q);
        queued.push_back(q);
    }
    u->confirmedOrder.missionFlags = kSplit;
    Run(*u);

    const UnitQueueEntry* block = QueueBlock(W(), UnitQueueSet::kActive, 1, 0);
    ASSERT_EQ(QueueBlockCapacity(block), kUnitQueueFirstCapacity * 4);
    ASSERT_EQ(W().unitActivity.unitsSplit, 1);
    const std::uint32_t count = QueueBlockCount(block);
    EXPECT_EQ(count, kUnitQueueFirstCapacity * 2 + 1);
    for (std::uint32_t i = 1; i < count; ++i) {
        Unit* unit = block[i].unit.get();
        ASSERT_NE(unit, nullptr) << i;
        // Comparing addresses and not just units shows that the way from a unit to its entry leads
        // into the grown block, even for units queued before it grew.
        EXPECT_EQ(QueueEntryOf(W(), *unit), &block[i]) << i;
    }
    // New entries are appended, so the split's unit is the last one. It holds half of 2.0, which
    // is 1.0.
    Unit* n = block[count - 1].unit.get();
    EXPECT_NE(n, u);
    EXPECT_FLOAT_EQ(n->strength, 0.5f * kCap);
    for (Unit* q : queued) EXPECT_EQ(QueueEntryOf(W(), *q)->unit.get(), q);
}

// ---- End of withdrawal ----

TEST_F(HousekeepingTest, WithdrawalEndsOnDevelopedGroundWithoutAThreatNextToIt) {
    // Without the war, the units of region 2 would not count as a threat and the cases with an
    // enemy would prove nothing.
    AtWar(1, 2);
    struct Case {
        const char* what;
        std::uint8_t spread;
        std::uint16_t enemyAttack;  // the enemy's attack on army units
        bool enemy;
        bool ends;
        bool fog = false;  // under fog of war the enemy is not spotted
    } const cases[] = {
        {"spread 1", 1, 0, false, false},
        {"nobody near", 2, 0, false, true},
        {"harmless enemy", 2, 0, true, true},
        {"enemy able to fight", 2, 5, true, false},
        {"unseen enemy", 2, 5, true, true, true},
    };
    int i = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The flags are assigned whole for each case, so fog from one case cannot carry over to
        // another.
        W().gameSetup.ruleFlags = k.fog ? GameSetup::RuleFlag::fogofwar : 0u;
        // Columns 2 and 6, every other row: no case stands next to another's enemy.
        const int x = i < 4 ? 2 : 6;
        // The cases stand at (2,1), (2,3), (2,5), (2,7) and, for the fifth, (6,1).
        const int y = 1 + 2 * (i % 4);
        ++i;
        At(x, y).spreadLevel = k.spread;
        Unit* u = Soldier(x, y, 1.0f);
        u->confirmedOrder.missionFlags = kWithdraw;
        if (k.enemy) {
            Make(x + 1, y, kTank, 0, 2);  // on a neighbour
            // The attack value belongs to the class, so this also arms the tanks left by earlier
            // cases. The harmless one at (3,5) becomes dangerous in the next case, which is why
            // the spacing of the hexes matters.
            ClassAt(kTank).attackValues[0] = k.enemyAttack;
        }
        Run(*u);
        EXPECT_EQ(u->confirmedOrder.missionFlags == 0, k.ends);
    }
}

// ---- At-base status ----

TEST_F(HousekeepingTest, AtBaseStatusOfShipsNearTheirPortAndOfAircraft) {
    Facility(9, 3, kPort);
    struct Case {
        // The port is at column 9 in the same row: a ship one hex away counts as at base, a ship
        // two hexes away does not.
        int x;
        bool atBase;
    } const cases[] = {{10, true}, {11, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        Unit* ship = Make(k.x, 3, kShip, 2);
        ship->confirmedOrder.homeHex = Packed(9, 3);
        Run(*ship);
        EXPECT_EQ((ship->unitFlags & kUnitLanded) != 0, k.atBase);
    }

    Facility(4, 4, kAirBase);
    Unit* parked = Make(4, 4, kFighter, 1);
    Run(*parked);
    EXPECT_TRUE(parked->unitFlags & kUnitLanded);
    // The aircraft has not left the base's hex; the order word alone takes the at-base flag away.
    parked->confirmedOrder.orderWord = kAirborne;
    Run(*parked);
    EXPECT_FALSE(parked->unitFlags & kUnitLanded);

    // Only when the medium countdown has run out.
    parked->confirmedOrder.orderWord = 0;
    // The flag is clear from the run before, and with no order word a due check would set it again
    // as in the first run. That it stays clear shows that the check was skipped.
    parked->mediumCountdown = 2;
    Run(*parked);
    EXPECT_FALSE(parked->unitFlags & kUnitLanded);
}

// ---- Requests, the mark and the order words ----

TEST_F(HousekeepingTest, ShipAtBaseDisbandsAndEndsTheUpdate) {
    Facility(9, 3, kPort);
    // The ship stands beside its port and is not flagged as at base by the test, so the one call
    // has to settle that status before it looks at the disband order.
    Unit* ship = Make(10, 3, kShip, 2);
    ship->confirmedOrder.homeHex = Packed(9, 3);
    ship->confirmedOrder.missionFlags = kDisbandAtBase;
    ship->confirmedOrder.orderWord = 0x20;
    const MinuteUpdateContext c = Run(*ship);
    EXPECT_TRUE(IsDestroyed(*ship));
    EXPECT_TRUE(c.updateEnded);
    EXPECT_FALSE(At(10, 3).hexFlags & Hex::kPassageLent);  // the later steps did not run

    // A land unit ignores the order.
    Unit* soldier = Soldier(2, 2, 1.0f);
    // The at-base flag is set by hand, so a missing flag cannot be the reason why the order is
    // ignored.
    soldier->unitFlags |= kUnitLanded;
    soldier->confirmedOrder.missionFlags = kDisbandAtBase;
    EXPECT_FALSE(Run(*soldier).updateEnded);
    EXPECT_FALSE(IsDestroyed(*soldier));
}

TEST_F(HousekeepingTest, PresenceMarkAndOrderWordConversions) {
    Unit* engineer = Make(2, 2, kEngineer);
    engineer->confirmedOrder.orderWord = 0x20;
    Run(*engineer);
    EXPECT_TRUE(At(2, 2).hexFlags & Hex::kPassageLent);

    // A sea-transport request becomes the sea-transport mission, which the embarkation takes up
    // in the same call: with no port on this map it gives up and marks the unit refused.
    Unit* passenger = Make(4, 4, kEngineer);
    passenger->confirmedOrder.orderWord = 0x8;
    Run(*passenger);
    // The mask is compared with itself because both bits must be set; a plain truth test would
    // pass with one of them.
    EXPECT_EQ(passenger->unitFlags2 & 0x2080u, 0x2080u);

    // Same class and same order word as the engineer that left a mark above; being in motion is
    // the difference that prevents it.
    Unit* moving = Make(3, 3, kEngineer, 0, 1, 1.0f, kUnitInMotion);
    moving->confirmedOrder.orderWord = 0x20;
    Run(*moving);
    EXPECT_FALSE(At(3, 3).hexFlags & Hex::kPassageLent);

    Unit* stale = Soldier(4, 4, 1.0f);
    // Standing alone, this bit is cleared from the order word. In the relocation test below it
    // comes together with 0x4, and there it can survive.
    stale->confirmedOrder.orderWord = 0x2000000;
    Run(*stale);
    EXPECT_EQ(stale->confirmedOrder.orderWord, 0u);
}

TEST_F(HousekeepingTest, RefusedRelocationIsTurnedIntoAReturnOrDropped) {
    // Away from any base the unit cannot enter the reserve, so the request is answered by the order
    // word alone.
    struct Case {
        const char* what;
        bool human;
        std::uint32_t flags2;
        std::uint32_t orderWord;  // from 0x2000005
    } const cases[] = {
        {"computer-led", false, 0, 0x80000001u},
        {"human-led", true, 0, 0x2000007},
        {"relocation only", false, 0x2000, 0x2000001},
    };
    int y = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RegionOf(1).regionType = k.human ? kRegionHuman : kRegionComputer;
        Unit* u = Soldier(2, y++, 1.0f);
        u->unitFlags2 = k.flags2;
        // The start value is 0x2000005. A computer-led unit loses 0x4 and 0x2000000 and gains
        // 0x80000000; a human-led one keeps everything and gains 0x2; with 0x2000 in unitFlags2
        // only 0x4 is taken away.
        u->confirmedOrder.orderWord = 0x4 | 0x2000000 | 0x1;
        const MinuteUpdateContext c = Run(*u);
        EXPECT_FALSE(c.updateEnded);
        EXPECT_EQ(u->confirmedOrder.orderWord, k.orderWord);
    }
    // A move under way holds the request back.
    Unit* moving = Soldier(5, 5, 1.0f);
    // The bit 0x800000 stands for the move under way. The word must come back unchanged, so the
    // request is still there for a later call.
    moving->confirmedOrder.orderWord = 0x4 | 0x800000;
    Run(*moving);
    EXPECT_EQ(moving->confirmedOrder.orderWord, 0x4u | 0x800000u);
}

// ---- Visibility painting and the end of the block ----

TEST_F(HousekeepingTest, LocalPaintingRearmsTheTimerAndPaintsOnlyWhenDue) {
    W().mapHeader.hexScale = 16;
    W().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar | GameSetup::RuleFlag::norangemult;
    W().spottingRecords[1] = {32.0f, 200};
    W().localRegion = &RegionOf(1);
    // The map starts zeroed, so a cell that was not painted reads 0. Cells are stored row by row,
    // the one at (x, y) at y * kWidth + x, and the size set below must match this allocation.
    W().visibilityMap = static_cast<std::uint8_t*>(std::calloc(kWidth * kHeight, 1));
    W().simulation.visibilityMapSize = kWidth * kHeight;
    // This sensor value selects the spotting record at index 1 set above, whose 200 is then
    // painted on the unit's own hex and weakens to 150 one hex away.
    ClassAt(kInfantry).sensors[0] = 1;
    Unit* u = Soldier(4, 4, 1.0f);
    MinuteUpdateContext c = test::PhaseContext(W(), *u);
    RunCovertAndVisibility(c);
    EXPECT_EQ(u->spotTimer, 3 * 720);  // kind 0
    EXPECT_EQ(W().visibilityMap[4 * kWidth + 4], 200);
    EXPECT_EQ(W().visibilityMap[4 * kWidth + 5], 150);

    // The cell is wiped by hand so that a second painting would show. The timer was set to 2160 by
    // the first call and has not run out, so the cell stays 0.
    W().visibilityMap[4 * kWidth + 4] = 0;
    RunCovertAndVisibility(c);  // the timer runs
    EXPECT_EQ(W().visibilityMap[4 * kWidth + 4], 0);

    // A unit of another region re-arms its timer but paints nothing.
    Unit* foreign = Soldier(8, 4, 1.0f, 2);
    MinuteUpdateContext f = test::PhaseContext(W(), *foreign);
    RunCovertAndVisibility(f);
    EXPECT_EQ(foreign->spotTimer, 3 * 720);
    EXPECT_EQ(W().visibilityMap[4 * kWidth + 8], 0);
}

TEST_F(HousekeepingTest, TakeOffAsksForTheSpottingRefreshAndTheEndTidiesFlags) {
    Unit* u = Soldier(2, 2, 1.0f);
    u->spotCountdown = 500;
    u->confirmedOrder.orderWord = kAirborne;
    u->unitFlags |= kUnitUpdatedThisMinute | 0x800000;
    MinuteUpdateContext c = test::PhaseContext(W(), *u);
    // The context remembers whether the unit was already airborne when its update began. If it
    // was, there is no take-off and the countdown keeps its 500; if not, the airborne bit is new
    // and the countdown drops to 0 to make a refresh due.
    c.engageFlag8000AtStart = true;
    EndMainBlock(c);
    EXPECT_EQ(u->spotCountdown, 500);
    EXPECT_FALSE(u->unitFlags & kUnitUpdatedThisMinute);  // busy: not quiet
    c.engageFlag8000AtStart = false;
    EndMainBlock(c);
    EXPECT_EQ(u->spotCountdown, 0);
    // The end of the block also leaves the confirmed order word in the pending order.
    EXPECT_EQ(u->pendingOrder.orderWord, kAirborne);

    // With no order word and no cooldown left, the end of the block removes the 0x800000 flag set
    // at the start of the test.
    u->confirmedOrder.orderWord = 0;
    u->cooldown = 0;
    EndMainBlock(c);
    EXPECT_FALSE(u->unitFlags & 0x800000);
}

}  // namespace
}  // namespace vt
