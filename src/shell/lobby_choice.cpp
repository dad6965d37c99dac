// The lobby's choice of a scenario or saved game: the record filled, the choice loaded for the
// lobby and, on the host of a network game, sent to the other players.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_launch.h"
#include "shell/lobby_settings.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/scenario_loader.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kLoadedFlags = LobbySettings::fromHostFlag | LobbySettings::hostSettingsFlag;

// The record's name and family come from the lobby's rows or from the host: the name must name a
// file of the lobby's folder and nothing else, and the family one of the folders.
bool RefusedChoice(const LobbySettings& lobby) {
    const char* name = lobby.scenarioName;
    if (!IsPlainFileName(name)) {
        LogLine("The lobby refused \"%s\": not a plain file name", name);
        return true;
    }
    if (lobby.lobbyChoice >= kScenarioFamilyCount) {
        LogLine("The lobby refused \"%s\": scenario family %u is not one of 0..%u", name, unsigned(lobby.lobbyChoice),
                unsigned(kScenarioFamilyCount - 1));
        return true;
    }
    return false;
}

// A single-player lobby plays the region the scenario names as its default.
void TakeDefaultRegion(World& world) {
    const Region* region = world.FindRegionById(world.gameSetup.defaultregion);
    if (region && region->slotIndex != 0) world.simulation.localSlot = region->slotIndex;
}

}  // namespace

std::int32_t LoadLobbyScenario() {
    World& world = TheWorld();
    LobbySettings& lobby = world.lobbySettings;
    lobby.scenarioName[kLobbyScenarioNameSize - 1] = '\0';
    if (RefusedChoice(lobby)) return kResultFail;

    TheInterface().scenarioFamily = lobby.lobbyChoice;
    const bool savedGame = (lobby.flags & LobbySettings::savedGameFlag) != 0;
    std::int32_t result = 0;
    if (savedGame) {
        result = world.LoadSavedGameData(lobby.scenarioName, 0);
    } else {
        world.Reset();
        result = world.LoadScenario(lobby.scenarioName, 0, kScenarioFlagsLobby, 1);
        if (GameUiMode() == kGameUiMapEditor) {
            if (result >= 0) world.FinishLoad(0);
            // The editor shows the whole map, whatever the scenario plays with.
            world.gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
        }
    }
    if (result < 0) return result;
    // The players chose regions of the world just replaced. Cleared once the new one stands, so
    // that a choice that fails sends the peers nothing.
    NetStage& stage = TheNetStage();
    if (IsNetworkGame() && stage.isHost) stage.ClearSlotChoices();
    if (savedGame) return result;
    MergeFlaggedRegions(world);
    if (!IsNetworkGame()) TakeDefaultRegion(world);
    return result;
}

std::int32_t SystemMessageServices::LoadLobbyScenario() { return vt::LoadLobbyScenario(); }

void LobbySettings::SelectScenario(const char* name, std::int32_t savedGame, std::uint32_t family) {
    // The name may be this record's own (the same choice loaded again).
    const std::string chosen = name ? name : "";
    std::snprintf(scenarioName, sizeof scenarioName, "%s", chosen.c_str());
    lobbyChoice = std::uint8_t(family & 0xFF);
    flags = (flags & ~(savedGameFlag | kLoadedFlags)) | (std::uint32_t(savedGame) & savedGameFlag);

    if (TheSystemMessageServices().LoadLobbyScenario() < 0) return;

    // The players believe the setup, the lobby record and the choice only from the host, so only
    // the host sends them, whoever asked for the choice.
    const NetStage& stage = TheNetStage();
    if (IsNetworkGame() && stage.isHost && stage.sessionActive) {
        SendHostBlocks(0);
        const SystemMessage message(SYS_SCENARIO_CHOSEN);
        SystemMessage::Send(&message, 0);
    }
    flags |= kLoadedFlags;
}

}  // namespace vt
