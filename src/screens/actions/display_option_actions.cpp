// How the map is drawn, which department and score page are open, which values the panels list
// and the name of a unit: each code stores a value or flips a bit in the options, the map header,
// the map view or the interface state, and the frame's refresh shows the result. Nothing here
// posts a game command.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/news.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/map_header.h"
#include "world/world.h"

namespace vt {

namespace {

using OF = Options::OverlayFlag;
using CF = Options::CheatFlag;

// The value operand that switches the terrain meshes rather than the map's drawing.
constexpr std::int32_t kTerrainMeshSwitch = 1;

// What "clear the overlays" takes away: the map's data overlays, not its borders, grid, units,
// upgrades or the other switches of the word.
constexpr std::uint32_t kClearedOverlays = OF::ovshowresources | OF::ovshowsupply | OF::ovshowloyalty |
                                           OF::ovshowownership | OF::ovshowhighground | OF::ovshowwater |
                                           OF::ovhideallterrain | OF::ovshowweather | OF::ovshowgrounddef |
                                           OF::ovshowclosecombat | OF::ovshowgarrisons;
static_assert(kClearedOverlays == 0x2003F780);
// The map-colouring display modes other actions switch on, cleared with the overlays.
constexpr std::uint32_t kClearedDisplayModes = CF::mapColouring4000 | CF::mapColouring8000 | CF::mapColouring20000 |
                                               CF::mapColouring40000 | CF::mapColouring200000 |
                                               CF::mapColouring400000;

// The score pop-up's pages 0..4 (POP_SCO_LB1..5 under POP_SCO_H1..5).
constexpr std::int32_t kLastScorePage = 4;

// v: the object's value (a group's chosen member id, a list's selected row id, else s).
std::int32_t ObjectValue(const ActionContext& c) { return c.object->GetValue(); }

void SetStateBit(std::uint32_t bit, bool on) {
    InterfaceState& ui = TheInterface();
    ui.stateWord = on ? (ui.stateWord | bit) : (ui.stateWord & ~bit);
}

// ---- The map's drawing ----

// 0x00F: with value 1 the terrain meshes are left out or drawn again; otherwise the map switches
// between terrain meshes over its image and terrain sprites (a map header bit saved with the map).
// The renderer reads both at every frame; the minimap is drawn again.
void SwitchTerrainDrawing(ActionContext& c) {
    if (c.value == kTerrainMeshSwitch) {
        TheOptions().cheatFlags ^= CF::noTerrainMeshes;
        return;
    }
    TheWorld().mapHeader.flags ^= kMapDrawnFromImage;
    TheMapView().minimapRedraw = 1;
}

template <std::uint32_t kBit>
void FlipOverlay(ActionContext&) {
    TheOptions().overlayFlags ^= kBit;
}

void ClearOverlays(ActionContext&) {
    Options& options = TheOptions();
    options.overlayFlags &= ~kClearedOverlays;
    options.cheatFlags &= ~kClearedDisplayModes;
}

void SetPanelSwitch(ActionContext& c) { SetStateBit(kInterfacePanelSwitch, c.ObjectSelected()); }

// ---- Departments and pop-up pages ----

// 0x0D2: obUdef names department × 10 + sub-tab (OpenDepartment opens 0 for an unknown one).
void OpenDepartmentTab(ActionContext& c) {
    const std::int32_t udef = c.object->obUdef;
    TheInterface().OpenDepartment(udef / 10, udef % 10);
}

// 0x0CA: the department that reported the item (its reporter byte counts from 1), on its
// remembered sub-tab.
void OpenReportingDepartment(ActionContext& c) {
    const NewsItem* item = c.ItemOperand();
    if (!item) return;
    TheInterface().OpenDepartment(std::int32_t(item->reporterSeat) - 1, -1);
}

// 0x087: the next score page (the previous with value 0), wrapping round the five pages.
void StepScorePage(ActionContext& c) {
    std::int32_t& page = TheInterface().scoreTab;
    const std::int32_t next = page + (c.value != 0 ? 1 : -1);
    page = next < 0 ? kLastScorePage : next > kLastScorePage ? 0 : next;
}

void ChooseScorePage(ActionContext& c) { TheInterface().scoreTab = ObjectValue(c); }

// ---- Panel values ----

void SetPanelListScope(ActionContext& c) { TheGameUi().panelListMode = ObjectValue(c); }

void SetMapPanelMode(ActionContext& c) { TheInterface().mapPanelMode = ObjectValue(c); }

// The technology list's view: the selector that shows it (display 225, 647) also sets it.
void SetListViewMode(ActionContext& c) { TheInterface().listViewMode = ObjectValue(c); }

// The list's rows carry news items; a row that names none (or one gone) leaves the panel's item.
void ShowNewsPanelItem(ActionContext& c) {
    const auto word = std::uint32_t(ObjectValue(c));
    if (word == 0) return;
    if (auto* item = static_cast<NewsItem*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, word)))
        TheInterface().popupItem = item;
}

// The unit list's selected row names the unit the unit panels show; no row, or a row that names
// no live unit, leaves none.
void ChooseListUnit(ActionContext& c) {
    const std::uint32_t word = c.listObject ? std::uint32_t(c.listObject->GetValue()) : 0;
    TheInterface().panelUnit = ResolveUnitWord(word) ? word : 0;
}

// ---- The unit rename pop-up (opened with the unit's word as its mode) ----

void KeepRenameText(ActionContext& c) {
    TheInterface().SetRenameText(c.stringObject ? StrGet(c.stringObject->text.teText) : "");
}

// 0x0AA / 0x0BC: the unit takes the typed name (obUdef 0) or goes back to its generated name
// (any other obUdef); the pop-up closes either way.
void ApplyUnitName(ActionContext& c) {
    if (Unit* unit = ResolveUnitWord(std::uint32_t(c.screenMode)))
        unit->SetCustomName(c.object->obUdef == 0 ? TheInterface().renameText : nullptr);
    TheEventServices().CloseScreen(*c.screen, 0);
    // Closed already: the exit must not close a pop-up-menu screen a second time.
    c.keepOpen = true;
}

}  // namespace

void RegisterDisplayOptionActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x00F, SwitchTerrainDrawing);
    click.Register(0x051, FlipOverlay<OF::ovshowownership>);
    click.Register(0x053, FlipOverlay<OF::ovshowborders>);
    click.Register(0x057, FlipOverlay<OF::ovshowloyalty>);
    click.Register(0x05B, FlipOverlay<OF::ovshowunits>);
    click.Register(0x05C, FlipOverlay<OF::ovshowupgrades>);
    click.Register(0x087, StepScorePage);
    click.Register(0x0AA, ApplyUnitName);
    click.Register(0x0BC, ApplyUnitName);
    click.Register(0x0BD, ClearOverlays);
    click.Register(0x0C6, SetPanelSwitch);
    click.Register(0x0CA, OpenReportingDepartment);
    click.Register(0x0D2, OpenDepartmentTab);

    ActionTable& change = tables.change;
    change.Register(0x033, SetPanelListScope);
    change.Register(0x067, SetMapPanelMode);
    change.Register(0x088, ChooseScorePage);
    change.Register(0x09F, ShowNewsPanelItem);
    change.Register(0x0AA, KeepRenameText);
    change.Register(0x76A, KeepRenameText);
    change.Register(0x0B1, ChooseListUnit);
    change.Register(0x62D, ChooseListUnit);
    change.Register(0x0E1, SetListViewMode);
    change.Register(0x287, SetListViewMode);
}

}  // namespace vt
