// The order lists: the orders every live unit of the selection may receive (at the selected hex
// when asked), and the orders the order menus offer. Each row's id is the order's index in
// `World::orderRows`, so a click on a row names the order. Window thread only: the units, the
// order table and the hex chains are read without locks, the chains through their
// acquire-published links.
#include <cstdint>
#include <cstring>

#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/display/shared_read.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/layout_row_lists.h"
#include "screens/map_actions.h"
#include "screens/panel_list_frame.h"
#include "sim/unit_cost.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using ClassFlag = UnitClass::ClassFlag;
using ClassFlag2 = UnitClass::ClassFlag2;

// Bits of OrderRow::Flags() that ask something of each unit that is to receive the order.
struct UnitNeeds {
    enum : std::uint32_t {
        noCarrierKind400 = 0x8000,      // class flag 0x400 clear
        hovering = 0x2000,              // a rotary-wing class
        notHovering = 0x10000,
        covert = 0x20000,               // set: covert units only; clear: never a covert unit
        nearFullStrength = 0x40000,     // at least 0.9 of full strength
        worn = 0x80000,                 // at most 0.75 of full strength
        armed = 0x100000,               // some weapon range
        missilesAboard = 0x4000000,     // not carried, and carries a missile of strength 1 or more
        cargoAboard = 0x8000000,        // carries units
    };
};
// The order bits that each want one class flag of the unit's class.
struct ClassFlagNeed {
    std::uint32_t orderBit;
    std::uint32_t classFlag;
};
constexpr ClassFlagNeed kClassFlagNeeds[] = {
    {0x8, ClassFlag::d50},
    {0x10, ClassFlag::airBaseOrCarrier},
    {0x20, ClassFlag::lightCarrier},
    {0x40, ClassFlag::landsOnCarriers},
    {0x80, ClassFlag::capability400},
    {0x200, ClassFlag::d56},
    {0x400, ClassFlag::d57},
    {0x800, ClassFlag::marksPassageLent},
    {0x1000, ClassFlag::marksPassage},
    {0x4000, ClassFlag::engineer},
    {0x200000, ClassFlag::areaFire},
};

// Bits of OrderRow::Flags() that ask something of the target hex (and, for one, of the unit).
struct TargetNeeds {
    enum : std::uint32_t {
        baseFacility = 0x400000,        // an active base stands on the hex
        airBaseInSlot = 0x800000,       // an active air base in a facility slot stands on the hex
        liftCapacity = 0x1000000,       // the unit's class carries weight
        waterNear = 0x10000000,         // the hex or a neighbour is water
        // Orders a list of kind 0 leaves out when no target is tested, and the order menus always.
        targeted = 0x80C00000u,
    };
};

// The order menus' entries other than entry 0 carry this bit (the covert units' orders).
constexpr std::uint32_t kOrderInMenus = UnitNeeds::covert;

constexpr std::uint32_t kKindZeroBit = 0x1;
constexpr std::uint32_t kKindOneBit = 0x2;

bool IsNamed(const OrderRow& row) { return !StrEmpty(row.name); }

// The class of a unit that may receive orders: not destroyed, with a class. Null otherwise.
const UnitClass* LiveClassOf(const Unit& unit) {
    if ((SharedRead(unit.unitFlags) & kUnitDestroyed) || unit.classId == 0) return nullptr;
    return UnitClassOf(unit);
}

bool CarriesMissileOfStrength(const Unit& unit) {
    bool found = false;
    ForEachCarried(unit, [&](const Unit& carried) {
        if ((SharedRead(carried.unitFlags) & kUnitMissile) && SharedRead(carried.strength) >= 1.0f) found = true;
    });
    return found;
}

bool PassesUnitRules(const OrderRow& row, const Unit& unit, const UnitClass& c, const WorldMarket* market) {
    if (!row.CategoryAllowed(SharedRead(unit.queueIndex))) return false;
    const std::uint32_t needs = row.Flags();
    const std::uint32_t unitFlags = SharedRead(unit.unitFlags);
    if (((needs & UnitNeeds::covert) != 0) != ((unitFlags & kUnitCovert) != 0)) return false;
    for (const ClassFlagNeed& need : kClassFlagNeeds)
        if ((needs & need.orderBit) && !(c.classFlags & need.classFlag)) return false;
    if ((needs & UnitNeeds::hovering) && c.group != kHoveringGroup) return false;
    if ((needs & UnitNeeds::notHovering) && c.group == kHoveringGroup) return false;
    if ((needs & UnitNeeds::noCarrierKind400) && (c.classFlags & ClassFlag::capability400)) return false;
    if ((needs & UnitNeeds::armed) && c.ranges[0] + c.ranges[1] + c.ranges[2] + c.ranges[3] == 0.0f) return false;
    if (needs & UnitNeeds::missilesAboard) {
        if (IsCarried(unit) || !CarriesMissileOfStrength(unit)) return false;
    }
    if ((needs & UnitNeeds::cargoAboard) && CargoWeight(unit, false, true, false) == 0.0f) return false;
    if (needs & (UnitNeeds::nearFullStrength | UnitNeeds::worn)) {
        const float full = DefaultUnitSize(c, market);
        const float strength = SharedRead(unit.strength);
        if ((needs & UnitNeeds::nearFullStrength) && !(strength >= 0.9f * full)) return false;
        if ((needs & UnitNeeds::worn) && !(strength <= 0.75f * full)) return false;
    }
    return true;
}

// What the target rules ask of the selected hex, worked out once per fill: none of it depends on
// the order or the unit.
struct TargetHex {
    const Hex* hex = nullptr;        // null: no selected hex, and every entry fails
    const Region* region = nullptr;  // the local region the orders are given for
    bool baseFacility = false;
    bool airBaseInSlot = false;
    bool waterNear = false;
};

// The first facility on the hex in service (not destroyed, of a class, registered, active) whose
// class passes `wanted`; null when there is none.
template <class Wanted>
const Unit* FirstActiveFacility(const World& world, const Hex& hex, Wanted wanted) {
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        const std::uint32_t flags = SharedRead(u->unitFlags);
        if (!(flags & kUnitFacility) || (flags & (kUnitDestroyed | kUnitUnregistered)) || u->classId == 0) continue;
        if (SharedRead(u->confirmedOrder.orderState) & kOrderStateInactive) continue;
        const UnitClass* c = UnitClassOf(*u);
        if (c && wanted(*c)) return u;
    }
    return nullptr;
}

bool IsWaterAt(const World& world, std::int32_t index) {
    return world.terrainTypes && world.terrainTypes[world.hexes[index].TerrainIndex()].IsWater();
}

TargetHex SelectedTarget(const World& world, const Hex* selected) {
    TargetHex target;
    const std::int32_t index = selected ? HexIndexOf(world, *selected) : -1;
    if (index < 0) return target;
    target.hex = selected;
    target.region = world.RegionAtSlot(world.simulation.localSlot);
    target.baseFacility =
        FirstActiveFacility(world, *selected, [](const UnitClass& c) { return (c.classFlags2 & ClassFlag2::base) != 0; });
    const Unit* airBase = FirstActiveFacility(
        world, *selected, [](const UnitClass& c) { return (c.classFlags & ClassFlag::airBaseOrCarrier) != 0; });
    target.airBaseInSlot = airBase && airBase->facilitySlot != kNoFacilitySlot;
    // The hex and its neighbours on the map (index 0, the hex that stands for none, is no neighbour;
    // a wrapping map wraps its columns, never its rows).
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    target.waterNear = IsWaterAt(world, index);
    std::int32_t around[kHexDirectionCount];
    HexNeighbourIndices(map).Of(index % map.width, index / map.width, index, around);
    for (const std::int32_t n : around) target.waterNear |= n != 0 && IsWaterAt(world, n);
    return target;
}

// The target rules of entry `order` for the hex alone; the unit's own one is tested per unit.
bool HexPassesTargetRules(const TargetHex& target, const OrderRow& row, std::int32_t order) {
    if (!target.hex || !target.region) return false;
    const std::uint32_t needs = row.Flags();
    if ((needs & TargetNeeds::baseFacility) && !target.baseFacility) return false;
    if ((needs & TargetNeeds::airBaseInSlot) && !target.airBaseInSlot) return false;
    if ((needs & TargetNeeds::waterNear) && !target.waterNear) return false;
    return IsOrderAvailableAtHex(*target.region, *target.hex, order);
}

// Whether every live unit of the selection may receive the order, with at least one such unit.
bool SelectionMayReceive(const IntrusiveList<SortItem>& selection, const OrderRow& row, const WorldMarket* market,
                         bool checkTarget) {
    bool passed = false;
    for (const SortItem* n = selection.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
        const Unit* unit = ResolveUnitWord(n->item);
        const UnitClass* c = unit ? LiveClassOf(*unit) : nullptr;
        if (!c) continue;
        if (!PassesUnitRules(row, *unit, *c, market)) return false;
        if (checkTarget && (row.Flags() & TargetNeeds::liftCapacity) && c->liftCapacity == 0.0f) return false;
        passed = true;
    }
    return passed;
}

// The selection's common pending mission word: the first live unit's, 0 as soon as a live unit
// with a word differs from it (a unit without one leaves the word to the next).
std::uint32_t CommonMissionWord(const IntrusiveList<SortItem>& selection) {
    std::uint32_t common = 0;
    for (const SortItem* n = selection.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
        const Unit* unit = ResolveUnitWord(n->item);
        if (!unit || !LiveClassOf(*unit)) continue;
        const std::uint32_t word = SharedRead(unit->pendingOrder.missionWord);
        if (common == 0) {
            common = word;
        } else if (word != common) {
            return 0;
        }
    }
    return common;
}

// One row of the order: a copy of the row layout, or a text row of the order's name.
void AddOrderRow(PanelListFill& fill, HapScreen* layout, const OrderRow& row, std::int32_t order) {
    if (layout) {
        fill.AddRow(layout, order, false);
        return;
    }
    const char* name = StrGet(row.name);
    fill.list().AddTextRow(name, order, 0, std::int32_t(std::strlen(name)), false, false, true, nullptr);
}

}  // namespace

std::uint32_t InterfaceState::FillSelectionOrderList(OBLISTBOX* list, std::int32_t listKind, std::int32_t checkTarget) {
    if (!list) return 0;
    const World& world = TheWorld();
    PanelListFill fill(*list, 0, false);
    if (!selectedUnits.Head()) return 0;  // nothing to order: the list stays empty, as it was cleared
    const std::uint32_t kindBit = listKind == 0 ? kKindZeroBit : kKindOneBit;
    const TargetHex target = checkTarget ? SelectedTarget(world, selectedHex) : TargetHex{};
    for (std::int32_t order = 0; order < kOrderRows; ++order) {
        const OrderRow& row = world.orderRows[order];
        if (!IsNamed(row) || !(row.MenuMask() & kindBit)) continue;
        if (checkTarget) {
            if (!HexPassesTargetRules(target, row, order)) continue;
        } else if (listKind == 0 && (row.Flags() & TargetNeeds::targeted)) {
            continue;
        }
        if (!SelectionMayReceive(selectedUnits, row, world.worldMarket, checkTarget != 0)) continue;
        AddOrderRow(fill, list->rowScreen, row, order);
    }
    fill.Finish();
    // Without the row chosen before, the row of the order chosen last; without one, none.
    if (!list->NextSelectedRow(nullptr)) list->SelectRowById(TheGameUi().chosenOrder, false, true, false);
    return CommonMissionWord(selectedUnits);
}

void FillOrderTableList(OBLISTBOX* list, HapScreen* rowLayout) {
    if (!list) return;
    const World& world = TheWorld();
    HapScreen* layout = rowLayout ? rowLayout : list->rowScreen;
    PanelListFill fill(*list, 0, false);
    for (std::int32_t order = 0; order < kOrderRows; ++order) {
        const OrderRow& row = world.orderRows[order];
        if (!IsNamed(row) || (order != 0 && !(row.Flags() & kOrderInMenus))) continue;
        if (row.Flags() & TargetNeeds::targeted) continue;
        AddOrderRow(fill, layout, row, order);
    }
    fill.Finish();
    if (!list->NextSelectedRow(nullptr))
        if (HapObject* first = list->NextCheckableRow(nullptr)) list->SelectRow(first, false, true);
}

}  // namespace vt
