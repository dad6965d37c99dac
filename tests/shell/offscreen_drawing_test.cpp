// The game's drawing on the GL device over SDL's offscreen driver (Mesa's software renderer):
// pixels read back from what the quad batch drew.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <png.h>
#include <cstdlib>
#include <memory>

#include "gui/font.h"
#include "gui/rect.h"
#include "platform/display_device.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "platform/window_system.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/mesh.h"
#include "shell/startup.h"
#include "platform/tick_clock.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "support/png_bytes.h"
#include "world/text_reader.h"

namespace vt {
namespace {

constexpr int kSize = 256;

// Channels may differ by a step or two between renderers.
::testing::AssertionResult Near(std::uint32_t got, std::uint32_t want, int tolerance = 3) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "pixel 0x%08X, expected about 0x%08X", got, want);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

class OffscreenDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = CreateSdlWindowSystem("offscreen", &error);
        ASSERT_TRUE(window_) << error;
        ASSERT_TRUE(window_->CreateMainWindow("Vantorel", IntRect{0, 0, kSize, kSize}, true));
        device_ = CreateGlDisplayDevice(*window_);
        ASSERT_TRUE(device_);
        PresentParameters params;
        params.backBufferWidth = kSize;
        params.backBufferHeight = kSize;
        ASSERT_EQ(device_->Create(0, params, true), kResultOk);
        TheApplication() = Application{};
        TheApplication().clientRect = IntRect{0, 0, kSize, kSize};
        TheAppSettings() = AppSettings{};
        TheAppSettings().Load();
        TheAppSettings().SetFlag(AppSettings::SettingFlag::UseVideofix, false);
        TheDisplay().UseDevice(device_.get());
        ASSERT_EQ(TheQuadBatch().Init(), kResultOk);
        device_->Clear(0xFF0000FFu);
    }
    void TearDown() override {
        TheDisplay().DeleteAllTextures();
        TheDisplay().UseDevice(nullptr);
        if (device_) device_->Release();
        TheApplication() = Application{};
        TheAppSettings() = AppSettings{};
    }
    std::uint32_t Pixel(int x, int y) {
        std::uint32_t argb = 0;
        EXPECT_TRUE(device_->ReadPixel(x, y, argb));
        return argb;
    }

    test::TempFolder folder_;
    ScopedDataRoot root_{folder_.path()};
    std::unique_ptr<WindowSystem> window_;
    std::unique_ptr<DisplayDevice> device_;
};

TEST_F(OffscreenDrawingTest, ATexturedQuadDropsPixelsBelowAlphaEightAndBlendsTheRest) {
    // Four columns: opaque red, alpha 4 green (dropped), alpha 8 white (kept), half-alpha black.
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    const std::uint8_t columns[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 4}, {255, 255, 255, 8}, {0, 0, 0, 128}};
    for (int i = 0; i < 16; ++i) std::copy(columns[i % 4], columns[i % 4] + 4, &pixels[std::size_t(i) * 4]);
    const auto png = test::EncodePng(4, 4, PNG_FORMAT_RGBA, pixels);
    folder_.Write("Q.PNG", std::string(png.begin(), png.end()));
    Texture texture("Q.PNG", kFormatA8R8G8B8, 1.0f, 0);
    ASSERT_TRUE(texture.Has(Texture::TEX_LOADED));

    // Point sampling, one texel to 16 x 16 pixels.
    TheQuadBatch().DrawSignedRect(&texture, 0.0f, 0.0f, 0.0f, 64.0f, 64.0f, 0xFFFFFFFFu, nullptr, 1, 0.0f);
    TheDisplay().FlushBatches();
    EXPECT_TRUE(Near(Pixel(0, 0), 0xFFFF0000u));
    EXPECT_TRUE(Near(Pixel(15, 63), 0xFFFF0000u));
    EXPECT_TRUE(Near(Pixel(20, 10), 0xFF0000FFu));  // dropped: the clear colour shows
    const std::uint32_t faint = Pixel(40, 10);     // 8 / 255 of white over blue
    EXPECT_TRUE(Near(faint, 0xFF0808FFu, 2));
    EXPECT_TRUE(Near(Pixel(56, 10), 0xFF00007Fu));  // half black over blue
    EXPECT_TRUE(Near(Pixel(64, 10), 0xFF0000FFu));  // the quad ends at its last pixel
    EXPECT_TRUE(Near(Pixel(10, 64), 0xFF0000FFu));
}

TEST_F(OffscreenDrawingTest, ARaisedFrameAndAFadeFrame) {
    Display& display = TheDisplay();
    ASSERT_EQ(display.DrawFrame(0, 0xFF404040u, 2, 0xFF804020u, 1, 100, 100, 140, 140), kResultOk);
    display.FlushBatches();
    EXPECT_TRUE(Near(Pixel(120, 120), 0xFF404040u));  // the fill
    EXPECT_TRUE(Near(Pixel(120, 98), 0xFFBF9F8Fu));   // top edge: light
    EXPECT_TRUE(Near(Pixel(98, 120), 0xFFBF9F8Fu));   // left edge
    EXPECT_TRUE(Near(Pixel(120, 141), 0xFF402010u));  // bottom edge: dark
    EXPECT_TRUE(Near(Pixel(141, 120), 0xFF402010u));
    EXPECT_TRUE(Near(Pixel(97, 120), 0xFF0000FFu));   // outside the frame
    EXPECT_TRUE(Near(Pixel(141, 98), 0xFF402010u));   // the corner goes to the dark edges drawn last

    // The first frame of a fade-in: the picture under 229 / 255 of black.
    folder_.Write("S.PNG", test::SolidPng(16, 16, 0xF0C080FFu));
    Texture picture("S.PNG", kFormatA8R8G8B8, 1.0f, 0);
    const IntRect source{0, 0, 16, 16};
    TheQuadBatch().DrawSignedRect(&picture, 0.0f, 0.0f, 0.0f, 64.0f, 64.0f, 0xFFFFFFFFu, &source, 3, 0.0f);
    TheQuadBatch().DrawSignedRect(nullptr, 0.0f, 0.0f, 0.0f, 64.0f, 64.0f, 229u << 24, nullptr, 0, 0.0f);
    display.FlushBatches();
    const auto faded = [](std::uint32_t c) { return c * 26 / 255; };
    EXPECT_TRUE(Near(Pixel(30, 30), 0xFF000000u | faded(0xF0) << 16 | faded(0xC0) << 8 | faded(0x80)));
}

TEST_F(OffscreenDrawingTest, ATexturedMeshOnTheWorldFrame) {
    // One square of side 1 in the file's x-z plane, which drawing turns onto the map; its texture is
    // green.
    folder_.Write("GRAPHICS/MESHES/SQUARE.x",
                  "xof 0303txt 0032\n"
                  "Mesh Square { 4; 0;0;0;, 1;0;0;, 1;0;1;, 0;0;1;; 1; 4;0,1,2,3;;\n"
                  "  MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }\n"
                  "  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"grass.png\"; } } }\n"
                  "}\n");
    folder_.Write("GRAPHICS/MESHES/grass.DDS", std::string(test::SolidPng(8, 8, 0x00FF00FFu)));
    Mesh mesh;
    ASSERT_EQ(mesh.Load("GRAPHICS\\MESHES\\SQUARE.x"), kResultOk);
    TheDisplay().ReloadDeferredTextures();
    TheDisplay().CreatePreparedTextures();
    ASSERT_TRUE(mesh.materialTextures[0]->Has(Texture::TEX_LOADED));

    // The map view's own view and projection: 64 map units across the window, depth 0..1.
    Matrix4 projection;
    projection.m[0][0] = 1.0f / 32.0f;
    projection.m[1][1] = 1.0f / 32.0f;
    projection.m[2][2] = 0.01f;
    projection.m[3][2] = 0.5f;
    device_->SetTransform(TransformKind::kView, Matrix4{});
    device_->SetTransform(TransformKind::kProjection, projection);
    QuadBatch& batch = TheQuadBatch();
    batch.BeginWorldFrame(0.0f, 0.0f, 0.0f, 0.0f, 0, 0xFF000000u);
    batch.Apply(StageSetup::kTextureFactor);
    const MeshPlacement at{1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(mesh.Draw(0.0f, 0.0f, -1, at, nullptr, 0xFFFFFFFFu, nullptr), kResultOk);
    // The square covers map x 0..8 and y 0..8 (its file z stood up onto y): window pixels 128..160
    // across and, y up, 96..128 down from the top.
    EXPECT_TRUE(Near(Pixel(144, 112), 0xFF00FF00u));
    EXPECT_TRUE(Near(Pixel(120, 112), 0xFF000000u));
    EXPECT_TRUE(Near(Pixel(144, 135), 0xFF000000u));
}

// A clock that moves 5 ms at every wait and, when it passes one of the given times, takes a
// picture of the window (the offscreen driver keeps what was presented).
class FilmingClock final : public TickClock {
public:
    FilmingClock(DisplayDevice& device, std::vector<std::uint32_t> times) : device_(device), times_(std::move(times)) {}
    std::uint32_t NowMs() override { return now_; }
    void SleepMs(std::uint32_t ms) override {
        const std::uint32_t before = now_;
        now_ += std::max(ms, 5u);
        for (std::uint32_t t : times_) {
            if (before < t && now_ >= t) frames.push_back(Grab());
        }
    }
    RgbaImage Grab() {
        RgbaImage image;
        image.width = std::uint32_t(kSize);
        image.height = std::uint32_t(kSize) * 3 / 4;
        image.pixels.resize(std::size_t(image.width) * image.height * 4);
        for (std::uint32_t y = 0; y < image.height; ++y) {
            for (std::uint32_t x = 0; x < image.width; ++x) {
                std::uint32_t argb = 0;
                device_.ReadPixel(std::int32_t(x), std::int32_t(y), argb);
                std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
                p[0] = std::uint8_t(argb >> 16);
                p[1] = std::uint8_t(argb >> 8);
                p[2] = std::uint8_t(argb);
                p[3] = 255;
            }
        }
        return image;
    }
    std::vector<RgbaImage> frames;

private:
    DisplayDevice& device_;
    std::vector<std::uint32_t> times_;
    std::uint32_t now_ = 0;
};

std::uint32_t Brightness(const RgbaImage& image) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
    return std::uint32_t(sum / (image.pixels.size() / 4));
}

// The splash sequence over the demo's own pictures, filmed at fixed times of a fake clock: the
// publisher picture fading in, the cross-fade into the title, and the box picture at the end.
// The frames are written as PNG files to splash_sequence/ beside the test for a person to see.
TEST_F(OffscreenDrawingTest, TheSplashSequenceFadesThePicturesInAndAcross) {
    ScopedDataRoot data(VT_DATA_DIR);
    HeadlessWindowSystem input;  // no key or click comes
    TheApplication().window = &input;
    TheApplication().clientRect = IntRect{0, 0, kSize, kSize * 3 / 4};
    FilmingClock clock(*device_, {300, 1450, 2250, 5400});
    {
        ScopedTickClockOverride use(clock);
        ShowSplashScreens();
    }
    TheApplication().window = nullptr;
    ASSERT_EQ(clock.frames.size(), 4u);
    const std::filesystem::path folder = std::filesystem::current_path() / "splash_sequence";
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < clock.frames.size(); ++i) {
        const RgbaImage& f = clock.frames[i];
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = f.width;
        image.height = f.height;
        image.format = PNG_FORMAT_RGBA;
        const std::string file = (folder / ("frame" + std::to_string(i) + ".png")).string();
        EXPECT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, f.pixels.data(), 0, nullptr));
    }
    // Early in the first fade the picture is darker than when it has faded in.
    EXPECT_LT(Brightness(clock.frames[0]), Brightness(clock.frames[1]));
    // The title picture's gold banner edge shows only once the cross-fade has begun.
    const auto pixel = [](const RgbaImage& f, std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = f.PixelAt(x, y);
        return std::uint32_t(0xFF000000u | p[0] << 16 | p[1] << 8 | p[2]);
    };
    const std::uint32_t bannerEdge = pixel(clock.frames[3], 0, 0);  // the box picture's dark corner
    EXPECT_TRUE(Near(bannerEdge, 0xFF2A2A2Au, 6));
    EXPECT_NE(pixel(clock.frames[1], 128, 32), pixel(clock.frames[2], 128, 32));
}

TEST_F(OffscreenDrawingTest, TextLiesBetweenTheBoxesDrawnBeforeAndAfterItAndUnderAFade) {
    // A font whose "A" is the whole of a white 16 x 16 image.
    folder_.Write("Localize/LOCALEN/FONTS/W.PNG", test::SolidPng(16, 16, 0xFFFFFFFFu));
    auto* font = new Font;
    StrSet(font->fontimage, "W");
    font->fonttexwidth = font->fonttexheight = 16;
    font->glyphs[0] = GlyphRect{{0.0f, 0.0f, 0.0f, 16.0f}};
    font->glyphs['A'] = GlyphRect{{0.0f, 0.0f, 16.0f, 16.0f}};
    TheApplication().fontSlots[0] = font;
    font->LoadTexture();
    font->NormalizeGlyphRects();
    RecreateFontBuffers();
    ASSERT_TRUE(font->HasTexture());

    Display& display = TheDisplay();
    display.FillRect(IntRect{0, 0, 64, 64}, 0xFFFF0000u);
    Rect r{10, 10, 64, 64};
    font->DrawText("A", -1, r, TextFormat::noClip, 0xFF00FF00u, -1);
    display.FillRect(IntRect{20, 20, 60, 60}, 0xFFFFFF00u);
    display.FlushBatches();
    EXPECT_TRUE(Near(Pixel(5, 5), 0xFFFF0000u)) << "the first box";
    EXPECT_TRUE(Near(Pixel(12, 12), 0xFF00FF00u)) << "the text over it";
    EXPECT_TRUE(Near(Pixel(22, 22), 0xFFFFFF00u)) << "the second box over the text";

    // A fade drawn after the text covers it.
    font->DrawText("A", -1, r, TextFormat::noClip, 0xFF00FF00u, -1);
    struct SleepingClock : TickClock {
        std::uint32_t now = 1000;
        std::uint32_t NowMs() override { return now; }
        void SleepMs(std::uint32_t ms) override { now += ms > 0 ? ms : 1; }
    } clock;
    ScopedTickClockOverride useClock(clock);
    display.RunFade(0, nullptr, nullptr, IntRect{0, 0, kSize, kSize}, 0);  // out to black at once
    EXPECT_TRUE(Near(Pixel(12, 12), 0xFF000000u));
    FreeAllFonts();
}

}  // namespace
}  // namespace vt
