#include "sim/hex_scan.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/world_market.h"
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

// Terrain flag 0x20 shelters a hex; the visibility class counts it with water as open ground.
constexpr std::uint32_t kTerrainWater = TerrainType::TerrainFlag::water;
constexpr std::uint32_t kTerrainSheltered = TerrainType::TerrainFlag::sheltered;
constexpr int kHexTerrainIndices = 32;  // the hex byte holds five bits of terrain index

// Unit flags read by the scan.
constexpr std::uint32_t kUnitPlaceholderFlags = kUnitFacility | kUnitDestroyed;
constexpr std::uint32_t kUnitOutOfSupplyRule = 0x40000;
constexpr std::uint32_t kUnitIgnoresRestraint = 0x400000;
constexpr std::uint32_t kClassNoBorderDefence = 0x80000000u;
constexpr std::uint32_t kOptionHoldFire = 0x4000;
constexpr std::uint32_t kOrderWordEngage = 0x10000;

// Region policy flags (confirmed copy) read by the scan.
constexpr std::uint32_t kPolicyRestrainsForeignUnits = 0x8;
constexpr std::uint32_t kPolicyUsesAccess = 0x20;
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

// The record charged for an owned hex: the owner's, or slot 0's when the slot holds none.
Region* ChargedRegion(const World& world, std::uint8_t slot) {
    Region* region = world.regionsBySlot[slot];
    return region ? region : world.regionsBySlot[0];
}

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

struct ScanContext {
    World& world;
    HexScanServices& services;
    Hex* hexes = nullptr;
    HexWord* words = nullptr;
    Ref<Unit>* heads = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool wraps = false;
    std::uint32_t mode = kGameUiMenus;
    bool noLoyaltyPenalty = false;
    bool fogOfWar = false;
    std::int32_t daysElapsed = 0;
    std::uint32_t currentDate = 0;
    std::uint32_t gameSeed = 0;
    std::int32_t localSlot = 0;
    float hexresmults[8] = {};
    float urbanProduction[kHexScanProducts] = {};
    std::uint8_t terrainProducts[kHexScanProducts] = {};
    int terrainProductCount = 0;
    TerrainFacts terrain[kHexTerrainIndices];

    ScanContext(World& w, HexScanServices& s) : world(w), services(s) {}

    // Index of the neighbour of (x, y) in direction d, or -1 where the position comes out as
    // (0, 0): off the map, the hex (0, 0) itself, and every neighbour of (0, 0).
    std::int32_t Neighbour(std::int32_t x, std::int32_t y, int d) const {
        if ((x | y) == 0) return -1;
        const HexStep step = HexNeighbourStep(x, d);
        std::int32_t nx = x + step.dx;
        const std::int32_t ny = y + step.dy;
        if (wraps) {
            if (nx < 0) nx += width;
            else if (nx >= width) nx -= width;
        }
        if (nx < 0 || nx >= width || ny < 0 || ny >= height || (nx | ny) == 0) return -1;
        return ny * width + nx;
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
    std::copy(std::begin(market->hexresmults), std::end(market->hexresmults), ctx.hexresmults);
    for (int p = 0; p < kHexScanProducts; ++p) {
        ctx.urbanProduction[p] = market->products[p].wmurbanproduction;
        if (market->products[p].productFlags & WorldMarketProduct::bwmterrain)
            ctx.terrainProducts[ctx.terrainProductCount++] = std::uint8_t(p);
    }
}

// ---- Units on a hex ----

template <class Test>
bool AnyUnitOnHex(const ScanContext& ctx, std::int32_t index, Test&& test) {
    for (Unit* unit = ctx.heads[index].get(); unit; unit = unit->nextOnHex.get())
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
    const std::int32_t self = (x | y) == 0 ? -1 : y * ctx.width + x;
    if (!neighboursFirst && self >= 0 && search(self)) return true;
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const std::int32_t n = ctx.Neighbour(x, y, d);
        if (n >= 0 && search(n)) return true;
    }
    return neighboursFirst && self >= 0 && search(self);
}

bool IsLiveFacility(const Unit& unit) {
    return (unit.unitFlags & kUnitFacility) && !(unit.unitFlags & (kUnitDestroyed | kUnitUnregistered)) &&
           unit.classId != 0;
}

// A unit in the field: not a facility, not destroyed, not covert, with a class, not in reserve.
const UnitClass* FieldUnitClass(const Unit& unit) {
    if (unit.unitFlags & (kUnitPlaceholderFlags | kUnitCovert)) return nullptr;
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
    if ((unit.confirmedOrder.optionBits & kOptionHoldFire) && !(unit.confirmedOrder.orderWord & kOrderWordEngage))
        return false;
    const bool supplied = unit.supply >= 0.99f * unit.strength * unitClass->supplyPerStrength;
    if (!supplied && standsOn.ownerSlot != unit.ownerSlot) return false;
    return !(unit.unitFlags & kUnitOutOfSupplyRule);
}

// ---- Hostility of a unit toward the owner of the scanned hex (the contested check) ----

bool IsVisibleTo(const ScanContext& ctx, const Unit& unit, const Region& o) {
    const int u = unit.ownerSlot;
    if (!ctx.fogOfWar || u == o.slotIndex || unit.spottedBy.Has(o.slotIndex)) return true;
    const SlotSet& sharedSight = o.confirmedState.accessSets[kAccessSight];
    if (sharedSight.Has(u)) return true;
    for (int w = 0; w < 8; ++w)
        if (sharedSight.words[w] & unit.spottedBy.words[w]) return true;
    return false;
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

    if (!(owner.confirmedState.policyFlags & kPolicyRestrainsForeignUnits) || (unit.unitFlags & kUnitIgnoresRestraint))
        return false;
    auto sidesWithOwner = [&](int x) { return x != 0 && (x == oSlot || Allied(o, x) || InFriendTreaty(o, x)); };
    if (!sidesWithOwner(nOther) && !sidesWithOwner(nMaster)) return false;
    if (n == u || unit.movementType == 3) return false;
    const bool usesAccess = unitOwner && (unitOwner->confirmedState.policyFlags & kPolicyUsesAccess);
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

// The output factor of a hex of `level` owned by `owner`: a loyal hex works at two thirds and
// gains with its level; one with the loyalty penalty works with its loyalty (or, occupied, with
// the occupier's approval) and gains three times as fast with its level.
float OutputFactor(const Hex& hex, std::uint32_t level, std::uint8_t owner, const Region* ownerRegion,
                   bool noLoyaltyPenalty) {
    if (noLoyaltyPenalty || !(hex.presenceBits & Hex::kPresenceLoyaltyPenalty))
        return float(level) * 0.0026666666f + 0.6666666f;
    const float g = owner == hex.claimSlot
                        ? hex.LoyaltyLevel()
                        : std::max(0.0f, (ownerRegion ? ownerRegion->civapproval : 0.0f) - 0.35f) * 4.0f;
    return (float(level) * 0.008f + g + 1.0f) * 0.33333334f;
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
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const std::int32_t index = ctx.Neighbour(x, y, d);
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
    if (!(ctx.terrain[hex.TerrainIndex()].flags & kTerrainWater))
        ctx.services.PostNews(owner, o, kNewsBorderHexLost);
    ctx.services.CaptureHex(hex, best);
    return best;
}

// Natural and urban output of the hex into the owner's product bases (step 5); returns f.
float ProduceHexOutput(const ScanContext& ctx, const Hex& hex, const HexWord& word, std::uint8_t owner, Region& region,
                       std::uint32_t level, float pop, bool urban, bool hasFacility, float* remaining) {
    const float f = OutputFactor(hex, level, owner, &region, ctx.noLoyaltyPenalty);
    const ProductTradeSettings* settings = region.confirmedState.productSettings;
    if (hasFacility) {
        for (int p = 0; p < kHexScanProducts; ++p) remaining[p] = ctx.hexresmults[4 + word.ResourceLevel(p)];
    }
    if (urban) {
        const float people = std::min(pop, kUrbanPopulationCap) * 0.00002f;
        for (int p = 0; p < kHexScanProducts; ++p) {
            float q = people * ctx.urbanProduction[p];
            if (p == kTechBoostedUrbanProduct) q = q * ctx.world.techEffects[owner][kUrbanTechEffect];
            q = q * f;
            ProductRecord& product = region.productRecords[p];
            const float made = q * settings[p].productionLevel;
            product.outputBaseB += made;
            product.outputBase += made;
            product.capacityBase += q;
        }
    }
    const float share = pop < kSmallPopulation ? pop * 0.0016f + 0.2f : 1.0f;
    for (int k = 0; k < ctx.terrainProductCount; ++k) {
        const int p = ctx.terrainProducts[k];
        const float natural = ctx.hexresmults[word.ResourceLevel(p)];
        if (natural == 0.0f) continue;
        const float q = share * natural * f;
        ProductRecord& product = region.productRecords[p];
        const float made = q * settings[p].productionLevel;
        product.outputBaseA += made;
        product.outputBase += made;
        product.capacityBase += q;
        if (hasFacility) remaining[p] -= natural;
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
                            (local && (local->confirmedState.policyFlags & kPolicyUsesAccess) &&
                             local->confirmedState.accessSets[kAccessLand].Has(owner));
        if (counts) {
            ++area.localAccessCount;
            area.slotStates[ctx.localSlot] |= TheatreArea::kAreaLocalAccess;
        }
    }
    area.slotStates[owner] |= TheatreArea::kAreaLocalAccess;
}

// The level a hex's facilities give it moves a step toward their target.
std::uint32_t MoveLevelTowardFacilities(std::uint32_t level, const Region& region, float levelSum) {
    const float scaled = std::sqrt(std::sqrt(region.levelBase)) * 255.0f * levelSum;
    const std::int64_t target = std::clamp<std::int64_t>(TruncateToInt64(scaled), 0, kLargestLevel);
    const std::int64_t l = level;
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
    Unit* unit = ctx.heads[site.index].get();
    while (unit) {
        // The step may take the facility off the chain: the next one is found first.
        Unit* next = unit->nextOnHex.get();
        if (IsLiveFacility(*unit) && UnitClassOf(*unit)) {
            const FacilityStepResult result = ctx.services.RunFacilityStep(site, *unit);
            sums.levelSum += result.levelWeight;
            sums.sheltered |= result.sheltered;
            sums.connectsWater |= result.connectsWater;
        }
        unit = next;
    }
    return sums;
}

void ScanOwnedHex(ScanContext& ctx, std::int32_t index, std::int32_t x, std::int32_t y) {
    World& world = ctx.world;
    Hex& hex = ctx.hexes[index];
    const HexWord& word = ctx.words[index];
    std::uint8_t owner = hex.ownerSlot;
    Region* region = ChargedRegion(world, owner);
    if (!region) return;
    const HexCoord at{std::uint16_t(x), std::uint16_t(y)};
    const std::uint32_t level = hex.spreadLevel;
    const bool urban = (hex.hexFlags & Hex::kUrban) != 0;
    const bool land = urban || ctx.terrain[hex.TerrainIndex()].land;
    const bool hasFacility = ctx.mode == kGameUiMapEditor ? HasLiveComplex(ctx, index)
                                                          : (hex.presenceBits & Hex::kPresenceFacility) != 0;

    // A hex that changes hands stays counted for its old owner today.
    ++region->dayHexCount;
    if (land) ++region->dayLandHexCount;

    if (hex.claimSlot != 0 && ctx.daysElapsed > 1 && level == 0) {
        if (const std::uint8_t taker = RunBorderContest(ctx, hex, x, y, *region)) {
            owner = taker;
            region = ChargedRegion(world, owner);
            if (!region) return;
        }
    }

    const std::uint32_t decoded = word.Population();
    const float pop = AdjustedHexPopulation(decoded, *region, ctx.mode == kGameUiRunning);

    float remaining[kHexScanProducts] = {};
    float f = 0.0f;
    if (level != 0 && region->regionType != kRegionWorldOrganisation)
        f = ProduceHexOutput(ctx, hex, word, owner, *region, level, pop, urban, hasFacility, remaining);

    AddPopulationSums(ctx, hex, index, at, *region, level, decoded, pop, urban);
    const std::uint8_t visibility = UpdateLoyaltyAndVisibility(ctx, hex, urban, owner);
    bool sheltered = (ctx.terrain[hex.TerrainIndex()].flags & kTerrainSheltered) != 0;

    HexScanSite site;
    site.hex = &hex;
    site.index = index;
    site.position = at;
    site.level = level;
    site.ownerSlot = owner;
    site.claimSlot = hex.claimSlot;
    site.region = region;
    site.population = pop;
    site.outputFactor = f;
    site.remaining = remaining;

    constexpr std::uint8_t kLevelSourceBits = Hex::kFacilityGivesLevel | Hex::kFacilityConnectsWater;
    if (hasFacility) {
        const FacilitySums sums = RunFacilities(ctx, site);
        sheltered |= sums.sheltered;
        MarkTheatreArea(ctx, hex, at, owner, pop, land);
        if (sums.levelSum > 0.0f) {
            hex.spreadLevel = std::uint8_t(MoveLevelTowardFacilities(level, *region, sums.levelSum));
            hex.terrainByte = std::uint8_t((hex.terrainByte & ~kLevelSourceBits) | Hex::kFacilityGivesLevel |
                                           (sums.connectsWater ? Hex::kFacilityConnectsWater : 0));
        } else {
            hex.terrainByte &= std::uint8_t(~kLevelSourceBits);
        }
    } else {
        hex.terrainByte &= std::uint8_t(~kLevelSourceBits);
    }

    if (hex.linkStateConfirmed & kLinkSlotsInUse) {
        ctx.services.RunLinkStep(site, 0);
        ctx.services.RunLinkStep(site, 1);
    }

    hex.hexFlags = std::uint8_t((hex.hexFlags & ~(Hex::kVisibilityClassMask | Hex::kSheltered)) |
                                (sheltered ? Hex::kSheltered : 0) | visibility);

    if (hex.presenceBits & Hex::kPresenceContested) {
        const bool threatened = AnyUnitAround(ctx, x, y, true, [&](const Unit& unit, const Hex& standsOn) {
            return ThreatensHex(ctx, unit, standsOn, *region);
        });
        if (!threatened) hex.presenceBits &= std::uint8_t(~Hex::kPresenceContested);
    }

    region->theatresPresent |= 1u << hex.Theatre();
}

}  // namespace

// ---- Shared pieces ----

float HexOutputFactor(const Hex& hex, std::uint32_t level) {
    const World& world = TheWorld();
    const bool noLoyaltyPenalty = (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::noloypenalty) != 0;
    return OutputFactor(hex, level, hex.ownerSlot, world.regionsBySlot[hex.ownerSlot], noLoyaltyPenalty);
}

float AdjustedHexPopulation(std::uint32_t decodedPopulation, const Region& owner, bool gameRunning) {
    const float pop = float(decodedPopulation);
    if (!gameRunning || owner.mapPopulation == 0.0f || owner.population == 0.0f) return pop;
    return std::max(0.0f, pop + pop * owner.population / owner.mapPopulation);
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
    ctx.wraps = world.mapHeader.WrapsEastWest();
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
    std::int32_t index = 0;
    for (std::int32_t y = 0; y < ctx.height && index < count; ++y) {
        for (std::int32_t x = 0; x < ctx.width && index < count; ++x, ++index) {
            if (ctx.hexes[index].ownerSlot != 0) ScanOwnedHex(ctx, index, x, y);
        }
    }
}

// ---- The services ----

std::uint32_t HexScanServices::InterfaceMode() { return GameUiMode(); }

void HexScanServices::PostNews(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId) {
    recipient.PostNews(subjectSlot, templateId, nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
}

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
