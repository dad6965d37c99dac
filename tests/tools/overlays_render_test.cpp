// The runner's --render of the demo after 30 days with the overlay options file, drawn on SDL's
// offscreen driver into PNGs kept in the build folder. The order lines and move paths of the local
// region's units are found by drawing the same view again with a unit given an order and
// comparing the pixels along its way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "map_pixels.h"
#include "map_render.h"
#include "mapview/map_view.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t Packed(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

class OverlaysRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        const fs::path file = folder_->path() / "render-overlays.png";
        const std::string path = file.string();
        const std::string options = OptionsFile().string();
        std::ostringstream out, err;
        code_ = sim_tool::Run(std::vector<std::string_view>{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "30",
                                                  "--render", path, "--options", options},
                    out, err);
        output_ = new std::string(out.str() + err.str());
        image_ = new RgbaImage;
        LoadPngFile(file, *image_);
        KeepInBuildFolder(file);
    }
    static void TearDownTestSuite() {
        delete folder_;
        delete output_;
        delete image_;
    }
    static fs::path OptionsFile() { return fs::path(VT_FIXTURES_DIR) / "options" / "Overlays.INI"; }

    // The view drawn again with the options file (or with its order lines of all units switched
    // off), kept as render-overlays-<name>.png.
    static RgbaImage Variant(const char* name, bool allPaths) {
        ScopedDataRoot root(VT_DATA_DIR);
        const Options saved = TheOptions();
        MapRenderRequest request;
        request.options = OptionsFile();
        const fs::path file = folder_->path() / (std::string("render-overlays-") + name + ".png");
        std::string error;
        if (!allPaths) {
            request.options = folder_->path() / "NoPaths.INI";
            WriteOptionsWithoutPaths(request.options);
        }
        EXPECT_TRUE(RenderMapToPng(request, file, error)) << error;
        TheOptions() = saved;
        KeepInBuildFolder(file);
        RgbaImage image;
        LoadPngFile(file, image);
        return image;
    }
    // The fixture's options with the order lines of all units switched off.
    static void WriteOptionsWithoutPaths(const fs::path& to) {
        std::ifstream in(OptionsFile(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const std::string key = "bunitallpath:\t1";
        s.replace(s.find(key), key.size(), "bunitallpath:\t0");
        std::ofstream(to, std::ios::binary) << s;
    }

    // A unit of the local region standing well inside the picture with room for a way six hexes
    // east of it, or null.
    static Unit* LocalUnitInView() {
        World& world = TheWorld();
        for (Unit* unit : world.units) {
            if (unit->ownerSlot != world.simulation.localSlot || IsDestroyed(*unit) || IsCarried(*unit) ||
                unit->classId == 0 || (unit->unitFlags & kUnitFacility) || !unit->IsPlaced() ||
                (unit->pendingOrder.orderState & kOrderStateInactive))
                continue;
            std::int32_t a[2], b[2];
            ProjectHexCentre(unit->PackedPosition(), 0.0f, 0.0f, a);
            ProjectHexCentre(unit->PackedPosition() + 6, 0.0f, 0.0f, b);
            if (a[0] > 40 && a[1] > 40 && b[0] < 984 && b[1] < 728 && a[1] < 728) return unit;
        }
        return nullptr;
    }

    static test::TempFolder* folder_;
    static int code_;
    static std::string* output_;
    static RgbaImage* image_;
};

test::TempFolder* OverlaysRenderTest::folder_ = nullptr;
int OverlaysRenderTest::code_ = -1;
std::string* OverlaysRenderTest::output_ = nullptr;
RgbaImage* OverlaysRenderTest::image_ = nullptr;

TEST_F(OverlaysRenderTest, TheRunnerDrawsTheMapWithTheOverlayOptions) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    EXPECT_NE(output_->find("render: "), std::string::npos);
    EXPECT_EQ(output_->find("no options file"), std::string::npos) << *output_;
    ASSERT_EQ(image_->width, 1024u);
    ASSERT_EQ(image_->height, 768u);
    // The file's switches are read as keys of the options section.
    Options read{};
    ASSERT_EQ(read.LoadFromFile(OptionsFile()), 0);
    EXPECT_TRUE(read.interfaceFlags & Options::InterfaceFlag::bunitallpath);
    const std::uint32_t layers = Options::OverlayFlag::ovshowownership | Options::OverlayFlag::ovshowsupply |
                                 Options::OverlayFlag::ovshowlos | Options::OverlayFlag::ovshowweather |
                                 Options::OverlayFlag::ovshowhotspots;
    EXPECT_EQ(read.overlayFlags & layers, layers);
}

TEST_F(OverlaysRenderTest, AUnitUnderOrdersShowsItsLineOrItsPath) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    Unit* unit = LocalUnitInView();
    ASSERT_NE(unit, nullptr) << "no unit of the local region in view";
    const std::uint32_t here = unit->PackedPosition();
    const std::uint32_t there = here + 6;
    const UnitOrder kept = unit->pendingOrder;
    const std::uint32_t keptPath = unit->paths[0];
    unit->pendingOrder.orderWord |= 0x10000;
    unit->pendingOrder.destination = HexCoord::FromPacked(there);
    unit->paths[0] = 0;
    std::int32_t middle[2];

    // Without a path: a straight line from the unit to its destination.
    const RgbaImage line = Variant("order-line", true);
    const RgbaImage none = Variant("no-order-lines", false);
    // The line runs level with the unit's hex centre; the hex halfway lies half a row off it.
    ProjectHexCentre(here + 3, 0.0f, (here & 1) ? 11.0f : -11.0f, middle);
    EXPECT_GT(Differing(line, none, middle[0], middle[1], 3), 3) << "the order line between the unit and its target";

    // On its path's cursor hex: the path pieces, east by south-east and north-east steps.
    const std::uint32_t waypoints[kMovePathWaypoints] = {here, there};
    unit->paths[0] = NewMovePath(there, waypoints);
    const std::uint8_t east[] = {5, 2, 5, 2, 5, 2};
    const std::uint8_t eastFromOdd[] = {2, 5, 2, 5, 2, 5};
    MovePathOf(unit->paths[0])->TakeSearchResult((here & 1) ? eastFromOdd : east, 6, there, false);
    const RgbaImage path = Variant("move-path", true);
    ProjectHexCentre(here + 2, 0.0f, 0.0f, middle);
    EXPECT_GT(Differing(path, none, middle[0], middle[1], 6), 8) << "a path piece on the way";

    ReleaseMovePath(unit->paths[0]);
    unit->paths[0] = keptPath;
    unit->pendingOrder = kept;
}

}  // namespace
}  // namespace vt::sim_tool
