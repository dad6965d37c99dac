// System messages: 64-byte records like a game command, sent directly between machines and run on
// the receiver's window thread as soon as it gets to them, not at a game minute. The 64 bytes are
// the wire format; a payload, when there is one, is a record-heap block owned by the message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "sim/game_command.h"
#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

inline constexpr std::uint32_t kSystemMessageKind = 0x20002;
inline constexpr std::uint32_t kSystemMessageSize = 64;

enum SystemMessageCode : std::uint32_t {
    SYS_DATA_IDENTITY = 101,    // payload: the 48-byte data identity record
    // 102 and 103 are valid codes that carry nothing and do nothing.
    SYS_SCENARIO_CHOSEN = 104,  // value 0
    SYS_START_GAME = 105,       // value: the host's lobby mode
    SYS_NEWS_ITEM = 106,        // payload: a packed news item
    SYS_ACK_MINUTE = 107,       // value: the sender's minute
    SYS_LOBBY_CHOICES = 108,    // payload: 8 bytes of lobby choices
};

struct NewsItem;

struct SystemMessage {
    // A zero-filled record (records come from NewRecord, which clears the block first).
    SystemMessage() = default;
    // A message of `code` from this machine: kind, size, code, the current minute and the region
    // slot of this machine's player slot; every other field 0.
    explicit SystemMessage(std::uint32_t code);
    // The same with a payload: a copy of `size` bytes of `data` (none when either is missing).
    SystemMessage(std::uint32_t code, const void* data, std::uint32_t size);

    std::uint32_t kind;    // kSystemMessageKind
    std::uint32_t size;    // 64: the payload is not counted
    std::uint32_t code;    // SystemMessageCode
    std::uint32_t minute;  // the sender's minute at construction
    std::uint8_t senderSlot;
    std::uint8_t toHost;   // not 0: posted to the host only
    std::uint8_t reserved18[34];
    std::uint32_t value;
    std::uint32_t payloadSize;
    PayloadRef payload;    // 0 on the wire: the payload bytes follow the record

    // The player id of the machine that sent a received message, as the transport named it; 0
    // for a message this machine queued itself. Kept in the first reserved bytes, which the
    // receiver overwrites: nothing a peer writes there is ever believed.
    std::uint32_t TransportSender() const;
    void SetTransportSender(std::uint32_t playerId);

    // Frees the payload block (when present); the reference and its size become 0.
    void FreePayload();
    // Frees the message's payload, then the message.
    static void Destroy(SystemMessage* message);

    // Hands a heap message to this machine's queue (the queue owns it from then on) and, when
    // `send` is set in a network game, sends it to the peers first: to the host alone when
    // toHost is set, else to every player. The window thread executes it.
    static void Post(SystemMessage* message, bool send);
    // Sends the message with its payload to one player (0: every player) in a network game;
    // nothing is queued and the caller keeps the message. 0, or kResultFail.
    static std::int32_t Send(const SystemMessage* message, std::uint32_t targetPlayerId);
    // Runs a queued message on the window thread. Everything the message says is checked
    // against its transport sender and this machine's tables; what does not fit is refused with
    // a log line.
    static void Execute(const SystemMessage* message);
};

static_assert(sizeof(SystemMessage) == 64);
static_assert(std::is_trivially_copyable_v<SystemMessage>);
static_assert(offsetof(SystemMessage, kind) == 0);
static_assert(offsetof(SystemMessage, size) == 4);
static_assert(offsetof(SystemMessage, code) == 8);
static_assert(offsetof(SystemMessage, minute) == 12);
static_assert(offsetof(SystemMessage, senderSlot) == 16);
static_assert(offsetof(SystemMessage, toHost) == 17);
static_assert(offsetof(SystemMessage, reserved18) == 18);
static_assert(offsetof(SystemMessage, value) == 52);
static_assert(offsetof(SystemMessage, payloadSize) == 56);
static_assert(offsetof(SystemMessage, payload) == 60);

// A node of the World's message queue. The queue owns its nodes, their messages and the messages'
// payloads; it keeps arrival order (the base ordering is never used for it).
struct MessageNode : ListNode {
    Ref<SystemMessage> message;
};

static_assert(sizeof(MessageNode) == 16);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the check guards the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(MessageNode, message) == 12);
#pragma GCC diagnostic pop

// Frees an unlinked node: the message's payload, the message, then the node.
void FreeMessageNode(MessageNode* node);
// Empties a message queue, freeing every node with its message and payload.
void ClearMessageQueue(IntrusiveList<MessageNode>& queue);

// The window thread's handler of kWmSystemMessagesQueued: takes every queued message off the
// World's queue, executes each in arrival order and frees it. Messages that the execution posts
// wait for the next call.
void ProcessSystemMessageQueue();

// ---- News items for another machine (message 106) ----

// The 176 bytes of a news item travel first; the texts that the item has follow them, each with
// its NUL, in the order title, picture name (bodyText), attached text, display text (shortText),
// and the item's four text fields hold their byte offsets in the payload (0: no such text).
inline constexpr std::uint32_t kPackedNewsItemSize = 176;

// Message 106 carrying `item` for the inbox of `recipient`; the caller sends and destroys it.
SystemMessage* NewNewsItemMessage(const NewsItem& item, std::uint8_t recipient);
// Rebuilds a received news item with heap copies of its texts, or returns null with a log line
// when the payload is short, a text runs outside it, a field indexes past its table, or the
// recipient's region is not one this machine runs.
NewsItem* UnpackNewsItem(const std::uint8_t* payload, std::uint32_t size);

// ---- The lobby choices of a network launch (message 108) ----
//
// Every machine applies the players' choices before the game's first minute, so that all start
// from the same regions. The lobby opens the choices, the launch waits until every human
// player's have arrived and closes them when play begins; a player's second message and every
// message after the close are refused.

// Forgets the choices that arrived and takes them again (a new lobby).
void OpenLobbyChoices();
// Play begins: choices that arrive from now on are refused.
void CloseLobbyChoices();
// True when every human player slot other than this machine's has sent its choices (always
// outside a network game).
bool AllLobbyChoicesArrived();

// ---- Services of the execution whose own parts are elsewhere ----

class SystemMessageServices {
public:
    virtual ~SystemMessageServices() = default;
    // The game controller's mode (kGameUiMenus in the lobby, kGameUiRunning in a game).
    virtual std::uint32_t InterfaceMode();
    // LoadLobbyScenario: loads what the lobby settings name; negative on failure.
    virtual std::int32_t LoadLobbyScenario();
    // LaunchGame: starts the lobby's game on this machine.
    virtual void LaunchGame();
};

// The services in use: the defaults unless a ScopedSystemMessageServices is alive.
SystemMessageServices& TheSystemMessageServices();

class ScopedSystemMessageServices {
public:
    explicit ScopedSystemMessageServices(SystemMessageServices& services);
    ~ScopedSystemMessageServices();
    ScopedSystemMessageServices(const ScopedSystemMessageServices&) = delete;
    ScopedSystemMessageServices& operator=(const ScopedSystemMessageServices&) = delete;

private:
    SystemMessageServices* previous_;
};

}  // namespace vt
