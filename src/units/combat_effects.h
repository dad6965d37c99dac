// What the local player sees and hears of a fight, shared by the engagement and the resolution.
// Display only: nothing here may steer the simulation.
#pragma once

#include <cstdint>

namespace vt {

class World;

// Whether the local player sees the packed hex: always without fog of war or a visibility map;
// otherwise by the visibility map, where a hex of a region that shares its sight with the local
// region shows at least the sight of its visibility class.
bool LocalPlayerSeesHex(const World& world, std::uint32_t packedHex);
// Remembers the hex of a fight that involves the local region (Simulation::lastCombatHex).
void NoteCombatHex(World& world, std::uint8_t firstSlot, std::uint8_t secondSlot, std::uint32_t packedHex);

}  // namespace vt
