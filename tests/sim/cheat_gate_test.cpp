// The testing switches that change the shared simulation hold only outside network games.
#include "sim/cheat_gate.h"

#include <gtest/gtest.h>

#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/transport.h"

namespace vt {
namespace {

TEST(CheatGate, SimulationSwitchesHoldOnlyOutsideNetworkGames) {
    const std::uint32_t savedFlags = TheOptions().cheatFlags;
    // The stage lives on the stack of this test, so the current stage is set back to null before
    // the test returns.
    NetStage stage{};
    SetCurrentNetStage(&stage);
    for (const std::uint32_t flag :
         {Options::CheatFlag::endday, Options::CheatFlag::breakground, Options::CheatFlag::nomove}) {
        // Each switch is tried in three states: off in a local game, on in a local game, and still
        // on in a network game, where it must count as off.
        TheOptions().cheatFlags = 0;
        stage.multiplayerGame = 0;
        EXPECT_FALSE(SimulationCheatOn(flag)) << flag;
        TheOptions().cheatFlags = flag;
        EXPECT_TRUE(SimulationCheatOn(flag)) << flag;
        stage.multiplayerGame = 1;
        EXPECT_FALSE(SimulationCheatOn(flag)) << "a network game ignores " << flag;
    }
    SetCurrentNetStage(nullptr);
    TheOptions().cheatFlags = savedFlags;
}

}  // namespace
}  // namespace vt
