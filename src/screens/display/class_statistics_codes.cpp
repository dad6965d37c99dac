// The display codes of the unit design panels and pop-ups (the unit and missile pop-ups, the build
// and design lists): a class's statistics by military class with their ranges, its prices and cost
// figures, its weapon reach, its run-time counts, whether the context region can build it or an
// upgrade of it, its prerequisites, the player's marks on designs, its movement kind and sub-layouts,
// the build branch words and the build capacity of the defence panels.
//
// The class is the context class; a code shows nothing, or hides its object, without one. Every
// index a layout or a class record gives (a statistic slot, a cost figure, a prerequisite, a
// platform bit, a word of a list, a weapon row) is bounded before it is used: outside its table
// nothing is shown. Prices and costs are the cost terms the game charges with
// (screens/unit_class_figures.h).
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "screens/unit_class_figures.h"
#include "sim/unit_cost.h"
#include "units/class_figures.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/checked_table.h"
#include "world/lookups.h"
#include "world/localized_text.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

// The statistic words: a stat id beyond the list's own entries has no word.
constexpr const char* kStatWords[] = {"milstats"};
// A figure of no range shows entry 20 of `localwords`.
constexpr int kNoRangeWord = 20;
// The price multipliers of the four categories (army, air, navy, submarine).
constexpr float kCategoryMultiplier[4] = {3.0f, 2.0f, 0.5f, 1.0f};
// The sub-layouts of code 1750 by obUdef: a normal class, a missile class.
constexpr const char* kClassPanels[4][2] = {
    {"POP_UNIT5", "POP_MIS5"}, {"POP_UNIT2", "POP_MIS2"}, {"POP_UNIT3", "POP_MIS3"}, {"PRO_F3A", "PRO_F3B"}};
// The platform types a carrier mask (column 89) holds.
constexpr std::int32_t kPlatformTypes = 5;
constexpr std::int32_t kMarkFrameFavourite = 0;
constexpr std::int32_t kMarkFrameNone = 1;
constexpr std::int32_t kMarkFrameExcluded = 2;

const char* StatWord(std::int32_t stat) { return LocalizedFamilyText(kStatWords, stat); }

void SetTip(RefreshContext& c, const char* text) { HapObject::SetToolTip(c.object, text, 0); }

// A number as the panels write it (whole, with thousands groups) and its suffix, in one buffer of
// the window thread.
const char* NumberText(float value, const char* suffix) {
    static char text[kMoneyTextSize];
    return FormatMoney(text, false, 0, "", false, suffix, false, false, double(value));
}

std::uint32_t RegionSlotOf(const RefreshContext& c) { return std::uint32_t(c.regionSlot); }

std::int32_t CategoryOf(const UnitClass& cls) { return cls.category < 4 ? cls.category : -1; }

// ---- Statistics ----

// The stat id in the object's slot (obUdef) of the context class's military class, -1 for none.
std::int32_t ShownStatOf(const RefreshContext& c) {
    return c.unitClass ? ShownStatisticOfKind(c.unitClass->kind, c.object->obUdef) : -1;
}

void ShowStatIcon(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t stat = ShownStatOf(c);
    if (stat < 0) return;
    c.SetBitmapFrame(stat);
    SetTip(c, StatWord(stat));
}

void ShowStatValue(RefreshContext& c) {
    const std::int32_t stat = ShownStatOf(c);
    if (stat < 0) return c.ShowNothing();
    const float value = ClassStatValue(W(), *c.unitClass, stat, c.ContextUnit());
    c.ShowText(NumberText(value, ClassStatSuffix(stat)));
}

void ShowStatRange(RefreshContext& c) {
    const std::int32_t stat = ShownStatOf(c);
    if (stat < 0) return c.ShowEmptyText();
    const float range = ClassStatRange(W(), *c.unitClass, stat);
    if (!(range > 0.0f)) return c.ShowText(LocalizedTextOrEmpty("localwords", kNoRangeWord));
    c.ShowText(NumberText(range, " km"));
}

void ShowStatTipOfId(RefreshContext& c) {
    c.StateOnly();
    SetTip(c, StatWord(c.id));
}

// ---- Prices and costs ----

void ShowPurchasePrice(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(ClassPurchasePrice(*c.unitClass, RegionSlotOf(c)));
}

void ShowCategoryPrice(RefreshContext& c) {
    const UnitClass* cls = c.unitClass;
    const float* factor = cls ? CheckedEntry(kCategoryMultiplier, CategoryOf(*cls)) : nullptr;
    if (!factor) return c.ShowNothing();
    c.ShowFloat(ClassPurchasePrice(*cls, RegionSlotOf(c)) * *factor);
}

// The build cost of a unit of the default size, never below 2.
float BuildCostShown(const UnitClass& cls) { return UnitBuildCost(cls, 0.0f, W().worldMarket); }

void ShowBuildCost(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(BuildCostShown(*c.unitClass));
}

void ShowCategoryBuildCost(RefreshContext& c) {
    const UnitClass* cls = c.unitClass;
    const float* factor = cls ? CheckedEntry(kCategoryMultiplier, CategoryOf(*cls)) : nullptr;
    if (!factor) return c.ShowNothing();
    c.ShowFloat(BuildCostShown(*cls) * *factor);
}

void ShowCostFigure(RefreshContext& c) {
    const std::int32_t which = c.object->obUdef;
    if (!c.unitClass || which < 0 || which > 3) return c.ShowNothing();
    c.ShowFloat(ClassCostFigure(*c.unitClass, which, RegionSlotOf(c)));
}

void ShowWeaponFigure(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(ClassWeaponFigure(W(), *c.unitClass, c.object->obUdef));
}

// ---- Class columns and counts ----

// A design without a year shows none.
void ShowDesignYear(RefreshContext& c) {
    const std::int32_t year = c.unitClass ? ClassIntroYear(*c.unitClass) : 0;
    if (year == 0) return c.ShowNothing();
    c.ShowInt(year);
}

void ShowCargoPlaces(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowInt(c.unitClass->cargoWeight);
}

// The local region's units of the class by obUdef: 1 in production, 2 ordered, any other active
// and in reserve. The day's walk rewrites the counters on the simulation thread.
std::int32_t ClassCount(const UnitClass& cls, std::int32_t which) {
    if (which == 1) return LocalClassCounter(cls, 0);
    if (which == 2) return LocalClassCounter(cls, 1);
    return std::int32_t(LocalClassCounter(cls, 2)) + LocalClassCounter(cls, 3);
}

void ShowClassCount(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowInt(ClassCount(*c.unitClass, c.object->obUdef));
}

void ShowIfClassCounted(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.unitClass && ClassCount(*c.unitClass, c.object->obUdef) > 0;
}

// ---- Availability ----

void ShowIfRetiredForRegion(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    // The whole part of the tech level above the class's year: at least the year + 1.
    c.visible = cls && c.region && cls->retireYear != 0 && c.region->techlevel >= float(cls->retireYear) + 1.0f;
}

void ShowIfBuildable(RefreshContext& c) {
    c.StateOnly();
    const bool can = c.unitClass && RegionCanBuildClass(W(), c.unitClass->Index(), c.regionSlot);
    c.visible = c.object->obUdef == 1 ? !can : can;
}

void ShowIfUpgradeBuildable(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.unitClass && BuildableUpgradeOf(W(), *c.unitClass, c.regionSlot) >= 0;
}

void ShowPrerequisite(RefreshContext& c) {
    const UnitClass* cls = c.unitClass;
    const std::uint16_t* entry = cls ? CheckedEntry(cls->prerequisites, c.object->obUdef) : nullptr;
    const Tech* tech = entry ? DefinedTechAt(W(), *entry) : nullptr;
    const char* name = tech && tech->name ? StrGet(tech->name) : nullptr;
    if (!c.VisibleOnlyIf(name != nullptr)) return;
    c.ShowText(name);
    c.selected = !tech->knownBy.Has(c.regionSlot);
}

// ---- Missile roles and platforms ----

void ShowAttackRole(RefreshContext& c) {
    c.StateOnly();
    if (!c.unitClass) return;
    const int role = c.unitClass->AttackRole();
    c.SetBitmapFrame(role);
    SetTip(c, LocalizedText("missileattack", role));
}

void ShowWeightGroup(RefreshContext& c) {
    c.StateOnly();
    if (!c.unitClass) return;
    const int group = c.unitClass->WeightGroup();
    c.SetBitmapFrame(group);
    SetTip(c, LocalizedText("missiletravel", group));
}

void ShowPlatformBit(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t type = c.object->obUdef;
    c.visible = type >= 0 && type < kPlatformTypes;
    if (!c.visible) return;
    SetTip(c, LocalizedText("milplatformtype", type));
    const bool set = c.unitClass && ((c.unitClass->carrierMask >> type) & 1) != 0;
    c.selected = set;
    c.stateBit6 = !set;
}

void ShowChosenPlatformType(RefreshContext& c) {
    const std::int32_t type = TheInterface().chosenPlatformType;
    c.visible = type >= 0;
    if (!c.visible) return c.ShowNothing();
    c.ShowTextOrNothing(LocalizedText("milplatformtype", type));
}

// ---- The player's marks ----

void ShowDesignMark(RefreshContext& c) {
    c.StateOnly();
    if (!c.unitClass) return;
    const std::int32_t index = c.unitClass->Index();
    std::int32_t frame = kMarkFrameNone;
    if (HasUserMark(index, UnitClass::kMarkFavourite)) frame = kMarkFrameFavourite;
    if (HasUserMark(index, UnitClass::kMarkExcluded)) frame = kMarkFrameExcluded;
    c.SetBitmapFrame(frame);
    SetTip(c, LocalizedText("mildesignfav", frame));
    // The object's value word is the mark: a drop-down opened from it starts on the mark's row. A
    // plain object is not lit by it; a radio group lights the member of the mark.
    c.object->value = frame;
    if (c.object->obFlags & ObFlag::OBF_GROUP) c.object->SetValue(frame, 0);
}

void ShowDesignMarkWord(RefreshContext& c) { c.ShowTextOrNothing(LocalizedText("mildesignfav", c.id)); }

// ---- Movement kind and panels ----

void ShowIfMovementKind(RefreshContext& c) {
    c.StateOnly();
    if (!c.unitClass) {
        c.visible = false;
        return;
    }
    const UnitClass& cls = *c.unitClass;
    const int kind = cls.category == 3 ? 2 : cls.kind == 8 ? 3 : cls.category;
    c.visible = c.object->obUdef != 0 ? kind != 0 : kind == 0;
}

void ShowClassPanel(RefreshContext& c) {
    c.StateOnly();
    const auto* names = CheckedEntry(kClassPanels, c.object->obUdef);
    if (!names || !c.unitClass) return;
    ShowHap((*names)[c.unitClass->IsMissile() ? 1 : 0], 0, c.object, kKeepCurrent, 0);
}

// ---- Build branches ----

void ShowBuildBranch(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t branch = TheInterface().defenceCategory;
    if (branch < 0 || branch > 3) return;
    c.SetBitmapFrame(branch);
    SetTip(c, LocalizedText("buildmilbranch", branch));
}

void ShowBranchClassWord(RefreshContext& c) {
    const InterfaceState& ui = TheInterface();
    const std::int32_t* kind = CheckedEntry(ui.branchClass, ui.defenceCategory);
    const char* word = kind ? LocalizedText("milclass", *kind) : nullptr;
    if (!c.VisibleOnlyIf(word != nullptr)) return;
    c.ShowText(word);
}

void ShowBranchBuildCapacity(RefreshContext& c) {
    const std::int32_t branch = TheInterface().defenceCategory;
    if (!c.region || branch < 0 || branch > 3) return c.ShowNothing();
    c.ShowInt(ShownBuildCapacity(c.hex, *c.region, branch, false));
}

void ShowIfUnitClassTakesInputs(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    const UnitClass* cls = unit ? UnitClassOf(*unit) : nullptr;
    c.visible = cls && cls->inputMask != 0;
}

void ShowIfClassTakesInputs(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.unitClass && c.unitClass->inputMask != 0;
}

void ShowIfComplexKinds(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    c.visible = cls && cls->complexKinds != 0 && !(cls->classFlags2 & UnitClass::ClassFlag2::complex);
}

void ShowComplexClassName(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    const UnitClass* named = UnitClassRowAt(W(), BaseFacilityClassIndex(*c.unitClass));
    c.ShowTextOrNothing(named && named->name ? StrGet(named->name) : nullptr);
}

}  // namespace

void RegisterClassStatisticsCodes(DisplayCodeTable& table) {
    table.Register(1652, ShowAttackRole);
    table.Register(1653, ShowWeightGroup);
    table.Register(1654, ShowPlatformBit);
    table.Register(1750, ShowClassPanel);
    table.Register(1754, ShowChosenPlatformType);
    table.Register(1757, ShowDesignYear);
    table.Register(1758, ShowPrerequisite);
    table.Register(1759, NeedsRegion<ShowPurchasePrice>);
    table.Register(1760, ShowBuildCost);
    table.Register(1761, NeedsRegion<ShowCostFigure>);
    table.Register(1762, ShowIfRetiredForRegion);
    table.Register(1763, ShowIfBuildable);
    table.Register(1764, ShowIfUpgradeBuildable);
    table.Register(1765, ShowDesignMark);
    table.Register(1766, ShowDesignMarkWord);
    table.Register(1767, ShowIfMovementKind);
    table.Register(1768, ShowWeaponFigure);
    table.Register(1771, ShowStatIcon);
    table.Register(1772, ShowStatValue);
    table.Register(1773, ShowStatRange);
    table.Register(1776, ShowBuildBranch);
    table.Register(1863, ShowBranchBuildCapacity);
    table.Register(1874, NeedsRegion<ShowCategoryPrice>);
    table.Register(1875, ShowCategoryBuildCost);
    table.Register(1876, ShowCargoPlaces);
    table.Register(1877, ShowIfUnitClassTakesInputs);
    table.Register(1881, ShowIfComplexKinds);
    table.Register(1882, ShowComplexClassName);
    table.Register(1883, ShowStatTipOfId);
    table.Register(2042, ShowIfClassTakesInputs);
    table.Register(2120, ShowClassCount);
    table.Register(2122, ShowBranchClassWord);
    table.Register(2138, ShowIfClassCounted);
}

}  // namespace vt
