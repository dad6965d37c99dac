// The daily review of region events: the budget of minor events, what leaves the own list, and
// the help given to allies, friends and colonies.
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "platform/tick_clock.h"

namespace vt::test {
namespace {

class EventReviewTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        clock.Set(1);
        AskFor(2, {0});
        AskFor(7, {0});
        ally = world().RegionAtSlot(2);
        SetAllied(*region, *ally);
    }
    void Landed(int units) {
        for (int id = 1; id <= units; ++id) Ready(std::uint32_t(id), kInfantry, 10, 4);
        AiPlayer::RefreshUnitLists(*region);
    }
    RegionEvent* Listed(Region* owner, int kind, std::int16_t priority, int x, int y, int wanted = 1) {
        RegionEvent* e = NewEvent(kind, priority, x, y, wanted);
        e->minute = world().simulation.minute - 1;
        AiPlayer::MergeRegionEvents(*owner, e, false);
        return e;
    }
    bool InList(int slot, const RegionEvent* e) {
        for (RegionEvent* at = world().regionEventLists[slot].get(); at; at = at->next.get())
            if (at == e) return true;
        return false;
    }

    FakeTickClock clock;
    ScopedTickClockOverride useClock{clock};
    Region* ally = nullptr;
};

TEST_F(EventReviewTest, FifteenLandUnitsBuyOneMinorAnswer) {
    for (int units : {14, 30}) {
        ClearUnits();
        FreeRegionEventChain(world().regionEventLists[1]);
        Landed(units);
        RegionEvent* major = Listed(region, 2, 6000, 4, 4);
        RegionEvent* minors[] = {Listed(region, 2, 3000, 4, 5), Listed(region, 2, 2500, 4, 6),
                                 Listed(region, 2, 2000, 4, 7)};
        AiPlayer::RespondToRegionEvents(*region);
        EXPECT_EQ(major->sent, 1) << units;
        EXPECT_EQ(minors[0]->sent, units == 30 ? 1 : 0) << units;
        EXPECT_EQ(minors[1]->sent, units == 30 ? 1 : 0) << units;
        EXPECT_EQ(minors[2]->sent, 0) << units;
    }
}

TEST_F(EventReviewTest, FinishedAndExpiredEventsLeaveTheOwnList) {
    world().simulation.minute = 2500;
    RegionEvent* expiring = Listed(region, 2, 1500, 4, 4, 4);
    expiring->minute = 1000;
    RegionEvent* done = Listed(region, 2, 3000, 4, 5, 2);
    done->sent = 2;  // an ally sent the last unit
    RegionEvent* negative = Listed(region, 2, -20000, 4, 6, 2);  // from a scenario: it must still expire
    AiPlayer::RespondToRegionEvents(*region);
    EXPECT_TRUE(InList(1, expiring));
    EXPECT_FALSE(InList(1, done));
    EXPECT_FALSE(InList(1, negative));
    world().simulation.minute = 2501;
    AiPlayer::RespondToRegionEvents(*region);
    EXPECT_FALSE(InList(1, expiring));
}

TEST_F(EventReviewTest, AlliesAreHelpedByTheRulesAndKeepTheirEvents) {
    Landed(30);
    // The ally holds theatre 0 firmly: every supporting region helps there.
    world().theatres[0].SetRegionState(2, 0, 3);
    RegionEvent* fresh = Listed(ally, 2, 3000, 4, 4);
    fresh->minute = world().simulation.minute;  // posted this minute: it waits
    RegionEvent* older = Listed(ally, 2, 3000, 4, 5);
    RegionEvent* stale = Listed(ally, 2, 3000, 4, 6, 1);
    stale->sent = 1;
    AiPlayer::RespondToRegionEvents(*region);
    EXPECT_EQ(fresh->sent, 0);
    EXPECT_EQ(older->sent, 1);
    EXPECT_TRUE(InList(2, stale));  // only its own region removes it
    // A hex owned by the colony of a third region is none of the supporter's business.
    Region* third = world().RegionAtSlot(3);
    third->parentregion = 102;
    HexAtXY(4, 7).ownerSlot = 3;
    RegionEvent* colonyHex = Listed(ally, 2, 3000, 4, 7);
    AiPlayer::RespondToRegionEvents(*region);
    EXPECT_EQ(colonyHex->sent, 0);
}

TEST_F(EventReviewTest, ColoniesListsAreVisitedOnlyByTheirMaster) {
    Landed(30);
    RegionEvent* event = Listed(ally, 7, 3000, 4, 4);  // kind 7: answered without the help rules
    ally->parentregion = 103;                          // the ally is another region's colony
    AiPlayer::RespondToRegionEvents(*region);
    EXPECT_EQ(event->sent, 0);
    ally->parentregion = 101;                          // now the reviewing region's own
    region->confirmedState.alliedSet = {};
    AiPlayer::RespondToRegionEvents(*region);
    EXPECT_EQ(event->sent, 0);                         // neither allied nor a friend: not visited
    region->confirmedState.treatySets[kTreatyFriend].Add(2);
    AiPlayer::RespondToRegionEvents(*region);
    EXPECT_EQ(event->sent, 1);
}

}  // namespace
}  // namespace vt::test
