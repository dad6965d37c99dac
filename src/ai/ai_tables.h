// The computer player's data tables (sections BUILDSEQUENCE, UNITWEIGHTING, MISSILEWEIGHTING and
// AIREQRESPONSE): rows stored in file order from row 0. Each table has room for exactly the rows
// the AI reads; rows beyond them are not stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt {

inline constexpr int kBuildSequenceRows = 9;       // 3 branches x 3 level rows
inline constexpr int kBuildSequenceSteps = 16;
inline constexpr int kUnitWeightingRows = 44;      // rows A and B of each of the 22 unit kinds
inline constexpr int kMissileWeightingRows = 8;    // rows A and B of each of 4 missile target kinds
inline constexpr int kWeightingValues = 30;
inline constexpr int kAiRequestResponseRows = 16;  // one per region event kind 0..15
inline constexpr int kAiResponseEntries = 8;

// Row 3 x branch + level of the build sequence: one build step per word (bits 0..4 the unit kind,
// bits 5..7 the favoured choices).
struct BuildSequenceRow {
    std::uint32_t steps[kBuildSequenceSteps];
};
static_assert(sizeof(BuildSequenceRow) == 64);

// One row of weights by purpose, of the unit or the missile weighting table.
struct WeightingRow {
    float weights[kWeightingValues];
};
static_assert(sizeof(WeightingRow) == 120);

// Which units answer a region event of one kind: up to eight unit kinds.
struct AiResponseEntry {
    std::int32_t flags;            // 0x1 narrows the classes, 0x2 scores without the combat weight
    std::int32_t secondValue;      // not read by the AI
    std::int32_t unitKind;         // UnitClass::kind asked for
};
struct AiRequestResponseRow {
    AiResponseEntry entries[kAiResponseEntries];  // 24 integers in the file
};
static_assert(sizeof(AiRequestResponseRow) == 96);
static_assert(std::is_trivially_copyable_v<AiRequestResponseRow>);

}  // namespace vt
