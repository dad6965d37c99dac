// The order setters that game commands carry. Each writes one field of the order copy of its pass
// and keeps Unit::pendingOrderChanges by the two-copy rule: the pending pass counts before it writes
// (a refresh of the pending copy on the simulation thread then cannot undo the write), the
// confirmed pass writes and then counts, which copies the confirmed order over the pending one once
// no change of this machine is outstanding.
#include <algorithm>

#include "regions/region.h"
#include "sim/game_command.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// UnitOrder::orderFlags.
constexpr std::uint32_t kInProduction = 0x80000000u;  // counted at its complex and by its region
constexpr std::uint32_t kWorkHeld = 0x40000000u;
constexpr std::uint32_t kStoodDown = 0x20000000u;
// Unit::unitFlags3.
constexpr std::uint32_t kMovingFlags3 = 0x100;

StateCopy CopyOf(bool confirmed) { return confirmed ? StateCopy::kConfirmed : StateCopy::kPending; }

template <class Write>
void ChangeOrder(Unit& unit, bool confirmed, Write write) {
    if (!confirmed) CountPendingOrderChange(unit);
    write(unit.Order(CopyOf(confirmed)));
    if (confirmed) CountConfirmedOrderChange(unit);
}

// The unit leaves production: its region's count of units (or missiles) in production falls, a unit
// leaves the garrison count of the complex on its hex, and this machine's class counters move it
// from "in production" to "ordered".
void LeaveProduction(Unit& unit) {
    World& world = TheWorld();
    Region* owner = world.RegionAtSlot(unit.ownerSlot);
    if (unit.unitFlags & kUnitMissile) {
        if (owner) Region::LowerCount(owner->missilesInProduction);
    } else {
        const std::int32_t width = world.mapHeader.width;
        if (width > 0)
            if (Hex* hex = HexAt(world, WrapHexColumn(unit.x, width), unit.y))
                hex->AddComplexUnitCount(unit.movementType, -1);
        if (owner) Region::LowerCount(owner->unitsInProduction);
    }
    if (std::int32_t(unit.ownerSlot) == world.simulation.localSlot) {
        if (UnitClass* c = const_cast<UnitClass*>(UnitClassOf(unit))) {
            Region::LowerCount(c->localInProduction);
            c->localOrdered += 1;
        }
    }
}

}  // namespace

void Unit::SetOrderFlags(bool confirmed, std::uint32_t mask, std::uint32_t set) {
    // Stand-down and hold apply to units still being built only.
    if ((mask & (kWorkHeld | kStoodDown)) && !(Order(CopyOf(confirmed)).orderState & kOrderStateIncomplete)) mask = 0;
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) {
        if (confirmed) {
            if ((mask & kInProduction) && set == 0 && (confirmedOrder.orderFlags & kInProduction))
                LeaveProduction(*this);
            ClearFlags3(kMovingFlags3);
        }
        if (set) order.orderFlags |= mask;
        else order.orderFlags &= ~mask;
    });
}

void Unit::ResetSpeedFromOption(bool confirmed) {
    ChangeOrder(*this, confirmed, [&](UnitOrder&) {
        if (!confirmed) return;
        MovePath* path = MovePathOf(paths[0]);
        if (!path) return;
        path->ReleaseSteps();
        SetSpeed(-1);
    });
}

void Unit::SetMissionTarget(bool confirmed, std::uint32_t hexWord) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) { order.missionTarget = hexWord; });
}

void Unit::SetMissionParameter(bool confirmed, Unit* unit) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) { order.missionParameter = UnitHandle::Of(unit); });
}

void Unit::SetTargetUnit(bool confirmed, Unit* unit) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) {
        order.targetUnit = UnitHandle::Of(unit);
        if (!confirmed) return;
        // A new target ends a home on a carrier or a tanker.
        if (unitFlags & kUnitHomeIsCarrier) unitFlags &= ~(kUnitHomeIsCarrier | kUnitLanded);
        if (unitFlags & kUnitHomeIsTanker) unitFlags &= ~kUnitHomeIsTanker;
    });
}

void Unit::SetOptionBits(bool confirmed, std::uint32_t bits, std::uint32_t set) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) {
        if (set) order.optionBits |= bits;
        else order.optionBits &= ~bits;
    });
}

// The index and value come from a peer: an index outside 0..15 changes nothing (only the count
// runs) and the value keeps to its two bits, so no neighbouring option is touched.
void Unit::SetOption(bool confirmed, std::uint32_t index, std::uint32_t value) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) {
        if (index < 16) order.SetOption(int(index), value);
    });
}

void Unit::SetMissionCount(bool confirmed, std::uint32_t count) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) { order.missionCount = std::uint8_t(count); });
}

void Unit::AddMissionCount(bool confirmed, std::int32_t amount) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) {
        const std::int64_t count = std::int64_t(order.missionCount) + amount;
        order.missionCount = std::uint8_t(std::clamp<std::int64_t>(count, 0, 255));
    });
}

void Unit::SetMissionWord(bool confirmed, std::uint32_t word) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) { order.missionWord = word; });
}

void Unit::SetTargetCategoryMask(bool confirmed, std::uint32_t mask) {
    ChangeOrder(*this, confirmed, [&](UnitOrder& order) { order.targetCategories = std::uint8_t(mask); });
}

// -1 takes the speed option's percent, 0 keeps the percent (normal speed when there is none); the
// movement figures then follow, which also keep the percent within what the class allows.
void Unit::SetSpeedPercent(bool confirmed, std::int32_t percent) {
    ChangeOrder(*this, confirmed, [&](UnitOrder&) {
        if (confirmed) SetSpeed(percent);
    });
}

void Unit::PostDisband() {
    const World& world = TheWorld();
    const auto localSlot = static_cast<std::uint8_t>(world.simulation.localSlot);
    struct Step {
        std::uint32_t code;
        std::uint32_t mask;
        std::uint32_t set;
    } const steps[] = {
        {CMD_SET_UNIT_ORDER_FLAGS, kInProduction, 0},
        {CMD_SET_UNIT_ORDER_FLAGS, kWorkHeld, 1},
        {CMD_SET_UNIT_ORDER_FLAGS, kStoodDown, 1},
        {CMD_DISBAND_UNIT, 0, 0},
    };
    for (const Step& step : steps) {
        GameCommand* command = NewRecord<GameCommand>(step.code, localSlot);
        command->args[0] = unitId;
        if (step.code == CMD_SET_UNIT_ORDER_FLAGS) {
            command->args[1] = step.mask;
            command->args[2] = step.set;
        }
        GameCommand::Post(command);
    }
}

}  // namespace vt
