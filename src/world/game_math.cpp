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

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;

// atan(t) for 0 <= t <= 1: three halvings of the angle (atan t = 2 atan(t / (1 + sqrt(1 + t^2))))
// bring t below tan(pi / 32), where the odd series converges to double precision in nine terms.
double AtanOfUnit(double t) {
    for (int i = 0; i < 3; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double sum = 0.0;
    for (int n = 17; n >= 1; n -= 2) sum = 1.0 / double(n) - t2 * sum;
    return 8.0 * t * sum;
}

}  // namespace

double Atan2(double a, double b) {
    if (a != a || b != b) return a + b;
    const double absA = a < 0.0 ? -a : a;
    const double absB = b < 0.0 ? -b : b;
    if (absA == 0.0 && absB == 0.0) return 0.0;
    double angle;
    if (absA <= absB) angle = AtanOfUnit(absA / absB);
    else angle = kHalfPi - AtanOfUnit(absB / absA);
    if (b < 0.0) angle = kPi - angle;
    return a < 0.0 ? -angle : angle;
}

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
