// The end of a game: the one place that sets the victory code and the winners and tells the
// window thread whether the local region won. Every way a game can end (a victory hex taken or
// reached, the last survivor, research, influence, spheres, the victory date) goes through it.
#pragma once

#include <cstdint>

namespace vt {

struct Simulation;
struct SlotSet;

// How the winners join Simulation::winnerSet.
enum class WinnerSetChange : std::uint8_t {
    kAdd,      // added to the winners already named
    kReplace,  // the set becomes exactly these winners
};

// The winners named so far (Simulation::winnerSet) as a set of slots.
SlotSet WinnersOf(const Simulation& simulation);

// Posts the end event to the window thread (kWmGameEvent with 99 or 98). Callers whose tests
// record the event pass their own service's poster.
using GameEndPoster = void (*)(std::uint32_t eventCode);
void PostGameEndToWindow(std::uint32_t eventCode);

// Ends the game with `victoryCode`: the winners join the winner set and the window thread is told
// kGameEventGameWon (99) when the local region is among `winners`, else kGameEventGameLost (98).
// An empty `winners` is a loss for everyone watching. Returns the event code posted.
std::uint32_t EndTheGame(Simulation& simulation, std::int32_t victoryCode, const SlotSet& winners,
                         WinnerSetChange change, GameEndPoster post = PostGameEndToWindow);
// The same for a single winner.
std::uint32_t EndTheGameWithWinner(Simulation& simulation, std::int32_t victoryCode, int winnerSlot,
                                   GameEndPoster post = PostGameEndToWindow);

}  // namespace vt
