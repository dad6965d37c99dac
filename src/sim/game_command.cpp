#include "sim/game_command.h"

#include <cstring>

namespace vt {

PayloadRef CopyPayload(const void* data, std::uint32_t size) {
    if (!data || size == 0) return {};
    auto* block = static_cast<std::uint8_t*>(RecordAlloc(size));
    std::memcpy(block, data, size);
    return PayloadRef(block);
}

void FreePayloadBlock(PayloadRef& payload, std::uint32_t size) {
    if (!payload) return;
    RecordFree(payload.get(), size);
    payload = PayloadRef();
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
    GameCommand::Destroy(node->command.get());
    RecordFree(node, sizeof(CommandNode));
}

void ClearCommandList(IntrusiveList<CommandNode>& list) { list.ClearWith(FreeCommandNode); }

}  // namespace vt
