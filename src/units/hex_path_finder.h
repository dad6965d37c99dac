// Routes over the hex map: the step cost of moving from a hex into its neighbour under a mover's
// rules, and the one path finder of the program, a bounded best-first search that returns the
// direction bytes of a route (or of the way toward the hex that came closest to the goal).
//
// The path finder, the base-search flood and their scratch map (TheHexScratchMap) run on the
// simulation thread only; a search is not re-entrant.
#pragma once

#include <cstdint>

#include "regions/slot_set.h"
#include "world/hex.h"
#include "world/hex_geometry.h"

namespace vt {

struct TerrainType;
struct UnitClass;
struct Unit;
class World;

// Movement classes (UnitClass::group, the columns of TerrainType::classValues) with rules of
// their own: ships, the two aircraft classes that fly over nobody's water whatever their access,
// the class whose values a coastal mover may take instead of its own, and the class that takes
// every passage value a facility lends.
inline constexpr int kSeaMoveClass = 10;
inline constexpr int kFixedWingMoveClass = 12;
inline constexpr int kRotaryMoveClass = 13;
inline constexpr int kAltMoveClass = 14;
inline constexpr int kLentPassageMoveClass = 15;
inline constexpr int kMoveClassCount = 16;

// What a step out of a hex costs when nothing on the hex or its terrain names a value.
inline constexpr std::int32_t kDefaultHexStepCost = 40;

// The movement access category (land 0, air 1, sea 2) of a movement class: the entry of
// RegionState::accessSets and Region::accessMasks its moves are judged by.
int MoveClassAccessKind(int moveClass);

// What a class standing on a hex (a complex, a built-up hex, a road or a rail) lends to movement
// class `moveClass` as a step value: ships its rail value, the lent-passage class every passage
// value, the others the passage value unless the class keeps it from them. 0 lends nothing.
std::int32_t LentStepValue(const UnitClass& unitClass, int moveClass);

// A step value `value` of hex `index` for movement class `moveClass` (0..15) lowered by what the
// hex offers: its complex while in service (a harbour also while stood down and not being taken
// down), then, except for ships, a built-up hex and the links that carry traffic. An offer of 0 is
// none, and a value of 0 takes any offer. The aircraft classes take no offers; the caller leaves
// them out.
std::int32_t LowerByHexOffers(const World& world, std::int32_t index, int moveClass, std::int32_t value);

// The hex value rule of a mission's target: whether a unit of the class could stand on hex `at`
// (on the map): its movement class's value there, a coastal mover's value of the coastal class
// beside water it can use, or a passage lent by what stands on it (units/missions.cpp).
bool IsHexEnterable(const World& world, const HexMapShape& map, const UnitClass& unitClass, HexCoord at);

// The mover whose steps are priced.
struct HexStepRules {
    std::int32_t moveClass = 0;       // 0..15
    bool useAltClass = false;         // the lower non-zero of its own and class 14's values
    std::int32_t ownershipWeight = 0; // 0: who owns the hex left costs nothing
    std::uint8_t ownerSlot = 0;       // the mover's region
};

// The cost of a step from one hex into a neighbour, 0 when the neighbour cannot be entered. The
// hex being left is prepared once (Leave) for its six steps. Made for one search or flood: what
// the terrain types and the mover's region allow is read when it is made; the hexes, their links
// and what stands on them when each step is priced.
class HexStepCosts {
public:
    HexStepCosts(const World& world, const HexStepRules& rules);

    const HexStepRules& Rules() const { return rules_; }
    // Whether the owner of `to` lets the mover in: every hex without an access set; the aircraft
    // classes also fly over water that nobody owns.
    bool MayEnter(const SlotSet* accessSet, const Hex& to) const {
        if (!accessSet || accessSet->Has(to.ownerSlot)) return true;
        return aircraft_ && to.ownerSlot == 0 && TerrainIn(waterTerrains_, to);
    }
    // Prepares the steps out of hex `index`.
    void Leave(std::int32_t index);
    // The cost of the step from the hex left into hex `toIndex`, its neighbour in `direction`.
    std::int32_t CostTo(int direction, std::int32_t toIndex) const {
        if (!TerrainIn(enterableTerrains_, hexes_[toIndex]) && !EnteredByOffer(direction, toIndex)) return 0;
        return stepOut_[direction];
    }
    // What the goal hex itself offers the mover, 0 when it could never stand there.
    std::int32_t GoalValue(std::int32_t index) const;

private:
    struct Lend {
        std::int32_t value = 0;
        std::uint32_t classFlags2 = 0;
        bool present = false;
    };
    static constexpr int kTerrainIndexCount = Hex::kTerrainIndexMask + 1;
    static bool TerrainIn(std::uint32_t terrains, const Hex& hex) { return (terrains >> hex.TerrainIndex()) & 1u; }

    std::int32_t TerrainValue(const TerrainType& terrain) const;
    std::int32_t LentValue(std::uint32_t classIndex) const;
    std::int32_t LentValue(const UnitClass& unitClass) const;
    // The hex's complex as a lender of passage, when it counts for moving.
    Lend ComplexLend(std::int32_t index) const;
    // What link slot `slot` of a hex lends, by whether it is a road or a rail.
    std::int32_t LinkValue(const Hex& hex, int slot) const;
    // The value of the first link of hex `index` that carries traffic and has an end at
    // `direction`, 0 none.
    std::int32_t LinkValueToward(std::int32_t index, int direction) const;
    std::int32_t OwnershipTerm(const Hex& hex) const;
    // Whether a hex whose terrain the mover cannot enter is entered all the same: by a link that
    // meets one leaving the hex left, by a complex that lends passage, or by a built-up hex.
    bool EnteredByOffer(int direction, std::int32_t toIndex) const;

    const World& world_;
    const Hex* hexes_;
    HexStepRules rules_;
    int kind_ = 0;
    bool validClass_ = false;
    bool aircraft_ = false;
    // The weather bits that double a step out of a hex (none without the weather rule).
    std::uint8_t weatherBits_ = 0;
    // The access set whose owners' hexes cost as the mover's own, when its region uses granted
    // access; null otherwise.
    const SlotSet* grantedAccess_ = nullptr;
    std::int32_t builtUpValue_ = 0;
    std::int32_t roadValue_ = 0;
    std::int32_t railValue_ = 0;
    // By terrain index: the mover's value leaving the terrain, whether it may enter it, whether
    // it is water.
    std::int32_t leaveValues_[kTerrainIndexCount] = {};
    std::uint32_t enterableTerrains_ = 0;
    std::uint32_t waterTerrains_ = 0;

    // The hex being left: the cost of the step out by each side, and the sides a link that carries
    // traffic leaves by.
    std::int32_t stepOut_[kHexDirectionCount];
    std::uint32_t linkSides_ = 0;
};

// The program's path finder. The caller sets the rule fields before each request, calls FindPath
// and, after a result of 1, reads reached, stepCount, steps and StoredFromEnd().
class HexPathFinder {
public:
    static constexpr std::uint32_t kNodePoolSize = 300000;
    static constexpr std::uint32_t kBucketPoolSize = 60000;
    static constexpr std::int32_t kMostSteps = 2048;
    // resultFlags: the steps run from the path's end back to its start.
    static constexpr std::uint32_t kStoredFromEnd = 0x2;
    // The first step byte of a path that ends short of its goal.
    static constexpr std::uint8_t kNoMove = kNoHexDirection;

    // The request and the rules of the mover.
    std::uint32_t from = 0;          // packed start, x in the low half
    std::uint32_t to = 0;            // packed goal
    std::int32_t moveClass = 0;
    std::uint32_t useAltClass = 0;
    std::int32_t ownershipWeight = 0;
    const SlotSet* accessSet = nullptr;  // null: every hex may be entered
    std::int32_t heuristicWeight = 0;    // cost estimate per hex still to go
    std::uint32_t ownerSlot = 0;

    // The result.
    std::uint32_t reached = 0;
    std::uint32_t resultFlags = 0;
    std::int32_t stepCount = 0;
    std::int32_t distance = 0;
    std::uint8_t steps[kMostSteps] = {};

    // 0 at once when either hex is 0; otherwise the request is stored and searched.
    std::int32_t FindPath(std::uint32_t fromHex, std::uint32_t toHex);
    // 1 when a path was written (complete or partial), 0 when there is none; when not one step
    // out of the start could be taken, reached is the start.
    std::int32_t Search();

    bool StoredFromEnd() const { return (resultFlags & kStoredFromEnd) != 0; }
    // Nodes and buckets the last search took from the pools.
    std::uint32_t NodesUsed() const { return nodeCount_; }
    std::uint32_t BucketsUsed() const { return bucketCount_; }

private:
    std::uint32_t nodeCount_ = 0;
    std::uint32_t bucketCount_ = 0;
};

HexPathFinder& TheHexPathFinder();

// How many route searches (HexPathFinder::Search) and base-search floods (Unit::FindNearestBase)
// the program has run: figures for the runner, the benchmarks and the tests of repeated orders.
// Nothing of the game reads them.
struct RouteWorkCounts {
    std::uint64_t searches = 0;
    std::uint64_t floods = 0;
};
RouteWorkCounts& TheRouteWorkCounts();

// The hex `steps` bytes lead to from `from` when followed as a search stored them (from the last
// byte back, each byte read as its opposite; a no-move byte stays), or (0, 0) when a step leaves
// the map. For tools and checks of a search's result.
HexCoord FollowSearchSteps(const HexMapShape& map, HexCoord from, const std::uint8_t* steps, std::int32_t count,
                           bool storedFromEnd);

}  // namespace vt
