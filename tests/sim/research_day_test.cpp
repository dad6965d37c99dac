#include "sim/research_day.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "regions/research.h"
#include "shell/window_messages.h"
#include "sim/world_statistics.h"
#include "units/unit_class.h"
#include "world/game_math.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

using Calls = std::vector<std::string>;

std::string Words(std::initializer_list<std::uint32_t> words) {
    std::string text;
    for (std::uint32_t w : words) text += " " + std::to_string(w);
    return text;
}

// Records what the research asks of other subsystems. Prerequisites are known unless the project
// id is listed; a completion does what the real one does to the flags.
class RecordingResearchServices final : public ResearchDayServices, public AreaNews {
public:
    bool HasPrerequisitesFor(Region&, const ResearchProject& project) override { return !blocked.count(project.id); }
    float GetDailyCost(const ResearchProject& project, std::uint8_t) override {
        const auto found = dailyCost.find(project.id);
        return found == dailyCost.end() ? 1.0f : found->second;
    }
    void CompleteResearch(Region&, ResearchProject& project) override {
        calls.push_back("complete" + Words({project.id}));
        project.remaining = 0.0f;
        project.confirmedFlags = project.pendingFlags = ResearchProject::completedFlag;
    }
    int GetSizeClass(const Tech&) override { return sizeClass; }
    void Posted(Region& region, std::uint8_t, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t p3, std::uint32_t p4) override {
        calls.push_back("news" + Words({templateId}) + " to" + Words({region.slotIndex}) + " p" +
                        Words({p1, p2, p3, p4}));
    }
    void PostedToAll(Region& subject, std::uint32_t selfTemplate, std::uint32_t othersTemplate, std::uint32_t,
                     std::uint32_t, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t) override {
        calls.push_back("all from" + Words({subject.slotIndex}) + " self" + Words({selfTemplate}) + " others" +
                        Words({othersTemplate}) + " p" + Words({p1, p2, p3}));
    }
    void RequestInterfaceReload(std::int32_t skinLevel) override {
        calls.push_back("reload" + Words({std::uint32_t(skinLevel)}));
    }

    Calls calls;
    std::set<std::uint32_t> blocked;
    std::map<std::uint32_t, float> dailyCost;
    int sizeClass = 1;
};

class RecordingGameEvents final : public WorldStatisticsServices {
public:
    void PostGameEvent(std::uint32_t code) override { codes.push_back(code); }
    std::vector<std::uint32_t> codes;
};

constexpr std::uint32_t kQueued = ResearchProject::queuedFlag;
constexpr std::uint32_t kHeld = ResearchProject::heldFlag;
constexpr std::uint32_t kProgressed = ResearchProject::researchedLastDayFlag;
constexpr std::uint32_t kEligible = ResearchProject::chosenForDayFlag;

// Two computer regions in slots 1 (the local one) and 2. Unless a test says otherwise: efficiency
// 0.5, no GDP, alert -1 (no alert term), no research tech effect, rates 1 / 1 / 0 (so the tech
// level costs nothing) and a large treasury.
class ResearchDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 2; ++slot) {
            Region* region = NewRecord<Region>();
            region->regionType = kRegionComputer;
            region->slotIndex = std::uint8_t(slot);
            region->researchRating = 0.5f;
            region->alertlevel = -1.0f;
            region->treasury = 1000.0f;
            float* rates = region->confirmedState.researchSpending;
            rates[0] = 1.0f;
            rates[1] = 1.0f;
            rates[2] = 0.0f;
            world_->regionsByIndex[slot] = region;
            world_->regionsBySlot[slot] = region;
        }
        sim().regionCount = 2;
        sim().localSlot = 1;
        sim().techCount = 10;
        sim().unitClassCount = 10;
        sim().victoryTech = -1;
        SetInterfaceSkinLevel(0);
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
        SetInterfaceSkinLevel(0);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    ResearchProject& AddProject(int slot, std::uint32_t id, float remaining, std::uint32_t flags = kQueued,
                                std::uint8_t kind = ResearchProject::kTech, std::int32_t item = 1) {
        ResearchProject* project = NewRecord<ResearchProject>();
        project->id = id;
        project->remaining = remaining;
        project->confirmedFlags = flags;
        project->kind = kind;
        project->item = item;
        world_->researchLists[slot].PushBack(project);
        return *project;
    }

    void Run(int slot = 1) {
        ScopedResearchDayServices scoped(services);
        ScopedNewsServices scopedNews(services);
        ScopedWorldStatisticsServices scopedEvents(events);
        R(slot).UpdateResearch();
    }

    ResearchProject& P(std::uint32_t id) {
        for (ResearchProject* p : world_->researchLists[1])
            if (p->id == id) return *p;
        ADD_FAILURE() << "no project " << id;
        return *world_->researchLists[1].Head();
    }
    Simulation& sim() { return world_->simulation; }
    World& world() { return *world_; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }
    float* Rates(int slot) { return R(slot).confirmedState.researchSpending; }

    RecordingResearchServices services;
    RecordingGameEvents events;

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

// S = 1 + 1 = 2 and K = 0 + 0.4 = 0.4. Five eligible projects: the two smallest remaining costs
// (ids 2 and 4) progress and only their costs 2 + 4 = 6 are charged. x = min(1, 0.4 / 2) = 0.2,
// progress 0.5 x 0.2 = 0.1, paid 6 x 0.2 = 1.2. The held project is never eligible.
TEST_F(ResearchDayTest, OnlyTheFirstSlotsProgressAndAreCharged) {
    ScopedGameFloatingPointMode mode;
    R(1).researchSlots = 1;
    const float remaining[] = {50.0f, 10.0f, 40.0f, 20.0f, 30.0f};
    for (std::uint32_t id = 1; id <= 5; ++id) {
        AddProject(1, id, remaining[id - 1]);
        services.dailyCost[id] = float(id);
    }
    ResearchProject& held = AddProject(1, 6, 1.0f, kQueued | kHeld);
    Run();

    EXPECT_EQ(R(1).researchSlots, 2);
    EXPECT_FLOAT_EQ(R(1).researchCapacity, 0.4f);
    EXPECT_EQ(R(1).activeResearchCount, 5);
    EXPECT_FLOAT_EQ(R(1).researchProgressPerDay, 0.1f);
    std::vector<std::uint32_t> progressed;
    for (ResearchProject* p : world().researchLists[1])
        if (p->confirmedFlags & kProgressed) progressed.push_back(p->id);
    EXPECT_EQ(progressed, (std::vector<std::uint32_t>{2, 4}));
    EXPECT_FLOAT_EQ(P(2).remaining, 9.9f);
    EXPECT_FLOAT_EQ(P(4).remaining, 19.9f);
    EXPECT_FLOAT_EQ(P(1).remaining, 50.0f);
    EXPECT_EQ(P(1).confirmedFlags, kQueued | kEligible);
    EXPECT_EQ(held.confirmedFlags, kQueued | kHeld);
    EXPECT_FLOAT_EQ(held.remaining, 1.0f);
    EXPECT_FLOAT_EQ(R(1).treasury, 1000.0f - 1.2f);
    EXPECT_FLOAT_EQ(R(1).researchSpendingToday, 1.2f);
    EXPECT_FLOAT_EQ(R(1).projectCostPerYear, 365.0f * 6.0f);
    EXPECT_FLOAT_EQ(R(1).facilityResearchCostPerYear, 0.0f);
    EXPECT_NEAR(R(1).techLevelCostPerYear, 48000.0f, 0.05f);  // 10^0 x 96000 x 0.5
    EXPECT_TRUE(services.calls.empty());
    // (58 x 0.5 + sqrt(0 x 0 + 0.01) + 0) / 60
    EXPECT_NEAR(R(1).researchRating, 29.1f / 60.0f, 1e-6f);
}

// A project that progressed yesterday goes before a ready one however large its cost; equal
// keys keep the list's order; a project whose prerequisites are unknown is not eligible.
TEST_F(ResearchDayTest, OrderingKeysAndPrerequisites) {
    ScopedGameFloatingPointMode mode;
    R(1).researchSlots = 1;  // S = 2
    AddProject(1, 1, 5.0f);
    AddProject(1, 2, 100.0f, kQueued | kProgressed);
    AddProject(1, 3, 100.0f, kQueued | kProgressed);
    AddProject(1, 4, 100.0f, kQueued | kProgressed);
    AddProject(1, 5, 1.0f);
    services.blocked = {5};
    Run();

    std::vector<std::uint32_t> progressed;
    for (ResearchProject* p : world().researchLists[1])
        if (p->confirmedFlags & kProgressed) progressed.push_back(p->id);
    EXPECT_EQ(progressed, (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(R(1).activeResearchCount, 4);
    EXPECT_EQ(P(5).confirmedFlags, kQueued);
}

// x = min(rate 1, K / n) with n = min(eligible, S), at least 1; rates above 1 are clamped first.
TEST_F(ResearchDayTest, DailyShareFromCapacity) {
    struct Case {
        float capacityBefore;
        std::uint16_t slotsBefore;
        int eligible;
        float rate1;
        float share;
    };
    const Case cases[] = {
        {2.6f, 0, 1, 1.0f, 1.0f},  // K 3.0, one project
        {0.0f, 1, 2, 1.0f, 0.2f},  // K 0.4 shared by two
        {0.0f, 0, 0, 0.5f, 0.4f},  // no project still divides by 1
        {2.6f, 0, 1, 3.0f, 1.0f},  // rate 1 clamped to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacityBefore + c.rate1);
        ScopedGameFloatingPointMode mode;
        world().researchLists[1].FreeAll();
        R(1).researchCapacity = c.capacityBefore;
        R(1).researchSlots = c.slotsBefore;
        R(1).researchRating = 1.0f;
        Rates(1)[1] = c.rate1;
        for (int i = 0; i < c.eligible; ++i) AddProject(1, std::uint32_t(10 + i), 100.0f);
        Run();
        EXPECT_FLOAT_EQ(R(1).researchProgressPerDay, c.share);
        EXPECT_LE(Rates(1)[1], 1.0f);
    }
}

// C x rate 1 = 6 above a treasury of 1: nothing moves and 6 is unpaid. The facility base
// b = 2 x 365000 x 0.002 / 365 = 4 is paid anyway (treasury 1 - 4 = -3); the tech level's
// L = 10^0 x 48000 / 365 is then unaffordable and unpaid too.
TEST_F(ResearchDayTest, UnfundedDayMovesNothingButPaysTheBase) {
    ScopedGameFloatingPointMode mode;
    R(1).researchSlots = 1;
    R(1).treasury = 1.0f;
    R(1).gdp = 365000.0f;
    Rates(1)[2] = 1.0f;
    for (std::uint32_t id = 1; id <= 3; ++id) {
        AddProject(1, id, 10.0f);
        services.dailyCost[id] = 3.0f;
    }
    Run();

    for (ResearchProject* p : world().researchLists[1]) {
        EXPECT_FLOAT_EQ(p->remaining, 10.0f);
        EXPECT_EQ(p->confirmedFlags & kProgressed, 0u);
    }
    EXPECT_FLOAT_EQ(R(1).treasury, -3.0f);
    EXPECT_FLOAT_EQ(R(1).researchSpendingToday, 4.0f);
    EXPECT_NEAR(R(1).researchUnfundedToday, 6.0f + 48000.0f / 365.0f, 1e-3f);
    EXPECT_FLOAT_EQ(R(1).techlevel, 0.0f);
    EXPECT_FLOAT_EQ(R(1).facilityResearchCostPerYear, 365.0f * 4.0f);
}

// Tech 3 completes (remaining 0.05 < progress 0.2 with S = 1, K = 0.4): its news, the tech's own
// completion news to everybody, and 0.3 x size class 2 on the tech level.
TEST_F(ResearchDayTest, CompletedTechNews) {
    ScopedGameFloatingPointMode mode;
    world().techs[3].completionNews = 700;
    services.sizeClass = 2;
    AddProject(1, 7, 0.05f, kQueued, ResearchProject::kTech, 3);
    Run();

    EXPECT_EQ(services.calls, (Calls{
                                  "complete 7",
                                  "news 56 to 1 p 3 1 1 0",
                                  "news 135 to 1 p 3 0 0 0",
                                  "all from 1 self 0 others 89 p 1 3 0",
                                  "all from 1 self 700 others 700 p 1 3 0",
                              }));
    EXPECT_EQ(R(1).activeResearchCount, 0);
    EXPECT_NEAR(R(1).techlevel, 0.6f, 1e-3f);  // and a trace of rate-free tech-level research
    EXPECT_TRUE(events.codes.empty());
}

TEST_F(ResearchDayTest, CompletedDesignNews) {
    ScopedGameFloatingPointMode mode;
    world().unitClasses[4].kind = 7;
    AddProject(2, 8, 0.05f, kQueued, ResearchProject::kUnitDesign, 4);
    Run(2);

    EXPECT_EQ(services.calls, (Calls{
                                  "complete 8",
                                  "news 90 to 2 p 4 7 1 1",
                                  "news 81 to 2 p 4 7 0 0",
                                  "all from 2 self 0 others 91 p 2 4 7",
                              }));
    EXPECT_LT(R(2).techlevel, 1e-3f);  // a design adds nothing to the tech level
}

// The victory tech under victory condition 11: the winner is recorded and each machine is told
// whether its own region won. A skin effect on the victory tech is not applied.
TEST_F(ResearchDayTest, ResearchVictory) {
    for (const int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        ScopedGameFloatingPointMode mode;
        sim().victoryTech = 3;
        sim().victoryCode = 0;
        sim().winnerSlot = 0;
        std::fill(std::begin(sim().winnerSet), std::end(sim().winnerSet), 0u);
        world().gameSetup.svictorycond = kVictoryResearch;
        world().techs[3].effectKinds[0] = kTechEffectInterfaceSkin;
        world().techs[3].effectValues[0] = 5.0f;
        events.codes.clear();
        services.calls.clear();
        AddProject(slot, 20u + std::uint32_t(slot), 0.05f, kQueued, ResearchProject::kTech, 3);
        Run(slot);

        EXPECT_EQ(sim().victoryCode, kVictoryResearch);
        EXPECT_EQ(sim().winnerSlot, slot);
        EXPECT_EQ(sim().winnerSet[0], 1u << slot);
        EXPECT_EQ(events.codes, (std::vector<std::uint32_t>{slot == 1 ? kGameEventGameWon : kGameEventGameLost}));
        EXPECT_EQ(InterfaceSkinLevel(), 0);
    }
}

// The skin level is the first kind-23 effect's value cut to a whole number and kept within 0..9;
// a level already in use changes nothing. Any region's completion counts.
TEST_F(ResearchDayTest, SkinLevelChange) {
    struct Case {
        float value;
        std::int32_t levelInUse;
        std::int32_t level;
        bool reload;
    };
    const Case cases[] = {{4.7f, 0, 4, true}, {12.0f, 0, 9, true}, {-3.0f, 2, 0, true}, {4.2f, 4, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedGameFloatingPointMode mode;
        world().researchLists[2].FreeAll();
        services.calls.clear();
        SetInterfaceSkinLevel(c.levelInUse);
        world().gameSetup.mapgui = std::uint8_t(c.levelInUse);
        Tech& tech = world().techs[5];
        tech.effectKinds[0] = 5;
        tech.effectValues[0] = 0.25f;
        tech.effectKinds[1] = kTechEffectInterfaceSkin;
        tech.effectValues[1] = c.value;
        AddProject(2, 30, 0.05f, kQueued, ResearchProject::kTech, 5);
        Run(2);

        EXPECT_EQ(InterfaceSkinLevel(), c.level);
        EXPECT_EQ(world().gameSetup.mapgui, c.level);
        const bool reloaded = !services.calls.empty() && services.calls.back() == "reload" + Words({std::uint32_t(c.level)});
        EXPECT_EQ(reloaded, c.reload);
    }
}

// The simulation thread hands the reload to the window thread as a message.
TEST(ResearchDayServicesTest, ReloadIsPostedToTheWindowThread) {
    TheWindowMessages().Clear();
    ResearchDayServices services;
    services.RequestInterfaceReload(6);
    WindowMessage message{};
    ASSERT_TRUE(TheWindowMessages().TryTake(message));
    EXPECT_EQ(message.message, kWmInterfaceSkinChanged);
    EXPECT_EQ(message.wParam, 6u);
}

// techlevel 19.99: efficiency (58 x 3 + sqrt(0.01)) / 60, rate 0 = 1; the level passes 20, and
// L = 10^0.9995 x 48000 / 365 = 1313.555 is paid.
TEST_F(ResearchDayTest, TechLevelNewsWhenTheWholeLevelGrows) {
    ScopedGameFloatingPointMode mode;
    R(1).techlevel = 19.99f;
    R(1).researchRating = 3.0f;
    R(1).treasury = 100000.0f;
    Rates(1)[2] = 1.0f;
    Run();

    const float efficiency = (58.0f * 3.0f + std::sqrt(0.01f)) / 60.0f;
    EXPECT_FLOAT_EQ(R(1).researchRating, efficiency);
    EXPECT_NEAR(R(1).techlevel, 19.99f + efficiency * efficiency * std::sqrt(1.01f) / 365.0f, 1e-4f);
    EXPECT_EQ(services.calls, (Calls{"news 158 to 1 p 20 0 0 0", "all from 1 self 142 others 142 p 1 20 0"}));
    EXPECT_NEAR(R(1).treasury, 100000.0f - 1313.555f, 0.05f);
    EXPECT_NEAR(R(1).techLevelCostPerYear, 365.0f * 1313.555f, 20.0f);
}

// A research tech effect below 0 (a data row can give one) takes the efficiency root below 0: it
// adds nothing rather than turning the efficiency, and with it the tech level, into NaN.
TEST_F(ResearchDayTest, ANegativeResearchEffectAddsNothingToTheEfficiency) {
    ScopedGameFloatingPointMode mode;
    Rates(1)[2] = 1.0f;
    world().techEffects[1][5] = -2.0f;
    Run();
    EXPECT_FLOAT_EQ(R(1).researchRating, 58.0f * 0.5f / 60.0f);
    EXPECT_TRUE(std::isfinite(R(1).techlevel));
}

TEST_F(ResearchDayTest, FirstCapitalIsRecordedOnce) {
    ScopedGameFloatingPointMode mode;
    R(1).confirmedState.capitalx = 12;
    R(1).confirmedState.capitaly = 34;
    Run();
    EXPECT_EQ(R(1).firstCapital, 12u | 34u << 16);
    R(1).confirmedState.capitalx = 50;
    Run();
    EXPECT_EQ(R(1).firstCapital, 12u | 34u << 16);
}

TEST(GameMathTest, PowersOfTen) {
    EXPECT_FLOAT_EQ(Pow10(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Pow10(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(Pow10(2.5f), 316.22777f);
    EXPECT_FLOAT_EQ(Pow10(-1.0f), 0.1f);
    EXPECT_EQ(Pow10(-60.0f), 0.0f);
    EXPECT_TRUE(std::isinf(Pow10(50.0f)));
    EXPECT_TRUE(std::isnan(Pow10(std::nanf(""))));
}

}  // namespace
}  // namespace vt
