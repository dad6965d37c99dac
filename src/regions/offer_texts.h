// The readable side of diplomacy offers and the small lookups of the offer screen: the region
// ranking text, stepping through the live regions, the n-th unit on a hex and a design's icon.
// Window thread; they change nothing in the world.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt {

struct Hex;
struct Hotspot;
struct OfferHalf;
struct Unit;
struct UnitClass;

// The live region met first when stepping from `start` by `step` (0 steps back by one), wrapping
// within slots 1..regionCount and passing over `skip`; `start` when no slot qualifies.
std::int32_t NextLiveRegion(std::int32_t start, std::int32_t step, std::int32_t skip);

// The n-th (from 0) unit that stands on the hex and counts there (not a missile, facility,
// destroyed or covert unit, and of a class), when it is under construction; null otherwise.
Unit* FindNthUnitAtHex(const Hex* hex, std::int32_t n);

// The first hotspot of region `slot` at the packed position; null when none.
Hotspot* FindHotspotByPosition(std::int32_t slot, std::uint32_t position);

// Where a design's icon is: sheet 1..4 of the interface's icon sheets and the index on it.
struct UnitClassIcon {
    std::int32_t sheet;
    std::int32_t index;
};
UnitClassIcon UnitClassIconOf(std::uint16_t pictureNumber);

}  // namespace vt
