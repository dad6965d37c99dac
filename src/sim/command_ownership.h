// Whose objects a game command may act on. Commands name units, trade items, research projects
// and facility hexes by id or by position, and a peer may name anyone's; a command acts only on
// objects of its own region. The verdicts read shared world state alone (owners, payers, ids), so
// that every machine refuses the same commands.
//
// The map editor acts on anything, but only in a game on one machine: a network game never counts
// as the editor, whatever one machine's interface shows.
#pragma once

#include <cstdint>

namespace vt {

struct GameCommand;
struct Hex;
struct TradeItem;
struct Unit;

// True while the commands of this machine's game run in the map editor.
bool CommandsActAsEditor();

// The unit belongs to the command's region. Orders, activation and disbanding act on own units
// only; a second unit a command names (a target, a partner) may be anyone's.
bool MayOrderUnit(const GameCommand& command, const Unit& unit);
// The command's region pays or is paid by the line, so it may end it.
bool MayCancelTradeItem(const GameCommand& command, const TradeItem& item);
// The command's region pays the bond: it issued it.
bool MayRepayBond(const GameCommand& command, const TradeItem& bond);
// The project id's top byte is its owner's slot (the list it lives in): the command's region's.
bool MayChangeResearchProject(const GameCommand& command, std::uint32_t projectId);
// The facility's hex belongs to the command's region.
bool MayDirectFacilityAt(const GameCommand& command, const Hex& hex);

}  // namespace vt
