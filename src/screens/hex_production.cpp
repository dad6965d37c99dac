/*
 * Estimates what one hex yields of one product. Two passes over the hex's unit chain run under one
 * lock: the first sums the working facilities' tables into the room each product has, the second
 * draws facility output from that room. Urban and natural output are summed separately and the
 * room does not limit them. The total is then scaled by the owner's technology, government,
 * approval and efficiency, and finally held to what the local region's GDP can buy.
 */
#include "screens/hex_production.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "regions/budget.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/hex_scan.h"
#include "sim/world_market.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

constexpr int kProducts = 11;
constexpr int kProductsWithResources = 8;  // products 8..10 have no resource level on the map
constexpr float kUrbanPopulationCap = 50000.0f;
constexpr float kSmallPopulation = 500.0f;
constexpr int kUrbanBoostedProduct = 7;
constexpr int kFirstHighEndProduct = 8;

// Tech-effect entries of the estimate.
constexpr int kTechUrbanBoost = 9;          // urban output of the boosted product
constexpr int kTechHighEndProduction = 18;  // products 8..10
constexpr int kTechProductionBase = 72;     // + product
constexpr int kTechProduction = 84;         // + product

// A facility on the hex whose output counts today: live, active and not carried, producing, with
// an output table.
const UnitOutputTable* WorkingOutput(const Unit& u, const UnitClass*& c) {
    // The class is written only after these tests pass, so callers start it at null and read it
    // only when a table comes back.
    if (!IsLiveFacility(u) || !(u.unitFlags & kUnitProducingFacility) || !IsActive(u) || IsCarried(u)) return nullptr;
    c = UnitClassOf(u);
    return c ? c->outputTable.get() : nullptr;
}

// The owner's multiplier for a facility class's output: its tech effect named by the class, 1.0
// when the class names none or an entry beyond the table.
float ClassOutputEffect(const float* techEffects, const UnitClass& c) {
    const std::uint8_t effect = c.outputEffect;
    return effect == 0 || effect >= kTechEffects ? 1.0f : techEffects[effect];
}

}  // namespace

float ComputeHexProduction(const Hex& hex, std::uint32_t, std::int32_t product) {
    World& world = TheWorld();
    const int k = product;
    if (k < 0 || k >= kProducts || !world.worldMarket || !world.hexPopulation) return 0.0f;
    const std::int32_t index = HexIndexOf(world, hex);
    const Region* owner = world.regionsBySlot[hex.ownerSlot];
    // Tested before the index reaches hexPopulation and before the owner is dereferenced further
    // down.
    if (index < 0 || !owner) return 0.0f;
    const WorldMarket& market = *world.worldMarket;
    const float* tech = world.techEffects[hex.ownerSlot];
    const HexWord& word = world.hexPopulation[index];
    const float e = HexOutputFactor(hex, hex.spreadLevel);

    float urban = 0.0f;
    float facilities = 0.0f;
    {
        // Held across both passes, so the room is spent by the same chain of facilities it was
        // computed from.
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
        // What the hex's facilities extract (G1) and make on their own (G2), per product.
        float own[kProducts] = {};
        float made[kProducts] = {};
        for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
            const UnitClass* c = nullptr;
            const UnitOutputTable* table = WorkingOutput(*u, c);
            if (!table) continue;
            for (int i = 0; i < kProducts; ++i) {
                // Output of these classes is weighted by the unit's strength and kept apart,
                // because the extraction cap below must not cut it.
                if (c->classFlags2 & F2::listed400)
                    made[i] += table->values[i] * u->strength;
                else
                    own[i] += table->values[i];
            }
        }
        // The room left to extract, and the natural output of the resource levels.
        float room[kProducts];
        float natural[kProducts];
        for (int i = 0; i < kProducts; ++i) {
            const int level = i < kProductsWithResources ? word.ResourceLevel(i) : 0;
            // One table serves both uses: a resource level of 2 reads its natural output from
            // entry 2 and its extraction cap from entry 6. Products 8 to 10 count as level 0.
            const float cap = market.hexresmults[4 + level];
            natural[i] = (market.products[i].productFlags & WorldMarketProduct::bwmterrain) ? market.hexresmults[level] : 0.0f;
            // Extraction above the cap is cut to it and gets no natural output on top.
            room[i] = (own[i] > cap ? cap : own[i] + natural[i]) + made[i];
        }

        const bool running = GameUiMode() == kGameUiRunning;
        const float people = AdjustedHexPopulation(word.Population(), *owner, running, PopulationGrouping::kDivideFirst);
        if (hex.hexFlags & Hex::kUrban) {
            const float boost = k == kUrbanBoostedProduct ? tech[kTechUrbanBoost] : 1.0f;
            // The factor turns the population cap into 1.0, so 25,000 people give half of the full
            // urban output and anything over 50,000 adds nothing.
            urban = std::min(people, kUrbanPopulationCap) * 0.00002f * market.products[k].wmurbanproduction * boost * e;
        }
        if (natural[k] != 0.0f) {
            // Rises evenly from 0.2 with nobody there through 0.6 at 250 people to 1.0 at 500, so
            // there is no jump at the threshold.
            const float share = people >= kSmallPopulation ? 1.0f : people * 0.0016f + 0.2f;
            urban += share * natural[k] * e;
        }

        // The map editor looks for the live facility itself; the other modes rely on the hex's
        // presence bit.
        const bool hasComplex = GameUiMode() == kGameUiMapEditor ? LiveFacilityInSlot(world, hex, kComplexSlot) != nullptr
                                                                 : (hex.presenceBits & Hex::kPresenceFacility) != 0;
        if (hasComplex && hex.spreadLevel != 0) {
            for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
                const UnitClass* c = nullptr;
                const UnitOutputTable* table = WorkingOutput(*u, c);
                if (!table) continue;
                const float t = ClassOutputEffect(tech, *c);
                const float out = table->values[k];
                if (c->classFlags2 & F2::listed400) {
                    if (out > 0.0f) facilities += e * out * t;
                    continue;
                }
                // Facilities use up the room in chain order: with room for 5 and two facilities
                // offering 3 each, the first adds 3 and the second 2, both before the hex factor.
                const float v = std::min(t * out, room[k]);
                if (v > 0.0f) {
                    facilities += v * e;
                    room[k] -= v;
                }
            }
        }
    }

    // Product 9 reads entry 93 here and entry 81 in the final product, plus the shared entry 18.
    float r = tech[kTechProduction + k];
    if (k >= kFirstHighEndProduct) r *= tech[kTechHighEndProduction];
    r *= GovernmentFactor(owner->govtype, kGovFactorProduction + k);
    const float approval = owner->civapproval;
    const float a10 = owner->prodefficiency;
    const float a14 = owner->baseProdEfficiency;
    // Approval and tech level also add terms that r does not scale. With r, approval and both
    // efficiencies at 1 and a tech level of 50, the bracket is 2 + 1 + 1 + 0.5 + 0.5 = 5, which
    // 0.2 brings to 1. The clamp keeps a negative approval out of the square root.
    float result = (2.0f * a14 * r * std::sqrt(std::max(approval, 0.0f)) + a10 * r + a14 * r + approval * 0.5f +
                    owner->techlevel * 0.01f) *
                   0.2f * market.products[k].wmnodeproduction * tech[kTechProductionBase + k] * (urban + facilities);

    // No more than the local region's economy could pay for at its price.
    if (const Region* local = world.RegionAtSlot(std::uint8_t(world.simulation.localSlot))) {
        const float price = local->productRecords[k].price;
        // At price 50 and GDP 1,000, a result of 30 becomes 20. A price of zero or less skips the
        // limit, which also avoids dividing by zero.
        if (price > 0.0f && price * result > local->gdp) result = local->gdp / price;
    }
    return result;
}

}  // namespace vt
