// The game's screen class: every screen the layout loader makes from a layout file, and the
// interface's own screens (the hot-key screen, the pop-up catcher's), is a GameScreen. It gives
// the game's behaviour to the per-object hooks the toolkit's HapScreen leaves empty: the three
// action handlers (click, change, double-click) of the event frame, and the hooks that end a text
// entry, hear a screen's notices and draw the minimap. Everything here runs on the window thread.
#pragma once

#include <cstdint>

#include "gui/hap_screen.h"

namespace vt {

class GameScreen : public HapScreen {
public:
    GameScreen() = default;
    ~GameScreen() override = default;

    // ---- The event frame (screens/events/frame.cpp): operands, action tables, common exit ----
    void OnClick(HapObject* object) override;
    void OnRightClick(HapObject* object) override;  // nothing, as the toolkit's base
    void OnChange(HapObject* object) override;
    void OnDoubleClick(HapObject* object) override;

    // ---- Set-up on show (screens/setup/object_setup.cpp, through InitDisplayObject) ----
    void OnInitObject(HapObject* object) override;

    // ---- The hooks (screens/events/hooks.cpp) ----
    // The minimap panel (obAction 0x62): lays the minimap out again while it is out of date.
    void OnDrawObject(HapObject* object) override;
    // The three editable settings: save folder (0x4F0), host address (0x5E8), hosted game's name (0x5E9).
    void OnTextEntryEnd(HapObject* object) override;
    // Notices 1 (CTRL released), 3 (closed) and 4 (a list's sort header clicked).
    void OnNotify(std::int32_t code, std::int32_t arg) override;

    // ---- The auto-hide panel (screens/events/auto_hide.cpp) ----
    // Task kAutoHideTask: one poll of the panel; done once it hid. Other codes are never done.
    std::int32_t OnDeferredTask(std::int32_t code) override;
};

// Whether an entry of this obAction is one of the editable settings OnTextEntryEnd takes when the
// typing ends: such an entry needs no case in the action tables.
bool EndsTextEntry(std::int32_t action);

// Makes the toolkit's screen factory (SetHapScreenFactory) give GameScreens: every layout read
// from then on, and the interface's own screens, are the game's (InterfaceState::StaticInit).
void InstallGameScreenFactory();

}  // namespace vt
