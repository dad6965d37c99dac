// A unit's rights on the hex it stands on: ground its region may use, ground it trespasses on (the
// hex's owner learns of it, a unit without leave is ordered out), and enemy or neutral ground that
// a fighting unit takes when no defender stops it. The arrival at a hex and the minute update's
// ground checks both apply these rules, through the arrival's services so that a test can watch.
#pragma once

#include <cstdint>

#include "regions/state_copy.h"
#include "world/containers.h"

namespace vt {

class ArrivalServices;
struct Hex;
struct Region;
struct Unit;
struct UnitClass;
class World;

// Unit::unitFlags: the last capture failed against defenders on the hex (a region at war).
inline constexpr std::uint32_t kUnitCaptureFailed = 0x40;

// Whether the region has the use of `hexSlot`'s ground for units of the movement type (0..2): its
// policy takes up the access others grant, and `hexSlot` granted it.
bool AccessGranted(const Region& region, std::uint8_t hexSlot, std::uint32_t movementType,
                   StateCopy copy = StateCopy::kConfirmed);
// Whether units of the region in `unitSlot` moving by `movementType` may use ground owned by
// `hexSlot`: their own, any ground for movement type 3, else ground whose owner granted access.
bool MayUseGround(const World& world, std::uint8_t unitSlot, std::uint32_t movementType, std::uint8_t hexSlot);

// What one look at a unit's rights on its hex works with.
struct HexRights {
    World& world;
    ArrivalServices& services;
    Unit& unit;
    const UnitClass& unitClass;
    Region& owner;             // the unit's region
    Hex& hex;                  // the hex the unit stands on
    HexCoord at;               // that hex's position
    std::uint8_t movementType;
    std::uint8_t capturer;     // the region a capture is for
    bool mayCapture = false;   // the unit may take the hex
    std::uint32_t relation = 0;  // the owner's relation class toward the hex's owner (kRelation...)
};

// On ground its region may use (`legal`), a unit at rest on its own hex leaves its class's marks
// there. On other ground, unless the unit is covert: the trespass rule (the unit ordered out where
// its region has no leave, the hex's owner told of it), then the capture of the hex by a fighting
// unit, or the withdrawal of a unit that cannot hold it.
void ApplyRightsOnHex(HexRights& rights, bool legal);

// The side whose ground the region `slot` is for a unit of `owner`: `slot` itself, or, for a colony
// of another master than `owner`, that master (0 when its master holds no slot).
std::uint8_t SideOfGround(const World& world, const Region& owner, std::uint8_t slot);
// A unit fighting beside an ally: when `side` (an ally of the unit's region, or a friend) is at war
// with the hex's owner and neither it nor the region `from` whose ground the unit comes from takes
// no land, the unit counts as at war on the hex and may take it when it can fight. True when so.
bool FightBesideAlly(HexRights& rights, std::uint8_t side, std::uint8_t from);

// Whether a fighting unit hostile to `region` stands next to `at`: hostile by the region's test or
// by a relation class in `mask`.
bool HostileNeighbour(World& world, const Region& region, HexCoord at, std::uint32_t mask);
// What taking `taken` hexes costs the unit: an eighth of an attack's supplies per hex, never below
// nothing; the unit is no longer fully supplied.
void PayForCapture(Unit& unit, const UnitClass& unitClass, std::int32_t taken);
// A unit in play: not destroyed, of a class, active.
bool IsLiveAndActive(const Unit& unit);
// Whether the unit carries the supplies of one attack.
bool CarriesAttackSupplies(const Unit& unit, const UnitClass& unitClass);

}  // namespace vt
