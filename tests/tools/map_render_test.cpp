// The runner's --render of a game: the demo map after a day, drawn on SDL's offscreen driver into
// PNGs kept in the build folder. Each layer is found by drawing the same view once more without
// it (or with it changed) and comparing the pixels where the camera puts the thing. A scripted run
// of the map's input (drags, the wheel, a left drag, the minimap) is drawn the same way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "layout_render.h"
#include "map_render.h"
#include "mapview/map_input.h"
#include "mapview/map_view.h"
#include "platform/window_codes.h"
#include "platform/window_system.h"
#include "shell/application.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/pic_num.h"
#include "world/text_reader.h"
#include "world/world.h"

#include "map_pixels.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

class MapRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every test of the suite runs in a process of its own, at once with the others: each
        // draws into a folder of its own.
        folder_ = new test::TempFolder;
        file_ = new fs::path(folder_->path() / "render-demo-map.png");
        std::ostringstream out, err;
        const std::string path = file_->string();
        code_ = sim_tool::Run(std::vector<std::string_view>{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "1", "--render",
                                                  path},
                    out, err);
        output_ = new std::string(out.str() + err.str());
        frame_ = new RgbaImage;
        LoadPngFile(*file_, *frame_);
        // The runner draws the whole frame, the game screens over the map; the layers are found
        // on the map alone, drawn as the variants are.
        image_ = new RgbaImage(code_ == kExitSuccess ? Variant("base", [] {}) : RgbaImage());
    }
    static void TearDownTestSuite() {
        delete file_;
        delete folder_;
        delete output_;
        delete frame_;
        delete image_;
    }

    // The same view drawn again after `change`, saved as render-demo-map-<name>.png.
    static RgbaImage Variant(const char* name, void (*change)()) {
        ScopedDataRoot root(VT_DATA_DIR);
        const Options saved = TheOptions();
        const std::uint32_t selected = TheWorld().simulation.selectedHex.Packed();
        TheOptions().SetDefaults();
        change();
        MapRenderRequest request;
        request.atGiven = true;
        request.at[0] = std::int16_t(selected & 0xFFFF);
        request.at[1] = std::int16_t(selected >> 16);
        std::string error;
        const fs::path file = folder_->path() / (std::string("render-demo-map-") + name + ".png");
        EXPECT_TRUE(RenderMapToPng(request, file, error)) << error;
        TheOptions() = saved;
        RgbaImage image;
        LoadPngFile(file, image);
        return image;
    }
    static test::TempFolder* folder_;
    static fs::path* file_;
    static int code_;
    static std::string* output_;
    static RgbaImage* frame_;
    static RgbaImage* image_;
};

test::TempFolder* MapRenderTest::folder_ = nullptr;
fs::path* MapRenderTest::file_ = nullptr;
int MapRenderTest::code_ = -1;
std::string* MapRenderTest::output_ = nullptr;
RgbaImage* MapRenderTest::frame_ = nullptr;
RgbaImage* MapRenderTest::image_ = nullptr;

TEST_F(MapRenderTest, TheRunnerDrawsTheGamesFrameOverTheDemoMap) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    EXPECT_NE(output_->find("render: "), std::string::npos);
    ASSERT_EQ(frame_->width, 1024u);
    ASSERT_EQ(frame_->height, 768u);
    ASSERT_EQ(image_->width, 1024u);
    // The ground is the terrain sheet, not the clear colour, across the view; in the runner's
    // frame the screens cover part of it, and differ from the map alone there.
    int ground = 0, framed = 0, covered = 0;
    for (std::uint32_t y = 64; y < 768; y += 128)
        for (std::uint32_t x = 64; x < 1024; x += 128) {
            const std::uint8_t* p = image_->PixelAt(x, y);
            ground += !(p[0] == 0x28 && p[1] == 0x50 && p[2] == 0x28);
            const std::uint8_t* f = frame_->PixelAt(x, y);
            framed += !(f[0] == 0x28 && f[1] == 0x50 && f[2] == 0x28);
        }
    for (std::uint32_t y = 0; y < 768; y += 8)
        for (std::uint32_t x = 0; x < 1024; x += 8) covered += Differing(*frame_, *image_, std::int32_t(x), std::int32_t(y), 0);
    EXPECT_GT(ground, 40);
    EXPECT_GT(framed, 24) << "the map shows through the screens";
    EXPECT_GT(covered, 200) << "the game screens are drawn over the map";
}

TEST_F(MapRenderTest, BordersMarkerUnitsAndWeatherAppearWhereTheCameraPutsThem) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    const World& world = TheWorld();
    const std::int32_t width = world.mapHeader.width;
    const std::uint32_t selected = world.simulation.selectedHex.Packed();
    ASSERT_NE(selected, 0u);

    // A region edge in view: a hex whose south neighbour has another owner.
    std::uint32_t edge = 0;
    for (std::int32_t y = MapView::VisibleRow0() + 2; y < MapView::VisibleRow1() - 3 && !edge; ++y)
        for (std::int32_t x = MapView::VisibleCol0() + 2; x < MapView::VisibleCol1() - 3 && !edge; ++x) {
            const Hex& a = world.hexes[y * width + x];
            const Hex& b = world.hexes[(y + 1) * width + x];
            if (a.ownerSlot != 0 && b.ownerSlot != 0 && a.ownerSlot != b.ownerSlot)
                edge = std::uint32_t(x) | std::uint32_t(y) << 16;
        }
    ASSERT_NE(edge, 0u) << "no region edge in the view";
    const RgbaImage noBorders = Variant("no-borders", [] { TheOptions().overlayFlags &= ~Options::OverlayFlag::ovshowborders; });
    std::int32_t pixel[2];
    ProjectHexCentre(edge, 0.0f, 11.0f, pixel);  // the edge between the two hexes
    EXPECT_GT(Differing(*image_, noBorders, pixel[0], pixel[1], 3), 3) << "a border at the region edge";
    ProjectHexCentre(selected, 0.0f, 0.0f, pixel);

    // The selected hex's marker.
    const RgbaImage noMarker = Variant("no-marker", [] { TheWorld().simulation.selectedHex = HexCoord(); });
    TheWorld().simulation.selectedHex = HexCoord::FromPacked(selected);
    EXPECT_GT(Differing(*image_, noMarker, pixel[0], pixel[1], 12), 10) << "the marker on the selected hex";

    // A weather texel: heavy snow on a hex shows over it.
    Hex& weatherHex = TheWorld().hexes[(std::int16_t(edge >> 16) + 2) * width + std::int16_t(edge & 0xFFFF)];
    const std::uint8_t keptWeather = weatherHex.weatherFlags;
    weatherHex.weatherFlags = std::uint8_t((keptWeather & 0xF8) | 7);
    const RgbaImage snow = Variant("snow", [] {});
    const RgbaImage clear = Variant("no-weather", [] { TheOptions().overlayFlags &= ~Options::OverlayFlag::ovshowweather; });
    weatherHex.weatherFlags = keptWeather;
    ProjectHexCentre(edge + 0x20000, 0.0f, 0.0f, pixel);
    EXPECT_GT(Differing(snow, clear, pixel[0], pixel[1], 3), 10) << "the weather over the snowy hex";

    // Zoomed in, the grid shows once switched on.
    const RgbaImage grid = Variant("grid", [] { TheOptions().overlayFlags |= Options::OverlayFlag::ovshowgrid; });
    int gridPixels = 0;
    for (std::uint32_t y = 0; y < 768; y += 16)
        for (std::uint32_t x = 0; x < 1024; x += 16) gridPixels += Differing(*image_, grid, std::int32_t(x), std::int32_t(y), 0);
    EXPECT_GT(gridPixels, 50) << "the hex grid";
}

TEST_F(MapRenderTest, AUnitOrFacilityShowsAsAMesh) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    const World& world = TheWorld();
    bool models = false;
    for (int p = 1; p < kPicNums && !models; ++p) models = world.picNums[p].pictureScale != 0.0f;
    ASSERT_TRUE(models) << "the launched game keeps the data set's unit models";
    const std::int32_t width = world.mapHeader.width;
    std::int32_t pixel[2];
    // The first hex well inside the picture with an active unit or a standing facility (the
    // visible range runs a row and a column past the picture's edges).
    std::uint32_t unitHex = 0;
    for (std::int32_t y = MapView::VisibleRow0(); y < MapView::VisibleRow1() && !unitHex; ++y)
        for (std::int32_t x = MapView::VisibleCol0(); x < MapView::VisibleCol1() && !unitHex; ++x) {
            ProjectHexCentre(std::uint32_t(x) | std::uint32_t(y) << 16, 0.0f, 0.0f, pixel);
            if (pixel[0] < 20 || pixel[1] < 20 || pixel[0] >= std::int32_t(image_->width) - 20 ||
                pixel[1] >= std::int32_t(image_->height) - 20)
                continue;
            for (const Unit* u = FirstUnitOnHex(world, world.hexes[y * width + x]); u && !unitHex; u = NextUnitOnHex(*u))
                if (IsActive(*u) && !IsCarried(*u) && !IsDestroyed(*u) && u->unitClass != 0 &&
                    !(u->unitFlags & kUnitLanded))
                    unitHex = std::uint32_t(x) | std::uint32_t(y) << 16;
        }
    ASSERT_NE(unitHex, 0u) << "no unit in the view";
    const RgbaImage noUnits = Variant("no-units", [] {
        TheOptions().overlayFlags &= ~(Options::OverlayFlag::ovshowunits | Options::OverlayFlag::ovshowupgrades);
    });
    ProjectHexCentre(unitHex, 0.0f, 0.0f, pixel);
    EXPECT_GT(Differing(*image_, noUnits, pixel[0], pixel[1], 10), 10) << "a mesh at the unit's hex";
    // The model stands on its hex: a hex's width away nothing changes.
    EXPECT_LE(Differing(*image_, noUnits, pixel[0], pixel[1] + 40, 4), 2) << "the mesh drawn beyond its hex";
}

// What the map's clicks hand over to the screens, recorded; the rest as the game has it.
class RecordedClicks : public MapInputServices {
public:
    std::vector<std::string> calls;
    void SelectUnitsAtHex() override { calls.push_back("select units"); }
    void OrderSelectionAtHoveredHex(std::int32_t, std::uint32_t) override { calls.push_back("order"); }
    void ShowMapPopupMenu(std::int32_t, std::int32_t) override { calls.push_back("map menu"); }
    void OpenDepartment(std::int32_t, std::int32_t) override { calls.push_back("department"); }
    void PickUnitsAtHoveredHex() override {}
    void ClearTargetList() override {}
    void RefreshOpenScreen() override {}
    void HideAutoHidePanels() override {}
    void ClosePopupMenus() override {}
};

// Whether a pixel within `radius` of (x, y) has the colour 0xRRGGBB (give or take a little).
bool ColourNear(const RgbaImage& image, std::int32_t x, std::int32_t y, std::int32_t radius, std::uint32_t rgb) {
    for (std::int32_t py = y - radius; py <= y + radius; ++py)
        for (std::int32_t px = x - radius; px <= x + radius; ++px) {
            if (px < 0 || py < 0 || px >= std::int32_t(image.width) || py >= std::int32_t(image.height)) continue;
            const std::uint8_t* p = image.PixelAt(std::uint32_t(px), std::uint32_t(py));
            if (std::abs(p[0] - int(rgb >> 16 & 0xFF)) + std::abs(p[1] - int(rgb >> 8 & 0xFF)) +
                    std::abs(p[2] - int(rgb & 0xFF)) <
                24)
                return true;
        }
    return false;
}

TEST_F(MapRenderTest, ScriptedInputMovesTheCameraAndShowsTheRectangleTheMarkerAndTheMinimap) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    ScopedDataRoot root(VT_DATA_DIR);
    const Options savedOptions = TheOptions();
    TheOptions().SetDefaults();
    Simulation& sim = TheWorld().simulation;
    const HexCoord keptSelected = sim.selectedHex, keptHovered = sim.viewHex;
    RecordedClicks clicks;
    ScopedMapInputServices scopedClicks(clicks);
    HeadlessWindowSystem window;
    Application& app = TheApplication();
    WindowSystem* const keptWindow = app.window;
    app.window = &window;

    OffscreenGl gl(1024, 768);
    ASSERT_TRUE(gl) << gl.error;
    RgbaImage before, after;
    {
        MapScene scene(*gl.device, MapRenderRequest{});
        LayoutView panels(*gl.device, 1024, 768);
        std::string error;
        ASSERT_TRUE(ShowMinimapPanel(panels, 1024, 768, error)) << error;
        MapView& view = TheMapView();
        const auto frame = [&](std::uint32_t tick, RgbaImage* out) {
            scene.DrawFrame(tick);
            panels.DrawOver();
            if (out) {
                EXPECT_TRUE(gl.device->ReadFrame(*out));
            }
        };
        const auto map = [&](std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
            view.mapScreen.OnInput(0, 0, 0, msg, wParam, x, y, nullptr, 0);
        };
        frame(16, nullptr);

        // A click on the minimap left of its middle centres the camera there; the held button
        // drags the rectangle on to the middle.
        const std::int32_t mx = (view.minimapRect[0] + view.minimapRect[2]) / 2;
        const std::int32_t my = (view.minimapRect[1] + view.minimapRect[3]) / 2;
        view.minimapScreen.OnInput(0, 0, 0, kWmLButtonDown, kMkLButton, mx - 10, my, nullptr, 0);
        const float clickedX = view.originX;
        view.minimapDragScreen.OnInput(0, 0, 0, kWmMouseMove, kMkLButton, mx, my, nullptr, 0);
        view.minimapDragScreen.OnInput(0, 0, 0, kWmLButtonUp, 0, mx, my, nullptr, 0);
        EXPECT_GT(view.originX, clickedX);
        EXPECT_EQ(view.dragPanning, 0u);

        // The right drag moves the map with the hand; the middle drag too, holding the cursor.
        float x0 = view.originX;
        const float zoom0 = MapView::Zoom();
        map(kWmRButtonDown, kMkRButton, 600, 400);
        map(kWmMouseMove, kMkRButton, 560, 400);
        map(kWmRButtonUp, 0, 560, 400);
        EXPECT_FLOAT_EQ(view.originX, x0 + 40.0f * zoom0);
        x0 = view.originX;
        map(kWmMButtonDown, 0, 500, 400);
        map(kWmMouseMove, 0, 520, 400);
        map(kWmMButtonUp, 0, 500, 400);
        EXPECT_FLOAT_EQ(view.originX, x0 - 20.0f * zoom0);
        EXPECT_EQ(window.warpCalls, 1u);
        EXPECT_EQ(window.cursorPosition[0], 500);
        EXPECT_TRUE(clicks.calls.empty());

        // Two wheel notches zoom in; a long frame spends them whole.
        map(kWmMouseWheel, std::uint32_t(kWheelDelta) << 16, 512, 384);
        map(kWmMouseWheel, std::uint32_t(kWheelDelta) << 16, 512, 384);
        frame(1100, nullptr);
        EXPECT_LT(MapView::Zoom(), zoom0);
        EXPECT_EQ(view.zoomImpulse, 0.0f);
        frame(1116, &before);

        // A left press and a drag: the pressed hex is selected and the rectangle drawn.
        map(kWmLButtonDown, kMkLButton, 420, 300);
        const HexCoord pressed = sim.selectedHex;
        EXPECT_NE(pressed.Packed(), keptSelected.Packed());
        map(kWmMouseMove, kMkLButton, 560, 400);
        ASSERT_EQ(view.rectSelecting, 1u);
        frame(1132, &after);
        const float rectLeft = view.rectStartX, rectTop = view.rectStartY, rectWidth = view.rectWidth;
        const float zoom = MapView::Zoom();
        map(kWmLButtonUp, 0, 560, 400);
        EXPECT_EQ(clicks.calls, std::vector<std::string>{"select units"});
        EXPECT_EQ(view.rectSelecting, 0u);

        std::int32_t pixel[2];
        TheMapView().ProjectToScreen(pixel, rectLeft + rectWidth * 0.5f, rectTop + zoom, 0.0f);
        EXPECT_GT(Differing(before, after, pixel[0], pixel[1], 2), 2) << "the rectangle's top edge";
        ProjectHexCentre(pressed.Packed(), 0.0f, 0.0f, pixel);
        EXPECT_GT(Differing(before, after, pixel[0], pixel[1], 12), 10) << "the marker on the pressed hex";

        // The minimap's view rectangle sits where the camera looks: its middle, taken back to the
        // world, is the middle of the view (within two hexes), and it is drawn there.
        const Rect& r = view.minimapViewRect->obRect;
        const float middleX = (float(r.x0 + r.x1) * 0.5f) * 18.0f / view.minimapColWidth;
        const float middleY = (float(r.y0 + r.y1) * 0.5f) * 22.0f / view.minimapRowHeight;
        EXPECT_NEAR(middleX, (view.visibleMinX + view.visibleMaxX) * 0.5f, 2.0f * 18.0f / view.minimapColWidth);
        EXPECT_NEAR(middleY, (view.visibleMinY + view.visibleMaxY) * 0.5f, 2.0f * 22.0f / view.minimapRowHeight);
        const std::int32_t left = view.minimapRect[0] + r.x0, top = view.minimapRect[1] + r.y0;
        EXPECT_TRUE(ColourNear(after, left + r.Width() / 2, top, 2, 0xF2C14E)) << "the view rectangle's frame";
    }
    // The pictures stay in the build folder for a person to look at.
    for (const auto& [image, name] : {std::pair{&before, "map-input-before.png"}, std::pair{&after, "map-input-after.png"}})
        WritePngFile(fs::current_path() / name, *image, nullptr);
    app.window = keptWindow;
    sim.selectedHex = keptSelected;
    sim.viewHex = keptHovered;
    TheOptions() = savedOptions;
}

}  // namespace
}  // namespace vt::sim_tool
