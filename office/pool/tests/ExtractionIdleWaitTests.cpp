/*
 * Checks that the wait for idle ends with true once its condition holds and with false at its tick
 * limit, leaving no timer running.
 */
#include "office/pool/ExtractionIdleWait.h"

#include <gtest/gtest.h>

TEST(ExtractionIdleWait, EndsWhenIdleOrAtItsLimitWithTheTimerStopped)
{
    int checks = 0;
    int deliveries = 0;
    ExtractionIdleWait soon;
    // The condition is checked before any tick: checks 1 to 3 fail and the fourth passes, which
    // makes 3 ticks and 4 deliveries.
    EXPECT_TRUE(soon.Run([&] { return ++checks > 3; }, [&] { ++deliveries; }));
    EXPECT_EQ(soon.Ticks(), 3);
    EXPECT_EQ(deliveries, 4);
    EXPECT_FALSE(soon.TimerActive());

    ExtractionIdleWait never(20);
    EXPECT_FALSE(never.Run([] { return false; }));
    EXPECT_EQ(never.Ticks(), 20);
    EXPECT_FALSE(never.TimerActive());

    ExtractionIdleWait already;
    EXPECT_TRUE(already.Run([] { return true; }));
    EXPECT_EQ(already.Ticks(), 0);
}
