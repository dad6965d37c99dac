// The game's own transcendental functions. Every machine of a network game must compute the same
// bits, so game logic never calls the C library's pow, exp, log or roots other than the square
// root: their results may differ between library versions. sqrtf is exact in every rounding mode
// and is used directly.
#pragma once

#include <cmath>

namespace vt {

// The square root of a value that is not positive (or NaN) is 0 here: the economy's smoothing
// formulas take roots of figures that commands and data files can drive below zero, and a NaN
// would spread through the whole world.
inline float RootOrZero(float x) { return x > 0.0f ? std::sqrt(x) : 0.0f; }

// Fourth and eighth roots as repeated square roots (exact steps, so every machine agrees).
inline float Root4(float x) { return RootOrZero(RootOrZero(x)); }
inline float Root8(float x) { return RootOrZero(Root4(x)); }

// Ten to the power y from basic operations only (world/game_math.cpp): 0 far below, infinity far
// above the float range, NaN for NaN.
float Pow10(float y);

// The angle of the vector (b, a) in radians, in (-pi, pi], from basic operations and square
// roots only (world/game_math.cpp): atan2 of the C library with the same quadrants. A bearing
// clockwise from north is Atan2(dx, -dy), plus a full turn when negative. Atan2(0, 0) is 0; NaN in
// gives NaN out.
double Atan2(double a, double b);

}  // namespace vt
