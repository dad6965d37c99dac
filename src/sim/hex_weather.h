// The weather layer of the map laid down in one sweep: the eight weather fronts placed with their
// intensities (Simulation::InitWeatherFronts) and the weather bits of every hex worked out from
// them, the season and the world generator (Simulation::UpdateHexWeather; both are declared with
// the Simulation header). The minute hex pass only nudges the layer afterwards, hex by hex.
//
// Both draw only from the world's xorshift generator, a fixed number of draws in a fixed order,
// so every machine that runs them at the same point of the game gets the same map.
#pragma once

#include <cstdint>

namespace vt {

struct Simulation;

inline constexpr int kWeatherFrontCount = 8;

// The low nibble of Hex::weatherFlags: precipitation and cloud beside the snow cover and wet
// ground that Hex names.
inline constexpr std::uint8_t kWeatherPrecipitation = 0x01;
inline constexpr std::uint8_t kWeatherCloud = 0x02;

// Draws of the world generator each hex takes in Simulation::UpdateHexWeather: its base, its snow
// draw, and one after each front's distance.
inline constexpr int kWeatherDrawsPerHex = 2 + kWeatherFrontCount;

// The sky a hex gets from its two weather scores, at launch and in the minute pass: the second
// score brings precipitation (with cloud above the higher mark), the first cloud alone. Inline:
// the minute pass asks it for every hex it visits.
inline constexpr float kRainAndCloudAbove = 1.4f;
inline constexpr float kRainAbove = 0.9f;
inline constexpr float kCloudAbove = 1.0f;

inline std::uint8_t SkyFromScores(float a, float b) {
    if (b > kRainAndCloudAbove) return kWeatherPrecipitation | kWeatherCloud;
    if (b > kRainAbove) return kWeatherPrecipitation;
    if (a > kCloudAbove) return kWeatherCloud;
    return 0;
}

// False for a header that never had fronts placed (a map or an old image): the last front still
// at column 0, row 0, or without intensity.
bool WeatherFrontsPlaced(const Simulation& sim);

}  // namespace vt
