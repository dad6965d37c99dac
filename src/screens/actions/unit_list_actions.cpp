// The unit panels' list buttons (disband, hold, release, the standard mission, the reserve call),
// the selection narrowed or widened to similar units and filtered by movement type, and the tabbed
// department lists, whose header tabs switch what the rows stand for: a change of row records the
// row and the open tab for the refresh, a click or a double click selects, centres and picks what
// the row stands for.
//
// The list buttons act on the unit lists the refresh remembered (`unitsPanelList`,
// `buildPanelList`) through the list-row routines, which read the rows' units under the unit-list
// lock and post after it; a list that is not shown does nothing. Row ids are the fillers' words: a
// unit row's the unit's interface word, a hex row's the hex's, a region row's its slot, each
// resolved by kind at the event.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/slot_set.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/actions/unit_action_support.h"
#include "screens/departments.h"
#include "screens/display/list_code_support.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_markers.h"
#include "screens/unit_actions.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

InterfaceState& Ui() { return TheInterface(); }
std::int32_t LocalSlot() { return TheWorld().simulation.localSlot; }

// ---- The unit lists' buttons ----

// Order-flag bits the list buttons set or clear.
constexpr std::uint32_t kPendingDisbandFlag = 0x80000000u;
constexpr std::uint32_t kHoldFlag = 0x40000000u;

OBLISTBOX* UnitsPanelList() { return ListBoxOfWord(Ui().unitsPanelList); }
OBLISTBOX* BuildPanelList() { return ListBoxOfWord(Ui().buildPanelList); }

void DisbandSelectedRows(ActionContext&) {
    if (OBLISTBOX* list = UnitsPanelList()) DisbandRowUnits(*list, 0);
}
void DisbandCheckableRows(ActionContext&) {
    if (OBLISTBOX* list = UnitsPanelList()) DisbandRowUnits(*list, 1);
}
void CancelRowsDisband(ActionContext&) {
    if (OBLISTBOX* list = UnitsPanelList()) SetRowUnitsOrderFlags(*list, kPendingDisbandFlag, 0, 0);
}
void HoldRows(ActionContext&) {
    if (OBLISTBOX* list = UnitsPanelList()) SetRowUnitsOrderFlags(*list, kHoldFlag, 1, 1);
}
void ReleaseRows(ActionContext&) {
    if (OBLISTBOX* list = UnitsPanelList()) SetRowUnitsOrderFlags(*list, kHoldFlag, 0, 1);
}
void StandardMissionOfRows(ActionContext&) {
    if (OBLISTBOX* list = BuildPanelList()) PostRowUnitsStandardMission(*list);
}
void ActivateRows(ActionContext&) {
    if (OBLISTBOX* list = BuildPanelList()) ActivateRowUnits(*list, 0);
}

// ---- The selection ----

// 0x2E0: the selection kept to, or widened by, units like it (the object's value is the mode).
void EditSelectionByValue(ActionContext& c) { Ui().EditSelection(c.object->GetValue()); }

// Movement filters: 0 none, k + 1 movement type k (four types).
constexpr std::int32_t kLastMovementFilter = 4;

// OnChange 0x212: the selection kept to one movement type. The unfiltered selection is kept in the
// pool when the first filter is chosen, and every filter starts again from the pool, so that
// filter 0 gives the whole selection back.
void FilterSelectionByMovementType(ActionContext& c) {
    const std::int32_t filter = (c.object->obFlags & ObFlag::OBF_GROUP) ? c.object->GetValue() : c.object->obUdef;
    if (filter < 0 || filter > kLastMovementFilter) return;
    InterfaceState& ui = Ui();
    if (filter == ui.movementClassFilter) return;
    if (ui.movementClassFilter == 0) ui.selectionCandidates.CopySortItems(ui.selectedUnits);
    ui.movementClassFilter = filter;
    ui.selectedUnits.CopySortItems(ui.selectionCandidates);
    ui.PruneUnitList(ui.selectedUnits, filter - 1);
    ui.RefreshSelectedBits();
}

// OnClick 0x212: a hot key bound to the code acts as the change; on any other screen a click only
// refreshes.
void FilterSelectionFromHotkey(ActionContext& c) {
    if (c.screen && c.screen == Ui().plainScreen) c.screen->OnChange(c.object);
}

// ---- Tabbed lists ----

// The list's open tab (its 1-based sort column, 0 none) and the id of its selected row (0 none).
std::int32_t TabOf(const OBLISTBOX& list) { return list.sortColumn[0]; }
std::int32_t RowId(const ActionContext& c) { return c.listObject ? c.listObject->GetValue() : 0; }
bool HeaderClicked(const ActionContext& c) { return c.listObject && c.listObject->clickedColumn != 0; }
bool SortDirectionSet(const ActionContext& c) { return c.listObject && (c.listObject->sortFlags[0] & 1); }
// The tab published for the refresh: the sort column less one.
void PublishTab(const ActionContext& c) {
    if (c.listObject) Ui().shownListTab = TabOf(*c.listObject) - 1;
}

std::uint32_t PackedOf(const Hex& hex) { return HexCoordOf(TheWorld(), hex).Packed(); }

// The unit a row stands for, picked as the panels' facility: its hex selected, the map centred on
// it and its facility slot picked.
void CentreAndPickUnit(Unit& unit) {
    CentreMapOnUnit(unit, false);
    Ui().PickFacilityOfKind(unit.facilitySlot);
}

// 0x32A: the defence list.
void DefenceRowChanged(ActionContext& c) {
    PublishTab(c);
    c.skipContextWriteBack = true;
}

void DefenceRowClicked(ActionContext& c) {
    if (!c.listObject) return;
    if (HeaderClicked(c)) {
        c.keepOpen = true;
        return;
    }
    const std::int32_t row = RowId(c);
    if (Unit* unit = LiveUnitOfWord(std::uint32_t(row))) {
        CentreAndPickUnit(*unit);
        c.context0 = row;
        return;
    }
    // A summary row stands for no hex: the map's selection goes.
    if (row != 0) Ui().SelectHexPacked(0);
    c.context0 = 0;
}

void DefenceRowDoubleClicked(ActionContext& c) {
    if (Unit* unit = LiveUnitOfWord(std::uint32_t(RowId(c)))) CentreAndPickUnit(*unit);
}

// 0x32B: the land list's rows are hexes; a new one is selected on the map.
void LandRowChanged(ActionContext& c) {
    if (!c.listObject) return;
    PublishTab(c);
    const std::int32_t row = RowId(c);
    c.context0 = row;
    Hex* hex = ResolveHexWord(std::uint32_t(row));
    if (hex && hex != Ui().selectedHex) Ui().SelectHexPacked(PackedOf(*hex));
}

// 0x32D: the research list.
void ResearchRowChanged(ActionContext& c) {
    if (!c.listObject) return;
    PublishTab(c);
    c.context0 = RowId(c);
}

// 0x32F: the state panel's region list; its rows are region slots.
bool IsRegionRow(std::int32_t row) { return SlotSet::IsValidSlot(row); }

void RegionRowChanged(ActionContext& c) {
    if (!c.listObject) return;
    InterfaceState& ui = Ui();
    const std::int32_t row = RowId(c);
    if (row != 0 && row != ui.selectedRegionSlot && IsRegionRow(row)) ui.selectedRegionSlot = row;
    const std::int32_t slot = ui.selectedRegionSlot;
    ui.shownListTab = slot != 0 && slot != LocalSlot() ? 1 : 0;
}

void RegionRowClicked(ActionContext& c) {
    if (!c.listObject) return;
    InterfaceState& ui = Ui();
    const std::int32_t local = LocalSlot();
    const bool header = HeaderClicked(c);
    if (header) {
        ui.selectedRegionSlot = local;
        c.keepOpen = true;
    }
    // A click that keeps (or brings back) the local region is not the step's expected click.
    if (ui.tutorialOpen) {
        const std::int32_t chosen = header ? local : ui.selectedRegionSlot;
        const std::int32_t row = RowId(c);
        if (chosen == local || row == local || row == 0) ui.tutorialHover = 0;
    }
}

void RegionRowDoubleClicked(ActionContext& c) {
    if (!c.listObject) return;
    const std::int32_t slot = RowId(c);
    if (!IsRegionRow(slot)) return;
    World& world = TheWorld();
    if (Region* region = world.RegionAtSlot(slot)) region->CentreMapOnCapital();
    // Centring selects the capital's hex and its owner; the row's region stays the chosen one.
    Ui().selectedRegionSlot = slot;
    const bool optionOn = (TheOptions().miscFlags & Options::MiscFlag::bdippopdclick) != 0;
    if (optionOn && slot != 0 && slot != LocalSlot() && world.RegionAtSlot(slot))
        TheEventServices().OpenLayoutAt("POP_DIP", kKeepCurrent, -1, -1, kKeepCurrent, 0);
}

// 0x330: the operations list: tab 1 the map markers' hexes, tab 3 units, tab 4 the programmes
// (rows 10 and up).
constexpr std::int32_t kMarkerTab = 1;
constexpr std::int32_t kUnitTab = 3;
constexpr std::int32_t kProgrammeTab = 4;
constexpr std::int32_t kFirstProgrammeRow = 10;
constexpr std::int32_t kOperationsDepartment = 5;
// The context slot whose first value is the order a unit row's double click arms.
constexpr std::int32_t kOrderSlot = 47;

// A row's unit word kept as the panels' unit only when it names a unit.
std::uint32_t UnitWordOrNone(std::int32_t row) {
    return ResolveUnitWord(std::uint32_t(row)) ? std::uint32_t(row) : 0;
}

void OperationsRowChanged(ActionContext& c) {
    if (!c.listObject) return;
    PublishTab(c);
    const std::int32_t row = RowId(c);
    c.context0 = row;
    InterfaceState& ui = Ui();
    const std::int32_t tab = TabOf(*c.listObject);
    if (tab == kMarkerTab) {
        // The local marker at the row's hex gives its settings to the next marker.
        const Hex* hex = ResolveHexWord(std::uint32_t(row));
        std::uint8_t settings[InterfaceState::kHotspotDefaults];
        if (hex && ReadMapMarkerSettings(TheWorld(), LocalSlot(), PackedOf(*hex), settings))
            for (int k = 0; k < InterfaceState::kHotspotDefaults; ++k) ui.hotspotDefaults[k] = settings[k];
    } else if (tab == kUnitTab) {
        ui.panelUnit = UnitWordOrNone(row);
    }
}

void OperationsRowClicked(ActionContext& c) {
    if (!c.listObject) return;
    PublishTab(c);
    if (!SortDirectionSet(c)) return;
    InterfaceState& ui = Ui();
    const std::int32_t row = RowId(c);
    switch (TabOf(*c.listObject)) {
        case kMarkerTab:
            if (const Hex* hex = ResolveHexWord(std::uint32_t(row))) ui.SelectHexPacked(PackedOf(*hex));
            else if (row == 0) ui.OpenDepartment(kOperationsDepartment, 1);
            break;
        case kUnitTab: ui.OpenDepartment(kOperationsDepartment, 4); break;
        case kProgrammeTab:
            if (row != 0) ui.operationsSelection = row - kFirstProgrammeRow;
            else ui.OpenDepartment(kOperationsDepartment, 5);
            break;
        default: break;
    }
}

void OperationsRowDoubleClicked(ActionContext& c) {
    if (!c.listObject) return;
    const std::int32_t row = RowId(c);
    if (row == 0) return;
    InterfaceState& ui = Ui();
    const std::int32_t tab = TabOf(*c.listObject);
    if (tab == kMarkerTab) {
        const Hex* hex = ResolveHexWord(std::uint32_t(row));
        if (!hex) return;
        ui.SelectHexPacked(PackedOf(*hex));
        MapView::CenterOnHex(TheWorld().simulation.selectedHex.Packed());
    } else if (tab == kUnitTab) {
        Unit* unit = LiveUnitOfWord(std::uint32_t(row));
        if (!unit) return;
        CentreMapOnUnit(*unit, false);
        CancelMapActionAndTextEntry();
        ui.AddUnitToSelection(*unit, 1, 0);
        const std::int32_t order = ui.panelSelection[kOrderSlot];
        if (IsOrderIndex(order)) TheGameUi().chosenOrder = order;
    }
}

// 0x332: the units panel's list: tabs 1..3 units, tab 4 unit groups.
constexpr std::int32_t kSelectionTab = 1;
constexpr std::int32_t kGroupTab = 4;

void UnitsRowChanged(ActionContext& c) {
    if (!c.listObject) return;
    OBLISTBOX& list = *c.listObject;
    PublishTab(c);
    const std::int32_t row = RowId(c);
    c.context0 = row;
    const std::int32_t tab = TabOf(list);
    if (tab >= kGroupTab) return;
    InterfaceState& ui = Ui();
    ui.panelUnit = UnitWordOrNone(row);
    if (tab == kSelectionTab && SortDirectionSet(c) && !HeaderClicked(c)) {
        list.CollectRowIds(ui.selectedUnits, false);
        ui.RefreshSelectedBits();
        if (ui.panelUnit == 0) {
            for (const SortItem* n = ui.selectedUnits.Head(); n; n = IntrusiveList<SortItem>::Next(n))
                if (ResolveUnitWord(n->item)) {
                    ui.panelUnit = n->item;
                    break;
                }
        }
    }
}

void UnitsRowDoubleClicked(ActionContext& c) {
    if (!c.listObject) return;
    const std::int32_t row = RowId(c);
    if (TabOf(*c.listObject) >= kGroupTab) Ui().SelectGroup(row, 1);
    else if (Unit* unit = LiveUnitOfWord(std::uint32_t(row))) CentreMapOnUnit(*unit, false);
}

// 0x369: the production list; its rows are products (0 is a product).
void ProductRowChanged(ActionContext& c) {
    if (!c.listObject) return;
    Ui().shownListTab = 0;
    const std::int32_t row = RowId(c);
    if (row == c.context0) return;
    c.context0 = row;
    if (IsIndexOf(row, kProductsUsed)) Ui().selectedProductionItem = row;
}

}  // namespace

void RegisterUnitListActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x212, FilterSelectionFromHotkey);
    click.Register(0x26C, DisbandSelectedRows);
    click.Register(0x26D, CancelRowsDisband);
    click.Register(0x26E, DisbandSelectedRows);
    click.Register(0x26F, HoldRows);
    click.Register(0x270, ReleaseRows);
    click.Register(0x271, DisbandCheckableRows);
    click.Register(0x274, StandardMissionOfRows);
    click.Register(0x2A5, ActivateRows);
    click.Register(0x2E0, EditSelectionByValue);
    click.Register(0x32A, DefenceRowClicked);
    click.Register(0x32F, RegionRowClicked);
    click.Register(0x330, OperationsRowClicked);
    click.Register(0x656, StandardMissionOfRows);

    ActionTable& change = tables.change;
    change.Register(0x212, FilterSelectionByMovementType);
    change.Register(0x32A, DefenceRowChanged);
    change.Register(0x32B, LandRowChanged);
    change.Register(0x32D, ResearchRowChanged);
    change.Register(0x32F, RegionRowChanged);
    change.Register(0x330, OperationsRowChanged);
    change.Register(0x332, UnitsRowChanged);
    change.Register(0x369, ProductRowChanged);

    // Double click 0x32B is the land list's hex jump, registered with the code it shares.
    ActionTable& doubleClick = tables.doubleClick;
    doubleClick.Register(0x32A, DefenceRowDoubleClicked);
    doubleClick.Register(0x32F, RegionRowDoubleClicked);
    doubleClick.Register(0x330, OperationsRowDoubleClicked);
    doubleClick.Register(0x332, UnitsRowDoubleClicked);
}

}  // namespace vt
