// Services of the game screens that are not built yet.
#include "platform/pending_log.h"
#include "screens/interface_state.h"

namespace vt {

void InterfaceState::PickFacilityOfKind(std::uint8_t) { LogPendingOnce("InterfaceState::PickFacilityOfKind"); }
void InterfaceState::ReleaseGameData() { LogPendingOnce("InterfaceState::ReleaseGameData"); }

}  // namespace vt
