// The game's own arc tangent: the C library's quadrants and values, and bearings that land on the
// right side of the facing sector bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "units/direction_rules.h"
#include "world/game_math.h"

namespace vt {
namespace {

TEST(Atan2Test, AgreesWithTheLibraryInEveryQuadrant) {
    for (int i = -40; i <= 40; ++i)
        for (int j = -40; j <= 40; ++j) {
            const double a = i * 0.37;
            const double b = j * 0.53;
            if (a == 0.0 && b == 0.0) continue;
            EXPECT_NEAR(Atan2(a, b), std::atan2(a, b), 2e-15) << a << ", " << b;
        }
    EXPECT_EQ(Atan2(0.0, 0.0), 0.0);
    EXPECT_NEAR(Atan2(0.0, -1.0), 3.14159265358979323846, 1e-15) << "the range ends at pi, not -pi";
    EXPECT_NEAR(Atan2(1e-300, 1.0), 1e-300, 1e-310);
    EXPECT_TRUE(std::isnan(Atan2(std::nan(""), 1.0)));
}

TEST(Atan2Test, BearingsFallOnTheRightSideOfTheSectorBounds) {
    // Bearing = Atan2(dx, -dy), clockwise from north; 0.52 lies in direction 1, 0.53 in 2.
    for (const double bearing : {0.52, 0.53, 1.57, 1.58, 3.0, 4.0, 5.0, 5.75, 5.77}) {
        const double dx = std::sin(bearing) * 1000.0;
        const double dy = -std::cos(bearing) * 1000.0;
        double angle = Atan2(dx, -dy);
        if (angle < 0.0) angle += 2.0 * 3.14159265358979323846;
        EXPECT_EQ(FacingDirection(float(angle)), FacingDirection(float(bearing))) << bearing;
    }
}

}  // namespace
}  // namespace vt
