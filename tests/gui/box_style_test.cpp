// Styled boxes on the fake device: the quads the skin's button image is cut into, the plain and
// framed looks, the attention ring, and the style records' fonts.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/font.h"
#include "gui_fixture.h"
#include "world/record_handlers.h"
#include "world/section_file.h"

namespace vt::test {
namespace {

using OF = ObFlag;
using OS = ObState;

// Draws styled boxes and attention rings into the shared quad batch and compares the quads they
// add with hand-computed ones; the later tests cover the bitmap and style tables those looks are
// read from. Drawing tests note the batch's write position, draw, and read back what was written
// since, so the position must be taken right before the draw. SetUp gives style 7 white, selected
// and hot fills and no frame, which leaves the skin image as a button's only output. Style, flags
// and state bits together decide which look comes out.
class BoxStyleTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        page_ = UseSkinPage();
        StyleAt(7) = ObStyle{0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFE0A0, 0xFFE0F0FF};
    }
    // Draws the object's styled box and returns the quads it added.
    std::vector<Quad> DrawBox(HapObject& o) {
        // Quads of earlier draws are flushed before the position is taken, so only this object's
        // quads are returned.
        QuadBatch& batch = TheQuadBatch();
        batch.FlushScreenQuads();
        const std::uint32_t first = batch.screenWritten;
        o.DrawStyledBox();
        return QuadsSince(first);
    }
    std::vector<Quad> QuadsSince(std::uint32_t first) { return GuiTest::QuadsSince(first, page_); }
    Texture* page_ = nullptr;
};

// The normal button image is 64 x 16 at (6, 390). A box of that size takes it whole. At 100 x 20
// each quarter is 50 x 10 and is read unscaled from its own corner of the image, so the sources
// overlap: the left one ends at 56, the right one starts at 70 - 50 = 20. At 200 x 30 half the
// width, 100, exceeds 64; the corners then stay 5 x 5 and the cells between stretch, the middle
// one from 54 x 6 to 190 x 20.
TEST_F(BoxStyleTest, SkinnedButtonsAreCutIntoOneFourOrNineCells) {
    struct Case {
        Rect rect;
        std::vector<Quad> quads;  // columns first, each from the top
    };
    const Case cases[] = {
        {{10, 20, 74, 36}, {{{10, 20, 74, 36}, {6, 390, 70, 406}}}},
        {{0, 0, 100, 20},
         {{{0, 0, 50, 10}, {6, 390, 56, 400}},
          {{0, 10, 50, 20}, {6, 396, 56, 406}},
          {{50, 0, 100, 10}, {20, 390, 70, 400}},
          {{50, 10, 100, 20}, {20, 396, 70, 406}}}},
        {{0, 0, 200, 30},
         {{{0, 0, 5, 5}, {6, 390, 11, 395}},
          {{0, 5, 5, 25}, {6, 395, 11, 401}},
          {{0, 25, 5, 30}, {6, 401, 11, 406}},
          {{5, 0, 195, 5}, {11, 390, 65, 395}},
          {{5, 5, 195, 25}, {11, 395, 65, 401}},
          {{5, 25, 195, 30}, {11, 401, 65, 406}},
          {{195, 0, 200, 5}, {65, 390, 70, 395}},
          {{195, 5, 200, 25}, {65, 395, 70, 401}},
          {{195, 25, 200, 30}, {65, 401, 70, 406}}}},
    };
    for (const Case& c : cases) {
        OBBOX button;
        button.obStyle = 7;
        button.obFlags = OF::OBF_BUTTON_SKIN;
        button.obRect = c.rect;
        const std::vector<Quad> quads = DrawBox(button);
        ASSERT_EQ(quads.size(), c.quads.size()) << c.rect.Width() << " x " << c.rect.Height();
        // Cells are compared by position, so the drawing order, columns first, is part of what is
        // checked.
        for (std::size_t i = 0; i < quads.size(); ++i) {
            EXPECT_TRUE(quads[i].dest == c.quads[i].dest) << c.rect.Width() << " cell " << i;
            EXPECT_TRUE(quads[i].source == c.quads[i].source) << c.rect.Width() << " cell " << i;
            EXPECT_EQ(quads[i].colour, 0xFFFFFFFFu);
        }
    }
}

TEST_F(BoxStyleTest, TheSelectedAndHotLooksTakeTheirImageAndColour) {
    OBBOX button;
    button.obStyle = 7;
    // The hot look is tested with both the hover flag, which allows it, and the highlight state,
    // which turns it on.
    button.obFlags = OF::OBF_BUTTON_SKIN | OF::OBF_HOVER;
    button.obRect = {0, 0, 64, 16};
    button.obState |= OS::OBS_HIGHLIGHT;
    std::vector<Quad> quads = DrawBox(button);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].colour, 0xFFE0F0FFu);
    // The highlight state stays set, so this also shows that selected wins over hot. The selected
    // image starts at x 78, the normal one at 6.
    button.obState |= OS::OBS_SELECTED;
    quads = DrawBox(button);
    EXPECT_EQ(quads[0].source.x0, 78);
    EXPECT_EQ(quads[0].colour, 0xFFFFE0A0u);
    // Inverting a selected button brings back the normal image at x 6, though OBS_SELECTED is
    // still set.
    button.obFlags |= OF::OBF_INVERT_LOOK;
    EXPECT_EQ(DrawBox(button)[0].source.x0, 6);
    // The override needs both its run flag and its colour, and replaces whichever fill the state
    // would have picked.
    button.runFlags |= RunFlag::useFillOverride;
    button.fillOverride = 0xFF00FF00u;
    EXPECT_EQ(DrawBox(button)[0].colour, 0xFF00FF00u);

    TheGameUi().skinPages[0] = nullptr;
    EXPECT_TRUE(DrawBox(button).empty()) << "no page, no image";
}

// A frame lies outside the rectangle: a 2-pixel frame round (10, 10, 50, 50) has its top edge at
// (8, 8, 52, 10). The quads are the fill first, then the edges, with the top at index 1 and the
// bottom at index 3. OBF_FRAMED keeps a skinned box from using the button image and shades these
// edges instead.
TEST_F(BoxStyleTest, PlainAndFramedLooks) {
    // fillKind 1 without a frame draws nothing, with the skin too.
    StyleAt(3) = ObStyle{1, 0, 0, 0, 0xFF112233};
    OBBOX box;
    box.obStyle = 3;
    box.obRect = {10, 10, 50, 50};
    EXPECT_TRUE(DrawBox(box).empty());
    box.obFlags = OF::OBF_BUTTON_SKIN;
    EXPECT_TRUE(DrawBox(box).empty());

    // Filled with a 2-pixel frame outside: the fill and four edges.
    StyleAt(4) = ObStyle{0, 2, 2, 2, 0xFF112233, 0xFF445566, 0, 0xFF808080, 0xFF808080, 0xFF808080};
    OBBOX plain;
    plain.obStyle = 4;
    plain.obRect = {10, 10, 50, 50};
    std::vector<Quad> quads = DrawBox(plain);
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_TRUE(quads[0].dest == (Rect{10, 10, 50, 50}));
    EXPECT_EQ(quads[0].colour, 0xFF112233u);
    EXPECT_TRUE(quads[1].dest == (Rect{8, 8, 52, 10})) << "the top edge outside";
    EXPECT_EQ(quads[1].colour, 0xFF808080u) << "flat without the skin";

    // The skin with OBF_FRAMED: a shaded frame, raised when off and sunken when on, no image.
    plain.obFlags = OF::OBF_BUTTON_SKIN | OF::OBF_FRAMED;
    quads = DrawBox(plain);
    ASSERT_EQ(quads.size(), 5u);
    const std::uint32_t raisedTop = quads[1].colour;
    const std::uint32_t raisedBottom = quads[3].colour;
    // The style's frame colour is a grey, so one channel is enough to compare brightness. Only the
    // order of the shades is checked, not their exact values.
    EXPECT_GT(raisedTop & 0xFF, raisedBottom & 0xFF) << "lighter at the top when off";
    // Selection swaps the light and dark edges and also moves the fill from the normal to the
    // selected colour.
    plain.obState |= OS::OBS_SELECTED;
    quads = DrawBox(plain);
    EXPECT_EQ(quads[0].colour, 0xFF445566u);
    EXPECT_LT(quads[1].colour & 0xFF, quads[3].colour & 0xFF) << "darker at the top when on";
}

TEST_F(BoxStyleTest, TheAttentionRingTurnsWithTheFrameClock) {
    TheApplication().bitmapTable[kAttentionRingBitmap] = BitmapRecord{0, 0, 1, 0, 0, {192, 0, 256, 64}};
    OBBOX box;
    box.obRect = {100, 100, 180, 130};
    QuadBatch& batch = TheQuadBatch();
    batch.FlushScreenQuads();
    std::uint32_t first = batch.screenWritten;
    // The record is already in place here, so the missing state bit is the only reason that
    // nothing is drawn.
    box.DrawAttentionRing(100, 100, 180, 130);
    EXPECT_TRUE(QuadsSince(first).empty()) << "only with OBS_ATTENTION";

    box.obState |= OS::OBS_ATTENTION;
    TheDisplay().frameClock = 0;
    first = batch.screenWritten;
    box.DrawAttentionRing(100, 100, 180, 130);
    std::vector<Quad> quads = QuadsSince(first);
    ASSERT_EQ(quads.size(), 1u);
    // The box's centre is (140, 115) and the side is 100, which puts the ring 50 pixels to each
    // side of it, beyond the box on all four sides.
    EXPECT_TRUE(quads[0].dest == (Rect{90, 65, 190, 165})) << "max(80, 30) + 20 square, centred";
    EXPECT_TRUE(quads[0].source == (Rect{192, 0, 256, 64}));
    EXPECT_EQ(quads[0].colour, 0xFFFFFFFFu);

    // At 3,142 + 500 ms it stands where a quad turned by 1.0 radian stands.
    TheDisplay().frameClock = 3142 + 500;
    first = batch.screenWritten;
    box.DrawAttentionRing(100, 100, 180, 130);
    const ScreenVertex ring = batch.screenVertices[first + 1];
    // The position moves past the ring's vertices, so the reference quad drawn next is read from
    // its own place in the batch.
    first = batch.screenWritten;
    const IntRect source{192, 0, 256, 64};
    batch.DrawSignedRect(page_, 90.0f, 65.0f, 1.0f, 100.0f, 100.0f, 0xFFFFFFFFu, &source, 3, 500 * 0.002f);
    const ScreenVertex reference = batch.screenVertices[first + 1];
    EXPECT_FLOAT_EQ(ring.x, reference.x);
    EXPECT_FLOAT_EQ(ring.y, reference.y);
    // Guards against both quads being drawn unturned and agreeing for that reason: 89.5 is the
    // unturned left edge at 90 less half a pixel.
    EXPECT_NE(ring.x, 89.5f);

    TheApplication().bitmapTable[kAttentionRingBitmap].page = 200;
    first = batch.screenWritten;
    box.DrawAttentionRing(100, 100, 180, 130);
    EXPECT_TRUE(QuadsSince(first).empty()) << "a page beyond the skin's draws nothing";
}

TEST_F(BoxStyleTest, BitmapEntriesOutsideTheTableAreNone) {
    EXPECT_EQ(GetBitmapRecord(-1), nullptr);
    // The count itself is the first index past the end, so the last valid entry is one below it.
    EXPECT_EQ(GetBitmapRecord(kBitmapRecordCount), nullptr);
    EXPECT_EQ(GetBitmapRecord(670), &TheApplication().bitmapTable[670]);
    HapObject bitmap(6);
    // An object can carry a style number beyond the table, here 5000. The lookup has to give null
    // instead of an address outside the array.
    bitmap.bitmap.bitmapstyles[0] = 5000;
    bitmap.bitmap.bitmapstyles[1] = 3;
    EXPECT_EQ(bitmap.GetBitmapEntry(0), nullptr);
    EXPECT_EQ(bitmap.GetBitmapEntry(1), &TheApplication().bitmapTable[3]);
    EXPECT_EQ(bitmap.GetBitmapEntry(2), nullptr);
    OBBOX box;
    EXPECT_EQ(box.GetBitmapEntry(0), nullptr) << "a box has no bitmap styles";
}

// A style keeps its wanted slot only if the font there has a texture, its own or one it shares.
// Slot 3 has none of its own but borrows that of slot 2, and still resolves to 3, not 2. The bare
// font in slot 4 and the indices 9, 20 and -3 fall back to slot 0.
TEST_F(BoxStyleTest, StyleFontsOutsideTheSlotsOrWithoutATextureUseSlotZero) {
    Font loaded;
    loaded.texture = new Texture(kFormatA8R8G8B8, 16, 16, 0);  // the font's own
    Font sharing;
    sharing.sharedFont = &loaded;
    Font bare;
    Application& app = TheApplication();
    app.fontSlots[2] = &loaded;
    app.fontSlots[3] = &sharing;
    app.fontSlots[4] = &bare;
    struct Case {
        std::int32_t index;
        std::uint32_t font;
    };
    for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{4, 0}, Case{9, 0}, Case{20, 0}, Case{-3, 0}}) {
        ObStyle style{};
        style.fontIndex = c.index;
        style.ResolveFont();
        EXPECT_EQ(style.font, c.font) << c.index;
    }
    // The slots point at fonts on this function's stack, so they are cleared before those fonts
    // are destroyed.
    for (Font*& slot : app.fontSlots) slot = nullptr;
}

TEST_F(BoxStyleTest, StyleSectionsFillFromEntryZeroAndStopAtTheTablesEnd) {
    // 257 styles and 1,025 bitmaps in one file; a second read with two styles refills 0 and 1.
    std::string text = "&&OBSTYLES 0\r\n";
    // The decimal digits of i + 1 are read as hexadecimal, so entry 255 holds 0x256, not 256. The
    // 257th row has no entry to go to and must not disturb the last one.
    for (int i = 0; i < 257; ++i) text += "0, 0, 0, 0, 0x" + std::to_string(i + 1) + ", 0,0,0,0,0,0,0,0, 0\r\n";
    text += "&&BITMAPS 0\r\n";
    for (int i = 0; i < 1025; ++i) text += "0, " + std::to_string(i + 1) + ", 0, 0\r\n";
    data_.Write("INI/Styles.CSV", text);
    // The number after the section name does not shift the rows: under "9" they still fill entries
    // 0 and 1.
    data_.Write("INI/Styles2.CSV", "&&OBSTYLES 9\r\n1, 0\r\n1, 0\r\n");
    InitDataFiles();
    Application& app = TheApplication();
    {
        ScopedLayoutTables tables;
        { SectionFile file("Styles", "INI\\", ".CSV", 0, 0); }
        EXPECT_EQ(app.styleTable[255].fillNormal, 0x256u);
        EXPECT_EQ(app.bitmapTable[1023].frameCount, 1024);
        { SectionFile file("Styles2", "INI\\", ".CSV", 0, 0); }
    }
    // Both entries had fillKind 0 from the first file, so a 1 can only come from the second read.
    EXPECT_EQ(app.styleTable[0].fillKind, 1);
    EXPECT_EQ(app.styleTable[1].fillKind, 1);
    EXPECT_EQ(app.styleTable[2].fillNormal, 0x3u) << "later entries keep their values";
}

}  // namespace
}  // namespace vt::test
