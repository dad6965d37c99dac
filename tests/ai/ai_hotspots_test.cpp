// The planner's last step: tense theatre areas become AI hotspots, armed hotspots draw units with
// events (again when their garrison thins out), the war and naval targets become event bursts;
// and the hotspot lists stay whole while a worker and the simulation change them at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "ai/ai_activity.h"
#include "ai/hotspot.h"
#include "ai_fixture.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "sim/scenario_event.h"
#include "sim/scenario_event_run.h"
#include "world/text_reader.h"
#include "world/theatre.h"

namespace vt::test {
namespace {

// A plain copy of the fields of a RegionEvent that the planner decides, with amount as the
// priority, value as the wanted count and the hex unpacked. The defaulted equality lets a whole
// list be checked against a literal in one EXPECT_EQ.
struct PlannedEvent {
    int kind;
    int priority;
    int wanted;
    int flags;
    HexCoord hex;
    bool operator==(const PlannedEvent&) const = default;
};

// The tests set up areas, targets or hotspots for slot 1, call AiPlayer::PlanHotspotsAndTargets
// directly and then read slot 1's hotspot and event lists. One call does everything a planner pass
// does, so a test that needs a second pass has to call it again.
class HotspotTest : public AiTest {
protected:
    // Area `area` (theatre area / 64) at `hex`, with slot 1's low and high fields of theatre and area.
    void SetArea(int area, HexCoord hex, int lowT, int lowA, int highT = 0, int highA = 0) {
        // The theatre fields are shared by every area of the theatre, so a second call for an area
        // of the same theatre overwrites what the first one set there. Tests that need two
        // independent areas take them from different theatres. Index 0 is the low field and index
        // 1 the high one.
        const int theatre = area / kAreasPerTheatre;
        TheatreArea& a = world().theatreAreas[area];
        a.largestCityHex = hex;
        world().theatres[theatre].SetRegionState(1, 0, lowT);
        world().theatres[theatre].SetRegionState(1, 1, highT);
        a.SetRegionState(1, 0, lowA);
        a.SetRegionState(1, 1, highA);
    }
    // The pointers refer to records that still belong to the World's list, so they must not be
    // used after FreeAll.
    std::vector<Hotspot*> Hotspots(int slot = 1) {
        std::vector<Hotspot*> out;
        for (Hotspot* h : world().hotspotLists[slot]) out.push_back(h);
        return out;
    }
    std::vector<int> Settings(const Hotspot& h) { return {h.settings, h.settings + kHotspotSettings}; }
    // The events come out in list order. Callers that expect several events of equal priority sort
    // the copy first, so that the order among equals is not part of the check.
    std::vector<PlannedEvent> Events(int slot = 1) {
        std::vector<PlannedEvent> out;
        for (RegionEvent* e = world().regionEventLists[slot].get(); e; e = e->next.get())
            out.push_back({e->kind, e->amount, e->value, e->flags, HexCoord::FromPacked(e->hex)});
        return out;
    }
    void ForgetEvents(int slot = 1) {
        // The records go back to the spare pool first and the head is cleared afterwards; a head
        // left in place would still lead into recycled records.
        world().RecycleRegionEvents(world().regionEventLists[slot].get());
        world().regionEventLists[slot] = {};
    }
    // A hotspot as a player would own it: ownerSlot is the region's slot and the AI mark is absent
    // unless passed in `flags`. The list owns the record. The settings differ from those a
    // calm-high area of sum 4 gives, {1, 0, 0, 0, 1}, so a test can see whether the planner
    // replaced them.
    Hotspot* PlayerHotspot(HexCoord at, std::uint8_t flags = 0) {
        Hotspot* h = NewRecord<Hotspot>();
        h->hex = at;
        h->ownerSlot = 1;
        h->flags = flags;
        const std::uint8_t settings[kHotspotSettings] = {1, 0, 1, 8, 2};
        std::copy(std::begin(settings), std::end(settings), h->settings);
        world().hotspotLists[1].PushBack(h);
        return h;
    }
};

// The v in the case names is lowT + lowA: 2 + 2 = 4 and 3 + 3 = 6. A single pass must both create
// the hotspot and post its first events, which is why the hotspot is already armed when it is
// read.
TEST_F(HotspotTest, ATenseAreaGetsAnAiHotspotWhoseFirstEventsFollowItsSettings) {
    struct Case {
        const char* name;
        int lowT, lowA, highT, highA;
        std::vector<int> settings;
        std::vector<PlannedEvent> events;
    };
    const HexCoord at(6, 3);
    const std::vector<Case> cases = {
        {"v 4, calm highs", 2, 2, 0, 0, {1, 0, 0, 0, 1}, {{0, 8000, 14, 0x4, at}}},
        // m is highT when highA is 2; the kind by highT + highA = 5.
        {"v 6", 3, 3, 3, 2, {3, 1, 2, 8, 2}, {{8, 10000, 28, 0x4, at}, {4, 10000, 4, 0, at}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hotspots and events outlive a pass, so both are emptied here; otherwise the second case
        // would find the first one's hotspot at the same hex and its old events.
        world().hotspotLists[1].FreeAll();
        ForgetEvents();
        SetArea(0, at, c.lowT, c.lowA, c.highT, c.highA);
        AiPlayer::PlanHotspotsAndTargets(*region);
        const std::vector<Hotspot*> made = Hotspots();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->hex, at);
        EXPECT_EQ(made[0]->ownerSlot, 1);
        EXPECT_EQ(made[0]->flags, Hotspot::madeByAiFlag | Hotspot::armedFlag);
        EXPECT_EQ(made[0]->minute, world().simulation.minute);
        EXPECT_EQ(Settings(*made[0]), c.settings);
        std::vector<PlannedEvent> events = Events();
        // The second case gives two events of priority 10000, so they are ordered by falling kind.
        // The expected rows must be written in that order too.
        std::sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.kind > b.kind; });
        EXPECT_EQ(events, c.events);
    }
}

// The planner looks for a hotspot already standing on the area's hex before it makes one. The
// player's is therefore taken over: the list stays at one record, the settings change to the
// area's, and the event carries flags 0 where an AI hotspot's carries 0x4.
TEST_F(HotspotTest, APlayersHotspotTakesTheSettingsAndOnlyTheAisIsSwitchedOffWhenCalm) {
    const HexCoord at(6, 3);
    Hotspot* player = PlayerHotspot(at);
    SetArea(0, at, 2, 2);
    AiPlayer::PlanHotspotsAndTargets(*region);
    ASSERT_EQ(Hotspots().size(), 1u);
    EXPECT_EQ(player->ownerSlot, 1);
    EXPECT_EQ(player->flags, Hotspot::armedFlag) << "no AI mark";
    EXPECT_EQ(Settings(*player), (std::vector<int>{1, 0, 0, 0, 1}));
    EXPECT_EQ(Events(), (std::vector<PlannedEvent>{{0, 8000, 14, 0, at}}));

    // Calm: the player's stays, the AI's (in another area) is switched off and kept in the list.
    const HexCoord second(20, 12);
    // This is area 1 of theatre 1, so setting it leaves theatre 0's fields, and with them the
    // first area, tense. Hex (20, 12) also lies in that theatre and area on the fixture's map.
    SetArea(kAreasPerTheatre + 1, second, 2, 2);
    AiPlayer::PlanHotspotsAndTargets(*region);
    ASSERT_EQ(Hotspots().size(), 2u);
    // Both sums drop from 4 to 1 + 1 = 2, which counts as calm.
    SetArea(0, at, 1, 1);
    SetArea(kAreasPerTheatre + 1, second, 1, 1);
    AiPlayer::PlanHotspotsAndTargets(*region);
    const std::vector<Hotspot*> after = Hotspots();
    ASSERT_EQ(after.size(), 2u);
    // The player's record was put into the list first and so comes first. Switched off means owner
    // slot 0 and a default hex in a record that stays linked, so code walking the list has to
    // expect such entries.
    EXPECT_EQ(after[0]->ownerSlot, 1);
    EXPECT_EQ(after[1]->ownerSlot, 0);
    EXPECT_EQ(after[1]->hex, HexCoord());
}

TEST_F(HotspotTest, AnArmedHotspotIsReArmedWhenFewerThanFiveUnitsHoldItAfterTwentyThousandMinutes) {
    const HexCoord at(6, 3);
    HexAtXY(6, 3).presenceBits |= 0x1;
    for (std::uint32_t id = 1; id <= 5; ++id) Ready(100 + id, kInfantry, 6, 3);
    // Five comes before four because the first round ends by marking one unit destroyed, which is
    // not undone. The second round then finds four usable units on the same hex.
    for (const int units : {5, 4}) {
        SCOPED_TRACE(units);
        Hotspot* h = PlayerHotspot(at, Hotspot::armedFlag);
        // The age limit is exclusive: at exactly 20000 minutes nothing happens, and at 20001 the
        // garrison is counted.
        h->minute = world().simulation.minute - 20000;
        AiPlayer::PlanHotspotsAndTargets(*region);
        EXPECT_EQ(h->flags, Hotspot::armedFlag) << "not yet due";
        h->minute = world().simulation.minute - 20001;
        AiPlayer::PlanHotspotsAndTargets(*region);
        // The time stamp is renewed whether or not the garrison was large enough, so the next
        // count is again more than 20000 minutes away.
        EXPECT_EQ(h->minute, world().simulation.minute);
        if (units == 5) {
            EXPECT_EQ(h->flags, Hotspot::armedFlag);
            EXPECT_TRUE(Events().empty());
            // The unit is only flagged and stays linked to its hex, so the garrison count has to
            // skip destroyed units by itself.
            world().units.Tail()->unitFlags |= kUnitDestroyed;
        } else {
            // Re-arming swaps the armed flag for the reduced-demand one. The event is checked
            // after one more pass, and exactly one is expected.
            EXPECT_EQ(h->flags, Hotspot::reducedDemandFlag);
            AiPlayer::PlanHotspotsAndTargets(*region);
            EXPECT_EQ(Events(), (std::vector<PlannedEvent>{{8, 10000, 7, 0, at}}));
        }
        // Without this the first round's hotspot would remain on the same hex beside the one the
        // next round adds.
        world().hotspotLists[1].FreeAll();
    }
}

TEST_F(HotspotTest, AWarTargetAtTheEdgeOfAMapThatDoesNotWrapGetsEventsOnTheMapOnly) {
    // The fixture's map wraps; clearing the header flags turns that off, so column 0 becomes a
    // true edge.
    world().mapHeader.flags = 0;
    Region* target = world().RegionAtSlot(2);
    target->largestCityHex = HexCoord(0, 5).Packed();
    HexAtXY(0, 5).ownerSlot = 2;
    region->warTarget = 2;
    // Bit 0x10 goes with a war the planner declared itself and is used up by the pass, while 0x1
    // is there to show that other bits survive.
    region->aiFlags = 0x10 | 0x1;
    AiPlayer::PlanHotspotsAndTargets(*region);
    // The kind 8 events go to the target's city hex and its neighbours, the single kind 4 event to
    // the city hex alone. The two neighbours that would lie in column -1 must be left out; on a
    // wrapping map they would be in column 31.
    std::vector<HexCoord> assault;
    for (const PlannedEvent& e : Events()) {
        if (e.kind == 8) {
            EXPECT_EQ(e.priority, 10000);
            EXPECT_EQ(e.wanted, 7) << "the planner declared the war";
            assault.push_back(e.hex);
        } else {
            EXPECT_EQ(e, (PlannedEvent{4, 10000, 28, 0, HexCoord(0, 5)}));
        }
    }
    std::sort(assault.begin(), assault.end(), [](HexCoord a, HexCoord b) { return a.Packed() < b.Packed(); });
    // Column 0 is even: directions 1, 2, 4 and 5 are (0, 4), (1, 4), (0, 6), (1, 5).
    const std::vector<HexCoord> expected = {HexCoord(0, 4), HexCoord(1, 4), HexCoord(0, 5), HexCoord(1, 5),
                                            HexCoord(0, 6)};
    std::vector<HexCoord> sorted = expected;
    // Both sides are sorted by packed value because the events share one priority and their list
    // order is not being tested.
    std::sort(sorted.begin(), sorted.end(), [](HexCoord a, HexCoord b) { return a.Packed() < b.Packed(); });
    EXPECT_EQ(assault, sorted);
    EXPECT_EQ(region->warTarget, 0);
    EXPECT_EQ(region->aiFlags, 0x1u);
    // Five kind 8 events and one of kind 4 make six, counted under the region's slot.
    EXPECT_EQ(world().aiActivity[1].targetEvents, 6);

    // Without the declaration the region sends its whole army and more; a hex it does not own
    // gives nothing, and the target is gone all the same.
    ForgetEvents();
    // The pass before cleared the target, so each further part has to set it again. Bit 0x10 is
    // gone as well, which is what selects the larger demand here.
    region->warTarget = 2;
    region->activeUnitCounts[0] = 10;
    AiPlayer::PlanHotspotsAndTargets(*region);
    for (const PlannedEvent& e : Events())
        if (e.kind == 8) {
            EXPECT_EQ(e.wanted, 45);
        }
    ForgetEvents();
    // The city hex now belongs to slot 3 while the target is slot 2, so the ownership check fails
    // and no event is posted.
    HexAtXY(0, 5).ownerSlot = 3;
    region->warTarget = 2;
    AiPlayer::PlanHotspotsAndTargets(*region);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(region->warTarget, 0);
}

TEST_F(HotspotTest, ANavalTargetStrikesItsKeyHexOrIsClearedWithoutOne) {
    Region* target = world().RegionAtSlot(3);
    region->navalTarget = 3;
    region->aiFlags = 0x8;
    AiPlayer::PlanHotspotsAndTargets(*region);
    // A target without a hex to strike still uses up both the target and bit 0x8, so it is not
    // tried again on the next pass.
    EXPECT_TRUE(Events().empty()) << "no alternate hex and no capital";
    EXPECT_EQ(region->navalTarget, 0);
    EXPECT_EQ(region->aiFlags, 0u);

    // The step is closed without bit 0x8; then the capital serves.
    target->confirmedState.SetPackedCapital(HexCoord(9, 9).Packed());
    // The hex is given to the target's slot, as the war target's city hex is in the test above.
    HexAtXY(9, 9).ownerSlot = 3;
    region->navalTarget = 3;
    AiPlayer::PlanHotspotsAndTargets(*region);
    EXPECT_TRUE(Events().empty());
    // With the bit clear the target is kept rather than dropped, so the same target can be struck
    // by the next pass once 0x8 is set.
    EXPECT_EQ(region->navalTarget, 3);
    region->aiFlags = 0x8;
    AiPlayer::PlanHotspotsAndTargets(*region);
    std::vector<PlannedEvent> events = Events();
    std::sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.kind > b.kind; });
    const HexCoord at(9, 9);
    EXPECT_EQ(events, (std::vector<PlannedEvent>{{7, 10000, 35, 0, at}, {6, 10000, 7, 0x1, at}, {4, 10000, 28, 0, at}}));
    EXPECT_EQ(region->navalTarget, 0);
}

// A worker adds hotspots while the simulation thread adds its own by scenario action 68 and saves
// the game: the lock keeps every record and every link.
TEST_F(HotspotTest, AWorkerAndTheSimulationChangeTheListsAtOnceWithoutLosingARecord) {
    // The 160 hexes of each side fill five rows of 32 columns: the worker's rows are 2, 4, 6, 8
    // and 10, the events' rows 1, 3, 5, 7 and 9. No hex is shared, so neither side can take over
    // the other's hotspot and exactly 320 records must result.
    constexpr int kEach = 160;
    // The worker's areas stand on the map's even rows, the events' hexes on its odd rows.
    for (int i = 0; i < kEach; ++i) {
        TheatreArea& a = world().theatreAreas[i];
        a.largestCityHex = HexCoord(std::uint16_t(i % 32), std::uint16_t(2 + 2 * (i / 32)));
        a.SetRegionState(1, 0, 2);
    }
    // Areas 0 to 159 at 64 per theatre reach into theatres 0, 1 and 2 (64 + 64 + 32). Each needs a
    // low field of 2 for its areas to reach the tense sum 2 + 2 = 4.
    world().theatres[0].SetRegionState(1, 0, 2);
    world().theatres[1].SetRegionState(1, 0, 2);
    world().theatres[2].SetRegionState(1, 0, 2);
    const TempFolder folder;
    std::vector<std::int32_t> savedCounts;

    // The first pass makes the worker's hotspots, the later ones walk and change them again.
    std::thread worker([&] {
        for (int pass = 0; pass < 20; ++pass) AiPlayer::PlanHotspotsAndTargets(*region);
    });
    ScenarioEvent event{};
    event.eventId = 9;
    event.action = 68;
    // The fixture numbers its regions 100 + slot, so 101 is the region in slot 1, whose list the
    // worker is changing too.
    event.subjectId = 101;
    for (int i = 0; i < kEach; ++i) {
        event.intParams[0] = 21;
        event.intParams[1] = 43;
        // Parameters 2 and 3 are the column and row of the new hotspot; for i = 159 they are 31
        // and 1 + 2 * 4 = 9.
        event.intParams[2] = i % 32;
        event.intParams[3] = 1 + 2 * (i / 32);
        ScenarioEventRun run{event};
        run.subject = region;
        run.subjectSlot = 1;
        run.minute = world().simulation.minute;
        ScenarioActionEnd end = ScenarioActionEnd::kReturnAtOnce;
        RunMapEventAction(run, end);
        // Ten saves, at i = 0, 16, up to 144, run while the worker may still be adding hotspots.
        // The count is read after each write.
        if (i % 16 == 0) {
            TextWriter file;
            ASSERT_EQ(file.CreateUnder(folder.path(), "IMAGE", "", ".BIN"), kResultOk);
            EXPECT_EQ(world().WriteGameFile(&file, 0), kResultOk);
            file.Close();
            savedCounts.push_back(world().simulation.hotspotCount);
        }
    }
    // The worker has to be finished before the lists are walked, because the loops below read the
    // links directly.
    worker.join();

    std::set<std::uint32_t> hexes;
    int forward = 0;
    // The list is walked in both directions because a link lost in a race may break only one of
    // them. The set of hexes shows that no record was entered twice or overwritten.
    for (Hotspot* h = world().hotspotLists[1].Head(); h; h = IntrusiveList<Hotspot>::Next(h), ++forward)
        hexes.insert(h->hex.Packed());
    int backward = 0;
    for (Hotspot* h = world().hotspotLists[1].Tail(); h; h = IntrusiveList<Hotspot>::Prev(h)) ++backward;
    EXPECT_EQ(forward, 2 * kEach);
    EXPECT_EQ(backward, 2 * kEach);
    EXPECT_EQ(world().hotspotLists[1].Count(), 2 * kEach);
    EXPECT_EQ(hexes.size(), std::size_t(2 * kEach));
    // During this test hotspots are only added, so a later save cannot hold fewer than an earlier
    // one.
    EXPECT_TRUE(std::is_sorted(savedCounts.begin(), savedCounts.end()));
    for (const std::int32_t saved : savedCounts) EXPECT_LE(saved, 2 * kEach);
}

}  // namespace
}  // namespace vt::test
