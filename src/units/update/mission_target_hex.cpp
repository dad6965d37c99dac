// The attack on the mission target hex, the turn of the engagement phase when nothing around the
// unit was worth a shot and its order names no target unit. Within reach, a unit with an area-fire
// weapon bombards the hex's units and any other unit attacks the hex's complex; out of reach, a
// unit ordered to attack the hex takes one step toward it; a unit whose attack has lost its point
// is disengaged. The wide-area search follows whatever happened.
#include <cstdlib>

#include "regions/region.h"
#include "regions/relation_class.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/update/engagement.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/map_header.h"
#include "world/world.h"

namespace vt {

namespace {

// UnitOrder::orderWord.
constexpr std::uint32_t kAttackHex = 0x400;             // attack the hex and close in
constexpr std::uint32_t kAttackComplex = 0x800;         // attack the hex's complex
constexpr std::uint32_t kBombardWhenWorthIt = 0x4000;   // bombard when enemies or a complex are there
constexpr std::uint32_t kNoClosingIn = 0x800000;
constexpr std::uint32_t kEngagementBits = 0xFF00;
// Units of the unit's own category on the next hex that stop an approach.
constexpr int kCrowdedApproach = 8;

// What stands on a hex, as the unit sees its owners: counts[4 x relation + category] with the
// relations 0 own, 1 allied, 2 other, 3 hostile; `ownCategorySeen` counts the units of the unit's
// category whatever their owner that its owner sees. Every unit is counted, seen or not.
struct HexSurvey {
    int counts[16] = {};
    int ownCategorySeen = 0;

    int Hostile(int category) const { return counts[12 + category]; }
    // Own, allied or other army or navy units.
    bool HasFriendlySurfaceUnits() const {
        for (int relation = 0; relation < 3; ++relation)
            if (counts[4 * relation] != 0 || counts[4 * relation + 2] != 0) return true;
        return false;
    }
};

int SurveyRelation(const Region& owner, const Unit& v, std::uint32_t base) {
    if (owner.IsUnitHostileAt(v, base, v.PackedPosition())) return 3;
    switch (RelationClassAlliedFirst(owner, v.ownerSlot)) {
        case kRelationSelf: return 0;
        case kRelationAllied: return 1;
        case kRelationAtWar: return 3;
        default: return 2;
    }
}

HexSurvey Survey(const World& world, const MinuteUpdateContext& c, const Hex& hex, std::uint32_t base) {
    HexSurvey survey;
    if (!(hex.presenceBits & 0xF)) return survey;
    const Region& owner = *c.owner;
    const int ownCategory = c.unit->queueIndex;
    for (const Unit* v = FirstUnitOnHex(world, hex); v; v = NextUnitOnHex(*v)) {
        if (!IsTargetCandidate(*v) || v->queueIndex > 3) continue;
        ++survey.counts[4 * SurveyRelation(owner, *v, base) + v->queueIndex];
        if (v->queueIndex == ownCategory && owner.CanSeeUnit(*v)) ++survey.ownCategorySeen;
    }
    return survey;
}

bool IsEngaged(const Unit& unit) {
    return !unit.linkedUnit.IsNone() || unit.engagedHex != 0 || (unit.unitFlags & (kUnitAirEngaged | kUnitDogfighting)) ||
           (unit.confirmedOrder.orderWord & kEngagementBits);
}

// The direction of the first step from the unit toward `target`: north or south by the rows,
// turned to a diagonal when the columns lie further apart than half the rows. The target's halves
// are signed, as orders store them.
int ApproachDirection(const HexMapShape& shape, const Unit& unit, std::uint32_t target) {
    const std::int32_t tx = std::int16_t(target & 0xFFFF);
    const std::int32_t ty = std::int16_t(target >> 16);
    const std::int32_t q = std::int32_t(unit.y) + (unit.x & 1) - ty;
    int direction = q > 0 ? 1 : 4;
    std::int32_t dx = std::int32_t(unit.x) - tx;
    if (shape.wrapsEastWest) {
        const std::int32_t half = shape.width / 2;
        if (dx > half) dx -= shape.width;
        else if (dx < -half) dx += shape.width;
    }
    if (std::abs(dx) > std::abs(q / 2)) direction = dx > 0 ? direction - 1 : direction + 1;
    return direction;
}

// Out of reach: a unit ordered to attack the hex and free to close in steps toward it, unless the
// step is barred, crowded or into enemies of its own kind.
void Approach(World& world, MinuteUpdateContext& c, std::uint32_t target, std::uint32_t base) {
    Unit& unit = *c.unit;
    const std::uint32_t orderWord = unit.confirmedOrder.orderWord;
    if (!(orderWord & kAttackHex)) return;
    if ((orderWord & kNoClosingIn) || (unit.unitFlags & kUnitInMotion)) return;
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    const int direction = ApproachDirection(shape, unit, target);
    const HexCoord next = HexNeighbour(shape, HexCoord::FromPacked(unit.PackedPosition()), direction);
    const Hex* hex = next == HexCoord() ? nullptr : HexAt(world, next.x, next.y);
    if (!hex || unit.HexStepCost(next.Packed(), direction) <= 0) {
        Disengage(unit);
        return;
    }
    if (!c.owner->MayEnterHex(*hex, c.movementType) && !IsOpenWater(world, *hex)) return;
    const HexSurvey survey = Survey(world, c, *hex, base);
    if (survey.ownCategorySeen >= kCrowdedApproach || survey.Hostile(unit.queueIndex) != 0) return;
    unit.SetMoveOrder(next.Packed(), true, true, c.accessMask);
}

// Within reach: the hex must belong to an enemy; an area-fire weapon bombards what stands there
// when the order calls for it, any other weapon attacks the complex.
void FireOnHex(World& world, MinuteUpdateContext& c, std::uint32_t target, float fraction, std::uint32_t base) {
    Unit& unit = *c.unit;
    const std::uint32_t orderWord = unit.confirmedOrder.orderWord;
    const Hex* hex = HexAtPacked(world, target);
    if (!hex || hex->ownerSlot == 0 || !c.owner->IsHexOwnerHostileAt(base, target)) {
        Disengage(unit);
        return;
    }
    Unit* complex = LiveFacilityInSlot(world, *hex, kComplexSlot);
    if (!(c.unitClass->classFlags & UnitClass::ClassFlag::areaFire)) {
        if (!(orderWord & kAttackComplex) || !complex) {
            Disengage(unit);
            return;
        }
        CurrentCombatContext(unit);
        CurrentCombatContext(*complex);
        const std::int32_t kind = AttackKindAgainst(world, unit, *complex);
        if (unit.ResolveCombat(complex, kind, fraction) == 0) {
            Disengage(unit);
            return;
        }
        ++world.unitActivity.attacksMissionHex;
        if (!IsDestroyed(unit)) unit.PlayAttackEffect(kind);
        return;
    }

    const HexSurvey survey = Survey(world, c, *hex, base);
    bool bombard = false;
    if (orderWord & kAttackHex) bombard = true;
    else if ((orderWord & kAttackComplex) && complex) bombard = true;
    else if (orderWord & kBombardWhenWorthIt) bombard = survey.Hostile(0) != 0 || survey.Hostile(2) != 0 || complex;
    if (!bombard) {
        Disengage(unit);
        return;
    }
    // Fire held while friends or bystanders stand there; the mission stays.
    if (survey.HasFriendlySurfaceUnits()) return;
    unit.AttackHexUnits(target, fraction);
    ++world.unitActivity.attacksMissionHex;
    if (!IsDestroyed(unit)) unit.PlayAttackEffect(kBombardment);
}

void TurnToMissionTargetHex(World& world, MinuteUpdateContext& c, const EngagementState& s) {
    Unit& unit = *c.unit;
    const std::uint32_t target = unit.confirmedOrder.missionTarget;
    if (target == 0) {
        if (IsEngaged(unit)) Disengage(unit);
        return;
    }
    const std::uint32_t base = BaseHexWord(world, c);
    const std::int32_t distance = HexDistanceBetween(world, unit.PackedPosition(), target);
    const float fraction = RangeFraction(world, s.reaches[0], distance);
    if (fraction > 0.0f) FireOnHex(world, c, target, fraction, base);
    else Approach(world, c, target, base);
}

}  // namespace

void AttackMissionTargetHex(MinuteUpdateContext& c, EngagementState& s) {
    World& world = TheWorld();
    TurnToMissionTargetHex(world, c, s);
    if (!IsDestroyed(*c.unit)) RunWideAreaSearch(c, s);
}

}  // namespace vt
