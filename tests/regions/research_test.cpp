#include "regions/research.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim/research_day.h"
#include "sim/world_hash.h"
#include "sim/world_market.h"
#include "support/area_news.h"
#include "support/region_fixture.h"
#include "support/scoped_word.h"
#include "units/unit_class.h"
#include "world/game_date.h"
#include "world/localized_text.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

// Expected figures are worked out by hand from the formulas; the game computes in single precision
// rounding toward zero, so they agree to a few parts in a million.
void ExpectClose(double actual, double expected) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * 2e-5 + 1e-6) << "expected " << expected;
}

bool Knows(const SlotSet& set, int slot) { return set.Has(slot); }
void Learn(SlotSet& set, int slot) { set.Add(slot); }

constexpr int kTechs = 10;
constexpr int kClasses = 10;

// Two regions in slots 1 (the local one) and 2, ten tech rows and ten class rows, all empty
// unless a test fills them; the calendar stands in 1960.
class ResearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 2; ++slot) {
            Region* region = PlaceRegion(*world_, slot);
            region->regionType = kRegionComputer;
        }
        world_->localRegion = world_->regionsBySlot[1];
        sim().regionCount = 2;
        sim().localSlot = 1;
        sim().techCount = kTechs;
        sim().unitClassCount = kClasses;
        SetYear(1960);
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    void SetYear(int year) {
        GameDate date{};
        date.year = std::int16_t(year);
        date.month = 6;
        date.day = 1;
        date.ComputeDayNumber();
        sim().currentDate = date.dayNumber;
    }
    Tech& T(int t, std::uint8_t defined = 2, std::int16_t p0 = 0, std::int16_t p1 = 0) {
        Tech& tech = world_->techs[t];
        tech.defined = defined;
        tech.prerequisites[0] = p0;
        tech.prerequisites[1] = p1;
        return tech;
    }
    // A valid army design: named, in use, orderable, not a facility.
    UnitClass& Design(int c, std::uint16_t p0 = 0, std::uint16_t p1 = 0) {
        UnitClass& design = world_->unitClasses[c];
        StrSet(design.name, "Design");
        design.baseQuantity = 3;
        design.prerequisites[0] = p0;
        design.prerequisites[1] = p1;
        return design;
    }
    ResearchProject& AddProject(int slot, std::uint32_t id, std::uint8_t kind, std::int32_t item,
                                std::uint32_t flags = ResearchProject::queuedFlag, float remaining = 10.0f) {
        ResearchProject* project = NewRecord<ResearchProject>();
        project->id = id;
        project->kind = kind;
        project->item = item;
        project->pendingFlags = flags;
        project->confirmedFlags = flags;
        project->remaining = remaining;
        world_->researchLists[slot].PushBack(project);
        return *project;
    }
    bool KnowsTech(int t, int slot = 1) const { return Knows(world_->techs[t].knownBy, slot); }
    std::vector<int> TechsKnownBy(int slot) const {
        std::vector<int> known;
        for (int t = 0; t < kTechs; ++t)
            if (KnowsTech(t, slot)) known.push_back(t);
        return known;
    }

    Simulation& sim() { return world_->simulation; }
    World& world() { return *world_; }
    WorldMarket& market() { return *world_->worldMarket; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

// ---- Names and effect lines ----

TEST_F(ResearchTest, TechNamesFallBackToTheUnknownWord) {
    ScopedWord unknown("localwords", 21, "Unknown");
    StrSet(T(0).name, "Row zero");
    StrSet(T(3).name, "Radar");
    StrSet(T(4, 0).name, "Unused row");
    T(5);  // defined, no name
    for (std::int32_t t : {0, 4, kTechs, -1, 5000}) EXPECT_STREQ(GetTechName(t), "Unknown") << t;
    EXPECT_STREQ(GetTechName(3), "Radar");
    EXPECT_STREQ(GetTechName(5), "");

    StrSet(Design(2).name, "Tank");
    EXPECT_STREQ(AddProject(1, 1, ResearchProject::kTech, 3).GetName(), "Radar");
    EXPECT_STREQ(AddProject(1, 2, ResearchProject::kUnitDesign, 2).GetName(), "Tank");
    EXPECT_STREQ(AddProject(1, 3, ResearchProject::kUnitDesign, 7).GetName(), "");  // no name
    EXPECT_STREQ(AddProject(1, 4, 3, 3).GetName(), "");
    EXPECT_STREQ(AddProject(1, 5, ResearchProject::kTech, 99).GetName(), "");
    EXPECT_STREQ(AddProject(1, 6, ResearchProject::kUnitDesign, 30000).GetName(), "");
}

TEST_F(ResearchTest, EffectLines) {
    ScopedWord change("expwords", 1, "output");
    StrSet(world().techEffectNames[7].name, "Industry");
    StrSet(world().techEffectNames[9].name, std::string(80, 'x').c_str());
    struct Case {
        std::uint8_t kind;
        float value;
        const char* text;
    } cases[] = {
        {7, 0.15f, "Industry output +15 %"},
        {7, -0.1f, "Industry output -10 %"},  // -10.05 truncated toward zero
        {7, 0.0f, "Industry"},
        {0, 0.5f, ""},
        {8, 0.2f, " output +20 %"},  // a kind without a name
    };
    ScopedGameFloatingPointMode mode;
    for (const Case& c : cases) {
        Tech& tech = T(1);
        tech.effectKinds[1] = c.kind;
        tech.effectValues[1] = c.value;
        EXPECT_STREQ(tech.FormatEffect(1), c.text) << int(c.kind) << " " << c.value;
    }
    Tech& tech = T(2);
    tech.effectKinds[0] = 9;
    tech.effectValues[0] = 1.0f;
    EXPECT_EQ(std::string(tech.FormatEffect(0)), std::string(63, 'x'));
    EXPECT_STREQ(tech.FormatEffect(2), "");
    EXPECT_STREQ(tech.FormatEffect(-1), "");
}

// ---- Size class ----

// size = f x (2 - (190 - b) x 0.01) x (1 + factor 0) x (1 + factor 1) x days / 365 x cost x 2.5e-10
TEST_F(ResearchTest, SizeClassFormula) {
    struct Case {
        std::uint8_t defined, b;
        float factor0, factor1, days, cost;
        int expected;
        const char* why;
    } cases[] = {
        {2, 190, 0.0f, 0.0f, 365.0f, 5.98e9f, 2, "2 x 1 x 1.495 = 2.99"},
        {2, 90, 0.5f, 1.0f, 365.0f, 2e9f, 1, "1 x 1.5 x 2 x 1 x 0.5 = 1.5"},
        {1, 90, 0.5f, 1.0f, 365.0f, 2e9f, 0, "a tenth: 0.15"},
        {0, 90, 0.5f, 1.0f, 365.0f, 2e9f, 0, "unused rows take a tenth too"},
        {2, 190, 0.0f, 0.0f, 365.0f, 5e10f, 3, "25 is above 3"},
        {1, 190, 0.0f, 0.0f, 365.0f, 5e10f, 2, "a tenth: 2.5"},
        {2, 190, 0.0f, 0.0f, 730.0f, 8e9f, 3, "2 x 2 x 2 = 8"},
        {2, 200, 0.0f, 0.0f, 365.0f, 5e9f, 2, "2.1 x 1.25 = 2.625"},
        {2, 190, -3.0f, 0.0f, 365.0f, 5e9f, 0, "negative"},
        {2, 190, std::numeric_limits<float>::quiet_NaN(), 0.0f, 365.0f, 5e9f, 0, "NaN"},
        {2, 190, 0.0f, 0.0f, std::numeric_limits<float>::infinity(), 5e9f, 3, "infinite"},
    };
    ScopedGameFloatingPointMode mode;
    for (const Case& c : cases) {
        Tech tech{};
        tech.defined = c.defined;
        tech.introYear = c.b;
        tech.factors[0] = c.factor0;
        tech.factors[1] = c.factor1;
        tech.factors[2] = 100.0f;  // factors 2 and 3 do not enter
        tech.factors[3] = 100.0f;
        tech.days = c.days;
        tech.cost = c.cost;
        EXPECT_EQ(tech.GetSizeClass(), c.expected) << c.why;
    }
}

// ---- The prerequisite tree ----

TEST_F(ResearchTest, PrerequisiteTreeQueries) {
    // 9 needs 5 and 6; 5 needs 2 and 3; 6 needs 4 and a row beyond the table.
    T(9, 2, 5, 6);
    T(5, 2, 2, 3);
    T(6, 2, 4, 40);
    T(2);
    T(3);
    T(4);
    const std::int32_t expected[] = {5, 6, 2, 3, 4, 40, 0, 0};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(world().techs[9].GetPrerequisite(n), expected[n]) << n;
    EXPECT_EQ(world().techs[9].GetPrerequisite(-1), 0);
    // A prerequisite outside the table reads as none, and so do its own.
    T(8, 2, 11, 5);
    const std::int32_t outside[] = {0, 5, 0, 0, 2, 3};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(world().techs[8].GetPrerequisite(n), outside[n]) << n;

    for (std::int32_t t : {5, 6, 2, 3, 4}) EXPECT_EQ(world().techs[9].DependsOn(t), 1) << t;
    for (std::int32_t t : {9, 1, 0, 40, -1}) EXPECT_EQ(world().techs[9].DependsOn(t), 0) << t;
    EXPECT_EQ(world().techs[5].DependsOn(4), 0);
}

// A table whose prerequisites loop must not hang the walks or run them off the stack.
TEST_F(ResearchTest, PrerequisiteLoopsEnd) {
    T(1, 2, 2, 0);
    T(2, 2, 3, 1);
    T(3, 2, 1, 3);
    EXPECT_EQ(world().techs[1].DependsOn(7), 0);
    EXPECT_EQ(world().techs[1].DependsOn(3), 1);
    EXPECT_EQ(world().techs[1].DependsOn(1), 1);  // it lies below itself
    R(1).GrantTech(1);
    EXPECT_EQ(TechsKnownBy(1), (std::vector<int>{1, 2, 3}));
}

// A chain as long as the table, each tech needing the one below it twice over.
TEST_F(ResearchTest, LongChainsAtTheTableSize) {
    sim().techCount = kTechCount;
    for (int t = 1; t < kTechCount; ++t) T(t, 2, std::int16_t(t - 1), std::int16_t(t - 1));
    EXPECT_EQ(world().techs[kTechCount - 1].DependsOn(1), 1);
    EXPECT_EQ(world().techs[kTechCount - 1].DependsOn(0), 0);
    R(2).GrantTech(kTechCount - 1);
    for (int t = 1; t < kTechCount; ++t) ASSERT_TRUE(KnowsTech(t, 2)) << t;
    EXPECT_FALSE(KnowsTech(0, 2));
    // A count beyond the table is held to the table.
    sim().techCount = 100000;
    EXPECT_EQ(AddProject(1, 1, ResearchProject::kTech, kTechCount).GetDays(), 0.0f);
}

// ---- Prerequisites of an item ----

TEST_F(ResearchTest, HasPrerequisitesFor) {
    T(1);               // known by region 1
    T(2);               // defined, unknown
    T(3, 0);            // row not in use, unknown
    Learn(world().techs[1].knownBy, 1);
    T(4, 2, 0, 0);
    T(5, 2, 1, 0);
    T(6, 2, 1, 2);
    T(7, 2, 3, 50);     // an unused row and one beyond the table never block
    T(8, 2, -4, 1);
    Design(1, 1, 0);
    Design(2, 0, 2);
    struct Case {
        std::uint32_t kind, item, expected;
    } cases[] = {
        {1, 4, 1}, {1, 5, 1}, {1, 6, 0}, {1, 7, 1}, {1, 8, 1}, {2, 1, 1}, {2, 2, 0}, {2, 3, 1},
        {3, 6, 1}, {0, 6, 1},
        {1, kTechs, 0}, {1, 0xFFFFFFFFu, 0}, {2, kClasses, 0},  // an item outside its table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R(1).HasPrerequisitesFor(nullptr, c.kind, c.item), c.expected) << c.kind << " " << c.item;
        const ResearchProject& project = AddProject(1, 100 + c.item, std::uint8_t(c.kind), std::int32_t(c.item));
        EXPECT_EQ(R(1).HasPrerequisitesFor(&project, 2, 6), c.expected) << "project " << c.kind << " " << c.item;
    }
    EXPECT_EQ(R(2).HasPrerequisitesFor(nullptr, 1, 5), 0);  // known by another slot only
}

TEST_F(ResearchTest, StatusForTheLocalRegion) {
    T(1);
    T(2, 2, 1, 0);
    using P = ResearchProject;
    const ResearchProject& blocked = AddProject(1, 1, P::kTech, 2, P::queuedFlag | P::heldFlag);
    EXPECT_EQ(blocked.GetStatus(), P::kStatusBlocked);
    Learn(world().techs[1].knownBy, 1);
    EXPECT_EQ(blocked.GetStatus(), P::kStatusHeld);
    ResearchProject& project = AddProject(1, 2, P::kTech, 2);
    EXPECT_EQ(project.GetStatus(), P::kStatusWaiting);
    project.confirmedFlags |= P::researchedLastDayFlag | P::heldFlag;  // only the pending word holds it
    EXPECT_EQ(project.GetStatus(), P::kStatusResearching);
    world().localRegion = world().regionsBySlot[2];
    EXPECT_EQ(project.GetStatus(), P::kStatusBlocked);
    world().localRegion = nullptr;
    EXPECT_EQ(project.GetStatus(), P::kStatusResearching);
}

TEST_F(ResearchTest, ProjectPrerequisitesAndFactors) {
    Tech& tech = T(3, 2, 2, 77);
    for (int n = 0; n < 4; ++n) tech.factors[n] = float(n + 1) * 0.5f;
    Design(4, 5, 900);  // a design's are given as stored
    using P = ResearchProject;
    const ResearchProject& t = AddProject(1, 1, P::kTech, 3);
    const ResearchProject& d = AddProject(1, 2, P::kUnitDesign, 4);
    const ResearchProject& other = AddProject(1, 3, 5, 3);
    EXPECT_EQ(t.GetPrerequisite(0), 2);
    EXPECT_EQ(t.GetPrerequisite(1), 0);
    EXPECT_EQ(d.GetPrerequisite(0), 5);
    EXPECT_EQ(d.GetPrerequisite(1), 900);
    EXPECT_EQ(d.GetPrerequisite(2), 0);
    EXPECT_EQ(other.GetPrerequisite(0), 0);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(t.GetTechFactor(n), float(n + 1) * 0.5f) << n;
    EXPECT_EQ(t.GetTechFactor(4), 0.0f);
    EXPECT_EQ(d.GetTechFactor(0), 0.0f);
}

// ---- Days and costs ----

TEST_F(ResearchTest, TechDaysAndDailyCost) {
    ScopedGameFloatingPointMode mode;
    Tech& tech = T(1);
    tech.days = 40.0f;
    tech.cost = 100.0f;
    Tech& instant = T(2);
    instant.cost = 30.0f;  // no days: paid whole on its one day rather than without end
    using P = ResearchProject;
    const ResearchProject& p = AddProject(1, 1, P::kTech, 1);
    EXPECT_EQ(p.GetDays(), 40.0f);
    EXPECT_EQ(p.GetDailyCost(1), 2.5f);
    EXPECT_EQ(AddProject(1, 2, P::kTech, 2).GetDailyCost(1), 30.0f);
    const ResearchProject& none = AddProject(1, 3, 4, 1);
    EXPECT_EQ(none.GetDays(), 0.0f);
    EXPECT_EQ(none.GetDailyCost(1), 0.0f);
    EXPECT_EQ(AddProject(1, 4, P::kTech, -2).GetDailyCost(1), 0.0f);
}

// B = build cost x default size, at least 2; days = g x B; a day costs (M + 0.9) x c / (g x B).
TEST_F(ResearchTest, DesignDaysAndDailyCost) {
    ScopedGameFloatingPointMode mode;
    market().wmrelrate = 2.0f;
    market().battstrdefault[3] = 2.0f;
    market().battstrdefault[4] = 2.0f;
    market().battstrdefault[14] = 3.0f;
    R(1).wealthFactor = 1.5f;
    using P = ResearchProject;
    using CF = UnitClass::ClassFlag;

    // Army (c = g = 3), B = 0.5 x 2 = 1 -> 2, no money cost: 0.9 x 3 / (3 x 2) = 0.45.
    UnitClass& small = Design(1);
    small.kind = 3;
    small.buildTime = 0.5f;
    const ResearchProject& a = AddProject(1, 1, P::kUnitDesign, 1);
    ExpectClose(a.GetDays(), 6.0);
    ExpectClose(a.GetDailyCost(1), 0.45);
    small.buildTime = std::numeric_limits<float>::quiet_NaN();
    ExpectClose(a.GetDays(), 6.0);
    ExpectClose(a.GetDailyCost(1), 0.45);

    // Air (c = g = 2), D = 2, B = 10, base = 1 x 2 + 0.09 = 2.09, designed 1950: age 10 in 1960.
    // Region prices: M = 1.5 x 2 x 2 x 2.09 = 12.54 -> (13.44) x 2 / 20 = 1.344.
    // World prices:  M = 2 x 2 x 2 x 2.09 = 16.72 -> 17.62 x 2 / 20 = 1.762.
    UnitClass& air = Design(2);
    air.kind = 4;
    air.category = 1;
    air.buildTime = 5.0f;
    air.baseCost = 1.0f;
    air.introYear = 50;
    const ResearchProject& b = AddProject(1, 2, P::kUnitDesign, 2);
    ExpectClose(b.GetDays(), 20.0);
    ExpectClose(b.GetDailyCost(1), 1.344);
    ExpectClose(b.GetDailyCost(0), 1.762);
    ExpectClose(b.GetDailyCost(7), 1.762);    // a slot without a region
    ExpectClose(b.GetDailyCost(300), 1.762);  // a slot beyond the table
    // The year counts from 1920 at the earliest: introduced 1905, age 1960 - 1920 = 40, factor 5.
    air.introYear = 5;
    ExpectClose(b.GetDailyCost(1), (1.5 * 5 * 2 * 2.09 + 0.9) * 2 / 20);
    // Designed after the current year: age 0.
    air.introYear = 70;
    ExpectClose(b.GetDailyCost(1), (1.5 * 1 * 2 * 2.09 + 0.9) * 2 / 20);

    // A facility counts from 1995: designed 1950, age 0 in 1960. Flag 0x1000 makes D = 1:
    // B = 5, base = 1.09, M = 1.5 x 1 x 2 x 1.09 = 3.27 -> 4.17 x 2 / (2 x 5) = 0.834.
    air.introYear = 50;
    air.classFlags = CF::facility | CF::wholeUnits;
    ExpectClose(b.GetDays(), 10.0);
    ExpectClose(b.GetDailyCost(1), 0.834);
    SetYear(2005);  // age 10: M = 1.5 x 2 x 2 x 1.09 = 6.54 -> 7.44 x 0.2 = 1.488
    ExpectClose(b.GetDailyCost(1), 1.488);

    // Navy (c = g = 0.5) of subtype 12 and kind 14 takes twice the kind's default: D = 6, B = 6.
    UnitClass& navy = Design(3);
    navy.kind = 14;
    navy.group = 12;
    navy.category = 2;
    navy.buildTime = 1.0f;
    const ResearchProject& n = AddProject(1, 3, P::kUnitDesign, 3);
    ExpectClose(n.GetDays(), 3.0);
    ExpectClose(n.GetDailyCost(1), 0.9 * 0.5 / 3.0);
    navy.group = 11;  // D = 3
    ExpectClose(n.GetDays(), 1.5);

    // Submarine (c = g = 1); a category or kind outside the tables reads neutrally.
    UnitClass& odd = Design(4);
    odd.kind = 40;
    odd.category = 9;
    odd.buildTime = 4.0f;
    const ResearchProject& o = AddProject(1, 4, P::kUnitDesign, 4);
    ExpectClose(o.GetDays(), 4.0);
    ExpectClose(o.GetDailyCost(1), 0.9 / 4.0);
}

// ---- Flags and completion ----

TEST_F(ResearchTest, SetFlagsChangesTheWordOfThePass) {
    using P = ResearchProject;
    ResearchProject& p = AddProject(1, 1, P::kTech, 1, P::queuedFlag);
    p.SetFlags(false, P::heldFlag, 1);
    EXPECT_EQ(p.pendingFlags, P::queuedFlag | P::heldFlag);
    EXPECT_EQ(p.confirmedFlags, P::queuedFlag);
    p.SetFlags(true, P::heldFlag | P::cancelledFlag, 7);
    EXPECT_EQ(p.confirmedFlags, P::queuedFlag | P::heldFlag | P::cancelledFlag);
    p.SetFlags(true, P::cancelledFlag | P::heldFlag, 0);
    EXPECT_EQ(p.confirmedFlags, P::queuedFlag);
    EXPECT_EQ(p.pendingFlags, P::queuedFlag | P::heldFlag);
}

TEST_F(ResearchTest, CompletionMakesTheItemKnownWhateverTheFlags) {
    using P = ResearchProject;
    T(4);
    Design(6);
    const std::uint32_t odd = P::queuedFlag | P::heldFlag | P::cancelledFlag | P::chosenForDayFlag;
    struct Case {
        std::uint8_t kind;
        std::int32_t item;
    } cases[] = {{P::kTech, 4}, {P::kUnitDesign, 6}, {3, 4}, {P::kTech, kTechs}, {P::kUnitDesign, -1}};
    std::uint32_t id = 0;
    for (const Case& c : cases) {
        ResearchProject& p = AddProject(2, ++id, c.kind, c.item, odd, 7.5f);
        R(2).CompleteResearch(&p);
        EXPECT_EQ(p.pendingFlags, P::completedFlag) << id;
        EXPECT_EQ(p.confirmedFlags, P::completedFlag) << id;
        EXPECT_EQ(p.remaining, 0.0f) << id;
    }
    EXPECT_EQ(TechsKnownBy(2), std::vector<int>{4});
    EXPECT_TRUE(TechsKnownBy(1).empty());
    EXPECT_TRUE(Knows(world().unitClasses[6].knownBy, 2));
    EXPECT_FALSE(Knows(world().unitClasses[6].knownBy, 1));
    EXPECT_EQ(world().researchLists[2].Count(), 5);  // completed projects stay in the list
    R(2).CompleteResearch(nullptr);
}

// ---- Grants ----

TEST_F(ResearchTest, GrantTech) {
    // 5 needs 4 and 3; 4 needs 2; 2 needs 1 and an unused row 6; 3 needs a row beyond the table.
    T(1);
    T(2, 2, 1, 6);
    T(3, 2, 44, 0);
    T(4, 2, 2, 0);
    T(5, 2, 4, 3);
    T(6, 0);
    R(1).GrantTech(5);
    EXPECT_EQ(TechsKnownBy(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(TechsKnownBy(2).empty());

    // Prerequisites already known: only the tech's own bit.
    Learn(world().techs[1].knownBy, 2);
    Learn(world().techs[6].knownBy, 2);
    R(2).GrantTech(2);
    EXPECT_EQ(TechsKnownBy(2), (std::vector<int>{1, 2, 6}));
    // A known tech still passes the grant on to prerequisites not yet known.
    Learn(world().techs[4].knownBy, 2);
    Learn(world().techs[5].knownBy, 2);
    R(2).GrantTech(5);
    EXPECT_EQ(TechsKnownBy(2), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    for (std::uint32_t t : {0u, std::uint32_t(kTechs), 0x80000000u}) R(2).GrantTech(t);
    EXPECT_FALSE(KnowsTech(0, 2));
}

TEST_F(ResearchTest, GrantTechsOfKnownDesigns) {
    for (int t = 1; t <= 8; ++t) T(t);
    T(9, 2, 8, 0);
    using CF = UnitClass::ClassFlag;
    using CF2 = UnitClass::ClassFlag2;
    Design(1, 1, 9);                                   // valid: 1, 9 and 9's 8
    Design(2, 0, 2);                                   // valid, first prerequisite none
    Design(3, 3, 0).classFlags = CF::facility;         // facilities are not designs
    Design(4, 4, 0).classFlags2 = CF2::notOrderable;
    Design(5, 5, 0).baseQuantity = 0;                  // not in use
    StrSet(Design(6, 6, 0).name, nullptr);             // no name
    Design(7, 7, 0);                                   // valid but unknown
    Design(8, 0, 0);
    for (int c = 1; c <= 6; ++c) Learn(world().unitClasses[c].knownBy, 1);
    Learn(world().unitClasses[7].knownBy, 2);
    Learn(world().unitClasses[8].knownBy, 1);
    R(1).GrantTechsOfKnownDesigns();
    EXPECT_EQ(TechsKnownBy(1), (std::vector<int>{1, 2, 8, 9}));

    sim().unitClassCount = 7;  // class 7 lies beyond the loaded count
    R(2).GrantTechsOfKnownDesigns();
    EXPECT_TRUE(TechsKnownBy(2).empty());
}

// ---- The daily research with the real services ----

// News goes nowhere in this fixture; everything else is the game's own.
class QuietResearchServices final : public ResearchDayServices, public AreaNews {
public:
    void Posted(Region&, std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
        ++news;
    }
    void PostedToAll(Region&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t) override {
        ++news;
    }
    void RequestInterfaceReload(std::int32_t) override {}
    int news = 0;
};

// Tech 2 needs tech 1. Rates 1 / 1 / 0, efficiency 0.5, no facilities: one slot and a capacity of
// 0.4, so x = 0.4, progress 0.5 x 0.4 = 0.2 a day. Tech 2: 365 days, cost 3e9: a day costs
// 3e9 / 365 and the day's payment is 0.4 of it; its size class is 2 x 1 x 1.5e9 x 2.5e-10 =
// 1.5 -> 1, so the tech level rises by 0.3 on completion.
TEST_F(ResearchTest, DailyResearchCompletesAProjectEndToEnd) {
    ScopedGameFloatingPointMode mode;
    T(1);
    Tech& tech = T(2, 2, 1, 0);
    tech.introYear = 190;
    tech.days = 365.0f;
    tech.cost = 3e9f;
    Region& r = R(1);
    r.researchRating = 0.5f;
    r.alertlevel = -1.0f;
    r.treasury = 1e8f;
    float* rates = r.confirmedState.researchSpending;
    rates[0] = 1.0f;
    rates[1] = 1.0f;
    rates[2] = 0.0f;
    sim().victoryTech = -1;
    using P = ResearchProject;
    ResearchProject& project = AddProject(1, 0x01000001, P::kTech, 2, P::queuedFlag, 0.3f);
    QuietResearchServices services;
    ScopedResearchDayServices scoped(services);
    ScopedNewsServices scopedNews(services);

    r.UpdateResearch();  // tech 1 unknown: blocked, nothing paid
    EXPECT_EQ(project.confirmedFlags, P::queuedFlag);
    ExpectClose(project.remaining, 0.3);
    EXPECT_EQ(r.researchSpendingToday, 0.0f);
    EXPECT_EQ(project.GetStatus(), P::kStatusBlocked);

    r.GrantTech(1);
    r.researchSlots = 0;
    r.researchCapacity = 0.0f;
    r.researchRating = 0.5f;
    r.UpdateResearch();  // eligible, paid, 0.3 - 0.2 = 0.1 left
    EXPECT_EQ(project.confirmedFlags, P::queuedFlag | P::chosenForDayFlag | P::researchedLastDayFlag);
    ExpectClose(project.remaining, 0.1);
    ExpectClose(r.researchSpendingToday, 3e9 / 365 * 0.4);
    ExpectClose(r.treasury, 1e8 - 3e9 / 365 * 0.4);
    EXPECT_EQ(project.GetStatus(), P::kStatusResearching);
    EXPECT_FALSE(KnowsTech(2));

    r.researchSlots = 0;
    r.researchCapacity = 0.0f;
    r.researchRating = 0.5f;
    const float levelBefore = r.techlevel;
    r.UpdateResearch();  // 0.1 - 0.2 < 0: completed
    EXPECT_EQ(project.confirmedFlags, P::completedFlag);
    EXPECT_EQ(project.pendingFlags, P::completedFlag);
    EXPECT_EQ(project.remaining, 0.0f);
    EXPECT_TRUE(KnowsTech(2));
    EXPECT_FALSE(KnowsTech(2, 2));
    EXPECT_GT(services.news, 0);
    // 0.3 for the size class plus the day's slow rise: 0.485^2 x sqrt(0.01) / 365 < 1e-4.
    EXPECT_NEAR(r.techlevel - levelBefore, 0.3f, 1e-4f);
    ExpectClose(r.researchSpendingToday, 2 * 3e9 / 365 * 0.4);
}

// ---- The research commands ----

class RecordingNews final : public NewsServices {
public:
    void PostNews(Region& recipient, std::uint8_t subject, std::uint32_t templateId, const char*, std::uint32_t p1,
                  std::uint32_t p2, std::uint32_t, std::uint32_t, std::uint8_t, std::uint32_t, std::uint32_t,
                  std::uint32_t) override {
        calls.push_back("PostNews " + std::to_string(recipient.slotIndex) + " " + std::to_string(subject) + " " +
                        std::to_string(templateId) + " " + std::to_string(p1) + " " + std::to_string(p2));
    }
    std::vector<std::string> calls;
};

// The commands that queuing posts, in posting order, each applied to the pending copy as it is
// posted (this machine runs every region of a single-player game).
class ResearchCommandTest : public ResearchTest {
protected:
    std::vector<std::string> Posted() {
        std::vector<std::string> out;
        for (const CommandNode* node : world().commandQueue) {
            const GameCommand& c = *node->command.get();
            char line[80];
            std::snprintf(line, sizeof line, "%X s%u %X %X %X", c.code, c.regionSlot, c.args[0], c.args[1], c.args[2]);
            out.push_back(line);
        }
        return out;
    }
    void RunConfirmedPasses() {
        for (CommandNode* node : world().commandQueue) GameCommand::Execute(node->command.get(), true);
    }
    RecordingNews news_;
    ScopedNewsServices scope_{news_};
};

using Lines = std::vector<std::string>;

// Design 6 needs techs 1 and 2, which both need tech 3, which needs tech 4 (known): the unknown
// techs are queued depth first, tech 3 once, then the design; the news goes to the local region.
TEST_F(ResearchCommandTest, QueuingADesignQueuesItsUnknownPrerequisitesFirst) {
    T(1, 2, 3);
    T(2, 2, 3);
    T(3, 2, 4);
    Learn(T(4).knownBy, 1);
    Design(6, 1, 2).kind = 9;
    R(1).QueueResearch(6, ResearchProject::kUnitDesign);
    EXPECT_EQ(Posted(), (Lines{"180 s1 1 3 0", "180 s1 1 1 0", "180 s1 1 2 0", "180 s1 2 6 0"}));
    EXPECT_EQ(news_.calls, Lines{"PostNews 1 1 419 6 9"});
    EXPECT_EQ(world().researchLists[1].Count(), 4);

    // Another region's design: no news, and an item outside its table posts nothing.
    news_.calls.clear();
    R(2).QueueResearch(6, ResearchProject::kUnitDesign);
    EXPECT_TRUE(news_.calls.empty());
    const std::size_t before = Posted().size();
    R(1).QueueResearch(kClasses, ResearchProject::kUnitDesign);
    R(1).QueueResearch(kTechs, ResearchProject::kTech);
    EXPECT_EQ(Posted().size(), before);
}

// An existing project is queued again by three flag changes, never a second project: a completed
// one ends with 0x8000001, a cancelled prerequisite's project comes back instead of a new one.
TEST_F(ResearchCommandTest, ExistingProjectsAreQueuedAgainByFlagChanges) {
    T(5, 2, 7);
    T(7);
    AddProject(1, 0x01000001, ResearchProject::kTech, 5, ResearchProject::completedFlag);
    AddProject(1, 0x01000002, ResearchProject::kTech, 7, ResearchProject::cancelledFlag | ResearchProject::heldFlag);
    R(1).QueueResearch(5, ResearchProject::kTech);
    // Tech 5's project is completed, so its prerequisite's cancelled project is looked at too.
    EXPECT_EQ(Posted(), (Lines{"182 s1 1000002 2 0", "182 s1 1000002 1 1", "182 s1 1000002 80000002 0",
                               "182 s1 1000001 2 0", "182 s1 1000001 1 1", "182 s1 1000001 80000002 0"}));
    RunConfirmedPasses();
    const ResearchProject* done = world().FindResearchProject(0x01000001);
    const ResearchProject* again = world().FindResearchProject(0x01000002);
    EXPECT_EQ(done->confirmedFlags, ResearchProject::completedFlag | ResearchProject::queuedFlag);
    EXPECT_EQ(again->confirmedFlags, ResearchProject::queuedFlag);
    EXPECT_EQ(again->pendingFlags, ResearchProject::queuedFlag);
    EXPECT_EQ(world().researchLists[1].Count(), 2);
}

// A scenario's catch-up gives the item's project a head start, carried by the item's own 0x180 so
// that the machine that posts it and the machines that only execute it make the same project:
// lowered by the head start, never below one day left, and never by a head start that is no
// plain positive number or more than the minutes the game has run.
TEST_F(ResearchCommandTest, AHeadStartTravelsWithTheItemsOwnCommand) {
    T(3);
    T(5, 2, 3).days = 900.0f;
    T(6).days = 40.0f;
    T(7).days = 40.0f;
    sim().minute = 5000;
    R(1).QueueResearch(5, ResearchProject::kTech, 600.0f);
    std::vector<std::uint32_t> headStarts;
    for (const CommandNode* node : world().commandQueue) headStarts.push_back(node->command->args[3]);
    EXPECT_EQ(headStarts, (std::vector<std::uint32_t>{0u, std::bit_cast<std::uint32_t>(600.0f)}));
    RunConfirmedPasses();

    struct Case {
        std::int32_t item;
        float headStart;
        float remaining;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t id = 0x02000100;
    for (const Case& c : {Case{5, 600.0f, 300.0f}, Case{6, 600.0f, 1.0f}, Case{7, nan, 40.0f},
                          Case{7, -5.0f, 40.0f}, Case{7, 5001.0f, 40.0f}}) {
        SCOPED_TRACE(c.headStart);
        // What an executing machine does with the command: it makes the project there.
        ResearchProject* made = R(2).AddResearchProject(true, ++id, ResearchProject::kTech, std::uint32_t(c.item), 0,
                                                        c.headStart);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->remaining, c.remaining);
    }
    for (const ResearchProject* p : world().researchLists[1])
        EXPECT_EQ(p->remaining, p->item == 5 ? 300.0f : 0.0f) << "the posting machine's project, item " << p->item;
}

// The hold change is posted in the local region's name, so for another region's project the
// ownership check refuses it; the third change clears the hold bit all the same.
TEST_F(ResearchCommandTest, AnotherRegionsHeldProjectIsReleasedByItsOwnCommands) {
    T(5);
    ResearchProject& held =
        AddProject(2, 0x02000001, ResearchProject::kTech, 5, ResearchProject::queuedFlag | ResearchProject::heldFlag);
    R(2).QueueResearch(5, ResearchProject::kTech);
    EXPECT_EQ(Posted(), (Lines{"182 s1 2000001 2 0", "182 s2 2000001 1 1", "182 s2 2000001 80000002 0"}));
    RunConfirmedPasses();
    EXPECT_EQ(held.pendingFlags, ResearchProject::queuedFlag);
    EXPECT_EQ(held.confirmedFlags, ResearchProject::queuedFlag);
}

// Techs 1 and 2 need each other: queuing either ends, each queued once.
TEST_F(ResearchCommandTest, APrerequisiteLoopEnds) {
    T(1, 2, 2);
    T(2, 2, 1);
    R(1).QueueResearch(1, ResearchProject::kTech);
    EXPECT_EQ(Posted(), (Lines{"180 s1 1 2 0", "180 s1 1 1 0"}));
}

// Cancelling tech 1 cancels, in this region's list, the live projects of what needs it (tech 2,
// held tech 3 through tech 2, design 6); a completed project, another region's project and a
// design's own dependants are left alone.
TEST_F(ResearchCommandTest, CancellingATechCascadesThroughThisRegionsDependants) {
    T(1);
    T(2, 2, 1);
    T(3, 2, 2);
    T(4, 2, 1);
    Design(6, 1);
    Design(7, 3);
    const std::uint32_t live = ResearchProject::queuedFlag;
    ResearchProject& one = AddProject(1, 0x01000001, ResearchProject::kTech, 1, live);
    ResearchProject& two = AddProject(1, 0x01000002, ResearchProject::kTech, 2, live);
    ResearchProject& three = AddProject(1, 0x01000003, ResearchProject::kTech, 3, ResearchProject::heldFlag);
    ResearchProject& four = AddProject(1, 0x01000004, ResearchProject::kTech, 4, ResearchProject::completedFlag);
    ResearchProject& design = AddProject(1, 0x01000005, ResearchProject::kUnitDesign, 6, live);
    ResearchProject& other = AddProject(2, 0x02000001, ResearchProject::kTech, 2, live);

    R(1).CancelResearchProject(true, 0x01000001, 1);
    constexpr std::uint32_t cancelled = ResearchProject::cancelledFlag;
    EXPECT_EQ(one.confirmedFlags, live | cancelled);
    EXPECT_EQ(two.confirmedFlags, live | cancelled);
    EXPECT_EQ(three.confirmedFlags, ResearchProject::heldFlag | cancelled);
    EXPECT_EQ(four.confirmedFlags, ResearchProject::completedFlag);
    EXPECT_EQ(design.confirmedFlags, live | cancelled);
    EXPECT_EQ(other.confirmedFlags, live);
    EXPECT_EQ(one.pendingFlags, live) << "the confirmed pass writes the confirmed word only";

    // A design project never cascades; the pending pass writes the pending word.
    ResearchProject& design7 = AddProject(1, 0x01000006, ResearchProject::kUnitDesign, 7, live);
    ResearchProject& tech3 = AddProject(1, 0x01000007, ResearchProject::kTech, 3, live);
    R(1).CancelResearchProject(false, 0x01000006, 1);
    EXPECT_EQ(design7.pendingFlags, live | cancelled);
    EXPECT_EQ(tech3.pendingFlags, live);
}

// A project that only the pending pass has made is this machine's alone until its confirmed pass:
// the cascade of a confirmed cancellation passes over it and the world hash leaves it out.
TEST_F(ResearchCommandTest, PendingOnlyProjectsStayOutOfSharedDecisions) {
    T(1);
    T(2, 2, 1);
    AddProject(1, 0x01000001, ResearchProject::kTech, 1);
    const std::uint64_t before = HashWorldState(world());
    ResearchProject* mine = R(1).AddResearchProject(false, 0x01000002, ResearchProject::kTech, 2, 0);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->IsPendingOnly());
    EXPECT_EQ(mine->pendingFlags, ResearchProject::queuedFlag);
    EXPECT_EQ(mine->confirmedFlags, 0u);
    EXPECT_EQ(HashWorldState(world()), before);

    R(1).CancelResearchProject(true, 0x01000001, 1);
    EXPECT_EQ(mine->confirmedFlags, 0u);

    EXPECT_EQ(R(1).AddResearchProject(true, 0x01000002, ResearchProject::kTech, 2, 0), mine);
    EXPECT_FALSE(mine->IsPendingOnly());
    EXPECT_EQ(mine->confirmedFlags, ResearchProject::queuedFlag);
    EXPECT_NE(HashWorldState(world()), before);
    EXPECT_EQ(world().researchLists[1].Count(), 2);
}

TEST_F(ResearchCommandTest, ProjectsAreKeptInIdOrder) {
    IntrusiveList<ResearchProject>& list = world().researchLists[1];
    for (std::uint32_t id : {5u, 2u, 9u, 5u, 1u}) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->id = id;
        p->item = std::int32_t(list.Count());  // the order of insertion
        InsertProjectById(list, p);
    }
    std::vector<std::pair<std::uint32_t, std::int32_t>> order;
    for (const ResearchProject* p : list) order.push_back({p->id, p->item});
    EXPECT_EQ(order, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 4}, {2, 1}, {5, 0}, {5, 3}, {9, 2}}));
}

}  // namespace
}  // namespace vt
