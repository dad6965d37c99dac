#include "sim/system_message.h"

namespace vt {

void SystemMessage::FreePayload() {
    FreePayloadBlock(payload, payloadSize);
    payloadSize = 0;
}

void SystemMessage::Destroy(SystemMessage* message) {
    if (!message) return;
    message->FreePayload();
    RecordFree(message, sizeof(SystemMessage));
}

void FreeMessageNode(MessageNode* node) {
    if (!node) return;
    SystemMessage::Destroy(node->message.get());
    RecordFree(node, sizeof(MessageNode));
}

void ClearMessageQueue(IntrusiveList<MessageNode>& queue) { queue.ClearWith(FreeMessageNode); }

}  // namespace vt
