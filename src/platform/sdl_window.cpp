// The window layer over SDL2: one window with an OpenGL 3.3 core context, SDL's events turned
// into the game's window messages.
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <thread>

#include "platform/tick_clock.h"
#include "platform/window_system.h"

namespace vt {

namespace {

// Mesa's EGL driver allocates memory that it frees only when the process ends; were libEGL
// unloaded when SDL quits, those blocks would outlive their code. Keeping the library loaded for
// the whole run keeps them reachable.
void KeepEglLoaded() {
    // A static local runs dlopen once, however often the function is called, and the handle is
    // never closed. Where the library is absent the result is null and nothing more happens, so a
    // system without EGL still starts.
    static void* const handle = ::dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE);
    (void)handle;
}

// The GL driver (the vendor library and Mesa's driver that the GL and EGL dispatchers load) keeps
// memory for the whole process; were it unloaded when SDL lets go of GL, its blocks would
// outlive their code.
int KeepDriverLoaded(struct dl_phdr_info* info, size_t, void*) {
    // The main program is itself listed among the loaded objects, with an empty name; it then
    // matches none of the patterns below.
    const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
    // The match is on parts of the path, because driver file names differ between systems and Mesa
    // releases. RTLD_NOLOAD means nothing new is loaded here: a library already in memory is only
    // marked with RTLD_NODELETE, so that a later unload leaves it mapped.
    if (path.find("/dri/") != std::string_view::npos || path.find("_mesa.so") != std::string_view::npos ||
        path.find("libgallium") != std::string_view::npos || path.find("libEGL") != std::string_view::npos ||
        path.find("libGLX") != std::string_view::npos || path.find("libGL.so") != std::string_view::npos) {
        ::dlopen(std::string(path).c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    // Zero tells dl_iterate_phdr to go on to the next object; any other value would end the walk
    // at the first library and leave the rest unmarked.
    return 0;
}

// Maps by physical key position, not by the letter the layout prints. Several scancodes may share
// one virtual key (both Shift keys give kVkShift), so the mapping has no exact inverse. 0 means
// the key has no virtual key here, and Translate drops such keys.
std::uint32_t VirtualKeyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    // SDL orders the digits 1 to 9 and then 0, while the characters start at '0'. So 0 is handled
    // in the switch, and the same goes for the keypad: KP_3 gives kVkNumpad0 + 1 + 2, the third
    // key after kVkNumpad0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return kVkF1 + (code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return kVkNumpad0 + 1 + (code - SDL_SCANCODE_KP_1);
    switch (code) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_KP_0: return kVkNumpad0;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return kVkReturn;
        case SDL_SCANCODE_ESCAPE: return kVkEscape;
        case SDL_SCANCODE_BACKSPACE: return kVkBack;
        case SDL_SCANCODE_TAB: return kVkTab;
        case SDL_SCANCODE_SPACE: return kVkSpace;
        case SDL_SCANCODE_LEFT: return kVkLeft;
        case SDL_SCANCODE_RIGHT: return kVkRight;
        case SDL_SCANCODE_UP: return kVkUp;
        case SDL_SCANCODE_DOWN: return kVkDown;
        case SDL_SCANCODE_INSERT: return kVkInsert;
        case SDL_SCANCODE_DELETE: return kVkDelete;
        case SDL_SCANCODE_HOME: return kVkHome;
        case SDL_SCANCODE_END: return kVkEnd;
        case SDL_SCANCODE_PAGEUP: return kVkPrior;
        case SDL_SCANCODE_PAGEDOWN: return kVkNext;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return kVkShift;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return kVkControl;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return kVkMenu;
        case SDL_SCANCODE_PAUSE: return kVkPause;
        case SDL_SCANCODE_CAPSLOCK: return kVkCapital;
        case SDL_SCANCODE_NUMLOCKCLEAR: return kVkNumLock;
        case SDL_SCANCODE_SCROLLLOCK: return kVkScroll;
        case SDL_SCANCODE_KP_MULTIPLY: return kVkMultiply;
        case SDL_SCANCODE_KP_PLUS: return kVkAdd;
        case SDL_SCANCODE_KP_MINUS: return kVkSubtract;
        case SDL_SCANCODE_KP_PERIOD: return kVkDecimal;
        case SDL_SCANCODE_KP_DIVIDE: return kVkDivide;
        case SDL_SCANCODE_SEMICOLON: return kVkOem1;
        case SDL_SCANCODE_EQUALS: return kVkOemPlus;
        case SDL_SCANCODE_COMMA: return kVkOemComma;
        case SDL_SCANCODE_MINUS: return kVkOemMinus;
        case SDL_SCANCODE_PERIOD: return kVkOemPeriod;
        case SDL_SCANCODE_SLASH: return kVkOem2;
        case SDL_SCANCODE_GRAVE: return kVkOem3;
        case SDL_SCANCODE_LEFTBRACKET: return kVkOem4;
        case SDL_SCANCODE_BACKSLASH: return kVkOem5;
        case SDL_SCANCODE_RIGHTBRACKET: return kVkOem6;
        case SDL_SCANCODE_APOSTROPHE: return kVkOem7;
        default: return 0;
    }
}

// The mouse instance and key mark of the events the program injects itself.
constexpr Uint32 kInjectedMark = 0x56544E49u;

// Inverts VirtualKeyOf by trying each scancode in rising order, so where several share a virtual
// key the lowest wins: kVkReturn gives the main Return key, not the keypad's Enter. Virtual key 0
// matches the very first code, SDL_SCANCODE_UNKNOWN, and is therefore refused by InjectInput like
// any unmapped key.
SDL_Scancode ScancodeOf(std::uint32_t virtualKey) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        if (VirtualKeyOf(static_cast<SDL_Scancode>(code)) == virtualKey) return static_cast<SDL_Scancode>(code);
    }
    return SDL_SCANCODE_UNKNOWN;
}

// The end of the longest whole run of UTF-8 characters of at most `most` bytes from `from`.
std::size_t WholeCharactersEnd(const std::string& text, std::size_t from, std::size_t most) {
    // For the bytes 61 61 61 C3 A9 with `most` 4, the first guess is 4. That is the continuation
    // byte A9, so the loop below steps back to 3 and the two-byte character goes whole into the
    // next piece.
    std::size_t end = std::min(text.size(), from + most);
    if (end == text.size()) return end;
    while (end > from && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // A run made of continuation bytes alone has no character start to step back to. It is then
    // cut at `most` bytes, so that the result always lies beyond `from` and the caller's loop
    // moves on.
    return end > from ? end : std::min(text.size(), from + most);
}

// SDL's events enter through PollMessage or WaitMessage, pass through Translate and wait in ready_
// as game messages until PollMessage hands them out one at a time. Injected input takes the same
// road: InjectInput pushes marked SDL events, and Translate records what they hold down. The
// object must be made after SDL_Init, and it shuts SDL down when destroyed.
class SdlWindowSystem final : public WindowSystem {
public:
    // SDL_RegisterEvents returns the highest Uint32 value when no event number is left;
    // WakeFromOtherThread tests for that value.
    SdlWindowSystem() { wakeEvent_ = SDL_RegisterEvents(1); }
    ~SdlWindowSystem() override {
        // The order matters: the window, the cursors and the icon belong to SDL and must be
        // released before SDL_Quit takes the video system down.
        DestroyWindow();
        for (auto& [shape, cursor] : cursors_) SDL_FreeCursor(cursor);
        if (icon_) SDL_FreeSurface(icon_);
        SDL_Quit();
    }

    std::string DriverName() const override {
        const char* name = SDL_GetCurrentVideoDriver();
        return name ? name : "";
    }

    ScreenMetrics Metrics() const override {
        ScreenMetrics m;
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0) {
            m.screenWidth = bounds.w;
            m.screenHeight = bounds.h;
        }
        // The virtual size is the farthest right and bottom edge of the displays, measured from
        // the origin. Two 1920x1080 screens side by side give 3840 by 1080. When no display
        // reports its bounds, the size of the first screen stands in.
        int right = 0;
        int bottom = 0;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            if (SDL_GetDisplayBounds(i, &bounds) == 0) {
                right = std::max(right, bounds.x + bounds.w);
                bottom = std::max(bottom, bounds.y + bounds.h);
            }
        }
        m.virtualWidth = right > 0 ? right : m.screenWidth;
        m.virtualHeight = bottom > 0 ? bottom : m.screenHeight;
        float dpi = 0.0f;
        // This is the horizontal density, cut to a whole number, so 96.6 becomes 96. Drivers that
        // know no density leave the default of ScreenMetrics in place.
        if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0.0f) m.dpi = static_cast<std::int32_t>(dpi);
        return m;
    }

    bool CreateMainWindow(const char* title, const IntRect& rect, bool popup) override {
        // A second call keeps the existing window as it is and ignores the new title, rectangle
        // and style; PlaceWindow is the way to change them.
        if (window_) return true;
        // `rect` is the outer rectangle, frame included, while SDL sizes and places the client
        // area, so the frame is taken off first. The size is kept at 1 or more because a rectangle
        // smaller than its frame would give a negative one.
        const IntRect client = ClientPart(rect, popup);
        // The window starts hidden, so that nothing shows on screen until ShowWindow is called.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
        if (popup) flags |= SDL_WINDOW_BORDERLESS;
        window_ = SDL_CreateWindow(title, client.left, client.top, std::max(1, client.Width()),
                                   std::max(1, client.Height()), flags);
        if (!window_) return false;
        // A GL window has loaded the driver already.
        KeepGraphicsDriversLoaded();
        popup_ = popup;
        // Each new window gets its own first activation message when SDL reports it shown.
        windowShownSent_ = false;
        // SetIcon may have been called before there was a window; the kept icon is applied now.
        if (icon_) SDL_SetWindowIcon(window_, icon_);
        // Without text input SDL sends no SDL_TEXTINPUT events, and typed characters would not
        // reach the game.
        SDL_StartTextInput();
        return true;
    }
    bool HasWindow() const override { return window_ != nullptr; }
    void* NativeWindow() const override { return window_; }

    void PlaceWindow(const IntRect& rect, bool popup, bool fullScreen) override {
        if (!window_) return;
        if (fullScreen) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            // A full-screen window has no frame, so WindowRect must reckon with it as with a
            // popup.
            popup_ = true;
            return;
        }
        // Full screen is left first, so that the border, size and position below apply to an
        // ordinary window. The border comes before the size because the client part depends on it.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, popup ? SDL_FALSE : SDL_TRUE);
        popup_ = popup;
        const IntRect client = ClientPart(rect, popup);
        SDL_SetWindowSize(window_, std::max(1, client.Width()), std::max(1, client.Height()));
        SDL_SetWindowPosition(window_, client.left, client.top);
    }

    void ShowWindow() override {
        if (!window_) return;
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }

    void DestroyWindow() override {
        if (!window_) return;
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    IntRect ClientRect() const override {
        if (!window_) return {};
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // The client rectangle starts at 0,0, so its right and bottom are also its width and
        // height; WindowRect and ClipCursor use them that way.
        return IntRect{0, 0, w, h};
    }

    IntRect WindowRect() const override {
        if (!window_) return {};
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        const IntRect client = ClientRect();
        return FrameAround(IntRect{x, y, x + client.right, y + client.bottom}, popup_);
    }

    // One SDL event may give no message (a mouse move), one, or two (a key with its control
    // character). So events are translated until ready_ holds something or SDL has no more, and
    // what is left over is handed out by later calls.
    bool PollMessage(WindowMessage& message) override {
        SDL_Event event;
        while (ready_.empty() && SDL_PollEvent(&event)) Translate(event);
        return TakeNext(ready_, message);
    }

    void WaitMessage(std::uint32_t timeoutMs) override {
        // Messages already waiting must not be slept on: no further SDL event might come to end
        // the wait.
        if (!ready_.empty() || !posted_.empty()) return;
        // A negative answer means no timer is running. Otherwise the sleep is cut to the next
        // timer: with a timeout of 100 ms and a timer due in 16 ms, the wait is 16 ms.
        const std::int64_t untilTimer = timers_.MsUntilNext(TickCountMs());
        std::int64_t wait = timeoutMs;
        if (untilTimer >= 0) wait = std::min(wait, untilTimer);
        SDL_Event event;
        // SDL takes the event that ended the wait off its queue, so it has to be translated here
        // or it would be lost.
        if (SDL_WaitEventTimeout(&event, static_cast<int>(wait)) == 1) Translate(event);
    }


    // Pushes an event of the registered number, which SDL allows from any thread. It ends a sleep
    // in WaitMessage, and Translate then makes no message of it.
    void WakeFromOtherThread() override {
        if (wakeEvent_ == static_cast<Uint32>(-1)) return;
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
        // SDL keeps per-thread data for the caller; the game's threads are not SDL's, so that
        // data would outlive them.
        if (std::this_thread::get_id() != windowThread_) SDL_TLSCleanup();
    }

    // Puts the input into SDL's own queue instead of ready_, so that it keeps its order among the
    // player's events and goes through the same translation. Returns false without a window, for a
    // key with no scancode, or when SDL does not take the event.
    bool InjectInput(const InjectedInput& input) override {
        if (!window_) return false;
        const Uint32 id = SDL_GetWindowID(window_);
        SDL_Event e{};
        switch (input.kind) {
            case InjectedInput::Kind::kMove:
                // The system's pointer follows where it can (a warp); the motion event puts the
                // layer's pointer there in the queue's order.
                SDL_WarpMouseInWindow(window_, input.x, input.y);
                e.type = SDL_MOUSEMOTION;
                e.motion.windowID = id;
                e.motion.which = kInjectedMark;
                e.motion.x = input.x;
                e.motion.y = input.y;
                return SDL_PushEvent(&e) == 1;
            case InjectedInput::Kind::kButton:
                e.type = input.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.windowID = id;
                e.button.which = kInjectedMark;
                e.button.button = input.right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
                e.button.state = input.down ? SDL_PRESSED : SDL_RELEASED;
                // SDL keeps the click count in one byte. It is held to 1 to 255 before the cast,
                // because 256 would otherwise wrap to 0; an even count later makes a double click.
                e.button.clicks = static_cast<Uint8>(std::clamp(input.clicks, 1, 255));
                e.button.x = input.x;
                e.button.y = input.y;
                return SDL_PushEvent(&e) == 1;
            case InjectedInput::Kind::kKey: {
                const SDL_Scancode code = ScancodeOf(input.key);
                if (code == SDL_SCANCODE_UNKNOWN) return false;
                e.type = input.down ? SDL_KEYDOWN : SDL_KEYUP;
                e.key.windowID = id;
                e.key.state = input.down ? SDL_PRESSED : SDL_RELEASED;
                e.key.keysym.scancode = code;
                e.key.keysym.sym = SDL_GetKeyFromScancode(code);
                // A key event has no device number to carry the mark, as mouse events have in
                // `which`, so the mark travels in the spare field of the key symbol.
                e.key.keysym.unused = kInjectedMark;
                return SDL_PushEvent(&e) == 1;
            }
            case InjectedInput::Kind::kText: {
                // As the system types: pieces of whole characters that fit the event.
                constexpr std::size_t kMostBytes = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
                // Long text becomes several events. If SDL refuses one, the pieces pushed before
                // it stay in the queue, so false can mean that part of the text was entered.
                for (std::size_t at = 0; at < input.text.size();) {
                    const std::size_t end = WholeCharactersEnd(input.text, at, kMostBytes);
                    // The event is zeroed for every piece. A piece leaves at least the last byte
                    // of the text field untouched, and that zero ends the string; without the
                    // reset, a short piece would be followed by the tail of the one before it.
                    e = SDL_Event{};
                    e.type = SDL_TEXTINPUT;
                    e.text.windowID = id;
                    std::memcpy(e.text.text, input.text.data() + at, end - at);
                    if (SDL_PushEvent(&e) != 1) return false;
                    at = end;
                }
                return true;
            }
            case InjectedInput::Kind::kWheel:
                e.type = SDL_MOUSEWHEEL;
                e.wheel.windowID = id;
                e.wheel.which = kInjectedMark;
                e.wheel.y = input.notches;
                e.wheel.preciseY = static_cast<float>(input.notches);
                e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
                e.wheel.mouseX = input.x;
                e.wheel.mouseY = input.y;
                return SDL_PushEvent(&e) == 1;
        }
        return false;
    }

    bool KeyDown(std::uint32_t virtualKey) const override {
        // Pushed events do not change SDL's own key and button state, so what the injected input
        // holds is kept apart and asked first. The table has 256 entries, hence the range test.
        if (virtualKey < 256 && injectedKeys_[virtualKey]) return true;
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        switch (virtualKey) {
            case kVkLButton: return buttons & SDL_BUTTON_LMASK;
            case kVkRButton: return buttons & SDL_BUTTON_RMASK;
            case kVkMButton: return buttons & SDL_BUTTON_MMASK;
            default: break;
        }
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        // The whole keyboard is searched because more than one key can stand for the same virtual
        // key: either Ctrl key answers for kVkControl.
        for (int code = 0; code < count; ++code) {
            if (state[code] && VirtualKeyOf(static_cast<SDL_Scancode>(code)) == virtualKey) return true;
        }
        return false;
    }
    bool ButtonsSwapped() const override { return false; }  // the system swaps them before us
    void SystemPointer(std::int32_t& x, std::int32_t& y) const override {
        // After an injected move its position counts as the pointer, even where the system would
        // not let the pointer be warped. The next motion event without the mark ends this.
        if (pointerInjected_) {
            x = injectedX_;
            y = injectedY_;
            return;
        }
        int px = 0;
        int py = 0;
        SDL_GetMouseState(&px, &py);
        x = px;
        y = py;
    }

    void ClipCursor(const IntRect* rect) override {
        if (!window_) return;
        if (rect == nullptr) {
            SDL_SetWindowMouseRect(window_, nullptr);
            return;
        }
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        const IntRect client = ClientRect();
        // `rect` is in screen coordinates and SDL wants them relative to the window. With the
        // window at 100,50, a rectangle from 150,80 to 300,200 becomes 50,30 with size 150x120.
        SDL_Rect area{rect->left - x, rect->top - y, rect->Width(), rect->Height()};
        SDL_Rect inside{0, 0, client.right, client.bottom};
        SDL_Rect clipped;
        // The area is limited to the client area. A rectangle that lies wholly outside it changes
        // nothing, and an earlier limit stays in force.
        if (SDL_IntersectRect(&area, &inside, &clipped)) SDL_SetWindowMouseRect(window_, &clipped);
    }
    void SetCapture(bool on) override {
        if (window_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
    }
    void WarpCursor(std::int32_t x, std::int32_t y) override {
        if (window_) SDL_WarpMouseInWindow(window_, x, y);
    }
    void SetCursor(CursorShape shape) override {
        if (shape == CursorShape::kNone) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        // A shape that has been given no picture leaves the cursor SDL is already using; it is
        // still made visible, which undoes an earlier kNone.
        auto it = cursors_.find(shape);
        if (it != cursors_.end()) SDL_SetCursor(it->second);
        SDL_ShowCursor(SDL_ENABLE);
    }
    // The device cursor's picture comes with the interface graphics; until then nothing shows.
    void ShowCursor(bool) override {}
    void SetCursorImage(CursorShape shape, const RgbaImage& image, std::int32_t hotX, std::int32_t hotY) override {
        SDL_Surface* surface = SurfaceOf(image);
        if (!surface) return;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
        // SDL's cursor holds its own copy of the picture, so the surface can go at once, whether
        // or not the cursor was made.
        SDL_FreeSurface(surface);
        if (!cursor) return;
        // cursors_ owns one cursor for each shape, and the replaced one is freed. This happens
        // only once the new cursor exists, so a picture that cannot be used leaves the old one in
        // place.
        auto it = cursors_.find(shape);
        if (it != cursors_.end()) SDL_FreeCursor(it->second);
        cursors_[shape] = cursor;
    }
    void SetIcon(const RgbaImage& image) override {
        if (icon_) SDL_FreeSurface(icon_);
        // The surface is kept after it is set, so that a window created later gets the same icon.
        // An image that cannot be used leaves icon_ null, and then CreateMainWindow sets no icon.
        icon_ = SurfaceOf(image);
        if (icon_ && window_) SDL_SetWindowIcon(window_, icon_);
    }

private:
    // SDL keeps a surface made from our pixels, so it gets its own copy of them.
    static SDL_Surface* SurfaceOf(const RgbaImage& image) {
        // The pixel data must cover width x height x 4 bytes, or the row copies below would read
        // past its end. The product is worked out in std::size_t, since two large 32-bit sizes
        // could overflow before the comparison.
        if (image.width == 0 || image.height == 0 || image.pixels.size() < std::size_t(image.width) * image.height * 4) {
            return nullptr;
        }
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, int(image.width), int(image.height), 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return nullptr;
        for (std::uint32_t y = 0; y < image.height; ++y) {
            // Rows are copied one at a time because SDL may pad them: `pitch` is the true distance
            // between rows and can be larger than width x 4.
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch,
                        image.PixelAt(0, y), std::size_t(image.width) * 4);
        }
        return surface;
    }

    IntRect ClientPart(const IntRect& rect, bool popup) const {
        // The frame around an empty rectangle gives the margins by themselves, negative at the
        // left and top. Were they -4, -24, 4 and 4, an outer rectangle from 100,100 to 500,400
        // would have its client part from 104,124 to 496,396.
        const IntRect frame = FrameAround(IntRect{}, popup);
        return IntRect{rect.left - frame.left, rect.top - frame.top, rect.right - frame.right, rect.bottom - frame.bottom};
    }

    std::uint32_t MouseKeys() const {
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        const SDL_Keymod mods = SDL_GetModState();
        std::uint32_t keys = 0;
        if (buttons & SDL_BUTTON_LMASK) keys |= kMkLButton;
        if (buttons & SDL_BUTTON_RMASK) keys |= kMkRButton;
        if (buttons & SDL_BUTTON_MMASK) keys |= kMkMButton;
        if (buttons & SDL_BUTTON_X1MASK) keys |= kMkXButton1;
        if (buttons & SDL_BUTTON_X2MASK) keys |= kMkXButton2;
        if (mods & KMOD_SHIFT) keys |= kMkShift;
        if (mods & KMOD_CTRL) keys |= kMkControl;
        // The player's state and the injected state are joined, so an injected Shift also counts
        // for a click the player makes.
        if (injectedKeys_[kVkLButton]) keys |= kMkLButton;
        if (injectedKeys_[kVkRButton]) keys |= kMkRButton;
        if (injectedKeys_[kVkShift]) keys |= kMkShift;
        if (injectedKeys_[kVkControl]) keys |= kMkControl;
        return keys;
    }

    void Translate(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const std::uint32_t key = VirtualKeyOf(event.key.keysym.scancode);
                // Keys without a virtual key give no message here; what they type still arrives as
                // SDL_TEXTINPUT.
                if (key == 0) return;
                const bool down = event.type == SDL_KEYDOWN;
                // The keys the program injects are held from their event on, as the player's are.
                if (event.key.keysym.unused == kInjectedMark) injectedKeys_[key & 0xFF] = down;
                // The last value is always 1, so a key repeated by the system looks the same as
                // one pressed anew.
                ready_.push_back(WindowMessage{down ? kWmKeyDown : kWmKeyUp, key, 1});
                // The control characters a text entry needs come with the key, as translated keys do.
                if (const std::uint32_t character = down ? ControlCharacterOfKey(key) : 0)
                    ready_.push_back(WindowMessage{kWmChar, character, 1});
                return;
            }
            case SDL_TEXTINPUT: AppendCharacters(event.text.text, ready_); return;
            case SDL_MOUSEMOTION:
                // No message: the frame reads the pointer. An injected move holds it until the
                // system's pointer moves.
                pointerInjected_ = event.motion.which == kInjectedMark;
                // The position is stored for real moves as well, but it is read only while
                // pointerInjected_ is set.
                injectedX_ = event.motion.x;
                injectedY_ = event.motion.y;
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                // The held state changes before MouseKeys is asked below, so an injected press
                // already carries its own button in the message and a release no longer does.
                if (event.button.which == kInjectedMark) {
                    if (event.button.button == SDL_BUTTON_LEFT) injectedKeys_[kVkLButton] = down;
                    if (event.button.button == SDL_BUTTON_RIGHT) injectedKeys_[kVkRButton] = down;
                }
                // SDL counts on through quick clicks, and every second press is the double:
                // presses 1, 2, 3, 4 give down, double, down, double. A double click replaces the
                // down message and does not follow it.
                const bool dbl = down && event.button.clicks >= 2 && event.button.clicks % 2 == 0;
                std::uint32_t message = 0;
                std::uint32_t xButton = 0;
                switch (event.button.button) {
                    case SDL_BUTTON_LEFT: message = dbl ? kWmLButtonDoubleClick : down ? kWmLButtonDown : kWmLButtonUp; break;
                    case SDL_BUTTON_RIGHT: message = dbl ? kWmRButtonDoubleClick : down ? kWmRButtonDown : kWmRButtonUp; break;
                    case SDL_BUTTON_MIDDLE: message = dbl ? kWmMButtonDoubleClick : down ? kWmMButtonDown : kWmMButtonUp; break;
                    case SDL_BUTTON_X1:
                    case SDL_BUTTON_X2:
                        message = dbl ? kWmXButtonDoubleClick : down ? kWmXButtonDown : kWmXButtonUp;
                        xButton = event.button.button == SDL_BUTTON_X1 ? 1 : 2;
                        break;
                    default: return;
                }
                // The low half holds the keys and buttons held, the high half which extra button
                // it was: X2 adds 2 << 16, or 0x20000. The point is relative to the window, unlike
                // that of the wheel message.
                ready_.push_back(WindowMessage{message, MouseKeys() | (xButton << 16), PackPoint(event.button.x, event.button.y)});
                return;
            }
            case SDL_MOUSEWHEEL: {
                // A purely sideways scroll has no vertical part and is dropped.
                if (event.wheel.y == 0) return;
                std::int32_t x = 0;
                std::int32_t y = 0;
                int wx = 0;
                int wy = 0;
                if (event.wheel.which == kInjectedMark) {
                    x = event.wheel.mouseX;
                    y = event.wheel.mouseY;
                } else {
                    SystemPointer(x, y);
                }
                // Wheel messages carry screen coordinates, so the window's position is added to
                // the pointer's place inside it.
                if (window_) SDL_GetWindowPosition(window_, &wx, &wy);
                std::int32_t delta = event.wheel.y * kWheelDelta;
                // A system with reversed scrolling reports the opposite sign; turning it back
                // makes one direction of the wheel mean the same everywhere.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
                // The signed delta goes into the high 16 bits. The cast to unsigned comes before
                // the shift so that negative values keep their low bits: -120 would become 0xFF88
                // there. The mask keeps the key bits out of that half.
                const std::uint32_t wParam = (static_cast<std::uint32_t>(delta) << 16) | (MouseKeys() & 0xFFFF);
                ready_.push_back(WindowMessage{kWmMouseWheel, wParam, PackPoint(x + wx, y + wy)});
                return;
            }
            case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); return;
            case SDL_QUIT: ready_.push_back(WindowMessage{kWmClose, 0, 0}); return;
            // The wake-up, the pointer's moves (the frame reads the pointer) and everything else:
            // nothing to hand on; the wait they end lets the main loop look again.
            default: return;
        }
    }

    void TranslateWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_SHOWN:
                // Some drivers send no focus event for a new window: a shown window is active.
                if (!windowShownSent_) ready_.push_back(WindowMessage{kWmActivate, kWaActive, 0});
                // Set at the first showing, so that hiding and showing the same window again sends
                // no second activation from here; focus events do that work from then on.
                windowShownSent_ = true;
                return;
            case SDL_WINDOWEVENT_FOCUS_GAINED: ready_.push_back(WindowMessage{kWmActivate, kWaActive, 0}); return;
            case SDL_WINDOWEVENT_FOCUS_LOST: ready_.push_back(WindowMessage{kWmActivate, kWaInactive, 0}); return;
            case SDL_WINDOWEVENT_MINIMIZED: ready_.push_back(WindowMessage{kWmSysCommand, kScMinimize, 0}); return;
            case SDL_WINDOWEVENT_MAXIMIZED:
                // The game is told of the request and the window is put back at once. The restore
                // brings an SDL event of its own, so a kScRestore message can follow.
                ready_.push_back(WindowMessage{kWmSysCommand, kScMaximize, 0});
                if (window_) SDL_RestoreWindow(window_);  // never maximised
                return;
            case SDL_WINDOWEVENT_RESTORED: ready_.push_back(WindowMessage{kWmSysCommand, kScRestore, 0}); return;
            case SDL_WINDOWEVENT_MOVED: ready_.push_back(WindowMessage{kWmMove, 0, PackPoint(event.data1, event.data2)}); return;
            case SDL_WINDOWEVENT_CLOSE: ready_.push_back(WindowMessage{kWmClose, 0, 0}); return;
            // A window uncovered again is drawn anew: the main loop draws only after a change.
            case SDL_WINDOWEVENT_EXPOSED: ready_.push_back(WindowMessage{kWmPaint, 0, 0}); return;
            default: return;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* icon_ = nullptr;
    // Whether the window counts as frameless; WindowRect needs it to add the right frame.
    bool popup_ = true;
    bool windowShownSent_ = false;
    Uint32 wakeEvent_ = static_cast<Uint32>(-1);
    // The thread that made the object, taken as the one that runs the window. WakeFromOtherThread
    // compares with it, because cleaning up SDL's data for this thread would take away what SDL
    // still uses here.
    std::thread::id windowThread_ = std::this_thread::get_id();
    std::deque<WindowMessage> ready_;
    std::map<CursorShape, SDL_Cursor*> cursors_;
    // What the injected input holds: keys and buttons by virtual key, and the pointer.
    bool injectedKeys_[256] = {};
    bool pointerInjected_ = false;
    std::int32_t injectedX_ = 0;
    std::int32_t injectedY_ = 0;
};

}  // namespace

// Only libraries loaded at the time of the call are marked, so it has to run after a GL window or
// context has brought the driver in, as CreateMainWindow does.
void KeepGraphicsDriversLoaded() { ::dl_iterate_phdr(&KeepDriverLoaded, nullptr); }

// Returns null when SDL cannot start, with SDL's reason in `error` if the caller gave one.
// Otherwise the caller owns the window system, and destroying it quits SDL.
std::unique_ptr<WindowSystem> CreateSdlWindowSystem(const char* driver, std::string* error) {
    KeepEglLoaded();
    // Hints are read during SDL_Init, so they must be set before it. With a null or empty driver
    // name SDL chooses for itself.
    if (driver && driver[0]) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    // With this at 0, SDL catches SIGINT and SIGTERM and turns them into SDL_QUIT, which Translate
    // passes on as kWmClose, so a Ctrl+C in the terminal takes the same way out as closing the
    // window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        // The text is copied before SDL_Quit, which may clear or release it.
        if (error) *error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    // These attributes are only requests for windows made later: they must be set before
    // CreateMainWindow and have no effect on a window that exists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    return std::make_unique<SdlWindowSystem>();
}

}  // namespace vt
