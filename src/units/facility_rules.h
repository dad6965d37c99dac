// Rules of facilities that several routines share: who may build on a hex, which facility stands in
// a slot as a command's pass sees it, and how high a hex's complex may rise.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Unit;
class World;

// The minimal complex that carries a link off land.
inline constexpr std::uint32_t kLinkComplexClass = 21902;

// Whether the region in slot `builder` may build on a hex held by slot `ownerSlot`: its own hex or
// its puppet's (the owner's parentregion names the builder).
bool MayBuildOnHex(const World& world, std::uint8_t ownerSlot, std::uint8_t builder);

// The facility in slot `slot` (6: the complex) as the pass sees the hex: the first facility of the
// chain in that slot that is not destroyed and has a class; the confirmed pass leaves out the
// records flagged Unit::kUnitUnregistered (this machine's posted records), the pending pass counts
// them. Null when none.
Unit* FacilityInSlotForPass(const World& world, const Hex& hex, std::uint32_t slot, bool confirmed);

// The highest level the hex's complex may reach: by the hex's people on a city hex (3, 5 or 7),
// raised by the facilities standing there (7 on the owner's capital or beside a base that keeps
// reserve units, at least 5 beside another active base, else at least 3), halved on a hex held by
// another region than its claimant. `confirmed` is the pass whose copies are read.
std::int32_t ComplexLevelCap(const Hex& hex, bool confirmed);

// Whether marching troops (the first movement class) cannot enter the hex's terrain: a complex
// there carries the hex's links, so what it loses the links lose. Without a terrain table: no.
bool ClosedToMarching(const World& world, const Hex& hex);
// A complex of `strength` on a hex closed to marching bounds the hex's link condition: it falls to
// at most strength x 240 (in whole sixteenths); the weather nibble stays.
void BoundLinkConditionByComplex(const World& world, Hex& hex, float strength);

}  // namespace vt
