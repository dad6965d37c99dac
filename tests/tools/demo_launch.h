// The demo scenario launched in-process, as the runner launches it, for the tests that play parts
// of the demo with orders of their own. Holds the game's floating-point mode and the demo's data
// root for as long as the test runs.
#pragma once

#include "platform/fp_mode.h"
#include "shell/game_options.h"
#include "sim_runner.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {

struct DemoLaunch {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root{VT_DATA_DIR};
    LaunchOutcome outcome;

    DemoLaunch() {
        InitDataFiles();
        TheOptions().SetDefaults();
        TheWorld().Reset();
        outcome = LaunchScenario("Solvane", kDefaultGameSeed, {});
    }
};

}  // namespace vt::sim_tool
