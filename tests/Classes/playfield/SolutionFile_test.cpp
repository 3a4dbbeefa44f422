// Stored solutions: taps over several lines with comments, the "timed" line
// before them, and what is refused.

#include <gtest/gtest.h>

#include <string>

#include "playfield/SolutionFile.h"

namespace {

TEST(SolutionFileTest, ReadsTapsAndWhetherTheirTimingMatters)
{
    SolutionFile solution;
    std::string error;
    ASSERT_TRUE(SolutionFile::parse("# level 9\n30:138,45 85:182.5,45\n\n499:178,111\n", solution, error)) << error;
    EXPECT_FALSE(solution.timed) << "without the line each tap waits for rest";
    ASSERT_EQ(solution.taps.size(), 3u);
    EXPECT_EQ(solution.taps[1].tick, 85);
    EXPECT_FLOAT_EQ(solution.taps[1].x, 182.5f);
    EXPECT_FLOAT_EQ(solution.taps[2].y, 111.0f);

    ASSERT_TRUE(SolutionFile::parse("# a bomb in mid-air\r\n  timed \r\n30:100,45 38:200,45\r\n", solution, error)) << error;
    EXPECT_TRUE(solution.timed);
    EXPECT_EQ(solution.taps.size(), 2u);

    for (const char* bad : {"30:100,45\ntimed\n", "30:100\n", "timed 30:100,45\n", "-1:100,45\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SolutionFile::parse(bad, solution, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
