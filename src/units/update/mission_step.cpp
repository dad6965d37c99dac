// The mission step of a unit under way: once its order's mission minute has come, a unit whose
// order carries mission bits keeps after the unit it attacks or follows, notices that it has
// reached its destination, goes on along a route with further waypoints, turns home when a strike
// is flown, lands at its home base, and, for a missile, explodes on its target. A unit that has
// arrived ends its move; one whose move goes on chooses its next step (units/update/next_step.cpp).
//
// Runs for every unit under way every minute: nothing here allocates.
#include <algorithm>
#include <cmath>

#include "mapview/map_view.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/relation_class.h"
#include "sim/cheat_gate.h"
#include "sim/simulation_services.h"
#include "units/combat_effects.h"
#include "units/direction_rules.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/move_path.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "shell/options.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr float kTwoPi = 6.28318531f;
// UnitOrder::orderWord.
constexpr std::uint32_t kMissionBits = 0xFF0000;
constexpr std::uint32_t kAttackParameterUnit = 0x20000;
constexpr std::uint32_t kFollowTargetUnit = 0x80000;
constexpr std::uint32_t kRouteGoesOn = 0x100000;
constexpr std::uint32_t kAirborne = 0x8000;
constexpr std::uint32_t kReturnRequest = 0x2 | 0x4;  // back to a base, own bases only
constexpr std::uint32_t kFillUpRequest = 0x2000000;
constexpr std::uint32_t kComputerFillUp = 0x80000000u;
// UnitOrder::orderFlags.
constexpr std::uint32_t kInContactWithTarget = 0x40;
constexpr std::uint32_t kHoldsSuspendingPursuit = 0x9F;
constexpr std::uint32_t kOrderFlagsLowByte = 0xFF;
constexpr std::uint32_t kStoppedOrWaiting = 0x2 | 0x4;  // out of fuel, waiting at a supply point
constexpr std::uint32_t kWaitingAtSupplyPoint = 0x4;
// UnitOrder::missionFlags.
constexpr std::uint32_t kMissionFlown = 0x80000000u;
// Unit::unitFlags.
constexpr std::uint32_t kUnitRerouting = 0x400;   // the return path does not stop the pursuit
constexpr std::uint32_t kUnitHoldsAtArrival = kUnitNeverExempt;
// Unit::unitFlags2.
constexpr std::uint32_t kUnitOnStrike = 0x800;
constexpr std::uint32_t kUnitLongFlight = 0x40000;
constexpr std::uint32_t kReturnMarksNearHome = 0x40 | 0x80 | 0x100 | 0x20000;
// Unit::unitFlags3.
constexpr std::uint32_t kUnitMovingFlag3 = 0x40000000;
// Missile impacts.
constexpr std::uint32_t kWarheadKindsOfMassEffect = F2::missileKind20000 | F2::missileKind40000;
constexpr std::uint32_t kImpactFlashColour = 0x9FFFFFFF;
// The news of a warhead of each kind: to the region struck, and to everyone else.
constexpr std::uint32_t kNewsHitByWarhead20000 = 190;
constexpr std::uint32_t kNewsStrikeWithWarhead20000 = 11;
constexpr std::uint32_t kNewsHitByWarhead40000 = 366;
constexpr std::uint32_t kNewsStrikeWithWarhead40000 = 368;
constexpr std::uint32_t kNewsHitByWarhead10000 = 365;
constexpr std::uint32_t kNewsStrikeWithWarhead10000 = 367;
// Stacking limits of a hex by category; landed aircraft at an air base may stack higher.
constexpr std::int32_t kStackLimit = 10;
constexpr std::int32_t kAirBaseStackLimit = 17;
// The loiter of a rotary-wing aircraft with nowhere to go.
constexpr float kLoiterTurn = 1.0f;
constexpr std::int32_t kLoiterPercent = 35;
// Products of the owner's stocks.
constexpr int kFuelProduct = 3;
constexpr int kSupplyProduct = 10;

bool IsLiveAndActive(const Unit& u) { return !IsDestroyed(u) && u.classId != 0 && IsActive(u) && !IsCarried(u); }

// ---- Target pursuit ----

void PursueTarget(MinuteUpdateContext& c, bool missile) {
    Unit& unit = *c.unit;
    UnitOrder& o = unit.confirmedOrder;
    const MovePath* ret = MovePathOf(unit.paths[1]);
    const bool returnValid = ret && (ret->pathFlags & MovePath::kValid);
    if ((returnValid && !(unit.unitFlags & kUnitRerouting)) || (o.orderFlags & kHoldsSuspendingPursuit)) return;

    UnitHandle target;
    if (missile) {
        if (!(c.unitClass->classFlags2 & F2::longRangeMissile)) return;
        target = o.missionParameter;
    } else {
        o.orderFlags &= ~kInContactWithTarget;
        if (o.orderWord & kAttackParameterUnit) target = o.missionParameter;
        else if (o.orderWord & kFollowTargetUnit) target = o.targetUnit;
        else return;
    }
    Unit* t = target.get();
    if (!t) {
        if (!missile) o.orderWord &= ~(kAttackParameterUnit | kFollowTargetUnit);
        return;
    }
    if (!IsLiveAndActive(*t)) {
        if (!missile) unit.CancelOrders(true);
        return;
    }
    const std::uint32_t at = t->PackedPosition();
    if (at == unit.PackedPosition()) {
        if (!missile) o.orderFlags |= kInContactWithTarget;
    } else if (at != o.destination.Packed() && c.owner->CanSeeUnit(*t)) {
        unit.SetMoveOrder(at, false, true, nullptr);
    }
}

// ---- Missile impact ----

void ShowImpact(World& world, const MinuteUpdateContext& c, std::uint8_t hitSlot) {
    const Unit& unit = *c.unit;
    const UnitClass& cls = *c.unitClass;
    const std::uint32_t hex = unit.PackedPosition();
    const bool massEffect = (cls.classFlags2 & kWarheadKindsOfMassEffect) != 0;
    const bool seen = unit.ownerSlot == world.simulation.localSlot || LocalPlayerSeesHex(world, hex);
    if (!seen && !massEffect) return;
    std::uint32_t picture = 50;
    float scale = 1.0f;
    if (massEffect) {
        scale = 3.0f * Root8(cls.warheadYield);
        picture = 200;
    }
    MapView::AddOverlaySprite(hex, unit.markerOffset[0], unit.markerOffset[1], 16, 8, picture, kImpactFlashColour,
                              scale);
    TheSimulationServices().PlayMilitarySound(cls.soundNumbers[1], unit.ownerSlot, hitSlot, hex);
    NoteCombatHex(world, unit.ownerSlot, hitSlot, hex);
}

// The missile has reached its hex: it strikes, the world hears of a warhead of mass effect, and
// the missile is gone.
void ExplodeMissile(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const UnitClass& cls = *c.unitClass;
    const std::uint32_t hex = unit.PackedPosition();
    std::int32_t engaged = 0;
    if (Unit* target = unit.confirmedOrder.missionParameter.get()) engaged = unit.BeginCombat(target);
    if (engaged == 0) {
        if (cls.classFlags & F::areaFire) {
            unit.AttackHexUnits(hex, 1.0f);
        } else if (Unit* complex = LiveFacilityInSlot(world, *c.ownHex, kComplexSlot)) {
            unit.ResolveCombat(complex, 1, 1.0f);
        }
    }

    // Nobody's hex (open sea) has no region to be told or to feel the strike.
    const std::uint8_t h = c.ownHex->ownerSlot;
    const std::uint8_t o = unit.ownerSlot;
    Region* hit = h != 0 ? world.RegionAtSlot(h) : nullptr;
    if (hit) {
        NewsServices& news = TheNewsServices();
        std::uint32_t hitNews = 0;
        std::uint32_t strikeNews = 0;
        if (cls.classFlags2 & F2::missileKind20000) {
            hitNews = kNewsHitByWarhead20000;
            strikeNews = kNewsStrikeWithWarhead20000;
        } else if (cls.classFlags2 & F2::missileKind40000) {
            hitNews = kNewsHitByWarhead40000;
            strikeNews = kNewsStrikeWithWarhead40000;
        } else if (cls.classFlags2 & F2::missileKind10000) {
            hitNews = kNewsHitByWarhead10000;
            strikeNews = kNewsStrikeWithWarhead10000;
        }
        if (hitNews != 0) {
            news.Post(*hit, h, hitNews, o, hex);
            news.PostToAll(*hit, 0, strikeNews, strikeNews, strikeNews, 0, o, h, hex);
        }
    }

    ShowImpact(world, c, h);

    if (cls.classFlags2 & kWarheadKindsOfMassEffect) {
        const float k = float(std::int32_t(world.gameSetup.wmdeff) + 1) * 0.02f;
        c.owner->SpreadWorldOpinion(-0.8f * k, k, k, 0.1f * k, 0.05f * k, 0.1f * k, -0.8f);
        if (hit) hit->SpreadWorldOpinion(0.4f * k, 0.2f * k, 0.2f * k, 0.1f * k, 0.05f * k, 0.1f * k, 0.0f);
    }

    ++world.unitActivity.missilesSpent;
    unit.Destroy(0);
}

// ---- Landing ----

// A long flight's extra load goes back to the owner's stocks: fuel above a full tank, and
// supplies above a full load (less what an overloaded carrier cannot take).
void SettleLanding(Region& owner, Unit& unit, const UnitClass& cls) {
    if (!(unit.unitFlags2 & kUnitLongFlight)) return;
    unit.unitFlags2 &= ~kUnitLongFlight;
    const float fullTank = cls.missileFuel * unit.strength;
    if (unit.fuel > fullTank) {
        owner.productRecords[kFuelProduct].stock += unit.fuel - fullTank;
        unit.fuel = fullTank;
    }
    float load = cls.missileSupplies * unit.strength;
    if (!IsCarried(unit) && !unit.firstCarried.IsNone() && unit.reserveSupplies == 0.0f) {
        const float excess = CargoWeight(unit, true, true, true) - cls.liftCapacity * unit.strength;
        if (excess > 0.0f) load = std::max(load - excess, 0.0f);
    }
    float& stock = owner.productRecords[kSupplyProduct].stock;
    if (stock > load) {
        stock += unit.supply - load;
        unit.supply = load;
    }
}

void Land(World& world, MinuteUpdateContext& c, Unit* host) {
    Unit& unit = *c.unit;
    UnitOrder& o = unit.confirmedOrder;
    o.orderFlags = (o.orderFlags & ~kOrderFlagsLowByte) | kWaitingAtSupplyPoint;
    if (host && host->hostedAircraft < 0xFF) ++host->hostedAircraft;
    SettleLanding(*c.owner, unit, *c.unitClass);
    unit.unitFlags |= kUnitLanded;
    unit.unitFlags &= ~kUnitIgnoresAccess;
    ++world.unitActivity.aircraftLanded;
}

// An aircraft on its home hex lands there, on its host ship or at the base, or is sent on to
// another base. True when it was sent on.
bool LandAtHome(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const bool landed = (unit.unitFlags & kUnitLanded) != 0;
    if (unit.unitFlags & kUnitHomeIsCarrier) {
        Unit* host = unit.confirmedOrder.targetUnit.get();
        const UnitClass* hostClass = host ? UnitClassOf(*host) : nullptr;
        // A host that has gone sends the aircraft on as a host of another region does.
        if (!host || !hostClass || host->ownerSlot != unit.ownerSlot) {
            unit.ReturnToBase(false, true, 0, kAnyRelation);
            return true;
        }
        if (host->hostedAircraft > hostClass->aircraftCapacity) return false;
        if (!landed) Land(world, c, host);
        return false;
    }
    // A rotary-wing aircraft lands at an air base, any other on supplied ground.
    const bool mayLand = c.ownHexPassable && (c.movementClass == kHoveringGroup
                                                  ? HoldsActiveFacility(world, *c.ownHex, 0, F::airBaseOrCarrier)
                                                  : !c.rotaryNoLanding && c.supplyLevel > 0);
    if (!mayLand) {
        unit.ReturnToBase(false, true, 0, kAnyRelation);
        return true;
    }
    if (!landed) Land(world, c, nullptr);
    return false;
}

// A rotary-wing aircraft with nowhere to go circles: a radian round each minute, slowly.
void Loiter(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    float aim = unit.aimAngle + ((unit.unitId & 1) ? kLoiterTurn : -kLoiterTurn);
    if (aim < 0.0f) aim += kTwoPi;
    if (aim >= kTwoPi) aim -= kTwoPi;
    unit.aimAngle = aim;
    unit.SetSpeed(kLoiterPercent);
    const HexCoord n = HexNeighbour(HexMapShape::Of(world.mapHeader), HexCoord::FromPacked(unit.PackedPosition()),
                                    FacingDirection(aim));
    unit.SetMoveOrder(n.Packed(), true, true, c.accessMask);
    unit.unitFlags |= kUnitRerouting;
}

// Too many units of the unit's category on its hex: the stack dispersal will thin them out.
void CheckStack(const World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const int category = unit.queueIndex;
    if (!c.ownHex->HasUnitOfCategory(category)) return;
    std::int32_t count = 0;
    for (const Unit* u = FirstUnitOnHex(world, *c.ownHex); u; u = NextUnitOnHex(*u)) {
        if (IsTargetCandidate(*u) && u->queueIndex == category) ++count;
    }
    const bool air = c.movementType == kAirMovement;
    const bool airBase = air && HoldsActiveFacility(world, *c.ownHex, 0, F::airBaseOrCarrier);
    const std::int32_t limit = airBase ? kAirBaseStackLimit : kStackLimit;
    if (count > limit) unit.unitFlags |= kUnitDisperses;
}

bool RouteGoesOn(const Unit& unit) {
    const MovePath* route = MovePathOf(unit.paths[0]);
    return route && !(route->pathFlags & MovePath::kNoMoveLeft);
}

// The unit has reached its destination: its route goes on or ends, a strike turns home, an
// aircraft lands, and a unit whose move is done stops. False when the move ended here.
bool ArriveAtDestination(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    UnitOrder& o = unit.confirmedOrder;
    const std::uint32_t here = unit.PackedPosition();
    MovePath* route = MovePathOf(unit.paths[0]);
    MovePath* ret = MovePathOf(unit.paths[1]);
    const bool returnValid = ret && (ret->pathFlags & MovePath::kValid);
    const bool air = c.movementType == kAirMovement;
    bool sentOn = false;
    // Whether the route was done as the unit arrived: a route closed by this arrival still counts
    // as going on for the loiter below, which waits for the next minute.
    const bool noMove = !RouteGoesOn(unit);

    if (!noMove) {
        if (!(o.orderWord & kRouteGoesOn) && !returnValid) {
            route->pathFlags |= MovePath::kNoMoveLeft;
        } else {
            route->position = here;
            route->ReleaseSteps();
            AdvanceMovePath(world, *route, !returnValid && here != route->from && here != route->to);
            unit.facingDirection = PathStepDirection(*route);
            o.destination = HexCoord::FromPacked(route->GetDestination());
        }
    } else if (unit.unitFlags2 & kUnitOnStrike) {
        // The strike is flown: home to an own base (asked again each minute until a base is
        // found; counted once).
        if (air && !(o.missionFlags & kMissionFlown)) ++world.unitActivity.aircraftAttacks;
        unit.ReturnToBase(true, true, 0, kAnyRelation);
        o.orderWord |= kReturnRequest;
        o.missionFlags |= kMissionFlown;
        sentOn = true;
    }
    if (returnValid) {
        ret->pathFlags = (ret->pathFlags | MovePath::kNoMoveLeft) & ~MovePath::kValid;
        if (unit.unitFlags & kUnitHoldsAtArrival) o.orderFlags |= kOrderFlagMoveHeld;
    }

    if (!(o.orderWord & kAirborne) || (o.orderFlags & kStoppedOrWaiting)) {
        if (o.homeHex != 0 && HexDistanceBetween(world, here, o.homeHex) < 2) unit.unitFlags2 &= ~kReturnMarksNearHome;
        if (air && o.homeHex != 0 && here == o.homeHex && LandAtHome(world, c)) sentOn = true;
    }

    const bool landed = (unit.unitFlags & kUnitLanded) != 0;
    if (landed) {
        o.orderWord &= ~(kAirborne | kOrderWordMoveUnderWay);
        unit.unitFlags &= ~kUnitInMotion;
        unit.ClearFlags3(kUnitMovingFlag3);
    }
    if (c.movementClass == kHoveringGroup && !landed && noMove && !sentOn) Loiter(world, c);
    if (!air || landed) CheckStack(world, c);

    // The end of the move.
    const bool goesOn = RouteGoesOn(unit);
    const bool ends = !sentOn && ((!air && !goesOn) ||
                                  (air && c.movementClass == kFixedWingMoveClass && !goesOn && !c.rotaryNoLanding) ||
                                  (air && landed && o.destination.Packed() == here));
    if (!ends) return true;
    const std::uint32_t holds = o.orderFlags & kOrderFlagsLowByte;
    StopMoveUnderWay(unit);
    o.orderFlags |= holds;
    if (!c.owner->IsHuman() && (o.orderWord & kFillUpRequest)) o.orderWord |= kComputerFillUp;
    return false;
}

void RunMission(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    UnitOrder& o = unit.confirmedOrder;
    const bool missile = c.unitClass->IsMissile();
    PursueTarget(c, missile);

    if (o.destination == HexCoord()) o.destination = HexCoord::FromPacked(unit.PackedPosition());
    const bool arrived = o.destination.Packed() == unit.PackedPosition() && std::fabs(unit.markerOffset[0]) < 3.0f &&
                         std::fabs(unit.markerOffset[1]) < 3.0f;
    if (arrived) {
        if (missile) {
            ExplodeMissile(world, c);
            return;
        }
        if (!ArriveAtDestination(world, c)) return;
    }
    ChooseNextStep(world, c);
}

}  // namespace

void RunMissionStep(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    // A unit that did not survive its arrival, or went aboard there, has nothing left to do.
    if (IsDestroyed(unit) || IsCarried(unit)) return;
    UnitOrder& o = unit.confirmedOrder;
    const bool minuteHasCome = o.missionMinute <= world.simulation.minute;
    if ((o.orderWord & kMissionBits) && minuteHasCome && !SimulationCheatOn(Options::CheatFlag::nomove)) {
        RunMission(world, c);
    } else if (minuteHasCome) {
        o.orderWord &= ~kOrderWordMoveUnderWay;
    }
}

}  // namespace vt
