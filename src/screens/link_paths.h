// Road and rail links laid along a line of hexes, written straight into the hex records (the map
// editor and scenario events; a running game's player lays links by commands instead).
#pragma once

#include <cstdint>

namespace vt {

// Walks the hexes from `fromHex` toward `toHex` (both packed; nothing for (0, 0) or equal ends)
// and links each consecutive pair with class `linkClass` for `ownerSlot`, finished with
// `completeNow`; with `ownerFilter` not 0 only the steps whose two hexes that slot owns.
void SetLinksAlongLine(std::uint32_t linkClass, std::uint8_t ownerSlot, std::uint32_t fromHex, std::uint32_t toHex,
                       std::uint32_t completeNow, std::uint8_t ownerFilter);

}  // namespace vt
