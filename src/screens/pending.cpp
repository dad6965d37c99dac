// Services of the game screens that are not built yet.
#include "platform/pending_log.h"
#include "screens/interface_state.h"
#include "screens/panel_list_services.h"
#include "screens/popup_lists.h"
#include "screens/saved_game_loading.h"
#include "units/unit.h"
#include "world/text_reader.h"

namespace vt {

void InterfaceState::ReleaseGameData() { LogPendingOnce("InterfaceState::ReleaseGameData"); }

}  // namespace vt
