// The minute's world pass (Simulation::RunMinuteHexPass, declared with the Simulation header):
// the eight weather fronts drift east and walk north and south, then a share of the hexes chosen
// by the 12-bit shift register is relaxed: the local player's visibility fades, levels flow to
// lower neighbours and decay, owners learn whose land touches theirs, and the weather bits follow
// the fronts.
//
// The fronts sway with an oscillator that steps every 99 minutes. Its state is worked out from
// the game's own clock rather than kept between minutes, so every machine, a game loaded from a
// file and a game started after another all see the same weather at the same minute.
#pragma once

#include <cstdint>

namespace vt {

// The oscillator steps whenever the minutes left in the day are a multiple of this.
inline constexpr std::int32_t kMinutesPerOscillatorStep = 99;
// 0 up to 10, down to -10 and back to 0.
inline constexpr std::int32_t kOscillatorPeriod = 40;
inline constexpr std::int32_t kOscillatorSwing = 10;

struct WeatherOscillator {
    std::int32_t value = 0;   // o: moves the fronts' columns, -10..10
    std::int32_t step = 1;    // s: +1 or -1
    std::int32_t offset = 0;  // q: moves the fronts' rows, 2 x trunc(sqrt(100 - o^2))

    friend bool operator==(const WeatherOscillator&, const WeatherOscillator&) = default;
};

// The oscillator after `steps` steps from its start (o = 0, s = +1, q = 0); no steps or fewer
// leave it at the start.
WeatherOscillator WeatherOscillatorAfterSteps(std::int64_t steps);

// The steps the oscillator has taken by the minute whose clock reads `minute` (the absolute
// minute counter before it moves on) and `minutesLeft` (1440..1), this minute's own step
// included: the steps of every minute since the clock's minute 0, as if each had run. A world
// started afresh (minute 1 with 1439 left) has taken none.
std::int64_t OscillatorStepsAt(std::uint32_t minute, std::int32_t minutesLeft);

inline WeatherOscillator WeatherOscillatorAt(std::uint32_t minute, std::int32_t minutesLeft) {
    return WeatherOscillatorAfterSteps(OscillatorStepsAt(minute, minutesLeft));
}

}  // namespace vt
