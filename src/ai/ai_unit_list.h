// The AI's unit lists: per region slot and branch (0 land, 1 air, 2 naval, 3 submarine) a heap
// array of unit handles, rebuilt once a day by the region's worker. Word 0 holds the capacity in
// words, the listed units follow in the order of the World's unit list, and a none handle ends
// them; the response to events overwrites a used unit's word with the taken mark. Unit records
// are reused during a game, so a listed handle resolves to none once its record holds another
// unit; every reader tests the unit again before using it.
#pragma once

#include <cstdint>

#include "units/unit_handle.h"

namespace vt {

struct Region;
struct Unit;
class World;

inline constexpr int kAiBranches = 4;
inline constexpr std::uint32_t kAiListFirstCapacity = 64;  // words, the capacity word included
inline constexpr UnitHandle kAiListTaken = UnitHandle::FromValue(0xFFFFFFFFu);
// Bit 30 of a unit's pending option bits: the unit is held for another use and the AI leaves it.
inline constexpr std::uint32_t kOptionAiReserved = 0x40000000u;

// The list of a region slot's branch; null when the branch never had a listed unit.
UnitHandle* AiUnitList(World& world, std::uint8_t slot, int branch);

// Calls `visit(word)` for every word of a list that is neither taken nor the end; null or empty
// lists visit nothing. The visitor may strike the word it is given.
template <class Visit>
void ForEachAiListWord(UnitHandle* list, Visit&& visit) {
    if (!list) return;
    for (UnitHandle* word = list + 1; !word->IsNone(); ++word) {
        if (*word == kAiListTaken) continue;
        visit(*word);
    }
}

// Marks a list word taken and lowers the region's count of that branch (never below 0).
void StrikeAiListWord(Region& region, int branch, UnitHandle& word);

// True when the unit qualifies for the AI lists of region slot `slot` (the tests of the refresh).
bool IsAiListable(const World& world, const Unit& unit, std::uint8_t slot);

}  // namespace vt
