// The last stretch of a unit's main block: its at-base status kept current, merge and split orders
// carried out, a withdrawal ended once nothing threatens the unit, relocation and disband requests
// passed on, the order words converted, the transport steps and the covert operation called in
// their turn, the hex marked, the local player's map painted and the unit's flags tidied.
#include <algorithm>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/unit_cost.h"
#include "sim/visibility.h"
#include "units/combat_context.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {
namespace {

using ClassFlag = UnitClass::ClassFlag;
using ClassFlag2 = UnitClass::ClassFlag2;

// UnitOrder::missionFlags.
constexpr std::uint32_t kMissionMerge = 0x4000000;
constexpr std::uint32_t kMissionSplit = 0x2000000;
constexpr std::uint32_t kMissionDisbandAtBase = 0x18000000;
constexpr std::uint32_t kMissionDisbandSold = 0x10000000;  // passed on to Unit::Disband
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderRelocate = 0x4;
constexpr std::uint32_t kOrderSeaTransportWanted = 0x8;
constexpr std::uint32_t kOrderMarkHex = 0x20;
constexpr std::uint32_t kOrderAirborne = 0x8000;
constexpr std::uint32_t kOrderRelocateBlocked = 0xFF8002;
constexpr std::uint32_t kOrderSeaEmbarkBlocked = 0xFF8000;
constexpr std::uint32_t kOrderOnlyStale = 0x2000000;  // alone it asks for nothing any more
constexpr std::uint32_t kOrderAtBaseCheck = 0x40000000;
constexpr std::uint32_t kOrderRelocationRefused = 0x80000000u;
constexpr std::uint32_t kOrderRelocationDropped = 0x2000004;
constexpr std::uint32_t kOrderKeepsUnitAwake = 0x1FFFFFDF;
// Unit::unitFlags without names elsewhere.
constexpr std::uint32_t kUnitBusyMark = 0x800000;  // cleared once the unit has nothing to do
// Unit::unitFlags2.
constexpr std::uint32_t kUnitRelocationOnly = 0x2000;  // a refused relocation is simply dropped
// The classes of the transport ships made at ports.
constexpr std::uint16_t kTransportShipClass = 20301;
constexpr std::uint16_t kTransportShipClassLarge = 20305;
// A merged unit may hold up to 1.75 full strengths, and its full strength is capped at 1.5.
constexpr float kMergeLimit = 1.75f;
constexpr float kMergedTargetLimit = 1.5f;
// A unit splits once it has 0.9 of a full strength.
constexpr float kSplitThreshold = 0.9f;

bool Ends(const MinuteUpdateContext& c) { return c.updateEnded || IsDestroyed(*c.unit); }

float StrengthCap(const World& world, const UnitClass& unitClass) {
    return DefaultUnitSize(unitClass, world.worldMarket);
}

// ---- Step 1: at-base status ----

void UpdateAtBaseStatus(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const std::uint32_t orderWord = unit.confirmedOrder.orderWord;
    if (!c.ownHexPassable) {
        // Only a unit at home on its carrier keeps the bit on ground it may not enter.
        if ((unit.unitFlags & (kUnitHomeIsCarrier | kUnitLanded)) != (kUnitHomeIsCarrier | kUnitLanded))
            unit.unitFlags &= ~kUnitLanded;
        return;
    }
    if (c.movementType == kAirMovement) {
        if (orderWord & kOrderWordAirborneOrMoving) {
            unit.unitFlags &= ~kUnitLanded;
            return;
        }
        // A hovering unit lands at an air base or carrier, any other aircraft at a base.
        const bool hovering = c.movementClass == kHoveringGroup;
        const bool atBase = HoldsActiveFacility(world, *c.ownHex, hovering ? 0u : ClassFlag2::base,
                                                hovering ? ClassFlag::airBaseOrCarrier : 0u);
        if (atBase) {
            if (!(unit.unitFlags & kUnitInMotion)) unit.unitFlags |= kUnitLanded;
        } else if (!(unit.unitFlags & kUnitHomeIsCarrier)) {
            unit.unitFlags &= ~kUnitLanded;
        }
        return;
    }
    if (!(orderWord & kOrderAtBaseCheck) && !(unit.unitFlags & kUnitLanded) && c.movementType != kSeaMovement)
        return;
    unit.unitFlags &= ~kUnitLanded;
    if ((unit.unitFlags & kUnitInMotion) || (orderWord & kOrderWordAirborneOrMoving)) return;

    if (c.movementType == kSeaMovement) {
        // A ship is at base at its home port or one hex off it.
        const std::uint32_t home = unit.confirmedOrder.homeHex;
        if (home == 0 || HexDistanceBetween(world, unit.PackedPosition(), home) >= 2) return;
        const Hex* homeHex = HexAtPacked(world, home);
        if (!homeHex || !c.owner->MayEnterHex(*homeHex, kSeaMovement)) return;
        if (HoldsActiveFacility(world, *homeHex, ClassFlag2::navalBase, 0)) unit.unitFlags |= kUnitLanded;
        return;
    }
    const Unit* complex = LiveFacilityInSlot(world, *c.ownHex, kComplexSlot);
    if (complex && IsActive(*complex) && !IsCarried(*complex)) unit.unitFlags |= kUnitLanded;
}

// ---- Steps 2 and 3: merge and split ----

// A strength-weighted mean of a rating of the target `t` and the merging unit `u`.
float Blend(float t, float tStrength, float u, float uStrength, float sum) {
    return (t * tStrength + u * uStrength) / sum;
}

// The target's carried units go to the head of the merging unit's chain, the unit's own after them.
void TakeOverCargo(Unit& unit, Unit& target) {
    Unit* first = target.firstCarried.get();
    if (!first) return;
    Unit* last = nullptr;
    ForEachCarried(target, [&](Unit& carried) {
        carried.carrier = UnitHandle::Of(&unit);
        last = &carried;
    });
    last->firstCarried = unit.firstCarried;
    unit.firstCarried = UnitHandle::Of(first);
    target.firstCarried = UnitHandle::None();
}

void Merge(World& world, MinuteUpdateContext& c) {
    Unit& u = *c.unit;
    Unit* t = u.confirmedOrder.targetUnit.get();
    if (!t || t == &u || IsDestroyed(*t) || t->classId == 0 || !IsActive(*t) || t->ownerSlot != u.ownerSlot ||
        t->classId != u.classId) {
        u.CancelOrders(true);
        return;
    }
    if (t->x != u.x || t->y != u.y) return;  // waits until they share a hex
    const float cap = StrengthCap(world, *c.unitClass);
    const float sum = u.strength + t->strength;
    if (kMergeLimit * cap < sum) return;

    const float ts = t->strength;
    const float us = u.strength;
    u.quality = Blend(t->quality, ts, u.quality, us, sum);
    u.equipment = Blend(t->equipment, ts, u.equipment, us, sum);
    u.readiness = Blend(t->readiness, ts, u.readiness, us, sum);
    u.damage = Blend(t->damage, ts, u.damage, us, sum);
    u.condition = Blend(t->condition, ts, u.condition, us, sum);
    u.fortification = 0;
    u.cooldown = ReloadOnArrival(world, u, *c.unitClass);
    u.kills = std::uint16_t(u.kills + t->kills);
    u.tallyBits = std::uint16_t(u.tallyBits | t->tallyBits);
    u.strength = sum;
    u.supply += t->supply;
    u.fuel += t->fuel;
    u.reserveSupplies += t->reserveSupplies;
    u.unitFlags &= ~kUnitFullySupplied;
    u.targetSize = std::min(u.targetSize + t->targetSize, kMergedTargetLimit * cap);
    ComputeCombatValues(u);

    t->combatValueNow = 0.0f;
    t->combatValue = 0.0f;
    t->reserveSupplies = 0.0f;
    t->fuel = 0.0f;
    t->supply = 0.0f;
    t->strength = 0.0f;
    t->ClearFlags3(kUnitCombatContextValid);
    TakeOverCargo(u, *t);
    t->Destroy(1);
    u.CancelOrders(true);
    world.unitActivity.unitsMerged += 1;
}

// The new unit takes over its half of the splitting unit `u` where it stands.
void FitOutSplitHalf(World& world, Unit& u, Unit& n) {
    const UnitOrder& from = u.confirmedOrder;
    UnitOrder& order = n.confirmedOrder;
    order.optionBits = from.optionBits;
    order.options = from.options;
    order.homeHex = from.homeHex;
    n.facing = u.facing;
    n.aimAngle = u.facing;
    n.heading = u.heading;
    n.targetHeading = u.heading;
    n.SetMoveOrder(from.missionTarget, false, true, nullptr);

    const float half = 0.5f * u.strength;
    n.quality = u.quality;
    n.equipment = u.equipment;
    n.readiness = u.readiness;
    n.damage = u.damage;
    n.condition = u.condition;
    n.fortification = 0;
    if (const UnitClass* nc = UnitClassOf(n)) n.cooldown = ReloadOnArrival(world, n, *nc);
    u.strength = half;
    n.strength = half;
    u.supply *= 0.5f;
    u.fuel *= 0.5f;
    u.reserveSupplies *= 0.5f;
    u.targetSize *= 0.5f;
    n.supply = u.supply;
    n.fuel = u.fuel;
    n.reserveSupplies = u.reserveSupplies;
    n.targetSize = u.targetSize;
    ComputeCombatValues(u);
    ComputeCombatValues(n);
    n.CancelOrders(true);
    n.pendingOrder = n.confirmedOrder;
}

void Split(World& world, MinuteUpdateContext& c) {
    Unit& u = *c.unit;
    if (c.unitClass->classFlags & ClassFlag::wholeUnits) {
        u.CancelOrders(true);
        return;
    }
    const float threshold = kSplitThreshold * StrengthCap(world, *c.unitClass);
    if (u.strength < threshold) {
        // Waits while the unit can still grow to the threshold; dropped when it never can.
        if (threshold > u.targetSize) u.CancelOrders(true);
        return;
    }
    u.UnloadAllCargo(1);
    Unit* n = c.owner->MakeFinishedUnit(u.classId, 0.5f * u.targetSize, u.PackedPosition(), false);
    // A half lost as it is placed leaves the unit whole.
    if (n && !IsDestroyed(*n)) {
        FitOutSplitHalf(world, u, *n);
        world.unitActivity.unitsSplit += 1;
    }
    u.CancelOrders(true);
    RequestScreenRefresh();
}

// ---- Step 4: end of withdrawal ----

// Whether a unit on `hex` threatens the withdrawing unit: one its owner sees, hostile to it where
// it stands, with an attack against it.
bool HexHoldsThreat(const World& world, const MinuteUpdateContext& c, const Hex& hex, std::uint32_t hexWord,
                    std::int32_t column) {
    if (!(hex.presenceBits & Hex::kPresenceUnitMask)) return false;
    const Unit& unit = *c.unit;
    for (const Unit* v = FirstUnitOnHex(world, hex); v; v = NextUnitOnHex(*v)) {
        if (!IsTargetCandidate(*v) || !c.owner->CanSeeUnit(*v)) continue;
        if (!c.owner->IsUnitHostileAt(*v, unit.PackedPosition(), hexWord)) continue;
        const UnitClass* vc = UnitClassOf(*v);
        if (vc && vc->attackValues[column] > 0) return true;
    }
    return false;
}

void EndWithdrawal(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    if (!c.ownHexPassable || c.ownHex->spreadLevel <= 1) return;
    const std::int32_t column = TargetAttackColumn(unit);
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord at = HexCoord::FromPacked(unit.PackedPosition());
    for (int direction = 0; direction <= 6; ++direction) {
        const HexCoord h = direction < 6 ? HexNeighbour(map, at, direction) : at;
        const std::uint32_t word = h.Packed();
        const Hex* hex = word != 0 ? HexAtPacked(world, word) : nullptr;
        if (hex && HexHoldsThreat(world, c, *hex, word, column)) return;
    }
    // Both order copies drop the withdrawal; the pending pass first, so that the confirmed pass
    // settles the count of changes and refreshes the pending copy.
    unit.CancelOrders(false);
    unit.CancelOrders(true);
    unit.SetMoveOrder(unit.PackedPosition(), false, true, c.accessMask);
}

// ---- Steps 5 and 6: relocation and disband requests ----

void RequestRelocation(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    if (unit.RelocateToHomeBase() != 0) {
        c.updateEnded = true;
        return;
    }
    if (IsDestroyed(unit)) return;
    std::uint32_t& orderWord = unit.confirmedOrder.orderWord;
    if (unit.unitFlags2 & kUnitRelocationOnly) {
        orderWord &= ~kOrderRelocate;
    } else if (c.owner->IsHuman()) {
        orderWord |= kOrderWordReturnRequested;
    } else {
        orderWord |= kOrderRelocationRefused;
        orderWord &= ~kOrderRelocationDropped;
    }
}

// ---- Step 13: presence mark ----

void MarkPresence(MinuteUpdateContext& c) {
    const Unit& unit = *c.unit;
    if ((c.unitClass->classFlags & ClassFlag::marksPassageLent) && !(unit.unitFlags & kUnitInMotion) &&
        c.ownHexPassable)
        c.ownHex->hexFlags |= Hex::kPassageLent;
}

// Runs `step` and tells whether the list goes on.
template <class Step>
bool RunStep(MinuteUpdateContext& c, Step step) {
    step(c);
    return !Ends(c);
}

}  // namespace

void RunBaseAndTransportSteps(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    const UnitOrder& order = unit.confirmedOrder;

    if (unit.mediumCountdown == 0) UpdateAtBaseStatus(world, c);
    if (order.missionFlags & kMissionMerge) Merge(world, c);
    if (Ends(c)) return;
    if (order.missionFlags & kMissionSplit) Split(world, c);
    if (Ends(c)) return;
    if ((order.missionFlags & kMissionWithdrawal) && !(unit.unitFlags & kUnitNeverExempt)) EndWithdrawal(world, c);
    if (Ends(c)) return;
    if ((order.orderWord & kOrderRelocate) && !(order.orderWord & kOrderRelocateBlocked)) {
        RequestRelocation(c);
        if (Ends(c)) return;
    }
    if ((order.missionFlags & kMissionDisbandAtBase) && c.movementType != kLandMovement &&
        (unit.unitFlags & kUnitLanded)) {
        unit.Disband(order.missionFlags & kMissionDisbandSold);
        c.updateEnded = true;
        return;
    }

    // The order-word conversions.
    UnitOrder& confirmed = unit.confirmedOrder;
    if (confirmed.orderWord == kOrderOnlyStale) confirmed.orderWord = 0;
    if (confirmed.orderWord & kOrderSeaTransportWanted) confirmed.missionFlags |= kMissionSeaTransport;

    // The transport steps, each by its own condition as the list reaches it.
    if ((order.orderWord & kOrderWordAirTransportWanted) && !RunStep(c, RunAirTransportRequest)) return;
    if ((order.orderWord & kOrderWordBoardTransport) && !RunStep(c, BoardPairedTransport)) return;
    if ((order.missionFlags & kMissionSeaTransport) && !(order.orderWord & kOrderSeaEmbarkBlocked) &&
        !RunStep(c, RunSeaEmbarkation))
        return;
    if ((unit.classId == kTransportShipClass || unit.classId == kTransportShipClassLarge) &&
        !RunStep(c, RunTransportShipUpkeep))
        return;
    if ((order.orderWord & kOrderWordDeliverCargo) && !RunStep(c, DeliverCargo)) return;
    if (order.orderWord & kOrderMarkHex) MarkPresence(c);
    if (order.orderWord & kOrderWordGatherPassengers) GatherPassengers(c);
}

void RunCovertAndVisibility(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    if ((unit.unitFlags & kUnitCovert) && !RunStep(c, RunCovertOperation)) return;

    // The local visibility painting, where every machine keeps the map.
    if (unit.spotTimer != 0 || c.unitClass->sensors[0] == 0) return;
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) || !world.visibilityMap) return;
    RearmSpotTimer(unit);
    if (!IsGroundedAircraft(unit)) PaintUnitSightLocally(unit);
}

void EndMainBlock(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    UnitOrder& order = unit.confirmedOrder;
    // A unit that took off in this call looks round at the end of it.
    if (!c.engageFlag8000AtStart && (order.orderWord & kOrderAirborne)) unit.spotCountdown = 0;
    if (order.orderWord == 0 && order.missionFlags == 0 && unit.cooldown == 0) {
        unit.unitFlags &= ~kUnitBusyMark;
    } else if ((order.orderWord & kOrderKeepsUnitAwake) && !(unit.unitFlags2 & kUnitNextHexFull)) {
        unit.unitFlags &= ~kUnitUpdatedThisMinute;
    }
    if ((unit.unitFlags & kUnitUpdatedThisMinute) || c.wasQuiet) unit.ClearFlags3(kUnitCombatContextValid);
    if (PendingOrderChangeCount(unit) == 0) unit.pendingOrder = order;
}

}  // namespace vt
