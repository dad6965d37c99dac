// The missile branch of the carried unit's update. A missile stock aboard a ship, an aircraft or a
// launcher does not move; on its own it only ever launches part of its strength at a target, and
// most of its updates end without doing anything. It acts only with its launch option and, for the
// special kinds, with its owner's allowance; it then launches at once on a launch order, or, when
// its carrier's readiness interval has passed, searches for a target from its carrier's hex like a
// facility and launches at the best one. A missile sent back to stock waits aboard until its
// carrier stands where the stock can take it.
//
// Runs for every carried missile that is due: nothing here allocates beyond a missing combat
// context, and nothing draws a random number.
#include <algorithm>
#include <cstdint>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/hex_rights.h"
#include "units/missile_release.h"
#include "units/order_reset.h"
#include "units/auxiliary/gunlaying.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {
namespace {

// UnitOrder::orderWord of the missile: launch now; go back to the region's stock.
constexpr std::uint32_t kLaunchNow = 0x200;
constexpr std::uint32_t kBackToStock = 0x4000000;
// Unit::unitFlags of the carrier: its missiles go back to stock wherever it stands.
constexpr std::uint32_t kCarrierReturnsStockAnywhere = 0x1000000;

// The delays the branch leaves for a missile still idle: stopped by a gate, and waiting for the
// next search after it could act; a missile not yet ready waits at least the shortest.
constexpr std::int32_t kGatedDelay = 254;
constexpr std::int32_t kWaitingDelay = 240;
constexpr std::int32_t kShortestReadinessWait = 3;

// The readiness bases: a missile aboard an aircraft at rest waits longest, aboard an aircraft in
// the air shortest, aboard anything else between.
constexpr float kReadinessOnGroundedAircraft = 150.0f;
constexpr float kReadinessAloft = 20.0f;
constexpr float kReadinessElsewhere = 60.0f;
constexpr float kReadinessPerReaction = 4.0f;

constexpr std::uint8_t kScanMinutesCap = 255;

// A class that never searches: the special kinds and kind 0x10000 fly only on a launch order.
bool NeverSearches(const UnitClass& c) {
    return IsSingleShotMissile(c) || (c.classFlags2 & UnitClass::ClassFlag2::missileKind10000) != 0;
}

// Minutes between two searches of a missile aboard `carrier`: the carrier's kind, its class's
// reaction and its crew, and the owner's alert.
std::int32_t MissileReadinessInterval(const Unit& carrier, const Region& owner) {
    const UnitClass* cc = UnitClassOf(carrier);
    const float base = IsGroundedAircraft(carrier)             ? kReadinessOnGroundedAircraft
                       : carrier.movementType == kAirMovement ? kReadinessAloft
                                                               : kReadinessElsewhere;
    return SearchInterval(base, kReadinessPerReaction, cc ? cc->reaction : 0, carrier.condition, owner.alertlevel);
}

// Whether the carrier stands where the missile's region can take it back into its stock: on a hex
// of some development that is its own, one it may use by granted access, or anywhere for a carrier
// that goes anywhere; or wherever it stands when its flags say so. An aircraft in the air cannot
// hand anything over; a carrier off the map hands it over at once.
bool CanTakeBackToStock(World& world, const Unit& carrier) {
    const std::uint8_t m = carrier.movementType;
    if (m == kAirMovement && !IsGroundedAircraft(carrier)) return false;
    if (!carrier.IsPlaced()) return true;
    if (carrier.unitFlags & kCarrierReturnsStockAnywhere) return true;
    const Hex* hex = HexAtPacked(world, carrier.PackedPosition());
    if (!hex || hex->spreadLevel == 0) return false;
    return MayUseGround(world, carrier.ownerSlot, m, hex->ownerSlot);
}

}  // namespace

bool Unit::UpdateCarriedMissile(Unit& holder, std::int32_t minutes, std::int32_t& idleDelay) {
    World& world = TheWorld();
    const UnitHandle holderHandle = holder.Handle();
    // The update ends early when the missile is no longer aboard this carrier.
    auto stillAboard = [&] { return !IsDestroyed(*this) && carrier == holderHandle; };

    if (confirmedOrder.orderWord & kBackToStock) {
        unitFlags &= ~kUnitUpdatedThisMinute;
        if (CanTakeBackToStock(world, holder)) holder.ReturnToReserve(this);
        return stillAboard();
    }

    idleDelay = kGatedDelay;
    const UnitClass* mc = UnitClassOf(*this);
    Region* owner = world.RegionAtSlot(ownerSlot);
    if (!mc || !owner) return true;
    if (!(confirmedOrder.optionBits & kLaunchOption)) return true;
    if (!OwnerReleasesMissile(*mc, owner->confirmedState.policyFlags)) return true;
    idleDelay = kWaitingDelay;

    // A special missile flies alone; any other sends the carrier's salvo.
    const bool singleShot = IsSingleShotMissile(*mc);
    const std::int32_t salvo = CarrierSalvo(holder);
    auto launch = [&](std::int32_t amount) {
        const std::int32_t launched = LaunchSortie(amount);
        if (launched > 0) {
            world.unitActivity.specialQueues[ownerSlot].carriedMissilesLaunched += launched;
            unitFlags &= ~kUnitUpdatedThisMinute;
        }
        return launched;
    };

    bool searchNow = false;
    if (confirmedOrder.orderWord & kLaunchNow) {
        if (launch(singleShot ? 1 : salvo) > 0) {
            // A special missile's strike is done with: its target goes, whatever order gave it.
            if (singleShot) Disengage(*this);
            return stillAboard();
        }
        if (NeverSearches(*mc)) return stillAboard();
        // Refused: look for a target at once rather than wait out the interval.
        searchNow = true;
    }
    if (NeverSearches(*mc)) return true;

    scanMinutes = std::uint8_t(std::min(std::int32_t(scanMinutes) + std::max(minutes, 0), std::int32_t(kScanMinutesCap)));
    SearchTiming timing;
    timing.interval = MissileReadinessInterval(holder, *owner);
    timing.dueNow = searchNow;
    timing.optionBits = holder.confirmedOrder.optionBits;  // the carrier may hold its missiles back
    // A missile searches every category its class reaches at all, however short.
    const SearchResult result = SearchWhenDue(world, *this, *owner, mc->ranges, timing);
    if (!stillAboard()) return false;
    if (result.outcome == SearchResult::kNotDue) {
        idleDelay = std::max(timing.interval - std::int32_t(scanMinutes), kShortestReadinessWait);
        return true;
    }
    // Unlike a facility, the missile strikes the target it holds at once; a refused launch keeps the
    // target, which counts double at the next search.
    if (result.best) launch(salvo);
    return stillAboard();
}

}  // namespace vt
