#include "regions/news.h"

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
