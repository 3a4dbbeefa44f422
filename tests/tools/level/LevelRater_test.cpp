// The rater on small fixture levels whose figures are known: a level every
// adversary wins, a level no adversary wins with three stars, one whose
// at-rest share is two in three, one with a trap that only two moves of
// foresight see, and the same figures with one job or four, with the thinkers
// or without.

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
    options.thinkerDepth = 2;
    return options;
}

bool isThinker(int adversary) { return adversary == LevelRater::kThinker || adversary == LevelRater::kThinker2; }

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
        EXPECT_EQ(adversary.hasFileOrder, a != Rater::kHurried && !isThinker(a));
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

TEST_F(LevelRaterTest, TheThinkerNeverTakesTheMoveThatLosesTheCage)
{
    // Taking the counterweight first costs the cage, the other two first moves
    // cost nothing: looking one move ahead, every play wins.
    const std::vector<Rater::Figures> figures = Rater::rate(optionsFor("counterweight.txt", 100));
    const Rater::Figures& f = figures[0];
    ASSERT_EQ(f.costlyFirstMoves.size(), 1u);
    EXPECT_LT(f.adversaries[Rater::kAtRest].random.share(Rater::kThreeStars), 0.9);
    for (const Rater::Adversary a : {Rater::kThinker, Rater::kThinker2}) {
        SCOPED_TRACE(Rater::adversaryName(a));
        EXPECT_EQ(f.adversaries[a].random.plays(), 100);
        EXPECT_DOUBLE_EQ(f.adversaries[a].random.share(Rater::kThreeStars), 1.0);
    }
}

TEST_F(LevelRaterTest, TheThinkerDrawsAmongSafeMovesAndTwoMovesAheadSeeTheTrap)
{
    // A bomb on a post out of the cage's reach: both first moves are safe, but
    // the post first brings the bomb down beside the cage, and its blast, the
    // only move left, throws the cage off. One move ahead, the thinker falls
    // for it in about half its plays (a fixed choice would win always or
    // never); two moves ahead it never does.
    const std::vector<Rater::Figures> figures = Rater::rate(optionsFor("trap.txt", 100));
    const Rater::Figures& f = figures[0];
    EXPECT_TRUE(f.costlyFirstMoves.empty());
    EXPECT_EQ(f.adversaries[Rater::kAtRest].fileOrder, Rater::kFewerStars) << "the file starts with the post";
    const double thinker = f.adversaries[Rater::kThinker].random.share(Rater::kThreeStars);
    EXPECT_GT(thinker, 0.3);
    EXPECT_LT(thinker, 0.7);
    EXPECT_DOUBLE_EQ(thinker + f.adversaries[Rater::kThinker].random.share(Rater::kFewerStars), 1.0);
    EXPECT_DOUBLE_EQ(f.adversaries[Rater::kThinker2].random.share(Rater::kThreeStars), 1.0);
}

TEST_F(LevelRaterTest, TheThinkersLeaveTheOtherFiguresAsTheyWere)
{
    LevelRater::Options options = optionsFor("trap.txt", 40);
    options.levels.push_back({kFixtures + "counterweight.txt", 7});
    const std::vector<Rater::Figures> both = Rater::rate(options);
    options.thinkerDepth = 0;
    const std::vector<Rater::Figures> none = Rater::rate(options);
    ASSERT_EQ(both.size(), none.size());
    for (std::size_t l = 0; l < both.size(); ++l) {
        SCOPED_TRACE(both[l].level.file);
        for (int a = 0; a < Rater::kAdversaryCount; ++a) {
            const Rater::AdversaryFigures& with = both[l].adversaries[static_cast<std::size_t>(a)];
            const Rater::AdversaryFigures& without = none[l].adversaries[static_cast<std::size_t>(a)];
            if (isThinker(a)) {
                EXPECT_EQ(without.random.plays(), 0);
                continue;
            }
            EXPECT_EQ(with.random.counts, without.random.counts) << Rater::adversaryName(static_cast<Rater::Adversary>(a));
            EXPECT_EQ(with.fileOrder, without.fileOrder);
        }
        EXPECT_EQ(both[l].difficulty, none[l].difficulty);
    }
    EXPECT_EQ(Rater::playedAdversaries(none).size(), static_cast<std::size_t>(Rater::kDifficultyAdversaries));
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
