// The staging protocol: the host's 32-slot player table, the ready flags, the start and the
// chat message, and the one door through which every received message enters.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "shell/chat_line.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "sim/transport.h"
#include "world/world.h"

namespace vt {

namespace {

// The word is copied out byte by byte, so the offset needs no alignment. The length isn't checked
// here: callers test the message size before they read.
std::uint32_t ReadWord(const std::uint8_t* bytes, std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

// Neither value may pass as a sender when it is compared with a slot's id: ResetSlotTable leaves 0
// in the local player's slot and kNoPlayerId in the others.
bool IsPlayerId(std::uint32_t id) { return id != 0 && id != kNoPlayerId; }

// The whole array is cleared first, so a shorter name leaves no bytes of the old one to travel in
// the table. At most kPlayerNameSize - 1 bytes are copied, which keeps the final 0.
void CopyPlayerName(char (&to)[kPlayerNameSize], const char* from) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from, strnlen(from, sizeof to - 1));
}

// Staging messages go guaranteed, and to all players with this machine included.
std::int32_t SendStaging(const NetStage& stage, std::uint32_t target, const void* message) {
    return NetMessage::Send(stage, message, target, true, nullptr, 0);
}

// A received slot table replaces every record but the acknowledged minute: that one only the
// slot's own player reports, and the lockstep gate may open only on what arrived from that
// player itself, in its order. The names are used as C strings, so each ends in 0 whatever the
// host sent.
void TakeSlotTable(NetStage& stage, const std::uint8_t* records) {
    // The record count is fixed and nothing here checks the length of the input, so the caller
    // must have matched the message size to kSlotTableSize.
    std::lock_guard<std::recursive_mutex> guard(stage.slotLock);
    PlayerSlot* slots = stage.Slots();
    for (int i = 0; i < kPlayerSlots; ++i) {
        PlayerSlot incoming;
        // The bytes are copied to a local record first, since they carry no alignment guarantee
        // and the name must be ended before it reaches the live table.
        std::memcpy(&incoming, records + std::size_t(i) * sizeof incoming, sizeof incoming);
        incoming.playerName[kPlayerNameSize - 1] = '\0';
        const std::uint32_t ack =
            std::atomic_ref<std::uint32_t>(slots[i].ackMinute).load(std::memory_order_acquire);
        incoming.ackMinute = ack;
        // The fields are copied one at a time because assigning the whole record would also write
        // ackMinute, and could put an older value over one stored since the load.
        slots[i].slotState = incoming.slotState;
        slots[i].ready = incoming.ready;
        slots[i].reserved2 = incoming.reserved2;
        slots[i].regionSlot = incoming.regionSlot;
        slots[i].playerId = incoming.playerId;
        slots[i].reserved12 = incoming.reserved12;
        std::memcpy(slots[i].playerName, incoming.playerName, sizeof incoming.playerName);
    }
}

}  // namespace

// A stage with its own table uses that one, otherwise the world's. The pointer comes back without
// a lock, so code that shares the table holds slotLock while it works through it.
PlayerSlot* NetStage::Slots() { return slots ? slots : TheWorld().playerSlots; }

PlayerSlot NetStage::SlotRecord(std::uint32_t index) {
    PlayerSlot copy{};
    copy.playerId = kNoPlayerId;
    // An index outside the table gives an empty record with kNoPlayerId instead of an error. A
    // negative number converted to unsigned ends up here too.
    if (index >= std::uint32_t(kPlayerSlots)) return copy;
    std::lock_guard<std::recursive_mutex> guard(slotLock);
    PlayerSlot& live = Slots()[index];
    copy.slotState = live.slotState;
    copy.ready = live.ready;
    copy.reserved2 = live.reserved2;
    copy.regionSlot = live.regionSlot;
    copy.playerId = live.playerId;
    copy.ackMinute = std::atomic_ref<std::uint32_t>(live.ackMinute).load(std::memory_order_acquire);
    copy.reserved12 = live.reserved12;
    std::memcpy(copy.playerName, live.playerName, sizeof copy.playerName);
    return copy;
}

void NetStage::Notify(std::uint32_t code, std::int32_t lParam) {
    if (noticeSink)
        noticeSink(noticeContext, code, lParam);
    else
        PostWindowMessage(kWmApp, code, lParam);
}

void NetStage::AddLocalChatLine(const char* text) {
    // A null text gives an empty line, and a longer one is cut at kLocalChatTextLimit. The extra
    // byte in the buffer stays 0.
    char line[kLocalChatTextLimit + 1] = {};
    if (text) std::memcpy(line, text, strnlen(text, kLocalChatTextLimit));
    AppendChatLine(NewRecord<ChatLine>(localSlot, 0u, line));
    // The notice follows the append, so whoever handles it finds the line already there.
    Notify(kNetNoticeChatLine);
}

// ---- Player records ----

bool NetStage::FindPlayer(std::uint32_t playerId, NetPlayer& out) {
    std::lock_guard<std::recursive_mutex> guard(playerLock);
    for (const NetPlayer& player : players)
        if (player.playerId == playerId) {
            // The caller gets a copy that outlives the lock. Changing it doesn't touch the stored
            // record; a new slot has to go through SetPlayerSlot as well.
            out = player;
            return true;
        }
    return false;
}

std::size_t NetStage::PlayerRecordCount() {
    std::lock_guard<std::recursive_mutex> guard(playerLock);
    return players.size();
}

void NetStage::SetPlayerSlot(std::uint32_t playerId, std::uint32_t slot) {
    // An id that isn't in the list changes nothing.
    std::lock_guard<std::recursive_mutex> guard(playerLock);
    for (NetPlayer& player : players)
        if (player.playerId == playerId) player.slot = slot;
}

// ---- Receiving ----

void NetStage::Dispatch(std::uint32_t senderId, const void* data, std::size_t size) {
    // Both the kind word and the word after it must be present. The sizes tested from here on are
    // the ones the transport reports, not the length written inside the message.
    if (!data || size < 8) return;
    const std::uint32_t kind = ReadWord(static_cast<const std::uint8_t*>(data), 0);
    NetPlayer sender;
    // Game messages pass whether or not a session is active, but only from a player on record.
    // Staging messages need an active session, and HandleStagingMessage looks up their sender
    // itself.
    if ((kind & kGameMessageKindMask) == kGameMessageKinds) {
        if (FindPlayer(senderId, sender)) ReceiveGameMessage(senderId, data, size);
        return;
    }
    if (sessionActive) HandleStagingMessage(senderId, data, size);
}

std::int32_t NetStage::HandleStagingMessage(std::uint32_t senderId, const void* data, std::size_t size) {
    NetPlayer sender;
    // Failure is returned for an unknown sender and for a kind that this machine's role doesn't
    // accept. A message of the wrong size, or one with a slot out of range, is dropped with
    // kResultOk.
    if (!FindPlayer(senderId, sender)) return kResultFail;
    if (!data || size < 8) return kResultOk;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::uint32_t kind = ReadWord(bytes, 0);
    const bool fromHost = IsHostPlayer(senderId);
    PlayerSlot* table = Slots();
    switch (kind) {
    case kSlotAssignKind: {
        if (isHost) return kResultFail;
        // The exact size puts the slot word at offset 8 inside the message.
        if (!fromHost || size != sizeof(SlotMessage)) return kResultOk;
        const std::uint32_t slot = ReadWord(bytes, 8);
        // A slot outside the table leaves localSlot as it was.
        if (slot < std::uint32_t(kPlayerSlots)) localSlot = slot;
        return kResultOk;
    }
    case kSlotTableKind:
        if (!fromHost || size != kSlotTableSize) return kResultOk;
        // The host's own table comes back as a copy of what it held when it sent it: the host
        // may have changed its table since (another broadcast, the launch), so it keeps its own.
        if (!isHost) TakeSlotTable(*this, bytes + kSlotTableOffset);
        Notify(kNetNoticeSlotsChanged);
        return kResultOk;
    case kReadyOnKind:
    case kReadyOffKind: {
        if (!isHost) return kResultFail;
        if (size != sizeof(SlotMessage)) return kResultOk;
        const std::uint32_t slot = ReadWord(bytes, 8);
        // The id test comes before the comparison below, where 0 or kNoPlayerId would match a slot
        // that no remote player holds.
        if (slot >= std::uint32_t(kPlayerSlots) || !IsPlayerId(senderId)) return kResultOk;
        // Code that needs both locks takes broadcastLock first and slotLock inside it; the reverse
        // order could deadlock. BroadcastSlotTable takes broadcastLock again, which works because
        // the mutex is recursive.
        std::lock_guard<std::recursive_mutex> sending(broadcastLock);
        {
            std::lock_guard<std::recursive_mutex> guard(slotLock);
            // A player can change the ready flag of its own slot only. The test and the write
            // share one lock, so the slot can't change hands between them.
            if (table[slot].playerId != senderId) return kResultOk;
            table[slot].ready = kind == kReadyOnKind ? 1 : 0;
        }
        return BroadcastSlotTable();
    }
    case kStartKind:
        return isHost ? kResultFail : kResultOk;
    case kChatMessageKind:
        if (size == kChatMessageSize) {
            ChatMessage message;
            std::memcpy(&message, bytes, sizeof message);
            ReceiveChatMessage(*this, senderId, message);
        }
        return kResultOk;
    default:
        return kResultOk;
    }
}

// ---- The slot table ----

void NetStage::ResetSlotTable(std::uint32_t playerSlot) {
    // A slot outside the table falls back to slot 0.
    if (playerSlot >= std::uint32_t(kPlayerSlots)) playerSlot = 0;
    PlayerSlot* table = Slots();
    for (int i = 0; i < kPlayerSlots; ++i) {
        table[i] = PlayerSlot{};
        table[i].playerId = kNoPlayerId;
    }
    localSlot = playerSlot;
    PlayerSlot& mine = table[playerSlot];
    mine.slotState = PlayerSlot::kSlotHuman;
    CopyPlayerName(mine.playerName, playerName);
    mine.playerId = 0;  // the session gives the id when the local player is created
}

std::int32_t NetStage::BroadcastSlotTable() {
    // Only the host sends the table, and every change it makes to a slot during staging ends in
    // this call.
    if (!isHost) return kResultFail;
    UpdateApplicationDesc();
    std::uint8_t message[kSlotTableSize] = {};
    const std::uint32_t head[3] = {kSlotTableKind, kSlotTableSize, 0};
    std::memcpy(message, head, sizeof head);
    // With the copy and the send under one lock, a thread holding an older copy can't send it
    // after a newer one and leave the clients with the old table.
    std::lock_guard<std::recursive_mutex> sending(broadcastLock);  // copied and sent in one order
    {
        std::lock_guard<std::recursive_mutex> guard(slotLock);
        // The records go out as they lie in memory, and TakeSlotTable reads them back the same
        // way. Changing the layout of PlayerSlot therefore changes the message.
        std::memcpy(message + kSlotTableOffset, Slots(), sizeof(PlayerSlot) * kPlayerSlots);
    }
    return SendStaging(*this, 0, message);
}

std::int32_t NetStage::AssignSlot(NetPlayer& player) {
    if (!isHost) return kResultFail;
    PlayerSlot* table = Slots();
    int found = -1;
    // The slot, its assignment and the table go out before any other change of the table.
    std::lock_guard<std::recursive_mutex> sending(broadcastLock);
    {
        std::lock_guard<std::recursive_mutex> guard(slotLock);
        // The lowest free slot wins: with 0 and 2 taken and 1 free, the player gets 1.
        for (int i = 0; i < kPlayerSlots && found < 0; ++i)
            if (table[i].slotState == PlayerSlot::kSlotFree) found = i;
        if (found >= 0) {
            table[found].slotState = PlayerSlot::kSlotHuman;
            CopyPlayerName(table[found].playerName, player.name);
            table[found].playerId = player.playerId;
        }
    }
    // With no free slot the player is dropped and the table isn't sent, since nothing in it
    // changed. That still counts as kResultOk.
    if (found < 0) {
        LogLine("No player slot is free: player %08X is removed from the session", player.playerId);
        DestroyPeer(player.playerId);
        return kResultOk;
    }
    // Both the caller's copy and the stored record must learn the slot, because FreeSlot later
    // finds the table entry through player.slot.
    player.slot = std::uint32_t(found);
    SetPlayerSlot(player.playerId, player.slot);
    const SlotMessage assign{kSlotAssignKind, sizeof(SlotMessage), player.slot};
    // The assignment is sent ahead of the table, so that the client knows its own slot when the
    // table notice is raised. Only a failure of the broadcast is reported.
    SendStaging(*this, player.playerId, &assign);
    const std::int32_t result = BroadcastSlotTable();
    return Failed(result) ? result : kResultOk;
}

std::int32_t NetStage::FreeSlot(const NetPlayer& player) {
    if (!isHost) return kResultFail;
    std::lock_guard<std::recursive_mutex> sending(broadcastLock);
    {
        std::lock_guard<std::recursive_mutex> guard(slotLock);
        if (player.slot < std::uint32_t(kPlayerSlots)) {
            PlayerSlot& slot = Slots()[player.slot];
            // Only a slot held by a human is released. The table is broadcast even when nothing
            // was released.
            if (slot.slotState == PlayerSlot::kSlotHuman) {
                slot.slotState = PlayerSlot::kSlotFree;
                slot.playerId = kNoPlayerId;
                std::memset(slot.playerName, 0, sizeof slot.playerName);
            }
        }
    }
    return BroadcastSlotTable();
}

std::int32_t NetStage::SetReady() {
    if (isHost) {
        std::lock_guard<std::recursive_mutex> sending(broadcastLock);
        {
            std::lock_guard<std::recursive_mutex> guard(slotLock);
            if (localSlot < std::uint32_t(kPlayerSlots)) Slots()[localSlot].ready = 1;
        }
        return BroadcastSlotTable();
    }
    // A client doesn't mark its own table. It asks the host, and the flag shows once the host's
    // next table arrives.
    const SlotMessage ready{kReadyOnKind, sizeof(SlotMessage), localSlot};
    SendStaging(*this, hostPlayerId, &ready);
    return kResultOk;
}

std::int32_t NetStage::SetSlotRegion(std::uint32_t playerSlot, std::uint32_t regionSlot) {
    if (!isHost || playerSlot >= std::uint32_t(kPlayerSlots)) return kResultFail;
    std::lock_guard<std::recursive_mutex> sending(broadcastLock);
    {
        std::lock_guard<std::recursive_mutex> guard(slotLock);
        PlayerSlot& slot = Slots()[playerSlot];
        slot.regionSlot = std::uint8_t(regionSlot);
        slot.reserved2 = 0;
        // A new region withdraws the player's ready flag, so the player has to confirm again.
        slot.ready = 0;
    }
    return BroadcastSlotTable();
}

void NetStage::ClearSlotChoices() {
    if (!isHost) return;
    // Slot 0 keeps its choices. The other slots are cleared and broadcast one by one, with the
    // locks released between them.
    for (int i = 1; i < kPlayerSlots; ++i) {
        std::lock_guard<std::recursive_mutex> sending(broadcastLock);
        {
            std::lock_guard<std::recursive_mutex> guard(slotLock);
            PlayerSlot& slot = Slots()[i];
            slot.regionSlot = 0;
            slot.reserved2 = 0;
            slot.ready = 0;
        }
        BroadcastSlotTable();
    }
}

std::int32_t NetStage::StartGame() {
    if (!isHost) return kResultFail;
    // The session is closed at its present player count and that is published before the start
    // goes out. If publishing fails, no start message is sent.
    maxPlayers = std::uint32_t(playerCount.load());
    acceptingPlayers = 0;
    const std::int32_t result = UpdateApplicationDesc();
    if (Failed(result)) return result;
    const BareMessage start{kStartKind, sizeof(BareMessage)};
    SendStaging(*this, 0, &start);
    return kResultOk;
}

}  // namespace vt
