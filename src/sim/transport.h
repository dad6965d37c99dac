// The network side of lockstep: the session state this machine keeps about a network game, the
// transport that carries game messages to the peers, the receiver of those messages, the minute
// heartbeat and the acknowledged minutes it feeds. The transport is an interface: the peer
// session implements it over sockets, tests join several machines in memory.
//
// Every machine of a network game judges a received message by the transport's sender, never by
// what the message says about itself, and judges it alike: the verdict depends only on the
// sender, on what the same sender sent before (delivery is in order per sender) and on the slot
// table as it stood when the game began.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/result_codes.h"

namespace vt {

class World;
struct PlayerSlot;
struct HostAnswer;
class NetSession;


// Message kinds of the game (the high half 0x2 marks them).
inline constexpr std::uint32_t kGameMessageKindMask = 0xFFFF0000u;
inline constexpr std::uint32_t kGameMessageKinds = 0x20000u;
inline constexpr std::uint32_t kJoinRequestKind = 0x20004u;  // a joining player asks the host for its settings
inline constexpr std::uint32_t kHeartbeatKind = 0x20005u;
inline constexpr std::uint32_t kHeartbeatSize = 16;

// The four words of the minute heartbeat.
struct Heartbeat {
    std::uint32_t kind;        // kHeartbeatKind
    std::uint32_t size;        // kHeartbeatSize
    std::uint32_t playerSlot;  // the sender's player slot
    std::uint32_t minute;      // the minute the sender has finished
};
static_assert(sizeof(Heartbeat) == kHeartbeatSize);

// The staging messages: the lobby's slot table, ready flags, start and chat.
inline constexpr std::uint32_t kStagingKindFirst = 0x12001u;
inline constexpr std::uint32_t kSlotAssignKind = 0x12001u;
inline constexpr std::uint32_t kSlotTableKind = 0x12002u;
inline constexpr std::uint32_t kReadyOnKind = 0x12004u;
inline constexpr std::uint32_t kReadyOffKind = 0x12005u;
inline constexpr std::uint32_t kStartKind = 0x12006u;
inline constexpr std::uint32_t kStagingKindLast = 0x12008u;  // the chat message (sim/chat.h)

// MSG_SLOT_ASSIGN, MSG_READY_ON and MSG_READY_OFF.
struct SlotMessage {
    std::uint32_t kind;
    std::uint32_t size;  // 12
    std::uint32_t slot;  // 0..31
};
static_assert(sizeof(SlotMessage) == 12);

// MSG_START (and the join request): the header alone.
struct BareMessage {
    std::uint32_t kind;
    std::uint32_t size;  // 8
};
static_assert(sizeof(BareMessage) == 8);

// MSG_SLOT_TABLE: the host's 32 player slots as they lie.
inline constexpr std::uint32_t kSlotTableSize = 1036;
inline constexpr std::size_t kSlotTableOffset = 12;

// The port a host listens on unless the settings say otherwise.
inline constexpr std::uint32_t kDefaultSessionPort = 6185;

// The session's player flags (the peer session's own).
inline constexpr std::uint32_t kNetPlayerLocal = 0x1;
inline constexpr std::uint32_t kNetPlayerHost = 0x2;

// What this machine knows of one player of the session.
struct NetPlayer {
    std::uint32_t playerId = 0;
    std::uint32_t playerFlags = 0;  // kNetPlayerLocal, kNetPlayerHost
    std::uint32_t slot = 0;         // the slot the host gave it (on the host); 0 otherwise
    char name[16] = {};             // at most 14 characters
};

// One host that a host search found. Rows and the join lobby name it by `handle`, which
// resolves to nothing once the entry is gone.
struct HostEntry {
    std::uint32_t handle = 0;
    std::uint8_t instance[16] = {};
    char address[64] = {};
    std::uint16_t port = 0;
    char text[260] = {};
    std::uint32_t lastSeen = 0;
    std::uint32_t valid = 0;
};

// Carries bytes to the peers: guaranteed, in order per sender, asynchronous. The receiving side
// hands each message to ReceiveGameMessage with the sender's player id.
class PeerTransport {
public:
    virtual ~PeerTransport() = default;
    // Sends `size` bytes to one player, or to all players when `targetPlayerId` is 0; this
    // machine gets a copy only with `loopback`. Returns 0, or kResultFail.
    virtual std::int32_t Send(std::uint32_t targetPlayerId, bool loopback, const std::uint8_t* bytes,
                              std::size_t size) = 0;
    // The host removes a player from the session (the player is told, the others see it leave);
    // nothing on a client, nor where the transport has no players to remove.
    virtual void RemovePlayer(std::uint32_t /*playerId*/) {}
};

// This machine's view of the network session.
struct NetStage {
    std::uint32_t multiplayerGame = 0;  // a network game is set up or running
    std::uint32_t isHost = 0;
    std::uint32_t localSlot = 0;        // this machine's player slot
    std::uint32_t hostPlayerId = 0;
    // Set by the window thread and by the session's own threads (a lost host), read by both.
    std::atomic<std::uint32_t> sessionActive{0};
    PeerTransport* transport = nullptr;
    // A connection to a host is under way; the session sets `connectEvent` once it stands.
    std::atomic<std::uint32_t> connecting{0};
    ManualResetEvent connectEvent;
    std::atomic<std::int32_t> connectResult{0};

    // ---- The session (shell/net) ----
    std::atomic<std::uint32_t> sessionLost{0};  // a session ended (the host left, or closed here)
    std::uint32_t acceptingPlayers = 0;   // the host lets newcomers in
    std::uint32_t maxPlayers = 0;         // of the hosted session
    std::atomic<std::int32_t> playerCount{0};
    std::uint32_t enumerating = 0;        // a host search runs
    std::uint32_t haveAddresses = 0;
    std::uint32_t hostExpiryMs = 0;       // a host no answer refreshed for this long is gone
    std::uint32_t localAddressesListed = 0;
    std::uint32_t localAddressCount = 0;
    char localAddresses[6][20] = {};
    // Where a hosted session listens: all addresses by default; tests keep to the loopback.
    char listenAddress[64] = "0.0.0.0";
    std::uint32_t sessionPort = kDefaultSessionPort;  // the settings' "Session Port"; 0: any free one
    NetSession* session = nullptr;        // the live session object between Init and Close
    // The slot table the session works on; null: the current World's.
    PlayerSlot* slots = nullptr;
    // Where the session's notices go; null: the main window's queue (kWmApp with the code).
    void (*noticeSink)(void* context, std::uint32_t code, std::int32_t lParam) = nullptr;
    void* noticeContext = nullptr;
    // The slot table: the session's threads change it (a received table, a newcomer's slot), so
    // every other reader takes the lock around its read alone, never across a send or a command.
    std::recursive_mutex slotLock;
    // The host changes its table from the window thread and from the session's threads, and each
    // change is followed by a broadcast: the change and its broadcast run under this lock (taken
    // before slotLock), so that tables leave in the order they were copied and the last one a
    // peer takes is the host's latest.
    std::recursive_mutex broadcastLock;
    std::recursive_mutex playerLock;      // the player records
    std::recursive_mutex hostListLock;    // the host list, hostListChanged, connecting
    std::uint32_t hostListChanged = 0;
    std::uint32_t hostListProgress = 0;

    // ---- Names kept with the settings, and the command line's choices ----
    static constexpr std::size_t kPlayerNameChars = 15;
    static constexpr std::size_t kAddressChars = 259;
    char playerName[kPlayerNameChars + 1] = "PLAYER";
    char sessionName[kAddressChars + 1] = "New Game";
    char providerName[kAddressChars + 1] = {};
    char lastHostAddress[kAddressChars + 1] = "255.255.255.255";
    char enumTarget[kAddressChars + 1] = {};  // the host a search asks first
    // The session password given on the command line, for the join's check; never logged.
    char password[kAddressChars + 1] = {};

    // Keeps at most 15 characters of `name` (saved with the settings).
    void SetPlayerName(const char* name);
    // The session object's start and its end (shell/net). Close ends an active session (a host
    // ends it for everybody) and returns once none of the session's handlers runs.
    std::int32_t Init(std::int32_t withLobby);
    void Close();
    // Prepares hosting and searching (after Init); kResultFail without a session object.
    std::int32_t CreateAddresses();
    // Hosts a session of 16 under `sessionName`, with this machine's player in slot 1.
    std::int32_t Host();
    // Joins the host of a host-list entry (by its handle); kResultFail for none.
    std::int32_t Connect(std::uint32_t hostHandle);
    // Host: the session's description carries the current maximum; kResultFail elsewhere.
    std::int32_t UpdateApplicationDesc();
    // The machine's IPv4 addresses into `localAddresses`; returns how many.
    std::uint32_t ListLocalAddresses();
    // Starts asking `enumTarget` for hosts (a running search is stopped first).
    std::int32_t StartHostEnumeration();
    // Stops the search and forgets the hosts found.
    void CancelHostEnumeration();
    void FreeHostList();
    // Adds or refreshes the host of an answer (ignored while connecting).
    std::int32_t OnHostFound(const HostAnswer& answer);
    // Walks the host list: entries not heard of for hostExpiryMs go; returns the handle of the
    // last live one (0: none) and, with `rows`, the row texts and handles of the live ones.
    std::uint32_t SweepHostList(std::vector<std::pair<std::string, std::uint32_t>>* rows);
    // Host: removes a player from the session.
    void DestroyPeer(std::uint32_t playerId);
    // The entry a handle names, copied under the host-list lock; false when it is gone.
    bool FindHost(std::uint32_t handle, HostEntry& out);

    // A local notice in the chat history (never a format), then NOTIFY_CHAT.
    void AddLocalChatLine(const char* text);
    // Posts one of the session's notices (kWmApp with `code`).
    void Notify(std::uint32_t code, std::int32_t lParam = 0);

    // ---- The staging protocol and the slot table (sim/transport_staging.cpp) ----

    PlayerSlot* Slots();
    // A copy of one record of `Slots()` taken under the slot lock (the acknowledged minute read
    // atomically); an index outside 0..31 gives a free record without a player.
    PlayerSlot SlotRecord(std::uint32_t index);
    // The received staging message of `senderId` (0x12001..0x12008).
    std::int32_t HandleStagingMessage(std::uint32_t senderId, const void* data, std::size_t size);
    // The table holds this machine's player alone, in `playerSlot` (0 for one outside 0..31).
    void ResetSlotTable(std::uint32_t playerSlot);
    // Host: sends the slot table to every player, itself included.
    std::int32_t BroadcastSlotTable();
    // Host: gives a new player the first free slot (a full table removes the player).
    std::int32_t AssignSlot(NetPlayer& player);
    // Host: frees a departed player's slot and sends the table.
    std::int32_t FreeSlot(const NetPlayer& player);
    // This machine's player is ready (a client asks the host).
    std::int32_t SetReady();
    // The host binds a player slot to a region slot (its ready flag cleared) and sends the table;
    // kResultFail elsewhere.
    std::int32_t SetSlotRegion(std::uint32_t playerSlot, std::uint32_t regionSlot);
    // Host: every slot's region and ready flag cleared.
    void ClearSlotChoices();
    // The launch: the host stops taking players and sends the start; kResultFail elsewhere.
    std::int32_t StartGame();

    // A received message: 7 bytes or fewer are dropped unread; game kinds of a known player go
    // to ReceiveGameMessage, the rest, while the session is active, to HandleStagingMessage.
    // The in-memory network and the peer session both deliver through it.
    void Dispatch(std::uint32_t senderId, const void* data, std::size_t size);

    // ---- The player records ----
    bool FindPlayer(std::uint32_t playerId, NetPlayer& out);
    std::size_t PlayerRecordCount();
    void SetPlayerSlot(std::uint32_t playerId, std::uint32_t slot);

    // ---- Who may speak for a region (the received-command rule) ----

    // Whether a peer's player id is the host's: the one host test for what peers send (0, which
    // no peer has, is never the host).
    bool IsHostPlayer(std::uint32_t playerId) const { return playerId != 0 && playerId == hostPlayerId; }
    // Forgets the leaders of the last game (a new game starts).
    void ResetRegionLeaders();
    // The player id of the human player who leads the region slot, 0 when none: taken from the
    // slot table the first time a region is asked about, and kept for the rest of the game so
    // that a slot freed while its player's last commands are still on their way changes nothing.
    std::uint32_t RegionLeader(std::uint8_t regionSlot);
    // The host has handed the region to the computer (it sent the region's new type): from then
    // on the host may speak for it as well.
    void MarkHandedOver(std::uint8_t regionSlot);
    bool IsHandedOver(std::uint8_t regionSlot) const;

    // The player records, by id (under playerLock).
    std::vector<NetPlayer> players;
    // The host list (under hostListLock).
    std::vector<HostEntry> hostList;
    std::uint32_t hostHandleCounter = 0;

private:
    mutable std::mutex leadersLock_;
    bool leaderKnown_[256] = {};
    std::uint32_t leader_[256] = {};
    bool handedOver_[256] = {};
};

// The session state of the machine the current code runs for. Tests that run several machines
// switch it together with the World.
NetStage& TheNetStage();
void SetCurrentNetStage(NetStage* stage);  // null restores the program's own

// True while a network game is set up or running.
bool IsNetworkGame();

struct NetMessage {
    // Sends the message's bytes (as many as its size word at byte 4 names) followed by the
    // payload as one message, to one player or all (target 0). Fails with kResultFail when no
    // session is active, when a payload size comes without a payload, or when the size word does
    // not cover the kind and size words.
    static std::int32_t Send(const void* message, std::uint32_t targetPlayerId, bool loopback,
                             const void* payload, std::uint32_t payloadSize);
    // The same through the session of `stage`, for the session's own threads, which may serve
    // another machine's stage than the current one.
    static std::int32_t Send(const NetStage& stage, const void* message, std::uint32_t targetPlayerId,
                             bool loopback, const void* payload, std::uint32_t payloadSize);
};

// Handles one message that arrived from the player `senderPlayerId`: game commands are queued,
// system messages queued for the window thread, heartbeats stored as acknowledged minutes; the
// host's setup block (only before a game runs) and lobby block replace this machine's, and a
// host answers a join request with its lobby block, its setup block and, once a scenario is
// chosen, the scenario-chosen system message.
// Anything malformed or not allowed to its sender is logged and dropped; nothing a peer sends
// can make this read or write out of bounds.
void ReceiveGameMessage(std::uint32_t senderPlayerId, const void* data, std::size_t size);

// Sends the heartbeat of `minute` to every player, this machine included; outside a network
// game the send fails and nothing else happens.
void SendHeartbeat(std::uint32_t minute);

// The host's lobby block and setup block, each with its own header words, to one player or all
// (target 0); outside an active session nothing is sent.
void SendHostBlocks(std::uint32_t targetPlayerId);
// The setup block alone (the first kSetupBlockSize bytes of World::gameSetup under its own header
// words), guaranteed and without loopback; kResultFail outside an active session.
std::int32_t SendSetupBlock(std::uint32_t targetPlayerId);

// ---- A transport in memory, for tests and the headless runner ----

// Joins several machines in one process. Each machine has a player id; a send queues the bytes
// for the other machines (and for the sender with loopback) in order; Deliver hands each
// machine's queued messages to NetStage::Dispatch (as the peer session does) with that machine's
// World and session state switched in. Every machine holds a player record of every other.
class MemoryNetwork {
public:
    class Endpoint;

    // Adds a machine: its World and session state and its player id (not 0).
    Endpoint& Join(World& world, NetStage& stage, std::uint32_t playerId);
    // Delivers every queued message, in the order sent, until no queue holds any; returns the
    // number delivered. The current World and session state are restored afterwards.
    std::size_t DeliverAll();
    // Delivers only the messages queued for one machine.
    std::size_t DeliverTo(std::uint32_t playerId);
    std::size_t Pending(std::uint32_t playerId) const;
    // Whether a host removed the player from the network.
    bool Removed(std::uint32_t playerId) const;

    class Endpoint final : public PeerTransport {
    public:
        std::int32_t Send(std::uint32_t targetPlayerId, bool loopback, const std::uint8_t* bytes,
                          std::size_t size) override;
        // The removed player's machine leaves the network: what it sent and what it is still sent
        // goes nowhere.
        void RemovePlayer(std::uint32_t playerId) override;
        std::uint32_t PlayerId() const { return playerId_; }

    private:
        friend class MemoryNetwork;
        struct Message {
            std::uint32_t sender;
            std::vector<std::uint8_t> bytes;
        };
        MemoryNetwork* network_ = nullptr;
        World* world_ = nullptr;
        NetStage* stage_ = nullptr;
        std::uint32_t playerId_ = 0;
        bool removed_ = false;
        std::deque<Message> inbox_;
    };

private:
    Endpoint* Find(std::uint32_t playerId) const;
    std::vector<std::unique_ptr<Endpoint>> endpoints_;
    mutable std::mutex lock_;
};

}  // namespace vt
