// Sliders and gauges: the wheel, keys and double click with and without stops, the curve, the drag
// with the cursor kept inside and given back, gauges that ignore input, the red ranges, the looks'
// geometry, and positions that are never stored when they are not numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "gui/slider.h"
#include "gui_fixture.h"

namespace vt::test {
namespace {

using OS = ObState;
using SL = SliderFlag;

// The wheel message carries its signed distance in the upper half of wParam, hence the shift by
// 16; the lower half, for held keys and buttons, stays 0.
constexpr std::uint32_t kNotch = std::uint32_t(kWheelDelta) << 16;

// Sets up one slider, 200 x 16 at (100, 50), owned by a recording screen and named "S", so that
// its reports read "Change S" and the like. The headless window stands in for the keyboard state
// and the cursor clip, which the tests set or read directly.
class SliderTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        TheApplication().window = &window_;
        slider_.owner = &screen_;
        StrSet(slider_.obName, "S");
        slider_.obRect = Rect{100, 50, 300, 66};
    }
    void TearDown() override {
        // Clears the application's pointer before window_ is destroyed with the fixture.
        TheApplication().window = nullptr;
        GuiTest::TearDown();
    }
    // The state stays until it is set again, so a test that goes through several cases must set
    // both SHIFT and ALT each time.
    void Hold(std::uint32_t key, bool down) { window_.keys[key] = down; }

    HeadlessWindowSystem window_;
    RecordingScreen screen_;
    // Declared last and therefore destroyed first, while the screen it points to as its owner
    // still exists.
    OBSLIDEBAR slider_;
};

// A key moves by 0.01, or by one stop (1 / numstops) when there are stops; a notch moves 1.2 times
// as far. SHIFT multiplies the step by ten and ALT divides it by ten. With 4 stops a key gives
// 0.25 and a notch 0.3, so 0.5 becomes 0.8. Keys snap to a stop: 0.3 + 0.25 = 0.55 ends at 0.5.
// Ten stops from 0.5 would be 3.0 and are clamped to 1.
TEST_F(SliderTest, WheelAndKeysStepByTheirBaseWithShiftAndAlt) {
    struct Case {
        const char* what;
        std::uint32_t msg, wParam;
        float numstops;
        bool shift, alt;
        std::uint32_t flags;
        float from, to;
    };
    // The cast to unsigned comes before the shift, so the negative distance keeps its sign bit in
    // the upper half of wParam.
    const std::uint32_t up = kNotch, down = std::uint32_t(-kWheelDelta) << 16;
    const Case cases[] = {
        {"a notch", kWmMouseWheel, up, 0, false, false, 0, 0.5f, 0.512f},
        {"a notch with SHIFT", kWmMouseWheel, up, 0, true, false, 0, 0.5f, 0.62f},
        {"a notch with ALT", kWmMouseWheel, up, 0, false, true, 0, 0.5f, 0.5012f},
        {"a notch back", kWmMouseWheel, down, 0, false, false, 0, 0.5f, 0.488f},
        {"vertical turns it round", kWmMouseWheel, up, 0, false, false, SL::vertical, 0.5f, 0.488f},
        {"and reversed again", kWmMouseWheel, up, 0, false, false, SL::vertical | SL::reversed, 0.5f, 0.512f},
        {"the wheel is not snapped", kWmMouseWheel, up, 4, false, false, 0, 0.5f, 0.8f},
        {"the end stays the end", kWmMouseWheel, up, 0, false, false, 0, 1.0f, 1.0f},
        {"a key", kWmKeyDown, kVkRight, 0, false, false, 0, 0.5f, 0.51f},
        {"a key with SHIFT", kWmKeyDown, kVkUp, 0, true, false, 0, 0.5f, 0.6f},
        {"a key with ALT", kWmKeyDown, kVkRight, 0, false, true, 0, 0.5f, 0.501f},
        {"down on a vertical slider", kWmKeyDown, kVkDown, 0, false, false, SL::vertical, 0.5f, 0.51f},
        {"one stop right", kWmKeyDown, kVkRight, 4, false, false, 0, 0.5f, 0.75f},
        {"one stop left", kWmKeyDown, kVkLeft, 4, false, false, 0, 0.5f, 0.25f},
        {"ten stops right", kWmKeyDown, kVkRight, 4, true, false, 0, 0.5f, 1.0f},
        {"a step off a stop snaps", kWmKeyDown, kVkRight, 4, false, false, 0, 0.3f, 0.5f},
    };
    for (const Case& c : cases) {
        slider_.slideBar.numstops = c.numstops;
        slider_.obFlags = c.flags;
        // Written straight to the field, which tells nobody; the one call recorded below therefore
        // comes from the message.
        slider_.position = c.from;
        Hold(kVkShift, c.shift);
        Hold(kVkMenu, c.alt);
        screen_.calls.clear();
        EXPECT_EQ(slider_.OnMessage(c.msg, c.wParam, 0, 0), 0) << c.what;
        EXPECT_NEAR(slider_.position, c.to, 1e-5f) << c.what;
        // This holds for the case that stays at 1.0 as well: wheel and key steps report even when
        // the position does not move, unlike SetFloat on a scroll bar with an unchanged value.
        EXPECT_EQ(screen_.calls, std::vector<std::string>{"Change S"}) << c.what << ": the owner hears of it";
    }
    screen_.calls.clear();
    // The return value is 0 here too, so it does not say whether a key moved the slider; the empty
    // record does.
    EXPECT_EQ(slider_.OnMessage(kWmKeyDown, kVkHome, 0, 0), 0) << "another key does nothing";
    EXPECT_TRUE(screen_.calls.empty());
}

// 0.3 lies on none of the four stops, so finding exactly 0.3 in the second pass shows that the
// default is restored without snapping.
TEST_F(SliderTest, ADoubleClickRestoresTheDefaultEvenWithStops) {
    for (const float stops : {0.0f, 4.0f}) {
        slider_.slideBar.numstops = stops;
        slider_.position = 0.9f;
        slider_.OnMouse(kWmLButtonDoubleClick, 0, 0, 0);
        EXPECT_FLOAT_EQ(slider_.position, 0.5f) << "no default: the middle";
        slider_.SetDefaultPosition(0.3f);
        slider_.OnMouse(kWmLButtonDoubleClick, 0, 0, 0);
        EXPECT_FLOAT_EQ(slider_.position, 0.3f) << stops;
        // A default of 0 counts as none, so this puts the slider back for the next pass, which
        // again expects the middle first.
        slider_.SetDefaultPosition(0.0f);
    }
    // Two double clicks in each of the two passes.
    EXPECT_EQ(screen_.Count("DoubleClick S"), 4);
    slider_.SetDefaultPosition(7.0f);
    EXPECT_FLOAT_EQ(slider_.defaultpos, 1.0f);
}

TEST_F(SliderTest, TheCurveMapsValuesToPositions) {
    slider_.SetValue(0.0f);
    EXPECT_EQ(slider_.position, 0.0f);
    // A maximum of 0 is replaced by 1 here, although a 0 written directly into imax, as further
    // down, is accepted and shows position 0.
    slider_.SetMaxValue(0.0f);
    EXPECT_EQ(slider_.MaxValue(), 1.0f);
    // The exponent must be set before the maximum, because SetMaxValue stores the root of the
    // value it is given: 16 ^ (1 / 2) = 4. SetValue then takes the root of its own value and
    // divides: 2 / 4 = 0.5.
    slider_.slideBar.expnum = 2.0f;
    slider_.SetMaxValue(16.0f);
    EXPECT_FLOAT_EQ(slider_.MaxValue(), 4.0f);
    slider_.SetValue(4.0f);
    EXPECT_FLOAT_EQ(slider_.position, 0.5f) << "(4 / 16) ^ (1 / 2)";
    slider_.slideBar.imax = 0;
    slider_.SetValue(4.0f);
    EXPECT_EQ(slider_.position, 0.0f) << "no maximum shows 0";
    EXPECT_EQ(screen_.Count("Change S"), 0) << "SetValue tells nobody";

    // SetFloat clamps and keeps the old position for Toggle; two Toggles come back.
    slider_.SetFloat(1.5f, 1);
    // 1.5 is clamped to 1 and the 0 from before goes to prevPosition. Each Toggle swaps the two,
    // so SetFloat and two Toggles make the three reports counted at the end.
    EXPECT_EQ(slider_.position, 1.0f);
    EXPECT_EQ(slider_.prevPosition, 0.0f);
    slider_.Toggle();
    EXPECT_EQ(slider_.position, 0.0f);
    slider_.Toggle();
    EXPECT_EQ(slider_.position, 1.0f);
    EXPECT_EQ(screen_.Count("Change S"), 3);
}

TEST_F(SliderTest, ScreensValuesThroughTheIntegerAndFloatMaximum) {
    // The thumb's length and the default position are clamped, and setting the same value again
    // draws nothing.
    slider_.SetTabSize(1.5f);
    EXPECT_EQ(slider_.slideBar.tabsize, 1.0f);
    slider_.SetTabSize(-0.2f);
    EXPECT_EQ(slider_.slideBar.tabsize, 0.0f);
    // The dirty bit is cleared by hand, so that it would show if setting the same length again
    // asked for a redraw.
    slider_.obState &= ~OS::OBS_DIRTY;
    slider_.SetTabSize(0.0f);
    EXPECT_EQ(slider_.obState & OS::OBS_DIRTY, 0u);

    // Exponent 2, integer maximum 100 scaled to its root 10: 25 sits at the middle and back.
    slider_.SetExpNum(2.0f);
    slider_.slideBar.imax = 100;
    // Replaces the integer maximum by its root, 100 ^ (1 / 2) = 10, and has to run before any
    // value is set. From then on 25 gives 5 / 10 = 0.5, and reading back gives (10 x 0.5) ^ 2 =
    // 25.
    slider_.ScaleMaximum();
    EXPECT_EQ(slider_.slideBar.imax, 10);
    slider_.SetPositionFromInt(25);
    EXPECT_FLOAT_EQ(slider_.position, 0.5f);
    EXPECT_EQ(slider_.GetValueInt(), 25);
    // The thumb goes through the same curve as the position: the root of 64 is 8, and 8 / 10 =
    // 0.8.
    slider_.SetTabSizeFromInt(64);
    EXPECT_FLOAT_EQ(slider_.slideBar.tabsize, 0.8f);
    EXPECT_EQ(screen_.Count("Change S"), 0) << "nobody is told";

    // A maximum of 0 puts the slider at 0; so does a root of 0.
    slider_.position = 0.7f;
    slider_.slideBar.imax = 0;
    slider_.SetPositionFromInt(25);
    EXPECT_EQ(slider_.position, 0.0f);
    slider_.slideBar.imax = 10;
    slider_.position = 0.7f;
    slider_.SetPositionFromInt(0);
    EXPECT_EQ(slider_.position, 0.0f);

    // Linear: the integer routines take the value as it is, the float ones read imax as a float.
    slider_.SetExpNum(0.0f);
    slider_.slideBar.imax = 40;
    slider_.SetPositionFromInt(10);
    EXPECT_FLOAT_EQ(slider_.position, 0.25f);
    EXPECT_EQ(slider_.GetValueInt(), 10);
    // Stores the bits of a float in imax, so from here on the integer routines must not be used
    // until imax is set as an integer again. With 8 as the maximum, 2 gives 0.25, 4 gives 0.5, and
    // position 0.75 reads as 6.
    slider_.SetMaxValue(8.0f);
    slider_.SetDefaultFromValue(2.0f);
    EXPECT_FLOAT_EQ(slider_.defaultpos, 0.25f);
    slider_.SetTabSizeFromValue(4.0f);
    EXPECT_FLOAT_EQ(slider_.slideBar.tabsize, 0.5f);
    slider_.position = 0.75f;
    EXPECT_FLOAT_EQ(slider_.GetValueFloat(), 6.0f);
    slider_.SetExpNum(3.0f);
    // Writes the bits of 2.0f directly, because SetMaxValue would take the cube root first. The
    // field holds the maximum already rooted, and the power is applied after multiplying by the
    // position.
    slider_.slideBar.imax = std::bit_cast<std::int32_t>(2.0f);
    slider_.position = 0.5f;
    EXPECT_FLOAT_EQ(slider_.GetValueFloat(), 1.0f) << "(2 x 0.5) ^ 3";
    slider_.slideBar.imax = 0;
    // defaultpos is still 0.25 from above, so the 0 expected shows that a maximum of 0 resets the
    // default instead of leaving it or dividing by zero.
    slider_.SetDefaultFromValue(5.0f);
    EXPECT_EQ(slider_.defaultpos, 0.0f);
}

TEST_F(SliderTest, PositionsThatAreNotNumbersAreNeverStored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A position other than 0 or 1, so that neither a reset nor a clamp could pass for keeping the
    // old value.
    slider_.position = 0.25f;
    slider_.SetFloat(nan, 1);
    slider_.SetPosition(nan);
    slider_.slideBar.expnum = 2.0f;
    // With exponent 2, the maximum of 1 is stored as its own root, 1. The root of -1 on the next
    // line is then not a number, and neither is that of -4 further down.
    slider_.SetMaxValue(1.0f);
    slider_.SetValue(-1.0f);  // a root of a negative value
    slider_.SetTabSize(nan);
    EXPECT_EQ(slider_.position, 0.25f);
    EXPECT_EQ(slider_.slideBar.tabsize, 0.0f);
    slider_.SetMaxValue(-4.0f);
    EXPECT_EQ(slider_.MaxValue(), 1.0f) << "a maximum that is not a number keeps the old one";

    // The drag of a slider no longer than its two end thirds (a 6-pixel scroll bar 12 wide).
    slider_.obRect = Rect{0, 0, 12, 6};
    slider_.obFlags = SL::vertical;
    // Sets the pressed state by hand, so that the move is taken as a drag without a click having
    // placed the slider first. The end thirds take 2 x 4 = 8 of the 6 pixels, which leaves no
    // track to divide by, and the position must stay as it was.
    slider_.obState |= OS::OBS_PRESSED;
    slider_.OnMessage(kWmMouseMove, 0, 5, 3);
    EXPECT_EQ(slider_.position, 0.25f);
}

TEST_F(SliderTest, TheDragFollowsTheCursorAndKeepsItInsideUntilRelease) {
    Application& app = TheApplication();
    // The client area begins at (40, 30) on the screen. The clip rectangle is in screen
    // coordinates, so the slider's left edge 0 becomes 40 and its bottom 100 becomes 130.
    app.clientOrigin = IntRect{40, 30, 1064, 798};
    app.savedClip = IntRect{0, 0, 1200, 900};  // the application's rectangle
    slider_.obRect = Rect{0, 0, 12, 100};
    slider_.obFlags = SL::vertical;
    slider_.position = 0.0f;
    screen_.recordInput = true;
    // The press alone already moves the slider to the cursor: (50 - 4 + 1) / 92 = 47 / 92.
    slider_.OnMouse(kWmLButtonDown, 0, 5, 50);
    EXPECT_EQ(app.focusObject, &slider_);
    EXPECT_TRUE(slider_.obState & OS::OBS_PRESSED);
    // t = 4, the track runs 92 pixels from y 4; the point lies a third of the width / 4 further.
    EXPECT_NEAR(slider_.position, 47.0f / 92.0f, 1e-6f);
    EXPECT_TRUE(window_.clipped);
    EXPECT_EQ(window_.clipRect.left, 40);
    EXPECT_EQ(window_.clipRect.bottom, 130) << "kept inside the slider";
    // The order matters: focus first, then the click, then the change it causes, and the raw input
    // last. 513 is the number of the left button down message.
    const std::vector<std::string> pressed = {"Focus S", "Click S", "Change S", "Input S 513"};
    EXPECT_EQ(screen_.calls, pressed);

    // Far below the slider: the position is clamped to the end of the track, as 500 - 4 is well
    // beyond 92.
    slider_.OnMessage(kWmMouseMove, 0, 5, 500);
    EXPECT_EQ(slider_.position, 1.0f);
    slider_.OnMouse(kWmLButtonUp, 0, 5, 500);
    EXPECT_EQ(window_.clipRect.right, 1200) << "the application's rectangle again";
    EXPECT_EQ(app.savedClip.bottom, 900);
    // The button is up, so the pressed state is gone and the next move must leave this value
    // alone.
    const float kept = slider_.position;
    slider_.OnMessage(kWmMouseMove, 0, 5, 0);
    EXPECT_EQ(slider_.position, kept) << "no drag without a press";

    // Backspace swaps back to the position the focus began with and lets the focus go.
    EXPECT_EQ(slider_.OnMessage(kWmChar, 8, 0, 0), 1);
    EXPECT_EQ(slider_.position, 0.0f);
    EXPECT_EQ(app.focusObject, nullptr);

    // A slider that goes while it is dragged gives the cursor back too.
    auto* gone = new OBSLIDEBAR;
    gone->obRect = Rect{0, 0, 100, 12};
    // This slider has no owner, so the press must also work with nobody to tell. Its right edge
    // 100 plus the client origin 40 gives the 140 below.
    gone->OnMouse(kWmLButtonDown, 0, 50, 5);
    EXPECT_EQ(window_.clipRect.right, 140);
    // Deleted with the button still down: without the release in its destruction the cursor would
    // stay locked in, and focusObject would point to freed memory.
    delete gone;
    EXPECT_EQ(window_.clipRect.right, 1200);
    EXPECT_EQ(app.focusObject, nullptr);
}

TEST_F(SliderTest, AGaugeIgnoresEveryInput) {
    slider_.obFlags = SL::gauge;
    // Without this the recording screen leaves out raw input, and the empty record at the end
    // would not show that OnInput was skipped as well.
    screen_.recordInput = true;
    slider_.position = 0.5f;
    EXPECT_EQ(slider_.OnMouse(kWmLButtonDown, 0, 150, 55), 0);
    EXPECT_EQ(slider_.OnMouse(kWmLButtonDoubleClick, 0, 150, 55), 0);
    EXPECT_EQ(slider_.OnMessage(kWmMouseWheel, kNotch, 0, 0), 0);
    EXPECT_EQ(slider_.OnMessage(kWmKeyDown, kVkRight, 0, 0), 0);
    EXPECT_EQ(slider_.position, 0.5f);
    EXPECT_TRUE(screen_.calls.empty()) << "not even OnInput";
    EXPECT_EQ(TheApplication().focusObject, nullptr);
}

// Adds a skin page and three images to the slider fixture: 648 is the empty track and 649 the
// filled one, each 128 x 8, and 650 is the 12 x 16 thumb. Style 21 is the look under test, and
// Draw returns the quads in the order they were drawn.
class SliderLookTest : public SliderTest {
protected:
    void SetUp() override {
        SliderTest::SetUp();
        page_ = UseSkinPage();
        BitmapRecord* table = TheApplication().bitmapTable.get();
        table[648] = BitmapRecord{0, 0, 1, 0, 0, {0, 40, 128, 48}};
        table[649] = BitmapRecord{0, 0, 1, 0, 0, {0, 48, 128, 56}};
        table[650] = BitmapRecord{0, 0, 1, 0, 0, {128, 40, 140, 56}};
        slider_.obStyle = 21;
    }
    std::vector<Quad> Draw() { return DrawnQuads(slider_, page_); }
    Texture* page_ = nullptr;
};

// The red added grows with the depth into a range. At 0.25 in a bottom range of 0.5 that is half
// of 255, so 0x10 + 127 = 0x8F. At 0.9 in a top range from 0.8 it is half again. Where red is
// already high, green and blue are lowered as well, down to pure red at the far end. A range of 0
// is switched off.
TEST_F(SliderLookTest, TheRedRangesTintTheBar) {
    struct Case {
        std::uint32_t frame;
        float bottom, top, position;
        std::uint32_t full;
    };
    const Case cases[] = {
        {0xFF102030, 0.5f, 0, 0.25f, 0xFF8F2030},  // 127 more red
        {0xFF648080, 0.5f, 0, 0.25f, 0xFFE34C4C},  // red 227: green and blue 52 less
        {0xFF102030, 0.5f, 0, 0.75f, 0xFF102030},  // outside the range
        {0xFF102030, 0, 0.8f, 0.9f, 0xFF8F2030},   // halfway into the top range
        {0xFFF0F0F0, 0, 0.5f, 1.0f, 0xFFFF0000},   // the far end: all red
    };
    slider_.obFlags = SL::gauge | SL::fullColours;
    for (const Case& c : cases) {
        // The style is shared by the cases, so it is emptied before each one sets its frame
        // colour.
        StyleAt(21) = ObStyle{};
        StyleAt(21).frameColourNormal = c.frame;
        slider_.slideBar.botredrange = c.bottom;
        slider_.slideBar.topredrange = c.top;
        slider_.position = c.position;
        const std::vector<Quad> quads = Draw();
        ASSERT_GE(quads.size(), 5u);
        // Quads 0 to 3 are the frame, so number 4 is the first one inside it.
        EXPECT_EQ(quads[4].colour, c.full) << std::hex << c.frame << " at " << c.position << ": the gauge's fill";
    }
}

TEST_F(SliderLookTest, TheSkinnedThumbRunsFromTheLeftEdgePastTheRightEnd) {
    slider_.position = 0.0f;
    std::vector<Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 3u) << "empty track, filled track, thumb";
    EXPECT_TRUE(quads[0].dest == (Rect{100, 50, 300, 58})) << "the track is the image's height";
    // At position 0 the 12-pixel thumb begins at x 100, so its centre is at 106. The source is cut
    // to the same 6 pixels, which keeps the image at its own scale.
    EXPECT_TRUE(quads[1].dest == (Rect{100, 50, 106, 58})) << "filled to the thumb's centre";
    EXPECT_TRUE(quads[1].source == (Rect{0, 48, 6, 56})) << "cut, not squeezed";
    EXPECT_TRUE(quads[2].dest == (Rect{100, 48, 112, 64}));
    EXPECT_EQ(quads[2].colour, 0xFFFFFFFFu);
    slider_.position = 1.0f;
    quads = Draw();
    // At position 1 the thumb reaches 4 pixels past the slider's right edge: it begins at 292 and
    // ends at 304.
    EXPECT_EQ(quads[2].dest.x0, 300 - 12 + 4);
    slider_.obFlags = SL::reversed;
    EXPECT_EQ(Draw()[2].dest.x0, 100) << "reversed: 1 at the left";
}

TEST_F(SliderLookTest, TheBarLayouts) {
    StyleAt(21) = ObStyle{0, 0, 0, 0, 0xFF00FF00, 0, 0, 0xFF808080};
    // A horizontal slider with bar geometry that is no gauge is a horizontal scroll bar's: nothing.
    slider_.obFlags = SL::barGeometry;
    // The slider still has a size and a position here, so it is the flag combination alone that
    // stops the drawing.
    EXPECT_TRUE(Draw().empty());

    // A plain gauge: the frame outside, the fill to the position, the thumb at the start.
    slider_.obFlags = SL::gauge;
    slider_.position = 0.25f;
    slider_.slideBar.tabsize = 0.1f;
    std::vector<Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 14u);
    EXPECT_TRUE(quads[0].dest == (Rect{99, 49, 301, 50})) << "1 pixel outside";
    EXPECT_EQ(quads[0].colour, 0xFF404040u) << "at half strength";
    // The slider is 200 wide: a quarter is 50, so the fill ends at 150, and a thumb size of 0.1
    // makes the 20 pixels checked below.
    EXPECT_TRUE(quads[4].dest == (Rect{100, 50, 150, 66})) << "a quarter filled";
    EXPECT_TRUE(quads[9].dest == (Rect{100, 50, 120, 66})) << "a gauge's thumb stays at the start";
    EXPECT_EQ(quads[9].colour, 0xFF00FF00u);
    // Adds to the gauge flag instead of replacing it; fill and thumb are then measured from the
    // right edge 300, giving 250 and 280.
    slider_.obFlags |= SL::reversed;
    quads = Draw();
    EXPECT_TRUE(quads[4].dest == (Rect{250, 50, 300, 66})) << "reversed: from the far end";
    EXPECT_TRUE(quads[9].dest == (Rect{280, 50, 300, 66}));

    // An image gauge fills in whole steps of its image (128 / 40 = 3 pixels).
    slider_.obFlags = SL::gauge;
    slider_.slideBar.bitmapstyles[0] = 649;
    // With no thumb size there is no thumb, and an image gauge has no frame either, so the fill is
    // the single quad.
    slider_.slideBar.tabsize = 0.0f;
    slider_.position = 0.1f;
    quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    // 128 / 40 is cut to 3. Position 0.1 of 200 pixels is 20, which holds six whole steps, so 18
    // pixels are shown.
    EXPECT_TRUE(quads[0].dest == (Rect{100, 50, 118, 66})) << "20 pixels become 18";
    EXPECT_EQ(quads[0].source.x1, 18);
    slider_.position = 0.01f;
    // 0.01 of 200 is 2 pixels, less than one step; a position above 0 still shows one step, so the
    // end is 100 + 3.
    EXPECT_EQ(Draw()[0].dest.x1, 103) << "2 pixels become one whole step";
}

}  // namespace
}  // namespace vt::test
