#include "sim/speed.h"

#include <algorithm>

#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "sim/chat.h"
#include "sim/simulation_services.h"
#include "world/localized_text.h"
#include "world/simulation.h"
#include "world/speed_level.h"

namespace vt {

namespace {

constexpr int kSpeedChangePhrase = 35;
constexpr int kLevelsBelowFastest = kFastestSpeedLevel;  // levels 0..5 are looked up in the table

}  // namespace

std::int32_t SpeedRateOfLevel(const Options& options, std::int32_t level) {
    level = std::clamp(level, kPauseSpeedLevel, kFastestSpeedLevel);
    const std::int32_t rate = options.speedrateslices[level];
    return (options.interfaceFlags & Options::InterfaceFlag::bspeeddouble) ? rate * 2 : rate;
}

std::string SpeedChangeChatText(std::int32_t level) {
    const char* phrase = LocalizedText("localphrases", kSpeedChangePhrase);
    if (!phrase) return {};
    const char* name = LocalizedText("gamespeed", level);
    return FormatPhraseWithText(phrase, name ? name : "");
}

std::int32_t Simulation::SpeedLevel() const {
    const Options& options = TheOptions();
    for (std::int32_t level = 0; level < kLevelsBelowFastest; ++level) {
        if (MinutesPerSecond(*this) <= SpeedRateOfLevel(options, level)) return level;
    }
    return kFastestSpeedLevel;
}

void Simulation::SetSpeed(std::int32_t level, bool apply) {
    InterfaceState& ui = TheInterface();
    flags &= ~kSimFastestSpeed;
    ui.stateWord &= ~kInterfacePaused;
    // Between two turns only the start of the next turn sets the game going.
    if (turnMode == 1 && !(flags & kSimTurnRunning)) return;

    // Levels come from buttons, hot keys and saved games: anything outside 0..6 is the nearest level.
    level = std::clamp(level, kPauseSpeedLevel, kFastestSpeedLevel);
    SimulationServices& services = TheSimulationServices();
    const bool networkGame = services.IsNetworkGame();
    if (networkGame && level != SpeedLevel()) {
        const std::string text = SpeedChangeChatText(level);
        if (!text.empty()) services.SendChatToAll(text.c_str());
    }

    const std::int32_t rate = SpeedRateOfLevel(TheOptions(), level);
    if (level > kPauseSpeedLevel) {
        ui.stateWord &= ~kInterfaceResumeAfterLoad;
        SetResumeSpeedLevel(*this, static_cast<std::uint8_t>(level));
    }
    if (rate == 0) ui.stateWord |= kInterfacePaused;

    if (!networkGame || apply) {
        SetMinutesPerSecond(*this, rate);
        if (!networkGame && level == kFastestSpeedLevel) flags |= kSimFastestSpeed;
    }
    // Every machine applies the rate when the command runs (and wakes its threads for it).
    if (services.IsGameRunning()) services.PostSpeedCommand(rate);
    RequestScreenRefresh();
}

}  // namespace vt
