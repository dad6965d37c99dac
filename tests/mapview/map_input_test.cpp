// The map's input: arrow keys, the pan drags and the cursor, the selection rectangle, picking at
// the map's edges, the wheel, the marker override, the options that choose what a click does, the
// map editor's clicks, and the states in which nothing happens.
#include <array>
#include <string>
#include <vector>

#include "gui/box.h"
#include "map_fixture.h"
#include "mapview/map_input.h"
#include "platform/window_codes.h"
#include "platform/window_system.h"

namespace vt::test {
namespace {

// The screens' side of the map input, recorded.
class RecordingMapInput : public MapInputServices {
public:
    // A test sets these fields by hand, and the queries below hand them to the map input as the
    // screens' state.
    bool busy = false;
    bool selection = false;
    bool placement = false;
    std::int32_t actionMode = 0;
    std::int32_t actionModeAfterApply = -1;  // the mode the action leaves (-1: unchanged)
    std::int32_t orderKind = 0;
    bool paintTool = true;
    // Calls in the order they arrive; the tests compare whole lists, so an extra, missing or
    // swapped call fails.
    std::vector<std::string> calls;

    bool InterfaceBusy() override { return busy; }
    bool SelectionActive() override { return selection; }
    std::int32_t MapActionMode() override { return actionMode; }
    bool PlacementRunning() override { return placement; }
    std::int32_t CurrentOrderKind() override { return orderKind; }
    void SelectUnitsAtHex() override { calls.push_back("select units"); }
    void OrderSelectionAtHoveredHex(std::int32_t order, std::uint32_t hex) override {
        calls.push_back("order " + std::to_string(order) + " at " + Hex(hex));
    }
    void PickUnitsAtHoveredHex() override { calls.push_back("pick units"); }
    void ClearTargetList() override { calls.push_back("clear targets"); }
    void ClearSelection() override { calls.push_back("clear selection"); }
    void ShowMapPopupMenu(std::int32_t, std::int32_t) override { calls.push_back("map menu"); }
    void ShowOrderPopupMenu(std::int32_t, std::int32_t) override { calls.push_back("order menu"); }
    void ApplyMapActionAtHex(std::uint32_t hex) override {
        calls.push_back("apply action at " + Hex(hex));
        // The mode changes inside the call, so a later MapActionMode() in the same click already
        // returns the new one: with actionMode 3 and actionModeAfterApply 0 it returns 0.
        if (actionModeAfterApply >= 0) actionMode = actionModeAfterApply;
    }
    void CancelMapActionMode() override { calls.push_back("cancel action"); }
    // Not recorded, like ClosePopupMenus and EndTextEntry below, so no expectation depends on
    // whether or how often the map input calls them.
    void RefreshOpenScreen() override {}
    void OpenDepartment(std::int32_t department, std::int32_t subTab) override {
        calls.push_back("department " + std::to_string(department) + " " + std::to_string(subTab));
    }
    void HideAutoHidePanels() override { calls.push_back("hide panels"); }
    void ClosePopupMenus() override {}
    void EndTextEntry() override {}
    void MapEditorClickAtHex(std::int32_t dragging) override { calls.push_back("editor " + std::to_string(dragging)); }
    bool EditorPaintToolChosen() override { return paintTool; }
    void SetEditorTerrain(std::int32_t terrain) override { calls.push_back("terrain " + std::to_string(terrain)); }

    // The column is in the low 16 bits and the row in the high 16, so 62 | 40 << 16 becomes
    // "62,40".
    static std::string Hex(std::uint32_t packed) {
        return std::to_string(packed & 0xFFFF) + "," + std::to_string(packed >> 16);
    }
    // The calls that change something: selections, orders, menus, departments, the editor.
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c != "hide panels") out.push_back(c);
        return out;
    }
};

// Fixture that feeds window messages straight into the map screen, with a headless window for keys
// and cursor and the recorder above for the screens. A test sets the options and the recorder's
// fields, sends messages, then checks the view, the simulation's hexes and the recorded calls.
class MapInputTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        // A camera straight down: one window pixel is `zoom` world units.
        TheOptions().overlayFlags &= ~Options::OverlayFlag::bautomappitch;
        // No panel option is set at the start, so each test adds just the bits it is about.
        TheOptions().panelFlags = 0;
        Application& app = TheApplication();
        keptWindow_ = app.window;
        app.window = &window_;
        app.windowRect = IntRect{0, 0, 1024, 768};
        app.deviceCursor = 0;
        // The guard is declared after input_, so it is destroyed before the recorder it was given,
        // even without TearDown.
        scoped_ = std::make_unique<ScopedMapInputServices>(input_);
        AddRegion(101, 1);
        AddRegion(102, 2);
        // Slot 1 is region 101, so units placed for slot 1 are the player's own and those of slot
        // 2 are another region's.
        world().simulation.localSlot = 1;
        MakeViewedMap(200, 100, false, 1.0f, Packed(50, 40));
    }
    void TearDown() override {
        // The recorder is taken out and the window pointer put back before the base class tears
        // down, as both point into this fixture.
        scoped_.reset();
        TheApplication().window = keptWindow_;
        TheGameUi().hoveredHudHex = 0;
        MapViewTest::TearDown();
    }

    static std::uint32_t Packed(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }
    // The meaning of wParam depends on the message: the key for a key press, the held buttons for
    // a mouse message, the delta in the high word for the wheel. x and y are window pixels.
    void Send(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
        View().mapScreen.OnInput(0, 0, 0, msg, wParam, x, y, nullptr, 0);
    }
    // The window pixel over a hex's centre.
    std::array<std::int32_t, 2> PixelOf(int col, int row) {
        // Columns are 18 units apart and rows 22, with even columns half a row higher: hex 60,40
        // has its centre at 1092,880 and hex 61,40 at 1110,891. The projection uses the camera as
        // it stands, so a pixel taken before a pan or a zoom no longer fits.
        std::int32_t pixel[2];
        const float cx = float(col) * 18.0f + 12.0f;
        const float cy = float(row) * 22.0f + 11.0f - ((col & 1) ? 0.0f : 11.0f);
        View().ProjectToScreen(pixel, cx, cy, 0.0f);
        return {pixel[0], pixel[1]};
    }
    // Press and release fall on the same pixel, so this is never a drag. The pixel is worked out
    // anew on each call, which keeps it right after the map has moved.
    void Click(std::uint32_t down, std::uint32_t up, std::uint32_t held, int col, int row) {
        const auto p = PixelOf(col, row);
        Send(down, held, p[0], p[1]);
        Send(up, 0, p[0], p[1]);
    }
    // The key stays as set until the next call, so loops over cases must set it both ways.
    void HoldKey(std::uint32_t key, bool held) { window_.keys[key] = held; }

    HeadlessWindowSystem window_;
    RecordingMapInput input_;

private:
    WindowSystem* keptWindow_ = nullptr;
    std::unique_ptr<ScopedMapInputServices> scoped_;
};

TEST_F(MapInputTest, ArrowKeysSetAScrollOfOneOrFiveWithShift) {
    const struct {
        std::uint32_t key;
        bool shift;
        float x, y;
    } cases[] = {{kVkLeft, false, -1, 0}, {kVkRight, false, 1, 0}, {kVkUp, false, 0, -1}, {kVkDown, false, 0, 1},
                 {kVkLeft, true, -5, 0},  {kVkDown, true, 0, 5},   {'A', true, 0, 0}};
    for (const auto& c : cases) {
        // Cleared for each case, so that a scroll left by the one before can't pass for this
        // one's, above all for 'A', which must set none.
        View().keyScrollX = View().keyScrollY = 0.0f;
        HoldKey(kVkShift, c.shift);
        Send(kWmKeyDown, c.key, 10, 10);
        EXPECT_EQ(View().keyScrollX, c.x) << c.key << " shift " << c.shift;
        EXPECT_EQ(View().keyScrollY, c.y) << c.key << " shift " << c.shift;
    }
}

TEST_F(MapInputTest, TheSelectionRectangleStartsOnlyPastFourWorldUnits) {
    MapView::SetZoom(0.5f, true);  // two pixels a world unit
    // The camera must take up the new zoom before PixelOf projects with it.
    View().UpdateCamera();
    TheOptions().panelFlags |= Options::PanelFlag::brevmousebuts;  // a plain click opens no menu
    const auto p = PixelOf(60, 40);
    // The boxes over the map let the drag through while the cursor is held to the view.
    OBBOX fullScreen, title;
    // The UI outlives these local boxes, so both pointers are set back to null once the click has
    // been checked.
    TheGameUi().fullScreenBox = &fullScreen;
    TheGameUi().titleBox = &title;
    // 3.5 units in x and y: a click, never a rectangle.
    Send(kWmLButtonDown, kMkLButton, p[0], p[1]);
    EXPECT_EQ(View().cursorClipped, 1u);
    EXPECT_TRUE(fullScreen.obFlags & ObFlag::OBF_NO_HIT);
    EXPECT_TRUE(title.obFlags & ObFlag::OBF_NO_HIT);
    // 7 pixels at half a unit each make 3.5 units on each axis. The diagonal is about 4.95, so the
    // limit of four holds for each axis by itself and not for the distance.
    Send(kWmMouseMove, kMkLButton, p[0] + 7, p[1] + 7);
    EXPECT_EQ(View().rectSelecting, 0u);
    Send(kWmLButtonUp, 0, p[0] + 7, p[1] + 7);
    EXPECT_TRUE(input_.Actions().empty());
    EXPECT_EQ(View().cursorClipped, 0u);
    EXPECT_FALSE(fullScreen.obFlags & ObFlag::OBF_NO_HIT);
    TheGameUi().fullScreenBox = TheGameUi().titleBox = nullptr;

    // 4.5 units in x alone starts it; the release hands the rectangle to the selection.
    Send(kWmLButtonDown, kMkLButton, p[0], p[1]);
    Send(kWmMouseMove, kMkLButton, p[0] + 9, p[1]);
    EXPECT_EQ(View().rectSelecting, 1u);
    EXPECT_NEAR(View().rectWidth, 4.5f, 0.05f);
    EXPECT_NEAR(View().rectHeight, 0.0f, 0.05f);
    Send(kWmLButtonUp, 0, p[0] + 9, p[1]);
    // The click before left no action, so the list needs no clearing and must hold this one call
    // alone.
    EXPECT_EQ(input_.Actions(), std::vector<std::string>{"select units"});
    EXPECT_EQ(View().rectSelecting, 0u);

    // A placement never draws one.
    View().placementActive = 1;
    // This is the view's own placement flag, not the recorder's answer to PlacementRunning(). The
    // drag below covers 20 units on each axis, far past the limit.
    Send(kWmLButtonDown, kMkLButton, p[0], p[1]);
    Send(kWmMouseMove, kMkLButton, p[0] + 40, p[1] + 40);
    EXPECT_EQ(View().rectSelecting, 0u);
}

TEST_F(MapInputTest, TheMiddleDragHoldsTheCursorAndTheRightDragMovesIt) {
    const float x0 = View().originX, y0 = View().originY;
    Send(kWmMButtonDown, 0, 500, 400);
    EXPECT_EQ(View().dragPanning, 1u);
    EXPECT_EQ(window_.cursor, CursorShape::kNone);
    // At one unit a pixel, a move of 20 right and 10 down takes 20 and 10 off the origin.
    Send(kWmMouseMove, 0, 520, 410);
    // The map follows the hand; the cursor is put back where it was.
    EXPECT_FLOAT_EQ(View().originX, x0 - 20.0f);
    EXPECT_FLOAT_EQ(View().originY, y0 - 10.0f);
    EXPECT_EQ(window_.warpCalls, 1u);
    EXPECT_EQ(window_.cursorPosition[0], 500);
    EXPECT_EQ(window_.cursorPosition[1], 400);
    // The warp's own move at the held position changes nothing.
    Send(kWmMouseMove, 0, 500, 400);
    // The move is measured from the held position, 500,400, so it comes to zero. Measured from
    // 520,410 it would undo the pan.
    EXPECT_FLOAT_EQ(View().originX, x0 - 20.0f);
    Send(kWmMButtonUp, 0, 500, 400);
    EXPECT_EQ(View().dragPanning, 0u);
    EXPECT_EQ(window_.cursor, CursorShape::kArrow);

    Send(kWmRButtonDown, kMkRButton, 500, 400);
    Send(kWmMouseMove, kMkRButton, 530, 400);
    Send(kWmMouseMove, kMkRButton, 540, 400);
    EXPECT_EQ(window_.warpCalls, 1u);
    // The last position follows the cursor, so the two moves add 30 and 10, 40 in all. Measured
    // from the press each time they would add 30 and 40.
    EXPECT_EQ(View().dragLastX, 540);
    EXPECT_FLOAT_EQ(View().originX, x0 - 20.0f - 40.0f);
    EXPECT_EQ(View().dragMoved, 1u);
    Send(kWmRButtonUp, 0, 540, 400);
    EXPECT_EQ(View().dragPanning, 0u);
}

TEST_F(MapInputTest, ARightClickThatEndsAPanDragOpensNoMenu) {
    TheOptions().panelFlags |= Options::PanelFlag::brevmousebuts | Options::PanelFlag::bclickrmenu;
    const auto p = PixelOf(60, 40);
    Send(kWmRButtonDown, kMkRButton, p[0], p[1]);
    Send(kWmMouseMove, kMkRButton, p[0] + 30, p[1]);
    Send(kWmRButtonUp, 0, p[0] + 30, p[1]);
    EXPECT_TRUE(input_.Actions().empty());
    // Without the drag the same click opens it.
    Click(kWmRButtonDown, kWmRButtonUp, kMkRButton, 60, 40);
    // The drag has shifted the map by 30 pixels, but Click projects hex 60,40 again and so still
    // lands on it.
    EXPECT_EQ(input_.Actions(), std::vector<std::string>{"map menu"});
}

TEST_F(MapInputTest, APickWestOfColumnZeroWrapsOrIsNoHex) {
    for (const bool wraps : {true, false}) {
        MakeViewedMap(1850, 760, wraps, 1.0f, Packed(40, 300));
        // At one unit a pixel the pick falls at 1 - 6 = -5 on the wrapping map and at 18 - 20 = -2
        // on the other, both within the column west of 0.
        View().originX = wraps ? 1.0f : 18.0f;
        View().UpdateCamera();
        // A pixel left of the view: world x a few units below 0, column -1.
        Send(kWmMouseMove, 0, wraps ? -6 : -20, 384);
        const HexCoord hovered = world().simulation.viewHex;
        if (wraps) {
            // Column -1 wraps to 1850 - 1 = 1849.
            EXPECT_EQ(hovered.x, 1849);
            EXPECT_GT(hovered.y, 0);
        } else {
            // Off the edge of a map that doesn't wrap the hovered hex becomes 0, unlike a ray that
            // misses the map's plane, which keeps the old one (see the last test).
            EXPECT_EQ(hovered.Packed(), 0u);
        }
    }
}

TEST_F(MapInputTest, WheelNotchesAddTheirRawDeltas) {
    const std::uint32_t up = std::uint32_t(kWheelDelta) << 16;
    // The delta is a signed 16-bit number in the high word: -120 is stored as 65416 and must be
    // read back with its sign.
    const std::uint32_t down = std::uint32_t(std::uint16_t(-kWheelDelta)) << 16;
    Send(kWmMouseWheel, up, 500, 400);
    Send(kWmMouseWheel, up, 500, 400);
    // The impulse sums deltas, not notches: 120 + 120 = 240.
    EXPECT_FLOAT_EQ(View().zoomImpulse, 240.0f);
    Send(kWmMouseWheel, down, 500, 400);
    EXPECT_FLOAT_EQ(View().zoomImpulse, 120.0f);
    TheOptions().panelFlags |= Options::PanelFlag::brevwheelzoom;
    Send(kWmMouseWheel, up, 500, 400);
    // With the option set a notch up counts as -120, which takes the remaining 120 to zero.
    EXPECT_FLOAT_EQ(View().zoomImpulse, 0.0f);
}

TEST_F(MapInputTest, AMarkerUnderTheMouseStandsForItsHexButNotForTheExtraButton) {
    TheGameUi().hoveredHudHex = Packed(7, 9);
    Click(kWmLButtonDown, kWmLButtonUp, kMkLButton, 60, 40);
    EXPECT_EQ(world().simulation.selectedHex.Packed(), Packed(7, 9));
    const auto p = PixelOf(60, 40);
    // The high word names the extra button, here the first. The marker is still set, yet the hex
    // under the pixel is selected.
    Send(kWmXButtonDown, 1u << 16, p[0], p[1]);
    EXPECT_EQ(world().simulation.selectedHex.Packed(), Packed(60, 40));
}

TEST_F(MapInputTest, OptionsAndCtrlChooseWhatAClickDoes) {
    AddMoverClass(21001, 0, 0);
    PlaceUnit(1, 21001, 60, 40, 1);  // one of the player's own
    PlaceUnit(2, 21001, 62, 40, 2);  // another region's
    using PF = Options::PanelFlag;
    const std::uint32_t showUnits = Options::OverlayFlag::ovshowunits;
    const struct {
        const char* name;
        std::uint32_t panel;
        std::uint32_t overlay;  // bits added to the defaults
        // With a selection, bunitorderdef swaps the buttons' parts: without it left clears and
        // right orders, with it left orders and right opens the order menu.
        bool selection;
        // On a right click CTRL flips bclickrmaptab and doesn't merely switch it on: department 0
        // opens with the option alone or CTRL alone, but not with both.
        bool ctrl;
        std::uint32_t down, up, held;
        int col;
        // The complete list of actions for the click; an empty one means that nothing may happen.
        std::vector<std::string> expected;
    } cases[] = {
        {"own units, shown", 0, showUnits, false, false, kWmLButtonDown, kWmLButtonUp, kMkLButton, 60, {"select units"}},
        {"own units, not shown", 0, 0, false, false, kWmLButtonDown, kWmLButtonUp, kMkLButton, 60, {"map menu"}},
        {"another region's units", 0, showUnits, false, false, kWmLButtonDown, kWmLButtonUp, kMkLButton, 62,
         {"map menu"}},
        {"menu on the right button", PF::brevmousebuts, showUnits, false, false, kWmLButtonDown, kWmLButtonUp,
         kMkLButton, 62, {}},
        {"left orders", PF::bunitorderdef, 0, true, false, kWmLButtonDown, kWmLButtonUp, kMkLButton, 62,
         {"order 5 at 62,40"}},
        {"left clears", 0, 0, true, false, kWmLButtonDown, kWmLButtonUp, kMkLButton, 62, {"clear selection"}},
        {"left with CTRL keeps", 0, 0, true, true, kWmLButtonDown, kWmLButtonUp, kMkLButton, 62, {}},
        {"right orders", 0, 0, true, false, kWmRButtonDown, kWmRButtonUp, 0, 62, {"order 5 at 62,40"}},
        {"right opens the orders", PF::bunitorderdef, 0, true, false, kWmRButtonDown, kWmRButtonUp, 0, 62,
         {"order menu"}},
        {"right opens department 0", PF::bclickrmaptab, 0, false, false, kWmRButtonDown, kWmRButtonUp, 0, 62,
         {"department 0 0"}},
        {"CTRL inverts the tab", PF::bclickrmaptab, 0, false, true, kWmRButtonDown, kWmRButtonUp, 0, 62, {}},
        {"CTRL inverts the tab back", 0, 0, false, true, kWmRButtonDown, kWmRButtonUp, 0, 62, {"department 0 0"}},
        {"right menu", PF::brevmousebuts | PF::bclickrmenu, 0, false, false, kWmRButtonDown, kWmRButtonUp, 0, 62,
         {"map menu"}},
        {"CTRL inverts the right menu", PF::brevmousebuts | PF::bclickrmenu | PF::bclickrmaptab, 0, false, true,
         kWmRButtonDown, kWmRButtonUp, 0, 62, {}},
    };
    // The show-units bit is taken out of the defaults, so it is on only in the cases that ask for
    // it.
    const std::uint32_t overlayDefaults = TheOptions().overlayFlags & ~showUnits;
    for (const auto& c : cases) {
        TheOptions().panelFlags = c.panel;
        TheOptions().overlayFlags = overlayDefaults | c.overlay;
        input_.selection = c.selection;
        // A kind other than the default 0, so that "order 5" shows the kind was asked for and
        // passed on.
        input_.orderKind = 5;
        input_.calls.clear();
        HoldKey(kVkControl, c.ctrl);
        Click(c.down, c.up, c.held, c.col, 40);
        EXPECT_EQ(input_.Actions(), c.expected) << c.name;
    }
}

TEST_F(MapInputTest, ActionModesPlacementsAndBusyHoldTheReleaseBack) {
    TheOptions().panelFlags = 0;  // a plain release would open the map menu
    input_.actionMode = 3;
    // The action ends its own mode, so a check of the mode after it finds 0, as for a plain click.
    // The map menu must still stay closed.
    input_.actionModeAfterApply = 0;
    Click(kWmLButtonDown, kWmLButtonUp, kMkLButton, 60, 40);
    EXPECT_EQ(input_.Actions(), std::vector<std::string>{"apply action at 60,40"});
    // Mode 2 stays armed and keeps the cursor to the map.
    input_.calls.clear();
    input_.actionMode = 2;
    input_.actionModeAfterApply = -1;
    const auto p = PixelOf(60, 40);
    Send(kWmLButtonDown, kMkLButton, p[0], p[1]);
    EXPECT_EQ(View().cursorClipped, 1u);
    Send(kWmLButtonUp, 0, p[0], p[1]);
    EXPECT_EQ(input_.Actions(), std::vector<std::string>{"apply action at 60,40"});
    // A right release cancels a mode.
    input_.calls.clear();
    // The mode is still 2 here. The recorder's cancel only notes the call and leaves the mode
    // alone, so the loop below sets it to 0 itself.
    Click(kWmRButtonDown, kWmRButtonUp, 0, 60, 40);
    EXPECT_EQ(input_.Actions(), std::vector<std::string>{"cancel action"});

    for (const bool busy : {true, false}) {
        input_.calls.clear();
        input_.actionMode = 0;
        input_.busy = busy;
        // Just one of the two is set in each round, so each has to hold the click back on its own.
        input_.placement = !busy;
        Click(kWmLButtonDown, kWmLButtonUp, kMkLButton, 60, 40);
        EXPECT_EQ(input_.Actions(), std::vector<std::string>{}) << busy;
        EXPECT_EQ(View().cursorClipped, 0u);
    }
}

TEST_F(MapInputTest, ADoubleClickClearsTheSelectionAndPicksTheHexUnits) {
    input_.selection = true;
    const auto p = PixelOf(60, 40);
    // Without CTRL a left press on a selection clears it, which would add "clear selection" to the
    // list.
    HoldKey(kVkControl, true);  // the press itself leaves the selection alone
    Send(kWmLButtonDoubleClick, kMkLButton, p[0], p[1]);
    // The order carries kind 0 and hex 0,0 rather than the hex clicked, and the units are picked
    // only after the targets are cleared.
    EXPECT_EQ(input_.Actions(), (std::vector<std::string>{"order 0 at 0,0", "clear targets", "pick units"}));
}

TEST_F(MapInputTest, TheEditorPaintsByDraggingAndPicksUpTerrain) {
    SetGameUiMode(kGameUiMapEditor);
    HexAtXY(61, 40).SetTerrainIndex(7);
    const auto a = PixelOf(60, 40);
    const auto b = PixelOf(61, 40);
    Send(kWmLButtonDown, kMkLButton, a[0], a[1]);
    Send(kWmMouseMove, kMkLButton, a[0] + 1, a[1]);  // the same hex
    Send(kWmMouseMove, kMkLButton, b[0], b[1]);
    Send(kWmLButtonUp, 0, b[0], b[1]);
    // The press gives "editor 0" and the move into hex 61,40 "editor 1". The one-pixel move within
    // hex 60,40 and the release add nothing.
    EXPECT_EQ(input_.Actions(), (std::vector<std::string>{"editor 0", "editor 1"}));
    EXPECT_EQ(world().simulation.selectedHex.Packed(), Packed(61, 40));
    EXPECT_EQ(View().minimapRedraw, 1u);
    // CTRL holds the tool back; the right button picks the terrain up only for the paint tool.
    input_.calls.clear();
    HoldKey(kVkControl, true);
    Send(kWmLButtonDown, kMkLButton, a[0], a[1]);
    Send(kWmLButtonUp, 0, a[0], a[1]);
    // CTRL is still down here, so it holds back the left button's tool but not the right button's
    // pick-up.
    Click(kWmRButtonDown, kWmRButtonUp, 0, 61, 40);
    input_.paintTool = false;
    Click(kWmRButtonDown, kWmRButtonUp, 0, 61, 40);
    // One entry for three clicks: the left click with CTRL and the right click without the paint
    // tool leave none.
    EXPECT_EQ(input_.Actions(), std::vector<std::string>{"terrain 7"});
}

TEST_F(MapInputTest, MenusAndAMissedPlaneChangeNothing) {
    Simulation& sim = world().simulation;
    // Two different hexes, neither of them under the cursor below, so that a change or a mix-up of
    // selected and hovered hex shows.
    sim.SelectHex(55, 40);
    sim.HoverHex(56, 40);
    const float x0 = View().originX;
    SetGameUiMode(kGameUiMenus);
    const auto p = PixelOf(60, 40);
    const std::uint32_t wheel = std::uint32_t(kWheelDelta) << 16;
    // One message or more for each kind of input the other tests use, with the left and right
    // drags in full: press, move, release.
    const std::uint32_t messages[][2] = {{kWmKeyDown, kVkLeft},        {kWmMouseMove, 0},       {kWmLButtonDown, kMkLButton},
                                         {kWmMouseMove, kMkLButton},   {kWmLButtonUp, 0},       {kWmRButtonDown, kMkRButton},
                                         {kWmMouseMove, kMkRButton},   {kWmRButtonUp, 0},       {kWmMButtonDown, 0},
                                         {kWmMouseWheel, wheel},       {kWmXButtonDown, 1u << 16}};
    for (const auto& m : messages) Send(m[0], m[1], p[0] + 40, p[1] + 40);
    EXPECT_EQ(sim.selectedHex.Packed(), Packed(55, 40));
    EXPECT_EQ(sim.viewHex.Packed(), Packed(56, 40));
    EXPECT_EQ(View().originX, x0);
    EXPECT_EQ(View().keyScrollX, 0.0f);
    EXPECT_EQ(View().zoomImpulse, 0.0f);
    // The middle press is the last message that could start a pan and no release follows it, so a
    // pan begun by it would still show here.
    EXPECT_EQ(View().dragPanning, 0u);
    EXPECT_EQ(View().cursorClipped, 0u);
    // A clip that was set and released again would leave cursorClipped at 0 too, so the calls are
    // counted as well.
    EXPECT_EQ(window_.clipCalls, 0u);
    // The raw list is checked, not Actions(), so even a "hide panels" would fail.
    EXPECT_TRUE(input_.calls.empty());

    // A ray that meets the map nowhere keeps the hovered hex; a press then takes that hex.
    SetGameUiMode(kGameUiRunning);
    // With a projection of zeros no pixel leads to a point on the map. The pixel p was worked out
    // before this and stays usable.
    for (auto& row : View().projectionMatrix.m)
        for (float& v : row) v = 0.0f;
    Send(kWmMouseMove, 0, p[0], p[1]);
    EXPECT_EQ(sim.viewHex.Packed(), Packed(56, 40));
    Send(kWmLButtonDown, kMkLButton, p[0], p[1]);
    // The press selects the hovered hex, 56,40, and so replaces the earlier selection of 55,40.
    EXPECT_EQ(sim.selectedHex.Packed(), Packed(56, 40));
}

}  // namespace
}  // namespace vt::test
