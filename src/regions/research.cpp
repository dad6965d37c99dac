// Techs and research projects: the queries the screens, the daily research and the AI ask of them,
// the prerequisite test, and the operations that make a tech or a design known. Indexes come from
// data files, saved games and peers, so every one is checked against its table before it is read;
// the prerequisite tree comes from data too and may loop, so the walks over it mark what they visit.
#include "regions/research.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/localized_text.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kUnknownTechWord = 21;      // of "localwords"
constexpr int kEffectChangeWord = 1;      // of "expwords"
constexpr int kLargestSizeClass = 3;
constexpr float kDaysToYears = 0.002739726f;  // 1 / 365
constexpr float kSizeCostScale = 2.5e-10f;
constexpr float kDesignFixedMoney = 0.9f;

// By design category: 0 army, 1 air, 2 navy, 3 submarine.
constexpr float kDesignCostFactors[4] = {3.0f, 2.0f, 0.5f, 1.0f};
constexpr float kDesignTimeFactors[4] = {3.0f, 2.0f, 0.5f, 1.0f};

// The rows of the tech table that may be read: the loaded count, never beyond the table.
std::int32_t TechLimit(const World& world) {
    return world.techs ? std::clamp(world.simulation.techCount, 0, kTechCount) : 0;
}

std::int32_t UnitClassLimit(const World& world) {
    return world.unitClasses ? std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount) : 0;
}

const Tech* TechAt(const World& world, std::int64_t t) {
    return t >= 0 && t < TechLimit(world) ? &world.techs[t] : nullptr;
}

const UnitClass* UnitClassAt(const World& world, std::int64_t c) {
    return c >= 0 && c < UnitClassLimit(world) ? &world.unitClasses[c] : nullptr;
}

// A prerequisite index as the tree walks take it: 0 when it names no row of the table.
std::int32_t BoundedPrerequisite(const World& world, std::int32_t p) {
    return p > 0 && p < TechLimit(world) ? p : 0;
}


// B: the design's build cost at its default size.
float DesignSize(const World& world, const UnitClass& c) { return UnitBuildCost(c, 0.0f, world.worldMarket); }

std::size_t CategoryIndex(const UnitClass& c) { return std::min<std::size_t>(c.category, 3); }

// The two prerequisites of the item, as stored; false when the item names no row of its table.
bool ItemPrerequisites(const World& world, std::uint32_t kind, std::int64_t item, std::int32_t (&out)[2]) {
    out[0] = out[1] = 0;
    if (kind == ResearchProject::kTech) {
        const Tech* tech = TechAt(world, item);
        if (!tech) return false;
        out[0] = tech->prerequisites[0];
        out[1] = tech->prerequisites[1];
    } else if (kind == ResearchProject::kUnitDesign) {
        const UnitClass* c = UnitClassAt(world, item);
        if (!c) return false;
        out[0] = c->prerequisites[0];
        out[1] = c->prerequisites[1];
    }
    return true;
}

bool KnowsPrerequisites(const World& world, std::uint32_t slot, std::uint32_t kind, std::int64_t item) {
    std::int32_t prerequisites[2];
    if (!ItemPrerequisites(world, kind, item, prerequisites)) return false;
    for (const std::int32_t p : prerequisites) {
        if (p < 1 || p >= TechLimit(world)) continue;
        const Tech& tech = world.techs[p];
        if (tech.defined != 0 && !tech.knownBy.Has(int(slot))) return false;
    }
    return true;
}

}  // namespace

bool IsValidDesign(const UnitClass& c) {
    return c.name && !(c.classFlags2 & UnitClass::ClassFlag2::notOrderable) &&
           !(c.classFlags & UnitClass::ClassFlag::facility) && c.baseQuantity != 0;
}

// ---- Techs ----

const char* GetTechName(std::int32_t t) {
    const Tech* tech = TechAt(TheWorld(), t);
    if (t == 0 || !tech || tech->defined == 0) {
        const char* word = LocalizedText("localwords", kUnknownTechWord);
        return word ? word : "";
    }
    return StrGet(tech->name);
}

int Tech::GetSizeClass() const {
    const float f = defined <= 1 ? 0.1f : 1.0f;
    float size = f * (2.0f - float(190 - int(introYear)) * 0.01f);
    size = size * (1.0f + factors[0]);
    size = size * (1.0f + factors[1]);
    size = size * (days * kDaysToYears);
    size = size * (cost * kSizeCostScale);
    if (size >= float(kLargestSizeClass)) return kLargestSizeClass;
    if (!(size > 0.0f)) return 0;
    return TruncateToInt32(size);
}

std::int32_t Tech::GetPrerequisite(int n) const {
    const World& world = TheWorld();
    const std::int32_t p0 = BoundedPrerequisite(world, prerequisites[0]);
    const std::int32_t p1 = BoundedPrerequisite(world, prerequisites[1]);
    if (n == 0) return p0;
    if (n == 1) return p1;
    if (n < 0 || n > 5) return 0;
    const std::int32_t parent = n < 4 ? p0 : p1;
    if (parent == 0) return 0;
    return world.techs[parent].prerequisites[n & 1];
}

// Depth-first over the prerequisite tree with a visited mark, so that a table whose prerequisites
// loop still gives an answer.
int Tech::DependsOn(std::int32_t t) const {
    const World& world = TheWorld();
    std::array<bool, kTechCount> visited{};
    std::array<std::int16_t, kTechCount> stack;
    std::size_t depth = 0;
    auto visit = [&](std::int32_t p) {
        p = BoundedPrerequisite(world, p);
        if (p == 0 || visited[p]) return false;
        if (p == t) return true;
        visited[p] = true;
        stack[depth++] = std::int16_t(p);
        return false;
    };
    if (visit(prerequisites[0]) || visit(prerequisites[1])) return 1;
    while (depth > 0) {
        const Tech& below = world.techs[stack[--depth]];
        if (visit(below.prerequisites[0]) || visit(below.prerequisites[1])) return 1;
    }
    return 0;
}

const char* Tech::FormatEffect(int n) const {
    static char buffer[64];
    buffer[0] = '\0';
    if (n < 0 || n > 1 || effectKinds[n] == 0) return buffer;
    const World& world = TheWorld();
    const char* name = StrGet(world.techEffectNames[effectKinds[n]].name);
    const float value = effectValues[n];
    if (value != 0.0f) {
        const char* change = LocalizedText("expwords", kEffectChangeWord);
        std::snprintf(buffer, sizeof buffer, "%s %s %+d %%", name, change ? change : "",
                      int(TruncateToInt32(value * 100.5f)));
    } else {
        std::snprintf(buffer, sizeof buffer, "%s", name);
    }
    return buffer;
}

// ---- Research projects ----

void ResearchProject::SetFlags(bool confirmed, std::uint32_t bits, std::uint32_t set) {
    std::uint32_t& word = confirmed ? confirmedFlags : pendingFlags;
    if (set != 0) word |= bits;
    else word &= ~bits;
}

float ResearchProject::GetDays() const {
    const World& world = TheWorld();
    if (kind == kTech) {
        const Tech* tech = TechAt(world, item);
        return tech ? tech->days : 0.0f;
    }
    if (kind == kUnitDesign) {
        const UnitClass* c = UnitClassAt(world, item);
        return c ? kDesignTimeFactors[CategoryIndex(*c)] * DesignSize(world, *c) : 0.0f;
    }
    return 0.0f;
}

// A tech of no research days is paid whole on its one day: dividing by its days would charge an
// infinite sum.
float ResearchProject::GetDailyCost(std::uint32_t slot) const {
    const World& world = TheWorld();
    if (kind == kTech) {
        const Tech* tech = TechAt(world, item);
        if (!tech) return 0.0f;
        return tech->days > 0.0f ? tech->cost / tech->days : tech->cost;
    }
    if (kind == kUnitDesign) {
        const UnitClass* c = UnitClassAt(world, item);
        if (!c) return 0.0f;
        const float money = UnitMoneyTerm(*c, 0.0f, slot);
        const std::size_t category = CategoryIndex(*c);
        return (money + kDesignFixedMoney) * kDesignCostFactors[category] /
               (kDesignTimeFactors[category] * DesignSize(world, *c));
    }
    return 0.0f;
}

const char* ResearchProject::GetName() const {
    const World& world = TheWorld();
    if (kind == kTech) {
        const Tech* tech = TechAt(world, item);
        return tech ? StrGet(tech->name) : "";
    }
    if (kind == kUnitDesign) {
        const UnitClass* c = UnitClassAt(world, item);
        return c ? StrGet(c->name) : "";
    }
    return "";
}

// Without a local region (a dedicated host) nobody's prerequisites are judged.
int ResearchProject::GetStatus() const {
    Region* local = TheWorld().localRegion;
    if (local && local->HasPrerequisitesFor(this, 0, 0) == 0) return kStatusBlocked;
    if (pendingFlags & heldFlag) return kStatusHeld;
    if (confirmedFlags & researchedLastDayFlag) return kStatusResearching;
    return kStatusWaiting;
}

std::int32_t ResearchProject::GetPrerequisite(int n) const {
    if (n < 0 || n > 1) return 0;
    const World& world = TheWorld();
    if (kind == kTech) {
        const Tech* tech = TechAt(world, item);
        return tech ? BoundedPrerequisite(world, tech->prerequisites[n]) : 0;
    }
    if (kind == kUnitDesign) {
        const UnitClass* c = UnitClassAt(world, item);
        return c ? c->prerequisites[n] : 0;
    }
    return 0;
}

float ResearchProject::GetTechFactor(int n) const {
    if (kind != kTech || n < 0 || n > 3) return 0.0f;
    const Tech* tech = TechAt(TheWorld(), item);
    return tech ? tech->factors[n] : 0.0f;
}

// ---- What the region knows ----

// An item outside its table cannot be researched: it counts as blocked.
std::uint32_t Region::HasPrerequisitesFor(const ResearchProject* project, std::uint32_t kind, std::uint32_t item) {
    const std::int64_t index = project ? std::int64_t(project->item) : std::int64_t(item);
    if (project) kind = project->kind;
    return KnowsPrerequisites(TheWorld(), slotIndex, kind, index) ? 1 : 0;
}

void Region::CompleteResearch(ResearchProject* project) {
    if (!project) return;
    project->remaining = 0.0f;
    project->pendingFlags = ResearchProject::completedFlag;
    project->confirmedFlags = ResearchProject::completedFlag;
    World& world = TheWorld();
    if (project->kind == ResearchProject::kTech) {
        if (TechAt(world, project->item)) world.techs[project->item].knownBy.Add(slotIndex);
    } else if (project->kind == ResearchProject::kUnitDesign) {
        if (UnitClassAt(world, project->item)) world.unitClasses[project->item].knownBy.Add(slotIndex);
    }
}

// Depth first, the first prerequisite's tree before the second's. A tech is marked known before its
// prerequisites are visited, so a loop in the table ends where it comes back to a known tech; the
// explicit stack keeps a long chain from using up the thread's stack.
void Region::GrantTech(std::uint32_t t) {
    World& world = TheWorld();
    const std::int32_t limit = TechLimit(world);
    if (t == 0 || t >= std::uint32_t(limit)) return;
    // Every pop marks a new tech and pushes at most two, so the stack never holds more than this.
    std::array<std::int16_t, 2 * kTechCount + 1> stack;
    std::size_t depth = 0;
    stack[depth++] = std::int16_t(t);
    bool root = true;  // the granted tech itself is visited even when already known
    while (depth > 0) {
        Tech& tech = world.techs[stack[--depth]];
        if (!root && tech.knownBy.Has(int(slotIndex))) continue;
        root = false;
        tech.knownBy.Add(slotIndex);
        for (int i = 1; i >= 0; --i) {
            const std::int32_t p = BoundedPrerequisite(world, tech.prerequisites[i]);
            if (p != 0 && !world.techs[p].knownBy.Has(int(slotIndex))) stack[depth++] = std::int16_t(p);
        }
    }
}

void Region::GrantTechsOfKnownDesigns() {
    World& world = TheWorld();
    const std::int32_t classes = UnitClassLimit(world);
    for (std::int32_t i = 0; i < classes; ++i) {
        const UnitClass& c = world.unitClasses[i];
        if (!IsValidDesign(c) || !c.knownBy.Has(int(slotIndex))) continue;
        for (const std::uint16_t p : c.prerequisites)
            if (p != 0) GrantTech(p);
    }
}

// ---- The research commands ----

namespace {

constexpr std::uint32_t kNewsDesignQueued = 419;
// Anything at or above this is no head start a game can mean (NaN fails both tests).
constexpr float kHeadStartDaysLimit = 1.0e9f;

void PostResearchCommand(std::uint32_t code, std::uint8_t slot, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                         std::uint32_t a3 = 0) {
    GameCommand* command = NewRecord<GameCommand>(code, slot);
    command->args[0] = a0;
    command->args[1] = a1;
    command->args[2] = a2;
    command->args[3] = a3;
    GameCommand::Post(command);
}

// The newest project of the kind and item in the region's list (met first from the tail). With
// `confirmedOnly` a project that only this machine's pending pass has made is passed over: the
// other machines do not have it yet.
ResearchProject* FindNewestProject(World& world, std::uint8_t slot, std::uint32_t kind, std::int64_t item,
                                   bool confirmedOnly) {
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::ResearchLists));
    IntrusiveList<ResearchProject>& list = world.researchLists[slot];
    for (ResearchProject* p = list.Tail(); p; p = IntrusiveList<ResearchProject>::Prev(p))
        if (p->kind == kind && p->item == item && !(confirmedOnly && p->IsPendingOnly())) return p;
    return nullptr;
}

}  // namespace

ResearchProject* FindSharedProject(World& world, std::uint8_t slot, std::uint32_t kind, std::int64_t item) {
    return FindNewestProject(world, slot, kind, item, true);
}

void CancelSharedProject(World& world, Region& region, std::uint32_t kind, std::int64_t item) {
    const ResearchProject* p = FindSharedProject(world, region.slotIndex, kind, item);
    if (!p) return;
    const std::uint32_t id = p->id;
    region.CancelResearchProject(false, id, 0);
    region.CancelResearchProject(true, id, 0);
}

void InsertProjectById(IntrusiveList<ResearchProject>& list, ResearchProject* project) {
    ResearchProject* at = list.Tail();
    while (at && at->id > project->id) at = IntrusiveList<ResearchProject>::Prev(at);
    list.InsertAfter(at, project);
}

ResearchProject* Region::AddResearchProject(bool confirmed, std::uint32_t projectId, std::uint32_t kind,
                                            std::uint32_t item, std::uint32_t flags, float headStart) {
    World& world = TheWorld();
    ResearchProject* project = world.FindResearchProject(projectId);
    if (!project) {
        // The pending pass runs on the posting thread, which may not be in the game's mode.
        if (!confirmed) SetGameFloatingPointMode();
        project = NewRecord<ResearchProject>();
        project->item = std::int32_t(item);
        project->kind = std::uint8_t(kind);
        project->id = projectId;
        project->pendingFlags = flags | ResearchProject::queuedFlag;
        project->confirmedFlags = flags;
        project->remaining = project->GetDays();
        // A head start from a command is taken only when it is a plain positive number no larger
        // than the minutes the game has run (a catch-up's lateness never is; a peer's claim of more
        // is no head start at all).
        if (headStart > 0.0f && headStart < kHeadStartDaysLimit && headStart <= float(world.simulation.minute)) {
            const float left = project->remaining - headStart;
            project->remaining = std::min(project->remaining, std::max(left, 1.0f));
        }
        if (!confirmed) project->SetPendingOnly(true);
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::ResearchLists));
        InsertProjectById(world.researchLists[slotIndex], project);
    }
    if (confirmed) {
        project->confirmedFlags |= ResearchProject::queuedFlag;
        project->SetPendingOnly(false);
    }
    return project;
}

void Region::CancelResearchProject(bool confirmed, std::uint32_t projectId, std::uint32_t cascade) {
    World& world = TheWorld();
    ResearchProject* project = world.FindResearchProject(projectId);
    if (!project) return;
    auto word = [confirmed](ResearchProject& p) -> std::uint32_t& {
        return confirmed ? p.confirmedFlags : p.pendingFlags;
    };
    word(*project) |= ResearchProject::cancelledFlag;
    if (project->kind != ResearchProject::kTech || !cascade) return;
    const std::int32_t cancelledTech = project->item;
    auto cancelDependent = [&](std::uint32_t kind, std::int64_t item) {
        ResearchProject* dependent = FindNewestProject(world, slotIndex, kind, item, confirmed);
        if (!dependent) return;
        const std::uint32_t flags = word(*dependent);
        if ((flags & (ResearchProject::queuedFlag | ResearchProject::heldFlag)) &&
            !(flags & ResearchProject::cancelledFlag))
            CancelResearchProject(confirmed, dependent->id, 1);
    };
    const std::int32_t techs = TechLimit(world);
    for (std::int32_t t = 0; t < techs; ++t) {
        const Tech& tech = world.techs[t];
        if (tech.defined != 0 &&
            (tech.prerequisites[0] == cancelledTech || tech.prerequisites[1] == cancelledTech))
            cancelDependent(ResearchProject::kTech, t);
    }
    const std::int32_t classes = UnitClassLimit(world);
    for (std::int32_t c = 0; c < classes; ++c) {
        const UnitClass& design = world.unitClasses[c];
        if (IsValidDesign(design) &&
            (design.prerequisites[0] == cancelledTech || design.prerequisites[1] == cancelledTech))
            cancelDependent(ResearchProject::kUnitDesign, c);
    }
}

void ResearchProject::PostFlagChange(const ResearchProject& project, std::uint32_t set) {
    PostResearchCommand(CMD_SET_RESEARCH_PROJECT_FLAGS, std::uint8_t(TheWorld().simulation.localSlot), project.id,
                        heldFlag, set);
}

// Depth first: each unknown prerequisite tech without a live project is queued (its own
// prerequisites before it), then the item. The walk keeps its own stack and marks the techs it has
// entered, so a loop in the data's prerequisites ends instead of recursing for ever.
void Region::QueueResearch(std::uint32_t item, std::uint32_t kind, float headStart) {
    World& world = TheWorld();
    const Simulation& sim = world.simulation;
    struct Frame {
        std::uint32_t kind;
        std::uint32_t item;
        int next;  // the prerequisite to look at next; 2 = the item itself
    };
    std::vector<Frame> stack;
    std::vector<bool> entered(std::size_t(TechLimit(world)), false);
    auto enter = [&](std::uint32_t k, std::uint32_t i) {
        if (k == ResearchProject::kTech) {
            if (i >= std::uint32_t(TechLimit(world))) return;
            entered[i] = true;
        } else if (k == ResearchProject::kUnitDesign) {
            if (i >= std::uint32_t(UnitClassLimit(world))) return;
            if (std::int32_t(slotIndex) == sim.localSlot && world.localRegion)
                TheNewsServices().PostNews(*world.localRegion, std::uint8_t(sim.localSlot), kNewsDesignQueued, nullptr,
                                           i, world.unitClasses[i].kind, 0, 0);
        }
        stack.push_back({k, i, 0});
    };
    enter(kind, item);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < 2) {
            std::int32_t prerequisites[2] = {0, 0};
            if (frame.kind == ResearchProject::kTech || frame.kind == ResearchProject::kUnitDesign)
                ItemPrerequisites(world, frame.kind, frame.item, prerequisites);
            const std::int32_t p = prerequisites[frame.next++];
            if (p <= 0 || p >= TechLimit(world) || entered[p]) continue;
            const Tech& tech = world.techs[p];
            if (tech.defined == 0 || tech.knownBy.Has(int(slotIndex))) continue;
            const ResearchProject* existing = FindNewestProject(world, slotIndex, ResearchProject::kTech, p, false);
            if (!existing ||
                (existing->pendingFlags & (ResearchProject::cancelledFlag | ResearchProject::completedFlag)))
                enter(ResearchProject::kTech, std::uint32_t(p));
            continue;
        }
        const Frame done = frame;
        stack.pop_back();
        ResearchProject* project = FindNewestProject(world, slotIndex, done.kind, done.item, false);
        if (!project) {
            const bool isItem = done.kind == kind && done.item == item;
            PostResearchCommand(CMD_ADD_RESEARCH_PROJECT, slotIndex, done.kind, done.item, 0,
                                isItem ? std::bit_cast<std::uint32_t>(headStart) : 0u);
            continue;
        }
        ResearchProject::PostFlagChange(*project, 0);
        PostResearchCommand(CMD_SET_RESEARCH_PROJECT_FLAGS, slotIndex, project->id, ResearchProject::queuedFlag, 1);
        PostResearchCommand(CMD_SET_RESEARCH_PROJECT_FLAGS, slotIndex, project->id,
                            ResearchProject::cancelledFlag | ResearchProject::heldFlag, 0);
    }
}

}  // namespace vt
