/*
 * Stores the victory code and winner words in the simulation first, then derives the local slot's
 * won or lost event and posts it. The single-winner form goes through the general one.
 */
#include "sim/game_end.h"

#include <algorithm>
#include <iterator>

#include "regions/slot_set.h"
#include "shell/window_messages.h"
#include "world/simulation.h"

namespace vt {

SlotSet WinnersOf(const Simulation& simulation) {
    SlotSet winners{};
    // Equal sizes keep the copy, bounded by the source array, from overrunning or partly filling
    // the words.
    static_assert(sizeof(simulation.winnerSet) == sizeof(winners.words));
    std::copy(std::begin(simulation.winnerSet), std::end(simulation.winnerSet), winners.words);
    return winners;
}

void PostGameEndToWindow(std::uint32_t eventCode) { PostWindowMessage(kWmGameEvent, eventCode, 0); }

std::uint32_t EndTheGame(Simulation& simulation, std::int32_t victoryCode, const SlotSet& winners,
                         WinnerSetChange change, GameEndPoster post) {
    simulation.victoryCode = victoryCode;
    static_assert(sizeof(simulation.winnerSet) == sizeof(winners.words));
    // With kAdd, 0b0001 joined by 0b0100 gives 0b0101; with kReplace, 0b0100.
    for (std::size_t i = 0; i < std::size(simulation.winnerSet); ++i)
        simulation.winnerSet[i] = change == WinnerSetChange::kReplace ? winners.words[i]
                                                                       : simulation.winnerSet[i] | winners.words[i];
    // Tests this call's winners, not the merged set: a local slot named only earlier gets the lost
    // code.
    const std::uint32_t code = winners.Has(simulation.localSlot) ? kGameEventGameWon : kGameEventGameLost;
    // A null poster skips the message; the code is still returned.
    if (post) post(code);
    return code;
}

std::uint32_t EndTheGameWithWinner(Simulation& simulation, std::int32_t victoryCode, int winnerSlot,
                                   GameEndPoster post) {
    SlotSet winners{};
    winners.Add(winnerSlot);
    return EndTheGame(simulation, victoryCode, winners, WinnerSetChange::kAdd, post);
}

}  // namespace vt
