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
#include <vector>

#include "platform/event.h"
#include "platform/result_codes.h"

namespace vt {

class World;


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

// Carries bytes to the peers: guaranteed, in order per sender, asynchronous. The receiving side
// hands each message to ReceiveGameMessage with the sender's player id.
class PeerTransport {
public:
    virtual ~PeerTransport() = default;
    // Sends `size` bytes to one player, or to all players when `targetPlayerId` is 0; this
    // machine gets a copy only with `loopback`. Returns 0, or kResultFail.
    virtual std::int32_t Send(std::uint32_t targetPlayerId, bool loopback, const std::uint8_t* bytes,
                              std::size_t size) = 0;
};

// This machine's view of the network session.
struct NetStage {
    std::uint32_t multiplayerGame = 0;  // a network game is set up or running
    std::uint32_t isHost = 0;
    std::uint32_t localSlot = 0;        // this machine's player slot
    std::uint32_t hostPlayerId = 0;
    std::uint32_t sessionActive = 0;
    PeerTransport* transport = nullptr;
    // A connection to a host is under way; the session sets `connectEvent` once it stands.
    std::atomic<std::uint32_t> connecting{0};
    ManualResetEvent connectEvent;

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
    // The session object's start (with the lobby's handlers) and its end at shut-down.
    std::int32_t Init(std::int32_t withLobby);
    void Close();
    // The addresses the session offers to host and search on (after Init).
    void CreateAddresses();
    // The launch: the host stops taking players and sends the start; elsewhere nothing.
    void StartGame();
    // A single-player game: the slot table holds this machine's player alone, in `playerSlot`.
    void ResetSlotTable(std::uint32_t playerSlot);
    // The host binds a player slot to a region slot (its ready flag cleared) and sends the slot
    // table to all; elsewhere nothing.
    void SetSlotRegion(std::uint32_t playerSlot, std::uint32_t regionSlot);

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

// ---- A transport in memory, for tests and the headless runner ----

// Joins several machines in one process. Each machine has a player id; a send queues the bytes
// for the other machines (and for the sender with loopback) in order; Deliver hands each
// machine's queued messages to ReceiveGameMessage with that machine's World and session state
// switched in.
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

    class Endpoint final : public PeerTransport {
    public:
        std::int32_t Send(std::uint32_t targetPlayerId, bool loopback, const std::uint8_t* bytes,
                          std::size_t size) override;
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
        std::deque<Message> inbox_;
    };

private:
    Endpoint* Find(std::uint32_t playerId) const;
    std::vector<std::unique_ptr<Endpoint>> endpoints_;
    mutable std::mutex lock_;
};

}  // namespace vt
