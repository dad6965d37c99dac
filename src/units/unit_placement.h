// Where the units of a freshly loaded world stand: positions checked against the map, the units of
// a new game that stand nowhere sent to a base (or the capital), and land units left on water put
// aboard a transport. World::FinishLoad runs these (world/finish_load_units.cpp) with its services.
#pragma once

#include <cstdint>

namespace vt {

class LoadFinishServices;
struct Hex;
struct Region;
struct Unit;
struct UnitClass;
class World;

// Brings a placed unit's column onto the map (x modulo the width, as the facility file is written)
// and tells whether the unit may stand there: false when the World has a map and the unit's row
// lies off it. Units at (0, 0) and worlds without a map always pass.
bool FitUnitToMap(const World& world, Unit& unit);

// The movement type a base hosts: 2 with the naval-base flag, 1 with the air-base flag, else 0.
std::uint8_t HostedMovementType(const UnitClass& base);
// A base where units of the class's movement type are kept in reserve: a base class (not of a
// special role) with room for units that hosts that movement type.
bool KeepsReserveOf(const UnitClass& base, std::uint8_t movementType);
// Whether the hex's chain holds a live, active military base that keeps units of the movement
// type; with `hosting`, one that also hosts units (units/move_order.cpp).
bool HoldsBaseFor(const World& world, const Hex& hex, std::uint8_t movementType, bool hosting);
// The first such base of the chain, or null.
Unit* MilitaryBaseFor(const World& world, const Hex& hex, std::uint8_t movementType, bool hosting);

// The region's live, active base hosting movement kind `kind` (0 land, 1 air, 2 sea) with the
// fewest of its complete units in reserve or carried there; with `allowOthers`, when none holds
// 10,000 or fewer, also any other base of the kind, its active units counted with 10,000 added.
// The first found wins a tie; null when the region has none.
Unit* FindLeastLoadedFacility(World& world, std::uint8_t regionSlot, std::int32_t kind, bool allowOthers);

// What becomes of a unit that finds neither a base nor a capital.
enum class WithoutBase : std::uint8_t {
    kWait,     // it still stands nowhere: a later pass tries again
    kDestroy,  // it is marked destroyed and logged
};
// The unit types a base hosts for a movement class (0 land, 1 air, 2 sea, 3 missiles: the branch
// of UnitClass::Branch): 0x7F, 0x7E80, 0x1F8000, 0x100; 0 for any other value.
std::uint32_t HostMaskOfMovementClass(std::int32_t movementClass);
// A base class that hosts the movement class: a base (not of a special role) with room for units
// whose hosted types meet the class's mask.
bool HostsMovementClass(const UnitClass& c, std::int32_t movementClass);
// A facility that hosts the movement class: live, active (pending copy), not carried, shared by
// every machine, of a class that hosts it.
bool IsHostingFacilityFor(const World& world, const Unit& facility, std::int32_t movementClass);
// The room of every hosting facility of the movement class on the hex, whoever holds it (under the
// hex-chain lock).
std::int32_t HostingCapacityOnHex(World& world, const Hex& hex, std::int32_t movementClass);

// The region's live, active base (not a complex, industry or city) hosting movement class
// `movementClass` with the most free room: the room of every hosting facility of the class on its
// hex, less the units of the class the hex's complex already hosts and the region's units under
// construction there; a negative room is divided by the base's own room. The first found wins a
// tie; null when none. The builds that want a site for a new unit use it.
Unit* FindFacilityWithMostCapacity(World& world, std::uint8_t regionSlot, std::int32_t movementClass);

// A new game's unit (not a missile or facility) that stands nowhere goes to its region's least
// loaded base for its movement type, in reserve where the base keeps such units; a land unit
// without a base goes to the capital. Failing both it waits or is destroyed as `withoutBase` says.
// Returns false when it was not placed.
bool PlaceUnitWithoutHex(World& world, LoadFinishServices& services, Unit& unit, Region& owner,
                         WithoutBase withoutBase);

// Puts every active land unit that stands on water without a complex aboard a new transport of its
// region (a new game's last step).
void EmbarkLandUnitsAtSea(World& world, LoadFinishServices& services);

// The weight a transport may still take: its lift per strength point times its strength, less the
// units it carries with their stores (nothing counted aboard a transport that is itself carried).
// Negative when the hold is overloaded.
float FreeCargoWeight(const Unit& transport, const UnitClass& transportClass);
// The missile places a transport's cargo takes (none counted aboard a transport that is itself
// carried).
float MissilePlacesUsed(const Unit& transport);
// The supplies a unit may hold: its class's store per strength point times its strength; a unit
// that stands free, carries units and holds no reserve stock gives up what its hold is overloaded
// by (never below 0).
float SupplyLimit(const Unit& unit, const UnitClass& unitClass);
// The readiness the screens and the map's unit markers show, 0..1: a facility's repair (1.1 less
// its damage), another unit's rating factors x its repair x 1.5; lowered by supplies below a fifth
// of its supply limit and fuel below a fifth of its tanks (without a class only the factors count).
float ShownReadiness(const Unit& unit, const UnitClass* unitClass);

// Shares a transport's supplies and reserve between its own store (up to its supply limit, lowered
// by an overloaded hold) and its reserve (up to the cargo room left); what does not fit goes to its
// region's supply stock, and the transport is no longer fully supplied. The one re-split: boarding,
// the load finishing and the missile reload all come here.
void RebalanceTransportSupplies(World& world, Unit& transport);

}  // namespace vt
