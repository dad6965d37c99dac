#include "screens/link_paths.h"

#include <cmath>
#include <cstdlib>

#include "mapview/map_view.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt {

namespace {

LinkPathServices g_defaultServices;
LinkPathServices* g_services = &g_defaultServices;

// The end of a confirmed path of the local region: a marker over the selected hex, a news item and
// a sound.
constexpr std::uint32_t kPathSpriteFirstFrame = 24;
constexpr std::uint32_t kPathSpriteFrames = 8;
constexpr std::uint32_t kPathSpritePeriodMs = 40;
constexpr std::uint32_t kPathSpriteColour = 0x9F0000FF;
constexpr std::uint32_t kPathBuiltNews = 0x85;
constexpr std::int32_t kPathBuiltSound = 10;

// Links one step from hex c to hex n in direction d (n's end points back, 5 - d). In a running
// game as two commands, which build the links unfinished at their minute on every machine;
// otherwise written at once into both copies of both hexes, with ids of the world organisation's
// record. False when no id is left for the link (nothing is built then, nor later).
bool LinkPair(World& world, std::uint32_t c, std::uint32_t n, int d, std::uint32_t linkClass, std::uint8_t ownerSlot,
              std::uint32_t completeNow, bool byCommands) {
    if (byCommands) {
        for (const auto& [hex, direction] : {std::pair{c, d}, std::pair{n, OppositeHexDirection(d)}}) {
            GameCommand* command = NewRecord<GameCommand>(CMD_BUILD_LINK, ownerSlot);
            command->position = hex;
            command->args[0] = linkClass;
            command->args[1] = std::uint32_t(direction);
            GameCommand::Post(command);
        }
        return true;
    }
    Hex* from = HexAtPacked(world, c);
    Hex* to = HexAtPacked(world, n);
    Region* organisation = world.RegionAtSlot(0);
    if (!from || !to || !organisation) return false;
    const std::uint32_t id1 = organisation->NextObjectId();
    const std::uint32_t id2 = id1 ? organisation->NextObjectId() : 0;
    if (id1 == 0 || id2 == 0) return false;
    const float completion = completeNow ? 1.0f : 0.0f;
    const std::uint32_t back = std::uint32_t(OppositeHexDirection(d));
    for (const bool confirmed : {false, true}) {
        from->BuildLink(confirmed, id1, ownerSlot, linkClass, std::uint32_t(d), 0, completion);
        to->BuildLink(confirmed, id2, ownerSlot, linkClass, back, 0, completion);
    }
    return true;
}

// Whether hex `packed` belongs to region slot `slot`.
bool OwnedBy(World& world, std::uint32_t packed, std::uint8_t slot) {
    const Hex* hex = HexAtPacked(world, packed);
    return hex && hex->ownerSlot == slot;
}

enum class WalkEnd { kReached, kCut, kNoIds };

// Walks from `from` to `to`, linking every step that `filter` (0 none) admits. A step that comes
// out as no hex ends the walk (it could never reach the target from there), and so does a walk
// longer than the map's width and height together, more than any walk between two of its hexes
// takes.
WalkEnd WalkAndLink(World& world, std::uint32_t from, std::uint32_t to, std::uint32_t linkClass,
                    std::uint8_t ownerSlot, std::uint32_t completeNow, std::uint8_t filter, bool byCommands) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const std::int64_t stepLimit = std::int64_t(map.width) + map.height;
    std::uint32_t c = from;
    for (std::int64_t steps = 0; c != to; ++steps) {
        if (steps >= stepLimit) return WalkEnd::kCut;
        const LinkStep step = StepTowardHex(map, c, to);
        if (step.next == 0) return WalkEnd::kCut;
        if (filter == 0 || (OwnedBy(world, c, filter) && OwnedBy(world, step.next, filter))) {
            if (!LinkPair(world, c, step.next, step.direction, linkClass, ownerSlot, completeNow, byCommands))
                return WalkEnd::kNoIds;
        }
        c = step.next;
    }
    return WalkEnd::kReached;
}

}  // namespace

LinkPathServices& TheLinkPathServices() { return *g_services; }
ScopedLinkPathServices::ScopedLinkPathServices(LinkPathServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedLinkPathServices::~ScopedLinkPathServices() { g_services = previous_; }

void LinkPathServices::AddOverlaySprite(std::uint32_t packedHex, float dx, float dy, std::uint32_t firstFrame,
                                        std::uint32_t frameCount, std::uint32_t period, std::uint32_t colour,
                                        float scale) {
    MapView::AddOverlaySprite(packedHex, dx, dy, firstFrame, frameCount, period, colour, scale);
}
void LinkPathServices::PlayUiSound(std::int32_t number) { TheGameUi().PlayUiSound(number, -1.0f); }

LinkStep StepTowardHex(const HexMapShape& map, std::uint32_t from, std::uint32_t to) {
    const HexCoord c = HexCoord::FromPacked(from);
    const HexCoord t = HexCoord::FromPacked(to);
    const std::int32_t e = std::int32_t(c.y) - std::int32_t(t.y) + (c.x & 1);
    int direction = e <= 0 ? 4 : 1;
    std::int32_t dx = std::int32_t(c.x) - std::int32_t(t.x);
    if (map.wrapsEastWest) {
        const std::int32_t half = map.width / 2;
        if (dx > half) {
            dx -= map.width;
        } else if (dx < -half) {
            dx += map.width;
        }
    }
    if (std::abs(dx) > std::abs(e / 2)) direction += dx > 0 ? -1 : 1;
    return LinkStep{HexNeighbour(map, c, direction).Packed(), direction};
}

void SetLinksAlongLine(std::uint32_t linkClass, std::uint8_t ownerSlot, std::uint32_t fromHex, std::uint32_t toHex,
                       std::uint32_t completeNow, std::uint8_t ownerFilter) {
    if (fromHex == 0 || toHex == 0 || fromHex == toHex) return;
    WalkAndLink(TheWorld(), fromHex, toHex, linkClass, ownerSlot, completeNow, ownerFilter, false);
}

void BuildLinksAlongPath(PlacementPath& path, std::uint32_t selectedHex, std::uint32_t linkClass,
                         std::uint8_t ownerSlot, std::uint32_t completeNow) {
    const bool looseEnd = (path.flags & PlacementPath::kLooseEnd) != 0;
    if (looseEnd && selectedHex == 0) return;
    World& world = TheWorld();
    const bool running = GameUiMode() == kGameUiRunning;
    std::uint32_t* waypoints = path.waypoints;
    for (int i = 0; i + 1 < PlacementPath::kWaypoints; ++i) {
        if (waypoints[i] == 0 || waypoints[i + 1] == 0) break;
        if (looseEnd) {
            if (i + 2 == PlacementPath::kWaypoints) {
                waypoints[i + 1] = selectedHex;
            } else if (waypoints[i + 2] == 0) {
                waypoints[i + 1] = selectedHex;
            }
        }
        if (waypoints[i] == waypoints[i + 1]) continue;
        if (WalkAndLink(world, waypoints[i], waypoints[i + 1], linkClass, ownerSlot, completeNow, 0, running) ==
            WalkEnd::kNoIds)
            break;
    }

    const Simulation& simulation = world.simulation;
    if (!running || ownerSlot != simulation.localSlot || TheGameUi().quietNews) return;
    LinkPathServices& services = TheLinkPathServices();
    services.AddOverlaySprite(selectedHex, 0.0f, 0.0f, kPathSpriteFirstFrame, kPathSpriteFrames, kPathSpritePeriodMs,
                              kPathSpriteColour, std::sqrt(MapView::Zoom()));
    if (Region* local = world.RegionAtSlot(simulation.localSlot))
        TheNewsServices().Post(*local, ownerSlot, kPathBuiltNews, linkClass, selectedHex);
    services.PlayUiSound(kPathBuiltSound);
}

void BuildLinksAlongPath(std::uint32_t linkClass, std::uint8_t ownerSlot, std::uint32_t completeNow) {
    BuildLinksAlongPath(TheGameUi().placementPath, TheWorld().simulation.selectedHex.Packed(), linkClass, ownerSlot,
                        completeNow);
}

void FixLinkPathLooseEnd() { TheGameUi().placementPath.flags &= ~PlacementPath::kLooseEnd; }

}  // namespace vt
