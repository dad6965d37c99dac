// The news and e-mail list and the objective list: the local inbox's items that the list's filter
// word admits, one layout row each, ordered by the list's mode word. The inbox is walked under the
// news lock, which collects the items' words; the rows are built from those words after it.
#include <cstdint>
#include <mutex>

#include "gui/list_box.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "screens/mail_items.h"
#include "screens/panel_list_frame.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/scenario_event.h"
#include "world/world.h"

namespace vt {

namespace {

// Filter word bits the two lists share.
constexpr std::uint32_t kContextRegionBit = 0x10;
constexpr std::uint32_t kNewsBit = 0x20;           // the news list's news; every objective item
constexpr std::uint32_t kCategoryFilter = 0x100;
constexpr std::uint32_t kLocationFilter = 0x200;
// The news list's e-mail classes.
constexpr std::uint32_t kMailHumanSubject = 0x1;
constexpr std::uint32_t kMailOtherSubject = 0x2;
constexpr std::uint32_t kMailNoSubject = 0x4;
constexpr std::uint32_t kMailContextSubject = 0x8;
// The objective list's statuses 0..2 and the template kinds (flags 0x08 and 0x10 moved up by 9).
constexpr std::uint32_t kStatusBits = 0x7;
constexpr int kKindShift = 9;
constexpr std::uint32_t kKindBits = 0x3000;

constexpr int kListGroup = 0;
constexpr const char* kNoSortText = "--";

// A filter word of 0 admits every class.
bool MeetsFilter(std::uint32_t classBits, std::uint32_t filter) { return (classBits & (filter ? filter : ~0u)) != 0; }

// The category and location filters of both lists; an item without a template is of category 0.
bool PassesPlaceFilters(const NewsItem& item, const NewsTemplate* newsTemplate, std::uint32_t filter,
                        const InterfaceState& ui) {
    if ((filter & kCategoryFilter) && std::int32_t(newsTemplate ? newsTemplate->category : 0) != ui.newsCategory)
        return false;
    if (filter & kLocationFilter) {
        for (int n = 0; n < 4; ++n)
            if (item.GetLocation(n) == ui.newsLocation) return true;
        return false;
    }
    return true;
}

// The news list's class bits of an item (0: not listed).
std::uint32_t NewsClassBits(const NewsItem& item, const InterfaceState& ui, const Options& options) {
    const World& world = TheWorld();
    std::uint32_t bits = 0;
    if (item.newsFlags & NewsItem::emailFlag) {
        if (std::int32_t(item.priority) < options.showlevels[1]) return 0;
        if (item.sender == 0) {
            bits |= kMailNoSubject;
        } else {
            const Region* subject = world.RegionAtSlot(item.sender);
            bits |= subject && subject->IsHuman() ? kMailHumanSubject : kMailOtherSubject;
        }
        if (std::int32_t(item.sender) == ui.contextRegionSlot) bits |= kMailContextSubject;
    }
    if (item.newsFlags & NewsItem::newsItemFlag) {
        if (std::int32_t(item.priority) < options.showlevels[0]) return 0;
        bits |= kNewsBit;
        std::uint32_t a = 0, b = 0;
        item.GetRegionParams(a, b);  // a missing one stays 0
        if (std::int64_t(a) == ui.contextRegionSlot || std::int64_t(b) == ui.contextRegionSlot)
            bits |= kContextRegionBit;
    }
    return bits;
}

// The objective list's class bits of an item (0: not listed).
std::uint32_t ObjectiveClassBits(const NewsItem& item, const NewsTemplate& newsTemplate, std::uint32_t filter,
                                 const InterfaceState& ui) {
    const World& world = TheWorld();
    const std::uint32_t kinds = (std::uint32_t(newsTemplate.flags) << kKindShift) & kKindBits;
    if (!(kinds & filter)) return 0;
    if (!PassesPlaceFilters(item, &newsTemplate, filter, ui)) return 0;
    std::uint32_t bits = kNewsBit;
    const ScenarioEvent* event = FindScenarioEventById(item.eventId);
    if (!event) return MeetsFilter(bits, filter) ? bits : 0;
    if (event->choice >= 0 && event->choice < 8) bits |= 1u << event->choice;
    if ((filter & kStatusBits) && !(bits & filter & kStatusBits)) return 0;
    const Region* context = world.RegionAtSlot(ui.contextRegionSlot);
    if ((context && event->subjectId == std::int32_t(context->regionId)) ||
        (event->subjectId == -1 && context && context == world.localRegion))
        bits |= kContextRegionBit;
    return MeetsFilter(bits, filter) ? bits : 0;
}

// Puts the item's word into the list's one bucket by the list's mode: 0 inbox order (newest
// first), 1 by title, otherwise by the minute it was raised, newest first (one minute's items in
// inbox order).
void AddByMode(PanelListFill& fill, const NewsItem& item, std::uint32_t mode) {
    const std::uint32_t word = NewsItemWord(&item);
    if (mode == 0) {
        fill.AddWide(kListGroup, 0, word);
    } else if (mode == 1) {
        fill.AddText(kListGroup, StrEmpty(item.title) ? kNoSortText : StrGet(item.title), word);
    } else {
        fill.AddWide(kListGroup, -std::int64_t(item.minute), word);
    }
}

// Walks the local inbox under the news lock, handing each item with its template to `visit`.
template <class Visit>
void WalkLocalInbox(Visit visit) {
    World& world = TheWorld();
    if (!world.localRegion) return;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    for (const NewsItem* item : world.regionNews[world.localRegion->slotIndex]) {
        if (item->newsFlags & NewsItem::removedFlag) continue;
        const NewsTemplate* newsTemplate = item->Template();
        if (newsTemplate && newsTemplate->IsHidden()) continue;
        visit(*item, newsTemplate);
    }
}

// One row per bucketed word, of the layout `layoutOf` gives it (none: no row); with
// "bnewsatbottom:" each row goes to the head, so the list shows the items the other way round.
template <class LayoutOf>
void AddItemRows(PanelListFill& fill, LayoutOf layoutOf) {
    const bool atHead = (TheOptions().interfaceFlags & Options::InterfaceFlag::bnewsatbottom) != 0;
    fill.buckets().ForEach(kListGroup, [&](std::uint32_t word) {
        if (HapScreen* layout = layoutOf(word))
            fill.list().AddLayoutRow(0, 0, layout, std::int32_t(word), atHead, false, false);
    });
}

}  // namespace

void InterfaceState::FillNewsList(OBLISTBOX* list) {
    if (!list) return;
    PanelListFill fill(*list, kPanelGroups, false);
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mode = list->listMode;
    const Options& options = TheOptions();
    WalkLocalInbox([&](const NewsItem& item, const NewsTemplate* newsTemplate) {
        if (!PassesPlaceFilters(item, newsTemplate, filter, *this)) return;
        if (!MeetsFilter(NewsClassBits(item, *this, options), filter)) return;
        AddByMode(fill, item, mode);
    });
    HapScreen* rowLayout = list->rowScreen;
    AddItemRows(fill, [&](std::uint32_t) { return rowLayout; });
    fill.Finish();
}

void InterfaceState::FillObjectiveList(OBLISTBOX* list) {
    if (!list) return;
    PanelListFill fill(*list, kPanelGroups, false);
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mode = list->listMode;
    WalkLocalInbox([&](const NewsItem& item, const NewsTemplate* newsTemplate) {
        if (!newsTemplate || !ObjectiveClassBits(item, *newsTemplate, filter, *this)) return;
        AddByMode(fill, item, mode);
    });
    // The current briefing has the list's row layout; every other item the header layout.
    const std::uint32_t briefingWord = currentBriefingItem ? NewsItemWord(currentBriefingItem) : 0;
    HapScreen* rowLayout = list->rowScreen;
    HapScreen* headerLayout = list->headerScreen;
    AddItemRows(fill, [&](std::uint32_t word) { return word == briefingWord ? rowLayout : headerLayout; });
    fill.Finish();
}

}  // namespace vt
