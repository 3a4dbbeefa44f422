// The shipped level files, played as the player would: left alone they stand
// still until the idle freeze, and the tap sequence each one teaches wins it
// with all three stars.

#include <string>
#include <vector>

#include "PlayFieldFixture.h"

namespace {

struct ShippedLevel {
    const char* file;
    int levelNo;
    std::vector<LevelSimulation::Tap> solution;
};

const std::vector<ShippedLevel>& shippedLevels()
{
    static const std::vector<ShippedLevel> levels = {
        {"0.txt", 0, {{30, 220, 45}, {200, 100, 45}}},                 // right plank, then left
        {"1.txt", 1, {{30, 160, 85}, {60, 100, 45}, {200, 220, 45}}},  // every block
        {"2.txt", 2, {{30, 260, 45}, {60, 160, 45}, {300, 160, 85}}},  // the tower from the bottom
        {"3.txt", 3, {{30, 200, 45}}},                                 // the bomb
        {"4.txt", 4, {{30, 190, 66}, {300, 130, 85}, {400, 210, 45}}}, // the post, then the plank's load
        {"5.txt", 5, {{30, 100, 45}, {300, 220, 45}}},                 // around the heavy cage
    };
    return levels;
}

class ShippedLevelsTest : public PlayFieldTest {
protected:
    LevelSimulation& play(const ShippedLevel& level)
    {
        play_.reset();  // one play field on the stage at a time
        play_ = std::make_unique<LevelSimulation>(std::string(MW_RESOURCE_DIR) + "/" + level.file, level.levelNo);
        return *play_;
    }
};

TEST_F(ShippedLevelsTest, UntouchedLevelsStandStillUntilTheFreeze)
{
    for (const ShippedLevel& level : shippedLevels()) {
        SCOPED_TRACE(level.file);
        LevelSimulation& run = play(level);
        const int barriers = run.getLevel()->getTotalBarrierCount();
        const int cages = run.getLevel()->getTotalBimbleCount();
        ASSERT_GT(barriers, 0);
        ASSERT_GT(cages, 0);
        const LevelSimulation::Outcome outcome = run.run(51 * 60);
        EXPECT_EQ(outcome.state, GAME_PLAYING);
        EXPECT_EQ(outcome.lives, 3);
        EXPECT_EQ(outcome.barriers, barriers);
        EXPECT_EQ(outcome.bimbles, cages);
        EXPECT_TRUE(run.getLevelScene()->getIdleTimer()->isFired());
    }
}

TEST_F(ShippedLevelsTest, EachLevelsLessonWinsWithThreeStars)
{
    for (const ShippedLevel& level : shippedLevels()) {
        SCOPED_TRACE(level.file);
        LevelSimulation& run = play(level);
        // The tutorial file is played as level 1, with its guides.
        EXPECT_EQ(run.getLevel()->getLevelNo(), level.levelNo == 0 ? 1 : level.levelNo);
        EXPECT_EQ(run.getLevelScene()->getIsTrial(), level.levelNo == 0);
        run.setTaps(level.solution);
        const LevelSimulation::Outcome outcome = run.run(LevelSimulation::kDefaultMaxTicks);
        EXPECT_EQ(outcome.state, GAME_WIN);
        EXPECT_EQ(outcome.stars, 3);
        EXPECT_EQ(outcome.barriers, 0);
        EXPECT_LT(outcome.tick, 20 * 60);
    }
}

} // namespace
