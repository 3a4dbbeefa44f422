#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

std::vector<std::string> g_log;

// A targeted handler that claims touches when told to and logs what it gets.
class Handler : public mw::TouchTarget {
public:
    Handler(std::string name, bool claims) : name_(std::move(name)), claims_(claims) {}
    bool onTouchBegan(mw::Touch*) override
    {
        g_log.push_back(name_ + ".began");
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(mw::Touch*) override { g_log.push_back(name_ + ".moved"); }
    void onTouchEnded(mw::Touch*) override { g_log.push_back(name_ + ".ended"); }
    void onTouchCancelled(mw::Touch*) override { g_log.push_back(name_ + ".cancelled"); }
    void onTouchesBegan(const std::vector<mw::Touch*>& t) override { g_log.push_back(name_ + ".set-began" + count(t)); }
    void onTouchesMoved(const std::vector<mw::Touch*>& t) override { g_log.push_back(name_ + ".set-moved" + count(t)); }
    void onTouchesEnded(const std::vector<mw::Touch*>& t) override { g_log.push_back(name_ + ".set-ended" + count(t)); }

    std::function<void()> onBegan;

private:
    static std::string count(const std::vector<mw::Touch*>& t) { return std::to_string(t.size()); }
    std::string name_;
    bool claims_;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    mw::TouchDispatcher dispatcher;
};

TEST_F(TouchDispatcherTest, LowerPriorityIsAskedFirstAndASwallowedTouchGoesNoFurther)
{
    Handler late("late", true), swallower("swallower", true), peek("peek", false), set("set", false);
    dispatcher.addTargetedDelegate(&late, 10, true);
    dispatcher.addTargetedDelegate(&swallower, -129, true);
    dispatcher.addTargetedDelegate(&peek, -200, false);
    dispatcher.addStandardDelegate(&set, 0);

    dispatcher.touchBegan(1, {10, 10});
    dispatcher.touchMoved(1, {12, 10});
    dispatcher.touchEnded(1, {12, 10});
    EXPECT_EQ(g_log, (std::vector<std::string>{"peek.began", "swallower.began", "swallower.moved", "swallower.ended"}));
}

TEST_F(TouchDispatcherTest, NonSwallowingClaimsShareTheTouchWithLaterHandlersAndSets)
{
    Handler first("first", true), refuses("refuses", false), set("set", false);
    dispatcher.addTargetedDelegate(&first, 0, false);
    dispatcher.addTargetedDelegate(&refuses, 0, true);
    dispatcher.addStandardDelegate(&set, 0);

    dispatcher.touchBegan(7, {1, 1});
    dispatcher.touchMoved(7, {2, 2});
    dispatcher.touchEnded(7, {2, 2});
    dispatcher.touchMoved(7, {3, 3}); // after the end: unknown id, ignored
    EXPECT_EQ(g_log, (std::vector<std::string>{"first.began", "refuses.began", "set.set-began1", "first.moved",
                                               "set.set-moved1", "first.ended", "set.set-ended1"}))
        << "a handler that did not claim the touch gets no moves";
}

TEST_F(TouchDispatcherTest, EqualPrioritiesAreAskedInRegistrationOrderAndTouchesTrackMoves)
{
    Handler a("a", false), b("b", false);
    dispatcher.addTargetedDelegate(&b, 3, true);
    dispatcher.addTargetedDelegate(&a, 3, true);
    dispatcher.touchBegan(1, {0, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.began", "a.began"}));

    struct Follower : mw::TouchTarget {
        bool onTouchBegan(mw::Touch*) override { return true; }
        void onTouchMoved(mw::Touch* t) override { seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()}; }
        std::vector<mw::Vec2> seen;
    } follower;
    dispatcher.addTargetedDelegate(&follower, 0, true);
    dispatcher.touchBegan(2, {5, 5});
    dispatcher.touchMoved(2, {6, 5});
    dispatcher.touchMoved(2, {9, 7});
    EXPECT_EQ(follower.seen, (std::vector<mw::Vec2>{{5, 5}, {6, 5}, {9, 7}}));
}

TEST_F(TouchDispatcherTest, AHandlerRemovedDuringDispatchIsNotCalledAndOneAddedWaits)
{
    Handler first("first", false), second("second", true), added("added", true);
    first.onBegan = [&] {
        dispatcher.removeDelegate(&second);
        dispatcher.addTargetedDelegate(&added, 5, true);
    };
    dispatcher.addTargetedDelegate(&first, 0, true);
    dispatcher.addTargetedDelegate(&second, 1, true);
    dispatcher.touchBegan(1, {0, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"first.began"}));
    first.onBegan = nullptr;
    dispatcher.touchBegan(2, {0, 0});
    EXPECT_EQ(g_log.back(), "added.began");
}

TEST_F(TouchDispatcherTest, DroppedWhileDispatchIsOff)
{
    Handler h("h", true);
    dispatcher.addTargetedDelegate(&h, 0, true);
    dispatcher.setDispatchEvents(false);
    dispatcher.touchBegan(1, {0, 0});
    dispatcher.setDispatchEvents(true);
    dispatcher.touchEnded(1, {0, 0});
    EXPECT_TRUE(g_log.empty());
}

// A layer that takes itself off the stage when touched, dropping the last reference to it.
class SelfRemovingLayer : public mw::Layer {
public:
    bool init() override
    {
        if (!mw::Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    void registerWithTouchDispatcher() override
    {
        mw::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -129, true);
    }
    bool onTouchBegan(mw::Touch*) override { return true; }
    void onTouchEnded(mw::Touch*) override
    {
        removeFromParent();
        // Still alive: the dispatcher holds it for the call.
        g_log.push_back(isRunning() ? "running" : "gone");
    }
};

TEST(TouchDispatcherLayers, ALayerRemovingItselfInItsHandlerIsKeptAliveForTheCall)
{
    mw::Director* director = mw::Director::getInstance();
    director->reset();
    g_log.clear();
    mw::Scene* scene = mw::Scene::create();
    scene->addChild(mw::createAutoreleased<SelfRemovingLayer>());
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60.0f);
    mw::TouchDispatcher* dispatcher = director->getTouchDispatcher();

    dispatcher->touchBegan(1, {10, 10});
    dispatcher->touchEnded(1, {10, 10});
    EXPECT_EQ(g_log, std::vector<std::string>{"gone"});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    dispatcher->touchBegan(2, {10, 10});
    dispatcher->touchEnded(2, {10, 10});
    EXPECT_EQ(g_log.size(), 1u) << "unregistered when it left the stage";
    director->reset();
}

} // namespace
