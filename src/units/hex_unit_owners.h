// The owner marks of the hexes' unit chains: for each hex, the owner slot that every unit of its
// chain shares. A search that asks whether a hex holds a unit hostile to one region (the
// engagement's search of the hexes around a unit, the contact check of the hex ahead) passes over
// a stack of one owner that can never be hostile to it at once, instead of reading a thousand
// units that all give the same answer. The answer is the walk's own: the mark only lets the walk
// be skipped where it could find nothing.
//
// The marks are World::hexUnitOwners, one 16-bit word per hex: 0 for an empty chain,
// kSoleUnitOwner | slot, or kMixedUnitOwners.
#pragma once

#include <cstdint>

namespace vt {

class World;
struct Hex;
struct Region;
struct Unit;

inline constexpr std::uint16_t kSoleUnitOwner = 0x100;
inline constexpr std::uint16_t kMixedUnitOwners = 0x200;

// The mark of hex `index` set again from its chain. The chain's unlink calls it (the link gathers
// the mark in the walk that finds the unit's place); so must whatever gives a unit in a chain
// another owner.
void UpdateUnitOwnerMark(World& world, std::int32_t index);
// The same for the hex the unit stands on, after its owner changed.
void UpdateUnitOwnerMarkAt(World& world, const Unit& unit);
// The owner slot every unit in the hex's chain shares, or -1 (an empty chain, units of different
// owners, a World without marks). Read without the chain lock, like the chain itself.
std::int32_t SoleUnitOwnerOnHex(const World& world, const Hex& hex);
// The same read from World::hexUnitOwners (null: -1) at hex index `index`, for walks that hold
// the index already.
inline std::int32_t SoleUnitOwnerAtIndex(const std::uint16_t* marks, std::int64_t index) {
    if (!marks) return -1;
    const std::uint16_t mark = __atomic_load_n(&marks[index], __ATOMIC_ACQUIRE);
    return (mark & kSoleUnitOwner) ? std::int32_t(mark & 0xFF) : -1;
}

// Whether no unit of slot `slot` can count as hostile to `region` anywhere, by
// Region::IsUnitHostileAt or by a war with the slot: the slot is the region's own, slot 0 or an
// ally's (or the region is slot 0's), and the region is not at war with it (units/hex_rules.cpp).
bool IsNeverHostileSlot(const Region& region, std::uint8_t slot);

}  // namespace vt
