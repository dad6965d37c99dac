// The map action modes: arming and cancelling a mode, what a click on a hex does in each, the
// placement of a unit or facility class, and the two tests the map's action-mode marker shares.
#include <mutex>

#include "gui/hap_screen.h"
#include "mapview/map_editor.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "ai/hotspot.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/link_paths.h"
#include "screens/map_actions.h"
#include "screens/map_distance.h"
#include "screens/map_editor_brush.h"
#include "screens/map_markers.h"
#include "screens/unit_builds.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/checked_table.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

MapActionServices g_defaultServices;
MapActionServices* g_services = &g_defaultServices;

// The relations of the ORDERS row's permission bytes: own, allied, neutral, at war.
constexpr int kRelations = 4;
constexpr int kRelationOwn = 0;
constexpr int kRelationAllied = 1;
constexpr int kRelationNeutral = 2;
constexpr int kRelationAtWar = 3;
// Presence bits of the four unit categories: the hex shows units.
constexpr std::uint8_t kPresenceUnits = 0xF;


// A construction unit that is sent must be whole and idle, and not held by its automatic option.
constexpr float kConstructionMinStrength = 1.0f;
constexpr std::uint32_t kOptionAutomatic = 0x40000000;
// CMD_SET_UNIT_MISSION's last word: the mission has no count limit.
constexpr std::uint32_t kMissionNoCount = 255;

// The size of a facility a placement orders.
constexpr float kPlacedFacilitySize = 1.0f;
// Products a facility class's output table has.
constexpr int kProducts = 11;

bool IsLiveUnit(const Unit& unit) { return !IsDestroyed(unit) && unit.classId != 0; }

// The relation index of region slot `slot` to `viewer`, by the viewer's pending sets.
int RelationIndex(const Region& viewer, std::int32_t slot) {
    if (slot == viewer.slotIndex) return kRelationOwn;
    if (slot < 0 || slot > 0xFF) return kRelationNeutral;
    const auto s = std::uint8_t(slot);
    if (viewer.pendingState.alliedSet.Has(s)) return kRelationAllied;
    if (viewer.pendingState.atWarSet.Has(s)) return kRelationAtWar;
    return kRelationNeutral;
}

// Whether `viewer` sees the unit: always without fog of war and for its own units, else by the
// region's sight (spotted by it, or by a region it shares sight with).
bool ViewerSeesUnit(const World& world, const Region& viewer, const Unit& unit) {
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar)) return true;
    if (unit.ownerSlot == viewer.slotIndex) return true;
    return viewer.CanSeeUnit(unit);
}

// The named ORDERS row of `order`, or null: a number from an option or a layout may be anything.
const OrderRow* NamedOrderRow(const World& world, std::int64_t order) {
    const OrderRow* row = CheckedEntry(world.orderRows, order);
    if (!row || !row->name) return nullptr;
    return StrGet(row->name)[0] ? row : nullptr;
}

Region* LocalRegion(World& world) { return world.RegionAtSlot(world.simulation.localSlot); }

Hex* SelectedHex(World& world, std::uint32_t& packed) {
    packed = world.simulation.selectedHex.Packed();
    return packed != 0 ? HexAtPacked(world, packed) : nullptr;
}

bool IsLinearClass(const UnitClass& c) { return (c.classFlags2 & UnitClass::ClassFlag2::linear80) != 0; }

// Mode 1: the facility's destination, then the facility's hex selected again.
void SetFacilityDestinationTo(World& world, GameUi& ui, std::uint32_t destination) {
    const std::uint32_t facilityHex = ui.actionOriginHex;
    if (facilityHex == 0 || destination == 0) return;
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_FACILITY_DESTINATION});
    command->position = facilityHex;
    command->args[0] = ui.actionArgument;
    command->args[1] = destination;
    GameCommand::Post(command);
    const HexCoord at = HexCoord::FromPacked(facilityHex);
    world.simulation.SelectHex(at.x, at.y);
}

// Mode 3: the mode's unit gets the clicked hex as its mission target.
void SetMissionTargetTo(std::uint32_t target, std::uint32_t unitWord) {
    const Unit* unit = ResolveUnitWord(unitWord);
    if (!unit || !IsLiveUnit(*unit) || target == 0) return;
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_UNIT_MISSION_TARGET});
    command->position = target;
    command->args[0] = unit->unitId;
    GameCommand::Post(command);
}

// Mode 4: a map marker of the local region at the hex, unless it has one there, with the five
// settings as they stand (screens/map_markers.h).
void AddLocalMarker(World& world, const Hex& hex) {
    const InterfaceState& state = TheInterface();
    std::uint8_t settings[kHotspotSettings];
    for (int k = 0; k < kHotspotSettings; ++k) settings[k] = std::uint8_t(state.hotspotDefaults[k]);
    AddMapMarker(world, world.simulation.localSlot, hex, settings);
}

// Whether the unit may be sent as the nearest construction unit of the local region.
bool IsIdleConstructionUnit(const Unit& u, std::int32_t localSlot) {
    if (!IsLiveUnit(u) || (u.unitFlags & kUnitFacility) || u.ownerSlot != localSlot) return false;
    if (u.classId != kConstructionUnitClass) return false;
    const UnitOrder& order = u.pendingOrder;
    if ((order.orderState & kOrderStateInactive) || IsCarried(u) || !(u.strength >= kConstructionMinStrength))
        return false;
    const UnitClass* c = UnitClassOf(u);
    if (!c || c->category != 0) return false;
    if (order.orderWord != 0 || order.missionFlags != 0 || (order.optionBits & kOptionAutomatic)) return false;
    // A missile in stock stands on no hex.
    if ((u.unitFlags & kUnitMissile) && u.PackedPosition() == 0) return false;
    return true;
}

// Mode 7: the nearest idle construction unit of the local region (the first found of equals) is
// sent to the hex with the default order, and the region's operation bit is set.
void SendNearestConstructionUnit(World& world, GameUi& ui, const Hex& hex, std::uint32_t target) {
    Region* local = LocalRegion(world);
    if (!local || !IsOrderAvailableAtHex(*local, hex, ui.chosenOrder)) return;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord to = HexCoord::FromPacked(target);
    const std::int32_t localSlot = world.simulation.localSlot;
    std::uint32_t unitId = 0;
    std::uint8_t owner = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        std::int32_t best = 0;
        bool found = false;
        for (const Unit* u : world.units) {
            if (!IsIdleConstructionUnit(*u, localSlot)) continue;
            std::int32_t distance = 0;
            if (!ShownHexDistance(map, HexCoord::FromPacked(u->PackedPosition()), to, 1, distance)) continue;
            if (!found || distance < best) {
                found = true;
                best = distance;
                unitId = u->unitId;
                owner = u->ownerSlot;
            }
        }
        if (!found) return;
    }
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_UNIT_MISSION}, owner);
    command->position = target;
    command->args[0] = unitId;
    command->args[1] = std::uint32_t(ui.chosenOrder);
    command->args[2] = 0;
    command->args[3] = kMissionNoCount;
    GameCommand::Post(command);
    local->pendingState.SetStateFlags(kStateOperationOrdered);
}

// Mode 8: units of the class being placed ordered at a base of the local region that hosts them.
void BuildAtBase(World& world) {
    std::uint32_t packed = 0;
    const Hex* hex = SelectedHex(world, packed);
    const std::uint32_t classId = TheMapEditorBrush().placementClass;
    if (!hex || hex->ownerSlot != world.simulation.localSlot || classId == 0) return;
    if (!HexHasFacilityForClass(*hex, classId)) return;
    TheMapActionServices().RequestUnitBuild(classId, 1);
}

}  // namespace

// ---- Services ----

void MapActionServices::ClosePopupMenus() { TheGameUi().ClosePopupMenus(0); }
void MapActionServices::ClearSelection() { TheInterface().ClearSelection(); }
bool MapActionServices::FacilityBuildableAt(Hex& hex, std::uint8_t regionSlot, std::uint32_t classId) {
    // The check walks the hex's chain and its neighbours': one hold of the chain lock.
    std::lock_guard<std::recursive_mutex> hold(TheWorld().Lock(WorldLock::HexChains));
    return hex.BuildFacility(false, 0, regionSlot, classId, kPlacedFacilitySize, 1, 0.0f, 0) != 0;
}
void MapActionServices::RequestUnitBuild(std::uint32_t classId, std::int32_t count) {
    vt::RequestUnitBuild(classId, count);
}
void MapActionServices::BuildAndPlaceUnit(Region& owner, std::uint32_t classId, std::uint32_t packedHex) {
    Region* region = &owner;
    RunEditorWrite([region, classId, packedHex] { region->BuildAndPlaceUnits(classId, 1, packedHex, 0, 0, nullptr, 0); });
}

MapActionServices& TheMapActionServices() { return *g_services; }
ScopedMapActionServices::ScopedMapActionServices(MapActionServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedMapActionServices::~ScopedMapActionServices() { g_services = previous_; }

// ---- Arming and cancelling ----

void SetMapActionMode(std::int32_t mode) {
    MapActionServices& services = TheMapActionServices();
    services.ClosePopupMenus();
    services.ClearSelection();
    GameUi& ui = TheGameUi();
    ui.mapActionMode = mode > kActionNone && mode < kActionModeCount ? mode : kActionNone;
    const bool targets = ui.mapActionMode == kActionFacilityDestination || ui.mapActionMode == kActionAnchorHex;
    TheMapView().placementActive = targets ? 1 : 0;
    ui.actionTargetLine = targets ? 1 : 0;
}

void CancelMapActionMode() {
    GameUi& ui = TheGameUi();
    MapView& view = TheMapView();
    if (ui.placementActive) {
        ui.placementActive = 0;
        view.placementProduct = 0;
        view.placementClass = 0;
        ui.linkPathActive = 0;
        RequestScreenRefresh();
    } else if (ui.mapActionMode != kActionNone) {
        RequestScreenRefresh();
    }
    ui.mapActionMode = kActionNone;
    view.placementActive = 0;
    ui.actionTargetLine = 0;
}

std::int32_t DefaultPlacementProduct(const UnitClass& unitClass, std::uint32_t& highlight) {
    highlight = 0;
    const UnitOutputTable* table = unitClass.outputTable.get();
    if (!(unitClass.classFlags2 & UnitClass::ClassFlag2::outputFacility) || !table) return 0;
    std::int32_t best = -1;
    for (int k = 0; k < kProducts; ++k)
        if (table->values[k] > 0.0f && (best < 0 || table->values[k] > table->values[best])) best = k;
    if (best < 0) return 0;
    if (!(unitClass.classFlags2 & UnitClass::ClassFlag2::listed400)) highlight = std::uint32_t(best + 1);
    return best;
}

void InterfaceState::StartPlacement(std::uint32_t classId) {
    GameUi& ui = TheGameUi();
    MapView& view = TheMapView();
    const UnitClass* c = classId != 0 ? UnitClassAt(TheWorld(), classId) : nullptr;
    if (!c || !c->InUse()) {
        // No class to place (the game start clears the placement so): the placement ends and
        // nothing else of the screens changes.
        placementProduct = 0;
        if (ui.placementActive) CancelMapActionMode();
        TheMapEditorBrush().placementClass = 0;
        view.placementClass = 0;
        return;
    }
    MapActionServices& services = TheMapActionServices();
    services.ClosePopupMenus();
    services.ClearSelection();
    TheMapEditorBrush().placementClass = classId;
    view.placementClass = classId;
    ui.mapActionMode = kActionPlacement;
    ui.actionTargetLine = 0;
    ui.placementActive = 1;
    view.placementActive = 1;
    std::uint32_t highlight = 0;
    placementProduct = DefaultPlacementProduct(*c, highlight);
    view.placementProduct = highlight;
}

// ---- The click ----

void ApplyMapActionAtHex(std::uint32_t packedHex) {
    World& world = TheWorld();
    GameUi& ui = TheGameUi();
    const Hex* hex = packedHex != 0 ? HexAtPacked(world, packedHex) : nullptr;
    switch (ui.mapActionMode) {
        case kActionFacilityDestination:
            if (hex) SetFacilityDestinationTo(world, ui, packedHex);
            CancelMapActionMode();
            break;
        case kActionRefresh: RequestScreenRefresh(); break;
        case kActionMissionTarget:
            if (hex) SetMissionTargetTo(packedHex, ui.actionUnit);
            CancelMapActionMode();
            break;
        case kActionMapMarker:
            if (hex) AddLocalMarker(world, *hex);
            break;
        case kActionNothing: CancelMapActionMode(); break;
        case kActionAnchorHex: ui.actionOriginHex = world.simulation.selectedHex.Packed(); break;
        case kActionConstructionUnit:
            if (hex) SendNearestConstructionUnit(world, ui, *hex, packedHex);
            break;
        case kActionBuildAtBase: BuildAtBase(world); break;
        case kActionPlacement:
            if (ui.placementActive) TryPlaceAtSelectedHex();
            break;
        default: break;
    }
}

// ---- Placement ----

void TryPlaceAtSelectedHex() {
    World& world = TheWorld();
    GameUi& ui = TheGameUi();
    const std::uint32_t classId = TheMapEditorBrush().placementClass;
    const UnitClass* c = classId != 0 ? UnitClassAt(world, classId) : nullptr;
    if (!c || !c->InUse()) return;
    const bool linear = IsLinearClass(*c);
    if (linear && !ui.linkPathActive) {
        BuildAtSelectedHex();  // the path starts here; the mode stays for its second click
        return;
    }
    if (!linear) {
        std::uint32_t packed = 0;
        Hex* hex = SelectedHex(world, packed);
        const std::int32_t slot = world.simulation.localSlot;
        if (!hex || slot < 0 || slot > 0xFF) return;
        if (!TheMapActionServices().FacilityBuildableAt(*hex, std::uint8_t(slot), classId)) return;
    }
    BuildAtSelectedHex();
    if (!(TheOptions().miscFlags & Options::MiscFlag::brepeatplace)) CancelMapActionMode();
}

void BuildAtSelectedHex() {
    World& world = TheWorld();
    GameUi& ui = TheGameUi();
    const std::uint32_t classId = TheMapEditorBrush().placementClass;
    const UnitClass* c = classId != 0 ? UnitClassAt(world, classId) : nullptr;
    if (!c || !c->InUse()) return;
    const std::int32_t localSlot = world.simulation.localSlot;
    std::uint32_t packed = 0;
    Hex* hex = SelectedHex(world, packed);
    if (IsLinearClass(*c)) {
        if (ui.linkPathActive) {
            if (localSlot >= 0 && localSlot <= 0xFF) BuildLinksAlongPath(classId, std::uint8_t(localSlot), 0);
            ui.linkPathActive = 0;
        } else {
            ui.linkPathActive = 1;
            if (hex) BeginLinkPathPlacement(classId == kRailClass ? 1 : 0);
        }
        return;
    }
    if (!hex) return;
    if (GameUiMode() == kGameUiRunning) {
        GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_BUILD_FACILITY});
        command->position = packed;
        command->args[0] = classId;
        command->SetArgFloat(1, kPlacedFacilitySize);
        GameCommand::Post(command);
        return;
    }
    if (GameUiMode() == kGameUiMapEditor) {
        Region* owner = world.RegionAtSlot(hex->ownerSlot);
        if (!owner) owner = world.RegionAtSlot(0);
        if (owner) TheMapActionServices().BuildAndPlaceUnit(*owner, classId, packed);
    }
}

void BeginLinkPathPlacement(std::int32_t mode) {
    World& world = TheWorld();
    const std::uint32_t selected = world.simulation.selectedHex.Packed();
    if (selected == 0) return;  // a path starts at a hex
    const std::uint32_t view = world.simulation.viewHex.Packed();
    PlacementPath& path = TheGameUi().placementPath;
    // The waypoints of an earlier path go, so that the walk ends at the loose end.
    for (std::uint32_t& waypoint : path.waypoints) waypoint = 0;
    path.mode = mode;
    path.index = -1;
    path.waypoints[0] = selected;
    path.waypoints[1] = view != 0 ? view : selected;
    path.flags |= PlacementPath::kLooseEnd;
}

// ---- The tests a mode and the map marker share ----

bool HexHasFacilityForClass(const Hex& hex, std::uint32_t classId) {
    const World& world = TheWorld();
    const UnitClass* c = UnitClassAt(world, classId);
    if (!c || !c->InUse()) return false;
    // The hosting rule is the build requests' own (units/unit_placement.h).
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u))
        if (IsHostingFacilityFor(world, *u, c->Branch())) return true;
    return false;
}

bool IsOrderAvailableAtHex(const Region& region, const Hex& hex, std::int32_t order) {
    const World& world = TheWorld();
    const OrderRow* row = NamedOrderRow(world, order);
    if (!row) return false;
    const int relation = RelationIndex(region, hex.ownerSlot);
    if (row->HexOwnerRelation(relation)) return true;
    if (row->ComplexRelation(relation)) {
        const Unit* complex = LiveFacilityInSlot(world, hex, kComplexSlot);
        if (complex && complex->classId != 0) return true;
    }
    if (!(hex.presenceBits & kPresenceUnits)) return false;
    bool wanted[kRelations] = {};
    bool any = false;
    for (int k = 0; k < kRelations; ++k) any |= wanted[k] = row->UnitRelation(k) != 0;
    if (!any) return false;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (!IsLiveUnit(*u) || (u->unitFlags & kUnitMissile)) continue;
        if (wanted[RelationIndex(region, u->ownerSlot)] && ViewerSeesUnit(world, region, *u)) return true;
    }
    return false;
}

}  // namespace vt
