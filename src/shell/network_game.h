// The system commands whose effect belongs to the network game (the speed, the sync report) and
// the hand-over of the regions to their players when a game is launched.
#pragma once

#include <cstdint>

namespace vt {

class World;

// Hands every region to its player at launch: all regions become computer-led and nameless,
// then the local region (single player) or each human player slot's chosen region (network)
// becomes human-led. Free player slots become computer slots; a human slot whose chosen region
// is gone loses its choice. Player slot 0 is never touched. Window thread, before the game's
// threads exist.
void AssignRegionControl(World& world);

}  // namespace vt
