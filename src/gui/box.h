// The two simplest object classes: OBNULL, an invisible container, and OBBOX, a box drawn from
// its style (fill and frame, or the skin's button image) with the attention ring and, for a
// sub-layout box, a copy of its owner's layout inside.
#pragma once

#include "gui/hap_object.h"

namespace vt {

enum : int {
    kHapTypeNull = 0,
    kHapTypeBox = 1,
};

class OBNULL : public HapObject {
public:
    OBNULL() : HapObject(kHapTypeNull) {}
    HapObject* Clone() const override { return FinishClone(new OBNULL); }
};

class OBBOX : public HapObject {
public:
    OBBOX() : HapObject(kHapTypeBox) {}
    std::int32_t Draw(const Rect* clipRect) override;
    HapObject* Clone() const override { return FinishClone(new OBBOX); }
};

// The skin's button image: on texture page 0, 64 x 16 pixels, off at x 6, on at x 78.
inline constexpr std::int32_t kButtonImageOffX = 6;
inline constexpr std::int32_t kButtonImageOnX = 78;
inline constexpr std::int32_t kButtonImageY = 390;
inline constexpr std::int32_t kButtonImageWidth = 64;
inline constexpr std::int32_t kButtonImageHeight = 16;
// The bitmap record of the attention ring.
inline constexpr std::int32_t kAttentionRingBitmap = 670;

// The bitmap record `index`; null outside the table (or without one).
const BitmapRecord* GetBitmapRecord(std::int32_t index);

class Texture;
struct IntRect;

// The skin's texture page `page` when it can draw; null otherwise.
Texture* SkinPage(std::uint32_t page);
// The dark hatch over a blocked object: the pattern at the origin of bitmap record 1, cut to the
// rectangle's size (never stretched).
void DrawBlockedHatch(const Rect& r);
// The colour of a flashing picture at the display's frame clock: a triangle wave of 2 seconds
// between `colour` and `selectedFill`, every channel (alpha too) blended and truncated.
std::uint32_t FlashedColour(std::uint32_t selectedFill, std::uint32_t colour);
IntRect ToIntRect(const Rect& r);

}  // namespace vt
