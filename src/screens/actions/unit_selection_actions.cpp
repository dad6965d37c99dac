// The unit selection built from unit list rows, filtered by movement type, and the numbered unit
// groups formed, dissolved, recalled and named from the unit panels. Selections and groups are
// this machine's interface state: nothing here posts a game command.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "platform/window_codes.h"
#include "screens/actions/interface_actions.h"
#include "screens/display/list_code_support.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_actions.h"
#include "screens/unit_group.h"
#include "screens/unit_selection.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/record_heap.h"

namespace vt {

namespace {

// The id of a unit list's "every unit" row.
constexpr std::int32_t kAllRowsId = -1;
// Movement filter values: 0 empties the selection, 1 keeps every unit, 2..5 movement type 0..3.
constexpr std::int32_t kFilterEmpty = 0;
constexpr std::int32_t kFilterAll = 1;
constexpr std::int32_t kFilterFirstType = 2;
constexpr std::int32_t kFilterLastType = 5;

// The first unit of a list that still names one, as its word (0 none).
std::uint32_t FirstUnitWord(const IntrusiveList<SortItem>& list) {
    for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (ResolveUnitWord(n->item)) return n->item;
    return 0;
}

// ---- The selection from list rows ----

// The ticked rows of the list become the selection (every checkable row from the "every unit"
// row). With CTRL held on a single row, a pop-up menu stays open for further picks.
void SelectTickedRows(ActionContext& c) {
    OBLISTBOX* list = c.listObject;
    if (!list) return;
    const bool ctrl = TheEventServices().KeyHeld(kVkControl);
    ClearSelectedFlags();
    const std::int32_t value = list->GetValue();
    TheInterface().SelectFromListBox(*list, value == kAllRowsId ? 1 : 0);
    if (value != kAllRowsId && ctrl) c.keepOpen = true;
}

void AddUnitsPanelRows(ActionContext&) {
    if (OBLISTBOX* list = ListBoxOfWord(TheInterface().unitsPanelList)) AddRowUnitsToSelection(*list);
}

void AddBuildPanelRows(ActionContext&) {
    if (OBLISTBOX* list = ListBoxOfWord(TheInterface().buildPanelList)) AddRowUnitsToSelection(*list);
}

// A unit list's selected rows become the selection: the first unit the panels show, the list's
// checkable rows the pool it was made from; an emptied list ends the selection.
void SelectListRows(ActionContext& c) {
    OBLISTBOX* list = c.listObject;
    if (!list) return;
    InterfaceState& ui = TheInterface();
    GameUi& gameUi = TheGameUi();
    const std::int32_t value = list->GetValue();
    // A row that names no live unit (a group or placeholder row, a unit gone) shows none.
    ui.panelUnit = ResolveUnitWord(std::uint32_t(value)) ? std::uint32_t(value) : 0;
    list->CollectRowIds(ui.selectedUnits, false);
    ui.RefreshSelectedBits();
    if (ui.panelUnit == 0) ui.panelUnit = FirstUnitWord(ui.selectedUnits);
    if (!ui.selectedUnits.IsEmpty() && !gameUi.selectionActive) {
        list->CollectRowIds(ui.selectionCandidates, true);
        ui.SelectUnitList(ui.selectedUnits, 1);
    } else if (ui.selectedUnits.IsEmpty() && gameUi.selectionActive && ui.selectionCandidates.IsEmpty()) {
        ui.ClearSelection();
    }
    c.context0 = value;
}

// The selection made afresh from the units panel's list and kept to one movement type.
void FilterSelectionByMovement(ActionContext& c) {
    const std::int32_t filter = (c.object->obFlags & ObFlag::OBF_GROUP) ? c.object->GetValue() : c.object->obUdef;
    if (filter < kFilterEmpty || filter > kFilterLastType) return;
    InterfaceState& ui = TheInterface();
    if (OBLISTBOX* list = ListBoxOfWord(ui.unitsPanelList)) list->CollectRowIds(ui.selectionCandidates, true);
    ui.selectedUnits.CopySortItems(ui.selectionCandidates);
    if (filter == kFilterEmpty) ui.selectedUnits.FreeAll();
    else ui.PruneUnitList(ui.selectedUnits, filter == kFilterAll ? -1 : filter - kFilterFirstType);
    ui.RefreshSelectedBits();
}

// A click runs the screen's own change of the object: the same filter.
void FilterSelectionOnClick(ActionContext& c) {
    if (c.screen) c.screen->OnChange(c.object);
}

// ---- Unit groups ----

// The group of the first context value joins the selection; the slot keeps its value.
void SelectContextGroup(ActionContext& c) {
    c.skipContextWriteBack = true;
    SelectGroupAdding(c.context0);
}

void DissolveContextGroup(ActionContext& c) {
    if (c.context0 != 0) DissolveGroup(c.context0);
}

void FormGroupOfSelection(ActionContext&) { AssignUnitsToNewGroup(TheInterface().selectedUnits); }

void UngroupSelection(ActionContext&) { RemoveUnitsFromGroups(TheInterface().selectedUnits); }

// The rename pop-up of a group (its mode the group number): obUdef 0 names the group with the
// typed text, any other obUdef gives back the default label; the pop-up closes either way. A mode
// that names no group record only closes it.
void NameGroup(ActionContext& c) {
    const std::int32_t group = c.screenMode;
    if (group > 0 && group < kUnitGroups) {
        UnitGroup& record = TheInterface().unitGroups[group];
        StrFree(record.name);
        if (c.object->obUdef == 0) record.name = StrDup(TheInterface().renameText);
    }
    if (c.screen) TheEventServices().CloseScreen(*c.screen, 0);
    // Closed already: the exit must not close a pop-up-menu screen a second time.
    c.keepOpen = true;
}

}  // namespace

void RegisterUnitSelectionActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x764, SelectContextGroup);
    click.Register(0x765, DissolveContextGroup);
    click.Register(0x767, FormGroupOfSelection);
    click.Register(0x768, UngroupSelection);
    click.Register(0x76A, NameGroup);
    click.Register(0x76B, NameGroup);
    click.Register(0x786, SelectTickedRows);
    click.Register(0x7B8, AddUnitsPanelRows);
    click.Register(0x7BA, AddBuildPanelRows);
    click.Register(0x852, FilterSelectionOnClick);

    ActionTable& change = tables.change;
    change.Register(0x7DA, SelectListRows);
    change.Register(0x852, FilterSelectionByMovement);
}

}  // namespace vt
