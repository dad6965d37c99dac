// The units layer: region markers, facilities and units as meshes of the demo's models, their
// switches and zoom ranges, the guards on picture numbers and facility slots, and frames that
// never wait for the simulation thread.
#include <atomic>
#include <cmath>
#include <thread>

#include "map_fixture.h"
#include "platform/matrix.h"
#include "regions/region.h"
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

    // The mesh draws of one frame as MeshDraws makes it: texture factor, texture and placement.
    std::vector<FakeDisplayDevice::Draw> MeshDrawList() {
        MeshDraws();
        std::vector<FakeDisplayDevice::Draw> meshes;
        std::size_t at = 0;
        for (const std::string& call : Device().calls) {
            const bool mesh = call.rfind("DrawWorldTriangles", 0) == 0;
            if (!mesh && call.rfind("DrawTriangles", 0) != 0) continue;
            if (at >= Device().draws.size()) break;
            if (mesh) meshes.push_back(Device().draws[at]);
            ++at;
        }
        return meshes;
    }
    // The zoom, then a frame (which moves the view about its anchor for the new zoom), then the
    // view centred on the hex.
    void ZoomOn(float zoom, std::uint32_t hex) {
        MapView::SetZoom(zoom, true);
        View().RenderFrame();
        MapView::CenterOnHex(hex);
    }
    // How far above the map plane a draw puts its model's origin (toward the camera, at tilt 0).
    float Altitude(const FakeDisplayDevice::Draw& draw) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        TransformPoint(draw.world, x, y, z);
        return View().cameraHeight - z;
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

TEST_F(MapUnitsTest, ACapitalUnderAMasterShowsItsRelationMarkerAndNoStar) {
    Region* east = world().regionsBySlot[2];
    east->parentregion = 101;
    east->confirmedState.SetPackedCapital(0x0028002C);
    HexAtXY(44, 40).ownerSlot = 2;
    MapView::SetZoom(2.0f, true);
    MapView::CenterOnHex(0x0028002C);
    const std::vector<FakeDisplayDevice::Draw> draws = MeshDrawList();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_NE(View().colourTexture, nullptr);
    EXPECT_EQ(draws[0].texture0, View().colourTexture->texture.load());
    // Neither allied nor at war with the local region: the neutral colour, faded in between half
    // of zoom value 8 and value 8.
    const float* zv = TheOptions().zoomvalues;
    const std::uint32_t alpha = std::uint32_t((2.0f - zv[8] * 0.5f) / (zv[8] - zv[8] * 0.5f) * 255.0f);
    EXPECT_EQ(draws[0].textureFactor, (TheOptions().optioncolors[22] & 0x00FFFFFFu) | alpha << 24);
}

TEST_F(MapUnitsTest, TopViewPartsShadowsFadesAndAltitudes) {
    PicNum& model = world().picNums[1];
    for (int part = 0; part < 3; ++part) {
        model.partFlags[part] = 0x80;
        model.partSubset[part] = 1;  // a subset with a texture of its own
        model.partKind[part] = std::uint8_t(part);  // kinds 0, 1 (the top view's) and 2
    }
    PlaceUnit(500, kTank, 40, 40, 1);
    EXPECT_EQ(MeshDrawList().size(), 3u) << "straight down every part shows";
    ZoomOn(0.3f, 0x00280028);
    ASSERT_GT(View().tilt, 0.0f);
    EXPECT_EQ(MeshDrawList().size(), 2u) << "tilted, the kind-1 part is left out";
    world().unitClasses[kTank].classFlags2 |= 0x10000000;
    std::vector<FakeDisplayDevice::Draw> draws = MeshDrawList();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].textureFactor, 0xFFFFFFFFu);
    EXPECT_EQ(draws[1].textureFactor, 0x8F000000u) << "its shadow";
    EXPECT_EQ(draws[2].textureFactor, 0x8F000000u) << "and the later parts darkened";

    // Units fade out between zoom values 7 and 6.
    ZoomOn(2.0f, 0x00280028);
    const float* zv = TheOptions().zoomvalues;
    const std::uint32_t alpha = std::uint32_t((1.0f - (2.0f - zv[7]) / (zv[6] - zv[7])) * 255.0f);
    EXPECT_EQ(MeshDrawList()[0].textureFactor, 0x00FFFFFFu | alpha << 24);

    // An aircraft of type 5 flies 12 units up, engaged 5, and stands on the ground when landed.
    constexpr int kJet = 7;
    AddMoverClass(kJet, 1, 0, 5).pictureNumber = 1;
    ZoomOn(1.0f, 0x00280028);
    Unit* jet = PlaceUnit(501, kJet, 44, 40, 1);
    const struct {
        std::uint32_t flags;
        float altitude;
    } cases[] = {{kUnitInMotion, 12.0f}, {kUnitInMotion | kUnitAirEngaged, 5.0f},
                 {kUnitInMotion | kUnitDogfighting, 10.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        jet->unitFlags = (jet->unitFlags & ~(kUnitInMotion | kUnitAirEngaged | kUnitDogfighting)) | c.flags;
        draws = MeshDrawList();
        ASSERT_EQ(draws.size(), 6u);  // three parts each, the tank's first
        EXPECT_NEAR(Altitude(draws[0]), 0.0f, 1e-3f) << "the tank";
        EXPECT_NEAR(Altitude(draws[3]), c.altitude, 1e-3f) << c.flags;
    }
}

// The world point (y southward) a draw puts its model's origin at, and its scale: the camera
// is straight down, so the frame only moves the plane by the look point.
struct Placed {
    float x, y, scale;
};
Placed PlacedAt(const FakeDisplayDevice::Draw& draw, const MapView& view) {
    float x = 0.0f, y = 0.0f, z = 0.0f, ux = 1.0f, uy = 0.0f, uz = 0.0f;
    TransformPoint(draw.world, x, y, z);
    TransformPoint(draw.world, ux, uy, uz);
    return Placed{x + view.lookX, view.worldHeight - (y + view.lookY), std::hypot(ux - x, uy - y, uz - z) / 8.0f};
}

TEST_F(MapUnitsTest, FacilitySlotsAndKindScalesPlaceAndSizeTheModels) {
    // The seven places of an even column's hex (42, 40): 11 units north of the odd columns'.
    const float slotX[7] = {6.0f, 12.0f, 18.0f, 6.0f, 12.0f, 18.0f, 12.0f};
    const float slotY[7] = {7.337f, 3.663f, 7.337f, 14.663f, 18.337f, 14.663f, 11.0f};
    world().picNums[1].partSubset[0] = 1;  // one draw a model
    for (int slot = 0; slot < 7; ++slot) AddFacilityUnit(600 + slot, kPlant, 42, 40, std::uint8_t(slot));
    const std::vector<FakeDisplayDevice::Draw> draws = MeshDrawList();
    ASSERT_EQ(draws.size(), 7u);
    for (int slot = 0; slot < 7; ++slot) {
        const float x = 42 * 18.0f + slotX[slot], y = 40 * 22.0f + slotY[slot] - 11.0f;
        int found = 0;
        for (const FakeDisplayDevice::Draw& d : draws) {
            const Placed p = PlacedAt(d, View());
            if (std::fabs(p.x - x) > 0.01f || std::fabs(p.y - y) > 0.01f) continue;
            ++found;
            // Kind 0 scales by 1.6 twice; the complex by 0.65 and 1.6.
            EXPECT_NEAR(p.scale, slot == 6 ? 0.65f * 1.6f : 1.6f * 1.6f, 1e-3f) << slot;
        }
        EXPECT_EQ(found, 1) << "slot " << slot;
    }
    // A unit stands on its hex's centre at its kind's scale x 30.
    const struct {
        std::uint8_t kind;
        float scale;
    } kinds[] = {{0, 1.6f}, {7, 1.0f}, {8, 2.0f}, {14, 0.8f}, {15, 0.1f}, {18, 0.15f}, {21, 1.2f}};
    Unit* tank = PlaceUnit(500, kTank, 41, 40, 1);
    for (const auto& k : kinds) {
        world().unitClasses[kTank].kind = k.kind;
        tank->classKind = k.kind;
        std::vector<FakeDisplayDevice::Draw> all = MeshDrawList();
        ASSERT_EQ(all.size(), 8u);
        bool seen = false;
        for (const FakeDisplayDevice::Draw& d : all) {
            const Placed p = PlacedAt(d, View());
            if (std::fabs(p.x - (41 * 18.0f + 12.0f)) > 0.01f || std::fabs(p.y - (40 * 22.0f + 11.0f)) > 0.01f) continue;
            seen = true;
            EXPECT_NEAR(p.scale, k.scale * 30.0f, 1e-2f) << int(k.kind);
        }
        EXPECT_TRUE(seen) << int(k.kind);
    }
}

TEST_F(MapUnitsTest, FramesNeverWaitForTheSimulationThread) {
    Unit* tank = PlaceUnit(500, kTank, 40, 40, 1);
    MeshDraws();
    RenderFramesBesideBusySimulation([&](int) {
        HexAtXY(40, 40).UnlinkUnit(tank);
        HexAtXY(40, 40).LinkUnit(tank);
        MapView::AddOverlaySprite(0x00280028, 0.0f, 0.0f, 0, 2, 1, 0xFFFFFFFFu, 1.0f);
    });
}

}  // namespace
}  // namespace vt::test
