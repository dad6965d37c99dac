#include "screens/saved_game_loading.h"

#include "platform/result_codes.h"
#include "world/world.h"

namespace vt {

// A running game is stopped by the game controller before it asks for a load; the load itself
// starts by resetting the World, which releases the game's data.
std::int32_t LoadSavedGame(const char* name, const char* folder) {
    if (!name || !*name) return kResultFail;
    return TheWorld().LoadSavedGame(name, folder, 0);
}

}  // namespace vt
