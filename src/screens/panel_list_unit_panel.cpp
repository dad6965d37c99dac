// The units department's list: the picked, active and reserve units and the unit groups (with the
// groups' member tallies), and the units of a hex or of the selection under the fog of war, with
// the valid targets of the order the owner screen is about to give.
#include <cstdio>
#include <mutex>

#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "regions/relation_class.h"
#include "screens/game_files.h"
#include "screens/game_ui.h"
#include "screens/unit_selection.h"
#include "screens/interface_state.h"
#include "screens/panel_list_frame.h"
#include "screens/panel_list_units.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/data_tables.h"
#include "world/game_setup.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kUnitGroupLayout = "UNI1_LB2";
constexpr int kNoUnitsHere = 8;  // "hexspec"

// Groups of the units department's list.
constexpr int kPickedGroup = 0;
constexpr int kActiveGroup = 1;
constexpr int kReserveGroup = 2;
constexpr int kUnitGroupsGroup = 3;
// Filter bits of the units department's list beyond the unit tests.
constexpr std::uint32_t kListsUnitGroups = 0x80;
constexpr std::uint32_t kMirrorsSelection = UnitListFilter::kSelected | UnitListFilter::kActive;

// Filter bits of the hex and selection list: the kind bits of a unit (an ordinary unit, a
// facility, a launch-group unit, a valid order target) and its switches.
constexpr std::uint32_t kOrdinaryBit = 0x1;
constexpr std::uint32_t kFacilityBit = 0x2;  // also: facilities may be flagged as order targets
constexpr std::uint32_t kLaunchGroupBit = 0x4;
constexpr std::uint32_t kFlagsTargets = 0x8;
constexpr std::uint32_t kTargetBit = 0x8;
constexpr std::uint32_t kLeavesSpecialOut = 0x40;
constexpr std::uint32_t kGroupsFirst = 0x4000;
constexpr std::uint32_t kShowsEmptyText = 0x8000;
// Unit groups above this number never get a row of their own in the hex and selection list.
constexpr int kLastListedGroup = 98;
// An order whose targets' classes must have an order value above 0.
constexpr std::uint32_t kOrderNeedsOrderValue = 0x2000000;

// The first sort column of a units list whose last opened group is the picked units.
constexpr std::uint8_t kPickedColumn = kPickedGroup + 1;

// The group of a unit on a hex: air units first, then land, sea and type-3 units.
int HexGroupOf(const Unit& unit) {
    switch (unit.movementType) {
        case kAirMovement: return 0;
        case kLandMovement: return 1;
        case kSeaMovement: return 2;
        default: return 3;
    }
}

// The relation of a unit's owner to the local region as the interface shows it: 0 the local
// region, 1 allied, 2 other, 3 at war.
int RelationIndex(const Region* local, std::int32_t localSlot, std::uint8_t ownerSlot) {
    if (!local) return ownerSlot == localSlot ? 0 : 2;
    switch (RelationClassShown(*local, ownerSlot, localSlot)) {
        case kRelationSelf: return 0;
        case kRelationAllied: return 1;
        case kRelationAtWar: return 3;
        default: return 2;
    }
}

// The ORDERS row the owner screen's mode names, or null: a screen's mode holds any value
// (handles, hexes, ids), and only 0..255 index the table.
const OrderRow* OwnerScreenOrder(const World& world, const OBLISTBOX& list) {
    const HapScreen* owner = list.Owner();
    if (!owner || owner->mode < 0 || owner->mode >= kOrderRows) return nullptr;
    return &world.orderRows[owner->mode];
}

// Whether the order applies to units of relation `relation` (its unit permission bytes: the third
// group of four relation bytes of the row).
bool OrderAppliesToRelation(const OrderRow& order, int relation) { return order.UnitRelation(relation) != 0; }

// The class's order value (the worth of its units as a target).
float OrderValueOf(const UnitClass& unitClass) { return unitClass.liftCapacity; }

}  // namespace

// ---- The units department's list ----

void InterfaceState::FillUnitGroupList(OBLISTBOX* list, std::int32_t grouped) {
    if (!list) return;
    namespace F = UnitListFilter;
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mode = list->listMode;
    // The multiple selection is saved whatever the open group: the restore below reads it for
    // every list that does not mirror the selection, and ids of an earlier fill must not come back.
    list->SaveMultiSelection();
    PanelListFill fill(*list, 16, grouped != 0);
    for (int g = 1; g < kUnitGroups; ++g) {
        unitGroups[g].number = g;
        unitGroups[g].memberCount = 0;
        unitGroups[g].movementType = -1;
    }
    World& world = TheWorld();
    const std::uint32_t selectedHex = world.simulation.selectedHex.Packed();
    const bool mirrors = !fill.grouped() || list->sortColumn[0] == kPickedColumn;
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (Unit* each : world.units) {
            Unit& unit = *each;
            if (IsLeftOutOfUnitLists(unit)) continue;
            if ((filter & F::kLeavesSpecialOut) && (unit.unitFlags & kUnitCovert)) continue;
            if (contextRegionSlot >= 0 && unit.ownerSlot != contextRegionSlot) continue;
            if (IsInOffMapCarrier(unit)) continue;
            if (unit.group != 0) {
                UnitGroup& group = unitGroups[unit.group];
                ++group.memberCount;
                if (group.movementType == -1) group.movementType = unit.movementType;
                else if (group.movementType != 4 && group.movementType != unit.movementType) group.movementType = 4;
            }
            const UnitClass* unitClass = UnitClassAt(unit.classId);
            if (!unitClass || !PassesUnitFilterTests(unit, *unitClass, filter, *this, selectedHex)) continue;
            const std::uint32_t state = UnitStateBits(unit);
            if (!BitsMeetFilter(state, filter)) continue;
            const int g = (state & F::kReserve) ? kReserveGroup : kActiveGroup;
            fill.buckets().Count(g);
            if (fill.Wants(g)) InsertUnitItem(fill.buckets(), g, unit, mode);
        }
        if (fill.grouped() && (filter & F::kSelected) && TheGameUi().selectionActive) {
            for (const SortItem* n = selectionCandidates.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
                Unit* unit = ResolveUnitWord(n->item);
                if (!unit || IsDestroyed(*unit) || unit->classId == 0) continue;
                fill.buckets().Count(kPickedGroup);
                if (fill.IsOpen(kPickedGroup)) InsertUnitItem(fill.buckets(), kPickedGroup, *unit, mode);
            }
        }
    }
    if (filter & kListsUnitGroups) {
        for (int g = 1; g < kUnitGroups; ++g) {
            const UnitGroup& group = unitGroups[g];
            if (group.memberCount <= 0) continue;
            if (mode == kUnitsByName) {
                const char* label = FormatGroupLabel(g, group.name ? StrGet(group.name) : nullptr);
                fill.AddText(kUnitGroupsGroup, label, std::uint32_t(g));
            } else {
                fill.Add(kUnitGroupsGroup, float(g), std::uint32_t(g));
            }
        }
    }
    fill.AddGroupRows(kUnitGroupsGroup, list->headerScreen, list->rowScreen, false);
    if (fill.grouped()) AddPanelHeaderRow(*list, list->headerScreen, kUnitGroupsGroup);
    if (fill.Wants(kUnitGroupsGroup)) fill.AddBucketRows(kUnitGroupsGroup, FindHap(kUnitGroupLayout), false);

    if (!(filter & kMirrorsSelection) || !mirrors) {
        list->RestoreMultiSelection();
        return;
    }
    if (!fill.grouped() || fill.IsOpen(kPickedGroup)) {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        SelectUnitRows(*list, selectedUnits);
    }
    fill.FinishWithoutSelection();
    if (HapScreen* owner = list->Owner()) owner->OnChange(list);
}

// ---- The units of a hex or of the selection ----

void InterfaceState::FillUnitPanelList(OBLISTBOX* list, Hex* hex) {
    if (!list) return;
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mode = list->listMode;
    list->SaveMultiSelection();
    PanelListFill fill(*list, 16, false);
    if (filter & kGroupsFirst)
        for (UnitGroup& group : unitGroups) group.flags &= ~UnitGroup::kListed;
    World& world = TheWorld();
    const std::int32_t localSlot = world.simulation.localSlot;
    const Region* local = world.RegionAtSlot(localSlot);
    const OrderRow* order = (filter & kFlagsTargets) ? OwnerScreenOrder(world, *list) : nullptr;

    const auto consider = [&](Unit& unit, int group) {
        if (IsDestroyed(unit) || unit.classId == 0) return;
        if (!LocalPlayerSeesUnit(world, unit)) return;
        if ((filter & kLeavesSpecialOut) && (unit.unitFlags & kUnitCovert)) return;
        if (contextRegionSlot >= 0 && unit.ownerSlot != contextRegionSlot) return;
        const bool facility = (unit.unitFlags & kUnitFacility) != 0;
        std::uint32_t bits = facility ? kFacilityBit : (unit.unitFlags & kUnitMissile) ? kLaunchGroupBit : kOrdinaryBit;
        if (order && (!facility || (filter & kFacilityBit)) &&
            OrderAppliesToRelation(*order, RelationIndex(local, localSlot, unit.ownerSlot))) {
            const UnitClass* unitClass = UnitClassAt(unit.classId);
            if (!(order->Flags() & kOrderNeedsOrderValue) || (unitClass && OrderValueOf(*unitClass) > 0.0f))
                bits |= kTargetBit;
        }
        if (!BitsMeetFilter(bits, filter)) return;
        fill.buckets().Count(group);
        InsertUnitItem(fill.buckets(), group, unit, mode);
        if ((filter & kGroupsFirst) && unit.group != 0) unitGroups[unit.group].flags |= UnitGroup::kListed;
    };
    if (hex) {
        std::lock_guard lock(world.Lock(WorldLock::HexChains));
        for (Unit* unit = FirstUnitOnHex(world, *hex); unit; unit = NextUnitOnHex(*unit))
            consider(*unit, HexGroupOf(*unit));
    } else {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (const SortItem* n = selectionCandidates.Head(); n; n = IntrusiveList<SortItem>::Next(n))
            if (Unit* unit = ResolveUnitWord(n->item)) consider(*unit, unit->queueIndex & 3);
    }

    if (filter & kGroupsFirst) {
        if (HapScreen* groupLayout = FindHap(kUnitGroupLayout)) {
            for (int g = 1; g <= kLastListedGroup; ++g)
                if (unitGroups[g].flags & UnitGroup::kListed) fill.AddRow(groupLayout, g, false);
        }
    }
    for (int g = 0; g < 4; ++g) fill.AddBucketRows(g, list->rowScreen, false);
    if (list->IsEmpty() && (filter & kShowsEmptyText))
        list->AddTextRow(LocalizedText("hexspec", kNoUnitsHere), -1, 0, 0, false, true, false, nullptr);

    if (hex) {
        list->RestoreMultiSelection();
        return;
    }
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        SelectUnitRows(*list, selectedUnits);
    }
    fill.FinishWithoutSelection();
}

}  // namespace vt
