#include "engine/runtime/FixedStepTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace mw {
namespace {

// Ticks owed by each of frames frames of a display refreshing hz times a second.
std::vector<int> ticksPerFrame(double hz, int frames)
{
    FixedStepTimer timer;
    timer.restart(0);
    std::vector<int> ticks;
    for (int frame = 1; frame <= frames; ++frame) {
        int ran = 0;
        timer.advance(frame / hz);
        while (timer.takeStep()) {
            ++ran;
        }
        ticks.push_back(ran);
    }
    return ticks;
}

int sum(const std::vector<int>& values)
{
    int total = 0;
    for (int v : values) {
        total += v;
    }
    return total;
}

TEST(FixedStepTimerTest, EveryRefreshRatePlaysSixtyTicksASecond)
{
    struct Case {
        double hz;
        int mostPerFrame;
    };
    for (const Case c : {Case{144, 1}, Case{120, 1}, Case{75, 1}, Case{60, 1}, Case{30, 2}, Case{24, 3}}) {
        SCOPED_TRACE(c.hz);
        const int frames = static_cast<int>(c.hz) * 10;
        const std::vector<int> ticks = ticksPerFrame(c.hz, frames);
        EXPECT_EQ(sum(ticks), 600) << "ten seconds are 600 ticks";
        int most = 0;
        for (int t : ticks) {
            most = std::max(most, t);
        }
        EXPECT_EQ(most, c.mostPerFrame);
    }
}

TEST(FixedStepTimerTest, AStallOwesAtMostFourTicksAndTheRestIsDropped)
{
    FixedStepTimer timer(1.0 / 60.0, 4);
    timer.restart(10);
    EXPECT_EQ(timer.advance(12), 4) << "two seconds away";
    EXPECT_TRUE(timer.takeStep());
    EXPECT_EQ(timer.getStepsOwed(), 3);
    while (timer.takeStep()) {
    }
    EXPECT_FALSE(timer.takeStep());
    EXPECT_NEAR(timer.getCollected(), 0, 1e-9);
    EXPECT_EQ(timer.advance(12 + 1.0 / 60.0), 1) << "after the stall the game runs on at its pace";
}

TEST(FixedStepTimerTest, UntakenTicksStayOwedAndABackwardClockAddsNothing)
{
    FixedStepTimer timer;
    EXPECT_EQ(timer.advance(5), 0) << "the first look only starts the count";
    EXPECT_EQ(timer.advance(5 + 2.5 / 60.0), 2);
    EXPECT_TRUE(timer.takeStep()); // a frame may stop early and leave a tick for the next
    EXPECT_EQ(timer.advance(4), 1) << "a clock going back owes nothing more";
    EXPECT_EQ(timer.advance(5 + 3.0 / 60.0), 2) << "and counts again from where it was";
    timer.restart(100);
    EXPECT_EQ(timer.getStepsOwed(), 0);
}

} // namespace
} // namespace mw
