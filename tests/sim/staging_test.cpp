// The staging protocol: the wire form of the slot, start and chat messages, the host's slot
// table and who may change it, and the door every received message enters by.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "sim/transport.h"
#include "world/world.h"

namespace vt {
namespace {

// Checks a NetStage from outside by setting its slot table and player records, then calling its
// methods or feeding it received bytes. Outgoing messages land in a recording transport, notices
// come back through the sink, and the tests compare both with the table, which the stage changes
// in place. Receive calls the staging handler directly and so exposes its result, while Dispatch
// is the outer entry. A fixture starts as a client's view with three players; BecomeHost must run
// before anything that only the host may do.
constexpr std::uint32_t kHost = 1, kSecond = 2, kThird = 3, kStranger = 9;

class RecordingTransport : public PeerTransport {
public:
    struct Sent {
        std::uint32_t target;
        bool loopback;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Sent> sent;
    // The bytes are copied because the pointer need only be valid during the call. Every send
    // reports success, so the failure path of a send is not reached here.
    std::int32_t Send(std::uint32_t target, bool loopback, const std::uint8_t* bytes, std::size_t size) override {
        sent.push_back({target, loopback, std::vector<std::uint8_t>(bytes, bytes + size)});
        return kResultOk;
    }
};

// Copying with memcpy avoids an unaligned read. The caller must make sure that offset + 4 lies
// within the bytes, as nothing is checked here.
std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

// One machine of a session of three (ids 1 host, 2 and 3): its own slot table, transport and notices.
class StagingTest : public ::testing::Test {
protected:
    // The chat lines and the options outlive a single test, so the lines are emptied and the old
    // history setting is kept for TearDown to restore. A history of 8 leaves room for the lines
    // the chat test expects to find.
    void SetUp() override {
        savedHistory_ = TheOptions().chatsavehistory;
        TheOptions().chatsavehistory = 8;
        ClearChatLines(ChatLines());
        stage.slots = table;
        stage.transport = &transport;
        // The sink is a plain callback without captures, so the fixture travels as the context
        // pointer. The call to OnNotice is virtual, which lets a derived fixture inspect the state
        // at the very moment of the notice.
        stage.noticeSink = [](void* context, std::uint32_t code, std::int32_t lParam) {
            static_cast<StagingTest*>(context)->OnNotice(code, lParam);
        };
        stage.noticeContext = this;
        stage.sessionActive = 1;
        stage.hostPlayerId = kHost;
        std::snprintf(stage.playerName, sizeof stage.playerName, "Hostess");
        AddPlayer(kHost, kNetPlayerHost);
        AddPlayer(kSecond, 0);
        AddPlayer(kThird, 0);
    }
    void TearDown() override {
        ClearChatLines(ChatLines());
        TheOptions().chatsavehistory = savedHistory_;
    }
    virtual void OnNotice(std::uint32_t code, std::int32_t lParam) { notices.push_back({code, lParam}); }

    // The list and the counter are raised together; StartGame is later expected to close the
    // session at this count, which is 3 after SetUp.
    void AddPlayer(std::uint32_t id, std::uint32_t flags) {
        NetPlayer player;
        player.playerId = id;
        player.playerFlags = flags;
        stage.players.push_back(player);
        stage.playerCount.fetch_add(1);
    }
    // The host's table: itself in slot 1, slot 0 kept for it, player 2 in slot 2.
    void BecomeHost() {
        // The role is set before the reset, and the reset before the slots are filled, because
        // ResetSlotTable rewrites the whole table.
        stage.isHost = 1;
        stage.ResetSlotTable(1);
        table[0].slotState = PlayerSlot::kSlotHostReserved;
        table[1].playerId = kHost;
        table[2].slotState = PlayerSlot::kSlotHuman;
        table[2].playerId = kSecond;
        std::snprintf(table[2].playerName, sizeof table[2].playerName, "Second");
    }
    std::int32_t Receive(std::uint32_t sender, const void* bytes, std::size_t size) {
        return stage.HandleStagingMessage(sender, bytes, size);
    }
    // Builds a table message by hand: three header words make 12 bytes, and 32 slots of 32 bytes
    // bring it to 1036. The size must be at least kSlotTableOffset, or the unsigned subtraction
    // wraps and the copy runs past the buffer.
    std::vector<std::uint8_t> SlotTableBytes(std::size_t size = kSlotTableSize) {
        std::vector<std::uint8_t> bytes(size, 0);
        const std::uint32_t head[3] = {kSlotTableKind, kSlotTableSize, 0};
        std::memcpy(bytes.data(), head, sizeof head);
        std::memcpy(bytes.data() + kSlotTableOffset, table, std::min(sizeof table, size - kSlotTableOffset));
        return bytes;
    }
    std::size_t NoticeCount(std::uint32_t code) const {
        std::size_t n = 0;
        for (const auto& [c, l] : notices) n += c == code;
        return n;
    }
    std::vector<std::string> History() const {
        std::vector<std::string> texts;
        for (const ChatLine* line : ChatLines()) texts.push_back(StrGet(line->text));
        return texts;
    }

    NetStage stage;
    PlayerSlot table[kPlayerSlots] = {};
    RecordingTransport transport;
    std::vector<std::pair<std::uint32_t, std::int32_t>> notices;

private:
    std::int32_t savedHistory_ = 0;
};

TEST_F(StagingTest, MessagesKeepTheirWireLayout) {
    static_assert(offsetof(SlotMessage, kind) == 0 && offsetof(SlotMessage, size) == 4 && offsetof(SlotMessage, slot) == 8);
    static_assert(offsetof(ChatMessage, fromSlot) == 8 && offsetof(ChatMessage, recipientMask) == 12 &&
                  offsetof(ChatMessage, text) == 16);
    BecomeHost();
    table[2].ackMinute = 77;
    ASSERT_EQ(stage.BroadcastSlotTable(), kResultOk);
    ASSERT_EQ(transport.sent.size(), 1u);
    const auto& sent = transport.sent[0];
    EXPECT_EQ(sent.target, 0u);       // to all players
    EXPECT_TRUE(sent.loopback);       // the host included
    ASSERT_EQ(sent.bytes.size(), 1036u);
    EXPECT_EQ(Word(sent.bytes, 0), 0x12002u);
    EXPECT_EQ(Word(sent.bytes, 4), 1036u);
    EXPECT_EQ(Word(sent.bytes, 8), 0u);
    EXPECT_EQ(std::memcmp(sent.bytes.data() + 12, table, sizeof table), 0);
    // Slot 2 begins at 12 + 2 * 32 = 76, so its state is at byte 76, its player id at 80 and its
    // acknowledged minute at 84.
    EXPECT_EQ(sent.bytes[12 + 2 * 32 + 0], PlayerSlot::kSlotHuman);
    EXPECT_EQ(Word(sent.bytes, 12 + 2 * 32 + 4), kSecond);
    EXPECT_EQ(Word(sent.bytes, 12 + 2 * 32 + 8), 77u);

    transport.sent.clear();
    ASSERT_EQ(stage.StartGame(), kResultOk);
    ASSERT_EQ(transport.sent.size(), 1u);
    // The kind 0x12006 is stored low byte first as 06 20 01 00, followed by the length 8; a start
    // message carries nothing more.
    EXPECT_EQ(transport.sent[0].bytes, (std::vector<std::uint8_t>{0x06, 0x20, 0x01, 0, 8, 0, 0, 0}));

    NetPlayer joiner;
    joiner.playerId = kThird;
    transport.sent.clear();
    ASSERT_EQ(stage.AssignSlot(joiner), kResultOk);
    ASSERT_EQ(transport.sent.size(), 2u);  // the assignment to the player, then the table to all
    EXPECT_EQ(transport.sent[0].target, kThird);
    // The newcomer gets slot 3, the lowest one left: 0 is reserved for the host, 1 is the host's
    // own and 2 is taken by the second player.
    EXPECT_EQ(transport.sent[0].bytes, (std::vector<std::uint8_t>{0x01, 0x20, 0x01, 0, 12, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Word(transport.sent[1].bytes, 0), kSlotTableKind);

    stage.isHost = 0;
    stage.localSlot = 5;
    transport.sent.clear();
    // On a client the ready flag goes as a single message to the host, not to everybody, since the
    // host keeps the table. The slot named in it is the local one, here 5.
    stage.SetReady();
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].target, kHost);
    EXPECT_EQ(transport.sent[0].bytes, (std::vector<std::uint8_t>{0x04, 0x20, 0x01, 0, 12, 0, 0, 0, 5, 0, 0, 0}));
}

TEST_F(StagingTest, HostingPutsTheFirstJoinerInSlotTwo) {
    BecomeHost();
    table[2] = PlayerSlot{};
    table[2].playerId = kNoPlayerId;
    NetPlayer joiner;
    joiner.playerId = kSecond;
    std::snprintf(joiner.name, sizeof joiner.name, "Joiner");
    ASSERT_EQ(stage.AssignSlot(joiner), kResultOk);
    EXPECT_EQ(joiner.slot, 2u);
    EXPECT_EQ(table[2].slotState, PlayerSlot::kSlotHuman);
    EXPECT_EQ(table[2].playerId, kSecond);
    EXPECT_STREQ(table[2].playerName, "Joiner");
    // The joiner passed in is a separate object from the stage's own record of player 2. The slot
    // number must reach both, or a later lookup by id would still give the old slot.
    NetPlayer record;
    ASSERT_TRUE(stage.FindPlayer(kSecond, record));
    EXPECT_EQ(record.slot, 2u);
}

TEST_F(StagingTest, TheHostsOwnTableComesBackWithTheSameBytes) {
    BecomeHost();
    ASSERT_EQ(stage.BroadcastSlotTable(), kResultOk);
    PlayerSlot before[kPlayerSlots];
    std::memcpy(before, table, sizeof table);
    // This is a copy, so the bytes stay valid even if handling them makes the transport record
    // another message and its list moves.
    const auto bytes = transport.sent.at(0).bytes;
    stage.Dispatch(kHost, bytes.data(), bytes.size());
    EXPECT_EQ(std::memcmp(before, table, sizeof table), 0);
    EXPECT_EQ(NoticeCount(kNetNoticeSlotsChanged), 1u);
}

// Tables the host sent may come back after it changed its table again (the launch changes it
// without a broadcast): the host keeps its own, still told of the table.
TEST_F(StagingTest, AStaleCopyOfItsOwnTableDoesNotUndoTheHostsLaterChanges) {
    BecomeHost();
    ASSERT_EQ(stage.BroadcastSlotTable(), kResultOk);
    ASSERT_EQ(stage.SetSlotRegion(2, 4), kResultOk);
    // This change is made straight in the table and never sent, so neither of the two recorded
    // tables contains it. Accepting either of them would lose it, and the first would also undo
    // the new region of slot 2.
    table[3].slotState = PlayerSlot::kSlotComputer;
    PlayerSlot latest[kPlayerSlots];
    std::memcpy(latest, table, sizeof table);
    for (const auto& sent : transport.sent) stage.Dispatch(kHost, sent.bytes.data(), sent.bytes.size());
    EXPECT_EQ(std::memcmp(latest, table, sizeof table), 0);
    EXPECT_EQ(NoticeCount(kNetNoticeSlotsChanged), 2u);
}

// The host changes its table on the window thread and on the session's threads; a change and its
// broadcast go out under the broadcast lock, so that tables leave in the order they were copied
// and no older table reaches a peer after a newer one.
class BroadcastOrderTest : public StagingTest {
protected:
    // Looks at the broadcast lock at the moment of each send and then records the message as its
    // base class does.
    class LockProbingTransport : public RecordingTransport {
    public:
        explicit LockProbingTransport(NetStage& stage) : stage_(stage) {}
        std::int32_t Send(std::uint32_t target, bool loopback, const std::uint8_t* bytes, std::size_t size) override {
            std::recursive_mutex& lock = stage_.broadcastLock;
            // The probe has to run on another thread: the mutex is recursive, so try_lock on the
            // thread that already holds it would succeed and prove nothing. A lock that was
            // obtained is released at once.
            auto held = std::async(std::launch::async, [&lock] {
                if (!lock.try_lock()) return true;
                lock.unlock();
                return false;
            });
            // One send without the lock leaves the flag false until the test sets it again. In
            // that case get is skipped, but the future of an async launch waits for its thread
            // when it is destroyed, so no probe outlives the send.
            heldAtEverySend = heldAtEverySend && held.get();
            return RecordingTransport::Send(target, loopback, bytes, size);
        }
        bool heldAtEverySend = true;

    private:
        NetStage& stage_;
    };
    // The base SetUp installs the plain recorder, so the probing transport must be put in after
    // it.
    void SetUp() override {
        StagingTest::SetUp();
        stage.transport = &probing;
    }
    LockProbingTransport probing{stage};
};

TEST_F(BroadcastOrderTest, EveryTableChangeLeavesUnderTheBroadcastLock) {
    BecomeHost();
    NetPlayer joiner;
    joiner.playerId = kThird;
    const SlotMessage ready{kReadyOnKind, 12, 2};
    // The order matters: the first change writes the assigned slot into joiner, and the later
    // departure frees that same slot. The ready message names slot 2, which belongs to its sender;
    // otherwise it would be ignored and nothing sent.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a newcomer's slot", [&] { stage.AssignSlot(joiner); }},
        {"a slot's region", [&] { stage.SetSlotRegion(2, 5); }},
        {"a player's ready flag", [&] { Receive(kSecond, &ready, sizeof ready); }},
        {"the host's ready flag", [&] { stage.SetReady(); }},
        {"a departed player's slot", [&] { stage.FreeSlot(joiner); }},
        {"the choices cleared", [&] { stage.ClearSlotChoices(); }},
    };
    for (const auto& [what, change] : changes) {
        // Without clearing, the sends of an earlier change would satisfy the check that this one
        // broadcasts.
        probing.sent.clear();
        probing.heldAtEverySend = true;
        change();
        EXPECT_FALSE(probing.sent.empty()) << what;
        EXPECT_TRUE(probing.heldAtEverySend) << what;
    }
}

TEST_F(StagingTest, WrongSizesAndSendersChangeNothing) {
    BecomeHost();
    PlayerSlot before[kPlayerSlots];
    std::memcpy(before, table, sizeof table);
    stage.isHost = 0;  // a client, so the table is taken only from the host
    // The local state 7 and the incoming state 2 differ, so a table wrongly accepted would show in
    // the comparison.
    table[3].slotState = 7;
    std::memcpy(before, table, sizeof table);
    const auto changed = [&] {
        PlayerSlot copy[kPlayerSlots];
        std::memcpy(copy, table, sizeof table);
        copy[3].slotState = 2;
        std::vector<std::uint8_t> bytes(kSlotTableSize);
        const std::uint32_t head[3] = {kSlotTableKind, kSlotTableSize, 0};
        std::memcpy(bytes.data(), head, sizeof head);
        std::memcpy(bytes.data() + 12, copy, sizeof copy);
        return bytes;
    }();
    // The right length is 1036; one byte less and one byte more must both be refused.
    for (std::size_t size : {std::size_t(1035), std::size_t(1037)}) {
        auto bytes = changed;
        bytes.resize(size);
        Receive(kHost, bytes.data(), bytes.size());
    }
    Receive(kSecond, changed.data(), changed.size());  // not the host
    EXPECT_EQ(std::memcmp(before, table, sizeof table), 0);
    EXPECT_EQ(NoticeCount(kNetNoticeSlotsChanged), 0u);
    EXPECT_EQ(Receive(kStranger, changed.data(), changed.size()), kResultFail);  // no player record
    // The kind and size words alone take 8 bytes, so a message of 7 has no complete header.
    stage.Dispatch(kHost, changed.data(), 7);  // 7 bytes are dropped unread
    EXPECT_EQ(std::memcmp(before, table, sizeof table), 0);
    // The same bytes are taken once the sender and length are right, which shows that the refusals
    // above were not due to the contents.
    Receive(kHost, changed.data(), changed.size());
    EXPECT_EQ(table[3].slotState, 2);
}

// Three refusals leave the local slot at 1: a host fails any assignment, a client ignores one from
// a player who is not the host, and slot 32 lies outside the range 0 to 31. Only the last message,
// from the host with slot 7, takes effect.
TEST_F(StagingTest, ASlotAssignmentReachingTheHostIsRefused) {
    BecomeHost();
    const SlotMessage assign{kSlotAssignKind, 12, 7};
    EXPECT_EQ(Receive(kHost, &assign, sizeof assign), kResultFail);
    EXPECT_EQ(stage.localSlot, 1u);
    stage.isHost = 0;
    EXPECT_EQ(Receive(kSecond, &assign, sizeof assign), kResultOk);  // only the host assigns
    EXPECT_EQ(stage.localSlot, 1u);
    const SlotMessage outside{kSlotAssignKind, 12, 32};
    Receive(kHost, &outside, sizeof outside);
    EXPECT_EQ(stage.localSlot, 1u);
    Receive(kHost, &assign, sizeof assign);
    EXPECT_EQ(stage.localSlot, 7u);
}

// The host's view of a third player's acknowledgement must not overtake that player's own: the
// table keeps every acknowledged minute as the acknowledgements set it. Names end in 0.
TEST_F(StagingTest, ATableDuringAGameKeepsAcknowledgedMinutesAndEndsNames) {
    BecomeHost();
    stage.isHost = 0;
    auto bytes = SlotTableBytes();
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        const std::uint32_t hostView = 5000;
        // Offset 8 within a slot is the acknowledged minute and offset 16 the name. All 16 name
        // bytes are filled, so the message carries no terminator.
        std::memcpy(bytes.data() + 12 + slot * 32 + 8, &hostView, 4);
        std::memset(bytes.data() + 12 + slot * 32 + 16, 'N', 16);
    }
    table[2].ackMinute = 40;
    // A minute of 0 must be kept as well; a rule that kept only minutes already set would take
    // 5000 here.
    table[3].ackMinute = 0;
    Receive(kHost, bytes.data(), bytes.size());
    EXPECT_EQ(table[2].ackMinute, 40u);
    EXPECT_EQ(table[3].ackMinute, 0u);
    // Of the 16 bytes received 15 remain, the last one being given up to the terminator.
    for (const PlayerSlot& slot : table) EXPECT_EQ(std::string(slot.playerName), std::string(15, 'N'));
}

TEST_F(StagingTest, ReadyFlagsOnlyForTheSendersOwnSlot) {
    BecomeHost();
    const SlotMessage others{kReadyOnKind, 12, 1};
    const SlotMessage outside{kReadyOnKind, 12, 32};
    // A flag for somebody else's slot, or for slot 32, is ignored yet still answers kResultOk. The
    // evidence of the refusal is the unchanged flag and the absence of a broadcast, not the
    // result.
    EXPECT_EQ(Receive(kSecond, &others, sizeof others), kResultOk);
    EXPECT_EQ(Receive(kSecond, &outside, sizeof outside), kResultOk);
    EXPECT_EQ(table[1].ready, 0);
    EXPECT_TRUE(transport.sent.empty());
    const SlotMessage own{kReadyOnKind, 12, 2};
    Receive(kSecond, &own, sizeof own);
    EXPECT_EQ(table[2].ready, 1);
    EXPECT_EQ(transport.sent.size(), 1u);
    const SlotMessage off{kReadyOffKind, 12, 2};
    Receive(kSecond, &off, sizeof off);
    EXPECT_EQ(table[2].ready, 0);
    stage.isHost = 0;
    EXPECT_EQ(Receive(kSecond, &own, sizeof own), kResultFail);  // only the host keeps the flags
}

TEST_F(StagingTest, FreeingASlotlessPlayerStillBroadcasts) {
    BecomeHost();
    PlayerSlot before[kPlayerSlots];
    std::memcpy(before, table, sizeof table);
    // A new record has slot 0, which stands for having no slot. Freeing it must not release the
    // host's reserved slot, though the table still goes out once.
    NetPlayer slotless;
    slotless.playerId = kThird;  // slot 0, the host's reserved one
    EXPECT_EQ(stage.FreeSlot(slotless), kResultOk);
    EXPECT_EQ(std::memcmp(before, table, sizeof table), 0);
    EXPECT_EQ(transport.sent.size(), 1u);
    NetPlayer second;
    second.playerId = kSecond;
    second.slot = 2;
    // These two values are set so that the checks below can tell a cleared slot from one that only
    // loses its state, id and name.
    table[2].ready = 1;
    table[2].ackMinute = 30;
    stage.FreeSlot(second);
    EXPECT_EQ(table[2].slotState, PlayerSlot::kSlotFree);
    EXPECT_EQ(table[2].playerId, kNoPlayerId);
    EXPECT_STREQ(table[2].playerName, "");
    EXPECT_EQ(table[2].ready, 1);  // the rest stays
    EXPECT_EQ(table[2].ackMinute, 30u);
}

TEST_F(StagingTest, StartingClosesTheSessionAtItsPlayerCount) {
    EXPECT_EQ(stage.StartGame(), kResultFail);  // only the host starts
    BecomeHost();
    stage.acceptingPlayers = 1;
    stage.maxPlayers = 16;
    ASSERT_EQ(stage.StartGame(), kResultOk);
    // The limit drops from 16 to the 3 players present, and new ones are no longer accepted.
    EXPECT_EQ(stage.maxPlayers, 3u);
    EXPECT_EQ(stage.acceptingPlayers, 0u);
}

TEST_F(StagingTest, ResettingWithASlotOutsideTheTablePutsThePlayerInSlotZero) {
    // Leaves an old value behind, so that the loop below shows the reset clearing the whole slot
    // and not just its state and id.
    table[9].ackMinute = 5;
    // Valid slots are 0 to 31, so 40 falls back to slot 0 instead of writing beyond the table.
    stage.ResetSlotTable(40);
    EXPECT_EQ(stage.localSlot, 0u);
    EXPECT_EQ(table[0].slotState, PlayerSlot::kSlotHuman);
    EXPECT_EQ(table[0].playerId, 0u);
    EXPECT_STREQ(table[0].playerName, "Hostess");
    for (int slot = 1; slot < kPlayerSlots; ++slot) {
        EXPECT_EQ(table[slot].slotState, PlayerSlot::kSlotFree);
        EXPECT_EQ(table[slot].playerId, kNoPlayerId);
        EXPECT_EQ(table[slot].ackMinute, 0u);
    }
}

TEST_F(StagingTest, SlotRegionsAndChoicesAreTheHosts) {
    EXPECT_EQ(stage.SetSlotRegion(2, 9), kResultFail);
    BecomeHost();
    table[2].ready = 1;
    ASSERT_EQ(stage.SetSlotRegion(2, 9), kResultOk);
    EXPECT_EQ(table[2].regionSlot, 9);
    // A change of region withdraws the ready flag, so the player has to confirm again.
    EXPECT_EQ(table[2].ready, 0);
    EXPECT_EQ(stage.SetSlotRegion(32, 9), kResultFail);
    table[2].ready = 1;
    table[0].regionSlot = 4;
    transport.sent.clear();
    stage.ClearSlotChoices();
    EXPECT_EQ(table[2].regionSlot, 0);
    EXPECT_EQ(table[2].ready, 0);
    EXPECT_EQ(table[0].regionSlot, 4);  // slot 0 is left alone
    // That is one table for each of the slots 1 to 31, free ones included.
    EXPECT_EQ(transport.sent.size(), 31u);
}

// Builds a chat line with the full fixed size whatever the length of the text. The text goes
// through "%s", so a percent sign in it is plain data, and a longer one is cut to fit with its
// terminator.
ChatMessage Chat(std::uint32_t fromSlot, const char* text) {
    ChatMessage message{};
    message.kind = kChatMessageKind;
    message.size = kChatMessageSize;
    message.fromSlot = fromSlot;
    message.recipientMask = kEveryPlayerSlot;
    std::snprintf(message.text, sizeof message.text, "%s", text);
    return message;
}

// The notice of a line comes once, after the chat lock is free again.
class ChatReceiptTest : public StagingTest {
protected:
    // Checks the chat lock while the stage is still inside its notice call. The attempt runs on
    // another thread because the recursive mutex would let its own holder in again. The flag holds
    // the answer for the latest chat notice only; other notices leave it alone.
    void OnNotice(std::uint32_t code, std::int32_t lParam) override {
        StagingTest::OnNotice(code, lParam);
        if (code != kNetNoticeChatLine) return;
        std::recursive_mutex& lock = TheWorld().Lock(WorldLock::Chat);
        auto free = std::async(std::launch::async, [&lock] {
            if (!lock.try_lock()) return false;
            lock.unlock();
            return true;
        });
        lockFreeAtNotice = free.get();
    }
    bool lockFreeAtNotice = false;
};

TEST_F(ChatReceiptTest, LinesAreBelievedOnlyFromTheirSlotsPlayer) {
    BecomeHost();
    // BecomeHost fills only slots 1 and 2, so player 3 needs a slot before its own line can be
    // accepted.
    table[3].slotState = PlayerSlot::kSlotHuman;
    table[3].playerId = kThird;
    const ChatMessage claimsThree = Chat(3, "not mine");
    const ChatMessage claimsHost = Chat(0, "fake notice");
    const ChatMessage outside = Chat(32, "outside");
    stage.Dispatch(kSecond, &claimsThree, sizeof claimsThree);
    stage.Dispatch(kSecond, &claimsHost, sizeof claimsHost);
    stage.Dispatch(kThird, &outside, sizeof outside);
    // One byte short of the full message, from the right player, so length alone is the reason for
    // refusal.
    stage.Dispatch(kThird, &claimsThree, sizeof claimsThree - 1);
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(NoticeCount(kNetNoticeChatLine), 0u);

    ChatMessage own = Chat(3, "");
    std::memset(own.text, 'x', sizeof own.text);  // unterminated
    stage.Dispatch(kThird, &own, sizeof own);
    const ChatMessage notice = Chat(0, "from the host");
    // Slot 0 is the host's: the same claim from player 2 was dropped above.
    stage.Dispatch(kHost, &notice, sizeof notice);
    // The text field holds 112 bytes, so 111 characters remain once it is terminated.
    EXPECT_EQ(History(), (std::vector<std::string>{std::string(111, 'x'), "from the host"}));
    EXPECT_EQ(NoticeCount(kNetNoticeChatLine), 2u);
    EXPECT_TRUE(lockFreeAtNotice);
}

}  // namespace
}  // namespace vt
