// The AI's event lists: the intake of the inbox, the order of the list and the merge of kind-15
// twins.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "ai_fixture.h"
#include "world/hex_geometry.h"

namespace vt::test {
namespace {

class RegionEventListsTest : public AiTest {
protected:
    // No level lets an event through, so the merges are seen without answers.
    void SetUp() override {
        AiTest::SetUp();
        for (int i = 0; i < 4; ++i) region->pendingState.aiLevels[i] = 0;
    }
    void Merge(RegionEvent* e) { AiPlayer::MergeRegionEvents(*region, e, false); }
};

TEST_F(RegionEventListsTest, ListIsSortedByPriorityNewestFirstAmongEquals) {
    RegionEvent* first = NewEvent(2, 1500, 4, 4);
    Merge(first);
    RegionEvent* second = NewEvent(4, 1500, 4, 4);
    Merge(second);
    EXPECT_EQ(world().regionEventLists[1].get(), second);
    Merge(NewEvent(1, 9000, 4, 4));   // above all: the head
    Merge(NewEvent(7, -20, 4, 4));    // below all, signed: the tail
    Merge(NewEvent(3, 5000, 4, 4));
    EXPECT_EQ(EventList(), (std::vector<std::pair<int, int>>{{1, 9000}, {3, 5000}, {4, 1500}, {2, 1500}, {7, -20}}));
}

TEST_F(RegionEventListsTest, KindFifteenTwinsOfOneMinuteMerge) {
    struct Case {
        int kindA, kindB;
        int xB;
        std::uint32_t minuteB;
        int wantedOfSecond;
    };
    const Case cases[] = {
        {15, 15, 6, 20000, 0},  // two hexes apart: the second wants nothing
        {15, 15, 7, 20000, 4},  // three apart
        {15, 15, 6, 20001, 4},  // another minute
        {15, 12, 6, 20000, 4},  // another kind
    };
    for (const Case& c : cases) {
        FreeRegionEventChain(world().regionEventLists[1]);
        Merge(NewEvent(c.kindA, 2800, 4, 4));
        RegionEvent* second = NewEvent(c.kindB, 2800, c.xB, 4);
        second->minute = c.minuteB;
        Merge(second);
        EXPECT_EQ(second->value, c.wantedOfSecond) << c.xB << " " << c.minuteB << " " << c.kindB;
        EXPECT_EQ(world().regionEventLists[1]->next->value, 4);
    }
}

TEST_F(RegionEventListsTest, HexDistanceWrapsAndCountsHalfRows) {
    HexMapShape wide{1850, 900, true};
    EXPECT_EQ(HexDistance(wide, HexCoord(0, 10), HexCoord(1849, 10)), 1);
    EXPECT_EQ(HexDistance(wide, HexCoord(2, 5), HexCoord(3, 5)), 1);
}

TEST_F(RegionEventListsTest, TheIntakeMergesTheInboxNewestFirst) {
    AiPlayer::TakeInbox(*region);  // empty: nothing happens
    EXPECT_TRUE(EventList().empty());
    world().PostRegionEvent(1, 2, 1500, HexCoord(4, 4).Packed(), 4, nullptr);
    world().PostRegionEvent(1, 4, 1500, HexCoord(4, 5).Packed(), 4, nullptr);
    AiPlayer::TakeInbox(*region);
    // The newer (kind 4) came first from the chain; the older, merged after it, leads among equals.
    EXPECT_EQ(EventList(), (std::vector<std::pair<int, int>>{{2, 1500}, {4, 1500}}));
    EXPECT_FALSE(world().HasRegionEvents(1));
    EXPECT_EQ(world().aiActivity[1].eventsTaken, 2);
}

// The simulation takes spare records for its posts while a worker takes one for a follow-up and
// hands its stale events back: the pool changes hands under its lock alone, and no record is given
// to both.
TEST_F(RegionEventListsTest, TheSimulationAndAWorkerShareTheSparePool) {
    constexpr int kRounds = 5020;
    std::set<RegionEvent*> workerRecords;
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            RegionEvent* spare = world().TakeSpareRegionEvent();
            ASSERT_NE(spare, nullptr);
            EXPECT_EQ(spare->amount, 0);  // zero-filled: no other holder wrote it meanwhile
            spare->amount = 1;
            workerRecords.insert(spare);
            world().RecycleRegionEvents(spare);
        }
    });
    int posted = 0;
    for (int i = 0; i < kRounds; ++i) {
        world().PostRegionEvent(1, 2, 1500, HexCoord(4, 4).Packed(), 4, nullptr);
        ++posted;
        if (i % 50 == 49) world().RecycleRegionEvents(world().TakeRegionEvents(1));
    }
    worker.join();
    EXPECT_FALSE(workerRecords.empty());
    // The posts of the last round are all there, each a record of its own.
    std::set<RegionEvent*> last;
    int count = 0;
    for (RegionEvent* e = world().TakeRegionEvents(1); e; e = e->next.get(), ++count) {
        EXPECT_EQ(e->amount, 1500);
        last.insert(e);
    }
    EXPECT_EQ(count, posted % 50);
    EXPECT_EQ(last.size(), std::size_t(count));
}

}  // namespace
}  // namespace vt::test
