// The Application: the one object that owns the main window. It keeps the window's geometry and
// cursors, the phase of the program (input reaches the game only once the splash is over), the
// folders, the GUI's tables, and the small message pumps of start-up; MainWindowProc turns every
// window message into a call of the right service. Everything here runs on the window thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "gui/styles.h"
#include "platform/window_system.h"

namespace vt {

class HapObject;
struct Font;

inline constexpr std::size_t kFolderChars = 260;

// Window styles as the display sets them: a popup covering the screen, or a captioned window.
inline constexpr std::uint32_t kPopupWindowStyle = 0x90000000u;
inline constexpr std::uint32_t kCaptionedWindowStyle = 0x10CA0000u;

// The window's active flag: written by the window thread, read by any thread that adds to the
// map; an atomic word that copies with the record (a run starts from a new record).
class ActiveWord {
public:
    ActiveWord() = default;
    ActiveWord(const ActiveWord& other) : value_(other.load()) {}
    ActiveWord& operator=(const ActiveWord& other) {
        value_.store(other.load());
        return *this;
    }
    ActiveWord& operator=(std::uint32_t value) {
        value_.store(value);
        return *this;
    }
    operator std::uint32_t() const { return load(); }
    std::uint32_t load() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> value_{0};
};

// The application phase in which the program is closing: no screen event runs.
inline constexpr std::uint32_t kPhaseClosing = 6;

struct Application {
    // The window is active and its device was reset; overlay sprites added on other threads read it.
    ActiveWord active;
    std::uint32_t deviceCursor = 0;  // the cursor is drawn by the display's device
    std::uint32_t phase = 0;         // 0 start-up and splash, 1 game or editor, 3 front end, kPhaseClosing
    std::uint32_t quitRequested = 0; // a key or click during the splash
    const char* title = "Vantorel";
    CursorShape currentCursor = CursorShape::kArrow;
    CursorShape arrowCursor = CursorShape::kArrow;
    CursorShape busyCursor = CursorShape::kBusy;
    CursorShape targetCursor = CursorShape::kTarget;
    CursorShape blankCursor = CursorShape::kBlank;
    Font* fontSlots[kFontSlotCount] = {};
    IntRect clientRect;    // {0, 0, width, height}
    IntRect windowRect;    // screen coordinates
    IntRect clientOrigin;  // the client area in screen coordinates
    std::uint32_t windowStyle = kPopupWindowStyle;
    HapObject* focusObject = nullptr;
    HapObject* hoverObject = nullptr;
    HapObject* textEntryObject = nullptr;
    // ms (the display's frame clock) of the last button press on an object, 250 ms later when the
    // press took the focus from another object; the controller's hover and tool-tip timing read it.
    std::uint32_t clickTime = 0;
    std::unique_ptr<ObStyle[]> styleTable;
    std::unique_ptr<BitmapRecord[]> bitmapTable;
    char documentsFolder[kFolderChars] = {};  // ends with '/'
    char saveFolder[kFolderChars] = {};
    char layoutFolder[kFolderChars] = {};
    bool layoutFolderGiven = false;  // "-haps" named the layout folder: the layout editor writes there
    IntRect savedClip;  // the cursor clip that WM_NCHITTEST and ClipCursorTo re-apply

    // The window layer in use (the SDL window, or the headless form); set before Init.
    WindowSystem* window = nullptr;
    // A WM_QUIT met by a start-up pump, posted again so that the main loop still ends.
    bool quitPending = false;
    std::int32_t buttonsSwapped = -1;  // the system's swapped mouse buttons, read at first use
    std::uint32_t quitCode = 0;

    std::int32_t clientWidth() const { return clientRect.right; }
    std::int32_t clientHeight() const { return clientRect.bottom; }

    // Title, cursors (the images from the data), the style and bitmap tables.
    void Init();
    // The popup window covering the screen, hidden; false when the system cannot make it.
    bool CreateMainWindow();
    // Dispatches messages for up to `ms` (or until one is dispatched while the quit flag is set,
    // then 1). With 0 nothing is dispatched.
    std::int32_t PumpMessagesFor(std::uint32_t ms);
    // Dispatches every message waiting now.
    void DrainMessages();
    // Takes the next message: the other threads' posts first, then the window's own. A WM_QUIT
    // taken here gives false.
    bool PeekMessage(WindowMessage& message);
    void HideDeviceCursor();
    void ShowDeviceCursor();
    void RestoreArrowCursor();
    // Whether the key (a virtual-key code: SHIFT, CTRL, ALT ...) is held; false without a window layer.
    bool KeyHeld(std::uint32_t virtualKey) const { return window && window->KeyDown(virtualKey); }
    // Clips the pointer: to `rect` (client coordinates) or, for null, the window; with `reapply`
    // the saved rectangle again.
    void ClipCursorTo(const IntRect* rect, std::int32_t reapply);
    // Release the focus object, the hover object and the active text entry (each with its
    // highlight or editing state and its owner told); nothing when there is none.
    void ReleaseFocus();
    void ReleaseHover();
    void EndTextEntry();
    // Draws the glyphs every font has batched, so that what is drawn next lies above them.
    void FlushFontBatches();
    // Posts WM_QUIT with `code` to the window thread.
    void PostQuit(std::uint32_t code);
};

Application& TheApplication();

// Applies the options' sound and music switches and volumes to the sound front end.
void ApplySoundSettings();

// The window procedure of the main window.
std::int64_t MainWindowProc(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
// What the system does with a message the game leaves alone (WM_CLOSE destroys the window).
std::int64_t DefaultWindowProc(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
void DispatchWindowMessage(const WindowMessage& message);

// The key mask of the mouse messages (MK_ bits), with swapped buttons reported as the logical ones.
std::uint32_t GetMouseKeyState();

}  // namespace vt
