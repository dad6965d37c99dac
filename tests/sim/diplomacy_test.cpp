// Diplomacy on small hand-made worlds: treaties with their side effects, world opinion and
// relations, war and peace, attacks and claims, movement access. News, the world DEFCON, posted
// commands and claimant units are recorded by a double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/treaty_type.h"
#include "regions/two_copy.h"
#include "sim/diplomacy.h"
#include "units/unit.h"
#include "units/unit_handle.h"
#include "units/unit_queue.h"
#include "world/data_tables.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/world.h"
#include "support/area_news.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

// Stands in for the services that diplomacy calls and writes each call down as text or a number.
// Nothing is carried out: a posted declaration, for instance, is only noted, so the answering war
// does not begin unless the test starts it.
class DiplomacyDouble : public DiplomacyServices, public AreaNews {
public:
    // The text is "news recipient id about subject: p1 p2 p3". The seventh parameter is left out,
    // so tests cannot see it.
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t id, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t p3, std::uint32_t) override {
        news.push_back("news " + std::to_string(recipient.slotIndex) + " " + std::to_string(id) + " about " +
                       std::to_string(subject) + ": " + std::to_string(p1) + " " + std::to_string(p2) + " " +
                       std::to_string(p3));
    }
    // The text is "all id about subject: p1 p2 p3", with the subject given by its slot. The
    // unnamed parameters are left out.
    void PostedToAll(Region& subject, std::uint32_t, std::uint32_t, std::uint32_t id, std::uint32_t,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t) override {
        news.push_back("all " + std::to_string(id) + " about " + std::to_string(subject.slotIndex) + ": " +
                       std::to_string(p1) + " " + std::to_string(p2) + " " + std::to_string(p3));
    }
    void UpdateWorldDefcon(std::int32_t level) override { defcons.push_back(level); }
    // Empty unless the test adds slots, so by default no region is run on this machine and no
    // answer is posted for it.
    bool RunsHere(std::uint8_t slot) override { return runsHere.Has(slot); }
    void PostDeclareWar(std::uint8_t issuer, std::uint8_t target) override {
        declarations.push_back(std::to_string(issuer) + "->" + std::to_string(target));
    }
    bool InRunningGame() override { return true; }
    void BuildClaimantUnit(Region& claimant, std::uint32_t classId, std::uint32_t hexWord) override {
        claimants.push_back(std::to_string(claimant.slotIndex) + " class " + std::to_string(classId) + " at " +
                            std::to_string(hexWord));
    }

    // Overload for the tests: true if a recorded message begins with the text. Only position 0
    // counts as a match. A prefix that ends in a number also fits longer numbers, so "1 2" is
    // found in "1 20" as well.
    bool Posted(const std::string& prefix) const {
        for (const std::string& n : news)
            if (n.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::vector<std::string> news;
    std::vector<std::int32_t> defcons;
    std::vector<std::string> declarations;
    std::vector<std::string> claimants;
    SlotSet runsHere{};
};

// Rows of the treaty table that the tests use by number. SetTreaty gives some of them side
// effects: an alliance also fills alliedSet, the end of a truce brings war back, peace ends a war,
// and land access fills an access set.
constexpr std::uint32_t kAlliance = 1;
constexpr std::uint32_t kTruce = 3;
constexpr std::uint32_t kPeace = 4;
constexpr std::uint32_t kFriend = 10;
constexpr std::uint32_t kLandAccess = 13;
constexpr std::uint32_t kPlain = 20;      // a bare treaty bit
constexpr std::uint32_t kChild = 40;      // child of kPlain
constexpr std::uint32_t kGrandchild = 41;

// Builds a small world with no regions; each test adds the ones it needs. SetUp may be called
// again within a test for a new world, after which references to the old regions must not be used.
class DiplomacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the recorded calls and the set of regions run here, which matters when a test
        // calls SetUp again for its next case.
        services_ = DiplomacyDouble();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // Zero means the map was made; anything else stops SetUp, since the tests index its hexes.
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kWidth), 0);
        // Optional rules start switched off. A test that needs one sets its flag itself, so the
        // side effects of the others stay out of its figures.
        world_->gameSetup.ruleFlags = 0;
        world_->gameSetup.ruleFlags2 = 0;
        // These two settings make the difficulty factors 1, so they drop out of the expected
        // figures worked out in the tests.
        world_->gameSetup.approvaleff = 1;               // d = 1
        world_->gameSetup.effectiveDifficulty[2] = 2;    // e = 1
        world_->simulation.localSlot = 1;
        // Also defines types that appear only as side effects, such as 12 and 30, which a colony
        // receives with its master's alliance, and 15, the universal treaty.
        for (std::uint32_t type : {kAlliance, kTruce, kPeace, kFriend, 12u, kLandAccess, 14u, 15u, 18u, 30u, kPlain,
                                   kChild, kGrandchild})
            DefineTreaty(type, 0, 1.0f);
        // Set after the loop, because DefineTreaty writes a parent of 0. The chain is 20, then 40,
        // then 41.
        world_->treatyTypes[kChild].parent = std::uint8_t(kPlain);
        world_->treatyTypes[kGrandchild].parent = std::uint8_t(kChild);
    }
    void TearDown() override {
        for (Unit* unit : units_) DeleteRecord(unit);
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    static constexpr int kWidth = 4;

    void DefineTreaty(std::uint32_t type, std::uint8_t parent, float weight) {
        TreatyType& t = world_->treatyTypes[type];
        // The old entry is released before it gets a new name, so a test may define a type a
        // second time, for instance to change its weight.
        t.Destroy();
        t.name = StrDup(("treaty " + std::to_string(type)).c_str());
        t.parent = parent;
        t.weight = weight;
    }
    // Places a region with fixed starting figures that the expected values build on: 0.25 for
    // integrity and relations, 0.5 for approval, 1 for credit. Its id is 100 + slot, so a mix-up
    // of id and slot does not go unnoticed.
    Region& AddRegion(int slot, std::uint32_t type = kRegionComputer) {
        Region* region = PlaceRegion(*world_, slot);
        region->regionType = type;
        region->regionId = std::uint16_t(100 + slot);
        region->worldintegrity = region->worldRelations = 0.25f;
        region->civapproval = region->milapproval = 0.5f;
        region->creditrating = 1.0f;
        // regionCount follows the highest slot in use, not the number of calls, so slots may be
        // added with gaps. A defunct region is counted here but kept out of activeRegions.
        if (slot > world_->simulation.regionCount) world_->simulation.regionCount = slot;
        if (type != kRegionDefunct) world_->activeRegions.Add(slot);
        return *region;
    }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    // Adds the slot to the chosen set in both copies, so the start state looks settled and no
    // change is outstanding. The member pointer lets one helper serve sets such as atWarSet and
    // alliedSet.
    static void Both(Region& r, SlotSet RegionState::*set, int slot) {
        for (RegionState* s : {&r.pendingState, &r.confirmedState}) (s->*set).Add(slot);
    }
    static void TreatyBoth(Region& r, std::uint32_t type, int slot) {
        for (RegionState* s : {&r.pendingState, &r.confirmedState}) s->treatySets[type].Add(slot);
    }
    // War is recorded by each side in its own set, so both regions must be written. A test that
    // wants a one-sided war adds the slot itself.
    static void AtWar(Region& a, Region& b) {
        Both(a, &RegionState::atWarSet, b.slotIndex);
        Both(b, &RegionState::atWarSet, a.slotIndex);
    }
    // An alliance is held twice, in alliedSet and as treaty type 1, and by both regions. Filling
    // only one of them would give a state that SetTreaty does not leave behind.
    static void Allied(Region& a, Region& b) {
        for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            Both(*x, &RegionState::alliedSet, y->slotIndex);
            TreatyBoth(*x, kAlliance, y->slotIndex);
        }
    }
    static bool CopiesAgree(const Region& r) {
        return std::memcmp(&r.pendingState, &r.confirmedState, sizeof(RegionState)) == 0;
    }

    // Runs a routine with the double installed, in the game's floating-point mode.
    template <class F>
    void Run(F f) {
        // Expected figures are worked out inside Run as well, because exact comparison of floats
        // needs the same mode for both sides. The services are uninstalled when the function ends.
        ScopedGameFloatingPointMode fp;
        ScopedDiplomacyServices scoped(services_);
        ScopedNewsServices news(services_);
        f();
    }

    std::unique_ptr<World> world_;
    DiplomacyDouble services_;
    std::vector<Unit*> units_;
};

// ---- Treaties ----

TEST_F(DiplomacyTest, SettingAnAllianceTwiceChangesNothingTheSecondTime) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    // The first argument marks the confirmed pass and the third sets the treaty (1) or ends it
    // (0). The checks show that the confirmed pass brings the pending copy along.
    Run([&] { a.SetTreaty(true, kAlliance, 1, 2, 1, 1, 0); });
    EXPECT_TRUE(a.confirmedState.alliedSet.Has(2));
    EXPECT_TRUE(a.pendingState.alliedSet.Has(2));
    EXPECT_TRUE(a.pendingState.treatySets[kAlliance].Has(2));
    EXPECT_TRUE(services_.Posted("all 301 about 1: 1 2"));
    EXPECT_GT(b.relation[1], 0.0f);  // the ally's grievance fell

    // A byte image of the whole region after the first call. Comparing it after the second finds a
    // change in any field, not just in the sets named above.
    const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(&a),
                                            reinterpret_cast<unsigned char*>(&a) + sizeof(Region));
    const float relation = b.relation[1];
    services_.news.clear();
    Run([&] { a.SetTreaty(true, kAlliance, 1, 2, 1, 1, 0); });
    EXPECT_TRUE(services_.news.empty());
    EXPECT_EQ(b.relation[1], relation);
    EXPECT_EQ(std::memcmp(before.data(), &a, sizeof(Region)), 0);
    EXPECT_EQ(PendingChangeCount(a), 0);
}

TEST_F(DiplomacyTest, EndingATruceWithoutAllianceIsWarAgainEndingPeaceIsNot) {
    Region& a = AddRegion(1);
    AddRegion(2);
    TreatyBoth(a, kTruce, 2);
    TreatyBoth(a, kPeace, 2);
    Run([&] {
        a.SetTreaty(true, kTruce, 0, 2, 1, 0, 1);
        EXPECT_TRUE(a.confirmedState.atWarSet.Has(2));
        // The war brought back by the truce is removed again, so that the last check speaks only
        // about the end of the peace treaty.
        a.confirmedState.atWarSet.Remove(2);
        a.SetTreaty(true, kPeace, 0, 2, 1, 0, 1);
    });
    EXPECT_FALSE(a.confirmedState.atWarSet.Has(2));
    EXPECT_FALSE(a.confirmedState.treatySets[kPeace].Has(2));
}

TEST_F(DiplomacyTest, AccessGoesIntoTheOtherRegionsSet) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    Run([&] { a.SetTreaty(true, kLandAccess, 1, 2, 1, 0, 1); });
    // A region's access sets name the lands it may enter. When region 1 grants access to 2, slot 1
    // therefore goes into the set of region 2.
    EXPECT_TRUE(b.confirmedState.accessSets[0].Has(1));
    EXPECT_FALSE(a.confirmedState.accessSets[0].Has(2));
}

TEST_F(DiplomacyTest, ChildTypesFollowTheirParentDownTheChain) {
    Region& a = AddRegion(1);
    AddRegion(2);
    // A pending pass: type 20 brings its child 40 and that one's child 41 in the pending copy,
    // while the confirmed copy stays as it was.
    Run([&] { a.SetTreaty(false, kPlain, 1, 2, 1, 0, 1); });
    for (std::uint32_t t : {kPlain, kChild, kGrandchild}) EXPECT_TRUE(a.pendingState.treatySets[t].Has(2)) << t;
    EXPECT_FALSE(a.confirmedState.treatySets[kChild].Has(2));
}

TEST_F(DiplomacyTest, ColoniesShareTheirMastersTreatiesSilently) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    Region& colonyOfA = AddRegion(3);
    Region& colonyOfB = AddRegion(4);
    // parentregion holds the master's region id, such as 101, and not its slot.
    colonyOfA.parentregion = std::int16_t(a.regionId);
    colonyOfB.parentregion = std::int16_t(b.regionId);
    world_->gameSetup.ruleFlags2 = GameSetup::RuleFlag2::colonypartreat;
    Run([&] { a.SetTreaty(true, kPlain, 1, 2, 0, 0, 0); });
    EXPECT_TRUE(a.confirmedState.treatySets[kPlain].Has(2));
    EXPECT_TRUE(colonyOfA.confirmedState.treatySets[kPlain].Has(2));
    // The call writes region 1's side: its colony gets the treaty with 2, and region 1 itself gets
    // one with the partner's colony 4. The entries of 2 and 4 toward region 1 are not made by this
    // call, as the next check shows.
    EXPECT_TRUE(a.confirmedState.treatySets[kPlain].Has(4));
    EXPECT_FALSE(colonyOfB.confirmedState.treatySets[kPlain].Has(1));
    EXPECT_TRUE(services_.news.empty());
    EXPECT_EQ(b.relation[3], 0.0f);
}

TEST_F(DiplomacyTest, AnAllianceBringsThirdRegionsViewsOfTheTwoCloser) {
    Region& a = AddRegion(1);
    AddRegion(2);
    Region& c = AddRegion(3);
    world_->gameSetup.ruleFlags2 = GameSetup::RuleFlag2::thirdpartyrel;
    c.relation[1] = 0.5f;
    c.relation[2] = 0.4f;
    // A region's view of itself must be left out; the value 1 here would otherwise be easy to
    // mistake for a party's.
    c.relation[3] = 1.0f;  // its own slot, not a party
    Run([&] { a.SetTreaty(true, kPlain, 1, 2, 0, 1, 1); });
    float towardA = 0.0f;
    float towardB = 0.0f;
    Run([&] {
        const float k = 0.005f * 1.0f;  // weight 1
        // The first step gives 0.5 + 0.4 * 0.005 * 0.5 = 0.501. The second uses this raised view
        // and not the old 0.5: 0.4 + 0.501 * 0.005 * 0.6 = about 0.4015. Swapping the steps would
        // change both results.
        towardA = 0.5f + 0.4f * k * (1.0f - 0.5f);
        towardB = 0.4f + towardA * k * (1.0f - 0.4f);
    });
    EXPECT_EQ(c.relation[1], towardA);
    EXPECT_EQ(c.relation[2], towardB);
    EXPECT_EQ(c.grievance[1], 0.0f);
}

// A treaty type of negative weight moves no third region's views: the root of the weight counts
// as 0, where the NaN of a negative root would spoil every view it touched.
TEST_F(DiplomacyTest, ATreatyOfNegativeWeightLeavesThirdRegionsViewsAlone) {
    Region& a = AddRegion(1);
    AddRegion(2);
    Region& c = AddRegion(3);
    world_->gameSetup.ruleFlags2 = GameSetup::RuleFlag2::thirdpartyrel;
    DefineTreaty(kPlain, 0, -1.0f);
    c.relation[1] = 0.5f;
    c.relation[2] = 0.4f;
    Run([&] { a.SetTreaty(true, kPlain, 1, 2, 0, 1, 1); });
    EXPECT_EQ(c.relation[1], 0.5f);
    EXPECT_EQ(c.relation[2], 0.4f);
}

TEST_F(DiplomacyTest, AColonyFollowsItsMastersAllianceWithTheAlliesAssociations) {
    Region& a = AddRegion(1);
    AddRegion(2);
    Region& colony = AddRegion(3);
    colony.parentregion = std::int16_t(a.regionId);
    // The colony is at war with the coming ally, to show that the master's alliance also ends its
    // war.
    colony.confirmedState.atWarSet.Add(2);
    Run([&] { a.SetTreaty(true, kAlliance, 1, 2, 0, 0, 1); });
    for (std::uint32_t type : {12u, 30u, kFriend}) {
        EXPECT_TRUE(colony.confirmedState.treatySets[type].Has(2)) << type;
        EXPECT_TRUE(colony.pendingState.treatySets[type].Has(2)) << type;
    }
    EXPECT_FALSE(colony.confirmedState.atWarSet.Has(2));
    // Ending the alliance takes the associated treaties away from the colony again.
    Run([&] { a.SetTreaty(true, kAlliance, 0, 2, 0, 0, 1); });
    EXPECT_FALSE(colony.confirmedState.treatySets[kFriend].Has(2));
}

TEST_F(DiplomacyTest, ARegionWithTheUniversalTreatyRenewsItWithEveryoneAtPeace) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    AddRegion(3);
    AddRegion(4, kRegionDefunct);
    a.regionFlags |= kRegionUniversalTreaty;
    AtWar(a, b);
    // Ending the war makes region 1 renew treaty 15. Region 3 gets it, while region 2, the other
    // party to this peace, and the defunct region 4 do not, and no news is posted.
    Run([&] { a.EndWarWith(true, 2, 1); });
    EXPECT_TRUE(a.confirmedState.treatySets[15].Has(3));
    EXPECT_FALSE(a.confirmedState.treatySets[15].Has(2));  // the other party is left out
    EXPECT_FALSE(a.confirmedState.treatySets[15].Has(4));
    EXPECT_TRUE(services_.news.empty());
}

TEST_F(DiplomacyTest, TheLastWarEndingBringsDefconDownToThree) {
    struct Case {
        std::int32_t before;
        std::int32_t after;
    };
    // The level becomes the lower of its old value and 3: 5 and 4 come down, 3 and 2 stay. It is
    // reported to the world DEFCON even when it does not change.
    for (const Case c : {Case{5, 3}, Case{4, 3}, Case{3, 3}, Case{2, 2}}) {
        SCOPED_TRACE(c.before);
        SetUp();
        Region& a = AddRegion(1);
        Region& b = AddRegion(2);
        a.regionFlags |= kRegionSphereLeader;
        AtWar(a, b);
        a.confirmedState.defcon = a.pendingState.defcon = c.before;
        services_.defcons.clear();
        // Setting the peace treaty ends the war within the same call; EndWarWith is not called
        // here.
        Run([&] { a.SetTreaty(true, kPeace, 1, 2, 1, 0, 1); });
        EXPECT_FALSE(a.confirmedState.atWarSet.Has(2));
        EXPECT_EQ(a.confirmedState.defcon, c.after);
        EXPECT_EQ(a.pendingState.defcon, c.after);
        ASSERT_FALSE(services_.defcons.empty());
        EXPECT_EQ(services_.defcons.back(), c.after);
    }
}

TEST_F(DiplomacyTest, CuttingTiesWithARegionHoldingNoneStillSendsTheNotice) {
    Region& a = AddRegion(1);
    AddRegion(2);
    Run([&] { a.CancelAllTreatiesWith(true, 2, 1, kNewsTiesCutNotice); });
    // The whole list is compared, so the notice is sent exactly once and no treaty news comes with
    // it.
    EXPECT_EQ(services_.news, std::vector<std::string>{"news 2 246 about 2: 1 2 0"});
}

TEST_F(DiplomacyTest, CancellingATreatyAnnouncesItAndCostsOpinion) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    TreatyBoth(a, kPlain, 2);
    const float integrity = a.worldintegrity;
    Run([&] { a.CancelTreaty(true, 2, kPlain, 0); });
    EXPECT_FALSE(a.confirmedState.treatySets[kPlain].Has(2));
    EXPECT_TRUE(services_.Posted("news 2 275 about 2: 1 20"));
    EXPECT_TRUE(services_.Posted("all 149 about 1: 1 20 2"));
    EXPECT_LT(a.worldintegrity, integrity);
    // The loss falls on the region that breaks the treaty; the partner's integrity rises above its
    // starting 0.25.
    EXPECT_GT(b.worldintegrity, 0.25f);
}

// ---- World opinion, grievance and relations ----

TEST_F(DiplomacyTest, OpinionAmountsAndWeightsAreClampedAndIntegrityIsHalvedWithoutTheRule) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    // Amount 3 and weight 2 must give the same result as 1 and 1, so both are cut to 1.
    Run([&] { a.SpreadWorldOpinion(3.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); });
    Run([&] { b.SpreadWorldOpinion(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); });
    EXPECT_EQ(a.worldintegrity, b.worldintegrity);
    EXPECT_EQ(a.creditrating, b.creditrating);
    float halved = 0.0f;
    float whole = 0.0f;
    Run([&] {
        const float x = 0.5f;
        // From 0.25, the halved amount 0.5 gives 1.5 * 0.25 + 0.05 = 0.425, and the whole amount 1
        // gives 2 * 0.25 + 0.1 = 0.6. The rule flag wminvolve decides which one applies.
        halved = (x + 1.0f) * 0.25f + 0.1f * x;
        whole = (1.0f + 1.0f) * 0.25f + 0.1f * 1.0f;
    });
    EXPECT_EQ(a.worldintegrity, halved);
    world_->gameSetup.ruleFlags = GameSetup::RuleFlag::wminvolve;
    // Region 2 was moved by the first call and goes back to 0.25, the start that the expected
    // figure assumes.
    b.worldintegrity = 0.25f;
    Run([&] { b.SpreadWorldOpinion(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); });
    EXPECT_EQ(b.worldintegrity, whole);
}

TEST_F(DiplomacyTest, RelationsWeightMovesEveryOtherRegionsView) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    AddRegion(3, kRegionDefunct);
    Run([&] { a.SpreadWorldOpinion(-0.5f, 0.0f, 1.0f, 0.4f, 0.0f, 0.0f, 0.0f); });
    float y = 0.0f;
    float civilian = 0.0f;
    Run([&] {
        // An amount of -0.5 at weight 1 moves the view by -0.5. The civilian view takes its own
        // part, -0.5 * 0.4 * 0.25 = -0.05, and half of the general shift, -0.25, together -0.3.
        y = 1.0f * -0.5f * 1.0f * 1.0f;
        civilian = -0.5f * 0.4f * 0.25f + 0.5f * y;
    });
    EXPECT_EQ(b.relation[1], y);
    EXPECT_EQ(b.civilianRelation[1], civilian);
    EXPECT_EQ(R(3).relation[1], 0.0f);  // a defunct region keeps its view
}

// With a sphere weight the share that reaches a region is (y x g) x h, multiplied in that order:
// y x (g x h) differs in the last bit for these figures.
TEST_F(DiplomacyTest, TheSphereShareOfRelationsAndGrievanceMultipliesInItsOrder) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    a.sphere = 0.3f;
    b.sphere = 0.2f;
    Run([&] { a.SpreadWorldOpinion(-0.7f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.3f); });
    float f = 0.0f;
    float grouped = 0.0f;
    float grievance = 0.0f;
    Run([&] {
        const float y = 1.0f * -0.7f * 1.0f * 1.0f;  // the same figure for grievance: a x w x e
        // g is the mean of 1 and the last argument, 0.65, and h falls with the distance between
        // the two spheres, 1 - 0.1 = 0.9. The share is then about -0.7 * 0.65 * 0.9 = -0.41.
        const float g = std::fabs((1.0f + 0.3f) / 2.0f);
        const float h = 1.0f - std::fabs(0.3f - 0.2f);
        f = (y * g) * h;
        grouped = y * (g * h);
        grievance = std::max(0.0f, 0.0f - 0.02f * f) - f;  // the relations step, then the grievance step
    });
    // Makes sure the chosen figures really tell the two orders apart; if they rounded alike, the
    // check below would prove nothing.
    ASSERT_NE(f, grouped);
    EXPECT_EQ(b.relation[1], f);
    EXPECT_EQ(b.grievance[1], grievance);
}

TEST_F(DiplomacyTest, ASmallGrievanceFirstCapsALargeOneAtOneAndAHalf) {
    Region& a = AddRegion(1);
    AddRegion(2);
    a.grievance[2] = 4.0f;
    Run([&] { a.AddGrievance(2, 0.1f); });
    float expected = 0.0f;
    Run([&] { expected = 1.5f + 0.1f; });
    EXPECT_EQ(a.grievance[2], expected);
    a.grievance[2] = 4.0f;
    Run([&] { a.AddGrievance(2, 0.5f); });
    EXPECT_EQ(a.grievance[2], 4.5f);
}

TEST_F(DiplomacyTest, ARelationGestureGoesTowardTheFirstAndHalfAwayFromTheSecond) {
    Region& self = AddRegion(1);
    Region& a = AddRegion(2);
    Region& b = AddRegion(3);
    Run([&] { self.ShiftRelations(false, 2, 3, 10); });
    EXPECT_EQ(self.relation[2], 0.0f);  // the pending pass does nothing
    Run([&] { self.ShiftRelations(true, 2, 3, 10); });
    float k10 = 0.0f;
    float k5 = 0.0f;
    Run([&] {
        // The effect grows with the square of the amount: 0.75 * 100 / 6000 = 0.0125 for 10. The
        // second region gets half the amount reversed, -5, which is a quarter of the effect.
        // Squaring loses the sign, so the minus stands outside.
        k10 = (1.0f * 0.5f + 0.25f) * (10.0f * 10.0f * 0.00016666666f);
        k5 = -((1.0f * 0.5f + 0.25f) * (-5.0f * -5.0f * 0.00016666666f));
    });
    // A gesture changes the views in both directions by the same figure, region 1's view of the
    // other and the other's view of region 1.
    EXPECT_EQ(self.relation[2], k10);
    EXPECT_EQ(a.relation[1], k10);
    EXPECT_EQ(self.relation[3], k5);
    EXPECT_EQ(b.relation[1], k5);
    EXPECT_GT(b.grievance[1], 0.0f);

    Region& c = AddRegion(4);
    // Half of 1 is 0 in whole numbers, so the second region is not touched at all.
    Run([&] { self.ShiftRelations(true, 2, 4, 1); });
    EXPECT_EQ(c.relation[1], 0.0f);
    EXPECT_EQ(self.relation[4], 0.0f);
}

TEST_F(DiplomacyTest, AGestureOfAHugeAmountStaysFinite) {
    Region& self = AddRegion(1);
    AddRegion(2);
    AddRegion(3);
    // The lowest 32-bit value cannot be negated in 32 bits, and its square would be enormous.
    // Amount and half both end at 0.375 in size, so both meet the same limit, with opposite signs.
    Run([&] { self.ShiftRelations(true, 2, 3, INT32_MIN); });
    EXPECT_EQ(self.relation[2], -0.375f);
    EXPECT_EQ(self.relation[3], 0.375f);
}

TEST_F(DiplomacyTest, RelationRecordsAddOverwriteOrDeclareWar) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    a.relation[2] = 5.0f;
    // A record names regions by id, 101 and 102, not by slot. Its third field chooses the effect:
    // 0 overwrites, so the 5 on record becomes 0.5.
    Run([&] { a.ApplyRelationRecord(RelationRecord{101, 102, 0, 0.5f, 0.25f, 0.125f}); });
    EXPECT_EQ(a.relation[2], 0.5f);
    EXPECT_EQ(a.civilianRelation[2], 0.25f);
    EXPECT_EQ(a.grievance[2], 0.125f);

    // With -1 the figures are added, 0.5 + 0.5 = 1, and the two regions are put at war, on both
    // sides and in both copies.
    Run([&] { a.ApplyRelationRecord(RelationRecord{101, 102, -1, 0.5f, 0.0f, 0.0f}); });
    EXPECT_EQ(a.relation[2], 1.0f);
    for (const Region* r : {&a, &b})
        for (const RegionState* s : {&r->pendingState, &r->confirmedState})
            EXPECT_TRUE(s->atWarSet.Has(r == &a ? 2 : 1));

    // A positive third field is a treaty type, set on both sides and in both copies. Nothing is
    // left outstanding, as no command will follow to confirm it.
    Run([&] { a.ApplyRelationRecord(RelationRecord{101, 102, int(kPlain), 0.0f, 0.0f, 0.0f}); });
    for (const Region* r : {&a, &b})
        for (const RegionState* s : {&r->pendingState, &r->confirmedState})
            EXPECT_TRUE(s->treatySets[kPlain].Has(r == &a ? 2 : 1));
    EXPECT_EQ(PendingChangeCount(a), 0);

    // Rows that name no region, or a treaty type beyond the table, change nothing.
    const float relation = a.relation[2];
    // No region has the id 199, and 128 is beyond the treaty table. The large figures would show
    // if a row were applied in part.
    Run([&] {
        a.ApplyRelationRecord(RelationRecord{101, 199, 0, 9.0f, 9.0f, 9.0f});
        a.ApplyRelationRecord(RelationRecord{101, 102, 128, 9.0f, 9.0f, 9.0f});
    });
    EXPECT_EQ(a.relation[2], relation);
}

// ---- War and peace ----

TEST_F(DiplomacyTest, DeclaringOnARegionAlreadyAtWarOnlyCounts) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    AtWar(a, b);
    TreatyBoth(a, kPlain, 2);
    Run([&] {
        // The pending pass counts even though there is nothing to declare, because the confirmed
        // pass counts back in any case. If the early exit skipped the count in one of them, the
        // region would not settle.
        a.DeclareWar(false, 2, 0, 0);
        EXPECT_EQ(PendingChangeCount(a), 1);
        a.DeclareWar(true, 2, 0, 0);
    });
    EXPECT_TRUE(services_.news.empty());
    EXPECT_TRUE(a.confirmedState.treatySets[kPlain].Has(2));
    EXPECT_EQ(PendingChangeCount(a), 0);
}

TEST_F(DiplomacyTest, AnUnprovokedDeclarationProvokesTheAnswer) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    // Marks region 2 as run on this machine; without it no answering declaration would be posted.
    services_.runsHere.Add(2);
    Run([&] { a.DeclareWar(true, 2, 0, 0); });
    EXPECT_TRUE(a.confirmedState.atWarSet.Has(2));
    EXPECT_FALSE(b.confirmedState.atWarSet.Has(1));  // the answer is a command of its own
    EXPECT_TRUE(b.unprovokedWarBy.Has(1));
    EXPECT_EQ(services_.declarations, std::vector<std::string>{"2->1"});
    EXPECT_TRUE(services_.Posted("all 2 about 1: 1 2"));

    // The answer is provoked: the treaties it ends cost it no opinion, and the war it joins is
    // announced only once, by the aggressor.
    const auto answer = [&](bool withTreaty) {
        // Brings region 2 back to the moment before its answer, with the cause and the integrity
        // restored, so that the two runs differ only in the treaty. The integrity after the
        // declaration is the result.
        b.confirmedState.atWarSet.Remove(1);
        b.unprovokedWarBy.Add(1);
        b.worldintegrity = 0.25f;
        b.confirmedState.treatySets[kPlain].Set(1, withTreaty);
        services_.news.clear();
        Run([&] { b.DeclareWar(true, 1, 0, 0); });
        return b.worldintegrity;
    };
    const float without = answer(false);
    EXPECT_TRUE(services_.news.empty());
    // Equal integrity with and without the treaty means that ending it cost nothing, since the war
    // was provoked.
    EXPECT_EQ(answer(true), without);
    EXPECT_FALSE(b.confirmedState.treatySets[kPlain].Has(1));
    EXPECT_FALSE(b.unprovokedWarBy.Has(1));  // the causes empty once war is declared
}

TEST_F(DiplomacyTest, AMutualDeclarationIsAnsweredInTheSamePassAndOnlyARegionRunHereIsPosted) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    // The third argument makes the declaration mutual: the target's war is entered in the same
    // pass, so no separate answer is posted.
    Run([&] { a.DeclareWar(true, 2, 1, 0); });
    EXPECT_TRUE(b.confirmedState.atWarSet.Has(1));
    EXPECT_TRUE(services_.declarations.empty());

    Region& c = AddRegion(3);
    Run([&] { a.DeclareWar(true, 3, 0, 0); });
    EXPECT_FALSE(c.confirmedState.atWarSet.Has(1));
    EXPECT_TRUE(services_.declarations.empty());  // slot 3 is not run here
}

TEST_F(DiplomacyTest, WarOnOnesOwnColonyFreesItAndCostsAQuarterOfTheOpinion) {
    // Returns how far the aggressor's worldRelations fell from the starting 0.25, in a new world
    // on each call, so the usual war and the colony war start alike.
    const auto relationsLoss = [&](bool colony) {
        SetUp();
        Region& a = AddRegion(1);
        Region& t = AddRegion(2);
        if (colony) t.parentregion = std::int16_t(a.regionId);
        a.grievance[2] = 0.5f;  // keeps the usual loss within the rating's range
        Run([&] { a.DeclareWar(true, 2, 1, 1); });
        // In the colony case the declaration clears the parent; in the other case it was 0 from
        // the start.
        EXPECT_EQ(t.parentregion, 0);
        return 0.25f - a.worldRelations;
    };
    const float usual = relationsLoss(false);
    const float colonyWar = relationsLoss(true);
    EXPECT_GT(usual, 0.0f);
    EXPECT_NEAR(colonyWar, 0.25f * usual, 1e-6f);
}

// Region 3 is allied with both sides and sees the aggressor at -0.5, the target at 0. As a
// computer region it drops the aggressor, and the alliance ends on both sides; as a human region
// it keeps both, since the choice is left to the player.
TEST_F(DiplomacyTest, AThirdComputerRegionAlliedWithBothBreaksWithTheOneItLikesLess) {
    for (const std::uint32_t type : {kRegionComputer, kRegionHuman}) {
        SCOPED_TRACE(type);
        SetUp();
        Region& a = AddRegion(1);
        Region& t = AddRegion(2);
        Region& r = AddRegion(3, type);
        Allied(r, a);
        Allied(r, t);
        r.relation[1] = -0.5f;  // likes the aggressor less
        Run([&] { a.DeclareWar(true, 2, 1, 0); });
        const bool breaks = type == kRegionComputer;
        EXPECT_EQ(r.confirmedState.alliedSet.Has(1), !breaks);
        EXPECT_EQ(a.confirmedState.alliedSet.Has(3), !breaks);
        EXPECT_TRUE(r.confirmedState.alliedSet.Has(2));
        // The news gives the region that cancels, the treaty type and the partner: region 3 ends
        // type 1, the alliance, with slot 1.
        EXPECT_EQ(services_.Posted("all 149 about 3: 3 1 1"), breaks);
    }
    // In a colony war a human region takes sides too, always against the colony.
    SetUp();
    Region& a = AddRegion(1);
    Region& colony = AddRegion(2);
    Region& r = AddRegion(3, kRegionHuman);
    colony.parentregion = std::int16_t(a.regionId);
    Allied(r, a);
    Allied(r, colony);
    // Here the two views are equal and the region is human, yet it breaks with the colony and
    // stays with the master.
    Run([&] { a.DeclareWar(true, 2, 1, 0); });
    EXPECT_FALSE(r.confirmedState.alliedSet.Has(2));
    EXPECT_TRUE(r.confirmedState.alliedSet.Has(1));
}

TEST_F(DiplomacyTest, TheFirstSideToMakePeaceAnnouncesIt) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    AtWar(a, b);
    // The war is still on both sides' books, so this call announces the peace. The second call,
    // from the other side, finds that the first has already made peace and posts nothing.
    Run([&] { a.EndWarWith(true, 2, 0); });
    EXPECT_EQ(services_.news, std::vector<std::string>{"all 300 about 1: 1 2 0"});
    services_.news.clear();
    Run([&] { b.EndWarWith(true, 1, 0); });
    EXPECT_TRUE(services_.news.empty());
    EXPECT_FALSE(b.confirmedState.atWarSet.Has(1));
}

TEST_F(DiplomacyTest, ADeclarationRaisesDefconOneToTwo) {
    Region& a = AddRegion(1);
    AddRegion(2);
    a.confirmedState.defcon = 1;
    a.regionFlags |= kRegionSphereLeader;
    Run([&] { a.DeclareWar(true, 2, 1, 1); });
    EXPECT_EQ(a.confirmedState.defcon, 2);
    // The first level reported is already the raised one, so the region is changed before the
    // world DEFCON is told.
    EXPECT_EQ(services_.defcons.front(), 2);
}

TEST_F(DiplomacyTest, AnUnprovokedAggressorRecallsItsLandAndNavalUnitsFromTheTargetsSoil) {
    Region& a = AddRegion(1);
    AddRegion(2);
    AddRegion(3);
    AddRegion(4);
    // Gives hexes 5, 6 and 7 in row 1 to regions 2, 3 and 4, so a unit's x in that row tells whose
    // soil it is on. Hex 10, at 2, 2, belongs to the aggressor.
    for (int slot : {2, 3, 4}) world_->hexes[kWidth + slot - 1].ownerSlot = std::uint8_t(slot);  // (slot - 1, 1)
    world_->hexes[2 * kWidth + 2].ownerSlot = 1;
    // Puts a unit of region 1 into the active queue: 0 for land, 1 for air, 2 for naval. Flag
    // 0x400000 is set on it beforehand, so that its removal by a recall can be seen.
    const auto unitAt = [&](int queue, int x, int y, std::uint32_t flags = 0) {
        Unit* unit = NewRecord<Unit>();
        units_.push_back(unit);
        unit->unitId = 0x1800000u + std::uint32_t(units_.size());
        unit->ownerSlot = 1;
        unit->queueIndex = std::uint8_t(queue);
        unit->movementType = std::uint8_t(queue);
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->unitFlags = flags | 0x400000;
        unit->quality = unit->readiness = 0.8f;
        unit->supply = 5.0f;
        world_->QueueUnit(UnitQueueSet::kActive, 1, queue, *unit);
        return unit;
    };
    // A recall halves quality and readiness from 0.8 to 0.4, empties the supply, takes 0x400000
    // out of the unit's flags and sets it in the mission flags of the confirmed order, and sets
    // 0x100 in the second flag word.
    const auto recalled = [](const Unit& unit) {
        return unit.quality == 0.4f && unit.readiness == 0.4f && unit.supply == 0.0f &&
               !(unit.unitFlags & 0x400000) && (unit.confirmedOrder.missionFlags & 0x400000) &&
               (unit.unitFlags2 & 0x100);
    };
    Unit* land = unitAt(0, 1, 1);
    Unit* ship = unitAt(2, 1, 1);
    Unit* aircraft = unitAt(1, 1, 1);
    Unit* atHome = unitAt(0, 2, 2);
    Unit* covert = unitAt(0, 1, 1, kUnitCovert);
    Unit* nowhere = unitAt(0, 0, 0);
    // Hex 0 also becomes the target's soil, so the unit at 0, 0 is passed over for its position
    // and not for the owner of the hex.
    world_->hexes[0].ownerSlot = 2;
    Run([&] { a.DeclareWar(true, 2, 0, 0); });
    EXPECT_TRUE(recalled(*land));
    EXPECT_TRUE(recalled(*ship));
    // Supply of 5 is the starting value; a recall would have set it to 0.
    for (const Unit* unit : {aircraft, atHome, covert, nowhere}) EXPECT_EQ(unit->supply, 5.0f);

    // A provoked or a silent declaration recalls nobody.
    Unit* onThree = unitAt(0, 2, 1);
    Unit* onFour = unitAt(0, 3, 1);
    // An earlier attack by region 3 makes the war on it provoked. Region 4 did nothing, but the
    // last argument of its declaration makes it silent.
    a.attackedBy.Add(3);
    Run([&] {
        a.DeclareWar(true, 3, 0, 0);
        a.DeclareWar(true, 4, 0, 1);
    });
    // Both wars did begin, so the units were spared by the kind of declaration and not because it
    // failed.
    EXPECT_TRUE(a.confirmedState.atWarSet.Has(3) && a.confirmedState.atWarSet.Has(4));
    EXPECT_EQ(onThree->supply, 5.0f);
    EXPECT_EQ(onFour->supply, 5.0f);
}

// ---- Attacks and claims ----

TEST_F(DiplomacyTest, OnlyTheFirstAttackOfAKindMovesOpinionByTheAttackersWeight) {
    struct Case {
        std::uint32_t moveType;
        float grievance;
    };
    for (const Case c : {Case{0, 0.4f}, Case{1, 0.4f * 0.02f}, Case{3, 0.0f}}) {
        SCOPED_TRACE(c.moveType);
        SetUp();
        Region& r = AddRegion(1);
        AddRegion(2);
        float expected = 0.0f;
        Run([&] {
            // The move type sets the weight of the grievance: 1 for type 0, 0.02 for type 1, which
            // gives 0.008, and 0 for type 3.
            expected = 0.4f * (c.moveType == 1 ? 0.02f : c.moveType == 0 ? 1.0f : 0.0f);
            EXPECT_EQ(r.ReactToAttack(2, 2, c.moveType), 0);
        });
        EXPECT_EQ(r.grievance[2], expected);
        EXPECT_TRUE(r.attackedBy.Has(2));
        const float integrity = r.worldintegrity;
        // The attacker is now in attackedBy, so the same kind of attack is no longer the first,
        // and grievance and integrity stay where they are.
        Run([&] { r.ReactToAttack(2, 2, c.moveType); });
        EXPECT_EQ(r.grievance[2], expected);
        EXPECT_EQ(r.worldintegrity, integrity);
    }
}

TEST_F(DiplomacyTest, AnAttackerAlreadyAtWarMovesNoOpinion) {
    Region& r = AddRegion(1);
    Region& attacker = AddRegion(2);
    attacker.confirmedState.atWarSet.Add(1);
    // Kind 3 is recorded in invadedBy, where kind 2 goes into attackedBy. The record is made
    // although the war already on the attacker's side keeps opinion still.
    Run([&] { r.ReactToAttack(2, 3, 0); });
    EXPECT_TRUE(r.invadedBy.Has(2));
    EXPECT_EQ(r.grievance[2], 0.0f);
    EXPECT_EQ(attacker.worldintegrity, 0.25f);
}

TEST_F(DiplomacyTest, OnlyANeutralAttackerIsAnsweredAndOnlyWhereTheRegionRuns) {
    struct Case {
        const char* name;
        bool allied;
        bool atWar;
        bool runsHere;
        std::int32_t result;
        bool posted;
    };
    for (const Case c : {Case{"neutral", false, false, true, 1, true}, Case{"elsewhere", false, false, false, 1, false},
                         Case{"allied", true, false, true, 0, false}, Case{"at war", false, true, true, 0, false}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        Region& r = AddRegion(1);
        AddRegion(2);
        // This setting toward region 2 asks for an answer. Without it the same neutral attack
        // returns 0, as the test of first attacks expects.
        r.confirmedState.regionSettings[2].flags = 0x80000000u;
        r.confirmedState.alliedSet.Set(2, c.allied);
        r.confirmedState.atWarSet.Set(2, c.atWar);
        services_.declarations.clear();
        if (c.runsHere) services_.runsHere.Add(1);
        std::int32_t result = -1;
        Run([&] { result = r.ReactToAttack(2, 2, 0); });
        // The result says that an answer is due, and is 1 even where the region runs elsewhere.
        // Only the machine that runs the region posts the declaration, so that it is not issued
        // twice.
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(!services_.declarations.empty(), c.posted);
    }
}

// Sets up what an uprising needs: an urban hex owned by region 1 and claimed by region 2, which is
// at war with the owner. Tests then add units or take a condition away.
class ClaimTest : public DiplomacyTest {
protected:
    static constexpr int kHex = 5;  // x 1, y 1
    static constexpr std::uint32_t kPacked = 1u | 1u << 16;

    void SetUp() override {
        DiplomacyTest::SetUp();
        AddRegion(1);
        Region& claimant = AddRegion(2);
        // Only the claimant's own confirmed set holds the war; the owner's is left empty, so the
        // check must read the claimant's side.
        claimant.confirmedState.atWarSet.Add(1);
        Hex& hex = world_->hexes[kHex];
        hex.ownerSlot = 1;
        hex.claimSlot = 2;
        hex.hexFlags |= Hex::kUrban;
    }
    Unit* PlaceUnit(std::uint8_t owner, std::uint32_t flags = 0) {
        Unit* unit = NewRecord<Unit>();
        units_.push_back(unit);
        unit->classId = 7;
        unit->unitClass = 7;
        unit->ownerSlot = owner;
        unit->unitFlags = flags;
        unit->unitId = std::uint32_t(100 + units_.size());
        Ref<Unit>& head = world_->hexUnitHeads[kHex];
        // The old head becomes the new unit's successor before the head is replaced, so a second
        // unit does not push the first out of the chain.
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        world_->hexes[kHex].presenceBits |= 0x1;
        return unit;
    }
};

TEST_F(ClaimTest, AnEmptyCityRisesForTheClaimant) {
    Run([&] { R(1).SpawnClaimantUnitAtHex(true, kPacked, 2); });
    // An empty city gives class 353, and 65537 is kPacked in decimal.
    EXPECT_EQ(services_.claimants, std::vector<std::string>{"2 class 353 at 65537"});
    EXPECT_TRUE(services_.Posted("news 1 281 about 1: 2 65537"));
    EXPECT_TRUE(services_.Posted("all 284 about 1: 2 1 65537"));
}

TEST_F(ClaimTest, ACityWithOneOwnUnitRisesWithAGarrisonAndTwoHoldIt) {
    PlaceUnit(1);
    Run([&] {
        // The pending pass must build nothing. If it did, the list below would hold two claimants
        // instead of one.
        R(1).SpawnClaimantUnitAtHex(false, kPacked, 2);
        R(1).SpawnClaimantUnitAtHex(true, kPacked, 2);
    });
    EXPECT_EQ(services_.claimants, std::vector<std::string>{"2 class 354 at 65537"});
    // A second unit of the owner turns the result around: with one the city still rises, as class
    // 354, with two it holds.
    PlaceUnit(1);
    services_.claimants.clear();
    Run([&] { R(1).SpawnClaimantUnitAtHex(true, kPacked, 2); });
    EXPECT_TRUE(services_.claimants.empty());
}

TEST_F(ClaimTest, NoUprisingWithoutWarOrForAnUnknownClaimantOrOffTheMap) {
    R(2).confirmedState.atWarSet.Remove(1);
    Run([&] {
        R(1).SpawnClaimantUnitAtHex(true, kPacked, 2);
        // The war is put back so that the next two calls fail for their own reasons: slot 9 has no
        // region, and y 40 is off a map 4 high.
        R(2).confirmedState.atWarSet.Add(1);
        R(1).SpawnClaimantUnitAtHex(true, kPacked, 9);
        R(1).SpawnClaimantUnitAtHex(true, 1u | 40u << 16, 2);
    });
    EXPECT_TRUE(services_.claimants.empty());
}

// ---- Movement access ----

TEST_F(DiplomacyTest, AccessSetsFollowPolicyTreatiesAndWars) {
    struct Case {
        const char* name;
        std::uint32_t policy;
        std::uint32_t category;
        std::uint32_t all;
        std::vector<int> open;  // slots 0..4 expected open
    };
    // Slot 1 is the region itself, 2 has granted access, 3 and 4 are enemies, 5 is neutral and 0
    // stands for unowned land. Slot 4 is also in slotFlagSet, which keeps it closed in every row,
    // even with "all". The region's own land is open in every row, without a policy bit.
    const std::vector<Case> cases = {
        {"no policy", 0, 0, 0, {1}},
        {"granted", 0x20, 0, 0, {1, 2}},
        {"enemies, not the one in the second truce set", 0x80, 0, 0, {1, 3}},
        {"neutral", 0x40, 0, 0, {1, 5}},
        {"unowned land", 0x100, 0, 0, {0, 1}},
        {"sea opens unowned by default", 0, 2, 0, {0, 1}},
        {"sea closed", 0x400, 2, 0, {1}},
        {"air everywhere", 0x800, 1, 0, {1, 2, 3, 5}},
        {"all", 0, 0, 1, {1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Region& r = AddRegion(1);
        for (int slot = 2; slot <= 5; ++slot) AddRegion(slot);
        r.confirmedState.policyFlags = c.policy;
        r.confirmedState.accessSets[c.category].Add(2);
        r.confirmedState.atWarSet.Add(3);
        r.confirmedState.atWarSet.Add(4);
        r.confirmedState.slotFlagSet.Add(4);
        SlotSet* set = nullptr;
        Run([&] { set = r.RebuildMovementAccess(c.category, 0, c.all); });
        // The result is the region's own mask for the category and not a copy, so the next rebuild
        // of that category overwrites it.
        ASSERT_EQ(set, &r.accessMasks[c.category]);
        for (int slot = 0; slot <= 5; ++slot) {
            const bool open = std::find(c.open.begin(), c.open.end(), slot) != c.open.end();
            EXPECT_EQ(set->Has(slot), open) << slot;
        }
    }
    // There are masks for categories 0 to 2; a category of 3 gives null, which callers must be
    // ready for.
    Run([&] { EXPECT_EQ(R(1).RebuildMovementAccess(3, 0, 0), nullptr); });
}

TEST_F(DiplomacyTest, OnAnAllysHexItsEnemiesOpenAndItsOwnSetIsRebuilt) {
    Region& r = AddRegion(1);
    Region& ally = AddRegion(2);
    AddRegion(3);
    r.confirmedState.alliedSet.Add(2);
    r.confirmedState.policyFlags = 0x80;
    ally.confirmedState.atWarSet.Add(3);
    // A filled mask makes the rebuild visible: without one, slot 3 would still be open in the last
    // check.
    ally.accessMasks[0].Fill();
    SlotSet* set = nullptr;
    // The second argument is the owner of the hex the mover stands on, here the ally. With policy
    // 0x80 region 3 opens to region 1, although only the ally is at war with it. The ally's own
    // land stays closed, since no access was granted.
    Run([&] { set = r.RebuildMovementAccess(0, 2, 0); });
    EXPECT_TRUE(set->Has(3));
    EXPECT_FALSE(set->Has(2));
    EXPECT_TRUE(ally.accessMasks[0].Has(2));
    EXPECT_FALSE(ally.accessMasks[0].Has(3));  // rebuilt: the ally has no policy bits
}

}  // namespace
}  // namespace vt
