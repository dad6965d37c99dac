// Panels that hide by themselves: a layout whose root carries the auto-hide display code is armed
// when it is set up (screens/setup/setup_windows.cpp), and its screen's deferred task watches the
// pointer every frame until the panel hides (GameScreen::OnDeferredTask, auto_hide.cpp).
//
// The three auto-hide bits of a screen are read and written only through the routines below:
// the panel stays while it was opened by a click (`autoHideShown`, set by the arming) or pinned by
// the player (`autoHidePinned`, which HideAutoHidePanels leaves alone unless it unpins every
// panel); `autoHideRequested` hides it at the next poll. Window thread only.
#pragma once

#include <cstdint>

namespace vt {

class HapScreen;

// Whether the timer leaves the panel open: opened by a click, or pinned by the player.
bool AutoHidePanelHeld(const HapScreen& screen);
// The player pins the panel: it stays open, also when the other panels are hidden.
void PinAutoHidePanel(HapScreen& screen);
// The player's pin switched: on keeps the panel open, off lets the timer hide it again (both bits
// take the new state). The new state.
bool TogglePinChoice(HapScreen& screen);
// Whether the panel hides at the next poll.
bool AutoHideRequested(const HapScreen& screen);

// One poll of the panel (the deferred task of code kAutoHideTask): true when the panel hid and
// its task is over. The delays are the options' show and hide delays, the times the controller's
// frame ticks, compared by unsigned difference (the tick clock wraps).
bool PollAutoHidePanel(HapScreen& screen);

}  // namespace vt
