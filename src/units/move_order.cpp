// The move order every route change of the simulation goes through (Unit::SetMoveOrder), and the
// move home of a unit that must go back to a base, a carrier ship or an airborne tanker
// (Unit::ReturnToBase). Both run on the simulation thread inside the minute step and draw nothing
// at random, so every machine gives the same orders.
#include <algorithm>

#include "regions/region.h"
#include "regions/relation_class.h"
#include "sim/command_services.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kNavyCategory = 2;

// Unit::unitFlags.
constexpr std::uint32_t kGoesAnywhere = 0x20;          // may be sent to any hex as it stands
constexpr std::uint32_t kHomeIsUnit = kUnitHomeIsCarrier | kUnitHomeIsTanker;
// Unit::unitFlags2: the return attempts, and the flag that keeps the ordered route's place.
constexpr std::uint32_t kReturnOrdered = 0x100;
constexpr std::uint32_t kReturnAskedAgain = 0x2000;
constexpr std::uint32_t kReturnAskedAgainAnywhere = 0x80;
constexpr std::uint32_t kRouteResumable = 0x10000;
constexpr std::uint32_t kLandReturnToTarget = kUnitNoBaseFound;  // no move: the home becomes the target
// UnitOrder::orderWord.
constexpr std::uint32_t kNewMoveAwaitsPath = 0x40000;
constexpr std::uint32_t kTargetKeepsUnitOrder = 0x8;
constexpr std::uint32_t kEngagementGroup = 0xFF0000;  // bits 16 to 23
constexpr std::uint32_t kKeepsMissionOnReturn = 0x100000;
// RegionState::policyFlags: the region uses the access that other regions grant it.

constexpr float kHalfTank = 0.5f;
constexpr std::int32_t kFastReturnPercent = 150;
constexpr std::int32_t kNormalReturnPercent = 100;

bool IsWater(const World& world, const Hex& hex) {
    return world.terrainTypes && world.terrainTypes[hex.TerrainIndex()].IsWater();
}
std::int32_t Distance(const World& world, std::uint32_t a, std::uint32_t b) {
    return HexDistance(HexMapShape::Of(world.mapHeader), HexCoord::FromPacked(a), HexCoord::FromPacked(b));
}

// ---- Adjusting the target ----

// A ship sent onto land goes to the water beside it: its own hex when the land is next to it, the
// sea side of a port on that hex, else the first water neighbour.
std::uint32_t SeaTargetOffLand(World& world, const Unit& unit, std::uint32_t target) {
    Hex* hex = HexAtPacked(world, target);
    if (!hex || IsWater(world, *hex)) return target;
    const std::uint32_t here = unit.PackedPosition();
    if (Distance(world, target, here) < 2) return here;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord at = HexCoord::FromPacked(target);
    auto waterNeighbour = [&](int direction) -> std::uint32_t {
        const HexCoord n = HexNeighbour(map, at, direction);
        if (n == HexCoord()) return 0;
        const Hex* side = HexAt(world, n.x, n.y);
        return side && IsWater(world, *side) ? n.Packed() : 0;
    };
    // Only the first port of the hex is looked at.
    for (const Unit* u = FirstUnitOnHex(world, *hex); u; u = NextUnitOnHex(*u)) {
        if (!(u->unitFlags & kUnitFacility) || !IsLiveFacility(*u)) continue;
        const UnitClass* c = UnitClassOf(*u);
        if (!c || !(c->classFlags2 & Flag2::navalBase)) continue;
        if (u->facilitySlot < kHexDirectionCount)
            if (const std::uint32_t side = waterNeighbour(u->facilitySlot)) return side;
        break;
    }
    for (int direction = 0; direction < kHexDirectionCount; ++direction)
        if (const std::uint32_t side = waterNeighbour(direction)) return side;
    return target;
}

// One pass of the walk back toward the unit: a row and a column nearer (the shorter way round on
// a wrapping map), then onto the map; a step off it is the hex (0, 0).
HexCoord StepTowardUnit(const World& world, HexCoord target, std::int32_t ux, std::int32_t uy) {
    const std::int32_t width = world.mapHeader.width;
    const std::int32_t height = world.mapHeader.height;
    const bool wraps = world.mapHeader.WrapsEastWest();
    std::int32_t x = target.x;
    std::int32_t y = target.y;
    if (uy < y) y -= 1;
    else if (uy > y) y += 1;
    if (x > ux) x += wraps && x - ux >= width / 2 ? 1 : -1;
    else if (x < ux) x += wraps && ux - x >= width / 2 ? -1 : 1;
    if (wraps && width > 0) {
        x = WrapHexColumn(x, width);
        if (y < 0 || y >= height) return HexCoord();
    } else if (x < 0 || x >= width || y < 0 || y >= height) {
        return HexCoord();
    }
    return HexCoord(std::uint16_t(x), std::uint16_t(y));
}

// The target walked back toward the unit until the unit can step onto it (and, with an access
// set, the owner of the hex first asked for is in it); at worst the unit's own hex. The pending
// copy follows the walk.
std::uint32_t WalkBackToPassable(World& world, Unit& unit, std::uint32_t target, const SlotSet* allowed) {
    const std::uint32_t here = unit.PackedPosition();
    if (target == here || (unit.unitFlags & kGoesAnywhere)) return target;
    const Hex* asked = HexAtPacked(world, target);
    const bool ownerAllowed = !allowed || allowed->Has(asked ? asked->ownerSlot : 0);
    // Once on the map every pass brings the target a row or a column nearer, so the walk ends
    // within a map's length; the bound only stops a unit recorded off the map from walking forever.
    const std::int32_t passes = std::max(world.mapHeader.width, world.mapHeader.height) + 2;
    HexCoord at = HexCoord::FromPacked(target);
    for (std::int32_t pass = 0; pass <= passes; ++pass) {
        if (unit.HexStepCost(at.Packed()) != 0 && ownerAllowed) break;
        at = StepTowardUnit(world, at, unit.x, unit.y);
        unit.pendingOrder.destination = at;
        if (at.Packed() == here) break;
    }
    return at.Packed();
}

// The path of the move, made afresh: from the unit's hex to the target, no steps yet.
void PreparePath(Unit& unit, std::uint32_t target, bool useReturnPath) {
    const std::uint32_t here = unit.PackedPosition();
    const std::uint32_t waypoints[kMovePathWaypoints] = {here, target, 0, 0, 0, 0, 0};
    std::uint32_t& handle = unit.paths[useReturnPath ? 1 : 0];
    if (MovePath* path = MovePathOf(handle)) path->Init(target, waypoints);
    else handle = NewMovePath(target, waypoints);
}

// ---- The move home ----

// Whether the unit may use a hex of `ownerSlot` as its destination or home: its own, any hex for
// movement type 3, or one of a region whose access its region uses; with a relation mask other
// than 15, only the owners the mask admits.
bool MayUseHexOf(const World& world, const Unit& unit, std::uint8_t ownerSlot, std::uint32_t mask) {
    const Region* own = world.RegionAtSlot(unit.ownerSlot);
    bool usable = ownerSlot == unit.ownerSlot || unit.movementType == kUnboundMovement;
    if (!usable && own && unit.movementType < kAccessSets)
        usable = (own->confirmedState.policyFlags & kPolicyUseGrantedAccess) &&
                 own->confirmedState.accessSets[unit.movementType].Has(ownerSlot);
    if (!usable || mask == kAnyRelation) return usable;
    if (const Region* owner = world.RegionAtSlot(ownerSlot)) return RelationAdmits(*owner, unit.ownerSlot, mask);
    return (mask & kRelationOther) != 0;  // nobody's hex
}

// A base of the unit's kind on the hex that it may use: any usable one, or with `ownOnly` one of
// its own region that hosts units.
bool BaseServes(const World& world, const Unit& unit, const Hex& hex, bool ownOnly) {
    if (ownOnly && hex.ownerSlot != unit.ownerSlot) return false;
    return HoldsBaseFor(world, hex, unit.movementType, ownOnly);
}

// A unit of the owner's that may serve as a home: standing, in service, not carried.
bool IsStandingUnitOf(const Unit& candidate, std::uint8_t ownerSlot) {
    return !(candidate.unitFlags & kUnitDestroyed) && UnitClassOf(candidate) && IsActive(candidate) &&
           candidate.carrier.IsNone() && candidate.ownerSlot == ownerSlot;
}

// The units of the owner's active queue that may serve as a moving home (a carrier ship or an
// airborne tanker), in queue order.
template <class Visit>
void ForEachQueuedHomeUnit(World& world, const Unit& unit, int category, Visit visit) {
    const UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, unit.ownerSlot, category);
    const std::uint32_t count = QueueBlockCount(block);
    for (std::uint32_t i = 1; i < count; ++i) {
        Unit* candidate = block[i].unit.get();
        if (!candidate || candidate == &unit || !IsStandingUnitOf(*candidate, unit.ownerSlot)) continue;
        if ((candidate->unitFlags & (kUnitUnregistered | kUnitFacility)) || candidate->queueIndex != category)
            continue;
        visit(*candidate, *UnitClassOf(*candidate));
    }
}

// The nearest carrier ship with room for the unit becomes its home when nearer than the home so far.
void ConsiderCarriers(World& world, Unit& unit, const UnitClass& own) {
    const bool anyCarrier = (own.classFlags & Flag::landsOnCarriers) != 0;
    if (!anyCarrier && !(own.classFlags & Flag::carriersOnly)) return;
    const std::uint32_t here = unit.PackedPosition();
    if (here == 0) return;
    Unit* best = nullptr;
    std::int32_t bestDistance = 0;
    ForEachQueuedHomeUnit(world, unit, kNavyCategory, [&](Unit& ship, const UnitClass& c) {
        const bool carrier =
            (c.classFlags & Flag::airBaseOrCarrier) || (anyCarrier && (c.classFlags & Flag::lightCarrier));
        if (!carrier || ship.hostedAircraft >= c.aircraftCapacity) return;
        const std::int32_t d = Distance(world, ship.PackedPosition(), here);
        if (!best || d < bestDistance) {
            best = &ship;
            bestDistance = d;
        }
    });
    UnitOrder& order = unit.confirmedOrder;
    if (!best || (order.homeHex != 0 && bestDistance >= Distance(world, order.homeHex, here))) return;
    order.homeHex = best->PackedPosition();
    order.targetUnit = UnitHandle::Of(best);
    unit.unitFlags |= kUnitHomeIsCarrier;
}

// The best airborne tanker with fuel for the unit: the nearest, one behind the unit counting
// double; it becomes the home when plainly nearer than the home so far.
void ConsiderTankers(World& world, Unit& unit, const UnitClass& own) {
    if (!(own.classFlags & Flag::refuelsFromTanker)) return;
    const std::uint32_t here = unit.PackedPosition();
    if (here == 0) return;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    int ahead[kHexDirectionCount] = {};
    const bool facing = unit.facingDirection < kHexDirectionCount;
    if (facing) DirectionsAround(unit.facingDirection, ahead);
    const float fuelNeeded = own.missileFuel * unit.strength;
    Unit* best = nullptr;
    std::int32_t bestScore = 0;
    std::int32_t bestDistance = 0;
    ForEachQueuedHomeUnit(world, unit, kAirCategory, [&](Unit& tanker, const UnitClass& c) {
        if ((tanker.unitFlags & kUnitLanded) || !(c.classFlags & Flag::tanker) || !(tanker.fuel >= fuelNeeded)) return;
        const std::int32_t d = Distance(world, tanker.PackedPosition(), here);
        std::int32_t score = d;
        if (facing) {
            const int toward = DirectionTowardUnit(map, unit.x, unit.y, tanker.x, tanker.y);
            if (toward != ahead[0] && toward != ahead[1] && toward != ahead[2]) score *= 2;
        }
        if (!best || score < bestScore) {
            best = &tanker;
            bestScore = score;
            bestDistance = d;
        }
    });
    UnitOrder& order = unit.confirmedOrder;
    if (!best || (order.homeHex != 0 && bestDistance >= Distance(world, order.homeHex, here))) return;
    order.homeHex = best->PackedPosition();
    unit.unitFlags |= kUnitHomeIsTanker;
    order.targetUnit = UnitHandle::Of(best);
}

// Records a return request. False when this kind of request has been made twice already.
bool CountReturnRequest(Unit& unit, bool ownBasesOnly) {
    std::uint32_t& flags = unit.unitFlags2;
    if ((!ownBasesOnly && (flags & kReturnAskedAgainAnywhere)) || (ownBasesOnly && (flags & kReturnAskedAgain)))
        return false;
    if (flags & kReturnOrdered) {
        flags |= kReturnAskedAgain;
        if (!ownBasesOnly) flags |= kReturnAskedAgainAnywhere;
    } else {
        flags |= kReturnOrdered;
    }
    return true;
}

}  // namespace

// A base in the hex's chain that keeps units of the movement type; with `hosting`, one that also
// hosts units.
Unit* MilitaryBaseFor(const World& world, const Hex& hex, std::uint8_t movementType, bool hosting) {
    for (Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (!(u->unitFlags & kUnitFacility) || !IsLiveFacility(*u) || !IsActive(*u) || !u->carrier.IsNone())
            continue;
        const UnitClass* c = UnitClassOf(*u);
        if (!c || !(c->classFlags2 & Flag2::base) || c->facilityRole != UnitClass::kRoleMilitaryBase) continue;
        if (HostedMovementType(*c) != movementType) continue;
        if (!hosting || c->aircraftCapacity != 0) return u;
    }
    return nullptr;
}

bool HoldsBaseFor(const World& world, const Hex& hex, std::uint8_t movementType, bool hosting) {
    return MilitaryBaseFor(world, hex, movementType, hosting) != nullptr;
}

// ---- The move order ----

void Unit::SetMoveOrder(std::uint32_t target, bool useReturnPath, bool cancelRoute, const SlotSet* allowedOwners) {
    World& world = TheWorld();

    // The move under way stops, and the confirmed order drops it.
    StopMoveUnderWay(*this, cancelRoute);

    // The new order is acted on at the next minute.
    confirmedOrder.orderWord |= kNewMoveAwaitsPath;
    unitFlags &= ~kUnitUpdatedThisMinute;
    orderMinute = world.simulation.minute;
    dispersalCount = 0;
    if (queueEntry != 0) MakeUnitQueueEntryDue(*this);
    CountConfirmedOrderChange(*this);

    if (!useReturnPath) unitFlags2 &= ~kRouteResumable;

    // The pending copy shows the hex asked for at once.
    if (!(pendingOrder.destination == HexCoord::FromPacked(target))) {
        CountPendingOrderChange(*this);
        pendingOrder.destination = HexCoord::FromPacked(target);
    }
    // A unit that the move hold may stop asks for the check before its next step.
    if (!IsExemptFromMoveHold(StateCopy::kPending)) {
        CountPendingOrderChange(*this);
        pendingOrder.orderFlags |= kOrderFlagHoldCheck;
    }

    if (movementType == kSeaMovement) target = SeaTargetOffLand(world, *this, target);
    target = WalkBackToPassable(world, *this, target, allowedOwners);
    PreparePath(*this, target, useReturnPath);
    SetSpeed(-1);

    if (confirmedOrder.destination.Packed() != target) {
        confirmedOrder.destination = HexCoord::FromPacked(target);
        SetSpeed(-1);
        CountConfirmedOrderChange(*this);
    }
    if (!IsExemptFromMoveHold(StateCopy::kConfirmed)) SetOrderFlags(true, kOrderFlagHoldCheck, 1);
}

// ---- The move home ----

std::uint32_t Unit::ReturnToBase(bool ownBasesOnly, bool forceSearch, std::uint8_t noTanker, std::uint32_t relationMask) {
    World& world = TheWorld();
    const std::uint32_t here = PackedPosition();
    if (!CountReturnRequest(*this, ownBasesOnly)) return here;

    const UnitClass* ownClass = UnitClassOf(*this);
    UnitOrder& order = confirmedOrder;
    const std::uint8_t m = movementType;
    const std::int32_t range = stepMinutes;
    const std::uint32_t destination = order.destination.Packed();
    // A destination that names no hex of the map is no destination.
    const Hex* dHex = destination != 0 ? HexAtPacked(world, destination) : nullptr;
    const bool dUsable = dHex && MayUseHexOf(world, *this, dHex->ownerSlot, relationMask);
    const std::int32_t dD = dHex ? Distance(world, here, destination) : 0;
    const bool nearHome = Distance(world, destination, order.homeHex) < 2;
    if (nearHome) forceSearch = false;

    // Still on the way to a usable, developed place within range: keep going.
    if (dHex && !forceSearch && !ownBasesOnly && !(ownClass && ownClass->group == kHoveringGroup) && dUsable &&
        dHex->spreadLevel > 1 && (!IsWater(world, *dHex) || LiveFacilityInSlot(world, *dHex, kComplexSlot)) &&
        dD < range)
        return destination;

    // Whether the home so far may serve again.
    const std::int32_t closeEnough = m == kSeaMovement ? 2 : 1;
    bool keep = false;
    if (order.homeHex != 0 && !forceSearch) {
        if (!(unitFlags & kHomeIsUnit)) {
            keep = true;
        } else {
            const Unit* home = order.targetUnit.get();
            if (home && IsStandingUnitOf(*home, ownerSlot)) {
                keep = !ownBasesOnly;
                if (nearHome) {
                    if (dD < range) return destination;
                    keep = false;
                } else if (Distance(world, here, order.homeHex) < closeEnough) {
                    return here;  // already with it
                }
            }
        }
    }

    if (dHex && dD < range) {
        // A base at the destination becomes the home.
        if (dUsable && BaseServes(world, *this, *dHex, ownBasesOnly)) {
            order.homeHex = destination;
            unitFlags &= ~kHomeIsUnit;
            return destination;
        }
        // So does a carrier there.
        if (ownClass && (ownClass->classFlags & (Flag::landsOnCarriers | Flag::carriersOnly)) && !ownBasesOnly &&
            dHex->HasUnitOfCategory(kNavyCategory)) {
            const std::uint32_t deck =
                Flag::airBaseOrCarrier | ((ownClass->classFlags & Flag::landsOnCarriers) ? Flag::lightCarrier : 0u);
            for (Unit* u = FirstUnitOnHex(world, *dHex); u; u = NextUnitOnHex(*u)) {
                const UnitClass* c = UnitClassOf(*u);
                if (u->queueIndex != kNavyCategory || !c || !(c->classFlags & deck) || u->ownerSlot != ownerSlot)
                    continue;
                unitFlags |= kUnitHomeIsCarrier;
                order.homeHex = destination;
                order.targetUnit = UnitHandle::Of(u);
                return destination;
            }
        }
    }

    bool searchBase = true;
    if (keep && !nearHome) {
        const std::int32_t dU = Distance(world, here, order.homeHex);
        if (dU <= range) {
            if (unitFlags & kHomeIsUnit) {
                searchBase = false;
            } else if (const Hex* g = HexAtPacked(world, order.homeHex);
                       g && !(g->presenceBits & Hex::kPresenceContested) &&
                       MayUseHexOf(world, *this, g->ownerSlot, relationMask) &&
                       BaseServes(world, *this, *g, ownBasesOnly)) {
                if (dU < closeEnough) return here;
                searchBase = false;
            }
        }
    }

    if (searchBase) {
        std::uint32_t found = 0;
        FindNearestBase(&found, here, ownBasesOnly, ownBasesOnly, m, noTanker, relationMask, 0, 0, 0, 0, nullptr);
        if (found == 0)
            if (const Unit* base = FoundBase()) found = base->PackedPosition();
        order.homeHex = found;
        unitFlags &= ~kHomeIsUnit;
        if (ownClass) {
            if (!ownBasesOnly) ConsiderCarriers(world, *this, *ownClass);
            if (noTanker == 0) ConsiderTankers(world, *this, *ownClass);
        }
    }

    // The move.
    if (order.homeHex != 0 && Distance(world, destination, order.homeHex) > 1) {
        const float fullTank = ownClass ? ownClass->missileFuel * strength * kHalfTank : 0.0f;
        SetSpeed(fuel > fullTank ? kFastReturnPercent : kNormalReturnPercent);
        if (m == kLandMovement && (unitFlags2 & kLandReturnToTarget)) {
            order.targetHex = order.homeHex;
            order.orderWord = (order.orderWord & ~kEngagementGroup) | kTargetKeepsUnitOrder;
            unitFlags2 &= ~kLandReturnToTarget;
        } else {
            const bool dropRoute = m == kAirMovement && !forceSearch && !(order.orderWord & kKeepsMissionOnReturn);
            SetMoveOrder(order.homeHex, true, dropRoute, nullptr);
            if (m == kAirMovement) {
                // An aircraft going home gives up its mission.
                DropEngagement(*this);
                ClearMission(order);
                CountConfirmedOrderChange(*this);
            }
        }
    }
    unitFlags2 |= kReturnOrdered;
    return order.destination.Packed();
}

}  // namespace vt
