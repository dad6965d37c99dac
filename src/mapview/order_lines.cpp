// Where units are going: the road or rail path being laid out, the order lines or remaining move
// paths of the selected units (or of every own and allied unit), the preview of the lines a
// selection would get while its target is chosen, the line of a targeted map action and the
// target lines of the facilities on the selected hex. Straight lines are thin bands of the line
// texture; paths are chains of path pieces, one per hex, chosen by the directions in which the
// path enters and leaves it.
//
// The unit list, the units' orders and their move paths belong to the simulation thread. The
// layer walks the unit list under the unit-list lock (which is what keeps a path record alive: a
// unit's paths are released with it under that lock), copies each path record once and reads its
// steps only within the copy's length and the capacity its step handle names. The simulation may
// re-aim a path between the copy and the reads, so a step byte may be stale: it is masked to a
// direction and can at worst draw a wrong piece. The facility targets walk the selected hex's
// chain under the hex-chain lock. Neither pass takes the simulation-step lock.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "platform/window_codes.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/link_paths.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/quad_batch.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kColumnWidth = 18.0f;
constexpr float kRowHeight = 22.0f;
constexpr float kLineHalfWidth = 1.5f;
constexpr std::int32_t kPieceSize = 64;
constexpr std::int32_t kNoDirection = 6;
// A placement segment never takes more steps than this (the walk ends at the map's edge otherwise).
constexpr int kPlacementStepLimit = 2048;
constexpr int kFacilitySlots = 7;
// The movement-order bits of UnitOrder::orderWord that make a unit's order line (the move under
// way, 0x800000, is left out).
constexpr std::uint32_t kMovementOrderBits = 0x7F0000;

// Colours: entries of "optioncolors:".
constexpr int kRouteColourEntry = 7;    // + the unit's category
constexpr int kPreviewColourEntry = 3;  // + the unit's category; the placement path alone
constexpr int kUnitCategories = 4;
constexpr std::uint32_t kActionLineColour = 0xFFFFFFFFu;
constexpr std::uint32_t kFacilityTargetColour = 0xB4FFFFFFu;

// The path piece sheet: the top-left cell of each style's two rows on UGBITS0 (style 3k + j is
// style j's), row 0 the single-direction pieces, row 1 (64 pixels lower) the turns.
constexpr int kPathStyles = 36;
constexpr std::int32_t kStyleTop[3] = {768, 896, 640};
// The turn piece's column for each unordered pair of different directions.
constexpr std::int8_t kTurnColumn[6][6] = {
    {-1, 0, 1, 4, 3, 2}, {0, -1, 5, 8, 7, 6},   {1, 5, -1, 11, 10, 9},
    {4, 8, 11, -1, 14, 13}, {3, 7, 10, 14, -1, 12}, {2, 6, 9, 13, 12, -1},
};

struct PlanePoint {
    float x, y;  // on the render plane (y northward)
};

// The direction of a step byte: its low three bits; a 7 counts as no move.
int StepDirection(std::uint8_t step) {
    const int d = step & MovePath::kStepDirectionMask;
    return d > kNoDirection ? kNoDirection : d;
}

std::int32_t HexColumn(std::uint32_t packed) { return std::int16_t(packed & 0xFFFF); }
std::int32_t HexRow(std::uint32_t packed) { return std::int16_t(packed >> 16); }

// The centre of hex (column, row) on the render plane.
PlanePoint CentreOf(const MapView& view, std::int32_t column, std::int32_t row) {
    const float y = float(row) * kRowHeight + 11.0f - ((column & 1) ? 0.0f : 11.0f);
    return PlanePoint{float(column) * kColumnWidth + 12.0f, view.worldHeight - y};
}
PlanePoint CentreOf(const MapView& view, std::uint32_t packed) {
    return CentreOf(view, HexColumn(packed), HexRow(packed));
}
// A unit's marker: its hex's centre moved by the unit's drawing offsets (y southward).
PlanePoint MarkerOf(const MapView& view, std::uint32_t packed, const Unit& unit) {
    const PlanePoint c = CentreOf(view, packed);
    return PlanePoint{c.x + unit.markerOffset[0], c.y - unit.markerOffset[1]};
}

// The neighbour of a packed hex in direction 0..5: (0, 0) off the map (a wrapping map wraps the
// column), and from (0, 0).
std::uint32_t NeighbourOf(const World& world, std::uint32_t packed, int direction) {
    return HexNeighbour(HexMapShape::Of(world.mapHeader), HexCoord::FromPacked(packed), direction).Packed();
}

bool HexInView(std::uint32_t packed, std::int32_t mapWidth) {
    return HexInVisibleRange(HexColumn(packed), HexRow(packed), mapWidth);
}

// A line on the map's east-west wrap: its ends brought within half a world of each other, and the
// pair moved by a world width toward the camera's side of the seam.
void WrapLine(const MapView& view, PlanePoint& a, PlanePoint& b) {
    const float w = view.worldWidth, half = w / 2.0f, origin = view.originX;
    if (b.x - a.x > half) a.x += w;
    else if (b.x - a.x < -half) b.x += w;
    if (b.x - origin > half) {
        a.x -= w;
        b.x -= w;
    } else if (b.x - origin < -half) {
        a.x += w;
        b.x += w;
    } else if (b.x < origin && a.x < w && a.x < b.x) {
        a.x += w;
        b.x += w;
    }
}

// A band three world units wide from a to b in the whole line texture.
void AddLine(const MapView& view, PlanePoint a, PlanePoint b, std::uint32_t colour) {
    if (TheWorld().mapHeader.WrapsEastWest()) WrapLine(view, a, b);
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) return;
    const float nx = dy * kLineHalfWidth / length, ny = -dx * kLineHalfWidth / length;
    TheQuadBatch().AddWorldQuad(TheGameUi().lineSheet, a.x - nx, a.y - ny, b.x + nx, b.y + ny, a.x + nx, a.y + ny,
                                b.x - nx, b.y - ny, 0, 0, colour, nullptr);
}

std::uint32_t OptionColour(int entry) { return TheOptions().optioncolors[entry]; }

// A unit that is still in the game: not destroyed and of a class.
bool IsLive(const Unit& unit) { return !IsDestroyed(unit) && unit.classId != 0; }

// A unit with a movement order toward a hex (its pending order, which the player sees at once).
bool HasMoveOrder(const Unit& unit) {
    return (unit.pendingOrder.orderWord & kMovementOrderBits) != 0 && unit.pendingOrder.destination != HexCoord();
}

// One read of a unit's path record, word by word: the simulation may write the record while the
// frame reads it (the unit-list lock keeps the record itself alive). Writes nothing.
bool ReadPathOnce(std::uint32_t pathHandle, MovePath& copy) {
    const MovePath* path = MovePathOf(pathHandle);
    if (path == nullptr) return false;
    std::uint32_t words[sizeof(MovePath) / 4];
    const auto* source = reinterpret_cast<const std::uint32_t*>(path);
    for (std::size_t i = 0; i < std::size(words); ++i)
        words[i] = std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(source[i])).load(std::memory_order_relaxed);
    std::memcpy(static_cast<void*>(&copy), words, sizeof copy);
    return true;
}

// One step byte of a copied path; the simulation may hand the array to another path meanwhile.
// Writes nothing.
std::uint8_t ReadStepOnce(const std::uint8_t* steps, std::int32_t i) {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(steps[i])).load(std::memory_order_relaxed);
}

// A unit's order line: its remaining move path when it stands on the path's cursor hex, else a
// line from its marker to the path's end, or to its destination when its path leads elsewhere.
void DrawOrderLine(MapView& view, const Unit& unit, std::uint32_t colour) {
    const std::uint32_t here = unit.PackedPosition();
    const std::uint32_t destination = unit.pendingOrder.destination.Packed();
    const PlanePoint start = MarkerOf(view, here, unit);
    const std::uint32_t handle = std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(unit.paths[0]))
                                     .load(std::memory_order_relaxed);
    MovePath path;
    if (ReadPathOnce(handle, path) && !(path.pathFlags & MovePath::kNoMoveLeft) &&
        path.GetDestination() == destination) {
        if (here == path.position) view.DrawMovePath(path, colour);
        else AddLine(view, start, CentreOf(view, path.GetDestination()), colour);
        return;
    }
    AddLine(view, start, CentreOf(view, destination), colour);
}

// Whether the unit's owner is the local region or allied with it (and not at war with it).
bool OwnOrAllied(const World& world, const Unit& unit, std::int32_t localSlot) {
    if (unit.ownerSlot == localSlot) return true;
    const Region* owner = world.RegionAtSlot(unit.ownerSlot);
    return owner && !owner->confirmedState.atWarSet.Has(localSlot) &&
           owner->confirmedState.alliedSet.Has(localSlot);
}

// The order lines of every own and allied unit under orders ("bunitallpath:"), or of the
// selection's units.
void DrawOrderLines(MapView& view, World& world, const GameUi& ui) {
    const bool allUnits = TheOptions().interfaceFlags & Options::InterfaceFlag::bunitallpath;
    if (!allUnits && !ui.showSelectedRoutes) return;
    const std::int32_t localSlot = world.simulation.localSlot;
    if (allUnits && localSlot < 0) return;
    std::lock_guard<std::recursive_mutex> hold(world.Lock(WorldLock::UnitList));
    const auto draw = [&](const Unit& unit) {
        if (unit.queueIndex < kUnitCategories)
            DrawOrderLine(view, unit, OptionColour(kRouteColourEntry + unit.queueIndex));
    };
    if (allUnits) {
        for (const Unit* unit : world.units)
            if (IsLive(*unit) && !(unit->pendingOrder.orderState & kOrderStateInactive) && !IsCarried(*unit) &&
                HasMoveOrder(*unit) && OwnOrAllied(world, *unit, localSlot))
                draw(*unit);
        return;
    }
    const IntrusiveList<SortItem>& selection = TheInterface().selectedUnits;
    for (const SortItem* n = selection.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (const Unit* unit = ResolveUnitWord(n->item); unit && IsLive(*unit) && HasMoveOrder(*unit)) draw(*unit);
}

// The hex a unit of the selection stands on: its carrier's while it is carried.
std::uint32_t StandingHex(const Unit& unit) {
    if (!IsCarried(unit)) return unit.PackedPosition();
    const Unit* carrier = unit.carrier.get();
    return carrier ? carrier->PackedPosition() : 0;
}

// The lines the selection would get toward target hex `target`: converging on it, or in formation
// each land and sea unit keeping its offset from the first unit.
void DrawTargetPreview(MapView& view, World& world, std::uint32_t target) {
    const bool shift = TheApplication().KeyHeld(kVkShift);
    bool formation = !shift;
    if (TheOptions().miscFlags & Options::MiscFlag::bformationmoveshift) formation = !formation;
    const PlanePoint end = CentreOf(view, target);
    std::lock_guard<std::recursive_mutex> hold(world.Lock(WorldLock::UnitList));
    const IntrusiveList<SortItem>& selection = TheInterface().selectedUnits;
    std::int32_t offsetColumns = 0, offsetRows = 0;
    if (formation) {
        const Unit* reference = nullptr;
        for (const SortItem* n = selection.Head(); n && !reference; n = IntrusiveList<SortItem>::Next(n))
            reference = ResolveUnitWord(n->item);
        const std::uint32_t at = reference ? StandingHex(*reference) : 0;
        if (at == 0) {
            formation = false;
        } else {
            offsetColumns = HexColumn(target) - HexColumn(at);
            offsetRows = HexRow(target) - HexRow(at);
        }
    }
    for (const SortItem* n = selection.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
        const Unit* unit = ResolveUnitWord(n->item);
        if (!unit || !IsLive(*unit) || unit->queueIndex >= kUnitCategories) continue;
        const std::uint32_t at = StandingHex(*unit);
        if (at == 0) continue;
        // Air units always converge; the others keep their place in the formation (the column
        // is not wrapped, so the line may leave the map's east or west end).
        const PlanePoint to = formation && unit->movementType != kAirMovement
                                  ? CentreOf(view, HexColumn(at) + offsetColumns, HexRow(at) + offsetRows)
                                  : end;
        AddLine(view, MarkerOf(view, at, *unit), to, OptionColour(kPreviewColourEntry + unit->queueIndex));
    }
}

// The lines from the selected hex to the destinations of its facilities, when the hex is the
// local region's or an ally's.
void DrawFacilityTargets(MapView& view, World& world) {
    const std::uint32_t selected = world.simulation.selectedHex.Packed();
    if (selected == 0) return;
    const Hex* hex = HexAtPacked(world, selected);
    const Region* local = world.RegionAtSlot(world.simulation.localSlot);
    if (!hex || !local) return;
    if (hex->ownerSlot != world.simulation.localSlot && !local->confirmedState.alliedSet.Has(hex->ownerSlot)) return;
    const PlanePoint from = CentreOf(view, selected);
    std::lock_guard<std::recursive_mutex> hold(world.Lock(WorldLock::HexChains));
    for (int slot = 0; slot < kFacilitySlots; ++slot) {
        for (const Unit* unit = FirstUnitOnHex(world, *hex); unit; unit = NextUnitOnHex(*unit)) {
            if ((unit->unitFlags & (kUnitFacility | kUnitDestroyed)) != kUnitFacility || unit->classId == 0 ||
                unit->facilitySlot != slot)
                continue;
            const std::uint32_t destination = unit->pendingOrder.destination.Packed();
            if (destination != 0) AddLine(view, from, CentreOf(view, destination), kFacilityTargetColour);
            break;
        }
    }
}

}  // namespace

void MapView::DrawUnitOrderLines() {
    World& world = TheWorld();
    const GameUi& ui = TheGameUi();
    if (ui.linkPathActive) DrawPlacementPath();
    if (GameUiMode() == kGameUiMapEditor) return;
    DrawOrderLines(*this, world, ui);
    if (ui.selectionActive) {
        const std::uint32_t target =
            ui.targetOnSelectedHex ? world.simulation.selectedHex.Packed() : world.simulation.viewHex.Packed();
        // Without a target hex neither the preview nor anything after it is drawn.
        if (target == 0) return;
        DrawTargetPreview(*this, world, target);
    } else if (ui.actionTargetLine && ui.actionOriginHex != 0 && world.simulation.viewHex != HexCoord()) {
        AddLine(*this, CentreOf(*this, ui.actionOriginHex), CentreOf(*this, world.simulation.viewHex.Packed()),
                kActionLineColour);
    }
    DrawFacilityTargets(*this, world);
}

void MapView::DrawPlacementPath() {
    const World& world = TheWorld();
    PlacementPath& path = TheGameUi().placementPath;
    const std::uint32_t viewHex = world.simulation.viewHex.Packed();
    const bool following = (path.flags & PlacementPath::kLooseEnd) != 0;
    if (following && viewHex == 0) return;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const std::uint32_t colour = OptionColour(kPreviewColourEntry);
    std::uint32_t* waypoints = path.waypoints;
    for (int i = 0; i + 1 < PlacementPath::kWaypoints; ++i) {
        if (waypoints[i] == 0 || waypoints[i + 1] == 0) break;
        // The loose end, the waypoint after the last fixed one, follows the hex under the pointer.
        if (following && (i + 2 == PlacementPath::kWaypoints || waypoints[i + 2] == 0)) waypoints[i + 1] = viewHex;
        path.flags &= ~0x2u;
        const std::uint32_t end = waypoints[i + 1];
        std::uint32_t hex = waypoints[i];
        std::int32_t entry = kNoDirection;
        for (int steps = 0; hex != end && steps < kPlacementStepLimit; ++steps) {
            // The same walk that lays the links along the path.
            const LinkStep step = StepTowardHex(map, hex, end);
            if (path.style <= 2 && hex != 0 && HexInView(hex, map.width))
                DrawPathSegment(hex, colour, path.style, entry, step.direction);
            entry = OppositeHexDirection(step.direction);
            hex = step.next;
            // A walk that left the map (an end off the map) never comes back to it.
            if (hex == 0) break;
        }
        // A segment whose ends are one hex shows that hex's single piece.
        if (end != 0 && HexInView(end, map.width)) DrawPathSegment(end, colour, path.style, entry, entry);
    }
}

void MapView::DrawMovePath(const MovePath& path, std::uint32_t colour) {
    const std::uint8_t* steps = path.Steps();
    if (steps == nullptr || path.length <= 0 || path.cursor >= path.length) return;
    const World& world = TheWorld();
    const std::int32_t width = world.mapHeader.width;
    // Bytes beyond the array the handle names are another record's, whatever the copied length says.
    const std::int32_t readable = std::min(path.length, StepArrayCapacity(path.steps));
    const bool backward = (path.pathFlags & MovePath::kBackward) != 0;
    const bool mirrored = (path.pathFlags & MovePath::kStepsReversed) != 0;
    std::uint32_t hex = path.position;
    std::int32_t entry = kNoDirection;
    for (std::int32_t i = path.cursor; i >= 0 && i < readable; i += backward ? -1 : 1) {
        int d = StepDirection(ReadStepOnce(steps, i));
        if (mirrored && d < kNoDirection) d = OppositeHexDirection(d);
        if (hex != 0 && HexInView(hex, width)) DrawPathSegment(hex, colour, 2, entry, d);
        // After a step without a move the next piece has no entry, as at the path's start.
        entry = d == kNoDirection ? kNoDirection : OppositeHexDirection(d);
        if (d != kNoDirection && hex != 0) hex = NeighbourOf(world, hex, d);
    }
    if (entry != kNoDirection && hex != 0 && HexInView(hex, width)) DrawPathSegment(hex, colour, 2, entry, entry);
}

void MapView::DrawPathSegment(std::uint32_t packedHex, std::uint32_t colour, std::int32_t style, std::int32_t entry,
                              std::int32_t exit) {
    // A linear facility's style comes from its class; one outside the piece table has no piece.
    if (style < 0 || style >= kPathStyles || entry < 0 || entry > kNoDirection || exit < 0 || exit > kNoDirection)
        return;
    std::int32_t row = 0, column = 0;
    if (entry == exit || entry == kNoDirection || exit == kNoDirection) {
        column = entry != kNoDirection ? entry : exit != kNoDirection ? exit : 0;
    } else {
        row = 1;
        column = kTurnColumn[entry][exit];
    }
    const std::int32_t left = kPieceSize * column;
    const std::int32_t top = kStyleTop[style % 3] + kPieceSize * row;
    const IntRect source{left, top, left + kPieceSize, top + kPieceSize};
    AddHexSprite(*this, packedHex, 0.0f, 0.0f, colour, source);
}

}  // namespace vt
