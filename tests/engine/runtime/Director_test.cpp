#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace {

constexpr float kTick = 1.0f / 60.0f;

std::vector<std::string> g_events;

// A scene that logs its stage events as "<name>.<event>".
class LoggingScene : public mw::Scene {
public:
    static LoggingScene* create(const std::string& name)
    {
        LoggingScene* scene = mw::createAutoreleased<LoggingScene>();
        scene->name = name;
        return scene;
    }
    void onEnter() override { mw::Scene::onEnter(); g_events.push_back(name + ".enter"); }
    void onEnterTransitionDidFinish() override
    {
        mw::Scene::onEnterTransitionDidFinish();
        g_events.push_back(name + ".enterDone");
    }
    void onExitTransitionDidStart() override
    {
        mw::Scene::onExitTransitionDidStart();
        g_events.push_back(name + ".exitStart");
    }
    void onExit() override { mw::Scene::onExit(); g_events.push_back(name + ".exit"); }
    std::string name;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director->reset();
        director->setRenderer(&renderer);
        director->setFrameSize(mw::Size(320, 480));
        director->setDesignResolutionSize(320, 480, mw::ResolutionPolicy::ExactFit);
        g_events.clear();
    }
    void TearDown() override
    {
        director->reset();
        director->setRenderer(nullptr);
    }
    void runFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            director->mainLoop(kTick);
        }
    }

    mw::Director* director = mw::Director::getInstance();
    mw::NullRenderer renderer;
};

TEST_F(DirectorTest, ReplacementTakesEffectOnTheNextFrameWithExitBeforeEnter)
{
    LoggingScene* a = LoggingScene::create("a");
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), a);

    LoggingScene* b = LoggingScene::create("b");
    director->replaceScene(b);
    EXPECT_EQ(director->getRunningScene(), a) << "still the old scene during this frame";
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.enter", "a.enterDone", "a.exitStart", "a.exit", "b.enter",
                                                  "b.enterDone"}));
}

TEST_F(DirectorTest, PauseStopsTicksAndActionsButFramesAreStillDrawn)
{
    mw::Scene* scene = mw::Scene::create();
    mw::LayerColor* layer = mw::LayerColor::create(mw::Color4B{255, 0, 0, 255}, 10, 10);
    scene->addChild(layer);
    director->runWithScene(scene);
    int ticks = 0;
    layer->schedule([&](float) { ++ticks; }, 0.0f, "t");
    layer->runAction(mw::MoveBy::create(1.0f, mw::Vec2(60, 0)));
    runFrames(1);
    EXPECT_EQ(ticks, 1);
    const float x = layer->getPosition().x;
    EXPECT_GT(x, 0.0f);

    director->pause();
    const int framesBefore = renderer.getFrameCount();
    runFrames(10);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(layer->getPosition().x, x);
    EXPECT_EQ(renderer.getFrameCount(), framesBefore + 10);
    EXPECT_EQ(renderer.getDrawCalls().size(), 1u) << "the layer is still drawn";

    director->resume();
    runFrames(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(layer->getPosition().x, x);
}

TEST_F(DirectorTest, DeferredReleasesAreDrainedOncePerFrame)
{
    int destroyed = 0;
    struct Probe : mw::Ref {
        bool init(int* counter) { destroyed = counter; return true; }
        ~Probe() override { ++*destroyed; }
        int* destroyed = nullptr;
    };
    mw::createAutoreleased<Probe>(&destroyed);
    EXPECT_EQ(destroyed, 0);
    director->mainLoop(kTick);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(mw::AutoreleasePool::getInstance().size(), 0u);
}

struct ViewCase {
    mw::Size frame;
    mw::ResolutionPolicy policy;
    mw::Vec2 framePixel;
    mw::Vec2 designPoint;
    mw::Size visibleSize;
    mw::Vec2 visibleOrigin;
};

TEST_F(DirectorTest, ViewMapsFramePixelsToDesignPointsPerPolicy)
{
    using P = mw::ResolutionPolicy;
    const ViewCase cases[] = {
        // Exact fit stretches each axis; y flips.
        {{640, 960}, P::ExactFit, {0, 0}, {0, 480}, {320, 480}, {0, 0}},
        {{640, 960}, P::ExactFit, {640, 960}, {320, 0}, {320, 480}, {0, 0}},
        {{480, 1200}, P::ExactFit, {240, 300}, {160, 360}, {320, 480}, {0, 0}},
        // Show all: 640 × 1200 gets scale 2 and 120-pixel bands above and below.
        {{640, 1200}, P::ShowAll, {0, 120}, {0, 480}, {320, 480}, {0, 0}},
        // No border: 640 × 800 gets scale 2 and crops 80 points of height.
        {{640, 800}, P::NoBorder, {0, 0}, {0, 440}, {320, 400}, {0, 40}},
    };
    for (const ViewCase& c : cases) {
        director->setFrameSize(c.frame);
        director->setDesignResolutionSize(320, 480, c.policy);
        const mw::Vec2 gl = director->convertToGL(c.framePixel);
        EXPECT_NEAR(gl.x, c.designPoint.x, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(gl.y, c.designPoint.y, 1e-3) << c.frame.width << "x" << c.frame.height;
        const mw::Vec2 back = director->convertToFramePixel(gl);
        EXPECT_NEAR(back.x, c.framePixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.framePixel.y, 1e-3);
        EXPECT_EQ(director->getVisibleSize(), c.visibleSize);
        EXPECT_EQ(director->getVisibleOrigin(), c.visibleOrigin);
        EXPECT_EQ(director->getWinSize(), mw::Size(320, 480));
    }
}

TEST_F(DirectorTest, ExactFitDrawsTheDesignAreaOverTheWholeFrame)
{
    director->setFrameSize(mw::Size(640, 1200));
    mw::Scene* scene = mw::Scene::create();
    scene->addChild(mw::LayerColor::create(mw::Color4B{0, 0, 255, 255}));
    director->runWithScene(scene);
    runFrames(1);
    ASSERT_EQ(renderer.getDrawCalls().size(), 1u);
    const auto& v = renderer.getDrawCalls()[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // Bottom-left design corner is the bottom-left pixel corner (y down from the top).
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[0].y, 1200);
    EXPECT_FLOAT_EQ(v[3].x, 640);
    EXPECT_FLOAT_EQ(v[3].y, 0);
}

TEST_F(DirectorTest, HostTouchesArriveInDesignPoints)
{
    struct Catcher : mw::Layer {
        bool init() override
        {
            if (!mw::Layer::init()) return false;
            setTouchEnabled(true);
            return true;
        }
        void onTouchesBegan(const std::vector<mw::Touch*>& touches) override { at = touches.at(0)->getLocation(); }
        mw::Vec2 at;
    };
    director->setFrameSize(mw::Size(640, 960));
    mw::Scene* scene = mw::Scene::create();
    Catcher* layer = mw::createAutoreleased<Catcher>();
    scene->addChild(layer);
    director->runWithScene(scene);
    runFrames(1);
    director->handleTouchBegan(1, mw::Vec2(100, 160));
    EXPECT_EQ(layer->at, mw::Vec2(50, 400));
    director->handleTouchEnded(1, mw::Vec2(100, 160));
}

TEST_F(DirectorTest, FadeRunsThroughTheColourWithTheRightStageEvents)
{
    LoggingScene* a = LoggingScene::create("a");
    a->addChild(mw::LayerColor::create(mw::Color4B{0, 255, 0, 255}));
    director->runWithScene(a);
    runFrames(1);
    g_events.clear();

    LoggingScene* b = LoggingScene::create("b");
    b->addChild(mw::LayerColor::create(mw::Color4B{0, 0, 255, 255}));
    director->replaceScene(mw::TransitionFade::create(0.5f, b, mw::Color3B::white()));
    runFrames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.exitStart", "b.enter"}));
    EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents()) << "no touches during the fade";

    // Just before the middle: the outgoing scene under a nearly opaque white veil.
    runFrames(13);
    {
        const auto& calls = renderer.getDrawCalls();
        ASSERT_EQ(calls.size(), 1u) << "scene and veil are both solid quads: one batch";
        const auto& v = calls[0].vertices;
        ASSERT_EQ(v.size(), 8u);
        EXPECT_EQ(v[0].g, 255) << "first quad: the outgoing scene";
        EXPECT_EQ(v[4].r, 255);
        EXPECT_GT(v[4].a, 230) << "the veil is nearly opaque near the middle";
    }
    runFrames(2);
    EXPECT_EQ(renderer.getDrawCalls()[0].vertices[0].b, 255) << "past the middle: the incoming scene";

    runFrames(14); // 0.5 s: the fade ends and asks for the swap
    EXPECT_NE(director->getRunningScene(), b);
    EXPECT_EQ(g_events.size(), 2u);
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.exitStart", "b.enter", "a.exit", "b.enterDone"}));
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(DirectorTest, ResetDuringAFadeTakesBothScenesOffTheStage)
{
    const mw::RefPtr<LoggingScene> a = LoggingScene::create("a");
    director->runWithScene(a);
    runFrames(1);
    const mw::RefPtr<LoggingScene> b = LoggingScene::create("b");
    director->replaceScene(mw::TransitionFade::create(0.5f, b));
    runFrames(5);
    director->reset();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
}

TEST_F(DirectorTest, TakesTheBackKeyWhileALayerWantsItOrAFadeRunsAndNeverAfterTheEnd)
{
    EXPECT_FALSE(director->takesBackKey()) << "no scene yet";
    mw::Layer* plain = mw::Layer::create();
    LoggingScene* a = LoggingScene::create("a");
    a->addChild(plain);
    director->runWithScene(a);
    EXPECT_TRUE(director->takesBackKey()) << "a scene waits to come on";
    runFrames(1);
    EXPECT_FALSE(director->takesBackKey()) << "no layer on the stage takes Back";
    plain->setKeypadEnabled(true);
    EXPECT_TRUE(director->takesBackKey());
    plain->setKeypadEnabled(false);

    LoggingScene* b = LoggingScene::create("b");
    director->replaceScene(mw::TransitionFade::create(0.5f, b));
    runFrames(2);
    EXPECT_TRUE(director->takesBackKey()) << "during the fade";
    runFrames(40);
    ASSERT_EQ(director->getRunningScene(), b);
    EXPECT_FALSE(director->takesBackKey()) << "after the fade, on a stage without Back";

    mw::Layer* back = mw::Layer::create();
    back->setKeypadEnabled(true);
    b->addChild(back);
    EXPECT_TRUE(director->takesBackKey());
    director->end();
    EXPECT_FALSE(director->takesBackKey()) << "asked to end";
}

TEST_F(DirectorTest, EndTakesTheSceneOffTheStageAtTheNextFrame)
{
    LoggingScene* a = LoggingScene::create("a");
    director->runWithScene(a);
    runFrames(1);
    director->end();
    EXPECT_TRUE(director->hasEnded());
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(g_events.back(), "a.exit");
}

} // namespace
