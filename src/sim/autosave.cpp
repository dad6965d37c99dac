#include "sim/autosave.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "shell/game_options.h"
#include "sim/simulation_services.h"
#include "sim/simulation_thread.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/saved_game.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kAutosaveLabelEntry = 4;
// Compact game files: the autosave is made often and need not be quick to read.
constexpr bool kAutosaveCompact = true;

// Only the simulation thread counts; a new game resets the count before that thread starts.
// The marker says "not counting yet": the first run then starts a full count.
constexpr std::int32_t kCountdownUnset = INT32_MIN;
std::atomic<std::int32_t> g_countdown{kCountdownUnset};

bool LeavesAutosavesToHost(const Options& options, SimulationServices& services) {
    return services.IsNetworkGame() && (options.miscFlags & Options::MiscFlag::nomplayautosave) &&
           !services.IsHost();
}

}  // namespace

std::string AutosaveName(const World& world, const AutosaveNaming& naming) {
    const Simulation& sim = world.simulation;
    char name[sizeof world.saveNameBuffer];
    if (naming.networkGame) {
        std::snprintf(name, sizeof name, "MPAUTOSAVE-%u", world.gameSetup.gameSeed + sim.minute);
        return name;
    }
    const std::uint32_t number = (naming.cheatFlags & Options::CheatFlag::autosaveDayCount)
                                     ? static_cast<std::uint32_t>(sim.daysElapsed)
                                     : 1u + (sim.flags >> 31);
    // The label and the player name come from the language files and the settings: each stays a
    // part of one file name of the save folder.
    std::snprintf(name, sizeof name, "%s-%s-%u", SaveNamePart(naming.label ? naming.label : "").c_str(),
                  SaveNamePart(naming.playerName ? naming.playerName : "").c_str(), number);
    return name;
}

void RunAutosaveCountdown(World& world) {
    const Options& options = TheOptions();
    const std::int32_t turns = options.autosaveturns;
    if (turns == 0) return;

    std::int32_t countdown = g_countdown.load();
    if (countdown == kCountdownUnset) countdown = turns;
    g_countdown.store(--countdown);
    if (countdown > 0) return;

    SimulationServices& services = TheSimulationServices();
    // The count stays run out, so every following day tries again.
    if (LeavesAutosavesToHost(options, services)) return;

    AutosaveNaming naming;
    naming.networkGame = services.IsNetworkGame();
    naming.cheatFlags = options.cheatFlags;
    naming.label = LocalizedText("localadditions", kAutosaveLabelEntry);
    naming.playerName = TheNetStage().playerName;
    const std::string name = AutosaveName(world, naming);
    std::snprintf(world.saveNameBuffer, sizeof world.saveNameBuffer, "%s", name.c_str());
    services.SaveGame(kAutosaveCompact);

    g_countdown.store(turns);
    world.simulation.flags ^= kSimSecondAutosaveName;
}

void ResetAutosaveCountdown() { g_countdown.store(kCountdownUnset); }

}  // namespace vt
