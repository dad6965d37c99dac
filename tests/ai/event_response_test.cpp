// The response to one region event: the bars, the candidate scan and its strikes, the dispatch
// with its rotation, priority and count byte, and the special paths (garrison, lift, long range,
// loaded transports), read from the commands posted.
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "platform/tick_clock.h"

namespace vt::test {
namespace {

// Feeds single events to the region in slot 1 and reads its reaction from the missions in the
// command queue. A test names the unit kinds a row of events calls for, places units, refreshes
// the unit lists, and only then answers an event, because the candidate scan works from those
// lists. Answering changes shared state: sent units are marked as assigned, unfit ones are struck
// from the lists, and the event's sent count rises. Tests that answer repeatedly therefore rebuild
// units and lists and clear the queue where earlier rounds would interfere. The clock is faked
// because the dispatch order depends on it.
class EventResponseTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        clock.Set(1);  // the rotation starts at the sent count
    }
    void Refresh() { AiPlayer::RefreshUnitLists(*region); }

    FakeTickClock clock;
    // Declared after `clock`, so it is destroyed first and the override never points at a dead
    // clock.
    ScopedTickClockOverride useClock{clock};
};

// With every level at 0 even a priority of 10000 sends nobody. With the levels at 100 but the
// first at 0, the infantry is passed over and only the fighter goes, though two units are wanted.
TEST_F(EventResponseTest, LevelsSetTheBars) {
    AskFor(2, {0, 7});
    Ready(1, kInfantry, 10, 4);
    Ready(2, kFighter, 10, 4);
    Refresh();
    for (int i = 0; i < 4; ++i) region->pendingState.aiLevels[i] = 0;
    Answer(NewEvent(2, 10000, 4, 4));
    EXPECT_TRUE(Missions().empty());
    // Every level at 100 lets any positive priority through, but a branch whose own level is 0
    // is not scanned.
    for (int i = 0; i < 4; ++i) region->pendingState.aiLevels[i] = 100;
    region->pendingState.aiLevels[0] = 0;
    Answer(NewEvent(2, 3000, 4, 4, 2));
    EXPECT_EQ(SentUnits(), std::vector<std::uint32_t>{2});
}

// A unit on the move is diverted only if the event is strictly nearer than its destination: with 5
// hexes to go, 6 and 5 are refused and 4 is taken. Being passed over does not strike it, so the
// third answer finds it without a refresh.
TEST_F(EventResponseTest, MovingUnitsAreOnlyDivertedNearerAndNeighboursStay) {
    AskFor(2, {0});
    Unit* mover = Ready(1, kInfantry, 10, 4);
    mover->pendingOrder.orderWord = 0x40000;
    mover->pendingOrder.destination = HexCoord(15, 4);  // 5 hexes on
    Ready(2, kInfantry, 5, 4);                          // next to the event below
    Refresh();
    Answer(NewEvent(2, 5000, 4, 4, 1));                 // 6 away, the neighbour at 1
    EXPECT_TRUE(Missions().empty());
    Answer(NewEvent(2, 5000, 5, 4, 1));                 // 5 away
    EXPECT_TRUE(Missions().empty());
    Answer(NewEvent(2, 5000, 6, 4, 1));                 // 4 away
    EXPECT_EQ(SentUnits(), std::vector<std::uint32_t>{1});
}

// Entries 0 and 2 both call for infantry and entry 1 has no unit. On a tie unit 1 keeps entry 0
// and unit 2 moves to entry 2, so neither is lost.
TEST_F(EventResponseTest, EqualScoresKeepTheFirstMetAndPushTheSecondOn) {
    AskFor(2, {0, 7, 0});
    Ready(1, kInfantry, 10, 4);  // met first (the unit list runs by id)
    Ready(2, kInfantry, 10, 4);
    Refresh();
    Answer(NewEvent(2, 3000, 4, 4, 2));
    EXPECT_EQ(SentUnits(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(EventResponseTest, DispatchStartsAtTheSentCountAndRecomputesIt) {
    AskFor(2, {0, 0, 0, 0, 0, 0, 0, 0});
    for (std::uint32_t id = 1; id <= 8; ++id) Ready(id, kInfantry, 10, 4);  // slot j holds id j + 1
    Refresh();
    RegionEvent* e = NewEvent(2, 3000, 4, 4, 5);
    e->sent = 3;
    Answer(e);
    // Two of five are still missing. The slot is the pass number plus the current sent count: 0 +
    // 3 = 3, then, with the count raised to 4, 1 + 4 = 5. Slot 4 is stepped over.
    EXPECT_EQ(SentUnits(), (std::vector<std::uint32_t>{4, 6}));  // slots 3 and 5
    // With the clock's low bits both 0 the start moves on by one.
    ClearCommandList(world().commandQueue);
    // The first round marked its units as assigned; unless that is cleared before the refresh,
    // they could not be candidates again.
    for (Unit* u : world().units) u->ClearFlags3(kUnitAiAssigned);
    clock.Set(4);
    Refresh();
    e = NewEvent(2, 3000, 4, 4, 5);
    e->sent = 3;
    Answer(e);
    EXPECT_EQ(SentUnits(), (std::vector<std::uint32_t>{5, 7}));  // slots 4 and 6
}

// In state 1 the count goes up by one for every 2000 of priority: 1999 gives 0, 2000 gives 1, 4000
// gives 2 and 6000 gives 3. In state 0 a priority of 1500 does not reach the bar and nothing is
// sent.
TEST_F(EventResponseTest, AdjustedPriorityGivesTheCountByte) {
    AskFor(2, {0});
    struct Case {
        std::int16_t priority;
        int state;  // the region's theatre and area state where the unit stands
        int missions;
        std::uint32_t count;
    };
    const Case cases[] = {{1999, 1, 1, 0}, {2000, 1, 1, 1}, {4000, 1, 1, 2}, {6000, 1, 1, 3},
                          {9000, 3, 1, 3}, {1500, 0, 0, 0}};
    for (const Case& c : cases) {
        ClearCommandList(world().commandQueue);
        world().theatres[0].SetRegionState(1, 0, c.state);
        world().theatreAreas[0].SetRegionState(1, 0, c.state);
        // A fresh unit for each row, as the one sent in the row before is already assigned.
        ClearUnits();
        Ready(1, kInfantry, 10, 4);
        Refresh();
        Answer(NewEvent(2, c.priority, 4, 4, 1));
        const std::vector<PostedMission> posted = Missions();
        ASSERT_EQ(int(posted.size()), c.missions) << c.priority;
        if (c.missions) {
            EXPECT_EQ(posted[0].count, c.count) << c.priority;
            EXPECT_EQ(posted[0].row, 1u);
            EXPECT_EQ(posted[0].x, 4);
            EXPECT_EQ(posted[0].slot, 1);
        }
    }
}

// Four units are wanted and two are ready each time, yet one answer sends just one. Of the two
// transports on the same hex the first by id goes.
TEST_F(EventResponseTest, GarrisonAndShipLiftEventsTakeOneUnitPerAnswer) {
    AskFor(0, {0, 0});
    AskFor(6, {17, 17}, 0x2);
    world().unitClasses[kInfantry].group = 0;
    Ready(1, kInfantry, 10, 4);
    Ready(2, kInfantry, 10, 5);
    for (std::uint32_t id : {3u, 4u}) Ready(id, kTransport, 12, 4)->reserveSupplies = 5.0f;
    Refresh();
    Answer(NewEvent(0, 3000, 4, 4, 4));
    EXPECT_EQ(Missions().size(), 1u);
    EXPECT_EQ(Missions()[0].row, 41u);  // a garrison move for a unit of movement group 0
    ClearCommandList(world().commandQueue);
    Answer(NewEvent(6, 5000, 4, 4, 4));
    ASSERT_EQ(Missions().size(), 1u);
    EXPECT_EQ(Missions()[0].unitId, 3u);
}

TEST_F(EventResponseTest, FirstLongRangeOrderLeavesOneFollowUp) {
    ASSERT_EQ(NewMapOfSize(world(), 600, 16), 0);
    world().mapHeader.flags = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 600; ++x) {
            // Rows are stored one after another, 600 hexes each. The map is split at x = 300, so
            // units at 10 and 11 stand in another theatre than the event at 400.
            Hex& h = world().hexes[y * 600 + x];
            h.ownerSlot = 1;
            h.claimSlot = 1;
            h.theatreByte = std::uint8_t(x < 300 ? 0 : 1);
        }
    // Without this permission the units could not leave their theatre.
    region->pendingState.stateFlags |= 0x4000;  // may move units between theatres
    // The nearer unit takes entry 0 and pushes the other to entry 2, where the rotation meets it
    // once the first is on its way.
    AskFor(2, {0, 7, 0});
    Ready(1, kInfantry, 10, 4);
    Ready(2, kInfantry, 11, 4);
    Refresh();
    RegionEvent* e = Answer(NewEvent(2, 5000, 400, 4, 2));
    const std::vector<PostedMission> posted = Missions();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].row, 22u);
    EXPECT_EQ(posted[1].row, 22u);
    EXPECT_EQ(e->sent, 2);
    int followUps = 0;
    for (RegionEvent* f = world().regionEventLists[1].get(); f; f = f->next.get()) {
        if (f->kind != 7) continue;
        ++followUps;
        EXPECT_EQ(f->value, 1);
        EXPECT_EQ(f->hex, e->hex);
        EXPECT_EQ(f->amount, 5000);
    }
    // Two long-range orders went out, but only the first leaves a follow-up event, at the same hex
    // and with the original priority as its amount.
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(world().aiActivity[1].followups, 1);
}

TEST_F(EventResponseTest, LoadedTransportDeliversToAnEventThatCallsForIt) {
    AskFor(2, {17});
    Unit* ship = Ready(1, kTransport, 10, 4);
    Unit* cargo = Ready(2, kInfantry, 10, 4);
    // Carrying is recorded on both sides, so ship and cargo must point at each other.
    ship->firstCarried = cargo->Handle();
    cargo->carrier = ship->Handle();
    Refresh();
    RegionEvent* e = NewEvent(2, 5000, 4, 4, 1);
    e->flags = RegionEvent::navalTransportsFlag;
    Answer(e);
    ASSERT_EQ(Missions().size(), 1u);
    const PostedMission m = Missions()[0];
    EXPECT_EQ(m.unitId, 1u);
    EXPECT_EQ(m.row, 34u);
    EXPECT_EQ(m.count, 3u);
    EXPECT_EQ(m.eventUnit, 0u);
    EXPECT_EQ(ListedIds(2), std::vector<std::uint32_t>{});  // struck
}

// Three units, each unfit for a different reason, all leave the list. Striking the assigned one
// also undoes its bookkeeping: the flag is cleared and the count falls from 1 to 0.
TEST_F(EventResponseTest, BusyAssignedAndExcludedUnitsAreStruck) {
    AskFor(2, {0});
    // Class ids run below the count, so 6002 is the least that admits class 6001.
    world().simulation.unitClassCount = 6002;
    AddFightingClass(6001, 0, 0);
    Ready(1, kInfantry, 10, 4)->SetFlags3(kUnitActivationPreview);
    Unit* assigned = Ready(2, kInfantry, 10, 4);
    Ready(3, 6001, 10, 4);
    Refresh();
    // Set after the refresh, so the unit is already listed when the scan meets the flag.
    assigned->SetFlags3(kUnitAiAssigned);
    region->aiUnitCounts[0] = 1;
    Answer(NewEvent(2, 3000, 4, 4, 1));
    EXPECT_TRUE(Missions().empty());
    EXPECT_TRUE(ListedIds(0).empty());
    EXPECT_EQ(assigned->Flags3() & kUnitAiAssigned, 0u);
    EXPECT_EQ(region->aiUnitCounts[0], 0);
    EXPECT_EQ(world().aiActivity[1].struck, 3);
}

// Foreign ground needs both the policy bit 0x20 and an access entry for its owner; either one
// alone sends nobody. Unowned land is closed unless 0x100 opens it, while unowned water is open
// unless 0x400 closes it.
TEST_F(EventResponseTest, PlayerAutomationKeepsToGroundThePolicyAllows) {
    region->regionType = kRegionHuman;
    world().unitClasses[kInfantry].classFlags |= 0x80000000u;  // never exempt from the owner test
    AskFor(2, {0});
    Hex& target = HexAtXY(4, 4);
    struct Case {
        const char* what;
        std::uint8_t owner;
        bool water;
        std::uint32_t policy;
        bool access;
        bool sent;
    };
    const Case cases[] = {
        {"own hex", 1, false, 0, false, true},
        {"foreign hex", 2, false, 0, true, false},
        {"foreign hex, access used", 2, false, 0x20, true, true},
        {"foreign hex, no access", 2, false, 0x20, false, false},
        {"unowned land", 0, false, 0, false, false},
        {"unowned land allowed", 0, false, 0x100, false, true},
        {"unowned water", 0, true, 0, false, true},
        {"unowned water avoided", 0, true, 0x400, false, false},
    };
    for (const Case& c : cases) {
        ClearCommandList(world().commandQueue);
        target.ownerSlot = c.owner;
        target.SetTerrainIndex(c.water ? kWaterTerrain : kLandTerrain);
        region->pendingState.policyFlags = c.policy;
        region->pendingState.accessSets[0] = {};
        if (c.access) region->pendingState.accessSets[0].Add(2);
        ClearUnits();
        Ready(1, kInfantry, 10, 4);
        Refresh();
        Answer(NewEvent(2, 3000, 4, 4, 1));
        EXPECT_EQ(!Missions().empty(), c.sent) << c.what;
    }
}

// A destroyed target makes the event pointless. An id that matches no unit does not: the mission
// goes to the event's own hex and still carries the id 777.
TEST_F(EventResponseTest, EventUnitDestroyedIsIgnoredAndUnknownIsAnsweredAtTheHex) {
    AskFor(2, {0});
    Ready(1, kInfantry, 10, 4);
    Unit* enemy = Ready(50, kInfantry, 20, 4, 2);
    enemy->unitFlags |= kUnitDestroyed;
    Refresh();
    Answer(NewEvent(2, 3000, 4, 4, 1, 50));
    EXPECT_TRUE(Missions().empty());
    Answer(NewEvent(2, 3000, 4, 4, 1, 777));
    ASSERT_EQ(Missions().size(), 1u);
    EXPECT_EQ(Missions()[0].x, 4);
    EXPECT_EQ(Missions()[0].eventUnit, 777u);
}

// Both events are dropped before any unit is considered, so not even the tally of answered events
// moves.
TEST_F(EventResponseTest, EventsOffTheMapOrOfUnknownKindsGoUnanswered) {
    AskFor(2, {0});
    Ready(1, kInfantry, 10, 4);
    Refresh();
    Answer(NewEvent(2, 3000, 4, 40, 1));  // y below the map
    Answer(NewEvent(99, 3000, 4, 4, 1));  // no such row
    EXPECT_TRUE(Missions().empty());
    EXPECT_EQ(world().aiActivity[1].answered, 0);
}

}  // namespace
}  // namespace vt::test
