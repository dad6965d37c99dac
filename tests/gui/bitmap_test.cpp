// Pictures on the fake device: what a picture without an image draws, the animation grid with its
// ping-pong mirror, explicit source rectangles, the inverted look, flashing and textures handed
// over by screens.
#include <gtest/gtest.h>

#include "gui/bitmap.h"
#include "gui_fixture.h"
#include "shell/texture.h"

namespace vt::test {
namespace {

using OF = ObFlag;
using OS = ObState;

// Draws a 40 x 20 picture at (10, 10) and checks the destination, source and colour of the quads
// that come out. SetUp gives style 6, which the picture draws with, a fill and a 2-pixel frame.
// The tests then change that style, the bitmap records and the picture's flags and state before
// they draw. Quads are addressed by index because they come in drawing order: background, image
// layers, frame edges. Where only the image matters, fillKind 1 removes the background and a frame
// width of 0 the edges.
class BitmapTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        page_ = UseSkinPage();
        // A filled style with a 2-pixel frame.
        StyleAt(6) = ObStyle{0, 2, 2, 0, 0xFF102030, 0xFF405060, 0xFF000800, 0xFFAAAAAA, 0xFFBBBBBB, 0xFFCCCCCC};
        picture_.obRect = Rect{10, 10, 50, 30};
    }
    BitmapRecord& Record(int i) { return TheApplication().bitmapTable[i]; }
    std::vector<Quad> Draw() { return DrawnQuads(picture_, page_); }

    Texture* page_ = nullptr;
    OBDDBITMAP picture_;
};

TEST_F(BitmapTest, WithoutAnImageOnlyTheBackgroundFrameAndRingAreDrawn) {
    std::vector<Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 5u) << "the background and the four edges of the frame";
    EXPECT_TRUE(quads[0].dest == (Rect{10, 10, 50, 30}));
    EXPECT_EQ(quads[0].colour, 0xFF102030u);
    EXPECT_TRUE(quads[1].dest == (Rect{8, 8, 52, 10})) << "the frame lies outside";
    EXPECT_EQ(quads[1].colour, 0xFFAAAAAAu);

    // The ring takes its image from record 670, so the record needs a source rectangle before the
    // state bit can add a sixth quad.
    Record(670).rectNormal = Rect{192, 128, 256, 192};
    picture_.obState |= OS::OBS_ATTENTION;
    EXPECT_EQ(Draw().size(), 6u) << "and the attention ring";
    // A record whose page has no texture draws nothing either.
    picture_.obState &= ~OS::OBS_ATTENTION;
    // Record 9 is valid and has a source rectangle, but it names page 5, where no texture was set
    // up. The count must stay at the five quads of background and frame.
    picture_.bitmap.bitmapstyles[0] = 9;
    Record(9) = BitmapRecord{5, 0, 0, 0, 0, {0, 0, 8, 8}};
    EXPECT_EQ(Draw().size(), 5u);
}

// A frame's source is the base rectangle moved by whole cells of frame size plus 2. Frame 3 in
// rows of two is column 1, row 1, so a 20 x 10 picture at (10, 20) moves by (22, 12) to (32, 32).
// Ping-pong folds the second half back: frame 6 of 8 shows frame 8 - 6 = 2, at x 10 + 2 * 22 = 54,
// with its left and right swapped.
TEST_F(BitmapTest, TheAnimationGridPicksTheFrame) {
    struct Case {
        const char* what;
        std::uint16_t frameCount, framesPerRow;
        std::int32_t currframe;
        std::uint32_t flags;
        Rect explicitSource;
        Rect expected;  // a mirrored quad's source runs from right to left
    };
    // The normal picture is 20 x 10 at (10, 20); frames lie 2 pixels apart.
    const Case cases[] = {
        {"frame 5 of 4 shows the last", 4, 0, 5, 0, {}, {76, 20, 96, 30}},
        {"no frames: the frame has no effect", 0, 0, 5, 0, {}, {10, 20, 30, 30}},
        {"frame 0 without animation bits", 4, 0, 0, 0, {}, {10, 20, 30, 30}},
        {"rows of two", 6, 2, 3, 0, {}, {32, 32, 52, 42}},
        {"ping-pong: 6 of 8 is 2 mirrored", 8, 4, 6, PictureFlag::pingPong, {}, {74, 20, 54, 30}},
        {"ping-pong on a mirrored picture unmirrors", 8, 4, 6, PictureFlag::pingPong | PictureFlag::mirrorH, {},
         {54, 20, 74, 30}},
        {"only the low 16 bits count", 4, 0, 0x10002, 0, {}, {54, 20, 74, 30}},
        {"an explicit source steps by the record's counts", 4, 2, 3, 0, {100, 100, 110, 105}, {112, 107, 122, 112}},
    };
    picture_.bitmap.bitmapstyles[0] = 40;
    // Without background and frame the picture's own quad is the only one, so the loop can insist
    // on exactly one.
    StyleAt(6).fillKind = 1;
    StyleAt(6).frameNormal = 0;
    for (const Case& c : cases) {
        Record(40) = BitmapRecord{0, 0, c.frameCount, c.framesPerRow, 0, {10, 20, 30, 30}};
        picture_.bitmap.currframe = c.currframe;
        // Assigned rather than or-ed, so that no mirror or ping-pong bit of the case before stays
        // set.
        picture_.obFlags = c.flags;
        // An empty rectangle here leaves the source to the record; only the last case overrides
        // it.
        picture_.sourceRects[0] = c.explicitSource;
        const std::vector<Quad> quads = Draw();
        ASSERT_EQ(quads.size(), 1u) << c.what;
        EXPECT_TRUE(quads[0].source == c.expected)
            << c.what << ": " << quads[0].source.x0 << ", " << quads[0].source.y0 << ", " << quads[0].source.x1 << ", "
            << quads[0].source.y1;
    }
}

// Selection switches both the source rectangle and the fill colour, and the image is tinted with
// the same colour as the background. The invert flag turns the choice round while OBS_SELECTED
// stays set, so both must change back together.
TEST_F(BitmapTest, TheInvertedLookOfASelectedPictureIsTheNormalOne) {
    StyleAt(6).frameNormal = StyleAt(6).frameSelected = 0;
    Record(41) = BitmapRecord{0, 0, 1, 0, 0, {0, 0, 16, 16}, {16, 0, 32, 16}};
    picture_.bitmap.bitmapstyles[0] = 41;
    picture_.obState |= OS::OBS_SELECTED;
    std::vector<Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].colour, 0xFF405060u) << "selected background";
    EXPECT_TRUE(quads[1].source == (Rect{16, 0, 32, 16}));
    EXPECT_EQ(quads[1].colour, 0xFF405060u);
    picture_.obFlags |= OF::OBF_INVERT_LOOK;
    quads = Draw();
    EXPECT_EQ(quads[0].colour, 0xFF102030u);
    EXPECT_TRUE(quads[1].source == (Rect{0, 0, 16, 16}));
    EXPECT_EQ(quads[1].colour, 0xFF102030u);
}

// Seven quads: background, layer 1, layer 0 and four frame edges. Layer 1 is drawn first and so
// lies underneath. A layer that moves in keeps its right and bottom edges at 50 and 30, and its
// source shrinks by the same amount instead of being squeezed: 16 - 2 = 14 for layer 1. The
// frame's top edge goes from (8, 8, 52, 10) to (6, 6, 50, 8).
TEST_F(BitmapTest, APressedSkinnedPictureMovesInAndItsFrameOut) {
    Record(41) = BitmapRecord{0, 0, 1, 0, 0, {0, 0, 16, 16}};
    picture_.bitmap.bitmapstyles[0] = 41;
    // The same record serves both layers, so the quads differ only by how far each layer moved.
    picture_.bitmap.bitmapstyles[1] = 41;
    picture_.obFlags |= OF::OBF_BUTTON_SKIN;
    picture_.obState |= OS::OBS_SELECTED;
    const std::vector<Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_TRUE(quads[1].dest == (Rect{12, 12, 50, 30})) << "layer 1, in by the frame's 2 pixels";
    EXPECT_TRUE(quads[1].source == (Rect{0, 0, 14, 14}));
    EXPECT_TRUE(quads[2].dest == (Rect{14, 14, 50, 30})) << "layer 0 twice as far";
    EXPECT_TRUE(quads[3].dest == (Rect{6, 6, 50, 8})) << "the frame 2 pixels up and left";
}

TEST_F(BitmapTest, AFlashingPictureBlendsTowardTheSelectedFill) {
    // With no background or frame, quad 0 is the image and its colour is the blend itself.
    StyleAt(6) = ObStyle{1, 0, 0, 0, 0xFF000000, 0x80FFFFFF};
    Record(41) = BitmapRecord{0, 0, 1, 0, 0, {0, 0, 16, 16}};
    picture_.bitmap.bitmapstyles[0] = 41;
    picture_.obState |= PictureState::flashing;
    // The values fit a triangle wave of 2000 ms: selected fill at 0, normal fill at 1000, half of
    // each at 1500 and again at 2500. Halfway, alpha is (0xFF + 0x80) / 2 = 0xBF and each colour
    // channel 0xFF / 2 = 0x7F, both rounded down.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0x80FFFFFF}, {1000, 0xFF000000}, {1500, 0xBF7F7F7F}, {2500, 0xBF7F7F7F}};
    for (const auto& [clock, colour] : cases) {
        TheDisplay().frameClock = clock;
        EXPECT_EQ(Draw().at(0).colour, colour) << clock;
    }
    picture_.obState |= OS::OBS_SELECTED;
    // At 1000 a flashing picture would show the normal fill, 0xFF000000, so the selected fill here
    // proves that the clock is ignored.
    TheDisplay().frameClock = 1000;
    EXPECT_EQ(Draw().at(0).colour, 0x80FFFFFFu) << "a selected picture does not flash";
}

TEST_F(BitmapTest, ATextureHandedOverIsReadAtEveryDraw) {
    StyleAt(6).fillKind = 1;
    StyleAt(6).frameNormal = 0;
    Texture portrait(kFormatA8R8G8B8, 64, 64, 0);
    Texture other(kFormatA8R8G8B8, 32, 32, 0);
    Texture* slot = &portrait;
    // The picture holds the address of the pointer, not the texture. Changing slot is therefore
    // enough to change the next draw, and slot has to live as long as the picture is drawn.
    picture_.textures[0] = &slot;
    auto drawnTexture = [&] {
        device_.draws.clear();
        picture_.Draw(nullptr);
        // Quads are batched, so the device sees no draw until the flush.
        TheQuadBatch().FlushScreenQuads();
        return device_.draws.empty() ? DeviceTexture(0) : device_.draws.back().texture0;
    };
    EXPECT_EQ(drawnTexture(), portrait.texture.load());
    slot = &other;
    EXPECT_EQ(drawnTexture(), other.texture.load());
    slot = nullptr;
    EXPECT_EQ(drawnTexture(), DeviceTexture(0)) << "an empty slot and no record: nothing";
}

// The texture entry is copied as an address, so clone and original read the same slot, while the
// name gets storage of its own. Clone hands over ownership, hence the unique_ptr.
TEST_F(BitmapTest, ACloneCopiesThePicturesFields) {
    Texture* slot = nullptr;
    picture_.textures[1] = &slot;
    picture_.sourceRects[0] = Rect{1, 2, 3, 4};
    picture_.bitmap.currframe = 7;
    StrSet(picture_.obName, "PIC");
    std::unique_ptr<HapObject> copy(picture_.Clone());
    auto* clone = static_cast<OBDDBITMAP*>(copy.get());
    EXPECT_EQ(clone->Type(), kHapTypeBitmap);
    EXPECT_EQ(clone->textures[1], &slot);
    EXPECT_TRUE(clone->sourceRects[0] == (Rect{1, 2, 3, 4}));
    EXPECT_EQ(clone->bitmap.currframe, 7);
    EXPECT_NE(clone->obName.get(), picture_.obName.get()) << "a name of its own";
    // Pins the flags a new picture starts with, before any test or layout sets others.
    EXPECT_EQ(OBDDBITMAP().obFlags, 0x200081u);
}

}  // namespace
}  // namespace vt::test
