// The minute update of a unit riding in another unit (Unit::MinuteUpdateCarried,
// units/auxiliary/riders.cpp): what it shares with its tests.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

struct HexMapShape;

// The seed that scatters the sea landing of a naval unit whose carrier left the map: the game
// minute and the unit's id, multiplied in 32 bits with wrap-around and read as a signed number.
std::int32_t SeaFallbackSeed(std::uint32_t minute, std::uint32_t unitId);

// Where such a unit is put to sea: one of two fixed points by the seed's parity (which two depends
// on the owner's region id), scattered by the seed's remainders (remainders of a truncating
// division, so a negative seed scatters west and north). On a map that wraps east-west the column
// is wrapped; a row off the map, or any coordinate off a map that does not wrap, gives (0, 0),
// which no landing accepts.
HexCoord SeaFallbackHex(const HexMapShape& map, std::uint16_t regionId, std::int32_t seed);

}  // namespace vt
