// The build and replace planner's last step: tense theatre areas become the region's AI hotspots,
// every armed hotspot draws units with region events (again when its garrison thins out), and the
// war and naval targets the strategy planners chose become one burst of events each.
//
// The hotspot lists are shared with the simulation's scenario actions, its saves and the screens:
// every look at a list and every change of a record happens under the hotspot-list lock, which is
// a leaf, so it is never held across an event, a garrison count or a command. A record found under
// the lock stays valid after it: a switched-off hotspot stays in its list until the game ends.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/build_planner.h"
#include "ai/hotspot.h"
#include "regions/region.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kTenseSum = 4;                   // lowT + lowA from which an area is tense
constexpr std::uint32_t kRecheckMinutes = 20000;
constexpr std::int32_t kHeldGarrison = 5;      // units that keep an armed hotspot answered
constexpr std::int32_t kUnitsPerForceLevel = 7;
constexpr std::int32_t kUnitsPerSupportLevel = 4;
constexpr std::int32_t kTargetPriority = 10000;
constexpr std::uint16_t kSupportEventKind = 4;
constexpr std::uint16_t kAssaultEventKind = 8;
constexpr std::uint16_t kNavalStrikeEventKind = 7;
constexpr std::uint16_t kTransportEventKind = 6;
constexpr std::uint16_t kCargoAnswers = 0x1;    // transports with cargo answer the event

// The event kind by the sum of the two field-1 values, as the complexes' garrison step has it.
constexpr std::uint8_t kEventKindBySum[7] = {0, 0, 1, 1, 1, 8, 8};

// The region of a target slot when it can still be a target: present, neither empty nor defunct.
Region* TargetRegion(World& world, std::uint8_t slot) {
    Region* target = world.RegionAtSlot(slot);
    return target && target->regionType != kRegionEmpty && target->regionType != kRegionDefunct ? target : nullptr;
}

// The hex a region figure names when it is on the map and owned by `owner`; null otherwise (a
// hex off the map, from data, events or a game image, gives no events).
const Hex* OwnedHexAt(World& world, std::uint32_t packed, std::uint8_t owner) {
    if (packed == 0) return nullptr;
    const Hex* hex = HexAtPacked(world, packed);
    return hex && hex->ownerSlot == owner ? hex : nullptr;
}

std::uint32_t PackedAt(World& world, const Hex& hex) { return HexCoordOf(world, hex).Packed(); }

// The figures below are the simulation's, read without a lock as the AI reads every world figure:
// a value a day old only aims an event, which the response checks again.

// The area's hex on the map; null for an area without one.
const Hex* AreaHex(World& world, const TheatreArea& area) {
    const HexCoord at = area.largestCityHex;
    return at == HexCoord() ? nullptr : HexAtPacked(world, at.Packed());
}

// The war target's alternate capital, while the target holds it.
const Hex* WarTargetHex(World& world, std::uint8_t t) {
    const Region* target = TargetRegion(world, t);
    return target ? OwnedHexAt(world, target->largestCityHex, t) : nullptr;
}

// The naval target's alternate hex, or its confirmed capital without one, while the target holds it.
const Hex* NavalTargetHex(World& world, std::uint8_t t) {
    const Region* target = TargetRegion(world, t);
    if (!target) return nullptr;
    const std::uint32_t c = target->sampleCityHex;
    return OwnedHexAt(world, c != 0 ? c : target->confirmedState.PackedCapital(), t);
}

std::int32_t ActiveLandUnits(const Region& region) { return region.activeUnitCounts[0]; }

// What a hotspot's events need, read under the lock.
struct HotspotView {
    Hotspot* record;
    std::uint32_t hex;
    std::uint8_t settings[kHotspotSettings];
    std::uint8_t flags;
    std::uint32_t minute;
};

std::vector<HotspotView>& HotspotViews() {
    thread_local std::vector<HotspotView> views;
    return views;
}

// ---- AI hotspots ----

// Settings of a tense area's hotspot from the region's theatre and area fields.
void SetTenseSettings(Hotspot& h, int v, int highT, int highA) {
    const int m = highA == 2 ? highT : highA;
    h.settings[0] = std::uint8_t(v - 3);
    h.settings[1] = std::uint8_t((v - 3) / 2);
    h.settings[2] = std::uint8_t(std::max(m - 1, 0));
    h.settings[3] = kEventKindBySum[highA + highT];
    h.settings[4] = std::uint8_t((v - 2) / 2);
}

// One area: a tense one gets (or updates) its hotspot, a calm one switches the AI's off. Returns
// true when a hotspot was made.
bool KeepAreaHotspot(World& world, Region& region, int theatre, int areaIndex) {
    const TheatreArea& area = world.theatreAreas[areaIndex];
    const Hex* hex = AreaHex(world, area);
    if (!hex) return false;
    const std::uint8_t slot = region.slotIndex;
    const int lowT = world.theatres[theatre].RegionState(slot, 0);
    const int highT = world.theatres[theatre].RegionState(slot, 1);
    const int lowA = area.RegionState(slot, 0);
    const int highA = area.RegionState(slot, 1);
    const int v = lowT + lowA;

    const PlannerHoldTimer timer(WorldLock::Hotspots);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    Hotspot* h = hex->FindHotspot(slot);
    if (v < kTenseSum) {
        if (h && h->ownerSlot != 0 && (h->flags & Hotspot::madeByAiFlag)) {
            h->ownerSlot = 0;
            h->hex = HexCoord();
        }
        return false;
    }
    if (!h) {
        h = NewRecord<Hotspot>();
        if (!h) return false;  // no memory: the next day tries again
        // The position found, so that the next day's look finds this record again.
        h->hex = HexCoordOf(world, *hex);
        h->minute = world.simulation.minute;
        h->ownerSlot = slot;
        h->flags = Hotspot::madeByAiFlag;
        SetTenseSettings(*h, v, highT, highA);
        world.hotspotLists[slot].PushBack(h);
        return true;
    }
    // A player's hotspot keeps its owner and flags but takes the AI's settings.
    SetTenseSettings(*h, v, highT, highA);
    return false;
}

// The region's live hotspots as they stand now, head to tail.
void ReadHotspots(World& world, std::uint8_t slot, std::vector<HotspotView>& out) {
    out.clear();
    const PlannerHoldTimer timer(WorldLock::Hotspots);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    for (Hotspot* h : world.hotspotLists[slot]) {
        if (h->ownerSlot == 0 || h->hex == HexCoord()) continue;
        HotspotView view{h, h->hex.Packed(), {}, h->flags, h->minute};
        std::copy(std::begin(h->settings), std::end(h->settings), view.settings);
        out.push_back(view);
    }
}

// Changes a hotspot's flags and minute under the lock, unless it was switched off meanwhile.
void MarkHotspot(World& world, Hotspot& h, std::uint8_t set, std::uint8_t clear, std::uint32_t minute) {
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    if (h.ownerSlot == 0) return;
    h.flags = std::uint8_t((h.flags | set) & ~clear);
    h.minute = minute;
}

// The events of one hotspot: its first burst, or the look after 20,000 minutes. Returns true when
// it was re-armed.
bool ServeHotspot(World& world, Region& region, const HotspotView& view) {
    Hex* hex = HexAtPacked(world, view.hex);
    if (!hex) return false;
    const std::uint32_t now = world.simulation.minute;
    if (!(view.flags & Hotspot::armedFlag)) {
        const std::int32_t priority = std::min(3000 * std::int32_t(view.settings[4]) + 5000, kTargetPriority);
        const std::int32_t levels = (view.flags & Hotspot::reducedDemandFlag) ? 1 : view.settings[0] + 1;
        const std::uint16_t flags = (view.flags & Hotspot::madeByAiFlag) ? 0x4 : 0;
        AiPlayer::AddPlannerEvent(region, view.settings[3], priority, view.hex, kUnitsPerForceLevel * levels, 0, flags);
        if (view.settings[1] != 0)
            AiPlayer::AddPlannerEvent(region, kSupportEventKind, priority, view.hex,
                                      kUnitsPerSupportLevel * view.settings[1], 0, 0);
        MarkHotspot(world, *view.record, Hotspot::armedFlag, 0, now);
        return false;
    }
    if (!(view.minute + kRecheckMinutes < now)) return false;
    MarkHotspot(world, *view.record, 0, 0, now);
    if (AiPlayer::CountGarrison(region, *hex) >= kHeldGarrison) return false;
    MarkHotspot(world, *view.record, Hotspot::reducedDemandFlag, Hotspot::armedFlag, now);
    return true;
}

// ---- Targets ----

// The war target: events at its alternate capital and the hexes around it, then the target goes.
void PostWarTargetEvents(World& world, Region& region, AiActivityCounts& tally) {
    const std::uint8_t t = region.WarTarget();
    if (t == 0) return;
    if (const Hex* centre = WarTargetHex(world, t)) {
        const HexMapShape map = HexMapShape::Of(world.mapHeader);
        const HexCoord c = HexCoordOf(world, *centre);
        const std::int32_t wanted =
            (region.AiFlags() & kAiDeclaredWar) ? 7 : ActiveLandUnits(region) + 35;
        for (int k = kHexDirectionCount; k >= 0; --k) {
            const HexCoord at = k == kHexDirectionCount ? c : HexNeighbour(map, c, k);
            if (at == HexCoord()) continue;  // off the map
            AiPlayer::AddPlannerEvent(region, kAssaultEventKind, kTargetPriority, at.Packed(), wanted, 0, 0);
            ++tally.targetEvents;
        }
        AiPlayer::AddPlannerEvent(region, kSupportEventKind, kTargetPriority, c.Packed(), 28, 0, 0);
        ++tally.targetEvents;
    }
    region.SetWarTarget(0);
    region.ClearAiFlags(kAiDeclaredWar);
}

// The naval target, while the naval step is open: a strike, a landing and support at its key hex.
void PostNavalTargetEvents(World& world, Region& region, AiActivityCounts& tally) {
    if (!(region.AiFlags() & kAiPostureResting)) return;
    const std::uint8_t t2 = region.NavalTarget();
    if (t2 == 0) return;
    if (const Hex* hex = NavalTargetHex(world, t2)) {
        const std::uint32_t at = PackedAt(world, *hex);
        AiPlayer::AddPlannerEvent(region, kNavalStrikeEventKind, kTargetPriority, at, 35, 0, 0);
        AiPlayer::AddPlannerEvent(region, kTransportEventKind, kTargetPriority, at, 7, 0, kCargoAnswers);
        AiPlayer::AddPlannerEvent(region, kSupportEventKind, kTargetPriority, at, 28, 0, 0);
        tally.targetEvents += 3;
    }
    region.SetNavalTarget(0);
    region.ClearAiFlags(kAiPostureResting);
}

}  // namespace

void AiPlayer::PlanHotspotsAndTargets(Region& region) {
    World& world = TheWorld();
    AiActivityCounts& tally = world.aiActivity[region.slotIndex];
    for (int t = 0; t < kTheatreCount; ++t)
        for (int a = 0; a < kAreasPerTheatre; ++a)
            if (KeepAreaHotspot(world, region, t, t * kAreasPerTheatre + a)) ++tally.hotspots;

    std::vector<HotspotView>& views = HotspotViews();
    ReadHotspots(world, region.slotIndex, views);
    for (const HotspotView& view : views)
        if (ServeHotspot(world, region, view)) ++tally.hotspots;

    PostWarTargetEvents(world, region, tally);
    PostNavalTargetEvents(world, region, tally);
}

}  // namespace vt
