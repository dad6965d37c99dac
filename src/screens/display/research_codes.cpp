// The display codes of the research department: a Tech's texts, year, cost, size and
// prerequisites, its status for the local player, the context region's tech level and rank, its
// three research spending rates and their costs, and the progress, cost and state of a research
// project (a Tech or a unit design being researched). T is the Tech the context id names, R the
// context region, P the context project.
//
// A Tech is shown only when the context id names a defined row of the loaded table; a spending
// category outside 0..2 shows nothing; a prerequisite outside the table is passed over. The rates
// are the pending copy's, which is what the player's own screens show.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/display/display_refresh.h"
#include "screens/display/research_code_support.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/research_status.h"
#include "screens/value_accessors.h"
#include "units/interface_handle.h"
#include "units/unit_class.h"
#include "world/checked_table.h"
#include "world/float_convert.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

const Tech* ShownTech(std::int64_t id) { return DefinedTechAt(TheWorld(), id); }

const Tech* ProjectTech(const ResearchProject& project) {
    return project.kind == ResearchProject::kTech ? ShownTech(project.item) : nullptr;
}

std::int32_t OpinionWordOfFactor(float factor) {
    constexpr std::int32_t kHighestWord = 4;
    const float scaled = (factor + 1.0f) * 2.5f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= float(kHighestWord)) return kHighestWord;
    return TruncateToInt32(scaled);
}

namespace {

World& W() { return TheWorld(); }

constexpr std::int32_t kResearchCategories = 3;
// The third category's cost adds the first's: the facilities' research carries the tech level's.
constexpr std::int32_t kCombinedCategory = 2;
// The third rate runs to 2.0, the others to 1.0.
constexpr float kCombinedRateMaximum = 2.0f;
constexpr std::int32_t kYearBase = 1900;
// Bits of a Tech's flag word that the research pages mark.
constexpr std::uint32_t kTechFlagMarked = Tech::TechFlag::column17;   // bit 2
constexpr std::uint32_t kTechFlagSecond = Tech::TechFlag::column19;   // bit 4
// The text of a duration that cannot be worked out (no research pace).
constexpr const char* kNoDuration = "--";

std::int32_t TechCount() { return W().techs ? std::min(W().simulation.techCount, kTechCount) : 0; }

// The rate of category k of the region's pending copy, null outside 0..2.
const float* RateOf(const Region& region, std::int32_t k) { return CheckedEntry(region.pendingState.researchSpending, k); }

// The research pace the daily update keeps (0 when at most 0.01).
float Pace(const Region& region) { return ResearchFigureIfSet(region); }

// The prerequisite display: the name of Tech p in the word list, shown while it has one, selected
// while R does not know it (or never, for a Tech that is not defined).
void ShowPrerequisite(RefreshContext& c, std::int32_t p) {
    c.StateOnly();
    if (p <= 0 || p >= TechCount()) return void(c.visible = false);
    const Tech& tech = W().techs[p];
    const char* name = StrGet(tech.name);
    c.SetWordListText(name);
    c.visible = name && *name;
    c.selected = tech.defined && !tech.knownBy.Has(c.regionSlot);
}

// ---- The Tech of the context id ----

void ShowTechLevel(RefreshContext& c) { c.ShowInt(TruncateToInt32(c.region->techlevel)); }

// The fraction of the tech level towards the next whole level, as a second indicator out of 100.
void ShowTechLevelFraction(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t h = TruncateToInt32(c.region->techlevel * 100.0f) % 100;
    if (c.slider) {
        c.slider->SetMaxValue(100.0f);
        c.slider->SetTabSizeFromValue(float(h));
    }
    char tip[kMoneyTextSize];
    HapObject::SetToolTip(c.object, FormatMoney(tip, false, 0, nullptr, false, " %", false, false, h), 0);
}

void ShowTechCategory(RefreshContext& c) {
    const char* word = LocalizedText("techcategory", c.id);
    if (!word) return c.ShowNothing();
    c.ShowText(word);
}

void ShowTechName(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.Hide();
    c.visible = true;
    c.ShowText(StrGet(tech->name));
}

void ShowTechYear(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.ShowNothing();
    c.ShowInt(tech->introYear + kYearBase);
}

void ShowTechCost(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.ShowNothing();
    c.ShowFloat(tech->cost);
}

void ShowTechSize(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("levelword", tech->GetSizeClass()));
}

void ShowTechPrerequisite(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) {
        c.StateOnly();
        c.visible = false;
        return;
    }
    ShowPrerequisite(c, tech->GetPrerequisite(c.object->obUdef));
}

void ShowTechStatus(RefreshContext& c) {
    c.ShowText(LocalizedTextOrEmpty("techstatus", GetResearchItemStatus(nullptr, c.id, ResearchProject::kTech)));
}

void ShowTechDescription(RefreshContext& c) {
    c.StateOnly();
    const Tech* tech = ShownTech(c.id);
    c.visible = tech != nullptr;
    if (tech) c.SetWordListText(StrGet(tech->description));
}

void ShowTechDays(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.ShowNothing();
    c.ShowFloat(tech->days);
}

void ShowTechDaysAtPace(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.ShowNothing();
    const float pace = Pace(*c.region);
    if (!(pace > 0.0f)) return c.ShowText(kNoDuration);
    c.ShowFloat(tech->days / pace);
}

// 490: shown for a Tech with bit 2 or bit 4; frame 1 without bit 2.
void ShowTechMark(RefreshContext& c) {
    c.StateOnly();
    const Tech* tech = ShownTech(c.id);
    if (!tech) return void(c.visible = false);
    c.visible = (tech->techFlags & (kTechFlagMarked | kTechFlagSecond)) != 0;
    c.SetBitmapFrame((tech->techFlags & kTechFlagMarked) ? 0 : 1);
}

// ---- The region's research ----

void ShowResearchPlaces(RefreshContext& c) { c.ShowInt(c.region->researchFacilityCount); }

void ShowTechLevelRank(RefreshContext& c) { c.ShowInt(GetRankOfField(*c.region, &Region::techlevel, false)); }

// 455: the yearly cost of category i at its rate, a day's share with `dayannual:`.
void ShowCategoryCost(RefreshContext& c) {
    const Region& r = *c.region;
    const float* rate = RateOf(r, c.id);
    if (!rate) return c.ShowNothing();
    float cost = r.researchCostBases[c.id] * *rate;
    if (c.id == kCombinedCategory) cost += r.researchCostBases[0] * r.pendingState.researchSpending[0];
    c.ShowFloat(cost / TheInterface().figureScale);
}

void ShowRateSlider(RefreshContext& c) {
    c.StateOnly();
    const float* rate = RateOf(*c.region, c.id);
    if (!rate) return;
    c.SetSliderRange(c.id == kCombinedCategory ? kCombinedRateMaximum : 1.0f, *rate);
}

void ShowRate(RefreshContext& c) {
    const float* rate = RateOf(*c.region, c.id);
    if (!rate) return c.ShowNothing();
    c.ShowFloat(*rate);
}

// ---- The context project ----

void ShowProjectYear(RefreshContext& c) {
    const ResearchProject* p = c.ContextProject();
    if (!p) return c.ShowNothing();
    // A Tech keeps its year from 1900 on, as the Tech's own year (417) shows it.
    if (const Tech* tech = ProjectTech(*p)) return c.ShowInt(tech->introYear + kYearBase);
    const UnitClass* cls =
        p->kind == ResearchProject::kUnitDesign ? UnitClassAt(W(), std::uint32_t(p->item)) : nullptr;
    const std::int32_t year = cls ? ClassIntroYear(*cls) : 0;
    if (year == 0) return c.ShowNothing();
    c.ShowInt(year);
}

void ShowProjectCostLeft(RefreshContext& c) {
    const ResearchProject* p = c.ContextProject();
    if (!p) return c.ShowNothing();
    c.ShowFloat(p->GetDailyCost(std::uint32_t(c.regionSlot)) * ProjectRemainingDays(*p));
}

void ShowProjectDaysLeft(RefreshContext& c) {
    const ResearchProject* p = c.ContextProject();
    if (!p) return c.ShowNothing();
    c.ShowFloat(ProjectRemainingDays(*p));
}

void ShowProjectDaysAtPace(RefreshContext& c) {
    const ResearchProject* p = c.ContextProject();
    if (!p) return c.ShowNothing();
    const float pace = Pace(*c.region);
    if (!(pace > 0.0f)) return c.ShowText(kNoDuration);
    c.ShowFloat(ProjectRemainingDays(*p) / pace);
}

void ShowProjectSize(RefreshContext& c) {
    const ResearchProject* p = c.ContextProject();
    if (!p) return c.ShowNothing();
    const Tech* tech = ProjectTech(*p);
    c.ShowText(LocalizedTextOrEmpty("levelword", tech ? tech->GetSizeClass() : 0));
}

void ShowProjectStatus(RefreshContext& c) {
    const ResearchProject* p = c.ContextProject();
    if (!p) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("techstatus", GetResearchItemStatus(p, 0, 0)));
}

void ShowIfProjectTechMarked(RefreshContext& c) {
    c.ShowNothing();
    const ResearchProject* p = c.ContextProject();
    const Tech* tech = p ? ProjectTech(*p) : nullptr;
    c.selected = tech && (tech->techFlags & kTechFlagMarked);
}

// 488: prerequisite obUdef of T while the context id is a Tech number, else of P.
void ShowItemPrerequisite(RefreshContext& c) {
    std::int32_t p = 0;
    if (c.id < TechCount()) {
        if (const Tech* tech = ShownTech(c.id)) p = tech->GetPrerequisite(c.object->obUdef);
    } else if (const ResearchProject* project = c.ContextProject()) {
        p = project->GetPrerequisite(c.object->obUdef);
    }
    ShowPrerequisite(c, p);
}

// 613: the research list; its selected row names the Tech and design the panels show.
void FillProjects(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    c.list->listMode = std::uint32_t(c.object->obUdef);
    ui.FillResearchProjectList(c.list);
    const HapObject* root = TheGameUi().activeRoot;
    if (root && root->windowCount != 0) return;
    if (!c.list->NextSelectedRow(nullptr)) return;
    const std::uint32_t word = std::uint32_t(c.list->GetValue());
    std::lock_guard<std::recursive_mutex> lists(W().Lock(WorldLock::ResearchLists));
    const auto* p = static_cast<const ResearchProject*>(
        ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, word));
    if (!p) return;
    ui.panelTech = p->kind == ResearchProject::kTech ? p->item : 0;
    ui.panelDesign = p->kind == ResearchProject::kUnitDesign ? p->item : 0;
}

void ShowIfPanelTech(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().panelTech > 0;
}

void ShowIfPanelDesign(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().panelDesign > 0;
}

// 740: a unit class's availability to R while a placement may pick it.
void ShowClassAvailability(RefreshContext& c) {
    c.StateOnly();
    const bool placing = TheGameUi().placementActive != 0;
    if (c.id == 0) {
        c.visible = true;
        c.selected = placing;
        return;
    }
    const UnitClass* cls = c.id > 0 ? UnitClassAt(W(), std::uint32_t(c.id)) : nullptr;
    if (!cls || !cls->name || cls->baseQuantity == 0) {
        c.visible = false;
        c.selected = placing;
        return;
    }
    for (std::int32_t prerequisite : cls->prerequisites) {
        const Tech* tech = ShownTech(prerequisite);
        if (tech && !tech->knownBy.Has(c.regionSlot)) return void(c.visible = false);
    }
    c.visible = cls->knownBy.Has(c.regionSlot);
    c.selected = placing;
}

// 752: the project's progress, its look and tip by its status.
void ShowProjectProgress(RefreshContext& c) {
    c.StateOnly();
    const ResearchProject* p = c.ContextProject();
    if (!p || ProjectComplete(*p)) return void(c.visible = false);
    const float days = p->GetDays();
    if (c.slider) {
        c.slider->SetMaxValue(days);
        c.slider->SetTabSizeFromValue(days - ProjectRemainingDays(*p));
    }
    struct Look {
        std::int32_t style, tip;
    };
    // By status 1 researching, 2 waiting, 3 blocked, 4 held; style 0 leaves the slider's own.
    constexpr Look kLooks[] = {{0, 0}, {88, 0}, {89, 3}, {90, 2}, {89, 1}};
    const Look* look = CheckedEntry(kLooks, p->GetStatus());
    if (!look) look = &kLooks[0];
    if (look->style != 0) c.object->obStyle = (c.object->obStyle & ~0xFF) | look->style;
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("resstate", look->tip), 0);
}

void ShowIfProjectReady(RefreshContext& c) {
    c.StateOnly();
    ResearchProject* p = c.ContextProject();
    c.visible = p && c.region->HasPrerequisitesFor(p, 0, 0) != 0;
}

// 759: the project's state: 1 held, 0 researched the last day, 3 ready, 2 blocked.
void ShowProjectState(RefreshContext& c) {
    c.StateOnly();
    ResearchProject* p = c.ContextProject();
    if (!p || ProjectComplete(*p)) return void(c.visible = false);
    std::int32_t frame = 2;
    if (ProjectHasFlags(*p, StateCopy::kPending, ResearchProject::heldFlag)) frame = 1;
    else if (ProjectHasFlags(*p, StateCopy::kConfirmed, ResearchProject::researchedLastDayFlag)) frame = 0;
    else if (c.region->HasPrerequisitesFor(p, 0, 0) != 0) frame = 3;
    c.SetBitmapFrame(frame);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("resstate", frame), 0);
    c.visible = c.object->obUdef != 1 || frame == 1;
}

}  // namespace

void RegisterResearchCodes(DisplayCodeTable& table) {
    table.Register(405, NeedsRegion<ShowTechLevel>);
    table.Register(412, NeedsRegion<ShowTechLevelFraction>);
    table.Register(415, ShowTechCategory);
    table.Register(416, ShowTechName);
    table.Register(417, ShowTechYear);
    table.Register(418, ShowTechCost);
    table.Register(419, ShowTechSize);
    table.Register(420, ShowTechPrerequisite);
    table.Register(421, ShowTechStatus);
    table.Register(422, NeedsRegion<ShowResearchPlaces>);
    table.Register(426, ShowTechDescription);
    table.Register(453, NeedsRegion<ShowTechLevelRank>);
    table.Register(455, NeedsRegion<ShowCategoryCost>);
    table.Register(458, NeedsRegion<ShowRateSlider>);
    table.Register(459, ShowTechDays);
    table.Register(460, NeedsRegion<ShowTechDaysAtPace>);
    table.Register(461, NeedsRegion<ShowRate>);
    table.Register(482, ShowProjectYear);
    table.Register(483, ShowProjectCostLeft);
    table.Register(484, ShowProjectDaysLeft);
    table.Register(485, NeedsRegion<ShowProjectDaysAtPace>);
    table.Register(486, ShowProjectSize);
    table.Register(487, ShowIfProjectTechMarked);
    table.Register(488, ShowItemPrerequisite);
    table.Register(490, ShowTechMark);
    table.Register(508, ShowProjectStatus);
    table.Register(613, FillProjects);
    table.Register(626, ShowIfPanelTech);
    table.Register(627, ShowIfPanelDesign);
    table.Register(740, ShowClassAvailability);
    table.Register(752, ShowProjectProgress);
    table.Register(757, NeedsRegion<ShowIfProjectReady>);
    table.Register(758, ShowTechName);
    table.Register(759, NeedsRegion<ShowProjectState>);
}

}  // namespace vt
