// The map's side of the unit selection: the corner hexes of the selection rectangle and the
// commands that send the selected units to a hex. Window thread only; the game changes only
// through the commands.
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <algorithm>

#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/relation_class.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_list_services.h"
#include "screens/unit_selection.h"
#include "sim/game_command.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/hex_chain.h"
#include "units/facility_list_state.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// The marker that shows where an order sends a unit: effect cells 24 .. 31, 40 ms each, yellow.
constexpr std::uint32_t kDestinationFirstFrame = 24;
constexpr std::uint32_t kDestinationFrames = 8;
constexpr std::uint32_t kDestinationPeriod = 40;
constexpr std::uint32_t kDestinationColour = 0x9FFFFF00u;
// The order that drops every order of the selected units.
constexpr std::int32_t kCancelOrders = 250;
// CMD_SET_UNIT_MISSION's last word: the mission has no count limit.
constexpr std::uint32_t kMissionNoCount = 255;
// Order bits an air unit gets with its orders cancelled: back to its base, at once.
constexpr std::uint32_t kReturnToBaseBits = 2;
constexpr std::uint8_t kAirCategory = 1;
// The right click's orders: the plain move, an attack on one unit, on a hex of several enemies;
// 251 starts drawing an order line instead.
constexpr std::int32_t kMoveOrder = 1;
constexpr std::int32_t kAttackUnit = 9;
constexpr std::int32_t kAttackArea = 11;
constexpr std::int32_t kOrderLine = 251;
// The ORDERS row: flag bit of an order that may take a target, and the at-war entry of its
// permission bytes (own, allied, neutral, at war).
constexpr std::uint32_t kOrderTakesTarget = 0x80000000u;
constexpr int kAtWarIndex = 3;

// A unit still in the game (the lists keep words of units the simulation has since destroyed).
bool IsLive(const Unit& unit) { return !IsDestroyed(unit) && unit.classId != 0; }

// Where the unit stands: its own hex, or its carrier's while it is carried.
HexCoord StandingHex(const Unit& unit) {
    if (IsCarried(unit))
        if (const Unit* carrier = unit.carrier.get()) return HexCoord::FromPacked(carrier->PackedPosition());
    return HexCoord::FromPacked(unit.PackedPosition());
}

// A named row of the orders table: anything else is no order a unit can be given.
bool IsOrderInTable(const World& world, std::int32_t order) {
    return order > 0 && order < kOrderRows && world.orderRows[order].name;
}

void AddDestinationMarker(std::uint32_t packedHex) {
    MapView::AddOverlaySprite(packedHex, 0.0f, 0.0f, kDestinationFirstFrame, kDestinationFrames, kDestinationPeriod,
                              kDestinationColour, std::sqrt(MapView::Zoom()));
}

// Sort keys of the unit lists group the units by branch: air, army, navy, submarines.
constexpr float kCategoryKeyOffset[4] = {100000.0f, 0.0f, 200000.0f, 300000.0f};
constexpr std::int32_t kAnyCategory = -1;
constexpr std::uint8_t kFacilityClassFlag = 0x1;
// What keeps a carrier-based aircraft out of a SHIFT selection: it is at rest (not in motion), its
// confirmed order is not freed (order flag 0x8000), and it is no hovering class (movement class
// 13) or one that has landed.
constexpr std::uint32_t kOrderFlagFreed = 0x8000;
constexpr std::uint8_t kHoveringMoveClass = 13;

// Whether a map click may pick the unit: a live, finished, active unit of the local player's
// (with `ownOnly`; any owner otherwise) that the player sees, of `category` (kAnyCategory: any),
// no missile and not standing down, standing on packed hex `position`.
bool PickableOnMap(const World& world, const Unit& unit, std::int32_t category, std::uint32_t position, bool ownOnly) {
    if (!IsLive(unit) || (unit.unitFlags & (kUnitFacility | kUnitMissile | kUnitCovert))) return false;
    const UnitClass* c = UnitClassOf(unit);
    if (!c || (c->classFlags & kFacilityClassFlag) || (c->classFlags & UnitClass::ClassFlag::missile)) return false;
    if (category != kAnyCategory && unit.queueIndex != category) return false;
    const std::int32_t localSlot = world.simulation.localSlot;
    if (ownOnly && unit.ownerSlot != localSlot) return false;
    if (unit.pendingOrder.orderState & kOrderStateIncomplete) return false;
    const UnitOrder& state = unit.ownerSlot == localSlot ? unit.pendingOrder : unit.confirmedOrder;
    if (state.orderState & kOrderStateInactive) return false;
    if (unit.PackedPosition() != position) return false;
    if (unit.pendingOrder.orderFlags & kOrderFlagStandDown) return false;
    return LocalPlayerSeesUnit(world, unit);
}

// Adds the unit to a unit list in key order, unless it is listed already.
void AddPicked(IntrusiveList<SortItem>& list, const Unit& unit) {
    const std::uint32_t word = UnitInterfaceWord(&unit);
    for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (ResolveUnitWord(n->item) == &unit) return;
    SortItem* node = NewRecord<SortItem>();
    node->item = word;
    node->key = float(unit.classId) + (unit.queueIndex < 4 ? kCategoryKeyOffset[unit.queueIndex] : 0.0f);
    list.InsertSortedFromTail(node);
}

// Adds the pickable units of a hex chain that stand on `position`.
void PickFromChain(const World& world, const Hex& chainHex, IntrusiveList<SortItem>& list, std::int32_t category,
                   std::uint32_t position, bool ownOnly) {
    for (const Unit* u = FirstUnitOnHex(world, chainHex); u; u = NextUnitOnHex(*u))
        if (PickableOnMap(world, *u, category, position, ownOnly)) AddPicked(list, *u);
}

// The unit's state word as the player knows it: the pending copy of the local player's units,
// the confirmed copy of the others'.
const UnitOrder& KnownOrder(const World& world, const Unit& unit) {
    return unit.ownerSlot == world.simulation.localSlot ? unit.pendingOrder : unit.confirmedOrder;
}

bool PassesFilter(const World& world, const Unit& unit, const UnitFilter& f) {
    if ((unit.unitFlags & (kUnitDestroyed | kUnitFacility)) || unit.classId == 0) return false;
    const UnitClass* c = UnitClassOf(unit);
    if (!c || (c->classFlags & kFacilityClassFlag)) return false;
    const bool missileClass = (c->classFlags & UnitClass::ClassFlag::missile) != 0;
    if (f.category >= 0 && f.category != 5) {
        if (missileClass ? !(f.category < 8 && (c->carrierMask & (1u << f.category))) : unit.queueIndex != f.category)
            return false;
    }
    if (missileClass != (f.missiles != 0)) return false;
    if (unit.unitFlags & kUnitCovert) return false;
    if (f.viewer >= 0 && f.relations != kFilterAnyRelation) {
        bool admitted = (UnitRelationToViewer(world, unit.ownerSlot, f.viewer) & f.relations) != 0;
        if (!admitted && (f.relations & kFilterTreatyFriend))
            if (const Region* viewer = world.RegionAtSlot(f.viewer))
                admitted = viewer->pendingState.treatySets[kTreatyFriend].Has(unit.ownerSlot);
        if (!admitted) return false;
    }
    if (unit.pendingOrder.orderState & kOrderStateIncomplete) return false;
    if (missileClass && unit.strength <= 0.0f) return false;
    const bool active = !(KnownOrder(world, unit).orderState & kOrderStateInactive);
    if ((f.state == kFilterActive && !active) || (f.state == kFilterReserve && active)) return false;
    if ((unit.unitFlags & kUnitMissile) && active) return false;  // only missiles in stock
    if (f.classKind >= 0 && c->kind != f.classKind) return false;
    if (f.position != 0 && unit.PackedPosition() != f.position) return false;
    if (unit.pendingOrder.orderFlags & kOrderFlagStandDown) return false;
    return !f.fogTest || LocalPlayerSeesUnit(world, unit);
}

}  // namespace

std::int32_t UnitRelationToViewer(const World& world, std::uint8_t ownerSlot, std::int32_t viewer) {
    if (ownerSlot == viewer) return kFilterOwn;
    const Region* region = world.RegionAtSlot(viewer);
    if (!region) return kFilterNeutral;
    if (region->pendingState.atWarSet.Has(ownerSlot)) return kFilterAtWar;
    if (region->pendingState.alliedSet.Has(ownerSlot)) return kFilterAllied;
    return kFilterNeutral;
}

std::int32_t SelectUnitsByFilter(IntrusiveList<SortItem>* list, const UnitFilter& filter, bool clearFirst) {
    if (list && clearFirst) list->FreeAll();
    World& world = TheWorld();
    std::int32_t count = 0;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    auto consider = [&](const Unit& unit) {
        if (!PassesFilter(world, unit, filter)) return;
        ++count;
        if (list) AddPicked(*list, unit);
    };
    if (filter.chain) {
        for (const Unit* u = FirstUnitOnHex(world, *filter.chain); u; u = NextUnitOnHex(*u)) consider(*u);
    } else {
        for (const Unit* u : world.units) consider(*u);
    }
    return count;
}

void SelectUnitsByFilter(IntrusiveList<SortItem>& list, std::int32_t category, std::int32_t missileFlag,
                         std::int32_t regionSlot, std::int32_t clearFirst) {
    UnitFilter filter;
    filter.category = category;
    filter.missiles = missileFlag;
    filter.viewer = regionSlot;
    filter.relations = kFilterOwn;
    SelectUnitsByFilter(&list, filter, clearFirst != 0);
}

void InterfaceState::AddUnitToSelection(Unit& unit, std::int32_t clearFirst, std::int32_t openUnitsPanel) {
    if (clearFirst) ClearSelection();
    World& world = TheWorld();
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        if (IsLive(unit) && unit.ownerSlot == world.simulation.localSlot && !(unit.unitFlags & kUnitFacility)) {
            for (IntrusiveList<SortItem>* list : {&selectionCandidates, &selectedUnits}) {
                bool listed = false;
                for (const SortItem* n = list->Head(); n && !listed; n = IntrusiveList<SortItem>::Next(n))
                    listed = ResolveUnitWord(n->item) == &unit;
                if (listed) continue;
                SortItem* node = NewRecord<SortItem>();
                node->item = UnitInterfaceWord(&unit);
                node->key = 0.0f;
                list->PushBack(node);
            }
        }
    }
    SelectUnitList(selectedUnits, openUnitsPanel);
}

void CentreMapOnUnit(Unit& unit, bool useDestination) {
    World& world = TheWorld();
    std::uint32_t at = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        if (useDestination) at = unit.pendingOrder.destination.Packed();
        if (at == 0) at = unit.PackedPosition();
        if (at == 0 && IsCarried(unit))
            if (const Unit* carrier = unit.carrier.get()) at = carrier->PackedPosition();
    }
    if (at == 0) return;
    TheInterface().SelectHexPacked(at);
    MapView::CenterOnHex(at);
}

void ShowMapPopupMenu(std::int32_t x, std::int32_t y) { OpenHapAt("POPUPMENUMAP", 1, x, y, kKeepCurrent, 0); }

HexCoord HexOnMapAtPoint(const HexMapShape& map, float x, float y) {
    const HexPoint p = HexAtWorldPoint(x, y);
    if (map.width <= 0 || p.row < 0 || p.row >= map.height) return {};
    std::int32_t col = p.col;
    if (map.wrapsEastWest) col = WrapHexColumn(col, map.width);
    else if (col < 0 || col >= map.width) return {};
    return HexCoord(std::uint16_t(col), std::uint16_t(p.row));
}

void GetDragRectangleHexes(const MapView& view, const HexMapShape& map, HexCoord& first, HexCoord& second) {
    const float x0 = view.rectStartX + std::min(view.rectWidth, 0.0f);
    const float y0 = view.rectStartY + std::min(view.rectHeight, 0.0f);
    first = HexOnMapAtPoint(map, x0, y0);
    second = HexOnMapAtPoint(map, x0 + std::fabs(view.rectWidth), y0 + std::fabs(view.rectHeight));
}

void InterfaceState::OrderSelectionToHex(std::int32_t order, std::uint32_t hex, std::int32_t keepFormation,
                                         std::uint32_t targetUnit, std::int32_t resetSpeed,
                                         std::int32_t referenceSpeed) {
    World& world = TheWorld();
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord clicked = HexCoord::FromPacked(hex);
    const bool missionKnown = IsOrderInTable(world, order);
    struct Command {
        std::uint32_t code;
        std::uint8_t ownerSlot;  // the mission goes out in the owner's name
        std::uint32_t position, a0, a1, a2, a3;
    };
    std::vector<Command> commands;
    std::vector<std::uint32_t> markers;
    bool formation = keepFormation != 0;
    {
        // Decided under the unit-list lock, posted after it: posting takes the simulation-step
        // lock, which is never taken inside the unit-list lock.
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        const Unit* target = targetUnit ? ResolveUnitWord(targetUnit) : nullptr;
        const std::uint32_t targetId = target ? target->unitId : 0;

        std::int32_t dx = 0, dy = 0;
        if (formation) {
            const Unit* reference = nullptr;
            for (const SortItem* n = selectedUnits.Head(); n && !reference; n = IntrusiveList<SortItem>::Next(n))
                reference = ResolveUnitWord(n->item);
            const HexCoord at = reference ? StandingHex(*reference) : HexCoord{};
            if (at.Packed() == 0) formation = false;
            dx = std::int32_t(clicked.x) - std::int32_t(at.x);
            dy = std::int32_t(clicked.y) - std::int32_t(at.y);
        }

        for (const SortItem* n = selectedUnits.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
            const Unit* unit = ResolveUnitWord(n->item);
            if (!unit || !IsLive(*unit)) continue;
            const UnitClass* c = UnitClassOf(*unit);
            std::uint32_t destination = hex;
            if (formation && unit->movementType != kAirMovement) {
                const HexCoord at = StandingHex(*unit);
                if (at.Packed() != 0) {
                    // Its place in the formation; one that would leave the map goes to the
                    // clicked hex itself (every machine executes the destination as sent).
                    std::int32_t x = std::int32_t(at.x) + dx;
                    const std::int32_t y = std::int32_t(at.y) + dy;
                    if (map.wrapsEastWest && map.width > 0) x = WrapHexColumn(x, map.width);
                    if (map.Contains(x, y)) destination = HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed();
                }
            }
            const std::uint32_t id = unit->unitId;
            if (order == kCancelOrders) {
                commands.push_back({CMD_CANCEL_UNIT_ORDERS, 0, 0, id, 0, 0, 0});
                const bool airActive = c && c->category == kAirCategory &&
                                       !(unit->pendingOrder.orderState & kOrderStateInactive) && !IsCarried(*unit);
                if (airActive) commands.push_back({CMD_ADD_UNIT_ORDER_BITS, 0, 0, id, kReturnToBaseBits, 0, 0});
            } else {
                if (ordersChanged) {
                    const UnitOrder& current = unit->pendingOrder;
                    if (orderFlagsChanged) {
                        const std::uint32_t word = (current.optionBits & ~orderFlagsChanged) | (orderFlags & orderFlagsChanged);
                        if (word != current.optionBits) commands.push_back({CMD_SET_UNIT_OPTION_WORD, 0, 0, id, word, 0, 0});
                    }
                    if (targetCategoriesChanged) {
                        const std::uint32_t mask = (current.targetCategories & ~targetCategoriesChanged) |
                                                   (targetCategories & targetCategoriesChanged);
                        if ((mask & 0xFFu) != current.targetCategories)
                            commands.push_back({CMD_SET_UNIT_TARGET_CATEGORIES, 0, 0, id, mask & 0xFFu, 0, 0});
                    }
                    for (int i = 0; i < kOrderOptions; ++i) {
                        const std::int32_t value = orderOptions[i];
                        if (value < 0 || value > 3 || std::uint32_t(value) == current.Option(i)) continue;
                        commands.push_back({CMD_SET_UNIT_OPTION, 0, 0, id, std::uint32_t(i), std::uint32_t(value), 0});
                    }
                }
                if (resetSpeed) {
                    commands.push_back({CMD_RESET_UNIT_SPEED, 0, 0, id, 0, 0, 0});
                } else if (missionKnown) {
                    commands.push_back({CMD_SET_UNIT_MISSION, unit->ownerSlot, destination, id, std::uint32_t(order),
                                        targetId, kMissionNoCount});
                    const std::uint32_t speed = c ? c->speed : 0;
                    if (referenceSpeed != 0 && speed != 0) {
                        const std::int32_t percent = TruncateToInt32(float(referenceSpeed) / float(speed) * 100.0f);
                        commands.push_back({CMD_SET_UNIT_SPEED, 0, 0, id, std::uint32_t(percent), 0, 0});
                    }
                }
            }
            if (formation && destination != 0) markers.push_back(destination);
        }
    }
    for (const Command& c : commands) {
        GameCommand* command = c.code == CMD_SET_UNIT_MISSION ? NewRecord<GameCommand>(c.code, c.ownerSlot)
                                                               : NewRecord<GameCommand>(c.code);
        command->position = c.position;
        command->args[0] = c.a0;
        command->args[1] = c.a1;
        command->args[2] = c.a2;
        command->args[3] = c.a3;
        GameCommand::Post(command);
    }
    for (std::uint32_t at : markers) AddDestinationMarker(at);
    if (!formation && hex != 0) AddDestinationMarker(hex);
}

void InterfaceState::SelectUnitsAtHex() {
    SelectionServices& services = TheSelectionServices();
    const bool shift = services.ShiftHeld();
    const bool ctrl = services.CtrlHeld();
    World& world = TheWorld();
    const std::uint32_t selected = world.simulation.selectedHex.Packed();
    if (selected == 0) return;
    if (!ctrl) {
        ClearSelectedFlags();
        selectedUnits.FreeAll();
        selectionCandidates.FreeAll();
        movementClassFilter = 0;
    }
    const std::uint32_t panel = TheOptions().panelFlags;
    MapView& view = TheMapView();
    const bool band = view.rectSelecting != 0;
    bool takeAll;
    if (ctrl) takeAll = true;
    else if (band && (panel & Options::PanelFlag::bautoselrband)) takeAll = true;
    else if (panel & Options::PanelFlag::bautoselstack) takeAll = !shift;
    else takeAll = shift;

    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        const HexMapShape map = HexMapShape::Of(world.mapHeader);
        if (band) {
            HexCoord first, second;
            GetDragRectangleHexes(view, map, first, second);
            std::int32_t lastX = second.x;
            if (map.wrapsEastWest && lastX < first.x) lastX += map.width;
            if (first.Packed() != 0 && second.Packed() != 0) {
                // Branch by branch, so that the list shows submarines, ships, armies, then aircraft.
                for (std::int32_t category : {3, 2, 0, 1})
                    for (std::int32_t y = first.y; y <= second.y; ++y)
                        for (std::int32_t x = first.x; x <= lastX; ++x) {
                            const std::int32_t col = map.wrapsEastWest ? WrapHexColumn(x, map.width) : x;
                            if (!map.Contains(col, y) || (col == 0 && y == 0)) continue;
                            const HexCoord at{std::uint16_t(col), std::uint16_t(y)};
                            const Hex* hex = HexAtPacked(world, at.Packed());
                            if (hex && (hex->presenceBits & 0xF))
                                PickFromChain(world, *hex, selectionCandidates, category, at.Packed(), true);
                        }
            }
        } else {
            const Hex* hex = HexAtPacked(world, selected);
            bool ownHere = false;
            if (hex && (hex->presenceBits & 0xF))
                for (const Unit* u = FirstUnitOnHex(world, *hex); u && !ownHere; u = NextUnitOnHex(*u))
                    ownHere = PickableOnMap(world, *u, kAnyCategory, selected, true);
            // The hovered hex's chain: the map input has just set it to the clicked hex.
            const Hex* chain = hoveredHex ? hoveredHex : hex;
            if (ownHere && chain) PickFromChain(world, *chain, selectionCandidates, kAnyCategory, selected, true);
        }
    }

    const bool single = selectionCandidates.Count() == 1 && (panel & Options::PanelFlag::bautoselsingle);
    if (takeAll || single) {
        if (selectionCandidates.IsEmpty()) return;
        TheGameUi().selectionMade = 1;
        selectedUnits.CopySortItems(selectionCandidates);
        SelectUnitList(selectedUnits, 1);
        if (shift) {
            // SHIFT keeps only the units free for a new order: none busy with a mission, and no
            // aircraft away from a base it can land on.
            std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
            for (SortItem* n = selectedUnits.Head(); n;) {
                SortItem* after = IntrusiveList<SortItem>::Next(n);
                Unit* u = ResolveUnitWord(n->item);
                bool busy = !u;
                if (u) {
                    const UnitClass* c = UnitClassOf(*u);
                    busy = u->pendingOrder.missionWord > 1 ||
                           (u->queueIndex == kAirCategory && (u->unitFlags & kUnitHomeIsCarrier) &&
                            !(u->unitFlags & kUnitInMotion) && !(u->confirmedOrder.orderFlags & kOrderFlagFreed) &&
                            ((c && c->group != kHoveringMoveClass) || (u->unitFlags & kUnitLanded)));
                }
                if (busy) {
                    if (u) u->ClearFlags3(kUnitSelected);
                    selectedUnits.Unlink(n);
                    RecordFree(n, sizeof(SortItem));
                }
                n = after;
            }
        }
        SetSelectedFlags(selectedUnits);
        SummarizeSelectionOrders(selectedUnits);
        TheSelectionServices().SummarizeSelection(&selectedUnits);
        return;
    }
    if (selectionCandidates.IsEmpty()) return;
    services.OpenPopupAtMouse("POPUPMENUMAPU", 0);
    // A hex with a news marker shows the marker's pop-up beside the list: the list's rows stand
    // from its top and the pop-up rises by their height, so that both can be read.
    const Hex* clicked = HexAtPacked(world, selected);
    const std::uint8_t* markers = NewsMarkerGrid();
    if (!markers || !clicked || !(markers[HexIndexOf(world, *clicked)] & 0xF)) return;
    if (HapScreen* popup = FindInRegistry("POPUPMENUMAPU"); popup && popup->root)
        if (auto* rows = dynamic_cast<OBLISTBOX*>(popup->root->FindByName("LB1", -1))) {
            const std::int32_t total = rows->StackRows();
            popup->root->obRect.Offset(0, -total);
        }
}

void InterfaceState::PickUnitsAtHoveredHex() {
    World& world = TheWorld();
    const std::uint32_t selected = world.simulation.selectedHex.Packed();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    const Hex* hex = HexAtPacked(world, selected);
    if (selected == 0 || !hoveredHex || !hex || !(hex->presenceBits & 0xF)) return;
    bool seen = false;
    for (const Unit* u = FirstUnitOnHex(world, *hex); u && !seen; u = NextUnitOnHex(*u))
        seen = IsLive(*u) && !(u->unitFlags & (kUnitFacility | kUnitMissile)) && LocalPlayerSeesUnit(world, *u);
    if (seen) PickFromChain(world, *hoveredHex, targetList, kAnyCategory, selected, false);
}

void InterfaceState::OrderSelectionAtHoveredHex(std::int32_t order, std::uint32_t hex) {
    SelectionServices& services = TheSelectionServices();
    if (selectedUnits.IsEmpty() || order == 0) {
        ClearSelection();
        return;
    }
    if (order == kOrderLine) {
        TheGameUi().targetOrderPending = 1;
        return;
    }
    World& world = TheWorld();
    const std::int32_t localSlot = world.simulation.localSlot;
    const Region* local = world.RegionAtSlot(localSlot);
    std::int32_t enemies = 0, present = 0, referenceSpeed = 0;
    std::uint32_t lastEnemy = 0;
    bool liveComplex = false;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        if (const Hex* at = HexAtPacked(world, world.simulation.selectedHex.Packed()); at && world.simulation.selectedHex.Packed() != 0) {
            for (const Unit* u = FirstUnitOnHex(world, *at); u; u = NextUnitOnHex(*u)) {
                if (!IsLive(*u)) continue;
                if (u->unitFlags & kUnitFacility) {
                    if (u->facilitySlot == kComplexSlot) liveComplex = true;
                    continue;
                }
                if ((u->unitFlags & kUnitMissile) || !LocalPlayerSeesUnit(world, *u)) continue;
                ++present;
                if (local && RelationClassShown(*local, u->ownerSlot, localSlot) == kRelationAtWar) {
                    ++enemies;
                    lastEnemy = UnitInterfaceWord(u);
                }
            }
        }
        // The slowest mover of the selection sets the pace of a formation.
        for (const SortItem* n = selectedUnits.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
            const Unit* u = ResolveUnitWord(n->item);
            const UnitClass* c = u && IsLive(*u) ? UnitClassOf(*u) : nullptr;
            if (c && c->speed != 0 && (referenceSpeed == 0 || c->speed < referenceSpeed)) referenceSpeed = c->speed;
        }
    }
    const std::int32_t others = present - enemies;

    std::uint32_t target = 0;
    if (order < 0) {
        if (enemies > 1) order = kAttackArea;
        else if (enemies == 1) order = kAttackUnit, target = lastEnemy;
        else order = kMoveOrder;
    } else {
        if (order >= kOrderRows || !world.orderRows[order].name) return;  // no such order: nothing goes out
        const OrderRow& row = world.orderRows[order];
        if (row.Flags() & kOrderTakesTarget) {
            if (row.UnitRelation(kAtWarIndex) == 0) {
                if (others > 0) {
                    services.OpenPopupAtMouse("POPUPMENUMAPT", order);
                    return;
                }
                order = kMoveOrder;
            } else {
                const std::int32_t candidates =
                    enemies + (liveComplex && row.ComplexRelation(kAtWarIndex) != 0 ? 1 : 0);
                if (candidates >= 2) {
                    services.OpenPopupAtMouse("POPUPMENUMAPT", order);
                    return;
                }
                if (enemies == 1) target = lastEnemy;
            }
        }
    }

    const bool inverted = (TheOptions().miscFlags & Options::MiscFlag::bformationmoveshift) != 0;
    const bool keepFormation = hex != 0 && (services.ShiftHeld() == inverted);
    const bool matchSpeeds = keepFormation && (TheOptions().miscFlags & Options::MiscFlag::bformationmovespeed);
    services.OrderSelectionToHex(order, hex, keepFormation ? 1 : 0, target, 0, matchSpeeds ? referenceSpeed : 0);
    ClearSelection();
}

}  // namespace vt
