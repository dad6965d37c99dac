// Scroll bars: their parts and where they lie, the value and thumb size they pass to the slider,
// the arrow buttons as wheel notches, the relays of the scroller screen, scroll bars read from a
// layout file (no parts), and copies that keep one set of parts of their own.
#include <gtest/gtest.h>

#include <limits>

#include "gui/bitmap.h"
#include "gui/scroller.h"
#include "gui/slider.h"
#include "gui_fixture.h"

namespace vt::test {
namespace {

// Installs a headless window in the application for the length of each test and supplies the
// recording screen that stands as owner of the bars. What a bar tells its owner can then be read
// back from screen_.calls as text, in the order it happened.
class ScrollerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        TheApplication().window = &window_;
    }
    void TearDown() override {
        // window_ is a member of the fixture, so the application's pointer to it must be cleared
        // here, or it would dangle once the fixture is gone.
        TheApplication().window = nullptr;
        GuiTest::TearDown();
    }
    // A scroll bar with buttons, w x h, owned by the recording screen.
    std::unique_ptr<OBSCROLLER> WithButtons(std::uint32_t flags, std::int32_t w, std::int32_t h) {
        auto scroller = std::make_unique<OBSCROLLER>();
        scroller->obFlags = flags;
        scroller->obRect = Rect{0, 0, w, h};
        scroller->owner = &screen_;
        StrSet(scroller->obName, "BAR");
        // Comes after the flags are set, because the vertical and sliderFillsAll bits decide where
        // the parts lie and which images the buttons show.
        scroller->BuildParts(w, h);
        return scroller;
    }

    HeadlessWindowSystem window_;
    RecordingScreen screen_;
};

// The buttons are squares as wide as the bar's short side. For 16 x 100 vertical that leaves the
// slider y 16 to 84; with sliderFillsAll it runs 0 to 100 beneath both buttons. The plus button
// lies at the top of a vertical bar but at the right of a horizontal one.
TEST_F(ScrollerTest, ThePartsLieWhereTheFlagsSay) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::int32_t w, h;
        Rect slider, plus, minus;
        std::int32_t plusImage, minusImage;
    };
    const Case cases[] = {
        {"vertical", ScrollerFlag::vertical, 16, 100, {0, 16, 16, 84}, {0, 0, 16, 16}, {0, 84, 16, 100}, 2, 3},
        {"vertical, slider over all", ScrollerFlag::vertical | ScrollerFlag::sliderFillsAll, 16, 100, {0, 0, 16, 100},
         {0, 0, 16, 16}, {0, 84, 16, 100}, 2, 3},
        {"horizontal", 0, 100, 16, {16, 0, 84, 16}, {84, 0, 100, 16}, {0, 0, 16, 16}, 4, 5},
    };
    for (const Case& c : cases) {
        std::unique_ptr<OBSCROLLER> bar = WithButtons(c.flags, c.w, c.h);
        ASSERT_EQ(bar->childCount, 3) << c.what;
        EXPECT_EQ(bar->firstChild, bar->plusButton) << c.what;
        EXPECT_EQ(bar->lastChild, bar->slider) << c.what << ": the slider last";
        EXPECT_TRUE(bar->slider->obRect == c.slider) << c.what;
        EXPECT_TRUE(bar->plusButton->obRect == c.plus) << c.what;
        EXPECT_TRUE(bar->minusButton->obRect == c.minus) << c.what;
        EXPECT_EQ(bar->plusButton->bitmap.bitmapstyles[0], c.plusImage);
        EXPECT_EQ(bar->minusButton->bitmap.bitmapstyles[0], c.minusImage);
        // The sign is the direction of the wheel notch a button stands for; the vertical slider
        // then turns it round, as the arrow button test shows.
        EXPECT_EQ(bar->plusButton->obUdef, 1);
        EXPECT_EQ(bar->minusButton->obUdef, -1);
        EXPECT_EQ(bar->plusButton->obFlags, 0x800E1u);
        EXPECT_EQ(bar->slider->position, 0.0f);
        // Of the bar's own flags just the vertical bit is handed down. The second case also sets
        // sliderFillsAll, and that bit must not turn up on the slider.
        EXPECT_EQ(bar->slider->obFlags, (c.flags & ScrollerFlag::vertical) | 0x80400u);
        for (HapObject* part = bar->firstChild; part; part = part->next) {
            // The parts belong to the shared scroller screen and not to the bar's owner. Their
            // events go there first and are relayed to the bar's owner in the bar's name.
            EXPECT_EQ(part->owner, &TheScrollerScreen());
            EXPECT_EQ(part->obStyle, 20);
        }
    }

    // A list box's: vertical, no buttons, the end squares left free, known by its id.
    OBSCROLLER list(200, 12, 120);
    EXPECT_EQ(list.obFlags, 0x2200u);
    EXPECT_EQ(list.obUdef, -2);
    EXPECT_EQ(list.obStyle, 0);
    EXPECT_TRUE(list.obRect == (Rect{200, 0, 212, 120}));
    EXPECT_EQ(list.childCount, 1);
    EXPECT_EQ(list.plusButton, nullptr);
    // Part rectangles are relative to the bar: it lies at x 200 to 212, its slider at x 0 to 12.
    // The free end squares are 12 high, so the slider runs from 12 to 120 - 12 = 108.
    EXPECT_TRUE(list.slider->obRect == (Rect{0, 12, 12, 108}));
}

TEST_F(ScrollerTest, ValueAndThumbSizeGoToTheSlider) {
    OBSCROLLER bar(0, 16, 100);
    bar.owner = &screen_;
    // The size is held between 0.2 and 1. The NaN comes last, while the size is 1, and must
    // neither be stored nor change it.
    bar.SetThumbSize(0.05f);
    EXPECT_FLOAT_EQ(bar.slider->slideBar.tabsize, 0.2f) << "never below a fifth";
    bar.SetThumbSize(3.0f);
    EXPECT_FLOAT_EQ(bar.slider->slideBar.tabsize, 1.0f);
    bar.SetThumbSize(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(bar.slider->slideBar.tabsize, 1.0f);

    // The second argument says whether the owner is told: 1 reports the change, 0 stays silent.
    // The bar has no name here, which the recording shows as "-".
    bar.SetFloat(0.4f, 1);
    EXPECT_FLOAT_EQ(bar.GetFloat(), 0.4f);
    EXPECT_EQ(screen_.calls, std::vector<std::string>{"Change -"});
    // Set by hand to a value no call has produced, so that the next SetFloat visibly overwrites it
    // although the value itself stays 0.4.
    bar.slider->prevPosition = 0.9f;
    bar.SetFloat(0.4f, 1);
    EXPECT_EQ(screen_.calls.size(), 1u) << "the same value tells nobody";
    EXPECT_FLOAT_EQ(bar.slider->prevPosition, 0.4f) << "but becomes the position to go back to";
    // 2.0 is clamped to 1 and the old 0.4 is kept in prevPosition, which Toggle then swaps back
    // in. Toggle reports the change, so the count goes from 1 to 2 with nothing added by the
    // silent SetFloat.
    bar.SetFloat(2.0f, 0);
    EXPECT_EQ(bar.GetFloat(), 1.0f);
    bar.Toggle();
    EXPECT_FLOAT_EQ(bar.GetFloat(), 0.4f);
    EXPECT_EQ(screen_.calls.size(), 2u);
}

TEST_F(ScrollerTest, AnArrowButtonMovesTheSliderOneNotch) {
    std::unique_ptr<OBSCROLLER> bar = WithButtons(ScrollerFlag::vertical, 16, 100);
    bar->SetFloat(0.5f, 0);
    // The top button of a vertical bar moves towards 0.
    bar->plusButton->OnMouse(kWmLButtonDown, 0, 4, 4);
    // One notch is 0.012, and on a vertical slider a positive notch counts down: 0.5 - 0.012 =
    // 0.488.
    EXPECT_FLOAT_EQ(bar->GetFloat(), 0.488f);
    EXPECT_GE(screen_.Count("Change BAR"), 1) << "the slider's change reaches the bar's owner as the bar's";
    EXPECT_EQ(screen_.Count("Focus BAR"), 1);
    bar->plusButton->OnMouse(kWmLButtonUp, 0, 4, 4);
    EXPECT_FALSE(bar->plusButton->IsSelected()) << "momentary";
    bar->minusButton->OnMouse(kWmLButtonDown, 0, 4, 90);
    EXPECT_FLOAT_EQ(bar->GetFloat(), 0.5f);
    // The wheel and keys over a button reach the slider too.
    SendObjectMessage(bar->minusButton, kWmMouseWheel, std::uint32_t(-kWheelDelta) << 16, 0);
    // A negative notch on a vertical slider adds: 0.5 + 0.012 = 0.512. The Down key below adds its
    // own smaller step of 0.01 and gives 0.522.
    EXPECT_FLOAT_EQ(bar->GetFloat(), 0.512f);
    // And what is sent to the bar itself.
    EXPECT_EQ(bar->OnMessage(kWmKeyDown, kVkDown, 0, 0), 0);
    EXPECT_FLOAT_EQ(bar->GetFloat(), 0.522f);

    // A horizontal bar's right button moves towards 1.
    std::unique_ptr<OBSCROLLER> across = WithButtons(0, 100, 16);
    across->SetFloat(0.5f, 0);
    across->plusButton->OnMouse(kWmLButtonDown, 0, 90, 4);
    EXPECT_FLOAT_EQ(across->GetFloat(), 0.512f);
    // A bar without an owner relays nothing.
    across->owner = nullptr;
    // Drops what the earlier clicks recorded, so the check below sees just the click made after
    // the owner was taken away.
    screen_.calls.clear();
    across->minusButton->OnMouse(kWmLButtonDown, 0, 4, 4);
    EXPECT_TRUE(screen_.calls.empty());
}

TEST_F(ScrollerTest, AScrollBarWithoutPartsHoldsZeroAndIgnoresChanges) {
    // The factory makes the bar without building parts, so slider stays null and each call below
    // has to cope with that.
    std::unique_ptr<HapObject> made(CreateHapObject(kHapTypeScroller));
    auto* bar = static_cast<OBSCROLLER*>(made.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->obStyle, 20);
    EXPECT_EQ(bar->slider, nullptr);
    bar->owner = &screen_;
    // 1 means the message was not taken; a bar with a slider answers 0 to the key message in the
    // test above.
    EXPECT_EQ(bar->OnMessage(kWmMouseWheel, std::uint32_t(kWheelDelta) << 16, 0, 0), 1);
    bar->SetFloat(0.5f, 1);
    bar->Toggle();
    bar->SetThumbSize(0.5f);
    EXPECT_EQ(bar->GetFloat(), 0.0f);
    EXPECT_TRUE(screen_.calls.empty());
    // Nothing to compare: the test passes if drawing without parts returns at all.
    bar->Draw(nullptr);
}

TEST_F(ScrollerTest, ACopyKeepsOneSetOfPartsOfItsOwn) {
    OBBOX panel;
    panel.obRect = Rect{0, 0, 200, 200};
    // release() gives the bar up to the panel's tree; the plain pointer stays valid because the
    // panel outlives the loop.
    OBSCROLLER* bar = static_cast<OBSCROLLER*>(panel.AddChild(WithButtons(ScrollerFlag::vertical, 16, 100).release()));
    // Differs from the 0 a newly built slider starts with, so a copy whose parts were merely built
    // anew would be found out.
    bar->slider->position = 0.7f;
    // A child of the bar's own that is no part is copied with the tree.
    panel.lastChild->AddChild(new OBBOX);

    for (bool wholeTree : {false, true}) {
        std::unique_ptr<HapObject> copy(wholeTree ? panel.CloneTree() : bar->Clone());
        auto* twin = static_cast<OBSCROLLER*>(wholeTree ? copy->firstChild : copy.get());
        ASSERT_NE(twin, nullptr);
        ASSERT_EQ(twin->Type(), kHapTypeScroller);
        // Clone copies the bar with its three parts and leaves the extra box behind; CloneTree
        // brings the box too, hence 4. A copy that built its parts and also cloned the old ones
        // would count more.
        EXPECT_EQ(twin->childCount, wholeTree ? 4 : 3) << "each part once";
        for (HapObject* part : {static_cast<HapObject*>(twin->slider), static_cast<HapObject*>(twin->plusButton),
                                static_cast<HapObject*>(twin->minusButton)}) {
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->parent, twin);
            EXPECT_NE(part, bar->slider);
            EXPECT_NE(part, bar->plusButton);
            EXPECT_NE(part, bar->minusButton);
        }
        EXPECT_FLOAT_EQ(twin->GetFloat(), 0.7f);
        // Moves the twin alone; if the two bars shared a slider, the original would now read 0.1.
        twin->slider->SetFloat(0.1f, 0);
        EXPECT_FLOAT_EQ(bar->GetFloat(), 0.7f) << "no part is shared";
    }
}

TEST_F(ScrollerTest, TheScrollerScreenIsOneStaticScreenInTheRegistry) {
    // Empties the registry first, so that its head can be nothing but the screen built on the next
    // line.
    ClearLayoutRegistry();
    BuildScrollerScreen();
    ScrollerScreen* screen = &TheScrollerScreen();
    EXPECT_EQ(LayoutRegistryHead(), screen);
    EXPECT_FALSE(screen->hapname) << "unnamed";
    DestroyScrollerScreen();
    EXPECT_EQ(LayoutRegistryHead(), nullptr);
    EXPECT_NE(&TheScrollerScreen(), nullptr) << "made again on use";
}

}  // namespace
}  // namespace vt::test
