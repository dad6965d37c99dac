// Windows on the active root: dialogs, pop-up menus and tool-tip windows are layout roots put into
// a backdrop frame on top of everything else. The frame belongs to the popup catcher, which hears
// the clicks beside the window; the root keeps how many windows are open and the kind of the last.
// The tutorial pop-up stands apart: its box lies on the game root and no window closing takes it.
#include <algorithm>
#include <cstdint>

#include "gui/box.h"
#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "mapview/map_view.h"
#include "platform/result_codes.h"
#include "screens/controller/controller_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"

namespace vt {

namespace {

// The frame catches clicks beside the window; a dimmed frame draws its colour over the game.
constexpr std::uint32_t kFrameFlags = ObFlag::OBF_CLICK_NOTIFY;
constexpr std::int32_t kDimmedFrameStyle = 0x41;

// A window taller than the client area less this margin is centred in its frame's height instead.
constexpr std::int32_t kTallWindowMargin = 50;
constexpr std::int32_t kCentred = -1;

constexpr std::int32_t kNoReopen = 1;

bool TooltipWindowAround(const GameUi& ui) { return ui.tooltipWindowOpen || ui.tooltipWindowWasOpen; }

// The root keeps its size and moves to (x, y) inside `frame`; -1 centres it on that axis.
void PlaceInFrame(HapObject& root, const Rect& frame, std::int32_t x, std::int32_t y) {
    const std::int32_t width = root.obRect.Width();
    const std::int32_t height = root.obRect.Height();
    std::int32_t available = TheApplication().clientHeight();
    if (height > available - kTallWindowMargin) available = frame.Height();
    if (x == kCentred) x = (frame.Width() - width) / 2;
    if (y == kCentred) y = (available - height) / 2;
    root.obRect = Rect{x, y, x + width, y + height};
}

// A window opened with the player's input elsewhere takes it: the focus, the hover, the text
// entry and any drag on the map are let go.
void ReleaseInputForWindow() {
    Application& app = TheApplication();
    app.ReleaseFocus();
    app.ReleaseHover();
    app.EndTextEntry();
    MapView& view = TheMapView();
    view.ClipCursorToView(false);
    view.dragPanning = 0;
    view.dragMoved = 0;
    view.rectSelecting = 0;
    app.RestoreArrowCursor();
}

HapObject* NewBackdropFrame(std::uint32_t kind, std::uint32_t colour, const Rect& rect) {
    auto* frame = new OBBOX;
    frame->owner = TheInterface().popupCatcher;
    frame->runFlags |= RunFlag::dynamic;
    frame->obFlags = kFrameFlags | ((kind & kWindowKindLeavesInput) ? ObFlag::OBF_CLICK_THROUGH : 0u);
    frame->obRect = rect;
    frame->obStyle = 0;
    if (colour != 0) {
        frame->obStyle = kDimmedFrameStyle;
        frame->fillOverride = colour;
        frame->runFlags |= RunFlag::useFillOverride;
    }
    frame->windowKind = static_cast<std::uint8_t>(kind);
    return frame;
}

// The first window frame among the root's children, from the first.
HapObject* FirstWindowFrame(const HapObject* root) {
    for (HapObject* child = root->firstChild; child; child = child->next)
        if (WindowInFrame(child)) return child;
    return nullptr;
}

}  // namespace

HapObject* WindowInFrame(const HapObject* frame) {
    const HapScreen* catcher = TheInterface().popupCatcher;
    if (!frame || !catcher || frame->owner != catcher) return nullptr;
    return frame->firstChild;
}

std::int32_t GameUi::OpenWindow(HapObject* root, std::uint32_t kind, std::int32_t x, std::int32_t y,
                                std::uint32_t colour, std::int32_t frameLeft, std::int32_t frameTop,
                                std::int32_t frameRight, std::int32_t frameBottom) {
    // Without the popup catcher a frame could not be told from the root's own children.
    if (!root || !activeRoot || root->parent || !TheInterface().popupCatcher) return kResultFail;
    if (activeRoot->windowKind & kWindowKindBlocksOthers) return kResultFail;
    ControllerServices& services = TheControllerServices();
    if (TheInterface().busy) {
        services.PlayUiSound(kRefusedSound);
        return kResultFail;
    }
    if (reopenFlag) {
        reopenFlag = 0;  // this is the opener coming back: the others stay closed
    } else if (!(kind & kWindowKindKeepsOthers)) {
        HapScreen* closed = ClosePopupMenus(0);
        if (root->owner) root->owner->openerPopup = closed;
    }
    if (!(kind & kWindowKindLeavesInput)) ReleaseInputForWindow();
    if (!TooltipWindowAround(*this)) services.PlayUiSound(kWindowOpenSound);

    const Rect frameRect{frameLeft, frameTop, frameRight, frameBottom};
    HapObject* frame = NewBackdropFrame(kind, colour, frameRect);
    frame->AddChild(root);
    PlaceInFrame(*root, frameRect, x, y);

    activeRoot->AddChild(frame);
    root->obFlags |= ObFlag::OBF_ALWAYS_DRAW;
    activeRoot->obFlags |= ObFlag::OBF_ALWAYS_DRAW;
    if (activeRoot->windowCount < 0xFF) ++activeRoot->windowCount;
    activeRoot->windowKind = static_cast<std::uint8_t>(kind);
    return kResultOk;
}

void GameUi::CloseWindow(HapObject* root, std::int32_t noReopen, HapScreen*) {
    Application& app = TheApplication();
    app.ReleaseFocus();
    app.ReleaseHover();
    app.EndTextEntry();
    if (!root) return;
    root->obFlags &= ~ObFlag::OBF_ALWAYS_DRAW;
    // Only a window that is open has a frame; closing anything else changes no count.
    HapObject* frame = root->parent;
    if (!WindowInFrame(frame)) return;
    HapObject* opener = frame->parent;
    const std::uint32_t kind = frame->windowKind;
    root->Unlink();
    frame->Unlink();
    if (!frame->firstChild && (frame->runFlags & RunFlag::dynamic)) delete frame;

    if (opener) {
        if (opener->windowCount > 0) --opener->windowCount;
        opener->windowKind = 0;
        if (opener->windowCount == 0) opener->obFlags &= ~ObFlag::OBF_ALWAYS_DRAW;
    }
    if (!TooltipWindowAround(*this)) TheControllerServices().PlayUiSound(kWindowCloseSound);

    // A dialog opened from a pop-up menu brings the menu back at the pointer.
    HapScreen* screen = root->owner;
    if ((kind & kWindowKindKeepsOthers) || noReopen || !screen || !screen->openerPopup) return;
    HapScreen* popup = screen->openerPopup;
    screen->openerPopup = nullptr;
    reopenFlag = 1;
    popup->OpenAt(popup->mode, popup->contextList, kCentred, kCentred);
    reopenFlag = 0;  // also when the menu could not open again
}

HapScreen* GameUi::ClosePopupMenus(std::int32_t) {
    if (!activeRoot) return nullptr;
    HapScreen* first = nullptr;
    // Each pass takes the first window down; a screen whose Close leaves its window open has it
    // taken down here, so the walk always ends.
    for (std::int32_t pass = activeRoot->childCount; pass >= 0; --pass) {
        HapObject* frame = FirstWindowFrame(activeRoot);
        if (!frame) break;
        HapObject* window = frame->firstChild;
        HapScreen* screen = window->owner;
        if (!first) first = screen;
        if (screen && screen->root == window) screen->Close(kNoReopen);
        if (window->parent == frame) CloseWindow(window, kNoReopen, screen);
    }
    return first;
}

void GameUi::ReleaseGameRootModal() {
    if (!rootLayer) return;
    rootLayer->windowCount = 0;
    rootLayer->windowKind = 0;
    rootLayer->obFlags &= ~ObFlag::OBF_ALWAYS_DRAW;
}

void GameUi::ShowTutorialPopup() {
    CloseTutorialPopup();
    if (!rootLayer) return;
    InterfaceState& state = TheInterface();
    const Application& app = TheApplication();
    const Rect client{0, 0, app.clientWidth(), app.clientHeight()};
    auto* backdrop = new OBBOX;
    backdrop->runFlags |= RunFlag::dynamic;
    rootLayer->AddChild(backdrop);
    backdrop->obFlags = ObFlag::OBF_CLICK_THROUGH;
    backdrop->obRect = client;
    backdrop->obStyle = 0;
    state.tutorialBackdrop = backdrop;
    ClosePopupMenus(0);
    HapScreen* screen = ShowHap("POP_TUT", 0, backdrop, 0, 0);
    if (screen && screen->root) PlaceInFrame(*screen->root, client, kCentred, kCentred);
}

void GameUi::CloseTutorialPopup() {
    InterfaceState& state = TheInterface();
    if (HapObject* pointer = state.tutorialPointer) pointer->Unlink();
    HapObject* backdrop = state.tutorialBackdrop;
    if (!backdrop) return;
    state.tutorialBackdrop = nullptr;
    backdrop->Unlink();
    // The pop-up's root is its screen's: it leaves the box before the box goes.
    while (HapObject* child = backdrop->firstChild) child->Unlink();
    delete backdrop;
}

}  // namespace vt
