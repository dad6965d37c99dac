/*
 * Reads the options on every call; one matching bit is enough outside network games.
 */
#include "sim/cheat_gate.h"

#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/transport.h"

namespace vt {

bool SimulationCheatOn(std::uint32_t cheatFlag) {
    return (TheOptions().cheatFlags & cheatFlag) != 0 && !IsNetworkGame();
}

}  // namespace vt
