// The one rule for a change of the game-setup record's rules and values from the screens.
//
// In the lobby the setup is the host's block that travels before the launch, and a change acts at
// once. While a game runs, every machine of a network game must keep the same rules, and one
// machine's change would make them differ: there the change is refused with the refusal sound. A
// running single-player game (or the map editor) changes them under the simulation-step lock, so
// that no simulation step sees a rule change halfway. Window thread only.
#pragma once

#include <cstdint>

namespace vt {

struct GameSetup;

// Runs `change(setup, value)` on the World's game setup when the rule allows it, then brings the
// setup's counted fields into their ranges (GameSetup::SettleRanges). False, changing nothing and
// playing kRefusalSound, in a running network game.
bool ChangeGameSetup(void (*change)(GameSetup& setup, std::int32_t value), std::int32_t value);

}  // namespace vt
