// The commands that carry the screens' government and territory decisions: what each asks of the
// regions, only at the minute, and who may decide about whom.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "command_machines.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "recording_command_services.h"
#include "regions/two_copy.h"
#include "sim/command_executor.h"

namespace vt {
namespace {

using test::Machine;
using Calls = std::vector<std::string>;

constexpr std::uint8_t kSlot = 2;

// Region 2 (id 102) decides. Region 1 is in play on its own, 3 is defunct, 4 is region 2's
// colony, 5 is region 1's colony, 6 is an empty record, 7 has no record; 8 holds a colony of
// region 2 beyond the region count.
class LifecycleCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_ = std::make_unique<Machine>(kSlot);
        const std::uint32_t types[] = {0, kRegionComputer, kRegionHuman, kRegionDefunct, kRegionComputer,
                                       kRegionComputer, kRegionEmpty, 0, kRegionComputer};
        for (std::uint8_t slot = 1; slot <= 8; ++slot) {
            if (slot == 7) continue;
            Region* r = machine_->AddRegion(slot, types[slot]);
            r->regionId = std::uint16_t(100 + slot);
        }
        machine_->RegionAt(4).parentregion = 102;
        machine_->RegionAt(5).parentregion = 101;
        machine_->RegionAt(8).parentregion = 102;
        machine_->simulation().regionCount = 7;
        machine_->Use();
        scope_ = std::make_unique<ScopedCommandServices>(services_);
        newsScope_ = std::make_unique<ScopedNewsServices>(services_);
    }
    void TearDown() override {
        scope_.reset();
        machine_.reset();
    }

    Machine& m() { return *machine_; }

    struct Passes {
        Calls pending;
        Calls confirmed;
        std::int16_t countAfterPending;
        std::int16_t countAfterConfirmed;
    };
    Passes Run(std::uint32_t code, std::initializer_list<std::uint32_t> args) {
        GameCommand* command = test::MakeCommand(code, kSlot);
        int i = 0;
        for (std::uint32_t a : args) command->args[i++] = a;
        Passes p;
        services_.calls.clear();
        GameCommand::Execute(command, false);
        p.pending = services_.calls;
        p.countAfterPending = PendingChangeCount(m().RegionAt(kSlot));
        services_.calls.clear();
        GameCommand::Execute(command, true);
        p.confirmed = services_.calls;
        p.countAfterConfirmed = PendingChangeCount(m().RegionAt(kSlot));
        GameCommand::Destroy(command);
        return p;
    }

    test::RecordingCommandServices services_;

private:
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<ScopedCommandServices> scope_;
    std::unique_ptr<ScopedNewsServices> newsScope_;
};

TEST_F(LifecycleCommandTest, EachCodeActsAtTheMinuteOnly) {
    struct Case {
        std::uint32_t code;
        std::uint32_t slot;
        Calls confirmed;
    };
    const Case cases[] = {
        {CMD_GOVERNMENT_UPHEAVAL, 0,
         {"ChangeGovernment region 2 4 0 1 0 0 0 1", "PostNewsToAll region 2 484 484 484 484 2 0 0 0",
          "PostNews region 2 2 485 0 0 0 0"}},
        {CMD_RETURN_CLAIMED_HEXES, 1, {"HandOverClaimedHexes region 1 2 0", "ReassignColonies region 1 0"}},
        {CMD_RETURN_CLAIMED_HEXES, 3, {"HandOverClaimedHexes region 3 2 0", "ReassignColonies region 3 0"}},
        {CMD_MAKE_COLONY, 3,
         {"HandOverClaimedHexes region 3 2 1", "MakeColony region 2 3", "ReassignColonies region 3 0"}},
        {CMD_MAKE_COLONY, 4,
         {"HandOverClaimedHexes region 4 2 1", "MakeColony region 2 4", "ReassignColonies region 4 0"}},
        {CMD_TAKE_OVER_COLONIES, 3, {"ReassignColonies region 3 2"}},
        {CMD_TAKE_OVER_COLONIES, 4, {"ReassignColonies region 4 2"}},
        {CMD_RELEASE_COLONY, 2, {"ReleaseColony region 2"}},
        {CMD_RELEASE_COLONY, 4, {"ReleaseColony region 4"}},
        {CMD_CONQUER_REGION, 1, {"DeclareWar confirmed region 2 1 1 1", "SurrenderTo confirmed region 1 2 0 0 1 0"}},
        {CMD_CONQUER_REGION, 4, {"DeclareWar confirmed region 2 4 1 1", "SurrenderTo confirmed region 4 2 0 0 1 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code << std::dec << " slot " << c.slot);
        const Passes p = Run(c.code, {c.slot});
        EXPECT_TRUE(p.pending.empty());
        EXPECT_EQ(p.confirmed, c.confirmed);
        EXPECT_EQ(p.countAfterPending, 1);
        EXPECT_EQ(p.countAfterConfirmed, 0);
    }
}

// The screens change territory directly only in a game of one player: in a network game every
// machine, the issuer's and the others', refuses each of these decisions alike, whatever its
// argument; the government's own upheaval is the region's own affair and stays.
TEST_F(LifecycleCommandTest, InANetworkGameTheTerritoryDecisionsAreRefusedOnEveryMachine) {
    const std::pair<std::uint32_t, std::uint32_t> decisions[] = {
        {CMD_RETURN_CLAIMED_HEXES, 1}, {CMD_MAKE_COLONY, 3},   {CMD_TAKE_OVER_COLONIES, 4},
        {CMD_RELEASE_COLONY, 4},       {CMD_CONQUER_REGION, 1}, {CMD_CONQUER_REGION, 4},
    };
    for (const bool issuer : {true, false}) {
        m().simulation().localSlot = issuer ? kSlot : 1;
        m().JoinNetworkGame(!issuer, issuer ? 2 : 1, 1);
        for (const auto& [code, slot] : decisions) {
            SCOPED_TRACE(testing::Message() << (issuer ? "issuer" : "peer") << ": code 0x" << std::hex << code
                                            << std::dec << " slot " << slot);
            const Passes p = Run(code, {slot});
            EXPECT_TRUE(p.confirmed.empty());
            EXPECT_EQ(p.countAfterConfirmed, 0);
        }
        EXPECT_EQ(Run(CMD_GOVERNMENT_UPHEAVAL, {}).confirmed.size(), 3u);
    }
}

// The victory screen's "play on" is offered to a winner only: another region's command lifts
// nothing, in a game of one player as in a network game.
TEST_F(LifecycleCommandTest, OnlyAWinnerPlaysOnAfterTheVictory) {
    Simulation& sim = m().simulation();
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network game" : "one player");
        if (network) m().JoinNetworkGame(true, 2, 1);
        sim.victoryDate = 2451700;
        std::fill(std::begin(sim.winnerSet), std::end(sim.winnerSet), 0u);
        sim.winnerSet[0] = 1u << 1;  // region 1 won
        Run(CMD_RESUME_AFTER_VICTORY, {});
        EXPECT_EQ(sim.victoryDate, 2451700u);
        sim.winnerSet[0] |= 1u << kSlot;
        Run(CMD_RESUME_AFTER_VICTORY, {});
        EXPECT_EQ(sim.victoryDate, 0u);
    }
}

// Every refusal is the same on every machine: nothing called, the count kept, one log line.
TEST_F(LifecycleCommandTest, DecisionsOutsideTheRegionsRightsAreRefused) {
    struct Case {
        const char* what;
        std::uint32_t code;
        std::uint32_t slot;
    };
    const Case cases[] = {
        {"slot 0", CMD_RETURN_CLAIMED_HEXES, 0},
        {"empty record", CMD_RETURN_CLAIMED_HEXES, 6},
        {"no record", CMD_RETURN_CLAIMED_HEXES, 7},
        {"beyond the region count", CMD_RETURN_CLAIMED_HEXES, 8},
        {"beyond the region count", CMD_RELEASE_COLONY, 8},
        {"beyond any slot", CMD_RETURN_CLAIMED_HEXES, 0xFFFFFFFF},
        {"own slot", CMD_RETURN_CLAIMED_HEXES, 2},
        {"own slot", CMD_MAKE_COLONY, 2},
        {"a live region of its own", CMD_MAKE_COLONY, 1},
        {"another's colony", CMD_MAKE_COLONY, 5},
        {"own slot", CMD_TAKE_OVER_COLONIES, 2},
        {"a live region of its own", CMD_TAKE_OVER_COLONIES, 1},
        {"another's colony", CMD_TAKE_OVER_COLONIES, 5},
        {"no colony", CMD_RELEASE_COLONY, 1},
        {"another's colony", CMD_RELEASE_COLONY, 5},
        {"defunct, no colony", CMD_RELEASE_COLONY, 3},
        {"empty record", CMD_RELEASE_COLONY, 6},
        {"own slot", CMD_CONQUER_REGION, 2},
        {"defunct", CMD_CONQUER_REGION, 3},
        {"empty record", CMD_CONQUER_REGION, 6},
        {"no record", CMD_CONQUER_REGION, 7},
        {"beyond the region count", CMD_CONQUER_REGION, 8},
        {"beyond any slot", CMD_CONQUER_REGION, 0xFFFFFFFF},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": code 0x" << std::hex << c.code << std::dec << " slot "
                                        << c.slot);
        const std::string logFile = (folder.path() / "log.txt").string();
        ASSERT_TRUE(OpenLog(logFile.c_str(), LogOpenMode::kTruncate));
        const Passes p = Run(c.code, {c.slot});
        CloseLog();
        const std::string log = test::ReadFile(logFile);
        EXPECT_TRUE(p.pending.empty());
        EXPECT_TRUE(p.confirmed.empty());
        EXPECT_EQ(p.countAfterPending, 1);
        EXPECT_EQ(p.countAfterConfirmed, 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
    }
}

// A region out of play has no government to overturn and conquers nobody (a defunct player's peer
// cannot act for it so).
TEST_F(LifecycleCommandTest, ARegionOutOfPlayCannotOverturnItsGovernmentOrConquer) {
    m().RegionAt(kSlot).regionType = kRegionDefunct;
    EXPECT_TRUE(Run(CMD_GOVERNMENT_UPHEAVAL, {}).confirmed.empty());
    EXPECT_TRUE(Run(CMD_CONQUER_REGION, {1}).confirmed.empty());
}

// A surrender moves money, stocks and hexes to the record its slot names: only a live region other
// than the surrendering one takes it, and slot 0 surrenders to nobody (the survival check alone).
// A refusal is one log line, alike on every machine; the count is kept as for any command.
TEST_F(LifecycleCommandTest, ASurrenderGoesOnlyToALiveRegionOrToNobody) {
    struct Case {
        const char* what;
        std::uint32_t slot;
        bool taken;
    };
    const Case cases[] = {
        {"nobody", 0, true},
        {"a live region", 1, true},
        {"its own colony", 4, true},
        {"own slot", 2, false},
        {"defunct", 3, false},
        {"empty record", 6, false},
        {"no record", 7, false},
        {"beyond the region count", 8, false},
        {"beyond any slot", 0xFFFFFFFF, false},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": slot " << c.slot);
        const std::string logFile = (folder.path() / "log.txt").string();
        ASSERT_TRUE(OpenLog(logFile.c_str(), LogOpenMode::kTruncate));
        const Passes p = Run(CMD_SURRENDER, {c.slot});
        CloseLog();
        const std::string log = test::ReadFile(logFile);
        EXPECT_EQ(p.countAfterPending, 1);
        EXPECT_EQ(p.countAfterConfirmed, 0);
        if (c.taken) {
            const std::string args = " region 2 " + std::to_string(c.slot) + " 0 0 0 0";
            EXPECT_EQ(p.pending, Calls{"SurrenderTo pending" + args});
            EXPECT_EQ(p.confirmed, Calls{"SurrenderTo confirmed" + args});
            EXPECT_EQ(log.find("refused"), std::string::npos) << log;
            continue;
        }
        EXPECT_TRUE(p.pending.empty());
        EXPECT_TRUE(p.confirmed.empty());
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace vt
