#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kTick = 1.0f / 60.0f;

TEST(Scheduler, OneSecondIntervalFiresNineTimesInNineSecondsOfSixtiethTicks)
{
    mw::Scheduler scheduler;
    int fired = 0;
    float lastElapsed = 0;
    int owner = 0;
    scheduler.schedule([&](float dt) { ++fired; lastElapsed = dt; }, &owner, 1.0f, "tick", false);
    for (int i = 0; i < 9 * 60; ++i) {
        scheduler.update(kTick);
        if (i == 60 * 8 + 58) {
            EXPECT_EQ(fired, 8) << "the ninth call comes at the 540th tick, not earlier";
        }
    }
    EXPECT_EQ(fired, 9);
    EXPECT_NEAR(lastElapsed, 1.0f, 1e-3);
}

TEST(Scheduler, UnschedulingOrReschedulingInsideTheCallbackIsSafe)
{
    mw::Scheduler scheduler;
    int owner = 0;
    int first = 0;
    int second = 0;
    int other = 0;
    scheduler.schedule(
        [&](float) {
            ++first;
            scheduler.unschedule("first", &owner);
            // Replaces nothing (the key is gone) and must not run this frame.
            scheduler.schedule([&](float) { ++second; }, &owner, 0.0f, "second", false);
            scheduler.unschedule("other", &owner);
        },
        &owner, 0.0f, "first", false);
    scheduler.schedule([&](float) { ++other; }, &owner, 0.0f, "other", false);

    scheduler.update(kTick);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(other, 0) << "unscheduled earlier in the same frame";
    scheduler.update(kTick);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(scheduler.isScheduled("first", &owner));
    EXPECT_TRUE(scheduler.isScheduled("second", &owner));
}

TEST(Scheduler, ReschedulingTheRunningKeyFromItsOwnCallbackReplacesIt)
{
    mw::Scheduler scheduler;
    int owner = 0;
    std::vector<std::string> calls;
    scheduler.schedule(
        [&](float) {
            calls.push_back("old");
            scheduler.schedule([&](float) { calls.push_back("new"); }, &owner, 0.0f, "k", false);
        },
        &owner, 0.0f, "k", false);
    scheduler.update(kTick);
    scheduler.update(kTick);
    scheduler.update(kTick);
    EXPECT_EQ(calls, (std::vector<std::string>{"old", "new", "new"}));
}

TEST(Scheduler, UpdatesRunByPriorityWithDtAndPausedOwnersAreSkipped)
{
    mw::Scheduler scheduler;
    int a = 0, b = 0, c = 0;
    std::vector<std::string> order;
    std::vector<float> dts;
    scheduler.scheduleUpdate(&a, 5, [&](float dt) { order.push_back("a"); dts.push_back(dt); }, false);
    scheduler.scheduleUpdate(&b, -1, [&](float) { order.push_back("b"); }, false);
    scheduler.scheduleUpdate(&c, 5, [&](float) { order.push_back("c"); }, false);
    scheduler.update(0.25f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(dts, std::vector<float>{0.25f});

    order.clear();
    scheduler.pauseTarget(&a);
    scheduler.update(0.25f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c"}));
    scheduler.resumeTarget(&a);
    scheduler.unscheduleAllForTarget(&b);
    order.clear();
    scheduler.update(0.25f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
}

class Ticker : public mw::Node {
public:
    static Ticker* create() { return mw::createAutoreleased<Ticker>(); }
    void update(float) override { ++updates; }
    int updates = 0;
};

class NodeScheduling : public ::testing::Test {
protected:
    void SetUp() override { director->reset(); }
    void TearDown() override { director->reset(); }
    mw::Director* director = mw::Director::getInstance();
};

TEST_F(NodeScheduling, NodeCallbacksRunOnlyOnStageAndStopWithCleanup)
{
    mw::Scene* scene = mw::Scene::create();
    director->runWithScene(scene);
    mw::RefPtr<Ticker> node = Ticker::create();
    int ticks = 0;
    node->scheduleUpdate();
    node->schedule([&](float) { ++ticks; }, 0.0f, "t");
    director->mainLoop(kTick);
    EXPECT_EQ(node->updates, 0) << "not on the stage yet";

    scene->addChild(node);
    director->mainLoop(kTick);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(ticks, 1);

    node->removeFromParentAndCleanup(false);
    director->mainLoop(kTick);
    EXPECT_EQ(node->updates, 1) << "paused while off the stage";
    scene->addChild(node);
    director->mainLoop(kTick);
    EXPECT_EQ(node->updates, 2) << "resumed when back";

    node->removeFromParent();
    scene->addChild(node);
    director->mainLoop(kTick);
    EXPECT_EQ(node->updates, 2) << "cleanup dropped the schedules";
    EXPECT_FALSE(node->isScheduled("t"));
}

TEST_F(NodeScheduling, ANodeRemovingAndReleasingItselfInItsCallbackDoesNotCrash)
{
    mw::Scene* scene = mw::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(kTick);
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        mw::Node* node = mw::Node::create();
        scene->addChild(node);
        node->schedule(
            [node, &calls](float) {
                ++calls;
                node->removeFromParent();
            },
            0.0f, "bye");
    }
    mw::AutoreleasePool::getInstance().drain(); // only the scene holds the nodes now
    director->mainLoop(kTick);
    director->mainLoop(kTick);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

} // namespace
