/*
 * Drives Display through window creation, present parameters, first-run quality choices, the
 * cursor thread, viewports and device resets, with a fake device and a headless window system in
 * place of real ones. Inputs go in through the global settings, the window metrics and the fake
 * device's fields. Results are read back from those same objects, from the application global and
 * from the recorded service calls. Since Display reads and writes process-wide globals, the
 * fixture replaces them before and after each test so that no case inherits another's state.
 */
#include "shell/display.h"

#include <gtest/gtest.h>

#include "platform/result_codes.h"
#include "platform/window_system.h"
#include "recording_shell_services.h"
#include "shell/app_settings.h"
#include "shell/application.h"

namespace vt {
namespace {

using F = AppSettings::SettingFlag;

// Member order matters here. Members are destroyed in reverse, so display_ goes before the device,
// window and services declared above it, and servicesOverride_ goes before the services_ it was
// built from.
class DisplayTest : public ::testing::Test {
protected:
    DisplayTest() {
        TheApplication() = Application{};
        TheApplication().window = &window_;
        TheAppSettings() = AppSettings{};
        TheAppSettings().Load();  // no store: every default, a first run
        TheAppSettings().SetFlag(F::userSettingsFound, true);  // most cases are not a first run
        display_.UseDevice(&device_);
        display_.SetPhysicalMemoryForTest(4'000'000'000ull);
    }
    ~DisplayTest() override {
        // Shutdown comes before the globals are replaced, so the display closes down while the
        // application still points at window_.
        display_.Shutdown();
        TheApplication() = Application{};
        TheAppSettings() = AppSettings{};
    }
    AppSettings& settings() { return TheAppSettings(); }

    HeadlessWindowSystem window_;
    FakeDisplayDevice device_;
    test::RecordingShellServices services_;
    ScopedShellServices servicesOverride_{services_};
    Display display_;
};

TEST_F(DisplayTest, AZeroWidthTakesTheScreenAndIsWrittenBack) {
    window_.metrics = ScreenMetrics{1280, 1024, 1280, 1024, 96};
    ASSERT_EQ(display_.Create(0), kResultOk);
    EXPECT_EQ(settings().Gamerezx, 1280u);
    EXPECT_EQ(settings().Gamerezy, 1024u);
    // Windowed at exactly the screen's size: a borderless popup at (0, 0).
    EXPECT_TRUE(window_.popup);
    EXPECT_EQ(window_.windowRect, (IntRect{0, 0, 1280, 1024}));
    EXPECT_TRUE(window_.visible);
    EXPECT_EQ(TheApplication().clientRect, (IntRect{0, 0, 1280, 1024}));
    EXPECT_EQ(device_.createCalls.at(0).params.backBufferWidth, 1280u);
    EXPECT_TRUE(services_.Called("QuadBatch::Init"));
}

TEST_F(DisplayTest, AWindowOnePixelSmallerIsCaptionedAndKeptOnScreen) {
    // Both sizes are one less than the headless default screen of 1024 by 768. That is enough to
    // leave the borderless case: the window gets a caption and sits at (4, 4), while the client
    // area keeps the full 1023 by 767 asked for.
    settings().Gamerezx = 1023;
    settings().Gamerezy = 767;
    ASSERT_EQ(display_.Create(0), kResultOk);
    EXPECT_FALSE(window_.popup);
    EXPECT_EQ(window_.windowRect.left, 4);
    EXPECT_EQ(window_.windowRect.top, 4);
    EXPECT_EQ(TheApplication().windowStyle, kCaptionedWindowStyle);
    EXPECT_EQ(TheApplication().clientRect, (IntRect{0, 0, 1023, 767}));
    EXPECT_EQ(display_.presentParams.backBufferWidth, 1023u);
}

TEST_F(DisplayTest, AWindowLargerThanTheScreensCapsTheBackBuffer) {
    settings().Gamerezx = 3000;
    settings().Gamerezy = 2000;
    ASSERT_EQ(display_.Create(0), kResultOk);
    // The device is given the screen's 1024 by 768, although 3000 by 2000 was requested.
    EXPECT_EQ(device_.createCalls.at(0).params.backBufferWidth, 1024u);
    EXPECT_EQ(device_.createCalls.at(0).params.backBufferHeight, 768u);
    EXPECT_EQ(display_.presentParams.backBufferWidth, 3000u);  // the placement's size, for later resets
}

TEST_F(DisplayTest, FullScreenFormatsFollowTheColourDepth) {
    const struct {
        std::uint32_t bpp;
        PixelFormat first;
    } cases[] = {{17, PixelFormat::kR5G6B5}, {31, PixelFormat::kA8R8G8B8}, {15, PixelFormat::kX1R5G5B5},
                 {32, PixelFormat::kX8R8G8B8}, {24, PixelFormat::kR8G8B8}};
    for (const auto& c : cases) {
        // The log is emptied for each depth so that entry 0 is the first format probed for this
        // case, which is the preferred one.
        device_.calls.clear();
        settings().Gamerezbpp = c.bpp;
        display_.fullScreen = 1;
        display_.BuildPresentParameters();
        ASSERT_FALSE(device_.calls.empty());
        EXPECT_EQ(device_.calls[0], "CheckDeviceType 0 " + std::to_string(std::uint32_t(c.first)) + " full") << c.bpp;
    }
    // A8R8G8B8 is refused by this device: the next candidate that passes is taken.
    settings().Gamerezbpp = 31;
    display_.BuildPresentParameters();
    EXPECT_EQ(display_.presentParams.backBufferFormat, PixelFormat::kR5G6B5);
}

TEST_F(DisplayTest, EveryFailedAttemptTakesOneFallbackAndThereAreThree) {
    settings().Gameadapternum = 2;
    device_.adapters = {0, 2};
    // Three failures use up every attempt: adapter 2 full screen, then adapter 0 full screen, then
    // a window on adapter 2. With a fourth attempt, Create would succeed and the call count would
    // be 4.
    device_.createAttemptsToFail = 3;
    EXPECT_EQ(display_.Create(1), kResultFail);
    ASSERT_EQ(device_.createCalls.size(), 3u);
    EXPECT_EQ(device_.createCalls[0].adapter, 2u);
    EXPECT_FALSE(device_.createCalls[0].params.windowed);
    EXPECT_EQ(device_.createCalls[1].adapter, 0u);
    EXPECT_FALSE(device_.createCalls[1].params.windowed);
    EXPECT_TRUE(device_.createCalls[2].params.windowed);  // rebuilt, with the adapter of the settings
    EXPECT_EQ(device_.createCalls[2].adapter, 2u);
}

TEST_F(DisplayTest, TheDepthBufferFollowsTheWantedDepth) {
    // D32 is on offer as well, so getting D16 shows that the wanted depth decides, not the deepest
    // format available.
    device_.depthFormats = {DepthFormat::kD32, DepthFormat::kD16};
    settings().Gamerezdepth = 16;
    display_.BuildPresentParameters();
    EXPECT_EQ(display_.presentParams.depthStencilFormat, DepthFormat::kD16);
    device_.depthFormats = {DepthFormat::kD32, DepthFormat::kD24X8};
    settings().Gamerezdepth = 24;
    display_.BuildPresentParameters();
    EXPECT_EQ(display_.presentParams.depthStencilFormat, DepthFormat::kD24X8);
    // The wanted depth is still 24. With only D24S8 supported it is accepted and brings 8 stencil
    // bits; with no format at all, the automatic depth buffer is turned off.
    device_.depthFormats = {DepthFormat::kD24S8};
    display_.BuildPresentParameters();
    EXPECT_EQ(display_.stencilBits, 8);
    device_.depthFormats = {};
    display_.BuildPresentParameters();
    EXPECT_FALSE(display_.presentParams.autoDepthStencil);
}

TEST_F(DisplayTest, AFirstRunChoosesQualityByTheMachinesMemory) {
    const struct {
        std::uint64_t memory;
        bool hires;
        std::uint32_t level;
        std::uint32_t bpp;
    } cases[] = {{800'000'000, false, 5, 32}, {400'000'000, false, 5, 16}, {3'000'000'000ull, true, 1, 32}};
    for (const auto& c : cases) {
        // Each pass needs fresh settings, because the previous one may have cleared flags or
        // changed the level and colour depth.
        TheAppSettings() = AppSettings{};
        settings().Load();  // a first run
        // Level 3 is none of the expected results, so both the drop to 5 and the 1 at
        // 3,000,000,000 bytes show up as real changes.
        settings().MapHDLevel = 3;
        display_.SetPhysicalMemoryForTest(c.memory);
        display_.BuildPresentParameters();
        EXPECT_EQ(settings().Has(F::KXBitshires), c.hires) << c.memory;
        EXPECT_EQ(settings().Has(F::Mapbasehires), c.hires) << c.memory;
        EXPECT_EQ(settings().Has(F::Loadingbitshires), true) << c.memory;  // not one of the six
        EXPECT_EQ(settings().MapHDLevel, c.level) << c.memory;
        EXPECT_EQ(settings().Gamerezbpp, c.bpp) << c.memory;
    }
    // A later run changes none of them.
    TheAppSettings() = AppSettings{};
    settings().Load();
    settings().SetFlag(F::userSettingsFound, true);
    // On a first run this much memory gave 16-bit colour and level 5 above. Here the values must
    // stay at 32 and 1, because userSettingsFound is set.
    display_.SetPhysicalMemoryForTest(400'000'000);
    device_.textureMemory = 1'000'000;
    ASSERT_EQ(display_.Create(0), kResultOk);
    EXPECT_TRUE(settings().Has(F::KXBitshires));
    EXPECT_EQ(settings().Gamerezbpp, 32u);
    EXPECT_EQ(settings().MapHDLevel, 1u);
}

TEST_F(DisplayTest, LittleTextureMemoryOnAFirstRunLowersTheQuality) {
    // Replacing the settings drops the userSettingsFound flag set by the fixture, which makes this
    // a first run again. Main memory stays at the fixture's 4,000,000,000 bytes, so the low
    // quality comes from the texture memory.
    TheAppSettings() = AppSettings{};
    settings().Load();
    device_.textureMemory = 39'000'000;
    ASSERT_EQ(display_.Create(0), kResultOk);
    EXPECT_FALSE(settings().Has(F::Tbitshires));
    EXPECT_EQ(settings().MapHDLevel, 10u);
}

TEST_F(DisplayTest, TheCursorThreadRunsOnlyWhenTheDecisionAsksForIt) {
    ASSERT_EQ(display_.Create(0), kResultOk);
    EXPECT_FALSE(display_.HasCursorThread());  // a colour cursor on a 96-dpi screen
    display_.Shutdown();

    Display second;
    second.UseDevice(&device_);
    settings().SetFlag(F::OverrideCurThreadDef, true);
    ASSERT_EQ(second.Create(0), kResultOk);
    EXPECT_TRUE(second.HasCursorThread());
    second.cursorRunEvent.Set();
    second.Shutdown();  // joins it
    EXPECT_FALSE(second.HasCursorThread());

    Display third;
    third.UseDevice(&device_);
    // OverrideCurThreadDef is still set from the second display, so this also shows that system
    // cursors win over the override.
    settings().SetFlag(F::UseHWCursor, true);  // system cursors: no device cursor to move
    ASSERT_EQ(third.Create(0), kResultOk);
    EXPECT_FALSE(third.HasCursorThread());
    third.Shutdown();
}

TEST_F(DisplayTest, ViewportsClipToTheClientAreaAndNest) {
    settings().Gamerezx = 800;
    settings().Gamerezy = 600;
    ASSERT_EQ(display_.Create(0), kResultOk);
    // The arguments are left, top, right and bottom. Against an 800 by 600 client area, -10 to 900
    // is cut to 0 to 800, giving x 0, y 100, width 800 and height 100.
    ASSERT_EQ(display_.SetViewportRect(-10, 100, 900, 200), kResultOk);
    EXPECT_EQ(device_.viewport, (DisplayViewport{0, 100, 800, 100, 0.0f, 1.0f}));
    EXPECT_EQ(display_.SetViewportRect(900, 0, 1000, 50), kResultFail);  // nothing left
    EXPECT_EQ(device_.viewport, (DisplayViewport{0, 100, 800, 100, 0.0f, 1.0f}));

    DisplayViewport slot;
    // Rows 300 to 400 miss the current rows 100 to 200. The push fails and leaves the viewport
    // alone, yet the matching pop still succeeds, so callers can pair the two without checking the
    // result.
    EXPECT_EQ(display_.PushClipRect(&slot, 0, 300, 50, 400), kResultFail);  // outside the current one
    EXPECT_EQ(device_.viewport, (DisplayViewport{0, 100, 800, 100, 0.0f, 1.0f}));
    EXPECT_EQ(display_.PopClipRect(&slot), kResultOk);
    EXPECT_EQ(device_.viewport, (DisplayViewport{0, 100, 800, 100, 0.0f, 1.0f}));

    // Columns 10 to 20 and rows 0 to 150 meet the current viewport in rows 100 to 150, hence a 10
    // by 50 area at (10, 100). With a null slot, the pop still restores the earlier viewport.
    ASSERT_EQ(display_.PushClipRect(nullptr, 10, 0, 20, 150), kResultOk);
    EXPECT_EQ(device_.viewport, (DisplayViewport{10, 100, 10, 50, 0.0f, 1.0f}));
    display_.PopClipRect(nullptr);
    EXPECT_EQ(device_.viewport, (DisplayViewport{0, 100, 800, 100, 0.0f, 1.0f}));
}

TEST_F(DisplayTest, ResettingFollowsTheDevice) {
    EXPECT_EQ(display_.ResetDevice(), kResultOk);  // no device yet: nothing happens
    EXPECT_TRUE(device_.calls.empty());
    ASSERT_EQ(display_.Create(0), kResultOk);
    device_.resetsToFail = 1;  // one retry
    EXPECT_EQ(display_.ResetDevice(), kResultOk);
    EXPECT_TRUE(services_.Called("RecreateFontBuffers"));
    // Two failures use up both the first try and its single retry, so the reset reports failure.
    device_.resetsToFail = 2;
    EXPECT_EQ(display_.ResetDevice(), kResultFail);
}

}  // namespace
}  // namespace vt
