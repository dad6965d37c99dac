// The department panels' list boxes: the defence, land, research, state, operations, units and
// production lists, the build-class list, the chat history and the order lists. Each refresh
// rebuilds the list through its panel filler, gives back the selection the player had and tells
// the other panel codes which group of the list is open.
//
// A list's first sort column doubles as its tab: the fillers open the group whose number is the
// sort column (while the sort direction bit is set), so the column less one is the open group's
// index, published as `InterfaceState::shownListTab`. Row ids are the fillers' own: a unit row
// carries the unit's interface word, a hex row the hex's, a region row its slot; a word is
// resolved by its kind at each use, so a number that names no unit (a summary row's id, a stale
// handle) is no unit.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/layout_row_lists.h"
#include "screens/map_editor_brush.h"
#include "screens/panel_list_frame.h"
#include "screens/panel_list_units.h"
#include "screens/popup_lists.h"
#include "screens/value_accessors.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

InterfaceState& Ui() { return TheInterface(); }
std::int32_t LocalSlot() { return TheWorld().simulation.localSlot; }

// The sort column of a list: its first column byte.
std::int32_t SortColumnOf(const OBLISTBOX& list) { return list.sortColumn[0]; }

// Common step 5: the open group of the list just refreshed.
void PublishTab(const OBLISTBOX& list) { Ui().shownListTab = SortColumnOf(list) - 1; }

std::uint32_t ListWord(OBLISTBOX& list) {
    return InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(&list));
}

// The selected hex of the map, or null while none is selected or the selection is (0, 0).
Hex* SelectedMapHex() {
    Hex* hex = Ui().selectedHex;
    return hex && !(TheWorld().simulation.selectedHex == HexCoord()) ? hex : nullptr;
}

// A text row that stands for no record: id -1, not selectable.
void AddNothingRow(OBLISTBOX& list, const char* text) {
    list.AddTextRow(text ? text : "", -1, 0, 0, false, true, false, nullptr);
}

// ---- 808: the unit classes the context region can build ----

void FillBuildClassRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    constexpr std::uint32_t kEveryBuildGroup = 0xF00;
    c.list->listFilter = kEveryBuildGroup;
    Ui().FillFacilityClassList(c.list, 1);
    // The class being placed on the map stays chosen; without a placement nothing is.
    const GameUi& game = TheGameUi();
    const std::int32_t placing = game.placementActive ? std::int32_t(TheMapEditorBrush().placementClass) : 0;
    c.list->SelectRowById(placing, false, true, false);
}

// ---- 810: the defence panel ----

void FillDefenceRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    InterfaceState& ui = Ui();
    ApplyPendingSortColumn(list);
    constexpr std::uint32_t kEverySite = 7;
    list.listFilter = kEverySite;
    ui.FillDefencePanelList(&list, LocalSlot(), ui.defenceCategory);
    // A facility chosen before stays chosen; an empty choice takes the list's selected facility.
    std::int32_t& chosen = ui.panelSelection[c.panelIndex];
    if (chosen == 0) TakeDefenceSelection(list, chosen);
    PublishTab(list);
    if (chosen == 0) ui.shownListTab = -1;
}

// ---- 811: the land panel ----

void FillLandRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    ApplyPendingSortColumn(list);
    if (Hex* hex = SelectedMapHex()) {
        Ui().FillLandPanelLists(&list, hex->ownerSlot, -1, 1);
        list.SelectRowById(std::int32_t(HexInterfaceWord(hex)), false, true, false);
    } else {
        list.Clear(false);
    }
    PublishTab(list);
}

// ---- 813: the research panel, which always opens its first group ----

void FillResearchRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->SetSortColumn(1);
    Ui().FillResearchPanelLists(c.list);
    PublishTab(*c.list);
}

// ---- 815: the state panel's region list ----

constexpr const char* kStateRegionRows = "STA1_LB_REGIONS";

void FillStateRegionRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    InterfaceState& ui = Ui();
    const std::int32_t local = LocalSlot();
    StartSelectedRegionList(list);
    if (ui.selectedRegionSlot != local) {
        // The chosen region's continent group opens.
        const Region* chosen = TheWorld().RegionAtSlot(ui.selectedRegionSlot);
        if (chosen && chosen->continentnum + 1 < InterfaceState::kPanelGroups)
            list.SetSortColumn(std::uint8_t(chosen->continentnum + 1));
    }
    // Seen from the local region, by continent, the local region pinned on top.
    ui.FillStatePanelLists(&list, FindHap(kStateRegionRows), local, 0, 1, 1, 0, 1);
    FinishSelectedRegionList(list);
}

// ---- 816: the operations panel ----

void FillOperationsRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    InterfaceState& ui = Ui();
    ApplyPendingSortColumn(list);
    ui.FillOperationsPanelLists(&list, LocalSlot());
    // The hotspot tab follows the map's selected hex, the programme tab (rows 10..12) the
    // programme the player chose.
    constexpr std::int32_t kFirstProgrammeRow = 10;
    const std::int32_t column = SortColumnOf(list);
    if (column == 1) list.SelectRowById(std::int32_t(HexInterfaceWord(SelectedMapHex())), false, true, false);
    else if (column == 4) list.SelectRowById(ui.operationsSelection + kFirstProgrammeRow, false, true, false);
    PublishTab(list);
}

// ---- 818: the units panel's unit groups ----

// Whether the context hex, when the local region owns it, holds a live facility that builds units
// and can take units of the units department's movement class.
bool HexTakesMovementClass(const Hex* hex) {
    const World& world = TheWorld();
    if (!hex || hex->ownerSlot != LocalSlot()) return false;
    const std::int32_t filter = Ui().movementClassFilter;  // 0 none, k + 1 movement type k
    for (const Unit* u = FirstUnitOnHex(world, *hex); u; u = NextUnitOnHex(*u)) {
        if (!IsLiveFacility(*u) || (u->pendingOrder.orderState & kOrderStateInactive)) continue;
        const UnitClass* cls = UnitClassAt(u->classId);
        if (!cls || !(cls->classFlags2 & UnitClass::ClassFlag2::base) || cls->aircraftCapacity == 0) continue;
        if (filter <= 0) return true;
        if (IsCarried(*u) || cls->facilityRole != 0) continue;
        if (HostedMovementType(*cls) != filter - 1) continue;
        constexpr std::uint8_t kNoFacilitySlot = 255;
        return u->facilitySlot != kNoFacilitySlot;
    }
    return false;
}

void FillUnitGroupRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    InterfaceState& ui = Ui();
    constexpr std::uint32_t kGroupRows = 0xF4;
    list.listFilter = kGroupRows;
    std::int32_t& chosen = ui.panelSelection[c.panelIndex];
    // A new tab starts with nothing chosen.
    if (ApplyPendingSortColumn(list)) {
        chosen = 0;
        list.ClearSelection();
    }
    if (SortColumnOf(list) == 0 && TheGameUi().selectionActive) list.SetSortColumn(1);
    const std::int32_t column = SortColumnOf(list);
    constexpr std::int32_t kPickedColumn = 1, kActiveColumn = 2, kReserveColumn = 3, kGroupsColumn = 4;
    HapObject::ChangeFlags(&list, 0x10, column == kGroupsColumn);
    // The open reserve tab lists the units that can be called up at the selected hex when the hex
    // takes them; the units panel reads the same answer from the interface state word.
    if (IsPanelGroupOpen(list, kReserveColumn - 1) && HexTakesMovementClass(c.hex)) {
        ui.stateWord |= kInterfaceHexTakesClass;
        list.listFilter |= UnitListFilter::kOnSelectedHex;
    } else {
        ui.stateWord &= ~std::uint32_t(kInterfaceHexTakesClass);
    }
    ui.FillUnitGroupList(&list, 1);
    if (chosen == 0) {
        chosen = FirstSelectedRowId(list);
        ui.panelUnit = std::uint32_t(chosen);
    }
    ui.unitsPanelList = 0;
    ui.buildPanelList = 0;
    if (column == kPickedColumn || column == kActiveColumn) ui.unitsPanelList = ListWord(list);
    else if (column == kReserveColumn) ui.buildPanelList = ListWord(list);
    else if (column == kGroupsColumn) ui.panelUnit = 0;
    PublishTab(list);
}

// ---- 821: a region list named by the object ----

void FillNamedRegionRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = Ui();
    constexpr std::uint32_t kAlwaysListed = 0x80000000u;
    constexpr std::int32_t kDependentsColumn = 8;
    constexpr std::uint32_t kLeaveOutMastered = 4;
    const bool withoutMaster =
        (ui.stateWord & kInterfaceRegionsWithoutMaster) && ui.regionListFilter != kDependentsColumn;
    c.list->listFilter = kAlwaysListed | ((ui.stateWord & kInterfaceSkipEmptyRegions) << 1) |
                         (withoutMaster ? kLeaveOutMastered : 0);
    // Seen from the context region, ungrouped, filtered and ordered by the chosen column.
    ui.FillStatePanelLists(c.list, FindHap(StrGet(c.object->obUdefxp)), ui.contextRegionSlot, 0, ui.regionListFilter,
                           0, 1, 0);
}

// ---- 828: the chat history ----

void FillRecentChatRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->Clear(true);
    // The in-game chat shows the lines still recent; the history is read under its lock, and only
    // a list with lines is scrolled to the newest.
    FillChatRows(*c.list, true, true);
}

// ---- 867 and 1045: two state codes of the panels ----

void ShowIfPanelHasSelection(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.panelHasSelectionBefore != 0;
}

void MarkMissileCategory(RefreshContext& c) {
    c.StateOnly();
    c.stateBit3 = Ui().defenceCategory == InterfaceState::kMissileDefenceCategory;
}

// ---- 873, 877, 883: production ----

void FillProductionRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = Ui();
    // The refill puts back the row selected before and tells of it, and the list's action makes
    // that row the product: the product chosen meanwhile by another control is read first.
    const std::int32_t chosen = ui.selectedProductionItem;
    ui.FillProductionPanelList(c.list, LocalSlot());
    // Product 0 is a product: the id 0 is a row's id here.
    c.list->SelectRowById(chosen, false, true, true);
    ui.selectedProductionItem = chosen;
    ui.panelSelection[0] = chosen;
}

template <std::uint32_t Filter>
void FillProductRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    constexpr std::uint32_t kRankedMode = 2;
    c.list->listFilter = Filter;
    c.list->listMode = kRankedMode;
    Ui().FillProductList(c.list);
}

// ---- 937: units by category ----

void FillCategoryRows(RefreshContext& c) {
    c.StateOnly();
    c.visible = true;
    if (!c.list) return;
    constexpr std::uint32_t kEveryCategory = 0xF;
    const Unit* unit = c.ContextUnit();
    // A unit's category is 0..3; another value lists every category.
    const bool ownCategory = unit && unit->queueIndex < 4;
    c.list->listFilter = ownCategory ? 1u << unit->queueIndex : kEveryCategory;
    Ui().FillLaunchStockList(c.list);
    Ui().chosenPlatformType = SortColumnOf(*c.list) - 1;
}

// ---- 940: the local region's contracts ----

void FillContractRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    Ui().FillBondList(c.list, LocalSlot());
}

// ---- 976, 1015, 1056: unit lists ----

void FillUnitRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    constexpr std::uint32_t kUnitRows = 0x21;
    c.list->listFilter = kUnitRows;
    Ui().FillUnitList(c.list, 1);
}

// The units that could carry the unit chosen in the remembered list.
void FillTransportRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = Ui();
    constexpr std::uint32_t kTransportRows = 0x320;
    c.list->listFilter = kTransportRows;
    const OBLISTBOX* source = ListBoxOfWord(ui.sourceUnitList);
    ui.chosenPlatformType = source ? SortColumnOf(*source) - 1 : -1;
    constexpr std::int32_t kNoTransportClass = 1;
    const Unit* unit = source ? ResolveUnitWord(std::uint32_t(source->GetValue())) : nullptr;
    const UnitClass* cls = unit ? UnitClassOf(*unit) : nullptr;
    ui.pickedTransportClass = cls ? cls->cargoWeight : kNoTransportClass;
    ui.FillUnitList(c.list, 0);
}

void FillBranchUnitRows(RefreshContext& c) {
    c.StateOnly();
    InterfaceState& ui = Ui();
    // The missile page has no unit list.
    if (ui.defenceCategory >= InterfaceState::kMissileDefenceCategory) return c.Hide();
    if (!c.list) return;
    constexpr std::uint32_t kBranchRows = 0x41;
    c.list->listFilter = kBranchRows;
    ui.FillUnitList(c.list, 1);
    if (ui.defenceCategory >= 0) ui.branchClass[ui.defenceCategory] = SortColumnOf(*c.list) - 1;
}

// ---- 1050, 1358: order lists ----

void FillSelectionOrderRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    InterfaceState& ui = Ui();
    ui.FillSelectionOrderList(&list, 1, TheGameUi().targetOrderPending);
    constexpr int kNoOrdersPhrase = 53;
    if (list.IsEmpty()) AddNothingRow(list, LocalizedTextOrEmpty("localphrases", kNoOrdersPhrase));
    // Order 0 is an order: the id 0 is a row's id here.
    if (!list.NextSelectedRow(nullptr) && ui.orderListSelection >= 0)
        list.SelectRowById(ui.orderListSelection, false, true, true);
}

void FillOrderTableRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    FillOrderTableList(c.list, nullptr);
}

// ---- 1057: news; 1094, 1191: a unit's cargo ----

void FillNewsRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    constexpr std::uint32_t kContextRegionNews = 0x10;
    c.list->listFilter = kContextRegionNews;
    Ui().FillNewsList(c.list);
}

template <std::uint32_t Filter>
void FillCargoRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = Filter;
    Ui().FillUnitCargoList(c.list, c.ContextUnit());
}

// ---- 1298, 1299: the units on the context hex in the map pop-up ----

// A facility class being placed that stands on its own (an industrial site that is neither a
// complex nor a city) takes the pop-up's unit list away.
bool PlacingLoneIndustry() {
    if (!TheGameUi().placementActive) return false;
    const UnitClass* cls = UnitClassAt(TheMapEditorBrush().placementClass);
    using F = UnitClass::ClassFlag2;
    return cls && (cls->classFlags2 & F::industrial) && !(cls->classFlags2 & (F::complex | F::city));
}

template <std::uint32_t Filter>
void FillPopupUnitRows(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    constexpr bool kFirstList = Filter == 1;
    if (kFirstList && PlacingLoneIndustry()) return c.Hide();
    FillWithHexUnits(c, Filter);  // every region's units on the hex
    if (kFirstList) {
        // Shown at once: the pop-up's lists are stacked below by their shown state.
        c.object->obState &= ~ObState::OBS_HIDDEN;
        c.visible = true;
    }
    LayoutPopupListBoxes(*c.screen);
}

}  // namespace

void RegisterDepartmentListCodes(DisplayCodeTable& table) {
    table.Register(808, FillBuildClassRows);
    table.Register(810, FillDefenceRows);
    table.Register(811, FillLandRows);
    table.Register(813, FillResearchRows);
    table.Register(815, FillStateRegionRows);
    table.Register(816, FillOperationsRows);
    table.Register(818, FillUnitGroupRows);
    table.Register(821, FillNamedRegionRows);
    table.Register(828, FillRecentChatRows);
    table.Register(867, ShowIfPanelHasSelection);
    table.Register(873, FillProductionRows);
    table.Register(877, FillProductRows<0x4>);
    table.Register(883, FillProductRows<0x18>);
    table.Register(937, FillCategoryRows);
    table.Register(940, FillContractRows);
    table.Register(976, FillUnitRows);
    table.Register(1015, FillTransportRows);
    table.Register(1045, MarkMissileCategory);
    table.Register(1050, FillSelectionOrderRows);
    table.Register(1056, FillBranchUnitRows);
    table.Register(1057, FillNewsRows);
    table.Register(1094, FillCargoRows<0x20>);
    table.Register(1191, FillCargoRows<0x70>);
    table.Register(1298, FillPopupUnitRows<1>);
    table.Register(1299, FillPopupUnitRows<2>);
    table.Register(1358, FillOrderTableRows);
}

}  // namespace vt
