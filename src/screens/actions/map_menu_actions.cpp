// Moving about the interface: the settings of the map marker at the selected hex, the map menu's
// entries fired as the buttons they stand for, the departments and sub-tabs, the tip of the day's
// subject, the score, hot-key and technology pop-ups, a player's capital on the map, and pinning
// or closing a screen. Nothing is posted: the marker settings are the region's own planning state,
// edited under the hotspot-list lock.
#include <cstdint>
#include <mutex>

#include "ai/hotspot.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "gui/rect.h"
#include "mapview/map_view.h"
#include "platform/log.h"
#include "regions/offer_texts.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/controller/input.h"
#include "screens/events/action_context.h"
#include "screens/events/auto_hide.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/transport.h"
#include "world/interface_tables.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kCentred = -1;
constexpr std::int32_t kNoReopen = 1;
constexpr std::int32_t kMayReopen = 0;
// OpenDepartment's "the department's remembered sub-tab".
constexpr std::int32_t kRememberedSubTab = -1;

// The map menu's own code: an entry that names it would fire the map menu again.
constexpr std::int32_t kFireMapMenuEntry = 0x624;

// The value an object stands for: a list box's chosen row id (0 without one), a radio group's
// chosen member, any other object's value operand.
std::int32_t ChosenValue(const ActionContext& c) {
    if (c.listObject) return c.listObject->GetValue();
    if (c.object && (c.object->obFlags & ObFlag::OBF_GROUP)) return c.object->GetValue();
    return c.value;
}

// ---- The map marker's settings ----

// 0x543 to 0x546: setting n of the next map marker, and of the region operand's marker at the
// selected hex, which its computer player then takes up again.
template <int kSetting>
void SetMarkerSetting(ActionContext& c) {
    static_assert(kSetting >= 0 && kSetting < 4);
    const std::int32_t v = ChosenValue(c);
    TheInterface().hotspotDefaults[kSetting] = std::uint32_t(v);
    World& world = TheWorld();
    const std::uint32_t at = world.simulation.selectedHex.Packed();
    if (!c.region || at == 0) return;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    Hotspot* hotspot = FindHotspotByPosition(c.region->slotIndex, at);
    if (!hotspot) return;
    hotspot->settings[kSetting] = std::uint8_t(v);
    hotspot->flags &= std::uint8_t(~Hotspot::armedFlag);
}

// ---- The map menu ----

// Set while a map menu entry fires: the entry's action may not fire one again.
bool g_firingMenuEntry = false;

// 0x624: the menu closes and the chosen entry of the map menu table fires as a click on the
// hot-key object (a nested event); its pop-up menus opened at a negative position open where the
// menu was. An entry without a code, one outside the table or one naming this code fires nothing.
void FireMapMenuEntry(ActionContext& c) {
    if (g_firingMenuEntry) {
        LogLine("map menu entry refused: fired from a map menu entry");
        return;
    }
    HapScreen* menu = c.screen;
    Rect menuRect{};
    if (menu && menu->root) menu->root->GetScreenRect(menuRect);
    if (menu) TheEventServices().CloseScreen(*menu, kNoReopen);
    c.keepOpen = true;  // closed already

    const std::int32_t k = ChosenValue(c);
    if (k < 0 || k >= kMenuMapRows) return;
    const MenuMapEntry& entry = TheWorld().interfaceTables.menuMap[k];
    const std::int32_t code = entry.values[0];
    if (code == 0 || code == kFireMapMenuEntry) return;

    GameUi& gameUi = TheGameUi();
    gameUi.mouseX = menuRect.x0;
    gameUi.mouseY = menuRect.y0;
    HotkeyEntry fired{};
    fired.action = code;
    fired.id = entry.values[1];
    g_firingMenuEntry = true;
    FireHotkey(fired);
    g_firingMenuEntry = false;
}

// ---- Departments and the tip of the day ----

// 0x67B: department obUdef on its remembered sub-tab.
void OpenDepartmentOfButton(ActionContext& c) { TheInterface().OpenDepartment(c.object->obUdef, kRememberedSubTab); }

// 0x67C: the open department on sub-tab obUdef.
void OpenSubTab(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    ui.OpenDepartment(ui.currentDepartment, c.object->obUdef);
}

// 0x59E: the tip's window closes (its opener stays closed), then the tip's subject opens. A tip
// number the options file holds outside the table opens nothing.
void OpenTipSubject(ActionContext& c) {
    if (c.screen) TheEventServices().CloseScreen(*c.screen, kNoReopen);
    c.keepOpen = true;
    const std::int32_t n = TheOptions().nexttipofday;
    if (n < 0 || n >= kTipOfDayRows) return;
    const TipOfDayEntry& tip = TheWorld().interfaceTables.tipsOfDay[n];
    TheInterface().OpenDepartment(tip.columns[TipOfDayEntry::kDepartmentColumn],
                                  tip.columns[TipOfDayEntry::kSubTabColumn]);
}

// ---- Pop-ups ----

void OpenCentred(const char* name) {
    TheEventServices().OpenLayoutAt(name, kKeepCurrent, kCentred, kCentred, kKeepCurrent, 0);
}

// 0x56E, 0x671: the score and hot-key pop-ups, centred, mode and obUdef as they are.
void OpenScorePopup(ActionContext&) { OpenCentred("POP_SCO"); }
void OpenHotkeyPopup(ActionContext&) { OpenCentred("POP_HOTKEY"); }

// Click 0x6EA: the list's chosen technology (0 without a row); on any other object nothing.
void ChooseTechnology(ActionContext& c) {
    if (c.listObject) TheInterface().panelTech = c.listObject->GetValue();
}

// Double-click 0x6EA: the row's technology chosen and shown in the technology pop-up.
void ShowTechnology(ActionContext& c) {
    const std::int32_t id = c.listObject ? c.listObject->GetValue() : 0;
    if (id == 0) return;
    TheInterface().panelTech = id;
    OpenCentred("POP_RES");
}

// ---- The map and the screen ----

// 0x5C1: the map on the pending capital of the region player slot v leads; a slot outside the
// table, without a region or whose region has no capital leaves the map as it is.
void CentreOnPlayersCapital(ActionContext& c) {
    const std::int32_t v = ChosenValue(c);
    if (v < 0 || v >= kPlayerSlots) return;
    const std::uint32_t regionSlot = TheNetStage().SlotRecord(std::uint32_t(v)).regionSlot;
    if (regionSlot == 0) return;
    const Region* region = TheWorld().RegionAtSlot(std::int32_t(regionSlot));
    const std::uint32_t capital = region ? region->pendingState.PackedCapital() : 0;
    if (capital == 0) return;
    TheInterface().SelectHexPacked(capital);
    MapView::CenterOnHex(TheWorld().simulation.selectedHex.Packed());
}

// 0x54E: the screen pinned: the panel stays until it is closed.
void PinScreen(ActionContext& c) {
    if (c.screen) PinAutoHidePanel(*c.screen);
}

// 0x693: the screen closes; the pop-up menu that opened it may open again.
void CloseLetOpenerReopen(ActionContext& c) {
    if (c.screen) TheEventServices().CloseScreen(*c.screen, kMayReopen);
    c.keepOpen = true;
}

}  // namespace

void RegisterMapMenuActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x543, SetMarkerSetting<0>);
    click.Register(0x544, SetMarkerSetting<1>);
    click.Register(0x545, SetMarkerSetting<2>);
    click.Register(0x546, SetMarkerSetting<3>);
    click.Register(0x54E, PinScreen);
    click.Register(0x56E, OpenScorePopup);
    click.Register(0x59E, OpenTipSubject);
    click.Register(0x5C1, CentreOnPlayersCapital);
    click.Register(0x624, FireMapMenuEntry);
    click.Register(0x671, OpenHotkeyPopup);
    click.Register(0x67B, OpenDepartmentOfButton);
    click.Register(0x67C, OpenSubTab);
    click.Register(0x693, CloseLetOpenerReopen);
    click.Register(0x6EA, ChooseTechnology);
    tables.doubleClick.Register(0x6EA, ShowTechnology);
}

}  // namespace vt
