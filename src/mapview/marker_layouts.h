// The marker layouts of the map: small layouts drawn over a hex by kind and zoom level (the
// complex, unit, news, theatre-area and theatre markers), with the unit tally the unit marker's
// screens read (InterfaceState::mapStack*). The frame calls DrawMarkerLayouts (map_layers.h).
#pragma once

#include <cstdint>

namespace vt {

class HapScreen;
class World;
struct Hex;
struct InterfaceState;

// The zoom level of the marker layouts: the first level whose threshold the zoom does not pass,
// -1 above the last (no marker layout is drawn).
std::int32_t MarkerLevelOfZoom(float zoom);

// The mark of a cache entry that was looked up and not found; never looked up again.
HapScreen* MissingMarkerLayout();
// The layout "<prefix><level>" through its cache entry: looked up on first use only; null when
// missing (or `level` lies outside the cache).
HapScreen* CachedMarkerLayout(HapScreen* (&cache)[31], const char* prefix, std::int32_t level);
// Empties the five caches (a game starts, the layouts are read again).
void ForgetMarkerLayouts();

// The unit tally of a hex into `state` (cleared first): the units of its chain the local region
// sees, counted, their relation, owner, condition and kind, the first 42 listed as interface unit
// words with their bars and strength ratios, the running value of the rest. `mine`: the hex is
// the player's (the pending order copy decides a unit's reserve state). Called with the hex-chain
// lock held. Whether the hex gets a unit marker: a unit was tallied, or a covert unit stands there.
bool TallyHexUnits(const World& world, const Hex& hex, bool mine, InterfaceState& state);

}  // namespace vt
