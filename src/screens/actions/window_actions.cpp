// The game's small windows and pop-ups: the question before leaving, the chat line of a network
// game, the alert window beside its button or in the game screen's alert box, the area and
// theatre plans, the e-mail tool-tip's delete, the panel's pin and the tutorial's steps. Nothing
// is posted: these change only the interface.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/gui_services.h"
#include "gui/rect.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/auto_hide.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/tutorials.h"
#include "sim/transport.h"
#include "world/containers.h"
#include "world/tutorial_entry.h"

namespace vt {

namespace {

constexpr std::int32_t kCentred = -1;

constexpr const char* kAlertLayout = "ALERT";
constexpr const char* kAlertBox = "ALERTBOX";
// The alert opens as a window that leaves the player's input and the other windows alone.
constexpr std::uint32_t kAlertWindowKind = kWindowKindLeavesInput | kWindowKindKeepsOthers;
constexpr std::int32_t kAlertSound = 23;
// The panels the alert retracts: the three side panels.
constexpr std::int32_t kSidePanels[] = {4, 5, 6};
constexpr std::int32_t kRetracted = 1;

// 0x87D: the area plan (0) and the theatre plan (1).
constexpr const char* kPlanLayouts[] = {"POP_BZ", "POP_TH"};

// 0x78F: the pop-up menus and modes put away, then the question before leaving.
void AskBeforeLeaving(ActionContext&) {
    TheEventServices().ClosePopupMenus(0);
    ResetInterfaceModes();
    TheEventServices().OpenLayoutAt("POP_QUIT", kKeepCurrent, kCentred, kCentred, kKeepCurrent, 0);
}

// 0x79E: the chat line to the player of the first context value; a single-player game has no one
// to write to.
void OpenChatLine(ActionContext& c) {
    if (!IsNetworkGame()) return;
    TheEventServices().OpenLayoutAt("POP_CHAT", c.context0, kCentred, kCentred, kKeepCurrent, 0);
}

// Where the alert window stands beside the object: right of it, or left of it (its right edge on
// the object's left edge) for an object whose right edge lies in the right half of the screen;
// centred on the object's height; kept inside the screen.
void PlaceBeside(const Rect& object, const Rect& window, const Rect& screen, std::int32_t& x, std::int32_t& y) {
    x = object.x1;
    if (x > screen.Width() / 2) x = object.x0 - window.Width();
    y = object.y0 + (object.Height() / 2 - window.Height() / 2);
    x = std::clamp(x, 0, std::max(0, screen.Width() - window.Width()));
    y = std::clamp(y, 0, std::max(0, screen.Height() - window.Height()));
}

// 0x83A: the alert of the value operand opened beside the clicked object, the side panels
// retracted. Opened again while it is open, the same alert plays no sound.
void OpenAlertBeside(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    EventServices& services = TheEventServices();
    for (std::int32_t panel : kSidePanels) ui.SetPanelToggle(panel, kRetracted);
    const auto value = std::uint32_t(c.value);
    HapScreen* closed = services.ClosePopupMenusTellingFirst(0);
    const bool isNew = !(closed && ui.lastAlertValue == value);
    HapScreen* alert = services.ShowLayout(kAlertLayout, c.value, nullptr, kKeepCurrent, 0);
    if (!alert || !alert->root) return;
    HapObject& window = *alert->root;
    Rect object{};
    c.object->GetScreenRect(object);
    std::int32_t x = 0, y = 0;
    PlaceBeside(object, window.obRect, TheGuiServices().ScreenRect(), x, y);
    if (services.OpenWindow(&window, kAlertWindowKind, x, y) < 0) return;
    if (!isNew) return;
    services.PlayUiSound(kAlertSound);
    ui.lastAlertValue = value;
}

// 0x83D: the alert of the value operand shown in the game screen's alert box.
void ShowAlertInBox(ActionContext& c) {
    HapObject* active = TheGameUi().activeRoot;
    HapObject* box = active ? active->FindByName(kAlertBox, -1) : nullptr;
    TheEventServices().ShowLayout(kAlertLayout, c.value, box, kKeepCurrent, 0);
}

// 0x87C: the e-mail tool-tip's delete: the tool-tip window closed and forgotten, then the item
// deleted (with none, the mail counts are only recounted).
void DeleteMailFromTooltip(ActionContext& c) {
    GameUi& gameUi = TheGameUi();
    TheEventServices().CloseWindow(gameUi.tooltipWindowOpen ? gameUi.tooltipWindowRoot : nullptr, 0);
    gameUi.tooltipWindowRoot = nullptr;
    gameUi.tooltipWindowOpen = 0;
    TheInterface().DeleteMailItem(c.ItemOperand());
}

// 0x87D: the area plan (0) or the theatre plan (1) over closed pop-up menus; other values nothing.
void OpenPlan(ActionContext& c) {
    if (c.value < 0 || c.value >= std::int32_t(std::size(kPlanLayouts))) return;
    EventServices& services = TheEventServices();
    services.ClosePopupMenus(0);
    services.OpenLayoutAt(kPlanLayouts[c.value], kKeepCurrent, kCentred, kCentred, kKeepCurrent, 0);
}

// 0x77C: on to the tutorial's next step; the last step stays.
void NextTutorialStep(ActionContext&) {
    InterfaceState& ui = TheInterface();
    if (!ui.tutorialStep) return;
    if (const TutorialEntry* next = IntrusiveList<TutorialEntry>::Next(ui.tutorialStep)) ui.tutorialStep = next;
}

// 0x77F: the next tutorial (non-zero) or the tutorial's end (0).
void AdvanceTheTutorial(ActionContext& c) { AdvanceTutorial(c.value); }

// 0x85F: the panel's pin switched; the timer leaves it open while it is on.
void TogglePanelPin(ActionContext& c) {
    if (c.screen) TogglePinChoice(*c.screen);
}

}  // namespace

void RegisterWindowActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x77C, NextTutorialStep);
    click.Register(0x77F, AdvanceTheTutorial);
    click.Register(0x78F, AskBeforeLeaving);
    click.Register(0x79E, OpenChatLine);
    click.Register(0x83A, OpenAlertBeside);
    click.Register(0x83D, ShowAlertInBox);
    click.Register(0x85F, TogglePanelPin);
    click.Register(0x87C, DeleteMailFromTooltip);
    click.Register(0x87D, OpenPlan);
}

}  // namespace vt
