// Special programmes and foreign operations on small hand-made worlds: build times and daily costs
// per kind, one launch a day, the smoothed levels, and the operations toward other regions with
// their costs and their effect on the targets. News is recorded through the economy's news seam;
// every expected figure is worked out by hand from the rules.
#include "sim/programmes.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/production.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

void ExpectClose(double actual, double expected, double relative = 2e-5) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative + 1e-6) << "expected " << expected;
}

struct NewsItem {
    int recipient;  // -1: to every live region
    std::uint32_t templateId;
    std::uint32_t p1;
    bool operator==(const NewsItem&) const = default;
};

class RecordingNews : public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t, std::uint32_t templateId, std::uint32_t p1, std::uint32_t,
                std::uint32_t, std::uint32_t) override {
        items.push_back({recipient.slotIndex, templateId, p1});
    }
    void PostedToAll(Region&, std::uint32_t selfId, std::uint32_t alliedId, std::uint32_t othersId,
                     std::uint32_t atWarId, std::uint32_t p1, std::uint32_t, std::uint32_t,
                       std::uint32_t) override {
        // Every live region, this one included, gets the same template.
        EXPECT_EQ(selfId, alliedId);
        EXPECT_EQ(selfId, othersId);
        EXPECT_EQ(selfId, atWarId);
        items.push_back({-1, selfId, p1});
    }
    std::vector<NewsItem> items;
};

// Computer regions in slots 1..3; slot 2 is the one whose day runs.
class ProgrammesTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 3; ++slot) {
            Region* r = NewRecord<Region>();
            r->regionType = kRegionComputer;
            r->slotIndex = std::uint8_t(slot);
            r->civapproval = 0.5f;
            r->milapproval = 0.5f;
            world_->regionsByIndex[slot] = r;
            world_->regionsBySlot[slot] = r;
            world_->activeRegions.Add(slot);
        }
        world_->simulation.regionCount = 3;
        world_->gameSetup.approvaleff = 1;
        actor().treasury = 1e9f;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Region& at(int slot) { return *world_->regionsBySlot[slot]; }
    Region& actor() { return at(2); }
    RegionState& confirmed() { return actor().confirmedState; }
    TargetPolicy& policyToward(int slot) { return confirmed().regionSettings[slot]; }
    void Order(int kind, std::uint8_t count) {
        confirmed().programmeOrders[kind] = count;
        actor().pendingState.programmeOrders[kind] = count;
    }
    void RequestLaunches(std::uint8_t bits) {
        confirmed().launchRequests = bits;
        actor().pendingState.launchRequests = bits;
    }

    // Both regions weigh 1e6 people × 1e4 GDP per head = 1e10 toward each other.
    void SetEconomies() {
        for (int slot = 1; slot <= 3; ++slot) {
            at(slot).refpopulation = slot == 2 ? 1e6f : 2e6f;
            at(slot).gdpc = slot == 2 ? 2e4f : 1e4f;
        }
        actor().gdp = 1e13f;  // caps the cost figures at 5e11
    }

    ScopedGameFloatingPointMode fpMode_;
    RecordingNews news_;
    ScopedNewsServices newsScope_{news_};

private:
    std::unique_ptr<World> world_;
};

// ---- Building ----

struct BuildCase {
    int kind;
    float gdpc;
    int days;
    float dailyCost;  // (20000 + 5000 i²) × gdpc / (90 + 20 i)
};

TEST_F(ProgrammesTest, EachKindTakesItsDaysAndPaysItsDailyCost) {
    const BuildCase cases[] = {
        {0, 9000.0f, 90, 20000.0f * 9000.0f / 90.0f},     // 2,000,000 a day
        {1, 11000.0f, 110, 25000.0f * 11000.0f / 110.0f}, // 2,500,000 a day
        {2, 13000.0f, 130, 40000.0f * 13000.0f / 130.0f}, // 4,000,000 a day
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.kind);
        for (int kind = 0; kind < kProgrammeKinds; ++kind) {  // only this case's kind is ordered
            Order(kind, 0);
            actor().programmeDaysLeft[kind] = 0.0f;
            actor().programmeStock[kind] = 0;
        }
        actor().treasury = 1e9f;
        actor().gdpc = c.gdpc;
        Order(c.kind, 2);
        news_.items.clear();

        for (int day = 1; day < c.days; ++day) {
            actor().programmeSpendingToday = 0.0f;
            RunSpecialProgrammes(actor());
            ASSERT_EQ(actor().programmeStock[c.kind], 0) << "day " << day;
        }
        ExpectClose(actor().programmeDaysLeft[c.kind], 1.0);
        ExpectClose(actor().programmeSpendingToday, c.dailyCost);

        RunSpecialProgrammes(actor());
        EXPECT_EQ(actor().programmeStock[c.kind], 1);
        EXPECT_EQ(confirmed().programmeOrders[c.kind], 1);
        EXPECT_EQ(actor().pendingState.programmeOrders[c.kind], 1);
        EXPECT_EQ(actor().programmeDaysLeft[c.kind], 0.0f);
        ExpectClose(actor().treasury, 1e9 - double(c.days) * c.dailyCost);
        EXPECT_EQ(news_.items, (std::vector<NewsItem>{{2, kNewsProgrammeItemReady, std::uint32_t(c.kind)}}));

        // The second item starts over the next day.
        RunSpecialProgrammes(actor());
        ExpectClose(actor().programmeDaysLeft[c.kind], c.days - 1.0);
    }
}

TEST_F(ProgrammesTest, AnUnpaidDayWaitsWithNewsAndAnUnorderedKindForgetsItsDays) {
    actor().gdpc = 9000.0f;  // 2,000,000 a day for kind 0
    Order(0, 1);
    actor().programmeDaysLeft[1] = 40.0f;  // kind 1 has no order left
    RunSpecialProgrammes(actor());
    EXPECT_EQ(actor().programmeDaysLeft[0], 89.0f);
    EXPECT_EQ(actor().programmeDaysLeft[1], 0.0f);

    actor().treasury = 2e6f;  // not above the day's cost
    actor().programmeSpendingToday = 0.0f;
    RunSpecialProgrammes(actor());
    EXPECT_EQ(actor().programmeDaysLeft[0], 89.0f);
    EXPECT_EQ(actor().treasury, 2e6f);
    EXPECT_EQ(actor().programmeSpendingToday, 0.0f);
    EXPECT_EQ(news_.items, (std::vector<NewsItem>{{2, kNewsProgrammeUnpaid, 0}}));
}

// ---- Launches ----

TEST_F(ProgrammesTest, OneLaunchADayTakesTheLowestKindAskedFor) {
    actor().gdpc = 1000.0f;  // a launch costs 17,500,000
    actor().launchFacilities = 1;
    actor().programmeStock[1] = 2;
    actor().programmeStock[2] = 1;
    RequestLaunches(0b110);

    RunSpecialProgrammes(actor());
    EXPECT_EQ(actor().programmeLaunched[1], 1);
    EXPECT_EQ(actor().programmeStock[1], 1);
    EXPECT_EQ(actor().programmeLaunched[2], 0);
    ExpectClose(actor().treasury, 1e9 - 17.5e6);
    EXPECT_EQ(confirmed().launchRequests, 0b100);
    EXPECT_EQ(actor().pendingState.launchRequests, 0b100);
    EXPECT_EQ(news_.items, (std::vector<NewsItem>{{2, kNewsProgrammeLaunched, 1}, {-1, kNewsProgrammeLaunchSeen, 2}}));

    RunSpecialProgrammes(actor());
    EXPECT_EQ(actor().programmeLaunched[2], 1);
    EXPECT_EQ(actor().programmeStock[2], 0);
    EXPECT_EQ(confirmed().launchRequests, 0);
}

TEST_F(ProgrammesTest, ALaunchThatCannotHappenIsDropped) {
    actor().gdpc = 1000.0f;
    actor().launchFacilities = 1;

    // Nothing in stock: dropped without news.
    RequestLaunches(0b001);
    RunSpecialProgrammes(actor());
    EXPECT_EQ(confirmed().launchRequests, 0);
    EXPECT_EQ(actor().pendingState.launchRequests, 0);
    EXPECT_TRUE(news_.items.empty());

    // The treasury is not above the cost: dropped with news, the item stays in stock.
    actor().programmeStock[0] = 1;
    actor().treasury = 17.5e6f;
    RequestLaunches(0b001);
    RunSpecialProgrammes(actor());
    EXPECT_EQ(confirmed().launchRequests, 0);
    EXPECT_EQ(actor().programmeStock[0], 1);
    EXPECT_EQ(actor().treasury, 17.5e6f);
    EXPECT_EQ(news_.items, (std::vector<NewsItem>{{2, kNewsLaunchUnpaid, 0}}));

    // A bit past the three kinds (a peer's command can set any of the eight) is cleared alone.
    RequestLaunches(0b101000);
    RunSpecialProgrammes(actor());
    EXPECT_EQ(confirmed().launchRequests, 0b100000);

    // Without a launch facility the requests wait.
    actor().launchFacilities = 0;
    RequestLaunches(0b001);
    RunSpecialProgrammes(actor());
    EXPECT_EQ(confirmed().launchRequests, 0b001);
    EXPECT_EQ(actor().programmeStock[0], 1);
}

// ---- Levels ----

TEST_F(ProgrammesTest, LevelsClimbByAHundredthOfTheGapAndFallAtOnce) {
    actor().programmeLaunched[1] = 10;  // target 1.0
    actor().programmeLaunched[2] = 4;   // target 0.2
    RunSpecialProgrammes(actor());
    ExpectClose(actor().programmeLevel[1], 0.01);
    ExpectClose(actor().programmeLevel[2], 0.002);
    RunSpecialProgrammes(actor());
    ExpectClose(actor().programmeLevel[1], (99 * 0.01 + 1.0) * 0.01);  // 0.0199
    EXPECT_EQ(actor().programmeLevel[0], 0.0f);

    actor().programmeLevel[1] = 0.9f;
    actor().programmeLaunched[1] = 3;  // target 0.3
    actor().programmeLaunched[0] = 20; // target capped at 1
    actor().programmeLevel[0] = 0.5f;
    RunSpecialProgrammes(actor());
    ExpectClose(actor().programmeLevel[1], 0.3);
    ExpectClose(actor().programmeLevel[0], (99 * 0.5 + 1.0) * 0.01);
}

// ---- Foreign operations ----

TEST_F(ProgrammesTest, OperationsHitTheTargetsInSlotOrder) {
    SetEconomies();
    at(1).socialRatings[5] = 0.5f;        // shield max(0.25, 0.1)
    at(3).socialRatings[5] = 0.1f;        // shield max(0.01, 0.1) = 0.1
    policyToward(1).covertLevel = 2;
    policyToward(3).covertLevel = 1;
    policyToward(3).flags = kPolicyPayTarget;
    RunForeignOperations(actor());

    // Slot 1: e = (1 + 1) × 0.5 × 4 / 0.25 = 16.
    ExpectClose(at(1).civapproval, 0.5 * (1 - 0.16));
    ExpectClose(at(1).milapproval, 0.5 * (1 - 16.0 / 300));
    EXPECT_EQ(at(1).operationHits[0], 1);
    // Slot 3: e = 2 × 0.5 × 1 / 0.1 = 10, then the payment.
    ExpectClose(at(3).civapproval, 0.5 * (1 - 0.1) * 1.01);
    ExpectClose(at(3).milapproval, 0.5 * (1 - 10.0 / 300) * 1.001);
    ExpectClose(at(3).otherIncomeToday, 1e10 * 0.002);
    EXPECT_EQ(at(3).operationHits[0], 1);
    EXPECT_EQ(at(3).operationHits[1], 1);
    // The covert cost is set by each target in turn: the last one's stands.
    ExpectClose(actor().foreignCostBases[0], 1.0 * 1e10 * 0.01 * 365);
    ExpectClose(actor().foreignCostBases[1], 1e10 * 0.002 * 365);
    EXPECT_EQ(news_.items, (std::vector<NewsItem>{{2, kNewsCovertOperation, 1},
                                                  {2, kNewsCovertOperation, 3},
                                                  {2, kNewsAidPaid, 3}}));
}

TEST_F(ProgrammesTest, AlliesShareMoneyAndTheOtherFlagsActByTheirRules) {
    SetEconomies();
    confirmed().alliedSet.Add(1);
    confirmed().alliedSet.Add(3);
    confirmed().alliedSet.Add(7);  // not an active region: does not count
    policyToward(1).flags = kPolicyUnderminePublic | kPolicyUndermineBoth | kPolicyStirColony;
    policyToward(3).flags = kPolicyStirColony | kPolicyBackColony;
    at(3).parentregion = 5;
    RunForeignOperations(actor());

    // a = 2: each ally gets 1e10 × 0.0001 / 2 = 500,000.
    ExpectClose(at(1).otherIncomeToday, 5e5);
    ExpectClose(at(3).otherIncomeToday, 5e5);
    // Slot 1 is no colony: the colony flag does nothing.
    ExpectClose(at(1).civapproval, 0.5 * (0.995 - 0.005) * 0.998);
    ExpectClose(at(1).milapproval, 0.5 * 0.998);
    EXPECT_EQ(at(1).operationHits[2], 1);
    EXPECT_EQ(at(1).operationHits[3], 1);
    EXPECT_EQ(at(1).operationHits[4], 0);
    // Slot 3 is a colony.
    ExpectClose(at(3).civapproval, 0.5 * (0.995 - 0.0025) * (0.0025 + 1.005));
    EXPECT_EQ(at(3).operationHits[4], 1);
    EXPECT_EQ(at(3).operationHits[5], 1);
    ExpectClose(actor().foreignCostBases[0], 1e10 * 365 * (0.001 + 0.001 + 0.0005));
    ExpectClose(actor().foreignCostBases[1], 2 * 365 * 5e5 + 1e10 * 0.0005 * 365);
    EXPECT_TRUE(news_.items.empty());
}

TEST_F(ProgrammesTest, CostsAreCappedAndApprovalsStayShares) {
    SetEconomies();
    actor().gdp = 1e9f;  // cap 5e7
    actor().foreignCostBases[2] = 9e7f;
    actor().foreignCostBases[3] = 4.0f;
    at(1).civapproval = 0.999f;
    policyToward(1).flags = kPolicyPayTarget;
    policyToward(3).covertLevel = 20;  // e = 2 × 0.5 × 400 / 0.1 = 4000: a factor of -39
    RunForeignOperations(actor());
    for (int i = 0; i < 3; ++i) ExpectClose(actor().foreignCostBases[i], 5e7);
    EXPECT_EQ(actor().foreignCostBases[3], 0.0f);
    EXPECT_EQ(at(1).civapproval, 1.0f);
    EXPECT_EQ(at(3).civapproval, 0.0f);
    EXPECT_EQ(at(3).milapproval, 0.0f);
}

TEST_F(ProgrammesTest, NoOperationsFromAColonyOrOnAbsentRegions) {
    SetEconomies();
    for (int slot : {1, 3}) {
        policyToward(slot).covertLevel = 1;
        confirmed().alliedSet.Add(slot);
    }
    policyToward(2).covertLevel = 1;  // toward itself

    actor().parentregion = 4;
    RunForeignOperations(actor());
    EXPECT_EQ(at(1).civapproval, 0.5f);
    EXPECT_EQ(at(1).otherIncomeToday, 0.0f);
    EXPECT_EQ(actor().foreignCostBases[0], 0.0f);

    actor().parentregion = 0;
    at(1).regionType = kRegionDefunct;
    at(3).regionType = kRegionEmpty;
    RunForeignOperations(actor());
    EXPECT_EQ(at(1).civapproval, 0.5f);
    EXPECT_EQ(at(3).civapproval, 0.5f);
    EXPECT_EQ(actor().civapproval, 0.5f);
    EXPECT_TRUE(news_.items.empty());
}

}  // namespace
}  // namespace vt
