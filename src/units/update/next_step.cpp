// The choice of a moving unit's next step. A unit under way carries no list of hexes: each time
// it has entered the hex it was stepping into, the next step is read off its path, the neighbour
// it leads to is priced by the unit's step cost and the move is set going again. Before that an
// aircraft in flight watches its fuel (it stops where it can refuel, or heads for a base) and a
// landed aircraft that may not fly stays down. A step that cannot be made has the path searched
// again once from where the unit stands; a second failure stops the unit. A land unit whose path
// cannot reach its goal over land asks for sea transport instead.
//
// Runs for every unit under way every minute: nothing here allocates, except the ordered route
// made for a unit that has none.
#include <algorithm>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/relation_class.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// UnitOrder::orderWord.
constexpr std::uint32_t kSeaTransportRequested = 0x8;
constexpr std::uint32_t kMissionBits = 0xFF0000;
constexpr std::uint32_t kRouteGoesOn = 0x100000;
// UnitOrder::orderFlags.
constexpr std::uint32_t kWaitingAtSupplyPoint = 0x4;
constexpr std::uint32_t kOrderFlagsLowByte = 0xFF;
// Unit::unitFlags.
constexpr std::uint32_t kUnitRerouting = 0x400;
constexpr std::uint32_t kUnitGrounded = kUnitNeverExempt;  // a landed aircraft with it stays down
constexpr std::uint32_t kUnitStepBlocked = 0x80000000u;
// Unit::unitFlags2.
constexpr std::uint32_t kUnitDeliveredOrClosedTwice = 0x10;
constexpr std::uint32_t kUnitGoalClosed = 0x40;
constexpr std::uint32_t kUnitReturnAskedAgainAnywhere = 0x80;
constexpr std::uint32_t kUnitReturnOrdered = 0x100;
constexpr std::uint32_t kUnitHomeRefused = 0x10000;
constexpr std::uint32_t kUnitSeaTransportAsked = 0x20000;
constexpr std::uint32_t kUnitLongFlight = 0x40000;
// The orders table's row of a naval transport mission.
constexpr std::uint32_t kTransportMissionWord = 22;
// Class kinds and categories.
constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kUnboundKind = 8;
// Fuel thresholds of an aircraft in flight.
constexpr float kRefuelBelow = 0.5f;
constexpr float kRefuelUnlessFriendlyBelow = 0.9f;
constexpr float kHeadHomeBelow = 0.6f;
// A landed aircraft with less range than this stays down.
constexpr std::int32_t kShortestTakeOffRange = 6;
// A rotary-wing aircraft's speed on its last step.
constexpr std::int32_t kDescentPercent = 50;
// A long flight: when the goal lies further than this share of the range, the aircraft fills up
// with this many tanks from the region's stock.
constexpr float kLongFlightShareOfRange = 0.8f;
constexpr float kLongFlightTanks = 3.0f;
// Products of the owner's stocks.
constexpr int kFuelProduct = 3;
constexpr int kSupplyProduct = 10;

// Whether the owner may use a hex of `slot`: its own, or one whose access it was granted in the
// access set `accessSet`.
bool OwnerMayUse(const Region& owner, std::uint8_t ownerSlot, std::uint8_t slot, int accessSet) {
    if (slot == ownerSlot) return true;
    const RegionState& s = owner.confirmedState;
    return (s.policyFlags & kPolicyUseGrantedAccess) && accessSet >= 0 && accessSet < kAccessSets &&
           s.accessSets[accessSet].Has(slot);
}

// An air base an aircraft may come home to: a live base facility in service, not aboard
// anything, that hosts aircraft, is no naval base and is a military base.
bool HoldsUsableAirBase(const World& world, const Hex& hex) {
    for (const Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if (!(f->unitFlags & kUnitFacility) || !IsLiveFacility(*f) || !IsActive(*f) || IsCarried(*f)) continue;
        const UnitClass* fc = UnitClassOf(*f);
        if (fc && (fc->classFlags2 & F2::base) && (fc->classFlags & F::airBaseOrCarrier) &&
            !(fc->classFlags2 & F2::navalBase) && fc->facilityRole == UnitClass::kRoleMilitaryBase)
            return true;
    }
    return false;
}

// The hex being stepped into is friendly supplied ground: the owner's (or granted), developed,
// and on water only with a live complex.
bool NextHexFriendlySupplied(const World& world, const MinuteUpdateContext& c) {
    const Unit& unit = *c.unit;
    if (unit.nextHex == HexCoord()) return false;
    const Hex* next = HexAt(world, unit.nextHex.x, unit.nextHex.y);
    if (!next || !OwnerMayUse(*c.owner, unit.ownerSlot, next->ownerSlot, kAirMovement) || next->spreadLevel == 0)
        return false;
    return !IsOpenWater(world, *next);
}

// An aircraft in flight keeps an eye on its fuel: over friendly supplied ground it stops to refuel
// when it runs low; elsewhere, short of fuel, it makes sure it can still get home.
void WatchFuel(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const UnitClass& cls = *c.unitClass;
    UnitOrder& o = unit.confirmedOrder;
    if (c.movementType != kAirMovement || cls.IsMissile() || !(o.orderWord & kOrderWordMoveUnderWay)) return;
    const float fullTank = cls.missileFuel * unit.strength;
    if (!(fullTank > 0.0f)) return;  // no tank, or no strength: nothing to watch
    const float r = unit.fuel / fullTank;

    if (c.movementClass != kHoveringGroup && c.ownHexPassable && c.supplyLevel > 0 && !c.rotaryNoLanding) {
        if (r < kRefuelBelow || (r < kRefuelUnlessFriendlyBelow && !NextHexFriendlySupplied(world, c)))
            o.orderFlags |= kWaitingAtSupplyPoint;
        return;
    }
    if (r >= kHeadHomeBelow) return;
    const bool forceSearch = !(unit.unitFlags & kUnitRerouting);
    const std::uint32_t here = unit.PackedPosition();
    if (o.homeHex != 0) {
        bool usable = (unit.unitFlags & (kUnitHomeIsCarrier | kUnitHomeIsTanker)) != 0;
        if (!usable) {
            const Hex* home = HexAtPacked(world, o.homeHex);
            usable = home && HoldsUsableAirBase(world, *home) &&
                     OwnerMayUse(*c.owner, unit.ownerSlot, home->ownerSlot, kAirMovement);
        }
        if (!usable) o.homeHex = 0;
        else if (2 * HexDistanceBetween(world, here, o.homeHex) < unit.stepMinutes) return;
    }
    if (o.homeHex != 0 && o.destination.Packed() == o.homeHex &&
        HexDistanceBetween(world, here, o.homeHex) <= unit.stepMinutes)
        return;

    unit.unitFlags2 &= ~kUnitReturnAskedAgainAnywhere;
    const std::uint32_t homeBefore = o.homeHex;
    const MovePath* ret = MovePathOf(unit.paths[1]);
    const bool returnValidBefore = ret && (ret->pathFlags & MovePath::kValid);
    // Sent straight home already (below, at an earlier minute), on a route that leads there: the
    // same order again would only search the same route again, every other minute while the home
    // lies beyond the range. A loaded game reads this from the order and the route as saved.
    const MovePath* route = MovePathOf(unit.paths[0]);
    const bool straightHome = homeBefore != 0 && (unit.unitFlags2 & kUnitHomeRefused) &&
                              o.destination.Packed() == homeBefore && route && route->GetDestination() == homeBefore;
    unit.ReturnToBase(false, forceSearch, 0, kAnyRelation);
    if (forceSearch && o.homeHex == homeBefore && !(o.orderWord & kRouteGoesOn) && !returnValidBefore) {
        // The same home refused twice: straight home.
        if (!(unit.unitFlags2 & kUnitHomeRefused)) {
            unit.unitFlags2 |= kUnitHomeRefused;
        } else if (!straightHome) {
            unit.CancelOrders(true);
            if (homeBefore != 0) unit.SetMoveOrder(homeBefore, false, true, c.accessMask);
        }
    }
}

// The path is brought to where the unit stands and its next stretch searched.
void SearchFrom(World& world, MovePath& p, std::uint32_t here) {
    p.position = here;
    p.ReleaseSteps();
    p.pathFlags &= ~MovePath::kNoMoveLeft;
    AdvanceMovePath(world, p);
}

// A land unit whose path ends more than a hex short of its goal asks to be carried by sea, once;
// a second request, or one already carried, gives up the mission.
void RequestSeaTransport(Unit& unit, std::uint32_t routeEnd) {
    UnitOrder& o = unit.confirmedOrder;
    if ((o.orderWord & kSeaTransportRequested) || (unit.unitFlags2 & kUnitDeliveredOrClosedTwice)) {
        unit.CancelOrders(true);
        unit.unitFlags2 |= kUnitGoalClosed;
    } else if (o.missionWord != kTransportMissionWord && !(unit.unitFlags2 & kUnitSeaTransportAsked)) {
        unit.unitFlags2 |= kUnitSeaTransportAsked;
        o.targetHex = routeEnd;
        o.orderWord = (o.orderWord & ~kMissionBits) | kSeaTransportRequested;
    } else {
        unit.CancelOrders(true);
        unit.unitFlags2 |= kUnitDeliveredOrClosedTwice;
    }
}

// The hex the path's last search aimed at: the waypoint it is heading for (the destination of a
// plain path), else its destination.
std::uint32_t StretchGoal(const MovePath& p) {
    if (p.waypointIndex >= 0 && p.waypointIndex < kMovePathWaypoints && p.waypoints[p.waypointIndex] != 0)
        return p.waypoints[p.waypointIndex];
    return p.to;
}

// What the reach of the path says (a path searched short of the waypoint it heads for). False
// when the choice ends here: the goal is closed or out of reach over land.
bool CheckReach(const World& world, MinuteUpdateContext& c, const MovePath& p) {
    Unit& unit = *c.unit;
    // A path never searched yet (its search end still nothing) has told nothing of its reach. A
    // stretch is measured against the waypoint it was searched toward: a patrol on its way back
    // or a route between waypoints is not short of its destination.
    const std::uint32_t goalOfSearch = StretchGoal(p);
    if (!(unit.confirmedOrder.orderWord & kOrderWordNewMove) || p.searchEnd == 0 || p.searchEnd == goalOfSearch ||
        c.movementType == kAirMovement)
        return true;
    if (unit.unitFlags2 & kUnitReturnOrdered) unit.unitFlags2 |= kUnitReturnAskedAgainAnywhere;
    const Hex* goal = p.to != 0 ? HexAtPacked(world, p.to) : nullptr;
    if (!goal || (c.accessMask && !c.accessMask->Has(goal->ownerSlot))) {
        unit.CancelOrders(true);
        unit.unitFlags2 |= kUnitGoalClosed;
        return false;
    }
    if (HexDistanceBetween(world, p.searchEnd, goalOfSearch) > 1) {
        if (c.movementType == kLandMovement) {
            RequestSeaTransport(unit, p.to);
            return false;
        }
        if (c.movementType == kSeaMovement && unit.confirmedOrder.missionWord == kTransportMissionWord)
            unit.unitFlags2 |= kUnitDeliveredOrClosedTwice;
    }
    return true;
}

// A step that can be made: a rotary-wing aircraft slows for its last step, and a landed aircraft
// setting off on a long flight fills up from the region's stocks.
void PrepareStep(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const UnitClass& cls = *c.unitClass;
    UnitOrder& o = unit.confirmedOrder;
    if (c.movementClass == kHoveringGroup && unit.nextHex == o.destination && o.speedPercent > kDescentPercent)
        unit.SetSpeed(kDescentPercent);

    if (!(unit.unitFlags & kUnitLanded) || cls.category != kAirCategory || cls.kind == kUnboundKind ||
        (o.orderWord & (kRouteGoesOn | kOrderWordMoveUnderWay)) || o.destination == HexCoord())
        return;
    const std::uint32_t goal = o.destination.Packed();
    const Hex* d = HexAtPacked(world, goal);
    if (!d || !HoldsUsableAirBase(world, *d)) return;
    if (c.movementType != kUnboundMovement && !OwnerMayUse(*c.owner, unit.ownerSlot, d->ownerSlot, c.movementType))
        return;
    const float distance = float(HexDistanceBetween(world, unit.PackedPosition(), goal));
    if (!(distance > kLongFlightShareOfRange * float(unit.stepMinutes))) return;
    float& fuelStock = c.owner->productRecords[kFuelProduct].stock;
    const float tanks = kLongFlightTanks * cls.missileFuel * unit.strength;
    if (!(fuelStock > tanks)) return;
    unit.unitFlags2 |= kUnitLongFlight;
    fuelStock -= tanks - unit.fuel;
    unit.fuel = tanks;
    c.owner->productRecords[kSupplyProduct].stock += unit.supply;
    unit.supply = 0.0f;
    unit.SetSpeed(-1);
}

// The step chosen and priced: 6 is a glide to the centre of the unit's own hex.
void ChooseStep(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    UnitOrder& o = unit.confirmedOrder;
    const std::uint32_t here = unit.PackedPosition();
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    bool retried = false;
    for (;;) {
        MovePath* p = PathInUse(unit);
        if (!p) return;
        std::uint8_t dir = kNoFacingDirection;
        if (here != o.destination.Packed() && !(p->pathFlags & MovePath::kNoMoveLeft)) {
            if (!(p->position == here && p->Steps() && p->length > 0)) SearchFrom(world, *p, here);
            dir = PathStepDirection(*p);
        }
        unit.facingDirection = dir;
        unit.nextHex = dir == kNoFacingDirection ? HexCoord::FromPacked(here)
                                                 : HexNeighbour(shape, HexCoord::FromPacked(here), dir);
        if (!CheckReach(world, c, *p)) return;

        if (dir == kNoFacingDirection) {
            o.destination = HexCoord::FromPacked(here);
            unit.SetHexStepMinutes(unit.HexStepCost(here));
            o.orderWord |= kOrderWordMoveUnderWay;
            return;
        }
        const std::int32_t cost = PriceStep(world, c, dir, p->CurrentStepFlag() == 1);
        unit.SetHexStepMinutes(cost);
        if (cost != 0) {
            PrepareStep(world, c);
            o.orderWord |= kOrderWordMoveUnderWay;
            return;
        }
        if (!retried) {
            SearchFrom(world, *p, here);
            o.destination = HexCoord::FromPacked(p->GetDestination());
            unit.SetSpeed(-1);
            retried = true;
            continue;
        }
        // Blocked again: the unit stops where it stands.
        if (MovePath* ret = MovePathOf(unit.paths[1]))
            ret->pathFlags = (ret->pathFlags | MovePath::kNoMoveLeft) & ~MovePath::kValid;
        o.destination = HexCoord::FromPacked(here);
        unit.nextHex = HexCoord::FromPacked(here);
        unit.facingDirection = kNoFacingDirection;
        o.orderWord &= ~kRouteGoesOn;
        if (c.movementType != kSeaMovement) o.homeHex = 0;
        unit.SetHexStepMinutes(unit.HexStepCost(here));
        if (unit.hexStepMinutes == 0) o.orderWord &= ~kOrderWordMoveUnderWay;
        return;
    }
}

}  // namespace

void StopMoveUnderWay(Unit& unit) {
    StopOnTheMap(unit, true);
    ClearMove(unit.confirmedOrder, true);
    CountConfirmedOrderChange(unit);
}

void ChooseNextStep(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    UnitOrder& o = unit.confirmedOrder;
    WatchFuel(world, c);
    if (IsDestroyed(unit)) return;

    // A landed aircraft that may not fly stays on the ground.
    if (c.movementType == kAirMovement && (unit.unitFlags & kUnitLanded) &&
        (unit.stepMinutes < kShortestTakeOffRange || (o.orderFlags & kOrderFlagsLowByte) ||
         (unit.unitFlags & kUnitGrounded))) {
        unit.unitFlags &= ~kUnitInMotion;
        return;
    }
    // Still crossing toward the next hex.
    if (unit.PackedPosition() != unit.nextHex.Packed() && (o.orderWord & kOrderWordMoveUnderWay) &&
        !(unit.unitFlags & kUnitStepBlocked))
        return;

    unit.facingDirection = kNoFacingDirection;
    if (!MovePathOf(unit.paths[0])) {
        const std::uint32_t to = o.destination.Packed();
        const std::uint32_t waypoints[kMovePathWaypoints] = {unit.PackedPosition(), to, 0, 0, 0, 0, 0};
        unit.paths[0] = NewMovePath(to, waypoints);
    }
    ChooseStep(world, c);

    if (o.orderWord & kOrderWordMoveUnderWay) AimAtNextHex(world, c);
    else if (!(o.orderWord & kSeaTransportRequested)) StopMoveUnderWay(unit);
}

}  // namespace vt
