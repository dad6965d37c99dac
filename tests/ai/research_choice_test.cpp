// The research phase: design passes and the tech choice of a region, read from the research
// commands and the news posted.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ai_fixture.h"
#include "regions/research.h"
#include "sim/random.h"
#include "support/area_news.h"
#include "world/person.h"
#include "world/tech.h"

namespace vt::test {
namespace {

// Records the suggestions (items made without the news filters) beside the news.
class ResearchNews : public NewsLineRecorder {
public:
    void CreateNewsItem(Region& recipient, std::uint32_t, std::uint32_t templateId, std::uint32_t sender, const char*,
                        std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint32_t,
                        std::uint8_t, std::uint32_t) override {
        lines.push_back({recipient.slotIndex, int(sender), templateId, p1, p2, p3, p4});
    }
};

constexpr int kDesign = 45;  // kind 2, unknown to the region
constexpr std::uint32_t kRegionIdOfSlot1 = 101;

class ResearchTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        news_ = std::make_unique<ScopedNewsServices>(newsLines_);
        ProcessRandom().Seed(4242);
        world().simulation.techCount = 20;
        world().persons[7].politic = 0.0f;
        region->confirmedState.cabinetSeats[kResearchPost].postPerson = 7;
        region->researchFacilityCount = 3;
        region->activeResearchCount = 1;
        region->treasury = 1e9f;
        region->popminreserve = 1e6f;
        region->worldavail = 1;
        region->hexCount = 0;  // the tie-breaking term the same for every tech
        for (int g = 0; g < 4; ++g) region->pendingState.orderPercents[4 + g] = 250;
        region->garrisonCapacity[0] = 4;
        // A day on which neither day key opens a pass.
        SetDayKey(1, 1);
        // Designs of kind 2 scored by their attack on type 0.
        for (float& w : world().unitWeighting[4].weights) w = 0.0f;
        for (float& w : world().unitWeighting[5].weights) w = 0.0f;
        world().unitWeighting[4].weights[7] = 1.0f;
        world().unitWeighting[5].weights[7] = 1.0f;
        UnitClass& design = AddClass(kDesign, 2, 0);
        design.attackValues[0] = 10;
        design.availabilityMask = 1;
    }
    void TearDown() override {
        news_.reset();
        ProcessRandom().Seed(1);
        AiTest::TearDown();
    }

    // The date gives key K = region id + date + seed the wanted remainders by 43 and by 30.
    void SetDayKey(std::uint32_t by43, std::uint32_t by30) {
        world().gameSetup.gameSeed = 0;
        for (std::uint32_t date = 1000; date < 3000; ++date) {
            const std::uint32_t k = kRegionIdOfSlot1 + date;
            if (k % 43 == by43 && k % 30 == by30) {
                world().simulation.currentDate = date;
                return;
            }
        }
        FAIL() << "no such day";
    }
    Tech& DefineTech(int i, std::uint8_t group, float cost = 1e6f) {
        Tech& t = world().techs[i];
        t.defined = group;
        t.factors[0] = 1.0f;
        t.cost = cost;
        t.days = 90.0f;
        return t;
    }
    struct Queued {
        std::uint32_t kind, item;
        bool operator==(const Queued&) const = default;
    };
    std::vector<Queued> QueuedResearch() {
        std::vector<Queued> out;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n))
            if (n->command->code == CMD_ADD_RESEARCH_PROJECT) out.push_back({n->command->args[0], n->command->args[1]});
        return out;
    }
    std::vector<std::uint32_t> NewsTemplates() const {
        std::vector<std::uint32_t> out;
        for (const NewsLine& line : newsLines_.lines) out.push_back(line.templateId);
        return out;
    }
    void Clear() {
        ClearCommandList(world().commandQueue);
        world().researchLists[1].DeleteAll();
        newsLines_.lines.clear();
    }
    ResearchProject* Project(std::uint8_t kind, std::int32_t item, std::uint32_t flags) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->kind = kind;
        p->item = item;
        p->pendingFlags = flags;
        p->id = ++projectIds_;
        InsertProjectById(world().researchLists[1], p);
        return p;
    }

    ResearchNews newsLines_;

private:
    std::unique_ptr<ScopedNewsServices> news_;
    std::uint32_t projectIds_ = 0;
};

TEST_F(ResearchTest, AFullResearchCapacityDoesNothing) {
    DefineTech(3, 2);
    region->activeResearchCount = 3;
    region->researchClassCursor = 5;
    region->researchGroupCursor = 2;
    region->pendingState.cabinetSeats[kResearchPost].postRequests = 0xC4900 | 0x100000;
    AiPlayer::ChooseResearch(*region);
    EXPECT_TRUE(QueuedResearch().empty());
    EXPECT_EQ(region->researchClassCursor, 5);
    EXPECT_EQ(region->researchGroupCursor, 2);
}

TEST_F(ResearchTest, TheTechPartHasItsOwnGateAndTheGroupCursorTurnsThroughSeven) {
    DefineTech(3, 2);
    DefineTech(4, 1);
    // No priority bit and no day key: neither part runs, but the group cursor moves.
    region->researchGroupCursor = 2;
    AiPlayer::ChooseResearch(*region);
    EXPECT_TRUE(QueuedResearch().empty());
    EXPECT_EQ(region->researchGroupCursor, 3);
    EXPECT_EQ(region->researchClassCursor, 0);
    // The tech day key opens the tech part only.
    SetDayKey(1, 0);
    region->researchGroupCursor = 2;
    AiPlayer::ChooseResearch(*region);
    EXPECT_EQ(QueuedResearch(), (std::vector<Queued>{{1, 3}}));
    EXPECT_EQ(NewsTemplates(), std::vector<std::uint32_t>{457});
    EXPECT_EQ(region->lastResearchTech, 3u);
    EXPECT_EQ(region->researchClassCursor, 0);
    EXPECT_EQ(world().aiActivity[1].techs, 1);
    // Group 0 chooses nothing and keeps the last tech; 6 returns to 0; a cursor past 6 counts as 0.
    Clear();
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{6, 0}, std::pair{40, 1}}) {
        region->researchGroupCursor = std::uint8_t(from);
        AiPlayer::ChooseResearch(*region);
        EXPECT_EQ(region->researchGroupCursor, to) << from;
    }
    EXPECT_TRUE(QueuedResearch().empty());
    EXPECT_EQ(region->lastResearchTech, 3u);
    // A group's priority bit opens it every day.
    region->researchGroupCursor = 1;
    SetDayKey(1, 1);
    region->pendingState.cabinetSeats[kResearchPost].postRequests = 0x80000;
    AiPlayer::ChooseResearch(*region);
    EXPECT_EQ(QueuedResearch(), (std::vector<Queued>{{1, 4}}));
}

TEST_F(ResearchTest, DesignPassesFollowTheClassCursor) {
    region->activeResearchCount = 0;  // the design part runs
    region->researchClassCursor = 2;
    AiPlayer::ChooseResearch(*region);
    EXPECT_EQ(QueuedResearch(), (std::vector<Queued>{{2, kDesign}}));
    EXPECT_EQ(NewsTemplates(), std::vector<std::uint32_t>{418});
    EXPECT_EQ(newsLines_.lines[0].p2, 2u);
    EXPECT_EQ(region->researchClassCursor, 3);
    EXPECT_EQ(world().aiActivity[1].designs, 1);

    // No production capacity of the design's branch: never researched.
    Clear();
    region->garrisonCapacity[0] = 0;
    region->researchClassCursor = 2;
    AiPlayer::ChooseResearch(*region);
    EXPECT_TRUE(QueuedResearch().empty());
    region->garrisonCapacity[0] = 4;

    // A candidate scoring 0.0 does not beat an empty buildable score of 0.0.
    world().unitClasses[kDesign].attackValues[0] = 0;
    region->researchClassCursor = 2;
    AiPlayer::ChooseResearch(*region);
    EXPECT_TRUE(QueuedResearch().empty());
    world().unitClasses[kDesign].attackValues[0] = 10;

    // Outside every third sweep, only a group with its priority bit.
    region->researchSweepCount = 1;
    region->researchClassCursor = 2;
    AiPlayer::ChooseResearch(*region);
    EXPECT_TRUE(QueuedResearch().empty());
    region->pendingState.cabinetSeats[kResearchPost].postRequests = 0x100;
    region->researchClassCursor = 2;
    AiPlayer::ChooseResearch(*region);
    EXPECT_EQ(QueuedResearch().size(), 1u);

    // The cursor: 8 is a missile pass (the missile cursors move), 20 returns to 0 with a sweep more,
    // and one past 20 counts as 0.
    Clear();
    region->researchSweepCount = 0;
    region->pendingState.cabinetSeats[kResearchPost].postRequests = 0;
    region->researchClassCursor = 8;
    region->missileCarrierCursor = 3;
    region->missileTargetCursor = 2;
    AiPlayer::ChooseResearch(*region);
    EXPECT_EQ(region->researchClassCursor, 9);
    EXPECT_EQ(region->missileCarrierCursor, 0);
    EXPECT_EQ(region->missileTargetCursor, 0);
    region->researchClassCursor = 20;
    AiPlayer::ChooseResearch(*region);
    EXPECT_EQ(region->researchClassCursor, 0);
    EXPECT_EQ(region->researchSweepCount, 1);
    region->researchClassCursor = 77;
    region->researchSweepCount = 0;
    AiPlayer::ChooseResearch(*region);
    EXPECT_EQ(region->researchClassCursor, 1);
    // Two passes a call when the seat asks for them.
    region->pendingState.cabinetSeats[kResearchPost].postRequests = 0x800;
    region->researchClassCursor = 4;
    AiPlayer::ChooseResearch(*region);
    EXPECT_EQ(region->researchClassCursor, 6);
}

TEST_F(ResearchTest, DesignsAndTechsAreSuggestedWhenTheSeatSaysSoOrTheMoneyIsShort) {
    DefineTech(3, 1, 5e9f);  // dearer than the treasury
    SetDayKey(1, 0);
    region->activeResearchCount = 0;
    region->researchClassCursor = 2;
    region->researchGroupCursor = 1;
    region->pendingState.cabinetSeats[kResearchPost].postLocks = 0x200000 | 0x400000;
    AiPlayer::ChooseResearch(*region);
    EXPECT_TRUE(QueuedResearch().empty());
    ASSERT_EQ(newsLines_.lines.size(), 2u);
    EXPECT_EQ(newsLines_.lines[0], (NewsLine{1, 1, 17, std::uint32_t(kDesign), 2, 0, 0}));
    EXPECT_EQ(newsLines_.lines[1], (NewsLine{1, 1, 18, 3, 0, 0, 0}));
    EXPECT_EQ(region->lastResearchTech, 3u);

    struct Case {
        float treasury, balance;
        std::uint32_t financeRequests;
        std::uint32_t regionType;
        std::uint32_t techFlags;
        bool queued;
    };
    const Case cases[] = {
        {1e9f, 0.0f, 0, kRegionComputer, 0, true},        // dear, but the year's balance holds
        {1e9f, -1.0f, 0, kRegionComputer, 0, false},
        {1e9f, 0.0f, 0x10, kRegionComputer, 0, false},
        {1e9f, 0.0f, 0x200, kRegionComputer, 0, false},
        {-1.0f, 0.0f, 0x10, kRegionComputer, 0x20, true},  // a computer region ignores the treasury
        {-1.0f, 0.0f, 0, kRegionHuman, 0x20, false},
    };
    region->pendingState.cabinetSeats[kResearchPost].postLocks = 0;
    region->activeResearchCount = 1;
    for (const Case& k : cases) {
        Clear();
        region->treasury = k.treasury;
        region->confirmedState.budgetBalance = k.balance;
        region->pendingState.cabinetSeats[kFinancePost].postRequests = k.financeRequests;
        region->regionType = k.regionType;
        world().techs[3].techFlags = k.techFlags;
        region->researchGroupCursor = 1;
        AiPlayer::ChooseResearch(*region);
        EXPECT_EQ(QueuedResearch().size(), k.queued ? 1u : 0u) << k.treasury << " " << k.financeRequests;
        EXPECT_EQ(NewsTemplates(), std::vector<std::uint32_t>{k.queued ? 457u : 18u});
    }
    // A negative treasury: designs raise nothing at all.
    Clear();
    region->regionType = kRegionComputer;
    region->treasury = -1.0f;
    region->activeResearchCount = 0;
    region->researchClassCursor = 2;
    region->researchGroupCursor = 0;
    AiPlayer::ChooseResearch(*region);
    EXPECT_TRUE(newsLines_.lines.empty());
}

TEST_F(ResearchTest, TheTechChoiceScoresOpenTechsOfTheGroup) {
    DefineTech(3, 2);
    DefineTech(4, 2);
    DefineTech(5, 3).factors[0] = 9.0f;  // another group
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 3u);  // equal values: the lower index
    world().techs[4].factors[1] = 1.0f;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 4u);
    // Known, or with an unknown prerequisite, or under way: not a candidate.
    world().techs[4].knownBy.Add(1);
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 3u);
    world().techs[4].knownBy = {};
    world().techs[4].prerequisites[0] = 5;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 3u);
    world().techs[4].prerequisites[0] = 0;
    ResearchProject* project = Project(ResearchProject::kTech, 4, 0);
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 3u);
    for (const std::uint32_t over : {ResearchProject::cancelledFlag, ResearchProject::completedFlag}) {
        project->pendingFlags = over;
        EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 4u);
    }
    // A value of 0 or below: never for a computer region; the best of them for a human one.
    for (const int i : {3, 4}) world().techs[i].cost = 1e9f;  // values near what the sums give
    world().techs[3].factors[0] = -1.0f;
    world().techs[4].factors[0] = -0.6f;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 0u);
    region->regionType = kRegionHuman;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 4u);
}

TEST_F(ResearchTest, DivisorsOfTheDataThatAreNotAbove0MakeNoCandidate) {
    Tech& dear = DefineTech(3, 2);
    DefineTech(4, 2, 1e9f);  // a candidate of small value
    dear.cost = 0.0f;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 4u);
    dear.cost = 1e6f;
    dear.days = -3.0f;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 4u);
    dear.days = 90.0f;
    dear.factors[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 4u);
    dear.factors[2] = 0.0f;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 3u);
    // The seat holder's politic of -2 leaves no divisor; one outside the table, or one that is not
    // a number, counts as 0.
    world().persons[7].politic = -2.0f;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 0u);
    world().persons[7].politic = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 3u);
    region->confirmedState.cabinetSeats[kResearchPost].postPerson = 0xFFFFFFF0u;
    EXPECT_EQ(AiPlayer::ChooseTech(*region, 2), 3u);
}

}  // namespace
}  // namespace vt::test
