// The player's mail: the counts, stepping through objectives and briefings, deleting an item from
// every reference, replies, the items the interface holds through the inbox's prune, and the
// ticker's pick from the pop-up queue with the queue's upkeep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "news_inbox_fixture.h"
#include "platform/tick_clock.h"
#include "regions/news_popup.h"
#include "screens/game_ui.h"
#include "units/interface_handle.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

constexpr std::uint32_t kEmail = NewsItem::emailFlag;
constexpr std::uint32_t kNews = NewsItem::newsItemFlag;

// Adds three templates to the inbox fixture: 20 is an objective, 21 a briefing and 22 an ordinary
// e-mail that is neither. Kind 0 of the stepping tests finds items of the first, kind 1 those of
// the second.
class MailItemsTest : public NewsInboxTest {
protected:
    void SetUp() override {
        NewsInboxTest::SetUp();
        // The last two numbers are the category and the value the band comes from: 35 falls in
        // band 3, and a value of 200 ends up in band 4.
        Template(20, NewsTemplate::objectiveFlag | NewsTemplate::emailFlag, 2, 35);
        Template(21, NewsTemplate::briefingFlag | NewsTemplate::newsFlag);
        Template(22, NewsTemplate::emailFlag, 12, 90);
    }
    // The minutes of what StepMailSelection gives, step after step from `from`.
    std::vector<std::int64_t> Steps(NewsItem* from, int forward, int kind, int count) {
        // Minutes serve as names for the items, since each item of a test gets its own minute.
        std::vector<std::int64_t> minutes;
        for (int i = 0; i < count; ++i) {
            // Each step starts from the result of the one before. Once a step gives null, the next
            // starts from nothing, as a first step does.
            from = StepMailSelection(from, forward, kind);
            // No test item has the minute -1, so it can stand for "no item found".
            minutes.push_back(from ? std::int64_t(from->minute) : -1);
        }
        return minutes;
    }
};

// Two separate tallies are checked. The category counts leave out e-mail below the show level, so
// only items 1 and 3 enter them. The objective tally ignores that level and takes items 1 and 2.
// Removed items, news, items without a template and items of a hidden template enter neither.
TEST_F(MailItemsTest, TheCountsTakeListedItemsByCategoryAndBand) {
    // The level is inclusive: the item with 30 is counted and the one with 29 is not.
    TheOptions().showlevels[1] = 30;
    Item(1, 20, kEmail, 30);                            // objective, band 3, category 2
    Item(2, 20, kEmail, 29);                            // objective, below the e-mail level
    Item(3, 22, kEmail, 40);                            // category 12 counts as 7
    Item(4, 22, kEmail | NewsItem::removedFlag, 40);
    Item(5, 21, kNews, 40);
    Item(6, 0, kEmail, 40);                             // no template
    // Template gives back the record it made, so the hidden flag can be set on it directly. But
    // for that flag, item 7 would count as an objective.
    Template(23, NewsTemplate::objectiveFlag, 0, 200).optionFlags = NewsTemplate::hiddenFlag;
    Item(7, 23, kEmail, 40);
    InterfaceState& ui = TheInterface();
    ui.RecountMailItems();
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(ui.mailCounts), std::end(ui.mailCounts)),
              (std::vector<std::int32_t>{0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(ui.flaggedMailCount, 2);
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(ui.flaggedMailBands), std::end(ui.flaggedMailBands)),
              (std::vector<std::int32_t>{0, 0, 0, 2, 0}));
    // Defines template 20 anew under items that already exist. The recount reads the template
    // again, so both objectives move from band 3 to band 4.
    Template(20, NewsTemplate::objectiveFlag, 2, 200);  // bands above 4 count as 4
    ui.RecountMailItems();
    EXPECT_EQ(ui.flaggedMailBands[4], 2);
}

// Forward goes from the head, the newest item, towards the tail. Item 2 is no objective, item 4 is
// removed and item 5 is a briefing, so stepping through objectives visits only 1, 3 and 6.
TEST_F(MailItemsTest, SteppingWrapsOnceSkipsItsStartAndSetsTheCurrentItem) {
    NewsItem* first = Item(1, 20, kEmail);  // the head: the newest
    Item(2, 22, kEmail);
    NewsItem* third = Item(3, 20, kEmail);
    Item(4, 20, kEmail | NewsItem::removedFlag);
    NewsItem* briefing = Item(5, 21, kNews);
    NewsItem* last = Item(6, 20, kEmail);  // the tail: the oldest
    // Given a known event id so that the player's region can be checked for it after the step that
    // lands on this item.
    third->eventId = 77;
    // Leaving the tail, the walk wraps to 1, then reaches 3, then passes over 4 and 5 to 6.
    EXPECT_EQ(Steps(last, 1, 0, 3), (std::vector<std::int64_t>{1, 3, 6}));   // from the last, back to the first
    EXPECT_EQ(Steps(first, 0, 0, 3), (std::vector<std::int64_t>{6, 3, 1}));
    EXPECT_EQ(Steps(nullptr, 1, 0, 1), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(Steps(nullptr, 0, 0, 1), (std::vector<std::int64_t>{6}));
    // The walk never offers its own starting item again, so a lone briefing has no successor.
    // Starting from nothing finds it.
    EXPECT_EQ(Steps(briefing, 1, 1, 1), (std::vector<std::int64_t>{-1}));    // the only briefing
    EXPECT_EQ(Steps(nullptr, 1, 1, 1), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(Steps(first, 1, 2, 1), (std::vector<std::int64_t>{-1}));       // no such kind

    InterfaceState& ui = TheInterface();
    // One step has three effects: it returns the item, makes it the current mail item and records
    // its event id in the player's region.
    EXPECT_EQ(StepMailSelection(first, 1, 0), third);
    EXPECT_EQ(ui.currentMailItem, third);
    EXPECT_EQ(R(kLocal).objectiveEventId, 77u);
    // An object marked for attention has to lose its mark when a step selects an item, and its
    // slot in the interface has to be emptied with it.
    HapObject ringed(1);
    ringed.obState = ObState::OBS_ATTENTION;
    // The interface keeps a handle word here, not a pointer, so the object has to be turned into
    // one first.
    ui.attentionObjects[0] = InterfaceObjectWord(InterfaceHandleKind::kHapObject, &ringed);
    EXPECT_EQ(StepMailSelection(nullptr, 1, 1), briefing);
    EXPECT_EQ(ui.currentBriefingItem, briefing);
    EXPECT_EQ(ringed.obState & ObState::OBS_ATTENTION, 0u);
    EXPECT_EQ(ui.attentionObjects[0], 0u);

    // Only the forward walk from nothing never reaches the tail, and the backward one the head.
    ClearNewsInbox(Inbox());
    // With two objectives, a first step forward lands on the head and a first step back on the
    // tail.
    Item(1, 20, kEmail);
    Item(2, 20, kEmail);
    EXPECT_EQ(Steps(nullptr, 1, 0, 1), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(Steps(nullptr, 0, 0, 1), (std::vector<std::int64_t>{2}));
    ClearNewsInbox(Inbox());
    // An empty inbox gives null even from nothing, rather than walking on.
    EXPECT_EQ(Steps(nullptr, 1, 0, 1), (std::vector<std::int64_t>{-1}));
}

// Every reference the interface keeps to an item, as a setter and a reader.
struct HeldField {
    // Shown in the failure trace, so a broken reference can be told from the others in the loop.
    const char* name;
    // Plain function pointers let one loop set and read every field without knowing how that field
    // stores its item.
    void (*set)(InterfaceState&, NewsItem*);
    NewsItem* (*get)(InterfaceState&);
};
// The lambdas capture nothing, which is what lets them convert to the function pointers of
// HeldField. The field's name also becomes the trace text, so it cannot drift from the member
// used.
#define VT_HELD(field)                                                                 \
    HeldField {                                                                        \
        #field, [](InterfaceState& s, NewsItem* i) { s.field = i; },                   \
            [](InterfaceState& s) -> NewsItem* { return s.field; }                     \
    }
// pendingPauseItem is written out by hand because its reader has to go through load(). A new item
// reference in the interface needs an entry here to be covered by the prune and deletion test.
const HeldField kHeldFields[] = {
    VT_HELD(currentMailItem), VT_HELD(currentBriefingItem), VT_HELD(replyItem),  VT_HELD(tooltipNewsItem),
    VT_HELD(popupItem),       VT_HELD(mailItemA),           VT_HELD(tickerItem), VT_HELD(actionItem),
    HeldField{"pendingPauseItem", [](InterfaceState& s, NewsItem* i) { s.pendingPauseItem = i; },
              [](InterfaceState& s) -> NewsItem* { return s.pendingPauseItem.load(); }},
};
#undef VT_HELD

// Both items are marked removed, so the prune may take either of them; only the one the field
// holds may stay. Deleting it must then empty both the field and the inbox. Each round ends with
// its field null, so in the next round no earlier field can be what keeps the item.
TEST_F(MailItemsTest, AnItemAnyReferenceHoldsSurvivesThePruneAndItsDeletionClearsTheReference) {
    InterfaceState& ui = TheInterface();
    for (const HeldField& field : kHeldFields) {
        SCOPED_TRACE(field.name);
        ClearNewsInbox(Inbox());
        NewsItem* held = Item(1, 22, kEmail | NewsItem::removedFlag);
        Item(2, 22, kEmail | NewsItem::removedFlag);
        field.set(ui, held);
        R(kLocal).PruneInbox();
        // Asserted rather than expected, because the next line looks at the head of the inbox.
        ASSERT_EQ(Inbox().Count(), 1);
        EXPECT_EQ(Inbox().Head(), held);

        ui.DeleteMailItem(held);
        EXPECT_EQ(field.get(ui), nullptr);
        EXPECT_EQ(Inbox().Count(), 0);
    }
}

// Two references name the deleted item and one names the kept one, so clearing too few and
// clearing too many would both show.
TEST_F(MailItemsTest, DeletingClearsOnlyThatItemAndANoneOnlyRecounts) {
    InterfaceState& ui = TheInterface();
    NewsItem* kept = Item(1, 20, kEmail);
    NewsItem* deleted = Item(2, 20, kEmail);
    ui.currentMailItem = kept;
    ui.tickerItem = deleted;
    ui.mailItemA = deleted;
    // The handle word has to be taken before the deletion, since the item may not be touched
    // afterwards. Resolving the old word must then give null.
    const std::uint32_t word = NewsItemWord(deleted);
    ui.DeleteMailItem(deleted);
    EXPECT_EQ(ui.tickerItem, nullptr);
    EXPECT_EQ(ui.mailItemA, nullptr);
    EXPECT_EQ(ui.currentMailItem, kept);
    EXPECT_EQ(ResolveNewsItemWord(word), nullptr);
    EXPECT_EQ(ui.flaggedMailCount, 1);

    // Adding an item does not recount by itself. The count of objectives goes from 1 to 2 only
    // through the call with null, which deletes nothing.
    Item(3, 20, kEmail);
    ui.DeleteMailItem(nullptr);
    EXPECT_EQ(Inbox().Count(), 2);
    EXPECT_EQ(ui.flaggedMailCount, 2);

    // An item of no inbox (a pop-up's copy) loses its references but is left to its owner.
    NewsItem* other = Item(4, 22, kEmail, 50, 0, 2);
    // The item lies in region 2's inbox, not the player's. The pop-up reference is cleared, but
    // that inbox still has its one item, so the item was not freed.
    ui.popupItem = other;
    ui.DeleteMailItem(other);
    EXPECT_EQ(ui.popupItem, nullptr);
    EXPECT_EQ(Inbox(2).Count(), 1);
}

// Adds one received e-mail to answer: sent by region 2, addressed to 1 and 3, with 1 and 5 in the
// second recipient set. The player is slot 1, which a reply to all has to leave out.
class MailReplyTest : public MailItemsTest {
protected:
    void SetUp() override {
        MailItemsTest::SetUp();
        // Entry 24 is the prefix of a reply's title, and phrase 18 the line put before the quoted
        // body.
        SetLocalizedEntry("localwords", 24, "Re: ");
        SetLocalizedEntry("localphrases", 18, "You wrote:\n");
        answered_ = Item(1, 22, kEmail, 50, 2);
        StrSet(answered_->title, "Border talks");
        // A recipient set has one bit per region slot; slots below 32 all lie in its first word.
        for (int slot : {1, 3}) answered_->recipients[0] |= 1u << slot;
        answered_->recipients2[0] |= (1u << 1) | (1u << 5);
    }
    // Turns a recipient set back into slot numbers in rising order. Eight words of 32 bits make
    // 256 slots: slot 37 is bit 5 of word 1, since 37 >> 5 is 1 and 37 & 31 is 5.
    static std::vector<int> Slots(const std::uint32_t (&set)[8]) {
        std::vector<int> slots;
        for (int s = 0; s < 256; ++s)
            if (set[s >> 5] & (1u << (s & 31))) slots.push_back(s);
        return slots;
    }
    // Owned by the inbox it was added to, so it must not be used once that inbox has dropped it.
    NewsItem* answered_ = nullptr;
};

TEST_F(MailReplyTest, AReplyGoesToTheSenderOrToAllButThePlayer) {
    InterfaceState& ui = TheInterface();
    // The second argument chooses the audience: 0 writes to the sender alone, 1 to everybody
    // involved except the player.
    ui.ComposeMailItem(answered_, 0);
    NewsItem* reply = ui.composedMailItem;
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(ui.replyItem, answered_);
    EXPECT_EQ(reply->sender, kLocal);
    EXPECT_EQ(reply->templateId, 0u);
    EXPECT_EQ(reply->newsFlags & 0x21u, 0x21u);
    EXPECT_EQ(Slots(reply->recipients), (std::vector<int>{2}));
    EXPECT_TRUE(Slots(reply->recipients2).empty());

    ui.ComposeMailItem(answered_, 1);  // the unsent reply gives way
    // Read again, because the second call replaced the composed item and the earlier pointer is
    // stale.
    reply = ui.composedMailItem;
    // The sender 2 joins the recipients 1 and 3, and the player's slot 1 drops out, leaving 2 and
    // 3. The second set loses slot 1 in the same way and keeps only 5.
    EXPECT_EQ(Slots(reply->recipients), (std::vector<int>{2, 3}));
    EXPECT_EQ(Slots(reply->recipients2), (std::vector<int>{5}));
    EXPECT_EQ(Inbox().Count(), 1);  // the reply is in no inbox
}

TEST_F(MailReplyTest, TheTitleIsPrefixedOnceWhateverThePrefixLengthAndTheBodyIsQuotedWithinItsBuffer) {
    InterfaceState& ui = TheInterface();
    ui.ComposeMailItem(answered_, 0);
    EXPECT_STREQ(StrGet(ui.composedMailItem->title), "Re: Border talks");
    // Without a body to quote, the introducing line is left out as well.
    EXPECT_TRUE(StrEmpty(ui.composedMailItem->bodyText));  // nothing to quote

    // The title already starts with the prefix, so it must not gain a second one.
    StrSet(answered_->title, "Re: Border talks");
    ui.ComposeMailItem(answered_, 0);
    EXPECT_STREQ(StrGet(ui.composedMailItem->title), "Re: Border talks");

    // A much longer prefix shows that the test for an existing prefix follows the localized text.
    // The title "Antwerp harbour" shares just the letters "Antw" with it, so a comparison of only
    // four characters, the length of "Re: ", would wrongly take it as prefixed.
    SetLocalizedEntry("localwords", 24, "Antwort auf Ihre Nachricht: ");
    StrSet(answered_->title, "Grenzgespraeche");
    const std::string body(3000, 'x');
    StrSet(answered_->bodyText, body.c_str());
    ui.ComposeMailItem(answered_, 0);
    EXPECT_STREQ(StrGet(ui.composedMailItem->title), "Antwort auf Ihre Nachricht: Grenzgespraeche");
    StrSet(answered_->title, "Antwerp harbour");  // shares the prefix's first letters only
    ui.ComposeMailItem(answered_, 0);
    EXPECT_STREQ(StrGet(ui.composedMailItem->title), "Antwort auf Ihre Nachricht: Antwerp harbour");
    StrSet(answered_->title, "Antwort auf Ihre Nachricht: Grenzgespraeche");
    ui.ComposeMailItem(answered_, 0);
    EXPECT_STREQ(StrGet(ui.composedMailItem->title), "Antwort auf Ihre Nachricht: Grenzgespraeche");
    const char* quoted = StrGet(ui.composedMailItem->bodyText);
    // The body is cut to 2047 characters, which with the terminator makes 2048 bytes. The
    // introducing line takes 11 of them, so at most 2036 of the 3000 characters are quoted.
    EXPECT_EQ(std::strlen(quoted), 2047u);
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the text.
    EXPECT_EQ(std::string(quoted).rfind("You wrote:\nxxx", 0), 0u);
}

// Sending moves the reply into the inbox of its recipient, region 2, and takes the answered item
// out of the player's. Both interface references end up null, and answered_ must not be used after
// that.
TEST_F(MailReplyTest, SendingDeliversTheReplyAndDeletesTheAnsweredItem) {
    InterfaceState& ui = TheInterface();
    NewsItem* unrelated = Item(2, 22, kEmail);
    ui.SendComposedMail(unrelated);  // not the reply being written: nothing is sent or freed
    EXPECT_EQ(Inbox().Count(), 2);

    ui.ComposeMailItem(answered_, 0);
    ui.SendComposedMail(ui.composedMailItem);
    EXPECT_EQ(ui.composedMailItem, nullptr);
    EXPECT_EQ(ui.replyItem, nullptr);
    ASSERT_EQ(Inbox().Count(), 1);
    EXPECT_EQ(Inbox().Head(), unrelated);
    ASSERT_EQ(Inbox(2).Count(), 1);
    EXPECT_STREQ(StrGet(Inbox(2).Head()->title), "Re: Border talks");
}

// Runs the ticker on a clock that moves only when a test advances it, so the time an item stays on
// show can be checked to the millisecond. The game minute is set separately by Pick.
class NewsTickerTest : public MailItemsTest {
protected:
    void SetUp() override {
        MailItemsTest::SetUp();
        // The time an item stays on the ticker, in milliseconds.
        TheOptions().opdelaysms[5] = 4000;
        clock_.Set(100000);
    }
    void TearDown() override {
        // The queue is part of the world, so it is emptied before the base fixture takes the world
        // down.
        ClearNewsPopupQueue(world_->newsPopupQueue);
        MailItemsTest::TearDown();
    }
    // Minute and priority are stored twice, in the item and in its queue entry. The item keeps
    // only eight bits of the priority, so values have to stay below 256 for the two to agree. The
    // returned pointer lives only as long as the queue or another reference holds the item.
    NewsItem* Queue(std::uint32_t minute, std::uint32_t priority) {
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->priority = std::uint8_t(priority);
        item->minute = minute;
        NewsPopup* entry = NewRecord<NewsPopup>();
        entry->item = item;
        entry->minute = minute;
        entry->priority = priority;
        world_->newsPopupQueue.PushBack(entry);
        return item;
    }
    // Sets the game minute first, because the pick compares it with the entries. Null means that
    // this pick showed nothing.
    NewsItem* Pick(std::uint32_t minute) {
        world_->simulation.minute = minute;
        return PickTickerNewsItem() ? TheInterface().tickerItem : nullptr;
    }

    // Has to stay declared before override_, which is built from it and is destroyed first.
    FakeTickClock clock_;
    ScopedTickClockOverride override_{clock_};
};

// An entry of minute 1000 may first show up to minute 1080: 80 minutes on still works, 81 does
// not. After that the real clock decides, not the game minute.
TEST_F(NewsTickerTest, AnEntryFirstShowsWithinItsWindowAndThenForTheTickerTime) {
    struct Case {
        std::uint32_t firstPick;
        bool shows;
    } cases[] = {{1081, false}, {1000, true}, {1080, true}};
    // The order of the cases matters: the last one shows its item, and the checks after the loop
    // go on with that item and its queue entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstPick);
        ClearNewsPopupQueue(world_->newsPopupQueue);
        NewsItem* item = Queue(1000, 5);
        EXPECT_EQ(Pick(c.firstPick), c.shows ? item : nullptr);
        EXPECT_EQ(world_->newsPopupQueue.Count(), c.shows ? 1 : 0);  // one that cannot show is gone
    }
    // Shown once, it stays for the ticker time whatever the game minute; then it leaves the queue
    // once the ticker no longer names it.
    clock_.Advance(3999);
    // After 3999 ms the item still shows, although minute 5000 is far past its window. One more
    // millisecond makes 4000 and ends it.
    EXPECT_NE(Pick(5000), nullptr);
    clock_.Advance(1);
    EXPECT_EQ(Pick(5000), nullptr);
    // The pick that ends the showing leaves the entry queued, and the pick after it removes the
    // entry. The queue therefore trails the ticker by one call.
    EXPECT_EQ(world_->newsPopupQueue.Count(), 1);
    Pick(5000);
    EXPECT_EQ(world_->newsPopupQueue.Count(), 0);
}

// Of the two entries with priority 5 the later one wins, and the one with 3 loses to both.
TEST_F(NewsTickerTest, TheHighestPriorityShowsTheLaterOfEqualOnesAndAHeldItemStaysQueued) {
    Queue(1000, 5);
    NewsItem* later = Queue(1000, 5);
    Queue(1000, 3);
    EXPECT_EQ(Pick(1000), later);
    // A higher priority takes over at once, without waiting for the 4000 ms of the item on show.
    NewsItem* higher = Queue(1001, 9);
    EXPECT_EQ(Pick(1001), higher);

    // The ticker's item outlives its time while a reference holds it; the others go.
    clock_.Advance(5000);
    // This reference is all that keeps the entry now. The priority 3 entry goes as well, although
    // it never won a pick and minute 1002 is still within its 80 minutes.
    TheInterface().tooltipNewsItem = higher;
    EXPECT_EQ(Pick(1002), nullptr);
    ASSERT_EQ(world_->newsPopupQueue.Count(), 1);
    EXPECT_EQ(world_->newsPopupQueue.Head()->item.get(), higher);
    TheInterface().tooltipNewsItem = nullptr;
    // With the reference gone, the next pick clears out the last entry.
    Pick(1002);
    EXPECT_EQ(world_->newsPopupQueue.Count(), 0);
}

}  // namespace
}  // namespace vt::test
