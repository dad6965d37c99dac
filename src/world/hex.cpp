// Finding a hex of the World's map: by position, by a packed position field, and back.
#include "world/hex.h"

#include <cstddef>
#include <mutex>
#include <utility>

#include "world/containers.h"
#include "world/hex_name_pool.h"
#include "world/map_header.h"
#include "world/world.h"

namespace vt {

const Hex* HexAt(const World& world, std::int32_t x, std::int32_t y) {
    const MapHeader& map = world.mapHeader;
    if (!world.hexes || x < 0 || y < 0 || x >= map.width || y >= map.height) return nullptr;
    // Rows lie one after another; widening y to 64 bits first keeps the product from overflowing
    // 32 bits.
    return &world.hexes[std::int64_t(y) * map.width + x];
}

Hex* HexAt(World& world, std::int32_t x, std::int32_t y) {
    return const_cast<Hex*>(HexAt(std::as_const(world), x, y));
}

const Hex* HexAtPacked(const World& world, std::uint32_t packed) {
    // The low half is a signed column: 0xFFFF becomes -1, which wraps to 99 on a wrapping map 100
    // wide and is refused by HexAt on a map that does not wrap.
    std::int32_t x = std::int16_t(packed & 0xFFFF);
    const std::int32_t y = std::int16_t(packed >> 16);
    if (world.mapHeader.WrapsEastWest() && world.mapHeader.width > 0) x = WrapHexColumn(x, world.mapHeader.width);
    return HexAt(world, x, y);
}

Hex* HexAtPacked(World& world, std::uint32_t packed) {
    return const_cast<Hex*>(HexAtPacked(std::as_const(world), packed));
}

std::int32_t HexIndexOf(const World& world, const Hex& hex) {
    if (!world.hexes) return -1;
    const std::ptrdiff_t index = &hex - world.hexes;
    return index >= 0 && index < world.HexCount() ? std::int32_t(index) : -1;
}

HexCoord HexCoordOf(const World& world, const Hex& hex) {
    const std::int32_t index = HexIndexOf(world, hex);
    const std::int32_t width = world.mapHeader.width;
    if (index < 0 || width <= 0) return HexCoord();
    // Undoes HexAt's row order: index 205 on a map 100 wide is column 5, row 2.
    return HexCoord(std::uint16_t(index % width), std::uint16_t(index / width));
}

std::mutex& HexNamePoolLock() {
    // Built on the first call, which C++ makes thread-safe, so callers share one mutex whatever
    // the start-up order.
    static std::mutex lock;
    return lock;
}

}  // namespace vt
