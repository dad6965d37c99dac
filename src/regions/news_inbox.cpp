// Keeping what the player sees of the news in order: pruning old and removed items, the pop-up
// queue and the news marker grid of the map.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "regions/news.h"
#include "regions/news_popup.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/world.h"

namespace vt {

namespace {

// The order of the tests decides: a removed item, or a region no longer live, is pruned even with
// the keep flag set, and the keep flag in turn beats age.
bool PrunedToday(const NewsItem& item, const Region& region, std::uint32_t today, const Options& options) {
    if ((item.newsFlags & NewsItem::removedFlag) || !region.IsLive()) return true;
    if (item.newsFlags & NewsItem::keepFlag) return false;
    const std::uint32_t age = today - item.date;
    // A setting of 0 keeps e-mail without limit. The comparison is strict: with 30 days, an e-mail
    // goes at age 31, not 30.
    if (item.newsFlags & NewsItem::emailFlag) return options.emaildeldays != 0 && age > options.emaildeldays;
    // Priority buys extra days at half its value, rounded down. With 10 days and priority 9 the
    // limit is 14, so the item goes at age 15.
    return std::int32_t(age) > options.newsdeldays + item.priority / 2;
}

}  // namespace

bool HeldByInterface(const NewsItem* item, NewsItem* const (&held)[kHeldNewsItems]) {
    return std::find(std::begin(held), std::end(held), item) != std::end(held);
}

void Region::PruneInbox() {
    World& world = TheWorld();
    NewsServices& services = TheNewsServices();
    NewsItem* held[kHeldNewsItems] = {};
    // The array starts out all null, so entries left unfilled match no item of the list.
    services.HeldItems(held);
    const Options& options = TheOptions();
    const std::uint32_t today = world.simulation.currentDate;
    const bool local = this == world.localRegion;
    {
        // The lock covers just the walk and is released before the recount and the marker rebuild,
        // which takes it again itself.
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
        IntrusiveList<NewsItem>::Iterator at(world.regionNews[slotIndex]);
        while (NewsItem* item = at.Next()) {
            // Held items stay even when flagged as removed, because the interface still points at
            // them; a later prune can take them once they are let go.
            if (HeldByInterface(item, held)) continue;
            if (!PrunedToday(*item, *this, today, options)) continue;
            // Removal goes through the iterator, so the walk can carry on after the item is gone.
            RemoveNewsItemAt(at);  // forgets the item's word (NewsItem::Destroy)
        }
    }
    if (local) {
        services.RecountMail();
        RebuildNewsHexMarkers();
    }
}

void Region::QueueNewsPopup(std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                            std::uint32_t p4, std::uint32_t bonus) {
    World& world = TheWorld();
    const NewsTemplate* newsTemplate = world.NewsTemplateById(templateId);
    // For a region other than the local one this skips the sound as well as the pop-up.
    if (!newsTemplate || this != world.localRegion) return;
    const Options& options = TheOptions();
    const std::uint32_t priority = newsTemplate->priority + bonus;
    // The comparison is made in 64 bits so that an unsigned priority and a signed level compare by
    // value.
    if (std::int64_t(priority) >= options.showlevels[2]) {
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->newsFlags = NewsItem::popupCopyFlag;
        item->templateId = templateId;
        item->priority = std::uint8_t(priority);
        item->recipient = slotIndex;
        item->params[0] = p1;
        item->params[1] = p2;
        item->params[2] = p3;
        item->params[3] = p4;
        item->ComposeText();
        // An item without text is destroyed here, since no queue entry has taken it over yet.
        if (StrEmpty(item->shortText)) {
            NewsItem::Destroy(item);
        } else {
            NewsPopup* popup = NewRecord<NewsPopup>();
            popup->item = item;
            popup->minute = world.simulation.minute;
            popup->priority = priority;
            // The entry is filled before the lock is taken, as no other thread can reach it until
            // it is in the queue.
            std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::NewsPopups));
            world.newsPopupQueue.PushBack(popup);
        }
    }
    // The sound does not depend on the display level: it can play for a template whose pop-up was
    // not queued.
    if (!newsTemplate->IsEmailOrNews() && newsTemplate->soundNumber != 0 &&
        !(options.panelFlags & Options::PanelFlag::bsoundmutestatus))
        TheNewsServices().PlaySound(newsTemplate->soundNumber);
}

void RebuildNewsHexMarkers() {
    World& world = TheWorld();
    std::uint8_t* grid = NewsMarkerGrid();
    if (!grid) return;
    // Clearing comes before the local region check, so without a local region the map is left with
    // no markers.
    std::memset(grid, 0, std::size_t(world.HexCount()));
    Region* local = world.localRegion;
    if (!local) return;
    const Options& options = TheOptions();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    for (NewsItem* item : world.regionNews[local->slotIndex]) {
        const NewsTemplate* newsTemplate = item->Template();
        if ((item->newsFlags & NewsItem::removedFlag) || !newsTemplate || newsTemplate->IsHidden() ||
            !newsTemplate->IsEmailOrNews())
            continue;
        // Objectives and briefings are marked whatever their priority; other items need at least
        // the first display level.
        if (std::int32_t(item->priority) < options.showlevels[0] && !newsTemplate->IsObjectiveOrBriefing()) continue;
        // An item can mark up to four hexes, and a location of 0 means that the parameter names
        // none.
        for (int n = 0; n < 4; ++n)
            if (const std::uint32_t location = item->GetLocation(n)) MarkNewsHex(location, newsTemplate->mapMarker);
    }
}

}  // namespace vt
