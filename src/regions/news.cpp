/*
 * Manages the lifetime of news items and templates and answers questions about an item's content.
 * Items and templates are plain byte records that hold references to their strings, so copying one
 * shares its texts until Duplicate gives the copy its own, and the Destroy functions free the
 * strings before the record. The queries read an item's raw parameters through the kinds listed in
 * its template, which is looked up by id on each call and may be absent. IndexedTableSize supplies
 * the bounds for parameters that index world tables.
 */
#include "regions/news.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "regions/region.h"
#include "sim/scenario_event.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/hex.h"
#include "world/person.h"
#include "world/tech.h"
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
    // The screens' words of the item go first: a word of a freed item must never come to name
    // the next record given its place (the item may be freed on the simulation thread).
    ForgetInterfaceObject(InterfaceHandleKind::kNewsItem, item);
    // The text references live inside the record, so they have to be freed while it still exists.
    item->FreeTexts();
    RecordFree(item, sizeof(NewsItem));
}

void NewsItem::Init() {
    tableWord = 0;
    next = nullptr;
    prev = nullptr;
    std::memset(locations, 0, sizeof locations);
}

void NewsItem::InitFromSender(std::uint8_t senderSlot) {
    Init();
    // The flags are added with OR, so this relies on a freshly allocated, zeroed record; on a
    // reused one, old bits would survive.
    newsFlags |= emailFlag | readFlag;
    sender = senderSlot;
    reporterPerson = 0;
    templateId = 0;
}

void NewsItem::Assign(const NewsItem& other) {
    // The struct assignment overwrites the whole record, so the item's own table word is set aside
    // and put back.
    const std::uint32_t ownTableWord = tableWord;
    *this = other;
    tableWord = ownTableWord;
}

NewsItem* NewsItem::Duplicate() const {
    NewsItem* copy = NewRecord<NewsItem>();
    copy->Init();
    copy->Assign(*this);
    // Assign has just copied the source's links and text references. The links are nulled so the
    // copy doesn't point into the source's list, and the texts are duplicated so that destroying
    // one item doesn't free the other's strings. A null text stays null.
    copy->next = nullptr;
    copy->prev = nullptr;
    for (StrRef NewsItem::*text : {&NewsItem::shortText, &NewsItem::title, &NewsItem::bodyText,
                                   &NewsItem::attachedText})
        copy->*text = (this->*text) ? StrDup(StrGet(this->*text)) : StrRef();
    return copy;
}

const NewsTemplate* NewsItem::Template() const {
    return TheWorld().NewsTemplateById(templateId);
}

namespace {

constexpr std::uint8_t kParamRegion = 1;
constexpr std::uint8_t kParamUnit = 6;
constexpr std::uint8_t kParamLocation = 31;
constexpr std::uint8_t kParamRegionOther = 36;

bool IsRegionKind(std::uint8_t kind) { return kind == kParamRegion || kind == kParamRegionOther; }

// Gives 0 for slot 0, a slot beyond the table or a slot without a region.
std::uint32_t ConfirmedCapitalOf(std::uint32_t slot) {
    if (slot == 0 || slot >= std::uint32_t(kRegionSlots)) return 0;
    const Region* region = TheWorld().RegionAtSlot(int(slot));
    return region ? region->confirmedState.PackedCapital() : 0;
}

}  // namespace

// Stored locations answer first, for n from 0 to 3. Otherwise places are numbered from the
// parameters: location kinds come first, then units and regions in parameter order. With kinds {1,
// 31, 6, 0}, n = 0 gives params[1], n = 1 the capital of region params[0] and n = 2 the hex of
// unit params[2]. If n matches none of them, the recipient's capital is the answer.
std::uint32_t NewsItem::GetLocation(int n) const {
    if ((newsFlags & locationsFlag) && n >= 0 && n < 4) return locations[n];
    const NewsTemplate* newsTemplate = Template();
    if (newsTemplate && n >= 0) {
        int count = 0;
        for (int k = 0; k < 4; ++k)
            if (newsTemplate->paramKinds[k] == kParamLocation && count++ == n) return params[k];
        // The count carries on from the loop above. A unit that can't be found takes no number, so
        // the places after it move up by one.
        for (int k = 0; k < 4; ++k) {
            const std::uint8_t kind = newsTemplate->paramKinds[k];
            if (kind == kParamUnit) {
                const Unit* unit = TheWorld().FindUnitById(params[k]);
                if (!unit) continue;
                if (count++ == n) return HexCoord(std::uint16_t(unit->x), std::uint16_t(unit->y)).Packed();
            } else if (IsRegionKind(kind) && params[k] >= 1 && params[k] <= 255 &&
                       TheWorld().RegionAtSlot(int(params[k]))) {
                if (count++ == n) return ConfirmedCapitalOf(params[k]);
            }
        }
    }
    return ConfirmedCapitalOf(recipient);
}

// Zero parameters are skipped and repeats are ignored: region values 4, 4, 9 give a = 4, b = 9 and
// return 2, while 4, 4 leave b at 0 and return 1.
int NewsItem::GetRegionParams(std::uint32_t& a, std::uint32_t& b) const {
    a = 0;
    b = 0;
    const NewsTemplate* newsTemplate = Template();
    if (!newsTemplate) return 0;
    for (int k = 0; k < 4; ++k) {
        if (!IsRegionKind(newsTemplate->paramKinds[k]) || params[k] == 0) continue;
        if (a == 0) {
            a = params[k];
        } else if (params[k] != a) {
            b = params[k];
            return 2;
        }
    }
    return a != 0 ? 1 : 0;
}

// Variants 1 to 3 select the template's formats 0 to 2, and higher ones count as 3. Variant 0
// gives the item's own text, unless an objective's event picks a format. The pointer belongs to
// the item or its template, so the caller must not free it.
const char* NewsItem::GetBodyText(int variant) const {
    const NewsTemplate* newsTemplate = Template();
    if (!newsTemplate) return StrGet(bodyText);
    if (variant >= 1) return StrGet(newsTemplate->bodyFormats[std::min(variant, 3) - 1]);
    if ((newsTemplate->flags & NewsTemplate::objectiveFlag) && eventId != 0) {
        if (const ScenarioEvent* event = FindScenarioEventById(eventId)) {
            // The choice is clamped to 1 or 2, so this selects the second or third format and
            // never the first. If that format is empty, the item's own text is used.
            const int pick = std::clamp(int(event->choice), 1, 2);
            if (!StrEmpty(newsTemplate->bodyFormats[pick])) return StrGet(newsTemplate->bodyFormats[pick]);
        }
    }
    return StrGet(bodyText);
}

void ClearNewsInbox(IntrusiveList<NewsItem>& inbox) { inbox.ClearWith(NewsItem::Destroy); }

void RemoveNewsItemAt(IntrusiveList<NewsItem>::Iterator& at) {
    if (NewsItem* item = at.Unlink()) NewsItem::Destroy(item);
}

std::int64_t IndexedTableSize(const World& world, std::uint8_t kind) {
    const Simulation& sim = world.simulation;
    // Counts are held between 0 and the table's fixed capacity, so a wrong count can't widen the
    // bound: -3 gives 0.
    auto bounded = [](std::int32_t count, int limit) { return std::int64_t(std::clamp(count, 0, limit)); };
    switch (kind) {
    // A table that isn't there has size 0, which leaves no valid index. That differs from the -1
    // at the end, which says the kind indexes no table.
    case 7: return world.persons ? bounded(sim.personCount, kPersonCount) : 0;
    case 10: return world.techs ? bounded(sim.techCount, kTechCount) : 0;
    case 14:
    case 28: return world.unitClasses ? bounded(sim.unitClassCount, kUnitClassCount) : 0;
    case 15: return 128;  // treaty types
    case 16: return kWorldTreaties;
    case 17: return kVoteEntries;
    case 19: return kTrainingProgrammes;
    case 27: return kOrderRows;
    case 42: return std::int64_t(kCabinetGroups) * kCabinetEntries;
    case 43: return kSphereLevels;
    case 44: return bounded(sim.theatreCount, kTheatreCount);
    default: return -1;
    }
}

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
