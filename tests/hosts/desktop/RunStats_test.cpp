#include "RunStats.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(RunStatsTest, TellsTheLongestFrameAndTheMemoryInUse)
{
    RunStats stats;
    stats.addFrame(0, 0.020);
    stats.addFrame(3, 0.0315); // a window frame of four ticks
    stats.addFrame(4, 0.001);
    EXPECT_EQ(stats.getTicks(), 5);
    EXPECT_DOUBLE_EQ(stats.getLongestFrame(), 0.0315);

    const std::optional<long> resident = RunStats::memoryKilobytes("VmRSS");
    ASSERT_TRUE(resident) << "Linux tells a process its resident memory";
    EXPECT_GT(*resident, 0);
    EXPECT_FALSE(RunStats::memoryKilobytes("NoSuchField"));
    // docs/tour.py reads this line.
    EXPECT_TRUE(std::regex_match(stats.summary(), std::regex(R"(run: 5 ticks, longest frame 31\.5 ms \(tick 3\), )"
                                                             R"(resident memory [0-9.]+ MB \(peak [0-9.]+ MB\))")))
        << stats.summary();
}

} // namespace
