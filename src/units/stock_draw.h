// What units take from their region's product stocks: the all-or-nothing draw (the owner's stock
// first, then, where the caller allows it, the stock of the region that owns the hex), the fuel and
// supply a unit lacks, the supply base on a hex, and the walk over a hex and its six neighbours
// that the sharing of stores makes. The main units' resupply, the facilities' supply and the
// reserve's replenishment all draw and measure through these, so every unit is filled alike.
#pragma once

#include <cstdint>

#include "units/hex_chain.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt {

struct Region;
struct UnitClass;

// The products units draw: petroleum feeds fuel, the supply stock feeds supplies, stores and
// reinforcement.
inline constexpr int kFuelProduct = 3;
inline constexpr int kSupplyProduct = 10;

// Unit::unitFlags2: a supply request is posted; cleared when the unit is full again.
inline constexpr std::uint32_t kUnitSupplyRequestPosted = 0x8;
// UnitOrder::orderWord: a computer-led unit's supply request, dropped once it lacks nothing.
inline constexpr std::uint32_t kOrderWordComputerRequest = 0x80000000u;
// Needs at most this large count as met.
inline constexpr float kSupplyMet = 0.001f;

// Draws `amount` of `product` for a unit of `owner`, all or nothing. The owner counts the request
// (industryUseToday) whatever happens. When the owner's stock cannot cover it and `hostHex` is
// given, the region that owns that hex pays instead (when it is another region) and counts both
// the request and the delivery (usedToday). The owner counts what was delivered. Returns the amount
// drawn: `amount` or 0.
float DrawFromStock(World& world, Region& owner, const Hex* hostHex, int product, float amount);

// The fuel a unit lacks: its class's fuel per strength point times its strength, less its fuel;
// never below 0.
float FuelLack(const Unit& unit, const UnitClass& unitClass);
// The supplies a unit lacks below its supply limit (SupplyLimit: an overloaded hold lowers it);
// never below 0.
float SupplyLack(const Unit& unit, const UnitClass& unitClass);

// Whether the hex's chain holds a supply base for units of `movementType`: a live, active
// facility, not carried, whose class is a base not barred from serving (facilityRole 0) and hosts
// that movement type. Movement type 3 never has one.
bool HasSupplyBase(const World& world, const Hex& hex, std::uint8_t movementType);

// Writes the replenished flag (kUnitFullySupplied); a unit full again may post a new supply
// request later.
inline void SetReplenished(Unit& unit, bool full) {
    if (full) {
        unit.unitFlags |= kUnitFullySupplied;
        unit.unitFlags2 &= ~kUnitSupplyRequestPosted;
    } else {
        unit.unitFlags &= ~kUnitFullySupplied;
    }
}

// Visits the units of the six neighbours of the unit's hex, in direction order, then of its own
// hex, each in chain order. Neighbours off the map are skipped (a wrapping map brings the column
// round), and so is every neighbour of a unit at (0, 0).
template <class Visit>
void ForEachUnitAround(World& world, const Unit& unit, Visit visit) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord at(std::uint16_t(unit.x), std::uint16_t(unit.y));
    for (int d = 0; d <= kHexDirectionCount; ++d) {
        const HexCoord h = d < kHexDirectionCount ? HexNeighbour(map, at, d) : at;
        if (h.Packed() == 0) continue;
        const Hex* hex = HexAt(world, h.x, h.y);
        if (!hex) continue;
        for (Unit* v = FirstUnitOnHex(world, *hex); v; v = NextUnitOnHex(*v)) visit(*hex, *v);
    }
}

}  // namespace vt
