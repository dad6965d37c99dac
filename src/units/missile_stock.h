// A region's missile stock as carriers see it: which kind of carrier a unit is for a missile
// class's carrier mask, how many missile places one load may take, and which stock unit a carrier
// takes next. Launchers on the map, launcher facilities and the boarding rules share these.
#pragma once

#include <cstdint>

namespace vt {

class World;
struct Region;
struct Unit;
struct UnitClass;

// The bit of UnitClass::carrierMask that names this carrier: the facility bit, else its category's.
std::uint8_t CarrierKindBit(const Unit& carrier, const UnitClass& carrierClass);

// The missile places one load may take: the class's places per strength point (a quarter of them
// for a class counted in whole units that does not move on land), at most the places left over
// `load`, the places the cargo already takes. May be 0 or below when the carrier is full.
std::int32_t MissilePlacesPerLoad(const Unit& carrier, const UnitClass& carrierClass, float load);

// The first unit of the carrier's owner's missile stock, in queue order past free entries, that the
// carrier may take now: live and in reserve, with a whole missile left, carried by this kind of
// carrier (`kindBit`), taking no more than `places`, and not bound for another carrier. With a
// `kindMask` of target kinds it must aim at one of them or name this carrier; without, it must
// have its deploy order. Null when none qualifies.
Unit* ChooseStockMissile(World& world, const Unit& carrier, std::uint8_t kindBit, std::int32_t places,
                         std::uint8_t kindMask);

// Puts `points` of the class into the region's stock: onto its free stock unit of the class and
// createFlags (Region::FindQueuedUnit), or, when it has none, into a new stock unit of the whole
// points (none for less than one point, which would come out at the class's full size). Returns
// the stock unit topped up, null when one was made or none. Missiles going back from a carrier
// and strength given to another region both go this way.
Unit* TopUpStock(Region& region, std::uint32_t unitClass, std::uint32_t createFlags, float points);

}  // namespace vt
