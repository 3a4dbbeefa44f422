#include <gtest/gtest.h>

#include "playfield/TimeContrl.h"

TEST(TimeContrl, FiresEachIntervalAndRestarts)
{
    TimeContrl timer(1.0f);
    EXPECT_FALSE(timer.run(0.6f));
    EXPECT_TRUE(timer.run(0.4f));
    EXPECT_FLOAT_EQ(timer.getElapsed(), 0.0f);
    EXPECT_FALSE(timer.run(0.5f));
}

TEST(TimeContrl, DisabledHoldsAndFiredAlwaysAnswers)
{
    TimeContrl timer(1.0f);
    timer.setEnable(false);
    EXPECT_FALSE(timer.run(5.0f));
    EXPECT_FLOAT_EQ(timer.getElapsed(), 0.0f);
    timer.setFired(true);
    EXPECT_TRUE(timer.run(0.0f));
    EXPECT_TRUE(timer.run(0.0f));
    timer.setFired(false);
    timer.setEnable(true);
    EXPECT_FALSE(timer.run(0.5f));
}
