// The map view's camera: world size and zoom limits, the point-to-hex rule, clamping and wrap,
// automatic pitch, the wheel's zoom animation, the visible hex range, projection and picking,
// centring, and the options the camera divides by.
#include <array>
#include <cmath>

#include "gui/box.h"
#include "map_fixture.h"
#include "platform/log.h"
#include "platform/window_codes.h"
#include "platform/window_system.h"

namespace vt::test {
namespace {

using MapCameraTest = MapViewTest;

TEST_F(MapCameraTest, AFullSizeMapGivesItsWorldAndZoomLimit) {
    MakeMap(1850, 760);
    View().SetViewRect(0, 0, 1000, 800);
    MapView::SetMapSize();
    EXPECT_FLOAT_EQ(View().worldWidth, 33300.0f);
    EXPECT_FLOAT_EQ(View().worldHeight, 16720.0f);
    EXPECT_NEAR(View().zoomMax, 20.845f, 1e-4f);
    EXPECT_FLOAT_EQ(View().zoomMin, 0.06f);
    EXPECT_FLOAT_EQ(MapView::Zoom(), 1.0f);
    // Below the lower limit gives the limit; a world narrower than the view makes the upper limit
    // (below the lower one) the zoom.
    MapView::SetZoom(0.01f, true);
    EXPECT_FLOAT_EQ(MapView::Zoom(), 0.06f);
    MakeMap(4, 4);
    MapView::SetMapSize();
    EXPECT_LT(View().zoomMax, View().zoomMin);
    EXPECT_FLOAT_EQ(MapView::Zoom(), View().zoomMax);
}

TEST_F(MapCameraTest, PointsFallInTheHexesOfTheRule) {
    const struct {
        float x, y;
        int col, row;
    } cases[] = {{12, 0, 0, 0}, {4, 5, 0, 0}, {30, 11, 1, 0}, {2, 5, -1, 0}, {2, 16, -1, 0},
                 {12 + 18, 11 + 22, 1, 1}, {12 + 36, 22, 2, 1}};
    for (const auto& c : cases) {
        const HexPoint hex = HexAtWorldPoint(c.x, c.y);
        EXPECT_EQ(hex.col, c.col) << c.x << ", " << c.y;
        EXPECT_EQ(hex.row, c.row) << c.x << ", " << c.y;
    }
}

TEST_F(MapCameraTest, ScrollingWestStopsOrWrapsByTheMap) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    View().originX = -200.0f;
    View().UpdateCamera();
    EXPECT_FLOAT_EQ(View().originX, 18.0f);

    MakeViewedMap(200, 100, true, 1.0f, 0x00320064);
    View().originX = -5.0f;
    View().UpdateCamera();
    EXPECT_FLOAT_EQ(View().originX, 3600.0f - 5.0f);
    View().originX = 3600.0f + 7.0f;
    View().UpdateCamera();
    EXPECT_FLOAT_EQ(View().originX, 7.0f);
}

TEST_F(MapCameraTest, TheTiltFollowsTheZoomWithAutomaticPitch) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    MapView::SetZoom(0.06f, true);
    EXPECT_NEAR(View().tilt, 49.5f, 1e-4f);
    MapView::SetZoom(0.6f, true);
    EXPECT_FLOAT_EQ(View().tilt, 0.0f);
    MapView::SetZoom(2.0f, true);
    EXPECT_FLOAT_EQ(View().tilt, 0.0f);
    // Without the option the tilt stays where the screens put it.
    TheOptions().overlayFlags &= ~Options::OverlayFlag::bautomappitch;
    View().tilt = 20.0f;
    MapView::SetZoom(0.06f, true);
    EXPECT_FLOAT_EQ(View().tilt, 20.0f);
}

TEST_F(MapCameraTest, AWheelImpulseIsSpentOverTheFrames) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    GameUi& ui = TheGameUi();
    std::uint32_t now = 1000;
    ui.frameTick = now;
    View().StepZoom();  // the first frame only starts the clock
    View().zoomImpulse = 120.0f;
    const auto frame = [&] {
        now += 16;
        ui.frameTick = now;
        const float before = View().zoomImpulse;
        View().StepZoom();
        return before - View().zoomImpulse;
    };
    EXPECT_NEAR(frame(), 19.2f, 1e-4f);
    EXPECT_NEAR(MapView::Zoom(), 1.0f - 19.2f / 360.0f, 1e-5f);
    EXPECT_NEAR(frame(), 16.128f, 1e-4f);
    while (View().zoomImpulse >= 48.0f) frame();
    EXPECT_NEAR(frame(), 7.68f, 1e-4f);
    while (View().zoomImpulse >= 7.68f) frame();
    const float rest = View().zoomImpulse;
    if (rest > 0.48f) {
        EXPECT_NEAR(frame(), 0.48f, 1e-5f);
    }
    // A positive impulse zooms in.
    EXPECT_LT(MapView::Zoom(), 0.9f);
}

TEST_F(MapCameraTest, TheVisibleRangeIsTheHexesUnderTheCornersWidened) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    MapView& v = View();
    const HexPoint first = HexAtWorldPoint(std::max(0.0f, v.visibleMinX - 6.0f), std::max(0.0f, v.visibleMinY - 11.0f));
    const HexPoint last = HexAtWorldPoint(v.visibleMaxX, v.visibleMaxY);
    EXPECT_EQ(MapView::VisibleCol0(), first.col - 1);
    EXPECT_EQ(MapView::VisibleRow0(), first.row - 1);
    EXPECT_EQ(MapView::VisibleCol1(), last.col + 1);
    EXPECT_EQ(MapView::VisibleRow1(), last.row + 1);
    // At the map's corner nothing goes below 0 or past the map; a wrapping map's end runs on.
    MapView::CenterOnHex(0x00000001);
    EXPECT_EQ(MapView::VisibleCol0(), 0);
    EXPECT_EQ(MapView::VisibleRow0(), 0);
    MapView::SetZoom(6.0f, true);
    MapView::CenterOnHex(0x006300C7);
    EXPECT_EQ(MapView::VisibleCol1(), 200);
    EXPECT_EQ(MapView::VisibleRow1(), 100);
    MakeViewedMap(200, 100, true, 1.0f, 0x003200C6);
    EXPECT_GT(MapView::VisibleCol1(), 200);
}

TEST_F(MapCameraTest, AProjectedHexCentreIsPickedBackAtBothTilts) {
    for (const float zoom : {1.0f, 0.06f}) {
        MakeViewedMap(200, 100, false, zoom, 0x00320064);
        EXPECT_NEAR(View().tilt, zoom < 0.6f ? 49.5f : 0.0f, 1e-4f);
        for (const std::uint32_t hex : {0x00320064u, 0x00320065u, 0x00330066u}) {
            const int col = hex & 0xFFFF, row = hex >> 16;
            const float cx = float(col) * 18.0f + 12.0f;
            const float cy = float(row) * 22.0f + 11.0f - ((col & 1) ? 0.0f : 11.0f);
            std::int32_t pixel[2];
            View().ProjectToScreen(pixel, cx, cy, 0.0f);
            float wx = 0.0f, wy = 0.0f;
            ASSERT_TRUE(View().UnprojectToWorld(float(pixel[0]), float(pixel[1]), wx, wy));
            const HexPoint back = HexAtWorldPoint(wx, wy);
            EXPECT_EQ(back.col, col) << zoom;
            EXPECT_EQ(back.row, row) << zoom;
        }
    }
}

TEST_F(MapCameraTest, CentringPutsTheHexInTheMiddleOfTheView) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    std::int32_t pixel[2];
    View().ProjectToScreen(pixel, 100 * 18.0f + 12.0f, 50 * 22.0f, 0.0f);
    EXPECT_NEAR(pixel[0], 512, 1);
    EXPECT_NEAR(pixel[1], 384, 1);
    // In a view rectangle away from the window's corner the centre is the rectangle's.
    View().SetViewRect(200, 100, 1000, 700);
    MapView::CenterOnHex(0x00320064);
    View().ProjectToScreen(pixel, 100 * 18.0f + 12.0f, 50 * 22.0f, 0.0f);
    EXPECT_NEAR(pixel[0], 600, 1);
    EXPECT_NEAR(pixel[1], 400, 1);
}

TEST_F(MapCameraTest, AnEmptyViewLeavesTheProjectionAsItWas) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    const Matrix4 before = View().projectionMatrix;
    View().SetViewRect(0, 0, 0, 768);
    View().SetViewRect(10, 10, 500, 10);
    EXPECT_EQ(View().projectionMatrix, before);
    EXPECT_EQ(View().viewRect[2], 1024);
}

TEST_F(MapCameraTest, OptionsTheCameraDividesByAreSettled) {
    Options& o = TheOptions();
    CaptureLog();
    o.mappitchmax = 120.0f;
    o.zoommultfactor = 0.0f;
    o.zoomwheelfactor = -3.0f;
    o.zoomvalues[1] = std::nanf("");
    o.zoomvalues[12] = 0.0f;
    o.SettleRanges();
    EXPECT_FLOAT_EQ(o.mappitchmax, 89.0f);
    EXPECT_FLOAT_EQ(o.zoommultfactor, 0.48f);
    EXPECT_FLOAT_EQ(o.zoomwheelfactor, 360.0f);
    EXPECT_FLOAT_EQ(o.zoomvalues[1], 40.0f);
    EXPECT_FLOAT_EQ(o.zoomvalues[12], 0.6f);
    o.mappitchmax = -5.0f;
    o.SettleRanges();
    EXPECT_FLOAT_EQ(o.mappitchmax, 0.0f);
    const std::string log = LogText();
    EXPECT_NE(log.find("zoommultfactor"), std::string::npos);
    EXPECT_NE(log.find("map pitch"), std::string::npos);
    // A tilt the screens set past the horizon is held at use.
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    View().tilt = 95.0f;
    View().UpdateCamera();
    EXPECT_FLOAT_EQ(View().tilt, 89.0f);
    EXPECT_GE(MapView::VisibleRow1(), MapView::VisibleRow0());
}

// CTRL, read by every frame, turns the point zoom the other way: with "bmouseptzoom:" off the
// world point under the mouse stays put while it is held, the view's anchor otherwise.
TEST_F(MapCameraTest, CtrlInvertsThePointZoomOfTheFrame) {
    MakeViewedMap(400, 240, false, 1.0f, 0x00640064);
    TheOptions().overlayFlags &= ~Options::OverlayFlag::bmouseptzoom;
    HeadlessWindowSystem window;
    Application& app = TheApplication();
    WindowSystem* const keptWindow = app.window;
    HapObject* const keptHover = app.hoverObject;
    app.window = &window;
    OBBOX map;
    map.owner = &View().mapScreen;
    app.hoverObject = &map;
    GameUi& ui = TheGameUi();
    ui.mouseX = 100;
    ui.mouseY = 150;
    std::uint32_t now = 1000;
    // The world x under window pixel x, and whether one wheel step kept it.
    const auto keeps = [&](float pixelX) {
        ui.frameTick = now += 16;
        View().RenderFrame();
        const float before = View().originX + pixelX * MapView::Zoom();
        View().zoomImpulse = 120.0f;
        ui.frameTick = now += 16;
        View().RenderFrame();
        return std::fabs(View().originX + pixelX * MapView::Zoom() - before) < 0.01f;
    };
    window.keys[kVkControl] = true;
    EXPECT_TRUE(keeps(100.0f)) << "the mouse's point with CTRL held";
    window.keys[kVkControl] = false;
    EXPECT_TRUE(keeps(512.0f)) << "the view's anchor without it";
    EXPECT_FALSE(View().ctrlHeld);
    app.hoverObject = keptHover;
    app.window = keptWindow;
}

std::array<std::int32_t, 4> Corners(const Rect& r) { return {r.x0, r.y0, r.x1, r.y1}; }

TEST_F(MapCameraTest, TitleLayersStretchTheFullScreenBoxAndCentreTheTitle) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    GameUi& ui = TheGameUi();
    OBBOX full, title, area;
    auto* bar = new OBBOX;
    bar->obRect = Rect{5, 5, 305, 45};
    title.AddChild(bar);
    area.obRect = Rect{0, 40, 800, 600};
    ui.fullScreenBox = &full;
    ui.titleBox = &title;
    ui.mapAreaBox = &area;
    MapView::LayoutTitleLayers();
    EXPECT_EQ(Corners(full.obRect), (std::array<std::int32_t, 4>{0, 0, 1024, 768}));
    EXPECT_EQ(Corners(title.obRect), (std::array<std::int32_t, 4>{362, 0, 662, 40}));
    // Then the view follows the map area box.
    EXPECT_EQ(View().viewRect[1], 40);
    EXPECT_EQ(View().viewRect[2], 800);
    // A title box without a title bar keeps its rectangle.
    OBBOX empty;
    ui.titleBox = &empty;
    MapView::LayoutTitleLayers();
    EXPECT_EQ(Corners(empty.obRect), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    ui.fullScreenBox = ui.titleBox = ui.mapAreaBox = nullptr;
}

}  // namespace
}  // namespace vt::test
