// The demo scenario launched in-process, as the runner launches it, for the tests that play parts
// of the demo with orders of their own. Holds the game's floating-point mode and the demo's data
// root for as long as the test runs. SheetOverDemo (sheet_over_demo.h) plays a code
// sheet over it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/fp_mode.h"
#include "shell/startup.h"
#include "shell/game_options.h"
#include "sim_runner.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {

struct DemoLaunch {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root;
    LaunchOutcome outcome;
    std::int32_t daysStopped = 0;  // RunWholeDays' code for the days asked: 0 when they ran

    DemoLaunch() : DemoLaunch(VT_DATA_DIR, "Solvane", false, 0) {}
    // The scenario of the data folder launched; with `readWords` the language's word lists read
    // after the launch, as the program's start reads them; then `days` whole days played (none
    // after a launch that failed).
    DemoLaunch(const std::filesystem::path& data, const char* scenario, bool readWords, std::int32_t days)
        : root(data) {
        InitDataFiles();
        TheOptions().SetDefaults();
        TheWorld().Reset();
        outcome = LaunchScenario(scenario, kDefaultGameSeed, {});
        if (!outcome.ok) return;
        if (readWords) ReadLocalizedTables();
        if (days > 0) daysStopped = RunWholeDays(days);
    }
};

}  // namespace vt::sim_tool
