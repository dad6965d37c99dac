// The units layer: region markers, facilities and units as meshes of the demo's models, their
// switches and zoom ranges, the guards on picture numbers and facility slots, and frames that
// never wait for the simulation thread.
#include <atomic>
#include <thread>

#include "map_fixture.h"
#include "mapview/map_layers.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/pic_num.h"
#include "world/text_reader.h"

namespace vt::test {
namespace {

constexpr int kTank = 5;
constexpr int kPlant = 6;

class MapUnitsTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        root_ = std::make_unique<ScopedDataRoot>(VT_DATA_DIR);
        AddRegion(101, 1, "West");
        AddRegion(102, 2, "East");
        world().simulation.localSlot = 1;
        MakeViewedMap(200, 120, false, 1.0f, 0x00280028);
        FillMap(0, 1);
        MakeSheets();
        TheDisplay().LoadMapMeshes();
        PicNum& model = world().picNums[1];
        model = PicNum{};
        model.partFlags[0] = 0x80;
        model.partSubset[0] = 15;
        model.meshA = 1;
        model.pictureScale = 1.0f;
        AddMoverClass(kTank, 0, 0).pictureNumber = 1;
        UnitClass& plant = AddFacilityClass(kPlant);
        plant.pictureNumber = 1;
        world().simulation.unitClassCount = 10;
    }
    void TearDown() override {
        root_.reset();
        MapViewTest::TearDown();
    }
    // The mesh subsets drawn by one frame (after a first that brought the textures in).
    int MeshDraws() {
        View().RenderFrame();
        TheDisplay().ReloadDeferredTextures();
        TheDisplay().CreatePreparedTextures();
        Device().calls.clear();
        Device().draws.clear();
        View().RenderFrame();
        int n = 0;
        for (const std::string& call : Device().calls) n += call.rfind("DrawWorldTriangles", 0) == 0;
        return n;
    }

private:
    std::unique_ptr<ScopedDataRoot> root_;
};

TEST_F(MapUnitsTest, UnitsShowWhileTheirSwitchesAndZoomAllow) {
    PlaceUnit(500, kTank, 40, 40, 1);
    const int one = MeshDraws();
    ASSERT_GT(one, 0);
    Options& o = TheOptions();
    o.overlayFlags &= ~(Options::OverlayFlag::ovshowunits | Options::OverlayFlag::ovshowupgrades);
    EXPECT_EQ(MeshDraws(), 0);
    o.overlayFlags |= Options::OverlayFlag::ovshowunits;
    // Units show up to zoom value 6 (2.6).
    MapView::SetZoom(2.7f, true);
    MapView::CenterOnHex(0x00280028);
    EXPECT_EQ(MeshDraws(), 0);
    MapView::SetZoom(2.5f, true);
    MapView::CenterOnHex(0x00280028);
    EXPECT_EQ(MeshDraws(), one);
}

TEST_F(MapUnitsTest, PicturesAndSlotsOutsideTheirTablesDrawNothing) {
    Unit* tank = PlaceUnit(500, kTank, 40, 40, 1);
    const int one = MeshDraws();
    tank->pictureNumber = 2000;
    EXPECT_EQ(MeshDraws(), 0);
    tank->pictureNumber = -3;
    EXPECT_EQ(MeshDraws(), 0);
    tank->pictureNumber = 0;
    world().picNums[1].meshA = 1200;  // not a unit mesh slot
    EXPECT_EQ(MeshDraws(), 0);
    world().picNums[1].meshA = 1;
    Unit* plant = AddFacilityUnit(501, kPlant, 41, 40, 0);
    plant->unitClass = kPlant;
    EXPECT_EQ(MeshDraws(), 2 * one);
    plant->facilitySlot = 0xFF;
    EXPECT_EQ(MeshDraws(), one);
}

TEST_F(MapUnitsTest, AHexDrawsItsFirstSevenFacilitiesAndItsComplex) {
    for (int i = 0; i < 1; ++i) AddFacilityUnit(600 + i, kPlant, 42, 40, std::uint8_t(i));
    const int one = MeshDraws();
    ASSERT_GT(one, 0);
    for (int i = 1; i < 8; ++i) AddFacilityUnit(600 + i, kPlant, 42, 40, std::uint8_t(i % 6));
    EXPECT_EQ(MeshDraws(), 7 * one);
    AddFacilityUnit(650, kPlant, 42, 40, 6);  // the complex, met after the collection ended
    EXPECT_EQ(MeshDraws(), 7 * one);
    // A class drawn alone hides the others.
    world().unitClasses[kPlant].classFlags2 |= 0x8000000;
    EXPECT_EQ(MeshDraws(), one);
}

TEST_F(MapUnitsTest, ACapitalShowsItsStarWhenZoomedOut) {
    world().regionsBySlot[1]->confirmedState.SetPackedCapital(0x00280028);
    MapView::SetZoom(2.0f, true);
    MapView::CenterOnHex(0x00280028);
    const int star = MeshDraws();
    EXPECT_EQ(star, 2);  // the star in the sphere colour, then the marker in the relation colour
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::nosphere;
    EXPECT_EQ(MeshDraws(), 1);
    MapView::SetZoom(1.0f, true);  // below half of zoom value 8: no marker
    MapView::CenterOnHex(0x00280028);
    EXPECT_EQ(MeshDraws(), 0);
}

TEST_F(MapUnitsTest, FramesNeverWaitForTheSimulationThread) {
    Unit* tank = PlaceUnit(500, kTank, 40, 40, 1);
    MeshDraws();
    std::atomic<bool> stop{false};
    std::atomic<int> turns{0};
    std::thread simulation([&] {
        std::lock_guard<std::recursive_mutex> step(world().Lock(WorldLock::SimulationStep));
        while (!stop.load()) {
            HexAtXY(40, 40).UnlinkUnit(tank);
            HexAtXY(40, 40).LinkUnit(tank);
            MapView::AddOverlaySprite(0x00280028, 0.0f, 0.0f, 0, 2, 1, 0xFFFFFFFFu, 1.0f);
            turns.fetch_add(1);
        }
    });
    while (turns.load() == 0) std::this_thread::yield();
    std::uint32_t now = 100;
    for (int frame = 0; frame < 20; ++frame) {
        TheGameUi().frameTick = now += 16;
        EXPECT_EQ(View().RenderFrame(), 0);
        Device().calls.clear();
        Device().draws.clear();
    }
    stop = true;
    simulation.join();
}

}  // namespace
}  // namespace vt::test
