// What the action families that turn a panel's control into a game command share: the command of
// the local region with its first arguments, posted through the event services, and the region
// the selected hex (or a list) names.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

// A command of the local region, its arguments from the first on, handed to the game.
inline void PostLocalCommand(std::uint32_t code, std::initializer_list<std::uint32_t> args) {
    GameCommand* command = NewRecord<GameCommand>(code);
    std::size_t i = 0;
    for (std::uint32_t a : args)
        if (i < std::size(command->args)) command->args[i++] = a;
    TheEventServices().PostCommand(command);
}

// The region slot of the selected hex or of the region chosen in a list; 0 for none or a slot out
// of the table.
inline std::uint32_t SelectedRegionSlotOrNone() {
    const std::int32_t slot = TheInterface().selectedRegionSlot;
    return slot > 0 && slot < kRegionSlots ? std::uint32_t(slot) : 0;
}

}  // namespace vt
