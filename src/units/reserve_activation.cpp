// Units leave the reserve: the activation command's two passes and the request the screens and the
// AI make. The pending pass shows the unit on its hex at once and holds its manpower, so that a
// player cannot spend the reserve twice before the command executes; the confirmed pass decides
// alike on every machine.
#include "units/reserve_activation.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "units/hex_chain.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/update/minute_update.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// UnitOrder::orderFlags: the activation was asked for and still waits; the top byte the minute
// updates keep for the unit's time in the reserve.
constexpr std::uint32_t kActivationWaiting = 0x4000000;
constexpr std::uint32_t kReserveTimeBits = 0xFF000000u;
// UnitOrder::orderWord bit cleared by an activation.
constexpr std::uint32_t kOrderWordAwaitingActivation = 0x2000000;
// UnitOrder::missionFlags bits 23, 24, 27 and 28, cleared by an activation.
constexpr std::uint32_t kActivationMissionMask = 0xE67FFFFFu;
// Unit flags an activation sets or clears.
constexpr std::uint32_t kUnitAutoMission = 0x800000;
constexpr std::uint32_t kUnit2Reserved = 0x8;
constexpr int kAutoMissionOption = 8;
constexpr std::int32_t kStackLimit = 10;
constexpr std::int32_t kLargerStackLimit = 17;
constexpr std::int32_t kCrowdedWithAirBase = 14;
constexpr std::int32_t kCrowded = 7;

StateCopy CopyOf(bool confirmed) { return confirmed ? StateCopy::kConfirmed : StateCopy::kPending; }

float ManpowerOf(const Unit& unit) {
    const UnitClass* c = UnitClassOf(unit);
    return c ? float(c->personnel) * unit.strength : 0.0f;
}

// The base a unit of this movement type would keep to on the hex: the first active facility of
// the chain that keeps reserve units of that kind.
Unit* BaseOfKind(const World& world, const Hex& hex, const Unit& unit, bool confirmed) {
    for (Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if ((f->unitFlags & (kUnitFacility | kUnitDestroyed)) != kUnitFacility || f->classId == 0) continue;
        if (confirmed && (f->unitFlags & kUnitUnregistered)) continue;
        if ((f->Order(CopyOf(confirmed)).orderState & kOrderStateInactive) || !f->carrier.IsNone()) continue;
        const UnitClass* c = UnitClassOf(*f);
        if (!c || !(c->classFlags2 & F2::base) || c->facilityRole != 0 || c->aircraftCapacity == 0) continue;
        const bool kind = unit.movementType == kSeaMovement   ? (c->classFlags2 & F2::navalBase) != 0
                          : unit.movementType == kAirMovement ? (c->classFlags & F::airBaseOrCarrier) != 0
                                                              : unit.movementType == 0;
        if (kind) return f;
    }
    return nullptr;
}

bool AtOwnBase(const World& world, const Hex& hex, const Unit& unit, bool confirmed) {
    const Unit* base = BaseOfKind(world, hex, unit, confirmed);
    return base && base->facilitySlot != kNoFacilitySlot && hex.ownerSlot == unit.ownerSlot;
}

// Friendly active units of the unit's branch on its hex, as the pass's copies see them.
std::int32_t StackCount(const World& world, const Hex& hex, const Unit& unit, bool confirmed) {
    if (!(hex.presenceBits & (1u << (unit.queueIndex & 3)))) return 0;
    const Region* owner = world.RegionAtSlot(unit.ownerSlot);
    if (!owner) return 0;
    const RegionState& state = owner->State(CopyOf(confirmed));
    const bool fog = !confirmed && (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar);
    std::int32_t count = 0;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (u == &unit || (u->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) || u->classId == 0) continue;
        if ((u->Order(CopyOf(confirmed)).orderState & kOrderStateInactive) || u->queueIndex != unit.queueIndex) continue;
        if (u->ownerSlot != unit.ownerSlot) {
            if (state.atWarSet.Has(u->ownerSlot) || !state.alliedSet.Has(u->ownerSlot)) continue;
            if (fog && !u->spottedBy.Has(unit.ownerSlot) && !owner->SharedSightings().Has(u->ownerSlot) &&
                !u->spottedBy.Intersects(owner->SharedSightings()))
                continue;
        }
        ++count;
    }
    return count;
}

std::int32_t StackLimitOf(const Unit& unit) {
    return (unit.Flags3() & kUnitLargerStack) ? kLargerStackLimit : kStackLimit;
}

Unit* FirstActiveAirBase(const World& world, const Hex& hex) {
    for (Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if (!IsLiveFacility(*f) || (f->confirmedOrder.orderState & kOrderStateInactive)) continue;
        const UnitClass* c = UnitClassOf(*f);
        if (c && (c->classFlags & F::airBaseOrCarrier) && c->aircraftCapacity != 0) return f;
    }
    return nullptr;
}

void MoveCounts(World& world, Unit& unit, const Hex* hex, Region& owner) {
    const bool local = std::int32_t(unit.ownerSlot) == world.simulation.localSlot;
    if (local) {
        if (UnitClass* c = const_cast<UnitClass*>(UnitClassOf(unit))) {
            if (c->localReserve > 0) --c->localReserve;
            ++c->localActive;
        }
    }
    if (unit.unitFlags & (kUnitMissile | kUnitCovert)) return;
    const int branch = unit.queueIndex & 3;
    ++owner.activeUnitCounts[branch];
    if (owner.reserveUnitCounts[branch] > 0) --owner.reserveUnitCounts[branch];
    if (!local || !hex) return;
    const int type = unit.movementType & 3;
    for (std::uint32_t(*counts)[4] : {world.theatres[hex->Theatre()].unitCounts,
                                      world.theatreAreas[hex->TheatreAreaIndex()].unitCounts}) {
        ++counts[kUnitCountActive][type];
        if (counts[kUnitCountReserve][type] > 0) --counts[kUnitCountReserve][type];
    }
}

}  // namespace

bool IsAtOwnBase(const Hex& hex, const Unit& unit) { return AtOwnBase(TheWorld(), hex, unit, true); }

namespace {

void PendingPass(World& world, Unit& unit) {
    CountPendingOrderChange(unit);
    Region* owner = world.RegionAtSlot(unit.ownerSlot);
    UnitOrder& order = unit.pendingOrder;
    if (!(order.orderState & kOrderStateInactive) || (unit.Flags3() & kUnitActivationPreview) ||
        (unit.unitFlags & kUnitDestroyed) || !owner || !RegionRunsHere(unit.ownerSlot))
        return;
    if (unit.IsPlaced()) {
        Hex* hex = HexAt(world, unit.x, unit.y);
        const float manpower = ManpowerOf(unit);
        const float available = owner->popminreserve - owner->reservedActivationManpower;
        bool preview = manpower <= available;
        if (preview && hex && AtOwnBase(world, *hex, unit, false))
            preview = unit.movementType == kAirMovement || StackCount(world, *hex, unit, false) < StackLimitOf(unit);
        if (preview && hex) {
            unit.SetFlags3(kUnitActivationPreview);
            order.orderFlags &= ~kReserveTimeBits;
            order.orderState &= ~kOrderStateInactive;
            hex->LinkUnit(&unit);
            owner->reservedActivationManpower += manpower;
        }
    }
    order.orderWord &= ~kOrderWordAwaitingActivation;
    order.missionFlags = 0;
    if (!(unit.Flags3() & kUnitActivationPreview)) order.orderFlags |= kActivationWaiting;
}

// A preview made on this machine ends: its manpower is no longer held.
void EndPreview(Unit& unit, Region* owner) {
    if (!(unit.Flags3() & kUnitActivationPreview)) return;
    if (owner && RegionRunsHere(unit.ownerSlot)) owner->reservedActivationManpower -= ManpowerOf(unit);
    unit.ClearFlags3(kUnitActivationPreview);
}

void ConfirmedPass(World& world, Unit& unit) {
    Region* owner = world.RegionAtSlot(unit.ownerSlot);
    UnitOrder& order = unit.confirmedOrder;
    if (!(order.orderState & kOrderStateInactive) || !owner) {
        CountConfirmedOrderChange(unit);
        return;
    }
    Hex* hex = unit.IsPlaced() ? HexAt(world, unit.x, unit.y) : nullptr;
    if (unit.unitFlags & kUnitDestroyed) {
        if ((unit.Flags3() & kUnitActivationPreview) && hex) hex->UnlinkUnit(&unit);
        // The manpower the preview held is released too, or the region could never spend it.
        EndPreview(unit, owner);
        CountConfirmedOrderChange(unit);
        return;
    }

    const float manpower = ManpowerOf(unit);
    const bool atBase = !hex || AtOwnBase(world, *hex, unit, true);
    std::int32_t stack = 0;
    bool activate = !atBase;
    if (atBase && manpower <= owner->popminreserve) {
        if (unit.movementType == kAirMovement || !hex) {
            activate = true;
        } else {
            stack = StackCount(world, *hex, unit, true);
            activate = stack < StackLimitOf(unit);
        }
    }

    if (!activate) {
        order.orderFlags |= kActivationWaiting;
        if (unit.Flags3() & kUnitActivationPreview) {
            if (hex) hex->UnlinkUnit(&unit);
            EndPreview(unit, owner);
        }
    } else {
        unit.pendingOrder.orderState &= ~kOrderStateInactive;
        order.orderState &= ~kOrderStateInactive;
        unit.ClearFlags3(kUnitLargerStack);
        unit.unitFlags2 &= ~kUnit2Reserved;
        order.orderFlags &= ~kReserveTimeBits;
        unit.unitFlags &= ~kUnitFullySupplied;
        owner->popminreserve = std::max(owner->popminreserve - manpower, 0.0f);
        owner->poptotalarmy += manpower;
        MoveCounts(world, unit, hex, *owner);
        QueueUnitByState(world, unit);
        // The preview ends before the unit is placed for real: placed, it marks its hex as every
        // machine's copy does, and a unit that does not survive its arrival still gives back what
        // its preview held.
        EndPreview(unit, owner);
        bool placed = true;
        if (hex) {
            if (const UnitClass* c = UnitClassOf(unit)) ComputeMovementFigures(world, unit, *c);
            hex->UnlinkUnit(&unit);
            placed = TheReserveActivationServices().PlaceAtHex(unit, unit.PackedPosition()) != nullptr;
        }
        if (placed) {
            Unit* base = hex && order.destination.x == 0 && order.destination.y == 0
                             ? BaseOfKind(world, *hex, unit, true)
                             : nullptr;
            const HexCoord baseDestination = base ? base->confirmedOrder.destination : HexCoord();
            if (base && (baseDestination.x != 0 || baseDestination.y != 0)) {
                TheReserveActivationServices().SetMoveOrder(unit, baseDestination.Packed());
            } else if (hex && order.destination.x == 0 && order.destination.y == 0) {
                if (stack > (FirstActiveAirBase(world, *hex) ? kCrowdedWithAirBase : kCrowded))
                    unit.unitFlags |= kUnitDisperses;
            }
            // A unit on transport duty that leaves the reserve becomes its region's transport,
            // on which the region's AI gives its missiles a ride.
            if (order.missionFlags & kMissionTransportDuty) world.regionTransports[unit.ownerSlot] = unit.Handle();
            if (std::int32_t(unit.ownerSlot) == world.simulation.localSlot) RequestScreenRefresh();
        }
        if (!placed) {
            CountConfirmedOrderChange(unit);
            return;
        }
    }
    if (order.Option(kAutoMissionOption) != 0) unit.unitFlags |= kUnitAutoMission;
    order.orderWord &= ~kOrderWordAwaitingActivation;
    order.missionFlags &= kActivationMissionMask;
    unit.orderMinute = world.simulation.minute;
    CountConfirmedOrderChange(unit);
}

std::atomic<ReserveActivationServices*>& CurrentServicesSlot() {
    static std::atomic<ReserveActivationServices*> slot{nullptr};
    return slot;
}

}  // namespace

Hex* ReserveActivationServices::PlaceAtHex(Unit& unit, std::uint32_t hexWord) {
    return unit.PlaceAtHex(hexWord, false, 0);
}
void ReserveActivationServices::SetMoveOrder(Unit& unit, std::uint32_t target) {
    unit.SetMoveOrder(target, false, true, nullptr);
}

ReserveActivationServices& TheReserveActivationServices() {
    static ReserveActivationServices* defaults = new ReserveActivationServices;  // lives until the very end
    ReserveActivationServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : *defaults;
}

ScopedReserveActivationServices::ScopedReserveActivationServices(ReserveActivationServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedReserveActivationServices::~ScopedReserveActivationServices() {
    CurrentServicesSlot().store(previous_, std::memory_order_release);
}

void Unit::ActivateFromReserve(bool confirmed) {
    World& world = TheWorld();
    if (confirmed) ConfirmedPass(world, *this);
    else PendingPass(world, *this);
}

std::int32_t Unit::RequestActivation() {
    World& world = TheWorld();
    const std::uint32_t mode = GameUiMode();
    if (mode == kGameUiRunning) {
        // The checks read the pending copies that the minute changes too (the window thread and
        // the AI workers call this): no minute runs between them and the command's pending pass.
        std::lock_guard<std::recursive_mutex> step(world.Lock(WorldLock::SimulationStep));
        const Region* owner = world.RegionAtSlot(ownerSlot);
        if (!owner || (pendingOrder.orderState & kOrderStateIncomplete)) return 0;
        if (!(ManpowerOf(*this) < owner->popminreserve - owner->reservedActivationManpower)) return 0;
        GameCommand* command = NewRecord<GameCommand>(CMD_ACTIVATE_UNIT, ownerSlot);
        command->args[0] = unitId;
        GameCommand::Post(command);
        return 1;
    }
    if (mode != kGameUiMapEditor) return 0;
    confirmedOrder.orderState &= ~(kOrderStateInactive | kOrderStateIncomplete);
    remainingCost = 0.0f;
    if (Hex* hex = HexAt(world, x, y)) hex->LinkUnit(this);
    pendingOrder = confirmedOrder;
    return 1;
}

}  // namespace vt
