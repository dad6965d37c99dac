// The display codes of a technology's reception and effects: how the public is expected to take a
// Tech (the `publicopinion` word of its two factors), the text of its two effect slots, and the
// small indicators of the research department: a prerequisite the context region lacks, a unit
// design still under research, and Techs without their first flag. T is the Tech the context id
// names, P the context project, R the context region.
//
// A Tech outside the loaded table shows nothing; the codes that speak of the context project show
// nothing without one.
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/display/display_refresh.h"
#include "screens/display/research_code_support.h"
#include "world/localized_text.h"
#include "world/tech.h"

namespace vt {

namespace {

// Bit 0 of a Tech's flag word (the first flag column).
constexpr std::uint32_t kFirstTechFlag = Tech::TechFlag::tradeable;

void ShowOpinion(RefreshContext& c, float factor) {
    c.ShowText(LocalizedTextOrEmpty("publicopinion", OpinionWordOfFactor(factor)));
}

template <int N>
void ShowTechOpinion(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.ShowNothing();
    ShowOpinion(c, tech->factors[N]);
}

// A design has no factors: its word is the middle one.
template <int N>
void ShowProjectOpinion(RefreshContext& c) {
    const ResearchProject* p = c.ContextProject();
    if (!p) return c.ShowNothing();
    ShowOpinion(c, p->GetTechFactor(N));
}

void ShowTechEffect(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.ShowNothing();
    c.ShowText(tech->FormatEffect(c.object->obUdef));
}

// A project of another kind, or one whose Tech is outside the table, empties the text.
void ShowProjectEffect(RefreshContext& c) {
    const ResearchProject* p = c.ContextProject();
    if (!p) return c.ShowNothing();
    const Tech* tech = ProjectTech(*p);
    c.ShowText(tech ? tech->FormatEffect(c.object->obUdef) : "");
}

template <std::uint32_t Kind>
void ShowIfPrerequisiteLacking(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region->HasPrerequisitesFor(nullptr, Kind, std::uint32_t(c.id)) == 0;
}

void ShowIfNoId(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.id == 0;
}

void ShowIfDesignUnderResearch(RefreshContext& c) {
    c.StateOnly();
    const ResearchProject* p = c.ContextProject();
    c.visible = p && p->kind == ResearchProject::kUnitDesign && !ProjectComplete(*p);
}

void ShowIfProjectTechUnflagged(RefreshContext& c) {
    c.StateOnly();
    const ResearchProject* p = c.ContextProject();
    if (!p) return;
    const Tech* tech = ProjectTech(*p);
    c.visible = tech && !(tech->techFlags & kFirstTechFlag);
}

void ShowIfTechUnflagged(RefreshContext& c) {
    c.StateOnly();
    const Tech* tech = ShownTech(c.id);
    c.visible = tech && !(tech->techFlags & kFirstTechFlag);
}

}  // namespace

void RegisterTechOpinionCodes(DisplayCodeTable& table) {
    table.Register(1639, ShowTechOpinion<0>);
    table.Register(1640, ShowTechOpinion<1>);
    table.Register(1641, ShowTechEffect);
    table.Register(1658, ShowProjectEffect);
    table.Register(1661, NeedsRegion<ShowIfPrerequisiteLacking<ResearchProject::kTech>>);
    table.Register(1731, NeedsRegion<ShowIfPrerequisiteLacking<ResearchProject::kUnitDesign>>);
    table.Register(1801, ShowProjectOpinion<0>);
    table.Register(1802, ShowProjectOpinion<1>);
    table.Register(1907, ShowIfNoId);
    table.Register(1908, ShowIfDesignUnderResearch);
    table.Register(2045, ShowIfProjectTechUnflagged);
    table.Register(2046, ShowIfTechUnflagged);
}

}  // namespace vt
