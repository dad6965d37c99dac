// The unit lists of the panels: the general unit list (a region's units by filter, grouped by
// class kind), the special units, the launch stock and the units in production; and what the unit
// lists share (panel_list_units.h).
#include "screens/panel_list_units.h"

#include <mutex>

#include "gui/list_box.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_list_frame.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kClassKinds = 22;
constexpr int kLaunchGroups = 5;
// A first sort column of 0xFF opens every group of the general unit list.
constexpr std::uint8_t kAllGroupsOpen = 0xFF;
// The hex bits of the special unit and production lists: every unit, on the selected hex, on the
// hovered hex.
constexpr std::uint32_t kAnyHex = 0x1;
constexpr std::uint32_t kOnSelectedHexBit = 0x2;
constexpr std::uint32_t kOnHoveredHexBit = 0x4;
// Unit flag 0x40000000 leaves a unit out of the launch stock.
constexpr std::uint32_t kStockSkipFlag = kUnitUnregistered;
// Filter bit of the launch stock: only classes of the special missile kinds 0x20000 and 0x40000.
constexpr std::uint32_t kSpecialKindsOnly = 0x200;
constexpr std::uint32_t kSpecialStockKinds =
    UnitClass::ClassFlag2::missileKind20000 | UnitClass::ClassFlag2::missileKind40000;
// Pending order flags of a unit in production: bit 29 stands it down, bit 31 counts it at its
// complex (the first group of the production list).
constexpr std::uint32_t kStandDownFlag = 0x20000000;
constexpr std::uint32_t kCountedAtComplexFlag = 0x80000000u;
// Texts of the empty lists.
constexpr int kNoUnitsHere = 8;       // "hexspec"
constexpr int kNoSpecialUnits = 21;   // "localwords"

// The launch groups of a class: the bit (1 << category) of the carriers that may take it.
std::uint32_t LaunchGroupBits(const UnitClass& unitClass) { return unitClass.carrierMask; }

// The hex bits of the special unit and production lists.
std::uint32_t UnitHexBits(const Unit& unit, std::uint32_t selectedHex, std::uint32_t hoveredHex) {
    const std::uint32_t at = unit.PackedPosition();
    std::uint32_t bits = kAnyHex;
    if (selectedHex != 0 && at == selectedHex) bits |= kOnSelectedHexBit;
    if (hoveredHex != 0 && at == hoveredHex) bits |= kOnHoveredHexBit;
    return bits;
}

bool ShowsRegion(std::int32_t viewedSlot, const Unit& unit) { return viewedSlot < 0 || unit.ownerSlot == viewedSlot; }

void AddEmptyListRow(OBLISTBOX& list, const char* words, int entry) {
    list.AddTextRow(LocalizedText(words, entry), -1, 0, 0, false, true, false, nullptr);
}

}  // namespace

// ---- What the unit lists share ----

bool IsLeftOutOfUnitLists(const Unit& unit) {
    return (unit.unitFlags & (kUnitMissile | kUnitFacility | kUnitDestroyed)) || unit.classId == 0 ||
           (unit.confirmedOrder.orderState & kOrderStateIncomplete);
}

std::uint32_t UnitStateBits(const Unit& unit) {
    std::uint32_t bits = (unit.pendingOrder.orderState & kOrderStateInactive) ? UnitListFilter::kReserve
                                                                             : UnitListFilter::kActive;
    if (unit.Flags3() & kUnitSelected) bits |= UnitListFilter::kSelected;
    return bits;
}

std::int32_t ListedAttackValue(const UnitClass& unitClass) {
    // The class record's spare ninth combat rating is the extra attack value.
    const std::int32_t value = unitClass.combatRating9;
    return IsCountedInQuarters(unitClass) ? value / 4 : value;
}

bool PassesUnitFilterTests(const Unit& unit, const UnitClass& unitClass, std::uint32_t filter,
                           const InterfaceState& ui, std::uint32_t selectedHex) {
    namespace F = UnitListFilter;
    if ((filter & F::kOfCategory) && std::int32_t(unit.movementType) != ui.defenceCategory) return false;
    if ((filter & F::kOnSelectedHex) && (selectedHex == 0 || unit.PackedPosition() != selectedHex)) return false;
    if ((filter & F::kOfMovementFilter) && ui.movementClassFilter > 0 &&
        std::int32_t(unit.movementType) != ui.movementClassFilter - 1)
        return false;
    if ((filter & F::kOfClassCategory) && ui.unitClassCategoryFilter >= 0 &&
        std::int32_t(unitClass.category) != ui.unitClassCategoryFilter)
        return false;
    if ((filter & F::kMinAttack) && ListedAttackValue(unitClass) < ui.minAttackValue) return false;
    return true;
}

bool IsInOffMapCarrier(const Unit& unit) {
    if (!IsCarried(unit)) return false;
    const Unit* carrier = unit.carrier.get();
    return carrier && !carrier->IsPlaced();
}

void InsertUnitItem(GroupBuckets& buckets, int group, Unit& unit, std::uint32_t mode, bool highestClassFirst) {
    const std::uint32_t word = UnitInterfaceWord(&unit);
    if (mode == kUnitsByName) {
        buckets.InsertText(group, unit.FormatName(1, 1), word);
    } else if (mode == kUnitsByPosition) {
        buckets.InsertWide(group, MapPositionKey(unit.x, unit.y), word);
    } else {
        const std::int64_t index = unit.classId;
        buckets.InsertWide(group, highestClassFirst ? -index : index, word);
    }
}

void SelectUnitRows(OBLISTBOX& list, const IntrusiveList<SortItem>& units) {
    for (const SortItem* n = units.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
        const Unit* unit = ResolveUnitWord(n->item);
        if (!unit) continue;
        // Rows carry the unit's own word, whatever word the selection list holds.
        const std::int32_t id = std::int32_t(UnitInterfaceWord(unit));
        for (HapObject* row = list.FirstRow(); row; row = row->next) {
            if (row->obSysuse != 0 || row->obUdef != id) continue;
            if (!row->IsSelected()) list.SelectRow(row, true, false);
            break;
        }
    }
}

// ---- The general unit list ----

void InterfaceState::FillUnitList(OBLISTBOX* list, std::int32_t grouped) {
    if (!list) return;
    namespace F = UnitListFilter;
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mode = list->listMode;
    const bool allOpen = list->sortColumn[0] == kAllGroupsOpen;
    list->SaveMultiSelection();
    PanelListFill fill(*list, 32, grouped != 0);
    const auto shows = [&](int kind) { return allOpen || fill.Wants(kind); };
    World& world = TheWorld();
    const std::uint32_t selectedHex = world.simulation.selectedHex.Packed();
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (Unit* each : world.units) {
            Unit& unit = *each;
            if (IsLeftOutOfUnitLists(unit) || !ShowsRegion(contextRegionSlot, unit)) continue;
            const UnitClass* unitClass = UnitClassAt(unit.classId);
            if (!unitClass || unitClass->kind >= kClassKinds) continue;
            if (!PassesUnitFilterTests(unit, *unitClass, filter, *this, selectedHex)) continue;
            if ((filter & F::kLeavesSpecialOut) && (unit.unitFlags & kUnitCovert)) continue;
            if (!BitsMeetFilter(UnitStateBits(unit), filter)) continue;
            if ((filter & F::kOfGroup) && std::int32_t(unit.group) != unitGroupFilter) continue;
            if ((filter & F::kInOffMapCarrier) && !IsInOffMapCarrier(unit)) continue;
            const int kind = unitClass->kind;
            fill.buckets().Count(kind);
            if (shows(kind)) InsertUnitItem(fill.buckets(), kind, unit, mode);
        }
    }
    for (int kind = 0; kind < kClassKinds; ++kind) {
        if (fill.grouped() && fill.buckets().CountOf(kind) != 0) AddPanelHeaderRow(*list, list->headerScreen, kind);
        if (shows(kind)) fill.AddBucketRows(kind, list->rowScreen, false);
    }
    if (list->IsEmpty()) AddEmptyListRow(*list, "hexspec", kNoUnitsHere);
    list->RestoreMultiSelection();
}

// ---- Special units, launch stock and units in production ----

void InterfaceState::FillSpecialUnitList(OBLISTBOX* list) {
    if (!list) return;
    PanelListFill fill(*list, 16, false);
    World& world = TheWorld();
    const std::uint32_t selectedHex = world.simulation.selectedHex.Packed();
    const std::uint32_t hoveredHex = world.simulation.viewHex.Packed();
    const std::uint32_t filter = list->listFilter;
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (const Unit* each : world.units) {
            const Unit& unit = *each;
            if (!(unit.unitFlags & kUnitCovert) || IsDestroyed(unit) || unit.classId == 0) continue;
            if (!ShowsRegion(contextRegionSlot, unit)) continue;
            // The screens' value is compared as a 32-bit word with the pending mission.
            if (unitListHex != 0 && unit.pendingOrder.missionWord != unitListHex) continue;
            if (!BitsMeetFilter(UnitHexBits(unit, selectedHex, hoveredHex), filter)) continue;
            if (unit.Flags3() & kUnitSelected) fill.buckets().Count(0);
            fill.Add(0, 0.0f, UnitInterfaceWord(&unit));
        }
    }
    fill.AddBucketRows(0, list->rowScreen, true);
    if (list->IsEmpty()) AddEmptyListRow(*list, "localwords", kNoSpecialUnits);
    fill.Finish();
}

void InterfaceState::FillLaunchStockList(OBLISTBOX* list) {
    if (!list) return;
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mode = list->listMode;
    list->SaveMultiSelection();
    PanelListFill fill(*list, 16, true);
    World& world = TheWorld();
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (Unit* each : world.units) {
            Unit& unit = *each;
            if (!(unit.unitFlags & kUnitMissile) || !(unit.strength >= 1.0f) || IsDestroyed(unit)) continue;
            if (unit.classId == 0 || (unit.unitFlags & kStockSkipFlag)) continue;
            const std::uint32_t state = unit.confirmedOrder.orderState;
            if (!(state & kOrderStateInactive) || (state & kOrderStateIncomplete)) continue;
            if (!ShowsRegion(contextRegionSlot, unit)) continue;
            const UnitClass* unitClass = UnitClassAt(unit.classId);
            if (!unitClass) continue;
            const std::uint32_t groups = LaunchGroupBits(*unitClass);
            // The group test reads the filter's low byte as it is: a filter of 0 admits nothing.
            if (!(groups & filter & 0xFF)) continue;
            if ((filter & kSpecialKindsOnly) && !(unitClass->classFlags2 & kSpecialStockKinds)) continue;
            for (int s = 0; s < kLaunchGroups; ++s) {
                if (!(groups & (1u << s))) continue;
                fill.buckets().Count(s);
                if (fill.IsOpen(s)) InsertUnitItem(fill.buckets(), s, unit, mode, true);
            }
        }
    }
    for (int s = 0; s < kLaunchGroups; ++s) {
        if (!(filter & (1u << s))) continue;
        AddPanelHeaderRow(*list, list->headerScreen, s);
        if (fill.IsOpen(s)) fill.AddBucketRows(s, list->rowScreen, false);
    }
    list->RestoreMultiSelection();
}

void InterfaceState::FillUnitsInProductionList(OBLISTBOX* list) {
    if (!list) return;
    PanelListFill fill(*list, 16, true);
    World& world = TheWorld();
    const std::uint32_t selectedHex = world.simulation.selectedHex.Packed();
    const std::uint32_t hoveredHex = world.simulation.viewHex.Packed();
    const std::uint32_t filter = list->listFilter;
    constexpr std::uint32_t kInProduction = kOrderStateInactive | kOrderStateIncomplete;
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (const Unit* each : world.units) {
            const Unit& unit = *each;
            if ((unit.unitFlags & (kUnitFacility | kUnitDestroyed)) || unit.classId == 0) continue;
            const UnitOrder& pending = unit.pendingOrder;
            if (pending.orderFlags & kStandDownFlag) continue;
            if (std::int32_t(unit.movementType) != defenceCategory || !ShowsRegion(contextRegionSlot, unit)) continue;
            if ((pending.orderState & kInProduction) != kInProduction) continue;
            if (!BitsMeetFilter(UnitHexBits(unit, selectedHex, hoveredHex), filter)) continue;
            const int group = (pending.orderFlags & kCountedAtComplexFlag) ? 0 : 1;
            if (unit.Flags3() & kUnitSelected) fill.buckets().Count(0);
            fill.Add(group, 0.0f, UnitInterfaceWord(&unit));
        }
    }
    fill.AddGroupRows(2, list->headerScreen, list->rowScreen, true);
    fill.Finish();
}

}  // namespace vt
