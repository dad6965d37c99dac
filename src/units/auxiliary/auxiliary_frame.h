// What every minute update of a unit shares, whichever queue it serves: the idle flag taken on
// entry, the countdowns lowered by the minutes since the last update, the long sleep at the
// fastest game speed, the 127-minute cap of a unit that still lacks something, the order-copy
// synchronisation and the end step that hands the next delay to the unit's queue entry. The main
// update (units/update/minute_update.cpp) and the four updates of the special queues (facilities,
// carried units, missile stocks, reserve units; units/auxiliary/auxiliary_frame.cpp) all use them.
// Each special routine then keeps only its own next-delay rule, given here for the routines built
// later.
#pragma once

#include <cstdint>

namespace vt {

struct Unit;
class World;

// The periods the countdowns are reloaded with when they ran out, in minutes: the short
// (engagement), medium (supply) and long (cargo) countdowns.
inline constexpr std::uint8_t kShortCountdownPeriod = 3;
inline constexpr std::uint8_t kMediumCountdownPeriod = 6;
inline constexpr std::uint8_t kLongCountdownPeriod = 18;

// The delay-cap the replenished flag (kUnitFullySupplied) lifts, and what a long sleep adds at the
// fastest game speed (two days).
inline constexpr std::int32_t kLongestUpdateDelay = 127;
inline constexpr std::int32_t kFastestSpeedExtraDelay = 2880;

// A countdown lowered by the minutes since the last update, taken in the countdown's own width
// (the low byte for an 8-bit countdown, the low 16 bits for a 16-bit one), stopping at 0.
template <class T>
void CountDown(T& countdown, std::int32_t minutes) {
    const T step = T(minutes);
    countdown = countdown > step ? T(countdown - step) : T(0);
}

// A countdown that ran out starts again at its period.
template <class T>
void ReloadCountdown(T& countdown, T period) {
    if (countdown == 0) countdown = period;
}

// The first act of every minute update: whether the unit was idle (nothing touched it since its
// last update ended idle), and the idle flag set again for this update.
bool EnterMinuteUpdate(Unit& unit);

// Whether the unit is still idle (nothing cleared the idle flag during this update).
bool StillIdle(const Unit& unit);

// The long sleep at the fastest game speed: a positive delay of a unit that slept through a
// whole update grows by two days.
std::int32_t SleepLongerAtTopSpeed(const World& world, std::int32_t delay, bool longIdle);

// The sensor countdown (spotTimer) wakes the unit in time: while it runs, the delay ends before
// it does.
std::int32_t WakeForSensors(const Unit& unit, std::int32_t delay);

// A unit still missing something (replenished flag clear) is called again within 127 minutes.
std::int32_t CapUnlessReplenished(const Unit& unit, std::int32_t delay);

// The pending order copy follows the confirmed one after an update that changed the unit, unless
// an order change of the player is on its way.
void SyncOrderCopies(Unit& unit);

// The end step: the unit's queue entry waits `delay` minutes (held within 16 bits) and its count
// of minutes waited starts again at 0. A unit without an entry is left as it is.
void WriteNextDelay(World& world, const Unit& unit, std::int32_t delay);

// ---- The endings of the special routines other than the facility's ----
// Each is called at the end of its routine's body (after the entry and the lowering of its own
// countdown) with the idle flag's value on entry. It reloads the routine's countdown when it ran
// out, works out the next delay by the routine's rule, writes it through WriteNextDelay and returns
// it. The routines' early ends (the unit destroyed, put ashore, disbanded, taken out of the
// reserve) call none of these, so their entries stay due.

// A carried unit that is not a missile (engagement countdown, reloaded to 3): the order copies are
// synchronised first when the unit was active and its engagement countdown ran out; asleep after
// an idle update with its supply countdown running, it waits 17 minutes with task flags, else 71.
std::int32_t EndCarriedUnitUpdate(World& world, Unit& unit, bool wasIdle);
// A carried missile (engagement countdown, reloaded to 3): still idle it waits `idleDelay` - 1
// (the missile branch's choice, 254 unless it set another), woken it waits 34.
std::int32_t EndCarriedMissileUpdate(World& world, Unit& unit, bool wasIdle, std::int32_t idleDelay = 254);
// A missile stock (supply countdown, reloaded to 6): asleep after an idle update with its supply
// countdown running and no task, it waits 253 minutes, else its supply countdown less one.
std::int32_t EndReserveMissileUpdate(World& world, Unit& unit, bool wasIdle);
// A reserve unit (cargo countdown, reloaded to 18): asleep after an idle update with no task, it
// waits 71 minutes, else its cargo countdown less one; capped to 127 unless replenished.
std::int32_t EndReserveUpdate(World& world, Unit& unit, bool wasIdle);

}  // namespace vt
