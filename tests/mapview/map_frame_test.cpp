// The map frame on the recording device: the passes in order, terrain sprites, the weather
// overlay, the selection marks, region borders and the grid, and the overlay sprites.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "gui/box.h"
#include "map_fixture.h"
#include "mapview/map_layers.h"
#include "shell/display.h"
#include "regions/news_services.h"
#include "world/terrain.h"

namespace vt::test {
namespace {

class MapFrameTest : public MapViewTest {
protected:
    // A 400 x 240 map of two owners (west half region 1, east half region 2), terrain by column;
    // wide enough for a 1024 x 768 view at zoom 6.
    void MakeWorld(bool wraps = false, float zoom = 1.0f, std::uint32_t centre = 0x000F0014) {
        AddRegion(101, 1, "West");
        AddRegion(102, 2, "East");
        MakeViewedMap(400, 240, wraps, zoom, centre);
        for (int t = 0; t < 4; ++t) {
            std::int32_t* rect = world().terrainTypes[t].atlasRect;
            rect[0] = 64 * t, rect[1] = 0, rect[2] = 64 * t + 64, rect[3] = 64;
        }
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 400; ++x) {
                HexAtXY(x, y).ownerSlot = x < 200 ? 1 : 2;
                HexAtXY(x, y).SetTerrainIndex(x % 4);
            }
        MakeSheets();
    }
    std::vector<DrawnQuad> Frame() {
        Device().calls.clear();
        Device().draws.clear();
        View().RenderFrame();
        return WorldQuads();
    }
    // The map-plane corner of hex (x, y)'s 30-unit sprite.
    float SpriteLeft(int x) const { return float(x) * 18.0f - 3.0f; }
    float SpriteBottom(int x, int y) const {
        const float top = float(y) * 22.0f - 4.0f - ((x & 1) ? 0.0f : 11.0f);
        return View().worldHeight - top - 30.0f;
    }
    MapView& View() const { return TheMapView(); }
};

// The position of the first call that starts with `prefix` at or after `from`; npos when none.
std::size_t Find(const std::vector<std::string>& calls, const std::string& prefix, std::size_t from = 0) {
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
}

TEST_F(MapFrameTest, ThePassesRunInTheirOrder) {
    MakeWorld();
    Frame();
    const std::vector<std::string>& calls = Device().calls;
    // Without a map image the target is cleared in colour 11; the depth test goes off for the
    // flat layers, on for the meshes and off again for the sprites.
    const std::size_t clear = Find(calls, "ClearDepth target");
    ASSERT_NE(clear, std::string::npos);
    EXPECT_EQ(Device().clearColour, TheOptions().optioncolors[11]);
    const std::size_t off1 = Find(calls, "DepthTest off", clear);
    const std::size_t on1 = Find(calls, "DepthTest on", off1);
    const std::size_t on2 = Find(calls, "DepthTest on", on1 + 1);
    const std::size_t off2 = Find(calls, "DepthTest off", on2);
    EXPECT_LT(clear, off1);
    EXPECT_LT(off1, on1);
    EXPECT_LT(on2, off2);
    EXPECT_NE(off2, std::string::npos);
    // The mesh passes modulate by the texture factor (combiner 2).
    EXPECT_NE(Find(calls, "Combiner 2", off1), std::string::npos);
    EXPECT_LT(Find(calls, "SetViewport"), clear);
    // In the map editor the clear colour is entry 12.
    SetGameUiMode(kGameUiMapEditor);
    Frame();
    EXPECT_EQ(Device().clearColour, TheOptions().optioncolors[12]);
    // A header that asks for a map image without one loaded is drawn as a map without one.
    world().mapHeader.flags |= kMapDrawnFromImage;
    SetGameUiMode(kGameUiRunning);
    Frame();
    EXPECT_NE(Find(Device().calls, "ClearDepth target"), std::string::npos);
    // With the image loaded only the depth buffer is cleared and the ground is not the sheet.
    TheDisplay().imageryWidth = 256;
    TheDisplay().imageryHeight = 128;
    const std::vector<DrawnQuad> quads = Frame();
    TheDisplay().imageryWidth = TheDisplay().imageryHeight = 0;
    EXPECT_NE(Find(Device().calls, "ClearDepth"), std::string::npos);
    EXPECT_EQ(Find(Device().calls, "ClearDepth target"), std::string::npos);
    for (const DrawnQuad& q : quads) EXPECT_NE(q.texture, TheGameUi().terrainSheet->texture.load());
}

TEST_F(MapFrameTest, DecalsAndTerrainObjectsNeedTheImageTheirZoomAndATilt) {
    MakeWorld();
    world().mapHeader.flags |= kMapDrawnFromImage;
    TheDisplay().imageryWidth = 256;
    TheDisplay().imageryHeight = 128;
    const struct {
        float zoom;
        bool decals, objects;
    } cases[] = {{1.0f, true, false}, {1.6f, false, false}, {2.0f, false, false}, {0.3f, true, true}};
    for (const auto& c : cases) {
        MapView::SetZoom(c.zoom, true);
        EXPECT_EQ(TerrainDecalsDrawn(View()), c.decals) << c.zoom;
        EXPECT_EQ(TerrainObjectsDrawn(View()), c.objects) << c.zoom;
    }
    // Straight down, hidden by the option, or the image not loaded: no terrain objects.
    View().tilt = 0.0f;
    EXPECT_FALSE(TerrainObjectsDrawn(View()));
    MapView::SetZoom(0.3f, true);
    TheOptions().overlayFlags |= Options::OverlayFlag::ovhideallterrain;
    EXPECT_FALSE(TerrainObjectsDrawn(View()));
    TheOptions().overlayFlags &= ~Options::OverlayFlag::ovhideallterrain;
    TheDisplay().imageryWidth = TheDisplay().imageryHeight = 0;
    EXPECT_FALSE(TerrainObjectsDrawn(View()));
    EXPECT_FALSE(TerrainDecalsDrawn(View()));
}

TEST_F(MapFrameTest, TheMinimapIsMarkedForRedrawingEveryFrame) {
    MakeWorld();
    // The prepared map made the minimap.
    ASSERT_NE(View().minimapObject, nullptr);
    HapObject& minimap = *View().minimapObject;
    for (int frame = 0; frame < 2; ++frame) {
        minimap.obState &= ~ObState::OBS_DIRTY;
        Frame();
        EXPECT_TRUE(minimap.obState & ObState::OBS_DIRTY) << frame;
    }
}

TEST_F(MapFrameTest, EveryFrameGivesTheMapAreaItsOwnTipAgain) {
    MakeWorld();
    GameUi& ui = TheGameUi();
    OBBOX area;
    ui.mapAreaBox = &area;
    ui.mapTooltipLayout = &View().minimapScreen;  // any screen stands for the "TOOLTIPMAP" layout
    area.tipScreens[0] = &View().minimapDragScreen;  // a marker's tip, lent for the last frame
    ui.hoveredHudScreen = &View().minimapDragScreen;
    ui.hoveredHudHex = 0x00050005;
    Frame();
    EXPECT_EQ(area.tipScreens[0], &View().minimapScreen);
    EXPECT_EQ(ui.hoveredHudScreen, nullptr);
    EXPECT_EQ(ui.hoveredHudHex, 0u);
    ui.mapAreaBox = nullptr;
    ui.mapTooltipLayout = nullptr;
}

TEST_F(MapFrameTest, TerrainSpritesCoverTheVisibleHexesButHexZero) {
    MakeWorld(false, 1.0f, 0x00010001);
    const std::vector<DrawnQuad> quads = Frame();
    const Texture* sheet = TheGameUi().terrainSheet;
    EXPECT_EQ(CountAt(quads, sheet, SpriteLeft(0), SpriteBottom(0, 0)), 0);
    ASSERT_EQ(CountAt(quads, sheet, SpriteLeft(1), SpriteBottom(1, 0)), 1);
    EXPECT_EQ(CountAt(quads, sheet, SpriteLeft(3), SpriteBottom(3, 2)), 1);
    // The sprite is 30 units square with the atlas cell of its terrain (column 3: terrain 3).
    for (const DrawnQuad& q : quads) {
        if (q.texture != sheet->texture.load() || std::fabs(q.Left() - SpriteLeft(3)) > 0.01f ||
            std::fabs(q.Bottom() - SpriteBottom(3, 2)) > 0.01f)
            continue;
        EXPECT_FLOAT_EQ(q.Right() - q.Left(), 30.0f);
        EXPECT_FLOAT_EQ(q.Top() - q.Bottom(), 30.0f);
        EXPECT_NEAR(std::min(q.v[0].u0, q.v[2].u0), 192.0f / 256.0f, 1e-5f);
    }
    // A lost sheet is made again before the first sprite.
    TheGameUi().terrainSheet->texture = 0;
    Frame();
    EXPECT_NE(TheGameUi().terrainSheet->texture.load(), 0u);
}

TEST_F(MapFrameTest, AWrappingMapDrawsTheWesternColumnsAgainEastOfTheEdge) {
    MakeWorld(true, 1.0f, 0x000F018E);
    ASSERT_GT(MapView::VisibleCol1(), 400);
    const std::vector<DrawnQuad> quads = Frame();
    const Texture* sheet = TheGameUi().terrainSheet;
    const float east = View().worldWidth;
    EXPECT_EQ(CountAt(quads, sheet, SpriteLeft(1) + east, SpriteBottom(1, 15)), 1);
    EXPECT_EQ(CountAt(quads, sheet, SpriteLeft(1), SpriteBottom(1, 15)), 0);
    // A map that does not wrap draws nothing past its edge.
    MakeWorld(false, 1.0f, 0x000F018E);
    for (const DrawnQuad& q : Frame()) EXPECT_LT(q.Left(), View().worldWidth);
}

TEST_F(MapFrameTest, WeatherTexelsFollowTheTableAndOnlyTheirRowsAreSent) {
    MakeWorld();
    CreateMapWorkTextures();
    TheOptions().overlayFlags |= Options::OverlayFlag::ovshowweather;
    const struct {
        int x, y;
        std::uint8_t weather;
        std::uint32_t k, rgb;
    } cases[] = {{10, 10, 0, 0, 0},          {11, 10, 2, 150, 0x646464}, {12, 10, 1, 200, 0x9696C8},
                 {13, 10, 5, 200, 0x969696}, {14, 10, 3, 220, 0xB4B4FF}, {15, 10, 7, 220, 0xC8C8C8}};
    for (const auto& c : cases) HexAtXY(c.x, c.y).weatherFlags = c.weather;
    MapView::SetZoom(2.0f, true);
    MapView::CenterOnHex(0x000F0014);
    Frame();
    const float a = std::min(1.0f, std::sqrt(2.0f * 0.125f));
    const Texture* texture = TheGameUi().mapWorkTextures[1];
    const std::vector<std::uint8_t>& texels = Device().textures[texture->texture - 1].rgba;
    for (const auto& c : cases) {
        for (int r = 0; r < 2; ++r) {
            const std::size_t at = (std::size_t(2 * c.y + (c.x & 1) + r) * 2048 + std::size_t(c.x)) * 4;
            const std::uint32_t alpha = c.k ? std::uint32_t(a * float(c.k)) : 0;
            const std::uint32_t colour = c.k ? c.rgb : 0;
            EXPECT_EQ(texels[at + 3], alpha) << c.x;
            EXPECT_EQ(texels[at], (colour >> 16) & 0xFF) << c.x;
            EXPECT_EQ(texels[at + 2], colour & 0xFF) << c.x;
        }
    }
    // Only the rows of the visible hexes went to the device.
    ASSERT_FALSE(Device().rowUploads.empty());
    const auto& upload = Device().rowUploads.back();
    EXPECT_EQ(upload.firstRow, std::uint32_t(2 * MapView::VisibleRow0()));
    EXPECT_LE(upload.rows, std::uint32_t(2 * (MapView::VisibleRow1() - MapView::VisibleRow0()) + 1));
    EXPECT_LT(upload.rows, 2048u);
    // In the 16-bit format each channel keeps its top four bits.
    TheGameUi().mapWorkTextures[1]->format = kFormatA4R4G4B4;
    Frame();
    const std::size_t at = (std::size_t(2 * 10 + 1) * 2048 + 13) * 4;
    EXPECT_EQ(Device().textures[texture->texture - 1].rgba[at], 0x99);  // 0x96 keeps 0x9
}

TEST_F(MapFrameTest, TheWeatherQuadIsDrawnTwiceAcrossTheSeam) {
    MakeWorld(true, 1.0f, 0x000F018E);
    CreateMapWorkTextures();
    TheOptions().overlayFlags |= Options::OverlayFlag::ovshowweather;
    const Texture* texture = TheGameUi().mapWorkTextures[1];
    const std::vector<DrawnQuad> quads = Frame();
    EXPECT_EQ(CountAt(quads, texture, 3.0f, 11.0f), 1);
    EXPECT_EQ(CountAt(quads, texture, 3.0f + View().worldWidth, 11.0f), 1);
}

TEST_F(MapFrameTest, TheSelectedHexMarkerFadesWithTheZoom) {
    MakeWorld();
    const Texture* sheet = TheGameUi().unitSheet0;
    const auto marker = [&](const std::vector<DrawnQuad>& quads) -> const DrawnQuad* {
        for (const DrawnQuad& q : quads)
            if (q.texture == sheet->texture.load() && std::fabs(q.Left() - SpriteLeft(20)) < 0.01f &&
                std::fabs(q.Bottom() - SpriteBottom(20, 15)) < 0.01f && (q.Colour() & 0xFFFFFF) == 0xFF)
                return &q;
        return nullptr;
    };
    EXPECT_EQ(marker(Frame()), nullptr);  // no hex selected
    world().simulation.selectedHex = HexCoord(20, 15);
    std::vector<DrawnQuad> quads = Frame();
    ASSERT_NE(marker(quads), nullptr);
    EXPECT_EQ(marker(quads)->Colour(), 0xFF0000FFu);
    // Between zoom values 11 (2.5) and 10 (4.0) it fades; near 10 it is gone.
    MapView::SetZoom(3.25f, true);
    MapView::CenterOnHex(0x000F0014);
    quads = Frame();
    ASSERT_NE(marker(quads), nullptr);
    EXPECT_EQ(marker(quads)->Colour() >> 24, 127u);
    MapView::SetZoom(3.99f, true);
    MapView::CenterOnHex(0x000F0014);
    EXPECT_EQ(marker(Frame()), nullptr);
}

TEST_F(MapFrameTest, TheSelectionRectangleIsFourBarsAndTheirShadow) {
    MakeWorld();
    MapView& v = View();
    v.rectSelecting = 1;
    v.rectStartX = 300.0f;
    v.rectStartY = 200.0f;
    v.rectWidth = 0.0f;
    v.rectHeight = 50.0f;
    const auto bars = [&] {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : Frame())
            if (q.texture == 0) out.push_back(q);
        return out;
    };
    EXPECT_TRUE(bars().empty());
    v.rectWidth = 100.0f;
    const std::vector<DrawnQuad> down = bars();
    ASSERT_EQ(down.size(), 8u);
    EXPECT_EQ(down[0].Colour(), 0xAF000000u);
    EXPECT_EQ(down[4].Colour(), 0xAF00FF00u);
    // The top bar of the green set: x 300..400, world y 200..202 at zoom 1.
    EXPECT_FLOAT_EQ(down[4].Left(), 300.0f);
    EXPECT_FLOAT_EQ(down[4].Right(), 400.0f);
    EXPECT_FLOAT_EQ(down[4].Top(), v.worldHeight - 200.0f);
    EXPECT_FLOAT_EQ(down[4].Bottom(), v.worldHeight - 202.0f);
    // The shadow lies one pixel right and down.
    EXPECT_FLOAT_EQ(down[0].Left(), 301.0f);
    // Dragged up and to the left, the same rectangle.
    v.rectStartX = 400.0f;
    v.rectStartY = 250.0f;
    v.rectWidth = -100.0f;
    v.rectHeight = -50.0f;
    const std::vector<DrawnQuad> up = bars();
    ASSERT_EQ(up.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(up[i].Left(), down[i].Left());
        EXPECT_FLOAT_EQ(up[i].Bottom(), down[i].Bottom());
    }
}

TEST_F(MapFrameTest, BordersDrawTheEdgesAgainstOtherOwners) {
    MakeWorld();
    const Texture* sheet = TheGameUi().unitSheet0;
    // An island of region 2 at (5, 5) inside region 1; (7, 5)'s only foreign neighbour lies
    // north-east: (8, 4) on an odd column's north-east is (8, 5)... of column 7: (8, 5).
    HexAtXY(5, 5).ownerSlot = 2;
    HexAtXY(8, 5).ownerSlot = 2;
    MapView::CenterOnHex(0x00050006);
    const std::vector<DrawnQuad> quads = Frame();
    const auto border = [&](int x, int y) -> const DrawnQuad* {
        const float bottom = SpriteBottom(x, y) - 2.0f;  // 32 units, the same corner
        for (const DrawnQuad& q : quads)
            if (q.texture == sheet->texture.load() && std::fabs(q.Left() - SpriteLeft(x)) < 0.01f &&
                std::fabs(q.Bottom() - bottom) < 0.01f && std::fabs(q.Right() - q.Left() - 32.0f) < 0.01f)
                return &q;
        return nullptr;
    };
    // Inside its own region: none.
    EXPECT_EQ(border(3, 8), nullptr);
    // The island: cell 18 (left 128, top 576 of the 1024 sheet), not mirrored across.
    const DrawnQuad* island = border(5, 5);
    ASSERT_NE(island, nullptr);
    EXPECT_NEAR(std::min(island->v[0].u0, island->v[2].u0), 128.0f / 1024.0f, 1e-5f);
    EXPECT_LT(island->v[1].u0, island->v[2].u0);  // TL left of BR: not mirrored across
    // (7, 5): north-east only (odd column: north-east is (8, 5)) gives cell 0 mirrored across.
    const DrawnQuad* northEast = border(7, 5);
    ASSERT_NE(northEast, nullptr);
    EXPECT_NEAR(std::max(northEast->v[1].u0, northEast->v[2].u0), 64.0f / 1024.0f, 1e-5f);
    EXPECT_GT(northEast->v[1].u0, northEast->v[2].u0);
    EXPECT_EQ(northEast->Colour() >> 24, 255u);
}

TEST_F(MapFrameTest, GridAndBorderFadesFollowTheZoomValues) {
    MakeWorld();
    Options& o = TheOptions();
    o.overlayFlags |= Options::OverlayFlag::ovshowgrid;
    const Texture* sheet = TheGameUi().unitSheet0;
    const auto alphaOf = [&](float zoom, bool grid) -> int {
        MapView::SetZoom(zoom, true);
        MapView::CenterOnHex(0x007800C8);  // on the border between the regions
        for (const DrawnQuad& q : Frame()) {
            if (q.texture != sheet->texture.load()) continue;
            const bool isGrid = std::fabs(q.Right() - q.Left() - 30.0f) < 0.01f;
            if (isGrid == grid) return int(q.Colour() >> 24);
        }
        return -1;
    };
    EXPECT_EQ(alphaOf(1.0f, true), 128);
    EXPECT_EQ(alphaOf(1.8f, true), 128);
    EXPECT_EQ(alphaOf(2.2f, true), 64);
    EXPECT_EQ(alphaOf(2.6f, true), -1);
    EXPECT_EQ(alphaOf(2.0f, false), 255);
    EXPECT_EQ(alphaOf(2.5f, false), 255);
    EXPECT_EQ(alphaOf(5.9f, false), 7);
    EXPECT_EQ(alphaOf(6.0f, false), -1);
    // Under fog of war a hex never seen has no grid sprite unless the option says so.
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    std::vector<std::uint8_t> seen(400 * 240, 0);
    world().visibilityMap = seen.data();
    EXPECT_EQ(alphaOf(1.0f, true), -1);
    EXPECT_EQ(alphaOf(1.0f, false), 255);  // borders regardless
    o.overlayFlags |= Options::OverlayFlag::ovshowgridnolos;
    EXPECT_EQ(alphaOf(1.0f, true), 128);
    world().visibilityMap = nullptr;
}

TEST_F(MapFrameTest, EdgeHexesOfAMapThatDoesNotWrapCompareWithHexZero) {
    MakeWorld(false, 1.0f, 0x00010001);
    // Hex (0, 0) belongs to region 1 like the west edge, so the edge column draws no border.
    const Texture* sheet = TheGameUi().unitSheet0;
    for (const DrawnQuad& q : Frame())
        if (q.texture == sheet->texture.load() && std::fabs(q.Right() - q.Left() - 32.0f) < 0.01f)
            ADD_FAILURE() << "a border at " << q.Left();
    HexAtXY(0, 0).ownerSlot = 2;
    int borders = 0;
    for (const DrawnQuad& q : Frame())
        borders += q.texture == sheet->texture.load() && std::fabs(q.Right() - q.Left() - 32.0f) < 0.01f;
    EXPECT_GT(borders, 4);
}

TEST_F(MapFrameTest, OverlaySpritesPlayTheirFramesAndGo) {
    MakeWorld();
    GameUi& ui = TheGameUi();
    ui.frameTick = 1000;
    MapView::AddOverlaySprite(0x000F0014, 0.0f, 0.0f, 24, 8, 40, 0x9F0000FFu, 1.0f);
    EXPECT_EQ(View().OverlaySpriteCount(), 1);
    const Texture* sheet = ui.effectsSheet;
    const auto spriteQuads = [&] {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : Frame())
            if (q.texture == sheet->texture.load()) out.push_back(q);
        return out;
    };
    // Frame 24: the cell at (0, 192); 64 units wide, centred on the hex.
    std::vector<DrawnQuad> quads = spriteQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].Right() - quads[0].Left(), 64.0f);
    EXPECT_FLOAT_EQ(quads[0].Left(), 20 * 18.0f + 12.0f - 32.0f);
    EXPECT_NEAR(std::min(quads[0].v[0].v0, quads[0].v[1].v0), 192.0f / 512.0f, 1e-5f);
    ui.frameTick = 1000 + 300;
    EXPECT_EQ(spriteQuads().size(), 1u);
    EXPECT_EQ(View().spritesHead->frame, 31);
    // After a pause of several seconds it goes in the next frame.
    ui.frameTick = 9000;
    EXPECT_TRUE(spriteQuads().empty());
    EXPECT_EQ(View().OverlaySpriteCount(), 0);

    // Frame 9 is the cell at (64, 64).
    MapView::AddOverlaySprite(0x000F0014, 0.0f, 0.0f, 9, 1, 100, 0xFFFFFFFFu, 1.0f);
    quads = spriteQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(std::min(quads[0].v[0].u0, quads[0].v[2].u0), 64.0f / 512.0f, 1e-5f);
    EXPECT_NEAR(std::min(quads[0].v[0].v0, quads[0].v[1].v0), 64.0f / 512.0f, 1e-5f);

    // Switched off, they advance and go without being drawn; a period of 0 counts as 1 ms.
    View().ClearOverlaySprites();
    TheOptions().interfaceFlags &= ~Options::InterfaceFlag::buniteffecton;
    MapView::AddOverlaySprite(0x000F0014, 0.0f, 0.0f, 24, 8, 0, 0xFFFFFFFFu, 1.0f);
    EXPECT_TRUE(spriteQuads().empty());
    ui.frameTick = 9100;
    spriteQuads();
    EXPECT_EQ(View().OverlaySpriteCount(), 0);
    // An inactive window adds none.
    TheApplication().active = 0;
    MapView::AddOverlaySprite(0x000F0014, 0.0f, 0.0f, 24, 8, 40, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(View().OverlaySpriteCount(), 0);
}

TEST_F(MapFrameTest, ASpriteWestOfTheViewIsDrawnAWorldWidthEast) {
    MakeWorld(true, 1.0f, 0x000F018E);
    ASSERT_GT(View().visibleMaxX, View().worldWidth);
    MapView::AddOverlaySprite(0x000F0001, 0.0f, 0.0f, 24, 8, 40, 0xFFFFFFFFu, 1.0f);
    const Texture* sheet = TheGameUi().effectsSheet;
    int east = 0;
    for (const DrawnQuad& q : Frame())
        east += q.texture == sheet->texture.load() && q.Left() > View().worldWidth - 10.0f;
    EXPECT_EQ(east, 1);
}

TEST_F(MapFrameTest, NewsAndFacilityOrdersUseTheOneSpriteRoutine) {
    MakeWorld();
    world().simulation.hexSize[2] = 4.0f;
    TheNewsServices().MarkHexOnMap(0x000F0014);
    ASSERT_EQ(View().OverlaySpriteCount(), 1);
    const OverlaySprite& s = *View().spritesHead;
    EXPECT_EQ(s.frame, 24);
    EXPECT_EQ(s.lastFrame, 31);
    EXPECT_EQ(s.period, 200u);
    EXPECT_FLOAT_EQ(s.w, 3.0f * 4.0f * 64.0f);
}

TEST_F(MapFrameTest, SpritesAddedFromAnotherThreadAreDrawnAndFreed) {
    MakeWorld();
    std::atomic<bool> done{false};
    std::thread adder([&] {
        for (int i = 0; i < 2000; ++i)
            MapView::AddOverlaySprite(0x000F0014, 0.0f, 0.0f, 0, 2, 1, 0xFFFFFFFFu, 1.0f);
        done = true;
    });
    std::uint32_t now = 0;
    while (!done.load()) {
        TheGameUi().frameTick = now += 5;
        View().RenderFrame();
        Device().calls.clear();
        Device().draws.clear();
    }
    adder.join();
    TheGameUi().frameTick = now + 100;
    View().RenderFrame();
    EXPECT_EQ(View().OverlaySpriteCount(), 0);
}

TEST_F(MapFrameTest, ImageryTexturesHaveTheirSizes) {
    MakeWorld();
    EXPECT_EQ(CreateMinimapTexture(), 0);
    ASSERT_NE(TheGameUi().minimapTexture, nullptr);
    EXPECT_EQ(TheGameUi().minimapTexture->levelDesc.width, 256u);
    CreateMapWorkTextures();
    for (Texture* t : TheGameUi().mapWorkTextures) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->levelDesc.width, 2048u);
        EXPECT_EQ(t->levelDesc.height, 2048u);
    }
    // With a picture the minimap is its scaled copy.
    auto surface = std::make_unique<Surface>();
    surface->image.width = 512;
    surface->image.height = 512;
    surface->image.pixels.assign(512 * 512 * 4, 0x7F);
    TheDisplay().imagerySurface = std::move(surface);
    EXPECT_EQ(CreateMinimapTexture(), 0);
    const Texture* minimap = TheGameUi().minimapTexture;
    EXPECT_EQ(Device().textures[minimap->texture - 1].rgba[100], 0x7F);
    TheDisplay().imagerySurface.reset();
}

}  // namespace
}  // namespace vt::test
