/*
 * Maps unit ids to handles so that a lookup need not walk the unit list: the constructor fills the
 * map, EnterListedUnit adds later arrivals under the list lock, and Find checks each hit against
 * the unit itself.
 */
#include "world/unit_id_index.h"

#include <mutex>

#include "units/unit.h"
#include "units/unit_handle.h"
#include "world/containers.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

UnitIdIndex::UnitIdIndex(const World& world) {
    handles_.reserve(std::size_t(world.units.Count()) * 2);
    for (const Unit* unit = world.units.Head(); unit; unit = IntrusiveList<Unit>::Next(unit)) Enter(*unit);
}

Unit* UnitIdIndex::Find(const World& world, std::uint32_t id) const {
    const auto it = handles_.find(id);
    if (it == handles_.end()) return nullptr;
    Unit* unit = UnitHandle::FromValue(it->second).get();
    // The handle may resolve to a live unit that has since changed id or left the list; null makes
    // the caller walk.
    if (!unit || unit->unitId != id || unit->IsPostedHere() || !StillInUnitList(world, unit)) return nullptr;
    return unit;
}

void UnitIdIndex::Enter(const Unit& unit) {
    if (unit.unitId == 0 || unit.IsPostedHere()) return;
    const UnitHandle handle = UnitHandle::Of(&unit);
    if (!handle.IsNone()) handles_[unit.unitId] = handle.value();
}

void EnterListedUnit(World& world, const Unit& unit) {
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    if (world.unitIdIndex) world.unitIdIndex->Enter(unit);
}

}  // namespace vt
