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

// The class group of each unit kind (0..21): land kinds 0..6 and 21 are group 0, the air kinds and
// the missiles (7..14) group 1, the sea kinds (15..20) group 2. A group picks the AI level and
// quality level of its branch.
inline constexpr std::uint8_t kUnitKindGroup[22] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 0};
// The unit kinds a producing facility of each branch builds (bit k = kind k): land 0..6, air 7 and
// 9..14, sea 15..20, missiles 8.
inline constexpr std::uint32_t kBuildKindMask[4] = {0x7F, 0x7E80, 0x1F8000, 0x100};
// The unit kind of the missiles.
inline constexpr std::uint32_t kMissileUnitKind = 8;
// Missile target kinds 0..3 (two MISSILEWEIGHTING rows each) and carrier kinds 0..4 (4: no carrier).
inline constexpr int kMissileTargetKinds = 4;
inline constexpr int kMissileCarrierKinds = 5;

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
