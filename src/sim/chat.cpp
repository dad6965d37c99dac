#include "sim/chat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/result_codes.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/player_slot.h"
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
    std::atomic<bool> changed{false};
};

ChatHistory& TheChatHistory() {
    static ChatHistory* history = new ChatHistory;  // used until the very end
    return *history;
}

std::string CutText(const char* text, std::size_t limit) {
    const std::size_t length = strnlen(text, limit);
    return std::string(text, length);
}

void ShowHere(std::uint32_t fromSlot, std::uint32_t recipientMask, const std::string& text) {
    AppendChatLine(NewRecord<ChatLine>(fromSlot, recipientMask, text.c_str()));
}

ChatMessage MakeChatMessage(const ChatLine& line, const char* text) {
    ChatMessage message{};
    message.kind = kChatMessageKind;
    message.size = kChatMessageSize;
    message.fromSlot = line.fromSlot;
    message.recipientMask = line.recipientMask;
    std::memcpy(message.text, text, strnlen(text, kChatTextLimit));
    return message;
}

}  // namespace

ChatLine::ChatLine(std::uint32_t from, std::uint32_t mask, const char* body)
    : fromSlot(from), recipientMask(mask ? mask : PlayerSlotBit(from)), time(TickCountMs()), text(StrDup(body)) {}

// In the lobby every human player reads every line; in a game those the mask names and the
// sender. This machine's player reads it here, the others get the chat message.
std::int32_t ChatLine::Send() const {
    const char* body = StrGet(text);
    if (!*body) return kResultFail;
    const NetStage& stage = TheNetStage();
    if (!IsNetworkGame()) {
        if ((recipientMask & PlayerSlotBit(stage.localSlot)) || fromSlot == stage.localSlot)
            ShowHere(stage.localSlot, 0, CutText(body, kLocalChatTextLimit));
        return kResultOk;
    }
    const ChatMessage message = MakeChatMessage(*this, body);
    const bool lobby = TheSystemMessageServices().InterfaceMode() == kGameUiMenus;
    const World& world = TheWorld();
    bool readHere = false;
    for (std::uint32_t slot = 1; slot < std::uint32_t(kPlayerSlots); ++slot) {
        const PlayerSlot& player = world.playerSlots[slot];
        if (player.slotState != PlayerSlot::kSlotHuman) continue;
        if (!lobby && !(recipientMask & PlayerSlotBit(slot)) && slot != fromSlot) continue;
        if (slot == stage.localSlot) readHere = true;
        else if (player.playerId != 0 && player.playerId != kNoPlayerId)
            NetMessage::Send(&message, player.playerId, false, nullptr, 0);
    }
    if (readHere) ShowHere(fromSlot, recipientMask, message.text);
    return kResultOk;
}

std::uint32_t ChatRecipientMask(std::int32_t mode) {
    const World& world = TheWorld();
    const std::uint32_t localSlot = TheNetStage().localSlot;
    const Region* local = world.RegionAtSlot(world.simulation.localSlot);
    std::uint32_t allied = 0;
    std::uint32_t enemies = 0;
    for (std::uint32_t slot = 0; local && slot < std::uint32_t(kPlayerSlots); ++slot) {
        const std::uint8_t region = world.playerSlots[slot].regionSlot;
        if (region == 0) continue;
        if (local->pendingState.alliedSet.Has(region)) allied |= PlayerSlotBit(slot);
        if (local->pendingState.atWarSet.Has(region)) enemies |= PlayerSlotBit(slot);
    }
    switch (mode) {
    case kChatToAll: return kEveryPlayerSlot;
    case kChatToAllies: return allied;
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
    ChatLine* chat = NewRecord<ChatLine>(TheNetStage().localSlot, ChatRecipientMask(mode),
                                         CutText(line.c_str(), kChatTextLimit).c_str());
    chat->Send();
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
std::string FormatPhrase(const char* phrase, const std::int64_t* number, const char* const* texts, int textCount) {
    std::string out;
    if (!phrase) return out;
    bool numberUsed = number == nullptr;
    int textsUsed = 0;
    for (const char* p = phrase; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 'd' && !numberUsed) {
            out += std::to_string(*number);
            numberUsed = true;
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && textsUsed < textCount) {
            const char* text = texts[textsUsed++];
            out += text ? text : "";
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

std::string FormatPhraseWithText(const char* phrase, const char* text) { return FormatPhrase(phrase, nullptr, &text, 1); }

std::string FormatPhraseWithNumberAndText(const char* phrase, std::int64_t number, const char* text) {
    return FormatPhrase(phrase, &number, &text, 1);
}

std::string FormatPhraseWithTexts(const char* phrase, const char* const (&texts)[4]) {
    return FormatPhrase(phrase, nullptr, texts, 4);
}

// ---- The history ----

std::uint32_t AppendChatLine(ChatLine* line) {
    ChatHistory& history = TheChatHistory();
    std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::Chat));
    if (line) {
        history.lines.PushBack(line);
        const std::int64_t keep = std::int64_t(std::max(TheOptions().chatsavehistory, 0)) + 1;
        while (history.lines.Count() > keep) {
            ChatLine* oldest = history.lines.Head();
            history.lines.Unlink(oldest);
            ChatLine::Destroy(oldest);
        }
        history.changed = true;
    }
    return std::uint32_t(history.lines.Count());
}

IntrusiveList<ChatLine>& ChatLines() { return TheChatHistory().lines; }
bool ChatChanged() { return TheChatHistory().changed; }
void MarkChatSeen() { TheChatHistory().changed = false; }

void ClearChatLines(IntrusiveList<ChatLine>& list) { list.ClearWith(ChatLine::Destroy); }

}  // namespace vt
