#include "sim/hex_scan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

#include <xmmintrin.h>

#include "regions/news_services.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/world_market.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// Water and sheltering terrain (flag 0x20) give a hex the lowest visibility class of open land.
constexpr std::uint32_t kTerrainWater = TerrainType::TerrainFlag::water;
constexpr std::uint32_t kTerrainSheltered = TerrainType::TerrainFlag::sheltered;
constexpr int kHexTerrainIndices = 32;  // the hex byte holds five bits of terrain index

// Unit, class and order bits read by the scan.
constexpr std::uint32_t kUnitNotInField = kUnitFacility | kUnitDestroyed;
constexpr std::uint32_t kUnitNoBorderDefence = 0x40000;
constexpr std::uint32_t kUnitIgnoresRestraint = 0x400000;
constexpr std::uint32_t kClassNoBorderDefence = 0x80000000u;
// A unit told to hold back (option 0x4000) defends a border only when its order engages (0x10000).
constexpr std::uint32_t kOptionHoldBack = 0x4000;
constexpr std::uint32_t kOrderWordEngage = 0x10000;

// Region policy flags (confirmed copy) read by the scan.
constexpr int kAccessLand = 0;
constexpr int kAccessSight = 3;

constexpr std::int32_t kLargestLevel = 255;
constexpr float kUrbanPopulationCap = 50000.0f;
constexpr float kSmallPopulation = 500.0f;
constexpr std::uint32_t kSampleCityPeriod = 127;
constexpr int kUrbanTechEffect = 9;
constexpr int kTechBoostedUrbanProduct = 7;
constexpr std::uint8_t kLoyaltyFull = 0xF0;
constexpr std::uint8_t kLoyaltyLow = 0x78;
constexpr std::uint8_t kLinkSlotsInUse = 0x33;  // either end of either slot

std::atomic<HexScanServices*>& CurrentServicesSlot() {
    static std::atomic<HexScanServices*> slot{nullptr};
    return slot;
}

HexScanServices& DefaultServices() {
    static HexScanServices* services = new HexScanServices;  // used until the very end
    return *services;
}

// ---- Regions and their relations (all on the confirmed copies) ----

Region* RegionOfSlot(const World& world, int slot) { return world.RegionAtSlot(slot); }

bool AtWar(const Region* a, int x) {
    return a && x != a->slotIndex && a->confirmedState.atWarSet.Has(x);
}
bool Allied(const Region* a, int x) {
    return a && x != a->slotIndex && a->confirmedState.alliedSet.Has(x) && !AtWar(a, x);
}
bool InFriendTreaty(const Region* a, int x) {
    return a && a->confirmedState.treatySets[kTreatyFriend].Has(x);
}
bool Friendly(const Region* a, int x) { return Allied(a, x) || InFriendTreaty(a, x); }

// The slot of the region's master (the region whose id is its parentregion), 0 when it has none.
int MasterSlot(const World& world, const Region* region) {
    if (!region || region->parentregion == 0) return 0;
    const Region* master = world.FindRegionById(static_cast<std::uint32_t>(region->parentregion));
    return master ? master->slotIndex : 0;
}

// ---- The map ----

struct TerrainFacts {
    std::uint32_t flags = 0;
    bool land = false;  // passable to the first movement class
};

// A product that hexes yield by their resource level, with its natural output per level.
struct TerrainProduct {
    std::uint8_t product = 0;
    float natural[4] = {};
};

// The products side by side, four to a vector: a hex's output of every product is worked out at
// once, each lane with the same operations, in the same order, as the product on its own.
constexpr int kProductLanes = 12;
constexpr int kProductVectors = kProductLanes / 4;
static_assert(kProductLanes >= kHexScanProducts && kProductLanes % 4 == 0);

// The day bases of the owner's products that the hex output adds to, summed here while the scan
// is in the owner's run of hexes and written back to the product records when the run ends, or
// before anything else may read or change them: each base gets the same additions in the same
// order as it would in the record.
struct alignas(16) ProductDayBases {
    float output[kProductLanes] = {};
    float capacity[kProductLanes] = {};
    float outputB[kProductLanes] = {};
    float outputA[kProductLanes] = {};
};

// A product record's day bases {outputBase, capacityBase, outputBaseB, outputBaseA}, which lie
// side by side: four records' bases are turned into the four bases of four products and back.
static_assert(offsetof(ProductRecord, capacityBase) == offsetof(ProductRecord, outputBase) + 4);
static_assert(offsetof(ProductRecord, outputBaseB) == offsetof(ProductRecord, outputBase) + 8);
static_assert(offsetof(ProductRecord, outputBaseA) == offsetof(ProductRecord, outputBase) + 12);
static_assert(kProductSlots >= kProductLanes);  // the last lane reads a record the scan leaves alone

void ReadDayBases(const ProductRecord* products, ProductDayBases& bases) {
    for (int v = 0; v < kProductLanes; v += 4) {
        // Each product's record in, each base out.
        __m128 output = _mm_loadu_ps(&products[v].outputBase);
        __m128 capacity = _mm_loadu_ps(&products[v + 1].outputBase);
        __m128 outputB = _mm_loadu_ps(&products[v + 2].outputBase);
        __m128 outputA = _mm_loadu_ps(&products[v + 3].outputBase);
        _MM_TRANSPOSE4_PS(output, capacity, outputB, outputA);
        _mm_store_ps(bases.output + v, output);
        _mm_store_ps(bases.capacity + v, capacity);
        _mm_store_ps(bases.outputB + v, outputB);
        _mm_store_ps(bases.outputA + v, outputA);
    }
}

void WriteDayBases(const ProductDayBases& bases, ProductRecord* products) {
    for (int v = 0; v < kProductLanes; v += 4) {
        __m128 first = _mm_load_ps(bases.output + v);
        __m128 second = _mm_load_ps(bases.capacity + v);
        __m128 third = _mm_load_ps(bases.outputB + v);
        __m128 fourth = _mm_load_ps(bases.outputA + v);
        _MM_TRANSPOSE4_PS(first, second, third, fourth);
        const __m128 records[4] = {first, second, third, fourth};
        for (int p = v; p < v + 4 && p < kHexScanProducts; ++p) _mm_storeu_ps(&products[p].outputBase, records[p - v]);
    }
}

// What the scan reads of the owner of the hexes it is in: the owner usually holds a long run of
// hexes, so its figures are read once per run. Anything the scan calls out to (facility and link
// steps, capture, news) may read its records or change its figures, so the day bases are written
// back and the copy dropped before every such call.
struct OwnerDay {
    std::uint8_t slot = 0;           // 0: nothing held
    Region* region = nullptr;
    bool producesOutput = false;     // not the world organisation
    bool adjustsPopulation = false;  // holds people outside the hex words while a game runs
    float population = 0.0f;
    float mapPopulation = 0.0f;
    float occupiedLoyalty = 0.0f;    // the loyalty factor of an occupied hex: from the approval
    alignas(16) float urbanBoost[kProductLanes] = {};  // tech effect on urban product 7, 1 for the others
    alignas(16) float levels[kProductLanes] = {};
    ProductDayBases bases;           // the records' day bases with the run's output so far
};

struct ScanContext {
    World& world;
    HexScanServices& services;
    Hex* hexes = nullptr;
    HexWord* words = nullptr;
    Ref<Unit>* heads = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t mode = kGameUiMenus;
    bool noLoyaltyPenalty = false;
    bool fogOfWar = false;
    std::int32_t daysElapsed = 0;
    std::uint32_t currentDate = 0;
    std::uint32_t gameSeed = 0;
    std::int32_t localSlot = 0;
    float extractable[4] = {};       // what facilities may extract at each resource level
    alignas(16) float urbanProduction[kProductLanes] = {};
    TerrainProduct terrainProducts[kHexScanProducts];
    int terrainProductCount = 0;
    // The natural output of every product by the hex's resource levels: products 0-3 by the low
    // byte of the levels, 4-7 by the high byte, and the rest (which have no level bits) at level
    // 0; 0 for the products that hexes do not yield.
    alignas(16) float naturalLow[256][4] = {};
    alignas(16) float naturalHigh[256][4] = {};
    alignas(16) float naturalRest[kProductLanes - 8] = {};
    bool anyYielded[kProductVectors] = {};  // by the four products of a vector
    TerrainFacts terrain[kHexTerrainIndices];
    HexNeighbourIndices geometry;
    OwnerDay owner;

    ScanContext(World& w, HexScanServices& s)
        : world(w), services(s), geometry(HexMapShape::Of(w.mapHeader)) {}

    // All six neighbours of the hex at `index`, -1 where a position comes out as (0, 0): off the
    // map, the hex (0, 0) itself, and every neighbour of (0, 0). True when the hex lies away from
    // the map's edges, where all six exist (and none is (0, 0)).
    bool Neighbours(std::int32_t x, std::int32_t y, std::int32_t index, std::int32_t (&out)[kHexDirectionCount]) const {
        geometry.Of(x, y, index, out);
        if (x > 0 && x < width - 1 && y > 0 && y < height - 1) return true;
        for (std::int32_t& n : out)
            if (n == 0) n = -1;
        return false;
    }

    // The owner's figures, read when the run of its hexes begins; null when the slot has no record
    // (nor has slot 0).
    OwnerDay* Owner(std::uint8_t slot) {
        if (owner.slot != slot) LoadOwner(slot);
        return owner.region ? &owner : nullptr;
    }
    // Writes the owner's day bases back and drops the copy: before every call out of the scan.
    void ForgetOwner() {
        if (owner.slot != 0 && owner.region) WriteDayBases(owner.bases, owner.region->productRecords);
        owner.slot = 0;
    }

private:
    void LoadOwner(std::uint8_t slot) {
        ForgetOwner();
        owner.slot = slot;
        Region* region = world.regionsBySlot[slot];
        owner.region = region ? region : world.regionsBySlot[0];
        if (!owner.region) return;
        const Region& r = *owner.region;
        owner.producesOutput = r.regionType != kRegionWorldOrganisation;
        owner.population = r.population;
        owner.mapPopulation = r.mapPopulation;
        owner.adjustsPopulation = mode == kGameUiRunning && r.population != 0.0f && r.mapPopulation != 0.0f;
        owner.occupiedLoyalty = std::max(0.0f, r.civapproval - 0.35f) * 4.0f;
        for (int p = 0; p < kHexScanProducts; ++p) {
            owner.urbanBoost[p] = p == kTechBoostedUrbanProduct ? world.techEffects[slot][kUrbanTechEffect] : 1.0f;
            owner.levels[p] = r.confirmedState.productSettings[p].productionLevel;
        }
        ReadDayBases(r.productRecords, owner.bases);
    }
};

void LoadTerrainFacts(ScanContext& ctx) {
    const TerrainType* types = ctx.world.terrainTypes;
    if (!types) return;
    for (int t = 0; t < kHexTerrainIndices; ++t) {
        ctx.terrain[t].flags = types[t].terrainFlags;
        ctx.terrain[t].land = types[t].classValues[0] != 0;
    }
}

void LoadMarketFacts(ScanContext& ctx) {
    const WorldMarket* market = ctx.world.worldMarket;
    if (!market) return;
    std::copy(market->hexresmults + 4, market->hexresmults + 8, ctx.extractable);
    for (int p = 0; p < kHexScanProducts; ++p) {
        ctx.urbanProduction[p] = market->products[p].wmurbanproduction;
        if (!(market->products[p].productFlags & WorldMarketProduct::bwmterrain)) continue;
        TerrainProduct& product = ctx.terrainProducts[ctx.terrainProductCount++];
        product.product = std::uint8_t(p);
        std::copy(market->hexresmults, market->hexresmults + 4, product.natural);
        ctx.anyYielded[p / 4] = true;
        if (p >= 8) {
            ctx.naturalRest[p - 8] = product.natural[0];
            continue;
        }
        float (&byLevels)[256][4] = p < 4 ? ctx.naturalLow : ctx.naturalHigh;
        const int shift = 2 * (p % 4);
        for (int levels = 0; levels < 256; ++levels) byLevels[levels][p % 4] = product.natural[(levels >> shift) & 3];
    }
}

// ---- Units on a hex ----

template <class Test>
bool AnyUnitOnHex(const ScanContext& ctx, std::int32_t index, Test&& test) {
    for (Unit* unit = FirstUnitAtHexIndex(ctx.heads, index); unit; unit = NextUnitOnHex(*unit))
        if (test(*unit)) return true;
    return false;
}

// The hex and its six neighbours, where a unit of one of the four categories stands.
template <class Test>
bool AnyUnitAround(const ScanContext& ctx, std::int32_t x, std::int32_t y, bool neighboursFirst, Test&& test) {
    auto search = [&](std::int32_t index) {
        const Hex& hex = ctx.hexes[index];
        return (hex.presenceBits & Hex::kPresenceUnitMask) != 0 &&
               AnyUnitOnHex(ctx, index, [&](const Unit& unit) { return test(unit, hex); });
    };
    const std::int32_t index = y * ctx.width + x;
    const std::int32_t self = (x | y) == 0 ? -1 : index;
    if (!neighboursFirst && self >= 0 && search(self)) return true;
    std::int32_t neighbours[kHexDirectionCount];
    ctx.Neighbours(x, y, index, neighbours);
    for (const std::int32_t n : neighbours)
        if (n >= 0 && search(n)) return true;
    return neighboursFirst && self >= 0 && search(self);
}

// A unit in the field: not a facility, not destroyed, not covert, with a class, not in reserve.
const UnitClass* FieldUnitClass(const Unit& unit) {
    if (unit.unitFlags & (kUnitNotInField | kUnitCovert)) return nullptr;
    if (unit.confirmedOrder.orderState & kOrderStateInactive) return nullptr;
    return UnitClassOf(unit);
}

bool HasLiveComplex(const ScanContext& ctx, std::int32_t index) {
    return AnyUnitOnHex(ctx, index, [](const Unit& unit) {
        return IsLiveFacility(unit) && unit.facilitySlot == kComplexSlot;
    });
}

// A unit that holds a hex of `owner` against the border contest.
bool IsDefender(const Unit& unit, const Hex& standsOn, const Region& owner) {
    const UnitClass* unitClass = FieldUnitClass(unit);
    if (!unitClass || (unitClass->classFlags & kClassNoBorderDefence)) return false;
    const int o = owner.slotIndex;
    const int u = unit.ownerSlot;
    if (u != o && !Allied(&owner, u)) return false;
    const bool armed = (unit.queueIndex == 0 && unitClass->attackValues[0] + unitClass->attackValues[1] > 0) ||
                       (unit.queueIndex == 2 && unitClass->attackValues[6] > 0);
    if (!armed) return false;
    if ((unit.confirmedOrder.optionBits & kOptionHoldBack) && !(unit.confirmedOrder.orderWord & kOrderWordEngage))
        return false;
    const bool supplied = unit.supply >= 0.99f * unit.strength * unitClass->supplyPerStrength;
    if (!supplied && standsOn.ownerSlot != unit.ownerSlot) return false;
    return !(unit.unitFlags & kUnitNoBorderDefence);
}

// ---- Hostility of a unit toward the owner of the scanned hex (the contested check) ----

bool IsVisibleTo(const ScanContext& ctx, const Unit& unit, const Region& o) {
    const int u = unit.ownerSlot;
    if (!ctx.fogOfWar || u == o.slotIndex || unit.spottedBy.Has(o.slotIndex)) return true;
    const SlotSet& sharedSight = o.confirmedState.accessSets[kAccessSight];
    return sharedSight.Has(u) || sharedSight.Intersects(unit.spottedBy);
}

bool IsHostileTo(const ScanContext& ctx, const Unit& unit, const Hex& standsOn, const Region& owner) {
    const World& world = ctx.world;
    const Region* o = &owner;
    const int oSlot = owner.slotIndex;
    const int u = unit.ownerSlot;
    const int n = standsOn.ownerSlot;
    // The owner's own units, its allies' and nobody's are hostile only by an outright war.
    if (u == 0 || u == oSlot || Allied(o, u)) return AtWar(o, u);
    if (AtWar(o, u)) return true;

    // The owner's master and the owner itself count only while the two are tied.
    int p = MasterSlot(world, o);
    if (p == oSlot) p = 0;
    int oTied = oSlot;
    if (p == 0 || !(Allied(o, p) || InFriendTreaty(o, p))) p = oTied = 0;
    const Region* master = RegionOfSlot(world, p);
    const Region* tied = RegionOfSlot(world, oTied);
    if (p != 0 && AtWar(master, u)) return true;
    if (oTied != 0 && oTied != p && AtWar(tied, u)) return true;

    const Region* unitOwner = RegionOfSlot(world, u);
    const Region* hexOwner = RegionOfSlot(world, n);
    const int nOther = n == u ? 0 : n;
    int nMaster = MasterSlot(world, hexOwner);
    if (nMaster == u) nMaster = 0;
    for (const int x : {nOther, nMaster}) {
        if (x == 0 || !Friendly(unitOwner, x)) continue;
        const Region* xr = RegionOfSlot(world, x);
        if (AtWar(xr, p) || AtWar(xr, oTied) || AtWar(o, x)) return true;
    }

    if (!(owner.confirmedState.policyFlags & kPolicyHostileToTrespassers) || (unit.unitFlags & kUnitIgnoresRestraint))
        return false;
    auto sidesWithOwner = [&](int x) { return x != 0 && (x == oSlot || Allied(o, x) || InFriendTreaty(o, x)); };
    if (!sidesWithOwner(nOther) && !sidesWithOwner(nMaster)) return false;
    if (n == u || unit.movementType == 3) return false;
    const bool usesAccess = unitOwner && (unitOwner->confirmedState.policyFlags & kPolicyUseGrantedAccess);
    const bool hasAccess = usesAccess && unit.movementType < kAccessSets &&
                           unitOwner->confirmedState.accessSets[unit.movementType].Has(n);
    return !hasAccess;
}

bool ThreatensHex(const ScanContext& ctx, const Unit& unit, const Hex& standsOn, const Region& owner) {
    const UnitClass* unitClass = FieldUnitClass(unit);
    if (!unitClass || unitClass->attackValues[0] == 0 || !IsVisibleTo(ctx, unit, owner)) return false;
    return IsHostileTo(ctx, unit, standsOn, owner);
}

// ---- The steps of one owned hex ----

// The output factor of a hex of `level`: a loyal hex works at two thirds and gains with its level;
// one with the loyalty penalty works with its loyalty (or, occupied, with the occupier's approval)
// and gains three times as fast with its level.
inline float LoyalOutputFactor(std::uint32_t level) { return float(level) * 0.0026666666f + 0.6666666f; }

inline float PenalisedOutputFactor(const Hex& hex, std::uint32_t level, std::uint8_t owner, float occupiedLoyalty) {
    const float g = owner == hex.claimSlot ? hex.LoyaltyLevel() : occupiedLoyalty;
    return (float(level) * 0.008f + g + 1.0f) * 0.33333334f;
}

// The hex's people with its share of those its owner holds outside the hex words.
inline float SpreadPopulation(float pop, float population, float mapPopulation) {
    return std::max(0.0f, pop + pop * population / mapPopulation);
}

// The border contest of a hex of level 0: the claimant, or the strongest region at war with the
// owner, takes an unguarded hex it surrounds more than the owner's developed hexes do. Returns the
// new owner, or 0 when the hex stays.
std::uint8_t RunBorderContest(ScanContext& ctx, Hex& hex, std::int32_t x, std::int32_t y, Region& owner) {
    const std::uint8_t o = hex.ownerSlot;
    const std::uint8_t c = hex.claimSlot;
    std::uint8_t enemySlots[kHexDirectionCount];
    std::uint8_t enemyCounts[kHexDirectionCount];
    int enemies = 0;
    int ownCount = 0;
    int claimantCount = 0;
    std::uint8_t best = 0;
    int top = 0;
    std::int32_t neighbours[kHexDirectionCount];
    if (ctx.Neighbours(x, y, y * ctx.width + x, neighbours)) {
        // Inside a region's land every neighbour is the owner's: nothing can contest the hex.
        unsigned foreign = 0;
        for (const std::int32_t index : neighbours) foreign |= ctx.hexes[index].ownerSlot ^ o;
        if (foreign == 0) return 0;
    }
    for (const std::int32_t index : neighbours) {
        if (index < 0) continue;
        const Hex& neighbour = ctx.hexes[index];
        const std::uint8_t n = neighbour.ownerSlot;
        if (neighbour.spreadLevel <= 1 && n != c) continue;
        if (n == o) {
            if (neighbour.spreadLevel > 1) ++ownCount;
            continue;
        }
        const Region* region = ctx.world.regionsBySlot[n];
        if (!region || region->regionType == kRegionEmpty || region->regionType == kRegionDefunct ||
            !region->confirmedState.atWarSet.Has(o))
            continue;
        int k = 0;
        while (k < enemies && enemySlots[k] != n) ++k;
        if (k == enemies) {
            enemySlots[enemies] = n;
            enemyCounts[enemies++] = 0;
        }
        const int count = ++enemyCounts[k];
        if (n == c) claimantCount = count;
        if (count > top) {
            top = count;
            best = n;
        }
    }
    if (c == o) claimantCount = ownCount;
    if (claimantCount > 0) best = c;
    // A hex is never handed to its own owner (its claimant may be the owner itself).
    if (top <= ownCount || best == o) return 0;
    const bool defended = AnyUnitAround(ctx, x, y, false, [&](const Unit& unit, const Hex& standsOn) {
        return IsDefender(unit, standsOn, owner);
    });
    if (defended) return 0;
    ctx.ForgetOwner();  // the news and the capture may read the owners' records
    if (!(ctx.terrain[hex.TerrainIndex()].flags & kTerrainWater))
        TheNewsServices().Post(owner, o, kNewsBorderHexLost);
    ctx.services.CaptureHex(hex, best);
    return best;
}

// Adds four products' amounts to their day bases, each lane the same single addition the
// product's base would get on its own.
inline void AddToDayBases(float* bases, __m128 amounts) {
    _mm_store_ps(bases, _mm_add_ps(_mm_load_ps(bases), amounts));
}

// Natural and urban output of the hex into the owner's day bases (step 5); returns f.
float ProduceHexOutput(const ScanContext& ctx, const Hex& hex, const HexWord& word, OwnerDay& owner,
                       std::uint32_t level, float pop, bool urban, bool hasFacility, float* remaining) {
    const float f = (hex.presenceBits & Hex::kPresenceLoyaltyPenalty) && !ctx.noLoyaltyPenalty
                        ? PenalisedOutputFactor(hex, level, owner.slot, owner.occupiedLoyalty)
                        : LoyalOutputFactor(level);
    ProductDayBases& bases = owner.bases;
    const __m128 factor = _mm_set1_ps(f);
    if (urban) {
        // The boost of every product but the boosted one is 1, which leaves the output as it is.
        const __m128 people = _mm_set1_ps(std::min(pop, kUrbanPopulationCap) * 0.00002f);
        for (int v = 0; v < kProductLanes; v += 4) {
            __m128 q = _mm_mul_ps(people, _mm_load_ps(ctx.urbanProduction + v));
            q = _mm_mul_ps(q, _mm_load_ps(owner.urbanBoost + v));
            q = _mm_mul_ps(q, factor);
            const __m128 made = _mm_mul_ps(q, _mm_load_ps(owner.levels + v));
            AddToDayBases(bases.output + v, made);
            AddToDayBases(bases.capacity + v, q);
            AddToDayBases(bases.outputB + v, made);
        }
    }
    const unsigned resources = word.resourceLevels;
    const float share = pop < kSmallPopulation ? pop * 0.0016f + 0.2f : 1.0f;
    // A product the hex does not yield (natural output 0) adds -0, which leaves its bases as they are.
    const float* natural[kProductVectors] = {ctx.naturalLow[resources & 0xFFu], ctx.naturalHigh[resources >> 8],
                                             ctx.naturalRest};
    const __m128 shared = _mm_set1_ps(share);
    const __m128 zero = _mm_setzero_ps();
    const __m128 nothing = _mm_set1_ps(-0.0f);
    for (int v = 0; v < kProductVectors; ++v) {
        if (!ctx.anyYielded[v]) continue;  // it would add -0 to every base
        const __m128 n = _mm_load_ps(natural[v]);
        const __m128 yields = _mm_cmpneq_ps(n, zero);
        const __m128 q = _mm_mul_ps(_mm_mul_ps(shared, n), factor);
        const __m128 made = _mm_mul_ps(q, _mm_load_ps(owner.levels + 4 * v));
        const __m128 addedQ = _mm_or_ps(_mm_and_ps(yields, q), _mm_andnot_ps(yields, nothing));
        const __m128 addedMade = _mm_or_ps(_mm_and_ps(yields, made), _mm_andnot_ps(yields, nothing));
        AddToDayBases(bases.output + 4 * v, addedMade);
        AddToDayBases(bases.capacity + 4 * v, addedQ);
        AddToDayBases(bases.outputA + 4 * v, addedMade);
    }
    if (hasFacility) {
        for (int p = 0; p < kHexScanProducts; ++p) remaining[p] = ctx.extractable[word.ResourceLevel(p)];
        for (int k = 0; k < ctx.terrainProductCount; ++k) {
            const TerrainProduct& terrain = ctx.terrainProducts[k];
            remaining[terrain.product] -= terrain.natural[word.ResourceLevel(terrain.product)];
        }
    }
    return f;
}

void AddPopulationSums(const ScanContext& ctx, const Hex& hex, std::int32_t index, HexCoord at, Region& region,
                       std::uint32_t level, std::uint32_t decoded, float pop, bool urban) {
    region.mapPopulationToday += float(decoded);
    region.ruralPopulationToday += urban ? 0.0f : pop;
    if (!urban) return;
    if (pop > region.largestCityPopToday) {
        region.largestCityPopToday = pop;
        region.largestCityHexToday = at.Packed();
    }
    const std::uint32_t sum = level + hex.presenceBits + ctx.currentDate + ctx.gameSeed + std::uint32_t(index);
    if (sum % kSampleCityPeriod == 0) region.sampleCityHex = at.Packed();
}

// Visibility class and the loyalty penalty bit (step 7); returns the class.
std::uint8_t UpdateLoyaltyAndVisibility(const ScanContext& ctx, Hex& hex, bool urban, std::uint8_t owner) {
    const std::uint32_t flags = ctx.terrain[hex.TerrainIndex()].flags;
    int v = urban || hex.IsHighGround() ? 3 : (flags & (kTerrainWater | kTerrainSheltered)) ? 1 : 2;
    if (owner == hex.claimSlot || ctx.noLoyaltyPenalty) {
        const std::uint8_t loyalty = hex.neighbourFlags & Hex::kLoyaltyMask;
        if (loyalty < kLoyaltyFull) {
            if (loyalty < kLoyaltyLow) --v;
            hex.presenceBits |= Hex::kPresenceLoyaltyPenalty;
        } else {
            hex.presenceBits &= std::uint8_t(~Hex::kPresenceLoyaltyPenalty);
        }
    } else {
        --v;
        hex.presenceBits |= Hex::kPresenceLoyaltyPenalty;
    }
    return std::uint8_t(v);
}

// The hex's theatre area learns its largest facility city and who holds land there.
void MarkTheatreArea(ScanContext& ctx, const Hex& hex, HexCoord at, std::uint8_t owner, float pop, bool land) {
    TheatreArea& area = ctx.world.theatreAreas[hex.TheatreAreaIndex()];
    if (area.largestCityHex == at) {
        area.largestCityPopulation = pop;
    } else if (pop > area.largestCityPopulation) {
        area.largestCityHex = at;
        area.largestCityPopulation = pop;
    }
    if (!land) return;
    if (SlotSet::IsValidSlot(ctx.localSlot)) {
        const Region* local = ctx.world.regionsBySlot[ctx.localSlot];
        const bool counts = owner == ctx.localSlot ||
                            (local && (local->confirmedState.policyFlags & kPolicyUseGrantedAccess) &&
                             local->confirmedState.accessSets[kAccessLand].Has(owner));
        if (counts) {
            ++area.localAccessCount;
            SetSlotStateBits(area.slotStates[ctx.localSlot], TheatreArea::kAreaLocalAccess);
        }
    }
    SetSlotStateBits(area.slotStates[owner], TheatreArea::kAreaLocalAccess);
}

// The level a hex's facilities give it moves a step toward their target.
std::uint32_t MoveLevelTowardFacilities(std::uint32_t level, const Region& region, float levelSum) {
    const float scaled = std::sqrt(std::sqrt(region.levelBase)) * 255.0f * levelSum;
    // Kept within 0..255 whatever the level base holds (a negative one gives NaN).
    const std::int32_t target = scaled >= float(kLargestLevel) ? kLargestLevel
                                : scaled > 0.0f                 ? TruncateToInt32(scaled)
                                                                : 0;
    const std::int32_t l = std::int32_t(level);
    if (l < target) return std::uint32_t(std::min(target, l + target / 10 + 1));
    if (l > target) return std::uint32_t(std::max(target, l - l / 8 - 1));
    return level;
}

struct FacilitySums {
    float levelSum = 0.0f;
    bool sheltered = false;
    bool connectsWater = false;
};

FacilitySums RunFacilities(ScanContext& ctx, const HexScanSite& site) {
    FacilitySums sums;
    Unit* unit = FirstUnitAtHexIndex(ctx.heads, site.index);
    while (unit) {
        // The step may take the facility off the chain or free other units of the hex (a complex
        // that falls takes its hex's units with it), so the next unit is held by handle and a
        // freed one is never read: the walk then goes on at the first unit with a greater id (the
        // chain is in id order). Units a step makes are garrison teams, no facilities: they are
        // never stepped.
        const UnitHandle next = NextLinkOnHex(*unit);
        const std::uint32_t id = unit->unitId;
        if (IsLiveFacility(*unit) && UnitClassOf(*unit)) {
            const FacilityStepResult result = ctx.services.RunFacilityStep(site, *unit);
            sums.levelSum += result.levelWeight;
            sums.sheltered |= result.sheltered;
            sums.connectsWater |= result.connectsWater;
        }
        unit = next.get();
        if (!unit && !next.IsNone()) {
            unit = FirstUnitAtHexIndex(ctx.heads, site.index);
            while (unit && unit->unitId <= id) unit = NextUnitOnHex(*unit);
        }
    }
    return sums;
}

void ScanOwnedHex(ScanContext& ctx, std::int32_t index, std::int32_t x, std::int32_t y) {
    Hex& hex = ctx.hexes[index];
    std::uint8_t ownerSlot = hex.ownerSlot;
    OwnerDay* owner = ctx.Owner(ownerSlot);
    if (!owner) return;
    const HexCoord at{std::uint16_t(x), std::uint16_t(y)};
    const std::uint32_t level = hex.spreadLevel;
    const TerrainFacts& terrain = ctx.terrain[hex.TerrainIndex()];
    const bool urban = (hex.hexFlags & Hex::kUrban) != 0;
    const bool land = urban || terrain.land;
    const bool hasFacility = ctx.mode == kGameUiMapEditor ? HasLiveComplex(ctx, index)
                                                          : (hex.presenceBits & Hex::kPresenceFacility) != 0;

    // A hex that changes hands stays counted for its old owner today.
    ++owner->region->dayHexCount;
    if (land) ++owner->region->dayLandHexCount;

    if (hex.claimSlot != 0 && ctx.daysElapsed > 1 && level == 0) {
        if (const std::uint8_t taker = RunBorderContest(ctx, hex, x, y, *owner->region)) {
            ownerSlot = taker;
            owner = ctx.Owner(ownerSlot);
            if (!owner) return;
        }
    }
    Region& region = *owner->region;

    const std::uint32_t decoded = ctx.words[index].Population();
    float pop = float(decoded);
    if (owner->adjustsPopulation) pop = SpreadPopulation(pop, owner->population, owner->mapPopulation);

    float remaining[kHexScanProducts];
    float f = 0.0f;
    if (level != 0 && owner->producesOutput) {
        f = ProduceHexOutput(ctx, hex, ctx.words[index], *owner, level, pop, urban, hasFacility, remaining);
    } else if (hasFacility) {
        std::fill(std::begin(remaining), std::end(remaining), 0.0f);
    }

    AddPopulationSums(ctx, hex, index, at, region, level, decoded, pop, urban);
    const std::uint8_t visibility = UpdateLoyaltyAndVisibility(ctx, hex, urban, ownerSlot);
    bool sheltered = (terrain.flags & kTerrainSheltered) != 0;

    constexpr std::uint8_t kLevelSourceBits = Hex::kFacilityGivesLevel | Hex::kFacilityConnectsWater;
    const bool hasLinks = (hex.linkStateConfirmed & kLinkSlotsInUse) != 0;
    if (hasFacility || hasLinks) {
        // The steps work on the owner's records and may change its figures.
        ctx.ForgetOwner();
        HexScanSite site;
        site.hex = &hex;
        site.index = index;
        site.position = at;
        site.level = level;
        site.ownerSlot = ownerSlot;
        site.claimSlot = hex.claimSlot;
        site.region = &region;
        site.population = pop;
        site.outputFactor = f;
        site.remaining = hasFacility ? remaining : nullptr;
        if (hasFacility) {
            const FacilitySums sums = RunFacilities(ctx, site);
            sheltered |= sums.sheltered;
            MarkTheatreArea(ctx, hex, at, ownerSlot, pop, land);
            if (sums.levelSum > 0.0f) {
                hex.spreadLevel = std::uint8_t(MoveLevelTowardFacilities(level, region, sums.levelSum));
                // The water connection stays with a hex while its facilities give it a level: a
                // port stood down or lost beside other working facilities keeps its quays.
                hex.terrainByte |= std::uint8_t(Hex::kFacilityGivesLevel |
                                                (sums.connectsWater ? Hex::kFacilityConnectsWater : 0));
            } else {
                hex.terrainByte &= std::uint8_t(~kLevelSourceBits);
            }
        }
        if (hasLinks) {
            // Roads and rails work with the level the facilities have just given the hex.
            site.level = hex.spreadLevel;
            ctx.services.RunLinkStep(site, 0);
            ctx.services.RunLinkStep(site, 1);
        }
    }
    if (!hasFacility) hex.terrainByte &= std::uint8_t(~kLevelSourceBits);

    hex.hexFlags = std::uint8_t((hex.hexFlags & ~(Hex::kVisibilityClassMask | Hex::kSheltered)) |
                                (sheltered ? Hex::kSheltered : 0) | visibility);

    if (hex.presenceBits & Hex::kPresenceContested) {
        const bool threatened = AnyUnitAround(ctx, x, y, true, [&](const Unit& unit, const Hex& standsOn) {
            return ThreatensHex(ctx, unit, standsOn, region);
        });
        if (!threatened) hex.presenceBits &= std::uint8_t(~Hex::kPresenceContested);
    }

    region.theatresPresent |= 1u << hex.Theatre();
}

}  // namespace

// ---- Shared pieces ----

float HexOutputFactor(const Hex& hex, std::uint32_t level) {
    const World& world = TheWorld();
    const bool noLoyaltyPenalty = (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::noloypenalty) != 0;
    if (noLoyaltyPenalty || !(hex.presenceBits & Hex::kPresenceLoyaltyPenalty)) return LoyalOutputFactor(level);
    const Region* owner = world.regionsBySlot[hex.ownerSlot];
    const float occupiedLoyalty = std::max(0.0f, (owner ? owner->civapproval : 0.0f) - 0.35f) * 4.0f;
    return PenalisedOutputFactor(hex, level, hex.ownerSlot, occupiedLoyalty);
}

float AdjustedHexPopulation(std::uint32_t decodedPopulation, const Region& owner, bool gameRunning,
                            PopulationGrouping grouping) {
    const float pop = float(decodedPopulation);
    if (!gameRunning || owner.mapPopulation == 0.0f || owner.population == 0.0f) return pop;
    if (grouping == PopulationGrouping::kDivideFirst) {
        return std::max(0.0f, pop + pop / owner.mapPopulation * owner.population);
    }
    return SpreadPopulation(pop, owner.population, owner.mapPopulation);
}

// ---- The scan ----

void Simulation::DailyHexScan() {
    World& world = TheWorld();
    const std::int32_t count = world.HexCount();
    if (count <= 0 || !world.hexPopulation || !world.hexUnitHeads || world.mapHeader.width <= 0) return;

    ScanContext ctx(world, TheHexScanServices());
    ctx.hexes = world.hexes;
    ctx.words = world.hexPopulation;
    ctx.heads = world.hexUnitHeads;
    ctx.width = world.mapHeader.width;
    ctx.height = world.mapHeader.height;
    ctx.mode = ctx.services.InterfaceMode();
    ctx.noLoyaltyPenalty = (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::noloypenalty) != 0;
    ctx.fogOfWar = (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) != 0;
    ctx.daysElapsed = daysElapsed;
    ctx.currentDate = currentDate;
    ctx.gameSeed = world.gameSetup.gameSeed;
    ctx.localSlot = localSlot;
    LoadTerrainFacts(ctx);
    LoadMarketFacts(ctx);

    // Index order matters: a hex taken in the contest counts as its new owner's neighbour for the
    // hexes after it.
    // The row below is read a little ahead: the border contest looks into it before the scan
    // gets there.
    constexpr std::int32_t kHexesPerLine = 64 / sizeof(Hex);
    std::int32_t index = 0;
    for (std::int32_t y = 0; y < ctx.height && index < count; ++y) {
        const Hex* below = y + 1 < ctx.height ? ctx.hexes + index + ctx.width : nullptr;
        for (std::int32_t x = 0; x < ctx.width && index < count; ++x, ++index) {
            if (below && x % kHexesPerLine == 0) __builtin_prefetch(below + x + 2 * kHexesPerLine);
            if (ctx.hexes[index].ownerSlot != 0) ScanOwnedHex(ctx, index, x, y);
        }
    }
    ctx.ForgetOwner();
}

// ---- The services ----

std::uint32_t HexScanServices::InterfaceMode() { return GameUiMode(); }

void HexScanServices::CaptureHex(Hex& hex, std::uint8_t newOwner) {
    hex.Capture(newOwner, 0, kCaptureAnyRelation, 0, 0, 0);
}

FacilityStepResult HexScanServices::RunFacilityStep(const HexScanSite& site, Unit& facility) {
    return RunDailyFacilityStep(site, facility);
}

void HexScanServices::RunLinkStep(const HexScanSite& site, int slot) { RunDailyLinkStep(site, slot); }

HexScanServices& TheHexScanServices() {
    HexScanServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedHexScanServices::ScopedHexScanServices(HexScanServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedHexScanServices::~ScopedHexScanServices() {
    CurrentServicesSlot().store(previous_, std::memory_order_release);
}

}  // namespace vt
