// Meshes from text .X files: reading, their materials' textures and drawing by subset.
#include "shell/mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display_device.h"
#include "platform/matrix.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "platform/window_system.h"
#include "platform/x_file.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "support/fake_display.h"
#include "world/text_reader.h"

namespace vt {
namespace {

// A unit cube: eight corners, six square faces, the first three faces of material 0, the rest of
// material 1 (when `twoMaterials`).
std::string CubeX(const char* texture, bool twoMaterials, const char* frameMatrix = nullptr) {
    // CubeX's text doubles as search patterns. FilesThatDisagreeWithThemselvesAreRefused looks for
    // pieces such as "    8;\n    0.0" verbatim, so changing a space, a line break or the order of
    // the numbers here breaks its cases. The template block makes the reader get past a
    // declaration before it reaches the first frame.
    std::string x = "xof 0303txt 0032\n"
                    "template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }\n"
                    "Frame Root {\n";
    // The caller passes sixteen comma-separated numbers and the ";;" here closes them. The last
    // four hold the translation: with 10,20,30,1 the corner (1,1,1) ends at (11,21,31).
    if (frameMatrix) x += std::string("  FrameTransformMatrix { ") + frameMatrix + ";; }\n";
    // The normals block declares one normal and one face although the mesh has six faces, and the
    // cube is still expected to read. Its counts are therefore independent of the face count,
    // unlike those of the texture coordinates, which must match the eight corners.
    x += "  Mesh Cube {\n"
         "    8;\n"
         "    0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;,\n"
         "    0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;;\n"
         "    6;\n"
         "    4;0,1,2,3;, 4;4,5,6,7;, 4;0,1,5,4;, 4;2,3,7,6;, 4;1,2,6,5;, 4;0,3,7,4;;\n"
         "    MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;;; }\n"
         "    MeshTextureCoords { 8; 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;, 0;1;; }\n";
    // One material index per face: squares 0 to 2 take material 0 and squares 3 to 5 take material
    // 1, which gives six triangles each. The second material has no TextureFilename, so it stands
    // for an untextured subset in the drawing tests.
    if (twoMaterials) {
        x += "    MeshMaterialList { 2; 6; 0,0,0,1,1,1;;\n"
             "      Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" + std::string(texture) + "\"; } }\n"
             "      Material { 0.5;0.5;0.5;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
             "    }\n";
    } else {
        // A single index is given for six faces. This short form has to load, while a list of five
        // indices for six faces is refused by the disagreement test.
        x += "    MeshMaterialList { 1; 1; 0;;\n"
             "      Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" + std::string(texture) + "\"; } }\n"
             "    }\n";
    }
    x += "  }\n}\n";
    return x;
}

// A DXT1 picture of one 565 colour.
std::string SolidDxt1(std::uint32_t side, std::uint16_t colour) {
    // The 128 zero bytes are the 4-byte magic and the header after it. Fields not written below
    // stay zero, and the pixel blocks are appended behind them.
    std::string bytes(128, '\0');
    const auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    std::memcpy(&bytes[0], "DDS ", 4);
    put(4, 124);
    put(8, 0x1007);
    put(12, side);
    put(16, side);
    put(76, 32);
    put(80, 0x4);
    std::memcpy(&bytes[84], "DXT1", 4);
    // A DXT1 block covers 4x4 pixels in 8 bytes: two 565 end colours, low byte first, then the
    // pixel selectors. Both ends are the same colour and the selectors are zero, so each pixel
    // gets that colour; 0xF800 is stored as 00 F8 00 F8.
    const char block[8] = {char(colour & 0xFF), char(colour >> 8), char(colour & 0xFF), char(colour >> 8), 0, 0, 0, 0};
    // The side has to be a multiple of 4, as the division drops a remainder. A side of 8 gives 2 *
    // 2 = 4 blocks, so 32 bytes follow the header.
    for (std::uint32_t b = 0; b < (side / 4) * (side / 4); ++b) bytes.append(block, 8);
    return bytes;
}

TEST(XFileTest, ACubeReadsAsTrianglesGroupedByMaterialPlacedByItsFrame) {
    XModel model;
    std::string error;
    ASSERT_TRUE(ParseXModel(CubeX("skin.bmp", true, "1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1"), model, &error)) << error;
    EXPECT_EQ(model.vertices.size(), 8u);
    EXPECT_EQ(model.indices.size(), 36u);  // six squares, two triangles each
    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.materials[0].textureFile, "skin.bmp");
    EXPECT_TRUE(model.materials[1].textureFile.empty());
    // There is one entry per triangle, twelve in all. Square f becomes triangles 2f and 2f+1, so
    // entry 0 comes from the first square and entry 11 from the last one.
    EXPECT_EQ(model.triangleMaterials[0], 0u);
    EXPECT_EQ(model.triangleMaterials[11], 1u);
    // Corner 6 is (1,1,1) in the file, and the frame's translation of (10,20,30) has been applied
    // to it already. The reader therefore hands out placed vertices, and callers must not apply
    // the frame again.
    EXPECT_FLOAT_EQ(model.vertices[6].x, 11.0f);
    EXPECT_FLOAT_EQ(model.vertices[6].z, 31.0f);
    EXPECT_FLOAT_EQ(model.vertices[2].u, 1.0f);
}

TEST(XFileTest, FilesThatDisagreeWithThemselvesAreRefused) {
    const std::string good = CubeX("skin.bmp", true);
    // Replaces the first match in the good file. When the pattern is not found, the check inside
    // names it and the unchanged text is returned, so a stale pattern shows up as such and not
    // just as a file that was unexpectedly accepted.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // Each case spoils one thing in an otherwise valid file. Index 8 is the first beyond corners 0
    // to 7, and material 2 the first beyond two materials. The count of 4000000000 still fits 32
    // unsigned bits, so it has to be refused against what the file holds and not as an unreadable
    // number.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"binary header", replaced("0303txt", "0303bin")},
        {"vertex index out of range", replaced("4;0,1,2,3;", "4;0,1,2,8;")},
        {"fewer vertices than counted", replaced("    8;\n    0.0", "    9;\n    0.0")},
        {"texture coordinate count", replaced("MeshTextureCoords { 8;", "MeshTextureCoords { 7;")},
        {"material index out of range", replaced("0,0,0,1,1,1", "0,0,0,1,1,2")},
        {"material indices for fewer faces", replaced("2; 6; 0,0,0,1,1,1", "2; 5; 0,0,0,1,1")},
        {"fewer materials than counted", replaced("MeshMaterialList { 2;", "MeshMaterialList { 3;")},
        {"a huge vertex count", replaced("    8;\n    0.0", "    4000000000;\n    0.0")},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a face of two corners", replaced("4;0,1,2,3;", "2;0,1;")},
    };
    // A refusal has a contract of three parts: false is returned, the error text is filled, and no
    // vertices are left in the model for a caller to draw by mistake.
    for (const auto& c : cases) {
        XModel model;
        std::string error;
        EXPECT_FALSE(ParseXModel(c.text, model, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(model.vertices.empty()) << c.what;
    }
}

class MeshTest : public ::testing::Test {
protected:
    // The members below are constructed before this body runs, so the settings load and the file
    // write happen with the data root already set to the temporary folder. The picture is written
    // as .DDS although the cubes name skin.bmp, because the mesh code swaps the extension.
    MeshTest() {
        TheAppSettings().Load();
        folder_.Write("GRAPHICS/MESHES/skin.DDS", SolidDxt1(8, 0xF800));
    }
    // The declaration order matters: root_ takes its path from folder_, and device_ refers into
    // display_. Destruction runs backwards, so the display goes first, while the folder is still
    // there.
    test::TempFolder folder_;
    ScopedDataRoot root_{folder_.path()};
    test::FakeDisplayScope display_;
    FakeDisplayDevice& device_ = display_.Device();
    // Three scales, three angles and three offsets. With the scales at one and the rest zero, the
    // position comes from the x and y given to Draw.
    const MeshPlacement still_{1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(MeshTest, MaterialsShareTheirTexturesAndSubsetsWaitForThem) {
    folder_.Write("GRAPHICS/MESHES/A.x", CubeX("skin.bmp", true));
    folder_.Write("GRAPHICS/MESHES/B.x", CubeX("skin.bmp", false));
    Mesh a, b;
    ASSERT_EQ(a.Load("GRAPHICS\\MESHES\\A.x"), kResultOk);
    ASSERT_EQ(b.Load("GRAPHICS\\MESHES\\B.x"), kResultOk);
    EXPECT_EQ(a.materialCount, 2u);
    ASSERT_NE(a.materialTextures[0], nullptr);
    // Two meshes naming the same picture get the same Texture pointer, so one load serves both and
    // a mesh must not treat the texture as its own.
    EXPECT_EQ(a.materialTextures[0], b.materialTextures[0]);
    EXPECT_EQ(a.materialTextures[0]->name, "GRAPHICS\\MESHES\\skin.DDS");
    EXPECT_EQ(a.materialTextures[1], nullptr);
    EXPECT_EQ(TheDisplay().pendingLoads.load(), 1u);  // made pending once

    // Not loaded yet: nothing drawn, and asked for again.
    EXPECT_EQ(a.Draw(0.0f, 0.0f, -1, still_, nullptr, 0xFFFFFFFFu, nullptr), kResultOk);
    EXPECT_TRUE(device_.draws.empty());
    // The counter grows by one per request and not per texture: loading the meshes made one, and
    // drawing while the skin was unread made the second.
    EXPECT_EQ(TheDisplay().pendingLoads.load(), 2u);
    // Loading takes two steps in this order: the first reads the deferred pictures, the second
    // creates device textures from what was read. TEX_LOADED is checked after both.
    TheDisplay().ReloadDeferredTextures();
    TheDisplay().CreatePreparedTextures();
    ASSERT_TRUE(a.materialTextures[0]->Has(Texture::TEX_LOADED));
    EXPECT_EQ(a.Draw(0.0f, 0.0f, -1, still_, nullptr, 0xFFFFFFFFu, nullptr), kResultOk);
    ASSERT_EQ(device_.draws.size(), 1u);  // the second material has no texture
    EXPECT_EQ(device_.draws[0].triangles, 6u);
    EXPECT_EQ(device_.draws[0].texture0, a.materialTextures[0]->texture.load());

    // Subset 2 of two: nothing. An override texture draws the untextured material too.
    device_.draws.clear();
    // Subsets are numbered from zero and -1 means all of them, so 2 is the first number beyond
    // this mesh. It draws nothing.
    a.Draw(0.0f, 0.0f, 2, still_, nullptr, 0xFFFFFFFFu, nullptr);
    EXPECT_TRUE(device_.draws.empty());
    a.Draw(0.0f, 0.0f, 1, still_, a.materialTextures[0], 0xFF336699u, nullptr);
    EXPECT_EQ(device_.draws.size(), 1u);
    EXPECT_EQ(device_.textureFactor, 0xFF336699u);
    // Depth 1 is the base entry alone, so the draws above took off whatever they pushed on the
    // matrix stack, including those that drew nothing.
    EXPECT_EQ(TheQuadBatch().matrixStack.Depth(), 1u);
}

TEST_F(MeshTest, APlacementOfScaleOneDrawsEightTimesTheFileSizeStandingOnTheMap) {
    folder_.Write("GRAPHICS/MESHES/A.x", CubeX("skin.bmp", false));
    Mesh mesh;
    ASSERT_EQ(mesh.Load("GRAPHICS\\MESHES\\A.x"), kResultOk);
    // With zeros for the view, the frame adds nothing of its own, and the world transform checked
    // below is the placement's alone.
    TheQuadBatch().BeginWorldFrame(0.0f, 0.0f, 0.0f, 0.0f, 1, 0);
    const MeshPlacement at{1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 6.0f, 0.0f};
    // The skin is still waiting to be loaded here, as no deferred textures were read. The test
    // therefore also relies on Draw setting the world transform before it finds that a subset has
    // no texture to draw with.
    mesh.Draw(1.0f, 2.0f, -1, at, nullptr, 0xFFFFFFFFu, nullptr);
    const Matrix4& world = device_.transforms[int(TransformKind::kWorld)];
    // The origin goes to the draw position plus the placement's offset, (1+5, 2+6), lifted to z
    // 0.1. One file unit becomes eight: x gives 6+8=14, file z runs along map y to 8+8=16, and
    // file y goes to 0.1-8=-7.9, so up is negative z.
    const struct {
        float in[3];
        float out[3];
    } cases[] = {{{0, 0, 0}, {6.0f, 8.0f, 0.1f}}, {{1, 0, 0}, {14.0f, 8.0f, 0.1f}}, {{0, 1, 0}, {6.0f, 8.0f, -7.9f}},
                 {{0, 0, 1}, {6.0f, 16.0f, 0.1f}}};
    for (const auto& c : cases) {
        float x = c.in[0], y = c.in[1], z = c.in[2];
        TransformPoint(world, x, y, z);
        EXPECT_NEAR(x, c.out[0], 1e-4f);
        EXPECT_NEAR(y, c.out[1], 1e-4f);
        EXPECT_NEAR(z, c.out[2], 1e-4f);
    }

    Mesh missing;
    // After a failed load the mesh stays usable as an object: drawing it reports failure too, so a
    // caller that ignored the load result still gets an answer.
    EXPECT_EQ(missing.Load("GRAPHICS\\MESHES\\NONE.x"), kResultFail);
    EXPECT_EQ(missing.Draw(0.0f, 0.0f, -1, at, nullptr, 0xFFFFFFFFu, nullptr), kResultFail);
}

// The batch draws what single draws draw: for each placement, the same texture and second-stage
// texture, the vertices the draw's world transform would give (on the frame's own transform) and
// the texture factor's colour in the vertices; groups by stage setup, buckets in order, and the
// draws of one group in the order they came.
TEST_F(MeshTest, ABatchDrawsTheVerticesColoursAndTexturesOfSingleDraws) {
    folder_.Write("GRAPHICS/MESHES/other.DDS", SolidDxt1(8, 0x07E0));
    folder_.Write("GRAPHICS/MESHES/A.x", CubeX("skin.bmp", true));
    Mesh mesh;
    ASSERT_EQ(mesh.Load("GRAPHICS\\MESHES\\A.x"), kResultOk);
    Texture* skin = mesh.materialTextures[0];
    Texture* other = TheDisplay().FindOrLoadTexture("GRAPHICS\\MESHES\\other.DDS");
    TheDisplay().ReloadDeferredTextures();
    TheDisplay().CreatePreparedTextures();
    // Zero stands for no texture on the device, so both handles must be set before the comparisons
    // below mean anything.
    ASSERT_NE(skin->texture.load(), 0u);
    ASSERT_NE(other->texture.load(), 0u);
    QuadBatch& quads = TheQuadBatch();
    // A turned and shifted frame, unlike the zero one of the test above, exposes a batch that
    // leaves the frame's transform out or applies it twice.
    quads.BeginWorldFrame(30.0f, 40.0f, 200.0f, 0.4f, 1, 0);
    // Taken as a copy, because the single draws below work on the same matrix stack.
    const Matrix4 frame = quads.matrixStack.Top();
    struct Placed {
        float x, y;
        MeshPlacement at;
        Texture* override;
        std::uint32_t colour;
        Texture* second;
        std::int32_t bucket;
    };
    // The middle entry differs in override, second texture and bucket, and stands between two that
    // can share a group. Batching thus has to gather the first and third across it. The angles are
    // 90, -30 and 30 degrees.
    const Placed placed[] = {
        {12.0f, 11.0f, {4.0f, 4.0f, 4.0f, 1.5707964f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0xBFFFFFFFu, other, 0},
        {30.0f, 0.0f, {1.74f, 1.84f, 4.0f, -0.5235988f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, other, 0x7FFF8F8Fu, nullptr, 2},
        {48.0f, 11.0f, {2.0f, 2.0f, 2.0f, 0.5235988f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0x5FFFFFFFu, other, 0},
    };
    // One by one, as every decal used to be drawn.
    struct Single {
        DeviceTexture texture, second;
        std::uint32_t colour;
        std::vector<WorldVertex> vertices;  // through the draw's world transform
    };
    std::vector<Single> singles;
    for (const Placed& p : placed) {
        device_.draws.clear();
        mesh.Draw(p.x, p.y, -1, p.at, p.override, p.colour, p.second);
        // The number of recorded draws varies by placement: one for the first and third, whose
        // second material has no texture, and two for the overridden one. The list so becomes 0
        // for the first, 1 and 2 for the second, and 3 for the third.
        for (const FakeDisplayDevice::Draw& d : device_.draws) {
            Single single{d.texture0, p.second ? p.second->texture.load() : 0u, d.textureFactor, {}};
            single.vertices.resize(d.vertexBytes.size() / sizeof(WorldVertex));
            std::memcpy(single.vertices.data(), d.vertexBytes.data(), d.vertexBytes.size());
            // Each draw carries the world transform in force when it was made, so its vertices can
            // be moved to their final places here, after later draws have changed that transform.
            for (WorldVertex& v : single.vertices) TransformPoint(d.world, v.x, v.y, v.z);
            singles.push_back(std::move(single));
        }
    }
    ASSERT_EQ(singles.size(), 4u);  // the override draws the untextured material too

    MeshBatch batch;
    for (const Placed& p : placed) batch.Add(mesh, p.x, p.y, p.at, p.override, p.colour, p.second, p.bucket);
    EXPECT_EQ(batch.GroupCount(), 2u);  // skin over the mask; other alone
    // The log read at the end must hold the batch's own stage calls. The remembered stage state is
    // dropped and the log emptied first, so that nothing the single draws set can hide or add a
    // call.
    quads.ForgetStageCache();
    device_.draws.clear();
    device_.calls.clear();
    batch.Draw();
    EXPECT_EQ(batch.GroupCount(), 0u);
    ASSERT_EQ(device_.draws.size(), 2u);
    EXPECT_EQ(device_.combiner, StageCombiner::kTextureTimesFactor);  // as the mesh state left it
    // Bucket 0 (the two skin draws over the mask, in order), then bucket 2 (both subsets of the override).
    const std::vector<std::vector<std::size_t>> fromSingles = {{0, 3}, {1, 2}};
    for (std::size_t g = 0; g < 2; ++g) {
        const FakeDisplayDevice::Draw& d = device_.draws[g];
        // One draw now covers placements of different colours, so the single texture factor can't
        // serve. The colour sits in the vertices, and the stage multiplies by the diffuse colour
        // instead.
        EXPECT_EQ(d.combiner, StageCombiner::kTextureTimesDiffuse);
        // The group is drawn under the frame's transform alone, so each placement's own transform
        // must be in the vertices already. That is why they are sent through the frame below
        // before being compared.
        EXPECT_EQ(d.world, frame);
        std::vector<WorldVertex> got(d.vertexBytes.size() / sizeof(WorldVertex));
        std::memcpy(got.data(), d.vertexBytes.data(), d.vertexBytes.size());
        std::size_t at = 0;
        for (std::size_t s : fromSingles[g]) {
            const Single& single = singles[s];
            EXPECT_EQ(d.texture0, single.texture) << g;
            ASSERT_LE(at + single.vertices.size(), got.size());
            for (const WorldVertex& want : single.vertices) {
                WorldVertex v = got[at++];
                TransformPoint(frame, v.x, v.y, v.z);
                // Positions get a tolerance because the two ways multiply the matrices in a
                // different order. Texture coordinates and colours involve no such arithmetic and
                // must match exactly.
                EXPECT_NEAR(v.x, want.x, 1e-3f);
                EXPECT_NEAR(v.y, want.y, 1e-3f);
                EXPECT_NEAR(v.z, want.z, 1e-3f);
                EXPECT_EQ(v.u0, want.u0);
                EXPECT_EQ(v.v0, want.v0);
                EXPECT_EQ(v.colour, single.colour);
            }
        }
        // Reaching the exact end shows that the batch added no vertices beyond those of the single
        // draws.
        EXPECT_EQ(at, got.size());
    }
    // The second stage follows each group: the mask for the first, none for the second.
    std::vector<std::string> stage1;
    // Picks the log entries that begin with "SetTexture 1 ". That prefix is 13 characters long, so
    // the rest of the entry is the texture handle as text.
    for (const std::string& call : device_.calls)
        if (call.rfind("SetTexture 1 ", 0) == 0) stage1.push_back(call.substr(13));
    ASSERT_EQ(stage1.size(), 2u);
    EXPECT_EQ(stage1[0], std::to_string(other->texture.load()));
    EXPECT_EQ(stage1[1], "0");
}

TEST_F(MeshTest, TexturePathsOfMaterialNames) {
    EXPECT_EQ(MeshTexturePath("skin.bmp"), "GRAPHICS\\MESHES\\skin.DDS");
    // The folder prefix has 16 characters, so the path is 17 long. Cutting four takes "ES\a" away
    // and leaves "GRAPHICS\MESH" for the extension; a name shorter than four characters loses part
    // of its folder.
    EXPECT_EQ(MeshTexturePath("a"), "GRAPHICS\\MESH.DDS");  // the last four characters of the whole path
    // 16 characters of folder and 47 of name make 63, the longest path accepted. One more gives an
    // empty string and not a shortened path.
    EXPECT_EQ(MeshTexturePath(std::string(47, 'n')).size(), 63u);
    EXPECT_EQ(MeshTexturePath(std::string(48, 'n')), "");  // would not fit
    EXPECT_EQ(MeshTexturePath("..\\..\\secret.bmp"), "");
    EXPECT_EQ(MeshTexturePath("C:skin.bmp"), "");
    // The same rule seen through a model file, this time with a forward slash: a refused texture
    // name leaves the material without a texture, and the mesh itself still loads.
    folder_.Write("GRAPHICS/MESHES/A.x", CubeX("../skin.bmp", false));
    Mesh mesh;
    ASSERT_EQ(mesh.Load("GRAPHICS\\MESHES\\A.x"), kResultOk);
    EXPECT_EQ(mesh.materialTextures[0], nullptr);
}

}  // namespace
}  // namespace vt
