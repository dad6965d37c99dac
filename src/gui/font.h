// A bitmap font: a texture of glyphs and the rectangle of every byte value in it. The font
// description file fills the 16 font slots; a font whose image another slot already loaded shares
// that slot's texture. Text is measured and drawn with format bits (alignment, measure only, no
// clip); the glyphs of each font collect in a batch of screen vertices of its own, drawn once per
// flush. Everything here runs on the window thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display_device.h"
#include "world/record_heap.h"

namespace vt {

class Texture;
struct Rect;

inline constexpr int kFontGlyphCount = 256;

// Format bits of Font::DrawText.
struct TextFormat {
    enum : std::uint32_t {
        centre = 0x1,
        right = 0x2,
        verticalCentre = 0x4,
        bottom = 0x8,
        noClip = 0x100,       // the caller clips; the font does not narrow the viewport
        measureOnly = 0x400,  // the rectangle receives the size; nothing is drawn
    };
};

// The line breaks of a text: byte 10 and byte 182.
inline constexpr unsigned char kLineBreak = 10;
inline constexpr unsigned char kSecondLineBreak = 182;

// A glyph's rectangle: in image pixels (x, y, width, height) as read, then texture coordinates
// (s0, t0, s1, t1) once the font's glyphs are normalised.
struct GlyphRect {
    float v[4];
};

struct TextSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Font {
    StrRef fontname;
    StrRef fontimage;  // image file name without folder and extension
    std::int32_t fontheight = 0;
    std::uint32_t fontflags = 0;
    std::int32_t fonttexwidth = 0;
    std::int32_t fonttexheight = 0;
    float fonttexoffsetx = 0.0f;  // pixels added to the glyph rectangles
    float fonttexoffsety = 0.0f;
    float fonttexscale = 1.0f;    // glyphs are drawn at their pixel size divided by it
    GlyphRect glyphs[kFontGlyphCount] = {};

    // Run-time state of the loaded texture and the glyph batch.
    Font* sharedFont = nullptr;       // the font whose texture this one draws from
    // The font's own image, owned (kept when it failed, so that it is not read again).
    Texture* texture = nullptr;
    DisplayDevice* device = nullptr;  // set when the font (or the font it shares) has a texture
    std::vector<ScreenVertex> vertices;  // the glyph batch; empty until RecreateFontBuffers
    std::uint32_t writeOffset = 0;       // vertices written since the batch restarted
    std::uint32_t drawnOffset = 0;       // of those, vertices already drawn
    std::uint32_t pending = 0;           // glyphs written since the last draw

    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Completes a font description: loads its image, or shares the texture of a slot that
    // already loaded the same image.
    void LoadTexture();
    // Turns the pixel rectangles read for the glyphs into texture coordinates.
    void NormalizeGlyphRects();
    // Whether the font can draw: its texture, or the texture of the font it shares, is loaded.
    bool HasTexture() const;
    // The texture the glyphs are cut from (the font's own or the shared one); null when none.
    Texture* DrawingTexture() const;

    // The size of a text: the widest line and the height of all lines. kResultFail for a null
    // text or size.
    std::int32_t MeasureText(const char* text, TextSize* size) const;
    // Draws (or with TextFormat::measureOnly measures) a text in `rect`; `caret` is the character
    // before which a "|" is drawn (-1: none). The text's height.
    std::int32_t DrawText(const char* text, std::int32_t count, Rect& rect, std::uint32_t format, std::uint32_t colour,
                          std::int32_t caret);
    std::int32_t EmitGlyphs(float x, float y, std::uint32_t colour, const char* text, std::int32_t caret);
    // Draws the glyphs written since the last draw; kResultFail without a device.
    std::int32_t FlushBatch();

    // The height of a line: glyph 0's height in pixels.
    float LineHeight() const;
};

// The font of a slot 0..15, or null.
Font* FontInSlot(std::uint32_t slot);

// The font batches: released before the display is reset, made again after.
void ReleaseFontBuffers();
void RecreateFontBuffers();
// Frees the 16 font slots' fonts at shut-down.
void FreeAllFonts();

}  // namespace vt
