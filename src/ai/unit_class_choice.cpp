// The unit class choice of the computer players: which design of a unit kind is the best for a
// region now, by a weighted sum of 29 attributes of each candidate class.
//
// Runs on the region's AI worker while the simulation thread runs. It reads the world without
// locks (its answer only guides commands, which take effect at their minute on every machine),
// except the region's research list, read under its lock. Its draws come from the process
// generator: only the machine that runs the region makes the choice.
#include <cmath>
#include <mutex>
#include <span>

#include "ai/ai_player.h"
#include "ai/unit_class_choice.h"
#include "regions/region.h"
#include "regions/research.h"
#include "sim/random.h"
#include "units/missile_release.h"
#include "units/unit_class.h"
#include "units/unit_class_index.h"
#include "world/float_convert.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

// 1/32767 as a 32-bit float: a draw of 0..32767 becomes 0..1.
constexpr float kDrawScale = 3.0518509e-05f;
constexpr float kLevelScale = 0.01f;
constexpr int kLastAttribute = 29;
constexpr int kRangeAttribute3 = 3;
constexpr int kRangeAttribute4 = 4;
constexpr int kSpecialAttribute5 = 5;
constexpr int kCargoAttribute6 = 6;
constexpr int kManpowerAttribute = 23;
constexpr int kCostAttribute = 28;
constexpr int kBuildTimeAttribute = 29;

// A reserve below this much manpower makes designs that need few men worth more.
constexpr float kScarceManpower = 30000.0f;
// From this treasury on, cost matters less the richer the region.
constexpr float kRichTreasury = 5e8f;
constexpr float kRichTreasuryScale = 6.6666665e-11f;  // 1 / 1.5e10
// Seat 5's request word: cheap units wanted.
constexpr std::uint32_t kCheapUnitsWanted = 0x20;

constexpr float kNoScore = -10000.0f;
constexpr float kFavouriteFactor = 1.4f;
// A missile without the launch option is a candidate only when the first draw is this high.
constexpr float kPlainMissileDraw = 0.4f;

// The attack value a missile needs against each target kind 0..3.
constexpr int kTargetAttackColumn[kMissileTargetKinds] = {6, 1, 2, 0};
// Policy allowance of the missiles of class bit 0x20000 (the others: units/missile_release.h).
constexpr std::uint32_t kPolicyKind20000Missiles = 0x1000;

float Draw() { return float(ProcessRandom().Next()) * kDrawScale; }

float AtLeastZero(float value) { return value > 0.0f ? value : 0.0f; }  // and 0 for not a number

bool PassesMissileFilter(const UnitClass& c, const Region& region, std::int32_t targetKind, std::uint8_t carrierMask,
                         std::int32_t carrierLimit, float r) {
    if (c.attackValues[kTargetAttackColumn[targetKind]] == 0) return false;
    if (targetKind == 3 && !(c.classFlags & Flag::areaFire)) return false;
    if (!(c.carrierMask & carrierMask)) return false;
    if (std::int32_t(c.cargoWeight) > carrierLimit) return false;
    const std::uint32_t policy = region.pendingState.policyFlags;
    if ((c.classFlags2 & Flag2::missileKind10000) && !(policy & kPolicyKind10000Missiles)) return false;
    if ((c.classFlags2 & Flag2::missileKind40000) && !(policy & kPolicySpecialMissiles)) return false;
    if ((c.classFlags2 & Flag2::missileKind20000) && !(policy & kPolicyKind20000Missiles)) return false;
    if (!(c.classFlags2 & Flag2::launchOption2000) && !(r >= kPlainMissileDraw)) return false;
    return true;
}

class ClassChoice {
public:
    ClassChoice(const Region& region, std::uint32_t kind, std::int32_t targetKind, std::uint8_t carrierMask,
                std::int32_t carrierLimit, int researchable, int underResearch, const ClassChoiceWeights& mixed)
        : world_(TheWorld()), region_(region), slot_(region.slotIndex), kind_(kind), targetKind_(targetKind),
          carrierMask_(carrierMask), carrierLimit_(carrierLimit), researchable_(researchable != 0),
          underResearch_(underResearch != 0), local_(std::int32_t(region.slotIndex) == world_.simulation.localSlot),
          mixed_(mixed) {}

    // Every candidate in increasing index: those of the kind's index list when it is current,
    // else the whole table (the same classes in the same order, so the same answer).
    template <typename Visit>
    void ForEachCandidate(Visit visit) const {
        const UnitClassKindIndex& index = world_.unitClassKindIndex;
        if (index.IsCurrentFor(world_)) {
            for (const std::uint16_t i : index.ClassesOfKind(kind_)) visit(std::uint32_t(i));
            return;
        }
        const std::int32_t count = std::min(world_.simulation.unitClassCount, kUnitClassCount);
        for (std::int32_t i = 1; i < count; ++i) visit(std::uint32_t(i));
    }

    bool Qualifies(std::uint32_t i, const UnitClass& c) {
        if (!c.InUse() || (c.classFlags2 & Flag2::notOrderable) || c.IsFacility() || c.baseQuantity == 0 ||
            c.kind != kind_)
            return false;
        if (local_ && (c.userMarks & UnitClass::kMarkExcluded)) return false;
        if (!PassesMode(i, c)) return false;
        if (kind_ == kMissileUnitKind &&
            !PassesMissileFilter(c, region_, targetKind_, carrierMask_, carrierLimit_, mixed_.r))
            return false;
        return true;
    }

    float Score(const UnitClass& c) const {
        float s = 0.0f;
        for (int n = 1; n <= kLastAttribute; ++n) s += c.SortValue(n) * mixed_.weights[n];
        if (local_ && (c.userMarks & UnitClass::kMarkFavourite)) s *= kFavouriteFactor;
        return s;
    }

private:
    bool PassesMode(std::uint32_t i, const UnitClass& c) {
        if (underResearch_) return HasOpenDesignProject(world_, slot_, i);
        if (!researchable_) return RegionKnowsDesign(world_, i, slot_);
        if (RegionKnowsDesign(world_, i, slot_)) return false;
        if (HasOpenDesignProject(world_, slot_, i)) return false;
        if (KnowsLaterDesign(world_, slot_, i)) return false;
        // The availability test reads the research list too.
        std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::ResearchLists));
        return c.IsAvailableTo(-1, TruncateToInt32(region_.techlevel), slot_, 0, 0, local_ ? 1 : 0, 0);
    }

    World& world_;
    const Region& region_;
    const std::uint8_t slot_;
    const std::uint32_t kind_;
    const std::int32_t targetKind_;
    const std::uint8_t carrierMask_;
    const std::int32_t carrierLimit_;
    const bool researchable_;
    const bool underResearch_;
    const bool local_;
    const ClassChoiceWeights& mixed_;
};

}  // namespace

bool MixClassChoiceWeights(const Region& region, std::uint32_t kind, float bias, int favour34, int favour6,
                           int favour5, std::int32_t targetKind, ClassChoiceWeights& out) {
    out = {};
    const float first = Draw();
    const float second = Draw();
    const bool missile = kind == kMissileUnitKind;
    if (kind >= std::uint32_t(std::size(kUnitKindGroup))) return false;
    if (missile && (targetKind < 0 || targetKind >= kMissileTargetKinds)) return false;

    const World& world = TheWorld();
    const float r = first + bias - 0.5f;
    out.r = r;
    const WeightingRow& a = missile ? world.missileWeighting[2 * targetKind] : world.unitWeighting[2 * kind];
    const WeightingRow& b = missile ? world.missileWeighting[2 * targetKind + 1] : world.unitWeighting[2 * kind + 1];
    float* w = out.weights;
    for (int i = 0; i < kWeightingValues; ++i) w[i] = a.weights[i] * (1.0f - r) + b.weights[i] * r;

    if (favour34) {
        w[kRangeAttribute3] += 2.0f;
        w[kRangeAttribute4] += 2.0f;
    }
    if (favour5) w[kSpecialAttribute5] += 2.0f;
    if (favour6) w[kCargoAttribute6] += 1.0f;
    if (region.popminreserve < kScarceManpower) w[kManpowerAttribute] += 1.0f;

    const RegionState& pending = region.pendingState;
    float cost = w[kCostAttribute];
    if (pending.cabinetSeats[kDefencePost].postRequests & kCheapUnitsWanted) cost += 2.0f;
    if (region.treasury >= kRichTreasury)
        cost -= region.treasury * kRichTreasuryScale;
    else
        cost += 1.0f;

    // The quality level of the kind's group: orderPercents[4..7].
    const float q = second + float(pending.orderPercents[4 + kUnitKindGroup[kind]]) * kLevelScale - 0.5f;
    w[kBuildTimeAttribute] = AtLeastZero(w[kBuildTimeAttribute] - 1.5f * q);
    w[kCostAttribute] = AtLeastZero(cost - q);
    return true;
}

bool HasOpenDesignProject(World& world, std::uint8_t slot, std::uint32_t classIndex) {
    constexpr std::uint32_t kOver = ResearchProject::cancelledFlag | ResearchProject::completedFlag;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::ResearchLists));
    for (const ResearchProject* project : world.researchLists[slot]) {
        if (project->IsPendingOnly() || project->kind != ResearchProject::kUnitDesign ||
            std::uint32_t(project->item) != classIndex)
            continue;
        return !(project->pendingFlags & kOver);
    }
    return false;
}

bool KnowsLaterDesign(const World& world, std::uint8_t slot, std::uint32_t classIndex) {
    const auto next = [&](std::uint32_t i) -> std::uint32_t {
        const UnitClass* c = UnitClassRowAt(world, i);
        return c ? c->successor : 0;
    };
    // The lead runs the chain; the trailer follows at half its pace, so a loop brings them
    // together after at most one more round of it.
    std::uint32_t lead = classIndex;
    std::uint32_t trail = classIndex;
    bool trailMoves = false;
    for (;;) {
        lead = next(lead);
        if (lead == 0) return false;
        if (RegionKnowsDesign(world, lead, slot)) return true;
        if (trailMoves) trail = next(trail);
        trailMoves = !trailMoves;
        if (lead == trail) return false;
    }
}

std::uint32_t AiPlayer::ChooseUnitClass(const Region& region, std::uint32_t kind, float bias, int favour34, int favour6,
                                        int favour5, std::int32_t targetKind, std::uint8_t carrierMask,
                                        std::int32_t carrierLimit, float* outScore, int researchable,
                                        int underResearch, std::uint32_t referenceClass) {
    ClassChoiceWeights mixed;
    if (!MixClassChoiceWeights(region, kind, bias, favour34, favour6, favour5, targetKind, mixed)) return 0;
    const World& world = TheWorld();
    if (world.simulation.unitClassCount <= 1 || !world.unitClasses) return 0;

    ClassChoice choice(region, kind, targetKind, carrierMask, carrierLimit, researchable, underResearch, mixed);
    float best = kNoScore;
    float referenceScore = 0.0f;
    std::uint32_t result = 0;
    choice.ForEachCandidate([&](std::uint32_t i) {
        const UnitClass& c = world.unitClasses[i];
        if (!choice.Qualifies(i, c)) return;
        const float s = choice.Score(c);
        if (s > best) {
            best = s;
            result = i;
        }
        if (i == referenceClass) referenceScore = s;
    });
    if (result != 0 && outScore) *outScore = referenceClass != 0 ? best - referenceScore : best;
    return result;
}

}  // namespace vt
