// The missile reload phase: a launcher of region 1 at (3, 3) takes missiles out of its region's
// stock (the reserve queue of missiles) by its selected kinds, in queue order, one a minute.
#include <gtest/gtest.h>

#include "support/coast_map.h"
#include "units/unit_placement.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;

constexpr std::uint32_t kLauncher = 40;
constexpr std::uint32_t kMissile = 41;
constexpr std::uint32_t kHeavyMissile = 42;  // three places per point
constexpr std::uint32_t kLoadMe = 0x10000000;

class MissileReloadTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        UnitClass& launcher = ClassAt(kLauncher);
        launcher.cargoCapacity = 10;  // missile places per strength point
        for (std::uint32_t id : {kMissile, kHeavyMissile}) {
            UnitClass& m = ClassAt(id);
            m.category = 1;
            m.carrierMask = 0x1;  // army launchers
            m.cargoWeight = id == kMissile ? 1 : 3;
            m.classFlags = Flag::missile;
            m.missileTargetBits = 0x02;
        }
        Fresh();
    }

    // A new launcher at (3, 3); the stock made so far is used up.
    void Fresh() {
        for (Unit* u : W().units)
            if (u->unitFlags & kUnitMissile) u->strength = 0.0f;
        launcher_ = Make(3, 3, kLauncher);
        launcher_->longCountdown = 0;
    }

    // A missile in region 1's stock, queued after those made before it.
    Unit* Stock(float strength, std::uint32_t orderWord = kLoadMe, std::uint8_t count = 255,
                std::uint32_t unitClass = kMissile) {
        Unit* m = Make(0, 0, unitClass, 1, 1, strength, kUnitMissile);
        m->confirmedOrder.orderState |= kOrderStateInactive;
        m->confirmedOrder.orderWord = orderWord;
        m->confirmedOrder.missionCount = count;
        W().QueueUnit(UnitQueueSet::kReserve, 1, kMissileStockQueue, *m);
        return m;
    }
    bool Run() {
        MinuteUpdateContext c;
        c.unit = launcher_;
        c.unitClass = &ClassAt(launcher_->classId);
        c.ownHex = &At(launcher_->x, launcher_->y);
        c.owner = &RegionOf(1);
        c.movementType = launcher_->movementType;
        c.ownHexPassable = true;
        c.supplyLevel = 1;
        RunMissileReload(c);
        return (launcher_->unitFlags & kUnitLoadingGoesOn) != 0;
    }
    float Aboard() {
        float n = 0.0f;
        ForEachCarried(*launcher_, [&](const Unit& u) { n += u.strength; });
        return n;
    }

    Unit* launcher_ = nullptr;
};

TEST_F(MissileReloadTest, SelectedKindsDecideWhichStockUnitsQualify) {
    struct Case {
        const char* name;
        std::uint8_t mask;
        std::uint32_t options;
        std::uint32_t stockOrder;  // the stock missile's request bits
        bool loads;
    } const cases[] = {
        {"selected loading without a kind ends at once", 0x80, 0, kLoadMe, false},
        {"kinds 0x02 and 0x08 alone select nothing: the automatic request counts", 0x8A, 0, kLoadMe, true},
        {"... and without it nothing loads", 0x8A, 0, 0, false},
        {"... with automatic loading off nothing loads", 0x8A, 0x10000, kLoadMe, false},
        {"kind bit 0x01 takes target kind 0x02 without a request", 0x81, 0x10000, 0, true},
        {"kind bit 0x10 does not take kind 0x02", 0x90, 0, 0, false},
        {"automatic loading takes a request", 0, 0, kLoadMe, true},
        {"automatic loading off", 0, 0x10000, kLoadMe, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        launcher_->confirmedOrder.targetCategories = k.mask;
        launcher_->confirmedOrder.optionBits = k.options;
        Stock(3.0f, k.stockOrder);
        EXPECT_EQ(Run(), k.loads);
        EXPECT_EQ(Aboard(), k.loads ? 1.0f : 0.0f);
    }
}

TEST_F(MissileReloadTest, ASwitchToSelectedLoadingTurnsAutomaticLoadingOffEveryMinute) {
    launcher_->longCountdown = 5;  // not the loading minute: only the switch is taken
    launcher_->confirmedOrder.targetCategories = 0xC0;
    Stock(3.0f);
    EXPECT_FALSE(Run());
    EXPECT_EQ(launcher_->confirmedOrder.targetCategories, 0x80);
    EXPECT_EQ(launcher_->confirmedOrder.optionBits, 0x10000u);
    EXPECT_EQ(Aboard(), 0.0f);
}

TEST_F(MissileReloadTest, StockIsTakenInQueueOrderOnePointAMinuteUntilNothingIsLeft) {
    Unit* first = Stock(1.5f, kLoadMe, 255);
    Unit* second = Stock(2.0f, kLoadMe, 1);
    Unit* other = Stock(5.0f, kLoadMe, 255);
    other->confirmedOrder.targetUnit = first->Handle();  // bound for another carrier

    EXPECT_TRUE(Run());
    EXPECT_EQ(first->strength, 0.0f) << "the half point left is no missile";
    EXPECT_FALSE(first->confirmedOrder.orderWord & kLoadMe) << "below two points the request ends";
    EXPECT_EQ(second->strength, 2.0f);
    EXPECT_FALSE(launcher_->unitFlags & kUnitUpdatedThisMinute);

    EXPECT_TRUE(Run()) << "loading goes on the next minute whatever the countdown";
    EXPECT_EQ(second->strength, 1.0f);
    EXPECT_EQ(second->confirmedOrder.missionCount, 0);
    EXPECT_FALSE(second->confirmedOrder.orderWord & kLoadMe) << "its count ran out";

    EXPECT_FALSE(Run()) << "nothing left that asked to be loaded";
    EXPECT_EQ(other->strength, 5.0f);
    EXPECT_FLOAT_EQ(Aboard(), 2.0f);
    EXPECT_EQ(W().unitActivity.missilesLoaded, 2);

    Fresh();
    Unit* unlimited = Stock(5.0f, kLoadMe, 255);
    EXPECT_TRUE(Run());
    EXPECT_EQ(unlimited->strength, 4.0f);
    EXPECT_EQ(unlimited->confirmedOrder.missionCount, 255);
    EXPECT_TRUE(unlimited->confirmedOrder.orderWord & kLoadMe);
}

TEST_F(MissileReloadTest, AClassCountedInWholeUnitsLoadsAQuarterOfItsPlacesAMinuteUnlessItMovesOnLand) {
    ClassAt(kLauncher).classFlags = Flag::wholeUnits;
    struct Case {
        std::uint8_t category;
        bool loads;  // a missile of three places fits 10 / 4 = 2 places, or 10 on land
    } const cases[] = {{0, true}, {2, false}, {1, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.category));
        Fresh();
        ClassAt(kLauncher).category = k.category;
        ClassAt(kHeavyMissile).carrierMask = 0xF;
        Stock(3.0f, kLoadMe, 255, kHeavyMissile);
        EXPECT_EQ(Run(), k.loads);
    }
}

TEST_F(MissileReloadTest, AFullLauncherOrOneWithoutSupplyOrIllegallyPlacedLoadsNothing) {
    Stock(3.0f);
    launcher_->strength = 0.0f;  // no places at all
    EXPECT_FALSE(Run());
    launcher_->strength = 1.0f;
    At(3, 3).spreadLevel = 0;  // a missile goes aboard only where its side supplies the hex
    EXPECT_TRUE(Run()) << "tried again next minute";
    EXPECT_EQ(Aboard(), 0.0f);
}

// The re-split of a transport of lift 5 and store 10 per point: an overloaded hold lowers the store
// it may keep (never below 0); free weight keeps the surplus in the reserve up to that weight.
TEST_F(MissileReloadTest, TheResplitLowersTheStoreOfAnOverloadedTransportAndKeepsTheSurplusInItsRoom) {
    ClassAt(kLauncher).liftCapacity = 5.0f;
    ClassAt(kLauncher).missileSupplies = 10.0f;
    ClassAt(kMissile + 10).materialB = 1.0f;  // cargo of weight 1 per point
    struct Case {
        const char* name;
        float cargo, store, supplies, reserve;
        float suppliesAfter, reserveAfter, toStock;
    } const cases[] = {
        {"overloaded by 2", 7.0f, 10.0f, 10.0f, 3.0f, 8.0f, 0.0f, 5.0f},
        {"overloaded past the store", 9.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"room of 3", 2.0f, 10.0f, 10.0f, 5.0f, 10.0f, 3.0f, 2.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClassAt(kLauncher).missileSupplies = k.store;
        Unit* t = Make(2, 2, kLauncher);
        Unit* cargo = Make(0, 0, kMissile + 10, 0, 1, k.cargo);
        cargo->carrier = t->Handle();
        t->firstCarried = cargo->Handle();
        t->supply = k.supplies;
        t->reserveSupplies = k.reserve;
        t->unitFlags |= kUnitFullySupplied;
        const float stock = RegionOf(1).productRecords[10].stock;
        RebalanceTransportSupplies(W(), *t);
        EXPECT_FLOAT_EQ(t->supply, k.suppliesAfter);
        EXPECT_FLOAT_EQ(t->reserveSupplies, k.reserveAfter);
        EXPECT_FLOAT_EQ(RegionOf(1).productRecords[10].stock - stock, k.toStock);
        EXPECT_FALSE(t->unitFlags & kUnitFullySupplied);
    }
}

}  // namespace
}  // namespace vt
