// What the planner does with a unit that is not a complex: a missile is given a ride on the
// region's current transport, a sphere leader's large transports are put on transport duty, and
// an outdated army or air unit is retired, for good when the army is large or with a new unit of
// a better class built at the region's roomiest base.
#include <bit>
#include <cstdint>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/build_planner.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_placement.h"
#include "world/float_convert.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;

// Either bit is enough: a missile class with neither one never gets past the first test of
// GiveMissileRide.
constexpr std::uint32_t kMissileRideKinds = UnitClass::ClassFlag2::missileKind20000 | UnitClass::ClassFlag2::missileKind40000;
constexpr std::uint8_t kTransportKind = 12;
constexpr std::uint8_t kSubmarineCategory = 3;
constexpr float kTransportReach = 5000.0f;
constexpr std::int32_t kTransportPlaces = 4;
constexpr std::uint32_t kDutyOrderWord = 6;
constexpr std::uint32_t kHumanRenewalBits = 0x8040040;
// Either bit, together with a reserve of at least kDisbandReserve, stops a large army from being
// thinned out in Renew.
constexpr std::uint32_t kDefenceHaste = 0x8 | 0x10;
constexpr std::int32_t kRenewalDays = 30;
constexpr std::uint32_t kRenewalEvery = 31;
constexpr float kRenewalTreasury = 1000000000.0f;
constexpr std::int32_t kLargeArmy = 200;
constexpr std::uint32_t kKeptClasses = F::d50 | F::coastalMovement | F::marksPassage;  // 0x4420000
constexpr float kDisbandReserve = 10000.0f;
constexpr std::uint8_t kMissileKind = 8;
constexpr std::uint8_t kDoubledKind = 14;
constexpr std::uint8_t kDoubledGroup = 12;

// Both tests read the pending order, and together they sort units three ways: active, stored
// (reserved and complete), and reserved but still incomplete.
bool Reserved(const Unit& unit) { return (unit.pendingOrder.orderState & kOrderStateInactive) != 0; }
bool Incomplete(const Unit& unit) { return (unit.pendingOrder.orderState & kOrderStateIncomplete) != 0; }

// Idle: no mission asked for, none confirmed.
bool Idle(const Unit& unit) {
    return unit.pendingOrder.missionWord == 0 && unit.confirmedOrder.orderWord == 0 && unit.confirmedOrder.missionFlags == 0;
}

void PostUnitCommand(const PlannerPass& pass, std::uint32_t code, const Unit& unit, std::uint32_t a1, std::uint32_t a2 = 0) {
    PostPlannerCommand(code, pass.slot, HexCoord(), unit.unitId, a1, a2);
}

// The region's current transport while it is still the region's own unit.
const Unit* CurrentTransport(const PlannerPass& pass) {
    // The handle can outlive the transport's usefulness, so a destroyed unit or one that changed
    // owner counts as no transport.
    const Unit* transport = pass.world.regionTransports[pass.slot].get();
    if (!transport || IsDestroyed(*transport) || transport->ownerSlot != pass.slot) return nullptr;
    return transport;
}

// Three commands make the ride: the target, a mission count that does not run out, and the duty
// bit. The last passes 0 as its order word, so it adds only the mission bit. The tally counts
// missiles, not commands.
void GiveMissileRide(PlannerPass& pass, Unit& missile, const UnitClass& c) {
    if (!(c.classFlags2 & kMissileRideKinds) || IsCarried(missile)) return;
    const Unit* transport = CurrentTransport(pass);
    if (!transport) return;
    // A missile that already rides this transport is left alone: the commands would change nothing.
    const UnitOrder& order = missile.pendingOrder;
    if ((order.missionFlags & kMissionTransportDuty) && order.targetUnit == transport->Handle()) return;
    PostUnitCommand(pass, CMD_SET_UNIT_TARGET, missile, transport->unitId);
    PostUnitCommand(pass, CMD_SET_UNIT_MISSION_COUNT, missile, kUnlimitedMissions);
    PostUnitCommand(pass, CMD_ADD_UNIT_ORDER_BITS, missile, 0, kMissionTransportDuty);
    pass.tally.missileRides += 1;
}

// The mark in Flags3 makes this a one-time decision per unit. It is set on success and on a class
// that does not fit, while every return that leaves it unset keeps the unit eligible for a later
// call.
void PutOnTransportDuty(PlannerPass& pass, Unit& unit, const UnitClass& c) {
    if (pass.human || !(pass.region.regionFlags & kRegionSphereLeader) || IsCarried(unit) ||
        (unit.Flags3() & kUnitAiTransportMarked))
        return;
    const Unit* transport = CurrentTransport(pass);
    if (!transport) return;
    // The range test is strict: a class with a range of exactly 5000 is refused, while exactly 4
    // cargo places are enough.
    const bool fits = (c.kind == kTransportKind || c.category == kSubmarineCategory) && c.range > kTransportReach &&
                      CargoPlacesPerUnit(c) >= kTransportPlaces;
    if (!fits) {
        unit.SetFlags3(kUnitAiTransportMarked);
        return;
    }
    // An active unit gets the duty only when idle, so that a running mission is not overwritten. A
    // stored one is instead targeted at the transport and gets no order word.
    if (!Reserved(unit)) {
        if (!Idle(unit)) return;
        PostUnitCommand(pass, CMD_ADD_UNIT_ORDER_BITS, unit, kDutyOrderWord, kMissionTransportDuty);
    } else if (!Incomplete(unit)) {
        PostUnitCommand(pass, CMD_SET_UNIT_TARGET, unit, transport->unitId);
        PostUnitCommand(pass, CMD_ADD_UNIT_ORDER_BITS, unit, 0, kMissionTransportDuty);
    } else {
        return;  // tried again on a later day
    }
    unit.SetFlags3(kUnitAiTransportMarked);
    pass.tally.transportDuty += 1;
}

// Gives the strength sent with the create command: 1 for whole-unit classes, else the market's
// default for the kind. The kind is checked before it indexes that table. For kind 14 in group 12
// a default of 50 becomes 100.
float NewUnitStrength(const World& world, const UnitClass& n) {
    if (n.classFlags & F::wholeUnits) return 1.0f;
    if (!world.worldMarket || n.kind >= kUnitClassKinds) return 1.0f;
    const float reference = world.worldMarket->battstrdefault[n.kind];
    return n.kind == kDoubledKind && n.group == kDoubledGroup ? 2.0f * reference : reference;
}

// Renew uses this both for disbanding and for replacing, so a replaced unit counts in retired as
// well as in renewals.
void Retire(PlannerPass& pass, const Unit& unit) {
    PostUnitCommand(pass, CMD_ADD_UNIT_ORDER_BITS, unit, kOrderWordRetire, kMissionRetire);
    pass.tally.retired += 1;
}

// Works through gates that return early, then either disbands the unit or replaces it, never both.
// Nothing is posted until every test of the path taken has passed.
void Renew(PlannerPass& pass, Unit& unit, const UnitClass& c, std::uint32_t r2) {
    const Region& region = pass.region;
    const World& world = pass.world;
    if (pass.human && !(pass.defenceWord & kHumanRenewalBits)) return;
    // Day 31 is the first that passes, and r2 must be a multiple of 31: 62 passes, 63 does not.
    // The negated treasury test also turns away a value that is not a number.
    if (world.simulation.daysElapsed <= kRenewalDays || r2 % kRenewalEvery != 0 || region.unitsLost[0] != 0 ||
        !(region.treasury > kRenewalTreasury) || c.category > 1 || c.kind == kMissileKind || (c.classFlags & F::engineer))
        return;
    // Only enemies that are still active regions count, so a leftover war with an inactive one
    // does not block renewal.
    const bool atWar = world.activeRegions.Intersects(region.pendingState.atWarSet);
    // War protects active units only; a complete stored unit may be renewed during one.
    const bool idleActive = !Reserved(unit) && !atWar && Idle(unit);
    const bool stored = Reserved(unit) && !Incomplete(unit);
    if (!(idleActive || stored) || IsDestroyed(unit) || unit.classId == 0) return;

    // Active and reserve units count together: 150 and 60 make 210, which is above the limit,
    // while exactly 200 is not.
    const std::int32_t army = std::int32_t(region.activeUnitCounts[0]) + std::int32_t(region.reserveUnitCounts[0]);
    const bool keepsArmy = (pass.defenceWord & kDefenceHaste) && region.popminreserve >= kDisbandReserve;
    if (army > kLargeArmy && c.group == 0 && !(c.classFlags & kKeptClasses) && !keepsArmy) {
        Retire(pass, unit);
        return;
    }
    // The tech level is truncated first: with a retire year of 95, level 95.9 is not yet outdated
    // and 96.0 is. A retire year of 0 means none, but a named successor is enough by itself.
    const bool outdated = (c.retireYear != 0 && TruncateToInt32(region.techlevel) > std::int32_t(c.retireYear)) ||
                          c.successor != 0 || c.secondSuccessor != 0;
    if (!outdated) return;
    float better = 0.0f;
    // Bias 1 puts the mix factor between 0.5 and 1.5, leaning to the second weight row of the
    // kind. With both research switches 0 only designs the region knows compete. The unit's own
    // class is the reference, so `better` is the gain over it: 0 when that class wins, the plain
    // score when it is no candidate.
    const std::uint32_t n = AiPlayer::ChooseUnitClass(region, c.kind, 1.0f, 1, 1, (c.classFlags & F::engineer) ? 1 : 0, 0,
                                                      0, 0, &better, 0, 0, unit.unitClass);
    const UnitClass* chosen = n != 0 ? UnitClassAt(pass.world, n) : nullptr;
    if (!chosen || !WorthReplacing(better)) return;
    // The site is settled before Retire is posted; otherwise a region without a usable base would
    // lose the unit and get nothing for it.
    Unit* site = FindFacilityWithMostCapacity(pass.world, pass.slot, c.category);
    if (!site || site->CountSimilarOnHex(true, false) != 0) return;
    Retire(pass, unit);
    const HexCoord at(std::uint16_t(site->x), std::uint16_t(site->y));
    // Command arguments are 32-bit integers, so the strength travels as the bit pattern of the
    // float, not as a converted number.
    PostPlannerCommand(CMD_CREATE_UNIT, pass.slot, at, n, std::bit_cast<std::uint32_t>(NewUnitStrength(world, *chosen)), 0);
    pass.tally.renewals += 1;
}

}  // namespace

// Missiles are dealt with first and go no further, so they reach neither transport duty nor
// renewal. Any other unit that is not a facility passes through both steps in turn, whatever the
// first one did.
void ServeUnit(PlannerPass& pass, Unit& unit, const UnitClass& c, std::uint32_t r2) {
    if (c.classFlags & F::missile) {
        if (!pass.human) GiveMissileRide(pass, unit, c);
        return;
    }
    if (c.IsFacility()) return;
    PutOnTransportDuty(pass, unit, c);
    Renew(pass, unit, c, r2);
}

}  // namespace vt
