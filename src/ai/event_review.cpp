// The daily review of region events: a region's own list is cleaned and answered again with the
// day's fresh unit lists, and the lists of the regions it supports are answered where the help
// rules give it an interest. Only a list's own region removes its events.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "ai/ai_player.h"
#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/region_event.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kMajorPriority = 5000;     // always answered, whatever the budget
constexpr std::int32_t kLandUnitsPerMinorEvent = 15;
constexpr std::uint32_t kDayMinutes = 1440;
constexpr std::uint16_t kFirstMasterKind = 6;     // a colony's events its master answers without the rules

// Finished, expired, or about a unit that is gone or out of the region's sight.
bool IsStale(World& world, const Region& region, const RegionEvent& event) {
    if (HasAllItWants(event)) return true;
    // Signed and wide: a negative priority (a scenario may post one) must not wrap into a life
    // that never ends.
    if (std::int64_t(event.minute) + std::int64_t(event.amount) < std::int64_t(world.simulation.minute)) return true;
    if (event.unitId == 0) return false;
    const Unit* unit = world.FindUnitRecordById(event.unitId);
    return unit && EventUnitGone(region, *unit);  // an unknown unit leaves the event its hex
}

// Whether `region` has an interest in an event of `listOwner`'s list.
bool WillHelp(World& world, const Region& region, const Region& listOwner, const RegionEvent& event) {
    if (event.minute - world.simulation.minute < kDayMinutes) return false;  // posted this minute: it waits
    if (listOwner.IsColonyOf(region) && event.kind >= kFirstMasterKind) return true;
    const Hex* hex = HexAtPacked(world, event.hex);
    if (!hex) return false;  // off the map: nothing to help with
    const Region* owner = world.RegionAtSlot(hex->ownerSlot);
    if (!owner) owner = world.RegionAtSlot(0);
    if (owner && owner->parentregion != 0 && !owner->IsColonyOf(region)) return false;
    const std::uint8_t us = region.slotIndex;
    const std::uint8_t them = listOwner.slotIndex;
    const Theatre& theatre = world.theatres[hex->Theatre()];
    const TheatreArea& area = world.theatreAreas[hex->TheatreAreaIndex()];
    const int tMax = std::max(theatre.RegionState(us, 0), theatre.RegionState(them, 0));
    const int aMax = std::max(area.RegionState(us, 0), area.RegionState(them, 0));
    if (listOwner.confirmedState.atWarSet.Intersects(world.activeRegions)) {
        const Hex* capital = HexAtPacked(world, region.confirmedState.PackedCapital());
        const bool capitalInTheatre = capital && capital->Theatre() == hex->Theatre();
        return capitalInTheatre || tMax >= 2 || aMax >= 2;
    }
    return tMax >= 3 || aMax >= 3;
}

// The regions whose lists the review visits after its own: allies and friends by treaty that are
// independent or its own colonies.
bool Supports(const Region& region, const Region& other) {
    if (other.regionType == kRegionEmpty || other.slotIndex == region.slotIndex) return false;
    const RegionState& confirmed = region.confirmedState;
    if (!confirmed.alliedSet.Has(other.slotIndex) && !confirmed.treatySets[kTreatyFriend].Has(other.slotIndex))
        return false;
    return other.parentregion == 0 || other.IsColonyOf(region);
}

class Review {
public:
    Review(World& world, Region& region)
        : world_(world), region_(region), budget_(region.aiUnitCounts[0] / kLandUnitsPerMinorEvent) {}

    void OwnList() {
        std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::RegionEvents));
        Ref<RegionEvent>* link = &world_.regionEventLists[region_.slotIndex];
        while (RegionEvent* event = link->get()) {
            if (IsStale(world_, region_, *event)) {
                *link = event->next;  // unlinked; the pool lock is taken inside the list lock
                event->next = Ref<RegionEvent>();
                world_.RecycleRegionEvents(event);
                continue;
            }
            Answer(*event);
            // The answer may have put a follow-up right behind this event: it is met next.
            link = &event->next;
        }
    }

    void ListOf(const Region& other) {
        std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::RegionEvents));
        for (RegionEvent* event = world_.regionEventLists[other.slotIndex].get(); event;) {
            RegionEvent* next = event->next.get();
            if (!IsStale(world_, region_, *event) && WillHelp(world_, region_, other, *event)) Answer(*event);
            event = next;
        }
    }

private:
    // Minor events are answered while the budget lasts; it is charged whether units went or not.
    void Answer(RegionEvent& event) {
        const bool minor = event.amount < kMajorPriority;
        if (minor && budget_ <= 0) return;
        AiPlayer::RespondToEvent(region_, event);
        if (minor) budget_ -= 1;
    }

    World& world_;
    Region& region_;
    std::int32_t budget_;
};

}  // namespace

void AiPlayer::RespondToRegionEvents(Region& region) {
    World& world = TheWorld();
    Review review(world, region);
    review.OwnList();
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        const Region* other = world.RegionAtSlot(slot);
        if (other && Supports(region, *other)) review.ListOf(*other);
    }
}

}  // namespace vt
