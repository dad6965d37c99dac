// Chat: lines a player types for a group of players, and the program's own notices, shown in the
// chat history of this machine and sent to the other machines of a network game as the 128-byte
// chat message. Lines are made and sent on the window thread (and by the simulation thread for
// its notices); the history is guarded by the World's chat lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "world/containers.h"

namespace vt {

class World;
struct ChatLine;
struct NetStage;
struct Options;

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
// The general form: the "%d" conversions take the numbers in order and the "%s" ones the texts in
// order, as many as are given; "%%" is "%" and every other character (further conversions among
// them) stays as written.
std::string FormatPhraseWithValues(const char* phrase, std::initializer_list<std::int64_t> numbers,
                                   std::initializer_list<const char*> texts);

// A chat message that arrived from player `senderId` for the machine of `stage`: a line of slot n
// is believed only from slot n's player, a notice of slot 0 only from the host; it is then
// appended to the history and NOTIFY_CHAT posted. Anything else is dropped.
void ReceiveChatMessage(NetStage& stage, std::uint32_t senderId, const ChatMessage& message);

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
// Puts `options` in place of the game's options record while a session may run: the session's
// threads read the history's bound (chatsavehistory) whenever a line arrives, under the chat
// lock, so the record is replaced whole under that lock.
void ReplaceOptions(const Options& options);

// Rows and layouts name a line of the history by a handle (never 0, -1 or 0x7FFFFFFF), which
// resolves to nothing once the line is gone: a full history drops its oldest line on a network
// thread while the window thread may still show it.
std::uint32_t ChatLineHandle(const ChatLine* line);  // call under the chat lock; 0 for none
struct ChatLineView {
    std::uint32_t fromSlot = 0;
    std::uint32_t recipientMask = 0;
    std::uint32_t time = 0;
    std::string text;
};
bool ResolveChatLine(std::uint32_t handle, ChatLineView& out);

// A chat line as its row shows it: "<sender's player name> : <text>", the name empty for slot 0
// and a slot outside the player slots.
std::string ChatRowText(const World& world, std::uint32_t fromSlot, const char* text);

// The chat panel's list (the screens' list box serves it).
class ChatListBox {
public:
    virtual ~ChatListBox() = default;
    virtual void AddTextRow(const std::string& text, std::uint32_t rowId) = 0;
    // Lays the rows out and scrolls to the newest.
    virtual void ShowNewest() = 0;
};
// Lists the history, oldest first, as "<sender> : <text>" (no name for slot 0); with
// `recentOnly` only the lines made within opdelaysms[5] of now (the tick clock). Marks the
// history seen; returns the number of lines listed.
std::uint32_t FillChatList(ChatListBox& listBox, bool recentOnly);

}  // namespace vt
