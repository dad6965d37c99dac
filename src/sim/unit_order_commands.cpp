#include "sim/unit_order_commands.h"

#include "regions/region.h"
#include "sim/command_executor.h"
#include "sim/command_services.h"
#include "units/move_path.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// Unit::unitFlags.
constexpr std::uint32_t kAirEngaged = 0x80 | 0x80000;         // in an air engagement
constexpr std::uint32_t kLanded = 0x100000;                   // a hovering unit at its base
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

constexpr std::uint8_t kHoveringGroup = 13;  // UnitClass::group: keeps station when its orders go

// Pending passes count before they write, so that a refresh of the pending order running
// meanwhile on the simulation thread cannot undo the write; confirmed passes count after each
// step that the rule counts, refreshing the pending order when no change is left outstanding.
class OrderCount {
public:
    OrderCount(const CommandContext& c, Unit& unit, int counts) : confirmed_(c.confirmed), unit_(unit) {
        if (!confirmed_)
            for (int i = 0; i < counts; ++i) CountPendingOrderChange(unit_);
    }
    void Step() {
        if (confirmed_) CountConfirmedOrderChange(unit_);
    }

private:
    bool confirmed_;
    Unit& unit_;
};

// A command that writes one order copy and counts once.
template <class Write>
void WriteOrder(CommandContext& c, Unit& unit, Write write) {
    OrderCount count(c, unit, 1);
    write(unit.Order(c.Copy()));
    count.Step();
}

void MarkNoMoveLeft(MovePath& path) { path.pathFlags |= MovePath::kNoMoveLeft; }

// The second path stops and is no longer a route to follow.
void RetireSecondPath(Unit& unit) {
    if (MovePath* second = MovePathOf(unit.paths[1])) {
        MarkNoMoveLeft(*second);
        second->pathFlags &= ~MovePath::kValid;
    }
}

// The engagement of the unit ends (confirmed pass only).
void DropEngagement(Unit& unit) {
    unit.engagedHex = 0;
    unit.linkedUnit = UnitHandle::None();
    unit.unitFlags &= ~kAirEngaged;
}

void ClearMission(UnitOrder& o) {
    o.missionTarget = 0;
    o.orderWord &= ~kMissionBehaviour;
    o.missionParameter = UnitHandle::None();
    if (o.orderWord == 0) o.missionWord = 0;
}

// The confirmed pass stops the unit on the map: its next step, movement flags and paths. A unit
// halted short of a destination its first path does not reach is marked so.
void StopOnTheMap(Unit& unit) {
    unit.nextHex = HexCoord();
    unit.unitFlags &= ~kMoveOrderFlags;
    unit.unitFlags2 &= ~kMovingFlags2;
    if (MovePath* first = MovePathOf(unit.paths[0])) {
        MarkNoMoveLeft(*first);
        const MovePath* second = MovePathOf(unit.paths[1]);
        const bool secondIsValid = second && (second->pathFlags & MovePath::kValid);
        if (!secondIsValid && !(unit.confirmedOrder.destination == HexCoord()) &&
            first->to != unit.PackedPosition()) {
            unit.unitFlags2 |= kStoppedShort;
            unit.confirmedOrder.orderWord &= ~kRouteAwaitsArrival;
        }
    }
    RetireSecondPath(unit);
    unit.unitFlags3 &= ~kMovingFlags3;
}

void ClearMove(UnitOrder& o) {
    o.destination = HexCoord();
    o.orderWord &= ~kMoveOrderWordBits;
    o.orderFlags &= ~kOrderFlagsLowByte;
    if ((o.orderWord & ~kOrderWordIgnoredForMission) == 0 && o.missionFlags == 0) o.missionWord = 0;
}

// The move cancellation, with its own count.
void CancelMove(CommandContext& c, Unit& unit, OrderCount& count) {
    if (c.confirmed) StopOnTheMap(unit);
    ClearMove(unit.Order(c.Copy()));
    count.Step();
}

// A hovering unit in the air keeps station instead of dropping its movement.
bool KeepsStation(const Unit& unit, const UnitOrder& o) {
    const UnitClass* unitClass = UnitClassOf(unit);
    return unitClass && unitClass->group == kHoveringGroup && !(unit.unitFlags & kLanded) &&
           !(o.orderState & kOrderStateInactive);
}

void KeepStation(CommandContext& c, Unit& unit, UnitOrder& o) {
    o.orderWord &= kStationBits;
    if (!c.confirmed) return;
    if (MovePath* first = MovePathOf(unit.paths[0])) MarkNoMoveLeft(*first);
    RetireSecondPath(unit);
}

// The speed option bits of the owner's default unit options, in the copy of the pass; an owner
// without a record leaves them as they are.
void RestoreDefaultSpeedOption(CommandContext& c, const Unit& unit, UnitOrder& o) {
    const Region* owner = TheWorld().RegionAtSlot(unit.ownerSlot);
    if (!owner) return;
    const std::uint32_t defaults = owner->State(c.Copy()).orderDefaults[1];
    o.options = (o.options & ~kDefaultedOptions) | (defaults & kDefaultedOptions);
}

const std::uint32_t* Args(const CommandContext& c) { return c.command.args; }

}  // namespace

void CancelUnitOrders(CommandContext& c, Unit& unit) {
    UnitOrder& o = unit.Order(c.Copy());
    // Nothing before the station test changes what it reads.
    const bool keepsStation = KeepsStation(unit, o);
    OrderCount count(c, unit, keepsStation ? 2 : 3);

    if (c.confirmed) DropEngagement(unit);
    ClearMission(o);
    count.Step();

    if (!(unit.unitFlags & kHomeIsCarrierOrTanker)) o.targetUnit = UnitHandle::None();
    o.targetHex = 0;

    if (keepsStation) {
        KeepStation(c, unit, o);
    } else {
        CancelMove(c, unit, count);
        o.orderWord = 0;
    }

    o.missionFlags = 0;
    o.missionWord = 0;
    o.orderFlags = 0;
    o.missionCount = 0;
    o.optionBits &= ~kOptionBitDroppedOnCancel;
    RestoreDefaultSpeedOption(c, unit, o);
    if (c.confirmed) {
        unit.unitFlags2 &= ~kResetByCancelledOrders2;
        unit.trainingDaysLeft = 0;
        unit.unitFlags &= ~kResetByCancelledOrders;
        unit.dispersalCount = 0;
    }
    count.Step();
}

void AddUnitOrderBits(CommandContext& c, Unit& unit) {
    OrderCount count(c, unit, 1);
    UnitOrder& o = unit.Order(c.Copy());
    o.orderWord |= Args(c)[1];
    o.missionFlags |= Args(c)[2];
    if (c.confirmed) {
        // The new order is acted on at the next minute.
        unit.unitFlags &= ~kUnitUpdatedThisMinute;
        unit.orderMinute = TheWorld().simulation.minute;
        unit.dispersalCount = 0;
        if (unit.queueEntry != 0) TheCommandServices().MakeQueueEntryDue(unit);
    }
    count.Step();
}

void SetUnitDestination(CommandContext& c, Unit& unit) {
    OrderCount count(c, unit, 1);
    unit.Order(c.Copy()).destination = HexCoord::FromPacked(c.command.position);
    if (c.confirmed) RecomputeMovementRate(TheWorld(), unit);
    count.Step();
}

void CancelUnitMove(CommandContext& c, Unit& unit) {
    OrderCount count(c, unit, 1);
    CancelMove(c, unit, count);
}

void CancelUnitMission(CommandContext& c, Unit& unit) {
    if (c.confirmed) DropEngagement(unit);
    WriteOrder(c, unit, ClearMission);
}

void SetUnitTargetHex(CommandContext& c, Unit& unit) {
    WriteOrder(c, unit, [&c](UnitOrder& o) { o.targetHex = c.command.position; });
}

// An option word set by a command always carries bit 31.
void SetUnitOptionWord(CommandContext& c, Unit& unit) {
    WriteOrder(c, unit, [&c](UnitOrder& o) { o.optionBits = Args(c)[1] | 0x80000000u; });
}

void SetUnitOptions(CommandContext& c, Unit& unit) {
    WriteOrder(c, unit, [&c](UnitOrder& o) { o.options = Args(c)[1]; });
}

}  // namespace vt
