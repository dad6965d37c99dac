// The unit order commands that the executor carries out itself on a unit's order copies, without a
// handler of the unit: the copy of the pass (pendingOrder or confirmedOrder) is written, and the
// confirmed pass also settles the unit's own state (move paths, flags, movement figures). Each
// keeps Unit::pendingOrderChanges by the two-copy rule, some of them two or three times.
#pragma once

namespace vt {

struct CommandContext;
struct Unit;

// CMD_CANCEL_UNIT_ORDERS: mission, targets, movement and order words dropped; the speed option
// goes back to the owner's default. Counts three times (twice for a hovering unit that keeps
// station).
void CancelUnitOrders(CommandContext& context, Unit& unit);
// CMD_ADD_UNIT_ORDER_BITS: order and mission bits added; the confirmed pass has the unit updated
// at the next minute.
void AddUnitOrderBits(CommandContext& context, Unit& unit);
// CMD_SET_UNIT_DESTINATION: the destination; the confirmed pass recomputes the movement figures.
void SetUnitDestination(CommandContext& context, Unit& unit);
// CMD_CANCEL_UNIT_MOVE: the unit stops where it is.
void CancelUnitMove(CommandContext& context, Unit& unit);
// CMD_CANCEL_UNIT_MISSION: the mission and its engagement dropped.
void CancelUnitMission(CommandContext& context, Unit& unit);
// CMD_SET_UNIT_TARGET_HEX, CMD_SET_UNIT_OPTION_WORD, CMD_SET_UNIT_OPTIONS: one order word each.
void SetUnitTargetHex(CommandContext& context, Unit& unit);
void SetUnitOptionWord(CommandContext& context, Unit& unit);
void SetUnitOptions(CommandContext& context, Unit& unit);

}  // namespace vt
