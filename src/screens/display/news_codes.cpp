// The display codes of the news and e-mail pages and the objectives window: the news list of the
// selected hex in its pop-up, a news item's category icon, kind marks and body variants, the
// counts of e-mails and objectives, the state and importance of a scenario objective, the cabinet
// priority texts and the scenario's splash picture.
//
// Every number a layout, a news template or a scenario event gives that picks a word, a bit or a
// table entry is bounded first: a status outside 0..3 has no state picture and shows the nearest
// state's word (a status of 5 the word of state 3, -1 that of state 0), a template kind bit
// outside its byte is never set, a mail category outside the eight counts and a cabinet priority
// record outside the table show nothing.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "regions/news.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "screens/popup_lists.h"
#include "screens/value_accessors.h"
#include "sim/scenario_event.h"
#include "world/checked_table.h"
#include "world/data_tables.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

// The objective states that have a word (`objstatus`) and a picture.
constexpr std::int32_t kObjectiveStates = 4;
// An item's importance: its priority in steps of 11, the last step open-ended.
constexpr std::int32_t kPriorityStep = 11;
constexpr std::int32_t kLastImportance = 4;
// Codes 2290 and 2291 name a cabinet priority record by the context id modulo this.
constexpr std::int32_t kPriorityRecordModulus = 100;

const NewsTemplate* TemplateOf(const RefreshContext& c) { return c.item ? c.item->Template() : nullptr; }

// What the objectives window reads of the scenario event that raised an item: its state and
// whether it has fired. The simulation thread writes both while it runs the events; the window
// thread only loads them, each whole.
struct ObjectiveState {
    bool found = false;
    std::int32_t status = 0;
    bool fired = false;
};

ObjectiveState ObjectiveStateOf(const NewsItem* item) {
    ObjectiveState state;
    if (!item) return state;
    ScenarioEvent* event = FindScenarioEventById(item->eventId);
    if (!event) return state;
    state.found = true;
    state.status = std::atomic_ref<std::int8_t>(event->choice).load(std::memory_order_relaxed);
    state.fired = (std::atomic_ref<std::uint32_t>(event->eventFlags).load(std::memory_order_relaxed) &
                   ScenarioEvent::fired) != 0;
    return state;
}

// Record n of the cabinet priority table, counted from its first record; null outside it.
const CabinetPriority* PriorityRecord(std::int32_t id) {
    if (id < 0) return nullptr;
    World& world = TheWorld();
    std::span<const CabinetPriority> records(&world.cabinetPriorities[0][0], kCabinetGroups * kCabinetEntries);
    return CheckedEntry(records, id % kPriorityRecordModulus);
}

// ---- The news list of the selected hex ----

void FillHexNewsPopup(RefreshContext& c) {
    c.StateOnly();
    OBLISTBOX* list = c.list;
    if (!list) return;
    InterfaceState& ui = TheInterface();
    FillNewsAt(*list, TheWorld().simulation.selectedHex);
    list->FitToRows(nullptr, GetRootWidth(list->rowScreen), false, 0);
    HapScreen* popup = list->Owner();
    if (popup) {
        LayoutPopupListBoxes(*popup);
        // The pop-up opens upwards from the click, but never above the top of the screen.
        if (HapObject* root = popup->root) {
            const std::int32_t x = popup->position[0];
            const std::int32_t y = std::max(0, popup->position[1] - root->obRect.Height());
            root->obRect.Offset(x - root->obRect.x0, y - root->obRect.y0);
            root->Invalidate();
        }
    }
    ui.mailCategoryRows = list->GetRowCount();
}

// ---- A news item's template ----

void ShowCategoryIcon(RefreshContext& c) {
    c.StateOnly();
    const NewsTemplate* newsTemplate = TemplateOf(c);
    c.visible = newsTemplate != nullptr;
    if (newsTemplate) c.SetBitmapFrame(newsTemplate->category);
}

void ShowIfKindBit(RefreshContext& c) {
    c.StateOnly();
    const NewsTemplate* newsTemplate = TemplateOf(c);
    c.visible = newsTemplate && c.id >= 0 && c.id < 8 && (newsTemplate->flags >> c.id) & 1;
}

// obUdef 0 and 1 stand for the second and third variant of the item's body.
void ShowIfBodyVariant(RefreshContext& c) {
    c.StateOnly();
    const NewsTemplate* newsTemplate = TemplateOf(c);
    const StrRef* variant =
        newsTemplate ? CheckedEntry(newsTemplate->bodyFormats, std::int64_t(c.object->obUdef) + 1) : nullptr;
    c.visible = variant && c.object->obUdef >= 0 && !StrEmpty(*variant);
}

void ShowIfItem(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.item != nullptr;
}

void ShowItemShortText(RefreshContext& c) { c.ShowText(c.item ? NewsShortText(*c.item) : ""); }

// ---- Objectives ----

// The state's picture and word; a state without one leaves the picture as it is.
void ShowObjectiveStatePicture(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t status = ObjectiveStateOf(c.item).status;
    const bool known = status >= 0 && status < kObjectiveStates;
    if (known) c.SetBitmapFrame(status);
    HapObject::SetToolTip(c.object, known ? LocalizedTextOrEmpty("objstatus", status) : "", 0);
}

void ShowObjectiveStateWord(RefreshContext& c) {
    const ObjectiveState state = ObjectiveStateOf(c.item);
    if (!state.found) return c.ShowEmptyText();
    c.ShowText(LocalizedTextOrEmpty("objstatus", std::clamp(state.status, 0, kObjectiveStates - 1)));
}

// obUdef 0 shows while the objective's event has not fired, any other obUdef once it has.
void ShowByObjectiveFired(RefreshContext& c) {
    c.StateOnly();
    const ObjectiveState state = ObjectiveStateOf(c.item);
    c.visible = state.found && state.fired == (c.object->obUdef != 0);
}

// The importance 0..4 of the item: the picture, and the word of `objtype` entries 1..4 as text
// and tip. The open-ended last step has no word and leaves the picture as it is.
void ShowImportance(RefreshContext& c) {
    if (!c.item) {
        HapObject::SetToolTip(c.object, "", 0);
        return c.ShowEmptyText();
    }
    const std::int32_t importance = std::min(std::int32_t(c.item->priority) / kPriorityStep, kLastImportance);
    const bool worded = importance < kLastImportance;
    const char* word = worded ? LocalizedTextOrEmpty("objtype", importance + 1) : "";
    if (worded) c.SetBitmapFrame(importance);
    HapObject::SetToolTip(c.object, word, 0);
    c.ShowText(word);
}

// ---- Mail and objective counts ----

void ShowIfMailOfCategory(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t* count = CheckedEntry(TheInterface().mailCounts, c.id);
    c.visible = count && *count > 0;
}

// Id 0 the objectives in all; 1 and above the objectives of importance band min(id, 4); below 0
// band 0.
void ShowObjectiveCount(RefreshContext& c) {
    const InterfaceState& ui = TheInterface();
    if (c.id == 0) return c.ShowInt(ui.flaggedMailCount);
    const std::int32_t band = std::clamp(c.id, 0, InterfaceState::kFlaggedMailBands - 1);
    c.ShowInt(ui.flaggedMailBands[band]);
}

void ShowIfObjectives(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().flaggedMailCount > 0;
}

// The paging buttons (obUdef 0 and 1) show only while there is more than one objective.
void ShowObjectivePaging(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.object->obUdef >= 2 || c.object->obUdef < 0 || TheInterface().flaggedMailCount > 1;
}

// ---- Cabinet priorities ----

void ShowFirstCabinetLevel(RefreshContext& c) { c.ShowText(LocalizedTextOrEmpty("cilevel", 0)); }

void ShowPriorityName(RefreshContext& c) {
    const CabinetPriority* record = PriorityRecord(c.id);
    c.ShowText(record ? StrGet(record->texts[0]) : "");
}

void ShowPriorityText(RefreshContext& c) {
    c.StateOnly();
    if (!c.wordList) return;
    const CabinetPriority* record = PriorityRecord(c.id);
    ShowWordListText(c.wordList, record ? StrGet(record->texts[1]) : "");
}

// ---- The scenario's splash picture ----

void ShowMapSplash(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t number = TheWorld().gameSetup.mapsplash;
    c.visible = number != 0;
    // The picture is loaded again only when the scenario names another one (or the bitmap shows
    // none of it yet).
    if (c.visible && c.bitmap && (number != CurrentSplashNumber() || !ShowsSplashImage(c.bitmap)))
        ShowSplashImage(c.bitmap, number);
}

}  // namespace

void RegisterNewsCodes(DisplayCodeTable& table) {
    table.Register(2154, FillHexNewsPopup);
    table.Register(2180, ShowFirstCabinetLevel);
    table.Register(2198, ShowCategoryIcon);
    table.Register(2290, ShowPriorityName);
    table.Register(2291, ShowPriorityText);
    table.Register(2463, ShowIfMailOfCategory);
    table.Register(2545, ShowObjectiveCount);
    table.Register(2549, ShowObjectiveStatePicture);
    table.Register(2550, ShowObjectiveStateWord);
    table.Register(2551, ShowObjectivePaging);
    table.Register(2553, ShowIfObjectives);
    table.Register(2576, ShowImportance);
    table.Register(2580, ShowByObjectiveFired);
    table.Register(2584, ShowItemShortText);
    table.Register(2606, ShowIfKindBit);
    table.Register(2620, ShowMapSplash);
    table.Register(2635, ShowIfBodyVariant);
    for (std::int32_t code : {2637, 2645}) table.Register(code, ShowIfItem);
}

}  // namespace vt
