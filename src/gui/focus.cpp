// Focus, hover and text entry: the application's three slots, the messages that tell an object it
// gained or lost one, and the base handling of mouse buttons and other messages that every object
// class starts from. Everything here runs on the window thread.
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/word_list.h"
#include "shell/application.h"
#include "shell/display.h"

namespace vt {

namespace {

// Moves three application-wide slots, for focus, hover and text entry, from one object to the
// next. A change empties the slot first, then clears the old object's state bits and sends it the
// loss message; only afterwards does the new object hear of its gain, and it is stored in the slot
// last. Handlers called on the way therefore normally find the slot empty. OnMouse turns button
// presses into these changes and into selection, while OnMessage gives the base reaction to the
// messages and passes events to the owner.
constexpr std::uint32_t kActsOnPress =
    ObFlag::OBF_TOGGLE | ObFlag::OBF_FOCUS_ON_CLICK | ObFlag::OBF_RADIO | ObFlag::OBF_CLICK_NOTIFY;

// Clears the state bits the slot gave the object and tells the object it left the slot.
void LeaveSlot(HapObject* object, std::uint32_t message, std::uint32_t clearState) {
    // The bits go first, so the object's handler already sees the state without them. Callers have
    // emptied the slot by then.
    object->obState &= ~clearState;
    object->Invalidate();
    object->OnMessage(message, 0, 0, 0);
}

}  // namespace

// Unpacks a window message's position: x from the low 16 bits, y from the high 16, both signed. An
// lParam of 0xFFFE0005 gives x 5 and y -2, so positions left of or above the origin survive. A
// result of 1 means not handled, as in OnMessage.
std::int64_t SendObjectMessage(HapObject* object, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    if (!object) return 1;  // nobody took it
    const auto x = static_cast<std::int16_t>(std::uint32_t(lParam) & 0xFFFF);
    const auto y = static_cast<std::int16_t>(std::uint32_t(lParam) >> 16);
    return object->OnMessage(message, wParam, x, y);
}

// Does not test OBF_NO_FOCUS; OnMouse does so before calling.
void HapObject::SetFocus(std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    Application& app = TheApplication();
    // The object that has the focus hears it lost it, even when it takes it again.
    if (HapObject* old = app.focusObject) {
        app.focusObject = nullptr;
        LeaveSlot(old, ObjectMessage::focusLost, ObState::OBS_HIGHLIGHT);
    }
    OnMessage(ObjectMessage::focusGained, wParam, x, y);
    app.focusObject = this;
}

void Application::ReleaseFocus() {
    HapObject* old = focusObject;
    if (!old) return;
    // Emptied before the message goes out, so a handler that calls ReleaseFocus again returns at
    // once.
    focusObject = nullptr;
    LeaveSlot(old, ObjectMessage::focusLost, ObState::OBS_HIGHLIGHT);
}

void HapObject::SetHover(std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    Application& app = TheApplication();
    // Unlike SetFocus, hovering the same object again does nothing, so repeated calls send no new
    // messages.
    if (app.hoverObject == this) return;
    app.ReleaseHover();
    obState |= ObState::OBS_HIGHLIGHT;
    Invalidate();
    OnMessage(ObjectMessage::hoverBegun, wParam, x, y);
    if (owner) owner->OnHoverStart(this);
    app.hoverObject = this;
}

void Application::ReleaseHover() {
    HapObject* old = hoverObject;
    if (!old) return;
    hoverObject = nullptr;
    LeaveSlot(old, ObjectMessage::hoverEnded, ObState::OBS_HIGHLIGHT);
    if (old->owner) old->owner->OnHoverEnd(old);
    constexpr std::uint32_t kReleasedOnHoverEnd = ObFlag::OBF_FOCUS_FIRST | ObFlag::OBF_MOMENTARY;
    // Both flags must be set, hence the comparison with the whole mask. Such an object loses its
    // selection as soon as the hover leaves it, without waiting for the button to be released.
    if ((old->obFlags & kReleasedOnHoverEnd) == kReleasedOnHoverEnd)
        old->SetState(old->obState & ~ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1);
}

void HapObject::BeginTextEntry(std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    Application& app = TheApplication();
    if (app.textEntryObject == this) return;
    // The previous editor finishes completely, its owner's OnTextEntryEnd included, before this
    // object is marked as editing.
    app.EndTextEntry();
    obState |= ObState::OBS_EDITING;
    Invalidate();
    OnMessage(ObjectMessage::textEntryBegun, wParam, x, y);
    if (owner) owner->OnTextEntryBegin(this);
    app.textEntryObject = this;
}

void Application::EndTextEntry() {
    HapObject* old = textEntryObject;
    if (!old) return;
    // A word list's caret marker leaves its text before the rest hear that editing ended.
    if (old->Type() == kHapTypeWordList) static_cast<OBWORDLIST*>(old)->RemoveCaret();
    textEntryObject = nullptr;
    LeaveSlot(old, ObjectMessage::textEntryEnded, ObState::OBS_EDITING);
    if (old->owner) old->owner->OnTextEntryEnd(old);
}

// Base handling of the mouse buttons. Whatever branch is taken, the owner's OnInput comes last and
// the result is 0.
std::int32_t HapObject::OnMouse(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    Application& app = TheApplication();
    const bool mayFocus = !(obFlags & ObFlag::OBF_NO_FOCUS);
    switch (msg) {
        case kWmLButtonDown:
        case kWmLButtonDoubleClick: {
            app.clickTime = TheDisplay().frameClock;
            if (app.focusObject != this) {
                app.ReleaseFocus();
                // A press on an object that did not have the focus pushes clickTime past the frame
                // clock by the delay, except for focus-first objects.
                if (!(obFlags & ObFlag::OBF_FOCUS_FIRST)) app.clickTime += kFocusTakenClickDelayMs;
            }
            const bool doubleClick = msg == kWmLButtonDoubleClick;
            // The slot is empty here only if this object did not hold the focus. Once it does, the
            // next press passes this test and acts; a double click acts at once.
            if (!app.focusObject && (obFlags & ObFlag::OBF_FOCUS_FIRST) && !doubleClick) {
                // The first press only focuses.
                if (mayFocus) SetFocus(wParam, x, y);
                break;
            }
            obState |= ObState::OBS_PRESSED;
            // The first matching flag decides: a toggle changes its selection, a focus-on-click
            // object only takes the focus, and the remaining two kinds report OnClick to the
            // owner.
            if (obFlags & ObFlag::OBF_TOGGLE) {
                if (mayFocus) SetFocus(wParam, x, y);
                const bool radio = (obFlags & ObFlag::OBF_RADIO) && !(obFlags & ObFlag::OBF_RADIO_UNSET);
                // Read after SetFocus on purpose: taking the focus again runs focusLost, whose
                // base handling clears OBS_PRESSED and, for a momentary object, OBS_SELECTED. A
                // radio toggle can then only be selected by a press, while other toggles flip.
                const std::uint32_t state = radio ? obState | ObState::OBS_SELECTED : obState ^ ObState::OBS_SELECTED;
                SetState(state, 0, nullptr, msg, wParam, x, y, 1);
            } else if (obFlags & ObFlag::OBF_FOCUS_ON_CLICK) {
                if (mayFocus) SetFocus(wParam, x, y);
            } else if (obFlags & (ObFlag::OBF_RADIO | ObFlag::OBF_CLICK_NOTIFY)) {
                if (mayFocus) SetFocus(wParam, x, y);
                if (owner) owner->OnClick(this);
            }
            if (doubleClick && owner) owner->OnDoubleClick(this);
            break;
        }
        case kWmLButtonUp:
            // A momentary object is selected only while held, so the release deselects it.
            // SetState runs while OBS_PRESSED is still set.
            if (obFlags & ObFlag::OBF_MOMENTARY)
                SetState(obState & ~ObState::OBS_SELECTED, 0, nullptr, msg, wParam, x, y, 1);
            obState &= ~ObState::OBS_PRESSED;
            break;
        case kWmRButtonDown:
            // A right press takes the focus away from another object but does not give it to this
            // one.
            if (app.focusObject != this) app.ReleaseFocus();
            if ((obFlags & kActsOnPress) && owner) owner->OnRightClick(this);
            break;
        case kWmRButtonDoubleClick:
        case kWmMButtonDown:
        case kWmMButtonDoubleClick:
            if (app.focusObject != this) app.ReleaseFocus();
            break;
        default:
            break;
    }
    if (owner) owner->OnInput(obState, obState, obUdef, msg, wParam, x, y, this, 0);
    return 0;
}

// The owner's OnInput runs before the base reaction, so it sees the state from before any change
// made here. A result of 0 means handled and 1 means not; wheel, key and mouse move count as
// handled although nothing more is done.
std::int32_t HapObject::OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    if (owner) owner->OnInput(obState, obState, obUdef, msg, wParam, x, y, this, 0);
    switch (msg) {
        case kWmMouseWheel:
        case kWmKeyDown:
        case kWmMouseMove:
            return 0;
        case ObjectMessage::focusLost:
            // The button may be released elsewhere, so losing the focus also ends a momentary
            // selection and the pressed state.
            if (obFlags & ObFlag::OBF_MOMENTARY)
                SetState(obState & ~ObState::OBS_SELECTED, 0, nullptr, msg, wParam, x, y, 1);
            obState &= ~(ObState::OBS_HIGHLIGHT | ObState::OBS_PRESSED);
            if (owner) {
                owner->OnBlur(this);
                // When the owner's root object loses the focus, the owner hears of it twice, first
                // as an ordinary blur.
                if (owner->root == this) owner->OnRootBlur();
            }
            return 0;
        case ObjectMessage::focusGained:
            if (owner) owner->OnFocus(this);
            return 0;
        default:
            return 1;
    }
}

}  // namespace vt
