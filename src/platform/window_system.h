// The main window and its input. The game's window procedure sees window messages; this layer
// makes them from the system's events (the SDL form) or from what a test injects (the headless
// form, which has no window at all), keeps the window's own timers, and offers the cursor clip,
// capture and cursor images the game asks for. Only the window thread calls it, except
// WakeFromOtherThread, which any thread may call after posting to the window's message queue.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "platform/window_codes.h"

namespace vt {

struct IntRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool operator==(const IntRect&) const = default;
};

struct ScreenMetrics {
    std::int32_t screenWidth = 1024;
    std::int32_t screenHeight = 768;
    std::int32_t virtualWidth = 1024;   // all screens together
    std::int32_t virtualHeight = 768;
    std::int32_t dpi = 96;
};

enum class CursorShape : std::uint8_t { kNone, kArrow, kBusy, kBlank, kTarget };

// The frame a captioned window adds around its client area, as the system draws it.
inline constexpr std::int32_t kCaptionFrameSide = 3;
inline constexpr std::int32_t kCaptionFrameTop = 26;

// The window's timers: each fires as a WM_TIMER (wParam its id) when its period has passed and
// no other message waits; missed periods do not pile up.
class WindowTimers {
public:
    void Set(std::uint32_t id, std::uint32_t periodMs, std::uint32_t nowMs);
    void Kill(std::uint32_t id);
    bool TakeDue(std::uint32_t nowMs, WindowMessage& message);
    // Milliseconds until the next timer is due (0 when one is due); -1 with no timer.
    std::int64_t MsUntilNext(std::uint32_t nowMs) const;

private:
    struct Timer {
        std::uint32_t id;
        std::uint32_t periodMs;
        std::uint32_t lastMs;
    };
    std::vector<Timer> timers_;
};

// A piece of a player's input that the program makes itself (a script it plays). It takes the
// system's own way in: the window procedure receives it as the player's, and the input state the
// layer reports (the pointer, the held buttons and keys) follows it.
struct InjectedInput {
    enum class Kind : std::uint8_t { kMove, kButton, kKey, kText, kWheel };
    Kind kind = Kind::kMove;
    std::int32_t x = 0;        // client pixels (move, button, wheel)
    std::int32_t y = 0;
    bool right = false;        // button: the right one, else the left
    bool down = false;         // button, key: pressed, else released
    std::int32_t clicks = 1;   // button: 2 for the second press of a double click
    std::uint32_t key = 0;     // key: the virtual key
    std::int32_t notches = 0;  // wheel: notches away from the player (negative: toward)
    std::string text;          // text: typed UTF-8
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // "headless", or the system's video driver ("x11", "wayland", "offscreen" ...).
    virtual std::string DriverName() const = 0;
    virtual ScreenMetrics Metrics() const = 0;

    // The window: popup (no frame, on top) or captioned; `rect` is the window's own rectangle in
    // screen coordinates. Created hidden; false when the system cannot make it.
    virtual bool CreateMainWindow(const char* title, const IntRect& rect, bool popup) = 0;
    virtual bool HasWindow() const = 0;
    // Full screen covers the screen exclusively; otherwise a popup or captioned window at `rect`.
    virtual void PlaceWindow(const IntRect& rect, bool popup, bool fullScreen) = 0;
    // The system's window (SDL_Window*), null in the headless form.
    virtual void* NativeWindow() const { return nullptr; }
    virtual void ShowWindow() = 0;
    virtual void DestroyWindow() = 0;
    virtual IntRect ClientRect() const = 0;  // {0, 0, width, height}
    virtual IntRect WindowRect() const = 0;  // in screen coordinates
    // The window rectangle that gives a client area of `client` (the frame added when captioned).
    static IntRect FrameAround(const IntRect& client, bool popup);

    // Messages of the window: input, system messages, the window thread's own posts and the
    // timers. False when none waits.
    virtual bool PollMessage(WindowMessage& message) = 0;
    // Blocks until something may wait (an event, a wake-up, a timer) or `timeoutMs` passes.
    virtual void WaitMessage(std::uint32_t timeoutMs) = 0;
    // A message of the window thread to itself (WM_CLOSE, WM_QUIT), taken after those waiting.
    void Post(const WindowMessage& message) { posted_.push_back(message); }
    // Wakes a WaitMessage of the window thread; safe from any thread.
    virtual void WakeFromOtherThread() = 0;
    void SetTimer(std::uint32_t id, std::uint32_t periodMs);
    void KillTimer(std::uint32_t id);

    // Puts the input into the system's queue of the window's events, to be handed out by
    // PollMessage in its turn; false when the layer has no way to (no window, a key without one).
    virtual bool InjectInput(const InjectedInput& input) {
        (void)input;
        return false;
    }

    virtual bool KeyDown(std::uint32_t virtualKey) const = 0;
    virtual bool ButtonsSwapped() const = 0;

    // Keeps the pointer inside `rect` (screen coordinates); null frees it.
    virtual void ClipCursor(const IntRect* rect) = 0;
    virtual void SetCapture(bool on) = 0;
    // Puts the pointer at (x, y) in client pixels, as if the player had moved it there.
    virtual void WarpCursor(std::int32_t x, std::int32_t y) = 0;
    virtual void SetCursor(CursorShape shape) = 0;
    virtual void ShowCursor(bool on) = 0;
    virtual void SetCursorImage(CursorShape shape, const RgbaImage& image, std::int32_t hotX, std::int32_t hotY) = 0;
    virtual void SetIcon(const RgbaImage& image) = 0;

    // The pointer in client pixels: where a script put it (SetScriptedPointer), else where the
    // system has it. The frame's pointer work reads it once a frame.
    void PointerPosition(std::int32_t& x, std::int32_t& y) const {
        if (scriptedPointer_) {
            x = scriptedX_;
            y = scriptedY_;
        } else {
            SystemPointer(x, y);
        }
    }
    // Scripted input (the runner's --input, tests) fixes the pointer until it is cleared.
    void SetScriptedPointer(std::int32_t x, std::int32_t y) {
        scriptedPointer_ = true;
        scriptedX_ = x;
        scriptedY_ = y;
    }
    void ClearScriptedPointer() { scriptedPointer_ = false; }

protected:
    virtual void SystemPointer(std::int32_t& x, std::int32_t& y) const = 0;

    // The next message in the order the system hands them out: the window's input first, then
    // the window thread's own posts, then a due timer.
    bool TakeNext(std::deque<WindowMessage>& input, WindowMessage& message);

    WindowTimers timers_;
    std::deque<WindowMessage> posted_;
    bool scriptedPointer_ = false;
    std::int32_t scriptedX_ = 0;
    std::int32_t scriptedY_ = 0;
};

// The headless form: no window, no system; a test injects messages and sets the input state,
// and reads back what the game asked of the window.
class HeadlessWindowSystem final : public WindowSystem {
public:
    std::string DriverName() const override { return "headless"; }
    ScreenMetrics Metrics() const override { return metrics; }
    bool CreateMainWindow(const char* title, const IntRect& rect, bool popup) override;
    bool HasWindow() const override { return windowExists; }
    void PlaceWindow(const IntRect& rect, bool popup, bool fullScreen) override;
    void ShowWindow() override;
    void DestroyWindow() override { windowExists = false; }
    IntRect ClientRect() const override;
    IntRect WindowRect() const override { return windowRect; }
    bool PollMessage(WindowMessage& message) override;
    void WaitMessage(std::uint32_t) override {}
    void WakeFromOtherThread() override {}
    bool KeyDown(std::uint32_t virtualKey) const override { return virtualKey < 256 && keys[virtualKey]; }
    bool ButtonsSwapped() const override { return buttonsSwapped; }
    void ClipCursor(const IntRect* rect) override;
    void SetCapture(bool on) override { captured = on; }
    void WarpCursor(std::int32_t x, std::int32_t y) override {
        ++warpCalls;
        cursorPosition[0] = x;
        cursorPosition[1] = y;
    }
    void SetCursor(CursorShape shape) override { cursor = shape; }
    void ShowCursor(bool on) override { cursorShown = on; }
    void SetCursorImage(CursorShape shape, const RgbaImage&, std::int32_t, std::int32_t) override;
    void SetIcon(const RgbaImage& image) override { iconWidth = image.width; }

    // A message as if it came from the system (input and the like).
    void Inject(const WindowMessage& message) { injected_.push_back(message); }
    std::size_t Waiting() const { return injected_.size() + posted_.size(); }

    ScreenMetrics metrics;
    bool failCreate = false;
    bool windowExists = false;
    bool visible = false;
    bool popup = true;
    bool fullScreen = false;
    IntRect windowRect;
    std::string title;
    bool keys[256] = {};
    bool buttonsSwapped = false;
    bool clipped = false;
    IntRect clipRect;
    std::uint32_t clipCalls = 0;
    bool captured = false;
    std::uint32_t warpCalls = 0;
    std::int32_t cursorPosition[2] = {0, 0};  // where the last warp put the pointer (client pixels)
    CursorShape cursor = CursorShape::kArrow;
    bool cursorShown = true;
    std::uint32_t cursorImages = 0;
    RgbaImage lastCursorImage;
    std::int32_t lastCursorHotspot[2] = {0, 0};
    std::uint32_t iconWidth = 0;

private:
    // No system: the pointer is where the last warp put it.
    void SystemPointer(std::int32_t& x, std::int32_t& y) const override {
        x = cursorPosition[0];
        y = cursorPosition[1];
    }
    std::deque<WindowMessage> injected_;
};

// The WM_CHAR messages of typed text (UTF-8), one per character the fonts hold (single bytes: the
// first 256 code points); other characters are dropped. The SDL form and scripted input type alike.
void AppendCharacters(const char* utf8, std::deque<WindowMessage>& out);
// The control character a text entry needs that comes with a key press (RETURN, BACK, TAB, ESC), as
// translated keys bring it; 0 for any other key.
std::uint32_t ControlCharacterOfKey(std::uint32_t virtualKey);

// The SDL form over the system's display (src/platform/sdl_window.cpp). Null when SDL's video
// cannot start. `driver` names a video driver to use (tests pass "offscreen"); empty lets SDL
// choose.
std::unique_ptr<WindowSystem> CreateSdlWindowSystem(const char* driver, std::string* error);
// Every graphics driver library loaded by now (Mesa's, the GL and EGL dispatchers) stays loaded for
// the whole run: the drivers keep memory for the process, which would outlive their code.
void KeepGraphicsDriversLoaded();

// Drivers that show nothing a person could see or close.
bool IsInvisibleVideoDriver(const std::string& driver);

}  // namespace vt
