// The single-player console: exact texts only, the log switch, the cheats once allowed (toggles,
// the win, the local region's figures, the war declarations), and nothing in a network game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "platform/log.h"
#include "sim/economy_report.h"
#include "regions/region.h"
#include "screens/console.h"
#include "shell/window_messages.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "support/region_fixture.h"
#include "world/record_heap.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

// Feeds literal strings to RunConsoleCommand and checks what each changes in a four-region World,
// the global options, the log switch and the window message queue. The fixture makes the world
// current, with slot 1 as the human player, and the permission for cheats lives in that world's
// rule flags. Tests that expect a cheat to work therefore type kAllowCheats first. War cheats are
// judged by the commands they leave in the queue, not by the regions' war sets, and that queue
// keeps growing until it is cleared.
constexpr const char* kAllowCheats = "semqi fzakhuuzovn";
constexpr int kLocal = 1;

class ConsoleTest : public test::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // All four slots start as computer regions; slot 1 is turned human below, once localRegion
        // points at it.
        for (int slot = 1; slot <= 4; ++slot) PlaceRegion(*world_, slot)->regionType = kRegionComputer;
        world_->simulation.regionCount = 4;
        world_->simulation.localSlot = kLocal;
        world_->localRegion = world_->RegionAtSlot(kLocal);
        world_->localRegion->regionType = kRegionHuman;
        TheWindowMessages().Clear();
        // The log switch outlives the test and the log commands change it, so its state is kept
        // here and put back in TearDown.
        logWasOn_ = IsLogOn();
    }
    void TearDown() override {
        SetLogOn(logWasOn_);
        // The network game test leaves this at 1. Left standing, it would make the console ignore
        // the commands of the tests that follow.
        TheNetStage().multiplayerGame = 0;
        TheWindowMessages().Clear();
        // The queue is a member of the world, so it has to be emptied before world_ is destroyed.
        ClearCommandList(world_->commandQueue);
        world_->localRegion = nullptr;
        world_.reset();
        SetCurrentWorld(nullptr);
        ControllerTest::TearDown();
    }
    bool CheatsAllowed() const { return world_->gameSetup.ruleFlags & GameSetup::RuleFlag::cheatsUsed; }
    // The war declarations posted: "region>target".
    std::vector<std::string> Declarations() const {
        // Reads the whole queue on each call, so declarations add up until ClearCommandList. Nodes
        // without a command and commands of other kinds are passed over. Slot 3 declaring on slot
        // 1 gives "3>1".
        std::vector<std::string> out;
        for (const CommandNode* node : world_->commandQueue)
            if (node->command && node->command->code == CMD_DECLARE_WAR)
                out.push_back(std::to_string(node->command->regionSlot) + ">" + std::to_string(node->command->args[0]));
        return out;
    }
    // Each region keeps its own war set, so a war is entered from both sides: 4 regions with 3
    // opponents each, 12 entries in all. No region is entered as its own enemy.
    void AllAtWar() {
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b)
                if (a != b) world_->RegionAtSlot(a)->confirmedState.atWarSet.Add(b);
    }

    std::unique_ptr<World> world_;
    bool logWasOn_ = false;
};

TEST_F(ConsoleTest, OnlyTheExactTextsActAndCheatsWaitUntilAllowed) {
    Region& local = *world_->localRegion;
    // Near misses of the permission text: a capital letter, a trailing space, a leading space, the
    // first word alone and nothing at all. The console neither trims nor folds case.
    for (const char* near : {"Semqi fzakhuuzovn", "semqi fzakhuuzovn ", " semqi fzakhuuzovn", "semqi", ""}) {
        RunConsoleCommand(near);
        EXPECT_FALSE(CheatsAllowed()) << '"' << near << '"';
    }
    // A null text must be ignored; getting past this call is the check.
    RunConsoleCommand(nullptr);
    RunConsoleCommand("cheat finalexam");
    RunConsoleCommand("eoatv ivnjyoc");
    EXPECT_EQ(local.techlevel, 0.0f) << "a cheat before they are allowed";
    EXPECT_EQ(local.treasury, 0.0f);

    RunConsoleCommand(kAllowCheats);
    EXPECT_TRUE(CheatsAllowed());
    RunConsoleCommand("cheat finalexam");
    RunConsoleCommand("Cheat finalexam");
    EXPECT_EQ(local.techlevel, 1.0f);
    RunConsoleCommand("eoatv ivnjyoc");
    EXPECT_EQ(local.treasury, 1e10f);
    // This one adds to the treasury where the previous cheat left it: 1e10 + 1e11, not 1e11 alone.
    RunConsoleCommand("poxvh hywpjbnl");
    EXPECT_EQ(local.treasury, 1e10f + 1e11f);
}

TEST_F(ConsoleTest, TogglesFlipTheirFlagAndTypedTwiceRestoreIt) {
    RunConsoleCommand(kAllowCheats);
    Options& options = TheOptions();
    // With one foreign bit set, the checks also show that a toggle leaves other flags alone:
    // "cheat onedaybuild" gives 0x10004, and typed again 0x10000.
    options.cheatFlags = 0x10000;  // a display switch that no console text touches
    const std::pair<const char*, std::uint32_t> toggles[] = {
        {"cheat onedaybuild", 0x4}, {"cheat allunit", 0x2}, {"cheat breakground", 0x20}, {"cheat moreoffers", 0x40},
        {"cheat eventnow", 0x10},   {"cheat endday", 0x8},  {"cheat nomove", 0x80},      {"cheat meshtest", 0x1000000},
    };
    for (const auto& [text, flag] : toggles) {
        SCOPED_TRACE(text);
        RunConsoleCommand(text);
        EXPECT_EQ(options.cheatFlags, 0x10000u | flag);
        RunConsoleCommand(text);
        EXPECT_EQ(options.cheatFlags, 0x10000u);
    }

    // The full map: the option flips and the game's full-screen holder hides while it is set.
    HapObject* box = TheGameUi().fullScreenBox;
    ASSERT_NE(box, nullptr);
    // The starting value is not forced, so the checks below compare with it instead of assuming
    // the map option begins switched off.
    const std::uint32_t before = options.interfaceFlags;
    RunConsoleCommand("cheat fullmapshow");
    // The exclusive or leaves just the bits that changed, so equality means this option flipped
    // and no other did.
    EXPECT_EQ(options.interfaceFlags ^ before, Options::InterfaceFlag::bfullmapshow);
    EXPECT_EQ(box->IsHidden(), (options.interfaceFlags & Options::InterfaceFlag::bfullmapshow) != 0);
    RunConsoleCommand("cheat fullmapshow");
    EXPECT_EQ(options.interfaceFlags, before);
    EXPECT_EQ(box->IsHidden(), (before & Options::InterfaceFlag::bfullmapshow) != 0);
}

TEST_F(ConsoleTest, TheLogSwitchesAndNothingActsInANetworkGame) {
    Options& options = TheOptions();
    // The log commands need no permission: kAllowCheats has not been typed in this test.
    RunConsoleCommand("log on");
    EXPECT_TRUE(options.miscFlags & Options::MiscFlag::outlogdef);
    EXPECT_TRUE(IsLogOn());
    EXPECT_TRUE(EconomyReportSwitch());  // the daily economy report goes with it
    RunConsoleCommand("log off");
    EXPECT_FALSE(options.miscFlags & Options::MiscFlag::outlogdef);
    EXPECT_FALSE(IsLogOn());
    EXPECT_FALSE(EconomyReportSwitch());

    // The log was switched off just above, so finding it still off after "log on" shows that the
    // command was ignored.
    TheNetStage().multiplayerGame = 1;
    RunConsoleCommand("log on");
    EXPECT_FALSE(options.miscFlags & Options::MiscFlag::outlogdef);
    EXPECT_FALSE(IsLogOn());
    RunConsoleCommand(kAllowCheats);
    EXPECT_FALSE(CheatsAllowed());
    // The permission is set by hand because the console refuses to grant it here. The cheat below
    // is then stopped by the network game itself, not by a missing permission.
    world_->gameSetup.ruleFlags |= GameSetup::RuleFlag::cheatsUsed;
    RunConsoleCommand("cheat instantwin");
    EXPECT_EQ(world_->simulation.victoryCode, 0);
    WindowMessage message{};
    EXPECT_FALSE(TheWindowMessages().TryTake(message));
}

TEST_F(ConsoleTest, TheCheatsChangeTheWorldAndTheWinReachesTheWindow) {
    RunConsoleCommand(kAllowCheats);
    Region& local = *world_->localRegion;
    Simulation& sim = world_->simulation;

    RunConsoleCommand("cheat instantwin");
    EXPECT_EQ(sim.victoryCode, 1);
    // The winners are a bit set indexed by slot, so slot 1 is the value 2.
    EXPECT_EQ(sim.winnerSet[0], 1u << kLocal);
    WindowMessage message{};
    ASSERT_TRUE(TheWindowMessages().TryTake(message));
    EXPECT_EQ(message.message, kWmGameEvent);
    EXPECT_EQ(message.wParam, std::uint32_t(kGameEventGameWon));

    // Unequal starting values tell adding from setting. Between them the two cheats add one to
    // each of the three programmes: launches go from 0, 4, 0 to 1, 5, 1 and confirmed orders from
    // 0, 0, 7 to 1, 1, 8.
    local.programmeLaunched[1] = 4;
    local.confirmedState.programmeOrders[2] = 7;
    RunConsoleCommand("cheat satellite");
    RunConsoleCommand("cheat maxsat");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(local.programmeLaunched[k], k == 1 ? 5 : 1);
        EXPECT_EQ(local.pendingState.programmeOrders[k], 1);
        EXPECT_EQ(local.confirmedState.programmeOrders[k], k == 2 ? 8 : 1);
        EXPECT_EQ(local.programmeStock[k], 1);
        EXPECT_EQ(local.programmeLevel[k], 1.0f);
    }

    RunConsoleCommand("cheat shelovesme");
    EXPECT_EQ(local.worldRelations + local.worldintegrity + local.domsubsidyrating, 3.0f);
    RunConsoleCommand("cheat shelovesmenot");
    EXPECT_EQ(local.worldRelations + local.worldintegrity + local.domsubsidyrating, 0.0f);

    // Filled for every region, the player's included, to show that the cheat reaches all four and
    // not just the local one.
    for (int slot = 1; slot <= 4; ++slot)
        for (std::uint8_t& level : world_->RegionAtSlot(slot)->confirmedState.aiLevels) level = 50;
    RunConsoleCommand("cheat noaiinit");
    for (int slot = 1; slot <= 4; ++slot) {
        const std::uint8_t* levels = world_->RegionAtSlot(slot)->confirmedState.aiLevels;
        // The levels are unsigned, so the sum is 0 only when each of the three is 0.
        EXPECT_EQ(levels[0] + levels[1] + levels[2], 0) << slot;
        EXPECT_EQ(levels[3], 50) << "the fourth setting stays";
    }

    sim.techCount = 5;
    // Six entries are filled for a count of five: index 4 is the last the cheat may change, index
    // 5 the first it must leave.
    for (int t = 0; t < 6; ++t) world_->techs[t].days = 40.0f;
    RunConsoleCommand("cheat e=mc2");
    EXPECT_EQ(world_->techs[4].days, 1.0f);
    EXPECT_EQ(world_->techs[5].days, 40.0f) << "beyond the tech count";
}

TEST_F(ConsoleTest, WarDeclarationsChooseRegionsNotYetAtWar) {
    RunConsoleCommand(kAllowCheats);
    AllAtWar();
    // Several frame ticks are tried so that the empty result does not rest on a single one.
    for (std::uint32_t tick : {0u, 1u, 7u, 1000u}) {
        TheGameUi().frameTick = tick;
        RunConsoleCommand("cheat mervik");
        RunConsoleCommand("cheat etbrmffg");
    }
    // Every pair is already at war, and the default region of slot 0 is no party to a war.
    EXPECT_TRUE(Declarations().empty()) << testing::PrintToString(Declarations());

    // Regions 2 and 3 are at peace (both ways), as are the player and region 4.
    world_->RegionAtSlot(2)->confirmedState.atWarSet.Remove(3);
    world_->RegionAtSlot(3)->confirmedState.atWarSet.Remove(2);
    world_->localRegion->confirmedState.atWarSet.Remove(4);
    // Seed and tick are pinned to make the run repeatable, yet the check accepts either of the two
    // regions as the one declaring.
    world_->gameSetup.gameSeed = 12345;
    TheGameUi().frameTick = 77;
    RunConsoleCommand("cheat mervik");
    const std::vector<std::string> between = Declarations();
    ASSERT_EQ(between.size(), 1u);
    EXPECT_TRUE(between[0] == "2>3" || between[0] == "3>2") << between[0];
    RunConsoleCommand("cheat etbrmffg");
    // Slot 4 is never met: the walk takes slots modulo the highest one. No other region is at peace
    // with the player, so nothing more is posted.
    EXPECT_EQ(Declarations().size(), 1u);
    // Only the player's set changes; region 3 still lists the player as an enemy. The declaration
    // that follows shows that the player's own set decides who may attack.
    world_->localRegion->confirmedState.atWarSet.Remove(3);
    RunConsoleCommand("cheat etbrmffg");
    EXPECT_EQ(Declarations().back(), "3>1");
    ClearCommandList(world_->commandQueue);

    // No regions at all: nothing to divide by, nothing posted.
    world_->simulation.regionCount = 0;
    RunConsoleCommand("cheat mervik");
    RunConsoleCommand("cheat etbrmffg");
    EXPECT_TRUE(Declarations().empty());
}

}  // namespace
}  // namespace vt
