// A unit riding in another unit, its carrier: troops in a transport, aircraft aboard a ship,
// missiles in a launcher. A missile searches and launches from aboard (Unit::UpdateCarriedMissile);
// any other unit does nothing on its own while it travels. It watches for the carrier's arrival at
// its goal, is put ashore on a hex it may enter and takes up its journey from there, and when its
// carrier has left the map it goes home, to a scattered sea hex or to its capital.
#include "units/auxiliary/riders.h"

#include "regions/region.h"
#include "regions/relation_class.h"
#include "units/combat_context.h"
#include "units/move_path.h"
#include "units/auxiliary/facility_sections.h"
#include "units/auxiliary/landing_places.h"
#include "units/auxiliary/auxiliary_frame.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/map_header.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;

// UnitOrder::orderWord of a carried unit: it travels as cargo toward its target hex.
constexpr std::uint32_t kCargoBound = 0x8 | 0x10;
// UnitOrder::missionFlags: the transport mission, which ends when the carrier is gone.
constexpr std::uint32_t kTransportMission = 0x80000000u;
// Class flags: a ship that puts its cargo ashore at ports only; a unit that may leave a hovering
// carrier even while the carrier is in the air.
constexpr std::uint32_t kPortBoundShip = Flag::d61;
constexpr std::uint32_t kLeavesHoveringCarrier = Flag::d50;
// The next delay of a carried missile that is still idle, unless its branch chooses another.
constexpr std::int32_t kCarriedMissileIdleDelay = 254;

// The scattered sea landings: the two fixed points by the seed's parity and the column spread.
struct SeaFallbackRule {
    std::uint16_t regionId;  // 0: any other region
    HexCoord even, odd;
    std::int32_t columnSpread;
};
constexpr SeaFallbackRule kSeaFallbackRules[] = {
    {889, HexCoord(570, 110), HexCoord(20, 200), 90},
    {2989, HexCoord(670, 110), HexCoord(1750, 200), 90},
    {0, HexCoord(670, 110), HexCoord(1800, 200), 40},
};
constexpr std::int32_t kSeaFallbackRowSpread = 120;
constexpr std::int32_t kSeaFallbackRowShift = 60;

// What the landing decisions read of the carrier.
struct CarrierView {
    Unit& unit;
    std::uint32_t hex;   // its packed position, 0 off the map
    bool naval;          // movement type 2
    bool portBound;      // a ship that lands its cargo at ports only
    bool hovering;       // movement class 13
};

CarrierView ViewOf(Unit& carrier) {
    const UnitClass* c = UnitClassOf(carrier);
    return {carrier, carrier.PackedPosition(), carrier.movementType == kSeaMovement,
            c && (c->classFlags & kPortBoundShip), c && c->group == kHoveringGroup};
}

bool Adjacent(const World& world, std::uint32_t a, std::uint32_t b) {
    return a != 0 && b != 0 && HexDistanceBetween(world, a, b) == 1;
}

// A ship one hex off `hex` can put cargo ashore there: a beaching ship anywhere, a port-bound one
// only into a port.
bool ShipReaches(const World& world, const CarrierView& c, std::uint32_t hex) {
    return c.naval && Adjacent(world, c.hex, hex) && (!c.portBound || HasUsablePort(world, hex));
}

// The end of the carrier's ordered route, 0 when it has none.
std::uint32_t RouteEnd(const Unit& carrier) {
    const MovePath* path = MovePathOf(carrier.paths[0]);
    return path ? path->to : 0;
}

// The carrier has reached the cargo's goal, or the end of a route that goes elsewhere: the cargo
// is to go ashore. A hovering carrier then heads home (after reaching the goal itself only when it
// has nowhere else to go).
void WatchForArrival(const World& world, Unit& cargo, const CarrierView& c) {
    const std::uint32_t target = cargo.confirmedOrder.targetHex;
    const std::uint32_t routeEnd = RouteEnd(c.unit);
    const bool atGoal = target == c.hex || ShipReaches(world, c, target);
    const bool atRouteEnd =
        !atGoal && routeEnd != 0 && routeEnd != target && (routeEnd == c.hex || ShipReaches(world, c, routeEnd));
    if (atGoal || atRouteEnd) {
        cargo.confirmedOrder.orderWord |= kOrderWordDeliverCargo;
        const std::uint32_t destination = c.unit.confirmedOrder.destination.Packed();
        if (c.hovering && (atRouteEnd || destination == 0 || destination == c.hex))
            c.unit.ReturnToBase(false, false, 0, kAnyRelation);
    }
    cargo.unitFlags &= ~kUnitUpdatedThisMinute;
}

// The carrier lets the cargo go at `landing`; it sets out for its old goal when it had one, else
// its orders are cleared. False when it could not be set down (it stays aboard as it was).
bool PutAshore(World& world, Unit& cargo, Unit& carrier, std::uint32_t landing) {
    UnitOrder& o = cargo.confirmedOrder;
    const std::uint32_t oldTarget = o.targetHex;
    o.targetHex = landing;
    carrier.UnloadCargoUnit(&cargo);
    if (IsCarried(cargo)) {
        o.targetHex = oldTarget;
        return false;
    }
    ++world.unitActivity.specialQueues[cargo.ownerSlot].unitsPutAshore;
    o.orderWord &= ~kOrderWordDeliverCargo;
    // A unit that did not survive its arrival takes no further orders.
    if (IsDestroyed(cargo)) return true;
    if (oldTarget != 0) cargo.SetMoveOrder(oldTarget, false, true, nullptr);
    o.targetHex = 0;
    if (o.orderWord & ~kCargoBound) o.orderWord &= ~kCargoBound;  // the move order's own bits stay
    else cargo.ClearOrders(true);
    return true;
}

enum class Landing { kStaysAboard, kAshore, kDestroyed };

// The landing place of a cargo whose carrier is off the map: its home, a scattered sea hex for a
// ship, else its region's capital (0 when the region has none).
std::uint32_t HomeLandingOf(const World& world, Unit& cargo, const UnitClass& cargoClass, const Region& owner,
                            const SlotSet* access) {
    UnitOrder& o = cargo.confirmedOrder;
    o.missionFlags &= ~kTransportMission;
    if (o.homeHex != 0 && CanSetDownAt(world, cargoClass, access, o.homeHex)) return o.homeHex;
    if (cargo.movementType == kSeaMovement) {
        const HexMapShape map = HexMapShape::Of(world.mapHeader);
        return SeaFallbackHex(map, owner.regionId, SeaFallbackSeed(world.simulation.minute, cargo.unitId)).Packed();
    }
    return owner.confirmedState.PackedCapital();
}

// A ship whose route ends away from the cargo's goal (or that has no goal for it) puts it on its
// own hex or the first neighbour, from direction 5 down to 0, that is land, open to the cargo's
// region and, for a port-bound ship, a port. 0 when none is.
std::uint32_t ShoreBesideShip(const World& world, const CarrierView& c, const SlotSet* access) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord at = HexCoord::FromPacked(c.hex);
    for (int d = kHexDirectionCount; d >= 0; --d) {
        const std::uint32_t hex = d == kHexDirectionCount ? c.hex : HexNeighbour(map, at, d).Packed();
        if (hex == 0) continue;
        if (IsLandingLand(world, hex) && PassesLandingAccess(world, access, hex) &&
            (!c.portBound || HasUsablePort(world, hex)))
            return hex;
    }
    return 0;
}

// The cargo asked to go ashore looks for its landing place and is set down there when it may enter
// it; otherwise it stays aboard and tries again at its next update.
Landing TryLanding(World& world, Unit& cargo, const UnitClass& cargoClass, const CarrierView& c) {
    Region* owner = world.RegionAtSlot(cargo.ownerSlot);
    if (!owner) return Landing::kStaysAboard;
    const SlotSet* access = RebuildLandingAccess(*owner, cargo.movementType);
    const std::uint32_t target = cargo.confirmedOrder.targetHex;

    // Off the map, or beside a carrier that is no ship: the place must suit the cargo, and a
    // hovering carrier in the air keeps it unless the cargo may jump.
    const auto landingCheck = [&](std::uint32_t landing) {
        if (!CanSetDownAt(world, cargoClass, access, landing)) return Landing::kStaysAboard;
        if (c.hovering && !(cargoClass.classFlags & kLeavesHoveringCarrier) && !IsGroundedAircraft(c.unit))
            return Landing::kStaysAboard;
        return PutAshore(world, cargo, c.unit, landing) ? Landing::kAshore : Landing::kStaysAboard;
    };
    // Beside a ship the place only needs to suit the cargo.
    const auto shortCheck = [&](std::uint32_t landing) {
        if (landing == 0 || !CanSetDownAt(world, cargoClass, access, landing)) return Landing::kStaysAboard;
        return PutAshore(world, cargo, c.unit, landing) ? Landing::kAshore : Landing::kStaysAboard;
    };

    if (c.hex == 0) {
        const std::uint32_t landing = HomeLandingOf(world, cargo, cargoClass, *owner, access);
        if (landing == 0 && cargo.movementType != kSeaMovement) {
            cargo.Destroy(1);
            return Landing::kDestroyed;
        }
        return landingCheck(landing);
    }
    if (!c.naval) return landingCheck(c.hex);
    const std::uint32_t routeEnd = RouteEnd(c.unit);
    if (target == 0 || (routeEnd != 0 && routeEnd != target)) return shortCheck(ShoreBesideShip(world, c, access));
    return shortCheck(ShipReaches(world, c, target) ? target : 0);
}

}  // namespace

std::int32_t SeaFallbackSeed(std::uint32_t minute, std::uint32_t unitId) {
    return std::int32_t((minute * 7u + 1u) * unitId);
}

HexCoord SeaFallbackHex(const HexMapShape& map, std::uint16_t regionId, std::int32_t seed) {
    const SeaFallbackRule* rule = &kSeaFallbackRules[0];
    while (rule->regionId != 0 && rule->regionId != regionId) ++rule;
    const HexCoord base = (seed & 1) ? rule->odd : rule->even;
    std::int32_t x = std::int16_t(std::int32_t(base.x) + seed % rule->columnSpread);
    const std::int32_t y =
        std::int16_t(std::int32_t(base.y) + seed % kSeaFallbackRowSpread - kSeaFallbackRowShift);
    if (y < 0 || y >= map.height || map.width <= 0) return HexCoord();
    if (map.wrapsEastWest) x = WrapHexColumn(x, map.width);
    else if (x < 0 || x >= map.width) return HexCoord();
    return HexCoord(std::uint16_t(x), std::uint16_t(y));
}

// The minute of a carried unit. A missile's branch decides its own next delay; any other unit
// watches for its arrival, is put ashore when it is to go, recovers from disorder and sleeps. Put
// ashore or destroyed, it leaves its queue entry due: from the next minute on the main update
// runs it.
void Unit::MinuteUpdateCarried(std::int32_t minutes) {
    World& world = TheWorld();
    const bool wasIdle = EnterMinuteUpdate(*this);
    CountDown(shortCountdown, minutes);
    Unit* carrierUnit = carrier.get();

    if (unitFlags & kUnitMissile) {
        std::int32_t idleDelay = kCarriedMissileIdleDelay;
        if (carrierUnit && !UpdateCarriedMissile(*carrierUnit, minutes, idleDelay)) return;
        EndCarriedMissileUpdate(world, *this, wasIdle, idleDelay);
        return;
    }

    const UnitClass* unitClass = UnitClassOf(*this);
    if (carrierUnit && unitClass) {
        const CarrierView c = ViewOf(*carrierUnit);
        if (confirmedOrder.orderWord & kCargoBound) WatchForArrival(world, *this, c);
        if (confirmedOrder.orderWord & kOrderWordDeliverCargo) {
            if (TryLanding(world, *this, *unitClass, c) != Landing::kStaysAboard) return;
            unitFlags &= ~kUnitUpdatedThisMinute;
        }
    }
    // Aboard, the unit recovers from disorder as a facility does between engagements.
    if (shortCountdown == 0) RecoverFacilityDisorder(*this);
    EndCarriedUnitUpdate(world, *this, wasIdle);
}

}  // namespace vt
