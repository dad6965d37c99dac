/*
 * Puts scenario events into a small live World, runs the simulation's minute pass or catch-up pass
 * over them, and checks what is left in the records: flags, due minutes, counts, delays and the
 * place the pass keeps in the list. News posted on the way is caught as text lines, so order and
 * recipients can be compared exactly. A second fixture builds on the first and hands single events
 * straight to the condition test, past the schedule and the filters. The World and the net stage
 * are installed as process-wide current objects, so each test depends on set-up and tear-down
 * running as a pair. Tests that clear the list or edit due minutes by hand also have to keep the
 * cursor in step with it.
 */
#include "sim/scenario_event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "regions/news.h"
#include "regions/region.h"
#include "sim/scenario_event_run.h"
#include "sim/transport.h"
#include "support/area_news.h"
#include "support/region_fixture.h"
#include "units/unit_class.h"
#include "world/map_file.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

// The action code whose events carry a condition: its kind goes in intParams[0], and what the kind
// needs follows in the later intParams and in floatParams.
constexpr std::uint32_t kCondition = 45;
constexpr std::uint32_t kIdleAction = 23;  // a code with no action: the common end alone
// Condition kinds the tests use: 10 holds while none of the named events has fired (at once
// without names), 11 when any of them has, 0 never.
constexpr std::int32_t kNoneFired = 10;
constexpr std::int32_t kAnyFired = 11;
constexpr std::int32_t kNever = 0;

// The news the common end posts, one line per call.
class RecordingNews final : public AreaNews {
public:
    // Keeps slots, template and the first two parameters; the last two arguments are dropped, so
    // no test here can notice a change in them. "to 2 about 1 t600 p 1 2" reads as recipient slot
    // 2, subject slot 1, template 600, parameters 1 and 2.
    void Posted(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1,
                std::uint32_t p2, std::uint32_t, std::uint32_t) override {
        lines.push_back("to " + std::to_string(recipient.slotIndex) + " about " + std::to_string(subjectSlot) + " t" +
                        std::to_string(templateId) + " p " + std::to_string(p1) + " " + std::to_string(p2));
    }
    // The four numbers after t are the templates for the subject itself, its allies, the others
    // and its enemies, in that order. A 0 in the first place, as in t0/600/600/600, is what the
    // tests expect when the subject has already had a line of its own.
    void PostedToAll(Region& subject, std::uint32_t self, std::uint32_t allied, std::uint32_t other,
                     std::uint32_t atWar, std::uint32_t p1, std::uint32_t p2, std::uint32_t, std::uint32_t) override {
        lines.push_back("all from " + std::to_string(subject.slotIndex) + " t" + std::to_string(self) + "/" +
                        std::to_string(allied) + "/" + std::to_string(other) + "/" + std::to_string(atWar) + " p " +
                        std::to_string(p1) + " " + std::to_string(p2));
    }
    // Grows in call order over the whole test. SetUp does not empty it, so a test that compares
    // lines case by case clears it first.
    std::vector<std::string> lines;
};

// A World of three computer regions (slots 1..3, ids 101..103; slot 1 the local region) with
// news templates, at minute 100.
class ScenarioEventTest : public ::testing::Test {
public:
    void SetUp() override {
        // Read before the World exists, so that TearDown compares with a heap holding none of this
        // test's records.
        heapAtStart_ = RecordHeapBytesInUse();
        SetCurrentNetStage(&stage_);
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 3; ++slot) {
            Region* region = PlaceRegion(*world_, slot);
            region->regionType = kRegionComputer;
            // Ids lie 100 above slots: events name regions by id (subjectId 101), while news lines
            // and the region sets speak of slots (1). Mixing up the two finds no region or the
            // wrong one.
            region->regionId = std::uint16_t(100 + slot);
            world_->activeRegions.Add(slot);
        }
        world_->simulation.regionCount = 3;
        world_->simulation.localSlot = 1;
        world_->localRegion = world_->regionsBySlot[1];
        world_->simulation.minute = 100;
        // The seed enters the drawn delays and the spread of the choice window, so the minutes 106
        // and 3981 expected further down hold for seed 7 alone.
        world_->gameSetup.gameSeed = 7;
        // With newsFlag and category 1 an event that posts one of these yields a single line to
        // all regions, the same template in each of its four places.
        AddTemplate(500, NewsTemplate::newsFlag, 1);
        AddTemplate(501, NewsTemplate::newsFlag, 1);
        AddTemplate(502, NewsTemplate::newsFlag, 1);
    }
    void TearDown() override {
        // The World goes first, while it is still the current one, and the heap is counted last:
        // the World owns the events and templates added to it, so a count taken earlier would
        // report them as left behind.
        world_.reset();
        SetCurrentWorld(nullptr);
        SetCurrentNetStage(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    void AddTemplate(std::uint32_t id, std::uint8_t flags, std::uint8_t category) {
        // The table takes over the record. An entry already there is overwritten without being
        // freed, so a caller that reuses an id must free the old template first or the heap check
        // in TearDown fails.
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = std::uint16_t(id);
        t->flags = flags;
        t->category = category;
        world_->newsTemplates[id] = t;
    }
    // An event as the SEVENTS reader makes it: inserted by its keys, equal keys in arrival order.
    ScenarioEvent& Add(std::uint32_t id, std::uint32_t due, std::uint32_t action, std::int32_t value = 0,
                       std::int16_t priority = 0) {
        // The list owns the record once it is inserted. The returned reference serves for later
        // edits and is dead after ClearScenarioEvents or TearDown.
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = id;
        event->dueMinute = due;
        event->action = action;
        event->value = value;
        // Id 101 is the region in slot 1. No object is set, which is why most expected news lines
        // end in "1 0": subject slot 1, object slot 0.
        event->subjectId = 101;
        event->priority = priority;
        // The due minute, priority and id must be set by now, since the insertion places the node
        // by them. Fields that are not keys, such as flags and intParams, can be filled in
        // afterwards, and the tests do so.
        world_->scenarioEvents.InsertSortedFromTail(ScenarioEventNode::MakeFor(event));
        return *event;
    }
    // A condition event of `kind` naming up to three events.
    ScenarioEvent& AddCondition(std::uint32_t id, std::uint32_t due, std::int32_t kind, std::int32_t value = 0,
                                std::int32_t p1 = 0) {
        // For a condition the value is the news template posted once it holds. The default 0 posts
        // nothing, which suits tests that look at flags alone.
        ScenarioEvent& event = Add(id, due, kCondition, value);
        event.intParams[0] = kind;
        event.intParams[1] = p1;
        return event;
    }
    // Runs the schedule at whatever minute the counter shows and does not move the counter. The
    // recorder is in place as the news sink for this call; the argument 0 selects the minute pass
    // and 1 the catch-up pass.
    void MinutePass() {
        ScopedNewsServices scoped(news);
        world_->simulation.RunScenarioEvents(0);
    }
    void CatchUpPass() {
        ScopedNewsServices scoped(news);
        world_->simulation.RunScenarioEvents(1);
    }
    // The minute passes of minutes first..last, the minute counter following.
    void RunMinutes(std::uint32_t first, std::uint32_t last) {
        // Both ends are included and the counter stays at the last minute: after RunMinutes(100,
        // 104) it reads 104, so a further pass at once would run minute 104 a second time.
        for (std::uint32_t minute = first; minute <= last; ++minute) {
            world_->simulation.minute = minute;
            MinutePass();
        }
    }

    // Public, like the helpers above, because the set-up lambdas of the condition cases are plain
    // functions that reach the fixture from outside.
    World& world() { return *world_; }
    // Takes a slot, not a region id. Slots 1 to 3 are the ones SetUp fills; other slots have no
    // region to refer to.
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    RecordingNews news;
    // Zeroed, so multiplayerGame is 0 and the passes run as in a single game until a test changes
    // it.
    NetStage stage_{};
    std::unique_ptr<World> world_;

private:
    // Taken anew by each SetUp, which matters where RunCases goes through several worlds within
    // one test.
    std::size_t heapAtStart_ = 0;
};

using Lines = std::vector<std::string>;

// ---- The schedule ----

TEST_F(ScenarioEventTest, EventsDueAtOneMinuteRunByPriorityThenIdThenFileOrder) {
    AddCondition(9, 100, kNoneFired, 500);            // priority 0, id 9
    AddCondition(4, 100, kNoneFired, 501);            // priority 0, id 4
    AddCondition(4, 100, kNoneFired, 502);            // the same keys: after the first id 4
    Add(2, 100, kCondition, 500, 5).intParams[0] = kNoneFired;  // priority 5 first
    MinutePass();
    // From the head: event 2 posts 500, the first event 4 posts 501, the second posts 502, and
    // event 9 posts 500 again.
    EXPECT_EQ(news.lines, (Lines{"all from 1 t500/500/500/500 p 1 0", "all from 1 t501/501/501/501 p 1 0",
                                 "all from 1 t502/502/502/502 p 1 0", "all from 1 t500/500/500/500 p 1 0"}));
    // Events 2 and 9 share template 500, so the news alone cannot tell them apart; the ids in the
    // list settle which of them came first.
    std::vector<std::uint32_t> order;
    for (const ScenarioEventNode* node : world().scenarioEvents) order.push_back(node->event->eventId);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 4, 4, 9}));
}

// A due minute 0 stays 0: the pass of minute 0 runs it when the game starts there; a game that
// starts later runs it in the catch-up pass, at minute 1 still with its news and not as catching
// up, later without news.
TEST_F(ScenarioEventTest, AnEventDueAtMinuteZeroRunsAtMinuteZeroOrInTheCatchUpPass) {
    struct Case {
        std::uint32_t minute;
        bool catchUp;
        bool fires;
        bool news;
    };
    const Case cases[] = {{0, false, true, true}, {1, false, false, false}, {1, true, true, true},
                          {5, false, false, false}, {5, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "minute " << c.minute << " catch-up " << c.catchUp);
        ClearScenarioEvents(world().scenarioEvents);
        // The cursor holds a node of the list. After the nodes are freed it would point at a dead
        // one, so clearing the list and resetting the cursor go together.
        world().scenarioEventCursor.Reset();
        news.lines.clear();
        ScenarioEvent& event = AddCondition(1, 0, kNoneFired, 500);
        // Has no template, so the number of news lines below depends on the first event alone.
        ScenarioEvent& onlyCatchingUp = AddCondition(2, 0, kNoneFired);
        onlyCatchingUp.eventFlags = ScenarioEvent::catchUpOnly;
        world().simulation.minute = c.minute;
        if (c.catchUp) CatchUpPass();
        else MinutePass();
        EXPECT_EQ(event.HasFired(), c.fires);
        EXPECT_EQ(event.dueMinute, 0u);
        EXPECT_EQ(news.lines.size(), c.news ? 1u : 0u);
        // At minute 1 an event due at 0 is a single minute late, which does not yet count as
        // catching up: the flagged event stays put there and runs in the catch-up pass at minute
        // 5.
        EXPECT_EQ(onlyCatchingUp.HasFired(), c.catchUp && c.minute >= 2);
    }
}

TEST_F(ScenarioEventTest, TheRandomDelayComesFromTheIdAndTheSeedAndIsDrawnOnce) {
    // Worked through: 16 mod 10 is 6, and one more for the minute of the draw makes 7.
    EXPECT_EQ(DrawScenarioEventDelay(3, 7, 10), 7u);  // (9 + 7) mod 10, and the minute of the draw
    ScenarioEvent& once = AddCondition(5, 100, kNoneFired);
    // Any number mod 1 is 0, so the delay is just the minute of the draw and the event still runs
    // at 100.
    once.delayRange = 1;
    ScenarioEvent& late = AddCondition(3, 100, kNoneFired);
    late.delayRange = 10;
    MinutePass();
    EXPECT_TRUE(once.HasFired());
    EXPECT_FALSE(late.HasFired());
    // The flag records that the delay is settled. Without it the later passes could not tell a
    // postponed event from one that has yet to draw.
    EXPECT_TRUE(late.eventFlags & ScenarioEvent::delayDrawn);
    RunMinutes(101, 105);
    EXPECT_FALSE(late.HasFired());
    // The delay of 7 counts minute 100 itself: 100 + 7 - 1 = 106.
    EXPECT_EQ(late.dueMinute, 106u);
    world().simulation.minute = 106;
    MinutePass();
    EXPECT_TRUE(late.HasFired());
    EXPECT_EQ(late.delayRange, 0u);
}

// Filters that keep failing (no such subject): tried at M, M+1 and M+2, then finished for good.
TEST_F(ScenarioEventTest, ARepeatingEventWhoseFiltersFailIsTriedItsCountPlusOneTimes) {
    ScenarioEvent& event = AddCondition(1, 100, kNoneFired);
    event.subjectId = 150;
    event.eventFlags = ScenarioEvent::repeat;
    event.repeatCount = 2;
    // A count of 2 gives three tries. The failures at 100 and 101 each move the due minute on by
    // one; the failure at 102 has no repeat left, so the due minute stays at 102 and the repeat
    // flag goes.
    const std::uint32_t dues[] = {101, 102, 102};
    for (std::uint32_t due : dues) {
        MinutePass();
        EXPECT_EQ(event.dueMinute, due);
        ++world().simulation.minute;
    }
    EXPECT_FALSE(event.eventFlags & ScenarioEvent::repeat);
    event.subjectId = 102;  // the subject appears: the event does not come back
    RunMinutes(103, 110);
    // hasStarted is still clear because the event never got past its filters; a finished event and
    // one that ran are told apart by this flag.
    EXPECT_FALSE(event.eventFlags & ScenarioEvent::hasStarted);
}

TEST_F(ScenarioEventTest, ARepeatingActionRunsOnceAndAConditionRepeatsUntilItHolds) {
    ScenarioEvent& action = Add(1, 100, kIdleAction);
    action.eventFlags = ScenarioEvent::repeat;
    // Due at 500, beyond the minutes run here, so no pass touches it. It serves as a record whose
    // fired bit the condition below looks up by id 2.
    ScenarioEvent& trigger = AddCondition(2, 500, kNever);
    ScenarioEvent& condition = AddCondition(3, 100, kAnyFired, 500, 2);
    condition.eventFlags = ScenarioEvent::repeat;
    RunMinutes(100, 104);
    EXPECT_EQ(action.dueMinute, 100u);
    // Compares the whole flag word: repeat has been taken away and fired has not been set, so an
    // action that merely ran does not satisfy events waiting for it to fire.
    EXPECT_EQ(action.eventFlags, ScenarioEvent::hasStarted);
    EXPECT_FALSE(condition.HasFired());
    // Tried at 100, 101, 102, 103 and 104 and moved on each time. No repeatCount is set here, and
    // the event goes on all the same, unlike one given a count to use up.
    EXPECT_EQ(condition.dueMinute, 105u);

    trigger.eventFlags |= ScenarioEvent::fired;  // as command 0x131 sets it
    world().simulation.minute = 105;
    MinutePass();
    EXPECT_TRUE(condition.HasFired());
    EXPECT_EQ(condition.dueMinute, 105u);  // not re-armed
    EXPECT_EQ(news.lines, (Lines{"all from 1 t500/500/500/500 p 1 0"}));
    // Takes away the reason the condition held, to show that its own fired bit is latched and not
    // worked out again in later minutes.
    trigger.eventFlags &= ~ScenarioEvent::fired;
    RunMinutes(106, 110);
    EXPECT_TRUE(condition.HasFired());  // the events waiting for it still see it
}

// The catch-up pass at minute 100: a repeating event due at 0 whose filters fail.
TEST_F(ScenarioEventTest, InCatchUpALateRepeatingEventSpendsItsCountOnTheMinutesMissed) {
    ScenarioEvent& few = AddCondition(1, 0, kNoneFired);
    ScenarioEvent& many = AddCondition(2, 0, kNoneFired);
    for (ScenarioEvent* event : {&few, &many}) {
        // No region has id 150, so the subject filter fails for both events and neither reaches
        // its condition.
        event->subjectId = 150;
        event->eventFlags = ScenarioEvent::repeat;
        event->delayRange = 5;
    }
    few.repeatCount = 30;
    many.repeatCount = 300;
    CatchUpPass();
    // Minute 100 is 100 minutes past the due minute 0. A count of 30 does not cover them: it is
    // used up, repeat is dropped and the due minute is left at 0.
    EXPECT_EQ(few.repeatCount, 0u);
    EXPECT_FALSE(few.eventFlags & ScenarioEvent::repeat);
    EXPECT_EQ(few.dueMinute, 0u);
    // 300 covers the 100 missed minutes and leaves 200, so this event is brought up to the present
    // minute and stays armed.
    EXPECT_EQ(many.repeatCount, 200u);
    EXPECT_EQ(many.dueMinute, 100u);
    // The range of 5 is dropped along with the missed minutes. Left in place, it could postpone
    // the event again in the pass that follows.
    EXPECT_EQ(many.delayRange, 0u);

    // The same minute's pass tries it again, with no delay.
    many.subjectId = 101;
    MinutePass();
    EXPECT_TRUE(many.HasFired());
    EXPECT_FALSE(few.eventFlags & ScenarioEvent::hasStarted);
}

TEST_F(ScenarioEventTest, InCatchUpAnEventMoreThanAMinuteLateChangesTheWorldButPostsNothing) {
    ScenarioEvent& late = AddCondition(1, 98, kNoneFired, 500);
    ScenarioEvent& justLate = AddCondition(2, 99, kNoneFired, 501);
    CatchUpPass();
    EXPECT_TRUE(late.HasFired());
    EXPECT_TRUE(justLate.HasFired());
    // Event 1 is two minutes late and fires silently; event 2 is one minute late and still posts.
    // Only template 501 shows up.
    EXPECT_EQ(news.lines, (Lines{"all from 1 t501/501/501/501 p 1 0"}));
}

TEST_F(ScenarioEventTest, LinkedEventsWaitForOneOrBothAsEitherLinkedSays) {
    ScenarioEvent& first = AddCondition(1, 500, kNever);
    AddCondition(2, 500, kNever);
    // Set by hand, since the event is due at 500 and is not reached at minute 100. Event 1 thus
    // counts as fired and event 2 as not fired throughout the cases.
    first.eventFlags = ScenarioEvent::fired;
    struct Case {
        std::uint32_t linked;
        std::uint32_t second;
        bool either;
        bool runs;
    };
    // Id 9 belongs to no event and is treated as not fired: alone it blocks, while with
    // either-linked set the fired event 1 makes up for it. In the last case the first link is 0
    // and the event runs although event 2 has not fired, so the second link does not hold it back
    // there.
    const Case cases[] = {
        {1, 0, false, true}, {2, 0, false, false}, {1, 2, true, true},  {2, 1, true, true},
        {1, 2, false, false}, {9, 1, true, true},  {9, 0, false, false}, {0, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linked << " " << c.second << " either " << c.either);
        ScenarioEvent& event = AddCondition(10, 100, kNoneFired);
        event.linkedEventId = c.linked;
        event.secondLinkedEventId = c.second;
        if (c.either) event.eventFlags |= ScenarioEvent::eitherLinked;
        MinutePass();
        EXPECT_EQ(event.HasFired(), c.runs);
        event.dueMinute = 0;  // out of the way of the next case
        // The due minute was just edited under the pass and the next case inserts another event 10
        // due at 100, so the pass has to start at the head again or it could begin beyond the new
        // event.
        world().scenarioEventCursor.Reset();
    }
}

// ---- The filters ----

// Region 2 is allied with the subject (1), region 3 at war with it.
TEST_F(ScenarioEventTest, TheFiltersStopAnEventBeforeItsActionAndKeepItRepeating) {
    // These sets hold slots, while the cases name objects by id: object 102 is the ally in slot 2
    // and object 103 the enemy in slot 3.
    R(1).confirmedState.alliedSet.Add(2);
    R(1).confirmedState.atWarSet.Add(3);
    struct Case {
        const char* what;
        std::int32_t object;
        std::uint32_t flags;
        bool runs;
    };
    // With object id 150, which no region has, the two relation filters differ: notAllied stops
    // the event while alliedOrAtWar lets it through. Object 0 means the event names none.
    const Case cases[] = {
        {"not allied, allied object", 102, ScenarioEvent::notAllied, false},
        {"not allied, enemy", 103, ScenarioEvent::notAllied, true},
        {"allied or at war, enemy", 103, ScenarioEvent::alliedOrAtWar, true},
        {"not at war, enemy", 103, ScenarioEvent::notAtWar, false},
        {"not at war, ally", 102, ScenarioEvent::notAtWar, true},
        {"object not human, computer", 102, ScenarioEvent::objectNotHuman, true},
        {"no object record, not allied", 150, ScenarioEvent::notAllied, false},
        {"no object record, allied or at war", 150, ScenarioEvent::alliedOrAtWar, true},
        {"catch-up only in a minute pass", 0, ScenarioEvent::catchUpOnly, false},
        {"campaign rule off", 0, ScenarioEvent::notInCampaign, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioEvent& event = AddCondition(10, 100, kNoneFired);
        event.objectId = c.object;
        // The repeat flag makes a stopped event visible in its due minute: 101 when a filter held
        // it back, 100 when it went through.
        event.eventFlags = c.flags | ScenarioEvent::repeat;
        MinutePass();
        EXPECT_EQ(event.HasFired(), c.runs);
        EXPECT_EQ(event.dueMinute, c.runs ? 100u : 101u);  // tried again next minute
        event.dueMinute = 0;
        world().scenarioEventCursor.Reset();
    }
    // The last case ended by resetting the cursor, so it refers to none of the nodes freed here.
    ClearScenarioEvents(world().scenarioEvents);

    // A human-led subject, at the due minute and in the catch-up pass.
    ScenarioEvent& event = AddCondition(11, 101, kNoneFired);
    event.eventFlags = ScenarioEvent::subjectNotHuman;
    world().simulation.minute = 101;
    // Region 1 stays human for the rest of this test. The events further down do not carry
    // subjectNotHuman, so this has no bearing on them.
    R(1).regionType = kRegionHuman;
    MinutePass();
    EXPECT_FALSE(event.HasFired());
    world().simulation.minute = 102;
    CatchUpPass();  // not at its due minute: a human subject is no hindrance
    EXPECT_TRUE(event.HasFired());

    // A dissolved subject, a defunct object, and the local region in a network game.
    auto tryAt = [this](ScenarioEvent& e) {
        // Moves the counter and the due minute on together, so one event can be tried again after
        // a filter stopped it. It is meant for events that have not fired: the bit stays set, and
        // a further call would return true whatever the filters did.
        ++world().simulation.minute;
        e.dueMinute = world().simulation.minute;
        MinutePass();
        return e.HasFired();
    };
    ScenarioEvent& dissolved = AddCondition(12, 0, kNoneFired);
    R(1).regionFlags |= kRegionDissolved;
    EXPECT_FALSE(tryAt(dissolved));
    dissolved.eventFlags = ScenarioEvent::allowDissolved;
    EXPECT_TRUE(tryAt(dissolved));
    // The later events do not allow a dissolved subject and all but the last name region 1, so the
    // mark must go before they are tried.
    R(1).regionFlags = 0;

    ScenarioEvent& defunctObject = AddCondition(13, 0, kNoneFired);
    defunctObject.objectId = 103;
    R(3).regionType = kRegionDefunct;
    EXPECT_FALSE(tryAt(defunctObject));
    defunctObject.eventFlags = ScenarioEvent::allowDefunct;
    EXPECT_TRUE(tryAt(defunctObject));

    ScenarioEvent& local = AddCondition(14, 0, kNoneFired);
    // -1 stands for the local region, here slot 1. The same event is refused while the stage says
    // multiplayer and accepted once that is switched back.
    local.subjectId = -1;
    stage_.multiplayerGame = 1;
    EXPECT_FALSE(tryAt(local));
    stage_.multiplayerGame = 0;
    EXPECT_TRUE(tryAt(local));
}

// ---- The news at the common end ----

TEST_F(ScenarioEventTest, TheNewsGoesToOneRegionOrToAllAsTheTemplateSays) {
    constexpr std::uint8_t kMail = NewsTemplate::emailFlag;
    constexpr std::uint8_t kNews = NewsTemplate::newsFlag;
    constexpr std::uint8_t kBriefing = NewsTemplate::briefingFlag;
    struct Case {
        std::uint8_t flags;
        std::uint8_t category;
        std::int32_t object;
        Lines expected;
    };
    // Category 2 addresses the object and category 1 the subject, each told about the other; with
    // no object the line falls back to subject slot 1 about itself. A direct line combined with
    // newsFlag turns the subject's template in the line to all into 0, so it is not told twice.
    // The popup flag alone posts nothing through these calls.
    const Case cases[] = {
        {kNews, 1, 102, {"all from 1 t600/600/600/600 p 1 2"}},
        {kMail, 2, 102, {"to 2 about 1 t600 p 1 2"}},
        {kMail, 1, 102, {"to 1 about 2 t600 p 1 2"}},
        {kMail | kNews, 2, 0, {"to 1 about 1 t600 p 1 0", "all from 1 t0/600/600/600 p 1 0"}},
        {kBriefing | kNews, 1, 103, {"to 1 about 3 t600 p 1 3", "all from 1 t0/600/600/600 p 1 3"}},
        {NewsTemplate::popupFlag, 1, 102, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " category " << int(c.category));
        // AddTemplate would overwrite this pointer and lose the record, which TearDown would then
        // report as left behind.
        if (world().newsTemplates[600]) RecordFree(world().newsTemplates[600], sizeof(NewsTemplate));
        AddTemplate(600, c.flags, c.category);
        news.lines.clear();
        ScenarioEvent& event = AddCondition(1, 100, kNoneFired, 600);
        event.objectId = c.object;
        MinutePass();
        EXPECT_EQ(news.lines, c.expected);
        event.dueMinute = 0;
        world().scenarioEventCursor.Reset();
    }
    // Templates outside 1..3999 or missing post nothing.
    news.lines.clear();
    // 0 and -1 lie below the range, 4000 just above it, and 777 is inside but has no entry. In
    // each case the condition still fires; just the news is absent.
    for (std::int32_t value : {0, 4000, 777, -1}) {
        ScenarioEvent& event = AddCondition(2, 100, kNoneFired, value);
        MinutePass();
        EXPECT_TRUE(event.HasFired());
        event.dueMinute = 0;
        world().scenarioEventCursor.Reset();
    }
    EXPECT_TRUE(news.lines.empty());
}

// ---- The cursor ----

// A script of events, some of them finished early, re-armed and fired again from outside as
// command 0x131 and the re-arming action do. A pass that keeps its place in the list ends with the
// same events as one that walks from the head every minute.
TEST_F(ScenarioEventTest, ThePassesPlaceInTheListChangesNothingTheyDo) {
    // Runs the same 31 minutes from the same starting state and returns the event records by
    // value, so the second run can clear the list without touching the results of the first.
    auto script = [this](bool walkFromHead) {
        ClearScenarioEvents(world().scenarioEvents);
        world().scenarioEventCursor.Reset();
        world().simulation.minute = 100;
        AddCondition(1, 100, kNever);
        ScenarioEvent& waiting = AddCondition(2, 100, kAnyFired, 0, 1);
        waiting.eventFlags = ScenarioEvent::repeat;
        ScenarioEvent& delayed = AddCondition(3, 102, kNoneFired);
        // With id 3 and seed 7 the delay is 7 minutes counted from 102, so this event runs at 108,
        // well after the pass has first met it.
        delayed.delayRange = 10;
        ScenarioEvent& counted = AddCondition(4, 101, kNever);
        counted.eventFlags = ScenarioEvent::repeat;
        // Four tries, at 101 to 104; the event is long finished when it is marked as fired at 110.
        counted.repeatCount = 3;
        AddCondition(5, 120, kAnyFired, 0, 4);
        AddCondition(6, 200, kNoneFired);
        for (std::uint32_t minute = 100; minute <= 130; ++minute) {
            world().simulation.minute = minute;
            if (walkFromHead) world().scenarioEventCursor.Reset();
            if (minute == 110) {
                // Event 1, long behind the pass, is re-armed and fired from outside.
                ScenarioEvent* first = FindScenarioEventById(1);
                // The due minute stays 100, ten minutes behind the counter. The bit is set before
                // this minute's pass, so event 2, which repeats while it waits for event 1, sees
                // it in the same pass.
                first->eventFlags |= ScenarioEvent::repeat | ScenarioEvent::fired;
                first->repeatCount = 5;
                FindScenarioEventById(4)->eventFlags |= ScenarioEvent::fired;
            }
            MinutePass();
        }
        std::vector<ScenarioEvent> events;
        for (const ScenarioEventNode* node : world().scenarioEvents) events.push_back(*node->event);
        return events;
    };
    const std::vector<ScenarioEvent> walked = script(true);
    // Must be the second run: the cursor checks at the end read the World as this run left it,
    // with the place kept from minute to minute.
    const std::vector<ScenarioEvent> kept = script(false);
    ASSERT_EQ(walked.size(), kept.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "event " << walked[i].eventId);
        // Comparing whole records catches a difference in any field. It relies on both runs
        // creating their events in the same way, so that the bytes they start from agree.
        EXPECT_EQ(std::memcmp(&walked[i], &kept[i], sizeof(ScenarioEvent)), 0);
    }
    EXPECT_TRUE(kept[1].eventFlags & ScenarioEvent::fired);  // the waiting condition saw event 1 fire
    // Index 4 is event 5: sorted by due minute and id, the list runs 1, 2, 4, 3, 5, 6. It fires at
    // 120 because event 4 was marked at 110.
    EXPECT_TRUE(kept[4].eventFlags & ScenarioEvent::fired);
    // The pass now starts past every event finished before the last minute.
    ASSERT_NE(world().scenarioEventCursor.node, nullptr);
    // Event 5 was finished at 120 and the last pass ran at 130, so the first event still to come
    // is number 6, due at 200.
    EXPECT_EQ(world().scenarioEventCursor.node->event->eventId, 6u);
}

// The catch-up pass moves due minutes back to the minute counter, behind the place the minute
// pass had reached: the next minute pass finds them.
TEST_F(ScenarioEventTest, AfterTheCatchUpPassTheMinutePassStartsAgainFromTheHead) {
    ScenarioEvent& early = AddCondition(1, 50, kNoneFired);
    early.subjectId = 150;
    early.eventFlags = ScenarioEvent::repeat;
    AddCondition(2, 200, kNoneFired);
    MinutePass();
    ASSERT_NE(world().scenarioEventCursor.node, nullptr);
    // Event 1 was due at 50, so the minute pass has gone by it and waits at the event due at 200.
    EXPECT_EQ(world().scenarioEventCursor.node->event->eventId, 2u);
    CatchUpPass();
    EXPECT_EQ(early.dueMinute, 100u);
    // With an existing subject the event can now pass its filters, so whether it fires depends on
    // the pass finding it behind its old place.
    early.subjectId = 101;
    MinutePass();
    EXPECT_TRUE(early.HasFired());
}

// ---- Saved games ----

// The fired bits, counts, drawn delays and choices are in the records, and the game image keeps
// them: a game saved mid-way and loaded goes on as the game that was not saved.
TEST_F(ScenarioEventTest, TheScheduleGoesOnAfterASaveAndLoadAsItWouldHave) {
    test::TempFolder folder;
    // Called once for each run, so both start from the same records. After minute 104 the set is
    // in mid-course: event 1 has fired, event 5 has seen it in the same minute, event 3 waits for
    // 107, and event 4 has had four of its five tries.
    auto populate = [this] {
        ScenarioEvent& fired = AddCondition(1, 100, kNoneFired);
        fired.choice = 3;
        ScenarioEvent& delayed = AddCondition(3, 101, kNoneFired, 0);
        delayed.delayRange = 10;  // 7 minutes from 101
        ScenarioEvent& counted = AddCondition(4, 101, kNever);
        counted.eventFlags = ScenarioEvent::repeat;
        counted.repeatCount = 4;
        AddCondition(5, 100, kAnyFired, 0, 1).eventFlags = ScenarioEvent::repeat;
    };
    auto snapshot = [this] {
        std::vector<ScenarioEvent> events;
        for (const ScenarioEventNode* node : world().scenarioEvents) events.push_back(*node->event);
        return events;
    };
    populate();
    RunMinutes(100, 120);
    // Copies of the records, not pointers, since the list is cleared on the next line.
    const std::vector<ScenarioEvent> straight = snapshot();

    ClearScenarioEvents(world().scenarioEvents);
    world().scenarioEventCursor.Reset();
    world().simulation.minute = 100;
    populate();
    RunMinutes(100, 104);
    {
        TextWriter file;
        ASSERT_EQ(file.CreateUnder(folder.path(), "IMAGE", "", ".BIN"), kResultOk);
        ASSERT_EQ(world().WriteGameFile(&file, 0), kResultOk);
        // Has to succeed before the file is read back below; a failed close ends the test here and
        // not in a puzzling load error.
        ASSERT_TRUE(file.Close());
    }
    const FileBytes bytes = ReadWholeFile(folder.path() / "IMAGE.BIN");
    // The load brings in its own event records, so references from populate must not be used past
    // this point; the checks below look events up by id. The cursor is not reset here either, so
    // the load has to leave it in a state the next pass can start from.
    ASSERT_EQ(world().ReadGameFile(reinterpret_cast<const std::uint8_t*>(bytes.bytes.get()), bytes.size, 0), kResultOk);
    // Takes the pointer from the slot table as it stands after the load and does not rely on the
    // one set before it.
    world().localRegion = world().regionsBySlot[1];
    ASSERT_EQ(world().simulation.minute, 104u);
    // The flag has to survive together with the moved due minute, or event 3 would draw a second
    // delay and run later than in the game that was not saved.
    EXPECT_EQ(FindScenarioEventById(3)->eventFlags & ScenarioEvent::delayDrawn, ScenarioEvent::delayDrawn);
    EXPECT_EQ(FindScenarioEventById(1)->choice, 3);
    RunMinutes(105, 120);
    const std::vector<ScenarioEvent> resumed = snapshot();
    ASSERT_EQ(straight.size(), resumed.size());
    for (std::size_t i = 0; i < straight.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "event " << straight[i].eventId);
        EXPECT_EQ(std::memcmp(&straight[i], &resumed[i], sizeof(ScenarioEvent)), 0);
    }
}


// ---- Conditions ----

// A condition event tested directly: subject slot 1, object slot 2 unless a case says otherwise.
class ScenarioConditionTest : public ScenarioEventTest {
public:
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t p1, p2, p3;
        float f0, f1, f2, f3;
        bool holds;
        // The cases are filled by position, so a new field belongs at the end with a default. This
        // is a plain function pointer: the lambdas cannot capture and get the fixture as their
        // argument. An objectSlot of 0 tests with no object at all.
        void (*setup)(ScenarioConditionTest&) = nullptr;
        int objectSlot = 2;
        std::uint32_t flags = 0;
    };

    // Calls the condition test directly, so due minute, links and filters play no part. Each call
    // adds one more event 77 to the World, which TearDown frees.
    bool Test(const Case& c) {
        ScenarioEvent& event = AddCondition(77, 100, c.kind, 500);
        event.intParams[1] = c.p1;
        event.intParams[2] = c.p2;
        event.intParams[3] = c.p3;
        const float f[4] = {c.f0, c.f1, c.f2, c.f3};
        // The p values start at intParams[1] because index 0 holds the kind; the f values start at
        // floatParams[0].
        std::memcpy(event.floatParams, f, sizeof f);
        event.eventFlags = c.flags;
        // Filled in by hand with what the condition test needs from the pass: subject, object,
        // their slots and the minute.
        ScenarioEventRun run{event};
        run.subject = &R(1);
        run.subjectSlot = 1;
        run.object = c.objectSlot ? &R(c.objectSlot) : nullptr;
        run.objectSlot = std::uint8_t(c.objectSlot);
        run.minute = world().simulation.minute;
        TestScenarioCondition(run);
        // The template is handed on when the condition holds and stays 0 otherwise; this is
        // checked for each case besides the result itself.
        EXPECT_EQ(run.newsTemplate, event.HasFired() ? 500 : 0);
        return event.HasFired();
    }
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The framework has already run SetUp once and will run TearDown once at the end.
            // Tearing down first and setting up again keeps the two paired while giving each case
            // a fresh World; references taken before are dead afterwards.
            TearDown();
            SetUp();
            // Eight columns by six rows, made before the set-up lambdas run because several of
            // them write to hexes. Row 60 in the cases is therefore off the map, and x -5 wraps to
            // -5 + 8 = 3.
            ASSERT_EQ(NewMapOfSize(world(), 8, 6), 0);
            if (c.setup) c.setup(*this);
            EXPECT_EQ(Test(c), c.holds);
        }
    }
};

TEST_F(ScenarioConditionTest, EachKindTestsItsPartOfTheWorld) {
    using T = ScenarioConditionTest;
    // Several rows step past the end of a table (treaty 500, social category 9, class 30000,
    // product 11, seat 6) and expect a plain "does not hold". Their thresholds are often negative,
    // so that a count of zero would pass and only the range check can give false. Bit numbers wrap
    // at 32 instead: 33 - 32 = 1, which is the mask 0x2.
    const std::vector<Case> cases = {
        {"1: a neutral object has relation code 2", 1, 2, 0, 0, 0, 0, 0, 0, true},
        {"1: not code 3", 1, 3, 0, 0, 0, 0, 0, 0, false},
        {"1: an enemy holding treaty 5", 1, 2, 5, 0, 0, 0, 0, 0, true,
         [](T& t) {
             t.R(1).confirmedState.atWarSet.Add(2);
             // treatySets is indexed by treaty type, the p2 of this case, and each set holds the
             // slots of the partners.
             t.R(1).confirmedState.treatySets[5].Add(2);
         }},
        {"1: treaty type past the table", 1, 9, 500, 0, 0, 0, 0, 0, false},
        {"1: the object is the subject's colony", 1, 4, 0, 0, 0, 0, 0, 0, true,
         [](T& t) { t.R(2).parentregion = 101; }},
        {"2: level 3 accepts 4", 2, 3, 0, 0, 0, 0, 0, 0, true, [](T& t) { t.R(1).sphere = 0.7f; }},
        {"2: level 3 accepts 3", 2, 3, 0, 0, 0, 0, 0, 0, true, [](T& t) { t.R(1).sphere = 0.34f; }},
        {"2: level 2 is not 3", 2, 3, 0, 0, 0, 0, 0, 0, false},
        {"3: two enemies, one a colony filtered out", 3, 2, 1, 0, 0, 0, 0, 0, false,
         [](T& t) {
             t.R(1).confirmedState.atWarSet.Add(2);
             t.R(1).confirmedState.atWarSet.Add(3);
             // No region has id 150, yet a parent is enough to make region 3 a colony. With p2 set
             // to 1 it is left out, so one enemy remains where p1 asks for two.
             t.R(3).parentregion = 150;
         }},
        {"3: two enemies", 3, 2, 0, 0, 0, 0, 0, 0, true,
         [](T& t) {
             t.R(1).confirmedState.atWarSet.Add(2);
             t.R(1).confirmedState.atWarSet.Add(3);
         }},
        {"5: relation below f0", 5, 0, 0, 0, -0.1f, 0, 0, 0, true, [](T& t) { t.R(1).relation[2] = -0.5f; }},
        {"7: treasury above f1", 7, 0, 0, 0, 0, 1000.0f, 0, 0, true, [](T& t) { t.R(1).treasury = 2000.0f; }},
        {"8: own hex, mask 1", 8, 1, 3, 2, 0, 0, 0, 0, true, [](T& t) { t.world().hexes[2 * 8 + 3].ownerSlot = 1; }},
        {"8: x wraps from the right edge", 8, 1, -5, 2, 0, 0, 0, 0, true,
         [](T& t) { t.world().hexes[2 * 8 + 3].ownerSlot = 1; }},
        {"8: enemy hex, mask 2", 8, 2, 3, 2, 0, 0, 0, 0, false,
         [](T& t) {
             // Hexes lie row by row, eight to a row: 2 * 8 + 3 is row 2, column 3, matching p2 3
             // and p3 2 of the case.
             t.world().hexes[2 * 8 + 3].ownerSlot = 3;
             t.R(1).confirmedState.atWarSet.Add(3);
         }},
        {"8: a row off the map is no hex", 8, 4, 3, 60, 0, 0, 0, 0, false},
        {"9: world organisation member", 9, 1, 0, 0, 0, 0, 0, 0, true,
         [](T& t) { t.R(1).confirmedState.stateFlags = kStateWorldOrgMember; }},
        {"9: follows the allies leader", 9, 8, 0, 0, 0, 0, 0, 0, true,
         [](T& t) {
             t.world().simulation.alliesLeaderSlot = 3;
             t.R(1).confirmedState.alliedSet.Add(3);
         }},
        {"10: no events named", 10, 0, 0, 0, 0, 0, 0, 0, true},
        {"11: no events named", 11, 0, 0, 0, 0, 0, 0, 0, false},
        {"12: every named event missing", 12, 61, 62, 0, 0, 0, 0, 0, true},
        {"12: one named event not fired", 12, 61, 0, 0, 0, 0, 0, 0, false,
         [](T& t) { t.AddCondition(61, 500, 0); }},
        {"13: first difficulty byte 2", 13, 2, 0, 0, 0, 0, 0, 0, true,
         [](T& t) { t.world().gameSetup.difficulty[0] = 2; }},
        {"13: first difficulty byte 1", 13, 2, 0, 0, 0, 0, 0, 0, false,
         [](T& t) { t.world().gameSetup.difficulty[0] = 1; }},
        {"14: neither human, inverted", 14, 0, 0, 0, 0, 0, 0, 0, true, nullptr, 2, ScenarioEvent::invertCondition},
        {"14: the object human, inverted", 14, 0, 0, 0, 0, 0, 0, 0, false,
         [](T& t) { t.R(2).regionType = kRegionHuman; }, 2, ScenarioEvent::invertCondition},
        {"16: points of the subject and its ally", 16, 0, 30, 0, 0, 0, 0, 0, true,
         [](T& t) {
             // 20 for the subject and 10 for its ally make exactly the 30 asked for in p2, so
             // reaching the figure is enough. Region 3 is no ally and its 100 points stay out.
             t.R(1).pointTotal = 20;
             t.R(2).pointTotal = 10;
             t.R(3).pointTotal = 100;
             t.R(1).confirmedState.alliedSet.Add(2);
         }},
        {"16: score figure 5 (domestic) above f3", 16, 0, 0, 5, 0, 0, 0, 1.0f, true,
         [](T& t) { t.R(1).scoreDomestic = 2.0f; }},
        {"16: score figure 7 is none", 16, 0, 0, 7, 0, 0, 0, -1.0f, false},
        {"18: five reserve army units", 18, -5, 0, 0, 0, 0, 0, 0, true,
         [](T& t) { t.R(1).reserveUnitCounts[0] = 5; }},
        {"18: four reserve army units", 18, -5, 0, 0, 0, 0, 0, 0, false,
         [](T& t) { t.R(1).reserveUnitCounts[0] = 4; t.R(1).activeUnitCounts[0] = 9; }},
        {"18: navy and submarines together", 18, 0, 0, 3, 0, 0, 0, 0, true,
         [](T& t) { t.R(1).activeUnitCounts[2] = 2; t.R(1).activeUnitCounts[3] = 1; }},
        {"19: social spending 8", 19, 8, 0, 0, 0, 0.5f, 0, 0, true,
         [](T& t) { t.R(1).confirmedState.socialSpending[7] = 0.5f; }},
        {"19: social category 9 is none", 19, 9, 9, 0, 0, -1.0f, -1.0f, 0, false},
        {"20: a row off the map is no hex", 20, 5, 3, 60, -1.0f, -1.0f, 0, 0, false},
        {"21: an undefined tech counts as known", 21, 7, 0, 0, 0, 0, 0, 0, true},
        {"22: a class past the table is no design", 22, 30000, 0, 0, 0, 0, 0, 0, false},
        {"22: a known design whose techs are not defined", 22, 5, 0, 0, 0, 0, 0, 0, true,
         [](T& t) {
             // Class 5 must lie below the class count to be a real entry; the mark in knownBy is
             // for slot 1, the subject.
             t.world().simulation.unitClassCount = 10;
             StrSet(t.world().unitClasses[5].name, "Frigate");
             t.world().unitClasses[5].knownBy.Add(1);
         }},
        {"23: the theatre's reserve of type 1 above f0", 23, 5, 3, 2, 3.5f, 0, 0, 0, true,
         [](T& t) {
             t.world().hexes[2 * 8 + 3].theatreByte = 1;
             // The hex leads to theatre 1, whose reserve count of 4 lies above the f0 of 3.5.
             t.world().theatres[1].unitCounts[kUnitCountReserve][1] = 4;
         }},
        {"23: not the local region", 23, 5, 3, 2, 3.5f, 0, 0, 0, false,
         [](T& t) {
             t.world().hexes[2 * 8 + 3].theatreByte = 1;
             t.world().theatres[1].unitCounts[kUnitCountReserve][1] = 4;
             // Same numbers as the case before, but the subject in slot 1 is no longer the local
             // region, and that alone makes the condition fail.
             t.world().localRegion = &t.R(2);
         }},
        {"24: the area's day mark 0x80", 24, 1, 3, 2, 0, 0, 0, 0, true,
         [](T& t) {
             t.world().hexes[2 * 8 + 3].theatreByte = 1;
             t.world().hexes[2 * 8 + 3].theatreArea = 2;
             // Areas of all theatres share one table: theatre 1, area 2 sits at 1 *
             // kAreasPerTheatre + 2. The state is kept per slot, and 1 is the subject's.
             t.world().theatreAreas[kAreasPerTheatre + 2].slotStates[1] = TheatreArea::kAreaLocalAccessBefore;
         }},
        {"24: a row off the map is no hex", 24, 1, 3, 60, 0, 0, 0, 0, false},
        {"27: the local reserve of a design above -f1", 27, 5, 0, 0, 0, -2.0f, 0, 0, true,
         [](T& t) {
             t.world().simulation.unitClassCount = 10;
             StrSet(t.world().unitClasses[5].name, "Frigate");
             // f1 is -2, so the threshold is 2, and a local reserve of 3 lies above it.
             t.world().unitClasses[5].localReserve = 3;
         }},
        {"26: a class past the table counts nothing", 26, 30000, 0, 0, 0, -5.0f, 0, 0, false},
        {"28: product 11 is past the products", 28, 11, 0, 0, 0, -1.0f, 0, 0, false},
        {"28: stock above f1", 28, 3, 0, 0, 0, 10.0f, 0, 0, true,
         [](T& t) { t.R(1).productRecords[3].stock = 11.0f; }},
        {"29: seat 6 is none", 29, 6, 1, 0, 0, 0, 0, 0, false},
        {"29: bit 33 of seat 2 is bit 1", 29, 2, 33, 0, 0, 0, 0, 0, true,
         [](T& t) { t.R(1).confirmedState.cabinetSeats[2].postRequests = 0x2; }},
        {"30: two live regions at levels 0 and 1", 30, 1, 2, 0, 0, 0, 0, 0, true,
         [](T& t) { t.R(2).sphere = -0.5f; t.R(3).sphere = -0.9f; }},
        {"31: government type", 31, 6, 0, 0, 0, 0, 0, 0, true, [](T& t) { t.R(1).govtype = 6; }},
        {"32: a deficit below f0", 32, 3, 0, 0, -5.0f, 0, 0, 0, true,
         [](T& t) { t.R(1).confirmedState.budgetBalance = -6.0f; }},
        {"0 never holds", 0, 0, 0, 0, 0, 0, 0, 0, false},
        {"33 never holds", 33, 0, 0, 0, 0, 0, 0, 0, false},
    };
    RunCases(cases);
}

// Kind 25 with f0 2.0: from the named event's due minute + 2,880 on, once it has fired; f2 spreads
// the window by the game seed once.
TEST_F(ScenarioConditionTest, AChoiceWindowOpensTwoDaysAfterTheNamedEventOnceItHasFired) {
    ScenarioEvent& named = AddCondition(61, 1000, kNever);
    named.choice = 2;
    struct Step {
        std::uint32_t minute;
        bool fired;
        bool holds;
    };
    // The window opens at 1000 + 2 * 1440 = 3880. The steps are one minute too early, on time
    // without the fired bit, and on time with it. The last step leaves the bit set, which the
    // second half of the test needs.
    for (const Step& s : {Step{3879, true, false}, Step{3880, false, false}, Step{3880, true, true}}) {
        SCOPED_TRACE(testing::Message() << "minute " << s.minute << " fired " << s.fired);
        world().simulation.minute = s.minute;
        named.eventFlags = s.fired ? ScenarioEvent::fired : 0;
        EXPECT_EQ(Test({"25", 25, 61, 2, 0, 2.0f, 0, 0, 0, false}), s.holds);
        // The named event has choice 2, so asking for choice 1 fails even at the step where the
        // window is open.
        EXPECT_EQ(Test({"25 other choice", 25, 61, 1, 0, 2.0f, 0, 0, 0, false}), false);
    }
    // Seed 7: the window grows by 7 x 0.0001 x 100 = 0.07 days, about 100 minutes, once.
    ScenarioEvent& spread = AddCondition(78, 100, 25);
    spread.intParams[1] = 61;
    // -1 accepts any choice, so the 2 of the named event does not stand in the way.
    spread.intParams[2] = -1;
    spread.floatParams[0] = 2.0f;
    spread.floatParams[2] = 100.0f;
    ScenarioEventRun run{spread};
    run.subject = &R(1);
    run.subjectSlot = 1;
    // 2.07 days are 2980.8 minutes, so the window now opens at 3980.8. Minute 3900 would have been
    // inside the window without the spread, and 3981 is the first whole minute within the wider
    // one.
    world().simulation.minute = 3900;
    TestScenarioCondition(run);
    EXPECT_FALSE(spread.HasFired());
    // The spread is zeroed once it has been added to f0. Otherwise the second test would add
    // another 0.07 and the window would keep moving away.
    EXPECT_EQ(spread.floatParams[2], 0.0f);
    EXPECT_FLOAT_EQ(spread.floatParams[0], 2.07f);
    world().simulation.minute = 3981;
    TestScenarioCondition(run);
    EXPECT_TRUE(spread.HasFired());
    EXPECT_FLOAT_EQ(spread.floatParams[0], 2.07f);
}

// A kind the table lacks keeps its event repeating, minute after minute.
TEST_F(ScenarioConditionTest, AnUnknownKindKeepsRepeating) {
    ScenarioEvent& event = AddCondition(1, 100, 40);
    event.eventFlags = ScenarioEvent::repeat;
    RunMinutes(100, 110);
    EXPECT_FALSE(event.HasFired());
    // Eleven passes, at 100 to 110, each move the due minute on by one and end at 111.
    EXPECT_EQ(event.dueMinute, 111u);
    EXPECT_TRUE(event.eventFlags & ScenarioEvent::repeat);
}

}  // namespace
}  // namespace vt
