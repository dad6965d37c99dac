// Windows and pop-up menus on the active root, the game root's modal state, and the tutorial
// pop-up.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "platform/result_codes.h"

namespace vt::test {
namespace {

// Opens and closes layouts through GameUi and checks the object tree they leave behind. An open
// window's root hangs in a frame of its own, and the frame is a child of the active root. That
// root also holds the window count and the kind of the current window, which decide whether
// another may open. The fixture makes the root layer active with three boxes of its own, so child
// counts start from 3, and it records sounds in services_. The tutorial pop-up takes another path:
// a box on the root layer that is not counted as a window.
constexpr std::uint32_t kPopupKind = 0x80;
// Contains the pop-up bit 0x80 as well as 0x40.
constexpr std::uint32_t kTooltipKind = 0xC0;
// Accepted for each axis separately. For a pop-up menu opened through OpenAt, the same -1 means
// the pointer's position instead.
constexpr std::int32_t kCentre = -1;

class ControllerWindowsTest : public ControllerTest {
protected:
    // Opens `screen`'s root as a window over the whole client area.
    std::int32_t Open(HapScreen* screen, std::uint32_t kind, std::int32_t x = 10, std::int32_t y = 20,
                      std::uint32_t colour = 0) {
        // x and y place the window itself; the last four numbers are the rectangle of the frame
        // around it.
        return TheGameUi().OpenWindow(screen->root, kind, x, y, colour, 0, 0, 1024, 768);
    }
    static HapObject* FrameOf(const HapScreen* screen) { return screen->root->parent; }
    // A closed window's root has no parent, so the frame is tested before its own parent is read.
    static bool IsOpen(const HapScreen* screen) {
        return FrameOf(screen) && FrameOf(screen)->parent == TheGameUi().activeRoot;
    }
};

TEST_F(ControllerWindowsTest, OpeningPutsTheWindowInAFrameOnTopAndClosingTakesBothDown) {
    GameUi& ui = TheGameUi();
    HapObject* root = ui.activeRoot;
    HapScreen* dialog = AddLayout("DIALOG", Rect{0, 0, 200, 100});
    ASSERT_EQ(Open(dialog, 0, 30, 40, 0x80102030u), kResultOk);

    HapObject* frame = FrameOf(dialog);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(root->lastChild, frame);
    EXPECT_EQ(frame->owner, TheInterface().popupCatcher);
    EXPECT_EQ(frame->obFlags, 0x40u);
    EXPECT_NE(frame->runFlags & RunFlag::dynamic, 0u);
    EXPECT_EQ(frame->obStyle, 0x41) << "a colour dims the game behind the window";
    EXPECT_EQ(frame->fillOverride, 0x80102030u);
    EXPECT_TRUE(frame->obRect == (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(frame->childCount, 1);
    // Opening moves the 200 by 100 root to 30, 40 and keeps its size, while the frame covers the
    // whole client area.
    EXPECT_TRUE(dialog->root->obRect == (Rect{30, 40, 230, 140}));
    EXPECT_NE(dialog->root->obFlags & ObFlag::OBF_ALWAYS_DRAW, 0u);
    EXPECT_NE(root->obFlags & ObFlag::OBF_ALWAYS_DRAW, 0u);
    EXPECT_EQ(root->windowCount, 1);
    EXPECT_EQ(root->windowKind, 0);
    EXPECT_EQ(services_.sounds, std::vector<std::int32_t>{6});

    ui.CloseWindow(dialog->root, 0, dialog);
    EXPECT_EQ(dialog->root->parent, nullptr);
    // The three left are the map area, full-screen and title boxes that the root layer is made
    // with.
    EXPECT_EQ(root->childCount, 3) << "the frame went";
    EXPECT_EQ(root->windowCount, 0);
    EXPECT_EQ(root->obFlags & ObFlag::OBF_ALWAYS_DRAW, 0u);
    EXPECT_EQ(dialog->root->obFlags & ObFlag::OBF_ALWAYS_DRAW, 0u);
    EXPECT_EQ(services_.sounds, (std::vector<std::int32_t>{6, 7}));

    // Without a colour the frame draws nothing; a window that is not open changes no count.
    ASSERT_EQ(Open(dialog, 0), kResultOk);
    EXPECT_EQ(FrameOf(dialog)->obStyle, 0);
    HapScreen* stray = AddLayout("STRAY", Rect{0, 0, 10, 10});
    // Neither a layout that was never opened nor a null one may lower the count, which still
    // stands at 1 for the dialog.
    ui.CloseWindow(stray->root, 0, stray);
    ui.CloseWindow(nullptr, 0, nullptr);
    EXPECT_EQ(root->windowCount, 1);
    // This already takes the count to 0, so the CloseWindow after it meets a window that is gone
    // and must not bring it to -1.
    ui.ClosePopupMenus(0);
    ui.CloseWindow(dialog->root, 0, dialog);
    EXPECT_EQ(root->windowCount, 0) << "never below 0";
}

TEST_F(ControllerWindowsTest, OpeningIsRefusedWhileOpenBehindABlockingWindowOrWhileBusy) {
    GameUi& ui = TheGameUi();
    HapScreen* first = AddLayout("FIRST", Rect{0, 0, 100, 100});
    HapScreen* second = AddLayout("SECOND", Rect{0, 0, 100, 100});
    ASSERT_EQ(Open(first, kPopupKind), kResultOk);
    // Forgets the sound of the successful opening, so the checks below see only what the refusals
    // play.
    services_.sounds.clear();

    EXPECT_EQ(Open(first, kPopupKind), kResultFail) << "already open";
    // Written straight into the root to stand for an open blocking window; the refusal depends on
    // this field alone.
    ui.activeRoot->windowKind = 0x06;  // a window that must be answered
    EXPECT_EQ(Open(second, kPopupKind), kResultFail);
    EXPECT_TRUE(services_.sounds.empty()) << "refused without a sound";
    ui.activeRoot->windowKind = kPopupKind;
    TheInterface().busy = 1;
    EXPECT_EQ(Open(second, kPopupKind), kResultFail);
    // Unlike the two refusals above, the one while busy is heard.
    EXPECT_EQ(services_.sounds, std::vector<std::int32_t>{20});
    EXPECT_FALSE(IsOpen(second));
    EXPECT_EQ(ui.activeRoot->windowCount, 1);
    TheInterface().busy = 0;
    // The same call succeeds once the flag is down, so busy alone was the obstacle. FIRST is still
    // open, hence a count of 2.
    EXPECT_EQ(Open(second, kPopupKind), kResultOk);
    EXPECT_EQ(ui.activeRoot->windowCount, 2);
}

TEST_F(ControllerWindowsTest, MinusOneCentresTheWindowAndATallOneInTheFramesHeight) {
    struct Case {
        Rect window;
        std::int32_t x, y;
        std::int32_t frameBottom;
        Rect placed;
    };
    // Only the size of the layout's rectangle counts, not its corner: (1024 - 200) / 2 = 412 and
    // (768 - 100) / 2 = 334. The limit for tall windows is 768 - 50 = 718. A height of 740 exceeds
    // it and is centred in the frame: (900 - 740) / 2 = 80. A height of exactly 718 is still
    // centred in the client area: (768 - 718) / 2 = 25, where the frame would have given 91.
    const Case cases[] = {
        {Rect{5, 5, 205, 105}, kCentre, kCentre, 768, Rect{412, 334, 612, 434}},
        {Rect{0, 0, 200, 100}, 7, kCentre, 768, Rect{7, 334, 207, 434}},
        {Rect{0, 0, 200, 100}, kCentre, 9, 768, Rect{412, 9, 612, 109}},
        // 740 is taller than the client height less 50: centred in a frame 900 high.
        {Rect{0, 0, 200, 740}, kCentre, kCentre, 900, Rect{412, 80, 612, 820}},
        {Rect{0, 0, 200, 718}, kCentre, kCentre, 900, Rect{412, 25, 612, 743}},
    };
    GameUi& ui = TheGameUi();
    for (const Case& c : cases) {
        // Each row registers another layout under the same name; the test works with the returned
        // screen and never looks the name up.
        HapScreen* window = AddLayout("WINDOW", c.window);
        ASSERT_EQ(ui.OpenWindow(window->root, kPopupKind, c.x, c.y, 0, 0, 0, 1024, c.frameBottom), kResultOk);
        EXPECT_TRUE(window->root->obRect == c.placed)
            << window->root->obRect.x0 << "," << window->root->obRect.y0 << " for height " << c.window.Height();
        ui.CloseWindow(window->root, 1, window);
    }
}

TEST_F(ControllerWindowsTest, AWindowTakesTheInputUnlessItsKindLeavesItAlone) {
    GameUi& ui = TheGameUi();
    Application& app = TheApplication();
    HapScreen* tip = AddLayout("TIP", Rect{0, 0, 100, 30});
    HapScreen* dialog = AddLayout("DIALOG", Rect{0, 0, 100, 30});
    HapObject field(kHapTypeBox);
    MapView& view = TheMapView();

    app.focusObject = &field;
    view.dragPanning = 1;
    // Set by hand, as this flag is what silences the opening; the fixture clears it afterwards.
    ui.tooltipWindowOpen = 1;
    ASSERT_EQ(Open(tip, kTooltipKind), kResultOk);
    EXPECT_EQ(app.focusObject, &field);
    EXPECT_EQ(view.dragPanning, 1u);
    // The usual frame flag 0x40 plus 0x10000, the bit that the root layer's full-screen and title
    // boxes also carry.
    EXPECT_EQ(FrameOf(tip)->obFlags, 0x10040u) << "a tool-tip's frame lets clicks through";
    EXPECT_TRUE(services_.sounds.empty()) << "no sound while a tool-tip window is open";

    ASSERT_EQ(Open(dialog, 0), kResultOk);
    // An ordinary window takes the focus away. That also leaves the application without a pointer
    // to the local field when the test ends.
    EXPECT_EQ(app.focusObject, nullptr);
    EXPECT_EQ(view.dragPanning, 0u);
    EXPECT_FALSE(IsOpen(tip)) << "an ordinary window closes the others";
    // The map view is shared between tests and the fixture does not restore this field, so it is
    // cleared even if the expectation above failed.
    view.dragPanning = 0;
}

TEST_F(ControllerWindowsTest, ADialogFromAPopupReopensItOnlyWhenClosedByItsOwnMeans) {
    GameUi& ui = TheGameUi();
    HapScreen* menu = AddLayout("MENU", Rect{0, 0, 120, 80}, true);
    HapScreen* dialog = AddLayout("DIALOG", Rect{0, 0, 300, 200});
    ui.mouseX = 40;
    ui.mouseY = 50;
    menu->OpenAt(3, nullptr, -1, -1);
    ASSERT_TRUE(IsOpen(menu));
    EXPECT_TRUE(menu->root->obRect == (Rect{40, 50, 160, 130})) << "a pop-up menu opens at the pointer";

    // Opening the dialog closes the menu but remembers it in openerPopup, so the count stays at 1.
    dialog->OpenAt(0, nullptr, -1, -1);
    EXPECT_TRUE(IsOpen(dialog));
    EXPECT_FALSE(IsOpen(menu));
    EXPECT_EQ(dialog->openerPopup, menu);
    EXPECT_EQ(ui.activeRoot->windowCount, 1);

    // The pointer moves before the dialog closes, to show that the menu comes back at the present
    // position: 300 + 120 = 420 and 310 + 80 = 390.
    ui.mouseX = 300;
    ui.mouseY = 310;
    dialog->Close(0);  // its own button
    EXPECT_FALSE(IsOpen(dialog));
    ASSERT_TRUE(IsOpen(menu));
    EXPECT_TRUE(menu->root->obRect == (Rect{300, 310, 420, 390})) << "back at the pointer";
    // The menu returns in the mode it was first opened with.
    EXPECT_EQ(menu->mode, 3);
    EXPECT_EQ(dialog->openerPopup, nullptr);
    EXPECT_EQ(ui.reopenFlag, 0);
    EXPECT_EQ(ui.activeRoot->windowCount, 1);

    // The same start again from the reopened menu, this time ended by closing everything, which
    // must not bring the menu back.
    dialog->OpenAt(0, nullptr, -1, -1);
    EXPECT_EQ(ui.ClosePopupMenus(0), dialog);
    EXPECT_FALSE(IsOpen(dialog));
    EXPECT_FALSE(IsOpen(menu)) << "closed for all: no reopening";
    EXPECT_EQ(ui.activeRoot->windowCount, 0);
}

TEST_F(ControllerWindowsTest, ClosePopupMenusClosesEveryWindowAndNamesTheFirst) {
    GameUi& ui = TheGameUi();
    EXPECT_EQ(ui.ClosePopupMenus(0), nullptr);
    HapScreen* menu = AddLayout("MENU", Rect{0, 0, 120, 80}, true);
    HapScreen* tip = AddLayout("TIP", Rect{0, 0, 100, 30});
    HapScreen* other = AddLayout("OTHER", Rect{0, 0, 100, 30});
    ASSERT_EQ(Open(menu, kPopupKind), kResultOk);
    ASSERT_EQ(Open(tip, kTooltipKind), kResultOk);
    ASSERT_EQ(Open(other, kPopupKind), kResultOk);
    // Windows of these kinds can be open side by side; an ordinary one of kind 0 would have closed
    // the others.
    EXPECT_EQ(ui.activeRoot->windowCount, 3);
    // The answer is the window opened first, not the one on top.
    EXPECT_EQ(ui.ClosePopupMenus(0), menu);
    for (HapScreen* s : {menu, tip, other}) EXPECT_EQ(s->root->parent, nullptr) << StrGet(s->hapname);
    EXPECT_EQ(ui.activeRoot->windowCount, 0);
    EXPECT_EQ(ui.activeRoot->childCount, 3) << "only the root layer's own boxes stay";
}

TEST_F(ControllerWindowsTest, ReleasingTheGameRootsModalStateClearsCountKindAndFlag) {
    GameUi& ui = TheGameUi();
    HapScreen* dialog = AddLayout("DIALOG", Rect{0, 0, 100, 30});
    ASSERT_EQ(Open(dialog, 0x06), kResultOk);
    // Acts on the root layer, which the fixture has also made the active root, so the next opening
    // reads the cleared fields.
    ui.ReleaseGameRootModal();
    EXPECT_EQ(ui.rootLayer->windowCount, 0);
    EXPECT_EQ(ui.rootLayer->windowKind, 0);
    EXPECT_EQ(ui.rootLayer->obFlags & ObFlag::OBF_ALWAYS_DRAW, 0u);
    HapScreen* next = AddLayout("NEXT", Rect{0, 0, 100, 30});
    EXPECT_EQ(Open(next, kPopupKind), kResultOk) << "the blocking kind was forgotten";
}

TEST_F(ControllerWindowsTest, TutorialPopupIsCentredInItsOwnBoxOnTheGameRoot) {
    GameUi& ui = TheGameUi();
    InterfaceState& state = TheInterface();
    HapScreen* menu = AddLayout("MENU", Rect{0, 0, 120, 80}, true);
    ASSERT_EQ(Open(menu, kPopupKind), kResultOk);

    // Without the layout the box is still there, empty.
    ui.ShowTutorialPopup();
    ASSERT_NE(state.tutorialBackdrop, nullptr);
    EXPECT_EQ(state.tutorialBackdrop->childCount, 0);
    EXPECT_FALSE(IsOpen(menu)) << "the pop-up menus close";

    HapScreen* tutorial = AddLayout("POP_TUT", Rect{0, 0, 400, 300});
    ui.ShowTutorialPopup();
    // Read again after the second call: the checks ask for a single box, not for the same object
    // as before.
    HapObject* box = state.tutorialBackdrop;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ui.rootLayer->lastChild, box) << "one box, the last on the game root";
    EXPECT_EQ(ui.rootLayer->childCount, 4);
    EXPECT_EQ(box->obFlags, 0x10000u);
    EXPECT_EQ(box->obStyle, 0);
    EXPECT_TRUE(box->obRect == (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(tutorial->root->parent, box);
    EXPECT_EQ(tutorial->mode, 0);
    // Centred in the box: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_TRUE(tutorial->root->obRect == (Rect{312, 234, 712, 534}));
    EXPECT_EQ(ui.rootLayer->windowCount, 0) << "no window was opened";
    EXPECT_EQ(ui.ClosePopupMenus(0), nullptr) << "nor is it closed with the windows";
    EXPECT_EQ(tutorial->root->parent, box);

    // A local object takes the pointer's place, so closing must unlink it from the root before it
    // goes out of scope.
    HapObject pointer(kHapTypeBitmap);
    ui.rootLayer->AddChild(&pointer);
    state.tutorialPointer = &pointer;
    ui.CloseTutorialPopup();
    EXPECT_EQ(state.tutorialBackdrop, nullptr);
    EXPECT_EQ(tutorial->root->parent, nullptr) << "the layout's root stays its screen's";
    EXPECT_EQ(pointer.parent, nullptr);
    EXPECT_EQ(ui.rootLayer->childCount, 3);
    // The fixture's TearDown deletes whatever this field holds, and here that would be an object
    // on the stack.
    state.tutorialPointer = nullptr;
    ui.CloseTutorialPopup();  // nothing left to close
}

}  // namespace
}  // namespace vt::test
