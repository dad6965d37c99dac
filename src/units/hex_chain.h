// The units standing on a hex: a chain through Unit::nextOnHex from World::hexUnitHeads, kept in
// unit-id order by Hex::LinkUnit and Hex::UnlinkUnit (declared with the hex in world/hex.h).
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Unit;
class World;

// The hex at (x, y), or null when the World has no map or the position lies off it.
Hex* HexAt(World& world, std::int32_t x, std::int32_t y);
// The index of one of the World's hexes in the hex arrays, or -1 for a hex that is none of them.
std::int32_t HexIndexOf(const World& world, const Hex& hex);
// The first unit of a hex's chain, or null.
Unit* FirstUnitOnHex(const World& world, const Hex& hex);
// A facility that stands: not destroyed, not excluded by flag 0x40000000, of a class.
bool IsLiveFacility(const Unit& unit);
// The first facility of the hex's chain in facility slot `slot` that is live (not destroyed, of a
// class, not excluded by flag 0x40000000), or null. Slot 6 is the hex's complex.
Unit* LiveFacilityInSlot(const World& world, const Hex& hex, std::uint8_t slot);

// The facility mark of hex `index` (World::hexFacilityMarks) set again from its chain: set when a
// live facility stands in it. The chain's link and unlink call it; so must whatever makes a
// facility in a chain live or not live (destroyed, excluded, given or losing its class).
void UpdateFacilityMark(World& world, std::int32_t index);
// Every hex's facility mark set again from its chain, as a load finishes.
void RebuildFacilityMarks(World& world);

}  // namespace vt
