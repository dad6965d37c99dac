// A row of the tutorial table (section TUTORIAL): list links and 14 integer columns, the last of
// which is the index of the row's text. The World owns the 30 lists of the table.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

constexpr int kTutorialListCount = 30;

struct TutorialEntry : ListNode {
    std::int32_t columns[14];
};

// The columns (counted from 0) that name the object a step points at and waits for a click on:
// by its display code and id, or by its action and id; a pair whose first number is 0 names nothing.
inline constexpr int kTutorialTargetData = 2;
inline constexpr int kTutorialTargetDataId = 3;
inline constexpr int kTutorialTargetAction = 5;
inline constexpr int kTutorialTargetActionId = 6;
static_assert(sizeof(TutorialEntry) == 68);

}  // namespace vt
