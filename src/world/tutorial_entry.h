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
static_assert(sizeof(TutorialEntry) == 68);

}  // namespace vt
