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
    currentBriefingItem = nullptr;
    pendingPauseItem = nullptr;
}

void InterfaceState::HeldNewsItems(NewsItem* (&items)[kHeldItems]) const {
    for (NewsItem*& item : items) item = nullptr;
    items[0] = currentInboxItem;
    items[1] = currentMissionItem;
    items[2] = currentBriefingItem;
    items[3] = pendingPauseItem;
}

InterfaceState& TheInterface() {
    static InterfaceState* state = new InterfaceState;  // outlives the World's release at exit
    return *state;
}

}  // namespace vt
