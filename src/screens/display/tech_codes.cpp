// The display codes of the technology and design pages: a Tech's name, the small icons that tell
// what kind of Tech it is, whether a Tech or design is known, a Tech's prerequisites, the state of
// a research project, the Tech the computer player chose last and whether a unit class can be
// built or researched. Nothing here writes to the World.
//
// A Tech id is valid when it names a defined row below the loaded Tech count; a prerequisite or a
// remembered choice outside the table names nothing. "Mark" is the object's state bit 6.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/display/display_refresh.h"
#include "screens/display/research_code_support.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

// The Tech kind (an effect code) that the kind icons single out.
constexpr std::uint8_t kIconKind = 21;
constexpr std::uint32_t kFlagA = Tech::TechFlag::column17;  // 0x4
constexpr std::uint32_t kFlagB = Tech::TechFlag::column19;  // 0x10
constexpr std::uint32_t kFlagC = Tech::TechFlag::column20;  // 0x20
// A project whose first flag word has the queued bit without the cancelled bit is hidden by 2524.
constexpr std::uint32_t kQueued = ResearchProject::queuedFlag;
constexpr std::uint32_t kCancelled = ResearchProject::cancelledFlag;
// Map action mode 8 builds the placement class at a clicked facility.
constexpr std::int32_t kBuildAtFacilityMode = 8;
// The research level that reaches every design (2604 with obUdef 1).
constexpr std::int32_t kAnyResearchLevel = 256;

std::int32_t TechCount() { return W().techs ? std::min(W().simulation.techCount, kTechCount) : 0; }

bool KnownBy(const Tech& tech, std::int32_t slot) { return tech.knownBy.Has(slot); }

bool HasIconKind(const Tech& tech) { return tech.effectKinds[0] == kIconKind || tech.effectKinds[1] == kIconKind; }

// The Tech of the kind icons: the context id, or, for an id above the Tech count (a negative one
// counts as above), the context project's Tech, which then becomes the context id. Null (and the
// object hidden) when there is none.
const Tech* IconTech(RefreshContext& c) {
    c.StateOnly();
    std::int32_t t = c.id;
    if (std::uint32_t(t) > std::uint32_t(TechCount())) {
        const ResearchProject* p = c.ContextProject();
        t = p && p->kind == ResearchProject::kTech ? p->item : 0;
        c.id = t;
        TheInterface().contextId = t;
    }
    const Tech* tech = t > 0 && t < TechCount() ? &W().techs[t] : nullptr;
    c.visible = tech != nullptr;
    return tech;
}

// The frame of 2375 and 2376: 1 without flag A, else 0.
void SetKindFrame(RefreshContext& c, const Tech& tech) { c.SetBitmapFrame((tech.techFlags & kFlagA) ? 0 : 1); }

void ShowIfFlagC(RefreshContext& c) {
    if (const Tech* tech = IconTech(c)) c.visible = (tech->techFlags & kFlagC) != 0;
}

void ShowIfIconKind(RefreshContext& c) {
    if (const Tech* tech = IconTech(c)) c.visible = HasIconKind(*tech);
}

void ShowIfIconKindWithoutFlagC(RefreshContext& c) {
    if (const Tech* tech = IconTech(c)) c.visible = HasIconKind(*tech) && !(tech->techFlags & kFlagC);
}

void ShowFlagIcon(RefreshContext& c) {
    const Tech* tech = IconTech(c);
    if (!tech) return;
    c.visible = (tech->techFlags & (kFlagA | kFlagB)) != 0;
    SetKindFrame(c, *tech);
}

void ShowPlainFlagIcon(RefreshContext& c) {
    const Tech* tech = IconTech(c);
    if (!tech) return;
    SetKindFrame(c, *tech);
    c.visible = (tech->techFlags & (kFlagA | kFlagB)) != 0 && !(tech->techFlags & kFlagC) && !HasIconKind(*tech);
}

// ---- Names, knowledge and prerequisites ----

void ShowName(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    if (!tech) return c.ShowNothing();
    c.ShowText(StrGet(tech->name));
}

// The computer player's research chooser writes its choice on its own thread.
void ShowLastChosenTech(RefreshContext& c) {
    const std::uint32_t chosen = std::atomic_ref<std::uint32_t>(c.region->lastResearchTech).load(std::memory_order_relaxed);
    if (chosen == 0) return c.ShowEmptyText();
    const Tech* tech = ShownTech(chosen);
    if (!tech) return c.ShowNothing();
    c.ShowText(StrGet(tech->name));
}

void ShowIfKnown(RefreshContext& c) {
    c.StateOnly();
    const Tech* tech = ShownTech(c.id);
    c.visible = !tech || KnownBy(*tech, c.regionSlot);
}

void SelectIfKnown(RefreshContext& c) {
    c.StateOnly();
    const Tech* tech = ShownTech(c.id);
    c.selected = !tech || KnownBy(*tech, c.regionSlot);
}

// 2504: prerequisite obUdef of the Tech, its name as text or, on a picture, as tip with its
// category as frame and its number as the picture's value.
void ShowPrerequisiteOfTech(RefreshContext& c) {
    const Tech* tech = ShownTech(c.id);
    const std::int32_t p = tech ? tech->GetPrerequisite(c.object->obUdef) : 0;
    const Tech* prerequisite = p > 0 && p < TechCount() ? &W().techs[p] : nullptr;
    const char* name = prerequisite ? StrGet(prerequisite->name) : nullptr;
    if (!name || !*name) return c.Hide();
    c.visible = true;
    c.ShowText(name);
    if (!c.bitmap) return;
    c.SetBitmapFrame(prerequisite->defined);
    HapObject::SetToolTip(c.object, name, 0);
    c.object->value = p;
}

// Whether 2524 shows the object for the project: not while it is queued and not cancelled.
bool ProjectShown(const ResearchProject* p) {
    if (!p) return true;
    const std::uint32_t flags = ProjectFlags(*p, StateCopy::kPending);
    return !((flags & kQueued) && !(flags & kCancelled));
}

void ShowUnlessProjectQueued(RefreshContext& c) {
    c.StateOnly();
    c.visible = ProjectShown(c.ContextProject());
}

void ShowIfLocallyUnknown(RefreshContext& c) {
    c.StateOnly();
    const Tech* tech = ShownTech(c.id);
    const Region* local = W().localRegion;
    c.visible = ProjectShown(c.ContextProject()) && tech && local && !KnownBy(*tech, local->slotIndex);
}

// 2604: obUdef 0 the designs the local region could research now, 1 those it knows.
void ShowIfClassAvailable(RefreshContext& c) {
    c.StateOnly();
    const Region* local = W().localRegion;
    const std::int32_t which = c.object->obUdef;
    if (!c.unitClass || !local || (which != 0 && which != 1)) return void(c.visible = false);
    const std::int32_t level = which == 0 ? TruncateToInt32(local->techlevel) : kAnyResearchLevel;
    c.visible = c.unitClass->IsAvailableTo(-1, level, W().simulation.localSlot, 1, which, 1, 0);
}

// ---- 2471: the design availability button ----

void MarkUnavailable(RefreshContext& c) {
    c.stateBit6 = true;
    c.selected = false;
}

bool Offered(const UnitClass* cls) { return cls && cls->name && cls->baseQuantity != 0; }

void ShowDesignAvailability(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* own = c.unitClass;
    const UnitClass* design = c.id > 0 && c.id < W().simulation.unitClassCount ? UnitClassAt(W(), std::uint32_t(c.id)) : nullptr;
    if (c.id == 0 || !Offered(own) || (own->classFlags2 & UnitClass::ClassFlag2::notOrderable) || !Offered(design))
        return MarkUnavailable(c);
    for (std::int32_t t : design->prerequisites) {
        const Tech* tech = ShownTech(t);
        if (tech && !KnownBy(*tech, c.regionSlot)) return MarkUnavailable(c);
    }
    if (!design->knownBy.Has(c.regionSlot)) return MarkUnavailable(c);
    c.stateBit6 = false;
    c.selected = TheGameUi().mapActionMode == kBuildAtFacilityMode;
}

}  // namespace

void RegisterTechCodes(DisplayCodeTable& table) {
    table.Register(2312, ShowName);
    table.Register(2354, ShowIfFlagC);
    table.Register(2370, ShowIfIconKind);
    table.Register(2374, ShowIfIconKindWithoutFlagC);
    table.Register(2375, ShowPlainFlagIcon);
    table.Register(2376, ShowFlagIcon);
    table.Register(2446, SelectIfKnown);
    table.Register(2471, ShowDesignAvailability);
    table.Register(2504, ShowPrerequisiteOfTech);
    table.Register(2521, NeedsRegion<ShowLastChosenTech>);
    table.Register(2524, ShowUnlessProjectQueued);
    table.Register(2599, ShowIfLocallyUnknown);
    table.Register(2601, ShowIfKnown);
    table.Register(2604, ShowIfClassAvailable);
}

}  // namespace vt
