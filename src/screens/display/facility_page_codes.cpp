// The display codes of the land department's facility pages, the defence department's build and
// unit lists and the hex boxes: which facility slot of a hex is free, which page shows the picked
// facility, which unit category the defence panel lists and the lists that follow it, the custom
// name and population of a hex, its link readout and the capital switch.
//
// A code that reads a hex hides (or shows nothing) without one. A category, view mode, page or row
// layout that an interface field names is bounded before it picks anything: outside its table
// nothing is placed and no list is filled. Facilities are read from the hex chains under their
// lock, and what the simulation thread writes into them is read whole (`SharedRead`).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/facility_code_support.h"
#include "screens/display/list_code_support.h"
#include "screens/game_ui.h"
#include "screens/hex_name_text.h"
#include "screens/interface_state.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "ai/hotspot.h"
#include "sim/hex_scan.h"
#include "units/facility_list_state.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/checked_table.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }
InterfaceState& Ui() { return TheInterface(); }

// The accepted slots are 0 to 6: the six edge slots and then the complex's, so this must stay one
// more than kEdgeFacilitySlots.
constexpr std::int32_t kFacilitySlots = 7;
// The map action mode in which a click asks a build of the chosen class.
constexpr std::int32_t kActionBuildAtBase = 8;
// The link-state bits that say a link is being worked on (both ends, building).
constexpr std::uint8_t kLinkWorkBits = 0x33;
// The link readout's pictures over a hex whose terrain shows built-up looks.
constexpr std::int32_t kLinkBuiltUpWithFacility = 15;
constexpr std::int32_t kLinkBuiltUp = 14;
// The look groups whose objects code 688 asks after: the built-up looks with and without a
// facility standing.
constexpr int kBuiltUpLooks = 13;
constexpr int kBuiltUpFacilityLooks = 14;

// A local slot that doesn't fit a byte becomes 0. A plain cast would instead wrap, turning -1 into
// 255.
std::uint8_t LocalSlot() {
    const std::int32_t slot = W().simulation.localSlot;
    return std::uint8_t(slot >= 0 && slot <= 0xFF ? slot : 0);
}

// The defence category, or -1 outside 0..3.
int Category() {
    // Callers use the result as an index into branchClass or hand it to HexBuildsInCategory, so a
    // negative result has to be tested before any indexing.
    const std::int32_t k = Ui().defenceCategory;
    return k >= 0 && k < kBuildCategories ? k : -1;
}

// This compares the raw field rather than Category(), so a value that Category() rejects still
// lands on one side. The missile lists and the build lists test the same condition in opposite
// senses and are never both visible.
bool MissileCategory() { return Ui().defenceCategory == InterfaceState::kMissileDefenceCategory; }

const UnitClass* ClassOf(const Unit& unit) { return UnitClassAt(W(), unit.classId); }

// Whether a live facility stands in the slot of the hex (under the chain lock).
bool SlotTaken(const Hex& hex, std::int32_t slot) {
    // The range test comes before the narrowing cast, since slot 256 would otherwise be looked up
    // as slot 0. An out-of-range slot is reported as not taken, so a caller that reads "not taken"
    // as "free" needs its own range check.
    if (slot < 0 || slot >= kFacilitySlots) return false;
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    return LiveFacilityInSlot(W(), hex, std::uint8_t(slot)) != nullptr;
}

// "%s %s": the word of `cwwords` the object's obUdef names and the class's name.
void SetClassToolTip(RefreshContext& c, const UnitClass* cls) {
    std::string tip = LocalizedTextOrEmpty("cwwords", c.object->obUdef);
    tip += ' ';
    // Without a class or a class name the tip is still set, as the word followed by a space.
    tip += cls && cls->name ? cls->name.get() : "";
    HapObject::SetToolTip(c.object, tip.c_str(), 0);
}

// ---- The interface switches ----

void SelectIfHexTakesClass(RefreshContext& c) {
    c.StateOnly();
    // In this file the bit is written by FillUnitsOfHex, so this object and the one of
    // ShowIfHexTakesClass follow the result that list's refresh left behind.
    c.selected = (Ui().stateWord & kInterfaceHexTakesClass) != 0;
}

void ShowIfHexTakesClass(RefreshContext& c) {
    c.StateOnly();
    c.visible = (Ui().stateWord & kInterfaceHexTakesClass) != 0;
}

void ShowIfFreeSlot(RefreshContext& c) {
    c.StateOnly();
    if (!c.hex) {
        c.visible = false;
        return;
    }
    // The range test is needed here because SlotTaken answers false for an id outside 0 to 6,
    // which would show as a free slot. Selection is set apart from visibility, so a taken slot can
    // be hidden and selected at once.
    c.visible = c.id >= 0 && c.id < kFacilitySlots && !SlotTaken(*c.hex, c.id);
    c.selected = c.id == Ui().pickedSlot;
}

void ShowIfHexOfRegion(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.hex && c.hex->ownerSlot == c.regionSlot;
}

void SelectIfContextId(RefreshContext& c) {
    c.StateOnly();
    c.selected = c.id > 0;
}

void ShowIfContextUnit(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.ContextUnit() != nullptr;
}

// The object's value from an interface field.
template <std::int32_t InterfaceState::*Field>
void SetValueFrom(RefreshContext& c) {
    c.StateOnly();
    // Field is a template argument, so each registered code gets its own function. Only
    // movementClassFilter passes 1 as the second argument; the other registered fields pass 0.
    c.object->SetValue(Ui().*Field, Field == &InterfaceState::movementClassFilter ? 1 : 0);
}

void SetValueFromBranchClass(RefreshContext& c) {
    c.StateOnly();
    const int k = Category();
    // With a category outside 0 to 3 the object keeps the value it had. The number read here is
    // the one FillBuildClasses stored for the same category.
    if (k >= 0) c.object->SetValue(Ui().branchClass[k], 0);
}

void ShowCategoryWord(RefreshContext& c) {
    const char* word = LocalizedText("buildmilbranch", Ui().defenceCategory);
    if (word) c.ShowText(word);
    else c.ShowEmptyText();
}

// ---- The defence lists ----

HapScreen* RowLayoutOf(const HapObject& object) { return FindHap(StrGet(object.obUdefxp)); }

// The missile lists: shown only in the missile category, filled from the classes the local
// region may launch; in build mode the chosen row becomes the class being placed.
bool FillMissileList(RefreshContext& c, std::uint32_t filter) {
    c.StateOnly();
    c.visible = MissileCategory();
    // The false result tells FillMissileDesigns that the list was not refilled, so it must not
    // take a design from it.
    if (!c.visible || !c.list) return false;
    InterfaceState& ui = Ui();
    // The filter and the context region are set before the fill because the call receives neither
    // of them as an argument.
    c.list->listFilter = filter;
    ui.contextRegionSlot = LocalSlot();
    ui.FillDefenceSubPanelList(c.list, RowLayoutOf(*c.object));
    // The value is read after the fill, so it belongs to the refreshed rows. In build mode each
    // refresh overwrites the class being placed, unlike FillBuildClasses, which sets it only while
    // it is 0.
    if (TheGameUi().mapActionMode == kActionBuildAtBase)
        TheMapEditorBrush().placementClass = std::uint32_t(c.list->GetValue());
    // The sort column counts from one and the stored platform type from zero: 3 is kept as 2, and
    // 0 becomes -1.
    ui.chosenPlatformType = std::int32_t(c.list->sortColumn[0]) - 1;
    return true;
}

void FillMissileClasses(RefreshContext& c) { FillMissileList(c, 1); }

void FillMissileDesigns(RefreshContext& c) {
    // The panel's design changes only when the list was filled, so a hidden missile list can't
    // overwrite the design that FillBuildDesigns took from its own list.
    if (FillMissileList(c, 2)) Ui().panelDesign = c.list->GetValue();
}

bool FillBuildList(RefreshContext& c, std::uint32_t filter) {
    c.StateOnly();
    c.visible = !MissileCategory();
    // Visibility is settled before the test for a list, so an object without one is still shown or
    // hidden correctly.
    if (!c.visible || !c.list) return false;
    c.list->listFilter = filter;
    Ui().contextRegionSlot = LocalSlot();
    Ui().FillUnitClassList(c.list);
    return true;
}

void FillBuildDesigns(RefreshContext& c) {
    if (FillBuildList(c, 2)) Ui().panelDesign = c.list->GetValue();
}

void FillBuildClasses(RefreshContext& c) {
    if (!FillBuildList(c, 1)) return;
    // Only an unset class (0) is filled in from the list. A class already being placed survives
    // later refreshes of this list.
    if (TheGameUi().mapActionMode == kActionBuildAtBase && TheMapEditorBrush().placementClass == 0)
        TheMapEditorBrush().placementClass = std::uint32_t(c.list->GetValue());
    const int k = Category();
    // The choice is remembered for each category separately, one lower than the sort column:
    // column 5 is stored as 4, and SetValueFromBranchClass gives that 4 to its object.
    if (k >= 0) Ui().branchClass[k] = std::int32_t(c.list->sortColumn[0]) - 1;
}

// The product pages' row layouts by the remembered choice: entries 0..5 only; any other choice
// gives no row layout, and the list is left empty.
constexpr const char* kProductRowLayouts[] = {"PRO_ETT7_LB", "TRE_F1_LB", "STA_ETT4A",
                                              "STA_ETT4B",   "STA_ETT4C", "STA_ETT4D"};

void FillProductRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = 2;
    c.list->listMode = 1;
    const char* const* name = CheckedEntry(kProductRowLayouts, Ui().chosenIdD);
    HapScreen* rows = name ? FindHap(*name) : nullptr;
    // This covers both a choice outside the table and a layout that can't be found. Clearing the
    // list keeps rows of an earlier choice from staying on screen.
    if (!rows) {
        c.list->Clear(false);
        return;
    }
    c.list->rowScreen = rows;
    Ui().FillProductList(c.list);
}

// A facility fit to build for the defence panel on the hex: live, active, not carried, a base of
// the current category.
bool HexBuildsInCategory(const Hex& hex, int k) {
    // FacilityBuildsInCategory would refuse a negative category too; returning here saves taking
    // the lock and walking the chain.
    if (k < 0) return false;
    // The lock is held for the whole walk because each step goes on from the unit just visited,
    // and the chain must not change in between.
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    for (const Unit* unit = FirstUnitOnHex(W(), hex); unit; unit = NextUnitOnHex(*unit))
        if (FacilityBuildsInCategory(*unit, k)) return true;
    return false;
}

void FillUnitsOfHex(RefreshContext& c) {
    // The tests run from cheap to costly: the chain is locked and walked only for a hex the local
    // player owns. A category of -1 makes the result false.
    const bool builds =
        c.hex && c.hex->ownerSlot == W().simulation.localSlot && HexBuildsInCategory(*c.hex, Category());
    // The atomic update changes this one bit and leaves the others as they are, even if another
    // thread changes them at the same moment. It comes before the test for a list, so codes 304
    // and 305 get a current bit even when this object has no list.
    std::atomic_ref<std::uint32_t> word(Ui().stateWord);
    if (builds) word.fetch_or(kInterfaceHexTakesClass, std::memory_order_relaxed);
    else word.fetch_and(~std::uint32_t(kInterfaceHexTakesClass), std::memory_order_relaxed);
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = builds ? 2 : 1;
    Ui().FillUnitsInProductionList(c.list);
}

// This is the same list as in FillUnitsOfHex but with the filter fixed at 1, whatever the selected
// hex can build, and it leaves the interface bit alone.
void FillUnitsInProduction(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = 1;
    Ui().FillUnitsInProductionList(c.list);
}

// ---- Sub-layouts ----

void PlaceLayout(RefreshContext& c, const char* name) {
    c.StateOnly();
    // The single name is wrapped in a table of one entry so that fixed layouts take the same route
    // as those picked by index.
    const char* const names[] = {name};
    PlaceLayoutFromTable(c.object, names, 0);
}

void ShowClassBox(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.unitClass && c.unitClass->InUse();
    if (c.visible) PlaceLayout(c, "DEF2_5B");
}

void ShowBuildPage(RefreshContext& c) { PlaceLayout(c, MissileCategory() ? "DEF2_7D" : "DEF2_7B"); }
void ShowDesignPage(RefreshContext& c) { PlaceLayout(c, MissileCategory() ? "DEF2_5C" : "DEF2_5A"); }

constexpr const char* kMovementBoxes[] = {"BOX_CLASS_LAND", "BOX_CLASS_AIR", "BOX_CLASS_NAVY"};

void ShowMovementBox(RefreshContext& c) {
    c.StateOnly();
    InterfaceState& ui = Ui();
    // This writes to the interface and not just to this object: refreshing the box turns category
    // 0 (land) into 1 (air), and other codes that read the category see the change.
    if (ui.defenceCategory < 1) ui.defenceCategory = 1;
    const std::int32_t filter = ui.movementClassFilter;
    c.visible = filter >= 1 && filter <= 3;
    // The filter counts from one and the table from zero, so filter 3 picks BOX_CLASS_NAVY. The
    // visibility test above keeps the index within 0 to 2.
    if (c.visible) PlaceLayoutFromTable(c.object, kMovementBoxes, filter - 1);
}

void ShowPickedUnitTip(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = ResolveUnitWord(Ui().pickedUnit);
    c.visible = unit != nullptr;
    if (unit) SetClassToolTip(c, ClassOf(*unit));
}

// The facility pages by page index.
constexpr const char* kFacilityPages[16] = {
    "LAN2_2C1B", "LAN2_2C1B", "LAN2_2C1C", "LAN2_2C1A", "LAN2_2C1F", "LAN2_2C1G", "LAN2_2C1M", "LAN2_2C1E",
    "LAN2_2C1D", "LAN2_2C1L", "LAN2_2C1J", "LAN2_2C1K", "LAN2_2C1H", "LAN2_2C1F", "LAN2_2C1O", "LAN2_2C1I",
};

// The page index of a facility class.
int FacilityPageOf(const UnitClass& cls) {
    // The order of the tests decides for a class with several flags: complex, city, industrial,
    // base, linear, then the bare kind bits. Each path returns 0 to 15, which is the size of
    // kFacilityPages; a new page index needs a new table entry.
    const std::uint32_t f2 = cls.classFlags2;
    const std::uint8_t kinds = cls.complexKinds;
    if (f2 & UnitClass::ClassFlag2::complex) {
        // The highest kind bit wins: kinds 0x6 gives page 3 and 0x3 gives page 2. What is left
        // gives 1 or 0, and both entries name the same layout.
        if (kinds & 0x4) return 3;
        if (kinds & 0x2) return 2;
        return kinds & 0x1;
    }
    if (f2 & UnitClass::ClassFlag2::city) return 1;
    if (f2 & UnitClass::ClassFlag2::industrial) return 5;
    if (f2 & UnitClass::ClassFlag2::base) {
        // This is the fallback for a military base with neither garrison nor aircraft capacity and
        // for a role not listed below: 15 when the first sensor is set, otherwise 13.
        const int other = cls.sensors[0] != 0 ? 15 : 13;
        switch (cls.facilityRole) {
            case UnitClass::kRoleMilitaryBase:
                // Garrison size is tested before aircraft capacity, so a base with both gets page
                // 8 and not 7.
                if (cls.garrisonSize != 0) return 8;
                if (cls.aircraftCapacity != 0) return 7;
                return other;
            case UnitClass::kRoleResearch: return 9;
            case UnitClass::kRoleCounted: return 10;
            case UnitClass::kRoleLaunch: return 11;
            case UnitClass::kRoleIntelligence: return 12;
            default: return other;
        }
    }
    if (f2 & UnitClass::ClassFlag2::linear100) return 14;
    if (kinds & 0x1) return 6;
    // Bit 0x1 has been handled above, so a class with no kinds gets page 4 and one with only other
    // bits, such as 0x2, gets page 0.
    return kinds == 0 ? 4 : 0;
}

void ShowFacilityPage(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = ResolveUnitWord(Ui().pickedUnit);
    // A destroyed unit or one with class 0 counts as nothing picked and leads to the general page.
    const UnitClass* cls = unit && !(unit->unitFlags & kUnitDestroyed) && unit->classId != 0 ? ClassOf(*unit) : nullptr;
    if (!cls) return PlaceLayout(c, "LAN2_2C1");
    const std::uint32_t flags = SharedRead(unit->pendingOrder.orderFlags);
    const std::uint32_t state = SharedRead(unit->pendingOrder.orderState);
    // Being incomplete is not enough for this page; the unit must also be counted at its complex.
    // Standing down is enough by itself. Returning here also leaves the defence category
    // untouched.
    if (((state & kOrderStateIncomplete) && (flags & kOrderFlagCountedAtComplex)) || (flags & kOrderFlagStandDown))
        return PlaceLayout(c, "LAN2_2C1N");
    PlaceLayoutFromTable(c.object, kFacilityPages, FacilityPageOf(*cls));
    const int branch = BuildBranchOfClass(*cls);
    // Showing a base also switches the defence panel to its branch, so a naval base sets category
    // 2. A class without a branch (-1) leaves the category as it was.
    if (branch >= 0) Ui().defenceCategory = branch;
}

void ShowSiteKindBox(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = Ui().pickedClass;
    c.visible = cls != nullptr;
    if (!cls) return;
    // Bit 0x4 is tested first, so kinds 0x5 gives LAN2_2B1. Kinds with neither 0x4 nor 0x1,
    // including 0, give LAN2_2B3.
    PlaceLayout(c, (cls->complexKinds & 0x4) ? "LAN2_2B1" : (cls->complexKinds & 0x1) ? "LAN2_2B2" : "LAN2_2B3");
}

void ShowComplexTip(RefreshContext& c) {
    c.StateOnly();
    const Hex* hex = Ui().selectedHex;
    const UnitClass* cls = nullptr;
    if (hex) {
        // Only the class pointer leaves the locked block. The unit itself is not used once the
        // chain lock is released.
        std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
        if (const Unit* complex = LiveFacilityInSlot(W(), *hex, kComplexSlot)) cls = ClassOf(*complex);
    }
    c.visible = cls != nullptr;
    if (cls) SetClassToolTip(c, cls);
}

void ShowIfPanelHasSelection(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.id != 0 && Ui().panelHasSelection[c.panelIndex] != 0;
}

// ---- The Tech lists of the research pages ----

template <std::uint32_t Filter>
void FillTechs(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = Filter;
    Ui().FillTechList(c.list, 1);
}

void FillTechsInViewZero(RefreshContext& c) {
    c.StateOnly();
    c.visible = Ui().listViewMode == 0;
    if (!c.visible || !c.list) return;
    c.list->listFilter = 8;
    Ui().FillTechList(c.list, 0);
}

void FillTechsBelowViewTwo(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t mode = Ui().listViewMode;
    c.visible = mode < 2;
    if (!c.visible || !c.list) return;
    // View mode 0 or below uses filter 4 and mode 1 uses filter 16. In mode 0 the list of
    // FillTechsInViewZero, with filter 8, is visible as well.
    c.list->listFilter = mode > 0 ? 16 : 4;
    Ui().FillTechList(c.list, 0);
}

void ShowIfViewTwo(RefreshContext& c) {
    c.StateOnly();
    c.visible = Ui().listViewMode == 2;
}

void ShowIfViewAboveZero(RefreshContext& c) {
    c.StateOnly();
    c.visible = Ui().listViewMode > 0;
}

// The slot button of a facility class: shown for a class that is no city; the complex's (id 6)
// only while no edge slot of the hex is taken.
void ShowSlotButton(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.unitClass && c.unitClass->InUse() && !(c.unitClass->classFlags2 & UnitClass::ClassFlag2::city);
    c.object->SetValue(1, 0);
    // Without a hex the edge slots can't be checked and the complex's button stays visible.
    // SlotTaken takes and releases the chain lock for each slot, so the six answers are not one
    // snapshot.
    if (c.visible && c.id == kComplexSlot && c.hex) {
        for (std::int32_t slot = 0; slot < kEdgeFacilitySlots; ++slot)
            if (SlotTaken(*c.hex, slot)) {
                c.visible = false;
                break;
            }
    }
}

// ---- Hex figures ----

// The people a hex's facilities employ: UNITS column 13 by strength over its live, active ones.
void ShowHexManpower(RefreshContext& c) {
    // A missing hex, or one without working facilities, shows 0 and is not hidden. Two facilities
    // with 100 personnel at strength 0.5 and 40 at strength 1.0 show 90.
    float sum = 0.0f;
    if (c.hex) {
        std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
        for (const Unit* unit = FirstUnitOnHex(W(), *c.hex); unit; unit = NextUnitOnHex(*unit)) {
            if (!IsLiveFacility(*unit) || (SharedRead(unit->pendingOrder.orderState) & kOrderStateInactive)) continue;
            if (const UnitClass* cls = ClassOf(*unit)) sum += float(cls->personnel) * SharedRead(unit->strength);
        }
    }
    c.ShowFloat(sum);
}

void ShowCapitalSwitch(RefreshContext& c) {
    c.StateOnly();
    const Hex* hex = Ui().selectedHex;
    c.visible = hex && c.region && hex->ownerSlot == c.regionSlot && (hex->hexFlags & Hex::kUrban) &&
                !(W().gameSetup.ruleFlags & GameSetup::RuleFlag::nocapitalmove);
    // The bit marks a hex that already is the region's capital, by comparing packed coordinates
    // with the pending state. While the switch is hidden the bit is not updated.
    if (c.visible)
        c.stateBit6 = HexCoordOf(W(), *hex).Packed() == c.region->pendingState.PackedCapital();
}

// Whether look group g of the terrain carries objects: either layer's object flag or object alpha.
bool LooksCarryObjects(const TerrainType& terrain, int g) {
    // Each look group takes two neighbouring layers: group 13 reads entries 26 and 27, group 14
    // entries 28 and 29.
    const TerrainLayer& a = terrain.looks[2 * g];
    const TerrainLayer& b = terrain.looks[2 * g + 1];
    return (a.layerFlags & 0x4) || (b.layerFlags & 0x4) || a.objectAlpha != 0.0f || b.objectAlpha != 0.0f;
}

bool HexHasFacilityForLinks(const Hex& hex) {
    // Outside the map editor the hex's own record answers. In the editor the chain is searched
    // instead, and only a live complex with a positive class counts, not a facility on an edge.
    if (GameUiMode() != kGameUiMapEditor) return hex.HasFacility();
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    const Unit* complex = LiveFacilityInSlot(W(), hex, kComplexSlot);
    return complex && complex->classId > 0;
}

void ShowLinkReadout(RefreshContext& c) {
    const Hex* hex = Ui().selectedHex;
    if (!hex) return c.Hide();
    // With none of the work bits set, the first link slot is shown as it is. A state of 0x04 takes
    // this path, while 0x10 goes on to the picture values below.
    if (!(hex->linkStateConfirmed & kLinkWorkBits)) return c.ShowInt(hex->linkSlots[0]);
    const TerrainType* terrain = W().terrainTypes ? &W().terrainTypes[hex->TerrainIndex()] : nullptr;
    std::int32_t value = 0;
    // Look group 14 leads to value 15 and look group 13 to value 14, so the two sets of numbers
    // must not be mixed up. A hex with a facility but no objects in group 14 still gets 14 if
    // group 13 has some; otherwise the value is 0.
    if (terrain && HexHasFacilityForLinks(*hex) && LooksCarryObjects(*terrain, kBuiltUpFacilityLooks))
        value = kLinkBuiltUpWithFacility;
    else if (terrain && LooksCarryObjects(*terrain, kBuiltUpLooks))
        value = kLinkBuiltUp;
    c.ShowInt(value);
}

void ShowIfNoLinkWork(RefreshContext& c) {
    c.StateOnly();
    const Hex* hex = Ui().selectedHex;
    c.visible = hex && !(hex->linkStateConfirmed & kLinkWorkBits);
}

void ShowHexNameOf(RefreshContext& c, const Hex* hex) {
    if (hex) c.ShowOwnedText(FormatHexNameText(W(), *hex));
    else c.ShowEmptyText();
}

void ShowContextHexName(RefreshContext& c) { ShowHexNameOf(c, c.hex); }

void ShowUnitHexName(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    // A unit that is not placed has no hex to look up, so its name is shown as empty text.
    ShowHexNameOf(c, unit && unit->IsPlaced() ? HexAt(W(), unit->x, unit->y) : nullptr);
}

void ShowCustomHexName(RefreshContext& c) {
    char name[kHexNameTextChars + 1];
    if (c.hex && c.hex->CopyName(name, sizeof name)) c.ShowOwnedText(name);
    else c.ShowEmptyText();
}

void ShowHexPopulation(RefreshContext& c) {
    if (!c.hex || RawHexPopulation(*c.hex) == 0) return c.Hide();
    const float p = ShownHexPopulation(*c.hex, PopulationGrouping::kDivideFirst);
    // The adjusted figure is tested as well as the raw one, since a hex with people in its
    // population word is hidden if the adjusted figure isn't above zero.
    c.visible = p > 0.0f;
    c.ShowFloat(p);
}

// The road and rail placements show their own page.
void ShowPlacementPage(RefreshContext& c) {
    const std::uint32_t cls = TheMapEditorBrush().placementClass;
    const bool link = TheGameUi().placementActive && (cls == kRoadClass || cls == kRailClass);
    PlaceLayout(c, link ? "LAN2_6B" : "LAN2_6A");
}

void ShowHotspotValue(RefreshContext& c) {
    // The slot is bounded before it is cut to a byte; otherwise slot 256 would find the marker of
    // region 0.
    if (!c.hex || c.regionSlot < 0 || c.regionSlot > 0xFF) return c.ShowNothing();
    // The lock lasts until the function returns, because the marker found is still read when its
    // value is shown.
    std::lock_guard<std::recursive_mutex> guard(W().Lock(WorldLock::Hotspots));
    const Hotspot* marker = c.hex->FindHotspot(std::uint8_t(c.regionSlot));
    if (!marker) return c.ShowNothing();
    c.ShowInt(marker->settings[0]);
}

void SelectIfGameLost(RefreshContext& c) {
    c.StateOnly();
    c.visible = true;
    const Simulation& sim = W().simulation;
    const std::int32_t code = SharedRead(sim.victoryCode);
    const std::int32_t slot = sim.localSlot;
    // The winners are a bit set in 32-bit words: slot 37 is bit 5 of word 1. A local slot outside
    // 0 to 255 is not looked up and counts as no winner.
    const bool winner = slot >= 0 && slot < 256 && (SharedRead(sim.winnerSet[slot >> 5]) >> (slot & 31) & 1u);
    // A victory code of 90 or more selects the object even when the local region is among the
    // winners.
    c.selected = code >= 90 || !winner;
}

void ShowIfSaveName(RefreshContext& c) {
    c.StateOnly();
    c.visible = W().saveNameBuffer[0] != '\0';
    HapObject::ChangeState(c.object, 0x2, true);
}

}  // namespace

// ---- Shared with the other facility codes ----

bool FacilityBuildsInCategory(const Unit& unit, int k) {
    // The category indexes kBuildCategoryTypes below, so it is bounded first.
    if (k < 0 || k >= kBuildCategories) return false;
    // One comparison tests both flags: the facility bit must be set and the destroyed bit clear.
    if ((unit.unitFlags & (kUnitFacility | kUnitDestroyed)) != kUnitFacility || unit.classId == 0) return false;
    if ((SharedRead(unit.pendingOrder.orderState) & kOrderStateInactive) || IsCarried(unit)) return false;
    const UnitClass* cls = UnitClassAt(W(), unit.classId);
    // A class can pass for several categories: hosted types 0x180 match both air (0x80) and
    // missiles (0x100). BuildBranchOfClass gives a single answer for the same class.
    return cls && (cls->classFlags2 & UnitClass::ClassFlag2::base) && cls->facilityRole == 0 &&
           cls->garrisonSize != 0 && (cls->hostedTypes & kBuildCategoryTypes[k]);
}

int BuildBranchOfClass(const UnitClass& cls) {
    if (!(cls.classFlags2 & UnitClass::ClassFlag2::base) || cls.facilityRole != 0) return -1;
    // With aircraft capacity the class flags alone decide, and the hosted types are not looked at.
    if (cls.aircraftCapacity != 0) {
        if (cls.classFlags2 & UnitClass::ClassFlag2::navalBase) return 2;
        return (cls.classFlags & UnitClass::ClassFlag::airBaseOrCarrier) ? 1 : 0;
    }
    if (cls.garrisonSize == 0) return 0;
    // The order settles classes that host several kinds: types 0x8081 match naval, air and land
    // and give 2, while 0x180 gives air (1) before missiles.
    if (cls.hostedTypes & kBuildCategoryTypes[2]) return 2;
    if (cls.hostedTypes & kBuildCategoryTypes[1]) return 1;
    if (cls.hostedTypes & kBuildCategoryTypes[3]) return 3;
    return 0;
}

std::uint32_t RawHexPopulation(const Hex& hex) {
    const std::int32_t index = HexIndexOf(W(), hex);
    return index >= 0 && W().hexPopulation ? W().hexPopulation[index].Population() : 0;
}

float ShownHexPopulation(const Hex& hex, PopulationGrouping grouping) {
    const std::uint32_t population = RawHexPopulation(hex);
    const Region* owner = W().RegionAtSlot(hex.ownerSlot);
    // Without an owning region there is nobody whose other people could be spread over the hex, so
    // the raw count is returned.
    if (!owner) return float(population);
    return AdjustedHexPopulation(population, *owner, GameUiMode() == kGameUiRunning, grouping);
}

// Some handlers serve several codes: ShowIfContextUnit stands behind 499, 698 and 736, and
// ShowIfSaveName behind 588 and 589. A change to one of them affects all its codes.
void RegisterFacilityPageCodes(DisplayCodeTable& table) {
    table.Register(304, SelectIfHexTakesClass);
    table.Register(305, ShowIfHexTakesClass);
    table.Register(309, ShowIfFreeSlot);
    table.Register(311, ShowIfHexOfRegion);
    table.Register(397, FillMissileClasses);
    table.Register(489, ShowUnitHexName);
    table.Register(499, ShowIfContextUnit);
    table.Register(501, FillMissileDesigns);
    table.Register(502, FillBuildDesigns);
    table.Register(505, FillProductRows);
    table.Register(530, SetValueFrom<&InterfaceState::movementClassFilter>);
    table.Register(531, ShowClassBox);
    table.Register(532, SetValueFrom<&InterfaceState::defenceCategory>);
    table.Register(534, ShowCategoryWord);
    table.Register(535, FillBuildClasses);
    table.Register(537, SelectIfContextId);
    table.Register(565, FillUnitsOfHex);
    table.Register(566, FillUnitsInProduction);
    table.Register(588, ShowIfSaveName);
    table.Register(589, ShowIfSaveName);
    table.Register(596, ShowMovementBox);
    table.Register(599, ShowPickedUnitTip);
    table.Register(600, ShowFacilityPage);
    table.Register(601, ShowSiteKindBox);
    table.Register(602, ShowComplexTip);
    table.Register(603, ShowIfPanelHasSelection);
    table.Register(604, FillTechs<1>);
    table.Register(605, FillTechs<2>);
    table.Register(606, SetValueFrom<&InterfaceState::shownListTab3>);
    table.Register(607, SetValueFromBranchClass);
    table.Register(608, SetValueFrom<&InterfaceState::chosenPlatformType>);
    table.Register(611, ShowHexManpower);
    table.Register(648, FillTechsInViewZero);
    table.Register(649, FillTechsBelowViewTwo);
    table.Register(650, ShowIfViewTwo);
    table.Register(651, ShowIfViewAboveZero);
    table.Register(654, ShowCapitalSwitch);
    table.Register(688, ShowLinkReadout);
    table.Register(689, ShowIfNoLinkWork);
    table.Register(698, ShowIfContextUnit);
    table.Register(709, ShowContextHexName);
    table.Register(710, ShowCustomHexName);
    table.Register(711, ShowHexPopulation);
    table.Register(727, ShowSlotButton);
    table.Register(736, ShowIfContextUnit);
    table.Register(755, ShowPlacementPage);
    table.Register(760, ShowBuildPage);
    table.Register(761, ShowHotspotValue);
    table.Register(762, ShowDesignPage);
    table.Register(784, SelectIfGameLost);
}

}  // namespace vt
