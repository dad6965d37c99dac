/*
 * Applies unit order commands to whichever order copy c.Copy() picks for the current pass, with
 * c.confirmed gating every direct change to the unit made here. Apart from the full cancel, which
 * is handed to the unit, each command opens an OrderCount for one step, writes the copy, then
 * calls Step once. Where the write is a single callable, WriteOrder supplies that sequence.
 */
#include "sim/unit_order_commands.h"

#include "regions/region.h"
#include "sim/command_executor.h"
#include "sim/command_services.h"
#include "units/move_path.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

OrderCount Count(const CommandContext& c, Unit& unit, int steps) { return OrderCount(c.confirmed, unit, steps); }

// A command that writes one order copy and counts once.
template <class Write>
void WriteOrder(CommandContext& c, Unit& unit, Write write) {
    OrderCount count = Count(c, unit, 1);
    write(unit.Order(c.Copy()));
    count.Step();
}

const std::uint32_t* Args(const CommandContext& c) { return c.command.args; }

}  // namespace

void CancelUnitOrders(CommandContext& c, Unit& unit) { unit.CancelOrders(c.confirmed); }

void AddUnitOrderBits(CommandContext& c, Unit& unit) {
    OrderCount count = Count(c, unit, 1);
    UnitOrder& o = unit.Order(c.Copy());
    // Bits are only ever added: 0x1 onto a word of 0x4 gives 0x5, and an argument of 0 changes
    // nothing.
    o.orderWord |= Args(c)[1];
    o.missionFlags |= Args(c)[2];
    if (c.confirmed) {
        // The new order is acted on at the next minute.
        unit.unitFlags &= ~kUnitUpdatedThisMinute;
        unit.orderMinute = TheWorld().simulation.minute;
        unit.dispersalCount = 0;
        // A unit without a queue entry has nothing to bring forward.
        if (unit.queueEntry != 0) TheCommandServices().MakeQueueEntryDue(unit);
    }
    count.Step();
}

void SetUnitDestination(CommandContext& c, Unit& unit) {
    OrderCount count = Count(c, unit, 1);
    unit.Order(c.Copy()).destination = HexCoord::FromPacked(c.command.position);
    if (c.confirmed) unit.SetSpeed(-1);
    count.Step();
}

void CancelUnitMove(CommandContext& c, Unit& unit) {
    OrderCount count = Count(c, unit, 1);
    if (c.confirmed) StopOnTheMap(unit, true);
    ClearMove(unit.Order(c.Copy()), true);
    count.Step();
}

void CancelUnitMission(CommandContext& c, Unit& unit) {
    // Runs before WriteOrder, so the engagement is dropped while the order copy still holds its
    // mission.
    if (c.confirmed) DropEngagement(unit);
    WriteOrder(c, unit, ClearMission);
}

void SetUnitTargetHex(CommandContext& c, Unit& unit) {
    WriteOrder(c, unit, [&c](UnitOrder& o) { o.targetHex = c.command.position; });
}

// An option word set by a command always carries bit 31.
void SetUnitOptionWord(CommandContext& c, Unit& unit) {
    // The word is replaced, not merged: argument 0x5 stores 0x80000005, and 0 stores 0x80000000.
    WriteOrder(c, unit, [&c](UnitOrder& o) { o.optionBits = Args(c)[1] | kOptionBitsSet; });
}

void SetUnitOptions(CommandContext& c, Unit& unit) {
    WriteOrder(c, unit, [&c](UnitOrder& o) { o.options = Args(c)[1]; });
}

}  // namespace vt
