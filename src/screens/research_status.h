// Small values the research, state and end-of-game screens show: the status of a tech or unit
// design for the local player, the regions at a sphere level and the level's name (declared with
// the interface state, the news texts use it), a list of region names, and the end-of-game screen's
// set-up. They read the World and post no commands.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt {

class HapScreen;
struct ResearchProject;
struct SlotSet;

// The statuses of GetResearchItemStatus.
inline constexpr int kResearchNotAvailable = 0;
inline constexpr int kResearchListed = 1;
inline constexpr int kResearchListedResearching = 2;  // researched last day, or a design queued
inline constexpr int kResearchHeld = 3;
inline constexpr int kResearchKnown = 4;              // also a tech id that names no tech
inline constexpr int kResearchUnfunded = 5;
inline constexpr int kResearchAwaitingPrerequisite = 6;

// The status of a tech (kind 1) or unit design (kind 2) for the local region; a given project
// supplies its own item and kind.
int GetResearchItemStatus(const ResearchProject* project, std::int32_t id, std::int32_t kind);

// The live regions without a master whose sphere level is `level`.
int CountRegionsAtSphereLevel(std::int32_t level);

// The sphere name text holds at most this many characters and its NUL.
inline constexpr std::size_t kSphereNameSize = 23;

// The region list is cut once it passes this many characters ("..." follows).
inline constexpr std::size_t kRegionListCutLength = 1003;
// A leader name in the list keeps at most this many characters, as a display name does.
inline constexpr std::size_t kListedLeaderNameChars = 63;

// The display names of the regions in `slots` (slot order, "; " between them; in a network game
// each with " (leader)"), cut with " ..." once past kRegionListCutLength characters. The text
// lives in a per-thread buffer that the next call overwrites.
const char* FormatRegionNameList(const SlotSet& slots);

// The end-of-game screen's set-up: its window must be answered (ESC leaves it open), the
// interface returns to its neutral state, and the win or loss sound plays.
void PrepareEndOfGameScreen(HapScreen& screen);

// The interface sounds of the end of a game.
inline constexpr std::int32_t kGameWonSound = 15;
inline constexpr std::int32_t kGameLostSound = 14;
// Victory codes from this one up are losses whoever is in the winner set.
inline constexpr std::int32_t kFirstLossVictoryCode = 90;

}  // namespace vt
