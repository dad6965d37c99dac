/*
 * Builds, sends, receives and stores chat lines, and fills phrases and list rows with their text.
 * A typed line gets a recipient mask, then ChatLine::Send either shows it here or sends a
 * fixed-size message to the chosen players. Sent and received lines meet in AppendChatLine, which
 * owns the history, gives each line a handle and trims the oldest. Appending, resolving handles
 * and listing take the chat lock themselves, while ChatLines and ChatLineHandle leave that to the
 * caller. A notice is posted only after the append, so its receiver finds the line already stored.
 */
#include "sim/chat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/result_codes.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/simulation_services.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

// The history outlives every game: it is emptied only on purpose (ClearChatLines).
struct ChatHistory {
    IntrusiveList<ChatLine> lines;
    // Atomic because ChatChanged and MarkChatSeen touch it without taking the chat lock.
    std::atomic<bool> changed{false};
    // The handle of every line of the history (under the chat lock).
    std::vector<std::pair<const ChatLine*, std::uint32_t>> handles;
    std::uint32_t lastHandle = 0;
};

ChatHistory& TheChatHistory() {
    // Allocated once and never deleted, so no static destructor can remove it under a thread that
    // still appends.
    static ChatHistory* history = new ChatHistory;  // used until the very end
    return *history;
}

std::string CutText(const char* text, std::size_t limit) {
    const std::size_t length = strnlen(text, limit);
    return std::string(text, length);
}

// The notice is posted after the append has released the chat lock.
void ShowHere(std::uint32_t fromSlot, std::uint32_t recipientMask, const std::string& text) {
    AppendChatLine(NewRecord<ChatLine>(fromSlot, recipientMask, text.c_str()));
    TheNetStage().Notify(kNetNoticeChatLine);
}

ChatMessage MakeChatMessage(const ChatLine& line, const char* text) {
    // Zeroed first: at most 111 of the 112 text bytes are copied, so the text stays terminated and
    // the unused tail goes out as zeros.
    ChatMessage message{};
    message.kind = kChatMessageKind;
    message.size = kChatMessageSize;
    message.fromSlot = line.fromSlot;
    message.recipientMask = line.recipientMask;
    std::memcpy(message.text, text, strnlen(text, kChatTextLimit));
    return message;
}

}  // namespace

// A mask of 0 becomes the sender's own bit: from slot 3 it is stored as 8. A recipient group that
// turns out empty therefore reaches the sender alone. The body is duplicated, so the caller keeps
// its own buffer.
ChatLine::ChatLine(std::uint32_t from, std::uint32_t mask, const char* body)
    : fromSlot(from), recipientMask(mask ? mask : PlayerSlotBit(from)), time(TickCountMs()), text(StrDup(body)) {}

// In the lobby every human player reads every line; in a game those the mask names and the
// sender. This machine's player reads it here, the others get the chat message.
std::int32_t ChatLine::Send() const {
    const char* body = StrGet(text);
    if (!*body) return kResultFail;
    NetStage& stage = TheNetStage();
    // Outside a network game nothing is sent. The line is stored again under the local slot, and
    // the mask 0 passed here becomes that slot's bit in the constructor. It may keep 259
    // characters, since the 111 limit belongs to the message.
    if (!IsNetworkGame()) {
        if ((recipientMask & PlayerSlotBit(stage.localSlot)) || fromSlot == stage.localSlot)
            ShowHere(stage.localSlot, 0, CutText(body, kLocalChatTextLimit));
        return kResultOk;
    }
    const ChatMessage message = MakeChatMessage(*this, body);
    const bool lobby = TheSystemMessageServices().InterfaceMode() == kGameUiMenus;
    bool readHere = false;
    for (std::uint32_t slot = 1; slot < std::uint32_t(kPlayerSlots); ++slot) {
        const PlayerSlot player = stage.SlotRecord(slot);
        if (player.slotState != PlayerSlot::kSlotHuman) continue;
        if (!lobby && !(recipientMask & PlayerSlotBit(slot)) && slot != fromSlot) continue;
        // Only noted here, so the local append comes once, after the loop has sent to the others.
        if (slot == stage.localSlot) readHere = true;
        else if (player.playerId != 0 && player.playerId != kNoPlayerId)
            NetMessage::Send(&message, player.playerId, false, nullptr, 0);
    }
    // Uses the message's text, not the body, so this player reads the same cut line as the others.
    if (readHere) ShowHere(fromSlot, recipientMask, message.text);
    return kResultOk;
}

void ReceiveChatMessage(NetStage& stage, std::uint32_t senderId, const ChatMessage& received) {
    // Checked before the slot is used as an index below.
    if (received.fromSlot >= std::uint32_t(kPlayerSlots)) return;
    const bool fromHost = stage.IsHostPlayer(senderId);
    const std::uint32_t slotPlayer = stage.SlotRecord(received.fromSlot).playerId;
    // The ids 0 and kNoPlayerId are ruled out first, or a sender without a real id would match a
    // slot that holds the same value.
    const bool fromSlotPlayer = senderId != 0 && senderId != kNoPlayerId && senderId == slotPlayer;
    if (received.fromSlot == 0 ? !fromHost : !fromSlotPlayer) return;
    ChatMessage message = received;
    // The terminator is forced on a copy, because the constructor reads the text as a C string and
    // the received bytes need not end in 0.
    message.text[sizeof message.text - 1] = '\0';
    AppendChatLine(NewRecord<ChatLine>(message.fromSlot, message.recipientMask, message.text));
    stage.Notify(kNetNoticeChatLine);
}

// Mask bits are player slots, but the relation sets hold region slots, so each player's region is
// looked up first. If player slot 2 plays region 40 and that region is allied, bit 2 is set, which
// is 4. Without a local region both masks stay 0.
std::uint32_t ChatRecipientMask(std::int32_t mode) {
    const World& world = TheWorld();
    NetStage& stage = TheNetStage();
    const std::uint32_t localSlot = stage.localSlot;
    const Region* local = world.RegionAtSlot(world.simulation.localSlot);
    std::uint32_t allied = 0;
    std::uint32_t enemies = 0;
    for (std::uint32_t slot = 0; local && slot < std::uint32_t(kPlayerSlots); ++slot) {
        const std::uint8_t region = stage.SlotRecord(slot).regionSlot;
        if (region == 0) continue;
        if (local->pendingState.alliedSet.Has(region)) allied |= PlayerSlotBit(slot);
        if (local->pendingState.atWarSet.Has(region)) enemies |= PlayerSlotBit(slot);
    }
    switch (mode) {
    case kChatToAll: return kEveryPlayerSlot;
    case kChatToAllies: return allied;
    // The complement also covers slots without a region: allied 0x2 and enemies 0x8 give
    // 0xFFFFFFF5. In a network game Send then skips the slots that are not human.
    case kChatToNeutrals: return ~(allied | enemies);
    case kChatToEnemies: return enemies;
    case kChatToGroup: return local ? local->chatGroupWord : 0;
    default: return PlayerSlotBit(localSlot);
    }
}

void SendChat(std::int32_t mode, const char* text) {
    if (!text || !*text) return;
    // Negative modes come only from damaged settings: they too address this player alone.
    if (mode < kChatToAll || mode > kChatToSelf) mode = kChatToSelf;
    const char* label = LocalizedText("chatrel", mode);
    std::string line = "(";
    line += label ? label : "";
    line += ") ";
    line += text;
    // The label counts toward the limit: a label of 6 characters takes 9 with its brackets and
    // space, leaving 102 of the 111 for the typed text.
    ChatLine* chat = NewRecord<ChatLine>(TheNetStage().localSlot, ChatRecipientMask(mode),
                                         CutText(line.c_str(), kChatTextLimit).c_str());
    chat->Send();
    // Send stores a line of its own, so this one never enters the history and must be destroyed
    // here.
    ChatLine::Destroy(chat);
}

void SendChatNotice(const char* text) {
    if (!text || !*text) return;
    ChatLine* chat = NewRecord<ChatLine>(TheNetStage().localSlot, kEveryPlayerSlot, text);
    chat->Send();
    ChatLine::Destroy(chat);
}

void SimulationServices::SendChatToAll(const char* text) { SendChatNotice(text); }

namespace {

// The one phrase formatter: the first "%s" takes `text`, the first "%d" takes the number when one
// is given, "%%" is "%", and every other character stays as written.
// Replaces "%%" by "%", the first "%d" by the number (when given) and the first `textCount` "%s"
// by the texts in order; every other character stays as written.
std::string FormatPhrase(const char* phrase, const std::int64_t* numbers, int numberCount, const char* const* texts,
                         int textCount) {
    std::string out;
    if (!phrase) return out;
    int numbersUsed = 0;
    int textsUsed = 0;
    // A single pass that never rescans inserted text, so a "%s" inside a player's name stays
    // literal. With 50 and "ore", "%d%% %s" becomes "50% ore".
    for (const char* p = phrase; *p; ++p) {
        // Tested first so that "%%d" yields a literal "%d" and uses up no number.
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 'd' && numbersUsed < numberCount) {
            out += std::to_string(numbers[numbersUsed++]);
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && textsUsed < textCount) {
            const char* text = texts[textsUsed++];
            out += text ? text : "";
            ++p;
        } else {
            // Conversions left without a value land here: "%d %d" with the single number 7 gives
            // "7 %d". A lone "%" at the end is kept too.
            out += *p;
        }
    }
    return out;
}

}  // namespace

std::string FormatPhraseWithText(const char* phrase, const char* text) { return FormatPhrase(phrase, nullptr, 0, &text, 1); }

std::string FormatPhraseWithNumberAndText(const char* phrase, std::int64_t number, const char* text) {
    return FormatPhrase(phrase, &number, 1, &text, 1);
}

std::string FormatPhraseWithTexts(const char* phrase, const char* const (&texts)[4]) {
    return FormatPhrase(phrase, nullptr, 0, texts, 4);
}

std::string FormatPhraseWithValues(const char* phrase, std::initializer_list<std::int64_t> numbers,
                                   std::initializer_list<const char*> texts) {
    return FormatPhrase(phrase, numbers.begin(), int(numbers.size()), texts.begin(), int(texts.size()));
}

// ---- The history ----

std::uint32_t AppendChatLine(ChatLine* line) {
    ChatHistory& history = TheChatHistory();
    std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::Chat));
    // A null line changes nothing and just returns the current count.
    if (line) {
        history.lines.PushBack(line);
        // Handles run from 1 to 0x7FFFFFFE and then start again at 1, which keeps the reserved
        // values out.
        if (++history.lastHandle >= 0x7FFFFFFFu) history.lastHandle = 1;
        history.handles.emplace_back(line, history.lastHandle);
        // Widened before adding 1, so the largest option value cannot overflow. A negative option
        // counts as 0, so at least the line just added survives; a setting of 20 keeps 21.
        const std::int64_t keep = std::int64_t(std::max(TheOptions().chatsavehistory, 0)) + 1;
        // A loop, since a lowered option can leave several lines over the bound at once.
        while (history.lines.Count() > keep) {
            ChatLine* oldest = history.lines.Head();
            history.lines.Unlink(oldest);
            // The handle goes before the line is destroyed, so ResolveChatLine cannot reach freed
            // memory.
            std::erase_if(history.handles, [oldest](const auto& entry) { return entry.first == oldest; });
            ChatLine::Destroy(oldest);
        }
        history.changed = true;
    }
    return std::uint32_t(history.lines.Count());
}

IntrusiveList<ChatLine>& ChatLines() { return TheChatHistory().lines; }
bool ChatChanged() { return TheChatHistory().changed; }
void MarkChatSeen() { TheChatHistory().changed = false; }

void ClearChatLines(IntrusiveList<ChatLine>& list) {
    // Only the history has handles; they go before their lines do. The counter is not reset, so an
    // old handle does not at once name a new line.
    if (&list == &TheChatHistory().lines) TheChatHistory().handles.clear();
    list.ClearWith(ChatLine::Destroy);
}

void ReplaceOptions(const Options& options) {
    std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::Chat));
    TheOptions() = options;
}

std::uint32_t ChatLineHandle(const ChatLine* line) {
    for (const auto& [known, handle] : TheChatHistory().handles)
        if (known == line) return handle;
    return 0;
}

// Copies the fields out under the lock, so the view stays valid after the line is dropped. When
// the handle is unknown, `out` is left untouched.
bool ResolveChatLine(std::uint32_t handle, ChatLineView& out) {
    if (handle == 0) return false;
    std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::Chat));
    for (const auto& [line, known] : TheChatHistory().handles)
        if (known == handle) {
            out.fromSlot = line->fromSlot;
            out.recipientMask = line->recipientMask;
            out.time = line->time;
            out.text = StrGet(line->text);
            return true;
        }
    return false;
}

std::string ChatRowText(const World& world, std::uint32_t fromSlot, const char* text) {
    const char* name = "";
    if (fromSlot != 0 && fromSlot < std::uint32_t(kPlayerSlots)) name = world.playerSlots[fromSlot].GetDisplayName();
    // A line with no sender to name (a notice of the game's own) is its text alone.
    if (!name || !*name) return text ? text : "";
    return std::string(name) + " : " + (text ? text : "");
}

std::uint32_t FillChatList(ChatListBox& listBox, bool recentOnly) {
    constexpr int kRecentDelay = 5;  // opdelaysms entry: how long a line counts as recent
    const std::uint32_t now = TickCountMs();
    const std::uint32_t recentMs = TheOptions().opdelaysms[kRecentDelay];
    const World& world = TheWorld();
    std::uint32_t shown = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::Chat));
        for (const ChatLine* line : ChatLines()) {
            // Measured as an interval, so the test stays right across the clock's wrap.
            if (recentOnly && now - line->time >= recentMs) continue;
            // Row ids count the listed rows from 1; they are not line handles.
            ++shown;
            listBox.AddTextRow(ChatRowText(world, line->fromSlot, StrGet(line->text)), shown);
        }
        // Cleared while the lock is still held: a line appended after the listing sets the flag
        // again instead of being marked seen unread.
        MarkChatSeen();
    }
    if (shown) listBox.ShowNewest();
    return shown;
}

}  // namespace vt
