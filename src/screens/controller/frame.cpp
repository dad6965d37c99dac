// One displayed frame: the screens that asked for a refresh, the pointer's work, the 3D map, the
// backdrop picture, the dirty part of the GUI tree, the tool-tip and the screen flash, the batch
// flushes and the presentation. The main loop calls it while the window is active, no message
// waits and something changed (MsUntilFrameWanted); it runs on the window thread and allocates
// nothing once the screens are warm.
#include <cmath>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "mapview/map_view.h"
#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/display.h"
#include "sim/simulation_thread.h"
#include "units/interface_handle.h"

namespace vt {

namespace {

constexpr std::uint32_t kFramesPerRateCount = 20;
constexpr const char* kTitleBarLayout = "TITLEBAR";
constexpr std::uint32_t kFlashColour = 0x00FFFFFFu;  // white, its alpha fading

// The attention rings go on a full refresh; the objects stay remembered for the screens that
// raise them again.
void ClearAttentionRings() {
    for (std::uint32_t word : TheInterface().attentionObjects) {
        auto* object =
            static_cast<HapObject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, word));
        if (object) HapObject::ChangeState(object, ObState::OBS_ATTENTION, false);
    }
}

// While the frame-rate switch is on: every 20 frames the rate over them, and the title bar of a
// game refreshed to show it.
void CountFrame(std::uint32_t now) {
    Display& display = TheDisplay();
    if (!display.showFrameRate) return;
    if (++display.framesCounted < kFramesPerRateCount) return;
    const std::uint32_t elapsed = now - display.frameRateStartTick;
    display.measuredFrameRate = elapsed ? kFramesPerRateCount * 1000u / elapsed : 0;
    display.frameRateStartTick = now;
    display.framesCounted = 0;
    if (GameUiMode() != kGameUiRunning) return;
    if (HapScreen* titleBar = FindInRegistry(kTitleBarLayout)) titleBar->Refresh();
}

// An object shown below `object` (itself included) that changed since it was last drawn.
bool ChangedObjectShown(const HapObject* object) {
    if (object->IsHidden()) return false;
    if (object->obState & ObState::OBS_DIRTY) return true;
    for (const HapObject* child = object->firstChild; child; child = child->next)
        if (ChangedObjectShown(child)) return true;
    return false;
}

}  // namespace

std::int64_t GameUi::MsUntilFrameWanted(std::uint32_t now) {
    if (!activeRoot) return -1;  // the frame would draw nothing
    Display& display = TheDisplay();
    if (display.picturesPrepared.load()) return 0;
    if (TheInterface().refreshFlag.load()) return 0;
    // A game running at speed changes the map all the time.
    if (GameUiMode() == kGameUiRunning && TheSimulationEvents().run.IsSet()) return 0;
    if (const WindowSystem* window = TheApplication().window) {
        std::int32_t x = mouseX, y = mouseY;
        window->PointerPosition(x, y);
        if (x != mouseX || y != mouseY) return 0;
    }
    if (ChangedObjectShown(activeRoot)) return 0;
    if (tooltipShowing && tooltipRoot && ChangedObjectShown(tooltipRoot)) return 0;
    return display.MsUntilAskedFrame(now);
}

void GameUi::RunFrame() {
    // What this frame draws asks anew for the frames its timed effects need.
    TheDisplay().ForgetFrameAsks();
    if (!activeRoot) return;
    InterfaceState& ui = TheInterface();
    if (ui.refreshFlag.load()) {
        ClearAttentionRings();
        RefreshScreenObjects(activeRoot, 0);
    }
    const std::uint32_t now = TickCountMs();
    frameTick.store(now, std::memory_order_relaxed);
    lastTooltipWindowRoot = nullptr;
    CountFrame(now);

    Application& app = TheApplication();
    std::int32_t x = mouseX, y = mouseY;
    std::uint32_t keys = 0;
    if (app.window) {
        app.window->PointerPosition(x, y);
        keys = GetMouseKeyState();
    }
    if (x != mouseX || y != mouseY) {
        tooltipWindowWasOpen = tooltipWindowOpen;
        if (tooltipWindowOpen && tooltipWindowRoot) {
            Rect window;
            if (!tooltipWindowRoot->GetScreenRect(window).Contains(x, y)) CloseTooltipWindow();
        }
        ResetHover();
        if (!tooltipWindowOpen) ui.tooltipNewsItem = nullptr;
        mouseX = lastMoveX = x;
        mouseY = lastMoveY = y;
    }
    UpdateMouseHover(keys, x, y);

    Display& display = TheDisplay();
    display.BeginScene();
    if (GameUiShowsMap(GameUiMode())) {
        TheMapView().RenderFrame();
    } else {
        // The menus cover only part of the screen: what the last frames drew around them (a
        // tool-tip that reached past a page) goes.
        display.ResetViewport();
        display.ClearToBlack();
    }
    // The backdrop picture lies over the map and under the screens, at its own size.
    if (backdropSurface) display.DrawTexture(nullptr, backdropSurface, nullptr, 0, 0xFFFFFFFFu, 0.0f);
    // The active root may have been replaced by what the pointer's work opened or closed.
    if (activeRoot) activeRoot->DrawTree(-1, 0, nullptr, 1);
    DrawOverlays();
    display.FlushBatches();
    display.EndScene();
    display.Present();

    display.frameClock = now;
    frameFlags = 0;
    timerRefreshDone = 0;
}

void GameUi::DrawOverlays() {
    if (tooltipShowing) {
        // The tool-tip lies on top of everything drawn so far.
        FlushGuiBatches();
        if (tooltipRoot) {
            HapScreen* screen = tooltipRoot->Owner();
            if (screen && (screen->screenFlags & HapScreenFields::ScreenFlag::autorefresh)) screen->Refresh();
            tooltipRoot->DrawTree(-1, 0, nullptr, 0);
        }
    }
    const std::uint32_t mode = GameUiMode();
    if (mode != kGameUiMenus && mode != kGameUiRunning) return;
    // The unit code starts a flash on the simulation thread; the intervals are measured across
    // the wrap of the tick clock, so a start that lies ahead of this frame counts as over.
    std::uint32_t start = flashStartTick.load(std::memory_order_relaxed);
    if (start == 0) return;
    const std::uint32_t now = frameTick.load(std::memory_order_relaxed);
    const std::uint32_t duration = flashDuration.load(std::memory_order_relaxed);
    const std::uint32_t elapsed = now - start;
    if (elapsed < duration) {
        const float alpha = std::fmin(float(duration - elapsed) / float(duration), 1.0f);
        const std::uint32_t colour = std::uint32_t(std::lround(alpha * 255.0f)) << 24 | kFlashColour;
        const IntRect client = TheApplication().clientRect;
        TheDisplay().FillRect(IntRect{0, 0, client.right, client.bottom}, colour);
        TheDisplay().AskForNextFrame();
        if (activeRoot) activeRoot->obState |= ObState::OBS_DIRTY;
        return;
    }
    // Over: forgotten, unless the unit code started another flash meanwhile.
    flashStartTick.compare_exchange_strong(start, 0, std::memory_order_relaxed);
}

}  // namespace vt
