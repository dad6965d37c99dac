// Chat lines: who a typed line goes to, what reaches this machine's history and what is sent to
// the other machines as the 128-byte chat message.
#include "sim/chat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_machines.h"
#include "platform/result_codes.h"
#include "screens/interface_state.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/system_message.h"
#include "world/localized_text.h"

namespace vt {
namespace {

using test::Machine;

// Lets a test switch between lobby and running game through a plain field, since the recipients of
// a line depend on the interface mode.
class ModeServices : public SystemMessageServices {
public:
    std::uint32_t mode = kGameUiRunning;
    std::uint32_t InterfaceMode() override { return mode; }
};

// Keeps the chat messages this machine sends.
class RecordingTransport : public PeerTransport {
public:
    struct Sent {
        std::uint32_t target;
        ChatMessage message;
    };
    std::vector<Sent> sent;

    std::int32_t Send(std::uint32_t target, bool, const std::uint8_t* bytes, std::size_t size) override {
        // Each chat message must have the one fixed size; the copy below relies on it.
        EXPECT_EQ(size, sizeof(ChatMessage));
        Sent s{target, {}};
        // The bytes are copied into a message of the test's own, so the checks do not depend on
        // how long the sender's buffer lives.
        std::memcpy(&s.message, bytes, sizeof s.message);
        sent.push_back(s);
        return 0;
    }
    // Lists the targets in sending order. They are player ids such as 12, not slot numbers such as
    // 2.
    std::vector<std::uint32_t> Targets() const {
        std::vector<std::uint32_t> targets;
        for (const Sent& s : sent) targets.push_back(s.target);
        return targets;
    }
};

// This machine leads region 1 from player slot 1; humans lead region 2 (allied, slot 2) and
// region 3 (at war, slot 3); the computer leads region 4 (slot 4).
class ChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHistory_ = TheOptions().chatsavehistory;
        TheOptions().chatsavehistory = 32;
        ClearChatLines(ChatLines());
        // These words become the prefix of a sent line, as in "(Self) hello", so the expected
        // texts below depend on this list and its order.
        SetLocalizedList("chatrel", {"All", "Allies", "Neutral", "Enemies", "Group", "Self"});
        for (std::uint8_t slot = 1; slot <= 4; ++slot) m.AddRegion(slot, kRegionHuman, slot);
        // The ids are the slot numbers plus 10, so a mix-up of slot and player id shows at once.
        // The computer player has no id and can be sent nothing.
        m.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, 11);
        m.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, 12);
        m.SetPlayerSlot(3, PlayerSlot::kSlotHuman, 3, 13);
        m.SetPlayerSlot(4, PlayerSlot::kSlotComputer, 4, kNoPlayerId);
        Region& local = m.RegionAt(1);
        local.pendingState.alliedSet.Add(2);
        local.pendingState.atWarSet.Add(3);
        // Bits 4 and 6, a value that no treaty or war set of this fixture produces, so the group
        // mask can only have come from here.
        local.chatGroupWord = 0x50;
        m.JoinNetworkGame(true, 1, 11);
        m.stage().transport = &transport;
        m.Use();
    }
    void TearDown() override {
        ClearChatLines(ChatLines());
        TheOptions().chatsavehistory = savedHistory_;
    }

    std::vector<std::string> History() const {
        std::vector<std::string> texts;
        for (const ChatLine* line : ChatLines()) texts.push_back(StrGet(line->text));
        return texts;
    }
    // The caller keeps ownership: the record is destroyed here after Send, and a line shown on
    // this machine must still be in the history afterwards.
    std::int32_t SendLine(std::uint32_t from, std::uint32_t mask, const char* text) {
        ChatLine* line = NewRecord<ChatLine>(from, mask, text);
        const std::int32_t result = line->Send();
        ChatLine::Destroy(line);
        return result;
    }

    Machine m{1};
    RecordingTransport transport;
    // Declared before the scope object that installs it, so it outlives the installation.
    ModeServices services;
    ScopedSystemMessageServices scoped{services};

private:
    std::int32_t savedHistory_ = 0;
};

TEST_F(ChatTest, RecipientMaskFollowsTheMode) {
    const std::uint32_t allied = 1u << 2, enemies = 1u << 3;
    EXPECT_EQ(ChatRecipientMask(kChatToAll), kEveryPlayerSlot);
    EXPECT_EQ(ChatRecipientMask(kChatToAllies), allied);
    // Neutral is whatever is neither allied nor at war: with bits 2 and 3 taken out the mask is
    // 0xFFFFFFF3, which still holds this player's own bit 1.
    EXPECT_EQ(ChatRecipientMask(kChatToNeutrals), ~(allied | enemies));
    EXPECT_EQ(ChatRecipientMask(kChatToEnemies), enemies);
    EXPECT_EQ(ChatRecipientMask(kChatToGroup), 0x50u);
    EXPECT_EQ(ChatRecipientMask(kChatToSelf), 1u << 1);
}

TEST_F(ChatTest, ModesAboveFiveReachOnlyThisPlayer) {
    // Mode 7 has no label or mask of its own and falls back to those of the player alone, so
    // nothing goes over the network.
    SendChat(7, "hello");
    EXPECT_EQ(History(), std::vector<std::string>{"(Self) hello"});
    EXPECT_EQ(ChatLines().Head()->recipientMask, 1u << 1);
    EXPECT_TRUE(transport.sent.empty());
}

TEST_F(ChatTest, NeutralsWithoutAlliesOrEnemiesAreEverySlot) {
    m.RegionAt(1).pendingState.alliedSet.Clear();
    m.RegionAt(1).pendingState.atWarSet.Clear();
    SendChat(kChatToNeutrals, "hi");
    EXPECT_EQ(History(), std::vector<std::string>{"(Neutral) hi"});
    // With both sets empty nothing is taken out, so the mask is the same as for a line to all.
    EXPECT_EQ(ChatLines().Head()->recipientMask, kEveryPlayerSlot);
    // Player 11, who sends the line, is not among the targets although the mask covers that slot
    // too.
    EXPECT_EQ(transport.Targets(), (std::vector<std::uint32_t>{12, 13}));  // the computer gets nothing
}

TEST_F(ChatTest, LongLinesAreCutToWhatAMessageCarries) {
    SendChat(kChatToAllies, std::string(200, 'x').c_str());
    ASSERT_EQ(transport.sent.size(), 1u);
    const ChatMessage& message = transport.sent[0].message;
    EXPECT_EQ(message.kind, kChatMessageKind);
    EXPECT_EQ(message.size, kChatMessageSize);
    EXPECT_EQ(message.fromSlot, 1u);
    EXPECT_EQ(message.recipientMask, 1u << 2);
    // The limit covers the prefix as well: "(Allies) " takes 9 characters, so that many fewer of
    // the 200 x's fit.
    EXPECT_EQ(std::string(message.text), "(Allies) " + std::string(kChatTextLimit - 9, 'x'));
    EXPECT_EQ(message.text[sizeof message.text - 1], '\0');
    // The history holds the cut text, so the sender reads just what the others receive.
    EXPECT_EQ(History(), std::vector<std::string>{message.text});
    // An empty line is dropped even though a prefix could have been put before it; the count of
    // sent messages stays at 1.
    SendChat(kChatToAll, "");
    EXPECT_EQ(transport.sent.size(), 1u);
}

TEST_F(ChatTest, WhoReadsALineDependsOnTheGame) {
    struct Case {
        const char* name;
        bool network;
        std::uint32_t mode;
        std::uint32_t from, mask;
        bool shownHere;
        std::vector<std::uint32_t> targets;
    };
    // Outside a network game nothing is sent, and the line shows here if this slot is the sender
    // or in the mask. The lobby ignores the mask and reaches both other humans. In a running game
    // the line goes to the masked slots and the sender's: from slot 2 with mask slot 3 that is
    // players 12 and 13, and nothing shows here.
    const Case cases[] = {
        {"single player, addressed elsewhere", false, kGameUiRunning, 2, 1u << 2, false, {}},
        {"single player, addressed here", false, kGameUiRunning, 2, 1u << 1, true, {}},
        {"single player, sent from here", false, kGameUiRunning, 1, 1u << 3, true, {}},
        {"lobby: every human player", true, kGameUiMenus, 1, 1u << 2, true, {12, 13}},
        {"game: the mask and the sender", true, kGameUiRunning, 1, 1u << 2, true, {12}},
        {"game: a line of another slot", true, kGameUiRunning, 2, 1u << 3, false, {12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearChatLines(ChatLines());
        transport.sent.clear();
        m.stage().multiplayerGame = c.network ? 1 : 0;
        services.mode = c.mode;
        EXPECT_EQ(SendLine(c.from, c.mask, "words"), kResultOk);
        EXPECT_EQ(ChatLines().Count(), c.shownHere ? 1 : 0);
        EXPECT_EQ(transport.Targets(), c.targets);
    }
    // Unlike SendChat above, Send reports the refusal of an empty text to its caller.
    EXPECT_EQ(SendLine(1, kEveryPlayerSlot, ""), kResultFail);
    EXPECT_EQ(ChatLines().Count(), 0);
}

TEST_F(ChatTest, HistoryKeepsTheNewestLinesItIsAllowed) {
    for (std::int32_t keep : {0, 2}) {
        SCOPED_TRACE(keep);
        ClearChatLines(ChatLines());
        TheOptions().chatsavehistory = keep;
        for (const char* text : {"one", "two", "three", "four"}) SendChatNotice(text);
        const std::vector<std::string> all = {"one", "two", "three", "four"};
        // The setting allows one line more than its number: 0 keeps "four" alone, and 2 keeps
        // "two", "three" and "four".
        EXPECT_EQ(History(), std::vector<std::string>(all.end() - (keep + 1), all.end()));
        EXPECT_TRUE(ChatChanged());
    }
}

TEST(ChatPhrase, OnlyTheFirstTextAndPercentSignsAreSubstituted) {
    EXPECT_EQ(FormatPhraseWithText("Data differ: %s.", "MAP"), "Data differ: MAP.");
    // Only the first %s takes the text and %% becomes a single percent sign; %n, %d and the second
    // %s stay as written, so a phrase cannot consume arguments that were never passed.
    EXPECT_EQ(FormatPhraseWithText("%n%d %s %s 100%%", "GAM"), "%n%d GAM %s 100%");
    // A percent sign at the very end has no character after it and is kept.
    EXPECT_EQ(FormatPhraseWithText("ends in %", "x"), "ends in %");
    EXPECT_EQ(FormatPhraseWithText(nullptr, "x"), "");
}

}  // namespace
}  // namespace vt
