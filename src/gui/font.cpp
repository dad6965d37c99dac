// Bitmap fonts: loading the glyph images (or sharing another slot's), normalising the glyph
// rectangles, measuring and drawing texts in glyph batches, and flushing those batches in order
// with the quad batch.
#include "gui/font.h"

#include <cmath>
#include <cstring>
#include <string>

#include "gui/rect.h"
#include "platform/log.h"
#include "platform/result_codes.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "world/float_convert.h"
#include "world/text_reader.h"

namespace vt {

namespace {

constexpr float kGlyphZ = 0.9f;
// The glyph batch holds as many vertices as the quad batch and restarts at the same mark: 99
// glyphs of six vertices each.
constexpr std::uint32_t kBatchVertices = QuadBatch::kVertexCapacity;
constexpr std::uint32_t kRestartAbove = QuadBatch::kRestartAbove;
constexpr std::uint32_t kVerticesPerGlyph = 6;
constexpr unsigned char kCaretGlyph = '|';
// Following the sharing links of more fonts than there are slots means a loop.
constexpr int kMaxShareDepth = 16;

bool VideoFix() { return TheAppSettings().Has(AppSettings::SettingFlag::UseVideofix); }

// A value read from the font file that is not finite counts as 0.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The font's scale: one that is not positive and finite counts as 1.
float UsableScale(float scale) { return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f; }

bool IsLineBreak(unsigned char c) { return c == kLineBreak || c == kSecondLineBreak; }

// The font at the end of the sharing links (the font itself when it shares nothing).
const Font* TextureOwner(const Font* font) {
    for (int i = 0; font && font->sharedFont && i < kMaxShareDepth; ++i) font = font->sharedFont;
    return font && !font->sharedFont ? font : nullptr;
}

}  // namespace

Font::~Font() {
    StrFree(fontname);
    StrFree(fontimage);
    delete texture;  // the display lets its textures go after the fonts
}

Font* FontInSlot(std::uint32_t slot) {
    return slot < std::uint32_t(kFontSlotCount) ? TheApplication().fontSlots[slot] : nullptr;
}

Texture* Font::DrawingTexture() const {
    const Font* owner = TextureOwner(this);
    return owner ? owner->texture : nullptr;
}

bool Font::HasTexture() const {
    const Texture* image = DrawingTexture();
    return image && image->texture.load() != 0;
}

void Font::LoadTexture() {
    if (StrEmpty(fontimage)) return;
    const char* image = StrGet(fontimage);
    // A font shares only the texture of a font that loads its own, so the links never loop.
    Font* donor = nullptr;
    for (Font* other : TheApplication().fontSlots) {
        if (!other || other == this || other->sharedFont || StrEmpty(other->fontimage)) continue;
        if (std::strcmp(StrGet(other->fontimage), image) == 0) donor = other;  // the last such slot wins
    }
    if (donor) {
        sharedFont = donor;
        device = donor->device;
        return;
    }
    sharedFont = nullptr;
    const std::string file = "Localize\\" + LanguageFolder() + "\\FONTS\\" + image + ".PNG";
    // A second record for the slot with the same image keeps what the first load gave, a failure
    // included: a picture that failed is not read again.
    if (!texture || texture->name != file) {
        delete texture;
        texture = new (std::nothrow) Texture(file.c_str(), kFormatA4R4G4B4, 1.0f, 0);
    }
    device = texture && texture->texture.load() != 0 ? TheDisplay().Device() : nullptr;
}

void Font::NormalizeGlyphRects() {
    if (fonttexwidth <= 0 || fonttexheight <= 0) return;
    const float width = float(fonttexwidth);
    const float height = float(fonttexheight);
    const float offx = Finite(fonttexoffsetx);
    const float offy = Finite(fonttexoffsety);
    for (GlyphRect& g : glyphs) {
        const float x = Finite(g.v[0]), y = Finite(g.v[1]), w = Finite(g.v[2]), h = Finite(g.v[3]);
        g.v[0] = (x + offx) / width;
        g.v[1] = (y + offy) / height;
        g.v[2] = (x + w + offx) / width;
        g.v[3] = (y + h + offy) / height;
    }
}

float Font::LineHeight() const { return (glyphs[0].v[3] - glyphs[0].v[1]) * float(fonttexheight); }

std::int32_t Font::MeasureText(const char* text, TextSize* size) const {
    if (!text || !size) return kResultFail;
    const float lineHeight = LineHeight();
    float height = lineHeight;
    float width = 0.0f;
    float widest = 0.0f;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsLineBreak(*p)) {
            width = 0.0f;
            height += lineHeight;
        } else if (*p >= 32) {
            width += (glyphs[*p].v[2] - glyphs[*p].v[0]) * float(fonttexwidth);
            if (width > widest) widest = width;
        }
    }
    size->width = TruncateToInt32(widest);
    size->height = TruncateToInt32(height);
    return kResultOk;
}

std::int32_t Font::DrawText(const char* text, std::int32_t, Rect& rect, std::uint32_t format, std::uint32_t colour,
                            std::int32_t caret) {
    TextSize size;
    MeasureText(text, &size);
    if (format & TextFormat::measureOnly) {
        rect = Rect{0, 0, size.width, size.height};
        return size.height;
    }
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    const std::int32_t spareWidth = rect.Width() - size.width;
    const std::int32_t spareHeight = rect.Height() - size.height;
    if (format & TextFormat::centre) dx = spareWidth > 0 ? spareWidth / 2 : 0;
    if (format & TextFormat::right) dx = spareWidth;  // may be negative
    if (format & TextFormat::verticalCentre) dy = spareHeight - 1 > 0 ? (spareHeight - 1) / 2 : 0;
    if (format & TextFormat::bottom) dy = spareHeight;
    Display& display = TheDisplay();
    DisplayViewport saved;
    const bool clip = !(format & TextFormat::noClip);
    if (clip) display.PushClipRect(&saved, rect.x0 + dx, rect.y0 + dy, rect.x1, rect.y1);
    if (!vertices.empty() && text) EmitGlyphs(float(rect.x0 + dx), float(rect.y0 + dy), colour, text, caret);
    if (clip) display.PopClipRect(&saved);
    return size.height;
}

std::int32_t Font::EmitGlyphs(float x, float y, std::uint32_t colour, const char* text, std::int32_t caret) {
    if (vertices.size() < kBatchVertices || !text) return 0;
    const bool perGlyph = VideoFix();
    const auto restart = [&] {
        FlushBatch();
        writeOffset = drawnOffset = 0;
    };
    if (writeOffset > kRestartAbove || perGlyph) restart();
    const float scale = UsableScale(fonttexscale);
    const float startX = x;
    const float lineHeight = LineHeight();
    const auto emit = [&](unsigned char c, bool advance) {
        const GlyphRect& g = glyphs[c];
        const float w = (g.v[2] - g.v[0]) * float(fonttexwidth) / scale;
        const float h = (g.v[3] - g.v[1]) * float(fonttexheight) / scale;
        const ScreenVertex tl{x - 0.5f, y - 0.5f, kGlyphZ, 1.0f, colour, g.v[0], g.v[1], 0.0f, 0.0f};
        const ScreenVertex br{x + w - 0.5f, y + h - 0.5f, kGlyphZ, 1.0f, colour, g.v[2], g.v[3], 0.0f, 0.0f};
        const ScreenVertex bl{x - 0.5f, y + h - 0.5f, kGlyphZ, 1.0f, colour, g.v[0], g.v[3], 0.0f, 0.0f};
        const ScreenVertex tr{x + w - 0.5f, y - 0.5f, kGlyphZ, 1.0f, colour, g.v[2], g.v[1], 0.0f, 0.0f};
        ScreenVertex* out = &vertices[writeOffset];
        out[0] = bl;
        out[1] = tl;
        out[2] = br;
        out[3] = tr;
        out[4] = br;
        out[5] = tl;
        writeOffset += kVerticesPerGlyph;
        pending = 1;
        TheQuadBatch().glyphsPending = 1;
        if (advance) x += w;
        if (writeOffset > kRestartAbove || perGlyph) restart();
    };
    // The caret is tested before every character and once after the last.
    std::int32_t caretCount = caret;
    const auto caretHere = [&] {
        if (caretCount-- == 0) emit(kCaretGlyph, false);
    };
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        caretHere();
        if (IsLineBreak(*p)) {
            x = startX;
            y += lineHeight;
        } else if (*p >= 32) {
            emit(*p, true);
        }
    }
    caretHere();
    return 0;
}

std::int32_t Font::FlushBatch() {
    if (!device) return kResultFail;
    if (!pending || writeOffset == drawnOffset) return kResultOk;
    pending = 0;
    DisplayDevice* current = TheDisplay().Device();
    QuadBatch& batch = TheQuadBatch();
    // What the quad batch holds was drawn before the text.
    if (batch.screenPending) batch.FlushScreenQuads();
    const std::uint32_t from = drawnOffset;
    const std::uint32_t count = writeOffset - drawnOffset;
    drawnOffset = writeOffset;
    if (!current || !current->Exists()) return kResultOk;
    const Texture* image = DrawingTexture();
    batch.SetTextures(image ? image->texture.load() : 0, 0, 1);
    // Glyphs are cut pixel for pixel; the quad batch sets its own sampling again at its next quad.
    current->SetSamplerFilter(0, SamplerFilter::kNone);
    batch.filterMode = -1;
    if (current->WriteVertices(0, &vertices[from], count * std::uint32_t(sizeof(ScreenVertex)), true)) {
        batch.currentKind = VertexKind::kScreen;
        current->DrawTriangles(VertexKind::kScreen, 0, count / 3);
    }
    return kResultOk;
}

void Application::FlushFontBatches() {
    TheQuadBatch().glyphsPending = 0;
    for (Font* font : fontSlots)
        if (font && font->device && font->pending) font->FlushBatch();
}

void ReleaseFontBuffers() {
    for (Font* font : TheApplication().fontSlots) {
        if (!font) continue;
        font->vertices.clear();
        font->vertices.shrink_to_fit();
    }
}

void RecreateFontBuffers() {
    for (Font* font : TheApplication().fontSlots) {
        if (!font) continue;
        font->vertices.clear();
        if (font->device) font->vertices.assign(kBatchVertices, ScreenVertex{});
        font->writeOffset = font->drawnOffset = font->pending = 0;
    }
}

void FreeAllFonts() {
    Application& app = TheApplication();
    for (Font*& slot : app.fontSlots) {
        Font* font = slot;
        if (!font) continue;
        // A font in two slots is freed once.
        for (Font*& other : app.fontSlots)
            if (other == font) other = nullptr;
        delete font;
    }
}

}  // namespace vt
