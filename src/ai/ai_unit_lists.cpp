// The daily refresh of the AI unit lists, and the striking out of used units.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ai/ai_player.h"
#include "ai/ai_unit_list.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kUnlistedUnitFlags = kUnitUnregistered | kUnitCovert;
// Order-word bits that leave a unit free: the transport-request byte (bits 16..23) only.
constexpr std::uint32_t kBusyOrderWordBits = 0xFF00FFFFu;
constexpr int kDoubledReferenceKind = 14;
constexpr int kDoubledReferenceGroup = 12;

std::uint32_t Capacity(const UnitHandle* list) { return list[0].value(); }

// A new or doubled array with the words of `old` (null: a first array); null when the memory is
// not there, and `old` is then left as it was.
UnitHandle* GrownList(UnitHandle* old) {
    const std::uint32_t capacity = old ? Capacity(old) * 2 : kAiListFirstCapacity;
    auto* grown = static_cast<UnitHandle*>(std::calloc(capacity, sizeof(UnitHandle)));
    if (!grown) return nullptr;
    if (old) std::memcpy(static_cast<void*>(grown), old, Capacity(old) * sizeof(UnitHandle));
    grown[0] = UnitHandle::FromValue(capacity);
    return grown;
}

}  // namespace

UnitHandle* AiUnitList(World& world, std::uint8_t slot, int branch) {
    return branch >= 0 && branch < kAiBranches ? world.aiUnitLists[slot][branch] : nullptr;
}

void StrikeAiListWord(Region& region, int branch, UnitHandle& word) {
    word = kAiListTaken;
    if (branch >= 0 && branch < kAiBranches && region.aiUnitCounts[branch] > 0) region.aiUnitCounts[branch] -= 1;
}

bool IsAiListable(const World& world, const Unit& unit, std::uint8_t slot) {
    if ((unit.unitFlags & kUnitDestroyed) || unit.classId == 0) return false;
    if (unit.unitFlags & kUnlistedUnitFlags) return false;
    if (unit.ownerSlot != slot) return false;
    const UnitClass* c = UnitClassAt(world, unit.unitClass);
    if (!c || c->IsFacility() || c->IsMissile()) return false;
    const UnitOrder& order = unit.pendingOrder;
    if ((order.orderWord & kBusyOrderWordBits) || order.missionFlags != 0 ||
        (order.orderState & kOrderStateIncomplete) || (order.optionBits & kOptionAiReserved))
        return false;
    // The class kind was held below 22 when the classes were loaded; a record that still names
    // another has no reference and is left out.
    float reference = 1.0f;
    if (!(c->classFlags & UnitClass::ClassFlag::wholeUnits)) {
        if (c->kind >= kUnitClassKinds || !world.worldMarket) return false;
        reference = world.worldMarket->battstrdefault[c->kind];
        if (c->kind == kDoubledReferenceKind && c->group == kDoubledReferenceGroup) reference *= 2.0f;
    }
    return 0.5f * reference < unit.strength;  // false for a strength that is not a number
}

void AiPlayer::RefreshUnitLists(Region& region) {
    World& world = TheWorld();
    const std::uint8_t slot = region.slotIndex;
    UnitHandle** lists = world.aiUnitLists[slot];
    std::uint32_t write[kAiBranches] = {1, 1, 1, 1};
    bool full[kAiBranches] = {};
    for (int k = 0; k < kAiBranches; ++k) region.aiUnitCounts[k] = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        for (Unit* unit = world.units.Head(); unit; unit = IntrusiveList<Unit>::Next(unit)) {
            if (unit->IsPostedHere() || !IsAiListable(world, *unit, slot)) continue;
            const int k = unit->queueIndex;
            if (k >= kAiBranches || full[k]) continue;
            // One word stays free for the end mark.
            if (!lists[k] || write[k] >= Capacity(lists[k]) - 1) {
                UnitHandle* grown = GrownList(lists[k]);
                if (!grown) {
                    full[k] = true;  // this branch lists what it has for today
                    continue;
                }
                std::free(lists[k]);
                lists[k] = grown;
            }
            lists[k][write[k]++] = unit->Handle();
            if (region.aiUnitCounts[k] < 0xFFFF) region.aiUnitCounts[k] += 1;
        }
    }
    for (int k = 0; k < kAiBranches; ++k) {
        if (lists[k]) lists[k][write[k]] = UnitHandle::None();
    }
}

}  // namespace vt
