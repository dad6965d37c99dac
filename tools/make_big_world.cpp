// make-big-world: writes the full-size test world as a data folder that the headless runner reads:
// a copy of the demo data folder with the generated map (MAPS\BigWorld.MAPX) and the scenario
// BigWorld (the demo scenario on the generated map, with the generated regions, units and
// facilities at the end of its data block). The world is built in memory first; the folder written
// is read back and checked against it, then launched as the runner launches it (the prepared game
// built, then played from), which must give back exactly the units built under their owners.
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
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "big_world.h"
#include "sim/facility_step.h"
#include "sim/world_hash.h"
#include "sim_runner.h"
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

// One unit or facility of the world as the launch must give it back: its owner, class and hex,
// in the order of the World's unit list.
struct UnitMark {
    std::uint8_t owner = 0;
    std::uint16_t classId = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool facility = false;
    bool operator==(const UnitMark&) const = default;
};

std::vector<UnitMark> MarkUnits(const World& world) {
    std::vector<UnitMark> marks;
    marks.reserve(std::size_t(world.units.Count()));
    for (const Unit* unit : world.units)
        marks.push_back({unit->ownerSlot, unit->classId, unit->x, unit->y, (unit->unitFlags & kUnitFacility) != 0});
    return marks;
}

std::string Describe(const UnitMark& m) {
    return std::string(m.facility ? "facility" : "unit") + " of class " + std::to_string(m.classId) + " owned by slot " +
           std::to_string(m.owner) + " on hex " + std::to_string(m.x) + "," + std::to_string(m.y);
}

// The game's launch of the written scenario, as the runner makes it: it must give back every
// unit and facility of `expected` once, each with its owner, class and hex.
void CheckLaunch(World& world, const std::vector<UnitMark>& expected) {
    std::string error;
    if (!LaunchAsRunner(world, kScenarioName, {}, &error)) Fail(error);
    sim_tool::EndRun();
    const std::vector<UnitMark> launched = MarkUnits(world);
    const auto facilities = [](const std::vector<UnitMark>& marks) {
        return std::count_if(marks.begin(), marks.end(), [](const UnitMark& m) { return m.facility; });
    };
    if (launched.size() != expected.size() || facilities(launched) != facilities(expected))
        Fail("the launch gives " + std::to_string(launched.size()) + " units (" + std::to_string(facilities(launched)) +
             " facilities) where the world built has " + std::to_string(expected.size()) + " (" +
             std::to_string(facilities(expected)) + ")");
    const auto [b, l] = std::mismatch(expected.begin(), expected.end(), launched.begin());
    if (b != expected.end())
        Fail("unit " + std::to_string(b - expected.begin() + 1) + " of the launch is a " + Describe(*l) +
             ", in the world built a " + Describe(*b));
}

int Run(const Arguments& a) {
    World& world = TheWorld();
    BigWorld made;
    std::uint64_t builtHash = 0;
    std::vector<UnitMark> builtUnits;
    std::vector<UnitMark> expected;
    std::size_t startedExtra = 0;
    std::string error;
    {
        ScopedDataRoot root(a.data);
        if (!BuildBigWorld(world, a.options, &made, &error)) Fail(error);
        builtHash = HashWorldState(world);
        builtUnits = MarkUnits(world);
        PrintWorld(world, made);
        if (!WriteBigWorldFolder(a.data, a.out, made, &error)) Fail(error);
        if (!StartAndPassThroughSave(world, a.out, &error)) Fail(error);
        // What the launch of the written scenario must give back: every unit generated, in its
        // place in the list and under its owner, and after them the units the start makes of its
        // own (the garrison teams of the intelligence facilities). A unit built where it could not
        // stand is placed by the start, so its hex may differ.
        expected = MarkUnits(world);
        if (expected.size() < builtUnits.size())
            Fail(std::to_string(builtUnits.size()) + " units were built; a saved game of the world started keeps " +
                 std::to_string(expected.size()) + " of them");
        const auto kept = [](const UnitMark& built, const UnitMark& started) {
            return built.owner == started.owner && built.classId == started.classId && built.facility == started.facility;
        };
        const auto [b, s] = std::mismatch(builtUnits.begin(), builtUnits.end(), expected.begin(), kept);
        if (b != builtUnits.end())
            Fail("unit " + std::to_string(b - builtUnits.begin() + 1) + " of a saved game of the world started is a " +
                 Describe(*s) + ", in the world built a " + Describe(*b));
        for (auto m = expected.begin() + std::ptrdiff_t(builtUnits.size()); m != expected.end(); ++m)
            if (m->classId != kGarrisonTeamClass)
                Fail("a saved game of the world started holds a " + Describe(*m) + " that was not built");
        startedExtra = expected.size() - builtUnits.size();
    }

    // What the runner reads from the folder must be the world built in memory, both as the lobby
    // reads it and as the game's launch gives it.
    ScopedDataRoot root(a.out);
    if (!LoadScenarioAsRunner(world, kScenarioName, &error)) Fail(error);
    if (HashWorldState(world) != builtHash)
        Fail("the world read from " + a.out.string() + " differs from the one built");
    CheckLaunch(world, expected);
    std::printf("written: %s (map %zu bytes, scenario %s); it loads as built, world-hash %s; its launch gives the %zu "
                "units of the world built, started and saved, each under its owner (%zu of them made by the start)\n",
                a.out.string().c_str(), made.mapImage.size(), kScenarioName, FormatWorldHash(builtHash).c_str(),
                expected.size(), startedExtra);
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
