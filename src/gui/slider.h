// OBSLIDEBAR, the toolkit's one-dimensional value control: a skinned horizontal slider, a framed
// vertical slider, a read-only gauge, or the moving part of a scroll bar, chosen by its flags. It
// holds one position in 0..1, moved by dragging (the cursor kept inside the control), the wheel
// and the arrow keys (SHIFT coarse, ALT fine), snapped to stops when it has them; screens map the
// position to their values through a power curve. Two optional ranges tint it red.
#pragma once

#include <cstdint>

#include "gui/hap_object.h"
#include "platform/window_system.h"

namespace vt {

// obFlags bits of sliders.
struct SliderFlag {
    enum : std::uint32_t {
        fullColours = 0x20,    // bar colours at full strength, frames shaded
        reversed = 0x100,      // position 0 at the right or bottom end
        vertical = 0x200,
        barGeometry = 0x400,   // vertical and not a gauge: the scroll-bar look
        gauge = 0x800,         // no thumb, no input
    };
};

class OBSLIDEBAR : public HapObject {
public:
    OBSLIDEBAR();
    // Gives the cursor back if the slider goes while it is being dragged.
    ~OBSLIDEBAR() override;

    std::int32_t Draw(const Rect* clipRect) override;
    std::int32_t OnMouse(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) override;
    std::int32_t OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) override;
    // Back to the position before the last change (twice: where it started).
    void Toggle() override;
    void Invalidate() override;
    // Makes the layout's floats usable: one that is not finite counts as the class's default.
    void ResolveLinks() override;
    HapObject* Clone() const override;
    float GetFloat() const override { return position; }
    // Clamped to 0..1, not snapped; the owner's OnChange with notify when it moved.
    void SetFloat(float value, std::int32_t notify) override;

    using HapObject::CopyFields;
    void CopyFields(const OBSLIDEBAR& source);

    // Shows a position without telling the owner; prevPosition stays.
    void SetPosition(float p);
    // The curve's maximum: the raw value position 1 stands for (0 gives 1.0).
    void SetMaxValue(float v);
    // Shows a raw value through the curve.
    void SetValue(float v);
    // The thumb's length as a share of the track (0: the look's own), clamped to 0..1.
    void SetTabSize(float t);
    // Where a double click puts the slider (0: the middle), clamped to 0..1.
    void SetDefaultPosition(float p);
    // `imax` holds the bits of a float.
    float MaxValue() const;

    // ---- Screens' values through `imax` and the exponent `expnum` (0: linear) ----
    // The integer routines read `imax` as an integer, the float routines as the bits of a float:
    // a screen stores the maximum in the form its slider uses. Conversions to an integer are the
    // game's truncation toward zero; a NaN exponent counts as one that is not 0.
    void SetExpNum(float e) { slideBar.expnum = e; }
    // imax (integer) := trunc(imax ^ (1 / e)) when e is not 0.
    void ScaleMaximum();
    // Position := trunc(n ^ (1 / e)) / imax (integer), 0 when either is 0; nobody is told.
    void SetPositionFromInt(std::int32_t n);
    // The same mapping into the thumb's length.
    void SetTabSizeFromInt(std::int32_t n);
    // Default position := v ^ (1 / e) / imax (float), 0 for a maximum of 0.
    void SetDefaultFromValue(float v);
    // The same mapping into the thumb's length.
    void SetTabSizeFromValue(float v);
    // (imax x position) ^ e, or imax x position when e is 0: imax as an integer, then truncated.
    std::int32_t GetValueInt() const;
    // The same with imax as a float, not converted.
    float GetValueFloat() const;

    std::uint16_t frameIndex = 0;  // the images' animation frame
    float position = 1.0f;
    float defaultpos = 0.0f;
    float prevPosition = 0.0f;     // the position before the last change

private:
    // Stores a finite position; false (and the old one kept) for anything else.
    bool StorePosition(float p);
    float StepBase() const;
    // p snapped to the nearest stop when the slider has stops and p is above 0.
    float Snapped(float p) const;
    std::int32_t OnWheel(std::uint32_t wParam);
    std::int32_t OnArrowKey(std::uint32_t key);
    std::int32_t OnDrag(std::int32_t x, std::int32_t y);
    // The cursor kept inside the slider while it is dragged, and given back after.
    void ConfineCursor();
    void ReleaseCursor();

    IntRect clipBeforeDrag_{};
    bool confined_ = false;
};

}  // namespace vt
