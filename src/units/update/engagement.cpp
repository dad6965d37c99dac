// The engagement phase of a unit's minute update: every third minute or so the unit works out how
// far its weapons reach, a carrier with a standing attack order launches its missiles, and the
// unit looks for something to shoot at on its own hex and the six around it, the ones ahead
// first; a unit stopped short by an enemy in the hex ahead fights there instead. With nothing
// found it attacks its ordered target or turns to its mission target hex, and then searches far
// and wide. Every other way out of the phase ends in its common end: the flight figures follow a
// change of the air engagement, a unit short of supplies turns back, disruption wears off.
//
// Runs for every unit of the main categories: nothing here allocates beyond the combat context a
// unit gets on its first fight, and nothing draws a random number.
#include "units/update/engagement.h"

#include <algorithm>
#include <iterator>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/combat_value.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/hex_unit_owners.h"
#include "units/missile_release.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// UnitOrder::orderWord.
constexpr std::uint32_t kHoldFire = 0x4;
constexpr std::uint32_t kStandingAttack = 0x200;
constexpr std::uint32_t kAttackMissionHex = 0x400;
constexpr std::uint32_t kHasAttacked = 0x8000;
constexpr std::uint32_t kMissionMovementBits = 0xFF0000;
// UnitOrder::orderFlags: out of fuel, stopped at a supply point; the request to be supplied.
constexpr std::uint32_t kGroundedByFuel = 0x2 | 0x4;
constexpr std::uint32_t kOrderFlagNeedsSupplies = 0x20;
// UnitOrder::optionBits.
constexpr std::uint32_t kOwnHexOnly = 0x800;
// Hex::presenceBits of the four unit categories.
constexpr std::uint8_t kAnyCategoryPresent = 0xF;
// A hovering aircraft with less flight range than this does not fight.
constexpr std::int32_t kLeastFlightRangeToFight = 8;
constexpr int kCategories = 4;

// The counting pass: whether the hex holds a candidate the owner sees and that is hostile (or whose
// owner it is at war with).
bool HoldsHostileCandidate(const World& world, const MinuteUpdateContext& c, const Hex& hex, std::uint32_t base) {
    const Region& owner = *c.owner;
    const std::int32_t sole = SoleUnitOwnerOnHex(world, hex);
    if (sole >= 0 && IsNeverHostileSlot(owner, std::uint8_t(sole))) return false;
    for (const Unit* v = FirstUnitOnHex(world, hex); v; v = NextUnitOnHex(*v)) {
        if (!IsTargetCandidate(*v) || !owner.CanSeeUnit(*v)) continue;
        if (owner.IsUnitHostileAt(*v, base, v->PackedPosition()) || owner.confirmedState.atWarSet.Has(v->ownerSlot))
            return true;
    }
    return false;
}

// The choosing pass over a hex's chain (of category `onlyCategory` alone when not -1): the most
// rewarding unit the owner sees that is hostile to it at `base`, a threat before a minor target.
Unit* ChooseTargetOnHex(World& world, MinuteUpdateContext& c, const Hex& hex, std::uint32_t base, int onlyCategory) {
    Unit& unit = *c.unit;
    const UnitClass& uc = *c.unitClass;
    const Region& owner = *c.owner;
    const Unit* ordered = unit.confirmedOrder.missionParameter.get();
    const std::uint8_t mask = unit.confirmedOrder.targetCategories;
    TargetRanking ranking;
    for (Unit* v = FirstUnitOnHex(world, hex); v; v = NextUnitOnHex(*v)) {
        const int category = v->queueIndex;
        if (onlyCategory >= 0 && category != onlyCategory) continue;
        if (category >= kCategories || !IsTargetCandidate(*v) || IsCarried(*v) || !UnitClassOf(*v)) continue;
        const std::uint32_t at = v->PackedPosition();
        if (!owner.CanSeeUnit(*v) || !owner.IsUnitHostileAt(*v, base, at)) continue;
        if (!(uc.ranges[category] > 0.0f) || !(mask & (1u << category))) continue;

        const CombatContext& target = CurrentCombatContext(*v);
        const CombatContext& own = CurrentCombatContext(unit);
        const std::int32_t kind = AttackKindAgainst(world, unit, *v);
        if (kind == kBombardment && hex.ownerSlot != 0 && !IsOpenWater(world, hex) && !owner.MayBombardAt(*v, base, at))
            continue;
        float score = ShotScore(own, target, kind, TargetAttackColumn(*v));
        if (v == ordered) score = score * 2.0f;
        ranking.Offer(*v, score, IsMinorTarget(*v, unit.movementType));
    }
    return ranking.Chosen();
}

// Disruption wears off by a 150th of the sum of the unit's training, experience and morale; its
// combat values follow.
void WearOffDisruption(Unit& unit) {
    if (!(unit.damage > 0.0f)) {
        unit.unitFlags &= ~kUnitNeverExempt;
        return;
    }
    unit.damage = unit.damage - (unit.quality + unit.equipment + unit.readiness) * 0.006666667f;
    if (unit.damage < 0.0f) unit.damage = 0.0f;
    ComputeCombatValues(unit);
    unit.unitFlags &= ~kUnitUpdatedThisMinute;
}

// Before the phase's gate, on every update: an aircraft that fired stays up (a hovering one holds
// where it is unless its mission moves it), and the minutes toward the next wide-area search add
// up.
void EnterEngagementBlock(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const UnitOrder& order = unit.confirmedOrder;
    if (order.orderWord & kHasAttacked) {
        unit.unitFlags &= ~kUnitLanded;
        c.engageFlag8000AtStart = true;
        if (c.movementClass == kHoveringGroup && !(order.orderWord & kMissionMovementBits))
            unit.SetMoveOrder(unit.PackedPosition(), false, true, c.accessMask);
    }
    unit.scanMinutes = std::uint8_t(std::min<std::int32_t>(std::int32_t(unit.scanMinutes) + std::max(c.minutes, 0), 255));
}

// The gate and the weapon reach. False when the phase is skipped: a class without supplies or
// missile places, a reload still running, or nothing that reaches and no missile places.
bool OpenPhase(const World& world, MinuteUpdateContext& c, EngagementState& s) {
    Unit& unit = *c.unit;
    const UnitClass& uc = *c.unitClass;
    if (uc.missileSupplies == 0.0f && uc.cargoCapacity == 0) {
        unit.cooldown = 0;
        return false;
    }
    if (unit.cooldown != 0) {
        --unit.cooldown;
        unit.unitFlags &= ~kUnitUpdatedThisMinute;
        return false;
    }
    for (int k = 0; k < kCategories; ++k) {
        s.reaches[k] = WeaponReach(world, unit.ownerSlot, uc, k);
        if (k == 0 || s.reaches[k] > s.reach) s.reach = s.reaches[k];
    }
    return s.reach > 0.0f || uc.cargoCapacity != 0;
}

// A carrier with a standing attack order fires its carried missiles at its own target: 1 + a
// quarter of its strength of them a minute, a special missile (which the owner must allow) alone,
// after which the carrier's mission ends. True when anything was launched.
bool LaunchOnStandingOrder(World& world, MinuteUpdateContext& c) {
    Unit& carrier = *c.unit;
    const std::uint32_t policy = c.owner->confirmedState.policyFlags;
    std::int32_t budget = CarrierSalvo(carrier);
    bool launched = false;
    ForEachCarried(carrier, [&](Unit& missile) {
        if (budget <= 0 || !(missile.unitFlags & kUnitMissile) || !(missile.strength > 0.0f)) return;
        const UnitClass* mc = UnitClassOf(missile);
        if (!mc || !OwnerReleasesMissile(*mc, policy)) return;
        const bool special = IsSingleShotMissile(*mc);
        missile.confirmedOrder.missionTarget = carrier.confirmedOrder.missionTarget;
        missile.confirmedOrder.missionParameter = carrier.confirmedOrder.missionParameter;
        if (special) budget = 1;
        const std::int32_t n = missile.LaunchSortie(budget);
        budget -= n;
        if (n <= 0) return;
        launched = true;
        world.unitActivity.missilesLaunchedOnOrders += n;
        if (special) carrier.CancelOrders(true);
    });
    return launched;
}

// The search of the own hex and the six around it. True when the unit engaged.
bool SearchAround(World& world, MinuteUpdateContext& c, const EngagementState& s) {
    Unit& unit = *c.unit;
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    const HexCoord here = HexCoord::FromPacked(unit.PackedPosition());
    const std::uint32_t base = BaseHexWord(world, c);
    for (int i = 0; i < kNeighbourSearchHexes; ++i) {
        const HexCoord at = i == 0 ? here : HexNeighbour(shape, here, NeighbourSearchDirection(unit.facing, i));
        if (at == HexCoord()) continue;
        const Hex* hex = HexAt(world, at.x, at.y);
        if (!hex) continue;
        if ((hex->presenceBits & kAnyCategoryPresent) && HoldsHostileCandidate(world, c, *hex, base)) {
            CurrentCombatContext(unit);
            if (Unit* target = ChooseTargetOnHex(world, c, *hex, base, -1); target && unit.BeginCombat(target) != 0) {
                ++world.unitActivity.attacksNearby;
                return true;
            }
        }
        if (s.ownHexOnly) break;
    }
    return false;
}

// A unit stopped short by an enemy on the hex ahead fights there, only units of its own category
// and only with a weapon that reaches them.
void EngageAtContactHex(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    if (unit.nextHex == HexCoord()) return;
    const Hex* hex = HexAtPacked(world, unit.nextHex.Packed());
    if (!hex || !FirstUnitOnHex(world, *hex)) return;
    const int category = unit.queueIndex;
    if (category >= kCategories || c.unitClass->ranges[category] == 0.0f) return;
    CurrentCombatContext(unit);
    Unit* target = ChooseTargetOnHex(world, c, *hex, BaseHexWord(world, c), category);
    if (target && unit.BeginCombat(target) != 0) ++world.unitActivity.attacksContactHex;
}

// The weight its carried units take on the carrier, counted as places.
float CarriedPlaces(const Unit& unit) {
    float places = 0.0f;
    ForEachCarried(unit, [&](const Unit& carried) {
        if (const UnitClass* cc = UnitClassOf(carried)) places = places + float(cc->cargoWeight) * carried.strength;
    });
    return places;
}

// A unit without the supplies for one more attack heads home: an aircraft in the air that could
// hold more and carries no missiles, a ship not bound to its mission that carries none; any other
// unit ordered to attack its mission target hex asks to be supplied.
void TurnBackForSupplies(Unit& unit, const UnitClass& uc) {
    UnitOrder& order = unit.confirmedOrder;
    const float oneAttack = uc.supplyPerStrength * unit.strength * 0.99f;
    const bool landed = (unit.unitFlags & kUnitLanded) != 0;
    if (unit.movementType == kAirMovement && !landed) {
        float room = uc.missileSupplies * unit.strength;
        if (!IsCarried(unit) && !unit.firstCarried.IsNone() && unit.reserveSupplies == 0.0f) {
            const float free = uc.liftCapacity * unit.strength - CargoWeight(unit, false, true, true);
            if (free < 0.0f) room = std::max(room + free, 0.0f);
        }
        if (room > oneAttack && CarriedPlaces(unit) == 0.0f) unit.ReturnToBase(false, false, 0, 15);
    } else if (unit.movementType == kSeaMovement) {
        if (!(order.orderWord & kMissionMovementBits) && !landed && CarriedPlaces(unit) == 0.0f)
            unit.ReturnToBase(false, true, 0, 15);
    } else if (order.orderWord & kAttackMissionHex) {
        order.orderFlags |= kOrderFlagNeedsSupplies;
    }
}

// The common end of the phase.
void EndEngagementPhase(MinuteUpdateContext& c, const EngagementState& s) {
    Unit& unit = *c.unit;
    if (((unit.unitFlags & kUnitAirEngaged) != 0) != s.airEngagedAtStart) unit.SetSpeed(0);
    if (unit.supply < c.unitClass->supplyPerStrength * unit.strength * 0.99f) TurnBackForSupplies(unit, *c.unitClass);
    const UnitOrder& order = unit.confirmedOrder;
    if ((order.orderWord & kHasAttacked) || order.missionParameter.get()) unit.unitFlags &= ~kUnitUpdatedThisMinute;
    WearOffDisruption(unit);
}

// The phase after its gate. True when it went on to the wide-area search (its own end), false
// when it ends in the common end.
bool RunPhase(World& world, MinuteUpdateContext& c, EngagementState& s) {
    Unit& unit = *c.unit;
    const UnitClass& uc = *c.unitClass;
    UnitOrder& order = unit.confirmedOrder;

    order.orderWord &= ~kHasAttacked;
    s.airEngagedAtStart = (unit.unitFlags & kUnitAirEngaged) != 0;
    unit.unitFlags &= ~(kUnitDogfighting | kUnitAirEngaged);
    s.ownHexOnly = (order.optionBits & kOwnHexOnly) != 0;
    const bool grounded = c.movementClass == kHoveringGroup &&
                          (unit.stepMinutes < kLeastFlightRangeToFight || (order.orderFlags & kGroundedByFuel));
    if (!c.contactOnNextHex && (grounded || (order.orderWord & kHoldFire))) return false;

    if (order.orderWord & kStandingAttack) s.launched = LaunchOnStandingOrder(world, c);
    if (s.launched || s.reach == 0.0f) return false;
    if (uc.supplyPerStrength * unit.strength * 0.99f > unit.supply) return false;
    if (unit.confirmedOrder.orderWord & kStandingAttack) return false;
    if (c.contactOnNextHex) {
        EngageAtContactHex(world, c);
        return false;
    }
    if (SearchAround(world, c, s)) {
        s.engaged = true;
        return false;
    }
    if (IsDestroyed(unit)) return false;

    // Nothing nearby: the ordered target unit, else the mission target hex; then the wide search.
    if ((order.orderWord & kAttackMissionHex) && !order.missionParameter.IsNone())
        order.missionParameter = UnitHandle::None();
    if (Unit* target = order.missionParameter.get()) {
        unit.BeginCombat(target);
        if (!IsDestroyed(unit)) RunWideAreaSearch(c, s);
    } else {
        AttackMissionTargetHex(c, s);
    }
    return true;
}

}  // namespace

void RunEngagement(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    EnterEngagementBlock(c);
    if (unit.shortCountdown != 0) return;
    EngagementState state;
    if (!OpenPhase(world, c, state)) {
        WearOffDisruption(unit);
        return;
    }
    if (RunPhase(world, c, state) || IsDestroyed(unit)) return;
    EndEngagementPhase(c, state);
}

}  // namespace vt
