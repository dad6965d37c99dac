// The minute update of a unit held in its region's reserve: disbanded or retired when asked,
// carried to the region's holding unit under a transport mission, otherwise replenished at its base
// until it is whole, and then made ready: it reports ready, asks to be activated and leaves the
// reserve when its base and its region's manpower let it.
#include <cstdint>

#include "regions/news_services.h"
#include "regions/region.h"
#include "units/auxiliary/reserve_queues.h"
#include "units/auxiliary/auxiliary_frame.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

// Two classes of reserve units that are retired as soon as they are looked at.
constexpr std::uint16_t kRetiredClassA = 20301;
constexpr std::uint16_t kRetiredClassB = 20305;
// A unit needs this many transport places per piece to be sent to the holding unit.
constexpr std::int32_t kLeastTransportPlaces = 4;
// UnitOrder::orderWord: the ready report, and the boarding request a mission without a carrier
// drops.
constexpr std::uint32_t kReadyReport = 0x2000000;
constexpr std::uint32_t kWaitingToBoard = 0x10000000;
// UnitOrder::orderFlags: the unit asked to leave the reserve and waits for its base and manpower.
constexpr std::uint32_t kActivationRequest = 0x4000000;
// UnitOrder::optionBits: the standing readiness rules leave the unit where it is.
constexpr std::uint32_t kNoReadinessRules = 0x40000000;
// The two-bit option that raises the region's stance for this unit by 30 a step.
constexpr int kStanceOption = 3;
constexpr std::uint32_t kStancePerStep = 30;
// News to the owner: a reserve unit is ready (the unit's id as parameter).
constexpr std::uint32_t kNewsReserveUnitReady = 220;
// The readiness rules wait for the commands of the game's first minutes to arrive.
constexpr std::uint32_t kReadinessGrace = 5;
// RegionState::policyFlags: coastal and sea units of the reserve stand ready.
constexpr std::uint32_t kPolicyReadyAtSea = 0x4000;
constexpr std::uint32_t kCoastalClass = UnitClass::ClassFlag::coastalMovement;

bool InReserve(const Unit& unit) { return !IsActive(unit); }

// The activation the reserve update asks for (executed at once); counted when the unit left.
void Activate(World& world, Unit& unit) {
    const bool wasInReserve = InReserve(unit);
    const std::uint8_t slot = unit.ownerSlot;
    unit.ActivateFromReserve(true);
    if (wasInReserve && !InReserve(unit)) ++world.unitActivity.specialQueues[slot].reserveActivated;
}

// The activation request, written into both order copies.
void RequestActivationInBothCopies(Unit& unit) {
    unit.confirmedOrder.orderFlags |= kActivationRequest;
    unit.pendingOrder.orderFlags |= kActivationRequest;
}

// The standing rules that call a replenished reserve unit up: a high stance at a high DEFCON, a
// raw unit of a mobile class at a lesser stance, or the policy that keeps the fleet ready. Which
// units a rule picks changes with the day, and more are picked the closer the region is to war.
bool ReadinessRuleHolds(const World& world, const Unit& unit, const Region& owner, const UnitClass& c) {
    const RegionState& s = owner.confirmedState;
    const std::uint32_t stance = std::uint32_t(s.aiLevels[unit.movementType & 3]) +
                                 kStancePerStep * unit.confirmedOrder.Option(kStanceOption);
    const std::uint32_t h = unit.unitId + world.simulation.currentDate;
    if (stance > 120 && s.defcon > 1 && std::int64_t(h % 20) <= std::int64_t(s.defcon)) return true;
    if (stance > 80 && unit.quality < 0.5f && h % 100 == 1 && c.group != 0) return true;
    return (s.policyFlags & kPolicyReadyAtSea) && ((c.classFlags & kCoastalClass) || unit.movementType == kSeaMovement);
}

// A replenished unit: its ready report goes to its owner and it asks to leave; a request is carried
// out (or tried again) at once; without one, the standing rules may raise it for a later update.
void MakeReady(World& world, Unit& unit) {
    UnitOrder& o = unit.confirmedOrder;
    Region* owner = world.RegionAtSlot(unit.ownerSlot);
    if (o.orderWord & kReadyReport) {
        if (owner) TheNewsServices().PostNews(*owner, owner->slotIndex, kNewsReserveUnitReady, nullptr, unit.unitId, 0, 0, 0);
        ++world.unitActivity.specialQueues[unit.ownerSlot].reserveReportedReady;
        RequestActivationInBothCopies(unit);
    }
    if (o.orderFlags & kActivationRequest) {
        unit.unitFlags |= kUnitIgnoresAccess;
        Activate(world, unit);
        return;
    }
    if (o.optionBits & kNoReadinessRules) return;
    if (world.simulation.minute <= world.simulation.commandDelay + kReadinessGrace) return;
    const UnitClass* c = UnitClassOf(unit);
    if (owner && c && ReadinessRuleHolds(world, unit, *owner, *c)) RequestActivationInBothCopies(unit);
}

// The transport mission: the unit leaves the reserve and goes aboard the holding unit (or its
// target unit when the region has none). True when the update ends here; false when the mission
// could not go ahead and the unit stays a reserve unit for the rest of this update: too few
// transport places (the mission and the other orders are dropped) or a refused activation (the
// mission stays for the next update).
bool CarryToHoldingUnit(World& world, Unit& unit) {
    const UnitClass* c = UnitClassOf(unit);
    if (!c || CargoPlacesPerUnit(*c) < kLeastTransportPlaces) {
        unit.ClearOrders(false);
        unit.ClearOrders(true);
        return false;
    }
    Activate(world, unit);
    if (InReserve(unit) || IsDestroyed(unit) || unit.classId == 0 || IsCarried(unit)) return false;

    Unit* carrier = HoldingUnitOf(world, unit.ownerSlot);
    if (!carrier) carrier = unit.confirmedOrder.targetUnit.get();
    if (carrier == &unit) carrier = nullptr;
    if (carrier) {
        // The holding unit takes whatever is sent, whatever its own state or load.
        unit.Loadinto(carrier, 1);
    } else {
        unit.confirmedOrder.orderWord &= ~kWaitingToBoard;
    }
    unit.ClearOrders(true);
    unit.ClearOrders(false);
    return true;
}

}  // namespace

Unit* HoldingUnitOf(const World& world, std::uint8_t slot) {
    return world.anchorUnits ? world.anchorUnits[slot] : nullptr;
}

bool DisbandIfAsked(Unit& unit) {
    const std::uint32_t mission = unit.confirmedOrder.missionFlags;
    if (!(mission & (kMissionDisband | kMissionDisbandPaid))) return false;
    unit.Disband(mission & kMissionDisbandPaid);
    return true;
}

// A reserve unit's minute. Disbanding, retirement and a transport mission carried out end it early
// and leave the entry due (the unit has left the reserve queues, or will be called again at once);
// every other way ends with the reserve unit's next delay.
void Unit::MinuteUpdateReserve(std::int32_t minutes) {
    World& world = TheWorld();
    const bool wasIdle = EnterMinuteUpdate(*this);
    CountDown(longCountdown, minutes);
    Hex* hex = HexAtPacked(world, PackedPosition());

    if (DisbandIfAsked(*this)) return;
    if (classId == kRetiredClassA || classId == kRetiredClassB) {
        Destroy(1);
        return;
    }
    if ((confirmedOrder.missionFlags & kMissionToHoldingUnit) && CarryToHoldingUnit(world, *this)) return;

    if (unitFlags & kUnitFullySupplied) {
        MakeReady(world, *this);
    } else if (hex) {
        ReplenishInReserve(*hex, minutes);
    }
    // Any task but the ready report calls the unit out of the reserve, replenished or not.
    if (confirmedOrder.orderWord & ~kReadyReport) Activate(world, *this);
    EndReserveUpdate(world, *this, wasIdle);
}

}  // namespace vt
