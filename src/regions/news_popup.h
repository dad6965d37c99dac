// An entry of the news pop-up queue: the composed item the pop-up shows, the minute it was queued,
// the item's priority and the tick clock value (milliseconds, never 0) at which the ticker first
// showed it, 0 while it has not shown. The queue owns the item.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

struct NewsItem;

struct NewsPopup : ListNode {
    Ref<NewsItem> item;
    std::uint32_t minute;
    std::uint32_t priority;
    std::uint32_t shownAt;
    std::uint8_t free28[4];
};
static_assert(sizeof(NewsPopup) == 32);

// Empties a news pop-up queue: each entry's item (with its texts) and the entry are freed; head,
// tail and count end at 0. The caller holds the queue's lock when other threads can reach it.
void ClearNewsPopupQueue(IntrusiveList<NewsPopup>& queue);

}  // namespace vt
