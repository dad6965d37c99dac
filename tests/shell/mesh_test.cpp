// Meshes from text .X files: reading, their materials' textures and drawing by subset.
#include "shell/mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/display_device.h"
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
    std::string x = "xof 0303txt 0032\n"
                    "template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }\n"
                    "Frame Root {\n";
    if (frameMatrix) x += std::string("  FrameTransformMatrix { ") + frameMatrix + ";; }\n";
    x += "  Mesh Cube {\n"
         "    8;\n"
         "    0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;,\n"
         "    0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;;\n"
         "    6;\n"
         "    4;0,1,2,3;, 4;4,5,6,7;, 4;0,1,5,4;, 4;2,3,7,6;, 4;1,2,6,5;, 4;0,3,7,4;;\n"
         "    MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;;; }\n"
         "    MeshTextureCoords { 8; 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;, 0;1;; }\n";
    if (twoMaterials) {
        x += "    MeshMaterialList { 2; 6; 0,0,0,1,1,1;;\n"
             "      Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" + std::string(texture) + "\"; } }\n"
             "      Material { 0.5;0.5;0.5;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
             "    }\n";
    } else {
        x += "    MeshMaterialList { 1; 1; 0;;\n"
             "      Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" + std::string(texture) + "\"; } }\n"
             "    }\n";
    }
    x += "  }\n}\n";
    return x;
}

// A DXT1 picture of one 565 colour.
std::string SolidDxt1(std::uint32_t side, std::uint16_t colour) {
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
    const char block[8] = {char(colour & 0xFF), char(colour >> 8), char(colour & 0xFF), char(colour >> 8), 0, 0, 0, 0};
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
    EXPECT_EQ(model.triangleMaterials[0], 0u);
    EXPECT_EQ(model.triangleMaterials[11], 1u);
    EXPECT_FLOAT_EQ(model.vertices[6].x, 11.0f);
    EXPECT_FLOAT_EQ(model.vertices[6].z, 31.0f);
    EXPECT_FLOAT_EQ(model.vertices[2].u, 1.0f);
}

TEST(XFileTest, FilesThatDisagreeWithThemselvesAreRefused) {
    const std::string good = CubeX("skin.bmp", true);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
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
    MeshTest() {
        TheAppSettings().Load();
        folder_.Write("GRAPHICS/MESHES/skin.DDS", SolidDxt1(8, 0xF800));
    }
    test::TempFolder folder_;
    ScopedDataRoot root_{folder_.path()};
    test::FakeDisplayScope display_;
    FakeDisplayDevice& device_ = display_.Device();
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
    EXPECT_EQ(a.materialTextures[0], b.materialTextures[0]);
    EXPECT_EQ(a.materialTextures[0]->name, "GRAPHICS\\MESHES\\skin.DDS");
    EXPECT_EQ(a.materialTextures[1], nullptr);
    EXPECT_EQ(TheDisplay().pendingLoads.load(), 1u);  // made pending once

    // Not loaded yet: nothing drawn, and asked for again.
    EXPECT_EQ(a.Draw(0.0f, 0.0f, -1, still_, nullptr, 0xFFFFFFFFu, nullptr), kResultOk);
    EXPECT_TRUE(device_.draws.empty());
    EXPECT_EQ(TheDisplay().pendingLoads.load(), 2u);
    TheDisplay().ReloadDeferredTextures();
    TheDisplay().CreatePreparedTextures();
    ASSERT_TRUE(a.materialTextures[0]->Has(Texture::TEX_LOADED));
    EXPECT_EQ(a.Draw(0.0f, 0.0f, -1, still_, nullptr, 0xFFFFFFFFu, nullptr), kResultOk);
    ASSERT_EQ(device_.draws.size(), 1u);  // the second material has no texture
    EXPECT_EQ(device_.draws[0].triangles, 6u);
    EXPECT_EQ(device_.draws[0].texture0, a.materialTextures[0]->texture.load());

    // Subset 2 of two: nothing. An override texture draws the untextured material too.
    device_.draws.clear();
    a.Draw(0.0f, 0.0f, 2, still_, nullptr, 0xFFFFFFFFu, nullptr);
    EXPECT_TRUE(device_.draws.empty());
    a.Draw(0.0f, 0.0f, 1, still_, a.materialTextures[0], 0xFF336699u, nullptr);
    EXPECT_EQ(device_.draws.size(), 1u);
    EXPECT_EQ(device_.textureFactor, 0xFF336699u);
    EXPECT_EQ(TheQuadBatch().matrixStack.Depth(), 1u);
}

TEST_F(MeshTest, APlacementOfScaleOneDrawsEightTimesTheFileSizeStandingOnTheMap) {
    folder_.Write("GRAPHICS/MESHES/A.x", CubeX("skin.bmp", false));
    Mesh mesh;
    ASSERT_EQ(mesh.Load("GRAPHICS\\MESHES\\A.x"), kResultOk);
    TheQuadBatch().BeginWorldFrame(0.0f, 0.0f, 0.0f, 0.0f, 1, 0);
    const MeshPlacement at{1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 6.0f, 0.0f};
    mesh.Draw(1.0f, 2.0f, -1, at, nullptr, 0xFFFFFFFFu, nullptr);
    const Matrix4& world = device_.transforms[int(TransformKind::kWorld)];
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
    EXPECT_EQ(missing.Load("GRAPHICS\\MESHES\\NONE.x"), kResultFail);
    EXPECT_EQ(missing.Draw(0.0f, 0.0f, -1, at, nullptr, 0xFFFFFFFFu, nullptr), kResultFail);
}

TEST_F(MeshTest, TexturePathsOfMaterialNames) {
    EXPECT_EQ(MeshTexturePath("skin.bmp"), "GRAPHICS\\MESHES\\skin.DDS");
    EXPECT_EQ(MeshTexturePath("a"), "GRAPHICS\\MESH.DDS");  // the last four characters of the whole path
    EXPECT_EQ(MeshTexturePath(std::string(47, 'n')).size(), 63u);
    EXPECT_EQ(MeshTexturePath(std::string(48, 'n')), "");  // would not fit
    EXPECT_EQ(MeshTexturePath("..\\..\\secret.bmp"), "");
    EXPECT_EQ(MeshTexturePath("C:skin.bmp"), "");
    folder_.Write("GRAPHICS/MESHES/A.x", CubeX("../skin.bmp", false));
    Mesh mesh;
    ASSERT_EQ(mesh.Load("GRAPHICS\\MESHES\\A.x"), kResultOk);
    EXPECT_EQ(mesh.materialTextures[0], nullptr);
}

}  // namespace
}  // namespace vt
