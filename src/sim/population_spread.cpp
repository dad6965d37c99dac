#include "sim/population_spread.h"

#include <algorithm>
#include <cstdint>

#include "regions/region.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// A region keeps people this few or fewer off the map.
constexpr float kLeastSpreadPopulation = 1000.0f;
// The weight jitter: 0..19 thousandths of the level, taken from the shift register.
constexpr std::uint32_t kJitterSteps = 20;
constexpr float kJitterStep = 0.001f;
constexpr std::uint32_t kRegisterBits = 32;
// From here on the value does not fit the word even after three shifts.
constexpr float kFirstUnencodablePopulation = 268435456.0f;  // 2^28

// Developed land that someone owns.
bool TakesPopulation(const World& world, const Hex& hex) {
    if (hex.ownerSlot == 0 || hex.spreadLevel == 0) return false;
    const TerrainType& terrain = world.terrainTypes[hex.TerrainIndex()];
    return (terrain.terrainFlags & TerrainType::TerrainFlag::water) == 0;
}

float SpreadWeight(std::uint32_t shiftRegister, std::int32_t index, std::uint8_t level) {
    const std::uint32_t i = std::uint32_t(index);
    const std::uint32_t jitter = ((shiftRegister >> (i % kRegisterBits)) + i) % kJitterSteps;
    return (1.0f + kJitterStep * float(jitter)) * float(level);
}

// The hex's new population word. A value the word cannot hold is stored as the largest it holds,
// never wrapped to a small one (nor, past 2^32, cut to its low 32 bits first).
std::uint16_t EncodeSpreadPopulation(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= kFirstUnencodablePopulation) return HexWord::EncodePopulation(HexWord::kLargestPopulation);
    return HexWord::EncodePopulation(std::uint32_t(TruncateToInt64(value)));
}

bool SpreadsPopulation(const Region* region) {
    return region && region->population > kLeastSpreadPopulation;
}

void SumWeights(World& world, std::int32_t count, std::uint32_t shiftRegister) {
    for (std::int32_t i = 0; i < count; ++i) {
        const Hex& hex = world.hexes[i];
        if (!TakesPopulation(world, hex)) continue;
        Region* owner = world.RegionAtSlot(hex.ownerSlot);
        if (!owner) continue;
        const float w = SpreadWeight(shiftRegister, i, hex.spreadLevel);
        owner->hexWeightSum += w * w;
    }
}

void ShareOut(World& world, std::int32_t count, std::uint32_t shiftRegister) {
    for (std::int32_t i = 0; i < count; ++i) {
        const Hex& hex = world.hexes[i];
        if (!TakesPopulation(world, hex)) continue;
        const Region* owner = world.RegionAtSlot(hex.ownerSlot);
        if (!SpreadsPopulation(owner)) continue;
        HexWord& word = world.hexPopulation[i];
        const float w = SpreadWeight(shiftRegister, i, hex.spreadLevel);
        const float held = float(word.Population());
        word.population = EncodeSpreadPopulation(w * w / owner->hexWeightSum * owner->population + held);
    }
}

// Every region that had people to spread now has them all on the map, also one without a hex to
// put them on.
void CloseRegions(World& world) {
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || region->regionType == kRegionEmpty || !SpreadsPopulation(region)) continue;
        region->population = 0.0f;
        region->mapPopulation = region->refpopulation;
    }
}

}  // namespace

void DistributePopulationToHexes() {
    World& world = TheWorld();
    const std::int32_t count = world.HexCount();
    if (count > 0 && world.hexPopulation && world.terrainTypes) {
        const std::uint32_t shiftRegister = world.simulation.lfsrState;
        SumWeights(world, count, shiftRegister);
        ShareOut(world, count, shiftRegister);
    }
    CloseRegions(world);
}

}  // namespace vt
