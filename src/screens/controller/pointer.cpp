// The pointer's work in every frame: the map scrolled at the window's edges and by the arrow keys,
// the object under the pointer highlighted, focused or pressed again while held, and the tool-tip
// of the object the pointer rests on (a text, a layout beside the pointer, or a layout opened as
// a window). Window thread only.
#include <cstring>

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/box.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "screens/controller/controller_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "world/float_convert.h"

namespace vt {

namespace {

constexpr std::uint32_t kFrameScrolled = 0x1;  // GameUi::frameFlags: one scroll step a frame
constexpr float kScrollStepPerZoom = 20.0f;

// The hover pass reads some object bits with meanings of its own (the toolkit names them after
// the press handling): OBF_FOCUS_FIRST takes the focus on hover, OBF_TIP_OPTION repeats the press
// while the pointer rests on the object.
constexpr std::uint32_t kTakesFocusOnHover = ObFlag::OBF_FOCUS_FIRST;
constexpr std::uint32_t kRepeatsWhileHeld = ObFlag::OBF_TIP_OPTION;
constexpr std::uint32_t kPressable = ObFlag::OBF_TOGGLE | ObFlag::OBF_CLICK_NOTIFY;
// An object inside a list row that takes the hover from its list.
constexpr std::uint32_t kRowObjectTakesHover = kTakesFocusOnHover | kPressable;
// A tip window's root with this flag opens at the pointer instead of beside its source.
constexpr std::uint32_t kTipWindowAtPointer = 0x100;
constexpr std::uint32_t kTooltipWindowKind = 0xC0;

// "opdelaysms:" entries (ms).
enum DelayEntry : int {
    kRepeatHeldDelay = 0,
    kRepeatUpDelay = 1,
    kTextTipDelay = 2,
    kLayoutTipDelay = 3,
    kWindowTipDelay = 6,
};

// The tool-tip slots: ToolTip, ToolTipSel, ToolTipGrid, and the state bit that makes each a window.
enum TipSlot : int { kTipPlain = 0, kTipSelected = 1, kTipGrid = 2 };
constexpr std::uint32_t kTipWindowMarker[3] = {ObState::OBS_TIP_STAR, ObState::OBS_TIPSEL_STAR,
                                               ObState::OBS_TIPGRID_STAR};

// What lies under the pointer.
struct Hovered {
    HapObject* target = nullptr;
    HapObject* source = nullptr;     // the object whose tool-tip shows
    OBLISTBOX* list = nullptr;       // over a list's row:
    HapObject* row = nullptr;        // what the row hit test met in the row container
    HapObject* rowParent = nullptr;  // and its parent
    std::int32_t listX = 0, listY = 0;    // the pointer in the row container's coordinates
    std::int32_t rowDx = 0, rowDy = 0;    // from those to the screen
    std::int32_t udef = 0;                // a tool-tip opened from here carries it as obUdef
};

StrRef TipField(const HapObject& object, int slot) {
    return slot == kTipGrid ? object.ToolTipGrid : slot == kTipSelected ? object.ToolTipSel : object.ToolTip;
}

bool TipSlotSet(const HapObject& object, int slot) {
    if (object.obFlags & ObFlag::OBF_TIP_HAPS) return object.tipScreens[slot] != nullptr;
    return bool(TipField(object, slot));
}

// Moves the rectangle back inside the client area: the left or top edge first, else the right or
// bottom one.
void KeepInside(Rect& rect, std::int32_t width, std::int32_t height) {
    if (rect.x0 < 0) rect.Offset(-rect.x0, 0);
    else if (rect.x1 > width) rect.Offset(width - rect.x1, 0);
    if (rect.y0 < 0) rect.Offset(0, -rect.y0);
    else if (rect.y1 > height) rect.Offset(0, height - rect.y1);
}

// One scroll step of the camera: the pointer at an edge of the window and the arrow keys held on
// the map, added up. Nothing while the map-view screen pans by dragging.
void ScrollMap(GameUi& ui, std::int32_t x, std::int32_t y) {
    MapView& view = TheMapView();
    if ((ui.frameFlags & kFrameScrolled) || view.dragPanning || ui.scrollLock) return;
    const Application& app = TheApplication();
    const float step = MapView::Zoom() * kScrollStepPerZoom * TheOptions().mapscrollspeed;
    float dx = 0.0f;
    std::int32_t dy = 0;
    // The edges are those of the window on the screen; a window not placed yet has none.
    const IntRect& window = app.windowRect;
    if (window.Width() > 0 && window.Height() > 0) {
        const std::int32_t sx = x + app.clientOrigin.left;
        const std::int32_t sy = y + app.clientOrigin.top;
        if (sx <= window.left) dx = -step;
        else if (sx >= window.right - 1) dx = step;
        if (sy <= window.top) dy = TruncateToInt32(-step);
        else if (sy >= window.bottom - 1) dy = TruncateToInt32(step);
    }
    dx += step * view.keyScrollX;
    dy = TruncateToInt32(float(dy) + step * view.keyScrollY);
    view.keyScrollX = view.keyScrollY = 0.0f;
    if (dx == 0.0f && dy == 0) return;
    view.originX += dx;
    view.originY += float(dy);
    view.UpdateCamera();
    view.LayoutMinimap();  // the minimap's view rectangle follows the camera
    view.minimapRedraw = 1;
    ui.frameFlags |= kFrameScrolled;
    TheDisplay().AskForNextFrame();  // the camera goes on while the pointer stays at the edge
}

// The object under the pointer. Over a list, the row under it decides: an object in the row that
// takes the hover becomes the target, and the tool-tip is the row object's, the row's or the list's.
Hovered FindHovered(HapObject& root, std::int32_t x, std::int32_t y) {
    Hovered h;
    HapObject* focus = TheApplication().focusObject;
    // A press held on the focus object keeps it the target wherever the pointer goes.
    h.target = focus && (focus->obState & ObState::OBS_PRESSED) ? focus : root.HitTest(x, y, -1, 0);
    if (!h.target) return h;
    h.source = h.target;
    h.udef = h.target->obUdef;
    if (!IsListBox(h.target)) return h;
    auto* list = static_cast<OBLISTBOX*>(h.target);
    const OBLISTBOX::RowHit hit = list->HitRows(x, y);
    if (!hit.row) return h;
    h.listX = hit.x;
    h.listY = hit.y;
    h.rowDx = x - hit.x;
    h.rowDy = y - hit.y;
    h.list = list;
    HapObject* row = h.row = hit.row;
    h.rowParent = row->parent;
    HapObject* inner = hit.inner;
    if (inner && (inner->obFlags & kRowObjectTakesHover)) h.target = inner;
    h.source = inner && TipSlotSet(*inner, kTipPlain) ? inner : TipSlotSet(*row, kTipPlain) ? row : list;
    if (h.rowParent) {
        // The row's layout refreshes for the row it shows.
        h.udef = h.rowParent->obUdef;
        if (row->Owner()) row->Owner()->mode = h.udef;
    }
    return h;
}

void HighlightRow(const Hovered& h) {
    if (h.row && (h.row->obFlags & ObFlag::OBF_HOVER))
        HapObject::ChangeStateNotify(h.row, ObState::OBS_HIGHLIGHT, true, 0, 0, 0, 0, 1);
}

void ReleaseHoverOfHighlighted(Application& app) {
    constexpr std::uint32_t kHeldByHover = ObFlag::OBF_HOVER | kTakesFocusOnHover;
    if (app.hoverObject && (app.hoverObject->obFlags & kHeldByHover)) app.ReleaseHover();
}

// The hover, focus and repeat rules for one candidate under the pointer. True when the candidate
// was pressed: its handlers may have rebuilt or closed what the pointer was found over.
bool HoverCandidate(HapObject* c, const Hovered& h, std::uint32_t now, std::uint32_t keys, std::int32_t x,
                    std::int32_t y) {
    Application& app = TheApplication();
    const std::uint32_t* delays = TheOptions().opdelaysms;
    const std::uint32_t flags = c->obFlags;
    if ((flags & kPressable) && (c->obState & ObState::OBS_BLOCKED)) {
        app.ReleaseFocus();
        app.ReleaseHover();
    } else if (flags & kRepeatsWhileHeld) {
        const bool takesFocus = (flags & kTakesFocusOnHover) != 0;
        std::uint32_t interval = 0;
        if (keys & kMkLButton) interval = takesFocus ? delays[kRepeatUpDelay] / 4 : delays[kRepeatHeldDelay];
        else if (takesFocus) interval = delays[kRepeatUpDelay];
        if (interval != 0 && (c->IsSelected() || takesFocus)) {
            if (now - app.clickTime > interval) {
                c->SetState(c->obState & ~ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 0);
                c->OnMouse(kWmLButtonDown, keys, x, y);
                return true;
            }
            TheDisplay().AskForFrameAt(app.clickTime + interval + 1);  // the next repeat
        }
    } else if (flags & kTakesFocusOnHover) {
        // Once it holds the focus it keeps its hover: nothing more to do while it rests there.
        if (c != app.focusObject) {
            c->SetHover(keys, x, y);
            if (!(flags & ObFlag::OBF_NO_FOCUS)) c->SetFocus(keys, x, y);
            HighlightRow(h);
            if (!c->IsSelected() && (flags & kPressable)) {
                c->OnMouse(kWmLButtonDown, keys, x, y);
                return true;
            }
        }
    } else if (!(flags & ObFlag::OBF_HOVER)) {
        ReleaseHoverOfHighlighted(app);
    } else if (app.hoverObject != c) {
        if (!(c->obState & ObState::OBS_HIGHLIGHT)) c->SetHover(keys, x, y);
        HighlightRow(h);
        if (h.row) h.row->UpdateHover(h.listX, h.listY, -1, 1);
    }
    if (HapObject* hover = app.hoverObject) hover->OnMessage(kWmMouseMove, keys, x, y);
    if (app.focusObject == c && c != app.hoverObject) c->OnMessage(kWmMouseMove, keys, x, y);
    if (app.focusObject && app.focusObject != c && app.focusObject != app.hoverObject) app.ReleaseFocus();
    return false;
}

// The text tool-tip's layout is a box around one line of text: the tip goes into its first text
// object (the layout's other objects keep what its refresh gave them).
void ShowTooltipText(HapObject* root, const char* text) {
    if (!root) return;
    bool written = false;
    root->ForEach(-1, 0, [&](HapObject* object) {
        if (written || object->Type() != kHapTypeString) return;
        object->SetText(text, 0);
        written = true;
    });
}

// Shows the tool-tip of the hovered object once the pointer has rested long enough; the sound to
// play, or 0.
std::int32_t ShowTooltip(GameUi& ui, const Hovered& h, std::uint32_t now) {
    if (ui.tooltipShowing) return 0;
    HapObject& source = *h.source;
    const bool layouts = (source.obFlags & ObFlag::OBF_TIP_HAPS) != 0;
    int slot = kTipPlain;
    if ((source.obState & ObState::OBS_BLOCKED_B) && TipSlotSet(source, kTipGrid)) slot = kTipGrid;
    else if (source.IsSelected() && TipSlotSet(source, kTipSelected)) slot = kTipSelected;
    if (!TipSlotSet(source, slot)) return 0;
    HapScreen* tipScreen = layouts ? source.tipScreens[slot] : nullptr;
    const char* text = layouts ? nullptr : StrGet(TipField(source, slot));
    if (layouts ? tipScreen->root == nullptr : *text == 0) return 0;
    const bool window = layouts && (source.obState & kTipWindowMarker[slot]);

    const std::uint32_t* delays = TheOptions().opdelaysms;
    std::uint32_t delay = !layouts ? delays[kTextTipDelay] : window ? delays[kWindowTipDelay] : delays[kLayoutTipDelay];
    // Back onto the tip window just closed: it opens again at once.
    if (layouts && tipScreen->root == ui.lastTooltipWindowRoot) delay = 1;
    if (delay == 0) return 0;  // this kind of tip is switched off
    if (std::int64_t(now - ui.hoverStartTick) + 2 <= std::int64_t(delay)) {
        TheDisplay().AskForFrameAt(ui.hoverStartTick + delay - 1);  // the frame that shows the tip
        return 0;
    }

    const Application& app = TheApplication();
    const std::int32_t width = app.clientWidth(), height = app.clientHeight();
    std::int32_t sound = 0;
    if (!layouts) {
        ui.tooltipShowing = 1;
        std::strncpy(ui.tooltipText, text, GameUi::kTooltipTextChars - 1);
        if (HapScreen* screen = ui.tooltipLayout) {
            screen->Show(std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kText, ui.tooltipText)), nullptr);
            ui.tooltipRoot = screen->root;
            ShowTooltipText(screen->root, ui.tooltipText);
        }
    } else if (!window) {
        ui.tooltipShowing = 1;
        ui.tooltipRoot = tipScreen->root;
        ui.tooltipRoot->obUdef = h.udef;
        tipScreen->Show(std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kHapObject, &source)), nullptr);
        if (ui.tooltipRoot && !ui.tooltipRoot->IsHidden()) sound = kTooltipLayoutSound;
    } else {
        if (ui.tooltipWindowOpen) return 0;
        HapObject* root = tipScreen->root;
        ui.tooltipWindowOpen = 1;
        ui.tooltipWindowRoot = root;
        root->obUdef = h.udef;
        const std::int32_t w = root->obRect.Width(), ht = root->obRect.Height();
        std::int32_t x = ui.mouseX - 4, y = ui.mouseY + 4 - ht;
        if (!(root->obFlags & kTipWindowAtPointer)) {
            Rect beside;
            source.GetScreenRect(beside);
            if (h.list && &source != h.list) beside.Offset(h.rowDx, h.rowDy);
            x = beside.x1 > width / 2 ? beside.x0 - w : beside.x1;
            y = beside.y0 + (beside.Height() - ht) / 2;
        }
        TheGuiServices().OpenWindow(root, kTooltipWindowKind, x, y, 0, Rect{0, 0, width, height});
        tipScreen->InitObjects();
        tipScreen->Refresh();
        if (!ui.tooltipWindowWasOpen) sound = kTooltipWindowSound;
        KeepInside(root->obRect, width, height);
    }
    if (ui.tooltipRoot && !ui.tooltipRoot->IsHidden()) {
        // Beside the pointer: its left edge at the pointer, its bottom on it.
        Rect& rect = ui.tooltipRoot->obRect;
        rect.MoveTo(ui.mouseX, ui.mouseY - rect.Height());
        KeepInside(rect, width, height);
    }
    return sound;
}

}  // namespace

void GameUi::UpdateMouseHover(std::uint32_t keys, std::int32_t x, std::int32_t y) {
    const bool mapShown = GameUiShowsMap(GameUiMode());
    if (mapShown) ScrollMap(*this, x, y);
    if (!activeRoot) return;
    Application& app = TheApplication();
    const std::uint32_t now = frameTick.load(std::memory_order_relaxed);
    const Hovered h = FindHovered(*activeRoot, x, y);
    if (!h.target) {
        app.ReleaseFocus();
        ReleaseHoverOfHighlighted(app);
        return;
    }
    HapObject* candidate = h.source != h.target ? h.source : h.rowParent ? h.rowParent : h.target;
    for (;;) {
        // After a press the objects found may be gone: the next frame looks again.
        if (HoverCandidate(candidate, h, now, keys, x, y)) return;
        if (candidate == h.target) break;
        candidate = h.target;
    }

    if ((keys & kMkLButton) || (mapShown && TheMapView().dragPanning)) return;
    h.target->obState &= ~ObState::OBS_PRESSED;
    if (const std::int32_t sound = ShowTooltip(*this, h, now)) TheControllerServices().PlayUiSound(sound);
}

}  // namespace vt
