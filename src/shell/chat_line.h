// A chat line or local notice of the chat history. In memory only (the wire form is the 128-byte
// chat message), so the line owns its text and frees it in its destructor; it keeps the 28-byte
// layout so that the text reference stays 32 bits wide.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

struct ChatLine : ListNode {
    std::uint32_t fromSlot;       // sending player slot; 0 = a notice of the host
    std::uint32_t recipientMask;  // bit n = player slot n
    std::uint32_t time;           // frame tick when made
    StrRef text;                  // owned

    ChatLine() = default;
    // A line from player slot `fromSlot` with a copy of `text`, made now; a mask of 0 addresses
    // the sender alone (sim/chat.cpp).
    ChatLine(std::uint32_t fromSlot, std::uint32_t recipientMask, const char* text);
    ~ChatLine() { StrFree(text); }
    ChatLine(const ChatLine&) = delete;
    ChatLine& operator=(const ChatLine&) = delete;

    // Frees an unlinked line with its text.
    static void Destroy(ChatLine* line) { DeleteRecord(line); }

    // Shows the line here when this machine's player is among its readers and sends it to the
    // other machines' players it addresses (sim/chat.cpp). kResultFail for a line without text.
    std::int32_t Send() const;
};

static_assert(sizeof(ChatLine) == 28);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the checks guard the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ChatLine, fromSlot) == 12);
static_assert(offsetof(ChatLine, recipientMask) == 16);
static_assert(offsetof(ChatLine, time) == 20);
static_assert(offsetof(ChatLine, text) == 24);
#pragma GCC diagnostic pop

}  // namespace vt
