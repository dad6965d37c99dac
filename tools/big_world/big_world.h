// The full-size test world: the demo data set grown onto the default 1850 x 760 map with a
// couple of hundred generated regions, their cities, facilities and units, deterministic from a
// seed. Benchmarks build it in memory (BuildBigWorld); make-big-world writes the same world as a
// data folder that the headless runner reads. Nothing of it is kept in the repository.
//
// The world is loaded as the headless runner loads a scenario: the demo scenario is read with
// the generated map handed to it where it asks for its map (the demo archipelago keeps its place
// in the north-west corner, so its units stand where they stood), then the generated regions,
// units and facilities are read through the same section handlers, the slots are given out and
// the load is finished as a new game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "world/hex.h"
#include "world/map_header.h"

namespace vt {
class World;
}

namespace vt::big_world {

// The scenario the written data folder holds the world under.
inline constexpr const char* kScenarioName = "BigWorld";
// The demo scenario the world grows from, and the key line of its map section.
inline constexpr const char* kDemoScenarioName = "Solvane";

// The cruise missiles in stock beside each missile cruiser of the generated world: its missile
// places.
inline constexpr std::int32_t kMissilesPerCarrier = 8;

struct BigWorldOptions {
    std::uint32_t seed = 1;
    std::int32_t width = 1850;  // the default map
    std::int32_t height = 760;
    std::int32_t regions = 214;      // generated, besides the demo's own six; 248 at most
    std::int32_t ownedPercent = 40;  // of all hexes, the demo's corner included
    // Two blocs of western regions at war with each other, each with this many army units of its
    // own besides the regions' orders of battle, half of them along the borders with the other bloc.
    std::int32_t blocUnits = 5000;
    std::int32_t blocRegions = 16;   // regions of each bloc
    // Units of every category shared out among the regions outside the blocs, at peace: army units
    // in their cities, aircraft at the capital (some in reserve), ships and submarines at a coastal
    // capital, missiles in stock.
    std::int32_t peaceUnits = 4800;
};

// What the generator made.
struct BigWorldCounts {
    std::int64_t landHexes = 0;
    std::int64_t ownedHexes = 0;
    std::int32_t regions = 0;  // generated regions that got land
    std::int32_t cities = 0;   // capitals included
    std::int32_t facilityRows = 0;
    std::int32_t unitRows = 0;
    std::int32_t blocUnitRows = 0;  // of them, the units of the two warring blocs
    std::int32_t peaceUnitRows = 0;  // and the units of the regions at peace
    std::int32_t sensorSiteRows = 0;      // facilities with sensors (a signals station at each capital)
    std::int32_t launcherRows = 0;        // missile batteries (with stores) at the other coastal cities
    std::int32_t missileCarrierRows = 0;  // missile cruisers in the coastal cities at peace, each with its stock
    std::int32_t wars = 0;          // pairs of regions at war from the start
    std::int32_t roadHexes = 0;
    std::uint64_t people = 0;  // on the generated map
};

// The generated world as the files give it: the whole map file image ("MAPS\<name>.MAPX") and
// the sections a scenario appends to give the regions, their relations, units and facilities.
struct BigWorld {
    std::vector<std::uint8_t> mapImage;
    std::string sections;
    BigWorldCounts counts;
};

// The repository's demo data folder.
std::filesystem::path DemoDataFolder();

// Loads `scenario` of the data root into the World as the headless runner does: data files
// initialised, options at their defaults, the World reset, the scenario read with the runner's
// default game seed, slots given out and the load finished as a new game. Sets the game's floating-point mode on the
// calling thread. The World must be the current one. False, with the reason in `error`, when the scenario cannot be
// read.
bool LoadScenarioAsRunner(World& world, const char* scenario, std::string* error);

// Writes the data folder `out`: a copy of the data folder `data` with the generated map
// (MAPS\BigWorld.MAPX) and the scenario BigWorld, the demo scenario on that map with the generated
// sections at the end of its data block (its `#ifset 3` block, which a launch from the prepared
// game leaves unread). False, with the reason in `error`, when it cannot be written.
bool WriteBigWorldFolder(const std::filesystem::path& data, const std::filesystem::path& out, const BigWorld& made,
                         std::string* error);

// The world just built, started as a game starts (sim_tool::PlayBuiltWorld) and passed once
// through a saved game written in `folder` (and removed), as a launch passes the world it reads
// through its prepared game: what the launch of the written scenario must give back. False, with
// the reason in `error`, when the saved game cannot be written or read back.
bool StartAndPassThroughSave(World& world, const std::filesystem::path& folder, std::string* error);

// Launches `scenario` of the data root as the headless runner does (data files initialised,
// options at their defaults, the World reset, then the game's launch from the lobby: the prepared
// game built in `cacheFolder` (empty: a folder of the call's own) when missing, and the game
// started from it, with the runner's default seed). The game's threads are recorded, not started;
// days run with sim_tool::RunWholeDays. False, with the reason in `error`, when the launch fails
// or refuses a file.
bool LaunchAsRunner(World& world, const char* scenario, const std::filesystem::path& cacheFolder, std::string* error);

// The same for the full-size world grown from the demo scenario of the data root (the demo data
// folder). `made`, when given, receives the generated files' content.
bool BuildBigWorld(World& world, const BigWorldOptions& options, BigWorld* made = nullptr,
                   std::string* error = nullptr);

// The generated world's first deployment, on a world that runs (its hexes' spread levels set):
// each missile cruiser takes cruise missiles from its region's stock one at a time, as a stock with
// a deploy order hands them out, until its missile places are full or the stock is empty. The
// scenario files cannot hold units aboard others, so a world read from them starts with every
// missile in stock. Returns the missiles loaded.
std::int32_t LoadMissileCarriers(World& world);

// ---- The generator's parts (big_world_map.cpp, big_world_sections.cpp) ----

// The demo map the generated one keeps in its north-west corner, as its file gives it (owners
// still as region ids).
struct DemoCorner {
    const Hex* hexes = nullptr;  // width x height
    const HexWord* words = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Generates the world (options as BuildBigWorld accepts them); the generated map keeps the scale, flags and names of the demo map's
// header.
BigWorld GenerateBigWorld(const BigWorldOptions& options, const DemoCorner& corner, const MapHeader& demoHeader);

}  // namespace vt::big_world
