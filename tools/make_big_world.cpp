// make-big-world: writes the full-size test world as a data folder that the headless runner reads:
// a copy of the demo data folder with the generated map (MAPS\BigWorld.MAPX) and the scenario
// BigWorld (the demo scenario on the generated map, with the generated regions, units and
// facilities after its own). The world is built in memory first, and the folder written is read
// back and checked against it.
//
//   make-big-world [--seed N] [--data DIR] [--out DIR] [--width N] [--height N] [--regions N]
//                  [--bloc-units N] [--peace-units N]
//
// Defaults: seed 1, the repository's data folder, vantorel-big-world-<seed> in the system's
// temporary folder, and the full size (1850 x 760 hexes, 214 generated regions, two warring blocs
// of 5,000 army units each, signals stations at the capitals, missile batteries at the other
// coastal cities, a missile cruiser with its missiles in stock in each coastal city at peace);
// a smaller world
// is quicker to profile. Then, for instance:
//
//   vantorel-sim --data <out> --scenario BigWorld --days 30 --summary
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "big_world.h"
#include "platform/paths.h"
#include "screens/interface_state.h"
#include "sim/world_hash.h"
#include "units/unit.h"
#include "world/scenario_loader.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::big_world {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

struct Arguments {
    BigWorldOptions options;
    fs::path data = DemoDataFolder();
    fs::path out;
};

constexpr const char* kUsage =
    "usage: make-big-world [--seed N] [--data DIR] [--out DIR] [--width N] [--height N] [--regions N]"
    " [--bloc-units N] [--peace-units N]";

template <class Number>
Number ParseNumber(std::string_view option, std::string_view value) {
    Number number{};
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size())
        Fail(std::string(option) + " needs a whole number, not \"" + std::string(value) + "\"");
    return number;
}

Arguments ParseArguments(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) Fail("option " + std::string(arg) + " needs a value (" + kUsage + ")");
        const std::string_view value = argv[++i];
        if (arg == "--seed") {
            a.options.seed = ParseNumber<std::uint32_t>(arg, value);
        } else if (arg == "--width") {
            a.options.width = ParseNumber<std::int32_t>(arg, value);
        } else if (arg == "--height") {
            a.options.height = ParseNumber<std::int32_t>(arg, value);
        } else if (arg == "--regions") {
            a.options.regions = ParseNumber<std::int32_t>(arg, value);
        } else if (arg == "--bloc-units") {
            a.options.blocUnits = ParseNumber<std::int32_t>(arg, value);
        } else if (arg == "--peace-units") {
            a.options.peaceUnits = ParseNumber<std::int32_t>(arg, value);
        } else if (arg == "--data") {
            a.data = fs::path(value);
        } else if (arg == "--out") {
            a.out = fs::path(value);
        } else {
            Fail("unknown option " + std::string(arg) + " (" + kUsage + ")");
        }
    }
    if (a.out.empty()) a.out = fs::temp_directory_path() / ("vantorel-big-world-" + std::to_string(a.options.seed));
    // The folder is a copy of the data folder: inside it, the copy would copy itself.
    const auto folder = [](const fs::path& p) {
        const fs::path full = fs::weakly_canonical(p);
        return full.has_filename() ? full : full.parent_path();
    };
    const fs::path data = folder(a.data), out = folder(a.out);
    if (std::mismatch(data.begin(), data.end(), out.begin(), out.end()).first == data.end())
        Fail("the output folder must lie outside the data folder " + a.data.string());
    return a;
}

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
// world at every launch, and its second launch fails), and the generated sections after its own.
std::string BigWorldScenarioText(std::string demo, const std::string& sections) {
    ReplaceQuotedValue(demo, "mapfile", kScenarioName);
    ReplaceQuotedValue(demo, "savfile", std::string("CACHED - ") + kScenarioName);
    if (!demo.empty() && demo.back() != '\n') demo += '\n';
    return demo + sections;
}

fs::path ScenarioFile(const fs::path& root, const char* name) {
    const InterfaceState& ui = TheInterface();
    const std::string gamePath = std::string(ScenarioFolder(ui.gameMode, ui.scenarioFamily)) + name + ".Scenario";
    const PathResult where = ResolveGamePath(root, gamePath);
    if (!where) Fail("no scenario " + gamePath + " under " + root.string());
    return where.path();
}

void WriteDataFolder(const Arguments& a, const BigWorld& made) {
    std::error_code ec;
    fs::create_directories(a.out, ec);
    fs::copy(a.data, a.out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) Fail("cannot copy " + a.data.string() + " to " + a.out.string() + ": " + ec.message());
    const fs::path demoScenario = ScenarioFile(a.out, kDemoScenarioName);
    const std::string text = BigWorldScenarioText(ReadText(demoScenario), made.sections);
    WriteBytes(demoScenario.parent_path() / (std::string(kScenarioName) + ".Scenario"), text.data(), text.size());
    const fs::path maps = ResolveGamePath(a.out, "MAPS").path();
    WriteBytes(maps / (std::string(kScenarioName) + ".MAPX"), made.mapImage.data(), made.mapImage.size());
}

void PrintWorld(const World& world, const BigWorld& made) {
    const BigWorldCounts& c = made.counts;
    std::int64_t owned = 0;
    for (std::int32_t i = 0; i < world.HexCount(); ++i) owned += world.hexes[i].ownerSlot != 0;
    std::int32_t facilities = 0;
    for (const Unit* unit : world.units) facilities += (unit->unitFlags & kUnitFacility) != 0;
    std::printf("map: %d x %d hexes, %lld land, %lld owned (%.1f %%)\n", world.mapHeader.width, world.mapHeader.height,
                static_cast<long long>(c.landHexes), static_cast<long long>(owned),
                100.0 * double(owned) / double(world.HexCount()));
    std::printf("regions: %d generated + the demo's, %d slots in use\n", c.regions, world.simulation.regionCount);
    std::printf("cities: %d generated; roads through %d hexes; %.0f million people on the generated land\n", c.cities,
                c.roadHexes, double(c.people) / 1e6);
    std::printf("units: %d in the world, %d of them facilities (rows: %d units, %d facilities generated)\n",
                world.units.Count(), facilities, c.unitRows, c.facilityRows);
    std::printf("blocs: %d units of two blocs at war, %d pairs of regions at war\n", c.blocUnitRows, c.wars);
    std::printf("at peace: %d units of every category\n", c.peaceUnitRows);
    std::printf("special queues: %d sensor sites, %d missile batteries, %d missile cruisers with %d missiles in "
                "stock each (loaded once the world runs)\n",
                c.sensorSiteRows, c.launcherRows, c.missileCarrierRows, kMissilesPerCarrier);
}

int Run(const Arguments& a) {
    World& world = TheWorld();
    BigWorld made;
    std::uint64_t builtHash = 0;
    {
        ScopedDataRoot root(a.data);
        std::string error;
        if (!BuildBigWorld(world, a.options, &made, &error)) Fail(error);
        builtHash = HashWorldState(world);
        PrintWorld(world, made);
    }
    WriteDataFolder(a, made);

    // What the runner reads from the folder must be the world built in memory.
    ScopedDataRoot root(a.out);
    std::string error;
    if (!LoadScenarioAsRunner(world, kScenarioName, &error)) Fail(error);
    if (HashWorldState(world) != builtHash)
        Fail("the world read from " + a.out.string() + " differs from the one built");
    std::printf("written: %s (map %zu bytes, scenario %s); it loads as built, world-hash %s\n", a.out.string().c_str(),
                made.mapImage.size(), kScenarioName, FormatWorldHash(builtHash).c_str());
    return 0;
}

}  // namespace
}  // namespace vt::big_world

int main(int argc, char** argv) {
    try {
        return vt::big_world::Run(vt::big_world::ParseArguments(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-big-world: %s\n", e.what());
        return 1;
    }
}
