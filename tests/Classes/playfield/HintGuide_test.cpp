#include <string>

#include "playfield/HintGuide.h"
#include "playfield/LevelScene.h"
#include "playfield/LevelSolution.h"
#include "playfield/PhysicsSprite.h"
#include "playfield/RestWait.h"
#include "PlayFieldFixture.h"

namespace {

// A block on a block, and a cage aside: taking the lower block drops the upper one 40 points.
const std::string kStack = PlayFieldTest::record("wood", 1, 1, 100, 45) + PlayFieldTest::record("wood", 1, 1, 100, 85.1f) +
                           PlayFieldTest::record("bimble", 1, 1, 260, 45);
const mw::Vec2 kLower(100, 45);
const mw::Vec2 kUpper(100, 85);
const mw::Vec2 kCage(260, 45);

class HintGuideTest : public PlayFieldTest {
protected:
    /// The stack on the field with a guide for solution (the text of a ".taps" file).
    HintGuide* guide(const std::string& solution)
    {
        LevelSimulation& play = start(kStack);
        std::string error;
        const std::optional<LevelSolution> parsed = LevelSolution::parse(solution, error);
        EXPECT_TRUE(parsed) << error;
        HintGuide* made = HintGuide::create(*parsed, 7, *play.getLevelScene());
        play.getLevelScene()->setHintGuide(made);
        return made;
    }

    PhysicsSprite* piece(int index) const
    {
        return static_cast<PhysicsSprite*>(play_->getLevel()->getWoodList()->objectAtIndex(index));
    }

    /// A finger's tap at a design point, delivered before the next tick.
    void tap(const mw::Vec2& at)
    {
        lastTap_ = play_->getTicks();
        play_->addTap({lastTap_, at.x, at.y});
        ticks(1);
    }

    /// Ticks until the field has come to rest since the last tap, by the rule
    /// the guide waits by (at most 20 s); false when it never does.
    bool settle()
    {
        const RestWait wait(lastTap_);
        for (int i = 0; i < 20 * 60; ++i) {
            ticks(1);
            if (play_->getLevelScene()->isResting() && wait.isOver(*play_->getLevelScene())) {
                return true;
            }
        }
        return false;
    }

    int lastTap_ = 0;
};

TEST_F(HintGuideTest, EachTapsPieceIsFoundOnceTheFieldRestsWhereverItHasMoved)
{
    // Once the lower block is gone, the upper one lies where the lower one was.
    HintGuide* hint = guide("0:100,45 1:100,45");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getState(), HintGuide::State::Pointing);
    EXPECT_EQ(hint->getTarget(), piece(0));
    EXPECT_TRUE(hint->isVisible());
    PhysicsSprite* upper = piece(1);

    tap(kLower);
    EXPECT_EQ(hint->getState(), HintGuide::State::Waiting);
    EXPECT_FALSE(hint->isVisible()) << "hidden while the pieces fall";
    ASSERT_TRUE(settle());
    ticks(1);
    EXPECT_EQ(hint->getState(), HintGuide::State::Pointing);
    EXPECT_EQ(hint->getTarget(), upper);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_NEAR(hint->getSpot().y, upper->getPosition().y, 1.0f);

    tap(hint->getSpot());
    EXPECT_EQ(hint->getState(), HintGuide::State::Done);
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(HintGuideTest, ATimedTapsPieceIsFoundAtItsTickAndFollowedAsItFalls)
{
    // The upper block is picked out while it still stands on the lower one.
    HintGuide* hint = guide("timed\n10:100,45 20:100,95");
    ASSERT_NE(hint, nullptr);
    ticks(10);
    tap(kLower);
    ticks(8);
    EXPECT_EQ(hint->getState(), HintGuide::State::Waiting);
    ticks(2);
    ASSERT_EQ(hint->getState(), HintGuide::State::Pointing);
    PhysicsSprite* upper = piece(1);
    EXPECT_EQ(hint->getTarget(), upper);
    ASSERT_TRUE(settle());
    ticks(1);
    // The spot 10 points above the block's centre stays there as the block drops.
    EXPECT_LT(upper->getPosition().y, 50.0f);
    EXPECT_NEAR(hint->getSpot().x, upper->getPosition().x, 1.0f);
    EXPECT_NEAR(hint->getSpot().y - upper->getPosition().y, 10.0f, 1.0f);
}

TEST_F(HintGuideTest, ATapOnAnotherPieceOrNoPieceUnderATapEndsTheHints)
{
    struct Case {
        const char* name;
        const char* solution;
        std::optional<mw::Vec2> wrongTap;
    };
    const Case cases[] = {
        {"the cage tapped", "0:100,45 1:100,45", kCage},
        {"the upper block tapped", "0:100,45 1:100,45", kUpper},
        {"nothing under the first tap", "0:10,400", std::nullopt},
        {"nothing under the second tap once at rest", "0:100,45 1:100,85", kLower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintGuide* hint = guide(c.solution);
        ASSERT_NE(hint, nullptr);
        if (c.wrongTap) {
            tap(*c.wrongTap);
        }
        ASSERT_TRUE(settle());
        ticks(1);
        EXPECT_EQ(hint->getState(), HintGuide::State::Ended);
        EXPECT_FALSE(hint->isVisible());
        // The right piece tapped afterwards brings nothing back.
        tap(kLower);
        ASSERT_TRUE(settle());
        ticks(1);
        EXPECT_EQ(hint->getState(), HintGuide::State::Ended);
    }
}

TEST(LevelSolution, ReadsTapsOverLinesWithCommentsAndAnOptionalTimedLineBeforeThem)
{
    struct Case {
        const char* text;
        bool valid;
        bool timed;
        std::size_t taps;
    };
    const Case cases[] = {
        {"30:190,65 165:130,86 207:211,45\n", true, false, 3},
        {"timed\n30:190,65 165:130,86\n", true, true, 2},
        {"\n  timed \r\n\n30:190.5,65.25\n", true, true, 1},
        {"# level 9\n30:138,45 85:182.5,45\n\n499:178,111\n", true, false, 3},
        {"# a bomb in mid-air\r\n  timed \r\n30:100,45 38:200,45\r\n", true, true, 2},
        {"30:100\n", false, false, 0},
        {"timed 30:100,45\n", false, false, 0},
        {"-1:100,45\n", false, false, 0},
        {"30:190,65\ntimed\n", false, false, 0},
        {"30:190,65 oops\n", false, false, 0},
        {"slow\n30:190,65\n", false, false, 0},
        {"timed\n", false, false, 0},
        {"", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<LevelSolution> solution = LevelSolution::parse(c.text, error);
        ASSERT_EQ(solution.has_value(), c.valid) << error;
        if (solution) {
            EXPECT_EQ(solution->timed, c.timed);
            EXPECT_EQ(solution->taps.size(), c.taps);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

} // namespace
