// Scroll bars: their parts, the value they show, and the screen that relays the parts' events.
#include "gui/scroller.h"

#include <algorithm>
#include <cmath>

#include "gui/bitmap.h"
#include "gui/slider.h"

namespace vt {

namespace {

using SF = ScrollerFlag;

// Both arrow buttons: toggle and notify on a press, momentary, skinned, their own text bit.
constexpr std::uint32_t kButtonFlags = 0x800E1;
constexpr std::int32_t kScrollerStyle = 20;
constexpr std::uint32_t kPartFlags = std::uint32_t(SliderFlag::barGeometry) | ObFlag::OBF_OWNS_TEXT;
constexpr std::int32_t kPlusId = 1;
constexpr std::int32_t kMinusId = -1;
// The arrow images: up, down (vertical); right, left (horizontal).
constexpr std::int32_t kUpArrow = 2;
constexpr std::int32_t kDownArrow = 3;
constexpr std::int32_t kRightArrow = 4;
constexpr std::int32_t kLeftArrow = 5;
// A thumb is never shorter than a fifth of the track.
constexpr float kSmallestThumb = 0.2f;

ScrollerScreen*& ScrollerScreenSlot() {
    static ScrollerScreen* screen = nullptr;
    return screen;
}

// The scroll bar a part belongs to: its parent, when that is one.
OBSCROLLER* ScrollerOf(HapObject* part) {
    HapObject* parent = part ? part->parent : nullptr;
    return parent && parent->Type() == kHapTypeScroller ? static_cast<OBSCROLLER*>(parent) : nullptr;
}

}  // namespace

OBSCROLLER::OBSCROLLER() : HapObject(kHapTypeScroller) {}

OBSCROLLER::OBSCROLLER(std::int32_t x, std::int32_t width, std::int32_t height) : HapObject(kHapTypeScroller) {
    obFlags = kListScrollerFlags;
    obStyle = 0;
    obUdef = kListScrollerId;
    obRect = Rect{x, 0, x + width, height};
    BuildParts(width, height);
}

void OBSCROLLER::BuildParts(std::int32_t w, std::int32_t h) {
    const bool vertical = (obFlags & SF::vertical) != 0;
    const bool fillsAll = (obFlags & SF::sliderFillsAll) != 0;
    slider = new OBSLIDEBAR;
    slider->position = 0.0f;
    if (fillsAll) slider->obRect = Rect{0, 0, w, h};
    else slider->obRect = vertical ? Rect{0, w, w, h - w} : Rect{h, 0, w - h, h};
    slider->obFlags |= kPartFlags | (vertical ? std::uint32_t(SliderFlag::vertical) : 0u);
    slider->obStyle = kScrollerStyle;
    slider->owner = &TheScrollerScreen();
    if (!(obFlags & SF::noButtons)) {
        if (vertical) {
            plusButton = new OBDDBITMAP(kButtonFlags, 0, kScrollerStyle, 0, 0, w, w, kUpArrow, kPlusId);
            minusButton = new OBDDBITMAP(kButtonFlags, 0, kScrollerStyle, 0, h - w, w, w, kDownArrow, kMinusId);
        } else {
            plusButton = new OBDDBITMAP(kButtonFlags, 0, kScrollerStyle, w - h, 0, h, h, kRightArrow, kPlusId);
            minusButton = new OBDDBITMAP(kButtonFlags, 0, kScrollerStyle, 0, 0, h, h, kLeftArrow, kMinusId);
        }
        plusButton->owner = &TheScrollerScreen();
        minusButton->owner = &TheScrollerScreen();
        AddChild(plusButton);
        AddChild(minusButton);
    }
    AddChild(slider);
}

std::int32_t OBSCROLLER::OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    return slider ? slider->OnMessage(msg, wParam, x, y) : 1;
}

float OBSCROLLER::GetFloat() const { return slider ? slider->position : 0.0f; }

void OBSCROLLER::SetFloat(float value, std::int32_t notify) {
    if (!slider) return;
    slider->prevPosition = slider->position;
    if (value == slider->position || !std::isfinite(value)) return;
    slider->SetPosition(value);
    obState |= ObState::OBS_DIRTY;
    if (notify && owner) owner->OnChange(this);
}

void OBSCROLLER::Toggle() {
    if (!slider || slider->position == slider->prevPosition) return;
    const float old = slider->position;
    slider->SetPosition(slider->prevPosition);
    slider->prevPosition = old;
    obState |= ObState::OBS_DIRTY;
    if (owner) owner->OnChange(this);
}

void OBSCROLLER::Invalidate() {
    obState |= ObState::OBS_DIRTY;
    if (!IsOpaque() && parent) parent->Invalidate();
}

void OBSCROLLER::SetThumbSize(float size) {
    if (!slider || size == slider->slideBar.tabsize || !std::isfinite(size)) return;
    slider->SetTabSize(std::clamp(size, kSmallestThumb, 1.0f));
    obState |= ObState::OBS_DIRTY;
}

bool OBSCROLLER::IsOwnPart(const HapObject* child) const {
    return child && (child == slider || child == plusButton || child == minusButton);
}

HapObject* OBSCROLLER::Clone() const {
    auto* clone = static_cast<OBSCROLLER*>(FinishClone(new OBSCROLLER));
    // The copy keeps one set of parts of its own, linked as its children in the order the parts
    // are built; copying a whole tree skips the source's parts (IsOwnPart), so none is copied twice.
    if (plusButton) clone->plusButton = static_cast<OBDDBITMAP*>(clone->AddChild(plusButton->Clone()));
    if (minusButton) clone->minusButton = static_cast<OBDDBITMAP*>(clone->AddChild(minusButton->Clone()));
    if (slider) clone->slider = static_cast<OBSLIDEBAR*>(clone->AddChild(slider->Clone()));
    return clone;
}

// ---- The scroller screen ----

void ScrollerScreen::OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t msg, std::uint32_t wParam,
                             std::int32_t x, std::int32_t y, HapObject* part, std::int32_t) {
    if (!part || part->obUdef == 0 || (msg != kWmKeyDown && msg != kWmMouseWheel)) return;
    OBSCROLLER* scroller = ScrollerOf(part);
    if (scroller && scroller->slider) scroller->slider->OnMessage(msg, wParam, x, y);
}

void ScrollerScreen::OnClick(HapObject* part) {
    if (!part || part->obUdef == 0) return;
    OBSCROLLER* scroller = ScrollerOf(part);
    if (!scroller || !scroller->slider) return;
    // One wheel notch: up (towards 0) for the top button of a vertical bar.
    const std::uint32_t notch = std::uint32_t(part->obUdef * kWheelDelta) << 16;
    scroller->slider->OnMessage(kWmMouseWheel, notch, 0, 0);
}

void ScrollerScreen::OnChange(HapObject* part) {
    HapObject* scroller = part ? part->parent : nullptr;
    if (scroller && scroller->owner) scroller->owner->OnChange(scroller);
}

void ScrollerScreen::OnFocus(HapObject* part) {
    HapObject* scroller = part ? part->parent : nullptr;
    if (scroller && scroller->owner) scroller->owner->OnFocus(scroller);
}

void ScrollerScreen::OnBlur(HapObject* part) {
    HapObject* scroller = part ? part->parent : nullptr;
    if (scroller && scroller->owner) scroller->owner->OnBlur(scroller);
}

ScrollerScreen& TheScrollerScreen() {
    ScrollerScreen*& screen = ScrollerScreenSlot();
    if (!screen) screen = new ScrollerScreen;  // freed by its static-object row
    return *screen;
}

void BuildScrollerScreen() { LinkIntoLayoutRegistry(&TheScrollerScreen()); }

void DestroyScrollerScreen() { DestroyRegisteredScreen(ScrollerScreenSlot()); }

}  // namespace vt
