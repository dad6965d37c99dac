#include "shell/network_game.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/chat_line.h"
#include "shell/player_slot.h"
#include "sim/chat.h"
#include "sim/command_executor.h"
#include "sim/simulation_thread.h"
#include "sim/speed.h"
#include "sim/transport.h"
#include "world/saved_game.h"
#include "world/simulation.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt {

// Every machine of a network game pauses at the pause command's minute, so that all stop on the
// same minute; a running speed may start at once wherever the command arrives, since it changes
// no shared state. A single-player game applies every speed at once.
void SetSimulationSpeed(bool confirmed, std::int32_t minutesPerSecond) {
    if (minutesPerSecond < 0) {
        // The speed may come from a peer: a negative rate would stall the speed sleep's sums.
        LogLine("Ignored a game speed of %d minutes per second", minutesPerSecond);
        return;
    }
    const bool networkGame = IsNetworkGame();
    const bool applies = confirmed ? networkGame && minutesPerSecond == 0 : !networkGame || minutesPerSecond != 0;
    if (!applies) return;

    Simulation& simulation = TheWorld().simulation;
    SetMinutesPerSecond(simulation, minutesPerSecond);
    if (minutesPerSecond > 0) {
        // The level the pause button resumes at follows the rate that is running.
        SetResumeSpeedLevel(simulation, static_cast<std::uint8_t>(simulation.SpeedLevel()));
        TheSimulationEvents().run.Set();
        TheAiWorkerEvents().run.Set();
    }
    // A pause resets no event: the threads reset their own run events when they see the rate 0.
    InterfaceState& ui = TheInterface();
    RequestScreenRefresh();
    if (minutesPerSecond == 0)
        ui.stateWord |= kInterfacePaused;
    else
        ui.stateWord &= ~kInterfacePaused;
}

// A save asked for while the game is paused is written at once on every machine, since no minute
// runs before it; in a running game every machine writes it at the command's minute, so that all
// save the same state.
void SaveMultiplayerGame(bool confirmed) {
    World& world = TheWorld();
    const Simulation& simulation = world.simulation;
    const bool paused = MinutesPerSecond(simulation) == 0;
    if (confirmed == paused) return;

    // The scenario's name comes from the host's data: it stays a part of one file name.
    const std::string scenario =
        SaveNamePart(std::string_view(simulation.scenarioName, strnlen(simulation.scenarioName, sizeof simulation.scenarioName)));
    const std::uint32_t number = world.gameSetup.gameSeed + simulation.minute;
    char name[sizeof world.saveNameBuffer];
    std::snprintf(name, sizeof name, "MPSAVE-%s-%u", scenario.c_str(), number);
    SetSaveName(world, name);
    world.SaveGame(0, 0);  // a failure is logged by the save

    if (!TheNetStage().isHost) return;
    char text[sizeof world.saveNameBuffer + 16];
    std::snprintf(text, sizeof text, "SAVEGAME:  %s", world.saveNameBuffer);
    ChatLine* line = NewRecord<ChatLine>(0u, kEveryPlayerSlot, text);
    line->Send();
    ChatLine::Destroy(line);
}

// This machine keeps no checksum tables of its own, so a peer's report has nothing to be compared
// with: it is released and nothing else happens.
void CompareSyncChecksums(std::uint8_t, std::uint32_t, std::uint32_t reportSize, PayloadRef report) {
    FreePayloadBlock(report, reportSize);
}

void AssignRegionControl(World& world) {
    Simulation& simulation = world.simulation;
    for (int slot = 1; slot < kRegionSlots; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region) continue;
        region->playerSlotIndex = 0;
        std::memset(region->playerName, 0, sizeof region->playerName);
        if (region->regionType == kRegionHuman) region->regionType = kRegionComputer;
    }
    auto playable = [&](int slot) -> Region* {
        Region* region = world.RegionAtSlot(slot);
        return region && region->regionType != kRegionEmpty ? region : nullptr;
    };

    if (!IsNetworkGame()) {
        std::int32_t local = simulation.localSlot <= 0 ? 1 : simulation.localSlot;  // a damaged slot counts as none
        while (local <= simulation.regionCount && local < kRegionSlots && !playable(local)) ++local;
        Region* region = local <= simulation.regionCount ? playable(local) : nullptr;
        simulation.localSlot = region ? local : 0;
        if (region) region->regionType = kRegionHuman;
        return;
    }

    // The session's threads may still replace the slot table (a table from the host): each record
    // is read and changed under the slot lock, and the regions are set outside it.
    std::recursive_mutex& slotLock = TheNetStage().slotLock;
    for (int index = 1; index < kPlayerSlots; ++index) {
        PlayerSlot player;
        {
            std::lock_guard<std::recursive_mutex> guard(slotLock);
            PlayerSlot& live = world.playerSlots[index];
            if (live.slotState == PlayerSlot::kSlotFree) live.slotState = PlayerSlot::kSlotComputer;
            player.slotState = live.slotState;
            player.regionSlot = live.regionSlot;
            std::memcpy(player.playerName, live.playerName, sizeof player.playerName);
        }
        if (player.slotState == PlayerSlot::kSlotHuman && player.regionSlot != 0) {
            Region* region = playable(player.regionSlot);
            if (!region) {
                LogLine("Player slot %d chose region slot %u, which holds no region; the choice is cleared", index,
                        unsigned(player.regionSlot));
                std::lock_guard<std::recursive_mutex> guard(slotLock);
                world.playerSlots[index].regionSlot = 0;
                continue;
            }
            region->playerSlotIndex = static_cast<std::uint32_t>(index);
            region->regionType = kRegionHuman;
            std::snprintf(region->playerName, sizeof region->playerName, "%.*s", int(sizeof region->playerName - 1),
                          player.playerName);
        }
    }
}

}  // namespace vt
