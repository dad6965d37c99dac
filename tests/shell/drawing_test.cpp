// Managed textures, the quad batch and the flat drawing on the recording device.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/display_device.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "support/png_bytes.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/text_reader.h"

namespace vt {
namespace {

using F = AppSettings::SettingFlag;

// A DXT1 file of one colour: every block's two colours white, all indices 0.
std::string SolidDds(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount = 1) {
    // A DDS file opens with a 4-byte magic and a 124-byte header, 128 bytes together. Starting
    // from zeros leaves every field not put below at 0.
    std::string bytes(128, '\0');
    // Offsets count from the start of the file, magic included, so each lies 4 past the field's
    // place in the header.
    const auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    std::memcpy(&bytes[0], "DDS ", 4);
    put(4, 124);
    // The extra bit goes in only when there is more than one level, so a plain file carries no mip
    // flag although its count field says 1.
    put(8, 0x1007 | (mipCount > 1 ? 0x20000 : 0));
    put(12, height);
    put(16, width);
    put(28, mipCount);
    put(76, 32);
    put(80, 0x4);
    std::memcpy(&bytes[84], "DXT1", 4);
    for (std::uint32_t level = 0; level < mipCount; ++level) {
        // Each level halves the one before and stops at 1, so a 4 x 4 file has levels 4, 2 and 1.
        // A fourth level would repeat 1 x 1, which the refusal test for too many mips uses.
        const std::uint32_t w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
        // DXT1 stores 8 bytes for each 4 x 4 block, with partial blocks rounded up: 64 x 64 gives
        // 16 x 16 blocks, 2,048 bytes. The explicit length 8 is needed because the literal holds
        // zero bytes, at which a plain C string would end.
        for (std::uint32_t b = 0; b < ((w + 3) / 4) * ((h + 3) / 4); ++b) bytes += std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8);
    }
    return bytes;
}

// A clock that moves by `step` ms at every sleep, so that waits end without wall-clock time.
class SteppingClock final : public TickClock {
public:
    explicit SteppingClock(std::uint32_t start, std::uint32_t step) : now(start), step_(step) {}
    std::uint32_t NowMs() override { return now; }
    // Moving by at least `step_` lets a loop that sleeps 0 ms still reach its end, provided the
    // step is not 0. The sum wraps at 2^32 like a real tick count, which the wrapping fade relies
    // on.
    void SleepMs(std::uint32_t ms) override { now += std::max(ms, step_); }
    // Public so that a test can read where the time stood once the code under test has returned.
    std::uint32_t now;

private:
    std::uint32_t step_;
};

class DrawingTest : public ::testing::Test {
protected:
    // The display, the settings, the application and the quad batch are shared by the whole
    // process, so each test first puts them in a known state. The members are already built when
    // this body runs, so the data root is in place before the settings load.
    DrawingTest() {
        TheApplication() = Application{};
        TheApplication().window = &window_;
        // The client rectangle and the back buffer below have the same 640 x 480 size.
        TheApplication().clientRect = IntRect{0, 0, 640, 480};
        TheAppSettings() = AppSettings{};
        TheAppSettings().Load();
        TheAppSettings().SetFlag(F::Unitbitshires, true);
        TheAppSettings().SetFlag(F::UseVideofix, false);
        PresentParameters params;
        params.backBufferWidth = 640;
        params.backBufferHeight = 480;
        // The device has its back buffer before the display gets hold of it, and the batch is set
        // up last, when there is a device to use.
        device_.Create(0, params, true);
        TheDisplay().UseDevice(&device_);
        TheDisplay().pendingLoads = 0;
        TheDisplay().lastTextureError = 0;
        TheQuadBatch().Init();
        // Drops whatever the setup recorded, so that a test sees just the calls it caused itself.
        device_.calls.clear();
    }
    // Textures and surfaces go while the display still has its device. The device must then be let
    // go here, because `device_` is a member and is destroyed right after this body, while the
    // display lives on into the next test.
    ~DrawingTest() override {
        // Also frees the textures that tests made with `new` or through the display and left in
        // its list.
        TheDisplay().DeleteAllTextures();
        TheDisplay().cursorSheet.reset();
        TheDisplay().imagerySurface.reset();
        TheDisplay().UseDevice(nullptr);
        TheDisplay().pendingLoads = 0;
        TheApplication() = Application{};
        TheAppSettings() = AppSettings{};
    }

    std::vector<ScreenVertex> Vertices(const FakeDisplayDevice::Draw& draw) const {
        std::vector<ScreenVertex> out(draw.vertexBytes.size() / sizeof(ScreenVertex));
        // The recorded draw holds raw bytes. Copying them into real vertices avoids reading them
        // through a pointer of another type.
        std::memcpy(out.data(), draw.vertexBytes.data(), out.size() * sizeof(ScreenVertex));
        return out;
    }
    // The quads drawn, flushed first; each quad's vertices BL, TL, BR, TR, BR, TL.
    std::vector<ScreenVertex> DrawnVertices() {
        // Quads wait in the batch until something flushes it. Without this, the last ones would
        // not yet be among the device's draws.
        TheDisplay().FlushBatches();
        std::vector<ScreenVertex> all;
        for (const auto& draw : device_.draws) {
            // World draws hold vertices of another type, which would be misread here. The list of
            // draws is not cleared, so a test that looks twice clears `device_.draws` in between.
            if (draw.kind != VertexKind::kScreen) continue;
            const auto v = Vertices(draw);
            all.insert(all.end(), v.begin(), v.end());
        }
        return all;
    }

    // The order of these members matters: the folder exists before the data root takes its path,
    // and outlives it, since members are destroyed in reverse.
    test::TempFolder folder_;
    ScopedDataRoot root_{folder_.path()};
    HeadlessWindowSystem window_;
    FakeDisplayDevice device_;
};

// ---- Textures ----

TEST_F(DrawingTest, ANameWithAndWithoutItsDashIsOneTextureAndTheFirstRequestDecides) {
    folder_.Write("GRAPHICS/A.PNG", test::SolidPng(4, 4, 0xFF0000FFu));
    Display& display = TheDisplay();
    // The leading dash asks for a texture without queueing its load: the pending flag stays off
    // and the count of pending loads stays 0.
    Texture* deferred = display.FindOrLoadTexture("-GRAPHICS\\A.PNG");
    ASSERT_NE(deferred, nullptr);
    EXPECT_FALSE(deferred->Has(Texture::TEX_PENDING));
    EXPECT_EQ(display.pendingLoads.load(), 0u);
    // The plain name finds the texture made by the dashed request. The dash is not part of the
    // stored name, as the next check shows.
    EXPECT_EQ(display.FindOrLoadTexture("GRAPHICS\\A.PNG"), deferred);
    EXPECT_EQ(deferred->name, "GRAPHICS\\A.PNG");

    // B.PNG is not written to the folder. The request still returns a texture, because a queued
    // one has not been read from disk yet.
    Texture* pending = display.FindOrLoadTexture("GRAPHICS\\B.PNG");
    EXPECT_TRUE(pending->Has(Texture::TEX_PENDING));
    EXPECT_EQ(display.FindOrLoadTexture("-GRAPHICS\\B.PNG"), pending);
    // Two requests for one name count as one pending load. Counting the second as well would leave
    // the loader's count out of step with its work.
    EXPECT_EQ(display.pendingLoads.load(), 1u);
    EXPECT_EQ(display.TextureCount(), 2);

    // A name of 64 characters or more still finds its own Texture.
    const std::string longName = "GRAPHICS\\" + std::string(70, 'x') + ".PNG";
    // The name is 9 + 70 + 4 = 83 characters. If the search compared a shortened copy with the
    // full name, the second request would make another texture and the count would be 4.
    Texture* first = display.FindOrLoadTexture(longName.c_str());
    EXPECT_EQ(display.FindOrLoadTexture(longName.c_str()), first);
    EXPECT_EQ(display.TextureCount(), 3);
}

TEST_F(DrawingTest, AFailedLoadKeepsItsTextureFindableAndIsNotRetriedPerRequest) {
    Display& display = TheDisplay();
    // Constructing a texture loads it at once here and enters it in the display's list, where the
    // request below finds it. The fixture's destructor deletes it.
    Texture* missing = new Texture("GRAPHICS\\MISSING.PNG", 0, 1.0f, 0);
    EXPECT_TRUE(missing->Has(Texture::TEX_FAILED));
    EXPECT_EQ(missing->texture.load(), 0u);
    EXPECT_EQ(display.lastTextureError.load(), kResultFail);
    // A failed texture stays the answer for its name. A new attempt on each request would go to
    // the disk again and again for a file that is not there.
    EXPECT_EQ(display.FindOrLoadTexture("GRAPHICS\\MISSING.PNG"), missing);
    EXPECT_EQ(display.TextureCount(), 1);
    EXPECT_EQ(display.pendingLoads.load(), 0u);

    // The loader skips it too.
    missing->MarkPending();
    display.ReloadDeferredTextures();
    display.CreatePreparedTextures();
    EXPECT_EQ(device_.textures.size(), 0u);

    // A damaged file fails the same way.
    folder_.Write("GRAPHICS/BAD.PNG", "\x89PNG\r\n\x1a\n not really");
    Texture bad("GRAPHICS\\BAD.PNG", 0, 1.0f, 0);
    EXPECT_TRUE(bad.Has(Texture::TEX_FAILED));
}

TEST_F(DrawingTest, FileTexturesTakeTheirSizeFromTheFileTheScaleAndTheSquareSwitch) {
    // Neither side is a power of two: 300 goes up to 512 and 100 to 128, while `imageInfo` keeps
    // the picture's own size.
    folder_.Write("GRAPHICS/WIDE.PNG", test::SolidPng(300, 100, 0x00FF00FFu));
    folder_.Write("GRAPHICS/BIG.PNG", test::SolidPng(512, 256, 0x0000FFFFu));
    folder_.Write("GRAPHICS/BIG.DDS", SolidDds(512, 256));
    {
        Texture plain("GRAPHICS\\WIDE.PNG", 0, 1.0f, 0);
        EXPECT_EQ(plain.levelDesc.width, 512u);  // the file's size rounded up to powers of two
        EXPECT_EQ(plain.levelDesc.height, 128u);
        EXPECT_EQ(plain.imageInfo.width, 300u);
        EXPECT_TRUE(plain.Has(Texture::TEX_LOADED));
        // The picture sits at the top left; the rest is transparent black.
        const auto& pixels = device_.textures.back().rgba;
        // The index is (row x 512 + column) x 4 + channel. Column 299 is the last of the picture
        // and shows green, column 300 and row 100 are the first outside it and have alpha 0.
        EXPECT_EQ(pixels[(10 * 512 + 299) * 4 + 1], 255);
        EXPECT_EQ(pixels[(10 * 512 + 300) * 4 + 3], 0);
        EXPECT_EQ(pixels[(100 * 512 + 10) * 4 + 3], 0);
    }
    // With the switch on both sides take the larger one, so 512 x 128 becomes 512 x 512.
    TheAppSettings().SetFlag(F::OverrideSqTex, true);
    {
        Texture square("GRAPHICS\\WIDE.PNG", 0, 1.0f, 0);
        EXPECT_EQ(square.levelDesc.width, 512u);
        EXPECT_EQ(square.levelDesc.height, 512u);
    }
    TheAppSettings().SetFlag(F::OverrideSqTex, false);
    // The scale divides the size: 512 x 256 at 2.0 gives 256 x 128.
    Texture png("GRAPHICS\\BIG.PNG", 0, 2.0f, 0);
    EXPECT_EQ(png.levelDesc.width, 256u);
    EXPECT_EQ(png.levelDesc.height, 128u);
    EXPECT_EQ(png.filter, kFilterLinear);
    EXPECT_EQ(device_.textures.back().rgba[(60 * 256 + 200) * 4 + 2], 255);  // scaled, not cut
    // The same scale leaves a DDS file at 512 x 256. Its blocks go in as they are stored, while a
    // PNG is decoded and can be resized.
    Texture dds("GRAPHICS\\BIG.DDS", 0, 2.0f, 0);
    EXPECT_EQ(dds.levelDesc.width, 512u);
    EXPECT_EQ(dds.levelDesc.height, 256u);
    // Channel 3 of the first pixel is its alpha. Index 0 picks the block's first colour, which is
    // opaque.
    EXPECT_EQ(device_.textures.back().rgba[3], 255);
}

TEST_F(DrawingTest, DdsFilesWhoseHeaderDisagreesWithTheirDataAreRefused) {
    std::string shortData = SolidDds(64, 64);
    // One byte short of what the header promises is enough for a refusal. Accepting it would mean
    // reading past the end of the data.
    shortData.resize(shortData.size() - 1);
    std::string tooManyMips = SolidDds(4, 4, 3);  // 4 x 4 has three levels: this is fine
    std::string wrongSize = SolidDds(8, 8);
    // Byte 4 is the low byte of the header's own size field, so the file now claims 100 instead of
    // 124.
    wrongSize[4] = 100;
    // 64 x 64 has exactly seven levels, from 64 down to 1, so GOOD sits on the limit. MIPS4 asks
    // for four levels of a 4 x 4 picture, one more than exist, and is refused although its data is
    // as long as its header says.
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {{"GOOD", SolidDds(64, 64, 7), true}, {"SHORT", shortData, false}, {"MIPS", tooManyMips, true},
                 {"MIPS4", SolidDds(4, 4, 4), false}, {"HEADER", wrongSize, false}};
    for (const auto& c : cases) {
        // The file is written with a forward slash and requested with a backslash, so the lookup
        // has to treat both as the same path.
        folder_.Write(std::string("M/") + c.name + ".DDS", c.bytes);
        Texture t((std::string("M\\") + c.name + ".DDS").c_str(), 0, 1.0f, 0);
        EXPECT_EQ(t.Has(Texture::TEX_LOADED), c.loads) << c.name;
    }
}

TEST_F(DrawingTest, ThePngHeaderGivesTheLowSixteenBitsOfTheSizeAndTheFormat) {
    // Builds the first 33 bytes of a PNG: the 8-byte signature and the whole first chunk, which is
    // 4 bytes of length, 4 of type, 13 of data and 4 of checksum. `size` and `second` spoil the
    // length or the signature.
    const auto header = [](std::uint32_t width, std::uint8_t colourType, std::size_t size, char second) {
        std::string h(33, '\0');
        h[0] = char(0x89);
        h[1] = second;
        // PNG numbers are big-endian, so the highest byte goes first: 70,000 is 0x00011170 and is
        // stored as 00 01 11 70.
        for (int i = 0; i < 4; ++i) h[16 + i] = char(width >> (24 - 8 * i));
        h[22] = 0x01;  // height 256 + 44
        h[23] = 44;
        h[25] = char(colourType);
        return h.substr(0, size);
    };
    // 70,000 keeps only its low sixteen bits, 0x1170 = 4,464. Colour type 3 is still a success but
    // gets format 0. One byte too few, or a wrong signature, fails with width, height and format
    // at 0.
    const struct {
        std::string bytes;
        std::int32_t result;
        std::uint32_t width, height, format;
    } cases[] = {{header(70'000, 2, 33, 'P'), kResultOk, 4'464, 300, 20},
                 {header(64, 6, 33, 'P'), kResultOk, 64, 300, 21},
                 {header(64, 3, 33, 'P'), kResultOk, 64, 300, 0},
                 {header(64, 6, 32, 'P'), kResultFail, 0, 0, 0},
                 {header(64, 6, 33, 'Q'), kResultFail, 0, 0, 0}};
    for (const auto& c : cases) {
        folder_.Write("H.PNG", c.bytes);
        // Starting at 9 proves that the zeros expected on failure were written by the call and
        // were not there before.
        std::uint32_t width = 9, height = 9, format = 9, size = 9;
        EXPECT_EQ(ReadPngHeader("H.PNG", width, height, format, size), c.result);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(size, c.bytes.size());  // the file's size is known before its header is read
    }
    std::uint32_t width = 9, height = 9, format = 9, size = 9;
    EXPECT_EQ(ReadPngHeader("NONE.PNG", width, height, format, size), kResultFail);
    // With no file at all even the size is set to 0, unlike the failures above, which still report
    // the file's length.
    EXPECT_EQ(width + height + format + size, 0u);
}

TEST_F(DrawingTest, SurfacesRestoreBackgroundLoadsAndDeletingEverything) {
    Display& display = TheDisplay();
    // No device: a surface of the back buffer's size has no size.
    TheDisplay().UseDevice(nullptr);
    EXPECT_EQ(display.CreateOffscreenSurface(0, 0, 0), nullptr);
    TheDisplay().UseDevice(&device_);
    // Sizes of 0 stand for the back buffer's, 640 x 480 with this device, so the same call
    // succeeds once a device is there.
    EXPECT_NE(display.CreateOffscreenSurface(0, 0, 0), nullptr);

    folder_.Write("GRAPHICS/A.PNG", test::SolidPng(8, 8, 0xFF0000FFu));
    folder_.Write("GRAPHICS/B.PNG", test::SolidPng(8, 8, 0x00FF00FFu));
    Texture* loaded = new Texture("GRAPHICS\\A.PNG", 0, 1.0f, 0);
    const DeviceTexture before = loaded->texture;
    // Emptied so that the check below sees just what the two `Restore` calls do, not the calls of
    // the load.
    device_.calls.clear();
    Texture::Restore(loaded);  // managed: nothing happens
    Texture::Restore(nullptr);
    EXPECT_EQ(loaded->texture.load(), before);
    EXPECT_TRUE(device_.calls.empty());

    // The loader decodes on its own thread; the window thread makes the device texture.
    Texture* a = display.FindOrLoadTexture("GRAPHICS\\B.PNG");
    // Called on the test's own thread, one pass decodes B.PNG and brings the pending count to 0,
    // but the texture has no device handle until `CreatePreparedTextures` runs.
    display.ReloadDeferredTextures();
    EXPECT_EQ(a->texture.load(), 0u);
    EXPECT_EQ(display.pendingLoads.load(), 0u);
    // The dash makes the texture without queueing it, so that the next line can mark it by hand at
    // a chosen moment.
    Texture* later = display.FindOrLoadTexture("-GRAPHICS\\C.PNG");
    later->MarkPending();  // marked after the loader took the count: counted for its next pass
    EXPECT_EQ(display.pendingLoads.load(), 1u);
    // Finishes the texture whose pixels are ready and leaves the one marked later alone, since no
    // pass has read it yet.
    display.CreatePreparedTextures();
    EXPECT_TRUE(a->Has(Texture::TEX_LOADED));
    EXPECT_EQ(a->levelDesc.width, 8u);
    // The second pass takes up the late mark. Had the first one reset the count to 0 at its end
    // instead of when it took it, this texture would be left waiting.
    display.ReloadDeferredTextures();
    display.CreatePreparedTextures();
    EXPECT_TRUE(later->Has(Texture::TEX_FAILED));  // its file does not exist

    display.DeleteAllTextures();
    EXPECT_EQ(display.TextureCount(), 0);
    EXPECT_EQ(display.FirstTexture(), nullptr);
    // The device's own count shows that the handles were released as well, not just the list
    // emptied.
    EXPECT_EQ(device_.liveTextures, 0u);
}

// The loader decodes with the texture list let go: the window thread makes and deletes textures
// and creates the prepared ones meanwhile (run under the sanitizers, a texture deleted during
// its decode must not be written to).
TEST_F(DrawingTest, TheLoaderDecodesBesideTheWindowThreadsMakingAndDeletingTextures) {
    Display& display = TheDisplay();
    for (int i = 0; i < 8; ++i) folder_.Write("GRAPHICS/T" + std::to_string(i) + ".PNG", test::SolidPng(64, 64, 0x10203040u));
    // Atomic because the loader thread reads it while this thread writes it.
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop.load()) display.ReloadDeferredTextures();
    });
    std::vector<Texture*> kept;
    for (int round = 0; round < 300; ++round) {
        const std::string name = "GRAPHICS\\T" + std::to_string(round % 8) + ".PNG";
        // Names repeat every eight rounds, and `new` makes a separate texture each time instead of
        // looking one up, so several of one name can live side by side.
        auto* texture = new Texture(name.c_str(), 0, 1.0f, 1);
        display.CreatePreparedTextures();
        // Of 300 rounds 100 textures are kept and 200 deleted at once, often while the loader may
        // still be busy with them.
        if (round % 3 == 0) kept.push_back(texture);
        else delete texture;
    }
    // The flag must be set before the join, or the loader would loop on and the join would wait
    // forever.
    stop = true;
    loader.join();
    // The loader may stop before it has reached the newest textures. One more pass on this thread,
    // followed by the creation step, completes those, so the checks below do not depend on timing.
    display.ReloadDeferredTextures();
    display.CreatePreparedTextures();
    for (Texture* texture : kept) {
        EXPECT_TRUE(texture->Has(Texture::TEX_LOADED)) << texture->name;
        EXPECT_EQ(texture->levelDesc.width, 64u);
        delete texture;
    }
}

TEST_F(DrawingTest, PortraitsAndTheMapImageryUseTheManagedTextures) {
    folder_.Write("Graphics/People/pic7.png", test::SolidPng(32, 40, 0x808080FFu));
    PortraitTextures& portraits = ShellPortraitTextures();
    Texture* portrait = portraits.Create("Graphics\\People\\pic7.png", kHiResPortraitFlags);
    ASSERT_NE(portrait, nullptr);
    // A portrait has its device texture as soon as `Create` returns, with no loader pass in
    // between.
    EXPECT_TRUE(portraits.HasDeviceTexture(portrait));
    EXPECT_EQ(portrait->format, kFormatA8R8G8B8);
    portraits.Release(portrait);
    // Releasing the portrait takes it out of the display's list as well, so no cached copy stays
    // behind.
    EXPECT_EQ(TheDisplay().TextureCount(), 0);

    const auto map = folder_.Write("MAPS/IMAGE.PNG", test::SolidPng(100, 60, 0x102030FFu));
    MapImageryDisplay& imagery = ShellMapImageryDisplay();
    std::int32_t width = 0, height = 0;
    // The imagery becomes a surface and not a texture, and keeps its exact 100 x 60 size with no
    // rounding to powers of two.
    EXPECT_EQ(imagery.LoadImagerySurface(map, ImagerySurfaceFormat::kBackBuffer, &width, &height), kResultOk);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 60);
    // Colours are given as RGBA, so channel 2 of 0x102030FF is the blue 0x30.
    EXPECT_EQ(TheDisplay().imagerySurface->image.PixelAt(50, 30)[2], 0x30);
    imagery.ReleaseImagery();
    EXPECT_EQ(TheDisplay().imagerySurface, nullptr);
    EXPECT_TRUE(Failed(imagery.LoadImagerySurface(folder_.path() / "MAPS/NONE.PNG", ImagerySurfaceFormat::kBackBuffer,
                                                  &width, &height)));
}

// ---- The quad batch ----

TEST_F(DrawingTest, NinetyNineQuadsAreOneDrawAndTheHundredthRestartsTheBuffer) {
    TheAppSettings().SetFlag(F::UseVideofix, false);
    QuadBatch& batch = TheQuadBatch();
    for (int i = 0; i < 100; ++i) batch.DrawSignedRect(nullptr, float(i), 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu, nullptr, 3, 0.0f);
    // The batch draws when the hundredth quad arrives: 99 quads are 198 triangles or 594 vertices.
    // The hundredth has then written its own 6 vertices at the start and waits.
    ASSERT_EQ(device_.draws.size(), 1u);
    EXPECT_EQ(device_.draws[0].triangles, 198u);
    EXPECT_EQ(device_.draws[0].startVertex, 0u);
    EXPECT_EQ(batch.screenWritten, 6u);
    batch.FlushScreenQuads();
    // One write for the 99 quads and one for the hundredth. Both discard, because each begins the
    // buffer anew and the device may still be reading the old contents.
    ASSERT_EQ(device_.writes.size(), 2u);
    EXPECT_TRUE(device_.writes[0].discard);
    EXPECT_TRUE(device_.writes[1].discard);  // restarted at vertex 0
    EXPECT_EQ(device_.writes[1].offset, 0u);
    // Appending behind a drawn part does not discard it.
    batch.DrawSignedRect(nullptr, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu, nullptr, 3, 0.0f);
    batch.FlushScreenQuads();
    EXPECT_FALSE(device_.writes[2].discard);
    // The next free place is behind the hundredth quad's 6 vertices. Discarding here would throw
    // away data that was already handed to a draw.
    EXPECT_EQ(device_.writes[2].offset, 6u * sizeof(ScreenVertex));

    // With the video fix every quad is drawn on its own from a discarded buffer.
    TheAppSettings().SetFlag(F::UseVideofix, true);
    device_.draws.clear();
    device_.writes.clear();
    // The same three quads would share one draw without the fix, as texture and mode stay the
    // same.
    for (int i = 0; i < 3; ++i) batch.DrawSignedRect(nullptr, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu, nullptr, 3, 0.0f);
    batch.FlushScreenQuads();
    ASSERT_EQ(device_.draws.size(), 3u);
    for (const auto& write : device_.writes) EXPECT_TRUE(write.discard);
}

TEST_F(DrawingTest, TextureAndModeChangesFlushWhatIsPending) {
    folder_.Write("A.PNG", test::SolidPng(64, 64, 0xFFFFFFFFu));
    folder_.Write("B.PNG", test::SolidPng(64, 64, 0xFFFFFFFFu));
    Texture a("A.PNG", 0, 1.0f, 0);
    Texture b("B.PNG", 0, 1.0f, 0);
    QuadBatch& batch = TheQuadBatch();
    batch.DrawSignedRect(&a, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu, nullptr, 3, 0.0f);
    EXPECT_TRUE(device_.draws.empty());
    // The combiner is set when the quad is added, while nothing has been drawn. This is why a
    // change of texture has to flush first: the waiting quad would otherwise be drawn with the new
    // state.
    EXPECT_EQ(device_.combiner, StageCombiner::kTextureTimesDiffuse);
    batch.DrawSignedRect(&b, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu, nullptr, 3, 0.0f);
    ASSERT_EQ(device_.draws.size(), 1u);
    // The draw belongs to the quad added first, so it must carry the handle of `a`, although `b`
    // caused the flush.
    EXPECT_EQ(device_.draws[0].texture0, a.texture.load());

    device_.calls.clear();
    // Same texture, but mode 1 in place of 3: the waiting quad is drawn and filtering is switched
    // off.
    batch.DrawSignedRect(&b, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu, nullptr, 1, 0.0f);
    EXPECT_EQ(device_.filters[0], SamplerFilter::kNone);
    EXPECT_EQ(device_.draws.size(), 2u);
    device_.calls.clear();
    batch.DrawSignedRect(&b, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu, nullptr, 7, 0.0f);
    EXPECT_EQ(device_.draws.size(), 3u);  // the pending quad went first
    EXPECT_EQ(batch.filterMode, 7);
    // `rfind` with position 0 returns 0 only when the call starts with "Filter". Mode 7 thus
    // flushes and is remembered, but leaves the sampler as it is.
    for (const std::string& call : device_.calls) EXPECT_NE(call.rfind("Filter", 0), 0u) << call;

    // No texture: the untextured setup and the vertex colour alone.
    batch.DrawSignedRect(nullptr, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu, nullptr, 7, 0.0f);
    EXPECT_EQ(device_.combiner, StageCombiner::kDiffuse);
}

TEST_F(DrawingTest, QuadCornersTextureCoordinatesMirroringAndTurning) {
    folder_.Write("T.PNG", test::SolidPng(64, 64, 0xFFFFFFFFu));
    Texture t("T.PNG", 0, 1.0f, 0);
    QuadBatch& batch = TheQuadBatch();
    const IntRect source{10, 20, 30, 40};
    // The corners come in the order TL, BR, BL, TR, followed by the depth and the two mirror
    // switches, here horizontal only.
    batch.AddScreenQuad(&t, 10.0f, 20.0f, 30.0f, 40.0f, 10.0f, 40.0f, 30.0f, 20.0f, 0.5f, 1, 0, 0xFF00FF00u, &source, 3, 0.0f);
    std::vector<ScreenVertex> v = DrawnVertices();
    ASSERT_EQ(v.size(), 6u);
    const ScreenVertex& tl = v[1];
    const ScreenVertex& tr = v[3];
    // Mirrored, the left corner takes the source's right edge, 30 of 64 texels, and the right
    // corner takes 10 of 64. The vertical coordinate stays at 20 of 64.
    EXPECT_FLOAT_EQ(tl.u0, 30.0f / 64.0f);
    EXPECT_FLOAT_EQ(tr.u0, 10.0f / 64.0f);
    EXPECT_FLOAT_EQ(tl.v0, 20.0f / 64.0f);
    EXPECT_FLOAT_EQ(tl.u1, 1.0f);  // stage 1 mirrored with it
    EXPECT_FLOAT_EQ(tl.x, 9.5f);   // pixel centres of the device
    EXPECT_FLOAT_EQ(tl.y, 19.5f);
    EXPECT_FLOAT_EQ(tl.z, 0.5f);
    EXPECT_FLOAT_EQ(tl.rhw, 1.0f);
    EXPECT_EQ(tl.colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);  // BL
    EXPECT_FLOAT_EQ(v[0].y, 39.5f);

    // Angle 0.5 turns by one radian about the middle of the TL-BR diagonal.
    device_.draws.clear();
    // The centre is taken from the unshifted corners, (0 + 20) / 2 and (0 + 10) / 2, while the
    // corners themselves have the half-pixel shift.
    batch.AddScreenQuad(nullptr, 0.0f, 0.0f, 20.0f, 10.0f, 0.0f, 10.0f, 20.0f, 0.0f, 0.0f, 0, 0, 0xFFFFFFFFu, nullptr, 3, 0.5f);
    v = DrawnVertices();
    ASSERT_EQ(v.size(), 6u);
    const float c = std::cos(1.0f), s = std::sin(1.0f);
    const float dx = -0.5f - 10.0f, dy = -0.5f - 5.0f;  // TL shifted, from the centre (10, 5)
    // A plain rotation about (10, 5): with dx = -10.5 and dy = -5.5 the top left corner lands near
    // (8.955, -6.807).
    EXPECT_NEAR(v[1].x, 10.0f + dx * c - dy * s, 1e-4f);
    EXPECT_NEAR(v[1].y, 5.0f + dx * s + dy * c, 1e-4f);
}

TEST_F(DrawingTest, WorldQuadsAndTheWorldFrame) {
    folder_.Write("W.PNG", test::SolidPng(64, 32, 0xFFFFFFFFu));
    Texture t("W.PNG", 0, 1.0f, 0);
    t.levelDesc.width = 0;  // no level size recorded: the picture's size counts
    t.levelDesc.height = 0;
    QuadBatch& batch = TheQuadBatch();
    const IntRect source{16, 8, 32, 16};
    batch.AddWorldQuad(&t, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, 0, 0xFFFFFFFFu, &source);
    batch.FlushWorldTriangles();
    ASSERT_EQ(device_.draws.size(), 1u);
    WorldVertex v[6];
    std::memcpy(v, device_.draws[0].vertexBytes.data(), sizeof v);
    // 16 / 64 and 8 / 32 are both 0.25, and the right edge is 32 / 64 = 0.5. Dividing by the
    // recorded level size of 0 would give no usable coordinate.
    EXPECT_FLOAT_EQ(v[1].u0, 0.25f);
    EXPECT_FLOAT_EQ(v[1].v0, 0.25f);
    EXPECT_FLOAT_EQ(v[2].u0, 0.5f);
    EXPECT_FLOAT_EQ(v[1].x, 0.0f);  // no half-pixel shift on the map plane
    EXPECT_EQ(device_.filters[0], SamplerFilter::kLinear);

    // With 1 as the fifth argument just the depth is cleared, with 0 the target too. The
    // depth-only frame comes first, while the target's flag is still unset.
    batch.BeginWorldFrame(10.0f, 20.0f, 5.0f, 0.0f, 1, 0xFF112233u);
    EXPECT_TRUE(device_.depthCleared);
    EXPECT_FALSE(device_.targetCleared);
    batch.BeginWorldFrame(10.0f, 20.0f, 5.0f, 0.0f, 0, 0xFF112233u);
    EXPECT_TRUE(device_.targetCleared);
    float x = 10.0f, y = 20.0f, z = 0.0f;
    // The world transform moves the view point to the origin and pushes the plane away: (10, 20,
    // 0) becomes (0, 0, 5). `TransformPoint` changes its arguments in place.
    TransformPoint(device_.transforms[int(TransformKind::kWorld)], x, y, z);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 5.0f);
    // A tilt turns first, then moves: (0, 1, 0) tilted by pi/2 about x lands on z.
    batch.BeginWorldFrame(0.0f, 0.0f, 0.0f, 1.5707964f, 1, 0);
    x = 0.0f, y = 1.0f, z = 0.0f;
    TransformPoint(batch.matrixStack.Top(), x, y, z);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
    // The absolute value leaves open to which side the tilt turns.
    EXPECT_NEAR(std::fabs(z), 1.0f, 1e-6f);
}

// ---- Flat drawing ----

TEST_F(DrawingTest, DrawTextureMirrorsOnlyWithASourceRectangle) {
    folder_.Write("T.PNG", test::SolidPng(64, 64, 0xFFFFFFFFu));
    Texture t("T.PNG", 0, 1.0f, 0);
    const IntRect dest{0, 0, 32, 32};
    const IntRect source{0, 0, 32, 32};
    // Value 6 mirrors both ways here: the top left corner gets the far edges of the source, 32 /
    // 64 = 0.5 on both axes.
    TheDisplay().DrawTexture(&dest, &t, &source, 6, 0xFFFFFFFFu, 0.0f);
    std::vector<ScreenVertex> v = DrawnVertices();
    EXPECT_FLOAT_EQ(v[1].u0, 0.5f);  // TL shows the right and bottom of the source
    EXPECT_FLOAT_EQ(v[1].v0, 0.5f);
    EXPECT_FLOAT_EQ(v[1].x, -0.5f);  // in place, not moved
    device_.draws.clear();
    // The same flags without a source rectangle leave the coordinates unmirrored at 0.
    TheDisplay().DrawTexture(&dest, &t, nullptr, 6, 0xFFFFFFFFu, 0.0f);
    v = DrawnVertices();
    EXPECT_FLOAT_EQ(v[1].u0, 0.0f);
    EXPECT_FLOAT_EQ(v[1].v0, 0.0f);
    // No rectangle at all: the texture's size at the origin.
    device_.draws.clear();
    TheDisplay().DrawTexture(nullptr, &t, nullptr, 0, 0xFFFFFFFFu, 0.0f);
    v = DrawnVertices();
    // Vertex 2 is the bottom right corner: 64 minus the half-pixel shift.
    EXPECT_FLOAT_EQ(v[2].x, 63.5f);
}

TEST_F(DrawingTest, FramesLieOutsideOrInsideWithRaisedAndSunkenEdges) {
    // Turns the drawn quads back into whole-pixel rectangles. Vertices 1 and 2 of each six are TL
    // and BR, and adding 0.5 undoes the pixel-centre shift.
    const auto edges = [&]() {
        std::vector<std::pair<IntRect, std::uint32_t>> out;
        const std::vector<ScreenVertex> v = DrawnVertices();
        for (std::size_t q = 0; q + 6 <= v.size(); q += 6) {
            out.push_back({IntRect{std::int32_t(v[q + 1].x + 0.5f), std::int32_t(v[q + 1].y + 0.5f),
                                   std::int32_t(v[q + 2].x + 0.5f), std::int32_t(v[q + 2].y + 0.5f)},
                           v[q].colour});
        }
        // Forgets the draws, so that the next call returns just the next frame's quads.
        device_.draws.clear();
        return out;
    };
    Display& display = TheDisplay();
    // A positive width lies outside the rectangle: 10 to 20 with width 2 covers 8 to 22. The 1 in
    // front leaves out the fill, so there are four quads.
    EXPECT_EQ(display.DrawFrame(1, 0, 2, 0xFF808080u, 0, 10, 10, 20, 20), kResultOk);
    auto e = edges();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].first, (IntRect{8, 8, 22, 10}));   // top
    EXPECT_EQ(e[1].first, (IntRect{8, 8, 10, 22}));   // left
    EXPECT_EQ(e[2].first, (IntRect{8, 20, 22, 22}));  // bottom
    EXPECT_EQ(e[3].first, (IntRect{20, 8, 22, 22}));  // right
    EXPECT_EQ(e[0].second, 0xFF808080u);

    // A negative width lies inside the rectangle, and 0 in front adds the fill as the first quad,
    // so the edges start at index 1. Style 3 sets both the raised and the sunken bit.
    EXPECT_EQ(display.DrawFrame(0, 0xFF000000u, -2, 0x80FF0000u, 3, 10, 10, 20, 20), kResultOk);
    e = edges();
    ASSERT_EQ(e.size(), 5u);  // the fill, then the edges
    EXPECT_EQ(e[0].first, (IntRect{10, 10, 20, 20}));
    EXPECT_EQ(e[1].first, (IntRect{10, 10, 20, 12}));
    EXPECT_EQ(e[4].first, (IntRect{18, 10, 20, 20}));
    // The light shade goes half way to white and the dark one half way to black: from FF0000 come
    // FF7F7F and 7F0000. The alpha 0x80 is kept.
    EXPECT_EQ(e[1].second, 0x80FF7F7Fu);  // raised wins: light top and left
    EXPECT_EQ(e[2].second, 0x80FF7F7Fu);
    EXPECT_EQ(e[3].second, 0x807F0000u);  // dark bottom and right
    EXPECT_EQ(e[4].second, 0x807F0000u);

    display.DrawFrame(1, 0, 1, 0x80FF0000u, 2, 10, 10, 20, 20);
    e = edges();
    EXPECT_EQ(e[0].second, 0x807F0000u);  // sunken: dark top
    EXPECT_EQ(e[3].second, 0x80FF7F7Fu);

    // An empty rectangle, 10 to 10, and one whose bottom lies above its top are refused before
    // anything is drawn, the fill included.
    EXPECT_EQ(display.DrawFrame(0, 0, 2, 0, 0, 10, 10, 10, 20), kResultInvalidArg);
    EXPECT_EQ(display.DrawFrame(0, 0, 2, 0, 0, 10, 20, 20, 10), kResultInvalidArg);
    EXPECT_TRUE(edges().empty());
}

// The overlay alphas of each frame of a fade: the alpha of the black quad, or -1 for none.
struct FadeFrames {
    // Holds one entry after `Run`: the clock's value when the fade returned.
    std::vector<std::uint32_t> times;
    std::vector<int> overlay;
};

class FadeTest : public DrawingTest {
protected:
    FadeFrames Run(std::int32_t mode, Texture* image, Texture* previous, std::int32_t ms, std::uint32_t start = 1000,
                   std::uint32_t step = 1) {
        // The override must be in force before the fade starts, since the fade takes its start
        // tick and its waits from the current clock.
        SteppingClock clock(start, step);
        ScopedTickClockOverride use(clock);
        FadeFrames frames;
        TheDisplay().RunFade(mode, image, previous, IntRect{0, 0, 1024, 768}, ms);
        // Walk the recorded calls: between two presents lie one frame's draws.
        int overlay = -1;
        // Pairs each recorded draw call with the next entry of `device_.draws`. Both lists must be
        // cleared together before a second run in one test, or the pairs and the frame count would
        // be wrong.
        std::size_t draw = 0;
        for (const std::string& call : device_.calls) {
            if (call.rfind("DrawTriangles", 0) == 0) {
                const auto& d = device_.draws[draw++];
                // The black overlay is the draw without a texture. Its alpha is the top byte of
                // the vertex colour.
                if (d.texture0 == 0) overlay = int(Vertices(d)[0].colour >> 24);
            } else if (call == "Present") {
                frames.overlay.push_back(overlay);
                overlay = -1;
            }
        }
        frames.times.push_back(clock.now);
        return frames;
    }
};

TEST_F(FadeTest, AFadeInStartsNinetyPercentBlackAndClearsAtNinetyPercentOfItsTime) {
    folder_.Write("S.PNG", test::SolidPng(16, 16, 0xFFFFFFFFu));
    Texture image("S.PNG", 0, 1.0f, 0);
    const FadeFrames f = Run(1, &image, nullptr, 1500);
    ASSERT_GT(f.overlay.size(), 50u);
    // 90 percent of 255 is 229.5, cut to 229.
    EXPECT_EQ(f.overlay.front(), 229);
    EXPECT_EQ(f.overlay.back(), -1);  // the last full frame
    // Frames are 15 ms apart: frame k at k x 15 ms; from 1,350 ms on there is no overlay.
    for (std::size_t k = 0; k + 1 < f.overlay.size(); ++k) {
        // 90 percent of 1,500 ms is 1,350 ms. Frame 89, at 1,335 ms, is checked by neither branch,
        // so the alpha of the last step before the overlay ends is left open.
        if (k * 15 >= 1350) {
            EXPECT_EQ(f.overlay[k], -1) << k;
        } else if (k * 15 < 1335) {
            EXPECT_GT(f.overlay[k], 0) << k;
        }
    }
    // The clock ends one 15 ms frame past the 1,500 ms of the fade.
    EXPECT_EQ(f.times.back(), 1000u + 1515u);
}

TEST_F(FadeTest, ZeroDurationQuitFlagAndAWrappingTickCount) {
    folder_.Write("S.PNG", test::SolidPng(16, 16, 0xFFFFFFFFu));
    Texture image("S.PNG", 0, 1.0f, 0);
    // Duration 0: one frame at the start tick, then the final full frame.
    FadeFrames f = Run(1, &image, nullptr, 0);
    EXPECT_EQ(f.overlay.size(), 2u);
    // `Run` reads all recorded calls, so the frames of the run before would be counted again.
    device_.calls.clear();
    device_.draws.clear();
    // Without a picture a fade out darkens and shows no final frame.
    f = Run(0, nullptr, nullptr, 0);
    EXPECT_EQ(f.overlay.size(), 1u);
    device_.calls.clear();
    device_.draws.clear();

    // The quit flag ends the fade after its first frame instead of 1,500 ms later. It is set back
    // to 0 before the next run, which must go its full length.
    TheApplication().quitRequested = 1;
    f = Run(2, &image, &image, 1500);
    EXPECT_EQ(f.overlay.size(), 2u);  // one frame, then the final one
    TheApplication().quitRequested = 0;
    device_.calls.clear();
    device_.draws.clear();

    // The tick count wraps during the fade: the fade still ends.
    f = Run(1, &image, nullptr, 100, 0xFFFFFFF0u, 1);
    EXPECT_GE(f.overlay.size(), 2u);
    // 100 ms at 15 ms a frame is about seven frames. The limit of 20 leaves room and still catches
    // a fade that does not notice its end.
    EXPECT_LT(f.overlay.size(), 20u);
}

TEST_F(DrawingTest, TheDeviceCursorIsCutFromTheSheetWithItsHotSpot) {
    Display& display = TheDisplay();
    display.cursorIndex = 2;
    EXPECT_EQ(display.SetDeviceCursorImage(4), kResultFail);  // no sheet yet
    // Without a sheet the call fails but the index is stored all the same, so the wanted cursor is
    // known once a sheet is there.
    EXPECT_EQ(display.cursorIndex, 4);
    EXPECT_EQ(window_.cursorImages, 0u);

    // Cells of eight colours: cell i has red i x 30.
    std::vector<std::uint8_t> pixels(256 * 32 * 4);
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 256; ++x) {
            std::uint8_t* p = &pixels[(y * 256 + x) * 4];
            // Integer division comes first: x / 32 is the cell, so cell 4 gets red 120 over its
            // whole width.
            p[0] = std::uint8_t(x / 32 * 30);
            p[3] = 255;
        }
    }
    const auto png = test::EncodePng(256, 32, PNG_FORMAT_RGBA, pixels);
    folder_.Write("GRAPHICS/CURSORS.PNG", std::string(png.begin(), png.end()));
    ASSERT_EQ(display.LoadSurfaceFromFile(display.cursorSheet, "GRAPHICS\\CURSORS.PNG", kFormatA8R8G8B8), kResultOk);
    EXPECT_EQ(display.SetDeviceCursorImage(4), kResultOk);
    EXPECT_EQ(window_.lastCursorImage.width, 32u);
    EXPECT_EQ(window_.lastCursorImage.PixelAt(0, 0)[0], 120);
    // The opposite corner has the same colour, so the cut starts and ends exactly at the cell's
    // borders.
    EXPECT_EQ(window_.lastCursorImage.PixelAt(31, 31)[0], 120);
    EXPECT_EQ(window_.lastCursorHotspot[0], 15);
    EXPECT_EQ(window_.lastCursorHotspot[1], 15);
    EXPECT_EQ(display.SetDeviceCursorImage(1), kResultOk);
    EXPECT_EQ(window_.lastCursorHotspot[0], 0);

    // An index without a hot spot is refused and the cell kept.
    EXPECT_EQ(display.SetDeviceCursorImage(8), kResultInvalidArg);
    EXPECT_EQ(display.SetDeviceCursorImage(-1), kResultInvalidArg);
    EXPECT_EQ(display.cursorIndex, 1);
}

}  // namespace
}  // namespace vt
