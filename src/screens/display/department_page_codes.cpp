// The display codes that build the department panels rather than show one figure: the quick
// panels and page sets placed into a container object, the panel list boxes with the filter word
// their fillers read (news at the hovered hex, units of a hex, build classes, Techs, the defence
// lists), the texts and switches the panels' click handlers leave in the interface state, the
// chosen file name, the saved game's day, the portrait, and the offer editor's quantity controls.
//
// Every page, word and table entry picked by an interface value or a layout value (the list tab
// and department row of the quick panels, the research page, the defence category, the movement
// filter, the MENUMAP entry, the toggle id, the offer half of the screen's mode) is read through
// a bound: outside its table nothing is placed and the object is hidden or shows the empty text.
// A defence list's row id is a unit word, resolved with its kind before it picks a facility.
#include <cstdint>
#include <cstdio>
#include <span>

#include "gui/bitmap.h"
#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/game_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/layout_row_lists.h"
#include "screens/popup_lists.h"
#include "screens/value_accessors.h"
#include "shell/app_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/texture.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/checked_table.h"
#include "world/interface_tables.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

namespace {

// The quick panels: a row of four entries per department row i (0..7), the entry within it the
// shown list tab. Row 3 and the entries left empty have no layout.
constexpr int kQuickPanelRows = 8;
constexpr int kQuickPanelTabs = 4;
constexpr const char* kQuickPanels[kQuickPanelRows * kQuickPanelTabs] = {
    "LAN1_Q1", "LAN1_Q2", "LAN1_Q3", "LAN1_Q4",  // 0 land
    "PRO1_Q1", nullptr,   nullptr,   nullptr,    // 1 production
    "RES1_Q1", "RES1_Q2", "RES1_Q3", nullptr,    // 2 research
    nullptr,   nullptr,   nullptr,   nullptr,    // 3 treasury
    "STA1_Q1", "STA1_Q2", nullptr,   nullptr,    // 4 state
    "OPS1_Q1", "OPS1_Q2", "OPS1_Q3", "OPS1_Q4",  // 5 operations
    "DEF1_Q1", "DEF1_Q2", "DEF1_Q3", nullptr,    // 6 defence
    "UNI1_Q1", "UNI1_Q2", "UNI1_Q3", "UNI1_Q4",  // 7 units
};
constexpr const char* kOperationPages[] = {"OPS2_3B1", "OPS2_3B2", "OPS2_3B3", "OPS2_3B4"};
constexpr const char* kDefenceClassBoxes[] = {"box_class", "box_class1", "box_class2", "box_class3"};
constexpr const char* kResearchPages[] = {"RES_S1B", "RES_S1B", "RES_S1B", "RES_S1C", "RES_S1D", "RES_S1E", "RES_S1A"};

// The build-class pop-up: as tall as its rows up to ten rows, then 240 pixels.
constexpr std::int32_t kBuildPopupRows = 10;
constexpr std::int32_t kBuildPopupHeight = 240;
// The build classes' filter word: 0x100 moved up by the screen's mode, which must leave the bit
// inside the word.
constexpr std::uint32_t kBuildClassFilterBase = 0x100;
constexpr std::int32_t kLastBuildClassMode = 23;

// The portrait of the people page: made on the first refresh, restored on the later ones.
constexpr const char* kPortraitFile = "Graphics\\People\\pic%d.png";
Texture* g_portrait = nullptr;

void PlaceLayout(RefreshContext& c, const char* name) {
    ShowHap(name, 0, c.object, kKeepCurrent, 0);
    c.visible = true;
}

// A sub-layout from a table by an interface value, the object then shown; outside the table
// nothing is placed.
void PlaceFromTable(RefreshContext& c, std::span<const char* const> table, std::int64_t index) {
    c.StateOnly();
    if (PlaceLayoutFromTable(c.object, table, index)) c.visible = true;
}

// The offer half that the screen's mode edits: 0 the offered half, any other mode the requested.
std::int32_t& OfferQuantityOfMode(const RefreshContext& c) {
    return TheInterface().offerQuantity[OfferSideOfMode(c.screen->mode)];
}

// ---- Sub-layouts ----

// The quick panel of the department row i and the shown list tab; a tab or row outside the
// table, or an entry without a layout, hides the object.
void ShowQuickPanel(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t tab = TheInterface().shownListTab;
    // A tab beyond a row's four would name an entry of the next row.
    const bool inRow = tab >= 0 && tab < kQuickPanelTabs;
    const char* const* name = inRow ? CheckedEntry(kQuickPanels, tab + std::int64_t(kQuickPanelTabs) * c.id) : nullptr;
    if (!name || !*name) {
        c.visible = false;
        return;
    }
    PlaceLayout(c, *name);
}

void ShowOperationPage(RefreshContext& c) {
    c.StateOnly();
    if (c.id < 0) {
        c.visible = false;
        return;
    }
    PlaceLayout(c, kOperationPages[c.id < 3 ? c.id : 3]);
}

void ShowDefenceClassBox(RefreshContext& c) { PlaceFromTable(c, kDefenceClassBoxes, TheInterface().defenceCategory); }

void ShowResearchPage(RefreshContext& c) { PlaceFromTable(c, kResearchPages, TheInterface().researchPage); }

// ---- Panel lists ----

void FillNewsAtHoveredHex(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    FillNewsAt(*c.list, TheWorld().simulation.viewHex);
}

void FillUnitsOfContextHex(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    constexpr std::uint32_t kReserveUnitRows = 0x41;
    FillWithHexUnits(c, kReserveUnitRows);
}

void FillBuildClassPopup(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t mode = c.screen->mode;
    if (!c.list || mode < 0 || mode > kLastBuildClassMode) return;
    c.list->listFilter = kBuildClassFilterBase << mode;
    InterfaceState& ui = TheInterface();
    ui.FillFacilityClassList(c.list, 0);
    ui.FitPopupToList(c.screen->root, c.list, kBuildPopupRows, kBuildPopupHeight);
}

void FillKnownTechs(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = 8;
    TheInterface().FillTechList(c.list, 0);
}

void FillUnitPopupList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = 0x470;
    if (TheOptions().miscFlags & Options::MiscFlag::bextbgett) c.list->SetSortColumn(0xFF);
    else c.list->ResetSortDirection();
    TheInterface().FillUnitList(c.list, 1);
    LayoutPopupListBoxes(*c.screen);
}

// As many numbered rows of the layout obUdefxp names as that layout's root obUdef says.
void FillNumberedRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    HapScreen* rows = FindHap(StrGet(c.object->obUdefxp));
    FillNumberedLayoutRows(c.list, rows, GetRootUdef(rows));
    c.list->FitToRows(c.screen->root, 0, false, 0);
}

// The defence lists: a pending sort column applied once, the department's sites filled, and the
// panel's selection taken from the list; a selected facility row picks that facility.
void FillDefenceList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    ApplyPendingSortColumn(*c.list);
    const std::int32_t localSlot = TheWorld().simulation.localSlot;
    if (c.object->obData == 2133) {
        c.list->listFilter = 0x101;
        ui.FillDefencePanelList(c.list, localSlot, ui.defenceCategory);
    } else {
        c.list->listFilter = 0x102;
        ui.FillDefencePanelList(c.list, localSlot, ui.movementClassFilter - 1);
    }
    FitPopupMenuList(c);
    TakeDefenceSelection(*c.list, ui.panelSelection[c.panelIndex]);
}

// ---- Texts and states ----

void ShowChosenFileName(RefreshContext& c) { c.ShowText(ChosenFileName()); }

void ShowSavedGameDay(RefreshContext& c) {
    c.visible = c.panelHasSelectionBefore != 0;
    c.ShowInt(std::int32_t(TheWorld().savedGameHeader.secondSaveStamp.dayNumber));
}

void ShowMenuMapName(RefreshContext& c) {
    const MenuMapEntry* entry = CheckedEntry(TheWorld().interfaceTables.menuMap, c.id);
    const char* name = entry ? StrGet(entry->name) : nullptr;
    c.ShowText(name ? name : "");
}

void ShowPortrait(RefreshContext& c) {
    c.StateOnly();
    char file[64];
    std::snprintf(file, sizeof file, kPortraitFile, int(kNoPicture));
    const bool fullColour = TheAppSettings().Has(AppSettings::SettingFlag::KXBitshires);
    EnsureTextureSlot(g_portrait, file, fullColour ? kFormatA8R8G8B8 : 0u);
    if (c.bitmap) c.bitmap->textures[0] = &g_portrait;
}

void ClearGroupValue(RefreshContext& c) {
    c.StateOnly();
    c.object->value = -1;
}

void ShowDefenceWord(RefreshContext& c) {
    const char* list = c.object->obData == 1847 ? "defdesigns" : c.object->obData == 1848 ? "deffab" : "defres";
    c.ShowText(LocalizedTextOrEmpty(list, TheInterface().defenceCategory));
}

void ShowMovementFilterWord(RefreshContext& c) { c.ShowText(MovementFilterWord()); }

void ShowDepartmentName(RefreshContext& c) {
    c.ShowText(LocalizedTextOrEmpty("departments", TheInterface().currentDepartment));
}

void ShowWhileSearchingByAddress(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().hostSearchMode == 1;
}

// The screen's window must be answered before anything else takes input.
void MakeWindowMustAnswer(RefreshContext& c) {
    c.StateOnly();
    HapObject* root = c.screen->root;
    HapObject* frame = root ? root->parent : nullptr;
    if (!frame || WindowInFrame(frame) != root) return;
    frame->windowKind = std::uint8_t(kWindowKindMustAnswer);
    if (HapObject* active = TheGameUi().activeRoot) active->windowKind = std::uint8_t(kWindowKindMustAnswer);
}

void ShowProductionItem(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(TheInterface().selectedProductionItem, 1);
}

void ShowResearchPageChoice(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(TheInterface().researchPage, 0);
}

// The toggle byte of id i (ids above 99 share the last byte); a negative id has none.
void ShowToggleState(RefreshContext& c) {
    c.StateOnly();
    if (c.id < 0) return;
    const bool on = TheInterface().toggleStates[PanelIndexOf(c.id)] != 0;
    if (c.object->obData == 2074) c.selected = on;
    else c.visible = on;
}

void ShowOutsideDefenceSubPanels(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().defenceCategory < InterfaceState::kMissileDefenceCategory;
}

void ShowInDefenceSubPanels(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().defenceCategory == InterfaceState::kMissileDefenceCategory;
}

void ShowWithUnitsPanelSelection(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.panelHasSelectionBefore != 0 && ListBoxOfWord(TheInterface().unitsPanelList) != nullptr;
}

// ---- Offer quantity controls ----

void ShowWholeStockToggle(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().defenceCategory == InterfaceState::kMissileDefenceCategory;
    c.selected = OfferQuantityOfMode(c) == 0;
}

void ShowQuantityStepper(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().defenceCategory == InterfaceState::kMissileDefenceCategory && OfferQuantityOfMode(c) > 0;
}

void ShowOfferQuantity(RefreshContext& c) { c.ShowInt(OfferQuantityOfMode(c)); }

void ShowInOfferedHalf(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().defenceCategory == InterfaceState::kMissileDefenceCategory && c.screen->mode == 0;
}

}  // namespace

void RegisterDepartmentPageCodes(DisplayCodeTable& table) {
    table.Register(1403, FillNewsAtHoveredHex);
    for (std::int32_t code : {1424, 1426, 1544}) table.Register(code, ShowChosenFileName);
    table.Register(1546, ShowSavedGameDay);
    table.Register(1571, ShowPortrait);
    table.Register(1578, ShowMenuMapName);
    table.Register(1579, ShowOperationPage);
    table.Register(1581, FillUnitsOfContextHex);
    table.Register(1607, FillBuildClassPopup);
    table.Register(1769, FillKnownTechs);
    table.Register(1824, ClearGroupValue);
    for (std::int32_t code : {1847, 1848, 1849}) table.Register(code, ShowDefenceWord);
    table.Register(1850, ShowMovementFilterWord);
    table.Register(1891, ShowQuickPanel);
    table.Register(1911, ShowWhileSearchingByAddress);
    table.Register(1923, FillNumberedRows);
    table.Register(1935, MakeWindowMustAnswer);
    table.Register(1964, ShowWholeStockToggle);
    table.Register(1965, ShowQuantityStepper);
    table.Register(1967, ShowOfferQuantity);
    table.Register(1968, ShowInOfferedHalf);
    table.Register(1969, ShowWithUnitsPanelSelection);
    table.Register(2005, FillUnitPopupList);
    table.Register(2020, ShowDefenceClassBox);
    table.Register(2066, ShowProductionItem);
    table.Register(2070, ShowResearchPageChoice);
    table.Register(2071, ShowResearchPage);
    table.Register(2074, ShowToggleState);
    table.Register(2075, ShowToggleState);
    table.Register(2084, ShowDepartmentName);
    table.Register(2127, ShowOutsideDefenceSubPanels);
    table.Register(2614, ShowOutsideDefenceSubPanels);
    table.Register(2128, ShowInDefenceSubPanels);
    table.Register(2133, FillDefenceList);
    table.Register(2134, FillDefenceList);
}

}  // namespace vt
