#include "screens/unit_selection.h"

#include <mutex>
#include <vector>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/link_paths.h"
#include "platform/window_codes.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_placement.h"
#include "units/upkeep_rules.h"
#include "world/game_setup.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

SelectionServices* g_services = nullptr;

// The units department's selection tab.
constexpr std::int32_t kUnitsSelectionTab = 2;
// The route of a selection placed like a link path.
constexpr std::int32_t kSelectionPathMode = 2;
// Unit rows of the units panel have ids of 256 or more; group rows 1..255; -1 is a placeholder.
constexpr std::int32_t kFirstUnitRowId = 256;
constexpr std::int32_t kPlaceholderRowId = -1;
// Bit 0x40 of the target categories is always set once the player edits a category.
constexpr std::uint32_t kTargetCategoryEdited = 0x40;
// The target categories the default-orders page shows.
constexpr std::uint32_t kDefaultTargetCategories = 15;
// The local region's pending policy bit that lets the extra attack value count twice.
constexpr std::uint32_t kPolicyExtraAbility = 0x2;
// Class kinds 0..21; unit groups 0..255 (group 0 is no group).
constexpr int kClassKinds = 22;
constexpr int kGroupNumbers = 256;

// A unit of the local player that is still in the game.
bool IsLivePlayerUnit(const World& world, const Unit& unit) {
    return !IsDestroyed(unit) && unit.classId != 0 && unit.ownerSlot == world.simulation.localSlot;
}

// The node of `list` naming `unit`, or null. Words are compared by the unit they name, so the
// lists never hold one unit twice whatever word it was entered with.
SortItem* FindUnitItem(const IntrusiveList<SortItem>& list, const Unit* unit) {
    for (SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (ResolveUnitWord(n->item) == unit) return n;
    return nullptr;
}

void AppendUnitIfMissing(IntrusiveList<SortItem>& list, Unit* unit) {
    if (FindUnitItem(list, unit)) return;
    SortItem* node = NewRecord<SortItem>();
    node->item = UnitInterfaceWord(unit);
    node->key = 0.0f;
    list.PushBack(node);
}

void FreeNode(IntrusiveList<SortItem>& list, SortItem* node) {
    list.Unlink(node);
    RecordFree(node, sizeof(SortItem));
}

void RemoveUnitItem(IntrusiveList<SortItem>& list, const Unit* unit) {
    if (SortItem* n = FindUnitItem(list, unit)) FreeNode(list, n);
}

// Walks a unit list, resolving each word: the visitor gets the node and its unit (null when the
// word names no unit any more). The next node is read first, so the visitor may unlink its node.
template <class Visit>
void ForEachListedUnit(IntrusiveList<SortItem>& list, Visit visit) {
    for (SortItem* n = list.Head(); n;) {
        SortItem* after = IntrusiveList<SortItem>::Next(n);
        visit(n, ResolveUnitWord(n->item));
        n = after;
    }
}

// One value of the orders summary: unset until the first unit, then the common value or mixed.
class SummaryValue {
public:
    void Merge(std::uint32_t value) {
        if (state_ == kUnset) {
            state_ = kSet;
            value_ = value;
        } else if (state_ == kSet && value_ != value) {
            state_ = kMixed;
        }
    }
    void MarkMixedIfSet() {
        if (state_ == kSet) state_ = kMixed;
    }
    // As the summary stores it; `toWord` turns a common value into the stored word.
    template <class ToWord>
    std::int32_t Stored(ToWord toWord) const {
        if (state_ == kUnset) return InterfaceState::kSummaryUnset;
        if (state_ == kMixed) return InterfaceState::kSummaryMixed;
        return std::int32_t(toWord(value_));
    }
    std::int32_t Stored() const {
        return Stored([](std::uint32_t v) { return v; });
    }

private:
    enum State { kUnset, kSet, kMixed };
    State state_ = kUnset;
    std::uint32_t value_ = 0;
};

// The unit's order-panel word of a unit handle held in an order (0 for none): the panel keeps
// interface words, never raw handles.
std::uint32_t OrderUnitWord(std::uint32_t handleValue) {
    return handleValue == 0 ? 0 : UnitInterfaceWord(UnitHandle::FromValue(handleValue));
}

// The summary's sixteen options packed two bits each. An option that is unset or mixed has no
// value of its own: it keeps the bits `current` holds there, so that no unit or default gets an
// option nobody chose.
std::uint32_t PackOrderOptions(const std::int32_t (&options)[InterfaceState::kOrderOptions], std::uint32_t current) {
    std::uint32_t packed = current;
    for (int i = 0; i < InterfaceState::kOrderOptions; ++i) {
        if (options[i] < 0 || options[i] > 3) continue;
        packed = (packed & ~(3u << (2 * i))) | (std::uint32_t(options[i]) << (2 * i));
    }
    return packed;
}

bool LocalPolicyAllowsExtra(const World& world) {
    const Region* local = world.RegionAtSlot(world.simulation.localSlot);
    return local && (local->pendingState.policyFlags & kPolicyExtraAbility) != 0;
}

// Inside the map view's visible hex range; a column that is seen across the east-west seam
// counts too.
bool InVisibleRange(const Unit& unit, std::int32_t mapWidth) {
    const std::int32_t c0 = MapView::VisibleCol0(), c1 = MapView::VisibleCol1();
    const std::int32_t r0 = MapView::VisibleRow0(), r1 = MapView::VisibleRow1();
    const std::int32_t x = unit.x, y = unit.y;
    return r0 <= y && y <= r1 && x <= c1 && (x >= c0 || x <= c1 - mapWidth);
}

std::uint32_t SelectedHexPacked(const World& world) { return world.simulation.selectedHex.Packed(); }

}  // namespace

// ---- Shared pieces ----

std::uint32_t SelectionAbilitiesOfClass(const UnitClass& unitClass, bool policyAllowsExtra) {
    const std::uint16_t* a = unitClass.attackValues;
    // The class record's spare ninth combat rating is the extra attack value.
    const bool s = unitClass.combatRating9 != 0;
    std::uint32_t bits = 0;
    if (a[0] || a[1] || s) bits |= SelectionAbility::firstTargets;
    if (a[3] || a[4] || a[5]) bits |= SelectionAbility::middleTargets;
    if (a[6] || s) bits |= SelectionAbility::sixthTarget;
    if (a[7]) bits |= SelectionAbility::seventhTarget;
    if (a[2] || s) bits |= SelectionAbility::secondTarget;
    if (s) bits |= SelectionAbility::extra;
    if (s && policyAllowsExtra) bits |= SelectionAbility::policyExtra;
    return bits;
}

void SetSelectedFlags(const IntrusiveList<SortItem>& list) {
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (Unit* unit = ResolveUnitWord(n->item)) unit->SetFlags3(kUnitSelected);
}

void ClearSelectedFlags() {
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    for (Unit* unit : world.units) unit->ClearFlags3(kUnitSelected);
}

bool LocalPlayerSeesUnit(const World& world, const Unit& unit) {
    const std::int32_t localSlot = world.simulation.localSlot;
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) || localSlot < 0) return true;
    if (unit.ownerSlot == localSlot) return true;
    const Region* local = world.RegionAtSlot(localSlot);
    return local ? local->CanSeeUnit(unit) : unit.spottedBy.Has(localSlot);
}

// ---- Services ----

void SelectionServices::SelectGroup(std::int32_t group, std::int32_t add) { TheInterface().SelectGroup(group, add); }
void SelectionServices::SummarizeSelection(IntrusiveList<SortItem>* list) { TheInterface().SummarizeSelection(list); }
void SelectionServices::OrderSelectionToHex(std::int32_t order, std::uint32_t hex, std::int32_t keepFormation,
                                            std::uint32_t targetUnit, std::int32_t resetSpeed,
                                            std::int32_t referenceSpeed) {
    TheInterface().OrderSelectionToHex(order, hex, keepFormation, targetUnit, resetSpeed, referenceSpeed);
}
bool SelectionServices::ShiftHeld() { return TheApplication().KeyHeld(kVkShift); }
bool SelectionServices::CtrlHeld() { return TheApplication().KeyHeld(kVkControl); }
void SelectionServices::OpenPopupAtMouse(const char* layout, std::int32_t mode) {
    OpenHapAt(layout, mode, -1, -1, kKeepCurrent, 0);
}
void SelectionServices::BeginLinkPathPlacement(std::int32_t mode) { vt::BeginLinkPathPlacement(mode); }
void SelectionServices::OpenDepartment(std::int32_t department, std::int32_t subTab) {
    TheInterface().OpenDepartment(department, subTab);
}
void SelectionServices::EndTextEntry() { TheApplication().EndTextEntry(); }
void SelectionServices::CancelMapActionMode() { vt::CancelMapActionMode(); }
void SelectionServices::HideAutoHidePanels(std::int32_t unpinAll) { vt::HideAutoHidePanels(unpinAll); }

SelectionServices& TheSelectionServices() {
    static SelectionServices* game = new SelectionServices;  // outlives every screen
    return g_services ? *g_services : *game;
}

ScopedSelectionServices::ScopedSelectionServices(SelectionServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedSelectionServices::~ScopedSelectionServices() { g_services = previous_; }

// ---- The selection lists ----

void InterfaceState::ClearSelection() {
    GameUi& ui = TheGameUi();
    MapView& view = TheMapView();
    SelectionServices& services = TheSelectionServices();
    if (ui.selectionActive) {
        services.EndTextEntry();
        services.CancelMapActionMode();
        TheOptions().overlayFlags &= ~Options::OverlayFlag::ovshowtagsset;
        view.placementClass = 0;
        services.HideAutoHidePanels(0);
    }
    ui.selectionActive = 0;
    ui.selectionMade = 0;
    ui.showSelectionOrders = 0;
    ui.showSelectedRoutes = 0;
    ui.targetOrderPending = 0;
    view.placementActive = 0;
    ClearSelectedFlags();
    selectedUnits.FreeAll();
    selectionCandidates.FreeAll();
    services.SummarizeSelection(&selectedUnits);
}

void InterfaceState::ClearTargetList() { targetList.FreeAll(); }

void InterfaceState::PruneUnitList(IntrusiveList<SortItem>& list, std::int32_t movementType) {
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    ForEachListedUnit(list, [&](SortItem* node, Unit* unit) {
        const bool stays = unit && IsLivePlayerUnit(world, *unit) &&
                           (movementType < 0 || unit->movementType == movementType);
        if (stays) return;
        if (unit) unit->ClearFlags3(kUnitSelected);
        FreeNode(list, node);
    });
}

void InterfaceState::SelectUnitList(IntrusiveList<SortItem>& list, std::int32_t openUnitsDepartment) {
    World& world = TheWorld();
    GameUi& ui = TheGameUi();
    SelectionServices& services = TheSelectionServices();
    if (currentDepartment != kUnitsDepartment) movementClassFilter = 0;
    PruneUnitList(list, movementClassFilter - 1);
    if (SelectedHexPacked(world) != 0) services.BeginLinkPathPlacement(kSelectionPathMode);
    ui.selectionActive = 1;
    ui.showSelectionOrders = 1;
    ui.selectionMade = 1;
    // The selected units' routes show on the map while they stay selected.
    ui.showSelectedRoutes = 1;
    ui.chosenOrder = TheOptions().unitorderdefault;
    // The unit panels show a unit of the selection: the one they showed, when it is selected.
    if (!list.IsEmpty() && !list.FindItem(panelUnit)) panelUnit = list.Head()->item;
    TheMapView().placementActive = 1;
    SetSelectedFlags(list);
    SummarizeSelectionOrders(list);
    // The figures of the selection (strength, manpower, readiness) follow it at once: a panel that
    // shows them must not read the last selection's, or zeros, until something recomputes them.
    services.SummarizeSelection(&list);
    if (openUnitsDepartment) {
        unitsDeptFromSelection = 1;
        services.OpenDepartment(kUnitsDepartment, kUnitsSelectionTab);
    }
}

void InterfaceState::SelectFromListBox(OBLISTBOX& listBox, std::int32_t takeAllRows) {
    for (UnitGroup& group : unitGroups) group.flags &= ~UnitGroup::kPicked;
    // Only unit rows stay checkable: group and placeholder rows lose their toggle.
    for (HapObject* row = listBox.FirstRow(); row; row = row->next) {
        if (row->obSysuse != 0) continue;
        if ((row->obFlags & ObFlag::OBF_TOGGLE) && row->obUdef < kFirstUnitRowId)
            row->obFlags &= ~ObFlag::OBF_TOGGLE;
    }
    // A group row that is on picks its group and goes off (quietly: the list hears nothing).
    for (HapObject* row = listBox.FirstRow(); row; row = row->next) {
        if (row->obSysuse != 0 || !row->IsSelected()) continue;
        const std::int32_t id = row->obUdef;
        if (id == kPlaceholderRowId || id < 0 || id >= kFirstUnitRowId) continue;
        unitGroups[id].flags |= UnitGroup::kPicked;
        row->obState &= ~ObState::OBS_SELECTED;
    }
    listBox.CollectRowIds(selectionCandidates, true);
    listBox.CollectRowIds(selectedUnits, takeAllRows != 0);
    SelectionServices& services = TheSelectionServices();
    for (std::int32_t group = 1; group < kGroupNumbers; ++group)
        if (unitGroups[group].flags & UnitGroup::kPicked) services.SelectGroup(group, 1);
    if (!selectedUnits.IsEmpty()) {
        TheGameUi().selectionMade = 1;
        SelectUnitList(selectedUnits, 1);
    }
}

void InterfaceState::RefreshSelectedBits() {
    ClearSelectedFlags();
    TheSelectionServices().SummarizeSelection(&selectedUnits);
    if (selectedUnits.IsEmpty()) return;
    SetSelectedFlags(selectedUnits);
    SummarizeSelectionOrders(selectedUnits);
}

void InterfaceState::EditSelection(std::int32_t mode) {
    World& world = TheWorld();
    const std::int32_t mapWidth = world.mapHeader.width;
    std::vector<std::int32_t> kindCount(kClassKinds, 0);
    std::vector<std::int32_t> groupCount(kGroupNumbers, 0);
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        if (mode > 0) {
            for (std::int32_t i = 0; i < world.simulation.unitClassCount; ++i)
                if (UnitClass* c = UnitClassRowAt(world, i)) c->scratchBits &= ~1u;
            ForEachListedUnit(selectedUnits, [&](SortItem*, Unit* unit) {
                if (!unit) return;
                if (UnitClass* c = UnitClassRowAt(world, unit->unitClass)) c->scratchBits |= 1u;
                if (unit->classKind < kClassKinds) ++kindCount[unit->classKind];
                ++groupCount[unit->group];
            });
        }
        auto classMarked = [&](const Unit& unit) {
            const UnitClass* c = UnitClassRowAt(world, unit.unitClass);
            return c && (c->scratchBits & 1u);
        };
        auto kindListed = [&](const Unit& unit) {
            return unit.classKind < kClassKinds && kindCount[unit.classKind] > 0;
        };
        // Modes 1 and 2 drop the matching candidates, then select what is left.
        auto dropCandidates = [&](auto matches) {
            ForEachListedUnit(selectionCandidates, [&](SortItem* node, Unit* unit) {
                if (!unit || !matches(*unit)) return;
                RemoveUnitItem(selectedUnits, unit);
                FreeNode(selectionCandidates, node);
            });
            selectedUnits.CopySortItems(selectionCandidates);
        };
        // Modes 3 to 7 add the player's active units that match from the World's list; a unit
        // without a mission is selected as well.
        auto addUnits = [&](auto matches) {
            for (Unit* unit : world.units) {
                if (!IsLivePlayerUnit(world, *unit)) continue;
                if ((unit->pendingOrder.orderState & kOrderStateInactive) || (unit->unitFlags & kUnitCovert)) continue;
                if (!matches(*unit)) continue;
                AppendUnitIfMissing(selectionCandidates, unit);
                if (std::int32_t(unit->pendingOrder.missionWord) <= 0) AppendUnitIfMissing(selectedUnits, unit);
            }
        };
        switch (mode) {
        case 0:
            ForEachListedUnit(selectedUnits, [&](SortItem*, Unit* unit) {
                if (unit) RemoveUnitItem(selectionCandidates, unit);
            });
            selectedUnits.CopySortItems(selectionCandidates);
            break;
        case 1: dropCandidates(classMarked); break;
        case 2: dropCandidates(kindListed); break;
        case 3: addUnits(classMarked); break;
        case 4: addUnits([&](const Unit& u) { return classMarked(u) && InVisibleRange(u, mapWidth); }); break;
        case 5: addUnits(kindListed); break;
        case 6: addUnits([&](const Unit& u) { return kindListed(u) && InVisibleRange(u, mapWidth); }); break;
        case 7: addUnits([&](const Unit& u) { return u.group != 0 && groupCount[u.group] > 0; }); break;
        default: break;
        }
    }
    ClearSelectedFlags();
    SetSelectedFlags(selectedUnits);
    TheSelectionServices().SummarizeSelection(&selectedUnits);
    if (!selectedUnits.IsEmpty()) SummarizeSelectionOrders(selectedUnits);
}

// ---- The orders summary ----

void InterfaceState::SummarizeSelectionOrders(IntrusiveList<SortItem>& list) {
    World& world = TheWorld();
    const bool policyAllowsExtra = LocalPolicyAllowsExtra(world);
    SummaryValue missionWord, classKind, classId, missionCount, missionParameter, targetUnit;
    SummaryValue options[kOrderOptions];
    orderFlags = ~0u;
    targetCategories = ~0u;
    selectionAbilities = 0;
    orderReserved = kSummaryUnset;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        ForEachListedUnit(list, [&](SortItem* node, Unit* unit) {
            if (!unit) {
                FreeNode(list, node);  // the unit is gone: its word leaves the list
                return;
            }
            if (IsDestroyed(*unit) || unit->classId == 0) return;
            const UnitOrder& order = unit->pendingOrder;
            missionWord.Merge(order.missionWord);
            classKind.Merge(unit->classKind);
            classId.Merge(unit->classId);
            missionParameter.Merge(order.missionParameter.value());
            targetUnit.Merge(order.targetUnit.value());
            for (int i = 0; i < kOrderOptions; ++i) options[i].Merge(order.Option(i));
            // The count is in use only while the training bit is set: it merges only from such
            // units, and any other unit mixes a count already taken.
            if (order.missionFlags & kMissionTraining) missionCount.Merge(order.missionCount);
            else missionCount.MarkMixedIfSet();
            orderFlags &= order.optionBits;
            targetCategories &= order.targetCategories;
            if (const UnitClass* c = UnitClassOf(*unit)) selectionAbilities |= SelectionAbilitiesOfClass(*c, policyAllowsExtra);
        });
    }
    orderValues[0] = missionWord.Stored();
    orderValues[1] = classKind.Stored();
    orderValues[2] = classId.Stored();
    orderValues[3] = missionCount.Stored();
    orderValues[4] = missionParameter.Stored(OrderUnitWord);
    orderValues[5] = targetUnit.Stored(OrderUnitWord);
    for (int i = 0; i < kOrderOptions; ++i) orderOptions[i] = options[i].Stored();
    ordersChanged = 0;
    orderFlagsChanged = 0;
    targetCategoriesChanged = 0;
}

// ---- The selection summary ----

void InterfaceState::SummarizeSelection(IntrusiveList<SortItem>* list) {
    weightedStrength = totalStrength = supplyFillSum = stockFillSum = readiness = 0.0f;
    commonClass = commonClassKind = commonMovementType = kSummaryUnset;
    if (!list) return;
    World& world = TheWorld();
    SummaryValue classId, classKind, movementType, mission;
    std::int32_t counted = 0;
    // A stock with no room reads as full: a class without that stock never looks short of it.
    auto fill = [](float stock, float capacity) { return capacity == 0.0f ? 1.0f : stock / capacity; };
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        ForEachListedUnit(*list, [&](SortItem*, Unit* unit) {
            if (!unit || IsDestroyed(*unit) || unit->classId == 0) return;
            const UnitClass* c = UnitClassOf(*unit);
            if (!c) return;
            weightedStrength += float(c->personnel) * unit->strength;
            totalStrength += unit->strength;
            // The supply room of a transport shrinks by what its overloaded hold takes.
            supplyFillSum += fill(unit->supply, SupplyLimit(*unit, *c));
            stockFillSum += fill(unit->fuel, c->missileFuel * unit->strength);
            classId.Merge(unit->classId);
            classKind.Merge(c->kind);
            movementType.Merge(unit->movementType);
            mission.Merge(unit->pendingOrder.missionWord);
            ++counted;
        });
    }
    // The common mission follows the units: an order that keeps the selection (a panel's button,
    // a day's march) changes it without a new selection, and the orders summary is taken only
    // when the selection changes.
    orderValues[0] = mission.Stored();
    commonClass = classId.Stored();
    commonClassKind = classKind.Stored();
    commonMovementType = movementType.Stored();
    if (counted > 0) readiness = (supplyFillSum + stockFillSum) / float(2 * counted);
}

void InterfaceState::LoadRegionOrderDefaults() {
    World& world = TheWorld();
    Region* local = world.RegionAtSlot(world.simulation.localSlot);
    if (!local) return;
    const std::uint32_t packed = local->pendingState.DefaultUnitOptions();
    for (int i = 0; i < kOrderOptions; ++i) orderOptions[i] = std::int32_t(packed >> (2 * i) & 3u);
    orderFlags = local->pendingState.DefaultUnitOptionBits();
    targetCategories = kDefaultTargetCategories;
    selectionAbilities = SelectionAbility::extra;
    orderReserved = kSummaryUnset;
    ordersChanged = 0;
    orderFlagsChanged = 0;
    targetCategoriesChanged = 0;
}

void InterfaceState::SaveRegionOrderDefaults() {
    World& world = TheWorld();
    Region* local = world.RegionAtSlot(world.simulation.localSlot);
    if (!local) return;
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_DEFAULT_UNIT_OPTIONS});
    command->args[0] = orderFlags | kOptionBitsSet;
    command->args[1] = PackOrderOptions(orderOptions, local->pendingState.DefaultUnitOptions());
    GameCommand::Post(command);
    targetCategories = 0;
    ordersChanged = 0;
    orderFlagsChanged = 0;
    targetCategoriesChanged = 0;
}

void InterfaceState::ApplyOrderSettingsToAllUnits() {
    World& world = TheWorld();
    const std::uint32_t flags = orderFlags | kOptionBitsSet;
    // What to send is decided under the unit-list lock and sent after it: posting takes the
    // simulation-step lock, which is never taken inside the unit-list lock.
    struct Change {
        std::uint32_t code, unitId, word;
    };
    std::vector<Change> changes;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        for (Unit* unit = world.units.Tail(); unit; unit = IntrusiveList<Unit>::Prev(unit)) {
            if (!IsLivePlayerUnit(world, *unit)) continue;
            const UnitOrder& order = unit->pendingOrder;
            if (order.optionBits & kOptionKeepsOwnSettings) continue;
            if (unit->unitFlags & (kUnitFacility | kUnitMissile | kUnitCovert)) continue;
            if (order.optionBits != flags) changes.push_back({CMD_SET_UNIT_OPTION_WORD, unit->unitId, flags});
            const std::uint32_t packed = PackOrderOptions(orderOptions, order.options);
            if (order.options != packed) changes.push_back({CMD_SET_UNIT_OPTIONS, unit->unitId, packed});
        }
    }
    for (const Change& change : changes) {
        GameCommand* command = NewRecord<GameCommand>(change.code);
        command->args[0] = change.unitId;
        command->args[1] = change.word;
        GameCommand::Post(command);
    }
}

void InterfaceState::SetSelectionOrderField(std::int32_t isOption, std::int32_t indexOrBits, std::int32_t value) {
    if (isOption) {
        if (indexOrBits < 0 || indexOrBits >= kOrderOptions) return;  // a layout value out of range
        orderOptions[indexOrBits] = value;
    } else {
        const std::uint32_t mask = std::uint32_t(indexOrBits);
        if (value) orderFlags |= mask;
        else orderFlags &= ~mask;
        orderFlagsChanged |= mask;
    }
    ordersChanged = 1;
    TheSelectionServices().OrderSelectionToHex(0, SelectedHexPacked(TheWorld()), 0, 0, 0, 0);
}

void InterfaceState::SetSelectionTargetCategory(std::int32_t bit, std::int32_t on) {
    if (bit < 0 || bit > 31) return;  // a layout value out of range
    const std::uint32_t mask = 1u << bit;
    if (on) targetCategories |= mask;
    else targetCategories &= ~mask;
    targetCategories |= kTargetCategoryEdited;
    targetCategoriesChanged |= mask | kTargetCategoryEdited;
    ordersChanged = 1;
    TheSelectionServices().OrderSelectionToHex(0, SelectedHexPacked(TheWorld()), 0, 0, 0, 0);
}

}  // namespace vt
