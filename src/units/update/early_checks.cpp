// The early checks of a unit's minute update, before it moves: a unit on a hex its movement class
// cannot cross steps off it or is lost, a follower keeps its target in view, a return request is
// carried out, a rotary-wing aircraft aloft keeps flying somewhere, an aircraft short of range
// slows down, and a ship or base hosting more grounded aircraft than it holds sends one off. Then
// the ground checks of a unit that is not a missile: its rights on the hex it stands on (trespass,
// the hex's owner told, capture or withdrawal; units/hex_rights.cpp).
//
// Runs for every unit every minute: nothing here allocates.
#include <algorithm>

#include "mapview/map_view.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/relation_class.h"
#include "sim/simulation_services.h"
#include "units/arrival.h"
#include "units/combat_context.h"
#include "units/combat_effects.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/hex_rights.h"
#include "units/move_path.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

// Unit::unitFlags: a return request is carried out even while a mission is under way.
constexpr std::uint32_t kUnitReturnsDuringMission = 0x400;
// Unit::unitFlags2: a return asked for own bases only keeps to them solely on the missions below.
constexpr std::uint32_t kUnit2MissionBaseSearch = 0x2000;
constexpr std::uint32_t kMissionWordsOwnBases[] = {39, 40};
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderWordMissionBits = 0xFF0000;
constexpr std::uint32_t kOrderFlagsLowByte = 0xFF;
// An aircraft slows to cruising speed when its range is within this many hexes of the way home.
constexpr std::int32_t kRangeMarginHexes = 10;
constexpr std::int32_t kCruisingPercent = 100;
constexpr std::int32_t kShortRangeHoveringStepInterval = 16;
// News to the owner of a unit lost on a hex it could not leave.
constexpr std::uint32_t kNewsStrandedAircraft = 363;
constexpr std::uint32_t kNewsStrandedUnit = 362;
// The flash of a lost unit.
constexpr std::uint32_t kLossFlashB = 16, kLossFlashC = 100;
constexpr std::uint32_t kLossFlashColour = 0xBFFFFFFFu;
// A region's standing withdrawal applies once its first commands could have executed: the command
// delay plus these minutes into the game.
constexpr std::uint32_t kWithdrawalGraceMinutes = 5;
constexpr std::int32_t kWithdrawOptionWeight = 30;

bool HasValidReturnPath(const Unit& unit) {
    const MovePath* back = MovePathOf(unit.paths[1]);
    return back && (back->pathFlags & MovePath::kValid);
}

// A unit that follows another (its home carrier or tanker) keeps the target's hex as its home and
// goes after it when it was headed there; a target gone, grounded or aboard ends the following.
void FollowTarget(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    if (!(unit.unitFlags & (kUnitHomeIsCarrier | kUnitHomeIsTanker))) return;
    UnitOrder& order = unit.confirmedOrder;
    const Unit* t = order.targetUnit.get();
    if (t && !IsDestroyed(*t) && t->classId != 0 && IsActive(*t) && !IsCarried(*t) && !IsGroundedAircraft(*t)) {
        const std::uint32_t there = t->PackedPosition();
        if (order.homeHex == there) return;
        if (order.homeHex == order.destination.Packed()) {
            const bool onReturnPath = HasValidReturnPath(unit);
            unit.SetMoveOrder(there, onReturnPath, !onReturnPath, c.accessMask);
        }
        order.homeHex = there;
        return;
    }
    unit.unitFlags &= ~(kUnitHomeIsCarrier | kUnitHomeIsTanker);
    order.homeHex = 0;
    order.targetUnit = UnitHandle::None();
}

// A requested return to a base, once no mission holds the unit (or the unit may break it off).
void CarryOutReturnRequest(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    UnitOrder& order = unit.confirmedOrder;
    if (!(order.orderWord & kOrderWordReturnRequested)) return;
    const bool free = !(order.orderWord & kOrderWordMissionBits) && (order.orderFlags & kOrderFlagsLowByte) == 0;
    if (!free && !(unit.unitFlags & kUnitReturnsDuringMission)) return;
    order.orderWord &= ~kOrderWordReturnRequested;
    StopMoveUnderWay(unit, true);
    bool ownBasesOnly = (order.orderWord & kOrderWordOwnBasesOnly) != 0;
    if ((unit.unitFlags2 & kUnit2MissionBaseSearch) &&
        std::find(std::begin(kMissionWordsOwnBases), std::end(kMissionWordsOwnBases), order.missionWord) ==
            std::end(kMissionWordsOwnBases))
        ownBasesOnly = false;
    // A ship searches the sea for its port whatever the request.
    const bool forceSearch = c.movementType == kSeaMovement || ownBasesOnly;
    unit.ReturnToBase(ownBasesOnly, forceSearch, 0, kAnyRelation);
}

// A rotary-wing aircraft in the air (or an aircraft of the flying class over open water with
// nowhere to land) cannot stop: it flies on to its destination, its home, a base, its capital, or holds over its
// hex. Out of fuel it comes down and is lost.
void KeepAircraftAloft(MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    if (unit.unitFlags & kUnitLanded) return;
    if (c.movementClass != kHoveringGroup && !(c.movementClass == kFixedWingMoveClass && c.rotaryNoLanding))
        return;
    UnitOrder& order = unit.confirmedOrder;
    if (unit.fuel == 0.0f) {
        unit.SetHexStepMinutes(0);
        order.orderFlags &= ~kOrderFlagsLowByte;
        return;
    }
    if (order.orderWord & kOrderWordMissionBits) return;
    if (!(order.destination == HexCoord()))
        unit.SetMoveOrder(order.destination.Packed(), false, true, c.accessMask);
    else if (order.homeHex != 0)
        unit.SetMoveOrder(order.homeHex, false, true, c.accessMask);
    else
        unit.ReturnToBase(false, false, 0, kAnyRelation);
    if (order.destination == HexCoord()) {
        const std::uint32_t capital = c.owner->confirmedState.PackedCapital();
        unit.SetMoveOrder(capital != 0 ? capital : unit.PackedPosition(), false, true, c.accessMask);
    }
    order.orderFlags &= ~kOrderFlagsLowByte;
}

// A unit that could not step off a hex it cannot cross is lost there, with news to its owner, the
// flash of its loss, and the sound where the local player sees it. True when it was lost.
bool LoseStrandedUnit(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    if (unit.hexStepMinutes != 0 || (unit.unitFlags & kUnitCovert)) return false;
    Region& owner = *c.owner;
    const std::uint32_t here = unit.PackedPosition();
    if (!c.unitClass->IsMissile())
        TheNewsServices().Post(owner, owner.slotIndex,
                               c.movementType == kAirMovement ? kNewsStrandedAircraft : kNewsStrandedUnit, unit.unitId);
    MapView::AddOverlaySprite(here, unit.markerOffset[0], unit.markerOffset[1], 0, kLossFlashB, kLossFlashC,
                              kLossFlashColour, 1.0f);
    const bool local = world.simulation.localSlot == std::int32_t(unit.ownerSlot);
    if (local || LocalPlayerSeesHex(world, here))
        TheSimulationServices().PlayMilitarySound(c.unitClass->lossSound, unit.ownerSlot, 0, here);
    if (local) world.simulation.lastCombatHex = here;
    ++world.unitActivity.unitsLostStranded;
    unit.Destroy(0);
    return true;
}

// The values the later phases read: the path finder's step rules and the region's standing
// instruction to withdraw units that cannot fight (none in the game's first minutes).
void PrepareLaterPhases(const World& world, MinuteUpdateContext& c) {
    PrepareStepRules(c);
    const std::uint32_t graceEnd = world.simulation.commandDelay + kWithdrawalGraceMinutes;
    c.withdrawSetting = world.simulation.minute < graceEnd ? 0 : c.owner->confirmedState.aiLevels[c.movementType & 3];
    c.withdrawOption = std::int32_t(c.unit->confirmedOrder.Option(3)) * kWithdrawOptionWeight;
}

// An aircraft whose range barely covers the way home slows to cruising speed to save fuel.
void SaveFuelForTheWayHome(const World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const std::uint32_t home = unit.confirmedOrder.homeHex;
    if (c.movementType != kAirMovement || home == 0) return;
    const std::int32_t distance = HexDistanceBetween(world, unit.PackedPosition(), home);
    if (unit.stepMinutes >= distance + kRangeMarginHexes) return;
    if (unit.confirmedOrder.speedPercent > kCruisingPercent) unit.SetSpeed(kCruisingPercent);
    if (c.movementClass == kHoveringGroup) c.stepInterval = kShortRangeHoveringStepInterval;
}

// The share of a full tank an aircraft holds (0 for a class or strength without a tank).
float FuelFraction(const Unit& aircraft) {
    const UnitClass* c = UnitClassOf(aircraft);
    const float capacity = c ? c->missileFuel * aircraft.strength : 0.0f;
    return capacity > 0.0f ? aircraft.fuel / capacity : 0.0f;
}

// A ship or base counts the grounded aircraft it hosts; with one more than it holds, the one with
// the fullest tanks takes off for another base, or flies off ahead of the host.
void LaunchSurplusAircraft(World& world, MinuteUpdateContext& c) {
    Unit& host = *c.unit;
    if (host.hostedAircraft == 0) return;
    host.hostedAircraft = 0;
    if (!c.ownHex->HasUnitOfCategory(kAirMovement)) return;
    const UnitHandle self = host.Handle();
    Unit* fullest = nullptr;
    float most = 0.0f;
    std::int32_t count = 0;
    for (Unit* a = FirstUnitOnHex(world, *c.ownHex); a; a = NextUnitOnHex(*a)) {
        if (a->queueIndex != kAirMovement || !(a->unitFlags & kUnitLanded) || !(a->confirmedOrder.targetUnit == self))
            continue;
        ++count;
        const float fraction = FuelFraction(*a);
        if (!fullest || fraction > most) {
            fullest = a;
            most = fraction;
        }
    }
    host.hostedAircraft = std::uint8_t(std::min(count, 255));
    if (count <= std::int32_t(c.unitClass->aircraftCapacity) || !fullest) return;

    Unit& a = *fullest;
    a.unitFlags &= ~kUnitLanded;
    a.ReturnToBase(false, true, 1, kAnyRelation);
    if (a.confirmedOrder.destination == HexCoord()) {
        const std::uint32_t here = host.PackedPosition();
        const HexCoord ahead =
            here == 0 ? HexCoord()
                      : HexNeighbour(HexMapShape::Of(world.mapHeader), HexCoord::FromPacked(here), FacingDirection(host.facing));
        a.SetMoveOrder(ahead.Packed(), false, true, nullptr);
        // Short of fuel it gives up the host as its home.
        const UnitClass* ac = UnitClassOf(a);
        if (ac && a.fuel < 0.5f * ac->missileFuel * a.strength) {
            a.unitFlags &= ~kUnitHomeIsCarrier;
            a.confirmedOrder.homeHex = 0;
        }
    }
    --host.hostedAircraft;
}

}  // namespace

void RunEarlyChecks(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;

    // A unit on a hex its movement class cannot cross tries to step off it.
    if (unit.hexStepMinutes == 0 && !(unit.unitFlags & kUnitCovert)) unit.SetHexStepMinutes(unit.StepTowardHeading());
    FollowTarget(c);
    CarryOutReturnRequest(c);
    KeepAircraftAloft(c);
    if (LoseStrandedUnit(world, c)) return;

    unit.unitFlags &= ~(kUnitInMotion | kUnitCaptureFailed);
    PrepareLaterPhases(world, c);
    SaveFuelForTheWayHome(world, c);
    LaunchSurplusAircraft(world, c);
}

void RunGroundChecks(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    Region& owner = *c.owner;
    Hex& hex = *c.ownHex;
    const std::uint8_t hexOwner = hex.ownerSlot;

    const bool legal = owner.confirmedState.accessSets[std::min<std::uint8_t>(c.movementType, kAccessSets - 1)].Has(hexOwner);
    if (legal) unit.unitFlags &= ~kUnitIgnoresAccess;
    HexRights rights{world,        TheArrivalServices(), unit, *c.unitClass, owner, hex, HexCoordOf(world, hex),
                     c.movementType, owner.slotIndex};
    rights.relation = RelationClassAlliedFirst(owner, hexOwner);
    rights.mayCapture = unit.IsFightingUnit() && !(owner.regionFlags & kRegionNoCapitalLand);
    // An aircraft based on an ally's ground fights that ally's war; the capture stays its own.
    const std::uint8_t baseOwner = c.baseHex->ownerSlot;
    FightBesideAlly(rights, SideOfGround(world, owner, baseOwner), baseOwner);
    ApplyRightsOnHex(rights, legal);
}

}  // namespace vt
