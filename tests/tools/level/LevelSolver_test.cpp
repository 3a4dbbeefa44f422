// The solver on small fixture levels whose answers are known (they have no
// stored solutions to lean on): it finds the one-tap win, sees that the order
// of taps matters, proves a doomed level unwinnable, gives the same answer
// with one job or eight, and stops when its budget is spent.

#include <gtest/gtest.h>

#include <string>

#include "Classes/playfield/PlayFieldFixture.h"
#include "LevelSolver.h"

namespace {

const std::string kFixtures = std::string(MW_TEST_DIR) + "/fixtures/";

LevelSolver::Options optionsFor(const std::string& file, int jobs = 1)
{
    LevelSolver::Options options;
    options.file = file;
    options.levelNo = 7;
    options.jobs = jobs;
    options.budgetSeconds = 60.0;
    return options;
}

class LevelSolverTest : public PlayFieldTest {
protected:
    LevelSimulation::Outcome replay(const std::string& file, const std::vector<LevelSimulation::Tap>& taps)
    {
        play_.reset();
        LevelSimulation::seedRandom(1);
        play_ = std::make_unique<LevelSimulation>(file, 7);
        play_->setTaps(taps);
        return play_->run(LevelSimulation::kDefaultMaxTicks);
    }
};

TEST_F(LevelSolverTest, FindsTheKnownAnswers)
{
    const LevelSolver::Result one = LevelSolver::solve(optionsFor(kFixtures + "one_block.txt"));
    ASSERT_TRUE(one.found);
    ASSERT_EQ(one.taps.size(), 1u);
    EXPECT_EQ(one.taps[0].tick, LevelSolver::kFirstTapTick);
    EXPECT_FLOAT_EQ(one.taps[0].x, 200.0f);
    EXPECT_FLOAT_EQ(one.taps[0].y, 45.0f);
    EXPECT_EQ(one.stars, 3);

    // A cage on a block past the table's edge can only go down with it.
    LevelSolver::Options doomedOptions = optionsFor(kFixtures + "doomed.txt");
    doomedOptions.all = true;
    const LevelSolver::Result doomed = LevelSolver::solve(doomedOptions);
    EXPECT_FALSE(doomed.found);
    EXPECT_FALSE(doomed.timedOut) << "the search must end by exhausting the level";
    EXPECT_EQ(doomed.winningFirstMoves, 0);
    EXPECT_TRUE(doomed.losesLife);
}

TEST_F(LevelSolverTest, SeesThatTheOrderOfTapsMatters)
{
    const std::string file = kFixtures + "counterweight.txt";
    LevelSolver::Options options = optionsFor(file);
    options.all = true;
    const LevelSolver::Result result = LevelSolver::solve(options);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.firstMoves, 3);
    EXPECT_EQ(result.winningFirstMoves, 2) << "the counterweight first lets the cage slide off";
    EXPECT_TRUE(result.losesLife);
    ASSERT_FALSE(result.taps.empty());
    EXPECT_NE(result.taps[0].x, 130.0f) << "the answer does not start with the counterweight";

    const LevelSimulation::Outcome won = replay(file, result.taps);
    EXPECT_EQ(won.state, GAME_WIN);
    EXPECT_EQ(won.stars, 3);
    EXPECT_EQ(won.tick, result.tick);
    // Counterweight first, then the rest where the answer taps them: a cage is lost.
    std::vector<LevelSimulation::Tap> wrong = {{LevelSolver::kFirstTapTick, 130, 165}};
    for (const LevelSimulation::Tap& tap : result.taps) {
        wrong.push_back({tap.tick + 300, tap.x, tap.y});
    }
    EXPECT_LT(replay(file, wrong).stars, 3);
}

TEST_F(LevelSolverTest, AnswerAndReplayDoNotDependOnTheNumberOfJobs)
{
    const std::string file = std::string(MW_SOURCE_DIR) + "/resources/levels/21.txt";
    LevelSolver::Options one = optionsFor(file, 1);
    one.levelNo = 21;
    LevelSolver::Options eight = one;
    eight.jobs = 8;
    const LevelSolver::Result a = LevelSolver::solve(one);
    const LevelSolver::Result b = LevelSolver::solve(eight);
    ASSERT_TRUE(a.found);
    ASSERT_TRUE(b.found);
    EXPECT_EQ(LevelSolver::tapsText(a.taps), LevelSolver::tapsText(b.taps));
    EXPECT_EQ(a.tick, b.tick);

    // The same taps end on the same tick with the same outcome, run after run.
    play_.reset();
    for (int run = 0; run < 2; ++run) {
        LevelSimulation::seedRandom(1);
        play_ = std::make_unique<LevelSimulation>(file, 21);
        play_->setTaps(a.taps);
        const LevelSimulation::Outcome outcome = play_->run(LevelSimulation::kDefaultMaxTicks);
        EXPECT_EQ(outcome.state, GAME_WIN);
        EXPECT_EQ(outcome.tick, a.tick);
        play_.reset();
    }
}

TEST_F(LevelSolverTest, StopsWhenTheBudgetIsSpent)
{
    LevelSolver::Options options = optionsFor(std::string(MW_SOURCE_DIR) + "/resources/levels/27.txt", 2);
    options.levelNo = 27;
    options.all = true;
    options.budgetSeconds = 0.05;
    const LevelSolver::Result result = LevelSolver::solve(options);
    EXPECT_TRUE(result.timedOut);
    EXPECT_LT(result.seconds, 10.0);
}

} // namespace
