// The units standing on a hex: a chain through Unit::nextOnHex from World::hexUnitHeads, kept in
// unit-id order by Hex::LinkUnit and Hex::UnlinkUnit (declared with the hex in world/hex.h).
#pragma once

#include <cstdint>

#include "units/unit_handle.h"
#include "world/containers.h"
#include "world/hex.h"  // HexAt, HexAtPacked, HexIndexOf and HexCoordOf, which the chain's callers use

namespace vt {

struct Hex;
struct Unit;
class World;
template <class T>
class Ref;

// The first unit of a hex's chain, or null. Walks of a chain go through these two, which read
// the links as the chain code publishes them, so they are safe beside a thread that links.
Unit* FirstUnitOnHex(const World& world, const Hex& hex);
// The next unit on the same hex, or null at the end of the chain; the link itself, for a walk
// that must tell a freed next unit from the end of the chain.
Unit* NextUnitOnHex(const Unit& unit);
UnitHandle NextLinkOnHex(const Unit& unit);
// The first unit of the chain of hex `index` in a table of chain heads (World::hexUnitHeads).
Unit* FirstUnitAtHexIndex(const Ref<Unit>* heads, std::int64_t index);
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
