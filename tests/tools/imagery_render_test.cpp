// The runner's --render of the demo on its image-map variant, drawn on SDL's offscreen driver into
// PNGs kept in the build folder: close to the ground the frame shows the imagery tiles that the
// loader's step brought in, further out (imagery pushed closer by "MapHDLevel") the map image's
// tiles. The pixels of both are compared with the pictures they come from, at the world points the
// camera puts under them. Close to the ground, over a road, the terrain's decals, its objects and
// the road and rail pieces are sampled where the camera puts their hexes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "map_pixels.h"
#include "map_render.h"
#include "mapview/map_view.h"
#include "platform/image_file.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "shell/app_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "world/hex.h"
#include "world/terrain.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// The demo's imagery: its picture and tiles, loaded once.
class DemoImagery {
public:
    DemoImagery() { LoadImageFile(Folder() / "SolvaneImage.PNG", picture_); }
    // The colour the map image puts at world point (x, y) (y southward); false off the picture.
    bool ImageColour(float x, float y, float scale, const std::uint8_t*& rgba) const {
        const std::int32_t px = std::int32_t(x / scale), py = std::int32_t(y / scale);
        if (px < 0 || py < 0 || px >= std::int32_t(picture_.width) || py >= std::int32_t(picture_.height)) return false;
        rgba = picture_.PixelAt(std::uint32_t(px), std::uint32_t(py));
        return true;
    }
    // The colour the imagery tiles put there: tenth-pixels of the map image, 1,020 a tile.
    bool TileColour(float x, float y, float scale, const std::uint8_t*& rgba) {
        const std::int32_t tx = std::int32_t(10.0f * x / scale), ty = std::int32_t(10.0f * y / scale);
        if (tx < 0 || ty < 0) return false;
        const int column = tx / 1020, row = ty / 1020;
        const RgbaImage* tile = Tile(column, row);
        if (tile == nullptr) return false;
        rgba = tile->PixelAt(std::uint32_t(tx - 1020 * column), std::uint32_t(ty - 1020 * row));
        return true;
    }

private:
    static fs::path Folder() { return fs::path(VT_DATA_DIR) / "GRAPHICS" / "Imagery"; }
    const RgbaImage* Tile(int column, int row) {
        const int key = column * 100 + row;
        auto found = tiles_.find(key);
        if (found == tiles_.end()) {
            char name[32];
            std::snprintf(name, sizeof name, "W%03d%03d.JPG", column, row);
            RgbaImage image;
            if (!LoadImageFile(Folder() / name, image)) image = RgbaImage();
            found = tiles_.emplace(key, std::move(image)).first;
        }
        return found->second.width ? &found->second : nullptr;
    }
    RgbaImage picture_;
    std::map<int, RgbaImage> tiles_;
};

// The mean difference (the three channels summed) between the frame's pixels on a grid and the
// colour `source` gives their world points, where it gives one.
template <typename Source>
double MeanDifference(const RgbaImage& frame, Source source) {
    const MapView& view = TheMapView();
    int sampled = 0;
    double sum = 0.0;
    for (std::int32_t py = 24; py < std::int32_t(frame.height) - 24; py += 8)
        for (std::int32_t px = 24; px < std::int32_t(frame.width) - 24; px += 8) {
            float wx = 0.0f, wy = 0.0f;
            const std::uint8_t* expected = nullptr;
            if (!view.UnprojectToWorld(float(px) + 0.5f, float(py) + 0.5f, wx, wy) ||
                !source(wx, wy, view.imageScaleX, expected))
                continue;
            const std::uint8_t* p = frame.PixelAt(std::uint32_t(px), std::uint32_t(py));
            ++sampled;
            sum += std::abs(p[0] - expected[0]) + std::abs(p[1] - expected[1]) + std::abs(p[2] - expected[2]);
        }
    return sampled < 1000 ? 1e9 : sum / sampled;
}

// How far a frame lies from the imagery tiles and from the map image (the picture and the tiles
// show the same ground, the tiles ten times finer: a frame lies nearer the one it was drawn from).
struct Differences {
    double tiles = 0.0, image = 0.0;
};

// The ground alone: the terrain's decals and objects hidden.
const std::string kGroundOnly = std::string(VT_FIXTURES_DIR) + "/options/GroundOnly.INI";

class ImageryRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        imagery_ = new DemoImagery;
        const fs::path near = folder_->path() / "render-image-map-near.png";
        std::ostringstream out, err;
        code_ = sim_tool::Run(std::vector<std::string_view>{"--data", VT_DATA_DIR, "--scenario", "SolvaneImage", "--days",
                                                            "1", "--zoom", "0.5", "--options", kGroundOnly, "--render", near.string()},
                              out, err);
        output_ = new std::string(out.str() + err.str());
        runnerNear_ = Measure(near);

        // The same game without the layers over the ground: close, with the imagery and with it
        // pushed nearer the ground than the view ("MapHDLevel"), and further out.
        ScopedDataRoot root(VT_DATA_DIR);
        close_ = Render("close", 0.5f, 1);
        closeWithoutImagery_ = Render("close-no-imagery", 0.5f, 100);
        far_ = Render("far", 1.0f, 5);
        TheOptions().SetDefaults();
    }
    static void TearDownTestSuite() {
        delete folder_;
        delete output_;
        delete imagery_;
    }
    static Differences Measure(const fs::path& file) {
        RgbaImage frame;
        LoadPngFile(file, frame);
        KeepInBuildFolder(file);
        Differences d;
        d.tiles = MeanDifference(frame, [](float x, float y, float s, const std::uint8_t*& c) {
            return imagery_->TileColour(x, y, s, c);
        });
        d.image = MeanDifference(frame, [](float x, float y, float s, const std::uint8_t*& c) {
            return imagery_->ImageColour(x, y, s, c);
        });
        return d;
    }
    static Differences Render(const char* name, float zoom, std::uint32_t level) {
        const std::uint32_t keptLevel = TheAppSettings().MapHDLevel;
        TheAppSettings().MapHDLevel = level;
        TheOptions().SetDefaults();
        // The terrain's decals and objects stand over the ground: hidden, the ground is compared alone.
        TheOptions().overlayFlags = Options::OverlayFlag::ovhideallterrain;
        MapRenderRequest request;
        request.zoom = zoom;
        const fs::path file = folder_->path() / (std::string("render-image-map-") + name + ".png");
        std::string error;
        EXPECT_TRUE(RenderMapToPng(request, file, error)) << error;
        TheAppSettings().MapHDLevel = keptLevel;
        return Measure(file);
    }
    static test::TempFolder* folder_;
    static DemoImagery* imagery_;
    static int code_;
    static std::string* output_;
    static Differences runnerNear_, close_, closeWithoutImagery_, far_;
};

test::TempFolder* ImageryRenderTest::folder_ = nullptr;
DemoImagery* ImageryRenderTest::imagery_ = nullptr;
int ImageryRenderTest::code_ = -1;
std::string* ImageryRenderTest::output_ = nullptr;
Differences ImageryRenderTest::runnerNear_, ImageryRenderTest::close_, ImageryRenderTest::closeWithoutImagery_,
    ImageryRenderTest::far_;

TEST_F(ImageryRenderTest, CloseToTheGroundTheImageryTilesShow) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    EXPECT_NE(output_->find("render: "), std::string::npos);
    // The runner's own picture is the whole frame, the game's screens over much of the ground: it
    // is kept, and the ground is compared in the renders of the map alone below.
    EXPECT_LT(runnerNear_.tiles, 1e9) << "the runner's frame shows the ground";
    EXPECT_LT(close_.tiles, 0.85 * close_.image);
    // Without the imagery the same view shows the map image.
    EXPECT_LT(closeWithoutImagery_.image, closeWithoutImagery_.tiles);
}

TEST_F(ImageryRenderTest, FurtherOutTheMapImageShows) {
    EXPECT_LT(far_.image, 0.85 * far_.tiles);
    EXPECT_LT(far_.image, 20.0);
}

// ---- Terrain decals, objects, roads and rails ----

// Hexes of the loaded image map chosen for what stands on them.
struct TerrainHexes {
    std::uint32_t road = 0, rail = 0, decal = 0, object = 0;
};

// A hex whose link slot `slot` holds a built road (or rail) with both ends.
bool HasLink(const Hex& hex, bool rail) {
    for (int slot = 0; slot < 2; ++slot) {
        const int state = Hex::LinkState(hex.linkStateConfirmed, slot);
        if ((state & 0x3) == 0x3 && (hex.linkSlots[slot] & Hex::kLinkInUse) &&
            ((hex.linkSlots[slot] & Hex::kLinkRail) != 0) == rail)
            return true;
    }
    return false;
}

constexpr std::uint32_t PackedHex(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

class TerrainRenderTest : public ::testing::Test {
protected:
    static constexpr int kView = 1024;

    // The runner plays the image map's first day; the map alone is then drawn three times over the
    // same view close to the ground, centred on a road: with everything, with the terrain's
    // objects switched off, and with the terrain hidden (the roads and rails stay).
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        imagery_ = new DemoImagery;
        std::ostringstream out, err;
        code_ = sim_tool::Run(std::vector<std::string_view>{"--data", VT_DATA_DIR, "--scenario", "SolvaneImage", "--days",
                                                            "1", "--render", (folder_->path() / "first-day.png").string()},
                              out, err);
        if (code_ != kExitSuccess) return;
        ScopedDataRoot root(VT_DATA_DIR);
        hexes_ = ChooseHexes();
        if (hexes_.road == 0 || hexes_.object == 0) return;
        objects_ = Render("terrain-objects", hexes_.object, 0);
        noObjects_ = Render("terrain-no-objects", hexes_.object, Options::CheatFlag::noTerrainMeshes);
        objectChanged_ = Changed(*objects_, *noObjects_, hexes_.object, 6);
        // The road's view is drawn last: its camera stays for the samples of the tests.
        all_ = Render("terrain-all", hexes_.road, 0);
        ground_ = Render("terrain-hidden", hexes_.road, 0, Options::OverlayFlag::ovhideallterrain);
        TheOptions().SetDefaults();
    }
    static void TearDownTestSuite() {
        delete folder_;
        delete imagery_;
        delete all_;
        delete objects_;
        delete noObjects_;
        delete ground_;
    }

    // A road with a rail and open land with a decal alone (no link, no object, no unit or
    // facility, not beside water) a few hexes from it; a hex with a terrain object anywhere.
    static TerrainHexes ChooseHexes() {
        const World& world = TheWorld();
        const int width = world.mapHeader.width, height = world.mapHeader.height;
        const auto at = [&](int x, int y) -> const Hex& { return world.hexes[std::int64_t(y) * width + x]; };
        const auto look = [&](const Hex& hex, bool objects) {
            const TerrainType& t = world.terrainTypes[hex.TerrainIndex()];
            if ((t.terrainFlags & TerrainType::TerrainFlag::water) ||
                (hex.neighbourFlags & (Hex::kNeighbourWater | Hex::kNeighbourTerrainFlag10)) ||
                (hex.presenceBits & (Hex::kPresenceFacility | Hex::kPresenceUnitMask)) ||
                ((hex.linkStateConfirmed | hex.linkStatePending) & 0x33))
                return false;
            const TerrainLayer* layers = &t.looks[2 * (hex.linkSlots[0] & 0x0F)];
            const bool object = layers[0].objectMesh || layers[1].objectMesh;
            return objects ? object : !object && (layers[0].decalTexture || layers[1].decalTexture);
        };
        TerrainHexes found;
        for (int y = 8; y < height - 8 && !found.object; ++y)
            for (int x = 8; x < width - 8 && !found.object; ++x)
                if (look(at(x, y), true)) found.object = PackedHex(x, y);
        for (int y = 8; y < height - 8; ++y)
            for (int x = 8; x < width - 8; ++x) {
                if (!HasLink(at(x, y), false)) continue;
                found.rail = found.decal = 0;
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -6; dx <= 6; ++dx) {
                        const Hex& hex = at(x + dx, y + dy);
                        if (!found.rail && HasLink(hex, true)) found.rail = PackedHex(x + dx, y + dy);
                        if (!found.decal && std::abs(dx) >= 2 && look(hex, false)) found.decal = PackedHex(x + dx, y + dy);
                    }
                if (found.rail && found.decal) {
                    found.road = PackedHex(x, y);
                    return found;
                }
            }
        return found;
    }
    // The map alone centred on hex `centre`; the camera then stays as it drew it.
    static RgbaImage* Render(const char* name, std::uint32_t centre, std::uint32_t cheat, std::uint32_t overlay = 0) {
        TheOptions().SetDefaults();
        // No information layer over the ground.
        TheOptions().overlayFlags = overlay;
        TheOptions().cheatFlags |= cheat;
        MapRenderRequest request;
        request.width = request.height = kView;
        request.zoom = 0.3f;
        request.atGiven = true;
        request.at[0] = std::int16_t(centre & 0xFFFF);
        request.at[1] = std::int16_t(centre >> 16);
        const fs::path file = folder_->path() / (std::string("render-image-map-") + name + ".png");
        std::string error;
        EXPECT_TRUE(RenderMapToPng(request, file, error)) << error;
        auto* frame = new RgbaImage;
        LoadPngFile(file, *frame);
        KeepInBuildFolder(file);
        return frame;
    }
    // The pixel of a hex's centre, inside the frame.
    static bool Centre(std::uint32_t packed, std::int32_t (&pixel)[2]) {
        ProjectHexCentre(packed, 0.0f, 0.0f, pixel);
        return pixel[0] >= 8 && pixel[1] >= 8 && pixel[0] < kView - 8 && pixel[1] < kView - 8;
    }
    // Pixels around a hex's centre that lie away from the imagery's own colour there.
    static int AwayFromTheGround(const RgbaImage& frame, std::uint32_t packed, std::int32_t radius) {
        std::int32_t c[2];
        if (!Centre(packed, c)) return -1;
        const MapView& view = TheMapView();
        int n = 0;
        for (std::int32_t py = c[1] - radius; py <= c[1] + radius; ++py)
            for (std::int32_t px = c[0] - radius; px <= c[0] + radius; ++px) {
                float wx = 0.0f, wy = 0.0f;
                const std::uint8_t* ground = nullptr;
                if (!view.UnprojectToWorld(float(px) + 0.5f, float(py) + 0.5f, wx, wy) ||
                    !imagery_->TileColour(wx, wy, view.imageScaleX, ground))
                    continue;
                const std::uint8_t* p = frame.PixelAt(std::uint32_t(px), std::uint32_t(py));
                n += std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > 60;
            }
        return n;
    }
    static int Changed(const RgbaImage& a, const RgbaImage& b, std::uint32_t packed, std::int32_t radius) {
        std::int32_t c[2];
        if (!Centre(packed, c)) return -1;
        return Differing(a, b, c[0], c[1], radius);
    }

    static test::TempFolder* folder_;
    static DemoImagery* imagery_;
    static int code_;
    static int objectChanged_;
    static TerrainHexes hexes_;
    static RgbaImage *all_, *objects_, *noObjects_, *ground_;
};

test::TempFolder* TerrainRenderTest::folder_ = nullptr;
DemoImagery* TerrainRenderTest::imagery_ = nullptr;
int TerrainRenderTest::code_ = -1;
int TerrainRenderTest::objectChanged_ = -1;
TerrainHexes TerrainRenderTest::hexes_;
RgbaImage *TerrainRenderTest::all_ = nullptr, *TerrainRenderTest::objects_ = nullptr,
          *TerrainRenderTest::noObjects_ = nullptr, *TerrainRenderTest::ground_ = nullptr;

TEST_F(TerrainRenderTest, DecalsAndObjectsDressTheGroundWhereTheirHexesLie) {
    ASSERT_EQ(code_, kExitSuccess);
    ASSERT_NE(hexes_.decal, 0u) << "the image map has a road with a rail and open land beside it";
    ASSERT_NE(hexes_.object, 0u) << "the image map has a wood";
    ASSERT_TRUE(all_ && objects_ && noObjects_ && ground_);
    // A terrain object stands on its hex (sampled in the view centred on it).
    EXPECT_GT(objectChanged_, 10);
    // A decal changes its hex against the bare ground (the view centred on the road).
    EXPECT_GT(Changed(*all_, *ground_, hexes_.decal, 16), 8);
}

TEST_F(TerrainRenderTest, RoadsAndRailsLieOnTheGroundWithTheTerrainHidden) {
    ASSERT_EQ(code_, kExitSuccess);
    ASSERT_NE(hexes_.rail, 0u);
    ASSERT_TRUE(ground_ != nullptr);
    // With the terrain hidden the ground is the imagery's, but for the pieces of roads and rails.
    EXPECT_GT(AwayFromTheGround(*ground_, hexes_.road, 3), 6);
    EXPECT_GT(AwayFromTheGround(*ground_, hexes_.rail, 3), 6);
    EXPECT_LE(AwayFromTheGround(*ground_, hexes_.decal, 3), 2);
}

}  // namespace
}  // namespace vt::sim_tool
