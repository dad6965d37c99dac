// The offer editor's last steps (an item removed once, a half emptied, the offer sent as an e-mail
// for the days of its validity, the e-mail it answers taken away), a new e-mail addressed only to
// another player, the chat line sent, emptied and typed in again, and the news filters reset over
// every template there is.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/interface_state.h"
#include "screens/mail_items.h"
#include "sim/chat.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Drives the offer, e-mail, chat and news filter actions through the event harness and checks what
// each leaves behind in the world and the interface. The helpers build the objects, and the
// context number in each object's fourth field picks the entry of the panel arrays that events
// share: a list's change stores the chosen row there, and a later button click acts on it and
// clears it. The offer under test is the one kept for region 2, which the set-up also makes the
// selected region. Results are read from that offer, the regions' news lists, the composed e-mail,
// the chat lines and the template flags.
struct FamilyCodes {
    std::vector<std::int32_t> click, change, doubleClick;
};
// Filled by position in the order click, change, doubleClick. 0x361 stands in both of the last
// two, since the same list remembers a row on a change and removes its item on a double-click.
const FamilyCodes kCodes = {{0x255, 0x304, 0x349, 0x350, 0x363, 0x364, 0x365, 0x367}, {0x361}, {0x361}};

constexpr std::int32_t kPartner = 2;
// Button and HalfList both put this in the fourth xc value, and the tests read panelSelection,
// panelAuxValue and panelHasSelection at the same index. The two must agree, or a click would look
// at another entry than the change filled.
constexpr std::int32_t kSlot = 7;        // the offer list's context slot
constexpr std::uint8_t kTreaty = 12;
constexpr std::int32_t kSelectedRegion = 1;  // region selector: the selected region

class OfferMailChatActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterOfferMailChatActions(Tables());
        TheInterface().selectedRegionSlot = kPartner;
    }
    // These objects outlive a single test, so each is put back by hand. The composed e-mail's
    // pointer is set to null right after the item is destroyed, so that nothing later reaches a
    // dead record, and ending the text entry drops the reference to a field made by the test.
    void TearDown() override {
        world().offers[kPartner].Clear();
        InterfaceState& ui = TheInterface();
        NewsItem::Destroy(ui.composedMailItem);
        ui.composedMailItem = nullptr;
        TheApplication().EndTextEntry();
        ClearChatLines(ChatLines());
        EventHarness::TearDown();
    }

    DiplomacyOffer& Offer() { return world().offers[kPartner]; }
    // The region argument lands in the first xc value and kSlot in the fourth. With no screen
    // given, AddObject receives null; the clearing test passes a screen of its own because the
    // screen decides the half.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, GameScreen* screen = nullptr, std::int32_t region = 0) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {region, 0, 0, kSlot}, .action = action}, screen);
    }
    // A half's list with rows {id, kind}, the first selected.
    OBLISTBOX* HalfList(std::int32_t action, std::initializer_list<std::pair<std::int32_t, std::int32_t>> rows) {
        // The rows must not be empty, because the first row's id is read to select it. Selecting
        // here is only preparation; the tests raise the change or double-click themselves.
        auto* list = static_cast<OBLISTBOX*>(
            AddObject({.type = kHapTypeListBox, .xc = {0, 0, 0, kSlot}, .action = action}));
        for (auto [id, kind] : rows) list->AddTextRow("row", id, kind, 0, false, false, true, nullptr);
        list->SelectRowById(rows.begin()->first, false, false, false);
        return list;
    }
    // An item at the head of region `slot`'s inbox.
    NewsItem* InboxItem(int slot, std::uint32_t templateId = 0) {
        // Pushing to the front means that the item made last stands first. From here on the list
        // holds the record, and EmptyInbox destroys it.
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->templateId = templateId;
        item->recipient = std::uint8_t(slot);
        world().regionNews[slot].PushFront(item);
        return item;
    }
    void EmptyInbox(int slot) { world().regionNews[slot].ClearWith([](NewsItem* n) { NewsItem::Destroy(n); }); }
    NewsTemplate& MakeTemplate(std::uint16_t id, std::uint8_t category = 1) {
        // The slot's former template is destroyed before the new one takes its place, so the
        // returned reference is good only until the same id is made again. The id is also the
        // index, so it must stay below kNewsTemplates.
        NewsTemplate::Destroy(world().newsTemplates[id]);
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = id;
        t->category = category;
        world().newsTemplates[id] = t;
        return *t;
    }
};

TEST_F(OfferMailChatActionsTest, TheGamesTablesHoldTheFamilysCodes) {
    // These are the game's own tables, not the harness's, which SetUp fills directly. A family
    // missing from the game's registration would pass the other tests and fail here.
    const ActionTables& game = TheActionTables();
    for (std::int32_t code : kCodes.click) EXPECT_TRUE(game.click.Find(code)) << std::hex << code;
    for (std::int32_t code : kCodes.change) EXPECT_TRUE(game.change.Find(code)) << std::hex << code;
    for (std::int32_t code : kCodes.doubleClick) EXPECT_TRUE(game.doubleClick.Find(code)) << std::hex << code;
}

TEST_F(OfferMailChatActionsTest, ARemovedItemIsForgottenSoASecondClickDoesNothing) {
    InterfaceState& ui = TheInterface();
    // Two neighbouring treaties, 12 and 13, let the checks tell one item's removal from the loss
    // of the whole half.
    Offer().offered.treaties[kTreaty] = 1;
    Offer().offered.treaties[kTreaty + 1] = 1;
    // The list's change remembers the chosen row's item and kind.
    Change(HalfList(0x361, {{kTreaty, OfferHalf::kRowTreaty}, {kTreaty + 1, OfferHalf::kRowTreaty}}));
    EXPECT_EQ(ui.panelSelection[kSlot], kTreaty);
    EXPECT_EQ(ui.panelAuxValue[kSlot], OfferHalf::kRowTreaty);
    // Set by hand so that its return to 0 after the removal can be seen.
    ui.panelHasSelection[kSlot] = 1;

    HapObject* remove = Button(0x363);
    Click(remove);
    EXPECT_EQ(Offer().offered.treaties[kTreaty], 0);
    EXPECT_EQ(ui.panelSelection[kSlot], 0);
    EXPECT_EQ(ui.panelHasSelection[kSlot], 0);
    // Nothing remembered: the next click removes nothing, though the other treaty is there.
    Offer().offered.treaties[kTreaty] = 1;
    Click(remove);
    EXPECT_EQ(Offer().offered.treaties[kTreaty], 1);
    EXPECT_EQ(Offer().offered.treaties[kTreaty + 1], 1);

    // A double-click removes the selected row's item at once.
    DoubleClick(HalfList(0x361, {{kTreaty + 1, OfferHalf::kRowTreaty}}));
    // The remembered choice was already 0 before this, so treaty 13 is found through the list's
    // own selected row, while 12, put back above, stays.
    EXPECT_EQ(Offer().offered.treaties[kTreaty + 1], 0);
    EXPECT_EQ(Offer().offered.treaties[kTreaty], 1);
}

TEST_F(OfferMailChatActionsTest, ClearingEmptiesOnlyTheScreensHalf) {
    InterfaceState& ui = TheInterface();
    Offer().offered.treaties[kTreaty] = 1;
    Offer().requested.treaties[kTreaty] = 1;
    ui.panelSelection[kSlot] = kTreaty;
    ui.panelHasSelection[kSlot] = 1;
    // The button's screen picks the half: number 1 means the requested one, while the removals in
    // the test before, made without a screen argument, work on the offered one.
    Click(Button(0x364, 0, &NewScreen(1)));  // the requested half's screen
    EXPECT_EQ(Offer().requested.treaties[kTreaty], 0);
    EXPECT_EQ(Offer().offered.treaties[kTreaty], 1);
    EXPECT_EQ(ui.panelSelection[kSlot], 0);
    EXPECT_EQ(ui.panelHasSelection[kSlot], 0);
}

TEST_F(OfferMailChatActionsTest, ASentOfferReachesThePartnerValidForItsDays) {
    MakeTemplate(kNewsOffer);
    world().simulation.daysElapsed = 10;
    world().simulation.currentDate = 1000;
    struct Case {
        std::uint8_t choice;
        std::uint32_t days;
    };
    // With the date at 1000 the offers expire on 1007, 1015 and 1030. Choice 5 lies past the known
    // choices and gets 30 days, the same as choice 2.
    for (const Case& k : {Case{0, 7}, Case{1, 15}, Case{2, 30}, Case{5, 30}}) {
        SCOPED_TRACE(int(k.choice));
        // Drops the e-mail of the pass before, so that the count of 1 belongs to this click.
        EmptyInbox(kPartner);
        Offer().offered.treaties[kTreaty] = 1;
        Offer().expiryChoice = k.choice;
        // A stray value that must not travel: the offer read back from the e-mail has 0 here.
        Offer().reserved = 9;
        Click(Button(0x367));
        ASSERT_EQ(world().regionNews[kPartner].Count(), 1);
        const NewsItem* mail = world().regionNews[kPartner].Head();
        EXPECT_EQ(mail->templateId, kNewsOffer);
        // The e-mail carries the offer as sent.
        DiplomacyOffer sent;
        // Read back from the e-mail's text, because the editor's own offer is already emptied by
        // the time the click returns.
        sent.ReadText(StrGet(mail->attachedText), 0);
        EXPECT_EQ(sent.expiryDate, 1000 + k.days);
        EXPECT_EQ(sent.reserved, 0u);
        EXPECT_EQ(sent.proposerSlot, 1);
        EXPECT_EQ(sent.receiverSlot, kPartner);
        EXPECT_EQ(Offer().offered.treaties[kTreaty], 0) << "the editor starts afresh";
        EXPECT_EQ(Services().popupMenusClosed, std::vector<std::int32_t>{0});
    }
    // Any obUdef but 0 sends nothing.
    EmptyInbox(kPartner);
    Offer().offered.treaties[kTreaty] = 1;
    Click(Button(0x367, 1));
    EXPECT_TRUE(world().regionNews[kPartner].IsEmpty());
    EXPECT_EQ(Offer().offered.treaties[kTreaty], 1);
}

TEST_F(OfferMailChatActionsTest, AnOfferAnsweringAnEmailTakesItAwayAndOneFromScratchNothing) {
    MakeTemplate(kNewsOffer);
    world().simulation.daysElapsed = 10;
    InterfaceState& ui = TheInterface();
    // Both go into the inbox of region 1, the local one; the answered item ends up in front of the
    // other.
    NewsItem* other = InboxItem(1);
    NewsItem* answered = InboxItem(1);
    Click(Button(0x367));
    EXPECT_TRUE(IsInLocalInbox(answered) && IsInLocalInbox(other));

    ui.replyItem = answered;
    Click(Button(0x367));
    EXPECT_FALSE(IsInLocalInbox(answered));
    EXPECT_TRUE(IsInLocalInbox(other));
    // The item has left the inbox, so a pointer kept here would tie the next offer to an e-mail
    // already dealt with.
    EXPECT_EQ(ui.replyItem, nullptr);
}

TEST_F(OfferMailChatActionsTest, AnOfferWithoutAPartnerInPlayStaysUnsent) {
    Offer().offered.treaties[kTreaty] = 1;
    world().RegionAtSlot(kPartner)->regionType = kRegionDefunct;
    Click(Button(0x367));
    // The refused offer stays in the editor, unlike a sent one, which is emptied.
    EXPECT_EQ(Offer().offered.treaties[kTreaty], 1);
    EXPECT_TRUE(world().regionNews[kPartner].IsEmpty());
}

TEST_F(OfferMailChatActionsTest, ANewEmailIsAddressedOnlyToAnotherPlayersRegion) {
    InterfaceState& ui = TheInterface();
    world().RegionAtSlot(1)->regionType = kRegionHuman;
    world().RegionAtSlot(3)->regionType = kRegionHuman;
    struct Case {
        std::int32_t regionSlot;  // the selected region; 1 the local one
        bool addressed;
    };
    // Region 3 is human and gives the mask 1 << 3, which is 8. Region 2 is not made human here,
    // and region 1 is human but local, so both leave the recipients at 0. An e-mail is composed in
    // all three cases.
    for (const Case& k : {Case{3, true}, Case{2, false}, Case{1, false}}) {
        SCOPED_TRACE(k.regionSlot);
        ui.selectedRegionSlot = k.regionSlot;
        // The reply item and the toggle start out set, so that the click's clearing of them shows.
        ui.replyItem = MakeItem(0);
        ui.panelToggles[4] = 1;
        Click(Button(0x255, 1, nullptr, kSelectedRegion));
        ASSERT_NE(ui.composedMailItem, nullptr);
        EXPECT_EQ(ui.composedMailItem->sender, 1);
        EXPECT_EQ(ui.replyItem, nullptr);
        std::uint32_t recipients = 0;
        // The recipients are a bit set spread over several words; joining them shows a bit
        // wherever it was set.
        for (std::uint32_t word : ui.composedMailItem->recipients) recipients |= word;
        EXPECT_EQ(recipients, k.addressed ? 1u << k.regionSlot : 0u);
        EXPECT_EQ(ui.panelToggles[4], 0);
    }
    // obUdef 0 only brings the news panel out.
    NewsItem* composed = ui.composedMailItem;
    ui.panelToggles[4] = 1;
    Click(Button(0x255, 0, nullptr, kSelectedRegion));
    EXPECT_EQ(ui.composedMailItem, composed);
    EXPECT_EQ(ui.panelToggles[4], 0);
}

TEST_F(OfferMailChatActionsTest, TheChatLineIsSentEmptiedAndTypedInAgain) {
    InterfaceState& ui = TheInterface();
    Click(Button(0x350, 5));
    EXPECT_EQ(ui.chatRecipientMode, 5);
    Click(Button(0x350, 9));  // past the modes: the player alone
    EXPECT_EQ(ui.chatRecipientMode, 5);
    Click(Button(0x350, 0));
    EXPECT_EQ(ui.chatRecipientMode, 0);

    auto* field = static_cast<OBSTRING*>(AddObject({.type = kHapTypeEdit, .action = 0x349}));
    for (const char* typed : {"hello", ""}) {
        SCOPED_TRACE(typed);
        ClearChatLines(ChatLines());
        // Ending the entry first means that the focus checked below can only come from this click.
        // An empty line sends nothing but still gets the focus back.
        TheApplication().EndTextEntry();
        field->SetOwnedText(typed);
        Click(field);
        EXPECT_EQ(ChatLines().Count(), *typed ? 1 : 0);
        EXPECT_STREQ(field->GetText(), "");
        EXPECT_EQ(TheApplication().textEntryObject, field);
    }
    // A field that takes no focus is not typed in again.
    TheApplication().EndTextEntry();
    field->obFlags |= ObFlag::OBF_NO_FOCUS;
    field->SetOwnedText("again");
    Click(field);
    EXPECT_EQ(TheApplication().textEntryObject, nullptr);
}

TEST_F(OfferMailChatActionsTest, ResettingTheFiltersClearsEachTemplatesOwnFlagAndSkipsEmptySlots) {
    // Three flags despite the name. The first reset takes away hiddenFlag, the second
    // pauseToggleFlag, and pauseWhenRaisedFlag must outlast both.
    const std::uint32_t both = NewsTemplate::hiddenFlag | NewsTemplate::pauseToggleFlag | NewsTemplate::pauseWhenRaisedFlag;
    NewsTemplate& first = MakeTemplate(7);
    // The highest index there is, so a loop that stops one short leaves its flags set. The slot
    // after the first template, 8, stays empty and must be passed over without being filled.
    NewsTemplate& last = MakeTemplate(kNewsTemplates - 1);
    first.optionFlags = last.optionFlags = both;
    Click(Button(0x304));
    EXPECT_EQ(first.optionFlags, both & ~NewsTemplate::hiddenFlag);
    EXPECT_EQ(last.optionFlags, both & ~NewsTemplate::hiddenFlag);
    Click(Button(0x365));
    EXPECT_EQ(first.optionFlags, NewsTemplate::pauseWhenRaisedFlag);
    EXPECT_EQ(last.optionFlags, NewsTemplate::pauseWhenRaisedFlag);
    EXPECT_EQ(world().newsTemplates[8], nullptr);
}

}  // namespace
}  // namespace vt::test
