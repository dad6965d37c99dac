// Services of the game screens that are not built yet.
#include "platform/pending_log.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_list_services.h"
#include "screens/saved_game_loading.h"
#include "screens/unit_builds.h"
#include "world/text_reader.h"

namespace vt {

void InterfaceState::ReleaseGameData() { LogPendingOnce("InterfaceState::ReleaseGameData"); }
void InterfaceState::RecountMailItems() { LogPendingOnce("InterfaceState::RecountMailItems"); }
void InterfaceState::CloseBriefingWindows() { LogPendingOnce("InterfaceState::CloseBriefingWindows"); }
FacilitySurvey InterfaceState::SurveyFacilityClass(std::uint8_t, std::uint32_t) {
    LogPendingOnce("InterfaceState::SurveyFacilityClass");
    return {};
}
bool ClassMatchesFacilityFilter(const UnitClass&, std::int32_t, std::int32_t) {
    LogPendingOnce("UnitClass::MatchesFacilityFilter");
    return false;
}
void ResupplyUnitsAtHex(std::int32_t, std::int32_t) { LogPendingOnce("ResupplyUnitsAtHex"); }


void RequestUnitBuild(std::uint32_t, std::int32_t) { LogPendingOnce("RequestUnitBuild"); }


void StepMailSelection(std::int32_t, std::int32_t, std::int32_t) { LogPendingOnce("StepMailSelection"); }


void InterfaceState::FillNewsList(OBLISTBOX*) { LogPendingOnce("InterfaceState::FillNewsList"); }
void InterfaceState::FillMapMenuList(OBLISTBOX*, HapScreen*, std::int32_t) {
    LogPendingOnce("InterfaceState::FillMapMenuList");
}

std::uint32_t InterfaceState::FillSelectionOrderList(OBLISTBOX*, std::int32_t, std::int32_t) {
    LogPendingOnce("InterfaceState::FillSelectionOrderList");
    return 0;
}

}  // namespace vt
