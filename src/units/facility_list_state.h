// The working state of a facility as the facility lists show it, from its pending order.
#pragma once

#include <cstdint>

namespace vt {

class World;
struct Unit;

// Bits of a facility's UnitOrder::orderFlags: stood down, held, and counted at its complex.
inline constexpr std::uint32_t kOrderFlagStandDown = 0x20000000;
inline constexpr std::uint32_t kOrderFlagHold = 0x40000000;
inline constexpr std::uint32_t kOrderFlagCountedAtComplex = 0x80000000u;

// 0 working, 4 working and held (active and not carried); else 3 stood down, 5 held and under
// construction at its complex, 6 under construction at its complex on an undeveloped hex, 2 the
// same on a developed one, 1 anything else (inactive or carried).
std::int32_t FacilityListState(const World& world, const Unit& unit);

}  // namespace vt
