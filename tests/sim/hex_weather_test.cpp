// The weather layer laid down at once: the fronts' placement, the weather bits of every hex from
// fronts, neighbours and draws, snow cover by row, season and the warm band, and the season figure.
//
// The fronts sit at fixed coordinates far outside a small map, so most cases place them by hand.
// A generator at (0, 0) draws 0 for ever: then every hex's base, noise and snow draw are known
// (base 0, noise 0, snow draw 5) and the scores follow from the fronts and neighbours alone.
#include "sim/hex_weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/population_spread.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::uint8_t kRainAndCloud = kWeatherPrecipitation | kWeatherCloud;

std::uint32_t DayNumber(int year, int month, int day) {
    GameDate date{};
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    date.ComputeDayNumber();
    return date.dayNumber;
}

// A fresh generator in the given state, to foresee the draws the layer takes.
struct Generator {
    Simulation sim;
    Generator(std::uint32_t x, std::uint32_t y) {
        sim.xorshiftState[0] = x;
        sim.xorshiftState[1] = y;
    }
    std::uint32_t Draw() { return sim.Draw(); }
};

class HexWeatherTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(world_); }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    static void MakeWorld(std::unique_ptr<World>& world) {
        world = std::make_unique<World>();
        SetCurrentWorld(world.get());
        world->Reset();
    }

    void MakeMap(int width, int height, bool wraps = false) {
        ASSERT_EQ(NewMapOfSize(*world_, width, height), 0);
        if (wraps) world_->mapHeader.flags |= kMapWrapsEastWest;
        width_ = width;
    }

    Simulation& sim() { return world_->simulation; }
    Hex& At(int x, int y) { return world_->hexes[y * width_ + x]; }
    int Sky(int x, int y) { return At(x, y).weatherFlags & kRainAndCloud; }

    // Every draw 0 from here on.
    void ZeroDraws() {
        sim().xorshiftState[0] = 0;
        sim().xorshiftState[1] = 0;
    }
    // One front of the given intensity; the other seven have none and so add nothing.
    void OnlyFront(std::int16_t x, std::int16_t y, float intensity) {
        for (int j = 0; j < kWeatherFrontCount; ++j) {
            sim().fronts[j] = {0, 0};
            sim().frontIntensity[j] = 0.0f;
        }
        sim().fronts[0] = {x, y};
        sim().frontIntensity[0] = intensity;
    }
    // A date whose season distance is `distance` (0..180): 31 January plus that many days.
    void SetSeasonDistance(int distance) { sim().currentDate = DayNumber(2001, 1, 31) + std::uint32_t(distance); }

    ScopedGameFloatingPointMode fpMode_;
    std::unique_ptr<World> world_;
    int width_ = 0;
};

// ---- The fronts ----

struct ColumnRange {
    int first;
    int last;
    int row;
};
// The placement of fronts 0..7; front 5 is fixed.
constexpr ColumnRange kFrontColumns[kWeatherFrontCount] = {
    {200, 300, 150}, {500, 800, 140}, {800, 1000, 150}, {1100, 1300, 100},
    {1400, 1500, 120}, {1500, 1500, 160}, {400, 600, 420}, {900, 1100, 400},
};

TEST_F(HexWeatherTest, FrontsTakeSevenColumnDrawsThenEightIntensities) {
    sim().xorshiftState[0] = 0x12345678u;
    sim().xorshiftState[1] = 0x9abcdef1u;
    Generator g(0x12345678u, 0x9abcdef1u);

    sim().InitWeatherFronts();

    for (int j = 0; j < kWeatherFrontCount; ++j) {
        const ColumnRange& c = kFrontColumns[j];
        const int span = c.last - c.first + 1;
        const int column = span == 1 ? c.first : c.first + int(g.Draw() % std::uint32_t(span));
        EXPECT_EQ(sim().fronts[j].x, column) << "front " << j;
        EXPECT_EQ(sim().fronts[j].y, c.row) << "front " << j;
    }
    for (int j = 0; j < kWeatherFrontCount; ++j)
        EXPECT_EQ(sim().frontIntensity[j], g.sim.DrawFraction() + 0.5f) << "front " << j;
    EXPECT_EQ(sim().xorshiftState[0], g.sim.xorshiftState[0]);
    EXPECT_EQ(sim().xorshiftState[1], g.sim.xorshiftState[1]);
}

TEST_F(HexWeatherTest, FrontsStayInTheirRangesAndMoveOnTheNextPlacement) {
    sim().SeedGenerators(1);
    for (int round = 0; round < 200; ++round) {
        Simulation::Front before[kWeatherFrontCount];
        std::copy(sim().fronts, sim().fronts + kWeatherFrontCount, before);
        sim().InitWeatherFronts();
        int moved = 0;
        for (int j = 0; j < kWeatherFrontCount; ++j) moved += sim().fronts[j].x != before[j].x;
        EXPECT_GE(moved, 5) << "round " << round;  // the generator moved on: new columns
        for (int j = 0; j < kWeatherFrontCount; ++j) {
            EXPECT_GE(sim().fronts[j].x, kFrontColumns[j].first) << j;
            EXPECT_LE(sim().fronts[j].x, kFrontColumns[j].last) << j;
            EXPECT_GE(sim().frontIntensity[j], 0.5f) << j;
            EXPECT_LT(sim().frontIntensity[j], 1.5f) << j;
        }
        EXPECT_EQ(sim().fronts[5].x, 1500);
        EXPECT_EQ(sim().fronts[5].y, 160);
    }
}

TEST_F(HexWeatherTest, FrontsCountAsPlacedByTheLastFront) {
    struct Case {
        Simulation::Front last;
        float intensity;
        bool placed;
    } cases[] = {
        {{0, 0}, 0.0f, false},     // a header that never had fronts
        {{0, 0}, 1.0f, false},     // at column 0, row 0
        {{900, 400}, 0.0f, false}, // no intensity
        {{900, 400}, 0.7f, true},
        {{0, 400}, 0.7f, true},
    };
    for (const Case& c : cases) {
        sim().fronts[7] = c.last;
        sim().frontIntensity[7] = c.intensity;
        EXPECT_EQ(WeatherFrontsPlaced(sim()), c.placed) << c.last.x << "," << c.last.y << " " << c.intensity;
    }
    sim().SeedGenerators(3);
    sim().InitWeatherFronts();
    EXPECT_TRUE(WeatherFrontsPlaced(sim()));
}

// ---- Season ----

TEST_F(HexWeatherTest, StoresTheSeasonDistance) {
    MakeMap(4, 4);
    struct Case {
        std::uint32_t date;
        int distance;
    } cases[] = {
        {DayNumber(2001, 1, 1), 30},
        {DayNumber(2001, 1, 31), 0},
        {DayNumber(2001, 1, 1) + 210, 180},  // the 211th day
        {DayNumber(2001, 1, 1) + 211, 184},
        {DayNumber(2001, 12, 31), 31},
    };
    for (const Case& c : cases) {
        sim().currentDate = c.date;
        sim().UpdateHexWeather();
        EXPECT_EQ(sim().seasonDistance, c.distance) << GameDate(c.date).FormatShort();
    }
}

// ---- Weather bits ----

TEST_F(HexWeatherTest, RecomputesEveryHexFromScratchWithTenDrawsEach) {
    MakeMap(12, 10);
    OnlyFront(5, 4, 1.0f);
    sim().frontIntensity[3] = 0.8f;
    sim().fronts[3] = {10, 8};
    SetSeasonDistance(180);
    const Simulation start = sim();

    // Once over a map with every weather bit and a link nibble set, once over a clear one.
    for (int i = 0; i < 120; ++i) world_->hexes[i].weatherFlags = 0xAF;
    sim().UpdateHexWeather();
    std::vector<std::uint8_t> fromFullBits;
    for (int i = 0; i < 120; ++i) fromFullBits.push_back(world_->hexes[i].weatherFlags);

    sim() = start;
    for (int i = 0; i < 120; ++i) world_->hexes[i].weatherFlags = 0xA0;
    sim().UpdateHexWeather();

    int raining = 0;
    for (int i = 0; i < 120; ++i) {
        const std::uint8_t flags = world_->hexes[i].weatherFlags;
        EXPECT_EQ(flags, fromFullBits[i]) << "hex " << i << ": bits from before the update counted";
        EXPECT_EQ(flags & Hex::kLinkConditionMask, 0xA0) << "hex " << i;
        EXPECT_EQ(flags & Hex::kWetGround, 0) << "hex " << i;
        raining += (flags & kWeatherPrecipitation) != 0;
    }
    EXPECT_GT(raining, 0);
    EXPECT_LT(raining, 120);
    EXPECT_EQ(Sky(5, 4), kRainAndCloud);  // at a front of intensity 1: B is at least 3

    Generator g(start.xorshiftState[0], start.xorshiftState[1]);
    for (int i = 0; i < 120 * kWeatherDrawsPerHex; ++i) g.Draw();
    EXPECT_EQ(sim().xorshiftState[0], g.sim.xorshiftState[0]);
    EXPECT_EQ(sim().xorshiftState[1], g.sim.xorshiftState[1]);
}

// One row, a front of intensity 0.275 at column 50, draws all 0: a hex's own cloud score is
// 0.1 + 4.125 / d, cloudy from d <= 4 (1.131); at d = 5 it is 0.925, which only an earlier cloudy
// neighbour (+0.09) lifts over 1.0. East of the front the cloud therefore reaches one hex further.
TEST_F(HexWeatherTest, EarlierNeighboursCarryCloudForward) {
    MakeMap(100, 1);
    OnlyFront(50, 0, 0.275f);
    ZeroDraws();
    SetSeasonDistance(180);
    sim().UpdateHexWeather();
    for (int x = 0; x < 100; ++x) {
        const int expected = x >= 46 && x <= 55 ? kWeatherCloud : 0;
        EXPECT_EQ(Sky(x, 0), expected) << "column " << x;
    }
}

// One row with a front of intensity 1 on hex (0, 0): that hex rains under cloud, and every other
// hex reads it four times more through its off-map neighbour positions (+0.2 each to B). Rain and
// cloud while 3 / x + 1.0 > 1.4 (up to column 7), rain alone from there on.
TEST_F(HexWeatherTest, OffMapNeighboursReadHexZero) {
    MakeMap(100, 1);
    OnlyFront(0, 0, 1.0f);
    ZeroDraws();
    SetSeasonDistance(180);
    sim().UpdateHexWeather();
    for (int x = 0; x < 100; ++x) {
        const int expected = x <= 7 ? kRainAndCloud : kWeatherPrecipitation;
        EXPECT_EQ(Sky(x, 0), expected) << "column " << x;
    }
}

TEST_F(HexWeatherTest, FrontDistanceGoesRoundAWrappingMap) {
    for (bool wraps : {false, true}) {
        MakeWorld(world_);
        MakeMap(100, 1, wraps);
        OnlyFront(98, 0, 0.275f);
        ZeroDraws();
        SetSeasonDistance(180);
        sim().UpdateHexWeather();
        // Round the seam columns 0 and 1 lie 2 and 3 columns from the front: cloud scores of
        // 0.1 + 4.125 / 2 and 0.1 + 4.125 / 3. The direct way they are 98 and 97 columns away.
        EXPECT_EQ(Sky(0, 0), wraps ? kWeatherCloud : 0) << "wraps " << wraps;
        EXPECT_EQ(Sky(1, 0), wraps ? kWeatherCloud : 0) << "wraps " << wraps;
    }
}

// ---- Snow cover ----

// Draws all 0, so every snow draw is 5: a hex has snow when T < -10, with T = row + 2 x (season
// distance - 105) (-40 at distance 85), plus 40 - 3 x max(0, column - 827) in columns 751..839.
TEST_F(HexWeatherTest, TheWarmBandKeepsSnowAway) {
    MakeMap(900, 1);
    OnlyFront(0, 0, 0.0f);
    ZeroDraws();
    SetSeasonDistance(85);
    sim().UpdateHexWeather();
    for (int x = 0; x < 900; ++x) {
        const bool band = x >= 751 && x <= 830;  // T from 0 up to -9 at column 830; -12 at 831
        EXPECT_EQ((At(x, 0).weatherFlags & Hex::kSnowCover) != 0, !band) << "column " << x;
    }
}

// With real draws: at season distance 0 every hex of a small map is cold enough (T = row - 210)
// and snows exactly when its snow draw is below 21; from distance 115 on no hex snows.
TEST_F(HexWeatherTest, SnowFollowsTheSnowDrawAndTheSeason) {
    MakeMap(16, 4);
    for (int distance : {0, 115, 180}) {
        sim().xorshiftState[0] = 0xC0FFEE11u;
        sim().xorshiftState[1] = 0x0BADF00Du;
        Generator g(0xC0FFEE11u, 0x0BADF00Du);
        SetSeasonDistance(distance);
        sim().UpdateHexWeather();
        int snowy = 0;
        for (int i = 0; i < 64; ++i) {
            g.Draw();
            const std::uint32_t snowDraw = g.Draw() % 25 + 5;
            for (int k = 0; k < kWeatherFrontCount; ++k) g.Draw();
            const bool snow = (world_->hexes[i].weatherFlags & Hex::kSnowCover) != 0;
            EXPECT_EQ(snow, distance == 0 && snowDraw < 21) << "distance " << distance << " hex " << i;
            snowy += snow;
        }
        if (distance == 0) {
            EXPECT_GT(snowy, 0);
        }
    }
}

// ---- Determinism ----

std::uint64_t HashHexBytes(const World& world) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(world.hexes);
    const std::size_t size = std::size_t(world.HexCount()) * (sizeof(Hex) + sizeof(HexWord));
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The launch's layers on a world of owned, developed land, from a seed.
std::uint64_t LaunchLayersHash(std::unique_ptr<World>& world, std::uint32_t seed) {
    world = std::make_unique<World>();
    SetCurrentWorld(world.get());
    world->Reset();
    constexpr int kWidth = 120;
    constexpr int kHeight = 80;
    EXPECT_EQ(NewMapOfSize(*world, kWidth, kHeight), 0);
    world->terrainTypes[2].terrainFlags = TerrainType::TerrainFlag::water;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        Hex& hex = world->hexes[i];
        hex.SetTerrainIndex(i % 7 == 0 ? 2 : 1);
        hex.ownerSlot = std::uint8_t(i % 3 == 0 ? 0 : 1);
        hex.spreadLevel = std::uint8_t(i % 11 * 20);
    }
    Region* region = NewRecord<Region>();
    region->regionType = kRegionComputer;
    region->slotIndex = 1;
    world->regionsByIndex[1] = region;
    world->regionsBySlot[1] = region;
    world->simulation.regionCount = 1;
    region->refpopulation = 5.0e6f;
    region->population = 5.0e6f;
    Simulation& sim = world->simulation;
    sim.currentDate = DayNumber(2001, 3, 1);
    sim.SeedGenerators(seed);
    DistributePopulationToHexes();
    sim.InitWeatherFronts();
    sim.UpdateHexWeather();
    return HashHexBytes(*world);
}

TEST(HexLayersLaunch, TwoLaunchesGiveTheSameHexBytes) {
    ScopedGameFloatingPointMode fpMode;
    std::unique_ptr<World> world;
    const std::uint64_t first = LaunchLayersHash(world, 7);
    const std::uint64_t second = LaunchLayersHash(world, 7);
    const std::uint64_t otherSeed = LaunchLayersHash(world, 8);
    world.reset();
    SetCurrentWorld(nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, otherSeed);
}

}  // namespace
}  // namespace vt
