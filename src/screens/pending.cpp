// Services of the game screens that are not built yet.
#include "platform/pending_log.h"
#include "screens/interface_state.h"
#include "screens/saved_game_loading.h"
#include "world/text_reader.h"

namespace vt {

void InterfaceState::PickFacilityOfKind(std::uint8_t) { LogPendingOnce("InterfaceState::PickFacilityOfKind"); }
void InterfaceState::ReleaseGameData() { LogPendingOnce("InterfaceState::ReleaseGameData"); }
void InterfaceState::RecountMailItems() { LogPendingOnce("InterfaceState::RecountMailItems"); }
void InterfaceState::SetPanelToggle(std::int32_t, std::int32_t) { LogPendingOnce("InterfaceState::SetPanelToggle"); }
void InterfaceState::CloseBriefingWindows() { LogPendingOnce("InterfaceState::CloseBriefingWindows"); }
const char* FormatSphereLevelName(std::int32_t) {
    LogPendingOnce("FormatSphereLevelName");
    return "";
}

Unit* FindLeastLoadedFacility(std::uint8_t, std::int32_t, bool) {
    LogPendingOnce("FindLeastLoadedFacility");
    return nullptr;
}

void ResetInterfaceModes() { LogPendingOnce("ResetInterfaceModes"); }

}  // namespace vt
