/*
 * Drives the timed actions with 1/60 s frames and compares the node's properties with values
 * worked out by hand. One test passes a table of one-second actions through the same steps: half
 * done after 30 frames, still running after 59, finished after 60. The other runs reversed actions
 * and checks which actions have no reverse. Everything happens on the fixture's single node, so
 * each table row first resets position, rotation and scale.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"

#include "ActionTestStage.h"

namespace {

using IntervalActions = ActionTestStage;

// half and end are absolute values of the property that read returns, not amounts of change.
struct IntervalCase {
    const char* what;
    std::function<mw::Action*()> make;
    std::function<float(const mw::Node*)> read;
    float half;
    float end;
};

TEST_F(IntervalActions, RunOnTheFrameClockAndEndExactlyAtTheirDuration)
{
    // All rows start at (10, 10): MoveBy takes y from 10 to -5 and then -20, and MoveTo takes x
    // through 60 to 110. The fades pass 127.5 halfway, expected as 128 going up and 127 going
    // down.
    const IntervalCase cases[] = {
        {"MoveTo", [] { return mw::MoveTo::create(1.0f, mw::Vec2(110, 0)); }, [](const mw::Node* n) { return n->getPosition().x; }, 60, 110},
        {"MoveBy", [] { return mw::MoveBy::create(1.0f, mw::Vec2(0, -30)); }, [](const mw::Node* n) { return n->getPosition().y; }, -5, -20},
        {"RotateBy", [] { return mw::RotateBy::create(1.0f, 90); }, [](const mw::Node* n) { return n->getRotation(); }, 45, 90},
        {"ScaleTo", [] { return mw::ScaleTo::create(1.0f, 3.0f); }, [](const mw::Node* n) { return n->getScaleY(); }, 2, 3},
        {"FadeIn", [] { return mw::FadeIn::create(1.0f); }, [](const mw::Node* n) { return float(n->getOpacity()); }, 128, 255},
        {"FadeOut", [] { return mw::FadeOut::create(1.0f); }, [](const mw::Node* n) { return float(n->getOpacity()); }, 127, 0},
    };
    for (const IntervalCase& c : cases) {
        node->setPosition(10, 10);
        node->setRotation(0);
        node->setScale(1);
        node->runAction(c.make());
        ticks(30);
        EXPECT_NEAR(c.read(node), c.half, 0.6f) << c.what;
        ticks(29);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.what << " still running after 59 ticks";
        ticks(1);
        EXPECT_NEAR(c.read(node), c.end, 1e-3f) << c.what;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.what << " done after 60 ticks";
    }
}

TEST_F(IntervalActions, ReversesUndoAndAbsoluteActionsHaveNone)
{
    node->setPosition(5, 5);
    node->runAction(mw::MoveBy::create(0.5f, mw::Vec2(30, -10)));
    ticks(30);
    // The two reversed actions change different properties, so they can share the same 30 frames.
    node->runAction(mw::MoveBy::create(0.5f, mw::Vec2(30, -10))->reverse());
    node->runAction(mw::RotateBy::create(0.5f, 40)->reverse());
    ticks(30);
    EXPECT_NEAR(node->getPosition().x, 5, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 5, 1e-3);
    EXPECT_NEAR(node->getRotation(), -40, 1e-3);

    node->runAction(mw::FadeIn::create(0.5f)->reverse());
    ticks(30);
    EXPECT_EQ(node->getOpacity(), 0) << "a fade-in reversed fades out";

    // Null is the answer for an action that knows only its target and not where it started.
    EXPECT_EQ(mw::MoveTo::create(1, mw::Vec2())->reverse(), nullptr);
    EXPECT_EQ(mw::ScaleTo::create(1, 2)->reverse(), nullptr);
}

} // namespace
