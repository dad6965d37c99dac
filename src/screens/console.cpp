#include "screens/console.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "gui/hap_object.h"
#include "platform/log.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/window_messages.h"
#include "sim/economy_report.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "world/record_heap.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

using CheatFlag = Options::CheatFlag;

constexpr int kSatelliteKinds = 3;
constexpr int kAiLevelSettings = 3;
constexpr float kCheatMoneySmall = 1e10f;
constexpr float kCheatMoneyLarge = 1e11f;
// "cheat instantwin" wins as a scenario's own victory does.
constexpr std::int32_t kConsoleVictoryCode = 1;

// The cheats that flip one bit of the cheat flag word.
struct CheatToggle {
    const char* text;
    std::uint32_t flag;
};
constexpr CheatToggle kCheatToggles[] = {
    {"cheat onedaybuild", CheatFlag::onedaybuild}, {"cheat allunit", CheatFlag::allunit},
    {"cheat breakground", CheatFlag::breakground}, {"cheat moreoffers", CheatFlag::moreoffers},
    {"cheat eventnow", CheatFlag::eventnow},       {"cheat endday", CheatFlag::endday},
    {"cheat nomove", CheatFlag::nomove},           {"cheat meshtest", CheatFlag::meshtest},
};

bool Is(const char* text, const char* command) { return std::strcmp(text, command) == 0; }

// A region a war declaration can name: slot 0 holds the default region, which no declaration
// names (its command would be refused, and the cheat would end having done nothing).
bool LiveRegionAt(const World& world, std::uint32_t slot) {
    if (slot == 0) return false;
    const Region* region = world.RegionAtSlot(int(slot));
    return region && region->IsLive();
}

void PostWarDeclaration(std::uint32_t region, std::uint32_t target) {
    GameCommand* command = NewRecord<GameCommand>(CMD_DECLARE_WAR, std::uint8_t(region));
    command->args[0] = target;
    GameCommand::Post(command);
}

// One war between two other regions: the first pair met from the frame tick and the game's seed
// whose regions live and are not yet at war.
void DeclareWarBetweenOthers(World& world) {
    const std::uint32_t n = std::uint32_t(world.simulation.LastRegionSlot());
    if (n == 0) return;  // no region to choose from (and no division by it)
    const std::uint32_t t = TheGameUi().frameTick.load();
    const std::uint32_t s = world.gameSetup.gameSeed;
    for (std::uint32_t i = 0; i <= n; ++i) {
        const std::uint32_t a = (t + i) % n;
        const std::uint32_t b = (s + t + 2 * i) % n;
        if (a == b || !LiveRegionAt(world, a) || !LiveRegionAt(world, b)) continue;
        if (world.RegionAtSlot(int(a))->confirmedState.atWarSet.Has(int(b))) continue;
        PostWarDeclaration(a, b);
        return;
    }
}

// One war declared on the player by the first living region met from the frame tick.
void DeclareWarOnPlayer(World& world) {
    const std::uint32_t n = std::uint32_t(world.simulation.LastRegionSlot());
    const Region* local = world.localRegion;
    if (n == 0 || !local) return;
    const std::uint32_t localSlot = local->slotIndex;
    const std::uint32_t t = TheGameUi().frameTick.load();
    for (std::uint32_t i = 0; i <= n; ++i) {
        const std::uint32_t a = (t + i) % n;
        if (a == localSlot || !LiveRegionAt(world, a) || local->confirmedState.atWarSet.Has(int(a))) continue;
        PostWarDeclaration(a, localSlot);
        return;
    }
}

void WinNow(World& world) {
    Simulation& simulation = world.simulation;
    simulation.victoryCode = kConsoleVictoryCode;
    const std::int32_t slot = simulation.localSlot;
    if (slot >= 0 && slot < kRegionSlots) simulation.winnerSet[slot >> 5] |= 1u << (slot & 31);
    PostWindowMessage(kWmGameEvent, kGameEventGameWon, 0);
}

void ToggleFullMapShow() {
    Options& options = TheOptions();
    options.interfaceFlags ^= Options::InterfaceFlag::bfullmapshow;
    const bool shown = (options.interfaceFlags & Options::InterfaceFlag::bfullmapshow) != 0;
    HapObject::ChangeStateNotify(TheGameUi().fullScreenBox, ObState::OBS_HIDDEN, shown, 0, 0, 0, 0, 1);
}

// The cheats; false for a text that is none of them.
bool RunCheat(World& world, const char* text) {
    for (const CheatToggle& toggle : kCheatToggles) {
        if (!Is(text, toggle.text)) continue;
        TheOptions().cheatFlags ^= toggle.flag;
        return true;
    }
    if (Is(text, "cheat instantwin")) {
        WinNow(world);
        return true;
    }
    if (Is(text, "cheat fullmapshow")) {
        ToggleFullMapShow();
        return true;
    }
    if (Is(text, "cheat noaiinit")) {
        for (std::int32_t slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot)
            if (Region* region = world.RegionAtSlot(slot))
                for (int k = 0; k < kAiLevelSettings; ++k) region->confirmedState.aiLevels[k] = 0;
        return true;
    }
    if (Is(text, "cheat e=mc2")) {
        const std::int32_t count = world.techs ? std::min(world.simulation.techCount, kTechCount) : 0;
        for (std::int32_t i = 0; i < count; ++i) world.techs[i].days = 1.0f;
        return true;
    }
    if (Is(text, "cheat mervik")) {
        DeclareWarBetweenOthers(world);
        return true;
    }
    if (Is(text, "cheat etbrmffg")) {
        DeclareWarOnPlayer(world);
        return true;
    }
    if (Is(text, "cheat blueskies")) {
        world.simulation.InitWeatherFronts();
        world.simulation.UpdateHexWeather();
        return true;
    }
    Region* local = world.localRegion;
    if (!local) return false;
    if (Is(text, "cheat satellite")) {
        for (int k = 0; k < kSatelliteKinds; ++k) {
            ++local->programmeLaunched[k];
            ++local->pendingState.programmeOrders[k];
            ++local->confirmedState.programmeOrders[k];
            local->programmeLevel[k] = 1.0f;
        }
    } else if (Is(text, "cheat maxsat")) {
        for (int k = 0; k < kSatelliteKinds; ++k) {
            ++local->programmeStock[k];
            local->programmeLevel[k] = 1.0f;
        }
    } else if (Is(text, "eoatv ivnjyoc")) {
        local->treasury += kCheatMoneySmall;
    } else if (Is(text, "poxvh hywpjbnl")) {
        local->treasury += kCheatMoneyLarge;
    } else if (Is(text, "cheat shelovesmenot") || Is(text, "cheat shelovesme")) {
        const float value = Is(text, "cheat shelovesme") ? 1.0f : 0.0f;
        local->worldRelations = value;  // the figure stored before worldintegrity
        local->worldintegrity = value;
        local->domsubsidyrating = value;
    } else if (Is(text, "cheat finalexam")) {
        local->techlevel += 1.0f;
    } else if (Is(text, "cheat stresstest")) {
        const std::int32_t count = world.techs ? std::min(world.simulation.techCount, kTechCount) : 0;
        for (std::int32_t i = 0; i < count; ++i)
            if (world.techs[i].defined) local->GrantTech(std::uint32_t(i));
        world.ComputeTechEffects();
    } else {
        return false;
    }
    return true;
}

}  // namespace

void RunConsoleCommand(const char* text) {
    if (!text || IsNetworkGame()) return;
    World& world = TheWorld();
    Options& options = TheOptions();
    if (Is(text, "semqi fzakhuuzovn")) {
        world.gameSetup.ruleFlags |= GameSetup::RuleFlag::cheatsUsed;
        return;
    }
    if (Is(text, "log on") || Is(text, "log off")) {
        const bool on = Is(text, "log on");
        if (on) options.miscFlags |= Options::MiscFlag::outlogdef;
        else options.miscFlags &= ~Options::MiscFlag::outlogdef;
        SetLogOn(on);
        SetEconomyReportSwitch(on);  // the daily economy report goes to the log while it is on
        return;
    }
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::cheatsUsed)) return;
    // The simulation thread reads what the cheats change (the cheat flags among it): they change
    // between its steps.
    std::lock_guard<std::recursive_mutex> step(world.Lock(WorldLock::SimulationStep));
    RunCheat(world, text);
}

}  // namespace vt
