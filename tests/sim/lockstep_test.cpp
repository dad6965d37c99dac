// Machines of one network game kept in lockstep: the transport, the heartbeat and its gate, and
// whole days of commands run on several machines that must end with the same shared state.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "command_machines.h"
#include "platform/fp_mode.h"
#include "regions/research.h"
#include "regions/two_copy.h"
#include "shell/window_messages.h"
#include "sim/command_executor.h"
#include "sim/command_queue.h"
#include "sim/simulation_services.h"
#include "sim/simulation_thread.h"
#include "sim/system_message.h"
#include "sim/world_hash.h"
#include "world/game_setup.h"
#include "world/tech.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;

// ---- The gate and the heartbeat ----

class GateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, 11);
        m.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, 12);
        m.SetPlayerSlot(3, PlayerSlot::kSlotComputer, 3, kNoPlayerId);
        m.JoinNetworkGame(true, 1, 11);
        m.Use();
    }
    void Ack(int slot, std::uint32_t minute) { m.world().playerSlots[slot].ackMinute = minute; }

    Machine m{1, 10};
};

TEST_F(GateTest, WaitsUntilEveryHumanSlotAcknowledgedMinuteLessDelayPlusTwo) {
    struct Case {
        std::uint32_t minute, ack1, ack2;
        bool open;
    };
    const Case cases[] = {
        {100, 92, 92, true}, {100, 92, 91, false}, {100, 91, 500, false}, {100, 200, 200, true},
        {8, 0, 0, true},     {9, 0, 0, false},     {9, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "minute " << c.minute << ", acks " << c.ack1 << " " << c.ack2);
        m.simulation().minute = c.minute;
        Ack(1, c.ack1);
        Ack(2, c.ack2);
        Ack(3, 0);  // a computer slot is never waited for
        EXPECT_EQ(m.simulation().PeersAcknowledged(), c.open);
    }
    m.stage().multiplayerGame = 0;
    EXPECT_TRUE(m.simulation().PeersAcknowledged());
}

TEST_F(GateTest, HeartbeatIsStoredOnlyForTheSlotItsSenderHolds) {
    auto beat = [](std::uint32_t slot, std::uint32_t minute) { return Heartbeat{kHeartbeatKind, kHeartbeatSize, slot, minute}; };
    Heartbeat ok = beat(2, 45);
    ReceiveGameMessage(12, &ok, sizeof ok);
    EXPECT_EQ(m.world().playerSlots[2].ackMinute, 45u);

    Heartbeat forged = beat(1, 9999);  // player 12 speaking for slot 1
    ReceiveGameMessage(12, &forged, sizeof forged);
    Heartbeat outside = beat(40, 9999);
    ReceiveGameMessage(12, &outside, sizeof outside);
    ReceiveGameMessage(12, &ok, 15);  // short
    EXPECT_EQ(m.world().playerSlots[1].ackMinute, 0u);
    EXPECT_EQ(m.world().playerSlots[2].ackMinute, 45u);
}

TEST_F(GateTest, SendingNeedsASessionAndAPayloadForItsSize) {
    MemoryNetwork network;
    Machine other(2, 10);
    network.Join(m.world(), m.stage(), 11);
    network.Join(other.world(), other.stage(), 12);
    const Heartbeat beat{kHeartbeatKind, kHeartbeatSize, 1, 30};
    EXPECT_EQ(NetMessage::Send(&beat, 0, true, nullptr, 4), kResultFail);
    EXPECT_EQ(NetMessage::Send(&beat, 0, true, nullptr, 0), 0);
    EXPECT_EQ(network.Pending(11), 1u);  // loopback
    EXPECT_EQ(network.Pending(12), 1u);
    m.stage().sessionActive = 0;
    EXPECT_EQ(NetMessage::Send(&beat, 0, true, nullptr, 0), kResultFail);
    m.stage().transport = nullptr;  // the network goes before this machine
}

// A received system message names its sender by the slot the transport's sender holds, and goes
// to the window thread's queue whole or without its payload.
TEST_F(GateTest, ReceivedSystemMessageIsQueuedUnderItsTrueSender) {
    TheWindowMessages().Clear();
    SystemMessage message{};
    message.kind = kSystemMessageKind;
    message.size = kSystemMessageSize;
    message.code = SYS_ACK_MINUTE;
    message.senderSlot = 1;  // claims the host's region
    message.value = 300;
    message.payloadSize = 0xFFFFFFF8u;
    ReceiveGameMessage(12, &message, sizeof message);
    ReceiveGameMessage(99, &message, sizeof message);  // nobody's slot: dropped

    ASSERT_EQ(m.world().messageQueue.Count(), 1);
    const SystemMessage& queued = *m.world().messageQueue.Head()->message;
    EXPECT_EQ(queued.senderSlot, 2);
    EXPECT_EQ(queued.value, 300u);
    EXPECT_EQ(queued.payloadSize, 0u);
    EXPECT_EQ(queued.payload.offset(), 0u);
    WindowMessage posted{};
    ASSERT_TRUE(TheWindowMessages().TryTake(posted));
    EXPECT_EQ(posted.message, kWmSystemMessagesQueued);
}

// ---- Whole days on several machines ----

constexpr std::uint8_t kComputerRegion = 4;

// Handlers that stand in for the real ones: a plain store, one whose result depends on the order
// in which commands run, and one that keeps the count itself.
void StoreTaxRate(CommandContext& c) { c.state.taxRates[c.command.args[0] & 7] = c.command.ArgFloat(1); }
void MixSharedFigure(CommandContext& c) {
    if (!c.confirmed) return;
    Region& shared = *TheWorld().RegionAtSlot(kComputerRegion);
    shared.treasury = shared.treasury * 0.5f + c.command.ArgFloat(0) + float(c.command.regionSlot);
}
void SetGovernment(CommandContext& c) {
    c.state.requestedGovType = static_cast<std::uint8_t>(c.command.args[0]);
    if (!c.confirmed) {
        CountPendingChange(c.region);
        return;
    }
    c.region.govtype = static_cast<std::uint8_t>(c.command.args[0]);
    CountConfirmedChangeAndRefresh(c.region);
}

// The minute's other work does nothing here; due commands and heartbeats are the real ones.
// Every confirmed pass is logged per machine, with the minute it ran at.
class LockstepServices : public SimulationServices {
public:
    void ExecuteCommand(GameCommand& command) override {
        const std::uint32_t minute = TheWorld().simulation.minute;
        log[&TheWorld()].push_back({minute, command.sequence, command.code});
        if (command.executeMinute != minute) ++late;
        SimulationServices::ExecuteCommand(command);
    }
    void RunUnitScheduler(std::int32_t) override {}
    void RunMinuteHexPass(std::int32_t) override {}
    void RunScenarioEvents(std::uint32_t) override {}
    void RunCabinetReviews(std::int32_t, std::int32_t) override {}
    void PlayUiSound(std::int32_t, float) override {}

    std::map<const World*, std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>> log;
    int late = 0;
};

class SpeedServices final : public SystemCommandServices {
public:
    void SetSimulationSpeed(bool confirmed, std::int32_t speed) override {
        calls[&TheWorld()].push_back({confirmed, speed, TheWorld().simulation.minute});
    }
    void SaveMultiplayerGame(bool) override {}
    std::map<const World*, std::vector<std::tuple<bool, std::int32_t, std::uint32_t>>> calls;
};

class LockstepTest : public ::testing::Test {
protected:
    static constexpr int kMachines = 3;
    static constexpr std::uint32_t kHostId = 1;  // player ids 1..3 lead regions 1..3

    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        TheSimulationEvents().quit.Reset();
        savedSettings_ = TheSimulationThreadSettings();
        TheSimulationThreadSettings() = SimulationThreadSettings();
        for (int i = 0; i < kMachines; ++i) {
            const auto region = static_cast<std::uint8_t>(i + 1);
            auto m = std::make_unique<Machine>(region, 25);
            for (int r = 1; r <= kMachines; ++r) {
                m->AddRegion(static_cast<std::uint8_t>(r), kRegionHuman, std::uint32_t(r));
                m->SetPlayerSlot(r, PlayerSlot::kSlotHuman, static_cast<std::uint8_t>(r), std::uint32_t(r));
            }
            m->AddRegion(kComputerRegion, kRegionComputer, 0);
            m->SetPlayerSlot(0, PlayerSlot::kSlotHostReserved, 0, kNoPlayerId);
            m->simulation().minutesLeftInDay = kMinutesPerDay;
            m->JoinNetworkGame(i == 0, std::uint32_t(region), kHostId);
            network_.Join(m->world(), m->stage(), std::uint32_t(region));
            cycles_.push_back(std::make_unique<MinuteCycle>(m->world()));
            machines_.push_back(std::move(m));
            active_.push_back(true);
        }
    }
    void TearDown() override {
        cycles_.clear();
        for (auto& m : machines_) m->stage().transport = nullptr;
        machines_.clear();
        TheSimulationThreadSettings() = savedSettings_;
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Machine& M(int i) { return *machines_[std::size_t(i)]; }

    // Runs up to `minutes` minutes on a machine, each only once its gate is open.
    void Advance(int i, int minutes, std::uint32_t target) {
        Machine& m = M(i);
        m.Use();
        for (int n = 0; n < minutes && m.simulation().minute < target; ++n) {
            if (!m.simulation().PeersAcknowledged()) return;
            if (m.simulation().minutesLeftInDay == 0) {  // the day's own sequence is not run here
                m.simulation().minutesLeftInDay = kMinutesPerDay;
                m.simulation().currentDate += 1;
            }
            ASSERT_EQ(cycles_[std::size_t(i)]->RunMinuteWork(), 0);
        }
    }

    void Post(int i, std::uint32_t code, std::uint8_t slot, std::uint32_t a0, float a1) {
        M(i).Use();
        GameCommand* command = MakeCommand(code, slot);
        command->args[0] = a0;
        command->SetArgFloat(1, a1);
        if (code == CMD_SET_STATE_FLOAT) command->SetArgFloat(0, a1);
        GameCommand::Post(command);
    }

    // What a player (and the host for the computer region) does now and then.
    void PlayerActs(int i, std::mt19937& rng) {
        const auto own = static_cast<std::uint8_t>(i + 1);
        std::vector<std::uint8_t> regions{own};
        if (i == 0) regions.push_back(M(0).world().RegionAtSlot(3)->regionType == kRegionComputer ? 3 : kComputerRegion);
        for (std::uint8_t region : regions) {
            const float value = float(rng() % 1000) / 100.0f;
            switch (rng() % 8) {
            case 0: Post(i, CMD_SET_TAX_RATE, region, rng() % 8, value); break;
            case 1: Post(i, CMD_SET_STATE_FLOAT, region, 0, value); break;
            case 2: Post(i, CMD_SET_GOVERNMENT_TYPE, region, 1 + rng() % 6, 0.0f); break;
            default: break;
            }
        }
    }

    // The third player leaves: the host learns it after the player's last messages, frees the
    // slot and hands the region to the computer; the second client gets the host's new slot
    // table before the leaver's last commands.
    void ThirdPlayerLeaves() {
        Post(2, CMD_SET_STATE_FLOAT, 3, 0, 2.5f);  // its last command, still on its way
        active_[2] = false;
        network_.DeliverTo(kHostId);
        M(0).Use();
        M(0).SetPlayerSlot(3, PlayerSlot::kSlotFree, 3, kNoPlayerId);
        GameCommand* type = MakeCommand(CMD_SET_REGION_TYPE, 3);
        type->args[0] = kRegionComputer;
        GameCommand::Post(type);
        for (std::uint32_t level = 0; level < 3; ++level) Post(0, CMD_SET_AI_LEVEL, 3, level, 0.0f);
        Post(0, CMD_HAND_OVER_MARKER, 3, 100, 0.0f);
        M(0).SetPlayerSlot(3, PlayerSlot::kSlotComputer, 3, kNoPlayerId);

        M(1).SetPlayerSlot(3, PlayerSlot::kSlotFree, 3, kNoPlayerId);
        network_.DeliverTo(2);
        M(1).SetPlayerSlot(3, PlayerSlot::kSlotComputer, 3, kNoPlayerId);
    }

    MemoryNetwork network_;
    std::vector<std::unique_ptr<Machine>> machines_;
    std::vector<std::unique_ptr<MinuteCycle>> cycles_;
    std::vector<bool> active_;

private:
    std::size_t heapAtStart_ = 0;
    SimulationThreadSettings savedSettings_;
};

TEST_F(LockstepTest, MachinesFedTheSameCommandsEndWithTheSameSharedState) {
    LockstepServices services;
    ScopedSimulationServices useServices(services);
    SpeedServices speed;
    ScopedSystemCommandServices useSpeed(speed);
    ScopedCommandHandler tax(CMD_SET_TAX_RATE, StoreTaxRate);
    ScopedCommandHandler mix(CMD_SET_STATE_FLOAT, MixSharedFigure);
    ScopedCommandHandler government(CMD_SET_GOVERNMENT_TYPE, SetGovernment);

    constexpr std::uint32_t kTarget = 3 * kMinutesPerDay;
    constexpr std::uint32_t kLastPost = kTarget - 100;  // everything posted runs before the end
    std::mt19937 rng(20240611);
    Post(2, CMD_SET_TAX_RATE, 3, 1, 0.3f);  // the leaver is heard from before it leaves
    bool left = false;
    bool speedPosted = false;
    for (int round = 0; round < 100000; ++round) {
        bool running = false;
        for (int i = 0; i < kMachines; ++i) {
            if (!active_[std::size_t(i)]) continue;
            if (M(i).simulation().minute < kLastPost && rng() % 4 == 0) PlayerActs(i, rng);
            Advance(i, 1 + int(rng() % 4), kTarget);  // machines run at different paces
            running = running || M(i).simulation().minute < kTarget;
        }
        if (!speedPosted && M(1).simulation().minute > 300) {
            Post(1, CMD_SET_SPEED, 2, 4, 0.0f);
            speedPosted = true;
        }
        if (!left && M(2).simulation().minute > 1500) {
            ThirdPlayerLeaves();
            left = true;
        }
        network_.DeliverAll();
        if (!running) break;
    }

    Machine& host = M(0);
    Machine& client = M(1);
    ASSERT_EQ(host.simulation().minute, kTarget);
    ASSERT_EQ(client.simulation().minute, kTarget);
    EXPECT_EQ(services.late, 0) << "a command ran after its minute";
    EXPECT_EQ(host.QueuedCommands(), 0);
    EXPECT_EQ(client.QueuedCommands(), 0);
    EXPECT_GT(services.log[&host.world()].size(), 100u);
    EXPECT_EQ(services.log[&host.world()], services.log[&client.world()]);

    for (std::uint8_t slot = 1; slot <= kComputerRegion; ++slot) {
        SCOPED_TRACE(testing::Message() << "region slot " << int(slot));
        const Region& a = host.RegionAt(slot);
        const Region& b = client.RegionAt(slot);
        EXPECT_EQ(std::memcmp(&a.confirmedState, &b.confirmedState, sizeof(RegionState)), 0);
        EXPECT_EQ(a.regionType, b.regionType);
        EXPECT_EQ(a.govtype, b.govtype);
        EXPECT_EQ(a.treasury, b.treasury);
    }
    EXPECT_EQ(host.RegionAt(3).regionType, kRegionComputer);

    // The speed: set as each machine saw the command, paused at the same minute everywhere.
    for (int i = 0; i < kMachines; ++i) {
        const auto& calls = speed.calls[&M(i).world()];
        ASSERT_EQ(calls.size(), 2u) << "machine " << i;
        EXPECT_FALSE(std::get<0>(calls[0]));
        EXPECT_TRUE(std::get<0>(calls[1]));
        EXPECT_EQ(std::get<1>(calls[1]), 4);
        EXPECT_EQ(std::get<2>(calls[1]), std::get<2>(speed.calls[&host.world()][1]));
    }
}

// Heartbeats every 30 minutes and a command delay of 25: at minute 24 every machine waits for an
// acknowledgement that no heartbeat brings yet, so each machine held at the gate acknowledges its
// own minute and all go on.
TEST_F(LockstepTest, MachinesGoOnWhenHeartbeatsAreRarerThanTheCommandDelay) {
    class HeldServices final : public LockstepServices {
    public:
        bool PeersAcknowledged() override {
            if (SimulationServices::PeersAcknowledged()) return true;
            ++refusals;
            TheSimulationEvents().quit.Set();  // one try per round: the network delivers between tries
            return false;
        }
        int refusals = 0;
    } services;
    ScopedSimulationServices useServices(services);
    TheSimulationThreadSettings().ackSlices = 30;
    TheSimulationEvents().run.Set();
    constexpr std::uint32_t kLast = 100;
    bool atGate[kMachines] = {};
    for (int i = 0; i < kMachines; ++i) M(i).simulation().minutesPerSecond = 2000;
    for (int round = 0; round < 2000; ++round) {
        bool behind = false;
        for (int i = 0; i < kMachines; ++i) {
            Machine& m = M(i);
            m.Use();
            if (m.simulation().minute >= kLast && !atGate[i]) continue;
            behind = true;
            TheSimulationEvents().quit.Reset();
            if (!atGate[i]) {
                if (m.simulation().minutesLeftInDay == 0) {
                    m.simulation().minutesLeftInDay = kMinutesPerDay;
                    m.simulation().currentDate += 1;
                }
                ASSERT_EQ(cycles_[std::size_t(i)]->RunMinuteWork(), 0);
                atGate[i] = true;
            }
            if (cycles_[std::size_t(i)]->WaitAtGate() == 0) atGate[i] = false;
        }
        network_.DeliverAll();
        if (!behind) break;
    }
    TheSimulationEvents().quit.Reset();
    TheSimulationEvents().run.Reset();
    for (int i = 0; i < kMachines; ++i) EXPECT_EQ(M(i).simulation().minute, kLast) << "machine " << i;
    EXPECT_GT(services.refusals, 0);  // the gate did close on the way
}

// Runs every machine one minute at a time until each has passed `lastMinute`, delivering between
// steps, and calls `check` whenever all machines stand at the same minute.
template <class Check>
void RunTogether(LockstepTest& test, std::vector<std::unique_ptr<Machine>>& machines,
                 std::vector<std::unique_ptr<MinuteCycle>>& cycles, MemoryNetwork& network, std::uint32_t lastMinute,
                 Check check) {
    for (int round = 0; round < 10000; ++round) {
        bool behind = false;
        for (std::size_t i = 0; i < machines.size(); ++i) {
            Machine& m = *machines[i];
            m.Use();
            if (m.simulation().minute <= lastMinute && m.simulation().PeersAcknowledged()) {
                ASSERT_EQ(cycles[i]->RunMinuteWork(), 0);
            }
            behind = behind || m.simulation().minute <= lastMinute;
        }
        network.DeliverAll();
        const std::uint32_t minute = machines[0]->simulation().minute;
        bool level = true;
        for (auto& m : machines) level = level && m->simulation().minute == minute;
        if (level) check(minute);
        if (!behind) return;
    }
    (void)test;
    FAIL() << "the machines did not get past minute " << lastMinute;
}

// A research project posted on one machine: that machine makes it at once for its own use, every
// machine has it, confirmed, from its execution minute, and until then the shared state agrees.
TEST_F(LockstepTest, AResearchProjectIsSharedFromItsMinuteAndHiddenFromTheHashBefore) {
    LockstepServices services;
    ScopedSimulationServices useServices(services);
    ScopedGameFloatingPointMode mode;
    for (auto& m : machines_) {
        m->simulation().techCount = 5;
        m->world().techs[3].defined = 1;
    }
    M(1).Use();
    GameCommand* command = MakeCommand(CMD_ADD_RESEARCH_PROJECT, 2);
    command->args[0] = ResearchProject::kTech;
    command->args[1] = 3;
    GameCommand::Post(command);
    const ResearchProject* posted = M(1).world().researchLists[2].Head();
    ASSERT_NE(posted, nullptr);
    EXPECT_TRUE(posted->IsPendingOnly());
    const std::uint32_t id = posted->id;
    const std::uint32_t due = M(1).simulation().minute + M(1).simulation().commandDelay;
    EXPECT_EQ(id >> 24, 2u);

    int compared = 0;
    RunTogether(*this, machines_, cycles_, network_, due + 1, [&](std::uint32_t minute) {
        M(0).Use();
        const std::uint64_t hash = HashWorldState(M(0).world());
        for (int i = 1; i < kMachines; ++i) {
            M(i).Use();
            EXPECT_EQ(HashWorldState(M(i).world()), hash) << "machine " << i << " at minute " << minute;
        }
        ++compared;
        for (int i = 0; i < kMachines; ++i) {
            const ResearchProject* p = M(i).world().researchLists[2].Head();
            if (minute <= due && i != 1) {
                EXPECT_EQ(p, nullptr) << "machine " << i << " at minute " << minute;
            }
        }
    });
    EXPECT_GT(compared, int(due) - 2);
    for (int i = 0; i < kMachines; ++i) {
        const ResearchProject* p = M(i).world().researchLists[2].Head();
        ASSERT_NE(p, nullptr) << "machine " << i;
        EXPECT_EQ(p->id, id);
        EXPECT_FALSE(p->IsPendingOnly());
        EXPECT_EQ(p->confirmedFlags, ResearchProject::queuedFlag);
        EXPECT_EQ(p->remaining, posted->remaining);
        EXPECT_EQ(M(i).world().researchLists[2].Count(), 1);
    }
}

// Playing on after a victory lifts the end conditions on every machine at the command's minute.
TEST_F(LockstepTest, PlayingOnAfterAVictoryIsACommandEveryMachineRunsAtItsMinute) {
    LockstepServices services;
    ScopedSimulationServices useServices(services);
    for (auto& m : machines_) {
        m->simulation().victoryDate = 2451700;
        m->simulation().winnerSet[0] = 1u << 3;  // region 3 won
        m->world().gameSetup.svictorycond = 3;
        m->world().gameSetup.gamelength = 12;
        m->world().gameSetup.ruleFlags |= GameSetup::RuleFlag::campaigngame;
    }
    M(2).Use();
    GameCommand::Post(MakeCommand(CMD_RESUME_AFTER_VICTORY, 3));
    const std::uint32_t due = M(2).simulation().minute + M(2).simulation().commandDelay;
    EXPECT_EQ(M(2).world().gameSetup.svictorycond, 3) << "the pending pass changes nothing";
    RunTogether(*this, machines_, cycles_, network_, due + 1, [&](std::uint32_t minute) {
        for (int i = 0; i < kMachines; ++i) {
            const GameSetup& setup = M(i).world().gameSetup;
            const bool cleared = minute > due;
            EXPECT_EQ(setup.svictorycond == 0, cleared) << "machine " << i << " at minute " << minute;
            EXPECT_EQ(setup.gamelength == 0, cleared);
            EXPECT_EQ((setup.ruleFlags & GameSetup::RuleFlag::campaigngame) == 0, cleared);
            EXPECT_EQ(M(i).simulation().victoryDate == 0, cleared);
        }
    });
}

}  // namespace
}  // namespace vt
