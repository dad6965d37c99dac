// Region events: the simulation's notes to the AI worker of a computer-led region. The simulation
// thread is the only poster and each region's worker the only taker of its stack, so the stack
// head changes hands by atomic exchange alone; the spare records are shared with the workers and
// kept under the pool lock.
#include <atomic>
#include <cstring>
#include <mutex>

#include "sim/game_command.h"
#include "units/region_event.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt {

namespace {

// Kinds from this one up carry their value six times over.
constexpr std::int32_t kFirstScaledEventKind = 12;
constexpr std::int32_t kScaledEventValueFactor = 6;

std::atomic_ref<std::uint32_t> StackHead(World& world, std::int32_t slot) {
    static_assert(sizeof(Ref<RegionEvent>) == sizeof(std::uint32_t));
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(&world.regionEventStacks[slot]));
}

}  // namespace

void World::PostRegionEvent(std::int32_t slot, std::int32_t kind, std::int32_t amount, std::uint32_t hex,
                            std::int32_t value, const Unit* unit) {
    if (slot < 0 || slot >= kRegionSlots || !RegionRunsHere(std::uint8_t(slot))) return;
    RegionEvent* event = TakeSpareRegionEvent();
    if (!event) return;  // no memory: the region misses this note
    event->minute = simulation.minute;
    event->kind = std::uint16_t(kind);
    event->amount = std::int16_t(amount > kRegionEventMaxAmount ? kRegionEventMaxAmount : amount);
    event->hex = hex;
    event->value = std::uint16_t(kind >= kFirstScaledEventKind ? value * kScaledEventValueFactor : value);
    event->unitId = unit ? unit->unitId : 0;

    // Empty the head first and publish the longer chain after: a take in between finds nothing
    // and gets these events with its next take.
    std::atomic_ref<std::uint32_t> head = StackHead(*this, slot);
    const std::uint32_t chain = head.exchange(0, std::memory_order_acq_rel);
    event->next = Ref<RegionEvent>::FromOffset(chain);
    head.exchange(Ref<RegionEvent>(event).offset(), std::memory_order_acq_rel);
}

RegionEvent* World::TakeSpareRegionEvent() {
    // The pool's count is changed under its lock by the workers too: even the test for empty is
    // made under it.
    std::uint32_t offset = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(Lock(WorldLock::RegionEventPool));
        if (!regionEventPool.IsEmpty()) offset = regionEventPool.Pop();
    }
    RegionEvent* event = Ref<RegionEvent>::FromOffset(offset).get();
    if (!event) return NewRecord<RegionEvent>();
    std::memset(static_cast<void*>(event), 0, sizeof(RegionEvent));
    return event;
}

bool World::HasRegionEvents(std::int32_t slot) {
    return slot >= 0 && slot < kRegionSlots && StackHead(*this, slot).load(std::memory_order_acquire) != 0;
}

RegionEvent* World::TakeRegionEvents(std::int32_t slot) {
    if (slot < 0 || slot >= kRegionSlots) return nullptr;
    return Ref<RegionEvent>::FromOffset(StackHead(*this, slot).exchange(0, std::memory_order_acq_rel)).get();
}

void World::RecycleRegionEvents(RegionEvent* chain) {
    std::lock_guard<std::recursive_mutex> guard(Lock(WorldLock::RegionEventPool));
    while (chain) {
        RegionEvent* after = chain->next.get();
        chain->next = Ref<RegionEvent>();
        regionEventPool.Push(Ref<RegionEvent>(chain).offset());
        chain = after;
    }
}

}  // namespace vt
