#include "units/hex_path_finder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "regions/region.h"
#include "regions/slot_set.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/map_file.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag2 = UnitClass::ClassFlag2;

constexpr int kLandKind = 0;
constexpr int kAirKind = 1;
constexpr int kSeaKind = 2;

// Policy bit of RegionState::policyFlags: hexes of regions that granted access cost as the
// region's own.
// Confirmed order bits of a complex that keep it lending passage to a goal hex while stood down.
constexpr std::uint32_t kOrderFlagTakenDown = 0x20000000;
constexpr std::uint32_t kOrderFlagStandDown = 0x80000000u;
constexpr std::uint32_t kOrderStateStandingDown = 0x2;

// How much leaving a hex of the mover's own side costs by how developed the hex is, by level.
constexpr auto kSpreadFactors = [] {
    std::array<std::uint8_t, 256> factors{};
    for (int level = 0; level < 256; ++level)
        factors[level] = level == 0 ? 10 : level == 1 ? 4 : level < 8 ? 3 : level < 64 ? 2 : level < 128 ? 1 : 0;
    return factors;
}();

// The directions of the two ends of link slot `slot` of a hex, kNoHexDirection for an end the
// slot's state does not have.
void LinkEnds(const Hex& hex, int slot, int (&ends)[2]) {
    const int state = Hex::LinkState(hex.linkStateConfirmed, slot);
    const std::uint8_t link = hex.linkSlots[slot];
    ends[0] = (state & Hex::kLinkEnd0) ? link & Hex::kLinkDirectionMask : kNoHexDirection;
    ends[1] = (state & Hex::kLinkEnd1) ? (link >> 3) & Hex::kLinkDirectionMask : kNoHexDirection;
}

bool IsAircraftClass(int moveClass) { return moveClass == kFixedWingMoveClass || moveClass == kRotaryMoveClass; }

// ---- The search's pools: fixed, reused from index 0 by every search, linked by index ----

constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

struct PathNode {
    std::uint32_t cost;           // cost so far
    std::uint32_t parent;         // kNoIndex for the start
    std::uint32_t backDirection;  // from this hex to its parent, kNoHexDirection for the start
    std::uint32_t hex;            // packed
    std::uint32_t next;           // the next node of its open group
};
static_assert(sizeof(PathNode) == 20);

PathNode g_nodes[HexPathFinder::kNodePoolSize];
// The open nodes, gathered in groups of one total and one cost so far, each group a chain of its
// nodes newest first. The groups are kept in the order they are expanded in, by the key
// total << 32 | (~cost): the lowest total first, and of one total the highest cost so far first.
// A group is found by bisection over the keys; its chain's first node is in g_openFirst at the
// same place. Expanded groups leave from the front, and a new group's total is seldom far above
// the lowest, so keeping the order moves few groups. Every group is opened by a node of its own,
// so a search never opens more groups than the node pool holds.
std::uint64_t g_openKeys[HexPathFinder::kNodePoolSize];
std::uint32_t g_openFirst[HexPathFinder::kNodePoolSize];

HexPathFinder g_pathFinder;

}  // namespace

int MoveClassAccessKind(int moveClass) {
    if (moveClass == kSeaMoveClass) return kSeaKind;
    return IsAircraftClass(moveClass) ? kAirKind : kLandKind;
}

// ---- Step costs ----

HexStepCosts::HexStepCosts(const World& world, const HexStepRules& rules)
    : world_(world),
      hexes_(world.hexes),
      rules_(rules),
      kind_(MoveClassAccessKind(rules.moveClass)),
      validClass_(rules.moveClass >= 0 && rules.moveClass < kMoveClassCount),
      aircraft_(IsAircraftClass(rules.moveClass)),
      weatherBits_((world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) != 0
                       ? std::uint8_t(Hex::kWetGround | Hex::kSnowCover)
                       : std::uint8_t(0)) {
    builtUpValue_ = LentValue(kBuiltUpClass);
    roadValue_ = LentValue(kRoadClass);
    railValue_ = LentValue(kRailClass);
    if (rules.ownershipWeight != 0)
        if (const Region* region = world.RegionAtSlot(rules.ownerSlot))
            if (region->confirmedState.policyFlags & kPolicyUseGrantedAccess)
                grantedAccess_ = &region->confirmedState.accessSets[kind_];
    // Ships leave by their own column alone; the others by their terrain value. Either way, a
    // terrain the mover could leave at a value is one it may enter.
    if (world.terrainTypes)
        for (int t = 0; t < kTerrainIndexCount; ++t) {
            const TerrainType& terrain = world.terrainTypes[t];
            leaveValues_[t] =
                rules.moveClass == kSeaMoveClass ? terrain.StepValue(kSeaMoveClass) : TerrainValue(terrain);
            if (leaveValues_[t] != 0) enterableTerrains_ |= 1u << t;
            if (terrain.IsWater()) waterTerrains_ |= 1u << t;
        }
    // Before any hex is left, a step costs the default.
    std::fill(std::begin(stepOut_), std::end(stepOut_), kDefaultHexStepCost);
}

std::int32_t HexStepCosts::TerrainValue(const TerrainType& terrain) const {
    if (!validClass_) return 0;
    const std::int32_t value = terrain.StepValue(rules_.moveClass);
    if (!rules_.useAltClass || value == 0) return value;
    return CheaperStepValue(value, terrain.StepValue(kAltMoveClass));
}

std::int32_t HexStepCosts::LentValue(std::uint32_t classIndex) const {
    const UnitClass* unitClass = UnitClassAt(classIndex);
    return unitClass ? LentValue(*unitClass) : 0;
}

std::int32_t LentStepValue(const UnitClass& unitClass, int moveClass) {
    if (moveClass == kSeaMoveClass) return unitClass.railPassageCost;
    if (moveClass == kLentPassageMoveClass) return unitClass.passageCost;
    return (unitClass.classFlags2 & Flag2::noPassageLending) ? 0 : unitClass.passageCost;
}

std::int32_t HexStepCosts::LentValue(const UnitClass& unitClass) const {
    return LentStepValue(unitClass, rules_.moveClass);
}

// A complex in service lends passage; so does a naval base whatever its state.
HexStepCosts::Lend HexStepCosts::ComplexLend(std::int32_t index) const {
    if (world_.hexFacilityMarks && !world_.HasFacilityMark(index)) return {};
    const Unit* complex = LiveFacilityInSlot(world_, hexes_[index], kComplexSlot);
    if (!complex) return {};
    const UnitClass* unitClass = UnitClassOf(*complex);
    if (!unitClass) return {};
    const bool inService = !(complex->confirmedOrder.orderState & kOrderStateInactive);
    if (!inService && !(unitClass->classFlags2 & Flag2::navalBase)) return {};
    return {LentValue(*unitClass), unitClass->classFlags2, true};
}

std::int32_t HexStepCosts::LinkValue(const Hex& hex, int slot) const {
    return (hex.linkSlots[slot] & Hex::kLinkRail) ? railValue_ : roadValue_;
}

std::int32_t HexStepCosts::LinkValueToward(std::int32_t index, int direction) const {
    const Hex& hex = hexes_[index];
    for (int slot = 1; slot >= 0; --slot) {
        if (!hex.LinkCarries(slot)) continue;
        int ends[2];
        LinkEnds(hex, slot, ends);
        if (ends[0] == direction || ends[1] == direction) return LinkValue(hex, slot);
    }
    return 0;
}

// What leaving a hex costs for whose it is: little from the mover's own developed land (or land
// of regions that granted it access, when it uses such access), more over open water, most from
// anywhere else.
std::int32_t HexStepCosts::OwnershipTerm(const Hex& hex) const {
    if (rules_.ownershipWeight == 0) return 0;
    const bool water = TerrainIn(waterTerrains_, hex);
    std::int32_t factor = 10;
    if (rules_.moveClass == kFixedWingMoveClass && water) {
        factor = 10;
    } else if (hex.ownerSlot == 0 && water) {
        factor = 3;
    } else if (hex.ownerSlot == rules_.ownerSlot || (grantedAccess_ && grantedAccess_->Has(hex.ownerSlot))) {
        factor = kSpreadFactors[hex.spreadLevel];
    }
    return factor * rules_.ownershipWeight;
}

void HexStepCosts::Leave(std::int32_t index) {
    const Hex& hex = hexes_[index];
    std::int32_t value = leaveValues_[hex.TerrainIndex()];
    // The value of the first link (slot 1 first) that carries traffic and lends a positive value,
    // by each side it leaves by.
    std::int32_t linkValues[kHexDirectionCount];
    linkSides_ = 0;
    if (kind_ == kLandKind) {
        const Lend complex = ComplexLend(index);
        if (complex.present) {
            if (complex.classFlags2 & Flag2::linear80) value = CheaperStepValue(value, complex.value);
            else if ((complex.classFlags2 & Flag2::navalBase) && complex.value != 0) value = complex.value;
        }
        if (hex.hexFlags & Hex::kPassageLent) value = CheaperStepValue(value, builtUpValue_);
        for (int slot = 1; slot >= 0; --slot) {
            const std::int32_t lent = LinkValue(hex, slot);
            if (!hex.LinkCarries(slot) || lent <= 0) continue;
            int ends[2];
            LinkEnds(hex, slot, ends);
            for (const int side : ends) {
                if (side >= kHexDirectionCount || (linkSides_ & (1u << side))) continue;
                linkSides_ |= 1u << side;
                linkValues[side] = lent;
            }
        }
    }
    const std::int32_t ownership = OwnershipTerm(hex);
    // Wet ground doubles the step, and snow cover doubles it again.
    const unsigned weather = hex.weatherFlags & weatherBits_;
    const std::int32_t weatherFactor = ((weather & Hex::kWetGround) ? 2 : 1) * ((weather & Hex::kSnowCover) ? 2 : 1);
    const auto cost = [&](std::int32_t out) {
        return ((out == 0 ? kDefaultHexStepCost : out) + ownership) * weatherFactor;
    };
    const std::int32_t plain = cost(value);
    for (int side = 0; side < kHexDirectionCount; ++side)
        stepOut_[side] = (linkSides_ & (1u << side)) ? cost(CheaperStepValue(value, linkValues[side])) : plain;
}

bool HexStepCosts::EnteredByOffer(int direction, std::int32_t toIndex) const {
    if (!validClass_ || rules_.moveClass == kSeaMoveClass) return false;
    if ((linkSides_ & (1u << direction)) && LinkValueToward(toIndex, OppositeHexDirection(direction)) != 0)
        return true;
    if ((hexes_[toIndex].hexFlags & Hex::kPassageLent) && builtUpValue_ != 0) return true;
    const Lend complex = ComplexLend(toIndex);
    return complex.present && (complex.classFlags2 & (Flag2::linear80 | Flag2::navalBase)) && complex.value != 0;
}

// The goal's own value: its terrain (without the coastal alternative), lowered by what stands on
// it unless the mover flies.
std::int32_t HexStepCosts::GoalValue(std::int32_t index) const {
    const int moveClass = rules_.moveClass;
    if (!validClass_) return 0;
    const std::int32_t value = world_.terrainTypes[hexes_[index].TerrainIndex()].StepValue(moveClass);
    if (aircraft_) return value;
    return LowerByHexOffers(world_, index, moveClass, value);
}

std::int32_t LowerByHexOffers(const World& world, std::int32_t index, int moveClass, std::int32_t value) {
    const Hex& hex = world.hexes[index];
    const Unit* complex =
        (world.hexFacilityMarks && !world.HasFacilityMark(index)) ? nullptr : LiveFacilityInSlot(world, hex, kComplexSlot);
    if (const UnitClass* unitClass = complex ? UnitClassOf(*complex) : nullptr) {
        const UnitOrder& order = complex->confirmedOrder;
        const bool inService = !(order.orderState & kOrderStateInactive);
        const bool standingHarbour = (unitClass->classFlags2 & Flag2::navalBase) &&
                                     !(order.orderFlags & kOrderFlagTakenDown) &&
                                     (!(order.orderState & kOrderStateStandingDown) ||
                                      !(order.orderFlags & kOrderFlagStandDown));
        if (inService || standingHarbour) value = CheaperStepValue(value, LentStepValue(*unitClass, moveClass));
    }
    if (moveClass == kSeaMoveClass) return value;
    const auto lent = [&](std::uint32_t classIndex) {
        const UnitClass* unitClass = UnitClassAt(world, classIndex);
        return unitClass ? LentStepValue(*unitClass, moveClass) : 0;
    };
    if (hex.hexFlags & Hex::kPassageLent) value = CheaperStepValue(value, lent(kBuiltUpClass));
    for (int slot = 1; slot >= 0; --slot)
        if (hex.LinkCarries(slot))
            value = CheaperStepValue(value, lent((hex.linkSlots[slot] & Hex::kLinkRail) ? kRailClass : kRoadClass));
    return value;
}

// ---- The search ----

HexPathFinder& TheHexPathFinder() { return g_pathFinder; }

RouteWorkCounts& TheRouteWorkCounts() {
    static RouteWorkCounts counts;
    return counts;
}

std::int32_t HexPathFinder::FindPath(std::uint32_t fromHex, std::uint32_t toHex) {
    if (fromHex == 0 || toHex == 0) return 0;
    from = fromHex;
    to = toHex;
    return Search();
}

namespace {

// The search state of one request: the open groups and the counters live in
// the path finder and the pools.
class PathSearch {
public:
    PathSearch(HexPathFinder& finder, const World& world, const HexMapShape& shape, std::uint32_t& nodeCount,
               std::uint32_t& bucketCount)
        : finder_(finder),
          world_(world),
          shape_(shape),
          neighbours_(shape),
          costs_(world, HexStepRules{finder.moveClass, finder.useAltClass != 0, finder.ownershipWeight,
                                     std::uint8_t(finder.ownerSlot)}),
          scratch_(TheHexScratchMap()),
          nodeCount_(nodeCount),
          bucketCount_(bucketCount) {}

    std::int32_t Run();

private:
    bool PoolsFull() const {
        return nodeCount_ >= HexPathFinder::kNodePoolSize || bucketCount_ >= HexPathFinder::kBucketPoolSize;
    }
    HexCoord CoordOf(std::int32_t index) const {
        return HexCoord(std::uint16_t(index % shape_.width), std::uint16_t(index / shape_.width));
    }
    bool GoalAccepts(std::int32_t goalIndex, int direction) const;
    // Starts loading what expanding the node at `packed` will read: its hex and its neighbours'
    // records and scratch values, three rows of the map. (Forced inline: a function that only
    // prefetches looks free of effects to the compiler, which then drops the call.)
    [[gnu::always_inline]] void PrefetchAround(std::uint32_t packed) const;
    void Insert(std::uint32_t node, std::uint32_t total);
    // Writes `first` then the back directions from `node` to the start; the path ends at `end`.
    void WriteSteps(std::uint8_t first, std::uint32_t node, std::uint32_t end);

    HexPathFinder& finder_;
    const World& world_;
    HexMapShape shape_;
    HexNeighbourIndices neighbours_;
    HexStepCosts costs_;
    HexScratchMap& scratch_;
    std::uint32_t& nodeCount_;
    std::uint32_t& bucketCount_;
    // The open groups are those at [openHead_, openTail_) of g_openKeys and g_openFirst.
    std::uint32_t openHead_ = 0;
    std::uint32_t openTail_ = 0;
};

// A goal the mover may step into is reached; so is one it could never stand on, or one of a
// region it may not enter: the path still ends there. Otherwise the goal waits for a better side.
bool PathSearch::GoalAccepts(std::int32_t goalIndex, int direction) const {
    const Hex& goal = world_.hexes[goalIndex];
    const bool mayEnter = costs_.MayEnter(finder_.accessSet, goal);
    if (mayEnter && costs_.CostTo(direction, goalIndex) > 0) return true;
    return costs_.GoalValue(goalIndex) == 0 || (finder_.accessSet && !finder_.accessSet->Has(goal.ownerSlot));
}

inline void PathSearch::PrefetchAround(std::uint32_t packed) const {
    const HexCoord at = HexCoord::FromPacked(packed);
    // Hexes on the map's edge are few; they are left to load when read.
    if (at.x == 0 || at.y == 0 || at.x >= shape_.width - 1 || at.y >= shape_.height - 1) return;
    const std::int32_t index = shape_.IndexOf(at);
    for (const std::int32_t row : {index - shape_.width, index, index + shape_.width}) {
        __builtin_prefetch(world_.hexes + row - 1);
        __builtin_prefetch(world_.hexes + row + 1);
        __builtin_prefetch(scratch_.stamps + row);
        __builtin_prefetch(scratch_.values + row);
    }
}

// The open nodes are expanded by ascending total; nodes of one total by descending cost so far,
// and nodes of one total and cost the newest first. The bucket count follows the open totals: a
// node whose total no open node has opens a bucket, and a total whose last node is expanded has
// its bucket gone, so that a later node of that total opens another.
void PathSearch::Insert(std::uint32_t node, std::uint32_t total) {
    const std::uint32_t cost = g_nodes[node].cost;
    const std::uint64_t key = std::uint64_t(total) << 32 | std::uint32_t(~cost);
    std::uint32_t low = openHead_;
    std::uint32_t high = openTail_;
    while (low < high) {
        const std::uint32_t middle = (low + high) / 2;
        if (g_openKeys[middle] < key) low = middle + 1;
        else high = middle;
    }
    if (low < openTail_ && g_openKeys[low] == key) {
        g_nodes[node].next = g_openFirst[low];
        g_openFirst[low] = node;
        return;
    }
    const bool totalOpen = (low > openHead_ && std::uint32_t(g_openKeys[low - 1] >> 32) == total) ||
                           (low < openTail_ && std::uint32_t(g_openKeys[low] >> 32) == total);
    if (!totalOpen) ++bucketCount_;
    const std::uint32_t moved = openTail_ - low;
    std::memmove(&g_openKeys[low + 1], &g_openKeys[low], sizeof(std::uint64_t) * moved);
    std::memmove(&g_openFirst[low + 1], &g_openFirst[low], sizeof(std::uint32_t) * moved);
    g_openKeys[low] = key;
    g_openFirst[low] = node;
    g_nodes[node].next = kNoIndex;
    ++openTail_;
}

void PathSearch::WriteSteps(std::uint8_t first, std::uint32_t node, std::uint32_t end) {
    std::int32_t count = 0;
    finder_.steps[count++] = first;
    for (std::uint32_t at = node; at != kNoIndex && count < HexPathFinder::kMostSteps; at = g_nodes[at].parent) {
        if (g_nodes[at].backDirection == std::uint32_t(kNoHexDirection)) break;
        finder_.steps[count++] = std::uint8_t(g_nodes[at].backDirection);
    }
    finder_.stepCount = count;
    finder_.reached = end;
    finder_.resultFlags |= HexPathFinder::kStoredFromEnd;
}

std::int32_t PathSearch::Run() {
    const HexCoord goal = HexCoord::FromPacked(finder_.to);
    const std::int32_t goalIndex = shape_.IndexOf(goal);
    const std::uint32_t heuristic = std::uint32_t(finder_.heuristicWeight);
    scratch_.StartStamps();

    nodeCount_ = 1;
    bucketCount_ = 1;
    g_nodes[0] = {0, kNoIndex, std::uint32_t(kNoHexDirection), finder_.from, kNoIndex};
    g_openKeys[0] = std::uint64_t(std::uint32_t(finder_.distance) * heuristic) << 32 | std::uint32_t(~0u);
    g_openFirst[0] = 0;
    openHead_ = 0;
    openTail_ = 1;
    const std::int64_t d = finder_.distance;
    const std::int64_t budget = std::min<std::int64_t>(3 * (d * (d + 1) + 800), HexPathFinder::kNodePoolSize);
    std::uint32_t bestEstimate = 0x7FFFFFFF;
    std::uint32_t best = kNoIndex;
    bool parity = true;
    std::int64_t expansions = 0;

    while (openHead_ != openTail_) {
        std::uint32_t& first = g_openFirst[openHead_];
        const std::uint32_t node = first;
        first = g_nodes[node].next;
        if (first == kNoIndex) ++openHead_;
        // The node after this one is most often the next expanded: its hexes load meanwhile.
        if (openHead_ != openTail_) PrefetchAround(g_nodes[g_openFirst[openHead_]].hex);
        ++expansions;
        parity = !parity;

        const PathNode current = g_nodes[node];
        const HexCoord at = HexCoord::FromPacked(current.hex);
        const std::int32_t atIndex = shape_.IndexOf(at);
        std::int32_t around[kHexDirectionCount];
        neighbours_.Of(at.x, at.y, atIndex, around);
        costs_.Leave(atIndex);
        for (int k = 0; k < kHexDirectionCount; ++k) {
            const int direction = parity ? 5 - k : k;
            if (std::uint32_t(direction) == current.backDirection) continue;
            const std::int32_t next = around[direction];
            if (next == 0) continue;
            if (next == goalIndex) {
                if (!GoalAccepts(goalIndex, direction)) continue;
                WriteSteps(std::uint8_t(OppositeHexDirection(direction)), node, finder_.to);
                return 1;
            }
            if (!costs_.MayEnter(finder_.accessSet, world_.hexes[next])) continue;
            const std::int32_t stepCost = costs_.CostTo(direction, next);
            if (stepCost == 0) continue;
            const std::uint32_t cost = current.cost + std::uint32_t(stepCost);
            const std::uint16_t held = scratch_.HeldAt(next);
            if (held != 0 && held <= cost) continue;
            const HexCoord nextCoord = CoordOf(next);
            const std::uint32_t created = nodeCount_++;
            g_nodes[created] = {cost, node, std::uint32_t(OppositeHexDirection(direction)), nextCoord.Packed(),
                                kNoIndex};
            // The scratch map holds the low 16 bits of a cost.
            scratch_.Hold(next, std::uint16_t(cost));
            const std::uint32_t estimate = std::uint32_t(HexDistance(shape_, nextCoord, goal)) * heuristic;
            if (estimate < bestEstimate) {
                bestEstimate = estimate;
                best = created;
            }
            Insert(created, cost + estimate);
            if (PoolsFull()) break;
        }
        if (expansions > budget || PoolsFull()) break;
    }
    if (best == kNoIndex) {
        // Not one step could be taken: the search ends where it started.
        finder_.reached = finder_.from;
        return 0;
    }
    WriteSteps(HexPathFinder::kNoMove, best, g_nodes[best].hex);
    return 1;
}

}  // namespace

std::int32_t HexPathFinder::Search() {
    ++TheRouteWorkCounts().searches;
    nodeCount_ = 0;
    bucketCount_ = 0;
    const World& world = TheWorld();
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    const HexCoord start = HexCoord::FromPacked(from);
    const HexCoord goal = HexCoord::FromPacked(to);
    // Positions come from unit records, orders and the command line: a hex off the map has no
    // path (and no index into the hex arrays).
    const HexScratchMap& scratch = TheHexScratchMap();
    if (world.HexCount() <= 0 || !world.terrainTypes || !scratch.values || !scratch.stamps ||
        scratch.count != world.HexCount() ||
        !shape.Contains(start.x, start.y) || !shape.Contains(goal.x, goal.y))
        return 0;
    distance = HexDistance(shape, start, goal);
    if (distance == 0) return 0;
    if (distance == 1) {
        const int direction = HexDirectionTo(shape, start, goal);
        if (direction < kHexDirectionCount) {
            steps[0] = std::uint8_t(direction);
            resultFlags &= ~kStoredFromEnd;
            stepCount = 1;
            reached = to;
            return 1;
        }
    }
    PathSearch search(*this, world, shape, nodeCount_, bucketCount_);
    return search.Run();
}

HexCoord FollowSearchSteps(const HexMapShape& map, HexCoord from, const std::uint8_t* steps, std::int32_t count,
                           bool storedFromEnd) {
    HexCoord at = from;
    for (std::int32_t i = 0; i < count; ++i) {
        const int step = (storedFromEnd ? steps[count - 1 - i] : steps[i]) & MovePath::kStepDirectionMask;
        if (step >= kHexDirectionCount) continue;
        at = HexNeighbour(map, at, storedFromEnd ? OppositeHexDirection(step) : step);
        if (at == HexCoord()) return at;
    }
    return at;
}

}  // namespace vt
