// Keys, mouse buttons and the wheel as the window procedure hands them to the controller, and the
// pop-up catcher's answer to a press beside an open window.
#include "screens/controller/input.h"

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "mapview/map_view.h"
#include "screens/controller/controller_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/tutorials.h"
#include "world/interface_tables.h"
#include "world/tutorial_entry.h"

namespace vt {

namespace {

InputDispatchServices* g_services = nullptr;

// The retractable side panels that ESC puts away (panel toggles, 1 = retracted).
constexpr std::int32_t kSidePanels[] = {4, 5, 6};
constexpr std::int32_t kPanelRetracted = 1;

// An object whose fourth context byte is 'b' takes clicks whatever step a tutorial is at.
constexpr std::uint8_t kTutorialExempt = 'b';
// The one action whose tutorial steps also name the object's display code.
constexpr std::int32_t kActionMatchedWithData = 16;

// A slide bar drawn as a gauge that notifies on a press acts as a plain button.
constexpr std::uint32_t kGaugeButton = std::uint32_t(SliderFlag::gauge) | ObFlag::OBF_CLICK_NOTIFY;


bool IsButtonUp(std::uint32_t msg) {
    return msg == kWmLButtonUp || msg == kWmRButtonUp || msg == kWmMButtonUp || msg == kWmXButtonUp;
}

bool IsLeftPress(std::uint32_t msg) { return msg == kWmLButtonDown || msg == kWmLButtonDoubleClick; }

// TAB hands the focus to the next sibling (the previous one with SHIFT); the map keeps it.
void MoveFocusByTab(const GameUi& ui, bool backwards) {
    Application& app = TheApplication();
    HapObject* focus = app.focusObject;
    if (!focus || focus == ui.mapAreaBox) return;
    HapObject* sibling = backwards ? focus->prev : focus->next;
    app.ReleaseFocus();
    if (sibling && !(sibling->obFlags & ObFlag::OBF_NO_FOCUS)) sibling->SetFocus(0, 0, 0);
}

// ESC puts away the first thing out, in this order. False when nothing was: the key then goes on
// to the hot keys, so ESC can be bound (in the menus it leaves a page for the main menu).
bool EscapeClosesSomething(GameUi& ui) {
    HapObject* root = ui.activeRoot;
    if (root && root->windowKind == kWindowKindMustAnswer) return true;  // left for its own buttons
    InputDispatchServices& services = TheInputDispatchServices();
    services.HideAutoHidePanels(1);
    if (ui.selectionActive) {
        services.ClosePopupMenus();
        services.OrderSelectionAtHoveredHex(0, 0);  // order 0 drops the selection
        return true;
    }
    if (ui.mapActionMode != 0) {
        services.CancelMapActionMode();
        return true;
    }
    if (root && root->windowCount != 0) {
        services.ClosePopupMenus();
        return true;
    }
    // The side panels are the game screen's: in the menus ESC goes on to the menus' own key.
    if (GameUiMode() != kGameUiRunning) return false;
    InterfaceState& state = TheInterface();
    bool panelOut = false;
    for (std::int32_t panel : kSidePanels) panelOut |= state.panelToggles[panel] != kPanelRetracted;
    if (!panelOut) return false;
    for (std::int32_t panel : kSidePanels) state.SetPanelToggle(panel, kPanelRetracted);
    RequestScreenRefresh();
    return true;
}

// Over a list, a press on a control inside a layout row is the control's: the row's screen learns
// which row it is in (the row's id becomes its mode).
HapObject* ClickTargetInRows(OBLISTBOX& list, std::int32_t x, std::int32_t y) {
    const OBLISTBOX::RowHit hit = list.HitRows(x, y);
    if (!hit.row || !hit.inner || hit.inner == hit.row) return &list;
    if (hit.row->owner && hit.row->parent) hit.row->owner->mode = hit.row->parent->obUdef;
    if (hit.inner->obFlags & (ObFlag::OBF_TOGGLE | ObFlag::OBF_CLICK_NOTIFY)) return hit.inner;
    return &list;
}

// Set while a press that closed a window is handed on, so that it is handed on once only; and
// once it was, so that its release goes on as well.
bool g_handingOnPress = false;
bool g_pressHandedOn = false;
// Set by a press that took a window down (its Close button, or a press beside it): the release
// that follows belongs to nothing, so that what lay under the window does not take it.
bool g_releaseEaten = false;

}  // namespace

bool ClickMatchesTutorialStep(const HapObject& object, const TutorialEntry& step) {
    const std::int32_t action = step.columns[kTutorialTargetAction];
    if (object.obAction == 0 || object.obAction != action) return false;
    if (object.obUdef != step.columns[kTutorialTargetActionId]) return false;
    return action != kActionMatchedWithData || object.obData == step.columns[kTutorialTargetData];
}

std::int64_t GameUi::OnKeyDown(std::uint32_t key) {
    InterfaceState& state = TheInterface();
    InputDispatchServices& services = TheInputDispatchServices();
    if (state.tutorialOpen) {
        // A tutorial takes no keys but ESC, which ends it.
        if (key == kVkEscape) services.AdvanceTutorial(0);
        return 1;
    }
    ResetHover();
    Application& app = TheApplication();
    const bool shift = app.KeyHeld(kVkShift);
    const bool ctrl = app.KeyHeld(kVkControl);
    const bool alt = app.KeyHeld(kVkMenu);

    // Offered first to what the pointer is over, else to the focus; the answer does not stop it.
    if (HapObject* listener = app.hoverObject ? app.hoverObject : app.focusObject)
        listener->OnMessage(kWmKeyDown, key, 0, 0);

    if (key == kVkTab) {
        MoveFocusByTab(*this, shift);
    } else if (key == kVkEscape && EscapeClosesSomething(*this)) {
        return 1;
    }
    // While text is typed, keys are the text's.
    if (HapObject* entry = app.textEntryObject) {
        entry->OnMessage(kWmKeyDown, key, 0, 0);
        return 1;
    }
    if (const HotkeyEntry* hotkey = FindHotkey(HotkeyColumnOfMode(GameUiMode()), HotkeyModifier(shift, ctrl, alt), key))
        FireHotkey(*hotkey);
    return 1;
}

std::int64_t GameUi::OnKeyUp(std::uint32_t key) {
    if (key != kVkControl || GameUiMode() != kGameUiRunning || !activeRoot) return 1;
    // The top-most window hears that CTRL went up.
    HapObject* window = WindowInFrame(activeRoot->lastChild);
    if (window && window->owner) window->owner->OnNotify(ScreenNotice::controlReleased, 0);
    return 1;
}

std::int64_t GameUi::OnMouseButton(std::uint32_t msg, std::uint32_t keys, std::int32_t x, std::int32_t y) {
    ResetHover();
    Application& app = TheApplication();
    // A release belongs to what the press gave the focus to, wherever the pointer is now; the
    // release of a press that closed a window belongs to nothing.
    const bool release = IsButtonUp(msg);
    if (release && app.focusObject) return app.focusObject->OnMouse(msg, keys, x, y);
    if (release && g_releaseEaten) {
        g_releaseEaten = false;
        return 1;
    }
    if (!release) g_releaseEaten = false;
    if (IsLeftPress(msg)) app.EndTextEntry();

    HapObject* root = activeRoot;
    HapObject* target = root ? root->HitTest(x, y, -1, 0) : nullptr;
    if (!target) return 0;
    if (IsListBox(target)) target = ClickTargetInRows(static_cast<OBLISTBOX&>(*target), x, y);

    // A tutorial lets through only the click its step waits for (and clicks on its own controls).
    InterfaceState& state = TheInterface();
    const TutorialEntry* matchedStep = nullptr;
    if (state.tutorialOpen && state.tutorialStep) {
        state.tutorialHover = 0;
        if (target->obUdefxc[3] != kTutorialExempt) {
            if (!ClickMatchesTutorialStep(*target, *state.tutorialStep)) return 0;
            state.tutorialHover = 1;
            matchedStep = state.tutorialStep;
        }
    }

    if (target->obState & ObState::OBS_BLOCKED) {
        app.ReleaseFocus();
        return 0;
    }
    InputDispatchServices& services = TheInputDispatchServices();
    if (IsLeftPress(msg) && (target->obFlags & ObFlag::OBF_TOGGLE)) services.PlayUiSound(kToggleClickSound);
    const bool gaugeButton = target->Type() == kHapTypeSlideBar && (target->obFlags & kGaugeButton) == kGaugeButton;
    const std::uint8_t windowsBefore = root->windowCount;
    if (!g_handingOnPress) g_pressHandedOn = false;
    const std::int64_t result =
        gaugeButton ? target->HapObject::OnMouse(msg, keys, x, y) : target->OnMouse(msg, keys, x, y);
    if (!release && !g_handingOnPress && activeRoot == root && root->windowCount < windowsBefore)
        g_releaseEaten = !g_pressHandedOn;

    // The click may have ended or changed the tutorial, or its handler taken the match back: the
    // step moves on only from the step that was matched.
    if (matchedStep && state.tutorialOpen && state.tutorialHover && state.tutorialStep == matchedStep) {
        if (const TutorialEntry* next = IntrusiveList<TutorialEntry>::Next(matchedStep)) {
            state.tutorialStep = next;
            RequestScreenRefresh();  // the tutorial pointer moves to the next step's object
        }
    }
    return result;
}

std::int64_t GameUi::OnMouseWheel(std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    ResetHover();
    HapObject* target = activeRoot ? activeRoot->HitTest(x, y, -1, 0) : nullptr;
    if (!target) {
        // Over no object the wheel zooms the map, which the menus do not show.
        if (GameUiMode() == kGameUiMenus || !mapAreaBox) return 0;
        return mapAreaBox->OnMessage(kWmMouseWheel, wParam, x, y);
    }
    // A slider under the wheel takes the hover and the focus, so that its keys follow.
    if (target->Type() == kHapTypeSlideBar && !(target->obFlags & (std::uint32_t(SliderFlag::gauge) | ObFlag::OBF_NO_FOCUS)) &&
        !(target->obState & ObState::OBS_BLOCKED)) {
        const std::uint32_t keys = wParam & 0xFFFFu;
        target->SetHover(keys, x, y);
        target->SetFocus(keys, x, y);
    }
    return target->OnMessage(kWmMouseWheel, wParam, x, y);
}

void PopupCatcherScreen::OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t msg, std::uint32_t wParam,
                                 std::int32_t x, std::int32_t y, HapObject* frame, std::int32_t) {
    const bool otherButton = msg == kWmRButtonDown || msg == kWmMButtonDown;
    if (!frame || !(msg == kWmLButtonDown || msg == kWmLButtonDoubleClick || otherButton)) return;
    InputDispatchServices& services = TheInputDispatchServices();
    if (frame->windowKind & kWindowKindRefusesClicks) {
        if (msg != kWmLButtonDoubleClick) services.PlayUiSound(kRefusedSound);
        return;
    }
    HapObject* window = WindowInFrame(frame);
    HapScreen* screen = window ? window->owner : nullptr;
    if (!screen) return;
    // Closed from outside: the pop-up menu it replaced stays closed.
    screen->openerPopup = nullptr;
    screen->Close(0);  // the frame may be gone from here on
    if (msg == kWmLButtonDown || g_handingOnPress) return;
    // A double or right or middle press goes on to what lies under the pointer now.
    g_handingOnPress = true;
    TheGameUi().OnMouseButton(msg, wParam, x, y);
    g_handingOnPress = false;
    g_pressHandedOn = true;
    if (otherButton) services.MapButtonPressPending();
}

// ---- The game's services ----

void InputDispatchServices::ClickHotkeyObject(HapObject* hotkeyObject) {
    if (HapScreen* screen = TheInterface().plainScreen) screen->OnClick(hotkeyObject);
}
void InputDispatchServices::AdvanceTutorial(std::int32_t next) { vt::AdvanceTutorial(next); }
void InputDispatchServices::HideAutoHidePanels(std::int32_t unpinAll) { vt::HideAutoHidePanels(unpinAll); }
HapScreen* InputDispatchServices::ClosePopupMenus() { return TheGameUi().ClosePopupMenus(0); }
void InputDispatchServices::OrderSelectionAtHoveredHex(std::int32_t order, std::uint32_t packedHex) {
    TheInterface().OrderSelectionAtHoveredHex(order, packedHex);
}
void InputDispatchServices::CancelMapActionMode() { vt::CancelMapActionMode(); }
void InputDispatchServices::PlayUiSound(std::int32_t number) { TheGameUi().PlayUiSound(number, -1.0f); }
void InputDispatchServices::MapButtonPressPending() { TheMapView().cursorClipped = 1; }

InputDispatchServices& TheInputDispatchServices() {
    static InputDispatchServices* game = new InputDispatchServices;  // outlives every screen
    return g_services ? *g_services : *game;
}

ScopedInputDispatchServices::ScopedInputDispatchServices(InputDispatchServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedInputDispatchServices::~ScopedInputDispatchServices() { g_services = previous_; }

}  // namespace vt
