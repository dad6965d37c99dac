// The units standing on a hex: a chain through Unit::nextOnHex from World::hexUnitHeads, kept in
// unit-id order by Hex::LinkUnit and Hex::UnlinkUnit (declared with the hex in world/hex.h).
#pragma once

#include <cstdint>

#include <atomic>
#include <cstddef>

#include "units/unit.h"
#include "units/unit_handle.h"
#include "world/containers.h"
#include "world/hex.h"  // HexAt, HexAtPacked, HexIndexOf and HexCoordOf, which the chain's callers use
#include "world/world.h"

namespace vt {

struct Hex;
struct Unit;
class World;
template <class T>
class Ref;

// Chains change under the hex-chain lock while other threads walk them without it (the pending
// passes of commands link preview units beside the simulation's walks). A link is therefore
// published with a release store, once the unit it names is complete, and read with an acquire
// load, so a walker never follows a half-written link or reaches a unit before its fields. The
// walks below are inline: the sight, target and step rules walk chains of thousands of hexes a
// minute.

// The first unit of the chain of hex `index` in a table of chain heads (World::hexUnitHeads).
inline Unit* FirstUnitAtHexIndex(const Ref<Unit>* heads, std::int64_t index) { return heads[index].LoadAcquire(); }
// The first unit of a hex's chain, or null (also for a hex that is not one of the World's). Walks
// of a chain go through these two, which read the links as the chain code publishes them, so they
// are safe beside a thread that links.
inline Unit* FirstUnitOnHex(const World& world, const Hex& hex) {
    if (!world.hexUnitHeads) return nullptr;
    const std::ptrdiff_t index = &hex - world.hexes;
    return index >= 0 && index < world.HexCount() ? FirstUnitAtHexIndex(world.hexUnitHeads, index) : nullptr;
}
// The link to the next unit on the same hex, for a walk that must tell a freed next unit from the
// end of the chain; the next unit itself, or null at the end of the chain.
inline UnitHandle NextLinkOnHex(const Unit& unit) {
    return std::atomic_ref<UnitHandle>(const_cast<UnitHandle&>(unit.nextOnHex)).load(std::memory_order_acquire);
}
inline Unit* NextUnitOnHex(const Unit& unit) { return NextLinkOnHex(unit).get(); }
// A facility that stands: not destroyed, not excluded by flag 0x40000000, of a class.
inline bool IsLiveFacility(const Unit& unit) {
    return (unit.unitFlags & (kUnitFacility | kUnitDestroyed | kUnitUnregistered)) == kUnitFacility &&
           unit.classId != 0;
}
// The first facility of the hex's chain in facility slot `slot` that is live (not destroyed, of a
// class, not excluded by flag 0x40000000), or null. Slot 6 is the hex's complex. Read from the
// hex's facility index (World::hexComplexes, World::hexFacilitySlots) without walking the chain;
// only another slot that holds a live facility walks it.
Unit* LiveFacilityInSlot(const World& world, const Hex& hex, std::uint8_t slot);

// The facility mark and facility index of hex `index` (World::hexFacilityMarks, hexComplexes,
// hexFacilitySlots) set again from its chain. The chain's link and unlink call it; so must
// whatever makes a facility in a chain live or not live or moves it to another slot (destroyed,
// excluded, registered, given or losing its class): UpdateFacilityMarkAt does it for a unit's hex.
void UpdateFacilityMark(World& world, std::int32_t index);
void UpdateFacilityMarkAt(World& world, const Unit& unit);
// Puts `unit` in facility slot `slot`, the facility index of the hex it stands on kept.
void SetFacilitySlot(World& world, Unit& unit, std::uint8_t slot);
// Every hex's facility mark set again from its chain, as a load finishes.
void RebuildFacilityMarks(World& world);

// The unit mark of hex `index` (World::hexUnitMarks) set again from whether its chain holds a
// unit. The chain's link and unlink keep the marks; a chain put together by hand calls this.
void UpdateUnitMark(World& world, std::int32_t index);

}  // namespace vt
