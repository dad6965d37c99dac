// The game's own front-end action services and the scoped replacement tests use.
#include "screens/actions/front_end_actions.h"

#include "screens/game_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_launch.h"
#include "shell/startup.h"
#include "sim/transport.h"

namespace vt {

namespace {

// The replacement in force, or null while the game's own services answer. It is a borrowed
// pointer: nothing here deletes what it points to.
FrontEndActionServices* g_services = nullptr;

}  // namespace

void FrontEndActionServices::DrawFrame() { TheGameUi().RunFrame(); }
void FrontEndActionServices::CloseNetStage() { TheNetStage().Close(); }
void FrontEndActionServices::InitNetStage() { TheNetStage().Init(0); }
void FrontEndActionServices::EndGame(std::int32_t how) { TheGameUi().EndGame(how); }
void FrontEndActionServices::StopGame() { TheGameUi().StopGame(); }
void FrontEndActionServices::StartEditorGame() { TheGameUi().StartGame(0, 0); }
// The `::vt::` is needed because the plain name would find this member first; in StartMapEditor
// below, that would call itself without end.
void FrontEndActionServices::LaunchGame() { ::vt::LaunchGame(nullptr); }
bool FrontEndActionServices::LaunchSavedGame(const char* name) {
    ::vt::LaunchSavedGame(name, nullptr);
    // The outcome comes from the last launch report, so it must be read after the launch call
    // above.
    return LastLaunchReport().started;
}
void FrontEndActionServices::LaunchGameFrom(const char* savedGameFolder) { ::vt::LaunchGame(savedGameFolder); }
void FrontEndActionServices::StartMapEditor() { ::vt::StartMapEditor(); }
std::int32_t FrontEndActionServices::HostNetworkGame() { return TheNetStage().Host(); }
std::int32_t FrontEndActionServices::JoinNetworkGame(std::uint32_t hostHandle) {
    return TheNetStage().Connect(hostHandle);
}
std::int32_t FrontEndActionServices::StartHostSearch(std::uint32_t mode) {
    return TheInterface().StartHostSearch(mode);
}

// The replacement is looked up on every call, so a reference kept from an earlier call does not
// follow a later swap.
FrontEndActionServices& TheFrontEndActionServices() {
    static FrontEndActionServices* game = new FrontEndActionServices;  // outlives every screen
    return g_services ? *g_services : *game;
}

// The old pointer is saved before the body overwrites it, which lets scopes nest.
ScopedFrontEndActionServices::ScopedFrontEndActionServices(FrontEndActionServices& services)
    : previous_(g_services) {
    g_services = &services;
}
// Scopes must end in reverse order: if an outer one ended first, the inner one would put the
// outer's services back.
ScopedFrontEndActionServices::~ScopedFrontEndActionServices() { g_services = previous_; }

}  // namespace vt
