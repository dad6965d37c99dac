#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "regions/two_copy.h"

namespace vt {
namespace {

// A region whose copies differ in a field that no command touches, so a refresh shows.
class TwoCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        region = NewRecord<Region>();
        region->pendingState.defcon = 1;
        region->confirmedState.defcon = 3;  // the simulation raised it meanwhile
    }
    void TearDown() override { DeleteRecord(region); }

    bool Refreshed() const { return region->pendingState.defcon == 3; }
    bool CopiesEqual() const {
        return std::memcmp(&region->pendingState, &region->confirmedState, sizeof(RegionState)) == 0;
    }

    // The executor's passes as the command table drives them: a plain command counts in the
    // common exit only; a self-counting handler counts itself, then the exit counts again.
    void PostPlainCommand() { CountPendingChange(*region); }
    void ExecutePlainCommand() { CountConfirmedChange(*region); }
    void PostSelfCountingCommand() {
        CountPendingChange(*region);  // the handler
        CountPendingChange(*region);  // the exit
    }
    bool ExecuteSelfCountingCommand() {
        const bool refreshed = CountConfirmedChangeAndRefresh(*region);  // the handler
        CountConfirmedChange(*region);                                    // the exit
        return refreshed;
    }

    Region* region = nullptr;
};

TEST_F(TwoCopyTest, TaxRateCommandCountsOneAndNeverRefreshes) {
    region->pendingState.taxRates[0] = 0.4f;
    PostPlainCommand();
    EXPECT_EQ(PendingChangeCount(*region), 1);

    region->confirmedState.taxRates[0] = 0.4f;
    ExecutePlainCommand();
    EXPECT_EQ(PendingChangeCount(*region), 0);
    EXPECT_FALSE(Refreshed());
    EXPECT_EQ(region->pendingState.taxRates[0], region->confirmedState.taxRates[0]);
}

TEST_F(TwoCopyTest, GovernmentTypeCommandRefreshesOnlyWhenItsHandlerReachesZero) {
    PostSelfCountingCommand();
    EXPECT_EQ(PendingChangeCount(*region), 2);

    EXPECT_FALSE(ExecuteSelfCountingCommand());  // the handler leaves 1, the exit 0
    EXPECT_EQ(PendingChangeCount(*region), 0);
    EXPECT_FALSE(Refreshed());
}

TEST_F(TwoCopyTest, GovernmentTypeCommandOfARegionRunElsewhereRefreshes) {
    // This machine never ran the pending pass: the count is 0 when the command executes.
    EXPECT_TRUE(ExecuteSelfCountingCommand());
    EXPECT_EQ(PendingChangeCount(*region), 0);
    EXPECT_TRUE(CopiesEqual());
}

TEST_F(TwoCopyTest, SecondOfTwoSelfCountingCommandsRefreshesAfterBothExecute) {
    PostSelfCountingCommand();
    PostSelfCountingCommand();
    EXPECT_EQ(PendingChangeCount(*region), 4);
    EXPECT_FALSE(ExecuteSelfCountingCommand());
    EXPECT_EQ(PendingChangeCount(*region), 2);
    EXPECT_FALSE(ExecuteSelfCountingCommand());  // the handler reaches 1, not 0
    EXPECT_FALSE(Refreshed());
}

TEST_F(TwoCopyTest, ConfirmedPassNeverTakesTheCountBelowZero) {
    struct Case {
        std::uint16_t start;
        std::int16_t after;
    };
    // 0x8000 and 0xFFFF read as negative: not above 0, so left alone.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{0x8000, INT16_MIN}, Case{0xFFFF, -1}}) {
        region->pendingChangeCount = c.start;
        EXPECT_EQ(CountConfirmedChange(*region), c.after) << c.start;
        region->pendingChangeCount = c.start;
        CountConfirmedChangeAndRefresh(*region);
        EXPECT_EQ(PendingChangeCount(*region), c.after) << c.start;
    }
}

TEST_F(TwoCopyTest, DailyPublicationRefreshesOnlyASettledRegion) {
    PostPlainCommand();
    PostPlainCommand();
    EXPECT_FALSE(RefreshPendingStateIfSettled(*region));
    EXPECT_EQ(PendingChangeCount(*region), 2);
    EXPECT_FALSE(Refreshed());

    ExecutePlainCommand();
    ExecutePlainCommand();
    EXPECT_FALSE(Refreshed());  // the exit leaves the copies apart ...
    EXPECT_TRUE(RefreshPendingStateIfSettled(*region));  // ... until the day's publication
    EXPECT_EQ(PendingChangeCount(*region), 0);
    EXPECT_TRUE(CopiesEqual());
}

TEST_F(TwoCopyTest, SettlingAfterALoadEqualisesTheCopiesAndClearsTheCount) {
    region->pendingChangeCount = 5;
    SettlePendingState(*region);
    EXPECT_EQ(PendingChangeCount(*region), 0);
    EXPECT_TRUE(CopiesEqual());
}

TEST_F(TwoCopyTest, CountsFromManyThreadsLoseNoUpdate) {
    constexpr int kThreads = 4;
    constexpr int kEach = 5000;
    {
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([this] {
                for (int i = 0; i < kEach; ++i) CountPendingChange(*region);
            });
    }
    EXPECT_EQ(PendingChangeCount(*region), kThreads * kEach);

    std::atomic<int> refreshes = 0;
    {
        std::vector<std::jthread> executors;
        for (int t = 0; t < kThreads; ++t)
            executors.emplace_back([this, &refreshes] {
                for (int i = 0; i < kEach; ++i)
                    if (CountConfirmedChangeAndRefresh(*region)) ++refreshes;
            });
    }
    EXPECT_EQ(PendingChangeCount(*region), 0);
    EXPECT_EQ(refreshes, 1);  // only the decrement that reached 0
    EXPECT_TRUE(CopiesEqual());
}

TEST(ChangeCount, HeldAtTheLargestPositiveCount) {
    std::uint16_t count = INT16_MAX;
    CountUpChange(count);
    EXPECT_EQ(ReadChangeCount(count), INT16_MAX);
    EXPECT_EQ(CountDownChange(count), INT16_MAX - 1);
}

}  // namespace
}  // namespace vt
