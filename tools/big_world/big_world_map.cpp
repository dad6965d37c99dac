// The generated map: continents from layered value noise, terrain from height and moisture, the
// regions grown over the land from their capitals until the owned share is reached, cities,
// people, development levels, resources and the roads from each city to its capital. Everything
// is integer arithmetic over the seed, so the same seed gives the same map on every machine.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <queue>
#include <vector>

#include "big_world_internal.h"
#include "world/hex_geometry.h"

namespace vt::big_world {

namespace {

// Terrain indices of the demo data set's terrain table.
enum Terrain : std::uint8_t {
    kSea = 0,
    kShallows = 1,
    kLake = 2,
    kLowland = 3,
    kFarmland = 4,
    kWoodland = 5,
    kWetland = 6,
    kHeath = 7,
    kUrban = 8,
    kDunes = 9,
    kScrubland = 10,
    kOrchards = 11,
    kPineForest = 12,
    kSaltFlats = 13,
    kRockyShore = 14,
    kFloodplain = 15,
    kUplands = 16,
    kUplandForest = 17,
    kMountains = 18,
    kTerrainTypes = 19,
};

// The share of a region's rural people that a hex of each terrain draws, in thousandths (the
// demo map's weights).
constexpr std::array<std::int32_t, kTerrainTypes> kRuralWeight = {0,   0,    0,   1000, 2000, 500,  300, 400, 0,  200,
                                                                  400, 1500, 400, 100,  200,  1500, 600, 400, 100};
// What crossing a hex costs a region growing over the land: borders settle along mountains,
// forests and marshes.
constexpr std::array<std::int32_t, kTerrainTypes> kCrossingCost = {0, 0, 0, 2, 2, 3, 4, 2, 2, 3,
                                                                   2, 2, 3, 3, 2, 2, 4, 5, 8};

// Natural resources by terrain (the demo map's yields): terrain, product, level.
struct Yield {
    std::uint8_t terrain, product, level;
};
constexpr Yield kYields[] = {
    {kLowland, 0, 1},      {kFarmland, 0, 3},     {kWoodland, 1, 2},   {kHeath, 2, 1},
    {kScrubland, 2, 1},    {kOrchards, 0, 2},     {kPineForest, 1, 3}, {kSaltFlats, 2, 1},
    {kRockyShore, 2, 2},   {kFloodplain, 0, 2},   {kUplands, 2, 2},    {kUplands, 4, 1},
    {kUplandForest, 1, 2}, {kUplandForest, 2, 1}, {kMountains, 2, 3},  {kMountains, 5, 2},
};
// Products found in deposits rather than by terrain: petroleum, coal, ore.
constexpr std::uint8_t kDepositProducts[] = {3, 4, 5};

constexpr std::uint8_t kOwnedLoyalty = 0xF0;
constexpr std::int32_t kTheatreAreaColumns = 8;   // 8 x 8 areas: the 64 of a theatre
constexpr std::int32_t kCornerMargin = 10;        // open sea around the demo's corner
constexpr std::int32_t kLandShareAboveOwned = 6;  // per cent of the map that is land nobody holds
constexpr std::int32_t kMountainShare = 3;        // per cent of the land
constexpr std::int32_t kUplandShare = 8;
constexpr std::int32_t kCapitalPercent = 8;
constexpr std::int32_t kCityPercent = 3;
constexpr std::int32_t kHexesPerCity = 700;
constexpr std::int32_t kMostCities = 6;  // besides the capital

// ---- Noise ----

std::uint32_t Lattice(std::uint32_t seed, std::uint32_t layer, std::int32_t x, std::int32_t y) {
    std::uint64_t h = std::uint64_t(seed) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(layer) * 0xD1B54A32D192ED03ull ^
                      std::uint64_t(std::uint32_t(x)) * 0xC2B2AE3D27D4EB4Full ^
                      std::uint64_t(std::uint32_t(y)) * 0x165667B19E3779F9ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return std::uint32_t((h ^ (h >> 31)) & 0xFFFF);
}

// Smoothly interpolated lattice values one `cell` apart: 0..65535.
std::int64_t ValueNoise(std::uint32_t seed, std::uint32_t layer, std::int32_t x, std::int32_t y, std::int64_t cell) {
    const std::int32_t cx = std::int32_t(x / cell), cy = std::int32_t(y / cell);
    const std::int64_t fx = x - cx * cell, fy = y - cy * cell;
    auto smooth = [cell](std::int64_t f) { return f * f * (3 * cell - 2 * f) / (cell * cell); };
    const std::int64_t wx = smooth(fx), wy = smooth(fy);
    const std::int64_t top = Lattice(seed, layer, cx, cy) * (cell - wx) + Lattice(seed, layer, cx + 1, cy) * wx;
    const std::int64_t bottom =
        Lattice(seed, layer, cx, cy + 1) * (cell - wx) + Lattice(seed, layer, cx + 1, cy + 1) * wx;
    return (top * (cell - wy) + bottom * wy) / (cell * cell);
}

struct Octave {
    std::int64_t cell, weight;
};

std::int64_t LayeredNoise(std::uint32_t seed, std::uint32_t layer, std::int32_t x, std::int32_t y,
                          std::initializer_list<Octave> octaves) {
    std::int64_t sum = 0;
    std::uint32_t octaveLayer = layer * 16;
    for (const Octave& o : octaves) sum += o.weight * ValueNoise(seed, octaveLayer++, x, y, o.cell);
    return sum;
}

// The smallest value that at most `wanted` of `values` reach or pass (values 0..limit).
std::int64_t ValueForTopCount(const std::vector<std::int64_t>& values, std::int64_t limit, std::int64_t wanted,
                              const std::function<bool(std::size_t)>& counts) {
    constexpr int kShift = 6;
    std::vector<std::int64_t> histogram(std::size_t(limit >> kShift) + 2, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (counts(i)) ++histogram[std::size_t(std::clamp<std::int64_t>(values[i], 0, limit) >> kShift)];
    std::int64_t above = 0;
    for (std::size_t bin = histogram.size(); bin-- > 0;) {
        if (above + histogram[bin] > wanted) return std::int64_t(bin + 1) << kShift;
        above += histogram[bin];
    }
    return 0;
}

// ---- The map ----

class MapMaker {
public:
    MapMaker(const BigWorldOptions& options, const DemoCorner& corner)
        : o_(options),
          corner_(corner),
          width_(options.width),
          height_(options.height),
          count_(std::int64_t(width_) * height_) {}

    MapPlan Make() {
        plan_.width = width_;
        plan_.height = height_;
        plan_.hexes.assign(std::size_t(count_), Hex{});
        plan_.words.assign(std::size_t(count_), HexWord{});
        terrain_.assign(std::size_t(count_), kSea);
        RaiseLand();
        PaintTerrain();
        PlaceCapitals();
        GrowRegions();
        WriteOwners();
        PlaceCities();
        SpreadPeople();
        LayRoads();
        PasteDemoCorner();
        CountWhatWasMade();
        return std::move(plan_);
    }

private:
    std::int32_t X(std::int64_t i) const { return std::int32_t(i % width_); }
    std::int32_t Y(std::int64_t i) const { return std::int32_t(i / width_); }
    bool InCornerBox(std::int32_t x, std::int32_t y) const {
        return x < corner_.width + kCornerMargin && y < corner_.height + kCornerMargin;
    }
    bool IsLand(std::int64_t i) const { return terrain_[std::size_t(i)] > kLake; }

    // Index of the neighbour in direction d, or -1 off the map (the map does not wrap).
    std::int64_t Neighbour(std::int64_t i, int d) const {
        const std::int32_t x = X(i), y = Y(i);
        const HexStep step = HexNeighbourStep(x, d);
        const std::int32_t nx = x + step.dx, ny = y + step.dy;
        if (nx < 0 || nx >= width_ || ny < 0 || ny >= height_) return -1;
        return std::int64_t(ny) * width_ + nx;
    }
    template <class Test>
    bool AnyNeighbour(std::int64_t i, Test test) const {
        for (int d = 0; d < kHexDirectionCount; ++d) {
            const std::int64_t n = Neighbour(i, d);
            if (n >= 0 && test(n)) return true;
        }
        return false;
    }

    // Height from five octaves, pressed down toward the map's edges and around the demo's corner
    // so that the continents end in open sea; land is the highest share of the map.
    void RaiseLand() {
        constexpr std::int64_t kHeightLimit = 16 * 65535;
        constexpr std::int32_t kEdgeMarginX = 60, kEdgeMarginY = 45;
        constexpr std::int64_t kEdgeDrop = 600000;
        heights_.resize(std::size_t(count_));
        for (std::int64_t i = 0; i < count_; ++i) {
            const std::int32_t x = X(i), y = Y(i);
            std::int64_t e = LayeredNoise(o_.seed, 1, x, y, {{256, 8}, {96, 4}, {40, 2}, {16, 1}, {7, 1}});
            const std::int32_t dx = std::min(x, width_ - 1 - x), dy = std::min(y, height_ - 1 - y);
            if (dx < kEdgeMarginX) e -= (kEdgeMarginX - dx) * kEdgeDrop / kEdgeMarginX;
            if (dy < kEdgeMarginY) e -= (kEdgeMarginY - dy) * kEdgeDrop / kEdgeMarginY;
            if (InCornerBox(x, y)) e = 0;
            heights_[std::size_t(i)] = std::max<std::int64_t>(e, 0);
        }
        const std::int64_t landWanted = count_ * std::min(95, o_.ownedPercent + kLandShareAboveOwned) / 100;
        landHeight_ = std::max<std::int64_t>(
            1, ValueForTopCount(heights_, kHeightLimit, landWanted, [](std::size_t) { return true; }));
        std::int64_t land = 0;
        for (std::int64_t i = 0; i < count_; ++i)
            if (heights_[std::size_t(i)] >= landHeight_) {
                terrain_[std::size_t(i)] = kLowland;
                ++land;
            }
        const auto isLand = [&](std::size_t i) { return terrain_[i] != kSea; };
        mountainHeight_ = ValueForTopCount(heights_, kHeightLimit, land * kMountainShare / 100, isLand);
        uplandHeight_ =
            ValueForTopCount(heights_, kHeightLimit, land * (kMountainShare + kUplandShare) / 100, isLand);
    }

    std::uint8_t LandTerrain(std::int64_t i) const {
        const std::int32_t x = X(i), y = Y(i);
        const std::int64_t e = heights_[std::size_t(i)];
        const std::int64_t moisture = LayeredNoise(o_.seed, 2, x, y, {{180, 4}, {60, 2}, {20, 1}}) * 1000 / (7 * 65536);
        const std::uint32_t pick = Lattice(o_.seed, 3, x, y);
        const bool lowlying = e < landHeight_ + 12000;
        if (e >= mountainHeight_) return kMountains;
        if (e >= uplandHeight_) return moisture > 520 ? kUplandForest : kUplands;
        if (moisture > 800) return lowlying ? kWetland : kPineForest;
        if (moisture > 640) return kWoodland;
        if (moisture > 470) return lowlying ? kFloodplain : pick % 5 == 0 ? kOrchards : kFarmland;
        if (moisture > 330) return kLowland;
        if (moisture > 200) return pick % 2 ? kHeath : kScrubland;
        return pick % 3 ? kDunes : kSaltFlats;
    }

    void PaintTerrain() {
        for (std::int64_t i = 0; i < count_; ++i)
            if (IsLand(i)) terrain_[std::size_t(i)] = LandTerrain(i);
        // Lakes inland, rocky stretches of coast, shallows along every shore.
        for (std::int64_t i = 0; i < count_; ++i) {
            if (!IsLand(i)) continue;
            const std::int32_t x = X(i), y = Y(i);
            const bool coast = AnyNeighbour(i, [&](std::int64_t n) { return terrain_[std::size_t(n)] == kSea; });
            if (coast && Lattice(o_.seed, 4, x, y) % 6 == 0)
                terrain_[std::size_t(i)] = kRockyShore;
            else if (!coast && ValueNoise(o_.seed, 5, x, y, 24) > 60500)
                terrain_[std::size_t(i)] = kLake;
        }
        for (std::int64_t i = 0; i < count_; ++i) {
            if (terrain_[std::size_t(i)] == kSea && AnyNeighbour(i, [&](std::int64_t n) { return IsLand(n); }))
                terrain_[std::size_t(i)] = kShallows;
        }
        for (std::int64_t i = 0; i < count_; ++i) {
            Hex& hex = plan_.hexes[std::size_t(i)];
            const std::int32_t x = X(i), y = Y(i);
            hex.SetTerrainIndex(terrain_[std::size_t(i)]);
            hex.theatreByte = std::uint8_t(IsLand(i) ? (x < width_ / 2 ? 1 : 2) : 0);
            hex.theatreArea = std::uint8_t((y * kTheatreAreaColumns / height_) * kTheatreAreaColumns +
                                           x * kTheatreAreaColumns / width_);
            if (IsLand(i)) SetResources(i, plan_.words[std::size_t(i)]);
        }
    }

    void SetResources(std::int64_t i, HexWord& word) const {
        const std::uint8_t t = terrain_[std::size_t(i)];
        for (const Yield& y : kYields)
            if (y.terrain == t) word.SetResourceLevel(y.product, std::max<int>(y.level, word.ResourceLevel(y.product)));
        for (const std::uint8_t product : kDepositProducts) {
            const std::int64_t n = ValueNoise(o_.seed, 10 + product, X(i), Y(i), 28);
            const int level = n > 61000 ? 3 : n > 57000 ? 2 : 0;
            if (level > word.ResourceLevel(product)) word.SetResourceLevel(product, level);
        }
    }

    // Capitals spread over the land: each at least a fair share's distance from the others, the
    // distance relaxed when the land runs out of room.
    void PlaceCapitals() {
        Random random = StreamOf(o_.seed, Stream::kCapitals);
        std::int64_t land = 0;
        for (std::int64_t i = 0; i < count_; ++i) land += IsLand(i);
        const std::int32_t wanted = std::clamp(o_.regions, 1, kLastGeneratedRegion);
        std::int64_t spacing = 1;
        while ((spacing + 1) * (spacing + 1) * wanted * 3 < land) ++spacing;  // about sqrt(land / regions) / 1.7
        std::int64_t tries = 0;
        while (std::int32_t(capitals_.size()) < wanted && spacing > 0) {
            const std::int64_t i = std::int64_t(random.Below(std::uint32_t(count_)));
            if (++tries % (std::int64_t(wanted) * 200) == 0) spacing = spacing * 4 / 5;
            if (!IsLand(i)) continue;
            const std::int32_t x = X(i), y = Y(i);
            const bool clear = std::none_of(capitals_.begin(), capitals_.end(), [&](std::int64_t c) {
                const std::int64_t dx = X(c) - x, dy = Y(c) - y;
                return dx * dx + dy * dy < spacing * spacing;
            });
            if (clear) capitals_.push_back(i);
        }
    }

    // Every region grows from its capital at a pace of its own, cheapest crossing first, until the
    // owned share of the map is reached; the land farthest from any capital stays nobody's.
    void GrowRegions() {
        Random random = StreamOf(o_.seed, Stream::kPace);
        const std::int32_t n = std::int32_t(capitals_.size());
        std::vector<std::int64_t> pace(static_cast<std::size_t>(n));
        for (std::int64_t& p : pace) p = random.Between(7, 13);
        owner_.assign(std::size_t(count_), 0);
        parent_.assign(std::size_t(count_), -1);
        std::vector<std::int64_t> cost(std::size_t(count_), INT64_MAX);

        std::int64_t cornerOwned = 0;
        for (std::int32_t y = 0; y < std::min(corner_.height, height_); ++y)
            for (std::int32_t x = 0; x < std::min(corner_.width, width_); ++x) {
                const Hex& hex = corner_.hexes[std::size_t(y) * corner_.width + x];
                cornerOwned += (hex.ownerSlot | hex.presenceBits) != 0;
            }
        const std::int64_t wanted = count_ * o_.ownedPercent / 100 - cornerOwned;

        // (cost, hex, region) packed so that ties fall the same way on every machine.
        using Entry = std::pair<std::int64_t, std::int64_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> frontier;
        auto push = [&](std::int64_t c, std::int64_t hex, std::int32_t region, std::int64_t from) {
            if (c >= cost[std::size_t(hex)]) return;
            cost[std::size_t(hex)] = c;
            parent_[std::size_t(hex)] = from;
            frontier.emplace(c, hex << 8 | region);
        };
        for (std::int32_t r = 0; r < n; ++r) push(0, capitals_[std::size_t(r)], r, -1);
        std::int64_t owned = 0;
        // Every capital is its region's, however little of the map is left to hold.
        while (!frontier.empty() && (owned < wanted || frontier.top().first == 0)) {
            const auto [c, packed] = frontier.top();
            frontier.pop();
            const std::int64_t hex = packed >> 8;
            const std::int32_t region = std::int32_t(packed & 0xFF);
            if (owner_[std::size_t(hex)] != 0 || c != cost[std::size_t(hex)]) continue;
            owner_[std::size_t(hex)] = std::uint16_t(region + 1);
            ++owned;
            for (int d = 0; d < kHexDirectionCount; ++d) {
                const std::int64_t next = Neighbour(hex, d);
                if (next < 0 || !IsLand(next) || owner_[std::size_t(next)] != 0) continue;
                push(c + CrossingCost(next) * pace[std::size_t(region)], next, region, hex);
            }
        }
        // A hex reached but not taken leads nowhere.
        for (std::int64_t i = 0; i < count_; ++i)
            if (owner_[std::size_t(i)] == 0) parent_[std::size_t(i)] = -1;
    }

    // The terrain's cost, roughened by a field of its own so that borders wander.
    std::int64_t CrossingCost(std::int64_t i) const {
        const std::int64_t roughness = ValueNoise(o_.seed, 6, X(i), Y(i), 18) / 16384;  // 0..3
        return kCrossingCost[terrain_[std::size_t(i)]] * (2 + roughness);
    }

    static std::uint16_t RegionId(std::int32_t region) {
        // Ids whose last two digits are 00 would leave the owner byte of their hexes empty.
        return std::uint16_t((kFirstGeneratedHundred + region / 99) * 100 + 1 + region % 99);
    }

    void WriteOwners() {
        Random names = StreamOf(o_.seed, Stream::kRegionNames);
        Random loyalty = StreamOf(o_.seed, Stream::kLoyalty);
        plan_.regions.resize(capitals_.size());
        for (std::size_t r = 0; r < capitals_.size(); ++r) {
            PlannedRegion& region = plan_.regions[r];
            region.id = RegionId(std::int32_t(r));
            region.name = MakeName(names);
            region.theatre = X(capitals_[r]) < width_ / 2 ? 1 : 2;
        }
        for (std::int64_t i = 0; i < count_; ++i) {
            const std::uint16_t o = owner_[std::size_t(i)];
            if (!o) continue;
            PlannedRegion& region = plan_.regions[o - 1];
            ++region.hexes;
            Hex& hex = plan_.hexes[std::size_t(i)];
            hex.ownerSlot = std::uint8_t(region.id % 100);
            hex.claimSlot = hex.ownerSlot;
            hex.presenceBits = std::uint8_t(region.id / 100);
            // Most of a region is loyal; some of it less so.
            const std::uint32_t roll = loyalty.Below(100);
            const std::uint8_t level = roll < 85 ? kOwnedLoyalty : std::uint8_t(0x80 + 0x10 * (roll % 7));
            hex.neighbourFlags = std::uint8_t((hex.neighbourFlags & ~Hex::kLoyaltyMask) | level);
        }
        regionHexes_.assign(capitals_.size(), {});
        for (std::int64_t i = 0; i < count_; ++i)
            if (const std::uint16_t o = owner_[std::size_t(i)]) regionHexes_[o - 1].push_back(i);
    }

    bool IsCoastal(std::int64_t i) const {
        return AnyNeighbour(i, [&](std::int64_t n) {
            return terrain_[std::size_t(n)] == kSea || terrain_[std::size_t(n)] == kShallows;
        });
    }

    // Cities away from the capital and from each other: the farthest of a few candidates each.
    void PlaceCities() {
        Random random = StreamOf(o_.seed, Stream::kCities);
        Random names = StreamOf(o_.seed, Stream::kCityNames);
        constexpr int kCandidates = 24;
        constexpr std::int64_t kClosest = 9;  // squared distance
        for (std::size_t r = 0; r < plan_.regions.size(); ++r) {
            PlannedRegion& region = plan_.regions[r];
            const std::vector<std::int64_t>& hexes = regionHexes_[r];
            std::vector<std::int64_t> placed{capitals_[r]};
            const std::int32_t extra = std::min(kMostCities, region.hexes / kHexesPerCity) +
                                       (region.hexes > 300 ? std::int32_t(random.Below(2)) : 0);
            for (std::int32_t c = 0; c < extra && !hexes.empty(); ++c) {
                std::int64_t best = -1, bestDistance = -1;
                for (int k = 0; k < kCandidates; ++k) {
                    const std::int64_t i = hexes[random.Below(std::uint32_t(hexes.size()))];
                    std::int64_t nearest = INT64_MAX;
                    for (const std::int64_t p : placed) {
                        const std::int64_t dx = X(p) - X(i), dy = Y(p) - Y(i);
                        nearest = std::min(nearest, dx * dx + dy * dy);
                    }
                    if (nearest > bestDistance) {
                        best = i;
                        bestDistance = nearest;
                    }
                }
                if (bestDistance >= kClosest) placed.push_back(best);
            }
            for (std::size_t k = 0; k < placed.size(); ++k) {
                const std::int64_t i = placed[k];
                PlannedCity city;
                city.at = HexCoord(std::uint16_t(X(i)), std::uint16_t(Y(i)));
                city.name = MakeName(names);
                city.capital = k == 0;
                city.coastal = IsCoastal(i);
                region.cities.push_back(city);
                terrain_[std::size_t(i)] = kUrban;
                Hex& hex = plan_.hexes[std::size_t(i)];
                hex.SetTerrainIndex(kUrban);
                hex.hexFlags |= Hex::kUrban;
            }
        }
    }

    // People per hex differ from region to region (a skewed draw, on average about fifteen
    // thousand); the capital and the cities take their shares, the rest live on the land by its
    // terrain. Developed land has a level by its people; much wild land has none.
    void SpreadPeople() {
        Random random = StreamOf(o_.seed, Stream::kPeople);
        for (std::size_t r = 0; r < plan_.regions.size(); ++r) {
            PlannedRegion& region = plan_.regions[r];
            const std::uint64_t spread = random.Below(40000);
            const std::uint64_t density = 2000 + spread * spread / 40000;
            const std::uint64_t people = std::uint64_t(region.hexes) * density;
            std::uint64_t rural = people;
            for (PlannedCity& city : region.cities) {
                city.people = people * std::uint64_t(city.capital ? kCapitalPercent : kCityPercent) / 100;
                rural -= city.people;
                const std::int64_t i = std::int64_t(city.at.y) * width_ + city.at.x;
                plan_.words[std::size_t(i)].SetPopulation(
                    std::uint32_t(std::min<std::uint64_t>(city.people, UINT32_MAX)));
                plan_.hexes[std::size_t(i)].spreadLevel = std::uint8_t(200 + random.Below(56));
            }
            std::uint64_t totalWeight = 0;
            std::vector<std::uint64_t> weights(regionHexes_[r].size());
            for (std::size_t k = 0; k < weights.size(); ++k) {
                const std::int64_t i = regionHexes_[r][k];
                if (terrain_[std::size_t(i)] == kUrban) continue;
                weights[k] = std::uint64_t(kRuralWeight[terrain_[std::size_t(i)]]) * (500 + random.Below(1000)) / 1000;
                totalWeight += weights[k];
            }
            const std::uint64_t ruralHexes = std::max<std::uint64_t>(1, regionHexes_[r].size() - region.cities.size());
            const std::uint64_t mean = std::max<std::uint64_t>(1, rural / ruralHexes);
            for (std::size_t k = 0; k < weights.size() && totalWeight > 0; ++k) {
                const std::int64_t i = regionHexes_[r][k];
                if (terrain_[std::size_t(i)] == kUrban) continue;
                const std::uint64_t pop = rural * weights[k] / totalWeight;
                plan_.words[std::size_t(i)].SetPopulation(std::uint32_t(std::min<std::uint64_t>(pop, UINT32_MAX)));
                const bool wild = kRuralWeight[terrain_[std::size_t(i)]] <= 200 && random.Below(10) < 6;
                plan_.hexes[std::size_t(i)].spreadLevel =
                    wild ? 0 : std::uint8_t(std::min<std::uint64_t>(180, 10 + 40 * pop / mean));
            }
            for (const std::int64_t i : regionHexes_[r]) region.people += plan_.words[std::size_t(i)].Population();
        }
    }

    int DirectionTo(std::int64_t from, std::int64_t to) const {
        for (int d = 0; d < kHexDirectionCount; ++d)
            if (Neighbour(from, d) == to) return d;
        return kNoHexDirection;
    }

    static bool HasSegment(const Hex& hex, int a, int b) {
        for (const std::uint8_t slot : hex.linkSlots)
            if ((slot & Hex::kLinkInUse) && (slot & 7) == a && ((slot >> 3) & 7) == b) return true;
        return false;
    }
    static bool HasEnd(const Hex& hex, int direction) {
        for (const std::uint8_t slot : hex.linkSlots)
            if ((slot & Hex::kLinkInUse) && ((slot & 7) == direction || ((slot >> 3) & 7) == direction)) return true;
        return false;
    }
    // A road segment through the hex, in its first free link slot; false when both are taken.
    static bool AddSegment(Hex& hex, int a, int b) {
        if (a > b) std::swap(a, b);
        if (HasSegment(hex, a, b)) return true;
        for (int s = 0; s < 2; ++s) {
            if (hex.linkSlots[s] & Hex::kLinkInUse) continue;
            hex.linkSlots[s] = std::uint8_t(Hex::kLinkInUse | a | (b << 3));
            const int ends = (a != kNoHexDirection ? Hex::kLinkEnd0 : 0) | (b != kNoHexDirection ? Hex::kLinkEnd1 : 0);
            hex.linkStatePending = std::uint8_t(hex.linkStatePending | (ends << (4 * s)));
            hex.linkStateConfirmed = hex.linkStatePending;
            hex.weatherFlags = std::uint8_t((hex.weatherFlags & Hex::kWeatherMask) | Hex::kLinkComplete);
            return true;
        }
        return false;
    }

    // A road from every city along the way its region grew to it, back to the capital; it ends
    // where it meets the road of an earlier city, which goes on the same way.
    void LayRoads() {
        for (const PlannedRegion& region : plan_.regions) {
            for (std::size_t c = 1; c < region.cities.size(); ++c) {
                std::int64_t previous = -1;
                std::int64_t here = std::int64_t(region.cities[c].at.y) * width_ + region.cities[c].at.x;
                while (here >= 0) {
                    const std::int64_t next = parent_[std::size_t(here)];
                    Hex& hex = plan_.hexes[std::size_t(here)];
                    const int toNext = next >= 0 ? DirectionTo(here, next) : kNoHexDirection;
                    const bool joined = next >= 0 && HasEnd(hex, toNext);
                    const int toPrevious = previous >= 0 ? DirectionTo(here, previous) : kNoHexDirection;
                    if (!AddSegment(hex, toPrevious, toNext) || joined) break;
                    previous = here;
                    here = next;
                }
            }
        }
    }

    // The demo map keeps its place, byte for byte, so that its scenario's units and facilities
    // stand where they stood.
    void PasteDemoCorner() {
        const std::int32_t w = std::min(corner_.width, width_), h = std::min(corner_.height, height_);
        for (std::int32_t y = 0; y < h; ++y) {
            std::copy_n(corner_.hexes + std::size_t(y) * corner_.width, w,
                        plan_.hexes.begin() + std::int64_t(y) * width_);
            std::copy_n(corner_.words + std::size_t(y) * corner_.width, w,
                        plan_.words.begin() + std::int64_t(y) * width_);
        }
    }

    void CountWhatWasMade() {
        BigWorldCounts& counts = plan_.counts;
        for (std::int64_t i = 0; i < count_; ++i) {
            const Hex& hex = plan_.hexes[std::size_t(i)];
            const bool inCorner = X(i) < corner_.width && Y(i) < corner_.height;
            counts.landHexes += inCorner ? (hex.TerrainIndex() > kLake) : IsLand(i);
            counts.ownedHexes += (hex.ownerSlot | (inCorner ? hex.presenceBits : 0)) != 0;
            counts.roadHexes += !inCorner && (hex.linkSlots[0] & Hex::kLinkInUse) != 0;
        }
        for (const PlannedRegion& region : plan_.regions) {
            counts.regions += region.hexes > 0;
            counts.cities += std::int32_t(region.cities.size());
            counts.people += region.people;
        }
    }

public:
    static constexpr std::int32_t kFirstGeneratedHundred = 2;  // the demo's ids are 101..106
    static constexpr std::int32_t kLastGeneratedRegion = 248;  // 255 slots less the demo's seven

private:
    const BigWorldOptions& o_;
    const DemoCorner& corner_;
    const std::int32_t width_, height_;
    const std::int64_t count_;
    MapPlan plan_;
    std::vector<std::uint8_t> terrain_;
    std::vector<std::int64_t> heights_;
    std::int64_t landHeight_ = 0, mountainHeight_ = 0, uplandHeight_ = 0;
    std::vector<std::int64_t> capitals_;
    std::vector<std::uint16_t> owner_;  // 1 + the region's index; 0 nobody
    std::vector<std::int64_t> parent_;  // the hex the region reached it from
    std::vector<std::vector<std::int64_t>> regionHexes_;
};

}  // namespace

Random StreamOf(std::uint32_t seed, Stream stream) {
    Random mix(std::uint64_t(seed) << 8 | std::uint64_t(stream));
    return Random(mix.Next());
}

std::string MakeName(Random& random) {
    static constexpr const char* kOnsets[] = {"b", "br", "c", "d", "dr", "f",  "g", "gr", "h", "k", "kr", "l",
                                              "m", "n",  "p", "r", "s",  "st", "t", "th", "v", "w", "z",  "sh"};
    static constexpr const char* kVowels[] = {"a", "e", "i", "o", "u", "ae", "ei", "ou", "ia", "y"};
    static constexpr const char* kEndings[] = {"", "n", "r", "s", "l", "th", "nd", "ra", "via", "mar", "ia", "en"};
    std::string name;
    const int syllables = 2 + int(random.Below(2));
    for (int s = 0; s < syllables; ++s) {
        name += kOnsets[random.Below(std::size(kOnsets))];
        name += kVowels[random.Below(std::size(kVowels))];
    }
    name += kEndings[random.Below(std::size(kEndings))];
    name[0] = char(name[0] - 'a' + 'A');
    return name;
}

MapPlan PlanMap(const BigWorldOptions& options, const DemoCorner& corner) { return MapMaker(options, corner).Make(); }

}  // namespace vt::big_world
