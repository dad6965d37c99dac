// The terrain meshes of a map drawn from its image, on the recording device: decals by look, the
// road and rail pieces of the link slots with their colours, the turn of a hex's layers, the
// fade by zoom, terrain objects kept off complexes, and the texture cache.
#include <cmath>
#include <cstring>
#include <memory>

#include "map_fixture.h"
#include "mapview/map_layers.h"
#include "mapview/terrain_meshes.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "units/unit_class.h"
#include "world/terrain.h"
#include "world/text_reader.h"

namespace vt::test {
namespace {

constexpr int kDressed = 3;  // the terrain type with looks
constexpr int kX = 20, kY = 20;
constexpr std::uint32_t kCentre = std::uint32_t(kX) | std::uint32_t(kY) << 16;
constexpr int kComplexClass = 7;

// One mesh subset drawn: its texture, the second-stage texture, the colour and the transform
// (a terrain object's draw) or, for a decal or piece of the layer's batch, its vertices as
// placed on the map.
struct MeshDraw {
    DeviceTexture texture;
    DeviceTexture mask;
    std::uint32_t colour;
    Matrix4 world;
    std::vector<WorldVertex> placed;
};

bool SamePlace(const std::vector<WorldVertex>& a, const std::vector<WorldVertex>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}

class TerrainMeshesTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        root_ = std::make_unique<ScopedDataRoot>(VT_DATA_DIR);
        AddRegion(101, 1, "West");
        AddRegion(102, 2, "East");
        world().simulation.localSlot = 1;
        MakeViewedMap(200, 120, false, 1.0f, kCentre);
        FillMap(0, 1);
        world().mapHeader.flags |= kMapDrawnFromImage;
        TheDisplay().imageryWidth = 256;
        TheDisplay().imageryHeight = 128;
        TheDisplay().LoadMapMeshes();
        AddFacilityClass(kComplexClass);
        // Look 0: decal 1 with an object (mesh and texture 20) on layer B; look 14 (links): decal 1.
        TerrainType& t = Dressed();
        t.looks[0].decalTexture = 1;
        t.looks[1].objectMesh = 20;
        t.looks[1].objectTexture = 20;
        t.looks[2 * kLookWithLinks].decalTexture = 1;
        Here().SetTerrainIndex(kDressed);
    }
    void TearDown() override {
        TheDisplay().imageryWidth = TheDisplay().imageryHeight = 0;
        root_.reset();
        MapViewTest::TearDown();
    }

    TerrainType& Dressed() { return world().terrainTypes[kDressed]; }
    // The zoom, a frame (which moves the view about its anchor), then the view on the hex.
    void ZoomOnHex(float zoom) {
        MapView::SetZoom(zoom, true);
        View().RenderFrame();
        MapView::CenterOnHex(kCentre);
    }
    Hex& Here() { return HexAtXY(kX, kY); }
    // Link slot `slot` of the hex: its byte and its state in both copies.
    void SetLink(Hex& hex, int slot, std::uint8_t byte, std::uint8_t state) {
        hex.linkSlots[slot] = byte;
        const std::uint8_t keep = std::uint8_t(slot ? 0x0F : 0xF0);
        hex.linkStatePending = std::uint8_t((hex.linkStatePending & keep) | state << (4 * slot));
        hex.linkStateConfirmed = hex.linkStatePending;
    }
    static std::uint8_t Ends(int a, int b, bool rail = false) {
        return std::uint8_t(Hex::kLinkInUse | (rail ? Hex::kLinkRail : 0) | a | b << 3);
    }

    // The mesh subsets a layer draws once the textures it asked for have come in.
    std::vector<MeshDraw> LayerDraws(void (*layer)(MapView&)) {
        View().RenderFrame();
        layer(View());
        TheQuadBatch().FlushWorldTriangles();
        TheDisplay().ReloadDeferredTextures();
        TheDisplay().CreatePreparedTextures();
        DeviceTexture stage1 = Device().stageTextures[1];
        Device().calls.clear();
        Device().draws.clear();
        layer(View());
        std::vector<MeshDraw> out;
        std::size_t at = 0;
        for (const std::string& call : Device().calls) {
            if (call.rfind("SetTexture 1 ", 0) == 0) stage1 = DeviceTexture(std::stoull(call.substr(13)));
            const bool mesh = call.rfind("DrawWorldTriangles", 0) == 0;
            if (!mesh && call.rfind("DrawTriangles", 0) != 0) continue;
            if (at >= Device().draws.size()) break;
            const FakeDisplayDevice::Draw& d = Device().draws[at++];
            if (!mesh) continue;
            if (d.combiner != StageCombiner::kTextureTimesDiffuse) {
                out.push_back(MeshDraw{d.texture0, stage1, d.textureFactor, d.world, {}});
                continue;
            }
            // A batch of flat hexes: one piece per hex mesh's vertices, its colour in them.
            const std::size_t piece = TheDisplay().MeshAt(kTerrainMeshSlot)->SubsetVertices(0).size();
            std::vector<WorldVertex> vertices(d.vertexBytes.size() / sizeof(WorldVertex));
            std::memcpy(vertices.data(), d.vertexBytes.data(), d.vertexBytes.size());
            EXPECT_EQ(vertices.size() % piece, 0u);
            for (std::size_t first = 0; first + piece <= vertices.size(); first += piece) {
                std::vector<WorldVertex> placed(vertices.begin() + std::ptrdiff_t(first),
                                                vertices.begin() + std::ptrdiff_t(first + piece));
                out.push_back(MeshDraw{d.texture0, stage1, placed[0].colour, d.world, placed});
            }
        }
        return out;
    }
    std::vector<MeshDraw> Decals() { return LayerDraws(DrawTerrainDecalsAndLinks); }
    std::vector<MeshDraw> Objects() { return LayerDraws(DrawTerrainObjects); }
    // The subsets of the tree meshes drawn.
    int Trees() {
        const std::vector<MeshDraw> draws = Objects();
        return Count(draws, Tex("TER020.DDS"));
    }
    // The road pieces drawn.
    int StraightRoads() {
        const std::vector<MeshDraw> draws = Decals();
        return Count(draws, Tex("Road0.DDS"));
    }
    // The device texture of a loaded picture of the meshes folder.
    static DeviceTexture Tex(const char* file) {
        const std::string path = std::string("GRAPHICS\\MESHES\\") + file;
        return TheDisplay().FindOrLoadTexture(path.c_str())->texture.load();
    }
    static int Count(const std::vector<MeshDraw>& draws, DeviceTexture texture) {
        int n = 0;
        for (const MeshDraw& d : draws) n += d.texture == texture;
        return n;
    }

private:
    std::unique_ptr<ScopedDataRoot> root_;
};

TEST_F(TerrainMeshesTest, WaterAndTheHidingOptionTakeTheDecalsButLeaveTheLinks) {
    SetLink(Here(), 0, Ends(1, 4), 0x3);  // a straight road
    const struct {
        bool water, hidden;
        int decals;
    } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& c : cases) {
        Dressed().terrainFlags = c.water ? TerrainType::TerrainFlag::water : 0u;
        Options& options = TheOptions();
        if (c.hidden) options.overlayFlags |= Options::OverlayFlag::ovhideallterrain;
        else options.overlayFlags &= ~Options::OverlayFlag::ovhideallterrain;
        const std::vector<MeshDraw> draws = Decals();
        EXPECT_EQ(Count(draws, Tex("TER001.DDS")), c.decals) << c.water << c.hidden;
        EXPECT_EQ(Count(draws, Tex("Road0.DDS")), 1) << c.water << c.hidden;
        // Without decals the pass draws the road alone.
        if (c.decals == 0) {
            EXPECT_EQ(draws.size(), 1u);
        }
    }
    // Hidden terrain also has no objects, whatever the zoom and tilt.
    MapView::SetZoom(0.3f, true);
    EXPECT_FALSE(TerrainObjectsDrawn(View()));
}

TEST_F(TerrainMeshesTest, LinksOfOneKindAreStubsAndMixedLinksTablePieces) {
    // Two roads: each slot two stubs, the second end first.
    SetLink(Here(), 0, Ends(1, 4), 0x3);
    SetLink(Here(), 1, Ends(0, 5), 0x3);
    std::vector<MeshDraw> draws = Decals();
    EXPECT_EQ(Count(draws, Tex("Road3.DDS")), 4);
    LinkPieces road = LinkPiecesOfSlot(Here(), 0, true);
    ASSERT_EQ(road.count, 2);
    EXPECT_EQ(road.pieces[0].rotation, 4);
    EXPECT_EQ(road.pieces[1].rotation, 1);
    // A road and a rail: one table piece each (straight road; the rail's ends 0 and 1, a sharp curve).
    SetLink(Here(), 1, Ends(0, 1, true), 0x3);
    draws = Decals();
    EXPECT_EQ(Count(draws, Tex("Road0.DDS")), 1);
    EXPECT_EQ(Count(draws, Tex("Rail2.DDS")), 1);
    EXPECT_EQ(Count(draws, Tex("Road3.DDS")) + Count(draws, Tex("Rail3.DDS")), 0);
    for (const MeshDraw& d : draws) {
        if (d.texture == Tex("Road0.DDS") || d.texture == Tex("Rail2.DDS")) {
            EXPECT_EQ(d.mask, 0u);
        }
    }
}

TEST_F(TerrainMeshesTest, PiecesFollowTheEndsAndTheirTable) {
    Hex hex{};
    hex.linkSlots[1] = Hex::kLinkInUse | Hex::kLinkRail;  // the other slot a rail: table pieces for a road
    const struct {
        std::uint8_t byte, state;
        int count;
        LinkPiece first, second;
    } cases[] = {
        {Ends(1, 4), 0x3, 1, {0, 1}, {}},           // straight
        {Ends(2, 0), 0x3, 1, {1, 0}, {}},           // wide curve
        {Ends(3, 5), 0x3, 1, {1, 5}, {}},           // wide curve the other way
        {Ends(1, 4), 0x1, 2, {3, 1}, {3, 1}},       // one end: two stubs toward it
        {Ends(2, 2), 0x3, 1, {3, 2}, {}},           // both ends one side: one stub
        {Ends(7, 2), 0x3, 2, {3, 2}, {3, 2}},       // an end of 7 is no end
        {Ends(7, 7), 0x3, 0, {}, {}},
        {Ends(6, 6), 0x3, 0, {}, {}},
        {Ends(1, 4), 0x0, 0, {}, {}},               // no end present
    };
    for (const auto& c : cases) {
        hex.linkSlots[0] = c.byte;
        hex.linkStateConfirmed = c.state;
        const LinkPieces got = LinkPiecesOfSlot(hex, 0, false);
        ASSERT_EQ(got.count, c.count) << int(c.byte);
        if (c.count == 0) continue;
        EXPECT_EQ(got.pieces[0].kind, c.first.kind) << int(c.byte);
        EXPECT_EQ(got.pieces[0].rotation, c.first.rotation) << int(c.byte);
        if (c.count == 2) {
            EXPECT_EQ(got.pieces[1].rotation, c.second.rotation) << int(c.byte);
        }
        EXPECT_FALSE(got.rail);
    }
}

TEST_F(TerrainMeshesTest, LinkColoursFollowTheStateAndTheLinkCondition) {
    const struct {
        std::uint8_t state, weather;
        std::uint32_t colour;
    } cases[] = {
        {0x3, 0x00, 0x7FFFFFFFu},  // finished, the links not built up: half transparent
        {0x3, 0x10, 0xFFFFFFFFu},  // finished and built: opaque
        {0x7, 0xF0, 0x7FFFFFFFu},  // bit 2: not finished
        {0xB, 0xF0, 0x7FFF8F8Fu},  // bit 3: tinted red
    };
    for (const auto& c : cases) {
        SetLink(Here(), 0, Ends(1, 4), c.state);
        Here().weatherFlags = c.weather;
        EXPECT_EQ(LinkPiecesOfSlot(Here(), 0, true).colour, c.colour) << int(c.state);
        const std::vector<MeshDraw> draws = Decals();
        ASSERT_EQ(Count(draws, Tex("Road0.DDS")), 1);
        for (const MeshDraw& d : draws)
            if (d.texture == Tex("Road0.DDS")) {
                EXPECT_EQ(d.colour, c.colour) << int(c.state);
            }
    }
    // Another owner's hex shows the confirmed states, the local player's own the pending ones.
    SetLink(Here(), 0, Ends(1, 4), 0x3);
    Here().linkStatePending = 0;
    EXPECT_EQ(StraightRoads(), 0);
    Here().ownerSlot = 2;
    EXPECT_EQ(StraightRoads(), 1);
}

TEST_F(TerrainMeshesTest, AFixedAngleLayerTurnsTheFollowingLayerToo) {
    // This hex turns by pi / 2; a second decal on layer B.
    ASSERT_FLOAT_EQ(TerrainHexAngle(kX, kY), 3.14159265f / 2.0f);
    Dressed().looks[1].decalTexture = 2;
    const auto layers = [&](std::uint32_t flagsA, std::uint32_t flagsB) {
        Dressed().looks[0].layerFlags = flagsA;
        Dressed().looks[1].layerFlags = flagsB;
        const std::vector<MeshDraw> draws = Decals();
        EXPECT_EQ(draws.size(), 2u);
        return draws;
    };
    // Layer A fixed: both at pi / 6, so both drawn alike.
    std::vector<MeshDraw> draws = layers(0x4, 0);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(SamePlace(draws[0].placed, draws[1].placed));
    // Layer B fixed alone: A keeps the hex's turn.
    draws = layers(0, 0x4);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FALSE(SamePlace(draws[0].placed, draws[1].placed));
    // A layer without a decal of its own draws nothing, but its fixed angle still turns its partner.
    const auto layerB = [&](std::uint32_t flagsA, std::uint32_t flagsB) {
        Dressed().looks[0].layerFlags = flagsA;
        Dressed().looks[1].layerFlags = flagsB;
        const std::vector<MeshDraw> draws = Decals();
        EXPECT_EQ(draws.size(), 1u);
        return draws.empty() ? std::vector<WorldVertex>{} : draws[0].placed;
    };
    Dressed().looks[0].decalTexture = 0;
    const std::vector<WorldVertex> turned = layerB(0x4, 0);
    EXPECT_TRUE(SamePlace(layerB(0, 0x4), turned));
    EXPECT_FALSE(SamePlace(layerB(0, 0), turned));
}

TEST_F(TerrainMeshesTest, DecalsFadeWithTheZoomAndBesideMarkedNeighbours) {
    const struct {
        float zoom, alpha;
        std::uint8_t neighbours;
        std::uint32_t expected;
    } cases[] = {
        {0.5f, 0.0f, 0, 191},  // 0.75 of 255
        {1.0f, 0.0f, 0, 143},  // fading from zoom 0.8
        {1.2f, 0.0f, 0, 95},   // faded to one half
        {1.2f, 0.5f, 0, 63},
        {1.2f, 0.0f, Hex::kNeighbourTerrainFlag10, 47},
        {1.2f, 0.0f, Hex::kNeighbourWater, 0},  // nothing drawn
    };
    for (const auto& c : cases) {
        ZoomOnHex(c.zoom);
        Dressed().looks[0].decalAlpha = c.alpha;
        Here().neighbourFlags = c.neighbours;
        const std::vector<MeshDraw> all = Decals();
        if (c.expected == 0) {
            EXPECT_TRUE(all.empty()) << c.zoom;
            continue;
        }
        std::vector<MeshDraw> draws;
        for (const MeshDraw& d : all)
            if (d.texture == Tex("TER001.DDS")) draws.push_back(d);
        ASSERT_EQ(draws.size(), 1u) << c.zoom;
        EXPECT_EQ(draws[0].colour, c.expected << 24 | 0xFFFFFFu) << c.zoom << " " << c.alpha;
        EXPECT_EQ(draws[0].mask, View().hexMaskTexture->texture.load());
    }
}

TEST_F(TerrainMeshesTest, TerrainObjectsStayOffComplexes) {
    ZoomOnHex(0.3f);
    ASSERT_TRUE(TerrainObjectsDrawn(View()));
    EXPECT_GT(Trees(), 0);
    // The facility presence bit in a game.
    Here().presenceBits = Hex::kPresenceFacility;
    EXPECT_EQ(Trees(), 0);
    // A complex in the hex's chain, in the editor as well.
    Here().presenceBits = 0;
    AddFacilityUnit(900, kComplexClass, kX, kY, kComplexSlot);
    Here().presenceBits = 0;
    EXPECT_EQ(Trees(), 0);
    SetGameUiMode(kGameUiMapEditor);
    EXPECT_EQ(Trees(), 0);
}

TEST_F(TerrainMeshesTest, AnotherFacilityLeavesTheObjectsAndTheEditorIgnoresPresenceBits) {
    ZoomOnHex(0.3f);
    AddFacilityUnit(900, kComplexClass, kX, kY, 2);
    Here().presenceBits = 0;
    EXPECT_GT(Trees(), 0);
    SetGameUiMode(kGameUiMapEditor);
    Here().presenceBits = Hex::kPresenceFacility;
    EXPECT_GT(Trees(), 0);
}

TEST_F(TerrainMeshesTest, AMissingTextureDrawsTheMeshsOwnAndIsAskedForAgain) {
    Dressed().looks[0].decalTexture = 200;  // no such file
    // Layer A's missing decal: the flat mesh's own texture; layer B has no decal and draws none.
    const std::vector<MeshDraw> draws = Decals();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Count(draws, Tex("HexMask.DDS")), 1);
    EXPECT_EQ(TheGameUi().terrainTextures[200], nullptr);
    Dressed().looks[0].decalTexture = 1;
    Decals();
    EXPECT_NE(TheGameUi().terrainTextures[1], nullptr);
}

}  // namespace
}  // namespace vt::test
