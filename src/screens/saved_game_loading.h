// The interface's loading of a saved game (screens/game_files.cpp): the name is checked and the
// file looked for first, then a running game is stopped and its data released, and the saved
// game loaded into the World.
#pragma once

#include <cstdint>

namespace vt {

// Loads the saved game `name` from `folder` (null: the save folder); a negative result on
// failure (no name, or no such file: a running game then goes on).
std::int32_t LoadSavedGame(const char* name, const char* folder);

}  // namespace vt
