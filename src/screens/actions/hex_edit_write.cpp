/*
 * Turns an edit away in a network game before handing it on.
 */
#include "screens/actions/hex_edit_write.h"

#include <utility>

#include "mapview/map_editor.h"
#include "screens/actions/front_end_actions.h"
#include "screens/events/event_services.h"
#include "sim/transport.h"

namespace vt {

bool RunHexEditWrite(std::function<void()> write) {
    if (IsNetworkGame()) {
        TheEventServices().PlayUiSound(kRefusalSound);
        return false;
    }
    // A queued write runs after this returns, so it must not capture the caller's locals by
    // reference.
    RunEditorWrite(std::move(write));
    return true;
}

}  // namespace vt
