// The full-size world as a data folder, and its launch as the headless runner makes it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "big_world.h"
#include "shell/startup.h"
#include "platform/fp_mode.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/result_codes.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "sim_runner.h"
#include "world/record_handlers.h"
#include "world/saved_game.h"
#include "world/scenario_loader.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::big_world {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail("cannot read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const void* bytes, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    if (!out) Fail("cannot write " + file.string());
}

// Replaces the quoted value of the first `key` line of a scenario text.
void ReplaceQuotedValue(std::string& text, const char* key, const std::string& value) {
    const std::size_t at = text.find(key);
    const std::size_t open = at == std::string::npos ? at : text.find('"', at);
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos) Fail(std::string("the demo scenario has no ") + key + " key");
    text.replace(open + 1, close - open - 1, value);
}

// The demo scenario with its map section naming the generated map, its prepared game named after
// the new scenario (the game launch saves it under that name: naming the demo's would rebuild the
// world at every launch, and its second launch fails), and the generated sections at the end of its
// data block, before the block's closing `#endifset`. Outside the block a launch, which takes the
// prepared game, would read every generated unit and facility a second time.
std::string BigWorldScenarioText(std::string demo, const std::string& sections) {
    ReplaceQuotedValue(demo, "mapfile", kScenarioName);
    ReplaceQuotedValue(demo, "savfile", std::string("CACHED - ") + kScenarioName);
    constexpr std::string_view kBlockEnd = "#endifset";
    std::size_t end = demo.rfind(kBlockEnd);
    // The directive opens a line.
    while (end != std::string::npos && end != 0 && demo[end - 1] != '\n') end = demo.rfind(kBlockEnd, end - 1);
    if (end == std::string::npos) Fail("the demo scenario has no data block closed by #endifset");
    std::string block = sections;
    if (!block.empty() && block.back() != '\n') block += '\n';
    demo.insert(end, block);
    return demo;
}

fs::path ScenarioFile(const fs::path& root, const char* name) {
    const InterfaceState& ui = TheInterface();
    const std::string gamePath = std::string(ScenarioFolder(ui.gameMode, ui.scenarioFamily)) + name + ".Scenario";
    const PathResult where = ResolveGamePath(root, gamePath);
    if (!where) Fail("no scenario " + gamePath + " under " + root.string());
    return where.path();
}

void WriteFolder(const fs::path& data, const fs::path& outFolder, const BigWorld& made) {
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    fs::copy(data, outFolder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) Fail("cannot copy " + data.string() + " to " + outFolder.string() + ": " + ec.message());
    const fs::path demoScenario = ScenarioFile(outFolder, kDemoScenarioName);
    const std::string text = BigWorldScenarioText(ReadText(demoScenario), made.sections);
    WriteBytes(demoScenario.parent_path() / (std::string(kScenarioName) + ".Scenario"), text.data(), text.size());
    const fs::path maps = ResolveGamePath(outFolder, "MAPS").path();
    WriteBytes(maps / (std::string(kScenarioName) + ".MAPX"), made.mapImage.data(), made.mapImage.size());
}

}  // namespace

bool WriteBigWorldFolder(const fs::path& data, const fs::path& out, const BigWorld& made, std::string* error) {
    try {
        WriteFolder(data, out, made);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool StartAndPassThroughSave(World& world, const fs::path& folder, std::string* error) {
    sim_tool::PlayBuiltWorld();
    sim_tool::EndRun();
    const fs::path file = folder / "started.SAV";
    if (WriteSavedGameFile(world, file, 0) != kResultOk) {
        if (error) *error = "cannot save the world built to " + file.string();
        return false;
    }
    const sim_tool::LaunchOutcome loaded = sim_tool::LaunchSavedGame(file);
    sim_tool::EndRun();
    std::error_code ec;
    fs::remove(file, ec);
    if (!loaded.ok && error) *error = "the world built, saved, " + loaded.error;
    return loaded.ok;
}

bool LaunchAsRunner(World& world, const char* scenario, const fs::path& cacheFolder, std::string* error) {
    SetGameFloatingPointMode();
    ClearRefusedFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    world.Reset();
    const sim_tool::LaunchOutcome launch = sim_tool::LaunchScenario(scenario, sim_tool::kDefaultGameSeed, cacheFolder);
    const std::string what = std::string("the launch of the scenario ") + scenario;
    if (!launch.ok) {
        if (error) *error = what + " " + launch.error;
        return false;
    }
    if (RefusedFileCount() != 0) {
        if (error) *error = what + " refused a file";
        return false;
    }
    return true;
}

}  // namespace vt::big_world
