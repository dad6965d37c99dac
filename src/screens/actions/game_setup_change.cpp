/*
 * Runs a caller's change on the World's game setup and settles its ranges, choosing by interface
 * mode and network state whether to write directly, refuse or lock first.
 */
#include "screens/actions/game_setup_change.h"

#include <mutex>

#include "screens/actions/front_end_actions.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

bool ChangeGameSetup(void (*change)(GameSetup& setup, std::int32_t value), std::int32_t value) {
    World& world = TheWorld();
    // Tested before the network check, so that check cannot refuse a change made in the menus.
    if (GameUiMode() == kGameUiMenus) {
        change(world.gameSetup, value);
        world.gameSetup.SettleRanges();
        return true;
    }
    if (IsNetworkGame()) {
        TheEventServices().PlayUiSound(kRefusalSound);
        return false;
    }
    // Held until return, so the settling is covered too.
    std::lock_guard<std::recursive_mutex> step(world.Lock(WorldLock::SimulationStep));
    change(world.gameSetup, value);
    world.gameSetup.SettleRanges();
    return true;
}

}  // namespace vt
