// The lockstep game command: a 64-byte record that every machine queues and executes at the same
// minute. The same 64 bytes are the network message and the record stored in game images, so the
// layout is fixed; the payload, when there is one, is a separate record-heap block owned by the
// command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

// An opaque payload block in the record heap. Its size is kept beside the reference by the record
// that owns it (the payloadSize word), because the same word travels on the wire.
using PayloadRef = Ref<std::uint8_t>;

// A record-heap copy of `size` bytes; null when there are no bytes to copy.
PayloadRef CopyPayload(const void* data, std::uint32_t size);
// Frees a payload block allocated with `size` bytes and nulls the reference.
void FreePayloadBlock(PayloadRef& payload, std::uint32_t size);

inline constexpr std::uint32_t kGameCommandKind = 0x20001;
inline constexpr std::uint32_t kGameCommandSize = 64;
// Codes with this bit are system commands: a receiver runs their pending pass at once.
inline constexpr std::uint32_t kSystemCommandBit = 0x8000;

struct GameCommand {
    std::uint32_t kind;           // kGameCommandKind
    std::uint32_t size;           // 64: the payload is not counted
    std::uint32_t code;
    std::uint32_t executeMinute;  // compared unsigned
    std::uint8_t regionSlot;      // issuing region
    std::uint8_t reserved17[3];   // zero when built here; carried unchanged
    std::uint32_t sequence;       // (slot << 24) | low 24 bits of the region's command serial
    std::uint32_t position;       // a packed hex (i16 x at 24, i16 y at 26) or a plain value
    std::uint32_t args[7];
    std::uint32_t payloadSize;    // bytes that follow the record on the wire
    PayloadRef payload;           // 0 on the wire; a pool offset in game images

    bool IsSystemCommand() const { return (code & kSystemCommandBit) != 0; }

    // Frees the payload block (when present); the reference and its size become 0.
    void FreePayload();
    // Frees the command's payload, then the command.
    static void Destroy(GameCommand* command);
};

static_assert(sizeof(GameCommand) == 64);
static_assert(std::is_trivially_copyable_v<GameCommand>);
static_assert(offsetof(GameCommand, kind) == 0);
static_assert(offsetof(GameCommand, size) == 4);
static_assert(offsetof(GameCommand, code) == 8);
static_assert(offsetof(GameCommand, executeMinute) == 12);
static_assert(offsetof(GameCommand, regionSlot) == 16);
static_assert(offsetof(GameCommand, reserved17) == 17);
static_assert(offsetof(GameCommand, sequence) == 20);
static_assert(offsetof(GameCommand, position) == 24);
static_assert(offsetof(GameCommand, args) == 28);
static_assert(offsetof(GameCommand, payloadSize) == 56);
static_assert(offsetof(GameCommand, payload) == 60);

// The queue node of a command. Commands due at the same minute run in ascending sequence, that is
// by issuing region slot and then in the order the region issued them.
struct CommandNode : ListNode {
    Ref<GameCommand> command;

    // Both keys unsigned: the minute counter and the slot byte at the top of the sequence must not
    // turn negative.
    bool LessThan(const CommandNode& other) const {
        const GameCommand& a = *command;
        const GameCommand& b = *other.command;
        if (a.executeMinute != b.executeMinute) return a.executeMinute < b.executeMinute;
        return a.sequence < b.sequence;
    }
};

static_assert(sizeof(CommandNode) == 16);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the check guards the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CommandNode, command) == 12);
#pragma GCC diagnostic pop

// Frees an unlinked node with its command and the command's payload.
void FreeCommandNode(CommandNode* node);
// Empties a command list: every node, its command and the command's payload are freed.
void ClearCommandList(IntrusiveList<CommandNode>& list);

}  // namespace vt
