// The generator's shared pieces: its random numbers, names, and the plan of the regions that the
// map part makes and the sections part writes out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "big_world.h"
#include "world/containers.h"
#include "world/hex.h"

namespace vt::big_world {

// The demo's classes that the generated missile carriers are made of: the missile cruiser, whose
// missile places take the cruise missile.
inline constexpr int kMissileCruiserClass = 3004;
inline constexpr int kCruiseMissileClass = 5001;

// SplitMix64: small, fast and the same on every machine. Integer only, so the world does not
// depend on the caller's floating-point mode.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1 (n > 0).
    std::uint32_t Below(std::uint32_t n) { return std::uint32_t((Next() >> 32) * n >> 32); }
    // low..high, both included.
    std::int32_t Between(std::int32_t low, std::int32_t high) {
        return low + std::int32_t(Below(std::uint32_t(high - low + 1)));
    }

private:
    std::uint64_t state_;
};

// A stream of its own for each part of the world, so that changing one part leaves the others.
enum class Stream : std::uint64_t {
    kCapitals = 1,
    kPace,
    kLoyalty,
    kCities,
    kPeople,
    kFigures,
    kRegionNames,
    kCityNames,
    kUnits,
    kBlocs,
    kPeaceForces
};
Random StreamOf(std::uint32_t seed, Stream stream);

// A pronounceable name of two to three syllables, capitalised.
std::string MakeName(Random& random);

struct PlannedCity {
    HexCoord at;
    std::string name;
    std::uint64_t people = 0;
    bool capital = false;
    bool coastal = false;
};

struct PlannedRegion {
    std::uint16_t id = 0;
    std::string name;
    std::int32_t hexes = 0;
    std::int32_t theatre = 1;         // 1 west, 2 east: the demo's two theatres and continents
    std::uint64_t people = 0;         // on its hexes
    std::vector<PlannedCity> cities;  // the capital first
};

struct MapPlan {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Hex> hexes;
    std::vector<HexWord> words;
    std::vector<PlannedRegion> regions;
    BigWorldCounts counts;
};

// The hexes of the generated map, owners as region ids as a map file holds them, and the regions
// that hold them.
MapPlan PlanMap(const BigWorldOptions& options, const DemoCorner& corner);

// The scenario sections of the planned regions: their records, products, social spending and
// relations, the wars of the two blocs, their orders of battle, the facilities of their cities
// and their inclusion.
std::string WriteSections(const BigWorldOptions& options, const MapPlan& plan, BigWorldCounts& counts);

// The map file image of the plan with the demo header's scale, flags and names.
std::vector<std::uint8_t> MapImageOf(const MapPlan& plan, const MapHeader& demoHeader);

}  // namespace vt::big_world
