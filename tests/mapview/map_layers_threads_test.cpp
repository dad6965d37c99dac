// Frames with every map layer on complete while another thread holds the simulation-step lock for
// the whole test and meanwhile moves units, re-aims their paths and adds and removes hotspots,
// each under the lock its writers take: no layer waits on the simulation thread. The same again
// on a map drawn from its image, with the terrain meshes and the road and rail pieces, the map
// image and the imagery tiles (the game's imagery loader running on its own thread) and the
// marker layouts with the unit tally on.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "ai/hotspot.h"
#include "map_fixture.h"
#include "gui/hap_screen.h"
#include "gui/hap_object.h"
#include "mapview/imagery.h"
#include "mapview/map_layers.h"
#include "mapview/marker_layouts.h"
#include "mapview/terrain_meshes.h"
#include "shell/game_launch.h"
#include "screens/game_ui.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "sim/simulation_thread.h"
#include "units/interface_handle.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/terrain.h"
#include "world/text_reader.h"

namespace vt::test {
namespace {

constexpr std::uint32_t Packed(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

// A marker layout: a box of the size, counting the times it is shown.
class MarkerScreen : public HapScreen {
public:
    explicit MarkerScreen(const char* name) {
        StrSet(hapname, name);
        root = CreateHapObject(1);
        root->obRect = Rect{0, 0, 20, 12};
        root->owner = this;
    }
    ~MarkerScreen() override { delete root; }
    HapScreen* Show(std::int32_t mode, HapObject* target) override {
        ++shown;
        return HapScreen::Show(mode, target);
    }
    int shown = 0;
};

class MapLayersThreadsTest : public MapViewTest {
protected:
    // Every layer on, then frames beside the busy simulation; with `imageMap` the map is drawn
    // from its image, close to the ground with a tilted camera, so that the terrain decals, the
    // road and rail pieces and the terrain objects (which walk the hex chains) are drawn too.
    void RunFramesWithEveryLayer(bool imageMap);
};

TEST_F(MapLayersThreadsTest, FramesWithEveryLayerOnNeverWaitForTheSimulation) { RunFramesWithEveryLayer(false); }

TEST_F(MapLayersThreadsTest, FramesOfAMapDrawnFromItsImageNeverWaitForTheSimulation) {
    RunFramesWithEveryLayer(true);
}

void MapLayersThreadsTest::RunFramesWithEveryLayer(bool imageMap) {
    AddRegion(101, 1, "Home");
    AddRegion(102, 2, "Other");
    world().simulation.localSlot = 1;
    MakeViewedMap(80, 60, true, 1.0f, Packed(40, 30));
    FillMap(0, 1);
    MakeSheets();
    CreateMapWorkTextures();
    Options& options = TheOptions();
    options.overlayFlags = ~0u & ~Options::OverlayFlag::ovhideallterrain;
    options.interfaceFlags |= Options::InterfaceFlag::bunitallpath;
    GameUi& ui = TheGameUi();
    ui.showSelectedRoutes = 1;
    ui.selectionActive = 1;
    ui.linkPathActive = 1;
    ui.placementPath.waypoints[0] = Packed(30, 30);
    ui.placementPath.waypoints[1] = Packed(36, 26);
    ui.placementPath.style = 2;
    ui.mapActionMode = 6;
    ui.actionTargetLine = 1;
    world().simulation.viewHex = HexCoord(44, 32);
    world().simulation.selectedHex = HexCoord(40, 30);
    TheInterface().hoveredHex = &HexAtXY(44, 32);

    // Units under orders along paths, all selected; hotspots of the local region.
    std::vector<Unit*> units;
    const std::uint8_t north[] = {1, 1, 2, 2, 1, 0, 0, 1};
    for (int i = 0; i < 12; ++i) {
        Unit* unit = AddUnit(std::uint32_t(i + 1), 5, 30 + i, 34, 1);
        unit->pendingOrder.orderWord = 0x10000;
        unit->pendingOrder.destination = HexCoord(std::uint16_t(30 + i), 26);
        const std::uint32_t waypoints[kMovePathWaypoints] = {unit->PackedPosition(), Packed(30 + i, 26)};
        unit->paths[0] = NewMovePath(Packed(30 + i, 26), waypoints);
        MovePathOf(unit->paths[0])->TakeSearchResult(north, 8, Packed(30 + i, 26), false);
        HexAtXY(30 + i, 34).LinkUnit(unit);
        SortItem* node = NewRecord<SortItem>();
        node->item = UnitInterfaceWord(unit);
        TheInterface().selectedUnits.PushBack(node);
        units.push_back(unit);
    }
    for (int i = 0; i < 4; ++i) {
        Hotspot* spot = NewRecord<Hotspot>();
        spot->hex = HexCoord(std::uint16_t(38 + i), 28);
        spot->ownerSlot = 1;
        world().hotspotLists[1].PushBack(spot);
    }

    ScopedDataRoot root(VT_DATA_DIR);
    const std::uint32_t keptMode = GameUiMode();
    std::uint32_t keptLevel = 0, keptTiles = 0;
    if (imageMap) {
        world().mapHeader.flags |= kMapDrawnFromImage;
        TheDisplay().imageryWidth = 256;
        TheDisplay().imageryHeight = 128;
        TheDisplay().LoadMapMeshes();
        // Land with a decal and a tree on both looks the hexes wear; roads and a rail across.
        TerrainType& land = world().terrainTypes[0];
        for (int look : {0, kLookWithLinks, kLookWithUnits}) {
            land.looks[2 * look].decalTexture = 1;
            land.looks[2 * look + 1].objectMesh = 20;
        }
        for (int x = 30; x < 50; ++x) {
            Hex& hex = HexAtXY(x, 31);
            hex.linkSlots[0] = std::uint8_t(Hex::kLinkInUse | 1 | 4 << 3);
            hex.linkSlots[1] = std::uint8_t(Hex::kLinkInUse | Hex::kLinkRail | 0 | 5 << 3);
            hex.linkStatePending = hex.linkStateConfirmed = 0x33;
        }
        MapView::SetZoom(0.3f, true);
        View().RenderFrame();
        MapView::CenterOnHex(Packed(40, 31));
        ASSERT_TRUE(TerrainDecalsDrawn(View()));
        ASSERT_TRUE(TerrainObjectsDrawn(View()));
        // The map image's tiles (blank), the demo's imagery tiles near the ground, two of them
        // kept, so that the frames evict while the loader brings tiles in.
        GameUi& grid = TheGameUi();
        grid.mapImageTilesX = grid.mapImageTilesY = 1;
        grid.mapImageTiles[0][0] = new Texture(0u, 256u, 256u, 0);
        grid.imageryColumns = kImageryWorldColumns;
        View().imageScaleX = View().worldWidth / float(TheDisplay().imageryWidth);
        View().imageScaleY = View().worldHeight / float(TheDisplay().imageryHeight);
        keptLevel = TheAppSettings().MapHDLevel;
        keptTiles = TheAppSettings().MapHDTileshw;
        TheAppSettings().MapHDLevel = 1;
        TheAppSettings().MapHDTileshw = 2;
        ASSERT_LT(MapView::Zoom(), View().imageScaleX + 0.1f);
    }
    // The unit markers with their tallies over the units' hexes.
    std::vector<std::unique_ptr<MarkerScreen>> markers;
    if (imageMap) {
        ForgetMarkerLayouts();
        options.interfaceFlags |= Options::InterfaceFlag::bunithudon;
        SetGameUiMode(kGameUiRunning);
        const std::string level = std::to_string(MarkerLevelOfZoom(MapView::Zoom()));
        for (const char* prefix : {"HUD_UNIT", "HUD_COMPLEX"}) {
            markers.push_back(std::make_unique<MarkerScreen>((prefix + level).c_str()));
            LinkIntoLayoutRegistry(markers.back().get());
        }
    }
    // The game's imagery loader on its own thread, stopped as the game stops it.
    if (imageMap) {
        TheSimulationEvents().quit.Reset();
        TheGameThreadStarter().StartImageryLoader();
    }
    const auto windowThreadWork = [&] {
        if (imageMap) TheDisplay().CreatePreparedTextures();
    };

    const std::uint8_t other[] = {4, 4, 5, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    const int turns = RenderFramesBesideBusySimulation([&](int turn) {
        Unit* unit = units[std::size_t(turn) % units.size()];
        {
            std::lock_guard<std::recursive_mutex> chains(world().Lock(WorldLock::HexChains));
            Hex& from = HexAtXY(unit->x, unit->y);
            from.UnlinkUnit(unit);
            from.LinkUnit(unit);
        }
        {
            std::lock_guard<std::recursive_mutex> list(world().Lock(WorldLock::UnitList));
            MovePath* path = MovePathOf(unit->paths[0]);
            const std::uint32_t waypoints[kMovePathWaypoints] = {unit->PackedPosition(), path->to};
            path->Init(path->to, waypoints);
            path->TakeSearchResult(turn % 2 ? north : other, turn % 2 ? 8 : 19, path->to, turn % 3 == 0);
        }
        {
            std::lock_guard<std::recursive_mutex> spots(world().Lock(WorldLock::Hotspots));
            IntrusiveList<Hotspot>& list = world().hotspotLists[1];
            Hotspot* spot = NewRecord<Hotspot>();
            spot->hex = HexCoord(std::uint16_t(40 + turn % 5), 29);
            spot->ownerSlot = 1;
            list.PushBack(spot);
            if (list.Count() > 8) {
                Hotspot* first = list.Head();
                list.Unlink(first);
                DeleteRecord(first);
            }
        }
    }, windowThreadWork);
    EXPECT_GT(turns, 0);
    if (imageMap) {
        TheGameThreadStarter().StopAll();
        TheSimulationEvents().quit.Reset();
        // The terrain layers ran: they asked for the decal texture; the frames asked for imagery
        // and the unit markers were shown.
        EXPECT_NE(TheGameUi().terrainTextures[1], nullptr);
        int asked = 0;
        for (const auto& row : TheGameUi().imageryTiles)
            for (const auto& tile : row) asked += (tile.flags.load() & kTileDrawn) != 0;
        EXPECT_GT(asked, 0);
        EXPECT_GT(markers[0]->shown, 0);
        for (const auto& marker : markers) UnlinkFromLayoutRegistry(marker.get());
        ForgetMarkerLayouts();
        ReleaseImageryTiles();
        ReleaseMapImageTiles();
        TheGameUi().imageryColumns = 0;
        TheAppSettings().MapHDLevel = keptLevel;
        TheAppSettings().MapHDTileshw = keptTiles;
        SetGameUiMode(keptMode);
    }
    TheDisplay().imageryWidth = TheDisplay().imageryHeight = 0;

    TheInterface().selectedUnits.FreeAll();
    TheInterface().hoveredHex = nullptr;
    ui.showSelectedRoutes = ui.selectionActive = ui.linkPathActive = ui.mapActionMode = ui.actionTargetLine = 0;
    ui.placementPath = PlacementPath{};
}

}  // namespace
}  // namespace vt::test
