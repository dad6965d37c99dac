/*
 * Sets a hex's owner and tells land from open water, the open-water test running the land test on
 * the hex first and then on its neighbours.
 */
#include "world/hex_terrain.h"

#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

void World::SetHexOwner(Hex& hex, std::uint8_t slot) { hex.ownerSlot = slot; }

bool IsLandHex(const World& world, const Hex& hex) {
    // The flag is tested before the table, so a hex with it set counts as land even while
    // terrainTypes is null.
    if (hex.hexFlags & Hex::kUrban) return true;
    if (!world.terrainTypes) return false;
    return world.terrainTypes[hex.TerrainIndex()].classValues[0] != 0;
}

bool IsOpenWaterHex(const World& world, std::int32_t index) {
    if (index < 0 || index >= world.HexCount()) return false;
    if (IsLandHex(world, world.hexes[index])) return false;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const std::int32_t x = index % map.width;
    const std::int32_t y = index / map.width;
    std::int32_t around[kHexDirectionCount];
    HexNeighbourIndices(map).Of(x, y, index, around);
    for (const std::int32_t n : around) {
        if (n != 0 && IsLandHex(world, world.hexes[n])) return false;
    }
    return true;
}

}  // namespace vt
