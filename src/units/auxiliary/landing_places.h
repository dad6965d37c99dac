// What a carried unit asks of a hex before it is put ashore there: whether a unit of its class can
// enter the hex at all, whether the hex is land, whether a port there can take a ship's cargo, and
// whether the unit's region may enter the hexes of the hex's owner.
//
// The hex (0, 0) stands for "no hex": a carrier off the map, or a scattered landing place that
// fell off a small map, becomes (0, 0), and a unit set down there would stand nowhere, out of
// reach of every search and update. Every test below therefore fails for (0, 0) and for a hex off
// the map, and the unit stays aboard to try again.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct SlotSet;
struct UnitClass;
class World;

// The step value of the hex (packed) for a unit of the class: its terrain's value for the class's
// movement class, the coastal column, and what the hex's complex, marker and links lend. 0: the
// unit cannot enter it.
std::int32_t LandingStepValue(const UnitClass& unitClass, std::uint32_t hexWord);

// Land: the terrain lets the first movement class in, or the hex is a city hex.
bool IsLandingLand(const World& world, std::uint32_t hexWord);

// A port that can take cargo: a live facility of a naval base class that is in service.
bool HasUsablePort(const World& world, std::uint32_t hexWord);

// The owner's access set for the unit's movement type, rebuilt from the owner's own policy, grants,
// wars and denials (no master's view, no override). Null for movement type 3, which goes anywhere.
const SlotSet* RebuildLandingAccess(Region& owner, std::uint8_t movementType);

// Whether the hex's owner is in the access set (every hex on the map passes a null set).
bool PassesLandingAccess(const World& world, const SlotSet* access, std::uint32_t hexWord);

// Both tests a landing place must pass: the class can enter it and the owner lets the unit in.
bool CanSetDownAt(const World& world, const UnitClass& unitClass, const SlotSet* access, std::uint32_t hexWord);

}  // namespace vt
