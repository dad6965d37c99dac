// The interface's loading of a saved game: it stops a running game, releases its data and loads
// the saved game into the World.
#pragma once

#include <cstdint>

namespace vt {

// Loads the saved game `name` from `folder`; a negative result on failure (no name included).
std::int32_t LoadSavedGame(const char* name, const char* folder);

}  // namespace vt
