// Units carried between theatres. A unit that asks for air transport is paired with a transport
// aircraft of its region and both head for a meeting hex, where the unit boards. A unit that asks
// for sea transport goes to the nearest port, where a transport ship is made for it on the spot.
// Transport ships of computer-led regions sail toward a port near their passengers' target, put
// them ashore and go home; an empty one vanishes. A carrier told to gather passengers takes army
// units from its own and the neighbouring hexes, one a hex each minute. Boarding itself is always
// Unit::Loadinto.
#include "regions/region.h"
#include "regions/relation_class.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "platform/log.h"
#include "units/combat_context.h"
#include "units/combat_value.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/hex_terrain.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// UnitOrder::orderWord.
constexpr std::uint32_t kMissionBits = 0xFF0000;
// UnitOrder::optionBits.
constexpr std::uint32_t kOptionBusy = 0x40000000;
// UnitOrder::options: the speed and stance options a new ship does not take over.
constexpr std::uint32_t kShipDroppedOptions = 0x4 | 0x8;
// Unit::unitFlags.
constexpr std::uint32_t kPairedWithTransport = 0x20000;
constexpr std::uint32_t kTransportReserved = 0x200000;
constexpr std::uint32_t kCoastalShip = 0x400000;  // copied from the passenger to its ship
constexpr std::uint32_t kHeadingForTarget = 0x800000;
// Unit::unitFlags2.
constexpr std::uint32_t kRepeatedReturn = 0x80;
constexpr std::uint32_t kSentTowardTarget = 0x8000;
constexpr std::uint32_t kSentHome = 0x20000;
constexpr std::uint32_t kEmbarkationFailed = 0x2080;
// UnitClass flags read here only.
constexpr std::uint32_t kAnyAirTransport = F::d50;   // takes any transport aircraft at a base
constexpr std::uint32_t kUnloadsAtPortsOnly = F::d61;

// The transport ship classes: the plain one and, for a coastal mover, the one four rows on.
constexpr std::uint32_t kTransportShipClass = 20301;
constexpr std::uint32_t kCoastalTransportShipClass = 20305;
// Movement classes: the airlift aircraft every unit may use, and the hovering transports that
// meet their passengers at a base.
constexpr std::uint8_t kAirliftGroup = 12;
constexpr std::uint8_t kCargoSearchAnyGroup = 0xFF;
// A unit without a transport walks to an air base only when one lies this close.
constexpr std::int32_t kAirBaseWalk = 10;
constexpr std::uint32_t kShipMissionWord = 22;

std::int32_t Distance(const World& world, std::uint32_t a, std::uint32_t b) { return HexDistanceBetween(world, a, b); }

// Active as boarding reads it: not destroyed, of a class, in service and not carried.
bool IsActiveTransport(const Unit* u) {
    return u && !IsDestroyed(*u) && u->classId != 0 && IsActive(*u) && !IsCarried(*u);
}

bool HoldsAirBase(const World& world, const Hex& hex) { return HoldsActiveFacility(world, hex, 0, F::airBaseOrCarrier); }
Unit* PortOn(const World& world, const Hex& hex) { return ActiveFacilityOn(world, hex, F2::navalBase, 0); }

bool ClassPresent(const World& world, std::uint32_t id) {
    const UnitClass* c = UnitClassAt(world, id);
    return c && c->name;
}

// The hex where a unit is going: its destination, or its own hex when it has none.
std::uint32_t Whereabouts(const Unit& u) {
    const std::uint32_t d = u.confirmedOrder.destination.Packed();
    return d ? d : u.PackedPosition();
}

// The trace of a base search made for a transport, as the loading's own trace line is written.
void TraceBaseSearch(const char* label, const World& world, Unit& unit, std::uint32_t found) {
    if (!(TheOptions().cheatFlags & Options::CheatFlag::detailedLog)) return;
    Region* owner = world.RegionAtSlot(unit.ownerSlot);
    const std::uint32_t target = unit.confirmedOrder.targetHex;
    Trace("%s : Slice %4.4d X%4.4d, Y%4.4d Target X%4.4d, Y%4.4d FoundBase X%4.4d, Y%4.4d - %d %s (%s)\n", label,
          int(world.simulation.minute % 1440), int(unit.x), int(unit.y), int(target & 0xFFFF), int(target >> 16),
          int(found & 0xFFFF), int(found >> 16), int(unit.ordinal), unit.FormatName(1, 1),
          owner ? owner->GetDisplayName(0) : "");
}

// A carried unit is asked to go ashore: it is updated at the next minute and its carrier's minute
// update of carried units puts it down.
void RequestUnload(World& world, Unit& cargo) {
    cargo.confirmedOrder.orderWord |= kOrderWordDeliverCargo;
    cargo.orderMinute = world.simulation.minute;
    cargo.dispersalCount = 0;
    cargo.unitFlags &= ~kUnitUpdatedThisMinute;
    if (UnitQueueEntry* entry = QueueEntryOf(world, cargo)) entry->delay = 0;
    CountConfirmedOrderChange(cargo);
}

// Every carried unit that is not a missile is asked to go ashore; with a target hex it goes ashore
// there (one more order change counted).
void RequestUnloadAll(World& world, Unit& transport, std::uint32_t target, bool retarget) {
    ForEachCarried(transport, [&](Unit& cargo) {
        if (cargo.unitFlags & kUnitMissile) return;
        RequestUnload(world, cargo);
        if (!retarget) return;
        cargo.confirmedOrder.targetHex = target;
        CountConfirmedOrderChange(cargo);
    });
}

// The unit boards its transport (the order's target unit, or `transport`) by the loading rules.
// True when it is now aboard; counted as carried by air or by sea by the transport's movement.
bool Board(World& world, Unit& unit, Unit* transport) {
    unit.Loadinto(transport, 0);
    if (!IsCarried(unit)) return false;
    if (!(unit.unitFlags & kUnitMissile)) {
        const Unit* carrier = unit.carrier.get();
        if (carrier && carrier->movementType == kAirMovement) ++world.unitActivity.unitsCarriedByAir;
        else if (carrier && carrier->movementType == kSeaMovement) ++world.unitActivity.unitsCarriedBySea;
    }
    return true;
}

// ---- Air transport ----

// The pair holds while both head for the same place and the aircraft is still in service.
void KeepOrDissolvePair(Unit& unit) {
    UnitOrder& o = unit.confirmedOrder;
    Unit* t = o.targetUnit.get();
    if (IsActiveTransport(t) && Whereabouts(unit) == Whereabouts(*t)) return;
    if (t && t->confirmedOrder.targetUnit == unit.Handle()) {
        t->unitFlags &= ~kTransportReserved;
        t->confirmedOrder.targetUnit = UnitHandle::None();
    }
    o.targetUnit = UnitHandle::None();
    o.orderWord &= ~kOrderWordBoardTransport;
    unit.unitFlags &= ~kPairedWithTransport;
}

// Whether the unit may enter the hex by its owner's rights for its movement and an air base stands
// there.
bool TargetHoldsUsableAirBase(const World& world, const MinuteUpdateContext& c, std::uint32_t target) {
    const Hex* hex = target ? HexAtPacked(world, target) : nullptr;
    return hex && c.owner && c.owner->MayEnterHex(*hex, c.movementType) && HoldsAirBase(world, *hex);
}

// The nearest transport aircraft of the owner's air queue that may carry `weight` (nothing asked
// of a passenger that weighs nothing); of two as near, the one earlier in the queue.
Unit* NearestTransportAircraft(World& world, const Unit& unit, std::uint8_t wantGroup, float weight) {
    UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, unit.ownerSlot, 1);
    if (!block) return nullptr;
    const std::uint32_t count = QueueBlockCount(block);
    Unit* best = nullptr;
    std::int32_t bestDistance = 0;
    for (std::uint32_t i = 1; i < count; ++i) {
        Unit* v = block[i].unit.get();
        if (!v || v == &unit || (v->unitFlags & (kUnitUnregistered | kUnitFacility))) continue;
        if (!IsActiveTransport(v) || v->ownerSlot != unit.ownerSlot || v->queueIndex != 1) continue;
        const UnitOrder& o = v->confirmedOrder;
        if ((o.orderWord & ~kOrderWordAirborneOrMoving) || o.missionFlags || (o.optionBits & kOptionBusy)) continue;
        const UnitClass* vc = UnitClassOf(*v);
        if (!vc || (wantGroup != kCargoSearchAnyGroup && vc->group != wantGroup)) continue;
        if (weight != 0.0f) {
            if (FreeCargoWeight(*v, *vc) < weight || (vc->classFlags & F::airBaseOrCarrier) ||
                (v->unitFlags & kTransportReserved))
                continue;
        }
        const std::int32_t d = Distance(world, v->PackedPosition(), unit.PackedPosition());
        if (!best || d < bestDistance) {
            best = v;
            bestDistance = d;
        }
    }
    return best;
}

// ---- Sea transport ----

// A new transport ship of the passenger's region at its hex, in service and queued; null when
// none could be made or it did not survive being set down.
Unit* MakeTransportShip(World& world, Region& owner, Unit& passenger, std::uint32_t shipClass) {
    // Made finished at once, counted, queued and set down on the passenger's hex.
    Unit* ship = owner.MakeFinishedUnit(shipClass, 1.0f, passenger.PackedPosition(), false);
    if (!ship || IsDestroyed(*ship)) return ship;
    ship->confirmedOrder.options &= ~kShipDroppedOptions;
    RequestScreenRefresh();
    ++world.unitActivity.transportShipsMade;
    return ship;
}

// The new ship takes over its passenger's orders, looks and condition.
void FitOutShip(World& world, Unit& ship, const UnitClass& shipClass, Unit& passenger, std::uint8_t portSlot) {
    UnitOrder& o = ship.confirmedOrder;
    const UnitOrder& p = passenger.confirmedOrder;
    o.optionBits = p.optionBits;
    o.options = p.options;
    o.homeHex = p.homeHex;
    FaceAlongFacilitySlot(portSlot, ship.facing);
    ship.aimAngle = ship.facing;
    ship.heading = passenger.heading;
    ship.targetHeading = passenger.heading;
    ship.SetMoveOrder(passenger.PackedPosition(), false, true, nullptr);

    ship.quality = passenger.quality;
    ship.readiness = passenger.readiness;
    ship.damage = passenger.damage;
    ship.condition = passenger.condition;
    ship.fortification = 0;
    ship.cooldown = ReloadOnArrival(world, ship, shipClass);
    ship.supply = shipClass.missileSupplies * ship.strength;
    ship.fuel = shipClass.missileFuel * ship.strength;
    ComputeCombatValues(ship);
    ship.ClearFlags3(kUnitCombatContextValid);

    ship.CancelOrders(true);
    ship.unitFlags = (ship.unitFlags & ~kCoastalShip) | (passenger.unitFlags & kCoastalShip);
}

void FailEmbarkation(Unit& unit) {
    unit.CancelOrders(true);
    unit.unitFlags2 |= kEmbarkationFailed;
}

// The first land neighbour of the hex held by a region at war with `owner` (and not allied to it).
std::uint32_t EnemyShoreNextTo(const World& world, const Region& owner, std::uint32_t at) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = HexNeighbour(map, HexCoord::FromPacked(at), d);
        if (n.Packed() == 0) continue;
        const Hex* hex = HexAtPacked(world, n.Packed());
        if (!hex || !IsLandHex(world, *hex)) continue;
        if (RelationClassAlliedFirst(owner, hex->ownerSlot) == kRelationAtWar) return n.Packed();
    }
    return 0;
}

// Whether passenger `v` may be gathered by `carrier`: an army unit of the carrier's owner in
// service, on no mission of its own, that moves and fits beside the `load` already aboard.
bool MayGather(const Unit& v, const Unit& carrier, float load, float capacity) {
    if (&v == &carrier || (v.unitFlags & (kUnitFacility | kUnitCovert | kUnitUnregistered))) return false;
    if (!IsActiveTransport(&v) || v.ownerSlot != carrier.ownerSlot || v.queueIndex != 0) return false;
    const UnitOrder& o = v.confirmedOrder;
    if (std::int32_t(o.missionWord) > 0 || (o.optionBits & kOptionBusy)) return false;
    const UnitClass* vc = UnitClassOf(v);
    if (!vc || vc->speed == 0) return false;
    return TotalWeight(v, false, true, true) + load <= capacity;
}

}  // namespace

// Step 8: a unit that wants to be flown keeps its pair, or looks for a transport aircraft.
void RunAirTransportRequest(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    UnitOrder& o = unit.confirmedOrder;
    if (!(o.orderWord & kOrderWordAirTransportWanted)) return;
    if (unit.unitFlags & kPairedWithTransport) {
        KeepOrDissolvePair(unit);
        return;
    }
    if (unit.longCountdown != 0) return;

    const bool baseHere = c.ownHexPassable && c.ownHex && HoldsAirBase(world, *c.ownHex);
    std::uint8_t wantGroup = kAirliftGroup;
    if (baseHere && ((c.unitClass->classFlags & kAnyAirTransport) || TargetHoldsUsableAirBase(world, c, o.targetHex)))
        wantGroup = kCargoSearchAnyGroup;
    const float weight = TotalWeight(unit, false, true, true);
    const std::uint32_t here = unit.PackedPosition();

    Unit* v = NearestTransportAircraft(world, unit, wantGroup, weight);
    if (!v) {
        if ((o.orderWord & kMissionBits) || baseHere) return;
        std::uint32_t found = 0;
        unit.FindNearestBase(&found, here, 0, 0, kAirMovement, 0, kAnyRelation, 0, 0, 1, 0, nullptr);
        if (found && Distance(world, here, found) < kAirBaseWalk) unit.SetMoveOrder(found, false, true, c.accessMask);
        return;
    }

    std::uint32_t meet = here;
    const UnitClass* vc = UnitClassOf(*v);
    if (vc && vc->group == kHoveringGroup && !baseHere) {
        meet = 0;
        v->FindNearestBase(&meet, here, 0, 0, -1, 0, kAnyRelation, 0, 0, 1, 0, nullptr);
    }
    if (meet == 0) {
        unit.CancelOrders(true);
        return;
    }
    if (meet != v->PackedPosition()) v->SetMoveOrder(meet, false, true, nullptr);
    if (meet != here) unit.SetMoveOrder(meet, false, true, c.accessMask);
    else StopMoveUnderWay(unit);
    o.targetUnit = v->Handle();
    o.orderWord |= kOrderWordBoardTransport;
    unit.unitFlags |= kPairedWithTransport;
    v->confirmedOrder.targetUnit = unit.Handle();
    v->unitFlags |= kTransportReserved;
}

// Step 9: the unit boards the transport it was paired with (or a stock unit the carrier it was
// named for); once aboard its own update is over.
void BoardPairedTransport(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    if (!(unit.confirmedOrder.orderWord & kOrderWordBoardTransport)) return;
    if (Board(TheWorld(), unit, nullptr)) c.updateEnded = true;
}

// Step 10: a unit that wants to go by sea heads for the nearest port; at a port a transport ship
// is made for it there and it embarks.
void RunSeaEmbarkation(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    UnitOrder& o = unit.confirmedOrder;
    if (!(o.missionFlags & kMissionSeaTransport) || (o.orderWord & (kMissionBits | kOrderWordAirborneOrMoving))) return;

    Unit* port = c.ownHex ? PortOn(world, *c.ownHex) : nullptr;
    if (!port) {
        std::uint32_t found = 0;
        const std::uint32_t coastal = (unit.unitFlags & kCoastalShip) ? 1 : 0;
        unit.FindNearestBase(&found, unit.PackedPosition(), 0, 0, kSeaMovement, 0, kAnyRelation, 512, coastal, 1, 0,
                             nullptr);
        TraceBaseSearch("FindSeaP", world, unit, found);
        if (found) unit.SetMoveOrder(found, false, true, c.accessMask);
        else FailEmbarkation(unit);
        return;
    }

    const std::uint8_t portSlot = port->facilitySlot;
    unit.UnloadAllCargo(0);
    std::uint32_t shipClass = (c.unitClass->classFlags & F::coastalMovement) ? kCoastalTransportShipClass
                                                                             : kTransportShipClass;
    if (!ClassPresent(world, shipClass)) shipClass = kTransportShipClass;
    Region* owner = c.owner ? c.owner : world.RegionAtSlot(unit.ownerSlot);
    if (!owner || !ClassPresent(world, shipClass)) {
        FailEmbarkation(unit);
        return;
    }
    Unit* ship = MakeTransportShip(world, *owner, unit, shipClass);
    if (!ship || IsDestroyed(*ship)) {
        FailEmbarkation(unit);
        return;
    }
    FitOutShip(world, *ship, *UnitClassAt(world, shipClass), unit, portSlot);
    o.missionFlags &= ~kMissionSeaTransport;

    if (!Board(world, unit, ship)) return;  // too heavy: the empty ship goes at its next update
    ship->SetMissionWord(true, kShipMissionWord);
    ship->SetMissionWord(false, kShipMissionWord);
    c.updateEnded = true;
}

// Step 11: a transport ship of a computer-led region sails once toward its passengers' target,
// then puts them ashore and goes home; an empty ship vanishes whoever leads it.
void RunTransportShipUpkeep(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& ship = *c.unit;
    if (ship.classId != kTransportShipClass && ship.classId != kCoastalTransportShipClass) return;
    if (ship.firstCarried.IsNone()) {
        ship.Destroy(1);
        c.updateEnded = true;
        return;
    }
    const UnitOrder& o = ship.confirmedOrder;
    if (o.orderWord || o.missionFlags || !c.owner || c.owner->IsHuman()) return;
    StopMoveUnderWay(ship);

    if (!(ship.unitFlags2 & kSentTowardTarget)) {
        Unit* first = ship.firstCarried.get();
        const std::uint32_t target = first ? first->confirmedOrder.targetHex : 0;
        if (target && Distance(world, ship.PackedPosition(), target) > 1) {
            ship.unitFlags &= ~kHeadingForTarget;
            std::uint32_t found = 0;
            first->FindNearestBase(&found, target, 0, 0, kSeaMovement, 0, kAnyRelation, 512, 0, 1, 1, nullptr);
            if (found) ship.SetMoveOrder(found, false, true, c.accessMask);
            ship.unitFlags2 |= kSentTowardTarget;
            return;
        }
    }
    if (ship.unitFlags2 & kRepeatedReturn) {
        ship.Disband(0);
        c.updateEnded = true;
        return;
    }
    if (!(ship.unitFlags2 & kSentHome)) {
        ship.ReturnToBase(false, true, 0, kRelationSelf | kRelationAllied);
        ship.unitFlags2 |= kSentHome;
    }
    ForEachCarried(ship, [&](Unit& cargo) {
        if (cargo.unitFlags & kUnitMissile) return;
        cargo.CancelOrders(true);
        RequestUnload(world, cargo);
    });
}

// Step 12: a transport that has reached (or neared) where its cargo is to go asks its passengers
// ashore.
void DeliverCargo(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& t = *c.unit;
    UnitOrder& o = t.confirmedOrder;
    if (!(o.orderWord & kOrderWordDeliverCargo)) return;
    const UnitClass& tc = *c.unitClass;
    const std::uint32_t here = t.PackedPosition();

    if (c.movementType == kSeaMovement && o.targetHex) {
        const Hex* target = HexAtPacked(world, o.targetHex);
        const bool landsThere = !(tc.classFlags & kUnloadsAtPortsOnly) || (target && PortOn(world, *target));
        if (landsThere && Distance(world, here, o.targetHex) <= 1) {
            RequestUnloadAll(world, t, o.targetHex, true);
            return;
        }
    }
    const std::uint32_t destination = o.destination.Packed();
    if (destination && destination != here) {
        // A computer-led ship under way lands its troops on the first enemy shore it passes.
        if (c.movementType != kSeaMovement || (tc.classFlags & kUnloadsAtPortsOnly) || !c.owner || c.owner->IsHuman())
            return;
        if (const std::uint32_t shore = EnemyShoreNextTo(world, *c.owner, here)) RequestUnloadAll(world, t, shore, true);
        return;
    }
    RequestUnloadAll(world, t, 0, false);
    o.orderWord &= ~kOrderWordDeliverCargo;
    if (tc.group == kHoveringGroup) {
        StopMoveUnderWay(t);
        t.ReturnToBase(false, false, 0, kAnyRelation);
    }
}

// Step 14: a carrier gathering passengers takes, while it has room, the first fitting army unit of
// each of its neighbouring hexes and of its own hex; those further off are sent toward it.
void GatherPassengers(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& carrier = *c.unit;
    UnitOrder& o = carrier.confirmedOrder;
    if (!(o.orderWord & kOrderWordGatherPassengers)) return;
    const UnitClass& cc = *c.unitClass;
    if (!(cc.liftCapacity > 0.0f)) {
        o.orderWord &= ~kOrderWordGatherPassengers;
        return;
    }
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord at = HexCoord::FromPacked(carrier.PackedPosition());
    for (int d = 0; d <= 6; ++d) {
        const HexCoord h = d < 6 ? HexNeighbour(map, at, d) : at;
        if (h.Packed() == 0) continue;
        Hex* hex = HexAtPacked(world, h.Packed());
        if (!hex || !(hex->presenceBits & Hex::kPresenceUnitMask)) continue;
        for (Unit* v = FirstUnitOnHex(world, *hex); v;) {
            Unit* next = NextUnitOnHex(*v);
            const float load = CargoWeight(carrier, false, true, true);
            if (MayGather(*v, carrier, load, cc.liftCapacity * carrier.strength) && Board(world, *v, &carrier)) break;
            v = next;
        }
    }
}

}  // namespace vt
