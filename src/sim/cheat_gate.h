// The testing switches of Options::cheatFlags that change the shared simulation (days without
// minutes, facilities built at once, mission steps suspended). They live in one machine's options
// file, so in a network game they would make that machine's world differ from its peers': there
// they are off, whatever the file says. Every simulation rule that reads such a bit asks here.
#pragma once

#include <cstdint>

namespace vt {

// Whether the switch (a CheatFlag bit) is on for the simulation: set in the options and this is
// not a network game.
bool SimulationCheatOn(std::uint32_t cheatFlag);

}  // namespace vt
