// Who a facility's long-range search may fire on: the relation values of the side it fights for,
// worked out once per search from its relation hex, and the tests built on them
// (Unit::IsHostileCandidate, Unit::IsHostileHexOwner in units/unit.h).
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Region;
class World;

struct HostilityOrigin {
    // The region whose relations count beside the facility's own: the master of the relation
    // hex's owner (or that owner itself), kept only when it is an ally or friend of the facility's
    // region and not that region itself; 0 none.
    std::uint8_t controller = 0;
    // The relation hex's owner when a controller was kept, else 0.
    std::uint8_t hexOwner = 0;
};

// The relation values for a facility of `facilityOwner` whose relation hex is `relationHex` (its
// home hex for an air unit with one, else its own hex).
HostilityOrigin HostilityOriginAt(const World& world, const Region& facilityOwner, const Hex& relationHex);

}  // namespace vt
