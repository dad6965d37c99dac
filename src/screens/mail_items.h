// The player's mail as the screens see it: the news item words of list rows, the ticker's pick
// from the pop-up queue. The InterfaceState members of the mail (recount, delete, compose, send)
// and StepMailSelection (screens/game_ui.h) live in screens/mail_items.cpp.
#pragma once

#include <cstdint>

namespace vt {

struct NewsItem;

// The interface word of an item of the local inbox (0 for none), and the item a word names: none
// for a word of another kind and for an item no longer in the local inbox, whose word is then
// forgotten so that it stays none. The inbox is searched under the news lock. Window thread.
std::uint32_t NewsItemWord(const NewsItem* item);
NewsItem* ResolveNewsItemWord(std::uint32_t word);

// Whether `item` is an item of the local inbox; the caller holds the news lock.
bool IsInLocalInbox(const NewsItem* item);

// Chooses the ticker's item (`InterfaceState::tickerItem`) from the news pop-up queue: of the
// entries that may show now, the one of the highest priority, the later of equal ones. An entry
// queued and never shown may first show within 60 + 4 x priority game minutes of its queueing, and
// shows for the ticker time ("opdelaysms:" value 6, milliseconds) from then. An entry that can
// never show again leaves the queue with its item, unless the interface holds that item. True when
// the ticker has an item. Window thread, every frame.
bool PickTickerNewsItem();

}  // namespace vt
