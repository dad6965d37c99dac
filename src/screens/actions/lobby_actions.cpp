// The lobby's choices before a game runs: the list of scenarios or saved games, the scenario or
// saved game chosen, the region to lead, the government and leaning, the defaults again, the
// lobby entered, the launch of a scenario, a saved game or a tutorial, and the way back to the
// main menu.
//
// On a client of a network lobby the scenario and saved-game choices change nothing: the host
// chooses, and its choice arrives by message.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "platform/log.h"
#include "regions/region.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/game_launch.h"
#include "shell/lobby_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/tutorials.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/saved_game.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kLastLeadableSlot = 255;

bool NetworkClient() { return IsNetworkGame() && !TheNetStage().isHost; }

// The loaded scenario's name; "" before any load.
const char* LoadedScenarioName() { return StrGet(TheWorld().scenarioTexts.name); }

// The chosen row of a list event, or null.
const HapObject* ChosenRow(const ActionContext& c) { return c.listObject ? c.listObject->selectedRow : nullptr; }


// Starts the tutorial a context value names, when it is one the lobby lists.
void StartNamedTutorial(std::int32_t slot) {
    if (slot < kFirstStartableTutorial || slot > kLastStartableTutorial) return;
    if (!TutorialEnabled(TheWorld(), std::uint32_t(slot))) {
        LogLine("Tutorial %d is not started: it is not one of the listed tutorials", slot);
        return;
    }
    StartTutorial(std::uint32_t(slot));
}

// 0x5E0: the government type the player chose, 1..7.
void ChooseGovernment(ActionContext& c) {
    const std::int32_t type = c.ChosenValue() + 1;
    if (type < kFirstGovernmentType || type > kLastGovernmentType) return;
    TheLobbyChoices().govtype = std::uint8_t(type);
}

// OnChange 0x5B5: the leaning of a three-position control, -1, 0 or 1.
void ChooseLeaning(ActionContext& c) { TheLobbyChoices().politic = float(c.ChosenValue() - 1); }

// OnChange 0x5E7: 0 lists scenarios, 1 saved games; a real change makes the next choice load
// and be sent again, same name or not.
void ChooseListKind(ActionContext& c) {
    const std::int32_t kind = c.ChosenValue();
    InterfaceState& ui = TheInterface();
    ui.lobbyPage = kind;
    const bool listingSaves = (ui.stateWord & kInterfaceListsSavedGames) != 0;
    if ((kind == 0 && listingSaves) || (kind == 1 && !listingSaves)) {
        TheWorld().lobbySettings.flags |= LobbySettings::forceReloadFlag;
        if (kind == 1) ui.stateWord |= kInterfaceListsSavedGames;
        else ui.stateWord &= ~kInterfaceListsSavedGames;
    }
}

// OnChange 0x5F0: the region to lead; single player plays it at once.
void ChooseRegion(ActionContext& c) {
    const HapObject* row = ChosenRow(c);
    if (!row) return;
    const std::int32_t slot = row->obUdef;
    if (!LeadableSlot(slot)) return;
    TheInterface().selectedRegionSlot = slot;
    if (!IsNetworkGame()) TheWorld().simulation.localSlot = slot;
}

// OnChange 0x5F3: the saved game chosen into the name buffer; a network lobby's host sends it.
void ChooseSavedGame(ActionContext& c) {
    if (NetworkClient()) return;
    World& world = TheWorld();
    LobbySettings& lobby = world.lobbySettings;
    world.saveNameBuffer[0] = '\0';
    if (const HapObject* row = ChosenRow(c)) {
        SetSaveName(world, StrGet(row->obUdefxp));
        if (row->value & 1) lobby.flags |= LobbySettings::savedRowFlag;
        else lobby.flags &= ~LobbySettings::savedRowFlag;
    }
    if (!IsNetworkGame() || world.saveNameBuffer[0] == '\0') return;
    if ((lobby.flags & LobbySettings::forceReloadFlag) || std::strcmp(world.saveNameBuffer, lobby.scenarioName) != 0) {
        const std::string chosen = world.saveNameBuffer;
        lobby.SelectScenario(chosen.c_str(), 1, 0);
        lobby.flags &= ~LobbySettings::forceReloadFlag;
    }
}

// OnChange 0x5FE: the scenario chosen is loaded at once, so the lobby shows its regions; the
// same scenario is not loaded again unless the list kind changed since.
void ChooseScenario(ActionContext& c) {
    if (NetworkClient()) return;
    const HapObject* row = ChosenRow(c);
    if (!row) return;
    const std::string name = StrGet(row->obUdefxp);
    if (name.empty()) return;
    LobbySettings& lobby = TheWorld().lobbySettings;
    const char* loaded = LoadedScenarioName();
    if (!(lobby.flags & LobbySettings::forceReloadFlag) && *loaded && name == loaded) return;
    lobby.SelectScenario(name.c_str(), 0, TheInterface().scenarioFamily);
    lobby.flags &= ~LobbySettings::forceReloadFlag;
}

// The loaded scenario launched from the lobby record (an empty name when none is loaded: the
// launch refuses it).
void LaunchLoadedScenario() {
    LobbySettings& lobby = TheWorld().lobbySettings;
    const std::string loaded = LoadedScenarioName();
    std::snprintf(lobby.scenarioName, sizeof lobby.scenarioName, "%s", loaded.c_str());
    TheFrontEndActionServices().LaunchGame();
}

void LaunchScenario(ActionContext&) { LaunchLoadedScenario(); }

// Double-clicks launch only in single player: in a network game the host starts it.
void LaunchScenarioByDoubleClick(ActionContext&) {
    if (!IsNetworkGame()) LaunchLoadedScenario();
}

void LaunchSavedGameByDoubleClick(ActionContext&) {
    World& world = TheWorld();
    if (IsNetworkGame() || world.saveNameBuffer[0] == '\0') return;
    const std::string name = world.saveNameBuffer;
    LaunchSavedGameAndTell(name);
}

// 0x6F9: the scenario's own setup again.
void RestoreScenarioDefaults(ActionContext&) {
    TheWorld().gameSetup.SetDefaults();
    LoadLobbyScenario();
}

// 0x6FD: the lobby of mode obUdef entered, with its scenario page.
void EnterLobbyOfMode(ActionContext& c) {
    const std::int32_t mode = c.object->obUdef;
    TheInterface().EnterLobby(std::uint32_t(mode));
    TheEventServices().ShowLayout("LOB_SCN", mode, nullptr, kKeepCurrent, 0);
}

// 0x642: the options kept, then the main menu's frame and its lobby page.
void SaveOptionsAndReturn(ActionContext&) {
    TheOptions().Save(TheAppSettings().optionsFile);
    GameUi& ui = TheGameUi();
    ui.activeRoot = ui.backdropLayer1;
    EventServices& events = TheEventServices();
    events.ShowLayout("FRAME", 0, ui.backdropLayer1, kKeepCurrent, 0);
    events.ShowLayout("LOB", 1, nullptr, kKeepCurrent, 0);
}

// 0x646: the tutorial the first context value names; the context is written back as it was.
void StartTutorialOfContext(ActionContext& c) { StartNamedTutorial(c.context0); }

// Double-click 0x645: the tutorial named by the first value of the object's own context slot.
void StartTutorialOfObjectSlot(ActionContext& c) {
    const std::int32_t slot = std::min<std::int32_t>(c.object->obUdefxc[3], kContextSlots - 1);
    StartNamedTutorial(TheInterface().panelSelection[slot]);
}

}  // namespace

bool LeadableSlot(std::int32_t slot) {
    if (slot < 1 || slot > kLastLeadableSlot) return false;
    const Region* region = TheWorld().RegionAtSlot(slot);
    return region && (region->regionType == kRegionHuman || region->regionType == kRegionComputer);
}

void RegisterLobbyActions(ActionTables& tables) {
    tables.change.Register(0x5B5, ChooseLeaning);
    tables.click.Register(0x5E0, ChooseGovernment);
    tables.change.Register(0x5E7, ChooseListKind);
    tables.change.Register(0x5F0, ChooseRegion);
    tables.click.Register(0x5F1, LaunchScenario);
    tables.change.Register(0x5F3, ChooseSavedGame);
    tables.doubleClick.Register(0x5F3, LaunchSavedGameByDoubleClick);
    tables.change.Register(0x5FE, ChooseScenario);
    tables.doubleClick.Register(0x5FE, LaunchScenarioByDoubleClick);
    tables.click.Register(0x642, SaveOptionsAndReturn);
    tables.doubleClick.Register(0x645, StartTutorialOfObjectSlot);
    tables.click.Register(0x646, StartTutorialOfContext);
    tables.click.Register(0x6F9, RestoreScenarioDefaults);
    tables.click.Register(0x6FD, EnterLobbyOfMode);
}

}  // namespace vt
