#include "world/game_math.h"

#include <limits>

#include "world/float_convert.h"

namespace vt {

namespace {

constexpr double kLog2Of10 = 3.321928094887362;
constexpr double kLn2 = 0.6931471805599453;
constexpr float kLargestPow10Exponent = 38.6f;   // past the largest float
constexpr float kSmallestPow10Exponent = -45.5f;  // below the smallest denormal

// e^r for 0 <= r < ln 2 by its series, to well past float precision.
double ExpOfSmall(double r) {
    double sum = 1.0;
    for (int n = 14; n >= 1; --n) sum = 1.0 + sum * r / double(n);
    return sum;
}

}  // namespace

// 10^y = 2^k x e^(f ln 2) with k whole and 0 <= f < 1: only additions, multiplications, divisions
// and an exact scaling by a power of two, so every machine gets the same bits.
float Pow10(float y) {
    if (y != y) return y;
    if (y > kLargestPow10Exponent) return std::numeric_limits<float>::infinity();
    if (y < kSmallestPow10Exponent) return 0.0f;
    const double t = double(y) * kLog2Of10;
    std::int64_t k = TruncateToInt64(t);
    if (t - double(k) < 0.0) --k;
    const double f = t - double(k);
    return float(std::ldexp(ExpOfSmall(f * kLn2), int(k)));
}

}  // namespace vt
