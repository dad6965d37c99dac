// What the controller's tests share: the GUI fixture (fake display device, empty layout registry)
// with the headless window layer, the controller's root layers, small named layouts in the
// registry and a double that records the sounds and the autosave restarts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "mapview/map_view.h"
#include "platform/window_system.h"
#include "screens/controller/controller_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"

namespace vt::test {

class RecordingControllerServices : public ControllerServices {
public:
    std::vector<std::int32_t> sounds;
    int autosaveRestarts = 0;
    void PlayUiSound(std::int32_t number) override { sounds.push_back(number); }
    void RestartEditorAutosave() override { ++autosaveRestarts; }
};

class ControllerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        TheApplication().window = &window_;
        InterfaceState::StaticInit();
        savedOptions_ = TheOptions();
        GameUi& ui = TheGameUi();
        ui.CreateRootLayers();
        ui.activeRoot = ui.rootLayer;
    }
    void TearDown() override {
        GameUi& ui = TheGameUi();
        InterfaceState& state = TheInterface();
        ui.CloseTutorialPopup();
        delete state.tutorialPointer;
        state.tutorialPointer = nullptr;
        for (HapObject*& o : state.attentionObjects) o = nullptr;
        state.busy = 0;
        // The layouts' roots leave the root layers before these go (the roots are their screens').
        ClearLayoutRegistry();
        for (auto& screen : screens_) {
            screen->root->Unlink();
            delete screen->root;
        }
        screens_.clear();
        for (HapObject** layer : {&ui.rootLayer, &ui.backdropLayer1, &ui.backdropLayer2}) {
            delete *layer;
            *layer = nullptr;
        }
        ui.mapAreaBox = ui.fullScreenBox = ui.titleBox = ui.activeRoot = nullptr;
        ui.backdropTexture1 = ui.backdropTexture2 = nullptr;
        ui.commandLineSession = 0;
        ui.titleBarShown = 0;
        ui.placementHold = 0;
        ui.reopenFlag = 0;
        ui.tooltipWindowOpen = ui.tooltipWindowWasOpen = 0;
        ui.mouseX = ui.mouseY = 0;
        for (std::uint8_t& shown : ui.departmentShown) shown = 0;
        TheOptions() = savedOptions_;
        GuiTest::TearDown();
    }

    // A layout `name` in the registry whose root is a box of `rect`; a pop-up menu with `popup`.
    HapScreen* AddLayout(const char* name, Rect rect, bool popup = false) {
        auto screen = std::make_unique<HapScreen>();
        StrSet(screen->hapname, name);
        HapObject* root = MakeObject<OBBOX>(name, rect);
        root->owner = screen.get();
        screen->root = root;
        if (popup) screen->screenFlags |= HapScreenFields::ScreenFlag::bpopupmenu;
        LinkIntoLayoutRegistry(screen.get());
        screens_.push_back(std::move(screen));
        return screens_.back().get();
    }

    HeadlessWindowSystem window_;
    RecordingControllerServices services_;
    ScopedControllerServices scopedServices_{services_};
    std::vector<std::unique_ptr<HapScreen>> screens_;
    Options savedOptions_{};
};

}  // namespace vt::test
