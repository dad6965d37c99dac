// The display codes of a unit, a design (unit class), a research project or Tech, and a news or
// e-mail item: names and status words, strength and the class's cost terms at the context region's
// prices, the base facility a facility class needs, research progress and state, the Tech text,
// and an item's date, reporter and text.
//
// Costs are the simulation's own terms (sim/unit_cost.h), so the screens show what a build is
// charged. A value column, prerequisite, reporter seat or class index that a layout or a record
// names is looked up only inside its table: outside it nothing is shown. Figures the simulation
// thread writes while the screens show them (a unit's strength and order words, a class's
// counters) are read whole.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/slider.h"
#include "gui/word_list.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/display/display_refresh.h"
#include "screens/display/facility_code_support.h"
#include "screens/interface_state.h"
#include "screens/value_accessors.h"
#include "sim/unit_cost.h"
#include "units/class_figures.h"
#include "units/facility_list_state.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/checked_table.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

// ---- A unit's status word ----

// News item flag: the item has been seen (the read flag is the player's answer).
constexpr std::uint32_t kItemSeenFlag = 0x4;
// The word shown for a design without a name or not in use.
constexpr const char* kNoDesignName = "--";
// The mail controls' word for an item without a text.
constexpr int kNoItemTextWord = 7;
// The reporter seats 1..9 show the departments' pictures and words.
constexpr int kReporterSeats = 9;
// Research project flags (the first word): queued, held, cancelled.
constexpr std::uint32_t kProjectQueued = ResearchProject::queuedFlag;
constexpr std::uint32_t kProjectHeld = ResearchProject::heldFlag;
constexpr std::uint32_t kProjectCancelled = ResearchProject::cancelledFlag;
// Bit 7 of the orders summary's option and target-category words.
constexpr std::uint32_t kSummaryBit7 = 0x80;
// The value columns a design panel shows: the money cost, then the costs in products 6, 9 and 10.
constexpr int kValueColumns = 4;
// The least build effort a facility is shown with.
constexpr float kLeastBuildEffort = 2.0f;

void ShowUnitStrength(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!unit) return c.Hide();
    c.ShowFloat(SharedRead(unit->strength));
}

void ShowUnitStatusWord(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!unit) return c.Hide();
    const char* word = LocalizedText("ugstatshort", ShownUnitStatus(*unit, !IsDestroyed(*unit) && unit->classId != 0));
    if (word) c.ShowText(word);
    else c.ShowEmptyText();
}

// ---- Designs ----

void ShowDesignName(RefreshContext& c) {
    const UnitClass* cls = c.unitClass;
    const char* name = cls && cls->name ? StrGet(cls->name) : nullptr;
    c.ShowText(name && name[0] && cls->baseQuantity != 0 ? name : kNoDesignName);
}

// "(n)": the player's active units of the class whose index is the screen's mode.
void ShowActiveCountOfModeClass(RefreshContext& c) {
    const HapScreen& owner = c.object->owner ? *c.object->owner : *c.screen;
    const UnitClass* cls = owner.mode >= 0 ? UnitClassAt(W(), std::uint32_t(owner.mode)) : nullptr;
    if (!cls) return c.ShowNothing();
    static char text[16];  // window thread only; read by the output step right after
    std::snprintf(text, sizeof text, "(%d)", int(LocalClassCounter(*cls, 2)));
    c.ShowText(text);
}

void ShowBuildEffort(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(c.unitClass->buildTime);
}

// Value column n of a class at the region's prices: the money cost (n = 0) with its age and the
// region's price level, or the cost in product 6, 9 or 10 per unit of strength (n = 1..3, ships
// and submarines taking half the product 10); 0 for a column of 0.
bool ClassValue(const UnitClass& cls, std::int32_t n, std::int32_t regionSlot, float& value) {
    if (n < 0 || n >= kValueColumns) return false;
    if (n == 0) {
        // The money term at the class's default size, which the link estimates price labour with.
        value = UnitLinkLabourTerm(cls, std::uint32_t(regionSlot));
    } else {
        value = UnitMaterialTerm(cls, kUnitMaterialProducts[n - 1], 1.0f, W().worldMarket);
    }
    return true;
}

void ShowClassValue(RefreshContext& c) {
    float value = 0.0f;
    if (!c.unitClass || !ClassValue(*c.unitClass, c.object->obUdef, c.regionSlot, value)) return c.ShowNothing();
    c.ShowFloat(value);
}

const UnitClass* BaseFacilityOf(const UnitClass* cls) {
    return cls ? UnitClassAt(W(), BaseFacilityClassIndex(*cls)) : nullptr;
}

void ShowBaseFacilityValue(RefreshContext& c) {
    const UnitClass* base = BaseFacilityOf(c.unitClass);
    float value = 0.0f;
    if (!base || !ClassValue(*base, c.object->obUdef, c.regionSlot, value)) return c.ShowNothing();
    c.ShowFloat(value);
}

bool HexHasComplex(const Hex* hex) {
    if (!hex) return false;
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    return LiveFacilityInSlot(W(), *hex, kComplexSlot) != nullptr;
}

// The base facility's build effort, raised by the root of its default size: nothing to build
// where the hex has a complex already.
void ShowBaseFacilityEffort(RefreshContext& c) {
    if (HexHasComplex(c.hex)) return c.ShowFloat(0.0f);
    const UnitClass* base = BaseFacilityOf(c.unitClass);
    if (!base) return c.ShowNothing();
    const float size = DefaultUnitSize(*base, W().worldMarket);
    const float multiplier = size > 1.0f ? std::sqrt(size) : 1.0f;
    c.ShowFloat(std::max(kLeastBuildEffort, base->buildTime * multiplier));
}

void ShowBaseFacilityBuildTime(RefreshContext& c) {
    c.visible = c.hex && c.unitClass;
    if (!c.visible) return c.ShowNothing();
    if (HexHasComplex(c.hex)) return c.ShowFloat(0.0f);
    const UnitClass* base = BaseFacilityOf(c.unitClass);
    if (!base) return c.ShowNothing();
    c.ShowFloat(base->buildTime);
}

void ShowDesignKindWord(RefreshContext& c) {
    c.visible = c.unitClass != nullptr;
    if (!c.visible) return c.ShowNothing();
    const char* word = LocalizedText("milclass", c.unitClass->kind);
    if (word) c.ShowText(word);
    else c.ShowNothing();
}

void ShowDesignPrerequisite(RefreshContext& c) {
    const std::uint16_t* prerequisite = c.unitClass ? CheckedEntry(c.unitClass->prerequisites, c.object->obUdef) : nullptr;
    const Tech* tech = prerequisite ? DefinedTechAt(W(), *prerequisite) : nullptr;
    const char* name = tech && tech->name ? StrGet(tech->name) : nullptr;
    c.visible = name && name[0];
    if (!c.visible) return c.ShowNothing();
    c.ShowText(name);
}

// ---- The orders summary ----

void ShowSummaryBit7(RefreshContext& c) {
    const InterfaceState& ui = TheInterface();
    c.stateBit6 = !(ui.targetCategories & kSummaryBit7);
    c.selected = (ui.orderFlags & kSummaryBit7) && (ui.targetCategories & kSummaryBit7);
}

// ---- Research ----

bool ProjectHas(const ResearchProject& project, std::uint32_t mask) {
    return TestFlags(project, StateCopy::kPending, mask);
}

void ShowTechCategoryPicture(RefreshContext& c) {
    c.StateOnly();
    const Tech* tech = DefinedTechAt(W(), c.id);
    if (!tech) return;
    c.SetBitmapFrame(tech->defined);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("techcategory", tech->defined), 0);
}

void ShowIfTechProject(RefreshContext& c) {
    c.StateOnly();
    const ResearchProject* project = c.ContextProject();
    c.visible = project && project->kind == ResearchProject::kTech;
    if (!c.visible) return;
    if (const Tech* tech = DefinedTechAt(W(), project->item)) c.SetBitmapFrame(tech->defined);
}

void ShowIfDesignProject(RefreshContext& c) {
    c.StateOnly();
    const ResearchProject* project = c.ContextProject();
    c.visible = project && project->kind == ResearchProject::kUnitDesign;
    if (!c.visible || project->item < 0) return;
    if (const UnitClass* cls = UnitClassAt(W(), std::uint32_t(project->item))) c.SetBitmapFrame(cls->kind);
}

void ShowProjectProgress(RefreshContext& c) {
    c.StateOnly();
    const ResearchProject* project = c.ContextProject();
    if (!project || !c.slider) return;
    const float days = project->GetDays();
    c.slider->SetMaxValue(days);
    c.slider->SetTabSizeFromValue(days - SharedRead(project->remaining));
}

void ShowProjectName(RefreshContext& c) {
    const ResearchProject* project = c.ContextProject();
    if (!project) return c.ShowNothing();
    c.ShowText(project->GetName());
}

void ShowIfProjectWaiting(RefreshContext& c) {
    const ResearchProject* project = c.ContextProject();
    c.visible = project && !ProjectHas(*project, kProjectHeld | kProjectCancelled);
}

void ShowIfProjectHeld(RefreshContext& c) {
    const ResearchProject* project = c.ContextProject();
    c.visible = project && ProjectHas(*project, kProjectHeld) && !ProjectHas(*project, kProjectCancelled);
}

void ShowIfProjectOpen(RefreshContext& c) {
    const ResearchProject* project = c.ContextProject();
    c.visible = project && !ProjectHas(*project, kProjectCancelled);
}

void ShowUnlessProjectQueued(RefreshContext& c) {
    const ResearchProject* project = c.ContextProject();
    c.visible = !(project && ProjectHas(*project, kProjectQueued) && !ProjectHas(*project, kProjectCancelled));
    // Marked while the panel's list has no selected row, as the no-selection codes mark it.
    c.stateBit6 = !c.panelHadSelection;
}

void ShowPanelTechText(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t shown = TheInterface().panelTech;
    c.visible = shown > 0;
    if (!c.wordList) return;
    const Tech* tech = DefinedTechAt(W(), shown);
    const char* text = tech && tech->description ? StrGet(tech->description) : "";
    auto* words = static_cast<OBWORDLIST*>(c.wordList);
    // Wrapping a text is not free: the list takes it again only when it changed.
    if (std::strcmp(words->Text() ? words->Text() : "", text) != 0) words->SetWordListText(text, 0, false);
}

// ---- News and e-mail items ----

void MarkItemSeen(RefreshContext& c) {
    c.StateOnly();
    NewsItem* item = c.item;
    if (!item || (item->newsFlags & (kItemSeenFlag | NewsItem::readFlag))) return;
    // The simulation marks items of the inbox under this lock.
    std::lock_guard<std::recursive_mutex> news(W().Lock(WorldLock::News));
    item->newsFlags |= kItemSeenFlag;
}

void ShowReporterPicture(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t seat = c.item ? c.item->reporterSeat : 0;
    c.visible = seat >= 1 && seat <= kReporterSeats;
    if (!c.visible) return;
    c.SetBitmapFrame(seat - 1);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("departments", seat - 1), 0);
}

void ShowItemDate(RefreshContext& c) {
    if (!c.item || c.item->date == 0) return c.Hide();
    c.ShowInt(std::int32_t(c.item->date));
}

void ShowItemText(RefreshContext& c) {
    if (!c.item) return c.ShowEmptyText();
    const char* text = NewsDisplayText(*c.item);
    c.ShowText(text[0] ? text : LocalizedTextOrEmpty("emailcontrols", kNoItemTextWord));
}

}  // namespace

void RegisterDesignCodes(DisplayCodeTable& table) {
    table.Register(33, ShowDesignName);
    table.Register(34, ShowActiveCountOfModeClass);
    table.Register(69, MarkItemSeen);
    table.Register(123, ShowUnitStrength);
    table.Register(126, ShowUnitStatusWord);
    table.Register(127, ShowBuildEffort);
    table.Register(128, NeedsRegion<ShowClassValue>);
    table.Register(129, NeedsRegion<ShowBaseFacilityValue>);
    table.Register(130, ShowBaseFacilityEffort);
    table.Register(175, ShowSummaryBit7);
    table.Register(178, ShowBaseFacilityBuildTime);
    table.Register(202, ShowReporterPicture);
    table.Register(204, ShowItemDate);
    table.Register(205, ShowItemText);
    table.Register(206, ShowTechCategoryPicture);
    table.Register(209, ShowDesignPrerequisite);
    table.Register(211, ShowIfTechProject);
    table.Register(212, ShowIfDesignProject);
    table.Register(213, ShowProjectProgress);
    table.Register(214, ShowProjectName);
    table.Register(215, ShowIfProjectWaiting);
    table.Register(216, ShowIfProjectHeld);
    table.Register(217, ShowIfProjectOpen);
    table.Register(222, ShowUnlessProjectQueued);
    table.Register(223, ShowPanelTechText);
    table.Register(285, ShowDesignKindWord);
}

}  // namespace vt
