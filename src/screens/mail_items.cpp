// The player's mail: the counts the department badges show, stepping through objectives and
// briefings, deleting an item, writing and sending a reply, and the words of the list rows.
#include "screens/mail_items.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "gui/hap_object.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kReplyPrefixWord = 24;     // "localwords": the prefix of a reply's title
constexpr int kQuoteHeaderPhrase = 18;   // "localphrases": the line above a quoted body
constexpr std::size_t kReplyBodyBytes = 2048;

std::recursive_mutex& NewsLock() { return TheWorld().Lock(WorldLock::News); }

IntrusiveList<NewsItem>* LocalInbox() {
    World& world = TheWorld();
    return world.localRegion ? &world.regionNews[world.localRegion->slotIndex] : nullptr;
}

void AddSlot(std::uint32_t (&set)[8], std::uint32_t slot) { set[(slot >> 5) & 7] |= 1u << (slot & 31); }
void RemoveSlot(std::uint32_t (&set)[8], std::uint32_t slot) { set[(slot >> 5) & 7] &= ~(1u << (slot & 31)); }

// A listed item: in an inbox, not removed, of a template that is not hidden.
const NewsTemplate* ListedTemplate(const NewsItem& item) {
    if (item.newsFlags & NewsItem::removedFlag) return nullptr;
    const NewsTemplate* newsTemplate = item.Template();
    return newsTemplate && !newsTemplate->IsHidden() ? newsTemplate : nullptr;
}

void ClearAttentionRings(InterfaceState& ui) {
    for (std::uint32_t& word : ui.attentionObjects) {
        auto* object = static_cast<HapObject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, word));
        if (object) HapObject::ChangeState(object, ObState::OBS_ATTENTION, false);
        word = 0;
    }
}

// The screen on show refreshed whole at once, whatever its refresh flags say; the refresh request
// is taken with it.
void RefreshOpenScreenWhole() {
    GameUi& game = TheGameUi();
    if (game.activeRoot) game.RefreshScreenObjects(game.activeRoot, 1);
    else TheInterface().refreshFlag.Take();
}

}  // namespace

bool IsInLocalInbox(const NewsItem* item) {
    const IntrusiveList<NewsItem>* inbox = LocalInbox();
    if (!item || !inbox) return false;
    for (const NewsItem* at = inbox->Head(); at; at = IntrusiveList<NewsItem>::Next(at))
        if (at == item) return true;
    return false;
}

std::uint32_t NewsItemWord(const NewsItem* item) { return InterfaceObjectWord(InterfaceHandleKind::kNewsItem, item); }

NewsItem* ResolveNewsItemWord(std::uint32_t word) {
    auto* item = static_cast<NewsItem*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, word));
    if (!item) return nullptr;
    bool live = false;
    {
        std::lock_guard<std::recursive_mutex> guard(NewsLock());
        live = IsInLocalInbox(item);
    }
    if (live) return item;
    // Gone from the inbox: the record may be freed and its place given to another item.
    ForgetInterfaceObject(InterfaceHandleKind::kNewsItem, item);
    return nullptr;
}

void InterfaceState::RecountMailItems() {
    std::fill(std::begin(mailCounts), std::end(mailCounts), 0);
    flaggedMailCount = 0;
    std::fill(std::begin(flaggedMailBands), std::end(flaggedMailBands), 0);
    IntrusiveList<NewsItem>* inbox = LocalInbox();
    if (!inbox) return;
    const std::int32_t emailLevel = TheOptions().showlevels[1];
    std::lock_guard<std::recursive_mutex> guard(NewsLock());
    for (const NewsItem* item : *inbox) {
        const NewsTemplate* newsTemplate = ListedTemplate(*item);
        if (!newsTemplate) continue;
        if (newsTemplate->flags & NewsTemplate::objectiveFlag) {
            ++flaggedMailCount;
            ++flaggedMailBands[std::min(newsTemplate->priority / 10, kFlaggedMailBands - 1)];
        }
        if ((item->newsFlags & NewsItem::emailFlag) && std::int32_t(item->priority) >= emailLevel)
            ++mailCounts[std::min<int>(newsTemplate->category, kMailCategories - 1)];
    }
}

void InterfaceState::CloseBriefingWindows() { ClearAttentionRings(*this); }

NewsItem* StepMailSelection(NewsItem* from, std::int32_t forward, std::int32_t kind) {
    if (kind != 0 && kind != 1) return nullptr;
    World& world = TheWorld();
    IntrusiveList<NewsItem>* inbox = LocalInbox();
    if (!inbox) return nullptr;
    InterfaceState& ui = TheInterface();
    const std::uint8_t wanted = kind == 0 ? NewsTemplate::objectiveFlag : NewsTemplate::briefingFlag;
    NewsItem* found = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(NewsLock());
        // A starting item that is no longer in the inbox is no start: its links lead elsewhere.
        if (!IsInLocalInbox(from)) from = forward ? inbox->Tail() : inbox->Head();
        if (!from) return nullptr;
        bool wrapped = false;
        for (NewsItem* at = from;;) {
            at = forward ? IntrusiveList<NewsItem>::Next(at) : IntrusiveList<NewsItem>::Prev(at);
            if (!at) {
                if (wrapped) break;
                wrapped = true;
                at = forward ? inbox->Head() : inbox->Tail();
            }
            if (at == from) continue;
            const NewsTemplate* newsTemplate = ListedTemplate(*at);
            if (newsTemplate && (newsTemplate->flags & wanted)) {
                found = at;
                break;
            }
        }
    }
    if (!found) return nullptr;
    if (kind == 0) {
        ui.currentMailItem = found;
        world.localRegion->objectiveEventId = found->eventId;
    } else {
        ui.currentBriefingItem = found;
        ClearAttentionRings(ui);
    }
    return found;
}

void InterfaceState::DeleteMailItem(NewsItem* item) {
    if (item) {
        VisitPlainNewsItemFields(*this, [item](NewsItem*& field) {
            if (field == item) field = nullptr;
        });
        NewsItem* expected = item;
        pendingPauseItem.value.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
        ForgetInterfaceObject(InterfaceHandleKind::kNewsItem, item);
        if (item == composedMailItem) {
            // The reply being written is in no inbox: the interface frees it itself.
            composedMailItem = nullptr;
            NewsItem::Destroy(item);
        } else if (IntrusiveList<NewsItem>* inbox = LocalInbox()) {
            std::lock_guard<std::recursive_mutex> guard(NewsLock());
            // Only an item of the local inbox is unlinked and freed; any other (a pop-up's copy,
            // which its queue owns) is left to its owner.
            if (IsInLocalInbox(item)) {
                inbox->Unlink(item);
                NewsItem::Destroy(item);
            }
        }
    }
    RecountMailItems();
    RebuildNewsHexMarkers();
    if (item) RefreshOpenScreenWhole();
}

void InterfaceState::ComposeMailItem(NewsItem* answered, std::int32_t mode) {
    World& world = TheWorld();
    if (!answered || !world.localRegion) return;
    const std::uint8_t local = world.localRegion->slotIndex;
    NewsItem* reply = NewRecord<NewsItem>();
    reply->InitFromSender(local);
    if (mode == 1) {
        std::copy(std::begin(answered->recipients), std::end(answered->recipients), std::begin(reply->recipients));
        std::copy(std::begin(answered->recipients2), std::end(answered->recipients2), std::begin(reply->recipients2));
        AddSlot(reply->recipients, answered->sender);
        RemoveSlot(reply->recipients, local);
        RemoveSlot(reply->recipients2, local);
    } else {
        AddSlot(reply->recipients, answered->sender);
    }

    // The title holds the prefix, the answered title and the terminator, whatever the language's
    // prefix length; a title that already starts with the whole prefix is not prefixed again (a
    // longer prefix is compared whole, so that a title merely sharing its first letters keeps it).
    const char* prefix = LocalizedTextOrEmpty("localwords", kReplyPrefixWord);
    const char* title = StrGet(answered->title);
    const bool isReply = std::strncmp(title, prefix, std::strlen(prefix)) == 0;
    std::string replyTitle = isReply ? std::string() : std::string(prefix);
    replyTitle += title;
    StrSet(reply->title, replyTitle.c_str());

    if (!StrEmpty(answered->bodyText)) {
        reply->bodyText = StrAlloc(kReplyBodyBytes);
        char* body = reply->bodyText.get();
        const char* header = LocalizedTextOrEmpty("localphrases", kQuoteHeaderPhrase);
        const std::size_t headerLength = std::min(std::strlen(header), kReplyBodyBytes - 1);
        std::memcpy(body, header, headerLength);
        const char* quoted = StrGet(answered->bodyText);
        const std::size_t quotedLength = std::min(std::strlen(quoted), kReplyBodyBytes - 1 - headerLength);
        std::memcpy(body + headerLength, quoted, quotedLength);
    }

    NewsItem::Destroy(composedMailItem);  // a reply left unsent gives way to the new one
    replyItem = answered;
    composedMailItem = reply;
    RefreshOpenScreenWhole();
}

void InterfaceState::ComposeNewMail(std::int32_t recipientSlot) {
    World& world = TheWorld();
    if (!world.localRegion) return;
    NewsItem* mail = NewRecord<NewsItem>();
    mail->InitFromSender(world.localRegion->slotIndex);
    if (recipientSlot > 0 && recipientSlot < kRegionSlots) AddSlot(mail->recipients, std::uint32_t(recipientSlot));
    NewsItem::Destroy(composedMailItem);
    replyItem = nullptr;
    composedMailItem = mail;
}

void InterfaceState::SendComposedMail(NewsItem* reply) {
    // Only the reply being written is sent and freed: any other item belongs to an inbox or a
    // queue, and freeing it here would leave its list pointing at freed memory.
    if (!reply || reply != composedMailItem) return;
    reply->Deliver();
    composedMailItem = nullptr;
    NewsItem::Destroy(reply);
    if (NewsItem* answered = replyItem) DeleteMailItem(answered);
    TheGameUi().ClosePopupMenus(0);
}

}  // namespace vt
