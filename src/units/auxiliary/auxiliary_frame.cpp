// The frame of the minute updates: the pieces every update shares, the endings of the carried,
// stock and reserve routines, and the facility's update with its heading turn and its sections.
#include "units/auxiliary/auxiliary_frame.h"

#include <algorithm>
#include <cmath>

#include "regions/region.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/auxiliary/facility_sections.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

// A facility turns six degrees a minute and snaps to its aim once within one such step.
constexpr float kHeadingStep = 0.10471976f;
constexpr float kHeadingTolerance = 0.001f;
constexpr float kHalfTurn = 3.1415927f;
// What the long idle of a facility with nothing to watch, supply, carry or lift waits, and of an
// unusable facility (destroyed, classless or inactive).
constexpr std::int32_t kFacilityDeepSleep = 255;
// What a facility's cargo countdown is reloaded with after an idle minute: without supplies of its
// own, and with them.
constexpr std::uint8_t kIdleCargoPeriodNoSupplies = 144;
constexpr std::uint8_t kIdleCargoPeriodSupplies = 72;
// The long idles of the carried, stock and reserve routines.
constexpr std::int32_t kCarriedIdleWithTask = 18;
constexpr std::int32_t kCarriedIdle = 72;
constexpr std::int32_t kCarriedMissileWoken = 35;
constexpr std::int32_t kStockIdle = 254;
constexpr std::int32_t kReserveIdle = 72;

bool TopSpeed(const World& world) { return (world.simulation.flags & kSimFastestSpeed) != 0; }

// The heading of a facility turns toward its aim by six degrees a minute; beyond half a turn it
// turns the other way round, the shorter way. The remaining gap is measured without wrapping, so a
// turn across north may overshoot by a step and come back at the next update. Any turn wakes the
// facility.
void TurnHeading(Unit& facility, std::int32_t minutes) {
    if (facility.heading == facility.targetHeading) return;
    const float gap = std::fabs(facility.targetHeading - facility.heading);
    if (gap < kHeadingTolerance) {
        facility.targetHeading = facility.heading;
        return;
    }
    float step = std::min(float(minutes) * kHeadingStep, gap);
    if (facility.targetHeading < facility.heading) step = -step;
    float turned = gap >= kHalfTurn ? facility.heading - step : facility.heading + step;
    if (std::fabs(facility.targetHeading - turned) < kHeadingStep) {
        facility.heading = facility.targetHeading;
    } else {
        if (turned < 0.0f) {
            turned += kFacingFullTurn;
        } else if (turned > kFacingFullTurn) {
            turned -= kFacingFullTurn;
        }
        facility.heading = turned;
    }
    facility.unitFlags &= ~kUnitUpdatedThisMinute;
}

// A facility with nothing to watch, supply, carry or lift.
bool HasNothingToTend(const UnitClass& c) {
    return c.sensors[0] == 0 && c.cargoCapacity == 0 && c.missileSupplies == 0.0f && c.liftCapacity == 0.0f;
}

// Runs the facility's sections in their order and works out its next delay (before the top-speed
// sleep and the cap). The sections stop once one of them destroyed the facility.
std::int32_t RunFacilitySections(World& world, FacilityUpdateContext& c) {
    Unit& facility = *c.unit;
    const UnitClass& unitClass = *c.unitClass;
    TurnHeading(facility, c.minutes);
    facility.scanMinutes = std::uint8_t(std::min<std::int32_t>(facility.scanMinutes + c.minutes, 255));

    if (facility.shortCountdown == 0) RunFacilityEngagement(world, c);
    if (!(facility.unitFlags & kUnitDestroyed) && facility.mediumCountdown == 0) {
        facility.ResupplyFacility(c.minutes, c.supplyLevel);
        if (!(facility.unitFlags & kUnitDestroyed)) facility.ShareStores();
    }
    if (!(facility.unitFlags & kUnitDestroyed) &&
        ((facility.unitFlags & kUnitLoadingGoesOn) || facility.longCountdown == 0))
        facility.LoadStockMissile(c.supplyLevel);
    if (!(facility.unitFlags & kUnitDestroyed) && facility.spotTimer == 0) facility.SweepSensors(c.supplyLevel);

    // A supply step this minute ends a long idle.
    c.wasIdle = c.wasIdle && facility.mediumCountdown != 0;
    const bool idle = StillIdle(facility);
    ReloadCountdown(facility.shortCountdown, kShortCountdownPeriod);
    ReloadCountdown(facility.mediumCountdown, kMediumCountdownPeriod);
    if (facility.longCountdown == 0) {
        facility.longCountdown = !idle                              ? kLongCountdownPeriod
                                 : unitClass.missileSupplies == 0.0f ? kIdleCargoPeriodNoSupplies
                                                                     : kIdleCargoPeriodSupplies;
    }

    std::int32_t delay = facility.shortCountdown;
    if (c.wasIdle && idle) {
        if (HasNothingToTend(unitClass)) {
            delay = kFacilityDeepSleep;
        } else {
            const std::int32_t defcon = c.owner->confirmedState.defcon;
            delay = std::max<std::int32_t>(facility.longCountdown, 50 - 8 * defcon - std::int32_t(unitClass.reaction));
        }
    }
    return WakeForSensors(facility, delay - 1);
}

}  // namespace

bool EnterMinuteUpdate(Unit& unit) {
    const bool wasIdle = (unit.unitFlags & kUnitUpdatedThisMinute) != 0;
    unit.unitFlags |= kUnitUpdatedThisMinute;
    return wasIdle;
}

bool StillIdle(const Unit& unit) { return (unit.unitFlags & kUnitUpdatedThisMinute) != 0; }

std::int32_t SleepLongerAtTopSpeed(const World& world, std::int32_t delay, bool longIdle) {
    return delay > 0 && longIdle && TopSpeed(world) ? delay + kFastestSpeedExtraDelay : delay;
}

std::int32_t WakeForSensors(const Unit& unit, std::int32_t delay) {
    return unit.spotTimer != 0 ? std::min(delay, std::int32_t(unit.spotTimer) - 1) : delay;
}

std::int32_t CapUnlessReplenished(const Unit& unit, std::int32_t delay) {
    return unit.unitFlags & kUnitFullySupplied ? delay : std::min(delay, kLongestUpdateDelay);
}

void SyncOrderCopies(Unit& unit) {
    if (!StillIdle(unit) && PendingOrderChangeCount(unit) == 0) unit.pendingOrder = unit.confirmedOrder;
}

void WriteNextDelay(World& world, const Unit& unit, std::int32_t delay) {
    WriteUnitQueueDelay(world, unit, delay);
}

std::int32_t EndCarriedUnitUpdate(World& world, Unit& unit, bool wasIdle) {
    if (unit.shortCountdown == 0) SyncOrderCopies(unit);
    // The supply countdown is only read here: while it runs, an idle update may sleep long.
    const bool longIdle = wasIdle && unit.mediumCountdown != 0 && StillIdle(unit);
    ReloadCountdown(unit.shortCountdown, kShortCountdownPeriod);
    std::int32_t delay = unit.shortCountdown;
    if (longIdle) delay = unit.confirmedOrder.orderWord != 0 ? kCarriedIdleWithTask : kCarriedIdle;
    delay = SleepLongerAtTopSpeed(world, delay, longIdle) - 1;
    WriteNextDelay(world, unit, delay);
    return delay;
}

std::int32_t EndCarriedMissileUpdate(World& world, Unit& unit, bool wasIdle, std::int32_t idleDelay) {
    // As every carried unit: the order the player sees follows what this update did (a new target).
    if (unit.shortCountdown == 0) SyncOrderCopies(unit);
    const bool idle = StillIdle(unit);
    ReloadCountdown(unit.shortCountdown, kShortCountdownPeriod);
    const std::int32_t delay = SleepLongerAtTopSpeed(world, idle ? idleDelay : kCarriedMissileWoken, wasIdle && idle) - 1;
    WriteNextDelay(world, unit, delay);
    return delay;
}

std::int32_t EndReserveMissileUpdate(World& world, Unit& unit, bool wasIdle) {
    const bool longIdle =
        wasIdle && unit.mediumCountdown != 0 && StillIdle(unit) && unit.confirmedOrder.orderWord == 0;
    ReloadCountdown(unit.mediumCountdown, kMediumCountdownPeriod);
    const std::int32_t delay =
        SleepLongerAtTopSpeed(world, (longIdle ? kStockIdle : std::int32_t(unit.mediumCountdown)) - 1, longIdle);
    WriteNextDelay(world, unit, delay);
    return delay;
}

std::int32_t EndReserveUpdate(World& world, Unit& unit, bool wasIdle) {
    const bool longIdle = wasIdle && StillIdle(unit) && unit.confirmedOrder.orderWord == 0;
    ReloadCountdown(unit.longCountdown, kLongCountdownPeriod);
    std::int32_t delay =
        SleepLongerAtTopSpeed(world, (longIdle ? kReserveIdle : std::int32_t(unit.longCountdown)) - 1, longIdle);
    delay = CapUnlessReplenished(unit, delay);
    WriteNextDelay(world, unit, delay);
    return delay;
}

// A facility's minute: its engagement, supply, cargo and sensor sections each when its countdown
// ran out, then the next delay. A facility without strength stays due and is looked at again next
// minute; one that cannot act (destroyed, classless, inactive, or standing off the map) only sleeps.
void Unit::MinuteUpdateFacility(std::int32_t minutes) {
    World& world = TheWorld();
    FacilityUpdateContext c;
    c.unit = this;
    c.minutes = minutes;
    c.wasIdle = EnterMinuteUpdate(*this);
    if (!(strength > 0.0f)) return;

    std::int32_t next = kFacilityDeepSleep;
    const bool usable = !(unitFlags & kUnitDestroyed) && classId != 0 && IsActive(*this);
    c.unitClass = usable ? UnitClassOf(*this) : nullptr;
    c.hex = c.unitClass ? HexAtPacked(world, PackedPosition()) : nullptr;
    c.owner = c.hex ? world.RegionAtSlot(ownerSlot) : nullptr;
    if (c.owner) {
        c.supplyLevel = std::int32_t(c.hex->spreadLevel) - 1;
        CountDown(shortCountdown, minutes);
        CountDown(mediumCountdown, minutes);
        CountDown(longCountdown, minutes);
        CountDown(spotTimer, minutes);
        CountDown(spotCountdown, minutes);
        next = RunFacilitySections(world, c);
    }

    SyncOrderCopies(*this);
    next = SleepLongerAtTopSpeed(world, next, c.wasIdle && StillIdle(*this));
    WriteNextDelay(world, *this, CapUnlessReplenished(*this, next));
}

}  // namespace vt
