// The scenario event actions on regions, run one at a time over a small world without the
// schedule: a run is made by hand as the filters would leave it. The region services that carry
// commands are recorded instead of carried out; plain figures are read from the records.
#include <gtest/gtest.h>

#include "support/region_fixture.h"
#include "recording_command_services.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "sim/command_services.h"
#include "sim/scenario_event.h"
#include "sim/scenario_event_run.h"
#include "regions/diplomacy_offer.h"
#include "sim/simulation_services.h"
#include "sim/trade_items.h"
#include "sim/world_statistics.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

using test::RecordingCommandServices;

// Takes the place of the save service during a run: it keeps the name the world held at the moment
// of the call, writes no save and reports 0.
class RecordingSaves : public SimulationServices {
public:
    std::vector<std::string> names;
    std::int32_t SaveGame(bool) override {
        // The name is not an argument of the call but is read from the current world's buffer, so
        // a world must be current here. Copying it into a string keeps it when a later save reuses
        // the buffer.
        names.emplace_back(TheWorld().saveNameBuffer);
        return 0;
    }
};

// The offers sent, reduced to receiver, template, treaty entries and whether settled at once.
class RecordingOffers : public TradeItemServices {
public:
    std::vector<std::string> sent;
    void SendOffer(Region&, Region& receiver, DiplomacyOffer& offer, std::int32_t, std::int32_t templateId,
                   std::int32_t, bool executeNow) override {
        std::string text = "to " + std::to_string(receiver.slotIndex) + " template " + std::to_string(templateId);
        // The scan starts at entry 1 and leaves out zero entries. An offer to slot 2 with template
        // 400 and entry 5 holding 129 becomes "to 2 template 400 treaty 5:129", and " now" follows
        // if it is to be executed at once.
        for (int t = 1; t < kOfferTreatySlots; ++t)
            if (offer.offered.treaties[t]) text += " treaty " + std::to_string(t) + ":" + std::to_string(offer.offered.treaties[t]);
        sent.push_back(text + (executeNow ? " now" : ""));
    }
};

// Keeps the game event codes in the order they were posted, so one list can show the outcome of
// several runs.
class RecordingGameEnd : public WorldStatisticsServices {
public:
    std::vector<std::uint32_t> codes;
    void PostGameEvent(std::uint32_t code) override { codes.push_back(code); }
};

// Slots 1 (the subject), 2 (the object) and 3, computer regions with ids 100 + slot; slot 3 is the
// local region. Event 1 is the one that runs; event 2 is another event of the list.
class ScenarioActionsTest : public ::testing::Test {
public:
    // Builds the world anew for each test, so nothing a test changes in it reaches the next one.
    // The world is made current before it is reset and filled.
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 3; ++slot) {
            Region* r = PlaceRegion(*world_, slot);
            r->regionType = kRegionComputer;
            r->regionId = std::uint16_t(100 + slot);
            world_->activeRegions.Add(slot);
        }
        world_->simulation.regionCount = 3;
        world_->simulation.localSlot = 3;
        world_->localRegion = &R(3);
        // With 20 persons the last usable index is 19. The index tests rely on this: 20 must be
        // refused and 19 must work.
        world_->simulation.personCount = 20;
        // The map is 8 columns by 4 rows, so the hex at column x and row y is hexes[y * 8 + x]. A
        // fatal failure here keeps the test body from running.
        ASSERT_EQ(NewMapOfSize(*world_, 8, 4), 0);
        event_ = AddEvent(1);
        other_ = AddEvent(2);
    }
    // The world is destroyed while it is still the current one; the global pointer is cleared
    // afterwards so that it does not dangle.
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    ScenarioEvent* AddEvent(std::uint32_t id) {
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = id;
        // Minute 50 matches the minute Run gives. It is also not 0, which matters to treaty
        // offers: a test that wants the opening of the scenario sets dueMinute to 0 itself.
        event->dueMinute = 50;
        world_->scenarioEvents.InsertSortedFromTail(ScenarioEventNode::MakeFor(event));
        return event;
    }
    // Dereferences the slot's pointer without a check, so it is meant for slots 1 to 3, which
    // SetUp fills.
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }
    World& world() { return *world_; }

    // Runs event 1 as action `action` with subject slot 1 and object slot 2 (0: no object).
    bool Run(std::uint32_t action, int objectSlot = 2) {
        event_->action = action;
        // The repeat flag is set before every run, so a test can tell an action that clears it
        // from one that leaves it. The other flags stay as they were: a fired flag from an earlier
        // run remains until the test zeroes eventFlags.
        event_->eventFlags |= ScenarioEvent::repeat;
        ScenarioEventRun run{*event_};
        run.subject = &R(1);
        run.subjectSlot = 1;
        // Slot 0 stands for no object, so the pointer and the slot number are made empty together.
        run.object = objectSlot ? &R(objectSlot) : nullptr;
        run.objectSlot = std::uint8_t(objectSlot);
        run.minute = 50;
        // These are the default news parameters, the subject's slot and the object's. An action
        // may replace them, and tests compare params_ with these defaults to see whether it did.
        run.newsParams[0] = 1;
        run.newsParams[1] = objectSlot;
        ScopedGameFloatingPointMode fp;
        // The recorders are installed for the length of this call alone. Code a test runs outside
        // Run does not reach them.
        ScopedCommandServices commands(recorder_);
        ScopedNewsServices news(recorder_);
        ScopedSimulationServices saves(saves_);
        ScopedWorldStatisticsServices gameEnd(gameEnd_);
        ScopedTradeItemServices offers(offers_);
        // The result tells whether the action code was taken as a region action, not whether it
        // had an effect. An action that is taken but has nothing to do still returns true.
        const bool mine = RunRegionEventAction(run, end_);
        // The run is a local object, so its news template and parameters are copied out before it
        // goes. They replace those of the previous run, while the recorders keep adding to their
        // lists.
        news_ = run.newsTemplate;
        std::copy(std::begin(run.newsParams), std::end(run.newsParams), params_);
        return mine;
    }
    // Sets all four integers, so arguments left out become 0 and wipe what an earlier call set.
    // Without a new call the event keeps its old integers for the next run.
    void Params(std::int32_t p0, std::int32_t p1 = 0, std::int32_t p2 = 0, std::int32_t p3 = 0) {
        event_->intParams[0] = p0, event_->intParams[1] = p1, event_->intParams[2] = p2, event_->intParams[3] = p3;
    }
    // Works as Params does, for the four floats: those left out are set to 0.
    void Floats(float f0, float f1 = 0.0f, float f2 = 0.0f, float f3 = 0.0f) {
        event_->floatParams[0] = f0, event_->floatParams[1] = f1, event_->floatParams[2] = f2,
        event_->floatParams[3] = f3;
    }
    // The services called, without the news they posted.
    std::vector<std::string> ServiceCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : recorder_.calls)
            if (call.rfind("PostNews", 0) != 0) calls.push_back(call);
        return calls;
    }
    bool Fired() const { return event_->eventFlags & ScenarioEvent::fired; }
    bool Repeats() const { return event_->eventFlags & ScenarioEvent::repeat; }
    // The id is also the index into the world's table and is not checked. The returned reference
    // is to the record in the table, so flags set through it are what the action sees.
    NewsTemplate& AddTemplate(std::uint32_t id) {
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = std::uint16_t(id);
        world_->newsTemplates[id] = t;
        return *t;
    }
    Unit& AddUnit(std::uint8_t owner, std::uint8_t points) {
        Unit* unit = NewRecord<Unit>();
        // The owner goes in the top byte and a running number in the low bits, counted over the
        // units of every owner before this one is added. The first unit, owned by slot 1, gets
        // 0x1800001; a second one of slot 1 gets 0x1800002.
        unit->unitId = std::uint32_t(owner) << 24 | 0x800000 | std::uint32_t(world_->units.Count() + 1);
        unit->ownerSlot = owner;
        unit->classId = 1;
        unit->pointValue = points;
        world_->units.PushBack(unit);
        return *unit;
    }

    std::unique_ptr<World> world_;
    ScenarioEvent* event_ = nullptr;
    ScenarioEvent* other_ = nullptr;
    // The recorders are never emptied within a test, so an expected list covers every run the test
    // has made so far.
    RecordingCommandServices recorder_;
    RecordingSaves saves_;
    RecordingGameEnd gameEnd_;
    RecordingOffers offers_;
    ScenarioActionEnd end_ = ScenarioActionEnd::kCommonEnd;
    // The news template the last run left, 0 when it left none.
    std::int32_t news_ = 0;
    std::int32_t params_[4] = {};
};

// ---- The cases each action is known by ----

struct ActionCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    std::uint32_t action;
    // Given to the event as its value. Where the row expects news, it is also the template number
    // the run must leave.
    std::int32_t value;
    // May be null when the row needs nothing beyond the world of SetUp. It runs after the event's
    // value is set and before the action.
    std::function<void(ScenarioActionsTest&)> setUp;
    std::function<void(ScenarioActionsTest&)> check;
    // Firing and news are separate outcomes: a row may expect either without the other.
    bool fired;
    bool news;
};

// Joins the world fixture to the table rows. The callbacks of a row receive the fixture itself,
// which is why its members are public.
class ActionCases : public ScenarioActionsTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionCases, TakesEffectAsItsRowSays) {
    const ActionCase& c = GetParam();
    event_->value = c.value;
    if (c.setUp) c.setUp(*this);
    ASSERT_TRUE(Run(c.action));
    EXPECT_EQ(end_, ScenarioActionEnd::kCommonEnd);
    EXPECT_EQ(Fired(), c.fired);
    // A row without news must leave template 0, even though its event carries a nonzero value, as
    // the DEFCON rows do.
    EXPECT_EQ(news_, c.news ? c.value : 0);
    if (c.check) c.check(*this);
}

using T = ScenarioActionsTest;

// Enters the war on both sides, in the confirmed state alone. Pending state, causes and relations
// stay untouched, so a test can see whether the action changes them.
void AtWar(Region& a, Region& b) {
    a.confirmedState.atWarSet.Add(b.slotIndex);
    b.confirmedState.atWarSet.Add(a.slotIndex);
}

const ActionCase kActionCases[] = {
    {"WarBetweenRegionsAlreadyAtWarChangesNothing", 2, 500,
     [](T& t) {
         auto& c = t;
         AtWar(c.R(1), c.R(2));
         c.Params(1);
         c.Floats(0.3f);
     },
     [](T& t) {
         auto& c = t;
         // The event brings a cause and a grievance of 0.3, yet with the war already standing
         // neither is stored and no service is called.
         EXPECT_TRUE(c.recorder_.calls.empty());
         EXPECT_FALSE(c.R(1).attackedBy.Has(2));
         EXPECT_EQ(c.R(1).grievance[2], 0.0f);
     },
     false, false},
    {"WarIsDeclaredPendingThenConfirmedWithItsCauses", 2, 500,
     [](T& t) {
         auto& c = t;
         // 0x5 has bits 0 and 2 set and bit 1 clear. The check finds two of the three cause sets
         // filled and invadedBy empty.
         c.Params(0x5);
         c.Floats(0.25f);
     },
     [](T& t) {
         auto& c = t;
         // The order matters: the pending pass comes first and the confirmed one second, with the
         // same arguments.
         EXPECT_EQ(c.recorder_.calls, (std::vector<std::string>{"DeclareWar pending region 1 2 1 0",
                                                                "DeclareWar confirmed region 1 2 1 0"}));
         Region& s = c.R(1);
         EXPECT_TRUE(s.attackedBy.Has(2));
         EXPECT_FALSE(s.invadedBy.Has(2));
         EXPECT_TRUE(s.unprovokedWarBy.Has(2));
         EXPECT_EQ(s.grievance[2], 0.25f);
         // The bit is masked out because the word may hold other flags, which this row leaves
         // open.
         EXPECT_EQ(s.aiFlags & 0x10, 0x10u);
         EXPECT_EQ(s.warTarget, 2);
     },
     true, true},
    {"DefconAtWarWithAnActiveRegionIsAtLeastTwo", 13, 1,
     [](T& t) { AtWar(t.R(1), t.R(2)); },
     [](T& t) {
         Region& s = t.R(1);
         // The value asked for is 1 and war raises it to 2. The war stands in the confirmed state
         // alone, but the result goes to both states.
         EXPECT_EQ(s.confirmedState.defcon, 2);
         EXPECT_EQ(s.pendingState.defcon, 2);
     },
     true, false},
    {"DefconAtPeaceIsAtMostThree", 13, 5, nullptr,
     [](T& t) {
         Region& s = t.R(1);
         EXPECT_EQ(s.confirmedState.defcon, 3);
         EXPECT_EQ(s.pendingState.defcon, 3);
     },
     true, false},
    // Beyond what the row says, a DEFCON the scenario gives outside 0..4 is brought into range.
    {"DefconBeyondItsScaleIsKeptWithinIt", 13, 9,
     [](T& t) { AtWar(t.R(1), t.R(2)); },
     [](T& t) {
         // War sets a lower bound here, not an upper one: 9 comes down to 4, the top of the scale,
         // and not to the 3 that holds at peace.
         EXPECT_EQ(t.R(1).confirmedState.defcon, 4);
         EXPECT_EQ(t.R(1).pendingState.defcon, 4);
     },
     true, false},
    {"NegativeDefconAtPeaceIsKeptWithinItsScale", 13, -3, nullptr,
     [](T& t) {
         EXPECT_EQ(t.R(1).confirmedState.defcon, 0);
         EXPECT_EQ(t.R(1).pendingState.defcon, 0);
     },
     true, false},
    // Action 18 breaks a region from its master: the whole change waits for a master, the news
    // and the firing do not.
    {"BreakingFromAMasterChangesTheGovernmentAndNamesTheMaster", 18, 800,
     [](T& t) {
         // The master is given by region id, not by slot: 103 is the region in slot 3. That is why
         // the news parameter checked below is 3.
         t.R(1).parentregion = 103;
         t.Params(7, 2);
     },
     [](T& t) {
         EXPECT_EQ(t.ServiceCalls(), (std::vector<std::string>{"ChangeGovernment region 1 2 7 1 0 1 1 1"}));
         EXPECT_EQ(t.params_[1], 3);
     },
     true, true},
    {"WithoutAMasterNothingChangesButTheNewsGoesOut", 18, 800, [](T& t) { t.Params(7, 2); },
     [](T& t) {
         EXPECT_TRUE(t.ServiceCalls().empty());
         EXPECT_EQ(t.params_[1], 2);  // the object's slot, as by default
     },
     true, true},
    {"RelationIsLoweredByItsFloat", 14, 600,
     [](T& t) {
         auto& c = t;
         c.R(1).relation[2] = 0.5f;
         c.R(2).relation[1] = 0.5f;
         c.Floats(-0.2f);
     },
     [](T& t) {
         auto& c = t;
         // 0.5 plus -0.2 is a rounded sum, so it is compared with a tolerance. The next row stores
         // -0.2 as it is and can be compared exactly.
         EXPECT_FLOAT_EQ(c.R(1).relation[2], 0.3f);
         EXPECT_EQ(c.R(2).relation[1], 0.5f);  // p3 0: one way only
     },
     true, true},
    {"RelationIsSetToItsFloatBothWays", 14, 600,
     [](T& t) {
         auto& c = t;
         c.R(1).relation[2] = 0.5f;
         // The first integer, 1, makes the action set the relation instead of adding to it, and
         // the last one, 1, applies it to the object's side too.
         c.Params(1, 0, 0, 1);
         c.Floats(-0.2f);
     },
     [](T& t) {
         auto& c = t;
         EXPECT_EQ(c.R(1).relation[2], -0.2f);
         EXPECT_EQ(c.R(2).relation[1], -0.2f);
     },
     true, true},
    {"NewsWithAResponseThatFiresWaitsForThePlayer", 59, 700,
     [](T& t) {
         auto& c = t;
         // A response of kind 59, the code of this very action, holds the firing back: the news
         // goes out, but the event is not marked as fired. The kind sits in entry 2, so looking at
         // the first entry would not be enough.
         c.AddTemplate(700).actionKinds[2] = 59;
     },
     [](T& t) { EXPECT_FALSE(t.event_->eventFlags & ScenarioEvent::repeat); }, false,
     true},
    {"NewsWithOtherResponsesFiresAtOnce", 59, 700,
     [](T& t) { t.AddTemplate(700).actionKinds[0] = 1; },
     [](T& t) { EXPECT_FALSE(t.event_->eventFlags & ScenarioEvent::repeat); }, true,
     true},
    {"AnotherEventIsRearmed", 60, 0,
     [](T& t) {
         auto& c = t;
         c.other_->eventFlags = ScenarioEvent::fired | ScenarioEvent::hasStarted;
         // The first integer names the event by its id and the third gives the repeat count.
         c.Params(2, 0, 3);
     },
     [](T& t) {
         auto& c = t;
         // Comparing the whole word shows three things at once: fired is cleared, repeat is set,
         // and hasStarted survives.
         EXPECT_EQ(c.other_->eventFlags, ScenarioEvent::hasStarted | ScenarioEvent::repeat);
         EXPECT_EQ(c.other_->repeatCount, 3u);
     },
     true, false},
    {"RearmingAnEventThatIsNotThereDoesNotFire", 60, 0, [](T& t) { t.Params(9, 1, 3); },
     nullptr, false, false},
    {"PointsAllZeroResetTheSubject", 62, 800, [](T& t) { t.R(1).pointTotal = 77; },
     [](T& t) { EXPECT_EQ(t.R(1).pointTotal, 0u); }, true, true},
};

INSTANTIATE_TEST_SUITE_P(Actions, ActionCases, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenarioActionsTest, NewsAloneTakesItsParametersFromIntegersThenFloats) {
    event_->value = 900;
    Params(0, 7, 0, 0);
    Floats(1.5f, 9.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Run(1));
    EXPECT_TRUE(Fired());
    EXPECT_EQ(news_, 900);
    const float f0 = 1.5f;
    std::int32_t bits = 0;
    std::memcpy(&bits, &f0, sizeof bits);
    // The float reaches the news as its raw bits and not as a rounded number: 1.5 arrives as
    // 0x3FC00000. It is used because the integer in the same place is 0.
    EXPECT_EQ(params_[0], bits);
    EXPECT_EQ(params_[1], 7);  // the integer wins over the float
    EXPECT_EQ(params_[2], 0);  // the default
}

TEST_F(ScenarioActionsTest, NewsOutsideTheTemplateRangeReturnsAtOnceKeepingRepeat) {
    for (std::uint32_t action : {1u, 59u}) {
        // One value below the range, one above it and the 0 between them and the valid numbers.
        // Each must be refused by both news actions.
        for (std::int32_t value : {0, 4000, -3}) {
            event_->value = value;
            // The flags are cleared so that a mark from the previous pair cannot count for this
            // one. Run then sets repeat again, and the check is that the early return leaves it
            // set.
            event_->eventFlags = 0;
            ASSERT_TRUE(Run(action));
            EXPECT_EQ(end_, ScenarioActionEnd::kReturnAtOnce) << action << " " << value;
            EXPECT_TRUE(Repeats());
            EXPECT_FALSE(Fired());
            EXPECT_EQ(news_, 0);
        }
    }
}

TEST_F(ScenarioActionsTest, CodesOfOtherActionsAreNotTaken) {
    // The false result is what tells the caller that the code belongs to someone else; the event
    // must come back unfired.
    for (std::uint32_t action : {0u, 9u, 23u, 45u, 50u, 64u, 76u}) {
        EXPECT_FALSE(Run(action)) << action;
        EXPECT_FALSE(Fired());
    }
}

TEST_F(ScenarioActionsTest, ActionsNeedingAnObjectDoNothingWithoutOne) {
    for (std::uint32_t action : {2u, 3u, 4u, 5u, 14u, 17u, 49u, 57u}) {
        event_->value = 500;
        // The actions are still taken as region actions, hence the true result, but they end
        // before firing or naming any news.
        ASSERT_TRUE(Run(action, 0)) << action;
        EXPECT_FALSE(Fired()) << action;
        EXPECT_EQ(news_, 0);
    }
    // The recorder has gathered the calls of all the runs above, so one check at the end covers
    // every action in the list.
    EXPECT_TRUE(recorder_.calls.empty());
}

// ---- Indexes that come from the scenario ----

struct IndexCase {
    const char* name;
    std::uint32_t action;
    // For action 16 this is the index under test. The other rows carry a usable news number, so
    // news staying 0 shows that the index was refused.
    std::int32_t value;
    std::int32_t p[4];
};

class IndexCases : public ScenarioActionsTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexCases, OutsideItsTableEndsWithoutNewsAndChangesNothing) {
    const IndexCase& c = GetParam();
    event_->value = c.value;
    Params(c.p[0], c.p[1], c.p[2], c.p[3]);
    // A nonzero float, and a head of state other than 0 below, make a mistaken write or reset show
    // up in the comparison.
    Floats(5.0f);
    R(1).headOfState = 4;
    // The bytes of the whole region are copied after the setup and before the run. Any write
    // inside the record is then noticed, whichever field it hits, but not one to memory the region
    // merely points to.
    const std::vector<std::uint8_t> before(reinterpret_cast<std::uint8_t*>(&R(1)),
                                           reinterpret_cast<std::uint8_t*>(&R(1)) + sizeof(Region));
    ASSERT_TRUE(Run(c.action));
    EXPECT_EQ(end_, ScenarioActionEnd::kCommonEnd);
    EXPECT_FALSE(Fired());
    EXPECT_EQ(news_, 0);
    EXPECT_EQ(std::memcmp(before.data(), &R(1), sizeof(Region)), 0);
}

// Several rows sit one step past the edge: product 11, seat 6, person 20, policy bit 32. The
// smallest 32-bit integer is there because its sign cannot be turned without overflow; it is
// written as a difference since its magnitude does not fit an int.
const IndexCase kIndexCases[] = {
    {"ProductAboveTen", 16, 11, {}},
    {"NegativeProduct", 16, -1, {}},
    {"SeatSix", 37, 500, {6, 1, 3, 0}},
    {"NegativeSeat", 37, 500, {-1, 1, 3, 0}},
    {"PersonBeyondThePeople", 20, 500, {20, 0, 0, 0}},
    {"PersonBeyondAnyTable", 32, 500, {70000, 0, 0, 0}},
    {"NegativePerson", 20, 500, {-2, 0, 0, 0}},
    {"PolicyBitThirtyTwo", 67, 500, {0, 32, 0, 0}},
    {"PolicyBitBelowMinusThirtyOne", 67, 500, {0, -2147483647 - 1, 0, 0}},
    {"MissingAlternativeName", 27, 500, {1, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Indexes, IndexCases, ::testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenarioActionsTest, IndexesAtTheEdgesOfTheirTablesTakeEffect) {
    // The cases of this test are the last valid ones: product 10, seat 5, person 19 and policy bit
    // 31.
    event_->value = 10;
    Floats(2.5f);
    ASSERT_TRUE(Run(16));
    EXPECT_EQ(R(1).productRecords[10].stock, 2.5f);
    EXPECT_TRUE(Fired());

    event_->value = 500;
    R(1).pendingState.cabinetSeats[5].postRequests = 0xFF;  // the pending seat follows the confirmed one
    Params(5, 33, 1);  // bit 33 mod 32 = 1
    ASSERT_TRUE(Run(37));
    // Bit 1 gives 0x2. The pending seat held 0xFF and now matches, so it was overwritten with the
    // confirmed value and not merely given one more bit.
    EXPECT_EQ(R(1).confirmedState.cabinetSeats[5].postRequests, 0x2u);
    EXPECT_EQ(R(1).pendingState.cabinetSeats[5].postRequests, 0x2u);

    Params(19);
    Floats(0.0f);
    ASSERT_TRUE(Run(20));
    EXPECT_EQ(R(1).headOfState, 19);
    EXPECT_EQ(params_[2], 19);
    for (std::uint32_t word : world().persons[19].regionSet.words) EXPECT_EQ(word, ~0u);

    // A negative number clears the bit of its magnitude: -31 takes bit 31 out of 0x80000001 and
    // leaves 1, in both states.
    Params(0, -31);
    R(1).confirmedState.policyFlags = R(1).pendingState.policyFlags = 0x80000001u;
    ASSERT_TRUE(Run(67));
    EXPECT_EQ(R(1).confirmedState.policyFlags, 1u);
    EXPECT_EQ(R(1).pendingState.policyFlags, 1u);
}

TEST_F(ScenarioActionsTest, TreatyOffersGoOutOnlyWhereTheTreatyWouldChange) {
    R(1).confirmedState.treatySets[5].Add(2);
    event_->value = 5;  // already held: nothing
    ASSERT_TRUE(Run(6));
    EXPECT_FALSE(Fired());
    event_->value = -5;  // cancel it
    ASSERT_TRUE(Run(6));
    EXPECT_TRUE(Fired());
    EXPECT_EQ(news_, 0);
    event_->value = 130;  // no such type
    // The cancellation above left the event fired, so the flag must be cleared before the next run
    // can show that it does not fire.
    event_->eventFlags = 0;
    ASSERT_TRUE(Run(6));
    EXPECT_FALSE(Fired());

    event_->value = 600;
    event_->eventFlags = 0;
    event_->dueMinute = 0;  // the scenario's opening: settled at once
    // Action 7 takes the treaty from the second integer and leaves the event's value for the news,
    // whereas action 6 reads the treaty from the value and has no news.
    Params(0, 7);
    ASSERT_TRUE(Run(7));
    EXPECT_TRUE(Fired());
    EXPECT_EQ(news_, 600);
    // Four runs give two offers. The cancellation of treaty 5 travels as 129 and the new treaty 7
    // as 1; only the second was due at minute 0, so only it ends in "now".
    EXPECT_EQ(offers_.sent, (std::vector<std::string>{"to 2 template 400 treaty 5:129", "to 2 template 400 treaty 7:1 now"}));
}

TEST_F(ScenarioActionsTest, CapitalMovesToAHexOfTheSubjectCountingNegativeColumnsFromTheRight) {
    world().hexes[2 * 8 + 7].ownerSlot = 1;
    world().hexes[1 * 8 + 3].ownerSlot = 2;
    // Column -1 on a map 8 wide is column 7, which with row 2 is the subject's hex. The others are
    // a hex of region 2, one given to nobody, and a row beyond the 4 the map has.
    const std::int32_t places[][2] = {{-1, 2}, {3, 1}, {0, 0}, {2, 9}};  // the first alone is the subject's
    for (auto [x, y] : places) {
        Params(x, y);
        ASSERT_TRUE(Run(29));
    }
    // The place is packed with the row in the upper 16 bits and the column in the lower: row 2,
    // column 7 is 0x20007. The three refused places add no call.
    EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"MoveCapital pending region 1 0x20007 1",
                                                         "MoveCapital confirmed region 1 0x20007 1"}));
}

// ---- Other events ----

TEST_F(ScenarioActionsTest, ChoiceSettlesTheLocalMailOfTheEventsItNames) {
    AddTemplate(710).flags = NewsTemplate::emailFlag;
    AddTemplate(711).flags = NewsTemplate::objectiveFlag | NewsTemplate::newsFlag;
    // Puts an item straight into the news of slot 3, the local region, where the action looks for
    // mail of the named events.
    auto mail = [&](std::uint32_t templateId, std::uint32_t eventId) {
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->templateId = templateId;
        item->eventId = eventId;
        world().regionNews[3].PushBack(item);
        return item;
    };
    NewsItem* plain = mail(710, 2);
    mail(711, 2);
    NewsItem* ofAnother = mail(710, 1);
    event_->value = 500;
    // The second integer is the choice; the first, third and fourth are event ids, 0 meaning none.
    // A missing event does not stop the others from being handled.
    Params(2, 4, 77, 0);  // events 2 and 77 (missing) get choice 4
    ASSERT_TRUE(Run(61));
    EXPECT_EQ(other_->choice, 4);
    EXPECT_TRUE(plain->newsFlags & NewsItem::removedFlag);
    // This item has the same template as the removed one but belongs to event 1, so it is the
    // event id that decides.
    EXPECT_FALSE(ofAnother->newsFlags & NewsItem::removedFlag);
    // The news flag is taken off the template itself, while the objective flag stays.
    EXPECT_EQ(world().newsTemplates[711]->flags, NewsTemplate::objectiveFlag);
    EXPECT_TRUE(Fired());
    EXPECT_EQ(news_, 500);

    event_->eventFlags = 0;
    Params(77, 4, 78, 79);
    ASSERT_TRUE(Run(61));
    EXPECT_FALSE(Fired());  // no named event exists
    // Unlike the firing, the news does not depend on finding one of the events.
    EXPECT_EQ(news_, 500);
}

TEST_F(ScenarioActionsTest, StanceBitReachesTheConfirmedWordAlone) {
    R(1).pendingState.stateFlags = kStateBondIssueRequest;  // this machine's own request
    Params(-1, 2, 1);
    ASSERT_TRUE(Run(55));
    EXPECT_EQ(R(1).playeraistance, 2);
    // The exact comparison shows that the request waiting in the pending word was not carried over
    // into the confirmed one.
    EXPECT_EQ(R(1).confirmedState.stateFlags, 0x4000u);
    // The pending word gains the new bit and keeps the local request; a plain copy of the
    // confirmed word would have lost it.
    EXPECT_EQ(R(1).pendingState.stateFlags, 0x4000u | kStateBondIssueRequest);
    for (const RegionState* s : {&R(1).pendingState, &R(1).confirmedState})
        EXPECT_EQ(std::vector<int>(s->aiLevels, s->aiLevels + 4), (std::vector<int>{70, 70, 70, 0}));
}

// ---- Points of every region and unit ----

TEST_F(ScenarioActionsTest, UnitPointsCountOnlyUnitsEveryMachineHolds) {
    R(2).parentregion = 101;  // region 2 is a colony of region 1
    AddUnit(2, 5);
    AddUnit(3, 7);
    AddUnit(3, 40).localMarks |= kUnitPostedHere;  // made by this machine's pending pass alone
    AddUnit(3, 50).unitFlags |= kUnitDestroyed;
    AddUnit(3, 60).unitFlags |= kUnitUnregistered;
    // Every total starts at 10, so the results show that old points are dropped before the units
    // are counted.
    R(1).pointTotal = 10;
    R(2).pointTotal = 10;
    R(3).pointTotal = 10;
    Params(0, 0, 3);
    ASSERT_TRUE(Run(62));
    EXPECT_EQ(R(1).pointTotal, 5u);  // reset, then its colony's unit
    // The unit of region 2 is credited to its master alone: region 1 ends with 5 and the colony
    // with 0.
    EXPECT_EQ(R(2).pointTotal, 0u);
    // Of the four units of region 3 only the one worth 7 counts; those worth 40, 50 and 60 carry
    // marks that exclude them.
    EXPECT_EQ(R(3).pointTotal, 7u);
}

TEST_F(ScenarioActionsTest, PointsOfEveryRegionSkipDefunctOnesAndKeepTotalsWithFour) {
    R(2).regionType = kRegionDefunct;
    for (int slot = 1; slot <= 3; ++slot) R(slot).pointTotal = 10;
    Params(0, 2, 1);
    ASSERT_TRUE(Run(62));
    // The total goes from 10 to 2, not to 12: the points replace the old total. The defunct region
    // is passed over and keeps its 10.
    EXPECT_EQ(R(1).pointTotal, 2u);
    EXPECT_EQ(R(2).pointTotal, 10u);
    EXPECT_EQ(R(3).pointTotal, 2u);

    // With 4 as the third integer the totals are not reset first, so adding 0 leaves region 3 at
    // the 2 of the previous run.
    Params(0, 0, 4);
    ASSERT_TRUE(Run(62));
    EXPECT_EQ(R(2).pointTotal, 10u);
    EXPECT_EQ(R(3).pointTotal, 2u);
}

// ---- The game itself ----

TEST_F(ScenarioActionsTest, SaveNameIsAPlainFileNameWithOneValuePerConversion) {
    // The name holds both kinds of path separator and two printf conversions, to show that it is
    // treated as text and never as a format.
    std::strcpy(world().simulation.scenarioName, "..\\Isles/%s%n");
    Params(-1);
    event_->value = 500;
    ASSERT_TRUE(Run(66));
    ASSERT_EQ(saves_.names.size(), 1u);
    // Each separator becomes an underscore while the dots and percent signs stay. The integer -1
    // is printed as unsigned, giving 4294967295.
    EXPECT_EQ(saves_.names[0], "SAVEGAME-.._Isles_%s%n-4294967295");
    EXPECT_EQ(saves_.names[0].find_first_of("/\\"), std::string::npos);
    EXPECT_TRUE(Fired());
    EXPECT_EQ(news_, 500);
}

TEST_F(ScenarioActionsTest, VictoryTellsTheLocalPlayerWhetherItWon) {
    Params(11);
    ASSERT_TRUE(Run(46));
    EXPECT_EQ(world().simulation.victoryCode, 11);
    EXPECT_EQ(world().simulation.winnerSlot, 1);
    // Winners are kept as one bit per slot: slot 1 is 0x2 and slot 3 is 0x8.
    EXPECT_EQ(world().simulation.winnerSet[0], 0x2u);
    world().simulation.winnerSet[0] |= 0x8u;  // the local region (slot 3) among the winners
    ASSERT_TRUE(Run(46));
    // The first run, without the local region among the winners, posts 98. The second finds the
    // bit added in between and posts 99, so a victory keeps the winners already in the set.
    EXPECT_EQ(gameEnd_.codes, (std::vector<std::uint32_t>{98, 99}));
    EXPECT_EQ(news_, 0);  // a victory has no news of its own
}

// ---- Services called in both passes ----

TEST_F(ScenarioActionsTest, SurrenderAndMobilisationRunPendingThenConfirmed) {
    R(1).regionFlags |= kRegionDissolved;
    Params(1, 0, 1, 0);
    ASSERT_TRUE(Run(8));
    EXPECT_EQ(R(1).regionFlags & kRegionDissolved, 0u);
    Params(3);
    // Mobilisation is run with no object, which it does not need. The level is checked in both
    // states because the recorded calls do not show it.
    ASSERT_TRUE(Run(38, 0));
    EXPECT_EQ(R(1).pendingState.mobilisationLevel, 3);
    EXPECT_EQ(R(1).confirmedState.mobilisationLevel, 3);
    // The whole list is compared, so each action must finish its pending pass before the confirmed
    // one, and neither may post news.
    EXPECT_EQ(recorder_.calls,
              (std::vector<std::string>{"SurrenderTo pending region 1 2 1 0 1 0",
                                        "SurrenderTo confirmed region 1 2 1 0 1 0",
                                        "MobilizeForWar pending region 1 0", "MobilizeForWar confirmed region 1 0"}));
}

TEST_F(ScenarioActionsTest, ColonyByEventEndsTheWarAndHandsTheRegionOver) {
    AtWar(R(1), R(2));
    // With 2 as the first integer, action 8 makes the subject a colony instead of calling
    // SurrenderTo.
    Params(2);
    ASSERT_TRUE(Run(8));
    EXPECT_FALSE(R(1).confirmedState.atWarSet.Has(2));
    EXPECT_FALSE(R(2).confirmedState.atWarSet.Has(1));
    // The order is part of the check: the claimed hexes are handed over, then the region becomes a
    // colony, then its own colonies are reassigned.
    EXPECT_EQ(ServiceCalls(), (std::vector<std::string>{"HandOverClaimedHexes region 1 2 1",
                                                         "MakeColony region 2 1", "ReassignColonies region 1 0"}));
}

TEST_F(ScenarioActionsTest, WarWithoutDeclarationReachesTheColoniesUnderTheirRule) {
    // Under this rule flag the subject's colony is drawn into the war as well, which the pairs
    // with slot 3 below test.
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::colonypartreat;
    R(3).parentregion = 101;  // a colony of the subject
    R(1).confirmedState.peaceSet.Add(2);
    R(1).relation[2] = 0.4f;
    R(1).pendingChangeCount = 1;  // a command of the player's is under way
    ASSERT_TRUE(Run(17));
    EXPECT_EQ(R(1).pendingChangeCount, 1);  // and keeps its count: no command stands behind this war
    // The war must stand on both sides of each pair, for the subject and for its colony, since
    // each region keeps its own set.
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 2}, std::pair{2, 3}})
        EXPECT_TRUE(R(a).confirmedState.atWarSet.Has(b)) << a << " " << b;
    EXPECT_FALSE(R(1).confirmedState.peaceSet.Has(2));
    EXPECT_TRUE(R(1).pendingState.atWarSet.Has(2));  // the pending copy shows the war
    EXPECT_EQ(R(1).confirmedState.defcon, 2);
    EXPECT_EQ(R(1).relation[2], -0.5f);
    EXPECT_TRUE(Fired());
}

TEST_F(ScenarioActionsTest, WarFootingActivatesReservesAndNamesTheEnemyEverywhere) {
    // The units are numbered in this order, so the first two get the ids 0x1800001 and 0x1800002
    // seen in the calls. The subject's facility queue and the reserve of region 2 must stay as
    // they are.
    const std::pair<int, int> queued[] = {{1, 0}, {1, 3}, {1, kFacilityQueue}, {2, 0}};  // slot, queue
    for (auto [slot, queue] : queued)
        world().QueueUnit(UnitQueueSet::kReserve, slot, queue, AddUnit(std::uint8_t(slot), 0));
    Params(1);
    ASSERT_TRUE(Run(39));
    // Each unit goes through both passes before the next unit is begun.
    EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"ActivateFromReserve pending 0x1800001",
                                                         "ActivateFromReserve confirmed 0x1800001",
                                                         "ActivateFromReserve pending 0x1800002",
                                                         "ActivateFromReserve confirmed 0x1800002"}));
    for (const RegionState* s : {&R(1).pendingState, &R(1).confirmedState}) {
        // 0x18 is bits 3 and 4 of seat 5, and 0x2 below is bit 1 of seat 0. Both states must show
        // them.
        EXPECT_EQ(s->cabinetSeats[5].postRequests, 0x18u);
        EXPECT_EQ(s->cabinetSeats[0].postRequests, 0x2u);
        EXPECT_EQ(s->forcesplan, 2);
    }
    // The enemy is set for every region of the world, the object included, so region 2 ends up
    // naming itself.
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(R(slot).chosenEnemy, 2);
}

}  // namespace
}  // namespace vt
