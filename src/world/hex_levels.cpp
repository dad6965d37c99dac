#include "world/hex_levels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/map_file.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag2 = UnitClass::ClassFlag2;

// Classes whose step values the map lends to hexes that hold no unit of them: built-up hexes
// (Hex::kPassageLent) and the road and rail links.

// Columns of TerrainType::classValues the floods move by.
constexpr int kRoadModeColumn = 0;
constexpr int kSeaColumn = 10;
constexpr int kRoadColumn = 14;
constexpr int kAllFacilitiesColumn = 15;

// RegionState::accessSets: who may be crossed by land and by sea.
constexpr int kLandAccessSet = 0;
constexpr int kSeaAccessSet = 2;

// Region::socialRatings entry that sets how far a region's facilities reach.
constexpr float kLevelScale = 255.0f;
constexpr std::uint16_t kHighestLevel = 255;

// A step out of a hex that nothing gives a cost.
constexpr std::int32_t kDefaultStepCost = 40;
// A step that may not be taken.
constexpr std::int32_t kNoStep = 0;
// In road mode a terrain's road value stands in when it is cheaper or the plain value is none.
std::int32_t PreferRoad(const TerrainType& terrain, std::int32_t cost) {
    const std::int32_t road = terrain.StepValue(kRoadColumn);
    return road != 0 && (road < cost || cost == 0) ? road : cost;
}

// What a class lends to a step of movement class `column`: its step-cost byte, except that some
// classes lend nothing to the movement classes below the all-facilities one.
std::int32_t LentCost(const UnitClass* unitClass, int column) {
    if (!unitClass) return 0;
    if (column != kAllFacilitiesColumn && (unitClass->classFlags2 & Flag2::noPassageLending)) return 0;
    return unitClass->passageCost;
}

bool IsInReserve(const Unit& unit) { return (unit.confirmedOrder.orderState & kOrderStateInactive) != 0; }

// A facility that is standing and in service.
bool IsServingFacility(const Unit& unit) {
    return (unit.unitFlags & (kUnitFacility | kUnitDestroyed)) == kUnitFacility && unit.classId != 0 &&
           !IsInReserve(unit);
}

// What a hex's complex (its slot-6 facility) does to the cost of a step out of the hex. A harbour
// serves ships even wrecked, empty or stood down, so a naval-base complex counts in any state.
struct ComplexLend {
    std::int32_t cost = 0;
    bool caps = false;      // a road or rail complex: the step costs at most its value
    bool replaces = false;  // a naval base: the step costs its value

    std::int32_t ApplyTo(std::int32_t c) const {
        if (caps) return CheaperStepValue(c, cost);
        if (replaces) return cost;
        return c;
    }
    bool GivesCost() const { return (caps || replaces) && cost != 0; }
};

ComplexLend LendOfComplex(const World& world, const Hex& hex, int column) {
    for (const Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit)) {
        if (!(unit->unitFlags & kUnitFacility) || (unit->unitFlags & kUnitUnregistered) ||
            unit->facilitySlot != kComplexSlot)
            continue;
        const UnitClass* unitClass = UnitClassOf(*unit);
        if (!unitClass) continue;
        const std::uint32_t flags = unitClass->classFlags2;
        if (!IsServingFacility(*unit) && !(flags & Flag2::navalBase)) continue;
        ComplexLend lend;
        lend.cost = LentCost(unitClass, column);
        if (flags & Flag2::linear80) lend.caps = true;
        else if ((flags & Flag2::navalBase) && lend.cost != 0) lend.replaces = true;
        return lend;
    }
    return {};
}

// The flood of one facility value over the map, and the best value per hex of the whole run.
class LevelFlood {
public:
    // Who the flood may cross and how it moves.
    struct Rules {
        bool sea = false;
        int accessSetIndex = kLandAccessSet;
        const SlotSet* accessSet = nullptr;
    };

    LevelFlood(World& world, bool roadMode)
        : world_(world),
          shape_(HexMapShape::Of(world.mapHeader)),
          values_(TheHexScratchMap()),
          ring_(TheHexFloodFill()),
          roadMode_(roadMode),
          landColumn_(roadMode ? kRoadModeColumn : kAllFacilitiesColumn),
          weatherRule_((world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) != 0) {
        builtUpCost_ = LentCost(UnitClassAt(kBuiltUpClass), landColumn_);
        roadCost_ = LentCost(UnitClassAt(kRoadClass), landColumn_);
        railCost_ = LentCost(UnitClassAt(kRailClass), landColumn_);
    }

    bool Ready() const {
        const std::int32_t count = world_.HexCount();
        return count > 0 && world_.terrainTypes && values_.values && values_.count == count && ring_.queue &&
               ring_.capacity > 0;
    }

    void ClearValues() { std::memset(values_.values, 0, sizeof(std::uint16_t) * std::size_t(values_.count)); }

    std::uint16_t ValueAt(HexCoord at) const { return values_.values[shape_.IndexOf(at)]; }

    // Floods `value` out of `start` breadth-first; a hex is queued again only when it gets a
    // strictly better value. A harbour floods the sea even from a hex that already holds more
    // than its own value: the hex keeps the better value and the sea gets the harbour's.
    void Run(HexCoord start, std::uint16_t value, const Rules& rules) {
        ring_.head = 0;
        ring_.tail = 0;
        std::uint16_t& held = values_.values[shape_.IndexOf(start)];
        held = std::max(held, value);
        SpreadFrom(start, value, rules);
        while (ring_.head != ring_.tail) {
            const HexCoord at = HexCoord::FromPacked(ring_.queue[ring_.head]);
            ring_.head = NextRingIndex(ring_.head);
            const std::int32_t current = values_.values[shape_.IndexOf(at)];
            if (current != 0) SpreadFrom(at, current, rules);
        }
    }

    void StoreLevels() {
        for (std::int32_t i = 0; i < values_.count; ++i)
            world_.hexes[i].spreadLevel = std::uint8_t(std::min(values_.values[i], kHighestLevel));
    }

private:
    // What the hex being left lends to every step out of it.
    struct StepSource {
        const Hex* hex;
        const TerrainType* terrain;
        ComplexLend complex;
        std::int32_t linkCost[kHexDirectionCount];  // the cheapest link leaving by each side, 0 none
        std::int32_t weatherFactor;
    };

    std::int32_t NextRingIndex(std::int32_t index) const { return index + 1 >= ring_.capacity ? 0 : index + 1; }

    // A full ring drops the hex: the flood goes on without it.
    void Queue(HexCoord at) {
        const std::int32_t next = NextRingIndex(ring_.tail);
        if (next == ring_.head) return;
        ring_.queue[ring_.tail] = at.Packed();
        ring_.tail = next;
    }

    void Offer(HexCoord at, std::int32_t value) {
        std::uint16_t& held = values_.values[shape_.IndexOf(at)];
        if (value <= 0 || value <= held) return;
        held = std::uint16_t(value);
        Queue(at);
    }

    const TerrainType& TerrainOf(const Hex& hex) const { return world_.terrainTypes[hex.TerrainIndex()]; }

    // The owner of the hex entered must be one the flood's region may cross, and a border may be
    // crossed only where the owner beyond lets the owner on this side in.
    bool MayCross(const Hex& from, const Hex& to, const Rules& rules) const {
        if (!rules.accessSet->Has(to.ownerSlot)) return false;
        if (to.ownerSlot == from.ownerSlot) return true;
        const Region* beyond = world_.RegionAtSlot(to.ownerSlot);
        return beyond && beyond->confirmedState.accessSets[rules.accessSetIndex].Has(from.ownerSlot);
    }

    std::int32_t WeatherFactor(const Hex& hex) const {
        if (!weatherRule_) return 1;
        std::int32_t factor = 1;
        if (hex.weatherFlags & Hex::kWetGround) factor *= 2;
        if (hex.weatherFlags & Hex::kSnowCover) factor *= 2;
        return factor;
    }

    // Calls visit(cost, ends[2]) for each link slot of the hex that carries traffic; an end not
    // present is kNoHexDirection.
    template <class Visit>
    void ForEachCarryingLink(const Hex& hex, Visit visit) const {
        for (int slot = 0; slot < 2; ++slot) {
            if (!hex.LinkCarries(slot)) continue;
            const int state = Hex::LinkState(hex.linkStateConfirmed, slot);
            const std::uint8_t link = hex.linkSlots[slot];
            const int ends[2] = {(state & Hex::kLinkEnd0) ? link & Hex::kLinkDirectionMask : kNoHexDirection,
                                 (state & Hex::kLinkEnd1) ? (link >> 3) & Hex::kLinkDirectionMask : kNoHexDirection};
            visit((link & Hex::kLinkRail) ? railCost_ : roadCost_, ends);
        }
    }

    // The cost of the first link of `hex` that carries traffic out by side `direction`, 0 none.
    std::int32_t LinkCostToward(const Hex& hex, int direction) const {
        std::int32_t found = 0;
        bool searching = true;
        ForEachCarryingLink(hex, [&](std::int32_t cost, const int* ends) {
            if (searching && (ends[0] == direction || ends[1] == direction)) {
                found = cost;
                searching = false;
            }
        });
        return found;
    }

    StepSource SourceOf(const Hex& hex, bool withLand) const {
        StepSource source{&hex, &TerrainOf(hex), {}, {}, WeatherFactor(hex)};
        if (!withLand) return source;
        source.complex = LendOfComplex(world_, hex, landColumn_);
        ForEachCarryingLink(hex, [&](std::int32_t cost, const int* ends) {
            if (cost <= 0) return;
            for (int end = 0; end < 2; ++end)
                if (ends[end] < kHexDirectionCount)
                    source.linkCost[ends[end]] = CheaperStepValue(source.linkCost[ends[end]], cost);
        });
        return source;
    }

    // Whether a hex nothing lets the flood into is still entered for what stands on it.
    bool LendsPassage(const Hex& hex) const {
        if (LendOfComplex(world_, hex, landColumn_).GivesCost()) return true;
        return (hex.hexFlags & Hex::kPassageLent) && builtUpCost_ != 0;
    }

    std::int32_t LandStepCost(const StepSource& from, int direction, const Hex& to) const {
        const TerrainType& toTerrain = TerrainOf(to);
        std::int32_t cost = from.terrain->StepValue(landColumn_);
        std::int32_t entry = toTerrain.StepValue(landColumn_);
        if (roadMode_ && (cost != 0 || entry != 0)) {
            cost = PreferRoad(*from.terrain, cost);
            entry = PreferRoad(toTerrain, entry);
        }
        cost = from.complex.ApplyTo(cost);
        if (from.hex->hexFlags & Hex::kPassageLent) cost = CheaperStepValue(cost, builtUpCost_);
        if (from.linkCost[direction] != 0) {
            cost = CheaperStepValue(cost, from.linkCost[direction]);
            if (entry == 0) entry = LinkCostToward(to, OppositeHexDirection(direction));
        }
        if (entry == 0 && !LendsPassage(to)) return kNoStep;
        return (cost == 0 ? kDefaultStepCost : cost) * from.weatherFactor;
    }

    std::int32_t SeaStepCost(const StepSource& from, const Hex& to) const {
        if (TerrainOf(to).StepValue(kSeaColumn) == 0) return kNoStep;
        const std::int32_t cost = from.terrain->StepValue(kSeaColumn);
        return (cost == 0 ? kDefaultStepCost : cost) * from.weatherFactor;
    }

    template <class StepCost>
    void Spread(HexCoord at, std::int32_t current, const Rules& rules, const StepSource& from, StepCost stepCost) {
        for (int direction = 0; direction < kHexDirectionCount; ++direction) {
            const HexCoord next = HexNeighbour(shape_, at, direction);
            if (next == HexCoord()) continue;
            const Hex& to = world_.hexes[shape_.IndexOf(next)];
            if (!MayCross(*from.hex, to, rules)) continue;
            const std::int32_t cost = stepCost(direction, to);
            if (cost != kNoStep) Offer(next, current - cost);
        }
    }

    void SpreadFrom(HexCoord at, std::int32_t current, const Rules& rules) {
        if (rules.sea) SpreadOverSea(at, current, rules);
        else SpreadOverLand(at, current, rules);
    }

    void SpreadOverLand(HexCoord at, std::int32_t current, const Rules& rules) {
        const StepSource from = SourceOf(world_.hexes[shape_.IndexOf(at)], true);
        Spread(at, current, rules, from, [&](int direction, const Hex& to) { return LandStepCost(from, direction, to); });
    }

    void SpreadOverSea(HexCoord at, std::int32_t current, const Rules& rules) {
        const StepSource from = SourceOf(world_.hexes[shape_.IndexOf(at)], false);
        Spread(at, current, rules, from, [&](int, const Hex& to) { return SeaStepCost(from, to); });
    }

    World& world_;
    HexMapShape shape_;
    HexScratchMap& values_;
    HexFloodFill& ring_;
    bool roadMode_;
    int landColumn_;
    bool weatherRule_;
    std::int32_t builtUpCost_ = 0;
    std::int32_t roadCost_ = 0;
    std::int32_t railCost_ = 0;
};

// What the facilities of a hex give: their summed level value, and whether one is a harbour.
struct FacilitySum {
    float value = 0.0f;
    bool port = false;
};

FacilitySum SumLevelFacilities(const World& world, const Hex& hex, bool roadMode) {
    FacilitySum sum;
    bool singleCounted = false;
    for (const Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit)) {
        if (!IsServingFacility(*unit)) continue;
        const UnitClass* unitClass = UnitClassOf(*unit);
        if (!unitClass) continue;
        const std::uint32_t flags = unitClass->classFlags2;
        if (roadMode && !(flags & Flag2::city)) continue;
        if (flags & Flag2::navalBase) sum.port = true;
        // A one-per-hex facility that is not a complex counts once on a hex, however many stand there.
        if ((flags & (Flag2::onePerHex | Flag2::complex)) == Flag2::onePerHex) {
            if (singleCounted) continue;
            singleCounted = true;
        }
        sum.value += unit->strength * unitClass->levelWeight;
    }
    return sum;
}

// The flood start value of a facility sum: 0 when it gives nothing, held at the largest value the
// scratch map keeps (a larger value would wrap round to a small level).
std::uint16_t StartValue(float sum, float scale) {
    if (!(sum > 0.0f)) return 0;
    const float value = sum * scale;
    if (!(value >= 1.0f)) return 0;
    if (value >= float(kHexLevelValueLimit)) return kHexLevelValueLimit;
    return std::uint16_t(TruncateToInt32(value));
}

// Every region's complexes in the order of its active complex queue (queue 5): the facilities of
// complex classes it owns, whatever their state, destroyed ones, ones out of play and classless
// records left out. The queues are built from the unit list just before a launch computes the
// levels, so they hold each region's complexes in list order: sorting the list's complexes by
// owner, keeping that order within an owner, gives the same walk.
std::vector<Unit*> ComplexesByOwner(World& world) {
    std::vector<Unit*> complexes;
    for (Unit* unit : world.units) {
        if ((unit->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitUnregistered)) != kUnitFacility ||
            unit->classId == 0)
            continue;
        const UnitClass* unitClass = UnitClassOf(*unit);
        if (unitClass && (unitClass->classFlags2 & Flag2::complex)) complexes.push_back(unit);
    }
    std::stable_sort(complexes.begin(), complexes.end(),
                     [](const Unit* a, const Unit* b) { return a->ownerSlot < b->ownerSlot; });
    return complexes;
}

void FloodFromComplex(World& world, LevelFlood& flood, const Region& region, const Unit& complex, float scale,
                      bool roadMode) {
    if (!IsServingFacility(complex) || !complex.IsPlaced()) return;
    Hex* hex = HexAt(world, complex.x, complex.y);
    if (!hex) return;
    const FacilitySum sum = SumLevelFacilities(world, *hex, roadMode);
    const std::uint16_t start = StartValue(sum.value, scale);
    if (start == 0) return;
    const HexCoord at(std::uint16_t(complex.x), std::uint16_t(complex.y));
    const RegionState& access = region.confirmedState;
    if (flood.ValueAt(at) < start)
        flood.Run(at, start, {false, kLandAccessSet, &access.accessSets[kLandAccessSet]});
    if (sum.port) flood.Run(at, start, {true, kSeaAccessSet, &access.accessSets[kSeaAccessSet]});
}

}  // namespace

void ComputeHexLevels(std::int32_t roadMode) {
    World& world = TheWorld();
    const bool roads = roadMode != 0;
    LevelFlood flood(world, roads);
    if (!flood.Ready()) return;
    flood.ClearValues();

    const std::vector<Unit*> complexes = ComplexesByOwner(world);
    std::size_t next = 0;
    const int lastSlot = std::clamp(world.simulation.regionCount, -1, kRegionSlots - 1);
    for (int slot = 0; slot <= lastSlot; ++slot) {
        const std::size_t first = next;
        while (next < complexes.size() && complexes[next]->ownerSlot == slot) ++next;
        const Region* region = world.RegionAtSlot(slot);
        if (!region || region->regionType == kRegionEmpty) continue;
        const float scale = kLevelScale * Root4(region->socialRatings[kLevelSocialCategory]);
        for (std::size_t i = first; i < next; ++i) FloodFromComplex(world, flood, *region, *complexes[i], scale, roads);
    }
    flood.StoreLevels();
}

}  // namespace vt
