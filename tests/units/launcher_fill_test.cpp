// A launcher facility of region 1 takes missiles out of its region's stock in its cargo section,
// one per run, while the stock offers any. Land of region 1 west of column 6, of region 2 from
// column 6 to the coast.
#include <gtest/gtest.h>

#include <vector>

#include "support/coast_map.h"
#include "units/unit_activity.h"
#include "units/unit_queue.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;

constexpr std::uint32_t kLauncher = 40;
constexpr std::uint32_t kMissile = 41;
constexpr std::uint32_t kDeploy = 0x10000000;
constexpr std::uint32_t kTakeNoMissiles = 0x10000;

class FacilityLauncherTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        ClassAt(kLauncher).cargoCapacity = 20;
        UnitClass& m = ClassAt(kMissile);
        m.category = 1;
        m.carrierMask = 0x10;
        m.cargoWeight = 1;
        m.classFlags = Flag::missile;
        launcher_ = Make(3, 3, kLauncher, 0, 1, 1.0f, kUnitFacility);
    }
    std::uint8_t LandOwner(int x, int) const override { return x < 6 ? 1 : 2; }

    // A stock unit of region 1 with its deploy order, queued after those made before it.
    Unit* Stock(float strength, std::uint8_t count = 255, const Unit* target = nullptr) {
        Unit* m = Make(0, 0, kMissile, 1, 1, strength, kUnitMissile);
        m->confirmedOrder.orderState |= kOrderStateInactive;
        m->confirmedOrder.orderWord = kDeploy;
        m->confirmedOrder.missionCount = count;
        m->confirmedOrder.targetUnit = UnitHandle::Of(target);
        W().QueueUnit(UnitQueueSet::kReserve, 1, kMissileStockQueue, *m);
        return m;
    }
    // One run of the cargo section; true when it leaves the launcher's loading flag set.
    bool Run(std::int32_t supplyLevel = 1) {
        launcher_->unitFlags |= kUnitUpdatedThisMinute;
        launcher_->LoadStockMissile(supplyLevel);
        const bool goesOn = (launcher_->unitFlags & kUnitLoadingGoesOn) != 0;
        EXPECT_EQ(bool(launcher_->unitFlags & kUnitUpdatedThisMinute), !goesOn) << "a find wakes the launcher";
        return goesOn;
    }
    std::size_t Aboard() const {
        std::size_t n = 0;
        for (Unit* u = launcher_->firstCarried.get(); u; u = u->firstCarried.get()) ++n;
        return n;
    }
    std::int64_t Counted() const { return world_->unitActivity.specialQueues[1].launcherMissilesLoaded; }

    Unit* launcher_ = nullptr;
};

// Missile places per load: the class's places per strength point, a quarter of them for a class
// counted in whole units that does not move on land, never more than the places left.
TEST_F(FacilityLauncherTest, AMissileLoadsOnlyWithinTheLaunchersPlacesPerLoad) {
    struct Case {
        std::uint16_t capacity;
        float strength;
        std::uint8_t category;
        bool wholeUnits;
        std::uint8_t size;
        bool loads;
    } const cases[] = {
        {4, 2.0f, 0, false, 3, true},  {4, 2.0f, 0, false, 5, false}, {8, 1.0f, 2, true, 2, true},
        {8, 1.0f, 2, true, 3, false},  {8, 1.0f, 0, true, 3, true},   {4, 0.5f, 0, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " " << c.strength << " " << int(c.size));
        UnitClass& launcherClass = ClassAt(kLauncher);
        launcherClass.cargoCapacity = c.capacity;
        launcherClass.category = c.category;
        launcherClass.classFlags = c.wholeUnits ? std::uint32_t(Flag::wholeUnits) : 0u;
        ClassAt(kMissile).cargoWeight = c.size;
        launcher_ = Make(3, 3, kLauncher, 0, 1, c.strength, kUnitFacility);
        Unit* stock = Stock(4.0f);
        EXPECT_EQ(Run(), c.loads);
        EXPECT_EQ(Aboard(), c.loads ? 1u : 0u);
        EXPECT_FLOAT_EQ(stock->strength, c.loads ? 3.0f : 4.0f);
        stock->strength = 0.0f;  // out of the way of the next case
    }
}

TEST_F(FacilityLauncherTest, AFullLauncherTakesNothingAndStopsLoading) {
    ClassAt(kLauncher).cargoCapacity = 4;
    Unit* held = Make(0, 0, kMissile, 1, 1, 4.0f, kUnitMissile);
    held->carrier = launcher_->Handle();
    launcher_->firstCarried = held->Handle();
    launcher_->unitFlags |= kUnitLoadingGoesOn;
    Unit* stock = Stock(3.0f);
    EXPECT_FALSE(Run());
    EXPECT_FLOAT_EQ(stock->strength, 3.0f);
}

// One missile per run: a count of 0 still gives one; an unlimited count one per whole missile;
// the run that finds nothing more ends the loading.
TEST_F(FacilityLauncherTest, AStockHandsOneMissilePerRunWhileItsOrderLasts) {
    struct Case {
        float strength;
        std::uint8_t count;
        std::size_t handed;
        float left;
    } const cases[] = {{5.0f, 0, 1, 4.0f}, {3.0f, 255, 3, 0.0f}, {2.5f, 255, 2, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        launcher_ = Make(3, 3, kLauncher, 0, 1, 1.0f, kUnitFacility);
        Unit* stock = Stock(c.strength, c.count);
        const std::int64_t counted = Counted();
        for (std::size_t run = 1; run <= c.handed; ++run) {
            EXPECT_TRUE(Run());
            EXPECT_EQ(Aboard(), run);
        }
        EXPECT_FALSE(Run());
        EXPECT_EQ(Aboard(), c.handed);
        EXPECT_FLOAT_EQ(stock->strength, c.left);
        EXPECT_FALSE(stock->confirmedOrder.orderWord & kDeploy);
        EXPECT_EQ(stock->confirmedOrder.missionCount, 0);
        EXPECT_EQ(Counted(), counted + std::int64_t(c.handed));
        stock->strength = 0.0f;
    }
}

// The stock is walked in entry order past the holes left by units that left it: the first unit
// with a deploy order that offers itself to any launcher or names this one is taken.
TEST_F(FacilityLauncherTest, TheFirstOfferedStockInEntryOrderIsTaken) {
    Unit* gone = Stock(5.0f);
    W().QueueUnit(UnitQueueSet::kActive, 1, 1, *gone);  // leaves a hole at the head of the stock
    Unit* waiting = Stock(5.0f);
    waiting->confirmedOrder.orderWord = 0;
    Unit* elsewhere = Stock(5.0f, 255, Make(4, 3, kLauncher, 0, 1, 1.0f, kUnitFacility));
    Unit* offered = Stock(5.0f);
    Unit* later = Stock(5.0f);
    EXPECT_TRUE(Run());
    EXPECT_FLOAT_EQ(offered->strength, 4.0f);
    for (Unit* u : {waiting, elsewhere, later}) EXPECT_FLOAT_EQ(u->strength, 5.0f);

    offered->confirmedOrder.targetUnit = launcher_->Handle();  // named: still this launcher's
    EXPECT_TRUE(Run());
    EXPECT_FLOAT_EQ(offered->strength, 3.0f);
    EXPECT_FLOAT_EQ(elsewhere->strength, 5.0f);
}

// Nothing is looked for with the launcher's no-missiles option or where its region supplies
// nothing; a missile found but refused by the ground (no access) keeps the launcher trying.
TEST_F(FacilityLauncherTest, TheLauncherStopsOrRetriesAsItsOptionAndGroundSay) {
    Unit* stock = Stock(5.0f);
    launcher_->confirmedOrder.optionBits = kTakeNoMissiles;
    EXPECT_FALSE(Run());
    launcher_->confirmedOrder.optionBits = 0;
    EXPECT_FALSE(Run(0));
    EXPECT_FLOAT_EQ(stock->strength, 5.0f);

    launcher_ = Make(7, 3, kLauncher, 0, 1, 1.0f, kUnitFacility);  // on region 2's ground
    EXPECT_TRUE(Run());
    EXPECT_TRUE(Run());
    EXPECT_EQ(Aboard(), 0u);
    EXPECT_FLOAT_EQ(stock->strength, 5.0f);
    EXPECT_TRUE(stock->confirmedOrder.orderWord & kDeploy);
}

}  // namespace
}  // namespace vt
