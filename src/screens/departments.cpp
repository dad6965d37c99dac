// The departments of the game screens and the side panels: which department panel is open, the
// sub-tab each department shows, the department tab bar, and the toggles of the panels that slide
// in and out at the side. Window thread only.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "mapview/map_view.h"
#include "screens/departments.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/options.h"

namespace vt {

namespace {

// The containers of the game screen whose buttons carry a department, sub-tab or tab as obUdef.
constexpr const char* kDeptTabBar = "GAMEDEPT";
constexpr const char* kDeptSelector = "MAINDEPT";
constexpr const char* kSubDeptSelector = "SUBDEPTX";

constexpr std::int32_t kNewsPanel = 4;
// The tab bar's tabs: the plain map, the nations (their window is the tab's layout) and the news,
// which brings the news panel out.
constexpr std::int32_t kNewsTab = 2;
constexpr std::uint8_t kPanelOut = 0;
constexpr std::uint8_t kPanelRetracted = 1;
// Bit of the active root's "$" digit that keeps the pop-up menus open while the side panels move.
constexpr std::uint8_t kKeepPopupsOnPanelMove = 0x4;

struct FoundButton {
    HapObject* container = nullptr;
    HapObject* button = nullptr;
};

// The button with obUdef `id` in the named container of the active root: the container's direct
// children are searched from the last, each through its whole subtree.
FoundButton FindButtonIn(const char* containerName, std::int32_t id) {
    FoundButton found;
    HapObject* root = TheGameUi().activeRoot;
    if (!root) return found;
    found.container = root->FindByName(containerName, -1);
    if (!found.container) return found;
    for (HapObject* child = found.container->lastChild; child && !found.button; child = child->prev)
        found.button = child->FindById(id, -1, 0, 0);
    return found;
}

// Presses the button with its click delivered; a momentary button is released again at once.
void PressButton(HapObject& button) {
    button.SetState(button.obState | ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1);
    if (button.obFlags & ObFlag::OBF_MOMENTARY)
        button.SetState(button.obState & ~ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1);
}

// Puts panel toggle 0 back as it was before a department switch, on every way out.
class PanelToggleZeroKeeper {
public:
    explicit PanelToggleZeroKeeper(InterfaceState& state) : state_(state), saved_(state.panelToggles[0]) {}
    ~PanelToggleZeroKeeper() { state_.panelToggles[0] = saved_; }
    PanelToggleZeroKeeper(const PanelToggleZeroKeeper&) = delete;
    PanelToggleZeroKeeper& operator=(const PanelToggleZeroKeeper&) = delete;

private:
    InterfaceState& state_;
    std::uint8_t saved_;
};

// The tab bar that holds `object`, or null.
HapObject* TabBarOf(const HapObject& object) {
    for (HapObject* p = object.parent; p; p = p->parent)
        if (p->FindByName(kDeptTabBar, 0)) return p;
    return nullptr;
}

// The names of the layouts a tab opens (its obUdefxp).
std::vector<std::string> LayoutsOf(const HapObject& tab) {
    if (!(tab.runFlags & RunFlag::ownsUdefxp)) return {};
    return LayoutNameList(StrGet(tab.obUdefxp));
}

// Puts away the layouts a tab opens where they are shown: a window closes; a panel shown in a
// place of the game screen (the news panel at the side) leaves it.
void CloseLayoutsOf(const HapObject& tab) {
    for (const std::string& name : LayoutsOf(tab)) {
        HapScreen* screen = FindHap(name.c_str());
        if (!screen || !screen->root || !screen->root->parent) continue;
        screen->Close(1);
        if (HapObject* place = screen->root->parent) {
            place->obState |= ObState::OBS_DIRTY;
            screen->root->Unlink();
        }
    }
}

}  // namespace

bool IsGameDeptTab(const HapObject& object) {
    return (object.obFlags & ObFlag::OBF_RADIO) && TabBarOf(object) != nullptr;
}

void InterfaceState::ShowGameDeptTab(HapObject& tab) {
    HapObject* bar = TabBarOf(tab);
    // A click reaches the screen before a radio member turns itself on: the tab clicked is the one
    // that ends up on.
    if (!bar) return;
    gameDeptTab = tab.obUdef - 1;
    // What the other tabs show goes: their windows close, and the news panel goes in unless this
    // is the news tab, which brings it out.
    bar->ForEach(-1, 0, [&tab](HapObject* other) {
        if (other != &tab && (other->obFlags & ObFlag::OBF_RADIO)) CloseLayoutsOf(*other);
    });
    SetPanelToggle(kNewsPanel, gameDeptTab == kNewsTab ? kPanelOut : kPanelRetracted);
    // The side panels slide as their holders are refreshed.
    RequestScreenRefresh();
}

void InterfaceState::GameDeptTabLayoutClosed(const HapScreen& screen) {
    if (StrEmpty(screen.hapname)) return;
    HapObject* root = TheGameUi().activeRoot;
    HapObject* bar = root ? root->FindByName(kDeptTabBar, -1) : nullptr;
    if (!bar) return;
    const std::string closed = StrGet(screen.hapname);
    bool opened = false;
    bar->ForEach(-1, 0, [&](HapObject* tab) {
        if (!(tab->obFlags & ObFlag::OBF_RADIO) || !tab->IsSelected()) return;
        for (const std::string& name : LayoutsOf(*tab)) opened = opened || name == closed;
    });
    if (opened) SelectGameDeptTab(0);
}

void ShowGameDeptTabBar(bool shown) {
    HapScreen* titleBar = FindHap("TITLEBAR");
    HapObject* bar = titleBar && titleBar->root ? titleBar->root->FindByName(kDeptTabBar, -1) : nullptr;
    if (bar) HapObject::ChangeState(bar, ObState::OBS_HIDDEN, !shown);
}

void InterfaceState::SelectGameDeptTab(std::int32_t tab) {
    gameDeptTab = tab;
    const FoundButton found = FindButtonIn(kDeptTabBar, tab + 1);
    if (!found.button) return;
    found.container->ClearRadioGroup(0);
    found.button->SetState(found.button->obState | ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1);
}

void InterfaceState::OpenDepartment(std::int32_t department, std::int32_t subTab) {
    if (busy) return;
    // The selector buttons it presses deliver their clicks, and a department or sub-tab button
    // opens its department through this routine again: that nested call finds the switch under
    // way and leaves it to this one. Window thread only.
    static bool opening = false;
    if (opening) return;
    struct Opening {
        bool& flag;
        explicit Opening(bool& f) : flag(f) { flag = true; }
        ~Opening() { flag = false; }
    } openingNow(opening);
    departmentScratch = 0;
    HideAutoHidePanels(0);
    const PanelToggleZeroKeeper keepToggleZero(*this);

    if (department < 0 || department >= kDepartments) department = 0;
    currentDepartment = department;
    MapView::LayoutTitleLayers();
    if (subTab >= 0) departmentSubTabs[department] = subTab;
    CancelMapActionAndTextEntry();
    if (department != kUnitsDepartment) ClearSelection();

    const FoundButton main = FindButtonIn(kDeptSelector, department);
    if (main.button) {
        main.container->ClearRadioGroup(0);
        PressButton(*main.button);
    }
    // Sub-tab 0 is remembered but leaves the sub-department selector as it is.
    if (subTab == 0) return;

    const FoundButton sub = FindButtonIn(kSubDeptSelector, departmentSubTabs[department]);
    if (!sub.button || (sub.button->obState & (ObState::OBS_HIDDEN | ObState::OBS_BLOCKED_B))) return;
    PressButton(*sub.button);
}

void InterfaceState::SetPanelToggle(std::int32_t index, std::int32_t value) {
    // The index may come from a layout value: only the eight toggles exist.
    if (index < 0 || index >= kPanelToggles) return;
    const std::uint8_t toggle = std::uint8_t(value);
    if (panelToggles[index] == toggle) return;

    GameUi& ui = TheGameUi();
    HapObject* root = ui.activeRoot;
    if (root) root->obState |= ObState::OBS_DIRTY;
    ui.ResetHover();
    ui.CloseTooltipWindow();
    if (!root || !(root->udefSuffix & kKeepPopupsOnPanelMove)) TheGuiServices().ClosePopupMenus(0);

    // The news panel and the two panels beside it never stand out together.
    if (toggle == kPanelOut) {
        if (index == kNewsPanel) {
            panelToggles[5] = kPanelRetracted;
            panelToggles[6] = kPanelRetracted;
        } else if (index == 5 || index == 6) {
            panelToggles[kNewsPanel] = kPanelRetracted;
        }
    }
    panelToggles[index] = toggle;

    Display& display = TheDisplay();
    if (display.slideStartTick == 0) display.slideStartTick = display.frameClock;
}

std::int32_t InterfaceState::GetDepartmentCabinetSeat() const {
    constexpr std::int32_t kUnusedSeat = 4;  // no department is advised from seat 4
    const std::int32_t seat = std::clamp(currentDepartment - 1, 0, 5);
    return seat == kUnusedSeat ? 5 : seat;
}

void CancelMapActionAndTextEntry() {
    TheApplication().EndTextEntry();
    CancelMapActionMode();
    TheOptions().overlayFlags &= ~Options::OverlayFlag::ovshowtagsset;
    TheMapView().placementClass = 0;
}

}  // namespace vt
