// The government change on small hand-made worlds: the cases where nothing happens, world opinion,
// revolutions and their treaties, leaving a master, the head of state, news and the next term.
// Diplomacy and hex capture are stand-ins that act on the records, so that the tests check what
// the treaty sets and hexes hold afterwards.
#include <gtest/gtest.h>

#include "support/area_news.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "sim/region_lifecycle.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

// Runs a region's ChangeGovernment on region 1 of a five-region world and checks the records and
// call log it leaves. The fixture builds the world, installs one LifecycleDouble as both the
// lifecycle and the news services, and forwards requests through Change. The double writes treaty
// edits and hex captures into the same records the tests read, so expectations cover both the
// calls and the state afterwards. World opinion is kept apart as numbers, because its amounts and
// weights are compared one by one. Loops reuse one world, so they set back what an earlier change
// altered.
struct Opinion {
    float amount;
    float weights[6];
};

// Records every call as text; treaties and captures are carried out on the records.
class LifecycleDouble : public RegionLifecycleServices, public AreaNews {
public:
    std::vector<std::string> calls;
    std::vector<Opinion> opinions;

    // The weights arrive as a reference to the caller's array and are copied, because the tests
    // read them after the call has returned. The log entry carries no numbers; those are in
    // opinions.
    void SpreadWorldOpinion(Region&, float amount, const float (&weights)[6]) override {
        Opinion o{amount, {}};
        for (int i = 0; i < 6; ++i) o.weights[i] = weights[i];
        opinions.push_back(o);
        Note("SpreadWorldOpinion");
    }
    // Removes other from r's confirmed sets alone, for all treaty types. The other region's sets
    // stay as they are, so cancelling on both sides takes a second call with the roles swapped,
    // which the revolution test looks for.
    void CancelAllTreatiesWith(Region& r, std::uint8_t other, std::uint32_t news) override {
        for (SlotSet& set : r.confirmedState.treatySets) set.Remove(other);
        Note("Cancel " + std::to_string(r.slotIndex) + " " + std::to_string(other) + " " + std::to_string(news));
    }
    void CancelTradeItemsWith(Region& r, std::uint8_t other) override {
        Note("CancelTrade " + std::to_string(r.slotIndex) + " " + std::to_string(other));
    }
    // The confirmed flag picks the state to edit and on decides between adding and removing, but
    // neither is written to the log. A test that cares about them has to read the treaty sets.
    void SetTreaty(Region& r, bool confirmed, std::uint32_t type, bool on, std::uint8_t other) override {
        (confirmed ? r.confirmedState : r.pendingState).treatySets[type].Set(other, on);
        Note("SetTreaty " + std::to_string(r.slotIndex) + " " + std::to_string(type) + " " + std::to_string(other));
    }
    // Picks nobody, so headOfState keeps its old value. That lets a test tell a region left to
    // choose from one that was given a leader.
    void ChooseLeaders(Region& r) override { Note("ChooseLeaders " + std::to_string(r.slotIndex)); }
    void PostedToAll(Region& subject, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) override {
        Note("NewsToAll " + std::to_string(subject.slotIndex) + " " + std::to_string(a) + " " + std::to_string(b) +
             " " + std::to_string(c) + " " + std::to_string(d) + " " + std::to_string(p1) + " " +
             std::to_string(p2) + " " + std::to_string(p3) + " " + std::to_string(p4));
    }
    void Posted(Region& r, std::uint8_t, std::uint32_t id, std::uint32_t, std::uint32_t, std::uint32_t,
                std::uint32_t) override {
        Note("News " + std::to_string(r.slotIndex) + " " + std::to_string(id));
    }
    void CaptureHex(Hex& hex, std::uint8_t newOwner) override {
        hex.ownerSlot = newOwner;
        Note("Capture " + std::to_string(newOwner));
    }

    // Matches the start of an entry, so a short prefix covers a family: "Cancel" also finds
    // "CancelTrade 1 2". The news number must be spelled out to tell "Cancel 1 2 0" from "Cancel 1
    // 2 246".
    bool Called(const std::string& prefix) const {
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) return true;
        return false;
    }

private:
    void Note(const std::string& call) { calls.push_back(call); }
};

std::uint32_t DayOf(int year, int month, int day) {
    GameDate date{};
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    date.ComputeDayNumber();
    return date.dayNumber;
}

// Five slots in play; slot 1 is the region whose government changes. Region ids are 100 + slot.
class GovernmentChangeTest : public ::testing::Test {
protected:
    static constexpr int kRegions = 5;

    // The world is made current before it is reset and filled. Type 2 is the common starting
    // government: asking for 4 is then a real change, while asking for 2 again is not. Leader 7
    // and the 2030 term end are non-zero, so a lost value shows.
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= kRegions; ++slot) {
            Region* r = PlaceRegion(*world_, slot);
            r->regionType = kRegionComputer;
            r->regionId = std::uint16_t(100 + slot);
            r->govtype = 2;
        }
        world_->simulation.regionCount = kRegions;
        self().headOfState = 7;
        self().termEndDate = DayOf(2030, 3, 15);
        ASSERT_EQ(NewMapOfSize(*world_, 4, 2), 0);
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    World& world() { return *world_; }
    Region& at(int slot) { return *world_->regionsBySlot[slot]; }
    Region& self() { return at(1); }
    SlotSet& treaties(int slot, int type) { return at(slot).confirmedState.treatySets[type]; }

    // newType, leader, opinion, revolution, silent, breakFromMaster, takeHexes
    void Change(std::uint8_t type, std::uint16_t leader, bool opinion, bool revolution, bool silent, bool leave,
                bool takeHexes) {
        self().ChangeGovernment(type, leader, opinion, revolution, silent, leave, takeHexes);
    }

    // The exact float comparisons below rely on the game's floating point mode, so it is held for
    // the fixture's whole life. services_ must be declared before the two scopes, which refer to
    // it and are destroyed first.
    ScopedGameFloatingPointMode fpMode_;
    LifecycleDouble services_;
    ScopedRegionLifecycleServices scope_{services_};
    ScopedNewsServices scope_News{services_};

private:
    std::unique_ptr<World> world_;
};

// ---- Nothing to change ----

TEST_F(GovernmentChangeTest, AnUnchangedGovernmentDoesNothingAtAll) {
    struct Case {
        const char* what;
        std::uint8_t type;
        std::uint16_t leader;
        bool leave;
    };
    const Case cases[] = {
        {"same type, no leader", 2, 0, false},
        {"the current head of state as leader", 2, 7, false},
        {"breaking away without a master", 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counters start non-zero because a real change clears them; if they survive, the
        // routine stopped before that step. They are set again for each row.
        self().captureCounter = 5;
        self().threatLevel = 9;
        Change(c.type, c.leader, true, false, false, c.leave, true);
        EXPECT_TRUE(services_.calls.empty());
        EXPECT_EQ(self().govtype, 2);
        EXPECT_EQ(self().captureCounter, 5);
        EXPECT_EQ(self().threatLevel, 9);
        EXPECT_EQ(self().termEndDate, DayOf(2030, 3, 15));
    }
    // Type 0 stands for type 1, which the region already has.
    self().govtype = kGovIndependent;
    Change(0, 0, true, false, false, false, true);
    EXPECT_TRUE(services_.calls.empty());
}

// Government types index the support table (0..7); a larger one comes from bad scenario data.
TEST_F(GovernmentChangeTest, ATypeBeyondTheSupportTableIsRefusedWithOneLogLine) {
    test::TempFolder folder;
    const std::string logFile = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(logFile.c_str(), LogOpenMode::kTruncate));
    // 8 is the first index past the table and 255 the largest the parameter can hold. Every switch
    // but silent is on, so a refusal that came too late would show up as calls.
    Change(8, 0, true, true, false, true, true);
    Change(255, 0, true, true, false, true, true);
    CloseLog();
    EXPECT_TRUE(services_.calls.empty());
    EXPECT_EQ(self().govtype, 2);
    const std::string log = test::ReadFile(logFile);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("type 8"), std::string::npos) << log;
}

// ---- World opinion ----

TEST_F(GovernmentChangeTest, WorldOpinionMovesBySupportForTheNewType) {
    struct Case {
        std::uint8_t type;
        float support;  // govSupport[type]
        Opinion first;
        Opinion second;
    };
    // The second amount comes from the same x with the opposite sign. Type 1 at support 0.5 gives
    // x = 0.1, sent as 0.1 and then -0.01, a tenth; support 3 is cut to 1, so x = 0.2. Type 4 at
    // 0.25 gives x = 0.2 × 0.75 = 0.15, sent as -0.15 and then 0.075, a half. Type 6 at 1.5 gives
    // 0, yet both calls are still made.
    const Case cases[] = {
        // Type 1: x = 0.2 × min(support, 1).
        {1, 0.5f, {0.1f, {1, 1, 1, 0, 1, 0}}, {-0.01f, {0, 0, 0, 1, 0, -0.5f}}},
        {1, 3.0f, {0.2f, {1, 1, 1, 0, 1, 0}}, {-0.02f, {0, 0, 0, 1, 0, -0.5f}}},
        // Other types: x = 0.2 × max(1 - support, 0).
        {4, 0.25f, {-0.15f, {1, 1, 1, 0, 1, -0.5f}}, {0.075f, {0, 0, 0, 1, 0, 0}}},
        {6, 1.5f, {0.0f, {1, 1, 1, 0, 1, -0.5f}}, {0.0f, {0, 0, 0, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " support " << c.support);
        // The previous pass left the region with that row's type, so it goes back to 2. Otherwise
        // the second row, which asks for type 1 again, would count as no change and send no
        // opinion.
        self().govtype = 2;
        self().govSupport[c.type] = c.support;
        services_.opinions.clear();
        Change(c.type, 0, true, false, true, false, true);
        ASSERT_EQ(services_.opinions.size(), 2u);
        const Opinion* expected[2] = {&c.first, &c.second};
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(services_.opinions[k].amount, expected[k]->amount, 1e-6f);
            for (int i = 0; i < 6; ++i) EXPECT_EQ(services_.opinions[k].weights[i], expected[k]->weights[i]);
        }
    }
    // Without opinion the world hears nothing of it.
    services_.opinions.clear();
    self().govtype = 2;
    Change(4, 0, false, false, true, false, true);
    EXPECT_TRUE(services_.opinions.empty());
    EXPECT_EQ(self().govtype, 4);
}

// ---- Revolution ----

// Slot 3 is a colony (of slot 5); slot 4 is an empty record; slot 5 is defunct but its record is
// still visited.
TEST_F(GovernmentChangeTest, ARevolutionTurnsRelationsAroundAndKeepsOnlyTheRelationTreaties) {
    at(3).parentregion = 105;
    at(4).regionType = kRegionEmpty;
    at(5).regionType = kRegionDefunct;
    self().sphere = 0.4f;
    for (int j = 2; j <= 5; ++j) {
        self().relation[j] = 0.5f;
        at(j).relation[1] = -0.25f;
        at(j).grievance[1] = 0.2f;
        at(j).colonySet.Add(1);
        treaties(1, kTreatyAlliance).Add(j);
        treaties(j, kTreatyAlliance).Add(1);
        // Some treaties are entered on one side only: high relation in region 1's set, type 10 in
        // the other's. Afterwards high relation must stand on both sides and type 10 on neither,
        // so relation treaties are set again for both while the rest stay cancelled.
        treaties(1, kTreatyHighRelation).Add(j);
        treaties(j, 10).Add(1);
    }
    treaties(1, kTreatyFairRelation).Add(2);

    Change(4, 0, false, true, false, false, true);

    EXPECT_EQ(self().sphere, -0.4f);
    for (int j : {2, 5}) {
        SCOPED_TRACE(testing::Message() << "slot " << j);
        EXPECT_EQ(self().relation[j], -0.5f);
        EXPECT_EQ(at(j).relation[1], 0.25f);
        EXPECT_FLOAT_EQ(at(j).grievance[1], 0.3f);
        EXPECT_FALSE(at(j).colonySet.Has(1));
        EXPECT_FALSE(treaties(1, kTreatyAlliance).Has(j));
        EXPECT_FALSE(treaties(j, kTreatyAlliance).Has(1));
        EXPECT_FALSE(treaties(j, 10).Has(1));
        EXPECT_TRUE(treaties(1, kTreatyHighRelation).Has(j));
        EXPECT_TRUE(treaties(j, kTreatyHighRelation).Has(1));
        EXPECT_EQ(treaties(1, kTreatyFairRelation).Has(j), j == 2);
        EXPECT_EQ(treaties(j, kTreatyFairRelation).Has(1), j == 2);
        EXPECT_FALSE(treaties(1, kTreatyWithEverybody).Has(j));
    }
    // The colony and the empty record are left alone.
    for (int j : {3, 4}) {
        SCOPED_TRACE(testing::Message() << "slot " << j);
        EXPECT_EQ(self().relation[j], 0.5f);
        EXPECT_EQ(at(j).relation[1], -0.25f);
        EXPECT_TRUE(at(j).colonySet.Has(1));
        EXPECT_TRUE(treaties(1, kTreatyAlliance).Has(j));
        EXPECT_TRUE(treaties(j, 10).Has(1));
    }
    // Each side cancels, this one with news 246; both cancel their trade.
    const std::vector<std::string> expectedFor2 = {"Cancel 1 2 246", "Cancel 2 1 0", "CancelTrade 1 2",
                                                   "CancelTrade 2 1"};
    // Guards the begin() + 4 below, which would run past the end of a shorter list. Slot 2 is the
    // first partner visited, so its four calls open the log.
    ASSERT_GE(services_.calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(services_.calls.begin(), services_.calls.begin() + 4), expectedFor2);
}

TEST_F(GovernmentChangeTest, ASilentRevolutionCancelsWithoutNewsAndAUniversalTreatyHolderSetsItWithEverybody) {
    self().regionFlags |= kRegionUniversalTreaty;
    // Slot 2 becomes the parent of slot 3. Slot 4 is an ordinary region here, unlike in the test
    // before, and so is included in the treaty with everybody.
    at(3).parentregion = 102;  // a colony: the revolution passes it by
    Change(4, 0, false, true, true, false, true);
    EXPECT_TRUE(services_.Called("Cancel 1 2 0"));
    EXPECT_FALSE(services_.Called("Cancel 1 2 246"));
    EXPECT_FALSE(services_.Called("NewsToAll"));
    for (int j : {2, 4, 5}) EXPECT_TRUE(treaties(1, kTreatyWithEverybody).Has(j)) << j;
    EXPECT_FALSE(treaties(1, kTreatyWithEverybody).Has(3));
    EXPECT_FALSE(treaties(1, kTreatyWithEverybody).Has(1));
}

TEST_F(GovernmentChangeTest, AColonysRevolutionOnlyTurnsItsSphere) {
    // Having a parent is enough to skip the steps toward other regions: the relation of 0.5 and
    // the alliance survive, while sphere still goes from -0.3 to 0.3.
    self().parentregion = 102;
    self().sphere = -0.3f;
    self().relation[3] = 0.5f;
    treaties(1, kTreatyAlliance).Add(2);
    Change(4, 0, false, true, false, false, true);
    EXPECT_EQ(self().sphere, 0.3f);
    EXPECT_EQ(self().relation[3], 0.5f);
    EXPECT_TRUE(treaties(1, kTreatyAlliance).Has(2));
    EXPECT_FALSE(services_.Called("Cancel"));
    EXPECT_EQ(self().parentregion, 102);  // no break from the master was asked
}

// ---- Leaving the master ----

// Slot 2 is the master. Hexes: (0,0) claimed by 1, held by 2 — comes back; (1,0) claimed by 1,
// held by 3 — stays; (2,0) claimed by 3, held by 2 — stays.
TEST_F(GovernmentChangeTest, LeavingTheMasterRecapturesClaimedHexesAndCoolsBothSides) {
    self().parentregion = 102;
    Hex* hexes = world().hexes;
    hexes[0].claimSlot = 1;
    hexes[0].ownerSlot = 2;
    hexes[1].claimSlot = 1;
    hexes[1].ownerSlot = 3;
    hexes[2].claimSlot = 3;
    hexes[2].ownerSlot = 2;
    self().relation[2] = 0.8f;
    self().civilianRelation[2] = 0.6f;
    self().grievance[2] = 0.4f;
    at(2).relation[1] = 0.5f;
    at(2).civilianRelation[1] = 0.7f;
    at(2).grievance[1] = 0.9f;
    at(2).colonySet.Add(1);
    treaties(1, kTreatyAlliance).Add(2);
    treaties(2, kTreatyAlliance).Add(1);
    treaties(1, kTreatyFairRelation).Add(4);

    // No revolution is asked for, so the treaties cancelled below come from leaving the master.
    // Opinion is on because the cooling of relations depends on it, as the next test shows.
    Change(kGovIndependent, 0, true, false, true, true, true);

    EXPECT_EQ(hexes[0].ownerSlot, 1);
    EXPECT_EQ(hexes[1].ownerSlot, 3);
    EXPECT_EQ(hexes[2].ownerSlot, 2);
    EXPECT_FLOAT_EQ(self().relation[2], 0.08f);
    EXPECT_FLOAT_EQ(self().civilianRelation[2], 0.06f);
    EXPECT_EQ(self().grievance[2], 0.0f);
    // The master's side is cut to a tenth and then lowered further: 0.5 becomes 0.05 and then
    // -0.25, and its civilian relation goes from 0.7 to 0.07 and then -0.13. The leaving region's
    // own side is just cut to a tenth, 0.8 to 0.08.
    EXPECT_FLOAT_EQ(at(2).relation[1], 0.05f - 0.3f);
    EXPECT_FLOAT_EQ(at(2).civilianRelation[1], 0.07f - 0.2f);
    EXPECT_EQ(at(2).grievance[1], 0.3f);
    EXPECT_EQ(self().parentregion, 0);
    // Ties restart with every other region; the relation treaty with slot 4 comes back, and no
    // relation but the master's changes.
    EXPECT_FALSE(at(2).colonySet.Has(1));
    EXPECT_FALSE(treaties(1, kTreatyAlliance).Has(2));
    EXPECT_FALSE(treaties(2, kTreatyAlliance).Has(1));
    EXPECT_TRUE(treaties(1, kTreatyFairRelation).Has(4));
    EXPECT_TRUE(treaties(4, kTreatyFairRelation).Has(1));
    for (int j : {3, 4, 5}) EXPECT_TRUE(services_.Called("Cancel " + std::to_string(j) + " 1 0")) << j;
    EXPECT_EQ(at(3).relation[1], 0.0f);
}

TEST_F(GovernmentChangeTest, LeavingWithoutHexesOrOpinionOnlyCutsTheTie) {
    self().parentregion = 102;
    world().hexes[0].claimSlot = 1;
    world().hexes[0].ownerSlot = 2;
    self().relation[2] = 0.8f;
    at(2).relation[1] = 0.5f;
    // Opinion and takeHexes are both off: the first leaves the relations at 0.8 and 0.5, the
    // second leaves the claimed hex with slot 2. Clearing parentregion depends on neither.
    Change(kGovIndependent, 0, false, false, true, true, false);
    EXPECT_EQ(world().hexes[0].ownerSlot, 2);
    EXPECT_EQ(self().relation[2], 0.8f);
    EXPECT_EQ(at(2).relation[1], 0.5f);
    EXPECT_EQ(self().parentregion, 0);
}

TEST_F(GovernmentChangeTest, AMasterThatNoLongerResolvesStillClearsTheTie) {
    for (std::int16_t master : {std::int16_t(999), std::int16_t(-5), std::int16_t(101)}) {
        SCOPED_TRACE(master);  // unknown, nonsense, and the region itself
        // Each pass must be a real change with a tie to cut, so the parent, the type and the hex
        // are set up again. 101 is region 1's own id, which a plain lookup by id would find.
        self().parentregion = master;
        self().govtype = 2;
        world().hexes[0].claimSlot = 1;
        world().hexes[0].ownerSlot = 2;
        Change(kGovIndependent, 0, true, false, true, true, true);
        EXPECT_EQ(self().parentregion, 0);
        EXPECT_EQ(world().hexes[0].ownerSlot, 2);
        EXPECT_FALSE(services_.Called("Capture"));
        // A real master's grievance ends at 0.3 in the test above, so zero for each of them shows
        // that no region was mistaken for the master.
        for (int j = 2; j <= kRegions; ++j) EXPECT_EQ(at(j).grievance[1], 0.0f);
    }
}

// ---- Leader, counters, news, term ----

TEST_F(GovernmentChangeTest, AGivenLeaderHoldsEveryRegionAndBecomesHeadOfState) {
    Change(4, 12, false, false, true, false, true);
    EXPECT_EQ(self().headOfState, 12);
    for (std::uint32_t word : world().persons[12].regionSet.words) EXPECT_EQ(word, ~0u);
    EXPECT_FALSE(services_.Called("ChooseLeaders"));
}

TEST_F(GovernmentChangeTest, WithoutAKnownLeaderTheRegionChoosesOne) {
    // With a count of 10 the first unknown index is 10 itself, which tests the edge. 0 means that
    // no leader was given, and 3000 lies far outside.
    world().simulation.personCount = 10;
    for (std::uint16_t leader : {std::uint16_t(0), std::uint16_t(10), std::uint16_t(3000)}) {
        SCOPED_TRACE(leader);
        self().govtype = 2;
        services_.calls.clear();
        Change(4, leader, false, false, true, false, true);
        EXPECT_EQ(services_.calls, std::vector<std::string>{"ChooseLeaders 1"});
        EXPECT_EQ(self().headOfState, 7);
    }
    // An unknown leader with the type unchanged is no change at all.
    services_.calls.clear();
    // The loop left type 4 in place and person 11 is beyond the count, so neither half of the
    // request is a change and not even ChooseLeaders runs.
    Change(4, 11, false, false, true, false, true);
    EXPECT_TRUE(services_.calls.empty());
}

TEST_F(GovernmentChangeTest, TheChangeClearsTheCountersAndIsNewsUnlessSilent) {
    self().captureCounter = 5;
    self().threatLevel = 120;
    Change(0, 0, false, false, false, false, true);
    EXPECT_EQ(self().govtype, kGovIndependent);
    EXPECT_EQ(self().captureCounter, 0);
    EXPECT_EQ(self().threatLevel, 0);
    // The region chooses its leader before the news goes out. With opinion, revolution and the
    // break all off, nothing else may be logged.
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"ChooseLeaders 1", "NewsToAll 1 757 757 757 757 1 1 0 0"}));

    services_.calls.clear();
    Change(6, 0, false, false, true, false, true);
    EXPECT_EQ(services_.calls, std::vector<std::string>{"ChooseLeaders 1"});
    EXPECT_EQ(self().govtype, 6);
}

TEST_F(GovernmentChangeTest, TheNextTermCountsFourYearsFromTheOldTermEnd) {
    world().simulation.currentDate = DayOf(2035, 11, 2);  // today does not matter
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
    };
    // Each dated row spans one leap day, so the step is 1461 days and the calendar day stays the
    // same. Zero must stay zero rather than become a date four years after day 0.
    const Case cases[] = {
        {DayOf(2030, 3, 15), DayOf(2034, 3, 15)},
        {DayOf(2024, 2, 29), DayOf(2028, 2, 29)},
        {0, 0},  // no elections: none come
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        self().govtype = 2;
        self().termEndDate = c.before;
        Change(4, 0, false, false, true, false, true);
        EXPECT_EQ(self().termEndDate, c.after);
    }
}

// A region out of play is activated first (colonies' routine), then the change goes on.
TEST_F(GovernmentChangeTest, ARegionOutOfPlayIsActivatedAndStillChanges) {
    for (std::uint32_t type : {kRegionEmpty, kRegionDefunct}) {
        SCOPED_TRACE(type);
        self().regionType = type;
        self().govtype = 2;
        Change(4, 0, false, false, true, false, true);
        EXPECT_EQ(self().regionType, kRegionComputer);
        EXPECT_EQ(self().govtype, 4);
    }
}

}  // namespace
}  // namespace vt
