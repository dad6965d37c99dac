// The host's setup and lobby blocks and the join answer as they arrive over the transport, the
// speed command's two passes, the sync report and the hand-over of the regions at launch.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command_machines.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/lobby_settings.h"
#include "shell/network_game.h"
#include "shell/options.h"
#include "shell/window_messages.h"
#include "sim/command_executor.h"
#include "sim/command_queue.h"
#include "sim/simulation_thread.h"
#include "sim/system_message.h"
#include "world/game_setup.h"
#include "world/record_heap.h"
#include "world/saved_game.h"
#include "world/speed_level.h"

namespace vt {
namespace {

using test::Machine;

constexpr std::uint32_t kHostId = 11;
constexpr std::uint32_t kClientId = 12;

// A host and a client joined in memory; code runs on the client unless a test switches.
class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.JoinNetworkGame(true, 1, kHostId);
        client.JoinNetworkGame(false, 2, kHostId);
        for (Machine* m : {&host, &client}) {
            m->SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, kHostId);
            m->SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, kClientId);
        }
        network.Join(host.world(), host.stage(), kHostId);
        network.Join(client.world(), client.stage(), kClientId);
        TheWindowMessages().Clear();
        SetGameUiMode(kGameUiMenus);
        client.Use();
    }
    void TearDown() override {
        host.stage().transport = nullptr;
        client.stage().transport = nullptr;
        SetGameUiMode(kGameUiMenus);
        TheWindowMessages().Clear();
    }

    // A setup block as the host would send it.
    std::vector<std::uint8_t> SetupBlock(std::uint32_t seed, std::uint32_t delay) {
        GameSetup& setup = host.world().gameSetup;
        setup.WriteFirstWords();
        setup.gameSeed = seed;
        setup.commandDelay = delay;
        std::memset(setup.scenarioCode, 'Q', sizeof setup.scenarioCode);  // unterminated on the wire
        return std::vector<std::uint8_t>(setup.Block(), setup.Block() + kSetupBlockSize);
    }
    std::vector<std::uint8_t> LobbyBlock(const char* name) {
        LobbySettings lobby;
        std::memset(lobby.scenarioName, 'N', sizeof lobby.scenarioName);
        std::memcpy(lobby.scenarioName, name, std::strlen(name));
        if (std::strlen(name) < sizeof lobby.scenarioName) lobby.scenarioName[std::strlen(name)] = '\0';
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&lobby);
        return std::vector<std::uint8_t>(bytes, bytes + sizeof lobby);
    }
    void Receive(std::uint32_t sender, const std::vector<std::uint8_t>& bytes, std::size_t size) {
        ReceiveGameMessage(sender, bytes.data(), size);
    }

    Machine host{1, 25};
    Machine client{2, 25};
    MemoryNetwork network;
};

TEST_F(IntakeTest, SetupBlockIsTakenOnlyWholeFromTheHostBeforeTheGameRuns) {
    GameSetup& setup = client.world().gameSetup;
    const std::uint32_t before = setup.gameSeed;
    const std::vector<std::uint8_t> block = SetupBlock(before + 7, 40);

    Receive(kHostId, block, kSetupBlockSize - 1);     // one byte short
    Receive(kClientId, block, kSetupBlockSize);       // not the host
    std::vector<std::uint8_t> forged = block;
    forged[4] = 200;                                  // its own size word lies
    Receive(kHostId, forged, kSetupBlockSize);
    SetGameUiMode(kGameUiRunning);
    Receive(kHostId, block, kSetupBlockSize);         // a running game keeps its setup
    SetGameUiMode(kGameUiMenus);
    EXPECT_EQ(setup.gameSeed, before);
    WindowMessage posted{};
    EXPECT_FALSE(TheWindowMessages().TryTake(posted));

    Receive(kHostId, block, kSetupBlockSize);
    EXPECT_EQ(setup.gameSeed, before + 7);
    EXPECT_EQ(setup.commandDelay, 40u);
    EXPECT_EQ(setup.scenarioCode[sizeof setup.scenarioCode - 1], '\0');
    EXPECT_EQ(std::strlen(setup.scenarioCode), sizeof setup.scenarioCode - 1);
    ASSERT_TRUE(TheWindowMessages().TryTake(posted));
    EXPECT_EQ(posted.message, kWmApp);
    EXPECT_EQ(posted.wParam, kNetNoticeSetupArrived);

    // Fields that size a wait are brought into range as from a file.
    Receive(kHostId, SetupBlock(before, 0), kSetupBlockSize);
    EXPECT_NE(setup.commandDelay, 0u);
}

TEST_F(IntakeTest, LobbyBlockIsTakenOnlyWholeFromTheHostAndMarkedAsTheHosts) {
    LobbySettings& lobby = client.world().lobbySettings;
    const std::vector<std::uint8_t> block = LobbyBlock("Solvane");
    std::vector<std::uint8_t> longer = block;
    longer.push_back(0);
    Receive(kHostId, longer, longer.size());  // 129 bytes
    Receive(kClientId, block, block.size());
    std::vector<std::uint8_t> forged = block;
    forged[0] = 0x07;  // not the lobby's kind word
    Receive(kHostId, forged, forged.size());
    EXPECT_EQ(lobby.scenarioName[0], '\0');
    EXPECT_EQ(lobby.flags & LobbySettings::fromHostFlag, 0u);

    Receive(kHostId, block, block.size());
    EXPECT_STREQ(lobby.scenarioName, "Solvane");
    EXPECT_NE(lobby.flags & LobbySettings::fromHostFlag, 0u);

    const std::string whole(kLobbyScenarioNameSize, 'x');  // no terminator on the wire
    Receive(kHostId, LobbyBlock(whole.c_str()), kLobbySettingsSize);
    EXPECT_EQ(std::strlen(lobby.scenarioName), std::size_t(kLobbyScenarioNameSize - 1));
}

TEST_F(IntakeTest, HostAnswersAJoinWithItsBlocksAndTheChosenScenarioToTheJoinerAlone) {
    Machine third(3, 25);
    third.JoinNetworkGame(false, 3, kHostId);
    network.Join(third.world(), third.stage(), 13);
    host.world().gameSetup.gameSeed = 4321;
    std::snprintf(host.world().lobbySettings.scenarioName, kLobbyScenarioNameSize, "Solvane");
    host.world().lobbySettings.size = 4000;  // the answer never trusts its own size word

    const std::uint32_t join[2] = {kJoinRequestKind, 8};
    client.Use();
    ReceiveGameMessage(kHostId, join, sizeof join);  // a client does not answer
    EXPECT_EQ(network.Pending(kHostId), 0u);

    host.Use();
    ReceiveGameMessage(kClientId, join, sizeof join);
    EXPECT_EQ(network.Pending(kClientId), 3u);
    EXPECT_EQ(network.Pending(13), 0u);
    EXPECT_EQ(network.Pending(kHostId), 0u);
    network.DeliverAll();
    EXPECT_STREQ(client.world().lobbySettings.scenarioName, "Solvane");
    EXPECT_EQ(client.world().gameSetup.gameSeed, 4321u);
    ASSERT_EQ(client.world().messageQueue.Count(), 1);
    EXPECT_EQ(client.world().messageQueue.Head()->message->code, std::uint32_t(SYS_SCENARIO_CHOSEN));

    // With no scenario chosen yet only the two blocks go.
    host.world().lobbySettings.scenarioName[0] = '\0';
    host.Use();
    ReceiveGameMessage(13, join, sizeof join);
    EXPECT_EQ(network.Pending(13), 2u);
    third.stage().transport = nullptr;
}

// A speed command from a peer: its pending pass runs where it arrives, for its region's own
// player only.
TEST_F(IntakeTest, ReceivedRunningSpeedAppliesAtOnceAndAPauseWaitsForItsMinute) {
    client.AddRegion(1, kRegionHuman, 1);
    client.AddRegion(2, kRegionHuman, 2);
    client.simulation().minutesPerSecond = 10;
    std::uint32_t sequence = 0;
    auto speed = [&](std::uint32_t sender, std::int32_t rate) {
        GameCommand command(CMD_SET_SPEED, 1);
        command.args[0] = static_cast<std::uint32_t>(rate);
        command.sequence = (1u << 24) | ++sequence;
        const std::vector<std::uint8_t> bytes = test::WireBytes(command);
        ReceiveGameMessage(sender, bytes.data(), bytes.size());
    };
    speed(13, 40);       // not the region's player
    speed(kHostId, -3);  // no such speed
    speed(kHostId, 0);   // a pause waits for its minute
    EXPECT_EQ(client.simulation().minutesPerSecond, 10);
    speed(kHostId, 40);
    EXPECT_EQ(client.simulation().minutesPerSecond, 40);
    TheSimulationEvents().run.Reset();
    TheAiWorkerEvents().run.Reset();
}

// A client floods the host as a hostile player would: first commands due far in the future with
// large payloads, which are refused on arrival and cost the host nothing; then commands due in time
// with the longest offer texts, which fill the client's region's share of the queue and no more.
// The host then removes the client from the game and says so in its log.
TEST_F(IntakeTest, AFloodFromAClientKeepsTheHostWithinItsBoundAndRemovesTheClient) {
    for (Machine* m : {&host, &client}) {
        m->AddRegion(1, kRegionHuman, 1);
        m->AddRegion(2, kRegionHuman, 2);
    }
    test::TempFolder folder;
    const std::string logFile = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(logFile.c_str(), LogOpenMode::kTruncate));
    host.Use();
    const std::size_t heapBefore = RecordHeapBytesInUse();
    std::vector<char> big(256 * 1024, 'x');
    std::uint32_t serial = 0;
    auto send = [&](std::uint32_t minute, std::uint32_t payloadSize) {
        GameCommand command{};
        command.kind = kGameCommandKind;
        command.size = kGameCommandSize;
        command.code = CMD_EXECUTE_OFFER;
        command.regionSlot = 2;
        command.executeMinute = minute;
        command.sequence = (2u << 24) | ++serial;
        const std::vector<std::uint8_t> bytes = test::WireBytes(command, big.data(), payloadSize);
        client.Use();
        const std::int32_t sent = client.stage().transport->Send(kHostId, false, bytes.data(), bytes.size());
        network.DeliverAll();
        host.Use();
        return sent;
    };
    for (int i = 0; i < 1000; ++i) send(0xFFFFFF00u, std::uint32_t(big.size()));
    EXPECT_EQ(host.QueuedCommands(), 0);
    EXPECT_EQ(RecordHeapBytesInUse(), heapBefore);

    // The record of a command and its node, and each payload's block with its closing NUL.
    const std::size_t bound = kMostQueuedCommandsPerRegion * (sizeof(GameCommand) + sizeof(CommandNode)) +
                              kMostQueuedPayloadBytesPerRegion + kMostQueuedCommandsPerRegion * 16;
    int sends = 0;
    while (!network.Removed(kClientId) && sends < 1000) send(20, kMostOfferTextBytes), ++sends;
    EXPECT_TRUE(network.Removed(kClientId));
    EXPECT_LE(RecordHeapBytesInUse() - heapBefore, bound);
    EXPECT_EQ(std::uint64_t(host.QueuedCommands()), kMostQueuedPayloadBytesPerRegion / kMostOfferTextBytes);
    EXPECT_NE(send(20, 0), 0) << "a removed client sends nothing more";
    CloseLog();
    EXPECT_NE(test::ReadFile(logFile).find("the player is removed from the game"), std::string::npos);
}

// ---- The speed command ----

class SpeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = TheOptions();
        const std::int32_t rates[7] = {0, 10, 20, 40, 80, 160, 320};
        std::memcpy(TheOptions().speedrateslices, rates, sizeof rates);
        TheOptions().interfaceFlags &= ~Options::InterfaceFlag::bspeeddouble;
        m.Use();
        TheSimulationEvents().run.Reset();
        TheAiWorkerEvents().run.Reset();
    }
    void TearDown() override {
        TheOptions() = saved_;
        TheSimulationEvents().run.Reset();
        TheAiWorkerEvents().run.Reset();
        TheInterface().stateWord = 0;
    }
    Options saved_;
    Machine m{1, 25};
};

TEST_F(SpeedTest, PauseWaitsForItsMinuteInANetworkGameWhileARunningSpeedAppliesAtOnce) {
    struct Case {
        bool network, confirmed;
        std::int32_t speed;
        bool applies;
    };
    const Case cases[] = {
        {false, false, 0, true},  {false, false, 30, true}, {false, true, 0, false}, {false, true, 30, false},
        {true, false, 0, false},  {true, false, 30, true},  {true, true, 0, true},   {true, true, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "network " << c.network << " confirmed " << c.confirmed << " speed " << c.speed);
        m.stage().multiplayerGame = c.network ? 1 : 0;
        m.simulation().minutesPerSecond = 55;
        SetSimulationSpeed(c.confirmed, c.speed);
        EXPECT_EQ(m.simulation().minutesPerSecond, c.applies ? c.speed : 55);
    }
}

TEST_F(SpeedTest, RunningSpeedSetsItsLevelAndWakesTheThreadsAndAPauseKeepsTheLevel) {
    struct Case {
        std::int32_t speed;
        bool doubled;
        std::uint8_t level;
    };
    const Case cases[] = {{10, false, 1}, {11, false, 2}, {320, false, 6}, {321, false, 6},
                          {30, true, 2},  {640, true, 6}, {1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " doubled " << c.doubled);
        if (c.doubled)
            TheOptions().interfaceFlags |= Options::InterfaceFlag::bspeeddouble;
        else
            TheOptions().interfaceFlags &= ~Options::InterfaceFlag::bspeeddouble;
        TheSimulationEvents().run.Reset();
        TheAiWorkerEvents().run.Reset();
        TheInterface().stateWord = kInterfacePaused;
        SetSimulationSpeed(false, c.speed);
        EXPECT_EQ(ResumeSpeedLevel(m.simulation()), c.level);
        EXPECT_TRUE(TheSimulationEvents().run.IsSet());
        EXPECT_TRUE(TheAiWorkerEvents().run.IsSet());
        EXPECT_EQ(TheInterface().stateWord & kInterfacePaused, 0u);
    }
    TheInterface().refreshFlag = 0;
    SetSimulationSpeed(false, 0);
    EXPECT_EQ(m.simulation().minutesPerSecond, 0);
    EXPECT_EQ(ResumeSpeedLevel(m.simulation()), 1);  // the pause button resumes at the last level
    EXPECT_TRUE(TheSimulationEvents().run.IsSet());  // the thread resets its own event
    EXPECT_NE(TheInterface().stateWord & kInterfacePaused, 0u);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);

    // A peer's negative speed changes nothing.
    SetSimulationSpeed(false, -5);
    EXPECT_EQ(m.simulation().minutesPerSecond, 0);
}

// The report is handed over: the sanitizer build's leak check fails when it is not released.
TEST(SyncReportTest, ReportOfEveryTypeIsReleased) {
    Machine m(1, 25);
    m.Use();
    const std::uint8_t bytes[24] = {1, 2, 3};
    for (std::uint32_t type = 0; type < 6; ++type) CompareSyncChecksums(2, type, sizeof bytes, CopyPayload(bytes, sizeof bytes));
    CompareSyncChecksums(2, 0, 0, PayloadRef());
}

// The save command: its pass follows the pause, its name the seed and minute, and the host
// announces it to everyone.
TEST_F(IntakeTest, MultiplayerSaveIsNamedFromSeedAndMinuteAndAnnouncedByTheHost) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "mpsave_test";
    std::filesystem::remove_all(folder);
    SetSaveFolder(folder);
    for (Machine* m : {&host, &client}) {
        std::snprintf(m->simulation().scenarioName, sizeof m->simulation().scenarioName, "Sol/vane");
        m->world().gameSetup.gameSeed = 1000;
        m->simulation().minute = 5000;
        m->simulation().minutesPerSecond = 30;
    }
    host.Use();
    SaveMultiplayerGame(false);  // running: only the confirmed pass saves
    EXPECT_EQ(host.world().saveNameBuffer[0], '\0');
    EXPECT_EQ(network.Pending(kClientId), 0u);

    SaveMultiplayerGame(true);
    EXPECT_STREQ(host.world().saveNameBuffer, "MPSAVE-Sol_vane-6000");
    EXPECT_EQ(network.Pending(kClientId), 1u);  // "SAVEGAME:  MPSAVE-Sol_vane-6000"
    // The save goes to the network games' own folder (this bare world has no map to write).
    EXPECT_TRUE(std::filesystem::is_directory(folder / kMultiplayerSaveFolder));

    client.Use();
    client.simulation().minutesPerSecond = 0;
    SaveMultiplayerGame(true);  // paused: only the pending pass saves
    EXPECT_EQ(client.world().saveNameBuffer[0], '\0');
    SaveMultiplayerGame(false);
    EXPECT_STREQ(client.world().saveNameBuffer, "MPSAVE-Sol_vane-6000");
    EXPECT_EQ(network.Pending(kHostId), 0u);  // only the host announces
    SetSaveFolder({});
    std::filesystem::remove_all(folder);
}

// ---- The regions handed to their players at launch ----

TEST(RegionControlTest, SinglePlayerTakesTheFirstLiveRegionFromSlotOne) {
    Machine m(0, 25);
    m.AddRegion(1, kRegionEmpty);
    m.AddRegion(3, kRegionComputer);
    Region& earlier = *m.AddRegion(4, kRegionHuman, 7);
    std::snprintf(earlier.playerName, sizeof earlier.playerName, "Anna");
    m.simulation().regionCount = 4;
    m.Use();
    AssignRegionControl(m.world());
    EXPECT_EQ(m.simulation().localSlot, 3);
    EXPECT_EQ(m.RegionAt(3).regionType, kRegionHuman);
    EXPECT_EQ(earlier.regionType, kRegionComputer);
    EXPECT_EQ(earlier.playerSlotIndex, 0u);
    EXPECT_STREQ(earlier.playerName, "");

    m.simulation().localSlot = 4;  // a chosen slot is kept
    AssignRegionControl(m.world());
    EXPECT_EQ(m.simulation().localSlot, 4);
    EXPECT_EQ(m.RegionAt(3).regionType, kRegionComputer);

    m.simulation().regionCount = 2;  // nothing playable up to the count
    m.simulation().localSlot = 0;
    AssignRegionControl(m.world());
    EXPECT_EQ(m.simulation().localSlot, 0);
}

TEST(RegionControlTest, NetworkGameGivesHumanSlotsTheirRegionsAndFreeSlotsToTheComputer) {
    Machine m(1, 25);
    m.AddRegion(1, kRegionComputer);
    m.AddRegion(2, kRegionComputer);
    m.simulation().regionCount = 2;
    m.JoinNetworkGame(true, 1, kHostId);
    m.SetPlayerSlot(0, PlayerSlot::kSlotFree, 9, 0);
    m.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 2, kHostId);
    std::memset(m.world().playerSlots[1].playerName, 'P', sizeof m.world().playerSlots[1].playerName);  // unterminated
    m.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 5, kClientId);  // region gone
    m.SetPlayerSlot(3, PlayerSlot::kSlotHostReserved, 1, 0);
    m.Use();
    AssignRegionControl(m.world());

    const Region& led = m.RegionAt(2);
    EXPECT_EQ(led.regionType, kRegionHuman);
    EXPECT_EQ(led.playerSlotIndex, 1u);
    EXPECT_EQ(std::string(led.playerName), std::string(15, 'P'));
    EXPECT_EQ(m.RegionAt(1).regionType, kRegionComputer);
    EXPECT_EQ(m.world().playerSlots[2].regionSlot, 0);
    EXPECT_EQ(m.world().playerSlots[3].slotState, PlayerSlot::kSlotHostReserved);
    EXPECT_EQ(m.world().playerSlots[4].slotState, PlayerSlot::kSlotComputer);
    EXPECT_EQ(m.world().playerSlots[0].slotState, PlayerSlot::kSlotFree);  // slot 0 is never touched
    EXPECT_EQ(m.world().playerSlots[0].regionSlot, 9);
}

}  // namespace
}  // namespace vt
