// The display codes of the interface itself rather than a game figure: toggle buttons that mirror
// options and interface modes, objects shown by the current mode, list boxes a panel filler fills,
// sub-layouts placed inside an object, the date, clock and version texts, department titles, and
// the readouts of road, rail and facility placement.
//
// Pages, titles and layouts picked by an interface value (the department, the score tab, the map
// panel page) come from fixed tables through CheckedEntry: a value outside its table shows the
// empty text and places no sub-layout. The placement readouts price links and facilities with
// the simulation's own terms (UnitLinkLabourTerm, HexOutputFactor).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/lists/value_format.h"
#include "screens/map_editor_brush.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/world_market.h"
#include "sim/hex_scan.h"
#include "sim/unit_cost.h"
#include "units/unit_class.h"
#include "world/checked_table.h"
#include "world/game_date.h"
#include "world/game_math.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/scenario_loader.h"
#include "world/world.h"

namespace vt {

namespace {

using OF = Options::OverlayFlag;

constexpr const char* kScoreLists[] = {"POP_SCO_LB1", "POP_SCO_LB2", "POP_SCO_LB3",
                                       "POP_SCO_LB4", "POP_SCO_LB5", "POP_SCO_LB6"};
constexpr const char* kScoreHeaders[] = {"POP_SCO_H1", "POP_SCO_H2", "POP_SCO_H3",
                                         "POP_SCO_H4", "POP_SCO_H5", "POP_SCO_H6"};
constexpr const char* kResearchPages[] = {"GAM_P3_RES1", "GAM_P3_RES2", "GAM_P3_RES3", "GAM_P3_RES4",
                                          "GAM_P3_RES5"};
constexpr const char* kMapPanelPages[] = {"MMAP", "GAM_P3_MAIL", "GAM_P3_MAILOPT", "LAN1_Q1"};
// By department 0..5; departments 0 and 4 have none.
constexpr const char* kFacilityPages[] = {nullptr, "FAC2_B1", "FAC2_B2", "FAC2_B3", nullptr, "FAC2_B4"};

constexpr std::int32_t kStateDepartment = 4;
constexpr std::uint32_t kCampaignLobby = 1;

// Texts the bodies build live here until the output has written them (window thread only).
char g_text[64];

// ---- State only ----

void MarkWithoutSelection(RefreshContext& c) {
    c.StateOnly();
    c.stateBit6 = !c.panelHadSelection;
}

void AlwaysHidden(RefreshContext& c) {
    c.StateOnly();
    c.visible = false;
}

// ---- Options and modes ----

void ShowPanelListMode(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(TheGameUi().panelListMode, 1);
}

void ShowIfBuildClassChosen(RefreshContext& c) {
    c.StateOnly();
    c.selected = TheGameUi().chosenBuildClass != 0;
}

void ShowInCampaignLobby(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().gameMode == kCampaignLobby;
}

void ShowOverlayOption(RefreshContext& c) {
    c.StateOnly();
    std::uint32_t mask = 0;
    switch (c.object->obData) {
        case 81: mask = OF::ovshowownership; break;
        case 83: mask = OF::ovshowborders; break;
        case 87: mask = OF::ovshowloyalty; break;
        case 91: mask = OF::ovshowunits; break;
        case 92: mask = OF::ovshowupgrades; break;
        default:  // 256: shown by its state, never seen
            mask = OF::ovshowcurrbord;
            c.visible = false;
            break;
    }
    c.selected = (TheOptions().overlayFlags & mask) != 0;
}

void ShowMinimapPage(RefreshContext& c) {
    c.StateOnly();
    if (!c.object->firstChild) MapView::AttachMinimap(c.object);
    c.visible = TheInterface().mapPanelMode == 0;
}

void ShowMailPage(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().mapPanelMode == 1;
}

void ShowMapPanelMode(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(TheInterface().mapPanelMode, 1);
}

void ShowScoreTab(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(TheInterface().scoreTab, 0);
}

// A foreign region's page falls back to the state department; the department opened here is
// refreshed on the next pass.
void FallBackToStateDepartment(RefreshContext& c) {
    c.ShowNothing();
    InterfaceState& ui = TheInterface();
    const std::int32_t slot = ui.selectedRegionSlot;
    if ((slot == 0 || slot == TheWorld().simulation.localSlot) && ui.currentDepartment != kStateDepartment)
        ui.OpenDepartment(kStateDepartment, 0);
}

void ShowPanelSwitch(RefreshContext& c) {
    c.StateOnly();
    const bool on = (TheInterface().stateWord & kInterfacePanelSwitch) != 0;
    if (c.object->obData == 194) c.visible = on;
    else c.selected = on;
}

void ShowListViewMode(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(TheInterface().listViewMode, 0);
}

void ShowLinkPlacement(RefreshContext& c) {
    c.StateOnly();
    const std::uint32_t wanted = c.object->obData == 246 ? kRoadClass : kRailClass;
    c.selected = TheGameUi().placementActive != 0 && TheMapEditorBrush().placementClass == wanted;
}

void ShowDayAnnual(RefreshContext& c) {
    c.StateOnly();
    c.selected = (TheOptions().panelFlags & Options::PanelFlag::dayannual) != 0;
}

// The map zoom slider on a fourth-root scale between the zoom limits; a double click restores
// zoom 1 (or the largest zoom when that is smaller).
void ShowZoomSlider(RefreshContext& c) {
    c.StateOnly();
    if (!c.slider) return;
    const MapView& view = TheMapView();
    const float range = Root4(view.zoomMax - view.zoomMin);
    c.slider->SetExpNum(4.0f);
    c.slider->SetMaxValue(range);
    c.slider->SetPosition(range > 0.0f ? Root4(MapView::Zoom() - view.zoomMin) / range
                                       : 0.0f);
    c.slider->SetDefaultFromValue(std::min(view.zoomMax, 1.0f) - view.zoomMin);
}

void ShowLinkPathSwitch(RefreshContext& c) {
    c.StateOnly();
    const HexCoord& hovered = TheWorld().simulation.viewHex;
    c.selected = hovered.x == 0 && hovered.y == 0;
    const bool placing = TheGameUi().linkPathActive != 0;
    c.visible = (c.id == 0 && placing) || (c.id == 1 && !placing);
}

// ---- Texts, dates and time ----

void ShowProgramVersion(RefreshContext& c) {
    constexpr int kMajor = 9, kBuild = 19;
    std::snprintf(g_text, sizeof g_text, "%s%d.%d.%d", "", kMajor, int(kProgramMinorVersion), kBuild);
    c.ShowText(g_text);
}

void ShowCurrentDate(RefreshContext& c) {
    GameDate(TheWorld().simulation.currentDate).FormatShortInto(g_text, sizeof g_text);
    c.ShowText(g_text);
}

void ShowClock(RefreshContext& c) {
    c.StateOnly();
    ShowTimeOfDay(c.object, TheWorld().simulation.dayPeriod);
}

void ShowWordOfId(RefreshContext& c) {
    const char* list = nullptr;
    switch (c.object->obData) {
        case 150: list = "departments"; break;
        case 153: list = "scorelisttitle"; break;
        case 208: list = "produnitss"; break;
        case 219: list = "resdept"; break;
        case 224:
        case 375: list = "produnits"; break;
        default: list = "socials"; break;  // 291
    }
    c.ShowText(c.id >= 0 ? LocalizedTextOrEmpty(list, c.id) : "");
}

// The title of the open sub-department: eight ten-word tables, one per department; a department
// or sub-tab past them shows the empty text.
void ShowSubDepartmentTitle(RefreshContext& c) {
    const InterfaceState& ui = TheInterface();
    if (ui.titleSwitch) return c.ShowText(LocalizedTextOrEmpty("bfspytarget", 1));
    const std::int32_t* subTab = CheckedEntry(ui.departmentSubTabs, ui.currentDepartment);
    const bool inTables = subTab && *subTab >= 0 && *subTab < kSubDepartmentsPerDepartment;
    const char* word =
        inTables ? LocalizedFamilyText(kSubDepartmentLists, *subTab + kSubDepartmentsPerDepartment * ui.currentDepartment)
                 : nullptr;
    c.ShowText(word ? word : "");
}

// ---- Lists and sub-layouts ----

OBLISTBOX* ListOf(RefreshContext& c) { return c.list; }

void FillMapMenu(RefreshContext& c) {
    c.StateOnly();
    OBLISTBOX* list = ListOf(c);
    if (!list) return;
    HapScreen* rowLayout = FindHap(StrGet(c.object->obUdefxp));
    TheInterface().FillMapMenuList(list, rowLayout, c.screen->mode);
    const std::int32_t width = rowLayout && rowLayout->root ? rowLayout->root->obRect.Width() : 0;
    list->FitToRows(c.screen->root, width, false, 0);
    list->obAction = 1572;
}

void FillScoreList(RefreshContext& c) {
    c.StateOnly();
    OBLISTBOX* list = ListOf(c);
    if (!list) return;
    InterfaceState& ui = TheInterface();
    list->listFilter = ((ui.stateWord & kInterfaceSkipEmptyRegions) ? 0x80000008u : 0u) |
                       ((ui.stateWord & kInterfaceRegionsWithoutMaster) ? 0x80000004u : 0u);
    const char* const* rows = CheckedEntry(kScoreLists, ui.scoreTab);
    if (!rows) return;
    // The ranking as the local region sees it, ungrouped, ordered by the score tab's column.
    ui.FillStatePanelLists(list, FindHap(*rows), TheWorld().simulation.localSlot, 0, ui.scoreSortColumn, 0, 0, 0);
}

void ShowScoreHeader(RefreshContext& c) {
    c.StateOnly();
    PlaceLayoutFromTable(c.object, kScoreHeaders, TheInterface().scoreTab);
}

// The local region's own row of the score list, kept under the list's selection.
void ShowOwnScoreRow(RefreshContext& c) {
    c.StateOnly();
    OBLISTBOX* list = ListOf(c);
    const char* const* rows = CheckedEntry(kScoreLists, TheInterface().scoreTab);
    if (!list || !rows) return;
    list->SaveSelection();
    list->Clear(true);
    // Expanded when drawn: the row's layout is laid out as the list shows it.
    list->AddLayoutRow(0, 0, FindHap(*rows), TheWorld().simulation.localSlot, false, true, false);
    list->RestoreSelection(false);
}

void ShowResearchPage(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t width = TheApplication().clientWidth();
    const std::int32_t page = width < 1280 ? 0 : width < 1440 ? 1 : width < 1600 ? 2 : width < 1680 ? 3 : 4;
    PlaceLayoutFromTable(c.object, kResearchPages, page);
}

void ShowMapPanelPage(RefreshContext& c) {
    c.StateOnly();
    PlaceLayoutFromTable(c.object, kMapPanelPages, TheInterface().mapPanelMode);
}

void FillNews(RefreshContext& c) {
    c.StateOnly();
    OBLISTBOX* list = ListOf(c);
    if (!list) return;
    list->listFilter = 15;
    TheInterface().FillNewsList(list);
}

void FillUnitsOnHex(RefreshContext& c) {
    c.StateOnly();
    OBLISTBOX* list = ListOf(c);
    if (!list) return;
    InterfaceState& ui = TheInterface();
    ui.contextRegionSlot = -1;
    list->listFilter = 0x8001;
    ui.FillUnitPanelList(list, c.hex);
}

void FillBuildClasses(RefreshContext& c) {
    c.StateOnly();
    OBLISTBOX* list = ListOf(c);
    if (!list) return;
    list->listFilter = 0x20;
    TheInterface().FillFacilityClassList(list, 0);
    HapObject* root = c.screen->root;
    if ((c.screen->screenFlags & HapScreen::ScreenFlag::bpopupmenu) && root) {
        constexpr std::int32_t kMostPopupHeight = 200;
        list->FitToRows(root, root->obRect.Width(), root->obDatafmt == 0, kMostPopupHeight);
    }
    const GameUi& ui = TheGameUi();
    const std::int32_t placing = ui.placementActive ? std::int32_t(TheMapEditorBrush().placementClass) : 0;
    list->SelectRowById(placing, false, true, true);
}

void ShowFacilityPage(RefreshContext& c) {
    c.StateOnly();
    PlaceLayoutFromTable(c.object, kFacilityPages, TheInterface().currentDepartment);
}

// ---- Road, rail and facility placement ----

constexpr std::uint32_t kLinkSlotRail = 0x40;  // Hex::linkSlots: the slot holds rail
constexpr std::uint32_t kFlat2NoUpkeep = 0x40;  // UnitClass::classFlags2 bit 6: the link costs nothing
constexpr std::uint32_t kFlat2ByLength = 0x80;  // bit 7: priced by the hex's length, not its area

// Link slot i counts when its nibble shows a link (bits 0-1) that is not pending (bits 2-3 clear)
// and the hex's link construction counter is running.
bool LinkSlotCounts(const Hex& hex, int i) {
    const std::uint32_t nibble = (i == 0 ? hex.linkStatePending : hex.linkStatePending >> 4) & 0xF;
    return (nibble & 0x3) != 0 && (nibble & 0xC) == 0 && (hex.weatherFlags >> 4) != 0;
}

// The yearly upkeep of the links built on the context hex, for the context region's prices.
void ShowLinkUpkeep(RefreshContext& c) {
    const World& world = TheWorld();
    float total = 0.0f;
    if (c.hex && c.region) {
        const float hexScale = float(world.mapHeader.hexScale);
        const float rate = world.worldMarket ? world.worldMarket->wmrelrate : 1.0f;
        for (int i = 0; i < 2; ++i) {
            if (!LinkSlotCounts(*c.hex, i)) continue;
            const UnitClass* link = UnitClassAt(world, (c.hex->linkSlots[i] & kLinkSlotRail) ? kRailClass : kRoadClass);
            if (!link || (link->classFlags2 & kFlat2NoUpkeep) || link->buildTime == 0.0f) continue;
            const bool byLength = (link->classFlags2 & kFlat2ByLength) != 0;
            const float m = byLength ? hexScale : world.mapHeader.areaFactor;
            const float w = byLength ? 12.0f : 32.0f;
            const float labour = UnitLinkLabourTerm(*link, c.region->slotIndex);
            const float v = labour / link->buildTime * m * 0.000005580357f * std::sqrt(std::max(c.region->gdpc, 0.0f)) *
                            rate * w;
            total += 365.0f * v;
        }
    }
    c.ShowFloat(total);
}

bool HexSet(const HexCoord& hex) { return hex.x != 0 || hex.y != 0; }

// The length of a link path from the selected to the hovered hex in hex steps, the shorter way
// round a map that wraps east-west.
std::int32_t LinkPathLength(const HexCoord& from, const HexCoord& to) {
    const MapHeader& map = TheWorld().mapHeader;
    std::int32_t dx = std::abs(std::int32_t(from.x) - std::int32_t(to.x));
    if (map.WrapsEastWest() && dx > map.width / 2) dx = map.width - dx;
    float dy = float(std::abs(std::int32_t(from.y) - std::int32_t(to.y)));
    if ((std::int32_t(from.x) + std::int32_t(to.x)) % 2 != 0) {
        dy = std::fabs(dy - 0.5f);
        const bool hoveredEven = to.x % 2 == 0;
        if ((hoveredEven && from.y > to.y) || (!hoveredEven && from.y < to.y)) dy += 1.0f;
    }
    return std::int32_t(float(dx) + std::max(0.0f, dy - float(dx) / 2.0f));
}

void ShowLinkLength(RefreshContext& c) {
    const World& world = TheWorld();
    const std::int32_t hexScale = world.mapHeader.hexScale;
    if (TheGameUi().linkPathActive) {
        const Simulation& sim = world.simulation;
        if (!HexSet(sim.selectedHex) || !HexSet(sim.viewHex)) {
            c.ShowNothing();
            c.visible = false;
            return;
        }
        c.ShowInt(LinkPathLength(sim.selectedHex, sim.viewHex) * hexScale);
        c.visible = true;
        return;
    }
    const Hex* hex = TheInterface().selectedHex;
    if (!hex) {
        c.ShowNothing();
        c.visible = false;
        return;
    }
    c.ShowInt(hexScale * (std::int32_t(LinkSlotCounts(*hex, 0)) + std::int32_t(LinkSlotCounts(*hex, 1))));
    c.visible = true;
}

// The estimated cost of a link of the placement class from the selected to the hovered hex, at
// the local region's prices.
void ShowLinkCost(RefreshContext& c) {
    const World& world = TheWorld();
    const Simulation& sim = world.simulation;
    const Region* local = world.localRegion;
    const UnitClass* link = UnitClassAt(world, TheMapEditorBrush().placementClass);
    c.visible = TheGameUi().linkPathActive && HexSet(sim.selectedHex) && HexSet(sim.viewHex) && local && link;
    if (!c.visible) return c.ShowNothing();
    const std::int32_t length = LinkPathLength(sim.selectedHex, sim.viewHex);
    const bool byLength = (link->classFlags2 & kFlat2ByLength) && !(link->classFlags2 & kFlat2NoUpkeep);
    const float m = byLength ? float(world.mapHeader.hexScale) : world.mapHeader.areaFactor;
    const ProductRecord* products = local->productRecords;
    const float goods = products[6].unitCost * link->product6Cost + products[9].unitCost * link->materialA +
                        products[10].unitCost * link->materialB;
    const float labour = UnitLinkLabourTerm(*link, local->slotIndex);
    c.ShowFloat(float(length) * (world.mapHeader.areaFactor * goods + 1.2f * labour * m));
}

// The placement class's upkeep over the hovered hex's efficiency, the daily hex step's own factor.
void ShowPlacementUpkeep(RefreshContext& c) {
    const World& world = TheWorld();
    const Hex* hex = TheInterface().hoveredHex;
    const UnitClass* placed = UnitClassAt(world, TheMapEditorBrush().placementClass);
    c.visible = TheGameUi().placementActive && hex && placed;
    if (!c.visible) return c.ShowNothing();
    const float efficiency = HexOutputFactor(*hex, hex->spreadLevel);
    if (!(efficiency > 0.0f)) return c.ShowNothing();
    c.ShowFloat(placed->buildTime / efficiency);
}

constexpr std::int32_t kWithoutSelectionCodes[] = {218,  442,  628,  677,  1192, 1193, 1197, 1209,
                                                   1892, 1893, 1894, 1897, 1932, 1979, 2136};
constexpr std::int32_t kHiddenCodes[] = {
    248,  252,  514,  583,  629,  657,  685,  715,  716,  717,  726,  856,  975,  1003, 1126, 1281, 1294, 1323, 1390,
    1391, 1394, 1419, 1454, 1455, 1504, 1536, 1538, 1548, 1549, 1569, 1574, 1609, 1617, 1620, 1679, 1688, 1689, 1694,
    1734, 1735, 1737, 1755, 1788, 1857, 1879, 1887, 1889, 1902, 1904, 2076, 2109, 2311, 2343, 2472, 2507, 2589, 2590};

}  // namespace

void RegisterInterfaceCodes(DisplayCodeTable& table) {
    for (std::int32_t code : kWithoutSelectionCodes) table.Register(code, MarkWithoutSelection);
    for (std::int32_t code : kHiddenCodes) table.Register(code, AlwaysHidden);
    table.Register(19, FillMapMenu);
    table.Register(51, ShowPanelListMode);
    table.Register(56, ShowIfBuildClassChosen);
    table.Register(58, ShowInCampaignLobby);
    for (std::int32_t code : {81, 83, 87, 91, 92, 256}) table.Register(code, ShowOverlayOption);
    table.Register(93, ShowProgramVersion);
    table.Register(98, ShowMinimapPage);
    table.Register(99, ShowMailPage);
    table.Register(100, ShowCurrentDate);
    table.Register(101, ShowClock);
    table.Register(103, ShowMapPanelMode);
    table.Register(134, FillScoreList);
    table.Register(136, ShowScoreTab);
    table.Register(137, ShowScoreHeader);
    table.Register(146, FallBackToStateDepartment);
    for (std::int32_t code : {150, 153, 208, 219, 224, 291, 375}) table.Register(code, ShowWordOfId);
    table.Register(151, ShowSubDepartmentTitle);
    table.Register(156, ShowOwnScoreRow);
    table.Register(157, ShowResearchPage);
    table.Register(158, ShowMapPanelPage);
    table.Register(159, FillNews);
    table.Register(177, FillUnitsOnHex);
    table.Register(194, ShowPanelSwitch);
    table.Register(195, FillBuildClasses);
    table.Register(196, ShowFacilityPage);
    table.Register(198, ShowPanelSwitch);
    table.Register(225, ShowListViewMode);
    table.Register(647, ShowListViewMode);
    table.Register(246, ShowLinkPlacement);
    table.Register(250, ShowLinkPlacement);
    table.Register(258, ShowZoomSlider);
    table.Register(262, ShowLinkUpkeep);
    table.Register(264, ShowLinkLength);
    table.Register(266, ShowLinkCost);
    table.Register(268, ShowPlacementUpkeep);
    table.Register(269, ShowDayAnnual);
    table.Register(275, ShowLinkPathSwitch);
}

}  // namespace vt
