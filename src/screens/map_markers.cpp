// The player's map markers in the regions' hotspot lists (screens/map_markers.h).
#include "screens/map_markers.h"

#include <mutex>

#include "ai/hotspot.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

bool IsListSlot(std::int32_t slot) { return slot >= 0 && slot < kRegionSlots; }

// The region's record at the position, switched-off records included (they sit at (0, 0), which
// no caller asks for).
Hotspot* FindLocked(World& world, std::int32_t slot, HexCoord at) {
    for (Hotspot* hotspot : world.hotspotLists[slot])
        if (hotspot->hex == at) return hotspot;
    return nullptr;
}

}  // namespace

bool AddMapMarker(World& world, std::int32_t slot, const Hex& hex, const std::uint8_t (&settings)[5]) {
    if (!IsListSlot(slot)) return false;
    const HexCoord at = HexCoordOf(world, hex);
    if (at == HexCoord()) return false;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    if (FindLocked(world, slot, at)) return false;
    Hotspot* marker = NewRecord<Hotspot>();
    if (!marker) return false;
    // Filled whole before it is linked: a worker that walks the list after the link sees it complete.
    marker->hex = at;
    marker->minute = world.simulation.minute;
    for (int k = 0; k < kHotspotSettings; ++k) marker->settings[k] = settings[k];
    marker->ownerSlot = std::uint8_t(slot);
    world.hotspotLists[slot].PushBack(marker);
    return true;
}

bool SwitchOffMapMarker(World& world, std::int32_t slot, std::uint32_t packedHex) {
    const HexCoord at = HexCoord::FromPacked(packedHex);
    if (!IsListSlot(slot) || at == HexCoord()) return false;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    Hotspot* marker = FindLocked(world, slot, at);
    if (!marker) return false;
    marker->hex = HexCoord();
    marker->ownerSlot = 0;
    return true;
}

bool ReadMapMarkerSettings(World& world, std::int32_t slot, std::uint32_t packedHex, std::uint8_t (&out)[5]) {
    const HexCoord at = HexCoord::FromPacked(packedHex);
    if (!IsListSlot(slot) || at == HexCoord()) return false;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    const Hotspot* marker = FindLocked(world, slot, at);
    if (!marker) return false;
    for (int k = 0; k < kHotspotSettings; ++k) out[k] = marker->settings[k];
    return true;
}

}  // namespace vt
