// The controller's layouts and media: the layout cache loaded once, and everything the interface
// loaded for the run released at its end.
#include "gui/hap_screen.h"
#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "mapview/map_view.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/display.h"
#include "shell/sound.h"
#include "shell/texture.h"
#include "world/person.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt {

void GameUi::LoadHapCache() {
    TheDisplay().ClearToBlack();
    // The map view's screens are static screens too: made before the registry empties, so that
    // they leave it with the others.
    MapView& map = TheMapView();
    // The static screens leave the registry here; the layouts loaded next join it.
    ClearLayoutRegistry();
    if (!layoutCacheLoaded) {
        layoutCacheLoaded = true;
        CreateRootLayers();
        LoadHap("HAPCACHE");
        tooltipLayout = FindHap("TOOLTIP");
        // The map area's input is the map view's.
        if (mapAreaBox) mapAreaBox->owner = &map.mapScreen;
    }
}

void GameUi::ReleaseMedia() {
    ReleaseSoundSamples();
    ReleaseInterfaceGraphics();
    ReleasePortraits();
    TheDisplay().cursorSheet.reset();
    for (auto& list : TheWorld().tutorialLists) list.FreeAll();
    // The running tutorial's step was one of the freed records: no tutorial runs without its steps.
    TheInterface().tutorialStep = nullptr;
    TheInterface().tutorialOpen = 0;
}

}  // namespace vt
