// The AI's side of the region events: the take of a region's inbox and the sorted event list.
//
// Locks: the event-list lock guards every region's list and the counters of listed events (the
// workers of allied regions answer each other's events). It may be held while the pool, unit-list
// or command-queue lock is taken, never the other way round; the simulation thread never takes it.
#include <mutex>

#include "ai/ai_player.h"
#include "regions/region.h"
#include "units/region_event.h"
#include "units/unit.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt {

namespace {

// Kind-15 events of one minute this close together are one happening; the later stays listed but
// wants nothing.
constexpr std::uint16_t kMergedEventKind = 15;
constexpr std::int32_t kMergeDistance = 2;

void InsertByPriority(Ref<RegionEvent>& head, RegionEvent* event) {
    RegionEvent* first = head.get();
    // Before the first event of equal or lower priority: the newest comes first among equals.
    if (!first || event->amount >= first->amount) {
        event->next = head;
        head = Ref<RegionEvent>(event);
        return;
    }
    RegionEvent* at = first;
    while (at->next && at->next->amount > event->amount) at = at->next.get();
    event->next = at->next;
    at->next = Ref<RegionEvent>(event);
}

void MarkMergedTwin(const World& world, RegionEvent& event) {
    const RegionEvent* behind = event.next.get();
    if (!behind || behind->kind != event.kind || behind->minute != event.minute || event.kind != kMergedEventKind)
        return;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    if (HexDistance(map, HexCoord::FromPacked(event.hex), HexCoord::FromPacked(behind->hex)) <= kMergeDistance)
        event.value = 0;
}

}  // namespace

bool HasAllItWants(const RegionEvent& event) { return std::int16_t(event.sent) >= std::int16_t(event.value); }

bool EventUnitGone(const Region& region, const Unit& unit) {
    if (IsDestroyed(unit) || unit.classId == 0 || !IsActive(unit) || IsCarried(unit)) return true;
    return unit.ownerSlot != region.slotIndex && !region.CanSeeUnit(unit);
}

void AiPlayer::TakeInbox(Region& region) {
    World& world = TheWorld();
    // An empty inbox costs this one read.
    if (!world.HasRegionEvents(region.slotIndex)) return;
    RegionEvent* chain = world.TakeRegionEvents(region.slotIndex);
    if (chain) MergeRegionEvents(region, chain, true);
}

void AiPlayer::MergeRegionEvents(Region& region, RegionEvent* chain, bool respond) {
    World& world = TheWorld();
    Ref<RegionEvent>& head = world.regionEventLists[region.slotIndex];
    AiActivityCounts& tally = world.aiActivity[region.slotIndex];
    while (chain) {
        RegionEvent* rest = chain->next.get();
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::RegionEvents));
        InsertByPriority(head, chain);
        MarkMergedTwin(world, *chain);
        if (respond) {
            tally.eventsTaken += 1;
            RespondToEvent(region, *chain);
        }
        chain = rest;
    }
}

}  // namespace vt
