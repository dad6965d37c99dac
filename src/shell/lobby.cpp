#include "shell/lobby.h"

#include <atomic>
#include <cstring>

#include "platform/log.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/game_launch.h"
#include "shell/lobby_settings.h"
#include "shell/player_slot.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kHostingLobby = kLobbyHost;
constexpr std::uint8_t kSlotInfoTexts = 6;
constexpr const char* kLobbyLayouts[] = {"LOB_SCN", "LOB_CAM", "LOB_SCN", "LOB_MUL1", "LOB_MUL1"};
constexpr std::uint32_t kFrontEndPhase = 3;

LobbyServices* g_lobbyServices = nullptr;

// The join request: the host answers with its lobby and setup blocks.
struct JoinRequest {
    std::uint32_t kind = kJoinRequestKind;
    std::uint32_t size = 8;
};

// The lobby block's flags are written by the session's threads while the window thread waits.
bool HostSettingsArrived(LobbySettings& lobby) {
    return std::atomic_ref<std::uint32_t>(lobby.flags).load(std::memory_order_acquire) &
           LobbySettings::hostSettingsFlag;
}

// A joining player waits until the host's settings arrive. It ends, too, when the session is
// lost (the session object is set up afresh and the lobby becomes a single-player one) and when
// the program is asked to close. Between polls the thread yields.
void WaitForHostSettings(World& world, std::uint32_t mode) {
    NetStage& stage = TheNetStage();
    Application& app = TheApplication();
    LobbyServices& services = TheLobbyServices();
    while (stage.multiplayerGame && !stage.isHost && !HostSettingsArrived(world.lobbySettings)) {
        if (app.quitPending) return;  // the main loop sees the remembered quit and ends
        if (!stage.sessionActive) {
            LogLine("The network session was lost while waiting for the host's settings");
            stage.Close();
            stage.Init(0);
            stage.CreateAddresses();
            stage.multiplayerGame = 0;
            return;
        }
        if (stage.connecting.load(std::memory_order_acquire) && stage.connectEvent.IsSet()) {
            stage.connecting.store(0, std::memory_order_release);
            if (mode == kLobbyJoin && stage.sessionActive) {
                const JoinRequest join;
                NetMessage::Send(&join, stage.hostPlayerId, false, nullptr, 0);
            }
        }
        services.WaitAWhile();
    }
}

bool IsHumanSlot(const World& world, std::uint32_t index) {
    return index < std::uint32_t(kPlayerSlots) && world.playerSlots[index].slotState == PlayerSlot::kSlotHuman;
}

}  // namespace

void InterfaceState::EnterLobby(std::uint32_t mode) {
    World& world = TheWorld();
    Application& app = TheApplication();
    NetStage& stage = TheNetStage();
    LobbyServices& services = TheLobbyServices();
    if (mode > kLobbyJoin) mode = kLobbyScenario;
    const bool network = mode > kLobbySandbox;

    app.phase = 0;
    SetGameLaunching(false);
    gameMode = mode;
    stage.multiplayerGame = network ? 1 : 0;
    selectedHostEntry = 0;
    world.simulation.regionCount = 0;
    world.simulation.setupCount = 0;

    world.gameSetup.Reset();
    world.scenarioTexts.Clear();
    world.lobbySettings = LobbySettings{};
    std::memset(world.lobbyChoices, 0, sizeof world.lobbyChoices);
    // A new lobby takes the players' choices afresh; play beginning closes them again.
    OpenLobbyChoices();

    services.PlayMenuMusic();
    WaitForHostSettings(world, mode);
    app.phase = kFrontEndPhase;
    if (app.quitPending) return;
    if (network && !stage.multiplayerGame) return;  // the session was lost: the screen stays

    if (mode == kLobbyCampaign) {
        services.SelectScenario(kDefaultCampaign, scenarioFamily);
        world.lobbySettings.flags &= ~LobbySettings::forceReloadFlag;
    }
    services.ShowLayout("FRAME");
    services.ShowLayout(kLobbyLayouts[mode]);
}

void LobbyServices::PlayMenuMusic() { PlayMusicStream("Sounds\\MENU.MP3"); }
void LobbyServices::SelectScenario(const char* name, std::uint32_t family) {
    TheWorld().lobbySettings.SelectScenario(name, 0, family);
}
void LobbyServices::ShowLayout(const char* name) {
    GameUi& ui = TheGameUi();
    ui.activeRoot = ui.backdropLayer1;  // the front end's root
    ui.ShowFrontEndLayout(name);
}
void LobbyServices::WaitAWhile() {
    TheApplication().DrainMessages();
    SleepMs(1);
}

LobbyServices& TheLobbyServices() {
    static LobbyServices defaults;
    return g_lobbyServices ? *g_lobbyServices : defaults;
}
ScopedLobbyServices::ScopedLobbyServices(LobbyServices& services) : previous_(g_lobbyServices) {
    g_lobbyServices = &services;
}
ScopedLobbyServices::~ScopedLobbyServices() { g_lobbyServices = previous_; }

const char* PlayerSlot::GetDisplayName() const {
    if (slotState == kSlotHuman) return playerName;
    if (slotState == kSlotComputer) return "AI";
    if (slotState < kSlotInfoTexts) {
        const char* text = LocalizedText("slotinfo", slotState);
        return text ? text : "";
    }
    return "";
}

void AssignSlotToRegion(std::uint32_t playerSlot, std::uint32_t regionSlot) {
    World& world = TheWorld();
    if (regionSlot == 0 || playerSlot >= std::uint32_t(kPlayerSlots)) return;
    // A client's binding comes from the host's slot table; changed here it would disagree with it.
    const NetStage& stage = TheNetStage();
    if (IsNetworkGame() && !stage.isHost) return;
    Region* target = world.RegionAtSlot(int(regionSlot));
    if (!target) return;
    const std::uint8_t previous = world.playerSlots[playerSlot].regionSlot;
    if (previous != 0)
        if (Region* held = world.RegionAtSlot(previous)) held->playerSlotIndex = 0;
    const std::uint32_t holder = target->playerSlotIndex;
    if (holder != 0 && IsHumanSlot(world, holder)) {
        target->playerSlotIndex = 0;
        TheNetStage().SetSlotRegion(holder, 0);
    }
    target->playerSlotIndex = playerSlot;
    TheNetStage().SetSlotRegion(playerSlot, regionSlot);
}

std::uint8_t AllPlayersReady() {
    const World& world = TheWorld();
    if (world.simulation.regionCount == 0) return 0;
    if (TheInterface().gameMode != kHostingLobby) return 1;
    for (std::uint32_t index = 1; index < std::uint32_t(kPlayerSlots); ++index)
        if (IsHumanSlot(world, index) && !world.playerSlots[index].ready) return 0;
    return 1;
}

void FillHumanPlayerList(HumanPlayerListBox* list) {
    if (!list) return;
    const World& world = TheWorld();
    list->SaveSelection();
    list->Clear();
    for (std::uint32_t index = 1; index < std::uint32_t(kPlayerSlots); ++index)
        if (IsHumanSlot(world, index)) list->AddRow(index);
    if (!list->RestoreSelection() && TheNetStage().isHost) list->SelectFirstRow();
}

}  // namespace vt
