// The map editor's tools and the scenario's road action on the demo world: a scripted editor run
// paints terrain and owners with the large brush, fills an area and lays a road, and the map drawn
// on SDL's offscreen driver (PNGs kept in the build folder) shows the paint and the fill where the
// camera puts them; a scenario event's road action lays its road between two of a region's hexes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "map_pixels.h"
#include "map_render.h"
#include "mapview/map_editor.h"
#include "mapview/map_view.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "sim/scenario_actions_map.h"
#include "sim/scenario_event.h"
#include "sim/scenario_event_run.h"
#include "sim_runner.h"
#include "units/hex_chain.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/hex_terrain.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

std::uint32_t P(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

// The map around `centre` drawn into `file` and read back.
RgbaImage Render(std::uint32_t centre, const fs::path& file) {
    ScopedDataRoot root(VT_DATA_DIR);
    MapRenderRequest request;
    request.atGiven = true;
    request.at[0] = std::int16_t(centre & 0xFFFF);
    request.at[1] = std::int16_t(centre >> 16);
    std::string error;
    EXPECT_TRUE(RenderMapToPng(request, file, error)) << error;
    KeepInBuildFolder(file);
    RgbaImage image;
    LoadPngFile(file, image);
    return image;
}

// Starts a path at the selected hex as the map's placement does (that placement is not built yet).
class PathStartingEditorServices : public MapEditorServices {
public:
    void BeginLinkPathPlacement(std::int32_t mode) override {
        PlacementPath& path = TheGameUi().placementPath;
        path = PlacementPath{};
        path.mode = mode;
        path.waypoints[0] = path.waypoints[1] = TheWorld().simulation.selectedHex.Packed();
        path.flags = PlacementPath::kLooseEnd;
    }
};

// Whether every hex of the block of `radius` rings around (x, y) is land without links, all of
// one owner in play; the owner, or 0.
int QuietLandOwner(const World& world, int x, int y, int radius) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    int owner = -1;
    for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            if (!map.Contains(x + dx, y + dy)) return 0;
            const Hex& hex = world.hexes[map.IndexOf(HexCoord(std::uint16_t(x + dx), std::uint16_t(y + dy)))];
            if (!IsLandHex(world, hex) || hex.linkStateConfirmed || hex.ownerSlot == 0) return 0;
            if (owner >= 0 && hex.ownerSlot != owner) return 0;
            owner = hex.ownerSlot;
        }
    return owner;
}

TEST(MapEditorDemoRun, PaintFillAndRoadOfAScriptedRunShowOnTheRenderedMap) {
    test::TempFolder folder;
    std::ostringstream out, err;
    const std::string first = (folder.path() / "render-editor-launch.png").string();
    ASSERT_EQ(sim_tool::Run(std::vector<std::string_view>{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "1",
                                                "--render", first},
                  out, err),
              kExitSuccess)
        << out.str() << err.str();
    World& world = TheWorld();
    const HexCoord centre = world.simulation.selectedHex;
    ASSERT_NE(centre.Packed(), 0u);

    // Quiet land in view for each tool, apart from each other: the paint, the fill and the road,
    // and one place left alone.
    std::vector<HexCoord> spots;
    std::vector<int> owners;
    for (int dy = -7; dy <= 7 && spots.size() < 4; ++dy)
        for (int dx = -14; dx <= 14 && spots.size() < 4; ++dx) {
            const int x = centre.x + dx, y = centre.y + dy;
            bool apart = true;
            for (const HexCoord& s : spots) apart = apart && (std::abs(s.x - x) >= 7 || std::abs(s.y - y) >= 6);
            const int o = apart ? QuietLandOwner(world, x, y, 2) : 0;
            if (o == 0) continue;
            spots.push_back(HexCoord(std::uint16_t(x), std::uint16_t(y)));
            owners.push_back(o);
        }
    ASSERT_EQ(spots.size(), 4u) << "no quiet land around the selected hex";
    const HexCoord paint = spots[0], fill = spots[1], road = spots[2], untouched = spots[3];
    int otherOwner = 0;
    for (int slot = 1; slot <= world.simulation.regionCount && !otherOwner; ++slot)
        if (slot != owners[0] && world.RegionAtSlot(slot)) otherOwner = slot;
    ASSERT_NE(otherOwner, 0);

    const RgbaImage before = Render(centre.Packed(), folder.path() / "render-editor-before.png");

    SetGameUiMode(kGameUiMapEditor);
    std::optional<ScopedUserFolderOverride> userFolders(std::in_place, folder.path() / "docs", folder.path() / "settings");
    PathStartingEditorServices services;
    ScopedMapEditorServices scoped(services);
    MapEditorBrush& brush = TheMapEditorBrush();
    brush = MapEditorBrush{};
    const int paintTerrain = world.hexes[HexMapShape::Of(world.mapHeader).IndexOf(paint)].TerrainIndex() == 13 ? 9 : 13;
    const int patchTerrain = 2;  // a lake: nowhere near quiet land
    const int fillTerrain = 0;

    // The large brush: terrain and owner on the hex and its six neighbours.
    world.simulation.SelectHex(paint.x, paint.y);
    world.simulation.editorTerrain = paintTerrain;
    brush.ownerValue = std::uint32_t(otherOwner);
    brush.flags = kBrushActive | kBrushTerrain | kBrushOwner | kBrushLarge;
    MapEditorClickAtHex(0);
    // A patch of lake, then filled as one area with open sea (the backup goes to the documents).
    world.simulation.SelectHex(fill.x, fill.y);
    world.simulation.editorTerrain = patchTerrain;
    brush.flags = kBrushActive | kBrushTerrain | kBrushLarge;
    MapEditorClickAtHex(0);
    world.simulation.editorTerrain = fillTerrain;
    brush.flags = kBrushActive | kBrushTerrain | kBrushFillRequest;
    MapEditorClickAtHex(0);
    // A road: the place tool pressed at both ends.
    brush.flags = kBrushActive;
    brush.tool = 1;
    brush.placementClass = kRoadClass;
    world.simulation.SelectHex(std::uint16_t(road.x - 2), road.y);
    MapEditorClickAtHex(0);
    world.simulation.SelectHex(std::uint16_t(road.x + 2), road.y);
    MapEditorClickAtHex(0);
    EXPECT_EQ(QueuedEditorWriteCount(), 0u);
    userFolders.reset();
    brush = MapEditorBrush{};
    TheGameUi().placementPath = PlacementPath{};
    TheGameUi().linkPathActive = 0;

    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    auto at = [&](HexCoord c, int dx, int dy) -> Hex& {
        return world.hexes[map.IndexOf(HexCoord(std::uint16_t(c.x + dx), std::uint16_t(c.y + dy)))];
    };
    EXPECT_EQ(at(paint, 0, 1).TerrainIndex(), paintTerrain);
    EXPECT_EQ(at(paint, 0, 1).ownerSlot, otherOwner);
    EXPECT_EQ(at(fill, 0, -1).TerrainIndex(), fillTerrain);
    EXPECT_TRUE(fs::exists(folder.path() / "docs" / "BACKUPS" / "AUTOBACKUPFILL.MAPX"));
    for (int dx = -2; dx <= 2; ++dx) {
        const Hex& hex = at(road, dx, 0);
        EXPECT_NE(hex.linkStateConfirmed, 0) << dx;
        EXPECT_EQ(hex.linkSlots[1] & (Hex::kLinkInUse | Hex::kLinkRail), Hex::kLinkInUse) << dx;  // a road
    }

    TheWorld().simulation.selectedHex = centre;
    const RgbaImage after = Render(centre.Packed(), folder.path() / "render-editor-after.png");
    std::int32_t pixel[2];
    ProjectHexCentre(paint.Packed(), 0.0f, 0.0f, pixel);
    EXPECT_GT(Differing(before, after, pixel[0], pixel[1], 8), 40) << "the painted terrain";
    ProjectHexCentre(P(paint.x, paint.y + 1), 0.0f, 11.0f, pixel);  // the patch's southern edge
    EXPECT_GT(Differing(before, after, pixel[0], pixel[1], 3), 3) << "the border of the new owner";
    ProjectHexCentre(fill.Packed(), 0.0f, 0.0f, pixel);
    EXPECT_GT(Differing(before, after, pixel[0], pixel[1], 8), 40) << "the filled area";
    ProjectHexCentre(untouched.Packed(), 0.0f, 0.0f, pixel);
    EXPECT_LE(Differing(before, after, pixel[0], pixel[1], 8), 4) << "a place no tool touched";
}

TEST(ScenarioRoadOnTheDemo, TheRoadActionLaysItsRoadBetweenTwoOfTheRegionsHexes) {
    const DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    World& world = TheWorld();
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    // Five quiet hexes of one region in a row.
    int found = 0, fx = 0, fy = 0;
    for (int y = 1; y + 1 < map.height && !found; ++y)
        for (int x = 1; x + 6 < map.width && !found; ++x) {
            const int owner = world.hexes[map.IndexOf(HexCoord(std::uint16_t(x), std::uint16_t(y)))].ownerSlot;
            bool quiet = owner != 0 && world.RegionAtSlot(owner);
            for (int i = 0; i < 5 && quiet; ++i) {
                const Hex& hex = world.hexes[map.IndexOf(HexCoord(std::uint16_t(x + i), std::uint16_t(y)))];
                quiet = hex.ownerSlot == owner && IsLandHex(world, hex) && hex.linkStateConfirmed == 0;
            }
            if (quiet) found = owner, fx = x, fy = y;
        }
    ASSERT_NE(found, 0);

    ScenarioEvent event{};
    event.action = 42;
    event.value = 0;  // the road class
    event.intParams[0] = fx;
    event.intParams[1] = fy;
    event.intParams[2] = fx + 4;
    event.intParams[3] = fy;
    event.floatParams[0] = 1.0f;  // finished at once
    ScenarioEventRun run{event};
    run.subject = world.RegionAtSlot(found);
    run.subjectSlot = std::uint8_t(found);
    ScenarioActionEnd end = ScenarioActionEnd::kReturnAtOnce;
    EXPECT_TRUE(RunMapEventAction(run, end));
    for (int i = 0; i < 5; ++i) {
        const Hex& hex = world.hexes[map.IndexOf(HexCoord(std::uint16_t(fx + i), std::uint16_t(fy)))];
        EXPECT_NE(hex.linkStateConfirmed, 0) << i;
        EXPECT_EQ(hex.linkStatePending, hex.linkStateConfirmed) << i;
        EXPECT_EQ(hex.linkSlots[1] & (Hex::kLinkInUse | Hex::kLinkRail), Hex::kLinkInUse) << i;
        EXPECT_EQ(hex.weatherFlags & Hex::kLinkConditionMask, Hex::kLinkComplete) << i;
    }
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
