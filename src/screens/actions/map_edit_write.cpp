/*
 * Sends a map write down one of three paths: refused, handed to the editor, or run before
 * returning.
 */
#include "screens/actions/map_edit_write.h"

#include <mutex>

#include "mapview/map_editor.h"
#include "screens/actions/front_end_actions.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/transport.h"
#include "world/world.h"

namespace vt {

bool RunMapEdit(std::function<void()> write) {
    if (!write) return false;
    // Tested before the editor mode, so a network game refuses there too.
    if (IsNetworkGame()) {
        TheEventServices().PlayUiSound(kRefusalSound);
        return false;
    }
    if (GameUiMode() == kGameUiMapEditor) {
        RunEditorWrite(std::move(write));
        // True means accepted here; the write may still be waiting.
        return true;
    }
    std::lock_guard<std::recursive_mutex> step(TheWorld().Lock(WorldLock::SimulationStep));
    write();
    return true;
}

}  // namespace vt
