// The display codes of the units and defence departments and the order pop-ups: the order settings
// of the selection, the facility survey's counts and buttons, the state buttons of the context unit,
// its strength bar and readiness colour, its distance to its destination, what a transport can
// still load, and what a production facility class makes and builds. Everything is read; the
// survey's buttons post their commands through their actions.
//
// A value from a layout or an interface field that picks a word, an option field, a unit group, a
// product or a linked class is bounded first: outside its table nothing is shown. Units come as
// interface words resolved with their kind; a figure the simulation thread writes is read whole.
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/display/shared_read.h"
#include "screens/interface_state.h"
#include "screens/map_distance.h"
#include "screens/unit_class_figures.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/daily_upkeep.h"
#include "units/facility_list_state.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_placement.h"
#include "world/checked_table.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using ClassFlag = UnitClass::ClassFlag;
using ClassFlag2 = UnitClass::ClassFlag2;

World& W() { return TheWorld(); }
InterfaceState& Ui() { return TheInterface(); }

// ---- Words ----

// Entry `index` of a word list as a text, nothing when the list has no such word.
void ShowWord(RefreshContext& c, const char* list, std::int64_t index) {
    const char* word = index >= 0 && index < kMaxLocalizedEntries ? LocalizedText(list, int(index)) : nullptr;
    if (word) c.ShowText(word);
    else c.ShowNothing();
}

template <const char* List, int Offset>
void ShowListWord(RefreshContext& c) {
    ShowWord(c, List, std::int64_t(c.id) + Offset);
}

constexpr char kContactWords[] = "ordcontact";
constexpr char kSpeedWords[] = "ordspeed";
constexpr char kRouteWords[] = "ordroute";
constexpr char kMaxUnitsWords[] = "selmaxunits";
constexpr char kAirSupportWords[] = "selairsupport";
constexpr char kAutoBuildWords[] = "autobuild1";
constexpr char kAutoBuildMinisterWords[] = "autobuild2";
constexpr char kHotspotWords[] = "hotspotreq";
constexpr char kMilitarySelectWords[] = "milselect";
constexpr char kUnitInitWords[] = "unitinit";
constexpr char kProductWords[] = "productsl";
constexpr char kBranchWords[] = "buildmilbranch";

// ---- Order settings of the selection ----

// The option fields of the orders summary the pictures show.
constexpr int kSpeedOption = 0;
constexpr int kRouteOption = 1;
constexpr int kContactOption = 7;

template <std::uint32_t Bit>
void SelectIfCommonOptionBit(RefreshContext& c) {
    c.StateOnly();
    c.selected = (Ui().orderFlags & Bit) != 0;
}

template <int Field, const char* List>
void ShowOptionFieldPicture(RefreshContext& c) {
    ShowSelectionOptionPicture(c, Field, List);
}

void ShowContextFrame(RefreshContext& c) {
    c.StateOnly();
    c.SetBitmapFrame(c.id + 1);
}

// A target category (the context id, 0..31): disabled when no selected unit can engage it, selected
// when one can and every selected unit has it set.
void ShowTargetCategory(RefreshContext& c) {
    c.StateOnly();
    const bool known = c.id >= 0 && c.id < 32;
    const std::uint32_t bit = known ? 1u << c.id : 0u;
    const bool engages = (Ui().selectionAbilities & bit) != 0;
    c.stateBit6 = !engages;
    c.selected = engages && (Ui().targetCategories & bit) != 0;
}

void SelectIfOrderFlagsShown(RefreshContext& c) {
    c.StateOnly();
    c.selected = Ui().orderFlagsShown != 0;
}

void ShowIfOrderFlagsShown(RefreshContext& c) { c.visible = Ui().orderFlagsShown != 0; }

// The choices a new map marker takes (the words of InterfaceState::hotspotDefaults, in order).
enum MarkerChoice { kMaxUnitsChoice = 0, kAirSupportChoice = 1, kAutoBuildChoice = 2, kHotspotChoice = 3 };

template <int Choice, const char* List>
void ShowChoicePicture(RefreshContext& c) {
    c.StateOnly();
    const std::uint32_t v = Ui().hotspotDefaults[Choice];
    c.SetBitmapFrame(std::int32_t(v));
    c.object->value = std::int32_t(v);
    const char* tip = v < std::uint32_t(kMaxLocalizedEntries) ? LocalizedText(List, int(v)) : nullptr;
    if (tip) HapObject::SetToolTip(c.object, tip, 0);
}

void DisableWithoutUnit(RefreshContext& c) {
    c.StateOnly();
    c.stateBit6 = c.ContextUnit() == nullptr;
}

void ShowGroupCount(RefreshContext& c) {
    const UnitGroup* group = CheckedEntry(Ui().unitGroups, c.id);
    if (!group) return c.ShowNothing();
    c.ShowInt(group->memberCount);
}

// ---- The facility survey ----

template <std::int32_t InterfaceState::*Count>
void ShowSurveyCount(RefreshContext& c) {
    c.ShowInt(Ui().*Count);
}

template <std::uint32_t InterfaceState::*Holder>
void DisableWithoutSurveyHolder(RefreshContext& c) {
    c.StateOnly();
    c.stateBit6 = ResolveUnitWord(Ui().*Holder) == nullptr;
}

void DisableWithoutSurveySite(RefreshContext& c) {
    c.StateOnly();
    c.stateBit6 = Ui().surveySiteHex == 0;
}

void ShowIfConstructionToStandDown(RefreshContext& c) {
    c.visible = ResolveUnitWord(Ui().surveyWeakestConstruction) != nullptr;
}

// ---- The context unit's state buttons ----

constexpr std::uint32_t kStateIncomplete = 0x2;
// The `butgrid` word of a unit whose confirmed copy is still incomplete.
constexpr int kIncompleteWord = 4;

std::uint32_t PendingState(const Unit& u) { return SharedRead(u.pendingOrder.orderState); }
std::uint32_t PendingFlags(const Unit& u) { return SharedRead(u.pendingOrder.orderFlags); }

void ShowIfOutOfService(RefreshContext& c) {
    const Unit* u = c.ContextUnit();
    if (!u) return c.Hide();
    const bool alive = !IsDestroyed(*u) && u->classId != 0;
    c.visible = !alive || (PendingState(*u) & kOrderStateInactive) || IsCarried(*u);
    c.stateBit6 = false;
    if (alive && (SharedRead(u->confirmedOrder.orderState) & kStateIncomplete)) {
        c.stateBit6 = true;
        HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("butgrid", kIncompleteWord), 2);
    }
}

void ShowIfInService(RefreshContext& c) {
    const Unit* u = c.ContextUnit();
    const UnitClass* cls = u ? UnitClassOf(*u) : nullptr;
    c.visible = cls && !IsDestroyed(*u) && u->classId != 0 && !(PendingState(*u) & kOrderStateInactive) &&
                u->facilitySlot != kComplexSlot &&
                (!(cls->classFlags2 & ClassFlag2::linear100) || (cls->classFlags2 & ClassFlag2::city));
}

template <std::uint32_t State, std::uint32_t Set, std::uint32_t Clear>
void ShowIfPendingBits(RefreshContext& c) {
    const Unit* u = c.ContextUnit();
    c.visible = u && (PendingState(*u) & State) == State && (PendingFlags(*u) & Set) == Set &&
                !(PendingFlags(*u) & Clear);
}

// Code 1213 (work held): the two halves of a switch by obUdef, one shown below full strength.
void ShowHeldWorkHalf(RefreshContext& c) {
    const Unit* u = c.ContextUnit();
    if (!u || !(PendingFlags(*u) & kOrderFlagHold)) {
        c.visible = false;
        return;
    }
    const bool weak = SharedRead(u->strength) < 1.0f;
    c.visible = c.object->obUdef != 0 ? !weak : weak;
}

void ShowMissionDay(RefreshContext& c) {
    const Unit* u = c.ContextUnit();
    const std::uint32_t minute = u ? SharedRead(u->orderMinute) : 0;
    if (!u || SharedRead(u->pendingOrder.missionWord) == 0 || minute == 0) return c.Hide();
    c.visible = true;
    c.ShowInt(std::int32_t(GameDate::AtElapsedMinutes(W().simulation.startDate, minute).dayNumber));
}

// A remembered list's sort direction as visibility and its emptiness as the disabled bit; hidden
// when the list is gone.
void ShowListSortState(RefreshContext& c, std::uint32_t word) {
    c.StateOnly();
    const OBLISTBOX* list = ListBoxOfWord(word);
    if (!list) {
        c.visible = false;
        return;
    }
    c.visible = (list->sortFlags[0] & 1) != 0;
    c.stateBit6 = list->IsEmpty();
}

void ShowBuildListSortState(RefreshContext& c) { ShowListSortState(c, Ui().buildPanelList); }
void ShowSourceListSortState(RefreshContext& c) { ShowListSortState(c, Ui().sourceUnitList); }

// ---- Distance, load room and strength ----

void ShowDestinationDistance(RefreshContext& c) {
    const Unit* u = c.ContextUnit();
    if (!u) return c.Hide();
    const World& world = W();
    const HexCoord at = HexCoord::FromPacked(u->PackedPosition());
    std::int32_t distance = 0;
    if (!ShownHexDistance(HexMapShape::Of(world.mapHeader), at, u->pendingOrder.destination, world.mapHeader.hexScale,
                          distance))
        distance = 0;  // standing nowhere or going nowhere: no way to go
    c.ShowInt(distance);
}

bool HasSelectedRow(std::uint32_t listWord) {
    const OBLISTBOX* list = ListBoxOfWord(listWord);
    return list && list->NextSelectedRow(nullptr) != nullptr;
}

// Codes 1195 and 1196: whether the unit chosen in the panel fits on the context unit.
void ShowLoadRoom(RefreshContext& c) {
    c.StateOnly();
    const InterfaceState& ui = Ui();
    c.visible = HasSelectedRow(ui.sourceUnitList) && HasSelectedRow(ui.unitsPanelList);
    const Unit* carrier = c.ContextUnit();
    const Unit* cargo = ResolveUnitWord(std::uint32_t(ui.panelSelection[c.panelIndex]));
    const UnitClass* carrierClass = carrier ? UnitClassOf(*carrier) : nullptr;
    const UnitClass* cargoClass = cargo ? UnitClassOf(*cargo) : nullptr;
    if (!carrierClass || !cargoClass) {
        c.stateBit6 = true;  // nothing to load, or nothing to load it on
        return;
    }
    c.stateBit6 = std::int32_t(cargoClass->cargoWeight) > CargoPlacesFree(*carrier, *carrierClass);
}

// The category colours of the options start at this entry.
constexpr std::int64_t kCategoryColours = 3;
constexpr std::uint32_t kPureRed = 0xffff0000u;

void ShowStrengthBar(RefreshContext& c) {
    c.StateOnly();
    const Unit* u = c.ContextUnit();
    if (!u || (u->unitFlags & kUnitCovert)) {
        c.visible = false;
        return;
    }
    c.visible = true;
    const float strength = SharedRead(u->strength);
    const float target = SharedRead(u->targetSize);
    // A unit without a size to reach counts as whole: no division by zero reaches the bar.
    const float s = target > 0.0f ? strength / target : (strength > 0.0f ? 1.0f : 0.0f);
    c.SetSliderRange(1.0f, s);
    if (c.slider) c.slider->SetTabSizeFromValue(s);
    const std::uint32_t category = CheckedValue(TheOptions().optioncolors, kCategoryColours + u->queueIndex, kPureRed);
    const float q = ShownReadiness(*u, UnitClassOf(*u));
    c.SetSliderColours(category, (PendingFlags(*u) & kOrderFlagStandDown) ? kPureRed : RedShade(q * std::min(s, 1.0f)));
}

// ---- Upkeep ----

// The yearly upkeep of a unit at the prices of the region in `slot` (the class figure of the
// unit's class and strength), before the figure scale; 0 for a unit without a class.
float UnitYearlyUpkeep(const Unit& u, std::uint32_t slot) {
    const UnitClass* cls = UnitClassOf(u);
    return cls ? ClassYearlyUpkeep(*cls, slot, SharedRead(u.strength)) : 0.0f;
}

// Code 1230: the context unit's upkeep at its owner's prices.
void ShowUnitUpkeep(RefreshContext& c) {
    const Unit* u = c.ContextUnit();
    if (!u) return c.Hide();
    c.visible = true;
    c.ShowFloat(UnitYearlyUpkeep(*u, u->ownerSlot) / Ui().figureScale);
}

// Code 1233: what the active facilities of the context hex cost a year, every one at the prices of
// the hex's owner (whoever owns the facility).
void ShowHexUpkeep(RefreshContext& c) {
    float sum = 0.0f;
    if (c.hex)
        for (const Unit* u = FirstUnitOnHex(W(), *c.hex); u; u = NextUnitOnHex(*u))
            if (IsLiveFacility(*u) && !(PendingState(*u) & kOrderStateInactive) && !IsCarried(*u))
                sum += UnitYearlyUpkeep(*u, c.hex->ownerSlot);
    c.ShowFloat(sum / Ui().figureScale);
}

// ---- Facility classes: products, build branch and capacity ----

constexpr int kProducts = 11;
constexpr std::int32_t kMostProductsShown = 4;

// The output table of a producing facility class, or null.
const UnitOutputTable* OutputOf(const UnitClass* cls) {
    if (!cls || !(cls->classFlags2 & ClassFlag2::outputFacility)) return nullptr;
    return cls->outputTable.get();
}

void ShowProductPicture(RefreshContext& c, int product) {
    c.SetBitmapFrame(product);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty(kProductWords, product), 0);
}

void ShowMadeProduct(RefreshContext& c) {
    c.StateOnly();
    c.visible = false;
    const UnitOutputTable* out = OutputOf(c.unitClass);
    if (!out) return;
    bool any = false;
    for (int p = 0; p < kProducts; ++p) any = any || out->values[p] > 0.0f;
    const std::int32_t n = c.object->obUdef;
    if (!any || n < 0 || n >= kMostProductsShown) return;
    std::int32_t seen = 0;
    for (int p = 0; p < kProducts; ++p) {
        if (!(c.unitClass->inputMask & (1u << p))) continue;
        if (seen++ == n) {
            c.visible = true;
            return ShowProductPicture(c, p);
        }
    }
}

void ShowMainProduct(RefreshContext& c) {
    c.StateOnly();
    c.visible = false;
    const UnitOutputTable* out = OutputOf(c.unitClass);
    if (!out) return;
    int best = -1;
    for (int p = 0; p < kProducts; ++p)
        if (out->values[p] > 0.0f && (best < 0 || out->values[p] > out->values[best])) best = p;
    if (best < 0) return;
    c.visible = true;
    ShowProductPicture(c, best);
}

void ShowBuildBranch(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    const bool builds = cls && (cls->classFlags2 & ClassFlag2::base) && cls->aircraftCapacity != 0 &&
                        cls->facilityRole == 0;
    c.visible = builds;
    if (!builds) return;
    const int branch = (cls->classFlags2 & ClassFlag2::navalBase) ? 2 : (cls->classFlags & ClassFlag::airBaseOrCarrier) ? 1 : 0;
    c.SetBitmapFrame(branch);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty(kBranchWords, branch), 0);
}

void ShowBuildCapacity(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowInt(c.unitClass->garrisonSize);
}

// Code 1218: the picked unit's class, disabled when the context region cannot build it.
void ShowPickedClassAvailability(RefreshContext& c) {
    c.StateOnly();
    const Unit* picked = ResolveUnitWord(Ui().pickedUnit);
    const UnitClass* cls = picked ? UnitClassOf(*picked) : nullptr;
    c.visible = cls && !(cls->classFlags2 & ClassFlag2::notOrderable);
    if (!c.visible) return;
    c.stateBit6 = !RegionKnowsDesign(W(), picked->classId, c.regionSlot);
}

}  // namespace

void RegisterUnitOrderCodes(DisplayCodeTable& table) {
    // Order settings of the selection.
    table.Register(1051, SelectIfCommonOptionBit<1u << 11>);
    table.Register(1052, SelectIfCommonOptionBit<1u << 14>);
    table.Register(1053, SelectIfCommonOptionBit<1u << 29>);
    table.Register(1245, SelectIfCommonOptionBit<1u << 16>);
    table.Register(1054, ShowOptionFieldPicture<kContactOption, kContactWords>);
    table.Register(1493, ShowOptionFieldPicture<kContactOption, kContactWords>);
    table.Register(1060, ShowOptionFieldPicture<kSpeedOption, kSpeedWords>);
    table.Register(1065, ShowOptionFieldPicture<kRouteOption, kRouteWords>);
    table.Register(1062, ShowContextFrame);
    table.Register(1068, ShowListWord<kRouteWords, 1>);
    table.Register(1055, ShowTargetCategory);
    table.Register(1058, SelectIfOrderFlagsShown);
    table.Register(1061, ShowIfOrderFlagsShown);
    table.Register(1347, ShowChoicePicture<kMaxUnitsChoice, kMaxUnitsWords>);
    table.Register(1348, ShowChoicePicture<kAirSupportChoice, kAirSupportWords>);
    table.Register(1349, ShowChoicePicture<kAutoBuildChoice, kAutoBuildWords>);
    table.Register(1350, ShowChoicePicture<kHotspotChoice, kHotspotWords>);
    table.Register(1351, ShowListWord<kMaxUnitsWords, 0>);
    table.Register(1352, ShowListWord<kAirSupportWords, 0>);
    table.Register(1353, ShowListWord<kAutoBuildWords, 0>);
    table.Register(1382, ShowListWord<kAutoBuildWords, 0>);
    table.Register(1354, ShowListWord<kHotspotWords, 0>);
    table.Register(1383, ShowListWord<kAutoBuildMinisterWords, 0>);
    table.Register(1187, ShowListWord<kMilitarySelectWords, 0>);
    table.Register(1293, ShowListWord<kUnitInitWords, 0>);
    table.Register(1361, DisableWithoutUnit);
    table.Register(812, ShowGroupCount);
    // The facility survey.
    table.Register(1247, ShowSurveyCount<&InterfaceState::surveyActiveCount>);
    table.Register(1248, ShowSurveyCount<&InterfaceState::surveyListedCount>);
    table.Register(1251, ShowSurveyCount<&InterfaceState::surveyConstructionCount>);
    table.Register(1252, ShowSurveyCount<&InterfaceState::surveyStandingDownCount>);
    table.Register(1254, DisableWithoutSurveyHolder<&InterfaceState::surveyBestInactive>);
    table.Register(1255, DisableWithoutSurveyHolder<&InterfaceState::surveyWeakestActive>);
    table.Register(1256, DisableWithoutSurveySite);
    table.Register(1257, DisableWithoutSurveyHolder<&InterfaceState::surveyWeakestInstance>);
    table.Register(1258, ShowIfConstructionToStandDown);
    // The context unit's state buttons.
    table.Register(1210, ShowIfOutOfService);
    table.Register(1211, ShowIfInService);
    table.Register(1212, ShowIfPendingBits<kStateIncomplete, kOrderFlagCountedAtComplex, kOrderFlagHold>);
    table.Register(1213, ShowHeldWorkHalf);
    table.Register(1214, ShowIfPendingBits<kStateIncomplete, kOrderFlagCountedAtComplex, 0>);
    table.Register(1215, ShowIfPendingBits<0, kOrderFlagStandDown, 0>);
    table.Register(1363, ShowMissionDay);
    table.Register(1026, ShowBuildListSortState);
    table.Register(1194, ShowSourceListSortState);
    // Distance, load room and strength.
    table.Register(957, ShowDestinationDistance);
    table.Register(1195, ShowLoadRoom);
    table.Register(1196, ShowLoadRoom);
    table.Register(1307, ShowStrengthBar);
    table.Register(1230, ShowUnitUpkeep);
    table.Register(1233, ShowHexUpkeep);
    // Facility classes.
    table.Register(1318, ShowMadeProduct);
    table.Register(1381, ShowMainProduct);
    table.Register(1329, ShowBuildBranch);
    table.Register(1379, ShowBuildCapacity);
    table.Register(1218, ShowPickedClassAvailability);
}

}  // namespace vt
