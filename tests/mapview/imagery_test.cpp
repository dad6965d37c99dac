// The map image's textures and the world imagery tiles: the cut of the map image, the frame's
// placement of both grids, the requests, the loader's step with the demo's tiles, the eviction
// and its stamp, the loader beside the frame on two threads, and the loader's stop.
#include <algorithm>
#include <atomic>
#include <thread>

#include "map_fixture.h"
#include "mapview/imagery.h"
#include "mapview/map_layers.h"
#include "platform/image_file.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "shell/game_launch.h"
#include "shell/quad_batch.h"
#include "sim/simulation_thread.h"
#include "support/log_capture.h"
#include "world/text_reader.h"

namespace vt::test {
namespace {

// The demo map's picture is 432 pixels wide once its overlap is taken off, 4 world units a pixel.
constexpr float kScale = 4.0f;
constexpr float kWorldHeight = 1408.0f;

class ImageryTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        MakeMap(96, 64);
        world().mapHeader.flags |= kMapDrawnFromImage;
        TheAppSettings().MapHDLevel = 1;
        TheAppSettings().MapHDTileshw = 32;
        GameUi& ui = TheGameUi();
        ui.imageryColumns = kImageryWorldColumns;
        View().imageScaleX = View().imageScaleY = kScale;
        View().worldHeight = kWorldHeight;
        TheDisplay().imageryWidth = 432;
        TheDisplay().imageryHeight = 352;
    }
    void TearDown() override {
        ReleaseImageryTiles();
        ReleaseMapImageTiles();
        TheGameUi().imageryColumns = 0;
        TheDisplay().imagerySurface.reset();
        TheDisplay().imageryWidth = TheDisplay().imageryHeight = 0;
        MapViewTest::TearDown();
    }

    // Map-image tiles of blank textures.
    void MakeImageTiles(int columns, int rows) {
        GameUi& ui = TheGameUi();
        ui.mapImageTilesX = columns;
        ui.mapImageTilesY = rows;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) ui.mapImageTiles[j][i] = new Texture(0u, 256u, 256u, 0);
    }
    // The visible world range (y southward) and the zoom, as the camera would leave them.
    void Look(float minX, float maxX, float minY, float maxY, float zoom) {
        View().visibleMinX = minX, View().visibleMaxX = maxX;
        View().visibleMinY = minY, View().visibleMaxY = maxY;
        MapView::zoom = zoom;
    }
    // The frame's map image step at `tick`; the world quads it drew.
    std::vector<DrawnQuad> Step(std::uint32_t tick) {
        TheGameUi().frameTick = tick;
        Device().calls.clear();
        Device().draws.clear();
        DrawMapImageAndImagery(View());
        TheQuadBatch().FlushWorldTriangles();
        return WorldQuads();
    }
    static GameUi::ImageryTile& Tile(int column, int row) { return TheGameUi().imageryTiles[row][column]; }
    // A tile that holds a loaded (blank) texture, as the window thread leaves it.
    static Texture* LoadedTile(int column, int row) {
        Texture* texture = new Texture(0u, 4u, 4u, 0);
        Tile(column, row).texture = texture;
        Tile(column, row).flags = kTileLoaded;
        TheGameUi().loadedTileCount.fetch_add(1);
        return texture;
    }
    static std::uint32_t Flags(int column, int row) { return Tile(column, row).flags.load(); }
    static std::int32_t Requested() { return TheGameUi().requestedTileCount.load(); }
    static std::int32_t Loaded() { return TheGameUi().loadedTileCount.load(); }
    // The map-plane bottom of a quad whose top edge lies `y0` world units below the map's top.
    static float Bottom(float y0, float height) { return kWorldHeight - y0 - height; }
};

TEST(MapImageTileCountTest, TilesStepBy252WithAPartialLastTile) {
    const struct {
        std::int32_t pixels, tiles;
    } cases[] = {{7400, 30}, {3800, 16}, {252 * 3 + 4, 3}, {252 * 3 + 5, 4}, {4, 0}, {5, 1}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) EXPECT_EQ(MapImageTileCount(c.pixels), c.tiles) << c.pixels;
}

TEST_F(ImageryTest, TheMapImageIsCutIntoOverlappingTextures) {
    // Each pixel names its place: red and green the column, blue the row.
    auto surface = std::make_unique<Surface>();
    RgbaImage& picture = surface->image;
    picture.width = 252 * 3 + 5;
    picture.height = 300;
    picture.pixels.resize(std::size_t(picture.width) * picture.height * 4);
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            std::uint8_t* p = picture.pixels.data() + (std::size_t(y) * picture.width + x) * 4;
            p[0] = std::uint8_t(x), p[1] = std::uint8_t(x >> 8), p[2] = std::uint8_t(y), p[3] = 255;
        }
    TheDisplay().imagerySurface = std::move(surface);
    ASSERT_EQ(MapView::SplitMapImage(), 0);
    GameUi& ui = TheGameUi();
    EXPECT_EQ(ui.mapImageTilesX, 4);
    EXPECT_EQ(ui.mapImageTilesY, 2);
    EXPECT_EQ(ui.imageryColumns, 73);
    // The last column's source is 5 pixels wide and the last row's 48 high; the rest is clear.
    const Texture* corner = ui.mapImageTiles[1][3];
    ASSERT_NE(corner, nullptr);
    const std::vector<std::uint8_t>& texels = Device().textures[corner->texture.load() - 1].rgba;
    const auto texel = [&](int x, int y) {
        const std::uint8_t* p = texels.data() + (std::size_t(y) * 256 + std::size_t(x)) * 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    };
    EXPECT_EQ(texel(0, 0), 756u % 256 | (756u >> 8) << 8 | (252u % 256) << 16 | 0xFF000000u);
    EXPECT_EQ(texel(4, 47), 760u % 256 | (760u >> 8) << 8 | (299u % 256) << 16 | 0xFF000000u);
    EXPECT_EQ(texel(5, 0), 0u);
    EXPECT_EQ(texel(0, 48), 0u);
    // A tile overlaps its western neighbour by 4 pixels.
    const std::vector<std::uint8_t>& west = Device().textures[ui.mapImageTiles[0][0]->texture.load() - 1].rgba;
    EXPECT_EQ(west[252 * 4], 252);
    // The next map's cut fills the same textures.
    Texture* const kept = ui.mapImageTiles[0][0];
    ASSERT_EQ(MapView::SplitMapImage(), 0);
    EXPECT_EQ(ui.mapImageTiles[0][0], kept);
}

TEST_F(ImageryTest, MapImageTilesArePlacedAndRepeatPastAWrappingMapsEdge) {
    MakeImageTiles(2, 2);
    const GameUi& ui = TheGameUi();
    const float side = 254.0f * kScale;
    // The whole map far out (no imagery): four tiles from pixel 2 on, 254 pixels each.
    Look(0.0f, 1728.0f, 0.0f, 1408.0f, 10.0f);
    std::vector<DrawnQuad> quads = Step(100);
    EXPECT_EQ(quads.size(), 4u);
    EXPECT_EQ(CountAt(quads, ui.mapImageTiles[1][1], 254.0f * kScale, Bottom(254.0f * kScale, side)), 1);
    EXPECT_EQ(CountAt(quads, ui.mapImageTiles[0][0], 2.0f * kScale, Bottom(2.0f * kScale, side)), 1);
    EXPECT_EQ(Requested(), 0);

    // East of a wrapping map the western columns come again, shifted by 2 x 252 - 432 pixels;
    // rows north of the map (a tilted view) draw nothing.
    world().mapHeader.flags |= kMapWrapsEastWest;
    Look(0.0f, 2328.0f, -1200.0f, 1408.0f, 10.0f);
    quads = Step(200);
    EXPECT_EQ(quads.size(), 8u);
    EXPECT_EQ(CountAt(quads, ui.mapImageTiles[0][0], (504.0f + 2.0f - 72.0f) * kScale, Bottom(2.0f * kScale, side)), 1);
    EXPECT_EQ(CountAt(quads, ui.mapImageTiles[1][1], (756.0f + 2.0f - 72.0f) * kScale, Bottom(254.0f * kScale, side)), 1);

    // No tiles (the picture did not load): nothing, and no division by their count.
    TheGameUi().mapImageTilesX = 0;
    EXPECT_TRUE(Step(300).empty());
}

TEST_F(ImageryTest, VisibleTilesAreRequestedOnceBelowTheImageryZoom) {
    MakeImageTiles(2, 2);
    // Columns 0..2 and rows 0..1 of the imagery grid.
    Look(0.0f, 1000.0f, 0.0f, 500.0f, kScale / 1.0f + 0.1f);
    Step(100);
    EXPECT_EQ(Requested(), 0) << "at the limit zoom no imagery is asked for";
    EXPECT_EQ(Flags(0, 0), 0u);

    MapView::zoom = 1.0f;
    Step(100);
    EXPECT_EQ(Requested(), 6);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(Flags(column, row), kTileRequested | kTileDrawn | 100u << kTileStampShift) << column << "," << row;
    EXPECT_EQ(Flags(3, 0), 0u);
    // Asked for already: not counted again; a new frame moves the stamp.
    Step(116);
    EXPECT_EQ(Requested(), 6);
    EXPECT_EQ(Flags(2, 1), kTileRequested | kTileDrawn | 116u << kTileStampShift);
    // A higher "MapHDLevel" brings the imagery closer to the ground.
    TheAppSettings().MapHDLevel = 8;
    Tile(0, 0).flags = 0;
    Step(132);
    EXPECT_EQ(Flags(0, 0), 0u);
}

TEST_F(ImageryTest, TheLoaderBringsADemoTileInAndAMissingOneFailsOnce) {
    ScopedDataRoot data(VT_DATA_DIR);
    MakeImageTiles(2, 2);
    // Imagery columns 4 (the demo's last) and 5 (no file) of row 0.
    Look(1640.0f, 2100.0f, 0.0f, 100.0f, 1.0f);
    Step(100);
    ASSERT_EQ(Requested(), 2);
    ImageryLoaderStep();
    EXPECT_EQ(Requested(), 0);
    EXPECT_EQ(Flags(4, 0) & kTileRequested, 0u);
    Texture* texture = Tile(4, 0).texture.load();
    ASSERT_NE(texture, nullptr);
    // Decoded, but no device texture until the window thread makes it: not loaded, not asked again.
    EXPECT_EQ(texture->texture.load(), 0u);
    Step(116);
    EXPECT_EQ(Requested(), 0);
    EXPECT_EQ(Loaded(), 0);
    EXPECT_EQ(ImageryTilesOutstanding(), 2);

    TheDisplay().CreatePreparedTextures();
    const std::vector<DrawnQuad> quads = Step(132);
    EXPECT_EQ(Loaded(), 1);
    EXPECT_EQ(Flags(4, 0), kTileLoaded | kTileDrawn | 132u << kTileStampShift);
    EXPECT_EQ(Flags(5, 0), kTileFailed | kTileDrawn | 132u << kTileStampShift);
    EXPECT_EQ(ImageryTilesOutstanding(), 0);
    const float side = 102.2f * kScale;
    EXPECT_EQ(CountAt(quads, texture, 408.2f * kScale, Bottom(0.2f * kScale, side)), 1);
    EXPECT_EQ(CountAt(quads, Tile(5, 0).texture.load(), 510.2f * kScale - 0.0f, Bottom(0.2f * kScale, side)), 0);
    // The texture holds the tile's picture at 1,024 x 1,024.
    RgbaImage picture;
    ASSERT_TRUE(LoadImageFile(std::string(VT_DATA_DIR) + "/GRAPHICS/Imagery/W004000.JPG", picture));
    const FakeDisplayDevice::TextureRecord& record = Device().textures[texture->texture.load() - 1];
    ASSERT_EQ(record.width, 1024u);
    EXPECT_TRUE(std::equal(record.rgba.begin(), record.rgba.begin() + 4096, picture.pixels.begin()));

    // The failed tile is never asked for again, nor its file read again.
    const std::int32_t textures = TheDisplay().TextureCount();
    for (std::uint32_t tick = 148; tick < 300; tick += 16) {
        Step(tick);
        ImageryLoaderStep();
        TheDisplay().CreatePreparedTextures();
    }
    EXPECT_EQ(Requested(), 0);
    EXPECT_EQ(TheDisplay().TextureCount(), textures);
    EXPECT_EQ(Loaded(), 1);
}

TEST_F(ImageryTest, DrawnTilesStayAndTheOldestUndrawnOneGoesOnePerFrame) {
    MakeImageTiles(2, 2);
    // 40 loaded tiles in view (columns 0..7, rows 0..4) with the limit at 32.
    Texture* textures[5][8];
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 8; ++column) textures[row][column] = LoadedTile(column, row);
    Look(0.0f, 3000.0f, 0.0f, 1800.0f, 1.0f);
    for (std::uint32_t tick : {100u, 1200u, 2300u}) {
        // Map-image columns 0..2 (the third repeats the first) of rows 0..1, and the 40 tiles.
        EXPECT_EQ(Step(tick).size(), 6u + 40u);
        EXPECT_EQ(Loaded(), 40) << tick;
    }
    // The view moves away: nothing goes while the tiles were drawn within 1,000 ms, then the
    // oldest (the first in row order among equals) goes, one a frame, down to the limit.
    Look(8200.0f, 8400.0f, 0.0f, 100.0f, 1.0f);
    Step(3300);
    EXPECT_EQ(Loaded(), 40);
    std::uint32_t tick = 3301;
    for (int expected = 39; expected >= 32; --expected, tick += 16) {
        Step(tick);
        EXPECT_EQ(Loaded(), expected);
    }
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(Tile(column, 0).texture.load(), nullptr) << column;
        EXPECT_EQ(Flags(column, 0) & kTileLoaded, 0u);
        EXPECT_FALSE(TheDisplay().HoldsTexture(textures[0][column]));
    }
    Step(tick);
    EXPECT_EQ(Loaded(), 32);
    EXPECT_EQ(Tile(0, 1).texture.load(), textures[1][0]);
}

TEST_F(ImageryTest, AStampTakenBeforeTheWrapAgesAfterIt) {
    const struct {
        std::uint32_t stamp, now;
        std::int32_t age;
    } cases[] = {{0x0FFFFF00u, 0x10000100u, 0x200}, {0x0FFFFF00u, 0x0FFFFFFFu, 0xFF}, {100, 1100, 1000}, {5, 5, 0}};
    for (const auto& c : cases) EXPECT_EQ(ImageryTileAge(c.stamp << kTileStampShift | kTileLoaded, c.now), c.age) << c.now;

    // A tile drawn just before the wrap is kept 1,000 ms after it, then goes.
    MakeImageTiles(2, 2);
    TheAppSettings().MapHDTileshw = 0;
    LoadedTile(0, 0);
    Look(0.0f, 100.0f, 0.0f, 100.0f, 1.0f);
    Step(0x0FFFFF00u);
    Look(8200.0f, 8400.0f, 0.0f, 100.0f, 1.0f);
    Step(0x10000100u);
    EXPECT_EQ(Loaded(), 1);
    Step(0x100002F0u);
    EXPECT_EQ(Loaded(), 0);
}

TEST_F(ImageryTest, ColumnsPastTheWorldRepeatTheWesternTilesAndRowsOffTheGridAreLeftAlone) {
    MakeImageTiles(2, 2);
    world().mapHeader.flags |= kMapWrapsEastWest;
    Texture* west = LoadedTile(0, 0);
    // Imagery columns 72..74, rows -1 and 0: column 73 is grid column 0 shifted 500 tenth-pixels.
    Look(29376.0f, 30000.0f, -500.0f, 100.0f, 1.0f);
    const std::vector<DrawnQuad> quads = Step(100);
    const float side = 102.2f * kScale;
    EXPECT_EQ(CountAt(quads, west, (74460.0f + 2.0f - 500.0f) * 0.1f * kScale, Bottom(0.2f * kScale, side)), 1);
    // Grid columns 72 and 1 asked for; nothing of row -1.
    EXPECT_EQ(Requested(), 2);
    EXPECT_EQ(Flags(72, 0) & kTileRequested, kTileRequested);
    EXPECT_EQ(Flags(1, 0) & kTileRequested, kTileRequested);
    EXPECT_EQ(TheGameUi().targetOnSelectedHex, 0);
}

// The loader's step on a thread of its own while the frame requests, draws and evicts tiles of
// the demo's imagery across a moving view, with the limit at 2 (run under the address checker).
TEST_F(ImageryTest, TheLoaderRunsBesideTheFramesRequestsAndEvictions) {
    ScopedDataRoot data(VT_DATA_DIR);
    MakeImageTiles(2, 2);
    TheAppSettings().MapHDTileshw = 2;
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop.load()) ImageryLoaderStep();
    });
    std::uint32_t tick = 100;
    // Frames of the same view until what they asked for is in (no wall clock: the loader's
    // progress ends the wait).
    const auto settle = [&] {
        for (int spin = 0; spin < 1000000 && ImageryTilesOutstanding() > 0; ++spin) {
            TheDisplay().CreatePreparedTextures();
            Step(tick);
            std::this_thread::yield();
        }
        EXPECT_EQ(ImageryTilesOutstanding(), 0);
    };
    for (int frame = 0; frame < 12; ++frame) {
        // One tile in view at a time, over the demo's 5 x 4 tiles.
        const float x = float(frame % 5) * 408.0f + 10.0f;
        const float y = float((frame / 5) % 4) * 408.0f + 10.0f;
        Look(x, x + 100.0f, y, y + 100.0f, 1.0f);
        Step(tick += 400);
        TheDisplay().CreatePreparedTextures();
        if (frame % 4 == 3) settle();
    }
    settle();
    // Later frames take the count down to the limit, one tile a frame.
    for (int frame = 0; frame < 8; ++frame) Step(tick += 2000);
    stop = true;
    loader.join();
    int loaded = 0;
    for (int row = 0; row < GameUi::kImageryRows; ++row)
        for (int column = 0; column < GameUi::kImageryGridColumns; ++column) {
            const std::uint32_t flags = Flags(column, row);
            if (!(flags & kTileLoaded)) continue;
            ++loaded;
            const Texture* texture = Tile(column, row).texture.load();
            ASSERT_NE(texture, nullptr);
            EXPECT_NE(texture->texture.load(), 0u);
        }
    EXPECT_EQ(Loaded(), loaded);
    EXPECT_EQ(loaded, 2);
}

TEST_F(ImageryTest, TheImageMapVariantIsCutWhenItLoads) {
    ScopedDataRoot data(VT_DATA_DIR);
    testing::LogCapture log;
    ASSERT_EQ(world().ReadMapFile("SolvaneImage", nullptr), 0);
    const GameUi& ui = TheGameUi();
    EXPECT_EQ(ui.mapImageTilesX, 2);
    EXPECT_EQ(ui.mapImageTilesY, 2);
    EXPECT_EQ(TheDisplay().imageryWidth, 432);
    EXPECT_EQ(log.Take().find("SplitMapImage"), std::string::npos);
    RgbaImage picture;
    ASSERT_TRUE(LoadImageFile(std::string(VT_DATA_DIR) + "/GRAPHICS/Imagery/SolvaneImage.PNG", picture));
    const std::vector<std::uint8_t>& texels = Device().textures[ui.mapImageTiles[1][1]->texture.load() - 1].rgba;
    EXPECT_TRUE(std::equal(texels.begin(), texels.begin() + 4 * 100, picture.PixelAt(252, 252)));
}

// The game's stop ends a running loader although no simulation thread ran to take the quit
// event from it.
TEST(ImageryLoaderStopTest, StopAllEndsTheLoaderWithoutASimulationThread) {
    TheSimulationEvents().quit.Reset();
    GameThreadStarter& starter = TheGameThreadStarter();
    starter.StartImageryLoader();
    starter.StopAll();
    EXPECT_TRUE(TheSimulationEvents().quit.IsSet());
    starter.StopAll();  // safe twice
}

}  // namespace
}  // namespace vt::test
