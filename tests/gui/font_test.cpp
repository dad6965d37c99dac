// Bitmap fonts: measuring, the glyphs written into the batch (caret, line breaks, offsets, the
// batch boundary), the flush order against the quad batch, and fonts read from files (sharing,
// failed images, damaged values).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui_fixture.h"
#include "platform/result_codes.h"
#include "platform/tick_clock.h"
#include "support/png_bytes.h"
#include "world/section_file.h"

namespace vt::test {
namespace {

// Checks text from measuring to the vertices handed to the device. Tests put a synthetic font of 6
// x 12 pixel glyphs in a slot, call DrawText, and read the fake device's recorded draws back
// through DrawnGlyphs or VerticesOf. Glyphs wait in a batch, so a test flushes before it counts
// draws, unless a full batch or a setting sends them out sooner. ReadFonts covers the other
// source, fonts built from a description file.
class FontTest : public GuiTest {
protected:
    // The glyph quads the device drew, as (x, u0) of each quad's top-left corner.
    std::vector<std::pair<float, float>> DrawnGlyphs() const {
        std::vector<std::pair<float, float>> out;
        for (const auto& d : device_.draws) {
            const std::vector<ScreenVertex> v = VerticesOf(d);
            // A glyph is six vertices (two triangles) and vertex 1 is its top-left corner; adding
            // 0.5 undoes the half-pixel shift, so x comes out in whole pixels.
            for (std::size_t i = 0; i + 6 <= v.size(); i += 6) out.push_back({v[i + 1].x + 0.5f, v[i + 1].u0});
        }
        return out;
    }
    // Column of c in the 16-wide grid of 8-texel cells, over the 128-texel texture: 'A' is 65,
    // column 1, so 8 / 128 = 0.0625. The row is ignored, so 'A' and 'Q' give the same value.
    static float U(unsigned char c) { return float(c % 16 * 8) / 128.0f; }
    // Reads a font description (FONTS and FONTWIDTH sections) into the application's slots.
    void ReadFonts(const std::string& text) {
        data_.Write("Localize/LOCALEN/FONTS/FONTINFO.FONT", text);
        InitDataFiles();
        ScopedLayoutTables tables;
        SectionFile file("FONTINFO", "Localize\\LOCALEN\\FONTS\\", ".FONT", 0, 0);
    }
};

TEST_F(FontTest, MeasuringCountsLinesAndTheWidestLine) {
    Font* font = UseTestFont(0);
    TextSize size;
    ASSERT_EQ(font->MeasureText("", &size), kResultOk);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 12);
    font->MeasureText("A\n", &size);
    EXPECT_EQ(size.width, 6);
    EXPECT_EQ(size.height, 24);
    // Byte 0xB6 starts a line as a newline does: ABC is 18 wide, the second line at most 12. The
    // literal is split because D is a hex digit and would join the escape.
    font->MeasureText("ABC\xB6" "D\x01", &size);
    EXPECT_EQ(size.width, 18);
    EXPECT_EQ(size.height, 24);
    EXPECT_EQ(font->MeasureText(nullptr, &size), kResultFail);
    EXPECT_EQ(font->MeasureText("A", nullptr), kResultFail);
}

TEST_F(FontTest, GlyphsCaretsAndLineBreaks) {
    Font* font = UseTestFont(0);
    Rect r{100, 50, 300, 90};
    font->DrawText("AB", -1, r, TextFormat::noClip, 0xFFFFFFFFu, 2);
    // The last argument is the caret's index, -1 for none. The caret takes no width: here it lies
    // at 100 and A still starts at 100.
    font->DrawText("AB", -1, r, TextFormat::noClip, 0xFFFFFFFFu, 0);
    font->DrawText("A\xB6" "B", -1, r, TextFormat::noClip, 0xFFFFFFFFu, -1);
    TheApplication().FlushFontBatches();
    const std::vector<std::pair<float, float>> expected{
        {100, U('A')}, {106, U('B')}, {112, U('|')},  // a caret at the end
        {100, U('|')}, {100, U('A')}, {106, U('B')},  // a caret before the first
        {100, U('A')}, {100, U('B')},                  // byte 182 starts a line and is not drawn
    };
    EXPECT_EQ(DrawnGlyphs(), expected);
    const std::vector<ScreenVertex> last = VerticesOf(device_.draws.back());
    EXPECT_FLOAT_EQ(last.back().y, 50.0f + 12.0f - 0.5f) << "the second line's top";
}

TEST_F(FontTest, TheHundredthGlyphOpensANewBatch) {
    UseTestFont(0);
    Rect r{0, 0, 2000, 20};
    const std::string hundred(100, 'x');
    FontInSlot(0)->DrawText(hundred.c_str(), -1, r, TextFormat::noClip, 0xFFFFFFFFu, -1);
    ASSERT_EQ(device_.draws.size(), 1u) << "99 glyphs drawn when the batch filled";
    // Two triangles a glyph: 99 x 2 = 198, with the hundredth left over for the flush below.
    EXPECT_EQ(device_.draws[0].triangles, 198u);
    TheDisplay().FlushBatches();
    ASSERT_EQ(device_.draws.size(), 2u);
    EXPECT_EQ(device_.draws[1].triangles, 2u);

    device_.draws.clear();
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseVideofix, true);
    FontInSlot(0)->DrawText("abc", -1, r, TextFormat::noClip, 0xFFFFFFFFu, -1);
    EXPECT_EQ(device_.draws.size(), 3u) << "glyph by glyph";
}

TEST_F(FontTest, JustificationOffsets) {
    UseTestFont(0);
    struct Case {
        std::uint32_t format;
        Rect rect;
        float x, y;  // where "AB" (12 x 12) starts
    };
    // The spare room is 100 - 12 = 88 across, so centring gives 44 and right alignment 88; in a
    // width of 10 it is -2, which right alignment keeps. Down, 40 - 12 = 28 is the bottom offset,
    // while vertical centring gives 13, one less than half.
    const Case cases[] = {
        {TextFormat::centre, {0, 0, 100, 40}, 44, 0},
        {TextFormat::centre, {0, 0, 10, 40}, 0, 0},  // no negative centring
        {TextFormat::right, {0, 0, 100, 40}, 88, 0},
        {TextFormat::right, {0, 0, 10, 40}, -2, 0},  // right may go left of the rectangle
        {TextFormat::verticalCentre, {0, 0, 100, 40}, 0, 13},
        {TextFormat::verticalCentre, {0, 0, 100, 10}, 0, 0},
        {TextFormat::bottom, {0, 0, 100, 40}, 0, 28},
        {TextFormat::bottom | TextFormat::right, {5, 5, 105, 45}, 93, 33},
    };
    for (const Case& c : cases) {
        device_.draws.clear();
        Rect r = c.rect;
        FontInSlot(0)->DrawText("AB", -1, r, c.format | TextFormat::noClip, 0xFFFFFFFFu, -1);
        TheApplication().FlushFontBatches();
        ASSERT_EQ(device_.draws.size(), 1u);
        const ScreenVertex tl = VerticesOf(device_.draws[0])[1];
        EXPECT_FLOAT_EQ(tl.x + 0.5f, c.x) << std::hex << c.format;
        EXPECT_FLOAT_EQ(tl.y + 0.5f, c.y) << std::hex << c.format;
    }
    Rect measure{7, 7, 100, 100};
    // Measuring returns the height of two lines, 24, and rewrites the rectangle to run from x 0 to
    // 12, the width of AB; the 7 passed in is lost.
    EXPECT_EQ(FontInSlot(0)->DrawText("AB\nC", -1, measure, TextFormat::measureOnly, 0, -1), 24);
    EXPECT_EQ(measure.x1, 12);
    EXPECT_EQ(measure.x0, 0);
}

TEST_F(FontTest, TextLiesBetweenTheBoxDrawnBeforeAndTheBoxDrawnAfter) {
    UseTestFont(0);
    Display& display = TheDisplay();
    display.FillRect(IntRect{0, 0, 50, 50}, 0xFF0000FFu);
    Rect r{0, 0, 50, 50};
    FontInSlot(0)->DrawText("AB", -1, r, TextFormat::noClip, 0xFFFFFFFFu, -1);
    // Boxes and text wait in separate batches, yet their draws must come out in call order: box,
    // text, box.
    display.FillRect(IntRect{10, 10, 40, 40}, 0xFF00FF00u);
    display.FlushBatches();
    ASSERT_EQ(device_.draws.size(), 3u);
    EXPECT_EQ(VerticesOf(device_.draws[0])[0].colour, 0xFF0000FFu);
    EXPECT_EQ(device_.draws[1].triangles, 4u) << "the text";
    EXPECT_EQ(device_.draws[1].filter0, SamplerFilter::kNone);
    EXPECT_EQ(VerticesOf(device_.draws[2])[0].colour, 0xFF00FF00u);

    // A fade covers what was drawn before it.
    device_.draws.clear();
    FontInSlot(0)->DrawText("AB", -1, r, TextFormat::noClip, 0xFFFFFFFFu, -1);
    // A sleep moves this clock by at least 1 ms, so a loop that waits for time to pass ends
    // without a real delay.
    struct SleepingClock : TickClock {
        std::uint32_t now = 1000;
        std::uint32_t NowMs() override { return now; }
        void SleepMs(std::uint32_t ms) override { now += ms > 0 ? ms : 1; }
    } clock;
    ScopedTickClockOverride useClock(clock);
    display.RunFade(0, nullptr, nullptr, IntRect{0, 0, 1024, 768}, 0);  // out to black at once
    ASSERT_GE(device_.draws.size(), 2u);
    EXPECT_EQ(device_.draws[0].triangles, 4u) << "the text first";
    EXPECT_EQ(device_.draws[1].texture0, 0u) << "then the fade's overlay";
}

TEST_F(FontTest, FontsReadFromTheDescriptionShareImagesAndSurviveDamagedValues) {
    data_.Write("Localize/LOCALEN/FONTS/GOOD.PNG", SolidPng(64, 32, 0xFFFFFFFFu));
    const std::string glyphs = "&&FONTWIDTH 0\r\n0, 0, 0, 16\r\n1, 2, 3, 4\r\n&&END\r\n";
    // Slot 1 names the same image as slot 0 and has a height and scale of 0; slot 2's image does
    // not exist; record 16 must not land in slot 15; the glyph widths for 5 have no font; the last
    // record repeats slot 0.
    ReadFonts("&&FONTS 0\r\nfontimage\t\"GOOD\"\r\nfonttexwidth\t64\r\nfonttexheight\t32\r\n&&END\r\n" + glyphs +
              "&&FONTS 1\r\nfontimage\t\"GOOD\"\r\nfonttexwidth\t64\r\nfonttexheight\t0\r\nfonttexscale\t0\r\n&&END\r\n"
              "&&FONTWIDTH 1\r\n0, 2, 3, 4\r\n&&END\r\n"
              "&&FONTS 2\r\nfontimage\t\"MISSING\"\r\nfonttexwidth\t64\r\nfonttexheight\t32\r\n&&END\r\n"
              "&&FONTS 16\r\nfontimage\t\"GOOD\"\r\n&&END\r\n"
              "&&FONTWIDTH 5\r\n1, 2, 3, 4\r\n&&END\r\n"
              "&&FONTS 0\r\nfontimage\t\"GOOD\"\r\n&&END\r\n");
    Application& app = TheApplication();
    Font* good = app.fontSlots[0];
    Font* sharing = app.fontSlots[1];
    Font* missing = app.fontSlots[2];
    ASSERT_TRUE(good && sharing && missing);
    // Slot 1 already shares slot 0, so the repeated record must not link slot 0 back to it and
    // close a loop.
    EXPECT_EQ(good->sharedFont, nullptr) << "a second record does not make the slot share a font that shares it";
    EXPECT_EQ(sharing->sharedFont, good);
    EXPECT_TRUE(good->HasTexture());
    EXPECT_TRUE(sharing->HasTexture());
    EXPECT_EQ(good->texture->levelDesc.width, 64u);
    // Glyph 1 was read as 1, 2, 3, 4, so its right edge is (1 + 3) / 64 = 0.0625.
    EXPECT_FLOAT_EQ(good->glyphs[1].v[2], 4.0f / 64.0f) << "x + width over the texture's width";
    EXPECT_FLOAT_EQ(good->LineHeight(), 16.0f);
    EXPECT_FLOAT_EQ(sharing->glyphs[0].v[1], 2.0f) << "a height of 0 leaves the rectangles as read";
    EXPECT_EQ(app.fontSlots[5], nullptr);
    EXPECT_EQ(app.fontSlots[15], nullptr);

    EXPECT_EQ(missing->device, nullptr);
    EXPECT_FALSE(missing->HasTexture());
    EXPECT_NE(TheDisplay().lastTextureError.load(), 0);
    EXPECT_EQ(missing->FlushBatch(), kResultFail);
    ObStyle style{};
    style.fontIndex = 2;
    style.ResolveFont();
    EXPECT_EQ(style.font, 0u) << "a style of a font without an image falls back to slot 0";

    // Links that would loop (made by hand) end the search instead of running on.
    Font a, b;
    a.sharedFont = &b;
    b.sharedFont = &a;
    EXPECT_FALSE(a.HasTexture());
}

TEST_F(FontTest, DamagedGlyphValuesGiveEmptyGlyphsAndAScaleOfOne) {
    Font* font = UseTestFont(0);
    Font raw;
    raw.fonttexwidth = 128;
    raw.fonttexheight = 256;
    raw.fonttexscale = 0.0f;
    // Just the x of A is damaged, so its width of 6 survives and makes up the whole measured width
    // below, with nothing added by B.
    raw.glyphs['A'] = GlyphRect{{std::numeric_limits<float>::quiet_NaN(), 0, 6, 12}};
    raw.glyphs['B'] = GlyphRect{{8, 0, std::numeric_limits<float>::infinity(), 12}};
    raw.glyphs[0] = GlyphRect{{0, 0, 0, 12}};
    raw.NormalizeGlyphRects();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(raw.glyphs['A'].v[i]));
        EXPECT_TRUE(std::isfinite(raw.glyphs['B'].v[i]));
    }
    TextSize size;
    raw.MeasureText("AB", &size);
    EXPECT_EQ(size.width, 6) << "the infinite width counts as an empty glyph";
    // Set after UseTestFont has normalised the rectangles, so the bad scale is met while drawing;
    // the quad must stay 6 wide.
    font->fonttexscale = -1.0f;
    Rect r{0, 0, 100, 20};
    font->DrawText("A", -1, r, TextFormat::noClip, 0xFFFFFFFFu, -1);
    TheApplication().FlushFontBatches();
    const std::vector<ScreenVertex> v = VerticesOf(device_.draws.back());
    EXPECT_FLOAT_EQ(v[2].x - v[1].x, 6.0f) << "a scale that is not positive counts as 1";
}

}  // namespace
}  // namespace vt::test
