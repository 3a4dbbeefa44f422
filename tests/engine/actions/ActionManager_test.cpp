/*
 * Checks how running actions are found, stopped and stepped when the set of actions or nodes
 * changes, including from inside a callback during a frame. The nodes start their actions, the
 * fixture's clock steps them, and the results are read from the nodes and the director's action
 * manager.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"

#include "ActionTestStage.h"

namespace {

using ActionManagerTest = ActionTestStage;

TEST_F(ActionManagerTest, TagsFindAndStopActions)
{
    mw::Action* move = node->runAction(mw::MoveBy::create(1.0f, mw::Vec2(10, 0)));
    move->setTag(7);
    node->runAction(mw::DelayTime::create(1.0f));
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(move->getTarget(), nullptr) << "stopped";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, AnActionMayDestroyAnotherNodeAndStopItsActionsMidFrame)
{
    mw::Node* victim = mw::Node::create();
    scene->addChild(victim);
    victim->runAction(mw::MoveBy::create(1.0f, mw::Vec2(10, 0)));
    // Runs on a node added after the victim, and on one added before it.
    mw::Node* killer = mw::Node::create();
    scene->addChild(killer);
    node->runAction(mw::CallFunc::create([victim] { victim->removeFromParent(); }));
    killer->runAction(mw::CallFunc::create([victim] { victim->stopAllActions(); }));
    // Releases the pool's hold on the new objects, so that leaving the scene can really destroy
    // the victim during the frame.
    mw::AutoreleasePool::getInstance().drain();
    ticks(2);
    // The fixture's node and the killer remain.
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(killer), 0u);
}

TEST_F(ActionManagerTest, ActionsAddedDuringAStepStartOnTheNextFrame)
{
    node->runAction(mw::CallFunc::create([](mw::Node* n) { n->runAction(mw::MoveBy::create(1.0f, mw::Vec2(60, 0))); }));
    ticks(1);
    // The new move gets no time on the frame that created it. One frame later it has covered 60 /
    // 60 = 1.
    EXPECT_EQ(node->getPosition().x, 0.0f);
    ticks(1);
    EXPECT_NEAR(node->getPosition().x, 1.0f, 1e-3);
}

TEST_F(ActionManagerTest, AnActionRunsOnOneNodeAtATime)
{
    mw::Action* move = node->runAction(mw::MoveBy::create(1.0f, mw::Vec2(10, 0)));
    mw::Node* other = mw::Node::create();
    scene->addChild(other);
    other->runAction(move);
    // An action that already has a target is not taken over by a second node.
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(move->getTarget(), node);
}

} // namespace
