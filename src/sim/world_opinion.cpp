// World opinion, grievance and relations: how an event changes the way the world sees a region,
// the grievances and relation gestures between two regions, the pull of the two sphere leaders,
// and the scenario's initial relations. The relation arrays live once in the region record and
// change only in the confirmed pass or outside commands.
#include <algorithm>
#include <cmath>

#include "regions/region.h"
#include "regions/region_state.h"
#include "sim/diplomacy.h"
#include "sim/region_lifecycle.h"
#include "world/data_tables.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kOneThird = 0.33333334f;
constexpr float kOneSixThousandth = 0.00016666666f;
constexpr std::int32_t kRegionIdLimit = 12900;

// Clamped to lo..hi; NaN becomes lo.
float Clamp(float value, float lo, float hi) {
    if (!(value > lo)) return lo;
    return value > hi ? hi : value;
}

// A weight used as a factor counts within 0..1.
float Factor(float weight) { return Clamp(weight, 0.0f, 1.0f); }

bool Rule(std::uint32_t bit) { return (TheWorld().gameSetup.ruleFlags & bit) != 0; }

// The part of `amount` that reaches region `c`, by how near its sphere is to the region's (only
// with a sphere weight and spheres in play): (amount x g) x h, multiplied in that order.
float SphereShare(float amount, const Region& r, const Region& c, float wSphere) {
    if (wSphere == 0.0f || Rule2(GameSetup::RuleFlag2::nosphere)) return amount;
    const bool sameSide = (r.sphere > 0.0f && c.sphere > 0.0f) || (r.sphere <= 0.0f && c.sphere <= 0.0f);
    const float s = sameSide ? 1.0f : -1.0f;
    const float g = std::fabs((s + wSphere) / 2.0f);
    float h = std::fabs(r.sphere - c.sphere);
    if (wSphere > 0.0f) h = 1.0f - h;
    return amount * g * Clamp(h, 0.0f, 1.0f);
}

// One half of a relation gesture: this region and the other move toward each other by k(n), and
// a sphere that is the weaker pulls toward the stronger.
void RelationGesture(Region& self, Region& other, std::int32_t n) {
    const GameSetup& setup = TheWorld().gameSetup;
    const float q = std::min(float(n) * float(n) * kOneSixThousandth, 0.5f);
    float k = (float(setup.approvaleff) * 0.5f + 0.25f) * q;
    if (n < 0) k = -k;
    const std::uint8_t o = other.slotIndex;
    const std::uint8_t s = self.slotIndex;
    self.relation[o] = FiniteOrZero(self.relation[o]) + k;
    self.civilianRelation[o] = FiniteOrZero(self.civilianRelation[o]) + 0.5f * k;
    other.relation[s] = FiniteOrZero(other.relation[s]) + k;
    other.civilianRelation[s] = FiniteOrZero(other.civilianRelation[s]) + 0.5f * k;
    if (n < 0) other.grievance[s] = FiniteOrZero(other.grievance[s]) - k * kOneThird;
    if (Rule2(GameSetup::RuleFlag2::nosphere)) return;
    const float mine = FiniteOrZero(self.sphere);
    const float theirs = FiniteOrZero(other.sphere);
    const float m = std::fabs(mine - theirs) * k * 0.5f;
    if (!(self.regionFlags & kRegionSphereLeader) && std::fabs(theirs) > std::fabs(mine))
        self.sphere = mine + 0.5f * m * theirs;
    else
        other.sphere = theirs + 0.5f * m * mine;
    self.sphere = Clamp(FiniteOrZero(self.sphere), -1.0f, 1.0f);
    other.sphere = Clamp(FiniteOrZero(other.sphere), -1.0f, 1.0f);
}

}  // namespace

void Region::SpreadWorldOpinion(float amount, float wIntegrity, float wRelations, float wCivilian, float wMilitary,
                                float wGrievance, float wSphere) {
    const GameSetup& setup = TheWorld().gameSetup;
    const float a = Clamp(amount, -1.0f, 1.0f);
    if (amount != amount) return;
    const float d = (float(setup.approvaleff) + 1.0f) * 0.5f;
    const float e = float(setup.effectiveDifficulty[2]) * 0.2f + 0.6f;

    if (wIntegrity != 0.0f) {
        float w = Factor(wIntegrity);
        if (!Rule(GameSetup::RuleFlag::wminvolve)) w *= 0.5f;
        const float x = d * w * a * e;
        worldintegrity = Clamp((x + 1.0f) * worldintegrity + 0.1f * x, 0.0f, 1.0f);
        domsubsidyrating = Clamp((x * kOneThird + 1.0f) * domsubsidyrating + 0.05f * x, 0.0f, 1.0f);
        creditrating = std::max(0.0f, (0.05f * x + 1.0f) * FiniteOrZero(creditrating));
        scoreWorld += 100.0f * x;
        scoreTotal += 50.0f * x;
    }
    if (wRelations != 0.0f) {
        const float y = Factor(wRelations) * a * d * e;
        worldRelations = Clamp((y + 1.0f) * worldRelations + 0.1f * y, 0.0f, 1.0f);
        const float civilian = Factor(wCivilian);
        ForEachLiveOther(*this, [&](Region& c) {
            const float f = SphereShare(y, *this, c, wSphere);
            c.relation[slotIndex] = FiniteOrZero(c.relation[slotIndex]) + f;
            c.civilianRelation[slotIndex] = FiniteOrZero(c.civilianRelation[slotIndex]) + a * wCivilian * 0.25f + 0.5f * f;
            c.grievance[slotIndex] = std::max(0.0f, FiniteOrZero(c.grievance[slotIndex]) - 0.02f * f);
            ShiftSphere(c.slotIndex, 0.5f * f, 0.25f * f + 0.125f * a * civilian);
        });
        scoreWorld += 100.0f * y;
        scoreTotal += 40.0f * y;
    }
    if (wGrievance != 0.0f) {
        const float z = a * Factor(wGrievance) * e;
        ForEachLiveOther(*this, [&](Region& c) {
            const float f = SphereShare(z, *this, c, wSphere);
            c.grievance[slotIndex] = std::max(0.0f, FiniteOrZero(c.grievance[slotIndex]) - f);
        });
    }
    if (wCivilian != 0.0f) {
        float u = Factor(wCivilian) * a * d;
        if (Rule(GameSetup::RuleFlag::limitdareffect)) u *= 0.3f;
        civapproval = Clamp((u + 1.0f) * civapproval, 0.01f, 1.0f);
        scoreDomestic += u;
        scoreTotal += 50.0f * u;
    }
    if (wMilitary != 0.0f) {
        float t = Factor(wMilitary) * a * d;
        if (Rule(GameSetup::RuleFlag::limitmareffect)) t *= 0.3f;
        milapproval = Clamp((t + 1.0f) * milapproval, 0.01f, 1.0f);
        scoreMilitary += t;
        scoreTotal += 20.0f * t;
    }
}

void Region::AddGrievance(std::uint8_t slot, float amount) {
    float g = FiniteOrZero(grievance[slot]);
    if (amount < 0.5f) g = std::min(g, 1.5f);
    grievance[slot] = std::max(g + amount, 0.0f);
    const float x = -0.25f * amount;
    relation[slot] = FiniteOrZero(relation[slot]) + x;
    civilianRelation[slot] = FiniteOrZero(civilianRelation[slot]) + 0.6f * x;
    ShiftSphere(slot, x, 0.6f * x);
}

void Region::ImproveRelation(std::uint8_t slot, float x) {
    relation[slot] = FiniteOrZero(relation[slot]) + x;
    civilianRelation[slot] = FiniteOrZero(civilianRelation[slot]) + 0.6f * x;
    ShiftSphere(slot, x, 0.6f * x);
}

void Region::ShiftSphere(std::uint8_t slot, float sphereDelta, float civilianDelta) {
    if ((regionFlags & kRegionSphereLeader) || Rule2(GameSetup::RuleFlag2::nosphere)) return;
    const Simulation& sim = TheWorld().simulation;
    float sign;
    if (slot == sim.axisLeaderSlot) sign = -1.0f;
    else if (slot == sim.alliesLeaderSlot) sign = 1.0f;
    else return;
    civiliansphere += sign * civilianDelta * kOneThird;
    sphere += sign * sphereDelta * kOneThird;
}

// The gesture is made at the execution minute only, toward the first region and, at half the
// amount with the sign turned, toward the second. A slot that names no region in play ends it.
void Region::ShiftRelations(bool confirmed, std::uint32_t firstSlot, std::uint32_t secondSlot, std::int32_t amount) {
    if (!confirmed) return;
    const std::uint32_t slots[2] = {firstSlot, secondSlot};
    std::int32_t n = amount;
    for (std::uint32_t slot : slots) {
        Region* other = RegionInPlayAt(slot);
        if (!other || n == 0) return;
        RelationGesture(*this, *other, n);
        n = -(n / 2);
    }
}

void Region::ApplyRelationRecord(const RelationRecord& record) {
    if (record.otherRegionId < 1 || record.otherRegionId >= kRegionIdLimit) return;
    if (record.treatyType >= kTreatyTypes) return;  // it would name a treaty set beyond the table
    Region* other = TheWorld().FindRegionById(std::uint32_t(record.otherRegionId));
    if (!other) return;
    const std::uint8_t o = other->slotIndex;
    const std::int32_t type = record.treatyType;
    if (type > 0 || type == -1) {
        relation[o] = FiniteOrZero(relation[o]) + record.relation;
        civilianRelation[o] = FiniteOrZero(civilianRelation[o]) + record.civilianRelation;
        grievance[o] = FiniteOrZero(grievance[o]) + record.grievance;
    } else {
        relation[o] = record.relation;
        civilianRelation[o] = record.civilianRelation;
        grievance[o] = record.grievance;
    }
    if (type > 0) {
        SetTreaty(false, std::uint32_t(type), 1, o, 1, 0, 1);
        SetTreaty(true, std::uint32_t(type), 1, o, 1, 0, 1);
        other->SetTreaty(false, std::uint32_t(type), 1, slotIndex, 1, 0, 1);
        other->SetTreaty(true, std::uint32_t(type), 1, slotIndex, 1, 0, 1);
    } else if (type == -1) {
        for (StateCopy copy : {StateCopy::kPending, StateCopy::kConfirmed}) {
            State(copy).atWarSet.Add(o);
            other->State(copy).atWarSet.Add(slotIndex);
        }
    }
}

}  // namespace vt
