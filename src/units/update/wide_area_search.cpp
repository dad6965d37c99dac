// The wide-area search of the engagement phase: every few minutes a unit looks over the active
// units of the regions hostile to it, as far as its weapons reach in each category, and records
// the most rewarding one as its target (the confirmed order's parameter and mission target). No
// shot is fired here; the engagement phase of a later minute attacks the recorded target.
//
// A candidate is valued by what the unit's weapons would do to it against its defence, divided by
// the square of the distance plus one. A candidate the unit would bombard stands for its whole hex:
// the hex is valued by the sum over its units of the candidate's category, and the best threat on
// it (else the best minor target) becomes the target.
#include <cstdint>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/engagement.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "units/update/wide_area_walk.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {
namespace {

// Bits of UnitOrder::orderWord.
constexpr std::uint32_t kAttacksMissionHex = 0x400 | 0x800 | 0x4000;  // the mission target hex is attacked
constexpr std::uint32_t kMissionHexAttackBits = 0x4C00;
constexpr std::uint32_t kAttackedThisUpdate = 0x8000;
// UnitOrder::optionBits: engage on the own hex only.
constexpr std::uint32_t kOptionOwnHexOnly = 0x800;
// UnitOrder::orderFlags: the mission target hex is being attacked and the unit has fired.
constexpr std::uint32_t kOrderFlagFiresOnMissionHex = 0x20;

constexpr std::int32_t kShortestInterval = 12;
constexpr std::int32_t kIntervalAfterAttack = 5;  // times longer after an attack in the same update
constexpr std::uint8_t kScanMinutesCap = 255;

constexpr int kAirCategory = 1;

// Minutes that must pass between two searches: fewer for a quick class, a ready unit and a region
// on alert, never fewer than 12; five times as many when the unit has just attacked.
std::int32_t SearchInterval(const UnitClass& unitClass, const Unit& unit, const Region& owner) {
    std::int32_t interval = TruncateToInt32((60.0f - float(unitClass.reaction) * 4.0f) * (2.0f - unit.condition) *
                                            (2.0f - owner.alertlevel));
    if (interval < kShortestInterval) interval = kShortestInterval;
    if (unit.confirmedOrder.orderWord & kAttackedThisUpdate) interval *= kIntervalAfterAttack;
    return interval;
}

class Search {
public:
    Search(World& world, Unit& unit, const Region& owner, std::uint32_t referenceHex, std::int32_t armyReach)
        : world_(world), unit_(unit), owner_(owner), referenceHex_(referenceHex), armyReach_(armyReach) {}

    void Consider(const WideAreaCandidate& candidate) {
        Unit& target = *candidate.unit;
        const std::int32_t kind = AttackKindAgainst(world_, unit_, target);
        const std::uint32_t targetHex = candidate.at.Packed();
        if (!candidate.regionHostile) {
            if (!owner_.IsUnitHostileAt(target, referenceHex_, targetHex)) return;
            if (kind == kBombardment && !owner_.MayBombardAt(target, referenceHex_, targetHex)) return;
        }
        if (candidate.category == kAirCategory && RestsOnItsCarrier(target)) return;

        if (kind == kBombardment) {
            float score = 0.0f;
            Unit* representative = nullptr;
            if (!ValueHex(*candidate.hex, targetHex, candidate.category, candidate.distance, score, representative))
                return;
            if (score > bestScore_) {
                bestScore_ = score;
                if (representative) best_ = representative;
            }
            return;
        }
        float value = 0.0f;
        if (!ValueUnit(target, kind, candidate.distance, value)) return;
        const float score = value / SearchDistanceDivisor(candidate.distance);
        if (score > bestScore_) {
            bestScore_ = score;
            best_ = &target;
        }
    }

    Unit* Best() const { return best_; }

private:
    // The value of firing on the unit alone; false when it takes no part (a facility, or an
    // aircraft on the ground beyond the reach against army targets).
    bool ValueUnit(Unit& target, std::int32_t kind, std::int32_t d, float& value) {
        if (target.unitFlags & kUnitFacility) return false;
        if (target.queueIndex == kAirCategory && d > armyReach_ && IsGroundedAircraft(target)) return false;
        value = EngagesCategoryOf(unit_, target) ? AttackValueAgainst(unit_, target, kind) : 0.0f;
        return true;
    }

    // Whether the unit may bombard `unit` standing on `hexWord`: hostile there, and on the ground
    // of a third region only when the bombardment of that ground is allowed.
    bool MayBombard(const Unit& unit, std::uint32_t hexWord) const {
        return owner_.IsUnitHostileAt(unit, referenceHex_, hexWord) && owner_.MayBombardAt(unit, referenceHex_, hexWord);
    }

    // The value of bombarding the hex for the units of `category` on it: the sum over those the
    // owner sees and may fire on, and the unit that stands for the hex (the best threat, else the
    // best minor target). False when the hex is no target at all: no such unit marked on it, or
    // ground of nobody, of the owner or of a region not hostile to it.
    bool ValueHex(const Hex& hex, std::uint32_t hexWord, std::int32_t category, std::int32_t d, float& score,
                  Unit*& representative) {
        if (!hex.HasUnitOfCategory(category)) return false;
        Unit* first = FirstUnitOnHex(world_, hex);
        if (!first) return false;
        const std::uint8_t hexOwner = hex.ownerSlot;
        if (hexOwner == 0 || hexOwner == unit_.ownerSlot) return false;
        if (!owner_.IsHexOwnerHostileAt(referenceHex_, hexWord)) return false;

        CurrentCombatContext(unit_);
        float total = 0.0f;
        TargetRanking ranking;
        for (Unit* u = first; u; u = NextUnitOnHex(*u)) {
            if (u->unitFlags & (kUnitFacility | kUnitDestroyed)) continue;
            if (u->queueIndex != category || u->classId == 0 || !IsActive(*u) || IsCarried(*u)) continue;
            if (!owner_.CanSeeUnit(*u)) continue;
            const std::uint32_t standsOn = u->PackedPosition();
            if (!MayBombard(*u, standsOn)) continue;
            if (!EngagesCategoryOf(unit_, *u)) continue;  // a value of 0 takes no part
            const CombatContext& its = CurrentCombatContext(*u);
            CurrentCombatContext(unit_);
            // A context worked out on another hex is judged there too.
            if (its.hex) {
                const HexCoord contextAt = HexCoordOf(world_, *its.hex);
                if (contextAt.Packed() != standsOn && !MayBombard(*u, contextAt.Packed())) continue;
            }
            const float value = AttackValueAgainst(unit_, *u, kBombardment);
            if (value == 0.0f) continue;
            total = total + value;
            ranking.Offer(*u, value, IsMinorTarget(*u, unit_.movementType));
        }
        score = total / SearchDistanceDivisor(d);
        representative = ranking.Chosen();
        return true;
    }

    World& world_;
    Unit& unit_;
    const Region& owner_;
    std::uint32_t referenceHex_;
    std::int32_t armyReach_;
    float bestScore_ = 0.0f;
    Unit* best_ = nullptr;
};

// The search proper, once its gate and interval have let it run.
void SearchWideArea(World& world, MinuteUpdateContext& context, const EngagementState& state) {
    Unit& unit = *context.unit;
    const Region& owner = *context.owner;
    const std::int32_t hexScale = world.mapHeader.hexScale;

    CurrentCombatContext(unit);
    WideAreaScan scan;
    scan.owner = &owner;
    scan.origin = HexCoord::FromPacked(unit.PackedPosition());
    scan.referenceHex = BaseHexWord(world, context);
    for (int k = 0; k < 4; ++k) scan.reach[k] = SearchReachInHexes(state.reaches[k], hexScale);

    Search search(world, unit, owner, scan.referenceHex, scan.reach[0]);
    WalkWideArea(world, scan, [&search](const WideAreaCandidate& candidate) { search.Consider(candidate); });

    if (HoldSearchedTarget(unit, search.Best())) ++world.unitActivity.wideAreaTargetsFound;
}

}  // namespace

void RunWideAreaSearch(MinuteUpdateContext& context, EngagementState& state) {
    World& world = TheWorld();
    Unit& unit = *context.unit;
    UnitOrder& order = unit.confirmedOrder;
    const std::int32_t hexScale = world.mapHeader.hexScale;
    const bool mayRun = context.unitClass && context.owner && !(order.orderWord & kAttacksMissionHex) &&
                        !(order.optionBits & kOptionOwnHexOnly) && hexScale > 0 && float(hexScale) <= state.reach;
    if (mayRun) {
        const std::int32_t interval = SearchInterval(*context.unitClass, unit, *context.owner);
        if (std::int32_t(unit.scanMinutes) > interval || unit.scanMinutes == kScanMinutesCap) {
            unit.scanMinutes = 0;
            SearchWideArea(world, context, state);
        }
    }

    const bool firesOnMissionHex = (order.orderWord & kMissionHexAttackBits) && (order.orderWord & kAttackedThisUpdate);
    if (firesOnMissionHex) order.orderFlags |= kOrderFlagFiresOnMissionHex;
    else order.orderFlags &= ~kOrderFlagFiresOnMissionHex;
}

}  // namespace vt
