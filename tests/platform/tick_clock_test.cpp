/*
 * Checks the millisecond clock behind TickCountMs and SleepMs, both of which go to whichever clock
 * is current. A scoped override swaps in a fake clock, so time moves without waiting.
 */
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(TickClockTest, FakeClockIsSetAndAdvancedAndSleepsWithoutWaiting) {
    FakeTickClock fake(1000);
    ScopedTickClockOverride useFake(fake);
    EXPECT_EQ(TickCountMs(), 1000u);
    fake.Advance(250);
    EXPECT_EQ(TickCountMs(), 1250u);
    // An hour of sleeps returns at once and moves the fake clock instead.
    for (int i = 0; i < 3600; ++i) SleepMs(1000);
    EXPECT_EQ(TickCountMs(), 1250u + 3600u * 1000u);
    EXPECT_EQ(fake.SleepCount(), 3600u);
    fake.Set(7);
    EXPECT_EQ(TickCountMs(), 7u);
}

TEST(TickClockTest, TickCountWrapsAndIntervalsStayRight) {
    FakeTickClock fake(0xFFFFFF00u);
    ScopedTickClockOverride useFake(fake);
    const std::uint32_t start = TickCountMs();
    SleepMs(0x200);
    // 0xFFFFFF00 + 0x200 passes 2^32 and leaves 0x100. The unsigned difference 0x100 - 0xFFFFFF00
    // wraps back to 0x200, so intervals must be compared by subtraction, not by order.
    EXPECT_EQ(TickCountMs(), 0x100u);
    EXPECT_EQ(TickCountMs() - start, 0x200u);
}

TEST(TickClockTest, OverridesNestAndRestoreTheSystemClock) {
    TickClock* system = &CurrentTickClock();
    EXPECT_NE(dynamic_cast<SystemTickClock*>(system), nullptr);
    FakeTickClock outer(1);
    FakeTickClock inner(2);
    {
        ScopedTickClockOverride useOuter(outer);
        {
            ScopedTickClockOverride useInner(inner);
            EXPECT_EQ(TickCountMs(), 2u);
        }
        EXPECT_EQ(TickCountMs(), 1u);
    }
    EXPECT_EQ(&CurrentTickClock(), system);
}

TEST(TickClockTest, SystemClockDoesNotGoBackwards) {
    SystemTickClock clock;
    const std::uint32_t first = clock.NowMs();
    clock.SleepMs(0);
    // A step backwards would wrap to a value near 2^32 and fail this bound.
    EXPECT_LT(clock.NowMs() - first, 60'000u);
}

}  // namespace
}  // namespace vt
