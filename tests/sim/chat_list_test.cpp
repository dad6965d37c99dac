// The chat panel's list: recent lines only when asked, the sender's name, and handles that name
// nothing once the history has dropped their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tick_clock.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "sim/chat.h"
#include "world/world.h"

namespace vt {
namespace {

// Stands in for the list box and keeps each row with its id, so that a test can compare text,
// order and ids at once.
class RecordingChatList : public ChatListBox {
public:
    void AddTextRow(const std::string& text, std::uint32_t rowId) override { rows.push_back({text, rowId}); }
    void ShowNewest() override { ++shown; }
    std::vector<std::pair<std::string, std::uint32_t>> rows;
    int shown = 0;
};

// Works on the shared options, chat history and player slot 2, so SetUp saves what it changes and
// TearDown puts it back. The fake clock makes the age of a line exact.
class ChatListTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = TheOptions();
        ClearChatLines(ChatLines());
        TheOptions().chatsavehistory = 1;  // two lines kept
        TheOptions().opdelaysms[5] = 10000;
        slot_ = TheWorld().playerSlots[2];
        PlayerSlot& player = TheWorld().playerSlots[2];
        player.slotState = PlayerSlot::kSlotHuman;
        std::snprintf(player.playerName, sizeof player.playerName, "Nadia");
    }
    void TearDown() override {
        ClearChatLines(ChatLines());
        TheOptions() = saved_;
        TheWorld().playerSlots[2] = slot_;
    }
    // Slot 2 carries the name set above, while a line from slot 0 is listed without a sender.
    static void Append(std::uint32_t fromSlot, const char* text) {
        AppendChatLine(NewRecord<ChatLine>(fromSlot, 0u, text));
    }
    FakeTickClock clock{100000};
    ScopedTickClockOverride useClock{clock};

private:
    Options saved_;
    PlayerSlot slot_{};
};

TEST_F(ChatListTest, RecentLinesAndSenders) {
    Append(2, "old words");
    // The first line was made at 100000 and the clock now stands at 112000, so it is 12000 ms old
    // against the limit of 10000.
    clock.Advance(12000);
    Append(0, "a notice");
    RecordingChatList all, recent;
    EXPECT_EQ(FillChatList(all, false), 2u);
    EXPECT_EQ(all.rows, (std::vector<std::pair<std::string, std::uint32_t>>{{"Nadia : old words", 1}, {"a notice", 2}}));
    EXPECT_EQ(all.shown, 1);
    EXPECT_EQ(FillChatList(recent, true), 1u);  // made 12 s ago, with 10 s counting as recent
    EXPECT_EQ(recent.rows.at(0).first, "a notice");
    // Lines were added above, yet no change is left to report once the lists have been filled.
    EXPECT_FALSE(ChatChanged());
}

TEST_F(ChatListTest, AHandleOfADroppedLineResolvesToNothing) {
    Append(2, "first");
    std::uint32_t first;
    {
        // The head of the history is read under the chat lock, which is released again at the end
        // of this block.
        std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::Chat));
        first = ChatLineHandle(ChatLines().Head());
    }
    ChatLineView view;
    ASSERT_TRUE(ResolveChatLine(first, view));
    EXPECT_EQ(view.text, "first");
    EXPECT_EQ(view.fromSlot, 2u);
    Append(2, "second");
    Append(2, "third");  // the history keeps two: "first" goes
    EXPECT_FALSE(ResolveChatLine(first, view));
    // Handle 0 names no line at any time.
    EXPECT_FALSE(ResolveChatLine(0, view));
}

}  // namespace
}  // namespace vt
