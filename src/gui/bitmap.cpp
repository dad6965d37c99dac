// Pictures: the state rectangle and animation grid of a bitmap record, and OBDDBITMAP's drawing.
#include "gui/bitmap.h"

#include <algorithm>

#include "gui/box.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "platform/window_system.h"
#include "shell/display.h"
#include "shell/texture.h"
#include "world/float_convert.h"

namespace vt {

namespace {

constexpr std::uint32_t kPlainPictureFlags = ObFlag::OBF_TOGGLE | ObFlag::OBF_MOMENTARY | ObFlag::OBF_HOVER;
// Frames of the animation grid lie this far apart.
constexpr std::int32_t kFrameGap = 2;
// A rotating picture turns once in about 3.14 seconds.
constexpr std::uint32_t kTurnMs = 3142;
// 3142 ms times 0.002 is 6.284, almost exactly two pi, so the angle wraps to 0 without a visible
// jump.
constexpr float kRadiansPerMs = 0.002f;
// A frame number is the low 16 bits of currframe.
constexpr std::uint32_t kFrameMask = 0xFFFF;

}  // namespace

// The order of the tests is the fallback order: a picture both hot and selected but lacking a
// rectangle for that look shows the hot one before the selected one.
Rect StateRect(const BitmapRecord& record, bool selected, bool hot) {
    if (hot && selected && !record.rectSelectedHot.IsZero()) return record.rectSelectedHot;
    if (hot && !record.rectHot.IsZero()) return record.rectHot;
    if (selected && !record.rectSelected.IsZero()) return record.rectSelected;
    return record.rectNormal;
}

// `source` must already hold the state rectangle, since its size is the step of the grid. `mirror`
// is both input and output, and only the ping-pong branch changes it.
void SelectAnimationFrame(Rect& source, const BitmapRecord& record, std::uint32_t frame, std::uint32_t obFlags,
                          bool highlighted, bool setMirror, std::uint32_t& mirror) {
    const bool animates = (obFlags & PictureFlag::animateAlways) ||
                          ((obFlags & PictureFlag::animateHot) && highlighted) || frame != 0;
    if (!animates) return;
    const std::uint32_t count = record.frameCount;
    // Unsigned as the frame number is: a frame past the count runs back to a huge number, which
    // the step after holds at the last frame.
    if ((obFlags & PictureFlag::pingPong) && frame > count / 2) {
        // With 8 frames, frame 4 is shown as it is and frame 5 becomes frame 3 mirrored. Frame 8
        // becomes 0, and frame 9 wraps round and is held at 7.
        frame = count - frame;
        mirror = setMirror ? mirror | kDrawMirrorH : mirror ^ kDrawMirrorH;
    }
    const std::uint32_t last = count == 0 ? 0 : count - 1;
    const std::uint32_t index = std::min(frame, last);
    // A row length of 0 means one single row holding all the frames.
    std::uint32_t columns = record.framesPerRow;
    if (columns == 0) columns = count;
    if (columns == 0) columns = 1;  // no frames: index is 0 anyway
    // With 5 frames per row, index 7 is row 1, column 2. For frames of 30 by 20 pixels the
    // rectangle moves 64 right and 22 down.
    const std::int32_t row = std::int32_t(index / columns);
    const std::int32_t column = std::int32_t(index % columns);
    source.Offset(column * (source.Width() + kFrameGap), row * (source.Height() + kFrameGap));
}

OBDDBITMAP::OBDDBITMAP() : HapObject(kHapTypeBitmap) { obFlags = kPlainPictureFlags; }

OBDDBITMAP::OBDDBITMAP(std::uint32_t flags, std::int32_t, std::int32_t style, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height, std::int32_t bitmapIndex, std::int32_t id)
    : HapObject(kHapTypeBitmap) {
    obFlags = flags;
    obStyle = style;
    obUdef = id;
    obRect = Rect{x, y, x + width, y + height};
    bitmap.bitmapstyles[0] = bitmapIndex;
}

// Copies the addresses of the handles, not the textures, so a clone follows later changes of the
// same handle and depends on it staying alive.
void OBDDBITMAP::CopyFields(const OBDDBITMAP& source) {
    textures[0] = source.textures[0];
    textures[1] = source.textures[1];
    sourceRects[0] = source.sourceRects[0];
    sourceRects[1] = source.sourceRects[1];
}

HapObject* OBDDBITMAP::Clone() const {
    auto* clone = new OBDDBITMAP;
    clone->CopyFields(*this);
    return FinishClone(clone);
}

// The handle is followed at each call. An unset handle, or one holding no texture yet, falls back
// to the bitmap record, where index 0 means the layer has none.
Texture* OBDDBITMAP::LayerTexture(int layer) const {
    if (textures[layer] && *textures[layer]) return *textures[layer];
    if (bitmap.bitmapstyles[layer] == 0) return nullptr;
    const BitmapRecord* record = GetBitmapEntry(layer);
    return record ? SkinPage(record->page) : nullptr;
}

// Paints from back to front: background fill, layer 1, layer 0, frame, attention ring. The return
// value is that of the last texture drawn, or 0 when none was.
std::int32_t OBDDBITMAP::Draw(const Rect*) {
    if (!BeginDraw()) return 0;
    const ObStyle& style = StyleOrNone();
    const bool selected = LooksSelected();
    const bool hot = LooksHot();
    // The hot frame wins over the selected one, but only when the style has one. The value may be
    // negative: DrawFrame gets it with its sign, while shift uses its size.
    std::int32_t t = style.frameNormal;
    if (hot && style.frameHot != 0) t = style.frameHot;
    else if (selected) t = style.frameSelected;
    const std::int32_t shift = t < 0 ? -t : t;
    const bool pressedLook = (obFlags & ObFlag::OBF_BUTTON_SKIN) && selected;
    Display& display = TheDisplay();

    Rect r;
    GetScreenRect(r);
    if (style.fillKind == 0 && r.Width() >= 1 && r.Height() >= 1) {
        std::uint32_t fill = selected ? style.fillSelected : style.fillNormal;
        // Without the replace flag the hot colour is merged bit by bit: 0x400000 with 0x0000FF
        // gives 0x4000FF. The override comes after this and so beats every state.
        if (hot) fill = (obFlags & ObFlag::OBF_HOT_REPLACES) ? style.fillHot : fill | style.fillHot;
        if (runFlags & RunFlag::useFillOverride) fill = fillOverride;
        display.FillRect(ToIntRect(r), fill);
    }

    std::uint32_t mirrorFlags = 0;
    if (obFlags & PictureFlag::mirrorH) mirrorFlags |= kDrawMirrorH;
    if (obFlags & PictureFlag::mirrorV) mirrorFlags |= kDrawMirrorV;
    std::int32_t result = 0;
    Rect dest = r;
    for (int layer = 1; layer >= 0; --layer) {
        // Layer 1 is optional and lies beneath layer 0. A handle alone lets it through, and the
        // null test below catches one that holds no texture.
        if (layer == 1 && bitmap.bitmapstyles[1] == 0 && !textures[1]) continue;
        Texture* texture = LayerTexture(layer);
        if (!texture) continue;  // nothing to draw of this layer
        const BitmapRecord* record = GetBitmapEntry(layer);
        Rect source = sourceRects[layer];
        // A rectangle set by the screen takes precedence over the record's look, but the frame
        // step below still moves it when there is a record.
        if (source.IsZero() && record) source = StateRect(*record, selected, hot);
        // Each layer starts from a fresh copy, so a mirror toggled by one layer's animation does
        // not carry over to the next.
        std::uint32_t mirror = mirrorFlags;
        if (record) {
            // The toggle form is chosen here, so on a picture already mirrored horizontally the
            // frames running back appear unmirrored. Animation depends on the highlight bit
            // itself, not on `hot`.
            SelectAnimationFrame(source, *record, std::uint32_t(bitmap.currframe) & kFrameMask, obFlags,
                                 (obState & ObState::OBS_HIGHLIGHT) != 0, false, mirror);
        }
        if (pressedLook) {
            // Shown shifted right and down by the frame's thickness, not scaled.
            dest.x0 += shift;
            dest.y0 += shift;
            source.x1 -= shift;
            source.y1 -= shift;
        }
        // Selected comes before hot here, the reverse of the background and frame colours.
        // Flashing applies only to an unselected picture, because it flashes with the selected
        // colour, and an override suppresses it.
        std::uint32_t colour = selected ? style.fillSelected : hot ? style.fillHot : style.fillNormal;
        if (runFlags & RunFlag::useFillOverride) colour = fillOverride;
        else if (!selected && (obState & PictureState::flashing)) colour = FlashedColour(style.fillSelected, colour);
        // The angle follows the display clock, so a rotating picture has to ask for another frame
        // on every draw to keep turning. At clock 4713 the remainder is 1571, which gives 3.142,
        // half a turn.
        if (obState & PictureState::rotating) display.AskForNextFrame();
        const float angle =
            (obState & PictureState::rotating) ? float(display.frameClock % kTurnMs) * kRadiansPerMs : 0.0f;
        const IntRect to = ToIntRect(dest);
        const IntRect from = ToIntRect(source);
        // An all-zero source is passed as null, not as an empty cut.
        result = display.DrawTexture(&to, texture, source.IsZero() ? nullptr : &from, mirror, colour, angle);
        if (obState & ObState::OBS_BLOCKED_B) DrawBlockedHatch(dest);
    }

    Rect framed = r;
    if (t != 0) {
        // The pressed frame moves up and left by its own thickness while the picture moves the
        // other way.
        if (pressedLook) framed.Offset(-shift, -shift);
        std::uint32_t colour = hot ? style.frameColourHot : selected ? style.frameColourSelected : style.frameColourNormal;
        if (runFlags & RunFlag::useFrameOverride) colour = frameOverride;
        const std::uint32_t shading = (obFlags & ObFlag::OBF_BUTTON_SKIN) ? (selected ? 2u : 1u) : 0u;
        display.DrawFrame(1, 0, t, colour, shading, framed.x0, framed.y0, framed.x1, framed.y1);
    }
    // Drawn last, so it lies over the picture and frame, and it uses the moved rectangle to stay
    // around a pressed button's frame.
    DrawAttentionRing(framed.x0, framed.y0, framed.x1, framed.y1);
    return result;
}

}  // namespace vt
