#include "screens/unit_group.h"

#include <cstring>
#include <mutex>

#include "mapview/map_view.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt {

namespace {

// The last group selected and the frame clock of that selection: a second one soon after centres.
std::int32_t g_lastGroup = -1;
std::uint32_t g_lastGroupTick = 0;

bool IsLive(const Unit& unit) { return !IsDestroyed(unit) && unit.classId != 0; }

bool IsGroupNumber(std::int32_t group) { return group >= 0 && group < kUnitGroups; }

// Calls `visit` with every live unit of `list` under the unit-list lock.
template <class Visit>
void ForEachLiveListed(const IntrusiveList<SortItem>& list, Visit visit) {
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (Unit* unit = ResolveUnitWord(n->item); unit && IsLive(*unit)) visit(*unit);
}

bool Listed(const IntrusiveList<SortItem>& list, const Unit* unit) {
    for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (ResolveUnitWord(n->item) == unit) return true;
    return false;
}

// Puts `unit` into `group` (0: out of every group). A unit that joins a group takes the lowest
// member number no other unit of its owner in that group holds, so its label reads "1st", "2nd"
// ...; a unit that stays in its group keeps its number, and one that leaves has none.
void JoinGroup(Unit& unit, std::int32_t group) {
    if (group == 0) {
        unit.group = 0;
        unit.groupMember = 0;
        return;
    }
    if (unit.group == group && unit.groupMember != 0) return;
    bool taken[256] = {};
    for (const Unit* other : TheWorld().units)
        if (other != &unit && IsLive(*other) && other->group == group && other->ownerSlot == unit.ownerSlot)
            taken[other->groupMember] = true;
    std::uint32_t member = 1;
    while (member < 255 && taken[member]) ++member;
    unit.group = std::uint8_t(group);
    unit.groupMember = std::uint8_t(member);
}

void Append(IntrusiveList<SortItem>& list, const Unit& unit) {
    SortItem* node = NewRecord<SortItem>();
    node->item = UnitInterfaceWord(&unit);
    node->key = 0.0f;
    list.PushBack(node);
}

}  // namespace

void InterfaceState::ReleaseGameData() {
    for (std::vector<std::uint32_t>& list : unitLists) list.clear();
    for (UnitGroup& group : unitGroups) {
        StrFree(group.name);
        std::memset(static_cast<void*>(&group), 0, sizeof group);
    }
}

void AssignSelectionToGroup(std::int32_t group, std::int32_t keep) {
    if (!IsGroupNumber(group)) return;
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    if (!keep)
        for (Unit* unit : world.units)
            if (group == 0 || unit->group == group) JoinGroup(*unit, 0);
    const IntrusiveList<SortItem>& selection = TheInterface().selectedUnits;
    for (const SortItem* n = selection.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (Unit* unit = ResolveUnitWord(n->item)) JoinGroup(*unit, group);
}

std::int32_t AssignUnitsToNewGroup(const IntrusiveList<SortItem>& list) {
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    // The counts as they stand now: a count the group list has not refreshed yet could hand out
    // a number still in use, or keep one whose units are gone.
    std::int32_t members[kUnitGroups] = {};
    for (const Unit* unit : world.units)
        if (IsLive(*unit) && unit->ownerSlot == world.simulation.localSlot) ++members[unit->group];
    for (int g = 1; g < kUnitGroups; ++g) ui.unitGroups[g].memberCount = members[g];

    const bool keepTen = (TheOptions().miscFlags & Options::MiscFlag::bbattlegroupten) != 0;
    std::int32_t number = kOverflowGroupNumber;
    for (std::int32_t g = keepTen ? kFirstGroupNumberAfterTen : kFirstGroupNumber; g <= kLastFreeGroupNumber; ++g)
        if (members[g] == 0) {
            number = g;
            break;
        }
    std::int32_t joined = 0;
    for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (Unit* unit = ResolveUnitWord(n->item); unit && IsLive(*unit)) {
            if (unit->group != number) ++joined;
            JoinGroup(*unit, number);
        }
    if (joined == 0) return 0;
    ui.unitGroups[number].memberCount += joined;
    return number;
}

void RemoveUnitsFromGroups(const IntrusiveList<SortItem>& list) {
    ForEachLiveListed(list, [](Unit& unit) { JoinGroup(unit, 0); });
}

void SelectGroupAdding(std::int32_t group) {
    if (group != 0) TheInterface().SelectGroup(group, 1);
}

void DissolveGroup(std::int32_t group) {
    if (!IsGroupNumber(group)) return;
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    for (Unit* unit : world.units)
        if (IsLive(*unit) && unit->group == group && !(unit->unitFlags & kUnitUnregistered)) JoinGroup(*unit, 0);
}

void InterfaceState::SelectGroup(std::int32_t group, std::int32_t add) {
    if (!IsGroupNumber(group)) return;
    GameUi& gameUi = TheGameUi();
    World& world = TheWorld();
    movementClassFilter = 0;
    if (add && gameUi.selectionActive) ClearSelectedFlags();
    else OrderSelectionAtHoveredHex(0, 0);

    std::uint32_t centreAt = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        const Unit* centring = nullptr;
        for (Unit* unit : world.units) {
            if (!IsLive(*unit) || (unit->unitFlags & kUnitFacility) || unit->group != group) continue;
            if (unit->ownerSlot != world.simulation.localSlot) continue;
            // The last active unit that stands on its own wins; any unit of the group will do.
            const bool active = !(unit->pendingOrder.orderState & kOrderStateInactive);
            if (!centring || (active && !IsCarried(*unit))) centring = unit;
            if (!Listed(selectionCandidates, unit)) {
                Append(selectionCandidates, *unit);
                Append(selectedUnits, *unit);
            }
        }
        // Reserve units carry their group but cannot be given orders.
        for (SortItem* n = selectedUnits.Head(); n;) {
            SortItem* after = IntrusiveList<SortItem>::Next(n);
            Unit* unit = ResolveUnitWord(n->item);
            if (!unit || !IsLive(*unit) || (unit->pendingOrder.orderState & kOrderStateInactive)) {
                if (unit) unit->ClearFlags3(kUnitSelected);
                selectedUnits.Unlink(n);
                RecordFree(n, sizeof(SortItem));
            }
            n = after;
        }
        if (centring) {
            centreAt = centring->PackedPosition();
            if (centreAt == 0 && IsCarried(*centring))
                if (const Unit* carrier = centring->carrier.get()) centreAt = carrier->PackedPosition();
        }
    }
    if (!selectionCandidates.IsEmpty()) SelectUnitList(selectedUnits, 1);

    const std::uint32_t now = gameUi.frameTick.load(std::memory_order_relaxed);
    if (group == g_lastGroup && now - g_lastGroupTick < kGroupDoubleClickMs && centreAt != 0) {
        SelectHexPacked(centreAt);
        MapView::CenterOnHex(centreAt);
    }
    g_lastGroup = group;
    g_lastGroupTick = now;
}

}  // namespace vt
