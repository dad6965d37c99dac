// The runner's --render of the demo on its image-map variant, drawn on SDL's offscreen driver into
// PNGs kept in the build folder: close to the ground the frame shows the imagery tiles that the
// loader's step brought in, further out (imagery pushed closer by "MapHDLevel") the map image's
// tiles. The pixels of both are compared with the pictures they come from, at the world points the
// camera puts under them.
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

}  // namespace
}  // namespace vt::sim_tool
