// Survival and elimination: the numbers the routines of sim/survival.cpp use (the routines
// themselves are Region members, declared in regions/region.h).
#pragma once

#include <cstdint>

namespace vt {

// News templates.
inline constexpr std::uint32_t kNewsCapitalMoved = 455;          // to the region: p1 the old capital
inline constexpr std::uint32_t kNewsCapitalMovedAbroad = 328;    // to all: slot, new, old
inline constexpr std::uint32_t kNewsCapitalTaken = 334;          // to the region: new, capturer, old
inline constexpr std::uint32_t kNewsCapitalTakenAbroad = 335;    // to all: slot, new, capturer, old
inline constexpr std::uint32_t kNewsRegionEliminated = 358;      // to all: slot, slot
inline constexpr std::uint32_t kNewsEnemyEliminated = 995;       // to the local region: slot
inline constexpr std::uint32_t kNewsAllyEliminated = 996;
inline constexpr std::uint32_t kNewsOtherEliminated = 997;
inline constexpr std::uint32_t kNewsRegionRevived = 1840;        // to all: slot

// Entry of the "localphrases" list told to the local player when a region is eliminated; it
// takes the slot (%d) and then the display name (%s).
inline constexpr int kEliminatedRegionPhrase = 57;
// The same for a region that surrenders (Region::SurrenderTo).
inline constexpr int kSurrenderedRegionPhrase = 93;

// A defunct region at war with an active region needs this many hexes to come back.
inline constexpr std::int32_t kReviveHexesAtWar = 15;
// Without its first capital a defunct region needs this many hexes (and its largest city).
inline constexpr std::int32_t kReviveHexesWithoutFirstCapital = 22;

struct Region;

// Tells everybody that the region has left play: news 358 to every live region, to the local
// region the news of how it stood with the region (996 ally, 995 enemy, 997 other), and to this
// machine's player alone a chat line, the "localphrases" entry `phraseNumber` filled with the
// region's slot and display name.
void AnnounceElimination(Region& region, int phraseNumber);

}  // namespace vt
