// Unit and missile sale offers of the strategy planners.
#include <gtest/gtest.h>

#include <functional>

#include "ai/ai_activity.h"
#include "ai/strategy_pass.h"
#include "strategy_offers.h"
#include "units/unit_order.h"

namespace vt::test {
namespace {

// Region 1 sells to region 2, an allied computer region that is less advanced; region 1 keeps its
// land units at its capital and has a sea base.
class SalesTest : public StrategyOffersTest {
protected:
    void SetUp() override {
        StrategyOffersTest::SetUp();
        Ally(1, 2);
        R(1).techlevel = 90.0f;
        R(2).techlevel = 80.0f;
        R(1).worldavail = 0x4;
        R(2).armsavail = 0x4;
        R(1).reserveUnitCounts[0] = 30;
        R(1).baseCountsFlagged[0] = 1;
        R(1).baseCounts[2] = 1;
        R(1).confirmedState.SetPackedCapital(HexCoord(5, 5).Packed());
        R(1).dailyPublishedCount = 81;
    }

    Unit* Reserve(std::uint32_t id, int classId, float strength = 1.0f) {
        Unit* u = PlaceUnit(id, classId, 5, 5, 1, strength);
        u->targetSize = 1.0f;
        u->confirmedOrder.orderState = kOrderStateInactive;
        u->pendingOrder.orderState = kOrderStateInactive;
        return u;
    }
    Unit* UnitAt(std::uint32_t id) { return world().FindUnitById(id); }
    Unit* Missiles(std::uint32_t id, float strength) {
        Unit* u = Reserve(id, kRocket, strength);
        u->unitFlags |= kUnitMissile;
        return u;
    }

    // The independent region's sale to region 2 with the sale kind m and the draw R2.
    void Sell(std::uint32_t m, std::uint32_t r2, float willingness = 1.0f) {
        auto pass = Pass(1, 0, r2);
        StrategyPartner partner = Partner(2);
        partner.m = m;
        partner.willingness = willingness;
        OfferUnitSale(*pass, partner);
    }
};

TEST_F(SalesTest, SaleIntervalFollowsSharedArmsAndWillingness) {
    for (std::uint32_t id = 1; id <= 3; ++id) Reserve(id, kInfantry);
    struct Case {
        std::uint32_t armsavail;
        bool allied;
        float treasury;
        std::uint32_t r2;
        bool sale;
    };
    const Case cases[] = {
        {0x4, true, 5e9f, 10, true},    // shared bit, allied: every second draw
        {0x4, true, 5e9f, 11, false},
        {0x4, false, 5e9f, 12, true},   // neutral: every fourth
        {0x4, false, 5e9f, 14, false},
        {0x1, true, 5e9f, 13, true},    // 15 - (10 x 1.0 - 8)
        {0x1, true, 5e9f, 26, true},
        {0x1, true, 5e9f, 12, false},
        {0x1, true, 1e9f, 3, true},     // 10 less for a treasury below 3,000,000,000
        {0x1, false, 5e9f, 33, true},   // 35 - 2
        {0x1, false, 5e9f, 13, false},
    };
    for (const Case& c : cases) {
        recorded.sent.clear();
        for (int i = 1; i <= 3; ++i) UnitAt(i)->ClearFlags3(kUnitAiAssigned);
        R(2).armsavail = c.armsavail;
        R(1).pendingState.alliedSet.Set(2, c.allied);
        R(1).treasury = c.treasury;
        Sell(0, c.r2);
        EXPECT_EQ(recorded.sent.size(), c.sale ? 1u : 0u) << c.armsavail << " " << c.allied << " " << c.r2;
    }
    // Below 2 the interval is 2: a very willing partner still waits a draw.
    R(1).treasury = 1e9f;
    R(1).pendingState.alliedSet.Set(2, true);
    recorded.sent.clear();
    Sell(0, 3, 3.0f);
    EXPECT_TRUE(recorded.sent.empty());
}

TEST_F(SalesTest, GatesOfTheIndependentPlanner) {
    Reserve(1, kInfantry);
    struct Case {
        const char* what;
        std::function<void(bool)> set;  // true: the gate closes; false: it opens again
    };
    const Case cases[] = {
        {"early in the game", [&](bool on) { world().simulation.daysElapsed = on ? 45 : 100; }},
        {"partner as advanced", [&](bool on) { R(2).techlevel = on ? 90.0f : 80.0f; }},
        {"at war, partner neutral",
         [&](bool on) {
             R(1).pendingState.alliedSet.Set(2, !on);
             R(1).pendingState.atWarSet.Set(3, on);
             world().activeRegions.Set(3, on);
         }},
        {"defence at war footing, partner neutral",
         [&](bool on) {
             R(1).pendingState.alliedSet.Set(2, !on);
             R(1).pendingState.cabinetSeats[kDefencePost].postRequests = on ? 0x10 : 0;
         }},
        {"too few reserve units", [&](bool on) { R(1).reserveUnitCounts[0] = on ? 20 : 30; }},
        {"no sea base", [&](bool on) { R(1).baseCounts[2] = on ? 0 : 1; }},
    };
    for (const Case& c : cases) {
        c.set(true);
        Sell(0, 10);
        EXPECT_TRUE(recorded.sent.empty()) << c.what;
        c.set(false);
    }
    // With every gate open again the unit is offered.
    Sell(0, 10);
    EXPECT_EQ(recorded.sent.size(), 1u);
}

TEST_F(SalesTest, OnlyUnitsNearFullSizeAreSold) {
    Reserve(1, kInfantry, 0.89f);
    Reserve(2, kInfantry, 0.5f);
    Sell(0, 10);
    EXPECT_TRUE(recorded.sent.empty());
    Reserve(3, kInfantry, 0.9f);
    Sell(0, 10);
    ASSERT_EQ(recorded.sent.size(), 1u);
    EXPECT_EQ(recorded.sent[0].units, (std::vector<std::uint32_t>{3}));
    EXPECT_GT(recorded.sent[0].MoneyAsked(), 0.0f);
    EXPECT_EQ(world().aiActivity[1].sales, 1);
}

TEST_F(SalesTest, OfEqualKeysTheLaterUnitGoesFirstAndStaysAssigned) {
    for (std::uint32_t id = 1; id <= 7; ++id) Reserve(id, kInfantry);
    Sell(0, 10);  // n = 10 % 10 + 5
    ASSERT_EQ(recorded.sent.size(), 1u);
    EXPECT_EQ(recorded.sent[0].units, (std::vector<std::uint32_t>{7, 6, 5, 4, 3}));
    for (std::uint32_t id = 1; id <= 7; ++id)
        EXPECT_EQ((UnitAt(id)->Flags3() & kUnitAiAssigned) != 0, id >= 3) << id;
    // The next sale offers only the units no offer holds.
    Sell(0, 10);
    ASSERT_EQ(recorded.sent.size(), 2u);
    EXPECT_EQ(recorded.sent[1].units, (std::vector<std::uint32_t>{2, 1}));
}

TEST_F(SalesTest, MissileStockMustHoldMoreThanTheQuantitySold) {
    Missiles(1, 10.0f);  // T0 = (10 % 5) x 5 + 10 = 10
    Sell(4, 10);
    EXPECT_TRUE(recorded.sent.empty());
    Missiles(2, 10.5f);
    Sell(4, 10);
    ASSERT_EQ(recorded.sent.size(), 1u);
    EXPECT_EQ(recorded.sent[0].units, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(recorded.sent[0].quantities, (std::vector<std::uint32_t>{10}));
    EXPECT_EQ(UnitAt(2)->Flags3() & kUnitAiAssigned, 0u);
    // Without enough of the day's reports no missile is sold.
    recorded.sent.clear();
    R(1).dailyPublishedCount = 80;
    Sell(4, 10);
    EXPECT_TRUE(recorded.sent.empty());
}

TEST_F(SalesTest, PriceIsDividedByTheRootOfAWillingnessAboveOne) {
    Reserve(1, kInfantry);
    R(1).productRecords[6].price = 100.0f;
    world().unitClasses[kInfantry].product6Cost = 10.0f;
    Sell(0, 10, 1.0f);
    Sell(0, 10, 4.0f);  // the same unit is assigned now
    UnitAt(1)->ClearFlags3(kUnitAiAssigned);
    Sell(0, 10, 4.0f);
    UnitAt(1)->ClearFlags3(kUnitAiAssigned);
    Sell(0, 10, 0.9f);
    ASSERT_EQ(recorded.sent.size(), 3u);
    const float one = recorded.sent[0].MoneyAsked();
    EXPECT_FLOAT_EQ(recorded.sent[1].MoneyAsked(), one / 2.0f);
    EXPECT_FLOAT_EQ(recorded.sent[2].MoneyAsked(), one / 0.9f);
}

}  // namespace
}  // namespace vt::test
