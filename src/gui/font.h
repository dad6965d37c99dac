// A bitmap font: a texture of glyphs and the rectangle of every byte value in it. The font
// description file fills the 16 font slots; a font whose image another slot already loaded shares
// that slot's texture.
#pragma once

#include <cstdint>

#include "world/record_heap.h"

namespace vt {

class Texture;

inline constexpr int kFontGlyphCount = 256;

// A glyph's rectangle: in image pixels (x, y, width, height) as read, then texture coordinates
// (s0, t0, s1, t1) once the font's glyphs are normalised.
struct GlyphRect {
    float v[4];
};

struct Font {
    StrRef fontname;
    StrRef fontimage;  // image file name without folder and extension
    std::int32_t fontheight = 0;
    std::uint32_t fontflags = 0;
    std::int32_t fonttexwidth = 0;
    std::int32_t fonttexheight = 0;
    float fonttexoffsetx = 0.0f;  // added to the glyph rectangles
    float fonttexoffsety = 0.0f;
    float fonttexscale = 1.0f;
    GlyphRect glyphs[kFontGlyphCount] = {};

    // Run-time state of the loaded texture.
    Font* sharedFont = nullptr;  // the slot whose texture this font draws from
    Texture* texture = nullptr;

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
    bool HasLoadedTexture() const;
};

// The font batches' device buffers: released before the display is reset, made again after.
void ReleaseFontBuffers();
void RecreateFontBuffers();
// Frees the 16 font slots' fonts at shut-down.
void FreeAllFonts();
// Draws the glyphs every font has batched, so that what is drawn next lies above them.
void FlushAllFontBatches();

}  // namespace vt
