// The minimap: letterboxing in its panel, the view rectangle that follows the camera, the click
// that centres and drags on, the drag with the hand against the map's pan, the keys and wheel it
// passes to the map, a panel or map of no size, and the terrain picture of a map without imagery.
#include <algorithm>
#include <memory>
#include <vector>

#include "gui/box.h"
#include "map_fixture.h"
#include "platform/window_codes.h"
#include "platform/window_system.h"
#include "world/terrain.h"

namespace vt::test {
namespace {

class MinimapTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        TheOptions().overlayFlags &= ~Options::OverlayFlag::bautomappitch;
        Application& app = TheApplication();
        keptWindow_ = app.window;
        app.window = &window_;
        app.windowRect = IntRect{0, 0, 1024, 768};
        root_ = std::make_unique<OBNULL>();
        root_->obRect = Rect{0, 0, 1024, 768};
        panel_ = root_->AddChild(new OBBOX);
        panel_->obRect = Rect{10, 600, 210, 700};  // 200 x 100
    }
    void TearDown() override {
        root_.reset();  // the minimap goes with its panel
        TheApplication().window = keptWindow_;
        TheGameUi().mapAreaBox = nullptr;
        MapViewTest::TearDown();
    }
    HapObject& Picture() { return *View().minimapObject; }
    const Rect& ViewRect() { return View().minimapViewRect->obRect; }
    void ToMinimap(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
        View().minimapScreen.OnInput(0, 0, 0, msg, wParam, x, y, nullptr, 0);
    }
    void ToViewRect(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
        View().minimapDragScreen.OnInput(0, 0, 0, msg, wParam, x, y, nullptr, 0);
    }

    HeadlessWindowSystem window_;
    std::unique_ptr<HapObject> root_;
    HapObject* panel_ = nullptr;

private:
    WindowSystem* keptWindow_ = nullptr;
};

TEST_F(MinimapTest, ItIsLetterboxedToTheMapsShape) {
    MakeViewedMap(1850, 760, false, 1.0f, 0x01000200);
    MapView::AttachMinimap(panel_);
    ASSERT_NE(View().minimapObject, nullptr);
    EXPECT_EQ(Picture().parent, panel_);
    EXPECT_TRUE(panel_->obFlags & ObFlag::OBF_OWNER_DRAW);
    // 200 x 100 against 33,300 x 16,720: 199 pixels wide from 0, full height.
    EXPECT_EQ(Picture().obRect.x0, 0);
    EXPECT_EQ(Picture().obRect.x1, 199);
    EXPECT_EQ(Picture().obRect.y0, 0);
    EXPECT_EQ(Picture().obRect.y1, 100);
    EXPECT_EQ(View().minimapRect[0], 10);
    EXPECT_EQ(View().minimapRect[1], 600);
    EXPECT_EQ(View().minimapRect[2], 209);
    EXPECT_FLOAT_EQ(View().minimapColWidth, 199.0f / 1850.0f);
    EXPECT_FLOAT_EQ(View().minimapRowHeight, 100.0f / 760.0f);
    EXPECT_EQ(View().minimapCellWidth, 1);
    EXPECT_EQ(View().minimapCellHeight, 1);

    // A tall panel centres it vertically.
    panel_->obRect = Rect{10, 400, 110, 600};
    MapView::AttachMinimap(panel_);
    EXPECT_EQ(Picture().obRect.x0, 0);
    EXPECT_EQ(Picture().obRect.x1, 100);
    EXPECT_GT(Picture().obRect.y0, 0);
    EXPECT_EQ(Picture().obRect.y0 + Picture().obRect.y1, 200);
}

TEST_F(MinimapTest, TheViewRectangleFollowsTheCameraInsideTheEdges) {
    MakeViewedMap(1850, 760, true, 1.0f, 0x01000200);
    MapView::AttachMinimap(panel_);
    const float w = View().worldWidth, h = View().worldHeight;
    const struct {
        const char* name;
        float minX, maxX, minY, maxY;
        Rect expected;
    } cases[] = {
        // The whole width: the full minimap width, held off the right edge.
        {"whole width", 0.0f, w * 1.5f, 0.0f, h * 0.5f, Rect{0, 1, 198, 51}},
        // A tiny view is still 2 x 2.
        {"tiny", 18000.0f, 18001.0f, 8000.0f, 8001.0f, Rect{107, 47, 109, 49}},
        // At the south-east corner it never touches the right or bottom edge.
        {"corner", w - 100.0f, w, h - 100.0f, h, Rect{196, 97, 198, 99}},
        // Shifted past the seam of a wrapping map: held at the right edge.
        {"past the seam", w + 300.0f, w + 3000.0f, 100.0f, 3000.0f, Rect{182, 1, 198, 18}},
    };
    for (const auto& c : cases) {
        View().visibleMinX = c.minX;
        View().visibleMaxX = c.maxX;
        View().visibleMinY = c.minY;
        View().visibleMaxY = c.maxY;
        View().LayoutMinimap();
        const Rect& r = ViewRect();
        EXPECT_EQ(r.x0, c.expected.x0) << c.name;
        EXPECT_EQ(r.y0, c.expected.y0) << c.name;
        EXPECT_EQ(r.x1, c.expected.x1) << c.name;
        EXPECT_EQ(r.y1, c.expected.y1) << c.name;
        EXPECT_GE(r.Width(), 2) << c.name;
        EXPECT_LT(r.x1, 199) << c.name;
        EXPECT_LT(r.y1, 100) << c.name;
    }
}

TEST_F(MinimapTest, AClickCentresAndTheHeldButtonDragsWithTheHand) {
    MakeViewedMap(1850, 760, false, 1.0f, 0x01000200);
    MapView::AttachMinimap(panel_);
    const float colWidth = View().minimapColWidth;
    // The middle of the minimap: world point (x, y) becomes the camera's centre.
    const std::int32_t mx = 10 + 100, my = 600 + 50;
    ToMinimap(kWmLButtonDown, kMkLButton, mx, my);
    EXPECT_NEAR(View().originX + 512.0f, 100.0f * 18.0f / colWidth, 0.5f);
    EXPECT_NEAR(View().originY + 384.0f, 50.0f * 22.0f / View().minimapRowHeight, 0.5f);
    // The rectangle's drag took over without a release: the cursor held to the minimap.
    EXPECT_EQ(View().dragPanning, 1u);
    EXPECT_TRUE(window_.clipped);
    EXPECT_EQ(window_.clipRect, (IntRect{10, 600, 209, 700}));
    const Rect before = ViewRect();
    const float x0 = View().originX;
    ToViewRect(kWmMouseMove, kMkLButton, mx + 10, my);
    EXPECT_NEAR(View().originX, x0 + 10.0f * 18.0f / colWidth, 0.01f);
    EXPECT_EQ(View().dragMoved, 1u);
    EXPECT_EQ(ViewRect().x0, before.x0 + 10);
    ToViewRect(kWmLButtonUp, 0, mx + 10, my);
    EXPECT_EQ(View().dragPanning, 0u);
    EXPECT_EQ(window_.clipRect, (IntRect{0, 0, 1024, 768}));

    // The map's pan drag moves the camera against the hand.
    const float x1 = View().originX;
    View().mapScreen.OnInput(0, 0, 0, kWmRButtonDown, kMkRButton, 500, 400, nullptr, 0);
    View().mapScreen.OnInput(0, 0, 0, kWmMouseMove, kMkRButton, 510, 400, nullptr, 0);
    EXPECT_FLOAT_EQ(View().originX, x1 - 10.0f);
    View().mapScreen.OnInput(0, 0, 0, kWmRButtonUp, 0, 510, 400, nullptr, 0);
}

TEST_F(MinimapTest, KeysAndTheWheelGoToTheMap) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    MapView::AttachMinimap(panel_);
    OBBOX area;
    area.owner = &View().mapScreen;
    TheGameUi().mapAreaBox = &area;
    ToMinimap(kWmMouseWheel, std::uint32_t(kWheelDelta) << 16, 50, 650);
    ToViewRect(kWmKeyDown, kVkRight, 50, 650);
    EXPECT_FLOAT_EQ(View().zoomImpulse, 120.0f);
    EXPECT_EQ(View().keyScrollX, 1.0f);
}

TEST_F(MinimapTest, APanelOrAMapOfNoSizeLeavesItUnplacedAndDeaf) {
    for (const bool emptyPanel : {true, false}) {
        MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
        if (emptyPanel) {
            panel_->obRect = Rect{10, 600, 210, 600};
        } else {
            panel_->obRect = Rect{10, 600, 210, 700};
            View().worldWidth = View().worldHeight = 0.0f;
        }
        MapView::AttachMinimap(panel_);
        EXPECT_EQ(View().minimapColWidth, 0.0f);
        EXPECT_EQ(View().minimapRowHeight, 0.0f);
        const float x0 = View().originX;
        ToMinimap(kWmLButtonDown, kMkLButton, 20, 600);
        ToViewRect(kWmLButtonDown, kMkLButton, 20, 600);
        ToViewRect(kWmMouseMove, kMkLButton, 40, 600);
        EXPECT_EQ(View().originX, x0) << emptyPanel;
        EXPECT_EQ(View().dragPanning, 0u) << emptyPanel;
    }
}

TEST_F(MinimapTest, APreparedMapDetachesItUntilAPanelTakesItAgain) {
    MakeViewedMap(200, 100, false, 1.0f, 0x00320064);
    MapView::AttachMinimap(panel_);
    ASSERT_EQ(Picture().parent, panel_);
    world().PrepareMap();
    ASSERT_NE(View().minimapObject, nullptr);
    EXPECT_EQ(Picture().parent, nullptr);
    EXPECT_EQ(View().minimapColWidth, 0.0f);
    MapView::AttachMinimap(panel_);
    EXPECT_EQ(Picture().parent, panel_);
    EXPECT_GT(View().minimapColWidth, 0.0f);

    // A panel deleted with the minimap in it takes it along; the next attachment makes a new one.
    panel_->Unlink();
    delete panel_;
    EXPECT_EQ(View().minimapObject, nullptr);
    panel_ = root_->AddChild(new OBBOX);
    panel_->obRect = Rect{0, 0, 100, 50};
    MapView::AttachMinimap(panel_);
    ASSERT_NE(View().minimapObject, nullptr);
    EXPECT_EQ(Picture().parent, panel_);
}

// A map without a picture shows its hexes in their terrain's colours: the mean of the opaque
// pixels of the terrain's cell of the sheet; without the sheet, open water blue and land green.
TEST_F(MinimapTest, AMapWithoutAPictureShowsItsTerrainColours) {
    MakeMap(4, 2);
    world().simulation.terrainCount = 2;
    TerrainType& land = world().terrainTypes[0];
    TerrainType& sea = world().terrainTypes[1];
    const std::int32_t landCell[4] = {0, 0, 2, 1}, seaCell[4] = {2, 0, 4, 1};
    std::copy_n(landCell, 4, land.atlasRect);
    std::copy_n(seaCell, 4, sea.atlasRect);
    sea.terrainFlags |= TerrainType::TerrainFlag::water;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) HexAtXY(x, y).SetTerrainIndex(x < 2 ? 0 : 1);
    // Land: red 100 and 200 (the transparent pixel between them left out); sea: blue 90.
    RgbaImage sheet;
    sheet.width = 4;
    sheet.height = 1;
    sheet.pixels = {100, 0, 0, 255, 200, 0, 0, 255, 0, 0, 90, 255, 0, 0, 90, 255};
    const auto texel = [](const std::vector<std::uint8_t>& t, std::uint32_t x, std::uint32_t y) {
        const std::size_t at = (std::size_t(y) * 8 + x) * 4;
        return std::vector<int>{t[at], t[at + 1], t[at + 2], t[at + 3]};
    };
    const std::vector<std::uint8_t> shown = TerrainMinimapTexels(world(), &sheet, 8);
    ASSERT_EQ(shown.size(), 8u * 8u * 4u);
    EXPECT_EQ(texel(shown, 0, 0), (std::vector<int>{150, 0, 0, 255})) << "the west half is the land's cell";
    EXPECT_EQ(texel(shown, 7, 7), (std::vector<int>{0, 0, 90, 255})) << "the east half is the sea's cell";

    const std::vector<std::uint8_t> plain = TerrainMinimapTexels(world(), nullptr, 8);
    EXPECT_GT(texel(plain, 7, 0)[2], texel(plain, 7, 0)[1]) << "water without a sheet is blue";
    EXPECT_GT(texel(plain, 0, 0)[1], texel(plain, 0, 0)[2]) << "land without a sheet is green";
    // A map of no size gives an empty picture rather than reading hexes it has not.
    world().mapHeader.width = 0;
    const std::vector<std::uint8_t> none = TerrainMinimapTexels(world(), &sheet, 8);
    EXPECT_EQ(std::count(none.begin(), none.end(), 0), std::ptrdiff_t(none.size()));
}

}  // namespace
}  // namespace vt::test
