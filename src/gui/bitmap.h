// OBDDBITMAP, the picture object: icons, flags, portraits, animated sprites and the small arrow
// buttons of scroll bars. It draws up to two layers cut from the bitmap table (or textures a
// screen hands it), in the look of its state, with frames of an animation grid, mirrored,
// rotating, flashing, hatched while blocked, and framed. The frame grid and the state rectangle
// of a bitmap record are shared with the slider.
#pragma once

#include <cstdint>

#include "gui/hap_object.h"

namespace vt {

class Texture;

// The picture of a bitmap record in a look: selected and hot, hot, selected (each only when its
// rectangle is not all zero), else the normal one.
Rect StateRect(const BitmapRecord& record, bool selected, bool hot);

// Moves `source` to a frame of the record's animation grid (frames in rows, 2 pixels apart,
// starting at the state rectangle). It runs with obFlags bit 23, with bit 24 while highlighted,
// or for a frame other than 0. With bit 15 the frames past the middle run back mirrored: the
// horizontal mirror bit (2) of `mirror` is toggled, or set when `setMirror`. A frame past the
// last shows the last one; a record without frames shows the first.
void SelectAnimationFrame(Rect& source, const BitmapRecord& record, std::uint32_t frame, std::uint32_t obFlags,
                          bool highlighted, bool setMirror, std::uint32_t& mirror);

// obFlags bits of the picture classes.
struct PictureFlag {
    enum : std::uint32_t {
        mirrorH = 0x100,
        mirrorV = 0x200,
        pingPong = 0x8000,          // the frames past the middle run back mirrored
        animateAlways = 0x800000,
        animateHot = 0x1000000,     // animate while highlighted
    };
};

// obState bits of the picture classes.
struct PictureState {
    enum : std::uint32_t {
        flashing = 0x2,
        rotating = 0x80,
    };
};

// The mirror bits of Display::DrawTexture.
inline constexpr std::uint32_t kDrawMirrorH = 0x2;
inline constexpr std::uint32_t kDrawMirrorV = 0x4;

class OBDDBITMAP : public HapObject {
public:
    // The object factory's picture: toggles on click, momentary, highlighted under the mouse.
    OBDDBITMAP();
    // A picture made by the program (the scroll bars' arrow buttons): the flags, style, rectangle,
    // layer 0's bitmap record and the id (obUdef).
    OBDDBITMAP(std::uint32_t flags, std::int32_t ignored, std::int32_t style, std::int32_t x, std::int32_t y,
               std::int32_t width, std::int32_t height, std::int32_t bitmapIndex, std::int32_t id);

    std::int32_t Draw(const Rect* clipRect) override;
    HapObject* Clone() const override;

    using HapObject::CopyFields;
    // The picture's own fields besides the layout block (which HapObject::CopyFields copies).
    void CopyFields(const OBDDBITMAP& source);

    // Set by screens: where a texture handle is kept; a layer draws the texture found there at
    // each draw, in place of its bitmap record's page.
    Texture** textures[2] = {};
    // Set by screens: a source rectangle per layer (texture pixels); all zero: the record's.
    Rect sourceRects[2] = {};

private:
    // The texture a layer draws, or null.
    Texture* LayerTexture(int layer) const;
};

}  // namespace vt
