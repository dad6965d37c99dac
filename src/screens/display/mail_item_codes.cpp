// The display codes of one news or e-mail item: the context item that context byte 1 chose (the
// news pop-up's item, an e-mail list item, the ticker's item or the current e-mail). They show the
// item's sender line, its recipients, its text and pictures, its answer buttons and their
// captions, its priority and category, and hide the buttons that do not apply to it.
//
// Every code that reads the item or its template hides its object without one (the text codes
// show an empty text instead). Numbers that come from the item or its template and pick a word,
// a person or an answer are bounded first: the reporter person is looked up in the person table
// (items also arrive from other machines), an answer index outside the template's four shows
// nothing, and a category outside the eight mail categories has no icon and no word.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "gui/hap_object.h"
#include "gui/word_list.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/slot_set.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/interface_state.h"
#include "screens/research_status.h"
#include "screens/value_accessors.h"
#include "sim/transport.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

namespace {

// The answers of a template and the captions they share: `emailresponses` has 60 words.
constexpr std::int32_t kSharedCaptions = 60;
// Answers 55 and 56 speak of the region of the item's first parameter: they make no sense about
// the player's own region.
constexpr std::uint8_t kWarmRelationsAnswer = 55;
constexpr std::uint8_t kCoolRelationsAnswer = 56;
// The reporter seats that name a department (1..8, counted from 1).
constexpr std::int32_t kLastReportingDepartment = 8;
// The importance of an item: its priority in steps of 11, at most 3.
constexpr std::int32_t kPriorityStep = 11;
constexpr std::int32_t kLastImportance = 3;
// `localwords` entries of the sender line and the recipient list.
constexpr int kMinisterWord = 10;
constexpr int kAllRecipientsWord = 16;

const NewsTemplate* TemplateOf(const RefreshContext& c) { return c.item ? c.item->Template() : nullptr; }

bool IsRead(const NewsItem& item) { return (item.newsFlags & NewsItem::readFlag) != 0; }
bool SentByLocal(const NewsItem& item) { return std::int32_t(item.sender) == TheWorld().simulation.localSlot; }

SlotSet SetOf(const std::uint32_t (&words)[8]) {
    SlotSet set;
    for (int i = 0; i < 8; ++i) set.words[i] = words[i];
    return set;
}

// The answer code of the template's answer `index` (the object's obUdef), 0 for none or outside
// the four answers.
std::uint8_t AnswerOf(const NewsTemplate& newsTemplate, std::int32_t index) {
    return CheckedValue(newsTemplate.actionKinds, index, std::uint8_t(0));
}

const char* SharedCaption(std::uint8_t answer) {
    return answer < kSharedCaptions ? LocalizedTextOrEmpty("emailresponses", answer) : "";
}

std::int32_t ImportanceOf(const NewsItem& item) {
    const std::int32_t k = std::int32_t(item.priority) / kPriorityStep;
    return k < kLastImportance ? k : kLastImportance;
}

// ---- Visibility by the item's flags and sender ----

template <bool (*Test)(const NewsItem&)>
void ShowIfItem(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.item && Test(*c.item);
}

bool Unread(const NewsItem& item) { return !IsRead(item); }
bool FromOtherRegion(const NewsItem& item) { return !SentByLocal(item); }
bool UnreadFromLocal(const NewsItem& item) { return !IsRead(item) && SentByLocal(item); }
bool UnreadFromOtherInNetworkGame(const NewsItem& item) {
    return IsNetworkGame() && !IsRead(item) && !SentByLocal(item);
}
bool ReadInNetworkGame(const NewsItem& item) { return IsNetworkGame() && IsRead(item); }
bool HasTemplateId(const NewsItem& item) { return item.templateId >= 1; }
bool HasLocation(const NewsItem& item) { return item.GetLocation(0) != 0; }

void ShowUnreadWithRecipients(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.item && !IsRead(*c.item);
    c.stateBit6 = c.item && SetOf(c.item->recipients).IsEmpty();
}

// obUdef 0: the item's first region parameter, any other obUdef its second.
void ShowIfRegionParameter(RefreshContext& c) {
    c.StateOnly();
    if (!c.item) {
        c.visible = false;
        return;
    }
    std::uint32_t first = 0, second = 0;
    c.item->GetRegionParams(first, second);
    const std::uint32_t slot = c.object->obUdef == 0 ? first : second;
    c.visible = slot > 0 && SlotSet::IsValidSlot(std::int32_t(slot));
}

void SelectIfKept(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.item != nullptr;
    c.selected = c.item && (c.item->newsFlags & NewsItem::keepFlag) != 0;
}

// ---- Texts ----

// "Name (Department minister)" for a report of the player's own government, "Region (Leader)"
// for an item another region sent.
void ShowSenderLine(RefreshContext& c) {
    if (!c.item) return c.ShowEmptyText();
    const NewsItem& item = *c.item;
    char line[256];
    if (SentByLocal(item)) {
        const Person* person = PersonAt(TheWorld(), item.reporterPerson);
        const char* name = person ? person->DisplayName(false) : "";
        const std::int32_t d = item.reporterSeat;
        if (d >= 1 && d <= kLastReportingDepartment)
            std::snprintf(line, sizeof line, "%s (%s %s)", name, LocalizedTextOrEmpty("departments", d - 1),
                          LocalizedTextOrEmpty("localwords", kMinisterWord));
        else
            std::snprintf(line, sizeof line, "%s", name);
    } else if (c.region && c.region->slotIndex != 0) {
        const std::string region = c.region->GetDisplayName(0);
        std::snprintf(line, sizeof line, "%s (%s)", region.c_str(), c.region->GetLeaderName());
    } else {
        std::snprintf(line, sizeof line, "%s", c.region ? c.region->GetDisplayName(0) : "");
    }
    c.ShowOwnedText(line);
}

void ShowRecipients(RefreshContext& c) {
    if (!c.item) return c.ShowEmptyText();
    if (IsRead(*c.item) || !SentByLocal(*c.item)) return c.ShowText(FormatRegionNameList(SetOf(c.item->recipients)));
    c.ShowText(LocalizedTextOrEmpty("localwords", kAllRecipientsWord));
}

void ShowSecondRecipients(RefreshContext& c) {
    if (!c.item || (!IsRead(*c.item) && SentByLocal(*c.item))) return c.ShowEmptyText();
    c.ShowText(FormatRegionNameList(SetOf(c.item->recipients2)));
}

void ShowItemText(RefreshContext& c) { c.ShowText(c.item ? NewsDisplayText(*c.item) : ""); }

// The item's picture text of variant obUdef in the word list; the item becomes the tool-tip's.
void ShowPictureText(RefreshContext& c) {
    c.StateOnly();
    ShowWordListText(c.wordList, c.item ? c.item->GetBodyText(c.object->obUdef) : "");
    if (!c.item) return;
    TheInterface().tooltipNewsItem = c.item;
    c.stateBit3 = !IsRead(*c.item);
}

void ShowBodyPictureText(RefreshContext& c) {
    c.StateOnly();
    ShowWordListText(c.wordList, c.item ? c.item->GetBodyText(0) : "");
    TheInterface().tooltipNewsItem = c.item;
    c.stateBit3 = !c.item || !IsRead(*c.item);
    c.visible = true;
}

// ---- Answers ----

void ShowAnswerCaption(RefreshContext& c) {
    const NewsTemplate* newsTemplate = TemplateOf(c);
    const std::uint8_t answer = newsTemplate ? AnswerOf(*newsTemplate, c.object->obUdef) : 0;
    c.ShowText(answer ? SharedCaption(answer) : "");
}

void ShowAnswerButton(RefreshContext& c) {
    c.StateOnly();
    const NewsTemplate* newsTemplate = TemplateOf(c);
    const std::uint8_t answer = newsTemplate ? AnswerOf(*newsTemplate, c.object->obUdef) : 0;
    const bool aboutLocal = (answer == kWarmRelationsAnswer || answer == kCoolRelationsAnswer) &&
                            std::int64_t(c.item->params[0]) == TheWorld().simulation.localSlot;
    c.visible = answer != 0 && !aboutLocal && !(c.item->newsFlags & NewsItem::answeredFlag);
}

// The template's own caption of the answer when it has one, else the shared word of its code.
void ShowAnswerLabel(RefreshContext& c) {
    const NewsTemplate* newsTemplate = TemplateOf(c);
    const std::uint8_t answer = newsTemplate ? AnswerOf(*newsTemplate, c.object->obUdef) : 0;
    if (!answer) {
        c.visible = false;
        HapObject::SetToolTip(c.object, "", 0);
        return c.ShowEmptyText();
    }
    const StrRef* own = CheckedEntry(newsTemplate->labels, c.object->obUdef);
    const char* caption = own && !StrEmpty(*own) ? StrGet(*own) : SharedCaption(answer);
    HapObject::SetToolTip(c.object, caption, 0);
    c.ShowText(caption);
}

// ---- The template's marks ----

void ShowCategoryIcon(RefreshContext& c) {
    c.StateOnly();
    const NewsTemplate* newsTemplate = TemplateOf(c);
    const std::int32_t category = newsTemplate ? newsTemplate->category : 0;
    c.visible = category > 0 && category < InterfaceState::kMailCategories;
    if (!c.visible) return;
    c.SetBitmapFrame(category);
    HapObject::SetToolTip(c.object, MailCategoryWord(category), 0);
}

void ShowHideSwitch(RefreshContext& c) {
    c.StateOnly();
    const NewsTemplate* newsTemplate = TemplateOf(c);
    if (!newsTemplate) {
        c.visible = false;
        return;
    }
    c.visible = !(newsTemplate->optionFlags & NewsTemplate::keepHiddenItemsFlag);
    c.selected = (newsTemplate->optionFlags & NewsTemplate::hiddenFlag) != 0;
}

void ShowPausesWhenRaised(RefreshContext& c) {
    c.StateOnly();
    const NewsTemplate* newsTemplate = TemplateOf(c);
    c.visible = newsTemplate != nullptr;
    if (newsTemplate) c.selected = newsTemplate->PausesWhenRaised();
}

// ---- Importance ----

void ShowPriorityIcon(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.item != nullptr;
    if (!c.item) return;
    const std::int32_t k = ImportanceOf(*c.item);
    c.SetBitmapFrame(k);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("ordimportance", k + 1), 0);
}

void ShowImportanceWord(RefreshContext& c) {
    if (!c.item) {
        c.visible = false;
        return c.ShowEmptyText();
    }
    c.ShowText(LocalizedTextOrEmpty("ordimportance", ImportanceOf(*c.item) + 1));
}

}  // namespace

void ShowWordListText(HapObject* wordList, const char* text) {
    if (!wordList || wordList->Type() != kHapTypeWordList) return;
    auto* words = static_cast<OBWORDLIST*>(wordList);
    const char* shown = words->Text() ? words->Text() : "";
    if (std::string_view(shown) != text) words->SetWordListText(text, 0, false);
}

const char* MailCategoryWord(std::int32_t category) {
    return category >= 0 && category < InterfaceState::kMailCategories ? LocalizedTextOrEmpty("omncat", category) : "";
}

void RegisterMailItemCodes(DisplayCodeTable& table) {
    table.Register(820, ShowPictureText);
    table.Register(880, ShowIfRegionParameter);
    for (std::int32_t code : {999, 1013}) table.Register(code, ShowIfItem<Unread>);
    table.Register(1001, ShowIfItem<HasLocation>);
    table.Register(1002, ShowUnreadWithRecipients);
    table.Register(1004, ShowIfItem<FromOtherRegion>);
    table.Register(1005, ShowSenderLine);
    table.Register(1006, ShowRecipients);
    table.Register(1007, ShowSecondRecipients);
    table.Register(1008, ShowItemText);
    table.Register(1009, ShowIfItem<ReadInNetworkGame>);
    table.Register(1011, ShowBodyPictureText);
    table.Register(1012, ShowAnswerCaption);
    table.Register(1014, ShowCategoryIcon);
    table.Register(1063, ShowHideSwitch);
    table.Register(1064, SelectIfKept);
    for (std::int32_t code : {1066, 1198}) table.Register(code, ShowIfItem<HasTemplateId>);
    table.Register(1083, ShowPriorityIcon);
    table.Register(1092, ShowImportanceWord);
    table.Register(1118, ShowAnswerButton);
    table.Register(1139, ShowAnswerLabel);
    table.Register(1189, ShowPausesWhenRaised);
    table.Register(1207, ShowIfItem<UnreadFromLocal>);
    table.Register(1208, ShowIfItem<UnreadFromOtherInNetworkGame>);
}

}  // namespace vt
