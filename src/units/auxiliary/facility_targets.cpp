// The long-range search of facilities and carried missiles, the choice of the best target, and the
// close of the facility's engagement section.
#include <algorithm>
#include <cstdint>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/auxiliary/facility_sections.h"
#include "units/auxiliary/gunlaying.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/target_choice.h"
#include "units/update/wide_area_walk.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kAirCategory = 1;
// A missile looks no further than this many hexes, whatever its flight range.
constexpr std::int64_t kMissileReachCap = 9;

// UnitOrder::orderWord: the unit fired in its last engagement section.
constexpr std::uint32_t kFiredFlag = 0x8000;
// UnitOrder::optionBits: engage on the own hex only, never by a search.
constexpr std::uint32_t kOptionOwnHexOnly = 0x800;

constexpr std::int32_t kShortestInterval = 12;
constexpr std::int32_t kIntervalAfterFiring = 5;
constexpr std::uint8_t kScanMinutesCap = 255;

// The disorder a facility recovers per engagement section, per point of its first three factors.
constexpr float kDisorderRecovery = 0.006666667f;

// Minutes between two searches of a facility, five times as many after it fired.
std::int32_t FacilitySearchInterval(const UnitClass& unitClass, const Unit& unit, const Region& owner) {
    std::int32_t interval = SearchInterval(30.0f, 2.0f, unitClass.reaction, unit.condition, owner.alertlevel);
    if (unit.confirmedOrder.orderWord & kFiredFlag) interval *= kIntervalAfterFiring;
    return interval;
}

// The values of one search: the running best and the tests each candidate passes.
class LongRangeChoice {
public:
    LongRangeChoice(World& world, const LongRangeSearch& search)
        : world_(world), search_(search), unit_(*search.searcher), owner_(*search.owner) {}

    void Consider(const WideAreaCandidate& candidate) {
        Unit& target = *candidate.unit;
        const std::int32_t kind = AttackKindAgainst(world_, unit_, target);
        if (!candidate.regionHostile && !unit_.IsHostileCandidate(target, *candidate.hex, kind, search_.hostility))
            return;
        // An aircraft resting on the ship it calls home is engaged with the ship, not searched.
        if (candidate.category == kAirCategory && RestsOnItsCarrier(target)) return;
        if (kind == kBombardment) {
            ConsiderHex(candidate);
            return;
        }
        const float score = ValueUnit(target, candidate.category, kind, candidate.distance);
        if (score > bestScore_) {
            bestScore_ = score;
            best_ = &target;
        }
    }

    Unit* Best() const { return best_; }

private:
    // The score of firing on the unit alone; 0 when it takes no part: a facility, an aircraft on the
    // ground beyond the reach against army units, a category the unit does not engage.
    float ValueUnit(Unit& target, std::int32_t category, std::int32_t kind, std::int32_t d) {
        if (target.unitFlags & kUnitFacility) return 0.0f;
        if (category == kAirCategory && d > search_.reach[0] && IsGroundedAircraft(target)) return 0.0f;
        if (!EngagesCategoryOf(unit_, target)) return 0.0f;
        return AttackValueAgainst(unit_, target, kind) / SearchDistanceDivisor(d);
    }

    // Bombarding the candidate's hex: the sum of the scores of the units of its category there that
    // the side sees and may fire on, over the distance divisor; the unit that stands for the hex is
    // the best threat on it, else the best minor target.
    void ConsiderHex(const WideAreaCandidate& candidate) {
        const Hex& hex = *candidate.hex;
        const std::int32_t category = candidate.category;
        if (!unit_.IsHostileHexOwner(hex, category, search_.hostility)) return;
        const float divisor = SearchDistanceDivisor(candidate.distance);
        CurrentCombatContext(unit_);
        float sum = 0.0f;
        TargetRanking ranking;
        for (Unit* v = FirstUnitOnHex(world_, hex); v; v = NextUnitOnHex(*v)) {
            if (v->unitFlags & (kUnitFacility | kUnitDestroyed)) continue;
            if (v->queueIndex != category || v->classId == 0 || !IsActive(*v) || IsCarried(*v)) continue;
            if (!owner_.CanSeeUnit(*v)) continue;
            const Hex* standsOn = HexAtPacked(world_, v->PackedPosition());
            if (!standsOn || !unit_.IsHostileCandidate(*v, *standsOn, kBombardment, search_.hostility)) continue;
            if (!EngagesCategoryOf(unit_, *v)) continue;
            const CombatContext& its = CurrentCombatContext(*v);
            CurrentCombatContext(unit_);
            // A unit whose context was worked out on owned ground that is not open water is judged
            // there as well.
            const Hex* contextHex = its.hex;
            if (contextHex && contextHex->ownerSlot != 0 && !IsOpenWater(world_, *contextHex) &&
                !unit_.IsHostileCandidate(*v, *contextHex, kBombardment, search_.hostility))
                continue;
            const float score = AttackValueAgainst(unit_, *v, kBombardment);
            if (score == 0.0f) continue;
            sum = sum + score;
            ranking.Offer(*v, score, IsMinorTarget(*v, unit_.movementType));
        }
        const float hexScore = sum / divisor;
        if (hexScore > bestScore_) {
            bestScore_ = hexScore;
            if (Unit* chosen = ranking.Chosen()) best_ = chosen;
        }
    }

    World& world_;
    const LongRangeSearch& search_;
    Unit& unit_;
    const Region& owner_;
    float bestScore_ = 0.0f;
    Unit* best_ = nullptr;
};

}  // namespace

LongRangeSearch LongRangeSearchOf(World& world, Unit& searcher, const Region& owner, const float ranges[4]) {
    LongRangeSearch search;
    search.searcher = &searcher;
    search.owner = &owner;
    search.missile = (searcher.unitFlags & kUnitMissile) != 0;
    const std::int32_t hexScale = world.mapHeader.hexScale;
    for (int q = 0; q < 4; ++q) {
        if (ranges[q] == 0.0f) continue;
        search.reach[q] = search.missile
                              ? std::int32_t(std::min(std::int64_t(searcher.stepMinutes) + 1, kMissileReachCap))
                              : SearchReachInHexes(ranges[q], hexScale);
    }

    const Unit* carrier = search.missile ? searcher.carrier.get() : nullptr;
    search.origin = HexCoord::FromPacked(carrier ? carrier->PackedPosition() : searcher.PackedPosition());

    // An aircraft fights for the side of its home; anything else for the side of the ground its
    // combat figures were worked out on. A home off the map counts as none.
    const CombatContext& own = CurrentCombatContext(searcher);
    const Hex* relation = nullptr;
    if (searcher.movementType == kAirMovement && searcher.confirmedOrder.homeHex != 0)
        relation = HexAtPacked(world, searcher.confirmedOrder.homeHex);
    // A carried missile stands nowhere itself: it fights from its carrier's hex.
    if (!relation && carrier) relation = HexAtPacked(world, carrier->PackedPosition());
    if (!relation) relation = own.hex;
    if (!relation) relation = HexAtPacked(world, searcher.PackedPosition());
    search.relationHex = relation;
    if (relation) search.hostility = HostilityOriginAt(world, owner, *relation);
    return search;
}

Unit* FindLongRangeTarget(World& world, const LongRangeSearch& search) {
    WideAreaScan scan;
    scan.owner = search.owner;
    scan.origin = search.origin;
    scan.referenceHex = search.relationHex ? HexCoordOf(world, *search.relationHex).Packed() : 0;
    for (int q = 0; q < 4; ++q) scan.reach[q] = search.reach[q];
    scan.shortestReach = search.missile ? 1 : 2;

    LongRangeChoice choice(world, search);
    WalkWideArea(world, scan, [&choice](const WideAreaCandidate& candidate) { choice.Consider(candidate); });
    return choice.Best();
}

std::int32_t SearchInterval(float base, float reactionWeight, std::uint8_t reaction, float condition,
                            float alertLevel) {
    const std::int32_t interval =
        TruncateToInt32((base - reactionWeight * float(reaction)) * (2.0f - condition) * (2.0f - alertLevel));
    return std::max(interval, kShortestInterval);
}

SearchResult SearchWhenDue(World& world, Unit& searcher, const Region& owner, const float ranges[4],
                           const SearchTiming& timing) {
    SearchResult result;
    if (!timing.dueNow && !(std::int32_t(searcher.scanMinutes) > timing.interval || searcher.scanMinutes == kScanMinutesCap))
        return result;
    searcher.scanMinutes = 0;
    result.outcome = SearchResult::kHeldBack;
    if (timing.optionBits & kOptionOwnHexOnly) return result;

    result.outcome = SearchResult::kSearched;
    result.best = FindLongRangeTarget(world, LongRangeSearchOf(world, searcher, owner, ranges));
    HoldSearchedTarget(searcher, result.best);
    return result;
}

void RunFacilityTargetSearch(World& world, FacilityUpdateContext& context) {
    if (!context.unit || !context.unitClass || !context.owner) return;
    Unit& unit = *context.unit;
    const std::int32_t hexScale = world.mapHeader.hexScale;
    if (hexScale <= 0 || !(context.longestRange >= float(hexScale))) return;
    SearchTiming timing;
    timing.interval = FacilitySearchInterval(*context.unitClass, unit, *context.owner);
    timing.optionBits = unit.confirmedOrder.optionBits;
    SearchWhenDue(world, unit, *context.owner, context.ranges, timing);
}

void FinishFacilityEngagement(World&, FacilityUpdateContext& context) {
    if (!context.unit) return;
    Unit& unit = *context.unit;
    if ((unit.confirmedOrder.orderWord & kFiredFlag) || !unit.confirmedOrder.missionParameter.IsNone())
        unit.unitFlags &= ~kUnitUpdatedThisMinute;
    RecoverFacilityDisorder(unit);
}

void RecoverFacilityDisorder(Unit& facility) {
    if (!(facility.damage > 0.0f)) return;
    const float recovered = (facility.quality + facility.equipment + facility.readiness) * kDisorderRecovery;
    facility.damage = std::max(facility.damage - recovered, 0.0f);
    ComputeCombatValues(facility);  // also marks the combat context for rebuilding
    facility.unitFlags &= ~kUnitUpdatedThisMinute;
}

}  // namespace vt
