#include "regions/news.h"

#include <cstring>
#include <mutex>

#include "world/world.h"

namespace vt {

void NewsItem::FreeTexts() {
    StrFree(shortText);
    StrFree(title);
    StrFree(bodyText);
    StrFree(attachedText);
}

void NewsItem::Destroy(NewsItem* item) {
    if (!item) return;
    item->FreeTexts();
    RecordFree(item, sizeof(NewsItem));
}

void NewsItem::Init() {
    tableWord = 0;
    next = nullptr;
    prev = nullptr;
    std::memset(locations, 0, sizeof locations);
}

void NewsItem::Assign(const NewsItem& other) {
    const std::uint32_t ownTableWord = tableWord;
    *this = other;
    tableWord = ownTableWord;
}

void NewsItem::AddToInbox(std::uint8_t slot) {
    ComposeText();
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    world.regionNews[slot].PushFront(this);
}

void ClearNewsInbox(IntrusiveList<NewsItem>& inbox) { inbox.ClearWith(NewsItem::Destroy); }

void NewsTemplate::FreeTexts() {
    StrFree(title);
    StrFree(shortFormat);
    for (StrRef& text : bodyFormats) StrFree(text);
    for (StrRef& text : labels) StrFree(text);
}

void NewsTemplate::Destroy(NewsTemplate* newsTemplate) {
    if (!newsTemplate) return;
    newsTemplate->FreeTexts();
    RecordFree(newsTemplate, sizeof(NewsTemplate));
}

}  // namespace vt
