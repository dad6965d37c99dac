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
    SYS_SCENARIO_CHOSEN = 104,  // value 0
    SYS_START_GAME = 105,       // value: the host's lobby mode
    SYS_NEWS_ITEM = 106,        // payload: a packed news item
    SYS_ACK_MINUTE = 107,       // value: the sender's minute
    SYS_LOBBY_CHOICES = 108,    // payload: 8 bytes of lobby choices
};

struct SystemMessage {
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

    // Frees the payload block (when present); the reference and its size become 0.
    void FreePayload();
    // Frees the message's payload, then the message.
    static void Destroy(SystemMessage* message);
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

}  // namespace vt
