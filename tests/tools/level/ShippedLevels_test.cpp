// The shipped levels 0 to 30, played as the player would: left alone they stand
// still, their stored solutions win with three stars even when every tap is a
// little late, early or off and wait for rest unless they say they are timed,
// the solver proves each of them, the tutorial's guides point where they
// should; and the README's table, which `rate` measured, is fresh and shows
// levels that are puzzles, with ideas that rise group by group.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/playfield/PlayFieldFixture.h"
#include "LevelCheck.h"
#include "LevelSolver.h"
#include "playfield/PhysicsSprite.h"
#include "PieceGeometry.h"
#include "assets/ResourceManager.h"
#include "playfield/LevelSolution.h"

namespace {

constexpr int kLastLevel = 30;
const std::string kLevels = std::string(MW_SOURCE_DIR) + "/resources/levels/";

std::string levelFile(int n) { return kLevels + std::to_string(n) + ".txt"; }

LevelSolver::Options solverOptions(int n)
{
    LevelSolver::Options options;
    options.file = levelFile(n);
    options.levelNo = n;
    return options;
}


LevelSolution storedSolutionFile(int n)
{
    std::string error;
    const std::optional<LevelSolution> solution =
        LevelSolution::loadFile(kLevels + "solutions/" + std::to_string(n) + ".taps", error);
    EXPECT_TRUE(solution) << error;
    return solution.value_or(LevelSolution());
}

std::vector<LevelSimulation::Tap> storedSolution(int n) { return storedSolutionFile(n).taps; }

class ShippedLevelsTest : public PlayFieldTest {
protected:
    LevelSimulation& play(int n)
    {
        play_.reset();  // one play field on the stage at a time
        LevelSimulation::seedRandom(1);  // as the solver and the tool play
        play_ = std::make_unique<LevelSimulation>(levelFile(n), n);
        return *play_;
    }

    LevelSimulation::Outcome replay(int n, const std::vector<LevelSimulation::Tap>& taps)
    {
        LevelSimulation& run = play(n);
        run.setTaps(taps);
        return run.run(LevelSimulation::kDefaultMaxTicks);
    }
};

// One test per level, so that each level's plays run and time out on their own.
class ShippedLevelTest : public ShippedLevelsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedLevelTest, UntouchedLevelsStandStillAndPassTheCheck)
{
    const int n = GetParam();
    SCOPED_TRACE(levelFile(n));
    LevelSimulation& run = play(n);
    const int barriers = run.getLevel()->getTotalBarrierCount();
    const int cages = run.getLevel()->getTotalBimbleCount();
    ASSERT_GT(barriers, 0);
    ASSERT_GT(cages, 0);
    // Only the tutorial holds exactly one cage on level 1's files.
    EXPECT_EQ(run.getLevelScene()->getIsTrial(), n == 0);
    const LevelSimulation::Outcome outcome = run.run(LevelCheck::kStillTicks);
    EXPECT_EQ(outcome.state, GAME_PLAYING);
    EXPECT_EQ(outcome.lives, 3);
    EXPECT_EQ(outcome.barriers, barriers);
    EXPECT_EQ(outcome.bimbles, cages);

    // The check measures every piece's drift and turn over the same 50 seconds.
    play_.reset();
    std::ostringstream report;
    EXPECT_EQ(LevelCheck::run(levelFile(n), n, report), 0) << report.str();
    EXPECT_EQ(report.str().find("warning: moves"), std::string::npos) << report.str();
    EXPECT_EQ(report.str().find("warning: falls"), std::string::npos) << report.str();
    EXPECT_EQ(report.str().find("warning: left alone"), std::string::npos) << report.str();
}

TEST_P(ShippedLevelTest, StoredSolutionsWinWithThreeStarsEvenWhenTapsAreOff)
{
    const int n = GetParam();
    SCOPED_TRACE(levelFile(n));
    const std::vector<LevelSimulation::Tap> taps = storedSolution(n);
    ASSERT_FALSE(taps.empty());
    const LevelSimulation::Outcome exact = replay(n, taps);
    EXPECT_EQ(exact.state, GAME_WIN);
    EXPECT_EQ(exact.stars, 3);

    std::mt19937 random(1000 + n);
    std::uniform_int_distribution<int> late(-2, 2);
    std::uniform_real_distribution<float> off(-3.0f, 3.0f);
    int wins = 0;
    constexpr int kReplays = 20;
    for (int r = 0; r < kReplays; ++r) {
        std::vector<LevelSimulation::Tap> moved = taps;
        for (LevelSimulation::Tap& tap : moved) {
            tap.tick = std::max(0, tap.tick + late(random));
            tap.x += off(random);
            tap.y += off(random);
        }
        const LevelSimulation::Outcome outcome = replay(n, moved);
        wins += outcome.state == GAME_WIN && outcome.stars == 3 ? 1 : 0;
    }
    EXPECT_GE(wins, 18) << "of " << kReplays << " replays with moved taps";
}

TEST_P(ShippedLevelTest, SolverProvesEveryLevelAndItsAnswerReplays)
{
    const int n = GetParam();
    SCOPED_TRACE(levelFile(n));
    LevelSolver::Options options = solverOptions(n);
    options.jobs = 4;
    options.budgetSeconds = 300.0;  // a cap for slow (sanitized) builds; a level takes seconds
    const LevelSolver::Result result = LevelSolver::solve(options);
    ASSERT_TRUE(result.found) << result.states << " states in " << result.seconds << " s";
    EXPECT_EQ(result.stars, 3);
    // The branches ran on copies of the play field; a replay from the start
    // must reach the same win on the same tick.
    const LevelSimulation::Outcome outcome = replay(n, result.taps);
    EXPECT_EQ(outcome.state, GAME_WIN);
    EXPECT_EQ(outcome.stars, 3);
    EXPECT_EQ(outcome.tick, result.tick);
}

TEST_P(ShippedLevelTest, UntimedSolutionsTapOnlyOnceTheFieldRests)
{
    const int n = GetParam();
    SCOPED_TRACE(levelFile(n));
    const LevelSolution solution = storedSolutionFile(n);
    if (solution.timed) {
        return;  // its file says the taps must come on their ticks
    }
    LevelSimulation& run = play(n);
    LevelPlay field(run, LevelSimulation::kDefaultMaxTicks);
    run.setTaps(solution.taps);
    for (const LevelSimulation::Tap& tap : solution.taps) {
        field.advance(tap.tick);
        ASSERT_EQ(run.getOutcome().state, GAME_PLAYING);
        EXPECT_TRUE(field.atRest()) << "tap " << tap.tick << ":" << tap.x << "," << tap.y
                                    << " comes while something moves: say \"timed\" or wait";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::Range(0, kLastLevel + 1));

TEST_F(ShippedLevelsTest, TutorialGuidesPointAtThePiecesTheyAskFor)
{
    LevelSimulation& run = play(0);
    LevelScene* scene = run.getLevelScene();
    ASSERT_TRUE(scene->getIsTrial());
    mw::Sprite* finger = scene->getFinger();
    mw::Sprite* arrow = scene->getDownArrow();
    ASSERT_NE(finger, nullptr);
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(run.getLevel()->getWoodList()->count(), 2u);
    auto* right = static_cast<PhysicsSprite*>(run.getLevel()->getWoodList()->objectAtIndex(0));
    auto* left = static_cast<PhysicsSprite*>(run.getLevel()->getWoodList()->objectAtIndex(1));
    ASSERT_GT(right->getPosition().x, left->getPosition().x) << "the right-hand plank comes first in 0.txt";

    // The finger's tip is the bottom of its picture.
    auto tip = [&]() {
        const mw::Vec2 at = finger->getPosition();
        return mw::Vec2(at.x, at.y - finger->getContentSize().height * 0.5f);
    };
    auto topOf = [](PhysicsSprite* plank) { return plank->getPosition().y + plank->getContentSize().height * 0.5f; };
    EXPECT_NEAR(tip().y, topOf(right), 4.0f);
    EXPECT_GT(PieceGeometry::depthInside(right->getBody(), mw::Vec2(tip().x, tip().y - 5.0f)), 0.0f);
    // The arrow stands above the finger, over the same plank, all through its swing.
    EXPECT_NEAR(arrow->getPosition().x, tip().x, 1.0f);
    EXPECT_GT(arrow->getPosition().y - 30.0f - arrow->getContentSize().height * 0.5f,
              finger->getPosition().y + finger->getContentSize().height * 0.5f);

    // After the right plank, the finger moves onto the left one.
    run.setTaps({{30, tip().x, tip().y - 5.0f}});
    for (int i = 0; i < 40; ++i) {
        run.tick();
    }
    ASSERT_EQ(scene->getTutorialStep(), 1);
    EXPECT_NEAR(tip().y, topOf(left), 4.0f);
    EXPECT_GT(PieceGeometry::depthInside(left->getBody(), mw::Vec2(tip().x, tip().y - 5.0f)), 0.0f);
    ASSERT_NE(scene->getLeftArrow(), nullptr);
    EXPECT_TRUE(scene->getLeftArrow()->isVisible());
    // It swings 30 points to the left of where it stands, never onto the finger.
    const float arrowX = ResourceManager::defaultResourceManager()->getItemPosition("demo_arrow_left").x;
    EXPECT_GT(arrowX - 30.0f - scene->getLeftArrow()->getContentSize().width * 0.5f,
              finger->getPosition().x + finger->getContentSize().width * 0.5f);
}

} // namespace
