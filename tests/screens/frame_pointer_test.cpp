// The pointer's work in the frame: map scrolling at the window's edges and by the arrow keys, the
// hover and focus of the object under the pointer, and the tool-tips with their delays, windows
// and sounds.
#include <cstring>

#include "frame_fixture.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "shell/options.h"
#include "units/interface_handle.h"

namespace vt::test {
namespace {

class PointerTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        TheGameUi().activeRoot = root_;
        source_ = Add(root_, MakeObject<OBBOX>("source", Rect{450, 380, 550, 420}));
        source_->obUdef = 77;
    }
    // The camera put back on the map's middle; its corner.
    void Recentre(float& x, float& y) {
        MapView::CenterOnHex(100u | 60u << 16);
        x = View().originX;
        y = View().originY;
    }
    // The pointer away from the source, then onto it at `at` (the hover starts there).
    void ArriveAt(std::uint32_t at) {
        FrameAt(at - 10, 10, 10);
        FrameAt(at, 500, 400);
    }

    HapObject* source_ = nullptr;
};

TEST_F(PointerTest, TheMapScrollsAtTheWindowEdgesAndByTheArrowKeysOneStepAFrame) {
    struct Case {
        std::int32_t x, y;
        float keyX, keyY;
        float speed;
        float dx, dy;
    };
    // step = zoom 1 x 20 x "mapscrollspeed:"; the vertical step is cut to whole units.
    const Case cases[] = {
        {0, 400, 0, 0, 2.0f, -40.0f, 0},      {1023, 400, 0, 0, 2.0f, 40.0f, 0},
        {500, 0, 0, 0, 2.0f, 0, -40.0f},      {500, 767, 0, 0, 2.0f, 0, 40.0f},
        {500, 400, -1, 0, 2.0f, -40.0f, 0},   {0, 400, -1, 0, 2.0f, -80.0f, 0},
        {500, 400, 5, 1, 2.0f, 200.0f, 40.0f}, {0, 0, 0, 0, 1.03f, -20.6f, -20.0f},
        {500, 400, 0, 0, 2.0f, 0, 0},
    };
    for (const Case& c : cases) {
        TheOptions().mapscrollspeed = c.speed;
        float x0 = 0, y0 = 0;
        Recentre(x0, y0);
        View().keyScrollX = c.keyX;
        View().keyScrollY = c.keyY;
        View().minimapRedraw = 0;
        FrameAt(kStart, c.x, c.y);
        EXPECT_NEAR(View().originX - x0, c.dx, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(View().originY - y0, c.dy, 1e-3) << c.x << "," << c.y;
        EXPECT_EQ(View().keyScrollX, 0.0f);
        EXPECT_EQ(View().minimapRedraw, c.dx != 0 || c.dy != 0 ? 1u : 0u);
    }
    // The pointer's work run twice in one frame still moves the camera once.
    TheOptions().mapscrollspeed = 1.0f;
    float x0 = 0, y0 = 0;
    Recentre(x0, y0);
    TheGameUi().UpdateMouseHover(0, 0, 400);
    TheGameUi().UpdateMouseHover(0, 0, 400);
    EXPECT_FLOAT_EQ(View().originX - x0, -20.0f);
    TheGameUi().frameFlags = 0;
}

TEST_F(PointerTest, NothingScrollsWhileLockedDragPanningOrInTheMenus) {
    for (int blocker = 0; blocker < 3; ++blocker) {
        TheGameUi().scrollLock = blocker == 0;
        View().dragPanning = blocker == 1;
        SetGameUiMode(blocker == 2 ? kGameUiMenus : kGameUiRunning);
        float x0 = 0, y0 = 0;
        Recentre(x0, y0);
        View().keyScrollX = 1;
        FrameAt(kStart, 0, 0);
        EXPECT_EQ(View().originX, x0) << blocker;
        EXPECT_EQ(View().originY, y0) << blocker;
    }
    View().dragPanning = 0;
}

TEST_F(PointerTest, HoverAndFocusFollowTheObjectUnderThePointer) {
    Application& app = TheApplication();
    source_->obFlags |= ObFlag::OBF_HOVER;
    HapObject* focusing = Add(root_, MakeObject<OBBOX>("focusing", Rect{100, 100, 200, 150}));
    focusing->obFlags |= ObFlag::OBF_FOCUS_FIRST;

    FrameAt(kStart, 500, 400);
    EXPECT_EQ(app.hoverObject, source_);
    EXPECT_TRUE(source_->obState & ObState::OBS_HIGHLIGHT);
    EXPECT_EQ(app.focusObject, nullptr);

    FrameAt(kStart + 20, 150, 120);  // takes the focus as the pointer comes
    EXPECT_EQ(app.focusObject, focusing);
    EXPECT_EQ(app.hoverObject, focusing);
    EXPECT_FALSE(source_->obState & ObState::OBS_HIGHLIGHT);

    // A pressable object that is blocked takes nothing, and gives the others up.
    focusing->obFlags |= ObFlag::OBF_CLICK_NOTIFY;
    focusing->obState |= ObState::OBS_BLOCKED_A | ObState::OBS_SELECTED;
    FrameAt(kStart + 40, 151, 120);
    EXPECT_EQ(app.focusObject, nullptr);
    EXPECT_EQ(app.hoverObject, nullptr);

    // With the button up the object under the pointer is not held pressed.
    source_->obState |= ObState::OBS_PRESSED;
    FrameAt(kStart + 60, 500, 400);
    EXPECT_FALSE(source_->obState & ObState::OBS_PRESSED);
}

TEST_F(PointerTest, ToolTipsWaitTheirDelayAcrossTheClockWrapAndZeroSwitchesThemOff) {
    GameUi& ui = TheGameUi();
    HapObject* textRoot = Screen(MakeObject<OBBOX>("tooltip", Rect{0, 0, 80, 16}));
    ui.tooltipLayout = textRoot->owner;
    // The box's text object shows the tip.
    auto* tipLine = static_cast<OBSTRING*>(Add(textRoot, MakeObject<OBSTRING>("line", Rect{2, 2, 78, 14})));
    tipLine->ResizeTextBuffer(64);
    HapObject* layoutRoot = Screen(MakeObject<OBBOX>("layoutTip", Rect{0, 0, 120, 60}));
    HapObject* windowRoot = Screen(MakeObject<OBBOX>("windowTip", Rect{0, 0, 200, 100}));
    std::uint32_t* delays = TheOptions().opdelaysms;

    enum Kind { kText, kLayout, kWindow };
    struct Case {
        Kind kind;
        int delayEntry;
        HapObject* shown;
        std::int32_t sound;  // 0 none
    };
    for (const Case& c : {Case{kText, 2, textRoot, 0}, Case{kLayout, 3, layoutRoot, 24}, Case{kWindow, 6, windowRoot, 23}}) {
        source_->obFlags &= ~ObFlag::OBF_TIP_HAPS;
        source_->obState &= ~ObState::OBS_TIP_STAR;
        if (c.kind == kText) {
            StrSet(source_->ToolTip, "Hello");
        } else {
            source_->obFlags |= ObFlag::OBF_TIP_HAPS;
            source_->tipScreens[0] = c.shown->owner;
            if (c.kind == kWindow) source_->obState |= ObState::OBS_TIP_STAR;
        }
        // Switched off: no tip however long the pointer rests.
        delays[c.delayEntry] = 0;
        ArriveAt(kStart);
        FrameAt(kStart + 100000, 500, 400);
        EXPECT_EQ(ui.tooltipShowing + ui.tooltipWindowOpen, 0) << c.kind;

        delays[c.delayEntry] = 300;
        frame_.sounds.clear();
        ArriveAt(kStart);
        FrameAt(kStart + 298, 500, 400);
        EXPECT_EQ(ui.tooltipShowing + ui.tooltipWindowOpen, 0) << c.kind;
        FrameAt(kStart + 299, 500, 400);  // past the wrap of the clock
        EXPECT_EQ(frame_.sounds, c.sound ? std::vector<std::int32_t>{c.sound} : std::vector<std::int32_t>{}) << c.kind;
        if (c.kind == kWindow) {
            EXPECT_EQ(ui.tooltipWindowOpen, 1);
            EXPECT_EQ(ui.tooltipWindowRoot, windowRoot);
            ASSERT_EQ(gui_.opened.size(), 1u);
            // Beside its source: left of it, as the source lies right of the middle; centred on it.
            EXPECT_EQ(gui_.opened[0].kind, 0xC0u);
            EXPECT_EQ(gui_.opened[0].x, 450 - 200);
            EXPECT_EQ(gui_.opened[0].y, 380 + (40 - 100) / 2);
            EXPECT_EQ(windowRoot->obUdef, 77);
            continue;
        }
        EXPECT_EQ(ui.tooltipShowing, 1);
        EXPECT_EQ(ui.tooltipRoot, c.shown);
        // Beside the pointer: its left edge on it and its bottom on it.
        EXPECT_EQ(c.shown->obRect.x0, 500);
        EXPECT_EQ(c.shown->obRect.y1, 400);
        if (c.kind == kText) {
            EXPECT_STREQ(ui.tooltipText, "Hello");
            EXPECT_STREQ(tipLine->GetText(), "Hello");
            EXPECT_EQ(std::uint32_t(textRoot->owner->mode),
                      InterfaceObjectWord(InterfaceHandleKind::kText, ui.tooltipText));
        } else {
            EXPECT_EQ(c.shown->obUdef, 77);
            EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, std::uint32_t(c.shown->owner->mode)),
                      source_);
        }
    }
    source_->tipScreens[0] = nullptr;
    for (HapObject* o : {textRoot, layoutRoot, windowRoot}) delete o;
}

TEST_F(PointerTest, OverAListTheRowUnderThePointerGivesTheToolTip) {
    GameUi& ui = TheGameUi();
    HapObject* textRoot = Screen(MakeObject<OBBOX>("tooltip", Rect{0, 0, 80, 16}));
    ui.tooltipLayout = textRoot->owner;
    auto* list = static_cast<OBLISTBOX*>(Add(root_, MakeObject<OBLISTBOX>("list", Rect{100, 100, 300, 300})));
    list->Build(200, 200);
    // Two rows of 20 pixels, scrolled by 10: the second row's text lies at 100 + 20 - 10 on the screen.
    for (std::int32_t id : {5, 6}) {
        OBSTRING* text = list->AddTextRow(id == 5 ? "first" : "second", id, 0, 0, false, false, true, nullptr);
        text->parent->obRect = Rect{0, (id - 5) * 20, 180, (id - 4) * 20};
        text->obRect = Rect{0, 0, 180, 20};
        StrSet(text->ToolTip, id == 5 ? "First row" : "Second row");
    }
    list->scrollOffset = 10;
    TheOptions().opdelaysms[2] = 100;
    FrameAt(kStart, 10, 10);
    FrameAt(kStart + 10, 120, 115);
    FrameAt(kStart + 200, 120, 115);
    EXPECT_STREQ(ui.tooltipText, "Second row");
    EXPECT_EQ(TheRowTextScreen().mode, 6);  // the row's text refreshes for its row
    TheRowTextScreen().mode = 0;
    delete textRoot;
}

TEST_F(PointerTest, AToolTipWindowClosesWhenThePointerLeavesIt) {
    GameUi& ui = TheGameUi();
    HapObject* window = Add(root_, MakeObject<OBBOX>("window", Rect{100, 100, 200, 150}));
    NewsItem* item = reinterpret_cast<NewsItem*>(&ui);  // only compared
    struct Case {
        std::int32_t x, y;
        bool closes;
    };
    // The right and bottom edges lie outside.
    for (const Case& c : {Case{199, 149, false}, Case{100, 100, false}, Case{200, 149, true}, Case{199, 150, true},
                          Case{99, 120, true}}) {
        ui.tooltipWindowOpen = 1;
        ui.tooltipWindowRoot = window;
        TheInterface().tooltipNewsItem = item;
        gui_.closed.clear();
        FrameAt(kStart, 150, 120);
        FrameAt(kStart + 10, c.x, c.y);
        EXPECT_EQ(gui_.closed.size(), c.closes ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(ui.tooltipWindowOpen, c.closes ? 0 : 1);
        EXPECT_EQ(ui.lastTooltipWindowRoot, c.closes ? window : nullptr);
        // The news item of a tip goes with the window.
        EXPECT_EQ(TheInterface().tooltipNewsItem, c.closes ? nullptr : item);
        EXPECT_EQ(ui.hoverStartTick, kStart + 10);
        EXPECT_EQ(ui.mouseX, c.x);
        EXPECT_EQ(ui.lastMoveY, c.y);
    }
}

}  // namespace
}  // namespace vt::test
