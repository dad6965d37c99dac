/*
 * Decides a setup change in the constructor and finishes it in the destructor; ChangeGameSetup
 * runs its callback between the two, on the World's own setup block.
 */
#include "screens/actions/setup_change.h"

#include "screens/actions/front_end_actions.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

namespace {

bool GameRuns() { return GameUiMode() != kGameUiMenus; }

}  // namespace

bool SetupChangeRefused() {
    // Outside a network game nothing is refused, whether or not a game runs.
    if (!IsNetworkGame()) return false;
    return GameRuns() || !TheNetStage().isHost;
}

SetupChange::SetupChange() {
    if (SetupChangeRefused()) {
        TheEventServices().PlayUiSound(kRefusalSound);
        return;
    }
    allowed_ = true;
    if (GameRuns()) {
        stepLock_ = &TheWorld().Lock(WorldLock::SimulationStep);
        stepLock_->lock();
    }
}

SetupChange::~SetupChange() {
    // Settled before the unlock, so no simulation step reads unsettled values.
    if (allowed_) TheWorld().gameSetup.SettleRanges();
    // The stored pointer decides, not a second mode check, so the unlock matches the constructor's
    // lock.
    if (stepLock_) stepLock_->unlock();
}

GameSetup& SetupChange::Setup() const { return TheWorld().gameSetup; }

}  // namespace vt
