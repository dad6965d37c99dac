// The command executor's frame, argument conventions, dispatch table and system commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_machines.h"
#include "regions/trade_item.h"
#include "regions/two_copy.h"
#include "sim/command_executor.h"
#include "sim/command_queue.h"
#include "units/unit.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;

constexpr std::uint32_t kPlainCode = 0x16;  // a code that only counts

// What a watched handler saw, one entry per call.
struct Seen {
    bool confirmed;
    bool pendingCopy;
    bool confirmedCopy;
    std::int16_t countDuring;
};
// Watch has no object of its own to write to, so its records go into this global. SetUp empties it
// before each test.
std::vector<Seen> g_seen;

// Compares the address of the state it was given with the region's two copies. That shows which
// copy the pass selected, and the count is read while the handler is still running.
void Watch(CommandContext& c) {
    g_seen.push_back({c.confirmed, &c.state == &c.region.pendingState, &c.state == &c.region.confirmedState,
                      PendingChangeCount(c.region)});
}

// A client machine: region 2 is its own, region 1 the host's, region 3 a computer region.
class ExecutorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the machine exists, so the comparison in TearDown covers the records the
        // machine makes as well as those of the test body.
        heapAtStart_ = RecordHeapBytesInUse();
        machine_ = std::make_unique<Machine>(2);
        Machine& m = *machine_;
        m.AddRegion(1, kRegionHuman, 1);
        m.AddRegion(2, kRegionHuman, 2);
        m.AddRegion(3, kRegionComputer, 0);
        m.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, 101);
        m.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, 102);
        m.JoinNetworkGame(false, 2, 101);
        m.stage().sessionActive = 0;  // nothing is sent in these tests
        m.Use();
        g_seen.clear();
    }
    void TearDown() override {
        // The machine must go before the heap is measured, or its own records would count as left
        // behind. Commands from MakeCommand belong to the test, which destroys each one before it
        // gets here.
        machine_.reset();
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Machine& m() { return *machine_; }

    // Runs a command's passes on this machine, as posting and the minute would.
    void Pending(GameCommand* command) { GameCommand::Execute(command, false); }
    void Confirmed(GameCommand* command) { GameCommand::Execute(command, true); }

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<Machine> machine_;
};

TEST_F(ExecutorTest, EveryCommandCountsUpWhenPostedAndDownWhenItRunsNeverBelowZero) {
    GameCommand* command = MakeCommand(kPlainCode, 2);
    Region& region = m().RegionAt(2);
    Pending(command);
    EXPECT_EQ(PendingChangeCount(region), 1);
    Confirmed(command);
    EXPECT_EQ(PendingChangeCount(region), 0);
    // Runs the same command again with no pending pass before it. The count has gone 1, 0 and must
    // now stay at 0 instead of wrapping or turning negative.
    Confirmed(command);
    EXPECT_EQ(PendingChangeCount(region), 0);
    GameCommand::Destroy(command);
}

// The pending pass counts before the handler writes, so that a refresh running meanwhile cannot
// undo the write; the confirmed pass counts after.
TEST_F(ExecutorTest, EachPassWritesItsOwnCopy) {
    // Puts Watch in place of whatever the table holds for this code and restores the former entry
    // at the end of the scope.
    ScopedCommandHandler watch(kPlainCode, Watch);
    GameCommand* command = MakeCommand(kPlainCode, 2);
    Pending(command);
    Confirmed(command);
    GameCommand::Destroy(command);

    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_FALSE(g_seen[0].confirmed);
    EXPECT_TRUE(g_seen[0].pendingCopy);
    // The count already reads 1 inside the handler, so the pending pass raised it first.
    EXPECT_EQ(g_seen[0].countDuring, 1);
    EXPECT_TRUE(g_seen[1].confirmed);
    EXPECT_TRUE(g_seen[1].confirmedCopy);
    // Still 1 inside the confirmed handler: the count drops to 0 after the handler has returned.
    EXPECT_EQ(g_seen[1].countDuring, 1);
}

// This machine plays slot 2, so region 1 belongs to another player. The plain code must leave
// neither a handler call nor a count there, while the region type command is accepted for the same
// region.
TEST_F(ExecutorTest, PendingPassOfAnotherMachinesRegionIsRefusedUnlessSystem) {
    ScopedCommandHandler watch(kPlainCode, Watch);
    GameCommand* plain = MakeCommand(kPlainCode, 1);
    Pending(plain);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(PendingChangeCount(m().RegionAt(1)), 0);
    GameCommand::Destroy(plain);

    // The new type of a region handed to the computer: counted on arrival, set at the minute.
    GameCommand* type = MakeCommand(CMD_SET_REGION_TYPE, 1);
    type->args[0] = kRegionComputer;
    Pending(type);
    EXPECT_EQ(PendingChangeCount(m().RegionAt(1)), 1);
    // The pending pass of this command raises the count and leaves the type alone. The type
    // changes in the confirmed pass.
    EXPECT_EQ(m().RegionAt(1).regionType, kRegionHuman);
    Confirmed(type);
    EXPECT_EQ(PendingChangeCount(m().RegionAt(1)), 0);
    EXPECT_EQ(m().RegionAt(1).regionType, kRegionComputer);
    GameCommand::Destroy(type);
}

TEST_F(ExecutorTest, CommandOfAVanishedRegionIsSkipped) {
    ScopedCommandHandler watch(kPlainCode, Watch);
    // SetUp fills slots 1 to 3, so slot 9 has no region. Both passes must return before the
    // handler, which would otherwise receive a context without a region.
    GameCommand* command = MakeCommand(kPlainCode, 9);
    Pending(command);
    Confirmed(command);
    EXPECT_TRUE(g_seen.empty());
    GameCommand::Destroy(command);
}

// ---- Argument conventions ----

TEST_F(ExecutorTest, HexArgumentWrapsXAndRefusesYOffTheMap) {
    GameCommand command{};
    command.regionSlot = 2;
    EXPECT_EQ(CommandHex(command), nullptr) << "no map";

    m().MakeMap(1850, 10);
    struct Case {
        std::int16_t x, y;
        int column;  // -1: no hex
        int row;
    };
    // The column wraps in both directions and by more than one map width: -3701 is two widths of
    // 1850 and one more to the left, giving 1849, and -32768 plus 18 widths gives 532. The row is
    // not wrapped, so on this map of 10 rows both 10 and -1 give no hex.
    const Case cases[] = {
        {5, 3, 5, 3},      {-1, 3, 1849, 3}, {1850, 3, 0, 3},  {-1850, 0, 0, 0},
        {-3700, 9, 0, 9},  {-3701, 9, 1849, 9}, {32767, 1, 32767 % 1850, 1},
        {4, 10, -1, 0},    {4, -1, -1, 0},   {-32768, 2, 1850 - 32768 % 1850, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", y " << c.y);
        command.SetHex(c.x, c.y);
        const Hex* hex = CommandHex(command);
        if (c.column < 0) {
            EXPECT_EQ(hex, nullptr);
        } else {
            EXPECT_EQ(hex, &m().world().hexes[c.row * 1850 + (c.column % 1850)]);
        }
    }
}

TEST_F(ExecutorTest, HexCommandOffTheMapOnlyCounts) {
    m().MakeMap(8, 4);
    GameCommand* command = MakeCommand(CMD_STAND_DOWN_COMPLEX, 2);
    // The map has rows 0 to 3, so row 4 is the first one off it. The missing hex must not keep the
    // executor from counting up and down, or the region's count would stay raised.
    command->SetHex(3, 4);
    Pending(command);
    EXPECT_EQ(PendingChangeCount(m().RegionAt(2)), 1);
    Confirmed(command);
    EXPECT_EQ(PendingChangeCount(m().RegionAt(2)), 0);
    GameCommand::Destroy(command);
}

TEST_F(ExecutorTest, OwnHexAndUnitArguments) {
    m().MakeMap(8, 4);
    GameCommand command{};
    command.regionSlot = 2;
    command.SetHex(1, 1);
    // Hex (1, 1) on a map 8 wide is index 1 * 8 + 1 = 9.
    m().world().hexes[9].ownerSlot = 2;
    EXPECT_TRUE(IsOwnHex(*CommandHex(command), command));
    m().world().hexes[9].ownerSlot = 3;
    EXPECT_FALSE(IsOwnHex(*CommandHex(command), command));

    Unit* unit = NewRecord<Unit>();
    unit->unitId = 0x02800005;
    // Once in the World's list the unit is freed with the World, so the test does not delete it.
    m().world().units.PushBack(unit);
    EXPECT_EQ(CommandUnit(0x02800005), unit);
    EXPECT_EQ(CommandUnit(0x02800006), nullptr);
    EXPECT_EQ(CommandUnit(0), nullptr);
}

// ---- The table ----

TEST_F(ExecutorTest, CodesThatOnlyCountHaveNoHandlerAndEveryActingCodeHasOne) {
    // These include values far beyond the others, up to 0xFFFFFFFF, for which the lookup must
    // answer null and not read outside its table.
    for (std::uint32_t code : {0x0u, 0x12u, 0x16u, 0x8Fu, 0xA3u, 0x122u, 0x154u, 0x163u, 0x183u, 0x1FFu, 0x200u,
                               0x8000u, 0x8005u, 0x800Fu, 0xFFFFFFFFu}) {
        EXPECT_EQ(FindCommandHandler(code), nullptr) << std::hex << code;
    }
    for (std::uint32_t code : {0x13u, 0x1Eu, 0x50u, 0x68u, 0x8Eu, 0xA7u, 0xB4u, 0xBAu, 0xC4u, 0x105u, 0x115u,
                               0x110u, 0x120u, 0x12Au, 0x130u, 0x131u, 0x150u, 0x166u, 0x182u, 0x8001u,
                               0x8004u}) {
        EXPECT_NE(FindCommandHandler(code), nullptr) << std::hex << code;
    }
    // Remembered before the replacement, so that the last check can tell a restored handler from
    // one that is merely not Watch.
    const CommandHandler original = FindCommandHandler(CMD_SET_TAX_RATE);
    {
        ScopedCommandHandler replaced(CMD_SET_TAX_RATE, Watch);
        EXPECT_EQ(FindCommandHandler(CMD_SET_TAX_RATE), &Watch);
    }
    EXPECT_EQ(FindCommandHandler(CMD_SET_TAX_RATE), original);
}

// The trade item is found through the lookup; only the confirmed pass kills it.
TEST_F(ExecutorTest, CancelTradeItemKillsTheItemAtItsMinute) {
    TradeItem* item = NewRecord<TradeItem>();
    item->itemId = 0x03800001;
    item->kind = 1;
    item->payerSlot = 2;
    m().world().tradeItems.PushBack(item);

    GameCommand* command = MakeCommand(CMD_CANCEL_TRADE_ITEM, 2);
    command->args[0] = item->itemId;
    Pending(command);
    EXPECT_EQ(item->kind, 1);
    // The pending pass already looks the item up, which leaves it in the World's cache, but its
    // kind is unchanged.
    EXPECT_EQ(m().world().lastFoundTradeItem.load(), item);
    Confirmed(command);
    // The item is marked dead and its record remains, which is why it can still be read here.
    EXPECT_EQ(item->kind, TradeItem::kDead);

    command->args[0] = 0;  // only forgets the cached item
    Confirmed(command);
    EXPECT_EQ(m().world().lastFoundTradeItem.load(), nullptr);
    GameCommand::Destroy(command);
}

// ---- System commands ----

class RecordingServices final : public SystemCommandServices {
public:
    void SetSimulationSpeed(bool confirmed, std::int32_t speed) override {
        calls.push_back(std::string(confirmed ? "confirmed" : "pending") + " speed " + std::to_string(speed));
    }
    void SaveMultiplayerGame(bool confirmed) override {
        calls.push_back(std::string(confirmed ? "confirmed" : "pending") + " save");
    }
    // The callee owns the report: it must free the block, with the size it was given, after its
    // last use of the text.
    void CompareSyncChecksums(std::uint8_t slot, std::uint32_t word, std::uint32_t size, PayloadRef report) override {
        calls.push_back("compare " + std::to_string(slot) + " " + std::to_string(word) + " " +
                        reinterpret_cast<const char*>(report.get()));
        FreePayloadBlock(report, size);
    }
    std::vector<std::string> calls;
};

TEST_F(ExecutorTest, SystemCommandsCallTheShellInBothPassesAndHandOverTheReport) {
    RecordingServices services;
    ScopedSystemCommandServices scope(services);

    GameCommand* speed = MakeCommand(CMD_SET_SPEED, 1);
    speed->args[0] = 0;
    GameCommand* save = MakeCommand(CMD_SAVE_GAME, 2);
    GameCommand* report = MakeCommand(CMD_SYNC_CHECK, 1);
    report->args[0] = 7;
    report->SetPayload("sums", 4);
    GameCommand* ownReport = MakeCommand(CMD_SYNC_CHECK, 2);
    ownReport->SetPayload("mine", 4);
    // Each command runs both passes before the next one starts, which fixes the order of the
    // expected calls.
    for (GameCommand* command : {speed, save, report, ownReport}) {
        Pending(command);
        Confirmed(command);
    }
    // Speed and save reach the shell once for each pass, but the report of region 1 arrives once
    // in total. The report of region 2, this machine's own, is not compared at all.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"pending speed 0", "confirmed speed 0", "pending save",
                                                        "confirmed save", "compare 1 7 sums"}));
    // The command's reference must be empty after the handover, or destroying the command would
    // free the block a second time.
    EXPECT_EQ(report->payload.offset(), 0u);  // the comparison took it
    EXPECT_NE(ownReport->payload.offset(), 0u);  // freed with its command
    for (GameCommand* command : {speed, save, report, ownReport}) GameCommand::Destroy(command);
}

}  // namespace
}  // namespace vt
