// The runner's --render of the demo after 30 days with the overlay options file, drawn on SDL's
// offscreen driver into PNGs kept in the build folder. The order lines and move paths of the local
// region's units are found by drawing the same view again, untinted, with a unit given an order and
// comparing the pixels along its way. The tints are read from the hex overlay texture's CPU image
// of the same view drawn again, and the frame's pixels are compared with the view without them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout_render.h"
#include "map_pixels.h"
#include "ai/hotspot.h"
#include "map_render.h"
#include "mapview/map_view.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "shell/game_options.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "shell/options.h"
#include "shell/texture.h"
#include "sim_runner.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/terrain.h"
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

    // The view drawn again with the options file less its tints (the hex overlays are drawn over
    // the order lines, and the supply tint near a capital nearly hides them), or less its order
    // lines of all units too, kept as render-overlays-<name>.png.
    static RgbaImage Variant(const char* name, bool allPaths) {
        ScopedDataRoot root(VT_DATA_DIR);
        const Options saved = TheOptions();
        MapRenderRequest request;
        request.options = folder_->path() / (std::string(name) + ".INI");
        WriteUntintedOptions(request.options, allPaths);
        const fs::path file = folder_->path() / (std::string("render-overlays-") + name + ".png");
        std::string error;
        EXPECT_TRUE(RenderMapToPng(request, file, error)) << error;
        TheOptions() = saved;
        KeepInBuildFolder(file);
        RgbaImage image;
        LoadPngFile(file, image);
        return image;
    }
    // The fixture's options without the tints, and without the order lines of all units unless `allPaths`.
    static void WriteUntintedOptions(const fs::path& to, bool allPaths) {
        std::ifstream in(OptionsFile(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const auto off = [&](const std::string& key) {
            const std::string on = key + ":\t1";
            const std::size_t at = s.find(on);
            ASSERT_NE(at, std::string::npos) << on;
            s.replace(at, on.size(), key + ":\t0");
        };
        for (const char* key : {"ovshowownership", "ovshowsupply", "ovshowlos", "ovshowweather"}) off(key);
        if (!allPaths) off("bunitallpath");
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


// A region's colour on the map: its own, else the options' colour of its slot.
std::uint32_t OwnerColour(std::uint8_t slot) {
    const Region* region = TheWorld().RegionAtSlot(slot);
    return region && region->regioncolor != 0 ? region->regioncolor : TheOptions().playercolor[slot];
}

// The hex overlay texel of hex (x, y) as ARGB (the first of its two texels).
std::uint32_t OverlayTexel(std::int32_t x, std::int32_t y) {
    const GameUi& ui = TheGameUi();
    const std::size_t pitch = ui.mapWorkTextures[0]->levelDesc.width;
    const std::size_t ty = 2 * std::size_t(y) + (std::size_t(x) & 1);
    const std::uint8_t* t = ui.mapWorkTexels[0].data() + (ty * pitch + std::size_t(x)) * 4;
    return std::uint32_t(t[3]) << 24 | std::uint32_t(t[0]) << 16 | std::uint32_t(t[1]) << 8 | t[2];
}

// Each channel of `texel` within a step of the texture's format of the exact colour (alpha `a`).
::testing::AssertionResult TexelNear(std::uint32_t texel, std::uint32_t rgb, float a, bool fourBits) {
    const int step = fourBits ? 9 : 1;
    const std::uint32_t want = std::uint32_t(std::lround(a * 255.0f)) << 24 | (rgb & 0xFFFFFFu);
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((texel >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > step)
            return ::testing::AssertionFailure() << std::hex << "texel " << texel << ", expected about " << want;
    return ::testing::AssertionSuccess();
}

// The mean of the 3 x 3 pixels around (x, y) as its distance from colour `rgb`.
int DistanceFrom(const RgbaImage& image, const std::int32_t (&at)[2], std::uint32_t rgb) {
    int sum[3] = {};
    for (std::int32_t dy = -1; dy <= 1; ++dy)
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const std::uint8_t* p = image.PixelAt(std::uint32_t(at[0] + dx), std::uint32_t(at[1] + dy));
            for (int i = 0; i < 3; ++i) sum[i] += p[i];
        }
    const int want[3] = {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    return std::abs(sum[0] / 9 - want[0]) + std::abs(sum[1] / 9 - want[1]) + std::abs(sum[2] / 9 - want[2]);
}

TEST_F(OverlaysRenderTest, TheOverlaysTintTheHexesAndAHotspotIsMarked) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    ScopedDataRoot root(VT_DATA_DIR);
    const Options saved = TheOptions();
    World& world = TheWorld();
    const std::int32_t width = world.mapHeader.width;
    ASSERT_GE(world.simulation.localSlot, 0);
    ASSERT_TRUE(world.visibilityMap != nullptr);
    // The demo plays with fog of war, so the line-of-sight layer draws.
    ASSERT_TRUE(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar);

    OffscreenGl gl(1024, 768);
    ASSERT_TRUE(gl) << gl.error;
    MapRenderRequest request;
    request.options = OptionsFile();
    MapScene scene(*gl.device, request);
    RgbaImage tinted, plain, hotspot;
    scene.DrawFrame(16);
    scene.DrawFrame(32);
    ASSERT_TRUE(gl.device->ReadFrame(tinted));
    const bool fourBits = TheGameUi().mapWorkTextures[0]->format == kFormatA4R4G4B4;

    // The first hex in the middle of the picture that `fits`, with its window pixel.
    std::int32_t pixel[2];
    const auto find = [&](const std::function<bool(const Hex&, std::uint8_t seen, bool water)>& fits) -> const Hex* {
        for (std::int32_t y = std::max(MapView::VisibleRow0(), 0); y < MapView::VisibleRow1(); ++y)
            for (std::int32_t x = std::max(MapView::VisibleCol0(), 1); x < std::min(MapView::VisibleCol1(), width); ++x) {
                const Hex* hex = HexAt(world, x, y);
                if (hex == nullptr) continue;
                ProjectHexCentre(Packed(x, y), 0.0f, 0.0f, pixel);
                if (pixel[0] < 60 || pixel[1] < 60 || pixel[0] > 964 || pixel[1] > 708) continue;
                const bool water = world.terrainTypes &&
                                   (world.terrainTypes[hex->TerrainIndex()].terrainFlags & TerrainType::TerrainFlag::water);
                const bool weather = hex->weatherFlags & (Hex::kSnowCover | Hex::kWetGround);
                if (!weather && fits(*hex, world.visibilityMap[std::int64_t(y) * width + x], water)) return hex;
            }
        return nullptr;
    };
    const auto coords = [&](const Hex* hex) {
        const std::int64_t i = hex - world.hexes;
        return std::pair<std::int32_t, std::int32_t>(std::int32_t(i % width), std::int32_t(i / width));
    };

    // Ownership alone over a clear hex: weight 0.5 and exactly the owner's colour.
    const Hex* owned = find([](const Hex& h, std::uint8_t seen, bool) {
        return h.ownerSlot != 0 && h.spreadLevel <= 1 && seen >= 110;
    });
    ASSERT_NE(owned, nullptr) << "no clear owned hex in view";
    const auto [ox, oy] = coords(owned);
    const std::uint32_t ownerColour = OwnerColour(owned->ownerSlot);
    EXPECT_TRUE(TexelNear(OverlayTexel(ox, oy), ownerColour, 0.5f, fourBits)) << "ownership at " << ox << "," << oy;
    std::int32_t ownedPixel[2] = {pixel[0], pixel[1]};

    // Supply over ownership in the same colour: the colour stays, the alpha grows with the level.
    const Hex* supplied = find([](const Hex& h, std::uint8_t seen, bool) {
        return h.ownerSlot != 0 && h.spreadLevel >= 40 && seen >= 110;
    });
    ASSERT_NE(supplied, nullptr) << "no supplied hex in view";
    const auto [sx, sy] = coords(supplied);
    const float w = float(supplied->spreadLevel) / 255.0f;
    EXPECT_TRUE(TexelNear(OverlayTexel(sx, sy), OwnerColour(supplied->ownerSlot), 0.5f * (1.0f - w) + w, fourBits))
        << "supply " << int(supplied->spreadLevel) << " at " << sx << "," << sy;

    // A sea hex nobody owns and the local region does not see: colour 17 with its own alpha.
    const std::uint32_t shade = TheOptions().optioncolors[17];
    ASSERT_GT(shade >> 24, 0u);
    const Hex* unseen = find([](const Hex& h, std::uint8_t seen, bool water) {
        return water && h.ownerSlot == 0 && h.spreadLevel <= 1 && seen == 0;
    });
    ASSERT_NE(unseen, nullptr) << "no unseen sea hex in view";
    const auto [ux, uy] = coords(unseen);
    EXPECT_TRUE(TexelNear(OverlayTexel(ux, uy), shade, float(shade >> 24) / 255.0f, fourBits))
        << "line of sight at " << ux << "," << uy;
    std::int32_t unseenPixel[2] = {pixel[0], pixel[1]};
    // Hexes out of view are left clear.
    EXPECT_EQ(OverlayTexel((ox + width / 2) % width, oy), 0u);

    // A Hotspot of the local region on the owned hex, drawn over the tints.
    Hotspot* h = NewRecord<Hotspot>();
    h->hex = HexCoord(std::uint16_t(ox), std::uint16_t(oy));
    h->ownerSlot = std::uint8_t(world.simulation.localSlot);
    {
        std::lock_guard<std::recursive_mutex> hold(world.Lock(WorldLock::Hotspots));
        world.hotspotLists[world.simulation.localSlot].PushBack(h);
    }
    scene.DrawFrame(48);
    EXPECT_TRUE(gl.device->ReadFrame(hotspot));
    {
        std::lock_guard<std::recursive_mutex> hold(world.Lock(WorldLock::Hotspots));
        world.hotspotLists[world.simulation.localSlot].Unlink(h);
    }
    DeleteRecord(h);
    EXPECT_GT(Differing(hotspot, tinted, ownedPixel[0], ownedPixel[1], 8), 20) << "the Hotspot marker";

    // The same view without the tints: the owned hex's pixels move off its owner's colour, the
    // unseen hex's off the shade.
    using F = Options::OverlayFlag;
    TheOptions().overlayFlags &= ~(F::ovshowownership | F::ovshowsupply | F::ovshowlos | F::ovshowweather);
    scene.DrawFrame(64);
    EXPECT_TRUE(gl.device->ReadFrame(plain));
    TheOptions() = saved;
    EXPECT_LT(DistanceFrom(tinted, ownedPixel, ownerColour), DistanceFrom(plain, ownedPixel, ownerColour));
    EXPECT_LT(DistanceFrom(tinted, unseenPixel, shade), DistanceFrom(plain, unseenPixel, shade));
    std::string error;
    const fs::path file = folder_->path() / "render-overlays-hotspot.png";
    EXPECT_TRUE(WritePngFile(file, hotspot, &error)) << error;
    KeepInBuildFolder(file);
}

TEST_F(OverlaysRenderTest, MarkerLayoutsStandOverUnitsAndCities) {
    ASSERT_EQ(code_, kExitSuccess) << *output_;
    // The demo's layouts of zoom 1.0 (level 10): the unit marker a blue box 24 x 10 whose top
    // lies 16 pixels above the hex centre, centred on it and moved right by half a pixel for each
    // unit short of 14; the city marker a red box 14 x 14 under it; the news marker a green box
    // 12 x 12 over both. The points sampled lie in no other marker of the hex or its neighbours.
    constexpr std::uint32_t kUnitMarkerRgb = 0x2E5A9D, kCityMarkerRgb = 0xB03A2E;
    // Drawn again without the tints, for the view the samples are projected in.
    const RgbaImage image = Variant("markers", true);
    ASSERT_EQ(image.width, 1024u);
    const Unit* unit = LocalUnitInView();
    ASSERT_NE(unit, nullptr) << "no unit of the local region in view";
    std::int32_t at[2];
    ProjectHexCentre(unit->PackedPosition(), 0.0f, 0.0f, at);
    // Row 8 of the marker, under its strength bars.
    at[0] += 8;
    at[1] -= 8;
    EXPECT_LT(DistanceFrom(image, at, kUnitMarkerRgb), 12) << "unit marker at " << at[0] << "," << at[1];

    // A city hex of the view (a facility there, urban ground) wants its marker.
    World& world = TheWorld();
    const std::int32_t width = world.mapHeader.width;
    bool found = false;
    for (std::int32_t y = std::max(MapView::VisibleRow0(), 0); y < MapView::VisibleRow1() && !found; ++y)
        for (std::int32_t x = std::max(MapView::VisibleCol0(), 1); x < std::min(MapView::VisibleCol1(), width); ++x) {
            const Hex* hex = HexAt(world, x, y);
            if (hex == nullptr || !(hex->presenceBits & Hex::kPresenceFacility) || !(hex->hexFlags & Hex::kUrban))
                continue;
            ProjectHexCentre(Packed(x, y), 0.0f, 0.0f, at);
            if (at[0] < 40 || at[1] < 40 || at[0] > 984 || at[1] > 728) continue;
            at[0] += 3;
            at[1] -= 4;
            EXPECT_LT(DistanceFrom(image, at, kCityMarkerRgb), 12) << "city marker of " << x << "," << y;
            found = true;
            break;
        }
    EXPECT_TRUE(found) << "no city in view";
}

}  // namespace
}  // namespace vt::sim_tool
