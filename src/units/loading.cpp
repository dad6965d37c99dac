// Boarding: a unit (the cargo) goes aboard another (the transport), a ship or aircraft taking
// troops, a carrier or launcher taking a missile. The one way a unit boards: the minute updates,
// the mobilisation and the load finishing of a new game all come here.
#include <algorithm>
#include <cstdint>

#include "regions/region.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/missile_counts.h"
#include "units/missile_stock.h"
#include "units/move_path.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_movement_services.h"
#include "units/unit_placement.h"
#include "units/unit_queue.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"
#include "units/hex_rights.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Unit::unitFlags.
constexpr std::uint32_t kReadyToLoad = 0x1000000;    // with kUnitLanded: a launcher ready anywhere
constexpr std::uint32_t kLoadingCleared = 0x200000;
constexpr std::uint32_t kMissionMoveFlags = 0x10000 | 0x20000;
// Unit::unitFlags2.
constexpr std::uint32_t kDelivered = 0x10;
constexpr std::uint32_t kBaseChosenForDelivery = 0x200;
// UnitOrder::orderWord.
constexpr std::uint32_t kWaitingToBoard = 0x10000000;
constexpr std::uint32_t kTransportKinds = 0x08 | 0x10;
constexpr std::uint32_t kDeliverToBase = 0x08;
constexpr std::uint32_t kHeadingForDestination = 0x800000;
// UnitOrder::missionFlags and orderFlags.
constexpr std::uint32_t kTransportMission = 0x80000000u;
constexpr std::uint32_t kMissileOrderFlag = 0x4000000;
constexpr std::uint8_t kArmyBranch = 0;

bool IsMissileUnit(const Unit& unit) { return (unit.unitFlags & kUnitMissile) != 0; }
bool OnTransportMission(const Unit& unit) { return (unit.confirmedOrder.missionFlags & kTransportMission) != 0; }

HexMapShape MapOf(const World& world) { return HexMapShape::Of(world.mapHeader); }
std::int32_t Distance(const World& world, std::uint32_t a, std::uint32_t b) {
    return HexDistance(MapOf(world), HexCoord::FromPacked(a), HexCoord::FromPacked(b));
}

// The weight a transport carries: its cargo with strength (the units with their stores).
float LoadOf(const Unit& transport) { return CargoWeight(transport, false, true, true); }
// What boarding adds: the unit with its stores and, one level deep, what it carries.
float BoardingWeight(const Unit& unit) { return TotalWeight(unit, false, true, true); }
float CargoCapacity(const UnitClass& c, const Unit& transport) { return c.liftCapacity * transport.strength; }

// A missile may go aboard the carrier from where the carrier stands: on ground its region may use
// (its own, the carrier goes anywhere, or granted access) that its region supplies, or anywhere
// once the carrier is ready for cargo where it stands; and only a kind of carrier the class fits.
bool MissileMayBoardThere(World& world, const Unit& missile, const UnitClass& missileClass, const Unit& t,
                          const UnitClass& tClass) {
    bool hexAllows = false;
    if (const Hex* hex = HexAtPacked(world, t.PackedPosition()))
        hexAllows = hex->spreadLevel != 0 && MayUseGround(world, missile.ownerSlot, t.movementType, hex->ownerSlot);
    if (!hexAllows && (t.unitFlags & (kReadyToLoad | kUnitLanded)) != (kReadyToLoad | kUnitLanded)) return false;
    return (missileClass.carrierMask & CarrierKindBit(t, tClass)) != 0;
}

// A unit beside a ship boards from the coast: a coastal mover, or a harbour complex on its hex.
bool BoardsFromTheCoast(World& world, const Unit& unit, const UnitClass& unitClass, const Unit& t) {
    if (t.movementType != kSeaMovement) return false;
    if (Distance(world, unit.PackedPosition(), t.PackedPosition()) >= 2) return false;
    if (unitClass.classFlags & F::coastalMovement) return true;
    const Hex* hex = HexAt(world, unit.x, unit.y);
    const Unit* complex = hex ? LiveFacilityInSlot(world, *hex, kComplexSlot) : nullptr;
    if (!complex || !IsActive(*complex)) return false;
    const UnitClass* cc = UnitClassOf(*complex);
    return cc && (cc->classFlags2 & F2::navalBase);
}

// Room aboard. A missile needs places by its class's weight within the transport's missile
// places, and no more than one load may take (MissilePlacesPerLoad).
bool Fits(const Unit& unit, const UnitClass& unitClass, const Unit& t, const UnitClass& tClass) {
    if (!IsMissileUnit(unit)) return BoardingWeight(unit) + LoadOf(t) <= CargoCapacity(tClass, t);
    const float load = MissilePlacesUsed(t);
    const float own = float(unitClass.cargoWeight);
    const float capacity = float(tClass.cargoCapacity) * t.strength;
    return own + load <= capacity && own <= float(MissilePlacesPerLoad(t, tClass, load));
}

void CopyConfirmedOverPending(Unit& unit) { unit.pendingOrder = unit.confirmedOrder; }

// The missile's boarding mission is over.
void EndBoardingMission(Unit& missile) {
    UnitOrder& o = missile.confirmedOrder;
    o.orderWord &= ~kWaitingToBoard;
    o.missionFlags &= ~kTransportMission;
    o.targetUnit = UnitHandle::None();
    o.missionCount = 0;
    CopyConfirmedOverPending(missile);
}

void LoseOnePiece(Unit& missile) {
    missile.strength = missile.strength - 1.0f;
    if (missile.strength < 1.0f) missile.strength = 0.0f;
}

// The order copy and flags of a unit whose movement is stopped as it goes aboard, with one change
// counted down.
void StopAboard(Unit& unit) {
    UnitOrder& o = unit.confirmedOrder;
    o.orderWord &= ~kWaitingToBoard;
    unit.unitFlags &= ~kMissionMoveFlags;
    o.targetUnit = UnitHandle::None();
    o.missionCount = 0;
    StopOnTheMap(unit, true);
    ClearMove(o, true);
    CountConfirmedOrderChange(unit);
}

// Boarders of the same delivery waiting on the transport's hex: live, active army units of the
// transport's owner on a transport mission toward `target` that fit into the room left.
bool JoinsDelivery(const Unit& u, const Unit& t, const UnitClass& tClass, std::uint32_t target) {
    if (u.queueIndex != kArmyBranch || (u.unitFlags & (kUnitDestroyed | kUnitFacility)) || u.classId == 0) return false;
    if (u.strength <= 0.0f || !IsActive(u) || IsCarried(u) || u.ownerSlot != t.ownerSlot) return false;
    if (!(u.confirmedOrder.orderWord & kTransportKinds) || u.confirmedOrder.targetHex != target) return false;
    return BoardingWeight(u) + LoadOf(t) <= CargoCapacity(tClass, t);
}

// The transport sets off for the delivery's target and takes the other waiting boarders along.
// Each boarder leaves the hex's chain (and may start the same walk for the next), so the walk
// goes on from the last unit tried by unit id, the order the chain keeps, rather than by links
// that a boarding undoes.
void SailWithBoarders(World& world, Unit& t, const UnitClass& tClass, std::uint32_t target) {
    TheUnitMovementServices().SetMoveOrder(t, target);
    const std::uint32_t at = t.PackedPosition();
    Hex* hex = HexAt(world, t.x, t.y);
    if (!hex) return;
    std::uint32_t lastTried = 0;
    bool anyTried = false;
    for (;;) {
        Unit* next = nullptr;
        for (Unit* u = FirstUnitOnHex(world, *hex); u; u = NextUnitOnHex(*u))
            if (!anyTried || u->unitId > lastTried) {
                if (JoinsDelivery(*u, t, tClass, target)) {
                    next = u;
                    break;
                }
            }
        if (!next || t.PackedPosition() != at) return;
        anyTried = true;
        lastTried = next->unitId;
        next->confirmedOrder.targetUnit = t.Handle();
        next->Loadinto(&t, 0);
    }
}

// Puts `unit` (with the units that follow it up to `last`) at the head of the transport's chain,
// off the map.
void JoinChainAtHead(World& world, Unit& unit, Unit& last, Unit& t) {
    last.firstCarried = t.firstCarried;
    t.firstCarried = unit.Handle();
    unit.carrier = t.Handle();
    unit.x = 0;
    unit.y = 0;
    SetQueueEntryHex(world, unit, 0, 0);
    unit.markerOffset[0] = 0.0f;
    unit.markerOffset[1] = 0.0f;
}

// Links a boarding unit that is no missile (and what it carried) into the transport's chain,
// hands its reserve to the transport and stops it.
void LinkAboard(World& world, Unit& unit, Unit& t) {
    UnitMovementServices& services = TheUnitMovementServices();
    // The boarder's own cargo: missiles go back to the reserve, the rest follow it aboard.
    Unit* last = &unit;
    Unit* cargo = unit.firstCarried.get();
    unit.firstCarried = UnitHandle::None();
    while (cargo) {
        Unit* following = cargo->firstCarried.get();
        cargo->firstCarried = UnitHandle::None();
        if (IsMissileUnit(*cargo)) {
            cargo->confirmedOrder.missionCount = kUnlimitedMissions;
            services.ReturnToReserve(unit, *cargo);
            services.Destroy(*cargo);
        } else {
            cargo->carrier = t.Handle();
            last->firstCarried = cargo->Handle();
            last = cargo;
        }
        cargo = following;
    }
    JoinChainAtHead(world, unit, *last, t);
    t.reserveSupplies = t.reserveSupplies + unit.reserveSupplies;
    unit.reserveSupplies = 0.0f;
    unit.unitFlags &= ~kUnitFullySupplied;
    RebalanceTransportSupplies(world, t);
    t.unitFlags &= ~(kUnitFullySupplied | kLoadingCleared);
    StopAboard(unit);
}

// The boarder was carried to the transport on a delivery: the transport delivers at once when the
// target (or the base found near it) is at hand, otherwise it sets off with the other boarders.
void Deliver(World& world, Unit& unit, Unit& t, const UnitClass& tClass) {
    const std::uint32_t kind = unit.confirmedOrder.orderWord & kTransportKinds;
    if (!kind) return;
    std::uint32_t target = unit.confirmedOrder.targetHex;
    Unit* base = nullptr;
    if (kind & kDeliverToBase) {
        const Hex* hex = HexAt(world, std::int16_t(target & 0xFFFF), std::int16_t(target >> 16));
        const bool landward = hex && world.terrainTypes &&
                              (world.terrainTypes[hex->TerrainIndex()].StepValue(0) != 0 ||
                               (hex->hexFlags & Hex::kUrban));
        if (landward) {
            std::uint32_t found = 0;
            unit.FindNearestBase(&found, target, 0, 0, -1, 0, 15, 0, 0, 0, 0, nullptr);
            if (found != 0) {
                target = found;
                base = FoundBase();
            }
        }
    }
    if (Distance(world, t.PackedPosition(), target) < 2) {
        unit.unitFlags2 |= kDelivered;
        t.CancelOrders(true);  // the delivery is done: the transport's mission ends
        if (base) base->unitFlags2 |= kBaseChosenForDelivery;
        return;
    }
    SailWithBoarders(world, t, tClass, target);
}

// Step toward the transport: to its destination, or where it stands.
void GoToTransport(Unit& unit, const Unit& t) {
    if (IsMissileUnit(unit)) return;
    std::uint32_t goal = t.confirmedOrder.destination.Packed();
    if (goal == 0) goal = t.PackedPosition();
    if (unit.PackedPosition() == goal) return;
    const UnitOrder& o = unit.confirmedOrder;
    if (o.destination.Packed() == goal && (o.orderWord & kHeadingForDestination)) return;
    if (const MovePath* path = MovePathOf(unit.paths[0])) {
        const std::uint32_t leadsTo = (path->pathFlags & MovePath::kReturning) ? path->from : path->to;
        if (leadsTo == goal) return;
    }
    TheUnitMovementServices().SetMoveOrder(unit, goal);
}

// A missile that waits for no transport forgets its missile order.
void SettleMissileOrder(Unit& unit) {
    if (!IsMissileUnit(unit)) return;
    UnitOrder& o = unit.confirmedOrder;
    if ((o.orderWord & kWaitingToBoard) || (o.missionFlags & kTransportMission)) return;
    o.orderFlags &= ~kMissileOrderFlag;
    o.targetUnit = UnitHandle::None();
    o.missionCount = 0;
    CopyConfirmedOverPending(unit);
}

// Whether the transport takes cargo at all. One that is destroyed takes nobody, and neither does
// one that is carried itself: its chain link is a link of its own carrier's chain. Besides, a unit
// that is not on a transport mission needs a transport with a class that is in play; one on such
// a mission also goes into its region's holding unit, which is classless and kept in reserve.
bool TakesCargo(const Unit& t, const UnitClass* tClass, bool transportMission) {
    if ((t.unitFlags & kUnitDestroyed) || IsCarried(t)) return false;
    return transportMission || (tClass && t.classId != 0 && IsActive(t));
}

// One missile of the stock unit goes to the carrier: into the group unit of its class and launch
// option that a carrier other than a facility already holds (whose stores are then re-split), else
// as a new carried unit of strength 1. The new unit is made before anything is counted, so a stock
// whose unit cannot be made keeps its missile and its order. `strict`: the order also ends when no
// room would be left for a second missile of a stock aimed at this carrier.
void HandOverMissile(World& world, Unit& stock, const UnitClass& stockClass, Unit& t, const UnitClass& tClass,
                     bool strict) {
    Region* owner = world.RegionAtSlot(stock.ownerSlot);
    if (!owner) return;
    UnitOrder& o = stock.confirmedOrder;
    const std::uint32_t flags = (o.optionBits & kLaunchOption) ? kCreateLaunchOption : 0;
    Unit* group = (t.unitFlags & kUnitFacility) ? nullptr : owner->FindQueuedUnit(stock.classId, flags, &t);
    Unit* fresh = group ? nullptr : owner->SpawnUnit(stock.classId, 1, flags, false);
    if (!group && !fresh) return;

    if (o.missionCount != kUnlimitedMissions) o.missionCount = std::uint8_t(o.missionCount - 1);
    const float need = float(stockClass.cargoWeight);
    const float capacity = float(tClass.cargoCapacity) * t.strength;
    if (o.missionCount == 0 || stock.strength < 2.0f ||
        (strict && !o.targetUnit.IsNone() && capacity < MissilePlacesUsed(t) + 2.0f * need))
        EndBoardingMission(stock);
    CountMissilesAboard(*owner, stockClass, 1);
    LoseOnePiece(stock);
    if (group) {
        group->strength = group->strength + 1.0f;
        ComputeCombatValues(*group);
        RebalanceTransportSupplies(world, t);
        return;
    }
    JoinChainAtHead(world, *fresh, *fresh, t);
    SettleMissileOrder(stock);
}

}  // namespace

void Unit::Loadinto(Unit* transport, std::int32_t force) {
    World& world = TheWorld();
    UnitOrder& o = confirmedOrder;
    const bool missile = IsMissileUnit(*this);
    Unit* t = transport ? transport : o.targetUnit.get();
    if (t == this || (missile && o.missionCount == 0)) t = nullptr;
    if (missile && strength < 1.0f) {
        strength = 0.0f;
        return;
    }

    const bool transportMission = OnTransportMission(*this);
    const UnitClass* unitClass = UnitClassOf(*this);
    const UnitClass* tClass = t ? UnitClassOf(*t) : nullptr;
    if (!unitClass || !t || !TakesCargo(*t, tClass, transportMission)) {
        o.orderWord &= ~kWaitingToBoard;
        SettleMissileOrder(*this);
        return;
    }
    // A classless holding unit has no room or places of its own; only forced loads go into it.
    static const UnitClass kNoClass{};
    const UnitClass& tc = tClass ? *tClass : kNoClass;

    // A transport of the hovering group takes cargo only once it has landed.
    const bool hovering = tc.group == kHoveringGroup && !(t->unitFlags & kUnitLanded) && !transportMission;
    if (missile) {
        // A carrier the missile may not board yet is tried again later; its order stays.
        if (!transportMission && !MissileMayBoardThere(world, *this, *unitClass, *t, tc)) return;
        if (hovering) return;
    } else {
        const bool besideIt =
            PackedPosition() == t->PackedPosition() || BoardsFromTheCoast(world, *this, *unitClass, *t);
        if (hovering || (!transportMission && !besideIt)) {
            GoToTransport(*this, *t);
            return;
        }
    }
    if (!force && !Fits(*this, *unitClass, *t, tc)) {
        o.orderWord &= ~kWaitingToBoard;
        SettleMissileOrder(*this);
        return;
    }

    if (missile) {
        HandOverMissile(world, *this, *unitClass, *t, tc, force == 0);
        return;
    }
    if (IsPlaced())
        if (Hex* hex = HexAt(world, x, y)) {
            hex->UnlinkUnit(this);
            hex->RecomputePassageBits();
        }
    LinkAboard(world, *this, *t);
    Deliver(world, *this, *t, tc);
}

}  // namespace vt
