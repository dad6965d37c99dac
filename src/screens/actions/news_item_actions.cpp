// The buttons of a news or e-mail item's views: answer and send, show its place on the map,
// dismiss it, keep it from pruning, hide or pause on items of its kind, and perform the response
// the item offers. The item comes from the item operand; a missing or gone item makes each of them
// only refresh.
//
// A template's flag word is read by the news delivery on the simulation thread (hiding and
// pausing on arrival): the switches change it under the news lock, which the delivery holds. The
// templates are machine-local, so no command is needed. An item's own flag words are the
// interface's (the keep and removed marks of the local inbox), written under the same lock.
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "mapview/map_view.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kRetracted = 1;
// The retractable side panels: the news panel first.
constexpr std::int32_t kNewsPanel = 4;
constexpr std::int32_t kSidePanels[] = {4, 6, 5};
constexpr std::int32_t kActionButtons = 4;  // NewsTemplate::actionKinds

std::recursive_mutex& NewsLock() { return TheWorld().Lock(WorldLock::News); }

NewsTemplate* TemplateOf(const NewsItem& item) { return TheWorld().NewsTemplateById(item.templateId); }

void SetBit(std::uint32_t& word, std::uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

// ---- Answering ----

void ComposeAnswer(ActionContext& c) {
    if (NewsItem* item = c.ItemOperand()) TheInterface().ComposeMailItem(item, c.object ? c.object->obUdef : 0);
}

void SendAnswer(ActionContext& c) {
    if (NewsItem* item = c.ItemOperand()) {
        TheInterface().SendComposedMail(item);
        TheEventServices().ClosePopupMenus(0);
    }
}

void ShowOnMap(ActionContext& c) {
    const NewsItem* item = c.ItemOperand();
    if (!item) return;
    const std::uint32_t at = item->GetLocation(0);
    TheInterface().SelectHexPacked(at);
    MapView::CenterOnHex(at);
}

// ---- The item's marks ----

// The item leaves the player's view (it stays in the inbox until the upkeep prunes it), the view
// that showed it closes, and the mail counts and the map's news marks follow.
void Dismiss(ActionContext& c) {
    NewsItem* item = c.ItemOperand();
    if (!item) return;
    InterfaceState& ui = TheInterface();
    const std::int32_t udef = c.object ? c.object->obUdef : 0;
    if (udef != 0 && ui.newsViewMode != kNewsViewPopupMenu) {
        GameUi& game = TheGameUi();
        game.ResetHover();
        game.CloseTooltipWindow();
    } else {
        TheEventServices().ClosePopupMenus(0);
    }
    if (udef == 0) ui.SetPanelToggle(kNewsPanel, kRetracted);
    {
        std::lock_guard<std::recursive_mutex> guard(NewsLock());
        item->newsFlags |= NewsItem::removedFlag;
    }
    if (ui.currentMailItem == item) ui.currentMailItem = nullptr;
    ui.DeleteMailItem(nullptr);  // recounts and marks the map again
}

void Protect(ActionContext& c) {
    NewsItem* item = c.ItemOperand();
    if (!item) return;
    std::lock_guard<std::recursive_mutex> guard(NewsLock());
    SetBit(item->newsFlags, NewsItem::keepFlag, c.ObjectSelected());
}

void HideThisKind(ActionContext& c) {
    const NewsItem* item = c.ItemOperand();
    NewsTemplate* kind = item ? TemplateOf(*item) : nullptr;
    if (!kind) return;
    std::lock_guard<std::recursive_mutex> guard(NewsLock());
    SetBit(kind->optionFlags, NewsTemplate::hiddenFlag, c.ObjectSelected());
}

void TogglePauseOnThisKind(ActionContext& c) {
    const NewsItem* item = c.ItemOperand();
    NewsTemplate* kind = item ? TemplateOf(*item) : nullptr;
    if (!kind) return;
    std::lock_guard<std::recursive_mutex> guard(NewsLock());
    kind->optionFlags ^= NewsTemplate::pauseToggleFlag;
}

// ---- The item's response ----

// The response of button obUdef (0..3; any other has none) run for the local region; a response
// carried out takes the item away. The game then runs again at its last speed (the item's arrival
// may have paused it) unless the player paused it himself.
void PerformResponse(ActionContext& c) {
    NewsItem* item = c.ItemOperand();
    if (!item) return;
    InterfaceState& ui = TheInterface();
    TheEventServices().ClosePopupMenus(0);
    for (std::int32_t panel : kSidePanels) ui.SetPanelToggle(panel, kRetracted);
    const std::int32_t button = c.object ? c.object->obUdef : -1;
    const NewsTemplate* kind = TemplateOf(*item);
    const std::int32_t action = kind && button >= 0 && button < kActionButtons ? kind->actionKinds[button] : 0;
    World& world = TheWorld();
    if (Region* local = world.localRegion; local && local->RunNewsItemAction(*item, action) != 0)
        ui.DeleteMailItem(item);
    if (!(ui.stateWord & kInterfacePausedByPlayer)) TheEventServices().SetSpeed(ResumeSpeedLevel(world.simulation), false);
}

}  // namespace

void RegisterNewsItemActions(ActionTables& tables) {
    tables.click.Register(0x3E8, ComposeAnswer);
    tables.click.Register(0x3E9, ShowOnMap);
    tables.click.Register(0x3EA, SendAnswer);
    tables.click.Register(0x3F5, Dismiss);
    tables.click.Register(0x427, HideThisKind);
    tables.click.Register(0x428, Protect);
    tables.click.Register(0x473, PerformResponse);
    tables.click.Register(0x4A5, TogglePauseOnThisKind);
}

}  // namespace vt
