// The style and picture tables of the GUI, read from the styles file: 256 styles that say how an
// object's box, frame and text are coloured and which font it uses, and 1,024 bitmap entries that
// cut pictures out of the skin's texture pages. Both are plain records of fixed size, filled line
// by line in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gui/rect.h"

namespace vt {

inline constexpr int kObStyleCount = 256;
inline constexpr int kBitmapRecordCount = 1024;
inline constexpr int kFontSlotCount = 16;

struct ObStyle {
    std::uint8_t fillKind;      // 0 filled; 1 no fill, never opaque
    std::int8_t frameNormal;    // frame thickness: positive outside the box, negative inside
    std::int8_t frameSelected;
    std::int8_t frameHot;       // 0: as normal or selected
    std::uint32_t fillNormal;   // colours are ARGB
    std::uint32_t fillSelected;
    std::uint32_t fillHot;
    std::uint32_t frameColourNormal;
    std::uint32_t frameColourSelected;
    std::uint32_t frameColourHot;
    std::uint32_t textNormal;
    std::uint32_t textSelected;
    std::uint32_t colour9;      // read by widgets only
    std::int32_t fontIndex;     // the font slot the file names
    std::uint32_t font;         // the slot in use, set when the record is complete

    // Completes the record after its line: a slot above 15 becomes 0, and a slot whose font has
    // no texture falls back to slot 0.
    void ResolveFont();
};
static_assert(std::is_trivially_copyable_v<ObStyle>);
static_assert(sizeof(ObStyle) == 48);
static_assert(offsetof(ObStyle, fillNormal) == 4);
static_assert(offsetof(ObStyle, colour9) == 36);
static_assert(offsetof(ObStyle, fontIndex) == 40);
static_assert(offsetof(ObStyle, font) == 44);

struct BitmapRecord {
    std::uint8_t page;           // skin texture page
    std::uint8_t pad1;
    std::uint16_t frameCount;
    std::uint16_t framesPerRow;  // 0: all frames in one row
    std::uint16_t extraWord;
    Rect rectNormal;             // texture pixels
    Rect rectSelected;           // used when not all zero
    Rect rectHot;
    Rect rectSelectedHot;
    std::uint8_t free72[4];
};
static_assert(std::is_trivially_copyable_v<BitmapRecord>);
static_assert(sizeof(BitmapRecord) == 76);
static_assert(offsetof(BitmapRecord, frameCount) == 2);
static_assert(offsetof(BitmapRecord, rectNormal) == 8);
static_assert(offsetof(BitmapRecord, rectSelectedHot) == 56);

}  // namespace vt
