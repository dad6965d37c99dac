// The daily influence ranking: every region spreads its population over the regions it looks up
// to, and the totals give each region its share of the world's influence, its rank and the leader.
// The pass visits every pair of regions, so each region's standing is taken once per day and the
// scratch tables live on the stack: no allocation, and the same bits on every machine (single
// precision, slot order, the simulation thread's rounding).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "regions/region.h"
#include "world/game_setup.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {
namespace {

// socialRatings entry that counts toward a region's standing.
constexpr int kStandingSocialCategory = 6;

struct DayScratch {
    Region* ranked[kRegionSlots];  // null for a slot that is not ranked today
    Region* givers[kRegionSlots];  // null for a slot that gives nothing today
    float standing[kRegionSlots];
    float weight[kRegionSlots];
};


bool TakesPartAsGiver(const World& world, const Region* region) {
    if (!region || !region->IsLive()) return false;
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::limitinscenario)) return true;
    return (region->regionFlags & kRegionInScenario) != 0;
}

// A colony or puppet gives its population like anyone but is never looked up to.
bool IsRanked(const World& world, const Region* region) {
    return TakesPartAsGiver(world, region) && region->parentregion == 0;
}

// NaN counts as nothing: one bad figure must not spread into every region's total.
float AtLeastZero(float x) { return x > 0.0f ? x : 0.0f; }

// NaN stays NaN so that the whole weight it feeds is dropped, rather than read as -1.
float ClampUnit(float x) { return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x); }

float Standing(const Region& r) {
    return r.integrityRatingA + r.worldRelations + 5.0f * r.civapproval + r.milapproval + 2.0f * r.worldintegrity +
           r.creditrating + r.tourismrating + r.socialRatings[kStandingSocialCategory] + r.loyalty;
}

float OwnWeight(const Region& a, float standing) { return (standing + 1.0f) * (4.0f * a.civapproval + 1.0f) + 3.0f; }

float WeightOf(const Region& a, int aSlot, const Region& b, int bSlot, float standingOfB) {
    return 2.0f * b.worldRelations + b.creditrating + AtLeastZero(standingOfB - 5.0f * a.grievance[bSlot]) +
           8.0f * ClampUnit(a.civilianRelation[bSlot]) + 2.0f * ClampUnit(b.civilianRelation[aSlot]) +
           2.0f * ClampUnit(a.relation[bSlot]) + ClampUnit(b.relation[aSlot]);
}

void KeepYesterday(World& world, int last) {
    for (int slot = 1; slot <= last; ++slot) {
        world.influenceTotalYesterday[slot] = world.influenceTotal[slot];
        world.influenceShareYesterday[slot] = world.influenceShare[slot];
        world.influenceRankYesterday[slot] = world.influenceRank[slot];
        world.influenceTotal[slot] = 0.0f;
        world.influenceShare[slot] = 0.0f;
        world.influenceRank[slot] = 0;
    }
}

void FindParticipants(const World& world, int last, DayScratch& day) {
    for (int slot = 1; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        day.givers[slot] = TakesPartAsGiver(world, region) ? region : nullptr;
        day.ranked[slot] = IsRanked(world, region) ? region : nullptr;
        day.standing[slot] = day.ranked[slot] ? Standing(*region) : 0.0f;
    }
}

// A's weights over the ranked regions, each at least 0, and their sum.
float WeighRankedRegions(const Region& a, int aSlot, int last, DayScratch& day) {
    float sum = 0.0f;
    for (int b = 1; b <= last; ++b) {
        const Region* region = day.ranked[b];
        float w = 0.0f;
        if (region == &a)
            w = OwnWeight(a, day.standing[b]);
        else if (region)
            w = WeightOf(a, aSlot, *region, b, day.standing[b]);
        day.weight[b] = AtLeastZero(w);
        sum += day.weight[b];
    }
    return sum;
}

void GiveInfluence(World& world, const Region& a, int aSlot, int last, DayScratch& day) {
    const float sum = WeighRankedRegions(a, aSlot, last, day);
    // Weights of 0 (or figures out of range) leave nothing to share out.
    if (!(sum > 0.0f) || !std::isfinite(sum) || !std::isfinite(a.refpopulation)) return;
    for (int b = 1; b <= last; ++b)
        if (day.ranked[b]) world.influenceTotal[b] += day.weight[b] / sum * a.refpopulation;
}

// Ranks count the larger totals, and an equal total in a later slot; the leader needs a strictly
// larger total, so on a tie the earlier slot leads.
void RankTotals(World& world, int last, const DayScratch& day) {
    float worldTotal = 0.0f;
    for (int slot = 1; slot <= last; ++slot)
        if (day.ranked[slot]) worldTotal += world.influenceTotal[slot];

    world.influenceLeader = 0;
    float best = 0.0f;
    for (int s = 1; s <= last; ++s) {
        if (!day.ranked[s]) continue;
        const float total = world.influenceTotal[s];
        world.influenceShare[s] = worldTotal != 0.0f ? total / worldTotal : 0.0f;
        if (total > best) {
            best = total;
            world.influenceLeader = s;
        }
        world.influenceRank[s] = 1;
        for (int j = 1; j < s; ++j) {
            if (!day.ranked[j]) continue;
            if (world.influenceTotal[j] <= total)
                ++world.influenceRank[j];
            else
                ++world.influenceRank[s];
        }
    }
}

}  // namespace

void Simulation::UpdateInfluenceRanking() {
    World& world = TheWorld();
    const int last = world.simulation.LastRegionSlot();
    KeepYesterday(world, last);

    DayScratch day;
    FindParticipants(world, last, day);
    for (int a = 1; a <= last; ++a)
        if (const Region* giver = day.givers[a]) GiveInfluence(world, *giver, a, last, day);
    RankTotals(world, last, day);
}

}  // namespace vt
