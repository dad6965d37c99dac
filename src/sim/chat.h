// Chat: lines a player types for a group of players, and the program's own notices, shown in the
// chat history of this machine and sent to the other machines of a network game as the 128-byte
// chat message. Lines are made and sent on the window thread (and by the simulation thread for
// its notices); the history is guarded by the World's chat lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "world/containers.h"

namespace vt {

struct ChatLine;

inline constexpr std::uint32_t kChatMessageKind = 0x12008;
inline constexpr std::uint32_t kChatMessageSize = 128;
inline constexpr std::size_t kChatTextLimit = 111;        // characters a chat message carries
inline constexpr std::size_t kLocalChatTextLimit = 259;   // characters a line shown here keeps
inline constexpr std::uint32_t kEveryPlayerSlot = 0xFFFFFFFFu;

// The chat message on the wire.
struct ChatMessage {
    std::uint32_t kind;           // kChatMessageKind
    std::uint32_t size;           // kChatMessageSize
    std::uint32_t fromSlot;       // sending player slot; 0 = a notice of the host
    std::uint32_t recipientMask;  // bit n = player slot n
    char text[kChatMessageSize - 16];  // at most kChatTextLimit characters; the last byte stays 0
};
static_assert(sizeof(ChatMessage) == kChatMessageSize);
static_assert(std::is_trivially_copyable_v<ChatMessage>);

// Who a typed line goes to: the chat screen's recipient modes.
enum ChatRecipientMode : std::int32_t {
    kChatToAll = 0,
    kChatToAllies = 1,
    kChatToNeutrals = 2,  // every slot neither allied nor at war
    kChatToEnemies = 3,
    kChatToGroup = 4,     // the local region's chat group word
    kChatToSelf = 5,      // modes above 5 count as this one
};

// The bit of a player slot in a recipient mask; 0 for a slot outside 0..31.
constexpr std::uint32_t PlayerSlotBit(std::uint32_t slot) { return slot < 32 ? 1u << slot : 0u; }

// The recipient mask of a mode for this machine's player.
std::uint32_t ChatRecipientMask(std::int32_t mode);

// Sends `text` from this machine's player to the players of `mode`, labelled with the mode's
// name and cut to what a chat message carries. An empty text sends nothing.
void SendChat(std::int32_t mode, const char* text);

// Sends a notice from this machine's player to every player (an empty text sends nothing).
void SendChatNotice(const char* text);

// A phrase of the language files with its first "%s" replaced by `text` and "%%" by "%"; every
// other character stays as written, so a phrase can never act as a format.
std::string FormatPhraseWithText(const char* phrase, const char* text);
// The same with two values: the first "%d" becomes `number` and the first "%s" `text`, "%%" is
// "%", and every other character (later "%d" or "%s" among them) stays as written.
std::string FormatPhraseWithNumberAndText(const char* phrase, std::int64_t number, const char* text);
// The same with four texts: the first four "%s" become the texts in order (later ones and every
// "%d" stay as written) and "%%" is "%". The news formats of the data are filled with it.
std::string FormatPhraseWithTexts(const char* phrase, const char* const (&texts)[4]);

// ---- The chat history of this machine ----

// Appends a line (ownership passes) under the World's chat lock; beyond the option
// chatsavehistory + 1 lines the oldest goes. Returns the number of lines kept.
std::uint32_t AppendChatLine(ChatLine* line);
// The history, oldest first; read it under the World's chat lock.
IntrusiveList<ChatLine>& ChatLines();
// True after a line was appended until the history is marked seen.
bool ChatChanged();
void MarkChatSeen();
// Destroys every line of a list (no lock: only while no other thread uses it).
void ClearChatLines(IntrusiveList<ChatLine>& list);

}  // namespace vt
