#include "sim/hex_weather.h"

#include <algorithm>
#include <cstdlib>

#include "sim/world_statistics.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt {

namespace {

// Where each front is placed: a column drawn from [firstColumn, firstColumn + columnSpan) on a
// fixed row. The coordinates are absolute, the same on every map; a span of 0 fixes the column
// and takes no draw.
struct FrontPlacement {
    std::int16_t firstColumn;
    std::uint32_t columnSpan;
    std::int16_t row;
};

constexpr FrontPlacement kFrontPlacements[kWeatherFrontCount] = {
    {200, 101, 150}, {500, 301, 140}, {800, 201, 150}, {1100, 201, 100},
    {1400, 101, 120}, {1500, 0, 160}, {400, 201, 420}, {900, 201, 400},
};

constexpr float kLeastIntensity = 0.5f;
constexpr int kLastFront = kWeatherFrontCount - 1;

// Scores of a hex: B decides precipitation, A cloud.
constexpr float kBaseScale = 0.2f;
constexpr float kBaseWeightInA = 3.0f;
constexpr float kFrontReach = 3.0f;        // front weight = reach / distance
constexpr float kFrontWeightInA = 5.0f;
constexpr float kFrontNoiseInB = 0.1f;
constexpr float kCalmA = 0.1f;

// What a neighbour's weather adds to the scores.
constexpr float kRainingNeighbourA = 0.4f;
constexpr float kRainingNeighbourB = 0.1f;
constexpr float kRainCloudNeighbourA = 0.15f;  // on top of the rain
constexpr float kRainCloudNeighbourB = 0.1f;
constexpr float kCloudyNeighbourA = 0.09f;
constexpr float kCloudyNeighbourB = 0.05f;

// Snow cover: a hex is cold by its row and the season; the band of columns 751..839 is warmer,
// less so towards its eastern end.
constexpr std::uint32_t kSnowDrawRange = 25;
constexpr int kLeastSnowDraw = 5;
constexpr int kSnowDrawLimit = 21;         // draws of 21 and more never snow
constexpr int kSnowDrawPivot = 10;
constexpr int kSeasonPivot = 105;
constexpr int kWarmBandFirstColumn = 751;
constexpr int kWarmBandLastColumn = 839;
constexpr int kWarmBandFadeColumn = 827;
constexpr int kWarmBandWarmth = 40;
constexpr int kWarmBandFadePerColumn = 3;

struct FrontField {
    std::int32_t x[kWeatherFrontCount];
    std::int32_t y[kWeatherFrontCount];
    float intensity[kWeatherFrontCount];
};

FrontField FrontsOf(const Simulation& sim) {
    FrontField field{};
    for (int j = 0; j < kWeatherFrontCount; ++j) {
        field.x[j] = sim.fronts[j].x;
        field.y[j] = sim.fronts[j].y;
        field.intensity[j] = sim.frontIntensity[j];
    }
    return field;
}

void ClearWeather(Hex* hexes, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) hexes[i].weatherFlags &= std::uint8_t(~Hex::kWeatherMask);
}

// Steps from a front to a hex, a row counting twice; at least 1.
std::int32_t FrontDistance(const HexMapShape& map, std::int32_t frontX, std::int32_t frontY, std::int32_t x,
                           std::int32_t y) {
    std::int32_t dx = std::abs(frontX - x);
    if (map.wrapsEastWest && dx > map.width / 2) dx = map.width - dx;
    const std::int32_t dy = std::abs(frontY - y);
    return std::max(1, dx + 2 * dy);
}

struct WeatherScores {
    float a;
    float b;
};

// Adds what the six neighbours hold at this moment. Hexes later in index order were cleared and
// have not been redone yet, so only earlier ones (and hex (0, 0), which every off-map position
// reads) count.
void AddNeighbourWeather(const Hex* hexes, const std::int32_t (&neighbours)[kHexDirectionCount], WeatherScores& s) {
    for (const std::int32_t n : neighbours) {
        const std::uint8_t weather = hexes[n].weatherFlags;
        if (weather & kWeatherPrecipitation) {
            s.a += kRainingNeighbourA;
            s.b += kRainingNeighbourB;
            if (weather & kWeatherCloud) {
                s.a += kRainCloudNeighbourA;
                s.b += kRainCloudNeighbourB;
            }
        } else if (weather & kWeatherCloud) {
            s.a += kCloudyNeighbourA;
            s.b += kCloudyNeighbourB;
        }
    }
}

bool HasSnowCover(std::int32_t x, std::int32_t y, std::int32_t seasonDistance, std::int32_t snowDraw) {
    std::int32_t cold = y + 2 * (seasonDistance - kSeasonPivot);
    if (x >= kWarmBandFirstColumn && x <= kWarmBandLastColumn)
        cold += kWarmBandWarmth - kWarmBandFadePerColumn * std::max(0, x - kWarmBandFadeColumn);
    return cold + 2 * (kSnowDrawPivot - snowDraw) < 0 && snowDraw < kSnowDrawLimit;
}

}  // namespace

bool WeatherFrontsPlaced(const Simulation& sim) {
    const Simulation::Front& last = sim.fronts[kLastFront];
    return !(last.x == 0 && last.y == 0) && sim.frontIntensity[kLastFront] != 0.0f;
}

void Simulation::InitWeatherFronts() {
    for (int j = 0; j < kWeatherFrontCount; ++j) {
        const FrontPlacement& place = kFrontPlacements[j];
        std::int32_t x = place.firstColumn;
        if (place.columnSpan != 0) x += std::int32_t(Draw() % place.columnSpan);
        fronts[j].x = std::int16_t(x);
        fronts[j].y = place.row;
    }
    for (int j = 0; j < kWeatherFrontCount; ++j) frontIntensity[j] = DrawFraction() + kLeastIntensity;
}

void Simulation::UpdateHexWeather() {
    World& world = TheWorld();
    const std::int32_t count = world.HexCount();
    if (count > 0) ClearWeather(world.hexes, count);
    seasonDistance = SeasonDistance(currentDate);
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    if (count <= 0 || map.width <= 0) return;

    const FrontField field = FrontsOf(*this);
    const HexNeighbourIndices neighbourIndices(map);
    std::int32_t neighbours[kHexDirectionCount];
    std::int32_t x = 0;
    std::int32_t y = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const float base = kBaseScale * DrawFraction();
        const std::int32_t snowDraw = std::int32_t(Draw() % kSnowDrawRange) + kLeastSnowDraw;
        float frontsA = 0.0f;
        float frontsB = 0.0f;
        for (int j = 0; j < kWeatherFrontCount; ++j) {
            const std::int32_t d = FrontDistance(map, field.x[j], field.y[j], x, y);
            const float noise = DrawFraction();
            const float w = kFrontReach / float(d);
            frontsA += w * kFrontWeightInA * field.intensity[j];
            frontsB += field.intensity[j] * w + kFrontNoiseInB * noise;
        }
        WeatherScores scores{kBaseWeightInA * base + frontsA + kCalmA, base + frontsB};
        neighbourIndices.Of(x, y, i, neighbours);
        AddNeighbourWeather(world.hexes, neighbours, scores);

        std::uint8_t weather = SkyFromScores(scores.a, scores.b);
        if (HasSnowCover(x, y, seasonDistance, snowDraw)) weather |= Hex::kSnowCover;
        world.hexes[i].weatherFlags |= weather;

        if (++x == map.width) {
            x = 0;
            ++y;
        }
    }
}

}  // namespace vt
