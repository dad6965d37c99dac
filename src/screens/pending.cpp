// Services of the game screens that are not built yet.
#include "platform/pending_log.h"
#include "screens/interface_state.h"

namespace vt {

void InterfaceState::ReleaseGameData() { LogPendingOnce("InterfaceState::ReleaseGameData"); }
void ResupplyUnitsAtHex(std::int32_t, std::int32_t) { LogPendingOnce("ResupplyUnitsAtHex"); }

std::uint32_t InterfaceState::FillSelectionOrderList(OBLISTBOX*, std::int32_t, std::int32_t) {
    LogPendingOnce("InterfaceState::FillSelectionOrderList");
    return 0;
}

}  // namespace vt
