#include "sim/programmes.h"

#include <algorithm>
#include <bit>

#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/production.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kLevelStepPerKind[kProgrammeKinds] = {0.1f, 0.1f, 0.05f};  // level per launched item
constexpr int kProgrammeLevelDamping = 99;                                 // of 100 kept each day

void ClearLaunchRequest(Region& r, int kind) {
    const auto keep = static_cast<std::uint8_t>(~(1u << kind));
    r.confirmedState.launchRequests &= keep;
    r.pendingState.launchRequests &= keep;
}

// Counts never wrap: a full counter stays full.
void CountUp(std::uint16_t& count) {
    if (count < UINT16_MAX) ++count;
}
void CountDown(std::uint8_t& count) {
    if (count > 0) --count;
}

// One kind a day: the lowest one asked for. A request with nothing in stock is dropped quietly;
// one the treasury cannot pay is dropped with news, and the player asks again.
void LaunchOneItem(Region& r) {
    if (r.confirmedState.launchRequests == 0 || r.launchFacilities == 0) return;
    const int kind = std::countr_zero(static_cast<unsigned>(r.confirmedState.launchRequests));
    if (kind < kProgrammeKinds && r.programmeStock[kind] > 0) {
        const float cost = r.gdpc * kLaunchCostPerGdpc;
        if (!(r.treasury > cost)) {
            TheNewsServices().Post(r, r.slotIndex, kNewsLaunchUnpaid, std::uint32_t(kind), 0, 0, 0);
        } else {
            CountUp(r.programmeLaunched[kind]);
            --r.programmeStock[kind];
            r.treasury -= cost;
            TheNewsServices().Post(r, r.slotIndex, kNewsProgrammeLaunched, std::uint32_t(kind), 0, 0, 0);
            TheNewsServices().PostAlikeToAll(r, kNewsProgrammeLaunchSeen, r.slotIndex, 0, 0,
                                           0);
        }
    }
    ClearLaunchRequest(r, kind);
}

void FinishItem(Region& r, int kind) {
    CountDown(r.confirmedState.programmeOrders[kind]);
    CountDown(r.pendingState.programmeOrders[kind]);
    CountUp(r.programmeStock[kind]);
    r.programmeDaysLeft[kind] = 0.0f;
    TheNewsServices().Post(r, r.slotIndex, kNewsProgrammeItemReady, std::uint32_t(kind), 0, 0, 0);
}

// A day's work on the item of one kind being built; an unpaid day is not lost, only postponed.
void BuildOneDay(Region& r, int kind) {
    float& daysLeft = r.programmeDaysLeft[kind];
    if (r.confirmedState.programmeOrders[kind] == 0) {
        daysLeft = 0.0f;
        return;
    }
    if (daysLeft == 0.0f) daysLeft = ProgrammeBuildDays(kind);
    const float dailyCost = ProgrammeBuildCost(kind) * r.gdpc / ProgrammeBuildDays(kind);
    if (!(r.treasury > dailyCost)) {
        TheNewsServices().Post(r, r.slotIndex, kNewsProgrammeUnpaid, 0, 0, 0, 0);
        return;
    }
    daysLeft -= 1.0f;
    r.treasury -= dailyCost;
    r.programmeSpendingToday += dailyCost;
    if (daysLeft < 1.0f) FinishItem(r, kind);
}

// A level falls to its target at once and climbs toward it by a hundredth of the gap a day.
void UpdateLevels(Region& r) {
    for (int kind = 0; kind < kProgrammeKinds; ++kind) {
        const float target = std::min(float(r.programmeLaunched[kind]) * kLevelStepPerKind[kind], 1.0f);
        float& level = r.programmeLevel[kind];
        if (!(target > level)) level = target;
        else level = (float(kProgrammeLevelDamping) * level + target) * 0.01f;
    }
}

// ---- Foreign operations ----

int CountActiveAllies(const Region& r) {
    return TheWorld().activeRegions.CountCommon(r.confirmedState.alliedSet);
}

bool CanBeTargeted(const Region* target) {
    return target && target->regionType != kRegionEmpty && target->regionType != kRegionDefunct;
}

// What the acting region does to one target today; `weight` scales every figure to the smaller
// economy of the two, `effect` is the game's approval-effect setting.
struct Operation {
    Region& actor;
    Region& target;
    const TargetPolicy& policy;
    float weight;
    float effect;

    bool Has(std::uint32_t flag) const { return (policy.flags & flag) != 0; }
    float& SecretCost() const { return actor.foreignCostBases[0]; }
    float& OpenCost() const { return actor.foreignCostBases[1]; }
};

void ShareWithAlly(const Operation& op, int activeAllies) {
    const float share = op.weight * 0.0001f / float(activeAllies);
    op.OpenCost() += 365.0f * share;
    op.target.otherIncomeToday += share;
}

// Strong social standing (rating 5) shields a target; a weak one is floored so the effect stays
// finite.
void RunCovertOperation(const Operation& op) {
    const float level = float(op.policy.covertLevel);
    op.SecretCost() = level * level * op.weight * 0.01f * 365.0f;
    const float rating = op.target.socialRatings[5];
    const float shield = std::max(rating * rating, 0.1f);
    ++op.target.operationHits[0];
    const float e = (op.effect + 1.0f) * 0.5f * level * level / shield;
    op.target.civapproval *= 1.0f - e * 0.01f;
    op.target.milapproval *= 1.0f - e / 300.0f;
    TheNewsServices().Post(op.actor, op.actor.slotIndex, kNewsCovertOperation, op.target.slotIndex, 0, 0, 0);
}

void PayTarget(const Operation& op) {
    op.OpenCost() += op.weight * 0.002f * 365.0f;
    op.target.otherIncomeToday += op.weight * 0.002f;
    ++op.target.operationHits[1];
    op.target.civapproval *= op.effect * 0.005f + 1.005f;
    op.target.milapproval *= 1.001f;
    TheNewsServices().Post(op.actor, op.actor.slotIndex, kNewsAidPaid, op.target.slotIndex, 0, 0, 0);
}

void UnderminePublic(const Operation& op) {
    op.SecretCost() += op.weight * 0.001f * 365.0f;
    ++op.target.operationHits[2];
    op.target.civapproval *= 0.995f - op.effect * 0.005f;
}

void UndermineBoth(const Operation& op) {
    op.SecretCost() += op.weight * 0.001f * 365.0f;
    ++op.target.operationHits[3];
    op.target.civapproval *= 0.998f;
    op.target.milapproval *= 0.998f;
}

void StirColony(const Operation& op) {
    op.SecretCost() += op.weight * 0.0005f * 365.0f;
    ++op.target.operationHits[4];
    op.target.civapproval *= 0.995f - op.effect * 0.0025f;
}

void BackColony(const Operation& op) {
    op.OpenCost() += op.weight * 0.0005f * 365.0f;
    ++op.target.operationHits[5];
    op.target.civapproval *= op.effect * 0.0025f + 1.005f;
}

// Approvals are shares: at most 1, and never below 0 (a strong covert operation would otherwise
// turn one negative, and the next hit would flip it back to positive).
void KeepApprovalsInRange(Region& target) {
    target.civapproval = std::clamp(target.civapproval, 0.0f, 1.0f);
    target.milapproval = std::clamp(target.milapproval, 0.0f, 1.0f);
}

void OperateOn(const Operation& op, bool allied, int activeAllies) {
    if (allied && activeAllies > 0) ShareWithAlly(op, activeAllies);
    if (op.policy.covertLevel != 0) RunCovertOperation(op);
    if (op.Has(kPolicyPayTarget)) PayTarget(op);
    if (op.Has(kPolicyUnderminePublic)) UnderminePublic(op);
    if (op.Has(kPolicyUndermineBoth)) UndermineBoth(op);
    if (op.target.parentregion != 0) {
        if (op.Has(kPolicyStirColony)) StirColony(op);
        if (op.Has(kPolicyBackColony)) BackColony(op);
    }
    KeepApprovalsInRange(op.target);
}

void CapForeignCosts(Region& r) {
    const float cap = r.gdp * 0.05f;
    for (int i = 0; i < 3; ++i) r.foreignCostBases[i] = std::min(r.foreignCostBases[i], cap);
    r.foreignCostBases[3] = 0.0f;
}

}  // namespace

float ProgrammeBuildDays(int kind) { return 90.0f + 20.0f * float(kind); }
float ProgrammeBuildCost(int kind) { return 20000.0f + 5000.0f * float(kind * kind); }

void RunSpecialProgrammes(Region& region) {
    LaunchOneItem(region);
    for (int kind = 0; kind < kProgrammeKinds; ++kind) BuildOneDay(region, kind);
    UpdateLevels(region);
}

void RunForeignOperations(Region& region) {
    if (region.parentregion != 0) return;
    World& world = TheWorld();
    const int activeAllies = CountActiveAllies(region);
    const float effect = float(world.gameSetup.approvaleff);
    const int last = std::min<int>(world.simulation.regionCount, kRegionSlots - 1);
    for (int slot = 1; slot <= last; ++slot) {
        Region* target = world.RegionAtSlot(slot);
        if (slot == region.slotIndex || !CanBeTargeted(target)) continue;
        const float weight = std::min(region.refpopulation, target->refpopulation) *
                             std::min(region.gdpc, target->gdpc);
        const Operation op{region, *target, region.confirmedState.regionSettings[slot], weight, effect};
        OperateOn(op, region.confirmedState.alliedSet.Has(slot), activeAllies);
    }
    CapForeignCosts(region);
}

void RunProgrammesAndOperations(Region& region) {
    RunSpecialProgrammes(region);
    RunForeignOperations(region);
}

}  // namespace vt
