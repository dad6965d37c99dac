#include "units/order_reset.h"

#include "regions/region.h"
#include "regions/two_copy.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// Unit::unitFlags.
constexpr std::uint32_t kAirEngaged = 0x80 | 0x80000;         // in an air engagement
constexpr std::uint32_t kHomeIsCarrierOrTanker = 0x1000000 | 0x20000000;  // targetUnit is home
constexpr std::uint32_t kMoveOrderFlags = 0x1 | 0x400 | 0x40000;         // dropped with every move
constexpr std::uint32_t kResetByCancelledOrders = 0x10000 | 0x20000 | 0x200000 | 0x4000000;
// Unit::unitFlags2.
constexpr std::uint32_t kMovingFlags2 = 0x2 | 0x100 | 0x800;
constexpr std::uint32_t kStoppedShort = 0x2;                  // halted before its destination
constexpr std::uint32_t kResetByCancelledOrders2 = 0x40 | 0x80 | 0x100 | 0x2000 | 0x10000 | 0x20000;
// Unit::unitFlags3.
constexpr std::uint32_t kMovingFlags3 = 0x100;
// UnitOrder::orderWord.
constexpr std::uint32_t kMissionBehaviour = 0xFF00;           // bits 8 to 15
constexpr std::uint32_t kMoveOrderWordBits = 0x40000 | 0x800000;
constexpr std::uint32_t kStationBits = 0x40000 | 0x800000;    // what a hovering unit keeps
constexpr std::uint32_t kOrderWordIgnoredForMission = 0x8000;
constexpr std::uint32_t kRouteAwaitsArrival = 0x40000000;
// UnitOrder::orderFlags and optionBits.
constexpr std::uint32_t kOrderFlagsLowByte = 0xFF;
constexpr std::uint32_t kOptionBitDroppedOnCancel = 0x20000;
// UnitOrder::options: the bits that the region's default unit options give back.
constexpr std::uint32_t kDefaultedOptions = 0x3000;


void MarkNoMoveLeft(MovePath& path) { path.pathFlags |= MovePath::kNoMoveLeft; }

// The second path stops and is no longer a route to follow.
void RetireSecondPath(Unit& unit) {
    if (MovePath* second = MovePathOf(unit.paths[1])) {
        MarkNoMoveLeft(*second);
        second->pathFlags &= ~MovePath::kValid;
    }
}

// A hovering unit in the air keeps station instead of dropping its movement.
bool KeepsStation(const Unit& unit, const UnitOrder& o) {
    const UnitClass* unitClass = UnitClassOf(unit);
    return unitClass && unitClass->group == kHoveringGroup && !(unit.unitFlags & kUnitLanded) &&
           !(o.orderState & kOrderStateInactive);
}

void KeepStation(bool confirmed, Unit& unit, UnitOrder& o) {
    o.orderWord &= kStationBits;
    if (!confirmed) return;
    if (MovePath* first = MovePathOf(unit.paths[0])) MarkNoMoveLeft(*first);
    RetireSecondPath(unit);
}

// The speed option bits of the owner's default unit options, in the copy of the pass; an owner
// without a record leaves them as they are.
void RestoreDefaultSpeedOption(bool confirmed, const Unit& unit, UnitOrder& o) {
    const Region* owner = TheWorld().RegionAtSlot(unit.ownerSlot);
    if (!owner) return;
    const std::uint32_t defaults = owner->State(confirmed ? StateCopy::kConfirmed : StateCopy::kPending).orderDefaults[1];
    o.options = (o.options & ~kDefaultedOptions) | (defaults & kDefaultedOptions);
}

}  // namespace

OrderCount::OrderCount(bool confirmed, Unit& unit, int steps) : confirmed_(confirmed), unit_(unit) {
    if (!confirmed_)
        for (int i = 0; i < steps; ++i) CountPendingOrderChange(unit_);
}

void OrderCount::Step() {
    if (confirmed_) CountConfirmedOrderChange(unit_);
}

void HoldOrderChanges(Unit& unit, int steps) {
    for (int i = 0; i < steps; ++i) CountPendingOrderChange(unit);
}

void ReleaseOrderChanges(Unit& unit, int steps) {
    for (int i = 0; i < steps; ++i) CountDownChange(unit.pendingOrderChanges);
}

int OrderResetSteps(const Unit& unit, bool confirmed) {
    return KeepsStation(unit, unit.Order(confirmed ? StateCopy::kConfirmed : StateCopy::kPending)) ? 2 : 3;
}

void DropEngagement(Unit& unit) {
    unit.engagedHex = 0;
    unit.linkedUnit = UnitHandle::None();
    unit.unitFlags &= ~kAirEngaged;
}

void Disengage(Unit& unit) {
    DropEngagement(unit);
    ClearMission(unit.confirmedOrder);
    CountConfirmedOrderChange(unit);
}

void ClearMission(UnitOrder& o) {
    o.missionTarget = 0;
    o.orderWord &= ~kMissionBehaviour;
    o.missionParameter = UnitHandle::None();
    if (o.orderWord == 0) o.missionWord = 0;
}

void StopOnTheMap(Unit& unit, bool cancelRoute) {
    unit.nextHex = HexCoord();
    unit.unitFlags &= ~kMoveOrderFlags;
    unit.unitFlags2 &= ~kMovingFlags2;
    if (MovePath* first = MovePathOf(unit.paths[0])) {
        if (cancelRoute) MarkNoMoveLeft(*first);
        const MovePath* second = MovePathOf(unit.paths[1]);
        const bool secondIsValid = second && (second->pathFlags & MovePath::kValid);
        if (!secondIsValid && !(unit.confirmedOrder.destination == HexCoord()) &&
            first->to != unit.PackedPosition()) {
            unit.unitFlags2 |= kStoppedShort;
            unit.confirmedOrder.orderWord &= ~kRouteAwaitsArrival;
        }
    }
    RetireSecondPath(unit);
    unit.ClearFlags3(kMovingFlags3);
}

void ClearMove(UnitOrder& o, bool cancelRoute) {
    o.destination = HexCoord();
    o.orderWord &= ~kMoveOrderWordBits;
    o.orderFlags &= ~kOrderFlagsLowByte;
    if (cancelRoute && (o.orderWord & ~kOrderWordIgnoredForMission) == 0 && o.missionFlags == 0) o.missionWord = 0;
}

void StopMoveUnderWay(Unit& unit, bool cancelRoute) {
    StopOnTheMap(unit, cancelRoute);
    ClearMove(unit.confirmedOrder, cancelRoute);
    CountConfirmedOrderChange(unit);
}

// Mission, targets, movement and order words dropped and the speed option back to the owner's
// default. Counts three times in each pass (twice for a hovering unit that keeps station).
void Unit::CancelOrders(bool confirmed, bool keepTraining) {
    UnitOrder& o = Order(confirmed ? StateCopy::kConfirmed : StateCopy::kPending);
    // Nothing before the station test changes what it reads.
    const bool keepsStation = KeepsStation(*this, o);
    OrderCount count(confirmed, *this, OrderResetSteps(*this, confirmed));

    if (confirmed) DropEngagement(*this);
    ClearMission(o);
    count.Step();

    if (!(unitFlags & kHomeIsCarrierOrTanker)) o.targetUnit = UnitHandle::None();
    o.targetHex = 0;

    if (keepsStation) {
        KeepStation(confirmed, *this, o);
    } else {
        if (confirmed) StopOnTheMap(*this, true);
        ClearMove(o, true);
        count.Step();
        o.orderWord = 0;
    }

    o.missionFlags = 0;
    o.missionWord = 0;
    o.orderFlags = 0;
    o.missionCount = 0;
    o.optionBits &= ~kOptionBitDroppedOnCancel;
    RestoreDefaultSpeedOption(confirmed, *this, o);
    if (confirmed) {
        unitFlags2 &= ~kResetByCancelledOrders2;
        unitFlags &= ~kResetByCancelledOrders;
        if (!keepTraining) {
            trainingDaysLeft = 0;
            dispersalCount = 0;
        }
    }
    count.Step();
}

}  // namespace vt
