/*
 * Compares the owner slots held in an object, or in a project id, with the command's regionSlot,
 * and falls back on the editor test only when none matches.
 */
#include "sim/command_ownership.h"

#include "regions/trade_item.h"
#include "screens/interface_state.h"
#include "sim/command_services.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "units/unit.h"
#include "world/hex.h"

namespace vt {

bool CommandsActAsEditor() {
    // The network flag is tested first, so a multiplayer game gets false without the local
    // interface mode being read.
    return !TheNetStage().multiplayerGame && TheCommandServices().InterfaceMode() == kGameUiMapEditor;
}

bool MayOrderUnit(const GameCommand& command, const Unit& unit) {
    return unit.ownerSlot == command.regionSlot || CommandsActAsEditor();
}

bool MayCancelTradeItem(const GameCommand& command, const TradeItem& item) {
    return item.payerSlot == command.regionSlot || item.payeeSlot == command.regionSlot || CommandsActAsEditor();
}

bool MayRepayBond(const GameCommand& command, const TradeItem& bond) {
    return bond.payerSlot == command.regionSlot || CommandsActAsEditor();
}

bool MayChangeResearchProject(const GameCommand& command, std::uint32_t projectId) {
    // The unsigned shift leaves just the top byte: 0x05000012 gives slot 5. The project itself is
    // not looked up here.
    return (projectId >> 24) == command.regionSlot || CommandsActAsEditor();
}

bool MayDirectFacilityAt(const GameCommand& command, const Hex& hex) {
    return hex.ownerSlot == command.regionSlot || CommandsActAsEditor();
}

}  // namespace vt
