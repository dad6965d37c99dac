// Test fixtures: a zero-filled region record placed in a World at a slot, found there by slot and
// by index (the tests use index = slot). The test sets its type and figures.
#pragma once

#include <cstdint>

#include "regions/region.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

inline Region* PlaceRegion(World& world, int slot) {
    Region* region = NewRecord<Region>();
    region->slotIndex = std::uint8_t(slot);
    world.regionsByIndex[slot] = region;
    world.regionsBySlot[slot] = region;
    return region;
}

}  // namespace vt
