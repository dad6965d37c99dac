// The inbox on the side panels: a category dismissed but its kept items, paging through either
// kind, the selection kept in the local region, one item dismissed or answered, the mail panels
// sharing their place, the hint panel's speed, the show thresholds and the hint switches.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "event_harness.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/interface_state.h"
#include "screens/mail_items.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/record_heap.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Codes are kept apart by event because one code can have a handler for more than one: 0x9F8 and
// 0xA54 stand under both click and double click.
struct FamilyCodes {
    std::vector<std::int32_t> click, change, doubleClick;
};
const FamilyCodes kCodes = {
    {0x99F, 0x9F7, 0x9F8, 0xA08, 0xA3D, 0xA4D, 0xA4F, 0xA54, 0xA55, 0xA56, 0xA58}, {0x9BB}, {0x9F8, 0xA54}};

// Value selectors: obUdef, the context slot's first value, the selected briefing, the current
// objective.
constexpr std::int32_t kUdefValue = 0;
// Makes a button take its value from panelSelection at the slot it names, here kSlot, instead of
// from its own obUdef.
constexpr std::int32_t kContextValue = 1;
// This selector reads currentBriefingItem and the next one currentMailItem, so a test sets the
// matching field before it clicks.
constexpr std::int32_t kBriefingItem = 22;
constexpr std::int32_t kObjectiveItem = 26;
constexpr std::int32_t kSlot = 4;

constexpr std::uint16_t kMailKind = 10;       // e-mail, category 3
constexpr std::uint16_t kNewsKind = 11;       // news, category 3
constexpr std::uint16_t kOtherMailKind = 12;  // e-mail, category 2
constexpr std::uint16_t kObjectiveKind = 13;
constexpr std::uint16_t kBriefingKind = 14;

// Gives each test five templates, one for each kind of item, and an empty local inbox. Tests add
// items in reading order and click buttons built to carry just the values a handler reads.
class InboxPanelActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterInboxPanelActions(Tables());
        // The third argument is the category. E-mail and news share category 3 so that a mask can
        // separate them, while the other mail kind has category 2 and must be left alone.
        MakeTemplate(kMailKind, 0x01, 3);
        MakeTemplate(kNewsKind, 0x02, 3);
        MakeTemplate(kOtherMailKind, 0x01, 2);
        MakeTemplate(kObjectiveKind, NewsTemplate::objectiveFlag, 1);
        MakeTemplate(kBriefingKind, NewsTemplate::briefingFlag, 1);
    }
    void TearDown() override {
        // The interface state lets go of its items before the inbox frees them, so no current item
        // is left pointing at a freed record.
        TheInterface().Clear();
        TheInterface().stateWord = 0;
        // Zero means that a panel is out and 1 that it is retracted, so every panel starts the
        // next test out.
        for (std::uint8_t& toggle : TheInterface().panelToggles) toggle = 0;
        // The inbox owns the items made by Item, and clearing it this way frees each record as it
        // leaves the list.
        world().regionNews[1].ClearWith([](NewsItem* n) { NewsItem::Destroy(n); });
        EventHarness::TearDown();
    }

    // Replaces the template under this number, destroying the one that was there. As SetUp calls
    // it for every kind, a test may alter a template without affecting the next test.
    NewsTemplate& MakeTemplate(std::uint16_t id, std::uint8_t flags, std::uint8_t category) {
        NewsTemplate::Destroy(world().newsTemplates[id]);
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = id;
        t->flags = flags;
        t->category = category;
        world().newsTemplates[id] = t;
        return *t;
    }
    // An item at the tail of the local inbox (items added in turn run from head to tail).
    NewsItem* Item(std::uint16_t kind, std::uint32_t newsFlags = 0, std::uint32_t key = 0) {
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->templateId = kind;
        // Set after Init, so that the initialisation cannot overwrite the values a test asked for.
        item->newsFlags = newsFlags;
        // This key is what the region stores for a selected item, so tests that check SelectedKey
        // pass one that is not zero.
        item->eventId = key;
        item->recipient = 1;
        world().regionNews[1].PushBack(item);
        return item;
    }
    // The selector decides where the handler takes its value or item from; the slot is always
    // kSlot. A button with the default selector works on its obUdef.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, std::int32_t valueSelector = kUdefValue,
                      GameScreen* screen = nullptr) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {0, valueSelector, 0, kSlot}, .action = action}, screen);
    }
    // A choice (a radio group) whose chosen member is `value`.
    HapObject* Choice(std::int32_t action, std::int32_t value, GameScreen* screen = nullptr) {
        HapObject* o = AddObject({.type = kBoxType, .action = action, .flags = ObFlag::OBF_GROUP}, screen);
        // Set on the finished object, since the chosen member is what the handlers for rows and
        // thresholds read from a group.
        o->value = value;
        return o;
    }
    // Looks only at the flag. A dismissed item is still in the list, so its pointer stays valid
    // for these checks.
    static bool Removed(const NewsItem* item) { return item->newsFlags & NewsItem::removedFlag; }
    // The key is read from the local region and not from the interface state, so tests can check
    // that both were updated.
    std::uint32_t SelectedKey() { return world().localRegion->selectedItemKey; }
};

TEST_F(InboxPanelActionsTest, TheGamesTablesHoldTheFamilysCodes) {
    // These are the game's own tables, not the ones the fixture fills, so the test fails if the
    // family is missing from the game's registration.
    const ActionTables& game = TheActionTables();
    for (std::int32_t code : kCodes.click) EXPECT_TRUE(game.click.Find(code)) << std::hex << code;
    for (std::int32_t code : kCodes.change) EXPECT_TRUE(game.change.Find(code)) << std::hex << code;
    for (std::int32_t code : kCodes.doubleClick) EXPECT_TRUE(game.doubleClick.Find(code)) << std::hex << code;
}

TEST_F(InboxPanelActionsTest, DismissingACategoryLeavesKeptItemsAndOtherKinds) {
    struct Case {
        std::int32_t mask;
        bool mail, news;
    };
    // Mask 0 sets no limit, so both e-mail and news go. Mask 0x02 matches only the news template's
    // flags, and the e-mail stays.
    for (const Case& k : {Case{0, true, true}, Case{0x02, false, true}}) {
        SCOPED_TRACE(k.mask);
        // Frees the items of the previous case, so the count of 4 below holds for each case by
        // itself.
        world().regionNews[1].ClearWith([](NewsItem* n) { NewsItem::Destroy(n); });
        NewsItem* mail = Item(kMailKind);
        NewsItem* kept = Item(kMailKind, NewsItem::keepFlag);
        NewsItem* news = Item(kNewsKind);
        NewsItem* other = Item(kOtherMailKind);
        // The button reads its category from this slot: 3 covers the first three items, while the
        // fourth has category 2.
        TheInterface().panelSelection[kSlot] = 3;
        Click(Button(0x99F, k.mask, kContextValue));
        EXPECT_EQ(Removed(mail), k.mail);
        EXPECT_EQ(Removed(news), k.news);
        EXPECT_FALSE(Removed(kept));
        EXPECT_FALSE(Removed(other));
        EXPECT_EQ(world().regionNews[1].Count(), 4) << "the items stay until the upkeep prunes them";
        EXPECT_EQ(Services().popupMenusClosed, std::vector<std::int32_t>{0});
    }
}

// The two kinds alternate in the inbox, so each step has to pass over an item of the other kind to
// reach its target.
TEST_F(InboxPanelActionsTest, PagingStepsThroughEitherKindInEitherDirection) {
    InterfaceState& ui = TheInterface();
    NewsItem* objective1 = Item(kObjectiveKind);
    NewsItem* briefing1 = Item(kBriefingKind);
    NewsItem* objective2 = Item(kObjectiveKind);
    NewsItem* briefing2 = Item(kBriefingKind);
    // obUdef 3: forward through briefings.
    ui.currentBriefingItem = briefing1;
    // From briefing1 the step goes forward, skips objective2 and ends on briefing2.
    Click(Button(0x9F7, 3, kBriefingItem));
    EXPECT_EQ(ui.currentBriefingItem, briefing2);
    // obUdef 0: backward through objectives.
    ui.currentMailItem = objective2;
    // From objective2 the step goes backward, skips briefing1 and ends on objective1. The briefing
    // chosen before is not disturbed.
    Click(Button(0x9F7, 0, kObjectiveItem));
    EXPECT_EQ(ui.currentMailItem, objective1);
    EXPECT_EQ(ui.currentBriefingItem, briefing2);
}

TEST_F(InboxPanelActionsTest, ARowsItemBecomesTheSelectionAndItsPopUpStaysOpen) {
    InterfaceState& ui = TheInterface();
    NewsItem* briefing = Item(kBriefingKind, 0, 77);
    // The screen is marked as a pop-up menu, the kind a click would normally close, so an empty
    // list of closed screens means something here.
    GameScreen& popup = NewScreen(0, 0, HapScreenFields::ScreenFlag::bpopupmenu);
    // The row's value is the item's word, which the handler has to turn back into the item before
    // selecting it.
    Click(Choice(0x9F8, std::int32_t(NewsItemWord(briefing)), &popup));
    EXPECT_EQ(ui.currentBriefingItem, briefing);
    EXPECT_EQ(SelectedKey(), 77u);
    EXPECT_TRUE(Services().closed.empty());
    // A row naming no item selects nothing and keeps the pop-up open too.
    Click(Choice(0x9F8, 0, &popup));
    EXPECT_EQ(ui.currentBriefingItem, briefing);
    EXPECT_TRUE(Services().closed.empty());
}

TEST_F(InboxPanelActionsTest, OnlyASelectedObjectiveBringsItsPanelOut) {
    InterfaceState& ui = TheInterface();
    NewsItem* briefing = Item(kBriefingKind, 0, 5);
    NewsItem* objective = Item(kObjectiveKind, 0, 6);
    // The panel starts retracted, so that bringing it out shows as a change from 1 to 0.
    ui.panelToggles[6] = 1;
    ui.currentBriefingItem = briefing;
    // With a briefing chosen, the double click neither moves the panel nor stores a key: the
    // region's key is still 0.
    DoubleClick(Button(0x9F8));
    EXPECT_EQ(ui.panelToggles[6], 1);
    EXPECT_EQ(SelectedKey(), 0u);
    ui.currentBriefingItem = objective;
    DoubleClick(Button(0x9F8));
    EXPECT_EQ(ui.panelToggles[6], 0);
    EXPECT_EQ(SelectedKey(), 6u);

    // 0xA4D selects the item operand, and brings the panel out for an objective only.
    ui.panelToggles[6] = 1;
    ui.currentMailItem = briefing;
    // The operand comes from currentMailItem, which holds the briefing here. Unlike the double
    // click, this code stores the key of a briefing too, while the panel stays in.
    Click(Button(0xA4D, 0, kObjectiveItem));
    EXPECT_EQ(ui.currentBriefingItem, briefing);
    EXPECT_EQ(SelectedKey(), 5u);
    EXPECT_EQ(ui.panelToggles[6], 1);
    ui.currentMailItem = objective;
    Click(Button(0xA4D, 0, kObjectiveItem));
    EXPECT_EQ(ui.panelToggles[6], 0);
}

// Panels 5 and 6 take the same place on the screen, so bringing one out must push the other back.
// Each has its own code, and both directions are tried.
TEST_F(InboxPanelActionsTest, TheMailPanelsShareTheirPlace) {
    InterfaceState& ui = TheInterface();
    struct Case {
        std::int32_t code, panel, other;
    };
    for (const Case& k : {Case{0xA08, 5, 6}, Case{0xA54, 6, 5}}) {
        SCOPED_TRACE(k.code);
        ui.panelToggles[k.panel] = 1;
        ui.panelToggles[k.other] = 0;
        // For 0xA08 panel 5 goes from 1 to 0 and panel 6 from 0 to 1.
        Click(Button(k.code));  // out: the other retracts
        EXPECT_EQ(ui.panelToggles[k.panel], 0);
        EXPECT_EQ(ui.panelToggles[k.other], 1);
        // Both panels are now marked as out, a state set by hand to show that retracting one
        // leaves the other's toggle as it was.
        ui.panelToggles[k.other] = 0;
        Click(Button(k.code));  // retracted: the other stays
        EXPECT_EQ(ui.panelToggles[k.panel], 1);
        EXPECT_EQ(ui.panelToggles[k.other], 0);
    }
    // This code only brings panel 6 out.
    ui.panelToggles[6] = 1;
    Click(Button(0xA4F));
    EXPECT_EQ(ui.panelToggles[6], 0);
}

TEST_F(InboxPanelActionsTest, RetractingTheMailPanelRunsTheGameOnUnlessThePlayerPausedIt) {
    InterfaceState& ui = TheInterface();
    // The level to return to, which appears as the 3 in the expected speed change "3 0".
    SetResumeSpeedLevel(world().simulation, 3);
    // Panel 6 begins out, so the first click retracts it and the game runs on. The second click
    // brings it out again and must not change the speed.
    EXPECT_EQ(Click(Button(0xA3D, 6)).speeds, std::vector<std::string>{"3 0"});
    EXPECT_EQ(ui.panelToggles[6], 1);
    EXPECT_TRUE(Click(Button(0xA3D, 6)).speeds.empty()) << "brought out";
    // This bit marks a pause made by the player. The third click retracts the panel as the first
    // did, but now the speed is left alone.
    ui.stateWord |= 0x80;
    EXPECT_TRUE(Click(Button(0xA3D, 6)).speeds.empty());
    EXPECT_EQ(ui.panelToggles[6], 1);
    // The button's obUdef names the panel, so the same code works for panels other than the mail
    // panel.
    Click(Button(0xA3D, 2));
    EXPECT_EQ(ui.panelToggles[2], 1);
    // Only the eight panels exist.
    for (std::int32_t panel : {8, -1, 100}) {
        const EventRecord r = Click(Button(0xA3D, panel));
        // Valid panels are 0 to 7. The value 8 lies just past the end and -1 just before the
        // start, and neither may change a speed or a toggle.
        EXPECT_TRUE(r.speeds.empty() && r.changes.empty()) << panel;
    }
}

TEST_F(InboxPanelActionsTest, TheThresholdChoiceSetsTheFirstThreeOnly) {
    Options& options = TheOptions();
    struct Case {
        std::int32_t choice, level;
    };
    // The order matters: choices 5 and -1 are outside the range and change nothing, so the 33 they
    // expect is left over from choice 3. Choice 4 sets the levels to 0.
    for (const Case& k : {Case{2, 22}, Case{4, 0}, Case{3, 33}, Case{5, 33}, Case{-1, 33}}) {
        SCOPED_TRACE(k.choice);
        // Set anew for each case, so a handler that wrote one level too many would be caught every
        // time.
        options.showlevels[3] = 50;
        Change(Choice(0x9BB, k.choice));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(options.showlevels[i], k.level) << i;
        EXPECT_EQ(options.showlevels[3], 50);
    }
}

// Button value 0 switches the current item's mark, 1 the highlight option and 2 the briefing
// panel's option. The steps build on each other, so their order must be kept.
TEST_F(InboxPanelActionsTest, TheHintSwitches) {
    InterfaceState& ui = TheInterface();
    Options& options = TheOptions();
    constexpr std::uint32_t kNoHighlight = Options::MiscFlag::bnohelphighlight;
    constexpr std::uint32_t kBriefingShut = Options::MiscFlag::briefingPanelClosed;
    // The item starts with the mark already set, so the first click that takes effect removes it.
    NewsItem* objective = Item(kObjectiveKind, NewsItem::noHelpHighlightFlag);
    options.miscFlags |= kNoHighlight;
    // Done made pending again: the highlights come back.
    Click(Button(0xA58, 0));
    EXPECT_NE(options.miscFlags & kNoHighlight, 0u) << "no current item: nothing";
    options.miscFlags |= kNoHighlight;
    ui.currentMailItem = objective;
    // Removing the item's mark also clears the option that suppresses highlights; otherwise the
    // hint would be pending without being shown.
    Click(Button(0xA58, 0));
    EXPECT_EQ(objective->newsFlags & NewsItem::noHelpHighlightFlag, 0u);
    EXPECT_EQ(options.miscFlags & kNoHighlight, 0u);
    // The link works one way only: marking the item again does not switch the highlights off.
    Click(Button(0xA58, 0));  // done again: the option stays
    EXPECT_NE(objective->newsFlags & NewsItem::noHelpHighlightFlag, 0u);
    EXPECT_EQ(options.miscFlags & kNoHighlight, 0u);

    Click(Button(0xA58, 1));
    EXPECT_NE(options.miscFlags & kNoHighlight, 0u);

    options.miscFlags &= ~kBriefingShut;
    Click(Button(0xA58, 2));
    EXPECT_NE(options.miscFlags & kBriefingShut, 0u);
    EXPECT_EQ(ui.panelToggles[1], 1);
    // Put back out by hand, so the next check can tell that clearing the option does not retract
    // the panel again.
    ui.panelToggles[1] = 0;
    Click(Button(0xA58, 2));
    EXPECT_EQ(options.miscFlags & kBriefingShut, 0u);
    EXPECT_EQ(ui.panelToggles[1], 0);
}

TEST_F(InboxPanelActionsTest, ADismissedItemStaysInTheInboxOutOfView) {
    InterfaceState& ui = TheInterface();
    NewsItem* briefing = Item(kBriefingKind);
    NewsItem* objective = Item(kObjectiveKind);
    // A second briefing behind the first gives the selection somewhere to go when the first is
    // dismissed.
    NewsItem* next = Item(kBriefingKind);
    ui.currentMailItem = objective;
    ui.currentBriefingItem = briefing;
    // The dismissed objective was the current item and no other objective exists, so the current
    // item becomes null.
    Click(Button(0xA55, 0, kObjectiveItem));
    EXPECT_TRUE(Removed(objective));
    EXPECT_EQ(ui.currentMailItem, nullptr);
    EXPECT_TRUE(IsInLocalInbox(objective));
    // The selection moves from the first briefing past the objective, already dismissed, to the
    // last item.
    Click(Button(0xA55, 0, kBriefingItem));
    EXPECT_TRUE(Removed(briefing));
    EXPECT_EQ(ui.currentBriefingItem, next) << "the selection moved away first";
}

TEST_F(InboxPanelActionsTest, AResponseCarriedOutTakesTheItemOutOfView) {
    InterfaceState& ui = TheInterface();
    NewsItem* mail = Item(kMailKind);
    // A reference to the template's own array, so the writes below change what the handler reads.
    // The button's obUdef picks the entry: 0 gives kind 3 and 1 gives kind 58.
    std::uint8_t (&kinds)[4] = world().newsTemplates[kMailKind]->actionKinds;
    kinds[0] = 3;   // a response that keeps the item
    kinds[1] = 58;  // one that answers it
    ui.currentMailItem = mail;
    // The same item is both the button's operand and the chosen one, so the test can see whether
    // answering it also clears the choice.
    ui.currentBriefingItem = mail;
    // The view mode decides what is closed afterwards: as a pop-up menu the menus are closed,
    // while with mode 0 further down they are not touched.
    ui.newsViewMode = kNewsViewPopupMenu;
    Click(Button(0xA56, 0, kObjectiveItem));
    EXPECT_FALSE(Removed(mail));
    EXPECT_EQ(ui.currentBriefingItem, mail) << "an item kept stays chosen";
    EXPECT_EQ(Services().popupMenusClosed, std::vector<std::int32_t>{0});
    ui.newsViewMode = 0;
    Click(Button(0xA56, 1, kObjectiveItem));
    EXPECT_TRUE(Removed(mail));
    // An answered item carries both flags, so it can be told from one that was merely dismissed.
    EXPECT_TRUE(mail->newsFlags & NewsItem::answeredFlag);
    // The item answered is no longer the one chosen, to be answered again.
    EXPECT_EQ(ui.currentBriefingItem, nullptr);
    EXPECT_TRUE(Services().popupMenusClosed.empty()) << "shown in a panel: only the tool-tip closes";
}

TEST_F(InboxPanelActionsTest, WithoutAnItemTheItemButtonsOnlyRefresh) {
    // No current item is set, so the operand of each button is null. The handlers must do nothing
    // with it, yet the click still ends in a refresh.
    for (std::int32_t code : {0xA55, 0xA56, 0xA4D}) {
        const EventRecord r = Click(Button(code, 0, kObjectiveItem));
        EXPECT_TRUE(r.refreshed) << std::hex << code;
        EXPECT_TRUE(r.changes.empty() && Services().popupMenusClosed.empty()) << std::hex << code;
    }
}

}  // namespace
}  // namespace vt::test
