// The research department's lists: the viewed region's open projects (the panel list and the
// sortable project list) and the tech lists by filter word.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/panel_list_frame.h"
#include "units/interface_handle.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kPanelHeaderLayout = "RES1_LB0";
constexpr const char* kPanelRowLayout = "RES1_LB1";
constexpr int kNoProjectText = 21;  // "localwords": the empty list's text
constexpr const char* kNoName = "--";
constexpr std::uint32_t kProjectOver = ResearchProject::completedFlag | ResearchProject::cancelledFlag;
constexpr float kStatusBand = 10000.0f;
constexpr int kTechCategories = 6;  // categories 1..6; a larger one from data is left out of groups

// Tech list filter bits.
constexpr std::uint32_t kTechKnown = 0x1;
constexpr std::uint32_t kTechResearchable = 0x2;
constexpr std::uint32_t kTechInResearch = 0x4;  // with S: the prerequisite tree of S
constexpr std::uint32_t kTechOfDesign = 0x8;
constexpr std::uint32_t kTechSuccessor = 0x10;

bool IsOver(const ResearchProject& project) { return (project.pendingFlags & kProjectOver) != 0; }

std::uint32_t ProjectWord(const ResearchProject& project) {
    return InterfaceObjectWord(InterfaceHandleKind::kResearchProject, &project);
}

// The tech or class byte the lists rank by (the tech's intro year, the class's order byte).
float ProjectOrderValue(const World& world, const ResearchProject& project) {
    if (project.kind == ResearchProject::kTech) {
        const Tech* tech = DefinedTechAt(world, project.item);
        return tech ? float(tech->introYear) : 0.0f;
    }
    if (project.kind == ResearchProject::kUnitDesign) {
        const UnitClass* cls = UnitClassRowAt(world, project.item);
        return cls ? float(cls->introYear) : 0.0f;
    }
    return 0.0f;
}

// The key of the project list by its mode word: text for mode 0, else a number.
void InsertProject(PanelListFill& fill, const World& world, const ResearchProject& project, std::uint32_t mode) {
    const std::uint32_t word = ProjectWord(project);
    switch (mode) {
        case 0: fill.AddText(0, project.GetName(), word); return;
        case 2: fill.Add(0, float(project.GetStatus()) * kStatusBand + project.remaining, word); return;
        case 3: {
            // A project of no research days (a data fault) ranks by what remains, not by a NaN
            // that no comparison places.
            const float days = project.GetDays();
            const float rate = days > 0.0f && std::isfinite(days) ? project.remaining / days : project.remaining;
            fill.Add(0, float(project.GetStatus()) * kStatusBand + rate, word);
            return;
        }
        case 4: fill.Add(0, -ProjectOrderValue(world, project), word); return;
        default: fill.Add(0, -float(project.item), word); return;
    }
}

void AddNoProjectRow(OBLISTBOX& list) {
    list.AddTextRow(LocalizedText("localwords", kNoProjectText), -1, 0, 0, false, true, false, nullptr);
}

// How the viewed region stands with a tech's research: the first Tech project met from the tail
// of its list decides (open or over); none met, no project.
enum class TechResearch : std::uint8_t { kNone, kOpen, kOver };

std::vector<TechResearch> TechResearchOf(World& world, const Region* region, std::int32_t techCount) {
    std::vector<TechResearch> states(std::size_t(std::max(techCount, 0)), TechResearch::kNone);
    if (!region) return states;
    std::lock_guard lock(world.Lock(WorldLock::ResearchLists));
    const IntrusiveList<ResearchProject>& list = world.researchLists[region->slotIndex];
    for (const ResearchProject* p = list.Tail(); p; p = IntrusiveList<ResearchProject>::Prev(p)) {
        if (p->kind != ResearchProject::kTech || p->item < 0 || p->item >= techCount) continue;
        TechResearch& state = states[std::size_t(p->item)];
        if (state == TechResearch::kNone) state = IsOver(*p) ? TechResearch::kOver : TechResearch::kOpen;
    }
    return states;
}

// A prerequisite the region need not learn: none (0), outside the table (negative or beyond the
// count: the lists never read a record for it), of no category, or known.
bool PrerequisiteMet(const World& world, std::int32_t prerequisite, std::uint8_t slot) {
    const Tech* tech = DefinedTechAt(world, prerequisite);
    return !tech || tech->knownBy.Has(slot);
}

}  // namespace

void InterfaceState::FillResearchPanelLists(OBLISTBOX* list) {
    if (!list) return;
    // Looked up at each fill: layouts are loaded and freed with the screens.
    HapScreen* header = FindHap(kPanelHeaderLayout);
    HapScreen* rows = FindHap(kPanelRowLayout);
    PanelListFill fill(*list, 16, true);
    World& world = TheWorld();
    if (const Region* region = PanelViewedRegion()) {
        // The simulation adds, finishes and cancels projects under this lock; the projects this
        // machine has just posted are shown too (the player's order on its way).
        std::lock_guard lock(world.Lock(WorldLock::ResearchLists));
        for (const ResearchProject* p : world.researchLists[region->slotIndex]) {
            if (IsOver(*p)) continue;
            if (list->listMode == 1) fill.AddText(0, p->GetName(), ProjectWord(*p));
            else fill.Add(0, -float(p->item), ProjectWord(*p));
        }
    }
    AddPanelHeaderRow(*list, header, 0);
    if (fill.IsOpen(0)) fill.AddBucketRows(0, rows, true);
    if (list->IsEmpty()) AddNoProjectRow(*list);
    fill.Finish();
}

void InterfaceState::FillResearchProjectList(OBLISTBOX* list) {
    if (!list) return;
    PanelListFill fill(*list, 16, false);
    World& world = TheWorld();
    if (const Region* region = PanelViewedRegion()) {
        std::lock_guard lock(world.Lock(WorldLock::ResearchLists));
        for (const ResearchProject* p : world.researchLists[region->slotIndex])
            if (!IsOver(*p)) InsertProject(fill, world, *p, list->listMode);
    }
    fill.AddBucketRows(0, list->rowScreen, true);
    if (list->IsEmpty()) AddNoProjectRow(*list);
    fill.Finish();
}

void InterfaceState::FillTechList(OBLISTBOX* list, std::int32_t groupedFlag) {
    if (!list) return;
    const bool grouped = groupedFlag != 0 && list->headerScreen;
    PanelListFill fill(*list, 16, grouped);
    World& world = TheWorld();
    const std::int32_t techCount = world.techs ? std::clamp(world.simulation.techCount, 0, kTechCount) : 0;
    const Region* region = PanelViewedRegion();
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mask = filter ? filter : 0xFFFFFFFFu;
    // The selected tech and class come from row ids and screen values: one outside its table (or
    // tech 0, which is no tech) names no tech.
    const Tech* selectedTech = DefinedTechAt(world, panelTech);
    const UnitClass* selectedClass = UnitClassRowAt(world, panelDesign);
    const bool byRegion = !(filter & (kTechInResearch | kTechSuccessor | kTechOfDesign));
    const std::vector<TechResearch> research =
        byRegion ? TechResearchOf(world, region, techCount) : std::vector<TechResearch>{};
    for (std::int32_t t = 0; t < techCount; ++t) {
        const Tech& tech = world.techs[t];
        if (!tech.defined) continue;
        std::uint32_t bit = 0;
        if (filter & kTechInResearch) {
            if (selectedTech && selectedTech->DependsOn(t)) bit = kTechInResearch;
        } else if (filter & kTechSuccessor) {
            if (selectedTech && (tech.prerequisites[0] == panelTech || tech.prerequisites[1] == panelTech))
                bit = kTechSuccessor;
        } else if (filter & kTechOfDesign) {
            if (selectedClass && (selectedClass->prerequisites[0] == t || selectedClass->prerequisites[1] == t))
                bit = kTechOfDesign;
        } else if (region) {
            const std::uint8_t slot = region->slotIndex;
            if (t == 0 || tech.knownBy.Has(slot)) bit = kTechKnown;
            else if (research[std::size_t(t)] == TechResearch::kOpen) bit = kTechInResearch;
            else if (PrerequisiteMet(world, tech.prerequisites[0], slot) &&
                     PrerequisiteMet(world, tech.prerequisites[1], slot))
                bit = kTechResearchable;
        }
        if (!(bit & mask)) continue;
        if (grouped && tech.defined > kTechCategories) continue;
        const int group = grouped ? tech.defined : 1;
        switch (list->listMode) {
            case 0: fill.AddText(group, StrEmpty(tech.name) ? kNoName : StrGet(tech.name), std::uint32_t(t)); break;
            case 1: fill.Add(group, -float(tech.introYear), std::uint32_t(t)); break;
            default: fill.Add(group, -float(t), std::uint32_t(t)); break;
        }
    }
    for (int g = 1; g <= kTechCategories; ++g) {
        if (grouped) AddPanelHeaderRow(*list, list->headerScreen, g);
        if (grouped ? fill.IsOpen(g) : g == 1) fill.AddBucketRows(g, list->rowScreen, true);
    }
    fill.Finish();
}

}  // namespace vt
