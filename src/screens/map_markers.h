// The player's map markers: hotspot records of the local region, made, switched off and read by
// the screens. Markers are this machine's own (no command goes out), but the AI workers and the
// scenario events walk and change the same lists, so every look and change here is one hold of
// WorldLock::Hotspots. A record found is never freed: a switched-off marker stays in its list
// until the game ends, so a later look may still meet it (and never matches a hex again).
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
class World;

// A marker of region `slot` at `hex` with the five setting bytes, made at the current minute and
// appended to the end of the region's list, unless the region has one at that hex already (the
// look and the append in one hold). False when none was made: a marker there, no such hex, a
// slot outside the lists or no memory.
bool AddMapMarker(World& world, std::int32_t slot, const Hex& hex, const std::uint8_t (&settings)[5]);
// Region `slot`'s marker at the packed hex switched off: its hex becomes (0, 0) and its owner 0,
// so that it matches no hex any more; it stays in the list. False when none was found.
bool SwitchOffMapMarker(World& world, std::int32_t slot, std::uint32_t packedHex);
// The five setting bytes of region `slot`'s marker at the packed hex, read in one hold; false
// (and `out` untouched) without one.
bool ReadMapMarkerSettings(World& world, std::int32_t slot, std::uint32_t packedHex, std::uint8_t (&out)[5]);

}  // namespace vt
