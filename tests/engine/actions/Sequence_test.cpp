#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Place.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"

#include "ActionTestStage.h"

namespace {

using Composites = ActionTestStage;

TEST_F(Composites, SequenceRunsStepsInOrderAndInstantsWhenTheClockReachesThem)
{
    std::vector<std::string> log;
    int frame = 0;
    node->schedule([&](float) { ++frame; }, 0.0f, "count");
    node->runAction(mw::Sequence::create({
        mw::Place::create(mw::Vec2(100, 0)),
        mw::CallFunc::create([&] { log.push_back("start@" + std::to_string(frame)); }),
        mw::DelayTime::create(0.5f),
        mw::CallFunc::create([&] { log.push_back("half@" + std::to_string(frame)); }),
        mw::CallFunc::create([&](mw::Node* n) { log.push_back("x=" + std::to_string(int(n->getPosition().x))); }),
        mw::MoveBy::create(0.5f, mw::Vec2(60, 0)),
        mw::CallFunc::create([&] { log.push_back("end@" + std::to_string(frame)); }),
    }));
    ticks(60);
    // Actions step before the frame's schedules, so frame counts lag by one.
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "half@29", "x=100", "end@59"}));
    EXPECT_NEAR(node->getPosition().x, 160, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composites, SpawnRunsTogetherForItsLongestPart)
{
    node->runAction(mw::Spawn::create({mw::MoveBy::create(0.5f, mw::Vec2(10, 0)), mw::RotateBy::create(1.0f, 90)}));
    ticks(30);
    EXPECT_NEAR(node->getPosition().x, 10, 1e-3);
    EXPECT_NEAR(node->getRotation(), 45, 0.5);
    ticks(30);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composites, RepeatForeverOfAMoveAndItsReverseSwingsBackAndForth)
{
    mw::MoveBy* down = mw::MoveBy::create(0.5f, mw::Vec2(0, -30));
    node->runAction(mw::RepeatForever::create(mw::Sequence::create({down, down->reverse()})));
    for (int round = 0; round < 3; ++round) {
        ticks(30);
        EXPECT_NEAR(node->getPosition().y, -30, 1e-2) << round;
        ticks(30);
        EXPECT_NEAR(node->getPosition().y, 0, 1e-2) << round;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composites, AStepThatRemovesItsNodeEndsTheSequenceThere)
{
    bool ranAfter = false;
    node->runAction(mw::Sequence::create({
        mw::DelayTime::create(0.1f),
        mw::CallFunc::create([](mw::Node* n) { n->removeFromParent(); }),
        mw::CallFunc::create([&] { ranAfter = true; }),
    }));
    node = nullptr; // the scene holds the only reference
    ticks(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(ranAfter) << "cleanup stopped the rest";
}

TEST_F(Composites, ReversedSequenceRunsTheReversedStepsBackwards)
{
    std::vector<std::string> log;
    mw::Sequence* forward = mw::Sequence::create({
        mw::CallFunc::create([&] { log.push_back("a"); }),
        mw::MoveBy::create(0.25f, mw::Vec2(8, 0)),
        mw::CallFunc::create([&] { log.push_back("b"); }),
    });
    node->runAction(forward->reverse());
    ticks(15);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_NEAR(node->getPosition().x, -8, 1e-3);
    EXPECT_EQ(mw::Sequence::create({mw::DelayTime::create(1), mw::Place::create(mw::Vec2())})->reverse(), nullptr);
}

} // namespace
