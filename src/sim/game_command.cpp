/*
 * Fills in command records and manages the heap blocks behind them. A list node owns its command
 * and the command its payload, so freeing runs from payload to node. The stored payload size must
 * match its block, because freeing passes it back to the heap.
 */
#include "sim/game_command.h"

#include <cstring>

#include "world/world.h"

namespace vt {

PayloadRef CopyPayload(const void* data, std::uint32_t size) {
    if (!data || size == 0) return {};
    // The block is zero-filled, so the byte after the copy is the terminating NUL.
    auto* block = static_cast<std::uint8_t*>(RecordAlloc(std::size_t(size) + 1));
    std::memcpy(block, data, size);
    return PayloadRef(block);
}

void FreePayloadBlock(PayloadRef& payload, std::uint32_t size) {
    if (!payload) return;
    // The extra byte matches CopyPayload: 5 payload bytes occupy, and here release, a 6-byte
    // block.
    RecordFree(payload.get(), std::size_t(size) + 1);
    payload = PayloadRef();
}

GameCommand::GameCommand(std::uint32_t commandCode)
    : GameCommand(commandCode, static_cast<std::uint8_t>(TheWorld().simulation.localSlot & 0xFF)) {}

GameCommand::GameCommand(std::uint32_t commandCode, std::uint8_t slot) {
    const Simulation& simulation = TheWorld().simulation;
    kind = kGameCommandKind;
    size = kGameCommandSize;
    code = commandCode;
    executeMinute = simulation.minute + simulation.commandDelay;
    regionSlot = slot;
    position = 0;
}

float GameCommand::ArgFloat(int i) const {
    float value;
    std::memcpy(&value, &args[i], sizeof value);
    return value;
}

void GameCommand::SetArgFloat(int i, float value) { std::memcpy(&args[i], &value, sizeof value); }

void GameCommand::SetPayload(const void* data, std::uint32_t bytes) {
    // The old block goes first, while payloadSize still describes it, so `data` must not point
    // into it.
    FreePayload();
    payload = CopyPayload(data, bytes);
    // Null data with a nonzero count makes no block, so the size must be 0 too.
    payloadSize = payload ? bytes : 0;
}

const char* GameCommand::PayloadText() const {
    return payload ? reinterpret_cast<const char*>(payload.get()) : "";
}

void GameCommand::FreePayload() {
    FreePayloadBlock(payload, payloadSize);
    payloadSize = 0;
}

void GameCommand::Destroy(GameCommand* command) {
    if (!command) return;
    command->FreePayload();
    RecordFree(command, sizeof(GameCommand));
}

void FreeCommandNode(CommandNode* node) {
    if (!node) return;
    // Destroy accepts null, so a node without a command is still freed.
    GameCommand::Destroy(node->command.get());
    RecordFree(node, sizeof(CommandNode));
}

void ClearCommandList(IntrusiveList<CommandNode>& list) { list.ClearWith(FreeCommandNode); }

}  // namespace vt
