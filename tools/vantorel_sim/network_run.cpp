// A network game of the runner: two or more runner processes meet through the real session (one
// hosts, the others join), take their regions in slot order, launch the same scenario and play
// the same days in lockstep.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <thread>

#include "platform/log.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_launch.h"
#include "shell/lobby.h"
#include "shell/lobby_settings.h"
#include "shell/net/net_session.h"
#include "shell/player_slot.h"
#include "sim/simulation_thread.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "sim_runner.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt::sim_tool {

namespace {

constexpr auto kMeetingWait = std::chrono::seconds(120);  // for the other processes to arrive
// How long the lockstep gate waits for the other players before the run gives up on them.
constexpr std::uint32_t kGateWaitLimitMs = 120000;

// Waits, polling the system messages that arrived, until `done` holds or the meeting time is up.
bool WaitUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kMeetingWait;
    while (!done()) {
        ProcessSystemMessageQueue();
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A joining runner launches when the host's start arrives.
class JoinerServices final : public SystemMessageServices {
public:
    std::int32_t LoadLobbyScenario() override { return 0; }  // the launch loads it
    void LaunchGame() override { startArrived = true; }
    bool startArrived = false;
};

JoinerServices& TheJoinerServices() {
    static JoinerServices services;
    return services;
}

// The players who hold a slot under their session id. A newcomer's player exists a moment before
// the session gives it its slot, so the player count alone runs ahead of the table.
std::uint32_t SeatedPlayers(NetStage& stage) {
    std::uint32_t seated = 0;
    for (std::uint32_t index = 0; index < std::uint32_t(kPlayerSlots); ++index) {
        const PlayerSlot slot = stage.SlotRecord(index);
        seated += slot.slotState == PlayerSlot::kSlotHuman && slot.playerId != 0 && slot.playerId != kNoPlayerId;
    }
    return seated;
}

}  // namespace

bool MeetAsHost(const RunnerArguments& a, std::ostream& out, std::ostream& err) {
    NetStage& stage = TheNetStage();
    stage.Init(0);
    stage.CreateAddresses();
    stage.SetPlayerName("Host");
    std::snprintf(stage.listenAddress, sizeof stage.listenAddress, "%s", a.listenAddress.c_str());
    stage.sessionPort = a.hostPort;
    stage.multiplayerGame = 1;
    SetGameUiMode(kGameUiMenus);
    TheInterface().gameMode = kLobbyHost;
    OpenLobbyChoices();
    if (Failed(stage.Host())) {
        err << "vantorel-sim: could not host on port " << a.hostPort << "\n";
        return false;
    }
    out << "session-port: " << stage.session->Peer().Port() << std::endl;
    if (!WaitUntil([&] { return SeatedPlayers(stage) >= a.players; })) {
        err << "vantorel-sim: " << a.players - 1 << " players did not join in time\n";
        return false;
    }
    // The human slots take region slots 1, 2, ... in slot order, the host the first, as the
    // single-player launch gives the first playable slot (the lobby's world has no region slots
    // yet; the launch clears a choice whose slot holds no playable region). A slot being given
    // to a newcomer is sent to it, with the table, before this change and its table go out.
    std::uint32_t next = 1;
    for (std::uint32_t player = 1; player < std::uint32_t(kPlayerSlots); ++player)
        if (stage.SlotRecord(player).slotState == PlayerSlot::kSlotHuman) stage.SetSlotRegion(player, next++);
    SendHostBlocks(0);
    const SystemMessage start(SYS_START_GAME);
    SystemMessage::Send(&start, 0);
    out << "network: hosting " << stage.playerCount.load() << " players\n";
    return true;
}

bool MeetAsJoiner(const RunnerArguments& a, std::uint32_t& seed, std::ostream& out, std::ostream& err) {
    World& world = TheWorld();
    NetStage& stage = TheNetStage();
    static ScopedSystemMessageServices useServices(TheJoinerServices());
    stage.Init(0);
    stage.CreateAddresses();
    stage.SetPlayerName("Guest");
    stage.multiplayerGame = 1;
    SetGameUiMode(kGameUiMenus);
    TheInterface().gameMode = kLobbyJoin;
    OpenLobbyChoices();
    std::snprintf(stage.enumTarget, sizeof stage.enumTarget, "%s", a.joinAddress.c_str());
    stage.StartHostEnumeration();
    std::uint32_t host = 0;
    if (!WaitUntil([&] { return (host = stage.SweepHostList(nullptr)) != 0; }) || Failed(stage.Connect(host))) {
        err << "vantorel-sim: no host answered at " << a.joinAddress << "\n";
        return false;
    }
    stage.connecting = 0;
    if (!WaitUntil([&] { return TheJoinerServices().startArrived || !stage.sessionActive; }) ||
        !TheJoinerServices().startArrived) {
        err << "vantorel-sim: the host did not start the game\n";
        return false;
    }
    if (a.scenario != world.lobbySettings.scenarioName) {
        err << "vantorel-sim: the host plays \"" << world.lobbySettings.scenarioName << "\", not \"" << a.scenario << "\"\n";
        return false;
    }
    seed = world.gameSetup.gameSeed;
    out << "network: joined as player slot " << stage.localSlot << "\n";
    return true;
}

bool WaitForNetworkPlay(std::ostream& err) {
    const NetStage& stage = TheNetStage();
    if (WaitUntil([&] { return stage.sessionLost || NetworkPlayMayBegin(); }) && !stage.sessionLost) return true;
    if (stage.sessionLost) err << "vantorel-sim: the session ended before play began\n";
    else err << "vantorel-sim: the other players' lobby choices did not arrive\n";
    return false;
}

void ReportPeersGone(std::ostream& err) {
    err << "vantorel-sim: the network game stopped at minute " << TheWorld().simulation.minute << ": "
        << (TheNetStage().sessionLost ? "the session ended" : "the other players stopped answering") << "\n";
}

NetworkRunScope::NetworkRunScope() : previousLimitMs_(TheSimulationThreadSettings().peerWaitLimitMs) {
    TheSimulationThreadSettings().peerWaitLimitMs = kGateWaitLimitMs;
}

NetworkRunScope::~NetworkRunScope() {
    TheNetStage().Close();
    TheSimulationThreadSettings().peerWaitLimitMs = previousLimitMs_;
}

void FinishNetworkRun() {
    World& world = TheWorld();
    NetStage& stage = TheNetStage();
    if (stage.isHost) {
        // The host's leaving ends the session: it waits until every player has reached its minute.
        const std::uint32_t minute = world.simulation.minute;
        WaitUntil([&] {
            for (std::uint32_t index = 0; index < std::uint32_t(kPlayerSlots); ++index) {
                const PlayerSlot slot = stage.SlotRecord(index);
                if (slot.slotState == PlayerSlot::kSlotHuman && slot.ackMinute < minute) return false;
            }
            return true;
        });
    }
    stage.Close();
}

}  // namespace vt::sim_tool
