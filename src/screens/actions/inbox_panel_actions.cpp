// The player's inbox on the side panels: paging through objectives and briefings, selecting an
// item, dismissing one item or a whole category, carrying out an item's response, the inbox's
// show thresholds, the hint switches, and the mail and hint panels brought out or retracted.
//
// The simulation thread delivers into the local inbox and the upkeep prunes it: a walk over the
// inbox and every change of an item's flags happen under the news lock, and nothing that takes
// the unit-list lock is called while it is held (news first, then the unit list). The item the
// player last selected is kept in the local region (Region::selectedItemKey) as one atomic store.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/mail_items.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kPanelOut = 0;
constexpr std::int32_t kRetracted = 1;
constexpr std::int32_t kHintPanel = 1;
constexpr std::int32_t kMailPanelA = 5;
constexpr std::int32_t kMailPanelB = 6;
constexpr std::int32_t kActionButtons = 4;   // NewsTemplate::actionKinds
constexpr std::int32_t kShownThresholds = 3;  // showlevels: news, e-mail, pop-up; the fourth stays
constexpr std::int32_t kThresholdStep = 11;
constexpr std::int32_t kNoThresholdChoice = 4;

std::recursive_mutex& NewsLock() { return TheWorld().Lock(WorldLock::News); }

std::int32_t Udef(const ActionContext& c) { return c.object ? c.object->obUdef : 0; }

// The item's key kept in the local region, so that the selection survives saving and loading.
void KeepSelectedKey(const NewsItem& item) {
    if (Region* local = TheWorld().localRegion)
        std::atomic_ref<std::uint32_t>(local->selectedItemKey).store(item.eventId, std::memory_order_relaxed);
}

bool IsObjective(const NewsItem& item) {
    const NewsTemplate* kind = item.Template();
    return kind && (kind->flags & NewsTemplate::objectiveFlag);
}

// Panel `index` out when retracted, retracted when out; true when it is now out.
bool TogglePanel(std::int32_t index) {
    InterfaceState& ui = TheInterface();
    const bool out = ui.panelToggles[index] != kPanelOut;
    ui.SetPanelToggle(index, out ? kPanelOut : kRetracted);
    return out;
}

// ---- Dismissing ----

// 0x99F: every item of category `value` whose template shares a flag with obUdef (every flag
// when 0) leaves the player's view, kept items apart.
void DismissCategory(ActionContext& c) {
    World& world = TheWorld();
    if (!world.localRegion) return;
    const std::uint32_t udef = std::uint32_t(Udef(c));
    const std::uint32_t mask = udef != 0 ? udef : ~0u;
    {
        std::lock_guard<std::recursive_mutex> guard(NewsLock());
        for (NewsItem* item : world.regionNews[world.localRegion->slotIndex]) {
            if (item->newsFlags & (NewsItem::removedFlag | NewsItem::keepFlag)) continue;
            const NewsTemplate* kind = item->Template();
            if (kind && (kind->flags & mask) && std::int32_t(kind->category) == c.value)
                item->newsFlags |= NewsItem::removedFlag;
        }
    }
    TheInterface().DeleteMailItem(nullptr);  // recounts and marks the map again
    TheEventServices().ClosePopupMenus(0);
}

// 0xA55: the item leaves the player's view (it stays in the inbox until the upkeep prunes it)
// after the briefing selection has moved away from it.
void DismissItem(ActionContext& c) {
    NewsItem* item = c.ItemOperand();
    if (!item) return;
    GameUi& game = TheGameUi();
    game.ResetHover();
    game.CloseTooltipWindow();
    StepMailSelection(item, 0, 1);
    {
        std::lock_guard<std::recursive_mutex> guard(NewsLock());
        item->newsFlags |= NewsItem::removedFlag;
    }
    InterfaceState& ui = TheInterface();
    if (ui.currentMailItem == item) ui.currentMailItem = nullptr;
    ui.DeleteMailItem(nullptr);
}

// 0xA56: the response of button obUdef (0..3; any other has none) run for the local region; one
// carried out takes the item out of view and out of the choice of the news panel: an offer
// accepted no longer stands chosen with its answers, to be accepted a second time.
void CarryOutResponse(ActionContext& c) {
    NewsItem* item = c.ItemOperand();
    if (!item) return;
    InterfaceState& ui = TheInterface();
    if (ui.newsViewMode == kNewsViewPopupMenu) {
        TheEventServices().ClosePopupMenus(0);
    } else {
        GameUi& game = TheGameUi();
        game.ResetHover();
        game.CloseTooltipWindow();
    }
    const std::int32_t button = Udef(c);
    const NewsTemplate* kind = item->Template();
    const std::int32_t action = kind && button >= 0 && button < kActionButtons ? kind->actionKinds[button] : 0;
    Region* local = TheWorld().localRegion;
    if (local && local->RunNewsItemAction(*item, action) != 0) {
        std::lock_guard<std::recursive_mutex> guard(NewsLock());
        item->newsFlags |= NewsItem::removedFlag;
        if (ui.currentBriefingItem == item) ui.currentBriefingItem = nullptr;
    }
    ui.DeleteMailItem(nullptr);
}

// ---- Selecting ----

// 0x9F7: obUdef's bit 0 steps forward, obUdef / 2 is the kind (0 objectives, 1 briefings).
void StepSelection(ActionContext& c) {
    const std::int32_t udef = Udef(c);
    if (udef < 0) return;
    StepMailSelection(c.ItemOperand(), udef & 1, udef / 2);
}

// 0x9F8 (click): the row's item becomes the selected briefing; the pop-up stays open, also when
// the row names no item (which selects nothing).
void SelectRowItem(ActionContext& c) {
    c.keepOpen = true;
    NewsItem* item = c.object ? ResolveNewsItemWord(std::uint32_t(c.object->GetValue())) : nullptr;
    if (!item) return;
    TheInterface().currentBriefingItem = item;
    KeepSelectedKey(*item);
}

// 0x9F8 (double-click): an objective selected is kept and its panel comes out.
void OpenSelectedItem(ActionContext&) {
    const NewsItem* item = TheInterface().currentBriefingItem;
    if (!item || !IsObjective(*item)) return;
    KeepSelectedKey(*item);
    TheInterface().SetPanelToggle(kMailPanelB, kPanelOut);
}

// 0xA4D: the item operand becomes the selected briefing; an objective's panel comes out.
void SelectItem(ActionContext& c) {
    NewsItem* item = c.ItemOperand();
    if (!item) return;
    TheInterface().currentBriefingItem = item;
    KeepSelectedKey(*item);
    if (IsObjective(*item)) TheInterface().SetPanelToggle(kMailPanelB, kPanelOut);
}

// ---- The side panels ----

void OpenMailPanelB(ActionContext&) { TheInterface().SetPanelToggle(kMailPanelB, kPanelOut); }

// 0xA08 and 0xA54: the two mail panels share their place; one brought out retracts the other.
template <std::int32_t Panel, std::int32_t Other>
void ToggleMailPanel(ActionContext&) {
    if (TogglePanel(Panel)) TheInterface().SetPanelToggle(Other, kRetracted);
}

// 0xA3D: panel `value` (0..7) toggled; retracting panel 6 runs the game on at its last speed,
// unless the player paused it himself.
void TogglePanelOfValue(ActionContext& c) {
    if (c.value < 0 || c.value >= InterfaceState::kPanelToggles) return;
    const bool out = TogglePanel(c.value);
    if (c.value != kMailPanelB || out) return;
    if (TheInterface().stateWord & kInterfacePausedByPlayer) return;
    TheEventServices().SetSpeed(ResumeSpeedLevel(TheWorld().simulation), false);
}

// ---- Thresholds and hints ----

// 0x9BB: the news, e-mail and pop-up thresholds 11 x the choice 0..3, or 0 with choice 4.
void ChooseThresholds(ActionContext& c) {
    const std::int32_t choice = c.object ? c.object->GetValue() : -1;
    if (choice < 0 || choice > kNoThresholdChoice) return;
    const std::int32_t level = choice == kNoThresholdChoice ? 0 : kThresholdStep * choice;
    Options& options = TheOptions();
    for (int i = 0; i < kShownThresholds; ++i) options.showlevels[i] = level;
    TheInterface().RecountMailItems();
}

// 0xA58: obUdef 0 the current objective's expected click done or pending again (pending turns
// the hint highlights back on), 1 the highlights, 2 whether a briefing brings out its panel.
void SwitchHints(ActionContext& c) {
    Options& options = TheOptions();
    switch (Udef(c)) {
        case 0: {
            NewsItem* item = TheInterface().currentMailItem;
            if (!item) return;
            bool done = false;
            {
                std::lock_guard<std::recursive_mutex> guard(NewsLock());
                item->newsFlags ^= NewsItem::noHelpHighlightFlag;
                done = (item->newsFlags & NewsItem::noHelpHighlightFlag) != 0;
            }
            if (!done) options.miscFlags &= ~Options::MiscFlag::bnohelphighlight;
            return;
        }
        case 1: options.miscFlags ^= Options::MiscFlag::bnohelphighlight; return;
        case 2:
            options.miscFlags ^= Options::MiscFlag::briefingPanelClosed;
            if (options.miscFlags & Options::MiscFlag::briefingPanelClosed)
                TheInterface().SetPanelToggle(kHintPanel, kRetracted);
            return;
        default: return;
    }
}

}  // namespace

void RegisterInboxPanelActions(ActionTables& tables) {
    tables.click.Register(0x99F, DismissCategory);
    tables.change.Register(0x9BB, ChooseThresholds);
    tables.click.Register(0x9F7, StepSelection);
    tables.click.Register(0x9F8, SelectRowItem);
    tables.doubleClick.Register(0x9F8, OpenSelectedItem);
    tables.click.Register(0xA08, ToggleMailPanel<kMailPanelA, kMailPanelB>);
    tables.click.Register(0xA3D, TogglePanelOfValue);
    tables.click.Register(0xA4D, SelectItem);
    tables.click.Register(0xA4F, OpenMailPanelB);
    tables.click.Register(0xA54, ToggleMailPanel<kMailPanelB, kMailPanelA>);
    tables.doubleClick.Register(0xA54, ToggleMailPanel<kMailPanelB, kMailPanelA>);
    tables.click.Register(0xA55, DismissItem);
    tables.click.Register(0xA56, CarryOutResponse);
    tables.click.Register(0xA58, SwitchHints);
}

}  // namespace vt
