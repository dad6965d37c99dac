// A carrier of region 1 at sea (12, 3) with a standing attack order on a unit of region 2 (at war
// with it) fires its carried missiles from the engagement phase: a quarter of its strength and one
// more a minute, a special missile alone.
#include <gtest/gtest.h>

#include "sim/simulation_services.h"
#include "support/coast_map.h"
#include "units/unit_movement_services.h"
#include "units/update/engagement.h"
#include "units/update/minute_update.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kCarrier = 42;
constexpr std::uint32_t kMissile = 46;
constexpr std::uint32_t kSpecialMissile = 47;

// One object stands in for both service interfaces. Sounds and move orders do nothing, so what a
// test sees comes from the engagement phase itself. Only PlaceAtHex returns something, because its
// caller gets a hex back.
struct Quiet : UnitMovementServices, SimulationServices {
    World* world = nullptr;
    void SetMoveOrder(Unit&, std::uint32_t) override {}
    Hex* PlaceAtHex(Unit&, std::uint32_t hexWord) override {
        // The row is in the high 16 bits and the column in the low 16, so 0x20009 gives index 2 *
        // kWidth + 9. There is no bounds check.
        return &world->hexes[(hexWord >> 16) * test::CoastMapTest::kWidth + (hexWord & 0xFFFF)];
    }
    void PlayMilitarySound(std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override {}
};

class EngagementLaunchTest : public test::CoastMapTest {
protected:
    std::uint8_t LandOwner(int, int) const override { return 2; }

    void SetUp() override {
        CoastMapTest::SetUp();
        // The pointer starts null and PlaceAtHex reads through it, so it must be set before a
        // phase runs.
        quiet_.world = &W();
        UnitClass& carrier = ClassAt(kCarrier);
        carrier.category = 2;
        carrier.cargoCapacity = 24;
        for (const std::uint32_t c : {kMissile, kSpecialMissile}) {
            ClassAt(c).classFlags = Flag::missile;
            ClassAt(c).attackValues[0] = 5;
            // Bit 2 matches the category 2 given to the carrier above.
            ClassAt(c).carrierMask = 0x4;  // from ships
        }
        ClassAt(kSpecialMissile).classFlags2 = Flag2::missileKind20000;
        ClassAt(kInfantry).attackValues[0] = 3;
        // War is recorded per region, so it is entered on both sides.
        RegionOf(1).confirmedState.atWarSet.Set(2, true);
        RegionOf(2).confirmedState.atWarSet.Set(1, true);

        enemy_ = Make(9, 2, kInfantry, 0, 2);
        carrier_ = Make(12, 3, kCarrier, 2, 1);
        // Strength 8 gives a budget of 8 / 4 + 1 = 3 launches for one minute.
        carrier_->strength = 8.0f;
        carrier_->confirmedOrder.orderWord = 0x200;
        carrier_->confirmedOrder.missionParameter = enemy_->Handle();
        carrier_->confirmedOrder.missionTarget = Packed(9, 2);
    }

    // Missiles aboard the carrier, after those already aboard.
    Unit* Aboard(std::uint32_t unitClass, float pieces) {
        Unit* stock = Make(0, 0, unitClass, 0, 1, pieces, kUnitMissile);
        stock->stepMinutes = 6;
        stock->carrier = carrier_->Handle();
        // The walk starts at the carrier and follows firstCarried from stock to stock, so new
        // stock lands at the end and the order of the Aboard calls is the order of the chain. The
        // carrier handle of each stock still names the ship, not the stock before it.
        Unit* last = carrier_;
        while (Unit* next = last->firstCarried.get()) last = next;
        last->firstCarried = stock->Handle();
        return stock;
    }

    // Fills the context by hand for a single minute, with the carrier's own hex also serving as
    // its base hex.
    void RunPhase() {
        MinuteUpdateContext c;
        c.unit = carrier_;
        c.unitClass = &ClassAt(kCarrier);
        c.ownHex = &At(12, 3);
        c.baseHex = c.ownHex;
        c.owner = &RegionOf(1);
        c.movementType = 2;
        c.minutes = 1;
        RunEngagement(c);
    }

    Quiet quiet_;
    ScopedUnitMovementServices movement_{quiet_};
    ScopedSimulationServices simulation_{quiet_};
    Unit* enemy_ = nullptr;
    Unit* carrier_ = nullptr;
};

TEST_F(EngagementLaunchTest, ACarrierOfStrength8LaunchesAtMostThreeOrdinaryMissilesAMinute) {
    Unit* first = Aboard(kMissile, 2.0f);
    Unit* second = Aboard(kMissile, 10.0f);
    RunPhase();
    EXPECT_EQ(W().unitActivity.missilesLaunchedOnOrders, 3);
    // 12 pieces less the 3 launched. Only the sum is checked, so the split between the two stocks
    // is left open.
    EXPECT_FLOAT_EQ(first->strength + second->strength, 9.0f);
    EXPECT_EQ(second->confirmedOrder.missionParameter, enemy_->Handle());
    EXPECT_EQ(carrier_->confirmedOrder.orderWord & 0x200, 0x200u);  // the order stands
}

TEST_F(EngagementLaunchTest, ASpecialMissileGoesAloneAndEndsTheCarriersMission) {
    // Not allowed by the owner: passed over.
    Unit* special = Aboard(kSpecialMissile, 3.0f);
    Unit* ordinary = Aboard(kMissile, 10.0f);
    RunPhase();
    EXPECT_FLOAT_EQ(special->strength, 3.0f);
    // The special missile is first in the chain but does not use up the budget: the ordinary stock
    // still gives all three, 10 - 3 = 7.
    EXPECT_FLOAT_EQ(ordinary->strength, 7.0f);

    RegionOf(1).confirmedState.policyFlags |= 0x2;
    // Clears whatever the first run left here, so it cannot carry over into the second.
    carrier_->launchesLeft = 0;
    RunPhase();
    EXPECT_FLOAT_EQ(special->strength, 2.0f);
    EXPECT_FLOAT_EQ(ordinary->strength, 7.0f);
    // Unlike an ordinary launch, which leaves the order standing, this one clears both the target
    // handle and the order bit.
    EXPECT_TRUE(carrier_->confirmedOrder.missionParameter.IsNone());
    EXPECT_EQ(carrier_->confirmedOrder.orderWord & 0x200, 0u);
}

TEST_F(EngagementLaunchTest, ASpecialMissileThatFailsLeavesABudgetOfOne) {
    RegionOf(1).confirmedState.policyFlags |= 0x2;
    Unit* special = Aboard(kSpecialMissile, 0.8f);  // too few pieces to launch
    Unit* ordinary = Aboard(kMissile, 10.0f);
    RunPhase();
    EXPECT_FLOAT_EQ(special->strength, 0.8f);
    // The failed attempt still costs the larger budget: one ordinary missile goes instead of
    // three, 10 - 1 = 9.
    EXPECT_FLOAT_EQ(ordinary->strength, 9.0f);
    EXPECT_EQ(W().unitActivity.missilesLaunchedOnOrders, 1);
}

}  // namespace
}  // namespace vt
