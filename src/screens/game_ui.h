// The game UI controller: the one runtime object that drives the screens from the window thread.
// Only its mode word is shared with the other threads (the simulation, the loaders and the command
// checks read it), so it is atomic; the rest of the controller belongs to the window thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace vt {

struct GameUi {
    // kGameUiMapEditor (0), kGameUiMenus (1) or kGameUiRunning (2); see screens/interface_state.h.
    std::atomic<std::int32_t> mode{1};
};

GameUi& TheGameUi();

// Sets the controller's mode word (the map editor, the menus and lobby, or a running game).
void SetGameUiMode(std::uint32_t mode);

}  // namespace vt
