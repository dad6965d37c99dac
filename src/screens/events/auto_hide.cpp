// The auto-hide panel's poll: shown again after the show delay while the pointer rests on it or
// on the object that opened it, hidden once the pointer has been outside both for the hide delay.
#include "screens/events/auto_hide.h"

#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/rect.h"
#include "screens/deferred_call.h"
#include "screens/events/game_screen.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"

namespace vt {

namespace {

using SF = HapScreenFields::ScreenFlag;

// The options' delays (ms) of the auto-hide panels.
constexpr int kShowDelayEntry = 6;
constexpr int kHideDelayEntry = 7;

bool PointerIn(HapObject& object, std::int32_t x, std::int32_t y) {
    Rect r{};
    return object.GetScreenRect(r).Contains(x, y);
}

// The object that was hovered when the panel was armed, while it is still the hovered one; the
// word is forgotten once it names another object or one whose layout was released.
HapObject* HoverOpener(GameUi& ui) {
    auto* opener = static_cast<HapObject*>(
        ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, ui.autoHideHoverObject));
    if (opener && opener == TheApplication().hoverObject) return opener;
    ui.autoHideHoverObject = 0;
    return nullptr;
}

// What keeps a panel open while the pointer is elsewhere: a tool-tip window, the player's pin, a
// placement, an armed map mode, a selection waiting for its order, a window open on the active root.
bool HeldOpen(const HapScreen& screen, const GameUi& ui) {
    if (ui.tooltipWindowOpen || AutoHidePanelHeld(screen)) return true;
    if (ui.placementActive || ui.mapActionMode != 0 || ui.selectionActive) return true;
    return ui.activeRoot && ui.activeRoot->windowCount != 0;
}

void HidePanel(HapScreen& screen) {
    if (screen.root) HapObject::ChangeState(screen.root, ObState::OBS_HIDDEN, true);
}

}  // namespace

bool AutoHidePanelHeld(const HapScreen& screen) {
    return (screen.screenFlags & (SF::autoHideShown | SF::autoHidePinned)) != 0;
}

void PinAutoHidePanel(HapScreen& screen) { screen.screenFlags |= SF::autoHidePinned | SF::autoHideShown; }

bool TogglePinChoice(HapScreen& screen) {
    const bool pinned = !(screen.screenFlags & SF::autoHidePinned);
    if (pinned) screen.screenFlags |= SF::autoHidePinned | SF::autoHideShown;
    else screen.screenFlags &= ~(SF::autoHidePinned | SF::autoHideShown);
    return pinned;
}

bool AutoHideRequested(const HapScreen& screen) { return (screen.screenFlags & SF::autoHideRequested) != 0; }

bool PollAutoHidePanel(HapScreen& screen) {
    GameUi& ui = TheGameUi();
    HapObject* opener = HoverOpener(ui);
    if (AutoHideRequested(screen)) {
        HidePanel(screen);
        return true;
    }

    const std::int32_t x = ui.mouseX, y = ui.mouseY;
    HapObject* root = screen.root;
    bool inside = root && !root->IsHidden() && root->parent && PointerIn(*root, x, y);
    if (!inside && opener) inside = PointerIn(*opener, x, y);
    if (!inside) inside = HeldOpen(screen, ui);

    const Options& options = TheOptions();
    const std::uint32_t now = ui.frameTick.load(std::memory_order_relaxed);
    if (inside) {
        ui.autoHideLeftTick = 0;
        if (root && root->IsHidden() && now - ui.autoHideShownTick > options.opdelaysms[kShowDelayEntry]) {
            HapObject::ChangeState(root, ObState::OBS_HIDDEN, false);
            root->Invalidate();
            screen.Refresh();
        }
        return false;
    }
    if (ui.autoHideLeftTick == 0) {
        ui.autoHideLeftTick = now;
        return false;
    }
    if (now - ui.autoHideLeftTick <= options.opdelaysms[kHideDelayEntry]) return false;
    HidePanel(screen);
    return true;
}

std::int32_t GameScreen::OnDeferredTask(std::int32_t code) {
    if (code != kAutoHideTask) return 0;
    if (!PollAutoHidePanel(*this)) return 0;
    // The queue drops the call: a new arming queues the next one.
    deferredTaskWord = 0;
    return 1;
}

}  // namespace vt
