/*
 * Holds the one controller, its cross-thread words and its tool-tip resets. The mode and launching
 * words are stored with release and loaded with acquire, so a thread that sees a new value also
 * sees what the storing thread wrote before it.
 */
#include "screens/game_ui.h"

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "regions/region.h"
#include "screens/interface_state.h"

namespace vt {

GameUi& TheGameUi() {
    static GameUi* ui = new GameUi;  // outlives the World's release at exit
    return *ui;
}

std::uint32_t GameUiMode() {
    return static_cast<std::uint32_t>(TheGameUi().mode.load(std::memory_order_acquire));
}

void SetGameUiMode(std::uint32_t mode) {
    TheGameUi().mode.store(static_cast<std::int32_t>(mode), std::memory_order_release);
}

void GameUi::ResetHover() {
    tooltipShowing = 0;
    tooltipRoot = nullptr;
    if (activeRoot) activeRoot->obState |= ObState::OBS_DIRTY;
    hoverStartTick = frameTick.load(std::memory_order_relaxed);
}

void GameUi::CloseTooltipWindow() {
    // A second call does nothing, so the remembered last window is not overwritten with null.
    if (!tooltipWindowOpen || !tooltipWindowRoot) return;
    TheGuiServices().CloseWindow(tooltipWindowRoot, 0, nullptr);
    lastTooltipWindowRoot = tooltipWindowRoot;
    tooltipWindowRoot = nullptr;
    tooltipWindowOpen = 0;
}

bool GameLaunching() { return TheGameUi().launching.load(std::memory_order_acquire) != 0; }

void SetGameLaunching(bool launching) {
    TheGameUi().launching.store(launching ? 1u : 0u, std::memory_order_release);
}

}  // namespace vt
