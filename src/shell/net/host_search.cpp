/*
 * Starts the join lobby's host search and runs the session asked for on the command line. Both
 * drive the shared net stage, which needs its addresses created before it hosts or searches. The
 * command-line path blocks while it polls for a host, then enters the lobby or closes the program
 * through a replaceable services object.
 */
#include "shell/net/host_search.h"

#include <cstdio>

#include "platform/log.h"
#include "platform/tick_clock.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/lobby.h"
#include "shell/net/net_session.h"
#include "shell/startup.h"
#include "sim/transport.h"

namespace vt {

namespace {

// Null selects the defaults in Services().
CommandLineSessionServices* g_services = nullptr;

CommandLineSessionServices& Services() {
    static CommandLineSessionServices defaults;
    return g_services ? *g_services : defaults;
}

constexpr const char* kBroadcastAddress = "255.255.255.255";

}  // namespace

void CommandLineSessionServices::EnterLobby(std::uint32_t mode) { TheInterface().EnterLobby(mode); }
void CommandLineSessionServices::CloseApplication() { vt::CloseApplication(); }

// Remembers the services in force and puts them back at the end, so nested scopes must end in
// reverse order.
ScopedCommandLineSessionServices::ScopedCommandLineSessionServices(CommandLineSessionServices& services)
    : previous_(g_services) {
    g_services = &services;
}
ScopedCommandLineSessionServices::~ScopedCommandLineSessionServices() { g_services = previous_; }

std::int32_t InterfaceState::StartHostSearch(std::uint32_t mode) {
    NetStage& stage = TheNetStage();
    hostSearchMode = mode;
    if (stage.sessionActive || stage.sessionLost) {
        // A fresh session object: the old one may still hold a lost or joined session.
        stage.CancelHostEnumeration();
        stage.Close();
        stage.Init(0);
    }
    if (!stage.localAddressesListed) stage.ListLocalAddresses();
    const std::int32_t result = stage.CreateAddresses();
    if (Failed(result)) return result;
    // Mode 0 searches by broadcast; other modes keep the target already set.
    if (mode == 0) std::snprintf(stage.enumTarget, sizeof stage.enumTarget, "%s", kBroadcastAddress);
    stage.StartHostEnumeration();  // stops a search that runs
    return result;
}

void GameUi::JoinOrHostFromCommandLine() {
    NetStage& stage = TheNetStage();
    CommandLineSessionServices& services = Services();
    stage.CreateAddresses();
    if (commandLineSession == 1) {
        if (Failed(stage.Host())) {
            LogLine("The session could not be hosted; the program closes");
            services.CloseApplication();
            return;
        }
        services.EnterLobby(kLobbyHost);
        return;
    }
    stage.StartHostEnumeration();
    // May wrap: 0xFFFFFF00 plus 60000 gives 0xE960. The signed difference below still stays
    // negative until the deadline has passed.
    const std::uint32_t deadline = TickCountMs() + kCommandLineSearchMs;
    std::uint32_t host = 0;
    for (;;) {
        SleepMs(kCommandLineSearchStepMs);
        const std::uint32_t now = TickCountMs();
        host = FillHostList(stage, nullptr);
        // The list is read before the time is tested, so a host found on the last pass still
        // counts.
        if (std::int32_t(now - deadline) > 0 || host != 0) break;
    }
    if (host == 0) {
        LogLine("No host answered within %u ms; the program closes", kCommandLineSearchMs);
        services.CloseApplication();
        return;
    }
    if (Failed(stage.Connect(host))) {
        LogLine("The host could not be joined; the program closes");
        services.CloseApplication();
        return;
    }
    services.EnterLobby(kLobbyJoin);
}

}  // namespace vt
