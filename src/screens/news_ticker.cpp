// The news ticker's pick from the pop-up queue, which also drops the entries that can no longer
// show, so that the queue holds only what may still reach the ticker.
#include <cstdint>
#include <mutex>

#include "platform/tick_clock.h"
#include "regions/news.h"
#include "regions/news_popup.h"
#include "regions/news_services.h"
#include "screens/interface_state.h"
#include "screens/mail_items.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint64_t kFirstShowMinutes = 60;  // plus 4 minutes per point of priority
constexpr int kTickerTimeDelay = 5;              // the entry of "opdelaysms:" that is the ticker time

enum class EntryState { kCandidate, kSpent };

// Whether the entry may show now; an entry that first becomes a candidate is marked shown now.
// The time shown is measured as the clock's difference, so a wrap of the millisecond clock does
// not end it early or keep it for ever.
EntryState Classify(NewsPopup& entry, std::uint32_t minute, std::uint32_t now, std::uint32_t tickerMs) {
    if (entry.shownAt == 0) {
        const std::uint64_t lastMinute = std::uint64_t(entry.minute) + kFirstShowMinutes + 4ull * entry.priority;
        if (minute > lastMinute) return EntryState::kSpent;
        entry.shownAt = now != 0 ? now : 1;  // 0 means never shown
        return EntryState::kCandidate;
    }
    return now - entry.shownAt < tickerMs ? EntryState::kCandidate : EntryState::kSpent;
}

}  // namespace

bool PickTickerNewsItem() {
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    NewsItem* held[kHeldNewsItems] = {};
    ui.HeldNewsItems(held);  // the item the ticker showed until now among them
    ui.tickerItem = nullptr;
    const std::uint32_t minute = world.simulation.minute;
    const std::uint32_t now = TickCountMs();
    const std::uint32_t tickerMs = TheOptions().opdelaysms[kTickerTimeDelay];

    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::NewsPopups));
    IntrusiveList<NewsPopup>::Iterator at(world.newsPopupQueue);
    while (NewsPopup* entry = at.Next()) {
        NewsItem* item = entry->item.get();
        switch (Classify(*entry, minute, now, tickerMs)) {
            case EntryState::kCandidate:
                // Among equal priorities the later entry wins.
                if (item && (!ui.tickerItem || ui.tickerItem->priority <= entry->priority)) ui.tickerItem = item;
                break;
            case EntryState::kSpent:
                if (item && HeldByInterface(item, held)) break;
                at.Unlink();
                ForgetInterfaceObject(InterfaceHandleKind::kNewsItem, item);
                NewsItem::Destroy(item);
                DeleteRecord(entry);
                break;
        }
    }
    return ui.tickerItem != nullptr;
}

}  // namespace vt
