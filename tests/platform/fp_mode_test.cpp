#include "platform/fp_mode.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <thread>

namespace vt {
namespace {

// Volatile so the division happens at run time, under the mode in force, not in the compiler.
std::uint32_t OneThirdBits() {
    volatile float one = 1.0f;
    volatile float three = 3.0f;
    return std::bit_cast<std::uint32_t>(one / three);
}

TEST(FloatingPointModeTest, ScopedModeRoundsTowardZeroAndRestores) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    ASSERT_FALSE(IsGameFloatingPointMode());
    const std::uint32_t nearest = OneThirdBits();
    {
        ScopedGameFloatingPointMode gameMode;
        EXPECT_TRUE(IsGameFloatingPointMode());
        EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
        // 1/3 lies between two floats; nearest rounds up to ...AB, toward zero cuts to ...AA.
        EXPECT_EQ(nearest, 0x3EAAAAABu);
        EXPECT_EQ(OneThirdBits(), 0x3EAAAAAAu);
    }
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_FALSE(IsGameFloatingPointMode());
    EXPECT_EQ(OneThirdBits(), nearest);
}

TEST(FloatingPointModeTest, ModeBelongsToTheThreadThatSetsIt) {
    ASSERT_FALSE(IsGameFloatingPointMode());
    bool otherThreadInGameMode = false;
    std::thread other([&] {
        SetGameFloatingPointMode();
        otherThreadInGameMode = IsGameFloatingPointMode() && OneThirdBits() == 0x3EAAAAAAu;
    });
    other.join();
    EXPECT_TRUE(otherThreadInGameMode);
    EXPECT_FALSE(IsGameFloatingPointMode());
    EXPECT_EQ(OneThirdBits(), 0x3EAAAAABu);
}

}  // namespace
}  // namespace vt
