// OBSCROLLER, the scroll bar: a slider and, unless the flags say otherwise, two arrow buttons, all
// children of the scroll bar. It shows the slider's position as its own value and reports every
// change of its parts to its own owner as a change of the scroll bar. The parts are owned by one
// static screen, the ScrollerScreen, which relays their events. Only scroll bars made by the
// program have parts: one read from a layout file has none, and then holds the value 0 and
// ignores what would move it.
#pragma once

#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"

namespace vt {

class OBDDBITMAP;
class OBSLIDEBAR;

// obFlags bits of scroll bars.
struct ScrollerFlag {
    enum : std::uint32_t {
        vertical = 0x200,
        sliderFillsAll = 0x400,  // no room is left for buttons
        noButtons = 0x2000,
    };
};

// The scroll bar of a list box: vertical, without buttons, and known to the list box by its id.
inline constexpr std::uint32_t kListScrollerFlags = ScrollerFlag::vertical | ScrollerFlag::noButtons;
inline constexpr std::int32_t kListScrollerId = -2;

class OBSCROLLER : public HapObject {
public:
    // The object factory's scroll bar: no parts.
    OBSCROLLER();
    // A working scroll bar at (x, 0), width x height, with its parts (a list box's).
    OBSCROLLER(std::int32_t x, std::int32_t width, std::int32_t height);

    // Every message goes to the slider; 1 (not taken) without one.
    std::int32_t OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) override;
    void Toggle() override;
    void Invalidate() override;
    // A copy with copies of the parts as its children.
    HapObject* Clone() const override;
    bool IsOwnPart(const HapObject* child) const override;
    float GetFloat() const override;
    void SetFloat(float value, std::int32_t notify) override;

    // The thumb's length as a share of the track, never below a fifth.
    void SetThumbSize(float size);
    // Makes the slider and, unless the flags say none, the buttons for a scroll bar w x h.
    void BuildParts(std::int32_t width, std::int32_t height);

    OBSLIDEBAR* slider = nullptr;
    OBDDBITMAP* plusButton = nullptr;   // obUdef +1: top, or right when horizontal
    OBDDBITMAP* minusButton = nullptr;  // obUdef -1: bottom, or left
};

// The owner of every scroll bar's parts: a click on a button turns into a wheel notch of the
// slider, and the parts' changes, focus and blur reach the scroll bar's owner as the scroll bar's.
class ScrollerScreen final : public HapScreen {
public:
    void OnInput(std::uint32_t state, std::uint32_t state2, std::int32_t id, std::uint32_t msg, std::uint32_t wParam,
                 std::int32_t x, std::int32_t y, HapObject* part, std::int32_t zero) override;
    void OnClick(HapObject* part) override;
    void OnChange(HapObject* part) override;
    void OnFocus(HapObject* part) override;
    void OnBlur(HapObject* part) override;
};

// The one ScrollerScreen (made on first use).
ScrollerScreen& TheScrollerScreen();
// The static-object row of the scroller screen: made and linked unnamed into the layout registry;
// taken out of the registry and freed.
void BuildScrollerScreen();
void DestroyScrollerScreen();

}  // namespace vt
