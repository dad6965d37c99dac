// Diplomacy on small hand-made worlds: treaties with their side effects, world opinion and
// relations, war and peace, attacks and claims, movement access. News, the world DEFCON, posted
// commands and claimant units are recorded by a double.
#include <gtest/gtest.h>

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
#include "world/data_tables.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

class DiplomacyDouble : public DiplomacyServices {
public:
    void PostNews(Region& recipient, std::uint8_t subject, std::uint32_t id, std::uint32_t p1, std::uint32_t p2,
                  std::uint32_t p3, std::uint32_t, std::uint8_t, bool) override {
        news.push_back("news " + std::to_string(recipient.slotIndex) + " " + std::to_string(id) + " about " +
                       std::to_string(subject) + ": " + std::to_string(p1) + " " + std::to_string(p2) + " " +
                       std::to_string(p3));
    }
    void PostNewsToAll(Region& subject, std::uint32_t id, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                       std::uint32_t) override {
        news.push_back("all " + std::to_string(id) + " about " + std::to_string(subject.slotIndex) + ": " +
                       std::to_string(p1) + " " + std::to_string(p2) + " " + std::to_string(p3));
    }
    void UpdateWorldDefcon(std::int32_t level) override { defcons.push_back(level); }
    bool RunsHere(std::uint8_t slot) override { return runsHere.Has(slot); }
    void PostDeclareWar(std::uint8_t issuer, std::uint8_t target) override {
        declarations.push_back(std::to_string(issuer) + "->" + std::to_string(target));
    }
    bool InRunningGame() override { return true; }
    void BuildClaimantUnit(Region& claimant, std::uint32_t classId, std::uint32_t hexWord) override {
        claimants.push_back(std::to_string(claimant.slotIndex) + " class " + std::to_string(classId) + " at " +
                            std::to_string(hexWord));
    }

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

constexpr std::uint32_t kAlliance = 1;
constexpr std::uint32_t kTruce = 3;
constexpr std::uint32_t kPeace = 4;
constexpr std::uint32_t kFriend = 10;
constexpr std::uint32_t kLandAccess = 13;
constexpr std::uint32_t kPlain = 20;      // a bare treaty bit
constexpr std::uint32_t kChild = 40;      // child of kPlain
constexpr std::uint32_t kGrandchild = 41;

class DiplomacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kWidth), 0);
        world_->gameSetup.ruleFlags = 0;
        world_->gameSetup.ruleFlags2 = 0;
        world_->gameSetup.approvaleff = 1;               // d = 1
        world_->gameSetup.effectiveDifficulty[2] = 2;    // e = 1
        world_->simulation.localSlot = 1;
        for (std::uint32_t type : {kAlliance, kTruce, kPeace, kFriend, 12u, kLandAccess, 14u, 15u, 18u, 30u, kPlain,
                                   kChild, kGrandchild})
            DefineTreaty(type, 0, 1.0f);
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
        t.Destroy();
        t.name = StrDup(("treaty " + std::to_string(type)).c_str());
        t.parent = parent;
        t.weight = weight;
    }
    Region& AddRegion(int slot, std::uint32_t type = kRegionComputer) {
        Region* region = PlaceRegion(*world_, slot);
        region->regionType = type;
        region->regionId = std::uint16_t(100 + slot);
        region->worldintegrity = region->worldRelations = 0.25f;
        region->civapproval = region->milapproval = 0.5f;
        region->creditrating = 1.0f;
        if (slot > world_->simulation.regionCount) world_->simulation.regionCount = slot;
        if (type != kRegionDefunct) world_->activeRegions.Add(slot);
        return *region;
    }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    static void Both(Region& r, SlotSet RegionState::*set, int slot) {
        for (RegionState* s : {&r.pendingState, &r.confirmedState}) (s->*set).Add(slot);
    }
    static void TreatyBoth(Region& r, std::uint32_t type, int slot) {
        for (RegionState* s : {&r.pendingState, &r.confirmedState}) s->treatySets[type].Add(slot);
    }
    static void AtWar(Region& a, Region& b) {
        Both(a, &RegionState::atWarSet, b.slotIndex);
        Both(b, &RegionState::atWarSet, a.slotIndex);
    }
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
        ScopedGameFloatingPointMode fp;
        ScopedDiplomacyServices scoped(services_);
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
    Run([&] { a.SetTreaty(true, kAlliance, 1, 2, 1, 1, 0); });
    EXPECT_TRUE(a.confirmedState.alliedSet.Has(2));
    EXPECT_TRUE(a.pendingState.alliedSet.Has(2));
    EXPECT_TRUE(a.pendingState.treatySets[kAlliance].Has(2));
    EXPECT_TRUE(services_.Posted("all 301 about 1: 1 2"));
    EXPECT_GT(b.relation[1], 0.0f);  // the ally's grievance fell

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
    EXPECT_TRUE(b.confirmedState.accessSets[0].Has(1));
    EXPECT_FALSE(a.confirmedState.accessSets[0].Has(2));
}

TEST_F(DiplomacyTest, ChildTypesFollowTheirParentDownTheChain) {
    Region& a = AddRegion(1);
    AddRegion(2);
    Run([&] { a.SetTreaty(false, kPlain, 1, 2, 1, 0, 1); });
    for (std::uint32_t t : {kPlain, kChild, kGrandchild}) EXPECT_TRUE(a.pendingState.treatySets[t].Has(2)) << t;
    EXPECT_FALSE(a.confirmedState.treatySets[kChild].Has(2));
}

TEST_F(DiplomacyTest, ColoniesShareTheirMastersTreatiesSilently) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    Region& colonyOfA = AddRegion(3);
    Region& colonyOfB = AddRegion(4);
    colonyOfA.parentregion = std::int16_t(a.regionId);
    colonyOfB.parentregion = std::int16_t(b.regionId);
    world_->gameSetup.ruleFlags2 = GameSetup::RuleFlag2::colonypartreat;
    Run([&] { a.SetTreaty(true, kPlain, 1, 2, 0, 0, 0); });
    EXPECT_TRUE(a.confirmedState.treatySets[kPlain].Has(2));
    EXPECT_TRUE(colonyOfA.confirmedState.treatySets[kPlain].Has(2));
    EXPECT_TRUE(a.confirmedState.treatySets[kPlain].Has(4));
    EXPECT_FALSE(colonyOfB.confirmedState.treatySets[kPlain].Has(1));
    EXPECT_TRUE(services_.news.empty());
    EXPECT_EQ(b.relation[3], 0.0f);
}

TEST_F(DiplomacyTest, TheLastWarEndingBringsDefconDownToThree) {
    struct Case {
        std::int32_t before;
        std::int32_t after;
    };
    for (const Case c : {Case{5, 3}, Case{4, 3}, Case{3, 3}, Case{2, 2}}) {
        SCOPED_TRACE(c.before);
        SetUp();
        Region& a = AddRegion(1);
        Region& b = AddRegion(2);
        a.regionFlags |= kRegionSphereLeader;
        AtWar(a, b);
        a.confirmedState.defcon = a.pendingState.defcon = c.before;
        services_.defcons.clear();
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
    EXPECT_GT(b.worldintegrity, 0.25f);
}

// ---- World opinion, grievance and relations ----

TEST_F(DiplomacyTest, OpinionAmountsAndWeightsAreClampedAndIntegrityIsHalvedWithoutTheRule) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    Run([&] { a.SpreadWorldOpinion(3.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); });
    Run([&] { b.SpreadWorldOpinion(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); });
    EXPECT_EQ(a.worldintegrity, b.worldintegrity);
    EXPECT_EQ(a.creditrating, b.creditrating);
    float halved = 0.0f;
    float whole = 0.0f;
    Run([&] {
        const float x = 0.5f;
        halved = (x + 1.0f) * 0.25f + 0.1f * x;
        whole = (1.0f + 1.0f) * 0.25f + 0.1f * 1.0f;
    });
    EXPECT_EQ(a.worldintegrity, halved);
    world_->gameSetup.ruleFlags = GameSetup::RuleFlag::wminvolve;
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
        y = 1.0f * -0.5f * 1.0f * 1.0f;
        civilian = -0.5f * 0.4f * 0.25f + 0.5f * y;
    });
    EXPECT_EQ(b.relation[1], y);
    EXPECT_EQ(b.civilianRelation[1], civilian);
    EXPECT_EQ(R(3).relation[1], 0.0f);  // a defunct region keeps its view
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
        k10 = (1.0f * 0.5f + 0.25f) * (10.0f * 10.0f * 0.00016666666f);
        k5 = -((1.0f * 0.5f + 0.25f) * (-5.0f * -5.0f * 0.00016666666f));
    });
    EXPECT_EQ(self.relation[2], k10);
    EXPECT_EQ(a.relation[1], k10);
    EXPECT_EQ(self.relation[3], k5);
    EXPECT_EQ(b.relation[1], k5);
    EXPECT_GT(b.grievance[1], 0.0f);

    Region& c = AddRegion(4);
    Run([&] { self.ShiftRelations(true, 2, 4, 1); });
    EXPECT_EQ(c.relation[1], 0.0f);
    EXPECT_EQ(self.relation[4], 0.0f);
}

TEST_F(DiplomacyTest, AGestureOfAHugeAmountStaysFinite) {
    Region& self = AddRegion(1);
    AddRegion(2);
    AddRegion(3);
    Run([&] { self.ShiftRelations(true, 2, 3, INT32_MIN); });
    EXPECT_EQ(self.relation[2], -0.375f);
    EXPECT_EQ(self.relation[3], 0.375f);
}

TEST_F(DiplomacyTest, RelationRecordsAddOverwriteOrDeclareWar) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    a.relation[2] = 5.0f;
    Run([&] { a.ApplyRelationRecord(RelationRecord{101, 102, 0, 0.5f, 0.25f, 0.125f}); });
    EXPECT_EQ(a.relation[2], 0.5f);
    EXPECT_EQ(a.civilianRelation[2], 0.25f);
    EXPECT_EQ(a.grievance[2], 0.125f);

    Run([&] { a.ApplyRelationRecord(RelationRecord{101, 102, -1, 0.5f, 0.0f, 0.0f}); });
    EXPECT_EQ(a.relation[2], 1.0f);
    for (const Region* r : {&a, &b})
        for (const RegionState* s : {&r->pendingState, &r->confirmedState})
            EXPECT_TRUE(s->atWarSet.Has(r == &a ? 2 : 1));

    Run([&] { a.ApplyRelationRecord(RelationRecord{101, 102, int(kPlain), 0.0f, 0.0f, 0.0f}); });
    for (const Region* r : {&a, &b})
        for (const RegionState* s : {&r->pendingState, &r->confirmedState})
            EXPECT_TRUE(s->treatySets[kPlain].Has(r == &a ? 2 : 1));
    EXPECT_EQ(PendingChangeCount(a), 0);

    // Rows that name no region, or a treaty type beyond the table, change nothing.
    const float relation = a.relation[2];
    Run([&] {
        a.ApplyRelationRecord(RelationRecord{101, 199, 0, 9.0f, 9.0f, 9.0f});
        a.ApplyRelationRecord(RelationRecord{101, 102, 128, 9.0f, 9.0f, 9.0f});
    });
    EXPECT_EQ(a.relation[2], relation);
}

}  // namespace
}  // namespace vt
