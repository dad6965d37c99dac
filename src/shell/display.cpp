/*
 * Turns the user's settings into a running device and window, and keeps the device usable until
 * shut-down. Create builds the window, has BuildPresentParameters fill presentParams and adapter,
 * creates the device, places the window and then lets SetupDevice read the resulting geometry
 * back. ResetDevice sends presentParams to the device again and repeats SetupDevice, with the font
 * buffers released before and made anew after. Create fails without a device, so UseDevice comes
 * first. The viewport methods share currentViewport and draw the pending batches before they
 * change it.
 */
#include "shell/display.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <chrono>

#include "platform/log.h"
#include "platform/result_codes.h"
#include "platform/tick_clock.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/shell_services.h"

namespace vt {

namespace {

using F = AppSettings::SettingFlag;

// The quality defaults of a first run decide by the machine's memory and the device's.
constexpr std::uint64_t kLowMemoryBytes = 500'000'000;
constexpr std::uint64_t kModestMemoryBytes = 1'000'000'000;
// The decimal figure leaves room for what the kernel holds back: 2 GiB is 2,147,483,648 bytes, so
// such a machine still counts as ample with 147 million bytes missing from the reported total.
constexpr std::uint64_t kAmpleMemoryBytes = 2'000'000'000;
constexpr std::uint64_t kLowTextureMemoryBytes = 40'000'000;
// A screen this dense needs the program to move the device cursor itself.
constexpr std::int32_t kCursorThreadDpi = 140;
constexpr std::uint32_t kFallbackWidth = 1024;
constexpr std::uint32_t kFallbackHeight = 768;
constexpr std::int32_t kOffScreenFrameEdge = 4;
constexpr int kCreateAttempts = 3;

// Maps the colour depth setting to the format tried first. The value 31 picks 32 bits with an
// alpha channel, and an unlisted value such as 8 gets R5G6B5. BuildPresentParameters goes on to
// other formats when this one is refused.
PixelFormat FirstFullScreenCandidate(std::uint32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 15: return PixelFormat::kX1R5G5B5;
        case 16: return PixelFormat::kR5G6B5;
        case 24: return PixelFormat::kR8G8B8;
        case 31: return PixelFormat::kA8R8G8B8;
        case 32: return PixelFormat::kX8R8G8B8;
        default: return PixelFormat::kR5G6B5;
    }
}

// Usable once CreateMainWindow has succeeded, since the pointer is dereferenced untested;
// ReleaseDeviceResources therefore tests it before calling this.
WindowSystem& Window() { return *TheApplication().window; }

}  // namespace

// The object is left alive at exit, so an unjoined cursorThread_ does not reach std::thread's
// destructor, which would terminate the program.
Display& TheDisplay() {
    static Display* display = new Display;  // the cursor thread may still look at its events at exit
    return *display;
}

std::uint64_t Display::PhysicalMemory() const {
    if (physicalMemory_ != 0) return physicalMemory_;
    struct sysinfo info {};
    // A failed query counts as ample memory: the value just meets the >= test that sets MapHDLevel
    // to 1.
    if (::sysinfo(&info) != 0) return kAmpleMemoryBytes;
    // totalram counts units of mem_unit bytes. Widening before the multiplication matters where it
    // has 32 bits: 1,048,576 units of 4096 bytes are 4 GiB, which would wrap to 0.
    return std::uint64_t(info.totalram) * info.mem_unit;
}

void Display::ClearQualitySwitches() { TheAppSettings().SetFlag(F::hiresQuality, false); }

std::int32_t Display::Create(std::int32_t fullScreenWanted) {
    Application& app = TheApplication();
    if (!app.CreateMainWindow()) return kResultFail;
    // Set before BuildPresentParameters, which picks the windowed flag and the format by it.
    fullScreen = fullScreenWanted;
    fileMipLevels = 0;
    mipFiltering = 1;
    if (device_ == nullptr) return kResultFail;
    if (Failed(BuildPresentParameters())) return kResultFail;

    AppSettings& settings = TheAppSettings();
    bool hardwareVertices = settings.Has(F::UseHWVertex) && device_->HardwareTransform();
    std::int32_t result = kResultFail;
    // Three tries leave room for two fallbacks. With adapter 0, full screen and 1600 x 1200, the
    // first failure goes to a window and the second to 1024 x 768; a window 1024 wide or less
    // gives up hardware vertices instead.
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        result = device_->Create(adapter, presentParams, hardwareVertices);
        if (!Failed(result)) break;
        // One fallback per failure, in a fixed order.
        if (adapter != 0) {
            adapter = 0;
        } else if (fullScreen == 1) {
            fullScreen = 0;
            // Rebuilt because the windowed flag, the format and the size limits follow fullScreen.
            BuildPresentParameters();
        } else if (presentParams.backBufferWidth > kFallbackWidth) {
            presentParams.backBufferWidth = kFallbackWidth;
            presentParams.backBufferHeight = kFallbackHeight;
        } else {
            hardwareVertices = false;
        }
    }
    if (Failed(result)) return kResultFail;
    LogLine("Display: %s\n", device_->AdapterName().c_str());

    // Both branches set app.windowRect and place the window before SetupDevice, which measures the
    // window and confines the cursor to that rectangle.
    if (fullScreen) {
        const ScreenMetrics screen = Window().Metrics();
        app.windowRect = IntRect{0, 0, screen.screenWidth, screen.screenHeight};
        Window().PlaceWindow(app.windowRect, true, true);
    } else {
        ApplyWindowMode();
    }
    Window().ShowWindow();
    result = SetupDevice();
    if (Failed(result)) return kResultFail;
    frameClock = TickCountMs();

    // The override flag inverts the default rather than forcing the thread on: a colour cursor at
    // 96 dpi needs no thread, so with the flag it gets one, while at 192 dpi the flag takes it
    // away. UseHWCursor rules the thread out in either case.
    bool cursorThreadNeeded = !device_->ColourCursor() || Window().Metrics().dpi > kCursorThreadDpi;
    if (settings.Has(F::OverrideCurThreadDef)) cursorThreadNeeded = !cursorThreadNeeded;
    if (cursorThreadNeeded && !settings.Has(F::UseHWCursor)) {
        // Reset before the thread starts: a quit event still set would let CursorThreadProc return
        // at once.
        cursorQuitEvent.Reset();
        cursorRunEvent.Reset();
        cursorThread_ = std::thread([this] { CursorThreadProc(); });
    }
    return result;
}

// Fills presentParams, adapter and stencilBits from the settings, and writes defaults back into
// the settings where they hold 0. The device must be set, because the format checks ask it. The
// result tells whether a colour format was found; a missing depth format does not fail the call.
std::int32_t Display::BuildPresentParameters() {
    AppSettings& settings = TheAppSettings();
    const ScreenMetrics screen = Window().Metrics();
    // One zero replaces both sides, so a stored 1280 x 0 becomes the screen's size and not a
    // mixture of the two.
    if (settings.Gamerezx == 0 || settings.Gamerezy == 0) {
        settings.Gamerezx = std::uint32_t(screen.screenWidth);
        settings.Gamerezy = std::uint32_t(screen.screenHeight);
    }
    if (settings.Gamerezbpp == 0) settings.Gamerezbpp = 16;

    presentParams = PresentParameters{};
    presentParams.backBufferWidth = settings.Gamerezx;
    presentParams.backBufferHeight = settings.Gamerezy;
    presentParams.windowed = fullScreen == 0;
    presentParams.multiSample = settings.Gamerezaa;
    presentParams.refreshRate = settings.Gamerezref;

    // First-run defaults, decided before the format candidates because they may change the colour
    // depth. With 400 million bytes the depth becomes 16 and MapHDLevel 5; 1.5 billion bytes
    // change nothing here; 3 billion set MapHDLevel to 1.
    if (!settings.Has(F::userSettingsFound)) {
        const std::uint64_t memory = PhysicalMemory();
        if (memory < kLowMemoryBytes) settings.Gamerezbpp = 16;
        if (memory < kModestMemoryBytes) {
            ClearQualitySwitches();
            settings.SoundMinOverlap = std::max<std::uint32_t>(settings.SoundMinOverlap, 200);
            settings.SoundSimDef = 1;
            settings.MapHDLevel = 5;
        }
        if (memory >= kAmpleMemoryBytes) settings.MapHDLevel = 1;
    }
    adapter = settings.Gameadapternum;

    std::int32_t result = kResultOk;
    if (fullScreen) {
        // The wanted format leads and the rest are substitutes. A format may appear twice, as
        // R5G6B5 does for a depth of 16, which costs one more check.
        const PixelFormat candidates[] = {FirstFullScreenCandidate(settings.Gamerezbpp), PixelFormat::kR5G6B5,
                                          PixelFormat::kX1R5G5B5, PixelFormat::kX8R8G8B8, PixelFormat::kR8G8B8};
        result = kResultFail;
        for (PixelFormat candidate : candidates) {
            bool passes = device_->CheckDeviceType(adapter, candidate, false);
            // The move to adapter 0 stays in force for the later candidates and for the depth
            // checks below, so the formats chosen belong to the adapter that is finally used.
            if (!passes && adapter != 0) {
                adapter = 0;
                passes = device_->CheckDeviceType(adapter, candidate, false);
            }
            if (passes) {
                presentParams.backBufferFormat = candidate;
                result = kResultOk;
                break;
            }
        }
    } else {
        presentParams.backBufferWidth = std::min<std::uint32_t>(presentParams.backBufferWidth, screen.virtualWidth);
        presentParams.backBufferHeight = std::min<std::uint32_t>(presentParams.backBufferHeight, screen.virtualHeight);
        // A window shares the desktop's format, so the colour depth setting plays no part here.
        presentParams.backBufferFormat = device_->DesktopFormat();
        bool passes = device_->CheckDeviceType(adapter, presentParams.backBufferFormat, true);
        if (!passes && adapter != 0) {
            adapter = 0;
            passes = device_->CheckDeviceType(adapter, presentParams.backBufferFormat, true);
        }
        result = passes ? kResultOk : kResultFail;
    }

    // Depth-stencil: a later candidate replaces an earlier one only where the wanted depth asks.
    presentParams.autoDepthStencil = true;
    DepthFormat chosen = DepthFormat::kNone;
    // `wanted` is worked out at each call from what is chosen so far. If the device takes every
    // format, D32 is chosen first; a wanted depth of 24 then replaces it with D24X8, a depth of 16
    // with D16, and another depth keeps D32. A replacement the device refuses leaves the earlier
    // choice.
    const auto tryDepth = [&](DepthFormat candidate, bool wanted) {
        if (wanted && device_->CheckDepthStencil(adapter, presentParams.backBufferFormat, candidate)) chosen = candidate;
    };
    const std::uint32_t depth = settings.Gamerezdepth;
    tryDepth(DepthFormat::kD32, true);
    tryDepth(DepthFormat::kD24X8, chosen == DepthFormat::kNone || depth == 24);
    tryDepth(DepthFormat::kD24S8, chosen == DepthFormat::kNone);
    tryDepth(DepthFormat::kD24X4S4, chosen == DepthFormat::kNone);
    tryDepth(DepthFormat::kD16, chosen == DepthFormat::kNone || depth == 16);
    tryDepth(DepthFormat::kD15S1, chosen == DepthFormat::kNone);
    presentParams.depthStencilFormat = chosen;
    stencilBits = chosen == DepthFormat::kD24S8 ? 8 : chosen == DepthFormat::kD24X4S4 ? 4 : chosen == DepthFormat::kD15S1 ? 1 : 0;
    // Without a usable depth format the device is asked for no depth buffer.
    if (chosen == DepthFormat::kNone) presentParams.autoDepthStencil = false;
    return result;
}

// Takes over the state of a device just created or reset, so it runs after both. ResetViewport
// later restores the fullViewport read here.
std::int32_t Display::SetupDevice() {
    if (device_ == nullptr || !device_->Exists()) return kResultFail;
    fullViewport = device_->GetViewport();
    TheShellServices().InitQuadBatch();

    Application& app = TheApplication();
    app.clientRect = Window().ClientRect();
    if (fullScreen) {
        app.clientOrigin = app.clientRect;
    } else {
        // The frame around an empty rectangle at the origin yields the frame's margins. If it
        // gives left -8 and top -30, a window at 100, 50 has its client area at 108, 80, and a
        // client size of 1024 x 768 ends it at 1132, 848.
        const IntRect frame = WindowSystem::FrameAround(IntRect{}, app.windowStyle == kPopupWindowStyle);
        const IntRect window = Window().WindowRect();
        const std::int32_t x = window.left - frame.left;
        const std::int32_t y = window.top - frame.top;
        app.clientOrigin = IntRect{x, y, x + app.clientRect.right, y + app.clientRect.bottom};
    }
    const IntRect clip = app.windowRect;
    Window().ClipCursor(&clip);

    AppSettings& settings = TheAppSettings();
    // Texture memory can be asked only now that the device exists, so this comes after the choice
    // by physical memory and replaces its MapHDLevel.
    if (!settings.Has(F::userSettingsFound) && device_->TextureMemoryBytes() < kLowTextureMemoryBytes) {
        ClearQualitySwitches();
        settings.MapHDLevel = 10;
    }
    return kResultOk;
}

// Places the window for windowed mode: a size equal to the screen's gives a frameless popup over
// the whole screen, another size a captioned window. app.windowStyle is kept because SetupDevice
// needs it to work out the frame.
void Display::ApplyWindowMode() {
    if (fullScreen == 1) return;
    Application& app = TheApplication();
    const AppSettings& settings = TheAppSettings();
    const ScreenMetrics screen = Window().Metrics();
    IntRect rect;
    bool popup;
    if (settings.Gamerezx == std::uint32_t(screen.screenWidth) && settings.Gamerezy == std::uint32_t(screen.screenHeight)) {
        presentParams.backBufferWidth = std::uint32_t(screen.screenWidth);
        presentParams.backBufferHeight = std::uint32_t(screen.screenHeight);
        popup = true;
        rect = IntRect{0, 0, screen.screenWidth, screen.screenHeight};
    } else {
        presentParams.backBufferWidth = settings.Gamerezx;
        presentParams.backBufferHeight = settings.Gamerezy;
        popup = false;
        rect = WindowSystem::FrameAround(IntRect{0, 0, std::int32_t(settings.Gamerezx), std::int32_t(settings.Gamerezy)}, false);
        // Moves a frame that starts off the screen to 4 without changing its size: left -8 and
        // right 1032 become 4 and 1044, still 1040 wide. The right edge goes first because the sum
        // needs the old left.
        if (rect.left < 0) {
            rect.right += kOffScreenFrameEdge - rect.left;
            rect.left = kOffScreenFrameEdge;
        }
        if (rect.top < 0) {
            rect.bottom += kOffScreenFrameEdge - rect.top;
            rect.top = kOffScreenFrameEdge;
        }
        Window().SetCapture(false);
    }
    app.windowStyle = popup ? kPopupWindowStyle : kCaptionedWindowStyle;
    app.windowRect = rect;
    Window().PlaceWindow(rect, popup, false);
}

void Display::ReleaseDeviceResources() {
    TheShellServices().ReleaseFontBuffers();
    if (TheApplication().window) Window().ClipCursor(nullptr);
}

// Having no device is no error, as there is nothing to reset. A failed reset is tried once more;
// after a second failure, or a failed SetupDevice, the font buffers stay released.
std::int32_t Display::ResetDevice() {
    if (device_ == nullptr || !device_->Exists()) return kResultOk;
    ReleaseDeviceResources();
    std::int32_t result = device_->Reset(presentParams);
    if (Failed(result)) result = device_->Reset(presentParams);
    if (Failed(result)) return result;
    result = SetupDevice();
    if (!Failed(result)) TheShellServices().RecreateFontBuffers();
    return result;
}

void Display::CursorThreadProc() {
    // SDL draws colour cursors itself, so there is nothing to move: the thread only waits to be
    // told to end.
    cursorQuitEvent.Wait();
}

void Display::Shutdown() {
    ReleaseDeviceResources();
    TheShellServices().FreeAllFonts();
    // Joinable only if Create started the thread and it has not been joined yet.
    if (cursorThread_.joinable()) {
        // Joined, not abandoned: the device and the events go next.
        cursorQuitEvent.Set();
        cursorThread_.join();
    }
    if (device_) device_->Release();
}

void Display::ClearToBlack() {
    if (device_ && device_->Exists()) device_->Clear(0xFF000000u);
}

void Display::BeginScene() {
    if (device_ && device_->Exists()) device_->BeginScene();
}

void Display::EndScene() {
    if (device_ && device_->Exists()) device_->EndScene();
}

std::int32_t Display::Present() {
    if (!device_ || !device_->Exists()) return kResultFail;
    // A failed read clears keptValid_, so LastPresentedFrame returns null instead of an older
    // picture; the frame is presented all the same.
    if (keepPresented_) keptValid_ = device_->ReadFrame(kept_);
    return device_->Present();
}

void Display::KeepPresentedFrames(bool on) {
    keepPresented_ = on;
    keptValid_ = false;
    if (!on) kept_ = RgbaImage{};
}

void Display::AskForFrameAt(std::uint32_t tick) {
    // The earlier of two asks wins; ticks are compared across the clock's wrap.
    if (!frameAskedAt_ || std::int32_t(tick - frameAskedTick_) < 0) frameAskedTick_ = tick;
    frameAskedAt_ = true;
}

// An ask for the next frame outranks one at a tick. An overdue tick gives 0 and not its negative
// distance, which keeps -1 free to mean that nothing was asked.
std::int64_t Display::MsUntilAskedFrame(std::uint32_t now) const {
    if (nextFrameAsked_) return 0;
    if (!frameAskedAt_) return -1;
    const std::int32_t left = std::int32_t(frameAskedTick_ - now);
    return left > 0 ? left : 0;
}

// Every viewport change draws what the batches hold first: it was meant for the old viewport.
void Display::ResetViewport() {
    FlushBatches();
    currentViewport = fullViewport;
    if (device_) device_->SetViewport(currentViewport);
}

// Cuts the rectangle to the client area: in 800 x 600, the edges -10, 20, 900, 300 become 0, 20,
// 800, 300. When nothing is left it fails and the old viewport stays in force.
std::int32_t Display::SetViewportRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    FlushBatches();
    const IntRect client = TheApplication().clientRect;
    if (left < 0 || top < 0 || right > client.right || bottom > client.bottom) {
        left = std::max(left, client.left);
        top = std::max(top, client.top);
        right = std::min(right, client.right);
        bottom = std::min(bottom, client.bottom);
    }
    // An empty rectangle (inside the client area or not) would make no viewport.
    if (right <= left || bottom <= top) return kResultFail;
    currentViewport = DisplayViewport{left, top, right - left, bottom - top, 0.0f, 1.0f};
    return device_ ? device_->SetViewport(currentViewport) : kResultFail;
}

// Intersects with the viewport in force, so a nested clip can only narrow it: x 100 to 300 cut by
// 50 to 250 leaves 100 to 250. The old viewport is saved before the emptiness test, so PopClipRect
// works after a failure too. Nested pushes need a slot each, as a null slot overwrites the one
// savedViewport.
std::int32_t Display::PushClipRect(DisplayViewport* slot, std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom) {
    DisplayViewport& saved = slot ? *slot : savedViewport;
    saved = device_ ? device_->GetViewport() : currentViewport;
    left = std::max(left, saved.x);
    top = std::max(top, saved.y);
    right = std::min(right, saved.x + saved.width);
    bottom = std::min(bottom, saved.y + saved.height);
    if (right > left && bottom > top) return SetViewportRect(left, top, right, bottom);
    return kResultFail;
}

std::int32_t Display::PopClipRect(DisplayViewport* slot) {
    FlushBatches();
    currentViewport = slot ? *slot : savedViewport;
    return device_ ? device_->SetViewport(currentViewport) : kResultFail;
}

}  // namespace vt
