// The daily research of a led region. Every figure is single precision in the simulation thread's
// rounding mode, and projects are visited in a fixed order, so that every machine of a network
// game gets the same bits.
#include "sim/research_day.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/research.h"
#include "shell/window_messages.h"
#include "sim/game_end.h"
#include "sim/world_statistics.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr float kDailyCapacityBonus = 0.4f;
// The class outweighs the remaining cost only while that cost stays below one step. A project that
// progressed yesterday with 12000 left gets 1 * 10000 + 12000 = 22000 and sorts after a ready one
// with 500 left, at 20500.
constexpr float kPriorityStep = 10000.0f;
constexpr float kPriorityProgressedYesterday = 1.0f;
constexpr float kPriorityReady = 2.0f;
constexpr float kPriorityBlocked = 3.0f;
constexpr float kPriorityHeld = 4.0f;
constexpr float kTechLevelPerSizeClass = 0.3f;
constexpr float kFacilityResearchShare = 0.002f;
constexpr float kDaysPerYear = 365.0f;
// The rating keeps 58 sixtieths of itself each day and gains a sixtieth of the added terms, so
// under steady terms it settles at half their sum: terms adding up to 2 lead to a rating of 1.
constexpr float kEfficiencyKeep = 58.0f;
constexpr float kEfficiencyDivisor = 60.0f;
constexpr float kEfficiencyRootFloor = 0.01f;
constexpr float kTechLevelExponent = 0.05f;
constexpr float kTechLevelYearCost = 96000.0f * 0.5f;

constexpr std::uint32_t kTodayFlags =
    ResearchProject::researchedLastDayFlag | ResearchProject::chosenForDayFlag;
constexpr std::uint32_t kNeverProgresses =
    ResearchProject::cancelledFlag | ResearchProject::completedFlag | ResearchProject::heldFlag;

ResearchDayServices g_defaultServices;
// A plain pointer with no lock, so it may be swapped only while no other thread is using the
// table.
ResearchDayServices* g_services = &g_defaultServices;
std::atomic<std::int32_t> g_interfaceSkinLevel{0};

// A rate from a command or a file kept within 0..most; NaN counts as 0.
float ClampRate(float rate, float most) {
    // The negated test is what catches NaN: std::min would hand a NaN rate back, since every
    // comparison with it is false.
    if (!(rate > 0.0f)) return 0.0f;
    return std::min(rate, most);
}

// One project's place in the day's order. The prerequisite answer is kept here so that
// ChooseEligibleProjects need not ask the service again.
struct OrderedProject {
    float key;
    std::uint32_t position;  // place in the research list: equal keys keep it
    bool knowsPrerequisites;
    ResearchProject* project;
};

// The sort key; a NaN remaining cost (a damaged image) sorts last rather than breaking the order.
float OrderKey(const ResearchProject& project, bool knowsPrerequisites) {
    float priority = kPriorityBlocked;
    // Held is tested first, so a held project sorts last even if it progressed yesterday.
    // Yesterday's progress in turn outranks the prerequisite test.
    if (project.confirmedFlags & ResearchProject::heldFlag) priority = kPriorityHeld;
    else if (project.confirmedFlags & ResearchProject::researchedLastDayFlag) priority = kPriorityProgressedYesterday;
    else if (knowsPrerequisites) priority = kPriorityReady;
    const float key = priority * kPriorityStep + project.remaining;
    // Only NaN differs from itself. Left in, it would break the strict ordering that std::sort
    // requires.
    return key == key ? key : std::numeric_limits<float>::infinity();
}

// The list is rebuilt each day into storage kept for the thread, so a day allocates nothing once
// the longest list has been seen.
std::vector<OrderedProject>& OrderProjects(World& world, Region& region, ResearchDayServices& services) {
    // The caller gets a reference to this thread's one list, so the next call on the same thread
    // overwrites it.
    thread_local std::vector<OrderedProject> order;
    order.clear();
    std::uint32_t position = 0;
    // Posting threads insert while the day runs; a project that only this machine's pending pass has
    // made is not the others' yet and takes no part in the day.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::ResearchLists));
    for (ResearchProject* project : world.researchLists[region.slotIndex]) {
        // Skipped before a position is given out, so pending projects of one machine cannot shift
        // the tie-breaking positions of the shared ones.
        if (project->IsPendingOnly()) continue;
        const bool knows = services.HasPrerequisitesFor(region, *project);
        order.push_back({OrderKey(*project, knows), position++, knows, project});
    }
    std::sort(order.begin(), order.end(), [](const OrderedProject& a, const OrderedProject& b) {
        // std::sort does not keep equal elements in place. The position makes every pair distinct,
        // so the result does not depend on the library's algorithm.
        return a.key != b.key ? a.key < b.key : a.position < b.position;
    });
    return order;
}

// The working figures of one day, filled stage by stage: slots and capacity by
// AddDailyFacilityBonus, projectCost by ChooseEligibleProjects, share by SetDailyProgress. Each
// stage reads what earlier ones left. Since rates points into the confirmed state, clamping it
// changes the region itself.
struct ResearchDay {
    World& world;
    Region& region;
    ResearchDayServices& services;
    float* rates;  // the confirmed copy's three research rates
    std::uint16_t slots = 0;
    float capacity = 0.0f;
    float projectCost = 0.0f;  // C: the daily cost of the projects that may progress
    float share = 0.0f;        // x
};

void ClampRates(ResearchDay& day) {
    day.rates[2] = ClampRate(day.rates[2], 2.0f);
    day.rates[1] = ClampRate(day.rates[1], 1.0f);
    // Derived from the already clamped rates[2], whatever was stored here before: 1.6 gives 1.0
    // and 0.7 gives 0.7.
    day.rates[0] = std::min(day.rates[2], 1.0f);
}

void AddDailyFacilityBonus(ResearchDay& day) {
    Region& r = day.region;
    // The slot count stops at the top of its 16 bits instead of wrapping to 0. The copies below
    // are taken after the increase, so today's research already uses it.
    if (r.researchSlots < 0xFFFF) ++r.researchSlots;
    r.researchCapacity += kDailyCapacityBonus;
    day.slots = r.researchSlots;
    day.capacity = r.researchCapacity;
}

void ChooseEligibleProjects(ResearchDay& day, std::vector<OrderedProject>& order) {
    std::uint32_t eligible = 0;
    for (OrderedProject& entry : order) {
        ResearchProject& p = *entry.project;
        // Cleared for every project, also those skipped below. This must come after OrderProjects,
        // whose sort key reads yesterday's flag.
        p.confirmedFlags &= ~kTodayFlags;
        if (!(p.confirmedFlags & ResearchProject::queuedFlag) || (p.confirmedFlags & kNeverProgresses) ||
            !entry.knowsPrerequisites)
            continue;
        p.confirmedFlags |= ResearchProject::chosenForDayFlag;
        // Every eligible project is marked and counted, but only those that fit a slot add to the
        // cost. With 5 eligible and 3 slots, the first 3 in order are paid for and
        // activeResearchCount becomes 5.
        if (++eligible <= day.slots) day.projectCost += day.services.GetDailyCost(p, day.region.slotIndex);
    }
    day.region.activeResearchCount = std::uint16_t(std::min<std::uint32_t>(eligible, 0xFFFF));
}

void SetDailyProgress(ResearchDay& day) {
    Region& r = day.region;
    // At least 1, so that a day without projects or slots does not divide by zero.
    const float n = float(std::max<std::uint32_t>(std::min<std::uint32_t>(r.activeResearchCount, day.slots), 1));
    // The spending rate is limited by the capacity each running project gets. With capacity 2,
    // four projects and a rate of 0.8, x is 0.5; a rating of 1.2 then gives 0.6 progress per
    // project.
    float x = std::min(day.rates[1], day.capacity / n);
    if (x > 1.0f) x = std::sqrt(x);
    day.share = x;
    r.researchProgressPerDay = r.researchRating * x;
}

void DeclareResearchVictory(World& world, Region& region) {
    Simulation& sim = world.simulation;
    sim.winnerSlot = region.slotIndex;
    EndTheGameWithWinner(sim, kVictoryResearch, region.slotIndex, PostStatisticsGameEvent);
}

// Whichever region completes a skin tech, every machine switches to its level.
void ApplySkinEffect(ResearchDay& day, const Tech& tech) {
    for (int e = 0; e < 2; ++e) {
        if (tech.effectKinds[e] != kTechEffectInterfaceSkin) continue;
        const std::int32_t level = std::clamp(TruncateToInt32(tech.effectValues[e]), 0, kLargestInterfaceSkinLevel);
        // Only the first skin effect of a tech counts, and a level already in use causes no
        // reload.
        if (level == InterfaceSkinLevel()) return;
        day.world.gameSetup.mapgui = std::uint8_t(level);
        // Stored before the reload is requested, because the window thread reads the level when it
        // handles the request.
        SetInterfaceSkinLevel(level);
        day.services.RequestInterfaceReload(level);
        return;
    }
}

void AnnounceTech(ResearchDay& day, std::int32_t t) {
    Region& r = day.region;
    const Tech& tech = day.world.techs[t];
    const std::uint32_t slot = r.slotIndex;
    // AdvanceProjects lowers activeResearchCount only after Complete returns, so the count in this
    // news still includes the finished project.
    TheNewsServices().Post(r, r.slotIndex, kNewsTechCompleted, std::uint32_t(t), r.activeResearchCount, day.slots, 0);
    TheNewsServices().Post(r, r.slotIndex, kNewsTechLearned, std::uint32_t(t), 0, 0, 0);
    TheNewsServices().PostToAll(r, 0, kNewsForeignTechCompleted, kNewsForeignTechCompleted, kNewsForeignTechCompleted, slot, std::uint32_t(t), 0);
    if (tech.completionNews != 0) {
        // Narrowed to 16 bits first, so a negative value is not sign-extended: -1 becomes 65535.
        const std::uint32_t news = std::uint32_t(std::uint16_t(tech.completionNews));
        TheNewsServices().PostAlikeToAll(r, news, slot, std::uint32_t(t), 0);
    }
    r.techlevel += kTechLevelPerSizeClass * float(day.services.GetSizeClass(tech));
    const Simulation& sim = day.world.simulation;
    if (t == sim.victoryTech && day.world.gameSetup.svictorycond == kVictoryResearch)
        DeclareResearchVictory(day.world, r);
    else
        ApplySkinEffect(day, tech);
}

void AnnounceDesign(ResearchDay& day, std::int32_t u) {
    Region& r = day.region;
    const std::uint32_t kind = day.world.unitClasses[u].kind;
    TheNewsServices().Post(r, r.slotIndex, kNewsDesignCompleted, std::uint32_t(u), kind, r.activeResearchCount, day.slots);
    TheNewsServices().Post(r, r.slotIndex, kNewsDesignLearned, std::uint32_t(u), kind, 0, 0);
    TheNewsServices().PostToAll(r, 0, kNewsForeignDesignCompleted, kNewsForeignDesignCompleted, kNewsForeignDesignCompleted, r.slotIndex, std::uint32_t(u), kind);
}

// The item was checked when the project was made or loaded; one outside the tables (a data set
// changed under a saved game) completes without news rather than reading past a table.
void Complete(ResearchDay& day, ResearchProject& project) {
    // The project's item and kind are read after this call, so the service must leave the project
    // alive.
    day.services.CompleteResearch(day.region, project);
    const Simulation& sim = day.world.simulation;
    const std::int32_t item = project.item;
    if (project.kind == ResearchProject::kTech) {
        if (day.world.techs && item >= 0 && item < sim.techCount) AnnounceTech(day, item);
    } else if (day.world.unitClasses && item >= 0 && item < sim.unitClassCount) {
        AnnounceDesign(day, item);
    }
}

void AdvanceProjects(ResearchDay& day, std::vector<OrderedProject>& order) {
    Region& r = day.region;
    // The treasury must cover the full rate, though only the share is charged, which is never
    // above the rate. With a cost of 100, a rate of 0.8 and a share of 0.5, the region needs 80
    // and pays 50. When it falls short no project moves, and none keeps the priority for having
    // progressed.
    const float unpaid = day.projectCost * day.rates[1];
    if (!(unpaid <= r.treasury)) {
        r.researchUnfundedToday += unpaid;
        return;
    }
    if (day.share > 0.0f && day.projectCost > 0.0f) {
        std::uint32_t advanced = 0;
        for (OrderedProject& entry : order) {
            // The same slot limit over the same order as in ChooseEligibleProjects, so the
            // projects advanced are the ones whose cost was summed.
            if (advanced >= day.slots) break;
            ResearchProject& p = *entry.project;
            if (!(p.confirmedFlags & ResearchProject::chosenForDayFlag)) continue;
            // Counted separately from activeResearchCount, which shrinks on completion; a slot
            // freed today is not refilled until the next day.
            ++advanced;
            p.confirmedFlags |= ResearchProject::researchedLastDayFlag;
            p.remaining -= r.researchProgressPerDay;
            if (p.remaining <= 0.0f) {
                Complete(day, p);
                if (r.activeResearchCount > 0) --r.activeResearchCount;
            }
        }
    }
    const float paid = day.projectCost * day.share;
    r.treasury -= paid;
    r.researchSpendingToday += paid;
}

// Returns the base cost b.
float PayFacilityResearch(ResearchDay& day) {
    Region& r = day.region;
    // A rating that is zero, negative or NaN starts from literacy. Today's project progress was
    // already set from the old value; RaiseTechLevel uses the new one.
    if (!(r.researchRating > 0.0f)) r.researchRating = r.literacy;
    // With 10 slots and a gdp of 36500 this is 10 * 36500 * 0.002 / 365 = 2 a day, before the
    // spending rate.
    const float base = float(day.slots) * r.gdp * kFacilityResearchShare / kDaysPerYear;
    const float effect = day.world.techEffects[r.slotIndex][kTechEffectResearch];
    r.researchRating = (kEfficiencyKeep * r.researchRating + RootOrZero(effect * day.rates[2] + kEfficiencyRootFloor) +
                        (r.alertlevel + 1.0f) * 0.5f) /
                       kEfficiencyDivisor;
    const float paid = base * day.rates[2];
    // Charged without a treasury check, and before RaiseTechLevel compares its own cost with what
    // is left.
    r.treasury -= paid;
    r.researchSpendingToday += paid;
    return base;
}

// Returns the daily tech-level cost L.
float RaiseTechLevel(ResearchDay& day) {
    Region& r = day.region;
    // The cost grows tenfold every 20 levels: at level 20 it is 10 * 48000 / 365, about 1315 a
    // day.
    const float cost = Pow10(r.techlevel * kTechLevelExponent) * kTechLevelYearCost / kDaysPerYear;
    const float due = day.rates[0] * cost;
    if (!(due <= r.treasury)) {
        r.researchUnfundedToday += due;
        // The unscaled cost is returned even when unpaid, so the yearly figure is published either
        // way.
        return cost;
    }
    const std::int32_t before = TruncateToInt32(r.techlevel);
    // The 0.01 keeps a slow rise at a rate of zero: with a rating of 1 the level gains 0.1 / 365 a
    // day, against 1 / 365 at a rate of 0.99.
    r.techlevel += r.researchRating * r.researchRating * std::sqrt(day.rates[0] + 0.01f) / kDaysPerYear;
    const std::int32_t after = TruncateToInt32(r.techlevel);
    // News goes out only when the whole part grows, as from 4.999 to 5.001.
    if (after > before) {
        TheNewsServices().Post(r, r.slotIndex, kNewsTechLevelRaised, std::uint32_t(after), 0, 0, 0);
        TheNewsServices().PostAlikeToAll(r, kNewsTechLevelRaisedToAll, r.slotIndex,
                                   std::uint32_t(after), 0);
    }
    r.treasury -= due;
    r.researchSpendingToday += due;
    return cost;
}

void RecordFirstCapital(Region& r) {
    // Written once. While the packed capital is 0 the field stays 0, and the next day tries again.
    if (r.firstCapital != 0) return;
    r.firstCapital = r.confirmedState.PackedCapital();
}

}  // namespace

// Runs the stages in the order their data needs: rates are clamped before any use, projects are
// sorted before their flags are reset, and projects are paid before facilities and the tech level,
// which get what the treasury has left. The yearly costs are a day's cost times 365, with the
// project cost taken before the spending rate.
void Region::UpdateResearch() {
    World& world = TheWorld();
    ResearchDayServices& services = TheResearchDayServices();
    ResearchDay day{world, *this, services, confirmedState.researchSpending};
    ClampRates(day);
    AddDailyFacilityBonus(day);
    std::vector<OrderedProject>& order = OrderProjects(world, *this, services);
    ChooseEligibleProjects(day, order);
    SetDailyProgress(day);
    AdvanceProjects(day, order);
    const float base = PayFacilityResearch(day);
    const float techLevelCost = RaiseTechLevel(day);
    techLevelCostPerYear = kDaysPerYear * techLevelCost;
    projectCostPerYear = kDaysPerYear * day.projectCost;
    facilityResearchCostPerYear = kDaysPerYear * base;
    // Drops the project pointers, which may not outlive the day, but keeps the storage for the
    // next region.
    order.clear();
    RecordFirstCapital(*this);
}

// ---- Services ----

bool ResearchDayServices::HasPrerequisitesFor(Region& region, const ResearchProject& project) {
    return region.HasPrerequisitesFor(&project, 0, 0) != 0;
}

float ResearchDayServices::GetDailyCost(const ResearchProject& project, std::uint8_t slot) {
    return project.GetDailyCost(slot);
}

void ResearchDayServices::CompleteResearch(Region& region, ResearchProject& project) {
    region.CompleteResearch(&project);
}

int ResearchDayServices::GetSizeClass(const Tech& tech) { return tech.GetSizeClass(); }



void ResearchDayServices::RequestInterfaceReload(std::int32_t skinLevel) {
    PostWindowMessage(kWmInterfaceSkinChanged, std::uint32_t(skinLevel), 0);
}

ResearchDayServices& TheResearchDayServices() { return *g_services; }

// Remembers the table it replaces, so scopes can nest if they end in reverse order. The given
// services must outlive the scope.
ScopedResearchDayServices::ScopedResearchDayServices(ResearchDayServices& services) : previous_(g_services) {
    g_services = &services;
}

ScopedResearchDayServices::~ScopedResearchDayServices() { g_services = previous_; }

// Pairs with the release store below: a thread that reads a new level also sees what the storing
// thread wrote before it.
std::int32_t InterfaceSkinLevel() { return g_interfaceSkinLevel.load(std::memory_order_acquire); }

void SetInterfaceSkinLevel(std::int32_t level) { g_interfaceSkinLevel.store(level, std::memory_order_release); }

}  // namespace vt
