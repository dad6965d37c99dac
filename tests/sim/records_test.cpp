// Orderings of the sorted record lists and the release of records that own further blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "shell/chat_line.h"
#include "sim/game_command.h"
#include "sim/scenario_event.h"
#include "sim/system_message.h"
#include "units/region_event.h"
#include "world/record_heap.h"

namespace vt {
namespace {

// Builds a node that owns a command, which in turn may own a payload. All of it comes from the
// record heap, so the caller must release the node through ClearCommandList. With payloadBytes 0
// the command gets no payload.
CommandNode* MakeCommandNode(std::uint32_t minute, std::uint32_t sequence, std::uint32_t payloadBytes = 0) {
    GameCommand* command = NewRecord<GameCommand>();
    command->kind = kGameCommandKind;
    command->size = kGameCommandSize;
    command->executeMinute = minute;
    command->sequence = sequence;
    if (payloadBytes) {
        std::vector<std::uint8_t> bytes(payloadBytes, 0xAB);
        command->payload = CopyPayload(bytes.data(), payloadBytes);
        command->payloadSize = payloadBytes;
    }
    CommandNode* node = NewRecord<CommandNode>();
    node->command = command;
    return node;
}

using Key = std::pair<std::uint32_t, std::uint32_t>;

// Reads the keys from head to tail, so that a whole queue can be compared with one expected list.
std::vector<Key> QueueKeys(const IntrusiveList<CommandNode>& list) {
    std::vector<Key> keys;
    for (CommandNode* n : list) keys.emplace_back(n->command->executeMinute, n->command->sequence);
    return keys;
}

TEST(CommandNodeTest, QueueSortsByMinuteThenSequence) {
    // The tests take the heap's byte count before the first allocation and compare it at the end:
    // a block that was not freed leaves the count above start.
    const std::size_t start = RecordHeapBytesInUse();
    IntrusiveList<CommandNode> queue;
    queue.InsertSortedFromTail(MakeCommandNode(5, 2));  // A
    queue.InsertSortedFromTail(MakeCommandNode(5, 1));  // B
    queue.InsertSortedFromTail(MakeCommandNode(4, 9));  // C
    // B goes ahead of A because its sequence is lower in the same minute. C leads despite its
    // sequence of 9, because the minute is compared first.
    EXPECT_EQ(QueueKeys(queue), (std::vector<Key>{{4, 9}, {5, 1}, {5, 2}}));
    ClearCommandList(queue);
    EXPECT_EQ(RecordHeapBytesInUse(), start);
}

TEST(CommandNodeTest, KeysCompareUnsigned) {
    // A signed comparison would put these high values in front of the small ones.
    const std::uint32_t high = 0x80000000u;
    // In each case first is inserted first but must end up behind second. Read as signed,
    // 0x80000000 and 200 << 24 would both be negative and would stay in front.
    struct Case {
        Key first, second;
    } cases[] = {
        {{high, 1}, {5, 1}},                         // a later minute stays behind
        {{5, (200u << 24) | 1}, {5, (3u << 24) | 1}}, // a high slot runs after a low one
    };
    for (const Case& c : cases) {
        IntrusiveList<CommandNode> queue;
        queue.InsertSortedFromTail(MakeCommandNode(c.first.first, c.first.second));
        queue.InsertSortedFromTail(MakeCommandNode(c.second.first, c.second.second));
        EXPECT_EQ(QueueKeys(queue), (std::vector<Key>{c.second, c.first}));
        ClearCommandList(queue);
    }
}

TEST(CommandNodeTest, EqualKeysKeepArrivalOrder) {
    IntrusiveList<CommandNode> queue;
    CommandNode* first = MakeCommandNode(7, 3);
    CommandNode* second = MakeCommandNode(7, 3);
    queue.InsertSortedFromTail(first);
    queue.InsertSortedFromTail(MakeCommandNode(8, 0));
    // The search from the tail passes the node of minute 8 and stops behind the node with equal
    // keys, so the queue is first, second, then minute 8.
    queue.InsertSortedFromTail(second);
    ASSERT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.Head(), first);
    // Both nodes have the same keys, so only their addresses can show which came first.
    EXPECT_EQ(IntrusiveList<CommandNode>::Next(first), second);
    ClearCommandList(queue);
}

TEST(CommandNodeTest, ClearCommandListFreesPayloadsCommandsAndNodes) {
    const std::size_t start = RecordHeapBytesInUse();
    IntrusiveList<CommandNode> queue;
    // The three nodes cover a small payload, no payload and a large one, so the release has to
    // cope with each.
    queue.InsertSortedFromTail(MakeCommandNode(1, 1, 100));
    queue.InsertSortedFromTail(MakeCommandNode(2, 1));
    queue.InsertSortedFromTail(MakeCommandNode(3, 1, 70000));  // beyond the small-block classes
    EXPECT_GT(RecordHeapBytesInUse(), start);
    ClearCommandList(queue);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Tail(), nullptr);
    EXPECT_EQ(RecordHeapBytesInUse(), start);
}

TEST(GameCommandTest, PayloadCopyAndFree) {
    const std::size_t start = RecordHeapBytesInUse();
    GameCommand* command = NewRecord<GameCommand>();
    const char text[] = "payload";
    command->payload = CopyPayload(text, sizeof text);
    // sizeof counts the terminator, so 8 bytes are copied and compared.
    command->payloadSize = sizeof text;
    EXPECT_EQ(std::memcmp(command->payload.get(), text, sizeof text), 0);
    // Besides freeing the block, this empties the pointer and sets the size to 0, which is what
    // lets the second call below do nothing.
    command->FreePayload();
    EXPECT_FALSE(command->payload);
    EXPECT_EQ(command->payloadSize, 0u);
    command->FreePayload();  // nothing left to free
    GameCommand::Destroy(command);
    // A zero-length copy must give an empty reference. The result is dropped here, so a block
    // allocated for it would show up in the final byte count.
    EXPECT_FALSE(CopyPayload(text, 0));
    EXPECT_EQ(RecordHeapBytesInUse(), start);
}

TEST(SystemMessageTest, QueueReleaseFreesEverything) {
    const std::size_t start = RecordHeapBytesInUse();
    IntrusiveList<MessageNode> queue;
    // Size 0 gives a message without a payload, which the release must accept like the others.
    for (std::uint32_t size : {0u, 8u, 48u, 4096u}) {
        SystemMessage* message = NewRecord<SystemMessage>();
        message->kind = kSystemMessageKind;
        message->code = SYS_LOBBY_CHOICES;
        std::vector<std::uint8_t> bytes(size, 1);
        message->payload = CopyPayload(bytes.data(), size);
        message->payloadSize = size;
        MessageNode* node = NewRecord<MessageNode>();
        node->message = message;
        queue.PushBack(node);
    }
    // One node taken off the way the window thread drains the queue.
    MessageNode* head = queue.Head();
    // The node must leave the list before it is freed; otherwise ClearMessageQueue would reach
    // memory already given back.
    queue.Unlink(head);
    FreeMessageNode(head);
    ClearMessageQueue(queue);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(RecordHeapBytesInUse(), start);
}

// The three sort keys of an event in the order they are compared. The priority is signed, so
// values below zero are allowed.
struct EventKeys {
    std::uint32_t dueMinute;
    std::int16_t priority;
    std::uint32_t eventId;
};

// The event's fields are filled in before MakeFor, since the node holds sort keys of its own. The
// node takes the event with it when ClearScenarioEvents releases the list.
ScenarioEventNode* MakeEventNode(const EventKeys& keys) {
    ScenarioEvent* event = NewRecord<ScenarioEvent>();
    event->dueMinute = keys.dueMinute;
    event->priority = keys.priority;
    event->eventId = keys.eventId;
    return ScenarioEventNode::MakeFor(event);
}

std::vector<std::uint32_t> EventIds(const IntrusiveList<ScenarioEventNode>& list) {
    std::vector<std::uint32_t> ids;
    for (ScenarioEventNode* n : list) ids.push_back(n->event->eventId);
    return ids;
}

TEST(ScenarioEventNodeTest, OrderIsDueMinuteThenHigherPriorityThenId) {
    const std::size_t start = RecordHeapBytesInUse();
    IntrusiveList<ScenarioEventNode> list;
    const EventKeys rows[] = {
        {10, 5, 1},   // due later
        {5, 5, 2},
        {5, 50, 3},   // same minute, higher priority runs first
        {5, 5, 1},    // same minute and priority, lower id first
        {0, -20, 9},  // due at once
        {5, 50, 3},   // same keys as an earlier row: after it
    };
    // Keeps the nodes by row number, so that rows with equal ids can still be told apart after
    // sorting. The pointers are valid until the list is cleared.
    std::vector<ScenarioEventNode*> nodes;
    for (const EventKeys& row : rows) {
        nodes.push_back(MakeEventNode(row));
        list.InsertSortedFromTail(nodes.back());
    }
    // Row 5 (id 9) leads with minute 0 despite its low priority. In minute 5 the two rows of
    // priority 50 come first, then ids 1 and 2 at priority 5; minute 10 is last.
    EXPECT_EQ(EventIds(list), (std::vector<std::uint32_t>{9, 3, 3, 1, 2, 1}));
    EXPECT_EQ(IntrusiveList<ScenarioEventNode>::Next(nodes[2]), nodes[5]);
    // Priority -20 is stored as 120, in line with 100 minus the priority. Such a key falls as the
    // priority rises, so an ascending sort puts higher priorities first.
    EXPECT_EQ(nodes[4]->priorityKey, 120);
    // The lookup takes the event's record offset and returns the node that holds it.
    EXPECT_EQ(list.FindItem(nodes[1]->event.offset()), nodes[1]);
    ClearScenarioEvents(list);
    EXPECT_EQ(RecordHeapBytesInUse(), start);
}

TEST(ScenarioEventNodeTest, KeysCompareSigned) {
    // The node keeps its keys as signed words: an id with the top bit sorts before small ids.
    IntrusiveList<ScenarioEventNode> list;
    list.InsertSortedFromTail(MakeEventNode({5, 0, 1}));
    list.InsertSortedFromTail(MakeEventNode({5, 0, 0x80000000u}));
    // As a signed word 0x80000000 is -2147483648, which sorts before 1. The command queue compares
    // its keys unsigned, so the two lists treat high values in opposite ways.
    EXPECT_EQ(EventIds(list), (std::vector<std::uint32_t>{0x80000000u, 1}));
    ClearScenarioEvents(list);
}

TEST(RecordReleaseTest, OwnedBlocksReturnToTheHeap) {
    const std::size_t start = RecordHeapBytesInUse();

    IntrusiveList<NewsItem> inbox;
    for (int i = 0; i < 3; ++i) {
        NewsItem* item = NewRecord<NewsItem>();
        item->shortText = StrDup("short");
        item->title = StrDup("title");
        item->bodyText = StrDup(std::string(4000, 'b').c_str());
        // The middle item has no attached text, so the inbox must be released correctly with that
        // reference empty.
        if (i != 1) item->attachedText = StrDup("attached");
        inbox.PushFront(item);
    }
    ClearNewsInbox(inbox);

    NewsTemplate* newsTemplate = NewRecord<NewsTemplate>();
    newsTemplate->title = StrDup("t");
    newsTemplate->shortFormat = StrDup("s");
    // Only a later slot of each array is filled. A release that stopped at the first empty slot
    // would miss these strings and fail the final byte count.
    newsTemplate->bodyFormats[2] = StrDup("b3");
    newsTemplate->labels[3] = StrDup("l4");
    NewsTemplate::Destroy(newsTemplate);

    // The treaty itself is on the stack, so Destroy has only its strings to give back. Afterwards
    // it no longer counts as defined.
    TreatyType treaty{};
    treaty.name = StrDup("Trade pact");
    treaty.description = StrDup("Free trade");
    EXPECT_TRUE(treaty.IsDefined());
    treaty.Destroy();
    EXPECT_FALSE(treaty.IsDefined());

    ChatLine* line = NewRecord<ChatLine>();
    line->text = StrDup("hello");
    ChatLine::Destroy(line);

    Ref<RegionEvent> chain;
    for (int i = 0; i < 3; ++i) {
        RegionEvent* event = NewRecord<RegionEvent>();
        // Each new event is put in front of the chain built so far, so chain always refers to the
        // head and the last event has an empty next.
        event->next = chain;
        chain = event;
    }
    // Frees all three events and also empties the caller's reference, so chain can't be used to
    // reach freed records.
    FreeRegionEventChain(chain);
    EXPECT_FALSE(chain);

    // One check covers every kind of record above, so a block left over by any of them fails here.
    EXPECT_EQ(RecordHeapBytesInUse(), start);
}

TEST(DiplomacyOfferTest, ClearDeletesTradeLinesAndTextsKeepsStorage) {
    const std::size_t start = RecordHeapBytesInUse();
    {
        // The inner scope makes the offer's destructor run before the heap is measured at the end
        // of the test.
        DiplomacyOffer offer;
        EXPECT_EQ(offer.offered.tradeItems.Count(), 0);
        offer.receiverSlot = 4;
        offer.expiryDate = 900;
        // Two flags are set to show that Clear treats them differently: the incoming flag is
        // dropped and the war flag stays.
        offer.offerFlags = DiplomacyOffer::incomingFlag | DiplomacyOffer::atWarFlag;
        offer.message = StrDup("peace?");
        offer.text = StrDup("DIPOFFER");
        offer.textCapacity = 64;
        offer.textLength = 8;
        offer.offered.treaties[4] = 0x81;
        offer.offered.hexListMask = 0x3;
        // A hundred entries make the list grow, so the capacity check after Clear can tell kept
        // storage from released storage.
        for (std::uint32_t hex = 1; hex <= 100; ++hex) offer.offered.hexLists[0].Push(hex);
        // The list stores the record's offset, and the offer owns the record behind it: Clear and
        // the destructor must delete the trade item, not just forget the number.
        offer.requested.tradeItems.Push(RecordOffset(NewRecord<TradeItem>()));
        offer.requested.tradeItems.Push(RecordOffset(NewRecord<TradeItem>()));
        offer.requested.units.Push(77);
        offer.requested.techs.Push(12);
        offer.requested.techs.Push(13);
        // Remove takes a value, not an index: 12 goes, and 13 moves to position 0.
        offer.requested.techs.Remove(12);
        EXPECT_EQ(offer.requested.techs.Count(), 1);
        EXPECT_EQ(offer.requested.techs.At(0), 13u);
        offer.requested.halfFlags = OfferHalf::clearedFlag;

        // Empties both halves and the texts and resets the expiry date, while the receiver slot
        // survives, so the same offer can be filled again for that receiver.
        offer.Clear();
        EXPECT_EQ(offer.receiverSlot, 4);
        EXPECT_EQ(offer.expiryDate, 0u);
        EXPECT_EQ(offer.offerFlags, DiplomacyOffer::atWarFlag);
        EXPECT_FALSE(offer.message);
        EXPECT_FALSE(offer.text);
        EXPECT_EQ(offer.offered.treaties[4], 0);
        EXPECT_EQ(offer.offered.hexListMask, 0u);
        EXPECT_EQ(offer.offered.hexLists[0].Count(), 0);
        EXPECT_GE(offer.offered.hexLists[0].Capacity(), 100);  // storage kept for reuse
        EXPECT_EQ(offer.requested.tradeItems.Count(), 0);
        EXPECT_EQ(offer.requested.units.Count(), 0);
        EXPECT_EQ(offer.requested.halfFlags, OfferHalf::emptyFlag);

        // Lines added after the clear are deleted by the destructor.
        offer.offered.tradeItems.Push(RecordOffset(NewRecord<TradeItem>()));
    }
    EXPECT_EQ(RecordHeapBytesInUse(), start);
}

TEST(DiplomacyOfferTest, TheWorldsTableOfOffersReleasesEverything) {
    const std::size_t start = RecordHeapBytesInUse();
    auto* offers = new DiplomacyOffer[256];
    for (int s = 0; s < 256; ++s) {
        // Each offer gets an entry in one half and an owned trade item in the other, so the
        // destructor has something to release in both halves.
        offers[s].offered.units.Push(std::uint32_t(s));
        offers[s].requested.tradeItems.Push(RecordOffset(NewRecord<TradeItem>()));
    }
    // delete[] runs the destructor of all 256 offers, and each must give back its own trade item
    // for the byte count to return to start.
    delete[] offers;
    EXPECT_EQ(RecordHeapBytesInUse(), start);
}

}  // namespace
}  // namespace vt
