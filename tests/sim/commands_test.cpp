// Posting, queueing and receiving game commands.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "command_machines.h"
#include "regions/two_copy.h"
#include "sim/command_executor.h"
#include "sim/command_queue.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;
using test::WireBytes;

// Keeps what a machine sent.
class RecordingTransport final : public PeerTransport {
public:
    std::int32_t Send(std::uint32_t target, bool loopback, const std::uint8_t* bytes, std::size_t size) override {
        sent.push_back({target, loopback, std::vector<std::uint8_t>(bytes, bytes + size)});
        return 0;
    }
    void RemovePlayer(std::uint32_t playerId) override { removed.push_back(playerId); }
    std::vector<std::uint32_t> removed;
    struct Sent {
        std::uint32_t target;
        bool loopback;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Sent> sent;
};

constexpr std::uint32_t kHostId = 101;
constexpr std::uint32_t kClientId = 102;
constexpr std::uint32_t kOtherId = 104;
constexpr std::uint32_t kPlainCode = 0x16;  // a code that only counts

// One machine of a small world: region 1 (the host's human player), 2 (this client's human
// player when the machine is a client), 3 a computer region, 4 another human player, 5 an empty
// record. Player slots: 1 host, 2 client, 4 the other player.
class CommandsTest : public ::testing::Test {
protected:
    enum class Mode { kSinglePlayer, kHost, kClient };

    void SetUp() override { heapAtStart_ = RecordHeapBytesInUse(); }
    void TearDown() override {
        machine_.reset();
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Machine& Start(Mode mode) {
        const std::uint8_t local = mode == Mode::kClient ? 2 : 1;
        machine_ = std::make_unique<Machine>(local);
        Machine& m = *machine_;
        m.AddRegion(1, kRegionHuman, 1);
        m.AddRegion(2, kRegionHuman, 2);
        m.AddRegion(3, kRegionComputer, 0);
        m.AddRegion(4, kRegionHuman, 4);
        m.AddRegion(5, kRegionEmpty, 0);
        m.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, kHostId);
        m.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, kClientId);
        m.SetPlayerSlot(4, PlayerSlot::kSlotHuman, 4, kOtherId);
        if (mode != Mode::kSinglePlayer) {
            m.JoinNetworkGame(mode == Mode::kHost, local, kHostId);
            m.stage().transport = &transport_;
        }
        m.Use();
        return m;
    }

    // A received command of `code` for `slot` carrying serial `serial`.
    void Receive(std::uint32_t sender, std::uint32_t code, std::uint8_t slot, std::uint32_t serial,
                 std::uint32_t minute = 20) {
        GameCommand command{};
        command.kind = kGameCommandKind;
        command.size = kGameCommandSize;
        command.code = code;
        command.regionSlot = slot;
        command.executeMinute = minute;
        command.sequence = (std::uint32_t(slot) << 24) | serial;
        const std::vector<std::uint8_t> bytes = WireBytes(command);
        ReceiveGameMessage(sender, bytes.data(), bytes.size());
    }

    RecordingTransport transport_;
    std::unique_ptr<Machine> machine_;

private:
    std::size_t heapAtStart_ = 0;
};

// ---- Posting ----

TEST_F(CommandsTest, PostAcceptsOnlyTheRegionsThisMachineRuns) {
    struct Case {
        Mode mode;
        std::uint8_t slot;
        bool accepted;
    };
    const Case cases[] = {
        {Mode::kSinglePlayer, 1, true},  {Mode::kSinglePlayer, 3, true},  {Mode::kSinglePlayer, 4, true},
        {Mode::kSinglePlayer, 5, false}, {Mode::kSinglePlayer, 9, false}, {Mode::kHost, 1, true},
        {Mode::kHost, 3, true},          {Mode::kHost, 4, false},         {Mode::kHost, 5, false},
        {Mode::kClient, 2, true},        {Mode::kClient, 1, false},       {Mode::kClient, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", region slot " << int(c.slot));
        Machine& m = Start(c.mode);
        transport_.sent.clear();
        GameCommand::Post(MakeCommand(kPlainCode, c.slot));

        EXPECT_EQ(m.QueuedCommands(), c.accepted ? 1 : 0);
        if (Region* region = m.world().RegionAtSlot(c.slot)) {
            EXPECT_EQ(PendingChangeCount(*region), c.accepted ? 1 : 0);
        }
        EXPECT_EQ(transport_.sent.size(), c.accepted && c.mode != Mode::kSinglePlayer ? 1u : 0u);
        machine_.reset();
    }
}

// What the pending pass sees tells the order: numbered, already sent, not yet queued.
struct PostOrder {
    static inline std::uint32_t sequence = 0;
    static inline std::size_t sentBefore = 0;
    static inline std::int32_t queuedBefore = -1;
    static inline RecordingTransport* transport = nullptr;
    static void Handler(CommandContext& c) {
        if (c.confirmed) return;
        sequence = c.command.sequence;
        sentBefore = transport->sent.size();
        queuedBefore = TheWorld().commandQueue.Count();
    }
};

TEST_F(CommandsTest, PostNumbersSendsAppliesThenQueues) {
    Machine& m = Start(Mode::kHost);
    PostOrder::transport = &transport_;
    ScopedCommandHandler watch(kPlainCode, PostOrder::Handler);
    m.simulation().minute = 500;

    GameCommand* command = MakeCommand(kPlainCode, 3);
    command->args[0] = 77;
    command->SetPayload("offer text", 10);
    GameCommand::Post(command);

    EXPECT_EQ(PostOrder::sequence, (3u << 24) | 1u);
    EXPECT_EQ(PostOrder::sentBefore, 1u);
    EXPECT_EQ(PostOrder::queuedBefore, 0);
    ASSERT_EQ(m.QueuedCommands(), 1);

    // The wire form: the 64 bytes with the payload word 0, then the payload bytes.
    ASSERT_EQ(transport_.sent.size(), 1u);
    const RecordingTransport::Sent& sent = transport_.sent[0];
    EXPECT_EQ(sent.target, 0u);
    EXPECT_FALSE(sent.loopback);
    ASSERT_EQ(sent.bytes.size(), 64u + 10u);
    GameCommand wire;
    std::memcpy(&wire, sent.bytes.data(), sizeof wire);
    EXPECT_EQ(wire.kind, kGameCommandKind);
    EXPECT_EQ(wire.size, 64u);
    EXPECT_EQ(wire.executeMinute, 510u);
    EXPECT_EQ(wire.regionSlot, 3);
    EXPECT_EQ(wire.sequence, (3u << 24) | 1u);
    EXPECT_EQ(wire.args[0], 77u);
    EXPECT_EQ(wire.payloadSize, 10u);
    EXPECT_EQ(wire.payload.offset(), 0u);
    EXPECT_EQ(std::string(sent.bytes.begin() + 64, sent.bytes.end()), "offer text");
}

TEST_F(CommandsTest, SequencesCountPerRegionAndFollowQueuedSerials) {
    Machine& m = Start(Mode::kHost);
    for (int i = 0; i < 3; ++i) GameCommand::Post(MakeCommand(kPlainCode, 3));
    EXPECT_EQ(m.QueuedCommand(2)->sequence, (3u << 24) | 3u);

    // A command of the region with serial 10 comes back (from a game image, as from a peer).
    GameCommand* seen = MakeCommand(kPlainCode, 3);
    seen->sequence = (3u << 24) | 10u;
    QueueCommand(seen);
    EXPECT_EQ(m.RegionAt(3).commandSerial, 10u);
    GameCommand::Post(MakeCommand(kPlainCode, 3));
    EXPECT_EQ(m.QueuedCommand(4)->sequence, (3u << 24) | 11u);
}

TEST_F(CommandsTest, QueueRunsByMinuteThenRegionSlotThenIssueOrder) {
    Machine& m = Start(Mode::kSinglePlayer);
    m.AddRegion(6, kRegionComputer);
    m.simulation().minute = 100;
    GameCommand* late = MakeCommand(kPlainCode, 6);  // due at 110
    m.simulation().minute = 90;
    GameCommand* a = MakeCommand(kPlainCode, 4);  // due at 100
    GameCommand* b = MakeCommand(kPlainCode, 3);
    GameCommand* c = MakeCommand(kPlainCode, 3);
    for (GameCommand* command : {late, a, b, c}) GameCommand::Post(command);

    ASSERT_EQ(m.QueuedCommands(), 4);
    EXPECT_EQ(m.QueuedCommand(0), b);
    EXPECT_EQ(m.QueuedCommand(1), c);
    EXPECT_EQ(m.QueuedCommand(2), a);
    EXPECT_EQ(m.QueuedCommand(3), late);
}

// The serial has 24 bits: beyond them a sequence would spill into the slot byte.
TEST_F(CommandsTest, PostRefusesOnceTheRegionHasUsedEverySerial) {
    Machine& m = Start(Mode::kHost);
    m.RegionAt(3).commandSerial = kLastCommandSerial - 1;
    GameCommand::Post(MakeCommand(kPlainCode, 3));
    EXPECT_EQ(m.QueuedCommand(0)->sequence, (3u << 24) | kLastCommandSerial);

    GameCommand::Post(MakeCommand(kPlainCode, 3));
    EXPECT_EQ(m.QueuedCommands(), 1);
    EXPECT_EQ(transport_.sent.size(), 1u);
    EXPECT_EQ(PendingChangeCount(m.RegionAt(3)), 1);
}

// ---- Receiving ----

TEST_F(CommandsTest, ReceivedPayloadIsKeptOnlyWhenWholeAndAlwaysEndsInNul) {
    struct Case {
        const char* name;
        std::size_t bytesAfterRecord;
        std::uint32_t payloadSizeWord;
        bool queued;
        std::uint32_t payloadSize;
    };
    const Case cases[] = {
        {"short of the record", 0, 0, false, 0},
        {"whole payload", 3, 3, true, 3},
        {"truncated payload", 3, 5, true, 0},
        {"size word near 2^32", 5, 0xFFFFFFF0u, false, 0},  // more than a hex name carries
        {"size word 2^32 - 1", 5, 0xFFFFFFFFu, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine& m = Start(Mode::kClient);
        GameCommand command{};
        command.kind = kGameCommandKind;
        command.size = kGameCommandSize;
        command.code = CMD_SET_HEX_NAME;
        command.regionSlot = 1;
        command.sequence = (1u << 24) | 1u;
        std::vector<std::uint8_t> bytes = WireBytes(command, "abcde", std::uint32_t(c.bytesAfterRecord));
        std::memcpy(bytes.data() + offsetof(GameCommand, payloadSize), &c.payloadSizeWord, 4);
        const std::size_t size = c.queued || c.bytesAfterRecord ? bytes.size() : 63;
        ReceiveGameMessage(kHostId, bytes.data(), size);

        ASSERT_EQ(m.QueuedCommands(), c.queued ? 1 : 0);
        if (c.queued) {
            const GameCommand& queued = *m.QueuedCommand(0);
            EXPECT_EQ(queued.payloadSize, c.payloadSize);
            EXPECT_EQ(std::string(queued.PayloadText()), c.payloadSize ? "abc" : "");
        }
        machine_.reset();
    }
}

// What arrives is judged before it is copied: a payload its code does not carry, or a minute further
// ahead than an honest peer's command can fall due (twice the delay and the slack), is refused; a
// minute already passed is kept, to run at once.
TEST_F(CommandsTest, ReceivedCommandIsRefusedForAPayloadItsCodeDoesNotCarryOrAFarMinute) {
    struct Case {
        const char* name;
        std::uint32_t code;
        std::uint32_t payloadSize;
        std::uint32_t minute;
        bool queued;
    };
    const std::uint32_t latest = 1000 + 2 * 10 + kCommandMinuteSlack;  // minute 1000, delay 10
    const Case cases[] = {
        {"an offer's text", CMD_EXECUTE_OFFER, kMostOfferTextBytes, 1010, true},
        {"an offer's text too long", CMD_EXECUTE_OFFER, kMostOfferTextBytes + 1, 1010, false},
        {"a hex name", CMD_SET_HEX_NAME, kMostHexNameBytes, 1010, true},
        {"a hex name too long", CMD_SET_HEX_NAME, kMostHexNameBytes + 1, 1010, false},
        {"a payload on a code without one", kPlainCode, 1, 1010, false},
        {"the latest minute", kPlainCode, 0, latest, true},
        {"a minute beyond it", kPlainCode, 0, latest + 1, false},
        {"a minute near 2^32", kPlainCode, 0, 0xFFFFFF00u, false},
        {"a minute already passed", kPlainCode, 0, 3, true},
    };
    const std::vector<char> text(kMostOfferTextBytes + 1, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine& m = Start(Mode::kClient);
        m.simulation().minute = 1000;
        GameCommand command{};
        command.kind = kGameCommandKind;
        command.size = kGameCommandSize;
        command.code = c.code;
        command.regionSlot = 1;
        command.executeMinute = c.minute;
        command.sequence = (1u << 24) | 1u;
        const std::vector<std::uint8_t> bytes = WireBytes(command, text.data(), c.payloadSize);
        ReceiveGameMessage(kHostId, bytes.data(), bytes.size());
        ASSERT_EQ(m.QueuedCommands(), c.queued ? 1 : 0);
        if (c.queued) EXPECT_EQ(m.QueuedCommand(0)->payloadSize, c.payloadSize);
        machine_.reset();
    }
}

// One region's received commands wait in a bounded queue: the command past the bound is refused and
// the host removes its sender from the session (a client, which cannot, refuses it alone). What
// runs leaves the bound, so the region's later commands are taken again.
TEST_F(CommandsTest, AFloodOfOneRegionsCommandsIsBoundedAndTheHostRemovesItsSender) {
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        Machine& m = Start(host ? Mode::kHost : Mode::kClient);
        transport_.removed.clear();
        std::uint32_t serial = 0;
        for (std::uint32_t i = 0; i < kMostQueuedCommandsPerRegion; ++i) Receive(kOtherId, kPlainCode, 4, ++serial);
        EXPECT_EQ(std::uint32_t(m.QueuedCommands()), kMostQueuedCommandsPerRegion);
        EXPECT_TRUE(transport_.removed.empty());
        Receive(kOtherId, kPlainCode, 4, ++serial);
        EXPECT_EQ(std::uint32_t(m.QueuedCommands()), kMostQueuedCommandsPerRegion);
        EXPECT_EQ(transport_.removed, host ? std::vector<std::uint32_t>{kOtherId} : std::vector<std::uint32_t>{});
        Receive(kHostId, kPlainCode, 1, 1, 21);  // another region's commands are not held up
        EXPECT_EQ(std::uint32_t(m.QueuedCommands()), kMostQueuedCommandsPerRegion + 1);

        {
            std::lock_guard<std::recursive_mutex> guard(m.world().Lock(WorldLock::Commands));
            UnqueueCommand(m.world(), m.world().commandQueue.Head());  // region 4's first, as it runs
        }
        Receive(kOtherId, kPlainCode, 4, ++serial);
        EXPECT_EQ(std::uint32_t(m.QueuedCommands()), kMostQueuedCommandsPerRegion + 1);
        {
            std::lock_guard<std::recursive_mutex> guard(m.world().Lock(WorldLock::Commands));
            ClearCommandQueue(m.world());
        }
        EXPECT_EQ(m.world().queuedCommands[4], 0u);
        machine_.reset();
    }
}

// Payload bytes are bounded as well: offers of the longest text fill a region's share, and the next
// one is refused before its text is kept.
TEST_F(CommandsTest, ARegionsQueuedPayloadsAreBounded) {
    Machine& m = Start(Mode::kHost);
    const std::vector<char> text(kMostOfferTextBytes, 'x');
    const std::uint64_t fits = kMostQueuedPayloadBytesPerRegion / kMostOfferTextBytes;
    for (std::uint32_t serial = 1; serial <= fits + 1; ++serial) {
        GameCommand command{};
        command.kind = kGameCommandKind;
        command.size = kGameCommandSize;
        command.code = CMD_EXECUTE_OFFER;
        command.regionSlot = 4;
        command.executeMinute = 20;
        command.sequence = (4u << 24) | serial;
        const std::vector<std::uint8_t> bytes = WireBytes(command, text.data(), kMostOfferTextBytes);
        ReceiveGameMessage(kOtherId, bytes.data(), bytes.size());
    }
    EXPECT_EQ(std::uint64_t(m.QueuedCommands()), fits);
    EXPECT_EQ(m.world().queuedPayloadBytes[4], kMostQueuedPayloadBytesPerRegion);
    EXPECT_EQ(transport_.removed, std::vector<std::uint32_t>{kOtherId});
}

TEST_F(CommandsTest, ReceivedCommandIsAcceptedOnlyFromWhoMaySpeakForItsRegion) {
    struct Case {
        std::uint32_t sender;
        std::uint8_t slot;
        std::uint32_t code;
        bool accepted;
    };
    const Case cases[] = {
        {kHostId, 1, kPlainCode, true},              // the host's own region
        {kOtherId, 4, kPlainCode, true},             // a player's own region
        {kOtherId, 4, CMD_SAVE_GAME, true},          // quick save of its own region
        {kOtherId, 1, kPlainCode, false},            // another player's region
        {kOtherId, 3, kPlainCode, false},            // a computer region, not from the host
        {kHostId, 3, kPlainCode, true},              // a computer region from the host
        {kHostId, 4, kPlainCode, false},             // a human's region from the host
        {kHostId, 4, CMD_SET_REGION_TYPE, true},     // ... except the hand-over commands
        {kHostId, 4, CMD_SET_AI_LEVEL, true},
        {kHostId, 4, CMD_HAND_OVER_MARKER, true},
        {kHostId, 9, kPlainCode, false},             // no such region
        {kHostId, 5, kPlainCode, false},             // an empty record
        {999, 1, kPlainCode, false},                 // nobody in the game
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sender " << c.sender << ", slot " << int(c.slot) << ", code 0x"
                                        << std::hex << c.code);
        Machine& m = Start(Mode::kClient);
        Receive(c.sender, c.code, c.slot, 1);
        EXPECT_EQ(m.QueuedCommands(), c.accepted ? 1 : 0);
        machine_.reset();
    }
}

TEST_F(CommandsTest, ReceivedSequenceMustCarryItsOwnRegionSlot) {
    Machine& m = Start(Mode::kClient);
    GameCommand command{};
    command.kind = kGameCommandKind;
    command.size = kGameCommandSize;
    command.code = kPlainCode;
    command.regionSlot = 4;
    command.sequence = (1u << 24) | 7u;  // would tie with region 1's own seventh command
    const std::vector<std::uint8_t> bytes = WireBytes(command);
    ReceiveGameMessage(kOtherId, bytes.data(), bytes.size());
    EXPECT_EQ(m.QueuedCommands(), 0);
}

// A player leaves: its last commands may reach a machine after the host's new slot table did,
// and the host speaks for the region once it has handed it over. Every machine judges alike.
TEST_F(CommandsTest, LeavingPlayersLastCommandsAndTheHostsHandOverAreAccepted) {
    Machine& m = Start(Mode::kClient);
    Receive(kOtherId, kPlainCode, 4, 1);
    Receive(kHostId, kPlainCode, 4, 2);
    EXPECT_EQ(m.QueuedCommands(), 1);  // the host may not speak for a human's region yet

    // The host frees the slot (its table arrives first) ...
    m.SetPlayerSlot(4, PlayerSlot::kSlotFree, 4, kNoPlayerId);
    Receive(kOtherId, kPlainCode, 4, 2);  // ... then the player's last command
    Receive(kHostId, CMD_SET_REGION_TYPE, 4, 3);
    Receive(kHostId, kPlainCode, 4, 4);  // the computer now plays the region, run by the host
    EXPECT_EQ(m.QueuedCommands(), 4);
    EXPECT_EQ(m.RegionAt(4).commandSerial, 4u);
}

TEST_F(CommandsTest, SystemCommandsGetTheirPendingPassOnArrival) {
    Machine& m = Start(Mode::kClient);
    Receive(kHostId, kPlainCode, 1, 1);
    EXPECT_EQ(PendingChangeCount(m.RegionAt(1)), 0);
    Receive(kHostId, CMD_SET_REGION_TYPE, 1, 2);
    EXPECT_EQ(PendingChangeCount(m.RegionAt(1)), 1);
    EXPECT_EQ(m.RegionAt(1).regionType, kRegionHuman);  // the type changes at the minute
    EXPECT_EQ(m.QueuedCommands(), 2);
}

TEST_F(CommandsTest, QueueCommandDropsACommandOfNoRegion) {
    Machine& m = Start(Mode::kSinglePlayer);
    EXPECT_FALSE(QueueCommand(MakeCommand(kPlainCode, 9)));
    EXPECT_TRUE(QueueCommand(MakeCommand(kPlainCode, 3)));
    EXPECT_EQ(m.QueuedCommands(), 1);
}

}  // namespace
}  // namespace vt
