/*
 * Checks that a hand-set tick count holds until advanced and that the real clock never runs
 * backwards.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(Clock, FrozenClockMovesOnlyByHandAndWraps)
{
    setTickCount(0xFFFFFFF0u);
    EXPECT_EQ(tickCount(), 0xFFFFFFF0u);
    EXPECT_EQ(tickCount(), 0xFFFFFFF0u);
    advanceTickCount(0x20);
    // 0xFFFFFFF0 plus 0x20 passes 2^32 and wraps to 0x10.
    EXPECT_EQ(tickCount(), 0x10u);
    useRealClock();
}

TEST(Clock, RealClockNeverRunsBackwards)
{
    useRealClock();
    std::uint32_t a = tickCount();
    std::uint32_t b = tickCount();
    EXPECT_LE(a, b);
}
