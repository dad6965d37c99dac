/*
 * Carries window messages from the queue to the game. PeekMessage takes a message,
 * DispatchWindowMessage hands it to MainWindowProc, and that either acts on the Application and
 * the display or calls a shell service; what is left goes to DefaultWindowProc. The phase word
 * steers input: while it is 0, a key or left click only raises quitRequested, which ends the pump
 * of PumpMessagesFor. Closing runs from DefaultWindowProc through OnDestroy to PostQuit, whose
 * quit message PeekMessage later records in quitPending. The window pointer must be set before
 * Init, or the cursor pictures are not loaded.
 */
#include "shell/application.h"

#include <cfenv>

#include "platform/fp_mode.h"
#include "platform/paths.h"
#include "platform/png_image.h"
#include "platform/result_codes.h"
#include "platform/tick_clock.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/shell_services.h"
#include "shell/window_messages.h"
#include "world/scenario_loader.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

namespace {

using F = AppSettings::SettingFlag;

bool IsFullScreen() { return TheDisplay().fullScreen != 0; }

// Silences effects and music without touching the options: the mute argument is forced to true
// while the volumes are passed as they stand. ApplySoundSettings can therefore bring back the
// user's own choice afterwards.
void Mute() {
    const Options& options = TheOptions();
    TheShellServices().SetSoundEffects(true, options.opvolume[0]);
    TheShellServices().SetMenuMusic(true, options.opvolume[1]);
}


bool OptionOn(std::uint32_t miscFlag) { return (TheOptions().miscFlags & miscFlag) != 0; }

// Runs for activation and deactivation alike. Both start by clearing the active word and resetting
// the cursor event, so a deactivation or a failed device reset leaves the window marked inactive.
std::int64_t OnActivate(std::uint32_t wParam) {
    Application& app = TheApplication();
    app.active = 0;
    TheDisplay().cursorRunEvent.Reset();
    if ((wParam & 0xFFFF) == kWaInactive) {
        // A window that loses activation gives up the pointer clip and the mouse capture, so other
        // programs can use the mouse.
        app.window->ClipCursor(nullptr);
        app.window->SetCapture(false);
        return 0;
    }
    if (Failed(TheDisplay().ResetDevice())) return 0;  // the next activation tries again
    // Set only after the device reset has succeeded, because other threads read this word.
    app.active = 1;
    if (app.deviceCursor) {
        app.ShowDeviceCursor();
    } else {
        app.window->SetCursor(app.currentCursor);
    }
    if (IsFullScreen()) app.window->SetCapture(true);
    // The view is set up again only past the splash and with a root object present; before that
    // there is no interface to set it up for.
    if (app.phase != 0 && TheGameUi().activeRoot != nullptr) TheShellServices().SetupViewAndProjection();
    return 0;
}

// Returning 1 keeps a command from DefaultWindowProc; the others are passed on after their sound
// change. The sound follows the window only when the minimise option is on.
std::int64_t OnSysCommand(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    const bool muteOnMinimize = OptionOn(Options::MiscFlag::bmuteminimize);
    // The low four bits of a system command are used by the system itself and must be masked off
    // before comparing: 0xF012, a move begun by dragging, becomes 0xF010.
    switch (wParam & 0xFFF0) {
        case kScSize:
        case kScMove:
            if (IsFullScreen()) return 1;
            break;
        case kScMinimize:
            if (muteOnMinimize) Mute();
            break;
        case kScMaximize:
            if (muteOnMinimize) ApplySoundSettings();
            return 1;  // never maximised
        case kScRestore:
            if (muteOnMinimize) ApplySoundSettings();
            break;
        default: break;
    }
    return DefaultWindowProc(message, wParam, lParam);
}

// Locking or disconnecting the session mutes, unlocking or reconnecting applies the options again.
// With the option off, neither happens, so sound is never changed here.
void OnSessionChange(std::uint32_t code) {
    if (!OptionOn(Options::MiscFlag::bmuteuserswitch)) return;
    if (code == kSessionConsoleDisconnect || code == kSessionLock) Mute();
    if (code == kSessionConsoleConnect || code == kSessionUnlock) ApplySoundSettings();
}

// The code is tested in three ways: one test looks for a bit, one compares the low byte, and two
// compare the whole word. The tests are independent ifs, so one notice can trigger more than one
// action, and every notice ends with a screen refresh.
void OnNetworkNotice(std::uint32_t code, std::int32_t lParam) {
    ShellServices& services = TheShellServices();
    if (code & kNetNoticeLeaving) services.SetSpeed(0, false);
    if ((code & 0xFF) == kNetNoticeChatLine) services.OnChatLineAdded();
    if (code == kNetNoticePlayerLeft && lParam != 0) services.HandOverPlayerRegionToAi(std::uint32_t(lParam));
    if (code == kNetNoticeSetupArrived && TheWorld().gameSetup.programVersion != ProgramVersionWord()) {
        services.ReportVersionMismatch();
    }
    RequestScreenRefresh();
}

// The order matters: speed goes to zero and the game is stopped before the options are saved and
// the quit is posted. The map editor leaves the options unsaved.
void OnDestroy() {
    Application& app = TheApplication();
    app.phase = 1;
    ShellServices& services = TheShellServices();
    services.SetSpeed(0, true);
    // The game threads are stopped and joined before the units go, so no thread walks a list
    // that is being emptied; the World frees its units when it releases the game.
    services.StopGame();
    if (GameUiMode() != kGameUiMapEditor) services.SaveOptions();
    app.RestoreArrowCursor();
    app.PostQuit(0);
}

// The cursors and the icon: pictures of the data, made by the content tool.
struct CursorPicture {
    // The shape whose image is replaced, followed by the picture's path in the data and the hot
    // spot, the pixel that does the pointing: the corner 0, 0 for the arrow, 16, 16 for the busy
    // and target cursors.
    CursorShape shape;
    const char* path;
    std::int32_t hotX;
    std::int32_t hotY;
};
constexpr CursorPicture kCursorPictures[] = {
    {CursorShape::kArrow, "GRAPHICS\\SYSTEM\\IDC_ARROWN.PNG", 0, 0},
    {CursorShape::kBusy, "GRAPHICS\\SYSTEM\\IDC_BUSYN.PNG", 16, 16},
    {CursorShape::kBlank, "GRAPHICS\\SYSTEM\\IDC_BLANK.PNG", 0, 0},
    {CursorShape::kTarget, "GRAPHICS\\SYSTEM\\IDC_TARGET.PNG", 16, 16},
};
constexpr const char* kIconPicture = "GRAPHICS\\SYSTEM\\ICON.PNG";

// A picture of the data; empty when missing or damaged (the system's own then stands in).
RgbaImage LoadDataPicture(const char* gamePath) {
    RgbaImage image;
    const PathResult path = ResolveGamePath(DataRoot(), gamePath);
    // The load's result is not looked at here; callers test whether the pixels are empty, which
    // also covers a path that did not resolve.
    if (path) LoadPngFile(path.path(), image);
    return image;
}

}  // namespace

// The counterpart of Mute: the mute arguments come from the panel flags, so a user who had
// switched music off does not get it back when the window is restored or the session unlocked.
void ApplySoundSettings() {
    const Options& options = TheOptions();
    TheShellServices().SetSoundEffects((options.panelFlags & Options::PanelFlag::bsoundmute) != 0, options.opvolume[0]);
    TheShellServices().SetMenuMusic((options.panelFlags & Options::PanelFlag::bmusicmute) != 0, options.opvolume[1]);
}

Application& TheApplication() {
    // Created at the first call and never deleted, so the reference stays valid even while other
    // static objects are destroyed at exit.
    static Application* app = new Application;  // the window thread's object for the whole run
    return *app;
}

// Works without a window: the pictures are then skipped, but the style and bitmap tables are still
// made. A second call would replace both tables and invalidate pointers into the old ones.
void Application::Init() {
    title = "Vantorel";
    if (window) {
        for (const CursorPicture& cursor : kCursorPictures) {
            const RgbaImage image = LoadDataPicture(cursor.path);
            if (!image.pixels.empty()) window->SetCursorImage(cursor.shape, image, cursor.hotX, cursor.hotY);
        }
    }
    currentCursor = arrowCursor;
    styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
    bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
}

// The style and rectangle are recorded before the window is made, so they are changed even when
// creation fails. The capture is taken only once the window exists.
bool Application::CreateMainWindow() {
    if (window == nullptr) return false;
    const ScreenMetrics screen = window->Metrics();
    windowStyle = kPopupWindowStyle;
    windowRect = IntRect{0, 0, screen.screenWidth, screen.screenHeight};
    const RgbaImage icon = LoadDataPicture(kIconPicture);
    if (!icon.pixels.empty()) window->SetIcon(icon);
    if (!window->CreateMainWindow(title, windowRect, true)) return false;
    window->SetCapture(true);
    return true;
}

// A false result means either an empty queue or a quit; quitPending tells the two apart, and the
// pumps below rely on that.
bool Application::PeekMessage(WindowMessage& message) {
    if (TheWindowMessages().TryTake(message)) return true;
    if (window == nullptr || !window->PollMessage(message)) return false;
    if (message.message == kWmQuit) {
        // Remembered and posted again, so the main loop still sees it after a start-up pump.
        quitPending = true;
        quitCode = message.wParam;
        return false;
    }
    return true;
}

// Polls until the time is up. The quit flag is looked at only after a dispatch, so a flag set
// earlier does not end the wait until another message arrives. A result of 1 means the splash was
// cut short; 0 means the time ran out or the window is closing.
std::int32_t Application::PumpMessagesFor(std::uint32_t ms) {
    const std::uint32_t start = TickCountMs();
    while (TickCountMs() - start < ms) {
        WindowMessage message;
        if (PeekMessage(message)) {
            DispatchWindowMessage(message);
            if (quitRequested) return 1;
        }
        if (quitPending) return 0;  // the window is gone: no point waiting
        SleepMs(0);
    }
    return 0;
}

void Application::DrainMessages() {
    WindowMessage message;
    while (!quitPending && PeekMessage(message)) DispatchWindowMessage(message);
}

// The code travels in wParam and comes back as quitCode when PeekMessage meets the message.
void Application::PostQuit(std::uint32_t code) {
    if (window) window->Post(WindowMessage{kWmQuit, code, 0});
}

// Needs a window, as ShowDeviceCursor does; neither checks the pointer. The event is reset here
// and set there, so the two must stay a pair.
void Application::HideDeviceCursor() {
    window->ShowCursor(false);
    window->SetCursor(CursorShape::kNone);
    TheDisplay().cursorRunEvent.Reset();
}

// The image is chosen before the cursor is shown and the event is set last, so whoever waits on
// the event finds the cursor ready. The window's own shape is kNone, because the device draws the
// cursor.
void Application::ShowDeviceCursor() {
    TheShellServices().SetDeviceCursorImage(TheDisplay().cursorIndex);
    window->SetCursor(CursorShape::kNone);
    window->ShowCursor(true);
    TheDisplay().cursorRunEvent.Set();
}

// Also called from OnDestroy, so it tolerates a null window. With a device cursor, image 0 is
// selected and currentCursor is left alone; otherwise currentCursor goes back to the arrow.
void Application::RestoreArrowCursor() {
    if (deviceCursor) {
        TheShellServices().SetDeviceCursorImage(0);
        if (window) {
            window->SetCursor(CursorShape::kNone);
            window->ShowCursor(true);
        }
        TheDisplay().cursorRunEvent.Set();
    } else {
        currentCursor = arrowCursor;
        if (window) window->SetCursor(currentCursor);
    }
}

// The saved rectangle is kept in screen coordinates. With the client area at 100, 50, a rect of
// 10, 20, 300, 200 is saved as 110, 70, 400, 250. A nonzero reapply ignores rect. The window must
// exist.
void Application::ClipCursorTo(const IntRect* rect, std::int32_t reapply) {
    if (reapply == 0) {
        if (rect == nullptr) {
            savedClip = windowRect;
        } else {
            savedClip = IntRect{rect->left + clientOrigin.left, rect->top + clientOrigin.top,
                                rect->right + clientOrigin.left, rect->bottom + clientOrigin.top};
        }
    }
    window->ClipCursor(&savedClip);
}

std::uint32_t GetMouseKeyState() {
    WindowSystem* window = TheApplication().window;
    if (window == nullptr) return 0;
    // Read once for the whole run, as the system's setting is.
    Application& app = TheApplication();
    // The value -1 means not yet asked; after the first call it is 0 or 1 and the system is not
    // asked again.
    if (app.buttonsSwapped < 0) app.buttonsSwapped = window->ButtonsSwapped() ? 1 : 0;
    const bool swapped = app.buttonsSwapped == 1;
    std::uint32_t keys = 0;
    // With swapped buttons, holding the left key code reports kMkRButton and holding the right one
    // reports kMkLButton.
    if (window->KeyDown(kVkLButton)) keys |= swapped ? kMkRButton : kMkLButton;
    if (window->KeyDown(kVkRButton)) keys |= swapped ? kMkLButton : kMkRButton;
    if (window->KeyDown(kVkShift)) keys |= kMkShift;
    if (window->KeyDown(kVkControl)) keys |= kMkControl;
    if (window->KeyDown(kVkMButton)) keys |= kMkMButton;
    return keys;
}

std::int64_t DefaultWindowProc(std::uint32_t message, std::uint32_t, std::int32_t) {
    if (message == kWmClose) {
        // Closing destroys the window; a window already gone is not destroyed twice.
        WindowSystem* window = TheApplication().window;
        if (window && window->HasWindow()) {
            // The destroy message is delivered by a direct call rather than through the queue, so
            // OnDestroy has finished by the time the close returns.
            window->DestroyWindow();
            MainWindowProc(kWmDestroy, 0, 0);
        }
    }
    return 0;
}

void DispatchWindowMessage(const WindowMessage& message) { MainWindowProc(message.message, message.wParam, message.lParam); }

// The result is the answer to the system, and its meaning depends on the message.
// DefaultWindowProc gives 0 for every message, so a case that needs another answer must return it
// itself.
std::int64_t MainWindowProc(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    // A library may have changed the thread's rounding; every machine must compute alike.
    if (!IsGameFloatingPointMode()) SetGameFloatingPointMode();

    Application& app = TheApplication();
    ShellServices& services = TheShellServices();
    GameUi& ui = TheGameUi();
    switch (message) {
        case kWmDestroy:
            OnDestroy();
            return 0;
        // The point in lParam is the client area's corner on the screen, while windowRect includes
        // the frame. A client of 800 by 600 at 100, 50 gives the origin 100, 50, 900, 650. The
        // move also replaces any narrower clip with the whole window.
        case kWmMove:
            if (!IsFullScreen()) {
                app.windowRect = app.window->WindowRect();
                const std::int32_t x = PointX(lParam);
                const std::int32_t y = PointY(lParam);
                app.clientOrigin = IntRect{x, y, x + app.clientWidth(), y + app.clientHeight()};
                app.savedClip = app.windowRect;
                app.window->ClipCursor(&app.savedClip);
            }
            return DefaultWindowProc(message, wParam, lParam);
        case kWmActivate: return OnActivate(wParam);
        case kWmPaint: return 0;
        case kWmEraseBackground:
        // A nonzero answer tells the system that the background and the cursor are already dealt
        // with, so it neither erases the window nor puts its own cursor back.
        case kWmSetCursor: return 1;
        case kWmNcHitTest:
            if (IsFullScreen()) return kHitClient;
            // The clip is applied again at each hit test while the window is active, since the
            // system can drop it in between.
            if (app.active) app.window->ClipCursor(&app.savedClip);
            return DefaultWindowProc(message, wParam, lParam);
        case kWmKeyDown:
            if (app.phase != 0) return services.OnKeyDown(wParam);
            app.quitRequested = 1;
            return DefaultWindowProc(message, wParam, lParam);
        case kWmKeyUp:
            if (app.phase != 0) return services.OnKeyUp(wParam);
            return DefaultWindowProc(message, wParam, lParam);
        case kWmChar: {
            if (app.phase == 0) return DefaultWindowProc(message, wParam, lParam);
            // An open text entry gets the character before the focused object; with neither, the
            // message counts as handled.
            HapObject* target = app.textEntryObject ? app.textEntryObject : app.focusObject;
            return target ? services.SendChar(target, wParam) : 1;
        }
        case kWmSysCommand: return OnSysCommand(message, wParam, lParam);
        case kWmTimer:
            // Other timers, and further ticks before the next frame, do nothing. Deferred calls
            // run before the refresh, so the refresh shows their effects.
            if (wParam == kInterfaceTimerId && ui.timerRefreshDone == 0) {
                services.RunDeferredCalls();
                services.RefreshScreenObjects();
                if (GameUiMode() == kGameUiMapEditor &&
                    !TheAppSettings().Has(F::MapeditNoAutoBackup)) {
                    services.AutosaveMapIfDue();
                }
                ui.timerRefreshDone = 1;  // the frame clears it: at most once between two frames
            }
            return DefaultWindowProc(message, wParam, lParam);
        // Kept apart from the other buttons because only the left press ends the splash; the rest
        // are ignored while the phase is 0.
        case kWmLButtonDown:
            if (app.phase != 0) return services.OnMouseButton(message, wParam, PointX(lParam), PointY(lParam));
            app.quitRequested = 1;
            return DefaultWindowProc(message, wParam, lParam);
        case kWmLButtonUp:
        case kWmLButtonDoubleClick:
        case kWmRButtonDown:
        case kWmRButtonUp:
        case kWmRButtonDoubleClick:
        case kWmMButtonDown:
        case kWmMButtonUp:
        case kWmMButtonDoubleClick:
        case kWmXButtonDown:
        case kWmXButtonUp:
        case kWmXButtonDoubleClick:
            if (app.phase != 0) return services.OnMouseButton(message, wParam, PointX(lParam), PointY(lParam));
            return DefaultWindowProc(message, wParam, lParam);
        case kWmMouseWheel:
            if (app.phase != 0) {
                // The wheel's point comes in screen coordinates.
                return services.OnMouseWheel(wParam, PointX(lParam) - app.clientOrigin.left,
                                             PointY(lParam) - app.clientOrigin.top);
            }
            return DefaultWindowProc(message, wParam, lParam);
        case kWmSessionChange:
            OnSessionChange(wParam);
            return DefaultWindowProc(message, wParam, lParam);
        case kWmApp:
            OnNetworkNotice(wParam, lParam);
            return DefaultWindowProc(message, wParam, lParam);
        case kWmSystemMessagesQueued:
            services.ProcessSystemMessages();
            return DefaultWindowProc(message, wParam, lParam);
        case kWmGameEvent:
            services.OnSimulationNotice(wParam);
            return DefaultWindowProc(message, wParam, lParam);
        case kWmInterfaceSkinChanged:
            services.ReloadInterfaceGraphics(static_cast<std::int32_t>(wParam));
            return DefaultWindowProc(message, wParam, lParam);
        default: return DefaultWindowProc(message, wParam, lParam);
    }
}

}  // namespace vt
