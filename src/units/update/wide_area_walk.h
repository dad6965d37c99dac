// The walk of a wide-area search: over the active units of every other region that is hostile to
// the searching side or has intruded on it, as far as the searcher reaches in each category. The
// walk makes the cheap decisions (whole regions first, then per queue entry the integer box, the
// sight through the entry's copy of the spotted-by set and the hex distance) and hands every entry
// that passes to the caller, who applies its own candidate tests and valuation: the unit's search
// of its minute update, and the searches of facilities and carried missiles.
//
// Everything it reads is the shared state of the simulation thread; it writes nothing and
// allocates nothing. The entry handed to the visitor is valid only until the visitor queues a unit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/unit_cells.h"
#include "units/unit_queue.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/map_header.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

struct WideAreaScan {
    const Region* owner = nullptr;   // the searching side
    HexCoord origin;                 // where distances are measured from
    std::uint32_t referenceHex = 0;  // packed: where the searcher counts as standing for hostility
    std::int32_t reach[4] = {};      // in hexes, by target category; 0 is not searched
    std::int32_t shortestReach = 2;  // a category reaching less is not searched
};

struct WideAreaCandidate {
    Unit* unit = nullptr;
    UnitQueueEntry* entry = nullptr;
    std::uint8_t slot = 0;        // the unit's region
    std::int32_t category = 0;    // the queue it was found in
    bool regionHostile = false;   // the whole region is hostile: no per-unit test is needed
    std::int32_t distance = 0;    // hex distance from the origin to the entry's hex
    HexCoord at;                  // the entry's hex, its column on the map
    Hex* hex = nullptr;           // that hex
};

// Walks the candidates of the scan in a fixed order (region slots upward, categories 0 to 3, queue
// entries in block order) and calls visit(const WideAreaCandidate&) for each entry that lies within
// the category's reach and that the owner sees (under fog of war: through the entry's spotted-by
// copy, or because the region shares its sight with the owner). Ties between candidates are
// therefore decided by that order. The entries come from the map cells around the origin
// (units/unit_cells.h), read in that same order; a search begun inside another's visit walks the
// queues whole.
template <class Visit>
void WalkWideArea(World& world, const WideAreaScan& scan, Visit&& visit) {
    const Region& owner = *scan.owner;
    const MapHeader& map = world.mapHeader;
    const HexMapShape shape = HexMapShape::Of(map);
    if (!world.hexes || map.width <= 0) return;
    const bool wraps = map.WrapsEastWest();
    const std::int32_t halfWidth = map.width / 2;
    const bool fog = (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) != 0;
    // The regions whose every unit is hostile (not the owner, not an ally at peace, at war with the
    // owner or with its friends at the reference hex), and those that intruded today or yesterday.
    const SlotSet hostileRegions = owner.SlotsHostileAt(scan.referenceHex);
    SlotSet looked = hostileRegions;
    for (int w = 0; w < 8; ++w)
        looked.words[w] |= owner.unitEntrySetToday.words[w] | owner.unitEntrySetYesterday.words[w];
    const std::int32_t ox = scan.origin.x;
    const std::int32_t oy = scan.origin.y;
    const std::int32_t regions = std::min(world.simulation.regionCount, kRegionSlots - 1);
    UnitQueueEntry* const(*activeQueues)[kUnitQueuesPerSlot] = world.UnitQueueTable(UnitQueueSet::kActive);

    WideAreaCandidate c;
    bool seen = false;
    // The region's part of the tests; false when none of its units is looked at.
    const auto enterRegion = [&](std::int32_t r) {
        if (!looked.Has(r)) return false;
        const Region* region = world.RegionAtSlot(r);
        if (!region || region->regionType == kRegionEmpty) return false;
        const std::uint8_t slot = std::uint8_t(r);
        seen = !fog || owner.SharedSightings().Has(slot);
        c.slot = slot;
        c.regionHostile = hostileRegions.Has(slot);
        return true;
    };
    // The entry's part, for entry i of queue k of the region entered; false past the block's end.
    // The block is read again for every entry: a visitor that queues a unit may make the block
    // move when it doubles.
    const auto offerEntry = [&](std::int32_t r, int k, std::uint32_t i) {
        UnitQueueEntry* block = activeQueues[r][k];
        if (!block || i >= std::min(QueueBlockCount(block), QueueBlockCapacity(block))) return false;
        const std::int32_t reach = scan.reach[k];
        UnitQueueEntry& entry = block[i];
        const std::int32_t tx = entry.hexX;
        const std::int32_t ty = entry.hexY;
        // Most entries lie outside the reach: the row test comes first.
        if (std::abs(ty - oy) > reach) return true;
        if (entry.unit.IsNone() || (tx == 0 && ty == 0)) return true;
        std::int32_t dx = tx - ox;
        if (wraps) {
            if (dx > halfWidth) dx -= map.width;
            else if (dx < -halfWidth) dx += map.width;
        }
        if (std::abs(dx) > reach) return true;
        if (!seen && !owner.SeesThroughSpottedSet(entry.spottedBy)) return true;
        const std::int32_t column = wraps ? WrapHexColumn(tx, map.width) : tx;
        if (!shape.Contains(column, ty)) return true;  // an entry off the map names no hex
        const HexCoord at{std::uint16_t(column), std::uint16_t(ty)};
        const std::int32_t d = HexDistance(shape, scan.origin, at);
        if (d > reach) return true;
        Unit* unit = entry.unit.get();
        if (!unit) return true;
        c.unit = unit;
        c.entry = &entry;
        c.category = k;
        c.distance = d;
        c.at = at;
        c.hex = &world.hexes[shape.IndexOf(at)];
        visit(c);
        return true;
    };
    const auto searched = [&](int k) { return scan.reach[k] != 0 && scan.reach[k] >= scan.shortestReach; };

    std::int32_t farthest = 0;
    for (int k = 0; k < 4; ++k)
        if (searched(k)) farthest = std::max(farthest, scan.reach[k]);
    UnitCells* cells = ReadyUnitCells(world);
    if (cells && !cells->scratchInUse) {
        cells->scratchInUse = true;
        std::vector<std::uint32_t>& keys = cells->scratch;
        cells->Collect(ox - farthest, ox + farthest, oy - farthest, oy + farthest, wraps, keys);
        std::int32_t entered = -1;
        bool looks = false;
        for (const std::uint32_t key : keys) {
            const std::int32_t r = UnitCells::SlotOfKey(key);
            const int k = UnitCells::QueueOfKey(key);
            if (r < 1 || r > regions || !searched(k)) continue;
            if (r != entered) {
                entered = r;
                looks = enterRegion(r);
            }
            if (looks) offerEntry(r, k, UnitCells::IndexOfKey(key));
        }
        cells->scratchInUse = false;
        return;
    }
    for (std::int32_t r = 1; r <= regions; ++r) {
        if (!enterRegion(r)) continue;
        for (int k = 0; k < 4; ++k) {
            if (!searched(k)) continue;
            for (std::uint32_t i = 1; offerEntry(r, k, i); ++i) {
            }
        }
    }
}

}  // namespace vt
