// An entry of the news pop-up queue: the composed item the pop-up shows, the minute it was queued
// and the item's priority. The queue owns the item.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

struct NewsItem;

struct NewsPopup : ListNode {
    Ref<NewsItem> item;
    std::uint32_t minute;
    std::uint32_t priority;
    std::uint8_t free24[8];
};
static_assert(sizeof(NewsPopup) == 32);

// Empties a news pop-up queue: each entry's item (with its texts) and the entry are freed; head,
// tail and count end at 0. The caller holds the queue's lock when other threads can reach it.
void ClearNewsPopupQueue(IntrusiveList<NewsPopup>& queue);

}  // namespace vt
