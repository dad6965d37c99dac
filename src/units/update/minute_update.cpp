// The frame of a unit's minute update: the countdowns, the shared values of the phases, the order
// of the phases and the next delay.
#include "units/update/minute_update.h"

#include <algorithm>

#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "units/update/target_choice.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {
namespace {

// Classes that move everywhere while their region's policy says so.
constexpr std::uint32_t kFreeMovingClassA = 20301;
constexpr std::uint32_t kFreeMovingClassB = 20305;
constexpr std::uint32_t kPolicyFreeMovingClasses = 0x10000;
// Order bits that keep a unit from the long sleep unless its move is held: a move under way, a
// return requested.
constexpr std::uint32_t kOrderWordBusy = 0x800002;
constexpr std::uint32_t kOrderFlagsHeldMove = 0x7;

// The owner's access for the movement type rebuilt for this minute, with the rights of standing
// on the unit's hex: its owner, and that owner's master or colonies.
SlotSet* RebuildAccess(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const bool all = (unit.unitFlags & kUnitIgnoresAccess) ||
                     ((unit.classId == kFreeMovingClassA || unit.classId == kFreeMovingClassB) &&
                      (c.owner->confirmedState.policyFlags & kPolicyFreeMovingClasses));
    return c.owner->RebuildMovementAccess(c.movementType, c.baseHex->ownerSlot, all ? 1u : 0u);
}

void AddStandingRights(const World& world, const Unit& unit, const Hex& hex, SlotSet& access) {
    const std::uint8_t slot = hex.ownerSlot;
    access.Add(slot);
    if (slot == 0 || slot == unit.ownerSlot) return;
    const Region* hexOwner = world.RegionAtSlot(slot);
    if (!hexOwner) return;
    if (hexOwner->parentregion != 0) {
        access.Add(RegionSlot(hexOwner->FindMaster()));
        return;
    }
    const std::int32_t regions = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t s = 1; s <= regions; ++s) {
        const Region* colony = world.RegionAtSlot(s);
        if (colony && colony->IsColonyOf(*hexOwner)) access.Add(s);
    }
}

// The first steps: entry, countdowns and the values every phase reads. False when the unit stands
// on no hex of the map, is of no class or has no region (then only the end runs).
bool Prologue(World& world, MinuteUpdateContext& c, std::int32_t minutes) {
    Unit& unit = *c.unit;
    c.wasQuiet = EnterMinuteUpdate(unit);
    unit.unitFlags2 &= ~kUnitNextHexFull;

    c.unitClass = UnitClassOf(unit);
    c.ownHex = HexAtPacked(world, unit.PackedPosition());
    c.baseHex = c.ownHex;
    if (unit.movementType == 1 && unit.confirmedOrder.homeHex != 0)
        if (Hex* home = HexAtPacked(world, unit.confirmedOrder.homeHex)) c.baseHex = home;

    CountDown(unit.shortCountdown, minutes);
    CountDown(unit.mediumCountdown, minutes);
    CountDown(unit.longCountdown, minutes);
    CountDown(unit.spotTimer, minutes);
    CountDown(unit.spotCountdown, minutes);

    c.movementClass = c.unitClass ? c.unitClass->group : 0;
    c.movementType = unit.movementType;
    c.owner = world.RegionAtSlot(unit.ownerSlot);
    if (unit.unitFlags & kUnitInMotion) unit.ClearFlags3(kUnitCombatContextValid);
    if (!c.ownHex || !c.unitClass || !c.owner) return false;

    if (!(unit.unitFlags & kUnitMissile) && c.movementType != kUnboundMovement)
        c.accessMask = RebuildAccess(c);
    ReadOwnHex(world, c);
    unit.stepMinutes = RangeInHexes(world, unit, *c.unitClass, false);
    if (c.accessMask) AddStandingRights(world, unit, *c.ownHex, *c.accessMask);
    if (unit.hexStepMinutes == 0 || (!(unit.unitFlags & kUnitInMotion) && unit.longCountdown == 0))
        unit.SetHexStepMinutes(unit.HexStepCost(unit.PackedPosition()));
    return true;
}

// The phases after the prologue. False when the unit was destroyed on the way.
bool RunPhases(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    RunEarlyChecks(c);
    if (unit.unitFlags & kUnitDestroyed) return false;
    if (!(unit.unitFlags & kUnitMissile)) RunGroundChecks(c);
    if (unit.unitFlags & kUnitDestroyed) return false;
    RunMovement(c);
    if (unit.unitFlags & kUnitDestroyed) return false;
    RunMissionStep(c);
    if (unit.unitFlags & kUnitMissile) return true;

    c.engageFlag8000AtStart = (unit.confirmedOrder.orderWord & kOrderWordCrowdedStacking) != 0;
    // The engagement block runs on every update (its phase itself when the short countdown is 0).
    RunEngagement(c);
    if (unit.unitFlags & kUnitDestroyed) return false;
    if (unit.mediumCountdown == 0) RunResupply(c);
    RunMissileReload(c);  // its entry runs every minute, the loading by its own countdown
    if (unit.longCountdown == 0) RunInitiative(c);  // which thins out an overfull stack
    if (unit.unitFlags & kUnitDestroyed || c.updateEnded) return false;
    RunBaseAndTransportSteps(c);
    if (unit.unitFlags & kUnitDestroyed || c.updateEnded) return false;
    RunCovertAndVisibility(c);
    if (unit.unitFlags & kUnitDestroyed || c.updateEnded) return false;
    EndMainBlock(c);
    return true;
}

// The end: the daily spotting refresh, the countdowns re-armed, the next delay.
void Epilogue(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    if ((unit.unitFlags & kUnitDestroyed) || !unit.carrier.IsNone()) return;
    if (unit.spotCountdown == 0) {
        RunSpottingRefresh(c);
        unit.spotCountdown = kSpotCountdownPeriod;
    }

    const UnitOrder& order = unit.confirmedOrder;
    const std::uint32_t busy = order.orderWord & kOrderWordBusy;
    const bool longAllowed = c.wasQuiet && (busy == 0 || (order.orderFlags & kOrderFlagsHeldMove));
    const bool moveNow = busy != 0 && (order.orderFlags & 0xFF) == 0;

    ReloadCountdown(unit.shortCountdown, kShortCountdownPeriod);
    ReloadCountdown(unit.mediumCountdown, kMediumCountdownPeriod);
    if (unit.longCountdown == 0) unit.longCountdown = LongCountdownPeriod(world.gameSetup.effectiveDifficulty[0]);

    const bool quiet = StillIdle(unit);
    std::int32_t delay;
    if ((unit.unitFlags & (kUnitLoadingGoesOn | kUnitInMotion)) || moveNow) {
        delay = 0;
    } else if (longAllowed && quiet) {
        const std::int32_t defcon = c.owner ? c.owner->confirmedState.defcon : 0;
        const std::int32_t reaction = c.unitClass ? c.unitClass->reaction : 0;
        delay = std::max(3, 50 - 8 * defcon - reaction) - 1;
    } else {
        delay = std::int32_t(unit.shortCountdown) - 1;
    }
    delay = SleepLongerAtTopSpeed(world, WakeForSensors(unit, delay), longAllowed && quiet);
    WriteNextDelay(world, unit, CapUnlessReplenished(unit, delay));
}

}  // namespace

void ReadOwnHex(const World& world, MinuteUpdateContext& c) {
    const Hex& hex = *c.ownHex;
    c.ownHexPassable = c.owner->MayEnterHex(hex, c.movementType);
    c.supplyLevel = std::max(0, std::int32_t(hex.spreadLevel) - 1);
    c.rotaryNoLanding = IsOpenWater(world, hex);
}

std::uint32_t BaseHexWord(const World& world, const MinuteUpdateContext& c) {
    return HexCoordOf(world, *c.baseHex).Packed();
}

std::uint8_t LongCountdownPeriod(std::uint8_t effectiveDifficulty) {
    if (effectiveDifficulty < 2) return std::uint8_t(kLongCountdownPeriod * (3 - effectiveDifficulty));
    return kLongCountdownPeriod;
}

void Unit::MinuteUpdate(std::int32_t minutes) {
    World& world = TheWorld();
    MinuteUpdateContext context;
    context.unit = this;
    context.minutes = minutes;
    if (Prologue(world, context, minutes) && !RunPhases(context)) return;
    Epilogue(world, context);
}

}  // namespace vt
