// The rater on small fixture levels whose figures are known: a level every
// adversary wins, a level no adversary wins with three stars, one whose
// at-rest share is two in three, and the same figures with one job or four.

#include <gtest/gtest.h>

#include <string>

#include "Classes/playfield/PlayFieldFixture.h"
#include "LevelRater.h"

namespace {

const std::string kFixtures = std::string(MW_TEST_DIR) + "/fixtures/";

LevelRater::Options optionsFor(const std::string& fixture, int orders = 60, int jobs = 4)
{
    LevelRater::Options options;
    options.levels = {{kFixtures + fixture, 7}};
    options.orders = orders;
    options.jobs = jobs;
    return options;
}

using Rater = LevelRater;

class LevelRaterTest : public PlayFieldTest {};

TEST_F(LevelRaterTest, SeesEveryAdversaryWinALevelOfOneBlock)
{
    const std::vector<Rater::Figures> figures = Rater::rate(optionsFor("one_block.txt"));
    ASSERT_EQ(figures.size(), 1u);
    const Rater::Figures& f = figures[0];
    for (int a = 0; a < Rater::kAdversaryCount; ++a) {
        SCOPED_TRACE(Rater::adversaryName(static_cast<Rater::Adversary>(a)));
        const Rater::AdversaryFigures& adversary = f.adversaries[static_cast<std::size_t>(a)];
        EXPECT_EQ(adversary.random.plays(), 60);
        EXPECT_DOUBLE_EQ(adversary.random.share(Rater::kThreeStars), 1.0);
        EXPECT_EQ(adversary.hasFileOrder, a != Rater::kHurried);
        if (adversary.hasFileOrder) {
            EXPECT_EQ(adversary.fileOrder, Rater::kThreeStars);
        }
    }
    EXPECT_EQ(f.firstMoves, 1);
    EXPECT_TRUE(f.costlyFirstMoves.empty());
    EXPECT_EQ(f.difficulty, 0);
}

TEST_F(LevelRaterTest, SeesTheCarelessLoseWhereEveryWayDownCostsTheCage)
{
    // The cage stands on a block past the table's edge: whatever taps it first, the cage goes.
    const std::vector<Rater::Figures> figures = Rater::rate(optionsFor("doomed.txt"));
    const Rater::Figures& f = figures[0];
    for (const Rater::Adversary a : {Rater::kCareless8, Rater::kCareless16}) {
        const Rater::AdversaryFigures& careless = f.adversaries[a];
        EXPECT_EQ(careless.fileOrder, Rater::kFewerStars);
        EXPECT_DOUBLE_EQ(careless.random.share(Rater::kThreeStars), 0.0);
        EXPECT_DOUBLE_EQ(careless.random.share(Rater::kFewerStars), 1.0);
    }
    // Any first tap brings the full gravity, and the cage tips off with its block.
    ASSERT_EQ(f.costlyFirstMoves.size(), 2u);
    EXPECT_EQ(f.costlyFirstMoves[0].line, 8);
    EXPECT_EQ(f.costlyFirstMoves[0].name, "block 1x1 at (300, 45)");
    EXPECT_EQ(f.costlyFirstMoves[1].name, "block 1x1 at (60, 45)");
    EXPECT_EQ(f.firstMoves, 2);
    EXPECT_GT(f.difficulty, 80);
}

TEST_F(LevelRaterTest, MeasuresTheCounterweightLevelsAtRestShare)
{
    // Three pieces; only the counterweight first lets the cage slide off, so
    // two orders in three win at rest, while tapping everything at once drops
    // the plank flat and always wins.
    const std::vector<Rater::Figures> figures = Rater::rate(optionsFor("counterweight.txt", 300));
    const Rater::Figures& f = figures[0];
    EXPECT_NEAR(f.adversaries[Rater::kAtRest].random.share(Rater::kThreeStars), 2.0 / 3.0, 0.07);
    EXPECT_EQ(f.adversaries[Rater::kAtRest].fileOrder, Rater::kFewerStars) << "the file starts with the counterweight";
    EXPECT_DOUBLE_EQ(f.adversaries[Rater::kCareless8].random.share(Rater::kThreeStars), 1.0);
    ASSERT_EQ(f.costlyFirstMoves.size(), 1u);
    EXPECT_EQ(f.costlyFirstMoves[0].line, 1);
    EXPECT_EQ(f.firstMoves, 3);
}

TEST_F(LevelRaterTest, FiguresDoNotDependOnTheNumberOfJobs)
{
    LevelRater::Options options = optionsFor("counterweight.txt", 40, 1);
    options.levels.push_back({kFixtures + "doomed.txt", 7});
    const std::string one = Rater::json(Rater::rate(options));
    options.jobs = 4;
    EXPECT_EQ(Rater::json(Rater::rate(options)), one);
    options.seed = 2;
    EXPECT_NE(Rater::json(Rater::rate(options)), one) << "another seed draws other orders";
}

} // namespace
