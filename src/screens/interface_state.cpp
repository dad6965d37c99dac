#include "screens/interface_state.h"

namespace vt {

void InterfaceState::Clear() {
    selectedHex = nullptr;
    hoveredHex = nullptr;
    hoverWord = 0;
    selectedRegionSlot = 0;
    selectedTheatre = 0;
    currentInboxItem = nullptr;
    currentMissionItem = nullptr;
}

InterfaceState& TheInterface() {
    static InterfaceState* state = new InterfaceState;  // outlives the World's release at exit
    return *state;
}

}  // namespace vt
