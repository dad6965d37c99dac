// The display codes of the units panel and the unit pop-up menus: the selection summary, the order
// settings of the selection, the state of the context unit (mission, order and option bits, group,
// cargo, weight), the map distances of an order, and the unit list boxes. Everything is read;
// nothing is posted.
//
// Order numbers come from units, options, layouts and screen modes, so every one is looked up in
// the orders table through OrderNameOf: a number outside the table, or a row without a name, is
// no order and shows nothing.
#include <cstdint>
#include <cstdio>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "screens/departments.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_distance.h"
#include "screens/popup_lists.h"
#include "screens/unit_selection.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

const char* OrderNameOf(const World& world, std::int64_t order) {
    const OrderRow* row = CheckedEntry(world.orderRows, order);
    if (!row || !row->name) return nullptr;
    const char* name = StrGet(row->name);
    return name[0] ? name : nullptr;
}

namespace {

// ---- What the codes read ----

// Bit 2 of an orders row's flag word: the order is given at a hex the player clicks on the map.
constexpr std::uint32_t kOrderGivenOnMap = 0x4;
// The order a units-panel button stands for when its layout names none: cancel the orders.
constexpr std::int32_t kCancelOrders = 250;

// Option-bit words of a unit's pending order.
constexpr std::uint32_t kOptionHoldsFire = 0x2000;
constexpr std::uint32_t kOptionStaysPut = 0x10000;
constexpr std::uint32_t kOptionAutomatic = 0x40000000;
// Order-flag bits the unit rows show.
constexpr std::uint32_t kOrderFlagFirstRequest = 0x4000000;
constexpr std::uint32_t kOrderFlagSecondRequest = 0x8000000;
// Bit 7 of the target-category byte: a carrier loads the missile kinds chosen.
constexpr std::uint8_t kTargetCategoryLoadChosen = 0x80;

// The option fields the initiative and loss-tolerance pictures show.
constexpr int kInitiativeOption = 3;
constexpr int kLossToleranceOption = 8;

// A cargo row is indented by this many pixels under its carrier.
constexpr std::int32_t kCargoIndent = 22;

// The word lists of the order settings.
constexpr const char* kSpeedWords = "ordspeed";
constexpr const char* kInitiativeWords = "ordinitiative";
constexpr const char* kContactWords = "ordcontact";
constexpr const char* kLossToleranceWords = "ordlosstol";

// Entry `index` of a word list, or null: an index computed from a layout value may be anything.
const char* WordAt(const char* list, std::int64_t index) {
    if (index < 0 || index >= kMaxLocalizedEntries) return nullptr;
    return LocalizedText(list, int(index));
}

// Whether order `order` is one the player gives at a map hex; false for no order.
bool OrderGivenOnMap(const World& world, std::int64_t order) {
    if (!OrderNameOf(world, order)) return false;
    return (world.orderRows[order].Flags() & kOrderGivenOnMap) != 0;
}

InterfaceState& Ui() { return TheInterface(); }
World& TheWorldHere() { return TheWorld(); }

// The first unit of the selection still in the game.
Unit* FirstSelectedUnit() {
    IntrusiveList<SortItem>& list = Ui().selectedUnits;
    for (SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
        Unit* unit = ResolveUnitWord(n->item);
        if (unit && !IsDestroyed(*unit) && unit->classId != 0) return unit;
    }
    return nullptr;
}

// Where a unit stands: its own hex, or its carrier's while it is carried.
HexCoord StandingHexOf(const Unit& unit) {
    if (IsCarried(unit))
        if (const Unit* carrier = unit.carrier.get()) return HexCoord::FromPacked(carrier->PackedPosition());
    return HexCoord::FromPacked(unit.PackedPosition());
}

// The unit a panel row's id names (the row ids of the unit lists are unit words).
Unit* UnitOfId(std::int32_t id) { return id == 0 ? nullptr : ResolveUnitWord(std::uint32_t(id)); }

// ---- Selection and orders summary ----

void ShowSelectionCount(RefreshContext& c) { c.ShowInt(Ui().selectedUnits.Count()); }
void ShowWeightedStrength(RefreshContext& c) { c.ShowFloat(Ui().weightedStrength); }
void ShowTotalStrength(RefreshContext& c) { c.ShowFloat(Ui().totalStrength); }
void ShowReadiness(RefreshContext& c) { c.ShowFloat(Ui().readiness); }

void ShowCommonMission(RefreshContext& c) {
    InterfaceState& ui = Ui();
    c.visible = !ui.selectedUnits.IsEmpty();
    const std::int32_t mission = ui.orderValues[0];
    c.ShowTextOrNothing(mission < 0 ? WordAt(kSpeedWords, 0) : OrderNameOf(TheWorldHere(), mission));
}

void ShowOrderButton(RefreshContext& c) {
    c.visible = !Ui().selectedUnits.IsEmpty();
    const std::int32_t order = c.object->obUdef != 0 ? c.object->obUdef : kCancelOrders;
    c.stateBit6 = !OrderGivenOnMap(TheWorldHere(), order);
    c.StateOnly();
}

void ShowChosenOrder(RefreshContext& c) {
    const GameUi& game = TheGameUi();
    c.visible = game.chosenOrder != 0;
    c.stateBit6 = !(game.targetOrderPending || OrderGivenOnMap(TheWorldHere(), game.chosenOrder));
    c.StateOnly();
}

// A picture of an option field of the selection: frame field + 1, the group's value the field,
// the tip its word. An unset field (no unit summarized) has no word: nothing changes then.
void ShowOptionPicture(RefreshContext& c, int field, const char* words) {
    c.StateOnly();
    const std::int32_t value = Ui().orderOptions[field];
    if (value < InterfaceState::kSummaryMixed) return;
    c.SetBitmapFrame(value + 1);
    c.object->value = value;
    if (const char* tip = WordAt(words, std::int64_t(value) + 1)) HapObject::SetToolTip(c.object, tip, 0);
}

void ShowInitiative(RefreshContext& c) { ShowOptionPicture(c, kInitiativeOption, kInitiativeWords); }
void ShowLossTolerance(RefreshContext& c) { ShowOptionPicture(c, kLossToleranceOption, kLossToleranceWords); }

void ShowAutomaticSelected(RefreshContext& c) {
    c.selected = (Ui().orderFlags & kOptionAutomatic) != 0;
    c.StateOnly();
}

void ShowInitiativeWord(RefreshContext& c) { c.ShowTextOrNothing(WordAt(kInitiativeWords, std::int64_t(c.id) + 1)); }
void ShowSpeedWord(RefreshContext& c) { c.ShowTextOrNothing(WordAt(kSpeedWords, std::int64_t(c.id) + 1)); }
void ShowContactWord(RefreshContext& c) { c.ShowTextOrNothing(WordAt(kContactWords, std::int64_t(c.id) + 1)); }
void ShowLossWord(RefreshContext& c) { c.ShowTextOrNothing(WordAt(kLossToleranceWords, std::int64_t(c.id) + 1)); }
void ShowLossWordAfter(RefreshContext& c) {
    c.ShowTextOrNothing(WordAt(kLossToleranceWords, std::int64_t(c.id) + 2));
}
void ShowLossWordLast(RefreshContext& c) { c.ShowTextOrNothing(WordAt(kLossToleranceWords, 4)); }

void ShowOrderName(RefreshContext& c) { c.ShowTextOrNothing(OrderNameOf(TheWorldHere(), c.id)); }

void ShowOrderPicture(RefreshContext& c) {
    c.StateOnly();
    const char* name = OrderNameOf(TheWorldHere(), c.id);
    if (!name) return;
    c.SetBitmapFrame(c.id);
    HapObject::SetToolTip(c.object, name, 0);
}

void SummarizeTheSelection(RefreshContext& c) {
    TheSelectionServices().SummarizeSelection(&Ui().selectedUnits);
    c.StateOnly();
}

// Shown while a map order would send the units one by one: more than one unit goes in formation
// unless SHIFT (inverted by the formation option) sends them all to the hex.
void ShowFormationHint(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t count = Ui().selectedUnits.Count();
    if (count == 0) {
        c.visible = false;
        return;
    }
    const bool inverted = (TheOptions().miscFlags & Options::MiscFlag::bformationmoveshift) != 0;
    c.visible = count == 1 || c.shiftDown == inverted;
}

void ShowDistance(RefreshContext& c, HexCoord from, HexCoord to) {
    const World& world = TheWorldHere();
    std::int32_t distance = 0;
    if (!ShownHexDistance(HexMapShape::Of(world.mapHeader), from, to, world.mapHeader.hexScale, distance)) {
        c.visible = false;
        c.ShowNothing();
        return;
    }
    c.visible = true;
    c.ShowInt(distance);
}

void ShowOrderDistance(RefreshContext& c) {
    const Unit* first = FirstSelectedUnit();
    if (!first) {
        c.visible = false;
        c.ShowNothing();
        return;
    }
    const Simulation& sim = TheWorldHere().simulation;
    ShowDistance(c, StandingHexOf(*first), TheGameUi().targetOrderPending ? sim.selectedHex : sim.viewHex);
}

void ShowViewDistance(RefreshContext& c) {
    const Simulation& sim = TheWorldHere().simulation;
    ShowDistance(c, sim.selectedHex, sim.viewHex);
}

// ---- The context unit and unit rows ----

void ShowIfContextUnit(RefreshContext& c) { c.visible = c.ContextUnit() != nullptr; }

void ShowHoldFireSwitch(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    c.stateBit6 = unit == nullptr;
    if (unit) c.selected = (unit->pendingOrder.optionBits & kOptionHoldsFire) != 0;
}

template <std::uint32_t Bit>
void ShowIfOptionBit(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.visible = unit && (unit->pendingOrder.optionBits & Bit) != 0;
}

template <std::uint32_t Bit>
void ShowIfOrderFlag(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.visible = unit && (unit->pendingOrder.orderFlags & Bit) != 0;
}

void ShowGroupNumber(RefreshContext& c) {
    static char text[16];  // window thread only; read by the output step right after
    const Unit* unit = c.ContextUnit();
    if (!unit || unit->group == 0) {
        c.visible = false;
        c.ShowNothing();
        return;
    }
    std::snprintf(text, sizeof text, "[%2d]", int(unit->group));
    c.visible = true;
    c.ShowText(text);
}

void ShowIfPanelUnit(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.visible = unit && unit == ResolveUnitWord(Ui().panelUnit);
}

void ShowIfContextId(RefreshContext& c) { c.visible = c.id != 0; }
void ShowIfPanelUnitSet(RefreshContext& c) { c.visible = ResolveUnitWord(Ui().panelUnit) != nullptr; }

void ShowIfPanelUnitOnMission(RefreshContext& c) {
    const Unit* unit = ResolveUnitWord(Ui().panelUnit);
    c.visible = unit && unit->pendingOrder.missionWord > 0;
}

// The gates of the panel-row buttons: shown, and disabled (state bit 6) while the panel has no
// selected row or the object names no unit; the row's unit otherwise, null when it is gone.
Unit* PanelRowUnit(RefreshContext& c) {
    c.visible = true;
    c.StateOnly();
    if (c.id == 0 || !c.panelHadSelection) {
        c.stateBit6 = true;
        return nullptr;
    }
    c.stateBit6 = false;
    return UnitOfId(c.id);
}

void ShowIfRowUnitOnMission(RefreshContext& c) {
    const Unit* unit = PanelRowUnit(c);
    if (!c.stateBit6) c.visible = unit && unit->pendingOrder.missionWord > 0;
}

void ShowIfRowUnitBelowSize(RefreshContext& c) {
    const Unit* unit = PanelRowUnit(c);
    if (!c.stateBit6) c.visible = unit && unit->targetSize > unit->strength;
}

void EnableWithRow(RefreshContext& c) { PanelRowUnit(c); }

template <std::uint32_t Bit>
void ShowRowRequest(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.panelHadSelection && c.id != 0 ? UnitOfId(c.id) : nullptr;
    c.visible = unit != nullptr;
    if (unit) c.selected = (unit->pendingOrder.orderFlags & Bit) != 0;
}

// The unit of the units panel's selected row, or null (no list, no row, no unit).
const Unit* UnitsPanelRowUnit() {
    const OBLISTBOX* list = ListBoxOfWord(Ui().unitsPanelList);
    const HapObject* row = list ? list->NextSelectedRow(nullptr) : nullptr;
    return row ? UnitOfId(row->obUdef) : nullptr;
}

void ShowRowLoadsChosen(RefreshContext& c) {
    c.StateOnly();
    c.selected = false;
    c.stateBit6 = !c.panelHadSelection;
    if (c.stateBit6) return;
    if (const Unit* unit = UnitsPanelRowUnit())
        c.selected = (unit->pendingOrder.targetCategories & kTargetCategoryLoadChosen) != 0;
}

void ShowRowStaysPut(RefreshContext& c) {
    c.StateOnly();
    c.selected = false;
    c.stateBit6 = !c.panelHadSelection;
    if (c.stateBit6) return;
    if (const Unit* unit = UnitsPanelRowUnit()) c.selected = (unit->pendingOrder.optionBits & kOptionStaysPut) != 0;
}

// What a unit weighs with its load: a missile only itself; another unit its supplies and, when it
// is not carried itself, the units it carries.
float UnitWeightShown(const Unit& unit) {
    const UnitClass* unitClass = UnitClassOf(unit);
    const float own = unitClass ? unitClass->materialB * unit.strength : 0.0f;
    if (unit.unitFlags & kUnitMissile) return own;
    float weight = own + unit.reserveSupplies + unit.supply;
    if (!IsCarried(unit))
        ForEachCarried(unit, [&](const Unit& carried) {
            if (carried.strength > 0.0f) weight += TotalWeight(carried, true, true, true);
        });
    return weight;
}

void ShowUnitWeight(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (unit) c.ShowFloat(UnitWeightShown(*unit));
    else c.ShowNothing();
}

void ShowUnitReadiness(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    if (!c.slider || !unit) return;
    c.slider->SetMaxValue(1.0f);
    c.slider->SetValue(unit->readiness);
}

// Whether a unit's row sits one step in under its carrier's: a missile never; a unit whose hold
// takes room (by the places its cargo takes, or else by the cargo's weight); else a reserve unit
// standing on its own.
bool RowIsIndented(const Unit& unit) {
    if (unit.unitFlags & kUnitMissile) return false;
    if (!IsCarried(unit)) {
        float places = 0.0f;
        ForEachCarried(unit, [&](const Unit& carried) {
            if (const UnitClass* k = UnitClassOf(carried)) places += float(k->cargoWeight) * carried.strength;
        });
        if (places > 0.0f) return true;
    }
    float load = 0.0f;
    ForEachCarried(unit, [&](const Unit& carried) {
        if (carried.strength <= 0.0f) return;
        const UnitClass* k = UnitClassOf(carried);
        const float own = k ? k->materialB * carried.strength : 0.0f;
        if (carried.unitFlags & kUnitMissile) load += own;
        else load += own + CargoWeight(carried, true, true, true) + carried.supply;
    });
    if (load > 0.0f) return true;
    return !IsDestroyed(unit) && !IsCarried(unit) && unit.classId != 0 &&
           (unit.pendingOrder.orderState & kOrderStateInactive) != 0;
}

void IndentCargoRow(RefreshContext& c) {
    c.StateOnly();
    HapObject* o = c.object;
    std::int32_t x = o->obUdef;
    if (const Unit* unit = c.ContextUnit(); unit && RowIsIndented(*unit)) x += kCargoIndent;
    if (o->obRect.x0 == x) return;
    const std::int32_t width = o->obRect.Width();
    o->obRect.x0 = x;
    o->obRect.x1 = x + width;
    o->Invalidate();
}

void ShowWithoutSelection(RefreshContext& c) { c.visible = TheGameUi().selectionActive == 0; }
void ShowWithSelection(RefreshContext& c) { c.visible = TheGameUi().selectionActive != 0; }
void ShowIfUnitsSelected(RefreshContext& c) { c.visible = !Ui().selectedUnits.IsEmpty(); }
void ShowWithoutTitleBar(RefreshContext& c) { c.visible = TheGameUi().titleBarShown == 0; }

// ---- Unit list boxes ----

// The list sized to its rows, the object after the panel's list taking its place below.
void FitPanelList(RefreshContext& c, HapObject* follower) {
    OBLISTBOX* list = c.list;
    list->FitToRows(follower, GetRootWidth(list->Owner()), false, 0);
}

HapObject* AfterPanelList(const RefreshContext& c) {
    const HapObject* panel = ListBoxOfWord(Ui().panelList[c.panelIndex]);
    return panel ? panel->next : nullptr;
}

// The units on the context hex that the player sees.
void FillHexUnits(RefreshContext& c) {
    if (!c.list) return;
    constexpr std::uint32_t kPlainUnitRows = 0x2;
    FillWithHexUnits(c, kPlainUnitRows);
    FitPanelList(c, AfterPanelList(c));
}

// The stack pop-up of a map click: the picked units the player may select, under a head row when
// there are several, the pop-up's lists stacked after the fit.
void FillStackUnits(RefreshContext& c) {
    if (!c.list) return;
    constexpr std::uint32_t kStackRows = 0x40C1;
    c.list->listFilter = kStackRows;
    InterfaceState& ui = Ui();
    ui.contextRegionSlot = TheWorldHere().simulation.localSlot;
    ui.FillUnitPanelList(c.list, nullptr);
    // The head row's layout is looked up at each fill: a kept pointer would outlive a reloaded
    // layout registry.
    if (c.list->GetRowCount() > 1)
        if (HapScreen* head = FindHap("POPUPMENUMAPU_A")) c.list->AddLayoutRow(0, 0, head, -1, true, false, false);
    FitPanelList(c, AfterPanelList(c));
    if (HapObject* panel = ListBoxOfWord(ui.panelList[c.panelIndex]); panel && panel->Owner())
        LayoutPopupListBoxes(*panel->Owner());
}

// The target pop-up of an order: the units on the hex the order may act on, under the order's name.
void FillOrderTargets(RefreshContext& c) {
    if (!c.list) return;
    constexpr std::uint32_t kTargetRows = 0x48;
    FillWithHexUnits(c, kTargetRows);
    // The order is the screen's mode; a mode that names no order gets no head row.
    if (const char* name = OrderNameOf(TheWorldHere(), c.screen->mode))
        c.list->AddTextRow(name, -1, 0, 0, true, true, false, nullptr);
    c.list->FitToRows(c.screen->root, GetRootWidth(c.list->Owner()), false, 0);
}

// The units panel: the selection's units while a selection is active, else the unit groups.
void FillUnitsPanel(RefreshContext& c) {
    if (!c.list) return;
    constexpr std::uint32_t kSelectionRows = 0x81;
    OBLISTBOX* list = c.list;
    InterfaceState& ui = Ui();
    list->obFlags &= ~std::uint32_t(ListBoxFlag::radioList);  // rows of several units stay selected
    if (TheGameUi().selectionActive) {
        list->listFilter = kSelectionRows;
        ui.FillUnitPanelList(list, nullptr);
    } else {
        list->listFilter = 0;
        ui.FillUnitGroupList(list, 0);
    }
    if (ui.panelSelection[c.panelIndex] == 0) {
        const HapObject* row = list->NextSelectedRow(nullptr);
        const std::int32_t id = row ? row->obUdef : 0;
        ui.panelSelection[c.panelIndex] = id;
        ui.panelUnit = std::uint32_t(id);
    }
    ui.buildPanelList = 0;
    ui.unitsPanelList = InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(list));
    ui.shownListTab = 0;
}

// The order pop-up of the selection: the orders every selected unit may receive, the common
// mission chosen when nothing is; with no order to give, the pop-up closes and the selection ends.
void FillSelectionOrders(RefreshContext& c) {
    if (!c.list) return;
    OBLISTBOX* list = c.list;
    InterfaceState& ui = Ui();
    constexpr std::int32_t kPopupRows = 11;
    constexpr std::int32_t kPopupHeight = 200;
    ui.FillSelectionOrderList(list, 0, 1);
    const std::int32_t mission = ui.orderValues[0];
    // Quietly: a row chosen here gives no order.
    if (!list->NextSelectedRow(nullptr) && mission >= 0) list->SelectRowById(mission, false, false, false);
    ui.FitPopupToList(c.screen->root, list, kPopupRows, kPopupHeight);
    if (!list->IsEmpty()) return;
    TheGameUi().ClosePopupMenus(0);
    CancelMapActionAndTextEntry();
    ui.ClearSelection();
}

}  // namespace

void RegisterSelectionCodes(DisplayCodeTable& table) {
    // Selection and orders summary.
    table.Register(1475, ShowSelectionCount);
    table.Register(1476, ShowWeightedStrength);
    table.Register(1477, ShowTotalStrength);
    table.Register(1478, ShowReadiness);
    table.Register(1479, ShowChosenOrder);
    table.Register(1480, ShowCommonMission);
    table.Register(1481, ShowInitiativeWord);
    table.Register(1482, ShowSpeedWord);
    table.Register(1483, ShowInitiative);
    table.Register(1492, ShowContactWord);
    table.Register(1494, ShowLossWord);
    table.Register(1495, ShowLossTolerance);
    table.Register(1650, ShowOrderButton);
    table.Register(1674, ShowAutomaticSelected);
    table.Register(1751, SummarizeTheSelection);
    table.Register(1811, ShowLossWordAfter);
    table.Register(1812, ShowLossWordLast);
    table.Register(1920, ShowOrderDistance);
    table.Register(1921, ShowFormationHint);
    table.Register(1922, ShowViewDistance);
    table.Register(1930, ShowOrderName);
    table.Register(1931, ShowOrderPicture);
    table.Register(2174, ShowOrderPicture);
    table.Register(2177, ShowOrderName);

    // The context unit and unit rows.
    for (std::int32_t code : {1616, 1618, 1619, 1621, 1622, 1627, 1860, 1976, 1977, 1978, 2123})
        table.Register(code, ShowIfContextUnit);
    table.Register(1485, ShowHoldFireSwitch);
    table.Register(1924, ShowIfOptionBit<kOptionAutomatic>);
    table.Register(1925, ShowIfOptionBit<kOptionHoldsFire>);
    table.Register(1947, ShowIfOrderFlag<kOrderFlagFirstRequest>);
    table.Register(1948, ShowIfOrderFlag<kOrderFlagSecondRequest>);
    table.Register(1949, ShowIfOptionBit<kOptionHoldsFire>);
    table.Register(1958, ShowGroupNumber);
    table.Register(1980, ShowIfPanelUnit);
    table.Register(1853, ShowIfContextId);
    table.Register(1854, ShowIfPanelUnitSet);
    table.Register(1856, ShowIfPanelUnitOnMission);
    table.Register(1738, ShowIfRowUnitOnMission);
    table.Register(1739, ShowIfRowUnitBelowSize);
    table.Register(1740, EnableWithRow);
    table.Register(2002, ShowRowRequest<kOrderFlagFirstRequest>);
    table.Register(2003, ShowRowRequest<kOrderFlagSecondRequest>);
    table.Register(1933, ShowRowLoadsChosen);
    table.Register(1934, ShowRowStaysPut);
    table.Register(1774, ShowUnitWeight);
    table.Register(1775, ShowUnitReadiness);
    table.Register(1625, IndentCargoRow);
    for (std::int32_t code : {1753, 2006}) table.Register(code, ShowWithoutSelection);
    for (std::int32_t code : {1888, 1981, 2007, 2014}) table.Register(code, ShowWithSelection);
    for (std::int32_t code : {1895, 1896}) table.Register(code, ShowIfUnitsSelected);
    table.Register(2019, ShowWithoutTitleBar);

    // Unit list boxes.
    table.Register(1608, FillHexUnits);
    table.Register(1890, FillSelectionOrders);
    table.Register(1926, FillStackUnits);
    table.Register(1927, FillOrderTargets);
    table.Register(2010, FillUnitsPanel);
}

void ShowSelectionOptionPicture(RefreshContext& c, int field, const char* words) { ShowOptionPicture(c, field, words); }

}  // namespace vt
